// Helpers for unit tests that drive the viewer's screens on the headless machine: a fresh
// machine and scratch folder for every test, fixture files, and text and screenshots read back
// off the screen. Included by the unit tests of the screen kit, the viewers and the screens.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "pc/state.h"
#include "hosts/hosts.h"
#include "pc/pc.h"
#include "session/session.h"
#include "png_reading.h"

namespace testmachine {

namespace fs = std::filesystem;

// The machine as a test wants it: headless, silent, unpaced, with the given mouse driver, in
// mode 16 with an empty input script and nothing left in the keyboard or the mouse.
inline void StartHeadless(pc::MouseKind mouse = pc::MouseKind::Present) {
    pc::State& pc = pc::Pc();
    pc.Keys.clear();
    pc.PendingScan = -1;
    pc.Mouse = pc::MouseState{};
    pc::MachineSettings settings;
    settings.Video = pc::VideoKind::Headless;
    settings.Audio = pc::AudioKind::Null;
    settings.Pace = false;
    settings.Mouse = mouse;
    hosts::StartMachine(settings);
    hosts::headless::LoadScript("");
    pc::InitGraphics();
    session::MouseEnabled = false;
    session::PrintToPrinter = false;
}

// A fresh folder, made the current directory while the test runs, removed after (kept, for a
// look at its screenshots, when GLIMMER_KEEP_TEST_FOLDERS is set).
class ScratchFolder {
public:
    ScratchFolder() {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            std::string("glimmer-") + info->test_suite_name() + "-" + info->name() + "-" + std::to_string(::getpid());
        for (char& c : name)
            if (c == '/') c = '_';
        Path = fs::temp_directory_path() / name;
        fs::remove_all(Path);
        fs::create_directories(Path);
        Previous = fs::current_path();
        fs::current_path(Path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::current_path(Previous, ignored);
        if (std::getenv("GLIMMER_KEEP_TEST_FOLDERS") == nullptr) fs::remove_all(Path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    fs::path Path;

private:
    fs::path Previous;
};

inline void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A screen of 640x350 EGA colour indices, as the program left it or as a shot saved it.
using Screen = std::vector<uint8_t>;

inline Screen CurrentScreen() {
    const uint8_t* ega = pc::EgaScreen();
    return Screen(ega, ega + pc::ScreenWidth * pc::ScreenHeight);
}

inline int PixelAt(const Screen& screen, int x, int y) {
    if (x < 0 || y < 0 || x >= pc::ScreenWidth || y >= pc::ScreenHeight) return -1;
    return screen[static_cast<size_t>(y * pc::ScreenWidth + x)];
}

// Reads a 640x350 shot back into colour indices; an empty screen when the file is missing or
// holds a colour that is not one of the sixteen.
inline Screen LoadShot(const fs::path& path) {
    pngreading::Picture picture;
    if (!pngreading::ReadPng(path.string(), picture) || picture.Width != pc::ScreenWidth ||
        picture.Height != pc::ScreenHeight)
        return {};
    const std::vector<uint8_t>& rgb = picture.Rgb;
    Screen screen(static_cast<size_t>(pc::ScreenWidth * pc::ScreenHeight));
    for (size_t i = 0; i < screen.size(); ++i) {
        uint32_t colour = static_cast<uint32_t>(rgb[i * 3] << 16 | rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2]);
        int index = -1;
        for (int k = 0; k < 16; ++k)
            if (pc::EgaPalette[static_cast<size_t>(k)] == colour) index = k;
        if (index < 0) return {};
        screen[i] = static_cast<uint8_t>(index);
    }
    return screen;
}

// Pixels of (x1, y1)-(x2, y2) where two screens differ; SIZE_MAX when either is missing.
inline size_t RegionDifferences(const Screen& a, const Screen& b, int x1, int y1, int x2, int y2) {
    if (a.empty() || b.empty()) return SIZE_MAX;
    size_t differ = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) differ += PixelAt(a, x, y) != PixelAt(b, x, y);
    return differ;
}

// The same over the content area (42,60)-(601,341): the heading band and the level meters
// outside it change with the intro and the music.
inline size_t ContentAreaDifferences(const Screen& a, const Screen& b) {
    return RegionDifferences(a, b, 42, 60, 601, 341);
}

// Compares a screen with the golden picture tests/<folder>/golden/<name>, reviewed by eye when
// it changes: GLIMMER_UPDATE_GOLDEN=1 rewrites it from the screen (look at it before you commit).
inline void ExpectMatchesGolden(const Screen& screen, const std::string& name) {
    ASSERT_EQ(screen.size(), static_cast<size_t>(pc::ScreenWidth * pc::ScreenHeight));
    const fs::path golden = fs::path(GLIMMER_TEST_DIR) / "golden" / name;
    if (std::getenv("GLIMMER_UPDATE_GOLDEN") != nullptr) {
        std::vector<uint8_t> rgb(screen.size() * 3);
        for (size_t i = 0; i < screen.size(); ++i) {
            uint32_t c = pc::EgaPalette[screen[i] & 15];
            rgb[i * 3] = static_cast<uint8_t>(c >> 16);
            rgb[i * 3 + 1] = static_cast<uint8_t>(c >> 8);
            rgb[i * 3 + 2] = static_cast<uint8_t>(c);
        }
        ASSERT_TRUE(hosts::SavePng(golden.string(), pc::ScreenWidth, pc::ScreenHeight, rgb.data()));
    }
    Screen expected = LoadShot(golden);
    ASSERT_FALSE(expected.empty()) << golden << " is missing; run with GLIMMER_UPDATE_GOLDEN=1";
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < screen.size(); ++i)
        if (screen[i] != expected[i] && differ++ == 0) first = i;
    EXPECT_EQ(differ, 0u) << name << ": first difference at " << first % pc::ScreenWidth << ","
                          << first / pc::ScreenWidth;
}

// The characters of a line of text at (x, y) in the given colour: each 8x8 cell is matched
// against the font by the pixels that show that colour. '?' marks a cell that is no glyph.
inline std::string ReadText(const Screen& screen, int x, int y, size_t count, int colour) {
    std::string text;
    for (size_t n = 0; n < count; ++n) {
        uint8_t cell[8] = {};
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if (PixelAt(screen, x + 8 * static_cast<int>(n) + col, y + row) == colour)
                    cell[row] = static_cast<uint8_t>(cell[row] | (0x80 >> col));
        char found = '?';
        for (int c = 32; c < 256 && found == '?'; ++c) {
            bool same = true;
            for (int row = 0; row < 8; ++row) same = same && pc::Font8x8[c][row] == cell[row];
            if (same) found = static_cast<char>(c);
        }
        text += found;
    }
    return text;
}

// A text drawn as the viewer's shadowed lines are: in black at (x, y), then in white at
// (x + whiteDx, y + whiteDy) over it. True when both drawings are on the screen.
inline bool ShowsShadowedText(const Screen& screen, int x, int y, std::string_view text, int whiteDx = 1,
                              int whiteDy = -1) {
    if (ReadText(screen, x + whiteDx, y + whiteDy, text.size(), pc::White) != text) return false;
    for (size_t n = 0; n < text.size(); ++n) {
        const uint8_t* glyph = pc::Font8x8[static_cast<uint8_t>(text[n])];
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                if ((glyph[row] & (0x80 >> col)) == 0) continue;
                int shown = PixelAt(screen, x + 8 * static_cast<int>(n) + col, y + row);
                if (shown != pc::Black && shown != pc::White) return false;
            }
    }
    return true;
}

}  // namespace testmachine
