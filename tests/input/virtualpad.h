// SPDX-License-Identifier: MIT
// A pad for tests, made with SDL's virtual joysticks: no device and no
// /dev/uinput needed. It reports itself as a game controller with every
// button and axis SDL names, mapped one to one, so a test presses
// SDL_CONTROLLER_BUTTON_A and the input layer reads A.
//
// TVirtualPads holds the test's own reference on SDL's joystick subsystem for
// its lifetime (and keeps real pads out of the test's sight), so pads stay plugged in while an input layer is destroyed and
// made again (as a real pad stays plugged in across a restart of the game).
// Each TVirtualPad owns the joystick handle it drives; Unplug (or the
// destructor) takes the pad away.
#pragma once

#include <SDL.h>
#include <QString>
#include <gtest/gtest.h>

#include <string>

class TVirtualPad {
public:
    explicit TVirtualPad(const char* name = "Zarnok Test Pad")
        : name_(name)
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = name_.c_str();
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) {
            ADD_FAILURE() << "no virtual pad: " << SDL_GetError();
            return;
        }
        joystick_ = SDL_JoystickOpen(index);
        if (!joystick_)
            ADD_FAILURE() << "virtual pad does not open: " << SDL_GetError();
        else
            instance_ = SDL_JoystickInstanceID(joystick_);
        char guid[33];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
        guid_ = guid;
    }
    ~TVirtualPad() { Unplug(); }
    TVirtualPad(const TVirtualPad&) = delete;
    TVirtualPad& operator=(const TVirtualPad&) = delete;

    // Takes effect at the input layer's next poll.
    void Button(int button, bool down) { SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0); }
    void Axis(int axis, int value) { SDL_JoystickSetVirtualAxis(joystick_, axis, Sint16(value)); }

    void Unplug()
    {
        if (!joystick_)
            return;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == instance_) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
    }

    QString Guid() const { return QString::fromLatin1(guid_.c_str()); }
    QString Name() const { return QString::fromStdString(name_); }

private:
    std::string name_;
    std::string guid_;
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID instance_ = -1;
};

class TVirtualPads {
public:
    TVirtualPads()
    {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // A real pad plugged into the machine running the tests would show up
        // beside the virtual ones and change what they count: only devices of
        // a make no pad has are taken as pads, and SDL always takes virtual ones.
        SDL_SetHint(SDL_HINT_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT, "0x0000/0x0000");
        ok_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
        if (!ok_)
            ADD_FAILURE() << "SDL joystick subsystem: " << SDL_GetError();
    }
    ~TVirtualPads()
    {
        if (ok_)
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    TVirtualPads(const TVirtualPads&) = delete;
    TVirtualPads& operator=(const TVirtualPads&) = delete;

private:
    bool ok_ = false;
};
