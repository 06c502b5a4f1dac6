// SPDX-License-Identifier: MIT
#include "pictures/dib.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <iterator>
#include <new>

namespace {

// Reads up to n bytes, as many as the file has: a short file is not an error.
// A failing read device is, and raises EFileError naming the file.
qint64 ReadUpTo(QIODevice& file, const QString& name, void* dest, qint64 n)
{
    auto* p = static_cast<char*>(dest);
    qint64 done = 0;
    while (done < n) {
        const qint64 got = file.read(p + done, n - done);
        if (got < 0)
            throw EFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(name, file.errorString()));
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

} // namespace

TDIB::TDIB(QObject* owner)
    : QObject(owner)
{
}

TDIB::~TDIB() { FreeBits(); }

void TDIB::FreeBits()
{
    if (Bits) {
        Bits.reset();
        FFileName.clear();
    }
}

void TDIB::LoadFromFile(const QString& name)
{
    FreeBits();

    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(name, file.errorString()));
    Load(file, name);
}

void TDIB::Load(QIODevice& file, const QString& name)
{
    // Cleared first, so that a header cut short reads as zeros rather than
    // as what the previous file left behind.
    InfoHeader = TBitmapInfoHeader{};
    Byte raw[BitmapFileHeaderSize] = {};
    ReadUpTo(file, name, raw, sizeof raw);
    FileHeader = DecodeFileHeader(raw);
    if (FileHeader.bfType != BitmapFileType)
        throw EDIB(QStringLiteral("Invalid value in bitmap file header."));

    ReadUpTo(file, name, &InfoHeader, sizeof InfoHeader);
    // Only the colour count is tested; the bit count merely fills it in.
    if (InfoHeader.biClrUsed == 0 && InfoHeader.biBitCount < 9)
        InfoHeader.biClrUsed = Word(1u << InfoHeader.biBitCount);
    if (InfoHeader.biClrUsed != 256)
        throw EDIB(QStringLiteral("Only 256 color DIBs supported."));
    FNumColors = 256;

    std::fill(std::begin(Palette), std::end(Palette), TRGBQuad{});
    ReadUpTo(file, name, Palette, sizeof Palette);

    // Drawing walks Height rows of Width bytes, so both must be positive and
    // fit their 16 bits, or Width x Height would not be the block we hold.
    // The product is formed wide: a damaged header may claim sizes whose
    // 32-bit product wraps round to something small.
    const std::int64_t w = InfoHeader.biWidth;
    const std::int64_t h = InfoHeader.biHeight;
    const std::int64_t size = w * h;
    if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF || size > MaxSize)
        throw EDIB(QStringLiteral("Invalid bitmap size."));
    // Zeroed, so that pixels a short file does not supply are colour 0.
    std::unique_ptr<Byte[]> block(new (std::nothrow) Byte[std::size_t(size)]());
    if (!block)
        throw EDIB(QStringLiteral("Not enough memory for the bitmap."));
    ReadUpTo(file, name, block.get(), size);

    Bits = std::move(block);
    FWidth = Word(InfoHeader.biWidth);
    FHeight = Word(InfoHeader.biHeight);
    FSize = Longint(size);
}

void TDIB::SetFileName(const QString& name)
{
    if (name == FFileName)
        return;
    LoadFromFile(name);
    FFileName = name.left(MaxFileNameLength);
}

void TDIB::LoadFromBitmap(const TBitmap& bitmap)
{
    FreeBits();
    QByteArray data = bitmap.SaveToData();
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    Load(buffer, QString());
}
