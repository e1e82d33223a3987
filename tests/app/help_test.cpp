// The first words "--help" and "--version" of the real viewer: their text and exit code 0 (1
// when the text cannot be written), before anything touches the folder; every other first word
// still starts the viewer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Runs the viewer with one first word, its standard output `out` and its standard error the file
// `err`, with SIGPIPE at its default action as a shell leaves it; gives back the wait status.
int RunWithOutput(const fs::path& folder, const char* word, int out, const fs::path& err) {
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        sigprocmask(SIG_UNBLOCK, &pipeSignal, nullptr);
        int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (chdir(folder.c_str()) != 0 || errFd < 0) _exit(126);
        dup2(out, 1);
        dup2(errFd, 2);
        execl(GLIMMER_BINARY, GLIMMER_BINARY, word, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// A text that could not be written is no success: a full disk, or a pipe whose reader has gone
// (`glimmerquays --help | true`), which must not end the viewer by SIGPIPE.
TEST_F(FirstWordsThatEndAtOnce, TextThatCannotBeWrittenEndsWithOne) {
    enum class Output { FullDisk, ClosedPipe };
    for (Output output : {Output::FullDisk, Output::ClosedPipe}) {
        for (const char* word : {"--help", "--version"}) {
            const std::string what =
                std::string(word) + (output == Output::FullDisk ? " to a full disk" : " to a closed pipe");
            int fds[2] = {-1, -1};
            if (output == Output::FullDisk) {
                fds[1] = open("/dev/full", O_WRONLY);
            } else {
                ASSERT_EQ(pipe(fds), 0);
                close(fds[0]);
            }
            ASSERT_GE(fds[1], 0) << what;
            const fs::path err = Folder.Path / "session.err";
            const int status = RunWithOutput(Folder.Path, word, fds[1], err);
            close(fds[1]);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1)
                << what << ": status " << status
                << (WIFSIGNALED(status) ? ", ended by signal " + std::to_string(WTERMSIG(status)) : "");
            EXPECT_EQ(ReadBytes(err), "The text could not be written to standard output.\n") << what;
        }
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
