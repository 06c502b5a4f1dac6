// SPDX-License-Identifier: MIT
#include "game/snapshot.h"

#include "game/spritekind.h"

#include "game/explode.h"
#include "game/record.h"
#include "game/rock.h"
#include "game/rules.h"
#include "game/saucer.h"
#include "game/ship.h"
#include "game/world.h"
#include "surface/spritefield.h"

#include <stdexcept>
#include <string>
#include <typeinfo>

namespace {

struct TEntry {
    // Other stands for an empty entry of the list.
    TSpriteKind Kind = TSpriteKind::Other;
    std::uint32_t Index = 0; // in the pool of its kind
};

// Copies of one kind, kept from save to save: a copy is assigned over
// (its vertex lists keep their room), and only a pool that has never held
// this many grows.
template <class T>
struct TPool {
    std::vector<std::unique_ptr<T>> Items;
    std::uint32_t Used = 0;

    std::uint32_t Keep(const TSprite& listed)
    {
        if (typeid(listed) != typeid(T))
            throw std::logic_error(std::string("a game's state cannot hold a sprite of kind ") + typeid(listed).name());
        const T& sprite = static_cast<const T&>(listed);
        if (Used == Items.size())
            Items.push_back(std::make_unique<T>(sprite));
        else
            *Items[Used] = sprite;
        Items[Used]->InList = false;
        return Used++;
    }
    // The copy as a listed sprite: one of the spares assigned over, or new
    // when none is left.
    std::unique_ptr<TSprite> Make(std::uint32_t index, std::vector<std::unique_ptr<T>>& spares) const
    {
        const T& copy = *Items.at(index);
        if (spares.empty())
            return std::make_unique<T>(copy);
        std::unique_ptr<T> sprite = std::move(spares.back());
        spares.pop_back();
        *sprite = copy;
        return sprite;
    }
};

// Takes a sprite of the board as a spare of its kind; false, and nothing
// done, for one whose class is not exactly the kind's (assigning a copy
// over it would leave the rest as it was).
template <class T>
bool Spare(std::unique_ptr<TSprite>& sprite, std::vector<std::unique_ptr<T>>& spares)
{
    if (typeid(*sprite) != typeid(T))
        return false;
    spares.push_back(std::unique_ptr<T>(static_cast<T*>(sprite.release())));
    return true;
}

} // namespace

struct TGameSnapshots::TSlot {
    bool Saved = false;
    std::vector<TEntry> Order;
    TPool<TShip> Ships;
    TPool<TAsteroid> Rocks;
    TPool<TSaucer> Saucers;
    TPool<TMissile> Missiles;
    TPool<TExplosion> Explosions;
    int Ship1 = -1, Ship2 = -1; // list indexes, -1 for none
    TGameFields Fields;
    std::uint32_t GamesBegun = 0;
    TGameRecord::TMark Record;
    std::uint32_t Seed = 0;
};

// Sprites that were on the board, kept by kind between loads.
struct TGameSnapshots::TSpares {
    std::vector<std::unique_ptr<TSprite>> Taken; // off the board, being sorted
    std::vector<std::unique_ptr<TShip>> Ships;
    std::vector<std::unique_ptr<TAsteroid>> Rocks;
    std::vector<std::unique_ptr<TSaucer>> Saucers;
    std::vector<std::unique_ptr<TMissile>> Missiles;
    std::vector<std::unique_ptr<TExplosion>> Explosions;

    // Every sprite of the list, last first, so that the spares are handed
    // out again in list order.
    void TakeFrom(TSpriteList& list)
    {
        Taken.clear();
        list.ReleaseAll(Taken);
        for (auto it = Taken.rbegin(); it != Taken.rend(); ++it) {
            std::unique_ptr<TSprite>& sprite = *it;
            if (!sprite)
                continue;
            switch (KindOf(sprite.get())) {
            case TSpriteKind::Ship: Spare(sprite, Ships); break;
            case TSpriteKind::Rock: Spare(sprite, Rocks); break;
            case TSpriteKind::Saucer: Spare(sprite, Saucers); break;
            case TSpriteKind::Missile: Spare(sprite, Missiles); break;
            case TSpriteKind::Explosion: Spare(sprite, Explosions); break;
            case TSpriteKind::Other: break;
            }
        }
        // What no kind took goes now, as the list would have freed it.
        Taken.clear();
    }
};

TGameSnapshots::TGameSnapshots(TGame& Game, int Slots) : game_(Game), spares_(std::make_unique<TSpares>())
{
    for (int i = 0; i < Slots; ++i)
        slots_.push_back(std::make_unique<TSlot>());
}

// Defined here because destroying the slots needs the complete TSlot.
TGameSnapshots::~TGameSnapshots() = default;

TGameSnapshots::TSlot& TGameSnapshots::SlotAt(int Slot)
{
    if (Slot < 0 || Slot >= int(slots_.size()))
        throw std::out_of_range("no saved state " + std::to_string(Slot));
    return *slots_[std::size_t(Slot)];
}

void TGameSnapshots::Save(int Slot)
{
    TSlot& s = SlotAt(Slot);
    s.Saved = false;
    s.Order.clear();
    s.Ships.Used = s.Rocks.Used = s.Saucers.Used = s.Missiles.Used = s.Explosions.Used = 0;
    s.Ship1 = s.Ship2 = -1;
    const TSpriteList& list = game_.Field.SpriteList;
    for (int i = 0; i < list.Count(); ++i) {
        const TSprite* sprite = list[i];
        if (sprite == game_.Ship1)
            s.Ship1 = i;
        if (sprite == game_.Ship2)
            s.Ship2 = i;
        if (!sprite) {
            s.Order.push_back({TSpriteKind::Other, 0});
            continue;
        }
        // By its kind's tag, into that kind's pool. A class the tag does not
        // name exactly (a kind this does not know) would be copied only in
        // part.
        const TSpriteKind kind = KindOf(sprite);
        switch (kind) {
        case TSpriteKind::Ship:
            s.Order.push_back({kind, s.Ships.Keep(*sprite)});
            break;
        case TSpriteKind::Rock:
            s.Order.push_back({kind, s.Rocks.Keep(*sprite)});
            break;
        case TSpriteKind::Saucer:
            s.Order.push_back({kind, s.Saucers.Keep(*sprite)});
            break;
        case TSpriteKind::Missile:
            s.Order.push_back({kind, s.Missiles.Keep(*sprite)});
            break;
        case TSpriteKind::Explosion:
            s.Order.push_back({kind, s.Explosions.Keep(*sprite)});
            break;
        case TSpriteKind::Other:
            throw std::logic_error(std::string("a game's state cannot hold a sprite of kind ") + typeid(*sprite).name());
        }
    }
    s.Fields = game_;
    s.GamesBegun = game_.GamesBegun;
    s.Record = game_.Record.Mark();
    s.Seed = game_.Field.Generator.Seed;
    s.Saved = true;
}

void TGameSnapshots::Load(int Slot)
{
    const TSlot& s = SlotAt(Slot);
    if (!s.Saved)
        throw std::logic_error("no state was saved in slot " + std::to_string(Slot));
    if (s.GamesBegun != game_.GamesBegun)
        throw std::logic_error("a game's state cannot be taken back past the start of the next game");
    TSpriteList& list = game_.Field.SpriteList;
    game_.Ship1 = game_.Ship2 = nullptr;
    TSpares& spares = *spares_;
    spares.TakeFrom(list);
    for (const TEntry& e : s.Order) {
        std::unique_ptr<TSprite> sprite;
        switch (e.Kind) {
        case TSpriteKind::Ship: sprite = s.Ships.Make(e.Index, spares.Ships); break;
        case TSpriteKind::Rock: sprite = s.Rocks.Make(e.Index, spares.Rocks); break;
        case TSpriteKind::Saucer: sprite = s.Saucers.Make(e.Index, spares.Saucers); break;
        case TSpriteKind::Missile: sprite = s.Missiles.Make(e.Index, spares.Missiles); break;
        case TSpriteKind::Explosion: sprite = s.Explosions.Make(e.Index, spares.Explosions); break;
        case TSpriteKind::Other: break;
        }
        // At the end, as saved: the list's order is part of the game.
        list.Insert(list.Count(), std::move(sprite));
    }
    game_.Ship1 = s.Ship1 < 0 ? nullptr : static_cast<TShip*>(list[s.Ship1]);
    game_.Ship2 = s.Ship2 < 0 ? nullptr : static_cast<TShip*>(list[s.Ship2]);
    game_.NewSprites.clear();
    static_cast<TGameFields&>(game_) = s.Fields;
    game_.Record.Rewind(s.Record);
    game_.Field.Generator.Seed = s.Seed;
}
