// SPDX-License-Identifier: MIT
#include "pictures/lkuptabl.h"

#include <cmath>

TLookupTable::TLookupTable(QObject* owner)
    : QObject(owner)
{
    // Extended precision throughout, rounded to single only when stored, so
    // that every entry comes out to the bit as the game was tuned with.
    for (int i = 0; i <= 360; ++i) {
        const long double a = static_cast<long double>(i) * 3.14159L / 180.0L;
        Cosines[i] = static_cast<float>(std::cos(a));
        Sines[i] = static_cast<float>(std::sin(a));
    }
}
