// SPDX-License-Identifier: MIT
#include "platform/gdi.h"

#include "platform/pixelexpand.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

enum class DCKind { Screen, Window, Memory };

// Bitmap is set only for memory contexts and Window only for window ones. Window turns null by
// itself when the widget dies. Colors means something only while Realized is true.
struct DCObject {
    DCKind Kind = DCKind::Memory;
    QPointer<QWidget> Window;
    HBITMAP Bitmap = nullptr;
    HPALETTE Palette = nullptr;
    bool Realized = false;
    std::uint32_t Colors[256] = {};
};

// Rows are exactly Width bytes, without the 4-byte padding of a BMP file. CreateDIBBitmap hands
// out the address of Pixels, so the block must stay in place until the bitmap is deleted.
struct BitmapObject {
    std::unique_ptr<Byte[]> Pixels;
    int Width = 0;
    int Height = 0;
    bool TopDown = false;
    bool Stock = false;
    int SelectedIn = 0;  // device contexts holding it
    TRGBQuad Colors[256] = {};
};

// Count is 1..256, and readers of Entries stop there.
struct PaletteObject {
    unsigned Count = 0;
    TPaletteEntry Entries[256];
    int SelectedIn = 0;
};

// What a source presented last to a window: a copy of its 8-bit pixels
// (top row first) and the colours they stood for at that moment. The
// window's paint event turns them into pixels on the screen at Target.
struct PresentedFrame {
    HDC Source = nullptr;
    QRect Target;
    std::vector<Byte> Pixels;
    int Width = 0;
    int Height = 0;
    std::uint32_t Colors[256] = {};
    TResampleScratch Scratch;  // the sampling of Pixels onto Target
    // For painters that cannot be written to directly: the frame at its own
    // size, expanded when such a painter first asks for it.
    QImage Image;
    bool ImageStale = true;
};

struct WindowRecord {
    QPointer<QWidget> Window;
    std::vector<PresentedFrame> Frames;
    TWindowPresenter* Presenter = nullptr;
};

// The 20 colours every palette device keeps for itself.
constexpr TPaletteEntry StaticColors[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

TPaletteEntry SystemEntry(unsigned i)
{
    // The table's two halves sit at the ends of the 256 entries: 0..9 take the first ten, 246
    // takes StaticColors[10] and 255 takes StaticColors[19]. Those between are returned as a
    // default entry.
    if (i < 10)
        return StaticColors[i];
    if (i >= 246)
        return StaticColors[10 + (i - 246)];
    return TPaletteEntry{};
}

// Handles are numbers from one counter, shared by every kind, so a handle of
// one kind can never be mistaken for another.
class Registry {
public:
    static Registry& Get()
    {
        static Registry instance;
        return instance;
    }

    template <class T>
    std::uintptr_t Add(std::unique_ptr<T> object, std::unordered_map<std::uintptr_t, std::unique_ptr<T>>& map)
    {
        // Counting starts at 1, so a null handle never matches an object, and a deleted handle's
        // number is not given out again.
        const std::uintptr_t handle = ++next_;
        map.emplace(handle, std::move(object));
        return handle;
    }

    DCObject* FindDC(HDC dc) { return Find(dcs, reinterpret_cast<std::uintptr_t>(dc)); }
    BitmapObject* FindBitmap(HBITMAP b) { return Find(bitmaps, reinterpret_cast<std::uintptr_t>(b)); }
    PaletteObject* FindPalette(HPALETTE p) { return Find(palettes, reinterpret_cast<std::uintptr_t>(p)); }

    HBITMAP StockBitmap()
    {
        // Made on first use and selected into each new memory context, so that the first
        // SelectObject has a non-null old bitmap to return, which the caller can select back.
        if (!stock_) {
            auto bitmap = std::make_unique<BitmapObject>();
            bitmap->Pixels = std::make_unique<Byte[]>(1);
            bitmap->Width = 1;
            bitmap->Height = 1;
            bitmap->Stock = true;
            stock_ = reinterpret_cast<HBITMAP>(Add(std::move(bitmap), bitmaps));
        }
        return stock_;
    }

    WindowRecord* FindWindow(QWidget* window, bool create)
    {
        auto it = windows.find(window);
        if (it != windows.end() && it->second.Window)
            return &it->second;
        // The key is only an address. A record whose Window has become null belonged to a dead
        // widget and is removed before the address is used afresh.
        if (it != windows.end())
            windows.erase(it);
        if (!create || !window)
            return nullptr;
        WindowRecord& record = windows[window];
        record.Window = window;
        // A later widget at the same address must not show this one's frames.
        QObject::connect(window, &QObject::destroyed, [window] { Registry::Get().windows.erase(window); });
        return &record;
    }

    // Frames presented from a device context that is going away. No repaint
    // is asked for: the window may itself be in the middle of destruction
    // (deleting the paint box that owned the context), and a paint box that
    // goes away is repainted over by Qt anyway.
    void DropFramesFrom(HDC source)
    {
        for (auto& [key, record] : windows)
            std::erase_if(record.Frames, [source](const PresentedFrame& f) { return f.Source == source; });
    }

    std::unordered_map<std::uintptr_t, std::unique_ptr<DCObject>> dcs;
    std::unordered_map<std::uintptr_t, std::unique_ptr<BitmapObject>> bitmaps;
    std::unordered_map<std::uintptr_t, std::unique_ptr<PaletteObject>> palettes;
    std::unordered_map<QWidget*, WindowRecord> windows;

private:
    template <class T>
    static T* Find(std::unordered_map<std::uintptr_t, std::unique_ptr<T>>& map, std::uintptr_t handle)
    {
        auto it = map.find(handle);
        return it == map.end() ? nullptr : it->second.get();
    }

    std::uintptr_t next_ = 0;
    HBITMAP stock_ = nullptr;
};

HDC NewDC(DCKind kind, QWidget* window)
{
    Registry& r = Registry::Get();
    auto dc = std::make_unique<DCObject>();
    dc->Kind = kind;
    dc->Window = window;
    if (kind == DCKind::Memory) {
        // The count goes up here just as in SelectObject, because UnselectAll later takes it down
        // again.
        dc->Bitmap = r.StockBitmap();
        r.FindBitmap(dc->Bitmap)->SelectedIn++;
    }
    return reinterpret_cast<HDC>(r.Add(std::move(dc), r.dcs));
}

void UnselectAll(DCObject& dc)
{
    Registry& r = Registry::Get();
    // Contexts without a bitmap or palette need no special case: a null handle is simply not
    // found.
    if (BitmapObject* b = r.FindBitmap(dc.Bitmap))
        b->SelectedIn--;
    if (PaletteObject* p = r.FindPalette(dc.Palette))
        p->SelectedIn--;
    dc.Bitmap = nullptr;
    dc.Palette = nullptr;
}

bool RemoveDC(HDC handle)
{
    Registry& r = Registry::Get();
    auto it = r.dcs.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == r.dcs.end())
        return false;
    // Must come before the erase, which destroys the context holding the two handles. Without it
    // the counts would stay up and the bitmap and palette could never be deleted.
    UnselectAll(*it->second);
    r.dcs.erase(it);
    r.DropFramesFrom(handle);
    return true;
}

}  // namespace

HDC GetDC(QWidget* Window)
{
    // Each call adds a new context to the registry, even for the same widget, and it stays there
    // until ReleaseDC.
    return NewDC(Window ? DCKind::Window : DCKind::Screen, Window);
}

int ReleaseDC(QWidget* Window, HDC DC)
{
    DCObject* dc = Registry::Get().FindDC(DC);
    // Memory contexts belong to DeleteDC. Window must be the widget given to GetDC, or null for a
    // screen context.
    if (!dc || dc->Kind == DCKind::Memory || dc->Window.data() != Window)
        return 0;
    return RemoveDC(DC) ? 1 : 0;
}

HDC CreateCompatibleDC(HDC)
{
    return NewDC(DCKind::Memory, nullptr);
}

bool DeleteDC(HDC DC)
{
    DCObject* dc = Registry::Get().FindDC(DC);
    if (!dc || dc->Kind != DCKind::Memory)
        return false;
    return RemoveDC(DC);
}

HBITMAP CreateDIBBitmap(const TBitmapInfo* Info, void** Bits)
{
    // Cleared before any check, so a caller who passed a pointer finds null there after a failure.
    if (Bits)
        *Bits = nullptr;
    if (!Info || !Bits)
        return nullptr;
    const TBitmapInfoHeader& h = Info->bmiHeader;
    const std::int64_t width = h.biWidth;
    const std::int64_t height = h.biHeight < 0 ? -std::int64_t(h.biHeight) : h.biHeight;
    constexpr std::int64_t MaxPixels = 64 * 1024 * 1024;
    if (h.biBitCount != 8 || h.biCompression != 0 || width <= 0 || height <= 0 ||
        width * height > MaxPixels)
        return nullptr;
    auto bitmap = std::make_unique<BitmapObject>();
    // The trailing () sets every pixel to index 0, and nothrow turns a failed allocation into a
    // null result. A 5 x 3 bitmap takes 15 bytes.
    bitmap->Pixels.reset(new (std::nothrow) Byte[std::size_t(width * height)]());
    if (!bitmap->Pixels)
        return nullptr;
    bitmap->Width = int(width);
    bitmap->Height = int(height);
    bitmap->TopDown = h.biHeight < 0;
    // Copies 256 entries whatever biClrUsed says, so Info must carry a full colour table.
    std::memcpy(bitmap->Colors, Info->bmiColors, sizeof bitmap->Colors);
    *Bits = bitmap->Pixels.get();
    Registry& r = Registry::Get();
    return reinterpret_cast<HBITMAP>(r.Add(std::move(bitmap), r.bitmaps));
}

HBITMAP SelectObject(HDC DC, HBITMAP Bitmap)
{
    Registry& r = Registry::Get();
    DCObject* dc = r.FindDC(DC);
    BitmapObject* bitmap = r.FindBitmap(Bitmap);
    if (!dc || dc->Kind != DCKind::Memory || !bitmap)
        return nullptr;
    // A bitmap can be in one device context at a time; the stock one in many.
    if (bitmap->SelectedIn > 0 && !bitmap->Stock && dc->Bitmap != Bitmap)
        return nullptr;
    const HBITMAP old = dc->Bitmap;
    // Lowering the old count before raising the new one keeps it right when the same bitmap is
    // selected again: 1 goes to 0 and back to 1.
    if (BitmapObject* previous = r.FindBitmap(old))
        previous->SelectedIn--;
    dc->Bitmap = Bitmap;
    bitmap->SelectedIn++;
    return old;
}

bool GetSelectedBitmap(HDC DC, TSelectedBitmap* Out)
{
    Registry& r = Registry::Get();
    DCObject* dc = r.FindDC(DC);
    if (!dc || dc->Kind != DCKind::Memory || !Out)
        return false;
    BitmapObject* bitmap = r.FindBitmap(dc->Bitmap);
    if (!bitmap)
        return false;
    // Bits and Colors point into the registry's own object, so they last only until the bitmap is
    // deleted.
    Out->Bits = bitmap->Pixels.get();
    Out->Width = bitmap->Width;
    Out->Height = bitmap->Height;
    Out->TopDown = bitmap->TopDown;
    Out->Colors = bitmap->Colors;
    return true;
}

bool PatBlt(HDC DC, int X, int Y, int Width, int Height, std::uint32_t Rop)
{
    TSelectedBitmap bitmap;
    // BLACKNESS is the one operation supported. It writes palette index 0, whatever colour that
    // entry holds.
    if (Rop != BLACKNESS || !GetSelectedBitmap(DC, &bitmap))
        return false;
    // Clipping keeps memset inside the bitmap: X = -2 and Width = 5 leave columns 0..2, three
    // bytes a row. With no overlap the bottom lies above the top and the loop does not run.
    const QRect area = QRect(X, Y, Width, Height).intersected(QRect(0, 0, bitmap.Width, bitmap.Height));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // y counts from the top. In a bottom-up bitmap of height 4, y = 0 is stored row 3.
        const int row = bitmap.TopDown ? y : bitmap.Height - 1 - y;
        std::memset(bitmap.Bits + std::ptrdiff_t(row) * bitmap.Width + area.left(), 0, std::size_t(area.width()));
    }
    return true;
}

HPALETTE CreatePalette(const TLogPalette* LogPalette)
{
    // The count is checked before the copy because Entries has room for 256.
    if (!LogPalette || LogPalette->palVersion != 0x300 || LogPalette->palNumEntries == 0 ||
        LogPalette->palNumEntries > 256)
        return nullptr;
    auto palette = std::make_unique<PaletteObject>();
    palette->Count = LogPalette->palNumEntries;
    std::copy_n(LogPalette->palPalEntry, palette->Count, palette->Entries);
    Registry& r = Registry::Get();
    return reinterpret_cast<HPALETTE>(r.Add(std::move(palette), r.palettes));
}

HPALETTE SelectPalette(HDC DC, HPALETTE Palette, bool)
{
    Registry& r = Registry::Get();
    DCObject* dc = r.FindDC(DC);
    PaletteObject* palette = r.FindPalette(Palette);
    if (!dc || !palette)
        return nullptr;
    // Null when no palette was selected before, so a null result does not by itself mean refusal.
    const HPALETTE old = dc->Palette;
    if (PaletteObject* previous = r.FindPalette(old))
        previous->SelectedIn--;
    dc->Palette = Palette;
    // The context's colours still belong to the old palette; RealizedColors returns null until
    // RealizePalette has run again.
    dc->Realized = false;
    palette->SelectedIn++;
    return old;
}

unsigned RealizePalette(HDC DC)
{
    Registry& r = Registry::Get();
    DCObject* dc = r.FindDC(DC);
    if (!dc)
        return 0;
    PaletteObject* palette = r.FindPalette(dc->Palette);
    if (!palette)
        return 0;
    // Packs each entry as an opaque 0xFFRRGGBB value, the layout of a Format_RGB32 pixel: red 255,
    // green 128, blue 0 gives 0xFFFF8000. The colours are a copy, and all 256 slots are filled so
    // that any pixel index finds one.
    for (unsigned i = 0; i < 256; ++i) {
        const TPaletteEntry e = i < palette->Count ? palette->Entries[i] : TPaletteEntry{};
        dc->Colors[i] = 0xFF000000u | std::uint32_t(e.peRed) << 16 | std::uint32_t(e.peGreen) << 8 | e.peBlue;
    }
    dc->Realized = true;
    return palette->Count;
}

unsigned GetPaletteEntries(HPALETTE Palette, unsigned Start, unsigned Count, TPaletteEntry* Entries)
{
    PaletteObject* palette = Registry::Get().FindPalette(Palette);
    if (!palette || !Entries || Start >= palette->Count)
        return 0;
    // Start is below Count by now, so the subtraction cannot wrap. Asking for 20 entries from 250
    // of a 256-entry palette gives 6.
    const unsigned n = std::min(Count, palette->Count - Start);
    std::copy_n(palette->Entries + Start, n, Entries);
    return n;
}

unsigned GetSystemPaletteEntries(HDC DC, unsigned Start, unsigned Count, TPaletteEntry* Entries)
{
    if (!Registry::Get().FindDC(DC) || !Entries || Start >= 256)
        return 0;
    // Cut off at the end of the table: Start 240 and Count 100 give 16 entries.
    const unsigned n = std::min(Count, 256 - Start);
    for (unsigned i = 0; i < n; ++i)
        Entries[i] = SystemEntry(Start + i);
    return n;
}

bool DeleteObject(HBITMAP Bitmap)
{
    Registry& r = Registry::Get();
    BitmapObject* bitmap = r.FindBitmap(Bitmap);
    // The stock bitmap is shared by the memory contexts and must outlive them all. Any other
    // bitmap has to be selected out first, so that no context is left naming pixels that are gone.
    if (!bitmap || bitmap->Stock || bitmap->SelectedIn > 0)
        return false;
    r.bitmaps.erase(reinterpret_cast<std::uintptr_t>(Bitmap));
    return true;
}

bool DeleteObject(HPALETTE Palette)
{
    Registry& r = Registry::Get();
    PaletteObject* palette = r.FindPalette(Palette);
    // SelectPalette refuses a null palette, so one in use is let go only when another is selected
    // in its place or its context is removed.
    if (!palette || palette->SelectedIn > 0)
        return false;
    r.palettes.erase(reinterpret_cast<std::uintptr_t>(Palette));
    return true;
}

const std::uint32_t* RealizedColors(HDC WindowDC)
{
    DCObject* dc = Registry::Get().FindDC(WindowDC);
    // The array belongs to the context: the pointer lasts until the context is removed, and the
    // next RealizePalette overwrites what it shows.
    return dc && dc->Realized ? dc->Colors : nullptr;
}

bool PresentIndexed(HDC WindowDC, HDC Source, const Byte* Pixels, std::ptrdiff_t Stride, int Width, int Height,
                    const std::uint32_t Colors[256], const QRect& Target)
{
    Registry& r = Registry::Get();
    DCObject* dc = r.FindDC(WindowDC);
    if (!dc || dc->Kind != DCKind::Window || !dc->Window || Width <= 0 || Height <= 0 || Target.isEmpty())
        return false;
    WindowRecord* record = r.FindWindow(dc->Window, true);
    auto it = std::find_if(record->Frames.begin(), record->Frames.end(),
                           [Source](const PresentedFrame& f) { return f.Source == Source; });
    if (it == record->Frames.end()) {
        record->Frames.emplace_back();
        it = record->Frames.end() - 1;
        it->Source = Source;
        it->Target = Target;
    } else if (it->Target != Target) {
        // The old place must not keep showing a frame nobody presents there.
        record->Window->update(it->Target);
        it->Target = Target;
    }
    // Kept, not referred to: the paint event must show this frame even when
    // it comes while the next one is being drawn into the source.
    it->Pixels.resize(std::size_t(Width) * std::size_t(Height));
    for (int y = 0; y < Height; ++y)
        std::memcpy(it->Pixels.data() + std::size_t(y) * std::size_t(Width), Pixels + y * Stride, std::size_t(Width));
    it->Width = Width;
    it->Height = Height;
    std::memcpy(it->Colors, Colors, sizeof it->Colors);
    it->ImageStale = true;
    return true;
}

void InvalidateWindowRect(HDC WindowDC, const QRect& Rect)
{
    DCObject* dc = Registry::Get().FindDC(WindowDC);
    if (!dc || dc->Kind != DCKind::Window || !dc->Window)
        return;
    QWidget* window = dc->Window;
    if (WindowRecord* record = Registry::Get().FindWindow(window, false); record && record->Presenter) {
        const auto it = std::find_if(record->Frames.begin(), record->Frames.end(),
                                     [&Rect](const PresentedFrame& f) { return f.Target == Rect; });
        if (it != record->Frames.end() && !it->Pixels.empty() &&
            record->Presenter->Shown(it->Pixels.data(), it->Width, it->Height, it->Colors, it->Target))
            return;
    }
    window->update(Rect);
    // Qt leaves out of a window's repaint whatever an opaque child covers, and
    // the control that shows these frames is such a child: ask the children
    // under the rectangle as well, or the frames never reach the screen.
    // (The child list is walked in place: this runs every frame, and a
    // filtered copy of it would be an allocation per frame.)
    for (QObject* object : window->children()) {
        if (!object->isWidgetType())
            continue;
        auto* child = static_cast<QWidget*>(object);
        const QRect part = child->geometry().intersected(Rect);
        if (child->isVisible() && !child->isWindow() && !part.isEmpty())
            child->update(part.translated(-child->pos()));
    }
}

void SetWindowPresenter(QWidget* Window, TWindowPresenter* Presenter)
{
    if (WindowRecord* record = Registry::Get().FindWindow(Window, Presenter != nullptr))
        record->Presenter = Presenter;
}

namespace {

// Writes the frame straight into the painter's device, where that is a
// 32-bit image the painter only moves onto (a window's backing store, an
// image a widget is rendered into): one pass from the 8-bit frame to the
// screen's pixels, cut to what the painter may touch. False, and nothing
// written, for any other device or a painter that scales.
bool DrawDirect(QPainter& Painter, PresentedFrame& Frame, const QRect& Target)
{
    QPaintEngine* engine = Painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image)
        return false;
    auto* device = static_cast<QImage*>(engine->paintDevice());
    const QImage::Format format = device->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
         format != QImage::Format_ARGB32_Premultiplied) || device->devicePixelRatio() != 1.0)
        return false;
    const QTransform transform = Painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::floor(transform.dx()) ||
        transform.dy() != std::floor(transform.dy()))
        return false;
    const QPoint offset(int(transform.dx()), int(transform.dy()));
    const QRect onDevice = Target.translated(offset);

    // What the painter may touch, in the device's pixels: the part of the
    // window being repainted (the engine's system clip), and the painter's
    // own clip where one is set.
    QRegion allowed = engine->systemClip().isEmpty() ? QRegion(device->rect()) : engine->systemClip();
    if (Painter.hasClipping())
        allowed &= Painter.clipRegion().translated(offset);
    allowed &= onDevice & device->rect();

    auto* bits = reinterpret_cast<std::uint32_t*>(device->bits());
    const std::ptrdiff_t stride = device->bytesPerLine() / 4;
    for (const QRect& rect : allowed) {
        const QRect part = rect.translated(-onDevice.topLeft());
        ExpandIndexed8Resampled(Frame.Pixels.data(), Frame.Width, Frame.Width, Frame.Height,
                                bits + std::ptrdiff_t(rect.top()) * stride + rect.left(), stride, Target.width(),
                                Target.height(), Frame.Colors, Frame.Scratch,
                                TTargetPart{part.left(), part.top(), part.right() + 1, part.bottom() + 1});
    }
    return true;
}

} // namespace

void DrawPresented(QPainter& Painter, QWidget* Window, const QRect& Area)
{
    QRegion uncovered(Area);
    if (WindowRecord* record = Registry::Get().FindWindow(Window, false)) {
        Painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        for (PresentedFrame& frame : record->Frames) {
            if (!frame.Target.intersects(Area) || frame.Pixels.empty())
                continue;
            const QRect target = frame.Target.translated(-Area.topLeft());
            if (!DrawDirect(Painter, frame, target)) {
                // Anywhere else Qt scales the frame, as it would its own image.
                if (frame.ImageStale || frame.Image.size() != QSize(frame.Width, frame.Height)) {
                    if (frame.Image.size() != QSize(frame.Width, frame.Height))
                        frame.Image = QImage(frame.Width, frame.Height, QImage::Format_RGB32);
                    if (frame.Image.isNull())
                        continue;
                    for (int y = 0; y < frame.Height; ++y)
                        ExpandIndexed8(frame.Pixels.data() + std::size_t(y) * std::size_t(frame.Width),
                                       reinterpret_cast<std::uint32_t*>(frame.Image.scanLine(y)),
                                       std::size_t(frame.Width), frame.Colors);
                    frame.ImageStale = false;
                }
                if (frame.Image.size() == target.size())
                    Painter.drawImage(target.topLeft(), frame.Image);
                else
                    Painter.drawImage(target, frame.Image);
            }
            uncovered -= frame.Target;
        }
    }
    for (const QRect& rect : uncovered)
        Painter.fillRect(rect.translated(-Area.topLeft()), Qt::black);
}
