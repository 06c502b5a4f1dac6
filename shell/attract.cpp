// SPDX-License-Identifier: MIT
#include "shell/attract.h"

#include "game/headless.h"
#include "game/pilot.h"
#include "game/playback.h"
#include "input/keyrouter.h"
#include "shell/records.h"
#include "shell/viewmode.h"
#include "surface/wingpnt.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QWidget>

#include <algorithm>


namespace {
// A computer's game in the show ends after a minute if it has not before.
constexpr int PilotShowFrames = 50 * 60;

// The window's own keys (full screen: F11, Alt+Enter) are no answer to the
// box: they work as they do in play, and the show plays on in the window
// they switch. Alt alone too: it comes down before the Enter.
bool IsWindowKey(const QEvent* Event)
{
    if (Event->type() != QEvent::KeyPress && Event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(Event);
    return key->key() == Qt::Key_F11 || key->key() == Qt::Key_Alt ||
           ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::AltModifier));
}
} // namespace

TAttract::TAttract(QWidget* Over, QStringList Records, int Idle)
    : QObject(Over), over_(Over), records_(std::move(Records)),
      // Each show's games differ; the seed is the show's own, drawn from
      // nobody's generator.
      pilotSeed_(std::uint32_t(QDateTime::currentMSecsSinceEpoch()))
{
    idle_.setSingleShot(true);
    idle_.setInterval(Idle);
    connect(&idle_, &QTimer::timeout, this, [this] { Start(); });
    frames_.setInterval(20);
    connect(&frames_, &QTimer::timeout, this, [this] { Frame(); });
    TKeyRouter::Instance().Add(TKeyRouter::TStage::Attract, this,
                               [this](QObject*, QEvent* event) { return Consume(event); });
    over_->installEventFilter(this);
    idle_.start();
}

TAttract::~TAttract() { Stop(); }

const TGame* TAttract::Shown() const { return game_ ? &game_->Game : nullptr; }

bool TAttract::Consume(QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
        if (Playing() && !IsWindowKey(Event)) {
            // The key that stops the show answers nothing.
            if (Event->type() != QEvent::ShortcutOverride) {
                // A frame lets the event loop run: the game it is drawing
                // goes only once the frame is over.
                if (inFrame_)
                    stopAfterFrame_ = true;
                else
                    Stop();
                swallowRelease_ = Event->type() == QEvent::KeyPress;
            }
            Event->accept();
            return true;
        }
        idle_.start();
        break;
    case QEvent::KeyRelease:
        if (swallowRelease_ && !static_cast<QKeyEvent*>(Event)->isAutoRepeat()) {
            swallowRelease_ = false;
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

bool TAttract::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == over_ && Event->type() == QEvent::Resize && Playing())
        LayOut();
    return QObject::eventFilter(Watched, Event);
}

void TAttract::Start()
{
    if (Playing())
        return;
    screen_ = new QWidget(over_);
    screen_->setAutoFillBackground(true);
    QPalette black = screen_->palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    screen_->setPalette(black);
    try {
        game_ = std::make_unique<THeadlessGame>(AssetsIn(QStringLiteral(":/")));
    } catch (...) {
        delete screen_;
        screen_ = nullptr;
        return;
    }
    game_->PlayOn = false;
    // The records' game plays on a field of its own; this board only shows it.
    board_ = new TWinGPaintBox(screen_);
    board_->ShowField(&game_->Game.Field);
    board_->SetPaletteDIB(&game_->PalettePicture());
    line_ = new QLabel(tr("Press any key"), screen_);
    line_->setAlignment(Qt::AlignCenter);
    LayOut();
    screen_->show();
    screen_->raise();
    NextRecord();
    frames_.start();
}

void TAttract::LayOut()
{
    // The records' board keeps its shape, however the board it plays over
    // is stretched; black round it, as round a screen.
    screen_->setGeometry(over_->rect());
    TWinGPaintBox& board = *board_;
    const QRect r = BoardRect(TViewMode::KeepShape, screen_->rect(),
                              QSize(board.PhysicalWidth(), board.PhysicalHeight()));
    board.SetBounds(Integer(r.x()), Integer(r.y()), Integer(r.width()), Integer(r.height()));
    QFont font = line_->font();
    font.setPointSize(std::max(9, screen_->height() / 34));
    line_->setFont(font);
    const int h = line_->sizeHint().height();
    line_->setGeometry(0, screen_->height() - h - h / 2, screen_->width(), h);
}

void TAttract::NextPilotGame()
{
    ++pilotGames_;
    pilotFrames_ = 0;
    pilotSeed_ = pilotSeed_ * 1664525u + 1013904223u;
    pilots_[0] = std::make_unique<TPilot>(1, TPilotLevel::Hard, pilotSeed_ ^ 0x5A5A5A5Au);
    pilots_[1] = std::make_unique<TPilot>(2, TPilotLevel::Medium, pilotSeed_ ^ 0xA5A5A5A5u);
    game_->Begin(pilotSeed_);
}

void TAttract::NextRecord()
{
    if (records_.isEmpty()) {
        NextPilotGame();
        return;
    }
    // A record that will not read is passed over.
    for (int tries = 0; tries < records_.size(); ++tries) {
        const QString path = records_[next_];
        next_ = (next_ + 1) % int(records_.size());
        QString error;
        if (auto record = records::Load(path, &error)) {
            playback_ = std::make_unique<TPlayback>(std::move(*record));
            playback_->Begin(game_->Game);
            ++played_;
            return;
        }
    }
    Stop();
}

void TAttract::Frame()
{
    if ((!playback_ && !pilots_[0]) || stopAfterFrame_)
        return;
    inFrame_ = true;
    if (playback_) {
        game_->Frame(playback_->NextKeys());
    } else {
        const TFrameKeys one = pilots_[0]->Decide(game_->Game);
        const TFrameKeys two = pilots_[1]->Decide(game_->Game);
        game_->Frame(TFrameKeys{std::uint16_t(one.Bits | two.Bits)});
    }
    try {
        board_->Present();
    } catch (...) {
        // Without the plug-in there is no show; the game waiting goes on.
        inFrame_ = false;
        Stop();
        return;
    }
    inFrame_ = false;
    if (stopAfterFrame_) {
        Stop();
        return;
    }
    if (!playback_) {
        if (!game_->Game.InPlay || ++pilotFrames_ >= PilotShowFrames)
            NextPilotGame();
    } else if (playback_->AfterFrame(game_->Game) != TPlayback::TState::Playing) {
        NextRecord();
    }
}

void TAttract::Stop()
{
    stopAfterFrame_ = false;
    if (!Playing())
        return;
    frames_.stop();
    playback_.reset();
    pilots_[0].reset();
    pilots_[1].reset();
    game_.reset();  // puts back the waiting game's world
    delete screen_;
    screen_ = nullptr;
    board_ = nullptr;
    line_ = nullptr;
    idle_.start();
}
