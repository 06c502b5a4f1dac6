// SPDX-License-Identifier: MIT
#include "shell/main.h"

#include "components/chronome.h"
#include "components/keyhandl.h"
#include "components/stringhl.h"
#include "game/ship.h"
#include "input/keybindings.h"
#include "pictures/dib.h"
#include "pictures/lkuptabl.h"
#include "platform/appexcept.h"
#include "platform/random.h"
#include "platform/shmpresent.h"
#include "platform/terminaltext.h"
#include "shell/framehold.h"
#include "shell/attract.h"
#include "shell/gamebox.h"
#include "shell/image.h"
#include "shell/newgame.h"
#include "shell/padhost.h"
#include "shell/playershortcut.h"
#include "shell/pointerhide.h"
#include "shell/onlineplay.h"
#include "shell/records.h"
#include "shell/runaheadsetting.h"
#include "shell/palette.h"
#include "shell/quitsignal.h"
#include "shell/score.h"
#include "shell/shipbadge.h"
#include "surface/wingpnt.h"
#include "ui_main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <cstdio>

namespace {
class TMainWorld : public TGameWorld {
public:
    explicit TMainWorld(TfrmMain& w) : w(w) {}
    TStringHolder& Outlines() override { return *w.strPoints; }
    TSpriteField& Board() override { return w.Game.Field; }
    TDIB& OvalithPicture() override { return *w.dibOvalith; }
    TDIB& BraskoPicture() override { return *w.dibBrasko; }
    TDIB& UsPicture() override { return *w.dibUs; }
    TShip* Ship1() override { return w.Ship1; }
    TShip* Ship2() override { return w.Ship2; }
    TGameEvents* Events() override { return w.Game.Events(); }

private:
    TfrmMain& w;
};

// No smaller than keeps the panel's group boxes and legends whole, with the
// board at a quarter of its designed size at least.
QSize MinimumSize(const QWidget& panel, const QRect& board)
{
    int bottom = 0;
    for (const QWidget* child : panel.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        bottom = std::max(bottom, child->geometry().bottom() + 1);
    return {2 * board.left() + board.width() / 4 + panel.width(),
            std::max(bottom + board.top(), 2 * board.top() + board.height() / 4)};
}

QStringList RockOutlines()
{
    QFile file(QStringLiteral(":/points.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}
} // namespace

TfrmMain::TfrmMain(QWidget* parent)
    : QWidget(parent), LookupTable1(new TLookupTable(this)), ui(std::make_unique<Ui::TfrmMain>()),
      world_(std::make_unique<TMainWorld>(*this)), Game(*world_, LookupTable1, *this)
{
    ui->setupUi(this);
    board = ui->board;
    // The board shows the game's field; its settings below are the field's.
    board->ShowField(&Game.Field);

    // The non-visual components and their designed values, in one place.
    dibOvalith = new TDIB(this);
    dibBrasko = new TDIB(this);
    dibUs = new TDIB(this);
    strPoints = new TStringHolder(this);
    strPoints->SetStrings(RockOutlines());
    keyboard = new TKeyboardHandler(this);
    Timer1 = new TChronomer(this);
    Timer1->SetInterval(20);
    Timer1->SetResolution(20);
    Timer1->SetEnabled(false);
    Timer1->OnTimer = [this](QObject* sender) { ftTimer(sender); };
    Pads = new TPadHost(board,
                        {{{ui->Label2, ui->Label3, ui->Label4, ui->Label5, ui->Label6},
                          {ui->Label9, ui->Label10, ui->Label11, ui->Label12, ui->Label13}}},
                        this);

    board->SetPhysicalWidth(368);
    board->SetPhysicalHeight(305);
    board->WrapHorizontal() = true;
    board->WrapVertical() = true;
    board->AutoBlank() = false;
    board->AutoBlankColor() = 0;
    board->OffsetX() = 0;
    board->OffsetY() = 0;
    board->SetLookupTable(LookupTable1);
    board->OnWinGPostPaint = [this](TWinGPaintBox* sender) { boardWinGPostPaint(sender); };

    Bindings = LoadKeyBindings();
    View = LoadViewMode();
    RunAheadWanted = LoadRunAhead();
    Seats = LoadSeats();
    Game.Seats = Seats;
    UpdateLegends();

    AddGalleryEntry();
    AddOnlineEntry();
    AddPlayerCommands();
    AddPauseCommands();
    AddNewGameCommand();
    // Out of the way of the playfield while the game is played.
    new TPointerHider(this, [this] { return Game.InPlay && Timer1->Enabled() && !GamePaused() && !BoxUp(); });
    setMinimumSize(MinimumSize(*ui->Panel1, board->geometry()));
    RecordPanelDesign();
    resize(InitialSize());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    FinishRecordChecks();
    FormDestroy();
    Timer1->SetEnabled(false);
}

void TfrmMain::FormCreate()
{
    ResizeCount = 0;
    Randomize();
    NewSprites.clear();
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    // A window opened larger than designed (its size kept from the last
    // run, or a large screen's) has its board laid out in it at once: its
    // first resize, which comes before this, leaves the board as designed.
    if (size() != designedSize_)
        LayOutBoard();
    StartPresenter();
    // The first game opens with a modal box; run it from the event loop
    // rather than from inside the show.
    QTimer::singleShot(0, this, [this] {
        try {
            FormShow();
        } catch (...) {
            HandleApplicationException(this, std::current_exception());
        }
    });
}

void TfrmMain::FormShow()
{
    TImage* pictures[] = {Palette->imOvalith(), Palette->imBrasko(), Palette->imHallow()};
    TDIB* dibs[] = {dibOvalith, dibBrasko, dibUs};
    for (int i = 0; i < 3; ++i)
        dibs[i]->LoadFromBitmap(pictures[i]->Picture());
    board->SetPaletteDIB(dibOvalith);
    board->AutoBlank() = true;
    Timer1->SetEnabled(true);
    if (playback_) {
        playback_->Begin(Game);
        ShowReplayKeys();
    }
    else if (onlineAtStart_)
        QTimer::singleShot(0, this, [this] { ShowOnlineDialog(); });
    else
        NewGame();
}

void TfrmMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The panel keeps to the right edge, as designed, and grows with the window.
    if (const double scale = PanelScale(size(), designedSize_); scale != panelScale_)
        ScalePanel(scale);
    ui->Panel1->setGeometry(width() - ui->Panel1->width(), 0, ui->Panel1->width(), height());
    FormResize();
}

void TfrmMain::FormResize()
{
    ResizeCount = Integer(ResizeCount + 1);
    if (ResizeCount == 1)
        return;
    LayOutBoard();
}

void TfrmMain::FormDestroy() { NewSprites.clear(); }

void TfrmMain::ftTimer(QObject*)
{
    // A tick under a pause (the frames were switched on behind it) is the
    // last one until the pause ends.
    if (pause_.Paused()) {
        framesWanted_ = true;
        Timer1->SetEnabled(false);
        return;
    }
    if (InTick)
        return;
    InTick = true;
    try {
        // A record played faster runs several frames a tick; a game online
        // runs as many as the other side allows.
        const int frames = playback_ ? replaySpeed_ : 1;
        if (online_)
            OnlineTick();
        else
            for (int i = 0; i < frames && Timer1->Enabled(); ++i)
                RunFrame();
    } catch (...) {
        // A frame that fails (the plug-in missing, say) fails again at every
        // tick, and each tick's error box would open while the first is still
        // showing: the game stops here, so the error is shown once.
        Timer1->SetEnabled(false);
        InTick = false;
        throw;
    }
    InTick = false;
}

void TfrmMain::RunFrame(bool Present)
{
    const QPointer<TfrmMain> alive(this);
    ++frameDepth_;
    inRules_ = false;
    try {
        // The field draws straight into the buffer the board presents.
        board->PrepareSurface();
        const TFrameKeys keys = FrameKeys();
        // The loop has just run: it called us.
        framePump_.Restart();
        QElapsedTimer step;
        step.start();
        Game.Step(keys);
        const std::int64_t stepNs = step.nsecsElapsed();
        if (alive) {
            inRules_ = false;
            if (playback_)
                ReplayFrameDone();
            if (Present && RunAheadNow())
                PresentAhead(stepNs);
            if (Present)
                board->Present();
            // Always, whatever the slice says: this pass carries the repaint.
            framePump_.Pump();
        }
    } catch (...) {
        if (alive && --frameDepth_ == 0)
            RunPutOff();
        throw;
    }
    if (alive && --frameDepth_ == 0)
        RunPutOff();
}

bool TfrmMain::RunAheadNow() const
{
    return RunAheadWanted && !online_ && (!playback_ || replaySpeed_ == 1) && runAheadBudget_.Allows();
}

void TfrmMain::PresentAhead(std::int64_t StepNs)
{
    QElapsedTimer ahead;
    ahead.start();
    runAhead_.Run();
    const std::int64_t slotNs = std::int64_t(Timer1->Interval()) * 1000000;
    if (runAheadBudget_.Took(StepNs + ahead.nsecsElapsed(), slotNs))
        PrintToTerminal(stderr, tr("Run-ahead is off: a frame with it takes more than a third of the %1 ms "
                                   "between frames on this machine.")
                                    .arg(Timer1->Interval()));
}

void TfrmMain::SetRunAhead(bool On)
{
    RunAheadWanted = On;
    QString error;
    if (!SaveRunAhead(On, &error))
        PrintToTerminal(stderr, error);
}

TFrameKeys TfrmMain::FrameKeys()
{
    if (online_)
        return onlineKeys_;
    if (playback_)
        return playback_->NextKeys();
    TFrameKeys keys = Pads->Read(ReadKeyboard());
    // A game online whose other machine is gone goes on with one player
    // here, who flew with either player's keys: they still do.
    if (const int gone = Game.Record.StandIn.Seat; gone != 0) {
        const int here = 3 - gone;
        const auto five = std::uint16_t((keys.Bits | keys.Bits >> PlayerActionCount) & ((1u << PlayerActionCount) - 1));
        keys.Bits = std::uint16_t(five << (PlayerActionCount * (here - 1)));
    }
    return SeatKeys(keys);
}

bool TfrmMain::BetweenSprites()
{
    const QPointer<TfrmMain> alive(this);
    framePump_.Poll();
    return !alive.isNull();
}

void TfrmMain::SpritesMoved()
{
    if (board->OnWinGPostPaint)
        board->OnWinGPostPaint(board);
}

void TfrmMain::RunPutOff()
{
    const QPointer<TfrmMain> alive(this);
    inRules_ = false;
    while (!putOff_.empty()) {
        std::vector<std::function<void()>> due;
        due.swap(putOff_);
        for (auto& action : due) {
            action();
            if (!alive)
                return;
        }
    }
}

void TfrmMain::AfterFrame(std::function<void()> Action)
{
    if (BeforeRules())
        putOff_.push_back(std::move(Action));
    else
        Action();
}

void TfrmMain::boardWinGPostPaint(TWinGPaintBox*)
{
    // The sprites have moved: from here on the frame is the rules', and a
    // box they put up takes what the players do as it comes.
    inRules_ = true;
    // The rules know no clock: the record of a game gets its date from the
    // window, at the game's first frame (every frame the rollback runs has
    // its rules too: one left out would part the two games).
    if (!playback_ && Game.InPlay && Game.Record.FrameCount() == 0)
        Game.Record.StartDate = QDateTime::currentMSecsSinceEpoch();
}

TFrameKeys TfrmMain::ReadKeyboard() const { return FrameKeysFromKeyboard(Bindings); }

void TfrmMain::AnnounceWave(Integer AWave)
{
    // Whoever plays (the players, a record, a game online), the panels show
    // whose ship is whose.
    ShowShipBadges();
    // A record plays on without the players' boxes; a game online shows a
    // banner, once, when the wave's frame is first run.
    if (playback_)
        return;
    if (online_) {
        if (!OnlineReplaying())
            ShowBanner(tr("Get Ready for Wave %1").arg(AWave), 2500);
        return;
    }
    Timer1->SetEnabled(false);
    // Waiting for the players before the first wave of a game: the best
    // games play meanwhile.
    std::unique_ptr<TAttract> attract;
    if (AWave == 1)
        attract = std::make_unique<TAttract>(board, AttractRecords());
    // Either player's fire key answers it as well: hands already on the keys.
    newGameBox_ = TNewGameBox::Wave;
    ShowGameMessage(this, tr("Get Ready for Wave %1").arg(AWave),
                    {Bindings.Key(1, TPlayerAction::Fire), Bindings.Key(2, TPlayerAction::Fire)});
    newGameBox_ = TNewGameBox::None;
    BeginChosenGame();
}

void TfrmMain::ShowWaveTitle(Integer AWave) { setWindowTitle(tr("Zarnok - Velmora Edition - Wave %1").arg(AWave)); }

void TfrmMain::WaveReady(Integer AWave)
{
    ShowWaveTitle(AWave);
    if (online_) {
        setWindowTitle(windowTitle() + OnlineTitle());
        return;
    }
    if (playback_) {
        UpdateReplayTitle();
        return;
    }
    Timer1->SetEnabled(true);
}

void TfrmMain::UpdatePanels()
{
    ui->dfScore1->setText(QString::number(PlayerScore[1]));
    ui->dfScore2->setText(QString::number(PlayerScore[2]));
    ui->dfShips1->setText(QString::number(ShipsLeft[1]));
    ui->dfShips2->setText(QString::number(ShipsLeft[2]));
    ShowSeats();
}

void TfrmMain::GameEnded(Longint Score1, Longint Score2)
{
    // A record's game ends in its own frame; the playback says so. A game
    // online is over once both sides agree it is (onlineplay.cpp).
    if (playback_ || online_)
        return;
    Timer1->SetEnabled(false);
    // The game ends within a frame: the one in which it ended stays behind
    // the boxes (a replay of its record ends on the same picture).
    board->Present();
    if (!closingGame_)
        ShowGameMessage(this, tr("* * G A M E   O V E R * *"));
    QString lines[2], names[2];
    OfferScores(Score1, Score2, lines, names);
    KeepRecord(lines, names);
    if (closingGame_ || TerminationRequested())
        return;
    ExecGuarded(*Scores);
    auto attract = std::make_unique<TAttract>(board, AttractRecords());
    newGameBox_ = TNewGameBox::PlayAgain;
    const bool answer = AskGameQuestion(this, tr("Play Again?"));
    newGameBox_ = TNewGameBox::None;
    // Start in the "New game" dialog over the question is a yes, with its seats.
    const bool again = std::exchange(newGameChosen_, false) || answer;
    attract.reset();
    if (again) {
        Timer1->SetEnabled(true);
        Game.NewGame();
    } else {
        QCoreApplication::quit();
    }
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (BeforeRules()) {
        event->ignore();
        AfterFrame([this] { close(); });
        return;
    }
    if (online_) {
        OnlineClose(event);
        return;
    }
    // Between games (or before the first) there is nothing to lose, nor in
    // a record being played.
    if (!Game.InPlay || playback_) {
        QWidget::closeEvent(event);
        return;
    }
    TPlayBreak hold(*this);
    if (!AskGameQuestion(this, tr("End this game?"))) {
        event->ignore();
        return;
    }
    // The game ends as a game does, so that both scores reach the gallery
    // (with their names), and the gallery is saved before the window goes:
    // once the window is closed, the program is on its way out.
    hold.GameOver();
    EndGameUnasked();
    // A gallery that could not be read is not saved, and the program says so
    // once, at its end.
    if (Scores->LoadError().isEmpty()) {
        try {
            Scores->FormDestroy();
        } catch (...) {
            HandleApplicationException(this, std::current_exception());
        }
    }
    QWidget::closeEvent(event);
}

void TfrmMain::EndGameUnasked()
{
    // The game ends as a game does, so that both scores reach the gallery
    // (with their names) and its record is kept; nothing else of the end of
    // a game is shown.
    Timer1->SetEnabled(false);
    closingGame_ = true;
    const auto done = qScopeGuard([this] { closingGame_ = false; });
    Game.EndOfGame();
}

void TfrmMain::KeepGameAfterSignal()
{
    if (online_) {
        // As a player who leaves: the other machine is told, and the window
        // is not begun again on a game of its own.
        online_->CloseAfter = true;
        online_->Play->Quit();
        FinishOnline();
        return;
    }
    if (Game.InPlay && !playback_)
        EndGameUnasked();
}

void TfrmMain::ShowGallery()
{
    if (BeforeRules())
        return AfterFrame([this] { ShowGallery(); });
    TPlayBreak hold(*this, net::TAwayReason::Gallery);
    ExecGuarded(*Scores);
}

void TfrmMain::AddGalleryEntry()
{
    auto* gallery = new QAction(tr("High Scores"), this);
    gallery->setObjectName(QStringLiteral("actGallery"));
    // As F1 and F11 do, also while player 2 holds Shift or Control.
    gallery->setShortcuts(WithPlayersModifiers(QKeyCombination(Qt::Key_F2)));
    gallery->setShortcutContext(Qt::WindowShortcut);
    connect(gallery, &QAction::triggered, this, [this] {
        if (Scores)
            ShowGallery();
    });
    addAction(gallery);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TfrmMain::KeepRecord(const QString (&Lines)[2], const QString (&Names)[2])
{
    // A game ended at its first wave's box (closed, or a signal) never ran a
    // frame: nothing to replay, and a record of it could not be checked.
    if (Game.Record.FrameCount() == 0)
        return;
    // Still the game that ended: the next one begins only after the boxes.
    TGameRecord record = Game.Record;
    record.GameVersion = records::GameVersion().toStdString();
    for (int p = 0; p < 2; ++p)
        record.Names[p] = Names[p].toStdString();
    QString error;
    const QString name = records::Save(record, &error);
    if (name.isEmpty()) {
        // The game goes on without its record; the gallery keeps the scores.
        // The players are told where they look, and a log gets the reason.
        PrintToTerminal(stderr, tr("the record of this game was not kept: %1").arg(error));
        if (!closingGame_)
            ShowGameMessage(this, tr("The scores are in the gallery, but the record of this game was not kept:\n%1")
                                      .arg(error));
        return;
    }
    QStringList linked;
    for (const QString& line : Lines)
        if (!line.isEmpty()) {
            records::Link(line, name);
            linked << line;
        }
    records::Prune(Scores->Lines());
    if (!linked.isEmpty())
        VerifyInBackground(records::Folder() + u'/' + name, linked);
}

void TfrmMain::ShowShipBadges()
{
    // Both ships exist once a game has begun; their colours are indices into
    // the playfield's palette, which is the first picture's.
    const TDIB* palette = board->PaletteDIB();
    const std::pair<TShip*, QGroupBox*> players[] = {{Ship1, ui->grp1}, {Ship2, ui->grp2}};
    for (const auto& [ship, group] : players) {
        if (!ship || ship->BaseVertices.empty() || !palette)
            continue;
        QPolygon outline;
        for (const TVertex& v : ship->BaseVertices)
            outline << QPoint(v.Point.X, v.Point.Y);
        const TRGBQuad c = palette->Palette[ship->BaseVertices.front().Color];
        auto* badge = group->findChild<TShipBadge*>(QString(), Qt::FindDirectChildrenOnly);
        if (!badge) {
            badge = new TShipBadge(group);
            badge->PlaceBesideTitle(group);
        }
        badge->SetShip(outline, QColor(c.rgbRed, c.rgbGreen, c.rgbBlue));
    }
}
