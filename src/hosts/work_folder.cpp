// Where the viewer works: the current folder beside a build's mag.30, or, installed, a folder of
// its own with mag.30 brought up to date there.
#include "hosts/hosts.h"
#include "hosts/shared.h"
#include "pc/state.h"

#include "archive/magarchive.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#ifdef _WIN32
#include "posix_calls.h"  // after every other header: the POSIX calls on Windows
#else
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace hosts {

using namespace pc;

namespace {

constexpr const char* ArchiveName = "mag.30";
// The archive's name while it runs (start-up renames it so, and back when it has ended).
constexpr const char* RunningArchiveName = "maga.exe";

bool Absolute(const std::string& path) { return std::filesystem::path(path).is_absolute(); }

std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// "/a/./b//c/../d/" as "/a/b/d": the path shown to the user and compared, without a trip
// through the file system (a symlink in the user's own setting is the user's business).
std::string Tidy(const std::string& path) {
    std::string tidy = std::filesystem::path(path).lexically_normal().generic_string();
    if (tidy.size() > 1 && tidy.back() == '/') tidy.pop_back();
    return tidy;
}

bool RegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string BinaryFolder() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    std::string path(buffer, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

std::string CurrentFolder() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

// A relative path the user gave, anchored where the viewer was started.
void Anchor(std::string& path, const std::string& startFolder) {
    // On Windows a path from the root (\games) keeps the drive of the start folder.
    if (!path.empty() && !Absolute(path)) path = (std::filesystem::path(startFolder) / path).generic_string();
}

// Each missing folder of the path, made private to the user as the XDG base folders are.
std::string MakeFolders(const std::string& path) {
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        std::string prefix = end == std::string::npos ? path : path.substr(0, end);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return "Cannot make the folder " + prefix + ": " + std::strerror(errno);
        if (end == std::string::npos) break;
    }
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return "Cannot make the folder " + path + ": it is not a folder";
    return {};
}

bool ReadAll(int fd, std::vector<char>& bytes) {
    bytes.clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
}

bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The working folder's own mag.30 as it stands; false when it is not a plain file (missing,
// or a link, which is replaced rather than followed).
bool ReadOwnArchive(std::vector<char>& bytes) {
    int fd = open(ArchiveName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadAll(fd, bytes);
    close(fd);
    return ok;
}

// A run cut short while its archive was unpacked left it under its running name. It gets its
// own name back, as start-up would give it (a fresh copy beside it would refuse every later
// start), but only when it is the magazine's archive: any other file of that name stays.
void RecoverRunningArchive() {
    struct stat st {};
    if (lstat(ArchiveName, &st) == 0 || errno != ENOENT) return;
    int fd = open(RunningArchiveName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    std::string reason;
    bool archive = fd >= 0 && archive::CheckArchiveFile(fd, reason);
    if (fd >= 0) close(fd);
    if (archive) rename(RunningArchiveName, ArchiveName);
}

// Brings mag.30 into the current folder when it is missing or differs from `source`. The copy
// is made whole under another name first, so a failed copy never leaves half an archive.
std::string BringArchive(const std::string& source) {
    int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<char> wanted;
    bool got = in >= 0 && ReadAll(in, wanted);
    if (in >= 0) close(in);
    if (!got) return "Cannot read " + source + ": " + std::strerror(errno);

    RecoverRunningArchive();
    std::vector<char> own;
    if (ReadOwnArchive(own) && own == wanted) return {};
    if (!ReplaceFile(ArchiveName, std::string_view(wanted.data(), wanted.size()), 0755)) {
        std::string reason = std::strerror(errno);
        return "Cannot copy " + source + " into " + CurrentFolder() + ": " + reason;
    }
    return {};
}

// Whether the current folder holds the archive under either of its names, in any case, as
// start-up would find it.
bool CurrentHoldsArchive() {
    DIR* dir = opendir(".");
    if (dir == nullptr) return false;
    bool found = false;
    while (dirent* entry = readdir(dir)) found = found || archive::IsArchiveName(entry->d_name);
    closedir(dir);
    return found;
}

}  // namespace

bool ReplaceFile(const std::string& path, std::string_view bytes, mode_t mode) {
    const size_t name = path.rfind('/') + 1;  // 0 without a folder
    const std::string temporary = path.substr(0, name) + "." + path.substr(name) + ".new";
    // Whatever holds the temporary name (a run cut short, a planted link) goes first; a link
    // put back meanwhile makes the exclusive create fail rather than be followed.
    unlink(temporary.c_str());
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return false;
    bool written = WriteAll(fd, bytes);
    written = close(fd) == 0 && written;
    if (written && rename(temporary.c_str(), path.c_str()) == 0) return true;
    int error = errno;
    unlink(temporary.c_str());
    errno = error;
    return false;
}

WorkFolderFacts GatherWorkFolderFacts() {
    WorkFolderFacts facts;
    facts.CurrentFolder = CurrentFolder();
    facts.CurrentHoldsArchive = CurrentHoldsArchive();
    std::string binary = BinaryFolder();
    if (!binary.empty()) {
        facts.BinaryFolderWritable = access(binary.c_str(), W_OK) == 0;
        std::string beside = Join(binary, ArchiveName);
        if (RegularFile(beside)) facts.BinaryArchive = beside;
        // GLIMMER_DATA_FROM_BINARY: the build's install rules say where the data folder lies.
        std::string installed = Tidy(Join(Join(binary, GLIMMER_DATA_FROM_BINARY), ArchiveName));
        if (RegularFile(installed)) facts.InstalledArchive = installed;
    }
    facts.GlimmerHome = pc::Environment("GLIMMER_HOME");
    facts.XdgDataHome = pc::Environment("XDG_DATA_HOME");
#ifdef _WIN32
    facts.LocalAppData = Tidy(pc::Environment("LOCALAPPDATA"));
#endif
    facts.Home = pc::Environment("HOME");
    if (!Absolute(facts.Home)) {
        const passwd* user = getpwuid(getuid());
        facts.Home = user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
    }
    return facts;
}

WorkFolder ChooseWorkFolder(const WorkFolderFacts& facts) {
    WorkFolder folder;
    bool installed = !facts.InstalledArchive.empty() || !facts.BinaryFolderWritable;
    // A build folder's viewer works in the folder it is started in, as it always has; started
    // by its path from a folder without the issue, it works beside its own mag.30.
    if (!installed && facts.GlimmerHome.empty()) {
        if (facts.CurrentHoldsArchive || facts.BinaryArchive.empty()) return folder;
        folder.Own = true;
        folder.Path = facts.BinaryArchive.substr(0, facts.BinaryArchive.rfind('/'));
        return folder;
    }
    folder.Archive = !facts.InstalledArchive.empty() ? facts.InstalledArchive : facts.BinaryArchive;
    folder.Own = true;
    if (!facts.GlimmerHome.empty()) {
        folder.Path =
            Tidy(Absolute(facts.GlimmerHome) ? facts.GlimmerHome : Join(facts.CurrentFolder, facts.GlimmerHome));
    } else if (Absolute(facts.LocalAppData)) {
        folder.Path = Tidy(Join(facts.LocalAppData, "Glimmerquays/30"));
    } else if (Absolute(facts.XdgDataHome)) {
        // A relative XDG_DATA_HOME is invalid and ignored, as the XDG rules say.
        folder.Path = Tidy(Join(facts.XdgDataHome, "glimmerquays/30"));
    } else if (Absolute(facts.Home)) {
        folder.Path = Tidy(Join(facts.Home, ".local/share/glimmerquays/30"));
    }
    return folder;
}

std::string ShownPath(std::string path) {
#ifdef _WIN32
    for (char& c : path)
        if (c == '/') c = '\\';
#endif
    return path;
}

std::string EnterWorkFolder(const WorkFolder& folder, MachineSettings& settings) {
    if (!folder.Own) return {};
    if (folder.Path.empty()) return "No home folder for the viewer's files: set GLIMMER_HOME";
    std::string start = CurrentFolder();
    Anchor(settings.InputScript, start);
    if (!pc::Environment("GLIMMER_SHOTS").empty()) Anchor(settings.ShotFolder, start);
    if (!pc::Environment("GLIMMER_LPT1").empty()) Anchor(settings.Printer, start);

    std::string error = MakeFolders(folder.Path);
    if (!error.empty()) return error;
    if (chdir(folder.Path.c_str()) != 0) return "Cannot enter " + folder.Path + ": " + std::strerror(errno);
    // The archive is touched only under the folder's lock: a viewer running here renames its
    // archive while it unpacks, and a copy put in its place would stop that viewer. Without the
    // lock the folder stays as it is, and start-up refuses this start.
    if (!folder.Archive.empty() && LockFolder()) error = BringArchive(folder.Archive);
    if (!error.empty()) return error;
    pc::SetClosingNote("Glimmerquays 30 keeps its files in " + ShownPath(folder.Path));
    return {};
}

}  // namespace hosts
