// Whole sessions of the real viewer that end in the ASCII copy: option "c" after the unpacking,
// a machine without EGA/VGA (GLIMMER_VIDEO=none) and a start with no display to open a window
// on (none named, or one named that is not there), which print their notice first. All leave ZUZ30.DOC with fourteen
// sections and no content files, and end with exit code 1. The unfinished copy a kill left goes
// at the next start.
#include <gtest/gtest.h>

#include <algorithm>

#include "../headless_machine.h"
#include "../session_support.h"

namespace {

using namespace testmachine;

const std::string Separator(61, '\xC4');

struct CopyCase {
    const char* What;
    std::vector<std::string> Args;
    const char* Video;
    bool Notice;  // the graphics start-up's four lines come before the box
    std::vector<std::pair<std::string, std::string>> Settings = {};
    const char* Err = "";  // what it writes on standard error
};

// No X11, no Wayland and no driver asked of SDL, as in an SSH session: SDL can only offer its
// offscreen driver. The runtime folder exists but holds no Wayland socket; on a bare console
// there is none at all, and Wayland's library says so on standard error unless kept quiet.
const std::vector<std::pair<std::string, std::string>> NoDisplay = {
    {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"XDG_RUNTIME_DIR", "/"}, {"SDL_VIDEODRIVER", ""}};
const std::vector<std::pair<std::string, std::string>> NoDisplayNoRuntimeFolder = {
    {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"XDG_RUNTIME_DIR", ""}, {"SDL_VIDEODRIVER", ""}};
// A display named that is not there (a DISPLAY left from a session that ended): one line says so.
const std::vector<std::pair<std::string, std::string>> DisplayNotThere = {
    {"DISPLAY", ":4711"}, {"WAYLAND_DISPLAY", ""}, {"XDG_RUNTIME_DIR", ""}, {"SDL_VIDEODRIVER", ""}};

// Failures name the case, not its bytes.
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.What; }

class AsciiCopySession : public ::testing::TestWithParam<CopyCase> {
protected:
    ScratchFolder Folder;
};

TEST_P(AsciiCopySession, WritesTheCopyAndRemovesTheContent) {
    const CopyCase& c = GetParam();
    ASSERT_TRUE(session::InstallArchive(Folder.Path)) << "the content archive is not built";
    std::vector<std::pair<std::string, std::string>> settings = {
        {"GLIMMER_VIDEO", c.Video}, {"GLIMMER_AUDIO", "null"}, {"GLIMMER_FREE_BYTES", "100000000"}};
    settings.insert(settings.end(), c.Settings.begin(), c.Settings.end());
    const session::Result run = session::RunViewer(Folder.Path, "", c.Args, settings);
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_EQ(run.Err, c.Err);

    const std::string notice = "Glimmerquays Error #1\nThis program will only work with EGA/VGA colour systems\n";
    EXPECT_EQ(run.Out.find(notice) != std::string::npos, c.Notice) << run.Out;
    const size_t box = run.Out.find("\xE2\x94\x8C");  // the box's top-left corner, in UTF-8
    ASSERT_NE(box, std::string::npos) << run.Out;
    EXPECT_TRUE(!c.Notice || run.Out.find(notice) < box);
    EXPECT_NE(run.Out.find("Creating ZUZ30.DOC, please wait"), std::string::npos);
    EXPECT_NE(run.Out.find("\nThe Index           \nRemoving files\n"), std::string::npos) << run.Out;

    // The copy, under its upper-case name, and nothing of the content beside it.
    EXPECT_TRUE(fs::exists(Folder.Path / "ZUZ30.DOC"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Folder.Path)) {
        std::string name = entry.path().filename().string();
        for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"mag.30", "session.err", "session.out", "session.script", "zuz30.doc"}));
    const std::string copy = ReadBytes(Folder.Path / "ZUZ30.DOC");
    size_t separators = 0;
    for (size_t at = 0; (at = copy.find(Separator + "\r\n", at)) != std::string::npos; at += Separator.size())
        ++separators;
    EXPECT_EQ(separators, 14u);
    EXPECT_EQ(copy.substr(0, 3), "\r\n ") << "an empty line, then the banner";
    EXPECT_TRUE(copy.size() > 40 && copy.substr(copy.size() - 33) == "Interface written by Vexmorlund\r\n");
}

INSTANTIATE_TEST_SUITE_P(Ways, AsciiCopySession,
                         ::testing::Values(CopyCase{"OptionC", {"c"}, "headless", false},
                                           CopyCase{"NoEgaVga", {}, "none", true},
                                           CopyCase{"NoDisplay", {}, "", true, NoDisplay},
                                           CopyCase{"NoDisplayNoRuntimeFolder", {}, "", true, NoDisplayNoRuntimeFolder},
                                           CopyCase{"DisplayNotThere",
                                                    {},
                                                    "",
                                                    true,
                                                    DisplayNotThere,
                                                    "No window could be opened (DISPLAY=:4711): the viewer goes on "
                                                    "as on a PC without EGA or VGA.\n"}),
                         [](const auto& info) { return std::string(info.param.What); });

// A copy killed while it wrote leaves its temporary, part of a copy, under the name the viewer
// gave it or another case of it (a folder copied from DOS). The next start deletes it with the old
// content and leaves the user's files, an older copy among them, as they are.
TEST(UnfinishedCopySession, TheNextStartDeletesWhatAKillLeft) {
    for (const char* leftover : {"ZUZ30.$$$", "zuz30.$$$"}) {
        ScratchFolder folder;
        ASSERT_TRUE(session::InstallArchive(folder.Path)) << "the content archive is not built";
        WriteBytes(folder.Path / leftover, "\r\n \xDB\xDB\xDB\xDB\xDB\xDB\xDB");
        const std::vector<std::pair<std::string, std::string>> users = {
            {"ZUZ30.DOC", "an older copy"}, {"ZUZ30.$$", "the user's"}, {"notes.txt", "the user's"}};
        for (const auto& [name, bytes] : users) WriteBytes(folder.Path / name, bytes);

        const session::Result run = session::RunViewer(folder.Path, "", {}, {{"GLIMMER_AUDIO", "null"}});
        EXPECT_EQ(run.ExitCode, 3) << leftover << ": " << run.Err;  // at the intro, the script used up
        EXPECT_NE(run.Out.find("Removing old files..."), std::string::npos) << run.Out;
        EXPECT_FALSE(fs::exists(folder.Path / leftover)) << leftover;
        for (const auto& [name, bytes] : users)
            EXPECT_EQ(ReadBytes(folder.Path / name), bytes) << leftover << ": " << name;
    }
}

}  // namespace
