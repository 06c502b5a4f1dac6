// SPDX-License-Identifier: MIT
// Chronome, the timer library: periodic ticks for windows, delivered as a
// posted WM_CHRONOMER message (wParam = the timer's identifier, lParam = 0).
//
// The library owns its table of at most 16 running timers; a caller owns the
// identifiers it was given and stops each with KILLCHRONOMER. The table lives
// once per process, for every caller in it. Timers still running when the
// library is unloaded are not stopped by it.
//
// These are the library's exports, by name and with C linkage; nothing else
// of libchronome.so is visible.
#pragma once

#include "platform/types.h"
#include "platform/wintypes.h"

// The tick message (0x0580).
constexpr unsigned WM_CHRONOMER = 1408;

extern "C" {

// Starts a periodic timer that posts WM_CHRONOMER to Window every Delay ms,
// asking for Resolution ms of accuracy. The new identifier, or 0 when no timer
// could be started (no timer service, all 16 in use, or the service refused).
Word SETCHRONOMER(HWND Window, Word Resolution, Word Delay);

// Stops the timer TimerID. True when such a timer was running.
bool KILLCHRONOMER(Word TimerID);

// The timer service's finest and coarsest resolution in ms, as read when the
// library was loaded.
Word GETMINRES();
Word GETMAXRES();

// The exit procedure: ends the system period the library began at load.
// Runs by itself when the library is unloaded; a second call does nothing.
// Always answers 1.
int WEP(int Param);
}
