// The screen's text beside its pixels: what DrawText put there, forgotten where a drawing covers
// it, replaced by a text drawn again in its place, brought back with a saved image, gone after a
// mode set; read as lines on the 8-pixel grid, code page 437 as UTF-8.
#include "headless_machine.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace pc;

struct Case {
    const char* What;
    std::function<void()> Draw;
    std::string Text;
};

TEST(ScreenText, FollowsWhatIsDrawnOverAndAgain) {
    const std::vector<Case> cases = {
        {"a text", [] { DrawText(8, 16, "Hello"); }, " Hello\n"},
        {"two texts on a line, the gap as blanks",
         [] {
             DrawText(80, 16, "world");
             DrawText(8, 16, "Hello");
         },
         " Hello    world\n"},
        {"a text that goes on where the last one ends joins it",
         [] {
             DrawText(8, 16, "Hel");
             DrawText(32, 16, "lo");
         },
         " Hello\n"},
        {"lines top to bottom, whatever the order drawn",
         [] {
             DrawText(0, 40, "second");
             DrawText(16, 20, "first");
         },
         "  first\nsecond\n"},
        {"drawn over by a bar",
         [] {
             DrawText(8, 16, "Hello");
             FillBar(0, 10, 100, 30);
         },
         ""},
        {"partly covered by a bar: the cells it touches go",
         [] {
             DrawText(8, 16, "Hello");
             FillBar(17, 20, 30, 21);
         },
         " H  lo\n"},
        {"a line or a pixel over a cell",
         [] {
             DrawText(0, 0, "abcdef");
             DrawLine(9, 2, 9, 40);
             PutPixel(44, 7, Blue);
         },
         "a cde\n"},
        {"drawn again in another colour",
         [] {
             SetColour(White);
             DrawText(8, 16, "Pressed");
             SetColour(Black);
             DrawText(8, 16, "Pressed");
         },
         " Pressed\n"},
        {"a shadow and its text, a pixel apart",
         [] {
             SetColour(Black);
             DrawText(8, 16, "Title");
             SetColour(White);
             DrawText(9, 15, "Title");
         },
         " Title\n"},
        {"at sizes 2 and 3",
         [] {
             SetTextSize(3);
             DrawText(24, 0, "Big");
             SetTextSize(2);
             DrawText(0, 40, "Mid");
         },
         "   Big\nMid\n"},
        {"a mode set forgets it all",
         [] {
             DrawText(8, 16, "Hello");
             SetBiosVideoMode(EgaMode);
         },
         ""},
        {"a picture has none",
         [] {
             DrawText(8, 16, "Hello");
             SetBiosVideoMode(VgaMode);
         },
         ""},
        {"code page 437 as UTF-8", [] { DrawText(0, 0, "\xDB\xB0 \xC9\xCD\xBB 1\xF8"); }, "█░ ╔═╗ 1°\n"},
        {"a letter drawn as a picture joins the text",
         [] {
             DrawText(8, 0, " elcome");
             NoteText(8, 0, 1, "W");
         },
         " Welcome\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        testmachine::StartHeadless();
        InitGraphics();
        c.Draw();
        EXPECT_EQ(ScreenText(), c.Text);
    }
}

// A message box saves what lies under it and puts it back when it closes: the words come back
// with the pixels, but only from the image as it was saved.
TEST(ScreenText, ComesBackWithTheSavedImageItWasIn) {
    testmachine::StartHeadless();
    InitGraphics();
    DrawText(16, 16, "Under");
    DrawText(16, 100, "Outside");
    std::vector<uint8_t> saved(ImageSize(0, 0, 200, 50));
    GetImage(0, 0, 200, 50, saved.data());
    FillBar(0, 0, 200, 50);
    DrawText(24, 24, "Box");
    EXPECT_EQ(ScreenText(), "   Box\n  Outside\n");
    PutImage(0, 0, saved.data());
    EXPECT_EQ(ScreenText(), "  Under\n  Outside\n");

    std::vector<uint8_t> other = saved;
    other[10] ^= 1;  // another image in the same place brings back nothing
    GetImage(0, 0, 200, 50, saved.data());
    FillBar(0, 0, 200, 50);
    PutImage(0, 0, other.data());
    EXPECT_EQ(ScreenText(), "  Outside\n");
}

TEST(ScreenText, InTextModeIsTheConsole) {
    testmachine::StartHeadless();
    SetBiosVideoMode(TextMode);
    ConsoleWriteLine("Removing old files...");
    EXPECT_EQ(ScreenText().substr(0, 22), "Removing old files...\n");
}

}  // namespace
