// The window host's parts and the state they share: window.cpp (the SDL window, its events,
// waits and the X errors), window_picture.cpp (the picture scaled into the window and sent,
// through an X11 shared-memory image where it can) and window_audio.cpp (the sound output).
// Only those files include it.
#pragma once

#include "hosts/shared.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdint>

namespace hosts::window {

inline SDL_Window* Window = nullptr;
// On X11, the display and the viewer's window on it (XDisplay null elsewhere).
inline Display* XDisplay = nullptr;
inline ::Window XWindow = 0;
inline bool DisplayLost = false;  // the X server went away: nothing more is sent to it
inline bool WindowGone = false;   // another client destroyed the window: nothing more is drawn in it
// How the audio callback wakes the main loop: on X11 a counter the wait polls beside the X
// connection, elsewhere an event in SDL's queue; and whether a wake-up is on its way.
inline int AudioWakeFd = -1;
inline Uint32 AudioWakeEvent = 0;
inline std::atomic<bool> AudioWakePending{false};
// The real-time loop with the picture as last composed (screen memory plus pointer), and the
// picture's place and scaling in the window.
inline RealTimeHost Loop;
inline Scaler Scale;

uint64_t Micros();

// The picture (window_picture.cpp). Present is in hosts.h.
void OpenXPicture();  // once the X connection is known: the shared-memory image, if it can be had
void ClosePicture();

// The sound output (window_audio.cpp); StartAudio and StopAudio are in hosts.h.
pc::AudioPath StartMusic(pc::AudioRenderer renderer, int rate);
void LockAudio();
void UnlockAudio();
void CloseAudioDevice();
// Standard error to /dev/null while the libraries below SDL look for a display or a device;
// the result gives it back. Their complaints are no news to a user who reads the viewer's line.
int SilenceErrorOutput();
void RestoreErrorOutput(int saved);

}  // namespace hosts::window
