// SPDX-License-Identifier: MIT
// One side of a game's connection, for the tests over the namespaces'
// internet (internet.py): it hosts or joins as the game does, asks the STUN
// server, allocates on the TURN server, and talks on its standard input and
// output:
//
//   netpeer host PORT CODE [options]   prints "invitation TEXT", then takes
//                                      "answer TEXT" lines and punches
//                                      towards them
//   netpeer join INVITATION [options]  prints "answer TEXT" (what STUN saw)
//
//   --stun SERVER                  ask this STUN server
//   --turn SERVER --turn-user USER --turn-password-file FILE
//                                  allocate on this TURN server
//   --play                         play the game (a computer pilot on each
//                                  side) until the first wave is cleared
//   --joiner-quits (with --play)   the joiner quits rather than the host
//   --portmap (with host)          asks the router for a port mapping
//                                  first: prints "mapped ENDPOINT METHOD"
//                                  or "unmapped WHY", and the invitation
//                                  with the mapping first
//
// A host ends on SIGTERM or a "stop" line as well; with --portmap it then
// prints "removed" once the mapping is removed from the router, and before
// that "renewed N" after each renewal of its lease.
//
// Either side with no server at all says "note TEXT", what it needs. Once
// connected both print "playing ENDPOINT HOW" (where the other's datagrams
// come from; direct, mapped, punched or relayed). Without --play they send a check
// of their own, print "heard N" for the other's; with it, both end on the
// frame the host (or the joiner) quits at once the second wave is under way
// and print "record FRAMES FINALCHECK CHECKS WAVE ENDKIND" of their own
// record, after "back FRAMES" (how far it went back to the frame both end
// on) and before that "short FRAME" when the game could not be taken back
// so far. Then "done"; "ended REASON" when the session ends first.
#include "game/headless.h"
#include "game/pilot.h"
#include "game/rulesdata.h"
#include "net/invitation.h"
#include "net/netplay.h"
#include "net/portmap.h"
#include "net/punch.h"
#include "net/session.h"
#include "net/stun.h"
#include "net/turn.h"
#include "tests/net/sidecontext.h"

#include <enet/enet.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>

using namespace net;

namespace {

std::optional<std::string> LineFromInput()
{
    static std::string pending;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
        char c;
        if (read(STDIN_FILENO, &c, 1) != 1)
            break;
        if (c == '\n')
            return std::exchange(pending, {});
        pending += c;
    }
    return std::nullopt;
}

void Say(const std::string& line) { std::cout << line << std::endl; }

using TClock = std::chrono::steady_clock;

volatile sig_atomic_t terminated = 0;
void OnTerm(int) { terminated = 1; }

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: netpeer host PORT CODE [options] | join INVITATION [options]\n";
        return 2;
    }
    const std::string mode = argv[1];
    const bool hosting = mode == "host";
    std::map<std::string, std::string> options;
    bool play = false, portmapWanted = false, joinerQuits = false;
    for (int i = hosting ? 4 : 3; i < argc; ++i) {
        const std::string o = argv[i];
        if (o == "--play")
            play = true;
        else if (o == "--joiner-quits")
            joinerQuits = true;
        else if (o == "--portmap")
            portmapWanted = true;
        else if (i + 1 < argc)
            options[o] = argv[++i];
    }
    std::unique_ptr<portmap::TPortMapping> mapping;
    signal(SIGTERM, OnTerm);
    // Whatever way it ends, the mapping goes first, and is gone from the
    // router when the program is.
    const auto finish = [&mapping](int code) {
        if (mapping) {
            mapping.reset();
            portmap::FinishRemovals();
            Say("removed");
        }
        return code;
    };
    const auto option = [&](const char* name) { return options.count(name) ? options[name] : std::string(); };

    const THeadlessAssets assets = AssetsIn(QStringLiteral(ZARNOK_SOURCE_DIR "/shell/resources/"));
    TSessionSetup setup;
    setup.GameVersion = "netpeer";
    {
        TLookupTable table;
        setup.RulesChecksum = RulesChecksum(assets.Outlines, table);
    }
    setup.Seed = 7;
    std::string error;
    std::optional<TInvitation> invited;
    if (!hosting) {
        invited = ParseInvitation(argv[2], &error);
        if (!invited) {
            Say("ended " + error);
            return 1;
        }
        setup.JoinCode = invited->Code;
    } else {
        const char* why = nullptr;
        const auto code = JoinCodeFromText(argv[3], &why);
        if (!code) {
            Say(std::string("ended ") + why);
            return 1;
        }
        setup.JoinCode = *code;
    }

    std::unique_ptr<turn::TRelayOverENet> relay;
    if (!option("--turn").empty()) {
        const auto server = turn::ResolveServer(option("--turn"), &error);
        const auto password = turn::ReadPasswordFile(option("--turn-password-file"), &error);
        if (!server || !password) {
            Say("ended " + error);
            return 1;
        }
        relay = turn::TRelayOverENet::Make(*server, {option("--turn-user"), *password}, &error);
        if (!relay) {
            Say("ended " + error);
            return 1;
        }
    }
    std::unique_ptr<TNetSession> session;
    if (hosting) {
        session = TNetSession::Host(std::uint16_t(std::stoi(argv[2])), setup, &error);
    } else {
        auto endpoints = invited->Endpoints;
        // The host's relayed endpoint is reached through our own allocation:
        // for ENet, at the stand-in.
        if (relay && invited->Relay)
            endpoints.push_back(relay->StandIn());
        session = TNetSession::Join(endpoints, setup, &error);
    }
    if (!session) {
        Say("ended " + error);
        return 1;
    }
    if (relay) {
        if (hosting)
            relay->Welcome();
        else if (invited->Relay)
            relay->Reach(*invited->Relay);
        session->AdoptRelay(std::move(relay));
    }
    // The session lets its relay go once the game goes another way.
    const auto relayed = [&session] { return session->Relay(); };
    if (hosting && portmapWanted) {
        mapping = std::make_unique<portmap::TPortMapping>(session->Port());
        while (mapping->Status().State == portmap::TState::Asking)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto status = mapping->Status();
        if (status.State == portmap::TState::Mapped)
            Say("mapped " + ToString(status.External) + " " + portmap::MethodName(status.Method));
        else
            Say("unmapped " + status.Failure);
    }
    std::unique_ptr<stun::TStunOverENet> stun;
    if (!option("--stun").empty()) {
        const auto server = stun::ResolveServer(option("--stun"), &error);
        if (!server) {
            Say("ended " + error);
            return 1;
        }
        stun = std::make_unique<stun::TStunOverENet>(session->Socket(), *server);
    }
    if (!stun && !relayed() && !mapping)
        Say(std::string("note ") + turn::NoServerAdvice);

    // What STUN saw, or else the router's mapping.
    std::optional<TEndpoint> mapped;
    if (mapping && mapping->Status().State == portmap::TState::Mapped)
        mapped = mapping->Status().External;
    bool stunDone = !stun, relayDone = !relayed() || !hosting, told = false;
    std::unique_ptr<TPunch> punch;
    std::unique_ptr<TSide> side;
    std::unique_ptr<TNetPlay> netplay;
    std::unique_ptr<TPilot> pilot;
    std::optional<std::uint32_t> secondWaveAt;
    bool quit = false;
    int heard = 0;
    const auto service = [&] { session->Service(); };
    const auto deadline = TClock::now() + std::chrono::seconds(120);
    int renewals = 0;
    while (TClock::now() < deadline) {
        if (terminated) {
            Say("terminated");
            return finish(0);
        }
        if (stun) {
            stun->Service();
            const auto& t = stun->Transaction();
            if (t.State() != stun::TBindingTransaction::TState::Waiting) {
                if (t.State() == stun::TBindingTransaction::TState::Mapped)
                    mapped = t.Mapped();
                else
                    Say("stun-failed");
                if (!hosting && mapped)
                    Say("answer " + ToText(TInvitation{setup.JoinCode, {*mapped}, std::nullopt}));
                stun.reset();
                stunDone = true;
            }
        }
        if (relayed() && !relayDone) {
            if (relayed()->Client().State() == turn::TTurnClient::TState::Failed) {
                Say("turn-failed " + relayed()->Client().Failure());
                relayDone = true;
            } else if (relayed()->Ready()) {
                relayDone = true;
            }
        }
        if (hosting && stunDone && relayDone && !told) {
            told = true;
            std::optional<TEndpoint> relayedAt;
            if (relayed() && relayed()->Ready())
                relayedAt = relayed()->Client().Relayed();
            Say("invitation " +
                ToText(HostInvitation(setup.JoinCode, session->Port(), mapped, LocalAddresses(), relayedAt)));
        }
        if (mapping && mapping->Status().Renewals != renewals) {
            renewals = mapping->Status().Renewals;
            Say("renewed " + std::to_string(renewals));
        }
        const auto line = LineFromInput();
        if (line && *line == "stop")
            return finish(0);
        if (line && hosting && line->starts_with("answer ")) {
            const auto answer = ParseInvitation(line->substr(7), &error);
            if (answer && answer->Code == setup.JoinCode)
                punch = std::make_unique<TPunch>(session->Socket(), answer->Endpoints);
            else
                Say("bad-answer");
        }
        if (punch)
            punch->Service();
        if (!netplay)
            service();
        if (session->State() == TNetSession::TState::Ended && !netplay) {
            Say("ended " + std::to_string(int(session->EndKind())));
            return finish(1);
        }
        if (session->State() == TNetSession::TState::Playing && !side) {
            const auto peer = *session->PeerEndpoint();
            // As the host's window does: the joiner came in where the
            // answer said. The joiner's session tells by itself.
            if (punch && std::find(punch->To().begin(), punch->To().end(), peer) != punch->To().end())
                session->SetWay(TNetSession::TWay::HolePunched);
            const auto way = session->Way();
            const char* how = way == TNetSession::TWay::Relayed       ? "relayed"
                              : way == TNetSession::TWay::HolePunched ? "punched"
                              : mapping && portmap::CameByMapping(mapping->Status(), peer.Address) ? "mapped"
                                                                                                   : "direct";
            Say("playing " + ToString(peer) + " " + how);
            if (!play) {
                session->Send(TCheck{49, hosting ? 1u : 2u});
            } else {
                side = std::make_unique<TSide>(assets, session->Seed());
                netplay = std::make_unique<TNetPlay>(*session, *side);
                pilot = std::make_unique<TPilot>(session->LocalPlayer(), TPilotLevel::Hard, hosting ? 11 : 22);
            }
        }
        if (netplay) {
            TGame& game = side->Headless.Game;
            const TFrameKeys keys = game.InPlay ? pilot->Decide(game) : TFrameKeys{};
            const int shift = (session->LocalPlayer() - 1) * PlayerActionCount;
            const auto local = std::uint8_t((keys.Bits >> shift) & ((1u << PlayerActionCount) - 1));
            const auto tick = netplay->Tick(local);
            // The rules count one ahead: Wave is n + 1 while wave n is played.
            if (!secondWaveAt && game.Wave - 1 >= 2)
                secondWaveAt = game.Record.FrameCount();
            // Once both have played well into the second wave one leaves,
            // and both end on the frame its quit names.
            const bool over = !game.InPlay && netplay->Rollback().AgreedFrames() >= game.Record.FrameCount();
            if (hosting != joinerQuits && !quit && secondWaveAt &&
                netplay->Rollback().ConfirmedFrames() > *secondWaveAt + 50) {
                netplay->Quit();
                quit = true;
            }
            if (quit || over || tick == TNetPlay::TTick::Ended) {
                if (!over) {
                    const std::uint32_t end = netplay->EndFrame();
                    const std::uint32_t ran = netplay->Rollback().Frame();
                    if (!side->Game->EndAt(netplay->Rollback(), end))
                        Say("short " + std::to_string(end));
                    Say("back " + std::to_string(ran - end));
                }
                const auto& record = game.Record;
                std::uint32_t checks = 0;
                for (auto c : record.Checks)
                    checks = checks * 31 + c;
                Say("record " + std::to_string(record.FrameCount()) + " " + std::to_string(record.FinalCheck) + " " +
                    std::to_string(checks) + " " + std::to_string(game.Wave - 1) + " " +
                    std::to_string(int(session->EndKind())));
                // Until the other side has our quit and the connection has
                // closed, as the game's window waits.
                const auto linger = TClock::now() + std::chrono::seconds(10);
                while (!session->Settled() && TClock::now() < linger) {
                    service();
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                netplay.reset();
                side.reset();
                session.reset();
                Say("done");
                return finish(0);
            }
            if (tick == TNetPlay::TTick::Waiting)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        for (const auto& m : session->TakeReceived())
            if (const auto* c = std::get_if<TCheck>(&m); c && c->Checksum == (hosting ? 2u : 1u))
                ++heard;
        if (heard > 0) {
            Say("heard " + std::to_string(heard));
            // The other side may still wait for ours: keep serving a moment,
            // then part.
            for (int i = 0; i < 50; ++i) {
                service();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            session.reset();
            Say("done");
            return finish(0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Say("ended timeout");
    return finish(1);
}
