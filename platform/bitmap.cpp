// SPDX-License-Identifier: MIT
#include "platform/bitmap.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace {

const QString InvalidBitmap = QStringLiteral("Bitmap image is not valid.");

// True when width x height is a picture we are willing to hold.
bool SaneSize(std::int64_t width, std::int64_t height)
{
    // The sides must be known positive before their product means anything, and 64 bits hold the
    // product of two 32-bit sides. 8192 x 8192 is exactly MaxPixels and still passes.
    return width > 0 && height > 0 && width * height <= TBitmap::MaxPixels;
}

// Put together lowest byte first, so p needs no alignment. Each byte is widened before its shift:
// 128 or more shifted by 24 would not fit an int.
std::uint32_t Get32(const Byte* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24; }
Word Get16(const Byte* p) { return Word(p[0] | p[1] << 8); }
void Put32(Byte* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = Byte(v >> (8 * i));
}
void Put16(Byte* p, Word v)
{
    p[0] = Byte(v);
    p[1] = Byte(v >> 8);
}

} // namespace

// The offsets are those of the packed file layout: bfSize comes at 2, straight after the two-byte
// type, where the struct in memory has padding.
TBitmapFileHeader DecodeFileHeader(const Byte (&b)[BitmapFileHeaderSize])
{
    TBitmapFileHeader h;
    h.bfType = Get16(b);
    h.bfSize = Get32(b + 2);
    h.bfReserved1 = Get16(b + 6);
    h.bfReserved2 = Get16(b + 8);
    h.bfOffBits = Get32(b + 10);
    return h;
}

void EncodeFileHeader(const TBitmapFileHeader& h, Byte (&b)[BitmapFileHeaderSize])
{
    Put16(b, h.bfType);
    Put32(b + 2, h.bfSize);
    Put16(b + 6, h.bfReserved1);
    Put16(b + 8, h.bfReserved2);
    Put32(b + 10, h.bfOffBits);
}

TBitmap::TBitmap(int width, int height)
{
    if (!SaneSize(width, height))
        throw EInvalidGraphic(InvalidBitmap);
    width_ = width;
    height_ = height;
    // Stride() works from width_, so both sizes must be set by now. A width of 5 gives rows of 8
    // bytes.
    pixels_.assign(std::size_t(Stride()) * std::size_t(height_), 0);
}

void TBitmap::LoadFromData(const QByteArray& data)
{
    const auto* bytes = reinterpret_cast<const Byte*>(data.constData());
    const std::int64_t length = data.size();

    constexpr std::int64_t headers = BitmapFileHeaderSize + sizeof(TBitmapInfoHeader);
    // This one check covers both header copies below.
    if (length < headers)
        throw EInvalidGraphic(InvalidBitmap);
    Byte raw[BitmapFileHeaderSize];
    std::memcpy(raw, bytes, sizeof raw);
    const TBitmapFileHeader fh = DecodeFileHeader(raw);
    TBitmapInfoHeader ih;
    std::memcpy(&ih, bytes + BitmapFileHeaderSize, sizeof ih);

    // Only what the DIB loader and the palette code can use: uncompressed
    // 8-bit rows behind a Windows information header of 40 bytes or more.
    if (fh.bfType != BitmapFileType || ih.biSize < sizeof ih || ih.biPlanes != 1 || ih.biBitCount != 8
        || ih.biCompression != 0 || ih.biClrUsed > 256)
        throw EInvalidGraphic(InvalidBitmap);

    const std::int64_t width = ih.biWidth;
    const bool topDown = ih.biHeight < 0;
    // Widened before the sign is turned, since the lowest 32-bit value has no positive counterpart
    // in 32 bits; SaneSize then refuses it as too large.
    const std::int64_t height = topDown ? -std::int64_t(ih.biHeight) : std::int64_t(ih.biHeight);
    if (!SaneSize(width, height))
        throw EInvalidGraphic(InvalidBitmap);

    // The table starts after the information header at its declared size, not at sizeof ih: a
    // 124-byte header puts it at 14 + 124 = 138.
    const std::int64_t tableAt = BitmapFileHeaderSize + std::int64_t(ih.biSize);
    // In an 8-bit BMP a count of 0 stands for the full 256 colours.
    const int used = ih.biClrUsed == 0 ? 256 : int(ih.biClrUsed);
    if (tableAt + std::int64_t(used) * 4 > length)
        throw EInvalidGraphic(InvalidBitmap);

    const std::int64_t stride = (width + 3) & ~std::int64_t(3);
    const std::int64_t pixelsAt = fh.bfOffBits;
    // Summed in 64 bits, so a huge bfOffBits cannot wrap round and pass. A 3 x 2 picture with its
    // pixels at 1078 needs 1078 + 4 * 2 = 1086 bytes.
    if (pixelsAt < headers || pixelsAt + stride * height > length)
        throw EInvalidGraphic(InvalidBitmap);

    std::array<TRGBQuad, 256> colors{};
    std::memcpy(colors.data(), bytes + tableAt, std::size_t(used) * 4);

    std::vector<Byte> pixels(std::size_t(stride * height));
    const Byte* src = bytes + pixelsAt;
    if (topDown) {
        // Held bottom-up, as saved, whatever order the file had.
        for (std::int64_t row = 0; row < height; ++row)
            std::memcpy(pixels.data() + (height - 1 - row) * stride, src + row * stride, std::size_t(stride));
    } else {
        std::memcpy(pixels.data(), src, pixels.size());
    }

    // Every check and allocation is behind us and nothing from here on throws, which is what keeps
    // the old picture whole when a load fails. New checks belong above this line.
    fileHeader_ = fh;
    infoHeader_ = ih;
    colors_ = colors;
    colorsUsed_ = used;
    width_ = int(width);
    height_ = int(height);
    pixels_ = std::move(pixels);
}

void TBitmap::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    // Refuse before reading a huge file into memory: no picture we hold can
    // be larger than its pixels plus the largest headers.
    if (file.size() > MaxPixels * 2)
        throw EInvalidGraphic(InvalidBitmap);
    const QByteArray data = file.readAll();
    // readAll() returns whatever it got before an error, so the error has to be asked for
    // separately.
    if (file.error() != QFileDevice::NoError)
        throw EFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
    LoadFromData(data);
}

QByteArray TBitmap::SaveToData() const
{
    if (Empty())
        throw EInvalidGraphic(InvalidBitmap);
    // Padding can at most quadruple the 64M pixels allowed, so the size fits in 32 bits.
    const std::uint32_t imageSize = std::uint32_t(pixels_.size());

    TBitmapFileHeader fh;
    fh.bfType = BitmapFileType;
    fh.bfSize = BitmapPixelOffset + imageSize;
    fh.bfOffBits = BitmapPixelOffset;

    TBitmapInfoHeader ih;
    ih.biSize = sizeof ih;
    ih.biWidth = width_;
    // Positive, which marks the rows as bottom-up, the order pixels_ is held in even after a
    // top-down load.
    ih.biHeight = height_;
    ih.biPlanes = 1;
    ih.biBitCount = 8;
    ih.biCompression = 0;
    ih.biSizeImage = imageSize;
    ih.biXPelsPerMeter = infoHeader_.biXPelsPerMeter;
    ih.biYPelsPerMeter = infoHeader_.biYPelsPerMeter;
    // Always the full table, so that a reader that insists on 256 colours
    // accepts the file.
    ih.biClrUsed = 256;
    // A count larger than the table is written as 0, which in a BMP means that all colours matter.
    ih.biClrImportant = infoHeader_.biClrImportant <= 256 ? infoHeader_.biClrImportant : 0;

    QByteArray out;
    out.reserve(qsizetype(fh.bfSize));
    Byte raw[BitmapFileHeaderSize];
    EncodeFileHeader(fh, raw);
    out.append(reinterpret_cast<const char*>(raw), sizeof raw);
    out.append(reinterpret_cast<const char*>(&ih), sizeof ih);
    out.append(reinterpret_cast<const char*>(colors_.data()), qsizetype(colors_.size() * sizeof(TRGBQuad)));
    out.append(reinterpret_cast<const char*>(pixels_.data()), qsizetype(pixels_.size()));
    return out;
}

void TBitmap::SaveToFile(const QString& fileName) const
{
    const QByteArray data = SaveToData();
    QSaveFile file(fileName);
    // The steps stop at the first failure. QSaveFile writes to a temporary file until commit(), so
    // the old file then stays in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

Byte* TBitmap::ScanLine(int y)
{
    // y must lie in 0..Height() - 1; it is not checked here. In a picture 5 wide and 3 high, y = 0
    // is the last stored row, at byte 2 * 8 = 16.
    return pixels_.data() + std::size_t(height_ - 1 - y) * std::size_t(Stride());
}

const Byte* TBitmap::ScanLine(int y) const
{
    return pixels_.data() + std::size_t(height_ - 1 - y) * std::size_t(Stride());
}

QImage TBitmap::ToImage() const
{
    if (Empty())
        return QImage();
    QImage image(width_, height_, QImage::Format_Indexed8);
    QList<QRgb> table;
    table.reserve(256);
    // qRgb makes every colour opaque; rgbReserved does not reach the image.
    for (const TRGBQuad& c : colors_)
        table.append(qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue));
    image.setColorTable(table);
    // Copied row by row because QImage holds the top row first, and only width_ bytes of each,
    // without our padding.
    for (int y = 0; y < height_; ++y)
        std::memcpy(image.scanLine(y), ScanLine(y), std::size_t(width_));
    return image;
}
