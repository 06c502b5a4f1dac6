// SPDX-License-Identifier: MIT
// One side of a game's connection without the game, for the tests over the
// namespaces' internet (internet.py): it hosts or joins as the game does,
// asks the STUN server, and talks on its standard input and output:
//
//   netpeer host PORT CODE [STUN]   prints "invitation TEXT", then takes
//                                   "answer TEXT" lines and punches towards
//                                   them
//   netpeer join INVITATION [STUN]  prints "answer TEXT" (what STUN saw)
//   --portmap (with host)           asks the router for a port mapping
//                                   first: prints "mapped ENDPOINT METHOD"
//                                   or "unmapped WHY", and the invitation
//                                   with the mapping first
//
// A host ends on SIGTERM or a "stop" line as well; with --portmap it then
// prints "removed" once the mapping is removed from the router.
//
// Once connected both print "playing ENDPOINT" (where the other's datagrams
// come from), send a check of their own, print "heard N" for the other's,
// and end with "done"; "ended REASON" when the session ends first.
#include "net/invitation.h"
#include "net/portmap.h"
#include "net/punch.h"
#include "net/session.h"
#include "net/stun.h"

#include <enet/enet.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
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

void Say(const std::string& line)
{
    std::cout << line << std::endl;
}

volatile sig_atomic_t terminated = 0;
void OnTerm(int) { terminated = 1; }

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: netpeer host PORT CODE [STUN] | join INVITATION [STUN]\n";
        return 2;
    }
    std::unique_ptr<portmap::TPortMapping> mapping;
    bool portmapWanted = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--portmap") {
            portmapWanted = true;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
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
    const std::string mode = argv[1];
    const bool hosting = mode == "host";
    TSessionSetup setup;
    setup.GameVersion = "netpeer";
    setup.Seed = 7;
    std::string error;
    std::unique_ptr<TNetSession> session;
    std::optional<TInvitation> invited;
    const char* stunText = nullptr;
    if (hosting) {
        setup.JoinCode = *JoinCodeFromText(argv[3]);
        session = TNetSession::Host(std::uint16_t(std::stoi(argv[2])), setup, &error);
        stunText = argc > 4 ? argv[4] : nullptr;
    } else {
        invited = ParseInvitation(argv[2], &error);
        if (!invited) {
            Say("ended " + error);
            return 1;
        }
        setup.JoinCode = invited->Code;
        session = TNetSession::Join(invited->Endpoints, setup, &error);
        stunText = argc > 3 ? argv[3] : nullptr;
    }
    if (!session) {
        Say("ended " + error);
        return 1;
    }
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
    const auto mapped = [&mapping]() -> std::optional<TEndpoint> {
        if (mapping && mapping->Status().State == portmap::TState::Mapped)
            return mapping->Status().External;
        return std::nullopt;
    };
    std::unique_ptr<stun::TStunOverENet> stun;
    if (stunText) {
        const auto server = stun::ResolveServer(stunText, &error);
        if (!server) {
            Say("ended " + error);
            return 1;
        }
        stun = std::make_unique<stun::TStunOverENet>(session->Socket(), *server);
    } else if (hosting) {
        Say("invitation " + ToText(HostInvitation(setup.JoinCode, session->Port(), mapped(), LocalAddresses())));
    }
    std::unique_ptr<TPunch> punch;
    bool playing = false;
    int heard = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < deadline) {
        if (terminated) {
            Say("terminated");
            return finish(0);
        }
        if (stun) {
            stun->Service();
            const auto& t = stun->Transaction();
            if (t.State() != stun::TBindingTransaction::TState::Waiting) {
                std::optional<TEndpoint> mapped;
                if (t.State() == stun::TBindingTransaction::TState::Mapped)
                    mapped = t.Mapped();
                else
                    Say("stun-failed");
                if (hosting)
                    Say("invitation " + ToText(HostInvitation(setup.JoinCode, session->Port(), mapped,
                                                              LocalAddresses())));
                else if (mapped)
                    Say("answer " + ToText(TInvitation{setup.JoinCode, {*mapped}}));
                stun.reset();
            }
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
        session->Service();
        if (session->State() == TNetSession::TState::Ended) {
            Say("ended " + std::to_string(int(session->EndKind())));
            return finish(1);
        }
        if (session->State() == TNetSession::TState::Playing && !playing) {
            playing = true;
            const auto peer = *session->PeerEndpoint();
            Say("playing " + ToString(peer) +
                (punch                                                                  ? " punched"
                 : mapping && portmap::CameByMapping(mapping->Status(), peer.Address) ? " mapped"
                                                                                        : ""));
            session->Send(TCheck{49, hosting ? 1u : 2u});
        }
        for (const auto& m : session->TakeReceived())
            if (const auto* c = std::get_if<TCheck>(&m); c && c->Checksum == (hosting ? 2u : 1u))
                ++heard;
        if (heard > 0) {
            Say("heard " + std::to_string(heard));
            // The other side may still wait for ours: keep serving a moment
            // by ENet's own flush, then part.
            for (int i = 0; i < 50; ++i) {
                session->Service();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            Say("done");
            return finish(0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Say("ended timeout");
    return finish(1);
}
