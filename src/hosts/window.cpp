// The window host on SDL2: shows the PC's screen in a resizable window at 4:3, sharp (a
// whole-number nearest prescale, then linear; only the changed rectangles of a frame), turns
// keys and the mouse into the PC's keyboard and mouse driver, keeps real time without burning
// a core, paces drawing like a 386 with EGA and plays the audio stream. This file: the window,
// its events and waits, the X errors and the host's table.
#include "hosts/hosts.h"
#include "hosts/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace hosts::window {

using namespace pc;

namespace {

std::chrono::steady_clock::time_point Start;

}  // namespace

uint64_t Micros() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - Start).count());
}

namespace {

// The keys the PC has that SDL names; false for a key the PC does not know.
bool HostKeyOf(SDL_Keycode key, HostKey& out) {
    switch (key) {
        case SDLK_UP: out = HostKey::Up; return true;
        case SDLK_DOWN: out = HostKey::Down; return true;
        case SDLK_LEFT: out = HostKey::Left; return true;
        case SDLK_RIGHT: out = HostKey::Right; return true;
        case SDLK_HOME: out = HostKey::Home; return true;
        case SDLK_END: out = HostKey::End; return true;
        case SDLK_PAGEUP: out = HostKey::PageUp; return true;
        case SDLK_PAGEDOWN: out = HostKey::PageDown; return true;
        case SDLK_INSERT: out = HostKey::Insert; return true;
        case SDLK_DELETE: out = HostKey::Delete; return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: out = HostKey::Return; return true;
        case SDLK_ESCAPE: out = HostKey::Escape; return true;
        case SDLK_BACKSPACE: out = HostKey::Backspace; return true;
        case SDLK_TAB: out = HostKey::Tab; return true;
        default: break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F10) {
        out = static_cast<HostKey>(static_cast<int>(HostKey::F1) + (key - SDLK_F1));
        return true;
    }
    return false;
}

// A button held as the window loses the focus or is hidden may be let go where the window
// never hears of it (the window unmapped under it, another program's grab): the driver lets go
// of it then, or it would stay down and choose whatever the pointer passes over next. SDL still
// has it down and takes the next press of it for nothing new, so that only its release comes:
// when the pointer or the focus is back and the server has the button up, that release is
// counted as the click it ends. Bits as the driver's: 1 left, 2 right.
int HeldAway = 0;   // buttons SDL had down as the window lost the focus or was hidden
int PressLost = 0;  // of those, the ones SDL still has down while the server has them up

int DriverButtons(Uint32 sdlButtons) {
    return ((sdlButtons & SDL_BUTTON_LMASK) ? 1 : 0) | ((sdlButtons & SDL_BUTTON_RMASK) ? 2 : 0);
}

void LetGoOfButtonsAway() {
    HeldAway |= DriverButtons(SDL_GetMouseState(nullptr, nullptr));
    for (int bit : {1, 2})
        if (Pc().Mouse.Buttons & bit) PressMouseButton(bit, false);
}

void NoteButtonsReleasedAway() {
    if (HeldAway == 0) return;
    int stillDown = DriverButtons(SDL_GetMouseState(nullptr, nullptr));
    PressLost |= HeldAway & stillDown & ~DriverButtons(SDL_GetGlobalMouseState(nullptr, nullptr));
    HeldAway = 0;
}

void MouseAt(int wx, int wy) { SDL_ShowCursor(MoveMouseInPicture(wx, wy, Scale.Picture) ? SDL_DISABLE : SDL_ENABLE); }

// Whether SDL believes the window full screen.
bool SdlFullScreen() { return (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN) != 0; }

// Whether the window is shown full screen. The window manager may take it out of full screen
// or into it by its own means (its key, its menu), which SDL does not follow: where the display
// tells, its word on the window's state is taken.
bool ShownFullScreen() {
    bool full = false;
    return DisplayTellsFullScreen(full) ? full : SdlFullScreen();
}

// The window's own keys, which never reach the program: Alt+Enter toggles full screen, Ctrl+F5
// saves a screenshot, Ctrl+C and Ctrl+Insert copy the screen's text to the clipboard (a picture
// has none: the key then does nothing). The modifiers are taken as they were with the key:
// events wait while the program is busy, and by the time a Ctrl+F5 is taken the Ctrl may long
// be up.
bool TakeWindowKey(const SDL_KeyboardEvent& e) {
    auto mod = static_cast<SDL_Keymod>(e.keysym.mod);
    if (e.keysym.sym == SDLK_RETURN && (mod & KMOD_ALT)) {
        bool full = !ShownFullScreen();
        // SDL passes over a request for what it believes the window already is: it is put in
        // step with the window manager first.
        if (SdlFullScreen() == full) SDL_SetWindowFullscreen(Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_SetWindowFullscreen(Window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        Loop.LayoutChanged = true;
        return true;
    }
    if (e.keysym.sym == SDLK_F5 && (mod & KMOD_CTRL)) {
        SaveScreenshot();
        return true;
    }
    if ((e.keysym.sym == SDLK_c || e.keysym.sym == SDLK_INSERT) && (mod & KMOD_CTRL)) {
        const std::string text = pc::ScreenText();
        if (!text.empty()) SDL_SetClipboardText(text.c_str());
        return true;
    }
    return false;
}

// A modifier pressed on its own, on the way to a combination.
bool IsModifier(SDL_Keycode key) {
    switch (key) {
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_MODE: return true;
        default: return false;
    }
}

void Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: RequestBreak(); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_RESTORED) {
                Loop.LayoutChanged = true;
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN ||
                e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                LetGoOfButtonsAway();
            } else if (e.window.event == SDL_WINDOWEVENT_ENTER || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                NoteButtonsReleasedAway();
            }
            break;
        case SDL_KEYDOWN: {
            if (TakeWindowKey(e.key)) break;
            SDL_Keycode key = e.key.keysym.sym;
            auto mod = static_cast<SDL_Keymod>(e.key.keysym.mod);
            HostKey hostKey;
            if (HostKeyOf(key, hostKey)) {
                PushHostKey(hostKey);
            } else if ((mod & KMOD_CTRL) && key >= SDLK_a && key <= SDLK_z) {
                PushCtrlLetter(static_cast<char>(key));
            }
            break;
        }
        case SDL_TEXTINPUT:
            if (!(SDL_GetModState() & (KMOD_CTRL | KMOD_ALT))) PushTypedText(e.text.text);
            break;
        case SDL_MOUSEMOTION: MouseAt(e.motion.x, e.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            MouseAt(e.button.x, e.button.y);
            int bit = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // A release whose press SDL swallowed (see NoteButtonsReleasedAway) is a whole click.
            if (!down && (PressLost & bit)) PressMouseButton(bit, true);
            HeldAway &= ~bit;
            PressLost &= ~bit;
            PressMouseButton(bit, down);
            break;
        }
        default: break;
    }
}

}  // namespace

// Handles the events already in SDL's queue; true if there were any.
bool TakeQueuedEvents() {
    bool any = false;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        Handle(e);
        any = true;
    }
    return any;
}

// Handles the events SDL holds; true if there were any. Asking the X server for new ones
// costs system calls, and a polling loop asks several times a pass: it is asked at most once a
// millisecond unless `pumpNow` asks for it at once.
bool TakeEvents(bool pumpNow) {
    uint64_t now = Micros();
    if (pumpNow || now - LastPump >= 1000) {
        SDL_PumpEvents();
        LastPump = LastSdlPump = now;
    }
    return TakeQueuedEvents();
}

namespace {

// Waits for host events until a time (the loop cuts a long wait into turns: SDL's wait goes on
// through signals, and a poll may miss one that arrives just before it starts).
void WaitForEvents(uint64_t until) {
    uint64_t now = Micros();
    if (until <= now) {
        TakeEvents();
        return;
    }
    int milliseconds = static_cast<int>((until - now + 999) / 1000);
    if (WaitOnDisplay(milliseconds)) return;
    SDL_Event e;
    bool got = SDL_WaitEventTimeout(&e, milliseconds) != 0;
    LastPump = Micros();
    if (got) Handle(e);
    TakeEvents();
}

// Without X11 or Wayland (an SSH session, a text console) SDL falls back to its offscreen
// driver: a window there opens, but nobody sees it. That is no display, as is the dummy
// driver, unless the user named the driver in SDL_VIDEODRIVER.
bool DrawsNowhere() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return true;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy") return false;
    return Environment("SDL_VIDEODRIVER").empty();
}

// A display was named but no window opens on it (a DISPLAY left from a session that ended):
// one line says so before the program's own notice of a PC without EGA or VGA. With none named
// (an SSH session, a text console) that notice says enough.
void SayNoWindow() {
    std::string named;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        std::string value = Environment(name);
        if (!value.empty()) named += (named.empty() ? "" : ", ") + std::string(name) + "=" + value;
    }
    if (!named.empty())
        std::fprintf(stderr, "No window could be opened (%s): the viewer goes on as on a PC without EGA or VGA.\n",
                     named.c_str());
}

}  // namespace

bool Open() {
    Loop.Now = Micros;
    Loop.TakeEvents = [] { TakeEvents(); };
    Loop.WaitForEvents = WaitForEvents;
    Loop.Present = Present;
    Loop.TakeAudioTurn = [] { RenderAudioUntil(Micros()); };
    Loop.AudioDueAt = AudioDueAt;
    InputLocale plainInput;
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The picture is scaled by our own code into the window surface; a GL path behind the
    // surface would only copy the whole window every frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL tries each display it knows, and the libraries below it complain of those that are
    // not there (Wayland's of a missing runtime folder): the user reads the viewer's own lines.
    int saved = SilenceErrorOutput();
    bool started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    RestoreErrorOutput(saved);
    if (started && DrawsNowhere()) {
        SDL_Quit();
        started = false;
    }
    if (!started) {
        SayNoWindow();
        return false;
    }
    SDL_DisplayMode desktop{};
    int height = 525;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.h > 0) height = desktop.h * 3 / 4;
    int width = height * 4 / 3;
    Window = SDL_CreateWindow("Glimmerquays 30", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (Window == nullptr) {
        SDL_Quit();
        return false;
    }
    SDL_SetWindowMinimumSize(Window, 320, 240);
    SDL_StartTextInput();
    WatchDisplay();
    Start = std::chrono::steady_clock::now();
    return true;
}

// A program that ends on the text screen (an error at start-up, the next issue's preview) or
// with an error leaves its last words where the user can read them: the window stays, the
// error in its title, until a key, a click or its close, or half a minute. An end the user
// forced closes at once.
namespace {
void LingerOnTextScreen() {
    const State& s = Pc();
    if (Window == nullptr || WindowGone || s.Breaking || (s.Mode != TextMode && s.LastError.empty())) return;
    Loop.LayoutChanged = true;
    Present();
    std::string title = "Glimmerquays 30 - ";
    if (!s.LastError.empty()) title += s.LastError + " - ";
    SDL_SetWindowTitle(Window, (title + "press any key to close").c_str());
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until && !SignalPending() && !WindowGone) {
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, 100)) continue;
        // The window's own keys still work here, and a modifier alone is no answer yet.
        if (e.type == SDL_KEYDOWN && (IsModifier(e.key.keysym.sym) || TakeWindowKey(e.key))) {
            if (Loop.LayoutChanged) Present();
            continue;
        }
        if (e.type == SDL_QUIT || e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN) break;
        if (e.type == SDL_WINDOWEVENT) {
            Loop.LayoutChanged = true;
            Present();
        }
    }
}
}  // namespace

void Close() {
    CloseAudioDevice();
    // With the server gone, closing the window and SDL would only talk to it again.
    if (DisplayLost) return;
    LingerOnTextScreen();
    ClosePicture();
    if (Window != nullptr) SDL_DestroyWindow(Window);
    Window = nullptr;
    CloseDisplay();
    SDL_Quit();
}

}  // namespace hosts::window

namespace hosts {

const pc::Host WindowHost = {
    window::Open,
    [] { TakeInputInRealTime(window::Loop); },
    [] { IdleInRealTime(window::Loop); },
    window::Micros,
    [](uint64_t until) { SleepInRealTime(window::Loop, until); },
    [](uint64_t microseconds) { ChargeInRealTime(window::Loop, microseconds); },
    [] { RefreshInRealTime(window::Loop); },
    window::Close,
    window::StartMusic,
    window::StopAudio,
    window::LockAudio,
    window::UnlockAudio,
    [](pc::UnpackStatus, const std::string&) {},
    [](const std::string&) {},
};

}  // namespace hosts
