// SPDX-License-Identifier: MIT
// TPadInput: game pads through SDL2's game controller API, read once per
// frame beside the keyboard and folded into the frame's TFrameKeys.
//
// Either player may be on "Keyboard" (the default) or on a pad, named by the
// pad's GUID so that the same pad gets its player back next time it is
// plugged in or the game is started. A player on a pad takes all five of
// their actions from it, and none from the keyboard; the other player's bits
// are left as the keyboard set them, so one pad and the keyboard, two pads or
// the keyboard alone all mix in one frame. While a player's pad is away the
// player's bits stay clear, so a ship never keeps turning on a pad that was
// pulled out with the stick pushed.
//
// Pad state is read as the key table is: what is held at the moment of the
// poll. Only Start is taken from SDL's events, so that a quick tap still
// pauses.
//
// Only SDL's game controller subsystem (and the joystick and event subsystems
// it stands on) is started: SDL never opens a window and never installs
// signal handlers here. No pad and no joystick device is the normal case and
// costs nothing: nothing is printed and nothing waits. Only the pad and
// joystick events are taken from SDL's queue; anything else in it is left for
// whoever else in the process uses SDL.
//
// Ownership: the input layer owns the SDL controllers it opened and its
// reference on the controller subsystem, and gives both back when it is
// destroyed (other users of SDL in the process keep theirs). Everything is
// for the user-interface thread only.
#pragma once

#include "game/playerkeys.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

class QSettings;

// The pad button for each of a player's five actions, in TPlayerAction's
// order, as SDL_GameControllerButton values. The left stick also turns
// (beyond the dead zone) and pushed up it thrusts, whatever the buttons are;
// Start always asks for the pause and cannot be bound.
struct TPadBindings {
    std::array<int, PlayerActionCount> Buttons{};

    static TPadBindings Defaults();
    int& operator[](TPlayerAction action) { return Buttons[std::size_t(action)]; }
    int operator[](TPlayerAction action) const { return Buttons[std::size_t(action)]; }
    friend bool operator==(const TPadBindings&, const TPadBindings&) = default;
};

// What changed among the pads since the last poll.
struct TPadEvent {
    enum TKind { Connected, Disconnected };
    TKind Kind = Connected;
    QString Guid;
    QString Name;
    // The player (1 or 2) the pad serves, 0 when it serves nobody: a pad that
    // connects serving nobody is for the players to choose in Controls, and a
    // pad that goes while serving a player leaves that player without input.
    int Player = 0;
    friend bool operator==(const TPadEvent&, const TPadEvent&) = default;
};

class TPadInput {
public:
    // The stick's travel (of 32767) that still counts as resting: worn
    // sticks do not come back to the centre, and a ship must not creep round
    // on its own.
    static constexpr int DeadZone = 8000;

    // SDL's numbers for the buttons that answer boxes, for code that does
    // not speak SDL.
    static constexpr int ButtonA = 0;
    static constexpr int ButtonB = 1;
    static constexpr int ButtonStart = 6;

    TPadInput();
    ~TPadInput();
    TPadInput(const TPadInput&) = delete;
    TPadInput& operator=(const TPadInput&) = delete;

    // False when SDL's controller subsystem could not start (said once on
    // standard error); everything then does nothing and no player gets a pad.
    bool Available() const { return available_; }

    // Once per frame, before the rules read their keys: takes the pads
    // plugged in or pulled out, drains SDL's pad events and brings every
    // pad's state up to date. Returns what changed since the last poll.
    std::vector<TPadEvent> Poll();

    // Sets all five bits of each player who is on a pad: from the pad while
    // it is connected, clear while it is away. Leaves a keyboard player's
    // bits alone.
    void Apply(TFrameKeys& keys) const;

    // Start was pressed, in the last poll, on a pad that serves a player.
    bool PauseRequested() const { return pauseRequested_; }

    // Every button pressed on a connected pad in the last poll, in the order
    // they went down, whoever the pad serves: what a dialog waiting for "the
    // button for Fire" listens to.
    struct TPress {
        QString Guid;
        int Button = -1;
        friend bool operator==(const TPress&, const TPress&) = default;
    };
    const std::vector<TPress>& Presses() const { return presses_; }

    // The connected pads, in the order they came.
    struct TPad {
        QString Guid;
        QString Name;
        int Player = 0; // the player it serves, 0 for none
    };
    std::vector<TPad> Pads() const;

    // Puts a player on the pad with this GUID, or on the keyboard with an
    // empty one; the player keeps the choice while the pad is away. A pad
    // serves one player: giving a GUID to one player takes it from the other
    // unless two pads with that GUID are connected.
    void SetPlayerPad(int player, const QString& guid);
    QString PlayerPad(int player) const { return player_[Index(player)].Guid; }
    bool OnPad(int player) const { return !PlayerPad(player).isEmpty(); }
    // The player is on a pad and that pad is connected.
    bool PlayerPadConnected(int player) const { return player_[Index(player)].Instance >= 0; }
    // The name of the pad a player is on, as it was last seen while it is
    // away ("" on the keyboard, or for a pad not seen since it was chosen).
    QString PlayerPadName(int player) const { return player_[Index(player)].Name; }

    TPadBindings& Bindings(int player) { return player_[Index(player)].Bindings; }
    const TPadBindings& Bindings(int player) const { return player_[Index(player)].Bindings; }

    // The choices kept in the game's settings, group "Pads" (with the pad's
    // name, to show while it is away). A GUID that is
    // not 32 hexadecimal digits puts the player on the keyboard, a button
    // that cannot be bound keeps its default, each with a warning on standard
    // error. Only Save writes.
    void Load(QSettings& settings);
    void Save(QSettings& settings) const;

    // A button's name as SDL spells it in mappings ("a", "rightshoulder"),
    // and back (-1 for a name it does not know).
    static QString ButtonName(int button);
    static int ButtonFromName(const QString& name);
    // A button's name for the legends and the Controls dialog ("A", "R shoulder").
    static QString ButtonLabel(int button);
    // Every button SDL knows except Start, which always pauses.
    static bool Bindable(int button);
    static int ButtonCount();

private:
    struct TPlayer {
        QString Guid;      // empty: on the keyboard
        QString Name;      // the pad's name when it was last seen
        int Instance = -1; // the SDL instance serving the player, -1 if none
        TPadBindings Bindings = TPadBindings::Defaults();
    };
    struct TState;
    static std::size_t Index(int player) { return player == 2 ? 1 : 0; }
    int PlayerOf(int instance) const;
    void Claim(int player);
    void ReadPad(int player, TFrameKeys& keys) const;

    bool available_ = false;
    bool pauseRequested_ = false;
    std::vector<TPress> presses_;
    std::array<TPlayer, PlayerCount> player_{};
    std::unique_ptr<TState> state_;
};
