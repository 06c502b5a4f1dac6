// SPDX-License-Identifier: MIT
// The frame-buffer plug-in's interface: five entry points that the paint box
// looks up by name at run time (QLibrary::resolve), so the plug-in is a
// separate shared library, found in the game's private library folder
// (lib/<multiarch>/zarnok beside the program's folder; see
// TWinGPaintBox::DefaultWinGLibraryPath).
//
// The plug-in makes its device contexts and bitmaps through the shared
// drawing layer (platform/gdi.h), which the program links too: every handle
// it returns is good for the program's own calls (SelectObject, PatBlt,
// DeleteDC, DeleteObject) and stays valid after the plug-in is unloaded.
//
// Ownership: whatever WinGCreateDC and WinGCreateBitmap return belongs to the
// caller, who frees it with DeleteDC and DeleteObject; the bitmap's pixel
// memory lives as long as the bitmap.
#pragma once

#include "platform/gdi.h"

extern "C" {

// Fills Info's header with the format the plug-in prefers: 8 bits per pixel,
// uncompressed, and a negative biHeight, meaning top row first. The colour
// table is left alone.
using WINGRECOMMENDDIBFORMATPROC = bool (*)(TBitmapInfo* Info);
// A memory device context for a frame buffer, or null.
using WINGCREATEDCPROC = HDC (*)();
// An 8-bit bitmap of Info's size and row order, coloured by Info's table;
// *Bits receives its first byte (rows biWidth bytes apart). Null on failure.
using WINGCREATEBITMAPPROC = HBITMAP (*)(HDC DC, const TBitmapInfo* Info, void** Bits);
// Presents Width x Height pixels of Source's bitmap from (SrcX, SrcY) at
// (X, Y) of the destination window, one to one.
using WINGBITBLTPROC = bool (*)(HDC Dest, int X, int Y, int Width, int Height, HDC Source,
                                int SrcX, int SrcY);
// The same, stretching SrcWidth x SrcHeight onto Width x Height.
using WINGSTRETCHBLTPROC = bool (*)(HDC Dest, int X, int Y, int Width, int Height, HDC Source,
                                    int SrcX, int SrcY, int SrcWidth, int SrcHeight);

}  // extern "C"
