// The module player component (MiniMod on libxmp): plays a MOD module in the background, mixes the
// voice sample over it, and keeps the channel levels and the song position for the screens.
#include "media/media.h"

#include "pc/pc.h"

#include <xmp.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <vector>

namespace media {

namespace {

// ---------------------------------------------------------------------------------------------
// Constants

constexpr int LowestRate = 4661;            // the slowest rate the player takes
constexpr int HighestRate = XMP_MAX_SRATE;  // libxmp mixes natively up to 49,170 Hz
constexpr int PeriodClock = 3579546;        // sample rate = PeriodClock / period
constexpr int TimerClock = 1193182;         // the PC timer drives the speaker
constexpr int MostSpeakerSteps = 64;        // 6-bit amplitude, as speaker drivers used
constexpr uint32_t LongestSample = 65535;
constexpr int Tracks = 4;      // channels 1 to 4 carry volumes and levels
constexpr int LevelDecay = 2;  // taken off a level at every tick in between
constexpr int LevelTop = 64;
constexpr uint8_t VolumeCommand = 0x0C;  // Cxx: set the channel's volume
constexpr uint16_t DefaultSpeed = 6;     // ticks a row before a module says otherwise

enum class Output { Speaker, SoundBlaster, Silent };

// ---------------------------------------------------------------------------------------------
// What the foreground and the renderer hand each other: each value one atomic word, so neither
// side waits for the other.

std::atomic<uint32_t> ChannelVolumes{0};  // channel 1 in the low byte, channel 4 in the top
std::atomic<bool> VolumesEverSet{false};  // SetChannelVolumes was called at least once
std::array<std::atomic<uint8_t>, Tracks> ChannelLevels{};
std::atomic<uint64_t> SongPosition{0};  // packed by PackPosition
std::atomic<bool> ModulePlaying{false};
bool SoundBlasterFound = false;  // set by DetectSoundDevices

uint64_t PackPosition(bool stopped, uint16_t speed, uint16_t position, uint16_t rowOffset) {
    return (uint64_t{stopped} << 48) | (uint64_t{speed} << 32) | (uint64_t{position} << 16) | rowOffset;
}

// ---------------------------------------------------------------------------------------------
// The song being played and the voice. Touched by the renderer with the audio lock held, and by
// the foreground only under that lock or while no renderer runs.

struct Song {
    xmp_context Context = nullptr;
    Output Device = Output::Silent;
    int Rate = 0;
    int SpeakerStep = 1;  // amplitude quantum of the speaker output
    int ModuleChannels = 0;
    uint16_t FirstSpeed = DefaultSpeed;
    std::array<uint8_t, 256> SampleVolumes{};  // by 1-based sample number
    std::array<uint8_t, Tracks> LastSample{};  // the sample a note without a number plays
    std::array<int, Tracks> Volumes{};         // its volume as any later Cxx changed it
    std::array<int, Tracks> Levels{};
    uint64_t AppliedVolumes = ~uint64_t{0};  // none yet: the first tick applies them
    int Gain = 0;                            // the common volume 0..255 of this tick
    const int16_t* Tick = nullptr;           // the rest of the current tick, stereo frames
    int TickLeft = 0;
    bool Ended = false;  // libxmp would play no further
    xmp_frame_info Info{};
};

struct Voice {
    std::vector<int8_t> Data;
    uint64_t Position = 0;  // 32.32 fixed point, in samples
    uint64_t Step = 0;
    bool Sounding = false;
};

Song Current;
Voice Sample;

// ---------------------------------------------------------------------------------------------
// Rendering, one song tick at a time

// Channel gains: the loudest of the four values is applied by our own mixing at full resolution
// (value / 256, so a fade from 255 to 1 has no audible steps); libxmp's 100-step channel
// volume only carries the other channels' share of it, which is 100 when all four are equal.
void ApplyVolumes(Song& song, uint32_t volumes) {
    int loudest = 0;
    auto volume = [&](int c) { return int((volumes >> (8 * c)) & 0xFF); };
    for (int c = 0; c < Tracks; ++c) loudest = std::max(loudest, volume(c));
    for (int c = 0; c < song.ModuleChannels; ++c) {
        int share = 100;
        if (c < Tracks && loudest > 0) share = (volume(c) * 100 + loudest / 2) / loudest;
        xmp_channel_vol(song.Context, c, share);
    }
    song.Gain = loudest;
    song.AppliedVolumes = volumes;
}

// The level rule, from the row event at tick 0: Cxx sets the level to its parameter, a sample
// number to the sample's volume, a note without one to the channel's current volume (its last
// sample's volume as any later Cxx changed it); every other tick takes 2 off, never below 0.
void UpdateLevels(Song& song) {
    for (int c = 0; c < Tracks; ++c) {
        int level = song.Levels[c];
        bool set = false;
        if (song.Info.frame == 0 && c < song.ModuleChannels) {
            const xmp_event& e = song.Info.channel_info[c].event;
            if (e.ins != 0) {
                song.LastSample[c] = e.ins;
                song.Volumes[c] = song.SampleVolumes[e.ins];
            }
            if (e.fxt == VolumeCommand || e.f2t == VolumeCommand) {
                level = std::min<int>(e.fxt == VolumeCommand ? e.fxp : e.f2p, LevelTop);
                song.Volumes[c] = level;
                set = true;
            } else if (e.ins != 0 || (e.note != 0 && e.note < XMP_KEY_OFF && song.LastSample[c])) {
                level = song.Volumes[c];
                set = true;
            }
        }
        if (!set) level = std::max(level - LevelDecay, 0);
        song.Levels[c] = level;
        ChannelLevels[c].store(static_cast<uint8_t>(level), std::memory_order_relaxed);
    }
}

void PlayTick(Song& song) {
    uint32_t volumes = ChannelVolumes.load(std::memory_order_relaxed);
    if (volumes != song.AppliedVolumes) ApplyVolumes(song, volumes);
    if (!song.Ended && xmp_play_frame(song.Context) != 0) song.Ended = true;
    if (song.Ended) return;
    xmp_get_frame_info(song.Context, &song.Info);
    UpdateLevels(song);
    SongPosition.store(PackPosition(false, static_cast<uint16_t>(song.Info.speed), static_cast<uint16_t>(song.Info.pos),
                                    static_cast<uint16_t>(song.Info.row * 16)),
                       std::memory_order_relaxed);
    song.Tick = static_cast<const int16_t*>(song.Info.buffer);
    song.TickLeft = song.Info.buffer_size / 4;
    if (song.TickLeft <= 0) song.Ended = true;
}

// The voice's next value as a 16-bit amplitude (linear between its 8-bit samples), or 0 once it
// has run out.
int NextVoiceValue(Voice& voice) {
    size_t at = static_cast<size_t>(voice.Position >> 32);
    if (at >= voice.Data.size()) {
        voice.Sounding = false;
        return 0;
    }
    int a = voice.Data[at];
    int b = at + 1 < voice.Data.size() ? voice.Data[at + 1] : a;
    int fraction = static_cast<int>((voice.Position >> 24) & 0xFF);
    voice.Position += voice.Step;
    return a * 256 + (b - a) * fraction;
}

int16_t Clamp16(int value) { return static_cast<int16_t>(std::clamp(value, -32768, 32767)); }

// Mixes `count` frames of the current tick (or silence after the end) with the voice, and shapes
// them for the device.
void MixFrames(Song& song, Voice& voice, int16_t* out, int count) {
    // Silence with no voice sounding: the tick is only passed over.
    if (song.Device == Output::Silent && !voice.Sounding) {
        int passed = std::min(count, std::max(song.TickLeft, 0));
        song.Tick += 2 * passed;
        song.TickLeft -= passed;
        std::fill(out, out + 2 * count, int16_t{0});
        return;
    }
    // The music alone on the Sound Blaster, the usual case: one loop the compiler keeps in
    // vectors, with what the loop below would give (a gain below 256 keeps it in 16 bits).
    if (song.Device == Output::SoundBlaster && !voice.Sounding && song.TickLeft >= count) {
        const int16_t* tick = song.Tick;
        const int gain = song.Gain;
        for (int i = 0; i < 2 * count; ++i) out[i] = static_cast<int16_t>(tick[i] * gain / 256);
        song.Tick += 2 * count;
        song.TickLeft -= count;
        return;
    }
    for (int i = 0; i < count; ++i) {
        int left = 0, right = 0;
        if (song.TickLeft > 0) {
            left = song.Tick[0] * song.Gain / 256;
            right = song.Tick[1] * song.Gain / 256;
            song.Tick += 2;
            --song.TickLeft;
        }
        if (voice.Sounding) {
            // While the voice sounds, music and voice get half of the range each.
            int v = NextVoiceValue(voice);
            left = left / 2 + v / 2;
            right = right / 2 + v / 2;
        }
        switch (song.Device) {
            case Output::SoundBlaster:
                out[2 * i] = Clamp16(left);
                out[2 * i + 1] = Clamp16(right);
                break;
            case Output::Speaker: {
                // A speaker pulsed at the mixing rate: one channel, a few amplitude steps.
                int mono = (left + right) / 2;
                int step = song.SpeakerStep;
                int q = (mono >= 0 ? mono + step / 2 : mono - step / 2) / step * step;
                out[2 * i] = out[2 * i + 1] = Clamp16(q);
                break;
            }
            case Output::Silent: out[2 * i] = out[2 * i + 1] = 0; break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Devices

bool DeviceAvailable(int device) {
    if (device == PcSpeaker || device == NoSound) return true;
    return device == SoundBlaster && SoundBlasterFound && pc::AudioOutputWorks();
}

Output ChooseOutput(uint16_t requested) {
    int device = requested > NoSound ? NoSound : requested;
    while (!DeviceAvailable(device)) device = device == NoSound ? 0 : device + 1;
    if (device == SoundBlaster) return Output::SoundBlaster;
    if (device == PcSpeaker) return Output::Speaker;
    return Output::Silent;
}

// One DSP at `base`: a reset pulse on base+6, then AAh at base+0Ah once bit 7 of base+0Eh says
// data is waiting.
bool DspAnswers(uint16_t base) {
    pc::OutPort(static_cast<uint16_t>(base + 0x06), 1);
    for (int i = 0; i < 8; ++i) pc::InPort(static_cast<uint16_t>(base + 0x06));  // ~3 us
    pc::OutPort(static_cast<uint16_t>(base + 0x06), 0);
    for (int tries = 0; tries < 100; ++tries) {
        if (pc::InPort(static_cast<uint16_t>(base + 0x0E)) & 0x80)
            return pc::InPort(static_cast<uint16_t>(base + 0x0A)) == 0xAA;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Loading

void ResetSongState() {
    for (auto& level : ChannelLevels) level.store(0, std::memory_order_relaxed);
    SongPosition.store(PackPosition(true, DefaultSpeed, 0, 0), std::memory_order_relaxed);
}

// Loads and starts the module into `song`; returns the PlayModule result.
uint16_t LoadSong(Song& song, std::string_view fileName, int rate) {
    std::vector<uint8_t> bytes;
    try {
        int error = pc::ReadWholeFile(fileName, bytes);
        if (error == pc::dos::OutOfMemory) return 4;
        if (error != 0 || bytes.empty()) return 1;
    } catch (const std::bad_alloc&) {
        return 4;
    }
    song.Context = xmp_create_context();
    if (song.Context == nullptr) return 4;
    int error = xmp_load_module_from_memory(song.Context, bytes.data(), static_cast<long>(bytes.size()));
    if (error == 0) {
        xmp_module_info info{};
        xmp_get_module_info(song.Context, &info);
        // At the song's end the player goes on from order 0, whatever restart the file names.
        info.mod->rst = 0;
        song.ModuleChannels = std::min(info.mod->chn, XMP_MAX_CHANNELS);
        if (info.mod->spd > 0) song.FirstSpeed = static_cast<uint16_t>(info.mod->spd);
        for (int i = 0; i < info.mod->ins && i < 255; ++i) {
            const xmp_instrument& instrument = info.mod->xxi[i];
            if (instrument.sub == nullptr) continue;
            song.SampleVolumes[i + 1] = uint8_t(std::clamp(instrument.sub[0].vol, 0, LevelTop));
        }
        error = xmp_start_player(song.Context, rate, 0);
        if (error != 0) xmp_release_module(song.Context);
    }
    if (error != 0) {
        xmp_free_context(song.Context);
        song.Context = nullptr;
        return error == -XMP_ERROR_SYSTEM || error == -XMP_ERROR_INTERNAL ? 4 : 1;
    }
    song.Rate = rate;
    return 0;
}

// Frames nobody hears need no mixing: with every channel muted libxmp's mixer skips the voices
// but moves them on, and the song, its positions and the level rule's row events go on as
// before.
void MuteSong(Song& song) {
    song.Device = Output::Silent;
    for (int c = 0; c < XMP_MAX_CHANNELS; ++c) xmp_channel_mute(song.Context, c, 1);
}

void FreeSong(Song& song) {
    if (song.Context != nullptr) {
        xmp_end_player(song.Context);
        xmp_release_module(song.Context);
        xmp_free_context(song.Context);
    }
    song = Song{};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The player interface

void DetectSoundDevices() {
    SoundBlasterFound = false;
    for (uint16_t base = 0x210; base <= 0x260 && !SoundBlasterFound; base += 0x10) SoundBlasterFound = DspAnswers(base);
}

void SetChannelVolumes(uint8_t channel4, uint8_t channel3, uint8_t channel2, uint8_t channel1) {
    VolumesEverSet.store(true, std::memory_order_relaxed);
    ChannelVolumes.store(
        uint32_t{channel1} | uint32_t{channel2} << 8 | uint32_t{channel3} << 16 | uint32_t{channel4} << 24,
        std::memory_order_relaxed);
}

// Every effect is played and every song goes on from order 0 at its end, whatever the effects
// flag and the end mode say: the viewer only ever asks for that (0 and 4).
void PlayModule(uint16_t& result, uint16_t device, uint16_t rate, uint16_t /*effects*/, uint16_t /*endMode*/,
                std::string_view fileName) {
    if (ModulePlaying.load()) {
        result = 2;
        return;
    }
    ResetSongState();
    int mixRate = std::clamp<int>(rate, LowestRate, HighestRate);
    Song song;
    song.Device = ChooseOutput(device);
    song.SpeakerStep = 65536 / std::clamp(TimerClock / mixRate, 2, MostSpeakerSteps);
    // Nothing renders while no module plays, so the lock is free; holding it keeps every libxmp
    // call either in the renderer or under the lock.
    pc::LockAudio();
    result = LoadSong(song, fileName, mixRate);
    if (result == 0) {
        if (song.Device == Output::Silent) MuteSong(song);
        Current = std::move(song);
        Sample = Voice{};
    }
    pc::UnlockAudio();
    if (result != 0) return;
    // A new module starts at full volume (silent until the volumes were ever set), so a tune
    // that follows a fade-out is heard.
    if (VolumesEverSet.load(std::memory_order_relaxed)) ChannelVolumes.store(0xFFFFFFFFu);
    SongPosition.store(PackPosition(false, Current.FirstSpeed, 0, 0));
    ModulePlaying.store(true);
    if (!pc::StartAudio(RenderMusic, mixRate)) {
        pc::LockAudio();
        MuteSong(Current);
        pc::UnlockAudio();
    }
}

void StopModule() {
    if (!ModulePlaying.load()) return;
    pc::StopAudio();
    pc::LockAudio();
    FreeSong(Current);
    Sample = Voice{};
    pc::UnlockAudio();
    ModulePlaying.store(false);
    uint64_t p = SongPosition.load() | uint64_t{1} << 48;
    SongPosition.store(p);
}

void GetSongPosition(bool& stopped, uint16_t& speed, uint16_t& position, uint16_t& rowOffset) {
    uint64_t p = SongPosition.load(std::memory_order_relaxed);
    stopped = (p >> 48) & 1;
    speed = static_cast<uint16_t>(p >> 32);
    position = static_cast<uint16_t>(p >> 16);
    rowOffset = static_cast<uint16_t>(p);
}

void GetChannelLevels(uint8_t& channel4, uint8_t& channel3, uint8_t& channel2, uint8_t& channel1) {
    channel1 = ChannelLevels[0].load(std::memory_order_relaxed);
    channel2 = ChannelLevels[1].load(std::memory_order_relaxed);
    channel3 = ChannelLevels[2].load(std::memory_order_relaxed);
    channel4 = ChannelLevels[3].load(std::memory_order_relaxed);
}

void PlaySample(uint16_t& result, uint16_t period, std::string_view fileName) {
    std::vector<int8_t> data;
    try {
        data.resize(LongestSample);
    } catch (const std::bad_alloc&) {
        result = 2;
        return;
    }
    pc::FileHandle handle = pc::NoFile;
    if (pc::OpenFile(fileName, handle) != 0) {
        result = 1;
        return;
    }
    size_t got = 0;
    int error = pc::ReadFile(handle, data.data(), data.size(), got);
    pc::CloseFile(handle);
    if (error != 0) {
        result = 1;
        return;
    }
    data.resize(got);
    result = 0;
    // Heard only while a module plays: without one the sample is dropped, not kept for later.
    if (!ModulePlaying.load() || data.empty()) return;
    // A period of 0 would mean an endless rate; period 1 stands in for it.
    uint64_t periodRate = uint64_t{std::max<uint16_t>(period, 1)} * uint64_t(Current.Rate);
    pc::LockAudio();
    Sample.Data.swap(data);
    Sample.Position = 0;
    Sample.Step = (uint64_t{PeriodClock} << 32) / periodRate;
    Sample.Sounding = true;
    pc::UnlockAudio();
    // The replaced sample is freed here, outside the lock.
}

void RenderMusic(int16_t* frames, int count) {
    while (count > 0) {
        if (Current.Context == nullptr) {
            std::fill(frames, frames + 2 * count, int16_t{0});
            return;
        }
        if (Current.TickLeft == 0 && !Current.Ended) PlayTick(Current);
        int n = Current.TickLeft > 0 ? std::min(count, Current.TickLeft) : count;
        MixFrames(Current, Sample, frames, n);
        frames += 2 * n;
        count -= n;
    }
}

}  // namespace media
