// Writers of the file formats of the nine bonus files: ZIP and ARJ archives, DOS .COM
// and MZ .EXE programs that print a message, and Doom PWAD levels of one convex room.
// Implemented in formats.cpp; used by make_bonus.cpp, which holds what the files say.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bonus {

using Bytes = std::vector<uint8_t>;

// A moment as MS-DOS stores it in a directory entry (two-second steps).
struct DosStamp {
  int Year = 1994, Month = 4, Day = 1, Hour = 12, Minute = 0, Second = 0;
};

struct ArchiveMember {
  std::string Name;  // upper-case 8.3, as DOS archivers stored it
  Bytes Data;
  DosStamp Stamp;
  bool Text = false;
};

// A ZIP archive: members deflated (or stored when that is not smaller), then the central
// directory and its end record with the comment.
Bytes MakeZip(const std::vector<ArchiveMember>& members, const std::string& comment);

// An ARJ archive of stored members (method 0) with its main header named archiveName.
Bytes MakeArj(const std::string& archiveName, const std::vector<ArchiveMember>& members, DosStamp stamp);

// Programs that print the message (lines joined with CR LF, no "$" inside) through
// INT 21h function 09h and end with function 4Ch, exit code 0.
Bytes MakeComProgram(const std::string& message);
Bytes MakeExeProgram(const std::string& message);

// A thing of a Doom map: its position, facing (degrees), type number and flags.
struct DoomThing {
  int16_t X = 0, Y = 0, Angle = 0, Type = 0, Flags = 7;
};

// A Doom level: one convex room whose corners are given clockwise (seen from above, north up);
// wall i runs from corner i to the next.
struct DoomRoom {
  std::string MapName;  // "E1M1"
  std::vector<std::pair<int16_t, int16_t>> Corners;
  int16_t FloorHeight = 0, CeilingHeight = 128, Light = 160;
  std::string FloorFlat, CeilingFlat, WallTexture;
  int ExitWall = -1;        // the wall (from corner ExitWall to the next) that is the exit switch
  std::string ExitTexture;  // its switch texture
  std::vector<DoomThing> Things;
};

// A PWAD holding the rooms, each as a complete map (things, lines, sides, vertices, segs,
// subsector, an empty node tree, sector, reject and blockmap).
Bytes MakeDoomWad(const std::vector<DoomRoom>& rooms);

// Text as a DOS file: lines joined and ended with CR LF.
Bytes DosText(const std::vector<std::string>& lines);

}  // namespace bonus
