// SPDX-License-Identifier: MIT
// zarnok --verify FILE: a record played again as fast as the machine can,
// with no window, to say whether it reproduces its own game.
#pragma once

#include <QString>

#include <cstdio>

// Prints the players, the recorded and the replayed scores and whether every
// checksum matched to out, a reason to err when the file cannot be used.
// 0 only when the record played to its end and reproduced its own scores;
// 1 otherwise. Needs a QApplication (any platform, offscreen will do).
int VerifyRecordFile(const QString& path, std::FILE* out, std::FILE* err);
