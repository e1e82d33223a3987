// The file formats of the bonus files, written byte by byte: ZIP, ARJ, DOS .COM and MZ .EXE
// programs, and Doom PWAD levels. Called by make_bonus.cpp; declared in bonus.h.
#include "bonus.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace bonus {

namespace {

void PutU8(Bytes& out, unsigned v) { out.push_back(static_cast<uint8_t>(v)); }
void PutU16(Bytes& out, unsigned v) {
  PutU8(out, v & 0xFF);
  PutU8(out, (v >> 8) & 0xFF);
}
void PutU32(Bytes& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}
void PutS16(Bytes& out, int v) { PutU16(out, static_cast<unsigned>(v) & 0xFFFF); }
void PutText(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }
void PutName8(Bytes& out, const std::string& name) {
  for (size_t i = 0; i < 8; ++i) PutU8(out, i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
}
void PutBytes(Bytes& out, const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

uint32_t Crc32(const Bytes& bytes, size_t from = 0, size_t length = SIZE_MAX) {
  if (length == SIZE_MAX) length = bytes.size() - from;
  return static_cast<uint32_t>(crc32(0L, bytes.data() + from, static_cast<uInt>(length)));
}

unsigned DosTime(const DosStamp& s) { return unsigned(s.Hour) << 11 | unsigned(s.Minute) << 5 | unsigned(s.Second / 2); }
unsigned DosDate(const DosStamp& s) { return unsigned(s.Year - 1980) << 9 | unsigned(s.Month) << 5 | unsigned(s.Day); }

// Raw deflate (no zlib header), as ZIP method 8 wants it.
Bytes Deflate(const Bytes& data) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("zlib cannot start");
  Bytes out(deflateBound(&stream, static_cast<uLong>(data.size())));
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  int status = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) throw std::runtime_error("zlib cannot deflate");
  return out;
}

constexpr unsigned DosArchiveAttribute = 0x20;

}  // namespace

// ---------------------------------------------------------------------------------------------
// ZIP

Bytes MakeZip(const std::vector<ArchiveMember>& members, const std::string& comment) {
  Bytes out, directory;
  for (const ArchiveMember& m : members) {
    Bytes deflated = Deflate(m.Data);
    bool stored = deflated.size() >= m.Data.size();
    const Bytes& data = stored ? m.Data : deflated;
    unsigned method = stored ? 0 : 8;
    unsigned needed = stored ? 10 : 20;
    uint32_t crc = Crc32(m.Data);
    uint32_t offset = static_cast<uint32_t>(out.size());

    PutU32(out, 0x04034B50);
    PutU16(out, needed);
    PutU16(out, 0);  // flags
    PutU16(out, method);
    PutU16(out, DosTime(m.Stamp));
    PutU16(out, DosDate(m.Stamp));
    PutU32(out, crc);
    PutU32(out, static_cast<uint32_t>(data.size()));
    PutU32(out, static_cast<uint32_t>(m.Data.size()));
    PutU16(out, static_cast<unsigned>(m.Name.size()));
    PutU16(out, 0);  // extra field
    PutText(out, m.Name);
    PutBytes(out, data);

    PutU32(directory, 0x02014B50);
    PutU16(directory, 20);  // made by PKZIP 2.0 on MS-DOS
    PutU16(directory, needed);
    PutU16(directory, 0);
    PutU16(directory, method);
    PutU16(directory, DosTime(m.Stamp));
    PutU16(directory, DosDate(m.Stamp));
    PutU32(directory, crc);
    PutU32(directory, static_cast<uint32_t>(data.size()));
    PutU32(directory, static_cast<uint32_t>(m.Data.size()));
    PutU16(directory, static_cast<unsigned>(m.Name.size()));
    PutU16(directory, 0);  // extra field
    PutU16(directory, 0);  // comment
    PutU16(directory, 0);  // disk
    PutU16(directory, m.Text ? 1 : 0);
    PutU32(directory, DosArchiveAttribute);
    PutU32(directory, offset);
    PutText(directory, m.Name);
  }
  uint32_t directoryOffset = static_cast<uint32_t>(out.size());
  PutBytes(out, directory);
  PutU32(out, 0x06054B50);
  PutU16(out, 0);
  PutU16(out, 0);
  PutU16(out, static_cast<unsigned>(members.size()));
  PutU16(out, static_cast<unsigned>(members.size()));
  PutU32(out, static_cast<uint32_t>(directory.size()));
  PutU32(out, directoryOffset);
  PutU16(out, static_cast<unsigned>(comment.size()));
  PutText(out, comment);
  return out;
}

// ---------------------------------------------------------------------------------------------
// ARJ: a main header, a local header before each stored member, and an empty header at the end.
// Every header carries the CRC-32 of its basic part and an empty extended-header chain.

namespace {

constexpr unsigned ArjFirstHeaderSize = 30;
constexpr unsigned ArjVersion = 6;     // as ARJ 2.4 writes
constexpr unsigned ArjMinVersion = 1;  // stored members: any ARJ can extract them
constexpr unsigned ArjMainHeaderType = 2;
constexpr unsigned ArjBinaryType = 0, ArjTextType = 1;

// Frames a basic header (from its first_hdr_size byte through the comment's zero) with the
// signature, its size, its CRC and the empty extended-header size.
void PutArjHeader(Bytes& out, const Bytes& basic) {
  PutU8(out, 0x60);
  PutU8(out, 0xEA);
  PutU16(out, static_cast<unsigned>(basic.size()));
  PutBytes(out, basic);
  PutU32(out, Crc32(basic));
  PutU16(out, 0);
}

}  // namespace

Bytes MakeArj(const std::string& archiveName, const std::vector<ArchiveMember>& members, DosStamp stamp) {
  Bytes out;
  uint32_t created = uint32_t(DosDate(stamp)) << 16 | DosTime(stamp);

  Bytes main;
  PutU8(main, ArjFirstHeaderSize);
  PutU8(main, ArjVersion);
  PutU8(main, ArjMinVersion);
  PutU8(main, 0);  // host: MS-DOS
  PutU8(main, 0);  // flags
  PutU8(main, 0);  // security version
  PutU8(main, ArjMainHeaderType);
  PutU8(main, 0);  // reserved
  PutU32(main, created);
  PutU32(main, created);  // last modified
  PutU32(main, 0);        // archive size (secured archives only)
  PutU32(main, 0);        // security envelope position
  PutU16(main, 0);        // filespec position
  PutU16(main, 0);        // security envelope length
  PutU16(main, 0);        // not used
  PutText(main, archiveName);
  PutU8(main, 0);
  PutU8(main, 0);  // no comment
  PutArjHeader(out, main);

  for (const ArchiveMember& m : members) {
    Bytes local;
    PutU8(local, ArjFirstHeaderSize);
    PutU8(local, ArjVersion);
    PutU8(local, ArjMinVersion);
    PutU8(local, 0);  // host: MS-DOS
    PutU8(local, 0);  // flags
    PutU8(local, 0);  // method 0: stored
    PutU8(local, m.Text ? ArjTextType : ArjBinaryType);
    PutU8(local, 0);  // reserved
    PutU32(local, uint32_t(DosDate(m.Stamp)) << 16 | DosTime(m.Stamp));
    PutU32(local, static_cast<uint32_t>(m.Data.size()));  // packed size
    PutU32(local, static_cast<uint32_t>(m.Data.size()));  // original size
    PutU32(local, Crc32(m.Data));
    PutU16(local, 0);  // filespec position: no path
    PutU16(local, DosArchiveAttribute);
    PutU16(local, 0);  // host data
    PutText(local, m.Name);
    PutU8(local, 0);
    PutU8(local, 0);  // no comment
    PutArjHeader(out, local);
    PutBytes(out, m.Data);
  }
  PutU8(out, 0x60);
  PutU8(out, 0xEA);
  PutU16(out, 0);
  return out;
}

// ---------------------------------------------------------------------------------------------
// DOS programs, hand-assembled 8086 code.

namespace {

Bytes DollarMessage(const std::string& message) {
  if (message.find('$') != std::string::npos) throw std::runtime_error("a DOS message cannot hold '$'");
  Bytes text(message.begin(), message.end());
  PutText(text, "\r\n$");
  return text;
}

// mov dx, offset; mov ah, 09h; int 21h; mov ax, 4C00h; int 21h
void PutPrintAndExit(Bytes& out, unsigned messageOffset) {
  PutU8(out, 0xBA);
  PutU16(out, messageOffset);
  PutU8(out, 0xB4);
  PutU8(out, 0x09);
  PutU8(out, 0xCD);
  PutU8(out, 0x21);
  PutU8(out, 0xB8);
  PutU16(out, 0x4C00);
  PutU8(out, 0xCD);
  PutU8(out, 0x21);
}

constexpr unsigned PrintAndExitSize = 12;

}  // namespace

Bytes MakeComProgram(const std::string& message) {
  // A .COM program is loaded at offset 100h of its segment, with DS already on it.
  Bytes out;
  PutPrintAndExit(out, 0x100 + PrintAndExitSize);
  PutBytes(out, DollarMessage(message));
  return out;
}

Bytes MakeExeProgram(const std::string& message) {
  // The load module: push cs; pop ds (DS starts on the PSP), then as in a .COM program with
  // the message right after the code, at an offset counted from the module's start.
  Bytes module;
  PutU8(module, 0x0E);
  PutU8(module, 0x1F);
  PutPrintAndExit(module, 2 + PrintAndExitSize);
  PutBytes(module, DollarMessage(message));
  while (module.size() % 16 != 0) PutU8(module, 0);

  constexpr unsigned HeaderParagraphs = 2;  // the 28-byte header, padded to 32
  constexpr unsigned StackParagraphs = 16;  // 256 bytes of stack after the module
  unsigned moduleParagraphs = static_cast<unsigned>(module.size() / 16);
  size_t fileSize = HeaderParagraphs * 16 + module.size();

  Bytes out;
  PutText(out, "MZ");
  PutU16(out, static_cast<unsigned>(fileSize % 512));
  PutU16(out, static_cast<unsigned>((fileSize + 511) / 512));
  PutU16(out, 0);  // relocations
  PutU16(out, HeaderParagraphs);
  PutU16(out, StackParagraphs);  // minimum extra memory: the stack
  PutU16(out, 0xFFFF);           // maximum extra memory
  PutU16(out, moduleParagraphs);  // SS: the paragraph after the module
  PutU16(out, StackParagraphs * 16);  // SP
  PutU16(out, 0);                     // checksum
  PutU16(out, 0);                     // IP
  PutU16(out, 0);                     // CS
  PutU16(out, 0x1C);                  // relocation table offset
  PutU16(out, 0);                     // overlay number
  while (out.size() < HeaderParagraphs * 16) PutU8(out, 0);
  PutBytes(out, module);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Doom PWAD levels. A convex room needs no partition lines: the whole map is one subsector and
// the node tree is empty, which Doom handles as a map of a single subsector.

namespace {

struct Lump {
  std::string Name;
  Bytes Data;
};

constexpr int BlockSize = 128;
constexpr double Pi = 3.14159265358979323846;

// Binary angle of the direction from a to b, as segs store it (65536 to a full turn).
unsigned SegAngle(std::pair<int16_t, int16_t> a, std::pair<int16_t, int16_t> b) {
  double turns = std::atan2(double(b.second - a.second), double(b.first - a.first)) / (2 * Pi);
  long angle = std::lround(turns * 65536.0);
  return static_cast<unsigned>(angle & 0xFFFF);
}

void AddRoomLumps(const DoomRoom& room, std::vector<Lump>& lumps) {
  size_t n = room.Corners.size();
  if (n < 3) throw std::runtime_error("a room needs three corners");
  lumps.push_back({room.MapName, {}});

  Bytes things;
  for (const DoomThing& t : room.Things) {
    PutS16(things, t.X);
    PutS16(things, t.Y);
    PutS16(things, t.Angle);
    PutS16(things, t.Type);
    PutS16(things, t.Flags);
  }
  lumps.push_back({"THINGS", things});

  Bytes linedefs, sidedefs, vertexes, segs;
  constexpr unsigned ExitSwitchSpecial = 11;  // S1: end the level
  for (size_t i = 0; i < n; ++i) {
    bool exit = static_cast<int>(i) == room.ExitWall;
    PutU16(linedefs, static_cast<unsigned>(i));
    PutU16(linedefs, static_cast<unsigned>((i + 1) % n));
    PutU16(linedefs, 1);  // blocks players and monsters
    PutU16(linedefs, exit ? ExitSwitchSpecial : 0);
    PutU16(linedefs, 0);  // no tag
    PutU16(linedefs, static_cast<unsigned>(i));  // right side: the room is on the right
    PutU16(linedefs, 0xFFFF);                    // one-sided

    PutS16(sidedefs, 0);
    PutS16(sidedefs, 0);
    PutName8(sidedefs, "-");
    PutName8(sidedefs, "-");
    PutName8(sidedefs, exit ? room.ExitTexture : room.WallTexture);
    PutU16(sidedefs, 0);  // sector 0

    PutS16(vertexes, room.Corners[i].first);
    PutS16(vertexes, room.Corners[i].second);

    PutU16(segs, static_cast<unsigned>(i));
    PutU16(segs, static_cast<unsigned>((i + 1) % n));
    PutU16(segs, SegAngle(room.Corners[i], room.Corners[(i + 1) % n]));
    PutU16(segs, static_cast<unsigned>(i));
    PutU16(segs, 0);  // along its line
    PutU16(segs, 0);  // from its start
  }
  lumps.push_back({"LINEDEFS", linedefs});
  lumps.push_back({"SIDEDEFS", sidedefs});
  lumps.push_back({"VERTEXES", vertexes});
  lumps.push_back({"SEGS", segs});

  Bytes subsectors;
  PutU16(subsectors, static_cast<unsigned>(n));
  PutU16(subsectors, 0);
  lumps.push_back({"SSECTORS", subsectors});
  lumps.push_back({"NODES", {}});

  Bytes sectors;
  PutS16(sectors, room.FloorHeight);
  PutS16(sectors, room.CeilingHeight);
  PutName8(sectors, room.FloorFlat);
  PutName8(sectors, room.CeilingFlat);
  PutS16(sectors, room.Light);
  PutU16(sectors, 0);  // no special
  PutU16(sectors, 0);  // no tag
  lumps.push_back({"SECTORS", sectors});
  lumps.push_back({"REJECT", Bytes(1, 0)});  // one sector sees itself

  // Blockmap: 128-unit blocks over the room, every block listing every wall (a handful of lines,
  // so no finer test is worth it). Lists start with the 0 Doom's own tools put there, and list
  // line 0 again after it, for ports that skip that leading 0.
  int minX = INT16_MAX, minY = INT16_MAX, maxX = INT16_MIN, maxY = INT16_MIN;
  for (auto [x, y] : room.Corners) {
    minX = std::min<int>(minX, x);
    minY = std::min<int>(minY, y);
    maxX = std::max<int>(maxX, x);
    maxY = std::max<int>(maxY, y);
  }
  int originX = minX - 8, originY = minY - 8;
  int columns = (maxX - originX) / BlockSize + 1, rows = (maxY - originY) / BlockSize + 1;
  Bytes blockmap;
  PutS16(blockmap, originX);
  PutS16(blockmap, originY);
  PutU16(blockmap, static_cast<unsigned>(columns));
  PutU16(blockmap, static_cast<unsigned>(rows));
  unsigned listOffset = static_cast<unsigned>(4 + columns * rows);  // in 16-bit words
  for (int b = 0; b < columns * rows; ++b) PutU16(blockmap, listOffset);
  PutU16(blockmap, 0);
  for (size_t i = 0; i < n; ++i) PutU16(blockmap, static_cast<unsigned>(i));
  PutU16(blockmap, 0xFFFF);
  lumps.push_back({"BLOCKMAP", blockmap});
}

}  // namespace

Bytes MakeDoomWad(const std::vector<DoomRoom>& rooms) {
  std::vector<Lump> lumps;
  for (const DoomRoom& room : rooms) AddRoomLumps(room, lumps);
  Bytes out;
  PutText(out, "PWAD");
  PutU32(out, static_cast<uint32_t>(lumps.size()));
  PutU32(out, 0);  // directory offset, filled in below
  std::vector<uint32_t> positions;
  for (const Lump& lump : lumps) {
    positions.push_back(static_cast<uint32_t>(out.size()));
    PutBytes(out, lump.Data);
  }
  uint32_t directory = static_cast<uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) out[8 + i] = static_cast<uint8_t>(directory >> (8 * i));
  for (size_t i = 0; i < lumps.size(); ++i) {
    PutU32(out, lumps[i].Data.empty() ? 0 : positions[i]);
    PutU32(out, static_cast<uint32_t>(lumps[i].Data.size()));
    PutName8(out, lumps[i].Name);
  }
  return out;
}

Bytes DosText(const std::vector<std::string>& lines) {
  Bytes out;
  for (const std::string& line : lines) {
    PutText(out, line);
    PutText(out, "\r\n");
  }
  return out;
}

}  // namespace bonus
