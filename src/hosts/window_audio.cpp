// The window host's sound output: one SDL device for the whole session, opened at the first
// tune, pulling the renderer's frames at their own rate through the resampler.
#include "hosts/hosts.h"
#include "hosts/resampler.h"
#include "hosts/window.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace hosts::window {

using namespace pc;

namespace {

// Audio: one device for the whole session, opened at the first tune; the renderer's frames at
// its own rate, resampled to the device. The main loop reads the new levels and song position
// on its own clock (see AudioDueAt).
bool AudioTried = false;
SDL_AudioDeviceID AudioDevice = 0;
SDL_AudioSpec DeviceFormat{};
std::unique_ptr<Resampler> Music;

void AudioCallback(void*, Uint8* out, int length) {
    if (Music == nullptr) {
        std::memset(out, 0, static_cast<size_t>(length));
        return;
    }
    Music->Pull(reinterpret_cast<int16_t*>(out), length / 4);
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
    // 2048 frames, 43 ms at 48 kHz: the meters, drawn every 40 ms, still see new levels at each
    // callback, and the sound server is woken half as often as at 1024.
    want.samples = 2048;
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
    auto music = std::make_unique<Resampler>(renderer, rate, DeviceFormat.freq);
    SDL_LockAudioDevice(AudioDevice);
    Music = std::move(music);
    SDL_UnlockAudioDevice(AudioDevice);
    SDL_PauseAudioDevice(AudioDevice, 0);
    return true;
}

// Between tunes the device stays open, paused and silent.
void StopAudio() {
    if (AudioDevice == 0) return;
    SDL_PauseAudioDevice(AudioDevice, 1);
    SDL_LockAudioDevice(AudioDevice);
    std::unique_ptr<Resampler> ended = std::move(Music);  // freed once the lock is let go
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
