// The sound configuration screen: its box and tune buttons over the menu and the menu put back
// after, the playing tune's button pressed after every choice, a new tune by key with its fade
// and restart and the position against the new song's length, Esc as the way out without a
// mouse, and the geometry of its own level bars.
#include <gtest/gtest.h>

#include "../headless_machine.h"
#include "media/media.h"
#include "media/player_support.h"
#include "ui/ui.h"
#include "screens/screens.h"
#include "sized_text.h"

namespace {

using namespace testmachine;

// A looped tone from row 0 on all four channels, each channel's level set by a Cxx of its own
// (channel 1 64, channel 2 0, channel 3 32, channel 4 16).
std::vector<uint8_t> ToneModule() {
    modtest::Module m;
    m.Samples.push_back({modtest::SquareWave(64, 8, 100), 64, true});
    m.Orders = {0, 0};
    const uint8_t volumes[4] = {64, 0, 32, 16};
    for (int c = 0; c < 4; ++c) m.At(0, 0, c) = {modtest::C2, 1, 0xC, volumes[c]};
    return modtest::ModuleBytes(m);
}

int Peak(const std::vector<int16_t>& frames) {
    int peak = 0;
    for (int16_t v : frames) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

class SoundConfig : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadless();
        media::StopModule();
        screens::BuildTables();
        for (const char* name : {"one.mod", "two.mod", "three.mod", "four.mod"})
            modtest::WriteBytes(name, ToneModule());
        session::SoundDevice = 7;
        session::MixRate = 14000;
        session::MouseEnabled = true;
        media::DetectSoundDevices();
        media::SetChannelVolumes(255, 255, 255, 255);
        screens::CurrentModule = "one.mod";
        uint16_t result = 99;
        media::PlayModule(result, 7, 14000, 0, 4, "one.mod");
        ASSERT_EQ(result, 0);
        ui::DrawScreenFrame();
        screens::DrawMainMenu();
        ui::DrawLevelMeters();
    }
    void TearDown() override { media::StopModule(); }

    // Runs the screen on `script` followed by a sentinel key, and checks the screen read no
    // further than the script (a poll after the last line would otherwise end the run). The
    // script starts after the opening's flush of the keyboard.
    static void Run(const std::string& script) {
        hosts::headless::LoadScript("wait 1\n" + script + "wait 1\nkey S\n");
        screens::ShowSoundConfiguration();
        EXPECT_EQ(pc::ReadKey(), 'S') << "the screen read past its input";
    }

    // A tune button's caption: white when raised, dark grey when pressed.
    static int CaptionColour(const Screen& s, int key) {
        int y = 150 + 20 * (key - 1) - 3 + 4;
        if (ReadText(s, 175, y, 1, pc::White)[0] == static_cast<char>('0' + key)) return pc::White;
        if (ReadText(s, 175, y, 1, pc::DarkGrey)[0] == static_cast<char>('0' + key)) return pc::DarkGrey;
        return -1;
    }
    ScratchFolder Folder;
};

TEST_F(SoundConfig, BoxOverTheMenuAndTheMenuBackAfter) {
    ui::ClearLevelMeters();  // the screen stills the edge meters; everything else comes back
    Screen before = CurrentScreen();
    Run("shot open\nrclick\n");
    EXPECT_EQ(CurrentScreen(), before);

    Screen s = LoadShot("open.png");
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(ReadText(s, 115, 112, 19, pc::White), "Sound Configuration");
    EXPECT_EQ(ReadText(s, 175, 151, 11, pc::DarkGrey), "1. Emulator") << "the tune playing, pressed";
    EXPECT_EQ(ReadText(s, 175, 171, 10, pc::White), "2. No name");
    EXPECT_EQ(ReadText(s, 175, 191, 7, pc::White), "3. Epic");
    EXPECT_EQ(ReadText(s, 175, 211, 15, pc::White), "4. Nice in 1990");
    EXPECT_EQ(ReadSizedText(s, 360, 170, 5, pc::LightGreen, 2), " 0/42");
}

TEST_F(SoundConfig, AClickOnThePlayingTuneNeitherFadesNorRestartsIt) {
    uint32_t start = pc::Milliseconds();
    Run("click 200 152\nwait 1\nrclick\n");
    EXPECT_LT(pc::Milliseconds() - start, 500u) << "no fade";
    EXPECT_EQ(screens::CurrentModule, "one.mod");
    EXPECT_EQ(screens::CurrentTune, '1');
}

struct PressedCase {
    std::string_view Name;
    std::string Input;
    int Playing;  // the tune playing after the input, the one button shown pressed
};

// After every choice, by key or by click, exactly the playing tune's button shows pressed.
TEST_F(SoundConfig, AfterEveryChoiceExactlyThePlayingTunesButtonIsPressed) {
    const PressedCase cases[] = {
        {"a click on the playing tune", "click 200 152\n", 1},
        {"key 3", "key 3\n", 3},
        {"key 3, then a click on tune 2", "key 3\nwait 1\nclick 200 172\n", 2},
        {"a click between two buttons", "click 200 164\n", 1},
        {"a click beside the buttons", "click 340 172\n", 1},
        {"a click on tune 4, then key 4", "click 200 212\nwait 1\nkey 4\n", 4},
    };
    for (const PressedCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name));
        media::StopModule();
        screens::CurrentModule = "one.mod";
        screens::CurrentTune = '1';
        uint16_t result = 99;
        media::PlayModule(result, 7, 14000, 0, 4, "one.mod");
        Run(c.Input + "wait 1\nshot after\nrclick\n");
        EXPECT_EQ(screens::CurrentModule, std::string(screens::TuneTable[static_cast<size_t>(c.Playing - 1)].FileName));
        Screen s = LoadShot("after.png");
        ASSERT_FALSE(s.empty());
        for (int key = 1; key <= 4; ++key)
            EXPECT_EQ(CaptionColour(s, key), key == c.Playing ? pc::DarkGrey : pc::White) << "tune " << key;
    }
}

TEST_F(SoundConfig, KeyThreeFadesAndStartsThreeFromItsBeginning) {
    // Let the first tune run a little, so its position and levels are not those of a fresh start.
    pc::Delay(3000);
    uint32_t start = pc::Milliseconds();
    Run("key 3\nwait 1\nshot after\nrclick\n");
    EXPECT_GE(pc::Milliseconds() - start, 2550u) << "255 steps of 10 ms";
    EXPECT_EQ(screens::CurrentModule, "three.mod");
    EXPECT_EQ(screens::CurrentTune, '3');

    Screen s = LoadShot("after.png");
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(ReadSizedText(s, 360, 170, 5, pc::LightGreen, 2), " 0/17");

    // The new tune plays at full volume, not at the end of the fade.
    std::vector<int16_t> frames(2 * 2000);
    media::RenderMusic(frames.data(), 2000);
    EXPECT_GT(Peak(frames), 3000);
}

TEST_F(SoundConfig, EscLeavesOnlyWhenNoMouseIsInUse) {
    Run("key 27\nwait 1\nshot still\nrclick\n");
    Screen s = LoadShot("still.png");
    ASSERT_FALSE(s.empty()) << "Esc left the screen although the mouse is in use";
    EXPECT_EQ(ReadText(s, 115, 112, 19, pc::White), "Sound Configuration");

    session::MouseEnabled = false;
    Run("key 27\n");
}

TEST_F(SoundConfig, BarsAtLevelsZeroToSixtyFour) {
    media::StopModule();
    uint16_t result = 99;
    media::PlayModule(result, 7, 14000, 0, 4, "one.mod");
    ASSERT_EQ(result, 0);
    struct Bar {
        int X;
        int Level;  // after the first tick: channels 2, 4, 3 and 1 from the left
    };
    const Bar levelsAtStart[] = {{115, 0}, {123, 0}, {131, 0}, {139, 0}};
    const Bar levelsAfterTick[] = {{115, 0}, {123, 16}, {131, 32}, {139, 64}};
    for (const auto* bars : {levelsAtStart, levelsAfterTick}) {
        if (bars == levelsAfterTick) {
            int16_t frame[2];
            media::RenderMusic(frame, 1);  // the first tick sets the levels from the Cxx
        }
        pc::SetFillColour(pc::Blue);
        pc::FillBar(100, 130, 160, 280);
        screens::DrawSoundConfigMeters();
        Screen s = CurrentScreen();
        for (int i = 0; i < 4; ++i) {
            const Bar& b = bars[i];
            SCOPED_TRACE("bar at " + std::to_string(b.X) + ", level " + std::to_string(b.Level));
            int wrong = 0;
            for (int y = 130; y <= 280; ++y) {
                int expected = pc::Blue;  // rows between the lines and outside the bar stay
                if (y >= 140 && y <= 270 && (270 - y) % 2 == 0)
                    expected = (270 - y) / 2 <= b.Level ? pc::LightGreen : pc::LightGrey;
                for (int x = b.X; x <= b.X + 5; ++x) wrong += PixelAt(s, x, y) != expected;
                wrong += PixelAt(s, b.X + 6, y) != pc::Blue;
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

}  // namespace
