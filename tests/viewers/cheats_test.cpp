// Tests of the cheats viewer: the list of up to 40 buttons in four columns, the keyboard rules,
// clicks, the box a cheat opens (its line count by where the byte 2 stands, ten lines at most,
// a name longer than the list keeps), the list put back after the box (a golden picture), and printing.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../headless_machine.h"
#include "ui/ui.h"
#include "session/session.h"
#include "viewers/viewers.h"

namespace {

using namespace testmachine;
using pc::DarkGrey;
using pc::LightGrey;
using pc::White;

class Cheats : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadless();
        ui::DrawScreenFrame();
    }
    ScratchFolder Folder;
};

std::string CheatName(int e) { return "Cheat " + std::to_string(e); }

// Four headers and `cheats` cheats of two lines, each ended by a byte 2 on a line of its own.
std::string CheatsDoc(int cheats) {
    std::string doc = "CHEATS TITLE\r\n[Cheat Corner\r\n[Intro line 2\r\n[Intro line 3\r\n[Intro line 4\r\n";
    for (int e = 1; e <= cheats; ++e)
        doc +=
            "\x01" + CheatName(e) + "\r\nType CODE" + std::to_string(e) + "\r\nfor a win\r\n\x02\r\nprinted only\r\n";
    return doc;
}

// Runs the viewer on the document with a script that must leave it (Esc); the key after is
// read back to see that it did.
void RunCheats(const std::string& doc, const std::string& script) {
    WriteBytes("cheats.doc", doc);
    hosts::headless::LoadScript(script + (session::MouseEnabled ? "click 1 1\n" : "key Q\n"));
    viewers::ShowCheats("cheats.doc");
    int16_t x = 0, y = 0;
    uint8_t key = 0;
    ui::WaitForInput(ui::Prompt::None, false, x, y, key);
    if (session::MouseEnabled) {
        EXPECT_EQ(x, 1) << "the viewer did not end where the script says";
    } else {
        EXPECT_EQ(key, 'Q') << "the viewer did not end where the script says";
    }
}

int ButtonX(int e) { return 45 + 140 * ((e - 1) / 10); }
int ButtonY(int e) { return 135 + 20 * ((e - 1) % 10); }

// The cheat whose button shows pressed (caption in dark grey), 0 for none or several.
int PressedCheat(const Screen& s, int count) {
    int pressed = 0;
    for (int e = 1; e <= count; ++e)
        if (ReadText(s, ButtonX(e) + 5, ButtonY(e) + 4, CheatName(e).size(), DarkGrey) == CheatName(e))
            pressed = pressed == 0 ? e : -1;
    return pressed < 0 ? 0 : pressed;
}

TEST_F(Cheats, Lists40CheatsInFourColumnsOfTen) {
    std::string doc = CheatsDoc(45) + "{Not a cheat\r\n";
    RunCheats(doc, "shot list\nkey 27\n");
    EXPECT_EQ(viewers::EntryCount, 40);
    Screen s = LoadShot("list.png");
    ASSERT_FALSE(s.empty());
    for (int e = 1; e <= 40; ++e) {
        SCOPED_TRACE(CheatName(e));
        EXPECT_EQ(PixelAt(s, ButtonX(e) - 1, ButtonY(e) - 1), pc::Black);
        EXPECT_EQ(PixelAt(s, ButtonX(e) + 130, ButtonY(e) + 15), e == 1 ? White : DarkGrey);
        EXPECT_EQ(ReadText(s, ButtonX(e) + 5, ButtonY(e) + 4, CheatName(e).size(), e == 1 ? DarkGrey : White),
                  CheatName(e));
    }
    EXPECT_NE(PixelAt(s, 604, 134), pc::Black) << "a 41st button";
    // Heading (size 2, light green over black) in its box; introduction lines white over black.
    const int h = 12;  // "Cheat Corner"
    EXPECT_EQ(PixelAt(s, 320 - 10 * h, 60), White);
    EXPECT_EQ(PixelAt(s, 320 + 10 * h, 90), DarkGrey);
    for (int k = 2; k <= 4; ++k)
        EXPECT_TRUE(ShowsShadowedText(s, 50, 100 + 10 * (k - 2), "Intro line " + std::to_string(k), -1, 1)) << k;
}

struct KeyCase {
    std::string_view Name;
    int Downs;         // down arrows first
    std::string Then;  // then these script lines
    int Selected;
};

TEST_F(Cheats, MovesTheSelectionByKeysWith25Cheats) {
    const KeyCase cases[] = {
        {"right from 12 selects 22", 11, "key M\nwait 1\n", 22},
        {"right from 16 keeps 16", 15, "key M\nwait 1\n", 16},
        {"left from 7 keeps 7", 6, "key K\nwait 1\n", 7},
        {"left from 22 selects 12", 21, "ext 75\nwait 1\n", 12},
        {"down stops at 25", 30, "key H\nwait 1\n", 24},
        {"up from 1 stays", 0, "key h\nwait 1\n", 1},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name));
        std::string script;
        for (int i = 0; i < c.Downs; ++i) script += "key P\nwait 1\n";
        RunCheats(CheatsDoc(25), script + c.Then + "shot sel\nkey 27\n");
        EXPECT_EQ(PressedCheat(LoadShot("sel.png"), 25), c.Selected);
    }
}

struct BoxCase {
    std::string_view Name;
    std::string Body;  // between the cheat line and the next cheat
    int Lines;         // the box's line count
};

// The line count of the box on the screen, found by its close button's label (B + 8), or 0.
int BoxLineCount(const Screen& s, size_t firstLineLength) {
    if (s.empty()) return 0;
    int w = 9 * static_cast<int>(firstLineLength);
    for (int n = 1; n <= 11; ++n)
        if (ReadText(s, 50 + w - 99, 50 + 12 * n + 8, 13, White) == "  Close Box  ") return n;
    return 0;
}

TEST_F(Cheats, SizesTheBoxByTheLinesBeforeTheByte2) {
    std::string eleven, ten;
    for (int i = 1; i <= 11; ++i) eleven += "Line number " + std::to_string(i) + "\r\n";
    for (int i = 1; i <= 10; ++i) ten += "Line number " + std::to_string(i) + "\r\n";
    const BoxCase cases[] = {
        {"three lines, byte 2 on a line of its own", "Line number 1\r\nLine two\r\nLine three\r\n\x02\r\nprinted\r\n",
         4},
        {"three lines, byte 2 on the text line", "Line number 1\r\nLine two\r\nLine three\x02\r\nprinted\r\n", 3},
        {"three lines ended by the next cheat", "Line number 1\r\nLine two\r\nLine three\r\n", 4},
        {"ten lines: the biggest box", ten + "\x02\r\n", 11},
        {"eleven lines show their first ten", eleven + "\x02\r\n", 11},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name));
        std::filesystem::remove("box.png");
        std::string doc = "[Cheats\r\n\x01The cheat\r\n" + c.Body + "\x01Next\r\nnext body\r\n";
        // The box takes the shot and closes on the next key.
        RunCheats(doc, "key 13\nwait 1\nshot box\nkey 27\nwait 1\nkey 27\n");
        Screen s = LoadShot("box.png");
        EXPECT_EQ(BoxLineCount(s, 13), c.Lines);
        EXPECT_EQ(ReadText(s, 50, 38, 9, White), "The cheat");
        EXPECT_EQ(ReadText(s, 55, 58, 13, White), "Line number 1");
        if (c.Lines == 11) {
            EXPECT_EQ(ReadText(s, 55, 58 + 12 * 10, 13, White), std::string(13, ' ')) << "line 11";
        }
    }
}

// A name longer than the 40 characters the list keeps opens by its cut name.
TEST_F(Cheats, OpensACheatWhoseNameWasCutForTheList) {
    const std::string name = "A cheat whose name runs on past the list's forty";
    const std::string wide = "A first line as wide as the title it is under";  // clears the groove
    RunCheats("[Cheats\r\n\x01" + name + "\r\n" + wide + "\r\n\x02\r\n",
              "key 13\nwait 1\nshot box\nkey 27\nwait 1\nkey 27\n");
    Screen s = LoadShot("box.png");
    EXPECT_EQ(BoxLineCount(s, wide.size()), 2);
    EXPECT_EQ(ReadText(s, 50, 38, 40, White), name.substr(0, 40));
}

// A later cheat of the same name opens a box of its own: its lines only, sized for them.
TEST_F(Cheats, ASameNamedCheatOpensABoxOfItsOwnLines) {
    std::string doc =
        "[Cheats\r\n\x01Twin\r\nLine number 1\r\nfirst twin\r\nthird line\r\n\x02\r\n"
        "\x01Other\r\nx\r\n\x02\r\n\x01Twin\r\nLine number 2\r\n\x02\r\n";
    RunCheats(doc, "key 13\nwait 1\nshot first\nkey 27\nwait 1\nshot second\nkey 27\nwait 1\nkey 27\n");
    Screen first = LoadShot("first.png"), second = LoadShot("second.png");
    EXPECT_EQ(BoxLineCount(first, 13), 4);
    EXPECT_EQ(BoxLineCount(second, 13), 2);
    EXPECT_EQ(ReadText(second, 55, 58, 13, White), "Line number 2");
    EXPECT_EQ(ReadText(second, 55, 70, 10, White), std::string(10, ' ')) << "the first twin's lines";
}

// A click opens the cheat under it strictly inside its button; the button shows pressed while
// the box is open and raised again after.
TEST_F(Cheats, OpensACheatOnAClickAndRaisesItsButtonAfter) {
    session::MouseEnabled = true;
    // Cheat 11 is the first of the second column, at (185,135), clear of its box; its first line
    // "Type CODE11" sets the box's width.
    const std::string edge = "click 185 140\nwait 1\nshot edge\n";
    const std::string inside = "click 186 136\nwait 1\nshot open\n";
    RunCheats(CheatsDoc(12), edge + inside + "wait 1\nkey 27\nwait 1\nshot after\nrclick\nwait 1\n");
    EXPECT_EQ(BoxLineCount(LoadShot("edge.png"), 11), 0) << "a click on the edge opened it";
    Screen open = LoadShot("open.png");
    EXPECT_EQ(BoxLineCount(open, 11), 3);
    EXPECT_EQ(ReadText(open, 50, 38, 8, White), "Cheat 11");
    EXPECT_EQ(PressedCheat(open, 12), 11);
    Screen after = LoadShot("after.png");
    EXPECT_EQ(BoxLineCount(after, 11), 0);
    EXPECT_EQ(PressedCheat(after, 12), 0);
}

// The list with a cheat's box over it, and the list exactly as before once the box is closed.
// The golden picture is reviewed by eye when it changes (GLIMMER_UPDATE_GOLDEN=1 rewrites it).
TEST_F(Cheats, ShowsTheBoxOverTheListAndPutsTheListBack) {
    RunCheats(CheatsDoc(25), "shot before\nkey 13\nwait 1\nshot box\nkey 27\nwait 1\nshot after\nkey 27\n");
    Screen before = LoadShot("before.png"), after = LoadShot("after.png");
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(before == after) << "the list was not put back as it was";
    ExpectMatchesGolden(LoadShot("box.png"), "message_box.png");
}

// With the printer option a cheat goes to the printer past its byte 2, up to the next cheat.
TEST_F(Cheats, PrintsACheatPastItsByte2) {
    pc::OpenPrinter();
    session::PrintToPrinter = true;
    // The printing's notice and its outcome, each closed by a key, then Esc for the list.
    RunCheats(CheatsDoc(3), "key P\nwait 1\nkey 13\nwait 1\nkey 27\nwait 1\nkey 27\nwait 1\nkey 27\n");
    session::PrintToPrinter = false;
    std::string printed = ReadBytes(pc::DefaultPrinterFile);
    EXPECT_EQ(printed.substr(0, 9), "Cheat 2\r\n");
    EXPECT_NE(printed.find("Type CODE2"), std::string::npos);
    EXPECT_NE(printed.find("printed only"), std::string::npos);
    EXPECT_EQ(printed.find("Cheat 3"), std::string::npos);
}

}  // namespace
