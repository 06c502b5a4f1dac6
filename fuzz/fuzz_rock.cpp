// SPDX-License-Identifier: MIT
// The rock outline reader on arbitrary point lines: a rock of the chosen size
// is made from a section of whatever lines the input holds. Either the rock
// is built with one vertex per line, each the line's two numbers less the
// size's shift (kept to 16 bits) in the rock's one grey, or its creation
// raises the conversion error naming the first text that is not a whole
// number, and nothing of it is left behind. A rock that was built then
// spins, moves and draws for a few frames on a board whose frame buffer is
// guarded (see guardwing.cpp): whatever its outline, nothing is written
// outside the buffer.
//
// Input: the size (first byte, modulo 3), the random seed's low byte, the
// rock's position (two 16-bit numbers), then the section's lines as text.
#include "components/stringhl.h"
#include "fuzz/fuzzsupport.h"
#include "fuzz/guardwing.h"
#include "game/rock.h"
#include "game/world.h"
#include "pictures/dib.h"
#include "pictures/lkuptabl.h"
#include "platform/random.h"
#include "surface/wingpnt.h"

#include <QRegularExpression>
#include <QWidget>

#include <memory>
#include <optional>

namespace {

using fuzzsupport::TInput;

// Just what a rock reaches through the world: its outlines and the board.
class TRockWorld : public TGameWorld {
public:
    TRockWorld() : board(&parent)
    {
        board.SetWinGLibraryPath(guardwing::Path());
        board.SetPhysicalWidth(368);
        board.SetPhysicalHeight(305);
        board.SetBounds(0, 0, 368, 305);
        board.WrapHorizontal() = true;
        board.WrapVertical() = true;
    }
    ~TRockWorld() override
    {
        board.SpriteList.Clear();
    }
    TStringHolder& Outlines() override { return outlines; }
    TSpriteField& Board() override { return board.Field(); }
    TDIB& OvalithPicture() override { return dib; }
    TDIB& BraskoPicture() override { return dib; }
    TDIB& UsPicture() override { return dib; }
    TShip* Ship1() override { return nullptr; }
    TShip* Ship2() override { return nullptr; }

    TStringHolder outlines;
    TLookupTable table;
    TDIB dib;
    QWidget parent;
    TWinGPaintBox board;
};

// A whole number as the point lists write them: leading blanks, a sign, at
// least one digit, nothing after, within 32 bits.
std::optional<std::int64_t> Number(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^ *[+-]?[0-9]+$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    QString digits = text.trimmed();
    if (digits.startsWith(u'+'))
        digits.remove(0, 1);
    const bool negative = digits.startsWith(u'-');
    if (negative)
        digits.remove(0, 1);
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    if (digits.size() > 10)
        return std::nullopt;
    const std::int64_t magnitude = digits.toLongLong();
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::EnsureApplication();
    TInput in(data, size);
    const TRockSize rockSize = TRockSize(in.Byte() % 3);
    SetRandSeed(in.Byte());
    const TPoint position{in.Integer(), in.Integer()};
    // The holder's lines as the program makes them from its outline file.
    const QStringList body = QString::fromLatin1(in.Rest()).split(u'\n');

    {
        TRockWorld world;
        QStringList lines{u'[' + TAsteroid::SectionOf(rockSize) + u']'};
        lines += body;
        world.outlines.SetStrings(lines);

        // What the reader must make of the section.
        QStringList section;
        world.outlines.GetSection(TAsteroid::SectionOf(rockSize), section);
        const TPoint shift = TAsteroid::ShiftOf(rockSize);
        std::vector<TPoint> expected;
        QString failure;
        for (const QString& line : section) {
            const qsizetype comma = line.indexOf(u',');
            const QString x = comma < 0 ? line : line.left(comma);
            const QString y = comma < 0 ? QString() : line.mid(comma + 1);
            const auto xv = Number(x), yv = Number(y);
            if (!xv || !yv) {
                failure = QStringLiteral("'%1' is not a valid integer value").arg(!xv ? x : y);
                break;
            }
            expected.push_back(TPoint{Integer(*xv - shift.X), Integer(*yv - shift.Y)});
        }

        std::unique_ptr<TAsteroid> rock;
        try {
            rock = std::make_unique<TAsteroid>(world, rockSize, &world.table);
        } catch (const EConvertError& e) {
            FUZZ_CHECK(!failure.isEmpty(), "refused a section that converts: %s", e.what());
            FUZZ_CHECK(e.Message() == failure, "raised \"%s\", not \"%s\"", e.what(), qPrintable(failure));
            guardwing::Release();
            return 0;
        }
        FUZZ_CHECK(failure.isEmpty(), "built a rock from a section that should fail with \"%s\"",
                   qPrintable(failure));
        FUZZ_CHECK(rock->Size == rockSize && rock->Continuous && rock->SpinStep >= 0 && rock->SpinStep <= 9,
                   "the rock's settings are not those of a rock");
        FUZZ_CHECK(rock->Vertices.size() == expected.size(), "%zu vertices for %zu lines", rock->Vertices.size(),
                   expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const TVertex& v = rock->Vertices[i];
            FUZZ_CHECK(v.Point.X == expected[i].X && v.Point.Y == expected[i].Y,
                       "vertex %zu is (%d,%d), not (%d,%d)", i, v.Point.X, v.Point.Y, expected[i].X, expected[i].Y);
            FUZZ_CHECK(v.Color >= 225 && v.Color <= 232 && v.Color == rock->Vertices[0].Color,
                       "vertex %zu has colour %d", i, v.Color);
        }

        // A few frames of it on the board, wherever it is and whatever its
        // outline: drawn clipped, moved and wrapped.
        rock->Position = position;
        rock->SetDestination(TPoint{Integer(Random(5000) - 2500), Integer(Random(5000) - 2500)});
        AddToPaintBox(std::move(rock), &world.board);
        for (int frame = 0; frame < 4; ++frame) {
            const long before = guardwing::Checks();
            world.board.Paint();
            FUZZ_CHECK(guardwing::Checks() == before + 1, "frame %d was not presented", frame);
        }
    }
    guardwing::Release();
    return 0;
}
