// The window host's picture: the frame scaled into the window, only its changed rectangles,
// and sent to the X server through a shared-memory image of the viewer's own, or else through
// SDL's window surface.
#include "hosts/hosts.h"
#include "hosts/window.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace hosts::window {

using namespace pc;

namespace {

int LaidOutWidth = 0, LaidOutHeight = 0;
// The rectangles of a frame, kept between frames to spare allocations.
std::vector<ScreenRect> Changed;
std::vector<SDL_Rect> Updates;
// Where the window surface is not 32-bit 0xRRGGBB, the picture is scaled into this one and
// converted by SDL on the way.
SDL_Surface* Canvas = nullptr;

// Whether a surface holds pixels as the scaler writes them: 32-bit 0xRRGGBB.
bool InScalerFormat(const SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0x00FF00 && f->Bmask == 0x0000FF;
}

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

// Where a present scales into: the pixels, their pitch in pixels and the window's size.
struct Target {
    uint32_t* Pixels = nullptr;
    int Pitch = 0, Width = 0, Height = 0;
};

// Whether the next present lays the picture out afresh: the window or the picture's size changed.
bool LayoutPending() {
    return Loop.LayoutChanged || Loop.Shown.Width != LaidOutWidth || Loop.Shown.Height != LaidOutHeight;
}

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
    int width = Shared.Image != nullptr ? Shared.Image->width : 0,
        height = Shared.Image != nullptr ? Shared.Image->height : 0;
    if (Loop.LayoutChanged || Shared.Image == nullptr) WindowSize(width, height);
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
        XShmPutImage(XDisplay, XWindow, Shared.Context, Shared.Image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                     static_cast<unsigned>(r.h), False);
    XFlush(XDisplay);
}

// SDL's window surface; where it is not 32-bit 0xRRGGBB, the picture is scaled into a canvas
// of that format and converted by SDL on the way.
void PresentToSurface(SDL_Surface* surface) {
    SDL_Surface* target = surface;
    if (!InScalerFormat(surface)) {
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
    bool toX = Shared.Context != nullptr && XTarget(x);
    SDL_Surface* surface = toX ? nullptr : SDL_GetWindowSurface(Window);
    if (!toX && surface == nullptr) return;
    UpdateFrame(Loop.Shown, Changed);
    if (toX) {
        PresentToX(x);
    } else {
        PresentToSurface(surface);
    }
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

void ClosePicture() {
    CloseXPicture();
    SDL_FreeSurface(Canvas);
    Canvas = nullptr;
}

}  // namespace hosts::window
