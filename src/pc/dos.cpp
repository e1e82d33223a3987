// DOS services: files by DOS name in the current directory (the names archive/dos_name.h takes,
// any case matches, created names in upper case, DOS error numbers, only plain files, never
// through a link), drive and free space, the folder lock, the command interpreter (the machine's
// own: it unpacks the magazine's archive in this process) and the printer LPT1.
#include "pc/state.h"

#include "archive/magarchive.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#ifdef _WIN32
#include "posix_calls.h"  // after every other header: the POSIX calls on Windows
#else
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace pc {

namespace {

constexpr int MaxOpenFiles = 15;
int OpenFds[MaxOpenFiles] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
bool WriteHandle[MaxOpenFiles] = {};

std::string UpperName(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The current directory as last read: every name by its upper-case spelling, so a DOS name is
// found with one lookup instead of a scan of the folder for every open. The folder is read
// again after the program changed it (create, rename, delete, a program run), when the current
// directory is another one, and when a name is not found (another program may have put it
// there since). A name that is found is checked by the call that uses it: one that has gone
// meanwhile makes that call read the folder again.
struct Directory {
    bool Valid = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    std::unordered_multimap<std::string, std::string> Names;
};
Directory Folder;

void ForgetDirectory() { Folder.Valid = false; }

void ReadDirectory(const struct stat& st) {
    Folder.Names.clear();
    Folder.Valid = false;
    DIR* dir = opendir(".");
    if (dir == nullptr) return;
    while (dirent* entry = readdir(dir)) Folder.Names.emplace(UpperName(entry->d_name), entry->d_name);
    closedir(dir);
    Folder.Device = st.st_dev;
    Folder.Inode = st.st_ino;
    Folder.Valid = true;
}

// The file in the current directory whose name matches in any case ("" when there is none);
// an exact match wins over one in another case.
std::string FindFile(std::string_view name) {
    struct stat st {};
    if (stat(".", &st) != 0) return {};
    bool fresh = false;
    if (!Folder.Valid || Folder.Device != st.st_dev || Folder.Inode != st.st_ino) {
        ReadDirectory(st);
        fresh = true;
    }
    const std::string upper = UpperName(name);
    for (;;) {
        auto [first, last] = Folder.Names.equal_range(upper);
        std::string found;
        for (auto it = first; it != last && found != name; ++it) found = it->second;
        if (!found.empty() || fresh) return found;
        ReadDirectory(st);
        fresh = true;
    }
}

// Runs a call on the host file that a DOS name finds, once more with the folder read afresh
// when the file had gone (ENOENT) since the folder was read. `call` returns -1 with errno set
// when it fails; a name that finds nothing gives -1 with ENOENT.
template <typename Call>
int OnFoundFile(std::string_view name, Call call) {
    for (int attempt = 0;; ++attempt) {
        std::string path = FindFile(name);
        if (path.empty()) {
            errno = ENOENT;
            return -1;
        }
        int result = call(path);
        if (result >= 0 || errno != ENOENT || attempt > 0) return result;
        ForgetDirectory();
    }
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
        case EISDIR:
        case ELOOP:
        case ENXIO: return dos::AccessDenied;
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
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

// Takes an open descriptor as a DOS file when it is a plain file; anything else (a device, a
// pipe, a folder) is refused, as it could block or is no file of the folder.
int TakeHandle(int fd, bool forWriting, FileHandle& handle) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return dos::AccessDenied;
    }
    int slot = FreeSlot();
    if (slot < 0) {
        close(fd);
        return dos::TooManyOpenFiles;
    }
    OpenFds[slot] = fd;
    WriteHandle[slot] = forWriting;
    handle = slot;
    return 0;
}

// Files are opened without waiting (a pipe under a content name must not hang the viewer) and
// never through a link, which could lead out of the folder.
constexpr int OpenFlags = O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

std::string HostPath(std::string_view name) {
    if (!archive::IsPlainDosName(name)) return {};
    std::string found = FindFile(name);
    return found.empty() ? UpperName(name) : found;
}

int OpenFile(std::string_view name, FileHandle& handle) {
    handle = NoFile;
    if (!archive::IsPlainDosName(name))
        return name.find_first_of("/\\:") != std::string_view::npos ? dos::PathNotFound : dos::FileNotFound;
    int fd = OnFoundFile(name, [](const std::string& path) { return open(path.c_str(), O_RDONLY | OpenFlags); });
    if (fd < 0) return FromErrno(dos::FileNotFound);
    return TakeHandle(fd, false, handle);
}

int CreateFile(std::string_view name, FileHandle& handle) {
    handle = NoFile;
    if (!archive::IsPlainDosName(name))
        return name.find_first_of("/\\:") != std::string_view::npos ? dos::PathNotFound : dos::AccessDenied;
    std::string path = HostPath(name);
    if (ReadOnly(path)) return dos::AccessDenied;
    if (FreeSlot() < 0) return dos::TooManyOpenFiles;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | OpenFlags, 0644);
    ForgetDirectory();
    if (fd < 0) return FromErrno(dos::AccessDenied);
    return TakeHandle(fd, true, handle);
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
    if (!archive::IsPlainDosName(from) || !archive::IsPlainDosName(to)) return dos::PathNotFound;
    std::string source = FindFile(from);
    if (source.empty()) return dos::FileNotFound;
    std::string existing = FindFile(to);
    // DOS refuses to rename onto an existing name (the same file in another case aside).
    if (!existing.empty() && existing != source) return dos::AccessDenied;
    // The new name is kept as the program gives it, so the archive the user unpacked comes
    // back under its own name after its run as "maga.exe".
    std::string target(to);
    int result = std::rename(source.c_str(), target.c_str());
    ForgetDirectory();
    return result != 0 ? FromErrno(dos::AccessDenied) : 0;
}

int ReplaceFile(std::string_view from, std::string_view to) {
    if (!archive::IsPlainDosName(from) || !archive::IsPlainDosName(to)) return dos::PathNotFound;
    std::string source = FindFile(from);
    if (source.empty()) return dos::FileNotFound;
    std::string target = HostPath(to);
    if (ReadOnly(target)) return dos::AccessDenied;
    int result = std::rename(source.c_str(), target.c_str());
    ForgetDirectory();
    return result != 0 ? FromErrno(dos::AccessDenied) : 0;
}

int DeleteFile(std::string_view name) {
    if (!archive::IsPlainDosName(name)) return dos::PathNotFound;
    int result = OnFoundFile(name, [](const std::string& path) {
        if (!ReadOnly(path)) return unlink(path.c_str());
        errno = EACCES;
        return -1;
    });
    ForgetDirectory();
    return result != 0 ? FromErrno(dos::AccessDenied) : 0;
}

bool FileExists(std::string_view name) {
    if (!archive::IsPlainDosName(name)) return false;
    return OnFoundFile(name, [](const std::string& path) {
               struct stat st {};
               if (lstat(path.c_str(), &st) != 0) return -1;
               return S_ISREG(st.st_mode) ? 1 : 0;
           }) == 1;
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

// The folder lock ------------------------------------------------------------------------------

namespace {
int LockFd = -1;  // the current folder, locked for the whole run
}  // namespace

bool LockFolder() {
    struct stat here {
    }, held{};
    if (LockFd >= 0 && stat(".", &here) == 0 && fstat(LockFd, &held) == 0 && here.st_dev == held.st_dev &&
        here.st_ino == held.st_ino)
        return true;
    if (LockFd >= 0) close(LockFd);
    LockFd = -1;
    // The lock is on the folder itself, so it leaves no file behind and ends with the process,
    // however the process ends.
    int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;  // a folder that cannot be opened fails at its first file instead
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) {
            close(fd);
            return false;
        }
        break;  // a file system without locks: the run goes on unguarded rather than not at all
    }
    LockFd = fd;
    return true;
}

bool FolderWritable() { return access(".", W_OK) == 0; }

// The command interpreter ----------------------------------------------------------------------

namespace {

// The archive file of the folder, open for reading as every file is; -1 when it cannot be.
int OpenArchive(std::string_view name) {
    return OnFoundFile(name, [](const std::string& path) { return open(path.c_str(), O_RDONLY | OpenFlags); });
}

// What "maga.exe" does when it runs: the archive unpacked into the folder, in this process.
int UnpackArchive(std::string_view name, std::string& why) {
    int fd = OpenArchive(name);
    archive::ExtractFailure failure = archive::ExtractFailure::Damaged;
    bool unpacked = fd >= 0 && archive::ExtractArchiveFile(fd, why, &failure);
    if (fd < 0) why = "the archive cannot be read";
    if (fd >= 0) close(fd);
    ForgetDirectory();
    const UnpackStatus status = unpacked                                            ? UnpackStatus::Unpacked
                                : failure == archive::ExtractFailure::FolderRefused ? UnpackStatus::FolderRefused
                                                                                    : UnpackStatus::Damaged;
    HostUnpacked(status, why);
    if (!unpacked) why += "; nothing was unpacked";
    return static_cast<int>(status);
}

}  // namespace

bool IsMagazineArchive(std::string_view name, std::string* reason) {
    std::string ignored;
    std::string& why = reason != nullptr ? *reason : ignored;
    int fd = OpenArchive(name);
    if (fd < 0) why = "the file cannot be read";
    bool archive = fd >= 0 && archive::CheckArchiveFile(fd, why);
    if (fd >= 0) close(fd);
    return archive;
}

// The machine is its own command interpreter: it takes the DOS command tail itself ("/C", a
// program of the current folder with its arguments, "> nul" to throw its output away); no host
// shell is involved, so no name can become shell syntax, and COMSPEC is not needed. The one
// program it runs is the archive's unpacking.
int RunCommandInterpreter(std::string_view tail, std::string* reason) {
    std::string ignored;
    std::string& why = reason != nullptr ? *reason : ignored;
    why.clear();
    std::vector<std::string> words;
    for (size_t i = 0; i < tail.size();) {
        while (i < tail.size() && tail[i] == ' ') ++i;
        size_t start = i;
        while (i < tail.size() && tail[i] != ' ' && (i == start || tail[i] != '>')) ++i;
        if (i > start) words.emplace_back(tail.substr(start, i - start));
    }
    if (words.empty() || !archive::IsSameDosName(words[0], "/C")) {
        why = "the command interpreter runs only a /C command";
        return -1;
    }
    std::vector<std::string> program;
    for (size_t i = 1; i < words.size(); ++i) {
        std::string_view word = words[i];
        if (word == ">" || (word.size() > 1 && word[0] == '>')) {
            std::string_view target = word.size() > 1 ? word.substr(1) : std::string_view();
            if (target.empty() && i + 1 < words.size()) target = words[++i];
            if (!archive::IsSameDosName(target, "nul")) {
                why = "only output to nul can be redirected";
                return -1;
            }
        } else if (word.find_first_of("<|") != std::string_view::npos) {
            why = "pipes and input redirection are not supported";
            return -1;
        } else {
            program.emplace_back(word);
        }
    }
    if (program.empty() || !archive::IsPlainDosName(program[0]) || !FileExists(program[0])) {
        why = "Bad command or file name";
        return -1;
    }
    if (!archive::IsSameDosName(program[0], "maga.exe")) {
        why = "this machine runs no program but the magazine's archive";
        return -1;
    }
    return UnpackArchive(program[0], why);
}

// Printer -------------------------------------------------------------------------------------

namespace {
std::string PrinterPath;
int PrinterFd = -1;
bool PrinterBroken = false;
bool PrinterIsPipe = false;    // a pipe or socket: a reader that went away must not end the run
bool PrinterInFolder = false;  // the default file in the folder, never written through a link
}  // namespace

// The setting is a host path, never a DOS name: to DOS the default "LPT1.PRN" is the device
// LPT1 itself, a name the file layer refuses.
void OpenPrinter() {
    const std::string& setting = Pc().Settings.Printer;
    PrinterPath = setting;
    PrinterInFolder = !setting.empty() && !std::filesystem::path(setting).is_absolute();
    if (PrinterInFolder) {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) != nullptr) PrinterPath = std::string(cwd) + "/" + setting;
    }
    if (PrinterFd >= 0) close(PrinterFd);
    PrinterFd = -1;
    PrinterBroken = false;
}

namespace {

// Opens the printer without waiting: a pipe with no reader, or a device that does not answer,
// is a printer that is not connected. Once open, writes wait for the device as they should.
bool ConnectPrinter() {
    int flags = O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | (PrinterInFolder ? O_NOFOLLOW : 0);
    PrinterFd = open(PrinterPath.c_str(), flags, 0644);
    if (PrinterFd < 0) return false;
    struct stat st {};
    PrinterIsPipe = fstat(PrinterFd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
    fcntl(PrinterFd, F_SETFL, O_APPEND);
    return true;
}

// One byte to the printer. A signal that ends the run (SIGINT, SIGTERM, SIGHUP) gives up a
// write that waits, so the end is taken at the next poll. A pipe whose reader has gone reports
// a failed write, and the SIGPIPE that came with it is taken back here: a printer that went
// away is a printing failure, not a reason to end the viewer.
bool WriteToPrinter(uint8_t byte) {
    sigset_t pipeSignal, before;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    if (PrinterIsPipe) pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    bool written = false;
    for (;;) {
        ssize_t n = write(PrinterFd, &byte, 1);
        if (n == 1) {
            written = true;
            break;
        }
        if (n < 0 && errno == EINTR && !SignalPending()) continue;
        break;
    }
    if (PrinterIsPipe) {
        if (!written && errno == EPIPE) {
            const timespec now{0, 0};
            sigtimedwait(&pipeSignal, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    return written;
}

}  // namespace

bool PrinterWrite(uint8_t byte) {
    if (PrinterBroken) return false;
    // The printer file is made only when something is printed.
    if (PrinterFd < 0 && !ConnectPrinter()) {
        PrinterBroken = true;
        return false;
    }
    return WriteToPrinter(byte);
}

}  // namespace pc
