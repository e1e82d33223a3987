// Pages every article and every entry of the built issue through the real viewers on the
// headless machine: the total each page shows is the number of pages the down button reaches,
// and the last page reached has text on it.
#include <gtest/gtest.h>

#include "headless_machine.h"
#include "ui/ui.h"
#include "viewers/viewers.h"

namespace {

using namespace testmachine;

constexpr int MostPages = 30;  // more than the 29 pages a full buffer holds

// A shot before every page-down; the view's leaving leaves the rest of the script unread.
std::string PagingScript() {
    std::string script;
    for (int page = 1; page <= MostPages; ++page) script += "shot page" + std::to_string(page) + "\nkey P\nwait 1\n";
    return script;
}

bool ShowsText(const Screen& s) {
    for (int y = 88; y <= 320; ++y)
        for (int x = 45; x <= 560; ++x)
            if (PixelAt(s, x, y) == pc::White) return true;
    return false;
}

// Checks the pages the last view left as shots, then removes them.
void ExpectTruePaging(const std::string& what) {
    SCOPED_TRACE(what);
    int reached = 0;
    while (reached < MostPages && fs::exists("page" + std::to_string(reached + 1) + ".png")) ++reached;
    ASSERT_GE(reached, 1);
    ASSERT_LT(reached, MostPages) << "the down button never left";
    for (int page = 1; page <= reached; ++page) {
        Screen s = LoadShot("page" + std::to_string(page) + ".png");
        char indicator[24];  // room for any two ints, though the pages run to 29
        std::snprintf(indicator, sizeof indicator, "%2d\\%2d", page, reached);
        EXPECT_EQ(ReadText(s, 535, 75, 5, pc::White), indicator) << "page " << page;
        if (page == reached) {
            EXPECT_TRUE(ShowsText(s)) << "the last page reached is empty";
        }
        fs::remove("page" + std::to_string(page) + ".png");
    }
}

class IssuePaging : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadless(pc::MouseKind::None);
        ui::DrawScreenFrame();
    }
    // The built document in the scratch folder; false when it is not built.
    bool Install(const std::string& name) {
        const fs::path built = fs::path(GLIMMER_CONTENT_DIR) / name;
        if (!fs::exists(built)) return false;
        fs::copy_file(built, name, fs::copy_options::overwrite_existing);
        return true;
    }
    ScratchFolder Folder;
};

TEST_F(IssuePaging, ArticlesShowTrueTotalsAndEndOnText) {
    for (const char* name : {"advert30.doc", "chart30.doc", "backiss.doc", "index30.doc", "helpme30.doc"}) {
        ASSERT_TRUE(Install(name)) << name << " is not built";
        hosts::headless::LoadScript(PagingScript());
        viewers::ShowDocument(name);
        ExpectTruePaging(name);
    }
}

TEST_F(IssuePaging, EntriesShowTrueTotalsAndEndOnText) {
    for (const char* name :
         {"ahint30.doc", "solut30.doc", "ghint30a.doc", "ghint30b.doc", "review30.doc", "articl30.doc"}) {
        ASSERT_TRUE(Install(name)) << name << " is not built";
        // The browser reads the names and leaves at once; each entry is then opened by its name.
        hosts::headless::LoadScript("key 27\n");
        viewers::BrowseEntries(name, viewers::EntryKind::Text);
        ASSERT_GE(viewers::EntryCount, 1) << name;
        for (int e = 1; e <= viewers::EntryCount; ++e) {
            hosts::headless::LoadScript(PagingScript());
            viewers::ReopenDocFile();
            viewers::ShowEntryText(e);
            ExpectTruePaging(std::string(name) + " entry " + std::to_string(e) + " " +
                             viewers::EntryNames[static_cast<size_t>(e)].Str());
        }
        viewers::CloseDocFile();
    }
}

}  // namespace
