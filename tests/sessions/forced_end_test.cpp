// The end the user forces with SIGINT, SIGTERM or SIGHUP (the terminal closed), in a menu wait,
// in a print to a pipe whose reader takes nothing and in a wait for the next line of an input
// script read from a pipe: the viewer stops its music, closes the screen, deletes the unpacked
// content and ends with exit code 1; the user's files and a kept bonus file stay. A second
// viewer started in the same folder meanwhile refuses and changes nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "session_support.h"

namespace {

namespace fs = std::filesystem;

enum class Place { MenuWait, PrinterPipe, ScriptPipe };

const char* NameOf(Place place) {
    switch (place) {
        case Place::MenuWait: return "InAMenuWait";
        case Place::PrinterPipe: return "InAPrint";
        case Place::ScriptPipe: return "InAScriptRead";
    }
    return "";
}

// Failures name the place, not its bytes.
void PrintTo(Place place, std::ostream* os) { *os << NameOf(place); }

// From the intro to the menu with trainer entry 1 opened (its bonus file is kept), then a wait.
constexpr const char* MenuWaitScript =
    "click 300 330\nwait 1\n"
    "click 100 207\nwait 1\nclick 100 182\nwait 1\nkey 13\nwait 1\nrclick\nwait 1\n"
    "shot menu\nwait 100000000\n";
// With option "p": J. Adverts (about 7 KB) printed to a pipe that holds only 4 KB.
constexpr const char* PrinterScript = "click 300 330\nwait 1\nclick 400 127\nwait 1\nkey 13\nwait 100000000\n";

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Polls (sleeping between looks, so the test itself stays idle) until `ready` holds.
bool WaitFor(const std::function<bool()>& ready) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class ViewerInFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        Folder = fs::temp_directory_path() / ("glimmer-forced-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        ASSERT_TRUE(session::InstallArchive(Folder)) << "mag.30 is not built";
        std::ofstream(Folder / "notes.txt") << "the user's own";
    }
    void TearDown() override {
        if (Reader >= 0) close(Reader);
        if (Writer >= 0) close(Writer);
        if (Pid > 0) {
            kill(Pid, SIGKILL);
            waitpid(Pid, nullptr, 0);
        }
        fs::remove_all(Folder);
    }

    // Starts the viewer headless in the folder, its output thrown away.
    void Start(const std::string& script, const std::vector<const char*>& args,
               const std::vector<std::pair<const char*, std::string>>& settings) {
        std::ofstream(Folder / "forced.script") << script;
        Pid = fork();
        if (Pid == 0) {
            if (chdir(Folder.c_str()) != 0) _exit(126);
            setenv("GLIMMER_VIDEO", "headless", 1);
            setenv("GLIMMER_INPUT", "forced.script", 1);
            setenv("GLIMMER_FREE_BYTES", "100000000", 1);
            for (const auto& [name, value] : settings) setenv(name, value.c_str(), 1);
            if (!freopen("/dev/null", "w", stdout)) _exit(126);
            std::vector<char*> argv{const_cast<char*>(GLIMMER_BINARY)};
            for (const char* arg : args) argv.push_back(const_cast<char*>(arg));
            argv.push_back(nullptr);
            execv(GLIMMER_BINARY, argv.data());
            _exit(127);
        }
    }

    // A viewer printing into a pipe whose reader takes nothing: once the pipe is full, the
    // viewer waits in its write.
    void StartBlockedOnThePrinter() {
        const fs::path pipe = Folder / "printer.fifo";
        ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
        Reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(Reader, 0);
        const int capacity = fcntl(Reader, F_SETPIPE_SZ, 4096);
        ASSERT_GT(capacity, 0);
        Start(PrinterScript, {"p"}, {{"GLIMMER_LPT1", pipe.string()}});
        ASSERT_TRUE(WaitFor([&] {
            int queued = 0;
            return ioctl(Reader, FIONREAD, &queued) == 0 && queued >= capacity;
        })) << "the viewer never filled the printer's pipe";
    }

    // A viewer whose script comes through a pipe that gives only the start of a line: at its
    // first poll (the intro's) the viewer waits for the rest of it.
    void StartBlockedOnTheScript() {
        const fs::path pipe = Folder / "script.fifo";
        ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
        // Opened for reading too, so the test's end of the pipe needs no reader to open it.
        Writer = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(Writer, 0);
        ASSERT_EQ(write(Writer, "wai", 3), 3);
        Start("", {"skip"}, {{"GLIMMER_INPUT", pipe.string()}});
        ASSERT_TRUE(WaitFor([&] {
            int queued = 0;
            return ioctl(Writer, FIONREAD, &queued) == 0 && queued == 0;
        })) << "the viewer never read its script";
    }

    // Sends the signal and gives back the exit code; -1 when the viewer did not end (it is
    // then killed, so a viewer that cannot be ended fails the test instead of hanging it).
    int EndWith(int signal) {
        kill(Pid, signal);
        int status = 0;
        const bool ended = WaitFor([&] { return waitpid(Pid, &status, WNOHANG) == Pid; });
        if (!ended) return -1;
        Pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    fs::path Folder;
    pid_t Pid = -1;
    int Reader = -1;
    int Writer = -1;
};

class ForcedEnd : public ViewerInFolder, public ::testing::WithParamInterface<std::tuple<int, Place>> {};

TEST_P(ForcedEnd, CleansUpKeepsWhatIsNotContentAndEndsWithExitCode1) {
    const auto [signal, place] = GetParam();
    std::set<std::string> left = {"forced.script", "mag.30", "notes.txt"};
    if (place == Place::MenuWait) {
        Start(MenuWaitScript, {"skip"}, {});
        ASSERT_TRUE(WaitFor([&] { return fs::exists(Folder / "menu.png"); })) << "the viewer never reached the menu";
        left.insert({"menu.png", "doombatt.zip"});
    } else if (place == Place::PrinterPipe) {
        ASSERT_NO_FATAL_FAILURE(StartBlockedOnThePrinter());
        left.insert("printer.fifo");
    } else {
        ASSERT_NO_FATAL_FAILURE(StartBlockedOnTheScript());
        left.insert("script.fifo");
    }
    EXPECT_EQ(EndWith(signal), 1);
    EXPECT_EQ(NamesIn(Folder), left);
}

INSTANTIATE_TEST_SUITE_P(SignalsAndPlaces, ForcedEnd,
                         ::testing::Combine(::testing::Values(SIGINT, SIGTERM, SIGHUP),
                                            ::testing::Values(Place::MenuWait, Place::PrinterPipe, Place::ScriptPipe)),
                         [](const auto& info) {
                             const int signal = std::get<0>(info.param);
                             return std::string(signal == SIGINT    ? "Int"
                                                : signal == SIGTERM ? "Term"
                                                                    : "Hup") +
                                    NameOf(std::get<1>(info.param));
                         });

// A trainer's file is the user's once its box shows the file name, also when the run is ended
// while that box is still open.
TEST_F(ViewerInFolder, KeepsTheFileOfATrainerWhoseBoxIsOpen) {
    Start("click 300 330\nwait 1\nclick 100 207\nwait 1\nclick 100 182\nwait 1\nshot trainer_box\nwait 100000000\n",
          {"skip"}, {});
    ASSERT_TRUE(WaitFor([&] { return fs::exists(Folder / "trainer_box.png"); })) << "the trainer's box never opened";
    EXPECT_EQ(EndWith(SIGTERM), 1);
    EXPECT_EQ(NamesIn(Folder),
              (std::set<std::string>{"doombatt.zip", "forced.script", "mag.30", "notes.txt", "trainer_box.png"}));
}

// While one viewer runs in the folder, a second one there refuses with a plain line and leaves
// every file as it was; the first one goes on and ends as usual.
TEST_F(ViewerInFolder, ASecondViewerInTheFolderRefusesAndChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(StartBlockedOnThePrinter());
    const std::set<std::string> before = NamesIn(Folder);
    ASSERT_TRUE(before.count("intro30.doc"));
    const std::string intro = session::ReadFileText(Folder / "intro30.doc");

    const fs::path outside = Folder.parent_path() / (Folder.filename().string() + ".second");
    fs::create_directories(outside);
    session::Result second = session::RunViewer(Folder, "", {}, {{"GLIMMER_SHOTS", outside.string()}});
    fs::remove_all(outside);
    EXPECT_EQ(second.ExitCode, 2) << second.Err;
    EXPECT_EQ(second.Out,
              "Another Glimmerquays viewer is running in this folder.\n"
              "Only one can run in a folder at a time: close the other one first.\n");
    std::set<std::string> after = NamesIn(Folder);
    for (const char* own : {"session.script", "session.out", "session.err"}) after.erase(own);  // the test's
    EXPECT_EQ(after, before);
    EXPECT_EQ(session::ReadFileText(Folder / "intro30.doc"), intro);

    EXPECT_EQ(EndWith(SIGTERM), 1);
}

}  // namespace
