// The extractor of mag.30: run by hand in a folder, under any name, it unpacks the files
// appended to its own program file into that folder. The packer (magpack.cpp) puts this program
// in front of every archive it builds; the unpacking itself is archive::ExtractArchiveFile, all
// or nothing, the same the viewer calls in its own process.
// Exit codes: 0 unpacked, 1 no archive or a damaged one, 2 the folder refused a file.
#include "archive/magarchive.h"

#include <iostream>
#include <string>

#ifdef _WIN32
#include "posix_calls.h"  // after every other header: the POSIX calls on Windows
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

constexpr int ExitDamaged = 1;
constexpr int ExitFolderRefused = 2;

// The program's own file: /proc/self/exe where there is one (it follows renames), else the
// name it was started by.
int OpenOwnProgram(const char* startName) {
    int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd >= 0 || startName == nullptr || *startName == '\0') return fd;
    return open(startName, O_RDONLY | O_CLOEXEC);
}

}  // namespace

int main(int argc, char** argv) {
    int program = OpenOwnProgram(argc > 0 ? argv[0] : nullptr);
    if (program < 0) {
        std::cerr << "maga: cannot read its own program file\n";
        return ExitDamaged;
    }
    std::string reason;
    archive::ExtractFailure failure = archive::ExtractFailure::None;
    bool unpacked = archive::ExtractArchiveFile(program, reason, &failure);
    close(program);
    if (!unpacked) {
        std::cerr << "maga: " << reason << "; nothing was unpacked\n";
        return failure == archive::ExtractFailure::FolderRefused ? ExitFolderRefused : ExitDamaged;
    }
    std::cout << "Glimmerquays 30 is unpacked.\n";
    return 0;
}
