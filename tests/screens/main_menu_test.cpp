// Tests of the main menu: the tables start-up fills, the screen (a golden picture), the strict
// hit test, letters in either case, the keyboard's pressed selection (cursor keys and Return),
// Esc and the right button, and the documents each section opens.
#include <gtest/gtest.h>

#include "headless_machine.h"
#include "ui/ui.h"
#include "screens/screens.h"
#include "session/session.h"
#include "viewers/viewers.h"

namespace {

using namespace testmachine;

// Every document the menu opens, each with a title of its own so a test sees which one the
// pager shows.
struct MenuDocument {
    char Letter;
    std::string_view FileName;
};

constexpr MenuDocument MenuDocuments[] = {
    {'A', "cheats30.doc"}, {'B', "ahint30.doc"},  {'C', "solut30.doc"},  {'D', "ghint30a.doc"}, {'E', "ghint30b.doc"},
    {'F', "trainers.doc"}, {'G', "pcxshots.doc"}, {'H', "review30.doc"}, {'I', "articl30.doc"}, {'J', "advert30.doc"},
    {'K', "chart30.doc"},  {'L', "backiss.doc"},  {'M', "index30.doc"},  {'N', "helpme30.doc"}, {'P', "endtro30.doc"},
};

std::string TitleOf(char letter) { return std::string("Document of section ") + letter; }

class MainMenu : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadless();
        screens::BuildTables();
        for (const MenuDocument& d : MenuDocuments)
            WriteBytes(std::string(d.FileName), TitleOf(d.Letter) + "\r\nSome text\r\n");
    }

    // The menu as DrawMainMenu leaves it on a fresh frame.
    Screen PlainMenu() {
        ui::DrawScreenFrame();
        screens::DrawMainMenu();
        return CurrentScreen();
    }

    // The menu as a pass shows it: without a mouse, the selection at A drawn pressed.
    Screen MenuAsShown() {
        Screen plain = PlainMenu();
        if (session::MouseEnabled) return plain;
        ui::DrawButton(75, 100, 275, 115, " A. Glimmer Section", true);
        Screen shown = CurrentScreen();
        ui::DrawButton(75, 100, 275, 115, " A. Glimmer Section", false);
        return shown;
    }

    ScratchFolder Folder;
};

// The input a test ends its script with, and the check that it reached a wait of the test's
// own: so the menu pass took exactly the input before it, and nothing else waited after it.
std::string_view Sentinel() { return session::MouseEnabled ? "wait 1\nclick 1 2\n" : "wait 1\nkey Q\n"; }

void ExpectSentinel() {
    int16_t x = 0, y = 0;
    uint8_t key = 0;
    ui::WaitForInput(ui::Prompt::None, false, x, y, key);
    if (session::MouseEnabled) {
        EXPECT_EQ(x, 1) << "the menu pass did not end where it should";
    } else {
        EXPECT_EQ(key, 'Q') << "the menu pass did not end where it should";
    }
}

TEST_F(MainMenu, BuildTablesStartsWithTuneOneAndNoBonusFileKept) {
    screens::CurrentTune = '3';
    for (auto& bonus : session::BonusFiles) bonus.Kept = true;
    screens::BuildTables();
    EXPECT_EQ(screens::CurrentTune, '1');
    EXPECT_EQ(screens::TuneTable[0].FileName, "one.mod") << "the tune the intro starts";
    for (const auto& bonus : session::BonusFiles) {
        EXPECT_FALSE(bonus.Kept);
        EXPECT_FALSE(bonus.FileName.Empty());
    }
}

// The golden picture is reviewed by eye whenever it changes (GLIMMER_UPDATE_GOLDEN=1 rewrites it).
TEST_F(MainMenu, DrawsTheMenuScreenExactly) {
    session::MouseEnabled = true;
    ExpectMatchesGolden(PlainMenu(), "main_menu.png");
    // Without a mouse: the keyboard's help lines and the selection at A, pressed.
    session::MouseEnabled = false;
    ui::DrawScreenFrame();
    hosts::headless::LoadScript("shot keyboard\nkey Q\n");
    screens::RunMainMenu();
    ExpectMatchesGolden(LoadShot("keyboard.png"), "main_menu_keyboard.png");
}

TEST_F(MainMenu, HelpLinesFollowTheMouseSetting) {
    struct HelpCase {
        bool Mouse;
        std::string_view First, Second;
    };
    for (const HelpCase& c :
         {HelpCase{true, "Select an item with the left mouse button.", "Quit the program or a menu with the right."},
          HelpCase{false, "Select an item using the up and down cursor",
                   " keys, press Return to select, Esc to quit"}}) {
        session::MouseEnabled = c.Mouse;
        Screen s = PlainMenu();
        // White text at x 154 over a black shadow one pixel right and down.
        EXPECT_TRUE(ShowsShadowedText(s, 155, 300, c.First, -1, -1)) << c.First;
        EXPECT_TRUE(ShowsShadowedText(s, 155, 315, c.Second, -1, -1)) << c.Second;
    }
}

enum class Opens { Nothing, PagerOf, Exit };

struct ChoiceCase {
    std::string_view Name;
    bool Mouse;
    std::string_view Input;
    Opens What;
    char Letter = 0;  // PagerOf: the section whose document the pager shows
};

// One pass of the menu for each input: what it opened, seen on the screen. A pass that opens
// nothing returns with the menu as it was; the exit is answered no and leaves the menu as it was
// too. (Clicks inside A are in EverySectionOpensItsOwnDocument.)
TEST_F(MainMenu, ChoosesWithTheStrictHitTestLettersAndButtons) {
    const ChoiceCase cases[] = {
        {"click on A's left border", true, "click 75 101", Opens::Nothing},
        {"click on A's bottom border", true, "click 76 115", Opens::Nothing},
        {"click on A's right border", true, "click 275 101", Opens::Nothing},
        {"click between the columns", true, "click 300 150", Opens::Nothing},
        {"click between J and K", true, "click 351 136", Opens::Nothing},
        {"click on J's left border", true, "click 350 121", Opens::Nothing},
        {"click inside J", true, "click 351 121", Opens::PagerOf, 'J'},
        {"click inside K", true, "click 400 150", Opens::PagerOf, 'K'},
        {"click inside L", true, "click 400 170", Opens::PagerOf, 'L'},
        {"click inside M", true, "click 400 190", Opens::PagerOf, 'M'},
        {"click inside N's far corner", true, "click 549 214", Opens::PagerOf, 'N'},
        {"both buttons on J: J wins", true, "both 351 121", Opens::PagerOf, 'J'},
        {"right button on J: the exit", true, "rclick 351 121", Opens::Exit},
        {"both buttons off the sections: the exit", true, "both 300 300", Opens::Exit},
        {"typed letters do nothing with the mouse", true, "wait 1\nkey j\nwait 1\nclick 300 300", Opens::Nothing},
        {"typed Esc is not seen with the mouse", true, "wait 1\nkey 27\nwait 1\nclick 300 300", Opens::Nothing},
        {"letter j", false, "key j", Opens::PagerOf, 'J'},
        {"letter J", false, "key J", Opens::PagerOf, 'J'},
        {"letter k", false, "key k", Opens::PagerOf, 'K'},
        {"letter L", false, "key L", Opens::PagerOf, 'L'},
        {"letter m", false, "key m", Opens::PagerOf, 'M'},
        {"letter n", false, "key n", Opens::PagerOf, 'N'},
        {"a letter past P chooses nothing", false, "key Q", Opens::Nothing},
        {"without the mouse a click is no choice", false, "click 351 121", Opens::Nothing},
        {"without the mouse the right button is the exit", false, "rclick 351 121", Opens::Exit},
        {"Esc", false, "key 27", Opens::Exit},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name));
        session::MouseEnabled = c.Mouse;
        Screen before = MenuAsShown();
        std::string script = std::string(c.Input) + "\nwait 1\n";
        if (c.What == Opens::PagerOf) script += "shot opened\n" + std::string(c.Mouse ? "rclick" : "key 27") + "\n";
        if (c.What == Opens::Exit) script += "shot question\nkey n\n";
        hosts::headless::LoadScript(script + std::string(Sentinel()));
        screens::RunMainMenu();
        Screen after = CurrentScreen();

        switch (c.What) {
            case Opens::Nothing:
            case Opens::Exit: EXPECT_TRUE(after == before) << "the menu should be as it was"; break;
            case Opens::PagerOf: {
                Screen opened = LoadShot("opened.png");
                EXPECT_EQ(ReadText(opened, 50, 74, TitleOf(c.Letter).size(), pc::White), TitleOf(c.Letter));
                for (int y = 60; y <= 341; y += 7)  // the pager returns with the content area wiped
                    for (int x = 42; x <= 601; x += 7) ASSERT_EQ(PixelAt(after, x, y), pc::LightGrey);
                break;
            }
        }
        if (c.What == Opens::Exit) {
            Screen question = LoadShot("question.png");
            EXPECT_EQ(ReadText(question, 227, 148, 26, pc::White), "Do you want to quit (y/n)?");
        }
        ExpectSentinel();
        fs::remove("opened.png");
        fs::remove("question.png");
    }
}

// Section index of the button drawn pressed (its caption in dark grey), -1 for none or several.
int PressedSection(const Screen& s) {
    int pressed = -1;
    for (int i = 0; i < 16; ++i) {
        const int x = i < 8 ? 75 : 350, y = 100 + 20 * (i % 8);
        const std::string label = std::string(" ") + static_cast<char>('A' + i) + ". ";
        if (ReadText(s, x + 5, y + 4, label.size(), pc::DarkGrey) == label) pressed = pressed < 0 ? i : 99;
    }
    return pressed == 99 ? -1 : pressed;
}

struct SelectionCase {
    std::string_view Keys;  // script lines before Return
    char Selected;
};

// Without a mouse the selection starts at A, pressed; the cursor keys move it up and down within
// a column and left and right across, never as the letters their scan codes equal (72 is H,
// 80 is P); Return opens it. A section whose document is missing stops with run-time error 2,
// so the exit code tells that the selected section opened and no other.
TEST_F(MainMenu, WithoutAMouseCursorKeysMoveThePressedSelectionAndReturnOpensIt) {
    const SelectionCase cases[] = {
        {"", 'A'},
        {"ext 80", 'B'},
        {"ext 72", 'A'},
        {"ext 80\next 80\next 80\next 80\next 80\next 80\next 80\next 80", 'H'},
        {"ext 77", 'I'},
        {"ext 77\next 77", 'I'},
        {"ext 80\next 77\next 75", 'B'},
        {"ext 75", 'A'},
        {"ext 77\next 80\next 80\next 80\next 80\nkey Z", 'M'},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(std::string(c.Keys));
        const MenuDocument* doc = nullptr;
        for (const MenuDocument& d : MenuDocuments)
            if (d.Letter == c.Selected) doc = &d;
        ASSERT_NE(doc, nullptr);
        PlainMenu();
        fs::remove("selected.png");
        fs::remove(std::string(doc->FileName));
        std::string script;
        for (std::string_view rest = c.Keys; !rest.empty();) {
            size_t end = rest.find('\n');
            script += std::string(rest.substr(0, end)) + "\nwait 1\n";
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
        hosts::headless::LoadScript(script + "shot selected\nkey 13\n");
        EXPECT_EXIT(
            {
                for (;;) screens::RunMainMenu();  // "key Z" chooses nothing: a second pass
            },
            ::testing::ExitedWithCode(2), "Runtime error 2");
        EXPECT_EQ(PressedSection(LoadShot("selected.png")), c.Selected - 'A');
        WriteBytes(std::string(doc->FileName), TitleOf(doc->Letter) + "\r\nSome text\r\n");
    }
}

// A letter opens its section at once wherever the selection is; the next pass starts at A.
TEST_F(MainMenu, ALetterOpensItsSectionAtOnceAndTheSelectionStartsAgainAtA) {
    PlainMenu();
    hosts::headless::LoadScript("ext 80\nwait 1\nkey k\nwait 1\nshot opened\nkey 27\nwait 1\nshot menu\nkey Q\n" +
                                std::string(Sentinel()));
    screens::RunMainMenu();
    EXPECT_EQ(ReadText(LoadShot("opened.png"), 50, 74, TitleOf('K').size(), pc::White), TitleOf('K'));
    screens::RunMainMenu();
    EXPECT_EQ(PressedSection(LoadShot("menu.png")), 0);
    ExpectSentinel();
}

struct DispatchCase {
    std::string_view Input;
    int Passes;
    char Letter;
};

// Each section's viewer opens its own document first: with only that one missing the pass
// stops with run-time error 2, while a wrong viewer would find its document and wait for input.
TEST_F(MainMenu, EverySectionOpensItsOwnDocument) {
    const DispatchCase cases[] = {
        {"click 76 101", 1, 'A'}, {"click 274 114", 1, 'A'}, {"key b", 1, 'B'}, {"key C", 1, 'C'},
        {"key d", 1, 'D'},        {"key E", 1, 'E'},         {"key f", 1, 'F'}, {"key g", 1, 'G'},
        {"key H", 1, 'H'},        {"key i", 1, 'I'},         {"key J", 1, 'J'}, {"key k", 1, 'K'},
        {"key L", 1, 'L'},        {"key m", 1, 'M'},         {"key N", 1, 'N'}, {"key p", 1, 'P'},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(std::string(c.Input));
        const MenuDocument* doc = nullptr;
        for (const MenuDocument& d : MenuDocuments)
            if (d.Letter == c.Letter) doc = &d;
        ASSERT_NE(doc, nullptr);
        session::MouseEnabled = c.Input.rfind("click", 0) == 0;
        PlainMenu();
        fs::remove(std::string(doc->FileName));
        hosts::headless::LoadScript(std::string(c.Input) + "\n");
        EXPECT_EXIT(
            {
                for (int pass = 0; pass < c.Passes; ++pass) screens::RunMainMenu();
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(2), "Runtime error 2");
        WriteBytes(std::string(doc->FileName), TitleOf(doc->Letter) + "\r\nSome text\r\n");
    }
}

}  // namespace
