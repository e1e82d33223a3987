// Tests of the .doc text model: the reading primitives on DocFile (look-ahead, the byte 26, line
// ends, reopening) and the article loader over a table of small fixture files, with the
// LineCount, title, lines and page total each one loads as.
#include <gtest/gtest.h>

#include "headless_machine.h"
#include "viewers/viewers.h"

namespace {

using namespace testmachine;

// DocFile is shared by all the tests, so each one starts from a fresh headless machine and ends
// with the document closed. Folder outlives TearDown, so the file is closed before the folder
// object is destroyed.
class Document : public ::testing::Test {
protected:
    void SetUp() override { StartHeadless(); }
    // Runs also after tests that closed the document themselves or never opened one, so
    // CloseDocFile has to accept a closed DocFile.
    void TearDown() override { viewers::CloseDocFile(); }
    ScratchFolder Folder;
};

// Both ends are included: Bytes(169, 223) gives 55 characters. The counter is an int because one
// of 8 bits could never pass 255 and the loop would not end.
std::string Bytes(int from, int to) {
    std::string s;
    for (int b = from; b <= to; ++b) s += static_cast<char>(b);
    return s;
}

// "Line 001" for file line 1 and so on, each ended by CR LF.
std::string NumberedLines(int count) {
    std::string text;
    for (int k = 1; k <= count; ++k) {
        char line[32];
        std::snprintf(line, sizeof line, "Line %03d\r\n", k);
        text += line;
    }
    return text;
}

TEST_F(Document, ReadsForwardsWithOneByteOfLookAhead) {
    // The literal is split after \x1a because a hex escape takes in every hex digit that follows,
    // and e and f are both hex digits.
    WriteBytes("a.doc", std::string("ab\rc\nd\x1a"
                                    "ef",
                                    9));
    viewers::OpenDocFile("a.doc");
    // Asking about a line end must not consume anything: the read that follows still gives the
    // 'a'.
    EXPECT_FALSE(viewers::AtDocLineEnd());
    EXPECT_EQ(viewers::ReadDocChar(), 'a');
    EXPECT_EQ(viewers::ReadDocChar(), 'b');
    EXPECT_TRUE(viewers::AtDocLineEnd()) << "seen before its CR is read";
    EXPECT_FALSE(viewers::AtDocEnd());
    EXPECT_EQ(viewers::ReadDocChar(), '\r');
    EXPECT_EQ(viewers::ReadDocChar(), 'c');
    EXPECT_FALSE(viewers::AtDocLineEnd()) << "a lone LF ends no line";
    EXPECT_EQ(viewers::ReadDocChar(), '\n');
    EXPECT_EQ(viewers::ReadDocChar(), 'd');
    EXPECT_TRUE(viewers::AtDocEnd()) << "a byte 26 ends the text";
    EXPECT_TRUE(viewers::AtDocLineEnd());
}

TEST_F(Document, GivesByte26WithoutMovingAtThePhysicalEnd) {
    WriteBytes("a.doc", "xy");
    viewers::OpenDocFile("a.doc");
    EXPECT_EQ(viewers::ReadDocChar(), 'x');
    EXPECT_EQ(viewers::ReadDocChar(), 'y');
    EXPECT_TRUE(viewers::AtDocEnd());
    EXPECT_EQ(viewers::ReadDocChar(), 26);
    EXPECT_EQ(viewers::ReadDocChar(), 26);
    EXPECT_TRUE(viewers::AtDocEnd());
}

// The look-ahead must see the first byte of the next block of the file.
TEST_F(Document, SeesALineEndAcrossTheReadBufferBoundary) {
    // The text fills the buffer exactly, which puts the CR at the first byte of the second block.
    // Taking the size from DocFile keeps this true if the buffer changes.
    const size_t block = viewers::DocFile.Buffer.size();
    std::string text(block, 'a');
    text += "\rb";
    WriteBytes("a.doc", text);
    viewers::OpenDocFile("a.doc");
    for (size_t i = 0; i < block; ++i) ASSERT_EQ(viewers::ReadDocChar(), 'a') << i;
    EXPECT_TRUE(viewers::AtDocLineEnd());
    EXPECT_EQ(viewers::ReadDocChar(), '\r');
    EXPECT_EQ(viewers::ReadDocChar(), 'b');
    EXPECT_TRUE(viewers::AtDocEnd());
}

TEST_F(Document, ReopeningStartsAgainAtTheFirstByteAndReplacesTheOpenFile) {
    WriteBytes("a.doc", "abc");
    WriteBytes("b.doc", "xyz");
    viewers::OpenDocFile("a.doc");
    // Two reads move past 'a', so getting 'a' again after the reopening proves that the position
    // was reset.
    viewers::ReadDocChar();
    viewers::ReadDocChar();
    viewers::OpenDocFile("a.doc");
    EXPECT_EQ(viewers::ReadDocChar(), 'a');
    // Opened over a.doc without a close between them, and by an upper-case name for a file written
    // as b.doc.
    viewers::OpenDocFile("B.DOC");
    EXPECT_EQ(viewers::ReadDocChar(), 'x');
    viewers::CloseDocFile();
    EXPECT_EQ(viewers::DocFile.Handle, pc::NoFile);
}

TEST_F(Document, AMissingDocumentStopsWithRuntimeError2) {
    // The open runs in a child process, since it is expected to end the program; the text is
    // matched against what the child writes to stderr.
    EXPECT_EXIT(viewers::OpenDocFile("nothere.doc"), ::testing::ExitedWithCode(2), "Runtime error 2");
}

TEST(DocCharSet, KeepsPrintableAsciiUpToZAndTheBoxCharacters) {
    for (int b = 0; b < 256; ++b) {
        bool kept = (b >= 32 && b <= 122) || (b >= 169 && b <= 223);
        EXPECT_EQ(viewers::DocCharSet(static_cast<uint8_t>(b)), kept) << b;
    }
}

struct LoadCase {
    std::string_view Name;
    std::string Bytes;
    int LineCount;
    int PageTotal;
    std::string Title;
    // Lines from 2 on, as loaded; lines not named must be empty.
    std::vector<std::pair<int, std::string>> Lines;
    int Numbered = 0;  // a NumberedLines file: lines 2 to this many (at most 637) hold "Line nnn"
};

TEST_F(Document, LoadsArticlesLineByLine) {
    const std::string seventy(70, 'Q');
    const std::string withDropped =
        "Title\r\na\tb" + Bytes(128, 168) + "{|}~\x7f" + Bytes(224, 255) + "c" + Bytes(1, 8) + "\r\n";
    const std::string box = Bytes(169, 223);  // 55 characters, all kept
    const LoadCase cases[] = {
        {"CR LF ends", "Title\r\nOne\r\nTwo\r\n", 5, 1, "Title", {{2, "One"}, {3, "Two"}}},
        {"lone CR ends", "Title\rOne\rTwo", 4, 1, "Title", {{2, "One"}, {3, "Two"}}},
        {"LF only: one line", "Title\nOne\nTwo\n", 2, 1, "TitleOneTwo", {}},
        {"last line without an end", "Title\r\nOne\r\nTwo", 4, 1, "Title", {{2, "One"}, {3, "Two"}}},
        {"byte 26 ends the text", std::string("Title\r\nOne\x1aTwo\r\nThree\r\n"), 3, 1, "Title", {{2, "One"}}},
        {"empty file", "", 2, 1, "", {}},
        {"leading CR LF is lost", "\r\nTitle\r\nOne\r\n", 4, 1, "Title", {{2, "One"}}},
        {"empty lines stay", "Title\r\n\r\n\r\nOne\r\n", 6, 1, "Title", {{4, "One"}}},
        {"70 characters cut at 65", "Title\r\n" + seventy + "\r\n", 4, 1, "Title", {{2, seventy.substr(0, 65)}}},
        {"dropped bytes", withDropped, 4, 1, "Title", {{2, "abc"}}},
        {"box characters kept",
         "Title\r\n" + box + "\r\n" + Bytes(32, 122) + "\r\n",
         5,
         1,
         "Title",
         {{2, box}, {3, Bytes(32, 96)}}},
        {"30 lines", NumberedLines(30), 32, 2, "Line 001", {}, 30},
        {"100 lines", NumberedLines(100), 102, 5, "Line 001", {}, 100},
        {"trailing empty and blank lines count no page",
         NumberedLines(30) + "\r\n   \r\n" + std::string(30, '\r'),
         64,
         2,
         "Line 001",
         {{32, "   "}},
         30},
        {"635 lines", NumberedLines(635), 637, 28, "Line 001", {}, 635},
        {"637 lines", NumberedLines(637), 638, 28, "Line 001", {}, 637},
        {"700 lines: cut at 637", NumberedLines(700), 638, 28, "Line 001", {}, 637},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name));
        WriteBytes("art.doc", c.Bytes);
        // PageLines outlives each load. Without this, a line the loader failed to write could
        // still hold matching text from the case before.
        for (auto& line : viewers::PageLines) line.Clear();
        viewers::OpenDocFile("art.doc");
        viewers::LoadArticle();
        viewers::CloseDocFile();
        EXPECT_EQ(viewers::LineCount, c.LineCount);
        EXPECT_EQ(viewers::PageTotal, c.PageTotal);
        EXPECT_EQ(viewers::DocTitle.Str(), c.Title);
        EXPECT_TRUE(viewers::PageLines[1].Empty()) << "the title is not shown on a page";
        // Goes through to the last line of the array, not just to LineCount, so stray text after
        // the article fails too. The ASSERT inside ends the whole test at the first wrong line,
        // and the cases after it do not run.
        for (int n = 2; n <= viewers::MaxPageLines; ++n) {
            std::string expected;
            for (const auto& [number, text] : c.Lines)
                if (number == n) expected = text;
            if (n <= c.Numbered) {
                char numbered[32];
                std::snprintf(numbered, sizeof numbered, "Line %03d", n);
                expected = numbered;
            }
            ASSERT_EQ(viewers::PageLines[static_cast<size_t>(n)].Str(), expected) << "line " << n;
        }
    }
}

}  // namespace
