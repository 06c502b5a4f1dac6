// SPDX-License-Identifier: MIT
#include "shell/gamebox.h"

#include "input/keyrouter.h"
#include "shell/keyguard.h"
#include "shell/quitsignal.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QKeyEvent>
#include <QMessageBox>

namespace {
// Shows the game's messages and questions, and tells which window a key event is meant for. Both
// kinds of box are built in Exec and run by ExecGuarded, which also takes other dialogs and shows
// nothing once the program is ending. LetReservedKeysThrough marks a box, and ReservedKeysBox
// later finds the mark on the active modal window.
int Exec(QMessageBox::Icon icon, QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons,
         const QList<int>& answerKeys = {})
{
    QMessageBox box(icon, QGuiApplication::applicationDisplayName(), text, buttons, parent);
    // Texts may carry what players typed or a file held (names): never markup.
    box.setTextFormat(Qt::PlainText);
    LetReservedKeysThrough(&box);
    TKeyGuard::Install(&box);
    // After the guard, which keeps a fire key still held or hammered from
    // play from answering.
    if (!answerKeys.isEmpty())
        TKeyRouter::Instance().Add(TKeyRouter::TStage::Players, &box, [&box, answerKeys](QObject* watched, QEvent* event) {
            if (event->type() != QEvent::KeyPress || !box.isVisible() || !KeyGoesTo(watched, &box))
                return false;
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->isAutoRepeat() || !answerKeys.contains(VirtualKeyFromQt(key->key(), key->modifiers())))
                return false;
            box.accept();
            return true;
        });
    return ExecGuarded(box);
}
} // namespace

void ShowGameMessage(QWidget* Parent, const QString& Text, const QList<int>& AnswerKeys)
{
    // The result is dropped: an answer key closes the box through accept(), not through one of its
    // buttons.
    Exec(QMessageBox::Information, Parent, Text, QMessageBox::Ok, AnswerKeys);
}

bool AskGameQuestion(QWidget* Parent, const QString& Text)
{
    // Whatever is not Yes counts as no, including the Rejected that ExecGuarded returns while the
    // program is ending.
    return Exec(QMessageBox::Question, Parent, Text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

int ExecGuarded(QDialog& Box)
{
    // The program is ending on a signal: nobody is left to answer.
    if (TerminationRequested())
        return QDialog::Rejected;
    TKeyGuard::Install(&Box);
    return Box.exec();
}

namespace {
const char* const ReservedKeysWork = "zarnokReservedKeysWork";
} // namespace

// A dynamic property lives and dies with the widget, so no list of marked boxes has to be kept.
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
    // Qt sends a key to the native window first and then to a widget in it, so both count. The
    // handle is null until that window exists, and then it matches nothing.
    if (Watched == static_cast<const QObject*>(Window->windowHandle()))
        return true;
    const auto* widget = qobject_cast<const QWidget*>(Watched);
    return widget && widget->window() == Window;
}
