// SPDX-License-Identifier: MIT
#include "shell/soundcontrol.h"

#include "audio/sound.h"
#include "input/keyrouter.h"
#include "shell/gamebox.h"
#include "shell/main.h"
#include "surface/wingpnt.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QWindow>

#include <algorithm>

namespace {
// A loudspeaker struck through, small in the board's corner: seen at a
// glance, in the way of nothing.
class TMuteMark : public QWidget {
public:
    explicit TMuteMark(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("muteMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setToolTip(QCoreApplication::translate("TSoundControl", "Muted (M)"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = width();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 150));
        p.drawRoundedRect(rect(), s / 5, s / 5);
        p.setBrush(Qt::white);
        const QPointF speaker[] = {{s * 0.18, s * 0.38}, {s * 0.32, s * 0.38}, {s * 0.52, s * 0.2},
                                   {s * 0.52, s * 0.8},  {s * 0.32, s * 0.62}, {s * 0.18, s * 0.62}};
        p.drawPolygon(speaker, 6);
        p.setPen(QPen(QColor(255, 80, 80), std::max<qreal>(1.5, s / 10), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.62, s * 0.36), QPointF(s * 0.84, s * 0.64));
        p.drawLine(QPointF(s * 0.84, s * 0.36), QPointF(s * 0.62, s * 0.64));
    }
};
} // namespace

TSoundControl::TSoundControl(TSound& sound, QWidget* window, QObject* parent, QWidget* board)
    : QObject(parent), Sound(sound), Window(window), Board(board ? board : window)
{
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        Sound.SetHeld(TSound::hoNoFocus, state != Qt::ApplicationActive);
    });
    if (!Window)
        return;
    Window->installEventFilter(this);
    if (Board != Window)
        Board->installEventFilter(this);
    TKeyRouter::Instance().Add(TKeyRouter::TStage::ReservedKeys, this,
                               [this](QObject* watched, QEvent* event) { return MuteKey(watched, event); });

    Menu = new QMenu(tr("Sound"), Window);
    Menu->menuAction()->setObjectName(QStringLiteral("actSound"));
    // M itself is read from the keys (it must not be a shortcut that a
    // name typed into a box could trigger); the menu only shows it.
    MuteEntry = Menu->addAction(tr("Mute") + QStringLiteral("\tM"), this, [this] { ToggleMute(); });
    MuteEntry->setObjectName(QStringLiteral("actMute"));
    MuteEntry->setCheckable(true);
    Menu->addSeparator();
    auto* volumes = new QActionGroup(Menu);
    for (const int percent : Volumes) {
        QAction* entry = Menu->addAction(tr("Volume %1 %").arg(percent), this, [this, percent] { SetVolume(percent); });
        entry->setObjectName(QStringLiteral("actVolume%1").arg(percent));
        entry->setCheckable(true);
        entry->setData(percent);
        volumes->addAction(entry);
    }
    Window->addAction(Menu->menuAction());

    Mark = new TMuteMark(Board);
    ShowState();
}

TSoundControl::~TSoundControl()
{
    delete Menu;
    delete Mark;
}

void TSoundControl::ToggleMute()
{
    Sound.ToggleMute();
    Sound.SaveSettings();
    ShowState();
}

void TSoundControl::SetVolume(int percent)
{
    Sound.SetVolume(percent);
    Sound.SetMuted(false);
    Sound.SaveSettings();
    ShowState();
}

void TSoundControl::ShowState()
{
    if (MuteEntry)
        MuteEntry->setChecked(Sound.Muted());
    if (Menu)
        for (QAction* entry : Menu->actions())
            if (entry->data().isValid())
                entry->setChecked(entry->data().toInt() == Sound.Volume());
    if (Mark) {
        Mark->setVisible(Sound.Muted());
        PlaceMark();
    }
}

void TSoundControl::PlaceMark()
{
    if (!Mark || !Board)
        return;
    // Grows with the board, so that it reads the same full screen.
    const int side = std::clamp(Board->height() / 14, 16, 64);
    const int margin = side / 4;
    Mark->setGeometry(Board->width() - side - margin, margin, side, side);
    Mark->raise();
}

bool TSoundControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Board && event->type() == QEvent::Resize)
        PlaceMark();
    // Every box of the game is modal over the window, and the frames stop
    // while it is up.
    if (watched == Window && (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked))
        Sound.SetPlayStopped(event->type() == QEvent::WindowBlocked);
    return QObject::eventFilter(watched, event);
}

bool TSoundControl::MuteKey(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_M || key->isAutoRepeat() || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // On the playfield, or in a box that lets the program's keys through:
    // typing a name with an M in it into the gallery's prompt must not mute
    // the game. Taken at its first stop, so that it counts once.
    const bool onWindow = QApplication::activeModalWidget() == nullptr && KeyGoesTo(watched, Window);
    if (!onWindow && !ReservedKeysBox(watched))
        return false;
    ToggleMute();
    return true;
}

void ConnectSound(TSound& sound, TfrmMain& main)
{
    main.Game.SetEvents(&sound);
    main.OnPauseChanged = [&sound](bool paused) { sound.SetHeld(TSound::hoPaused, paused); };
    new TSoundControl(sound, &main, &main, main.board);
}
