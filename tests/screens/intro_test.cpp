// The intro and the short-text card: the card's drop cap and indents, its cuts and dropped
// characters, the 25-line limit, the intro's title, music and prompt, the picture pause by
// processor class, and keys typed during the pause answering the wait.
#include <gtest/gtest.h>

#include "../headless_machine.h"
#include "media/icon_fixture.h"
#include "media/media.h"
#include "media/player_support.h"
#include "ui/ui.h"
#include "screens/screens.h"
#include "sized_text.h"

namespace {

using namespace testmachine;

// Pixels of (x1, y1)-(x2, y2) that do not show `colour`.
int CountNot(const Screen& s, int colour, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += PixelAt(s, x, y) != colour;
    return n;
}

// The pixels of a shadow drawing of `text` at (x, y) that still show the shadow's colour; -1
// when one of its pixels shows neither the shadow nor the text drawn over it.
int ShadowPixels(const Screen& s, int x, int y, std::string_view text, int size, int shadow, int top) {
    int shown = 0;
    for (size_t n = 0; n < text.size(); ++n) {
        const uint8_t* glyph = pc::Font8x8[static_cast<uint8_t>(text[n])];
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                if ((glyph[row] & (0x80 >> col)) == 0) continue;
                int pixel = PixelAt(s, x + (8 * static_cast<int>(n) + col) * size, y + row * size);
                if (pixel != shadow && pixel != top) return -1;
                shown += pixel == shadow;
            }
    }
    return shown;
}

// A module of one short note, so the intro's music has something to play.
std::vector<uint8_t> TinyModule() {
    modtest::Module m;
    m.Samples.push_back({modtest::SquareWave(64, 8, 60), 64, true});
    m.Orders = {0};
    m.At(0, 0, 0) = {modtest::C2, 1, 0, 0};
    return modtest::ModuleBytes(m);
}

class Card : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadless();
        media::StopModule();
        ui::DrawScreenFrame();
    }
    ScratchFolder Folder;
};

TEST_F(Card, FirstLetterBecomesTheIconAndTheTextGoesOnAfterIt) {
    struct DropCap {
        std::string_view Line, IconFile, Shown;
    };
    for (const DropCap& c : {DropCap{"Hello", "H.ICO", "    ello"}, DropCap{"wonder", "W.ICO", "    onder"}}) {
        SCOPED_TRACE(std::string(c.Line));
        ui::DrawScreenFrame();
        WriteBytes(std::string(c.IconFile), icontest::IconBytes(icontest::PlainIcon(4)));  // dark blue
        WriteBytes("card.doc", "Title line\r\n" + std::string(c.Line) + "\r\n");
        screens::LoadShortText("card.doc");
        EXPECT_EQ(screens::ShortLineCount, 3) << "the final line end leaves an empty line behind";
        screens::DrawShortText(45, 70);
        EXPECT_EQ(screens::ShortLines[1], c.Shown);
        Screen s = CurrentScreen();
        EXPECT_EQ(CountNot(s, pc::Blue, 43, 67, 74, 98), 0) << "the icon at (43,67)";
        EXPECT_EQ(PixelAt(s, 42, 67), pc::LightGrey);
        EXPECT_EQ(PixelAt(s, 75, 98), pc::LightGrey);
        EXPECT_TRUE(ShowsShadowedText(s, 45, 70, c.Shown));
        fs::remove(std::string(c.IconFile));
    }
}

TEST_F(Card, ATitleAloneShowsNothing) {
    Screen before = CurrentScreen();
    WriteBytes("H.ICO", icontest::IconBytes(icontest::PlainIcon(4)));
    WriteBytes("card.doc", "Hello is only the title");
    screens::LoadShortText("card.doc");
    EXPECT_EQ(screens::ShortLineCount, 1);
    screens::DrawShortText(45, 70);
    EXPECT_EQ(CurrentScreen(), before);
}

TEST_F(Card, LinesAreCutAtNinetyAndUnkeptCharactersDropped) {
    std::string doc = "Title\r\n";
    for (char c : {'a', 'b', 'c', 'd'}) doc += std::string(100, c) + "\r\n";
    doc += "x{y~z\tw\r\n";
    WriteBytes("card.doc", doc);
    screens::LoadShortText("card.doc");
    EXPECT_EQ(screens::ShortLines[1], "   " + std::string(87, 'a'));
    EXPECT_EQ(screens::ShortLines[2], "    " + std::string(86, 'b'));
    EXPECT_EQ(screens::ShortLines[3], "    " + std::string(86, 'c'));
    EXPECT_EQ(screens::ShortLines[4], std::string(90, 'd'));
    EXPECT_EQ(screens::ShortLines[5], "xyzw");
    screens::DrawShortText(45, 70);
    EXPECT_TRUE(ShowsShadowedText(CurrentScreen(), 45, 110, "xyzw")) << "ten pixels a line";
}

TEST_F(Card, LinesPastTheTwentyFifthAreDropped) {
    std::string doc = "Title\r\n";
    for (int i = 1; i <= 30; ++i) doc += "Line " + std::to_string(i) + "\r\n";
    WriteBytes("card.doc", doc);
    screens::LoadShortText("card.doc");
    EXPECT_EQ(screens::ShortLineCount, 26);
    EXPECT_EQ(screens::ShortLines[25], "Line 25");
    screens::DrawShortText(45, 70);
    Screen s = CurrentScreen();
    EXPECT_TRUE(ShowsShadowedText(s, 45, 310, "Line 25"));
    EXPECT_EQ(CountNot(s, pc::LightGrey, 40, 319, 200, 330), 0) << "nothing under line 25";
}

class Intro : public Card {
protected:
    void SetUp() override {
        Card::SetUp();
        session::CpuClass = -3;
        session::SoundDevice = 0;
        session::MixRate = 16000;
        WriteBytes("intro30.doc", "Intro title\r\nWelcome to the issue\r\nSecond line\r\n");
        WriteBytes("W.ICO", icontest::IconBytes(icontest::PlainIcon(10)));  // green
        modtest::WriteBytes("one.mod", TinyModule());
    }
    void TearDown() override { media::StopModule(); }
};

TEST_F(Intro, TitleCardPromptMusicAndTheWipeAfterTheAnswer) {
    hosts::headless::LoadScript("shot intro\nkey a\n");
    screens::RunIntro();

    Screen shot = LoadShot("intro.png");
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(ReadSizedText(shot, 175, 20, 12, pc::LightBlue, 3), "Glimmerquays");
    EXPECT_GT(ShadowPixels(shot, 173, 22, "Glimmerquays", 3, pc::Blue, pc::LightBlue), 0)
        << "a dark blue shadow two pixels left and down";
    EXPECT_EQ(ReadText(shot, 178, 45, 27, pc::LightGreen), "       Issue 30, April 1994");
    EXPECT_GT(ShadowPixels(shot, 177, 46, "       Issue 30, April 1994", 1, pc::Black, pc::LightGreen), 0);
    EXPECT_EQ(CountNot(shot, pc::LightGreen, 43, 67, 74, 98), 0) << "W.ICO as the drop cap";
    EXPECT_TRUE(ShowsShadowedText(shot, 45, 70, "    elcome to the issue"));
    EXPECT_TRUE(ShowsShadowedText(shot, 45, 80, "    Second line"));
    EXPECT_EQ(ReadText(shot, 205, 329, 25, pc::White), "Press any key to continue");

    // After the answer: the content area wiped, the music playing, text at size 1.
    Screen after = CurrentScreen();
    EXPECT_EQ(CountNot(after, pc::LightGrey, 42, 60, 601, 341), 0);
    EXPECT_EQ(pc::BiosVideoMode(), pc::EgaMode);
    EXPECT_EQ(screens::CurrentModule, "one.mod");
    bool stopped = true;
    uint16_t speed = 0, position = 0, row = 0;
    media::GetSongPosition(stopped, speed, position, row);
    EXPECT_FALSE(stopped);
    EXPECT_EQ(pc::GetTextSize(), 1);
}

TEST_F(Intro, PictureStaysByProcessorClassAndKeysTypedMeanwhileAnswerTheWait) {
    struct Pause {
        int16_t CpuClass;
        uint32_t Milliseconds;
    };
    auto runOnce = [](int16_t cpuClass) {
        session::CpuClass = cpuClass;
        media::StopModule();
        // Two keys in the buffer before the intro, as if typed while the picture shows; a script
        // key stands by so a lost key would not leave the wait without input.
        pc::Pc().Keys.clear();
        pc::PushKey('a', 0);
        pc::PushKey('b', 0);
        hosts::headless::LoadScript("key q\n");
        uint32_t start = pc::Milliseconds();
        screens::RunIntro();
        uint32_t elapsed = pc::Milliseconds() - start;
        // The first key typed answered; the second and the script's are still waiting.
        std::string left;
        for (uint16_t k : pc::Pc().Keys) left += static_cast<char>(k & 0xFF);
        EXPECT_EQ(left, "bq");
        return elapsed;
    };
    const uint32_t none = runOnce(-3);
    for (const Pause& p : {Pause{2, 1000}, Pause{3, 4000}, Pause{4, 5000}, Pause{1, 0}, Pause{-3, 0}}) {
        SCOPED_TRACE("class " + std::to_string(p.CpuClass));
        // The fade waits for retraces, so the phase of the frame clock moves it by a frame or two.
        EXPECT_NEAR(static_cast<double>(runOnce(p.CpuClass)) - none, p.Milliseconds, 30.0);
    }
}

}  // namespace
