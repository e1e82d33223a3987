// All user input: the mouse driver calls, the two pointer shapes, emptying the keyboard buffer and
// WaitForInput, on which every screen waits for the user's next choice.
#include "ui/ui.h"
#include "session/session.h"

namespace ui {

namespace {

// Screen masks, then pointer masks; bit 15 is the leftmost pixel of a row.
constexpr std::array<uint16_t, 32> MenuPointer = {0xF83F, 0xE3CF, 0xC5F7, 0x99FB, 0xBBFB, 0xBFF3, 0xBFF3, 0xDFC7,
                                                  0xE70F, 0xF83F, 0xFC7F, 0xFC7F, 0xFC7F, 0xFC7F, 0xFC7F, 0xFC7F,
                                                  0x0000, 0x0400, 0x1A00, 0x2600, 0x0400, 0x0008, 0x0008, 0x0030,
                                                  0x00C0, 0x0000, 0x0100, 0x0100, 0x0100, 0x0100, 0x0100, 0x0000};

constexpr std::array<uint16_t, 32> PagerPointer = {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x0000, 0x0000, 0x0000,
                                                   0x000C, 0x010F, 0x010F, 0x100F, 0x300F, 0xF80F, 0xF807, 0xFE07,
                                                   0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7000, 0x77FE, 0x7462,
                                                   0x7060, 0x7C60, 0x6C60, 0x4660, 0x0660, 0x0360, 0x00F0, 0x0000};

void MouseFunction(uint16_t function) {
    uint16_t buttons = 0, x = 0, y = 0;
    MouseCall(function, buttons, x, y);
}

}  // namespace

bool MousePresent() {
    pc::FarPointer vector = pc::GetInterruptVector(0x33);
    if (vector.Segment == 0 && vector.Offset == 0) return false;
    return pc::PeekByte(vector) != 0xCF;  // a bare IRET is no driver
}

void MouseCall(uint16_t& function, uint16_t& buttons, uint16_t& x, uint16_t& y) {
    pc::MouseInterrupt(function, buttons, x, y);
}

void ShowMouse() { MouseFunction(1); }

void HideMouse() { MouseFunction(2); }

void ReadMouse(int16_t& x, int16_t& y, bool& left, bool& right) {
    uint16_t function = 3, buttons = 0, mx = 0, my = 0;
    MouseCall(function, buttons, mx, my);
    x = static_cast<int16_t>(mx);
    y = static_cast<int16_t>(my);
    left = (buttons & 1) != 0;
    right = (buttons & 2) != 0;
}

void SetMenuPointer() {
    if (MousePresent()) pc::SetMousePointer(1, 0, MenuPointer);
}

void SetPagerPointer() {
    if (MousePresent()) pc::SetMousePointer(1, 0, PagerPointer);
}

// Read through the key reader, so that a half-read extended key goes too.
void FlushKeyboard() {
    while (pc::KeyPressed()) pc::ReadKey();
}

uint8_t ReadWholeKey() {
    uint8_t key = pc::ReadKey();
    if (key == 0 && pc::KeyPressed()) pc::ReadKey();
    return key;
}

void WaitForInput(Prompt prompt, bool wipe, int16_t& x, int16_t& y, uint8_t& key) {
    const bool mouse = session::MouseEnabled;
    if (mouse) ShowMouse();
    key = KeyClick;
    const bool prompted = prompt == Prompt::Continue || prompt == Prompt::Advance;
    if (prompted) {
        if (mouse) {
            DrawButton(200, 325, 410, 340, " Left button to continue ", false);
        } else if (prompt == Prompt::Continue) {
            DrawButton(200, 325, 410, 340, "Press any key to continue", false);
        } else {
            DrawButton(207, 325, 410, 340, "Press any key to advance", false);
        }
    }
    if (mouse) FlushKeyboard();
    for (;;) {
        DrawLevelMeters();
        if (!mouse && pc::KeyPressed()) {
            // A prompt takes any key whole; a wait without one hands an arrow's scan code to
            // the next wait, where its caller reads it.
            key = prompted ? ReadWholeKey() : pc::ReadKey();
            break;
        }
        if (mouse || MousePresent()) {
            int16_t mx = 0, my = 0;
            bool left = false, right = false;
            ReadMouse(mx, my, left, right);
            if (left) {
                x = mx;
                y = my;
            }
            if (right) key = KeyEsc;
            if (left || right) break;
        }
    }
    if (mouse) HideMouse();
    if (wipe) WipeContentArea();
}

}  // namespace ui
