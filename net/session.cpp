// SPDX-License-Identifier: MIT
#include "net/session.h"
#include "net/intercept.h"
#include "net/playertext.h"
#include "net/turn.h"

#include <enet/enet.h>

#include <arpa/inet.h>

#include <algorithm>
#include <bit>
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

// Two connections of ours, open or opening, from one socket over there.
bool OneSocket(const ENetPeer& a, const ENetPeer& b)
{
    return &a != &b && a.state != ENET_PEER_STATE_DISCONNECTED && b.state != ENET_PEER_STATE_DISCONNECTED &&
           a.address.host == b.address.host && a.address.port == b.address.port;
}

// ENet's own limits are made for files and worlds; ours are for a few
// small messages.
void LimitPackets(ENetHost* host)
{
    host->maximumPacketSize = THostLimits::PacketBytes;
    host->maximumWaitingData = THostLimits::WaitingBytes;
}

// A code outside the alphabet is in no hello a host takes: the host drops
// it unread, and the joiner would try on, told nothing, until it gave up.
bool CodeUsable(const TSessionSetup& setup, std::string* error)
{
    if (IsJoinCode(setup.JoinCode))
        return true;
    if (error)
        *error = NotInCodeAlphabet;
    return false;
}

} // namespace

TNetSession::TNetSession(bool h, const TSessionSetup& s) : isHost(h), setup(s) {}

std::unique_ptr<TNetSession> TNetSession::Host(std::uint16_t port, const TSessionSetup& setup, std::string* error)
{
    if (!CodeUsable(setup, error))
        return nullptr;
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
    WatchHost(s->host);
    return s;
}

std::unique_ptr<TNetSession> TNetSession::Join(const std::string& name, std::uint16_t port, const TSessionSetup& setup,
                                               std::string* error)
{
    if (!CodeUsable(setup, error))
        return nullptr;
    InitialiseENet();
    std::unique_ptr<TNetSession> s(new TNetSession(false, setup));
    ENetAddress address{};
    if (name.empty() || enet_address_set_host(&address, name.c_str()) != 0) {
        if (error)
            *error = QT_TRANSLATE_NOOP("TNetSession", "The host's address could not be found.");
        return nullptr;
    }
    s->targets = {{address.host, port}};
    return s->FirstTry(error) ? std::move(s) : nullptr;
}

bool TNetSession::FirstTry(std::string* error)
{
    host = enet_host_create(nullptr, targets.size(), Channels, 0, 0);
    if (host) {
        LimitPackets(host);
        WatchHost(host);
        Retry();
    }
    if (!host || state == TState::Ended) {
        if (error)
            *error = "A connection could not be started.";
        return false;
    }
    return true;
}

std::unique_ptr<TNetSession> TNetSession::Join(const std::vector<TEndpoint>& endpoints, const TSessionSetup& setup,
                                               std::string* error)
{
    if (!CodeUsable(setup, error))
        return nullptr;
    InitialiseENet();
    std::unique_ptr<TNetSession> s(new TNetSession(false, setup));
    for (const auto& e : endpoints)
        s->targets.emplace_back(htonl(e.Address), e.Port);
    // Behind the host's router the attempt gets through only once the host
    // has the joiner's answer and has punched the way open: each try keeps
    // at it for a minute (the usual limit is back once connected).
    s->patient = true;
    if (endpoints.empty()) {
        if (error)
            *error = "A connection could not be started.";
        return nullptr;
    }
    return s->FirstTry(error) ? std::move(s) : nullptr;
}

TNetSession::~TNetSession()
{
    if (host) {
        // A goodbye on its way (a quit, a No to another game) is the last
        // word: a close sent behind it makes ENet at the other end drop
        // what it has not handed on yet, the goodbye among it.
        if (peer && quitCopiesLeft > 0 && peer->state == ENET_PEER_STATE_CONNECTED)
            enet_peer_disconnect_later(peer, 0);
        if (peer && peer->state != ENET_PEER_STATE_DISCONNECT_LATER)
            enet_peer_disconnect_now(peer, 0);
        enet_host_flush(host);
        // The goodbye goes on through the relay, then the allocation goes.
        if (relay)
            relay->Service();
        relay.reset();
        ForgetHost(host);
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

TNetSession::TArrivals TNetSession::ArrivalsIn(const ENetPeer& p)
{
    // ENet marks each unsequenced message it takes by its number in a
    // window of ENET_PEER_UNSEQUENCED_WINDOW_SIZE; from the first marked to
    // the newest, every mark missing is a message lost (or, for the last
    // few, still on its way).
    constexpr int Words = ENET_PEER_UNSEQUENCED_WINDOW_SIZE / 32;
    int first = -1, last = -1;
    std::uint32_t came = 0;
    for (int w = 0; w < Words; ++w) {
        const std::uint32_t bits = p.unsequencedWindow[w];
        if (bits == 0)
            continue;
        if (first < 0)
            first = w * 32 + std::countr_zero(bits);
        last = w * 32 + 31 - std::countl_zero(bits);
        came += std::uint32_t(std::popcount(bits));
    }
    if (first < 0)
        return {};
    return {came, std::uint32_t(last - first + 1)};
}

void TNetSession::NoteArrivals()
{
    // The window starts afresh every 1024 messages (ten seconds or so of
    // keys): the one before is kept, so that the figure does not start
    // from a handful each time.
    if (!peer)
        return;
    if (peer->incomingUnsequencedGroup != windowBase) {
        windowBase = peer->incomingUnsequencedGroup;
        windowBefore = windowNow;
    }
    windowNow = ArrivalsIn(*peer);
}

TNetSession::TLinkStats TNetSession::Link() const
{
    if (!peer)
        return {};
    // ENet's own figure counts the reliable messages it had to send again
    // against everything it sent, the keys too: on a line that loses a
    // fifth of everything it showed well under one per cent.
    const std::uint32_t sent = windowBefore.Sent + windowNow.Sent;
    if (sent < 50)
        return {peer->roundTripTime, 100.0 * peer->packetLoss / double(ENET_PEER_PACKET_LOSS_SCALE)};
    const std::uint32_t came = windowBefore.Came + windowNow.Came;
    return {peer->roundTripTime, 100.0 * double(sent - came) / double(sent)};
}

std::uint16_t TNetSession::Port() const { return host ? host->address.port : 0; }

void TNetSession::AdoptRelay(std::unique_ptr<turn::TRelayOverENet> r)
{
    relay = std::move(r);
    if (relay && host)
        relay->Attach(host);
}

TNetSession::TWay TNetSession::Way() const
{
    const auto p = PeerEndpoint();
    if (relay && p && *p == relay->StandIn())
        return TWay::Relayed;
    // The joiner knows a punched hole by the host's punches, from where it
    // plays with.
    if (!isHost && p && host) {
        const auto punches = PunchesHeard(host);
        if (std::find(punches.begin(), punches.end(), *p) != punches.end())
            return TWay::HolePunched;
    }
    return way;
}

void TNetSession::Service()
{
    if (!host)
        return;
    const std::uint32_t servicedNow = enet_time_get();
    const std::uint32_t sinceServiced = lastServiced != 0 ? servicedNow - lastServiced : 0;
    lastServiced = servicedNow;
    if (isHost && state != TState::Ended)
        SweepStrangers();
    if (!isHost && state == TState::Connecting && !answered &&
        enet_time_get() - attemptSince > (patient ? InvitationPatienceMs : RetryMs))
        Retry();
    if (peer && state == TState::Playing) {
        unansweredSince = peer->earliestTimeout;
        // Nothing at all, not even ENet's pings, for longer than the limit:
        // this machine was stopped (or starved) past it, and the other
        // side has given up and cut its game where it stood. What waits in
        // the socket came after that and is not taken, so that this side
        // cuts where it stood too.
        // (ENet marks the time of the last acknowledgement, as of its pings,
        // and nothing before the first; the game's messages mark theirs.)
        const std::uint32_t silent = SilentMs();
        if (silent > LostAfterMs) {
            TEnd end{TSessionEnd::ConnectionLost};
            end.SilentMs = silent;
            end.UnansweredMs = unansweredSince != 0 ? enet_time_get() - unansweredSince : 0;
            // Most of the silence spent not running at all: nothing could
            // have been heard, whatever the other game did.
            if (sinceServiced > LostAfterMs / 2 && sinceServiced + LostAfterMs / 2 > silent)
                end.StoppedMs = sinceServiced;
            enet_peer_disconnect_now(peer, 0);
            peer = nullptr;
            End(end);
        }
    }
    CloseAfterDesync();
    RepeatQuit();
    ENetEvent event;
    while (enet_host_service(host, &event, 0) > 0) {
        if (state == TState::Ended) {
            // Serviced only so that what this side sent last gets there
            // and the connection closes in order; after a desync, for the
            // name of the other side's record too.
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                if (event.peer == peer && Desynced() && !otherKept)
                    if (auto m = ParseMessage({event.packet->data, event.packet->dataLength}))
                        if (auto* k = std::get_if<TKept>(&*m))
                            otherKept = k->FileName;
                enet_packet_destroy(event.packet);
            }
            else if (event.type == ENET_EVENT_TYPE_CONNECT && event.peer != peer)
                isHost ? LetGo(event.peer) : enet_peer_disconnect_now(event.peer, 0);
            else if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == peer)
                peer = nullptr;
            continue;
        }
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
    NoteArrivals();
    // What ENet sent the relay's stand-in in there goes on now. A game that
    // went another way lets the relay go at once.
    if (relay && state == TState::Playing && Way() != TWay::Relayed)
        relay.reset();
    if (relay)
        relay->Service();
}

void TNetSession::Retry()
{
    // Every endpoint again, from scratch: the first to answer is taken.
    for (ENetPeer* p = host->peers; p < host->peers + host->peerCount; ++p)
        if (p->state != ENET_PEER_STATE_DISCONNECTED)
            enet_peer_reset(p);
    peer = nullptr;
    bool started = false;
    for (const auto& [address, port] : targets) {
        ENetAddress a{};
        a.host = address;
        a.port = port;
        ENetPeer* p = enet_host_connect(host, &a, Channels, 0);
        if (p && patient)
            enet_peer_timeout(p, 1024, InvitationPatienceMs, InvitationPatienceMs);
        started = p != nullptr || started;
    }
    ++attempts;
    answered = false;
    attemptSince = enet_time_get();
    if (!started)
        End(TEnd{TSessionEnd::NoAnswer});
}

bool TNetSession::Settled() const
{
    return state == TState::Ended && (!peer || peer->state == ENET_PEER_STATE_DISCONNECTED);
}

void TNetSession::PeerHeard() { lastHeard = enet_time_get(); }

std::uint32_t TNetSession::SilentMs() const
{
    // The game's messages or ENet's own (its pings and acknowledgements),
    // whichever came last: what the connection is given up by. A side
    // behind a box sends none of the game's, and its word that it is away
    // may be seconds on its way over a lossy line, while its ENet answers.
    const std::uint32_t now = enet_time_get();
    const std::uint32_t game = now - lastHeard;
    return peer && peer->lastReceiveTime != 0 ? std::min(game, now - peer->lastReceiveTime) : game;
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
        answered = true;
        helloSent = enet_time_get();
        SendTo(p, THello{ProtocolVersion, setup.GameVersion, setup.RulesChecksum, setup.JoinCode});
        return;
    }
    p->data = reinterpret_cast<void*>(sHandshaking);
    if (peer && OneSocket(*p, *peer))
        LetGo(p);
    else if (state != TState::Connecting || peer)
        Refuse(p, TRefusal::Busy);
    else if (const std::uint32_t waitMs = wrongCodes.LockedOutMs(p->address.host, enet_time_get()))
        Refuse(p, TRefusal::LockedOut, waitMs);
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
        LetGo(s.peer);
        --busy;
    };
    std::erase_if(strangers, [&](const TStranger& s) {
        const bool refused = s.peer->data == reinterpret_cast<void*>(sRefused);
        if (now - s.since < (refused ? THostLimits::RefusedMs : THostLimits::HelloMs))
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

void TNetSession::LetGo(ENetPeer* stranger)
{
    if (std::any_of(host->peers, host->peers + host->peerCount, [stranger](const ENetPeer& o) { return OneSocket(o, *stranger); }))
        enet_peer_reset(stranger);
    else
        enet_peer_disconnect_now(stranger, 0);
}

void TNetSession::OnReceive(ENetPeer* p, const std::uint8_t* data, std::size_t size)
{
    std::string why;
    auto m = ParseMessage({data, size}, &why);
    if (isHost && p != peer) {
        // A stranger gets one hello; anything else sends it away.
        if (state == TState::Connecting && !peer && m && std::holds_alternative<THello>(*m) &&
            p->data == reinterpret_cast<void*>(sHandshaking))
            HostHears(p, *m);
        else
            LetGo(p);
        return;
    }
    if (!m) {
        CountBad(why.c_str());
        return;
    }
    PeerHeard();
    // The Busy a lock-out comes with is for older games: this one has ended.
    if (state == TState::Ended && std::holds_alternative<TRefuse>(*m))
        return;
    const bool ofPlay = std::holds_alternative<TInput>(*m) || std::holds_alternative<TCheck>(*m) ||
                        std::holds_alternative<TAway>(*m);
    if (state == TState::Connecting && isHost) {
        // The welcomed peer's keys may overtake its ready: they wait for it.
        if (ofPlay) {
            received.push_back(std::move(*m));
        } else if (auto* r = std::get_if<TReady>(&*m);
                   r && (setup.InputDelay == AutoInputDelay || setup.InputDelay == r->InputDelay)) {
            setup.InputDelay = r->InputDelay;
            state = TState::Playing;
        } else {
            CountBad("not a ready");
        }
        return;
    }
    if (state == TState::Connecting) {
        if (auto* w = std::get_if<TWelcome>(&*m); w && w->Protocol == ProtocolVersion) {
            setup.Seed = w->Seed;
            setup.InputDelay = w->InputDelay == AutoInputDelay
                                   ? std::uint8_t(AutoDelayFor(enet_time_get() - helloSent))
                                   : w->InputDelay;
            state = TState::Playing;
            enet_peer_timeout(p, 0, ResendLimitMs, ResendLimitMs);
            SendTo(p, TReady{setup.InputDelay});
        } else if (auto* r = std::get_if<TRefuse>(&*m)) {
            TEnd end{TSessionEnd::Refused};
            end.Refusal = r->Reason;
            end.WaitMs = std::uint32_t(r->WaitSeconds) * 1000;
            End(end);
        } else if (!ofPlay) {
            CountBad("not a welcome");
        }
        return;
    }
    if (ofPlay) {
        // After a game, and of a game before this one: still on its way
        // when the game ended, and no longer wanted.
        if (state == TState::Playing && FromThisGame(*m))
            received.push_back(std::move(*m));
    } else if (auto* q = std::get_if<TQuit>(&*m); q && q->Reason == TQuitReason::GameOver) {
        if (state == TState::Playing) {
            FromThisGame(*m);
            state = TState::AfterGame;
            endReason = TEnd{TSessionEnd::GameOver};
            endReason.Frame = q->Frame;
        }
    } else if (auto* r = std::get_if<TRematch>(&*m); r && (state == TState::AfterGame || !r->Yes)) {
        // (A No may cross this side's Yes and find the new game begun.)
        if (r->Yes) {
            otherRematch = *r;
            StartRematchIfAgreed();
        } else {
            End(TEnd{TSessionEnd::NoRematch});
        }
    } else if (auto* q = std::get_if<TQuit>(&*m)) {
        FromThisGame(*m);
        if (q->Reason == TQuitReason::Desync)
            keptUntil = enet_time_get() + KeptWaitMs;
        TEnd end;
        end.Kind = q->Reason == TQuitReason::GameOver ? TSessionEnd::GameOver
                   : q->Reason == TQuitReason::Desync ? TSessionEnd::Desync
                                                      : TSessionEnd::OtherLeft;
        end.Frame = q->Frame;
        // The sender's own checksum is the other side's to us.
        end.LocalChecksum = q->OtherChecksum;
        end.RemoteChecksum = q->Checksum;
        End(end);
    } else {
        CountBad("not a message of play");
    }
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
        NoteWrongCode(wrongCodes.Wrong(p->address.host, enet_time_get()));
    } else {
        // Playing once the peer says the welcome arrived. Its older tries
        // are over.
        peer = p;
        for (ENetPeer* other = host->peers; other < host->peers + host->peerCount; ++other)
            if (OneSocket(*other, *p))
                LetGo(other);
        enet_peer_timeout(p, 0, ResendLimitMs, ResendLimitMs);
        PeerHeard();
        SendTo(p, TWelcome{ProtocolVersion, setup.Seed, setup.InputDelay});
    }
}

void TNetSession::NoteWrongCode(TWrongCodeBook::TEntry& entry)
{
    const std::uint32_t now = enet_time_get();
    std::erase_if(noticesGiven, [now](std::uint32_t at) { return now - at >= THostLimits::WrongCodeNoticeMs; });
    const std::uint32_t lockedOutMs = TWrongCodeBook::BegunLockOutMs(entry);
    const bool addressDue = !entry.ToldAt || now - *entry.ToldAt >= THostLimits::WrongCodeNoticeMs || lockedOutMs;
    if (!addressDue || int(noticesGiven.size()) >= THostLimits::NoticesPerWhile) {
        ++untold;
        return;
    }
    entry.ToldAt = now;
    noticesGiven.push_back(now);
    notices.push_back({ntohl(entry.Address), entry.Count, lockedOutMs, untold});
    untold = 0;
}

void TNetSession::OnDisconnect(ENetPeer* p)
{
    if (p != peer) {
        // Every endpoint of a try gone without an answer: the next try.
        if (!isHost && !peer && state == TState::Connecting && ConnectionsInUse() == 0)
            Retry();
        return;
    }
    peer = nullptr;
    if (state == TState::Connecting) {
        // A welcomed joiner that went before it was ready: the host waits
        // for the next. A joiner dropped before its welcome tries again.
        if (!isHost)
            Retry();
        return;
    }
    TEnd end{TSessionEnd::ConnectionLost};
    end.SilentMs = SilentMs();
    end.UnansweredMs = unansweredSince != 0 ? enet_time_get() - unansweredSince : 0;
    End(end);
}

void TNetSession::Refuse(ENetPeer* p, TRefusal reason, std::uint32_t waitMs)
{
    p->data = reinterpret_cast<void*>(sRefused);
    if (reason == TRefusal::LockedOut) {
        // In whole seconds, rounded up: never told it may try before it may.
        const std::uint32_t seconds = std::clamp<std::uint32_t>((waitMs + 999) / 1000, 1, 0xFFFF);
        SendTo(p, TRefuse{reason, std::uint16_t(seconds)});
        // What a game from before lock-outs were told ends on instead (it
        // counts the first as one bad message); the channel keeps the order.
        reason = TRefusal::Busy;
    }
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
    if (relay)
        relay->Service();
}

bool TNetSession::FromThisGame(TMessage& m) const
{
    // Every message of this game's is at or past the base; one before it
    // is of an earlier game.
    if (auto* in = std::get_if<TInput>(&m)) {
        if (in->First < frameBase || in->Ack < frameBase)
            return false;
        in->First -= frameBase;
        in->Ack -= frameBase;
    } else if (auto* c = std::get_if<TCheck>(&m)) {
        if (c->Frame < frameBase)
            return false;
        c->Frame -= frameBase;
    } else if (auto* q = std::get_if<TQuit>(&m)) {
        q->Frame = q->Frame >= frameBase ? q->Frame - frameBase : 0;
    }
    return true;
}

TMessage TNetSession::ToWire(TMessage m)
{
    if (auto* in = std::get_if<TInput>(&m)) {
        in->First += frameBase;
        in->Ack += frameBase;
        framesSent = std::max({framesSent, in->First + std::uint32_t(in->Keys.size()), in->Ack});
    } else if (auto* c = std::get_if<TCheck>(&m)) {
        c->Frame += frameBase;
        framesSent = std::max(framesSent, c->Frame + 1);
    } else if (auto* q = std::get_if<TQuit>(&m)) {
        q->Frame += frameBase;
        framesSent = std::max(framesSent, q->Frame);
    }
    return m;
}

void TNetSession::Send(const TMessage& m)
{
    if (peer && state == TState::Playing)
        SendTo(peer, ToWire(m));
}

void TNetSession::AnswerRematch(bool yes, std::uint32_t seed)
{
    if (state != TState::AfterGame || (yes && rematchYes))
        return;
    if (!yes) {
        if (peer) {
            SendTo(peer, TRematch{false});
            enet_peer_disconnect_later(peer, 0);
            enet_host_flush(host);
        }
        End(TEnd{TSessionEnd::LeftHere});
        return;
    }
    rematchYes = true;
    rematchSeed = seed;
    rematchFramesSent = framesSent;
    if (peer)
        SendTo(peer, TRematch{true, isHost ? seed : 0, framesSent});
    StartRematchIfAgreed();
}

void TNetSession::StartRematchIfAgreed()
{
    if (!rematchYes || !otherRematch)
        return;
    // Past everything either side sent of the games before; the same on
    // both, each having the other's figure and its own.
    frameBase = std::max(rematchFramesSent, otherRematch->Frames) + 1;
    setup.Seed = isHost ? rematchSeed : otherRematch->Seed;
    rematchYes = false;
    otherRematch.reset();
    endReason = TEnd{};
    state = TState::Playing;
    ++games;
}

std::vector<TMessage> TNetSession::TakeReceived() { return std::exchange(received, {}); }

void TNetSession::CountBad(const char*)
{
    if (++bad > MaxBadMessages && peer) {
        enet_peer_disconnect_now(peer, 0);
        peer = nullptr;
        End(TEnd{TSessionEnd::BadMessages});
    }
}

void TNetSession::Quit(const TQuit& quit)
{
    if (quit.Reason == TQuitReason::GameOver && state != TState::Ended) {
        // The game is over, the connection is not: another game may follow.
        if (state == TState::Playing) {
            if (peer)
                SendTo(peer, ToWire(quit));
            state = TState::AfterGame;
            endReason = TEnd{TSessionEnd::GameOver};
            endReason.Frame = quit.Frame;
        }
        return;
    }
    if (peer && state != TState::Ended && quit.Reason == TQuitReason::Desync) {
        // Open a while yet, for the names of both records (CloseAfterDesync).
        SendTo(peer, ToWire(quit));
        keptUntil = enet_time_get() + KeptWaitMs;
    } else if (peer && state != TState::Ended) {
        const TMessage wire = ToWire(quit);
        SendTo(peer, wire);
        quitCopy = Encode(wire);
        quitCopiesLeft = QuitCopies;
        nextQuitCopy = enet_time_get();
        RepeatQuit();
        if (relay)
            relay->Service();
    }
    TEnd end;
    end.Kind = quit.Reason == TQuitReason::GameOver ? TSessionEnd::GameOver
               : quit.Reason == TQuitReason::Desync ? TSessionEnd::ChecksumMismatch
                                                    : TSessionEnd::LeftHere;
    end.Frame = quit.Frame;
    end.LocalChecksum = quit.Checksum;
    end.RemoteChecksum = quit.OtherChecksum;
    End(end);
}

bool TNetSession::Desynced() const
{
    return state == TState::Ended &&
           (endReason.Kind == TSessionEnd::Desync || endReason.Kind == TSessionEnd::ChecksumMismatch);
}

void TNetSession::TellRecordKept(const std::string& fileName)
{
    if (!Desynced() || keptTold)
        return;
    keptTold = true;
    if (peer && peer->state == ENET_PEER_STATE_CONNECTED)
        SendTo(peer, TKept{fileName});
    CloseAfterDesync();
}

bool TNetSession::AwaitingRecordKept() const
{
    return Desynced() && !otherKept && peer && peer->state == ENET_PEER_STATE_CONNECTED &&
           std::int32_t(enet_time_get() - keptUntil) < 0;
}

void TNetSession::CloseAfterDesync()
{
    // Both names told, or no more time for them: the connection goes the
    // way a quit's does, after what is on its way.
    if (!Desynced() || !peer || peer->state != ENET_PEER_STATE_CONNECTED)
        return;
    if ((keptTold && otherKept) || std::int32_t(enet_time_get() - keptUntil) >= 0) {
        enet_peer_disconnect_later(peer, 0);
        enet_host_flush(host);
        if (relay)
            relay->Service();
    }
}

void TNetSession::RepeatQuit()
{
    if (quitCopiesLeft == 0)
        return;
    if (!peer || peer->state != ENET_PEER_STATE_CONNECTED) {
        quitCopiesLeft = 0;
        return;
    }
    const bool through = enet_list_empty(&peer->sentReliableCommands) && enet_list_empty(&peer->outgoingCommands);
    if (!through && std::int32_t(enet_time_get() - nextQuitCopy) >= 0) {
        --quitCopiesLeft;
        nextQuitCopy = enet_time_get() + QuitCopyMs;
        if (ENetPacket* packet = enet_packet_create(quitCopy.data(), quitCopy.size(), ENET_PACKET_FLAG_UNSEQUENCED);
            packet && enet_peer_send(peer, 1, packet) != 0)
            enet_packet_destroy(packet);
    }
    if (through || quitCopiesLeft == 0) {
        quitCopiesLeft = 0;
        enet_peer_timeout(peer, 0, LostAfterMs, LostAfterMs);
        enet_peer_disconnect_later(peer, 0);
    }
    enet_host_flush(host);
}

void TNetSession::End(const TEnd& why)
{
    if (state == TState::Ended)
        return;
    state = TState::Ended;
    endReason = why;
    // Once the game has ended, what is left is closing in order, in a
    // bounded time: a close whose answer was lost is given up after this
    // side's own limit again, not ENet's long one (after a quit's copies).
    if (peer && quitCopiesLeft == 0)
        enet_peer_timeout(peer, 0, LostAfterMs, LostAfterMs);
}

} // namespace net
