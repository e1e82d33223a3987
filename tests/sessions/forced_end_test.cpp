// The end the user forces with SIGINT or SIGTERM (or by closing the window): the viewer stops
// its music, closes the screen, deletes the unpacked content (but a trainer file handed over)
// and ends with exit code 1.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "session_support.h"

namespace {

namespace fs = std::filesystem;

class ForcedEnd : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        Folder = fs::temp_directory_path() / ("glimmer-forced-" + std::to_string(::getpid()) + "-" +
                                              std::to_string(GetParam()));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
    }
    void TearDown() override { fs::remove_all(Folder); }
    fs::path Folder;
};

// Starts the viewer headless in the folder on the script; it runs until a signal ends it.
pid_t StartViewer(const fs::path& folder, const std::string& script) {
    std::ofstream(folder / "forced.script") << script;
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        setenv("GLIMMER_VIDEO", "headless", 1);
        setenv("GLIMMER_INPUT", "forced.script", 1);
        setenv("GLIMMER_SHOTS", folder.c_str(), 1);
        if (!freopen("/dev/null", "w", stdout)) _exit(126);
        execl(GLIMMER_BINARY, GLIMMER_BINARY, "skip", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Waits (at most 20 seconds) for a file the run writes, a little more, then sends the signal;
// gives back the exit code, or -1 when the file never came or the run did not exit.
int EndOnceWritten(pid_t pid, const fs::path& file, int signal) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(file) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool written = fs::exists(file);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    return written && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> NamesLeft(const fs::path& folder) {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    return left;
}

TEST_P(ForcedEnd, CleansUpAndEndsWithExitCode1) {
    ASSERT_TRUE(session::InstallArchive(Folder)) << "mag.30 is not built";
    // Once the issue is unpacked the viewer is past its start-up.
    pid_t pid = StartViewer(Folder, "wait 100000000\n");
    EXPECT_EQ(EndOnceWritten(pid, Folder / "intro30.doc", GetParam()), 1);
    EXPECT_EQ(NamesLeft(Folder), (std::vector<std::string>{"forced.script", "mag.30"}));
}

// A trainer's file is the user's once its box shows the file name, also when the run is ended
// while that box is still open.
TEST_P(ForcedEnd, KeepsTheFileOfATrainerWhoseBoxIsOpen) {
    ASSERT_TRUE(session::InstallArchive(Folder)) << "mag.30 is not built";
    pid_t pid = StartViewer(Folder, "click 300 330\nwait 1\nclick 100 207\nwait 1\nclick 100 182\nwait 1\n"
                                    "shot trainer_box\nwait 100000000\n");
    EXPECT_EQ(EndOnceWritten(pid, Folder / "trainer_box.png", GetParam()), 1);
    std::vector<std::string> left = NamesLeft(Folder);
    for (std::string& name : left)
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(left, (std::vector<std::string>{"doombatt.zip", "forced.script", "mag.30", "trainer_box.png"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, ForcedEnd, ::testing::Values(SIGINT, SIGTERM));

}  // namespace
