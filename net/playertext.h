// SPDX-License-Identifier: MIT
// The texts of net/ that a player reads (why a game ended, why a join
// failed) are marked for Qt's translation tools, which find them by this
// name, in the context "TNetSession"; the window translates them when it
// shows them. net/ itself links no Qt.
#pragma once

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif
