// The POSIX calls the viewer's file, folder and signal code makes, on Windows, each with the
// behaviour that code relies on: paths are UTF-8 and go to the system in UTF-16; files are
// binary and opened shared, as POSIX files are; rename puts a file over another in one step
// (MoveFileExW); stat tells a link (a reparse point), a device (NUL) and a pipe from a disk
// file, and names a file by its volume serial and file index; the folder lock is a named mutex
// keyed on those; free space comes from GetDiskFreeSpaceExW; Ctrl+C, Ctrl+Break and a closed
// console reach the handlers of SIGINT and SIGHUP.
//
// Included on Windows only, after every other header of a source file: its macros rename the
// calls of that file's own code, never those of the library headers.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// Flags POSIX has and the C library of Windows has not.
#define O_NOFOLLOW 0x01000000
#define O_DIRECTORY 0x02000000
#define O_CLOEXEC 0x04000000
#define O_NONBLOCK 0
#define AT_FDCWD (-100)
#ifndef SIGHUP
#define SIGHUP 1
#endif
#ifndef SIGPIPE
#define SIGPIPE 13
#endif
#ifndef EDQUOT
#define EDQUOT ENOSPC
#endif
#define S_IFLNK 0xA000
#define S_ISLNK(m) (((m)&S_IFMT) == S_IFLNK)
#define S_ISSOCK(m) false
#define SIG_BLOCK 0
#define SIG_SETMASK 2
#define LOCK_EX 2
#define LOCK_NB 4
#define F_SETFL 4

struct posix_stat {
    unsigned int st_mode = 0;
    unsigned long st_dev = 0;       // the volume's serial number
    unsigned long long st_ino = 0;  // the file's index on its volume
    long long st_size = 0;
};
int posix_stat(const char* path, struct posix_stat* status);
int posix_lstat(const char* path, struct posix_stat* status);  // a link itself, never followed
int posix_fstat(int fd, struct posix_stat* status);

int posix_open(const char* path, int flags, int mode = 0666);
int posix_openat(int folder, const char* name, int flags, int mode = 0666);
int posix_close(int fd);
long long posix_pread(int fd, void* buffer, size_t length, long long offset);
int posix_rename(const char* from, const char* to);
int posix_unlink(const char* path);
int posix_unlinkat(int folder, const char* name, int flags);
int posix_mkdir(const char* path, int mode);
int posix_rmdir(const char* path);
int posix_chdir(const char* path);
char* posix_getcwd(char* buffer, size_t size);
int posix_access(const char* path, int mode);
long posix_readlink(const char* path, char* buffer, size_t size);  // "/proc/self/exe": the program
int posix_flock(int fd, int operation);
inline int posix_fcntl(int, int, int) { return 0; }

struct posix_dirent {
    char d_name[1024];
};
struct posix_DIR;
posix_DIR* posix_opendir(const char* path);
posix_DIR* posix_fdopendir(int fd);
posix_dirent* posix_readdir(posix_DIR* folder);
int posix_closedir(posix_DIR* folder);
int posix_dirfd(posix_DIR* folder);

// Waits until a descriptor can be read without waiting: a pipe with bytes in it or whose writer
// has gone, any other file at once.
struct posix_pollfd {
    int fd = -1;
    short events = 0;
    short revents = 0;
};
#define POLLIN 1
int posix_poll(posix_pollfd* fds, unsigned long count, int milliseconds);

struct posix_statvfs {
    unsigned long long f_bavail = 0;
    unsigned long long f_frsize = 1;
};
int posix_statvfs(const char* path, struct posix_statvfs* space);

struct posix_passwd {
    char* pw_dir = nullptr;
};
posix_passwd* posix_getpwuid(int user);
inline int posix_getuid() { return 0; }

using posix_sigset = unsigned long long;
#define sigset_t posix_sigset

struct posix_sigaction {
    void (*sa_handler)(int) = nullptr;
    sigset_t sa_mask = 0;
    int sa_flags = 0;
};
int posix_sigaction(int signal, const struct posix_sigaction* action, struct posix_sigaction* old);
inline int posix_sigemptyset(sigset_t* set) { return static_cast<int>(*set = 0); }
inline int posix_sigaddset(sigset_t* set, int signal) { return static_cast<int>(*set |= 1ull << signal); }
// No signal is ever pending on a pipe: Windows has no SIGPIPE.
inline int posix_sigtimedwait(const sigset_t*, void*, const void*) { return -1; }
inline int posix_sigmask(int, const sigset_t*, sigset_t*) { return 0; }

// An environment variable in UTF-8 (the C library's getenv gives the ANSI code page's bytes, which
// lose the letters of a user name or folder outside it); null when it is not set.
const char* posix_getenv(const char* name);

namespace std {
using ::posix_getenv;
using ::posix_rename;
}  // namespace std

#define stat posix_stat
#define lstat posix_lstat
#define fstat posix_fstat
#define open posix_open
#define openat posix_openat
#define close posix_close
#define pread posix_pread
#define rename posix_rename
#define getenv posix_getenv
#define unlink posix_unlink
#define unlinkat posix_unlinkat
#define mkdir posix_mkdir
#define rmdir posix_rmdir
#define chdir posix_chdir
#define getcwd posix_getcwd
#define access posix_access
#define readlink posix_readlink
#define flock posix_flock
#define fcntl posix_fcntl
#define dirent posix_dirent
#define DIR posix_DIR
#define opendir posix_opendir
#define fdopendir posix_fdopendir
#define readdir posix_readdir
#define closedir posix_closedir
#define dirfd posix_dirfd
#define statvfs posix_statvfs
#define pollfd posix_pollfd
#define poll posix_poll
#define passwd posix_passwd
#define getpwuid posix_getpwuid
#define getuid posix_getuid
#define sigaction posix_sigaction
#define sigemptyset posix_sigemptyset
#define sigaddset posix_sigaddset
#define sigtimedwait posix_sigtimedwait
#undef pthread_sigmask
#define pthread_sigmask posix_sigmask
#define ino_t unsigned long long
#define dev_t unsigned long
