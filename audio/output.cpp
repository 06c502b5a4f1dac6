// SPDX-License-Identifier: MIT
#include "audio/output.h"

#include "audio/mixer.h"
#include "platform/terminaltext.h"

#include <QCoreApplication>
#include <QString>

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include <dlfcn.h>

namespace {

void IgnoreAlsa(const char*, int, const char*, int, const char*, ...) {}

// With no sound card, ALSA prints a screenful of its own errors on stderr
// before SDL hears of the failure; the player should see one line from us
// instead. ALSA is only here for SDL, which loads the same library, so its
// messages are turned off process-wide. The library stays loaded on
// purpose: unloading it would drop the handler.
void QuietAlsa()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!lib)
        return;
    using THandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using TSetHandler = int (*)(THandler);
    if (auto set = reinterpret_cast<TSetHandler>(dlsym(lib, "snd_lib_error_set_handler")))
        set(&IgnoreAlsa);
}

} // namespace

TAudioOutput::TAudioOutput(TMixer& mixer) : Mix(mixer) {}

TAudioOutput::~TAudioOutput()
{
    Close();
}

void TAudioOutput::Callback(void* self, std::uint8_t* stream, int bytes)
{
    static_cast<TAudioOutput*>(self)->Mix.Render(reinterpret_cast<std::int16_t*>(stream), bytes / int(sizeof(std::int16_t)));
}

// One attempt with one driver (null: SDL's choice, which follows
// SDL_AUDIODRIVER). On failure nothing of SDL's audio stays started.
bool TAudioOutput::OpenWith(const char* driver, int bufferFrames, std::string& error)
{
    if (driver)
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (driver)
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!started) {
        error = SDL_GetError();
        return false;
    }

    const char* current = SDL_GetCurrentAudioDriver();
    const bool silent = current && std::strcmp(current, "dummy") == 0;
    SDL_AudioSpec want{};
    want.freq = SampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = Uint16(bufferFrames > 0 ? bufferFrames : silent ? SilentBufferFrames : DefaultBufferFrames);
    want.callback = &TAudioOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Only the buffer may change, and only when no size was given: SDL
    // converts to whatever the device wants, so the callback always gets
    // 16-bit mono at our rate, in periods the device itself prefers.
    const int changes = bufferFrames > 0 ? 0 : SDL_AUDIO_ALLOW_SAMPLES_CHANGE;
    Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, changes);
    if (Device == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    const char* name = SDL_GetCurrentAudioDriver();
    DriverName = name ? name : "";
    Frames = have.samples;
    SDL_PauseAudioDevice(Device, 0);
    return true;
}

bool TAudioOutput::Open(int bufferFrames)
{
    if (IsOpen())
        return true;
    // Before SDL starts anything: Qt and the game own SIGINT and SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    QuietAlsa();

    std::string error;
    if (OpenWith(nullptr, bufferFrames, error))
        return true;
    std::string fallbackError;
    const bool silent = OpenWith("dummy", bufferFrames, fallbackError);
    if (!silent)
        error += "; " + fallbackError;
    // SDL's words stay as SDL wrote them; they may name a device or a
    // server's address, which the terminal must not obey.
    PrintToTerminal(stderr, QCoreApplication::translate("TAudioOutput", "no sound (%1); playing silent")
                                .arg(ForTerminal(QString::fromUtf8(error.c_str()), 300)));
    return silent;
}

void TAudioOutput::Sleep()
{
    if (!IsOpen() || Sleeping)
        return;
    SDL_PauseAudioDevice(Device, 1);
    SDL_LockAudioDevice(Device);
    Sleeping = true;
}

void TAudioOutput::Wake()
{
    if (!Sleeping)
        return;
    Sleeping = false;
    SDL_UnlockAudioDevice(Device);
    SDL_PauseAudioDevice(Device, 0);
}

void TAudioOutput::Close()
{
    if (!IsOpen())
        return;
    // The device's thread must get the lock to see it is closing.
    Wake();
    // Returns once the callback has finished: the mixer is free after this.
    SDL_CloseAudioDevice(Device);
    Device = 0;
    DriverName.clear();
    Frames = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
