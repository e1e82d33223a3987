// The PC's state shared by the platform's own files and its two hosts (not for program code).
// Screens, colour registers, keyboard buffer, mouse driver and clock live here; a host only
// presents frames, feeds input, keeps time and plays audio.
#pragma once

#include "pc/pc.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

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
    // What changed since the host last took the screen's changes: in mode 16, per row a mask of
    // the 32-pixel column blocks that drawing wrote to (rows DirtyTop to DirtyBottom); anything
    // that changes the whole picture (a mode set, the colour registers, the picture memory, the
    // console) sets AllChanged. Presented is the mode-16 screen as the host last took it, so a
    // block written back to what it was counts as unchanged.
    std::array<uint32_t, ScreenHeight> DirtyBlocks{};
    int DirtyTop = ScreenHeight, DirtyBottom = -1;
    bool AllChanged = true;
    std::array<uint8_t, ScreenWidth * ScreenHeight> Presented{};
    // A picture's colour registers were just loaded: the host shows it at once, not at the
    // next frame (the picture appears the moment its palette is in).
    bool ShowAtOnce = false;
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

constexpr int DirtyBlock = 32;   // pixels a bit of DirtyBlocks covers

// Marks screen memory written to, in pixels (inclusive, inside the screen).
inline void MarkDirty(int x1, int y1, int x2, int y2) {
    State& s = Pc();
    uint32_t bits = ((2u << (x2 / DirtyBlock)) - 1) & ~((1u << (x1 / DirtyBlock)) - 1);
    for (int y = y1; y <= y2; ++y) s.DirtyBlocks[static_cast<size_t>(y)] |= bits;
    if (y1 < s.DirtyTop) s.DirtyTop = y1;
    if (y2 > s.DirtyBottom) s.DirtyBottom = y2;
}
inline void MarkAllDirty() { Pc().AllChanged = true; }

// A rectangle of the picture in its own pixels, corners inclusive.
struct ScreenRect {
    int X1 = 0, Y1 = 0, X2 = -1, Y2 = -1;
};

// Whether the picture differs from what the host last took: blocks written back to what was
// presented are forgotten on the way, so a redraw of the same pixels asks for no frame.
bool ScreenChanged();
// The host takes the changes for a frame: true when the whole picture must be composed again;
// otherwise the changed rectangles of the mode-16 screen (a few, each tight around the pixels
// that differ from the last frame). Presented and the marks are brought up to date.
bool TakeScreenChanges(std::vector<ScreenRect>& rects);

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

// An environment variable, "" when it is not set.
std::string Environment(const char* name);

void PushKey(uint8_t character, uint8_t scan);
// Default colours and a fresh line on the terminal, before the process ends.
void RestoreTerminal();

constexpr uint64_t FrameMicroseconds = 1000000 / 70;
constexpr uint64_t RetraceMicroseconds = 1400;

// Runs a program file of the current folder as a child process and waits for it: `args` are its
// name as the command gave it and its arguments; its output is thrown away when `discardOutput`;
// what it writes on its error output is kept in `errors`. Returns its exit status, 128 + the
// signal that ended it, or -1 (errors says why) when it could not be started. It is the one
// place where the machine starts a host process (dos_program.cpp); a host that cannot start
// processes puts its own in its place.
int RunDosProgram(const std::string& path, const std::vector<std::string>& args, bool discardOutput,
                  std::string& errors);

// Audio rendered in the main loop (headless at virtual time; a window without sound output at
// real time) up to a time; when it next wants a turn (UINT64_MAX: none, the device pulls it).
void RenderAudioUntil(uint64_t microseconds);
uint64_t AudioDueAt();
// While the program waits, music wakes it in turns of this length (the main loop's rendering,
// the audio device's wake-ups): the meters move 25 times a second, not at every frame.
constexpr uint64_t AudioTurnMicroseconds = 40000;

}  // namespace pc
