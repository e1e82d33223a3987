// Where the viewer works: the choice between the current folder and a folder of its own, and
// entering that folder (made as needed, mag.30 brought up to date, the user's relative paths
// kept pointing where they were given).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "headless_machine.h"

namespace {

using namespace testmachine;

// One row of the choice table: the facts go in, and Own, Path and Archive are what must come out.
// Where Own is false, Path and Archive are both empty. Own with an empty Path is an outcome of its
// own, expected when no home folder is known.
struct ChoiceCase {
    const char* Name;
    hosts::WorkFolderFacts Facts;
    bool Own;
    const char* Path;
    const char* Archive;
};

// An empty string stands for a variable that is not set or an archive that was not found.
// CurrentHoldsArchive and LocalAppData are not parameters and keep their defaults; FromElsewhere
// and OnWindows change them on a finished set. CurrentFolder is fixed so that a relative
// GLIMMER_HOME has one known result.
hosts::WorkFolderFacts Facts(bool writable, const char* beside, const char* installed, const char* glimmerHome,
                             const char* xdg, const char* home) {
    hosts::WorkFolderFacts f;
    f.BinaryFolderWritable = writable;
    f.BinaryArchive = beside;
    f.InstalledArchive = installed;
    f.GlimmerHome = glimmerHome;
    f.XdgDataHome = xdg;
    f.Home = home;
    f.CurrentFolder = "/work/here";
    return f;
}

const char* const Beside = "/build/run/mag.30";

// Started by its path from a folder without the issue.
hosts::WorkFolderFacts FromElsewhere(hosts::WorkFolderFacts f) {
    // With an archive beside a writable binary, this moves the choice from the current folder to
    // the binary's: Beside gives /build/run, with an empty Archive because the issue already lies
    // there.
    f.CurrentHoldsArchive = false;
    return f;
}
const char* const Installed = "/usr/lib/glimmerquays/mag.30";

// On Windows, with the user's local application data folder.
hosts::WorkFolderFacts OnWindows(hosts::WorkFolderFacts f) {
    // Once set, this goes before the other data folders: InstalledOnWindows also has /x and
    // /home/u, yet expects the path below AppData/Local. GLIMMER_HOME still wins over it.
    f.LocalAppData = "/users/u/AppData/Local";
    return f;
}

// Failures name the case, not its bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.Name; }

class WorkFolderChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(WorkFolderChoice, FollowsWhereTheBinaryLiesAndTheEnvironment) {
    const ChoiceCase& c = GetParam();
    hosts::WorkFolder folder = hosts::ChooseWorkFolder(c.Facts);
    EXPECT_EQ(folder.Own, c.Own);
    EXPECT_EQ(folder.Path, c.Path);
    EXPECT_EQ(folder.Archive, c.Archive);
}

// The neighbouring rows fix the precedence: GLIMMER_HOME, then an absolute XDG folder, then
// .local/share below the home folder. Paths come out normalised: /games/gq/ loses its last slash,
// and ./a/../mine from /work/here becomes /work/here/mine. The case names become test names, so
// each must be unique and hold no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkFolderChoice,
    ::testing::Values(ChoiceCase{"BuildFolder", Facts(true, Beside, "", "", "", "/home/u"), false, "", ""},
                      ChoiceCase{"BuildFolderWithoutArchive", Facts(true, "", "", "", "", "/home/u"), false, "", ""},
                      ChoiceCase{"BuildFolderFromElsewhere", FromElsewhere(Facts(true, Beside, "", "", "", "/home/u")),
                                 true, "/build/run", ""},
                      ChoiceCase{"FromElsewhereWithoutArchiveBeside",
                                 FromElsewhere(Facts(true, "", "", "", "", "/home/u")), false, "", ""},
                      ChoiceCase{"Installed", Facts(true, "", Installed, "", "", "/home/u"), true,
                                 "/home/u/.local/share/glimmerquays/30", Installed},
                      ChoiceCase{"InstalledArchiveWinsOverOneBeside",
                                 Facts(false, Beside, Installed, "", "", "/home/u"), true,
                                 "/home/u/.local/share/glimmerquays/30", Installed},
                      ChoiceCase{"BinaryFolderNotWritable", Facts(false, Beside, "", "", "/x/data/", "/home/u"), true,
                                 "/x/data/glimmerquays/30", Beside},
                      ChoiceCase{"RelativeXdgDataHomeIgnored", Facts(true, "", Installed, "", "data", "/home/u"), true,
                                 "/home/u/.local/share/glimmerquays/30", Installed},
                      ChoiceCase{"GlimmerHomeEvenInABuildFolder",
                                 Facts(true, Beside, "", "/games/gq/", "/x", "/home/u"), true, "/games/gq", Beside},
                      ChoiceCase{"RelativeGlimmerHomeFromTheCurrentFolder",
                                 Facts(true, "", Installed, "./a/../mine", "", ""), true, "/work/here/mine", Installed},
                      ChoiceCase{"NoHomeFolder", Facts(true, "", Installed, "", "", ""), true, "", Installed},
                      ChoiceCase{"InstalledOnWindows", OnWindows(Facts(true, "", Installed, "", "/x", "/home/u")), true,
                                 "/users/u/AppData/Local/Glimmerquays/30", Installed},
                      ChoiceCase{"GlimmerHomeOnWindows", OnWindows(Facts(true, "", Installed, "/games/gq", "", "")),
                                 true, "/games/gq", Installed},
                      ChoiceCase{"ZipFolderOnWindows", OnWindows(Facts(true, Beside, "", "", "", "")), false, "", ""}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return info.param.Name; });

// A folder of its own below the scratch folder, with an installed archive beside it.
class EnteringTheFolder : public ::testing::Test {
protected:
    void SetUp() override {
        Archive = Scratch.Path / "installed" / "mag.30";
        fs::create_directories(Archive.parent_path());
        WriteBytes(Archive, "MZ the issue, packed");
        Folder.Own = true;
        // Not created here, nor are its parents, so that Enter has to make the whole chain.
        Folder.Path = (Scratch.Path / "home" / "glimmerquays" / "30").string();
        Folder.Archive = Archive.string();
        // Cleared before and after each test, since the environment belongs to the process: a
        // value from the runner's shell or an earlier test would otherwise reach the test of the
        // defaults.
        unsetenv("GLIMMER_SHOTS");
        unsetenv("GLIMMER_LPT1");
    }
    void TearDown() override {
        unsetenv("GLIMMER_SHOTS");
        unsetenv("GLIMMER_LPT1");
    }
    // Gives an empty string on success, else the message for the user. On success it also changes
    // the process's current folder and may rewrite the paths in Settings.
    std::string Enter() { return hosts::EnterWorkFolder(Folder, Settings); }
    fs::path Own(const char* name) const { return fs::path(Folder.Path) / name; }

    ScratchFolder Scratch;
    fs::path Archive;
    hosts::WorkFolder Folder;
    pc::MachineSettings Settings;
};

TEST_F(EnteringTheFolder, MakesItCopiesTheArchiveAndMakesItCurrent) {
    ASSERT_EQ(Enter(), "");
    EXPECT_EQ(fs::current_path(), fs::path(Folder.Path));
    EXPECT_EQ(ReadBytes(Own("mag.30")), "MZ the issue, packed");
    // The archive stays a program a user may run by hand, so the copy is executable.
    EXPECT_EQ(access(Own("mag.30").c_str(), X_OK), 0);
    struct stat st {};
    ASSERT_EQ(stat(Folder.Path.c_str(), &st), 0);
    // The mask drops the file type bits; what remains must be exactly 0700, so nobody but the
    // owner can list or enter the folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(fs::exists(Own(".mag.30.new")));
}

TEST_F(EnteringTheFolder, KeepsTheSameArchiveAndReplacesADifferentOne) {
    ASSERT_EQ(Enter(), "");
    struct stat first {};
    ASSERT_EQ(stat(Own("mag.30").c_str(), &first), 0);
    ASSERT_EQ(Enter(), "");
    struct stat second {};
    ASSERT_EQ(stat(Own("mag.30").c_str(), &second), 0);
    // A copy put in place as a new file would have another inode number.
    EXPECT_EQ(first.st_ino, second.st_ino) << "an archive that is the same is not copied again";

    // Differs from the installed archive in length as well as content, 17 bytes against 20.
    WriteBytes(Own("mag.30"), "MZ an older issue");
    ASSERT_EQ(Enter(), "");
    EXPECT_EQ(ReadBytes(Own("mag.30")), "MZ the issue, packed");
}

TEST_F(EnteringTheFolder, ReplacesALinkNamedMag30WithoutWritingThroughIt) {
    // Made beforehand so that the link can be planted, which also has Enter meet a folder that
    // already exists.
    fs::create_directories(Folder.Path);
    const fs::path outside = Scratch.Path / "outside.bin";
    WriteBytes(outside, "not ours");
    fs::create_symlink(outside, Own("mag.30"));
    ASSERT_EQ(Enter(), "");
    // Needed beside the content check, because reading follows links and would find the right
    // bytes through one too.
    EXPECT_FALSE(fs::is_symlink(Own("mag.30")));
    EXPECT_EQ(ReadBytes(Own("mag.30")), "MZ the issue, packed");
    EXPECT_EQ(ReadBytes(outside), "not ours");
}

TEST_F(EnteringTheFolder, AnchorsTheUsersRelativePathsWhereTheViewerStarted) {
    const std::string start = Scratch.Path.string();
    Settings.InputScript = "demo.script";
    Settings.ShotFolder = "shots";
    Settings.Printer = "out.prn";
    // The variables are set along with the settings, as when the user gave these paths; the next
    // test sets neither and expects its paths to stay relative.
    setenv("GLIMMER_SHOTS", "shots", 1);
    setenv("GLIMMER_LPT1", "out.prn", 1);
    ASSERT_EQ(Enter(), "");
    EXPECT_EQ(Settings.InputScript, start + "/demo.script");
    EXPECT_EQ(Settings.ShotFolder, start + "/shots");
    EXPECT_EQ(Settings.Printer, start + "/out.prn");
}

TEST_F(EnteringTheFolder, LeavesTheDefaultShotsAndPrinterInTheWorkingFolder) {
    ASSERT_EQ(Enter(), "");
    // Still relative after the current folder has changed, so shots and printer output land in the
    // work folder.
    EXPECT_EQ(Settings.ShotFolder, ".");
    EXPECT_EQ(Settings.Printer, "LPT1.PRN");
}

TEST_F(EnteringTheFolder, ReportsWhatFailedAndStaysWhereItWas) {
    const fs::path before = fs::current_path();
    // A plain file at this place makes creating any folder below it fail.
    WriteBytes(Scratch.Path / "home", "a file where a folder should be");
    // Finding the text at position 0 checks only how the message begins, leaving the system's
    // reason after it free to vary.
    EXPECT_EQ(Enter().rfind("Cannot make the folder " + (Scratch.Path / "home" / "glimmerquays").string(), 0), 0u);
    EXPECT_EQ(fs::current_path(), before);

    // The state ChooseWorkFolder gives when no home folder is known: Own stays true and Path is
    // empty.
    Folder.Path.clear();
    EXPECT_EQ(Enter(), "No home folder for the viewer's files: set GLIMMER_HOME");
}

TEST_F(EnteringTheFolder, DoesNothingForTheCurrentFolder) {
    const fs::path before = fs::current_path();
    // Used in place of the fixture's Folder, whose path must therefore not appear on disk. As the
    // current folder stays the same, the relative script path still leads to the same file and
    // must not be rewritten.
    hosts::WorkFolder current;
    Settings.InputScript = "demo.script";
    EXPECT_EQ(hosts::EnterWorkFolder(current, Settings), "");
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_EQ(Settings.InputScript, "demo.script");
    EXPECT_FALSE(fs::exists(Scratch.Path / "home"));
}

}  // namespace
