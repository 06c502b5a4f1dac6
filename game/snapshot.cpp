// SPDX-License-Identifier: MIT
#include "game/snapshot.h"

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

enum TKind : std::uint8_t { kNone, kShip, kRock, kSaucer, kMissile, kExplosion };

struct TEntry {
    TKind Kind = kNone;
    std::uint32_t Index = 0; // in the pool of its kind
};

// Copies of one kind, kept from save to save: a copy is assigned over
// (its vertex lists keep their room), and only a pool that has never held
// this many grows.
template <class T>
struct TPool {
    std::vector<std::unique_ptr<T>> Items;
    std::uint32_t Used = 0;

    std::uint32_t Keep(const T& sprite)
    {
        if (Used == Items.size())
            Items.push_back(std::make_unique<T>(sprite));
        else
            *Items[Used] = sprite;
        Items[Used]->InList = false;
        return Used++;
    }
    std::unique_ptr<TSprite> Make(std::uint32_t index) const { return std::make_unique<T>(*Items.at(index)); }
};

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
    Integer Wave = 0;
    Longint PlayerScore[3] = {0, 0, 0};
    Integer ShipsLeft[3] = {0, 0, 0};
    bool InPlay = false;
    bool ThrustHeard[3] = {false, false, false};
    std::uint32_t GamesBegun = 0;
    TGameRecord::TMark Record;
    std::uint32_t Seed = 0;
};

TGameSnapshots::TGameSnapshots(TGame& Game, int Slots) : game_(Game)
{
    for (int i = 0; i < Slots; ++i)
        slots_.push_back(std::make_unique<TSlot>());
}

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
            s.Order.push_back({kNone, 0});
            continue;
        }
        // By exact type: a kind this does not know would be copied only in
        // part.
        const std::type_info& type = typeid(*sprite);
        if (type == typeid(TShip))
            s.Order.push_back({kShip, s.Ships.Keep(static_cast<const TShip&>(*sprite))});
        else if (type == typeid(TAsteroid))
            s.Order.push_back({kRock, s.Rocks.Keep(static_cast<const TAsteroid&>(*sprite))});
        else if (type == typeid(TSaucer))
            s.Order.push_back({kSaucer, s.Saucers.Keep(static_cast<const TSaucer&>(*sprite))});
        else if (type == typeid(TMissile))
            s.Order.push_back({kMissile, s.Missiles.Keep(static_cast<const TMissile&>(*sprite))});
        else if (type == typeid(TExplosion))
            s.Order.push_back({kExplosion, s.Explosions.Keep(static_cast<const TExplosion&>(*sprite))});
        else
            throw std::logic_error(std::string("a game's state cannot hold a sprite of kind ") + type.name());
    }
    s.Wave = game_.Wave;
    for (int p = 0; p < 3; ++p) {
        s.PlayerScore[p] = game_.PlayerScore[p];
        s.ShipsLeft[p] = game_.ShipsLeft[p];
        s.ThrustHeard[p] = game_.ThrustHeard[p];
    }
    s.InPlay = game_.InPlay;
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
    list.Clear();
    for (const TEntry& e : s.Order) {
        std::unique_ptr<TSprite> sprite;
        switch (e.Kind) {
        case kShip: sprite = s.Ships.Make(e.Index); break;
        case kRock: sprite = s.Rocks.Make(e.Index); break;
        case kSaucer: sprite = s.Saucers.Make(e.Index); break;
        case kMissile: sprite = s.Missiles.Make(e.Index); break;
        case kExplosion: sprite = s.Explosions.Make(e.Index); break;
        case kNone: break;
        }
        // At the end, as saved: the list's order is part of the game.
        list.Insert(list.Count(), std::move(sprite));
    }
    game_.Ship1 = s.Ship1 < 0 ? nullptr : dynamic_cast<TShip*>(list[s.Ship1]);
    game_.Ship2 = s.Ship2 < 0 ? nullptr : dynamic_cast<TShip*>(list[s.Ship2]);
    game_.NewSprites.clear();
    game_.Wave = s.Wave;
    for (int p = 0; p < 3; ++p) {
        game_.PlayerScore[p] = s.PlayerScore[p];
        game_.ShipsLeft[p] = s.ShipsLeft[p];
        game_.ThrustHeard[p] = s.ThrustHeard[p];
    }
    game_.InPlay = s.InPlay;
    game_.Record.Rewind(s.Record);
    game_.Field.Generator.Seed = s.Seed;
}
