// The Debian package as scripts/package.sh makes it, unpacked into a scratch root (never
// installed on this machine): its fields and files, the desktop validators and lintian, and the
// unpacked viewer run headless from another folder, working in a folder of its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>

#include "headless_machine.h"

namespace {

using namespace testmachine;

struct Output {
    int Code = -1;
    std::string Text;  // standard output and standard error together
};

Output Shell(const std::string& command) {
    Output out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.Text.append(buffer, n);
    int status = pclose(pipe);
    out.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The PNG's size from its header chunk.
std::pair<int, int> PngSize(const fs::path& path) {
    std::string bytes = ReadBytes(path);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto word = [&](size_t at) {
        int v = 0;
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
        return v;
    };
    return {word(16), word(20)};
}

// The names and bytes of a folder's files, to see that a run left it as it was.
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(folder))
        contents[entry.path().filename().string()] = ReadBytes(entry.path());
    return contents;
}

const std::string AppId = GLIMMER_APP_ID;

class Package : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(GLIMMER_DEB)) << GLIMMER_DEB << " is not built (scripts/package.sh)";
        Output unpack = Shell("dpkg-deb -x '" GLIMMER_DEB "' " + Quoted(Root));
        ASSERT_EQ(unpack.Code, 0) << unpack.Text;
        for (const fs::path& folder : {Home, Xdg, Start}) fs::create_directories(folder);
    }

    // The unpacked viewer started in `Start` with a clean environment: HOME and XDG_DATA_HOME
    // in the scratch folder, the headless host, `script` as its input.
    Output RunViewer(const std::string& args, const fs::path& script = {}) {
        std::string env = "env -i PATH=/usr/bin:/bin HOME=" + Quoted(Home) + " XDG_DATA_HOME=" + Quoted(Xdg) +
                          " GLIMMER_VIDEO=headless GLIMMER_AUDIO=null GLIMMER_FREE_BYTES=100000000";
        if (!script.empty()) env += " GLIMMER_INPUT=" + Quoted(script);
        return Shell("cd " + Quoted(Start) + " && " + env + " " + Quoted(Root / "usr/games/glimmerquays") + " " + args);
    }

    ScratchFolder Scratch;
    fs::path Root = Scratch.Path / "root";
    fs::path Home = Scratch.Path / "home";
    fs::path Xdg = Scratch.Path / "data";
    fs::path Start = Scratch.Path / "start";
    fs::path Own = Xdg / "glimmerquays" / "30";
};

TEST_F(Package, DependsOnTheRuntimeLibrariesTheViewerLinks) {
    Output depends = Shell("dpkg-deb -f '" GLIMMER_DEB "' Depends");
    ASSERT_EQ(depends.Code, 0) << depends.Text;
    for (const char* library : {"libsdl2-2.0-0", "libx11-6", "libxext6", "libxmp4", "zlib1g"})
        EXPECT_NE(depends.Text.find(library), std::string::npos) << library << " in " << depends.Text;
    // Pictures are written with zlib alone.
    EXPECT_EQ(depends.Text.find("libpng"), std::string::npos) << depends.Text;
    EXPECT_EQ(Shell("dpkg-deb -f '" GLIMMER_DEB "' Version Section").Text,
              "Version: " GLIMMER_VERSION "\nSection: games\n");
}

TEST_F(Package, HoldsTheViewerItsArchiveAndItsDesktopFiles) {
    const std::vector<std::string> files = {"usr/games/glimmerquays",
                                            "usr/lib/glimmerquays/mag.30",
                                            "usr/share/applications/" + AppId + ".desktop",
                                            "usr/share/metainfo/" + AppId + ".metainfo.xml",
                                            "usr/share/man/man6/glimmerquays.6.gz",
                                            "usr/share/doc/glimmerquays/README.md",
                                            "usr/share/doc/glimmerquays/copyright",
                                            "usr/share/doc/glimmerquays/changelog.gz"};
    for (const std::string& file : files) EXPECT_TRUE(fs::is_regular_file(Root / file)) << file;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string edge = std::to_string(size);
        const fs::path icon = Root / "usr/share/icons/hicolor" / (edge + "x" + edge) / "apps" / (AppId + ".png");
        EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
    }
    EXPECT_EQ(Shell("man -l " + Quoted(Root / "usr/share/man/man6/glimmerquays.6.gz") + " | head -1").Code, 0);
    // The installed README's pictures are where its links point.
    const fs::path doc = Root / "usr/share/doc/glimmerquays";
    const std::string readme = ReadBytes(doc / "README.md");
    const std::regex picture(R"(!\[[^\]]*\]\(([^)]+)\))");
    int pictures = 0;
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), picture); it != std::sregex_iterator();
         ++it, ++pictures)
        EXPECT_TRUE(fs::is_regular_file(doc / (*it)[1].str())) << (*it)[1].str();
    EXPECT_GT(pictures, 0);
}

TEST_F(Package, DesktopEntryAndMetainfoPassTheirValidators) {
    const fs::path desktop = Root / "usr/share/applications" / (AppId + ".desktop");
    Output entry = Shell("desktop-file-validate " + Quoted(desktop));
    EXPECT_EQ(entry.Code, 0) << entry.Text;
    EXPECT_EQ(entry.Text, "");
    // Validated offline: with no address in it, the network check has nothing to reach.
    const fs::path metainfoFile = Root / "usr/share/metainfo" / (AppId + ".metainfo.xml");
    Output metainfo = Shell("appstreamcli validate --no-net " + Quoted(metainfoFile));
    EXPECT_EQ(metainfo.Code, 0) << metainfo.Text;
    EXPECT_EQ(ReadBytes(metainfoFile).find("://"), std::string::npos) << "an address the validator would not check";
    EXPECT_NE(ReadBytes(desktop).find("\nIcon=" + AppId + "\n"), std::string::npos);
}

// The licences, said where a distribution and a software centre look: the copyright file in
// Debian's machine-readable form, a paragraph for each licence with its whole text, and the
// metadata's SPDX expression.
TEST_F(Package, NamesItsLicencesMachineReadably) {
    const std::string copyright = ReadBytes(Root / "usr/share/doc/glimmerquays/copyright");
    EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u);
    for (const char* paragraph :
         {"\nFiles: *\nCopyright: 2026 the Glimmerquays 30 authors\nLicense: Expat\n",
          "\nLicense: Expat\n Permission is hereby granted",
          "\nLicense: CC-BY-4.0\n Creative Commons Attribution 4.0 International Public License\n"})
        EXPECT_NE(copyright.find(paragraph), std::string::npos) << paragraph;
    EXPECT_NE(copyright.find("usr/lib/glimmerquays/mag.30"), std::string::npos) << "the content's paragraph";
    const std::string metainfo = ReadBytes(Root / "usr/share/metainfo" / (AppId + ".metainfo.xml"));
    EXPECT_NE(metainfo.find("<project_license>MIT AND CC-BY-4.0</project_license>"), std::string::npos);
}

// The menu entry starts the installed binary and the manual page names the installed archive:
// in the package below /usr, and where `cmake --install --prefix` puts the package's tree
// (configured for /usr) instead.
TEST_F(Package, MenuEntryAndManualPageNameWhereTheViewerWasInstalled) {
    const fs::path elsewhere = Scratch.Path / "elsewhere";
    Output install = Shell("'" CMAKE_COMMAND "' --install '" GLIMMER_PACKAGE_TREE "' --prefix " + Quoted(elsewhere));
    ASSERT_EQ(install.Code, 0) << install.Text;
    struct Case {
        fs::path Files;      // where the installed files are
        std::string Prefix;  // the prefix they were installed for
    };
    for (const Case& c : {Case{Root / "usr", "/usr"}, Case{elsewhere, elsewhere.string()}}) {
        const fs::path desktop = c.Files / "share/applications" / (AppId + ".desktop");
        const std::string entry = ReadBytes(desktop);
        for (const char* key : {"Exec", "TryExec"})
            EXPECT_NE(entry.find(std::string("\n") + key + "=" + c.Prefix + "/games/glimmerquays\n"), std::string::npos)
                << key << " in " << entry;
        Output validate = Shell("desktop-file-validate " + Quoted(desktop));
        EXPECT_EQ(validate.Code, 0) << validate.Text;
        EXPECT_EQ(validate.Text, "");
        Output manual = Shell("gzip -dc " + Quoted(c.Files / "share/man/man6/glimmerquays.6.gz"));
        EXPECT_NE(manual.Text.find("\n.I " + c.Prefix + "/lib/glimmerquays/mag.30\n"), std::string::npos)
            << manual.Text;
        EXPECT_TRUE(fs::is_regular_file(c.Files / "lib/glimmerquays/mag.30"));
    }
}

// Installed below a home's prefix, as the README says, the viewer and its manual page are where
// a login shell of that user finds them (Debian's profile puts ~/.local/bin on the PATH).
TEST(Install, BelowAHomeTheLoginShellAndManFindTheViewer) {
    ScratchFolder scratch;
    const fs::path home = scratch.Path / "home";
    fs::create_directories(home);
    ASSERT_TRUE(fs::exists("/etc/skel/.profile")) << "Debian's profile for new users is missing";
    fs::copy_file("/etc/skel/.profile", home / ".profile");
    Output install =
        Shell("'" CMAKE_COMMAND "' --install '" GLIMMER_BUILD_TREE "' --prefix " + Quoted(home / ".local"));
    ASSERT_EQ(install.Code, 0) << install.Text;
    Output found = Shell("env -i HOME=" + Quoted(home) + " bash -lc 'command -v glimmerquays; man -w 6 glimmerquays'");
    EXPECT_EQ(found.Code, 0) << found.Text;
    EXPECT_EQ(found.Text, (home / ".local/bin/glimmerquays").string() + "\n" +
                              (home / ".local/share/man/man6/glimmerquays.6.gz").string() + "\n");
    const std::string entry = ReadBytes(home / ".local/share/applications" / (AppId + ".desktop"));
    EXPECT_NE(entry.find("\nExec=" + (home / ".local/bin/glimmerquays").string() + "\n"), std::string::npos) << entry;
}

TEST_F(Package, LintianFindsNoErrors) {
    Output lintian = Shell("lintian --no-tag-display-limit '" GLIMMER_DEB "'");
    EXPECT_EQ(lintian.Code, 0) << lintian.Text;
    EXPECT_EQ(("\n" + lintian.Text).find("\nE: "), std::string::npos) << lintian.Text;
}

// dpkg with a database of its own in the scratch folder: the package goes in and comes out
// again leaving nothing behind (its libraries are not in that database, hence --force-depends).
TEST_F(Package, InstallsAndRemovesCleanlyInAScratchRoot) {
    const fs::path target = Scratch.Path / "target";
    fs::create_directories(target / "var/lib/dpkg/info");
    fs::create_directories(target / "var/lib/dpkg/updates");
    WriteBytes(target / "var/lib/dpkg/status", "");
    const std::string dpkg = "dpkg --root=" + Quoted(target) + " --force-depends ";
    Output install = Shell(dpkg + "-i '" GLIMMER_DEB "'");
    ASSERT_EQ(install.Code, 0) << install.Text;
    EXPECT_TRUE(fs::is_regular_file(target / "usr/games/glimmerquays"));
    Output remove = Shell(dpkg + "--purge glimmerquays");
    ASSERT_EQ(remove.Code, 0) << remove.Text;
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(target))
        if (entry.path().string().find("/var/lib/dpkg") == std::string::npos && entry.path() != target / "var" &&
            entry.path() != target / "var/lib")
            left.push_back(entry.path().string());
    EXPECT_EQ(left, std::vector<std::string>{});
}

TEST_F(Package, InstalledViewerWorksInAFolderOfItsOwn) {
    // The folder it is started from holds a file of the user's and one with a content file's
    // name, which a viewer working there would delete at start-up.
    WriteBytes(Start / "notes.txt", "the user's own");
    WriteBytes(Start / "intro30.doc", "the user's own, too");
    const auto before = FolderContents(Start);
    const fs::path script = fs::path(GLIMMER_TEST_DIR) / ".." / "sessions" / "scripts" / "keep_bonus_file.script";

    Output first = RunViewer("", script);
    ASSERT_EQ(first.Code, 1) << first.Text;
    const std::string note = "See you then\nGlimmerquays 30 keeps its files in " + Own.string() + "\n";
    ASSERT_GE(first.Text.size(), note.size());
    EXPECT_EQ(first.Text.substr(first.Text.size() - note.size()), note) << first.Text;
    EXPECT_EQ(FolderContents(Start), before);
    EXPECT_EQ(ReadBytes(Own / "mag.30"), ReadBytes(Root / "usr/lib/glimmerquays/mag.30"));
    EXPECT_TRUE(fs::exists(Own / "DOOMBATT.ZIP") || fs::exists(Own / "doombatt.zip")) << "the kept bonus file";
    EXPECT_TRUE(fs::exists(Own / "trainer_box.png")) << "the script's screenshot";
    EXPECT_FALSE(fs::exists(Own / "intro30.doc")) << "the content is cleaned up in the viewer's folder";

    // A second run finds its folder and its archive as it left them.
    struct stat archive {};
    ASSERT_EQ(stat((Own / "mag.30").c_str(), &archive), 0);
    Output second = RunViewer("", script);
    ASSERT_EQ(second.Code, 1) << second.Text;
    struct stat again {};
    ASSERT_EQ(stat((Own / "mag.30").c_str(), &again), 0);
    EXPECT_EQ(again.st_ino, archive.st_ino) << "mag.30 was copied again";
    EXPECT_EQ(again.st_mtime, archive.st_mtime);
    EXPECT_EQ(FolderContents(Start), before);
}

// A run killed while its archive ran leaves it under its running name, "maga.exe", with the
// content it had unpacked: the next start takes the archive back and runs as usual.
TEST_F(Package, InstalledViewerStartsAgainAfterARunKilledWhileItUnpacked) {
    fs::create_directories(Own);
    fs::copy_file(Root / "usr/lib/glimmerquays/mag.30", Own / "maga.exe");
    WriteBytes(Own / "intro30.doc", "unpacked by the killed run");
    const fs::path script = fs::path(GLIMMER_TEST_DIR) / ".." / "sessions" / "scripts" / "keep_bonus_file.script";

    Output run = RunViewer("", script);
    EXPECT_EQ(run.Code, 1) << run.Text;
    EXPECT_FALSE(fs::exists(Own / "maga.exe"));
    EXPECT_FALSE(fs::exists(Own / "intro30.doc"));
    EXPECT_TRUE(ReadBytes(Own / "mag.30") == ReadBytes(Root / "usr/lib/glimmerquays/mag.30"));
}

// A start while another viewer holds the folder and unpacks there (its archive renamed for
// the run) refuses and leaves the folder as it is: a fresh mag.30 put there would make the
// other viewer's renaming back fail.
TEST_F(Package, InstalledViewerLeavesAFolderInUseAsItIs) {
    fs::create_directories(Own);
    fs::copy_file(Root / "usr/lib/glimmerquays/mag.30", Own / "maga.exe");
    WriteBytes(Own / "intro30.doc", "being unpacked");
    const auto before = FolderContents(Own);
    const int other = open(Own.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);

    Output run = RunViewer("");
    close(other);
    EXPECT_EQ(run.Code, 2) << run.Text;
    EXPECT_EQ(run.Text.rfind("Another Glimmerquays viewer is running in this folder.\n", 0), 0u) << run.Text;
    EXPECT_FALSE(fs::exists(Own / "mag.30")) << "a copy was put beside the other viewer's archive";
    EXPECT_TRUE(FolderContents(Own) == before);
}

TEST_F(Package, HelpAndVersionEndAtOnceWithoutMakingTheFolder) {
    Output version = RunViewer("--version");
    EXPECT_EQ(version.Code, 0);
    EXPECT_EQ(version.Text, "glimmerquays " GLIMMER_VERSION "\n");
    Output help = RunViewer("--help");
    EXPECT_EQ(help.Code, 0);
    EXPECT_NE(help.Text.find("Usage: glimmerquays [n | p | c | skip]"), std::string::npos) << help.Text;
    EXPECT_NE(help.Text.find("It works in " + Own.string() + ":"), std::string::npos) << help.Text;
    EXPECT_FALSE(fs::exists(Xdg / "glimmerquays"));
    EXPECT_TRUE(fs::is_empty(Start));
}

}  // namespace
