// The drawing vocabulary of every screen: raised and sunken panels, buttons, the screen frame, the
// searching notice, the two wipes, the level meters and the closing effect.
#include "media/media.h"
#include "ui/ui.h"
#include "session/session.h"

namespace ui {

using namespace pc;

// Light falls from the top left: white left and top edges, dark grey right and bottom. White is
// drawn last and so takes the top-right corner. The black outline lies one pixel outside the given
// rectangle, so callers must leave room for it.
void DrawRaisedBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool outlined) {
    if (outlined) {
        SetFillColour(Black);
        FillBar(x1 - 1, y1 - 1, x2 + 1, y2 + 1);
    }
    SetFillColour(LightGrey);
    FillBar(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
    SetColour(DarkGrey);
    DrawLine(x1 + 1, y2, x2, y2);
    DrawLine(x2, y2, x2, y1);
    SetColour(White);
    DrawLine(x1, y2, x1, y1);
    DrawLine(x1, y1, x2, y1);
}

void DrawSunkenBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    SetFillColour(LightGrey);
    FillBar(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
    SetColour(White);
    DrawLine(x1 + 1, y2, x2, y2);
    DrawLine(x2, y2, x2, y1);
    SetColour(DarkGrey);
    DrawLine(x1, y2, x1, y1);
    DrawLine(x1, y1, x2, y1);
}

void DrawButton(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::string_view caption, bool pressed) {
    DrawRaisedBox(x1, y1, x2, y2, true);
    SetColour(White);
    DrawText(x1 + 5, y1 + 4, caption);
    if (pressed) {
        // Refilling the interior erases the white caption before the dark one is drawn, while the
        // black outline, lying outside the rectangle, survives.
        DrawSunkenBox(x1, y1, x2, y2);
        SetColour(DarkGrey);
        DrawText(x1 + 5, y1 + 4, caption);
    }
}

void DrawScreenFrame() {
    SetFillColour(LightGrey);
    FillBar(0, 0, ScreenWidth - 1, ScreenHeight - 1);
    DrawRaisedBox(1, 1, 639, 349, false);
    DrawSunkenBox(5, 4, 635, 346);
}

void ShowSearchingNotice() {
    DrawRaisedBox(210, 120, 450, 160, false);
    DrawSunkenBox(213, 123, 447, 157);
    SetColour(White);
    DrawText(227, 137, "Searching, please hold on");
}

// A leading zero becomes a space: 7 gives ' ' and '7'. Only the last two digits are kept, so 105
// gives '0' and '5'.
void TwoDigitText(int n, char& tens, char& ones) {
    tens = n / 10 == 0 ? ' ' : static_cast<char>('0' + (n / 10) % 10);
    ones = static_cast<char>('0' + n % 10);
}

namespace {

// The wipes hide the pointer while they sweep and come back with the general shape.
void BeginWipe() {
    if (session::MouseEnabled) HideMouse();
}

void EndWipe() {
    if (session::MouseEnabled) {
        SetMenuPointer();
        ShowMouse();
    }
}

// Two passes of vertical lines, four pixels apart, from both edges towards the middle.
void SweepLines(int left, int right, int count, int top, int bottom) {
    SetColour(LightGrey);
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < count; ++k) {
            // The second pass fills the columns midway between those of the first. Left and right
            // need opposite parity: from 43 and 598 with count 140, the left sweep covers odd
            // columns 43 to 601 and the right one even columns 42 to 600, leaving no gap.
            DrawLine(left + 2 * pass + 4 * k, top, left + 2 * pass + 4 * k, bottom);
            DrawLine(right + 2 * pass - 4 * k, top, right + 2 * pass - 4 * k, bottom);
        }
    }
}

}  // namespace

void WipeContentArea() {
    BeginWipe();
    SweepLines(43, 598, 140, 60, 341);
    EndWipe();
}

void WipeTextArea() {
    BeginWipe();
    SweepLines(48, 561, 130, 86, 341);
    // The sweeps start at even column 48 and end at odd column 45, so 44 and 46 would keep old
    // pixels. The grey set by SweepLines is still the current colour.
    for (int x : {44, 45, 46}) DrawLine(x, 86, x, 341);
    EndWipe();
}

// Lights a single six-pixel block, not a column, seven pixels higher for every four levels. Level
// 64 gives n = 16, the top of the cleared strip: with baseY 340, rows 228 to 233.
void DrawLevelBar(int level, int16_t x, int16_t baseY) {
    int n = level / 4;
    if (n >= 1) {
        SetFillColour(LightGrey);
        FillBar(x, baseY - 112, x + 5, baseY);
        SetFillColour(LightGreen);
        FillBar(x, baseY - 7 * n, x + 5, baseY - 7 * n + 5);
    } else {
        SetFillColour(LightGrey);
        FillBar(x, baseY, x + 5, baseY + 5);
    }
}

void DrawLevelMeters() {
    uint8_t channel4 = 0, channel3 = 0, channel2 = 0, channel1 = 0;
    media::GetChannelLevels(channel4, channel3, channel2, channel1);
    DrawLevelBar(channel4, 610, 340);
    DrawLevelBar(channel3, 10, 340);
    DrawLevelBar(channel2, 20, 340);
    DrawLevelBar(channel1, 620, 340);
}

// Each strip spans both bars of its side, columns 10 to 15 and 20 to 25 on the left.
void ClearLevelMeters() {
    SetFillColour(LightGrey);
    FillBar(9, 200, 26, 340);
    FillBar(609, 200, 626, 340);
}

void CloseScreenEffect() {
    SetColour(Black);
    // Black closes in from top and bottom until both lines meet on row 175.
    for (int i = 0; i <= 175; ++i) {
        DrawLine(0, i, 640, i);
        DrawLine(0, 350 - i, 640, 350 - i);
    }
    SetColour(LightGrey);
    DrawLine(0, 175, 640, 175);
    SetColour(Black);
    for (int i = 0; i <= 320; ++i) {
        DrawLine(0, 175, i, 175);
        DrawLine(640, 175, 640 - i, 175);
    }
}

void DrawMagazineHeading() {
    SetTextSize(3);
    SetColour(Blue);
    // The darker copy goes first, offset down and left, so the brighter text lies over its own
    // shadow.
    DrawText(173, 22, "Glimmerquays");
    SetColour(LightBlue);
    DrawText(175, 20, "Glimmerquays");
    SetTextSize(1);
    SetColour(Black);
    DrawText(177, 46, "       Issue 30, April 1994");
    SetColour(LightGreen);
    DrawText(178, 45, "       Issue 30, April 1994");
}

}  // namespace ui
