// Tests of the entry-list browser: what its two passes read (header lines, entry names), the
// list screen (a golden picture), the keyboard selection rules, the strict click test, the
// return to the list after an entry, the trainer list's bonus files and the screen-shot groups.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../headless_machine.h"
#include "media/media.h"
#include "ui/ui.h"
#include "session/session.h"
#include "viewers/viewers.h"

namespace {

using namespace testmachine;
using pc::DarkGrey;
using pc::LightGrey;
using pc::White;

class Browser : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadless();
        ui::DrawScreenFrame();
    }
    ScratchFolder Folder;
};

std::string EntryName(int e) { return "Entry number " + std::to_string(e); }

// A sectioned document: a heading, `headers` - 1 further header lines, and `entries` entries of
// two body lines each, every line ended by CR LF.
std::string Sectioned(int headers, int entries) {
    std::string doc = "DOCUMENT TITLE LINE\r\n";
    for (int h = 1; h <= headers; ++h)
        doc += h == 1 ? "[The Heading\r\n" : "[Header line " + std::to_string(h) + "\r\n";
    for (int e = 1; e <= entries; ++e) {
        doc += "{" + EntryName(e) + "\r\n";
        doc += "Body of " + std::to_string(e) + "\r\nSecond line\r\n";
    }
    return doc;
}

// Runs the browser on `doc` with a script; the script must leave it (Esc) and may leave a key
// after that, which the test reads back to see that the browser ended where it should.
// With the mouse in use that is a click, as keys do not end a wait then.
void Browse(const std::string& doc, const std::string& script, viewers::EntryKind kind = viewers::EntryKind::Text) {
    WriteBytes("test.doc", doc);
    hosts::headless::LoadScript(script + (session::MouseEnabled ? "click 1 1\n" : "key Q\n"));
    viewers::BrowseEntries("test.doc", kind);
    int16_t x = 0, y = 0;
    uint8_t key = 0;
    ui::WaitForInput(ui::Prompt::None, false, x, y, key);
    if (session::MouseEnabled) {
        EXPECT_EQ(x, 1) << "the browser did not end where the script says";
    } else {
        EXPECT_EQ(key, 'Q') << "the browser did not end where the script says";
    }
}

std::string Str(std::string_view s) { return std::string(s); }

std::vector<std::string> FirstNames(int n) {
    std::vector<std::string> names;
    for (int e = 1; e <= n; ++e) names.push_back(EntryName(e));
    return names;
}

struct ParseCase {
    std::string_view Name;
    std::string Doc;
    std::vector<std::string> Headers;  // 1 to 9 as read
    int Count;
    std::vector<std::string> Names;  // the first names as read
};

TEST_F(Browser, ReadsNineHeaderLinesAndTheEntryNames) {
    std::string twelve;
    for (int h = 1; h <= 12; ++h) twelve += "[H" + std::to_string(h) + "]\r\n";
    const ParseCase cases[] = {
        {"twelve header lines: nine are used, \"]\" is text",
         twelve + "{One\r\n",
         {"H1]", "H2]", "H3]", "H4]", "H5]", "H6]", "H7]", "H8]", "H9]"},
         1,
         {"One"}},
        {"markers anywhere in a line; byte 1 too; kept characters only",
         "[Head\tline\r\nintro text {Mid line entry\r\nbody\r\n\x01"
         "Second\x82 entry\r\nAnother [header? mid-line\r\n",
         {"Headline", "header? mid-line"},
         2,
         {"Mid line entry", "Second entry"}},
        {"names cut at 40", "{" + std::string(45, 'n') + "\r\n", {}, 1, {std::string(40, 'n')}},
        {"20 entries: 16 listed", Sectioned(1, 20), {"The Heading"}, 16, {EntryName(1), EntryName(2)}},
        {"55 entries: the names past the 50th are not kept", Sectioned(1, 55), {"The Heading"}, 16, FirstNames(50)},
        {"no entries", "[Only a heading\r\ntext\r\n", {"Only a heading"}, 0, {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(Str(c.Name));
        Browse(c.Doc, "key 27\n");
        for (size_t h = 1; h <= 9; ++h)
            EXPECT_EQ(viewers::HeaderLines[h].Str(), h <= c.Headers.size() ? c.Headers[h - 1] : "") << "header " << h;
        EXPECT_EQ(viewers::EntryCount, c.Count);
        for (size_t e = 0; e < c.Names.size(); ++e) EXPECT_EQ(viewers::EntryNames[e + 1].Str(), c.Names[e]);
    }
}

// The entry a pressed button shows (its caption in dark grey), 0 when none or more than one.
int PressedEntry(const Screen& s, int count) {
    int pressed = 0;
    for (int e = 1; e <= count; ++e) {
        int x = e <= 8 ? 70 : 340, y = 175 + 20 * ((e - 1) % 8);
        std::string name = EntryName(e);
        if (ReadText(s, x + 5, y + 4, name.size(), DarkGrey) == name) pressed = pressed == 0 ? e : -1;
    }
    return pressed < 0 ? 0 : pressed;
}

TEST_F(Browser, DrawsTwoColumnsOfEightButtonsAndShowsTheSelection) {
    Browse(Sectioned(9, 20), "shot list\nkey 27\n");
    Screen s = LoadShot("list.png");
    ASSERT_FALSE(s.empty());
    for (int e = 1; e <= 16; ++e) {
        SCOPED_TRACE("entry " + std::to_string(e));
        int x = e <= 8 ? 70 : 340, y = 175 + 20 * ((e - 1) % 8);
        EXPECT_EQ(viewers::EntryX[static_cast<size_t>(e)], x);
        EXPECT_EQ(viewers::EntryY[static_cast<size_t>(e)], y);
        EXPECT_EQ(PixelAt(s, x - 1, y - 1), pc::Black) << "outline";
        EXPECT_EQ(PixelAt(s, x + 230, y + 15), e == 1 ? White : DarkGrey);
        EXPECT_EQ(ReadText(s, x + 5, y + 4, EntryName(e).size(), e == 1 ? DarkGrey : White), EntryName(e));
    }
    // No 17th button: it would start at x 610.
    EXPECT_NE(PixelAt(s, 609, 174), pc::Black);
    // Headers 2 to 9: black, then white one pixel left and one down. The buttons of the first
    // row cover the foot of header 9 from x 69 on.
    for (int k = 2; k <= 9; ++k) {
        std::string header = "Header line " + std::to_string(k);
        if (k == 9) header = "He";
        EXPECT_TRUE(ShowsShadowedText(s, 50, 100 + 10 * (k - 2), header, -1, 1)) << header;
    }
    EXPECT_EQ(PressedEntry(s, 16), 1);
}

// The golden picture is reviewed by eye when it changes (GLIMMER_UPDATE_GOLDEN=1 rewrites it).
TEST_F(Browser, DrawsTheListScreenExactly) {
    session::MouseEnabled = true;
    Browse(Sectioned(9, 12), "shot list\nrclick\nwait 1\n");
    Screen s = LoadShot("list.png");
    ASSERT_FALSE(s.empty());
    ExpectMatchesGolden(s, "browser_list.png");
}

struct KeyCase {
    std::string_view Name;
    std::string Keys;  // script lines, each followed by a short wait
    int Selected;
};

std::string Keys(std::initializer_list<std::string_view> keys) {
    std::string s;
    for (std::string_view k : keys) s += Str(k) + "\nwait 1\n";
    return s;
}

TEST_F(Browser, MovesTheSelectionByKeysWithTenEntries) {
    const KeyCase cases[] = {
        {"right from 3 keeps 3 (no entry 11)", Keys({"key P", "key P", "key M"}), 3},
        {"right from 2 selects 10", Keys({"key P", "key M"}), 10},
        {"left from 5 keeps 5", Keys({"key P", "key P", "key P", "key P", "key K"}), 5},
        {"right then left", Keys({"key M", "key K"}), 1},
        {"arrow keys in two halves, lower case letters", Keys({"ext 80", "key m", "key h", "ext 72"}), 8},
        {"up stops at 1", Keys({"key H", "key P", "key H", "key H"}), 1},
        {"down stops at the last", Keys({"key M", "key P", "key P", "key P"}), 10},
        {"other keys do nothing", Keys({"key P", "key x", "key 9", "key Z"}), 2},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(Str(c.Name));
        Browse(Sectioned(1, 10), c.Keys + "shot sel\nkey 27\n");
        EXPECT_EQ(PressedEntry(LoadShot("sel.png"), 10), c.Selected);
    }
}

// Enter opens the selection; back on the list the selection is entry 1 again.
TEST_F(Browser, SelectsEntryOneAgainAfterAnEntry) {
    Browse(Sectioned(1, 10), Keys({"key P", "key P", "key P", "key P"}) +
                                 "key 13\nwait 1\nshot entry\nkey 27\nwait 1\n" + "shot back\n" + Keys({"key P"}) +
                                 "shot down\nkey 27\n");
    Screen entry = LoadShot("entry.png");
    EXPECT_EQ(ReadText(entry, 50, 74, EntryName(5).size(), White), EntryName(5)) << "entry 5 was not opened";
    EXPECT_EQ(PressedEntry(LoadShot("back.png"), 10), 1);
    EXPECT_EQ(PressedEntry(LoadShot("down.png"), 10), 2);
}

struct ClickCase {
    std::string_view Name;
    int X, Y;
    int Opens;  // the entry opened, 0 for none
};

// Entry 1 spans (70,175)-(300,190), entry 2 starts at y 195, entry 9 at x 340.
TEST_F(Browser, OpensAnEntryOnlyOnAClickStrictlyInsideItsButton) {
    const ClickCase cases[] = {
        {"left edge", 70, 180, 0},         {"right edge", 300, 180, 0},
        {"top edge", 150, 175, 0},         {"bottom edge", 150, 190, 0},
        {"gap below", 150, 192, 0},        {"gap between columns", 320, 180, 0},
        {"inside the corner", 71, 176, 1}, {"inside the far corner", 299, 189, 1},
        {"entry 10", 341, 196, 10},
    };
    session::MouseEnabled = true;
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(Str(c.Name));
        std::string click = "click " + std::to_string(c.X) + " " + std::to_string(c.Y) + "\nwait 1\n";
        std::filesystem::remove("after.png");
        Browse(Sectioned(1, 10), click + "shot after\nrclick\nwait 1\n" + (c.Opens != 0 ? "rclick\nwait 1\n" : ""));
        Screen s = LoadShot("after.png");
        ASSERT_FALSE(s.empty());
        if (c.Opens != 0) {
            EXPECT_EQ(ReadText(s, 50, 74, EntryName(c.Opens).size(), White), EntryName(c.Opens));
        } else {
            EXPECT_EQ(ReadText(s, 75, 179, EntryName(1).size(), White), EntryName(1)) << "the list is gone";
            EXPECT_EQ(PressedEntry(s, 10), 0);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Trainer entries

// On the trainer list the chosen entry opens as its bonus file's box, which hands that file
// (and no other) over to the user.
TEST_F(Browser, OpensATrainerEntryAsTheBoxOfItsBonusFile) {
    session::ResetBonusFiles();
    std::string doc = "DOCUMENT TITLE LINE\r\n[The Heading\r\n";
    for (int e = 1; e <= 3; ++e) doc += "\x01" + EntryName(e) + "\r\nAbout file " + std::to_string(e) + "\r\n";
    Browse(doc, Keys({"key P"}) + "key 13\nwait 1\nkey 13\nwait 1\nkey 27\n", viewers::EntryKind::BonusFile);
    for (size_t i = 0; i < session::BonusFiles.size(); ++i)
        EXPECT_EQ(session::BonusFiles[i].Kept, i == 1) << "bonus file " << i + 1;
}

// ---------------------------------------------------------------------------------------------
// Screen shots

// A picture whose every pixel is `colour`, with that colour a grey of the given level.
std::string PlainPicture(uint8_t colour, uint8_t level) {
    std::string file(128, '\0');
    file[1] = 5;
    for (int i = 0; i < 64000 / 63; ++i) file += std::string{static_cast<char>(0xFF), static_cast<char>(colour)};
    file += std::string{static_cast<char>(0xC0 + 64000 % 63), static_cast<char>(colour)};
    file += '\x0C';
    std::string palette(768, '\0');
    for (int k = 0; k < 3; ++k) palette[static_cast<size_t>(colour * 3 + k)] = static_cast<char>(level);
    return file + palette;
}

// The colour at the top-left of a 320x200 picture shot, or -1 when the shot is missing or of
// another mode.
int PictureShotLevel(const fs::path& path) {
    pngreading::Picture picture;
    bool ok = pngreading::ReadPng(path.string(), picture) && picture.Width == 320 && picture.Height == 200;
    return ok ? picture.Rgb[0] : -1;
}

std::string PcxShots() {
    std::string doc = "[Screen Shots\r\n";
    for (int e = 1; e <= 7; ++e) doc += "{" + EntryName(e) + "\r\nShots\r\n";
    return doc;
}

struct ShotCase {
    std::string_view Name;
    std::string Script;       // from the list shown, back to the list shown
    std::vector<int> Levels;  // the grey level of shots pic1, pic2, ...; -1 none taken
    bool SecondLoaded;        // metlace2.pcx, the second of group 2, was decoded
};

TEST_F(Browser, ShowsTheScreenShotsOfAGroup) {
    WriteBytes("metlace1.pcx", PlainPicture(1, 160));
    WriteBytes("metlace2.pcx", PlainPicture(2, 200));
    for (int i = 1; i <= 4; ++i)
        WriteBytes("bstone" + std::to_string(i) + ".pcx", PlainPicture(3, static_cast<uint8_t>(40 * i)));
    const ShotCase cases[] = {
        {"group 2 through", "key P\nkey 13\nshot pic1\nkey A\nshot pic2\nkey B\n", {160, 200}, true},
        {"Esc on the first picture of group 2 skips the second",
         "key P\nkey 13\nshot pic1\nkey 27\nshot pic2\n",
         {160, -1},
         false},
        {"after an arrow the next picture waits for its own key",
         "key P\nkey 13\nshot pic1\next 75\nshot pic2\nkey B\n",
         {160, 200},
         true},
        {"Esc on the second of group 1's four",
         "key 13\nshot pic1\nkey A\nshot pic2\nkey 27\nshot pic3\n",
         {40, 80, -1},
         false},
        {"entry 7 has no pictures", "key P\nkey P\nkey P\nkey P\nkey P\nkey P\nkey 13\nshot pic1\n", {-1}, false},
    };
    for (const ShotCase& c : cases) {
        SCOPED_TRACE(Str(c.Name));
        for (const char* shot : {"pic1.png", "pic2.png", "pic3.png", "list.png"}) std::filesystem::remove(shot);
        media::PicturePalette.fill(0);
        Browse(PcxShots(), c.Script + "wait 1\nshot list\nkey 27\n", viewers::EntryKind::ScreenShots);
        for (size_t i = 0; i < c.Levels.size(); ++i)
            EXPECT_EQ(PictureShotLevel("pic" + std::to_string(i + 1) + ".png"), c.Levels[i]) << "picture " << i + 1;
        EXPECT_EQ(media::PicturePalette[6], c.SecondLoaded ? 200 >> 2 : 0);
        Screen list = LoadShot("list.png");
        ASSERT_FALSE(list.empty()) << "not back on the list in the 16-colour mode";
        EXPECT_EQ(ReadText(list, 75, 179, EntryName(1).size(), DarkGrey), EntryName(1));
        EXPECT_EQ(PixelAt(list, 1, 1), White) << "the screen frame";
    }
}

}  // namespace
