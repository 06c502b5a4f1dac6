// SPDX-License-Identifier: MIT
#include "game/rules.h"

#include "game/explode.h"
#include "game/gameevents.h"
#include "game/gamehost.h"
#include "game/rock.h"
#include "game/saucer.h"
#include "game/ship.h"
#include "game/spritekind.h"
#include "game/world.h"
#include "platform/random.h"
#include "surface/spritefield.h"


namespace {
constexpr Byte Ship1Color = 137;
constexpr Byte Ship2Color = 30;
constexpr int StartingShips = 3;

} // namespace

TGame::TGame(TGameWorld& World, TLookupTable* Table, TGameHost& Host) : world_(World), table_(Table), host_(Host) {}

TGame::~TGame() = default;

void TGame::Step(TFrameKeys Keys)
{
    const TUseRandom generator(Field.Generator);
    Field.BeginFrame();
    if (!Field.DrawAndMoveSprites([this] { return host_.BetweenSprites(); }))
        return;
    host_.SpritesMoved();
    PostPaint(Keys);
}

void TGame::PlaceShip(TShip* Ship, int Player)
{
    Ship->Position = TShip::StartPosition(Player, Board().PhysicalWidth(), Board().PhysicalHeight());
}

void TGame::PostPaint(TFrameKeys Keys)
{
    const TUseRandom generator(Field.Generator);
    // 1. The rules run only while a game is in play.
    if (!InPlay)
        return;
    Record.AddFrame(Keys);
    const std::uint32_t game = GamesBegun;
    // 2. The players' keys.
    if (!Ship1->OutOfPlay)
        ReadPlayerKeys(Ship1, 1, Keys);
    if (!Ship2->OutOfPlay)
        ReadPlayerKeys(Ship2, 2, Keys);
    ReportThrust();
    // 3, 4. Hits, points and extra ships.
    NewSprites.clear();
    TCollisionPass(*this).Run();
    ReportThrust();
    // 5. What the hits made joins the board.
    for (auto& sprite : NewSprites)
        AddToPaintBox(std::move(sprite), &Board());
    NewSprites.clear();
    // 6. The end of the game, or the next wave once only the two ships are left.
    if (Ship1->OutOfPlay && Ship2->OutOfPlay)
        EndOfGame();
    else if (Board().SpriteList.Count() == 2)
        NewWave();
    // A game the host began from the end of this one has not played a frame
    // yet: the rest of this frame belongs to neither (and a record of the
    // new game must start from its first frame).
    if (GamesBegun != game)
        return;
    // 7. Now and then a saucer.
    if (Random(20000) < Wave * 16)
        LaunchSaucer();
    if (Record.CheckDue())
        Record.AddCheck(RecordChecksum());
}

void TGame::ReadPlayerKeys(TShip* Ship, int Player, TFrameKeys Keys)
{
    const TUseRandom generator(Field.Generator);
    if (Ship->IsAway())
        return;
    const auto down = [&](TPlayerAction action) { return Keys.Down(Player, action); };
    if (down(TPlayerAction::Left))
        Ship->Spin = spCounterClockwise;
    else if (down(TPlayerAction::Right))
        Ship->Spin = spClockwise;
    else
        Ship->Spin = spNone;
    if (Ship->CanFire()) {
        if (down(TPlayerAction::Fire)) {
            Ship->Fire();
            if (events_)
                events_->MissileFired(Player);
        }
    } else if (!down(TPlayerAction::Fire)) {
        Ship->ReleaseFire();
    }
    Ship->Thrusting = down(TPlayerAction::Thrust);
    if (down(TPlayerAction::Hyperspace)) {
        Ship->Hyperspace();
        if (events_)
            events_->ShipJumped(Player);
    }
}

void TGame::ReportThrust(bool ForceOff)
{
    int player = 1;
    for (TShip* ship : {Ship1, Ship2}) {
        // Events go out only when this differs from ThrustHeard, the state last reported. ForceOff
        // is tested first, so the ship pointers are not followed at all in that case.
        const bool on = !ForceOff && ship && ship->Thrusting && !ship->OutOfPlay && !ship->IsAway();
        if (on != ThrustHeard[player]) {
            ThrustHeard[player] = on;
            if (events_)
                events_->ThrustChanged(player, on);
        }
        ++player;
    }
}

void TGame::SaucersLeave()
{
    if (!events_)
        return;
    const TSpriteList& list = Board().SpriteList;
    for (int i = 0; i < list.Count(); ++i)
        if (auto* saucer = SpriteAs<TSaucer>(list[i]); saucer && !saucer->Dead)
            events_->SaucerLeft(saucer->Kind);
}

void TGame::NewGame() { NewGame(RandSeed()); }

void TGame::NewGame(std::uint32_t Seed)
{
    const TUseRandom generator(Field.Generator);
    Field.Generator.Seed = Seed;
    ++GamesBegun;
    Record = {};
    Record.Seed = Seed;
    Record.Seats = Seats;
    ReportThrust(true);
    SaucersLeave();
    Board().SpriteList.Clear();
    Ship1 = Ship2 = nullptr;
    InPlay = true;
    Wave = 1;
    PlayerScore[1] = PlayerScore[2] = 0;
    for (int player = 1; player <= 2; ++player)
        ShipsLeft[player] = Seats[player - 1].IsNobody() ? 0 : StartingShips;
    host_.PanelsChanged();
    const std::pair<TShip**, Byte> ships[] = {{&Ship1, Ship1Color}, {&Ship2, Ship2Color}};
    for (int player = 1; player <= 2; ++player) {
        auto ship = TPolygonSprite::Create<TShip>(ships[player - 1].second, table_);
        *ships[player - 1].first = ship.get();
        PlaceShip(ship.get(), player);
        ship->SetSpeed(10);
        ship->SpinStep = 5;
        ship->Tag = Integer(player);
        ship->SetInvulnerable(true);
        // Still on the board, as a ship whose last life is over: the rules
        // count both ships there, and saucers and hits pass it by.
        ship->OutOfPlay = Seats[player - 1].IsNobody();
        AddToPaintBox(std::move(ship), &Board());
    }
    NewWave();
}

void TGame::NewWave()
{
    const TUseRandom generator(Field.Generator);
    host_.AnnounceWave(Wave);
    for (int i = 0; i < Wave + 2; ++i) {
        auto rock = TPolygonSprite::Create<TAsteroid>(world_, rsBig, table_);
        const int x = Random(Board().PhysicalWidth());
        const int y = Random(Board().PhysicalHeight());
        rock->Position = Point(x, y);
        const int dx = Random(5000) - 2500;
        const int dy = Random(5000) - 2500;
        rock->SetDestination(Point(dx, dy));
        AddToPaintBox(std::move(rock), &Board());
    }
    int player = 1;
    for (TShip* ship : {Ship1, Ship2}) {
        PlaceShip(ship, player++);
        ship->VelocityX = 0;
        ship->VelocityY = 0;
        ship->SetAngle(0);
        ship->SetInvulnerable(true);
    }
    if (events_)
        events_->WaveBegun(Wave);
    const Integer begun = Wave;
    Wave = Integer(Wave + 1);
    host_.WaveReady(begun);
}

void TGame::LaunchSaucer()
{
    const TUseRandom generator(Field.Generator);
    TSaucer* saucer = AddToPaintBox(std::make_unique<TSaucer>(world_, Wave), &Board());
    if (saucer && events_)
        events_->SaucerArrived(saucer->Kind);
}

void TGame::EndOfGame()
{
    // The host may begin the next game from here, on from this one's draws.
    const TUseRandom generator(Field.Generator);
    InPlay = false;
    ReportThrust(true);
    // The game ends inside its last frame: that frame's checksum is taken
    // here, before the host may begin another game.
    if (Record.CheckDue())
        Record.AddCheck(RecordChecksum());
    Record.SetFinalCheck(RecordChecksum());
    Record.Scores[0] = PlayerScore[1];
    Record.Scores[1] = PlayerScore[2];
    if (events_)
        events_->GameOver();
    host_.GameEnded(PlayerScore[1], PlayerScore[2]);
}

std::uint32_t TGame::RecordChecksum() const
{
    const std::uint64_t sum = Checksum();
    // The record keeps 32 bits, so the upper half is folded into the lower and a difference in
    // either can still show.
    return std::uint32_t(sum ^ (sum >> 32));
}

std::uint64_t TGame::Checksum() const
{
    TStateHash h;
    const TSpriteList& list = Field.SpriteList;
    h.Add(list.Count());
    for (int i = 0; i < list.Count(); ++i)
        HashSprite(h, list[i]);
    h.Add(Wave);
    h.Add(InPlay);
    for (int p = 1; p <= 2; ++p) {
        h.Add(PlayerScore[p]);
        h.Add(ShipsLeft[p]);
    }
    h.Add(Field.Generator.Seed);
    return h.Value();
}
