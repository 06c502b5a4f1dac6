// SPDX-License-Identifier: MIT
// TURN (RFC 8656): a relay on the internet that forwards the game's
// datagrams when no router between the players lets them through, as when
// both routers map a new port for every destination.
//
// TTurnClient speaks the protocol with the clock given, so that it is tried
// without a network: Allocate with the long-term credentials (the first try
// unsigned, the server's 401 brings its realm and nonce, then every request
// signed with MESSAGE-INTEGRITY from MD5(user:realm:password)), Refresh
// before the lifetime runs out, CreatePermission and ChannelBind for the
// peer (both kept up), ChannelData for the game's datagrams, and Refresh
// with a lifetime of 0 when it is let go. Every datagram from the server is
// hostile until it proves otherwise: a response must answer a request of
// ours, be signed with our key when the request was, and hold exactly the
// attributes it should, each the right length.
//
// TRelayOverENet puts an ENet host's traffic through the relay. The TURN
// messages go out from ENet's own socket and come back through its
// intercept callback, like STUN's. ENet has no hook on what it sends, so the
// relayed peer is a stand-in: a UDP socket of ours on the loopback. ENet
// connects to (or is connected from) that stand-in's address as to any
// peer; what ENet sends it is picked up there, wrapped as ChannelData and
// sent to the relay from ENet's socket; what the relay brings for the peer
// is unwrapped in the intercept and handed to ENet as if it came from the
// stand-in. ENet never knows; the relay sees one client, the game's socket.
//
// Nothing here knows a server or a password: they come from the player's
// settings or the command line.
#pragma once

#include "net/endpoint.h"
#include "net/intercept.h"
#include "net/playertext.h"
#include "net/stun.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

typedef struct _ENetHost ENetHost;

namespace net::turn {

struct TCredentials {
    std::string User;
    std::string Password;
};

// The one channel the game binds: one peer per allocation.
inline constexpr std::uint16_t Channel = 0x4000;

// What a datagram from the server's endpoint was.
struct TFromServer {
    enum class TKind {
        NotOurs, // not from the server: someone else's
        Control, // the server's, taken (or dropped as broken or stray)
        Data,    // a peer's datagram, relayed: Payload points into the datagram
    } Kind = TKind::NotOurs;
    TEndpoint Peer;
    std::span<const std::uint8_t> Payload;
};

// A ChannelData message's channel and payload; nothing when it is not one
// exactly (a length past the datagram, more than its padding after it).
struct TChannelData {
    std::uint16_t Channel = 0;
    std::span<const std::uint8_t> Payload;
};
std::optional<TChannelData> ParseChannelData(std::span<const std::uint8_t> datagram);
std::vector<std::uint8_t> ChannelData(std::uint16_t channel, std::span<const std::uint8_t> payload);

// The long-term credential key: MD5 of "user:realm:password".
std::vector<std::uint8_t> LongTermKey(const TCredentials& credentials, const std::string& realm);

class TTurnClient {
public:
    enum class TState { Allocating, Allocated, Failed, Released };

    static constexpr std::uint32_t FirstTimeoutMs = 500;
    static constexpr int Sends = 7;
    // Asked for; the server may give less, and we refresh a minute before
    // what it gave runs out (or halfway, for a short one).
    static constexpr std::uint32_t LifetimeS = 600;
    // A permission lasts 300 s, a channel 600 s: both renewed well before.
    static constexpr std::uint32_t PermissionRefreshMs = 240000;
    static constexpr std::uint32_t ChannelRefreshMs = 480000;
    // A server that keeps calling our nonce stale is not let go on forever.
    static constexpr int StaleNonces = 3;

    TTurnClient(const TEndpoint& server, TCredentials credentials, std::uint32_t nowMs);

    // The datagrams that are to go to the server now: new requests, resends
    // on the schedule (500 ms, doubling, 7 sends), refreshes. A request that
    // was never answered fails the client.
    std::vector<std::vector<std::uint8_t>> Due(std::uint32_t nowMs);
    TFromServer Offer(std::span<const std::uint8_t> datagram, const TEndpoint& from, std::uint32_t nowMs);

    // Lets datagrams from this IP address through the relay (permissions go
    // by address, any port), kept up while allocated.
    void Permit(std::uint32_t address, std::uint32_t nowMs);
    // Binds the channel to the peer (which permits its address too), kept
    // up; Wrap sends there. Another peer later replaces it.
    void Bind(const TEndpoint& peer, std::uint32_t nowMs);
    std::optional<TEndpoint> Peer() const { return peer; }
    bool Bound() const { return bound; }
    bool Permitted(std::uint32_t address) const;
    // The payload for the peer, as the relay takes it: ChannelData once the
    // channel is bound, a Send indication until then.
    std::vector<std::uint8_t> Wrap(std::span<const std::uint8_t> payload) const;

    // Lets the allocation go: a Refresh with a lifetime of 0 (Due gives
    // it, once; an answer is not waited for).
    void Release(std::uint32_t nowMs);

    TState State() const { return state; }
    const TEndpoint& Server() const { return server; }
    // Once allocated: where peers reach us on the relay, and how the server
    // sees our socket.
    const TEndpoint& Relayed() const { return relayed; }
    const TEndpoint& Mapped() const { return mapped; }
    std::uint32_t Lifetime() const { return lifetimeS; }
    // Why it failed, for the player (marked for translation, "TTurn").
    const std::string& Failure() const { return failure; }

private:
    struct TAttribute {
        std::uint16_t Type;
        std::vector<std::uint8_t> Value;
    };
    struct TPending {
        std::uint16_t Method;
        std::vector<TAttribute> Attributes;
        stun::TTransactionId Id;
        std::vector<std::uint8_t> Bytes;
        bool Signed = false;
        int Sent = 0;
        std::uint32_t Next = 0;
        std::uint32_t Timeout = FirstTimeoutMs;
        int Stale = 0;
        TEndpoint Peer;  // CreatePermission (address only), ChannelBind
    };
    void Request(std::uint16_t method, std::vector<TAttribute> attributes, std::uint32_t now, const TEndpoint& peer = {});
    void Seal(TPending& p);
    void Answered(TPending& p, std::uint16_t type, const struct TParsed& m, std::uint32_t now);
    void Fail(const char* why);

    TEndpoint server;
    TCredentials credentials;
    TState state = TState::Allocating;
    std::string realm, nonce;
    std::vector<std::uint8_t> key;
    std::vector<TPending> pending;
    std::vector<std::vector<std::uint8_t>> unsent;
    TEndpoint relayed, mapped;
    std::uint32_t lifetimeS = 0;
    std::uint32_t refreshAt = 0;
    struct TPermission {
        std::uint32_t Address;
        bool Granted;
        std::uint32_t RefreshAt;
    };
    std::vector<TPermission> permissions;
    std::optional<TEndpoint> peer;
    bool bound = false;
    std::uint32_t channelRefreshAt = 0;
    std::string failure;
};

// An ENet host's connection through a TURN relay (see above). Service it
// with the session, right after each enet_host_service and each send: what
// ENet wrote to the stand-in goes on to the relay then.
class TRelayOverENet {
public:
    // Null with a sentence in *error when the stand-in cannot be made.
    static std::unique_ptr<TRelayOverENet> Make(const TEndpoint& server, const TCredentials& credentials,
                                                std::string* error);
    ~TRelayOverENet();
    TRelayOverENet(const TRelayOverENet&) = delete;
    TRelayOverENet& operator=(const TRelayOverENet&) = delete;

    // Where ENet finds the relayed peer: give it to the joiner's session as
    // an endpoint to try. Known before any host is attached.
    const TEndpoint& StandIn() const { return standIn; }
    // From here on the relay speaks through this host's socket.
    void Attach(ENetHost* host);
    // The joiner: its way to the host's relayed endpoint, bound as soon as
    // the allocation is there.
    void Reach(const TEndpoint& hostRelayed);
    // The host: lets in whoever comes through the relay's own address (the
    // joiner's allocation on the same relay) and takes the first to speak
    // as its peer.
    void Welcome();

    void Service();
    const TTurnClient& Client() const { return client; }
    // Allocated and, when reaching out, the channel bound.
    bool Ready() const;

private:
    TRelayOverENet(const TEndpoint& server, const TCredentials& credentials, int fd, const TEndpoint& standIn);
    static TIntercepted Intercept(ENetHost* host, void* self);
    void SendToServer(std::span<const std::uint8_t> datagram);
    void Pump();

    TTurnClient client;
    int fd;
    TEndpoint standIn;
    ENetHost* host = nullptr;
    std::uint16_t socketPort = 0;
    std::optional<TEndpoint> reach;
    bool welcoming = false;
    bool permitted = false;
    // What ENet sent before the relay was ready: a few, in order.
    std::vector<std::vector<std::uint8_t>> held;
};

// The password from the first line of a file (the command line would show
// it to everyone on the machine); nothing, with a sentence in *error, when
// it cannot be read or is empty.
std::optional<std::string> ReadPasswordFile(const std::string& path, std::string* error);

// What a player without any server is told: what the others are for.
extern const char* const NoServerAdvice;

// "name[:port]" of a TURN server (3478 unless given), as for STUN.
inline std::optional<TEndpoint> ResolveServer(const std::string& text, std::string* error)
{
    return stun::ResolveServer(text, error);
}

} // namespace net::turn
