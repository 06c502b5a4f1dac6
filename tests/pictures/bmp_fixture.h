// SPDX-License-Identifier: MIT
// Small BMP files built byte by byte, so that each test shows the header
// field it is about (WriteFile, from files.h, puts one on disk).
#pragma once

#include "tests/support/files.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>

struct BmpLayout {
    char magic[2] = {'B', 'M'};
    std::int32_t width = 4;
    std::int32_t height = 2;
    std::uint16_t bitCount = 8;
    std::uint32_t clrUsed = 0;
    std::uint32_t compression = 0;
    // Entries of the colour table written; the pixels follow right behind.
    int tableEntries = 256;
    // bfOffBits; 0 means where the pixels really are.
    std::uint32_t offBits = 0;
    // Pixels written after the 256-entry table; when empty, width * height
    // bytes counting up from 1 are written.
    QByteArray pixels;
    bool autoPixels = true;
    // When not negative, the file is cut to this many bytes.
    int truncateTo = -1;
};

inline void PutLE(QByteArray& b, int at, std::uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Palette entry i is blue i, green 255 - i, red i / 2.
inline QByteArray MakeBmp(const BmpLayout& s)
{
    QByteArray pixels = s.pixels;
    if (pixels.isEmpty() && s.autoPixels) {
        const std::int64_t n = std::int64_t(s.width) * s.height;
        if (n > 0 && n < (1 << 20))
            for (std::int64_t i = 0; i < n; ++i)
                pixels.append(char((i + 1) & 0xFF));
    }
    const int pixelsAt = 54 + 4 * s.tableEntries;
    QByteArray b(pixelsAt, '\0');
    b[0] = s.magic[0];
    b[1] = s.magic[1];
    PutLE(b, 2, std::uint32_t(pixelsAt + pixels.size()), 4);
    PutLE(b, 10, s.offBits ? s.offBits : std::uint32_t(pixelsAt), 4);
    PutLE(b, 14, 40, 4);
    PutLE(b, 18, std::uint32_t(s.width), 4);
    PutLE(b, 22, std::uint32_t(s.height), 4);
    PutLE(b, 26, 1, 2);
    PutLE(b, 28, s.bitCount, 2);
    PutLE(b, 30, s.compression, 4);
    PutLE(b, 46, s.clrUsed, 4);
    for (int i = 0; i < s.tableEntries; ++i) {
        b[54 + 4 * i] = char(i);
        b[54 + 4 * i + 1] = char(255 - i);
        b[54 + 4 * i + 2] = char(i / 2);
    }
    b.append(pixels);
    if (s.truncateTo >= 0)
        b.truncate(s.truncateTo);
    return b;
}
