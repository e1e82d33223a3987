// Tests of the trainer entries: the box with the description and the file name (line counts 9
// and 10), the kept flag and what the cleanup then leaves, printing instead of the box, the
// entries that name no file or never match, and names cut for the list.
#include <gtest/gtest.h>

#include "../headless_machine.h"
#include "message_box_reading.h"
#include "session/session.h"
#include "viewers/viewers.h"

namespace {

using namespace testmachine;

const fs::path ContentDir = GLIMMER_CONTENT_DIR;

class BonusEntry : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadless(pc::MouseKind::None);
        session::ResetBonusFiles();
    }
    void TearDown() override { viewers::CloseDocFile(); }

    // The trainer document as the browser leaves it: open on DocFile, with its entry names.
    void OpenTrainers(const std::string& file, const std::vector<std::string>& names) {
        viewers::DocName = file;
        viewers::OpenDocFile(file);
        for (auto& name : viewers::EntryNames) name.Clear();
        for (size_t e = 0; e < names.size(); ++e) viewers::EntryNames[e + 1] = names[e];
        viewers::EntryCount = static_cast<int16_t>(names.size());
    }

    // Opens the entry with one key for each box it shows; the boxes' screenshots are box1, box2...
    void Open(int entry, int boxes = 1) {
        std::string script;
        for (int k = 1; k <= boxes; ++k) script += "shot box" + std::to_string(k) + "\nwait 1\nkey 13\n";
        hosts::headless::LoadScript(script);
        viewers::ShowBonusEntry(entry);
    }

    std::string BoxDiffers(int box, int lineCount, const std::string& title, const ui::BoxLines& lines) {
        return boxreading::BoxDiffers(LoadShot("box" + std::to_string(box) + ".png"), 50, 50, lineCount, title, lines);
    }

    int KeptCount() {
        int kept = 0;
        for (const auto& file : session::BonusFiles) kept += file.Kept;
        return kept;
    }

    ScratchFolder Folder;
};

// The description lines of a trainer entry, read straight from the document's bytes.
std::vector<std::string> DescriptionOf(const std::string& doc, const std::string& name) {
    std::vector<std::string> lines;
    size_t at = doc.find(char(viewers::EntryByte) + name + "\r\n");
    if (at == std::string::npos) return lines;
    at += name.size() + 3;
    while (at < doc.size() && doc[at] != viewers::EntryByte) {
        size_t end = doc.find("\r\n", at);
        lines.push_back(doc.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

TEST_F(BonusEntry, TrainerEntryOneShowsItsDescriptionAndFileAndOnlyThatFileSurvivesTheCleanup) {
    ASSERT_TRUE(fs::exists(ContentDir / "trainers.doc")) << "the documents are not built";
    fs::copy_file(ContentDir / "trainers.doc", "trainers.doc");
    const std::string title = "Doom Deathmatch Levels";
    const std::vector<std::string> description = DescriptionOf(ReadBytes("trainers.doc"), title);
    ASSERT_GE(description.size(), 1u);
    ASSERT_LE(description.size(), 8u) << "the box shows eight description lines";

    OpenTrainers("trainers.doc", {title});
    Open(1);
    ui::BoxLines lines;
    for (size_t k = 0; k < description.size(); ++k) lines[k] = description[k];
    lines[8] = "Filename:doombatt.zip";
    EXPECT_EQ(BoxDiffers(1, 9, title, lines), "");
    EXPECT_TRUE(session::BonusFiles[0].Kept);
    EXPECT_EQ(KeptCount(), 1);

    // The cleanup at the exit leaves the one file the user was handed.
    for (const auto& file : session::BonusFiles) {
        ASSERT_TRUE(fs::exists(ContentDir / file.FileName.Str())) << file.FileName.Str();
        fs::copy_file(ContentDir / file.FileName.Str(), file.FileName.Str());
    }
    session::CleanupContentFiles();
    for (const auto& file : session::BonusFiles)
        EXPECT_EQ(fs::exists(file.FileName.Str()), file.FileName == "doombatt.zip") << file.FileName.Str();
}

// Descriptions of 3 and 12 lines: boxes of 9 and 10 lines; lines 9 and 10 of a description never
// show, the file line takes line 9.
TEST_F(BonusEntry, TheBoxHasNineLinesOrTenAfterTenLineEnds) {
    std::string doc = "[Trainers\r\n\x01Short\r\n";
    for (int k = 1; k <= 3; ++k) doc += "Short description, line " + std::to_string(k) + "\r\n";
    doc += "\x01Long\r\n";
    for (int k = 1; k <= 12; ++k) doc += "Long description, line " + std::to_string(k) + "\r\n";
    doc += "\x01Third\r\nx\r\n";
    WriteBytes("t.doc", doc);
    OpenTrainers("t.doc", {"Short", "Long", "Third"});

    Open(1);
    ui::BoxLines shortLines = {"Short description, line 1", "Short description, line 2", "Short description, line 3"};
    shortLines[8] = "Filename:doombatt.zip";
    EXPECT_EQ(BoxDiffers(1, 9, "Short", shortLines), "");

    Open(2);
    ui::BoxLines longLines;
    for (int k = 1; k <= 8; ++k) longLines[static_cast<size_t>(k - 1)] = "Long description, line " + std::to_string(k);
    longLines[8] = "Filename:doomlev3.zip";
    EXPECT_EQ(BoxDiffers(1, 10, "Long", longLines), "");
    EXPECT_TRUE(session::BonusFiles[0].Kept && session::BonusFiles[1].Kept);
    EXPECT_EQ(KeptCount(), 2);
}

TEST_F(BonusEntry, PrintingAnEntryPrintsItsNameAndDescriptionAndKeepsNothing) {
    WriteBytes("t.doc", "[Trainers\r\n\x01One\r\nFirst line\r\nSecond line\r\n\x01Two\r\nnot this\r\n");
    OpenTrainers("t.doc", {"One", "Two"});
    session::PrintToPrinter = true;
    pc::OpenPrinter();
    Open(1, 2);  // the notice and the completed box
    session::PrintToPrinter = false;
    EXPECT_EQ(ReadBytes(Folder.Path / pc::DefaultPrinterFile), "One\r\nFirst line\r\nSecond line\r\n");
    EXPECT_EQ(
        boxreading::BoxDiffers(LoadShot("box2.png"), 100, 100, 1, "Print Message", {"Printing has been completed"}),
        "");
    EXPECT_EQ(KeptCount(), 0);
}

// The document holds one entry per bonus file; a tenth entry shows its box with no file name.
TEST_F(BonusEntry, AnEntryPastTheNinthNamesNoFileAndKeepsNothing) {
    std::string doc;
    std::vector<std::string> names;
    for (int e = 1; e <= 10; ++e) {
        names.push_back("Entry " + std::to_string(e));
        doc += "\x01" + names.back() + "\r\nThe description of entry " + std::to_string(e) + "\r\n";
    }
    WriteBytes("t.doc", doc);
    OpenTrainers("t.doc", names);
    Open(10);
    ui::BoxLines lines = {"The description of entry 10"};
    lines[8] = "Filename:";
    EXPECT_EQ(BoxDiffers(1, 9, "Entry 10", lines), "");
    EXPECT_EQ(KeptCount(), 0);
}

// A "{" entry line never matches: no box, nothing kept. A name longer than the list keeps
// opens by its cut name and its file is kept.
TEST_F(BonusEntry, ABracedEntryShowsNothingAndALongNameOpensByItsCutName) {
    const std::string longName(45, 'n');
    const std::string wide = "A description as wide as its long title";  // clears the groove
    WriteBytes("t.doc", "{Braced\r\nA description nobody sees\r\n\x01" + longName + "\r\n" + wide + "\r\n");
    OpenTrainers("t.doc", {"Braced", longName.substr(0, 40)});
    Open(1);
    EXPECT_FALSE(fs::exists("box1.png")) << "a box was shown";
    EXPECT_EQ(KeptCount(), 0);
    Open(2);
    ui::BoxLines lines = {wide};
    lines[8] = "Filename:doomlev3.zip";
    EXPECT_EQ(BoxDiffers(1, 9, longName.substr(0, 40), lines), "");
    EXPECT_TRUE(session::BonusFiles[1].Kept);
    EXPECT_EQ(KeptCount(), 1);
}

// The search runs on after the box: a later entry of the same name opens a second box, with its
// own description.
TEST_F(BonusEntry, ALaterEntryOfTheSameNameOpensASecondBoxWithItsOwnText) {
    WriteBytes("t.doc",
               "\x01Twin\r\nThe first twin's description\r\n\x01Other\r\nx\r\n\x01Twin\r\nThe second twin's text\r\n");
    OpenTrainers("t.doc", {"Twin", "Other", "Twin"});
    Open(1, 2);
    ui::BoxLines first = {"The first twin's description"}, second = {"The second twin's text"};
    first[8] = second[8] = "Filename:doombatt.zip";
    EXPECT_EQ(BoxDiffers(1, 9, "Twin", first), "");
    EXPECT_EQ(BoxDiffers(2, 9, "Twin", second), "");
}

}  // namespace
