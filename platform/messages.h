// SPDX-License-Identifier: MIT
// Window handles and posted messages, the little of the old windowing system
// that the timer needs: a hidden window whose messages go to a method, and a
// PostMessage that any thread may call.
//
// A window made by AllocateHWnd belongs to the thread that made it (in the
// program, the user-interface thread): its messages are delivered by that
// thread's event loop, and only that thread may deallocate it. The caller owns
// the window until DeallocateHWnd; the method is kept until then as well.
//
// Lifetime rules that callers rely on:
// - PostMessage to a handle that is not (or no longer) a window does nothing
//   and returns false; it never touches freed memory.
// - Once DeallocateHWnd returns, the method is never called again, not even
//   for messages that were posted earlier and still wait in the queue.
// - Deallocating a window from inside its own method is allowed; the method
//   finishes normally.
#pragma once

#include "platform/wintypes.h"

#include <functional>

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_USER = 0x0400;

// One message as the window's method sees it. Result is what the window
// answers; posted messages have no one to answer, so it is only kept for the
// method's own use (DefWindowProc's answer goes there).
struct TMessage {
    UINT Msg = WM_NULL;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

using TWndMethod = std::function<void(TMessage& Message)>;

// A hidden window whose messages go to Method. Never returns 0.
HWND AllocateHWnd(TWndMethod Method);

// Destroys the window and drops every message still queued for it. A handle
// that is not a window is ignored.
void DeallocateHWnd(HWND Wnd);

// Whether the handle names a live window. From another thread the answer may
// be stale by the time it is read; PostMessage does its own check.
bool IsWindow(HWND Wnd);

// Queues the message for the window's thread and returns at once. Safe from
// any thread. False when Wnd is not a window.
bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

// How many messages posted to windows of the application's thread wait to
// be taken by their window. A hint, read without a lock: a message posted by
// another thread shows here soon after PostMessage returns, and one stops
// counting as its window's method is entered.
int PendingMessages();

// What a window does with a message it has no use for: nothing, answering 0.
LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
