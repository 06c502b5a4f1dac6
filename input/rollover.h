// SPDX-License-Identifier: MIT
// TRolloverCheck: can this keyboard report both players' keys at once?
//
// Many keyboards cannot tell some keys apart when several are held: the
// last one pressed never arrives. The check asks both players to hold
// thrust, their left turn and fire together, six keys, and watches the key
// events alone (so a test can feed them): the most keys it saw held at one
// moment tell which ones the keyboard dropped.
//
// The check copies the keys it asks for when it is made; it owns nothing
// else.
#pragma once

#include "input/keybindings.h"

#include <QString>

#include <array>
#include <optional>

class TRolloverCheck {
public:
    static constexpr int KeyCount = 6;

    explicit TRolloverCheck(const TKeyBindings& bindings);

    // The keys asked for: player 1's left, thrust and fire, then player 2's.
    int Key(int index) const { return keys_[index]; }
    static int PlayerOf(int index) { return index / 3 + 1; }
    static TPlayerAction ActionOf(int index);

    // A key went down or up (the same key twice in a row is harmless, so
    // auto-repeat need not be filtered first). Other keys are ignored.
    void Press(int virtualKey);
    void Release(int virtualKey);

    bool IsHeld(int index) const { return held_ & (1u << index); }
    // Among the most keys seen held at one moment.
    bool SeenTogether(int index) const { return best_ & (1u << index); }
    // The six keys were held at one moment.
    bool Passed() const { return best_ == All; }
    // Passed, or keys were held and then all let go: the report is final.
    bool Finished() const { return Passed() || (best_ != 0 && held_ == 0); }

    // What to tell the players now: how to start, that the keyboard passed,
    // or which keys it dropped while which were held.
    QString Report() const;
    // Once finished without passing: a pair of key sets that does not put
    // the dropped key together with the ones held with it, and differs from
    // the bindings tested.
    std::optional<TKeyBindings> Suggestion() const;

private:
    static constexpr unsigned All = (1u << KeyCount) - 1;
    int IndexOf(int virtualKey) const;
    static int Count(unsigned set);

    std::array<int, KeyCount> keys_{};
    TKeyBindings tested_;
    unsigned held_ = 0;
    // The largest set of the six seen held at once.
    unsigned best_ = 0;
};

// "A", "A and Z", "A, Z and X".
QString JoinKeyNames(const QStringList& names);
