// SPDX-License-Identifier: MIT
// The picture controls' bitmap reader on arbitrary bytes, and the path a
// picture takes from there into a DIB at start-up. Every input either loads
// with the rows and colours the file holds, or is refused with
// EInvalidGraphic leaving the bitmap as it was. A loaded picture saves to a
// file that reads back the same, and that file loads into a TDIB (the way the
// saucer pictures reach the game) with the same colours and, for widths the
// DIB reads correctly (multiples of 4), the same pixels.
#include "fuzz/fuzzsupport.h"
#include "pictures/dib.h"
#include "platform/bitmap.h"

#include <QImage>

#include <cstring>

namespace {

std::int32_t LE32(const std::uint8_t* p)
{
    return std::int32_t(p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24);
}

bool SameRows(const TBitmap& a, const TBitmap& b)
{
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), std::size_t(a.Width())) != 0)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // A picture that a refused input must leave untouched.
    TBitmap bitmap(3, 2);
    bitmap.ScanLine(1)[2] = 7;
    bitmap.Colors()[7] = TRGBQuad{1, 2, 3, 0};
    try {
        bitmap.LoadFromData(bytes);
    } catch (const EInvalidGraphic&) {
        FUZZ_CHECK(bitmap.Width() == 3 && bitmap.Height() == 2, "a refused input changed the size");
        FUZZ_CHECK(bitmap.ScanLine(1)[2] == 7 && bitmap.Colors()[7] == (TRGBQuad{1, 2, 3, 0}),
                   "a refused input changed the picture");
        return 0;
    }

    const int w = bitmap.Width();
    const int h = bitmap.Height();
    FUZZ_CHECK(w > 0 && h > 0 && std::int64_t(w) * h <= TBitmap::MaxPixels, "size %dx%d", w, h);
    FUZZ_CHECK(bitmap.ColorsUsed() >= 1 && bitmap.ColorsUsed() <= 256, "ColorsUsed %d", bitmap.ColorsUsed());

    // The rows are the file's, read from bfOffBits in the file's row order.
    const std::int64_t stride = (std::int64_t(w) + 3) & ~std::int64_t(3);
    const std::int64_t pixelsAt = std::uint32_t(LE32(data + 10));
    const bool topDown = LE32(data + 22) < 0;
    for (int y = 0; y < h; ++y) {
        const std::int64_t fileRow = topDown ? y : h - 1 - y;
        const std::int64_t at = pixelsAt + fileRow * stride;
        FUZZ_CHECK(at + w <= std::int64_t(size), "row %d lies past the end of the input", y);
        FUZZ_CHECK(std::memcmp(bitmap.ScanLine(y), data + at, std::size_t(w)) == 0, "row %d not as read", y);
    }

    const QImage image = bitmap.ToImage();
    FUZZ_CHECK(image.width() == w && image.height() == h && image.format() == QImage::Format_Indexed8,
               "the image for the screen is not the picture");

    // Saved and read back: the same picture.
    const QByteArray saved = bitmap.SaveToData();
    TBitmap again;
    try {
        again.LoadFromData(saved);
    } catch (const EInvalidGraphic&) {
        FUZZ_CHECK(false, "a saved picture does not read back");
    }
    FUZZ_CHECK(again.Width() == w && again.Height() == h && SameRows(bitmap, again), "the saved rows differ");
    FUZZ_CHECK(again.Colors() == bitmap.Colors(), "the saved colours differ");

    // Into a DIB, as the picture window hands its pictures to the game.
    if (w > 0xFFFF || h > 0xFFFF)
        return 0;  // the DIB holds 16-bit sizes and refuses these
    TDIB dib;
    try {
        dib.LoadFromBitmap(bitmap);
    } catch (const Exception& e) {
        FUZZ_CHECK(false, "a picture the bitmap holds did not load into a DIB: %s", e.what());
    }
    FUZZ_CHECK(dib.Width() == w && dib.Height() == h && dib.FileName().isEmpty(), "DIB is %dx%d", dib.Width(),
               dib.Height());
    for (int i = 0; i < 256; ++i)
        FUZZ_CHECK(dib.Palette[i] == bitmap.Colors()[std::size_t(i)], "DIB colour %d differs", i);
    if (w % 4 == 0)
        for (int y = 0; y < h; ++y)
            FUZZ_CHECK(std::memcmp(dib.Bits.get() + std::size_t(h - 1 - y) * std::size_t(w), bitmap.ScanLine(y),
                                   std::size_t(w)) == 0,
                       "DIB row %d differs", y);
    return 0;
}
