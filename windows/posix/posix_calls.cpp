// The POSIX calls on Windows (posix_calls.h), and the process as that code expects it from the
// start: binary standard streams, written to the console the program was started from.
#include <windows.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <map>
#include <mutex>
#include <string>

#include "posix_calls.h"

#undef stat
#undef open
#undef close
#undef rename
#undef unlink
#undef mkdir
#undef rmdir
#undef chdir
#undef getcwd
#undef access
#undef getenv

namespace {

// The first call only measures: n is the count of UTF-16 units, with no terminator because the
// exact byte length is passed. "é" is two bytes in UTF-8 and gives n = 1. Empty text returns early
// since the conversion treats a length of 0 as an error.
std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

// The same two passes the other way. No default character may be given for CP_UTF8, hence the two
// null arguments at the end.
std::string Narrow(const std::wstring& wide) {
    if (wide.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
    return utf8;
}

// Paths given back to the program use '/', as the paths it builds do.
std::string Forward(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// Returns -1 in every case, so a failing call can set errno and return in one statement. Codes not
// listed, such as a sharing violation, become EACCES.
int SetErrno(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_DRIVE: errno = ENOENT; break;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: errno = EEXIST; break;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
        case ERROR_TOO_MANY_OPEN_FILES: errno = EMFILE; break;
        case ERROR_DIRECTORY: errno = ENOTDIR; break;
        case ERROR_DIR_NOT_EMPTY: errno = ENOTEMPTY; break;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: errno = ENOMEM; break;
        case ERROR_WRITE_PROTECT: errno = EROFS; break;
        default: errno = EACCES; break;
    }
    return -1;
}

// The folders opened as descriptors (a lock, a folder written into), by their paths.
std::mutex FoldersLock;
// Guarded by FoldersLock. posix_open adds an entry once a folder has its descriptor, and
// posix_close takes it out; the calls relative to a folder rebuild full paths from it.
std::map<int, std::string> FolderPaths;

// Gives a copy, because the entry may be erased by another thread once the lock is released. A
// descriptor that is not a recorded folder gives an empty string.
std::string FolderPath(int fd) {
    std::lock_guard<std::mutex> lock(FoldersLock);
    auto it = FolderPaths.find(fd);
    return it == FolderPaths.end() ? std::string() : it->second;
}

// With folder 5 recorded as "C:/data", the name "a.txt" becomes "C:/data/a.txt"; with AT_FDCWD the
// name is left for the system to resolve against the current folder.
std::string InFolder(int folder, const char* name) {
    if (folder == AT_FDCWD) return name;
    return FolderPath(folder) + "/" + name;
}

std::string ProgramPath() {
    // Room for the longest path Windows takes, so no retry with a larger buffer is needed; n
    // leaves out the terminator and the resize drops the unused rest.
    std::wstring path(32768, L'\0');
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(n);
    return Forward(Narrow(path));
}

// Sharing for delete as well as for reading and writing lets a file be renamed or unlinked while
// it is open. The null security attributes keep the handle from being inherited by child
// processes.
HANDLE OpenHandle(const std::string& path, DWORD access, DWORD disposition, DWORD flags) {
    return CreateFileW(Wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       disposition, flags, nullptr);
}

int StatusOf(HANDLE h, struct posix_stat* status) {
    *status = {};
    // The type is asked first because file information, with its volume and index, is for disk
    // files.
    DWORD type = GetFileType(h);
    if (type != FILE_TYPE_DISK) {
        // A console or device (NUL) is a character device, anything else a pipe.
        status->st_mode = type == FILE_TYPE_CHAR ? _S_IFCHR : _S_IFIFO;
        // No file index exists here, so the handle's value stands in for one; it tells open
        // handles apart but does not name the device or pipe itself.
        status->st_ino = reinterpret_cast<uintptr_t>(h);
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info)) return SetErrno(GetLastError());
    status->st_dev = info.dwVolumeSerialNumber;
    // The index comes in two 32-bit halves: high 1 and low 5 give 0x100000005. The high half must
    // be widened before the shift, or its bits would be lost.
    status->st_ino = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    status->st_size =
        static_cast<long long>((static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    DWORD a = info.dwFileAttributes;
    // The reparse test comes first because a link to a folder carries the directory attribute too,
    // and would otherwise be reported as a plain folder.
    unsigned int kind = (a & FILE_ATTRIBUTE_REPARSE_POINT) ? S_IFLNK
                        : (a & FILE_ATTRIBUTE_DIRECTORY)   ? _S_IFDIR
                                                           : _S_IFREG;
    status->st_mode = kind | _S_IREAD | ((a & FILE_ATTRIBUTE_READONLY) ? 0 : _S_IWRITE);
    return 0;
}

int StatPath(const char* path, struct posix_stat* status, bool follow) {
    // CreateFileW opens a folder only with backup semantics. The reparse flag opens the link
    // itself, which is what separates posix_lstat from posix_stat.
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    // Asking for attributes alone lets a file be examined whose contents the user may not read.
    HANDLE h = OpenHandle(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, flags);
    if (h == INVALID_HANDLE_VALUE) return SetErrno(GetLastError());
    int result = StatusOf(h, status);
    CloseHandle(h);
    return result;
}

}  // namespace

int posix_stat(const char* path, struct posix_stat* status) { return StatPath(path, status, true); }
int posix_lstat(const char* path, struct posix_stat* status) { return StatPath(path, status, false); }

int posix_fstat(int fd, struct posix_stat* status) {
    auto h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (h == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    return StatusOf(h, status);
}

int posix_open(const char* path, int flags, int mode) {
    // This one Linux path is replaced by the running program's own path, so the program can open
    // itself.
    const std::string name = std::strcmp(path, "/proc/self/exe") == 0 ? ProgramPath() : std::string(path);
    const int access = flags & (O_RDONLY | O_WRONLY | O_RDWR);
    DWORD rights = access == O_WRONLY ? GENERIC_WRITE : access == O_RDWR ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    // Append rights without the general write right make the system put each write at the current
    // end of the file, even when several handles append. Read access asked for with O_RDWR is
    // kept.
    if (flags & O_APPEND) rights = (rights & ~GENERIC_WRITE) | FILE_APPEND_DATA | SYNCHRONIZE;
    DWORD disposition = OPEN_EXISTING;
    // The order of the tests matters: O_EXCL wins over O_TRUNC, so an existing file makes the call
    // fail with EEXIST and is never emptied.
    if ((flags & O_CREAT) && (flags & O_EXCL)) {
        disposition = CREATE_NEW;
    } else if ((flags & O_CREAT) && (flags & O_TRUNC)) {
        disposition = CREATE_ALWAYS;
    } else if (flags & O_CREAT) {
        disposition = OPEN_ALWAYS;
    } else if (flags & O_TRUNC) {
        disposition = TRUNCATE_EXISTING;
    }
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (flags & O_DIRECTORY) attributes |= FILE_FLAG_BACKUP_SEMANTICS;
    if (flags & O_NOFOLLOW) attributes |= FILE_FLAG_OPEN_REPARSE_POINT;
    // Only the owner's write bit counts: 0444 creates a read-only file, 0666 a normal one. The
    // attribute is applied when the file is created, so the handle returned here can still write.
    if ((flags & O_CREAT) && (mode & _S_IWRITE) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
    HANDLE h = OpenHandle(name, rights, disposition, attributes);
    if (h == INVALID_HANDLE_VALUE) return SetErrno(GetLastError());
    struct posix_stat status {};
    // True for devices and pipes as well, since StatusOf succeeds for them; their mode is not a
    // folder's, so asking for one with O_DIRECTORY ends in ENOTDIR.
    bool disk = StatusOf(h, &status) == 0;
    bool folder = disk && (status.st_mode & S_IFMT) == _S_IFDIR;
    // A link is never opened through; a folder only when one is asked for.
    if ((disk && S_ISLNK(status.st_mode) && (flags & O_NOFOLLOW)) || folder != ((flags & O_DIRECTORY) != 0)) {
        CloseHandle(h);
        errno = S_ISLNK(status.st_mode) ? ELOOP : folder ? EISDIR : ENOTDIR;
        return -1;
    }
    int crtFlags = (access == O_WRONLY ? _O_WRONLY
                    : access == O_RDWR ? _O_RDWR
                                       : _O_RDONLY) |
                   ((flags & O_APPEND) ? _O_APPEND : 0) | _O_BINARY;
    // On success the descriptor owns the handle, and _close closes both. On failure the handle is
    // still this function's to close.
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), crtFlags);
    if (fd < 0) {
        CloseHandle(h);
        errno = EMFILE;
        return -1;
    }
    if (folder) {
        std::lock_guard<std::mutex> lock(FoldersLock);
        // The path is kept as the caller gave it, so a relative one is resolved against the
        // current folder at each later use.
        FolderPaths[fd] = name;
    }
    return fd;
}

int posix_openat(int folder, const char* name, int flags, int mode) {
    return posix_open(InFolder(folder, name).c_str(), flags, mode);
}

int posix_close(int fd) {
    {
        // The entry goes before the descriptor is closed. Once _close frees the number, another
        // thread may open a folder under it, and erasing afterwards would remove that new entry.
        std::lock_guard<std::mutex> lock(FoldersLock);
        FolderPaths.erase(fd);
    }
    return _close(fd);
}

long long posix_pread(int fd, void* buffer, size_t length, long long offset) {
    auto h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    // The offset travels in the OVERLAPPED structure, split in two: 0x100000010 becomes Offset
    // 0x10 and OffsetHigh 1. No separate seek is needed, so none can come between another thread's
    // seek and read.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (ReadFile(h, buffer, static_cast<DWORD>(length), &got, &at)) return got;
    // A read starting at or past the end fails with ERROR_HANDLE_EOF when an offset is given;
    // POSIX callers expect 0 bytes there.
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : SetErrno(GetLastError());
}

// A file goes over another in one step, as rename does on POSIX; a folder is never replaced.
int posix_rename(const char* from, const char* to) {
    // Copying is not allowed as a fallback, so a move of a file to another volume fails, with
    // EACCES, instead of becoming a copy and a delete.
    if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING)) return 0;
    return SetErrno(GetLastError());
}

int posix_unlink(const char* path) {
    if (DeleteFileW(Wide(path).c_str())) return 0;
    return SetErrno(GetLastError());
}

// The flags are ignored: this removes files only, and a folder has to go through posix_rmdir.
int posix_unlinkat(int folder, const char* name, int) { return posix_unlink(InFolder(folder, name).c_str()); }

int posix_mkdir(const char* path, int) {
    if (CreateDirectoryW(Wide(path).c_str(), nullptr)) return 0;
    // Saved at once, because the attribute query below may replace the last error.
    DWORD error = GetLastError();
    // A drive's root ("C:") or any folder already there is one that exists.
    DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = EEXIST;
        return -1;
    }
    return SetErrno(error);
}

int posix_rmdir(const char* path) {
    if (RemoveDirectoryW(Wide(path).c_str())) return 0;
    return SetErrno(GetLastError());
}

int posix_chdir(const char* path) {
    if (SetCurrentDirectoryW(Wide(path).c_str())) return 0;
    return SetErrno(GetLastError());
}

char* posix_getcwd(char* buffer, size_t size) {
    std::wstring path(32768, L'\0');
    DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data());
    path.resize(n);
    std::string utf8 = Forward(Narrow(path));
    // The terminator must fit too: "C:/data" has 7 bytes and needs a size of at least 8. A failed
    // system call (n of 0) is also reported as ERANGE.
    if (n == 0 || utf8.size() + 1 > size) {
        errno = ERANGE;
        return nullptr;
    }
    std::memcpy(buffer, utf8.c_str(), utf8.size() + 1);
    return buffer;
}

// Whether a folder can be written is found by writing in it: its attributes do not tell.
int posix_access(const char* path, int mode) {
    DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return SetErrno(GetLastError());
    // Without W_OK, only existence is checked.
    if ((mode & W_OK) == 0) return 0;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        // ERROR_ACCESS_DENIED is not listed in SetErrno and so takes its default, EACCES.
        if (attributes & FILE_ATTRIBUTE_READONLY) return SetErrno(ERROR_ACCESS_DENIED);
        return 0;
    }
    std::string probe = std::string(path) + "/.write-probe-" + std::to_string(GetCurrentProcessId());
    // CREATE_NEW never touches a file already there, and the process number keeps two programs'
    // probes apart. Closing the handle deletes the probe, so no separate unlink can be missed.
    HANDLE h = OpenHandle(probe, GENERIC_WRITE, CREATE_NEW,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE);
    if (h == INVALID_HANDLE_VALUE) return SetErrno(GetLastError());
    CloseHandle(h);
    return 0;
}

// As on POSIX, the result is cut to size and has no terminator; the caller must use the returned
// length. Any other path, link or not, gets EINVAL.
long posix_readlink(const char* path, char* buffer, size_t size) {
    if (std::strcmp(path, "/proc/self/exe") != 0) {
        errno = EINVAL;
        return -1;
    }
    std::string program = ProgramPath();
    size_t n = program.size() < size ? program.size() : size;
    std::memcpy(buffer, program.data(), n);
    return static_cast<long>(n);
}

// Windows cannot lock a folder: a named mutex for the folder (its volume and file index), held
// until the process ends, does the same and leaves no file.
int posix_flock(int fd, int) {
    struct posix_stat folder {};
    if (posix_fstat(fd, &folder) != 0) return -1;
    char name[96];
    // Volume 0x1a2b and index 5 end the name in "-00001a2b-0000000000000005", 44 characters in
    // all. The "Local\" prefix limits the lock to programs in the same logon session.
    std::snprintf(name, sizeof name, "Local\\Glimmerquays-%08lx-%016llx", folder.st_dev, folder.st_ino);
    HANDLE mutex = CreateMutexA(nullptr, TRUE, name);
    if (mutex == nullptr) return SetErrno(GetLastError());
    // The lock is the existence of the name, not ownership of the mutex, so nothing waits. The
    // handle must stay open for the lock to last; a second call for the same folder in this
    // process is refused too.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        errno = EWOULDBLOCK;
        return -1;
    }
    return 0;
}

// FindFirstFileW opens the listing and fetches its first entry in one call. Pending marks that
// entry in Data as not yet handed out. Fd stays -1 unless posix_fdopendir gave the listing a
// descriptor, which it then owns.
struct posix_DIR {
    HANDLE Find = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW Data{};
    bool Pending = true;
    int Fd = -1;
    posix_dirent Entry{};
};

posix_DIR* posix_opendir(const char* path) {
    auto* folder = new posix_DIR;
    folder->Find = FindFirstFileW(Wide(std::string(path) + "/*").c_str(), &folder->Data);
    if (folder->Find == INVALID_HANDLE_VALUE) {
        // Read before the delete, which could change the last error.
        DWORD error = GetLastError();
        delete folder;
        SetErrno(error);
        return nullptr;
    }
    return folder;
}

// Lists the folder by its recorded path, not through the descriptor. On success posix_closedir
// will close fd, so the caller must not; on failure the caller still owns it.
posix_DIR* posix_fdopendir(int fd) {
    posix_DIR* folder = posix_opendir(FolderPath(fd).c_str());
    if (folder != nullptr) folder->Fd = fd;
    return folder;
}

posix_dirent* posix_readdir(posix_DIR* folder) {
    // Null means the end or an error alike, and errno is not set. The entry returned is
    // overwritten by the next call on the same listing.
    if (!folder->Pending && !FindNextFileW(folder->Find, &folder->Data)) return nullptr;
    folder->Pending = false;
    std::string name = Narrow(folder->Data.cFileName);
    // The name fits: at most 259 UTF-16 units, at up to 3 bytes each, make 777 bytes of the 1024.
    std::snprintf(folder->Entry.d_name, sizeof folder->Entry.d_name, "%s", name.c_str());
    return &folder->Entry;
}

int posix_closedir(posix_DIR* folder) {
    FindClose(folder->Find);
    if (folder->Fd >= 0) posix_close(folder->Fd);
    delete folder;
    return 0;
}

int posix_dirfd(posix_DIR* folder) { return folder->Fd; }

int posix_poll(posix_pollfd* fds, unsigned long count, int milliseconds) {
    // The deadline is fixed once, so the passes of the loop do not extend it.
    const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(milliseconds < 0 ? 0 : milliseconds);
    for (;;) {
        int ready = 0;
        for (unsigned long i = 0; i < count; ++i) {
            auto h = reinterpret_cast<HANDLE>(_get_osfhandle(fds[i].fd));
            DWORD waiting = 0;
            // A failed peek counts as readable: when the writer has gone, a read returns at once
            // and the caller learns of the end.
            bool readable = GetFileType(h) != FILE_TYPE_PIPE ||
                            !PeekNamedPipe(h, nullptr, 0, nullptr, &waiting, nullptr) || waiting > 0;
            fds[i].revents = readable ? (fds[i].events & POLLIN) : 0;
            ready += fds[i].revents != 0;
        }
        if (ready > 0 || GetTickCount64() >= until) return ready;
        // Pipes are checked by asking again, so this pause bounds both the delay in noticing data
        // and the processor time spent.
        Sleep(5);
    }
}

int posix_statvfs(const char* path, struct posix_statvfs* space) {
    ULARGE_INTEGER available{}, total{}, free{};
    if (!GetDiskFreeSpaceExW(Wide(path).c_str(), &available, &total, &free)) return SetErrno(GetLastError());
    // The bytes free to this user, which a quota can make fewer than the volume's. With a block
    // size of 1, blocks times size still gives bytes.
    space->f_bavail = available.QuadPart;
    space->f_frsize = 1;
    return 0;
}

const char* posix_getenv(const char* name) {
    static std::mutex lock;
    static std::map<std::string, std::string> values;  // each name's value stays while the program runs
    const std::wstring wideName = Wide(name);
    // This size counts the terminator, while the second call's result does not: "abc" gives 4,
    // then 3, and the resize drops the extra character.
    DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size == 0) return nullptr;
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(wideName.c_str(), value.data(), size));
    std::lock_guard<std::mutex> hold(lock);
    // Map entries do not move when others are added, so pointers for other names stay good. A
    // later call for the same name rewrites its text, so a caller that needs the old value must
    // copy it.
    std::string& kept = values[name];
    kept = Narrow(value);
    return kept.c_str();
}

// The user number is ignored. The result points into static storage that the next call overwrites,
// and is null when USERPROFILE is not set.
posix_passwd* posix_getpwuid(int) {
    static std::string home;
    static posix_passwd account;
    const char* profile = posix_getenv("USERPROFILE");
    if (profile == nullptr) return nullptr;
    home = Forward(profile);
    account.pw_dir = home.data();
    return &account;
}

// Ctrl+C and Ctrl+Break are SIGINT; a closed console, a logoff or a shutdown SIGHUP. Windows
// ends the process once the handler of a close returns: it waits while the program ends itself
// at its next poll.
namespace {
// Indexed by signal number; a null entry, which is also SIG_DFL, means no handler.
void (*Handlers[32])(int) = {};

// Windows calls this on a thread of its own, so a handler runs beside the main thread instead of
// interrupting it. FALSE passes the event on, in the end to the default action, which ends the
// process.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    int signal = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGHUP;
    void (*handler)(int) = Handlers[signal];
    if (handler == nullptr) return FALSE;
    handler(signal);
    if (signal == SIGHUP) Sleep(10000);
    return TRUE;
}
}  // namespace

int posix_sigaction(int signal, const struct posix_sigaction* action, struct posix_sigaction*) {
    if (signal < 0 || signal >= 32) {
        errno = EINVAL;
        return -1;
    }
    static bool installed = false;
    // Stored before the console handler is installed, so the first event already finds it.
    Handlers[signal] = action->sa_handler;
    // Each successful call would add the function to the list again, so it is made once; after a
    // failure the next posix_sigaction tries again.
    if (!installed) installed = SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
    // SIGTERM also comes from the C library's own raise.
    if (signal == SIGINT || signal == SIGTERM) std::signal(signal, action->sa_handler);
    return 0;
}

// The process as the POSIX code expects it, before main: every file and standard stream in
// binary, and a window program started from a console writing to that console, in UTF-8 with
// its colour sequences understood.
namespace {
// A window program may start with no standard handles at all; a stream redirected to a file or
// pipe has a known type and does not count as missing.
bool StreamMissing(DWORD which) {
    HANDLE h = GetStdHandle(which);
    return h == nullptr || h == INVALID_HANDLE_VALUE || GetFileType(h) == FILE_TYPE_UNKNOWN;
}

// The initialiser does the work: a namespace-scope constant built by a lambda runs it during
// start-up. The value itself carries nothing.
const bool ProcessReady = [] {
    _fmode = _O_BINARY;
    // Both are tested before AttachConsole, which can itself change the standard handles.
    bool outMissing = StreamMissing(STD_OUTPUT_HANDLE), errMissing = StreamMissing(STD_ERROR_HANDLE);
    if ((outMissing || errMissing) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        // Reopening may leave the stream on another descriptor number; this makes number 1 lead to
        // the console too, for code that writes by number.
        if (outMissing && std::freopen("CONOUT$", "w", stdout) != nullptr) _dup2(_fileno(stdout), 1);
        if (errMissing && std::freopen("CONOUT$", "w", stderr) != nullptr) _dup2(_fileno(stderr), 2);
    }
    // _fmode covers only files opened later; the standard descriptors are already open and have to
    // be switched one by one.
    for (int fd : {0, 1, 2}) _setmode(fd, _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
    for (DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        HANDLE h = GetStdHandle(which);
        DWORD mode = 0;
        // GetConsoleMode fails for a file or pipe, so redirected output is left as it is.
        if (h != nullptr && GetConsoleMode(h, &mode))
            SetConsoleMode(h, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING | ENABLE_PROCESSED_OUTPUT);
    }
    return true;
}();
}  // namespace
