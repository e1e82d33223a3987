// The drawing kit pixel for pixel: panels, buttons, the frame, the wipes, the level meters and
// the closing effect, with the colour and fill each routine leaves behind.
#include "headless_machine.h"
#include "ui/ui.h"

#include <gtest/gtest.h>

namespace {

using namespace pc;
using testmachine::CurrentScreen;
using testmachine::PixelAt;

// Each TEST_F of this fixture gets its own StartHeadless before its body runs. Tests then paint a
// known background, call one routine and compare single pixels, so a later call in the same test
// works on what the earlier ones left unless Paint comes between.
class Kit : public ::testing::Test {
protected:
    void SetUp() override { testmachine::StartHeadless(); }
    // Fills the screen with one colour, so what a routine leaves alone shows.
    static void Paint(int colour) {
        // This also leaves the fill colour at the painted one. After Paint(Blue), a later check
        // that the fill is LightGrey therefore proves that the routine under test set it.
        SetFillColour(colour);
        FillBar(0, 0, 639, 349);
    }
};

// The outline lies one pixel outside the given corners: for 100,100 to 200,150 it passes through
// 99,99 and 201,151, while 98,98 keeps the background.
TEST_F(Kit, RaisedBoxEdgesCornersAndOutline) {
    Paint(Blue);
    ui::DrawRaisedBox(100, 100, 200, 150, true);
    auto s = CurrentScreen();
    EXPECT_EQ(PixelAt(s, 99, 99), Black);  // outline
    EXPECT_EQ(PixelAt(s, 201, 151), Black);
    EXPECT_EQ(PixelAt(s, 98, 98), Blue);
    EXPECT_EQ(PixelAt(s, 100, 100), White);  // top-left
    EXPECT_EQ(PixelAt(s, 200, 100), White);  // top-right ends white
    EXPECT_EQ(PixelAt(s, 100, 150), White);  // bottom-left ends white
    EXPECT_EQ(PixelAt(s, 200, 150), DarkGrey);
    EXPECT_EQ(PixelAt(s, 150, 150), DarkGrey);
    EXPECT_EQ(PixelAt(s, 200, 125), DarkGrey);
    EXPECT_EQ(PixelAt(s, 150, 125), LightGrey);
    // White as the colour left behind agrees with the two corners where a white and a dark edge
    // meet: both end white.
    EXPECT_EQ(GetColour(), White);
    EXPECT_EQ(GetFillColour(), LightGrey);

    // Without a new coat of blue, the black outline of the first box would still be at 99,99.
    Paint(Blue);
    ui::DrawRaisedBox(100, 100, 200, 150, false);
    EXPECT_EQ(PixelAt(CurrentScreen(), 99, 99), Blue);
}

// The sunken box has no outline, so 99,99 stays blue. Both corners shared by a dark and a white
// edge end dark, the reverse of the raised box.
TEST_F(Kit, SunkenBoxCornersAndState) {
    Paint(Blue);
    ui::DrawSunkenBox(100, 100, 200, 150);
    auto s = CurrentScreen();
    EXPECT_EQ(PixelAt(s, 99, 99), Blue);
    EXPECT_EQ(PixelAt(s, 100, 100), DarkGrey);
    EXPECT_EQ(PixelAt(s, 200, 100), DarkGrey);  // the top edge is drawn last
    EXPECT_EQ(PixelAt(s, 100, 150), DarkGrey);
    EXPECT_EQ(PixelAt(s, 200, 150), White);
    EXPECT_EQ(PixelAt(s, 150, 150), White);
    EXPECT_EQ(PixelAt(s, 150, 125), LightGrey);
    EXPECT_EQ(GetColour(), DarkGrey);
    EXPECT_EQ(GetFillColour(), LightGrey);
}

TEST_F(Kit, ButtonsRaisedAndPressed) {
    Paint(Blue);
    ui::DrawButton(100, 100, 140, 115, "Wide caption", false);
    auto s = CurrentScreen();
    EXPECT_EQ(PixelAt(s, 99, 99), Black);
    EXPECT_EQ(testmachine::ReadText(s, 105, 104, 12, White), "Wide caption");
    EXPECT_EQ(GetColour(), White);
    // The caption runs past the right edge of its button, onto the background.
    int past = 0;
    // Twelve characters of 8 pixels are 96 pixels, from x 105 to 200. The button ends at 140 and
    // its outline at 141, so the count starts at 142, over the 8 glyph rows from 104.
    for (int x = 142; x < 105 + 96; ++x)
        for (int y = 104; y < 112; ++y) past += PixelAt(s, x, y) == White;
    EXPECT_GT(past, 0);

    // Painting again removes the first button's outline and overrunning caption. The black at
    // 99,99 must then come from the pressed button, although a sunken box alone draws none.
    Paint(Blue);
    ui::DrawButton(100, 100, 200, 115, "Go", true);
    s = CurrentScreen();
    EXPECT_EQ(PixelAt(s, 99, 99), Black);       // the outline of the raised drawing stays
    EXPECT_EQ(PixelAt(s, 100, 100), DarkGrey);  // sunken face
    EXPECT_EQ(PixelAt(s, 200, 115), White);
    EXPECT_EQ(testmachine::ReadText(s, 105, 104, 2, DarkGrey), "Go");
    EXPECT_EQ(GetColour(), DarkGrey);
}

TEST_F(Kit, ScreenFrameAndSearchingNotice) {
    Paint(Blue);
    ui::DrawScreenFrame();
    auto s = CurrentScreen();
    EXPECT_EQ(PixelAt(s, 0, 0), LightGrey);
    EXPECT_EQ(PixelAt(s, 1, 1), White);
    EXPECT_EQ(PixelAt(s, 639, 349), DarkGrey);
    EXPECT_EQ(PixelAt(s, 5, 4), DarkGrey);
    EXPECT_EQ(PixelAt(s, 635, 346), White);
    EXPECT_EQ(PixelAt(s, 320, 175), LightGrey);
    EXPECT_EQ(GetColour(), DarkGrey);
    EXPECT_EQ(GetFillColour(), LightGrey);

    // The notice is drawn over the frame, with no repaint between them.
    ui::ShowSearchingNotice();
    s = CurrentScreen();
    EXPECT_EQ(PixelAt(s, 210, 120), White);
    EXPECT_EQ(PixelAt(s, 213, 123), DarkGrey);
    EXPECT_EQ(testmachine::ReadText(s, 227, 137, 25, White), "Searching, please hold on");
}

// A number below ten gets a space in the tens place, not a zero: 7 gives " 7".
TEST(KitText, TwoDigitText) {
    struct Case {
        int N;
        const char* Text;
    };
    for (Case c : {Case{0, " 0"}, {7, " 7"}, {9, " 9"}, {10, "10"}, {42, "42"}, {99, "99"}}) {
        char tens = 0, ones = 0;
        ui::TwoDigitText(c.N, tens, ones);
        EXPECT_EQ(std::string({tens, ones}), c.Text) << c.N;
    }
}

// The area runs from 42,60 to 601,341, both ends included. Its first and last rows are checked
// across the full width, then one pixel just beyond each side.
TEST_F(Kit, WipeContentAreaCoversExactlyTheArea) {
    Paint(Blue);
    ui::WipeContentArea();
    auto s = CurrentScreen();
    for (int x = 42; x <= 601; ++x) {
        ASSERT_EQ(PixelAt(s, x, 60), LightGrey) << x;
        ASSERT_EQ(PixelAt(s, x, 341), LightGrey) << x;
    }
    EXPECT_EQ(PixelAt(s, 41, 200), Blue);
    EXPECT_EQ(PixelAt(s, 602, 200), Blue);
    EXPECT_EQ(PixelAt(s, 300, 59), Blue);
    EXPECT_EQ(PixelAt(s, 300, 342), Blue);
    EXPECT_EQ(GetColour(), LightGrey);
}

// The wipe covers columns 44 to 566 except 565, so the last column stands apart from the rest.
TEST_F(Kit, WipeTextAreaLeavesColumn565) {
    Paint(Blue);
    ui::WipeTextArea();
    auto s = CurrentScreen();
    for (int x = 44; x <= 566; ++x) {
        int expected = x == 565 ? Blue : LightGrey;
        ASSERT_EQ(PixelAt(s, x, 86), expected) << x;
        ASSERT_EQ(PixelAt(s, x, 341), expected) << x;
    }
    EXPECT_EQ(PixelAt(s, 43, 200), Blue);
    EXPECT_EQ(PixelAt(s, 567, 200), Blue);
    EXPECT_EQ(PixelAt(s, 300, 85), Blue);
}

// The display counter must come back to its earlier value, or repeated wipes would shift the
// pointer's visibility.
TEST_F(Kit, WipesRestoreThePointerCounterAndShape) {
    session::MouseEnabled = true;
    int before = MouseDisplayCounter();
    ui::WipeContentArea();
    EXPECT_EQ(MouseDisplayCounter(), before);
    EXPECT_TRUE(pc::Pc().Mouse.ShapeSet);
    EXPECT_EQ(pc::Pc().Mouse.HotX, 1);
}

// The four bars share one place with no repaint, so their order matters. The marker tops fit base
// - 7 * (level / 4) in whole numbers: 64 gives 340 - 112 = 228, and 5 gives 340 - 7 = 333. The
// marker is 6 pixels square.
TEST_F(Kit, LevelBars) {
    Paint(Blue);
    ui::DrawLevelBar(3, 100, 340);  // 0 to 3: only the square below the base
    auto s = CurrentScreen();
    EXPECT_EQ(PixelAt(s, 100, 340), LightGrey);
    EXPECT_EQ(PixelAt(s, 105, 345), LightGrey);
    EXPECT_EQ(PixelAt(s, 100, 339), Blue);
    EXPECT_EQ(PixelAt(s, 106, 340), Blue);

    ui::DrawLevelBar(64, 100, 340);  // the marker at the top
    s = CurrentScreen();
    EXPECT_EQ(PixelAt(s, 100, 228), LightGreen);
    EXPECT_EQ(PixelAt(s, 105, 233), LightGreen);
    EXPECT_EQ(PixelAt(s, 100, 234), LightGrey);
    EXPECT_EQ(PixelAt(s, 100, 227), Blue);
    EXPECT_EQ(GetFillColour(), LightGreen);

    ui::DrawLevelBar(0, 100, 340);  // a marker drawn before stays lit
    EXPECT_EQ(PixelAt(CurrentScreen(), 100, 228), LightGreen);

    ui::DrawLevelBar(5, 100, 340);  // 4 to 7: the column erased, the marker low
    s = CurrentScreen();
    EXPECT_EQ(PixelAt(s, 100, 228), LightGrey);
    EXPECT_EQ(PixelAt(s, 100, 333), LightGreen);
    EXPECT_EQ(PixelAt(s, 105, 338), LightGreen);
    EXPECT_EQ(PixelAt(s, 100, 332), LightGrey);
    EXPECT_EQ(PixelAt(s, 100, 339), LightGrey);
}

TEST_F(Kit, MetersWithNoMusicAndTheirClearAreas) {
    Paint(Blue);
    ui::DrawLevelMeters();
    auto s = CurrentScreen();
    for (int x : {610, 10, 20, 620}) {
        EXPECT_EQ(PixelAt(s, x, 340), LightGrey) << x;
        EXPECT_EQ(PixelAt(s, x, 339), Blue) << x;
    }
    // Each cleared area holds a pair of bars with a one-pixel margin: bars at 10 to 15 and 20 to
    // 25 lie within columns 9 to 26, and the right pair within 609 to 626.
    ui::ClearLevelMeters();
    s = CurrentScreen();
    EXPECT_EQ(PixelAt(s, 9, 200), LightGrey);
    EXPECT_EQ(PixelAt(s, 26, 340), LightGrey);
    EXPECT_EQ(PixelAt(s, 27, 300), Blue);
    EXPECT_EQ(PixelAt(s, 609, 200), LightGrey);
    EXPECT_EQ(PixelAt(s, 626, 340), LightGrey);
    EXPECT_EQ(PixelAt(s, 608, 300), Blue);
    EXPECT_EQ(PixelAt(s, 9, 199), Blue);
}

TEST_F(Kit, CloseScreenEffectEndsBlack) {
    // The frame gives the effect something other than black to clear.
    ui::DrawScreenFrame();
    ui::CloseScreenEffect();
    auto s = CurrentScreen();
    for (uint8_t p : s) ASSERT_EQ(p, Black);
    EXPECT_EQ(GetColour(), Black);
}

// Row 349 is the last on the screen, so 350 and -1 are the nearest rows outside it. White on blue
// would show a stray pixel anywhere, also one that wrapped to another row.
TEST_F(Kit, LinesBelowTheScreenDrawNothing) {
    Paint(Blue);
    SetColour(White);
    DrawLine(0, 350, 640, 350);  // the first line of the closing effect's lower sweep
    DrawLine(-5, -1, 700, -1);
    for (uint8_t p : CurrentScreen()) ASSERT_EQ(p, Blue);
    DrawLine(630, 10, 700, 10);  // clipped at the right edge, drawn up to it
    EXPECT_EQ(PixelAt(CurrentScreen(), 639, 10), White);
}

}  // namespace
