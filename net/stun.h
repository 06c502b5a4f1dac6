// SPDX-License-Identifier: MIT
// STUN Binding (RFC 8489): asks a server how our UDP socket is seen from
// outside, the address and port a home router maps it to.
//
// The request goes out from ENet's own socket, so that the mapping learned is
// the one the game's datagrams use; the answer comes back on that socket, and
// ENet's host hands it to us through its intercept callback before it would
// take it for one of its own (TStunOverENet). Nothing here knows a server:
// the player names one in our settings or on the command line.
//
// Every datagram is treated as hostile until it is the answer to our own
// request: the header, the magic cookie, our transaction id, every
// attribute's length within the message, XOR-MAPPED-ADDRESS exactly as long
// as an IPv4 address needs. What fails is dropped and the request goes on
// being resent on its schedule (500 ms, doubling, 7 sends, then a last
// wait of 16 times the first), as the RFC sets it.
#pragma once

#include "net/endpoint.h"
#include "net/intercept.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

typedef struct _ENetHost ENetHost;

namespace net::stun {

inline constexpr std::uint32_t MagicCookie = 0x2112A442;
inline constexpr std::uint16_t DefaultPort = 3478;
inline constexpr std::size_t HeaderBytes = 20;

using TTransactionId = std::array<std::uint8_t, 12>;
// Unpredictable, so that nobody but the server can answer for it.
TTransactionId NewTransactionId();

std::vector<std::uint8_t> BindingRequest(const TTransactionId& id);

// A STUN message at all (the first two bits, the cookie, a length that is
// the datagram's): what tells a server's answer from ENet's own datagrams.
bool LooksLikeStun(std::span<const std::uint8_t> datagram);

struct TBindingAnswer {
    enum class TKind {
        NotOurs,  // not STUN, or another transaction's: ignore it, wait on
        Broken,   // our transaction but malformed: ignore it, wait on
        Mapped,   // a success with the mapped endpoint
        Error,    // the server refused (an error response)
    } Kind = TKind::NotOurs;
    TEndpoint Mapped;
    int ErrorCode = 0;
    std::string Why;  // for the log, never shown as it came
};
TBindingAnswer ParseBindingAnswer(std::span<const std::uint8_t> datagram, const TTransactionId& id);

// One Binding transaction's schedule, with the clock given (milliseconds),
// so that it is tried without waiting.
class TBindingTransaction {
public:
    static constexpr std::uint32_t FirstTimeoutMs = 500;
    static constexpr int Sends = 7;
    static constexpr std::uint32_t LastWaitFactor = 16;

    enum class TState { Waiting, Mapped, Failed };

    TBindingTransaction(const TEndpoint& server, std::uint32_t nowMs,
                        const TTransactionId& id = NewTransactionId());

    // True when a datagram (Request()) is to be sent now; every call that
    // says so counts as a send. Past the last wait, the transaction fails.
    bool SendDue(std::uint32_t nowMs);
    const std::vector<std::uint8_t>& Request() const { return request; }
    const TEndpoint& Server() const { return server; }

    // A datagram from `from`: true when it was this transaction's answer,
    // good or bad (so that it goes no further).
    bool Offer(std::span<const std::uint8_t> datagram, const TEndpoint& from);

    TState State() const { return state; }
    const TEndpoint& Mapped() const { return mapped; }
    // Why it failed, for the player.
    const std::string& Failure() const { return failure; }
    int SendsSoFar() const { return sent; }

private:
    TEndpoint server;
    TTransactionId id;
    std::vector<std::uint8_t> request;
    TState state = TState::Waiting;
    int sent = 0;
    std::uint32_t next;  // when the next send (or the failure) is due
    std::uint32_t timeout = FirstTimeoutMs;
    TEndpoint mapped;
    std::string failure;
};

// A Binding transaction over an ENet host's socket. Call Service() before
// (or after) each enet_host_service; while it waits, the host's intercept
// callback is ours, and it passes on everything that is not STUN.
class TStunOverENet {
public:
    TStunOverENet(ENetHost* host, const TEndpoint& server);
    ~TStunOverENet();
    TStunOverENet(const TStunOverENet&) = delete;
    TStunOverENet& operator=(const TStunOverENet&) = delete;

    void Service();
    const TBindingTransaction& Transaction() const { return transaction; }

private:
    static TIntercepted Intercept(ENetHost* host, void* self);

    ENetHost* host;
    TBindingTransaction transaction;
};

// "name[:port]" resolved to a server's endpoint (the port 3478 unless
// given); nothing on failure, with a sentence in *error.
std::optional<TEndpoint> ResolveServer(const std::string& text, std::string* error);

} // namespace net::stun
