// SPDX-License-Identifier: MIT
// The real game played by two sides over the links players have: a relay
// that delays, drops and repeats datagrams, a blackout of a few seconds, a
// line that goes down for good, each way alone or both. Each side ticks at
// the game's pace as a window does (20 ms and what its play asks to hold
// back) and ends as a window ends: on the frame its play names, its game
// taken back there. Every case starts, never parts, ends for the reason it
// ended on both sides, and leaves two records of one game, the game played
// offline from the keys both agreed on.
#include "game/pilotrun.h"
#include "game/playback.h"
#include "game/rulesdata.h"
#include "net/netplay.h"
#include "net/session.h"
#include "tests/net/sidecontext.h"
#include "tests/net/udpproxy.h"
#include "tests/support/gameplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace {

using namespace net;
using TClock = std::chrono::steady_clock;

enum class TEvent { None, Blackout, Down };

struct TLinkCase {
    std::string what;
    TUdpProxy::TLine toHost, toJoiner;
    TEvent event = TEvent::None;
    bool cutToHost = true, cutToJoiner = true;
    int blackoutMs = 0;
    // The frame (both sides confirmed) at which the event comes.
    std::uint32_t eventAt = 200;
};

struct TSideOf {
    std::unique_ptr<TNetSession> session;
    std::unique_ptr<TSide> game;
    std::unique_ptr<TNetPlay> play;
    TClock::time_point next = TClock::now();
    std::uint8_t keys = 0;
    bool ended = false;
    std::uint32_t endFrame = 0;
    // The frame it had run to when it ended: how far back it went.
    std::uint32_t ranTo = 0;
    // Played on after a lost connection: the record of the part both played.
    std::optional<TGameRecord> part;
};

// One case: its two sides, its relay and how far it has got.
struct TRun {
    TRun(const TLinkCase& c, const THeadlessAssets& assets, std::uint32_t rules, std::uint32_t seed)
        : what(c), assets(assets), hands(seed)
    {
        TSessionSetup setup;
        setup.GameVersion = "test";
        setup.RulesChecksum = rules;
        setup.JoinCode = NewJoinCode();
        setup.Seed = seed;
        setup.InputDelay = 2;
        std::string error;
        sides[0].session = TNetSession::Host(0, setup, &error);
        if (!sides[0].session)
            throw std::runtime_error(error);
        relay = std::make_unique<TUdpProxy>(sides[0].session->Port(), c.toHost, c.toJoiner, seed);
        setup.Seed = 0;
        sides[1].session = TNetSession::Join("127.0.0.1", relay->Port(), setup, &error);
        if (!sides[1].session)
            throw std::runtime_error(error);
    }

    std::uint32_t Confirmed() const
    {
        if (!sides[0].play || !sides[1].play)
            return 0;
        return std::min(sides[0].play->Rollback().ConfirmedFrames(), sides[1].play->Rollback().ConfirmedFrames());
    }
    bool Done() const { return sides[0].ended && sides[1].ended; }

    // One tick of side s, as the window ticks it.
    void Tick(int s)
    {
        TSideOf& side = sides[s];
        if (side.ended) {
            // Serviced on as a window's lingering session is.
            side.session->Service();
            return;
        }
        if (!side.play && side.session->State() == TNetSession::TState::Playing) {
            side.game = std::make_unique<TSide>(assets, side.session->Seed());
            side.play = std::make_unique<TNetPlay>(*side.session, *side.game);
        }
        if (!side.play) {
            side.session->Service();
            if (side.session->State() == TNetSession::TState::Ended)
                Finish(side);
            return;
        }
        // Fire often and turn, now and then thrust: rocks break, ships die.
        if (hands() % 5 == 0)
            side.keys ^= std::uint8_t(1u << (hands() % (hands() % 30 == 0 ? 5 : 4)));
        if (side.play->Tick(side.keys) == TNetPlay::TTick::Ended)
            Finish(side);
    }

    void Finish(TSideOf& side)
    {
        side.ended = true;
        if (side.play) {
            side.endFrame = side.play->EndFrame();
            side.ranTo = side.play->Rollback().Frame();
            // As a window does after a lost connection: the game goes on
            // here, the computer standing in for the other player.
            if (standIn && side.session->EndKind() == TSessionEnd::ConnectionLost)
                side.part = side.game->Game->PlayOnFrom(side.play->Rollback(), side.endFrame);
            else
                side.game->Game->EndAt(side.play->Rollback(), side.endFrame);
        }
    }

    // What the case does between ticks: its event, and the quit at the end.
    void Steer()
    {
        const std::uint32_t confirmed = Confirmed();
        if (!eventDone && confirmed >= what.eventAt) {
            eventDone = true;
            eventFrame = confirmed;
            eventTime = TClock::now();
            if (what.event != TEvent::None)
                relay->Cut(what.cutToHost, what.cutToJoiner);
        }
        if (eventDone && what.event == TEvent::Blackout && !mended &&
            TClock::now() - eventTime >= std::chrono::milliseconds(what.blackoutMs)) {
            mended = true;
            relay->Mend();
        }
        const bool quitNow = what.event == TEvent::None ? eventDone : (what.event == TEvent::Blackout && mended &&
                                                                        confirmed >= eventFrame + 150);
        if (quitNow && !quitSent && sides[1].play && !sides[1].ended) {
            // The joiner leaves in one half of the cases, the host in the other.
            quitSent = true;
            TSideOf& quitter = sides[quitByHost ? 0 : 1];
            quitter.play->Quit();
            Finish(quitter);
        }
    }

    TLinkCase what;
    const THeadlessAssets& assets;
    std::mt19937 hands;
    std::unique_ptr<TUdpProxy> relay;
    TSideOf sides[2];
    bool eventDone = false, mended = false, quitSent = false, quitByHost = false, standIn = false;
    std::uint32_t eventFrame = 0;
    TClock::time_point eventTime;
};

// Ticks every side of every run at the game's pace until all have ended;
// false when they have not within the time given.
bool RunAll(std::vector<std::unique_ptr<TRun>>& runs, std::chrono::seconds limit)
{
    const auto deadline = TClock::now() + limit;
    while (TClock::now() < deadline) {
        bool all = true;
        TClock::time_point first = TClock::time_point::max();
        for (auto& r : runs) {
            r->Steer();
            all = all && r->Done();
            for (int s = 0; s < 2; ++s) {
                TSideOf& side = r->sides[s];
                if (side.next <= TClock::now()) {
                    r->Tick(s);
                    side.next += std::chrono::milliseconds(20 + (side.play && !side.ended ? side.play->HoldMs(20) : 0));
                }
                first = std::min(first, side.next);
            }
        }
        if (all)
            return true;
        std::this_thread::sleep_until(first);
    }
    return false;
}

// The two records are one game: the same frames, keys and checksums, and
// the game played offline from the keys both agreed on ends the same.
void ExpectOneGame(TRun& r)
{
    const TGameRecord& a = r.sides[0].game->Headless.Game.Record;
    const TGameRecord& b = r.sides[1].game->Headless.Game.Record;
    EXPECT_EQ(r.sides[0].endFrame, r.sides[1].endFrame) << r.what.what;
    EXPECT_EQ(a.FrameCount(), b.FrameCount()) << r.what.what;
    EXPECT_EQ(a.Runs(), b.Runs()) << r.what.what;
    EXPECT_EQ(a.Checks, b.Checks) << r.what.what;
    EXPECT_EQ(a.FinalCheck, b.FinalCheck) << r.what.what;
    EXPECT_GT(a.FrameCount(), 0u) << r.what.what;

    TSide offline(r.assets, r.sides[0].session->Seed());
    for (std::uint32_t f = 0; f < a.FrameCount(); ++f)
        offline.Advance(r.sides[0].play->Rollback().ConfirmedKeys(f), false);
    offline.Headless.Game.EndOfGame();
    EXPECT_EQ(offline.Headless.Game.Record.FinalCheck, a.FinalCheck) << r.what.what;
    EXPECT_EQ(offline.Headless.Game.Record.Runs(), a.Runs()) << r.what.what;
}

const TUdpProxy::TLine Clean{0, 0, 0, 0};
const TUdpProxy::TLine Near{25, 35, 0, 0};
const TUdpProxy::TLine Far{60, 100, 5, 0};
const TUdpProxy::TLine Worse{110, 190, 18, 10};
// A round trip of about 500 ms: the quitter knows both had the keys of a
// frame well over the saved states' ring behind the other's present.
const TUdpProxy::TLine Slow{230, 270, 15, 0};

TEST(Links, EveryLineStartsPlaysAndEndsAsOneGame)
{
    const THeadlessAssets assets = SourceAssets();
    const std::uint32_t rules = RulesOfTheShippedGame();
    // Shaped each way on its own (both ways shaped alike, with draws of
    // their own); a blackout each way alone and both; each side quitting.
    // (On the slowest line the side that did not quit goes back further
    // than the ring of saved states holds: "back" in the figures.)
    std::vector<TLinkCase> cases = {
        {"0ms", Clean, Clean},
        {"30+-5ms", Near, Near},
        {"80+-20ms 5% loss", Far, Far},
        {"150+-40ms 18% loss, repeats", Worse, Worse},
        {"250+-20ms 15% loss", Slow, Slow},
        {"blackout 4s both ways", Near, Near, TEvent::Blackout, true, true, 4000},
        {"blackout 4s to the host", Near, Near, TEvent::Blackout, true, false, 4000},
        {"blackout 3s to the joiner, 80ms", Far, Far, TEvent::Blackout, false, true, 3000},
    };
    std::vector<std::unique_ptr<TRun>> runs;
    for (int quitter = 0; quitter < 2; ++quitter)
        for (std::size_t i = 0; i < cases.size(); ++i) {
            runs.push_back(std::make_unique<TRun>(cases[i], assets, rules, 100 + std::uint32_t(i) * 2 + quitter));
            runs.back()->quitByHost = quitter == 0;
            runs.back()->what.what += quitter == 0 ? ", the host quits" : ", the joiner quits";
            runs.back()->what.eventAt = cases[i].event == TEvent::None ? 500 : 200;
        }
    ASSERT_TRUE(RunAll(runs, std::chrono::seconds(120)));
    for (auto& r : runs) {
        ASSERT_TRUE(r->sides[0].play && r->sides[1].play) << r->what.what << ": did not start";
        const TEnd& host = r->sides[0].session->Ending();
        const TEnd& joiner = r->sides[1].session->Ending();
        EXPECT_EQ(host.Kind, r->quitByHost ? TSessionEnd::LeftHere : TSessionEnd::OtherLeft) << r->what.what;
        EXPECT_EQ(joiner.Kind, r->quitByHost ? TSessionEnd::OtherLeft : TSessionEnd::LeftHere) << r->what.what;
        EXPECT_FALSE(r->sides[0].play->Rollback().Desynced()) << r->what.what;
        EXPECT_FALSE(r->sides[1].play->Rollback().Desynced()) << r->what.what;
        // The quit names the last frame the quitter knew both had: a round
        // trip or so behind, later than the blackout by a good while.
        EXPECT_GT(r->sides[0].endFrame + CheckEvery, r->eventFrame + (r->what.event == TEvent::Blackout ? 150 : 0))
            << r->what.what;
        ExpectOneGame(*r);
        testing::Test::RecordProperty(r->what.what, std::to_string(r->sides[0].play->Rollback().Rollbacks()) + "/" +
                                                       std::to_string(r->sides[1].play->Rollback().Rollbacks()) +
                                                       " rollbacks, end " + std::to_string(r->sides[0].endFrame) +
                                                       ", back " + std::to_string(r->sides[0].ranTo - r->sides[0].endFrame) +
                                                       "/" + std::to_string(r->sides[1].ranTo - r->sides[1].endFrame));
    }
}

// The line dies at a random moment, both ways or one: both sides say the
// connection was lost (nobody left), after about the session's limit of
// silence, and both cut at the last whole second before the frame both
// knew both had the keys of. The two cuts are one frame unless the keys
// on their way when the line died straddled a second; then the records
// are still one game, one a second longer (docs/online.md).
TEST(Links, ALineDownForGoodEndsBothOnOneFrame)
{
    const THeadlessAssets assets = SourceAssets();
    const std::uint32_t rules = RulesOfTheShippedGame();
    std::mt19937 moments(2027);
    const struct {
        const char* what;
        TUdpProxy::TLine line;
        bool toHost, toJoiner;
    } ways[] = {
        {"30ms, both ways", Near, true, true},
        {"30ms, to the host", Near, true, false},
        {"30ms, to the joiner", Near, false, true},
        {"80ms, both ways", Far, true, true},
        {"80ms, to the host", Far, true, false},
        {"80ms, to the joiner", Far, false, true},
    };
    std::vector<std::unique_ptr<TRun>> runs;
    for (int round = 0; round < 2; ++round)
        for (const auto& w : ways) {
            TLinkCase c{w.what, w.line, w.line, TEvent::Down, w.toHost, w.toJoiner};
            c.eventAt = 100 + moments() % 300;
            runs.push_back(std::make_unique<TRun>(c, assets, rules, 300 + std::uint32_t(runs.size())));
        }
    ASSERT_TRUE(RunAll(runs, std::chrono::seconds(120)));
    int same = 0;
    for (auto& r : runs) {
        ASSERT_TRUE(r->sides[0].play && r->sides[1].play) << r->what.what << ": did not start";
        for (auto& side : r->sides) {
            EXPECT_EQ(side.session->Ending().Kind, TSessionEnd::ConnectionLost) << r->what.what;
            const TEnd& end = side.session->Ending();
            EXPECT_GE(std::max(end.SilentMs, end.UnansweredMs), TNetSession::LostAfterMs / 2) << r->what.what;
            EXPECT_FALSE(side.play->Rollback().Desynced()) << r->what.what;
            EXPECT_EQ(side.endFrame % CheckEvery, 0u) << r->what.what;
            EXPECT_LE(side.endFrame, r->eventFrame + 2 * MaxRollback) << r->what.what;
            EXPECT_GE(side.endFrame + CheckEvery + 2 * MaxRollback, r->eventFrame) << r->what.what;
        }
        const std::uint32_t a = r->sides[0].endFrame, b = r->sides[1].endFrame;
        same += a == b;
        if (a == b) {
            ExpectOneGame(*r);
        } else {
            // The honest fallback: one game, one record a second longer.
            EXPECT_EQ(std::max(a, b) - std::min(a, b), CheckEvery) << r->what.what;
            for (std::uint32_t f = 0; f < std::min(a, b); ++f)
                ASSERT_EQ(r->sides[0].play->Rollback().ConfirmedKeys(f), r->sides[1].play->Rollback().ConfirmedKeys(f))
                    << r->what.what << " frame " << f;
        }
        testing::Test::RecordProperty(r->what.what + std::string(" at ") + std::to_string(r->eventFrame),
                                      std::to_string(a) + "/" + std::to_string(b));
    }
    testing::Test::RecordProperty("same_end", same);
    // Straddling a second takes the few frames in flight landing across
    // one: rare, never most.
    EXPECT_GE(same, int(runs.size()) * 3 / 4);
}

// After a lost connection each side goes back to the frame it cut at and
// plays on with the computer in the other player's seat, as a window does
// when its player says yes: the part both played is kept as one record on
// both sides; the game played on is recorded whole, says who flew that
// ship when, and plays back to its end without the pilot, the online part
// the same keys as the other side's, the rest the computer's.
TEST(Links, AfterALostConnectionTheComputerFliesTheOtherShipAndTheRecordVerifies)
{
    const THeadlessAssets assets = SourceAssets();
    TLinkCase c{"30ms, both ways", Near, Near, TEvent::Down};
    c.eventAt = 260;
    std::vector<std::unique_ptr<TRun>> runs;
    runs.push_back(std::make_unique<TRun>(c, assets, RulesOfTheShippedGame(), 77));
    TRun& r = *runs[0];
    r.standIn = true;
    ASSERT_TRUE(RunAll(runs, std::chrono::seconds(60)));

    // The part both played is one record on both sides, the game offline
    // from the keys both agreed on, ended there (or, the cut straddling a
    // second, one a second longer: docs/online.md).
    ASSERT_TRUE(r.sides[0].part && r.sides[1].part);
    const TGameRecord& a = *r.sides[0].part;
    const TGameRecord& b = *r.sides[1].part;
    if (a.FrameCount() == b.FrameCount())
        EXPECT_EQ(a, b);
    else
        EXPECT_EQ(std::max(a.FrameCount(), b.FrameCount()) - std::min(a.FrameCount(), b.FrameCount()), CheckEvery);
    for (const TSideOf& side : r.sides) {
        TSide offline(assets, 77);
        for (std::uint32_t f = 0; f < side.endFrame; ++f)
            offline.Advance(side.play->Rollback().ConfirmedKeys(f), false);
        offline.Headless.Game.EndOfGame();
        EXPECT_EQ(*side.part, offline.Headless.Game.Record);
    }

    for (int s = 0; s < 2; ++s) {
        TSideOf& side = r.sides[s];
        ASSERT_EQ(side.session->EndKind(), TSessionEnd::ConnectionLost);
        TGame& game = side.game->Headless.Game;
        ASSERT_TRUE(game.InPlay);
        ASSERT_EQ(game.Record.FrameCount(), side.endFrame);
        const int here = s + 1, other = 2 - s;
        StandIn(game, other, TPilotLevel::Medium);
        TSeatPilots pilots;
        std::mt19937 hands(9);
        for (int f = 0; f < 400 && game.InPlay; ++f)
            side.game->Headless.Frame(pilots.Keys(game, TFrameKeys{std::uint16_t(hands() % 1024)}));
        if (game.InPlay)
            game.EndOfGame();
        std::string why;
        const auto record = TGameRecord::Parse(game.Record.Serialize(), &why);
        ASSERT_TRUE(record) << why;
        EXPECT_EQ(record->StandIn.Seat, other);
        EXPECT_EQ(record->StandIn.Frame, side.endFrame);
        EXPECT_TRUE(record->SeatAt(other, side.endFrame - 1).IsPlayer());
        EXPECT_TRUE(record->SeatAt(other, side.endFrame).IsComputer());
        EXPECT_TRUE(record->SeatAt(here, side.endFrame).IsPlayer());
        EXPECT_GT(record->FrameCount(), side.endFrame);

        // The part both played first, then the computer's keys.
        TRecordCursor cursor(*record), part(*side.part);
        std::uint16_t piloted = 0;
        for (std::uint32_t f = 0; f < record->FrameCount(); ++f) {
            const TFrameKeys k = cursor.Next();
            if (f < side.endFrame) {
                ASSERT_EQ(k, r.sides[1 - s].play->Rollback().ConfirmedKeys(f)) << "frame " << f;
                ASSERT_EQ(k, part.Next()) << "frame " << f;
            } else {
                piloted |= k.Bits & SeatBits(other);
            }
        }
        EXPECT_NE(piloted, 0) << "the computer pressed nothing";
        // Without a pilot, every checksum matching, to the same scores.
        THeadlessGame replay(assets);
        replay.PlayOn = false;
        TPlayback playback(*record);
        EXPECT_EQ(replay.PlayBack(playback), TPlayback::TState::Finished) << playback.Problem();
        EXPECT_EQ(replay.Game.Record.FinalCheck, record->FinalCheck);
        EXPECT_EQ(replay.Game.Record.Scores[0], record->Scores[0]);
        EXPECT_EQ(replay.Game.Record.Scores[1], record->Scores[1]);
    }
}

} // namespace
