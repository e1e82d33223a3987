// The title picture for the README's gallery, which no input script reaches (the intro reads
// no input while it shows): intro.pcx shown by the viewer's picture routine on the headless
// host, whose script shot saves it as it saves the viewer's, by GLIMMER_SHOTS,
// GLIMMER_SHOT_SIZE and GLIMMER_SCALE. Run by scripts/gallery.sh.
//
// Usage: title_shot CONTENT_FOLDER NAME   writes NAME.png into the GLIMMER_SHOTS folder
#include "hosts/hosts.h"
#include "pc/host.h"
#include "ui/ui.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3 || std::strchr(argv[2], '/') != nullptr) {
        std::fprintf(stderr, "usage: title_shot CONTENT_FOLDER NAME\n");
        return 2;
    }
    std::string error;
    pc::MachineSettings settings = pc::ReadMachineSettings(error);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // The shots' folder counts from where the tool was started, as the viewer's does.
    settings.ShotFolder = std::filesystem::absolute(settings.ShotFolder).string();
    if (chdir(argv[1]) != 0) {
        std::fprintf(stderr, "%s: cannot enter the folder\n", argv[1]);
        return 2;
    }
    settings.Video = pc::VideoKind::Headless;
    settings.Audio = pc::AudioKind::None;
    settings.Pace = false;
    pc::StartMachine(settings, hosts::HeadlessHost);
    hosts::headless::LoadScript("shot " + std::string(argv[2]) + "\nkey 27\n");
    uint8_t key = 0;
    ui::ShowPicture("intro.pcx", false, key);
    return 0;
}
