// SPDX-License-Identifier: MIT
#include "pictures/lkuptabl.h"

#include <gtest/gtest.h>

// The values the game was tuned with: the factor is 3.14159 / 180, so the
// quarter turns are slightly off and the table is not symmetric about 360.
TEST(LookupTable, HoldsTheTunedValues)
{
    const TLookupTable t;
    // Exact in single precision.
    EXPECT_EQ(t.Sines[0], 0.0f);
    EXPECT_EQ(t.Cosines[0], 1.0f);
    EXPECT_EQ(t.Sines[90], 1.0f);
    EXPECT_EQ(t.Cosines[180], -1.0f);

    struct Near {
        const float* table;
        int index;
        double value;
        double tolerance;
    };
    const Near cases[] = {
        {t.Sines, 30, 0.4999996, 1e-7},
        {t.Cosines, 60, 0.5000008, 1e-7},
        {t.Sines, 1, 0.01745239, 1e-8},
        {t.Sines, 359, -0.01745770, 1e-8},
        {t.Cosines, 90, 1.3268e-6, 1e-10},
        {t.Sines, 180, 2.6536e-6, 1e-10},
        {t.Cosines, 270, -3.9804e-6, 1e-10},
        {t.Sines, 360, -5.3072e-6, 1e-10},
    };
    for (const Near& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_NEAR(c.table[c.index], c.value, c.tolerance);
    }
    EXPECT_NE(t.Sines[1], -t.Sines[359]);
}
