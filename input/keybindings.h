// SPDX-License-Identifier: MIT
// TKeyBindings: which key each player's five actions are on.
//
// Keys are Windows virtual-key codes, as the key-state table reports them
// (platform/keystate.h), so Shift and Control stand for either key of the
// pair. A set of bindings is a plain value: the main window keeps the one in
// use, the Controls dialog edits a copy and hands it back when the players
// save it.
//
// Rules kept by every set that this class lets through Bind or Load:
// - every action has a key that the key table can report;
// - no key is on two actions, of either player;
// - no action is on a key that the program keeps for itself (pause, full
//   screen, the Controls dialog, mute).
//
// Load and Save speak QSettings, the game's own settings file; nothing here
// touches VORLAN.INI.
#pragma once

#include "game/playerkeys.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class QSettings;

// Keys the program keeps for itself, never a player's.
namespace reservedkey {
inline constexpr int Pause = 0x50;      // P pauses and resumes
inline constexpr int PauseKey = 0x13;   // so does the Pause key
inline constexpr int FullScreen = 0x7A; // F11
inline constexpr int Controls = 0x70;   // F1 opens the Controls dialog
inline constexpr int Gallery = 0x71;    // F2 shows the high scores
inline constexpr int Online = 0x72;     // F3 opens Play online
inline constexpr int NewGame = 0x73;    // F4 opens the New game dialog
inline constexpr int Alt = 0x12;        // Alt + Enter switches full screen
inline constexpr int Mute = 0x4D;       // M mutes and unmutes the sound
inline constexpr int NetOverlay = 0x77; // F8 shows the network overlay
} // namespace reservedkey

// What the program does with a key it keeps ("pauses the game"), or an empty
// string for a key that is free for the players.
QString ReservedKeyPurpose(int virtualKey);

// The name shown beside the board and in the dialog ("A", "Shift", "ESC",
// "F12"), empty for a code that names no key the key table reports.
QString KeyName(int virtualKey);
// The code for a name as KeyName gives it, in any case; 0 when unknown.
int KeyFromName(const QString& name);

// A shorter name for tight places ("Ctrl", "PgDn", an arrow), or the name.
QString KeyShortName(int virtualKey);

// "Left", "Right", "Fire", "Thrust", "Hyperspace".
QString ActionName(TPlayerAction action);
// The same in the player's language, for the windows.
QString ActionLabel(TPlayerAction action);

// The order the actions are listed in for players: the legends beside the
// board and the Controls dialog.
inline constexpr TPlayerAction ShownActions[PlayerActionCount] = {
    TPlayerAction::Left, TPlayerAction::Right, TPlayerAction::Thrust, TPlayerAction::Fire, TPlayerAction::Hyperspace};

class TKeyBindings {
public:
    using TKeys = std::array<std::array<int, PlayerActionCount>, PlayerCount>;

    // The keys the game was designed with.
    static TKeyBindings Defaults();
    // A whole set at once, by player and TPlayerAction; nothing when it
    // breaks one of the rules above.
    static std::optional<TKeyBindings> FromKeys(const TKeys& keys);

    // Player 1 or 2.
    int Key(int player, TPlayerAction action) const { return keys_[player - 1][int(action)]; }

    // Why this key cannot go on this action ("X is player 1's Fire key",
    // "P pauses the game"), or an empty string when it can. The key the action
    // already has is always accepted.
    QString Refusal(int player, TPlayerAction action, int virtualKey) const;
    // Puts the key on the action unless Refusal has a reason, which is then
    // given back through refusal (when not null) and nothing changes.
    bool Bind(int player, TPlayerAction action, int virtualKey, QString* refusal = nullptr);

    void RestoreDefaults() { *this = Defaults(); }

    // The player and action on this key; false when no action has it.
    bool Owner(int virtualKey, int* player, TPlayerAction* action) const;

    // "A = Left", one line per action in the order of ShownActions; with
    // shortNames, each key by its KeyShortName.
    QStringList Legend(int player, bool shortNames = false) const;

    // Reads the bindings from the settings. What is missing takes its default
    // quietly; what is wrong (an unknown name, a key the program keeps, a key
    // on two actions, an unknown entry, a file that cannot be read) takes its
    // default and adds a line to warnings. The settings are not changed.
    static TKeyBindings Load(QSettings& settings, QStringList* warnings);
    // Writes all ten bindings, dropping anything else in their groups.
    void Save(QSettings& settings) const;

    friend bool operator==(const TKeyBindings&, const TKeyBindings&) = default;

private:
    TKeys keys_{};
};

// The bindings from the game's own settings file (OpenAppSettings), with each
// warning written to standard error. The file is only read.
TKeyBindings LoadKeyBindings();
// Writes them to the game's own settings file; false with the reason in
// error (when not null) when the file could not be written. A damaged file
// is kept aside first, which keptAside (when not null) is told in a sentence
// naming the file it is kept as; it is empty otherwise.
bool SaveKeyBindings(const TKeyBindings& bindings, QString* error = nullptr, QString* keptAside = nullptr);

// The ten keys of a frame through the bindings, asking isDown(virtualKey)
// for each action's key.
template <class IsDown>
TFrameKeys FrameKeysFrom(const TKeyBindings& bindings, IsDown&& isDown)
{
    TFrameKeys keys;
    for (int player = 1; player <= PlayerCount; ++player)
        for (int a = 0; a < PlayerActionCount; ++a) {
            const auto action = TPlayerAction(a);
            keys.Set(player, action, isDown(bindings.Key(player, action)));
        }
    return keys;
}

// The ten keys held down on the keyboard at this moment (the key-state table).
TFrameKeys FrameKeysFromKeyboard(const TKeyBindings& bindings);
