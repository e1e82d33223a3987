// Tests of one.mod to four.mod as the build composes them: the ProTracker layout the player
// relies on, notes in tune and loops without clicks, and one loop of each tune through libxmp.
#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Reads the built modules as raw bytes and checks header fields, pattern cells and sample data,
// then renders each one and measures the sound. The tests walk the Tunes table, which holds the
// values a header and the player must report. ReadSample turns a sample header into byte counts,
// and StoredPatterns subtracts their sum from the file size to get the pattern count. That count
// bounds the walk over the cells and gives the offset where the sample data begins. The last test
// runs the generator again and compares its output with the built files.
struct Tune {
    const char* FileName;
    const char* Title;
    int SongLength;
    int Bpm;  // tempo at the start: every tune has its own
};

constexpr std::array<Tune, 4> Tunes = {{
    {"one.mod", "Emulator", 42, 132},
    {"two.mod", "No name", 19, 94},
    {"three.mod", "Epic", 17, 72},
    {"four.mod", "Nice in 1990", 19, 125},
}};

// Three octaves of twelve semitones, highest period first. A period halves with each octave up, so
// 856, 428 and 214 are the same note.
constexpr std::array<int, 36> Periods = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                         428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                         214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

// The 20-byte title and 31 sample headers of 30 bytes end at 950. Two single bytes follow, then
// 128 order entries from 952 and the four-byte tag at 1080.
constexpr size_t OrderAt = 952;
constexpr size_t PatternsAt = 1084;
constexpr size_t PatternBytes = 64 * 4 * 4;

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> ReadTune(const Tune& tune) {
    return ReadBytes(std::string(GLIMMER_CONTENT_DIR) + "/" + tune.FileName);
}

// Module words are big-endian: bytes 0x01 0xAC give 428. There is no bounds check, so at + 1 must
// lie inside the buffer.
int Word(const std::vector<uint8_t>& bytes, size_t at) { return bytes[at] << 8 | bytes[at + 1]; }

struct SampleHeader {
    size_t Length = 0, LoopStart = 0, LoopLength = 0;  // bytes
    int Volume = 0, Finetune = 0;
    // An unlooped sample stores a loop length of one word, which is 2 bytes here, so only a longer
    // loop counts.
    bool Looped() const { return LoopLength > 2; }
};

SampleHeader ReadSample(const std::vector<uint8_t>& bytes, int index) {
    // The index counts from 0, while the failure messages number samples from 1. Each header opens
    // with a 22-byte name, so the length of sample 0 is at byte 42.
    size_t at = 20 + 30 * static_cast<size_t>(index);
    SampleHeader s;
    // Lengths and loop points are stored in 16-bit words, hence the doubling to bytes.
    s.Length = 2 * static_cast<size_t>(Word(bytes, at + 22));
    s.Finetune = bytes[at + 24] & 0x0F;
    s.Volume = bytes[at + 25];
    s.LoopStart = 2 * static_cast<size_t>(Word(bytes, at + 26));
    s.LoopLength = 2 * static_cast<size_t>(Word(bytes, at + 28));
    return s;
}

// The number of patterns the file holds once the samples are taken off its end; -1 when the
// rest is not a whole number of patterns.
int StoredPatterns(const std::vector<uint8_t>& bytes) {
    size_t samples = 0;
    for (int i = 0; i < 31; ++i) samples += ReadSample(bytes, i).Length;
    // Checked before the subtraction, which is unsigned and would wrap to a huge count. With 5000
    // bytes of samples, a file of 8132 bytes leaves 2048, which is two patterns.
    if (bytes.size() < PatternsAt + samples) return -1;
    size_t patterns = bytes.size() - PatternsAt - samples;
    return patterns % PatternBytes == 0 ? static_cast<int>(patterns / PatternBytes) : -1;
}

TEST(Modules, HeadersMatchTheTuneTable) {
    for (const Tune& tune : Tunes) {
        SCOPED_TRACE(tune.FileName);
        std::vector<uint8_t> bytes = ReadTune(tune);
        ASSERT_GT(bytes.size(), PatternsAt);
        EXPECT_LT(bytes.size(), 200u * 1024u);
        std::string title(reinterpret_cast<const char*>(bytes.data()), 20);
        // The title field must be zero-filled to its full 20 bytes: "Epic" is followed by 16 zero
        // bytes.
        EXPECT_EQ(title, std::string(tune.Title) + std::string(20 - std::string(tune.Title).size(), '\0'));
        EXPECT_EQ(bytes[950], tune.SongLength);
        EXPECT_EQ(bytes[951], 127);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 1080, 4), "M.K.");
    }
}

TEST(Modules, PatternsAndSamplesFillTheFileExactly) {
    for (const Tune& tune : Tunes) {
        SCOPED_TRACE(tune.FileName);
        std::vector<uint8_t> bytes = ReadTune(tune);
        ASSERT_GT(bytes.size(), PatternsAt);
        int patterns = StoredPatterns(bytes);
        ASSERT_GT(patterns, 0);
        // All 128 entries are checked, so those beyond the song length must name a stored pattern
        // too.
        for (size_t i = 0; i < 128; ++i) EXPECT_LT(bytes[OrderAt + i], patterns) << "order entry " << i;
        for (int i = 0; i < 31; ++i) {
            SampleHeader s = ReadSample(bytes, i);
            EXPECT_LE(s.Volume, 64) << "sample " << i + 1;
            EXPECT_EQ(s.Finetune, 0) << "sample " << i + 1;
            if (s.Looped()) {
                EXPECT_LE(s.LoopStart + s.LoopLength, s.Length) << "sample " << i + 1;
            }
        }
    }
}

// Every note is a period of the table (so the tunes are in tune with each other) and names a
// sample that exists; between them the tunes use the effects the player must follow.
TEST(Modules, NotesAreInTheTableAndNameRealSamples) {
    std::set<int> effects;
    for (const Tune& tune : Tunes) {
        SCOPED_TRACE(tune.FileName);
        std::vector<uint8_t> bytes = ReadTune(tune);
        int patterns = StoredPatterns(bytes);
        ASSERT_GT(patterns, 0);
        for (size_t cell = 0; cell < static_cast<size_t>(patterns) * 256; ++cell) {
            const uint8_t* c = bytes.data() + PatternsAt + 4 * cell;
            // A cell packs its sample number into two separate nibbles around a 12-bit period.
            // Bytes 01 AC 2C 20 give sample 2, period 428 and effect 0xC with parameter 0x20.
            int sample = (c[0] & 0xF0) | (c[2] >> 4);
            int period = (c[0] & 0x0F) << 8 | c[1];
            int effect = c[2] & 0x0F;
            // Effect 0 with parameter 0 means no effect; with any other parameter it is an
            // arpeggio and counts as used.
            if (effect != 0 || c[3] != 0) effects.insert(effect);
            if (period != 0) {
                EXPECT_NE(std::find(Periods.begin(), Periods.end(), period), Periods.end())
                    << "pattern " << cell / 256 << " row " << cell / 4 % 64 << " period " << period;
            }
            if (sample != 0) {
                // The two nibbles can make up to 255, so this must stop the test before ReadSample
                // is given an index past the last header.
                ASSERT_LE(sample, 31);
                EXPECT_GT(ReadSample(bytes, sample - 1).Length, 0u) << "pattern " << cell / 256;
            }
        }
    }
    // The set is gathered over all the tunes, so no single tune has to use every effect.
    for (int effect : {0x0, 0x2, 0x3, 0x4, 0xA, 0xC, 0xD, 0xF}) EXPECT_EQ(effects.count(effect), 1u) << effect;
}

// A loop that jumps from its end back to its start by more than any step inside it clicks on
// every pass.
TEST(Modules, LoopsJoinWithoutAStep) {
    for (const Tune& tune : Tunes) {
        std::vector<uint8_t> bytes = ReadTune(tune);
        // The -1 of StoredPatterns is raised to 0 because it would become a huge offset as size_t.
        size_t at = PatternsAt + static_cast<size_t>(std::max(StoredPatterns(bytes), 0)) * PatternBytes;
        for (int i = 0; i < 31; ++i) {
            SampleHeader s = ReadSample(bytes, i);
            if (s.Looped() && at + s.LoopStart + s.LoopLength <= bytes.size()) {
                // Sample data is signed: a step from -1 to 1 is 2, but read as unsigned bytes it
                // would look like 254.
                const int8_t* data = reinterpret_cast<const int8_t*>(bytes.data() + at);
                int largest = 0;
                for (size_t n = s.LoopStart; n + 1 < s.LoopStart + s.LoopLength; ++n)
                    largest = std::max(largest, std::abs(data[n + 1] - data[n]));
                // A loop of 0, 10, 20, 30 has steps of 10 but wraps by 30 and fails; 0, 10, 0, -10
                // wraps by 10 and passes.
                int wrap = std::abs(data[s.LoopStart] - data[s.LoopStart + s.LoopLength - 1]);
                EXPECT_LE(wrap, largest) << tune.FileName << " sample " << i + 1;
            }
            // Sample data lies back to back, so the offset moves on for unlooped samples as well.
            at += s.Length;
        }
    }
}

TEST(Modules, OneLoopPlaysEveryPositionLoudButUnclippedAndComesBack) {
    constexpr int Rate = 44100;
    for (const Tune& tune : Tunes) {
        SCOPED_TRACE(tune.FileName);
        std::vector<uint8_t> bytes = ReadTune(tune);
        xmp_context context = xmp_create_context();
        ASSERT_EQ(xmp_load_module_from_memory(context, bytes.data(), static_cast<long>(bytes.size())), 0);
        xmp_module_info info{};
        xmp_get_module_info(context, &info);
        EXPECT_EQ(info.mod->len, tune.SongLength);
        EXPECT_EQ(info.mod->chn, 4);
        EXPECT_STREQ(info.mod->name, tune.Title);
        ASSERT_EQ(xmp_start_player(context, Rate, 0), 0);

        std::vector<bool> played(static_cast<size_t>(tune.SongLength), false);
        int lastPosition = -1, positionAfterLoop = -1, firstBpm = 0, peak = 0;
        // Doubles, because the square of one loud 16-bit value is near 2^30 and an int sum would
        // soon overflow.
        double squares = 0, count = 0;
        // At most ten minutes of ticks: a song that never loops fails instead of hanging.
        for (int frame = 0; frame < 10 * 60 * 60; ++frame) {
            ASSERT_EQ(xmp_play_frame(context), 0);
            xmp_frame_info fi{};
            xmp_get_frame_info(context, &fi);
            if (frame == 0) firstBpm = fi.bpm;
            // Tested before anything is recorded, so the first frame of the second pass adds
            // nothing to the figures. If no loop comes, positionAfterLoop stays -1 and its check
            // below fails.
            if (fi.loop_count > 0) {
                positionAfterLoop = fi.pos;
                break;
            }
            if (fi.pos >= 0 && fi.pos < tune.SongLength) played[static_cast<size_t>(fi.pos)] = true;
            lastPosition = fi.pos;
            const int16_t* audio = static_cast<const int16_t*>(fi.buffer);
            // Format 0 asks for signed 16-bit sound, and buffer_size is in bytes, hence the
            // halving.
            for (int i = 0; i < fi.buffer_size / 2; ++i) {
                peak = std::max(peak, std::abs(static_cast<int>(audio[i])));
                squares += static_cast<double>(audio[i]) * audio[i];
                count += 1;
            }
        }
        xmp_end_player(context);
        xmp_release_module(context);
        xmp_free_context(context);

        EXPECT_EQ(firstBpm, tune.Bpm);
        EXPECT_EQ(std::count(played.begin(), played.end(), false), 0);
        // Together with the next check this requires the song to run off its last position and
        // restart at the first.
        EXPECT_EQ(lastPosition, tune.SongLength - 1);
        EXPECT_EQ(positionAfterLoop, 0);
        EXPECT_LT(peak, 31000);  // below full scale, with room to spare
        ASSERT_GT(count, 0);
        EXPECT_GT(std::sqrt(squares / count), 2000.0);  // about -24 dB: plainly not silent
    }
}

TEST(Modules, TheGeneratorWritesTheSameBytesAgain) {
    std::filesystem::create_directories(MUSIC_SCRATCH);
    // The paths are quoted so that spaces in them do not split the arguments.
    std::string command = std::string("\"") + MUSIC_GENERATOR + "\" \"" + MUSIC_SCRATCH + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const Tune& tune : Tunes)
        EXPECT_EQ(ReadBytes(std::string(MUSIC_SCRATCH) + "/" + tune.FileName), ReadTune(tune)) << tune.FileName;
}

}  // namespace
