// SPDX-License-Identifier: MIT
// The DIB component's reader on arbitrary bytes: every file either loads
// exactly as the reading rules say (headers as in the file, the pixels those
// at offset 1078, zeros where the file is short, Width x Height = Size) or is
// refused with one of the component's messages, holding no pixels and not
// taking the name. Under the sanitizers this also shows that nothing is read
// or written outside the headers and the pixel block.
#include "fuzz/fuzzsupport.h"
#include "pictures/dib.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace {

// A small good picture loaded before every input, so that a refused input
// also shows that a failed load leaves no pixels of the previous one behind.
QString GoodPicture()
{
    static const QString path = [] {
        std::uint8_t file[1078 + 16] = {'B', 'M'};
        file[14] = 40;
        file[18] = 4;                           // biWidth
        file[22] = 4;                           // biHeight
        file[26] = 1;                           // biPlanes
        file[28] = 8;                           // biBitCount
        for (int i = 0; i < 16; ++i)
            file[1078 + i] = std::uint8_t(i + 1);
        return fuzzsupport::WriteScratchFile(QStringLiteral("good.bmp"), file, sizeof file);
    }();
    return path;
}

std::uint32_t LE32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }

// The byte the file holds at Offset, or 0 past its end.
std::uint8_t At(const std::uint8_t* data, std::size_t size, std::size_t offset)
{
    return offset < size ? data[offset] : 0;
}

bool IsComponentMessage(const QString& m)
{
    return m == QLatin1String("Invalid value in bitmap file header.") ||
           m == QLatin1String("Only 256 color DIBs supported.") || m == QLatin1String("Invalid bitmap size.") ||
           m == QLatin1String("Not enough memory for the bitmap.");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzsupport::WriteScratchFile(QStringLiteral("input.bmp"), data, size);

    TDIB dib;
    dib.SetFileName(GoodPicture());
    FUZZ_CHECK(dib.Bits && dib.Size() == 16, "the good picture did not load");

    try {
        dib.SetFileName(path);
    } catch (const EDIB& e) {
        FUZZ_CHECK(IsComponentMessage(e.Message()), "unexpected message: %s", e.what());
        FUZZ_CHECK(!dib.Bits, "a refused file left pixels behind");
        FUZZ_CHECK(dib.FileName() != path, "a refused file took the name");
        return 0;
    }
    // The file exists and is readable, so any other exception (a file
    // error, a bad_alloc) escaping is a finding and ends the run.

    FUZZ_CHECK(dib.FileName() == path, "a loaded file did not take the name");
    FUZZ_CHECK(dib.Bits != nullptr, "loaded without pixels");
    FUZZ_CHECK(dib.NumColors() == 256, "NumColors %d", int(dib.NumColors()));
    FUZZ_CHECK(dib.Width() > 0 && dib.Height() > 0, "empty picture %dx%d", dib.Width(), dib.Height());
    FUZZ_CHECK(Longint(dib.Width()) * dib.Height() == dib.Size(), "Size %d is not %d x %d", int(dib.Size()),
               dib.Width(), dib.Height());
    FUZZ_CHECK(dib.Size() <= TDIB::MaxSize, "Size %d beyond the limit", int(dib.Size()));

    // Headers as in the file (zero where it is short), biClrUsed filled in.
    std::uint8_t header[54] = {};
    std::memcpy(header, data, std::min<std::size_t>(size, sizeof header));
    FUZZ_CHECK(dib.FileHeader.bfSize == LE32(header + 2) && dib.FileHeader.bfOffBits == LE32(header + 10),
               "file header not as read");
    FUZZ_CHECK(std::uint32_t(dib.InfoHeader.biWidth) == LE32(header + 18) &&
                   std::uint32_t(dib.InfoHeader.biHeight) == LE32(header + 22),
               "sizes not as read");
    FUZZ_CHECK(dib.InfoHeader.biClrUsed == 256, "biClrUsed %u", unsigned(dib.InfoHeader.biClrUsed));
    for (int i = 0; i < 256; ++i) {
        const TRGBQuad& q = dib.Palette[i];
        const std::size_t o = 54 + 4 * std::size_t(i);
        FUZZ_CHECK(q.rgbBlue == At(data, size, o) && q.rgbGreen == At(data, size, o + 1) &&
                       q.rgbRed == At(data, size, o + 2) && q.rgbReserved == At(data, size, o + 3),
                   "palette entry %d not as read", i);
    }
    // Every byte of the block is the file's byte at 1078 + i, or 0 past its end.
    const std::size_t block = std::size_t(dib.Size());
    const std::size_t have = size > 1078 ? std::min(size - 1078, block) : 0;
    FUZZ_CHECK(have == 0 || std::memcmp(dib.Bits.get(), data + 1078, have) == 0, "pixels not as read");
    FUZZ_CHECK(std::all_of(dib.Bits.get() + have, dib.Bits.get() + block, [](Byte b) { return b == 0; }),
               "pixels past the end of the file are not 0");

    // The same name again reads nothing: the pixels stay as they are.
    const Byte* before = dib.Bits.get();
    dib.SetFileName(path);
    FUZZ_CHECK(dib.Bits.get() == before, "the same name was read again");
    return 0;
}
