// The exit screen: the question and its answer button, which keys and which clicks answer (to
// the pixel), the menu put back exactly on no, and on yes (in a child process, since the run
// ends) the credits unless the first word is exactly "skip", the text screen and the folder
// after the end. The credits screen is kept as a golden picture.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "../headless_machine.h"
#include "media/icon_fixture.h"
#include "media/media.h"
#include "ui/ui.h"
#include "screens/screens.h"
#include "session/session.h"

namespace {

using namespace testmachine;

class Exit : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadless();
        media::StopModule();
        screens::BuildTables();
        session::FirstWord.clear();
        ui::DrawScreenFrame();
        screens::DrawMainMenu();
        ui::DrawLevelMeters();
    }
    void TearDown() override { session::FirstWord.clear(); }

    // Runs the question with `script` and then a sentinel key, and tells whether the question
    // returned (answered no) having read exactly the script: the sentinel is then still there.
    static bool AnsweredNoAfter(const std::string& script) {
        hosts::headless::LoadScript(script + "wait 1\nkey S\n");
        screens::ExitProgram();
        return pc::ReadKey() == 'S';
    }
    // The same in a child process, for input that must not answer at all: a wrong yes would end
    // the test program itself. Exit code 7 says the question took the script and returned.
    static void ExpectOnlyTheFinalNoAnswers(const std::string& script) {
        EXPECT_EXIT(
            {
                std::freopen("/dev/null", "w", stdout);
                std::_Exit(AnsweredNoAfter(script) ? 7 : 8);
            },
            ::testing::ExitedWithCode(7), "");
    }
    ScratchFolder Folder;
};

TEST_F(Exit, QuestionBoxAndAnswerButton) {
    hosts::headless::LoadScript("shot question\nkey n\n");
    screens::ExitProgram();
    Screen s = LoadShot("question.png");
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(ReadText(s, 287, 131, 12, pc::White), "Exit Program");
    EXPECT_EQ(ReadText(s, 227, 148, 26, pc::White), "Do you want to quit (y/n)?");
    EXPECT_EQ(ReadText(s, 317, 162, 1, pc::White), "y");
    EXPECT_EQ(ReadText(s, 341, 162, 1, pc::White), "n");
    // The slanted divider: white, two light grey and a dark grey line from y 160 to y 172.
    EXPECT_EQ(PixelAt(s, 337, 160), pc::White);
    EXPECT_EQ(PixelAt(s, 329, 172), pc::White);
    EXPECT_EQ(PixelAt(s, 336, 160), pc::LightGrey);
    EXPECT_EQ(PixelAt(s, 335, 160), pc::LightGrey);
    EXPECT_EQ(PixelAt(s, 334, 160), pc::DarkGrey);
    EXPECT_EQ(PixelAt(s, 326, 172), pc::DarkGrey);
    EXPECT_EQ(PixelAt(s, 210, 120), pc::White) << "the raised box";
    EXPECT_EQ(PixelAt(s, 213, 177), pc::DarkGrey) << "the sunken box inside it";
    EXPECT_EQ(PixelAt(s, 240, 127), pc::White) << "the title bar";
}

TEST_F(Exit, NoPutsTheMenuBackExactly) {
    for (bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "mouse" : "keyboard");
        session::MouseEnabled = mouse;
        Screen before = CurrentScreen();
        int counter = pc::MouseDisplayCounter();
        EXPECT_TRUE(AnsweredNoAfter(mouse ? "click 340 166\n" : "key N\n"));
        EXPECT_EQ(CurrentScreen(), before);
        EXPECT_EQ(pc::MouseDisplayCounter(), mouse ? 0 : counter) << "the pointer as the menu had it";
    }
}

TEST_F(Exit, OnlyYAndNAnswerFromTheKeyboard) {
    // Esc, other letters, digits, Return, a blank and an arrow (0, then its scan code 72, which
    // is an H) leave the question open; n answers.
    ExpectOnlyTheFinalNoAnswers("key q\nkey 27\nkey x\nkey 1\nkey 13\nkey 32\next 72\nrclick 320 166\nkey n\n");
}

TEST_F(Exit, OnlyClicksStrictlyInsideAHalfAnswer) {
    session::MouseEnabled = true;
    // Rims, the divider (x 334 to 336) and the strip left of the y (x 312 to 317) answer nothing.
    const std::pair<int, int> nothing[] = {{317, 166}, {334, 166}, {335, 166}, {336, 166}, {312, 166}, {325, 160},
                                           {325, 172}, {352, 166}, {340, 160}, {340, 172}, {200, 100}};
    for (const auto& [x, y] : nothing) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        ExpectOnlyTheFinalNoAnswers("click " + std::to_string(x) + " " + std::to_string(y) + "\nwait 1\nkey n\n");
    }
    ExpectOnlyTheFinalNoAnswers("rclick 320 166\nwait 1\nkey n\n");  // the right button neither
    for (const auto& [x, y] : {std::pair<int, int>{337, 161}, {351, 171}, {344, 166}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_TRUE(AnsweredNoAfter("click " + std::to_string(x) + " " + std::to_string(y) + "\n"));
    }
}

// The yes path ends the process, so it runs in a child; a file the child writes tells the test
// what happened there.
using ExitYes = Exit;

TEST_F(ExitYes, YesByKeyOrClickEndsWithExitCodeOne) {
    const std::pair<bool, std::string> answers[] = {{false, "key y\n"},
                                                    {false, "key Y\n"},
                                                    {true, "click 318 161\n"},
                                                    {true, "click 333 171\n"},
                                                    {true, "click 325 166\n"}};
    for (const auto& [mouse, answer] : answers) {
        SCOPED_TRACE(answer);
        session::MouseEnabled = mouse;
        session::FirstWord = "skip";
        EXPECT_EXIT(
            {
                std::freopen("/dev/null", "w", stdout);
                hosts::headless::LoadScript(answer);
                screens::ExitProgram();
            },
            ::testing::ExitedWithCode(1), "");
    }
}

TEST_F(ExitYes, CreditsUnlessTheFirstWordIsExactlySkip) {
    for (const std::string word : {"skip", "Skip", "skipped", "", "n"}) {
        SCOPED_TRACE("first word \"" + word + "\"");
        fs::remove("credits.png");
        session::FirstWord = word;
        // A wait for input takes the shot: there is one only where the credits are shown.
        EXPECT_EXIT(
            {
                std::freopen("/dev/null", "w", stdout);
                hosts::headless::LoadScript("key y\nshot credits\nkey a\n");
                screens::ExitProgram();
            },
            ::testing::ExitedWithCode(1), "");
        Screen credits = LoadShot("credits.png");
        EXPECT_EQ(!credits.empty(), word != "skip");
        if (!credits.empty()) {
            EXPECT_EQ(ReadText(credits, 75, 70, 6, pc::White), "Editor");
            EXPECT_EQ(ReadText(credits, 212, 329, 24, pc::White), "Press any key to advance");
        }
    }
}

TEST_F(ExitYes, TextScreenAndFolderAfterTheEnd) {
    // An issue's worth of content beside the archive, one bonus file handed to the user.
    for (std::string_view name : session::DocFiles) WriteBytes(std::string(name), "doc");
    for (std::string_view name : session::SoundFiles) WriteBytes(std::string(name), "snd");
    for (std::string_view name : session::PcxFiles) WriteBytes(std::string(name), "pcx");
    for (char c = 'A'; c <= 'Z'; ++c)
        WriteBytes(std::string(1, c) + ".ICO", icontest::IconBytes(icontest::PlainIcon(1)));
    for (const auto& bonus : session::BonusFiles) WriteBytes(bonus.FileName.Str(), "bonus");
    WriteBytes("mag.30", "archive");
    session::BonusFiles[2].Kept = true;
    EXPECT_EXIT(
        {
            std::freopen("console.txt", "w", stdout);
            hosts::headless::LoadScript("key y\nkey a\n");
            screens::ExitProgram();
        },
        ::testing::ExitedWithCode(1), "");
    session::BonusFiles[2].Kept = false;

    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(Folder.Path)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"console.txt", "mag.30", "toonsav.arj"}));

    const std::string b = "    \xE2\x96\xA0 ";  // the bullet: four blanks, the small square, a blank
    const std::string screen = "Next Issue\n\n" + b + "Lost in Time, the solution\n" + b +
                               "Laura Bow II, the solution\n" + b + "Cannon Fodder, tips\n" + b + "Cyber Race, tips\n" +
                               b + "Elder Scrolls, tips and maps\n" + b + "Star Trek:Judgement Rites, hints\n" + b +
                               "TFX, complete tactical guide\n\n" + "    Plus.....\n\n" + b +
                               "Quicker access to the program\n\nSee you then\n";
    std::string console = ReadBytes("console.txt");
    if (console.find('\x1b') != std::string::npos) GTEST_SKIP() << "the console mirrors to a terminal";
    // The console after the text mode was set: the whole screen, and the line end the mirror adds
    // at the process end so the shell's prompt is not glued to the last words.
    size_t start = console.find("Next Issue");
    ASSERT_NE(start, std::string::npos) << console;
    EXPECT_EQ(console.substr(start), screen);
}

// The credits as the user sees them, with the issue's own letter icons. Reviewed by eye when it
// changes (GLIMMER_UPDATE_GOLDEN=1 rewrites it).
TEST_F(Exit, CreditsScreenIsTheGoldenPicture) {
    const fs::path content = GLIMMER_CONTENT_DIR;
    if (!fs::exists(content / "T.ICO")) GTEST_SKIP() << "the letter icons are not built";
    for (char c = 'A'; c <= 'Z'; ++c) fs::copy_file(content / (std::string(1, c) + ".ICO"), std::string(1, c) + ".ICO");
    ui::DrawScreenFrame();
    screens::ShowCredits();
    Screen s = CurrentScreen();

    // The layout, whatever the icons look like.
    EXPECT_EQ(ReadText(s, 75, 70, 6, pc::White), "Editor");
    EXPECT_EQ(ReadText(s, 75, 120, 6, pc::White), "Coding");
    EXPECT_EQ(ReadText(s, 75, 185, 12, pc::White), "Contributors");
    EXPECT_EQ(PixelAt(s, 180, 65), pc::DarkGrey) << "the slant of a tab";
    EXPECT_EQ(PixelAt(s, 200, 70), pc::LightGrey) << "the tab's raised edge cut away";

    ExpectMatchesGolden(s, "credits.png");
}

TEST_F(Exit, CreditsPutEachNameLetterByLetterAsIcons) {
    // Each letter's icon in a colour of its own (never the light grey of the screen), so a test
    // sees which icon lies where.
    constexpr uint8_t Indices[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15};
    auto colourOf = [&](char letter) { return static_cast<int>(Indices[(letter - 'A') % 14]); };
    for (char c = 'A'; c <= 'Z'; ++c)
        WriteBytes(std::string(1, c) + ".ICO", icontest::IconBytes(icontest::PlainIcon(colourOf(c))));
    ui::DrawScreenFrame();
    screens::ShowCredits();
    Screen s = CurrentScreen();
    auto iconAt = [&](int x, int y) {
        for (uint8_t i : Indices)
            // Rows are 30 pixels apart, so the next row's icon covers the last two lines of one.
            if (PixelAt(s, x, y) == media::IconColourMap[i] && PixelAt(s, x + 31, y + 29) == media::IconColourMap[i])
                return static_cast<int>(i);
        return -1;
    };
    const std::string editor = "TALLOWHYTHERN", coder = "VEXMORLUND";
    for (size_t i = 0; i < editor.size(); ++i)
        EXPECT_EQ(iconAt(80 + 35 * static_cast<int>(i), 83), colourOf(editor[i])) << "editor letter " << i;
    for (size_t i = 0; i < coder.size(); ++i)
        EXPECT_EQ(iconAt(80 + 35 * static_cast<int>(i), 133), colourOf(coder[i])) << "coder letter " << i;
    // Ten contributors, column by column: four, four and two. Each has an icon at (X, Y) and the
    // rest of the name at (X + 35, Y + 12).
    int entries = 0;
    for (int x : {80, 270, 460})
        for (int y : {198, 228, 258, 288}) {
            int icon = iconAt(x, y);
            bool text = ReadText(s, x + 35, y + 12, 1, pc::White) != " ";
            if (icon < 0) {
                EXPECT_FALSE(text) << x << "," << y;
                continue;
            }
            ++entries;
            EXPECT_TRUE(text) << x << "," << y;
        }
    EXPECT_EQ(entries, 10);
    EXPECT_EQ(iconAt(460, 258), -1);
    EXPECT_EQ(iconAt(460, 288), -1);
}

}  // namespace
