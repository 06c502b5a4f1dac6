// SPDX-License-Identifier: MIT
// The kinds of sprite a game holds, as a tag on each sprite (TSprite::KindTag,
// set by the kind's constructor and copied with it), and what each kind is
// to the game in one table: how the checksum names it and hashes its own
// fields. The snapshot keeps a pool per kind and the collision pass sorts by
// kind, both from the tag; nothing asks a sprite's class at run time.
#pragma once

#include "platform/types.h"
#include "surface/spritefield.h"

#include <cstdint>

enum class TSpriteKind : Byte { Other = 0, Missile, Saucer, Rock, Ship, Explosion };
inline constexpr int SpriteKindCount = 6;

inline TSpriteKind KindOf(const TSprite* Sprite) { return TSpriteKind(Sprite->KindTag); }

class TMissile;
class TSaucer;
class TAsteroid;
class TShip;
class TExplosion;
template <class T>
struct TKindFor;
template <>
struct TKindFor<TMissile> { static constexpr TSpriteKind Kind = TSpriteKind::Missile; };
template <>
struct TKindFor<TSaucer> { static constexpr TSpriteKind Kind = TSpriteKind::Saucer; };
template <>
struct TKindFor<TAsteroid> { static constexpr TSpriteKind Kind = TSpriteKind::Rock; };
template <>
struct TKindFor<TShip> { static constexpr TSpriteKind Kind = TSpriteKind::Ship; };
template <>
struct TKindFor<TExplosion> { static constexpr TSpriteKind Kind = TSpriteKind::Explosion; };

// The sprite as its kind's class, or null for a sprite of another kind (or
// none): the tag decides, never the run-time type.
template <class T>
T* SpriteAs(TSprite* Sprite)
{
    return Sprite && KindOf(Sprite) == TKindFor<T>::Kind ? static_cast<T*>(Sprite) : nullptr;
}
template <class T>
const T* SpriteAs(const TSprite* Sprite)
{
    return Sprite && KindOf(Sprite) == TKindFor<T>::Kind ? static_cast<const T*>(Sprite) : nullptr;
}

// 64-bit FNV-1a, fed field by field so that the layout of a struct (and its
// padding) plays no part.
class TStateHash {
public:
    template <class T>
    void Add(T value)
    {
        auto v = static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
        for (int i = 0; i < 8; ++i) {
            h_ ^= (v >> (8 * i)) & 0xFFu;
            h_ *= 0x100000001B3ull;
        }
    }
    void Add(TPoint p)
    {
        Add(p.X);
        Add(p.Y);
    }
    std::uint64_t Value() const { return h_; }

private:
    std::uint64_t h_ = 0xCBF29CE484222325ull;
};

struct TSpriteKindTraits {
    // The kind as the checksum names it: two sprites of different kinds with
    // the same numbers still differ.
    int ChecksumId;
    // The kind's own fields, after every sprite's.
    void (*HashOwn)(TStateHash& Hash, const TSprite& Sprite);
};

const TSpriteKindTraits& TraitsOf(TSpriteKind Kind);

// Every sprite's fields, then its kind's (spritekind.cpp).
void HashSprite(TStateHash& Hash, const TSprite* Sprite);
