// The content archive's payload: written by the packer, checked and unpacked by the extractor.
// The layout is described in magarchive.h.
#include "magarchive.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace archive {

namespace {

// Signs that DOS allows in a file name besides letters and digits.
constexpr std::string_view NameSigns = "!#$%&'()-@^_`{}~";

// Names DOS treats as devices in any folder, with or without an extension.
constexpr std::array<std::string_view, 23> DeviceNames = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8",
    "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9", "CLOCK$"};

// Bytes from 128 up are refused before isalnum sees them, so the answer for them does not depend
// on the locale.
bool IsNameChar(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u >= 128) return false;
  return std::isalnum(u) != 0 || NameSigns.find(c) != std::string_view::npos;
}

std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Low byte first whatever the host's byte order: 0x01020304 is appended as 04 03 02 01, and GetU32
// puts it together again.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Reads four bytes with no bounds check, so the caller must have made sure they are there.
uint32_t GetU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Returns false in every case, so a check can set the reason and leave in one statement.
bool Fail(std::string& reason, const std::string& why) {
  reason = why;
  return false;
}

// One index record as read, before its data is looked at.
struct IndexRecord {
  std::string Name;
  uint8_t Method = 0;
  // Offset counts from the payload's start. Packed is the length in the archive, Size the length
  // after unpacking, and Crc belongs to the unpacked bytes.
  uint32_t Offset = 0, Packed = 0, Size = 0, Crc = 0;
};

// Reads the index at [index, end) into records; every field is bounds-checked.
bool ReadIndex(const uint8_t* index, size_t length, uint32_t count, uint32_t dataEnd,
               std::vector<IndexRecord>& records, std::string& reason) {
  size_t at = 0;
  // 64 bits wide, so that adding up 32-bit sizes cannot wrap round below the limit.
  uint64_t total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (at + 1 > length) return Fail(reason, "the index is cut short");
    size_t nameLength = index[at++];
    // The 17 bytes after the name are the method and four 32-bit numbers; a record with an
    // 11-letter name takes 1 + 11 + 17 = 29 bytes. This one check covers all the reads down to the
    // CRC.
    if (at + nameLength + 17 > length) return Fail(reason, "the index is cut short");
    IndexRecord r;
    r.Name.assign(reinterpret_cast<const char*>(index + at), nameLength);
    at += nameLength;
    r.Method = index[at++];
    r.Offset = GetU32(index + at);
    r.Packed = GetU32(index + at + 4);
    r.Size = GetU32(index + at + 8);
    r.Crc = GetU32(index + at + 12);
    at += 16;
    // The extractor renames its temporaries to these names, so one holding a slash must fail here
    // or a file could land outside the folder.
    if (!IsPlainDosName(r.Name)) return Fail(reason, "a file name is not a plain DOS name");
    for (const IndexRecord& other : records)
      if (IsSameDosName(other.Name, r.Name)) return Fail(reason, "the file " + r.Name + " is packed twice");
    if (r.Method != MethodStored && r.Method != MethodZlib)
      return Fail(reason, "the file " + r.Name + " has an unknown packing method");
    // UnpackRecord copies Size bytes of a stored file, while the next check bounds Packed; the two
    // must be equal for that bound to cover the copy.
    if (r.Method == MethodStored && r.Packed != r.Size)
      return Fail(reason, "the file " + r.Name + " has a wrong size");
    // Added in 64 bits: offset 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32 bits and pass.
    // dataEnd is where the index starts, so no file's data can reach into the index.
    if (uint64_t(r.Offset) + r.Packed > dataEnd)
      return Fail(reason, "the file " + r.Name + " lies outside the archive");
    // Sizes are only claims at this point; they are summed and limited before UnpackRecord
    // allocates buffers from them.
    total += r.Size;
    if (total > MaxTotalSize) return Fail(reason, "the files are too large");
    records.push_back(r);
  }
  // The records must fill the index exactly, so a count that is too low is refused as well.
  if (at != length) return Fail(reason, "the index has bytes left over");
  return true;
}

// Checks no bounds of its own: the record must have passed ReadIndex, and payload must be the
// start that Offset counts from.
bool UnpackRecord(const uint8_t* payload, const IndexRecord& r, PackedFile& file, std::string& reason) {
  file.Name = r.Name;
  file.Data.assign(r.Size, 0);
  const uint8_t* packed = payload + r.Offset;
  if (r.Method == MethodStored) {
    if (r.Size > 0) std::memcpy(file.Data.data(), packed, r.Size);
  } else {
    // zlib reads both lengths as limits and overwrites them with the bytes produced and consumed.
    // Comparing them afterwards refuses a stream that ends early or has bytes left behind it.
    uLongf outLength = r.Size;
    uLong inLength = r.Packed;
    // A zero-sized buffer still needs a valid pointer for zlib.
    Bytef dummy = 0;
    Bytef* out = r.Size > 0 ? file.Data.data() : &dummy;
    int status = uncompress2(out, &outLength, packed, &inLength);
    if (status != Z_OK || outLength != r.Size || inLength != r.Packed)
      return Fail(reason, "the file " + r.Name + " is damaged");
  }
  if (Crc32(file.Data.data(), file.Data.size()) != r.Crc)
    return Fail(reason, "the file " + r.Name + " is damaged (CRC)");
  return true;
}

}  // namespace

bool IsPlainDosName(const std::string& name) {
  // Splits at the first dot, so in A.B.C the extension becomes B.C and fails, the dot being no
  // name character. README passes without an extension, but a name ending in a dot does not.
  size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::string::npos && (extension.empty() || extension.size() > 3)) return false;
  if (!std::all_of(base.begin(), base.end(), IsNameChar)) return false;
  if (!std::all_of(extension.begin(), extension.end(), IsNameChar)) return false;
  // Only the base is compared, so com1.txt is refused just like COM1.
  std::string device = UpperCase(base);
  return std::find(DeviceNames.begin(), DeviceNames.end(), device) == DeviceNames.end();
}

bool IsSameDosName(const std::string& a, const std::string& b) { return UpperCase(a) == UpperCase(b); }

uint32_t Crc32(const uint8_t* data, size_t size) {
  // This is the starting value, and also the result for empty data, whose pointer is then never
  // used.
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes lengths as uInt: feed large buffers in pieces.
  while (size > 0) {
    uInt piece = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
    crc = crc32(crc, data, piece);
    data += piece;
    size -= piece;
  }
  return static_cast<uint32_t>(crc);
}

// Appends the files' data, the index and the trailer behind whatever out already holds. The checks
// on names and sizes come first and leave out untouched; a zlib failure can come after data of
// earlier files has been added.
bool AppendArchive(const std::vector<PackedFile>& files, std::vector<uint8_t>& out, std::string& reason) {
  if (files.size() > MaxFiles) return Fail(reason, "too many files");
  uint64_t total = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    if (!IsPlainDosName(files[i].Name))
      return Fail(reason, "\"" + files[i].Name + "\" is not a plain DOS name (8.3, no path)");
    for (size_t j = 0; j < i; ++j)
      if (IsSameDosName(files[i].Name, files[j].Name))
        return Fail(reason, "\"" + files[i].Name + "\" is given twice");
    total += files[i].Data.size();
  }
  if (total > MaxTotalSize) return Fail(reason, "the files are too large");

  size_t payloadStart = out.size();
  std::vector<uint8_t> index;
  for (const PackedFile& file : files) {
    // Goes in as the buffer's capacity and comes back as the length really packed.
    uLongf packedLength = compressBound(static_cast<uLong>(file.Data.size()));
    std::vector<uint8_t> packed(packedLength);
    int status = compress2(packed.data(), &packedLength, file.Data.data(),
                           static_cast<uLong>(file.Data.size()), Z_BEST_COMPRESSION);
    if (status != Z_OK) return Fail(reason, "zlib could not pack " + file.Name);
    packed.resize(packedLength);
    // Files that do not shrink (the zips, the tiny ones) are stored as they are.
    bool stored = packed.size() >= file.Data.size();
    // A tie counts as stored. An empty file is stored too, since even an empty zlib stream has
    // some bytes.
    const std::vector<uint8_t>& data = stored ? file.Data : packed;

    // One byte is enough, as a checked name has at most 8 + 1 + 3 = 12 characters.
    index.push_back(static_cast<uint8_t>(file.Name.size()));
    index.insert(index.end(), file.Name.begin(), file.Name.end());
    index.push_back(stored ? MethodStored : MethodZlib);
    // Must be taken before the data is appended below, while the end of out is still where this
    // file will start.
    PutU32(index, static_cast<uint32_t>(out.size() - payloadStart));
    PutU32(index, static_cast<uint32_t>(data.size()));
    PutU32(index, static_cast<uint32_t>(file.Data.size()));
    PutU32(index, Crc32(file.Data.data(), file.Data.size()));
    out.insert(out.end(), data.begin(), data.end());
  }
  uint32_t indexOffset = static_cast<uint32_t>(out.size() - payloadStart);
  out.insert(out.end(), index.begin(), index.end());
  uint32_t payloadSize = static_cast<uint32_t>(out.size() - payloadStart);
  // Covers data and index together; the trailer has a CRC of its own.
  uint32_t payloadCrc = Crc32(out.data() + payloadStart, payloadSize);

  size_t trailerStart = out.size();
  out.insert(out.end(), Magic.begin(), Magic.end());
  PutU32(out, payloadSize);
  PutU32(out, indexOffset);
  PutU32(out, static_cast<uint32_t>(files.size()));
  PutU32(out, payloadCrc);
  PutU32(out, Crc32(out.data() + trailerStart, TrailerCrcOffset));
  return true;
}

// Works from the end backwards, so the program in front may have any length. Each number is
// checked before it is used, and files stays empty unless every file unpacks.
bool ReadArchive(const uint8_t* bytes, size_t size, std::vector<PackedFile>& files, std::string& reason) {
  files.clear();
  if (size < TrailerSize) return Fail(reason, "no archive is attached (the file is too short)");
  const uint8_t* trailer = bytes + size - TrailerSize;
  if (!std::equal(Magic.begin(), Magic.end(), trailer))
    return Fail(reason, "no archive is attached, or it is cut short");
  if (Crc32(trailer, TrailerCrcOffset) != GetU32(trailer + TrailerCrcOffset))
    return Fail(reason, "the archive's trailer is damaged");
  uint32_t payloadSize = GetU32(trailer + 8);
  uint32_t indexOffset = GetU32(trailer + 12);
  uint32_t count = GetU32(trailer + 16);
  uint32_t payloadCrc = GetU32(trailer + 20);
  // Keeps the payload pointer below from landing before the buffer. The subtraction cannot wrap,
  // as size was compared with TrailerSize above.
  if (payloadSize > size - TrailerSize) return Fail(reason, "the archive is cut short");
  // Equality is allowed: it means an empty index, which ReadIndex accepts for a count of 0.
  if (indexOffset > payloadSize) return Fail(reason, "the archive's index lies outside it");
  if (count > MaxFiles) return Fail(reason, "the archive claims too many files");
  const uint8_t* payload = trailer - payloadSize;
  if (Crc32(payload, payloadSize) != payloadCrc) return Fail(reason, "the archive is damaged (CRC)");

  std::vector<IndexRecord> records;
  // indexOffset serves twice, as the start of the index and as the end of the data.
  if (!ReadIndex(payload + indexOffset, payloadSize - indexOffset, count, indexOffset, records, reason))
    return false;
  std::vector<PackedFile> unpacked(records.size());
  for (size_t i = 0; i < records.size(); ++i)
    if (!UnpackRecord(payload, records[i], unpacked[i], reason)) return false;
  files = std::move(unpacked);
  return true;
}

}  // namespace archive
