// SPDX-License-Identifier: MIT
// TAttract: while the program waits for the players (the first wave's box,
// "Play Again?"), after a while with no key it plays the best games of the
// gallery from their records over the playfield, in the board's own shape
// within it, with "Press any key"; any key or click stops it and the box is
// back as it was, untouched by that key. The window's full-screen keys (F11,
// Alt+Enter) are not such a key: they switch the window, the show plays on. With no record to play (a fresh
// install) the computer flies both ships instead, a game a minute at most.
//
// The records play on a game of their own, and the program's generator and
// game world are put back when it stops, so the waiting game is exactly as
// it was.
//
// Ownership: a child of the widget it plays over (the board); made for the
// time a box is up and gone with it.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <memory>

class QLabel;
class QWidget;
class THeadlessGame;
class TWinGPaintBox;
class TPlayback;
class TPilot;
class TGame;

class TAttract : public QObject {
    Q_OBJECT
public:
    static constexpr int IdleMs = 30000;

    // Records: the paths to play in turn (best first); none: the computer
    // plays.
    TAttract(QWidget* Over, QStringList Records, int Idle = IdleMs);
    ~TAttract() override;

    bool Playing() const { return game_ != nullptr; }
    int RecordsPlayed() const { return played_; }
    // Games the computer has begun in the show.
    int PilotGamesPlayed() const { return pilotGames_; }
    // The game shown, while the show plays.
    const TGame* Shown() const;

protected:
    // Follows the window it plays over.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The key router's look at a key or a click: any one ends the show.
    bool Consume(QEvent* Event);
    void Start();
    void Stop();
    void LayOut();
    void NextRecord();
    void NextPilotGame();
    void Frame();

    QWidget* over_;
    QStringList records_;
    int next_ = 0;
    int played_ = 0;
    QTimer idle_;
    QTimer frames_;
    QWidget* screen_ = nullptr;
    TWinGPaintBox* board_ = nullptr;  // a child of screen_
    QLabel* line_ = nullptr;
    std::unique_ptr<THeadlessGame> game_;
    std::unique_ptr<TPlayback> playback_;
    std::unique_ptr<TPilot> pilots_[2];
    int pilotGames_ = 0;
    int pilotFrames_ = 0;
    std::uint32_t pilotSeed_ = 0;
    bool swallowRelease_ = false;
    bool inFrame_ = false;
    bool stopAfterFrame_ = false;
};
