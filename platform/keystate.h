// SPDX-License-Identifier: MIT
// The asynchronous key state: which keys are held down at this moment,
// whichever window of the program has the keyboard.
//
// Qt only delivers key events, so the state is a table (TKeyTable) kept up
// to date from them; the key router (input/keyrouter.h) owns the one table
// the program reads and feeds it from every key event before any widget
// sees it. Keys are named by Windows virtual-key codes, which is what the
// game and its key bindings speak.
//
// What the table does:
// - a release is paired with its press by the physical key (the native scan
//   code), so Shift+1 let go after Shift still clears "1", and letting go of
//   one Shift leaves the other down. Events without a scan code (synthetic
//   ones) are paired by key code, then by virtual key;
// - whoever feeds it leaves out auto-repeat releases (X11 sends
//   release/press pairs while a key is held, and they would make it flicker
//   up between two frames) and clears it when the program loses the
//   keyboard, because the matching releases go to another program and would
//   never arrive, leaving a key stuck down.
//
// All calls are for the user-interface thread only.
#pragma once

#include "platform/types.h"

#include <Qt>

#include <array>

namespace vk {
inline constexpr int Back = 0x08;
inline constexpr int Tab = 0x09;
inline constexpr int Return = 0x0D;
inline constexpr int Shift = 0x10;   // either Shift key
inline constexpr int Control = 0x11; // either Control key
inline constexpr int Menu = 0x12;    // either Alt key
inline constexpr int Pause = 0x13;
inline constexpr int Capital = 0x14;
inline constexpr int Escape = 0x1B;
inline constexpr int Space = 0x20;
inline constexpr int Prior = 0x21;
inline constexpr int Next = 0x22;
inline constexpr int End = 0x23;
inline constexpr int Home = 0x24;
inline constexpr int Left = 0x25;
inline constexpr int Up = 0x26;
inline constexpr int Right = 0x27;
inline constexpr int Down = 0x28;
inline constexpr int Snapshot = 0x2C;
inline constexpr int Insert = 0x2D;
inline constexpr int Delete = 0x2E;
inline constexpr int Digit0 = 0x30; // '0'..'9' are 0x30..0x39
inline constexpr int LetterA = 0x41; // 'A'..'Z' are 0x41..0x5A
inline constexpr int Numpad0 = 0x60; // keypad digits 0x60..0x69
inline constexpr int F1 = 0x70;      // F1..F24 are 0x70..0x87
inline constexpr int F12 = 0x7B;
inline constexpr int OemSemicolon = 0xBA;
inline constexpr int OemPlus = 0xBB; // the "=" / "+" key
inline constexpr int OemComma = 0xBC;
inline constexpr int OemMinus = 0xBD;
inline constexpr int OemPeriod = 0xBE;
inline constexpr int OemSlash = 0xBF;
inline constexpr int OemBackquote = 0xC0;
inline constexpr int OemOpenBracket = 0xDB;
inline constexpr int OemBackslash = 0xDC;
inline constexpr int OemCloseBracket = 0xDD;
inline constexpr int OemQuote = 0xDE;
} // namespace vk

// Which keys are down, fixed in size, so that neither an answer nor a key
// event allocates; no one holds this many keys at once, and presses beyond
// it are dropped. Writing the same press or release twice is harmless.
class TKeyTable {
public:
    void Press(quint32 scanCode, int qtKey, int virtualKey);
    void Release(quint32 scanCode, int qtKey, int virtualKey);
    void Clear();
    bool IsDown(int virtualKey) const { return virtualKey > 0 && virtualKey < 256 && down_[virtualKey] > 0; }

private:
    // The held key this event is about: by scan code when it has one, else
    // (a synthetic event) by key code, else by virtual key, so that a
    // synthetic "!" press is let go by a "1" release.
    int Find(quint32 scanCode, int qtKey, int virtualKey) const;

    struct Held {
        quint32 scanCode; // 0 for a synthetic event
        int qtKey;
        int virtualKey;
    };
    std::array<Held, 32> held_{};
    int count_ = 0;
    // How many held keys give each virtual key: two for both Shifts.
    std::array<Byte, 256> down_{};
};

// The table the answers below come from; none (the default): every key is
// up. Its owner puts it here and takes it away again before it goes.
void SetKeyTable(TKeyTable* table);

// Forgets every key held down.
void ClearKeyState();

// 0x8000 while the key is held down, 0 otherwise (also for codes that name
// no key). There is no "pressed since the last call" bit: a tap that ends
// before the question is not seen.
Word GetAsyncKeyState(int virtualKey);

// The virtual-key code for a Qt key, 0 for keys that have none. Shifted
// digits of a US layout ("!" for 1, ...) name their digit key, and digits
// with the keypad modifier the keypad keys.
int VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
