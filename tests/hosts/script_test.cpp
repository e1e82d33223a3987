// The headless host's input scripts: a bad line (a number out of range among them) names its
// file, line and what was expected, with binary bytes escaped; a folder is no script; comments
// follow actions; a shot at GLIMMER_SHOT_SIZE is the window's picture; a wait with the script
// used up ends the run with exit code 3.
#include "headless_machine.h"
#include "hosts/shared.h"
#include "session_support.h"

#include <gtest/gtest.h>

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

        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, "window.png"));
        image.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
        ASSERT_EQ(image.width, static_cast<unsigned>(c.Width));
        ASSERT_EQ(image.height, static_cast<unsigned>(c.Height));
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
