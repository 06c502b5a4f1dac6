// SPDX-License-Identifier: MIT
// The paint box and its sprites, driven frame by frame through the real
// plug-in next to the test program (and, for the creation errors, through
// small failing ones built beside it).
#include "surface/wingpnt.h"

#include "platform/bitmap.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Each test sets up a paint box, runs frames with Paint and checks what came out: names in a
// sprite log, bytes in the 8-bit buffer, or pixels grabbed from the control. The Surface fixture
// supplies the box, its parent window and small palette pictures, and SurfaceOrder runs the
// drawing tests once per row order. The surface comes into being in the first Paint, so buffer
// size, row order and plug-in path have to be set before it; sizes changed later no longer alter
// the buffer. Sprites and callbacks report back through pointers and references to locals of the
// running test.
QString PluginBeside(const char* name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/lib") + QLatin1String(name) +
           QStringLiteral(".so");
}

// A sprite that writes its name into a log when drawn, and can be told to
// fail or to discard itself.
struct TLogSprite : TSprite {
    // Borrowed from the test, and null means draw silently. The vector is a local of the test body
    // and is gone before the fixture's box, so only Draw may touch it, not a destructor.
    std::vector<std::string>* Log = nullptr;
    std::string Name;
    bool ThrowInDraw = false;
    bool DiscardInMove = false;
    // May be shared by several sprites; it counts the Moves that ran to the end, so a killed,
    // discarded or failed sprite adds nothing.
    int* Moves = nullptr;

    TLogSprite(std::vector<std::string>* log, std::string name, Integer z) : Log(log), Name(std::move(name))
    {
        SetZOrder(z);
    }
    // The name is logged before the throw, so a sprite that fails still shows in the log that its
    // turn came.
    void Draw(TSpriteField*) override
    {
        if (Log)
            Log->push_back(Name);
        if (ThrowInDraw)
            throw std::runtime_error("broken sprite");
    }
    // The base class decides first: when it returns false the sprite is no longer going on, and
    // neither the discard nor the count happens.
    bool Move() override
    {
        if (!TSprite::Move())
            return false;
        if (DiscardInMove) {
            // Nothing of the sprite is touched after Discard; returning false tells the caller
            // that it did not go on.
            Discard();
            return false;
        }
        if (Moves)
            ++*Moves;
        return true;
    }
};

// Draws nothing and inherits Move unchanged, so movement can be tested on a local object without
// any box or frame.
struct TStill : TSprite {
    void Draw(TSpriteField*) override {}
};

// The box is a child of the parent window and is deleted with it; tests that need further boxes
// either give them the same parent or own them themselves.
class Surface : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent = std::make_unique<QWidget>();
        parent->resize(400, 340);
        box = new TWinGPaintBox(parent.get());
        // Shown only after the box exists: Qt shows the children a window has at that moment,
        // while one added later stays hidden until shown itself.
        parent->show();
    }

    // A picture whose screen row r (0 = top), column c holds pixel(c, r);
    // palette entry i is (red i, green 255 - i, blue i / 2).
    std::unique_ptr<TDIB> MakeDIB(int w, int h, const std::function<Byte(int, int)>& pixel)
    {
        TBitmap bitmap(w, h);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                bitmap.ScanLine(r)[c] = pixel(c, r);
        // TRGBQuad lists blue first, so entry 10 is written as blue 5, green 245, red 10.
        for (int i = 0; i < 256; ++i)
            bitmap.Colors()[i] = TRGBQuad{Byte(i / 2), Byte(255 - i), Byte(i), 0};
        // The counter gives each picture its own file, p1.bmp, p2.bmp and so on, so a test can
        // make several without overwriting one.
        const QString path = dir.filePath(QStringLiteral("p%1.bmp").arg(++files));
        bitmap.SaveToFile(path);
        auto dib = std::make_unique<TDIB>();
        // The picture takes the way through a file on purpose of the format: what the tests draw
        // has been saved and loaded like any other bitmap.
        dib->LoadFromFile(path);
        return dib;
    }

    // Coordinates are those of the control, not of the buffer. Each call renders the whole box
    // again, so tests that read many pixels grab one image and keep it.
    QColor Shown(int x, int y) { return box->grab().toImage().pixelColor(x, y); }

    // Declared before parent and therefore destroyed after it: the box is gone before the folder
    // with its pictures and plug-ins is removed.
    QTemporaryDir dir;
    int files = 0;
    std::unique_ptr<QWidget> parent;
    TWinGPaintBox* box = nullptr;  // owned by parent
};

// ---------------------------------------------------------------------------
// The drawing-system layer under the paint box

TEST(DrawingLayer, HandlesAreCheckedAndSelectedObjectsStay)
{
    HDC dc = CreateCompatibleDC(nullptr);
    TBitmapInfo info{};
    info.bmiHeader.biBitCount = 8;
    info.bmiHeader.biWidth = 4;
    // A positive height means bottom-up rows, so image row 0 is the last row in memory.
    info.bmiHeader.biHeight = 3;  // bottom row first
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBBitmap(&info, &bits);
    ASSERT_NE(bitmap, nullptr);
    // Four columns of one byte are already a multiple of four, so rows have no padding and the
    // bitmap is 4 * 3 = 12 bytes.
    std::memset(bits, 7, 12);
    // SelectObject hands back what was selected before. It has to be kept, because the bitmap can
    // be deleted only after something else is selected in its place.
    HBITMAP stock = SelectObject(dc, bitmap);
    ASSERT_NE(stock, nullptr);
    EXPECT_FALSE(DeleteObject(bitmap)) << "still selected";

    // Image rows 0..1, columns 1..9 (cut to the bitmap): memory rows 2 and 1.
    EXPECT_TRUE(PatBlt(dc, 1, 0, 9, 2, BLACKNESS));
    // Bytes 5 to 7 and 9 to 11 are cleared. Bytes 4 and 8 are column 0, left of the rectangle, and
    // bytes 0 to 3 are the bottom image row, below it.
    const Byte expected[12] = {7, 7, 7, 7, 7, 0, 0, 0, 7, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bits, expected, 12), 0);

    EXPECT_EQ(SelectObject(dc, stock), bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(bitmap)) << "a stale handle is refused";
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    // Both handles are stale by now, and each call has to answer with its failure value instead of
    // reaching the freed objects.
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
    EXPECT_EQ(RealizePalette(dc), 0u);
    EXPECT_FALSE(PatBlt(dc, 0, 0, 1, 1, BLACKNESS));

    info.bmiHeader.biBitCount = 24;
    EXPECT_EQ(CreateDIBBitmap(&info, &bits), nullptr);
    // bits still held the address from the first, successful call, so this shows that a refused
    // creation clears the pointer as well.
    EXPECT_EQ(bits, nullptr);
}

// ---------------------------------------------------------------------------
// Sprite movement

struct MoveCase {
    TPoint destination;
    // The position expected after each Move, beginning with the first one; the start at (0, 0) is
    // not listed.
    std::vector<TPoint> path;
};

class SpriteMovement : public ::testing::TestWithParam<MoveCase> {};

// Speed 15 gives one pixel per Move without delay, so every call must produce exactly one entry of
// the path. With any other speed the entries and the calls would not match one to one.
TEST_P(SpriteMovement, StepsAlongTheLineWithItsThresholdsAndStops)
{
    TStill s;
    s.SetSpeed(15);
    ASSERT_EQ(s.StepSize, 1);
    ASSERT_EQ(s.MoveDelay, 0);
    s.SetDestination(GetParam().destination);
    for (const TPoint& expected : GetParam().path) {
        ASSERT_TRUE(s.Move());
        EXPECT_EQ(s.Position, expected);
    }
    // Taken after arrival and compared after five further Moves, which may change neither the
    // position nor the counter.
    const Word ticks = s.MoveTicks;
    for (int i = 0; i < 5; ++i)
        s.Move();
    EXPECT_EQ(s.Position, GetParam().destination) << "stands still at the end";
    EXPECT_EQ(s.MoveTicks, ticks) << "an arrived sprite does not count frames";
}

// The first line needs eleven Moves for a distance of ten: at x = 10 the sprite is still at y = 3,
// and one more Move brings only y forward. The other two arrive in ten.
INSTANTIATE_TEST_SUITE_P(
    Lines, SpriteMovement,
    ::testing::Values(
        // Mostly horizontal: the vertical step comes late, so x arrives first.
        MoveCase{Point(10, 4),
                 {Point(1, 0), Point(2, 0), Point(3, 1), Point(4, 1), Point(5, 1), Point(6, 2),
                  Point(7, 2), Point(8, 3), Point(9, 3), Point(10, 3), Point(10, 4)}},
        // Mostly vertical: the horizontal step comes at once.
        MoveCase{Point(4, 10),
                 {Point(1, 1), Point(1, 2), Point(2, 3), Point(2, 4), Point(2, 5), Point(3, 6),
                  Point(3, 7), Point(4, 8), Point(4, 9), Point(4, 10)}},
        MoveCase{Point(0, 10), {Point(0, 1), Point(0, 2), Point(0, 3), Point(0, 4), Point(0, 5),
                                Point(0, 6), Point(0, 7), Point(0, 8), Point(0, 9), Point(0, 10)}}));

TEST(SpriteSpeed, DelayAndStepLengthFollowTheSpeedValue)
{
    struct Case { Byte value; Byte step; Byte delay; };
    // The values sit on both sides of each change: 6 and 7 part steps of three and two pixels, 14
    // and 15 part two and one. Above 15 the step stays at one and the delay grows instead, 16
    // giving 1 and 20 giving 5.
    for (const Case& c : {Case{0, 3, 0}, Case{6, 3, 0}, Case{7, 2, 0}, Case{14, 2, 0},
                          Case{15, 1, 0}, Case{16, 1, 1}, Case{20, 1, 5}}) {
        TStill s;
        s.SetSpeed(c.value);
        EXPECT_EQ(s.StepSize, c.step) << int(c.value);
        EXPECT_EQ(s.MoveDelay, c.delay) << int(c.value);
    }

    // SetSpeed(20): one pixel every fifth frame.
    TStill slow;
    // No speed is set on this sprite, so the loop also pins down the speed a new sprite starts
    // with.
    slow.SetDestination(Point(0, 100));
    for (int frame = 1; frame <= 10; ++frame) {
        slow.Move();
        // Integer division gives the staircase: frames 1 to 4 expect 0, frames 5 to 9 expect 1 and
        // frame 10 expects 2.
        EXPECT_EQ(slow.Position.Y, frame / 5) << frame;
    }

    // The new step length waits for the next destination.
    TStill s;
    s.SetSpeed(15);
    s.SetDestination(Point(0, 30));
    // The destination was set at one pixel per step, and this change to three must not touch the
    // movement already under way, so the next Move goes to 1 and not to 3.
    s.SetSpeed(0);
    s.Move();
    EXPECT_EQ(s.Position.Y, 1);
    // The same destination again is enough to take over the new step: from 1 the sprite goes three
    // pixels on, to 4.
    s.SetDestination(Point(0, 30));
    s.Move();
    EXPECT_EQ(s.Position.Y, 4);
}

TEST(SpriteSpeed, ContinuousWithNoDistanceGoesStraightDown)
{
    TStill s;
    s.SetSpeed(7);
    s.Continuous = true;
    // A destination equal to the position leaves no direction to follow. With Continuous set the
    // sprite moves down instead, and speed 7 makes that two pixels a Move: 2, 4, 6.
    s.SetDestination(s.Position);
    for (int i = 1; i <= 3; ++i) {
        s.Move();
        EXPECT_EQ(s.Position, Point(0, 2 * i));
    }
    TStill other;
    other.Position = Point(3, -4);
    // The distance is the sum of both coordinate differences, not the straight line. From (0, 6)
    // to (3, -4) that is 3 + 10; from (0, 0) it is 3 + 4.
    EXPECT_EQ(s.Distance(&other), 3 + 10);
    s.Position = Point(0, 0);
    EXPECT_EQ(s.Distance(&other), 7);
}

TEST_F(Surface, WrapKeepsPositionsWithinZeroToTheBufferSizeInclusive)
{
    box->SetPhysicalWidth(368);
    box->SetPhysicalHeight(305);
    box->WrapHorizontal() = true;
    box->WrapVertical() = true;
    // Offsets that differ in size and sign, so that a swapped axis or a wrong sign shows up in
    // ScreenPos.
    box->OffsetX() = 3;
    box->OffsetY() = -2;
    struct Case { TPoint from; TPoint to; };
    // Both ends belong to the range: 368 stays where it is although the last buffer column is 367,
    // and only 369 goes round to 0. Likewise -1 goes to 368, and for rows 306 goes to 0 and -1 to
    // 305.
    for (const Case& c : {Case{Point(-1, 10), Point(368, 10)}, Case{Point(369, 10), Point(0, 10)},
                          Case{Point(368, 10), Point(368, 10)}, Case{Point(5, -1), Point(5, 305)},
                          Case{Point(5, 306), Point(5, 0)}}) {
        auto* s = AddToPaintBox(std::make_unique<TStill>(), box);
        s->Position = c.from;
        s->SetDestination(c.from);  // standing still: only the wrap moves it
        ASSERT_TRUE(s->Move());
        EXPECT_EQ(s->Position, c.to);
        // The screen position is the wrapped position less the offset: (368, 10) with offsets 3
        // and -2 gives (365, 12).
        EXPECT_EQ(s->ScreenPos, Point(c.to.X - 3, c.to.Y + 2));
        s->Discard();
    }

    box->WrapHorizontal() = false;
    auto* s = AddToPaintBox(std::make_unique<TStill>(), box);
    // Vertical wrapping is still on. Row 400 lies 95 beyond the edge and yet lands on 0: wrapping
    // jumps to the opposite edge and does not carry the excess over.
    s->Position = Point(-7, 400);
    s->SetDestination(s->Position);
    s->Move();
    EXPECT_EQ(s->Position, Point(-7, 0)) << "without wrapping the coordinate is kept";
}

// ---------------------------------------------------------------------------
// The sprite list and the frame

TEST_F(Surface, HigherZOrderIsDrawnFirstAndTheNewestOfEqualOnTop)
{
    std::vector<std::string> log;
    AddToPaintBox(std::make_unique<TLogSprite>(&log, "first1", 1), box);
    AddToPaintBox(std::make_unique<TLogSprite>(&log, "second1", 1), box);
    auto* back = AddToPaintBox(std::make_unique<TLogSprite>(&log, "back2", 2), box);
    box->SpriteList.Insert(1, nullptr);  // skipped by the frame
    box->Paint();
    EXPECT_EQ(log, (std::vector<std::string>{"back2", "first1", "second1"}));

    // The sprite is already in the list, so the new order has to take effect there without adding
    // it again. With the lowest value it is now drawn last, on top of the others.
    back->SetZOrder(0);
    log.clear();
    box->Paint();
    EXPECT_EQ(log, (std::vector<std::string>{"first1", "second1", "back2"}));
    // Three sprites and the null entry: a frame passes over the empty place but does not remove
    // it.
    EXPECT_EQ(box->SpriteList.Count(), 4);
}

TEST_F(Surface, KilledSpriteIsDrawnOnceMoreThenGone)
{
    std::vector<std::string> log;
    int moves = 0;
    auto* a = AddToPaintBox(std::make_unique<TLogSprite>(&log, "a", 1), box);
    auto* b = AddToPaintBox(std::make_unique<TLogSprite>(&log, "b", 1), box);
    a->Moves = &moves;
    b->Moves = &moves;
    // Kill does not take the sprite out at once. It stays in the list for one more frame, is drawn
    // in it, and leaves when its Move reports false.
    b->Kill();
    box->Paint();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(moves, 1) << "only the living sprite went on with its Move";
    ASSERT_EQ(box->SpriteList.Count(), 1);
    EXPECT_EQ(box->SpriteList[0], a);

    // Here the sprite removes itself while the frame is still walking the list, so the walk has to
    // cope with an entry vanishing under it.
    a->DiscardInMove = true;
    box->Paint();
    EXPECT_TRUE(box->SpriteList.Empty());

    // Put in by hand rather than through AddToPaintBox: it still belongs to
    // this box and still leaves when killed.
    box->SpriteList.Insert(0, std::make_unique<TLogSprite>(&log, "c", 1));
    // Insertion alone has to set the sprite's link to the box, since without it a killed sprite
    // could not find the list to leave.
    ASSERT_EQ(box->SpriteList[0]->PaintBox, &box->Field());
    box->SpriteList[0]->Kill();
    box->Paint();
    EXPECT_TRUE(box->SpriteList.Empty());
}

TEST_F(Surface, AFailingDrawCostsOnlyThatSpritesFrame)
{
    std::vector<std::string> log;
    int moves = 0;
    // The failing sprite has the higher order and is drawn first, so the good one proves that the
    // frame went on after the exception.
    auto* bad = AddToPaintBox(std::make_unique<TLogSprite>(&log, "bad", 2), box);
    auto* good = AddToPaintBox(std::make_unique<TLogSprite>(&log, "good", 1), box);
    bad->ThrowInDraw = true;
    bad->Moves = &moves;
    good->Moves = &moves;
    int posts = 0;
    // The event at the end of the frame must still fire, once, although a sprite threw on the way.
    box->OnWinGPostPaint = [&](TWinGPaintBox* sender) {
        EXPECT_EQ(sender, box);
        ++posts;
    };
    EXPECT_NO_THROW(box->Paint());
    EXPECT_EQ(log, (std::vector<std::string>{"bad", "good"}));
    EXPECT_EQ(moves, 1) << "the failed Draw skipped that sprite's Move";
    EXPECT_EQ(posts, 1);
}

TEST_F(Surface, SpriteMovesToTheListOfTheBoxItIsAddedTo)
{
    auto* other = new TWinGPaintBox(parent.get());
    auto* s = AddToPaintBox(std::make_unique<TStill>(), box);
    // Adding a sprite to the box it is already in must not enter it twice; the count stays at one.
    s->AddToPaintBox(&box->Field());
    EXPECT_EQ(box->SpriteList.Count(), 1);
    // The sprite leaves its old list as it enters the new one, so it is never drawn by two boxes.
    s->AddToPaintBox(&other->Field());
    EXPECT_EQ(box->SpriteList.Count(), 0);
    EXPECT_EQ(other->SpriteList.IndexOf(s), 0);
    EXPECT_EQ(s->PaintBox, &other->Field());

    // This sprite lives on the stack, so a Discard outside any list must neither fail nor try to
    // free it.
    TStill loose;
    EXPECT_FALSE(loose.Discard()) << "not in a list: nothing happens";
}

// ---------------------------------------------------------------------------
// Surface creation

TEST_F(Surface, FirstFrameResolvesTheOrderAndFixesIt)
{
    EXPECT_EQ(box->PhysicalWidth(), 80);
    EXPECT_EQ(box->Width(), 80);
    // Widths are cut down to whole multiples of eight: 370 becomes 46 * 8 = 368, and 7 becomes 0.
    // SetBounds does the same to the width of the control, 375 to 368.
    box->SetPhysicalWidth(370);
    EXPECT_EQ(box->PhysicalWidth(), 368);
    box->SetPhysicalWidth(7);
    EXPECT_EQ(box->PhysicalWidth(), 0);
    box->SetBounds(0, 0, 375, 40);
    EXPECT_EQ(box->Width(), 368);

    box->SetPhysicalWidth(368);
    box->SetPhysicalHeight(305);
    box->Paint();
    ASSERT_TRUE(box->SurfaceReady());
    EXPECT_EQ(box->DIBOrientation(), orTopDown) << "the plug-in recommends top-down rows";
    // A negative height is how a bitmap header marks top-down rows; the size itself stays 305.
    EXPECT_EQ(box->BitmapInfo().bmiHeader.biHeight, -305);
    EXPECT_EQ(box->BitmapInfo().bmiHeader.biWidth, 368);
    // One byte per pixel, and a width that is a multiple of eight needs no padding, so the size is
    // simply width times height.
    EXPECT_EQ(box->BufferSize(), 368 * 305);
    // The buffer is already laid out, so a row order asked for now is ignored; accepting it would
    // turn the existing picture upside down.
    box->SetDIBOrientation(orBottomUp);
    EXPECT_EQ(box->DIBOrientation(), orTopDown);
}

TEST_F(Surface, MissingPluginFiresTheFailureEventAndEveryFrameTriesAgain)
{
    box->SetWinGLibraryPath(dir.filePath(QStringLiteral("libnothere.so")));
    int failures = 0;
    box->OnWinGLoadFailure = [&](TWinGPaintBox*) { ++failures; };
    // Two attempts, because the parts differ: the exception and the failure event come with every
    // frame, while the message on the terminal comes only with the first.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        testing::internal::CaptureStderr();
        try {
            box->Paint();
            FAIL() << "no exception";
        } catch (const EWinG& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Unable to load WING library"));
        }
        // The terminal says which file was looked for, and where, once.
        const std::string said = testing::internal::GetCapturedStderr();
        if (attempt == 1) {
            EXPECT_NE(said.find("libnothere.so could not be loaded from " + dir.path().toStdString()),
                      std::string::npos) << said;
        } else {
            EXPECT_EQ(said, "");
        }
        EXPECT_EQ(failures, attempt);
        EXPECT_FALSE(box->SurfaceReady());
    }
    // A failed box is not spoilt: with another path the next frame creates the surface, and the
    // failure count stays at two.
    box->SetWinGLibraryPath(QString());
    EXPECT_NO_THROW(box->Paint());
    EXPECT_TRUE(box->SurfaceReady());
    EXPECT_EQ(failures, 2);
}

TEST_F(Surface, FailingPluginsRaiseTheirStepsMessage)
{
    struct Case { const char* plugin; QString message; };
    for (const Case& c : {Case{"failwing_dc", QStringLiteral("WinGCreateDC failed")},
                          Case{"failwing_bitmap", QStringLiteral("WinGCreateBitmap failed")},
                          Case{"failwing_nostretch",
                               QStringLiteral("The WING library has no entry point WinGStretchBlt")}}) {
        // A fresh box for each plug-in. It is a local with a parent, and on leaving the loop body
        // it takes itself off the parent's children, so it is not deleted twice.
        TWinGPaintBox painter(parent.get());
        painter.SetWinGLibraryPath(PluginBeside(c.plugin));
        // The second attempt has to fail with the same message as the first, which shows that
        // nothing half-made from the first was kept and mistaken for a finished surface.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                painter.Paint();
                ADD_FAILURE() << c.plugin << ": no exception";
            } catch (const EWinG& e) {
                EXPECT_EQ(e.Message(), c.message) << c.plugin;
            }
            EXPECT_FALSE(painter.SurfaceReady());
            EXPECT_EQ(painter.SurfaceBits(), nullptr);
            EXPECT_EQ(painter.PaletteHandle(), nullptr) << "the failed attempt gave its palette back";
        }
    }
}

// Boxes come and go in any order: the plug-in stays loaded as long as any
// box still draws through it, so the one left keeps presenting frames.
TEST_F(Surface, ABoxGoingAwayLeavesTheOtherDrawing)
{
    for (bool firstGoes : {true, false}) {
        // Each box has two possible owners, this pointer and the parent window. Destroying it here
        // removes it from the parent, which then has nothing left to delete.
        auto first = std::make_unique<TWinGPaintBox>(parent.get());
        auto second = std::make_unique<TWinGPaintBox>(parent.get());
        first->SetBounds(0, 0, 16, 8);
        second->SetBounds(16, 0, 16, 8);
        for (TWinGPaintBox* b : {first.get(), second.get()}) {
            b->SetPhysicalWidth(16);
            b->SetPhysicalHeight(8);
            // Blanking makes the later check meaningful: the pixel at (2, 3) from the first frame
            // must be gone once the remaining box has drawn a new one.
            b->AutoBlank() = true;
            b->OnWinGPaint = [](TWinGPaintBox* s) { s->SetPixel(2, 3, 249); };
            b->Paint();
        }
        const QString plugin = TWinGPaintBox::DefaultWinGLibraryPath();
        // The fixture's own box has not drawn a frame and so does not count; only the two boxes
        // that did are users.
        EXPECT_EQ(TWinGPaintBox::PluginUsers(plugin), 2);
        // A reference to the owning pointer itself, so that the reset further down really destroys
        // the remaining box.
        std::unique_ptr<TWinGPaintBox>& stays = firstGoes ? second : first;
        (firstGoes ? first : second).reset();
        EXPECT_EQ(TWinGPaintBox::PluginUsers(plugin), 1);
        stays->OnWinGPaint = [](TWinGPaintBox* s) { s->SetPixel(5, 1, 252); };
        stays->Paint();
        const QImage shown = stays->grab().toImage();
        EXPECT_EQ(shown.pixelColor(5, 1), QColor(0, 0, 255)) << "first goes: " << firstGoes;
        EXPECT_EQ(shown.pixelColor(2, 3), QColor(0, 0, 0)) << "first goes: " << firstGoes;
        stays.reset();
        EXPECT_EQ(TWinGPaintBox::PluginUsers(plugin), 0) << "the last box frees it";
    }
}

// The program's own plug-in comes from its private library folder only: a
// libwing.so (here one that fails on purpose) planted in the current
// directory is never the one loaded.
TEST_F(Surface, DefaultPluginComesFromThePrivateFolderNotTheCurrentDirectory)
{
    const QString expected =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" ZK_PLUGIN_DIR "/libwing.so"));
    EXPECT_EQ(TWinGPaintBox::DefaultWinGLibraryPath(), expected);
    // The planted file fails when it creates its device context, so had it been loaded, the Paint
    // below would throw.
    ASSERT_TRUE(QFile::copy(PluginBeside("failwing_dc"), dir.filePath(QStringLiteral("libwing.so"))));
    // The current directory belongs to the whole process. It is put back straight after the frame,
    // and since the macro around Paint catches exceptions, that line is reached even when the
    // frame fails.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_NO_THROW(box->Paint());
    QDir::setCurrent(before);
    EXPECT_TRUE(box->SurfaceReady());
}

TEST_F(Surface, FirstFrameWithoutAParentIsRefusedClearly)
{
    TWinGPaintBox orphan;
    std::vector<std::string> log;
    // Sprites can be added before there is a parent or a surface; the sprite waits in the list and
    // is drawn by the first frame that succeeds.
    AddToPaintBox(std::make_unique<TLogSprite>(&log, "s", 1), &orphan);
    try {
        orphan.Paint();
        FAIL() << "no exception";
    } catch (const EWinG& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The paint box needs a parent window before its first frame"));
    }
    EXPECT_FALSE(orphan.SurfaceReady());
    EXPECT_TRUE(log.empty()) << "nothing of that frame is drawn";
    // Once it has a parent the same box works, and the log holds one entry: the refused frame drew
    // nothing and the sprite was not lost.
    orphan.setParent(parent.get());
    EXPECT_NO_THROW(orphan.Paint());
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(Surface, DesignModeMakesNoSurface)
{
    box->SetDesignMode(true);
    box->SetBounds(0, 0, 101, 50);
    // In design mode the buffer size follows the control, with the width cut to 12 * 8 = 96 and
    // the height taken as given. Outside it, SetBounds leaves the buffer size alone, which the
    // stretching tests rely on.
    EXPECT_EQ(box->PhysicalWidth(), 96);
    EXPECT_EQ(box->PhysicalHeight(), 50);
    int paints = 0;
    box->OnWinGPaint = [&](TWinGPaintBox*) { ++paints; };
    box->Paint();
    EXPECT_FALSE(box->SurfaceReady());
    // The frame ends before the paint event, so handlers can count on a surface being there when
    // they are called.
    EXPECT_EQ(paints, 0);
}

// ---------------------------------------------------------------------------
// Palettes

TEST_F(Surface, IdentityPaletteKeepsTheStaticColoursAndTakesThePictures)
{
    // Only the colour table of this picture matters here; its pixels are all 0 and it is not
    // drawn.
    auto dib = MakeDIB(8, 2, [](int, int) { return Byte(0); });
    box->SetPaletteDIB(dib.get());
    box->Paint();
    ASSERT_TRUE(box->SurfaceReady());

    TPaletteEntry system[256];
    HDC screen = GetDC(nullptr);
    ASSERT_EQ(GetSystemPaletteEntries(screen, 0, 256, system), 256u);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(system[7], (TPaletteEntry{192, 192, 192, 0}));
    EXPECT_EQ(system[249], (TPaletteEntry{255, 0, 0, 0}));

    TPaletteEntry entries[256];
    ASSERT_EQ(GetPaletteEntries(box->PaletteHandle(), 0, 256, entries), 256u);
    for (int i = 0; i < 256; ++i) {
        const TRGBQuad& table = box->BitmapInfo().bmiColors[i];
        // The first ten and last ten entries stay those of the system, and the 236 between them
        // come from the picture. Colours keep their index, so pixel values need no translation.
        if (i < 10 || i >= 246) {
            EXPECT_EQ(entries[i], system[i]) << i;
        } else {
            // Entry 100, for example, must be red 100, green 155, blue 50. The flag marks the
            // entries taken from the picture; the system's own are compared with theirs unchanged.
            EXPECT_EQ(entries[i], (TPaletteEntry{Byte(i), Byte(255 - i), Byte(i / 2), PC_RESERVED})) << i;
        }
        // The buffer's colour table must agree with the palette entry by entry, but stores blue
        // first and does not take the flag over.
        EXPECT_EQ(table, (TRGBQuad{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0})) << i;
    }
}

TEST_F(Surface, WithoutAPicturePaletteTheSystemPaletteIsCopied)
{
    box->Paint();
    TPaletteEntry entries[256];
    TPaletteEntry system[256];
    HDC screen = GetDC(nullptr);
    GetSystemPaletteEntries(screen, 0, 256, system);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(GetPaletteEntries(box->PaletteHandle(), 0, 256, entries), 256u);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(entries[i], system[i]) << i;
}

// The box does not own these components. When one is destroyed only its own reference becomes
// null, the others stay, and the next frame runs without it.
TEST_F(Surface, ReferencesClearThemselvesWhenTheirComponentGoes)
{
    auto palette = MakeDIB(8, 2, [](int, int) { return Byte(0); });
    auto background = MakeDIB(8, 2, [](int, int) { return Byte(0); });
    auto table = std::make_unique<TLookupTable>();
    box->SetPaletteDIB(palette.get());
    box->SetBackgroundDIB(background.get());
    box->SetLookupTable(table.get());
    palette.reset();
    EXPECT_EQ(box->PaletteDIB(), nullptr);
    EXPECT_EQ(box->BackgroundDIB(), background.get());
    EXPECT_EQ(box->LookupTable(), table.get());
    table.reset();
    background.reset();
    EXPECT_EQ(box->BackgroundDIB(), nullptr);
    EXPECT_EQ(box->LookupTable(), nullptr);
    EXPECT_NO_THROW(box->Paint());
}

// ---------------------------------------------------------------------------
// Drawing through the paint box

class SurfaceOrder : public Surface, public ::testing::WithParamInterface<TDIBOrientation> {};

TEST_P(SurfaceOrder, DrawDIBNeedsAMarginAndIsUprightInBothRowOrders)
{
    box->SetPhysicalWidth(368);
    box->SetPhysicalHeight(305);
    box->SetDIBOrientation(GetParam());
    // Each case starts from an empty buffer, so a picture from the case before cannot be taken for
    // one drawn now.
    box->AutoBlank() = true;
    // Top row 1, bottom row 3, the rest 2; column 0 transparent (colour 0).
    auto dib = MakeDIB(40, 47, [](int c, int r) { return Byte(c == 0 ? 0 : r == 0 ? 1 : r == 46 ? 3 : 2); });
    dib->TransparentColor = 0;
    struct Case { TPoint pos; bool drawn; };
    // The picture must lie strictly inside the buffer, with a free pixel all round. In width, 327
    // + 40 = 367 is below 368 and is drawn, 328 + 40 is not. In height, 257 + 47 = 304 is below
    // 305 and is drawn, 258 + 47 is not. Column 0 and row 0 are refused as well.
    for (const Case& c : {Case{Point(0, 10), false}, Case{Point(1, 1), true}, Case{Point(327, 10), true},
                          Case{Point(328, 10), false}, Case{Point(10, 0), false},
                          Case{Point(10, 257), true}, Case{Point(10, 258), false}}) {
        box->OnWinGPaint = [&](TWinGPaintBox* b) {
            b->SetPixel(c.pos.X, c.pos.Y, 9);  // under the transparent column
            b->DrawDIB(dib.get(), c.pos);
        };
        box->Paint();
        // The plug-in's recommendation applies only when no order was chosen; a chosen one must
        // survive the first frame.
        ASSERT_EQ(box->DIBOrientation(), GetParam());
        const int x = c.pos.X, y = c.pos.Y;
        if (c.drawn) {
            EXPECT_EQ(box->PixelAt(x + 1, y), 1) << x << "," << y;
            EXPECT_EQ(box->PixelAt(x + 39, y + 20), 2);
            EXPECT_EQ(box->PixelAt(x + 1, y + 46), 3);
            // Even at x = 327 this reads column 367, the last of the buffer, because the required
            // margin keeps one column free. The row below works the same way, at 304.
            EXPECT_EQ(box->PixelAt(x + 40, y + 46), 0) << "nothing right of the picture";
            EXPECT_EQ(box->PixelAt(x + 1, y + 47), 0) << "nothing below it";
        } else {
            // The whole area is searched, since a refused picture must not be drawn in part
            // either. The single pixel set by the handler is exempt.
            for (int r = 0; r < 305; ++r)
                for (int col = 1; col < 368; ++col)
                    if (box->PixelAt(col, r) != 0 && !(col == x && r == y))
                        FAIL() << "drawn at " << col << "," << r << " for " << x << "," << y;
        }
        EXPECT_EQ(box->PixelAt(x, y), 9) << "the transparent column shows what was under it";
    }
}

TEST_P(SurfaceOrder, PixelsAndLinesLandOnTheSameScreenPixels)
{
    box->SetPhysicalHeight(40);
    box->SetDIBOrientation(GetParam());
    box->OnWinGPaint = [](TWinGPaintBox* b) {
        b->SetPixel(3, 0, 5);
        // The line starts ten pixels left of the buffer; that part is cut off, and the end point
        // at x = 10 is included.
        b->DrawLine(-10, 10, 10, 10, 6);
    };
    box->Paint();
    // Reads the memory directly instead of through PixelAt, which would hide a mistake made in
    // both directions. Bottom-up, screen row 0 is memory row 39, so the pixel is byte 39 * 80 + 3
    // = 3123.
    const Longint row0 = GetParam() == orTopDown ? 0 : 39;
    EXPECT_EQ(box->SurfaceBits()[row0 * 80 + 3], 5);
    for (int x = 0; x <= 10; ++x)
        EXPECT_EQ(box->PixelAt(x, 10), 6) << x;
    EXPECT_EQ(box->PixelAt(11, 10), 0);
}

TEST_P(SurfaceOrder, PresentsOneToOneOrStretchedWithoutSmoothing)
{
    box->SetPhysicalWidth(16);
    box->SetPhysicalHeight(8);
    box->SetBounds(0, 0, 16, 8);
    box->SetDIBOrientation(GetParam());
    box->OnWinGPaint = [](TWinGPaintBox* b) {
        b->SetPixel(1, 0, 249);   // red in the system palette
        b->SetPixel(3, 5, 252);   // blue
        b->SetPixel(15, 7, 255);  // white
    };
    box->Paint();
    EXPECT_EQ(Shown(1, 0), QColor(255, 0, 0));
    EXPECT_EQ(Shown(3, 5), QColor(0, 0, 255));
    EXPECT_EQ(Shown(15, 7), QColor(255, 255, 255));
    EXPECT_EQ(Shown(2, 0), QColor(0, 0, 0));

    // Each buffer pixel now covers two columns and three rows: (1, 0) becomes columns 2 and 3 of
    // rows 0 to 2, (3, 5) becomes columns 6 and 7 of rows 15 to 17, and (15, 7) ends in the corner
    // at (31, 23).
    box->SetBounds(0, 0, 32, 24);  // three times as high, twice as wide
    box->Paint();
    const QImage shown = box->grab().toImage();
    for (int dy = 0; dy < 3; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            EXPECT_EQ(shown.pixelColor(2 + dx, dy), QColor(255, 0, 0));
            EXPECT_EQ(shown.pixelColor(6 + dx, 15 + dy), QColor(0, 0, 255));
        }
    EXPECT_EQ(shown.pixelColor(4, 0), QColor(0, 0, 0)) << "no smoothing into the neighbour";
    EXPECT_EQ(shown.pixelColor(31, 23), QColor(255, 255, 255));
}

// At any size the board is expanded and scaled in one pass from its 8-bit
// frame; what shows must be what Qt's scaling of the frame at its own size
// showed, pixel for pixel, at the sizes a window gives it: full screen
// stretched or keeping the shape, whole multiples, odd heights, a little
// either side of the frame's own, a shrink by an even factor. Both ways are
// held to it: straight into an image (as into a window's backing store),
// and through Qt's scaling for a pixmap.
TEST_P(SurfaceOrder, AScaledBoardIsTheFrameAsQtWouldScaleIt)
{
    constexpr int W = 368, H = 305;
    parent->resize(1300, 1100);
    box->SetPhysicalWidth(W);
    box->SetPhysicalHeight(H);
    box->SetDIBOrientation(GetParam());
    // A fixed seed, so the noise is the same from run to run and a failure can be repeated.
    std::mt19937 rng(305);
    box->OnWinGPaint = [&rng](TWinGPaintBox* b) {
        for (int n = 0; n < 6000; ++n)
            b->SetPixel(Longint(rng() % W), Longint(rng() % H), Byte(rng()));
    };
    box->SetBounds(0, 0, W, H);
    box->Paint();
    // Without a handler and without blanking the buffer keeps its content, so the frames below
    // present the same picture at each size.
    box->OnWinGPaint = nullptr;
    const QImage frame = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Everything below is measured against this image, so the test stops unless the grab is one
    // image pixel to one buffer pixel.
    ASSERT_EQ(frame.size(), QSize(W, H));

    // The position varies along with the size, because what is drawn must not depend on where in
    // the window the box sits.
    struct Case { int x, y, w, h; };
    // (The box keeps its width to whole bytes of eight pixels; heights are free.)
    for (const Case c : {Case{0, 0, 1280, 1024}, Case{36, 0, 1208, 1006}, Case{0, 11, 512, 321},
                         Case{5, 3, 376, 306}, Case{0, 0, 360, 304}, Case{0, 0, 736, 611},
                         Case{0, 0, 736, 610}, Case{88, 54, 1104, 915}, Case{1, 1, 184, 152},
                         Case{0, 0, 88, 77}, Case{0, 0, 8, 1}, Case{0, 0, W, H}}) {
        box->SetBounds(c.x, c.y, c.w, c.h);
        box->Paint();
        // The reference is Qt's own scaling of the grabbed frame with smoothing off. The inner
        // block ends the painter before the image is compared.
        QImage expected(c.w, c.h, QImage::Format_RGB32);
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(QRect(0, 0, c.w, c.h), frame);
        }
        QImage direct(c.w, c.h, QImage::Format_RGB32);
        // Filled with green first, so that pixels the box fails to write do not pass for the black
        // that covers most of the frame.
        direct.fill(Qt::green);
        box->render(&direct);
        EXPECT_TRUE(direct == expected) << c.w << "x" << c.h << " at " << c.x << "," << c.y << ", into an image";
        const QImage scaled = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(scaled == expected) << c.w << "x" << c.h << " at " << c.x << "," << c.y << ", by Qt";
    }

    // A repaint of part of the board writes that part and nothing else.
    box->SetBounds(0, 0, 1280, 1024);
    box->Paint();
    // Two separate rectangles, so the area between them, inside the bounding rectangle but not in
    // the region, must stay green too.
    const QRegion part = QRegion(100, 50, 333, 200) + QRegion(900, 700, 61, 3);
    QImage partial(1280, 1024, QImage::Format_RGB32);
    partial.fill(Qt::green);
    box->render(&partial, part.boundingRect().topLeft(), part); // the region stays where it is
    QImage expected(1280, 1024, QImage::Format_RGB32);
    expected.fill(Qt::green);
    {
        // The whole board is scaled first and clipped afterwards. Scaling just the parts could
        // pick other source pixels at their edges than a full repaint does.
        QImage whole(1280, 1024, QImage::Format_RGB32);
        QPainter scale(&whole);
        scale.drawImage(QRect(0, 0, 1280, 1024), frame);
        QPainter painter(&expected);
        painter.setClipRegion(part);
        painter.drawImage(0, 0, whole);
    }
    EXPECT_TRUE(partial == expected);
}

// No frame runs while a game is paused: a new size then shows the last frame
// again at that size at once. Mid-frame the half-drawn buffer is not shown.
TEST_P(SurfaceOrder, ANewSizeBetweenFramesShowsTheLastFrameAtThatSize)
{
    box->SetPhysicalWidth(16);
    box->SetPhysicalHeight(8);
    box->SetBounds(0, 0, 16, 8);
    box->SetDIBOrientation(GetParam());
    // An invalid colour also serves as a switch: in the first frame the handler skips the
    // mid-frame part, and setting any valid colour later turns it on.
    QColor midFrame;
    box->OnWinGPaint = [&](TWinGPaintBox* b) {
        b->SetPixel(1, 0, 249);  // red
        b->SetPixel(15, 7, 255); // white
        if (midFrame.isValid()) {
            b->SetPixel(0, 0, 252); // blue, in a frame not yet over
            // Going back from 32 by 16 is a real change of size, made while the handler is still
            // drawing. The grab after it must not yet show the blue pixel.
            b->SetBounds(0, 0, 16, 8);
            midFrame = b->grab().toImage().pixelColor(0, 0);
        }
    };
    box->Paint();
    // No Paint follows: the change of size alone has to show the finished frame again, each pixel
    // now two by two, so (1, 0) covers columns 2 and 3.
    box->SetBounds(0, 0, 32, 16);
    const QImage shown = box->grab().toImage();
    EXPECT_EQ(shown.pixelColor(2, 0), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(3, 1), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(31, 15), QColor(255, 255, 255));
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(0, 0, 0));

    midFrame = Qt::black;
    box->Paint();
    EXPECT_NE(midFrame, QColor(0, 0, 255));
    EXPECT_EQ(Shown(0, 0), QColor(0, 0, 255)) << "shown at the frame's end";
}

// The pixel window reaches exactly the pixels SetPixel writes, at the same
// places, as made and after the sizes grew past the buffer.
TEST_P(SurfaceOrder, ThePixelWindowIsWhereSetPixelWrites)
{
    box->SetPhysicalWidth(24);
    box->SetPhysicalHeight(10);
    box->SetDIBOrientation(GetParam());
    // Before the first frame there is no memory to point at, and the empty window says so.
    EXPECT_EQ(box->PixelWindow().Width, 0) << "no surface yet";
    box->Paint();
    for (const bool grown : {false, true}) {
        if (grown) {
            box->SetPhysicalWidth(40);
            box->SetPhysicalHeight(16);
        }
        // Asked for again on each pass. On the second the stated sizes are 40 by 16, but the
        // window must keep to the 24 by 10 pixels that were allocated.
        const TWinGPaintBox::TPixelWindow w = box->PixelWindow();
        EXPECT_EQ(w.Width, 24);
        EXPECT_EQ(w.Height, 10);
        const std::size_t size = std::size_t(box->BufferSize());
        // Inside the buffer the pattern yields values from 1 to 250, for instance 48 at (3, 2),
        // and not 0, so a written pixel can be told from a cleared one.
        std::vector<Byte> viaWindow(size), viaSetPixel(size);
        // The loops run past the buffer on every side. Put is called only where Contains agrees,
        // while SetPixel further down gets all coordinates and has to drop the outside ones
        // itself.
        for (int y = -1; y <= 16; ++y)
            for (int x = -1; x <= 40; ++x)
                if (w.Contains(x, y))
                    w.Put(x, y, Byte(1 + (x * 7 + y * 13) % 250));
        std::memcpy(viaWindow.data(), box->SurfaceBits(), size);
        // Cleared between the two ways of writing, or pixels missed by SetPixel would still hold
        // what the window wrote.
        std::memset(box->SurfaceBits(), 0, size);
        for (int y = -1; y <= 16; ++y)
            for (int x = -1; x <= 40; ++x)
                box->SetPixel(x, y, Byte(1 + (x * 7 + y * 13) % 250));
        std::memcpy(viaSetPixel.data(), box->SurfaceBits(), size);
        EXPECT_EQ(viaWindow, viaSetPixel) << (grown ? "grown" : "as made");
        std::memset(box->SurfaceBits(), 0, size);
    }
}

INSTANTIATE_TEST_SUITE_P(BothOrders, SurfaceOrder, ::testing::Values(orTopDown, orBottomUp),
                         [](const auto& info) { return info.param == orTopDown ? "TopDown" : "BottomUp"; });

TEST_F(Surface, PreviousFrameStaysWithoutBlanking)
{
    box->OnWinGPaint = [](TWinGPaintBox* b) { b->SetPixel(4, 4, 7); };
    box->Paint();
    box->OnWinGPaint = nullptr;
    box->Paint();
    EXPECT_EQ(box->PixelAt(4, 4), 7);
    box->AutoBlank() = true;
    // Blanking fills the whole buffer with this colour at each frame, so both the old pixel and
    // the far corner must show it.
    box->AutoBlankColor() = 3;
    box->Paint();
    EXPECT_EQ(box->PixelAt(4, 4), 3);
    EXPECT_EQ(box->PixelAt(79, 79), 3);
}

TEST_F(Surface, MouseArrivesInBufferCoordinates)
{
    box->SetPhysicalWidth(368);
    box->SetPhysicalHeight(100);
    box->SetBounds(0, 0, 184, 200);
    std::vector<TPoint> downs;
    box->OnMouseDown = [&](TWinGPaintBox*, Qt::MouseButton, Qt::KeyboardModifiers, Integer x, Integer y) {
        downs.push_back(Point(x, y));
    };
    int clicks = 0;
    box->OnClick = [&](TWinGPaintBox*) { ++clicks; };
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(10, 40));
    box->OffsetX() = 5;
    box->OffsetY() = 2;
    // The offset is added before scaling. The buffer is twice as wide and half as high as the
    // control, so (10, 40) first gives (20, 20), and with offsets 5 and 2 it gives 15 * 2 = 30 and
    // 42 / 2 = 21.
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(10, 40));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(10, 40));
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0], Point(20, 20));
    EXPECT_EQ(downs[1], Point(30, 21));
    // Two presses but one release make a single click.
    EXPECT_EQ(clicks, 1);
}

TEST_F(Surface, MouseScalingTruncatesTheProductNotARoundedOne)
{
    // 8 / 100 as a single is just under 0.08, so 25 times it is just under 2.
    box->SetPhysicalHeight(8);
    box->SetBounds(0, 0, 80, 100);
    std::vector<TPoint> downs;
    box->OnMouseDown = [&](TWinGPaintBox*, Qt::MouseButton, Qt::KeyboardModifiers, Integer x, Integer y) {
        downs.push_back(Point(x, y));
    };
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(3, 25));
    ASSERT_EQ(downs.size(), 1u);
    // Rounded to single precision the product would be exactly 2 and give row 2; truncating the
    // unrounded product gives 1. Horizontally the factor is one, so 3 stays 3.
    EXPECT_EQ(downs[0], Point(3, 1));
}

// ---------------------------------------------------------------------------
// Sizes and pictures that do not match the buffer

TEST_F(Surface, BackgroundPictureSizesTheControlAndTheBuffer)
{
    auto dib = MakeDIB(52, 48, [](int c, int r) { return Byte(10 + (c + r) % 7); });
    box->SetBackgroundDIB(dib.get());
    // The control's width is cut to a multiple of eight, 48, whereas the buffer takes the
    // picture's full 52 columns so that none is lost.
    EXPECT_EQ(box->Width(), 48);
    EXPECT_EQ(box->Height(), 48);
    EXPECT_EQ(box->PhysicalWidth(), 52);
    EXPECT_EQ(box->PhysicalHeight(), 48);
    box->SetBounds(0, 0, 100, 100);
    // The control had been resized since, and setting the picture it already has must not bring
    // the size back to 48.
    box->SetBackgroundDIB(dib.get());
    EXPECT_EQ(box->Width(), 96) << "the same picture again changes nothing";

    box->Paint();
    for (int r = 0; r < 48; r += 7)
        for (int c = 0; c < 52; c += 5)
            ASSERT_EQ(box->PixelAt(c, r), 10 + (c + r) % 7) << c << "," << r;
}

TEST_F(Surface, ChangedSizesAfterTheFirstFrameKeepToTheBuffer)
{
    box->SetPhysicalWidth(40);
    box->SetPhysicalHeight(30);
    box->Paint();
    ASSERT_EQ(box->Stride(), 40);

    // The buffer was made at 40 by 30 and stays so. From here on the stated size is larger than
    // the memory, and every drawing call must be limited by the memory.
    box->SetPhysicalWidth(400);
    box->SetPhysicalHeight(300);
    auto big = MakeDIB(60, 50, [](int, int) { return Byte(4); });
    box->OnWinGPaint = [&](TWinGPaintBox* b) {
        b->SetPixel(39, 29, 8);
        b->SetPixel(45, 10, 8);   // beyond the buffer: ignored
        b->SetPixel(10, 200, 8);
        b->DrawLine(0, 0, 399, 299, 5);
        b->DrawDIB(big.get(), Point(1, 1));
    };
    EXPECT_NO_THROW(box->Paint());
    EXPECT_EQ(box->PixelAt(39, 29), 8);
    EXPECT_EQ(box->PixelAt(0, 0), 5);
    EXPECT_EQ(box->PixelAt(5, 20), 0) << "a picture larger than the buffer is not drawn";

    // A background smaller than the buffer, set after the surface exists:
    // only what the picture holds is copied.
    auto small = MakeDIB(16, 8, [](int c, int) { return Byte(20 + c); });
    box->OnWinGPaint = nullptr;
    box->SetBackgroundDIB(small.get());
    // Setting the picture also set the sizes to 16 by 8, so the larger ones are given again to
    // make the frame reach beyond the picture.
    box->SetPhysicalWidth(40);  // the buffer is wider than the picture
    box->SetPhysicalHeight(30);
    EXPECT_NO_THROW(box->Paint());
    EXPECT_EQ(box->PixelAt(0, 0), 20);
    // Column 15 of the last picture row holds 20 + 15 = 35, so the copy reached the picture's far
    // corner.
    EXPECT_EQ(box->PixelAt(15, 7), 35);
    // Blanking is off, so this pixel still holds the 8 from the earlier frame; a copy running past
    // the picture would have overwritten it.
    EXPECT_EQ(box->PixelAt(39, 29), 8) << "left as it was beyond the picture";

    // And one larger than the buffer: only the buffer's part is read.
    box->SetBackgroundDIB(big.get());
    EXPECT_NO_THROW(box->Paint());
    // The picture is 60 by 50 and all 4, so the buffer's last pixel shows that the copy filled the
    // buffer to its edge.
    EXPECT_EQ(box->PixelAt(39, 29), 4);
    EXPECT_NO_THROW(box->grab());
}

}  // namespace
