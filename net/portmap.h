// SPDX-License-Identifier: MIT
// The router opens the port: while a game is hosted, the host's home router
// is asked to forward a UDP port of its outside address to the game's ENet
// port, by whichever of three ways it speaks:
//
//   PCP (RFC 6887, a MAP request) and, from a router that answers it with
//   "unsupported version", NAT-PMP (RFC 6886, through libnatpmp), both to
//   the default gateway's port 5351;
//   UPnP IGD (through miniupnpc): an SSDP search multicast on the local
//   network, then SOAP calls to the router that answered.
//
// Nothing goes anywhere else: the NAT-PMP and PCP questions go to the
// default gateway only, and a UPnP device is used only when its description
// and control addresses are literal addresses on one of this machine's own
// networks (a device on the network that names a server elsewhere is
// ignored).
//
// A mapping is leased: it is renewed at half its lifetime while the game is
// hosted, retried sooner when a renewal fails, and removed when the
// TPortMapping goes (hosting stopped, the window closed, a termination
// signal turned into a clean close). The router's answers take time (the
// SSDP search waits for answers, a router may not answer at all), so all of
// it runs on a thread of its own; the window only reads the state.
//
// The parts that decide (the PCP messages, what a NAT-PMP answer must hold,
// the lease's times, which addresses count as the local network's) are
// plain functions, tried without a network.
#pragma once

#include "net/endpoint.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace net::portmap {

// How the mapping was made.
enum class TMethod : std::uint8_t { None, Upnp, NatPmp, Pcp };
const char* MethodName(TMethod m);

// --- the lease's times, in milliseconds of a monotonic clock

struct TLease {
    // What is asked for; the router may grant less (or more).
    static constexpr std::uint32_t RequestSeconds = 1200;
    // Never renewed sooner than this after a grant or a failed try, whatever
    // a router grants: a router granting a second must not make us ask it
    // in a loop.
    static constexpr std::uint32_t MinWaitMs = 1000;
    // A lease of a day or longer is renewed as one of a day.
    static constexpr std::uint32_t MaxLifetimeSeconds = 86400;

    // Granted at nowMs for lifetimeSeconds (0: for good, as some UPnP
    // routers only grant): when it runs out, when to renew it.
    static TLease Granted(std::uint64_t nowMs, std::uint32_t lifetimeSeconds);
    // A renewal failed at nowMs: when to try again, or nothing once the
    // lease has run out (the mapping is gone).
    std::optional<std::uint64_t> RetryAfterFailure(std::uint64_t nowMs) const;

    bool Permanent = false;
    std::uint64_t ExpiresMs = 0;
    std::uint64_t RenewMs = 0;  // never, when Permanent
};

// --- PCP (RFC 6887) MAP requests and their answers

namespace pcp {

inline constexpr std::uint16_t ServerPort = 5351;
inline constexpr std::size_t MapBytes = 60;      // header and MAP payload
inline constexpr std::size_t MaxBytes = 1100;
inline constexpr std::uint8_t Version = 2;
inline constexpr std::uint8_t OpMap = 1;
inline constexpr std::uint8_t ProtocolUdp = 17;

enum TResult : std::uint8_t {
    Success = 0,
    UnsuppVersion = 1,
    NotAuthorized = 2,
    MalformedRequest = 3,
    UnsuppOpcode = 4,
    UnsuppOption = 5,
    MalformedOption = 6,
    NetworkFailure = 7,
    NoResources = 8,
    UnsuppProtocol = 9,
    UserExQuota = 10,
    CannotProvideExternal = 11,
    AddressMismatch = 12,
    ExcessiveRemotePeers = 13,
};

using TNonce = std::array<std::uint8_t, 12>;
TNonce NewNonce();

struct TMapRequest {
    std::uint32_t Client = 0;        // this machine's address, as the router sees it
    std::uint16_t InternalPort = 0;  // the game's port
    std::uint16_t SuggestedPort = 0; // outside; 0: any
    std::uint32_t Lifetime = TLease::RequestSeconds;  // 0 removes the mapping
    TNonce Nonce{};
};
std::vector<std::uint8_t> BuildMap(const TMapRequest& request);

struct TMapAnswer {
    enum class TKind {
        NotOurs,     // too short, not an answer, another opcode or nonce: ignore, wait on
        OldVersion,  // a NAT-PMP router: ask it that way instead
        Refused,     // an error result (Result says which)
        Mapped,      // the mapping, with its lifetime
    } Kind = TKind::NotOurs;
    std::uint8_t Result = 0;
    std::uint32_t Lifetime = 0;
    TEndpoint External;
};
TMapAnswer ParseMapAnswer(std::span<const std::uint8_t> datagram, const TMapRequest& request);

} // namespace pcp

// --- NAT-PMP: libnatpmp reads the datagram; this says what its answer must
// hold to be taken for a mapping of our port.

struct TNatPmpMapping {
    std::uint16_t Type = 0;        // libnatpmp's response type (1: UDP)
    std::uint16_t Result = 0;
    std::uint16_t PrivatePort = 0;
    std::uint16_t PublicPort = 0;
    std::uint32_t Lifetime = 0;
};
// Nothing when the answer is not a grant for our UDP port, with the reason
// (for the log) in *why.
std::optional<std::uint16_t> AcceptNatPmp(const TNatPmpMapping& answer, std::uint16_t port, bool removing,
                                          std::string* why);

// --- the local network

struct TNetwork {
    std::uint32_t Address = 0;  // host order
    std::uint32_t Mask = 0;
    bool Contains(std::uint32_t a) const { return Mask != 0 && (a & Mask) == (Address & Mask); }
};
// This machine's IPv4 networks (up, not loopback).
std::vector<TNetwork> LocalNetworks();
bool OnNetworks(std::uint32_t address, const std::vector<TNetwork>& networks);
// The literal IPv4 address of an "http://a.b.c.d[:port]/..." URL when it is
// on one of the networks; nothing for a name, another scheme or another
// network.
std::optional<std::uint32_t> LocalUrlHost(const std::string& url, const std::vector<TNetwork>& networks);
// An outside address that no one on the internet can reach us at (the
// router is behind another router): private, shared or loopback.
bool BehindAnotherRouter(std::uint32_t address);

// --- the mapping itself

enum class TState : std::uint8_t {
    Asking,   // still finding the router or waiting for its answer
    Mapped,   // the router forwards External to the game's port
    Failed,   // no router opened a port (Failure() says why); nothing is left mapped
};

struct TStatus {
    TState State = TState::Asking;
    TMethod Method = TMethod::None;
    TEndpoint External;
    std::string Failure;  // a sentence for the player, in English (translated by the window)
    int Renewals = 0;
};

// Whether a peer at this address came in by the mapping: one is held, and
// the peer is not on one of this machine's own networks (where it would
// have come straight).
bool CameByMapping(const TStatus& status, std::uint32_t peerAddress);

class TPortMapping {
public:
    // Starts asking at once, on a thread of its own, for a mapping to the
    // UDP port the game hosts on.
    explicit TPortMapping(std::uint16_t gamePort);
    // Removes the mapping (on the thread, without waiting for it here: a
    // clean exit waits for it in FinishRemovals()).
    ~TPortMapping();
    TPortMapping(const TPortMapping&) = delete;
    TPortMapping& operator=(const TPortMapping&) = delete;

    TStatus Status() const;
    std::uint16_t GamePort() const { return port; }

    struct TWorker;

private:
    std::uint16_t port;
    std::shared_ptr<TWorker> worker;
};

// Waits for every mapping let go to be removed from its router (each
// removal gives up on a silent router within a few seconds): called on the
// way out of the program, so that no mapping outlives it. Also done when
// the program's statics go.
void FinishRemovals();

} // namespace net::portmap
