// Whole-session tests: runs the real viewer binary headless in a folder of its own, with an
// input script, machine settings and a command line, and gives back its exit code, output
// and error text. Included by the session tests of every subsystem.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace session {

namespace fs = std::filesystem;

struct Result {
    int ExitCode = -1;
    std::string Out;  // the console as mirrored to standard output
    std::string Err;
};

inline std::string ReadFileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the viewer in `folder` (also the shot folder) with `script` as its input. `settings`
// are extra environment variables (GLIMMER_VIDEO=headless is the default and may be
// overridden); `args` is the command line after the program name; `beforeStart` runs in the
// viewer's process just before it starts (to drop privileges, say); `program` is the viewer's
// binary (a copy away from the build's mag.30, say).
inline Result RunViewer(const fs::path& folder, const std::string& script, const std::vector<std::string>& args = {},
                        const std::vector<std::pair<std::string, std::string>>& settings = {},
                        const std::function<void()>& beforeStart = {}, const std::string& program = GLIMMER_BINARY) {
    fs::path scriptPath = folder / "session.script";
    std::ofstream(scriptPath) << script;
    fs::path outPath = folder / "session.out", errPath = folder / "session.err";
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        setenv("GLIMMER_VIDEO", "headless", 1);
        setenv("GLIMMER_INPUT", scriptPath.c_str(), 1);
        setenv("GLIMMER_SHOTS", folder.c_str(), 1);
        for (const auto& [name, value] : settings) setenv(name.c_str(), value.c_str(), 1);
        // A session that runs away (a wait no script ends) is stopped, so a test fails, not hangs.
        alarm(300);
        if (beforeStart) beforeStart();
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        std::vector<std::string> copies = args;
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    Result result;
    int status = 0;
    waitpid(pid, &status, 0);
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.Out = ReadFileText(outPath);
    result.Err = ReadFileText(errPath);
    return result;
}

// Puts the built archive "mag.30" into the folder, as a user's copy of the issue has it.
inline bool InstallArchive(const fs::path& folder) {
    fs::path archive = fs::path(GLIMMER_RUN_DIR) / "mag.30";
    if (!fs::exists(archive)) return false;
    fs::copy_file(archive, folder / "mag.30", fs::copy_options::overwrite_existing);
    fs::permissions(folder / "mag.30", fs::perms::owner_all, fs::perm_options::add);
    return true;
}

// Puts the loose content files of the issue into the folder (for tests past the unpacking).
inline bool InstallContent(const fs::path& folder) {
    fs::path content(GLIMMER_CONTENT_DIR);
    if (!fs::exists(content)) return false;
    bool any = false;
    for (const auto& entry : fs::directory_iterator(content)) {
        if (!entry.is_regular_file()) continue;
        fs::copy_file(entry.path(), folder / entry.path().filename(), fs::copy_options::overwrite_existing);
        any = true;
    }
    return any;
}

}  // namespace session
