// SPDX-License-Identifier: MIT
// The fast routines that put pixels into an 8-bit frame buffer, and the line
// clipper in front of them.
//
// Ownership: none. Every routine works on memory the caller owns and keeps
// alive for the call; nothing is allocated, kept or freed here. A buffer is a
// pointer to its first byte, one palette index per byte, rows a fixed number
// of bytes apart with nothing between them.
//
// None of these routines checks bounds (ClipLine aside, which is the check):
// the caller makes sure every byte written lies inside the buffer. The sprite
// field (spritefield.h) clips each line once and tests each picture's margin
// once, then calls these, whose inner loops only move bytes.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Row order of a frame buffer; one byte on purpose, it is stored with forms.
enum TDIBOrientation : std::uint8_t { orAuto = 0, orTopDown = 1, orBottomUp = 2 };

// The byte at Dest + Offset := Color.
inline void PutPixel(void* Dest, Longint Offset, Byte Color)
{
    static_cast<Byte*>(Dest)[Offset] = Color;
}

// A line of Color from (X1, Y1) to (X2, Y2) in columns and memory rows, rows
// RowBytes apart. Always starts at (X1, Y1). With x the major axis the minor
// step comes only when the error exceeds DX, so a slanted line ends in column
// X2 but one row short of Y2; with y major (also DX = DY) it ends exactly at
// (X2, Y2). So a line and its reverse need not cover the same pixels. Sprites
// move with the same two thresholds. Defined below, inline: see there.
inline void LineBits(void* Dest, Word X1, Word Y1, Word X2, Word Y2, Word RowBytes, Byte Color);

// Copies a SrcWidth x SrcHeight picture (rows of exactly SrcWidth bytes, read
// one after another from Source) into Dest, whose rows are DestWidth bytes
// apart, with its columns at X.. and skipping every byte equal to
// TransparentColor. orTopDown puts source row k at memory row
// Y + SrcHeight - 1 - k (pictures are stored bottom row first); any other
// value puts it at memory row Y + k. DestHeight is accepted and not used.
// The cost does not depend on how many bytes are transparent.
void BlitTransparent(const void* Source, void* Dest, Word SrcWidth, Word SrcHeight,
                     Word DestWidth, Word DestHeight, Word X, Word Y,
                     Byte TransparentColor, TDIBOrientation Orientation);

// Clips the line to R (inclusive bounds). Returns true when both points now
// lie inside R; the points are changed in place either way. Lines wholly on
// one outer side are rejected untouched. The border point is found in double
// precision: quotient, times the distance to the side, plus 0.5, plus the
// other coordinate, truncated toward zero.
bool ClipLine(Integer& X1, Integer& Y1, Integer& X2, Integer& Y2, const TRect& R);

// Stores a 4-byte value of Color in each byte Size div 4 times from Dest up.
// The last Size mod 4 bytes are left as they were.
void FillBits(void* Dest, Longint Size, Byte Color);

// A whole picture of the buffer's size into the buffer. Each row is Width div 4
// groups of four bytes (RowLen); the source is Height rows of RowLen bytes one
// after another. orTopDown puts source row k at Dest + (Height - 1 - k) * Width
// (a picture stored bottom row first comes out upright); any other value copies
// row k to Dest + k * RowLen.
void CopyBits(const void* Source, void* Dest, Word Width, Word Height, TDIBOrientation Orientation);

// The variants of the transparent blit, exposed so that tests can hold the
// vector forms to the portable one and benchmarks can time each. Which of them
// BlitTransparent uses is chosen once, the first time it runs, by what the
// processor supports. (Lines have one form: eight lanes at once measured
// slower than one well-made loop on lines of the game's lengths.)
namespace drawbits_detail {

using BlitFn = void (*)(const Byte* Source, Byte* Dest, Word SrcWidth, Word SrcHeight,
                        Longint DestStep, Byte TransparentColor);

// Each takes the first destination row and the signed step between the
// memory rows the source rows go to.
void BlitRowsPortable(const Byte* Source, Byte* Dest, Word SrcWidth, Word SrcHeight,
                      Longint DestStep, Byte TransparentColor);
void BlitRowsSSE2(const Byte* Source, Byte* Dest, Word SrcWidth, Word SrcHeight,
                  Longint DestStep, Byte TransparentColor);
void BlitRowsAVX2(const Byte* Source, Byte* Dest, Word SrcWidth, Word SrcHeight,
                  Longint DestStep, Byte TransparentColor);
void BlitRowsAVX512(const Byte* Source, Byte* Dest, Word SrcWidth, Word SrcHeight,
                    Longint DestStep, Byte TransparentColor);

// The stepping rule of LineBits as two plain loops, one per major axis: the
// reference that LineBits is held to.
void LineBitsPortable(void* Dest, Word X1, Word Y1, Word X2, Word Y2, Word RowBytes, Byte Color);

// What this processor can run (portable is always there).
bool HaveSSE2();
bool HaveAVX2();
bool HaveAVX512();  // with the byte instructions (BW) and BMI2

// The variant BlitTransparent uses, and its name for the benchmark's report.
BlitFn SelectedBlit();
const char* SelectedBlitName();

}  // namespace drawbits_detail

// The two branches of the stepping rule (x major: the error grows by DY and
// steps a row when it exceeds DX; y major: it grows by DX and steps a column
// when it exceeds 0) are one rule on a shifted error: it grows by the minor
// difference and takes a minor step when it exceeds the major one, starting
// from 0 with x major and from DY with y major. One loop then serves both,
// and every choice is written as a select (which the compiler may still
// make a branch of). The error is kept less the major difference so that
// each step compares with a constant. A line costs little more than its
// stores, so what else a pixel or a line asks for shows: the loop walks a
// pointer (a 32-bit offset had to be widened at every store), and the
// routine is inline, because a call saves registers on the stack, stores
// that cost as much as a few pixels of every line.
inline void LineBits(void* Dest, Word X1, Word Y1, Word X2, Word Y2, Word RowBytes, Byte Color)
{
    Byte* const p = static_cast<Byte*>(Dest) + (Longint(Y1) * RowBytes + X1);
    // The differences are 16-bit, as the coordinates are.
    const int dx = Integer(X2 - X1);
    const int dy = Integer(Y2 - Y1);
    const int sx = dx >> 31, sy = dy >> 31;  // 0 or -1
    const int ax = (dx ^ sx) - sx, ay = (dy ^ sy) - sy;
    // A zero difference gets a forward step here; it is never taken.
    const Longint colStep = sx | 1;
    const Longint rowStep = (Longint(RowBytes) ^ sy) - sy;

    const bool xMajor = ax > ay;
    const int major = xMajor ? ax : ay;
    const int minor = xMajor ? ay : ax;
    const Longint majStep = xMajor ? colStep : rowStep;
    const Longint bothSteps = majStep + (xMajor ? rowStep : colStep);
    const int drop = minor - major;
    int err = xMajor ? -major : 0;

    // Two pixels a turn; an odd last pixel is stored through a select, which
    // writes pixel 0 again when there is none (it already has Color).
    const int len = major + 1;
    Byte* q = p;
    for (int n = len >> 1; n > 0; --n) {
        *q = Color;
        bool step = err > -minor;
        err += step ? drop : minor;
        q += step ? bothSteps : majStep;
        *q = Color;
        step = err > -minor;
        err += step ? drop : minor;
        q += step ? bothSteps : majStep;
    }
    *((len & 1) ? q : p) = Color;
}
