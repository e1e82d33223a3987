// The headless host's input scripts run against the real binary: a bad line names its file,
// line and what was expected; a wait with the script used up ends the run with exit code 3.
#include "headless_machine.h"
#include "session_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Gives each test a scratch folder of its own: the process id and the test's name are both in the
// path, so tests run in parallel processes don't share one.
class Script : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = fs::temp_directory_path() / ("glimmer-script-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so leftovers under the same path go before the folder
        // is made.
        fs::remove_all(Folder);
        fs::create_directories(Folder);
    }
    void TearDown() override { fs::remove_all(Folder); }
    fs::path Folder;
};

TEST_F(Script, BadLinesAreReportedWithFileLineAndWhatWasExpected) {
    struct Case {
        const char* Line;
        const char* Expected;
    };
    // The first element must spell out Case: the list's type is deduced from it, and the bare
    // braces after it convert to that.
    for (Case c : {Case{"click 10", "expected: click X Y"}, {"key 300", "key N (a code 0 to 255)"},
                   {"ext up", "expected: ext N"}, {"wait soon", "expected: wait MS"},
                   {"click 700 10", "outside the 640x350 screen"}, {"jump 1 2", "unknown action \"jump\""},
                   {"shot a/b", "expected: shot NAME"}}) {
        // The comment and the blank line put the bad line third, so the "session.script:3: " below
        // also checks that skipped lines are counted.
        std::string script = "# a comment\n\n" + std::string(c.Line) + "\n";
        session::Result r = session::RunViewer(Folder, script);
        EXPECT_EQ(r.ExitCode, 2) << c.Line;
        EXPECT_NE(r.Err.find("session.script:3: "), std::string::npos) << r.Err;
        EXPECT_NE(r.Err.find(c.Expected), std::string::npos) << c.Line << " gave " << r.Err;
    }
}

TEST(ScriptEnd, WaitWithTheScriptUsedUpEndsWithExitCode3) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The threadsafe style runs the test program anew for the child, so the host starts there in a
    // fresh process. The first ReadKey takes the "a"; the second finds nothing left.
    EXPECT_EXIT(
        {
            testmachine::StartHeadless();
            platform::LoadInputScript("key a\n");
            platform::ReadKey();
            platform::ReadKey();
        },
        ::testing::ExitedWithCode(3), "input script is used up");
}

}  // namespace
