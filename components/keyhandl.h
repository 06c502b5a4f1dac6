// SPDX-License-Identifier: MIT
// TKeyboardHandler: is this key held down right now?
//
// The game polls it once a frame for each player's keys, so two players can
// hold keys at once and nothing waits in a queue. It keeps no state of its
// own: every answer is read afresh from the key-state table, which the key
// router keeps (input/keyrouter.h; the main window makes sure there is one).
// With no router every key reads as up.
#pragma once

#include "platform/types.h"

#include <QObject>

class TKeyboardHandler : public QObject {
    Q_OBJECT

public:
    explicit TKeyboardHandler(QObject* owner = nullptr);

    // The key that types Ch is down. Letters of either case name their
    // letter key and ' ' the space bar; Shift and Caps Lock play no part.
    // Every other character names no key and reads as up.
    bool IsCharDown(char Ch) const;
    // The key with this virtual-key code is down at this moment; 0x10 and
    // 0x11 are down while either Shift or either Control is.
    bool IsKeyDown(Word VirtualKey) const;
};
