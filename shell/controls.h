// SPDX-License-Identifier: MIT
// TfrmControls: the Controls dialog. Each player's five actions with their
// key; click an action and press a key to put it there (any key, Escape
// too, which is player 1's hyperspace; a click cancels).
// A key the bindings refuse is not taken, and the line under the players
// says who has it. "Restore defaults" brings back the designed keys, "Test
// together" checks that the keyboard reports both players' keys held at once,
// and Save keeps the keys in the game's own settings file.
//
// Given the game's pads, each player also chooses "Keyboard" or one of the
// connected pads; a player on a pad has the pad's buttons on the action
// buttons, caught like keys (the next button pressed on that pad), and Save
// puts the players on their pads and keeps the choice by the pad's GUID.
//
// The dialog edits a copy of the bindings it is given; Bindings() is that
// copy, which the caller takes over when exec() returns Accepted (the file
// has then been written). The dialog owns its widgets (children) and the
// rollover check in progress. The pads it is given are the game's; it polls
// them while it is open and changes them only on Save.
//
// Key events reach the dialog's own filter before any of its widgets, so
// that a key being captured or tested never presses a button or moves the
// focus; a test drives the dialog by sending it key events.
#pragma once

#include "input/keybindings.h"
#include "input/padinput.h"
#include "input/rollover.h"

#include <QDialog>
#include <QGroupBox>

#include <array>
#include <memory>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QTimer;

// One player's pad as the dialog edits it: the pad (empty on the keyboard),
// its name to show, and its buttons.
struct TPadChoice {
    QString Guid;
    QString Name;
    TPadBindings Bindings = TPadBindings::Defaults();
};

// One player's part of the dialog: a row per action, the action's name and
// a button with its key. Rows beyond the actions (a choice of input device,
// say) go under them through Rows().
class TPlayerControls : public QGroupBox {
    Q_OBJECT
public:
    TPlayerControls(int player, QWidget* parent = nullptr);

    int Player() const { return player_; }
    QPushButton* KeyButton(TPlayerAction action) const { return buttons_[int(action)]; }
    QGridLayout* Rows() const { return rows_; }

    void ShowKeys(const TKeyBindings& bindings);
    void ShowPadButtons(const TPadBindings& bindings);
    // The action whose key is being asked for, shown on its button.
    void ShowCapture(TPlayerAction action, bool pad = false);

signals:
    void CaptureRequested(int player, TPlayerAction action);

private:
    int player_;
    QGridLayout* rows_;
    std::array<QPushButton*, PlayerActionCount> buttons_{};
};

class TfrmControls : public QDialog {
    Q_OBJECT
public:
    explicit TfrmControls(const TKeyBindings& bindings, QWidget* parent = nullptr, TPadInput* pads = nullptr);
    ~TfrmControls() override;

    const TKeyBindings& Bindings() const { return bindings_; }
    TPlayerControls* PlayerControls(int player) const { return players_[player - 1]; }

    // Clicking an action's button: the next key pressed goes there.
    void StartCapture(int player, TPlayerAction action);
    bool Capturing() const { return capturePlayer_ != 0; }
    // The line under the players: a refusal, or what was just done.
    QString Message() const;

    void RestoreDefaults();

    // With pads: each player's "Keyboard" or pad, and what is chosen there.
    QComboBox* InputChoice(int player) const { return inputChoice_[player - 1]; }
    const TPadChoice& PadChoice(int player) const { return padChoice_[player - 1]; }
    void ChooseInput(int player, const QString& guid);
    // Reads the pads: those that came or went, and a button being caught.
    // A timer calls it while the dialog is open.
    void PollPads();

    // "Test together": a new check of the keys as they stand in the dialog.
    void StartTest();
    bool Testing() const { return test_ != nullptr; }
    const TRolloverCheck* Test() const { return test_.get(); }
    QString TestReport() const;
    // Takes the key sets the last failed test suggested, and tests again.
    void UseSuggestion();

    QPushButton* TestButton() const { return testButton_; }
    QPushButton* SuggestionButton() const { return suggestionButton_; }
    QPushButton* RestoreButton() const { return restoreButton_; }
    QLabel* KeyLight(int index) const { return lights_[index]; }

    // Save: writes the file and closes with Accepted, or says why not.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WatchKeys(QObject* object);
    void KeyPressed(int virtualKey);
    void CancelCapture();
    void TestKey(int virtualKey, bool down);
    void StopTest();
    void ShowKeys();
    void ShowTest();
    void SetMessage(const QString& text);
    void AddPadRows();
    void FillInputChoices();
    bool OnPad(int player) const;
    void PadPressed(int button);
    bool SavePads(QString* error);

    TKeyBindings bindings_;
    std::array<TPlayerControls*, PlayerCount> players_{};
    int capturePlayer_ = 0;
    TPlayerAction captureAction_ = TPlayerAction::Left;
    std::unique_ptr<TRolloverCheck> test_;
    std::optional<TKeyBindings> suggestion_;

    QLabel* message_ = nullptr;
    QLabel* testReport_ = nullptr;
    std::array<QLabel*, TRolloverCheck::KeyCount> lights_{};
    QPushButton* testButton_ = nullptr;
    QPushButton* suggestionButton_ = nullptr;
    QPushButton* restoreButton_ = nullptr;

    TPadInput* pads_ = nullptr;
    std::array<TPadChoice, PlayerCount> padChoice_{};
    std::array<QComboBox*, PlayerCount> inputChoice_{};
    QTimer* padTimer_ = nullptr;
};

// Shows the dialog modally; when the players save, bindings takes the new
// keys, the pads (when given) their players and buttons, and the result is
// true.
bool ShowControls(QWidget* parent, TKeyBindings& bindings, TPadInput* pads = nullptr);
