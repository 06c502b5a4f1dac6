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

// The scale of the score panel (its text, boxes and ship outlines) in a
// window of client size client, the designed window being designed: as the
// window has grown against the designed one, the side that grew less
// deciding, and never below 1.
double PanelScale(const QSize& client, const QSize& designed);

// The window's first size on a screen whose free room is screen: the
// largest whole multiple of the board (physical) that fits two thirds of
// the screen, with the margins and the panel (at the scale that size gives)
// round it, as long as all of that fits the screen. At least the designed
// window, whose panel is panelWidth wide.
QSize DefaultWindowSize(const QSize& screen, const QSize& physical, const QSize& designed, int panelWidth,
                        int margin);

// The window's size kept in the settings file from the last run; an empty
// size when there is none or the value is not a size.
QSize LoadWindowSize();
bool SaveWindowSize(const QSize& size, QString* error = nullptr);

// "Stretch to the window", "Keep the shape", "Whole pixels".
QString ViewModeTitle(TViewMode mode);

// Whether the board may be put on screen by the game itself on X11
// (platform/shmpresent.h) rather than repainted by Qt: [View] DirectPresent
// in the settings file, on unless false; the environment variable
// ZARNOK_NO_DIRECT_PRESENT set to anything but 0 turns it off whatever the
// file says.
bool DirectPresentWanted();

// The mode kept in the settings file; Stretch when there is none, and when
// the value is not one of ours (with a warning on standard error).
TViewMode LoadViewMode();
// False with the reason in error when the file could not be written.
bool SaveViewMode(TViewMode mode, QString* error = nullptr);
