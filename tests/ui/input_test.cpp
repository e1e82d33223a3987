// Tests of the input routines: WaitForInput under every prompt mode and mouse setting (what it
// draws, what ends it, what it gives back), the key reader's second half, FlushKeyboard, and the
// two pointer shapes.
#include <gtest/gtest.h>

#include "headless_machine.h"
#include "ui/ui.h"

namespace {

using namespace testmachine;
using pc::MouseKind;

struct PromptCase {
    ui::Prompt Mode;
    bool MouseInUse;
    int Left;  // left edge of the button, 0 when none is drawn
    std::string_view Caption;
};

TEST(WaitForInput, DrawsThePromptButtonOfItsModeAndMouseSetting) {
    // A value outside the three prompts draws none.
    const PromptCase cases[] = {
        {ui::Prompt::None, true, 0, ""},
        {ui::Prompt::Continue, true, 200, " Left button to continue "},
        {ui::Prompt::Advance, true, 200, " Left button to continue "},
        {static_cast<ui::Prompt>(3), true, 0, ""},
        {ui::Prompt::None, false, 0, ""},
        {ui::Prompt::Continue, false, 200, "Press any key to continue"},
        {ui::Prompt::Advance, false, 207, "Press any key to advance"},
        {static_cast<ui::Prompt>(-1), false, 0, ""},
    };
    for (const PromptCase& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.Mode)) + (c.MouseInUse ? " with" : " without") +
                     " the mouse");
        StartHeadless(MouseKind::Present);
        session::MouseEnabled = c.MouseInUse;
        pc::SetFillColour(pc::LightGrey);
        pc::FillBar(0, 0, 639, 349);
        hosts::headless::LoadScript("click 10 10\n");
        int16_t x = 0, y = 0;
        uint8_t key = 0;
        ui::WaitForInput(c.Mode, false, x, y, key);

        Screen s = CurrentScreen();
        if (c.Caption.empty()) {
            for (int py = 320; py <= 345; ++py)
                for (int px = 190; px <= 420; ++px) ASSERT_EQ(PixelAt(s, px, py), pc::LightGrey) << px << "," << py;
            continue;
        }
        EXPECT_EQ(PixelAt(s, c.Left - 1, 324), pc::Black);  // the outline
        EXPECT_EQ(PixelAt(s, c.Left, 325), pc::White);
        EXPECT_EQ(PixelAt(s, 410, 340), pc::DarkGrey);
        EXPECT_EQ(PixelAt(s, c.Left - 2, 330), pc::LightGrey);
        EXPECT_EQ(ReadText(s, c.Left + 5, 329, c.Caption.size(), pc::White), c.Caption);
    }
}

struct EndCase {
    std::string_view Name;
    MouseKind Driver;
    bool MouseInUse;
    std::string_view Script;
    uint8_t Key;
    int16_t X, Y;
};

// The caller's x and y are 11 and 22 before each wait.
TEST(WaitForInput, EndsOnTheInputItsMouseSettingReadsAndReportsIt) {
    const EndCase cases[] = {
        {"mouse in use: typed keys and Esc do not end it, a click does", MouseKind::Present, true,
         "key a\nkey 27\nkey 13\nclick 300 200\n", 'x', 300, 200},
        {"mouse in use: the right button is Esc, the position kept", MouseKind::Present, true, "rclick 300 200\n", 27,
         11, 22},
        {"mouse in use: both buttons give Esc and the position", MouseKind::Present, true, "both 300 200\n", 27, 300,
         200},
        {"keyboard: a key, the position kept", MouseKind::Present, false, "key a\n", 'a', 11, 22},
        {"keyboard: a typed x is the key a click gives", MouseKind::Present, false, "key x\n", 'x', 11, 22},
        {"keyboard: Return", MouseKind::Present, false, "key 13\n", 13, 11, 22},
        {"keyboard with a driver: a click still ends it", MouseKind::Present, false, "click 300 200\n", 'x', 300, 200},
        {"keyboard with a driver: the right button is Esc", MouseKind::Present, false, "rclick 300 200\n", 27, 11, 22},
        {"no driver: clicks are not seen", MouseKind::None, false, "click 300 200\nkey q\n", 'q', 11, 22},
        {"a bare IRET is no driver", MouseKind::Iret, false, "rclick 300 200\nkey q\n", 'q', 11, 22},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name));
        StartHeadless(c.Driver);
        session::MouseEnabled = c.MouseInUse;
        hosts::headless::LoadScript(c.Script);
        int16_t x = 11, y = 22;
        uint8_t key = 0;
        ui::WaitForInput(ui::Prompt::None, false, x, y, key);
        EXPECT_EQ(key, c.Key);
        EXPECT_EQ(x, c.X);
        EXPECT_EQ(y, c.Y);
    }
}

// Two clicks in a row, as a user makes them: the first is read before the second moves the
// pointer. (The third click only keeps a lost click from leaving the second wait without input.)
TEST(WaitForInput, EachClickEndsOneWaitWithItsOwnPosition) {
    for (bool mouseInUse : {true, false}) {
        SCOPED_TRACE(mouseInUse ? "mouse in use" : "keyboard with a driver");
        StartHeadless(MouseKind::Present);
        session::MouseEnabled = mouseInUse;
        hosts::headless::LoadScript("click 76 101\nclick 400 200\nclick 9 9\n");
        int16_t x = 0, y = 0;
        uint8_t key = 0;
        ui::WaitForInput(ui::Prompt::None, false, x, y, key);
        EXPECT_EQ(x, 76);
        EXPECT_EQ(y, 101);
        ui::WaitForInput(ui::Prompt::None, false, x, y, key);
        EXPECT_EQ(x, 400);
        EXPECT_EQ(y, 200);
    }
}

// With the mouse in use the wait empties the buffer when it starts and never reads it: a key
// typed during the wait is still there for the next reader.
TEST(WaitForInput, MouseInUseLeavesKeysTypedDuringTheWaitInTheBuffer) {
    StartHeadless(MouseKind::Present);
    session::MouseEnabled = true;
    pc::PushKey('z', 0);  // typed before the wait: flushed
    hosts::headless::LoadScript("wait 20\nkey a\nclick 5 5\n");
    int16_t x = 0, y = 0;
    uint8_t key = 0;
    ui::WaitForInput(ui::Prompt::None, false, x, y, key);
    EXPECT_EQ(key, 'x');
    ASSERT_EQ(pc::Pc().Keys.size(), 1u);
    EXPECT_EQ(pc::Pc().Keys.front() & 0xFF, 'a');
}

// An arrow key without the mouse ends one wait with 0 and the next one at once (no input is
// left in the script, so a wait that polled would end the test program) with its scan code.
TEST(WaitForInput, ArrowKeyEndsTwoWaitsWithZeroThenItsScanCode) {
    for (uint8_t scan : {ui::ScanUp, ui::ScanDown}) {
        StartHeadless(MouseKind::Present);
        hosts::headless::LoadScript("ext " + std::to_string(scan) + "\n");
        int16_t x = 0, y = 0;
        uint8_t key = 1;
        ui::WaitForInput(ui::Prompt::None, false, x, y, key);
        EXPECT_EQ(key, 0);
        ui::WaitForInput(ui::Prompt::None, false, x, y, key);
        EXPECT_EQ(key, scan);
    }
}

// The continue and advance prompts take an arrow whole: the next wait reads the key after it,
// not the arrow's scan code (which the menu would take for a letter).
TEST(WaitForInput, APromptTakesAnArrowWhole) {
    for (ui::Prompt mode : {ui::Prompt::Continue, ui::Prompt::Advance}) {
        SCOPED_TRACE(static_cast<int>(mode));
        StartHeadless(MouseKind::Present);
        hosts::headless::LoadScript("ext 80\nwait 1\nkey z\n");
        int16_t x = 0, y = 0;
        uint8_t key = 1;
        ui::WaitForInput(mode, false, x, y, key);
        EXPECT_EQ(key, 0);
        ui::WaitForInput(ui::Prompt::None, false, x, y, key);
        EXPECT_EQ(key, 'z');
    }
}

TEST(WaitForInput, HidesThePointerAgainWhenItEnds) {
    for (bool mouseInUse : {true, false}) {
        StartHeadless(MouseKind::Present);
        session::MouseEnabled = mouseInUse;
        hosts::headless::LoadScript("click 5 5\n");
        int16_t x = 0, y = 0;
        uint8_t key = 0;
        ui::WaitForInput(ui::Prompt::None, false, x, y, key);
        EXPECT_EQ(pc::MouseDisplayCounter(), -1) << "back to hidden after the wait";
    }
}

TEST(WaitForInput, RedrawsTheLevelMetersAndWipesWhenAsked) {
    StartHeadless(MouseKind::Present);
    pc::SetFillColour(pc::LightGrey);
    pc::FillBar(0, 0, 639, 349);
    // Black under the four meter feet (nothing plays: level 0 greys the foot) and in the content
    // area, which the wipe clears together with the prompt button.
    pc::SetFillColour(pc::Black);
    for (int mx : {10, 20, 610, 620}) pc::FillBar(mx, 340, mx + 5, 345);
    pc::FillBar(100, 100, 120, 120);
    hosts::headless::LoadScript("key a\n");
    int16_t x = 0, y = 0;
    uint8_t key = 0;
    ui::WaitForInput(ui::Prompt::Continue, true, x, y, key);
    Screen s = CurrentScreen();
    for (int mx : {10, 20, 610, 620}) EXPECT_EQ(PixelAt(s, mx + 5, 345), pc::LightGrey) << mx;
    EXPECT_EQ(PixelAt(s, 110, 110), pc::LightGrey);
    EXPECT_EQ(PixelAt(s, 200, 325), pc::LightGrey);
    EXPECT_EQ(PixelAt(s, 199, 324), pc::LightGrey);
}

// A half-read arrow and the keys behind it all go: the next wait reads a key typed after.
TEST(FlushKeyboard, DropsTheBufferAndAPendingSecondHalf) {
    StartHeadless(MouseKind::Present);
    hosts::headless::LoadScript("ext 80\nwait 1\nkey z\n");
    EXPECT_EQ(pc::ReadKey(), 0);
    pc::PushKey('a', 0x1E);
    pc::PushKey(0, ui::ScanUp);
    ui::FlushKeyboard();
    EXPECT_TRUE(pc::Pc().Keys.empty());
    EXPECT_EQ(pc::Pc().PendingScan, -1);
    EXPECT_EQ(pc::ReadKey(), 'z');
}

// The masks as the rows draw them: '#' black (both masks 0), 'o' white (pointer mask 1), '.'
// the screen unchanged (screen mask 1).
std::array<uint16_t, 32> MasksOf(const std::array<std::string_view, 16>& rows) {
    std::array<uint16_t, 32> masks{};
    for (size_t r = 0; r < 16; ++r)
        for (size_t c = 0; c < 16; ++c) {
            auto bit = static_cast<uint16_t>(0x8000 >> c);
            if (rows[r][c] == '.') masks[r] = static_cast<uint16_t>(masks[r] | bit);
            if (rows[r][c] == 'o') masks[16 + r] = static_cast<uint16_t>(masks[16 + r] | bit);
        }
    return masks;
}

constexpr std::array<std::string_view, 16> MagnifyingGlass = {
    ".....#####......", "...##o....##....", "..#oo.o.....#...", ".#o..oo......#..",
    ".#...o.......#..", ".#..........o#..", ".#..........o#..", "..#.......oo#...",
    "...##...oo##....", ".....#####......", "......#o#.......", "......#o#.......",
    "......#o#.......", "......#o#.......", "......#o#.......", "......###......."};

constexpr std::array<std::string_view, 16> ArrowWithT = {
    "##..............", "#o#.............", "#oo#............", "#ooo#...........",
    "#oooo#..........", "#ooo############", "#ooo#oooooooooo#", "#ooo#o###oo###o#",
    "#ooo#####oo#..##", "#ooooo#.#oo#....", "#oo#oo#.#oo#....", "#o#.#oo##oo#....",
    "##..#oo##oo#....", ".....#oo#oo#....", ".....###oooo#...", ".......######..."};

TEST(PointerShapes, LoadTheirMasksAndHotSpotWheneverADriverIsPresent) {
    struct ShapeCase {
        void (*Load)();
        const std::array<std::string_view, 16>* Rows;
    };
    for (ShapeCase c : {ShapeCase{ui::SetMenuPointer, &MagnifyingGlass}, ShapeCase{ui::SetPagerPointer, &ArrowWithT}}) {
        StartHeadless(MouseKind::Present);
        session::MouseEnabled = false;  // loaded whether or not the mouse is in use
        c.Load();
        const pc::MouseState& m = pc::Pc().Mouse;
        ASSERT_TRUE(m.ShapeSet);
        EXPECT_EQ(m.HotX, 1);
        EXPECT_EQ(m.HotY, 0);
        EXPECT_EQ(m.Masks, MasksOf(*c.Rows));

        StartHeadless(MouseKind::Iret);
        c.Load();
        EXPECT_FALSE(pc::Pc().Mouse.ShapeSet);
    }
}

TEST(MousePresent, JudgedFromTheInterruptVector) {
    StartHeadless(MouseKind::Present);
    EXPECT_TRUE(ui::MousePresent());
    StartHeadless(MouseKind::None);
    EXPECT_FALSE(ui::MousePresent());
    StartHeadless(MouseKind::Iret);
    EXPECT_FALSE(ui::MousePresent());
}

}  // namespace

// The keyboard buffer and the mouse's presence as the screen kit sees them on the machine.
namespace {

class Machine : public ::testing::Test {
protected:
    void SetUp() override { testmachine::StartHeadless(); }
};

TEST_F(Machine, KeyboardBufferHoldsFifteenKeys) {
    for (int i = 0; i < 20; ++i) pc::PushKey(static_cast<uint8_t>('a' + i), 0);
    EXPECT_EQ(pc::Pc().Keys.size(), 15u);
    hosts::headless::LoadScript("wait 1000\n");  // the flush's last look finds nothing: time goes on
    ui::FlushKeyboard();
    EXPECT_TRUE(pc::Pc().Keys.empty());
}

TEST_F(Machine, MousePresenceFollowsTheVector) {
    struct Case {
        MouseKind Kind;
        bool Present;
    };
    for (Case c : {Case{pc::MouseKind::Present, true}, {pc::MouseKind::None, false}, {pc::MouseKind::Iret, false}}) {
        testmachine::StartHeadless(c.Kind);
        EXPECT_EQ(ui::MousePresent(), c.Present) << static_cast<int>(c.Kind);
    }
}

}  // namespace
