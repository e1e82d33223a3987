// The title picture as the headless machine shows it, for the browser test to compare the page
// with: intro.pcx shown as the intro shows it (its decoder, its palette) and written as a PNG.
// Usage: web_title_shot CONTENT_FOLDER OUT.png. Run by tests/web/run.sh.
#include "media/media.h"
#include "hosts/hosts.h"
#include "pc/pc.h"

#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CONTENT_FOLDER OUT.png\n", argv[0]);
        return 2;
    }
    std::string out = argv[2];
    if (!out.empty() && out[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) != nullptr) out = std::string(cwd) + "/" + out;
    }
    if (chdir(argv[1]) != 0) return 2;
    pc::MachineSettings settings;
    settings.Video = pc::VideoKind::Headless;
    settings.Audio = pc::AudioKind::None;
    settings.Pace = false;
    hosts::StartMachine(settings);
    media::SetVideoMode(pc::VgaMode);
    media::SetVgaPalette(media::BlackPalette);
    media::LoadPcx("intro.pcx");
    media::SetVgaPalette(media::PicturePalette);
    int width = 0, height = 0;
    std::vector<uint8_t> rgb = pc::ScreenPicture(width, height);
    return hosts::SavePng(out, width, height, rgb.data()) ? 0 : 1;
}
