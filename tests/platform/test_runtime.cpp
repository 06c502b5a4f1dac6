// SPDX-License-Identifier: MIT
#include "platform/random.h"
#include "platform/sysutils.h"
#include "platform/types.h"

#include <gtest/gtest.h>

// Pins down integer widths, the random sequence and text-to-integer conversion. The random tests
// share one seed kept between calls, so each sets it before drawing. The conversion tests walk
// tables of accepted and refused text.
TEST(Types, WidthsAreTheDesignedOnes)
{
    static_assert(sizeof(Integer) == 2 && sizeof(Word) == 2 && sizeof(Longint) == 4 && sizeof(Byte) == 1);
    Integer i = Integer(32767);
    // The sum is 32768 as an int; narrowing it to 16 bits wraps it to -32768.
    i = Integer(i + 1);
    EXPECT_EQ(i, -32768);
}

TEST(Random, FixedSeedGivesAFixedSequence)
{
    // The generator's first values from seed 0, worked out by hand:
    // seed 1 -> Random(100) = 1*100 >> 32 = 0; then 134775814, ...
    SetRandSeed(0);
    EXPECT_EQ(Random(100), 0);
    EXPECT_EQ(RandSeed(), 1u);
    // 134775814 * 100 = 13477581400, whose part above the low 32 bits is 3.
    EXPECT_EQ(Random(100), int((134775814ull * 100) >> 32));
    SetRandSeed(12345);
    int a[8];
    for (int& v : a)
        v = Random(1000);
    SetRandSeed(12345);
    for (int v : a)
        EXPECT_EQ(Random(1000), v);
}

TEST(Random, StaysInRangeAndCoversIt)
{
    SetRandSeed(7);
    bool seen[6] = {};
    for (int k = 0; k < 600; ++k) {
        const int v = Random(6);
        // Fatal checks, since v indexes seen next and a value outside 0..5 would write past the
        // array.
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
        seen[v] = true;
    }
    for (bool s : seen)
        EXPECT_TRUE(s);
    EXPECT_EQ(Random(1), 0);
    EXPECT_EQ(Random(0), 0);
}

TEST(Conversions, ValidNumbers)
{
    const std::pair<const char*, int> cases[] = {
        {"0", 0}, {"42", 42}, {"-7", -7}, {"+7", 7}, {"  12", 12},
        {"2147483647", 2147483647}, {"-2147483648", int(-2147483648LL)}, {"007", 7},
    };
    for (auto [text, value] : cases)
        EXPECT_EQ(StrToInt(QString::fromLatin1(text)), value) << text;
}

TEST(Conversions, InvalidTextRaisesTheConversionErrorWithTheText)
{
    // Leading blanks are accepted, a trailing one is not; 2147483648 and -2147483649 lie one past
    // either end of int.
    const char* cases[] = {"", " ", "12 ", "1,2", "abc", "1a", "-", "2147483648", "-2147483649", "$10", "1.5"};
    for (const char* text : cases) {
        try {
            StrToInt(QString::fromLatin1(text));
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid integer value").arg(QLatin1String(text)));
        }
    }
}
