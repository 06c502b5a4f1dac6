// SPDX-License-Identifier: MIT
#include "shell/soundcontrol.h"

#include "audio/sound.h"
#include "shell/main.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

TSoundControl::TSoundControl(TSound& sound, QWidget* window, QObject* parent)
    : QObject(parent), Sound(sound), Window(window)
{
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        Sound.SetHeld(TSound::hoNoFocus, state != Qt::ApplicationActive);
    });
}

TSoundControl::~TSoundControl()
{
    qApp->removeEventFilter(this);
}

bool TSoundControl::eventFilter(QObject* watched, QEvent* event)
{
    // Every box of the game is modal over the window, and the frames stop
    // while it is up.
    if (watched == Window && (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked))
        Sound.SetPlayStopped(event->type() == QEvent::WindowBlocked);
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only on the playfield itself: typing a name with an M in it into
        // the gallery's prompt must not mute the game. The event reaches the
        // filter once per object it passes through, so only the window's own
        // delivery counts.
        if (key->key() == Qt::Key_M && !key->isAutoRepeat() &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && Window &&
            QApplication::activeModalWidget() == nullptr && QApplication::activeWindow() == Window &&
            watched == static_cast<QObject*>(Window->window()->windowHandle())) {
            Sound.ToggleMute();
            Sound.SaveSettings();
        }
    }
    return QObject::eventFilter(watched, event);
}

void ConnectSound(TSound& sound, TfrmMain& main)
{
    main.Game.SetEvents(&sound);
    main.OnPauseChanged = [&sound](bool paused) { sound.SetHeld(TSound::hoPaused, paused); };
    new TSoundControl(sound, &main, &main);
}
