// The machine's run of a DOS program on a POSIX host: the program file of the folder is copied
// into memory and run from there as a child process, so neither the file's execute bit nor the
// folder's mount options matter (a DOS file has neither). The window and headless hosts run
// the command interpreter's programs (pc/dos.cpp) with it.
#include "hosts/shared.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace hosts {

namespace {

constexpr size_t MaxErrorText = 4096;

// The program's bytes in an anonymous memory file; -1 with a reason when that fails.
int CopyIntoMemory(const std::string& path, const std::string& name, std::string& errors) {
    int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (file < 0 || fstat(file, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (file >= 0) close(file);
        errors = "the program file cannot be read";
        return -1;
    }
    if (st.st_size == 0) {
        close(file);
        errors = "the program file is empty";
        return -1;
    }
    // The memory file carries the program's name, as the process list shows it.
    int memory = memfd_create(name.c_str(), MFD_CLOEXEC);
    if (memory < 0) {
        close(file);
        errors = std::string("the program cannot be put into memory: ") + std::strerror(errno);
        return -1;
    }
    static char buffer[1 << 16];
    bool copied = true;
    for (;;) {
        ssize_t n = read(file, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            copied = n == 0;
            break;
        }
        for (ssize_t done = 0; copied && done < n;) {
            ssize_t w = write(memory, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            copied = w > 0;
            if (copied) done += w;
        }
        if (!copied) break;
    }
    close(file);
    if (!copied) {
        close(memory);
        errors = "the program file cannot be read";
        return -1;
    }
    return memory;
}

// The child's side, up to the program's start: the program runs to its end even when the
// terminal is closed or interrupted (the viewer takes that end once it is back), its output
// goes where the command said, its error output to the viewer. Only calls that are safe
// between fork and exec are made here: everything else was prepared before the fork.
[[noreturn]] void StartChild(int memory, char* const* argv, int output, int errorPipe, int startPipe) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGINT, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
    signal(SIGTERM, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    dup2(errorPipe, 2);
    if (output >= 0) dup2(output, 1);
    fexecve(memory, argv, environ);
    // Not started: the reason goes back through the start pipe, which a started program closes.
    int error = errno;
    ssize_t ignored = write(startPipe, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

}  // namespace

int RunHostProgram(const std::string& path, const std::vector<std::string>& args, bool discardOutput,
                   std::string& errors) {
    errors.clear();
    const std::string name = args.empty() ? path : args[0];
    int memory = CopyIntoMemory(path, name, errors);
    if (memory < 0) return -1;
    int errorPipe[2], startPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0) {
        close(memory);
        errors = "no pipe for the program's errors";
        return -1;
    }
    if (pipe2(startPipe, O_CLOEXEC) != 0) {
        close(memory);
        close(errorPipe[0]);
        close(errorPipe[1]);
        errors = "no pipe for the program's start";
        return -1;
    }
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int output = discardOutput ? open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) StartChild(memory, argv.data(), output, errorPipe[1], startPipe[1]);
    if (output >= 0) close(output);
    close(memory);
    close(errorPipe[1]);
    close(startPipe[1]);
    if (pid < 0) {
        close(errorPipe[0]);
        close(startPipe[0]);
        errors = "the program cannot be started: no process";
        return -1;
    }
    char text[512];
    for (;;) {
        ssize_t n = read(errorPipe[0], text, sizeof text);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (errors.size() < MaxErrorText) errors.append(text, static_cast<size_t>(n));
    }
    close(errorPipe[0]);
    int startError = 0;
    ssize_t got;
    do {
        got = read(startPipe[0], &startError, sizeof startError);
    } while (got < 0 && errno == EINTR);
    close(startPipe[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (got == static_cast<ssize_t>(sizeof startError)) {
        // ENOENT: the file names an interpreter (a script) that a program run from memory
        // cannot have, or a loader the machine lacks.
        bool notProgram = startError == ENOEXEC || startError == ENOENT;
        errors = notProgram ? std::string("the file is not a program this machine can run")
                            : std::string("the program cannot be started: ") + std::strerror(startError);
        return -1;
    }
    if (WIFSIGNALED(status)) {
        // A fault rather than somebody's signal: a program file cut short or damaged crashes so.
        int signal = WTERMSIG(status);
        bool fault = signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE;
        errors += fault ? std::string("\nthe program file is damaged: it crashed")
                        : "\nthe program was ended by signal " + std::to_string(signal);
        return 128 + signal;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace hosts
