// SPDX-License-Identifier: MIT
// The sprite surface without a window: TSpriteField, what a frame is
// composed on (the 8-bit buffer, the sprites, the field's size, offset and
// wrap), and TSprite, the base of everything that moves on it. A field is
// plain C++: a game plays on one with no window, no event loop and no X
// server; the paint box (wingpnt.h) shows one in a window.
//
// Ownership
// - The field owns its SpriteList and every sprite in it; sprites leave the
//   list only through TSprite::Discard (directly or through Kill and the next
//   Move), or all at once through SpriteList.Clear() and the field's
//   destruction.
// - It owns its buffer, made at the first frame at the sizes it has then,
//   unless a paint box lends it the frame buffer it presents from
//   (AttachBuffer): the field then draws straight into that until the box
//   takes it back (DetachBuffer copies what it holds into memory of the
//   field's own).
// - BackgroundDIB and LookupTable only refer to components owned elsewhere;
//   each reference clears itself when its component is destroyed.
// - A sprite that never entered a list belongs to whoever made it. A
//   sprite's PaintBox is a plain reference: the field outlives every sprite
//   it lists.
#pragma once

#include "pictures/dib.h"
#include "pictures/lkuptabl.h"
#include "platform/types.h"
#include "surface/drawbits.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TSpriteField;

// Whoever shows a field (a paint box) and must hear when it goes.
class TFieldViewer {
public:
    virtual void FieldGone(TSpriteField* Field) = 0;

protected:
    ~TFieldViewer() = default;
};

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
    // another field moves over to APaintBox's list, so that PaintBox and
    // the list that owns the sprite always agree. With a null APaintBox the
    // sprite is not listed and its maker keeps it.
    void AddToPaintBox(TSpriteField* APaintBox);

    // Takes the sprite out of its field's list and frees it. Returns true
    // when it did (`this` is then gone); false, and nothing happens, when the
    // sprite is not in its field's list.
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
    // Draws the sprite at ScreenPos with the field's drawing operations.
    virtual void Draw(TSpriteField* APaintBox) = 0;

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
    TSpriteField* PaintBox = nullptr;
    TPoint Destination;
    Byte MoveDelay = 0;
    Integer Tag = 0;
    // What kind of sprite this is to whoever plays on the field (the game's
    // kinds: game/spritekind.h); set by a kind's constructor, copied with
    // the sprite, 0 for a sprite nobody tells apart.
    Byte KindTag = 0;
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

// Adds a freshly made sprite to a field and hands back a plain reference;
// the list owns it from then on. With a null field the sprite is freed.
template <class T>
T* AddToPaintBox(std::unique_ptr<T> sprite, TSpriteField* APaintBox)
{
    if (!APaintBox)
        return nullptr;
    T* raw = sprite.release();
    raw->AddToPaintBox(APaintBox);
    return raw;
}

// ---------------------------------------------------------------------------
// TSpriteList: the field's sprites in ascending ZOrder. Owns every sprite
// in it; null entries are allowed and skipped by the frame. Sprites enter and
// leave it through TSprite's operations; the game reads it to find sprites.
class TSpriteList {
public:
    // Owner is the field whose list this is; sprites inserted here take
    // it as their PaintBox.
    explicit TSpriteList(TSpriteField* Owner) : owner_(Owner) {}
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

    // Frees every sprite, the last in the list first (a new game,
    // destruction).
    void Clear();
    // Frees the sprite at Index and removes the entry.
    void Delete(int Index);
    // Inserts an entry, for instance a null placeholder; the list owns it
    // and a sprite's PaintBox becomes the list's field. Index is clamped
    // to 0..Count(). Sprites normally enter through AddToPaintBox, which
    // keeps the ZOrder.
    void Insert(int Index, std::unique_ptr<TSprite> Sprite);
    // Moves every entry of Other to the end of this list, in its order (a
    // scene set out on one field and played on another).
    void TakeAll(TSpriteList& Other);
    // Moves every entry out to the end of Into, in list order, each no
    // longer listed: the caller owns them from then on (a field put back
    // from a saved state makes its sprites over again from them).
    void ReleaseAll(std::vector<std::unique_ptr<TSprite>>& Into);

private:
    friend class TSprite;
    // Removes the first entry holding Sprite without freeing it; the caller
    // takes it over. Null when Sprite is not listed.
    std::unique_ptr<TSprite> Release(const TSprite* Sprite);
    std::unique_ptr<TSprite> ReleaseAt(int Index);

    TSpriteField* owner_;
    std::vector<std::unique_ptr<TSprite>> items_;
};

// ---------------------------------------------------------------------------
// TSpriteField
//
// The buffer: one byte per pixel (a palette index), PhysicalWidth x
// PhysicalHeight as they were at the first frame, rows Stride() bytes apart
// with nothing between them, top row first (orTopDown) or bottom row first
// (orBottomUp). Sizes changed after the first frame leave the buffer as it
// was: drawing then keeps to the part of the buffer that both the old and
// the new sizes cover.
//
// A frame, in its phases: BeginFrame (blank, background), then whatever
// draws over the background, then DrawAndMoveSprites (each sprite's Draw
// then Move, the highest ZOrder first), then the rules of whoever plays on
// the field.
class TSpriteField {
public:
    TSpriteField();
    virtual ~TSpriteField();
    TSpriteField(const TSpriteField&) = delete;
    TSpriteField& operator=(const TSpriteField&) = delete;

    // --- settings the frame reads
    bool AutoBlank = false;
    Byte AutoBlankColor = 0;
    // Subtracted from a sprite's Position to give its ScreenPos.
    Integer OffsetX = 0;
    Integer OffsetY = 0;
    bool WrapHorizontal = false;
    bool WrapVertical = false;

    Word PhysicalWidth() const { return FPhysicalWidth; }
    // Rounded down to a multiple of 8 (370 -> 368, 7 -> 0).
    void SetPhysicalWidth(Word Value);
    Word PhysicalHeight() const { return FPhysicalHeight; }
    void SetPhysicalHeight(Word Value);
    // Both, unrounded (a background picture's rows are its width apart).
    void SetPhysicalSize(Word Width, Word Height);

    TDIBOrientation DIBOrientation() const { return FDIBOrientation; }
    // Taken only before the buffer is made; afterwards the order stays.
    void SetDIBOrientation(TDIBOrientation Value);

    TDIB* BackgroundDIB() const { return FBackgroundDIB; }
    void SetBackgroundDIB(TDIB* Value) { FBackgroundDIB = Value; }
    TLookupTable* LookupTable() const { return FLookupTable; }
    void SetLookupTable(TLookupTable* Value) { FLookupTable = Value; }

    // --- the sprites, in ascending ZOrder
    TSpriteList SpriteList{this};

    // --- the frame
    // Makes the buffer if there is none yet, then blanks it (AutoBlank) and
    // copies the background picture in.
    void BeginFrame();
    // Every sprite's Draw then Move, the last in the list first. After each
    // sprite BetweenSprites, if given, is called; when it returns false the
    // frame stops at once (whatever it ran may have freed the field) and so
    // does this, returning false.
    bool DrawAndMoveSprites(const std::function<bool()>& BetweenSprites = {});
    // A frame with nothing over the background and no rules: BeginFrame and
    // DrawAndMoveSprites (tests, tools).
    void Paint()
    {
        BeginFrame();
        DrawAndMoveSprites();
    }

    // From BeginFrame until every sprite has been drawn and moved: the
    // buffer is half drawn.
    bool Drawing() const { return FDrawing; }

    // --- the buffer, read-only, for tests, tools and the paint box
    bool BufferReady() const { return FSurfaceBits != nullptr; }
    Byte* SurfaceBits() const { return FSurfaceBits; }
    Longint Stride() const { return FStride; }
    Longint BufferSize() const { return FBufferSize; }
    // Rows of the buffer as it was made.
    Longint CreatedHeight() const { return FCreatedHeight; }
    const TRect& ClipRect() const { return FClipRect; }

    // The frame buffer a paint box presents from, Width x Height (the field's
    // sizes when the buffer is made) in the given order, in place of the
    // field's own memory, which is copied over first when it matches. Valid
    // until DetachBuffer, which the lender calls before the memory goes.
    void AttachBuffer(Byte* Bits, TDIBOrientation Order, Longint Width, Longint Height);
    void DetachBuffer();

    // --- drawing, only inside a frame (after the buffer exists); before that
    // they do nothing. Coordinates are screen pixels of the buffer. No
    // clipping beyond keeping to the buffer: callers keep 0 <= X <
    // PhysicalWidth and 0 <= Y < PhysicalHeight.
    void SetPixel(Longint X, Longint Y, Byte Color);
    // Single pixels without a call each, for routines that put many of them
    // (missiles, particle clouds): screen pixel (X, Y) is
    // Row0[Y * RowStep + X] for 0 <= X < Width and 0 <= Y < Height, the part
    // of the buffer SetPixel would write. The caller checks its bounds, best
    // once for a whole pattern. Empty (Width 0) before the first frame; valid
    // until the next change of the buffer, so take it afresh in each Draw.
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

    // The one viewer told when the field goes (null: none); set by the
    // paint box that shows the field.
    TFieldViewer* ShownBy() const { return FShownBy; }
    void SetShownBy(TFieldViewer* Viewer) { FShownBy = Viewer; }

private:
    void MakeBuffer();
    void CopyBackground();
    void UpdateClipRect();
    // Memory row of screen row Y in the buffer as it was created.
    Longint MemoryRow(Longint Y) const
    {
        return FDIBOrientation == orTopDown ? Y : FCreatedHeight - 1 - Y;
    }
    // The part of the buffer both the created and the current sizes cover.
    Longint DrawWidth() const { return std::min<Longint>(FPhysicalWidth, FStride); }
    Longint DrawHeight() const { return std::min<Longint>(FPhysicalHeight, FCreatedHeight); }

    Word FPhysicalWidth = 80;
    Word FPhysicalHeight = 80;
    TDIBOrientation FDIBOrientation = orAuto;
    QPointer<TDIB> FBackgroundDIB;
    QPointer<TLookupTable> FLookupTable;
    TRect FClipRect;
    Byte* FSurfaceBits = nullptr;
    Longint FStride = 0;
    Longint FCreatedHeight = 0;
    Longint FBufferSize = 0;
    std::vector<Byte> FOwnBits;
    TFieldViewer* FShownBy = nullptr;
    bool FDrawing = false;
};
