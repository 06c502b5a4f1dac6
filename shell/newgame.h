// SPDX-License-Identifier: MIT
// The "New game" dialog (F4 and the context menu): who flies each ship, a
// player (at the keyboard or on a pad, as the Controls dialog has it), the
// computer at a level, or nobody; Start begins a game with those seats. The
// seats are kept in our settings ([Seats] of zarnok.ini) for the games
// after; the designed start, two players at the keyboard, is the default.
//
// Also the seats' names as players read them, for the panels, the gallery,
// a replay and --verify.
//
// Ownership: the dialog owns its widgets (Qt children); it edits a copy of
// the seats it is given.
#pragma once

#include "game/seats.h"

#include <QDialog>
#include <QString>

#include <array>

class QComboBox;
class QLabel;
class QPushButton;

// "easy", "medium", "hard".
QString PilotLevelName(TPilotLevel Level);
// "Computer (hard)": the computer's name in the gallery and on the panel.
QString ComputerTitle(TPilotLevel Level);
// A seat for a line of text: "a player", "the computer (hard)", "nobody".
QString SeatDescription(const TSeat& Seat);

// The seats kept in our settings; a value that is no seat (or two empty
// seats) gives the default, with a line on standard error.
TSeats LoadSeats();
// False, with *Error for the player, when the file did not take them.
bool SaveSeats(const TSeats& Seats, QString* Error);
// A seat as kept in the settings file, and back (nullopt: not a seat).
QString SeatSetting(const TSeat& Seat);
std::optional<TSeat> SeatFromSetting(const QString& Text);

class TNewGameDialog : public QDialog {
    Q_OBJECT
public:
    TNewGameDialog(const TSeats& Seats, QWidget* Parent = nullptr);

    // The seats chosen.
    TSeats Seats() const;
    // Picks a seat's choice (a test, as a player would with the list).
    void Choose(int Player, const TSeat& Seat);
    QComboBox* SeatBox(int Player) const { return seats_[std::size_t(Player - 1)]; }
    QPushButton* StartButton() const { return start_; }

private:
    void Check();

    std::array<QComboBox*, PlayerCount> seats_{};
    QLabel* problem_ = nullptr;
    QPushButton* start_ = nullptr;
};
