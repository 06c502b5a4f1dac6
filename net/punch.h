// SPDX-License-Identifier: MIT
// Hole punching: the host's game sends small datagrams from its own socket to
// the endpoints the joiner's answer names (what a STUN server saw of the
// joiner, and its own addresses). A home router lets in only what answers
// something sent from inside; once the host has sent to the joiner's
// endpoint, the joiner's connection attempts to the host's endpoint count as
// answers and get through, as long as both routers map the game's socket to
// one port whatever it sends to.
//
// The datagram is a STUN Binding indication: a STUN-aware receiver drops it
// without answering, and ENet never takes it for one of its own.
#pragma once

#include "net/endpoint.h"

#include <cstdint>
#include <vector>

typedef struct _ENetHost ENetHost;

namespace net {

class TPunch {
public:
    // Often enough that the joiner's first retries find the way open; for as
    // long as a joiner keeps trying to connect.
    static constexpr std::uint32_t EveryMs = 250;
    static constexpr std::uint32_t ForMs = 60000;

    TPunch(ENetHost* host, std::vector<TEndpoint> to);
    // Sends when due; never waits.
    void Service();
    int Rounds() const { return rounds; }
    const std::vector<TEndpoint>& To() const { return to; }

private:
    ENetHost* host;
    std::vector<TEndpoint> to;
    std::uint32_t start;
    std::uint32_t next;
    int rounds = 0;
};

std::vector<std::uint8_t> PunchDatagram();

} // namespace net
