// The end the user forces with SIGINT or SIGTERM (or by closing the window): the viewer stops
// its music, closes the screen, deletes the unpacked content and ends with exit code 1.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

TEST_P(ForcedEnd, CleansUpAndEndsWithExitCode1) {
    ASSERT_TRUE(session::InstallArchive(Folder)) << "mag.30 is not built";
    std::ofstream(Folder / "forced.script") << "wait 100000000\n";
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(Folder.c_str()) != 0) _exit(126);
        setenv("GLIMMER_VIDEO", "headless", 1);
        setenv("GLIMMER_INPUT", "forced.script", 1);
        if (!freopen("/dev/null", "w", stdout)) _exit(126);
        execl(GLIMMER_BINARY, GLIMMER_BINARY, "skip", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Wait until the issue is unpacked and the viewer is past its start-up.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(Folder / "intro30.doc") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(Folder / "intro30.doc"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, GetParam());
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(Folder)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"forced.script", "mag.30"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, ForcedEnd, ::testing::Values(SIGINT, SIGTERM));

}  // namespace
