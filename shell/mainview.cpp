// SPDX-License-Identifier: MIT
// The main window's side that players reach for between games: the Controls
// dialog, the key legends, full screen and how the board fills the window.
#include "shell/main.h"

#include "components/chronome.h"
#include "input/keyrouter.h"
#include "platform/shmpresent.h"
#include "platform/terminaltext.h"
#include "shell/gamebox.h"
#include "shell/controls.h"
#include "shell/framehold.h"
#include "shell/padhost.h"
#include "shell/playershortcut.h"
#include "shell/shipbadge.h"
#include "surface/wingpnt.h"
#include "ui_main.h"

#include <QActionGroup>
#include <QGroupBox>
#include <QLabel>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace {
// Left to right, top to bottom, and from the board's edge: as designed.
constexpr int BoardMargin = 8;
} // namespace

void TfrmMain::ShowControlsDialog()
{
    if (BeforeRules())
        return AfterFrame([this] { ShowControlsDialog(); });
    // Once the dialog is closed the players say ready with their (perhaps
    // new) fire keys, and have their hands back on the keys before play
    // goes on.
    TPlayBreak pause(*this, net::TAwayReason::Controls);
    if (ShowControls(this, Bindings, &Pads->Input()))
        UpdateLegends();
}

void TfrmMain::UpdateLegends()
{
    QLabel* const legends[2][PlayerActionCount] = {
        {ui->Label2, ui->Label3, ui->Label4, ui->Label5, ui->Label6},
        {ui->Label9, ui->Label10, ui->Label11, ui->Label12, ui->Label13},
    };
    std::array<std::array<QString, PlayerActionCount>, PlayerCount> lines;
    for (int player = 1; player <= PlayerCount; ++player) {
        const QStringList full = Bindings.Legend(player);
        const QStringList brief = Bindings.Legend(player, true);
        for (int i = 0; i < PlayerActionCount; ++i) {
            // The labels keep their designed size: a key name that would be
            // cut off there is given short.
            QLabel* label = legends[player - 1][i];
            const bool fits = label->fontMetrics().horizontalAdvance(full[i]) <= label->width();
            lines[player - 1][i] = fits ? full[i] : brief[i];
        }
    }
    // The pads' side shows them for the players on the keyboard.
    Pads->SetKeyboardLegends(lines);
}

QRect TfrmMain::BoardArea() const
{
    return QRect(BoardMargin, BoardMargin, width() - 2 * BoardMargin - ui->Panel1->width(),
                 height() - 2 * BoardMargin);
}

void TfrmMain::LayOutBoard()
{
    const QRect r = BoardRect(View, BoardArea(), QSize(board->PhysicalWidth(), board->PhysicalHeight()));
    // Between frames this shows the last one again at the new size: a board
    // paused through F11 or a resize keeps its picture.
    board->SetBounds(Integer(r.x()), Integer(r.y()), Integer(r.width()), Integer(r.height()));
    if (GamePaused())
        ShowPause();
    if (replayKeys_ && replayKeys_->isVisible())
        PlaceReplayKeys();
    update(BoardArea());
}

void TfrmMain::RecordPanelDesign()
{
    designedSize_ = size();
    designedPanelWidth_ = ui->Panel1->width();
    panelDesign_.clear();
    for (QWidget* widget : ui->Panel1->findChildren<QWidget*>())
        panelDesign_.push_back({widget, widget->geometry(), widget->font()});
}

void TfrmMain::ScalePanel(double Scale)
{
    panelScale_ = Scale;
    const auto scaled = [Scale](int v) { return int(std::lround(v * Scale)); };
    ui->Panel1->resize(scaled(designedPanelWidth_), ui->Panel1->height());
    for (const TDesignedWidget& d : panelDesign_) {
        if (!d.Widget)
            continue;
        QFont font = d.Font;
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * Scale);
        d.Widget->setFont(font);
        d.Widget->setGeometry(scaled(d.Geometry.x()), scaled(d.Geometry.y()), scaled(d.Geometry.width()),
                              scaled(d.Geometry.height()));
    }
    // The badges sit beside their titles, which have just grown.
    for (auto* group : {ui->grp1, ui->grp2})
        if (auto* badge = group->findChild<TShipBadge*>(QString(), Qt::FindDirectChildrenOnly))
            badge->PlaceBesideTitle(group);
    UpdateLegends();
}

QSize TfrmMain::InitialSize() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() : designedSize_;
    if (const QSize kept = LoadWindowSize(); kept.isValid())
        return kept.boundedTo(room);
    return DefaultWindowSize(room, QSize(board->PhysicalWidth(), board->PhysicalHeight()), designedSize_,
                             designedPanelWidth_, BoardMargin);
}

void TfrmMain::KeepWindowSize() const
{
    // A record played back is a look at another game: it leaves the
    // players' own window as it was.
    if (!shown_ || Replaying())
        return;
    QString error;
    if (!SaveWindowSize(normalGeometry().size(), &error))
        std::fprintf(stderr, "zarnok: %s\n", qPrintable(error));
}

void TfrmMain::SetView(TViewMode Mode)
{
    if (BeforeRules())
        return AfterFrame([this, Mode] { SetView(Mode); });
    View = Mode;
    QString error;
    if (!SaveViewMode(Mode, &error))
        PrintToTerminal(stderr, error);
    // Before the first resize the board keeps its designed place, as ever.
    if (ResizeCount >= 1)
        LayOutBoard();
}

void TfrmMain::ToggleFullScreen()
{
    if (BeforeRules())
        return AfterFrame([this] { ToggleFullScreen(); });
    if (isFullScreen())
        showNormal();
    else
        showFullScreen();
}

void TfrmMain::StartPresenter()
{
    if (presenter_ || !DirectPresentWanted())
        return;
    QString why;
    presenter_ = TShmPresenter::Start(board, &why);
    // Elsewhere than on X11 Qt's painting is the way; on X11 whoever wonders
    // why the game costs more than it should learns why.
    if (!presenter_ && QGuiApplication::platformName() == QLatin1String("xcb"))
        PrintToTerminal(stderr, tr("The board is painted through Qt: %1.").arg(why));
}

void TfrmMain::paintEvent(QPaintEvent*)
{
    // Round a board that keeps its shape the frame is black, as a screen
    // would be; stretched, there is only the designed margin.
    if (View == TViewMode::Stretch)
        return;
    QPainter painter(this);
    painter.fillRect(BoardArea(), Qt::black);
}

void TfrmMain::AddPlayerCommands()
{
    auto* controls = new QAction(tr("Controls..."), this);
    controls->setObjectName(QStringLiteral("actControls"));
    controls->setShortcuts(WithPlayersModifiers(QKeyCombination(Qt::Key_F1)));
    connect(controls, &QAction::triggered, this, [this] { ShowControlsDialog(); });

    auto* full = new QAction(tr("Full screen"), this);
    full->setObjectName(QStringLiteral("actFullScreen"));
    full->setCheckable(true);
    full->setShortcuts(WithPlayersModifiers({QKeyCombination(Qt::Key_F11), Qt::ALT | Qt::Key_Return,
                                             Qt::ALT | Qt::Key_Enter}));
    connect(full, &QAction::triggered, this, [this] { ToggleFullScreen(); });

    // The submenu belongs to the window, which outlives every action in it.
    auto* viewMenu = new QMenu(tr("View"), this);
    auto* group = new QActionGroup(viewMenu);
    for (TViewMode mode : ViewModes) {
        QAction* action = viewMenu->addAction(ViewModeTitle(mode), this, [this, mode] { SetView(mode); });
        action->setCheckable(true);
        action->setChecked(mode == View);
        group->addAction(action);
    }
    // Whether the board answers the keys a frame sooner; online the rollback
    // has its frames and a fast replay none to spare, so there it stays off.
    viewMenu->addSeparator();
    QAction* ahead = viewMenu->addAction(tr("Show a frame ahead"), this, [this](bool on) { SetRunAhead(on); });
    ahead->setObjectName(QStringLiteral("actRunAhead"));
    ahead->setCheckable(true);
    ahead->setChecked(RunAheadWanted);
    QAction* view = viewMenu->menuAction();
    view->setObjectName(QStringLiteral("actView"));

    for (QAction* action : {controls, full, view}) {
        action->setShortcutContext(Qt::WindowShortcut);
        // A key held down does it once: F11's repeats switched the window
        // in and out of full screen for as long as it was held.
        action->setAutoRepeat(false);
        addAction(action);
    }
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // Qt flags most repeats, but the X server sends one as a release and a
    // press at the same moment, and now and then (the window going full
    // screen, say) Qt passes such a press on unflagged, as if the key had
    // been let go and pressed again. Its shortcut is not let fire: the press
    // goes on as a plain key.
    TKeyRouter::Instance().Add(TKeyRouter::TStage::ReservedKeys, this,
                               [this, released = std::pair<int, quint64>()](QObject* watched, QEvent* event) mutable {
        if (event->type() != QEvent::KeyRelease && event->type() != QEvent::ShortcutOverride)
            return false; // only releases and a press's shortcut look matter here
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (event->type() == QEvent::KeyRelease) {
            if (!key->isAutoRepeat())
                released = {key->key(), key->timestamp()};
            return false;
        }
        if (!KeyGoesTo(watched, this) || key->timestamp() == 0 ||
            released != std::pair<int, quint64>(key->key(), key->timestamp()))
            return false;
        event->accept();
        return true;
    });

    // The same keys while one of the game's boxes is up (the wave's "Get
    // Ready", a question), where the window's shortcuts do not reach: the
    // box stays up, and what the key opens comes up over it.
    TKeyRouter::Instance().Add(TKeyRouter::TStage::ReservedKeys, this, [this](QObject* watched, QEvent* event) {
        if (event->type() != QEvent::KeyPress || !ReservedKeysBox(watched))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat())
            return false;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::AltModifier)) {
            ToggleFullScreen();
            return true;
        }
        if (key->modifiers() & (Qt::AltModifier | Qt::MetaModifier))
            return false;
        switch (key->key()) {
        case Qt::Key_F1:
            ShowControlsDialog();
            return true;
        case Qt::Key_F2:
            if (Scores)
                ShowGallery();
            return true;
        case Qt::Key_F11:
            ToggleFullScreen();
            return true;
        default:
            return false;
        }
    });
}

void TfrmMain::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // The menu's tick follows the window, however it got there.
    if (auto* full = findChild<QAction*>(QStringLiteral("actFullScreen")))
        full->setChecked(isFullScreen());
    if (isMinimized())
        PauseGame();
}
