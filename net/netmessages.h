// SPDX-License-Identifier: MIT
// The messages two games exchange when they play over the network.
//
// Everything a peer sends is hostile until ParseMessage() has checked it:
// the type, the exact size for that type, the protocol version and every
// field's range. Nothing in a message is ever run, opened as a path or shown
// as it came: the game version is kept only as printable ASCII, and the join
// code only from its own alphabet. Numbers are little-endian; the first byte
// is the type.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace net {

inline constexpr std::uint16_t ProtocolVersion = 2;
inline constexpr int JoinCodeLength = 6;
// Letters and digits that cannot be mistaken for one another when read out.
inline constexpr char JoinCodeAlphabet[] = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
inline constexpr std::size_t MaxVersionLength = 32;
// The most frames of one player's keys a message carries: the latest frame
// and the ones before it, so that a lost packet is covered by the next.
inline constexpr int MaxInputsPerMessage = 32;
inline constexpr int MaxInputDelay = 4;
// A welcome's input delay that leaves it to the joiner, from the round trip
// it measured between its hello and the welcome.
inline constexpr std::uint8_t AutoInputDelay = 0xFF;
// The delay for a measured round trip: about one way's worth of frames.
constexpr int AutoDelayFor(std::uint32_t roundTripMs, int frameMs = 20)
{
    const auto frames = int((roundTripMs / 2 + std::uint32_t(frameMs) / 2) / std::uint32_t(frameMs));
    return frames < MaxInputDelay ? frames : MaxInputDelay;
}

using TJoinCode = std::array<char, JoinCodeLength>;

// Peer to host: who I am and the code the host showed.
struct THello {
    std::uint16_t Protocol = ProtocolVersion;
    std::string GameVersion;
    std::uint32_t RulesChecksum = 0;
    TJoinCode JoinCode{};
    friend bool operator==(const THello&, const THello&) = default;
};

// Host to peer: accepted; the game starts from this seed.
struct TWelcome {
    std::uint16_t Protocol = ProtocolVersion;
    std::uint32_t Seed = 0;
    std::uint8_t InputDelay = 2;
    friend bool operator==(const TWelcome&, const TWelcome&) = default;
};

// Peer to host: the welcome arrived; the game's frames start now, with this
// input delay (the host's, or the joiner's choice when the host left it to
// it). The host starts its own on this, so that it never sends keys to a
// peer that has not been welcomed; keys that overtake it wait for it.
struct TReady {
    std::uint8_t InputDelay = 2;
    friend bool operator==(const TReady&, const TReady&) = default;
};

// LockedOut: the address the hello came from tried too many wrong codes
// and is let in again after WaitSeconds, whatever code it sends now. It came
// after the first four, and a game of a version before it reads such a
// refusal as a message that is not one: the host follows it with a Busy,
// which such a game ends on (it says nothing of the code either).
enum class TRefusal : std::uint8_t { WrongCode = 1, WrongVersion = 2, WrongRules = 3, Busy = 4, LockedOut = 5 };

struct TRefuse {
    TRefusal Reason = TRefusal::WrongCode;
    std::uint16_t WaitSeconds = 0; // LockedOut only (at least 1), on the wire after the reason
    friend bool operator==(const TRefuse&, const TRefuse&) = default;
};

// One player's five keys (bits 0..4 in TPlayerAction order) for the frames
// from First on, and how many frames of the receiver's keys the sender has
// (Ack), so that it sends only what has not arrived; and how many frames
// the sender is ahead of the receiver as far as it can tell (Lead: its
// frame less the receiver's frame its keys say), for keeping the two in
// step. Sent without ENet's
// reliability: each message repeats every frame not yet acknowledged, so a
// lost one is covered by the next instead of holding up the ones behind it.
struct TInput {
    std::uint32_t First = 0;
    std::vector<std::uint8_t> Keys;
    std::uint32_t Ack = 0;
    std::int8_t Lead = 0;
    friend bool operator==(const TInput&, const TInput&) = default;
};

// The world's checksum after a frame both sides have the keys of.
struct TCheck {
    std::uint32_t Frame = 0;
    std::uint32_t Checksum = 0;
    friend bool operator==(const TCheck&, const TCheck&) = default;
};

enum class TQuitReason : std::uint8_t { Quit = 1, GameOver = 2, Desync = 3 };

// Frame: for a quit, the frame the game ends on, the last whose keys both
// sides are known to have; for a desync, the first checked frame whose
// checksums differed, the sender's (Checksum) and the receiver's as the
// sender had it (OtherChecksum).
struct TQuit {
    TQuitReason Reason = TQuitReason::Quit;
    std::uint32_t Frame = 0;
    std::uint32_t Checksum = 0;
    std::uint32_t OtherChecksum = 0;
    friend bool operator==(const TQuit&, const TQuit&) = default;
};

// After a game both saw end (a TQuit for the game over, the connection
// kept): whether the sender's player wants another game on this
// connection. The host's Yes carries the new game's seed (the joiner's
// is 0). Frames: the highest frame number the sender sent or received on
// this connection, so that both number the new game's frames past every
// message of the last one still on its way.
struct TRematch {
    bool Yes = false;
    std::uint32_t Seed = 0;
    std::uint32_t Frames = 0;
    friend bool operator==(const TRematch&, const TRematch&) = default;
};

// Why a side's player has stopped playing for a while: a box is up over
// its game (Back: it has gone). The other side tells its player why it
// waits, and how long until the game goes on without them.
enum class TAwayReason : std::uint8_t { Back = 0, Controls = 1, Gallery = 2, Leaving = 3, Box = 4 };

struct TAway {
    TAwayReason Reason = TAwayReason::Back;
    friend bool operator==(const TAway&, const TAway&) = default;
};

// After a desync: the name of the file the sender kept its record of the
// game in, for the other side's player to find both. The receiver only
// shows it (it is the other machine's, never a path here).
inline constexpr std::size_t MaxKeptNameLength = 64;
struct TKept {
    std::string FileName;
    friend bool operator==(const TKept&, const TKept&) = default;
};

using TMessage = std::variant<THello, TWelcome, TRefuse, TInput, TCheck, TQuit, TReady, TRematch, TAway, TKept>;


std::vector<std::uint8_t> Encode(const TMessage& message);
// The message, or nullopt when the bytes are not one (why, in *why, for the
// count of dropped messages and the log; never shown to the player as it
// came).
std::optional<TMessage> ParseMessage(std::span<const std::uint8_t> bytes, std::string* why = nullptr);

bool IsJoinCode(const TJoinCode& code);
// A fresh code from the system's entropy source (never the game's
// generator, which both sides must keep in step).
TJoinCode NewJoinCode();
std::string ToString(const TJoinCode& code);
// Reads what a player typed: blanks, dashes and case do not matter. Null
// when it is not a code, with why in *why (a text of net/playertext.h's,
// untranslated): too short or too long, or a character no code has.
std::optional<TJoinCode> JoinCodeFromText(const std::string& text, const char** why = nullptr);
// Why a code holding a character outside the alphabet is none.
extern const char* const NotInCodeAlphabet;

} // namespace net
