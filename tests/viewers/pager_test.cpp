// Tests of the article pager on screen: which lines each page shows, the page indicator, the
// end rule (the page-down from the last page with text leaves), the keys and click areas, the title bar,
// what the pager leaves behind, and the hand-over to the printer.
#include <gtest/gtest.h>

#include "headless_machine.h"
#include "ui/ui.h"
#include "viewers/viewers.h"

namespace {

using namespace testmachine;
using pc::LightGrey;

class Pager : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadless();
        ui::DrawScreenFrame();
    }
    ScratchFolder Folder;
};

constexpr std::string_view Title = "A test article";

// File line 1 is the title, line n >= 2 reads "Line nnn"; PageLines numbers them the same.
std::string ArticleLine(int n) {
    if (n == 1) return std::string(Title);
    char text[32];
    std::snprintf(text, sizeof text, "Line %03d", n);
    return text;
}

void WriteArticle(int lines) {
    std::string text;
    for (int n = 1; n <= lines; ++n) text += ArticleLine(n) + "\r\n";
    WriteBytes("art.doc", text);
}

bool SlotIsBlank(const Screen& s, int y) {
    for (int py = y - 1; py <= y + 8; ++py)
        for (int px = 44; px <= 130; ++px)
            if (PixelAt(s, px, py) != LightGrey) return false;
    return true;
}

// The page holds lines first to last of PageLines (none when first > last) in its 23 slots,
// 10 pixels apart from y 90; lines past the end of the file are empty.
void ExpectPage(const Screen& s, int first, int last, int fileLines, std::string_view indicator) {
    ASSERT_FALSE(s.empty()) << "no screenshot";
    EXPECT_EQ(ReadText(s, 535, 75, 5, pc::White), indicator);
    for (int slot = 0; slot < 23; ++slot) {
        int n = first + slot;
        int y = 90 + 10 * slot;
        if (n <= last && n <= fileLines) {
            EXPECT_TRUE(ShowsShadowedText(s, 45, y, ArticleLine(n))) << "line " << n << " at y " << y;
        } else {
            EXPECT_TRUE(SlotIsBlank(s, y)) << "slot at y " << y << " should be empty";
        }
    }
}

struct Step {
    std::string_view Input;  // a script line that acts on the page shown
    int First, Last;         // the page shown before it
    std::string_view Indicator;
};

struct PagingCase {
    std::string_view Name;
    int FileLines;            // 0: an empty file
    std::vector<Step> Steps;  // the last input leaves the pager
};

// Each step's page is shot before its input goes in; after the last input the pager must have
// ended, so the next wait gets the key that follows it. The wait after each input holds the shot
// back until the input has been read: a wait polls the keyboard and the mouse on every pass, and
// each poll takes the next script line.
TEST_F(Pager, PagesThroughArticlesAndEndsOnThePageDownAfterTheEnd) {
    const PagingCase cases[] = {
        {"30 lines: up clears the end, the second down past the end leaves",
         30,
         {{"key P", 2, 22, " 1\\ 2"},
          {"key H", 23, 32, " 2\\ 2"},
          {"key P", 2, 22, " 1\\ 2"},
          {"key P", 23, 32, " 2\\ 2"}}},
        {"100 lines",
         100,
         {{"key P", 2, 22, " 1\\ 5"},
          {"key P", 23, 45, " 2\\ 5"},
          {"key P", 46, 68, " 3\\ 5"},
          {"key P", 69, 91, " 4\\ 5"},
          {"key H", 92, 102, " 5\\ 5"},
          {"key P", 69, 91, " 4\\ 5"},
          {"key P", 92, 102, " 5\\ 5"}}},
        {"empty file: one page, down leaves", 0, {{"key P", 2, 22, " 1\\ 1"}}},
        {"ending exactly at a page end: no empty page after it",
         43,
         {{"key P", 2, 22, " 1\\ 2"}, {"key P", 23, 45, " 2\\ 2"}}},
        {"a line on the next page makes it count",
         46,
         {{"key P", 2, 22, " 1\\ 3"}, {"key P", 23, 45, " 2\\ 3"}, {"key P", 46, 68, " 3\\ 3"}}},
        {"Esc leaves from any page", 100, {{"key P", 2, 22, " 1\\ 5"}, {"key 27", 23, 45, " 2\\ 5"}}},
        {"arrow keys in two halves; lower case and Return do nothing",
         30,
         {{"key p", 2, 22, " 1\\ 2"},
          {"key 13", 2, 22, " 1\\ 2"},
          {"ext 80", 2, 22, " 1\\ 2"},
          {"key h", 23, 32, " 2\\ 2"},
          {"ext 72", 23, 32, " 2\\ 2"},
          {"key H", 2, 22, " 1\\ 2"},
          {"key 27", 2, 22, " 1\\ 2"}}},
    };
    for (const PagingCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name));
        if (c.FileLines == 0) {
            WriteBytes("art.doc", "");
        } else {
            WriteArticle(c.FileLines);
        }
        std::string script;
        for (size_t i = 0; i < c.Steps.size(); ++i)
            script += "shot step" + std::to_string(i) + "\n" + std::string(c.Steps[i].Input) + "\nwait 1\n";
        hosts::headless::LoadScript(script + "key Q\n");
        viewers::ShowDocument("art.doc");

        int16_t x = 0, y = 0;
        uint8_t key = 0;
        ui::WaitForInput(ui::Prompt::None, false, x, y, key);
        EXPECT_EQ(key, 'Q') << "the pager ended before its last input";
        for (size_t i = 0; i < c.Steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i) + " before " + std::string(c.Steps[i].Input));
            const Step& step = c.Steps[i];
            Screen shot = LoadShot("step" + std::to_string(i) + ".png");
            ExpectPage(shot, step.First, step.Last, c.FileLines, step.Indicator);
            EXPECT_EQ(ReadText(shot, 50, 74, Title.size(), pc::White),
                      c.FileLines == 0 ? std::string(Title.size(), ' ') : std::string(Title));
        }
        if (std::getenv("GLIMMER_KEEP_TEST_FOLDERS") == nullptr)
            for (size_t i = 0; i < c.Steps.size(); ++i) fs::remove("step" + std::to_string(i) + ".png");
    }
}

// The click areas reach from x 570 to 595 although the buttons are 16 pixels wide; the up area
// is y 100 to 140, the down area y 280 to 320. Typed keys do nothing while the mouse is in use.
TEST_F(Pager, MouseActsOnlyInsideTheClickAreas) {
    struct Click {
        int X, Y;
        std::string_view After;  // indicator after the click
    };
    const Click clicks[] = {
        {596, 300, " 1\\ 2"}, {578, 321, " 1\\ 2"}, {578, 279, " 1\\ 2"}, {595, 280, " 2\\ 2"}, {569, 100, " 2\\ 2"},
        {578, 99, " 2\\ 2"},  {570, 140, " 1\\ 2"}, {590, 141, " 1\\ 2"}, {585, 320, " 2\\ 2"}, {583, 100, " 1\\ 2"},
    };
    session::MouseEnabled = true;
    WriteArticle(30);
    // A wait after every click keeps the next line back until the click has been read.
    std::string script = "key P\nkey H\nwait 1\nshot start\n";
    for (size_t i = 0; i < std::size(clicks); ++i)
        script += "click " + std::to_string(clicks[i].X) + " " + std::to_string(clicks[i].Y) + "\nwait 1\nshot click" +
                  std::to_string(i) + "\n";
    hosts::headless::LoadScript(script + "rclick 20 20\nwait 1\nclick 1 2\n");
    viewers::ShowDocument("art.doc");

    int16_t x = 0, y = 0;
    uint8_t key = 0;
    ui::WaitForInput(ui::Prompt::None, false, x, y, key);
    EXPECT_EQ(x, 1) << "the right button should have left the pager";
    ExpectPage(LoadShot("start.png"), 2, 22, 30, " 1\\ 2");
    for (size_t i = 0; i < std::size(clicks); ++i) {
        SCOPED_TRACE("after a click at " + std::to_string(clicks[i].X) + "," + std::to_string(clicks[i].Y));
        bool first = clicks[i].After[1] == '1';
        ExpectPage(LoadShot("click" + std::to_string(i) + ".png"), first ? 2 : 23, first ? 22 : 32, 30,
                   clicks[i].After);
    }
}

TEST_F(Pager, DrawsTitleBarButtonsAndIndicatorAndLeavesTheContentAreaWiped) {
    const std::string longTitle = "An article whose title is long enough to run under the divider";  // 63 characters
    WriteBytes("art.doc", longTitle + "\r\nOne\r\n");
    pc::SetFillColour(pc::Black);
    pc::FillBar(12, 250, 14, 252);  // the level-meter columns are cleared
    pc::FillBar(612, 250, 614, 252);
    hosts::headless::LoadScript("shot bar\nkey 27\n");
    viewers::ShowDocument("art.doc");
    EXPECT_EQ(viewers::DocTitle.Str(), longTitle);

    Screen s = LoadShot("bar.png");
    ASSERT_FALSE(s.empty());
    struct Pixel {
        int X, Y, Colour;
    };
    const Pixel pixels[] = {
        // the raised title bar, not outlined
        {45, 70, pc::White},
        {580, 70, pc::White},
        {45, 85, pc::White},
        {580, 85, pc::DarkGrey},
        {300, 85, pc::DarkGrey},
        {580, 78, pc::DarkGrey},
        {44, 69, LightGrey},
        {47, 80, LightGrey},
        // the slanted divider, at its top and bottom ends
        {529, 70, pc::DarkGrey},
        {530, 70, LightGrey},
        {531, 70, LightGrey},
        {532, 70, pc::White},
        {519, 85, pc::DarkGrey},
        {520, 85, LightGrey},
        {521, 85, LightGrey},
        {522, 85, pc::White},
        // the two outlined buttons and their arrows
        {569, 99, pc::Black},
        {570, 100, pc::White},
        {585, 140, pc::DarkGrey},
        {586, 141, pc::Black},
        {578, 105, pc::White},
        {578, 135, pc::White},
        {575, 107, pc::White},
        {581, 107, pc::White},
        {577, 110, LightGrey},
        {569, 279, pc::Black},
        {570, 280, pc::White},
        {585, 320, pc::DarkGrey},
        {578, 285, pc::White},
        {578, 315, pc::White},
        {575, 313, pc::White},
        {581, 313, pc::White},
        {577, 300, LightGrey},
        // cleared level meters
        {13, 251, LightGrey},
        {613, 251, LightGrey},
    };
    for (const Pixel& p : pixels) EXPECT_EQ(PixelAt(s, p.X, p.Y), p.Colour) << p.X << "," << p.Y;
    EXPECT_EQ(ReadText(s, 50, 74, 58, pc::White), longTitle.substr(0, 58));
    EXPECT_EQ(ReadText(s, 535, 75, 5, pc::White), " 1\\ 1");
    EXPECT_TRUE(ShowsShadowedText(s, 45, 90, "One"));

    // Leaving: the content area wiped, the general pointer loaded, the document closed.
    Screen after = CurrentScreen();
    for (int y = 60; y <= 341; ++y)
        for (int x = 42; x <= 601; ++x) ASSERT_EQ(PixelAt(after, x, y), LightGrey) << x << "," << y;
    EXPECT_EQ(pc::Pc().Mouse.Masks[0], 0xF83F);
    EXPECT_EQ(viewers::DocFile.Handle, pc::NoFile);
}

// With the printer option the article goes to the printer from its first byte, title included:
// no page is shown, and the only waits are the printing's two boxes (the notice and the report).
TEST_F(Pager, PrintsInsteadOfShowingWithThePrinterOption) {
    session::PrintToPrinter = true;
    WriteBytes("art.doc", "Title\r\nOne\r\nTwo\r\n");
    pc::OpenPrinter();
    hosts::headless::LoadScript("wait 1\nshot notice\nkey a\nwait 1\nkey a\nwait 1\nkey Q\n");
    viewers::ShowDocument("art.doc");
    int16_t x = 0, y = 0;
    uint8_t key = 0;
    ui::WaitForInput(ui::Prompt::None, false, x, y, key);
    EXPECT_EQ(key, 'Q');
    EXPECT_EQ(ReadBytes(pc::DefaultPrinterFile).rfind("Title\r\nOne\r\nTwo\r\n", 0), 0u);
    EXPECT_EQ(PixelAt(LoadShot("notice.png"), 45, 70), LightGrey) << "no title bar under the notice";
    EXPECT_EQ(viewers::DocFile.Handle, pc::NoFile);
    EXPECT_EQ(pc::Pc().Mouse.Masks[0], 0xF83F);
}

}  // namespace
