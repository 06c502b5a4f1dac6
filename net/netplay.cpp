// SPDX-License-Identifier: MIT
#include "net/netplay.h"
#include "net/playertext.h"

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
    if (rollback.Desynced() && session.State() != TNetSession::TState::Ended)
        session.Quit(TQuitReason::Desync, QT_TRANSLATE_NOOP("TNetSession", "The two games went different ways and were stopped."));
}

TNetPlay::TTick TNetPlay::Tick(std::uint8_t localKeys)
{
    Exchange();
    if (session.State() == TNetSession::TState::Ended)
        return TTick::Ended;
    rollback.AddLocalKeys(localKeys);
    const bool ran = rollback.Step();
    Exchange();
    if (session.State() == TNetSession::TState::Ended)
        return TTick::Ended;
    return ran ? TTick::Ran : TTick::Waiting;
}

void TNetPlay::Quit() { session.Quit(TQuitReason::Quit, QT_TRANSLATE_NOOP("TNetSession", "You left the game.")); }

std::string TNetPlay::EndReason() const { return session.EndReason(); }

} // namespace net
