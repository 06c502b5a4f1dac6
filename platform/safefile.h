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

enum class TFileRead {
    Read,    // a regular file within the limit (its bytes, if asked for)
    Missing, // nothing at the path (a link to nothing is refused, not missing)
    Refused, // anything else: not a regular file, too large, unreadable
};

// Reads the file at path into *bytes (when bytes is not null; with null, only
// opens and checks it). On a refusal, *why (when not null) says why in a few
// words for a warning, such as "not a regular file".
TFileRead ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* why = nullptr);

