// SPDX-License-Identifier: MIT
// The main window playing a record (zarnok --replay FILE, or a line of the
// gallery): the same board and rules as a game, fed the record's keys.
#include "components/chronome.h"
#include "shell/gamebox.h"
#include "shell/main.h"
#include "shell/records.h"
#include "shell/score.h"
#include "surface/wingpnt.h"

#include <QAction>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>

void TfrmMain::StartReplay(TGameRecord Record)
{
    playback_ = std::make_unique<TPlayback>(std::move(Record));
    const struct {
        const char* name;
        Qt::Key key;
        std::function<void()> run;
    } keys[] = {
        {"actReplayNormal", Qt::Key_1, [this] { SetReplaySpeed(1); }},
        {"actReplayDouble", Qt::Key_2, [this] { SetReplaySpeed(2); }},
        {"actReplayFour", Qt::Key_4, [this] { SetReplaySpeed(4); }},
        {"actReplayPause", Qt::Key_Space, [this] { ToggleReplayPause(); }},
        {"actReplayStep", Qt::Key_Period, [this] { StepReplay(); }},
    };
    for (const auto& k : keys) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(k.name));
        action->setShortcut(QKeySequence(k.key));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, k.run);
        addAction(action);
    }
}

void TfrmMain::UpdateReplayTitle()
{
    QString title = QStringLiteral("Zarnok - Replay - Wave ") + QString::number(Game.Wave - 1);
    if (replaySpeed_ != 1)
        title += QStringLiteral(" - x") + QString::number(replaySpeed_);
    if (replayPaused_)
        title += QStringLiteral(" - Paused (Space goes on, . plays one frame)");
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
    if (playback_->AfterFrame(Game) == TPlayback::TState::Playing)
        return;
    Timer1->SetEnabled(false);
    const TGameRecord& r = playback_->Record();
    const auto name = [&r](int p) {
        const QString n = QString::fromStdString(r.Names[p]);
        return n.isEmpty() ? QStringLiteral("Player %1").arg(p + 1) : n;
    };
    const QString text =
        playback_->State() == TPlayback::TState::Finished
            ? QStringLiteral("The record has played to its end: %1 scored %2, %3 scored %4.")
                  .arg(name(0))
                  .arg(r.Scores[0])
                  .arg(name(1))
                  .arg(r.Scores[1])
            : QString::fromStdString(playback_->Problem());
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

void TfrmMain::HookGalleryRecords()
{
    if (!Scores)
        return;
    Scores->LineVerified = [](const QString& line) { return records::Verified(line); };
    Scores->PlayLine = [this](const QString& line) {
        const QString path = records::RecordOf(line);
        if (path.isEmpty()) {
            ShowGameMessage(Scores, QStringLiteral("There is no record of this game."));
            return;
        }
        // In a window of its own, so the gallery and any game stay as they are.
        if (!ProgramPath.isEmpty() &&
            !QProcess::startDetached(ProgramPath, {QStringLiteral("--replay"), path}))
            ShowGameMessage(Scores, QStringLiteral("The record could not be played."));
    };
}

void TfrmMain::FinishRecordChecks()
{
    for (QProcess* check : findChildren<QProcess*>(QStringLiteral("recordCheck"), Qt::FindDirectChildrenOnly))
        if (check->state() != QProcess::NotRunning)
            check->waitForFinished(5000);
}

void TfrmMain::VerifyInBackground(const QString& Path, const QStringList& Lines)
{
    if (ProgramPath.isEmpty())
        return;
    auto* check = new QProcess(this);
    check->setObjectName(QStringLiteral("recordCheck"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    check->setProcessEnvironment(environment);
    check->setStandardOutputFile(QProcess::nullDevice());
    check->setStandardErrorFile(QProcess::nullDevice());
    connect(check, &QProcess::finished, this, [this, check, Lines](int code, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && code == 0) {
            for (const QString& line : Lines)
                records::SetVerified(line, true);
            if (Scores)
                Scores->lbScore()->viewport()->update();
        }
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
