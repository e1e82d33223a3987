// The yardstick of the window's idle cost: an X client that does only what any viewer of 25
// meter frames a second must. It opens a 1024x768 window, wakes every 40 ms on poll() of its
// X connection (as the window host waits), and with "put" changes 30 rows in each of two
// 12x300 rectangles of a shared-memory image and sends both (two XShmPutImage and an XFlush),
// as the window host does for the level meters. "audio" puts as "put" does and plays a tone on
// an SDL audio device opened as the viewer opens its own (48 kHz, 16-bit stereo, FRAMES a
// buffer, 2048 unless told), filled by a callback that only copies the tone: what a menu with
// music costs at the least. Run side by side with the viewer by bench/window_figures.sh floor
// and menu.
//
//   x_floor wake|put|audio [FRAMES]
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/shm.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

uint64_t Micros() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// One period of a 375 Hz tone at 48 kHz, copied out again and again.
constexpr int TonePeriod = 128;
int16_t Tone[2 * TonePeriod];
int ToneAt = 0;

void CopyTone(void*, Uint8* out, int length) {
    auto* frames = reinterpret_cast<int16_t*>(out);
    for (int i = 0; i < length / 4; ++i, ToneAt = (ToneAt + 1) % TonePeriod) {
        frames[2 * i] = Tone[2 * ToneAt];
        frames[2 * i + 1] = Tone[2 * ToneAt + 1];
    }
}

bool PlayTone(int frames) {
    for (int i = 0; i < TonePeriod; ++i) {
        // A triangle wave: a tone with no sine to work out.
        int level = i < TonePeriod / 2 ? i : TonePeriod - i;
        Tone[2 * i] = Tone[2 * i + 1] = static_cast<int16_t>((level - TonePeriod / 4) * 256);
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(frames);
    want.callback = CopyTone;
    // SIGTERM ends it, as it ends the viewer.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) return false;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool audio = argc > 1 && std::strcmp(argv[1], "audio") == 0;
    const bool put = audio || (argc > 1 && std::strcmp(argv[1], "put") == 0);
    const int frames = audio && argc == 3 ? std::atoi(argv[2]) : 2048;
    if (argc < 2 || argc > (audio ? 3 : 2) || (!put && std::strcmp(argv[1], "wake") != 0) || frames <= 0 ||
        frames > 32768) {
        std::fprintf(stderr, "usage: x_floor wake|put|audio [FRAMES]\n");
        return 2;
    }
    if (audio && !PlayTone(frames)) {
        std::fprintf(stderr, "x_floor: no audio device (%s)\n", SDL_GetError());
        return 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || !XShmQueryExtension(display)) {
        std::fprintf(stderr, "x_floor: no X display with shared memory\n");
        return 1;
    }
    constexpr int Width = 1024, Height = 768;
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, Width, Height, 0, 0, 0);
    XStoreName(display, window, "x_floor");
    XSelectInput(display, window, ExposureMask | KeyPressMask | PointerMotionMask);
    XMapWindow(display, window);
    XShmSegmentInfo segment{};
    XImage* image = XShmCreateImage(display, DefaultVisual(display, DefaultScreen(display)),
                                    static_cast<unsigned>(DefaultDepth(display, DefaultScreen(display))), ZPixmap,
                                    nullptr, &segment, Width, Height);
    segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * Height, IPC_CREAT | 0600);
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = True;
    XShmAttach(display, &segment);
    XSync(display, False);
    shmctl(segment.shmid, IPC_RMID, nullptr);
    GC context = XCreateGC(display, window, 0, nullptr);

    uint64_t next = Micros();
    for (uint32_t frame = 0;; ++frame) {
        next += 40000;
        for (uint64_t now = Micros(); now < next; now = Micros()) {
            pollfd watched{ConnectionNumber(display), POLLIN, 0};
            if (poll(&watched, 1, static_cast<int>((next - now + 999) / 1000)) > 0) {
                while (XPending(display) > 0) {
                    XEvent event;
                    XNextEvent(display, &event);
                }
            }
        }
        if (!put) continue;
        // A marker moving down each column, as a level meter's does.
        for (int side = 0; side < 2; ++side) {
            int x = 20 + side * 960;
            for (int row = 0; row < 30; ++row) {
                auto* line =
                    reinterpret_cast<uint32_t*>(image->data + (400 + (row + frame * 7) % 270) * image->bytes_per_line);
                for (int i = 0; i < 12; ++i) line[x + i] = (frame & 1) ? 0x55FF55 : 0xAAAAAA;
            }
            XShmPutImage(display, window, context, image, x, 400, x, 400, 12, 300, False);
        }
        XFlush(display);
    }
}
