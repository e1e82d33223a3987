// Tests of the ASCII copy: fixture documents converted line by line, the header and its banner,
// the real issue's copy, the progress box on the text console, the end (cleanup, exit code 1),
// the way in from a machine without EGA/VGA, and an older copy, replaced only by a complete one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <set>

#include "../child_process.h"
#include "../headless_machine.h"
#include "pc/state.h"
#include "ui/ui.h"
#include "viewers/viewers.h"

namespace {

using namespace testmachine;

const fs::path ContentDir = GLIMMER_CONTENT_DIR;
const std::string Separator(61, '\xC4');
const std::string EditorLine = "              Editor                   Coding/Interface";
const std::string NamesLine = "           Tallowhythern                  Vexmorlund";
constexpr int HeaderLines = 16;  // empty line, banner (11), two empty lines, editor, names

std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    if (at < text.size()) lines.push_back(text.substr(at) + "<no line end>");
    return lines;
}

std::string CopyText() { return ReadBytes("ZUZ30.DOC"); }

class AsciiCopy : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadless();
        // As after start-up: "Initialising, please wait..." on row 1, the cursor on row 2.
        pc::ConsoleTextColour(pc::LightGrey);
        pc::ConsoleClear();
        pc::ConsoleWriteLine("Initialising, please wait a few minutes...");
    }

    void InstallContentDocuments() {
        ASSERT_TRUE(fs::exists(ContentDir / "intro30.doc")) << "the documents are not built";
        for (const auto& section : viewers::CopySections)
            fs::copy_file(ContentDir / std::string(section.Document), std::string(section.Document));
    }

    ScratchFolder Folder;
};

struct ConversionCase {
    std::string Doc;
    std::vector<std::string> Lines;
};

// One case for each of the fourteen sections, in their order.
const std::array<ConversionCase, 14> ConversionCases = {{
    {"a[b]c", {"abc"}},                                                 // [ and ] vanish, the text stays
    {"x{y", {"x", "y"}},                                                // { breaks the line
    {"last line\r\n", {"last line", ""}},                               // a final line end adds an empty line
    {"one\r\n\r\nthree", {"one", "", "three"}},                         // an empty line stays
    {"\r\nsecond", {"second"}},                                         // an empty first line is lost
    {"", {""}},                                                         // no bytes: one empty line
    {"\x1a", {""}},                                                     // only a byte 26: the same
    {"p\x01q", {"p", "q"}},                                             // the byte 1 breaks the line too
    {"tab\there\x82\xA8\xB3\xDB|~}\x7F\xE0\xFF", {"tabhere\xB3\xDB"}},  // kept bytes only
    {"LF\nonly", {"LFonly"}},                                           // a lone LF ends no line
    {"ab\x1a"
     "cd\r\n",
     {"ab"}},  // a byte 26 ends the document
    {"[Header line]\r\n{Entry name\r\nBody", {"Header line", "", "Entry name", "Body"}},
    {std::string(100, 'z'), {std::string(100, 'z')}},  // nothing is cut
    {"\r\n", {""}},
}};

TEST_F(AsciiCopy, ConvertsEachSectionLineByLineAfterTheHeader) {
    std::vector<std::string> expected;
    for (size_t i = 0; i < viewers::CopySections.size(); ++i) {
        WriteBytes(std::string(viewers::CopySections[i].Document), ConversionCases[i].Doc);
        expected.insert(expected.end(), ConversionCases[i].Lines.begin(), ConversionCases[i].Lines.end());
        expected.push_back(Separator);
    }
    expected.push_back("Interface written by Vexmorlund");

    viewers::WriteAsciiCopy();
    const std::string text = CopyText();
    ASSERT_FALSE(text.empty()) << "no ZUZ30.DOC (the name is stored in upper case)";
    std::vector<std::string> lines = SplitCrLf(text);
    ASSERT_GT(lines.size(), static_cast<size_t>(HeaderLines));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + HeaderLines, lines.end()), expected);
    EXPECT_EQ(lines[13], "");
    EXPECT_EQ(lines[14], EditorLine);
    EXPECT_EQ(lines[15], NamesLine);
}

// "Glimmerquays" in blocks of character 219: two rows of five lines with an empty line between,
// indented by 13 and 9 blanks; letters 7 or 8 wide, one blank column between them.
TEST_F(AsciiCopy, OpensWithTheBlockLetterBanner) {
    for (const auto& section : viewers::CopySections) WriteBytes(std::string(section.Document), "");
    viewers::WriteAsciiCopy();
    const std::vector<std::string> lines = SplitCrLf(CopyText());
    ASSERT_GE(lines.size(), 13u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[6], "") << "between the two rows of letters";
    EXPECT_EQ(lines[12], "");

    struct Row {
        int First;
        size_t Indent;
    };
    size_t letters = 0;
    for (Row row : {Row{1, 13}, Row{7, 9}}) {
        size_t indent = SIZE_MAX, width = 0;
        for (int k = row.First; k < row.First + 5; ++k) {
            const std::string& line = lines[static_cast<size_t>(k)];
            EXPECT_TRUE(line.find_first_not_of(" \xDB") == std::string::npos) << "line " << k + 1;
            EXPECT_LE(line.size(), 80u);
            indent = std::min(indent, line.find_first_not_of(' '));
            width = std::max(width, line.size());
        }
        EXPECT_EQ(indent, row.Indent) << "row from line " << row.First + 1;
        // Letters are the runs of columns with a block on some line.
        size_t run = 0;
        for (size_t col = indent; col <= width; ++col) {
            bool block = false;
            for (int k = row.First; k < row.First + 5; ++k) {
                const std::string& line = lines[static_cast<size_t>(k)];
                block = block || (col < line.size() && line[col] == '\xDB');
            }
            if (block) {
                ++run;
                continue;
            }
            if (run == 0) {
                ADD_FAILURE() << "two blank columns at column " << col + 1 << " of the row from line " << row.First + 1;
            } else {
                EXPECT_TRUE(run == 7 || run == 8) << "a letter " << run << " wide ending at column " << col;
                ++letters;
            }
            run = 0;
        }
    }
    EXPECT_EQ(letters, std::string("Glimmerquays").size());
}

TEST_F(AsciiCopy, TheRealIssueGivesFourteenSectionsInOrder) {
    ASSERT_NO_FATAL_FAILURE(InstallContentDocuments());
    viewers::WriteAsciiCopy();
    const std::vector<std::string> lines = SplitCrLf(CopyText());
    ASSERT_GT(lines.size(), static_cast<size_t>(HeaderLines));
    EXPECT_EQ(lines.back(), "Interface written by Vexmorlund");

    // Each section opens with its document's first line, and each is closed by a separator.
    size_t at = HeaderLines;
    for (const auto& section : viewers::CopySections) {
        std::string doc = ReadBytes(std::string(section.Document));
        std::string title;
        for (char c : doc.substr(0, doc.find("\r\n"))) {
            auto b = static_cast<uint8_t>(c);
            if (((b >= 32 && b <= 122) || (b >= 169 && b <= 223)) && c != '[' && c != ']') title += c;
        }
        ASSERT_LT(at, lines.size());
        EXPECT_EQ(lines[at], title) << section.Document;
        auto separator = std::find(lines.begin() + static_cast<long>(at), lines.end(), Separator);
        ASSERT_NE(separator, lines.end()) << "no separator after " << section.Document;
        at = static_cast<size_t>(separator - lines.begin()) + 1;
    }
    EXPECT_EQ(at, lines.size() - 1) << "the last line follows the fourteenth separator";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), Separator), 14);
}

// The box from row 2, its texts on rows 3, 5 and 6; after the copy all fourteen squares are
// light green and the field shows the last heading, blanked out to 20 characters.
TEST_F(AsciiCopy, TheConsoleShowsTheBoxTheSquaresAndTheHeadingField) {
    for (const auto& section : viewers::CopySections) WriteBytes(std::string(section.Document), "x");
    viewers::WriteAsciiCopy();
    auto row = [](int r) {
        std::string text;
        for (int c = 1; c <= 80; ++c) text += static_cast<char>(pc::ConsoleCharAt(c, r));
        return text;
    };
    const std::string rule(44, '\xC4'), blank(44, ' ');
    EXPECT_EQ(row(2).substr(0, 46), "\xDA" + rule + "\xBF");
    EXPECT_EQ(row(3).substr(0, 46), "\xB3 Creating ZUZ30.DOC, please wait" + std::string(12, ' ') + "\xB3");
    EXPECT_EQ(row(4).substr(0, 46), "\xC3" + rule + "\xB4");
    EXPECT_EQ(row(5).substr(0, 46), "\xB3 Progress:" + std::string(14, '\xFE') + std::string(20, ' ') + "\xB3");
    EXPECT_EQ(row(6).substr(0, 46), "\xB3 Section: The Index" + std::string(25, ' ') + "\xB3");
    EXPECT_EQ(row(7).substr(0, 46), "\xC0" + rule + "\xD9");
    for (int c = 12; c <= 25; ++c) EXPECT_EQ(pc::ConsoleColourAt(c, 5), pc::LightGreen) << c;
    // "The Index" overwrote "Final Message": the field of 20 is blanked, in light green.
    for (int c = 12; c <= 31; ++c) EXPECT_EQ(pc::ConsoleColourAt(c, 6), pc::LightGreen) << c;
    EXPECT_EQ(pc::ConsoleColourAt(3, 5), pc::LightGrey);
}

// The whole end: the copy, "Removing files" after the heading field, the content deleted (the
// copy, the archive and the viewer's own files stay) and exit code 1.
TEST_F(AsciiCopy, EndsWithTheContentDeletedAndExitCodeOne) {
    ASSERT_TRUE(fs::exists(ContentDir / "intro30.doc")) << "the content is not built";
    for (const auto& entry : fs::directory_iterator(ContentDir))
        fs::copy_file(entry.path(), Folder.Path / entry.path().filename());
    WriteBytes("mag.30", "archive");
    WriteBytes("glimmerquays", "viewer");
    const int code = testchild::RunInChild(
        [] {
            session::ResetBonusFiles();  // as start-up leaves them: the names, none kept
            viewers::BuildAsciiCopy();
        },
        Folder.Path / "out", Folder.Path / "err");
    EXPECT_EQ(code, 1);
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(Folder.Path)) left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"ZUZ30.DOC", "mag.30", "glimmerquays", "out", "err"}));
    EXPECT_NE(ReadBytes("out").find("\nThe Index           \nRemoving files\n"), std::string::npos)
        << "the plain console mirror: the field of 20, then the line on its own";
    EXPECT_EQ(ReadBytes("err"), "");
}

// A machine without EGA/VGA: the graphics start-up prints its notice and refuses, and the copy
// is written instead, as the intro does.
TEST_F(AsciiCopy, IsWrittenWhenTheGraphicsCannotStart) {
    for (const auto& section : viewers::CopySections) WriteBytes(std::string(section.Document), "x");
    const int code = testchild::RunInChild(
        [] {
            pc::Pc().Settings.Video = pc::VideoKind::None;
            if (!ui::StartGraphics()) viewers::BuildAsciiCopy();
        },
        Folder.Path / "out");
    EXPECT_EQ(code, 1);
    const std::string out = ReadBytes("out");
    const std::string notice =
        "\n\nGlimmerquays Error #1\nThis program will only work with EGA/VGA colour systems\n"
        "so we are attempting to compensate by creating an ASCII\ncopy of the magazine.\n\xE2\x94\x8C";
    EXPECT_NE(out.find(notice), std::string::npos) << out;
    const std::vector<std::string> lines = SplitCrLf(CopyText());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), Separator), 14);
}

// An older ZUZ30.DOC, as a file or as a link to a file outside the folder.
enum class OldCopy { File, Link };

class AsciiCopyOverAnOldOne : public AsciiCopy {
protected:
    void MakeOldCopy(OldCopy kind) {
        fs::remove("ZUZ30.DOC");
        WriteBytes(Outside, "outside the folder");
        if (kind == OldCopy::File) WriteBytes("ZUZ30.DOC", "old copy");
        if (kind == OldCopy::Link) fs::create_symlink(Outside, "ZUZ30.DOC");
    }
    // The old copy as it was: the file's bytes, or the link and what it points at.
    void ExpectOldCopy(OldCopy kind) {
        if (kind == OldCopy::File) {
            EXPECT_EQ(ReadBytes("ZUZ30.DOC"), "old copy");
        } else {
            EXPECT_TRUE(fs::is_symlink("ZUZ30.DOC"));
        }
        EXPECT_EQ(ReadBytes(Outside), "outside the folder");
    }
    void TearDown() override { fs::remove(Outside); }
    const fs::path Outside = fs::temp_directory_path() / ("glimmer-outside-" + std::to_string(::getpid()));
};

// A complete copy takes the old one's place, a link included: the link is replaced, never
// written through, and nothing of the copy's temporary stays.
TEST_F(AsciiCopyOverAnOldOne, ACompleteCopyReplacesItNeverThroughALink) {
    for (OldCopy kind : {OldCopy::File, OldCopy::Link}) {
        SCOPED_TRACE(kind == OldCopy::File ? "file" : "link");
        for (const auto& section : viewers::CopySections) WriteBytes(std::string(section.Document), "x");
        MakeOldCopy(kind);
        viewers::WriteAsciiCopy();
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("ZUZ30.DOC")));
        EXPECT_EQ(SplitCrLf(CopyText()).back(), "Interface written by Vexmorlund");
        EXPECT_EQ(ReadBytes(Outside), "outside the folder");
        EXPECT_FALSE(fs::exists("ZUZ30.$$$"));
    }
}

// A missing document, a full disk (a file-size limit on the child) and a read-only old copy:
// the file error stops the copy; the old copy, the content and the user's files stay as they
// were, and the copy's temporary is gone.
TEST_F(AsciiCopyOverAnOldOne, AFailingCopyKeepsTheOldOneAndTheContent) {
    struct Case {
        const char* What;
        int Error;
        OldCopy Kind;
    };
    const Case cases[] = {{"missing document", 2, OldCopy::File},
                          {"missing document", 2, OldCopy::Link},
                          {"full disk", 101, OldCopy::File},
                          {"full disk", 101, OldCopy::Link},
                          {"read-only old copy", 5, OldCopy::File}};
    for (const Case& c : cases) {
        const std::string what = c.What;
        SCOPED_TRACE(what + (c.Kind == OldCopy::File ? ", file" : ", link"));
        for (const auto& section : viewers::CopySections)
            WriteBytes(std::string(section.Document), std::string(3000, 'a') + "\r\n");
        WriteBytes("one.mod", "module");
        MakeOldCopy(c.Kind);
        if (what == "missing document") fs::remove(std::string(viewers::CopySections[4].Document));
        if (what == "read-only old copy")
            fs::permissions("ZUZ30.DOC", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const int code = testchild::RunInChild(
            [&] {
                if (what == "full disk") {
                    signal(SIGXFSZ, SIG_IGN);
                    rlimit limit{10000, 10000};
                    setrlimit(RLIMIT_FSIZE, &limit);
                }
                viewers::BuildAsciiCopy();
            },
            {}, Folder.Path / "err");
        EXPECT_EQ(code, c.Error);
        EXPECT_EQ(ReadBytes("err"), "Runtime error " + std::to_string(c.Error) + "\n");
        EXPECT_TRUE(fs::exists("one.mod")) << "the content was deleted";
        EXPECT_TRUE(fs::exists(std::string(viewers::CopySections[0].Document)));
        ExpectOldCopy(c.Kind);
        EXPECT_FALSE(fs::exists("ZUZ30.$$$")) << "the unfinished copy stays";
        if (fs::exists("ZUZ30.DOC")) fs::permissions("ZUZ30.DOC", fs::perms::owner_all);
    }
}

}  // namespace
