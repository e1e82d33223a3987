// Tests of the message box and the picture display: the box's geometry for n lines, the strict
// close-button test, the labels and pointer by mouse driver, the background put back byte for
// byte (also past the screen's edges), an extended key's second half; and ShowPicture's modes.
#include <gtest/gtest.h>

#include "../headless_machine.h"
#include "media/media.h"
#include "ui/ui.h"

namespace {

using namespace testmachine;
using pc::DarkGrey;
using pc::LightGrey;
using pc::MouseKind;
using pc::White;

class MessageBox : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadless();
        ui::DrawScreenFrame();
    }
    ScratchFolder Folder;
};

struct Box {
    int16_t X, Y, N;
    std::string Title;
    ui::BoxLines Lines;

    int W() const { return 9 * static_cast<int>(std::min<size_t>(Lines[0].size(), 63)); }
    int B() const { return Y + 12 * N; }
    int Right() const { return X + W(); }
    void Show() const { ui::ShowMessageBox(X, Y, N, Title, Lines); }
};

// Lines "Line k" for k < n and a line of low lines (its bottom row is set) as line n.
Box BoxOf(int16_t x, int16_t y, int16_t n, std::string first) {
    Box box{x, y, n, "Title", {}};
    for (int k = 0; k < n; ++k) box.Lines[static_cast<size_t>(k)] = "Line " + std::to_string(k + 1);
    box.Lines[0] = std::move(first);
    if (n > 1) box.Lines[static_cast<size_t>(n - 1)] = "____";
    return box;
}

std::string CloseLabel(const Screen& s, const Box& box) {
    return ReadText(s, box.Right() - 99, box.B() + 8, 13, White);
}

bool Shows(const Screen& s, const Box& box) { return !s.empty() && CloseLabel(s, box) == "  Close Box  "; }

TEST_F(MessageBox, DrawsItsPanelsTitleLinesAndCloseButtonForNLines) {
    ASSERT_NE(pc::Font8x8[static_cast<uint8_t>('_')][7], 0) << "the low line must reach the glyph's bottom row";
    const Box cases[] = {BoxOf(100, 100, 3, "Box geometry"), BoxOf(60, 200, 2, "Two lines, wider one"),
                         BoxOf(50, 50, 11, "Eleven")};
    for (const Box& box : cases) {
        SCOPED_TRACE(box.Lines[0]);
        hosts::headless::LoadScript("shot box\nkey 27\n");
        box.Show();
        Screen s = LoadShot("box.png");
        ASSERT_FALSE(s.empty());
        const int x = box.X, y = box.Y, b = box.B(), r = box.Right();
        // Outer raised panel, sunken panel, title bar.
        EXPECT_EQ(PixelAt(s, x - 23, y - 23), White);
        EXPECT_EQ(PixelAt(s, r + 23, b + 23), DarkGrey);
        EXPECT_EQ(PixelAt(s, x - 20, y - 20), DarkGrey);
        EXPECT_EQ(PixelAt(s, r + 20, b + 20), White);
        EXPECT_EQ(PixelAt(s, x - 9, y - 16), White);
        EXPECT_EQ(PixelAt(s, r + 9, y - 1), DarkGrey);
        // The groove: light grey over the bar's white top edge, then dark grey and white strokes.
        EXPECT_EQ(PixelAt(s, r - 9, y - 16), LightGrey);
        EXPECT_EQ(PixelAt(s, r - 15, y), LightGrey);
        EXPECT_EQ(PixelAt(s, r - 11, y - 15), DarkGrey);
        EXPECT_EQ(PixelAt(s, r - 8, y - 15), White);
        // Title and lines in white.
        EXPECT_EQ(ReadText(s, x, y - 12, 5, White), "Title");
        for (int k = 1; k < box.N; ++k)
            EXPECT_EQ(ReadText(s, x + 5, y + 8 + 12 * (k - 1), box.Lines[static_cast<size_t>(k - 1)].size(), White),
                      box.Lines[static_cast<size_t>(k - 1)]);
        // Line n's last pixel row is B + 3; the close button's top edge is B + 5.
        if (box.N > 1) {
            int onRow3 = 0, onRow4 = 0;
            for (int px = x + 5; px < x + 5 + 32; ++px) {
                onRow3 += PixelAt(s, px, b + 3) == White;
                onRow4 += PixelAt(s, px, b + 4) == White;
            }
            EXPECT_GT(onRow3, 0);
            EXPECT_EQ(onRow4, 0);
        }
        for (int px = r - 102; px <= r + 6; ++px) ASSERT_EQ(PixelAt(s, px, b + 5), White) << px;
        EXPECT_EQ(PixelAt(s, r - 40, b + 4), LightGrey);
        EXPECT_EQ(PixelAt(s, r - 102, b + 17), White);
        EXPECT_EQ(PixelAt(s, r - 40, b + 17), DarkGrey);
        EXPECT_EQ(PixelAt(s, r + 6, b + 10), DarkGrey);
        EXPECT_EQ(CloseLabel(s, box), "  Close Box  ");
    }
}

struct ClickCase {
    std::string_view Name;
    int Dx, Dy;  // from (x + W, B)
    bool Closes;
    bool Right = false;
};

TEST_F(MessageBox, ClosesOnAClickStrictlyInsideItsCloseButtonOnly) {
    const ClickCase cases[] = {
        {"left edge", -102, 11, false},
        {"right edge", 6, 11, false},
        {"top edge", -40, 5, false},
        {"bottom edge", -40, 17, false},
        {"right button inside", -40, 11, false, true},
        {"inside the left edge", -101, 11, true},
        {"inside the right edge", 5, 11, true},
        {"below the top edge", -40, 6, true},
        {"above the bottom edge", -40, 16, true},
    };
    const Box box = BoxOf(100, 100, 3, "Close button test");
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name));
        std::filesystem::remove("open.png");
        std::string click = std::string(c.Right ? "rclick " : "click ") + std::to_string(box.Right() + c.Dx) + " " +
                            std::to_string(box.B() + c.Dy) + "\nwait 1\n";
        // Left open, the box takes the shot and then the Esc; closed, the keys are left to us.
        hosts::headless::LoadScript(click + (c.Closes ? "key Q\nkey R\n" : "shot open\nkey 27\n"));
        box.Show();
        if (c.Closes) {
            EXPECT_EQ(pc::ReadKey(), 'Q') << "the box was still open";
        } else {
            EXPECT_TRUE(Shows(LoadShot("open.png"), box)) << "the click closed the box";
        }
    }
}

struct DriverCase {
    std::string_view Name;
    MouseKind Driver;
    std::string_view Label;
    bool ClickCloses;
    int CounterAfter;  // from -1
};

// The box asks for a driver, not for the mouse in use (the tests run with MouseEnabled false,
// as under option "n").
TEST_F(MessageBox, LabelsAndClicksFollowTheMouseDriver) {
    const DriverCase cases[] = {
        {"driver present", MouseKind::Present, "  Close Box  ", true, 0},
        {"no driver", MouseKind::None, "press any key", false, -1},
        {"a bare IRET", MouseKind::Iret, "press any key", false, -1},
    };
    for (const DriverCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name));
        StartHeadless(c.Driver);
        ui::DrawScreenFrame();
        const Box box = BoxOf(100, 100, 2, "Driver test");
        std::string inside = "click " + std::to_string(box.Right() - 40) + " " + std::to_string(box.B() + 11) + "\n";
        hosts::headless::LoadScript("shot label\n" + inside + "wait 1\nkey Q\nkey R\n");
        box.Show();
        EXPECT_EQ(CloseLabel(LoadShot("label.png"), box), c.Label);
        EXPECT_EQ(pc::ReadKey(), c.ClickCloses ? 'Q' : 'R');
        EXPECT_EQ(pc::MouseDisplayCounter(), c.CounterAfter);
    }
    // A pointer that was visible stays visible.
    StartHeadless(MouseKind::Present);
    ui::ShowMouse();
    // (A key already waiting when the box opens is flushed, so the key comes a little later.)
    hosts::headless::LoadScript("wait 1\nkey 27\n");
    BoxOf(100, 100, 2, "Shown").Show();
    EXPECT_EQ(pc::MouseDisplayCounter(), 0);
}

TEST_F(MessageBox, PutsBackWhatItCoveredByteForByte) {
    const Box cases[] = {
        BoxOf(100, 100, 4, "Inside the screen"),
        BoxOf(50, 100, 3, std::string(62, 'R')),   // saved rectangle past the right edge
        BoxOf(100, 290, 3, std::string(70, 'W')),  // past the right and the bottom edges
        BoxOf(20, 20, 1, "Top left"),              // past the left and the top edges
        BoxOf(150, 100, 2, "Hi"),                  // close button left of the margin
        [] {                                       // title and a line past the box
            Box b = BoxOf(150, 100, 3, "Short");
            b.Title = std::string(40, 'T');
            b.Lines[1] = std::string(50, 'M');
            return b;
        }(),
    };
    for (const Box& box : cases) {
        SCOPED_TRACE(box.Lines[0]);
        for (int y = 0; y < pc::ScreenHeight; ++y)
            for (int x = 0; x < pc::ScreenWidth; ++x) pc::PutPixel(x, y, (x * 7 + y * 13) % 16);
        // The level meters keep moving while the box is open (silent here: their grey squares).
        pc::SetFillColour(LightGrey);
        for (int x : {10, 20, 610, 620}) pc::FillBar(x, 340, x + 5, 345);
        Screen before = CurrentScreen();
        hosts::headless::LoadScript("shot covered\nkey 27\n");
        box.Show();
        EXPECT_TRUE(LoadShot("covered.png") != before) << "the box was not drawn";
        Screen after = CurrentScreen();
        size_t differ = 0;
        for (size_t i = 0; i < after.size(); ++i) differ += after[i] != before[i];
        EXPECT_EQ(differ, 0u);
    }
}

// Lines are cut at 63 characters, so a longer first line gives a box 567 pixels wide.
TEST_F(MessageBox, CutsLinesAt63Characters) {
    Box box = BoxOf(40, 100, 2, std::string(70, 'L'));
    hosts::headless::LoadScript("shot long\nkey 27\n");
    box.Show();
    Screen s = LoadShot("long.png");
    EXPECT_EQ(ReadText(s, 45 + 8 * 62, 108, 2, White), "L ") << "the 64th character is drawn";
    EXPECT_EQ(CloseLabel(s, box), "  Close Box  ");
}

// An arrow closes the box whole: its second half does not close the next box at once, and a
// half that a wait before the box had left pending is dropped as the box opens.
TEST_F(MessageBox, AnExtendedKeyClosesItWhole) {
    const Box box = BoxOf(100, 100, 2, "Arrow key");
    hosts::headless::LoadScript("wait 1\next 75\nwait 1\nkey Q\nwait 1\nkey R\n");
    box.Show();
    box.Show();
    EXPECT_EQ(pc::ReadKey(), 'R') << "the second box did not wait for its own key";

    hosts::headless::LoadScript("ext 80\nwait 1\nkey S\nwait 1\nkey T\n");
    EXPECT_EQ(pc::ReadKey(), 0);
    box.Show();
    EXPECT_EQ(pc::ReadKey(), 'T');
}

// ---------------------------------------------------------------------------------------------
// ShowPicture

// A 320x200 shot of the picture mode as RGB, empty when it is missing or of another size.
std::vector<uint8_t> LoadPictureShot(const fs::path& path) {
    pngreading::Picture picture;
    bool ok = pngreading::ReadPng(path.string(), picture) && picture.Width == 320 && picture.Height == 200;
    return ok ? picture.Rgb : std::vector<uint8_t>{};
}

// A picture of 320 pixels of colour 1, then colour 2, with colour 1 a bright red.
std::string RedStripePicture() {
    std::string file(128, '\0');
    file[1] = 5;
    file += std::string("\xFF\x01\xFF\x01\xFF\x01\xFF\x01\xFF\x01\xC5\x01", 12);  // 320 pixels
    file += std::string("\xC2\x02", 2);
    file += '\x0C';
    std::string palette(768, '\0');
    palette[3] = static_cast<char>(252);
    palette[7] = static_cast<char>(128);
    file += palette;
    return file;
}

struct PictureCase {
    std::string_view Name;
    std::string_view File;  // the file asked for (only "red.pcx" exists)
    bool Restore;
    std::string_view Input;
    uint8_t Key;
};

TEST_F(MessageBox, ShowPictureShowsTheWholePictureThenFadesIt) {
    WriteBytes("red.pcx", RedStripePicture());
    const PictureCase cases[] = {
        {"left in the picture mode", "red.pcx", false, "key A", 'A'},
        {"back to the frame", "red.pcx", true, "key 27", 27},
        {"an arrow ends it whole", "red.pcx", false, "ext 72", 0},
        {"a missing picture still waits and fades", "none.pcx", true, "key B", 'B'},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name));
        StartHeadless();
        ui::DrawScreenFrame();
        std::filesystem::remove("pic.png");
        hosts::headless::LoadScript("shot pic\n" + std::string(c.Input) + "\nwait 1\nkey Z\n");
        uint8_t key = 1;
        ui::ShowPicture(c.File, c.Restore, key);
        EXPECT_EQ(key, c.Key);
        EXPECT_EQ(pc::ReadKey(), 'Z') << "a second half was left for the next reader";
        // While it waited the picture showed through its own palette.
        std::vector<uint8_t> shot = LoadPictureShot("pic.png");
        ASSERT_FALSE(shot.empty());
        bool exists = c.File == "red.pcx";
        EXPECT_EQ(shot[0], exists ? 252 : 0);
        EXPECT_EQ(shot[320 * 3 + 1], exists ? 128 : 0);
        for (uint8_t value : pc::ColourRegisters()) ASSERT_EQ(value, 0) << "not faded";
        if (c.Restore) {
            EXPECT_EQ(pc::BiosVideoMode(), pc::EgaMode);
            Screen s = CurrentScreen();
            EXPECT_EQ(PixelAt(s, 0, 0), LightGrey);
            EXPECT_EQ(PixelAt(s, 1, 1), White);
            EXPECT_EQ(PixelAt(s, 5, 4), DarkGrey);
            EXPECT_EQ(PixelAt(s, 320, 175), LightGrey);
        } else {
            EXPECT_EQ(pc::BiosVideoMode(), pc::VgaMode);
            EXPECT_EQ(pc::PictureMemory()[319], 1);
            EXPECT_EQ(pc::PictureMemory()[321], 2);
        }
    }
}

}  // namespace
