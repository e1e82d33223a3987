// The headless host's input scripts: a bad line (a number out of range among them) names its
// file, line and what was expected, with binary bytes escaped; a line longer than 4096 bytes is
// refused by its first 60, also from a device that never ends a line; a folder is no script;
// comments follow actions; a shot replaces a link in its place; a shot at GLIMMER_SHOT_SIZE is
// the window's picture; a wait ends where frame-by-frame stepping ends it, in a few polls when
// nothing happens meanwhile; a wait with the script used up ends the run with exit code 3.
#include "headless_machine.h"
#include "hosts/shared.h"
#include "session_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

class Script : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = fs::temp_directory_path() / ("glimmer-script-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Folder);
        fs::create_directories(Folder);
    }
    void TearDown() override { fs::remove_all(Folder); }
    fs::path Folder;
};

TEST_F(Script, BadLinesAreReportedWithFileLineAndWhatWasExpected) {
    struct Case {
        const char* Line;
        const char* Expected;
    };
    for (Case c : {Case{"click 10", "expected: click X Y"},
                   {"key 300", "key N (a code 0 to 255)"},
                   {"ext up", "expected: ext N"},
                   {"wait soon", "expected: wait MS"},
                   {"click 700 10", "outside the 640x350 screen"},
                   {"jump 1 2", "unknown action \"jump\""},
                   {"shot a/b", "expected: shot NAME"},
                   // Numbers past 2^32 are refused, not taken modulo 2^32 (300, 72, 100).
                   {"click 4294967596 330", "outside the 640x350 screen"},
                   {"ext 4294967368", "expected: ext N"},
                   {"wait 4294967396", "expected: wait MS"},
                   {"wait 99999999999999999999", "expected: wait MS"},
                   // Only a word that starts with # begins a comment.
                   {"wait 10 soon", "expected: wait MS"},
                   {"key a b", "expected: key C"},
                   // Bytes a terminal would obey are shown escaped.
                   {"\x1b[2J\x01jump\xff", "unknown action \"\\x1B[2J\\x01jump\\xFF\""}}) {
        std::string script = "# a comment\n\n" + std::string(c.Line) + "\n";
        session::Result r = session::RunViewer(Folder, script);
        EXPECT_EQ(r.ExitCode, 2) << c.Line;
        EXPECT_NE(r.Err.find("session.script:3: "), std::string::npos) << r.Err;
        EXPECT_NE(r.Err.find(c.Expected), std::string::npos) << c.Line << " gave " << r.Err;
    }
}

// A file is refused before the run, /dev/zero as soon as the intro reads it; the longest line
// allowed passes, and the lines after it are counted on.
TEST_F(Script, ALineLongerThan4096BytesIsRefusedByItsFirst60Bytes) {
    ASSERT_TRUE(session::InstallArchive(Folder)) << "mag.30 is not built";
    const std::string start = "key " + std::string(56, 'a');
    std::string zeros;
    for (int i = 0; i < 60; ++i) zeros += "\\x00";
    struct Case {
        std::string Script;
        std::string Input;  // GLIMMER_INPUT in place of the script's file
        std::string Err;    // after the script's name
    };
    for (const Case& c : {Case{start + std::string(50000, 'b') + "\n", "",
                               ":1: a line longer than 4096 bytes, starting \"" + start + "\"\n"},
                          {"# " + std::string(4094, 'x') + "\njump\n", "",
                           ":2: unknown action \"jump\"; expected key, ext, type, click, rclick, both, move, wait "
                           "or shot\n"},
                          {"", "/dev/zero", ":1: a line longer than 4096 bytes, starting \"" + zeros + "\"\n"}}) {
        std::vector<std::pair<std::string, std::string>> settings;
        if (!c.Input.empty()) settings.emplace_back("GLIMMER_INPUT", c.Input);
        session::Result r = session::RunViewer(Folder, c.Script, {}, settings);
        EXPECT_EQ(r.ExitCode, 2) << c.Err;
        EXPECT_EQ(r.Err, (c.Input.empty() ? (Folder / "session.script").string() : c.Input) + c.Err);
    }
}

TEST_F(Script, AFolderGivenAsTheScriptIsRefused) {
    const fs::path folder = Folder / "scripts\x1b[31m";
    fs::create_directories(folder);
    session::Result r = session::RunViewer(Folder, "", {}, {{"GLIMMER_INPUT", folder.string()}});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_NE(r.Err.find("scripts\\x1B[31m: a folder, not an input script"), std::string::npos) << r.Err;
}

// A # after an action and a blank starts a comment; the argument of key is the key itself.
TEST(ScriptLines, CommentsFollowActions) {
    testmachine::StartHeadless();
    hosts::headless::LoadScript(
        "key a # the a key\nkey # # the hash key\ntype b#c  # typed\n  # alone\n"
        "wait 5 # settle\nclick 10 20\t# a click\n");
    std::string keys;
    for (int i = 0; i < 5; ++i) keys += static_cast<char>(pc::ReadKey());
    EXPECT_EQ(keys, "a#b#c");
    EXPECT_FALSE(pc::KeyPressed()) << "the blanks before a comment are not typed";
    uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
    while (bx == 0) {  // through the wait
        ax = 3;
        pc::MouseInterrupt(ax, bx, cx, dx);
    }
    EXPECT_EQ(bx, 1);
    EXPECT_EQ(cx, 10);
    EXPECT_EQ(dx, 20);
}

// The shot's file takes the place of a link, also one that leads nowhere, and of a link at the
// temporary name it is written under; what a link leads to is left as it was.
TEST(ScriptShots, ReplaceALinkAndNeverWriteThroughIt) {
    struct Case {
        const char* What;
        bool TextMode;
        const char* LinkAt;
        bool LinkLeadsToAFile;
    };
    for (Case c : {Case{"a picture", false, "planted.png", true},
                   {"a text screen", true, "planted.txt", true},
                   {"a picture over a link that leads nowhere", false, "planted.png", false},
                   {"a picture with a link at its temporary name", false, ".planted.png.new", true}}) {
        SCOPED_TRACE(c.What);
        testmachine::ScratchFolder folder;
        fs::create_directories(folder.Path / "elsewhere");
        const fs::path target = folder.Path / "elsewhere" / "precious";
        if (c.LinkLeadsToAFile) testmachine::WriteBytes(target, "the user's own");
        fs::create_symlink(target, folder.Path / c.LinkAt);
        testmachine::StartHeadless();
        if (c.TextMode) pc::CloseGraphics();
        hosts::headless::LoadScript("shot planted\nkey a\n");
        pc::ReadKey();

        if (c.LinkLeadsToAFile) {
            EXPECT_EQ(testmachine::ReadBytes(target), "the user's own");
        } else {
            EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
        }
        const fs::path shot = folder.Path / (c.TextMode ? "planted.txt" : "planted.png");
        EXPECT_EQ(fs::symlink_status(shot).type(), fs::file_type::regular);
        const std::string written = testmachine::ReadBytes(shot);
        if (c.TextMode) {
            EXPECT_EQ(written, pc::ConsoleText());
        } else {
            EXPECT_EQ(written.substr(0, 4), "\x89PNG");
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder.Path / ("." + shot.filename().string() + ".new"))));
    }
}

// A wait ends at the frame and the poll at which frame-by-frame stepping would end it, for loops
// that idle once a round (a key reading) or more (key and mouse readings). When the program only
// polls meanwhile, a long wait costs a few rounds; with music, or with a round that moves the
// clock itself (a delay), no frame is passed over.
TEST(ScriptWaits, EndWhereSteppingEndsThemAtTheCostOfWhatHappens) {
    struct Case {
        int IdlesPerRound;
        uint32_t Milliseconds;
        bool Music;
        uint32_t DelayEachRound;  // milliseconds
    };
    constexpr uint64_t Frame = pc::FrameMicroseconds;
    for (Case c : {Case{1, 2147483647, false, 0},
                   {2, 2147483647, false, 0},
                   {2, 2147483000, false, 0},
                   {3, 99999, false, 0},
                   {2, 1000, true, 0},
                   {2, 1000, false, 20}}) {
        SCOPED_TRACE(std::to_string(c.IdlesPerRound) + " idles a round, wait " + std::to_string(c.Milliseconds) +
                     (c.Music ? " with music" : "") + (c.DelayEachRound > 0 ? " with a delay each round" : ""));
        testmachine::StartHeadless();
        if (c.Music) pc::StartAudio([](int16_t* frames, int count) { std::fill(frames, frames + 2 * count, 0); }, 8000);
        hosts::headless::LoadScript("wait " + std::to_string(c.Milliseconds) + "\nkey a\n");

        // Frame by frame, the first poll takes the wait and each poll after it comes a frame on.
        const uint64_t start = pc::HostNow();
        const uint64_t firstFrame = start - start % Frame + Frame;
        auto pollTime = [&](uint64_t poll) { return poll == 0 ? start : firstFrame + (poll - 1) * Frame; };
        const uint64_t due = start + uint64_t{c.Milliseconds} * 1000;
        const uint64_t keyTaken =
            due <= firstFrame ? 1 : 2 + (due - firstFrame - 1) / Frame;  // the first poll at or past it
        const uint64_t p = static_cast<uint64_t>(c.IdlesPerRound);
        const uint64_t keySeen = (keyTaken + p - 1) / p * p;  // by the key reading that starts a round

        uint64_t rounds = 0, longestRound = 0;
        for (uint64_t before = pc::HostNow(); rounds < 100000; before = pc::HostNow()) {
            if (c.DelayEachRound > 0) pc::Delay(c.DelayEachRound);
            if (pc::KeyPressed()) break;
            for (int i = 1; i < c.IdlesPerRound; ++i) {
                uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
                pc::MouseInterrupt(ax, bx, cx, dx);
            }
            ++rounds;
            longestRound = std::max(longestRound, pc::HostNow() - before);
        }
        if (c.Music || c.DelayEachRound > 0) {
            EXPECT_LE(longestRound, c.DelayEachRound * 1000 + p * Frame);
        } else {
            EXPECT_LT(rounds, 50u);
        }
        if (c.DelayEachRound == 0) {
            EXPECT_EQ(pc::HostNow(), pollTime(keySeen));
        }
        EXPECT_TRUE(pc::KeyPressed());
        hosts::headless::ForgetInput();
        pc::StopAudio();
    }
}

// A shot at GLIMMER_SHOT_SIZE holds what a window of that size shows: the frame the window keeps,
// laid out and scaled by its scaler on black, here without the pointer; for the 16-colour
// screen and for a picture through its colour registers, the brightest of them at 255.
TEST(ScriptShots, AtAShotSizeHoldTheWindowsPixels) {
    struct Case {
        int Mode, Width, Height;
    };
    testmachine::ScratchFolder folder;
    for (Case c : {Case{pc::EgaMode, 700, 525}, Case{pc::VgaMode, 800, 500}}) {
        SCOPED_TRACE("mode " + std::to_string(c.Mode));
        testmachine::StartHeadless();
        pc::Pc().Settings.ShotWidth = c.Width;
        pc::Pc().Settings.ShotHeight = c.Height;
        pc::SetBiosVideoMode(c.Mode);
        pc::State& s = pc::Pc();
        for (size_t i = 0; i < s.Ega.size(); ++i) s.Ega[i] = static_cast<uint8_t>((i % 640 / 7 + i / 640 / 5) % 16);
        for (size_t i = 0; i < s.Vga.size(); ++i) s.Vga[i] = static_cast<uint8_t>(i * 7 % 251);
        for (size_t i = 0; i < s.Dac.size(); ++i) s.Dac[i] = static_cast<uint8_t>(i % 64);
        std::array<uint16_t, 32> block{};
        for (size_t row = 16; row < 32; ++row) block[row] = 0xFFFF;
        pc::SetMousePointer(0, 0, block);
        s.Mouse.X = 100;
        s.Mouse.Y = 100;
        uint16_t ax = 1, bx = 0, cx = 0, dx = 0;
        pc::MouseInterrupt(ax, bx, cx, dx);
        hosts::headless::LoadScript("shot window\nkey a\n");
        pc::ReadKey();

        ax = 2;
        pc::MouseInterrupt(ax, bx, cx, dx);
        hosts::Frame shown;
        std::vector<pc::ScreenRect> changed;
        hosts::UpdateFrame(shown, changed);
        hosts::Scaler scaler;
        hosts::LayOutScaler(scaler, shown.Width, shown.Height, c.Width, c.Height, pc::ScaleKind::Sharp);
        std::vector<uint32_t> window(static_cast<size_t>(c.Width * c.Height), 0);
        hosts::ScaleRect(scaler, shown, pc::ScreenRect{0, 0, shown.Width - 1, shown.Height - 1}, window.data(),
                         c.Width);

        pngreading::Picture picture;
        ASSERT_TRUE(pngreading::ReadPng("window.png", picture));
        ASSERT_EQ(picture.Width, c.Width);
        ASSERT_EQ(picture.Height, c.Height);
        const std::vector<uint8_t>& rgb = picture.Rgb;
        size_t differ = 0;
        for (size_t i = 0; i < window.size(); ++i)
            differ += (static_cast<uint32_t>(rgb[i * 3]) << 16 | rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2]) != window[i];
        EXPECT_EQ(differ, 0u);
    }
}

TEST(ScriptEnd, WaitWithTheScriptUsedUpEndsWithExitCode3) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            testmachine::StartHeadless();
            hosts::headless::LoadScript("key a\n");
            pc::ReadKey();
            pc::ReadKey();
        },
        ::testing::ExitedWithCode(3), "input script is used up");
}

}  // namespace
