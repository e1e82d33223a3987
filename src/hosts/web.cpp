// The web host of the browser edition: the page (web/index.html) is the PC's window. It takes
// the window host's place in that build: the composed screen goes to the page's canvas at the
// 70 Hz frame clock when it changed, the page's keys and mouse come in as the window host takes
// them, every wait yields to the browser (Asyncify), the clock is the page's, and the audio
// stream is queued into WebAudio a little ahead of the page's audio clock.
#include "hosts/hosts.h"
#include "hosts/shared.h"

#include <emscripten.h>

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
// Sleeps up to `ms` milliseconds; the page ends the sleep early when the user acts. A session
// that ends after a sleep throws its end (an ExitStatus) through the wake-up: it stops here,
// where the page has already taken the end, and does not reach the browser as an error.
EM_JS(void, WebWait, (int ms), {
    Asyncify.handleSleep(wakeUp => {
        Module.host.wait(ms).then(() => {
            try {
                wakeUp();
            } catch (e) {
                if (!e || e.name !== "ExitStatus") throw e;
            }
        });
    });
});
EM_JS(void, WebEnded, (), { Module.host.ended(); });
EM_JS(void, WebUnpacked, (), { Module.host.unpacked(); });
EM_JS(void, WebHandedOver, (const char* name), { Module.host.handedOver(UTF8ToString(name)); });
EM_JS(void, WebArchiveDamaged, (const char* reason), { Module.host.damaged(UTF8ToString(reason)); });
// The screen's text, UTF-8 lines, each time it differs from what the page last had.
EM_JS(void, WebScreenText, (const char* text), { Module.host.screenText(UTF8ToString(text)); });
// clang-format on

namespace hosts::web {

using namespace pc;

namespace {

// The kinds of event the page queues: [kind, a, b, c].
enum EventKind {
    KeyEvent = 1,
    TextEvent = 2,
    CtrlLetterEvent = 3,
    MoveEvent = 4,
    ButtonEvent = 5,
    ScreenshotEvent = 6
};

double StartMs = 0;
RealTimeHost Loop;  // with the frame as last sent to the page
std::vector<ScreenRect> Changed;
std::vector<uint8_t> Rgba;
// The music's rate while a tune plays, 0 between tunes. Its frames come from the machine's
// renderer: queued by the page once its audio runs (it may start only at the first click or
// key), and before that rendered at the page clock and dropped, so it moves on as it would.
int MusicRate = 0;

uint64_t Micros() { return static_cast<uint64_t>((emscripten_get_now() - StartMs) * 1000.0); }

// The screen's text for the page: looked at only after the screen changed, at most five times a
// second, and handed over only when it differs from the last.
constexpr uint64_t TextInterval = 200000;
bool TextStale = false;
uint64_t NextTextLook = 0;
std::string LastText;

void OfferText(bool now) {
    if (!TextStale || (!now && Micros() < NextTextLook)) return;
    TextStale = false;
    NextTextLook = Micros() + TextInterval;
    std::string text = ScreenText();
    if (text == LastText) return;
    LastText = std::move(text);
    WebScreenText(LastText.c_str());
}

void PumpAudio() {
    if (MusicRate == 0) return;
    // The page asks for up to 80 ms, more after late timers: it is queued in pieces of this size.
    constexpr int Chunk = 4096;
    static int16_t buffer[2 * Chunk];
    int wanted = WebAudioWanted(MusicRate);
    if (wanted < 0) {
        RenderAudioUntil(Micros());
        return;
    }
    while (wanted > 0) {
        int n = std::min(Chunk, wanted);
        RenderAudio(buffer, n);
        WebAudioQueue(buffer, n, MusicRate);
        wanted -= n;
    }
}

}  // namespace

// Sends what changed since the last frame to the page, rectangle by rectangle; the whole
// screen after a change of mode or size, and for the last frame.
void Present() {
    Frame& shown = Loop.Shown;
    bool whole = UpdateFrame(shown, Changed) || Loop.LayoutChanged;
    Loop.LayoutChanged = false;
    const int w = shown.Width, h = shown.Height;
    if (whole) Changed.assign(1, ScreenRect{0, 0, w - 1, h - 1});
    for (const ScreenRect& r : Changed) {
        const int rw = r.X2 - r.X1 + 1, rh = r.Y2 - r.Y1 + 1;
        Rgba.resize(static_cast<size_t>(rw * rh * 4));
        uint8_t* out = Rgba.data();
        for (int y = r.Y1; y <= r.Y2; ++y) {
            const uint8_t* in = &shown.Pixels[static_cast<size_t>(y * w + r.X1)];
            for (int x = 0; x < rw; ++x, out += 4) {
                uint32_t c = shown.Colours[in[x]];
                out[0] = static_cast<uint8_t>(c >> 16);
                out[1] = static_cast<uint8_t>(c >> 8);
                out[2] = static_cast<uint8_t>(c);
                out[3] = 255;
            }
        }
        WebPresent(Rgba.data(), w, h, r.X1, r.Y1, rw, rh);
    }
    TextStale = TextStale || !Changed.empty();
    OfferText(false);
}

namespace {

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
    if (MusicRate == 0) return UINT64_MAX;
    const int ahead = WebAudioAhead();
    if (ahead < 0) return AudioDueAt();
    return Micros() + static_cast<uint64_t>(std::max(0, ahead - Margin));
}

// Gives the browser the time up to `until` (at least one turn of its event loop), then takes
// what the user did meanwhile; a key, a click or a move ends the wait at once.
void WaitForEvents(uint64_t until) {
    uint64_t now = Micros();
    // A change of the text held back by the interval is looked at when the interval ends.
    if (TextStale) until = std::min(until, std::max(now, NextTextLook));
    WebWait(static_cast<int>((until > now ? until - now + 999 : 0) / 1000));
    TakeEvents();
    OfferText(false);
}

bool Open() {
    StartMs = emscripten_get_now();
    TextStale = false;
    LastText.clear();
    Loop.Now = Micros;
    Loop.TakeEvents = TakeEvents;
    Loop.WaitForEvents = WaitForEvents;
    Loop.Present = Present;
    Loop.TakeAudioTurn = PumpAudio;
    Loop.AudioDueAt = MusicDueAt;
    // Start-up and the ASCII copy write without polling: the page breathes at every frame.
    Loop.YieldsEveryFrame = true;
    return true;
}

void StopMusic() {
    if (MusicRate != 0) WebAudioStop();
    MusicRate = 0;
}

void Close() {
    StopMusic();
    // The last screen stays on the canvas: the next issue's lines, or a start-up notice.
    Loop.LayoutChanged = true;
    Present();
    OfferText(true);
    WebEnded();
}

// The page's queue takes the music through the main loop; with audio=null it goes nowhere.
AudioPath StartMusic(AudioRenderer, int rate) {
    if (Pc().Settings.Audio != AudioKind::Sdl) return AudioPath::Muted;
    MusicRate = rate;
    return AudioPath::Loop;
}

// One thread: the renderer runs only inside the program's own calls.
void Nothing() {}

// The page tells of the unpacking: the magazine ready, or its archive damaged.
void Unpacked(UnpackStatus status, const std::string& reason) {
    if (status == UnpackStatus::Unpacked) WebUnpacked();
    if (status == UnpackStatus::Damaged) WebArchiveDamaged(reason.c_str());
}

}  // namespace
}  // namespace hosts::web

namespace hosts {

const pc::Host WebHost = {
    web::Open,
    [] { TakeInputInRealTime(web::Loop); },
    [] { IdleInRealTime(web::Loop); },
    web::Micros,
    [](uint64_t until) { SleepInRealTime(web::Loop, until); },
    [](uint64_t microseconds) { ChargeInRealTime(web::Loop, microseconds); },
    [] { RefreshInRealTime(web::Loop); },
    web::Close,
    web::StartMusic,
    web::StopMusic,
    web::Nothing,
    web::Nothing,
    web::Unpacked,
    [](const std::string& name) { WebHandedOver(name.c_str()); },
};

}  // namespace hosts
