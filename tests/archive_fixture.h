// A content archive made by a test from a few files, with the real extractor in front: what
// start-up runs, without the whole issue. Included by the start-up and session tests; their
// programs link magarchive and define MAGEXTRACT_BINARY.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "archive/magarchive.h"

namespace archivefixture {

// Writes an archive of the named files (name, content) at `path`; false when the extractor is
// not built or the files do not pack.
inline bool WriteArchive(const std::filesystem::path& path,
                         const std::vector<std::pair<std::string, std::string>>& files) {
    std::ifstream stub(MAGEXTRACT_BINARY, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stub)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return false;
    std::vector<archive::PackedFile> packed;
    for (const auto& [name, text] : files) packed.push_back({name, std::vector<uint8_t>(text.begin(), text.end())});
    std::string reason;
    if (!archive::AppendArchive(packed, bytes, reason)) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace archivefixture
