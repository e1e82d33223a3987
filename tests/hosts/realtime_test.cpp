// The real-time loop the window and the page share, on a clock of the test's own: a changed
// screen is shown at once when no frame was shown in the frame it falls in, else at the next
// frame; the frame clock stands still while nothing changes; a refresh holds a change back for
// a frame; no wait lasts longer than a quarter of a second; a page gets its turn every frame.
#include "headless_machine.h"
#include "hosts/shared.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

uint64_t Clock = 0;
std::vector<uint64_t> Presents;  // when each present came
std::vector<uint64_t> Waits;     // how long each wait was asked to last

hosts::RealTimeHost Loop;

void Present() {
    std::vector<pc::ScreenRect> changed;
    hosts::UpdateFrame(Loop.Shown, changed);
    Loop.LayoutChanged = false;
    Presents.push_back(Clock);
}

class RealTimeLoop : public ::testing::Test {
protected:
    void SetUp() override {
        testmachine::StartHeadless();
        Clock = 0;
        Presents.clear();
        Waits.clear();
        Loop = hosts::RealTimeHost{};
        Loop.Now = [] { return Clock; };
        Loop.TakeEvents = [] {};
        Loop.WaitForEvents = [](uint64_t until) {
            Waits.push_back(until - Clock);
            Clock = until;
        };
        Loop.Present = Present;
        Loop.TakeAudioTurn = [] {};
        Loop.AudioDueAt = [] { return UINT64_MAX; };
        Present();  // the first frame, shown at the start
        Presents.clear();
    }
    static void Change(int colour) { pc::PutPixel(5, 5, colour); }
};

TEST_F(RealTimeLoop, AChangeIsShownAtOnceOrAtTheNextFrameAndTheClockStandsStillMeanwhile) {
    constexpr uint64_t Frame = pc::FrameMicroseconds;
    Clock = 3 * Frame + 100;
    Change(pc::White);
    hosts::PresentIfDue(Loop);
    ASSERT_EQ(Presents, (std::vector<uint64_t>{3 * Frame + 100})) << "no frame shown in this one: at once";
    Clock += 200;
    Change(pc::Black);
    hosts::PresentIfDue(Loop);
    EXPECT_EQ(Presents.size(), 1u) << "a second change in the same frame waits";
    hosts::IdleInRealTime(Loop);
    EXPECT_EQ(Presents.back(), 4 * Frame) << "shown when the next frame begins";
    // Long after, with nothing changed meanwhile, a change is shown at once, not held to a
    // frame that an idle check moved on.
    Clock = 10 * Frame + 500;
    hosts::PresentIfDue(Loop);
    Change(pc::White);
    hosts::PresentIfDue(Loop);
    EXPECT_EQ(Presents.back(), 10 * Frame + 500);
}

TEST_F(RealTimeLoop, ARefreshHoldsAChangeForAFrameAndAWaitLastsAQuarterSecondAtMost) {
    Clock = 1000;
    Change(pc::White);
    hosts::RefreshInRealTime(Loop);
    EXPECT_TRUE(Presents.empty()) << "a line replaced a moment later is never sent";
    Clock += pc::FrameMicroseconds;
    hosts::RefreshInRealTime(Loop);
    EXPECT_EQ(Presents, (std::vector<uint64_t>{1000 + pc::FrameMicroseconds}));
    EXPECT_TRUE(Waits.empty()) << "a window is not made to wait by a refresh";

    hosts::SleepInRealTime(Loop, Clock + 1000000);
    ASSERT_FALSE(Waits.empty());
    for (uint64_t wait : Waits) EXPECT_LE(wait, hosts::LongestWait);
}

TEST_F(RealTimeLoop, APageIsGivenItsTurnOnceAFrameWhileTheProgramDoesNotPoll) {
    Loop.YieldsEveryFrame = true;
    for (int i = 0; i < 10; ++i) {
        Clock += pc::FrameMicroseconds / 4;
        hosts::RefreshInRealTime(Loop);
    }
    EXPECT_EQ(Waits.size(), 2u) << "ten refreshes over two and a half frames";
}

}  // namespace
