// Tests of the module player: results, song position, the level rule, channel gains, devices
// and the voice sample, on modules built in memory; and real modules when they are installed.
// The music is rendered by calling media::RenderMusic directly on the headless host, but for one
// test where a sound output's own thread renders it.
#include "media/media.h"
#include "pc/host.h"
#include "pc/state.h"
#include "pc/pc.h"
#include "player_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace modtest;

namespace {

constexpr int Rate = 10000;  // 200 frames a tick at 125 BPM
constexpr int TickFrames = Rate / 50;
constexpr uint16_t Stereo = media::SoundBlaster;

std::vector<int16_t> Render(int frames) {
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    // In chunks, as the host pulls them, so tick boundaries fall inside calls.
    for (int done = 0; done < frames;) {
        int n = std::min(frames - done, 333);
        media::RenderMusic(out.data() + 2 * done, n);
        done += n;
    }
    return out;
}

int Peak(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(int{s}));
    return peak;
}

struct Position {
    bool Stopped;
    uint16_t Speed, Order, RowOffset;
};

Position SongPosition() {
    Position p{};
    media::GetSongPosition(p.Stopped, p.Speed, p.Order, p.RowOffset);
    return p;
}

std::array<int, 4> Levels() {  // channel 1 first
    uint8_t c4, c3, c2, c1;
    media::GetChannelLevels(c4, c3, c2, c1);
    return {c1, c2, c3, c4};
}

// A looped square wave on channel 1 from row 0, with one long row (speed 31).
Module ToneModule() {
    Module m;
    m.Samples.push_back({SquareWave(64, 8, 100), 64, true});
    m.Orders = {0};
    m.At(0, 0, 0) = {C2, 1, 0, 0};
    m.At(0, 0, 1) = {0, 0, 0xF, 31};
    return m;
}

Module SilentModule() {
    Module m;
    m.Orders = {0};
    m.At(0, 0, 0) = {0, 0, 0xF, 31};
    return m;
}

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadlessMachine();
        Saved = pc::Pc().Settings;
        Home = fs::current_path();
        Folder = fs::temp_directory_path() / ("glimmer-player-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        fs::current_path(Folder);
        media::DetectSoundDevices();
        media::SetChannelVolumes(255, 255, 255, 255);
    }
    void TearDown() override {
        media::StopModule();
        pc::Pc().Settings = Saved;
        fs::current_path(Home);
        fs::remove_all(Folder);
    }
    static void Write(const std::string& name, const Module& m) { WriteBytes(name, ModuleBytes(m)); }
    static void WriteSample(const std::string& name, size_t length, int8_t value) {
        WriteBytes(name, std::vector<uint8_t>(length, static_cast<uint8_t>(value)));
    }
    static uint16_t Play(const std::string& name, uint16_t device = Stereo, uint16_t rate = Rate) {
        uint16_t result = 99;
        media::PlayModule(result, device, rate, 0, 4, name);
        return result;
    }
    static uint16_t Sample(const std::string& name, uint16_t period) {
        uint16_t result = 99;
        media::PlaySample(result, period, name);
        return result;
    }

    pc::MachineSettings Saved;
    fs::path Home, Folder;
};

// ---------------------------------------------------------------------------------------------
// Results

TEST_F(PlayerTest, PlayModuleResults) {
    Write("tune.mod", ToneModule());
    WriteBytes("notamod.txt", std::vector<uint8_t>(2000, 'x'));
    WriteBytes("empty.mod", {});
    struct Case {
        const char* Name;
        uint16_t Result;
    };
    for (Case c : {Case{"NONE.MOD", 1}, Case{"NOTAMOD.TXT", 1}, Case{"EMPTY.MOD", 1}, Case{"TUNE.MOD", 0}}) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Play(c.Name), c.Result);
        EXPECT_EQ(SongPosition().Stopped, c.Result != 0);
    }
}

TEST_F(PlayerTest, SecondModuleWhilePlayingChangesNothing) {
    Module other = SilentModule();
    other.At(0, 0, 0).Param = 5;
    Write("one.mod", ToneModule());
    Write("two.mod", other);
    ASSERT_EQ(Play("one.mod"), 0);
    Render(3 * TickFrames);
    EXPECT_EQ(Play("two.mod"), 2);
    EXPECT_EQ(Levels()[0], 64 - 2 * 2);  // not reset
    auto music = Render(TickFrames);
    EXPECT_GT(Peak(music), 1000);  // the tone goes on
    EXPECT_EQ(SongPosition().Speed, 31);
}

// ---------------------------------------------------------------------------------------------
// Song position

TEST_F(PlayerTest, PositionsRunThroughTheSongAndLoopToOrderZero) {
    // Orders 0 1 2, each pattern four rows long (D00 on row 3); pattern 1 at speed 3, the others
    // at speed 2. The restart byte names order 1, but the song goes on from order 0.
    Module m;
    m.Orders = {0, 1, 2};
    m.Restart = 1;
    const uint8_t speeds[] = {2, 3, 2};
    for (size_t p = 0; p < 3; ++p) {
        m.At(p, 0, 0) = {0, 0, 0xF, speeds[p]};
        m.At(p, 3, 1) = {0, 0, 0xD, 0};
    }
    Write("song.mod", m);
    ASSERT_EQ(Play("song.mod"), 0);
    for (int loop = 0; loop < 2; ++loop) {
        for (uint16_t order = 0; order < 3; ++order) {
            for (uint16_t row = 0; row < 4; ++row) {
                for (int tick = 0; tick < speeds[order]; ++tick) {
                    Render(TickFrames);
                    Position p = SongPosition();
                    SCOPED_TRACE(testing::Message()
                                 << "loop " << loop << " order " << order << " row " << row << " tick " << tick);
                    ASSERT_FALSE(p.Stopped);
                    ASSERT_EQ(p.Order, order);
                    ASSERT_EQ(p.RowOffset, row * 16);
                    ASSERT_EQ(p.Speed, speeds[order]);
                }
            }
        }
    }
    media::StopModule();
    Position p = SongPosition();
    EXPECT_TRUE(p.Stopped);
    EXPECT_EQ(p.Order, 2);
}

TEST_F(PlayerTest, HostRendersAtTheMixingRateAndTheSongKeepsItsTempo) {
    // Speed 1: 50 rows a second at 125 BPM, whatever the rate. The headless host renders a
    // second of virtual time at the rate the player handed it, which must be the rate it mixes
    // at (4,661 to 49,170 Hz).
    Module m;
    m.Orders = {0};
    m.At(0, 0, 0) = {0, 0, 0xF, 1};
    Write("fast.mod", m);
    for (uint16_t rate : {uint16_t{10000}, uint16_t{4000}, uint16_t{49170}, uint16_t{65535}}) {
        SCOPED_TRACE(rate);
        ASSERT_EQ(Play("fast.mod", Stereo, rate), 0);
        pc::Delay(1000);
        EXPECT_NEAR(SongPosition().RowOffset / 16, 50, 1);
        media::StopModule();
    }
}

// ---------------------------------------------------------------------------------------------
// Channel levels

TEST_F(PlayerTest, LevelsFollowRowEventsAndDecayByTwoATick) {
    Module m;
    for (uint8_t volume : {40, 20, 10, 3, 64}) m.Samples.push_back({SquareWave(32, 4, 50), volume, true});
    m.Orders = {0};
    m.At(0, 0, 0) = {C2, 1, 0, 0};       // a note with its sample: the sample's volume
    m.At(0, 1, 0) = {0, 2, 0, 0};        // a sample number alone
    m.At(0, 2, 0) = {0, 0, 0xC, 0x30};   // Cxx
    m.At(0, 3, 0) = {0, 0, 0xC, 0x50};   // Cxx above 64
    m.At(0, 4, 0) = {C2, 0, 0, 0};       // a note alone: the channel's volume, as Cxx left it
    m.At(0, 0, 1) = {C2, 4, 0, 0};       // volume 3 decays to the floor
    m.At(0, 3, 1) = {0, 0, 0xC, 0x28};   // C28 ...
    m.At(0, 4, 1) = {C2, 0, 0, 0};       // ... then a note alone plays at 40, not at 3
    m.At(0, 0, 2) = {0, 3, 0xF, 3};      // sample number alone, and speed 3
    m.At(0, 0, 3) = {C2, 5, 0xC, 0x20};  // Cxx wins over the sample's volume
    Write("levels.mod", m);
    ASSERT_EQ(Play("levels.mod"), 0);
    EXPECT_EQ(Levels(), (std::array<int, 4>{0, 0, 0, 0}));

    const std::vector<std::array<int, 4>> expected = {
        {40, 3, 10, 32}, {38, 1, 8, 30},  {36, 0, 6, 28},   // row 0
        {20, 0, 4, 26},  {18, 0, 2, 24},  {16, 0, 0, 22},   // row 1
        {48, 0, 0, 20},  {46, 0, 0, 18},  {44, 0, 0, 16},   // row 2
        {64, 40, 0, 14}, {62, 38, 0, 12}, {60, 36, 0, 10},  // row 3
        {64, 40, 0, 8},  {62, 38, 0, 6},  {60, 36, 0, 4},   // row 4
        {58, 34, 0, 2},  {56, 32, 0, 0},  {54, 30, 0, 0},   // row 5: nothing new
    };
    for (size_t tick = 0; tick < expected.size(); ++tick) {
        Render(TickFrames);
        ASSERT_EQ(Levels(), expected[tick]) << "tick " << tick;
    }
    media::StopModule();
    EXPECT_EQ(Levels(), expected.back());  // kept after a stop
    ASSERT_EQ(Play("levels.mod"), 0);
    EXPECT_EQ(Levels(), (std::array<int, 4>{0, 0, 0, 0}));  // reset by a play
}

// ---------------------------------------------------------------------------------------------
// Channel gains

TEST_F(PlayerTest, ChannelVolumeScalesTheOutputFromTheNextTick) {
    Write("tone.mod", ToneModule());
    media::SetChannelVolumes(0, 0, 0, 0);  // the end of a fade-out ...
    ASSERT_EQ(Play("tone.mod"), 0);
    EXPECT_GT(Peak(Render(2 * TickFrames)), 3000);  // ... does not silence the next module
    std::array<int, 256> peak{};
    for (int v = 255; v >= 0; --v) {
        media::SetChannelVolumes(v, v, v, v);
        peak[static_cast<size_t>(v)] = Peak(Render(TickFrames));
    }
    EXPECT_GT(peak[255], 3000);
    EXPECT_NEAR(double(peak[128]) / peak[255], 128.0 / 255.0, 0.01);
    EXPECT_EQ(peak[0], 0);
    // A fade from 255 to 1 is smooth: every step is heard as a little quieter, none as a jump.
    for (int v = 255; v > 1; --v) {
        ASSERT_LT(peak[static_cast<size_t>(v - 1)], peak[static_cast<size_t>(v)]) << "volume " << v;
        ASSERT_LT(peak[static_cast<size_t>(v)] - peak[static_cast<size_t>(v - 1)], peak[255] / 100);
    }
}

TEST_F(PlayerTest, ChannelVolumesApplyToTheirOwnChannel) {
    Module m = ToneModule();
    m.At(0, 0, 1) = {C3, 1, 0xF, 31};  // a second tone on channel 2
    Write("two.mod", m);
    ASSERT_EQ(Play("two.mod"), 0);
    Render(TickFrames);
    int both = Peak(Render(TickFrames));
    media::SetChannelVolumes(255, 255, 0, 255);  // channel 2 off
    int first = Peak(Render(TickFrames));
    media::SetChannelVolumes(255, 255, 255, 0);  // channel 1 off
    int second = Peak(Render(TickFrames));
    EXPECT_GT(first, 1000);
    EXPECT_GT(second, 1000);
    EXPECT_LT(first, both);
    EXPECT_LT(second, both);
    media::SetChannelVolumes(0, 0, 0, 0);
    EXPECT_EQ(Peak(Render(TickFrames)), 0);
}

// ---------------------------------------------------------------------------------------------
// Devices

TEST_F(PlayerTest, DeviceChoiceAndSound) {
    enum Kind { Stereo7, Speaker, Silent };
    struct Case {
        int Base;
        pc::AudioKind Audio;
        uint16_t Device;
        Kind Expected;
    };
    constexpr auto Null = pc::AudioKind::Null, None = pc::AudioKind::None;
    const Case cases[] = {
        {0x220, Null, 7, Stereo7}, {0x220, Null, 3, Stereo7}, {0x260, Null, 7, Stereo7}, {0x220, Null, 0, Speaker},
        {0x220, Null, 15, Silent}, {0x220, Null, 9, Silent},  {0, Null, 7, Silent},      {0, Null, 1, Silent},
        {0x270, Null, 7, Silent},  {0x220, None, 7, Silent},  {0x220, None, 0, Speaker},
    };
    Write("tone.mod", ToneModule());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "base " << std::hex << c.Base << " device " << std::dec << c.Device
                                        << " audio " << int(c.Audio));
        pc::Pc().Settings.SoundBlasterBase = c.Base;
        pc::Pc().Settings.Audio = c.Audio;
        media::DetectSoundDevices();
        ASSERT_EQ(Play("tone.mod", c.Device), 0);
        auto out = Render(3 * TickFrames);
        bool monoOut = true, onSpeakerSteps = true;
        for (size_t i = 0; i < out.size(); i += 2) {
            monoOut = monoOut && out[i] == out[i + 1];
            onSpeakerSteps = onSpeakerSteps && out[i] % 1024 == 0;  // 64 steps at 10 kHz
        }
        switch (c.Expected) {
            case Stereo7:
                EXPECT_GT(Peak(out), 1000);
                EXPECT_FALSE(monoOut);  // channel 1 sits to the left
                EXPECT_FALSE(onSpeakerSteps);
                break;
            case Speaker:
                EXPECT_GT(Peak(out), 1000);
                EXPECT_TRUE(monoOut);
                EXPECT_TRUE(onSpeakerSteps);
                break;
            case Silent: EXPECT_EQ(Peak(out), 0); break;
        }
        // Every device renders: the song moves and the levels follow.
        EXPECT_EQ(SongPosition().Speed, 31);
        EXPECT_EQ(Levels()[0], 64 - 2 * 2);
        media::StopModule();
    }
}

// ---------------------------------------------------------------------------------------------
// The voice sample

// Frames the voice sounds for: `length` samples at 3,579,546 / period a second, at Rate.
int VoiceFrames(size_t length, int period) { return static_cast<int>(double(length) * period * Rate / 3579546.0); }

int CountValue(const std::vector<int16_t>& out, int16_t value) {
    return static_cast<int>(std::count(out.begin(), out.end(), value) / 2);
}

TEST_F(PlayerTest, SampleRateAndLength) {
    struct Case {
        size_t Length;
        uint16_t Period;
    };
    Write("quiet.mod", SilentModule());
    for (Case c : {Case{1000, 358}, Case{1000, 179}, Case{3000, 382}, Case{70000, 358}}) {
        SCOPED_TRACE(testing::Message() << c.Length << " bytes at period " << c.Period);
        WriteSample("voice.sam", c.Length, 100);
        ASSERT_EQ(Play("quiet.mod"), 0);
        ASSERT_EQ(Sample("VOICE.SAM", c.Period), 0);
        int expected = VoiceFrames(std::min<size_t>(c.Length, 65535), c.Period);
        auto out = Render(expected + 2000);
        // Silent music: the voice alone at half range, 100 * 256 / 2, then nothing.
        int sounding = CountValue(out, 12800);
        EXPECT_NEAR(sounding, expected, 2);
        EXPECT_EQ(CountValue(out, 0), expected + 2000 - sounding);
        media::StopModule();
    }
}

TEST_F(PlayerTest, MusicAndSampleShareTheRangeWhileItSounds) {
    Write("tone.mod", ToneModule());
    WriteSample("voice.sam", 1000, 50);
    ASSERT_EQ(Play("tone.mod"), 0);
    auto music = Render(3000);
    media::StopModule();
    ASSERT_EQ(Play("tone.mod"), 0);
    ASSERT_EQ(Sample("voice.sam", 358), 0);
    auto mixed = Render(3000);
    int voiceEnd = 2 * VoiceFrames(1000, 358);
    for (size_t i = 0; i < mixed.size(); ++i) {
        int expected = int(i) < voiceEnd - 4 ? music[i] / 2 + 6400 : music[i];
        if (int(i) >= voiceEnd - 4 && int(i) < voiceEnd + 4) continue;  // the last sample's edge
        ASSERT_NEAR(mixed[i], expected, 1) << "at " << i;
    }
}

TEST_F(PlayerTest, NewSampleReplacesTheSoundingOne) {
    Write("quiet.mod", SilentModule());
    WriteSample("long.sam", 4000, 100);
    WriteSample("short.sam", 500, -50);
    ASSERT_EQ(Play("quiet.mod"), 0);
    ASSERT_EQ(Sample("long.sam", 358), 0);
    auto first = Render(300);
    EXPECT_EQ(CountValue(first, 12800), 300);
    ASSERT_EQ(Sample("short.sam", 358), 0);
    auto after = Render(4000);
    EXPECT_NEAR(CountValue(after, -6400), VoiceFrames(500, 358), 2);
    EXPECT_EQ(CountValue(after, 12800), 0);
}

TEST_F(PlayerTest, SampleNeedsAPlayingModule) {
    Write("quiet.mod", SilentModule());
    WriteSample("voice.sam", 1000, 100);
    EXPECT_EQ(Sample("voice.sam", 358), 0);
    EXPECT_EQ(Sample("nothere.sam", 358), 1);
    ASSERT_EQ(Play("quiet.mod"), 0);
    EXPECT_EQ(Peak(Render(2000)), 0);  // not kept for a later module
    EXPECT_EQ(Sample("nothere.sam", 358), 1);
    media::StopModule();
    EXPECT_EQ(Sample("voice.sam", 358), 0);
    ASSERT_EQ(Play("quiet.mod"), 0);
    EXPECT_EQ(Peak(Render(2000)), 0);  // a stop ends the voice too
}

// ---------------------------------------------------------------------------------------------
// Frames nobody hears are not mixed (the "no sound" device, a window without sound output)

// The four tunes for a minute each, in the main loop's 40 ms turns: the levels and the
// song position after every turn are those of the same tune played to a card.
TEST_F(PlayerTest, UnmixedMusicKeepsTheLevelsAndPositionsOfTheHeard) {
    constexpr int TurnFrames = 14000 * 40 / 1000;
    for (const char* tune : {"one.mod", "two.mod", "three.mod", "four.mod"}) {
        SCOPED_TRACE(tune);
        fs::copy_file(fs::path(GLIMMER_CONTENT_DIR) / tune, "TUNE.MOD", fs::copy_options::overwrite_existing);
        std::vector<std::array<int, 4>> levels[2];
        std::vector<std::array<int, 4>> positions[2];
        int peaks[2] = {0, 0};
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_EQ(Play("tune.mod", pass == 0 ? Stereo : media::NoSound, 14000), 0);
            for (int turn = 0; turn < 60 * 25; ++turn) {
                peaks[pass] = std::max(peaks[pass], Peak(Render(TurnFrames)));
                levels[pass].push_back(Levels());
                Position p = SongPosition();
                positions[pass].push_back({p.Stopped, p.Speed, p.Order, p.RowOffset});
            }
            media::StopModule();
        }
        EXPECT_GT(peaks[0], 1000);
        EXPECT_EQ(peaks[1], 0);
        EXPECT_EQ(levels[0], levels[1]);
        EXPECT_EQ(positions[0], positions[1]);
        EXPECT_GT(positions[0].back()[2] + positions[0].back()[3], 0) << "the song moved on";
    }
}

// ---------------------------------------------------------------------------------------------
// A sound output that pulls the music on a thread of its own: the window's SDL device, here on
// SDL's dummy driver, which takes the frames at the device's pace and plays them nowhere.

class PlayerOnDevice : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
#ifdef _WIN32
        _putenv_s("SDL_AUDIODRIVER", "dummy");
#else
        setenv("SDL_AUDIODRIVER", "dummy", 1);
#endif
        static pc::Host host = hosts::HeadlessHost;
        host.StartAudio = hosts::WindowHost.StartAudio;
        host.StopAudio = hosts::WindowHost.StopAudio;
        host.LockAudio = hosts::WindowHost.LockAudio;
        host.UnlockAudio = hosts::WindowHost.UnlockAudio;
        pc::MachineSettings settings = pc::Pc().Settings;
        settings.Audio = pc::AudioKind::Sdl;
        ASSERT_TRUE(pc::StartMachine(settings, host));
    }
    void TearDown() override {
        PlayerTest::TearDown();
        pc::StartMachine(pc::Pc().Settings, hosts::HeadlessHost);
    }
};

// The song goes on while the program only waits, reads the levels and the position, sets the
// volumes and starts the voice, as the viewer's screens do while a tune plays; a stop stops it.
// The thread sanitizer (the tsan preset) watches what the player shares with the device's thread.
TEST_F(PlayerOnDevice, TheDevicesThreadPlaysTheSongWhileTheProgramReadsIt) {
    fs::copy_file(fs::path(GLIMMER_CONTENT_DIR) / "one.mod", "TUNE.MOD");
    WriteSample("voice.sam", 2000, 100);
    ASSERT_EQ(Play("tune.mod", Stereo, 22000), 0);
    bool levels = false;
    Position p{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (uint8_t volume = 0; std::chrono::steady_clock::now() < deadline; volume += 17) {
        ASSERT_EQ(Sample("voice.sam", 358), 0);
        media::SetChannelVolumes(volume, 255, volume, 255);
        levels |= Levels() != std::array<int, 4>{0, 0, 0, 0};
        p = SongPosition();
        if (levels && (p.Order > 0 || p.RowOffset >= 8 * 16)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(p.Stopped);
    EXPECT_TRUE(p.Order > 0 || p.RowOffset >= 8 * 16) << "no device thread played the song";
    EXPECT_TRUE(levels) << "the levels never moved";

    media::StopModule();
    p = SongPosition();
    EXPECT_TRUE(p.Stopped);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Position later = SongPosition();
    EXPECT_EQ(later.Order, p.Order);
    EXPECT_EQ(later.RowOffset, p.RowOffset);
}

// ---------------------------------------------------------------------------------------------
// Real modules that no one here wrote (Debian's tecnoballz-data); skipped when not installed.

TEST_F(PlayerTest, RealModulesPlay) {
    const char* env = std::getenv("GLIMMER_REAL_MODULES");
    fs::path folder = env != nullptr ? env : "/usr/share/games/tecnoballz/musics";
    if (!fs::is_directory(folder)) GTEST_SKIP() << "no modules in " << folder;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".mod") files.push_back(entry.path());
    if (files.empty()) GTEST_SKIP() << "no modules in " << folder;
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        fs::copy_file(file, "REAL.MOD", fs::copy_options::overwrite_existing);
        ASSERT_EQ(Play("real.mod", Stereo, 14000), 0);
        int peak = 0, loudest = 0;
        std::vector<bool> seen(128);
        for (int second = 0; second < 20; ++second) {
            for (int part = 0; part < 10; ++part) {
                peak = std::max(peak, Peak(Render(1400)));
                auto levels = Levels();
                loudest = std::max(loudest, *std::max_element(levels.begin(), levels.end()));
                Position p = SongPosition();
                ASSERT_FALSE(p.Stopped);
                ASSERT_LT(p.Order, 128);
                ASSERT_EQ(p.RowOffset % 16, 0);
                ASSERT_LT(p.RowOffset, 64 * 16);
                seen[p.Order] = true;
            }
        }
        EXPECT_GT(peak, 1000);
        EXPECT_GT(loudest, 0);
        EXPECT_LE(loudest, 64);
        EXPECT_GT(std::count(seen.begin(), seen.end(), true), 1);
        media::StopModule();
    }
}

}  // namespace
