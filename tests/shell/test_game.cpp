// SPDX-License-Identifier: MIT
// Whole-game tests: the real main window, picture window and gallery, driven
// frame by frame through the timer handler with a fixed seed, keys pressed
// through the real key-state filter, and every modal box answered here.
#include "components/chronome.h"
#include "game/explode.h"
#include "game/rock.h"
#include "game/saucer.h"
#include "game/ship.h"
#include "pictures/dib.h"
#include "game/collide.h"
#include "platform/bitmap.h"
#include "shell/image.h"
#include "platform/appsettings.h"
#include "shell/main.h"
#include "shell/runaheadsetting.h"
#include "shell/score.h"
#include "surface/wingpnt.h"
#include "tests/shell/gamewindows.h"
#include "tests/support/gameplay.h"
#include "tests/support/picture.h"
#include "tests/support/spritelist.h"

#include <QApplication>
#include <QScopeGuard>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Plays the whole game without an event loop: each test starts from a fresh main window made with
// one fixed seed, whose first wave has already been announced. Tests move it on in one of two
// ways. Frame calls the timer handler, which reads keys, moves and draws sprites and applies the
// rules, while Pass applies the collision rules alone to whatever stands on the board. Scenes for
// a pass are set out with ShipsOnly and Add. Debris made by a pass waits in NewSprites, so tests
// that call Pass look for it there and not in SpriteList.
class Game : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The gallery's file lives in this directory. A fatal failure here makes the framework
        // skip the test body, so no test goes on without it.
        ASSERT_TRUE(dir.isValid());
        windows.NewMain(4242);
    }

    void Frame(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            main->ftTimer(nullptr);
    }

    void Key(Qt::Key key, bool down) { SendKey(main.get(), key, down); }

    template <class T>
    int CountOf() const
    {
        // The leading :: is needed: inside the class the plain name finds this member, which takes
        // no argument.
        return ::CountOf<T>(main->board->SpriteList);
    }

    template <class T>
    T* FirstOf() const
    {
        return ::FirstOf<T>(main->board->SpriteList);
    }

    // Kills everything but the ships: the next frame takes it away, and
    // finding the two ships alone the rules begin the next wave.
    void KillAllButTheShips()
    {
        for (int i = 0; i < main->board->SpriteList.Count(); ++i)
            if (TSprite* s = main->board->SpriteList[i]; s && !dynamic_cast<TShip*>(s))
                s->Kill();
    }

    // Takes everything but the ships off the board at once, with no frame,
    // so that a test sets out exactly the scene it means.
    void ShipsOnly()
    {
        TSpriteList& list = main->board->SpriteList;
        // Goes from the end because a deletion shifts the later sprites down: after deleting index
        // 2, the old 3 becomes 2 and a forward walk would skip it.
        for (int i = list.Count() - 1; i >= 0; --i)
            if (!dynamic_cast<TShip*>(list[i]))
                list.Delete(i);
        // Debris still waiting from an earlier pass would otherwise leak into the new scene.
        main->NewSprites.clear();
    }

    // The name is the label's object name. It must exist, since the result of the search is used
    // at once.
    QString Panel(const char* name) const { return main->findChild<QLabel*>(name)->text(); }

    // Ends the ships' invulnerability so that hits count.
    void Vulnerable()
    {
        main->Ship1->SetInvulnerable(false);
        main->Ship2->SetInvulnerable(false);
    }

    // The direct pass, the reference, over the game's board.
    TCollisionPass Pass() { return TCollisionPass(main->Game, nullptr); }

    // The first argument is the place on the board and the rest go to the constructor, which is
    // why an explosion is given its point twice. The board takes ownership; the returned pointer
    // is only for looking at the sprite while it stays in the list.
    template <class T, class... A>
    T* Add(TPoint at, A&&... args)
    {
        std::unique_ptr<T> sprite;
        // The branch not taken is never instantiated, so a type needs to support only the way of
        // creation that applies to it.
        if constexpr (std::is_base_of_v<TPolygonSprite, T>)
            sprite = TPolygonSprite::Create<T>(std::forward<A>(args)...);
        else
            sprite = std::make_unique<T>(std::forward<A>(args)...);
        // Set after construction, so it overrides any place the constructor chose.
        sprite->Position = at;
        return AddToPaintBox(std::move(sprite), main->board);
    }

    // The order of these members matters. The directory comes first because the windows' file path
    // is taken from it, and the answerer must be ready before a window opens a box. Destruction
    // runs the other way, so the windows go first.
    QTemporaryDir dir;
    TBoxAnswerer answers;
    TGameWindows windows{dir.filePath(QStringLiteral("VORLAN.INI"))};
    std::unique_ptr<TfrmScores>& scores = windows.scores;
    // A reference to the owning pointer, not to the window, so it follows along when a test calls
    // NewMain again.
    std::unique_ptr<TfrmMain>& main = windows.main;
};

} // namespace

TEST_F(Game, NewGameAnnouncesWaveOneWithThreeBigRocks)
{
    // Comparing the whole list also proves that no other box was shown.
    EXPECT_EQ(answers.said, QStringList{"Get Ready for Wave 1"});
    EXPECT_EQ(main->windowTitle(), "Zarnok - Velmora Edition - Wave 1");
    // Wave holds the number of the wave to come, so it is already 2 while the title says 1.
    EXPECT_EQ(main->Wave, 2);
    EXPECT_EQ(CountOf<TAsteroid>(), 3);
    EXPECT_EQ(FirstOf<TAsteroid>()->Size, rsBig);
    EXPECT_EQ(CountOf<TShip>(), 2);
    EXPECT_EQ(Panel("dfScore1"), "0");
    EXPECT_EQ(Panel("dfScore2"), "0");
    EXPECT_EQ(Panel("dfShips1"), "3");
    EXPECT_EQ(Panel("dfShips2"), "3");
    EXPECT_TRUE(main->Timer1->Enabled());
    EXPECT_EQ(main->Ship1->Position, Point(84, 152));
    EXPECT_EQ(main->Ship2->Position, Point(284, 152));
    EXPECT_EQ(main->Ship1->Tag, 1);
    EXPECT_EQ(main->Ship2->Tag, 2);
    EXPECT_TRUE(main->Ship1->Invulnerable);
}

TEST_F(Game, NextWaveOnlyWhenTheTwoShipsAreAlone)
{
    // A lingering explosion holds the next wave back until it is gone.
    KillAllButTheShips();
    Add<TExplosion>(Point(10, 10), Point(10, 10), Integer(3), Byte(40));
    // Speed and angle are moved off their starting values; otherwise the checks for a reset at the
    // end would pass without one.
    main->Ship1->VelocityX = 50;
    main->Ship1->SetAngle(90);
    Frame(); // the rocks are drawn once more, then leave
    Frame();
    // The rocks are gone after two frames, yet the only box so far is that of wave 1, because the
    // explosion is still on the board.
    EXPECT_EQ(answers.said.size(), 1);
    Frame(5);
    ASSERT_EQ(answers.said.size(), 2);
    EXPECT_EQ(answers.said.last(), "Get Ready for Wave 2");
    EXPECT_EQ(main->windowTitle(), "Zarnok - Velmora Edition - Wave 2");
    EXPECT_EQ(CountOf<TAsteroid>(), 4);
    // The ships are back where they started, stopped, upright, invulnerable.
    EXPECT_EQ(main->Ship1->Position, Point(84, 152));
    EXPECT_EQ(main->Ship1->VelocityX, 0);
    EXPECT_EQ(main->Ship1->Angle, 0);
    EXPECT_TRUE(main->Ship1->Invulnerable);
}

TEST_F(Game, KeysTurnFireThrustAndJump)
{
    Key(Qt::Key_A, true);
    Key(Qt::Key_S, true);
    Frame();
    EXPECT_EQ(main->Ship1->Spin, spCounterClockwise); // left wins
    Key(Qt::Key_A, false);
    Frame();
    EXPECT_EQ(main->Ship1->Spin, spClockwise);
    Key(Qt::Key_S, false);

    // One missile per press of the fire key, however long it is held.
    Key(Qt::Key_X, true);
    Frame(3);
    EXPECT_EQ(CountOf<TMissile>(), 1);
    Key(Qt::Key_X, false);
    // A frame with the key up lets the game notice the release, so that the next press counts as a
    // new one.
    Frame();
    Key(Qt::Key_X, true);
    Frame();
    EXPECT_EQ(CountOf<TMissile>(), 2);
    Key(Qt::Key_X, false);

    Key(Qt::Key_Shift, true);
    Frame();
    EXPECT_TRUE(main->Ship2->Thrusting);
    Key(Qt::Key_Shift, false);
    Frame();
    EXPECT_FALSE(main->Ship2->Thrusting);

    // Holding hyperspace jumps again as soon as the ship is back; while it is
    // away its keys change nothing.
    Key(Qt::Key_F12, true);
    Frame();
    EXPECT_TRUE(main->Ship2->IsAway());
    Key(Qt::Key_K, true);
    Frame(10);
    EXPECT_EQ(main->Ship2->Spin, spNone);
    Key(Qt::Key_K, false);
    // The ship comes back and jumps again within the same frame, so a fresh
    // jump shows as a full away count.
    int jumps = 0;
    // The first jump came 11 frames ago. With 75 frames away, the next ones fall at about frames
    // 76 and 151 of the 211 played in all, and a third would come too late, hence two.
    for (int i = 0; i < 200; ++i) {
        Frame();
        jumps += main->Ship2->AwayTicks == 75;
    }
    EXPECT_EQ(jumps, 2);
    Key(Qt::Key_F12, false);
}

TEST_F(Game, ShipOutOfPlayIsNotRead)
{
    // Only one ship is taken out: with both out the frame would end the game instead.
    main->Ship1->OutOfPlay = true;
    Key(Qt::Key_Z, true);
    Frame();
    EXPECT_FALSE(main->Ship1->Thrusting);
    Key(Qt::Key_Z, false);
}

TEST_F(Game, SaucerMissileTakesOnlyOneShip)
{
    ShipsOnly();
    Vulnerable();
    // Both ships stand where the missile is, so either could be hit. The first one uses the
    // missile up and the second keeps its ships.
    main->Ship2->Position = main->Ship1->Position;
    auto* m = Add<TMissile>(main->Ship1->Position, Integer(45), Byte(100));
    // The tag tells whose missile it is: 1 or 2 for a player, this constant for a saucer.
    m->Tag = TSaucer::MissileTag;
    Pass().Run();
    EXPECT_EQ(main->ShipsLeft[1], 2);
    EXPECT_EQ(main->ShipsLeft[2], 3);
    EXPECT_TRUE(m->Dead);
}

TEST_F(Game, MissileScoresASaucerAndARockInOneFrame)
{
    ShipsOnly();
    // Each newcomer goes in front of the list: the missile meets the saucer
    // first and the rock after it.
    auto* rock = Add<TAsteroid>(Point(100, 100), main->Game.World(), rsBig, main->LookupTable1);
    auto* saucer = Add<TSaucer>(Point(100, 100), main->Game.World(), Integer(2));
    auto* m = Add<TMissile>(Point(100, 100), Integer(45), Byte(64));
    m->Tag = 1;
    Pass().Run();
    EXPECT_TRUE(saucer->Dead);
    EXPECT_TRUE(rock->Dead);
    // The dead saucer can still be asked for its points, since a pass only marks sprites and no
    // frame has removed it. The 50 is for the big rock.
    EXPECT_EQ(main->PlayerScore[1], saucer->Points() + 50);
    EXPECT_EQ(Panel("dfScore1"), QString::number(main->PlayerScore[1]));
}

TEST_F(Game, TwoMissilesOnOneRockBothScoreAndBreakItTwice)
{
    ShipsOnly();
    Add<TAsteroid>(Point(200, 60), main->Game.World(), rsSmall, main->LookupTable1);
    // One missile for each player, both on the rock. The first hit kills it, but the second still
    // counts within the same pass.
    for (int player : {1, 2})
        Add<TMissile>(Point(200, 60), Integer(45), Byte(64))->Tag = Integer(player);
    Pass().Run();
    EXPECT_EQ(main->PlayerScore[1], 250);
    EXPECT_EQ(main->PlayerScore[2], 250);
    // Each break leaves one explosion, so two of them show that the rock was broken twice.
    int explosions = 0;
    for (auto& s : main->NewSprites)
        explosions += dynamic_cast<TExplosion*>(s.get()) != nullptr;
    EXPECT_EQ(explosions, 2);
}

TEST_F(Game, HitDistancesAreStrict)
{
    struct Case {
        const char* what;
        int dx;
        bool hit;
    } cases[] = {{"missile 29 from saucer", 29, true}, {"missile 30 from saucer", 30, false}};
    for (const Case& c : cases) {
        ShipsOnly();
        auto* saucer = Add<TSaucer>(Point(150, 100), main->Game.World(), Integer(2));
        saucer->Position = Point(150, 100);
        auto* m = Add<TMissile>(Point(150 + c.dx, 100), Integer(45), Byte(64));
        m->Tag = 1;
        Pass().Run();
        EXPECT_EQ(saucer->Dead, c.hit) << c.what;
    }

    // A big rock (radius 18) takes a ship at 22 but not at 23.
    main->PlayerScore[1] = 0;
    for (auto [d, hit] : {std::pair{22, true}, std::pair{23, false}}) {
        ShipsOnly();
        Vulnerable();
        // Losses carry over from one distance to the next, so the count is compared with its value
        // just before the pass.
        const int before = main->ShipsLeft[1];
        auto* rock = Add<TAsteroid>(Point(main->Ship1->Position.X + d, main->Ship1->Position.Y), main->Game.World(), rsBig,
                                    main->LookupTable1);
        // Moved well away from the rock, so that only the first ship can meet it.
        main->Ship2->Position = Point(10, 10);
        Pass().Run();
        EXPECT_EQ(rock->Dead, hit) << d;
        EXPECT_EQ(main->ShipsLeft[1], before - (hit ? 1 : 0)) << d;
        // Ramming a rock destroys it but earns nothing. The score was cleared above because the
        // saucer cases had added to it.
        EXPECT_EQ(main->PlayerScore[1], 0);
        // Undoes what a hit does to the ship. Without this the miss at 23 could pass merely
        // because the ship was still away from the hit at 22.
        main->Ship1->AwayTicks = 0;
        main->Ship1->Exploding = false;
        main->Ship1->Position = Point(84, 152);
    }
}

TEST_F(Game, InvulnerableShipsAreIgnoredButTheirMissilesScore)
{
    ShipsOnly();
    // The test means nothing unless the new game really left the ship invulnerable.
    ASSERT_TRUE(main->Ship1->Invulnerable);
    Add<TAsteroid>(main->Ship1->Position, main->Game.World(), rsBig, main->LookupTable1);
    Add<TMissile>(main->Ship1->Position, Integer(45), Byte(100))->Tag = TSaucer::MissileTag;
    Add<TMissile>(main->Ship1->Position, Integer(45), Byte(64))->Tag = 1;
    Pass().Run();
    EXPECT_EQ(main->ShipsLeft[1], 3);
    // The player's own missile breaks the rock for 50, although rock, missile and ship share one
    // spot.
    EXPECT_EQ(main->PlayerScore[1], 50);
}

TEST_F(Game, OneExtraShipAtEachTenThousandCrossed)
{
    const struct {
        // Reaching a multiple of ten thousand exactly is enough: 9950 + 50 = 10000 gives a ship,
        // while 9900 + 50 = 9950 does not. 19900 + 250 = 20150 passes 20000 and gives one as well.
        Longint before;
        int points;
        int extra;
    } cases[] = {{9950, 50, 1}, {9900, 50, 0}, {19900, 250, 1}, {0, 1000, 0}, {29999, 1, 1}};
    for (const auto& c : cases) {
        main->PlayerScore[2] = c.before;
        main->ShipsLeft[2] = 3;
        Pass().AwardPoints(2, c.points);
        EXPECT_EQ(main->ShipsLeft[2], 3 + c.extra) << c.before << "+" << c.points;
        EXPECT_EQ(Panel("dfShips2"), QString::number(3 + c.extra));
    }
}

TEST_F(Game, BrokenBigRockGivesTwoOrThreeMediumOnes)
{
    int three = 0;
    for (int k = 0; k < 200; ++k) {
        // Emptied each round so that the count and the index below concern this break alone.
        main->NewSprites.clear();
        auto rock = TPolygonSprite::Create<TAsteroid>(main->Game.World(), rsBig, main->LookupTable1);
        rock->Position = Point(50, 60);
        Pass().BreakRock(rock.get());
        // One entry, at index 0, is the explosion; the fragments follow from index 1.
        const int fragments = int(main->NewSprites.size()) - 1;
        ASSERT_TRUE(fragments == 2 || fragments == 3);
        three += fragments == 3;
        auto* first = dynamic_cast<TAsteroid*>(main->NewSprites[1].get());
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->Size, rsMedium);
        EXPECT_EQ(first->Position, Point(50, 60));
    }
    // Three fragments are the rarer outcome. The bounds are wide, 11 to 69 out of 200, so they
    // check that both outcomes occur without fixing an exact share.
    EXPECT_GT(three, 10);
    EXPECT_LT(three, 70);
    main->NewSprites.clear();
    auto small = TPolygonSprite::Create<TAsteroid>(main->Game.World(), rsSmall, main->LookupTable1);
    Pass().BreakRock(small.get());
    // A small rock leaves its explosion and no fragments.
    EXPECT_EQ(main->NewSprites.size(), 1u);
    main->NewSprites.clear();
}

TEST_F(Game, GameEndsInTheFrameBothShipsGoAndOffersPlayerOneFirst)
{
    main->PlayerScore[1] = 1500;
    main->PlayerScore[2] = 700;
    main->Ship1->OutOfPlay = true;
    main->Ship2->OutOfPlay = true;
    // Must be set before the frame, because the box is opened and answered inside it.
    answers.playAgain = QMessageBox::No;
    Frame();
    // Guards the indexing below; entry 0 is the announcement of wave 1 from the set-up.
    ASSERT_GE(answers.said.size(), 3);
    EXPECT_EQ(answers.said[1], "* * G A M E   O V E R * *");
    EXPECT_EQ(answers.said[2], "Play Again?");
    EXPECT_EQ(answers.askedFor, (QStringList{"Player 1", "Player 2"}));
    EXPECT_EQ(answers.galleriesShown, 1);
    EXPECT_FALSE(main->Timer1->Enabled());
    EXPECT_EQ(scores->TopScores[0], 1500);
    EXPECT_EQ(scores->TopScores[1], 700);
}

TEST_F(Game, PlayAgainStartsANewGame)
{
    main->PlayerScore[1] = 120;
    main->Ship1->OutOfPlay = true;
    main->Ship2->OutOfPlay = true;
    answers.playAgain = QMessageBox::Yes;
    Frame();
    EXPECT_EQ(answers.said.back(), "Get Ready for Wave 1");
    EXPECT_EQ(main->PlayerScore[1], 0);
    EXPECT_FALSE(main->Ship1->OutOfPlay);
    EXPECT_EQ(CountOf<TAsteroid>(), 3);
}

TEST_F(Game, AFailingFrameStopsTheGameSoItsErrorIsShownOnce)
{
    // A library that does not exist makes the surface fail when the next frame comes to draw.
    main->board->SetWinGLibraryPath(dir.filePath(QStringLiteral("no-such-libwing.so")));
    ASSERT_TRUE(main->Timer1->Enabled());
    EXPECT_THROW(Frame(), EWinG);
    EXPECT_FALSE(main->Timer1->Enabled());
    // The flag has to be cleared when an exception leaves the handler too, not only after a normal
    // frame.
    EXPECT_FALSE(main->InTick);
}

TEST_F(Game, TheBoardTakesTheFirstPicturesPalette)
{
    // The surface and its palette are there to read once a frame has been drawn.
    Frame();
    ASSERT_TRUE(main->board->SurfaceReady());
    const auto& colors = main->board->BitmapInfo().bmiColors;
    // Picks the fields by name, since a palette entry stores blue first and red third.
    auto rgb = [&](int i) { return std::tuple{colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue}; };
    using C = std::tuple<Byte, Byte, Byte>;
    EXPECT_EQ(rgb(30), (C{244, 180, 0}));
    EXPECT_EQ(rgb(137), (C{184, 188, 252}));
    EXPECT_EQ(rgb(64), (C{252, 252, 216}));
    EXPECT_EQ(rgb(79), (C{64, 64, 0}));
    EXPECT_EQ(rgb(96), (C{0, 252, 0}));
    EXPECT_EQ(rgb(225), (C{220, 220, 220}));
    EXPECT_EQ(rgb(232), (C{124, 124, 124}));
    EXPECT_EQ(main->dibUs->Width(), 52);
}

TEST_F(Game, SameSeedAndKeysReplayTheSameGame)
{
    auto play = [&](std::uint32_t seed) {
        windows.NewMain(seed);
        QList<int> trace;
        for (int f = 0; f < 400; ++f) {
            // The keys follow fixed patterns of the frame number, so every run gets the same
            // input. This one is down for frames 0 to 2, up for 3 to 6, and so on.
            Key(Qt::Key_X, f % 7 < 3);
            Key(Qt::Key_Z, f % 50 < 20);
            Key(Qt::Key_L, f % 30 < 10);
            Frame();
            // Three numbers a frame, so two runs that drift apart at any point give different
            // lists even if they end alike.
            trace << main->board->SpriteList.Count() << main->PlayerScore[1] << main->Ship1->Position.X;
        }
        // Without the releases the next run could start with keys held: at the last frame, 399,
        // both X (399 % 7 = 0) and L (399 % 30 = 9) are down.
        Key(Qt::Key_X, false);
        Key(Qt::Key_Z, false);
        Key(Qt::Key_L, false);
        return trace;
    };
    const QList<int> first = play(99);
    EXPECT_EQ(play(99), first);
}

TEST(MainWindow, APictureThatWillNotLoadStartsNoGame)
{
    QTemporaryDir dir;
    TBoxAnswerer answers;
    TGameWindows windows(dir.filePath(QStringLiteral("VORLAN.INI")));
    // The picture is emptied before the window is made, since making it is what loads the
    // pictures.
    windows.palette->imBrasko()->SetPicture(TBitmap());
    EXPECT_THROW(windows.NewMain(1), EInvalidGraphic);
    // The window is there to inspect even though NewMain threw.
    TfrmMain& main = *windows.main;
    EXPECT_TRUE(answers.said.isEmpty());
    EXPECT_FALSE(main.Timer1->Enabled());
    EXPECT_EQ(main.board->SpriteList.Count(), 0);
    EXPECT_EQ(main.windowTitle(), "Zarnok");
}

TEST(MainWindow, ClosesInAnyOrderBesideAnother)
{
    // Each window's game has its world; either may go first.
    for (bool newerFirst : {true, false}) {
        // Both windows are alive before either is closed, so the one that remains must survive the
        // other's end and then close as well.
        auto first = std::make_unique<TfrmMain>();
        auto second = std::make_unique<TfrmMain>();
        (newerFirst ? second : first).reset();
        (newerFirst ? first : second).reset();
    }
}

// The real window with its board a frame ahead, on by default, against the
// same game with it off: the same frames, the same record, and after each
// frame the board holding what the next frame draws.
TEST(RunAheadGame, SameRecordAndTheNextFramesPicture)
{
    struct TRun {
        std::vector<std::uint64_t> checksums, pictures;
        TGameRecord record;
    };
    const auto play = [](bool ahead) {
        QTemporaryDir dir;
        TBoxAnswerer answers(1);
        // Answering yes keeps the frames coming when a game ends before the 3000 are done.
        answers.playAgain = QMessageBox::Yes;
        answers.name = [] { return QStringLiteral("Ahead"); };
        answers.remember = false;
        TGameWindows windows(dir.filePath(QStringLiteral("VORLAN.INI")));
        windows.NewMain(2718);
        TfrmMain* main = windows.main.get();
        EXPECT_TRUE(main->RunAheadNow()) << "on by default in local play";
        // Changed only after the default has been checked, and before the first frame. It is the
        // one difference between the two runs: seed and hands are the same.
        main->RunAheadWanted = ahead;
        TRandomHands hands(9, [](int k) { return k == 4 ? 200 : k == 3 ? 3 : 8; });
        TRun run;
        for (int f = 0; f < 3000; ++f) {
            hands.Step(main);
            main->ftTimer(nullptr);
            run.checksums.push_back(main->Game.Checksum());
            run.pictures.push_back(PictureOf(main->Game.Field));
        }
        run.record = main->Game.Record;
        run.record.StartDate = 0; // the clock's, not the game's
        return run;
    };
    const TRun ahead = play(true);
    const TRun plain = play(false);
    EXPECT_EQ(ahead.checksums, plain.checksums);
    EXPECT_EQ(ahead.record, plain.record);
    // Makes sure that the records compared are of a game of some length.
    ASSERT_GT(plain.record.FrameCount(), 1000u);
    // Picture f of the run ahead matches picture f + 1 of the plain one. The last picture ahead
    // has no partner, so 3000 frames give 2999 comparisons.
    for (std::size_t f = 0; f + 1 < plain.pictures.size(); ++f)
        ASSERT_EQ(ahead.pictures[f], plain.pictures[f + 1]) << "frame " << f;
}

// The choice as kept in zarnok.ini: on when there is none, as saved, and on
// for a value that is neither.
TEST(RunAheadSetting, ReadsBackWhatWasSavedAndIsOnOtherwise)
{
    QTemporaryDir dir;
    const QString previous = AppSettingsFileName();
    const QString file = dir.filePath(QStringLiteral("zarnok.ini"));
    SetAppSettingsFileName(file);
    // Runs however the test is left, also when an ASSERT returns early, so later tests get their
    // own settings file back.
    const auto restore = qScopeGuard([&] { SetAppSettingsFileName(previous); });
    EXPECT_TRUE(LoadRunAhead());
    // Starts with false because that differs from the default, so a save that did nothing would be
    // noticed.
    for (bool on : {false, true, false}) {
        ASSERT_TRUE(SaveRunAhead(on));
        EXPECT_EQ(LoadRunAhead(), on);
    }
    for (const char* text : {"true", "FALSE", "maybe", ""}) {
        OpenAppSettings()->setValue(QStringLiteral("View/RunAhead"), QString::fromLatin1(text));
        // Only the word false, in any case, turns it off: "FALSE" compares equal and expects off,
        // while "maybe" does not and expects on.
        EXPECT_EQ(LoadRunAhead(), QByteArray(text).compare("false", Qt::CaseInsensitive) != 0) << text;
    }
}
