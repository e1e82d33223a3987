// Runs a part of a test in a forked child, for routines that end the process (the ASCII copy,
// the file-error stop) or that need process-wide limits (a file-size limit standing in for a
// full disk). Included by the printing and ASCII copy tests.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

namespace testchild {

// Runs `body` in a child with standard output and error sent to the given files (or to
// /dev/null when a path is empty) and returns its exit code, 128 + the signal when killed.
// A body that returns ends the child with exit code 0.
inline int RunInChild(const std::function<void()>& body, const std::filesystem::path& out = {},
                      const std::filesystem::path& err = {}) {
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        int o = open(out.empty() ? "/dev/null" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.empty() ? "/dev/null" : err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(o, 1);
        dup2(e, 2);
        body();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace testchild
