// SPDX-License-Identifier: MIT
#include "game/ship.h"

#include "game/playfield.h"
#include "game/spritekind.h"
#include "platform/random.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr Integer MaxVelocity = 200;
constexpr Byte HyperspaceTicks = 75;
constexpr Byte ExplosionTicks = 255;
constexpr Byte FlameColor = 64;        // the yellow ramp, 64..79
constexpr Integer ShipMissileLife = 50;
constexpr int DebrisRange = 255;

// Trunc of a single-precision value plus a half: cuts toward zero, so a push
// of 20 to the right or upward gives 20 and one to the left or downward 19.
Integer TruncHalfUp(float v)
{
    return Integer(std::trunc(double(v) + 0.5));
}

}  // namespace

void TShip::BuildShape(Byte AColor)
{
    Vertices.emplace_back(Point(0, -9), AColor);   // nose
    Vertices.emplace_back(Point(7, 9), AColor);    // right tail tip
    Vertices.emplace_back(Point(0, 5), AColor);    // rear notch: the flame
    Vertices.emplace_back(Point(-7, 9), AColor);   // left tail tip
}

TSpriteField& TShip::Field() const
{
    // A ship on no field yet moves within a game's board.
    static TPlayfield none;
    return PaintBox ? *PaintBox : none;
}

void TShip::SetInvulnerable(bool On)
{
    Invulnerable = On;
    if (On)
        InvulnerableTicks = 255;
}

Integer TShip::ApplyFriction(Integer V)
{
    if (V > 0)
        return Integer(V - (V / 20 + 1));
    if (V < 0)
        return Integer(V + (-V / 20 + 1));
    return 0;
}

void TShip::AxisStep(Integer& Pos, Integer Velocity, Integer& StepCount)
{
    const int a = std::abs(int(Velocity));
    const int dir = Velocity > 0 ? 1 : -1;
    if (a > 100) {
        const int step = std::max(2, (a - 100) / 10);
        Pos = Integer(Pos + dir * step);
        return;
    }
    ++StepCount;
    ++HalfStepToggle;   // one counter for both axes, on purpose
    int frames;
    int pixels = 1;
    if (a >= 50) {
        frames = 1;
        pixels = (HalfStepToggle & 1) ? 2 : 1;
    } else if (a >= 30) {
        frames = 1;
    } else if (a >= 20) {
        frames = 2;
    } else if (a >= 10) {
        frames = 3;
    } else if (a >= 5) {
        frames = 4;
    } else {
        frames = 5;
    }
    if (StepCount >= frames) {
        StepCount = 0;
        Pos = Integer(Pos + dir * pixels);
    }
}

bool TShip::Move()
{
    // 1. Wrap at the edges and take the screen position. A ship has no
    //    destination of its own, so the line movement stands still.
    if (!TPolygonSprite::Move())
        return false;

    // 2. Invulnerability runs down, also while away.
    if (InvulnerableTicks > 0)
        --InvulnerableTicks;
    if (InvulnerableTicks == 0)
        Invulnerable = false;

    // 3. Away: count down; an explosion ends in a fresh invulnerability.
    if (AwayTicks > 0) {
        --AwayTicks;
        if (AwayTicks == 0) {
            if (Exploding)
                SetInvulnerable(true);
            Exploding = false;
        }
        return true;
    }

    // 4. The last ship's explosion is over.
    if (LastLife) {
        OutOfPlay = true;
        return true;
    }

    // 5. Thrust, on every 11th frame that gets here.
    ++ThrustTicks;
    if (ThrustTicks > 10) {
        ThrustTicks = 0;
        if (Thrusting && LookupTable) {
            ThrustX = 20 * LookupTable->Sines[Angle];
            ThrustY = 20 * LookupTable->Cosines[Angle];
            VelocityX = Integer(VelocityX + TruncHalfUp(ThrustX));
            VelocityY = Integer(VelocityY - TruncHalfUp(ThrustY));
        }
    }

    // 6. Clamp.
    VelocityX = std::clamp(VelocityX, Integer(-MaxVelocity), MaxVelocity);
    VelocityY = std::clamp(VelocityY, Integer(-MaxVelocity), MaxVelocity);

    // 7. The ship's own motion, x first.
    if (VelocityX != 0)
        AxisStep(Position.X, VelocityX, StepCountX);
    if (VelocityY != 0)
        AxisStep(Position.Y, VelocityY, StepCountY);

    // 8. Friction every tenth frame without thrust.
    if (!Thrusting) {
        ++FrictionTicks;
        if (FrictionTicks == 10) {
            FrictionTicks = 0;
            VelocityX = ApplyFriction(VelocityX);
            VelocityY = ApplyFriction(VelocityY);
        }
    }
    return true;
}

void TShip::Draw(TSpriteField* APaintBox)
{
    if (!APaintBox)
        return;
    if (AwayTicks > 0) {
        if (!Exploding)
            return;   // in hyperspace: nothing to see
        DrawParticles(Debris, DebrisRange, FlameColor, *APaintBox);
        return;
    }
    if (OutOfPlay)
        return;
    if (Invulnerable && (InvulnerableTicks / 5) % 2 == 1)
        return;   // blinking: five frames hidden, five shown

    // Turns the ship too, so a ship turns only in frames it is drawn.
    TPolygonSprite::Draw(APaintBox);

    if (Thrusting && Vertices.size() > 2) {
        const Longint W = APaintBox->PhysicalWidth();
        const Longint H = APaintBox->PhysicalHeight();
        // From Position, not ScreenPos: a moving ship's flame runs one axis
        // step ahead of its outline.
        const Longint fx = Longint(Position.X) + Vertices[2].Point.X;
        const Longint fy = Longint(Position.Y) + Vertices[2].Point.Y;
        if (fx > 4 && fx + 4 < W && fy > 4 && fy + 4 < H) {
            const TSpriteField::TPixelWindow pixels = APaintBox->PixelWindow();
            for (int i = 0; i < 12; ++i) {
                Longint x = fx + (Random(4) - 2);
                x += Random(4) - 2;
                Longint y = fy + (Random(4) - 2);
                y += Random(4) - 2;
                const Byte c = Byte(FlameColor + Random(16));
                if (pixels.Contains(x, y))
                    pixels.Put(x, y, c);
            }
        }
    }
}

void TShip::Fire()
{
    if (FireLatched)
        return;
    FireLatched = true;

    auto missile = std::make_unique<TMissile>(ShipMissileLife, Byte(64 + 20 * (Tag - 1)));
    // The aim point is 100 pixels along the heading; the sums are taken in
    // 32 bits and their low 16 bits kept.
    Longint dx = 0;
    Longint dy = 0;
    if (LookupTable) {
        dx = Longint(std::trunc(100 * double(LookupTable->Sines[Angle])));
        dy = Longint(std::trunc(100 * double(LookupTable->Cosines[Angle])));
    }
    const TPoint aim{Integer(Longint(Position.X) + dx), Integer(Longint(Position.Y) - dy)};
    missile->Position = Position;
    missile->SetDestination(aim);
    missile->Tag = Tag;
    ::AddToPaintBox(std::move(missile), PaintBox);
}

void TShip::Hyperspace()
{
    TSpriteField& field = Field();
    AwayTicks = HyperspaceTicks;
    VelocityX = 0;
    VelocityY = 0;
    SetAngle(Integer(Random(360)));
    Position.X = Integer(Random(field.PhysicalWidth()));
    Position.Y = Integer(Random(field.PhysicalHeight()));
}

void TShip::Explode(Integer& Lives)
{
    Lives = Integer(Lives - 1);
    LastLife = (Lives == 0);
    AwayTicks = ExplosionTicks;
    VelocityX = 0;
    VelocityY = 0;
    SetAngle(0);
    Exploding = true;
    ScatterParticles(Debris, Position, DebrisRange);
    // Back to the start at once; the debris stays where the ship was.
    TSpriteField& field = Field();
    const TPoint start = StartPosition(Tag, field.PhysicalWidth(), field.PhysicalHeight());
    Position.Y = start.Y;
    // A ship that is neither player's keeps its column.
    if (Tag == 1 || Tag == 2)
        Position.X = start.X;
}

TShip::TShip(Byte AColor, TLookupTable* ATable) : TPolygonSprite(AColor, ATable)
{
    KindTag = Byte(TSpriteKind::Ship);
}

TMissile::TMissile(Integer ALifetime, Byte AColor)
{
    KindTag = Byte(TSpriteKind::Missile);
    Age = 0;
    Color = AColor;
    SetSpeed(1);            // 3 pixels a frame
    Lifetime = ALifetime;
    Continuous = true;      // it flies on through its aim point
}

bool TMissile::Move()
{
    ++Age;
    if (Age == Lifetime)
        Kill();
    // Discards a killed missile (and frees it), else flies on.
    return TSprite::Move();
}

void TMissile::Draw(TSpriteField* APaintBox)
{
    const Byte c = Byte((Color + Random(16)) % 256);
    if (!APaintBox)
        return;
    const int sx = ScreenPos.X;
    const int sy = ScreenPos.Y;
    if (sx - 2 < 0 || sy - 2 < 0 || sx + 2 >= APaintBox->PhysicalWidth() || sy + 2 >= APaintBox->PhysicalHeight())
        return;
    // A filled 3 x 3 square with a point on each side.
    static constexpr int cluster[13][2] = {
        {0, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {-1, 1},
        {1, -1}, {1, 1}, {0, -2}, {0, 2}, {-2, 0}, {2, 0}};
    const TSpriteField::TPixelWindow pixels = APaintBox->PixelWindow();
    if (pixels.Contains(sx - 2, sy - 2) && pixels.Contains(sx + 2, sy + 2)) {
        // Checked once for the whole cluster; then only stores.
        Byte* const at = pixels.Row0 + sy * pixels.RowStep + sx;
        for (const auto& d : cluster)
            at[d[1] * pixels.RowStep + d[0]] = c;
        return;
    }
    // A buffer made smaller than the field is now: pixel by pixel.
    for (const auto& d : cluster)
        APaintBox->SetPixel(sx + d[0], sy + d[1], c);
}
