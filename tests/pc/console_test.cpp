// The text console's mirror: on a terminal every colour comes with the text screen's black
// background and both are reset at the end; plain output carries no control bytes; a stop's
// error line lands on the console under what was written and once only where standard output
// and standard error are one file.
#include "child_process.h"
#include "headless_machine.h"
#include "session_support.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

// The viewer run in `folder` with its standard output on a terminal of its own (raw, so the
// bytes arrive as written); gives back what the terminal received.
std::string RunOnTerminal(const fs::path& folder, const std::vector<std::pair<std::string, std::string>>& settings) {
    termios raw{};
    cfmakeraw(&raw);
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, &raw, nullptr);
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        for (const auto& [name, value] : settings) setenv(name.c_str(), value.c_str(), 1);
        execl(GLIMMER_BINARY, GLIMMER_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    close(master);
    waitpid(pid, nullptr, 0);
    return out;
}

// A start-up refused for want of disk space: a few lines, then the end.
const std::vector<std::pair<std::string, std::string>> ShortRun = {
    {"GLIMMER_VIDEO", "headless"}, {"GLIMMER_AUDIO", "null"}, {"GLIMMER_FREE_BYTES", "1"}};

TEST(ConsoleMirror, TerminalColoursAreOnBlackAndResetAtTheEnd) {
    testmachine::ScratchFolder folder;
    ASSERT_TRUE(session::InstallArchive(folder.Path));
    const std::string out = RunOnTerminal(folder.Path, ShortRun);
    ASSERT_NE(out.find("An error has occured"), std::string::npos) << out;

    // The background is set before the screen is cleared, so the whole screen turns black.
    EXPECT_EQ(out.rfind("\x1b[37;40m\x1b[2J", 0), 0u) << out;
    const std::regex colour("\x1b\\[([0-9;]*)m");
    int colours = 0;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), colour); it != std::sregex_iterator(); ++it) {
        const std::string codes = (*it)[1];
        if (it->position() + it->length() == static_cast<std::ptrdiff_t>(out.size()) - 2) {
            EXPECT_EQ(codes, "0") << "the last one resets foreground and background";
            continue;
        }
        ++colours;
        EXPECT_TRUE(std::regex_match(codes, std::regex("(3|9)[0-7];40"))) << codes;
    }
    EXPECT_GE(colours, 1);
    EXPECT_EQ(out.substr(out.size() - 6), "\x1b[0m\r\n") << "the prompt comes back in its own colours";
}

TEST(ConsoleMirror, PlainOutputCarriesNoControlBytes) {
    testmachine::ScratchFolder folder;
    ASSERT_TRUE(session::InstallArchive(folder.Path));
    const session::Result r = session::RunViewer(folder.Path, "", {}, ShortRun);
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Out.find('\x1b'), std::string::npos) << r.Out;
    EXPECT_EQ(r.Out.substr(r.Out.size() - 34), "that you free up some more space!\n") << "no reset after it";
}

TEST(ConsoleMirror, StopLineGoesOnTheConsoleAndOnceIntoOneFile) {
    testmachine::ScratchFolder folder;
    struct Case {
        const char* What;
        const char* Err;  // where standard error goes
        std::string Out, ErrText;
    };
    const std::string lines = "Initialising\nhalf\nRuntime error 2\n";
    for (const Case& c :
         {Case{"separate files", "err", lines, "Runtime error 2\n"}, Case{"one file", "out", lines, lines}}) {
        SCOPED_TRACE(c.What);
        testchild::RunInChild(
            [] {
                pc::ConsoleClear();
                pc::ConsoleWriteLine("Initialising");
                pc::ConsoleWrite("half");
                pc::WriteErrorOnConsole("Runtime error 2");
                testmachine::WriteBytes("screen.txt", pc::ConsoleText());
            },
            "out", c.Err);
        EXPECT_EQ(testmachine::ReadBytes("out"), c.Out);
        EXPECT_EQ(testmachine::ReadBytes(c.Err), c.ErrText);
        // The window shows the console: the line is on it, on the row after the open one.
        EXPECT_EQ(testmachine::ReadBytes("screen.txt").substr(0, lines.size()), lines);
    }
}

}  // namespace
