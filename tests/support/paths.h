// SPDX-License-Identifier: MIT
// Where tests find inputs that live outside the project: the shared BMP
// corpus sits beside the checkout and is absent from a user's own clone, so
// tests that need it skip when this returns an empty string.
#pragma once

#include <QDir>
#include <QString>

inline QString SharedCorpusDir(const QString& sub)
{
    const QString dir = QStringLiteral(ZARNOK_SOURCE_DIR "/../shared/corpus/") + sub;
    return QDir(dir).exists() ? QDir(dir).absolutePath() : QString();
}
