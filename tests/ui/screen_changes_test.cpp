// What the host is told changed since its last frame: nothing for drawing that puts back what
// was shown (the level meters' grey-then-green pass), a few tight rectangles for small changes
// (one for each meter column), the whole picture for mode sets and colour registers.
#include "headless_machine.h"
#include "hosts/shared.h"
#include "ui/ui.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace pc;
using pc::ScreenRect;

class ScreenChanges : public ::testing::Test {
protected:
    void SetUp() override {
        testmachine::StartHeadless();
        ui::ClearLevelMeters();
        Take();
    }
    // Takes the changes as the host does at a frame, with the screen as it was before them.
    bool Take() {
        bool whole = pc::TakeScreenChanges(Rects);
        Before = After;
        After.assign(EgaScreen(), EgaScreen() + ScreenWidth * ScreenHeight);
        return whole;
    }
    // Every pixel that differs from the last frame lies in a rectangle, and every rectangle's
    // edges hold a changed pixel: the rectangles are exactly as large as the change.
    void ExpectTight() const {
        auto changed = [&](int x, int y) {
            return Before[static_cast<size_t>(y * ScreenWidth + x)] != After[static_cast<size_t>(y * ScreenWidth + x)];
        };
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                if (!changed(x, y)) continue;
                bool inside = false;
                for (const ScreenRect& r : Rects) inside |= x >= r.X1 && x <= r.X2 && y >= r.Y1 && y <= r.Y2;
                ASSERT_TRUE(inside) << "changed pixel " << x << "," << y << " outside every rectangle";
            }
        }
        for (const ScreenRect& r : Rects) {
            bool left = false, right = false, top = false, bottom = false;
            for (int y = r.Y1; y <= r.Y2; ++y) left |= changed(r.X1, y), right |= changed(r.X2, y);
            for (int x = r.X1; x <= r.X2; ++x) top |= changed(x, r.Y1), bottom |= changed(x, r.Y2);
            EXPECT_TRUE(left && right && top && bottom) << r.X1 << "," << r.Y1 << "-" << r.X2 << "," << r.Y2;
        }
    }
    void DrawMeters(int channel4, int channel3, int channel2, int channel1) {
        ui::DrawLevelBar(channel4, 610, 340);
        ui::DrawLevelBar(channel3, 10, 340);
        ui::DrawLevelBar(channel2, 20, 340);
        ui::DrawLevelBar(channel1, 620, 340);
    }
    std::vector<ScreenRect> Rects;
    std::vector<uint8_t> Before, After;
};

TEST_F(ScreenChanges, MetersRedrawnAtTheSameLevelsChangeNothing) {
    DrawMeters(40, 20, 64, 8);
    ASSERT_TRUE(pc::ScreenChanged());
    Take();
    DrawMeters(40, 20, 64, 8);  // every bar grey, then its green block where it was
    EXPECT_FALSE(pc::ScreenChanged());
    EXPECT_FALSE(Take());
    EXPECT_TRUE(Rects.empty());
    SetFillColour(Black);
    FillBar(100, 100, 300, 200);  // the background colour over itself
    PutPixel(5, 5, GetPixel(5, 5));
    EXPECT_FALSE(pc::ScreenChanged());
}

TEST_F(ScreenChanges, MovingMetersAreTwoSmallRectangles) {
    DrawMeters(40, 20, 64, 8);
    Take();
    DrawMeters(36, 24, 60, 12);
    EXPECT_FALSE(Take());
    ASSERT_EQ(Rects.size(), 2u);
    for (const ScreenRect& r : Rects) EXPECT_TRUE((r.X1 >= 10 && r.X2 <= 25) || (r.X1 >= 610 && r.X2 <= 625));
    ExpectTight();
}

TEST_F(ScreenChanges, DrawingIsCoveredExactly) {
    SetColour(Black);
    DrawLine(50, 40, 400, 300);  // a long slant: one rectangle or a few, never a pixel missed
    SetColour(White);
    SetTextSize(2);
    DrawText(300, 20, "Glimmerquays");
    PutPixel(639, 349, Blue);
    Take();
    ExpectTight();
    EXPECT_LE(Rects.size(), 33u);
}

TEST_F(ScreenChanges, WholePictureAfterModeSetsAndColourRegisters) {
    SetBiosVideoMode(EgaMode);
    EXPECT_TRUE(Take());
    SetBiosVideoMode(VgaMode);
    EXPECT_TRUE(Take());
    EXPECT_FALSE(pc::ScreenChanged());
    OutPort(0x3C8, 0);
    OutPort(0x3C9, 63);
    EXPECT_TRUE(pc::ScreenChanged());
    EXPECT_TRUE(Take());
    PictureMemory()[0] = 1;
    EXPECT_TRUE(Take());
}

// A host's frame kept up to date from the changes alone is the frame composed afresh, through
// drawing, the pointer moving over it, its shape changing, hiding and showing, and mode sets.
TEST_F(ScreenChanges, FrameKeptFromChangesIsTheFreshComposition) {
    std::array<uint16_t, 32> arrow{};
    for (int row = 0; row < 16; ++row) {
        arrow[static_cast<size_t>(row)] = static_cast<uint16_t>(0xFFFF >> row);             // screen mask
        arrow[static_cast<size_t>(16 + row)] = static_cast<uint16_t>(0x8000 >> (row / 2));  // pointer
    }
    SetMousePointer(2, 3, arrow);
    uint16_t show = 1, bx = 0, cx = 0, dx = 0;
    MouseInterrupt(show, bx, cx, dx);
    hosts::Frame kept;
    std::vector<ScreenRect> changed;
    auto expectFresh = [&](const char* step, bool whole) {
        SCOPED_TRACE(step);
        EXPECT_EQ(hosts::UpdateFrame(kept, changed), whole);
        hosts::Frame fresh;
        hosts::ComposeFrame(fresh);
        EXPECT_EQ(kept.Width, fresh.Width);
        EXPECT_TRUE(kept.Pixels == fresh.Pixels);
        EXPECT_FALSE(hosts::FrameChanged(kept));
    };
    expectFresh("first frame", true);
    pc::Pc().Mouse.X = 630, pc::Pc().Mouse.Y = 345;  // the pointer cut by the corner
    DrawMeters(40, 20, 64, 8);
    EXPECT_TRUE(hosts::FrameChanged(kept));
    expectFresh("meters and the pointer moved", false);
    EXPECT_GE(changed.size(), 3u);
    pc::Pc().Mouse.X = 12;
    pc::Pc().Mouse.Y = 300;
    expectFresh("the pointer over a meter", false);
    DrawMeters(12, 60, 4, 36);
    expectFresh("a meter under the pointer", false);
    arrow[16] = 0xFFFF;
    SetMousePointer(0, 0, arrow);
    expectFresh("a new shape", false);
    uint16_t hide = 2;
    MouseInterrupt(hide, bx, cx, dx);
    expectFresh("hidden", false);
    SetBiosVideoMode(VgaMode);
    expectFresh("mode 19", true);
    SetBiosVideoMode(EgaMode);
    expectFresh("mode 16 again", true);
}

}  // namespace
