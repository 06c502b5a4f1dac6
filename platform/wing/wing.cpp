// SPDX-License-Identifier: MIT
// The frame-buffer plug-in. Its buffers are plain 8-bit bitmaps of the shared
// drawing layer; presenting a frame hands the requested part and the colours
// of the palette realised in the destination window's device context to
// that window, and asks Qt to repaint the rectangle. The window's paint
// event (DrawPresented) then shows it, so no frame ever runs inside a paint
// event.
#include "platform/wing/wing.h"

#include <QRect>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#define WING_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Copies SrcWidth x SrcHeight pixels of Source's bitmap from (SrcX, SrcY),
// image coordinates with the top row 0 whatever the memory order, onto the
// window rectangle (X, Y, Width, Height). A source rectangle reaching past
// the bitmap is cut to what the bitmap holds and the target shrinks in
// proportion, so nothing outside the bitmap is ever read.
bool Present(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int SrcX, int SrcY,
             int SrcWidth, int SrcHeight)
{
    TSelectedBitmap bitmap;
    if (!GetSelectedBitmap(Source, &bitmap) || Width <= 0 || Height <= 0 || SrcWidth <= 0 ||
        SrcHeight <= 0 || SrcX < 0 || SrcY < 0 || SrcX >= bitmap.Width || SrcY >= bitmap.Height)
        return false;
    const int w = std::min(SrcWidth, bitmap.Width - SrcX);
    const int h = std::min(SrcHeight, bitmap.Height - SrcY);
    const int targetW = w == SrcWidth ? Width : std::max(1, int(std::int64_t(Width) * w / SrcWidth));
    const int targetH = h == SrcHeight ? Height : std::max(1, int(std::int64_t(Height) * h / SrcHeight));
    const QRect target(X, Y, targetW, targetH);

    std::uint32_t table[256];
    const std::uint32_t* colors = RealizedColors(Dest);
    if (!colors) {
        // Nothing realised there: the bitmap's own colour table is the best guess.
        for (int i = 0; i < 256; ++i) {
            const TRGBQuad& q = bitmap.Colors[i];
            table[i] = 0xFF000000u | std::uint32_t(q.rgbRed) << 16 | std::uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
        }
        colors = table;
    }

    // The window keeps the 8-bit frame; its paint event expands it, scaled
    // to the target in the same pass, into the screen's pixels.
    const int top = bitmap.TopDown ? SrcY : bitmap.Height - 1 - SrcY;
    const std::ptrdiff_t step = bitmap.TopDown ? bitmap.Width : -std::ptrdiff_t(bitmap.Width);
    if (!PresentIndexed(Dest, Source, bitmap.Bits + std::ptrdiff_t(top) * bitmap.Width + SrcX, step, w, h, colors,
                        target))
        return false;
    InvalidateWindowRect(Dest, target);
    return true;
}

}  // namespace

WING_EXPORT bool WinGRecommendDIBFormat(TBitmapInfo* Info)
{
    if (!Info)
        return false;
    TBitmapInfoHeader& h = Info->bmiHeader;
    h = TBitmapInfoHeader{};
    h.biSize = sizeof(TBitmapInfoHeader);
    h.biWidth = 1;
    h.biHeight = -1;  // top row first: the order we present in
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = 0;
    return true;
}

WING_EXPORT HDC WinGCreateDC()
{
    return CreateCompatibleDC(nullptr);
}

WING_EXPORT HBITMAP WinGCreateBitmap(HDC DC, const TBitmapInfo* Info, void** Bits)
{
    if (Bits)
        *Bits = nullptr;
    TSelectedBitmap probe;
    if (!GetSelectedBitmap(DC, &probe))
        return nullptr;
    return CreateDIBBitmap(Info, Bits);
}

WING_EXPORT bool WinGBitBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int SrcX, int SrcY)
{
    return Present(Dest, X, Y, Width, Height, Source, SrcX, SrcY, Width, Height);
}

WING_EXPORT bool WinGStretchBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int SrcX,
                                int SrcY, int SrcWidth, int SrcHeight)
{
    return Present(Dest, X, Y, Width, Height, Source, SrcX, SrcY, SrcWidth, SrcHeight);
}

// The signatures must stay those the paint box resolves.
static_assert(std::is_same_v<decltype(&WinGRecommendDIBFormat), WINGRECOMMENDDIBFORMATPROC>);
static_assert(std::is_same_v<decltype(&WinGCreateDC), WINGCREATEDCPROC>);
static_assert(std::is_same_v<decltype(&WinGCreateBitmap), WINGCREATEBITMAPPROC>);
static_assert(std::is_same_v<decltype(&WinGBitBlt), WINGBITBLTPROC>);
static_assert(std::is_same_v<decltype(&WinGStretchBlt), WINGSTRETCHBLTPROC>);
