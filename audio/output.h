// SPDX-License-Identifier: MIT
// TAudioOutput: a TMixer played through SDL2's audio device.
//
// SDL is started for audio only (the pads share the process and start their
// own subsystem; neither may end the other's), and is told to leave the
// program's signal handling alone. When the default driver cannot open a
// device (no sound card, no sound server), the output falls back to SDL's
// "dummy" driver, which runs the callback on time and plays nothing, so the
// game and its mixer go on unchanged; that, or no audio at all, is said once
// on standard error and never shown in a dialog.
//
// Ownership: refers to the mixer, which must outlive the open device; owns
// the SDL device and its share of SDL's audio subsystem until Close or
// destruction.
#pragma once

#include <cstdint>
#include <string>

class TMixer;

class TAudioOutput {
public:
    static constexpr int SampleRate = 44100;
    // 5.8 ms at 44.1 kHz: a sound asked for waits at most this long to be
    // mixed, and the device adds a couple of such periods of its own.
    static constexpr int DefaultBufferFrames = 256;

    explicit TAudioOutput(TMixer& mixer);
    ~TAudioOutput();
    TAudioOutput(const TAudioOutput&) = delete;
    TAudioOutput& operator=(const TAudioOutput&) = delete;

    // True when the mixer runs on a device, even the dummy one. False when
    // no driver at all would open; the game then stays silent.
    bool Open(int bufferFrames = DefaultBufferFrames);
    void Close();

    bool IsOpen() const { return Device != 0; }
    // The driver in use ("pulseaudio", "alsa", "disk", "dummy", ...), empty when closed.
    const std::string& Driver() const { return DriverName; }
    // The device's buffer in frames, as SDL granted it.
    int BufferFrames() const { return Frames; }
    // True when nobody hears the output: on the dummy driver or closed.
    bool Silent() const { return !IsOpen() || DriverName == "dummy"; }

private:
    static void Callback(void* self, std::uint8_t* stream, int bytes);
    bool OpenWith(const char* driver, int bufferFrames, std::string& error);

    TMixer& Mix;
    std::uint32_t Device = 0;
    std::string DriverName;
    int Frames = 0;
};
