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

inline constexpr std::uint16_t ProtocolVersion = 1;
inline constexpr int JoinCodeLength = 6;
// Letters and digits that cannot be mistaken for one another when read out.
inline constexpr char JoinCodeAlphabet[] = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
inline constexpr std::size_t MaxVersionLength = 32;
// The most frames of one player's keys a message carries: the latest frame
// and the ones before it, so that a lost packet is covered by the next.
inline constexpr int MaxInputsPerMessage = 16;
inline constexpr int MaxInputDelay = 4;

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

enum class TRefusal : std::uint8_t { WrongCode = 1, WrongVersion = 2, WrongRules = 3, Busy = 4 };

struct TRefuse {
    TRefusal Reason = TRefusal::WrongCode;
    friend bool operator==(const TRefuse&, const TRefuse&) = default;
};

// One player's five keys (bits 0..4 in TPlayerAction order) for the frames
// from First on, and how many frames of the receiver's keys the sender has
// (Ack), so that it sends only what has not arrived. Sent without ENet's
// reliability: each message repeats every frame not yet acknowledged, so a
// lost one is covered by the next instead of holding up the ones behind it.
struct TInput {
    std::uint32_t First = 0;
    std::vector<std::uint8_t> Keys;
    std::uint32_t Ack = 0;
    friend bool operator==(const TInput&, const TInput&) = default;
};

// The world's checksum after a frame both sides have the keys of.
struct TCheck {
    std::uint32_t Frame = 0;
    std::uint32_t Checksum = 0;
    friend bool operator==(const TCheck&, const TCheck&) = default;
};

enum class TQuitReason : std::uint8_t { Quit = 1, GameOver = 2, Desync = 3 };

struct TQuit {
    TQuitReason Reason = TQuitReason::Quit;
    friend bool operator==(const TQuit&, const TQuit&) = default;
};

using TMessage = std::variant<THello, TWelcome, TRefuse, TInput, TCheck, TQuit>;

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
// Reads what a player typed: blanks and case do not matter.
std::optional<TJoinCode> JoinCodeFromText(const std::string& text);

} // namespace net
