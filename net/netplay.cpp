// SPDX-License-Identifier: MIT
#include "net/netplay.h"

#include <algorithm>

namespace net {

TNetPlay::TNetPlay(TNetSession& s, TSimulation& game)
    : session(s), rollback(game, s.LocalPlayer(), s.InputDelay())
{
}

void TNetPlay::Exchange()
{
    session.Service();
    for (const auto& m : session.TakeReceived()) {
        if (auto* in = std::get_if<TInput>(&m)) {
            if (!rollback.AddRemoteInput(*in))
                session.CountBad("keys outside the window");
        } else if (auto* c = std::get_if<TCheck>(&m)) {
            if (!rollback.AddRemoteCheck(*c))
                session.CountBad("checksum outside the window");
        } else if (auto* a = std::get_if<TAway>(&m)) {
            if (a->Reason == TAwayReason::Back)
                otherAway.reset();
            else {
                // Counted from the first box, as the other side counts.
                if (!otherAway)
                    otherAwaySince = TClock::now();
                otherAway = a->Reason;
            }
        }
    }
    if (auto in = rollback.TakeOutgoingInput())
        session.Send(*in);
    while (auto c = rollback.TakeOutgoingCheck())
        session.Send(*c);
    if (rollback.Desynced() && session.State() == TNetSession::TState::Playing) {
        const auto& d = rollback.Difference();
        session.Quit(TQuit{TQuitReason::Desync, d.Frame, d.Local, d.Remote});
    }
}

TNetPlay::TTick TNetPlay::Tick(std::uint8_t localKeys)
{
    Exchange();
    if (session.State() != TNetSession::TState::Playing)
        return TTick::Ended;
    rollback.AddLocalKeys(localKeys);
    const bool ran = rollback.Step();
    sync.Feed(rollback.Lead(), rollback.RemoteLead());
    Exchange();
    if (session.State() != TNetSession::TState::Playing)
        return TTick::Ended;
    return ran ? TTick::Ran : TTick::Waiting;
}

int TTimeSync::HoldMs(int frameMs) const
{
    // Half a frame of lead is given back quickly, a quarter slowly: below
    // that the two leads cannot tell. On a line of 30 ms a quarter of a
    // frame is all the room the delay leaves, so one side held a quarter
    // ahead guesses wrong where the other never does; a stronger hold for
    // small leads makes both sides chase each other round (and the game
    // slower).
    if (ahead > 0.5)
        return std::max(1, frameMs / 8);
    return ahead > 0.25 ? 1 : 0;
}

void TNetPlay::SetAway(TAwayReason reason)
{
    const std::optional<TAwayReason> now =
        reason == TAwayReason::Back ? std::nullopt : std::optional<TAwayReason>(reason);
    if (now == away)
        return;
    // The time runs from the first box; another over it only says more.
    if (!away)
        awaySince = TClock::now();
    away = now;
    session.Send(TAway{reason});
}

bool TNetPlay::IdlesNow() const
{
    return away && TClock::now() - awaySince >= std::chrono::milliseconds(AwayLimitMs);
}

int TNetPlay::OtherAwayMs() const
{
    return otherAway ? int(std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - otherAwaySince).count())
                     : 0;
}

void TNetPlay::Quit() { session.Quit(TQuit{TQuitReason::Quit, rollback.CommonFrames()}); }

std::uint32_t TNetPlay::EndFrame()
{
    const TEnd& end = session.Ending();
    if (end.Kind == TSessionEnd::LeftHere)
        return end.Frame;
    if (end.Kind == TSessionEnd::OtherLeft) {
        rollback.CatchUp(end.Frame);
        return std::min(end.Frame, rollback.ConfirmedFrames());
    }
    // Nothing more can be agreed: a cut both sides make alike.
    return rollback.LostEndFrame();
}

} // namespace net
