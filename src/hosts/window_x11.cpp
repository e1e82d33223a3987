// The window host on X11: the connection watched in the wait, the X errors that would end the
// process (a server gone, a window destroyed by another client), the window manager's word on
// full screen and size, and the picture sent through a shared-memory image of the viewer's own.
#include "hosts/hosts.h"
#include "hosts/window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <poll.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace hosts::window {

using namespace pc;

namespace {

// The display and the viewer's window on it, once SDL's window is known to be on X11.
Display* XDisplay = nullptr;
::Window XWindow = 0;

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
XPicture Shared;  // the image shared with the server, in use once it has its context
bool XAttachRefused = false;

int NoteAttachRefused(Display*, XErrorEvent*) {
    XAttachRefused = true;
    return 0;
}

void DropXImage() {
    if (Shared.Image == nullptr) return;
    // The server detaches after the puts before it, which still read its own mapping.
    XShmDetach(XDisplay, &Shared.Segment);
    shmdt(Shared.Segment.shmaddr);
    Shared.Image->data = nullptr;
    XDestroyImage(Shared.Image);
    Shared.Image = nullptr;
}

// An image of the window's size shared with the server; false when the server or the system
// refuses one, or its pixels are not 0xRRGGBB.
bool MakeXImage(int width, int height) {
    DropXImage();
    XImage* image = XShmCreateImage(XDisplay, Shared.Kind, XDepth, ZPixmap, nullptr, &Shared.Segment,
                                    static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image == nullptr) return false;
    if (image->bits_per_pixel != 32 || image->byte_order != LSBFirst || image->red_mask != 0xFF0000 ||
        image->green_mask != 0x00FF00 || image->blue_mask != 0x0000FF) {
        XDestroyImage(image);
        return false;
    }
    int id =
        shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height), IPC_CREAT | 0600);
    void* at = id < 0 ? reinterpret_cast<void*>(-1) : shmat(id, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
        if (id >= 0) shmctl(id, IPC_RMID, nullptr);
        XDestroyImage(image);
        return false;
    }
    Shared.Segment.shmid = id;
    Shared.Segment.shmaddr = image->data = static_cast<char*>(at);
    Shared.Segment.readOnly = True;
    XAttachRefused = false;
    XErrorHandler previous = XSetErrorHandler(NoteAttachRefused);
    Status attached = XShmAttach(XDisplay, &Shared.Segment);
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
    Shared.Image = image;
    return true;
}

void CloseXPicture() {
    DropXImage();
    if (Shared.Context != nullptr) XFreeGC(XDisplay, Shared.Context);
    Shared = XPicture{};
}

// The X image, made again at a new window size; false (SDL's surface from then on) when it
// cannot be had. The size is asked again only when the layout changes.
bool XTarget(Target& t) {
    int width = Shared.Image != nullptr ? Shared.Image->width : 0,
        height = Shared.Image != nullptr ? Shared.Image->height : 0;
    if ((Loop.LayoutChanged || Shared.Image == nullptr) && !DisplayWindowSize(width, height))
        SDL_GetWindowSizeInPixels(Window, &width, &height);
    if (Shared.Image == nullptr || Shared.Image->width != width || Shared.Image->height != height) {
        if (!MakeXImage(width, height)) {
            CloseXPicture();
            Loop.LayoutChanged = true;
            return false;
        }
    }
    t = Target{reinterpret_cast<uint32_t*>(Shared.Image->data), Shared.Image->bytes_per_line / 4, width, height};
    return true;
}

void PresentToX(const Target& t) {
    if (ScaleChanges(t)) Updates.assign(1, SDL_Rect{0, 0, t.Width, t.Height});
    for (const SDL_Rect& r : Updates)
        XShmPutImage(XDisplay, XWindow, Shared.Context, Shared.Image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                     static_cast<unsigned>(r.h), False);
    XFlush(XDisplay);
}

// Waits on the X connection itself: SDL's own wait asks the server for events half a dozen times
// around each sleep. Events the X library has already read (a present's reply brings them
// along) are not seen by poll, so SDL takes them first. SDL's pump (itself half a dozen reads of
// the connection) runs when poll finds the connection readable, and otherwise only every quarter
// of a second, for its own timers (the screen saver, a delayed focus change). After a quiet
// timeout the connection is known to hold nothing, and SDL is not asked for a millisecond (see
// TakeEvents).
void WaitOnXConnection(int milliseconds) {
    constexpr uint64_t SdlTimersEvery = 250000;
    bool pump = QLength(XDisplay) > 0 || Micros() - LastSdlPump >= SdlTimersEvery;
    if (pump ? TakeEvents(true) : TakeQueuedEvents()) return;
    pollfd watched{ConnectionNumber(XDisplay), POLLIN, 0};
    int ready = poll(&watched, 1, milliseconds);
    if (ready == 0) {
        LastPump = Micros();
        TakeQueuedEvents();
    } else {
        TakeEvents(watched.revents != 0);
    }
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

// A window of depth 32 would take the pixels' zero top byte for full transparency.
void OpenXPicture() {
    XWindowAttributes attributes;
    if (!XShmQueryExtension(XDisplay) || !XGetWindowAttributes(XDisplay, XWindow, &attributes) ||
        attributes.depth != XDepth)
        return;
    Shared.Kind = attributes.visual;
    Shared.Context = XCreateGC(XDisplay, XWindow, 0, nullptr);
}

}  // namespace

bool DisplayTellsFullScreen(bool& full) {
    if (XDisplay == nullptr) return false;
    Atom state = XInternAtom(XDisplay, "_NET_WM_STATE", False);
    Atom fullScreen = XInternAtom(XDisplay, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    full = false;
    if (XGetWindowProperty(XDisplay, XWindow, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
        if (type == XA_ATOM && format == 32) {
            const Atom* atoms = reinterpret_cast<const Atom*>(data);
            full = std::find(atoms, atoms + count, fullScreen) != atoms + count;
        }
        XFree(data);
    }
    return true;
}

// On X11 the wait watches the connection itself (see WaitOnXConnection).
void WatchDisplay() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(Window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XDisplay = info.info.x11.display;
    XSetIOErrorHandler(EndOnLostDisplay);
    XWindow = info.info.x11.window;
    EarlierErrorHandler = XSetErrorHandler(EndOnLostWindow);
    OpenXPicture();
}

bool DisplayWindowSize(int& width, int& height) {
    XWindowAttributes attributes;
    if (XDisplay == nullptr || !XGetWindowAttributes(XDisplay, XWindow, &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

bool WaitOnDisplay(int milliseconds) {
    if (XDisplay == nullptr) return false;
    WaitOnXConnection(milliseconds);
    return true;
}

bool PresentOnDisplay() {
    Target x;
    if (Shared.Context == nullptr || !XTarget(x)) return false;
    UpdateFrame(Loop.Shown, Changed);
    PresentToX(x);
    return true;
}

void CloseDisplayPicture() { CloseXPicture(); }

void CloseDisplay() { XDisplay = nullptr; }

// SDL opens X's input method in the locale the environment names; the viewer takes only
// printable ASCII from it, and in the C locale the method comes without a UTF-8 locale's data
// and compose table (0.8 MiB). LC_ALL is set while the window opens, then put back.
InputLocale::InputLocale() : Had(std::getenv("LC_ALL") != nullptr), Saved(Environment("LC_ALL")) {
    setenv("LC_ALL", "C", 1);
}
InputLocale::~InputLocale() { Had ? setenv("LC_ALL", Saved.c_str(), 1) : unsetenv("LC_ALL"); }

}  // namespace hosts::window
