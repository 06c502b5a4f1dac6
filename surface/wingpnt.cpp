// SPDX-License-Identifier: MIT
#include "surface/wingpnt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <map>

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
    while (!items_.empty())
        Delete(0);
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

void TSprite::AddToPaintBox(TWinGPaintBox* APaintBox)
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
// TWinGPaintBox

namespace {

Integer TruncTo16(double value)
{
    const double v = std::trunc(value);
    if (!std::isfinite(v))
        return 0;
    return Integer(std::int64_t(std::clamp(v, -1e15, 1e15)));
}

// The plug-in is loaded once per process and counted by the boxes that draw
// through it: Qt does not count two QLibrary objects on one file, so a box
// that unloaded its own would close the code under every other box.
struct TLoadedPlugin {
    std::unique_ptr<QLibrary> Library;
    int Users = 0;
};

std::map<QString, TLoadedPlugin>& LoadedPlugins()
{
    static std::map<QString, TLoadedPlugin> loaded;
    return loaded;
}

QString PluginKey(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

}  // namespace

QLibrary* TWinGPaintBox::AcquirePlugin(const QString& Path)
{
    const QString key = PluginKey(Path);
    TLoadedPlugin& entry = LoadedPlugins()[key];
    if (!entry.Library) {
        auto library = std::make_unique<QLibrary>(Path);
        if (!library->load()) {
            LoadedPlugins().erase(key);
            // The box says only the designed "Unable to load WING library";
            // whoever reads the terminal learns which file, where, and why,
            // once (every frame tries again).
            static QSet<QString> told;
            if (!told.contains(Path)) {
                told.insert(Path);
                std::fprintf(stderr, "zarnok: %s\n",
                             qPrintable(QCoreApplication::translate(
                                            "TWinGPaintBox", "the frame-buffer plug-in %1 could not be loaded from "
                                                             "%2 (the only place it is looked for): %3")
                                            .arg(QFileInfo(Path).fileName(), QFileInfo(Path).absolutePath(),
                                                 library->errorString())));
            }
            return nullptr;
        }
        entry.Library = std::move(library);
    }
    ++entry.Users;
    FPluginKey = key;
    return entry.Library.get();
}

void TWinGPaintBox::ReleasePlugin()
{
    if (FPluginKey.isEmpty())
        return;
    auto it = LoadedPlugins().find(FPluginKey);
    FPluginKey.clear();
    if (it == LoadedPlugins().end() || --it->second.Users > 0)
        return;
    it->second.Library->unload();
    LoadedPlugins().erase(it);
}

int TWinGPaintBox::PluginUsers(const QString& Path)
{
    const auto it = LoadedPlugins().find(PluginKey(Path));
    return it == LoadedPlugins().end() ? 0 : it->second.Users;
}

TWinGPaintBox::TWinGPaintBox(QWidget* parent) : QWidget(parent)
{
    // Every pixel comes from the last frame; nothing underneath shows.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    FDIBOrientation = orAuto;
    FSurfaceReady = false;
    SetBounds(Left(), Top(), 80, 80);
    FPhysicalWidth = 80;
    FPhysicalHeight = 80;
    UpdateClipRect();
}

TWinGPaintBox::~TWinGPaintBox()
{
    SpriteList.Clear();
    ReleaseSurface();
}

// The plug-in has one place: <program's folder>/ZK_PLUGIN_DIR/libwing.so, the
// game's private library folder (lib/zarnok beside bin/ in the build tree and
// once installed, wherever the prefix is). The program's folder comes from the
// kernel's link to the running executable, never from argv[0] or a search
// path, so a libwing.so planted in the current directory or on PATH is never
// the one loaded. Without that link there is no path, and the paint box
// reports the plug-in missing.
QString TWinGPaintBox::DefaultWinGLibraryPath()
{
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (program.isEmpty() || !QDir::isAbsolutePath(program))
        return QString();
    return QDir::cleanPath(QFileInfo(program).absolutePath() + QStringLiteral("/" ZK_PLUGIN_DIR "/libwing.so"));
}

void TWinGPaintBox::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    const int w = std::max(0, int(AWidth) & ~7);
    const int h = std::max(0, int(AHeight));
    setGeometry(ALeft, ATop, w, h);
    if (FDesignMode && !FBackgroundDIB) {
        FPhysicalWidth = Word(w);
        FPhysicalHeight = Word(h);
        UpdateClipRect();
    }
    if (FSurfaceReady) {
        TakeParentDC(ParentHandle);
        // Mid-frame the buffer is half drawn: the frame's end presents it.
        if (FShownWhole)
            PresentFrame();
    }
}

void TWinGPaintBox::SetPhysicalWidth(Word Value)
{
    FPhysicalWidth = Word(Value & ~7);
    UpdateClipRect();
}

void TWinGPaintBox::SetPhysicalHeight(Word Value)
{
    FPhysicalHeight = Value;
    UpdateClipRect();
}

void TWinGPaintBox::UpdateClipRect()
{
    FClipRect = Rect(0, 0, FPhysicalWidth - 1, FPhysicalHeight - 1);
}

void TWinGPaintBox::SetDIBOrientation(TDIBOrientation Value)
{
    if (FSurfaceReady || Value > orBottomUp)
        return;
    FDIBOrientation = Value;
}

void TWinGPaintBox::SetBackgroundDIB(TDIB* Value)
{
    if (Value == FBackgroundDIB)
        return;
    FBackgroundDIB = Value;
    if (!Value)
        return;
    SetBounds(Left(), Top(), Integer(Value->Width()), Height());
    SetBounds(Left(), Top(), Width(), Integer(Value->Height()));
    // Unrounded on purpose: the picture's rows are its width apart.
    FPhysicalWidth = Value->Width();
    FPhysicalHeight = Value->Height();
    UpdateClipRect();
}

// --- the surface -----------------------------------------------------------

void TWinGPaintBox::CreateSurface()
{
    if (FDesignMode)
        return;

    FStride = FPhysicalWidth;
    FCreatedHeight = FPhysicalHeight;
    FBufferSize = Longint(FPhysicalWidth) * Longint(FPhysicalHeight);

    const QString path = FWinGLibraryPath.isEmpty() ? DefaultWinGLibraryPath() : FWinGLibraryPath;
    WinGLibrary = AcquirePlugin(path);
    if (!WinGLibrary) {
        if (OnWinGLoadFailure)
            OnWinGLoadFailure(this);
        throw EWinG(QStringLiteral("Unable to load WING library"));
    }

    // Whatever this attempt acquired is given back if a later step fails, so
    // that the next frame starts the whole creation afresh.
    struct Rollback {
        TWinGPaintBox* box;
        bool armed = true;
        ~Rollback()
        {
            if (armed)
                box->ReleaseSurface();
        }
    } rollback{this};

    const auto resolve = [this](const char* name) {
        QFunctionPointer f = WinGLibrary->resolve(name);
        if (!f)
            throw EWinG(QStringLiteral("The WING library has no entry point %1")
                            .arg(QString::fromLatin1(name)));
        return f;
    };
    WinGRecommendDIBFormat = reinterpret_cast<TWinGRecommendDIBFormat>(resolve("WinGRecommendDIBFormat"));
    WinGCreateDC = reinterpret_cast<TWinGCreateDC>(resolve("WinGCreateDC"));
    WinGCreateBitmap = reinterpret_cast<TWinGCreateBitmap>(resolve("WinGCreateBitmap"));
    WinGBitBlt = reinterpret_cast<TWinGBitBlt>(resolve("WinGBitBlt"));
    WinGStretchBlt = reinterpret_cast<TWinGStretchBlt>(resolve("WinGStretchBlt"));

    FBitmapInfo = TBitmapInfo{};
    WinGRecommendDIBFormat(&FBitmapInfo);
    if (FDIBOrientation == orAuto)
        FDIBOrientation = FBitmapInfo.bmiHeader.biHeight < 0 ? orTopDown : orBottomUp;

    TBitmapInfoHeader& header = FBitmapInfo.bmiHeader;
    header.biBitCount = 8;
    header.biCompression = 0;
    header.biWidth = FPhysicalWidth;
    header.biHeight = FDIBOrientation == orTopDown ? -Longint(FPhysicalHeight) : Longint(FPhysicalHeight);

    BuildPalette();

    WinGDC = WinGCreateDC();
    if (!WinGDC)
        throw EWinG(QStringLiteral("WinGCreateDC failed"));

    void* bits = nullptr;
    WinGBitmap = WinGCreateBitmap(WinGDC, &FBitmapInfo, &bits);
    if (!WinGBitmap || !bits)
        throw EWinG(QStringLiteral("WinGCreateBitmap failed"));
    FSurfaceBits = static_cast<Byte*>(bits);

    OldBitmap = SelectObject(WinGDC, WinGBitmap);
    PatBlt(WinGDC, 0, 0, FPhysicalWidth, FPhysicalHeight, BLACKNESS);

    if (!parentWidget())
        throw EWinG(QStringLiteral("The paint box needs a parent window before its first frame"));
    TakeParentDC(parentWidget());

    rollback.armed = false;
}

void TWinGPaintBox::TakeParentDC(QWidget* Parent)
{
    // Given back to the window it came from, before ParentHandle moves on.
    if (ParentDC)
        ReleaseDC(ParentHandle, ParentDC);
    ParentDC = nullptr;
    ParentHandle = Parent;
    if (ParentHandle) {
        ParentDC = GetDC(ParentHandle);
        SelectPalette(ParentDC, FPaletteHandle, false);
        RealizePalette(ParentDC);
    }
}

void TWinGPaintBox::ReleaseSurface()
{
    TakeParentDC(nullptr);
    if (WinGDC && OldBitmap)
        SelectObject(WinGDC, OldBitmap);
    OldBitmap = nullptr;
    if (WinGBitmap)
        DeleteObject(WinGBitmap);
    WinGBitmap = nullptr;
    FSurfaceBits = nullptr;
    if (WinGDC)
        DeleteDC(WinGDC);
    WinGDC = nullptr;
    if (FPaletteHandle)
        DeleteObject(FPaletteHandle);
    FPaletteHandle = nullptr;
    WinGRecommendDIBFormat = nullptr;
    WinGCreateDC = nullptr;
    WinGCreateBitmap = nullptr;
    WinGBitBlt = nullptr;
    WinGStretchBlt = nullptr;
    WinGLibrary = nullptr;
    ReleasePlugin();
}

void TWinGPaintBox::BuildPalette()
{
    // Without a palette picture every entry is the system's. With one, only
    // the twenty static colours (0..9, 246..255) are; the rest are the
    // picture's, marked reserved as an identity palette's own colours are.
    TPaletteEntry system[256] = {};
    HDC screen = GetDC(nullptr);
    if (FPaletteDIB) {
        GetSystemPaletteEntries(screen, 0, 10, system);
        GetSystemPaletteEntries(screen, 246, 10, system + 246);
    } else {
        GetSystemPaletteEntries(screen, 0, 256, system);
    }
    ReleaseDC(nullptr, screen);

    TLogPalette logPalette;
    logPalette.palVersion = 0x300;
    logPalette.palNumEntries = 256;
    for (int i = 0; i < 256; ++i) {
        if (FPaletteDIB && i >= 10 && i < 246) {
            const TRGBQuad& c = FPaletteDIB->Palette[i];
            logPalette.palPalEntry[i] = TPaletteEntry{c.rgbRed, c.rgbGreen, c.rgbBlue, PC_RESERVED};
            FBitmapInfo.bmiColors[i] = TRGBQuad{c.rgbBlue, c.rgbGreen, c.rgbRed, 0};
        } else {
            logPalette.palPalEntry[i] = TPaletteEntry{system[i].peRed, system[i].peGreen, system[i].peBlue, 0};
            FBitmapInfo.bmiColors[i] = TRGBQuad{system[i].peBlue, system[i].peGreen, system[i].peRed, 0};
        }
    }
    FPaletteHandle = CreatePalette(&logPalette);
}

// --- one frame -------------------------------------------------------------

void TWinGPaintBox::Paint(bool Present)
{
    if (FDesignMode) {
        update();  // the paint event shows the control's brush
        CustomPaint();
        return;
    }

    if (!FSurfaceReady) {
        CreateSurface();
        FSurfaceReady = true;
    }

    // The pump, and a modal box shown by a handler, may run anything,
    // including whatever frees this paint box: stop the frame if it goes.
    const QPointer<TWinGPaintBox> alive(this);
    // The loop has just run: it called us. The pump is taken once: a handler
    // may install another, for the next frame.
    TMessagePump* const pump = FPump;
    if (pump)
        pump->Restart();
    FPresenting = Present;
    FShownWhole = false;

    if (AutoBlank)
        FillBits(FSurfaceBits, FBufferSize, AutoBlankColor);
    CopyBackground();
    CustomPaint();
    if (OnWinGPaint) {
        OnWinGPaint(this);
        if (!alive)
            return;
    }

    for (int i = SpriteList.Count() - 1; i >= 0; --i) {
        TSprite* sprite = SpriteList[i];
        if (!sprite)
            continue;
        try {
            sprite->Draw(this);
            if (!alive)
                return;
            // Draw may have changed the list; take whatever is there now.
            if (TSprite* again = SpriteList[i])
                again->Move();
        } catch (...) {
            // A sprite's failure costs only its own frame.
        }
        if (!alive)
            return;
        // Only between sprites, as before: a handler never sees a sprite
        // half drawn or half moved.
        if (pump) {
            pump->Poll();
            if (!alive)
                return;
        }
    }

    if (OnWinGPostPaint) {
        OnWinGPostPaint(this);
        if (!alive)
            return;
    }

    if (Present) {
        PresentFrame();
        FShownWhole = true;
    }
    // Always, whatever the slice says: this pass carries the repaint.
    if (pump)
        pump->Pump();
}

void TWinGPaintBox::CopyBackground()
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

void TWinGPaintBox::PresentNow()
{
    if (!FPresenting)
        return;
    PresentFrame();
    // The rest of the frame waits behind a box: until it goes on, this is
    // the picture to show at any new size.
    FShownWhole = true;
}

void TWinGPaintBox::PresentFrame()
{
    // Moved to another parent since the last frame: show the frames there.
    if (parentWidget() != ParentHandle.data())
        TakeParentDC(parentWidget());
    if (!ParentDC)
        return;
    // The plug-in reads only what the buffer holds, whatever the sizes say now.
    if (Width() == Integer(FPhysicalWidth) && Height() == Integer(FPhysicalHeight))
        WinGBitBlt(ParentDC, Left(), Top(), FPhysicalWidth, FPhysicalHeight, WinGDC, 0, 0);
    else
        WinGStretchBlt(ParentDC, Left(), Top(), Width(), Height(), WinGDC, 0, 0, FPhysicalWidth,
                       FPhysicalHeight);
}

void TWinGPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (FDesignMode) {
        painter.fillRect(rect(), palette().brush(backgroundRole()));
        return;
    }
    if (QWidget* parent = parentWidget())
        DrawPresented(painter, parent, geometry());
    else
        painter.fillRect(rect(), Qt::black);
}

// --- drawing ---------------------------------------------------------------

Longint TWinGPaintBox::MemoryRow(Longint Y) const
{
    return FDIBOrientation == orTopDown ? Y : FCreatedHeight - 1 - Y;
}

Longint TWinGPaintBox::DrawWidth() const
{
    return std::min<Longint>(FPhysicalWidth, FStride);
}

Longint TWinGPaintBox::DrawHeight() const
{
    return std::min<Longint>(FPhysicalHeight, FCreatedHeight);
}

void TWinGPaintBox::SetPixel(Longint X, Longint Y, Byte Color)
{
    if (!FSurfaceBits || std::uint32_t(X) >= std::uint32_t(DrawWidth()) ||
        std::uint32_t(Y) >= std::uint32_t(DrawHeight()))
        return;
    PutPixel(FSurfaceBits, MemoryRow(Y) * FStride + X, Color);
}

TWinGPaintBox::TPixelWindow TWinGPaintBox::PixelWindow() const
{
    if (!FSurfaceBits || DrawWidth() <= 0 || DrawHeight() <= 0)
        return {};
    if (FDIBOrientation == orTopDown)
        return {FSurfaceBits, FStride, DrawWidth(), DrawHeight()};
    // Bottom row first: screen row 0 is the last row in memory.
    return {FSurfaceBits + (FCreatedHeight - 1) * FStride, -FStride, DrawWidth(), DrawHeight()};
}

Byte TWinGPaintBox::PixelAt(Longint X, Longint Y) const
{
    if (!FSurfaceBits || std::uint32_t(X) >= std::uint32_t(DrawWidth()) ||
        std::uint32_t(Y) >= std::uint32_t(DrawHeight()))
        return 0;
    return FSurfaceBits[MemoryRow(Y) * FStride + X];
}

TRect TWinGPaintBox::DrawArea() const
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

void TWinGPaintBox::DrawLine(Integer X1, Integer Y1, Integer X2, Integer Y2, Byte Color)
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

void TWinGPaintBox::DrawDIB(const TDIB* DIB, TPoint Pos)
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

// --- mouse -----------------------------------------------------------------

void TWinGPaintBox::ScaleMouse(int X, int Y)
{
    const float fx = Width() ? float(FPhysicalWidth) / float(Width()) : 1.0f;
    const float fy = Height() ? float(FPhysicalHeight) / float(Height()) : 1.0f;
    // Only the factor is single precision. A product rounded to single as
    // well can carry 1.9999999 up to 2 and so land one pixel further on.
    FMousePos.X = TruncTo16(double(X + OffsetX) * fx);
    FMousePos.Y = TruncTo16(double(Y + OffsetY) * fy);
}

void TWinGPaintBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    ScaleMouse(p.x(), p.y());
    if (OnMouseDown)
        OnMouseDown(this, event->button(), event->modifiers(), FMousePos.X, FMousePos.Y);
}

void TWinGPaintBox::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    ScaleMouse(p.x(), p.y());
    const QPointer<TWinGPaintBox> alive(this);
    if (OnMouseUp)
        OnMouseUp(this, event->button(), event->modifiers(), FMousePos.X, FMousePos.Y);
    if (alive && event->button() == Qt::LeftButton && rect().contains(p) && OnClick)
        OnClick(this);
}

void TWinGPaintBox::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    ScaleMouse(p.x(), p.y());
    if (OnMouseMove)
        OnMouseMove(this, event->modifiers(), FMousePos.X, FMousePos.Y);
}

void TWinGPaintBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is a press as well.
    const QPointer<TWinGPaintBox> alive(this);
    mousePressEvent(event);
    if (alive && OnDblClick)
        OnDblClick(this);
}
