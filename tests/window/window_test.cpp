// The real window under Xvfb, driven as a user would with xdotool: the window opens at 4:3 and
// shows the screen (its pixels read back from the server), also at a new size, clicks land on
// the right pixels of the 640x350 screen, Ctrl+F5 saves the screen as a PNG with its pixel
// aspect (under a free name, never through a link), SIGTERM ends the viewer with its content
// cleaned up, a button let go away from the window is up again, and under a window manager
// (openbox) Alt+Enter follows what the manager did, and the meters move at their frame rate
// while the sound output plays. Skipped where Xvfb or xdotool (or, for the manager's cases,
// openbox) is not installed. Every wait is for something the X server or the viewer does (the
// display ready, the window mapped, a screenshot written, the process ended), or counts
// screenshots, never for a time, so a loaded machine makes the test slower, not failed; ctest's
// timeout guards against a hang. The meters' rate alone is counted within a time, the best of
// five seconds.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "headless_machine.h"
#include "pc/pc.h"
#include "session_support.h"

// What the X server shows in a window, as 0xRRGGBB pixels row by row; empty when it cannot
// be read (window_pixels.cpp, which keeps X's macros out of this file).
std::vector<uint32_t> WindowPixels(const std::string& display, unsigned long id, int width, int height);
// Whether a window manager frames windows on the display (false once `running` fails), and a
// change of a window's full-screen state asked of it as its own key would ask.
bool WindowManagerFrames(const std::string& display, const std::function<bool()>& running);
void AskFullScreen(const std::string& display, unsigned long id, bool full);

namespace {

namespace fs = std::filesystem;
using testmachine::PixelAt;
using testmachine::Screen;

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The output of a command, or "" when it failed.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        if (pclose(pipe) != 0) return "";
    }
    return out;
}

// A PNG file is complete once its last chunk, IEND, is written.
bool PngComplete(const fs::path& path) {
    static const std::string End("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
    std::string bytes = session::ReadFileText(path);
    return bytes.size() > End.size() && bytes.compare(bytes.size() - End.size(), End.size(), End) == 0;
}

pid_t Start(const std::vector<std::string>& argv, const fs::path& folder,
            const std::vector<std::pair<std::string, std::string>>& env) {
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        std::vector<std::string> copies = argv;
        for (std::string& a : copies) args.push_back(a.data());
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

// Where a shot's pixels differ from the window showing it at 4:3, centred on black: of the
// screen pixels every fourth row and column whose neighbours share their colour (so sharp
// scaling gives the colour itself), those whose window pixel differs, and the border pixels
// around the picture that are not black. Left out: the level meters, which move with the
// music between shot and window, and the top left corner up to `spare`, where the mouse
// pointer waits.
int WindowDifferences(const Screen& shot, const std::vector<uint32_t>& window, int width, int height, int spare) {
    if (shot.empty() || window.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return -1;
    int pw = width, ph = (width * 3 + 2) / 4;
    if (ph > height) {
        ph = height;
        pw = (height * 4 + 1) / 3;
    }
    int px = (width - pw) / 2, py = (height - ph) / 2;
    auto at = [&](int x, int y) {
        return window[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    };
    int differ = 0;
    for (int sy = 1; sy < pc::ScreenHeight - 1; sy += 4) {
        for (int sx = 1; sx < pc::ScreenWidth - 1; sx += 4) {
            if ((sx < spare && sy < spare) || sx <= 26 || sx >= 609) continue;
            int colour = PixelAt(shot, sx, sy);
            bool flat = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) flat = flat && PixelAt(shot, sx + dx, sy + dy) == colour;
            int wx = px + (2 * sx + 1) * pw / (2 * pc::ScreenWidth);
            int wy = py + (2 * sy + 1) * ph / (2 * pc::ScreenHeight);
            differ += flat && at(wx, wy) != pc::EgaPalette[static_cast<size_t>(colour)];
        }
    }
    for (int y = 0; y < height; y += 7)
        for (int x : {0, px - 1, px + pw, width - 1})
            if (x >= 0 && x < width && (x < px || x >= px + pw)) differ += at(x, y) != 0;
    for (int x = 0; x < width; x += 7)
        for (int y : {0, py - 1, py + ph, height - 1})
            if (y >= 0 && y < height && (y < py || y >= py + ph)) differ += at(x, y) != 0;
    return differ;
}

// The screens the tests wait for, each by pixels only it has: the introduction card's prompt
// button, the main menu's buttons, and The Charts' page.
bool IntroCard(const Screen& s) { return PixelAt(s, 199, 324) == pc::Black; }
bool MainMenu(const Screen& s) { return PixelAt(s, 74, 99) == pc::Black && PixelAt(s, 349, 139) == pc::Black; }
bool TheCharts(const Screen& s) { return PixelAt(s, 45, 70) == pc::White && PixelAt(s, 570, 100) == pc::White; }

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are needed";
        Folder = fs::temp_directory_path() / ("glimmer-window-" + std::to_string(getpid()));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        ASSERT_TRUE(session::InstallArchive(Folder)) << "mag.30 is not built";
        // A display of our own: Xvfb takes a free number itself and names it once it accepts
        // clients, so tests running side by side never share one. It must not reset when its
        // last client leaves: SDL opens the display once to see that it is there, closes it and
        // opens it again, and a server that resets between the two (xdotool's short visits
        // leave it without clients too) refuses the second now and then.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        std::vector<std::string> xvfb = {"Xvfb",      "-displayfd", std::to_string(ready[1]),
                                         "-screen",   "0",          "1280x1024x24",
                                         "-nolisten", "tcp",        "-noreset"};
        for (const std::string& option : ServerOptions()) xvfb.push_back(option);
        Xvfb = Start(xvfb, Folder, {});
        close(ready[1]);
        std::string number;
        char c = 0;
        while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
        close(ready[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        Display = ":" + number;
    }
    void TearDown() override {
        if (Viewer > 0) {
            kill(Viewer, SIGKILL);
            waitpid(Viewer, nullptr, 0);
        }
        if (Xvfb > 0) {
            kill(Xvfb, SIGTERM);
            waitpid(Xvfb, nullptr, 0);
        }
        std::error_code ignored;
        fs::remove_all(Folder, ignored);
    }

    virtual std::vector<std::string> ServerOptions() const { return {}; }

    // Polls until `test` holds, for as long as the viewer runs; false when it ended first.
    template <typename Test>
    bool WhileViewerRuns(Test test) {
        for (;;) {
            if (test()) return true;
            if (waitpid(Viewer, nullptr, WNOHANG) == Viewer) {
                Viewer = -1;
                return test();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    std::string Xdotool(const std::string& arguments) {
        return Output("DISPLAY=" + Display + " xdotool " + arguments + " 2>/dev/null");
    }

    // Ctrl+F5: the viewer saves its screen as the next free GLIMQnnn.PNG in its folder.
    Screen Screenshot() {
        auto count = [&] {
            int n = 0;
            for (const auto& entry : fs::directory_iterator(Folder))
                n += entry.path().filename().string().rfind("GLIMQ", 0) == 0;
            return n;
        };
        int before = count();
        Xdotool("key ctrl+F5");
        char name[32];
        std::snprintf(name, sizeof name, "GLIMQ%03d.PNG", before + 1);
        LastShot = Folder / name;
        // Empty when the screen is not the 640x350 one (the title picture is 320x200).
        return WhileViewerRuns([&] { return PngComplete(LastShot); }) ? testmachine::LoadShot(LastShot) : Screen();
    }

    // Waits until the screen shows what `test` looks for.
    template <typename Test>
    bool ScreenShows(Test test) {
        return WhileViewerRuns([&] {
            Screen s = Screenshot();
            return !s.empty() && test(s);
        });
    }

    // The pointer moved to the screen pixel (x, y), through the window's scaling, and then
    // `then` done there (a click, a button pressed).
    void PointAt(int x, int y, const std::string& then = "") {
        int wx = (2 * x + 1) * Width / (2 * pc::ScreenWidth);
        int wy = (2 * y + 1) * Height / (2 * pc::ScreenHeight);
        Xdotool("mousemove --window " + Id + " " + std::to_string(wx) + " " + std::to_string(wy) + " " + then);
    }
    void Click(int x, int y) { PointAt(x, y, "click 1"); }

    // Starts the viewer on the display with more machine settings (by default no pause on the
    // title picture; the music unheard unless they say otherwise) and waits for its window under
    // a title that holds `title`, focused, its size in Width and Height.
    using Settings = std::vector<std::pair<std::string, std::string>>;
    void OpenViewerWindow(const std::vector<std::string>& args = {"skip"},
                          const Settings& settings = {{"GLIMMER_CPU", "386-cr0-fixed"}},
                          const std::string& title = "Glimmerquays 30") {
        std::vector<std::string> argv = {GLIMMER_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        Settings env = {{"DISPLAY", Display}, {"GLIMMER_VIDEO", "window"}, {"GLIMMER_AUDIO", "null"}};
        env.insert(env.end(), settings.begin(), settings.end());
        Viewer = Start(argv, Folder, env);
        ASSERT_TRUE(WhileViewerRuns([&] {
            return !(Id = Xdotool("search --onlyvisible --name \"" + title + "\"")).empty();
        })) << "no window titled "
            << title;
        Id = Id.substr(0, Id.find('\n'));
        // Keys go to the focused window through the X server's own input (XTEST): SDL checks its
        // modifiers against the server's keyboard when it gains focus, and a Ctrl sent to the
        // window alone would not be down there.
        Xdotool("windowfocus --sync " + Id);
        ReadWindowSize();
    }

    void ReadWindowSize() {
        std::string geometry = Xdotool("getwindowgeometry --shell " + Id);
        std::sscanf(geometry.c_str() + geometry.find("WIDTH="), "WIDTH=%d", &Width);
        std::sscanf(geometry.c_str() + geometry.find("HEIGHT="), "HEIGHT=%d", &Height);
    }

    // Waits for the viewer's end and expects it to be a forced one: exit status 1, and nothing
    // left in the folder but the archive and the screenshots.
    // A viewer that has not ended after half a minute fails the test (and is stopped in TearDown).
    void ExpectAForcedEnd() {
        int status = 0;
        pid_t ended = 0;
        for (int tries = 0; tries < 600 && ended == 0; ++tries) {
            ended = waitpid(Viewer, &status, WNOHANG);
            if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_EQ(ended, Viewer) << "the viewer did not end";
        Viewer = -1;
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        for (const auto& entry : fs::directory_iterator(Folder)) {
            std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "mag.30" || name.rfind("GLIMQ", 0) == 0) << name << " was left behind";
        }
    }

    // Where the window's pixels differ from a screenshot (WindowDifferences), at Width x
    // Height. The screen may still be drawing, the server still taking the last puts: shot and
    // window are taken again until they agree, a hundred times at most. The pointer waits in
    // the top left corner, which is left out.
    int Differences() {
        Xdotool("mousemove --window " + Id + " 4 4");
        int differ = -1;
        for (int tries = 0; tries < 100 && differ != 0 && Viewer > 0; ++tries) {
            // The shot first: once it is written, every key sent before it has been taken.
            Screen shot = Screenshot();
            differ = WindowDifferences(shot, WindowPixels(Display, std::stoul(Id), Width, Height), Width, Height, 24);
        }
        return differ;
    }

    // What the window shows is the screen, scaled to 4:3 on black: the introduction card as the
    // window opened, the main menu drawn over it piece by piece, and the menu again once the
    // window is made larger and wider than 4:3. The window's pixels are read back from the X
    // server.
    void ExpectTheScreenAtTwoSizes() {
        ASSERT_NO_FATAL_FAILURE(OpenViewerWindow());
        ASSERT_TRUE(ScreenShows(IntroCard));
        EXPECT_EQ(Differences(), 0) << "the introduction card at " << Width << "x" << Height;

        Click(320, 332);
        ASSERT_TRUE(ScreenShows(MainMenu)) << "no main menu";
        EXPECT_EQ(Differences(), 0) << "the main menu at " << Width << "x" << Height;

        // Still all on the screen from where it lies: a window partly off it cannot be read.
        Width = 1100;
        Height = 800;
        Xdotool("windowsize --sync " + Id + " 1100 800");
        EXPECT_EQ(Differences(), 0) << "the main menu at 1100x800";
    }

    // Alt+Enter asks the window manager for full screen; with none to carry it out (Xvfb alone)
    // the window keeps its size, and so does the picture in it.
    void ExpectTheFullScreenKeyToKeepThePicture() {
        ASSERT_NO_FATAL_FAILURE(OpenViewerWindow());
        ASSERT_TRUE(ScreenShows(IntroCard));
        Xdotool("mousemove --window " + Id + " 4 4");  // the pointer out of the way first
        Xdotool("key alt+Return");
        EXPECT_EQ(Differences(), 0) << "at " << Width << "x" << Height;
    }

    fs::path Folder;
    std::string Display;
    pid_t Xvfb = -1;
    pid_t Viewer = -1;
    std::string Id;
    int Width = 0, Height = 0;
    fs::path LastShot;
};

TEST_F(Window, OpensAtFourToThreeMapsClicksAndEndsOnSigterm) {
    ASSERT_NO_FATAL_FAILURE(OpenViewerWindow());
    // About three quarters of the desktop's height, at 4:3.
    EXPECT_NEAR(Height, 768, 2);
    EXPECT_NEAR(Width * 3, Height * 4, 4);

    // The introduction card waits with its prompt button.
    ASSERT_TRUE(ScreenShows(IntroCard));
    std::string png = session::ReadFileText(LastShot);
    EXPECT_NE(png.find("pHYs"), std::string::npos) << "the screenshot carries the pixel aspect";

    Click(320, 332);  // the prompt: on to the main menu
    ASSERT_TRUE(ScreenShows(MainMenu)) << "no main menu";
    Click(351, 141);  // one pixel inside K's button: the strict hit test must take it
    ASSERT_TRUE(ScreenShows(TheCharts)) << "the click did not open The Charts";

    kill(Viewer, SIGTERM);
    ExpectAForcedEnd();
}

TEST_F(Window, ShowsTheScreenAndShowsItAgainAtANewSize) { ExpectTheScreenAtTwoSizes(); }

// A server without shared memory (as over a network) takes the picture by SDL's own way.
class WindowWithoutSharedMemory : public Window {
    std::vector<std::string> ServerOptions() const override { return {"-extension", "MIT-SHM"}; }
};

TEST_F(WindowWithoutSharedMemory, ShowsTheScreenAndShowsItAgainAtANewSize) { ExpectTheScreenAtTwoSizes(); }

TEST_F(Window, TheFullScreenKeyWithNoWindowManagerLeavesThePictureWhole) { ExpectTheFullScreenKeyToKeepThePicture(); }
TEST_F(WindowWithoutSharedMemory, TheFullScreenKeyWithNoWindowManagerLeavesThePictureWhole) {
    ExpectTheFullScreenKeyToKeepThePicture();
}

// A button let go where the window never hears of it (here the window is taken off the screen
// under the held button, which ends the server's grab) is up when the window is back: the
// pointer resting on The Charts' button opens nothing, and the next click there, whose press
// SDL still takes for the held button's, opens them.
TEST_F(Window, AButtonLetGoWhileTheWindowWasAwayIsUpAndTheNextClickCounts) {
    // Whether The Charts come within `tries` screenshots: a fault fails, it does not hang.
    auto chartsWithin = [&](int tries) {
        for (; tries > 0 && Viewer > 0; --tries) {
            Screen s = Screenshot();
            if (!s.empty() && TheCharts(s)) return true;
        }
        return false;
    };
    ASSERT_NO_FATAL_FAILURE(OpenViewerWindow());
    ASSERT_TRUE(ScreenShows(IntroCard));
    Click(320, 332);
    ASSERT_TRUE(ScreenShows(MainMenu)) << "no main menu";

    PointAt(320, 20, "mousedown 1");  // on the heading, where a click chooses nothing
    Xdotool("windowunmap --sync " + Id);
    Xdotool("mouseup 1");
    Xdotool("windowmap --sync " + Id);
    Xdotool("windowfocus --sync " + Id);
    PointAt(450, 147);
    // A held button redraws the menu (about a second a pass at the 386's pace) and then chooses.
    EXPECT_FALSE(chartsWithin(60)) << "the button let go away stayed down";
    Click(450, 147);
    EXPECT_TRUE(chartsWithin(100)) << "the click after the window came back was lost";
}

// A window manager on the display (openbox), for what only one carries out: full screen.
// Skipped where openbox is not installed.
class WindowUnderAWindowManager : public Window {
protected:
    void SetUp() override {
        if (!OnPath("openbox")) GTEST_SKIP() << "openbox is needed";
        ASSERT_NO_FATAL_FAILURE(Window::SetUp());
        if (IsSkipped()) return;
        Manager = Start({"openbox"}, Folder, {{"DISPLAY", Display}});
        auto running = [&] {
            if (waitpid(Manager, nullptr, WNOHANG) != Manager) return true;
            Manager = -1;
            return false;
        };
        ASSERT_TRUE(WindowManagerFrames(Display, running)) << "openbox did not start";
    }
    void TearDown() override {
        if (Manager > 0) {
            kill(Manager, SIGTERM);
            waitpid(Manager, nullptr, 0);
        }
        Window::TearDown();
    }

    // Whether the window takes the width within a hundred screenshots (each one a turn of the
    // viewer's events), its size then in Width and Height: a fault fails, it does not hang.
    bool WidthBecomes(int width) {
        for (int tries = 0; tries < 100 && Viewer > 0; ++tries) {
            ReadWindowSize();
            if (Width == width) return true;
            Screenshot();
        }
        return false;
    }

    pid_t Manager = -1;
};

// Alt+Enter follows what the window manager did: once it has taken the window out of full
// screen by its own means, the key asks for full screen again (not for the window SDL still
// believes full screen to leave it), and the picture fills the screen.
TEST_F(WindowUnderAWindowManager, TheFullScreenKeyFollowsTheWindowManager) {
    ASSERT_NO_FATAL_FAILURE(OpenViewerWindow());
    ASSERT_TRUE(ScreenShows(IntroCard));
    const int windowed = Width;
    Xdotool("mousemove --window " + Id + " 4 4");
    Xdotool("key alt+Return");
    ASSERT_TRUE(WidthBecomes(1280)) << "no full screen";
    AskFullScreen(Display, std::stoul(Id), false);
    ASSERT_TRUE(WidthBecomes(windowed)) << "the window manager kept full screen";
    Xdotool("key alt+Return");
    ASSERT_TRUE(WidthBecomes(1280)) << "the key did not ask for full screen again";
    EXPECT_EQ(Differences(), 0) << "at " << Width << "x" << Height;
}

// A display that goes away (the desktop session ended) ends the run as a forced end does: the
// unpacked content is removed.
TEST_F(Window, EndsWithItsContentRemovedWhenTheDisplayGoesAway) {
    ASSERT_NO_FATAL_FAILURE(OpenViewerWindow());
    ASSERT_TRUE(ScreenShows(IntroCard));
    kill(Xvfb, SIGTERM);
    waitpid(Xvfb, nullptr, 0);
    Xvfb = -1;
    ExpectAForcedEnd();
}

// A window that another client destroys (a session tool) ends the run as its close does.
TEST_F(Window, EndsWithItsContentRemovedWhenAnotherClientDestroysItsWindow) {
    ASSERT_NO_FATAL_FAILURE(OpenViewerWindow());
    ASSERT_TRUE(ScreenShows(IntroCard));
    Xdotool("windowclose " + Id);
    ExpectAForcedEnd();
}

// A refused start ends on the text screen, and the window stays with its last words until the
// user answers: a modifier pressed on the way to Ctrl+F5 is no answer, the screenshot key still
// works there, and any other key closes the window.
TEST_F(Window, TheLastTextScreenTakesItsScreenshotKeyAndClosesOnAnotherKey) {
    // The window waits on its last text screen, "press any key" in its title.
    ASSERT_NO_FATAL_FAILURE(OpenViewerWindow({}, {{"GLIMMER_FREE_BYTES", "1"}}, "press any key"));
    Xdotool("key Control_L");
    Screenshot();  // waits for the file, or for the viewer's end
    ASSERT_NE(Viewer, -1) << "a key on the way to Ctrl+F5 closed the window";
    ASSERT_TRUE(PngComplete(LastShot));
    Xdotool("key space");
    int status = 0;
    ASSERT_EQ(waitpid(Viewer, &status, 0), Viewer);
    Viewer = -1;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

// While the sound output plays the music, the meters move at their frame rate: the loop wakes
// for them on its own clock, where a loop left to its longest wait would show them four times a
// second. On the introduction card only the meters move; the window is read back from the
// server as fast as it answers, a second at a time, and the best of five seconds counts, so a
// machine busy for a moment still passes.
TEST_F(Window, TheMetersMoveAtTheirFrameRateWhileTheSoundOutputPlays) {
    ASSERT_NO_FATAL_FAILURE(OpenViewerWindow(
        {"skip"}, {{"GLIMMER_CPU", "386-cr0-fixed"}, {"GLIMMER_AUDIO", "sdl"}, {"SDL_AUDIODRIVER", "dummy"}}));
    ASSERT_TRUE(ScreenShows(IntroCard));
    Xdotool("mousemove --window " + Id + " 4 4");
    int best = 0;
    for (int second = 0; second < 5 && best < 12; ++second) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        std::vector<uint32_t> last = WindowPixels(Display, std::stoul(Id), Width, Height);
        int changes = 0;
        while (std::chrono::steady_clock::now() < end) {
            std::vector<uint32_t> now = WindowPixels(Display, std::stoul(Id), Width, Height);
            changes += now != last;
            last = std::move(now);
        }
        best = std::max(best, changes);
    }
    EXPECT_GE(best, 12) << "the meters moved " << best << " times in a second at best";
}

// Ctrl+C copies the screen's text to the clipboard as UTF-8, and the program never sees the key:
// the introduction card, which any key leaves when there is no mouse, stays.
TEST_F(Window, TheCopyKeyPutsTheScreensTextOnTheClipboardAndReachesNoProgram) {
    if (!OnPath("xclip")) GTEST_SKIP() << "xclip is needed";
    ASSERT_NO_FATAL_FAILURE(OpenViewerWindow({"n"}));
    ASSERT_TRUE(ScreenShows(IntroCard));
    Xdotool("key ctrl+c");
    std::string copied;
    WhileViewerRuns([&] {
        copied = Output("DISPLAY=" + Display + " xclip -o -selection clipboard 2>/dev/null");
        return !copied.empty();
    });
    EXPECT_NE(copied.find("\n         Welcome to issue 30 of Glimmerquays, April 1994! Thirty\n"), std::string::npos)
        << copied;
    EXPECT_NE(copied.find("\n                          Press any key to continue\n"), std::string::npos) << copied;
    EXPECT_TRUE(IntroCard(Screenshot())) << "the copy key reached the program";
    kill(Viewer, SIGTERM);
    ExpectAForcedEnd();
}

// Ctrl+F5 never writes through a link in the folder, not even one that leads nowhere yet: the
// link's number is taken, and the shot goes under the next one.
TEST_F(Window, TheScreenshotKeyPassesOverALinkOutOfTheFolder) {
    const fs::path outside = Folder.string() + ".outside.png";
    fs::remove(outside);
    fs::create_symlink(outside, Folder / "GLIMQ001.PNG");
    ASSERT_NO_FATAL_FAILURE(OpenViewerWindow({}, {{"GLIMMER_FREE_BYTES", "1"}}, "press any key"));
    Xdotool("key ctrl+F5");
    const fs::path next = Folder / "GLIMQ002.PNG";
    WhileViewerRuns([&] { return PngComplete(next) || fs::exists(outside); });
    const bool written = fs::exists(outside);
    fs::remove(outside);
    EXPECT_FALSE(written) << "the shot was written through the link";
    EXPECT_TRUE(PngComplete(next));
    EXPECT_TRUE(fs::is_symlink(Folder / "GLIMQ001.PNG"));
}

}  // namespace
