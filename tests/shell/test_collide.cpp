// SPDX-License-Identifier: MIT
// The collision pass's broad phase and its plain pass for small boards
// against the direct pass: on many random scenes all must find the same hits in the same order, which shows in
// everything the pass leaves behind: who is dead, the scores and ships left,
// the ships' state, every sprite created (kind, place, heading, colours) in
// the order it was created, the number of panel updates, and the random
// generator's state afterwards.
//
// The scenes are made to hit the grid where it could go wrong: crowds of
// missiles, saucers and rocks round cell corners, sprites on and beyond the
// field's edges and its margin, positions far outside it where 16-bit
// distances wrap into false hits, null entries, ships of every state, a
// stray ship that is neither player's, and boards too large for the grid.
// Last, a whole game is played twice, once with each pass, frame for frame.
#include "game/explode.h"
#include "game/rock.h"
#include "game/saucer.h"
#include "game/ship.h"
#include "platform/random.h"
#include "game/collide.h"
#include "game/gamehost.h"
#include "game/rules.h"
#include "surface/wingpnt.h"
#include "tests/game/testworld.h"
#include "tests/shell/gamewindows.h"
#include "tests/support/gameplay.h"

#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A game on a test world holding a scene's ships, scores and ships left for
// one pass to settle; it counts the panel updates the pass asks for.
class TSceneGame : private TGameHost {
public:
    TSceneGame(TTestWorld& world, const Longint (&scores)[3], const Integer (&left)[3])
        : game(world, &world.LookupTable1, *this)
    {
        // The scene was set out on the world's board; the game plays it on
        // its own field, shown there, and gives it back when it goes.
        game.Field.SpriteList.TakeAll(world.board.Field().SpriteList);
        world.board.ShowField(&game.Field);
        world_ = &world;
        game.Ship1 = world.ship1;
        game.Ship2 = world.ship2;
        std::copy(std::begin(scores), std::end(scores), game.PlayerScore);
        std::copy(std::begin(left), std::end(left), game.ShipsLeft);
    }
    ~TSceneGame()
    {
        world_->board.ShowField(nullptr);
        world_->board.Field().SpriteList.TakeAll(game.Field.SpriteList);
    }
    TGame& operator*() { return game; }
    TGame* operator->() { return &game; }

    TGame game;
    int panels = 0;
    TTestWorld* world_ = nullptr;

private:
    void AnnounceWave(Integer) override {}
    void WaveReady(Integer) override {}
    void PanelsChanged() override { ++panels; }
    void GameEnded(Longint, Longint) override {}
};

enum class Spread { Field, Crowd, Corners, Edges, Wild };

struct SceneParams {
    std::uint32_t seed;
    int sprites;
    Spread spread;
};

// Everything a pass can change, written out so that two runs compare at once
// and a difference reads plainly.
std::string Describe(const TSprite* s)
{
    std::ostringstream o;
    if (!s)
        return "null";
    o << s->Position.X << ',' << s->Position.Y << " dest " << s->Destination.X << ',' << s->Destination.Y
      << " tag " << s->Tag << " dead " << s->Dead;
    if (auto* rock = dynamic_cast<const TAsteroid*>(s)) {
        o << " rock " << int(rock->Size) << " spin " << int(rock->Spin) << '/' << rock->SpinStep << " step "
          << int(rock->StepSize) << '/' << int(rock->MoveDelay) << " colour "
          << (rock->Vertices.empty() ? -1 : int(rock->Vertices[0].Color));
    } else if (auto* e = dynamic_cast<const TExplosion*>(s)) {
        o << " explosion " << e->Life << " colour " << int(e->Color) << " drifts";
        for (const TParticle& p : e->Particles)
            o << ' ' << p.DriftX << '/' << p.DriftY;
    } else if (auto* ship = dynamic_cast<const TShip*>(s)) {
        o << " ship away " << int(ship->AwayTicks) << " exploding " << ship->Exploding << " last "
          << ship->LastLife << " out " << ship->OutOfPlay;
    }
    return o.str();
}

class Collisions : public ::testing::Test {
protected:
    // Builds the scene of p on the world's board: the same scene for the
    // same p, whichever pass is to run on it.
    void Build(TTestWorld& world, const SceneParams& p)
    {
        world.ship1 = world.ship2 = nullptr;
        world.board.SpriteList.Clear();
        std::mt19937 rng(p.seed);
        SetRandSeed(p.seed); // the rocks' and saucers' constructors draw
        const int W = world.board.PhysicalWidth(), H = world.board.PhysicalHeight();
        const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        // A few centres that crowds gather round: cell corners, the edges.
        std::vector<TPoint> centres;
        for (int k = 0; k < 4; ++k)
            centres.push_back(Point(pick(0, W / 32 + 4) * 32 - 64 + pick(-1, 1), pick(0, H / 32 + 4) * 32 - 64 + pick(-1, 1)));
        const auto place = [&]() -> TPoint {
            switch (pick(0, 9) < 7 ? p.spread : Spread(pick(0, 4))) {
            case Spread::Field:
                return Point(pick(0, W), pick(0, H));
            case Spread::Crowd: {
                const TPoint c = centres[std::size_t(pick(0, 3))];
                return Point(c.X + pick(-40, 40), c.Y + pick(-40, 40));
            }
            case Spread::Corners: {
                const TPoint c = centres[std::size_t(pick(0, 3))];
                return Point(c.X + pick(-20, 20), c.Y + pick(-3, 3));
            }
            case Spread::Edges: {
                const int x = pick(0, 1) ? pick(-70, 6) : W + pick(-6, 70);
                return pick(0, 1) ? Point(x, pick(-70, H + 70)) : Point(pick(-70, W + 70), pick(0, 1) ? pick(-70, 6) : H + pick(-6, 70));
            }
            case Spread::Wild:
                // Far outside, including pairs whose 16-bit distance wraps to
                // almost nothing: near opposite ends of the range, or a half
                // range apart on both axes.
                switch (pick(0, 2)) {
                case 0:
                    return Point(pick(0, 1) ? 32767 - pick(0, 20) : -32768 + pick(0, 20), pick(-40, 40));
                case 1:
                    return Point((pick(0, 1) ? 16384 : -16384) + pick(-10, 10), (pick(0, 1) ? 16384 : -16384) + pick(-10, 10));
                default:
                    return Point(pick(-32768, 32767), pick(-32768, 32767));
                }
            }
            return Point(0, 0);
        };

        for (int player = 1; player <= 2; ++player) {
            TShip* ship = world.AddShip(player);
            ship->Position = place();
            ship->SetInvulnerable(pick(0, 3) == 0);
            if (pick(0, 9) == 0)
                ship->OutOfPlay = true;
            if (pick(0, 9) == 0)
                ship->AwayTicks = Byte(pick(1, 75));
        }
        for (int i = 0; i < p.sprites; ++i) {
            const int kind = pick(0, 99);
            std::unique_ptr<TSprite> s;
            if (kind < 45) {
                s = TPolygonSprite::Create<TAsteroid>(world, TRockSize(pick(0, 2)), &world.LookupTable1);
            } else if (kind < 77) {
                auto m = std::make_unique<TMissile>(Integer(50), Byte(64));
                const int owner = pick(0, 2);
                m->Tag = owner == 2 ? TSaucer::MissileTag : Integer(owner + 1);
                m->Dead = pick(0, 19) == 0;
                s = std::move(m);
            } else if (kind < 87) {
                s = std::make_unique<TSaucer>(world, Integer(pick(1, 12)));
            } else if (kind < 94) {
                s = std::make_unique<TExplosion>(place(), Integer(50), Byte(7));
            } else if (kind < 97) {
                world.board.SpriteList.Insert(pick(0, world.board.SpriteList.Count()), nullptr);
                continue;
            } else {
                // A ship that is neither player's: saucers still run into it.
                auto ship = TPolygonSprite::Create<TShip>(Byte(5), &world.LookupTable1);
                ship->Tag = Integer(pick(1, 2));
                s = std::move(ship);
            }
            s->Position = place();
            s->Dead = s->Dead || pick(0, 29) == 0;
            AddToPaintBox(std::move(s), &world.board);
        }
        SetRandSeed(p.seed * 2654435761u);
    }

    struct Outcome {
        std::vector<std::string> board;   // every entry, in list order
        std::vector<std::string> created; // in the order the pass made them
        Longint scores[3] = {};
        Integer left[3] = {};
        int panels = 0;
        std::uint32_t seed = 0;
    };

    enum class Way { Direct, Grid, Plain };

    // Run through the given way, whatever the board's size.
    static void RunPass(TCollisionPass& pass, TCollisionGrid& grid, Way way)
    {
        grid.PlainBelow = way == Way::Plain ? std::numeric_limits<int>::max() : 0;
        if (way == Way::Direct)
            pass.RunDirect();
        else
            pass.Run();
    }

    Outcome Play(TTestWorld& world, const SceneParams& p, Way way)
    {
        Build(world, p);
        Outcome o;
        o.scores[1] = 9990; // one hit away from an extra ship
        o.scores[2] = 19900;
        o.left[1] = 1;
        o.left[2] = 3;
        TSceneGame scene(world, o.scores, o.left);
        TCollisionPass pass(*scene, &grid);
        RunPass(pass, grid, way);
        for (int i = 0; i < world.board.SpriteList.Count(); ++i)
            o.board.push_back(Describe(world.board.SpriteList[i]));
        for (const auto& s : scene->NewSprites)
            o.created.push_back(Describe(s.get()));
        std::copy(std::begin(scene->PlayerScore), std::end(scene->PlayerScore), o.scores);
        std::copy(std::begin(scene->ShipsLeft), std::end(scene->ShipsLeft), o.left);
        o.panels = scene.panels;
        o.seed = RandSeed();
        return o;
    }

    // Every way on the same scene must leave the same behind.
    void Compare(TTestWorld& world, const SceneParams& p)
    {
        const Outcome direct = Play(world, p, Way::Direct);
        for (Way way : {Way::Grid, Way::Plain}) {
            const Outcome other = Play(world, p, way);
            const std::string scene = std::string(way == Way::Grid ? "grid" : "plain") + ", scene seed " +
                                      std::to_string(p.seed) + ", " + std::to_string(p.sprites) + " sprites";
            ASSERT_EQ(other.board, direct.board) << scene;
            ASSERT_EQ(other.created, direct.created) << scene;
            for (int k = 1; k <= 2; ++k) {
                ASSERT_EQ(other.scores[k], direct.scores[k]) << scene;
                ASSERT_EQ(other.left[k], direct.left[k]) << scene;
            }
            ASSERT_EQ(other.panels, direct.panels) << scene;
            ASSERT_EQ(other.seed, direct.seed) << scene;
        }
        hits += int(direct.created.size());
    }

    TCollisionGrid grid; // shared by all scenes, as the main window's is
    int hits = 0;
};

TEST_F(Collisions, BroadPhaseAndPlainPassFindWhatTheDirectPassFindsOnRandomScenes)
{
    // One world per board size: the game's, a small one, a large one, the
    // largest the grid takes, and one where distances across the field wrap
    // (the pass then goes direct).
    const std::pair<Word, Word> boards[] = {{368, 305}, {80, 80}, {1000, 704}, {16000, 16200}, {32000, 3000}};
    int scenes = 0;
    for (const auto& [w, h] : boards) {
        TTestWorld world(w, h);
        std::mt19937 rng(w * 31u + h);
        for (int k = 0; k < 300; ++k) {
            const SceneParams p{std::uint32_t(rng()), int(rng() % (k % 10 == 0 ? 600 : 120)), Spread(rng() % 5)};
            Compare(world, p);
            if (HasFatalFailure())
                return;
            ++scenes;
        }
    }
    // The scenes must have hit a good deal for the comparison to mean much.
    EXPECT_GT(hits, scenes * 2);
}

TEST_F(Collisions, EveryOffsetRoundACellCorner)
{
    // One missile, saucer or rock on a cell corner and a target at every
    // offset within reach and a little beyond, in every pairing: each
    // boundary of the nine-cell neighbourhood and each distance limit
    // (strictly less than 8, 30, the rock's radius) gets its case.
    TTestWorld world;
    const TPoint corner = Point(3 * TCollisionGrid::Cell - TCollisionGrid::Margin, 2 * TCollisionGrid::Cell - TCollisionGrid::Margin);
    for (int scanner = 0; scanner < 3; ++scanner)       // player missile, saucer's missile, saucer
        for (int target = 0; target < 4; ++target)      // saucer, big, medium, small rock
            for (int dy = -33; dy <= 33; dy += 3)
                for (int dx = -33; dx <= 33; ++dx) {
                    world.ship1 = world.ship2 = nullptr;
                    const auto build = [&] {
                        world.board.SpriteList.Clear();
                        SetRandSeed(7);
                        world.AddShip(1)->Position = Point(corner.X + dx / 2, corner.Y - dy);
                        world.AddShip(2)->SetInvulnerable(false);
                        world.ship1->SetInvulnerable(false);
                        std::unique_ptr<TSprite> t;
                        if (target == 0)
                            t = std::make_unique<TSaucer>(world, Integer(2));
                        else
                            t = TPolygonSprite::Create<TAsteroid>(world, TRockSize(target - 1), &world.LookupTable1);
                        t->Position = Point(corner.X + dx, corner.Y + dy);
                        AddToPaintBox(std::move(t), &world.board);
                        std::unique_ptr<TSprite> s;
                        if (scanner == 2) {
                            s = std::make_unique<TSaucer>(world, Integer(2));
                        } else {
                            auto m = std::make_unique<TMissile>(Integer(50), Byte(64));
                            m->Tag = scanner == 0 ? Integer(1) : TSaucer::MissileTag;
                            s = std::move(m);
                        }
                        s->Position = corner;
                        AddToPaintBox(std::move(s), &world.board);
                    };
                    std::vector<std::string> out[3];
                    for (Way way : {Way::Direct, Way::Grid, Way::Plain}) {
                        std::vector<std::string>& o = out[int(way)];
                        build();
                        TSceneGame scene(world, {0, 0, 0}, {0, 3, 3});
                        TCollisionPass pass(*scene, &grid);
                        RunPass(pass, grid, way);
                        for (int i = 0; i < world.board.SpriteList.Count(); ++i)
                            o.push_back(Describe(world.board.SpriteList[i]));
                        for (const auto& c : scene->NewSprites)
                            o.push_back(Describe(c.get()));
                        o.push_back(std::to_string(scene->PlayerScore[1]) + " " + std::to_string(RandSeed()));
                    }
                    for (int way = 1; way < 3; ++way)
                        ASSERT_EQ(out[way], out[0]) << (way == 1 ? "grid" : "plain") << ": scanner " << scanner
                                                    << " target " << target << " at " << dx << ',' << dy;
                }
}

// A whole game, twice from the same seed and the same hands on the keys:
// once with the broad phase, as the game runs, and once with the direct
// pass. Every frame must end the same.
TEST(CollisionGame, SameGameWithEitherPass)
{
    struct Frame {
        std::uint32_t seed;
        Longint score1, score2;
        Integer left1, left2;
        int sprites;
        bool operator==(const Frame&) const = default;
    };
    const auto play = [](bool broad) {
        QTemporaryDir dir;
        TBoxAnswerer answers(1);
        answers.playAgain = QMessageBox::Yes;
        answers.name = [] { return QStringLiteral("Grid"); };
        answers.remember = false;
        TGameWindows windows(dir.filePath(QStringLiteral("VORLAN.INI")));
        windows.NewMain(31337);
        TfrmMain* main = windows.main.get();
        main->CollisionGrid.Enabled = broad;
        // Hyperspace seldom, fire often, so that hits happen.
        TRandomHands hands(5, [](int k) { return k == 4 ? 200 : k == 3 ? 3 : 8; });
        std::vector<Frame> frames;
        for (int f = 0; f < 6000; ++f) {
            hands.Step(main);
            main->ftTimer(nullptr);
            frames.push_back(Frame{RandSeed(), main->PlayerScore[1], main->PlayerScore[2], main->ShipsLeft[1],
                                   main->ShipsLeft[2], main->board->SpriteList.Count()});
        }
        return frames;
    };
    const std::vector<Frame> broad = play(true);
    const std::vector<Frame> direct = play(false);
    ASSERT_EQ(broad.size(), direct.size());
    for (std::size_t f = 0; f < broad.size(); ++f)
        ASSERT_TRUE(broad[f] == direct[f]) << "frame " << f;
    // The game must have had hits of every kind that changes a score or a
    // ship count for the comparison to mean much.
    Longint best = 0;
    Integer fewest = 3;
    for (const Frame& f : broad) {
        best = std::max({best, f.score1, f.score2});
        fewest = std::min({fewest, f.left1, f.left2});
    }
    EXPECT_GE(best, 1000);
    EXPECT_LT(fewest, 3);
}

} // namespace
