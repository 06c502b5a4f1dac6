// SPDX-License-Identifier: MIT
// Shortcuts that work while the players hold their keys.
//
// Shift and Control are player keys (player 2 thrusts and fires with them by
// default), so a shortcut for plain P would not fire while player 2 thrusts:
// Qt sees Shift+P. These lists take the key with any of the two held as well.
#pragma once

#include <QKeySequence>
#include <QList>

inline QList<QKeySequence> WithPlayersModifiers(QKeyCombination key)
{
    const Qt::KeyboardModifiers base = key.keyboardModifiers();
    QList<QKeySequence> all;
    for (Qt::KeyboardModifiers extra :
         {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier),
          Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ShiftModifier | Qt::ControlModifier})
        all << QKeySequence(QKeyCombination(base | extra, key.key()));
    return all;
}

inline QList<QKeySequence> WithPlayersModifiers(std::initializer_list<QKeyCombination> keys)
{
    QList<QKeySequence> all;
    for (QKeyCombination key : keys)
        all << WithPlayersModifiers(key);
    return all;
}
