// The first words "--help" and "--version" of the real viewer: their text and exit code 0,
// before anything touches the folder; every other first word still starts the viewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "headless_machine.h"
#include "param_names.h"
#include "session_support.h"

namespace {

using namespace testmachine;

const char* const StaleText = "left from an earlier run";

class FirstWordsThatEndAtOnce : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session::InstallArchive(Folder.Path));
        WriteBytes(Folder.Path / "intro30.doc", StaleText);
    }
    // The folder as start-up would have left it untouched: the archive and the stale document.
    void ExpectFolderUntouched() {
        EXPECT_EQ(ReadBytes(Folder.Path / "intro30.doc"), StaleText);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder.Path)) {
            std::string name = entry.path().filename().string();
            if (name.rfind("session.", 0) != 0) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"intro30.doc", "mag.30"}));
    }
    ScratchFolder Folder;
};

TEST_F(FirstWordsThatEndAtOnce, HelpListsOptionsSettingsAndTheFolder) {
    session::Result run = session::RunViewer(Folder.Path, "", {"--help"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    for (const char* line :
         {"Usage: glimmerquays [n | p | c | skip]\n", "  n, N ", "  p, P ", "  c, C ", "  skip ", "  GLIMMER_VIDEO ",
          "  GLIMMER_LPT1 ", "  GLIMMER_SCALE ", "  GLIMMER_HOME ", "It works in the current folder"})
        EXPECT_NE(run.Out.find(line), std::string::npos) << line << " in:\n" << run.Out;
    ExpectFolderUntouched();
}

TEST_F(FirstWordsThatEndAtOnce, HelpNamesGlimmerHomeWithoutMakingIt) {
    const fs::path home = Folder.Path / "elsewhere";
    session::Result run = session::RunViewer(Folder.Path, "", {"--help"}, {{"GLIMMER_HOME", home.string()}});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_NE(run.Out.find("It works in " + home.string() + ":"), std::string::npos) << run.Out;
    EXPECT_FALSE(fs::exists(home));
}

TEST_F(FirstWordsThatEndAtOnce, VersionIsOneLine) {
    session::Result run = session::RunViewer(Folder.Path, "", {"--version"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_TRUE(std::regex_match(run.Out, std::regex("glimmerquays [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << run.Out;
    ExpectFolderUntouched();
}

// A text that could not be written (a full disk here) is no success.
TEST_F(FirstWordsThatEndAtOnce, TextThatCannotBeWrittenEndsWithOne) {
    for (const char* word : {"--help", "--version"}) {
        const fs::path err = Folder.Path / "session.err";
        std::string command = "cd '" + Folder.Path.string() + "' && '" + GLIMMER_BINARY + "' " + word +
                              " >/dev/full 2>'" + err.string() + "'";
        int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << word << ": status " << status;
        EXPECT_EQ(ReadBytes(err), "The text could not be written to standard output.\n") << word;
    }
    ExpectFolderUntouched();
}

// Only the exact words end at once: any other is no option, and start-up clears the old
// content and unpacks the issue as always (the run then ends when the script is used up).
class OtherFirstWords : public FirstWordsThatEndAtOnce, public ::testing::WithParamInterface<const char*> {};

TEST_P(OtherFirstWords, StartTheViewer) {
    session::Result run = session::RunViewer(Folder.Path, "", {GetParam()});
    EXPECT_EQ(run.ExitCode, 3) << run.Err;
    EXPECT_NE(ReadBytes(Folder.Path / "intro30.doc"), StaleText);
    EXPECT_EQ(run.Out.find("Usage:"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Words, OtherFirstWords, ::testing::Values("--HELP", "-help", "--versions", "help"),
                         [](const auto& info) { return testnames::CaseName(info.param); });

}  // namespace
