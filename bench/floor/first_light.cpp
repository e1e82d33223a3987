// How long a program takes to put its first picture on the screen: it starts the program given
// (output to /dev/null) and reads the middle 64x64 pixels of the X screen until one of them is
// not black, then prints the milliseconds from the start and ends the program with SIGTERM.
// The viewer's window and the bare SDL window (sdl_window.cpp) both open centred, so the
// middle of the screen is the middle of their pictures. Used by bench/window_figures.sh launch.
//
//   first_light PROGRAM [ARGUMENT...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {

double Milliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

bool Lit(Display* display) {
    Window root = DefaultRootWindow(display);
    XWindowAttributes screen;
    XGetWindowAttributes(display, root, &screen);
    XImage* image = XGetImage(display, root, screen.width / 2 - 32, screen.height / 2 - 32, 64, 64, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    bool lit = false;
    for (int y = 0; y < 64 && !lit; ++y)
        for (int x = 0; x < 64 && !lit; ++x) lit = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
    XDestroyImage(image);
    return lit;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: first_light PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "first_light: no X display\n");
        return 1;
    }
    if (Lit(display)) {
        std::fprintf(stderr, "first_light: the middle of the screen is already lit\n");
        return 1;
    }
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        int nowhere = open("/dev/null", O_WRONLY);
        dup2(nowhere, 1);
        dup2(nowhere, 2);
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    double shown = -1;
    while (Milliseconds(start) < 10000 && waitpid(child, nullptr, WNOHANG) == 0) {
        if (Lit(display)) {
            shown = Milliseconds(start);
            break;
        }
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    if (shown < 0) {
        std::fprintf(stderr, "first_light: nothing was shown\n");
        return 1;
    }
    std::printf("%.1f\n", shown);
    return 0;
}
