// The screens' words as the text layer reads them, through `shot NAME.txt` in a whole session:
// the main menu whole, an article's first page, a cheat's box and the section's words back when
// it closes, the sound configuration's tunes and the credits' names (those painted in letter
// icons among them).
#include <gtest/gtest.h>

#include "headless_machine.h"
#include "session_support.h"

namespace {

using namespace testmachine;

// The two heading lines open menu.txt. That shot is compared whole, so the leading blanks that
// place the words count as well.
const std::string Heading = "                      Glimmerquays\n                             Issue 30, April 1994\n";

// One run of the viewer takes all the shots by its script; the checks then read the text files it
// left in the scratch folder. The run gets no option, because with "skip" as the first word the
// credits are not shown.
TEST(ScreenTextSession, TheWordsOfTheMenuAnArticleACheatTheTunesAndTheCredits) {
    ScratchFolder folder;
    ASSERT_TRUE(session::InstallArchive(folder.Path)) << "the content archive is not built";
    const std::string script = ReadBytes(fs::path(GLIMMER_TEST_DIR) / "scripts" / "screen_text.script");
    session::Result run = session::RunViewer(folder.Path, script, {}, {{"GLIMMER_FREE_BYTES", "100000000"}});
    // Exit code 1 is what a confirmed exit gives. The test stops here on another code, as the
    // shots may then be incomplete.
    ASSERT_EQ(run.ExitCode, 1) << run.Err;

    // The menu is held to its full text, so an extra line, a lost one or a shifted column fails.
    // The shots further down are only searched for chosen lines.
    EXPECT_EQ(ReadBytes(folder.Path / "menu.txt"),
              Heading +
                  "           A. Glimmer Section                I. General Articles\n"
                  "           B. Adventure Hints                J. Advertisments\n"
                  "           C. Solutions                      K. The Charts\n"
                  "           D. Game Hints                     L. Back Issues\n"
                  "           E. More Game Hints                M. Index\n"
                  "           F. Trainers                       N. Help Me!\n"
                  "           G. Screen Shot                    O. Sound Configuration\n"
                  "           H. Reviews                        P. Editors notes\n"
                  "                   Select an item with the left mouse button.\n"
                  "                   Quit the program or a menu with the right.\n");

    // Inside this test the name hides the Screen of testmachine, which holds a picture; here it
    // pairs a text shot with lines it must contain.
    struct Screen {
        const char* Shot;
        std::vector<std::string> Lines;  // each a whole line of the shot
    };
    // The order of the lines within a shot is not checked, since each search starts at the top of
    // the text. The doubled backslash in the page number stands for a single one in the file.
    const Screen screens[] = {
        {"article.txt",
         {"      Sound Cards Explained", "                                                                    1\\ 4",
          "       SOUND CARDS EXPLAINED", "       by Morwenna Spline", "       THE PC SPEAKER",
          "      below, so nearly every game can use it."}},
        {"cheat.txt",
         {"      Doom God Mode", "       IDDQD - type it at any moment during play and",
          "       again to become mortal once more.", "                                                  Close Box"}},
        {"section.txt",
         {"                      The Glimmer Section",
          "      Thirty-one ways to make the computer play fair, or rather unfair.",
          "      Doom God Mode     Wolf 3D Debug    Raptor            Alone in Dark"}},
        {"sound.txt",
         {"              Sound Configuration", "                      1. Emulator", "                      2. No name",
          "                      3. Epic", "                      4. Nice in 1990"}},
        {"credits.txt",
         {"         Editor", "          Tallowhythern", "          Vexmorlund",
          "             Grimbolt                Kestrelbane             Wispgate",
          "             Pickwhistle             Tinderfoot"}},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.Shot);
        // The line feed put in front lets the first line of the file match too, as the search
        // below wants one on both sides of a line.
        const std::string text = "\n" + ReadBytes(folder.Path / s.Shot);
        // With a line feed on both sides only a whole line matches: "Doom God Mode" without its
        // six blanks, or with more words after it, would not be found.
        for (const std::string& line : s.Lines) EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << line;
    }
}

}  // namespace
