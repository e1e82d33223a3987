// The window host's sound output: one SDL device for the whole session, opened at the first
// tune, pulling the renderer's frames at their own rate through SDL's resampling.
#include "hosts/hosts.h"
#include "hosts/window.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace hosts::window {

using namespace pc;

namespace {

// Audio: one device for the whole session, opened at the first tune; the renderer's frames at
// its own rate, resampled by SDL to the device. The callback wakes the main loop, whose wait
// then sees the new levels and song position.
bool AudioTried = false;
SDL_AudioDeviceID AudioDevice = 0;
SDL_AudioStream* AudioStream = nullptr;
SDL_AudioSpec DeviceFormat{};
AudioRenderer Renderer = nullptr;

void AudioCallback(void*, Uint8* out, int length) {
    int got = 0;
    if (Renderer != nullptr) {
        int16_t chunk[2 * 256];
        while (SDL_AudioStreamAvailable(AudioStream) < length) {
            Renderer(chunk, 256);
            if (SDL_AudioStreamPut(AudioStream, chunk, sizeof chunk) != 0) break;
        }
        got = std::max(SDL_AudioStreamGet(AudioStream, out, length), 0);
        static Uint64 lastWake = 0;
        Uint64 now = SDL_GetTicks64();
        if (now - lastWake >= AudioTurnMicroseconds / 1000 && !AudioWakePending.exchange(true)) {
            lastWake = now;
            if (!WakeDisplayWait() && AudioWakeEvent != 0) {
                SDL_Event wake{};
                wake.type = AudioWakeEvent;
                SDL_PushEvent(&wake);
            }
        }
    }
    if (got < length) std::memset(out + got, 0, static_cast<size_t>(length - got));
}

}  // namespace

int SilenceErrorOutput() {
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int quiet = open("/dev/null", O_WRONLY);
    if (saved >= 0 && quiet >= 0) dup2(quiet, STDERR_FILENO);
    if (quiet >= 0) close(quiet);
    return saved;
}

void RestoreErrorOutput(int saved) {
    if (saved < 0) return;
    dup2(saved, STDERR_FILENO);
    close(saved);
}

namespace {

// Opens the sound output once. Where there is none, the audio libraries' own complaints are
// kept off the terminal and the user reads one line instead.
void OpenAudioDevice() {
    AudioTried = true;
    int saved = SilenceErrorOutput();
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = AudioCallback;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        AudioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    RestoreErrorOutput(saved);
    if (AudioDevice == 0) {
        std::fprintf(stderr, "No sound output (%s): the music plays silently.\n", SDL_GetError());
        // SDL would otherwise keep a thread looking for devices ten times a second.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    DeviceFormat = have;
}

}  // namespace

bool StartAudio(AudioRenderer renderer, int rate) {
    if (!AudioTried) OpenAudioDevice();
    if (AudioDevice == 0) return false;
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_S16SYS, 2, rate, DeviceFormat.format, DeviceFormat.channels, DeviceFormat.freq);
    if (stream == nullptr) return false;
    SDL_LockAudioDevice(AudioDevice);
    AudioStream = stream;
    Renderer = renderer;
    SDL_UnlockAudioDevice(AudioDevice);
    SDL_PauseAudioDevice(AudioDevice, 0);
    return true;
}

// Between tunes the device stays open, paused and silent.
void StopAudio() {
    if (AudioDevice == 0) return;
    SDL_PauseAudioDevice(AudioDevice, 1);
    SDL_LockAudioDevice(AudioDevice);
    Renderer = nullptr;
    if (AudioStream != nullptr) SDL_FreeAudioStream(AudioStream);
    AudioStream = nullptr;
    SDL_UnlockAudioDevice(AudioDevice);
}

void LockAudio() {
    if (AudioDevice != 0) SDL_LockAudioDevice(AudioDevice);
}

void UnlockAudio() {
    if (AudioDevice != 0) SDL_UnlockAudioDevice(AudioDevice);
}

// Music goes to the sound output when the settings ask for it and a device opens; otherwise
// the main loop renders it at real time, unheard.
AudioPath StartMusic(AudioRenderer renderer, int rate) {
    return Pc().Settings.Audio == AudioKind::Sdl && StartAudio(renderer, rate) ? AudioPath::Device : AudioPath::Muted;
}

void CloseAudioDevice() {
    StopAudio();
    if (AudioDevice != 0) SDL_CloseAudioDevice(AudioDevice);
    AudioDevice = 0;
}

}  // namespace hosts::window
