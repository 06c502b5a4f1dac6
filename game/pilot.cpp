// SPDX-License-Identifier: MIT
#include "game/pilot.h"

#include "game/rock.h"
#include "game/rules.h"
#include "game/saucer.h"
#include "game/ship.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

namespace {

constexpr float Pi = 3.14159265f;
// A ship's missile: three pixels a frame along its longer axis, for 50
// frames, starting where the ship is.
constexpr float MissileSpeed = 3;
constexpr int MissileFrames = 48;
// A ship turns this much a frame while a turn key is held.
constexpr int TurnStep = 5;

// What the players see of a line-moving sprite's speed, in pixels a frame:
// its step along the longer axis, the shorter in proportion, once every
// MoveDelay frames; an axis past its destination stands still unless the
// sprite flies on.
void LineSpeed(const TSprite& s, float& vx, float& vy)
{
    vx = vy = 0;
    const int major = std::max(int(s.DistX), int(s.DistY));
    if (s.StepSize == 0 || major == 0)
        return;
    const float rate = float(s.StepSize) / float(std::max<int>(1, s.MoveDelay));
    vx = rate * float(s.DistX) / float(major) * (s.StepX < 0 ? -1.f : 1.f);
    vy = rate * float(s.DistY) / float(major) * (s.StepY < 0 ? -1.f : 1.f);
    if (!s.Continuous) {
        if (s.StepX > 0 ? s.Position.X >= s.Destination.X : s.Position.X <= s.Destination.X)
            vx = 0;
        if (s.StepY > 0 ? s.Position.Y >= s.Destination.Y : s.Position.Y <= s.Destination.Y)
            vy = 0;
    }
}

// A ship's speed along one axis from its velocity: the bands of the ship's
// own motion, averaged over the frames they take.
float ShipAxisSpeed(int velocity)
{
    const int a = std::abs(velocity);
    float px;
    if (a == 0)
        return 0;
    if (a > 100)
        px = float(std::max(2, (a - 100) / 10));
    else if (a >= 50)
        px = 1.5f;
    else if (a >= 30)
        px = 1;
    else if (a >= 20)
        px = 0.5f;
    else if (a >= 10)
        px = 1.f / 3;
    else if (a >= 5)
        px = 0.25f;
    else
        px = 0.2f;
    return velocity < 0 ? -px : px;
}

// The shorter way round a wrapping field.
float Wrapped(float d, float size)
{
    if (d > size / 2)
        return d - size;
    if (d < -size / 2)
        return d + size;
    return d;
}

// The heading a ship has when its nose points along (dx, dy): 0 up, 90 to
// the right, in whole degrees 0..359.
int HeadingOf(float dx, float dy)
{
    int a = int(std::lround(std::atan2(dx, -dy) * 180 / Pi));
    return ((a % 360) + 360) % 360;
}

// From heading a to heading b the shorter way: -180..180, positive clockwise.
int TurnBetween(int a, int b)
{
    int d = ((b - a) % 360 + 360) % 360;
    return d > 180 ? d - 360 : d;
}

} // namespace

TPilotSkill SkillOf(TPilotLevel Level)
{
    switch (Level) {
    case TPilotLevel::Easy:
        return {14, 18, 6, 14, false, false};
    case TPilotLevel::Medium:
        return {6, 7, 20, 6, false, true};
    case TPilotLevel::Hard:
        break;
    }
    return {1, 1, 45, 2, true, true};
}

TPilot::TPilot(int Player, TPilotLevel Level, std::uint32_t Seed)
    : player_(Player), level_(Level), skill_(SkillOf(Level)), state_(Seed ? Seed : 0x9E3779B9u),
      ring_(std::size_t(skill_.ReactionFrames + 1))
{
}

std::uint32_t TPilot::Next()
{
    // xorshift32: small, the same everywhere, and nobody else's.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

int TPilot::Spread(int n)
{
    if (n <= 0)
        return 0;
    return int(Next() % std::uint32_t(2 * n + 1)) - n;
}

void TPilot::Look(const TGame& Game, std::vector<TSeen>& Into) const
{
    Into.clear();
    const TSpriteList& list = Game.Field.SpriteList;
    for (int i = 0; i < list.Count(); ++i) {
        const TSprite* s = list[i];
        if (!s || s->Dead)
            continue;
        const std::type_info& type = typeid(*s);
        TSeen seen{};
        if (type == typeid(TAsteroid)) {
            seen.Kind = kRock;
            seen.Reach = float(static_cast<const TAsteroid*>(s)->Radius());
            seen.Shootable = true;
        } else if (type == typeid(TSaucer)) {
            seen.Kind = kSaucer;
            seen.Reach = 30;
            seen.Shootable = true;
        } else if (type == typeid(TMissile) && s->Tag == TSaucer::MissileTag) {
            seen.Kind = kSaucerMissile;
            seen.Reach = 8;
            seen.Shootable = false;
        } else {
            continue;
        }
        seen.X = float(s->Position.X);
        seen.Y = float(s->Position.Y);
        LineSpeed(*s, seen.Vx, seen.Vy);
        Into.push_back(seen);
    }
}

TFrameKeys TPilot::Decide(const TGame& Game)
{
    TFrameKeys keys;
    // What was seen this frame goes into the ring; what is acted on is the
    // oldest sight in it.
    const std::size_t ringSize = ring_.size();
    Look(Game, ring_[frame_ % ringSize]);
    const std::vector<TSeen>& seen = ring_[(frame_ + 1 < ringSize ? 0 : (frame_ + 1) % ringSize)];
    ++frame_;
    ++sinceShot_;

    const TShip* ship = player_ == 1 ? Game.Ship1 : Game.Ship2;
    if (!Game.InPlay || !ship || ship->OutOfPlay || ship->IsAway())
        return keys;

    const float W = float(Game.Field.PhysicalWidth());
    const float H = float(Game.Field.PhysicalHeight());
    const float sx = float(ship->Position.X);
    const float sy = float(ship->Position.Y);
    const float svx = ShipAxisSpeed(ship->VelocityX);
    const float svy = ShipAxisSpeed(ship->VelocityY);
    // The heading the ship will have when this frame's keys are read: a turn
    // already asked for happens first.
    int heading = ship->Angle % 360;
    if (ship->Spin == spClockwise)
        heading = (heading + TurnStep) % 360;
    else if (ship->Spin == spCounterClockwise)
        heading = (heading + 360 - TurnStep) % 360;
    const int safeFor = ship->Invulnerable ? int(ship->InvulnerableTicks) : 0;

    // The target: the cheapest to hit, counting the turn there and the
    // missile's flight; whatever is about to hit the ship comes first.
    float bestCost = 1e9f;
    int bestHeading = -1;
    float bestTolerance = 0;
    float threatFrame = 1e9f;
    const TSeen* threat = nullptr;
    bool threatShot = false;
    for (const TSeen& s : seen) {
        const float rx = Wrapped(s.X - sx, W);
        const float ry = Wrapped(s.Y - sy, H);
        // A coming hit: the nearest the two come within the look ahead.
        int hitAt = -1;
        for (int t = 0; t <= skill_.LookAheadFrames; ++t) {
            const float dx = rx + (s.Vx - svx) * float(t);
            const float dy = ry + (s.Vy - svy) * float(t);
            if (std::fabs(dx) + std::fabs(dy) < s.Reach + 8) {
                hitAt = t;
                break;
            }
            // Moving apart and already clear: nothing comes of it.
            if (t > 0 && std::fabs(dx) + std::fabs(dy) > std::fabs(rx) + std::fabs(ry) + 20)
                break;
        }
        const bool coming = hitAt >= 0 && hitAt >= safeFor - 2;
        if (coming && float(hitAt) < threatFrame) {
            threatFrame = float(hitAt);
            threat = &s;
            threatShot = false;
        }
        if (!s.Shootable)
            continue;
        // The first frame a missile leaving now can be where the target is.
        for (int t = 1; t <= MissileFrames; ++t) {
            const float dx = rx + s.Vx * float(t);
            const float dy = ry + s.Vy * float(t);
            if (std::max(std::fabs(dx), std::fabs(dy)) <= MissileSpeed * float(t)) {
                const int aim = HeadingOf(dx, dy);
                const int turn = std::abs(TurnBetween(heading, aim));
                float cost = float(t) + float(turn) / TurnStep;
                if (coming)
                    cost -= 200 - float(hitAt);
                if (s.Kind == kSaucer)
                    cost -= 10;
                if (cost < bestCost) {
                    bestCost = cost;
                    bestHeading = aim;
                    const float dist = std::max(4.f, std::hypot(dx, dy));
                    bestTolerance = std::max(2.f, std::atan2(s.Reach * 0.6f, dist) * 180 / Pi);
                    if (coming && threat == &s)
                        threatShot = float(turn) / TurnStep + 2 < float(hitAt);
                }
                break;
            }
        }
    }

    if (bestHeading >= 0) {
        const int aim = (bestHeading + aimError_ + 360) % 360;
        const int turn = TurnBetween(heading, aim);
        if (turn > TurnStep / 2)
            keys.Set(player_, TPlayerAction::Right, true);
        else if (turn < -TurnStep / 2)
            keys.Set(player_, TPlayerAction::Left, true);
        if (std::abs(turn) <= bestTolerance && !ship->FireLatched && sinceShot_ >= skill_.ShotEveryFrames) {
            keys.Set(player_, TPlayerAction::Fire, true);
            sinceShot_ = 0;
            aimError_ = Spread(skill_.AimErrorDegrees);
        }
    }

    if (threat && !threatShot) {
        const int from = HeadingOf(Wrapped(threat->X - sx, W), Wrapped(threat->Y - sy, H));
        const bool behind = std::abs(TurnBetween(ship->Angle % 360, from)) > 100;
        const bool slow = std::fabs(svx) + std::fabs(svy) < 1.5f;
        if (skill_.Jumps && threatFrame <= 2)
            keys.Set(player_, TPlayerAction::Hyperspace, true);
        else if (skill_.Dodges && behind && slow && threatFrame < 30)
            keys.Set(player_, TPlayerAction::Thrust, true);
    }
    return keys;
}
