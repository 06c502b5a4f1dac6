// SPDX-License-Identifier: MIT
// TBitmap: an 8-bit indexed picture held exactly as it came, for the picture
// controls and for handing a picture to a TDIB.
//
// A QPixmap would convert the picture to screen colours and lose its palette
// indices, which the game draws with; this class keeps the indices and the
// 256-entry colour table untouched, so that saving it gives back an 8-bit
// BMP file the DIB loader reads (full colour table, pixels at offset 1078,
// rows bottom-up and padded to 4 bytes).
//
// Ownership: a TBitmap is a plain value. It owns its pixel rows and colour
// table; copies are deep. Nothing it returns (ScanLine, Colors) outlives the
// bitmap or the next load into it.
#pragma once

#include "platform/sysutils.h"
#include "platform/types.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <bit>
#include <cstdint>
#include <type_traits>
#include <vector>

static_assert(std::endian::native == std::endian::little,
              "bitmap headers are read and written in the host's byte order");

// The 14-byte file header at the start of every BMP file. Held with natural
// alignment (so that its fields can be passed by reference), hence not
// 14 bytes in memory: move it to and from a file with the two functions
// below, never with memcpy.
struct TBitmapFileHeader {
    Word bfType = 0;
    std::uint32_t bfSize = 0;
    Word bfReserved1 = 0;
    Word bfReserved2 = 0;
    std::uint32_t bfOffBits = 0;
};
inline constexpr int BitmapFileHeaderSize = 14;
TBitmapFileHeader DecodeFileHeader(const Byte (&bytes)[BitmapFileHeaderSize]);
void EncodeFileHeader(const TBitmapFileHeader& header, Byte (&bytes)[BitmapFileHeaderSize]);

// The 40-byte information header that follows it. Its fields fall on their
// natural alignment, so it is laid out exactly as in the file.
struct TBitmapInfoHeader {
    std::uint32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    Word biPlanes = 0;
    Word biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};

// One colour table entry, in file order.
struct TRGBQuad {
    Byte rgbBlue = 0;
    Byte rgbGreen = 0;
    Byte rgbRed = 0;
    Byte rgbReserved = 0;
    friend bool operator==(const TRGBQuad&, const TRGBQuad&) = default;
};

static_assert(sizeof(TBitmapInfoHeader) == 40 && std::is_trivially_copyable_v<TBitmapInfoHeader>);
static_assert(sizeof(TRGBQuad) == 4 && std::is_trivially_copyable_v<TRGBQuad>);

// "BM", little-endian.
inline constexpr Word BitmapFileType = 19778;
// 14 + 40 + 256 * 4: where the pixels of the files we write begin.
inline constexpr std::uint32_t BitmapPixelOffset = 1078;

// Data that is not an 8-bit uncompressed BMP picture we can hold.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

class TBitmap {
public:
    // Pictures larger than this many pixels are refused rather than allocated.
    static constexpr std::int64_t MaxPixels = 64 * 1024 * 1024;

    // An empty bitmap: no pixels, Width and Height 0.
    TBitmap() = default;
    // A picture of the given size, every pixel index 0 and every colour black.
    // Raises EInvalidGraphic for a size that is not positive or too large.
    TBitmap(int width, int height);

    // Reads an 8-bit uncompressed BMP (40-byte or larger information header,
    // up to 256 colours, rows bottom-up or top-down). Anything else, or data
    // shorter than the pixels it announces, raises EInvalidGraphic and leaves
    // the bitmap as it was.
    void LoadFromData(const QByteArray& data);
    // The same from a file; a Qt resource path (":/...") works too. A file
    // that cannot be read raises EFileError naming it.
    void LoadFromFile(const QString& fileName);

    // The picture as an 8-bit BMP file: full 256-entry colour table, pixels
    // at offset 1078, bottom-up rows padded to 4 bytes. Raises
    // EInvalidGraphic when the bitmap is empty.
    QByteArray SaveToData() const;
    // Writes SaveToData() to the file, replacing it only once the whole file
    // is written. Raises EFileError naming the file when that fails.
    void SaveToFile(const QString& fileName) const;

    bool Empty() const { return width_ == 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Row y of the picture, counted from the top, Width() bytes of palette
    // indices.
    Byte* ScanLine(int y);
    const Byte* ScanLine(int y) const;

    std::array<TRGBQuad, 256>& Colors() { return colors_; }
    const std::array<TRGBQuad, 256>& Colors() const { return colors_; }
    // Colours the file said it uses (1..256); entries beyond it are black.
    int ColorsUsed() const { return colorsUsed_; }

    // The headers as they came from the file (empty for a made-up picture).
    const TBitmapFileHeader& FileHeader() const { return fileHeader_; }
    const TBitmapInfoHeader& InfoHeader() const { return infoHeader_; }

    // An indexed image for showing the picture on screen; the indices and
    // colour table are copied as they are.
    QImage ToImage() const;

private:
    int Stride() const { return (width_ + 3) & ~3; }

    TBitmapFileHeader fileHeader_;
    TBitmapInfoHeader infoHeader_;
    std::array<TRGBQuad, 256> colors_{};
    int colorsUsed_ = 256;
    int width_ = 0;
    int height_ = 0;
    // Bottom row first, each row Stride() bytes, as in the file.
    std::vector<Byte> pixels_;
};
