// SPDX-License-Identifier: MIT
// TPadHost: the main window's side of the game pads. Once per frame it polls
// the pads beside the keyboard and folds them into the frame's keys; a pad
// plugged in during a game is announced in a short line on the board, a pad
// pulled out from under a player is said there too and asks for the pause;
// the legends beside the board name the pad's buttons for a player on a pad;
// the window's message boxes can be answered from a player's pad (padbox.h).
//
// Ownership: the host is a child of the main window. It owns the pad input
// layer and the notice label (a child of the board); it only refers to the
// board and the legend labels, which the window owns and which outlive it.
#pragma once

#include "input/padinput.h"

#include <QObject>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QWidget;

class TPadHost : public QObject {
    Q_OBJECT
public:
    // A player's five legend labels in the panel's order: Left, Right,
    // Thrust, Fire, Hyperspace.
    using TLegend = std::array<QLabel*, PlayerActionCount>;
    static constexpr std::array<TPlayerAction, PlayerActionCount> LegendOrder = {
        TPlayerAction::Left, TPlayerAction::Right, TPlayerAction::Thrust, TPlayerAction::Fire,
        TPlayerAction::Hyperspace};

    // How long a notice stays on the board: three seconds of play.
    static constexpr int NoticeFrames = 150;

    // Reads the players' pad choices from the game's settings and takes the
    // pads already plugged in without a word.
    TPadHost(QWidget* board, const std::array<TLegend, PlayerCount>& legends, QObject* parent = nullptr);
    ~TPadHost() override;

    TPadInput& Input() { return *input_; }

    // Once per frame, with the keys the keyboard has: the keys of the frame.
    TFrameKeys Read(TFrameKeys keyboard);

    // Start on a pad that serves a player (start true), or a player's pad
    // pulled out during a game (start false). Whatever the window does with
    // it, a player whose pad is gone has no input, so the ship stops turning
    // and firing.
    std::function<void(bool start)> OnPause;

    // The line shown on the board, hidden when there is nothing to say.
    QLabel* Notice() const { return notice_; }
    void ShowNotice(const QString& text);

    // The legends of players on a pad name its buttons; those of players on
    // the keyboard get back the text they had.
    void ShowLegends();
    // The keyboard players' legend lines from now on (their keys changed),
    // in the panel's order; shown at once.
    void SetKeyboardLegends(const std::array<std::array<QString, PlayerActionCount>, PlayerCount>& lines);
    // One player's legend lines on a pad, in the panel's order.
    static std::array<QString, PlayerActionCount> PadLegend(const TPadBindings& bindings);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<TPadInput> input_;
    QWidget* board_;
    std::array<TLegend, PlayerCount> legends_;
    std::array<std::array<QString, PlayerActionCount>, PlayerCount> keyboardText_;
    QLabel* notice_;
    int noticeLeft_ = 0;
};
