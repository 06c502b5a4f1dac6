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
    // Jitter moves both leads a frame or two: averaged over about ten
    // ticks.
    ahead += ((rollback.Lead() - rollback.RemoteLead()) / 2.0 - ahead) / 10.0;
    Exchange();
    if (session.State() != TNetSession::TState::Playing)
        return TTick::Ended;
    return ran ? TTick::Ran : TTick::Waiting;
}

int TNetPlay::HoldMs(int frameMs) const
{
    // Half a frame of lead is within what the two leads can tell.
    return ahead > 0.5 ? std::max(1, frameMs / 8) : 0;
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
    return rollback.CommonFrames();
}

} // namespace net
