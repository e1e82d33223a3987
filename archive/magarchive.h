// The content archive mag.30: its byte layout, the payload's writer, its checking reader and the
// extractor's unpacking into the current folder; member names follow the DOS name rule of
// dos_name.h. Used by the packer (magpack.cpp), the extractor that runs as maga.exe
// (extract.cpp), the viewer's web edition (which cannot start a program and unpacks
// in-process) and the archive tests.
//
// An archive is the extractor program with the packed files appended, all numbers little-endian:
//
//   [extractor program][payload][trailer]
//   payload  the files' data one after the other, then the index
//   index    for each file: u8 name length, the name, u8 method (0 stored, 8 zlib),
//            u32 data offset (from the payload's first byte), u32 packed size, u32 size,
//            u32 CRC-32 of the file's bytes
//   trailer  TrailerSize bytes: the Magic, u32 payload size, u32 index offset (from the
//            payload's first byte), u32 file count, u32 CRC-32 of the whole payload,
//            u32 CRC-32 of the trailer's first 24 bytes
//
// The trailer is found from the end of the file, so the extractor's own size never matters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/dos_name.h"

namespace archive {

inline constexpr std::array<uint8_t, 8> Magic = {'G', 'Q', 'M', 'A', 'G', '3', '0', 0x1A};
constexpr size_t TrailerSize = 28;
constexpr size_t TrailerCrcOffset = 24;  // the trailer's own CRC covers the bytes before it
constexpr uint8_t MethodStored = 0;
constexpr uint8_t MethodZlib = 8;
constexpr size_t MaxFiles = 4096;
constexpr uint64_t MaxTotalSize = 64u << 20;  // far above the few MB: a sanity bound

struct PackedFile {
    std::string Name;
    std::vector<uint8_t> Data;
};

// The archive's own names, "mag.30" and "maga.exe" in any case: a member of that name would
// overwrite the archive while it unpacks, so neither the packer nor the extractor takes one.
bool IsArchiveName(const std::string& name);

uint32_t Crc32(const uint8_t* data, size_t size);

// Appends the payload and trailer for the files to out (which holds the extractor).
// False with a reason for a name that is not a plain DOS name, a name given twice, or
// files beyond the archive's bounds.
bool AppendArchive(const std::vector<PackedFile>& files, std::vector<uint8_t>& out, std::string& reason);

// Checks the archive at the end of the bytes (trailer, index, every name, size and CRC)
// and unpacks every file into files. Nothing is trusted before it is checked; false with
// a reason when anything is wrong, and then files is empty.
bool ReadArchive(const uint8_t* bytes, size_t size, std::vector<PackedFile>& files, std::string& reason);

// Why an unpacking was refused: the archive itself, or the folder it unpacks into.
enum class ExtractFailure { None, Damaged, FolderRefused };

// Unpacks the archive at the end of the open file into the current folder, all or nothing: the
// whole archive is checked, and every member's place in the folder (a folder or other non-file
// in the way refuses the unpacking), before the first file is written; a write that fails
// takes back the files already written. A file of the same DOS name in another case is
// replaced. The file is read piece by piece: the memory used stays small and fixed whatever
// the archive's size. False with a reason (and, when asked, the kind of failure) when nothing
// was unpacked. No output and no process-level effects: the caller reports.
bool ExtractArchiveFile(int fd, std::string& reason, ExtractFailure* failure = nullptr);

}  // namespace archive
