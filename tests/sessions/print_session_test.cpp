// Whole sessions of the real viewer with trainer entries and the printer: with option "p" an
// article, an entry, a cheat (past its byte 2) and a trainer entry go to LPT1 in that order; and
// without it, opening trainer entry 1 keeps its bonus file past the exit.
#include <gtest/gtest.h>

#include "../headless_machine.h"
#include "../session_support.h"
#include "../viewers/message_box_reading.h"
#include "viewers/doc_format.h"

namespace {

using namespace testmachine;

const fs::path ContentDir = GLIMMER_CONTENT_DIR;
const fs::path Scripts = fs::path(GLIMMER_TEST_DIR) / "scripts";
// The bytes that start an entry line: "{" or the byte 1 in the sectioned documents, the byte 1
// alone in the cheats and trainers.
const std::string EntryMarkers = {char(viewers::EntryMarker), char(viewers::EntryByte)};
const std::string ByteMarkers = {char(viewers::EntryByte)};

bool Kept(uint8_t b) { return (b >= 32 && b <= 122) || (b >= 169 && b <= 223); }

// What printing a section sends, worked out from the document's bytes: from `at` to the first
// byte 1, "{" or the end (a byte 26 or the last byte), each kept byte, CR LF where the next byte
// is a CR or the end.
std::string PrintedFrom(const std::string& doc, size_t at) {
    auto atEnd = [&](size_t i) { return i >= doc.size() || doc[i] == viewers::EndOfText; };
    std::string out;
    for (;;) {
        const uint8_t c = atEnd(at) ? viewers::EndOfText : static_cast<uint8_t>(doc[at++]);
        if (Kept(c)) out += static_cast<char>(c);
        if (atEnd(at) || doc[at] == viewers::CarriageReturn) out += "\r\n";
        if (atEnd(at) || c == viewers::EntryByte || c == viewers::EntryMarker) return out;
    }
}

// An entry as the entry viewers print it: its name line, then its body from the CR that ends
// the marker line. `markers` are the bytes that mark entries in this document.
std::string PrintedEntry(const std::string& doc, const std::string& markers) {
    const size_t marker = doc.find_first_of(markers);
    const size_t lineEnd = doc.find(char(viewers::CarriageReturn), marker + 1);
    std::string name;
    for (size_t i = marker + 1; i < lineEnd && name.size() < 40; ++i)
        if (Kept(static_cast<uint8_t>(doc[i]))) name += doc[i];
    return name + "\r\n" + PrintedFrom(doc, lineEnd);
}

class PrintSession : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(session::InstallArchive(Folder.Path)) << "the content archive is not built"; }

    session::Result Run(const char* script, const std::vector<std::string>& args) {
        return session::RunViewer(Folder.Path, session::ReadFileText(Scripts / script), args,
                                  {{"GLIMMER_AUDIO", "null"}, {"GLIMMER_FREE_BYTES", "100000000"}});
    }

    ScratchFolder Folder;
};

TEST_F(PrintSession, OptionPPrintsAnArticleAnEntryACheatAndATrainerEntry) {
    const session::Result run = Run("print_session.script", {"p"});
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_NE(run.Out.find("Printing has been enabled."), std::string::npos);

    const std::string expected = PrintedFrom(ReadBytes(ContentDir / "chart30.doc"), 0) +
                                 PrintedEntry(ReadBytes(ContentDir / "ahint30.doc"), EntryMarkers) +
                                 PrintedEntry(ReadBytes(ContentDir / "cheats30.doc"), ByteMarkers) +
                                 PrintedEntry(ReadBytes(ContentDir / "trainers.doc"), ByteMarkers);
    const std::string printed = ReadBytes(Folder.Path / pc::DefaultPrinterFile);
    EXPECT_EQ(printed.size(), expected.size());
    EXPECT_TRUE(printed == expected) << "the printout differs from the four sections";
    EXPECT_NE(printed.find("Sent in by Kestrelbane"), std::string::npos) << "the cheat's text after its byte 2";

    EXPECT_EQ(boxreading::BoxDiffers(LoadShot(Folder.Path / "charts_notice.png"), 100, 100, 5, "Print Message",
                                     {"Printing is about to begin....", "", "Ensure that your printer is",
                                      "on-line and that it is loaded", "with some paper!"},
                                     true),
              "");
    // A printed trainer entry is not handed over: its file goes with the rest at the exit.
    EXPECT_FALSE(fs::exists(Folder.Path / "DOOMBATT.ZIP") || fs::exists(Folder.Path / "doombatt.zip"));
}

TEST_F(PrintSession, AnOpenedTrainerEntryKeepsItsFileAloneAfterTheExit) {
    const session::Result run = Run("keep_bonus_file.script", {"skip"});
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    std::vector<std::string> bonusLeft;
    for (const auto& entry : fs::directory_iterator(Folder.Path)) {
        std::string name = entry.path().filename().string();
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const char* bonus : {"doombatt.zip", "doomlev3.zip", "toonsav.arj", "privedit.arj", "rebel-ed.arj",
                                  "blakecht.zip", "blakmp10.zip", "jimp_trn.com", "duke2trn.exe"})
            if (name == bonus) bonusLeft.push_back(name);
    }
    EXPECT_EQ(bonusLeft, std::vector<std::string>{"doombatt.zip"});
    // The box as the session showed it: the description's first line and the file line.
    const Screen box = LoadShot(Folder.Path / "trainer_box.png");
    EXPECT_EQ(ReadText(box, 50, 38, 22, pc::White), "Doom Deathmatch Levels");
    EXPECT_EQ(ReadText(box, 55, 58 + 12 * 8, 21, pc::White), "Filename:doombatt.zip");
}

}  // namespace
