// SPDX-License-Identifier: MIT
#include "net/session.h"
#include "net/playertext.h"

#include <enet/enet.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace net {

namespace {

void InitialiseENet()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (enet_initialize() == 0)
            std::atexit(enet_deinitialize);
    });
}

// Channel 0 carries what must arrive (the handshake, checksums, quitting),
// reliably and in order; channel 1 the keys, which repeat themselves.
constexpr std::size_t Channels = 2;
// How long a joiner from an invitation keeps trying to connect.
constexpr std::uint32_t InvitationPatienceMs = 60000;

// The peer data of a connection on the host: who it is to us.
enum TStranger : std::uintptr_t { sHandshaking = 0, sRefused = 1 };

// ENet's own limits are made for files and worlds; ours are for a few
// small messages.
void LimitPackets(ENetHost* host)
{
    host->maximumPacketSize = THostLimits::PacketBytes;
    host->maximumWaitingData = THostLimits::WaitingBytes;
}

std::string RefusalText(TRefusal reason)
{
    switch (reason) {
    case TRefusal::WrongCode:
        return QT_TRANSLATE_NOOP("TNetSession", "The host did not accept the join code.");
    case TRefusal::WrongVersion:
        return QT_TRANSLATE_NOOP("TNetSession", "The host plays another version of Zarnok.");
    case TRefusal::WrongRules:
        return QT_TRANSLATE_NOOP("TNetSession", "The host's game has other rules (its rock outlines or tables differ).");
    case TRefusal::Busy:
        return QT_TRANSLATE_NOOP("TNetSession", "The host is already playing with someone else.");
    }
    return QT_TRANSLATE_NOOP("TNetSession", "The host refused to play.");
}

std::string QuitText(TQuitReason reason)
{
    switch (reason) {
    case TQuitReason::Quit:
        return QT_TRANSLATE_NOOP("TNetSession", "The other player left the game.");
    case TQuitReason::GameOver:
        return QT_TRANSLATE_NOOP("TNetSession", "The game is over.");
    case TQuitReason::Desync:
        return QT_TRANSLATE_NOOP("TNetSession", "The two games went different ways and were stopped.");
    }
    return QT_TRANSLATE_NOOP("TNetSession", "The other player left the game.");
}

} // namespace

TNetSession::TNetSession(bool h, const TSessionSetup& s) : isHost(h), setup(s) {}

std::unique_ptr<TNetSession> TNetSession::Host(std::uint16_t port, const TSessionSetup& setup, std::string* error)
{
    InitialiseENet();
    std::unique_ptr<TNetSession> s(new TNetSession(true, setup));
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    // Room for strangers beside the one peer: they are answered and sent
    // away while it plays, and cannot take every connection (SweepStrangers).
    s->host = enet_host_create(&address, THostLimits::Connections, Channels, 0, 0);
    if (!s->host) {
        if (error)
            *error = "Port " + std::to_string(port) + " cannot be used to host a game (is another program using it?).";
        return nullptr;
    }
    s->host->duplicatePeers = THostLimits::ConnectionsPerAddress;
    LimitPackets(s->host);
    return s;
}

std::unique_ptr<TNetSession> TNetSession::Join(const std::string& name, std::uint16_t port, const TSessionSetup& setup,
                                               std::string* error)
{
    InitialiseENet();
    std::unique_ptr<TNetSession> s(new TNetSession(false, setup));
    ENetAddress address{};
    if (name.empty() || enet_address_set_host(&address, name.c_str()) != 0) {
        if (error)
            *error = QT_TRANSLATE_NOOP("TNetSession", "The host's address could not be found.");
        return nullptr;
    }
    address.port = port;
    s->host = enet_host_create(nullptr, 1, Channels, 0, 0);
    if (s->host)
        LimitPackets(s->host);
    if (!s->host || !(s->peer = enet_host_connect(s->host, &address, Channels, 0))) {
        if (error)
            *error = "A connection could not be started.";
        return nullptr;
    }
    return s;
}

std::unique_ptr<TNetSession> TNetSession::Join(const std::vector<TEndpoint>& endpoints, const TSessionSetup& setup,
                                               std::string* error)
{
    InitialiseENet();
    std::unique_ptr<TNetSession> s(new TNetSession(false, setup));
    s->host = endpoints.empty() ? nullptr : enet_host_create(nullptr, endpoints.size(), Channels, 0, 0);
    if (s->host)
        LimitPackets(s->host);
    for (const auto& e : endpoints) {
        ENetAddress address{};
        address.host = htonl(e.Address);
        address.port = e.Port;
        ENetPeer* p = s->host ? enet_host_connect(s->host, &address, Channels, 0) : nullptr;
        if (!p) {
            if (error)
                *error = "A connection could not be started.";
            return nullptr;
        }
        // Behind the host's router the attempt gets through only once the
        // host has the joiner's answer and has punched the way open: keep
        // trying for a minute (the usual limit is back once connected).
        enet_peer_timeout(p, 1024, InvitationPatienceMs, InvitationPatienceMs);
    }
    return s;
}

TNetSession::~TNetSession()
{
    if (host) {
        if (peer)
            enet_peer_disconnect_now(peer, 0);
        enet_host_flush(host);
        enet_host_destroy(host);
    }
}

std::size_t TNetSession::ConnectionsInUse() const
{
    if (!host)
        return 0;
    return std::size_t(std::count_if(host->peers, host->peers + host->peerCount,
                                     [](const ENetPeer& p) { return p.state != ENET_PEER_STATE_DISCONNECTED; }));
}

std::optional<TEndpoint> TNetSession::PeerEndpoint() const
{
    if (!peer)
        return std::nullopt;
    return TEndpoint{ntohl(peer->address.host), peer->address.port};
}

std::uint16_t TNetSession::Port() const { return host ? host->address.port : 0; }

void TNetSession::Service()
{
    if (!host)
        return;
    if (isHost)
        SweepStrangers();
    ENetEvent event;
    while (state != TState::Ended && enet_host_service(host, &event, 0) > 0) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            OnConnect(event.peer);
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            OnReceive(event.peer, event.packet->data, event.packet->dataLength);
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            OnDisconnect(event.peer);
            break;
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }
    if (isHost && state != TState::Ended)
        SweepStrangers();
}

void TNetSession::OnConnect(ENetPeer* p)
{
    if (!isHost) {
        // Of several endpoints tried, the first to answer is the host's way.
        if (peer && p != peer) {
            enet_peer_disconnect_now(p, 0);
            return;
        }
        peer = p;
        if (p->timeoutMinimum == InvitationPatienceMs)
            enet_peer_timeout(p, 0, 0, 0);
        for (ENetPeer* other = host->peers; other < host->peers + host->peerCount; ++other)
            if (other != p && other->state != ENET_PEER_STATE_DISCONNECTED)
                enet_peer_disconnect_now(other, 0);
        SendTo(p, THello{ProtocolVersion, setup.GameVersion, setup.RulesChecksum, setup.JoinCode});
        return;
    }
    p->data = reinterpret_cast<void*>(sHandshaking);
    if (state != TState::Connecting)
        Refuse(p, TRefusal::Busy);
    else if (LockedOut(p->address.host))
        Refuse(p, TRefusal::WrongCode);
}

bool TNetSession::LockedOut(std::uint32_t address) const
{
    for (const auto& [a, count] : wrongCodes)
        if (a == address)
            return count >= THostLimits::WrongCodesPerAddress;
    return false;
}

void TNetSession::SweepStrangers()
{
    const std::uint32_t now = enet_time_get();
    // Entries whose connection has gone, or whose slot serves another.
    std::erase_if(strangers, [this](const TStranger& s) {
        return s.peer == peer || s.peer->state == ENET_PEER_STATE_DISCONNECTED || s.peer->connectID != s.connectId;
    });
    std::size_t busy = 0;
    for (ENetPeer* p = host->peers; p < host->peers + host->peerCount; ++p) {
        if (p->state == ENET_PEER_STATE_DISCONNECTED)
            continue;
        ++busy;
        if (p == peer)
            continue;
        // Seen here first while it connects: a connection attempt that never
        // completes holds its slot as long as one that says nothing.
        if (std::none_of(strangers.begin(), strangers.end(), [p](const TStranger& s) { return s.peer == p; }))
            strangers.push_back({p, p->connectID, now});
    }
    const auto drop = [&](const TStranger& s) {
        enet_peer_disconnect_now(s.peer, 0);
        --busy;
    };
    std::erase_if(strangers, [&](const TStranger& s) {
        if (now - s.since < THostLimits::HelloMs)
            return false;
        drop(s);
        return true;
    });
    // One connection is always free for the next to come, which may be the
    // joiner: the stranger that has been there longest makes room.
    while (busy >= host->peerCount && !strangers.empty()) {
        drop(strangers.front());
        strangers.erase(strangers.begin());
    }
}

void TNetSession::OnReceive(ENetPeer* p, const std::uint8_t* data, std::size_t size)
{
    std::string why;
    auto m = ParseMessage({data, size}, &why);
    if (isHost && p != peer) {
        // A stranger gets one hello; anything else sends it away.
        if (state == TState::Connecting && m && std::holds_alternative<THello>(*m) &&
            p->data == reinterpret_cast<void*>(sHandshaking))
            HostHears(p, *m);
        else
            enet_peer_disconnect_now(p, 0);
        return;
    }
    if (!m) {
        CountBad(why.c_str());
        return;
    }
    if (state == TState::Connecting) {
        if (auto* w = std::get_if<TWelcome>(&*m); w && w->Protocol == ProtocolVersion) {
            setup.Seed = w->Seed;
            setup.InputDelay = w->InputDelay;
            state = TState::Playing;
        } else if (auto* r = std::get_if<TRefuse>(&*m)) {
            End(TSessionEnd::Refused, RefusalText(r->Reason));
        } else {
            CountBad("not a welcome");
        }
        return;
    }
    if (std::holds_alternative<TInput>(*m) || std::holds_alternative<TCheck>(*m))
        received.push_back(std::move(*m));
    else if (auto* q = std::get_if<TQuit>(&*m))
        End(q->Reason == TQuitReason::GameOver ? TSessionEnd::GameOver
            : q->Reason == TQuitReason::Desync ? TSessionEnd::Desync
                                               : TSessionEnd::OtherLeft,
            QuitText(q->Reason));
    else
        CountBad("not a message of play");
}

void TNetSession::HostHears(ENetPeer* p, const TMessage& m)
{
    const auto& hello = std::get<THello>(m);
    if (hello.Protocol != ProtocolVersion || hello.GameVersion != setup.GameVersion) {
        Refuse(p, TRefusal::WrongVersion);
    } else if (hello.RulesChecksum != setup.RulesChecksum) {
        Refuse(p, TRefusal::WrongRules);
    } else if (hello.JoinCode != setup.JoinCode) {
        Refuse(p, TRefusal::WrongCode);
        // Counted for the address it came from; others still get in.
        auto it = std::find_if(wrongCodes.begin(), wrongCodes.end(),
                               [&](const auto& entry) { return entry.first == p->address.host; });
        if (it == wrongCodes.end()) {
            if (wrongCodes.size() >= THostLimits::RememberedAddresses)
                wrongCodes.erase(wrongCodes.begin());
            wrongCodes.emplace_back(p->address.host, 0);
            it = wrongCodes.end() - 1;
        }
        ++it->second;
    } else {
        peer = p;
        state = TState::Playing;
        SendTo(p, TWelcome{ProtocolVersion, setup.Seed, setup.InputDelay});
    }
}

void TNetSession::OnDisconnect(ENetPeer* p)
{
    if (p == peer) {
        peer = nullptr;
        if (state == TState::Connecting)
            End(TSessionEnd::NoAnswer, QT_TRANSLATE_NOOP("TNetSession", "No game answered at that address."));
        else
            End(TSessionEnd::ConnectionLost, QuitText(TQuitReason::Quit));
    } else if (!isHost && !peer && ConnectionsInUse() == 0) {
        End(TSessionEnd::NoAnswer, QT_TRANSLATE_NOOP("TNetSession", "No game answered at any of the invitation's addresses."));
    }
}

void TNetSession::Refuse(ENetPeer* p, TRefusal reason)
{
    p->data = reinterpret_cast<void*>(sRefused);
    SendTo(p, TRefuse{reason});
    enet_peer_disconnect_later(p, 0);
}

void TNetSession::SendTo(ENetPeer* p, const TMessage& m)
{
    const auto bytes = Encode(m);
    const bool keys = std::holds_alternative<TInput>(m);
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(), keys ? ENET_PACKET_FLAG_UNSEQUENCED : ENET_PACKET_FLAG_RELIABLE);
    if (packet && enet_peer_send(p, keys ? 1 : 0, packet) != 0)
        enet_packet_destroy(packet);
    enet_host_flush(host);
}

void TNetSession::Send(const TMessage& m)
{
    if (peer && state == TState::Playing)
        SendTo(peer, m);
}

std::vector<TMessage> TNetSession::TakeReceived() { return std::exchange(received, {}); }

void TNetSession::CountBad(const char*)
{
    if (++bad > MaxBadMessages && peer) {
        enet_peer_disconnect_now(peer, 0);
        peer = nullptr;
        End(TSessionEnd::BadMessages,
            QT_TRANSLATE_NOOP("TNetSession", "The other game sent too many messages that are not Zarnok's and was disconnected."));
    }
}

void TNetSession::Quit(TQuitReason reason, const std::string& why)
{
    if (peer && state == TState::Playing) {
        SendTo(peer, TQuit{reason});
        enet_peer_disconnect_later(peer, 0);
        enet_host_flush(host);
    }
    End(reason == TQuitReason::GameOver ? TSessionEnd::GameOver
        : reason == TQuitReason::Desync ? TSessionEnd::ChecksumMismatch
                                        : TSessionEnd::LeftHere,
        why);
}

void TNetSession::End(TSessionEnd kind, const std::string& why)
{
    if (state == TState::Ended)
        return;
    state = TState::Ended;
    endKind = kind;
    endReason = why;
}

} // namespace net
