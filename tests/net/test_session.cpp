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
#include <functional>
#include <random>
#include <thread>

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

std::unique_ptr<TNetSession> NewHost()
{
    std::string error;
    auto host = TNetSession::Host(0, SetupOf(), &error);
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
        const char* says;
    } const refused[] = {
        {"wrong code", SetupOf({'A', 'A', 'A', 'A', 'A', 'A'}), "did not accept the join code"},
        {"other version", SetupOf(Code, "0.9"), "another version"},
        {"other rules", SetupOf(Code, "1.0", 78), "other rules"},
    };
    for (const auto& c : refused) {
        auto peer = NewPeer(host->Port(), c.setup);
        ASSERT_TRUE(Until([&] { return peer->State() == TNetSession::TState::Ended; }, {host.get(), peer.get()}))
            << c.what;
        EXPECT_NE(peer->EndReason().find(c.says), std::string::npos) << c.what << ": " << peer->EndReason();
        EXPECT_EQ(host->State(), TNetSession::TState::Connecting) << c.what;
    }

    // The right one plays, from the host's seed and delay.
    auto peer = NewPeer(host->Port());
    ASSERT_TRUE(Until([&] { return peer->State() == TNetSession::TState::Playing; }, {host.get(), peer.get()}));
    EXPECT_EQ(host->State(), TNetSession::TState::Playing);
    EXPECT_EQ(peer->Seed(), 0xBEEFu);
    EXPECT_EQ(peer->InputDelay(), 3);
    EXPECT_EQ(peer->LocalPlayer(), 2);

    // A third game is turned away; the two go on.
    auto third = NewPeer(host->Port());
    ASSERT_TRUE(Until([&] { return third->State() == TNetSession::TState::Ended; },
                      {host.get(), peer.get(), third.get()}));
    EXPECT_NE(third->EndReason().find("already playing"), std::string::npos);
    EXPECT_EQ(host->State(), TNetSession::TState::Playing);

    // Quitting ends both.
    peer->Quit(TQuitReason::Quit, "You left the game.");
    ASSERT_TRUE(Until([&] { return host->State() == TNetSession::TState::Ended; }, {host.get()}));
    EXPECT_EQ(host->EndReason(), "The other player left the game.");
}

TEST(Session, GuessingTheCodeStopsTheHost)
{
    auto host = NewHost();
    ASSERT_TRUE(host);
    for (int i = 0; i < MaxWrongCodes; ++i) {
        auto peer = NewPeer(host->Port(), SetupOf({'A', 'B', 'C', 'D', 'E', JoinCodeAlphabet[i]}));
        Until([&] { return peer->State() == TNetSession::TState::Ended; }, {host.get(), peer.get()}, 5000);
    }
    EXPECT_EQ(host->State(), TNetSession::TState::Ended);
    EXPECT_NE(host->EndReason().find("wrong join codes"), std::string::npos);
}

// A raw ENet client of the test's own, to send what no game would.
class TRawClient {
public:
    explicit TRawClient(std::uint16_t port)
    {
        client = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress a{};
        enet_address_set_host(&a, "127.0.0.1");
        a.port = port;
        peer = enet_host_connect(client, &a, 2, 0);
    }
    ~TRawClient() { enet_host_destroy(client); }
    void Send(std::vector<std::uint8_t> bytes)
    {
        enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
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
            if (e.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(e.packet);
        }
    }
    bool connected = false;
    bool gone = false;

private:
    ENetHost* client = nullptr;
    ENetPeer* peer = nullptr;
};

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
    ASSERT_TRUE(Until([&] { return raw.Service(), host->State() == TNetSession::TState::Playing; }, {host.get()}));
    TToyGame game;
    TNetPlay play(*host, game);
    const std::vector<std::vector<std::uint8_t>> hostile = {
        {4, 0, 0},                                      // cut short
        std::vector<std::uint8_t>(3000, 4),             // far too long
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
    EXPECT_NE(host->EndReason().find("disconnected"), std::string::npos);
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
    ASSERT_TRUE(Until([&] { return peer->State() == TNetSession::TState::Playing; }, {host.get(), peer.get()}, 10000));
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
        ASSERT_NE(hostPlay.Tick(keys[0]), TNetPlay::TTick::Ended) << hostPlay.EndReason();
        ASSERT_NE(peerPlay.Tick(keys[1]), TNetPlay::TTick::Ended) << peerPlay.EndReason();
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

} // namespace
