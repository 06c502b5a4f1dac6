// SPDX-License-Identifier: MIT
// The main window playing a record (zarnok --replay FILE, or a line of the
// gallery): the same board and rules as a game, fed the record's keys.
#include "components/chronome.h"
#include "shell/gamebox.h"
#include "shell/main.h"
#include "shell/newgame.h"
#include "shell/records.h"
#include "shell/score.h"
#include "surface/wingpnt.h"

#include <QAction>
#include <QLabel>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTimer>

#include <algorithm>

void TfrmMain::StartReplay(TGameRecord Record)
{
    playback_ = std::make_unique<TPlayback>(std::move(Record));
    // Also the context menu's entries, so each is named there.
    const struct {
        const char* name;
        const char* text;
        Qt::Key key;
        std::function<void()> run;
    } keys[] = {
        {"actReplayNormal", QT_TR_NOOP("Normal speed"), Qt::Key_1, [this] { SetReplaySpeed(1); }},
        {"actReplayDouble", QT_TR_NOOP("Twice as fast"), Qt::Key_2, [this] { SetReplaySpeed(2); }},
        {"actReplayFour", QT_TR_NOOP("Four times as fast"), Qt::Key_4, [this] { SetReplaySpeed(4); }},
        {"actReplayPause", QT_TR_NOOP("Pause and go on"), Qt::Key_Space, [this] { ToggleReplayPause(); }},
        {"actReplayStep", QT_TR_NOOP("One frame while paused"), Qt::Key_Period, [this] { StepReplay(); }},
        {"actReplayKeys", QT_TR_NOOP("The replay's keys"), Qt::Key_H, [this] { ShowReplayKeys(); }},
    };
    // What a record being played has no use for (a game of the players'
    // own, online or not, and its figures) is greyed.
    for (const char* name : {"actNewGame", "actOnline", "actNetOverlay", "actPause"})
        if (auto* entry = findChild<QAction*>(QLatin1String(name)))
            entry->setEnabled(false);
    for (const auto& k : keys) {
        auto* action = new QAction(tr(k.text), this);
        action->setObjectName(QString::fromLatin1(k.name));
        action->setShortcut(QKeySequence(k.key));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, k.run);
        addAction(action);
    }
    // F1 is help here: a record's keys are the record's, not the players'.
    if (auto* controls = findChild<QAction*>(QStringLiteral("actControls")))
        controls->setShortcuts({});
    findChild<QAction*>(QStringLiteral("actReplayKeys"))->setShortcuts({QKeySequence(Qt::Key_H), QKeySequence(Qt::Key_F1)});

    // Opened from the gallery, the game's own window is where this one would
    // open: it goes a little right and down (or left and up, where the
    // screen ends), so that both are seen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        const QPoint step(room.width() / 10, room.height() / 10);
        const auto inside = [&](QPoint at) {
            return QPoint(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - width())),
                          std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - height())));
        };
        QPoint at = inside(pos() + step);
        if (at == pos())
            at = inside(pos() - step);
        move(at);
    }
}

void TfrmMain::ShowReplayKeys()
{
    if (!replayKeys_) {
        replayKeys_ = new QLabel(board);
        replayKeys_->setObjectName(QStringLiteral("lblReplayKeys"));
        replayKeys_->setTextFormat(Qt::PlainText);
        replayKeys_->setAlignment(Qt::AlignCenter);
        replayKeys_->setWordWrap(true);
        replayKeys_->setAttribute(Qt::WA_TransparentForMouseEvents);
        replayKeys_->setStyleSheet(
            QStringLiteral("color: white; background: rgba(0, 0, 0, 170); padding: 4px; font-weight: bold;"));
        auto* gone = new QTimer(replayKeys_);
        gone->setObjectName(QStringLiteral("replayKeysTimer"));
        gone->setSingleShot(true);
        gone->setInterval(6000);
        connect(gone, &QTimer::timeout, replayKeys_, &QWidget::hide);
    }
    // Who flies each ship now: a seat the computer took over online was the
    // player's before.
    const TSeats& seats = Game.Record.Seats;
    replayKeys_->setText(tr("Ship 1: %1  \u00b7  Ship 2: %2\n")
                             .arg(SeatDescription(seats[0]), SeatDescription(seats[1])) +
                         tr("1 normal speed  \u00b7  2 twice as fast  \u00b7  4 four times\n"
                            "Space pauses and goes on  \u00b7  . one frame while paused\n"
                            "H or F1 shows these keys again"));
    PlaceReplayKeys();
    replayKeys_->show();
    replayKeys_->raise();
    replayKeys_->findChild<QTimer*>(QStringLiteral("replayKeysTimer"))->start();
}

void TfrmMain::PlaceReplayKeys()
{
    // Along the board's foot, in letters that grow with the board.
    QFont font = replayKeys_->font();
    font.setPointSize(std::max(9, board->height() / 34));
    replayKeys_->setFont(font);
    const int h = std::min(board->height(), replayKeys_->heightForWidth(board->width()));
    replayKeys_->setGeometry(0, board->height() - h, board->width(), h);
}

void TfrmMain::UpdateReplayTitle()
{
    QString title = tr("Zarnok - Replay - Wave %1").arg(Game.Wave - 1);
    if (replaySpeed_ != 1)
        title += QStringLiteral(" - x") + QString::number(replaySpeed_);
    if (replayPaused_)
        title += tr(" - Paused (Space goes on, . plays one frame)");
    setWindowTitle(title);
}

void TfrmMain::SetReplaySpeed(int Speed)
{
    if (BeforeRules())
        return AfterFrame([this, Speed] { SetReplaySpeed(Speed); });
    replaySpeed_ = Speed;
    UpdateReplayTitle();
}

void TfrmMain::ToggleReplayPause()
{
    if (BeforeRules())
        return AfterFrame([this] { ToggleReplayPause(); });
    if (!playback_ || playback_->State() != TPlayback::TState::Playing)
        return;
    replayPaused_ = !replayPaused_;
    Timer1->SetEnabled(!replayPaused_);
    // The hums of the record's ships and saucers hold with it.
    if (OnPauseChanged)
        OnPauseChanged(replayPaused_);
    UpdateReplayTitle();
}

void TfrmMain::StepReplay()
{
    if (!replayPaused_ || InTick || playback_->State() != TPlayback::TState::Playing)
        return;
    InTick = true;
    RunFrame();
    InTick = false;
}

void TfrmMain::ReplayFrameDone()
{
    const TPlayback::TState state = playback_->AfterFrame(Game);
    // The computer takes the seat over where it did when played.
    if (playback_->StoodInNow())
        ShowSeats();
    if (state == TPlayback::TState::Playing)
        return;
    Timer1->SetEnabled(false);
    const TGameRecord& r = playback_->Record();
    const auto name = [&r](int p) {
        const QString n = QString::fromStdString(r.Names[p]);
        if (r.Seats[std::size_t(p)].IsComputer())
            return ComputerTitle(r.Seats[std::size_t(p)].Level);
        return n.isEmpty() ? tr("Player %1").arg(p + 1) : n;
    };
    // A game of one ship tells of that one.
    const int alone = r.Seats[0].IsNobody() ? 1 : r.Seats[1].IsNobody() ? 0 : -1;
    const QString text =
        playback_->State() != TPlayback::TState::Finished
            ? records::PlaybackProblem(*playback_)
        : alone >= 0 ? tr("The record has played to its end: %1 scored %2.").arg(name(alone)).arg(r.Scores[alone])
                     : tr("The record has played to its end: %1 scored %2, %3 scored %4.")
                           .arg(name(0))
                           .arg(r.Scores[0])
                           .arg(name(1))
                           .arg(r.Scores[1]);
    // Told outside the frame, then the window goes.
    const auto tell = [this, text] {
        ShowGameMessage(this, text);
        close();
    };
    if (frameDepth_ > 0)
        putOff_.push_back(tell);
    else
        QTimer::singleShot(0, this, tell);
}

void HookGalleryRecords(TfrmScores& Gallery, std::function<QString()> ProgramPath)
{
    Gallery.LineVerified = [](const QString& line) { return records::Verified(line); };
    Gallery.PlayLine = [&Gallery, ProgramPath = std::move(ProgramPath)](const QString& line) {
        const QString path = records::RecordOf(line);
        if (path.isEmpty()) {
            ShowGameMessage(&Gallery, TfrmMain::tr("There is no record of this game."));
            return;
        }
        // In a window of its own, so the gallery and any game stay as they are.
        const QString program = ProgramPath();
        if (!program.isEmpty() && !QProcess::startDetached(program, {QStringLiteral("--replay"), path}))
            ShowGameMessage(&Gallery, TfrmMain::tr("The record could not be played."));
    };
}

void TfrmMain::HookGalleryRecords()
{
    // The program's path is handed over after the windows are made.
    if (Scores)
        ::HookGalleryRecords(*Scores, [this] { return ProgramPath; });
}

void TfrmMain::FinishRecordChecks()
{
    // Finds the checks by the object name VerifyInBackground gives them. A QProcess destroyed
    // while running kills its program, so each gets up to five seconds, one after another: three
    // slow ones can take fifteen.
    for (QProcess* check : findChildren<QProcess*>(QStringLiteral("recordCheck"), Qt::FindDirectChildrenOnly))
        if (check->state() != QProcess::NotRunning)
            check->waitForFinished(5000);
}

// Runs this same program with --verify on the record and takes its exit code as the verdict, so
// the window stays free meanwhile.
void TfrmMain::VerifyInBackground(const QString& Path, const QStringList& Lines)
{
    if (ProgramPath.isEmpty())
        return;
    auto* check = new QProcess(this);
    check->setObjectName(QStringLiteral("recordCheck"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The check then needs no display; the rest of the environment is passed on unchanged.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    check->setProcessEnvironment(environment);
    // Nobody reads the report, so it is thrown away instead of piling up in the process object's
    // buffers.
    check->setStandardOutputFile(QProcess::nullDevice());
    check->setStandardErrorFile(QProcess::nullDevice());
    connect(check, &QProcess::finished, this, [this, check, Lines](int code, QProcess::ExitStatus status) {
        // The exit code means something only after a normal exit, so both are tested; a crash or a
        // mismatch leaves the lines unmarked.
        if (status == QProcess::NormalExit && code == 0) {
            for (const QString& line : Lines)
                records::SetVerified(line, true);
            if (Scores)
                Scores->lbScore()->viewport()->update();
        }
        // Deleted later because the object is still sending this very signal.
        check->deleteLater();
    });
    check->start(ProgramPath, {QStringLiteral("--verify"), Path});
}

QStringList TfrmMain::AttractRecords() const
{
    QStringList paths;
    if (!Scores)
        return paths;
    const QStringList lines = Scores->Lines();
    for (int i = 0; i < lines.size() && i < 10; ++i)
        if (records::Verified(lines[i]))
            if (const QString path = records::RecordOf(lines[i]); !path.isEmpty() && !paths.contains(path))
                paths << path;
    return paths;
}
