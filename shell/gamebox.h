// SPDX-License-Identifier: MIT
// The boxes the game puts up between frames (a wave announced, the end of a
// game, the question whether to play again), each with a key guard so that
// keys still held from play cannot answer it. They are modal and return when
// the box has been answered; the box is gone by then.
#pragma once

#include <QString>

class QDialog;
class QWidget;

// A message with an OK button.
void ShowGameMessage(QWidget* Parent, const QString& Text);

// A question with Yes and No; true for Yes.
bool AskGameQuestion(QWidget* Parent, const QString& Text);

// Runs a dialog of the game's modally behind a key guard; its exec() result.
int ExecGuarded(QDialog& Box);
