// SPDX-License-Identifier: MIT
// TGameRecord: everything needed to play a game again, and its file form.
//
// A game is its generator's seed at the start plus the ten player keys of
// every frame (see TFrameKeys); the rules are deterministic, so those two
// replay it exactly. A checksum of the world every CheckInterval frames, and
// one after the last frame, say whether the rules that play a record back
// are the rules that made it.
//
// The file (".zrec", described in docs/replay-format.md) is little-endian and
// versioned. Parse() treats its input as hostile: every length is checked
// against what is left before anything is read or allocated, so a damaged,
// truncated or future-version file gives an error text and never a crash or
// a huge allocation.
#pragma once

#include "game/playerkeys.h"
#include "game/seats.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A stretch of frames with the same keys down.
struct TKeyRun {
    std::uint16_t Keys = 0;
    std::uint32_t Frames = 0;
    friend bool operator==(const TKeyRun&, const TKeyRun&) = default;
};

class TGameRecord {
public:
    // Format 2 added the seats; a format-1 record is two players at the
    // keyboard, which is all that format 1 could hold. Format 3 added the
    // stand-in; a record before it has none.
    static constexpr std::uint16_t FormatVersion = 3;
    static constexpr std::uint32_t CheckInterval = 250;
    // The longest name kept, in bytes of UTF-8 (the gallery's own limit is
    // shorter).
    static constexpr std::size_t MaxNameBytes = 255;
    // An hour of play is a few tens of kilobytes; nothing larger is read.
    static constexpr std::size_t MaxFileBytes = 4u << 20;

    std::string GameVersion;
    std::uint32_t Seed = 0;
    // Milliseconds since 1970-01-01 UTC.
    std::int64_t StartDate = 0;
    std::string Names[PlayerCount];
    std::int32_t Scores[PlayerCount] = {0, 0};
    // Who flew each ship (at the end of the game, when the computer stood
    // in for a player).
    TSeats Seats{};
    // The seat the computer took over in the middle of a game online, once
    // the connection to the machine of the player flying it was lost for
    // good: that player flew it up to Frame, the computer (the seat's own
    // level in Seats) from Frame on. Seat 0: nobody stood in (Frame 0).
    struct TStandIn {
        std::uint8_t Seat = 0;
        std::uint32_t Frame = 0;
        friend bool operator==(const TStandIn&, const TStandIn&) = default;
    };
    TStandIn StandIn;
    // Who flies Player's seat (1 or 2) in Frame: as Seats says, but a
    // player's before a stand-in's frame.
    TSeat SeatAt(int Player, std::uint32_t Frame) const;

    // While recording: the keys of the frame about to run. A checksum is due
    // after every CheckInterval-th frame (CheckDue()).
    void AddFrame(TFrameKeys keys);
    bool CheckDue() const { return FrameCount() != 0 && FrameCount() % CheckInterval == 0 && Checks.size() < FrameCount() / CheckInterval; }
    void AddCheck(std::uint32_t checksum) { Checks.push_back(checksum); }
    // The world after the last frame, set when the game ends.
    void SetFinalCheck(std::uint32_t checksum) { FinalCheck = checksum; }

    std::uint32_t FrameCount() const { return frameCount; }
    // The keys as stretches of frames (decoded: for tests and tools).
    std::vector<TKeyRun> Runs() const;
    // Checks[i] is the world's checksum after frame (i + 1) * CheckInterval.
    std::vector<std::uint32_t> Checks;
    std::uint32_t FinalCheck = 0;

    // Where recording stands, to go back to when a game played over the
    // network runs frames again: the record only grows between a Mark()
    // and a Rewind() to it, so rewinding cuts what was added since and
    // allocates nothing.
    struct TMark {
        std::size_t Stream = 0;
        TKeyRun Open;
        std::uint16_t StreamKeys = 0;
        std::uint32_t Frames = 0;
        std::size_t Checks = 0;
        std::uint32_t FinalCheck = 0;
        std::int32_t Scores[PlayerCount] = {0, 0};
    };
    TMark Mark() const;
    // Back to a mark this record (not one before it was begun again) made.
    void Rewind(const TMark& mark);

    std::vector<std::uint8_t> Serialize() const;
    // The record, or nullopt with a sentence for the player in *error.
    static std::optional<TGameRecord> Parse(std::span<const std::uint8_t> bytes, std::string* error);
    // A sentence Parse refused a record with, in the words translate gives
    // for the English texts it is made of (the sentence, or its frame and
    // its reason); a sentence that is none of Parse's comes back as it was.
    static std::string TranslateRefusal(const std::string& sentence,
                                        const std::function<std::string(const char*)>& translate);
    // The format a file says it has, from its first bytes; 0 when they are
    // not a record's. (What Parse reads is the same whatever the format.)
    static std::uint16_t FormatOf(std::span<const std::uint8_t> bytes);

    friend bool operator==(const TGameRecord&, const TGameRecord&) = default;

private:
    friend class TRecordCursor;
    void AddRun(std::uint16_t keys, std::uint32_t frames);
    // The key stream of the file, kept encoded while the game is played (a
    // byte or two a stretch, where the stretches themselves would take
    // eight): every stretch but the last, which may still grow.
    std::vector<std::uint8_t> keyStream;
    TKeyRun open;
    std::uint16_t streamKeys = 0;  // the keys at the end of keyStream
    std::uint32_t frameCount = 0;
};

// Hands out a record's keys frame by frame, in order. The record must stay
// as it is while a cursor reads it.
class TRecordCursor {
public:
    explicit TRecordCursor(const TGameRecord& record) : rec(&record) {}
    bool AtEnd() const { return frame >= rec->FrameCount(); }
    // The keys of the next frame; a frame of no keys past the end.
    TFrameKeys Next();
    std::uint32_t Frame() const { return frame; }

private:
    const TGameRecord* rec;
    std::size_t pos = 0;        // in the record's key stream
    TKeyRun run;                // the stretch being handed out
    std::uint32_t frame = 0;
};
