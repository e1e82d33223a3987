// Whole-session test of the real viewer: from the menu into an article, paging down to its end
// and out of it, back to a freshly drawn menu, and out through the exit. Runs the built binary
// headless in a folder of its own with the built content.
#include <gtest/gtest.h>

#include <cctype>
#include <regex>

#include "headless_machine.h"
#include "session_support.h"
#include "viewers/viewers.h"

namespace {

using namespace testmachine;

const fs::path ContentDir = GLIMMER_CONTENT_DIR;

std::string Indicator(int page, int total) {
    char text[8];
    std::snprintf(text, sizeof text, "%2d\\%2d", page % 100, total % 100);
    return text;
}

class Session : public ::testing::Test {
protected:
    ScratchFolder Folder;
};

TEST_F(Session, ArticleFromTheMenuPagedToItsEndAndBackToAFreshMenu) {
    ASSERT_TRUE(fs::exists(ContentDir / "chart30.doc")) << "the documents are not built";

    // What the pager will show, from the program's own loader (tested on its own).
    StartHeadless();
    fs::copy_file(ContentDir / "chart30.doc", "chart30.doc");
    viewers::OpenDocFile("chart30.doc");
    viewers::LoadArticle();
    viewers::CloseDocFile();
    fs::remove("chart30.doc");
    const std::string title = viewers::DocTitle.Str().substr(0, 58);
    const int lineCount = viewers::LineCount;
    const int pageTotal = viewers::PageTotal;
    // Page 1 holds lines 2 to 22, page n lines 23(n-1) to 23n-1; the down button reaches every
    // page the total counts and leaves from the last.
    std::vector<int> firstLines = {2};
    for (int page = 2; page <= pageTotal; ++page) firstLines.push_back(23 * (page - 1));

    std::string pageDowns;
    for (size_t page = 2; page <= firstLines.size(); ++page)
        pageDowns += "click 578 300\nwait 1\nshot page" + std::to_string(page) + "\n";
    pageDowns += "click 578 300\nwait 1\n";
    std::string script = ReadBytes(fs::path(GLIMMER_TEST_DIR) / "scripts" / "article_round_trip.script");
    script = std::regex_replace(script, std::regex("# @pagedowns[^\n]*\n(#[^\n]*\n)*"), pageDowns);

    // The archive the start-up unpacks, and the loose documents beside it as an earlier run
    // would have left them (the start-up removes them first).
    ASSERT_TRUE(session::InstallArchive(Folder.Path)) << "the content archive is not built";
    ASSERT_TRUE(session::InstallContent(Folder.Path));
    session::Result run = session::RunViewer(Folder.Path, script, {"skip"},
                                             {{"GLIMMER_AUDIO", "null"}, {"GLIMMER_FREE_BYTES", "100000000"}});
    EXPECT_EQ(run.ExitCode, 1) << run.Err;

    const Screen golden = LoadShot(fs::path(GLIMMER_TEST_DIR) / ".." / "screens" / "golden" / "main_menu.png");
    EXPECT_EQ(ContentAreaDifferences(LoadShot("menu_before.png"), golden), 0u);
    for (size_t page = 1; page <= firstLines.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        Screen shot = LoadShot("page" + std::to_string(page) + ".png");
        ASSERT_FALSE(shot.empty());
        EXPECT_EQ(ReadText(shot, 50, 74, title.size(), pc::White), title);
        EXPECT_EQ(ReadText(shot, 535, 75, 5, pc::White), Indicator(static_cast<int>(page), pageTotal));
        const int first = firstLines[page - 1];
        if (first <= lineCount && !viewers::PageLines[static_cast<size_t>(first)].Empty()) {
            EXPECT_TRUE(ShowsShadowedText(shot, 45, 90, viewers::PageLines[static_cast<size_t>(first)].View()));
        }
    }
    EXPECT_EQ(ContentAreaDifferences(LoadShot("menu_after.png"), golden), 0u)
        << "the menu is drawn afresh after the article";

    // Out through the exit: the question, then the next issue on the text screen, content gone.
    EXPECT_EQ(ReadText(LoadShot("question.png"), 227, 148, 26, pc::White), "Do you want to quit (y/n)?");
    EXPECT_NE(run.Out.find("See you then"), std::string::npos);
    for (const auto& entry : fs::directory_iterator(Folder.Path)) {
        std::string name = entry.path().filename().string();
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_FALSE(name.size() > 4 && name.substr(name.size() - 4) == ".doc") << name << " is left";
    }
}

}  // namespace
