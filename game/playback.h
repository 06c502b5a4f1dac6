// SPDX-License-Identifier: MIT
// TPlayback: a game played again from its record, checked as it goes.
//
// The game re-records itself while it plays (TGame::Record), so checking is
// comparing: every checksum the new run takes must be the one the record
// holds for that frame, and at the end the final checksum and both scores
// must be the record's. The first difference stops the playback: from there
// on the rules that play it are not the rules that made it, and what would
// be shown is not that game.
//
// Who drives the frames (a window at normal speed, a headless run as fast as
// it can) does, per frame: the board's sprites, then
// game.PostPaint(playback.NextKeys()), then playback.AfterFrame(game).
#pragma once

#include "game/record.h"

#include <cstdint>
#include <functional>
#include <string>

class TGame;

class TPlayback {
public:
    enum class TState { Playing, Finished, Mismatch };

    explicit TPlayback(TGameRecord record);

    // Begins the game from the record's seed.
    void Begin(TGame& game);
    TFrameKeys NextKeys() { return cursor.Next(); }
    // After a frame's rules: compares what is due. The state after it. A
    // game still in play after the record's last frame was ended from
    // outside (its window closed mid-game); it is ended here the same way.
    // A seat the computer took over online is the player's up to the
    // record's stand-in frame, as it was when played, and the computer's
    // from there (the game's own record then says so too).
    TState AfterFrame(TGame& game);
    // Whether the frame just checked was the last before the stand-in: the
    // seats of the game changed with it.
    bool StoodInNow() const { return stoodInNow; }

    TState State() const { return state; }
    std::uint32_t Frame() const { return cursor.Frame(); }
    const TGameRecord& Record() const { return record; }
    // Why the playback stopped, for the player, in English; empty while it
    // plays or once it has finished as recorded.
    std::string Problem() const;
    // The same in the words translate gives for its English text (each one
    // marked in the context "Playback"; %1 is a frame number).
    std::string Problem(const std::function<std::string(const char*)>& translate) const;

private:
    TGameRecord record;
    TRecordCursor cursor;
    TState state = TState::Playing;
    std::size_t checked = 0;
    // The sentence and the frame it names.
    const char* problem = "";
    std::uint32_t problemFrame = 0;
    bool stoodIn = false;
    bool stoodInNow = false;
    // The stand-in, once the game has come to its frame.
    void StandInWhenDue(TGame& game);
};
