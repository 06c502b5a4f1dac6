// SPDX-License-Identifier: MIT
// The time sync followed frame by frame on a line of the test's own, in a
// clock of the test's own: two rollbacks exchange their keys with a delay
// drawn from a seeded generator, each side ticks every 20 ms plus what the
// sync holds it, and nothing depends on how fast or how loaded the machine
// is. (Over a real relay and the real clock, how often each side rolls
// back is shown by bench_rollback.)
#include "net/netplay.h"
#include "tests/net/toygame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <variant>

namespace {

using namespace net;

constexpr int FrameMs = 20;

struct TSide {
    TSide(int player) : rollback(game, player, 3) {}
    TToyGame game;
    TRollback rollback;
    TTimeSync sync;
    long next = 0;      // the time of its next tick, in ms
    long held = 0;      // ms it was held in all
    std::vector<long> ranAt; // when each frame was first run
    std::uint8_t keys = 0;
};

// One direction of the line: what is on its way, by the time it arrives
// (and the order it was sent in, for the same time).
using TOnTheWay = std::multimap<long, std::variant<TInput, TCheck>>;

struct TLine {
    int minMs, maxMs, dropPercent;
};

struct TRun {
    TSide side[2]{TSide(1), TSide(2)};
    // How much earlier the host ran each frame than the joiner, from
    // frame 300 on: on average and at most either way, in ms.
    double meanLead = 0;
    long worstLead = 0;
};

// Plays until both have confirmed `frames` frames; the joiner's first tick
// comes `joinerLateMs` after the host's (negative: before).
void Play(TRun& run, TLine line, long joinerLateMs, std::uint32_t frames, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delay(line.minMs, line.maxMs);
    TOnTheWay toward[2];
    TSide* s = run.side;
    s[0].next = std::max(0L, -joinerLateMs);
    s[1].next = std::max(0L, joinerLateMs);
    while (std::min(s[0].rollback.ConfirmedFrames(), s[1].rollback.ConfirmedFrames()) < frames) {
        const int i = s[0].next <= s[1].next ? 0 : 1;
        TSide& me = s[i];
        const long now = me.next;
        ASSERT_LT(now, 600'000) << "ten minutes and the game has not got on";
        auto exchange = [&] {
            auto& in = toward[i];
            for (auto m = in.begin(); m != in.end() && m->first <= now; m = in.erase(m)) {
                if (auto* keys = std::get_if<TInput>(&m->second))
                    ASSERT_TRUE(me.rollback.AddRemoteInput(*keys));
                else
                    ASSERT_TRUE(me.rollback.AddRemoteCheck(std::get<TCheck>(m->second)));
            }
            // Keys go unreliably (and again until acknowledged), checksums
            // reliably.
            if (auto out = me.rollback.TakeOutgoingInput(); out && int(rng() % 100) >= line.dropPercent)
                toward[1 - i].emplace(now + delay(rng), *out);
            while (auto c = me.rollback.TakeOutgoingCheck())
                toward[1 - i].emplace(now + delay(rng), *c);
        };
        exchange();
        if (rng() % 8 == 0)
            me.keys ^= std::uint8_t(1u << (rng() % 5));
        me.rollback.AddLocalKeys(me.keys);
        if (me.rollback.Step())
            me.ranAt.push_back(now);
        me.sync.Feed(me.rollback.Lead(), me.rollback.RemoteLead());
        exchange();
        const int hold = me.sync.HoldMs(FrameMs);
        me.held += hold;
        me.next += FrameMs + hold;
    }
    const std::size_t both = std::min(s[0].ranAt.size(), s[1].ranAt.size());
    double sum = 0;
    for (std::size_t f = 300; f < both; ++f) {
        const long lead = s[1].ranAt[f] - s[0].ranAt[f];
        sum += double(lead);
        run.worstLead = std::max(run.worstLead, std::abs(lead));
    }
    run.meanLead = both > 300 ? sum / double(both - 300) : 0;
    ASSERT_FALSE(s[0].rollback.Desynced());
    ASSERT_FALSE(s[1].rollback.Desynced());
}

TEST(TimeSync, TheSideAheadHoldsUntilBothGuessAboutAsOften)
{
    struct Case {
        const char* what;
        TLine line;
        long joinerLateMs; // the lead the host starts with, in ms
    } const cases[] = {
        {"30 ms, the joiner a line's delay late", {25, 35, 0}, 30},
        {"30 ms, the joiner 120 ms late", {25, 35, 0}, 120},
        {"80 ms, the joiner a line's delay late", {60, 100, 5}, 80},
        {"80 ms, the host 160 ms late", {60, 100, 5}, -160},
    };
    for (const Case& c : cases) {
        for (std::uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << c.what << ", seed " << seed);
            TRun run;
            Play(run, c.line, c.joinerLateMs, 750, seed);
            if (testing::Test::HasFatalFailure())
                return;
            const TSide& ahead = run.side[c.joinerLateMs > 0 ? 0 : 1];
            const TSide& behind = run.side[c.joinerLateMs > 0 ? 1 : 0];
            // The side that started ahead gave its lead back, most of it
            // by holding its frames; the other hardly held at all.

            EXPECT_GE(ahead.held - behind.held, std::abs(c.joinerLateMs) / 2) << ahead.held << " against " << behind.held;
            // And they stay level: within half a frame on average, never
            // two frames apart (jitter moves each lead a frame either way).
            EXPECT_LE(std::abs(run.meanLead), FrameMs / 2) << run.meanLead;
            EXPECT_LT(run.worstLead, 2 * FrameMs);
            // So that both guess about as often: within a factor of two,
            // give or take a few for the start.
            const int a = int(run.side[0].rollback.Rollbacks()), b = int(run.side[1].rollback.Rollbacks());
            EXPECT_LE(a, 2 * b + 10) << a << " against " << b;
            EXPECT_LE(b, 2 * a + 10) << a << " against " << b;
        }
    }
}

} // namespace
