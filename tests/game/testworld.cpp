// SPDX-License-Identifier: MIT
#include "tests/game/testworld.h"

#include "game/ship.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstring>
#include <stdexcept>

namespace {

// ZARNOK_SOURCE_DIR has to be a string literal, because it is joined to the literal after it at
// compile time.
QString Resource(const char* name)
{
    return QStringLiteral(ZARNOK_SOURCE_DIR "/shell/resources/") + QLatin1String(name);
}

// Blank lines at the end are dropped and those in the middle stay, so line positions hold:
// "a\nb\n" splits into "a", "b" and "", and gives two lines. Throws if the file cannot be opened.
QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("cannot read " + path.toStdString());
    QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace

TTestWorld::TTestWorld(Word width, Word height)
{
    strPoints.SetStrings(ReadLines(Resource("points.txt")));
    dibOvalith.LoadFromFile(Resource("ovalith.bmp"));
    dibBrasko.LoadFromFile(Resource("brasko.bmp"));
    dibUs.LoadFromFile(Resource("hallow.bmp"));
    board.SetPhysicalWidth(width);
    board.SetPhysicalHeight(height);
    board.WrapHorizontal() = true;
    board.WrapVertical() = true;
    // 0 is also the value Blank writes and the one CountPixels leaves out by default.
    board.AutoBlankColor() = 0;
}

TTestWorld::~TTestWorld()
{
    // Clear frees the ships, so the pointers to them are dropped first.
    ship1 = ship2 = nullptr;
    board.SpriteList.Clear();
}

// The start position is worked out from the board's physical size, so that size must be set
// before. A player other than 1 is treated as player 2.
TShip* TTestWorld::AddShip(int player)
{
    auto ship = TPolygonSprite::Create<TShip>(Byte(player == 1 ? 137 : 30), &LookupTable1);
    ship->Position = TShip::StartPosition(player, board.PhysicalWidth(), board.PhysicalHeight());
    ship->SetSpeed(10);
    ship->SpinStep = 5;
    ship->Tag = Integer(player);
    ship->SetInvulnerable(true);
    // The board takes ownership here; raw is good only while the sprite stays in its list.
    TShip* raw = AddToPaintBox(std::move(ship), &board);
    (player == 1 ? ship1 : ship2) = raw;
    return raw;
}

void TTestWorld::MakeSurface()
{
    if (board.SurfaceReady())
        return;
    // The surface is made at the first frame; that frame must not move any
    // sprite, so it runs before the test adds one.
    if (!board.SpriteList.Empty())
        throw std::logic_error("MakeSurface before adding sprites");
    window.resize(board.PhysicalWidth() + 16, board.PhysicalHeight() + 16);
    board.SetBounds(0, 0, Integer(board.PhysicalWidth()), Integer(board.PhysicalHeight()));
    window.show();
    board.AutoBlank() = true;
    // Painting directly makes the surface at once, without waiting for the event loop to deliver a
    // paint event.
    board.Paint();
    if (!board.SurfaceReady())
        throw std::runtime_error("the test board has no surface");
}

void TTestWorld::Blank()
{
    if (board.SurfaceReady())
        std::memset(board.SurfaceBits(), 0, std::size_t(board.BufferSize()));
}

// Both ends of the range count: CountPixels(137, 137) gives the pixels in player 1's outline
// colour. Needs the surface from MakeSurface.
int TTestWorld::CountPixels(int lo, int hi) const
{
    int n = 0;
    for (int y = 0; y < board.PhysicalHeight(); ++y)
        for (int x = 0; x < board.PhysicalWidth(); ++x) {
            const int c = board.PixelAt(x, y);
            if (c >= lo && c <= hi)
                ++n;
        }
    return n;
}
