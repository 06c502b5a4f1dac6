// SPDX-License-Identifier: MIT
#include "input/rollover.h"
#include <QCoreApplication>

#include "platform/keystate.h"

#include <bit>

namespace {

// Judges a keyboard from key events alone, holding its progress in two bit sets over positions 0
// to 5, where bit i stands for the key at position i. Presses and releases change the set now
// held, and the largest set reached is kept as the result. The report and the suggested
// replacement are both worked out from that largest set. Positions run through this array twice,
// first for player 1 and then for player 2.
constexpr TPlayerAction Asked[3] = {TPlayerAction::Left, TPlayerAction::Thrust, TPlayerAction::Fire};

// Pairs of key sets to offer when a keyboard drops one, in the order they
// are offered: player 2 on the arrow block, then player 1 on the modifiers
// as well (most keyboards wire them apart from the letters), then both
// players on letters far apart.
const TKeyBindings::TKeys Candidates[] = {
    {{{'A', 'S', 'X', 'Z', vk::Escape}, {vk::Left, vk::Right, vk::Return, vk::Up, vk::Down}}},
    {{{'A', 'D', vk::Control, vk::Shift, vk::Escape}, {vk::Left, vk::Right, vk::Return, vk::Up, vk::Down}}},
    {{{'Q', 'W', vk::Tab, '1', '2'},
      {vk::OemOpenBracket, vk::OemCloseBracket, vk::Return, vk::OemMinus, vk::Back}}},
};

} // namespace

QString JoinKeyNames(const QStringList& names)
{
    // An empty list gives an empty string and a single name is returned alone; the code below
    // needs at least two names, since it calls last().
    if (names.size() <= 1)
        return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QCoreApplication::translate("TRollover", " and ") + names.last();
}

TRolloverCheck::TRolloverCheck(const TKeyBindings& bindings) : tested_(bindings)
{
    for (int i = 0; i < KeyCount; ++i)
        keys_[i] = bindings.Key(PlayerOf(i), ActionOf(i));
}

// Position 4, for example, gives 4 % 3 = 1, Thrust, and PlayerOf makes it player 2's.
TPlayerAction TRolloverCheck::ActionOf(int index) { return Asked[index % 3]; }

int TRolloverCheck::IndexOf(int virtualKey) const
{
    for (int i = 0; i < KeyCount; ++i)
        if (keys_[i] == virtualKey)
            return i;
    return -1;
}

int TRolloverCheck::Count(unsigned set) { return std::popcount(set); }

void TRolloverCheck::Press(int virtualKey)
{
    const int i = IndexOf(virtualKey);
    if (i < 0)
        return;
    held_ |= 1u << i;
    // Only a strictly larger set replaces the best one, so among equal sizes the first seen stays:
    // after 0b000111, a later 0b001011 changes nothing.
    if (Count(held_) > Count(best_))
        best_ = held_;
}

void TRolloverCheck::Release(int virtualKey)
{
    const int i = IndexOf(virtualKey);
    if (i >= 0)
        held_ &= ~(1u << i);
}

QString TRolloverCheck::Report() const
{
    if (Passed())
        return QCoreApplication::translate("TRollover", "This keyboard reports all six keys together: these keys suit two players.");
    if (!Finished()) {
        QStringList asked[2];
        for (int i = 0; i < KeyCount; ++i)
            asked[PlayerOf(i) - 1] << KeyName(keys_[i]);
        // Both names go in through one arg() call, so a percent sign within a key name is not
        // taken for a place marker.
        return QCoreApplication::translate("TRollover", "Player 1: hold %1. Player 2: hold %2. All at once, then let go.")
            .arg(JoinKeyNames(asked[0]), JoinKeyNames(asked[1]));
    }
    QStringList dropped;
    QStringList held;
    for (int i = 0; i < KeyCount; ++i)
        (best_ & (1u << i) ? held : dropped) << KeyName(keys_[i]);
    // Finished without passing means at least one key was held and one was not, so neither list is
    // empty here.
    return QCoreApplication::translate("TRollover", "This keyboard cannot report %1 while %2 %3 held: choose other keys for one player.")
        .arg(JoinKeyNames(dropped), JoinKeyNames(held), held.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"));
}

std::optional<TKeyBindings> TRolloverCheck::Suggestion() const
{
    if (!Finished() || Passed())
        return std::nullopt;
    // The keys that failed together: those held and the first one dropped.
    QList<int> clash;
    for (int i = 0; i < KeyCount; ++i)
        if (best_ & (1u << i))
            clash << keys_[i];
    for (int i = 0; i < KeyCount; ++i)
        if (!(best_ & (1u << i))) {
            // One missing key is enough: with best_ at 0b001111, the clash is keys 0 to 3 plus key
            // 4, and key 5 is left out.
            clash << keys_[i];
            break;
        }
    for (const auto& keys : Candidates) {
        // The result is dereferenced untested, so each row of Candidates has to be one that
        // FromKeys accepts.
        const TKeyBindings candidate = *TKeyBindings::FromKeys(keys);
        if (candidate == tested_)
            continue;
        const TRolloverCheck asked(candidate);
        bool avoids = false;
        // One clash key missing from the candidate's six asked keys is enough, as the same
        // combination is then not needed. IndexOf looks only at left, thrust and fire, so a clash
        // key bound to another action counts as missing.
        for (int key : clash)
            avoids = avoids || asked.IndexOf(key) < 0;
        if (avoids)
            return candidate;
    }
    return std::nullopt;
}
