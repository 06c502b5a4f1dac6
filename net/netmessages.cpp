// SPDX-License-Identifier: MIT
#include "net/netmessages.h"
#include "net/playertext.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <random>

namespace net {

namespace {

// Turns the session's messages into bytes and back, and makes, tests and reads join codes. A
// message is a type byte and then its fields, numbers low byte first; names, versions and keys
// come last, after a length byte. Encode picks the layout by the variant's type, and ParseMessage
// checks sizes and reads the fields in the same order, so the two must change together. These type
// numbers go over the wire, so both machines must agree on them. A message that fails a check
// gives nothing, with a short reason.
enum TType : std::uint8_t { tHello = 1, tWelcome = 2, tRefuse = 3, tInput = 4, tCheck = 5, tQuit = 6, tReady = 7, tAway = 8, tRematch = 10, tKept = 11 };

class TOut {
public:
    std::vector<std::uint8_t> Bytes;
    void U8(std::uint8_t v) { Bytes.push_back(v); }
    // Low byte first whatever the machine's own order: 0x1234 goes out as 0x34, 0x12.
    void U16(std::uint16_t v) { U8(std::uint8_t(v)), U8(std::uint8_t(v >> 8)); }
    void U32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            U8(std::uint8_t(v >> (8 * i)));
    }
};

class TIn {
public:
    explicit TIn(std::span<const std::uint8_t> b) : bytes(b) {}
    std::size_t Left() const { return bytes.size() - pos; }
    // Callers check Left() first: every message has a fixed layout up to its
    // one variable part, whose length is checked on its own.
    std::uint8_t U8() { return bytes[pos++]; }
    // Reads two bytes unchecked and joins them low byte first, the reverse of TOut's U16.
    std::uint16_t U16()
    {
        const std::uint16_t v = std::uint16_t(bytes[pos] | bytes[pos + 1] << 8);
        pos += 2;
        return v;
    }
    std::uint32_t U32()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(bytes[pos + std::size_t(i)]) << (8 * i);
        pos += 4;
        return v;
    }

private:
    // Borrowed from the caller, whose buffer must stay in place while the message is read.
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
};

std::optional<TMessage> Drop(std::string* why, const char* text)
{
    if (why)
        *why = text;
    return std::nullopt;
}

// strchr also finds the terminating zero, so without the first test a zeroed code would pass as a
// real one.
bool InAlphabet(char c)
{
    return c != '\0' && std::strchr(JoinCodeAlphabet, c) != nullptr;
}

} // namespace

// Cuts only the version and the file name to length. Other fields go out as given, so the sender
// must keep them in the ranges ParseMessage takes, or the other side drops the message.
std::vector<std::uint8_t> Encode(const TMessage& message)
{
    TOut o;
    std::visit(
        [&o](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, THello>) {
                o.U8(tHello);
                o.U16(m.Protocol);
                o.U32(m.RulesChecksum);
                for (char c : m.JoinCode)
                    o.U8(std::uint8_t(c));
                // An overlong version is cut, because the receiver drops a hello whose version is
                // longer than this.
                const std::size_t n = std::min(m.GameVersion.size(), MaxVersionLength);
                o.U8(std::uint8_t(n));
                o.Bytes.insert(o.Bytes.end(), m.GameVersion.begin(), m.GameVersion.begin() + std::ptrdiff_t(n));
            } else if constexpr (std::is_same_v<T, TWelcome>) {
                o.U8(tWelcome);
                o.U16(m.Protocol);
                o.U32(m.Seed);
                o.U8(m.InputDelay);
            } else if constexpr (std::is_same_v<T, TRefuse>) {
                o.U8(tRefuse);
                o.U8(std::uint8_t(m.Reason));
                // The wait is on the wire only for a lock-out; ParseMessage works out the
                // refusal's size from the same condition.
                if (m.Reason == TRefusal::LockedOut)
                    o.U16(m.WaitSeconds);
            } else if constexpr (std::is_same_v<T, TInput>) {
                o.U8(tInput);
                o.U32(m.First);
                o.U32(m.Ack);
                // A negative lead travels as its two's complement byte: -3 goes out as 0xFD and is
                // cast back on arrival.
                o.U8(std::uint8_t(m.Lead));
                o.U8(std::uint8_t(m.Keys.size()));
                o.Bytes.insert(o.Bytes.end(), m.Keys.begin(), m.Keys.end());
            } else if constexpr (std::is_same_v<T, TCheck>) {
                o.U8(tCheck);
                o.U32(m.Frame);
                o.U32(m.Checksum);
            } else if constexpr (std::is_same_v<T, TQuit>) {
                o.U8(tQuit);
                o.U8(std::uint8_t(m.Reason));
                o.U32(m.Frame);
                o.U32(m.Checksum);
                o.U32(m.OtherChecksum);
            } else if constexpr (std::is_same_v<T, TReady>) {
                o.U8(tReady);
                o.U8(m.InputDelay);
            } else if constexpr (std::is_same_v<T, TAway>) {
                o.U8(tAway);
                o.U8(std::uint8_t(m.Reason));
            } else if constexpr (std::is_same_v<T, TKept>) {
                o.U8(tKept);
                const std::size_t n = std::min(m.FileName.size(), MaxKeptNameLength);
                o.U8(std::uint8_t(n));
                o.Bytes.insert(o.Bytes.end(), m.FileName.begin(), m.FileName.begin() + std::ptrdiff_t(n));
            } else {
                // A message type added to the variant without a branch of its own stops the build
                // here instead of going out as a rematch.
                static_assert(std::is_same_v<T, TRematch>);
                o.U8(tRematch);
                o.U8(m.Yes ? 1 : 0);
                o.U32(m.Seed);
                o.U32(m.Frames);
            }
        },
        message);
    // Bytes is a member, which a plain return would copy; the move hands over its buffer.
    return std::move(o.Bytes);
}

std::optional<TMessage> ParseMessage(std::span<const std::uint8_t> bytes, std::string* why)
{
    if (bytes.empty())
        return Drop(why, "empty message");
    TIn in(bytes);
    // The type byte is used up here, so the sizes tested in the cases count only what follows it.
    switch (in.U8()) {
    case tHello: {
        // Covers all up to and including the version's length byte: 2 + 4 + 6 + 1 = 13 bytes with
        // a six-character code.
        if (in.Left() < 2 + 4 + JoinCodeLength + 1)
            return Drop(why, "hello too short");
        THello h;
        h.Protocol = in.U16();
        h.RulesChecksum = in.U32();
        for (char& c : h.JoinCode)
            c = char(in.U8());
        const std::size_t n = in.U8();
        // The rest must be exactly the version, so a hello cut short and one with bytes left over
        // both fail.
        if (n > MaxVersionLength || in.Left() != n)
            return Drop(why, "hello of the wrong size");
        for (std::size_t i = 0; i < n; ++i) {
            const auto c = in.U8();
            if (c < 0x20 || c > 0x7E)
                return Drop(why, "game version not printable");
            h.GameVersion.push_back(char(c));
        }
        // A wrong version or code is answered with a refusal by the host,
        // so the hello itself still parses; a code outside the alphabet is
        // not a code at all.
        if (!IsJoinCode(h.JoinCode))
            return Drop(why, "join code not a code");
        return h;
    }
    case tWelcome: {
        if (in.Left() != 2 + 4 + 1)
            return Drop(why, "welcome of the wrong size");
        TWelcome w;
        w.Protocol = in.U16();
        w.Seed = in.U32();
        w.InputDelay = in.U8();
        // AutoInputDelay is let through beside the plain range. A ready message has no such
        // exception and must name a delay up to MaxInputDelay.
        if (w.InputDelay > MaxInputDelay && w.InputDelay != AutoInputDelay)
            return Drop(why, "input delay out of range");
        return w;
    }
    case tRefuse: {
        if (in.Left() < 1)
            return Drop(why, "refusal of the wrong size");
        const auto r = in.U8();
        // The byte is tested before the cast to the enum. A reason numbered outside these two ends
        // is dropped until the bounds are moved.
        if (r < std::uint8_t(TRefusal::WrongCode) || r > std::uint8_t(TRefusal::LockedOut))
            return Drop(why, "unknown refusal");
        TRefuse refuse{TRefusal(r)};
        // The size depends on the reason: two more bytes for a lock-out, none for the others.
        if (in.Left() != (refuse.Reason == TRefusal::LockedOut ? 2u : 0u))
            return Drop(why, "refusal of the wrong size");
        // The wait is read inside the condition, and only for a lock-out; other refusals keep the
        // field's default.
        if (refuse.Reason == TRefusal::LockedOut && (refuse.WaitSeconds = in.U16()) == 0)
            return Drop(why, "a lock-out without a wait");
        return refuse;
    }
    case tInput: {
        if (in.Left() < 4 + 4 + 1 + 1)
            return Drop(why, "input too short");
        TInput i;
        i.First = in.U32();
        i.Ack = in.U32();
        i.Lead = std::int8_t(in.U8());
        const std::size_t n = in.U8();
        // The count must match the bytes left exactly, and a message without keys is refused.
        if (n == 0 || n > std::size_t(MaxInputsPerMessage) || in.Left() != n)
            return Drop(why, "input of the wrong size");
        // Added in 64 bits so that the sum cannot wrap. First 0xFFFFFFFE with one key gives
        // 0xFFFFFFFF and passes; with two it gives 0x100000000 and is dropped. The frame after the
        // last key therefore still fits in 32 bits.
        if (std::uint64_t(i.First) + n > 0xFFFFFFFFu)
            return Drop(why, "input frames out of range");
        for (std::size_t k = 0; k < n; ++k) {
            const auto keys = in.U8();
            // Keys use the five low bits only, so 0x1F passes and 0x20 is refused.
            if (keys & 0xE0)
                return Drop(why, "input holds keys that are not keys");
            i.Keys.push_back(keys);
        }
        return i;
    }
    case tCheck: {
        if (in.Left() != 8)
            return Drop(why, "check of the wrong size");
        TCheck c;
        c.Frame = in.U32();
        c.Checksum = in.U32();
        return c;
    }
    case tQuit: {
        // The reason byte and three 32-bit numbers, 13 bytes, whatever the reason is.
        if (in.Left() != 1 + 3 * 4)
            return Drop(why, "quit of the wrong size");
        const auto r = in.U8();
        if (r < std::uint8_t(TQuitReason::Quit) || r > std::uint8_t(TQuitReason::Desync))
            return Drop(why, "unknown quit");
        TQuit q{TQuitReason(r)};
        q.Frame = in.U32();
        q.Checksum = in.U32();
        q.OtherChecksum = in.U32();
        return q;
    }
    case tReady: {
        if (in.Left() != 1)
            return Drop(why, "ready of the wrong size");
        TReady r{in.U8()};
        if (r.InputDelay > MaxInputDelay)
            return Drop(why, "input delay out of range");
        return r;
    }
    case tRematch: {
        if (in.Left() != 1 + 4 + 4)
            return Drop(why, "rematch of the wrong size");
        const auto yes = in.U8();
        // Only the two values Encode writes are taken, so any other byte is an error and not a
        // yes.
        if (yes > 1)
            return Drop(why, "rematch neither yes nor no");
        TRematch r{yes == 1};
        r.Seed = in.U32();
        r.Frames = in.U32();
        return r;
    }
    case tAway: {
        if (in.Left() != 1)
            return Drop(why, "away of the wrong size");
        const auto r = in.U8();
        // Every value from zero up to Box counts as a reason, so only the upper end is tested.
        if (r > std::uint8_t(TAwayReason::Box))
            return Drop(why, "unknown reason for being away");
        return TAway{TAwayReason(r)};
    }
    case tKept: {
        // Any bytes: the name is shown, cleaned, and used for nothing else.
        if (in.Left() < 1)
            return Drop(why, "kept record too short");
        const std::size_t n = in.U8();
        if (n > MaxKeptNameLength || in.Left() != n)
            return Drop(why, "kept record of the wrong size");
        TKept k;
        for (std::size_t i = 0; i < n; ++i)
            k.FileName.push_back(char(in.U8()));
        return k;
    }
    // Numbers that TType does not have, such as 0 or 9, end here.
    default:
        return Drop(why, "unknown message type");
    }
}

bool IsJoinCode(const TJoinCode& code)
{
    return std::all_of(code.begin(), code.end(), InAlphabet);
}

TJoinCode NewJoinCode()
{
    std::random_device entropy;
    // The bounds are inclusive and sizeof counts the terminating zero, hence minus two: an
    // alphabet of four letters has size 5 and last index 3. JoinCodeAlphabet must stay an array,
    // as sizeof a pointer would give another number.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof JoinCodeAlphabet - 2);
    TJoinCode code{};
    for (char& c : code)
        c = JoinCodeAlphabet[pick(entropy)];
    return code;
}

std::string ToString(const TJoinCode& code)
{
    return std::string(code.begin(), code.end());
}

const char* const NotInCodeAlphabet =
    QT_TRANSLATE_NOOP("TNetSession", "A join code has only the letters and digits the host's game shows: never 0, 1, I, "
                                     "L or O, which would be taken for others.");

// Reads a code as a player types it. Both reasons are string literals, so the pointer left in *why
// stays valid and nobody frees it.
std::optional<TJoinCode> JoinCodeFromText(const std::string& text, const char** why)
{
    const auto fail = [why](const char* reason) -> std::optional<TJoinCode> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const char* const length =
        QT_TRANSLATE_NOOP("TNetSession", "A join code is the six letters and digits the host's game shows.");
    TJoinCode code{};
    int n = 0;
    // Taken as unsigned because isspace and toupper are undefined for negative values, which bytes
    // outside ASCII may be as plain char.
    for (unsigned char c : text) {
        // Blanks and dashes are skipped wherever they stand, so "k7m-qx2" and "K7M QX2" both give
        // K7MQX2.
        if (std::isspace(c) || c == '-')
            continue;
        // Tested before storing, which keeps the index inside the array when the text is too long.
        if (n == JoinCodeLength)
            return fail(length);
        code[std::size_t(n++)] = char(std::toupper(c));
    }
    // Too few characters, an empty text among them. The length comes before the alphabet, so a
    // player who typed six characters with an O is told about the letter and not the length.
    if (n != JoinCodeLength)
        return fail(length);
    if (!IsJoinCode(code))
        return fail(NotInCodeAlphabet);
    return code;
}

} // namespace net
