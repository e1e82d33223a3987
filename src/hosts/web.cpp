// The web host of the browser edition: the page (web/index.html) is the PC's window. It takes
// the window host's place in that build: the composed screen goes to the page's canvas at the
// 70 Hz frame clock when it changed, the page's keys and mouse come in as the window host takes
// them, every wait yields to the browser (Asyncify), the clock is the page's, and the audio
// stream is queued into WebAudio a little ahead of the page's audio clock. Also the PNG writer
// for screenshots, on zlib, as the build has no libpng.
#include "hosts/frame.h"
#include "hosts/hosts.h"

#include "archive/magarchive.h"

#include <emscripten.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// The page's side: Module.host, an object the page hands to the module factory.
// clang-format off
// A changed rectangle of the screen, its RGBA pixels packed row after row.
EM_JS(void, WebPresent, (const uint8_t* rgba, int width, int height, int x, int y, int w, int h), {
    Module.host.present(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), width, height, x, y, w, h);
});
EM_JS(int, WebNextEvent, (int* event), {
    const e = Module.host.nextEvent();
    if (!e) return 0;
    for (let i = 0; i < 4; ++i) HEAP32[(event >> 2) + i] = e[i] | 0;
    return 1;
});
EM_JS(void, WebPictureRect, (int* rect), {
    const r = Module.host.pictureRect();
    for (let i = 0; i < 4; ++i) HEAP32[(rect >> 2) + i] = r[i] | 0;
});
EM_JS(int, WebAudioWanted, (int rate), { return Module.host.audioWanted(rate); });
// Microseconds of queued audio still to play; -1 while the page's audio does not run.
EM_JS(int, WebAudioAhead, (), { return Module.host.audioAhead(); });
EM_JS(void, WebAudioQueue, (const int16_t* frames, int count, int rate), {
    Module.host.audioQueue(HEAP16.subarray(frames >> 1, (frames >> 1) + count * 2), rate);
});
EM_JS(void, WebAudioStop, (), { Module.host.audioStop(); });
// Sleeps up to `ms` milliseconds; the page ends the sleep early when the user acts.
EM_ASYNC_JS(void, WebWait, (int ms), { await Module.host.wait(ms); });
EM_JS(void, WebEnded, (), { Module.host.ended(); });
EM_JS(void, WebUnpacked, (), { Module.host.unpacked(); });
EM_JS(void, WebArchiveDamaged, (const char* reason), { Module.host.damaged(UTF8ToString(reason)); });
// clang-format on

namespace hosts::window {

using namespace pc;

namespace {

// The kinds of event the page queues: [kind, a, b, c].
enum EventKind { KeyEvent = 1, TextEvent = 2, CtrlLetterEvent = 3, MoveEvent = 4, ButtonEvent = 5,
                 ScreenshotEvent = 6 };

double StartMs = 0;
uint64_t NextFrame = 0;      // the next 70 Hz frame at which a changed screen is shown
uint64_t LastYield = 0;      // when the browser last had its turn
bool LayoutChanged = true;   // the whole screen goes again (the first frame, the last)
Frame Shown;                 // the frame as last sent to the page
std::vector<ScreenRect> Changed;
std::vector<uint8_t> Rgba;

// Audio: the renderer's frames at its own rate, queued by the page; before the page's audio
// runs (it may start only at the first click or key) the music is rendered at the page clock
// and dropped, so it moves on as it would.
AudioRenderer Renderer = nullptr;
int RendererRate = 0;
uint64_t AudioStartMicros = 0;
uint64_t RenderedFrames = 0;   // queued or dropped: the music's own clock

uint64_t Micros() { return static_cast<uint64_t>((emscripten_get_now() - StartMs) * 1000.0); }

void PumpAudio() {
    if (Renderer == nullptr) return;
    // More than the page ever asks for at once (50 ms at the highest rate): one piece a turn.
    constexpr int Chunk = 4096;
    static int16_t buffer[2 * Chunk];
    int wanted = WebAudioWanted(RendererRate);
    if (wanted < 0) {
        uint64_t due = (Micros() - AudioStartMicros) * static_cast<uint64_t>(RendererRate) / 1000000;
        while (RenderedFrames < due) {
            int n = static_cast<int>(std::min<uint64_t>(Chunk, due - RenderedFrames));
            Renderer(buffer, n);
            RenderedFrames += static_cast<uint64_t>(n);
        }
        return;
    }
    while (wanted > 0) {
        int n = std::min(Chunk, wanted);
        Renderer(buffer, n);
        WebAudioQueue(buffer, n, RendererRate);
        RenderedFrames += static_cast<uint64_t>(n);
        wanted -= n;
    }
}

}  // namespace

// Sends what changed since the last frame to the page, rectangle by rectangle; the whole
// screen after a change of mode or size, and for the last frame.
void Present() {
    bool whole = UpdateFrame(Shown, Changed) || LayoutChanged;
    LayoutChanged = false;
    const int w = Shown.Width, h = Shown.Height;
    if (whole) Changed.assign(1, ScreenRect{0, 0, w - 1, h - 1});
    for (const ScreenRect& r : Changed) {
        const int rw = r.X2 - r.X1 + 1, rh = r.Y2 - r.Y1 + 1;
        Rgba.resize(static_cast<size_t>(rw * rh * 4));
        uint8_t* out = Rgba.data();
        for (int y = r.Y1; y <= r.Y2; ++y) {
            const uint8_t* in = &Shown.Pixels[static_cast<size_t>(y * w + r.X1)];
            for (int x = 0; x < rw; ++x, out += 4) {
                uint32_t c = Shown.Colours[in[x]];
                out[0] = static_cast<uint8_t>(c >> 16);
                out[1] = static_cast<uint8_t>(c >> 8);
                out[2] = static_cast<uint8_t>(c);
                out[3] = 255;
            }
        }
        WebPresent(Rgba.data(), w, h, r.X1, r.Y1, rw, rh);
    }
}

namespace {

// Whether what the user sees differs from what was sent: screen memory or the pointer.
bool NeedsPresent() { return LayoutChanged || FrameChanged(Shown); }

// At a frame of the 70 Hz clock, show a changed screen; a picture whose palette was just
// loaded at once.
void PresentIfDue() {
    uint64_t now = Micros();
    State& s = Pc();
    if (now < NextFrame && !s.ShowAtOnce) return;
    s.ShowAtOnce = false;
    NextFrame = now - now % FrameMicroseconds + FrameMicroseconds;
    if (NeedsPresent()) Present();
}

void Handle(const int* e) {
    switch (e[0]) {
        case KeyEvent:
            if (e[1] >= static_cast<int>(HostKey::Up) && e[1] <= static_cast<int>(HostKey::F10))
                PushHostKey(static_cast<HostKey>(e[1]));
            break;
        case TextEvent: {
            char text[2] = {static_cast<char>(e[1]), 0};
            PushTypedText(text);
            break;
        }
        case CtrlLetterEvent: PushCtrlLetter(static_cast<char>(e[1])); break;
        case MoveEvent:
        case ButtonEvent: {
            int rect[4];
            WebPictureRect(rect);
            MoveMouseInPicture(e[1], e[2], PictureRect{rect[0], rect[1], rect[2], rect[3]});
            if (e[0] == ButtonEvent) PressMouseButton(e[3] & 3, (e[3] & 4) != 0);
            break;
        }
        case ScreenshotEvent:
            // Writing the picture takes a moment: the music's queue is filled up first.
            PumpAudio();
            SaveScreenshot();
            break;
        default: break;
    }
}

void TakeEvents() {
    int e[4];
    while (WebNextEvent(e)) Handle(e);
}

// When the music next wants a turn: once the queued audio is down to a margin that rides over
// a late timer, or (before the page's audio runs) every audio turn, to render and drop.
uint64_t MusicDueAt() {
    constexpr int Margin = 15000;
    if (Renderer == nullptr) return UINT64_MAX;
    const int ahead = WebAudioAhead();
    if (ahead < 0) return AudioStartMicros + RenderedFrames * 1000000 / static_cast<uint64_t>(RendererRate) +
                          AudioTurnMicroseconds;
    return Micros() + static_cast<uint64_t>(std::max(0, ahead - Margin));
}

// Gives the browser the time up to `until` (at least one turn of its event loop), then takes
// what the user did meanwhile. A key, a click or a move ends the wait at once; as in the window,
// a wait lasts at most a quarter of a second, so the program's loops that watch the clock while
// they poll see it move.
void YieldUntil(uint64_t until) {
    constexpr uint64_t LongestWait = 250000;
    uint64_t now = Micros();
    uint64_t wait = until > now ? std::min(until - now, LongestWait) : 0;
    WebWait(static_cast<int>((wait + 999) / 1000));
    LastYield = Micros();
    TakeEvents();
    PumpAudio();
}

}  // namespace

bool Open() {
    StartMs = emscripten_get_now();
    return true;
}

void TakeInput() {
    TakeEvents();
    PumpAudio();
    PresentIfDue();
}

// Waits for the user, the music's next turn or, with a changed screen, the next frame: a menu
// that waits with music wakes 25 to 30 times a second, not at every frame.
void Idle() {
    PresentIfDue();
    uint64_t until = MusicDueAt();
    if (NeedsPresent()) until = std::min(until, NextFrame);
    YieldUntil(until);
    PresentIfDue();
}

uint64_t Now() { return Micros(); }

void Refresh() {
    // Start-up and the ASCII copy write without polling: show their screen and let the page
    // breathe at every frame.
    TakeInput();
    if (Micros() - LastYield >= FrameMicroseconds) YieldUntil(0);
}

void SleepUntil(uint64_t microseconds) {
    for (;;) {
        PresentIfDue();
        uint64_t now = Micros();
        if (now >= microseconds) break;
        YieldUntil(std::min(microseconds, std::max(NextFrame, now + 1000)));
    }
}

void Close() {
    StopAudio();
    // The last screen stays on the canvas: the next issue's lines, or a start-up notice.
    LayoutChanged = true;
    Present();
    WebEnded();
}

bool StartAudio(AudioRenderer renderer, int rate) {
    Renderer = renderer;
    RendererRate = rate;
    AudioStartMicros = Micros();
    RenderedFrames = 0;
    PumpAudio();
    return true;
}

void StopAudio() {
    if (Renderer != nullptr) WebAudioStop();
    Renderer = nullptr;
}

// One thread: the renderer runs only inside the program's own calls.
void LockAudio() {}
void UnlockAudio() {}

}  // namespace hosts::window

namespace pc {

// The one DOS program the viewer runs, the archive's extractor as "maga.exe", runs here as a
// call on the program file: a page cannot start processes. Its exit codes are the extractor's
// (0 unpacked, 1 no archive or a damaged one, 2 the folder refused a file); any other program
// cannot be started.
int RunDosProgram(const std::string& path, const std::vector<std::string>& args, bool, std::string& errors) {
    if (args.empty() || !archive::IsSameDosName(args[0], "maga.exe")) {
        errors = "a page can run no program but the magazine's archive";
        return -1;
    }
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        errors = "the program file cannot be read";
        return -1;
    }
    archive::ExtractFailure failure = archive::ExtractFailure::None;
    bool unpacked = archive::ExtractArchiveFile(fd, errors, &failure);
    close(fd);
    if (!unpacked) {
        if (failure == archive::ExtractFailure::Damaged) WebArchiveDamaged(errors.c_str());
        return failure == archive::ExtractFailure::FolderRefused ? 2 : 1;
    }
    WebUnpacked();
    return 0;
}

}  // namespace pc

// PNG output ------------------------------------------------------------------------------------

namespace hosts {

namespace {

void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    PutBig32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, &out[start], static_cast<uInt>(out.size() - start));
    PutBig32(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool SavePng(const std::string& path, int width, int height, const uint8_t* rgb, double aspect) {
    // Each row is filter byte 0 (none) and its RGB bytes, the whole deflated in one piece.
    const size_t row = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> raw;
    raw.reserve((row + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgb + static_cast<size_t>(y) * row, rgb + static_cast<size_t>(y + 1) * row);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    // The default level: level 9 takes several times as long for a tenth fewer bytes, and the
    // music waits for it.
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBig32(header, static_cast<uint32_t>(width));
    PutBig32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter, no interlace
    PutChunk(png, "IHDR", header);
    if (aspect < 0.999999 || aspect > 1.000001) {
        // pHYs with no unit gives the pixel aspect: x and y pixels a unit length.
        std::vector<uint8_t> phys;
        PutBig32(phys, 10000);
        PutBig32(phys, static_cast<uint32_t>(10000 * aspect + 0.5));
        phys.push_back(0);
        PutChunk(png, "pHYs", phys);
    }
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace hosts
