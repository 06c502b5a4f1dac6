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
    FSurfaceReady = false;
    SetBounds(Left(), Top(), 80, 80);
    FOwnField.SetPhysicalSize(80, 80);
    FOwnField.SetShownBy(this);
}

TWinGPaintBox::~TWinGPaintBox()
{
    ShowField(nullptr);
    FOwnField.SpriteList.Clear();
    ReleaseSurface();
    FOwnField.SetShownBy(nullptr);
}

void TWinGPaintBox::ShowField(TSpriteField* Field)
{
    TSpriteField* next = Field ? Field : &FOwnField;
    if (next == FField)
        return;
    if (next->ShownBy() && next->ShownBy() != this)
        static_cast<TWinGPaintBox*>(next->ShownBy())->ShowField(nullptr);
    // The field shown keeps what it drew in memory of its own; the next one
    // draws into the surface from its next frame on.
    if (FSurfaceReady)
        FField->DetachBuffer();
    if (FField != &FOwnField)
        FField->SetShownBy(nullptr);
    FField = next;
    FField->SetShownBy(this);
    if (FSurfaceReady) {
        ReleaseSurface();
        FSurfaceReady = false;
    }
}

void TWinGPaintBox::FieldGone(TSpriteField* Field)
{
    if (Field != FField || Field == &FOwnField)
        return;
    // Its buffer is the surface's memory: nothing to copy, it goes.
    FField = &FOwnField;
    if (FSurfaceReady) {
        ReleaseSurface();
        FSurfaceReady = false;
    }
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
    if (FDesignMode && !BackgroundDIB())
        FField->SetPhysicalSize(Word(w), Word(h));
    if (FSurfaceReady) {
        TakeParentDC(ParentHandle);
        // Mid-frame the buffer is half drawn: the frame's end presents it.
        if (FShownWhole && !FField->Drawing())
            PresentFrame();
    }
}

void TWinGPaintBox::SetBackgroundDIB(TDIB* Value)
{
    if (Value == BackgroundDIB())
        return;
    FField->SetBackgroundDIB(Value);
    if (!Value)
        return;
    SetBounds(Left(), Top(), Integer(Value->Width()), Height());
    SetBounds(Left(), Top(), Width(), Integer(Value->Height()));
    // Unrounded on purpose: the picture's rows are its width apart.
    FField->SetPhysicalSize(Value->Width(), Value->Height());
}

// --- the surface -----------------------------------------------------------

void TWinGPaintBox::CreateSurface()
{
    if (FDesignMode)
        return;

    // A field that has drawn already keeps its buffer's shape and order; the
    // surface takes them over.
    TSpriteField& field = *FField;
    const bool drawn = field.BufferReady();
    FSurfaceWidth = drawn ? field.Stride() : Longint(field.PhysicalWidth());
    FSurfaceHeight = drawn ? field.CreatedHeight() : Longint(field.PhysicalHeight());

    const QString path = FWinGLibraryPath.isEmpty() ? DefaultWinGLibraryPath() : FWinGLibraryPath;
    WinGLibrary = AcquirePlugin(path);
    if (!WinGLibrary) {
        if (OnWinGLoadFailure)
            OnWinGLoadFailure(this);
        throw EWinG(QCoreApplication::translate("TWinGPaintBox", "Unable to load WING library"));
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
    TDIBOrientation order = field.DIBOrientation();
    if (order == orAuto)
        order = FBitmapInfo.bmiHeader.biHeight < 0 ? orTopDown : orBottomUp;

    TBitmapInfoHeader& header = FBitmapInfo.bmiHeader;
    header.biBitCount = 8;
    header.biCompression = 0;
    header.biWidth = FSurfaceWidth;
    header.biHeight = order == orTopDown ? -FSurfaceHeight : FSurfaceHeight;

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
    PatBlt(WinGDC, 0, 0, int(FSurfaceWidth), int(FSurfaceHeight), BLACKNESS);

    if (!parentWidget())
        throw EWinG(QStringLiteral("The paint box needs a parent window before its first frame"));
    TakeParentDC(parentWidget());

    rollback.armed = false;
    field.AttachBuffer(FSurfaceBits, order, FSurfaceWidth, FSurfaceHeight);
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
    // The field keeps drawing, into memory of its own.
    if (FSurfaceBits && FField->SurfaceBits() == FSurfaceBits)
        FField->DetachBuffer();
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

void TWinGPaintBox::PrepareSurface()
{
    if (FDesignMode || FSurfaceReady)
        return;
    CreateSurface();
    FSurfaceReady = true;
}

void TWinGPaintBox::Paint(bool Present)
{
    if (FDesignMode) {
        update();  // the paint event shows the control's brush
        CustomPaint();
        return;
    }

    PrepareSurface();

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

    TSpriteField& field = *FField;
    field.BeginFrame();
    CustomPaint();
    if (OnWinGPaint) {
        OnWinGPaint(this);
        if (!alive)
            return;
    }

    const bool whole = pump ? FField->DrawAndMoveSprites([&] {
        pump->Poll();
        return !alive.isNull();
    })
                            : FField->DrawAndMoveSprites();
    if (!whole)
        return;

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

void TWinGPaintBox::Present()
{
    if (FDesignMode)
        return;
    PrepareSurface();
    PresentFrame();
    FShownWhole = true;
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
    const Word w = PhysicalWidth();
    const Word h = PhysicalHeight();
    if (Width() == Integer(w) && Height() == Integer(h))
        WinGBitBlt(ParentDC, Left(), Top(), w, h, WinGDC, 0, 0);
    else
        WinGStretchBlt(ParentDC, Left(), Top(), Width(), Height(), WinGDC, 0, 0, w, h);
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

// --- mouse -----------------------------------------------------------------

void TWinGPaintBox::ScaleMouse(int X, int Y)
{
    const float fx = Width() ? float(PhysicalWidth()) / float(Width()) : 1.0f;
    const float fy = Height() ? float(PhysicalHeight()) / float(Height()) : 1.0f;
    // Only the factor is single precision. A product rounded to single as
    // well can carry 1.9999999 up to 2 and so land one pixel further on.
    FMousePos.X = TruncTo16(double(X + FField->OffsetX) * fx);
    FMousePos.Y = TruncTo16(double(Y + FField->OffsetY) * fy);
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
