// SPDX-License-Identifier: MIT
// Two sessions in one process over the loopback, through ENet: the
// handshake lets in only a peer with the right code, version and rules; a
// hostile peer is dropped; and a whole game through a relay that delays,
// drops, repeats and reorders datagrams ends the same on both sides and
// the same as played offline.
#include "net/netplay.h"
#include "net/session.h"
#include "tests/net/servicewait.h"
#include "tests/net/toygame.h"
#include "tests/net/udpproxy.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <random>
#include <set>
#include <thread>
#include <tuple>

namespace {

using namespace net;
using TClock = std::chrono::steady_clock;

const TJoinCode Code = {'K', '7', 'M', 'Q', 'X', '2'};

TSessionSetup SetupOf(TJoinCode code = Code, std::string version = "1.0", std::uint32_t rules = 77)
{
    TSessionSetup s;
    s.GameVersion = std::move(version);
    s.RulesChecksum = rules;
    s.JoinCode = code;
    s.Seed = 0xBEEF;
    s.InputDelay = 3;
    return s;
}

std::unique_ptr<TNetSession> NewHost(int delay = 3)
{
    std::string error;
    TSessionSetup setup = SetupOf();
    setup.InputDelay = std::uint8_t(delay);
    auto host = TNetSession::Host(0, setup, &error);
    EXPECT_TRUE(host) << error;
    return host;
}

std::unique_ptr<TNetSession> NewPeer(std::uint16_t port, TSessionSetup setup = SetupOf())
{
    std::string error;
    auto peer = TNetSession::Join("127.0.0.1", port, setup, &error);
    EXPECT_TRUE(peer) << error;
    return peer;
}

TEST(Session, OnlyTheRightPeerIsLetIn)
{
    auto host = NewHost();
    ASSERT_TRUE(host);
    ASSERT_NE(host->Port(), 0);

    struct Case {
        const char* what;
        TSessionSetup setup;
        TRefusal says;
    } const refused[] = {
        {"wrong code", SetupOf({'A', 'A', 'A', 'A', 'A', 'A'}), TRefusal::WrongCode},
        {"other version", SetupOf(Code, "0.9"), TRefusal::WrongVersion},
        {"other rules", SetupOf(Code, "1.0", 78), TRefusal::WrongRules},
    };
    for (const auto& c : refused) {
        auto peer = NewPeer(host->Port(), c.setup);
        ASSERT_TRUE(Until([&] { return peer->State() == TNetSession::TState::Ended; }, {host.get(), peer.get()}))
            << c.what;
        EXPECT_EQ(peer->Ending().Kind, TSessionEnd::Refused) << c.what;
        EXPECT_EQ(peer->Ending().Refusal, c.says) << c.what;
        EXPECT_EQ(host->State(), TNetSession::TState::Connecting) << c.what;
    }

    // The right one plays, from the host's seed and delay.
    auto peer = NewPeer(host->Port());
    ASSERT_TRUE(Until([&] { return peer->State() == TNetSession::TState::Playing && host->State() == TNetSession::TState::Playing; }, {host.get(), peer.get()}));
    EXPECT_EQ(host->State(), TNetSession::TState::Playing);
    EXPECT_EQ(peer->Seed(), 0xBEEFu);
    EXPECT_EQ(peer->InputDelay(), 3);
    EXPECT_EQ(peer->LocalPlayer(), 2);

    // A third game is turned away; the two go on.
    auto third = NewPeer(host->Port());
    ASSERT_TRUE(Until([&] { return third->State() == TNetSession::TState::Ended; },
                      {host.get(), peer.get(), third.get()}));
    EXPECT_EQ(third->Ending().Refusal, TRefusal::Busy);
    EXPECT_EQ(host->State(), TNetSession::TState::Playing);
}

// A code no host would read is refused before anything is sent: a join
// with it would try on unanswered, told nothing.
TEST(Session, ACodeOutsideTheAlphabetIsRefusedAtOnce)
{
    const TSessionSetup setup = SetupOf({'B', 'E', 'N', 'C', 'H', '1'});
    std::string error[3];
    EXPECT_FALSE(TNetSession::Host(0, setup, &error[0]));
    EXPECT_FALSE(TNetSession::Join("127.0.0.1", DefaultPort, setup, &error[1]));
    EXPECT_FALSE(TNetSession::Join({TEndpoint{0x7F000001, DefaultPort}}, setup, &error[2]));
    for (const std::string& e : error)
        EXPECT_EQ(e, NotInCodeAlphabet);
}

// How a game ended reaches each side as a value: the window keeps a
// desynced game's record by it, whatever the words say.
TEST(Session, EachSideKnowsHowTheGameEnded)
{
    using S = TNetSession::TState;
    struct Case {
        TQuitReason quit;
        TSessionEnd here, there;
        S after; // a game over keeps the connection for another game
    } const cases[] = {
        {TQuitReason::Quit, TSessionEnd::LeftHere, TSessionEnd::OtherLeft, S::Ended},
        {TQuitReason::Desync, TSessionEnd::ChecksumMismatch, TSessionEnd::Desync, S::Ended},
        {TQuitReason::GameOver, TSessionEnd::GameOver, TSessionEnd::GameOver, S::AfterGame},
    };
    for (const Case& c : cases) {
        auto host = NewHost();
        ASSERT_TRUE(host);
        auto peer = NewPeer(host->Port());
        ASSERT_TRUE(Until([&] { return host->State() == TNetSession::TState::Playing; }, {host.get(), peer.get()}));
        EXPECT_EQ(peer->EndKind(), TSessionEnd::None);
        peer->Quit(TQuit{c.quit, 123, 7, 8});
        ASSERT_TRUE(Until([&] { return host->State() == c.after; }, {host.get()}));
        EXPECT_EQ(peer->State(), c.after);
        EXPECT_EQ(peer->EndKind(), c.here) << int(c.quit);
        EXPECT_EQ(host->EndKind(), c.there) << int(c.quit);
        // With the frame it names, and each side's checksums as its own.
        EXPECT_EQ(host->Ending().Frame, 123u);
        if (c.after == S::AfterGame)
            continue;
        EXPECT_EQ(host->Ending().LocalChecksum, 8u);
        EXPECT_EQ(host->Ending().RemoteChecksum, 7u);
        if (c.quit == TQuitReason::Desync) {
            // Each side's record name reaches the other before the
            // connection closes, whichever tells first.
            EXPECT_TRUE(peer->AwaitingRecordKept());
            host->TellRecordKept("host.zrec");
            peer->TellRecordKept("peer.zrec");
            ASSERT_TRUE(Until([&] { return !host->AwaitingRecordKept() && !peer->AwaitingRecordKept(); },
                              {host.get(), peer.get()}));
            EXPECT_EQ(host->OtherRecordKept(), "peer.zrec");
            EXPECT_EQ(peer->OtherRecordKept(), "host.zrec");
        } else {
            EXPECT_FALSE(host->AwaitingRecordKept());
        }
        // The one that quit settles once the other has heard it.
        EXPECT_TRUE(Until([&] { return peer->Settled() && host->Settled(); }, {host.get(), peer.get()}));
    }
}

// A window closed online quits and then ends the program at once: the
// goodbye already sent must reach the other side as a leave, not be thrown
// away by the connection's close behind it and read as a lost connection.
TEST(Session, AQuitRightBeforeTheProgramEndsIsHeardAsALeave)
{
    for (const bool hostLeaves : {false, true}) {
        auto host = NewHost();
        ASSERT_TRUE(host);
        auto peer = NewPeer(host->Port());
        ASSERT_TRUE(Until([&] { return host->State() == TNetSession::TState::Playing &&
                                       peer->State() == TNetSession::TState::Playing; },
                          {host.get(), peer.get()}));
        auto& leaving = hostLeaves ? host : peer;
        auto& staying = hostLeaves ? peer : host;
        leaving->Quit(TQuit{TQuitReason::Quit, 123});
        leaving.reset();
        ASSERT_TRUE(Until([&] { return staying->State() == TNetSession::TState::Ended; }, {staying.get()}))
            << hostLeaves;
        EXPECT_EQ(staying->EndKind(), TSessionEnd::OtherLeft) << hostLeaves;
    }
}

// A side that tells no record name (an older version's, or one whose
// player closed the game) holds the other's end up no longer than the wait,
// and the name told to a side that has no desync is no message of its.
TEST(Session, ADesyncWaitsForTheOtherRecordNameAWhileOnly)
{
    auto host = NewHost();
    ASSERT_TRUE(host);
    auto peer = NewPeer(host->Port());
    ASSERT_TRUE(Until([&] { return host->State() == TNetSession::TState::Playing; }, {host.get(), peer.get()}));
    host->TellRecordKept("early.zrec"); // not ended: nothing is sent
    host->Quit(TQuit{TQuitReason::Desync, 149, 1, 2});
    host->TellRecordKept("host.zrec");
    ASSERT_TRUE(Until([&] { return peer->OtherRecordKept().has_value(); }, {host.get(), peer.get()}));
    EXPECT_EQ(peer->OtherRecordKept(), "host.zrec");
    EXPECT_EQ(peer->BadMessages(), 0);
    EXPECT_TRUE(host->AwaitingRecordKept());
    ASSERT_TRUE(Until([&] { return host->Settled() && peer->Settled(); }, {host.get(), peer.get()},
                      int(TNetSession::KeptWaitMs) + 10000));
    EXPECT_FALSE(host->AwaitingRecordKept());
    EXPECT_FALSE(host->OtherRecordKept());
}

// A raw ENet client of the test's own, to send what no game would.
class TRawClient {
public:
    // From the address `from` (any 127.x.y.z is this machine), so that a
    // test can be several machines.
    explicit TRawClient(std::uint16_t port, const char* from = nullptr)
    {
        ENetAddress local{};
        if (from)
            enet_address_set_host_ip(&local, from);
        client = enet_host_create(from ? &local : nullptr, 1, 2, 0, 0);
        ENetAddress a{};
        enet_address_set_host(&a, "127.0.0.1");
        a.port = port;
        peer = enet_host_connect(client, &a, 2, 0);
    }
    ~TRawClient() { enet_host_destroy(client); }
    void Send(std::vector<std::uint8_t> bytes, std::uint8_t channel = 0)
    {
        enet_peer_send(peer, channel,
                       enet_packet_create(bytes.data(), bytes.size(),
                                          channel == 0 ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED));
        enet_host_flush(client);
    }
    // Services the client; true once connected (and, with `gone`, once the
    // other side has dropped it).
    void Service()
    {
        ENetEvent e;
        while (enet_host_service(client, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT)
                connected = true;
            if (e.type == ENET_EVENT_TYPE_DISCONNECT)
                gone = true;
            if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                if (auto m = ParseMessage({e.packet->data, e.packet->dataLength}, nullptr))
                    received.push_back(*m);
                enet_packet_destroy(e.packet);
            }
        }
    }
    // Sends what is queued (the connection attempt) without ever answering.
    void FlushOnly() { enet_host_flush(client); }
    bool connected = false;
    bool gone = false;
    std::vector<TMessage> received;

private:
    ENetHost* client = nullptr;
    ENetPeer* peer = nullptr;
};

std::vector<std::uint8_t> HelloWith(TJoinCode code) { return Encode(THello{ProtocolVersion, "1.0", 77, code}); }

bool Refused(const TRawClient& c) { return !c.received.empty() && std::holds_alternative<TRefuse>(c.received.front()); }

// From that address, as many wrong codes as shut it out.
void ShutOut(TNetSession& host, const char* from = "127.0.0.2")
{
    for (int i = 0; i < THostLimits::WrongCodesPerAddress; ++i) {
        TRawClient guesser(host.Port(), from);
        ASSERT_TRUE(Until([&] { return guesser.Service(), guesser.connected; }, {&host}));
        guesser.Send(HelloWith({'A', 'B', 'C', 'D', 'E', JoinCodeAlphabet[i]}));
        ASSERT_TRUE(Until([&] { return guesser.Service(), Refused(guesser); }, {&host}));
    }
}

TEST(Session, WrongCodesLockOutTheirAddressOnly)
{
    auto host = NewHost();
    ASSERT_TRUE(host);
    ASSERT_NO_FATAL_FAILURE(ShutOut(*host));
    // The host's player was told of the first and of the one that shut the
    // address out, with how many came between.
    using N = TNetSession::TWrongCodeNotice;
    const std::uint32_t guesserAddress = 0x7F000002;
    EXPECT_EQ(host->TakeWrongCodeNotices(),
              (std::vector<N>{{guesserAddress, 1, 0, 0},
                              {guesserAddress, THostLimits::WrongCodesPerAddress, THostLimits::LockOutMs,
                               THostLimits::WrongCodesPerAddress - 2}}));
    // The right code from that address is refused now, before any code is
    // looked at: with how long it waits, then the Busy that a game from
    // before lock-outs ends on.
    TRawClient guesser(host->Port(), "127.0.0.2");
    ASSERT_TRUE(Until([&] { return guesser.Service(), guesser.received.size() >= 2 || guesser.gone; }, {host.get()}));
    ASSERT_EQ(guesser.received.size(), 2u);
    const auto* wait = std::get_if<TRefuse>(&guesser.received[0]);
    ASSERT_TRUE(wait);
    EXPECT_EQ(wait->Reason, TRefusal::LockedOut);
    EXPECT_GE(wait->WaitSeconds, THostLimits::LockOutMs / 1000 - 5);
    EXPECT_LE(wait->WaitSeconds, THostLimits::LockOutMs / 1000);
    EXPECT_EQ(guesser.received[1], TMessage(TRefuse{TRefusal::Busy}));
    EXPECT_TRUE(host->TakeWrongCodeNotices().empty());
    // ... and a wrong code from each of many machines cannot flood the host's
    // window: a few are told of a while, the rest counted.
    const auto start = TClock::now();
    constexpr int Flood = 12;
    for (int i = 0; i < Flood; ++i) {
        const std::string from = "127.0.1." + std::to_string(i + 1);
        TRawClient stranger(host->Port(), from.c_str());
        ASSERT_TRUE(Until([&] { return stranger.Service(), stranger.connected; }, {host.get()}));
        stranger.Send(HelloWith({'A', 'B', 'C', 'D', 'E', 'F'}));
        ASSERT_TRUE(Until([&] { return stranger.Service(), Refused(stranger); }, {host.get()}));
    }
    const auto whiles = 1 + std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - start).count() /
                                THostLimits::WrongCodeNoticeMs;
    const auto told = host->TakeWrongCodeNotices();
    EXPECT_FALSE(told.empty());
    EXPECT_LE(told.size(), std::size_t(THostLimits::NoticesPerWhile * whiles));
    // ... while another machine joins, and the host never stopped hosting.
    auto joiner = NewPeer(host->Port());
    EXPECT_TRUE(Until([&] { return joiner->State() == TNetSession::TState::Playing &&
                                   host->State() == TNetSession::TState::Playing; },
                      {host.get(), joiner.get()}));
}

// A joiner of this version from a shut-out address ends on being told how
// long it waits, not on the Busy behind it, and not that its code was wrong.
TEST(Session, AShutOutJoinerIsToldHowLongItWaits)
{
    auto host = NewHost();
    ASSERT_TRUE(host);
    ASSERT_NO_FATAL_FAILURE(ShutOut(*host, "127.0.0.1"));
    auto peer = NewPeer(host->Port());
    ASSERT_TRUE(Until([&] { return peer->State() == TNetSession::TState::Ended; }, {host.get(), peer.get()}));
    EXPECT_EQ(peer->Ending().Kind, TSessionEnd::Refused);
    EXPECT_EQ(peer->Ending().Refusal, TRefusal::LockedOut);
    EXPECT_GT(peer->Ending().WaitMs, THostLimits::LockOutMs - 5000);
    EXPECT_LE(peer->Ending().WaitMs, THostLimits::LockOutMs);
    EXPECT_EQ(peer->BadMessages(), 0);
}

TEST(Session, AShutOutAddressJoinsOnceItsWaitIsOver)
{
    auto host = NewHost();
    ASSERT_TRUE(host);
    ASSERT_NO_FATAL_FAILURE(ShutOut(*host));
    // ENet's clock, the host's, moved on past the lock-out: the right code
    // from that address is welcome.
    enet_time_set(enet_time_get() + THostLimits::LockOutMs);
    TRawClient joiner(host->Port(), "127.0.0.2");
    ASSERT_TRUE(Until([&] { return joiner.Service(), joiner.connected; }, {host.get()}));
    joiner.Send(HelloWith(Code));
    ASSERT_TRUE(Until([&] { return joiner.Service(), !joiner.received.empty(); }, {host.get()}));
    EXPECT_TRUE(std::holds_alternative<TWelcome>(joiner.received.front()));
}

TEST(Session, SilentStrangersCannotKeepAJoinerOut)
{
    // Each silent stranger connects (or only sends its connection attempt,
    // and never answers again) and says nothing.
    struct TRow {
        const char* what;
        std::vector<const char*> from;
        bool halfOpen;
    };
    const auto many = [](int n) {
        static std::deque<std::string> names; // keeps every name where it is
        std::vector<const char*> out;
        for (int i = 0; i < n; ++i) {
            names.push_back("127.0.1." + std::to_string(i + 1));
            out.push_back(names.back().c_str());
        }
        return out;
    };
    const TRow rows[] = {
        {"four, each from its own address", {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}, false},
        {"four from one address", {"127.0.0.2", "127.0.0.2", "127.0.0.2", "127.0.0.2"}, false},
        {"more than the host has connections", many(12), false},
        {"attempts never completed, more than the host has connections", many(12), true},
        {"a flood of attempts from one address", std::vector<const char*>(30, "127.0.0.2"), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto host = NewHost();
        ASSERT_TRUE(host);
        std::vector<std::unique_ptr<TRawClient>> silent;
        for (const char* from : row.from) {
            silent.push_back(std::make_unique<TRawClient>(host->Port(), from));
            if (row.halfOpen)
                silent.back()->FlushOnly();
        }
        const auto serviceSilent = [&] {
            if (!row.halfOpen)
                for (auto& c : silent)
                    c->Service();
        };
        const auto connected = [&] {
            return std::count_if(silent.begin(), silent.end(), [](const auto& c) { return c->connected && !c->gone; });
        };
        // They hold what they can get: one address no more than its share,
        // all of them together never the last free connection.
        const std::size_t distinct = std::set<std::string>(row.from.begin(), row.from.end()).size();
        const std::size_t held = std::min({row.from.size(), distinct * THostLimits::ConnectionsPerAddress,
                                           THostLimits::Connections - 1});
        ASSERT_TRUE(Until([&] { return serviceSilent(), host->ConnectionsInUse() >= held; }, {host.get()}));
        EXPECT_LE(host->ConnectionsInUse(), THostLimits::Connections - 1);
        if (!row.halfOpen) {
            EXPECT_LE(std::size_t(connected()), held);
        }

        auto joiner = NewPeer(host->Port());
        EXPECT_TRUE(Until([&] { return serviceSilent(), joiner->State() == TNetSession::TState::Playing; },
                          {host.get(), joiner.get()}));
        // None of them stays past its time for a hello.
        EXPECT_TRUE(Until([&] { return serviceSilent(), host->ConnectionsInUse() == 1; }, {host.get(), joiner.get()},
                          int(THostLimits::HelloMs) * 4));
        EXPECT_EQ(joiner->State(), TNetSession::TState::Playing);
    }
}

TEST(Session, APacketLargerThanAnyMessageNeverReachesTheGame)
{
    // ENet would put together a packet of up to 32 MB from fragments (and
    // hold them while they come); the host takes none larger than a few of
    // our messages. Here 3000 bytes in three fragments, then a hello on the
    // other channel: had the large one reached the session, the stranger
    // would have been sent away for it.
    auto host = NewHost();
    ASSERT_TRUE(host);
    TRawClient raw(host->Port());
    ASSERT_TRUE(Until([&] { return raw.Service(), raw.connected; }, {host.get()}));
    raw.Send(std::vector<std::uint8_t>(3000, 4));
    raw.Send(Encode(THello{ProtocolVersion, "1.0", 77, Code}), 1);
    raw.Send(Encode(TReady{3}), 1);
    EXPECT_TRUE(Until([&] { return raw.Service(), host->State() == TNetSession::TState::Playing; }, {host.get()}));
    EXPECT_EQ(host->BadMessages(), 0);
}

TEST(Session, AHostilePeerIsDropped)
{
    // Garbage instead of a hello: sent away at once, and the host still waits.
    auto host = NewHost();
    ASSERT_TRUE(host);
    {
        TRawClient raw(host->Port());
        auto service = [&] {
            raw.Service();
            return raw.connected;
        };
        ASSERT_TRUE(Until(service, {host.get()}));
        raw.Send({0xFF, 0x00, 0x13});
        ASSERT_TRUE(Until([&] { return raw.Service(), raw.gone; }, {host.get()}));
        EXPECT_EQ(host->State(), TNetSession::TState::Connecting);
    }

    // A peer that joined properly and then sends truncated, oversized,
    // wrong-version and out-of-window messages: each is dropped, the game
    // goes on, and too many of them end it.
    TRawClient raw(host->Port());
    ASSERT_TRUE(Until([&] { return raw.Service(), raw.connected; }, {host.get()}));
    raw.Send(Encode(THello{ProtocolVersion, "1.0", 77, Code}));
    raw.Send(Encode(TReady{3}));
    ASSERT_TRUE(Until([&] { return raw.Service(), host->State() == TNetSession::TState::Playing; }, {host.get()}));
    TToyGame game;
    TNetPlay play(*host, game);
    const std::vector<std::vector<std::uint8_t>> hostile = {
        {4, 0, 0},                                      // cut short
        std::vector<std::uint8_t>(200, 4),              // longer than any message
        Encode(THello{2, "1.0", 77, Code}),             // a hello during play
        Encode(TInput{1000000, {1}}),                   // keys far in the future
        Encode(TInput{0, {1}}),                         // keys for the silent frames
        Encode(TCheck{13, 1}),                          // not a check frame
        {9},                                            // no such message
    };
    for (const auto& bytes : hostile)
        raw.Send(bytes);
    EXPECT_TRUE(Until(
        [&] {
            raw.Service();
            EXPECT_NE(play.Tick(0), TNetPlay::TTick::Ended);
            return host->BadMessages() >= int(hostile.size());
        },
        {}));
    EXPECT_EQ(host->BadMessages(), int(hostile.size()));
    for (int i = 0; i <= MaxBadMessages; ++i)
        raw.Send({0xEE});
    ASSERT_TRUE(Until([&] { return raw.Service(), host->State() == TNetSession::TState::Ended; }, {host.get()}));
    EXPECT_EQ(host->Ending().Kind, TSessionEnd::BadMessages);
    EXPECT_TRUE(Until([&] { return raw.Service(), raw.gone; }, {}));
}

struct TLineCase {
    const char* what;
    TUdpProxy::TLine line;
    std::uint32_t frames;
};

// Both sides tick once every `tickMs`, each player's keys changing now and
// then, until both have `frames` frames both agree on.
void PlayOverTheLine(const TLineCase& c, int tickMs)
{
    auto host = NewHost();
    ASSERT_TRUE(host);
    TUdpProxy relay(host->Port(), c.line, 99);
    auto peer = NewPeer(relay.Port());
    ASSERT_TRUE(Until([&] { return peer->State() == TNetSession::TState::Playing && host->State() == TNetSession::TState::Playing; }, {host.get(), peer.get()}, 10000));
    ASSERT_EQ(host->State(), TNetSession::TState::Playing);

    TToyGame hostGame, peerGame;
    TNetPlay hostPlay(*host, hostGame), peerPlay(*peer, peerGame);
    std::mt19937 hands(5);
    std::uint8_t keys[2] = {0, 0};
    const auto deadline = TClock::now() + std::chrono::seconds(120);
    auto next = TClock::now();
    while ((hostPlay.Rollback().ConfirmedFrames() < c.frames || peerPlay.Rollback().ConfirmedFrames() < c.frames) &&
           TClock::now() < deadline) {
        for (auto& k : keys)
            if (hands() % 6 == 0)
                k ^= std::uint8_t(1u << (hands() % 5));
        ASSERT_NE(hostPlay.Tick(keys[0]), TNetPlay::TTick::Ended) << int(hostPlay.Ending().Kind);
        ASSERT_NE(peerPlay.Tick(keys[1]), TNetPlay::TTick::Ended) << int(peerPlay.Ending().Kind);
        next += std::chrono::milliseconds(tickMs);
        std::this_thread::sleep_until(next);
    }
    ASSERT_GE(hostPlay.Rollback().ConfirmedFrames(), c.frames);
    ASSERT_GE(peerPlay.Rollback().ConfirmedFrames(), c.frames);

    TToyGame offline;
    int compared = 0;
    for (std::uint32_t f = 0; f < c.frames; ++f) {
        const TFrameKeys k = hostPlay.Rollback().ConfirmedKeys(f);
        ASSERT_EQ(k, peerPlay.Rollback().ConfirmedKeys(f)) << "frame " << f;
        offline.Advance(k, false);
        if (auto check = hostPlay.Rollback().ConfirmedCheck(f)) {
            ASSERT_EQ(*check, offline.State) << "frame " << f;
            ASSERT_EQ(peerPlay.Rollback().ConfirmedCheck(f), check) << "frame " << f;
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
    EXPECT_FALSE(hostPlay.Rollback().Desynced());
    EXPECT_FALSE(peerPlay.Rollback().Desynced());
    testing::Test::RecordProperty(std::string(c.what) + "_rollbacks", int(hostPlay.Rollback().Rollbacks() + peerPlay.Rollback().Rollbacks()));
}

TEST(Session, AGameOverABadLineEndsTheSameOnBothSides)
{
    // Ten thousand frames as fast as the line allows; then a slow line at
    // the game's own pace.
    PlayOverTheLine({"lossy", {0, 20, 10, 5}, 10000}, 0);
    PlayOverTheLine({"slow", {0, 150, 10, 5}, 500}, 20);
}

// Two toy games over a relay, made as a window makes them: each side's play
// begins once its session plays.
struct TPair {
    explicit TPair(TUdpProxy::TLine line, std::uint32_t seed, int delay = 3)
    {
        host = NewHost(delay);
        relay = std::make_unique<TUdpProxy>(host->Port(), line, seed);
        peer = NewPeer(relay->Port());
    }
    // One tick of both sides; false once either has ended.
    bool Tick(std::uint8_t hostKeys, std::uint8_t peerKeys)
    {
        for (auto [session, game, play, keys] :
             {std::tuple{host.get(), &hostGame, &hostPlay, hostKeys}, std::tuple{peer.get(), &peerGame, &peerPlay, peerKeys}}) {
            if (!*play && session->State() == TNetSession::TState::Playing)
                *play = std::make_unique<TNetPlay>(*session, *game);
            if (!*play)
                session->Service();
            else if ((*play)->Tick(keys) == TNetPlay::TTick::Ended)
                return false;
            if (session->State() == TNetSession::TState::Ended)
                return false;
        }
        return true;
    }
    std::uint32_t Confirmed() const
    {
        return hostPlay && peerPlay ? std::min(hostPlay->Rollback().ConfirmedFrames(), peerPlay->Rollback().ConfirmedFrames())
                                    : 0;
    }
    std::unique_ptr<TNetSession> host, peer;
    std::unique_ptr<TUdpProxy> relay;
    TToyGame hostGame, peerGame;
    std::unique_ptr<TNetPlay> hostPlay, peerPlay;
};

// Ticks the pairs at the game's pace until `done` holds for each, or
// false once one has ended or a minute has passed.
bool PlayUntil(std::vector<std::unique_ptr<TPair>>& pairs, const std::function<bool(TPair&)>& done)
{
    std::mt19937 hands(3);
    auto next = TClock::now();
    const auto deadline = next + std::chrono::seconds(90);
    while (TClock::now() < deadline) {
        bool all = true;
        for (auto& p : pairs) {
            if (done(*p))
                continue;
            all = false;
            if (!p->Tick(std::uint8_t(hands() % 32), std::uint8_t(hands() % 32)))
                return false;
        }
        if (all)
            return true;
        next += std::chrono::milliseconds(16);
        std::this_thread::sleep_until(next);
    }
    return false;
}

TEST(Session, StartsSurviveASlowLossyLine)
{
    // Each way 150 +- 40 ms and a fifth of the datagrams lost: twenty
    // starts at once all get to play, and nothing a side sent during its
    // handshake counted against it.
    std::vector<std::unique_ptr<TPair>> pairs;
    for (std::uint32_t i = 0; i < 20; ++i)
        pairs.push_back(std::make_unique<TPair>(TUdpProxy::TLine{110, 190, 20, 0}, 1000 + i));
    ASSERT_TRUE(PlayUntil(pairs, [](TPair& p) { return p.Confirmed() >= 30; })) << [&] {
        std::string ends;
        for (auto& p : pairs)
            ends += " " + std::to_string(int(p->host->Ending().Kind)) + "/" +
                    std::to_string(int(p->peer->Ending().Kind));
        return ends;
    }();
    int started = 0;
    for (auto& p : pairs) {
        EXPECT_EQ(p->host->BadMessages(), 0);
        EXPECT_EQ(p->peer->BadMessages(), 0);
        started += p->Confirmed() >= 30;
    }
    testing::Test::RecordProperty("starts", started);
}

// The host's answers to a join are lost until the joiner tries again from
// the same socket. The host keeps the first try's connection until it lets
// it go as a stranger's; the joiner cannot tell that connection's words
// from those of the one it plays on, so nothing of the first try's may
// reach it once it plays.
TEST(Session, AJoinTriedAgainPlaysOnWhenTheHostLetsGoOfTheFirstTry)
{
    std::vector<std::unique_ptr<TPair>> pairs;
    pairs.push_back(std::make_unique<TPair>(TUdpProxy::TLine{20, 40, 0, 0}, 5));
    TPair& p = *pairs[0];
    p.relay->Cut(false, true);
    ASSERT_TRUE(Until([&] { return p.peer->Attempts() >= 2; }, {p.host.get(), p.peer.get()}, 20000));
    p.relay->Mend();
    ASSERT_TRUE(PlayUntil(pairs, [](TPair& p) { return p.Confirmed() >= 30 && p.host->ConnectionsInUse() == 1; }))
        << int(p.host->Ending().Kind) << "/" << int(p.peer->Ending().Kind) << " tries " << p.peer->Attempts();
    // Long enough for whatever the host sent the first try at the end to
    // have got here.
    const std::uint32_t then = p.Confirmed();
    ASSERT_TRUE(PlayUntil(pairs, [then](TPair& p) { return p.Confirmed() >= then + 60; }))
        << int(p.host->Ending().Kind) << "/" << int(p.peer->Ending().Kind);
    EXPECT_EQ(p.host->BadMessages(), 0);
    EXPECT_EQ(p.peer->BadMessages(), 0);
}

TEST(Session, AnAutomaticDelayIsAgreedFromTheRoundTrip)
{
    // The host leaves the delay to the joiner, which takes about one way's
    // worth of frames of the round trip it measured; both play with it.
    struct Case {
        int oneWayMs;
        int least, most;
    } const cases[] = {{0, 0, 2}, {60, 2, 4}, {200, 4, 4}};
    for (const auto& c : cases) {
        auto host = NewHost(AutoInputDelay);
        ASSERT_TRUE(host);
        TUdpProxy relay(host->Port(), {c.oneWayMs, c.oneWayMs, 0, 0}, 5);
        auto peer = NewPeer(relay.Port());
        ASSERT_TRUE(Until([&] { return host->State() == TNetSession::TState::Playing; }, {host.get(), peer.get()}));
        EXPECT_EQ(host->InputDelay(), peer->InputDelay()) << c.oneWayMs;
        EXPECT_GE(peer->InputDelay(), c.least) << c.oneWayMs;
        EXPECT_LE(peer->InputDelay(), c.most) << c.oneWayMs;
    }
}

TEST(Session, EndsSayWhyAndAgreeOnTheFrame)
{
    const TUdpProxy::TLine line{20, 60, 10, 5};
    {
        // A quit: both end on the frame the quitting side named, with the
        // same keys up to it.
        std::vector<std::unique_ptr<TPair>> pairs;
        pairs.push_back(std::make_unique<TPair>(line, 7));
        ASSERT_TRUE(PlayUntil(pairs, [](TPair& p) { return p.Confirmed() >= 200; }));
        TPair& p = *pairs[0];
        p.peerPlay->Quit();
        ASSERT_TRUE(
            Until([&] { return p.host->State() == TNetSession::TState::Ended; }, {p.host.get(), p.peer.get()}, 20000));
        EXPECT_EQ(p.peer->Ending().Kind, TSessionEnd::LeftHere);
        EXPECT_EQ(p.host->Ending().Kind, TSessionEnd::OtherLeft);
        const std::uint32_t end = p.peerPlay->EndFrame();
        EXPECT_EQ(p.hostPlay->EndFrame(), end);
        EXPECT_GT(end, 100u);
        testing::Test::RecordProperty("quit_end_frame", int(end));
        for (std::uint32_t f = 0; f < end; ++f)
            ASSERT_EQ(p.hostPlay->Rollback().ConfirmedKeys(f), p.peerPlay->Rollback().ConfirmedKeys(f)) << f;
        // A close whose answer was lost is given up at ENet's first resend
        // past its limit: up to twice the limit on a loaded machine.
        EXPECT_TRUE(Until([&] { return p.peer->Settled() && p.host->Settled(); }, {p.host.get(), p.peer.get()},
                          int(3 * TNetSession::LostAfterMs)));
    }
    {
        // The line goes down for good: a lost connection on both sides, with
        // the while it was silent; nobody left.
        std::vector<std::unique_ptr<TPair>> pairs;
        pairs.push_back(std::make_unique<TPair>(line, 8));
        ASSERT_TRUE(PlayUntil(pairs, [](TPair& p) { return p.Confirmed() >= 100; }));
        TPair& p = *pairs[0];
        p.relay.reset();
        ASSERT_TRUE(Until([&] { return p.host->State() == TNetSession::TState::Ended &&
                                       p.peer->State() == TNetSession::TState::Ended; },
                          {p.host.get(), p.peer.get()}, 60000));
        for (auto* s : {p.host.get(), p.peer.get()}) {
            EXPECT_EQ(s->Ending().Kind, TSessionEnd::ConnectionLost);
            EXPECT_GT(s->Ending().SilentMs, 0u);
        }
    }
    {
        // A desync: both sides say so, with the frame and both checksums.
        std::vector<std::unique_ptr<TPair>> pairs;
        pairs.push_back(std::make_unique<TPair>(line, 9));
        TPair& p = *pairs[0];
        p.peerGame.BreakAfter = 120;
        EXPECT_FALSE(PlayUntil(pairs, [](TPair& q) { return q.Confirmed() >= 400; }));
        ASSERT_TRUE(Until([&] { return p.host->State() == TNetSession::TState::Ended &&
                                       p.peer->State() == TNetSession::TState::Ended; },
                          {p.host.get(), p.peer.get()}));
        // Found here, or told by the other side.
        const TEnd& a = p.host->Ending();
        const TEnd& b = p.peer->Ending();
        for (const TEnd* e : {&a, &b})
            EXPECT_TRUE(e->Kind == TSessionEnd::Desync || e->Kind == TSessionEnd::ChecksumMismatch) << int(e->Kind);
        EXPECT_EQ(a.Frame, 149u);
        EXPECT_EQ(b.Frame, 149u);
        EXPECT_NE(a.LocalChecksum, a.RemoteChecksum);
        EXPECT_EQ(a.LocalChecksum, b.RemoteChecksum);
        EXPECT_EQ(a.RemoteChecksum, b.LocalChecksum);
        // Each record's name crosses the line that desynced them.
        p.host->TellRecordKept("20270103-090000.zrec");
        p.peer->TellRecordKept("20270103-090000-2.zrec");
        ASSERT_TRUE(Until([&] { return p.host->OtherRecordKept() && p.peer->OtherRecordKept(); },
                          {p.host.get(), p.peer.get()}));
        EXPECT_EQ(p.host->OtherRecordKept(), "20270103-090000-2.zrec");
        EXPECT_EQ(p.peer->OtherRecordKept(), "20270103-090000.zrec");
    }
}

// A pair that has played a game over the line to its end, the way the
// windows end one: the side that sees the game over first says so, and
// each side's play goes once its session is no longer playing, the other
// side's keys still on their way.
void PlayToAGameOver(std::vector<std::unique_ptr<TPair>>& pairs, std::uint32_t frames)
{
    ASSERT_TRUE(PlayUntil(pairs, [&](TPair& q) { return q.Confirmed() >= frames; }));
    TPair& p = *pairs.front();
    p.host->Quit(TQuit{TQuitReason::GameOver, frames});
    p.hostPlay.reset();
    ASSERT_TRUE(Until(
        [&] {
            if (p.peerPlay && p.peerPlay->Tick(0) == TNetPlay::TTick::Ended)
                p.peerPlay.reset();
            return !p.peerPlay;
        },
        {p.host.get()}));
    ASSERT_EQ(p.host->State(), TNetSession::TState::AfterGame);
    ASSERT_EQ(p.peer->State(), TNetSession::TState::AfterGame);
}

TEST(Session, TwoYesPlayAnotherGameOnTheSameConnection)
{
    // A short game, then a longer one, over a line that delays and
    // reorders: the first game's keys still on their way when the second
    // starts must not be taken for the second's.
    std::vector<std::unique_ptr<TPair>> pairs;
    pairs.push_back(std::make_unique<TPair>(TUdpProxy::TLine{10, 60, 10, 5}, 21));
    TPair& p = *pairs[0];
    PlayToAGameOver(pairs, 120);
    p.peer->AnswerRematch(true);
    EXPECT_TRUE(p.peer->WaitingForRematch());
    p.host->AnswerRematch(true, 0x5EED);
    p.hostGame = TToyGame{};
    p.peerGame = TToyGame{};
    ASSERT_TRUE(PlayUntil(pairs, [](TPair& q) { return q.Confirmed() >= 400; }))
        << int(p.host->EndKind()) << "/" << int(p.peer->EndKind());
    for (auto* s : {p.host.get(), p.peer.get()}) {
        EXPECT_EQ(s->Seed(), 0x5EEDu);
        EXPECT_EQ(s->Games(), 2);
        EXPECT_EQ(s->BadMessages(), 0);
        EXPECT_FALSE(s->WaitingForRematch());
    }
    // The second game from its own frame 0: the same on both sides and the
    // same as played offline.
    TToyGame offline;
    for (std::uint32_t f = 0; f < 400; ++f) {
        const TFrameKeys k = p.hostPlay->Rollback().ConfirmedKeys(f);
        ASSERT_EQ(k, p.peerPlay->Rollback().ConfirmedKeys(f)) << "frame " << f;
        offline.Advance(k, false);
        if (auto check = p.hostPlay->Rollback().ConfirmedCheck(f)) {
            ASSERT_EQ(*check, offline.State) << "frame " << f;
        }
    }
    EXPECT_FALSE(p.hostPlay->Rollback().Desynced());
    EXPECT_FALSE(p.peerPlay->Rollback().Desynced());
}

TEST(Session, AnotherGameNotWantedEndsBothSidesCleanly)
{
    // The host has said Yes; the joiner says No, closes its window or its
    // program goes while the question is up.
    struct Case {
        const char* what;
        std::function<void(TPair&)> joiner;
        TSessionEnd host;
    } const cases[] = {
        {"no", [](TPair& p) { p.peer->AnswerRematch(false); }, TSessionEnd::NoRematch},
        {"left", [](TPair& p) { p.peer->Quit(TQuit{TQuitReason::Quit, 0}); }, TSessionEnd::OtherLeft},
        {"gone", [](TPair& p) { p.peer.reset(); }, TSessionEnd::ConnectionLost},
    };
    for (const auto& c : cases) {
        std::vector<std::unique_ptr<TPair>> pairs;
        pairs.push_back(std::make_unique<TPair>(TUdpProxy::TLine{0, 10, 0, 0}, 22));
        TPair& p = *pairs[0];
        PlayToAGameOver(pairs, 60);
        p.host->AnswerRematch(true, 1);
        c.joiner(p);
        if (p.peer) {
            EXPECT_EQ(p.peer->EndKind(), TSessionEnd::LeftHere) << c.what;
        }
        const auto until = [&](const std::function<bool()>& done) {
            return p.peer ? Until(done, {p.host.get(), p.peer.get()}, 20000) : Until(done, {p.host.get()}, 20000);
        };
        ASSERT_TRUE(until([&] { return p.host->State() == TNetSession::TState::Ended; })) << c.what;
        EXPECT_EQ(p.host->EndKind(), c.host) << c.what;
        EXPECT_TRUE(until([&] { return p.host->Settled() && (!p.peer || p.peer->Settled()); })) << c.what;
    }
}

// A box on one side: the other side hears why its player waits, and
// that the box has gone; the side with the box up idles once the limit has
// passed, and ticking with no keys behind its box keeps both games going
// as one.
TEST(Session, ABoxOnOneSideIsToldAndThenWaitedOutWithItsShipIdling)
{
    std::vector<std::unique_ptr<TPair>> pairs;
    pairs.push_back(std::make_unique<TPair>(TUdpProxy::TLine{20, 40, 10, 0}, 41));
    TPair& p = *pairs[0];
    ASSERT_TRUE(PlayUntil(pairs, [](TPair& q) { return q.Confirmed() >= 50; }));
    struct Case {
        TAwayReason why;
        int limitMs;
    } const cases[] = {{TAwayReason::Gallery, 60000}, {TAwayReason::Controls, 0}};
    for (const auto& c : cases) {
        p.peerPlay->AwayLimitMs = c.limitMs;
        p.peerPlay->SetAway(c.why);
        EXPECT_EQ(p.peerPlay->IdlesNow(), c.limitMs == 0);
        // The host plays on as far as the peer's keys let it, then waits,
        // with the reason to show; the peer runs only when it idles.
        const std::uint32_t from = p.hostPlay->Rollback().Frame();
        ASSERT_TRUE(Until(
            [&] {
                p.hostPlay->Tick(0);
                if (p.peerPlay->IdlesNow())
                    p.peerPlay->Tick(0);
                return p.hostPlay->OtherAway() == c.why &&
                       (c.limitMs == 0 ? p.hostPlay->Rollback().Frame() > from + 100
                                       : p.hostPlay->Tick(0) == TNetPlay::TTick::Waiting);
            },
            {}, 20000))
            << int(c.why);
        EXPECT_LE(p.hostPlay->OtherAwayMs(), 20000);
        p.peerPlay->SetAway(TAwayReason::Back);
        EXPECT_FALSE(p.peerPlay->IdlesNow());
        ASSERT_TRUE(PlayUntil(pairs, [&](TPair& q) { return !q.hostPlay->OtherAway() && q.Confirmed() >= from + 150; }));
    }
    EXPECT_FALSE(p.hostPlay->Rollback().Desynced());
    EXPECT_FALSE(p.peerPlay->Rollback().Desynced());
}

} // namespace
