// What the window tests ask of the X server themselves: a window's pixels read back, whether a
// window manager is at work, and a change of a window's full-screen state asked of that manager, as its
// own key or menu would.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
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
    if (XImage* image =
            XGetImage(x, id, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap)) {
        pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            for (int col = 0; col < width; ++col)
                pixels.push_back(static_cast<uint32_t>(XGetPixel(image, col, y)) & 0xFFFFFF);
        XDestroyImage(image);
    }
    XCloseDisplay(x);
    return pixels;
}

// A window manager is at work once it frames a window of the test's own. Its map request is
// made again on each turn: a manager still starting may have read one into its queue unseen.
bool WindowManagerFrames(const std::string& display, const std::function<bool()>& running) {
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr) return false;
    ::Window root = DefaultRootWindow(x);
    ::Window probe = XCreateSimpleWindow(x, root, 0, 0, 16, 16, 0, 0, 0);
    bool framed = false;
    while (!framed && running()) {
        XMapWindow(x, probe);
        XSync(x, False);
        ::Window top = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(x, probe, &top, &parent, &children, &count)) {
            framed = parent != root;
            if (children != nullptr) XFree(children);
        }
        if (!framed) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XDestroyWindow(x, probe);
    XCloseDisplay(x);
    return framed;
}

void AskFullScreen(const std::string& display, unsigned long id, bool full) {
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr) return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = id;
    e.xclient.message_type = XInternAtom(x, "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = full ? 1 : 0;  // add or remove
    e.xclient.data.l[1] = static_cast<long>(XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False));
    e.xclient.data.l[3] = 1;  // asked by an application
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XCloseDisplay(x);
}
