// SPDX-License-Identifier: MIT
#include "platform/keystate.h"

// Adds the key at the end of the packed part of held_ and raises its counter. Release undoes both
// steps, so down_[v] stays the number of held entries whose virtualKey is v.
void TKeyTable::Press(quint32 scanCode, int qtKey, int virtualKey)
{
    // The range test comes first because virtualKey indexes down_. A key that Find already knows
    // is not counted again, since its one release would leave the counter above zero.
    if (virtualKey <= 0 || virtualKey >= 256 || Find(scanCode, qtKey, virtualKey) >= 0 ||
        count_ == int(held_.size()))
        return;
    held_[count_++] = Held{scanCode, qtKey, virtualKey};
    ++down_[virtualKey];
}

void TKeyTable::Release(quint32 scanCode, int qtKey, int virtualKey)
{
    const int i = Find(scanCode, qtKey, virtualKey);
    if (i < 0)
        return;
    // Lowers the code stored at the press, not the one passed in: a key pressed as 0x67 and
    // released under the same scan code as 0x24 must lower down_[0x67]. This has to happen before
    // the next line overwrites the entry.
    --down_[held_[i].virtualKey];
    // The last entry fills the gap, so order is not kept: with three held and i = 0, entry 2 moves
    // to 0 and count_ becomes 2.
    held_[i] = held_[--count_];
}

void TKeyTable::Clear()
{
    // Old entries may stay in held_, as Find stops at count_.
    count_ = 0;
    down_.fill(0);
}

int TKeyTable::Find(quint32 scanCode, int qtKey, int virtualKey) const
{
    if (scanCode != 0) {
        for (int i = 0; i < count_; ++i)
            if (held_[i].scanCode == scanCode)
                return i;
        // No fallback here, so a physical release never ends a synthetic press of the same key.
        return -1;
    }
    for (int i = 0; i < count_; ++i)
        if (held_[i].scanCode == 0 && held_[i].qtKey == qtKey)
            return i;
    // A separate pass, so that a qtKey match wins wherever it stands. Press searches this way too:
    // a synthetic "1" while a synthetic "!" is held is dropped, and down_[0x31] stays 1.
    for (int i = 0; i < count_; ++i)
        if (held_[i].scanCode == 0 && held_[i].virtualKey == virtualKey)
            return i;
    return -1;
}

namespace {
TKeyTable*& Current()
{
    static TKeyTable* table = nullptr;
    return table;
}
} // namespace

void SetKeyTable(TKeyTable* table) { Current() = table; }

void ClearKeyState()
{
    if (Current())
        Current()->Clear();
}

Word GetAsyncKeyState(int virtualKey)
{
    return Current() && Current()->IsDown(virtualKey) ? Word(0x8000) : Word(0);
}

int VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return vk::LetterA + (key - Qt::Key_A);
    // Keypad 7 gives 0x60 + 7 = 0x67, the main row's 7 gives 0x37.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (modifiers & Qt::KeypadModifier ? vk::Numpad0 : vk::Digit0) + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return vk::F1 + (key - Qt::Key_F1);
    switch (key) {
    // The digit keys' shifted signs on a US layout.
    case Qt::Key_Exclam: return vk::Digit0 + 1;
    case Qt::Key_At: return vk::Digit0 + 2;
    case Qt::Key_NumberSign: return vk::Digit0 + 3;
    case Qt::Key_Dollar: return vk::Digit0 + 4;
    case Qt::Key_Percent: return vk::Digit0 + 5;
    case Qt::Key_AsciiCircum: return vk::Digit0 + 6;
    case Qt::Key_Ampersand: return vk::Digit0 + 7;
    case Qt::Key_Asterisk: return vk::Digit0 + 8;
    case Qt::Key_ParenLeft: return vk::Digit0 + 9;
    // Adds nothing, since Digit0 + 10 would be 0x3A, past the digits.
    case Qt::Key_ParenRight: return vk::Digit0;
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab.
    case Qt::Key_Backtab: return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Shift: return vk::Shift;
    case Qt::Key_Control: return vk::Control;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return vk::Menu;
    case Qt::Key_Pause: return vk::Pause;
    case Qt::Key_CapsLock: return vk::Capital;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_PageUp: return vk::Prior;
    case Qt::Key_PageDown: return vk::Next;
    case Qt::Key_End: return vk::End;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Print: return vk::Snapshot;
    case Qt::Key_Insert: return vk::Insert;
    case Qt::Key_Delete: return vk::Delete;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return vk::OemSemicolon;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return vk::OemPlus;
    case Qt::Key_Comma:
    case Qt::Key_Less: return vk::OemComma;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return vk::OemMinus;
    case Qt::Key_Period:
    case Qt::Key_Greater: return vk::OemPeriod;
    case Qt::Key_Slash:
    case Qt::Key_Question: return vk::OemSlash;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return vk::OemBackquote;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return vk::OemOpenBracket;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return vk::OemBackslash;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return vk::OemCloseBracket;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return vk::OemQuote;
    // Press rejects 0, so unmapped keys never enter the table.
    default: return 0;
    }
}
