// SPDX-License-Identifier: MIT
// TGameSnapshots: a few saved states of one game, to go back to.
//
// A game played over the network runs a frame on a guess of the other
// player's keys and, when the real keys arrive and differ, goes back to the
// state before that frame and runs the frames again. So the whole state is
// saved before every frame: the rules' fields (rules.h), a copy of every
// sprite on the board in list order, where the two ships are in that list,
// how far the record has got, and the game's random generator. Saving copies into
// storage the slot keeps from one use to the next, so once every slot has
// seen as many sprites of each kind as the game puts on the board, a save
// allocates nothing. Loading puts the copies back into the board's own
// sprites of the same kind where it has them (assigned over, in list
// order), and keeps those left over for the next load, so a board put back
// every frame (run-ahead) allocates only for sprites that died in between.
//
// Saved and loaded only between frames (NewSprites is then empty). A slot
// goes back within the game it was saved in: a load after the game was
// begun again raises std::logic_error, since the record it would rewind is
// gone.
//
// Ownership: refers to its game, which must outlive it; owns its copies,
// which are listed nowhere and refer only to what the board's sprites refer
// to (the board, the lookup table, the pictures).
#pragma once

#include <memory>
#include <vector>

class TGame;

class TGameSnapshots {
public:
    TGameSnapshots(TGame& Game, int Slots);
    ~TGameSnapshots();

    TGameSnapshots(const TGameSnapshots&) = delete;
    TGameSnapshots& operator=(const TGameSnapshots&) = delete;

    int Slots() const { return int(slots_.size()); }
    // Raise std::out_of_range for a slot outside 0..Slots() - 1, and Load
    // std::logic_error for a slot never saved. Save raises std::logic_error
    // for a sprite of a kind it does not know.
    void Save(int Slot);
    void Load(int Slot);

private:
    struct TSlot;
    struct TSpares;
    TSlot& SlotAt(int Slot);

    TGame& game_;
    std::vector<std::unique_ptr<TSlot>> slots_;
    std::unique_ptr<TSpares> spares_;
};
