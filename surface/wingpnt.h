// SPDX-License-Identifier: MIT
// The sprite surface: TWinGPaintBox, the control every frame is composed on,
// and TSprite, the base of everything that moves on it.
//
// Ownership
// - The paint box owns its SpriteList and every sprite in it; sprites leave
//   the list only through TSprite::Discard (directly or through Kill and the
//   next Move), or all at once through SpriteList.Clear() and the paint box's
//   destruction.
// - It owns what the surface acquires at the first frame: its share of the
//   plug-in (loaded once per process and freed when its last box lets go), the
//   frame-buffer device context and bitmap (whose memory SurfaceBits()
//   points into, valid from the first frame until destruction), the logical
//   palette and the device context of its parent window.
// - PaletteDIB, BackgroundDIB and LookupTable only refer to components owned
//   elsewhere (usually the form); each reference clears itself when its
//   component is destroyed, and the paint box never frees them.
// - A sprite that never entered a list belongs to whoever made it. A sprite's
//   PaintBox is a plain reference: the box outlives every sprite it lists.
//
// Frames: Paint() is one frame. It must not be called from a paint event (it
// pumps messages); Qt's paint event of this widget only shows the last frame
// presented, so a window-system repaint never advances the game.
#pragma once

#include "pictures/dib.h"
#include "pictures/lkuptabl.h"
#include "platform/gdi.h"
#include "platform/messagepump.h"
#include "platform/wing/wing.h"
#include "platform/sysutils.h"
#include "platform/types.h"
#include "surface/drawbits.h"

#include <QLibrary>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TWinGPaintBox;

// A failure of the surface; the message says which step failed.
class EWinG : public Exception {
public:
    using Exception::Exception;
};

// Events take their sender, always the paint box itself.
using TPaintBoxEvent = std::function<void(TWinGPaintBox* Sender)>;
using TMouseEvent = std::function<void(TWinGPaintBox* Sender, Qt::MouseButton Button,
                                       Qt::KeyboardModifiers Shift, Integer X, Integer Y)>;
using TMouseMoveEvent = std::function<void(TWinGPaintBox* Sender, Qt::KeyboardModifiers Shift,
                                           Integer X, Integer Y)>;

// ---------------------------------------------------------------------------
// TSprite
//
// Subclasses supply Draw and may extend Move. An override of Move calls the
// inherited Move first and stops at once when it returns false: the sprite
// has then been discarded and freed, and nothing may touch `this` any more.
//
//     bool TRock::Move()
//     {
//         if (!TPolygonSprite::Move())
//             return false;        // gone
//         ...                      // this frame's own work
//         return true;
//     }
//
// A subclass that discards itself does the same: `Discard(); return false;`.
class TSprite {
public:
    TSprite();
    virtual ~TSprite();

    // Puts the sprite into APaintBox's SpriteList, which from then on owns it
    // (so it must have been made with new and nothing else may own it). A
    // sprite already listed in APaintBox stays where it is; one listed in
    // another paint box moves over to APaintBox's list, so that PaintBox and
    // the list that owns the sprite always agree. With a null APaintBox the
    // sprite is not listed and its maker keeps it.
    void AddToPaintBox(TWinGPaintBox* APaintBox);

    // Takes the sprite out of its paint box's list and frees it. Returns true
    // when it did (`this` is then gone); false, and nothing happens, when the
    // sprite is not in its paint box's list.
    bool Discard();

    void SetZOrder(Integer Value);
    void SetDestination(TPoint P);
    // Smaller is faster: 0..6 three pixels per frame, 7..14 two, 15 and 16
    // one, from 17 on one pixel every (Value - 15) frames. The step length
    // takes effect at the next SetDestination.
    void SetSpeed(Byte Value);
    // Sum of the distances along both axes, in 16-bit arithmetic.
    Integer Distance(const TSprite* Other) const;

    // Marks the sprite dead; its next Move discards it.
    virtual void Kill();
    // One frame of movement: discard if dead, wrap, screen position, step.
    // Returns false when the sprite was discarded (and freed).
    virtual bool Move();
    // Draws the sprite at ScreenPos with the paint box's drawing operations.
    virtual void Draw(TWinGPaintBox* APaintBox) = 0;

    // Fields, public to subclasses and to the game.
    Word MoveTicks = 0;
    Integer DistX = 0;
    Integer DistY = 0;
    Integer StepX = 0;
    Integer StepY = 0;
    Integer StepError = 0;
    Byte StepSize = 0;
    Integer ZOrder = 0;
    bool InList = false;
    bool Continuous = false;
    TWinGPaintBox* PaintBox = nullptr;
    TPoint Destination;
    Byte MoveDelay = 0;
    Integer Tag = 0;
    bool Dead = false;
    TPoint Position;
    TPoint ScreenPos;

protected:
    // Only a sprite kind copies itself, whole, field by field (for a game
    // that saves its state and goes back to it). The copy is in no list, so
    // whoever copies clears its InList at once; it enters a list only
    // through SpriteList.Insert.
    TSprite(const TSprite&) = default;
    TSprite& operator=(const TSprite&) = default;

private:
    void InsertInList();
};

// Adds a freshly made sprite to a paint box and hands back a plain reference;
// the list owns it from then on. With a null paint box the sprite is freed.
template <class T>
T* AddToPaintBox(std::unique_ptr<T> sprite, TWinGPaintBox* APaintBox)
{
    if (!APaintBox)
        return nullptr;
    T* raw = sprite.release();
    raw->AddToPaintBox(APaintBox);
    return raw;
}

// ---------------------------------------------------------------------------
// TSpriteList: the paint box's sprites in ascending ZOrder. Owns every sprite
// in it; null entries are allowed and skipped by the frame. Sprites enter and
// leave it through TSprite's operations; the game reads it to find sprites.
class TSpriteList {
public:
    // Owner is the paint box whose list this is; sprites inserted here take
    // it as their PaintBox.
    explicit TSpriteList(TWinGPaintBox* Owner) : owner_(Owner) {}
    ~TSpriteList();
    TSpriteList(const TSpriteList&) = delete;
    TSpriteList& operator=(const TSpriteList&) = delete;

    int Count() const { return int(items_.size()); }
    bool Empty() const { return items_.empty(); }
    // Entry Index (may be null); null as well for an index out of range.
    TSprite* operator[](int Index) const;
    TSprite* Items(int Index) const { return (*this)[Index]; }
    // First index holding Sprite, or -1.
    int IndexOf(const TSprite* Sprite) const;

    // Frees every sprite, the one at index 0 first (a new game, destruction).
    void Clear();
    // Frees the sprite at Index and removes the entry.
    void Delete(int Index);
    // Inserts an entry, for instance a null placeholder; the list owns it
    // and a sprite's PaintBox becomes the list's paint box. Index is clamped
    // to 0..Count(). Sprites normally enter through AddToPaintBox, which
    // keeps the ZOrder.
    void Insert(int Index, std::unique_ptr<TSprite> Sprite);

private:
    friend class TSprite;
    // Removes the first entry holding Sprite without freeing it; the caller
    // takes it over. Null when Sprite is not listed.
    std::unique_ptr<TSprite> Release(const TSprite* Sprite);
    std::unique_ptr<TSprite> ReleaseAt(int Index);

    TWinGPaintBox* owner_;
    std::vector<std::unique_ptr<TSprite>> items_;
};

// ---------------------------------------------------------------------------
// TWinGPaintBox
//
// The buffer: one byte per pixel (a palette index), PhysicalWidth x
// PhysicalHeight as they were at the first frame, rows Stride() bytes apart
// with nothing between them, top row first (orTopDown) or bottom row first
// (orBottomUp). Sizes changed after the first frame leave the buffer as it
// was: drawing then keeps to the part of the buffer that both the old and
// the new sizes cover, and presenting copies only what the buffer holds.
class TWinGPaintBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool AutoBlank MEMBER AutoBlank)
    Q_PROPERTY(quint8 AutoBlankColor MEMBER AutoBlankColor)
    Q_PROPERTY(quint8 DIBOrientation READ DIBOrientationValue WRITE SetDIBOrientationValue)
    Q_PROPERTY(qint16 OffsetX MEMBER OffsetX)
    Q_PROPERTY(qint16 OffsetY MEMBER OffsetY)
    Q_PROPERTY(quint16 PhysicalWidth READ PhysicalWidth WRITE SetPhysicalWidth)
    Q_PROPERTY(quint16 PhysicalHeight READ PhysicalHeight WRITE SetPhysicalHeight)
    Q_PROPERTY(bool WrapHorizontal MEMBER WrapHorizontal)
    Q_PROPERTY(bool WrapVertical MEMBER WrapVertical)
    Q_PROPERTY(TDIB* BackgroundDIB READ BackgroundDIB WRITE SetBackgroundDIB)
    Q_PROPERTY(TDIB* PaletteDIB READ PaletteDIB WRITE SetPaletteDIB)
    Q_PROPERTY(TLookupTable* LookupTable READ LookupTable WRITE SetLookupTable)

public:
    explicit TWinGPaintBox(QWidget* parent = nullptr);
    ~TWinGPaintBox() override;

    // One frame: creates the surface at the first call, then background,
    // events, every sprite's Draw and Move, and presents the buffer. Raises
    // EWinG when the surface cannot be made; the next call tries again.
    // Present false: a frame run again after a late input over the network,
    // drawn (drawing moves some sprites) and moved, but not shown: the
    // screen keeps the frame last presented.
    void Paint(bool Present = true);

    // Shows the frame being painted now, before its end: a handler that
    // puts a box up mid-frame (the end of a game) leaves that frame behind
    // the box, not the one before. Nothing in a frame that is not shown.
    void PresentNow();

    // Place and size in the parent; the width is rounded down to a multiple
    // of 8. In design mode (and without a BackgroundDIB) the buffer size
    // follows the control. Between frames the frame last shown is shown
    // again at the new place and size, so that a window resized while no
    // frames run (a paused game) does not lose its picture.
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
    Integer Left() const { return Integer(x()); }
    Integer Top() const { return Integer(y()); }
    Integer Width() const { return Integer(width()); }
    Integer Height() const { return Integer(height()); }

    // --- properties without writers: plain settings the frame reads
    bool AutoBlank = false;
    Byte AutoBlankColor = 0;
    Integer OffsetX = 0;
    Integer OffsetY = 0;
    bool WrapHorizontal = false;
    bool WrapVertical = false;

    // --- properties with writers
    Word PhysicalWidth() const { return FPhysicalWidth; }
    // Rounded down to a multiple of 8 (370 -> 368, 7 -> 0).
    void SetPhysicalWidth(Word Value);
    Word PhysicalHeight() const { return FPhysicalHeight; }
    void SetPhysicalHeight(Word Value);

    TDIBOrientation DIBOrientation() const { return FDIBOrientation; }
    // Taken only before the first frame; afterwards the resolved order stays.
    void SetDIBOrientation(TDIBOrientation Value);

    TDIB* BackgroundDIB() const { return FBackgroundDIB; }
    // Also sizes the control (rounded) and the buffer (unrounded) to the
    // picture.
    void SetBackgroundDIB(TDIB* Value);
    TDIB* PaletteDIB() const { return FPaletteDIB; }
    // Read when the surface is made; a later change keeps the palette.
    void SetPaletteDIB(TDIB* Value) { FPaletteDIB = Value; }
    TLookupTable* LookupTable() const { return FLookupTable; }
    void SetLookupTable(TLookupTable* Value) { FLookupTable = Value; }

    // --- events
    TPaintBoxEvent OnWinGLoadFailure;
    TPaintBoxEvent OnWinGPaint;
    TPaintBoxEvent OnWinGPostPaint;
    TPaintBoxEvent OnClick;
    TPaintBoxEvent OnDblClick;
    // Mouse coordinates arrive in buffer pixels (offset added, then scaled).
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    // --- the sprites, in ascending ZOrder
    TSpriteList SpriteList{this};

    // --- drawing, only inside a frame (after the surface exists); before
    // that they do nothing. Coordinates are screen pixels of the buffer.
    // No clipping beyond keeping to the buffer: callers keep 0 <= X <
    // PhysicalWidth and 0 <= Y < PhysicalHeight.
    void SetPixel(Longint X, Longint Y, Byte Color);
    // Single pixels without a call each, for routines that put many of them
    // (missiles, particle clouds): screen pixel (X, Y) is
    // Row0[Y * RowStep + X] for 0 <= X < Width and 0 <= Y < Height, the part
    // of the buffer SetPixel would write. The caller checks its bounds, best
    // once for a whole pattern. Empty (Width 0) before the first frame; valid
    // until the next change of the surface, so take it afresh in each Draw.
    struct TPixelWindow {
        Byte* Row0 = nullptr;
        Longint RowStep = 0;
        Longint Width = 0;
        Longint Height = 0;
        bool Contains(Longint X, Longint Y) const
        {
            return std::uint32_t(X) < std::uint32_t(Width) && std::uint32_t(Y) < std::uint32_t(Height);
        }
        void Put(Longint X, Longint Y, Byte Color) const { Row0[Y * RowStep + X] = Color; }
    };
    TPixelWindow PixelWindow() const;
    // The index at a screen pixel, 0 outside the buffer (for tests and tools).
    Byte PixelAt(Longint X, Longint Y) const;
    // Clipped to ClipRect; both end points included as far as they lie inside.
    void DrawLine(Integer X1, Integer Y1, Integer X2, Integer Y2, Byte Color);
    // The part of the buffer lines may touch now: ClipRect as far as the
    // buffer reaches. Empty (Right < 0) before the first frame.
    TRect DrawArea() const;
    // DrawLine for a line whose both ends lie inside DrawArea(), which the
    // caller has checked once for a whole outline: the same pixels, without
    // clipping each edge.
    void DrawLineInside(Integer X1, Integer Y1, Integer X2, Integer Y2, Byte Color)
    {
        if (FDIBOrientation != orTopDown) {
            Y1 = Integer(FCreatedHeight - Y1 - 1);
            Y2 = Integer(FCreatedHeight - Y2 - 1);
        }
        LineBits(FSurfaceBits, Word(X1), Word(Y1), Word(X2), Word(Y2), Word(FStride), Color);
    }
    // The picture upright with its top-left pixel at Pos, its transparent
    // colour left out; drawn only when it lies inside the buffer with a
    // margin of at least one pixel on every side, otherwise not at all.
    void DrawDIB(const TDIB* DIB, TPoint Pos);

    // --- the pump between sprites (see TMessagePump), installed by the one
    // window whose frames let the loop in: a box without one (a game played
    // headless, the attract mode's board) runs its frames straight through.
    // Not owned; null removes it. Its slice can be set, for a program that
    // would rather spend less of a long frame in the loop or have input
    // sooner.
    void InstallPump(TMessagePump* Pump) { FPump = Pump; }
    TMessagePump* Pump() const { return FPump; }

    // --- the plug-in. Empty means DefaultWinGLibraryPath(). Read when the
    // surface is made.
    QString WinGLibraryPath() const { return FWinGLibraryPath; }
    void SetWinGLibraryPath(const QString& Path) { FWinGLibraryPath = Path; }
    // The program's own plug-in, in the game's private library folder, found
    // from where the running program is (see wingpnt.cpp).
    static QString DefaultWinGLibraryPath();
    // How many boxes draw through the plug-in at Path now (for tests).
    static int PluginUsers(const QString& Path);

    // --- design mode: no surface and no sprites; Paint only shows the
    // control's brush. False in the running program.
    bool DesignMode() const { return FDesignMode; }
    void SetDesignMode(bool Value) { FDesignMode = Value; }

    // --- the surface, read-only, for tests and tools
    bool SurfaceReady() const { return FSurfaceReady; }
    Byte* SurfaceBits() const { return FSurfaceBits; }
    Longint Stride() const { return FStride; }
    Longint BufferSize() const { return FBufferSize; }
    const TRect& ClipRect() const { return FClipRect; }
    TPoint MousePos() const { return FMousePos; }
    const TBitmapInfo& BitmapInfo() const { return FBitmapInfo; }
    HPALETTE PaletteHandle() const { return FPaletteHandle; }

protected:
    // Called in every frame after the background and before OnWinGPaint and
    // the sprites (in design mode too), for descendants that draw first.
    virtual void CustomPaint() {}

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    using TWinGRecommendDIBFormat = WINGRECOMMENDDIBFORMATPROC;
    using TWinGCreateDC = WINGCREATEDCPROC;
    using TWinGCreateBitmap = WINGCREATEBITMAPPROC;
    using TWinGBitBlt = WINGBITBLTPROC;
    using TWinGStretchBlt = WINGSTRETCHBLTPROC;

    void CreateSurface();
    void ReleaseSurface();
    // Gives back the parent's device context, if one is held, and takes
    // Parent's (none for null), with the palette realised into it.
    void TakeParentDC(QWidget* Parent);
    // The logical palette and the buffer's colour table, from the system
    // palette and the palette picture, if there is one.
    void BuildPalette();
    void CopyBackground();
    void PresentFrame();
    bool FPresenting = false;
    // The buffer holds the frame last shown, whole: none is being drawn.
    bool FShownWhole = false;
    void UpdateClipRect();
    void ScaleMouse(int X, int Y);
    // Memory row of screen row Y in the buffer as it was created.
    Longint MemoryRow(Longint Y) const;
    // The part of the buffer both the created and the current sizes cover.
    Longint DrawWidth() const;
    Longint DrawHeight() const;
    quint8 DIBOrientationValue() const { return FDIBOrientation; }
    void SetDIBOrientationValue(quint8 Value) { SetDIBOrientation(TDIBOrientation(Value)); }

    TWinGRecommendDIBFormat WinGRecommendDIBFormat = nullptr;
    TWinGCreateDC WinGCreateDC = nullptr;
    TWinGCreateBitmap WinGCreateBitmap = nullptr;
    TWinGBitBlt WinGBitBlt = nullptr;
    TWinGStretchBlt WinGStretchBlt = nullptr;
    HDC ParentDC = nullptr;
    QPointer<QWidget> ParentHandle;
    QPointer<TDIB> FPaletteDIB;
    QPointer<TDIB> FBackgroundDIB;
    QPointer<TLookupTable> FLookupTable;
    // Loaded, or taken over from the box that loaded it, and given back
    // through the process-wide count (wingpnt.cpp).
    QLibrary* AcquirePlugin(const QString& Path);
    void ReleasePlugin();
    QLibrary* WinGLibrary = nullptr;
    QString FPluginKey;
    TDIBOrientation FDIBOrientation = orAuto;
    HBITMAP WinGBitmap = nullptr;
    HBITMAP OldBitmap = nullptr;
    Longint FStride = 0;
    Longint FCreatedHeight = 0;
    Word FPhysicalWidth = 80;
    Word FPhysicalHeight = 80;
    bool FSurfaceReady = false;
    bool FDesignMode = false;
    TRect FClipRect;
    TPoint FMousePos;
    HDC WinGDC = nullptr;
    Byte* FSurfaceBits = nullptr;
    TBitmapInfo FBitmapInfo;
    HPALETTE FPaletteHandle = nullptr;
    Longint FBufferSize = 0;
    QString FWinGLibraryPath;
    // Between sprites the loop runs only when it has something to do (see
    // TMessagePump); a pass with nothing pending would cost more than
    // drawing the sprite.
    TMessagePump* FPump = nullptr;
};
