// The issue agrees with itself where a reader compares: the credits name the people whose names
// stand over the texts, the editor's notes promise what the exit screen lists for next issue, and
// the screen-shot texts call the pictures what they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <sstream>

#include "headless_machine.h"
#include "ui/ui.h"
#include "screens/screens.h"

namespace {

using namespace testmachine;

const fs::path ContentDir = GLIMMER_CONTENT_DIR;

std::vector<std::string> DocLines(const std::string& name) {
    std::vector<std::string> lines;
    std::istringstream in(ReadBytes(ContentDir / name));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Lower case letters and digits only, so that line breaks, blanks and punctuation do not count.
std::string Folded(const std::string& text) {
    std::string folded;
    for (unsigned char c : text)
        if (std::isalnum(c)) folded += static_cast<char>(std::tolower(c));
    return folded;
}

// The names over the texts: "by NAME" or "by NAME and NAME" lines, and the reviews' "Reviewer :".
std::set<std::string> Bylines() {
    const std::regex byline(R"(^\s*by ([A-Z][A-Za-z ]*?)(?: and ([A-Z][A-Za-z ]*))?\s*$)");
    const std::regex reviewer(R"(^\s*Reviewer\s*:\s*(.*?)\s*$)");
    std::set<std::string> names;
    for (std::string_view doc : session::DocFiles) {
        for (const std::string& line : DocLines(std::string(doc))) {
            std::smatch m;
            if (std::regex_match(line, m, byline) || std::regex_match(line, m, reviewer))
                for (size_t k = 1; k < m.size(); ++k)
                    if (m[k].matched) names.insert(m[k].str());
        }
    }
    return names;
}

TEST(Agreement, TheCreditsNameThePeopleOverTheTexts) {
    ASSERT_TRUE(fs::exists(ContentDir / "review30.doc")) << "the documents are not built";
    ScratchFolder folder;
    StartHeadless();
    ui::DrawScreenFrame();
    screens::ShowCredits();  // without icon files: only the rest of each name, after its first letter
    const Screen s = CurrentScreen();
    std::set<std::string> credited;
    for (int x : {80, 270, 460})
        for (int y : {198, 228, 258, 288}) {
            // Up to the next column's icons, or the edge of the content area.
            const int end = x == 460 ? 601 : x + 190;
            std::string rest = ReadText(s, x + 35, y + 12, static_cast<size_t>((end - x - 35) / 8), pc::White);
            rest.erase(rest.find_last_not_of(' ') + 1);
            if (!rest.empty()) credited.insert(rest);
        }
    ASSERT_EQ(credited.size(), 10u) << ::testing::PrintToString(credited);

    std::set<std::string> written;
    for (const std::string& name : Bylines())
        if (name != "Tallowhythern") written.insert(name.substr(1));  // the editor has his own line
    EXPECT_EQ(credited, written);
}

TEST(Agreement, TheEditorsNotesPromiseWhatTheExitListsForNextIssue) {
    ASSERT_TRUE(fs::exists(ContentDir / "endtro30.doc")) << "the documents are not built";
    ScratchFolder folder;
    StartHeadless();
    session::FirstWord = "skip";
    EXPECT_EXIT(
        {
            std::freopen("console.txt", "w", stdout);
            hosts::headless::LoadScript("key y\n");
            screens::ExitProgram();
        },
        ::testing::ExitedWithCode(1), "");
    std::string notes;
    for (const std::string& line : DocLines("endtro30.doc")) notes += line + " ";
    notes = Folded(notes);

    // Each bullet names a game before its comma, or says what comes with its first two words.
    const std::string bullet = "\xE2\x96\xA0 ";
    std::istringstream console(ReadBytes("console.txt"));
    int promised = 0;
    for (std::string line; std::getline(console, line);) {
        size_t at = line.find(bullet);
        if (at == std::string::npos) continue;
        std::string item = line.substr(at + bullet.size());
        size_t comma = item.find(',');
        if (comma != std::string::npos) {
            item.resize(comma);
        } else {
            item.resize(item.find(' ', item.find(' ') + 1));
        }
        ++promised;
        EXPECT_NE(notes.find(Folded(item)), std::string::npos) << "the notes do not promise \"" << item << "\"";
    }
    EXPECT_EQ(promised, 8);
}

// The screen shots of Doom are views of its levels as the player sees them, not maps.
TEST(Agreement, TheScreenShotTextsCallNoPictureAMap) {
    const std::regex map(R"(\bmaps?\b)", std::regex::icase);
    for (const char* doc : {"pcxshots.doc", "intro30.doc"}) {
        ASSERT_TRUE(fs::exists(ContentDir / doc)) << doc << " is not built";
        for (const std::string& line : DocLines(doc)) EXPECT_FALSE(std::regex_search(line, map)) << doc << ": " << line;
    }
}

}  // namespace
