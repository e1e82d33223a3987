// Tests of printing: the bytes that reach the printer for a table of small sections (line ends,
// kept characters, the section's end), the name line of an entry, and the message boxes of a
// printout that completes, of a printer that fails at once or part way, and of one never opened.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "../child_process.h"
#include "../headless_machine.h"
#include "message_box_reading.h"
#include "hosts/hosts.h"
#include "pc/state.h"
#include "viewers/viewers.h"

namespace {

using namespace testmachine;

const ui::BoxLines NoticeLines = {"Printing is about to begin....", "", "Ensure that your printer is",
                                  "on-line and that it is loaded", "with some paper!"};
const ui::BoxLines ErrorLines = {"Error                       ",
                                 "",
                                 "The printer is not responding",
                                 "",
                                 "Please ensure it is connected,",
                                 "on-line and the paper is fed",
                                 "in correctly."};
const ui::BoxLines CompletedLines = {"Printing has been completed"};
const ui::BoxLines TerminatedLines = {"Because there was an error when printing", "the printing has been terminated.",
                                      "", "Please check your printer and try again."};

// One key for each box; the wait keeps the key away from the box's flush of the keyboard.
std::string CloseBoxes(std::initializer_list<const char*> shots) {
    std::string script;
    for (const char* shot : shots) script += std::string("shot ") + shot + "\nwait 1\nkey 13\n";
    return script;
}

void ExpectBox(const char* shot, int lineCount, const ui::BoxLines& lines) {
    Screen screen = LoadShot(std::string(shot) + ".png");
    EXPECT_EQ(boxreading::BoxDiffers(screen, 100, 100, lineCount, "Print Message", lines), "") << shot;
}

class Printing : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadless(pc::MouseKind::None);
        pc::OpenPrinter();  // LPT1.PRN in the scratch folder
        viewers::PrinterFailed = false;
    }
    void TearDown() override { viewers::CloseDocFile(); }

    // Opens the document and, for an entry, reads past its marker line as the entry viewers do.
    void OpenSection(const std::string& doc, bool entry) {
        WriteBytes("a.doc", doc);
        viewers::OpenDocFile("a.doc");
        if (!entry) return;
        while (viewers::ReadDocChar() != '{') {
        }
        pc::FixedString<50> name;
        viewers::ReadMarkerLine(name);
    }

    std::string Printed() { return ReadBytes(Folder.Path / pc::DefaultPrinterFile); }

    ScratchFolder Folder;
};

// Where a printout starts and ends: an entry from after its "{" line, with its name line first,
// to the next marker; a section from the first byte to the first marker; an article to its end.
enum class From { Entry, Start, Article };

struct PrintCase {
    const char* What;
    std::string Doc;
    From Kind;
    std::string Expected;
};

const std::vector<PrintCase> PrintCases = {
    {"three lines of an entry, the next entry's marker ends it",
     "[Head\r\n{One\r\nLine one\r\nLine two\r\nLine three\r\n{Two\r\nnot printed\r\n", From::Entry,
     "One\r\nLine one\r\nLine two\r\nLine three\r\n"},
    {"an article with two empty lines between paragraphs; the end of the file sees one more line end",
     "Title\r\nFirst paragraph.\r\n\r\n\r\nSecond paragraph.\r\n", From::Start,
     "Title\r\nFirst paragraph.\r\n\r\n\r\nSecond paragraph.\r\n\r\n"},
    {"a line of 100 kept characters is not cut", std::string(100, 'w') + "\r\nend", From::Start,
     std::string(100, 'w') + "\r\nend\r\n"},
    {"tabs, accented letters, | ~ } and 127 left out; box-drawing characters kept",
     "a\tb\x82\x90\xA0\xE0\xFF|~}\x7F"
     "c \xB3\xC4\xC9\xDB\r\n",
     From::Start, "abc \xB3\xC4\xC9\xDB\r\n\r\n"},
    {"a { in the middle of line 3 ends the section with a line end", "Line 1\r\nLine 2\r\nLine{3 rest\r\nLine 4\r\n",
     From::Start, "Line 1\r\nLine 2\r\nLine\r\n"},
    {"a byte 1 ends the section; a byte 2 does not", "Cheat\x02 more\r\nafter\r\n\x01Next\r\n", From::Start,
     "Cheat more\r\nafter\r\n"},
    {"an entry cut by a byte 1 in the middle of a line ends with a line end", "{One\r\nbody\r\nlast\x01Two\r\n",
     From::Entry, "One\r\nbody\r\nlast\r\n"},
    {"an article prints past { and byte 1 to its end", "Title\r\nLine{3 rest\r\n\x01x\r\nend\r\n", From::Article,
     "Title\r\nLine3 rest\r\nx\r\nend\r\n\r\n"},
    {"a byte 26 ends the section like the end of the file",
     "ab\r\ncd\x1a"
     "ef\r\n",
     From::Start, "ab\r\ncd\r\n"},
    {"an empty document prints one line end", "", From::Start, "\r\n"},
};

TEST_F(Printing, SendsTheSectionsKeptBytesWithCrLfLineEnds) {
    for (const PrintCase& c : PrintCases) {
        SCOPED_TRACE(c.What);
        std::filesystem::remove(Folder.Path / pc::DefaultPrinterFile);
        pc::OpenPrinter();
        OpenSection(c.Doc, c.Kind == From::Entry);
        hosts::headless::LoadScript(CloseBoxes({"notice", "completed"}));
        if (c.Kind == From::Entry) viewers::PrintNameLine("One");
        if (c.Kind == From::Article) {
            viewers::PrintWholeDocument();
        } else {
            viewers::PrintSection();
        }
        EXPECT_EQ(Printed(), c.Expected);
        EXPECT_FALSE(viewers::PrinterFailed);
    }
}

TEST_F(Printing, LeavesTheDocumentJustAfterTheMarkerThatEndedTheSection) {
    OpenSection("{One\r\nbody\r\n{Two\r\n", true);
    hosts::headless::LoadScript(CloseBoxes({"notice", "completed"}));
    viewers::PrintSection();
    EXPECT_EQ(viewers::ReadDocChar(), 'T');
}

TEST_F(Printing, ShowsTheNoticeThenTheCompletedBoxAndPutsTheScreenBack) {
    pc::SetFillColour(pc::Blue);
    pc::FillBar(0, 0, 639, 349);
    const Screen before = CurrentScreen();
    OpenSection("Title\r\nText\r\n", false);
    hosts::headless::LoadScript(CloseBoxes({"notice", "completed"}));
    viewers::PrintSection();
    ExpectBox("notice", 5, NoticeLines);
    ExpectBox("completed", 1, CompletedLines);
    // The boxes lie in the content area; the level meters beside it move while a box waits.
    const Screen after = CurrentScreen();
    size_t differ = 0;
    for (int y = 60; y <= 341; ++y)
        for (int x = 42; x <= 601; ++x) differ += PixelAt(after, x, y) != PixelAt(before, x, y);
    EXPECT_EQ(differ, 0u);
}

// A printer that refuses every byte: /dev/full as GLIMMER_LPT1, or a device that cannot be
// opened at all (its folder does not exist).
TEST_F(Printing, APrinterThatFailsGivesTheNoticeErrorAndTerminatedBoxes) {
    for (const char* device : {"/dev/full", "/nonexistent-folder-of-the-test/lpt1"}) {
        SCOPED_TRACE(device);
        pc::Pc().Settings.Printer = device;
        pc::OpenPrinter();
        OpenSection("Title\r\nText\r\n", false);
        hosts::headless::LoadScript(CloseBoxes({"notice", "error", "terminated"}) + "shot after\n");
        viewers::PrintSection();
        ExpectBox("notice", 5, NoticeLines);
        ExpectBox("error", 7, ErrorLines);
        ExpectBox("terminated", 4, TerminatedLines);
        EXPECT_FALSE(fs::exists("after.png")) << "a fourth box was shown";
        EXPECT_FALSE(viewers::PrinterFailed) << "cleared on return";
    }
}

// The name line fails before the notice: the body is not read and the same boxes follow.
TEST_F(Printing, AFailedNameLineSkipsTheBody) {
    pc::Pc().Settings.Printer = "/dev/full";
    pc::OpenPrinter();
    OpenSection("{One\r\nbody\r\n", true);
    viewers::PrintNameLine("One");
    EXPECT_TRUE(viewers::PrinterFailed);
    hosts::headless::LoadScript(CloseBoxes({"notice", "error", "terminated"}));
    viewers::PrintSection();
    ExpectBox("error", 7, ErrorLines);
    ExpectBox("terminated", 4, TerminatedLines);
    EXPECT_EQ(viewers::ReadDocChar(), '\r') << "the body was read";
    EXPECT_FALSE(viewers::PrinterFailed);
}

// Each byte reaches the device as it is printed, so a printer that stops part way keeps what it
// got, and nothing after the failed byte is sent. The device is a file of at most 12 bytes (so
// the child takes no screenshots); a fourth box would run out of keys (exit code 3).
TEST_F(Printing, APrinterThatStopsPartWayKeepsTheBytesBeforeTheFailure) {
    const int code = testchild::RunInChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{12, 12};
        setrlimit(RLIMIT_FSIZE, &limit);
        OpenSection("Line one\r\nLine two\r\n", false);
        hosts::headless::LoadScript("wait 1\nkey 13\nwait 1\nkey 13\nwait 1\nkey 13\n");
        viewers::PrintSection();
        _exit(viewers::PrinterFailed ? 2 : 1);
    });
    EXPECT_EQ(code, 1) << "PrinterFailed left set (2), or more boxes than keys (3)";
    EXPECT_EQ(Printed(), "Line one\r\nLi");
}

}  // namespace
