// Tests of the built pictures and icons: the exact file forms the viewer's readers accept, that
// every picture is a picture of its own, and that the generator gives the same bytes each run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "picture_files.h"

namespace {

using namespace picturetest;

uint32_t Word(const std::vector<uint8_t>& f, size_t at) { return f[at] | (f[at + 1] << 8); }
uint32_t Long(const std::vector<uint8_t>& f, size_t at) { return Word(f, at) | (Word(f, at + 2) << 16); }

TEST(Pictures, EveryPictureIsAVersion5Pcx320By200OfExactly64000Pixels) {
    for (const std::string& name : PictureNames()) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> f = ReadBytes(ContentPath(name));
        ASSERT_GT(f.size(), 897u);
        EXPECT_EQ(f[0], 10);
        EXPECT_EQ(f[1], 5);  // version
        EXPECT_EQ(f[2], 1);  // run-length encoding
        EXPECT_EQ(f[3], 8);  // bits a pixel
        EXPECT_EQ(Word(f, 4), 0u);
        EXPECT_EQ(Word(f, 6), 0u);
        EXPECT_EQ(Word(f, 8), 319u);
        EXPECT_EQ(Word(f, 10), 199u);
        EXPECT_EQ(f[65], 1);  // planes
        EXPECT_EQ(Word(f, 66), 320u);
        EXPECT_EQ(f[f.size() - 769], 12);
        EXPECT_EQ(DecodePcx(f).PixelCount, 64000u);
    }
}

// Readers other than the viewer's expect every run to end with its line.
TEST(Pictures, NoRunCrossesALineEnd) {
    for (const std::string& name : PictureNames()) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> f = ReadBytes(ContentPath(name));
        ASSERT_GT(f.size(), 897u);
        size_t x = 0;
        for (size_t i = 128; i < f.size() - 769; ++i) {
            size_t run = 1;
            if (f[i] >= 192) {
                run = f[i] - 192u;
                ++i;
            }
            ASSERT_LE(x + run, 320u) << "at byte " << i;
            x = (x + run) % 320;
        }
    }
}

// Each picture is a scene of its own, not a copy or a near copy of another, and not a blank or
// a few flat colours.
TEST(Pictures, PicturesAreRealAndPairwiseDifferent) {
    std::vector<std::vector<uint32_t>> rgb;
    for (const std::string& name : PictureNames()) {
        SCOPED_TRACE(name);
        DecodedPcx d = DecodePcx(ReadBytes(ContentPath(name)));
        std::vector<uint32_t> colours(64000);
        std::vector<int> uses(256, 0);
        for (size_t i = 0; i < 64000; ++i) {
            const uint8_t* p = &d.Palette[d.Pixels[i] * 3u];
            colours[i] = (p[0] << 12) | (p[1] << 6) | p[2];
            ++uses[d.Pixels[i]];
        }
        std::set<uint32_t> distinct(colours.begin(), colours.end());
        EXPECT_GE(distinct.size(), 48u);
        for (int u : uses) EXPECT_LT(u, 64000 * 6 / 10);
        rgb.push_back(std::move(colours));
    }
    for (size_t a = 0; a < rgb.size(); ++a)
        for (size_t b = a + 1; b < rgb.size(); ++b) {
            size_t differ = 0;
            for (size_t i = 0; i < 64000; ++i) differ += rgb[a][i] != rgb[b][i];
            EXPECT_GT(differ, 64000u / 5) << PictureNames()[a] << " and " << PictureNames()[b];
        }
}

// The first Doom picture says "PICKED UP THE ARMOR.": its armour counter must show the armour
// picked up, 100% as its health counter beside it does. The counters' red digits stand in boxes
// of the same size, 130 pixels apart.
TEST(Pictures, TheArmourPickedUpShowsOnTheArmourCounter) {
    DecodedPcx d = DecodePcx(ReadBytes(ContentPath("e2m1.pcx")));
    auto digitAt = [&](int x, int y) {
        const uint8_t* p = &d.Palette[d.Pixels[static_cast<size_t>(y * 320 + x)] * 3u];
        return p[0] > 40 && p[1] < 20 && p[2] < 20;
    };
    size_t digits = 0, differ = 0;
    for (int y = 172; y <= 189; ++y)
        for (int x = 180; x <= 232; ++x) {
            digits += digitAt(x, y);
            differ += digitAt(x, y) != digitAt(x - 130, y);
        }
    EXPECT_GT(digits, 100u) << "no digits on the armour counter";
    EXPECT_EQ(differ, 0u) << "the armour counter does not read 100%";
}

TEST(Icons, EveryIconIsOne32By32SixteenColourImageIn766Bytes) {
    for (const std::string& name : IconNames()) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> f = ReadBytes(ContentPath(name));
        ASSERT_EQ(f.size(), 766u);
        EXPECT_EQ(Word(f, 0), 0u);
        EXPECT_EQ(Word(f, 2), 1u);  // icon
        EXPECT_EQ(Word(f, 4), 1u);  // one image
        EXPECT_EQ(f[6], 32);
        EXPECT_EQ(f[7], 32);
        EXPECT_EQ(f[8], 16);
        EXPECT_EQ(Word(f, 10), 1u);  // planes
        EXPECT_EQ(Word(f, 12), 4u);  // bits a pixel
        EXPECT_EQ(Long(f, 14), 744u);
        EXPECT_EQ(Long(f, 18), 22u);
        EXPECT_EQ(Long(f, 22), 40u);
        EXPECT_EQ(Long(f, 26), 32u);
        EXPECT_EQ(Long(f, 30), 64u);  // colour image and mask
        EXPECT_EQ(Word(f, 36), 4u);
        // Palette in the standard icon order: index 7 dark grey, index 8 light grey.
        EXPECT_EQ(Long(f, 62 + 7 * 4), 0x808080u);
        EXPECT_EQ(Long(f, 62 + 8 * 4), 0xC0C0C0u);
        EXPECT_EQ(Long(f, 62 + 15 * 4), 0xFFFFFFu);
        // Every pixel opaque: the viewer draws them all, other readers should too.
        for (size_t i = 638; i < 766; ++i) ASSERT_EQ(f[i], 0) << "mask byte " << i;
    }
}

TEST(Icons, IconsArePairwiseDifferent) {
    std::vector<std::array<std::array<uint8_t, 32>, 32>> grids;
    for (const std::string& name : IconNames()) grids.push_back(DecodeIcon(ReadBytes(ContentPath(name))));
    for (size_t a = 0; a < grids.size(); ++a)
        for (size_t b = a + 1; b < grids.size(); ++b)
            EXPECT_NE(grids[a], grids[b]) << IconNames()[a] << " " << IconNames()[b];
}

// The content must not depend on the run: a second run gives the same bytes for every file.
TEST(Generator, SecondRunWritesTheSameBytes) {
    namespace fs = std::filesystem;
    fs::path scratch = PICTURES_SCRATCH;
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    std::string command = std::string("\"") + PICTURES_GENERATOR + "\" \"" + scratch.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> names = PictureNames();
    for (const std::string& icon : IconNames()) names.push_back(icon);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> again = ReadBytes((scratch / name).string());
        ASSERT_FALSE(again.empty());
        EXPECT_TRUE(again == ReadBytes(ContentPath(name)));
    }
    fs::remove_all(scratch);
}

}  // namespace
