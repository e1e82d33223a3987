// The window host on SDL2: shows the PC's screen in a resizable window at 4:3, sharp (a
// whole-number nearest prescale, then linear; only the changed rectangles of a frame), turns
// keys and the mouse into the PC's keyboard and mouse driver, keeps real time without burning
// a core, paces drawing like a 386 with EGA and plays the audio stream.
#include "hosts/shared.h"
#include "hosts/hosts.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace hosts::window {

using namespace pc;

namespace {

SDL_Window* Window = nullptr;
std::chrono::steady_clock::time_point Start;
uint64_t LastPump = 0;          // when SDL last asked the X server for events
uint64_t LastSdlPump = 0;       // when SDL's pump last ran (its own timers run there)
// How the audio callback wakes the main loop: on X11 (XDisplay known) a counter the wait polls
// beside the X connection, elsewhere an event in SDL's queue; and whether a wake-up is on its way.
Display* XDisplay = nullptr;
::Window XWindow = 0;       // the viewer's window on that display
bool DisplayLost = false;   // the X server went away: nothing more is sent to it
bool WindowGone = false;    // another client destroyed the window: nothing more is drawn in it
int AudioWakeFd = -1;
Uint32 AudioWakeEvent = 0;
std::atomic<bool> AudioWakePending{false};

// The real-time loop with the picture as last composed (screen memory plus pointer), the
// picture's scaling into the window, and the rectangles of a frame (kept between frames to
// spare allocations).
RealTimeHost Loop;
Scaler Scale;
int LaidOutWidth = 0, LaidOutHeight = 0;
std::vector<ScreenRect> Changed;
std::vector<SDL_Rect> Updates;
// Where the window surface is not 32-bit 0xRRGGBB, the picture is scaled into this one and
// converted by SDL on the way.
SDL_Surface* Canvas = nullptr;

uint64_t Micros() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now() - Start)
                                     .count());
}

bool Plain(const SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0x00FF00 && f->Bmask == 0x0000FF;
}

}  // namespace

namespace {

// On X11 the picture goes to the server through a shared-memory image of the viewer's own.
// SDL's window surface is one too, but after every present SDL waits for the server's answer
// (XSync): with the meters moving, a second sleep and wake-up of the process 25 times a second.
// Here a present sends its puts and goes on; the server reads the image when it takes them.
// The next present writes into the image a frame or more later; a server that far behind
// would show some pixels of the newer frame early, never stale ones at the end, since every
// pixel a present writes is in its own puts. Without shared memory (a remote display), with
// pixels other than 32-bit 0xRRGGBB or a window of another depth, SDL's surface is used. The
// picture is in use once it has its graphics context.
constexpr int XDepth = 24;
struct XPicture {
    Visual* Kind = nullptr;
    GC Context = nullptr;
    XImage* Image = nullptr;
    XShmSegmentInfo Segment{};
};
XPicture Xp;
bool XAttachRefused = false;

int NoteAttachRefused(Display*, XErrorEvent*) {
    XAttachRefused = true;
    return 0;
}

void DropXImage() {
    if (Xp.Image == nullptr) return;
    // The server detaches after the puts before it, which still read its own mapping.
    XShmDetach(XDisplay, &Xp.Segment);
    shmdt(Xp.Segment.shmaddr);
    Xp.Image->data = nullptr;
    XDestroyImage(Xp.Image);
    Xp.Image = nullptr;
}

// An image of the window's size shared with the server; false when the server or the system
// refuses one, or its pixels are not 0xRRGGBB.
bool MakeXImage(int width, int height) {
    DropXImage();
    XImage* image = XShmCreateImage(XDisplay, Xp.Kind, XDepth, ZPixmap, nullptr,
                                    &Xp.Segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image == nullptr) return false;
    if (image->bits_per_pixel != 32 || image->byte_order != LSBFirst || image->red_mask != 0xFF0000 ||
        image->green_mask != 0x00FF00 || image->blue_mask != 0x0000FF) {
        XDestroyImage(image);
        return false;
    }
    int id = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height),
                    IPC_CREAT | 0600);
    void* at = id < 0 ? reinterpret_cast<void*>(-1) : shmat(id, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
        if (id >= 0) shmctl(id, IPC_RMID, nullptr);
        XDestroyImage(image);
        return false;
    }
    Xp.Segment.shmid = id;
    Xp.Segment.shmaddr = image->data = static_cast<char*>(at);
    Xp.Segment.readOnly = True;
    XAttachRefused = false;
    XErrorHandler previous = XSetErrorHandler(NoteAttachRefused);
    Status attached = XShmAttach(XDisplay, &Xp.Segment);
    XSync(XDisplay, False);
    XSetErrorHandler(previous);
    // Marked for removal at once: the segment goes with the last process attached, however
    // the viewer ends.
    shmctl(id, IPC_RMID, nullptr);
    if (!attached || XAttachRefused) {
        shmdt(at);
        image->data = nullptr;
        XDestroyImage(image);
        return false;
    }
    Xp.Image = image;
    return true;
}

// A window of depth 32 would take the pixels' zero top byte for full transparency.
void OpenXPicture() {
    XWindowAttributes attributes;
    if (!XShmQueryExtension(XDisplay) || !XGetWindowAttributes(XDisplay, XWindow, &attributes) ||
        attributes.depth != XDepth)
        return;
    Xp.Kind = attributes.visual;
    Xp.Context = XCreateGC(XDisplay, XWindow, 0, nullptr);
}

void CloseXPicture() {
    DropXImage();
    if (Xp.Context != nullptr) XFreeGC(XDisplay, Xp.Context);
    Xp = XPicture{};
}

// Where a present scales into: the pixels, their pitch in pixels and the window's size.
struct Target {
    uint32_t* Pixels = nullptr;
    int Pitch = 0, Width = 0, Height = 0;
};

// Whether the next present lays the picture out afresh: the window or the picture's size changed.
bool LayoutPending() { return Loop.LayoutChanged || Loop.Shown.Width != LaidOutWidth || Loop.Shown.Height != LaidOutHeight; }

// The window's size in pixels as the X server has it, else as SDL has it. SDL takes a
// full-screen request as done at the desktop's size, and where no window manager carries it
// out the window keeps the size it had.
void WindowSize(int& width, int& height) {
    XWindowAttributes attributes;
    if (XDisplay != nullptr && XGetWindowAttributes(XDisplay, XWindow, &attributes)) {
        width = attributes.width;
        height = attributes.height;
    } else {
        SDL_GetWindowSizeInPixels(Window, &width, &height);
    }
}

// The X image, made again at a new window size; false (SDL's surface from then on) when it
// cannot be had. The size is asked again only when the layout changes.
bool XTarget(Target& t) {
    int width = Xp.Image != nullptr ? Xp.Image->width : 0, height = Xp.Image != nullptr ? Xp.Image->height : 0;
    if (Loop.LayoutChanged || Xp.Image == nullptr) WindowSize(width, height);
    if (Xp.Image == nullptr || Xp.Image->width != width || Xp.Image->height != height) {
        if (!MakeXImage(width, height)) {
            CloseXPicture();
            Loop.LayoutChanged = true;
            return false;
        }
    }
    t = Target{reinterpret_cast<uint32_t*>(Xp.Image->data), Xp.Image->bytes_per_line / 4, width, height};
    return true;
}

// Scales what changed into the target, the whole picture on a cleared window after a change of
// layout or of the picture's size; the window rectangles written are left in Updates. True
// when the whole window was drawn.
bool ScaleChanges(const Target& t) {
    bool layout = LayoutPending();
    Loop.LayoutChanged = false;
    if (layout) {
        LaidOutWidth = Loop.Shown.Width;
        LaidOutHeight = Loop.Shown.Height;
        LayOutScaler(Scale, Loop.Shown.Width, Loop.Shown.Height, t.Width, t.Height, Pc().Settings.Scale);
        std::memset(t.Pixels, 0, static_cast<size_t>(t.Pitch) * static_cast<size_t>(t.Height) * 4);
        Changed.assign(1, ScreenRect{0, 0, Loop.Shown.Width - 1, Loop.Shown.Height - 1});
    }
    Updates.clear();
    for (const ScreenRect& r : Changed) {
        PictureRect out = ScaleRect(Scale, Loop.Shown, r, t.Pixels, t.Pitch);
        if (out.W > 0) Updates.push_back(SDL_Rect{out.X, out.Y, out.W, out.H});
    }
    return layout;
}

void PresentToX(const Target& t) {
    if (ScaleChanges(t)) Updates.assign(1, SDL_Rect{0, 0, t.Width, t.Height});
    for (const SDL_Rect& r : Updates)
        XShmPutImage(XDisplay, XWindow, Xp.Context, Xp.Image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                     static_cast<unsigned>(r.h), False);
    XFlush(XDisplay);
}

// SDL's window surface; where it is not 32-bit 0xRRGGBB, the picture is scaled into a canvas
// of that format and converted by SDL on the way.
void PresentToSurface(SDL_Surface* surface) {
    SDL_Surface* target = surface;
    if (!Plain(surface)) {
        if (Canvas == nullptr || Canvas->w != surface->w || Canvas->h != surface->h) {
            SDL_FreeSurface(Canvas);
            Canvas = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
            if (Canvas == nullptr) return;
        }
        target = Canvas;
    }
    // The picture is laid out in the part of the surface the window shows (see WindowSize).
    int width = surface->w, height = surface->h;
    if (LayoutPending()) {
        int shownWidth = width, shownHeight = height;
        WindowSize(shownWidth, shownHeight);
        width = std::min(width, shownWidth);
        height = std::min(height, shownHeight);
    }
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    bool layout = ScaleChanges(Target{static_cast<uint32_t*>(target->pixels), target->pitch / 4, width, height});
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (target == Canvas) {
        if (layout) {
            SDL_BlitSurface(Canvas, nullptr, surface, nullptr);
        } else {
            for (SDL_Rect r : Updates) SDL_BlitSurface(Canvas, &r, surface, &r);
        }
    }
    if (layout) {
        SDL_UpdateWindowSurface(Window);
    } else if (!Updates.empty()) {
        SDL_UpdateWindowSurfaceRects(Window, Updates.data(), static_cast<int>(Updates.size()));
    }
}

}  // namespace

// Shows what changed since the last frame: only the changed rectangles are scaled and sent,
// the whole window after a change of layout or of the picture's size.
void Present() {
    if (DisplayLost || WindowGone) return;
    Target x;
    bool toX = Xp.Context != nullptr && XTarget(x);
    SDL_Surface* surface = toX ? nullptr : SDL_GetWindowSurface(Window);
    if (!toX && surface == nullptr) return;
    UpdateFrame(Loop.Shown, Changed);
    if (toX) {
        PresentToX(x);
    } else {
        PresentToSurface(surface);
    }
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
int HeldAway = 0;    // buttons SDL had down as the window lost the focus or was hidden
int PressLost = 0;   // of those, the ones SDL still has down while the server has them up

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
// or into it by its own means (its key, its menu), which SDL does not follow: on X11 its word
// on the window's state is taken.
bool ShownFullScreen() {
    if (XDisplay == nullptr) return SdlFullScreen();
    Atom state = XInternAtom(XDisplay, "_NET_WM_STATE", False);
    Atom fullScreen = XInternAtom(XDisplay, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool full = false;
    if (XGetWindowProperty(XDisplay, XWindow, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
        if (type == XA_ATOM && format == 32) {
            const Atom* atoms = reinterpret_cast<const Atom*>(data);
            full = std::find(atoms, atoms + count, fullScreen) != atoms + count;
        }
        XFree(data);
    }
    return full;
}

// The window's own keys, which never reach the program: Alt+Enter toggles full screen, Ctrl+F5
// saves a screenshot. The modifiers are taken as they were with the key: events wait while the
// program is busy, and by the time a Ctrl+F5 is taken the Ctrl may long be up.
bool TakeWindowKey(const SDL_KeyboardEvent& e) {
    auto mod = static_cast<SDL_Keymod>(e.keysym.mod);
    if (e.keysym.sym == SDLK_RETURN && (mod & KMOD_ALT)) {
        bool full = !ShownFullScreen();
        // SDL passes over a request for what it believes the window already is: it is put in
        // step with the window manager first.
        if (SdlFullScreen() == full)
            SDL_SetWindowFullscreen(Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_SetWindowFullscreen(Window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        Loop.LayoutChanged = true;
        return true;
    }
    if (e.keysym.sym == SDLK_F5 && (mod & KMOD_CTRL)) {
        SaveScreenshot();
        return true;
    }
    return false;
}

// A modifier pressed on its own, on the way to a combination.
bool IsModifier(SDL_Keycode key) {
    switch (key) {
        case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LALT: case SDLK_RALT: case SDLK_LSHIFT:
        case SDLK_RSHIFT: case SDLK_LGUI: case SDLK_RGUI: case SDLK_MODE: return true;
        default: return false;
    }
}

void Handle(const SDL_Event& e) {
    if (e.type == AudioWakeEvent && AudioWakeEvent != 0) {
        AudioWakePending = false;
        return;
    }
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

// Audio: one device for the whole session, opened at the first tune; the renderer's frames at
// its own rate, resampled by SDL to the device. The callback wakes the main loop, whose wait
// then sees the new levels and song position.
bool AudioTried = false;
SDL_AudioDeviceID AudioDevice = 0;
SDL_AudioStream* AudioStream = nullptr;
SDL_AudioSpec DeviceFormat{};
AudioRenderer Renderer = nullptr;

void AudioCallback(void*, Uint8* out, int length) {
    int got = 0;
    if (Renderer != nullptr) {
        int16_t chunk[2 * 256];
        while (SDL_AudioStreamAvailable(AudioStream) < length) {
            Renderer(chunk, 256);
            if (SDL_AudioStreamPut(AudioStream, chunk, sizeof chunk) != 0) break;
        }
        got = std::max(SDL_AudioStreamGet(AudioStream, out, length), 0);
        static Uint64 lastWake = 0;
        Uint64 now = SDL_GetTicks64();
        if (now - lastWake >= AudioTurnMicroseconds / 1000 && !AudioWakePending.exchange(true)) {
            lastWake = now;
            if (AudioWakeFd >= 0) {
                uint64_t one = 1;
                if (write(AudioWakeFd, &one, sizeof one) < 0) AudioWakePending = false;
            } else if (AudioWakeEvent != 0) {
                SDL_Event wake{};
                wake.type = AudioWakeEvent;
                SDL_PushEvent(&wake);
            }
        }
    }
    if (got < length) std::memset(out + got, 0, static_cast<size_t>(length - got));
}

// Sends standard error to /dev/null while the libraries below SDL look for a device, and gives
// back what restores it. Their complaints are no news to a user who reads the viewer's own line.
int SilenceErrorOutput() {
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int quiet = open("/dev/null", O_WRONLY);
    if (saved >= 0 && quiet >= 0) dup2(quiet, STDERR_FILENO);
    if (quiet >= 0) close(quiet);
    return saved;
}

void RestoreErrorOutput(int saved) {
    if (saved < 0) return;
    dup2(saved, STDERR_FILENO);
    close(saved);
}

// Opens the sound output once. Where there is none, the audio libraries' own complaints are
// kept off the terminal and the user reads one line instead.
void OpenAudioDevice() {
    AudioTried = true;
    int saved = SilenceErrorOutput();
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = AudioCallback;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        AudioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    RestoreErrorOutput(saved);
    if (AudioDevice == 0) {
        std::fprintf(stderr, "No sound output (%s): the music plays silently.\n", SDL_GetError());
        // SDL would otherwise keep a thread looking for devices ten times a second.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    DeviceFormat = have;
}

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
bool TakeEvents(bool pumpNow = false) {
    uint64_t now = Micros();
    if (pumpNow || now - LastPump >= 1000) {
        SDL_PumpEvents();
        LastPump = LastSdlPump = now;
    }
    return TakeQueuedEvents();
}

// Waits on the X connection and the audio's counter itself: SDL's own wait asks the server for
// events half a dozen times around each sleep. Events the X library has already read (a
// present's reply brings them along) are not seen by poll, so SDL takes them first; when the
// library holds none, SDL's pump (itself half a dozen reads of the connection) runs only every
// quarter of a second, for its own timers (the screen saver, a delayed focus change).
void WaitOnXConnection(int milliseconds) {
    constexpr uint64_t SdlTimersEvery = 250000;
    bool pump = QLength(XDisplay) > 0 || Micros() - LastSdlPump >= SdlTimersEvery;
    if (pump ? TakeEvents(true) : TakeQueuedEvents()) return;
    pollfd watched[2] = {{ConnectionNumber(XDisplay), POLLIN, 0}, {AudioWakeFd, POLLIN, 0}};
    int ready = poll(watched, 2, milliseconds);
    if (ready > 0 && (watched[1].revents & POLLIN)) {
        uint64_t count = 0;
        if (read(AudioWakeFd, &count, sizeof count) == sizeof count) AudioWakePending = false;
    }
    // After a quiet timeout the connection is known to hold nothing: no need to ask again yet.
    if (ready == 0) {
        LastPump = Micros();
    } else {
        TakeEvents(watched[0].revents != 0);
    }
}

// Waits for host events until a time (the loop cuts a long wait into turns: SDL's wait goes on
// through signals, and a poll may miss one that arrives just before it starts).
void WaitForEvents(uint64_t until) {
    uint64_t now = Micros();
    if (until <= now) {
        TakeEvents();
        return;
    }
    int milliseconds = static_cast<int>((until - now + 999) / 1000);
    if (XDisplay != nullptr) return WaitOnXConnection(milliseconds);
    SDL_Event e;
    bool got = SDL_WaitEventTimeout(&e, milliseconds) != 0;
    LastPump = Micros();
    if (got) Handle(e);
    TakeEvents();
}

// The X server went away (the desktop session ended, the server was stopped). Xlib would end
// the process at once and leave the unpacked issue behind; the run ends instead as a forced
// end does, its content removed, with nothing more sent to the server. Xlib ends the process
// if this returns, so it does not.
int EndOnLostDisplay(Display*) {
    if (DisplayLost) std::_Exit(1);
    DisplayLost = true;
    std::fprintf(stderr, "The X display went away: the viewer ends.\n");
    RequestBreak();
    CheckBreak();
    std::_Exit(1);
}

// Another client may destroy the window (a session tool, xdotool windowclose). The next
// request on it fails, and Xlib's default handler would end the process on the spot with the
// unpacked issue left behind; the run ends instead as when the window is closed. Other errors
// go to the handler that was there before.
XErrorHandler EarlierErrorHandler = nullptr;
int EndOnLostWindow(Display* display, XErrorEvent* error) {
    if (error->resourceid != XWindow || (error->error_code != BadWindow && error->error_code != BadDrawable))
        return EarlierErrorHandler != nullptr ? EarlierErrorHandler(display, error) : 0;
    WindowGone = true;
    RequestBreak();
    return 0;
}

// On X11 the wait watches the connection itself (see WaitOnXConnection).
void WatchXConnection() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(Window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    AudioWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (AudioWakeFd < 0) return;
    XDisplay = info.info.x11.display;
    XSetIOErrorHandler(EndOnLostDisplay);
    XWindow = info.info.x11.window;
    EarlierErrorHandler = XSetErrorHandler(EndOnLostWindow);
    OpenXPicture();
}

// Sets LC_ALL while it lives and then puts back what the user had. SDL opens X's input method
// in the locale the environment names; the viewer takes only printable ASCII from it, and in
// the C locale the method comes without a UTF-8 locale's data and compose table (0.8 MiB).
class PlainLocale {
public:
    PlainLocale() : Had(std::getenv("LC_ALL") != nullptr), Saved(Environment("LC_ALL")) { setenv("LC_ALL", "C", 1); }
    ~PlainLocale() { Had ? setenv("LC_ALL", Saved.c_str(), 1) : unsetenv("LC_ALL"); }
    PlainLocale(const PlainLocale&) = delete;
    PlainLocale& operator=(const PlainLocale&) = delete;

private:
    bool Had;
    std::string Saved;
};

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
    PlainLocale plainInput;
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
    Uint32 wake = SDL_RegisterEvents(1);
    AudioWakeEvent = wake == static_cast<Uint32>(-1) ? 0 : wake;
    WatchXConnection();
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
    StopAudio();
    if (AudioDevice != 0) SDL_CloseAudioDevice(AudioDevice);
    AudioDevice = 0;
    // With the server gone, closing the window and SDL would only talk to it again.
    if (DisplayLost) return;
    LingerOnTextScreen();
    CloseXPicture();
    SDL_FreeSurface(Canvas);
    Canvas = nullptr;
    if (Window != nullptr) SDL_DestroyWindow(Window);
    Window = nullptr;
    if (AudioWakeFd >= 0) close(AudioWakeFd);
    AudioWakeFd = -1;
    XDisplay = nullptr;
    SDL_Quit();
}

bool StartAudio(AudioRenderer renderer, int rate) {
    if (!AudioTried) OpenAudioDevice();
    if (AudioDevice == 0) return false;
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, 2, rate, DeviceFormat.format, DeviceFormat.channels,
                                                 DeviceFormat.freq);
    if (stream == nullptr) return false;
    SDL_LockAudioDevice(AudioDevice);
    AudioStream = stream;
    Renderer = renderer;
    SDL_UnlockAudioDevice(AudioDevice);
    SDL_PauseAudioDevice(AudioDevice, 0);
    return true;
}

// Between tunes the device stays open, paused and silent.
void StopAudio() {
    if (AudioDevice == 0) return;
    SDL_PauseAudioDevice(AudioDevice, 1);
    SDL_LockAudioDevice(AudioDevice);
    Renderer = nullptr;
    if (AudioStream != nullptr) SDL_FreeAudioStream(AudioStream);
    AudioStream = nullptr;
    SDL_UnlockAudioDevice(AudioDevice);
}

void LockAudio() {
    if (AudioDevice != 0) SDL_LockAudioDevice(AudioDevice);
}

void UnlockAudio() {
    if (AudioDevice != 0) SDL_UnlockAudioDevice(AudioDevice);
}

namespace {
// Music goes to the sound output when the settings ask for it and a device opens; otherwise
// the main loop renders it at real time, unheard.
AudioPath StartMusic(AudioRenderer renderer, int rate) {
    return Pc().Settings.Audio == AudioKind::Sdl && StartAudio(renderer, rate) ? AudioPath::Device : AudioPath::Muted;
}
}  // namespace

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
    RunHostProgram,
};

}  // namespace hosts
