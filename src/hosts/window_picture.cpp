// The window host's picture: the frame scaled into the window, only its changed rectangles,
// and sent through the display's own picture where it has one (window_x11.cpp), or else through
// SDL's window surface.
#include "hosts/hosts.h"
#include "hosts/window.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace hosts::window {

using namespace pc;

namespace {

int LaidOutWidth = 0, LaidOutHeight = 0;
// Where the window surface is not 32-bit 0xRRGGBB, the picture is scaled into this one and
// converted by SDL on the way.
SDL_Surface* Canvas = nullptr;

// Whether a surface holds pixels as the scaler writes them: 32-bit 0xRRGGBB.
bool InScalerFormat(const SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0x00FF00 && f->Bmask == 0x0000FF;
}

// Whether the next present lays the picture out afresh: the window or the picture's size changed.
bool LayoutPending() {
    return Loop.LayoutChanged || Loop.Shown.Width != LaidOutWidth || Loop.Shown.Height != LaidOutHeight;
}

}  // namespace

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

namespace {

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
    // The picture is laid out in the part of the surface the window shows: SDL takes a
    // full-screen request as done at the desktop's size, and where no window manager carries it
    // out the window keeps the size it had, so the display's word on the size is taken.
    int width = surface->w, height = surface->h;
    if (LayoutPending()) {
        int shownWidth = width, shownHeight = height;
        if (!DisplayWindowSize(shownWidth, shownHeight)) SDL_GetWindowSizeInPixels(Window, &shownWidth, &shownHeight);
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
    if (DisplayLost || WindowGone || PresentOnDisplay()) return;
    SDL_Surface* surface = SDL_GetWindowSurface(Window);
    if (surface == nullptr) return;
    UpdateFrame(Loop.Shown, Changed);
    PresentToSurface(surface);
}

void ClosePicture() {
    CloseDisplayPicture();
    SDL_FreeSurface(Canvas);
    Canvas = nullptr;
}

}  // namespace hosts::window
