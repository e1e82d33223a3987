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
// The line that says where an installed viewer keeps its files, after the terminal is restored.
void WriteWorkFolderNote();

// What the hosts share: composition, key names, the mouse ------------------------------------

// The pointer as a host last showed it; PointerChanged updates it and tells whether the
// pointer appeared, vanished, moved or changed its shape since.
struct PointerView {
    bool Shown = false;
    int X = -100;
    int Y = -100;
    int HotX = 0;
    int HotY = 0;
    std::array<uint16_t, 32> Masks{};
};
bool PointerChanged(PointerView& shown);

// The picture the user sees, as colour indices with the colour of each index (0xRRGGBB), and
// the mode and pointer it shows.
struct Frame {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;
    std::array<uint32_t, 256> Colours{};
    int Mode = -1;
    PointerView Pointer;
};
// The current mode's screen: mode 19 through the colour registers, mode 16 with the mouse
// pointer drawn over it, text mode as the console in the 8x8 font.
void ComposeFrame(Frame& frame);
// Brings a host's frame up to date with the machine, composing only what changed: returns
// true when the whole frame was composed (a mode set, the colour registers, the console);
// otherwise `changed` holds the rectangles of the frame composed again (screen changes, the
// pointer's old and new places), empty when nothing changed.
bool UpdateFrame(Frame& frame, std::vector<ScreenRect>& changed);
// Whether UpdateFrame has anything to do.
bool FrameChanged(const Frame& frame);

// Keys without a character of their own (or with a fixed one), as every host names them.
enum class HostKey { Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete, Return, Escape,
                     Backspace, Tab, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10 };
void PushHostKey(HostKey key);
void PushCtrlLetter(char letter);        // a to z: character codes 1 to 26
void PushTypedText(const char* text);    // UTF-8; printable ASCII becomes keystrokes

// Where the picture lies in the host's surface, in the host's pixels.
struct PictureRect {
    int X = 0, Y = 0, W = 0, H = 0;
};
// The mouse at a host position, mapped through the picture to 640x350; true when inside it.
bool MoveMouseInPicture(int x, int y, const PictureRect& picture);
// A button (bit 0 left, bit 1 right) pressed or released as a driver sees it.
void PressMouseButton(int bit, bool down);
// Ctrl+F5: the screen without the pointer as GLIMQnnn.PNG (the first free number) in the
// current folder, with its pixel aspect at 4:3.
void SaveScreenshot();

// Scaling a frame into a host's 32-bit surface (0xRRGGBB a pixel) ----------------------------

// One window pixel of a row or column: the two source pixels it reads and the weight of B
// (0 to 256).
struct ScaleTap {
    int A = 0, B = 0;
    int Weight = 0;
};
struct Scaler {
    PictureRect Picture;                        // where the picture lies in the surface
    std::vector<ScaleTap> Columns, Rows;        // per picture column and row
    std::vector<int> FirstColumn, LastColumn;   // per source column: the picture columns reading it
    std::vector<int> FirstRow, LastRow;         // the same for rows
    std::vector<uint32_t> LineA, LineB;         // source rows scaled across, reused row to row
    std::vector<int> LastInside;                // per source column: the last picture column reading no further
    std::vector<uint32_t> Second;               // the second colour of each picture column of a row
    std::vector<uint16_t> ByteWeights;          // each column's weight, once for each byte of its pixel
};
// Lays the picture out at 4:3 (square pixels for ScaleKind::Square) in the middle of the
// surface, with black bars left to the caller.
void LayOutScaler(Scaler& scaler, int sourceWidth, int sourceHeight, int surfaceWidth, int surfaceHeight,
                  ScaleKind kind);
// Scales a rectangle of the frame into the surface (`pitch` in pixels); returns the surface
// rectangle written, W 0 when no window pixel reads it.
PictureRect ScaleRect(Scaler& scaler, const Frame& frame, const ScreenRect& rect, uint32_t* pixels, int pitch);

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
// Shows the screen's changes now, whatever the frame clock says.
void Present();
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

// Audio rendered in the main loop (headless at virtual time; a window without sound output at
// real time) up to a time; when it next wants a turn (UINT64_MAX: none, the device pulls it).
void RenderAudioUntil(uint64_t microseconds);
uint64_t AudioDueAt();
// While the program waits, music wakes it in turns of this length (the main loop's rendering,
// the audio device's wake-ups): the meters move 25 times a second, not at every frame.
constexpr uint64_t AudioTurnMicroseconds = 40000;

}  // namespace platform::pc
