// SPDX-License-Identifier: MIT
// The boxes the game puts up between frames (a wave announced, the end of a
// game, the question whether to play again), each with a key guard so that
// keys still held from play cannot answer it. They are modal and return when
// the box has been answered; the box is gone by then.
#pragma once

#include <QList>
#include <QString>

class QDialog;
class QObject;
class QWidget;

// A message with an OK button. AnswerKeys (virtual-key codes; the players'
// fire keys, say) answer it too, once past the guard.
void ShowGameMessage(QWidget* Parent, const QString& Text, const QList<int>& AnswerKeys = {});

// A question with Yes and No; true for Yes.
bool AskGameQuestion(QWidget* Parent, const QString& Text);

// Runs a dialog of the game's modally behind a key guard; its exec() result.
int ExecGuarded(QDialog& Box);

// The program's own keys (F1, F2, F11, M) act while Box is up, as they do
// on the playfield, and the box stays up; for boxes with nothing to type
// into. The game's messages and questions let them through.
void LetReservedKeysThrough(QWidget* Box);
// A key event on its way to Watched is for this window: Watched is its
// native window or one of its widgets.
bool KeyGoesTo(const QObject* Watched, const QWidget* Window);
// The box up now that lets them through, when the key event on its way to
// Watched goes to it; nullptr otherwise.
QWidget* ReservedKeysBox(QObject* Watched);
