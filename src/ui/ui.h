// Screen kit: opening the graphics screen, the drawing vocabulary of every screen (panels,
// buttons, wipes, level meters), all user input (mouse, keyboard, waits), message boxes and full-
// screen pictures.
#pragma once

#include "pc/pc.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

// ---------------------------------------------------------------------------------------------
// Graphics start-up

// Opens the 640x350 16-colour screen with its frame; false, after a notice on the console that
// the ASCII copy is made instead, where there is no EGA/VGA adapter.
bool StartGraphics();

// ---------------------------------------------------------------------------------------------
// Panels, buttons and text primitives

void DrawRaisedBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool outlined);
void DrawSunkenBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void DrawButton(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::string_view caption, bool pressed);
void DrawScreenFrame();
void ShowSearchingNotice();
void TwoDigitText(int n, char& tens, char& ones);
void WipeContentArea();
void WipeTextArea();
void DrawLevelBar(int level, int16_t x, int16_t baseY);
void DrawLevelMeters();
void ClearLevelMeters();
void CloseScreenEffect();
// The magazine's title in the heading band: "Glimmerquays" at size 3, light blue over a dark
// blue shadow, and the issue line in light green over black; leaves the text size at 1.
void DrawMagazineHeading();

// ---------------------------------------------------------------------------------------------
// Input: mouse and the wait-for-input routine

constexpr uint8_t KeyEsc = 27;
constexpr uint8_t KeyEnter = 13;
constexpr uint8_t KeyClick = 'x';  // what a left click reports
constexpr uint8_t ScanUp = 72, ScanDown = 80, ScanLeft = 75, ScanRight = 77;

bool MousePresent();
void MouseCall(uint16_t& function, uint16_t& buttons, uint16_t& x, uint16_t& y);
void ShowMouse();
void HideMouse();
void ReadMouse(int16_t& x, int16_t& y, bool& left, bool& right);
void SetMenuPointer();
void SetPagerPointer();
// Empties the keyboard buffer and drops a pending second half of an extended key.
void FlushKeyboard();
// Reads one keystroke whole: a key without a character gives 0, and its scan code is taken with
// it, so that no second half is left to end the next reader's wait.
uint8_t ReadWholeKey();
// The button a wait shows at the foot of the screen: none, "continue" or "advance" (with the
// mouse in use both read "Left button to continue"). A wait with a prompt takes a key whole.
enum class Prompt { None, Continue, Advance };
// x and y are kept on a key.
void WaitForInput(Prompt prompt, bool wipe, int16_t& x, int16_t& y, uint8_t& key);

// ---------------------------------------------------------------------------------------------
// Message boxes and picture display

using BoxLines = std::array<std::string, 11>;

void ShowMessageBox(int16_t x, int16_t y, int16_t lineCount, std::string_view title, const BoxLines& lines);
void ShowPicture(std::string_view fileName, bool restore, uint8_t& key);

}  // namespace ui
