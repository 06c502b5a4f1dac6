// SPDX-License-Identifier: MIT
#include "game/record.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <limits>

namespace {

// Parse and FormatOf compare these bytes first, before they believe any other field.
constexpr std::array<std::uint8_t, 4> Magic = {'Z', 'R', 'E', 'C'};

// In a key event's low nibble: the one key that changed, or this marker for
// a whole new set of keys in the two bytes that follow.
constexpr std::uint8_t WholeKeys = 15;

// The common reflected CRC-32, as zlib computes it; no bytes at all give 0. Serialize and Parse
// must agree on it, so a change here makes existing files fail their checksum.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes)
{
    // Built on the first call and kept. Entry i is what eight single-bit steps make of the byte i,
    // so the loop below can take a whole byte per lookup.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes)
        c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Appends values to Bytes, low byte first whatever the machine's own order. TReader has a
// counterpart for each method, and the two must change together.
class TWriter {
public:
    std::vector<std::uint8_t> Bytes;
    void U8(std::uint8_t v) { Bytes.push_back(v); }
    void U16(std::uint16_t v) { Unsigned(v, 2); }
    void U32(std::uint32_t v) { Unsigned(v, 4); }
    void I32(std::int32_t v) { Unsigned(std::uint32_t(v), 4); }
    void I64(std::int64_t v) { Unsigned(std::uint64_t(v), 8); }
    // Seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes AC 02,
    // and anything below 128 takes one byte. The longest value takes five.
    void VarU32(std::uint32_t v)
    {
        while (v >= 0x80) {
            U8(std::uint8_t(v | 0x80));
            v >>= 7;
        }
        U8(std::uint8_t(v));
    }
    // Cut to the byte limit on a character boundary, so that what is read
    // back is still whole UTF-8 when it went in as UTF-8.
    void Text(const std::string& s)
    {
        std::size_t n = std::min(s.size(), TGameRecord::MaxNameBytes);
        // s[n] is the first byte left out. While it continues a character, the cut moves back:
        // after 254 ASCII bytes and a two-byte character, n goes from 255 to 254 and the character
        // is dropped whole.
        if (n < s.size())
            while (n > 0 && (std::uint8_t(s[n]) & 0xC0) == 0x80)
                --n;
        // The length has one byte, so MaxNameBytes cannot grow past 255 without a new format.
        U8(std::uint8_t(n));
        Bytes.insert(Bytes.end(), s.begin(), s.begin() + std::ptrdiff_t(n));
    }

private:
    void Unsigned(std::uint64_t v, int size)
    {
        for (int i = 0; i < size; ++i)
            U8(std::uint8_t(v >> (8 * i)));
    }
};

// Reads what TWriter wrote, from bytes it does not own. A failure sticks: later numbers come back
// as 0 and later texts empty, so a caller may read several fields and ask Failed() once, before
// using them.
class TReader {
public:
    explicit TReader(std::span<const std::uint8_t> b) : bytes(b) {}
    bool Failed() const { return failed; }
    // Nothing is left after a failure, which also ends the loops that run while Left() is above 0.
    std::size_t Left() const { return failed ? 0 : bytes.size() - pos; }

    std::uint8_t U8() { return std::uint8_t(Unsigned(1)); }
    std::uint16_t U16() { return std::uint16_t(Unsigned(2)); }
    std::uint32_t U32() { return std::uint32_t(Unsigned(4)); }
    std::int32_t I32() { return std::int32_t(std::uint32_t(Unsigned(4))); }
    std::int64_t I64() { return std::int64_t(Unsigned(8)); }
    // Takes at most five bytes. They can carry 35 bits, so the sum is kept in 64 and refused when
    // it exceeds 32. Input that breaks off yields a 0 byte, which ends the loop with failed
    // already set.
    std::uint32_t VarU32()
    {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const std::uint8_t b = U8();
            v |= std::uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) {
                if (v > std::numeric_limits<std::uint32_t>::max())
                    failed = true;
                return std::uint32_t(v);
            }
        }
        failed = true;
        return 0;
    }
    std::string Text()
    {
        const std::size_t n = U8();
        if (n > Left()) {
            failed = true;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(bytes.data() + pos), n);
        pos += n;
        return s;
    }
    // Returns a view into the input, not a copy, so the input must outlive it. Comparing n with
    // what is left, rather than adding it to pos, cannot overflow.
    std::span<const std::uint8_t> Take(std::size_t n)
    {
        if (n > Left()) {
            failed = true;
            return {};
        }
        auto s = bytes.subspan(pos, n);
        pos += n;
        return s;
    }

private:
    // All or nothing: when fewer than size bytes are left, pos stays put and the reader fails.
    std::uint64_t Unsigned(int size)
    {
        if (Left() < std::size_t(size)) {
            failed = true;
            return 0;
        }
        std::uint64_t v = 0;
        for (int i = 0; i < size; ++i)
            v |= std::uint64_t(bytes[pos + std::size_t(i)]) << (8 * i);
        pos += std::size_t(size);
        return v;
    }

    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
    bool failed = false;
};

// Lets Parse refuse in one statement; error may be null when the caller wants no text.
std::optional<TGameRecord> Fail(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
    return std::nullopt;
}

// The sentences a record is refused with, in English; the program shows
// them in the player's language (TranslateRefusal), so each is marked for
// the translations. %1 and %2 are numbers, or a reason of the list below.
const char* const TooLarge = QT_TRANSLATE_NOOP("GameRecord", "This file is too large to be a game record.");
const char* const NotARecord = QT_TRANSLATE_NOOP("GameRecord", "This file is not a Zarnok game record.");
const char* const OtherFormat = QT_TRANSLATE_NOOP(
    "GameRecord", "This game record has format %1, which this version of Zarnok cannot read (it reads format %2).");
const char* const DamagedBecause = QT_TRANSLATE_NOOP("GameRecord", "This game record is damaged (%1).");
const char* const EndsTooEarly = QT_TRANSLATE_NOOP("GameRecord", "it ends too early");
const char* const BadChecksum = QT_TRANSLATE_NOOP("GameRecord", "its contents do not match their checksum");
const char* const NoSeats = QT_TRANSLATE_NOOP("GameRecord", "its seats are not seats");
const char* const ChecksNotFitting = QT_TRANSLATE_NOOP("GameRecord", "its checksums do not fit its length");
const char* const NoStandIn = QT_TRANSLATE_NOOP("GameRecord", "its stand-in is no seat the computer took over");
const char* const MoreThanARecord = QT_TRANSLATE_NOOP("GameRecord", "it holds more than a record");
const char* const MoreFrames = QT_TRANSLATE_NOOP("GameRecord", "it holds more frames than it says");
const char* const FewerFrames = QT_TRANSLATE_NOOP("GameRecord", "it holds fewer frames than it says");
const char* const KeysNotKeys = QT_TRANSLATE_NOOP("GameRecord", "its keys are not keys");
const char* const KeysEndTooEarly = QT_TRANSLATE_NOOP("GameRecord", "its keys end too early");
// Every reason given to Damaged must be listed here, or TranslateRefusal will not recognise the
// sentence and hands it back in English.
const char* const Reasons[] = {EndsTooEarly,    BadChecksum, NoSeats,     ChecksNotFitting, NoStandIn,
                               MoreThanARecord, MoreFrames,  FewerFrames, KeysNotKeys,      KeysEndTooEarly};

// The text with %1 and %2 replaced (each once at most, as in the sentences
// above; what replaces them is never looked at again).
std::string Filled(std::string_view text, std::string_view one, std::string_view two = {})
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
            out += text[i + 1] == '1' ? one : two;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Parse builds its sentences with this and TranslateRefusal builds them again to compare, so both
// sides must use it.
std::string Damaged(const char* why)
{
    return Filled(DamagedBecause, why);
}

bool Digits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One stretch of the key stream. One byte in most frames of play: a change
// is nearly always one key pressed or let go, and most stretches are short.
void EncodeRun(TWriter& w, std::uint16_t previous, bool first, const TKeyRun& run)
{
    // The bits that differ from the stretch before. Three ways to write them follow from it: from
    // no keys to key bit 2 for 7 frames is the single byte 72, high nibble 7 and low nibble 2.
    const std::uint16_t changed = run.Keys ^ previous;
    std::uint8_t low = WholeKeys;
    // A value with one bit set has nothing in common with itself minus one. The first stretch is
    // written whole, as are changes of several keys at once: key bit 2 for 20 frames at the start
    // gives 0F, 04 00, 14.
    if (!first && changed != 0 && (changed & (changed - 1)) == 0)
        for (std::uint8_t bit = 0; bit < 16; ++bit)
            if (changed == (1u << bit))
                low = bit;
    // Counts from 1 to 15 fit the high nibble; 0 there says that the count follows. Callers leave
    // out stretches of no frames, so 0 is free for this.
    const std::uint8_t high = run.Frames < 16 ? std::uint8_t(run.Frames) : 0;
    w.U8(std::uint8_t(high << 4 | low));
    if (low == WholeKeys)
        w.U16(run.Keys);
    if (high == 0)
        w.VarU32(run.Frames);
}

// The next stretch from a key stream; keys holds the keys before it and
// after it. Empty text when it is a stretch, else what is wrong.
const char* DecodeRun(TReader& r, std::uint16_t& keys, std::uint32_t& frames)
{
    // The order of reading is EncodeRun's: the event, then the whole keys if marked, then the long
    // count if marked.
    const std::uint8_t event = r.U8();
    const std::uint8_t low = event & 0x0F;
    frames = event >> 4;
    // A low nibble of 0 to 9 toggles that key, 15 announces a whole set, and 10 to 14 mean nothing
    // and are refused.
    if (low == WholeKeys)
        keys = r.U16();
    else if (low < PlayerCount * PlayerActionCount)
        keys ^= std::uint16_t(1u << low);
    else
        return KeysNotKeys;
    if (frames == 0)
        frames = r.VarU32();
    // Asked before the values are judged: a failed read gives 0, which would otherwise be reported
    // as bad keys instead of an early end.
    if (r.Failed())
        return KeysEndTooEarly;
    // A whole set can carry bits above the ten keys, and a count written out can still be 0;
    // neither is a stretch.
    if ((keys & ~TFrameKeys::Mask) != 0 || frames == 0)
        return KeysNotKeys;
    return "";
}

} // namespace

void TGameRecord::AddFrame(TFrameKeys keys)
{
    // Stray high bits are dropped here, because DecodeRun would refuse a stream that held them.
    AddRun(keys.Bits & TFrameKeys::Mask, 1);
}

// Lengthens the open stretch while the keys stay the same, and encodes it into keyStream when they
// change. Parse feeds its stretches through here too, so a record read back from Serialize has the
// same inner state and compares equal.
void TGameRecord::AddRun(std::uint16_t keys, std::uint32_t frames)
{
    // No frames in open means that nothing has been recorded yet, so there is nothing to close.
    // After three frames without keys, a key press first writes 3F 00 00.
    if (open.Frames != 0 && open.Keys != keys) {
        TWriter w;
        // The stream is moved into the writer and back, not copied, as this runs at every key
        // change. Its being empty is what marks the first stretch.
        w.Bytes = std::move(keyStream);
        EncodeRun(w, streamKeys, w.Bytes.empty(), open);
        keyStream = std::move(w.Bytes);
        // The next stretch is encoded as a change from these keys, so they must follow the stream.
        streamKeys = open.Keys;
        open = {};
    }
    open.Keys = keys;
    open.Frames += frames;
    frameCount += frames;
}

// Sizes are enough for the stream and the checksums, since both grow at their ends; the open
// stretch is copied because it changes in place. Seats and StandIn are not part of a mark.
TGameRecord::TMark TGameRecord::Mark() const
{
    return {keyStream.size(), open, streamKeys, frameCount, Checks.size(), FinalCheck, {Scores[0], Scores[1]}};
}

void TGameRecord::Rewind(const TMark& mark)
{
    // If the stretch open at the mark has been encoded since, the cut removes it and the next line
    // opens it again at its old length. The minimum keeps resize from ever adding bytes.
    keyStream.resize(std::min(keyStream.size(), mark.Stream));
    open = mark.Open;
    streamKeys = mark.StreamKeys;
    frameCount = mark.Frames;
    Checks.resize(std::min(Checks.size(), mark.Checks));
    FinalCheck = mark.FinalCheck;
    Scores[0] = mark.Scores[0];
    Scores[1] = mark.Scores[1];
}

std::vector<TKeyRun> TGameRecord::Runs() const
{
    std::vector<TKeyRun> runs;
    TReader r(keyStream);
    // Carried from stretch to stretch, since most events say just which key changed.
    std::uint16_t keys = 0;
    while (r.Left() > 0) {
        std::uint32_t frames = 0;
        DecodeRun(r, keys, frames);
        runs.push_back({keys, frames});
    }
    if (open.Frames != 0)
        runs.push_back(open);
    return runs;
}

std::vector<std::uint8_t> TGameRecord::Serialize() const
{
    TWriter w;
    for (auto b : Magic)
        w.U8(b);
    w.U16(FormatVersion);
    w.Text(GameVersion);
    w.U32(Seed);
    w.I64(StartDate);
    for (const auto& name : Names)
        w.Text(name);
    for (auto score : Scores)
        w.I32(score);
    for (const TSeat& seat : Seats) {
        w.U8(std::uint8_t(seat.Kind));
        w.U8(std::uint8_t(seat.Level));
    }
    w.U8(StandIn.Seat);
    w.U32(StandIn.Frame);
    w.U32(frameCount);
    w.U32(FinalCheck);
    w.U32(std::uint32_t(Checks.size()));
    for (auto c : Checks)
        w.U32(c);

    // The last stretch is closed in a copy of the stream, so saving leaves the record as it was
    // and recording can go on.
    TWriter keys;
    keys.Bytes = keyStream;
    if (open.Frames != 0)
        EncodeRun(keys, streamKeys, keyStream.empty(), open);
    w.U32(std::uint32_t(keys.Bytes.size()));
    w.Bytes.insert(w.Bytes.end(), keys.Bytes.begin(), keys.Bytes.end());
    // Covers everything before it, magic and version included, and has to be the last thing
    // written: Parse looks for it in the final four bytes.
    w.U32(Crc32(w.Bytes));
    // Bytes is a member of a local, which a plain return would copy.
    return std::move(w.Bytes);
}

// Goes from the outside in: size, magic, version, checksum, then the fields and the keys. Each
// step relies on the ones before it, and the first that fails chooses the sentence.
std::optional<TGameRecord> TGameRecord::Parse(std::span<const std::uint8_t> bytes, std::string* error)
{
    if (bytes.size() > MaxFileBytes)
        return Fail(error, TooLarge);
    TReader r(bytes);
    auto magic = r.Take(Magic.size());
    // Failed() has to be asked as well: for a file shorter than the magic, Take gives an empty
    // span, which std::equal would accept.
    if (r.Failed() || !std::equal(magic.begin(), magic.end(), Magic.begin()))
        return Fail(error, NotARecord);
    const std::uint16_t version = r.U16();
    if (r.Failed())
        return Fail(error, Damaged(EndsTooEarly));
    // Judged before the checksum, so that a file of a later format is refused for its format and
    // not called damaged.
    if (version == 0 || version > FormatVersion)
        return Fail(error, Filled(OtherFormat, std::to_string(version), std::to_string(FormatVersion)));
    if (bytes.size() < 4)
        return Fail(error, Damaged(EndsTooEarly));
    const auto body = bytes.first(bytes.size() - 4);
    TReader tail(bytes.last(4));
    if (Crc32(body) != tail.U32())
        return Fail(error, Damaged(BadChecksum));

    TGameRecord rec;
    // Starts over on the bytes without the checksum, so no field can run into it. A matching
    // checksum does not prove the values sensible, so they are still checked one by one.
    TReader b(body);
    b.Take(Magic.size());
    b.U16();
    rec.GameVersion = b.Text();
    rec.Seed = b.U32();
    rec.StartDate = b.I64();
    for (auto& name : rec.Names)
        name = b.Text();
    for (auto& score : rec.Scores)
        score = b.I32();
    // In format 1 the seats keep their defaults.
    if (version >= 2)
        for (TSeat& seat : rec.Seats) {
            const unsigned kind = b.U8();
            const unsigned level = b.U8();
            // Without this a file that ends here would be read as seat numbers of 0 and judged as
            // such.
            if (b.Failed())
                return Fail(error, Damaged(EndsTooEarly));
            const auto read = TSeat::FromNumbers(kind, level);
            if (!read)
                return Fail(error, Damaged(NoSeats));
            seat = *read;
        }
    if (version >= 3) {
        rec.StandIn.Seat = b.U8();
        rec.StandIn.Frame = b.U32();
    }
    const std::uint32_t frames = b.U32();
    rec.FinalCheck = b.U32();
    const std::uint32_t checks = b.U32();
    // One question covers every read since GameVersion, because a failure sticks.
    if (b.Failed())
        return Fail(error, Damaged(EndsTooEarly));
    // 999 frames need 3 checksums and 1000 need 4.
    if (checks != frames / CheckInterval)
        return Fail(error, Damaged(ChecksNotFitting));
    // Only the computer stands in, and within the game.
    if (const TStandIn& s = rec.StandIn;
        s.Seat > PlayerCount || (s.Seat == 0 && s.Frame != 0) ||
        (s.Seat != 0 && (!rec.Seats[s.Seat - 1u].IsComputer() || s.Frame > frames)))
        return Fail(error, Damaged(NoStandIn));
    // Must come before reserve, so that memory is set aside just for checksums the file really
    // holds.
    if (std::uint64_t(checks) * 4 > b.Left())
        return Fail(error, Damaged(EndsTooEarly));
    rec.Checks.reserve(checks);
    for (std::uint32_t i = 0; i < checks; ++i)
        rec.Checks.push_back(b.U32());

    const std::uint32_t keyBytes = b.U32();
    auto stream = b.Take(keyBytes);
    if (b.Failed())
        return Fail(error, Damaged(EndsTooEarly));
    if (b.Left() != 0)
        return Fail(error, Damaged(MoreThanARecord));

    // The stream is decoded and encoded anew rather than copied, which checks each stretch and
    // rebuilds the open one.
    TReader k(stream);
    std::uint16_t keys = 0;
    while (k.Left() > 0) {
        std::uint32_t n = 0;
        if (const char* wrong = DecodeRun(k, keys, n); *wrong)
            return Fail(error, Damaged(wrong));
        // The loop keeps frameCount at or below frames, so the subtraction cannot wrap, while a
        // sum could. With 90 of 100 frames read, a stretch of 11 is refused.
        if (n > frames - rec.frameCount)
            return Fail(error, Damaged(MoreFrames));
        rec.AddRun(keys, n);
    }
    if (rec.frameCount != frames)
        return Fail(error, Damaged(FewerFrames));
    return rec;
}

// Player must be 1 or 2, so a StandIn.Seat of 0 matches nobody. For seat 2 and frame 500, frame
// 499 gives the default seat and frame 500 gives Seats[1].
TSeat TGameRecord::SeatAt(int Player, std::uint32_t Frame) const
{
    if (StandIn.Seat == Player && Frame < StandIn.Frame)
        return TSeat{};
    return Seats[std::size_t(Player - 1)];
}

// Looks at the magic and version alone, so it answers for damaged files and later formats too.
// Fewer than six bytes give 0.
std::uint16_t TGameRecord::FormatOf(std::span<const std::uint8_t> bytes)
{
    TReader r(bytes);
    auto magic = r.Take(Magic.size());
    const std::uint16_t version = r.U16();
    return r.Failed() || !std::equal(magic.begin(), magic.end(), Magic.begin()) ? 0 : version;
}

TFrameKeys TRecordCursor::Next()
{
    if (AtEnd())
        return {};
    // The stretch is used up, so the next one is fetched. run.Keys must keep its value, as
    // DecodeRun applies the change to it.
    if (run.Frames == 0) {
        if (pos < rec->keyStream.size()) {
            TReader r(std::span(rec->keyStream).subspan(pos));
            DecodeRun(r, run.Keys, run.Frames);
            // What the temporary reader has left, taken from the whole size, is where the next
            // stretch starts.
            pos = rec->keyStream.size() - r.Left();
        } else {
            // Past the encoded stretches comes the one still open. It is copied, so counting it
            // down does not touch the record.
            run = rec->open;
        }
    }
    --run.Frames;
    ++frame;
    return TFrameKeys{run.Keys};
}

// A sentence carries no code for its reason, so it is recognised by comparing it with each English
// sentence Parse can build.
std::string TGameRecord::TranslateRefusal(const std::string& sentence,
                                          const std::function<std::string(const char*)>& translate)
{
    for (const char* fixed : {TooLarge, NotARecord})
        if (sentence == fixed)
            return translate(fixed);
    for (const char* why : Reasons)
        if (sentence == Damaged(why))
            return Filled(translate(DamagedBecause), translate(why));
    // The one sentence with numbers in it: they are taken back out of it.
    const std::string_view text = OtherFormat;
    // The template is cut at its placeholders into the text before, between and after the numbers;
    // this relies on %1 standing before %2.
    const std::size_t one = text.find("%1"), two = text.find("%2");
    const std::string_view before = text.substr(0, one), between = text.substr(one + 2, two - one - 2),
                           after = text.substr(two + 2);
    std::string_view rest = sentence;
    // The length test ensures that before and after do not overlap and that something stands
    // between them.
    if (rest.size() > before.size() + after.size() && rest.starts_with(before) && rest.ends_with(after)) {
        rest = rest.substr(before.size(), rest.size() - before.size() - after.size());
        if (const std::size_t at = rest.find(between); at != std::string_view::npos) {
            const std::string_view found = rest.substr(0, at), reads = rest.substr(at + between.size());
            // For a format 7 file read by format 3, found is 7 and reads is 3. Anything but digits
            // means the sentence is not this one.
            if (Digits(found) && Digits(reads))
                return Filled(translate(OtherFormat), found, reads);
        }
    }
    return sentence;
}
