// What the hosts share: the current mode's screen composed into colour indices and colours, the
// keys a host names, the mouse mapped from the host's picture, the screenshot key, the scaling
// of a frame into a 32-bit surface, the real-time loop of the window and the page, and files
// written whole. Only the hosts' own files include it.
#pragma once

#include "pc/state.h"

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hosts {

using pc::ScreenRect;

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
// pointer drawn over it (unless `pointer` is false), text mode as the console in the 8x8 font.
void ComposeFrame(Frame& frame, bool pointer = true);
// Brings a host's frame up to date with the machine, composing only what changed: returns
// true when the whole frame was composed (a mode set, the colour registers, the console);
// otherwise `changed` holds the rectangles of the frame composed again (screen changes, the
// pointer's old and new places), empty when nothing changed.
bool UpdateFrame(Frame& frame, std::vector<ScreenRect>& changed);
// Whether UpdateFrame has anything to do.
bool FrameChanged(const Frame& frame);

// Keys without a character of their own (or with a fixed one), as every host names them.
enum class HostKey {
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    Return,
    Escape,
    Backspace,
    Tab,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10
};
void PushHostKey(HostKey key);
void PushCtrlLetter(char letter);      // a to z: character codes 1 to 26
void PushTypedText(const char* text);  // UTF-8; printable ASCII becomes keystrokes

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
    PictureRect Picture;                       // where the picture lies in the surface
    std::vector<ScaleTap> Columns, Rows;       // per picture column and row
    std::vector<int> FirstColumn, LastColumn;  // per source column: the picture columns reading it
    std::vector<int> FirstRow, LastRow;        // the same for rows
    std::vector<uint32_t> LineA, LineB;        // source rows scaled across, reused row to row
    std::vector<int> LastInside;               // per source column: the last picture column reading no further
    std::vector<uint32_t> Second;              // the second colour of each picture column of a row
    std::vector<uint16_t> ByteWeights;         // each column's weight, once for each byte of its pixel
};
// Lays the picture out at 4:3 (square pixels for ScaleKind::Square) in the middle of the
// surface, with black bars left to the caller.
void LayOutScaler(Scaler& scaler, int sourceWidth, int sourceHeight, int surfaceWidth, int surfaceHeight,
                  pc::ScaleKind kind);
// Scales a rectangle of the frame into the surface (`pitch` in pixels); returns the surface
// rectangle written, W 0 when no window pixel reads it.
PictureRect ScaleRect(Scaler& scaler, const Frame& frame, const ScreenRect& rect, uint32_t* pixels, int pitch);
// The screen without the pointer as a window of width x height shows it (GLIMMER_SCALE, black
// bars), as 8-bit RGB: the script's shots at GLIMMER_SHOT_SIZE.
std::vector<uint8_t> WindowPicture(int width, int height);

// The real-time loop ---------------------------------------------------------------------------

// A wait lasts at most this long, so that the program's loops that watch the clock while they
// poll see it move, and a signal that a wait missed is seen.
constexpr uint64_t LongestWait = 250000;

// What a real-time host does its own way, and the loop's state for it.
struct RealTimeHost {
    uint64_t (*Now)() = nullptr;     // microseconds since the host opened
    void (*TakeEvents)() = nullptr;  // what the user did, without waiting
    // Waits until `until` or the first event, then takes the events.
    void (*WaitForEvents)(uint64_t until) = nullptr;
    void (*Present)() = nullptr;         // shows Shown brought up to date
    void (*TakeAudioTurn)() = nullptr;   // renders or queues the music up to now
    uint64_t (*AudioDueAt)() = nullptr;  // when the music next wants a turn
    // Whether the host must be given a turn at least once a frame while the program writes
    // without polling (a page: the browser runs only when the program waits).
    bool YieldsEveryFrame = false;

    Frame Shown;                      // the picture as last presented
    bool LayoutChanged = true;        // the whole picture goes again at the next present
    uint64_t NextFrame = 0;           // the next frame at which a changed screen is shown
    uint64_t HeldSince = UINT64_MAX;  // since when a refresh holds back a changed screen
    uint64_t LastWait = 0;            // when the host last waited
    uint64_t PaceClock = 0;           // where drawing would be on a 386 with EGA
};

// Whether what the user sees differs from what was presented: screen memory or the pointer.
bool NeedsPresent(const RealTimeHost& host);
// Shows a changed screen at most once a frame: at once when no frame was shown since the last
// frame began, else when the next one begins; a picture whose palette was just loaded at once.
void PresentIfDue(RealTimeHost& host);

// The host routines of the machine, in real time.
void TakeInputInRealTime(RealTimeHost& host);
// The program found nothing to do: a changed screen is shown at the next frame; otherwise the
// wait lasts until an event or the music's next turn.
void IdleInRealTime(RealTimeHost& host);
// What the program writes where it does not wait (start-up lines, the ASCII copy's progress)
// is shown once it has stood for a frame: a line replaced a moment later is never sent.
void RefreshInRealTime(RealTimeHost& host);
void SleepInRealTime(RealTimeHost& host, uint64_t until);
// Drawing at a 386's pace on a real clock: the drawing's cost runs ahead on a clock of its own,
// and the host sleeps once that is more than 2 ms ahead.
void ChargeInRealTime(RealTimeHost& host, uint64_t microseconds);

// Files written whole ---------------------------------------------------------------------------

// Writes `bytes` under a temporary name beside `path` (a dot before its name, ".new" after: no
// DOS call reaches it) and renames that over `path`. A link at `path` is replaced, never
// followed, and a failed write leaves what was there. False (errno says why) on failure.
bool ReplaceFile(const std::string& path, std::string_view bytes, mode_t mode);

}  // namespace hosts
