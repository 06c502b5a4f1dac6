// SPDX-License-Identifier: MIT
// TAttract: while the program waits for the players (the first wave's box,
// "Play Again?"), after a while with no key it plays the best games of the
// gallery from their records over the playfield, in the board's own shape
// within it, with "Press any key"; any key or click stops it and the box is
// back as it was, untouched by that key.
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

class TAttract : public QObject {
    Q_OBJECT
public:
    static constexpr int IdleMs = 30000;

    // Records: the paths to play in turn (best first); none: no attract.
    TAttract(QWidget* Over, QStringList Records, int Idle = IdleMs);
    ~TAttract() override;

    bool Playing() const { return game_ != nullptr; }
    int RecordsPlayed() const { return played_; }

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
    bool swallowRelease_ = false;
    bool inFrame_ = false;
    bool stopAfterFrame_ = false;
};
