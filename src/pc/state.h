// The PC's state: screens, colour registers, keyboard buffer, mouse driver, break requests. The
// PC's own files keep it; hosts read it to show the PC and feed its input; tests look into it.
// Program code never includes this header: it has pc.h.
#pragma once

#include "pc/host.h"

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
    int Buttons = 0;           // bit 0 left, bit 1 right
    int ReleaseAfterRead = 0;  // buttons released (or clicked by a script) not yet seen down
    int Seen = 0;              // buttons a reading has seen down since they were pressed
    int Counter = -1;          // display counter
    int HotX = 0;
    int HotY = 0;
    std::array<uint16_t, 32> Masks{};
    bool ShapeSet = false;
};

// A text as DrawText drew it: its top left corner, its size and its code page 437 characters.
struct TextRun {
    int X = 0, Y = 0, Size = 1;
    std::string Text;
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
    std::deque<uint16_t> Keys;  // BIOS buffer: scan << 8 | character
    int PendingScan = -1;       // second half of an extended key in the key reader
    MouseState Mouse;
    uint8_t LastRetraceRead = 0xFF;
    BreakHandler OnBreak = nullptr;
    bool BreakRequested = false;
    bool Breaking = false;       // the break handler runs: the end the user forced
    std::string LastError;       // the last line written to standard error
    std::vector<TextRun> Texts;  // the text layer of mode 16 (screen_text.cpp)
};

State& Pc();

constexpr int DirtyBlock = 32;  // pixels a bit of DirtyBlocks covers

// Marks screen memory written to, in pixels (inclusive, inside the screen).
inline void MarkDirty(int x1, int y1, int x2, int y2) {
    State& s = Pc();
    uint32_t bits = ((2u << (x2 / DirtyBlock)) - 1) & ~((1u << (x1 / DirtyBlock)) - 1);
    for (int y = y1; y <= y2; ++y) s.DirtyBlocks[static_cast<size_t>(y)] |= bits;
    if (y1 < s.DirtyTop) s.DirtyTop = y1;
    if (y2 > s.DirtyBottom) s.DirtyBottom = y2;
}
inline void MarkAllDirty() { Pc().AllChanged = true; }

// The machine's side of the host calls, for the PC's own files.
void HostTakeInput();
void HostIdle();
uint64_t HostNow();
void HostSleepUntil(uint64_t microseconds);
// Drawing cost, so that drawing runs at the pace of a 386 with EGA where that is asked for.
void ChargeDrawing(uint64_t pixels);
void HostRefresh();
void HostUnpacked(UnpackStatus status, const std::string& reason);
// Default colours on a terminal, and the output on a fresh line, before the process ends.
void RestoreTerminal();

// A code page 437 character as UTF-8, as the terminal mirror shows it (controls as '?').
void AppendCp437AsUtf8(std::string& out, uint8_t c);

// The text layer (screen_text.cpp), kept by the drawing routines: a text drawn (NoteText, in
// pc.h), the cells a drawing covers forgotten (inclusive corners), a mode set forgetting all; a
// saved image keeps the runs that meet its rectangle, and put back unchanged brings them back.
void ForgetTextIn(int x1, int y1, int x2, int y2);
void ForgetAllText();
void SaveTextOfImage(int x1, int y1, int x2, int y2, const uint8_t* buffer, size_t size);
void PutBackTextOfImage(int x, int y, const uint8_t* buffer, size_t size);

}  // namespace pc
