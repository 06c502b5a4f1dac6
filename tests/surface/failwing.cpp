// SPDX-License-Identifier: MIT
// A frame-buffer plug-in that fails on purpose, built three ways for the
// paint box's creation errors: WING_FAIL_DC (no device context),
// WING_FAIL_BITMAP (a device context but no bitmap) and WING_NO_STRETCH (the
// stretched copy is missing from the library).
#include "platform/wing/wing.h"

#define WING_EXPORT extern "C" __attribute__((visibility("default")))

WING_EXPORT bool WinGRecommendDIBFormat(TBitmapInfo* Info)
{
    Info->bmiHeader = TBitmapInfoHeader{};
    Info->bmiHeader.biSize = 40;
    Info->bmiHeader.biHeight = 1;  // bottom row first, unlike the real one
    Info->bmiHeader.biPlanes = 1;
    Info->bmiHeader.biBitCount = 8;
    return true;
}

WING_EXPORT HDC WinGCreateDC()
{
#ifdef WING_FAIL_DC
    return nullptr;
#else
    return CreateCompatibleDC(nullptr);
#endif
}

WING_EXPORT HBITMAP WinGCreateBitmap(HDC, const TBitmapInfo* Info, void** Bits)
{
#ifdef WING_FAIL_BITMAP
    (void)Info;
    *Bits = nullptr;
    return nullptr;
#else
    return CreateDIBBitmap(Info, Bits);
#endif
}

WING_EXPORT bool WinGBitBlt(HDC, int, int, int, int, HDC, int, int)
{
    return false;
}

#ifndef WING_NO_STRETCH
WING_EXPORT bool WinGStretchBlt(HDC, int, int, int, int, HDC, int, int, int, int)
{
    return false;
}
#endif
