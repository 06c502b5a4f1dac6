// SPDX-License-Identifier: MIT
// Window handles and posted messages: delivery, order, the handle checks, and
// what a destroyed window no longer receives.
#include "platform/messages.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr UINT WM_PING = WM_USER + 1;
constexpr UINT WM_LAST = WM_USER + 2;

// A hidden window that writes down what it receives.
struct TRecorder {
    // The method captures this, so a recorder must stay where it was built and not be copied: a
    // copy's messages would go to the original, and both destructors would release the same
    // handle.
    TRecorder() : Wnd(AllocateHWnd([this](TMessage& m) { Received.push_back(m); })) {}
    ~TRecorder() { DeallocateHWnd(Wnd); }
    // Declared before Wnd so that the list already exists when the window is allocated.
    std::vector<TMessage> Received;
    HWND Wnd;
};

TEST(Messages, PostedMessagesArriveInOrderWithTheirParameters)
{
    TRecorder w;
    ASSERT_NE(w.Wnd, HWND(0));
    EXPECT_TRUE(IsWindow(w.Wnd));
    EXPECT_TRUE(PostMessage(w.Wnd, WM_PING, 7, -3));
    EXPECT_TRUE(PostMessage(w.Wnd, WM_LAST, WPARAM(0xFFFF), 0));
    EXPECT_TRUE(w.Received.empty()) << "posting never delivers on the spot";
    ASSERT_TRUE(WaitUntil([&] { return w.Received.size() == 2; }));
    EXPECT_EQ(w.Received[0].Msg, WM_PING);
    EXPECT_EQ(w.Received[0].WParam, 7u);
    EXPECT_EQ(w.Received[0].LParam, -3);
    EXPECT_EQ(w.Received[1].Msg, WM_LAST);
    EXPECT_EQ(w.Received[1].WParam, 0xFFFFu);
    EXPECT_EQ(DefWindowProc(w.Wnd, WM_PING, 1, 2), 0);
}

TEST(Messages, HandlesThatAreNoWindowTakeNothing)
{
    HWND gone;
    {
        TRecorder w;
        // Only the handle's value leaves the block; the recorder's destructor releases the window
        // at the closing brace.
        gone = w.Wnd;
    }
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_FALSE(PostMessage(gone, WM_PING, 0, 0));
    EXPECT_FALSE(PostMessage(0, WM_PING, 0, 0));
    DeallocateHWnd(gone); // a second release is ignored
    TRecorder next;
    EXPECT_NE(next.Wnd, gone) << "handles are not reused";
}

TEST(Messages, ADestroyedWindowGetsNoneOfItsQueuedMessages)
{
    int delivered = 0;
    HWND wnd = AllocateHWnd([&](TMessage&) { ++delivered; });
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(PostMessage(wnd, WM_PING, WPARAM(i), 0));
    DeallocateHWnd(wnd);
    // A second window posted to afterwards proves the queue was handled.
    TRecorder probe;
    PostMessage(probe.Wnd, WM_LAST, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !probe.Received.empty(); }));
    // All five posts were accepted while the window lived, so any count above 0 would mean a
    // queued message outlasted its handle.
    EXPECT_EQ(delivered, 0);
}

TEST(Messages, AWindowMayDestroyItselfFromItsOwnMethod)
{
    int delivered = 0;
    // Declared apart from the allocation because the lambda reads wnd by reference when it runs.
    // By then the assignment is done, as posting does not deliver on the spot.
    HWND wnd = 0;
    wnd = AllocateHWnd([&](TMessage&) {
        ++delivered;
        DeallocateHWnd(wnd);
    });
    PostMessage(wnd, WM_PING, 0, 0);
    // Already queued when the first message destroys the window, so it must be dropped and
    // delivered stays at 1.
    PostMessage(wnd, WM_PING, 1, 0);
    TRecorder probe;
    PostMessage(probe.Wnd, WM_LAST, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !probe.Received.empty(); }));
    EXPECT_EQ(delivered, 1);
    EXPECT_FALSE(IsWindow(wnd));
}

TEST(Messages, PostingFromOtherThreadsLosesNothingAndKeepsEachThreadsOrder)
{
    TRecorder w;
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                PostMessage(w.Wnd, WM_PING, WPARAM(t), LPARAM(i));
        });
    for (auto& th : threads)
        th.join();
    // All threads are joined by now, so the total is fixed at 4 * 500 = 2000 and a lost message
    // makes the wait fail.
    ASSERT_TRUE(WaitUntil([&] { return w.Received.size() == size_t(kThreads * kEach); }));
    // Holds the LParam expected next from each thread. Threads may interleave freely, but thread
    // 2, say, must show 0, 1, 2 and so on; a gap, repeat or swap fails the comparison.
    std::vector<LPARAM> next(kThreads, 0);
    for (const TMessage& m : w.Received) {
        // Stops the test on a bad value, since WParam is the index into next.
        ASSERT_LT(m.WParam, WPARAM(kThreads));
        EXPECT_EQ(m.LParam, next[m.WParam]++);
    }
}

TEST(Messages, ThreadsPostingWhileTheWindowGoesNeverReachIt)
{
    // Posters hammer the window while this thread destroys it; the method
    // counts what it gets after the destruction (it must stay 0), and the
    // sanitizers watch for any touch of the freed window.
    for (int round = 0; round < 20; ++round) {
        std::atomic<bool> destroyed{false};
        std::atomic<int> late{0};
        std::atomic<int> refused{0};
        // A plain int, unlike the atomics above, so the window's method has to run on this thread,
        // which also reads the count while waiting.
        int got = 0;
        HWND wnd = AllocateHWnd([&](TMessage&) {
            ++got;
            if (destroyed.load())
                ++late;
        });
        std::atomic<bool> go{true};
        std::vector<std::thread> posters;
        for (int t = 0; t < 3; ++t)
            posters.emplace_back([&] {
                while (go.load())
                    if (!PostMessage(wnd, WM_PING, 0, 0))
                        ++refused;
            });
        EXPECT_TRUE(WaitUntil([&] { return got >= 10; })); // some handled, more queued
        DeallocateHWnd(wnd);
        // Set only once the release has returned, so a message handled before that is not counted
        // as late.
        destroyed = true;
        // The posters are still running here, which makes sure that some posts really hit the dead
        // handle before they are told to stop.
        EXPECT_TRUE(WaitUntil([&] { return refused.load() >= 3; }));
        go = false;
        for (auto& th : posters)
            th.join();
        // With the posters joined nothing new can be queued, so this gives any leftover message
        // its last chance to arrive before late is checked.
        DrainEvents();
        EXPECT_EQ(late.load(), 0);
    }
}

} // namespace
