// SPDX-License-Identifier: MIT
// The game record's file form: what is written reads back whole, and any
// damage is refused with a sentence instead of a crash or a wrong game.
#include "game/record.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

namespace {

// Keys as two players press them: each of the ten keys goes down or up now
// and then, a few changes a second between them.
TGameRecord Played(std::uint32_t frames, std::uint32_t seed)
{
    std::mt19937 hand(seed);
    TGameRecord rec;
    rec.GameVersion = "1.0";
    rec.Seed = 0xC0FFEE01u;
    rec.StartDate = 1798099200000;
    rec.Names[0] = "Bob the Magnificent";
    rec.Names[1] = "Zoë";
    rec.Scores[0] = 12340;
    rec.Scores[1] = -5;
    rec.Seats = {TSeat::Computer(TPilotLevel::Medium), TSeat::Nobody()};
    TFrameKeys keys;
    for (std::uint32_t f = 0; f < frames; ++f) {
        if (hand() % 6 == 0)
            keys.Bits ^= std::uint16_t(1u << (hand() % 10));
        rec.AddFrame(keys);
        if (rec.CheckDue())
            rec.AddCheck(hand());
    }
    rec.SetFinalCheck(0xDEADBEEF);
    return rec;
}

std::optional<TGameRecord> Read(const std::vector<std::uint8_t>& bytes, std::string* error = nullptr)
{
    std::string ignored;
    return TGameRecord::Parse(bytes, error ? error : &ignored);
}

TEST(GameRecord, ReadsBackWhatItWrote)
{
    for (std::uint32_t frames : {0u, 1u, 249u, 250u, 30000u}) {
        SCOPED_TRACE(frames);
        const TGameRecord rec = Played(frames, frames);
        auto back = Read(rec.Serialize());
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, rec);
        EXPECT_EQ(back->Checks.size(), frames / TGameRecord::CheckInterval);

        // The keys come back frame by frame as they went in.
        std::mt19937 hand(frames);
        TFrameKeys keys;
        TRecordCursor cursor(*back);
        for (std::uint32_t f = 0; f < frames; ++f) {
            if (f != 0 && f % TGameRecord::CheckInterval == 0)
                hand();  // the checksum Played() drew
            if (hand() % 6 == 0)
                keys.Bits ^= std::uint16_t(1u << (hand() % 10));
            ASSERT_EQ(cursor.Next(), keys) << "frame " << f;
        }
        EXPECT_TRUE(cursor.AtEnd());
    }
}

TEST(GameRecord, LongRunsAndWholeKeySetsSurvive)
{
    TGameRecord rec;
    for (int i = 0; i < 100000; ++i)
        rec.AddFrame({0x3FF});
    rec.AddFrame({0});
    rec.AddFrame({0x21});
    for (int i = 0; i < 16; ++i)
        rec.AddFrame({0x20});
    for (std::uint32_t i = 0; i < rec.FrameCount() / TGameRecord::CheckInterval; ++i)
        rec.AddCheck(i);
    auto back = Read(rec.Serialize());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Runs(), rec.Runs());
}

TEST(GameRecord, TenMinutesOfPlayIsSmall)
{
    // 30,000 frames at 50 a second; about five key changes a second.
    const auto bytes = Played(30000, 7).Serialize();
    EXPECT_LT(bytes.size(), 8u * 1024);
}

TEST(GameRecord, NameCutAtTheLimitStaysWholeUtf8)
{
    TGameRecord rec;
    rec.Names[0] = std::string(254, 'a') + "é";  // the é straddles byte 255
    auto back = Read(rec.Serialize());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Names[0], std::string(254, 'a'));
}

TEST(GameRecord, DamageIsRefusedWithASentence)
{
    const auto good = Played(600, 3).Serialize();
    ASSERT_TRUE(Read(good));

    // Every truncation and every single flipped bit.
    for (std::size_t n = 0; n < good.size(); ++n) {
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(n));
        std::string error;
        EXPECT_FALSE(Read(cut, &error)) << n;
        EXPECT_FALSE(error.empty());
    }
    for (std::size_t bit = 0; bit < good.size() * 8; ++bit) {
        auto bad = good;
        bad[bit / 8] ^= std::uint8_t(1u << (bit % 8));
        EXPECT_FALSE(Read(bad)) << "bit " << bit;
    }

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* says;
    };
    auto future = good;
    future[4] = 4;
    auto longer = good;
    longer.push_back(0);
    const Case cases[] = {
        {"empty", {}, "not a Zarnok game record"},
        {"another kind of file", {'B', 'M', 0, 0, 0, 0, 0, 0}, "not a Zarnok game record"},
        {"a newer format", future, "format 4"},
        {"a byte too many", longer, "damaged"},
        {"too large", std::vector<std::uint8_t>(TGameRecord::MaxFileBytes + 1, 'Z'), "too large"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Read(c.bytes, &error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
}

TEST(GameRecord, ChecksMustFitTheLength)
{
    TGameRecord rec = Played(500, 1);
    rec.Checks.pop_back();
    std::string error;
    EXPECT_FALSE(Read(rec.Serialize(), &error));
    EXPECT_NE(error.find("checksums"), std::string::npos) << error;
}

} // namespace

namespace {

// A file written byte by byte from the format's description (by a script,
// not by this code): the format stays what the documentation says.
TEST(GameRecord, ReadsAFileWrittenFromTheDescription)
{
    std::ifstream in(std::string(ZARNOK_SOURCE_DIR) + "/fuzz/corpus/record/short-game", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::string error;
    auto rec = TGameRecord::Parse(bytes, &error);
    ASSERT_TRUE(rec) << error;
    EXPECT_EQ(rec->GameVersion, "1.0");
    EXPECT_EQ(rec->Seed, 1234u);
    EXPECT_EQ(rec->Names[0], "Ann");
    EXPECT_EQ(rec->Names[1], "Bob");
    EXPECT_EQ(rec->Scores[1], 250);
    EXPECT_EQ(rec->FrameCount(), 360u);
    EXPECT_EQ(rec->Checks, std::vector<std::uint32_t>{0});
    EXPECT_EQ(rec->FinalCheck, 0xABCDEF01u);
    const std::vector<TKeyRun> runs = {{0, 40}, {1, 5}, {3, 12}, {0x21, 300}, {0x3FF, 2}, {0, 1}};
    EXPECT_EQ(rec->Runs(), runs);
    // Format 1 knew no seats: two players at the keyboard.
    EXPECT_EQ(TGameRecord::FormatOf(bytes), 1);
    EXPECT_EQ(rec->Seats, TSeats{});
}

std::vector<std::uint8_t> FileOf(const char* name)
{
    std::ifstream in(std::string(ZARNOK_SOURCE_DIR) + "/fuzz/corpus/record/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The CRC-32 the format ends with, written out here from its definition.
void Reseal(std::vector<std::uint8_t>& bytes)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i + 4 < bytes.size(); ++i) {
        c ^= bytes[i];
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    c ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i)
        bytes[bytes.size() - 4 + std::size_t(i)] = std::uint8_t(c >> (8 * i));
}

// The same game in format 2, its seats (a hard computer, nobody) written
// after the scores; seats that are no seats are damage.
TEST(GameRecord, Format2KeepsTheSeatsAndRefusesOthers)
{
    auto bytes = FileOf("seats-game");
    std::string error;
    auto rec = TGameRecord::Parse(bytes, &error);
    ASSERT_TRUE(rec) << error;
    EXPECT_EQ(TGameRecord::FormatOf(bytes), 2);
    EXPECT_EQ(rec->Seats, (TSeats{TSeat::Computer(TPilotLevel::Hard), TSeat::Nobody()}));
    EXPECT_EQ(rec->StandIn, TGameRecord::TStandIn{});
    EXPECT_EQ(rec->Runs(), TGameRecord::Parse(FileOf("short-game"), &error)->Runs());
    EXPECT_EQ(TGameRecord::Parse(rec->Serialize(), &error), rec);

    // magic, format, "1.0", seed, start, "Ann", "Bob", two scores.
    const std::size_t seats = 4 + 2 + 4 + 4 + 8 + 4 + 4 + 8;
    ASSERT_EQ(bytes[seats], 1);
    const std::pair<std::uint8_t, std::uint8_t> wrong[] = {{3, 0}, {1, 3}, {0, 1}, {2, 2}, {255, 255}};
    for (const auto& [kind, level] : wrong) {
        SCOPED_TRACE(testing::Message() << int(kind) << "," << int(level));
        auto bad = bytes;
        bad[seats] = kind;
        bad[seats + 1] = level;
        Reseal(bad);
        EXPECT_FALSE(TGameRecord::Parse(bad, &error));
        EXPECT_NE(error.find("seats"), std::string::npos) << error;
    }
}

// Format 3 says which seat the computer took over online and from which
// frame; a stand-in that is no computer's seat, or outside the game, is
// damage.
TEST(GameRecord, Format3KeepsTheStandInAndRefusesOthers)
{
    TGameRecord rec;
    rec.Seats = {TSeat{}, TSeat::Computer(TPilotLevel::Medium)};
    for (std::uint16_t k : {0, 1, 1, 0x20, 0x20})
        rec.AddFrame(TFrameKeys{k});
    rec.StandIn = {2, 3};
    auto bytes = rec.Serialize();
    std::string error;
    auto back = TGameRecord::Parse(bytes, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(TGameRecord::FormatOf(bytes), 3);
    EXPECT_EQ(*back, rec);
    EXPECT_EQ(back->SeatAt(2, 2), TSeat{});
    EXPECT_EQ(back->SeatAt(2, 3), TSeat::Computer(TPilotLevel::Medium));
    EXPECT_EQ(back->SeatAt(1, 4), TSeat{});

    // magic, format, "", seed, start, "", "", two scores, two seats.
    const std::size_t standIn = 4 + 2 + 1 + 4 + 8 + 1 + 1 + 8 + 4;
    ASSERT_EQ(bytes[standIn], 2);
    const std::pair<std::uint8_t, std::uint8_t> wrong[] = {{3, 0}, {0, 1}, {1, 0}, {2, 6}, {255, 3}};
    for (const auto& [seat, frame] : wrong) {
        SCOPED_TRACE(testing::Message() << int(seat) << "," << int(frame));
        auto bad = bytes;
        bad[standIn] = seat;
        bad[standIn + 1] = frame;
        Reseal(bad);
        EXPECT_FALSE(TGameRecord::Parse(bad, &error));
        EXPECT_NE(error.find("stand-in"), std::string::npos) << error;
    }
}

} // namespace
