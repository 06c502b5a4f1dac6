// SPDX-License-Identifier: MIT
// The invitation: one short text the host sends the friend, carrying the join
// code and the endpoints the host may be reached at, e.g.
//
//     zarnok:K7MQX2@203.0.113.1:41656,192.168.1.20:27960
//     zarnok://K7MQX2@203.0.113.1:41656,192.168.1.20:27960
//
// The second is the same as a link. When the host has an allocation on a
// relay (TURN), its relayed endpoint comes last, after ";relay=":
//
//     zarnok:K7MQX2@203.0.113.1:41656;relay=198.51.100.9:49152
//
// A joiner with an allocation on the same relay reaches it through its own;
// the relay lets that in, since the host permits the relay's own address. The code keeps its role: whoever learns
// the endpoints still needs it to get into the game, and the host checks it
// as ever. The endpoints come best first (the one a router was seen to map,
// then this machine's own on its networks); the joiner tries them all at
// once.
//
// It is read strictly, since it comes from a chat window: only ASCII, the
// code's own alphabet, dotted IPv4 addresses and ports written one way,
// a few endpoints, no names to look up, nothing after. Blanks around the
// whole (a pasted line) are the only slack.
#pragma once

#include "net/endpoint.h"
#include "net/netmessages.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace net {

struct TInvitation {
    TJoinCode Code{};
    std::vector<TEndpoint> Endpoints;  // 1 to MaxEndpoints, no two alike
    static constexpr std::size_t MaxEndpoints = 4;
    std::optional<TEndpoint> Relay;    // the host's on its relay
    bool operator==(const TInvitation&) const = default;
};

// "zarnok:CODE@a.b.c.d:port,...": with Link, "zarnok://..." instead.
std::string ToText(const TInvitation& invitation, bool link = false);

// Whether a text is meant as an invitation (its scheme), right or wrong:
// where an address or an invitation may be typed, this tells which.
bool LooksLikeInvitation(std::string_view text);

// The invitation, or nothing with the reason (a sentence for the player,
// never quoting the text) in *why.
std::optional<TInvitation> ParseInvitation(std::string_view text, std::string* why = nullptr);

// What the host's invitation says: the mapped endpoint first when one is
// known, then each of this machine's addresses with the port it hosts on
// (as many as fit).
TInvitation HostInvitation(const TJoinCode& code, std::uint16_t port, const std::optional<TEndpoint>& mapped,
                           const std::vector<std::uint32_t>& localAddresses,
                           const std::optional<TEndpoint>& relayed = std::nullopt);

} // namespace net
