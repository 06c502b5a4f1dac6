// SPDX-License-Identifier: MIT
#include "input/rollover.h"

#include "platform/keystate.h"

#include <gtest/gtest.h>

#include "tests/support/printqt.h"


namespace {

using A = TPlayerAction;

TEST(Rollover, AsksForEachPlayersThrustTurnAndFire)
{
    TRolloverCheck check(TKeyBindings::Defaults());
    EXPECT_EQ(check.Report(), "Player 1: hold A, Z and X. Player 2: hold K, Shift and Control. All at once, then let go.");
    EXPECT_FALSE(check.Finished());
    EXPECT_FALSE(check.Suggestion());
}

TEST(Rollover, SixKeysHeldTogetherPass)
{
    TRolloverCheck check(TKeyBindings::Defaults());
    // Pressed in any order, with a repeat and a key that is not asked for.
    for (int key : std::initializer_list<int>{vk::Shift, 'A', 'A', 'S', 'Z', 'X', vk::Control})
        check.Press(key);
    EXPECT_FALSE(check.Passed());
    EXPECT_FALSE(check.Finished()); // five held: they may still be coming
    check.Press('K');
    EXPECT_TRUE(check.Passed());
    for (int i = 0; i < TRolloverCheck::KeyCount; ++i)
        EXPECT_TRUE(check.IsHeld(i)) << i;
    check.Release('K');
    EXPECT_FALSE(check.IsHeld(3));
    EXPECT_TRUE(check.Passed()); // once is enough
    EXPECT_EQ(check.Report(), "This keyboard reports all six keys together: these keys suit two players.");
    EXPECT_FALSE(check.Suggestion());
}

TEST(Rollover, AKeyThatNeverArrivesIsNamedWithTheKeysHeldAtTheTime)
{
    TRolloverCheck check(TKeyBindings::Defaults());
    // Player 2 presses first; the keyboard then loses Z and X.
    for (int key : std::initializer_list<int>{'K', vk::Shift, vk::Control, 'A'})
        check.Press(key);
    check.Release('A'); // a slip, pressed again at once
    check.Press('A');
    EXPECT_FALSE(check.Finished());
    for (int key : std::initializer_list<int>{'K', vk::Shift, vk::Control, 'A'})
        check.Release(key);
    ASSERT_TRUE(check.Finished());
    EXPECT_FALSE(check.Passed());
    EXPECT_EQ(check.Report(), "This keyboard cannot report Z and X while A, K, Shift and Control are held: "
                              "choose other keys for one player.");
    // The suggestion moves player 2 off K, Shift and Control.
    const auto suggestion = check.Suggestion();
    ASSERT_TRUE(suggestion);
    EXPECT_NE(*suggestion, TKeyBindings::Defaults());
    EXPECT_EQ(suggestion->Key(2, A::Thrust), vk::Up);
    // A suggestion is a whole, valid set, and the check of it starts afresh.
    EXPECT_TRUE(TKeyBindings::FromKeys({{{suggestion->Key(1, A::Left), suggestion->Key(1, A::Right),
                                          suggestion->Key(1, A::Fire), suggestion->Key(1, A::Thrust),
                                          suggestion->Key(1, A::Hyperspace)},
                                         {suggestion->Key(2, A::Left), suggestion->Key(2, A::Right),
                                          suggestion->Key(2, A::Fire), suggestion->Key(2, A::Thrust),
                                          suggestion->Key(2, A::Hyperspace)}}}));
    EXPECT_FALSE(TRolloverCheck(*suggestion).Finished());
}

TEST(Rollover, TheSuggestionAvoidsTheClashEvenWhenTheTestedKeysAreASuggestionAlready)
{
    // The first suggestion itself fails with player 2's arrows: the next one
    // must not be the keys just tested.
    const TKeyBindings arrows =
        *TKeyBindings::FromKeys({{{'A', 'S', 'X', 'Z', vk::Escape}, {vk::Left, vk::Right, vk::Return, vk::Up, vk::Down}}});
    TRolloverCheck check(arrows);
    for (int key : std::initializer_list<int>{vk::Left, vk::Up, vk::Return, 'A', 'Z'})
        check.Press(key);
    for (int key : std::initializer_list<int>{vk::Left, vk::Up, vk::Return, 'A', 'Z'})
        check.Release(key);
    EXPECT_EQ(check.Report(), "This keyboard cannot report X while A, Z, Left Arrow, Up Arrow and Enter are held: "
                              "choose other keys for one player.");
    const auto next = check.Suggestion();
    ASSERT_TRUE(next);
    EXPECT_NE(*next, arrows);
    const TRolloverCheck asked(*next);
    int clashKept = 0;
    for (int key : std::initializer_list<int>{'A', 'Z', vk::Left, vk::Up, vk::Return, 'X'})
        for (int i = 0; i < TRolloverCheck::KeyCount; ++i)
            clashKept += asked.Key(i) == key;
    EXPECT_LT(clashKept, 6);
}

TEST(Rollover, BindingsWholeSetRefusesWhatBindRefuses)
{
    TKeyBindings::TKeys keys = {{{'A', 'S', 'X', 'Z', vk::Escape}, {'K', 'L', vk::Control, vk::Shift, vk::F12}}};
    EXPECT_EQ(TKeyBindings::FromKeys(keys), TKeyBindings::Defaults());
    keys[1][0] = 'A';
    EXPECT_FALSE(TKeyBindings::FromKeys(keys));
    keys[1][0] = 'P';
    EXPECT_FALSE(TKeyBindings::FromKeys(keys));
    keys[1][0] = 0;
    EXPECT_FALSE(TKeyBindings::FromKeys(keys));
}

} // namespace
