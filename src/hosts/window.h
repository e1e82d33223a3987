// The window host's parts and the state they share: window.cpp (the SDL window, its events and
// waits), window_picture.cpp (the picture scaled into the window and sent), window_audio.cpp (the
// sound output), and the display below SDL where the host talks to it itself: X11 on Linux
// (window_x11.cpp: its connection watched in the wait, its errors, a shared-memory picture),
// nothing on Windows (window_windows.cpp: SDL's own wait and window surface serve). Only those
// files include it.
#pragma once

#include "hosts/shared.h"

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hosts::window {

inline SDL_Window* Window = nullptr;
inline bool DisplayLost = false;  // the display went away: nothing more is sent to it
inline bool WindowGone = false;   // another client destroyed the window: nothing more is drawn in it
// The real-time loop with the picture as last composed (screen memory plus pointer), and the
// picture's place and scaling in the window.
inline RealTimeHost Loop;
inline Scaler Scale;
inline uint64_t LastPump = 0;     // when SDL last asked the display for events
inline uint64_t LastSdlPump = 0;  // when SDL's pump last ran (its own timers run there)

uint64_t Micros();
// Handles the events SDL holds (asking the display for new ones at most once a millisecond
// unless `pumpNow`), or only those already in its queue; true if there were any.
bool TakeEvents(bool pumpNow = false);
bool TakeQueuedEvents();

// The picture (window_picture.cpp). Present is in hosts.h.
// Where a present scales into: the pixels, their pitch in pixels and the window's size.
struct Target {
    uint32_t* Pixels = nullptr;
    int Pitch = 0, Width = 0, Height = 0;
};
// The rectangles of a frame, kept between frames to spare allocations: the picture's changed
// ones, and the window's written ones.
inline std::vector<ScreenRect> Changed;
inline std::vector<SDL_Rect> Updates;
// Scales what changed into the target, the whole picture on a cleared window after a change of
// layout or of the picture's size; the window rectangles written are left in Updates. True
// when the whole window was drawn.
bool ScaleChanges(const Target& t);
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

// The display below SDL (window_x11.cpp, window_windows.cpp) -------------------------------

// While it lives, the environment SDL opens the display's input method in.
class InputLocale {
public:
    InputLocale();
    ~InputLocale();
    InputLocale(const InputLocale&) = delete;
    InputLocale& operator=(const InputLocale&) = delete;

private:
    bool Had = false;
    std::string Saved;
};
void WatchDisplay();  // once the window is open
void CloseDisplay();
// The window manager's word on whether the window is full screen; false where it has none.
bool DisplayTellsFullScreen(bool& full);
// The window's size in pixels as the display has it; false where it does not tell.
bool DisplayWindowSize(int& width, int& height);
// Waits on the display itself; false where SDL's wait serves.
bool WaitOnDisplay(int milliseconds);
// Shows the frame's changes through the display's own picture; false where SDL's surface
// shows them.
bool PresentOnDisplay();
void CloseDisplayPicture();

}  // namespace hosts::window
