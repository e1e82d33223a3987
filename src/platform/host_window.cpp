// The window host on SDL2: shows the PC's screen in a resizable window at 4:3, sharp (a
// whole-number nearest prescale, then linear, done in one pass per changed region), turns
// keys and the mouse into the PC's keyboard and mouse driver, keeps real time without burning
// a core, paces drawing like a 386 with EGA and plays the audio stream.
#include "platform/pc.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace platform::pc::window {

namespace {

SDL_Window* Window = nullptr;
std::chrono::steady_clock::time_point Start;
uint64_t NextFrame = 0;         // the next 70 Hz frame at which a changed screen is shown
uint64_t PaceClock = 0;         // where drawing would be on a 386 with EGA
bool LayoutChanged = true;
bool Fullscreen = false;

// The picture as last composed (screen memory plus pointer) and its size and mode.
int SourceWidth = 0, SourceHeight = 0, SourceMode = -1;
Frame Shown;

// The pointer as last drawn, so moving it redraws both places.
PointerView PointerShown;

// Where the picture lies in the window and how each window column and row samples it.
PictureRect Picture;
struct Tap {
    int A = 0, B = 0;   // two source pixels
    int Weight = 0;     // of B, 0 to 256
};
std::vector<Tap> Columns, Rows;

uint64_t Micros() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now() - Start)
                                     .count());
}

// Sharp scaling: sample as if the picture were first enlarged k times by repeating pixels
// (k the smallest whole number reaching the window) and then smoothed to the window size, so
// pixels stay crisp while the odd scale factor does not make uneven columns.
std::vector<Tap> MakeTaps(int source, int dest, ScaleKind scale) {
    std::vector<Tap> taps(static_cast<size_t>(std::max(dest, 0)));
    double ratio = static_cast<double>(source) / dest;
    int k = std::max(1, static_cast<int>(std::ceil(static_cast<double>(dest) / source)));
    for (int i = 0; i < dest; ++i) {
        double s = (i + 0.5) * ratio;  // in source pixels
        Tap t;
        if (scale == ScaleKind::Nearest) {
            t.A = t.B = std::min(source - 1, static_cast<int>(s));
        } else {
            double factor = scale == ScaleKind::Linear ? 1.0 : k;
            double p = s * factor - 0.5;
            double base = std::floor(p);
            double f = p - base;
            int a = static_cast<int>(std::floor(base / factor));
            int b = static_cast<int>(std::floor((base + 1) / factor));
            t.A = std::clamp(a, 0, source - 1);
            t.B = std::clamp(b, 0, source - 1);
            t.Weight = t.A == t.B ? 0 : static_cast<int>(std::lround(f * 256));
        }
        taps[static_cast<size_t>(i)] = t;
    }
    return taps;
}

void Layout(SDL_Surface* surface) {
    const MachineSettings& m = Pc().Settings;
    int w = surface->w, h = surface->h;
    double aspect = m.Scale == ScaleKind::Square ? static_cast<double>(SourceWidth) / SourceHeight : 4.0 / 3.0;
    int pw = w, ph = static_cast<int>(std::lround(w / aspect));
    if (ph > h) {
        ph = h;
        pw = static_cast<int>(std::lround(h * aspect));
    }
    Picture = PictureRect{(w - pw) / 2, (h - ph) / 2, pw, ph};
    ScaleKind scale = m.Scale == ScaleKind::Square ? ScaleKind::Sharp : m.Scale;
    Columns = MakeTaps(SourceWidth, pw, scale);
    Rows = MakeTaps(SourceHeight, ph, scale);
}

uint32_t Blend(uint32_t a, uint32_t b, int w) {
    if (w == 0 || a == b) return a;
    uint32_t rb = ((a & 0xFF00FF) * static_cast<uint32_t>(256 - w) + (b & 0xFF00FF) * static_cast<uint32_t>(w)) >> 8;
    uint32_t g = ((a & 0x00FF00) * static_cast<uint32_t>(256 - w) + (b & 0x00FF00) * static_cast<uint32_t>(w)) >> 8;
    return (rb & 0xFF00FF) | (g & 0x00FF00);
}

void Present() {
    State& s = Pc();
    SDL_Surface* surface = SDL_GetWindowSurface(Window);
    if (surface == nullptr) return;
    Frame frame;
    ComposeFrame(frame);
    int width = frame.Width, height = frame.Height;
    bool whole = LayoutChanged || width != SourceWidth || height != SourceHeight || s.Mode != SourceMode ||
                 s.Mode == VgaMode;
    SourceMode = s.Mode;
    if (width != SourceWidth || height != SourceHeight) {
        SourceWidth = width;
        SourceHeight = height;
        LayoutChanged = true;
    }
    if (LayoutChanged) {
        Layout(surface);
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    // The changed parts of the source, as bands of columns: the level meters at both screen
    // edges must not make the whole width between them count as changed.
    std::vector<uint8_t> changedColumn(static_cast<size_t>(width), 0);
    int y1 = height, y2 = -1;
    if (whole || Shown.Pixels.size() != frame.Pixels.size()) {
        std::fill(changedColumn.begin(), changedColumn.end(), 1);
        y1 = 0, y2 = height - 1;
    } else {
        for (int y = 0; y < height; ++y) {
            const uint8_t* a = &frame.Pixels[static_cast<size_t>(y * width)];
            const uint8_t* b = &Shown.Pixels[static_cast<size_t>(y * width)];
            if (std::memcmp(a, b, static_cast<size_t>(width)) == 0) continue;
            y1 = std::min(y1, y), y2 = y;
            for (int x = 0; x < width; ++x) changedColumn[static_cast<size_t>(x)] |= a[x] != b[x];
        }
    }
    std::swap(Shown, frame);
    ClearDirty();
    bool wasLayout = LayoutChanged;
    LayoutChanged = false;
    if (y2 < y1) return;
    std::vector<SDL_Rect> bands;
    for (int x = 0; x < width;) {
        if (!changedColumn[static_cast<size_t>(x)]) {
            ++x;
            continue;
        }
        int from = x, to = x, gap = 0;
        for (++x; x < width && gap < 32; ++x) {
            if (changedColumn[static_cast<size_t>(x)]) {
                to = x;
                gap = 0;
            } else {
                ++gap;
            }
        }
        bands.push_back(SDL_Rect{from, y1, to - from + 1, y2 - y1 + 1});
    }
    // The window pixels that sample a band's source pixels.
    auto span = [](const std::vector<Tap>& taps, int lo, int hi, int& from, int& to) {
        from = static_cast<int>(taps.size());
        to = -1;
        for (int i = 0; i < static_cast<int>(taps.size()); ++i) {
            const Tap& t = taps[static_cast<size_t>(i)];
            if (std::max(t.A, t.B) >= lo && std::min(t.A, t.B) <= hi) {
                from = std::min(from, i);
                to = i;
            }
        }
    };
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const SDL_PixelFormat* f = surface->format;
    bool plain = f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0x00FF00 && f->Bmask == 0x0000FF;
    std::vector<SDL_Rect> updates;
    for (const SDL_Rect& band : bands) {
        int cx1, cx2, cy1, cy2;
        span(Columns, band.x, band.x + band.w - 1, cx1, cx2);
        span(Rows, band.y, band.y + band.h - 1, cy1, cy2);
        if (cx2 < cx1 || cy2 < cy1) continue;
        std::vector<uint32_t> line(static_cast<size_t>(cx2 - cx1 + 1));
        for (int y = cy1; y <= cy2; ++y) {
            const Tap& r = Rows[static_cast<size_t>(y)];
            const uint8_t* ra = &Shown.Pixels[static_cast<size_t>(r.A * width)];
            const uint8_t* rb = &Shown.Pixels[static_cast<size_t>(r.B * width)];
            const std::array<uint32_t, 256>& colours = Shown.Colours;
            for (int x = cx1; x <= cx2; ++x) {
                const Tap& c = Columns[static_cast<size_t>(x)];
                uint32_t top = Blend(colours[ra[c.A]], colours[ra[c.B]], c.Weight);
                uint32_t bottom = r.Weight == 0 ? top : Blend(colours[rb[c.A]], colours[rb[c.B]], c.Weight);
                line[static_cast<size_t>(x - cx1)] = Blend(top, bottom, r.Weight);
            }
            auto* row = static_cast<uint8_t*>(surface->pixels) + (Picture.Y + y) * surface->pitch;
            if (plain) {
                std::copy(line.begin(), line.end(), reinterpret_cast<uint32_t*>(row) + Picture.X + cx1);
            } else {
                for (int x = cx1; x <= cx2; ++x) {
                    uint32_t c = line[static_cast<size_t>(x - cx1)];
                    uint32_t v = SDL_MapRGB(f, static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c));
                    std::memcpy(row + (Picture.X + x) * f->BytesPerPixel, &v, f->BytesPerPixel);
                }
            }
        }
        updates.push_back(SDL_Rect{Picture.X + cx1, Picture.Y + cy1, cx2 - cx1 + 1, cy2 - cy1 + 1});
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (wasLayout) {
        SDL_UpdateWindowSurface(Window);
    } else if (!updates.empty()) {
        SDL_UpdateWindowSurfaceRects(Window, updates.data(), static_cast<int>(updates.size()));
    }
}

// Whether what the user sees differs from what was presented: screen memory or the pointer.
bool NeedsPresent() { return PointerChanged(PointerShown) || IsDirty() || LayoutChanged; }

// At a frame of the 70 Hz clock, show a changed screen.
void PresentIfDue() {
    uint64_t now = Micros();
    if (now < NextFrame) return;
    NextFrame = now - now % FrameMicroseconds + FrameMicroseconds;
    if (NeedsPresent()) Present();
}

void SaveScreenshot() {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb = ScreenPicture(w, h);
    double aspect = (4.0 / w) / (3.0 / h);
    for (int n = 1; n < 1000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "GLIMQ%03d.PNG", n);
        if (std::FILE* existing = std::fopen(name, "rb")) {
            std::fclose(existing);
            continue;
        }
        SavePng(name, w, h, rgb.data(), aspect);
        return;
    }
}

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

void MouseAt(int wx, int wy) { SDL_ShowCursor(MoveMouseInPicture(wx, wy, Picture) ? SDL_DISABLE : SDL_ENABLE); }

void Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: Pc().BreakRequested = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_RESTORED) {
                LayoutChanged = true;
            }
            break;
        case SDL_KEYDOWN: {
            SDL_Keycode key = e.key.keysym.sym;
            // The modifiers as they were with this key: events wait while the program is busy,
            // and by the time a Ctrl+F5 is taken the Ctrl may long be up.
            auto mod = static_cast<SDL_Keymod>(e.key.keysym.mod);
            if (key == SDLK_RETURN && (mod & KMOD_ALT)) {
                Fullscreen = !Fullscreen;
                SDL_SetWindowFullscreen(Window, Fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                LayoutChanged = true;
                break;
            }
            if (key == SDLK_F5 && (mod & KMOD_CTRL)) {
                SaveScreenshot();
                break;
            }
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
            PressMouseButton(bit, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        default: break;
    }
}

// Audio: the renderer's frames at its own rate, resampled by SDL to the device.
SDL_AudioDeviceID AudioDevice = 0;
SDL_AudioStream* AudioStream = nullptr;
AudioRenderer Renderer = nullptr;

void AudioCallback(void*, Uint8* out, int length) {
    int16_t chunk[2 * 256];
    while (SDL_AudioStreamAvailable(AudioStream) < length) {
        Renderer(chunk, 256);
        if (SDL_AudioStreamPut(AudioStream, chunk, sizeof chunk) != 0) break;
    }
    int got = SDL_AudioStreamGet(AudioStream, out, length);
    if (got < length) std::memset(out + std::max(got, 0), 0, static_cast<size_t>(length - std::max(got, 0)));
}

// Without X11 or Wayland (an SSH session, a text console) SDL falls back to its offscreen
// driver: a window there opens, but nobody sees it. That is no display, as is the dummy
// driver, unless the user named the driver in SDL_VIDEODRIVER.
bool DrawsNowhere() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return true;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy") return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked == nullptr || *asked == 0;
}

}  // namespace

bool Open() {
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The picture is scaled by our own code into the window surface; a GL path behind the
    // surface would only copy the whole window every frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    if (DrawsNowhere()) {
        SDL_Quit();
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
    Start = std::chrono::steady_clock::now();
    return true;
}

void TakeInput() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
    PresentIfDue();
}

void Idle() {
    PresentIfDue();
    uint64_t now = Micros();
    int wait = NextFrame > now ? static_cast<int>((NextFrame - now + 999) / 1000) : 0;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, std::max(wait, 1))) {
        Handle(e);
        while (SDL_PollEvent(&e)) Handle(e);
    }
    PresentIfDue();
}

uint64_t Now() { return Micros(); }

void Refresh() { TakeInput(); }

void SleepUntil(uint64_t microseconds) {
    for (;;) {
        PresentIfDue();
        uint64_t now = Micros();
        if (now >= microseconds) break;
        uint64_t until = std::min(microseconds, std::max(NextFrame, now + 1000));
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>((until - now + 999) / 1000))) {
            Handle(e);
            while (SDL_PollEvent(&e)) Handle(e);
        }
    }
}

void Charge(uint64_t microseconds) {
    uint64_t now = Micros();
    PaceClock = std::max(PaceClock, now) + microseconds;
    if (PaceClock > now + 2000) SleepUntil(PaceClock);
}

// A program that ends on the text screen (an error at start-up, the next issue's preview) or
// with an error leaves its last words where the user can read them: the window stays, the
// error in its title, until a key, a click or its close, or half a minute. An end the user
// forced closes at once.
namespace {
void LingerOnTextScreen() {
    const State& s = Pc();
    if (Window == nullptr || s.Breaking || (s.Mode != TextMode && s.LastError.empty())) return;
    LayoutChanged = true;
    Present();
    std::string title = "Glimmerquays 30 - ";
    if (!s.LastError.empty()) title += s.LastError + " - ";
    SDL_SetWindowTitle(Window, (title + "press any key to close").c_str());
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until && !SignalPending()) {
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, 100)) continue;
        if (e.type == SDL_QUIT || e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN) break;
        if (e.type == SDL_WINDOWEVENT) {
            LayoutChanged = true;
            Present();
        }
    }
}
}  // namespace

void Close() {
    StopAudio();
    LingerOnTextScreen();
    if (Window != nullptr) SDL_DestroyWindow(Window);
    Window = nullptr;
    SDL_Quit();
}

bool StartAudio(AudioRenderer renderer, int rate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = AudioCallback;
    AudioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (AudioDevice == 0) return false;
    AudioStream = SDL_NewAudioStream(AUDIO_S16SYS, 2, rate, have.format, have.channels, have.freq);
    if (AudioStream == nullptr) {
        SDL_CloseAudioDevice(AudioDevice);
        AudioDevice = 0;
        return false;
    }
    Renderer = renderer;
    SDL_PauseAudioDevice(AudioDevice, 0);
    return true;
}

void StopAudio() {
    if (AudioDevice != 0) SDL_CloseAudioDevice(AudioDevice);
    AudioDevice = 0;
    if (AudioStream != nullptr) SDL_FreeAudioStream(AudioStream);
    AudioStream = nullptr;
    Renderer = nullptr;
}

void LockAudio() {
    if (AudioDevice != 0) SDL_LockAudioDevice(AudioDevice);
}

void UnlockAudio() {
    if (AudioDevice != 0) SDL_UnlockAudioDevice(AudioDevice);
}

}  // namespace platform::pc::window
