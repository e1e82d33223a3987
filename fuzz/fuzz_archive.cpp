// Fuzz target for the content archive: the extractor the viewer runs on mag.30
// (archive::ExtractArchiveFile, which unpacks an open file into the current folder) and the
// checking reader (archive::ReadArchive). The input is the whole file: taken as it is, and once
// more with its two whole-archive CRCs made right, so that the fuzzer gets past them to the
// index and the packed files. Whatever the reader accepts must be plain DOS names and must pack
// and read back the same. The extractor unpacks into an empty folder: what it leaves must be
// plain files of distinct plain DOS names, the same files the reader gave when it accepted the
// bytes too; a refusal leaves the folder empty; nothing is ever written beside it.
#include "archive/magarchive.h"
#include "fuzz_scratch.h"

#include <fcntl.h>

#include <cctype>
#include <cstring>
#include <iterator>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;
using fuzzing::Require;
using Files = std::map<std::string, std::vector<uint8_t>>;

constexpr const char* ArchiveFile = "fuzz.arc";
constexpr const char* UnpackFolder = "unpack";

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The checking reader on the bytes; true with the files when it accepts them.
bool ReadAndCheck(const uint8_t* data, size_t size, Files& accepted) {
    std::vector<archive::PackedFile> files;
    std::string reason;
    if (!archive::ReadArchive(data, size, files, reason)) {
        Require(files.empty() && !reason.empty(), "a refused archive left files or no reason");
        return false;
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
    for (archive::PackedFile& file : files) accepted[file.Name] = std::move(file.Data);
    return true;
}

// The folder's entries, each of which must be a plain file.
Files FilesIn(const fs::path& folder) {
    Files found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        Require(entry.symlink_status().type() == fs::file_type::regular, "the extractor left a non-file");
        std::ifstream in(entry.path(), std::ios::binary);
        found[entry.path().filename().string()].assign(std::istreambuf_iterator<char>(in),
                                                       std::istreambuf_iterator<char>());
    }
    return found;
}

// The extractor on the bytes, from a file in the scratch folder into its empty unpack folder,
// which is emptied again after.
void ExtractAndCheck(const uint8_t* data, size_t size, const Files* accepted) {
    fuzzing::WriteFile(ArchiveFile, data, size);
    int fd = open(ArchiveFile, O_RDONLY | O_CLOEXEC);
    Require(fd >= 0, "the input file cannot be opened");
    Require(chdir(UnpackFolder) == 0, "the unpack folder cannot be entered");
    std::string reason;
    archive::ExtractFailure failure = archive::ExtractFailure::None;
    const bool unpacked = archive::ExtractArchiveFile(fd, reason, &failure);
    close(fd);
    Require(chdir("..") == 0, "the scratch folder cannot be entered again");

    const Files found = FilesIn(UnpackFolder);
    std::set<std::string> beside;
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) beside.insert(entry.path().filename());
    Require(beside == std::set<std::string>{ArchiveFile, UnpackFolder}, "the extractor wrote beside its folder");
    if (unpacked) {
        std::set<std::string> dosNames;
        for (const auto& file : found) {
            Require(archive::IsPlainDosName(file.first) && !archive::IsArchiveName(file.first),
                    "an unpacked name is not a plain DOS name of a member");
            std::string upper = file.first;
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            Require(dosNames.insert(upper).second, "two unpacked files have the same DOS name");
        }
        Require(accepted == nullptr || found == *accepted, "the extractor unpacked other files than the reader");
    } else {
        Require(found.empty(), "a refused unpacking left files");
        Require(!reason.empty() && failure != archive::ExtractFailure::None, "a refused unpacking gave no reason");
        Require(accepted == nullptr, "the extractor refused an archive the reader accepted");
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(UnpackFolder)) fs::remove_all(entry.path());
}

void CheckBoth(const uint8_t* data, size_t size) {
    Files accepted;
    const bool read = ReadAndCheck(data, size, accepted);
    ExtractAndCheck(data, size, read ? &accepted : nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzing::EnterScratchFolder("archive", argc, argv);
    fs::create_directory(UnpackFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckBoth(data, size);

    // The same bytes with the payload CRC and the trailer CRC recomputed, where the trailer's
    // payload size leaves room for a payload; bytes whose CRCs were right already are not
    // checked twice.
    if (size < archive::TrailerSize) return 0;
    std::vector<uint8_t> fixed(data, data + size);
    uint8_t* trailer = fixed.data() + size - archive::TrailerSize;
    uint32_t payloadSize = GetU32(trailer + 8);
    if (payloadSize <= size - archive::TrailerSize) {
        PutU32(trailer + 20, archive::Crc32(trailer - payloadSize, payloadSize));
    }
    PutU32(trailer + archive::TrailerCrcOffset, archive::Crc32(trailer, archive::TrailerCrcOffset));
    if (std::memcmp(fixed.data(), data, size) != 0) CheckBoth(fixed.data(), fixed.size());
    return 0;
}
