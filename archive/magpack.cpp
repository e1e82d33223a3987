// The packer: builds a self-extracting archive from the extractor program and a list of files,
//   magpack -o OUT --stub EXTRACTOR FILE...
// Each file is packed under its own file name, which must be a plain DOS name (8.3, no path).
// The build runs it to make mag.30 from every content file (issue/CMakeLists.txt).
#include "archive/magarchive.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* Usage = "usage: magpack -o OUT --stub EXTRACTOR FILE...\n";

bool ReadWholeFile(const fs::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int Refuse(const std::string& why) {
    std::cerr << "magpack: " << why << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path output, stub;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "-o" || arg == "--stub") && i + 1 < argc) {
            (arg == "-o" ? output : stub) = argv[++i];
        } else if (arg == "-h" || arg == "--help") {
            std::cout << Usage;
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            return Refuse("unknown option " + arg + "\n" + Usage);
        } else {
            inputs.push_back(arg);
        }
    }
    if (output.empty() || stub.empty()) return Refuse(std::string("an output and a stub are needed\n") + Usage);

    std::vector<uint8_t> archive;
    if (!ReadWholeFile(stub, archive)) return Refuse("cannot read the extractor " + stub.string());
    std::vector<archive::PackedFile> files;
    for (const fs::path& input : inputs) {
        archive::PackedFile file;
        file.Name = input.filename().string();
        if (!archive::IsPlainDosName(file.Name))
            return Refuse("\"" + input.string() + "\": \"" + file.Name + "\" is not a plain DOS name (8.3, no path)");
        if (!ReadWholeFile(input, file.Data)) return Refuse("cannot read " + input.string());
        files.push_back(std::move(file));
    }
    std::string reason;
    if (!archive::AppendArchive(files, archive, reason)) return Refuse(reason);

    // Written beside its final name and renamed, so a failed run never leaves half an archive.
    fs::path temporary = output;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
        out.close();
        if (!out) {
            std::error_code ec;
            fs::remove(temporary, ec);
            return Refuse("cannot write " + temporary.string());
        }
    }
    std::error_code ec;
    fs::permissions(temporary,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec,
                    ec);
    if (!ec) fs::rename(temporary, output, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return Refuse("cannot put " + output.string() + " in place");
    }
    return 0;
}
