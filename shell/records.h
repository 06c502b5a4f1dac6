// SPDX-License-Identifier: MIT
// The records of games on disk: every game's record is written to the
// user's data folder when the game ends, and the gallery's lines refer to
// theirs through the game's own settings (never through VORLAN.INI, whose
// lines older files and other programs rely on).
//
// The settings name only a file in the records folder, and a name is used
// only when it has the folder's own pattern, so a changed settings file
// cannot point the game at another path.
#pragma once

#include "game/record.h"

class TPlayback;

#include <QString>
#include <QStringList>

#include <optional>

namespace records {

// The newest records kept; older ones go unless a gallery line refers to
// them.
inline constexpr int KeptRecords = 100;

// <data folder>/Zarnok/replays, the data folder by the rules of the
// configuration folder's (platform/configdir.h). Tests point it elsewhere.
QString Folder();
void SetFolder(const QString& folder);

// Writes the record atomically into Folder() under a new name made from its
// start date. The file's name, or empty with the reason in *error.
QString Save(const TGameRecord& record, QString* error);
// Reads a record file (a regular file, not larger than a record can be).
std::optional<TGameRecord> Load(const QString& path, QString* error);

// The gallery line refers to the record file of that name.
void Link(const QString& galleryLine, const QString& fileName);
// The record of a gallery line (a full path), or empty.
QString RecordOf(const QString& galleryLine);
// Whether the line's record played back to its own scores.
void SetVerified(const QString& galleryLine, bool verified);
bool Verified(const QString& galleryLine);

// Removes records beyond the KeptRecords newest, except those the given
// gallery lines refer to, and what saves that were killed left behind, and
// forgets links to records that are gone.
void Prune(const QStringList& galleryLines);

// The version of the game that writes records ("1.0").
QString GameVersion();

// Why a playback stopped, in the player's language; empty while it plays or
// once it has finished as recorded.
QString PlaybackProblem(const TPlayback& playback);

// Whether a name is one this program gives a record file.
bool IsRecordFileName(const QString& name);

} // namespace records
