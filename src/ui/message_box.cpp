// The two modal displays: a titled message box over the current screen, which puts back what it
// covered, and a full-screen PCX picture in the 320x200 picture mode.
#include "media/media.h"
#include "ui/ui.h"
#include "session/session.h"

#include <algorithm>
#include <memory>
#include <new>

namespace ui {

using namespace pc;

namespace {

constexpr size_t MaxBoxLine = 63;
constexpr int SavedMargin = 40;

// The slanted groove at the right end of the title bar, as on the pager's title bar.
void DrawTitleGroove(int right, int y) {
    SetColour(LightGrey);
    DrawLine(right - 9, y - 16, right - 14, y);
    DrawLine(right - 10, y - 16, right - 15, y);
    SetColour(DarkGrey);
    DrawLine(right - 11, y - 15, right - 16, y - 2);
    SetColour(White);
    DrawLine(right - 8, y - 15, right - 13, y - 2);
}

}  // namespace

void ShowMessageBox(int16_t x, int16_t y, int16_t lineCount, std::string_view title, const BoxLines& lines) {
    std::array<FixedString<MaxBoxLine>, 11> text;
    for (size_t k = 0; k < text.size(); ++k) text[k] = lines[k];
    // The first line sets the width; callers pad it with blanks for longer lines below.
    const int w = 9 * static_cast<int>(text[0].Size());
    const int b = y + 12 * lineCount;
    const int right = x + w;

    // The background: 40 pixels around the box, widened to anything the box draws beyond that
    // (the close button left of a narrow box, a title or a line longer than the first), so that
    // closing the box leaves no mark. What lies off the screen is neither saved nor put back.
    const int charWidth = 8 * GetTextSize();
    const int saveX = std::min(x - SavedMargin, right - 102), saveY = y - SavedMargin;
    int saveRight = std::max(right + SavedMargin, x + charWidth * static_cast<int>(title.size()) - 1);
    for (const auto& line : text)
        saveRight = std::max(saveRight, x + 5 + charWidth * static_cast<int>(line.Size()) - 1);
    size_t size = ImageSize(saveX, saveY, saveRight, b + SavedMargin);
    std::unique_ptr<uint8_t[]> saved(new (std::nothrow) uint8_t[size]);
    if (!saved) session::StopOutOfMemory();
    GetImage(saveX, saveY, saveRight, b + SavedMargin, saved.get());

    DrawRaisedBox(x - 23, y - 23, right + 23, b + 23, false);
    DrawSunkenBox(x - 20, y - 20, right + 20, b + 20);
    DrawRaisedBox(x - 9, y - 16, right + 9, y - 1, false);
    DrawTitleGroove(right, y);
    SetColour(White);
    DrawText(x, y - 12, title);
    for (size_t k = 0; k < text.size(); ++k) DrawText(x + 5, y + 8 + 12 * static_cast<int>(k), text[k]);

    // The box asks for a driver, not for the mouse in use: with option "n" it still takes a click.
    const bool driver = MousePresent();
    DrawRaisedBox(right - 102, b + 5, right + 6, b + 17, false);
    DrawText(right - 99, b + 8, driver ? "  Close Box  " : "press any key");

    FlushKeyboard();
    if (driver) ShowMouse();
    for (;;) {
        int16_t mx = 0, my = 0;
        bool left = false, rightDown = false;
        if (driver) ReadMouse(mx, my, left, rightDown);
        DrawLevelMeters();
        if (KeyPressed()) {
            ReadWholeKey();
            break;
        }
        // Strictly inside the button's frame: its edge lines do not count.
        if (left && right - 102 < mx && mx < right + 6 && b + 5 < my && my < b + 17) break;
    }
    if (driver) HideMouse();
    PutImage(saveX, saveY, saved.get());
    saved.reset();
    if (driver) ShowMouse();
}

void ShowPicture(std::string_view fileName, bool restore, uint8_t& key) {
    media::SetVideoMode(VgaMode);
    // Decoding happens behind a black colour table; the palette then shows it all at once.
    media::SetVgaPalette(media::BlackPalette);
    media::LoadPcx(fileName);
    media::SetVgaPalette(media::PicturePalette);
    key = ReadWholeKey();  // keys only: the mouse is not read here
    media::FadeOutPalette();
    if (restore) {
        media::SetVideoMode(EgaMode);
        DrawScreenFrame();
    }
}

}  // namespace ui
