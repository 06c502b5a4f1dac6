// SPDX-License-Identifier: MIT
#include "shell/gamebox.h"

#include "shell/keyguard.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QMessageBox>

namespace {
int Exec(QMessageBox::Icon icon, QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, QGuiApplication::applicationDisplayName(), text, buttons, parent);
    // Texts may carry what players typed or a file held (names): never markup.
    box.setTextFormat(Qt::PlainText);
    LetReservedKeysThrough(&box);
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

namespace {
const char* const ReservedKeysWork = "zarnokReservedKeysWork";
} // namespace

void LetReservedKeysThrough(QWidget* Box) { Box->setProperty(ReservedKeysWork, true); }

QWidget* ReservedKeysBox(QObject* Watched)
{
    QWidget* box = QApplication::activeModalWidget();
    return box && box->property(ReservedKeysWork).toBool() && KeyGoesTo(Watched, box) ? box : nullptr;
}

bool KeyGoesTo(const QObject* Watched, const QWidget* Window)
{
    if (!Window || !Watched)
        return false;
    if (Watched == static_cast<const QObject*>(Window->windowHandle()))
        return true;
    const auto* widget = qobject_cast<const QWidget*>(Watched);
    return widget && widget->window() == Window;
}
