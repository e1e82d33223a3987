// DOS services: files by DOS name in the current directory (any case matches, created names in
// upper case, DOS error numbers), drive and free space, the environment, the child process
// through COMSPEC and the printer LPT1. Called by every subsystem that touches files.
#include "platform/pc.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

using namespace pc;

namespace {

constexpr int MaxOpenFiles = 15;
int OpenFds[MaxOpenFiles] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
bool WriteHandle[MaxOpenFiles] = {};

// A plain DOS name: one to eight characters, optionally a dot and one to three more; no path,
// no drive, no blanks or characters DOS refuses.
bool IsDosName(std::string_view name) {
    if (name.empty() || name.size() > 12) return false;
    size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string_view::npos && ext.empty()) return false;
    for (char c : name.substr(0, name.size())) {
        auto b = static_cast<unsigned char>(c);
        if (c == '.') continue;
        if (b <= 32 || b == 127 || std::strchr("\"*+,/:;<=>?[\\]|", c) != nullptr) return false;
    }
    return ext.find('.') == std::string_view::npos;
}

bool SameName(std::string_view a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// The file in the current directory whose name matches in any case ("" when there is none).
std::string FindFile(std::string_view name) {
    DIR* dir = opendir(".");
    if (dir == nullptr) return {};
    std::string found;
    while (dirent* entry = readdir(dir)) {
        if (SameName(name, entry->d_name)) {
            found = entry->d_name;
            if (found == name) break;  // an exact match wins over one in other case
        }
    }
    closedir(dir);
    return found;
}

std::string UpperName(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

int FromErrno(int fallback) {
    switch (errno) {
        case ENOENT: return dos::FileNotFound;
        case ENOTDIR: return dos::PathNotFound;
        case EMFILE:
        case ENFILE: return dos::TooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EEXIST:
        case EISDIR: return dos::AccessDenied;
        case ENOMEM: return dos::OutOfMemory;
        default: return fallback;
    }
}

int FreeSlot() {
    for (int i = 0; i < MaxOpenFiles; ++i) {
        if (OpenFds[i] < 0) return i;
    }
    return -1;
}

bool Valid(FileHandle h) { return h >= 0 && h < MaxOpenFiles && OpenFds[h] >= 0; }

// A read-only file cannot be changed or deleted, as under DOS (root ignores the mode bits,
// so the mode is looked at here).
bool ReadOnly(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

}  // namespace

std::string HostPath(std::string_view name) {
    if (!IsDosName(name)) return {};
    std::string found = FindFile(name);
    return found.empty() ? UpperName(name) : found;
}

int OpenFile(std::string_view name, FileHandle& handle) {
    handle = NoFile;
    if (!IsDosName(name)) return name.find_first_of("/\\:") != std::string_view::npos ? dos::PathNotFound : dos::FileNotFound;
    std::string path = FindFile(name);
    if (path.empty()) return dos::FileNotFound;
    int slot = FreeSlot();
    if (slot < 0) return dos::TooManyOpenFiles;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FromErrno(dos::FileNotFound);
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return dos::AccessDenied;
    }
    OpenFds[slot] = fd;
    WriteHandle[slot] = false;
    handle = slot;
    return 0;
}

int CreateFile(std::string_view name, FileHandle& handle) {
    handle = NoFile;
    if (!IsDosName(name)) return name.find_first_of("/\\:") != std::string_view::npos ? dos::PathNotFound : dos::AccessDenied;
    std::string path = HostPath(name);
    if (ReadOnly(path)) return dos::AccessDenied;
    int slot = FreeSlot();
    if (slot < 0) return dos::TooManyOpenFiles;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return FromErrno(dos::AccessDenied);
    OpenFds[slot] = fd;
    WriteHandle[slot] = true;
    handle = slot;
    return 0;
}

int ReadFile(FileHandle handle, void* buffer, size_t length, size_t& got) {
    got = 0;
    if (!Valid(handle)) return dos::FileNotOpen;
    auto* out = static_cast<uint8_t*>(buffer);
    while (got < length) {
        ssize_t n = read(OpenFds[handle], out + got, length - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return dos::DiskReadError;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return 0;
}

int WriteFile(FileHandle handle, const void* buffer, size_t length) {
    if (!Valid(handle) || !WriteHandle[handle]) return dos::FileNotOpen;
    const auto* in = static_cast<const uint8_t*>(buffer);
    size_t done = 0;
    while (done < length) {
        ssize_t n = write(OpenFds[handle], in + done, length - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return dos::DiskWriteError;
        }
        if (n == 0) return dos::DiskWriteError;
        done += static_cast<size_t>(n);
    }
    return 0;
}

int SeekFile(FileHandle handle, uint32_t position) {
    if (!Valid(handle)) return dos::FileNotOpen;
    return lseek(OpenFds[handle], static_cast<off_t>(position), SEEK_SET) < 0 ? dos::DiskReadError : 0;
}

int GetFileSize(FileHandle handle, uint32_t& size) {
    size = 0;
    if (!Valid(handle)) return dos::FileNotOpen;
    struct stat st {};
    if (fstat(OpenFds[handle], &st) != 0) return dos::DiskReadError;
    size = static_cast<uint32_t>(st.st_size);
    return 0;
}

int CloseFile(FileHandle handle) {
    if (!Valid(handle)) return dos::FileNotOpen;
    int fd = OpenFds[handle];
    OpenFds[handle] = -1;
    if (close(fd) != 0) return WriteHandle[handle] ? dos::DiskWriteError : 0;
    return 0;
}

int RenameFile(std::string_view from, std::string_view to) {
    if (!IsDosName(from) || !IsDosName(to)) return dos::PathNotFound;
    std::string source = FindFile(from);
    if (source.empty()) return dos::FileNotFound;
    std::string existing = FindFile(to);
    // DOS refuses to rename onto an existing name (the same file in another case aside).
    if (!existing.empty() && existing != source) return dos::AccessDenied;
    // The new name is kept as the program gives it, so the archive the user unpacked comes
    // back under its own name after its run as "maga.exe".
    std::string target(to);
    if (std::rename(source.c_str(), target.c_str()) != 0) return FromErrno(dos::AccessDenied);
    return 0;
}

int DeleteFile(std::string_view name) {
    if (!IsDosName(name)) return dos::PathNotFound;
    std::string path = FindFile(name);
    if (path.empty()) return dos::FileNotFound;
    if (ReadOnly(path)) return dos::AccessDenied;
    if (unlink(path.c_str()) != 0) return FromErrno(dos::AccessDenied);
    return 0;
}

bool FileExists(std::string_view name) {
    if (!IsDosName(name)) return false;
    std::string path = FindFile(name);
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int ReadWholeFile(std::string_view name, std::vector<uint8_t>& bytes) {
    bytes.clear();
    FileHandle h = NoFile;
    if (int e = OpenFile(name, h)) return e;
    uint32_t size = 0;
    int e = GetFileSize(h, size);
    if (e == 0) {
        bytes.resize(size);
        size_t got = 0;
        e = ReadFile(h, bytes.data(), size, got);
        bytes.resize(got);
    }
    CloseFile(h);
    return e;
}

char CurrentDrive() { return Pc().Settings.Drive; }

int32_t FreeBytes() {
    const MachineSettings& m = Pc().Settings;
    int64_t bytes = -1;
    if (m.FreeBytesSet) {
        bytes = m.FreeBytes;
    } else {
        struct statvfs fs {};
        if (statvfs(".", &fs) == 0) bytes = static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize);
    }
    if (bytes > INT32_MAX) return INT32_MAX;
    if (bytes < INT32_MIN) return -1;
    return static_cast<int32_t>(bytes);
}

std::string GetEnvironment(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    return value == nullptr ? std::string() : std::string(value);
}

// The DOS command tail carried over to a POSIX shell: "/C" runs the command that follows, "nul"
// is the null device, and a program named by a DOS name in the current directory runs from it.
int RunCommandInterpreter(std::string_view tail) {
#ifdef __EMSCRIPTEN__
    return RunInPage(tail);
#endif
    std::string shell = GetEnvironment("COMSPEC");
    if (shell.empty()) shell = "/bin/sh";
    std::vector<std::string> words;
    size_t i = 0;
    while (i < tail.size()) {
        while (i < tail.size() && tail[i] == ' ') ++i;
        size_t start = i;
        while (i < tail.size() && tail[i] != ' ') ++i;
        if (i > start) words.emplace_back(tail.substr(start, i - start));
    }
    if (!words.empty() && (words[0] == "/C" || words[0] == "/c")) words.erase(words.begin());
    std::string command;
    bool first = true;
    for (const std::string& word : words) {
        std::string piece = word;
        if (SameName(word, "nul")) {
            piece = "/dev/null";
        } else if (first) {
            std::string found = IsDosName(word) ? FindFile(word) : std::string();
            if (!found.empty()) piece = "./" + found;
        }
        if (piece != ">" && piece != "<" && piece != ">>") {
            // Quote every word, so a file name can never become shell syntax.
            std::string quoted = "'";
            for (char c : piece) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
            piece = quoted + "'";
        }
        if (!command.empty()) command += ' ';
        command += piece;
        first = false;
    }
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        execl(shell.c_str(), shell.c_str(), "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
    return -1;
}

// Printer -------------------------------------------------------------------------------------

namespace {
std::string PrinterPath;
int PrinterFd = -1;
bool PrinterBroken = false;
}  // namespace

void OpenPrinter() {
    const std::string& setting = Pc().Settings.Printer;
    PrinterPath = setting;
    if (!setting.empty() && setting[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) != nullptr) PrinterPath = std::string(cwd) + "/" + setting;
    }
    if (PrinterFd >= 0) close(PrinterFd);
    PrinterFd = -1;
    PrinterBroken = false;
}

bool PrinterWrite(uint8_t byte) {
    if (PrinterBroken) return false;
    if (PrinterFd < 0) {
        // The printer file is made only when something is printed.
        PrinterFd = open(PrinterPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (PrinterFd < 0) {
            PrinterBroken = true;
            return false;
        }
    }
    for (;;) {
        ssize_t n = write(PrinterFd, &byte, 1);
        if (n == 1) return true;
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

}  // namespace platform
