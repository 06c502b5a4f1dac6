// SPDX-License-Identifier: MIT
// The user's folders as the game finds them in the environment it is given.
//
// ConfigFolder: where VORLAN.INI and the game's own settings file live.
// It follows the XDG base-directory rules, with the holes of a bare
// environment closed: XDG_CONFIG_HOME when it is an absolute path (a relative
// one is ignored, as the rules say: it would name a folder under whatever the
// current directory happens to be); otherwise ".config" in the home folder,
// taken from HOME when that is an absolute path and from the password
// database otherwise. (With HOME unset, a plain lookup would give the root
// of the file system, "//.config".)
//
// DataFolder: where the records of games are kept, by the same rules:
// XDG_DATA_HOME when absolute, otherwise ".local/share" in the home folder.
#pragma once

#include <QString>

QString ConfigFolder();
QString DataFolder();

// Unsets TMPDIR when it does not name a folder this process can write into
// (missing, a file, read-only, relative), so that Qt and every library fall
// back to the system's own temporary folder. Left as it was, Qt reads such a
// TMPDIR as an empty path and makes its runtime folder at the root of the file
// system. Call before the application object is made.
void DropUnusableTempFolder();
