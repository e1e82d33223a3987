// Tests of the VGA picture routines: PCX files built here decoded onto the picture screen (runs,
// reads in blocks, the trailer, the failures and the sizes the decoder must survive), the same
// and random files against a plain byte-by-byte decoder, the fatal short reads, and the fade to
// black with its retrace timing.
#include "media/media.h"
#include "pc/pc.h"
#include "player_support.h"

#include "../headless_machine.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using testmachine::ScratchFolder;
using testmachine::WriteBytes;

constexpr size_t Block = 65521;                // one read, from the start of the file
constexpr size_t FirstReadData = Block - 128;  // the data bytes the first read holds

// A 256-colour PCX file: the 128-byte header, the data, the marker and a palette.
std::string PcxFile(
    const std::string& data, uint8_t version = 5, uint8_t marker = 0x0C,
    const std::function<uint8_t(size_t)>& palette = [](size_t) { return 200; }) {
    std::string file(128, '\0');
    file[0] = 10;
    file[1] = static_cast<char>(version);
    file[2] = 1;
    file[3] = 8;
    file += data;
    file += static_cast<char>(marker);
    for (size_t i = 0; i < 768; ++i) file += static_cast<char>(palette(i));
    return file;
}

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

// Pixels written one by one (values below 192 stand for themselves).
std::string Pixels(size_t count, const std::function<uint8_t(size_t)>& value) {
    std::string s;
    for (size_t i = 0; i < count; ++i) s += static_cast<char>(value(i));
    return s;
}

// A count byte that is the last byte of the first 65,521-byte read: its value byte starts the
// second read. Before it, 32,696 runs of one pixel each.
constexpr size_t SplitRuns = (FirstReadData - 1) / 2;
std::string SplitRun() {
    std::string data;
    for (size_t k = 0; k < SplitRuns; ++k) data += Bytes({0xC1, static_cast<int>(k % 100 + 1)});
    data += Bytes({0xC5, 42, 17});
    return data;
}

// 1,016 runs of 63 pixels and one of 5: 64,013 pixels for a screen of 64,000.
std::string OverLong() {
    std::string data;
    for (int k = 0; k < 1016; ++k) data += Bytes({0xFF, 7});
    return data + Bytes({0xC5, 7});
}

constexpr uint8_t Unchanged = 33;  // what PicturePalette holds before each load

struct PcxCase {
    const char* Name;
    std::string File;                  // empty: no file at all
    std::function<int(size_t)> Pixel;  // expected screen byte at i
    bool Failed;
    std::function<int(size_t)> Palette;  // expected PicturePalette byte at i
};

int Nothing(size_t) { return 0; }
int Untouched(size_t) { return Unchanged; }
int Loaded(size_t) { return 200 >> 2; }

class Pcx : public ::testing::Test {
protected:
    void SetUp() override { modtest::StartHeadlessMachine(); }
    ScratchFolder Folder;
};

TEST_F(Pcx, DecodesFilesOntoThePictureScreen) {
    const PcxCase cases[] = {
        {"count byte 192 writes nothing and eats its value byte", PcxFile(Bytes({0xC0, 0x55, 7, 0xC2, 9})),
         [](size_t i) { return i == 0   ? 7
                               : i <= 2 ? 9
                                        : 0; }, false, Loaded},
        {"a count byte ending a 65,521-byte read takes its value from the next", PcxFile(SplitRun()),
         [](size_t i) {
             if (i < SplitRuns) return static_cast<int>(i % 100 + 1);
             if (i < SplitRuns + 5) return 42;
             return i == SplitRuns + 5 ? 17 : 0;
         },
         false, Loaded},
        {"palette bytes are shifted right by two",
         PcxFile(Bytes({1}), 5, 0x0C, [](size_t i) { return static_cast<uint8_t>(i); }),
         [](size_t i) { return i == 0 ? 1 : 0; }, false, [](size_t i) { return static_cast<int>((i % 256) >> 2); }},
        {"no marker: the pixels stay, the palette does not load", PcxFile(Bytes({0xC3, 5}), 5, 0x0B),
         [](size_t i) { return i < 3 ? 5 : 0; }, true, Untouched},
        {"version 4 decodes nothing", PcxFile(Bytes({0xC3, 5}), 4), Nothing, true, Untouched},
        {"a narrow picture runs its lines together",
         PcxFile(Pixels(100 * 5, [](size_t i) { return static_cast<uint8_t>(i / 100 + 1); })),
         [](size_t i) { return i < 500 ? static_cast<int>(i / 100 + 1) : 0; }, false, Loaded},
        {"a short picture leaves the rows below at 0",
         PcxFile(Pixels(320 * 10, [](size_t i) { return static_cast<uint8_t>(i % 191); })),
         [](size_t i) { return i < 3200 ? static_cast<int>(i % 191) : 0; }, false, Loaded},
        {"data past 64,000 pixels is dropped", PcxFile(OverLong()), [](size_t) { return 7; }, false, Loaded},
        {"single pixels past 64,000 are dropped too",
         PcxFile(Pixels(64010, [](size_t i) { return static_cast<uint8_t>(i % 191); })),
         [](size_t i) { return static_cast<int>(i % 191); }, false, Loaded},
        {"exactly 897 bytes: no data, the palette loads", PcxFile(""), Nothing, false, Loaded},
        {"shorter than 897 bytes decodes nothing", PcxFile("").substr(0, 600), Nothing, true, Untouched},
        {"a missing file", "", Nothing, true, Untouched},
    };
    for (const PcxCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove("pic.pcx");
        if (!c.File.empty()) WriteBytes("pic.pcx", c.File);
        media::SetVideoMode(pc::VgaMode);
        media::SetVgaPalette(media::BlackPalette);
        media::PicturePalette.fill(Unchanged);
        media::PcxFailed = !c.Failed;

        media::LoadPcx("PIC.PCX");

        EXPECT_EQ(media::PcxFailed, c.Failed);
        const uint8_t* screen = pc::PictureMemory();
        size_t wrong = 0, first = 0;
        for (size_t i = 0; i < static_cast<size_t>(pc::PictureBytes); ++i)
            if (screen[i] != c.Pixel(i) && wrong++ == 0) first = i;
        EXPECT_EQ(wrong, 0u) << "first wrong pixel " << first << ": " << int{screen[first]} << " for "
                             << c.Pixel(first);
        for (size_t i = 0; i < 768; ++i) ASSERT_EQ(media::PicturePalette[i], c.Palette(i)) << "palette byte " << i;
        // The decoder never touches the colour registers, which the machine keeps right after
        // the picture memory: an overrun would show here.
        for (uint8_t value : pc::ColourRegisters()) ASSERT_EQ(value, 0);
    }
}

// What LoadPcx does to a file, byte by byte: the data between the 128-byte header and the
// 769-byte trailer decoded as one stream onto the screen as it was, pixels past 64,000 dropped,
// a count byte without its value byte ignored; the palette only with its marker.
struct Outcome {
    std::vector<uint8_t> Screen;
    bool Failed = true;
    media::Palette Palette{};
};

Outcome DecodePlainly(const std::string& file, const std::vector<uint8_t>& screen, const media::Palette& palette) {
    Outcome result{screen, true, palette};
    if (static_cast<uint8_t>(file[1]) < 5 || file.size() < 128 + 769) return result;
    const size_t dataEnd = file.size() - 769;
    size_t out = 0;
    for (size_t i = 128; i < dataEnd; ++i) {
        auto b = static_cast<uint8_t>(file[i]);
        int count = 1;
        if (b >= 192) {
            if (++i == dataEnd) break;
            count = b - 192;
            b = static_cast<uint8_t>(file[i]);
        }
        for (int k = 0; k < count; ++k, ++out)
            if (out < result.Screen.size()) result.Screen[out] = b;
    }
    if (file[dataEnd] != 0x0C) return result;
    result.Failed = false;
    for (size_t i = 0; i < 768; ++i)
        result.Palette[i] = static_cast<uint8_t>(static_cast<uint8_t>(file[dataEnd + 1 + i]) >> 2);
    return result;
}

// Data made of count bytes and pixels in proportions that give long chains of count bytes,
// runs of every length, stretches of single pixels, zero-length runs and count bytes as values.
std::string RandomData(std::mt19937& random, size_t length) {
    std::uniform_int_distribution<int> kind(0, 9), pixel(0, 191), count(192, 255), any(0, 255);
    const int style = kind(random);  // how often a count byte comes
    std::string data;
    while (data.size() < length) {
        int k = kind(random);
        data += static_cast<char>(k < style ? count(random) : k == 9 ? any(random) : pixel(random));
    }
    return data;
}

TEST_F(Pcx, DecodesEveryFileAsAPlainDecoderDoes) {
    struct Case {
        std::string Name;
        std::string File;
    };
    std::vector<Case> cases = {
        {"a run crossing each line end", PcxFile([] {
             std::string d;
             for (int row = 0; row < 200; ++row)
                 d += Pixels(317, [](size_t i) { return i % 191; }) + Bytes({0xC6, 200});
             return d;
         }())},
        {"a run crossing the picture's end",
         PcxFile(Pixels(63990, [](size_t i) { return i % 7; }) + Bytes({0xFF, 9, 3}))},
        {"a stretch of pixels crossing the picture's end", PcxFile(Pixels(64100, [](size_t i) { return i % 150; }))},
        {"a count byte as the last data byte", PcxFile(Bytes({1, 2, 0xC4, 3, 0xC9}))},
        {"count bytes as values, in chains",
         PcxFile(Bytes({0xC3, 0xC3, 0xC1, 0xFF, 0xC2, 0xC0, 0xC0, 5, 0xC0, 0xC1, 0xC1, 7}))},
        {"a stretch of pixels across many 64-byte pieces",
         PcxFile(Pixels(1000, [](size_t i) { return i % 191; }) + Bytes({0xC7, 4}) +
                 Pixels(17, [](size_t i) { return i; }))},
        {"a file of exactly one read", PcxFile(Pixels(Block - 128 - 769, [](size_t i) { return i % 97; }))},
        {"a file one byte longer than a read", PcxFile(Pixels(Block - 128 - 768, [](size_t i) { return i % 97; }))},
        {"odd bytes a line and three planes: the header's sizes are not used",
         [] {
             std::string f = PcxFile(Bytes({0xC5, 8, 1, 0xC2, 9}));
             f[65] = 3, f[66] = 65, f[67] = 1;
             return f;
         }()},
    };
    std::mt19937 random(30);
    const size_t lengths[] = {0, 1, 63, 64, 65, 500, 40000, 64000, 70000, 150000};
    for (size_t length : lengths) {
        for (int k = 0; k < 6; ++k) {
            std::string file = PcxFile(RandomData(random, length));
            cases.push_back({"random data of " + std::to_string(length) + " bytes", file});
            // Cut short anywhere: the trailer is then taken from whatever the last bytes are.
            size_t cut = std::uniform_int_distribution<size_t>(2, file.size() - 1)(random);
            cases.push_back({"the same cut to " + std::to_string(cut) + " bytes", file.substr(0, cut)});
        }
    }

    std::vector<uint8_t> before(static_cast<size_t>(pc::PictureBytes));
    media::Palette palette{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteBytes("pic.pcx", c.File);
        // A screen and palette left by an earlier picture, so that pixels the file does not
        // reach must keep what they had.
        media::SetVideoMode(pc::VgaMode);
        media::SetVgaPalette(media::BlackPalette);
        uint8_t* screen = pc::PictureMemory();
        for (size_t i = 0; i < before.size(); ++i) before[i] = screen[i] = static_cast<uint8_t>(i * 13 / 7);
        for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i % 61);
        media::PicturePalette = palette;

        media::LoadPcx("pic.pcx");

        const Outcome expected = DecodePlainly(c.File, before, palette);
        EXPECT_EQ(media::PcxFailed, expected.Failed);
        EXPECT_EQ(media::PicturePalette, expected.Palette);
        size_t wrong = 0, first = 0;
        for (size_t i = 0; i < before.size(); ++i)
            if (screen[i] != expected.Screen[i] && wrong++ == 0) first = i;
        EXPECT_EQ(wrong, 0u) << "first wrong pixel " << first << ": " << int{screen[first]} << " for "
                             << int{expected.Screen[first]};
        for (uint8_t value : pc::ColourRegisters()) ASSERT_EQ(value, 0);
    }
}

// Header, marker and palette are fixed-size reads: a file that ends inside them is a read
// error, which stops the program with "Runtime error 100".
TEST_F(Pcx, ShortFixedReadsStopWithTheReadError) {
    WriteBytes("one.pcx", Bytes({10}));
    EXPECT_EXIT(media::LoadPcx("one.pcx"), ::testing::ExitedWithCode(100), "Runtime error 100");
}

struct FadeCase {
    const char* Name;
    uint8_t Start;
};

// 64 steps of two retraces each: about 128 frames of the 70 Hz clock, whatever the colours.
TEST_F(Pcx, FadeTakes64StepsOfTwoRetracesAndEndsBlack) {
    const FadeCase cases[] = {{"brightest", 63}, {"mid", 17}, {"already black", 0}};
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        media::SetVideoMode(pc::VgaMode);
        media::Palette start{};
        for (size_t i = 0; i < start.size(); ++i) start[i] = static_cast<uint8_t>(i % 3 == 0 ? c.Start : c.Start / 2);
        media::SetVgaPalette(start);
        media::PicturePalette.fill(63);  // the fade works on the registers, not on this
        uint32_t before = pc::Milliseconds();
        media::FadeOutPalette();
        uint32_t elapsed = pc::Milliseconds() - before;
        // 64 steps end between 127 and 128 frames after the start (1,814 to 1,830 ms); 63 steps
        // or 65 fall outside.
        EXPECT_GE(elapsed, 1810u);
        EXPECT_LE(elapsed, 1835u);
        for (uint8_t value : pc::ColourRegisters()) ASSERT_EQ(value, 0);
    }
}

}  // namespace
