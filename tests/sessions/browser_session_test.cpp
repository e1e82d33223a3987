// Whole-session test of the real viewer through the sectioned documents: sections A to I from
// the menu, a cheat read in its box, an adventure hint read as text, the screen shots of one
// group seen, and a freshly drawn menu after each. Runs the built binary headless in a folder of
// its own with the built archive.
#include <gtest/gtest.h>

#include "headless_machine.h"
#include "screens/sized_text.h"
#include "session_support.h"
#include "viewers/viewers.h"

namespace {

using namespace testmachine;

const fs::path ContentDir = GLIMMER_CONTENT_DIR;
// The bytes that start an entry line: "{" or the byte 1 in the sectioned documents, the byte 1
// alone in the cheats.
const std::string EntryMarkers = {char(viewers::EntryMarker), char(viewers::EntryByte)};
const std::string CheatMarkers = {char(viewers::EntryByte)};

// What a document's first marker line names, read as the viewers read it: the kept bytes after
// the marker up to the line end, cut at 40. `markers` are the bytes that start an entry.
std::string FirstName(const std::string& doc, std::string_view markers) {
    size_t at = doc.find_first_of(markers);
    if (at == std::string::npos) return "";
    std::string name;
    size_t i = at + 1;
    do {
        auto c = static_cast<uint8_t>(doc[i++]);
        if (viewers::DocCharSet(c) && name.size() < 40) name += static_cast<char>(c);
    } while (i < doc.size() && doc[i] != viewers::CarriageReturn && doc[i] != viewers::EndOfText);
    return name;
}

// The first header line (after the first "["), as the list's heading shows it.
std::string FirstHeader(const std::string& doc) { return FirstName(doc, std::string(1, char(viewers::HeaderMarker))); }

bool IsPictureShot(const fs::path& path) {
    pngreading::Picture picture;
    return pngreading::ReadPng(path.string(), picture) && picture.Width == 320 && picture.Height == 200;
}

struct Section {
    char Letter;
    std::string_view Document;
    std::string_view Shot;
};

class BrowserSession : public ::testing::Test {
protected:
    ScratchFolder Folder;
};

TEST_F(BrowserSession, SectionsAToIOpenAndReturnToTheMenu) {
    ASSERT_TRUE(fs::exists(ContentDir / "ahint30.doc")) << "the documents are not built";
    ASSERT_TRUE(session::InstallArchive(Folder.Path)) << "the content archive is not built";
    const std::string script = ReadBytes(fs::path(GLIMMER_TEST_DIR) / "scripts" / "browser_sections.script");
    session::Result run = session::RunViewer(Folder.Path, script, {"skip"},
                                             {{"GLIMMER_AUDIO", "null"}, {"GLIMMER_FREE_BYTES", "100000000"}});
    ASSERT_EQ(run.ExitCode, 1) << run.Err;

    const Screen golden = LoadShot(fs::path(GLIMMER_TEST_DIR) / ".." / "screens" / "golden" / "main_menu.png");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(ContentAreaDifferences(LoadShot("menu.png"), golden), 0u);

    // Every list: its heading and first entry button, and a fresh menu after it.
    const Section lists[] = {{'b', "ahint30.doc", "b_list"},  {'c', "solut30.doc", "c_list"},
                             {'d', "ghint30a.doc", "d_list"}, {'e', "ghint30b.doc", "e_list"},
                             {'f', "trainers.doc", "f_list"}, {'g', "pcxshots.doc", "g_list"},
                             {'h', "review30.doc", "h_list"}, {'i', "articl30.doc", "i_list"}};
    for (const Section& s : lists) {
        SCOPED_TRACE(std::string(s.Document));
        const std::string doc = ReadBytes(ContentDir / s.Document);
        const std::string heading = FirstHeader(doc), first = FirstName(doc, EntryMarkers);
        Screen list = LoadShot(std::string(s.Shot) + ".png");
        ASSERT_FALSE(list.empty());
        const int h = static_cast<int>(heading.size()) / 2;
        EXPECT_EQ(ReadSizedText(list, 322 - 18 * h, 68, heading.size(), pc::LightGreen, 2), heading);
        EXPECT_EQ(ReadText(list, 75, 179, first.size(), pc::White), first);
        EXPECT_EQ(ContentAreaDifferences(LoadShot(std::string("menu_") + s.Letter + ".png"), golden), 0u)
            << "the menu is not drawn afresh";
    }

    // A: the cheats list, cheat 1 in its box over it, the list back as it was.
    const std::string cheats = ReadBytes(ContentDir / "cheats30.doc");
    const std::string cheat = FirstName(cheats, CheatMarkers);
    Screen cheatList = LoadShot("a_list.png"), box = LoadShot("a_cheat.png");
    EXPECT_EQ(ReadText(cheatList, 50, 139, cheat.size(), pc::White), cheat);
    EXPECT_EQ(ReadText(box, 50, 38, cheat.size(), pc::White), cheat) << "the cheat's box";
    EXPECT_EQ(ContentAreaDifferences(LoadShot("a_closed.png"), cheatList), 0u) << "the box did not put the list back";
    EXPECT_EQ(ContentAreaDifferences(LoadShot("menu_a.png"), golden), 0u);

    // B: entry 1 as text under its name, then the list again.
    const std::string entry = FirstName(ReadBytes(ContentDir / "ahint30.doc"), EntryMarkers);
    EXPECT_EQ(ReadText(LoadShot("b_entry.png"), 50, 74, entry.size(), pc::White), entry);
    EXPECT_EQ(ContentAreaDifferences(LoadShot("b_back.png"), LoadShot("b_list.png")), 0u) << "the list is drawn afresh";

    // G: the two pictures of the second group in the picture mode, then the list.
    EXPECT_TRUE(IsPictureShot("g_picture1.png"));
    EXPECT_TRUE(IsPictureShot("g_picture2.png"));
    Screen back = LoadShot("g_back.png");
    ASSERT_FALSE(back.empty()) << "not back in the 16-colour mode";
    const std::string shotsFirst = FirstName(ReadBytes(ContentDir / "pcxshots.doc"), EntryMarkers);
    EXPECT_EQ(ReadText(back, 75, 179, shotsFirst.size(), pc::White), shotsFirst);
}

// An arrow key brings two key codes; the picture it answers takes both, so nothing is left
// pending to close a box opened later.
TEST_F(BrowserSession, AnArrowOnAScreenShotLeavesNoKeyForALaterBox) {
    ASSERT_TRUE(session::InstallArchive(Folder.Path)) << "the content archive is not built";
    const std::string script = ReadBytes(fs::path(GLIMMER_TEST_DIR) / "scripts" / "arrow_after_picture.script");
    session::Result run = session::RunViewer(Folder.Path, script, {"skip"},
                                             {{"GLIMMER_AUDIO", "null"}, {"GLIMMER_FREE_BYTES", "100000000"}});
    ASSERT_EQ(run.ExitCode, 1) << run.Err;

    EXPECT_TRUE(IsPictureShot("picture1.png"));
    EXPECT_TRUE(IsPictureShot("picture2.png"));
    EXPECT_NE(ReadBytes("picture1.png"), ReadBytes("picture2.png"));
    ASSERT_FALSE(LoadShot("list.png").empty()) << "the arrow did not end the last picture";

    const std::string cheat = FirstName(ReadBytes(ContentDir / "cheats30.doc"), CheatMarkers);
    const Screen cheats = LoadShot("cheats.png");
    for (const char* shot : {"box_open.png", "box_later.png"}) {
        SCOPED_TRACE(shot);
        EXPECT_EQ(ReadText(LoadShot(shot), 50, 38, cheat.size(), pc::White), cheat) << "the box is not open";
    }
    EXPECT_EQ(ContentAreaDifferences(LoadShot("box_closed.png"), cheats), 0u) << "the key did not close the box";
}

}  // namespace
