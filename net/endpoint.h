// SPDX-License-Identifier: MIT
// An IPv4 address and UDP port as the game passes them around: what STUN
// learns, what an invitation carries, what the joiner tries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace net {

// Both in host order.
struct TEndpoint {
    std::uint32_t Address = 0;
    std::uint16_t Port = 0;
    bool operator==(const TEndpoint&) const = default;
};

// "a.b.c.d:port"
std::string ToString(const TEndpoint& e);
// Exactly "a.b.c.d:port" as ToString writes it (no leading zeros, no
// blanks, the port 1 to 65535) and an address one can send a datagram to
// (not 0.x.x.x, multicast or the reserved block); nothing otherwise.
std::optional<TEndpoint> ParseEndpoint(std::string_view text);

// This machine's own IPv4 addresses on its networks (up, not loopback), as
// the other player on the same network would reach it.
std::vector<std::uint32_t> LocalAddresses();

} // namespace net
