// SPDX-License-Identifier: MIT
// The board put on screen through our own shared memory, on a private X
// server (Xvfb) that this program starts for itself: what reaches the
// window's pixels must be what Qt paints there, pixel for pixel, at the
// places and sizes of every view, and Qt must paint whenever something lies
// over the board. Run with ZK_XVFB_NO_SHM set, the server has no MIT-SHM and
// the presenter must refuse; with QT_SCALE_FACTOR, Qt's pixels are not the
// widgets'.
#include "platform/shmpresent.h"
#include "surface/wingpnt.h"

#include "../support/wait.h"

#include <QApplication>
#include <QScreen>
#include <QLabel>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

bool NoShm()
{
    return qEnvironmentVariableIsSet("ZK_XVFB_NO_SHM");
}

// The window's pixels in Rect (the window's own pixels), read by the server
// on a connection of the test's own, 0x00RRGGBB each.
std::vector<std::uint32_t> Grab(xcb_window_t Window, const QRect& Rect)
{
    xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
    std::vector<std::uint32_t> pixels;
    auto* reply = xcb_get_image_reply(conn,
                                      xcb_get_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, Window, std::int16_t(Rect.x()),
                                                    std::int16_t(Rect.y()), std::uint16_t(Rect.width()),
                                                    std::uint16_t(Rect.height()), ~0u),
                                      nullptr);
    if (reply) {
        const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
        pixels.assign(data, data + xcb_get_image_data_length(reply) / 4);
        for (std::uint32_t& p : pixels)
            p &= 0xFFFFFFu;
        std::free(reply);
    }
    xcb_disconnect(conn);
    return pixels;
}

// Paints Rect of the window one colour behind Qt's back, so that only a
// presenter that really drew there brings the board back.
void Spoil(xcb_window_t Window, const QRect& Rect)
{
    xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
    const xcb_gcontext_t gc = xcb_generate_id(conn);
    const std::uint32_t colour = 0x123456;
    xcb_create_gc(conn, gc, Window, XCB_GC_FOREGROUND, &colour);
    const xcb_rectangle_t r{std::int16_t(Rect.x()), std::int16_t(Rect.y()), std::uint16_t(Rect.width()),
                            std::uint16_t(Rect.height())};
    xcb_poly_fill_rectangle(conn, Window, gc, 1, &r);
    std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
    xcb_disconnect(conn);
}

// Waits until the server has done all that Qt asked of it.
void SyncQt()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* conn = x11->connection();
    std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
}

class ShmPresent : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        board = new TWinGPaintBox(window.get());
        board->SetPhysicalWidth(368);
        board->SetPhysicalHeight(305);
        board->PrepareSurface();
        // Every pixel its own colour out of the twenty the palette has, so a
        // pixel out of place, a row off or a channel swapped shows.
        std::mt19937 random(7);
        for (int y = 0; y < 305; ++y)
            for (int x = 0; x < 368; ++x) {
                const int i = int(random() % 20);
                board->SetPixel(x, y, Byte(i < 10 ? i : 236 + i));
            }
    }

    // Shown at Size with the board at Target, and painted by Qt.
    void ShowAt(const QSize& Size, const QRect& Target)
    {
        // At the screen's corner: only what is on the screen can be read back.
        window->setGeometry(QRect(QPoint(0, 0), Size));
        board->SetBounds(Integer(Target.x()), Integer(Target.y()), Integer(Target.width()), Integer(Target.height()));
        window->show();
        ASSERT_TRUE(WaitUntil([&] { return window->windowHandle()->isExposed(); }));
        board->Present();
        DrainEvents();
        SyncQt();
    }

    QRect DevicePixels(const QRect& Rect) const
    {
        const qreal r = window->devicePixelRatioF();
        return QRect(int(Rect.x() * r), int(Rect.y() * r), int(Rect.width() * r), int(Rect.height() * r));
    }

    // Presents until the presenter has put a frame on screen (it waits for
    // the window to settle after showing), and the server has drawn it.
    bool ShownDirectly(TShmPresenter& Presenter)
    {
        const int before = Presenter.FramesShown();
        return WaitUntil([&] {
            board->Present();
            Presenter.Sync();
            return Presenter.FramesShown() > before;
        });
    }

    xcb_window_t Native() const { return xcb_window_t(window->winId()); }

    std::unique_ptr<QWidget> window;
    TWinGPaintBox* board = nullptr;
};

// Places and sizes of the board like those the main window lays out: one to
// one in the window as designed, stretched in a larger window, and the three
// views full screen at 1280 x 1024 (a stretch by odd factors, the board's
// shape kept, whole pixels with a margin round them).
struct TPlace {
    const char* View;
    QSize Window;
    QRect Board;
};
const TPlace Places[] = {
    {"window as designed", {513, 321}, {8, 8, 368, 305}},
    {"window, stretched", {1004, 626}, {8, 8, 856, 610}},
    {"full screen, stretched", {1280, 1024}, {8, 8, 1120, 1008}},
    {"full screen, keep the shape", {1280, 1024}, {8, 54, 1120, 928}},
    {"full screen, whole pixels", {1280, 1024}, {16, 58, 1104, 915}},
};

TEST_F(ShmPresent, TheScreenShowsWhatQtPaintsInEveryView)
{
    if (NoShm())
        GTEST_SKIP() << "the server has no MIT-SHM";
    for (const TPlace& place : Places) {
        SCOPED_TRACE(place.View);
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        if (place.Window.width() > screen.width() || place.Window.height() > screen.height())
            continue;  // Qt's pixels larger than the widgets': not all of it fits
        ShowAt(place.Window, place.Board);
        const QRect pixels = DevicePixels(board->geometry());
        const std::vector<std::uint32_t> qt = Grab(Native(), pixels);
        ASSERT_EQ(qt.size(), std::size_t(pixels.width()) * std::size_t(pixels.height()));

        QString why;
        auto presenter = TShmPresenter::Start(board, &why);
        ASSERT_TRUE(presenter) << why.toStdString();
        Spoil(Native(), pixels);
        ASSERT_TRUE(ShownDirectly(*presenter));
        EXPECT_TRUE(Grab(Native(), pixels) == qt);
        EXPECT_FALSE(presenter->Failed()) << presenter->Failure().toStdString();
    }
}

// Where another window lay over the board, Qt puts back its own copy of the
// window's pixels, which holds the board as Qt last painted it: older than
// what the presenter has shown since.
TEST_F(ShmPresent, AnExposedBoardShowsTheLatestFrame)
{
    if (NoShm())
        GTEST_SKIP() << "the server has no MIT-SHM";
    ShowAt({513, 321}, {8, 8, 368, 305});
    auto presenter = TShmPresenter::Start(board);
    ASSERT_TRUE(presenter);
    for (int y = 0; y < 305; ++y)
        for (int x = 0; x < 368; ++x)
            board->SetPixel(x, y, Byte((x / 4 + y / 4) % 2 ? 249 : 1));
    ASSERT_TRUE(ShownDirectly(*presenter));
    const QRect pixels = DevicePixels(board->geometry());
    const std::vector<std::uint32_t> latest = Grab(Native(), pixels);

    constexpr std::uint32_t Cover = 0x00FF00;
    xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
    const xcb_window_t over = xcb_generate_id(conn);
    const std::uint32_t values[] = {Cover, 1};
    const QPoint at = window->mapToGlobal(QPoint(0, 0)) * window->devicePixelRatioF();
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, over, xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root,
                      std::int16_t(at.x() + pixels.x()), std::int16_t(at.y() + pixels.y()), std::uint16_t(pixels.width()),
                      std::uint16_t(pixels.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(conn, over);
    std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
    xcb_destroy_window(conn, over);
    std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
    xcb_disconnect(conn);

    std::vector<std::uint32_t> now;
    ASSERT_TRUE(WaitUntil([&] {
        SyncQt();
        now = Grab(Native(), pixels);
        return std::find(now.begin(), now.end(), Cover) == now.end();
    }));
    EXPECT_TRUE(now == latest);
}

TEST_F(ShmPresent, QtPaintsWhileAWidgetLiesOverTheBoard)
{
    if (NoShm())
        GTEST_SKIP() << "the server has no MIT-SHM";
    ShowAt({513, 321}, {8, 8, 368, 305});
    auto presenter = TShmPresenter::Start(board);
    ASSERT_TRUE(presenter);
    ASSERT_TRUE(ShownDirectly(*presenter));

    struct TCase {
        const char* What;
        QWidget* Parent;
        QRect Place;
        bool Above;
        bool Covers;
    };
    const TCase cases[] = {
        {"a label over the board", window.get(), {100, 100, 60, 20}, true, true},
        {"a widget inside the board", board, {10, 10, 20, 20}, true, true},
        {"a widget beside the board", window.get(), {400, 10, 50, 50}, true, false},
        {"a widget under the board", window.get(), {100, 100, 60, 20}, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        auto* widget = new QLabel(QStringLiteral("PAUSED"), c.Parent);
        widget->setGeometry(c.Place);
        if (c.Above)
            widget->raise();
        else
            widget->lower();
        widget->show();
        DrainEvents();
        const int before = presenter->FramesShown();
        board->Present();
        presenter->Sync();
        EXPECT_EQ(presenter->FramesShown() > before, !c.Covers);
        delete widget;
    }
}

TEST_F(ShmPresent, RefusedWithoutMitShm)
{
    if (!NoShm())
        GTEST_SKIP() << "the server has MIT-SHM";
    ShowAt({513, 321}, {8, 8, 368, 305});
    QString why;
    EXPECT_FALSE(TShmPresenter::Start(board, &why));
    EXPECT_TRUE(why.contains(QLatin1String("MIT-SHM"))) << why.toStdString();
}

// A private X server for the whole program, on the first free display.
pid_t StartXvfb()
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        std::vector<const char*> args = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                                         "-nolisten", "tcp"};
        if (NoShm()) {
            args.push_back("-extension");
            args.push_back("MIT-SHM");
        }
        args.push_back(nullptr);
        execvp("Xvfb", const_cast<char* const*>(args.data()));
        _exit(127);
    }
    close(fds[1]);
    std::string display;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        display += c;
    close(fds[0]);
    if (display.empty()) {
        waitpid(pid, nullptr, 0);
        return -1;
    }
    setenv("DISPLAY", (":" + display).c_str(), 1);
    return pid;
}

}  // namespace

int main(int argc, char** argv)
{
    const pid_t xvfb = StartXvfb();
    if (xvfb < 0) {
        std::printf("SKIPPED: no X server (Xvfb) could be started\n");
        // On CI the server is part of what the tests need.
        return std::getenv("CI") ? 1 : 77;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    int code = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        code = RUN_ALL_TESTS();
    }
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return code;
}
