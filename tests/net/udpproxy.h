// SPDX-License-Identifier: MIT
// A UDP relay for tests of online play: the joining game sends to the
// relay's port, the relay passes each datagram on to the host and back,
// late by a random time, now and then not at all, twice, or after the one
// sent behind it; each way may be shaped on its own, and cut (a blackout,
// or for good) while the test runs. Loopback only; runs on a thread of its
// own until it goes.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

class TUdpProxy {
public:
    struct TLine {
        int MinDelayMs = 0;
        int MaxDelayMs = 0;
        int DropPercent = 0;
        int DuplicatePercent = 0;
    };

    TUdpProxy(std::uint16_t hostPort, TLine line, std::uint32_t seed) : TUdpProxy(hostPort, line, line, seed) {}
    TUdpProxy(std::uint16_t hostPort, TLine toHost, TLine toJoiner, std::uint32_t seed)
        : lines{toJoiner, toHost}, hand(seed)
    {
        front = Bound(0);
        back = Bound(0);
        hostAddress = Loopback(hostPort);
        thread = std::thread([this] { Run(); });
    }
    ~TUdpProxy()
    {
        stop = true;
        thread.join();
        close(front);
        close(back);
    }
    std::uint16_t Port() const
    {
        sockaddr_in a{};
        socklen_t n = sizeof a;
        getsockname(front, reinterpret_cast<sockaddr*>(&a), &n);
        return ntohs(a.sin_port);
    }
    int Dropped() const { return dropped; }
    // From now on nothing gets through that way (datagrams already on their
    // way still arrive), until Mend.
    void Cut(bool toHost, bool toJoiner)
    {
        cut[1] = cut[1] || toHost;
        cut[0] = cut[0] || toJoiner;
    }
    void Mend() { cut[0] = cut[1] = false; }

private:
    using TClock = std::chrono::steady_clock;
    struct TDatagram {
        bool toHost;
        std::vector<std::uint8_t> bytes;
    };

    static sockaddr_in Loopback(std::uint16_t port)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }
    static int Bound(std::uint16_t port)
    {
        const int s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = Loopback(port);
        if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            throw std::runtime_error("the test relay cannot bind");
        return s;
    }

    void Take(int socketFd, bool toHost)
    {
        std::uint8_t buffer[4096];
        sockaddr_in from{};
        socklen_t n = sizeof from;
        const auto got = recvfrom(socketFd, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &n);
        if (got <= 0)
            return;
        if (toHost)
            clientAddress = from, haveClient = true;
        const TLine& line = lines[toHost];
        if (cut[toHost] || int(hand() % 100) < line.DropPercent) {
            ++dropped;
            return;
        }
        const int copies = int(hand() % 100) < line.DuplicatePercent ? 2 : 1;
        for (int c = 0; c < copies; ++c) {
            const int spread = line.MaxDelayMs - line.MinDelayMs + 1;
            const auto due = TClock::now() + std::chrono::milliseconds(line.MinDelayMs + int(hand() % unsigned(spread)));
            queue.emplace(due, TDatagram{toHost, {buffer, buffer + got}});
        }
    }

    void Run()
    {
        while (!stop) {
            pollfd fds[2] = {{front, POLLIN, 0}, {back, POLLIN, 0}};
            poll(fds, 2, 1);
            if (fds[0].revents & POLLIN)
                Take(front, true);
            if (fds[1].revents & POLLIN)
                Take(back, false);
            // Datagrams go out when due, so a later one with a shorter delay
            // overtakes an earlier one.
            while (!queue.empty() && queue.begin()->first <= TClock::now()) {
                const TDatagram& d = queue.begin()->second;
                if (d.toHost)
                    sendto(back, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&hostAddress),
                           sizeof hostAddress);
                else if (haveClient)
                    sendto(front, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&clientAddress),
                           sizeof clientAddress);
                queue.erase(queue.begin());
            }
        }
    }

    TLine lines[2]; // to the joiner, to the host
    std::atomic<bool> cut[2] = {false, false};
    std::mt19937 hand;
    int front = -1, back = -1;
    sockaddr_in hostAddress{}, clientAddress{};
    bool haveClient = false;
    std::multimap<TClock::time_point, TDatagram> queue;
    std::atomic<bool> stop{false};
    std::atomic<int> dropped{0};
    std::thread thread;
};
