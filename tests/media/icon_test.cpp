// Icon files: the one kind the viewer draws (766 bytes, 32x32 in 16 colours by the first
// directory entry), decoded from 640 bytes before the end, bottom row first, high half left,
// through the fixed colour map, without transparency; every other file draws nothing.
#include "icon_fixture.h"
#include "media/media.h"
#include "pc/pc.h"
#include "player_support.h"

#include "../headless_machine.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using icontest::IconBytes;
using icontest::IconFields;
using icontest::PlainIcon;

class Icons : public ::testing::Test {
protected:
    void SetUp() override {
        modtest::StartHeadlessMachine();
        pc::InitGraphics();
        Paint(pc::Blue);
    }
    static void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    static void Paint(int colour) {
        pc::SetFillColour(colour);
        pc::FillBar(0, 0, 639, 349);
    }
    // Pixels inside (x, y)-(x+31, y+31) and the ring around it that differ from `colour`.
    static int CountNot(int colour, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += pc::GetPixel(x, y) != colour;
        return n;
    }
    testmachine::ScratchFolder Folder;
};

TEST_F(Icons, DecodesBottomRowFirstHighHalfLeftThroughTheColourMap) {
    IconFields fields;
    // Every index once in the top row (two pixels each), a marker in the bottom-left corner
    // and one at the right end of row 1, so a flipped or mirrored decode shows.
    for (size_t col = 0; col < 32; ++col) fields.Pixels[0][col] = static_cast<uint8_t>(col / 2);
    fields.Pixels[31][0] = 9;
    fields.Pixels[1][31] = 14;
    fields.ImageOffset = 5000;  // the directory's offset is not used
    Write("T.ICO", IconBytes(fields));

    ASSERT_TRUE(media::IconFileValid("t.ico"));
    media::DrawIcon("t.ico", 100, 50);
    // Black, dark red, green, yellow, blue, magenta, cyan, dark grey, light grey, then the
    // bright ones in the same order, as screen colours.
    constexpr int Expected[16] = {0, 4, 2, 6, 1, 5, 3, 8, 7, 12, 10, 14, 9, 13, 11, 15};
    for (int col = 0; col < 32; ++col) {
        EXPECT_EQ(pc::GetPixel(100 + col, 50), Expected[col / 2]) << "column " << col;
    }
    EXPECT_EQ(pc::GetPixel(100, 81), 12) << "index 9 is red";
    EXPECT_EQ(pc::GetPixel(131, 51), 11) << "index 14 is cyan";
    EXPECT_EQ(pc::GetPixel(100 + 14, 50), pc::DarkGrey) << "index 7";
    EXPECT_EQ(pc::GetPixel(100 + 16, 50), pc::LightGrey) << "index 8";
    EXPECT_EQ(CountNot(pc::Black, 100, 52, 131, 80), 0);
    // Exactly the 32x32 square, nothing around it.
    EXPECT_EQ(CountNot(pc::Blue, 99, 49, 132, 49) + CountNot(pc::Blue, 99, 82, 132, 82) +
                  CountNot(pc::Blue, 99, 49, 99, 82) + CountNot(pc::Blue, 132, 49, 132, 82),
              0);
    EXPECT_EQ(pc::GetFillColour(), pc::LightGrey);
}

TEST_F(Icons, NoTransparencyAndUnusualHeaderFieldsStillDraw) {
    IconFields fields = PlainIcon(0);
    fields.MaskByte = 0xFF;  // all transparent by the mask
    fields.Type = 2;
    fields.Count = 0;
    Write("B.ICO", IconBytes(fields));
    media::DrawIcon("B.ICO", 10, 10);
    EXPECT_EQ(CountNot(pc::Black, 10, 10, 41, 41), 0) << "index 0 draws black over the blue";
}

TEST_F(Icons, OtherFilesDrawNothingAndLeaveNothingOpen) {
    struct Case {
        const char* What;
        IconFields Fields;
    };
    std::vector<Case> cases;
    auto with = [](auto change) {
        IconFields s = PlainIcon(15);
        change(s);
        return s;
    };
    cases.push_back({"2 colours", with([](IconFields& s) { s.Colours = 2; })});
    cases.push_back({"256 colours (count 0)", with([](IconFields& s) { s.Colours = 0; })});
    cases.push_back({"16x16", with([](IconFields& s) { s.Width = 16, s.Height = 16; })});
    cases.push_back({"32x16", with([](IconFields& s) { s.Height = 16; })});
    cases.push_back({"48x48", with([](IconFields& s) { s.Width = 48, s.Height = 48; })});
    cases.push_back({"765 bytes", with([](IconFields& s) { s.Length = 765; })});
    cases.push_back({"767 bytes", with([](IconFields& s) { s.Length = 767; })});
    cases.push_back({"empty", with([](IconFields& s) { s.Length = 0; })});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Write("X.ICO", IconBytes(c.Fields));
        EXPECT_FALSE(media::IconFileValid("X.ICO"));
        // More tries than DOS has handles: a handle left open would make the last ones fail.
        for (int i = 0; i < 20; ++i) media::DrawIcon("X.ICO", 200, 200);
        EXPECT_EQ(CountNot(pc::Blue, 190, 190, 240, 240), 0);
    }
    EXPECT_FALSE(media::IconFileValid("NONE.ICO"));
    media::DrawIcon("NONE.ICO", 200, 200);
    EXPECT_EQ(CountNot(pc::Blue, 190, 190, 240, 240), 0);

    Write("G.ICO", IconBytes(PlainIcon(15)));
    for (int i = 0; i < 20; ++i) media::DrawIcon("G.ICO", 300, 100);
    EXPECT_EQ(CountNot(pc::White, 300, 100, 331, 131), 0) << "valid icons still draw";
    pc::FileHandle handle = pc::NoFile;
    EXPECT_EQ(pc::OpenFile("G.ICO", handle), 0);
    pc::CloseFile(handle);
}

}  // namespace
