// SPDX-License-Identifier: MIT
// Whether the board is shown a frame ahead (game/runahead.h) where the game
// allows it: kept in our own settings file as [View] RunAhead, on unless the
// players turned it off.
#pragma once

#include <QString>

// On when there is no such value; a value that is not true or false is on,
// with a warning on standard error.
bool LoadRunAhead();
// False with the reason in error when the file could not be written.
bool SaveRunAhead(bool on, QString* error = nullptr);
