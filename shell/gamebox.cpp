// SPDX-License-Identifier: MIT
#include "shell/gamebox.h"

#include "shell/keyguard.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace {
int Exec(QMessageBox::Icon icon, QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, QGuiApplication::applicationDisplayName(), text, buttons, parent);
    // Texts may carry what players typed or a file held (names): never markup.
    box.setTextFormat(Qt::PlainText);
    return ExecGuarded(box);
}
} // namespace

void ShowGameMessage(QWidget* Parent, const QString& Text)
{
    Exec(QMessageBox::Information, Parent, Text, QMessageBox::Ok);
}

bool AskGameQuestion(QWidget* Parent, const QString& Text)
{
    return Exec(QMessageBox::Question, Parent, Text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

int ExecGuarded(QDialog& Box)
{
    TKeyGuard::Install(&Box);
    return Box.exec();
}
