// SPDX-License-Identifier: MIT
// Device contexts, bitmaps and palettes: the few drawing-system calls the
// paint box and its frame-buffer plug-in make, with only the effects they
// rely on.
//
// How it is shared: this layer is one small shared library, libzk_gdi.so,
// that the program and the run-time loaded plug-in (platform/wing/) both
// link. The dynamic loader maps it once per process, so its one handle
// registry is the same for both sides: a device context made by the plug-in
// can be selected, blitted and deleted by the program and the other way
// round. (A static library linked into both would give each its own
// registry, and handles would not travel.)
//
// Handles are opaque numbers, never pointers into memory. Every call looks
// its handles up and does nothing (returning 0, null or false) for one that
// does not exist or is of the wrong kind, so a stale handle is harmless.
//
// Ownership
// - The registry owns every object until DeleteObject / DeleteDC /
//   ReleaseDC. A bitmap's pixel memory lives exactly as long as the bitmap;
//   an object selected into a device context cannot be deleted (the call
//   returns false) until it is selected out again.
// - A window device context refers to its window through a QPointer; the
//   window may die first, after which presenting to it does nothing.
// - The frame last presented to a window is kept per window and per source
//   device context, and is dropped when either goes away.
//
// Single-threaded: the user-interface thread only.
#pragma once

#include "platform/bitmap.h"
#include "platform/types.h"

#include <QImage>
#include <QRect>

#include <cstdint>

class QPainter;
class QWidget;

#if defined(ZK_GDI_BUILD)
#define ZK_GDI_API __attribute__((visibility("default")))
#else
#define ZK_GDI_API
#endif

struct HDC__;
struct HBITMAP__;
struct HPALETTE__;
using HDC = HDC__*;
using HBITMAP = HBITMAP__*;
using HPALETTE = HPALETTE__*;

struct TBitmapInfo {
    TBitmapInfoHeader bmiHeader;
    TRGBQuad bmiColors[256];
};

struct TPaletteEntry {
    Byte peRed = 0;
    Byte peGreen = 0;
    Byte peBlue = 0;
    Byte peFlags = 0;
    friend bool operator==(const TPaletteEntry&, const TPaletteEntry&) = default;
};

// The entry may be taken over by the palette's owner for animation.
inline constexpr Byte PC_RESERVED = 1;

struct TLogPalette {
    Word palVersion = 0x300;
    Word palNumEntries = 0;
    TPaletteEntry palPalEntry[256];
};

// The raster operation PatBlt knows: every pixel of the rectangle becomes
// index 0, which the system palette holds black.
inline constexpr std::uint32_t BLACKNESS = 0x00000042;

// --- device contexts
// A device context for drawing into Window (in its coordinates); null
// Window gives the screen's, whose only use is reading the system palette.
ZK_GDI_API HDC GetDC(QWidget* Window);
// Releases a device context GetDC gave for Window. Returns 1 on success.
ZK_GDI_API int ReleaseDC(QWidget* Window, HDC DC);
// A memory device context; it starts with a 1 x 1 stock bitmap selected.
ZK_GDI_API HDC CreateCompatibleDC(HDC Reference);
ZK_GDI_API bool DeleteDC(HDC DC);

// --- bitmaps
// An 8-bit bitmap described by Info (biBitCount 8, uncompressed; biHeight
// negative for top row first). Rows lie exactly biWidth bytes apart. *Bits
// receives the first byte of its zeroed pixel memory. Null (and *Bits null)
// for a format or size it cannot make.
ZK_GDI_API HBITMAP CreateDIBBitmap(const TBitmapInfo* Info, void** Bits);
// Selects a bitmap into a memory device context; returns the one it held,
// or null when either handle is not valid.
ZK_GDI_API HBITMAP SelectObject(HDC DC, HBITMAP Bitmap);
// Fills the rectangle of the bitmap selected into DC (clipped to it).
ZK_GDI_API bool PatBlt(HDC DC, int X, int Y, int Width, int Height, std::uint32_t Rop);

// What presenting needs to know about the bitmap selected into a memory
// device context. False for anything else.
struct TSelectedBitmap {
    Byte* Bits = nullptr;
    int Width = 0;          // pixels per row, which is also the row length
    int Height = 0;         // rows
    bool TopDown = false;   // first row in memory is the top of the image
    const TRGBQuad* Colors = nullptr;  // its 256-entry colour table
};
ZK_GDI_API bool GetSelectedBitmap(HDC DC, TSelectedBitmap* Out);

// --- palettes
ZK_GDI_API HPALETTE CreatePalette(const TLogPalette* LogPalette);
ZK_GDI_API HPALETTE SelectPalette(HDC DC, HPALETTE Palette, bool ForceBackground);
// Maps the selected palette into the device context: what is drawn there from
// now on shows its colours. Returns the number of entries mapped.
ZK_GDI_API unsigned RealizePalette(HDC DC);
ZK_GDI_API unsigned GetPaletteEntries(HPALETTE Palette, unsigned Start, unsigned Count,
                                      TPaletteEntry* Entries);
// The system palette: the 20 static colours at 0..9 and 246..255, black in
// between. Read through any valid device context, usually the screen's.
ZK_GDI_API unsigned GetSystemPaletteEntries(HDC DC, unsigned Start, unsigned Count,
                                            TPaletteEntry* Entries);

ZK_GDI_API bool DeleteObject(HBITMAP Bitmap);
ZK_GDI_API bool DeleteObject(HPALETTE Palette);

// --- presenting to a window
// The 32-bit colours of the palette realised in a window device context, or
// null when none has been realised there.
ZK_GDI_API const std::uint32_t* RealizedColors(HDC WindowDC);
// Keeps a copy of Width x Height 8-bit pixels (the first row on screen at
// Pixels, each next one Stride bytes on, negative for a bottom-up bitmap)
// and of the 256 colours they stand for, as what Source presents to
// WindowDC's window, shown at Target (window coordinates, any size: scaled
// without smoothing). The caller then calls InvalidateWindowRect. False
// when WindowDC is not a live window device context.
ZK_GDI_API bool PresentIndexed(HDC WindowDC, HDC Source, const Byte* Pixels, std::ptrdiff_t Stride, int Width,
                               int Height, const std::uint32_t Colors[256], const QRect& Target);
// Asks the window to repaint Rect (window coordinates) later, unless the
// window's presenter (below) puts the frame presented there on screen itself.
ZK_GDI_API void InvalidateWindowRect(HDC WindowDC, const QRect& Rect);

// Something that can put a window's frames on screen by itself, sooner and
// cheaper than Qt's repaint. Shown is offered each frame presented to the
// window: Pixels are Width x Height 8-bit indices, rows Width bytes apart,
// top row first, Colors the 32-bit colours they stand for, Target where the
// frame goes (window coordinates). True: it is on screen, and Qt is not
// asked to repaint; false: Qt repaints it as ever. Either way the window
// keeps the frame, so a later repaint by Qt (an expose, a widget going) shows
// this frame and no older one.
class TWindowPresenter {
public:
    virtual bool Shown(const Byte* Pixels, int Width, int Height, const std::uint32_t Colors[256],
                       const QRect& Target) = 0;

protected:
    ~TWindowPresenter() = default;
};
// Installs Presenter for Window's frames (null removes it). Not owned: the
// presenter removes itself before it goes. One a window.
ZK_GDI_API void SetWindowPresenter(QWidget* Window, TWindowPresenter* Presenter);
// Draws what has been presented to Window inside Area (window coordinates)
// with the painter of a widget that covers Area (so the painter's origin is
// Area's top-left): stretched without smoothing where the sizes differ,
// pixel for pixel as Qt scales an image. Into a window's backing store the
// frame is expanded and scaled in one pass straight from its 8-bit copy;
// elsewhere (a pixmap, a scaled painter) Qt draws it from an image of the
// frame's own size. Parts of Area nothing was presented to are filled black.
ZK_GDI_API void DrawPresented(QPainter& Painter, QWidget* Window, const QRect& Area);
