// A whole visit whose every screen is held to its golden picture, pixel for pixel: the intro
// card under the title, the menu, an article page, a cheat's box, a screen-shot picture,
// the sound configuration and the credits. The same goldens hold for every system the viewer is
// built for (the Windows edition runs this test too).
#include <gtest/gtest.h>

#include "headless_machine.h"
#include "png_reading.h"
#include "session_support.h"

namespace {

using namespace testmachine;

TEST(GoldenSession, EveryScreenOfAVisitIsItsGoldenPicture) {
    ScratchFolder folder;
    ASSERT_TRUE(session::InstallArchive(folder.Path)) << "the content archive (GLIMMER_RUN_DIR/mag.30) is not built";
    const fs::path scripts = fs::path(GLIMMER_TEST_DIR) / "scripts";
    session::Result run = session::RunViewer(folder.Path, ReadBytes(scripts / "golden_screens.script"), {},
                                             {{"GLIMMER_AUDIO", "null"}, {"GLIMMER_FREE_BYTES", "100000000"}});
    ASSERT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_EQ(run.Err, "");
    for (const char* name : {"card", "menu", "article", "cheat", "picture", "sound", "credits"}) {
        SCOPED_TRACE(name);
        const fs::path shot = folder.Path / (std::string(name) + ".png");
        const fs::path golden = fs::path(GLIMMER_TEST_DIR) / "golden" / (std::string(name) + ".png");
        // GLIMMER_UPDATE_GOLDEN=1 takes the shots as the new goldens (look at them before you commit).
        if (std::getenv("GLIMMER_UPDATE_GOLDEN") != nullptr)
            fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
        pngreading::Picture seen, expected;
        ASSERT_TRUE(pngreading::ReadPng(shot.string(), seen)) << "no shot";
        ASSERT_TRUE(pngreading::ReadPng(golden.string(), expected)) << golden << " is missing";
        ASSERT_EQ(seen.Width, expected.Width);
        ASSERT_EQ(seen.Height, expected.Height);
        size_t differ = 0;
        for (size_t i = 0; i < seen.Rgb.size(); ++i) differ += seen.Rgb[i] != expected.Rgb[i];
        EXPECT_EQ(differ, 0u) << "bytes of the picture that differ";
    }
}

}  // namespace
