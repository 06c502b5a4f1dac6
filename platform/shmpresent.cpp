// SPDX-License-Identifier: MIT
#include "platform/shmpresent.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// How long after a resize, an expose or a change of the window's state Qt
// paints the frames: the window manager and Qt move the window's pixels
// about in that time, and one more frame through Qt costs little.
constexpr int SettleMs = 150;
// Two images: the server has read one long before the next frame is due,
// and a frame that finds neither free goes through Qt rather than wait.
constexpr std::size_t ImageCount = 2;

struct TFreed {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using TReply = std::unique_ptr<T, TFreed>;

// The server's own description of the error, as far as a player could use it.
QString ErrorText(const xcb_generic_error_t& Error)
{
    return QCoreApplication::translate("TShmPresenter", "the X server answered error %1 to request %2.%3")
        .arg(Error.error_code)
        .arg(Error.major_code)
        .arg(Error.minor_code);
}

}  // namespace

struct TShmPresenter::TConnection {
    xcb_connection_t* Conn = nullptr;
    xcb_window_t Window = 0;
    xcb_gcontext_t Context = 0;
    std::uint8_t Depth = 0;
    std::uint8_t Completion = 0;  // the completion event's number on this connection

    ~TConnection()
    {
        if (!Conn)
            return;
        if (Context)
            xcb_free_gc(Conn, Context);
        xcb_disconnect(Conn);
    }
};

struct TShmPresenter::TImage {
    xcb_connection_t* Conn = nullptr;
    xcb_shm_seg_t Segment = 0;
    std::uint32_t* Bits = nullptr;
    int Width = 0;
    int Height = 0;
    // Sent and not yet read by the server: not to be written.
    bool Busy = false;

    ~TImage()
    {
        // The server reads a segment's pending images before it detaches
        // it (one connection's requests are done in order), so this is safe
        // while Busy too.
        if (Segment)
            xcb_shm_detach(Conn, Segment);
        if (Bits)
            shmdt(Bits);
    }
};

namespace {

// Shared memory of Bytes bytes, attached here and by the server. The segment
// is marked for removal at once: it lives as long as either side holds it.
bool AttachSegment(xcb_connection_t* Conn, std::size_t Bytes, xcb_shm_seg_t* Segment, void** Bits, QString* Why)
{
    const int id = shmget(IPC_PRIVATE, Bytes, IPC_CREAT | 0600);
    if (id < 0) {
        *Why = QCoreApplication::translate("TShmPresenter", "no shared memory could be had: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    void* bits = shmat(id, nullptr, 0);
    if (bits == reinterpret_cast<void*>(-1)) {
        *Why = QCoreApplication::translate("TShmPresenter", "no shared memory could be had: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(Conn);
    // Read-only for the server: it only ever reads our frames.
    TReply<xcb_generic_error_t> error(xcb_request_check(Conn, xcb_shm_attach_checked(Conn, segment, std::uint32_t(id), 1)));
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        // A display on another machine cannot reach our memory.
        *Why = QCoreApplication::translate("TShmPresenter", "the X server cannot share memory with this program (a display on another machine?); %1")
                   .arg(ErrorText(*error));
        shmdt(bits);
        return false;
    }
    *Segment = segment;
    *Bits = bits;
    return true;
}

// The visual and pixmap format of Window hold 32-bit pixels 0x..RRGGBB in
// the host's byte order, as the expanded frame has them.
bool PlainPixels(xcb_connection_t* Conn, xcb_window_t Window, std::uint8_t* Depth, QString* Why)
{
    TReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(Conn, xcb_get_window_attributes(Conn, Window), nullptr));
    TReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(Conn, xcb_get_geometry(Conn, Window), nullptr));
    if (!attributes || !geometry) {
        *Why = QCoreApplication::translate("TShmPresenter", "the game's window is not on the display this program reached");
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(Conn);
    const bool hostOrder = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) == (std::endian::native == std::endian::little);
    bool formatOk = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == geometry->depth)
            formatOk = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
    bool visualOk = false;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == attributes->visual)
                    visualOk = v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000u &&
                               v.data->green_mask == 0xFF00u && v.data->blue_mask == 0xFFu;
    if (!hostOrder || !formatOk || !visualOk || (geometry->depth != 24 && geometry->depth != 32)) {
        *Why = QCoreApplication::translate("TShmPresenter", "the window's pixels are not 32-bit RGB (depth %1)").arg(geometry->depth);
        return false;
    }
    *Depth = geometry->depth;
    return true;
}

// Our connection and Qt's reach the same server: the -display Qt was given
// may not be $DISPLAY.
bool SameServer(const xcb_setup_t* A, const xcb_setup_t* B)
{
    if (A->release_number != B->release_number || A->roots_len != B->roots_len ||
        xcb_setup_vendor_length(A) != xcb_setup_vendor_length(B) ||
        std::memcmp(xcb_setup_vendor(A), xcb_setup_vendor(B), std::size_t(xcb_setup_vendor_length(A))) != 0)
        return false;
    for (auto a = xcb_setup_roots_iterator(A), b = xcb_setup_roots_iterator(B); a.rem && b.rem;
         xcb_screen_next(&a), xcb_screen_next(&b))
        if (a.data->root != b.data->root || a.data->width_in_pixels != b.data->width_in_pixels ||
            a.data->height_in_pixels != b.data->height_in_pixels)
            return false;
    return true;
}

}  // namespace

std::unique_ptr<TShmPresenter> TShmPresenter::Start(QWidget* Board, QString* Why)
{
    QString why;
    const auto refuse = [&](const QString& reason) {
        if (Why)
            *Why = reason;
        return nullptr;
    };
    if (!Board || !Board->parentWidget())
        return refuse(QCoreApplication::translate("TShmPresenter", "there is no board"));
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return refuse(QCoreApplication::translate("TShmPresenter", "the platform is %1, not X11").arg(QGuiApplication::platformName()));
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    QWidget* top = Board->window();
    if (!x11 || !x11->connection() || !top->testAttribute(Qt::WA_WState_Created) || !top->windowHandle())
        return refuse(QCoreApplication::translate("TShmPresenter", "the window is not on an X display yet"));

    auto x = std::make_unique<TConnection>();
    x->Conn = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x->Conn))
        return refuse(QCoreApplication::translate("TShmPresenter", "the X display could not be reached a second time"));
    if (!SameServer(xcb_get_setup(x->Conn), xcb_get_setup(x11->connection())))
        return refuse(QCoreApplication::translate("TShmPresenter", "$DISPLAY is not the display the window is on"));
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(x->Conn, &xcb_shm_id);
    TReply<xcb_shm_query_version_reply_t> version(
        shm && shm->present ? xcb_shm_query_version_reply(x->Conn, xcb_shm_query_version(x->Conn), nullptr) : nullptr);
    if (!version)
        return refuse(QCoreApplication::translate("TShmPresenter", "the X server has no MIT-SHM"));
    x->Completion = std::uint8_t(shm->first_event + XCB_SHM_COMPLETION);
    x->Window = xcb_window_t(top->winId());
    if (!PlainPixels(x->Conn, x->Window, &x->Depth, &why))
        return refuse(why);
    x->Context = xcb_generate_id(x->Conn);
    const std::uint32_t noExposures = 0;
    TReply<xcb_generic_error_t> error(xcb_request_check(
        x->Conn, xcb_create_gc_checked(x->Conn, x->Context, x->Window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures)));
    if (error) {
        x->Context = 0;
        return refuse(ErrorText(*error));
    }
    // Whether memory can be shared at all is known now, not at the first frame.
    xcb_shm_seg_t probe = 0;
    void* bits = nullptr;
    if (!AttachSegment(x->Conn, 4096, &probe, &bits, &why))
        return refuse(why);
    xcb_shm_detach(x->Conn, probe);
    shmdt(bits);
    return std::unique_ptr<TShmPresenter>(new TShmPresenter(Board, std::move(x)));
}

TShmPresenter::TShmPresenter(QWidget* Board, std::unique_ptr<TConnection> Connection)
    : board_(Board), window_(Board->parentWidget()), top_(Board->window()), x_(std::move(Connection))
{
    top_->installEventFilter(this);
    top_->windowHandle()->installEventFilter(this);
    SetWindowPresenter(window_, this);
}

TShmPresenter::~TShmPresenter()
{
    if (window_)
        SetWindowPresenter(window_, nullptr);
    ReleaseImages();
}

bool TShmPresenter::eventFilter(QObject* Watched, QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::Expose:
        // Qt shows the window's own copy of the pixels where the server lost
        // them; that copy has the board as Qt last painted it. Marked now, the
        // board is painted afresh before the copy goes out.
        if (board_)
            board_->update();
        disturbed_.start();
        break;
    case QEvent::Resize:
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::Hide:
        disturbed_.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(Watched, Event);
}

void TShmPresenter::Fail(const QString& Why)
{
    if (Failed())
        return;
    failure_ = Why;
    std::fprintf(stderr, "zarnok: %s\n",
                 qPrintable(QCoreApplication::translate("TShmPresenter", "the board is painted through Qt from now on: %1").arg(Why)));
    ReleaseImages();
    // The window's copy of the board may be frames behind the screen.
    if (board_)
        board_->update();
}

void TShmPresenter::ReadEvents()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(x_->Conn)) {
        TReply<xcb_generic_event_t> held(event);
        const std::uint8_t type = event->response_type & 0x7F;
        if (type == 0) {
            Fail(ErrorText(*reinterpret_cast<xcb_generic_error_t*>(event)));
        } else if (type == x_->Completion) {
            const auto* done = reinterpret_cast<xcb_shm_completion_event_t*>(event);
            for (auto& image : images_)
                if (image->Segment == done->shmseg)
                    image->Busy = false;
        }
    }
    if (xcb_connection_has_error(x_->Conn))
        Fail(QCoreApplication::translate("TShmPresenter", "the connection to the X server broke"));
}

void TShmPresenter::ReleaseImages()
{
    images_.clear();
    if (x_ && x_->Conn)
        xcb_flush(x_->Conn);
}

TShmPresenter::TImage* TShmPresenter::FreeImage(int Width, int Height)
{
    if (!images_.empty() && (images_.front()->Width != Width || images_.front()->Height != Height))
        ReleaseImages();
    for (auto& image : images_)
        if (!image->Busy)
            return image.get();
    if (images_.size() >= ImageCount)
        return nullptr;
    auto image = std::make_unique<TImage>();
    void* bits = nullptr;
    QString why;
    if (!AttachSegment(x_->Conn, std::size_t(Width) * std::size_t(Height) * 4, &image->Segment, &bits, &why)) {
        Fail(why);
        return nullptr;
    }
    image->Conn = x_->Conn;
    image->Bits = static_cast<std::uint32_t*>(bits);
    image->Width = Width;
    image->Height = Height;
    images_.push_back(std::move(image));
    return images_.back().get();
}

bool TShmPresenter::Covered(const QRect& Target) const
{
    // Walked in place: this runs every frame, and a list of the widgets
    // would be an allocation each time. A widget hides the board where it is
    // a child of the board, or stacked above the board (or above a widget
    // the board is in) among its siblings.
    for (const QObject* object : board_->children())
        if (object->isWidgetType() && static_cast<const QWidget*>(object)->isVisible())
            return true;
    const QWidget* inner = board_;
    for (const QWidget* outer = inner->parentWidget(); outer && !inner->isWindow();
         inner = outer, outer = outer->parentWidget()) {
        bool above = false;
        for (const QObject* object : outer->children()) {
            if (object == inner) {
                above = true;
                continue;
            }
            if (!above || !object->isWidgetType())
                continue;
            const auto* widget = static_cast<const QWidget*>(object);
            if (widget->isWindow() || !widget->isVisible())
                continue;
            if (QRect(widget->mapTo(top_, QPoint()), widget->size()).intersects(Target))
                return true;
        }
    }
    return false;
}

bool TShmPresenter::Shown(const Byte* Pixels, int Width, int Height, const std::uint32_t Colors[256],
                          const QRect& Target)
{
    if (Failed() || !board_ || !window_ || !top_)
        return false;
    ReadEvents();
    if (Failed())
        return false;
    const QWindow* handle = top_->windowHandle();
    if (!handle || !handle->isExposed() || top_->isMinimized() || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget() || (disturbed_.isValid() && disturbed_.elapsed() < SettleMs))
        return false;
    const QRect onTop(window_->mapTo(top_, Target.topLeft()), Target.size());
    if (Covered(onTop))
        return false;
    // Qt's pixels are the widget's times the ratio; a board that would begin
    // or end between two of them is left to Qt.
    const double ratio = top_->devicePixelRatioF();
    const double edges[] = {onTop.x() * ratio, onTop.y() * ratio, onTop.width() * ratio, onTop.height() * ratio};
    for (double edge : edges)
        if (edge != std::floor(edge))
            return false;
    const QRect device{int(edges[0]), int(edges[1]), int(edges[2]), int(edges[3])};
    const QSize windowPixels(int(std::lround(top_->width() * ratio)), int(std::lround(top_->height() * ratio)));
    if (device.isEmpty() || !QRect(QPoint(), windowPixels).contains(device) || device.width() > MaxResampledSide ||
        device.height() > MaxResampledSide)
        return false;

    TImage* image = FreeImage(device.width(), device.height());
    if (!image)
        return false;
    ExpandIndexed8Resampled(Pixels, Width, Width, Height, image->Bits, image->Width, device.width(), device.height(),
                            Colors, scratch_);
    xcb_shm_put_image(x_->Conn, x_->Window, x_->Context, std::uint16_t(image->Width), std::uint16_t(image->Height), 0,
                      0, std::uint16_t(image->Width), std::uint16_t(image->Height), std::int16_t(device.x()),
                      std::int16_t(device.y()), x_->Depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 1, image->Segment, 0);
    xcb_flush(x_->Conn);
    image->Busy = true;
    ++framesShown_;
    return true;
}

void TShmPresenter::Sync()
{
    TReply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(x_->Conn, xcb_get_input_focus(x_->Conn), nullptr));
    ReadEvents();
}
