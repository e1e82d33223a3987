// The build's music generator: composes the four modules and writes them into the
// content folder given on the command line. Run by issue/music/CMakeLists.txt.
#include "music.h"

#include <cstdio>
#include <string>

namespace {

constexpr size_t MaxModuleBytes = 200 * 1024;

void SaveModule(const std::string& folder, const std::string& name, const music::Module& module) {
    std::vector<uint8_t> bytes = music::WriteModule(module);
    if (bytes.size() >= MaxModuleBytes) music::Fail(name + " is too large: " + std::to_string(bytes.size()));
    std::string path = folder + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) music::Fail("cannot create " + path);
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) music::Fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_music <content folder>\n");
        return 2;
    }
    std::string folder = argv[1];
    SaveModule(folder, "one.mod", music::ComposeEmulator());
    SaveModule(folder, "two.mod", music::ComposeNoName());
    SaveModule(folder, "three.mod", music::ComposeEpic());
    SaveModule(folder, "four.mod", music::ComposeNiceIn1990());
    return 0;
}
