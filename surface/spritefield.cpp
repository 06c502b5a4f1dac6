// SPDX-License-Identifier: MIT
#include "surface/spritefield.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// ===========================================================================
// TSpriteList

TSpriteList::~TSpriteList()
{
    Clear();
}

TSprite* TSpriteList::operator[](int Index) const
{
    return Index >= 0 && Index < Count() ? items_[std::size_t(Index)].get() : nullptr;
}

int TSpriteList::IndexOf(const TSprite* Sprite) const
{
    if (!Sprite)
        return -1;
    for (int i = 0; i < Count(); ++i)
        if (items_[std::size_t(i)].get() == Sprite)
            return i;
    return -1;
}

void TSpriteList::Clear()
{
    // From the end: taking the first each time would move all the others
    // along, which for a board of thousands (a game put back from its
    // snapshot every frame) costs more than the rest of the frame.
    while (!items_.empty())
        Delete(Count() - 1);
}

void TSpriteList::Delete(int Index)
{
    // Out of the list before it dies, so that its destructor finds nothing.
    std::unique_ptr<TSprite> doomed = ReleaseAt(Index);
}

void TSpriteList::Insert(int Index, std::unique_ptr<TSprite> Sprite)
{
    Index = std::clamp(Index, 0, Count());
    if (Sprite) {
        Sprite->InList = true;
        Sprite->PaintBox = owner_;
    }
    items_.insert(items_.begin() + Index, std::move(Sprite));
}

void TSpriteList::TakeAll(TSpriteList& Other)
{
    if (&Other == this)
        return;
    for (auto& sprite : Other.items_) {
        if (sprite)
            sprite->PaintBox = owner_;
        items_.push_back(std::move(sprite));
    }
    Other.items_.clear();
}

void TSpriteList::ReleaseAll(std::vector<std::unique_ptr<TSprite>>& Into)
{
    for (auto& sprite : items_) {
        if (sprite)
            sprite->InList = false;
        Into.push_back(std::move(sprite));
    }
    // Cleared, not swapped: the list keeps its room for the sprites to come.
    items_.clear();
}

std::unique_ptr<TSprite> TSpriteList::Release(const TSprite* Sprite)
{
    const int index = IndexOf(Sprite);
    return index < 0 ? nullptr : ReleaseAt(index);
}

std::unique_ptr<TSprite> TSpriteList::ReleaseAt(int Index)
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    std::unique_ptr<TSprite> sprite = std::move(items_[std::size_t(Index)]);
    items_.erase(items_.begin() + Index);
    if (sprite)
        sprite->InList = false;
    return sprite;
}

// ===========================================================================
// TSprite

TSprite::TSprite()
{
    PaintBox = nullptr;
    SetZOrder(1);
    Position = Point(0, 0);
    SetSpeed(20);
    SetDestination(Point(0, 0));
    Continuous = false;
    InList = false;
}

TSprite::~TSprite()
{
    // Freed by hand while still listed: take the entry out rather than leave
    // the list holding freed memory. Ownership was the list's, so give it up.
    if (InList && PaintBox) {
        std::unique_ptr<TSprite> self = PaintBox->SpriteList.Release(this);
        (void)self.release();
    }
}

void TSprite::AddToPaintBox(TSpriteField* APaintBox)
{
    if (!APaintBox) {
        if (!InList)
            PaintBox = nullptr;
        return;
    }
    if (InList) {
        if (PaintBox == APaintBox)
            return;
        // Listed elsewhere: move over, so that the list that owns the sprite
        // is always the one PaintBox names.
        std::unique_ptr<TSprite> self = PaintBox ? PaintBox->SpriteList.Release(this) : nullptr;
        if (!self)
            return;  // not where it claims to be; nobody we know owns it
        (void)self.release();
    }
    PaintBox = APaintBox;
    InsertInList();
}

void TSprite::InsertInList()
{
    TSpriteList& list = PaintBox->SpriteList;
    int index = 0;
    while (index < list.Count()) {
        const TSprite* other = list[index];
        if (other && other->ZOrder >= ZOrder)
            break;
        ++index;
    }
    list.Insert(index, std::unique_ptr<TSprite>(this));
}

bool TSprite::Discard()
{
    if (!PaintBox || !InList)
        return false;
    const int index = PaintBox->SpriteList.IndexOf(this);
    if (index < 0)
        return false;
    PaintBox->SpriteList.Delete(index);  // frees this
    return true;
}

void TSprite::SetZOrder(Integer Value)
{
    ZOrder = Value;
    if (!InList || !PaintBox)
        return;
    std::unique_ptr<TSprite> self = PaintBox->SpriteList.Release(this);
    if (!self)
        return;  // not in the list it names: re-inserting would own it twice
    (void)self.release();
    InsertInList();
}

void TSprite::SetDestination(TPoint P)
{
    StepError = 0;
    Destination = P;
    DistX = Integer(P.X - Position.X);
    DistY = Integer(P.Y - Position.Y);
    if (DistX >= 0) {
        StepX = StepSize;
    } else {
        StepX = Integer(-StepSize);
        DistX = Integer(-DistX);
    }
    if (DistY >= 0) {
        StepY = StepSize;
    } else {
        StepY = Integer(-StepSize);
        DistY = Integer(-DistY);
    }
}

void TSprite::SetSpeed(Byte Value)
{
    MoveDelay = 0;
    if (Value < 7) {
        StepSize = 3;
    } else if (Value < 15) {
        StepSize = 2;
    } else {
        StepSize = 1;
        MoveDelay = Byte(Value - 15);
    }
}

Integer TSprite::Distance(const TSprite* Other) const
{
    if (!Other)
        return 32767;  // nothing is infinitely far, never a collision
    const Integer dy = Integer(Position.Y - Other->Position.Y);
    const Integer dx = Integer(Position.X - Other->Position.X);
    return Integer(std::abs(int(dy)) + std::abs(int(dx)));
}

void TSprite::Kill()
{
    Dead = true;
}

bool TSprite::Move()
{
    if (Dead) {
        Discard();
        return false;  // gone, or dead and unlisted: nothing more this frame
    }

    if (PaintBox) {
        if (PaintBox->WrapHorizontal) {
            if (Position.X < 0)
                Position.X = Integer(PaintBox->PhysicalWidth());
            if (Position.X > Integer(PaintBox->PhysicalWidth()))
                Position.X = 0;
        }
        if (PaintBox->WrapVertical) {
            if (Position.Y < 0)
                Position.Y = Integer(PaintBox->PhysicalHeight());
            if (Position.Y > Integer(PaintBox->PhysicalHeight()))
                Position.Y = 0;
        }
        ScreenPos = Point(Position.X - PaintBox->OffsetX, Position.Y - PaintBox->OffsetY);
    } else {
        ScreenPos = Position;
    }

    bool goX = true;
    bool goY = true;
    if (!Continuous) {
        goX = StepX > 0 ? Position.X < Destination.X : Position.X > Destination.X;
        goY = StepY > 0 ? Position.Y < Destination.Y : Position.Y > Destination.Y;
    }
    if (!goX && !goY)
        return true;

    MoveTicks = Word(MoveTicks + 1);
    if (MoveDelay > MoveTicks)
        return true;
    MoveTicks = 0;

    // The same two thresholds as LineBits: along x the minor step comes late,
    // along y (and the diagonal) at once.
    if (DistX > DistY) {
        StepError = Integer(StepError + DistY);
        if (StepError > DistX) {
            StepError = Integer(StepError - DistX);
            if (goY)
                Position.Y = Integer(Position.Y + StepY);
        }
        if (goX)
            Position.X = Integer(Position.X + StepX);
    } else {
        StepError = Integer(StepError + DistX);
        if (StepError > 0) {
            StepError = Integer(StepError - DistY);
            if (goX)
                Position.X = Integer(Position.X + StepX);
        }
        if (goY)
            Position.Y = Integer(Position.Y + StepY);
    }
    return true;
}

// ===========================================================================
// TSpriteField

TSpriteField::TSpriteField()
{
    UpdateClipRect();
}

TSpriteField::~TSpriteField()
{
    // The sprites go first: a sprite's destructor may still look at its list.
    SpriteList.Clear();
    if (FShownBy)
        FShownBy->FieldGone(this);
}

void TSpriteField::SetPhysicalWidth(Word Value)
{
    FPhysicalWidth = Word(Value & ~7);
    UpdateClipRect();
}

void TSpriteField::SetPhysicalHeight(Word Value)
{
    FPhysicalHeight = Value;
    UpdateClipRect();
}

void TSpriteField::SetPhysicalSize(Word Width, Word Height)
{
    FPhysicalWidth = Width;
    FPhysicalHeight = Height;
    UpdateClipRect();
}

void TSpriteField::UpdateClipRect()
{
    FClipRect = Rect(0, 0, FPhysicalWidth - 1, FPhysicalHeight - 1);
}

void TSpriteField::SetDIBOrientation(TDIBOrientation Value)
{
    if (FSurfaceBits || Value > orBottomUp)
        return;
    FDIBOrientation = Value;
}

void TSpriteField::MakeBuffer()
{
    if (FSurfaceBits)
        return;
    if (FDIBOrientation == orAuto)
        FDIBOrientation = orTopDown;
    FStride = FPhysicalWidth;
    FCreatedHeight = FPhysicalHeight;
    FBufferSize = FStride * FCreatedHeight;
    FOwnBits.assign(std::size_t(std::max<Longint>(FBufferSize, 1)), 0);
    FSurfaceBits = FOwnBits.data();
}

void TSpriteField::AttachBuffer(Byte* Bits, TDIBOrientation Order, Longint Width, Longint Height)
{
    // What the field drew so far stays: the box lends its buffer at its
    // first frame, after a game may already have drawn into the field's own.
    if (FSurfaceBits && Bits && FStride == Width && FCreatedHeight == Height) {
        for (Longint y = 0; y < Height; ++y) {
            const Longint from = MemoryRow(y);
            const Longint to = Order == orTopDown ? y : Height - 1 - y;
            std::memcpy(Bits + to * Width, FSurfaceBits + from * Width, std::size_t(Width));
        }
    }
    FOwnBits.clear();
    FOwnBits.shrink_to_fit();
    FDIBOrientation = Order;
    FStride = Width;
    FCreatedHeight = Height;
    FBufferSize = Width * Height;
    FSurfaceBits = Bits;
}

void TSpriteField::DetachBuffer()
{
    if (!FSurfaceBits || !FOwnBits.empty())
        return;
    FOwnBits.assign(FSurfaceBits, FSurfaceBits + std::max<Longint>(FBufferSize, 0));
    if (FOwnBits.empty())
        FOwnBits.assign(1, 0);
    FSurfaceBits = FOwnBits.data();
}

void TSpriteField::BeginFrame()
{
    MakeBuffer();
    FDrawing = true;
    if (AutoBlank)
        FillBits(FSurfaceBits, FBufferSize, AutoBlankColor);
    CopyBackground();
}

bool TSpriteField::DrawAndMoveSprites(const std::function<bool()>& BetweenSprites)
{
    for (int i = SpriteList.Count() - 1; i >= 0; --i) {
        TSprite* sprite = SpriteList[i];
        if (!sprite)
            continue;
        try {
            sprite->Draw(this);
            // Draw may have changed the list; take whatever is there now.
            if (TSprite* again = SpriteList[i])
                again->Move();
        } catch (...) {
            // A sprite's failure costs only its own frame.
        }
        // Only between sprites: whoever runs in between never sees a sprite
        // half drawn or half moved.
        if (BetweenSprites && !BetweenSprites())
            return false;
    }
    FDrawing = false;
    return true;
}

void TSpriteField::CopyBackground()
{
    const TDIB* dib = FBackgroundDIB;
    if (!dib || !dib->Bits)
        return;
    const Longint picW = dib->Width();
    const Longint picH = dib->Height();
    if (Longint(dib->Size()) < picW * picH)
        return;
    if (picW == FStride && picH == FCreatedHeight && FPhysicalWidth == FStride &&
        FPhysicalHeight == FCreatedHeight) {
        CopyBits(dib->Bits.get(), FSurfaceBits, FPhysicalWidth, FPhysicalHeight, FDIBOrientation);
        return;
    }
    // A picture that does not fit the buffer as it was made: copy what both
    // hold, top-left aligned and upright in either row order.
    const Longint rows = std::min(picH, DrawHeight());
    const Longint cols = std::min(picW, DrawWidth());
    if (rows <= 0 || cols <= 0)
        return;
    for (Longint y = 0; y < rows; ++y) {
        const Byte* src = dib->Bits.get() + (picH - 1 - y) * picW;
        std::memcpy(FSurfaceBits + MemoryRow(y) * FStride, src, std::size_t(cols));
    }
}

void TSpriteField::SetPixel(Longint X, Longint Y, Byte Color)
{
    if (!FSurfaceBits || std::uint32_t(X) >= std::uint32_t(DrawWidth()) ||
        std::uint32_t(Y) >= std::uint32_t(DrawHeight()))
        return;
    PutPixel(FSurfaceBits, MemoryRow(Y) * FStride + X, Color);
}

TSpriteField::TPixelWindow TSpriteField::PixelWindow() const
{
    if (!FSurfaceBits || DrawWidth() <= 0 || DrawHeight() <= 0)
        return {};
    if (FDIBOrientation == orTopDown)
        return {FSurfaceBits, FStride, DrawWidth(), DrawHeight()};
    // Bottom row first: screen row 0 is the last row in memory.
    return {FSurfaceBits + (FCreatedHeight - 1) * FStride, -FStride, DrawWidth(), DrawHeight()};
}

Byte TSpriteField::PixelAt(Longint X, Longint Y) const
{
    if (!FSurfaceBits || std::uint32_t(X) >= std::uint32_t(DrawWidth()) ||
        std::uint32_t(Y) >= std::uint32_t(DrawHeight()))
        return 0;
    return FSurfaceBits[MemoryRow(Y) * FStride + X];
}

TRect TSpriteField::DrawArea() const
{
    const Longint w = DrawWidth();
    const Longint h = DrawHeight();
    if (!FSurfaceBits || w <= 0 || h <= 0)
        return Rect(0, 0, -1, -1);
    // ClipRect as far as the buffer reaches (the sizes may have changed since
    // it was made).
    const TRect r = Rect(0, 0, std::min<Longint>(FClipRect.Right, w - 1), std::min<Longint>(FClipRect.Bottom, h - 1));
    if (r.Right < 0 || r.Bottom < 0)
        return Rect(0, 0, -1, -1);
    return r;
}

void TSpriteField::DrawLine(Integer X1, Integer Y1, Integer X2, Integer Y2, Byte Color)
{
    const TRect r = DrawArea();
    if (r.Right < 0)
        return;
    if (!ClipLine(X1, Y1, X2, Y2, r))
        return;
    if (FDIBOrientation != orTopDown) {
        Y1 = Integer(FCreatedHeight - Y1 - 1);
        Y2 = Integer(FCreatedHeight - Y2 - 1);
    }
    LineBits(FSurfaceBits, Word(X1), Word(Y1), Word(X2), Word(Y2), Word(FStride), Color);
}

void TSpriteField::DrawDIB(const TDIB* DIB, TPoint Pos)
{
    if (!FSurfaceBits || !DIB || !DIB->Bits)
        return;
    const Longint w = DIB->Width();
    const Longint h = DIB->Height();
    if (Longint(DIB->Size()) < w * h)
        return;
    const Longint x = Pos.X;
    const Longint y = Pos.Y;
    if (!(x > 0 && x + w < DrawWidth() && y > 0 && y + h < DrawHeight()))
        return;
    const Longint row = FDIBOrientation == orTopDown ? y : FCreatedHeight - y - h;
    BlitTransparent(DIB->Bits.get(), FSurfaceBits, Word(w), Word(h), Word(FStride), Word(FCreatedHeight),
                    Word(x), Word(row), DIB->TransparentColor, FDIBOrientation);
}

