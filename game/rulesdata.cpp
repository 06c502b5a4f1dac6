// SPDX-License-Identifier: MIT
#include "game/rulesdata.h"

#include "game/record.h"
#include "game/rock.h"
#include "game/saucer.h"
#include "game/ship.h"
#include "pictures/lkuptabl.h"

#include <bit>
#include <cstring>

namespace {

// 32-bit FNV-1a over each value's bytes, little-endian whatever the machine.
class THash32 {
public:
    void Byte(std::uint8_t b)
    {
        // The exclusive or comes before the multiplication, as FNV-1a requires; swapping them
        // would change the results.
        h_ ^= b;
        h_ *= 16777619u;
    }
    void Add(std::int64_t v)
    {
        // Eight bytes go in, low byte first: 50 feeds 50 and seven zeros, -1 feeds eight bytes of
        // 255.
        for (int i = 0; i < 8; ++i)
            Byte(std::uint8_t(std::uint64_t(v) >> (8 * i)));
    }
    // Takes the exact bits, so a value off in its last bit, or -0.0 for 0.0, hashes differently.
    void Add(float f) { Add(std::int64_t(std::bit_cast<std::uint32_t>(f))); }
    void Add(const QString& s)
    {
        const QByteArray bytes = s.toUtf8();
        // The length goes first so that neighbouring strings cannot run together: "ab", "c" feeds
        // other bytes than "a", "bc".
        Add(std::int64_t(bytes.size()));
        for (char c : bytes)
            Byte(std::uint8_t(c));
    }
    std::uint32_t Value() const { return h_; }

private:
    std::uint32_t h_ = 2166136261u;
};

} // namespace

std::uint32_t RulesChecksum(const QStringList& Outlines, const TLookupTable& Table)
{
    THash32 h;
    h.Add(std::int64_t(Outlines.size()));
    // Whitespace around a line does not count, but the order of the lines does.
    for (const QString& line : Outlines)
        h.Add(line.trimmed());
    for (TRockSize size : {rsBig, rsMedium, rsSmall}) {
        h.Add(TAsteroid::SectionOf(size));
        // The cast picks the integer overload; a plain int would be ambiguous between it and
        // float.
        h.Add(std::int64_t(TAsteroid::PointsOf(size)));
        h.Add(std::int64_t(TAsteroid::RadiusOf(size)));
        h.Add(std::int64_t(TAsteroid::ShiftOf(size).X));
        h.Add(std::int64_t(TAsteroid::ShiftOf(size).Y));
    }
    for (TSaucerKind kind : {skOvalith, skBrasko, skUs}) {
        h.Add(std::int64_t(TSaucer::FireIntervalOf(kind)));
        h.Add(std::int64_t(TSaucer::PointsOf(kind)));
        h.Add(std::int64_t(TSaucer::MissileLifetimeOf(kind)));
        h.Add(std::int64_t(TSaucer::AimSpreadOf(kind)));
    }
    h.Add(std::int64_t(TShip::StartOffset));
    h.Add(std::int64_t(TShip::DebrisCount));
    h.Add(std::int64_t(TGameRecord::CheckInterval));
    // Both ends are read, so each table needs 361 entries.
    for (int a = 0; a <= 360; ++a) {
        h.Add(Table.Sines[a]);
        h.Add(Table.Cosines[a]);
    }
    return h.Value();
}
