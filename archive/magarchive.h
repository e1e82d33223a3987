// The content archive mag.30: its byte layout, the payload's writer, its checking reader and the
// extractor's unpacking into the current folder; member names follow the DOS name rule of
// dos_name.h. Used by the packer (magpack.cpp), the extractor program at the head of every
// archive (extract.cpp, for a user who runs mag.30 by hand), the viewer's command interpreter
// (which unpacks in its own process: it runs no file's code) and the archive tests.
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

// Checks the archive at the end of the open file (trailer, the payload's CRC, the index) without
// unpacking it: whether the file is a magazine archive at all. False with a reason.
bool CheckArchiveFile(int fd, std::string& reason);

// Unpacks the archive at the end of the open file into the current folder, all or nothing. The
// whole archive is checked, and every member's place in the folder (a folder or other non-file
// in the way refuses the unpacking), before the first file is written, and every member is
// held to its CRC as it is inflated. Where members replace files of their names (in any case),
// they are written into a folder of the extractor's own, ".maga-unpacking", and take their
// places only when every one is whole; the old files are put back if a place cannot be taken.
// Where nothing is replaced they are written in place, and a failure removes them again. A
// failure leaves the folder as it was, byte for byte; a run that was killed may leave the
// unpack folder, which the next unpacking removes. The file is read piece by piece: the memory used stays small
// and fixed whatever the archive's size. False with a reason (and, when asked, the kind of
// failure) when nothing was unpacked; a full disk is said so. No output and no process-level
// effects: the caller reports. A plain file, never a program: nothing of it is run.
bool ExtractArchiveFile(int fd, std::string& reason, ExtractFailure* failure = nullptr);

// The tests' fault hook: after `bytes` more bytes written by unpackings (of any thread), every
// write fails with the errno `error` (ENOSPC stands in for a full disk, EIO for a failing one),
// until the hook is set again; a negative `bytes` lifts it. Unset, it costs an atomic load a
// write.
void FailWritesAfter(int64_t bytes, int error);

}  // namespace archive
