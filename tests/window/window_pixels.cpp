// Reads a window's pixels back from the X server, for the window tests.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {
// A window that is not all on the screen cannot be read: the test goes on and fails.
int IgnoreError(Display*, XErrorEvent*) { return 0; }
}  // namespace

std::vector<uint32_t> WindowPixels(const std::string& display, unsigned long id, int width, int height) {
    std::vector<uint32_t> pixels;
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr) return pixels;
    XSetErrorHandler(IgnoreError);
    if (XImage* image = XGetImage(x, id, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                                  ZPixmap)) {
        pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            for (int col = 0; col < width; ++col) pixels.push_back(static_cast<uint32_t>(XGetPixel(image, col, y)) & 0xFFFFFF);
        XDestroyImage(image);
    }
    XCloseDisplay(x);
    return pixels;
}
