// SPDX-License-Identifier: MIT
// One side of a game over the network in a process of its own, for tests
// that stop a side as a machine stops (SIGSTOP): the toy game at the
// game's pace, 20 ms a frame and what the play asks to hold back, keys
// from random hands, as a window plays it.
//
//   linkside host             prints "port N", then waits for a joiner
//   linkside join PORT        joins the host (or a relay) on the loopback
//
// Prints "playing", then "frame N" for every 25 frames both sides have the
// keys of; "quit" on its standard input leaves the game. At the end:
// "end KIND FRAME KEYS CHECK STOPPED": how the session ended (TSessionEnd),
// the frame the game ends on, both players' keys of every frame before it
// in hex, the world's checksum after the last check frame before it, and 1
// when the connection was lost while this side itself did not run (else 0).
#include "net/netplay.h"
#include "net/session.h"
#include "tests/net/toygame.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <thread>

using namespace net;

namespace {

bool QuitAsked()
{
    static std::string pending;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
        char c;
        if (read(STDIN_FILENO, &c, 1) != 1)
            return false;
        if (c == '\n') {
            if (std::exchange(pending, {}) == "quit")
                return true;
        } else {
            pending += c;
        }
    }
    return false;
}

void Say(const std::string& line) { std::cout << line << std::endl; }

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "host" && !(mode == "join" && argc > 2)) {
        std::cerr << "usage: linkside host | join PORT\n";
        return 2;
    }
    TSessionSetup setup;
    setup.GameVersion = "linkside";
    setup.RulesChecksum = 1;
    setup.JoinCode = {'K', '7', 'M', 'Q', 'X', '2'};
    setup.Seed = 11;
    setup.InputDelay = 2;
    std::string error;
    auto session = mode == "host" ? TNetSession::Host(0, setup, &error)
                                  : TNetSession::Join("127.0.0.1", std::uint16_t(std::stoi(argv[2])), setup, &error);
    if (!session) {
        Say("failed " + error);
        return 1;
    }
    if (mode == "host")
        Say("port " + std::to_string(session->Port()));
    TToyGame game;
    std::unique_ptr<TNetPlay> play;
    std::mt19937 hands(mode == "host" ? 1 : 2);
    std::uint8_t keys = 0;
    std::uint32_t told = 0;
    auto next = std::chrono::steady_clock::now();
    const auto deadline = next + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!play) {
            session->Service();
            if (session->State() == TNetSession::TState::Ended)
                break;
            if (session->State() == TNetSession::TState::Playing) {
                play = std::make_unique<TNetPlay>(*session, game);
                Say("playing");
            }
        } else {
            if (QuitAsked())
                play->Quit();
            if (hands() % 6 == 0)
                keys ^= std::uint8_t(1u << (hands() % 5));
            if (play->Tick(keys) == TNetPlay::TTick::Ended)
                break;
            for (; told + CheckEvery / 2 <= play->Rollback().ConfirmedFrames(); told += CheckEvery / 2)
                Say("frame " + std::to_string(told + CheckEvery / 2));
        }
        next += std::chrono::milliseconds(20 + (play ? play->HoldMs(20) : 0));
        std::this_thread::sleep_until(next);
    }
    if (!play) {
        Say("end " + std::to_string(int(session->EndKind())) + " 0 - 0");
        return 1;
    }
    const std::uint32_t end = play->EndFrame();
    std::string hex;
    std::uint32_t check = 0;
    for (std::uint32_t f = 0; f < end; ++f) {
        char two[8];
        std::snprintf(two, sizeof two, "%04x", play->Rollback().ConfirmedKeys(f).Bits);
        hex += two;
        if (auto c = play->Rollback().ConfirmedCheck(f))
            check = *c;
    }
    Say("end " + std::to_string(int(session->EndKind())) + " " + std::to_string(end) + " " +
        (hex.empty() ? "-" : hex) + " " + std::to_string(check) + " " +
        std::to_string(session->Ending().StoppedMs != 0 ? 1 : 0));
    // What this side sent last gets there before it goes, as a window's
    // lingering session sees to.
    for (int i = 0; i < 500 && !session->Settled(); ++i) {
        session->Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}
