// SPDX-License-Identifier: MIT
#include "game/spritekind.h"

#include "game/explode.h"
#include "game/rock.h"
#include "game/saucer.h"
#include "game/ship.h"

namespace {

// Shared by rocks and ships, which call it before adding their own fields; the hash depends on
// order, so moving an Add changes every checksum.
void HashPolygon(TStateHash& h, const TPolygonSprite& p)
{
    h.Add(p.Angle);
    h.Add(int(p.Spin));
    h.Add(p.SpinStep);
}

// Fills the table row for Other, so HashSprite can call HashOwn without testing for null.
void HashNothing(TStateHash&, const TSprite&) {}

// The cast is unchecked: it relies on the tag that picked this function from the table.
void HashMissile(TStateHash& h, const TSprite& s)
{
    const auto& m = static_cast<const TMissile&>(s);
    h.Add(m.Age);
    h.Add(m.Lifetime);
}

void HashSaucer(TStateHash& h, const TSprite& s)
{
    const auto& saucer = static_cast<const TSaucer&>(s);
    h.Add(saucer.Kind);
    h.Add(saucer.FireCount);
    h.Add(saucer.FireInterval);
}

void HashRock(TStateHash& h, const TSprite& s)
{
    const auto& rock = static_cast<const TAsteroid&>(s);
    HashPolygon(h, rock);
    h.Add(rock.Size);
}

void HashShip(TStateHash& h, const TSprite& s)
{
    const auto& ship = static_cast<const TShip&>(s);
    HashPolygon(h, ship);
    h.Add(ship.VelocityX);
    h.Add(ship.VelocityY);
    // Step counts decide when a slow ship next moves: at velocity 20, a count of 1 moves it next
    // frame, a count of 0 one frame later.
    h.Add(ship.StepCountX);
    h.Add(ship.StepCountY);
    h.Add(ship.ThrustTicks);
    h.Add(ship.FrictionTicks);
    h.Add(ship.HalfStepToggle);
    h.Add(ship.AwayTicks);
    h.Add(ship.InvulnerableTicks);
    h.Add(ship.Invulnerable);
    h.Add(ship.Exploding);
    h.Add(ship.LastLife);
    h.Add(ship.OutOfPlay);
    h.Add(ship.Thrusting);
    h.Add(ship.FireLatched);
}

void HashExplosion(TStateHash& h, const TSprite& s) { h.Add(static_cast<const TExplosion&>(s).Life); }

// In the order of TSpriteKind.
constexpr TSpriteKindTraits Traits[SpriteKindCount] = {
    {9, HashNothing}, {1, HashMissile}, {2, HashSaucer}, {3, HashRock}, {4, HashShip}, {5, HashExplosion},
};

} // namespace

const TSpriteKindTraits& TraitsOf(TSpriteKind Kind)
{
    // A tag past the table falls back to row 0: tag 7 gets checksum id 9 and no fields of its own.
    const auto k = std::size_t(Kind);
    return Traits[k < std::size(Traits) ? k : 0];
}

void HashSprite(TStateHash& h, const TSprite* s)
{
    if (!s) {
        // An empty entry still counts, as a 0, which no kind has as its id.
        h.Add(0);
        return;
    }
    const TSpriteKindTraits& traits = TraitsOf(KindOf(s));
    h.Add(traits.ChecksumId);
    h.Add(s->Position);
    h.Add(s->Destination);
    h.Add(s->DistX);
    h.Add(s->DistY);
    h.Add(s->StepX);
    h.Add(s->StepY);
    h.Add(s->StepError);
    h.Add(s->StepSize);
    h.Add(s->MoveDelay);
    h.Add(s->MoveTicks);
    h.Add(s->Continuous);
    h.Add(s->Tag);
    h.Add(s->Dead);
    h.Add(s->ZOrder);
    traits.HashOwn(h, *s);
}
