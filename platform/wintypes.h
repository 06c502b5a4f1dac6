// SPDX-License-Identifier: MIT
// The handful of system value types that window messages and the timer
// service pass around. Widths follow today's desktop rather than the old
// 16-bit system: a message parameter is pointer sized, a handle is 32 bits.
// Values that the design fixes at 16 bits (timer identifiers, resolutions)
// are carried in these wider types but never exceed 16 bits.
#pragma once

#include <cstdint>

using UINT = unsigned int;
using DWORD = std::uint32_t;
using DWORD_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// A window handle. 0 is never a window. Handles are not reused within a
// process (the counter would take four billion windows to wrap), so a stale
// handle can only ever miss.
using HWND = std::uint32_t;
