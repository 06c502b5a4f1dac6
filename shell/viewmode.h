// SPDX-License-Identifier: MIT
// How the board fills the room the window gives it: stretched (as the game
// always did), the largest size of the board's own shape, or the largest
// whole multiple of its pixels. The choice is kept in the game's own
// settings file.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

enum class TViewMode { Stretch, KeepShape, WholePixels };

inline constexpr TViewMode ViewModes[] = {TViewMode::Stretch, TViewMode::KeepShape, TViewMode::WholePixels};

// Where a board of physical size physical goes in area. Keep the shape and
// whole pixels are centred, with what is left over round them; whole pixels
// that do not fit even once shrink as keep the shape does. An empty area or
// board gives an empty rectangle at the area's corner.
QRect BoardRect(TViewMode mode, const QRect& area, const QSize& physical);

// "Stretch to the window", "Keep the shape", "Whole pixels".
QString ViewModeTitle(TViewMode mode);

// The mode kept in the settings file; Stretch when there is none, and when
// the value is not one of ours (with a warning on standard error).
TViewMode LoadViewMode();
// False with the reason in error when the file could not be written.
bool SaveViewMode(TViewMode mode, QString* error = nullptr);
