// The PC's state shared by the platform's own files and its two hosts (not for program code).
// Screens, colour registers, keyboard buffer, mouse driver and clock live here; a host only
// presents frames, feeds input, keeps time and plays audio.
#pragma once

#include "platform/platform.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace platform::pc {

struct MouseState {
    int X = 0;
    int Y = 0;
    int Buttons = 0;          // bit 0 left, bit 1 right
    int ReleaseAfterRead = 0; // buttons released (or clicked by a script) not yet seen down
    int Seen = 0;             // buttons a reading has seen down since they were pressed
    int Counter = -1;         // display counter
    int HotX = 0;
    int HotY = 0;
    std::array<uint16_t, 32> Masks{};
    bool ShapeSet = false;
};

struct State {
    MachineSettings Settings;
    int Mode = TextMode;
    std::array<uint8_t, ScreenWidth * ScreenHeight> Ega{};
    std::array<uint8_t, PictureBytes> Vga{};
    std::array<uint8_t, 768> Dac{};
    int DacReadIndex = 0;
    int DacWriteIndex = 0;
    bool GraphicsOpen = false;
    int Colour = White;
    int Fill = White;
    int TextSize = 1;
    // The rectangle of the screen memory that changed since the window host last presented it
    // (empty when X2 < X1); the pointer's own changes are the host's business.
    int DirtyX1 = 0, DirtyY1 = 0, DirtyX2 = 639, DirtyY2 = 349;
    std::deque<uint16_t> Keys;   // BIOS buffer: scan << 8 | character
    int PendingScan = -1;        // second half of an extended key in the key reader
    MouseState Mouse;
    uint8_t LastRetraceRead = 0xFF;
    BreakHandler OnBreak = nullptr;
    bool BreakRequested = false;
    bool Breaking = false;       // the break handler runs: the end the user forced
    std::string LastError;       // the last line written to standard error
};

State& Pc();

inline void MarkDirty(int x1, int y1, int x2, int y2) {
    State& s = Pc();
    if (s.DirtyX2 < s.DirtyX1) {
        s.DirtyX1 = x1, s.DirtyY1 = y1, s.DirtyX2 = x2, s.DirtyY2 = y2;
        return;
    }
    if (x1 < s.DirtyX1) s.DirtyX1 = x1;
    if (y1 < s.DirtyY1) s.DirtyY1 = y1;
    if (x2 > s.DirtyX2) s.DirtyX2 = x2;
    if (y2 > s.DirtyY2) s.DirtyY2 = y2;
}
inline void MarkAllDirty() { MarkDirty(0, 0, ScreenWidth - 1, ScreenHeight - 1); }
inline bool IsDirty() { return Pc().DirtyX2 >= Pc().DirtyX1; }
inline void ClearDirty() { Pc().DirtyX1 = 0, Pc().DirtyX2 = -1; }

// The host side of the machine -------------------------------------------------------------

// Called at every poll of the keyboard or the mouse before the state is looked at: the host
// brings in what the user did (window events, the next script line).
void HostTakeInput();
// Called when a poll of the keyboard or mouse found nothing: the window host sleeps until an
// event or the next frame; the headless host lets virtual time run to the next frame (and ends
// the run with exit code 3 when the script is used up).
void HostIdle();
// Microseconds since the machine started (real or virtual).
uint64_t HostNow();
// Lets time pass: the window host sleeps, the headless host moves its clock.
void HostSleepUntil(uint64_t microseconds);
// Drawing cost, so that drawing runs at the pace of a 386 with EGA where that is asked for.
void ChargeDrawing(uint64_t pixels);
// Runs the break handler when the user asked to close; called from polls.
void CheckBreak();
// A signal that ends the run (SIGINT, SIGTERM, SIGHUP, SIGPIPE) arrived and was not yet handled.
bool SignalPending();
// Lets the window show what the program wrote where it does not poll (start-up, the ASCII
// copy): the host takes its events and shows a changed screen at the next frame.
void HostRefresh();

void PushKey(uint8_t character, uint8_t scan);
// Default colours and a fresh line on the terminal, before the process ends.
void RestoreTerminal();

constexpr uint64_t FrameMicroseconds = 1000000 / 70;
constexpr uint64_t RetraceMicroseconds = 1400;

// Host entry points, chosen by StartMachine.
namespace headless {
void Open();
void TakeInput();
void Idle();
uint64_t Now();
void SleepUntil(uint64_t microseconds);
void Charge(uint64_t microseconds);
void Close();
void LoadScript(std::string_view text);
}  // namespace headless

namespace window {
bool Open();
void TakeInput();
void Idle();
uint64_t Now();
void SleepUntil(uint64_t microseconds);
void Charge(uint64_t microseconds);
void Refresh();
void Close();
bool StartAudio(AudioRenderer renderer, int rate);
void StopAudio();
void LockAudio();
void UnlockAudio();
}  // namespace window

// Runs a program file of the current folder as a child process and waits for it: `args` are its
// name as the command gave it and its arguments; its output is thrown away when `discardOutput`;
// what it writes on its error output is kept in `errors`. Returns its exit status, 128 + the
// signal that ended it, or -1 (errors says why) when it could not be started. It is the one
// place where the machine starts a host process (dos_program.cpp); a host that cannot start
// processes puts its own in its place.
int RunDosProgram(const std::string& path, const std::vector<std::string>& args, bool discardOutput,
                  std::string& errors);

// Audio rendered at virtual time (headless) or on a thread of our own (window with null audio).
void RenderAudioUntil(uint64_t microseconds);

}  // namespace platform::pc
