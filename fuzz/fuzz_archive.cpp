// Fuzz target for the content archive's reader and checker (archive::ReadArchive, what the
// extractor of mag.30 runs on its own program file). The input is the whole file: read as it
// is, and once more with its two whole-archive CRCs made right, so that the fuzzer gets past
// them to the index and the packed files. Whatever the reader accepts must be plain DOS names
// and must pack and read back the same.
#include "archive/magarchive.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void ReadAndCheck(const uint8_t* data, size_t size) {
    std::vector<archive::PackedFile> files;
    std::string reason;
    if (!archive::ReadArchive(data, size, files, reason)) {
        Require(files.empty() && !reason.empty(), "a refused archive left files or no reason");
        return;
    }
    for (const archive::PackedFile& file : files)
        Require(archive::IsPlainDosName(file.Name), "an unpacked name is not a plain DOS name");

    std::vector<uint8_t> repacked;
    Require(archive::AppendArchive(files, repacked, reason), "accepted files do not pack again");
    std::vector<archive::PackedFile> again;
    Require(archive::ReadArchive(repacked.data(), repacked.size(), again, reason), "a repacked archive is refused");
    Require(again.size() == files.size(), "the repacked archive has other files");
    for (size_t i = 0; i < files.size(); ++i)
        Require(again[i].Name == files[i].Name && again[i].Data == files[i].Data,
                "the repacked archive has other files");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadAndCheck(data, size);

    // The same bytes with the payload CRC and the trailer CRC recomputed, where the trailer's
    // payload size leaves room for a payload.
    if (size < archive::TrailerSize) return 0;
    std::vector<uint8_t> fixed(data, data + size);
    uint8_t* trailer = fixed.data() + size - archive::TrailerSize;
    uint32_t payloadSize = GetU32(trailer + 8);
    if (payloadSize <= size - archive::TrailerSize) {
        PutU32(trailer + 20, archive::Crc32(trailer - payloadSize, payloadSize));
    }
    PutU32(trailer + archive::TrailerCrcOffset, archive::Crc32(trailer, archive::TrailerCrcOffset));
    ReadAndCheck(fixed.data(), fixed.size());
    return 0;
}
