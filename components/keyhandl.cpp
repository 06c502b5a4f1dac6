// SPDX-License-Identifier: MIT
#include "components/keyhandl.h"

#include "platform/keystate.h"

// Answers whether a key is held by reading the key-state table afresh on each call, after turning
// a character into its virtual-key code.
TKeyboardHandler::TKeyboardHandler(QObject* owner) : QObject(owner) {}

bool TKeyboardHandler::IsCharDown(char Ch) const
{
    const unsigned char c = static_cast<unsigned char>(Ch);
    Word code = 0;
    if (c >= 'a' && c <= 'z')
        code = Word(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z')
        code = c;
    else if (c == ' ')
        code = 0x20;
    return IsKeyDown(code);
}

// The top bit means down now; the other bits are masked off.
bool TKeyboardHandler::IsKeyDown(Word VirtualKey) const { return (GetAsyncKeyState(VirtualKey) & 0x8000) != 0; }
