// The machine itself: start and end, the clock, the I/O ports
// (colour registers, retrace, Sound Blaster DSP), processor registers, interrupt vectors and
// the audio stream, and the host the machine was started with.
#include "pc/state.h"

#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>

#ifdef _WIN32
#include "posix_calls.h"  // after every other header: the POSIX calls on Windows
#else
#include <csignal>
#endif

namespace pc {

State& Pc() {
    static State state;
    return state;
}

namespace {

// Before the machine is started (a test driving the console alone) it has no host: nothing is
// shown, no input comes, time stands still.
const Host NoHost = {
    [] { return true; },
    [] {},
    [] {},
    [] { return uint64_t{0}; },
    [](uint64_t) {},
    [](uint64_t) {},
    [] {},
    [] {},
    [](AudioRenderer, int) { return AudioPath::Muted; },
    [] {},
    [] {},
    [] {},
    [](UnpackStatus, const std::string&) {},
    [](const std::string&) {},
};

// The host, chosen once at the start.
const Host* Active = &NoHost;
std::string ClosingNote;

std::atomic<bool> SignalArrived{false};

void OnSignal(int) { SignalArrived = true; }

// SIGINT, SIGTERM, SIGHUP (the terminal closed) and SIGPIPE (the output's reader went away) all
// end the viewer as closing the window does. Without SA_RESTART a call that waits (a printer
// that takes no bytes) is cut short, so the end is taken at the next poll.
void InstallSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaction(signal, &action, nullptr);
}

}  // namespace

void HostTakeInput() {
    CheckBreak();
    Active->TakeInput();
    CheckBreak();
}

void HostRefresh() { Active->Refresh(); }

void HostIdle() {
    Active->Idle();
    CheckBreak();
}

uint64_t HostNow() { return Active->Now(); }

void HostSleepUntil(uint64_t microseconds) { Active->SleepUntil(microseconds); }

void ChargeDrawing(uint64_t pixels) {
    if (!Pc().Settings.Pace) return;
    // A 386 with EGA: about 20 microseconds a drawing call and 1.4 a pixel written, so a wipe
    // of the content area is seen as the quarter-second sweep it was.
    Active->Charge(20 + pixels * 14 / 10);
}

void HostUnpacked(UnpackStatus status, const std::string& reason) { Active->Unpacked(status, reason); }

void HandOver(std::string_view name) { Active->HandedOver(std::string(name)); }

void RequestBreak() { Pc().BreakRequested = true; }

void SetClosingNote(std::string line) { ClosingNote = std::move(line); }

void CheckBreak() {
    if (SignalArrived) Pc().BreakRequested = true;
    State& s = Pc();
    if (!s.BreakRequested) return;
    s.BreakRequested = false;
    SignalArrived = false;
    s.Breaking = true;
    if (s.OnBreak != nullptr) {
        BreakHandler handler = s.OnBreak;
        s.OnBreak = nullptr;  // a second close while the handler runs does not re-enter it
        handler();
    }
    EndProcess(1);
}

bool SignalPending() { return SignalArrived; }

void PushKey(uint8_t character, uint8_t scan) {
    State& s = Pc();
    if (s.Keys.size() < 15) s.Keys.push_back(static_cast<uint16_t>(scan << 8 | character));
}

// Audio ---------------------------------------------------------------------------------------

namespace {

std::recursive_mutex AudioMutex;
AudioRenderer Renderer = nullptr;
int RendererRate = 0;
uint64_t RenderedFrames = 0;  // frames rendered since StartAudio (audio in the main loop)
uint64_t AudioStartMicros = 0;
uint64_t RenderedUntil = 0;  // the time the main loop last rendered up to
bool AudioInDevice = false;  // set and read by the main thread alone, outside the lock

void RenderFrames(uint64_t frames) {
    int16_t buffer[2 * 512];
    while (frames > 0) {
        int chunk = frames > 512 ? 512 : static_cast<int>(frames);
        Renderer(buffer, chunk);
        frames -= static_cast<uint64_t>(chunk);
        RenderedFrames += static_cast<uint64_t>(chunk);
    }
}

}  // namespace

void RenderAudio(int16_t* frames, int count) {
    std::lock_guard<std::recursive_mutex> lock(AudioMutex);
    if (Renderer == nullptr) {
        std::fill(frames, frames + 2 * count, int16_t{0});
        return;
    }
    Renderer(frames, count);
    RenderedFrames += static_cast<uint64_t>(count);
}

// While the device pulls the music, the main loop has no turn to take, and leaves the lock to
// the device's thread.
void RenderAudioUntil(uint64_t microseconds) {
    if (AudioInDevice) return;
    std::lock_guard<std::recursive_mutex> lock(AudioMutex);
    if (Renderer == nullptr) return;
    if (microseconds < AudioStartMicros) return;
    RenderedUntil = microseconds;
    uint64_t due = (microseconds - AudioStartMicros) * static_cast<uint64_t>(RendererRate) / 1000000;
    if (due > RenderedFrames) RenderFrames(due - RenderedFrames);
}

// While a device pulls the music the program draws the meters from what the device's thread
// last mixed, and the loop wakes for them on its own clock: a wake sent from that thread at each
// callback would cost it a cross-processor wake-up, more than its own mixing.
uint64_t AudioDueAt() {
    if (AudioInDevice) {
        const uint64_t now = HostNow();
        return now - now % AudioTurnMicroseconds + AudioTurnMicroseconds;
    }
    std::lock_guard<std::recursive_mutex> lock(AudioMutex);
    if (Renderer == nullptr) return UINT64_MAX;
    return RenderedUntil + AudioTurnMicroseconds;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

bool StartMachine(const MachineSettings& settings, const Host& host) {
    Pc().Settings = settings;
    InstallSignalHandlers();
    Active = &host;
    return host.Open();
}

const MachineSettings& Settings() { return Pc().Settings; }

void SetBreakHandler(BreakHandler handler) { Pc().OnBreak = handler; }

void EndProcess(int code) {
    StopAudio();
    Active->Close();
    RestoreTerminal();
    if (!ClosingNote.empty()) WriteOutputLine(ClosingNote);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

// Clock ---------------------------------------------------------------------------------------

uint32_t Milliseconds() {
    CheckBreak();
    return static_cast<uint32_t>(HostNow() / 1000);
}

void Delay(uint32_t milliseconds) {
    HostSleepUntil(HostNow() + uint64_t{milliseconds} * 1000);
    CheckBreak();
}

// Ports ---------------------------------------------------------------------------------------

namespace {

// The Sound Blaster DSP as the probe sees it: a reset pulse on base+6 makes AAh readable at
// base+0Ah (bit 7 of base+0Eh says so); base+0Ch bit 7 clear means ready for a command.
struct Dsp {
    bool ResetHigh = false;
    bool DataReady = false;
    bool SpeakerOn = false;
};
Dsp SoundCard;

bool IsCardPort(uint16_t port, int offset) {
    int base = Pc().Settings.SoundBlasterBase;
    return base != 0 && port == base + offset;
}

uint8_t RetraceStatus() {
    // A program spinning on the retrace bit must neither burn a core nor hang: a read that
    // would give the same phase as the one before waits for the next change of phase. That
    // change is what the read gives, however late the host wakes: a retrace slept through
    // still counts, so a wait for each retrace keeps 70 a second against the clock.
    State& s = Pc();
    uint64_t now = HostNow();
    auto phase = [](uint64_t t) { return (t % FrameMicroseconds) < RetraceMicroseconds ? uint8_t{8} : uint8_t{0}; };
    uint8_t value = phase(now);
    if (value == s.LastRetraceRead) {
        uint64_t inFrame = now % FrameMicroseconds;
        uint64_t next =
            inFrame < RetraceMicroseconds ? now - inFrame + RetraceMicroseconds : now - inFrame + FrameMicroseconds;
        HostSleepUntil(next);
        value = phase(next);
    }
    s.LastRetraceRead = value;
    CheckBreak();
    return value;
}

}  // namespace

uint8_t InPort(uint16_t port) {
    State& s = Pc();
    if (port == 0x3DA) return RetraceStatus();
    if (port == 0x3C9) {
        uint8_t value = s.Dac[static_cast<size_t>(s.DacReadIndex)];
        s.DacReadIndex = (s.DacReadIndex + 1) % 768;
        return value;
    }
    if (IsCardPort(port, 0x0E)) return SoundCard.DataReady ? 0x80 : 0x00;
    if (IsCardPort(port, 0x0A)) {
        bool ready = SoundCard.DataReady;
        SoundCard.DataReady = false;
        return ready ? 0xAA : 0xFF;
    }
    if (IsCardPort(port, 0x0C)) return s.Settings.SoundBlasterStuck ? 0xFF : 0x7F;
    if (IsCardPort(port, 0x06)) return 0xFF;
    return 0xFF;
}

void OutPort(uint16_t port, uint8_t value) {
    State& s = Pc();
    if (port == 0x3C7) {
        s.DacReadIndex = (value * 3) % 768;
    } else if (port == 0x3C8) {
        s.DacWriteIndex = (value * 3) % 768;
    } else if (port == 0x3C9) {
        s.Dac[static_cast<size_t>(s.DacWriteIndex)] = value & 0x3F;
        s.DacWriteIndex = (s.DacWriteIndex + 1) % 768;
        if (s.Mode == VgaMode) MarkAllDirty();
    } else if (IsCardPort(port, 0x06)) {
        bool high = (value & 1) != 0;
        if (SoundCard.ResetHigh && !high) SoundCard.DataReady = true;
        SoundCard.ResetHigh = high;
    } else if (IsCardPort(port, 0x0C)) {
        if (value == 0xD1) SoundCard.SpeakerOn = true;
    }
}

// Processor -----------------------------------------------------------------------------------

namespace {
uint32_t Eflags = 0x0002;
uint32_t Cr0 = 0x00000010;
}  // namespace

uint16_t WriteReadFlags(uint16_t flags) {
    switch (Pc().Settings.Cpu) {
        case CpuKind::I8086: return static_cast<uint16_t>(flags | 0xF000);  // 12-15 always set
        case CpuKind::I286: return static_cast<uint16_t>(flags & 0x0FFF);   // always clear
        default: return static_cast<uint16_t>((flags & 0x7FFF) | 0x0002);
    }
}

uint32_t WriteReadEflags(uint32_t eflags) {
    CpuKind cpu = Pc().Settings.Cpu;
    uint32_t kept = eflags;
    if (cpu != CpuKind::I486) kept &= ~uint32_t{1 << 18};  // no alignment-check flag before 486
    Eflags = kept | 0x0002;
    return Eflags;
}

uint32_t ReadEflags() { return Eflags; }

uint32_t ReadCr0() { return Cr0; }

void WriteCr0(uint32_t value) {
    if (Pc().Settings.Cpu == CpuKind::I386Cr0Fixed) value = (value & ~0x10u) | (Cr0 & 0x10u);
    Cr0 = value;
}

// Interrupt vectors ---------------------------------------------------------------------------

namespace {
// Where the modelled drivers sit in memory: the mouse driver's entry and the expanded-memory
// driver's device header (its name at offset 0Ah).
constexpr FarPointer MouseEntry{0xC800, 0x0010};
constexpr FarPointer IretStub{0xF000, 0xFF53};
constexpr FarPointer EmsEntry{0xD000, 0x0040};
constexpr char EmsName[] = "EMMXXXX0";
}  // namespace

FarPointer GetInterruptVector(int number) {
    const MachineSettings& m = Pc().Settings;
    if (number == 0x33) {
        switch (m.Mouse) {
            case MouseKind::Present: return MouseEntry;
            case MouseKind::Iret: return IretStub;
            case MouseKind::None: return FarPointer{};
        }
    }
    if (number == 0x67) return m.Ems ? EmsEntry : IretStub;
    return IretStub;
}

uint8_t PeekByte(FarPointer at) {
    if (at.Segment == IretStub.Segment && at.Offset == IretStub.Offset) return 0xCF;
    if (at.Segment == MouseEntry.Segment && at.Offset == MouseEntry.Offset) return 0x55;
    if (at.Segment == EmsEntry.Segment && Pc().Settings.Ems && at.Offset >= 0x0A && at.Offset < 0x0A + 8) {
        return static_cast<uint8_t>(EmsName[at.Offset - 0x0A]);
    }
    return 0;
}

void SwapVectors() {}

// Audio ---------------------------------------------------------------------------------------

bool AudioOutputWorks() { return Pc().Settings.Audio != AudioKind::None; }

bool StartAudio(AudioRenderer renderer, int rate) {
    StopAudio();
    if (renderer == nullptr || rate <= 0) return false;
    {
        std::lock_guard<std::recursive_mutex> lock(AudioMutex);
        Renderer = renderer;
        RendererRate = rate;
        RenderedFrames = 0;
        AudioStartMicros = HostNow();
        RenderedUntil = AudioStartMicros;
    }
    // Without a device the main loop renders at the clock's pace, so the music, positions and
    // levels advance as they would, heard or not.
    AudioPath path = Active->StartAudio(renderer, rate);
    AudioInDevice = path == AudioPath::Device;
    return path != AudioPath::Muted;
}

// The host hears of every stop, whichever way the music went: the page drops what it queued.
void StopAudio() {
    Active->StopAudio();
    AudioInDevice = false;
    std::lock_guard<std::recursive_mutex> lock(AudioMutex);
    Renderer = nullptr;
}

void LockAudio() {
    if (AudioInDevice) Active->LockAudio();
    AudioMutex.lock();
}

void UnlockAudio() {
    AudioMutex.unlock();
    if (AudioInDevice) Active->UnlockAudio();
}

}  // namespace pc
