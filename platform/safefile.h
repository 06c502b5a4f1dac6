// SPDX-License-Identifier: MIT
// The one way the program reads a file it is given (its settings, the
// gallery, a game's record): only a regular file of a size that fits what it
// holds. A FIFO would block the open or the read for good, a device such as
// /dev/zero would be read until memory ran out, and a file of gigabytes must
// not be read whole before anything is shown; each of these is refused
// without being read, and a caller must then leave it as it is.
//
// The path is checked before it is opened, so that a device is never opened
// at all (opening some has effects of its own), and again with fstat on a
// descriptor opened without blocking, in case the path was swapped between.
// The bytes are read up to one past the limit, so a file that grows while it
// is read is refused too.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

enum class TFileRead {
    Read,    // a regular file within the limit (its bytes, if asked for)
    Missing, // nothing at the path (a link to nothing is refused, not missing)
    Refused, // anything else: not a regular file, too large, unreadable
};

// Reads the file at path into *bytes (when bytes is not null; with null, only
// opens and checks it). On a refusal, *why (when not null) says why in a few
// words for a warning, such as "not a regular file".
TFileRead ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* why = nullptr);

// What a save does about a file already at its path.
enum class TSaveOver {
    // An existing regular file is replaced; it keeps its owner, group and
    // mode where this process may set them.
    Replace,
    // An existing file of that name, of any kind, fails the save with EEXIST
    // and is left alone: for files that must never take another's place.
    Never,
};

// Writes bytes to the file at path (a native path; a link there is not
// followed, a caller that wants its target resolves it first) so that the
// file is either as it was or whole: through a temporary file of its own
// beside it, written whole, flushed to the disk and closed, then renamed
// into place and the folder flushed. Every step is checked; on a failure
// (a full disk, a size limit, no permission, a folder that is not there)
// the temporary file is removed, nothing else has changed, errno says why
// and the answer is false.
//
// The temporary file, ".<name>.zarnok-XXXXXX", is held locked while it
// lives, so that a leftover nobody holds locked is one whose save was
// killed.
bool SaveFileAtomically(const QByteArray& path, const QByteArray& bytes, TSaveOver over);
// Removes from the folder the temporary files of killed saves of the files
// whose names `wanted` accepts: regular files of this user's that no save
// holds locked. A save in progress, and every other file, is left alone.
void RemoveKilledSaves(const QByteArray& folder, const std::function<bool(const QByteArray& name)>& wanted);
