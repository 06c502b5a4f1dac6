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
// SDL 2 keeps a device's thread running while the device is paused,
// writing silence at every period; the only way to let that thread sleep
// without closing the device is to hold the device's lock, which the thread
// takes before each period. Sleep does both; Wake gives the lock back, and
// the next period mixes whatever was asked for meanwhile.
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
    // mixed, and the device adds a couple of such periods of its own. A
    // driver with a period of its own may round it to that.
    static constexpr int DefaultBufferFrames = 256;
    // On the dummy driver nobody hears the mix, so nothing is gained by
    // short periods: 186 ms, between five and six wake-ups a second instead
    // of 172 (longer still, a busy frame's requests could outrun the
    // mixer's queue before a period takes them).
    static constexpr int SilentBufferFrames = 8192;

    explicit TAudioOutput(TMixer& mixer);
    ~TAudioOutput();
    TAudioOutput(const TAudioOutput&) = delete;
    TAudioOutput& operator=(const TAudioOutput&) = delete;

    // True when the mixer runs on a device, even the dummy one. False when
    // no driver at all would open; the game then stays silent. With no
    // buffer size given, the device gets DefaultBufferFrames, or
    // SilentBufferFrames on the dummy driver; a size given is kept on any.
    bool Open(int bufferFrames = 0);
    void Close();

    // Pauses the device and lets its thread sleep; Wake resumes it. Both
    // return at once when there is nothing to do, and both wait at most
    // for a callback in progress to end.
    void Sleep();
    void Wake();
    bool Asleep() const { return Sleeping; }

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
    bool Sleeping = false;
};
