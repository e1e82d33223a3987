// The keyboard (BIOS buffer and the key reader above it) and the mouse driver of interrupt 33h
// with its display counter and pointer shape.
#include "pc/state.h"

namespace pc {

bool BiosKeyWaiting() {
    HostTakeInput();
    if (!Pc().Keys.empty()) return true;
    // An empty buffer costs the caller an idle turn, so a polling loop does not spin; the second
    // look catches a key that arrived meanwhile.
    HostIdle();
    return !Pc().Keys.empty();
}

uint16_t BiosReadKey() {
    // Waits without a time limit, but a break request can end the process from inside either host
    // call.
    while (Pc().Keys.empty()) {
        HostTakeInput();
        if (Pc().Keys.empty()) HostIdle();
    }
    uint16_t key = Pc().Keys.front();
    Pc().Keys.pop_front();
    return key;
}

bool KeyPressed() {
    if (Pc().PendingScan >= 0) return true;
    return BiosKeyWaiting();
}

uint8_t ReadKey() {
    State& s = Pc();
    if (s.PendingScan >= 0) {
        auto scan = static_cast<uint8_t>(s.PendingScan);
        s.PendingScan = -1;
        return scan;
    }
    uint16_t key = BiosReadKey();
    auto character = static_cast<uint8_t>(key & 0xFF);
    // Key 4800h returns 0 now and leaves 48h for the next call; -1 marks nothing pending, since 0
    // could be a scan code.
    if (character == 0) s.PendingScan = key >> 8;
    return character;
}

void MouseInterrupt(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) {
    State& s = Pc();
    if (s.Settings.Mouse != MouseKind::Present) return;
    MouseState& m = s.Mouse;
    switch (ax) {
        case 1:
            // Hides nest but shows do not pile up: from -2 it takes two shows to reach 0, and a
            // third changes nothing.
            if (m.Counter < 0) ++m.Counter;
            break;
        case 2: --m.Counter; break;
        case 3: {
            HostTakeInput();
            int before = m.Buttons;
            if (m.ReleaseAfterRead == 0 && before == 0) {
                // Nothing pressed: give the host its idle turn so a polling loop sleeps.
                HostIdle();
            }
            // Loaded after the idle turn, so a press arriving during it is reported at once.
            bx = static_cast<uint16_t>(m.Buttons);
            cx = static_cast<uint16_t>(m.X);
            dx = static_cast<uint16_t>(m.Y);
            m.Seen |= m.Buttons;
            // A release held back until now takes effect after bx is filled, so even a quick click
            // is seen by one read.
            if (m.ReleaseAfterRead != 0) {
                m.Buttons &= ~m.ReleaseAfterRead;
                m.ReleaseAfterRead = 0;
            }
            break;
        }
        default: break;
    }
}

void SetMousePointer(int hotX, int hotY, const std::array<uint16_t, 32>& masks) {
    State& s = Pc();
    // Without a driver the shape is dropped and ShapeSet keeps its value.
    if (s.Settings.Mouse != MouseKind::Present) return;
    s.Mouse.HotX = hotX;
    s.Mouse.HotY = hotY;
    s.Mouse.Masks = masks;
    s.Mouse.ShapeSet = true;
}

int MouseDisplayCounter() { return Pc().Mouse.Counter; }

}  // namespace pc
