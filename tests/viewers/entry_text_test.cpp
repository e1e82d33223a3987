// Tests of the entry text view: the search by name, the body load (line counts for bodies ended
// by the next entry or by the end of the file), its own paging rules (first page 1 to 22, the
// total up to the last page with text, down past it leaving, button-wide click areas), printing.
#include <gtest/gtest.h>

#include "../headless_machine.h"
#include "ui/ui.h"
#include "session/session.h"
#include "viewers/viewers.h"

namespace {

using namespace testmachine;
using pc::LightGrey;
using pc::White;

class EntryText : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadless();
        ui::DrawScreenFrame();
    }
    ScratchFolder Folder;
};

std::string BodyLine(int n) {
    char text[32];
    std::snprintf(text, sizeof text, "Body line %03d", n);
    return text;
}

std::string Body(int lines) {
    std::string body;
    for (int n = 1; n <= lines; ++n) body += BodyLine(n) + "\r\n";
    return body;
}

// Opens the document as the browser leaves it: DocFile open on it, the names in EntryNames.
void OpenAsBrowser(const std::string& doc, std::initializer_list<std::string_view> names) {
    WriteBytes("entries.doc", doc);
    viewers::DocName = "entries.doc";
    viewers::OpenDocFile(viewers::DocName);
    int e = 0;
    for (std::string_view n : names) viewers::EntryNames[static_cast<size_t>(++e)] = n;
    viewers::EntryCount = static_cast<int16_t>(e);
}

// Shows entry e with the script; the view must have ended when the script's lines are used, so
// the wait after it gets the key that follows.
void ShowEntry(int e, const std::string& script) {
    hosts::headless::LoadScript(script + "key Q\n");
    viewers::ShowEntryText(e);
    int16_t x = 0, y = 0;
    uint8_t key = 0;
    ui::WaitForInput(ui::Prompt::None, false, x, y, key);
    EXPECT_EQ(key, 'Q') << "the view did not end where the script says";
}

bool SlotIsBlank(const Screen& s, int y) {
    for (int py = y - 1; py <= y + 8; ++py)
        for (int px = 44; px <= 160; ++px)
            if (PixelAt(s, px, py) != LightGrey) return false;
    return true;
}

// Slot k (0 to 22) shows PageLines line first + k: a body line while it is one, else nothing.
void ExpectPage(const Screen& s, int first, int bodyLines, std::string_view indicator) {
    ASSERT_FALSE(s.empty()) << "no screenshot";
    EXPECT_EQ(ReadText(s, 535, 75, 5, White), indicator);
    int slots = first == 1 ? 22 : 23;
    for (int slot = 0; slot < slots; ++slot) {
        int n = first + slot, y = 90 + 10 * slot;
        if (n <= bodyLines) {
            EXPECT_TRUE(ShowsShadowedText(s, 45, y, BodyLine(n))) << "line " << n;
        } else {
            EXPECT_TRUE(SlotIsBlank(s, y)) << "slot at y " << y;
        }
    }
}

struct Step {
    std::string_view Input;
    int First;  // the page shown before the input
    std::string_view Indicator;
};

struct BodyCase {
    std::string_view Name;
    int Lines;
    int LineCount;
    std::vector<Step> Steps;  // the last input leaves
};

TEST_F(EntryText, PagesBodiesByItsOwnRules) {
    const BodyCase cases[] = {
        {"20 lines: one page, down leaves at once", 20, 22, {{"key P", 1, " 1\\ 1"}}},
        {"21 lines: no empty page 2, down leaves at once", 21, 23, {{"key P", 1, " 1\\ 1"}}},
        {"45 lines: two pages, up returns to lines 1 to 22",
         45,
         47,
         {{"key H", 1, " 1\\ 2"},
          {"key P", 1, " 1\\ 2"},
          {"key H", 23, " 2\\ 2"},
          {"ext 80", 1, " 1\\ 2"},
          {"key P", 23, " 2\\ 2"}}},
        {"46 lines: a line on page 3 makes it count",
         46,
         48,
         {{"key P", 1, " 1\\ 3"}, {"key P", 23, " 2\\ 3"}, {"key P", 46, " 3\\ 3"}}},
        {"Esc leaves; lower case and other keys do nothing",
         46,
         48,
         {{"key p", 1, " 1\\ 3"}, {"key 13", 1, " 1\\ 3"}, {"key P", 1, " 1\\ 3"}, {"key 27", 23, " 2\\ 3"}}},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name));
        OpenAsBrowser("[Heading\r\n{First\r\nfirst body\r\n{The entry\r\n" + Body(c.Lines) + "{Last\r\nlast\r\n",
                      {"First", "The entry", "Last"});
        std::string script;
        for (size_t i = 0; i < c.Steps.size(); ++i)
            script += "shot step" + std::to_string(i) + "\n" + std::string(c.Steps[i].Input) + "\nwait 1\n";
        ShowEntry(2, script);
        EXPECT_EQ(viewers::LineCount, c.LineCount);
        for (size_t i = 0; i < c.Steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            Screen s = LoadShot("step" + std::to_string(i) + ".png");
            ExpectPage(s, c.Steps[i].First, c.Lines, c.Steps[i].Indicator);
            EXPECT_EQ(ReadText(s, 50, 74, 9, White), "The entry");
        }
    }
}

// The body is the same whether the next entry line or the end of the file ends it.
TEST_F(EntryText, LoadsTheLastEntryUpToTheEndOfTheFile) {
    OpenAsBrowser("{One\r\n" + Body(3) + "{Two\r\nx\r\n", {"One", "Two"});
    ShowEntry(1, "key 27\n");
    std::vector<std::string> middle;
    for (int n = 1; n <= viewers::LineCount; ++n) middle.push_back(viewers::PageLines[static_cast<size_t>(n)].Str());
    const int middleCount = viewers::LineCount;

    OpenAsBrowser("{One\r\nx\r\n{Two\r\n" + Body(3), {"One", "Two"});
    ShowEntry(2, "key 27\n");
    EXPECT_EQ(viewers::LineCount, 5);
    EXPECT_EQ(middleCount, 5);
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(viewers::PageLines[static_cast<size_t>(n)].Str(), middle[static_cast<size_t>(n - 1)]) << n;
    EXPECT_EQ(viewers::PageLines[1].Str(), BodyLine(1));
}

struct SearchCase {
    std::string_view Name;
    std::string Doc;
    std::string_view Listed;     // EntryNames[1]
    std::string_view FirstLine;  // what page 1 shows first; empty: the view returns at once
};

TEST_F(EntryText, FindsTheEntryByItsFullName) {
    const SearchCase cases[] = {
        {"the first of two entries with the same name", "{Twin\r\nfirst twin\r\n{Twin\r\nsecond twin\r\n", "Twin",
         "first twin"},
        {"a name found after a longer one that starts the same", "{Twins\r\nnot this\r\n\x01Twin\r\nthis\r\n", "Twin",
         "this"},
        {"a name longer than 40 is found by the name the list cut", "{" + std::string(45, 'L') + "\r\nlong\r\n",
         std::string_view("LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL"), "long"},
        {"a name not in the file", "{Other\r\ntext\r\n", "Missing", ""},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name));
        OpenAsBrowser(c.Doc, {c.Listed});
        std::filesystem::remove("page.png");
        // The view that returns at once leaves the shot to the wait after it.
        ShowEntry(1, c.FirstLine.empty() ? "" : "shot page\nkey 27\nwait 1\n");
        if (c.FirstLine.empty()) {
            EXPECT_FALSE(fs::exists("page.png"));
        } else {
            EXPECT_EQ(viewers::PageLines[1].Str(), c.FirstLine);
            EXPECT_TRUE(ShowsShadowedText(LoadShot("page.png"), 45, 90, c.FirstLine));
        }
    }
}

struct AreaCase {
    int X, Y;
    bool Leaves;  // a page down on a one-page entry leaves it
};

// The click areas are as wide as the buttons here: x 570 to 585.
TEST_F(EntryText, TakesClicksOnTheButtonsOnlyInsideTheirWidth) {
    const AreaCase cases[] = {{590, 300, false}, {586, 300, false}, {569, 300, false}, {585, 300, true},
                              {570, 280, true},  {578, 320, true},  {578, 321, false}, {578, 279, false}};
    session::MouseEnabled = true;
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y));
        OpenAsBrowser("{Short\r\n" + Body(3), {"Short"});
        std::filesystem::remove("still.png");
        // Left open, the view takes the shot and leaves on the right button; once left, nothing
        // reads the rest of the script.
        hosts::headless::LoadScript("click " + std::to_string(c.X) + " " + std::to_string(c.Y) +
                                    "\nwait 1\nshot still\nrclick\nwait 1\n");
        viewers::ShowEntryText(1);
        EXPECT_EQ(fs::exists("still.png"), !c.Leaves);
    }
}

// With the printer option the entry goes to the printer: its name line first, then the body.
TEST_F(EntryText, PrintsTheEntryWithThePrinterOption) {
    pc::OpenPrinter();
    session::PrintToPrinter = true;
    OpenAsBrowser("{One\r\nx\r\n{Two\r\n" + Body(2) + "{Three\r\n", {"One", "Two", "Three"});
    // The printing's notice and its outcome, each closed by a key.
    ShowEntry(2, "wait 1\nkey 27\nwait 1\nkey 27\nwait 1\n");
    session::PrintToPrinter = false;
    std::string printed = ReadBytes(pc::DefaultPrinterFile);
    EXPECT_EQ(printed.substr(0, 5), "Two\r\n");
    EXPECT_NE(printed.find(BodyLine(2)), std::string::npos);
    EXPECT_EQ(printed.find("Three"), std::string::npos);
}

}  // namespace
