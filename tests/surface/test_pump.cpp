// SPDX-License-Identifier: MIT
// What a frame lets through between its sprites: messages posted to our
// windows at the next sprite, anything else of the event loop's once a time
// slice has passed, and nothing at all in the middle of a sprite.
#include "surface/wingpnt.h"

#include "platform/messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr UINT WM_PROBE = WM_USER + 7;

void Spin(std::chrono::microseconds d)
{
    const auto end = Clock::now() + d;
    while (Clock::now() < end) {
    }
}

// Writes "d<index>" and "m<index>" into the log as it is drawn and moved.
struct TLoggedSprite : TSprite {
    std::vector<std::string>& Log;
    std::function<void()> OnDraw;
    int Index;
    TLoggedSprite(std::vector<std::string>& log, int index) : Log(log), Index(index) { SetZOrder(Integer(index)); }
    void Draw(TSpriteField*) override
    {
        Log.push_back("d" + std::to_string(Index));
        if (OnDraw)
            OnDraw();
    }
    bool Move() override
    {
        if (!TSprite::Move())
            return false;
        Log.push_back("m" + std::to_string(Index));
        return true;
    }
};

// Takes any event as "msg" in the log.
struct TReceiver : QObject {
    std::vector<std::string>& Log;
    explicit TReceiver(std::vector<std::string>& log) : Log(log) {}
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        Log.push_back("msg");
        return true;
    }
};

class FramePump : public ::testing::Test {
protected:
    static constexpr int Sprites = 40;
    static constexpr int Poster = 30;

    void SetUp() override
    {
        parent = std::make_unique<QWidget>();
        parent->resize(200, 200);
        box = new TWinGPaintBox(parent.get());
        box->InstallPump(&pump);
        parent->show();
        for (int i = 0; i < Sprites; ++i) {
            auto s = std::make_unique<TLoggedSprite>(log, i);
            sprites.push_back(s.get());
            AddToPaintBox(std::move(s), box);
        }
        box->OnWinGPostPaint = [this](TWinGPaintBox*) { log.push_back("post"); };
        wnd = AllocateHWnd([this](TMessage& m) {
            if (m.Msg == WM_PROBE)
                log.push_back("msg");
        });
        box->Paint(); // the surface, and whatever showing the window queued
        QCoreApplication::processEvents();
        log.clear();
    }
    void TearDown() override { DeallocateHWnd(wnd); }

    // The sprites drawn after the poster take three slices together.
    void MakeLong()
    {
        for (int i = 1; i < Poster; ++i)
            sprites[size_t(i)]->OnDraw = [] { Spin(std::chrono::microseconds(100)); };
    }

    std::ptrdiff_t Where(const std::string& entry) const
    {
        return std::find(log.begin(), log.end(), entry) - log.begin();
    }

    std::vector<std::string> log;
    std::unique_ptr<QWidget> parent;
    TMessagePump pump;
    TWinGPaintBox* box = nullptr;
    std::vector<TLoggedSprite*> sprites;
    HWND wnd = 0;
};

// Directly, and as the game runs its frames: from the handler of a posted
// message (a tick), inside Qt's delivery of posted events.
TEST_F(FramePump, AMessageToOurWindowIsTakenRightAfterTheSpriteThatPostedIt)
{
    sprites[Poster]->OnDraw = [this] { PostMessage(wnd, WM_PROBE, 0, 0); };
    bool painted = false;
    const HWND ticks = AllocateHWnd([&](TMessage&) {
        box->Paint();
        painted = true;
    });
    for (const bool fromAMessage : {false, true}) {
        SCOPED_TRACE(fromAMessage ? "from a posted message" : "directly");
        log.clear();
        if (fromAMessage) {
            PostMessage(ticks, WM_USER, 0, 0);
            const auto giveUp = Clock::now() + std::chrono::seconds(5);
            while (!painted && Clock::now() < giveUp)
                QCoreApplication::processEvents();
            ASSERT_TRUE(painted);
        } else {
            box->Paint();
        }
        // Handled once the poster has moved too, and before the next sprite
        // draws: the handler sees the board between two sprites, as the
        // frame left it.
        const auto msg = Where("msg");
        ASSERT_LT(msg + 1, std::ptrdiff_t(log.size())) << testing::PrintToString(log);
        EXPECT_EQ(log[size_t(msg - 1)], "m30");
        EXPECT_EQ(log[size_t(msg + 1)], "d29");
    }
    DeallocateHWnd(ticks);
}

TEST_F(FramePump, AMessageFromAnotherThreadIsTakenAtTheNextSprite)
{
    std::thread poster;
    sprites[Poster]->OnDraw = [&] {
        std::atomic<bool> posted{false};
        poster = std::thread([&] {
            PostMessage(wnd, WM_PROBE, 0, 0);
            posted.store(true, std::memory_order_release);
        });
        const auto giveUp = Clock::now() + std::chrono::seconds(5);
        while (!posted.load(std::memory_order_acquire) && Clock::now() < giveUp) {
        }
        poster.join();
    };
    box->Paint();
    EXPECT_EQ(Where("msg"), Where("m30") + 1) << testing::PrintToString(log);
}

// Qt's own posted events and timers are not ours to count: they wait for the
// slice, so a long frame lets them through before it ends, and a short one
// leaves them to the pass after presenting.
TEST_F(FramePump, TheLoopsOtherWorkWaitsAtMostATimeSlice)
{
    TReceiver receiver(log);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [this] { log.push_back("msg"); });
    struct Case {
        const char* what;
        std::function<void()> post;
        bool longFrame;
    };
    const Case cases[] = {
        {"posted event, long frame", [&] { QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User)); }, true},
        {"zero timer, long frame", [&] { timer.start(0); }, true},
        {"posted event, short frame", [&] { QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User)); },
         false},
    };
    for (const Case& c : cases) {
        for (TLoggedSprite* s : sprites)
            s->OnDraw = nullptr;
        // A short frame under a long slice, so that a busy machine cannot
        // stretch it past the slice.
        pump.SetSliceNs(c.longFrame ? TMessagePump::DefaultSliceNs : 3'600'000'000'000);
        if (c.longFrame)
            MakeLong();
        sprites[Poster]->OnDraw = c.post;
        log.clear();
        box->Paint();
        const auto msg = Where("msg"), post = Where("post");
        ASSERT_LT(msg, std::ptrdiff_t(log.size())) << c.what << ": never handled in the frame";
        EXPECT_GT(msg, Where("m30")) << c.what;
        if (c.longFrame)
            EXPECT_LT(msg, post) << c.what << ": " << testing::PrintToString(log);
        else
            EXPECT_GT(msg, post) << c.what << ": the loop ran with nothing of ours pending";
    }
}

} // namespace
