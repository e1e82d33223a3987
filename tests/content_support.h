// Small helpers of the content tests: files as bytes, scratch folders, running a program in a
// folder. Used by documents_test.cpp, archive_test.cpp and bonus_test.cpp.
#pragma once

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace content_test {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

inline Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A fresh folder under the system's temporary folder, removed with everything in it.
struct ScratchFolder {
    fs::path Path;
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "glimmer-content-XXXXXX").string();
        Path = mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

inline std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct RunResult {
    int ExitCode = -1;
    std::string Output, Errors;
};

// Runs a shell command in the folder; its standard output and error are kept (outside it).
inline RunResult RunIn(const fs::path& folder, const std::string& command) {
    fs::path out = folder.parent_path() / (folder.filename().string() + ".stdout");
    fs::path err = folder.parent_path() / (folder.filename().string() + ".stderr");
    std::string line =
        "cd " + Quoted(folder.string()) + " && " + command + " >" + Quoted(out.string()) + " 2>" + Quoted(err.string());
    int status = std::system(line.c_str());
    RunResult result;
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    Bytes o = ReadBytes(out), e = ReadBytes(err);
    result.Output.assign(o.begin(), o.end());
    result.Errors.assign(e.begin(), e.end());
    std::error_code ec;
    fs::remove(out, ec);
    fs::remove(err, ec);
    return result;
}

inline std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

inline bool ToolInstalled(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace content_test
