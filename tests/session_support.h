// Whole-session tests: runs the real viewer binary headless in a folder of its own, with an
// input script, machine settings and a command line, and gives back its exit code, output
// and error text. Included by the session tests of every subsystem.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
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
#ifdef _WIN32
// On Windows the viewer is started as Windows starts a program: its environment, folder and
// standard output and error (files) handed to CreateProcessW; `beforeStart` has no place there.
inline Result RunViewer(const fs::path& folder, const std::string& script, const std::vector<std::string>& args = {},
                        const std::vector<std::pair<std::string, std::string>>& settings = {},
                        const std::function<void()>& = {}, const std::string& program = GLIMMER_BINARY) {
    fs::path scriptPath = folder / "session.script";
    std::ofstream(scriptPath, std::ios::binary) << script;
    fs::path outPath = folder / "session.out", errPath = folder / "session.err";
    std::vector<std::pair<std::string, std::string>> variables = {
        {"GLIMMER_VIDEO", "headless"}, {"GLIMMER_INPUT", scriptPath.string()}, {"GLIMMER_SHOTS", folder.string()}};
    for (const auto& setting : settings) {
        auto same =
            std::find_if(variables.begin(), variables.end(), [&](const auto& v) { return v.first == setting.first; });
        if (same != variables.end()) {
            same->second = setting.second;
        } else {
            variables.push_back(setting);
        }
    }
    std::wstring environment;
    for (wchar_t** e = _wenviron; e != nullptr && *e != nullptr; ++e) {
        std::wstring entry = *e;
        bool replaced = false;
        for (const auto& [name, value] : variables)
            replaced = replaced || entry.rfind(fs::path(name + "=").wstring(), 0) == 0;
        if (!replaced) environment += entry + L'\0';
    }
    for (const auto& [name, value] : variables) environment += fs::path(name + "=" + value).wstring() + L'\0';
    environment += L'\0';
    std::wstring line = L"\"" + fs::path(program).wstring() + L"\"";
    for (const std::string& a : args) line += L" \"" + fs::path(a).wstring() + L"\"";
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    auto create = [&](const fs::path& path) {
        return CreateFileW(path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = INVALID_HANDLE_VALUE;
    start.hStdOutput = create(outPath);
    start.hStdError = create(errPath);
    PROCESS_INFORMATION process{};
    Result result;
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT, environment.data(),
                       folder.wstring().c_str(), &start, &process)) {
        // A session that runs away (a wait no script ends) is stopped, so a test fails, not hangs.
        if (WaitForSingleObject(process.hProcess, 300000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 124);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        result.ExitCode = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(start.hStdOutput);
    CloseHandle(start.hStdError);
    result.Out = ReadFileText(outPath);
    result.Err = ReadFileText(errPath);
    return result;
}
#else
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
#endif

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
