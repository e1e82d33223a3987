// Whole sessions of the real viewer, from the first start in a folder holding only the archive
// to the confirmed exit: the intro card, the menu, the sound configuration's change of tune,
// the editor's notes, the exit declined and confirmed, the credits (or none with "skip"), the
// next issue on the text screen and a folder with nothing of the issue left but the archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "headless_machine.h"
#include "screens/sized_text.h"
#include "session_support.h"

namespace {

using namespace testmachine;

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

const std::string NextIssue = [] {
    const std::string b = "    \xE2\x96\xA0 ";  // four blanks, the small square, a blank
    return "Next Issue\n\n" + b + "Lost in Time, the solution\n" + b + "Laura Bow II, the solution\n" + b +
           "Cannon Fodder, tips\n" + b + "Cyber Race, tips\n" + b + "Elder Scrolls, tips and maps\n" + b +
           "Star Trek:Judgement Rites, hints\n" + b + "TFX, complete tactical guide\n\n    Plus.....\n\n" + b +
           "Quicker access to the program\n\nSee you then\n";  // the shell's prompt on a line of its own
}();

class FullSession : public ::testing::TestWithParam<bool> {
protected:
    ScratchFolder Folder;
};

TEST_P(FullSession, FromTheFirstStartToTheConfirmedExit) {
    const bool skip = GetParam();
    ASSERT_TRUE(session::InstallArchive(Folder.Path)) << "the content archive (GLIMMER_RUN_DIR/mag.30) is not built";
    const std::string script = ReadBytes(fs::path(GLIMMER_TEST_DIR) / "scripts" / "full_session.script");
    session::Result run =
        session::RunViewer(Folder.Path, script, skip ? std::vector<std::string>{"skip"} : std::vector<std::string>{},
                           {{"GLIMMER_AUDIO", "null"}, {"GLIMMER_FREE_BYTES", "100000000"}});
    ASSERT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_EQ(run.Err, "");

    // The intro: the title, the card with its drop cap, the prompt for the mouse.
    Screen card = LoadShot("card.png");
    ASSERT_FALSE(card.empty());
    EXPECT_EQ(ReadSizedText(card, 175, 20, 12, pc::LightBlue, 3), "Glimmerquays");
    EXPECT_EQ(ReadText(card, 178, 45, 27, pc::LightGreen), "       Issue 30, April 1994");
    EXPECT_NE(PixelAt(card, 43, 67), pc::LightGrey) << "a drop cap icon at (43,67)";
    EXPECT_EQ(ReadText(card, 205, 329, 25, pc::White), " Left button to continue ");

    // The menu as the golden picture has it, and exactly so again after the exit was declined.
    const Screen golden = LoadShot(fs::path(GLIMMER_TEST_DIR) / ".." / "screens" / "golden" / "main_menu.png");
    Screen menu = LoadShot("menu.png");
    EXPECT_EQ(RegionDifferences(menu, golden, 42, 60, 601, 341), 0u);
    EXPECT_EQ(ReadText(LoadShot("question.png"), 227, 148, 26, pc::White), "Do you want to quit (y/n)?");
    EXPECT_EQ(RegionDifferences(LoadShot("menu_again.png"), menu, 30, 0, 605, 349), 0u)
        << "no leaves the menu exactly as it was";

    // The sound configuration: the first tune pressed, then tune 3 from its first position.
    Screen sound = LoadShot("sound.png");
    EXPECT_EQ(ReadText(sound, 115, 112, 19, pc::White), "Sound Configuration");
    EXPECT_EQ(ReadText(sound, 175, 151, 11, pc::DarkGrey), "1. Emulator");
    EXPECT_EQ(ReadSizedText(sound, 360 + 48, 170, 2, pc::LightGreen, 2), "42");
    Screen three = LoadShot("sound_three.png");
    EXPECT_EQ(ReadSizedText(three, 360, 170, 5, pc::LightGreen, 2), " 0/17");
    EXPECT_EQ(ReadText(three, 175, 191, 7, pc::DarkGrey), "3. Epic");
    EXPECT_EQ(ReadText(three, 175, 151, 11, pc::White), "1. Emulator");

    // The editor's notes: a card with its drop cap, and the continue prompt.
    Screen notes = LoadShot("notes.png");
    EXPECT_NE(PixelAt(notes, 43, 67), pc::LightGrey);
    EXPECT_EQ(ReadText(notes, 205, 329, 25, pc::White), " Left button to continue ");

    // The credits, unless the first word was "skip": the content area as the golden one.
    Screen credits = LoadShot("credits.png");
    EXPECT_EQ(credits.empty(), skip);
    if (!skip) {
        const Screen goldenCredits = LoadShot(fs::path(GLIMMER_TEST_DIR) / ".." / "screens" / "golden" / "credits.png");
        EXPECT_EQ(RegionDifferences(credits, goldenCredits, 42, 60, 601, 320), 0u);
    }

    // The text screen after the end: the next issue alone, with no line end after its last line.
    size_t start = run.Out.rfind("Next Issue");
    ASSERT_NE(start, std::string::npos) << run.Out;
    EXPECT_EQ(run.Out.substr(start), NextIssue);

    // Of the issue only the archive is left (no bonus file was handed out in this visit).
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(Folder.Path)) {
        std::string name = Lower(entry.path().filename().string());
        bool ours = name.rfind("session.", 0) == 0 || (name.size() > 4 && name.substr(name.size() - 4) == ".png");
        if (!ours) left.push_back(name);
    }
    EXPECT_EQ(left, std::vector<std::string>{"mag.30"});
}

INSTANTIATE_TEST_SUITE_P(CreditsOrSkip, FullSession, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Skip" : "WithCredits";
                         });

}  // namespace
