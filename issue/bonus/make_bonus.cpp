// Makes the nine bonus files of issue 30 that the trainers section hands out:
//   make_bonus OUTPUT_FOLDER
// Run by issue/bonus/CMakeLists.txt. Every file is a real one of its kind (ZIP and ARJ
// archives, DOS programs, Doom levels), made by us, with fixed April 1994 dates.
#include "bonus.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace bonus {

namespace {

// Month and year are fixed, and the seconds are zero because a DOS time holds two-second steps.
// Nothing checks the ranges: DosTime and DosDate shift the fields together, so a minute above 59
// or a day above 31 would spill into its neighbour. Stamp(2, 21, 14) packs to date 14<<9 | 4<<5 |
// 2 = 7298 and time 21<<11 | 14<<5 = 43456.
constexpr DosStamp Stamp(int day, int hour, int minute) { return {1994, 4, day, hour, minute, 0}; }

ArchiveMember TextMember(const std::string& name, const std::vector<std::string>& lines, DosStamp stamp) {
  // The true sets the text bit in a ZIP directory entry and the text type in an ARJ header.
  // DosText ends every line with CR LF, the last one too.
  return {name, DosText(lines), stamp, true};
}

// Takes the bytes by value, so a freshly built program or level is moved into the member instead
// of copied. They are packed exactly as given, with no line-end treatment.
ArchiveMember BinaryMember(const std::string& name, Bytes data, DosStamp stamp) {
  return {name, std::move(data), stamp, false};
}

// The message a bonus program prints: what it is and where it came from.
std::string ProgramNotice(const std::string& first, const std::string& second) {
  // No line end after the last line: DollarMessage adds CR LF and the closing "$" that ends the
  // DOS print call. A "$" in either argument makes that function throw, which stops the whole run.
  return first + "\r\n" + second + "\r\nGlimmerquays issue 30, April 1994.";
}

// ---------------------------------------------------------------------------------------------
// Doom levels

constexpr int16_t Player1 = 1, Player2 = 2, Player3 = 3, Player4 = 4, DeathmatchStart = 11;
// Doom's own thing type numbers, written unchanged into the THINGS lump; another number would
// place a different object or none.
constexpr int16_t Shotgun = 2001, Chaingun = 2002, RocketLauncher = 2003, Shells = 2008, Clip = 2007;
constexpr int16_t Stimpack = 2011, Medikit = 2012, GreenArmour = 2018, ArmourBonus = 2015, Barrel = 2035;
constexpr int16_t Zombieman = 3004, ShotgunGuy = 9, Imp = 3001, Demon = 3002;
// The low three bits put a thing in the easy, medium and hard skills; bit 16 keeps it out of
// single-player games. MultiplayerOnly is therefore 23.
constexpr int16_t AllSkills = 7, MultiplayerOnly = 7 | 16;

// Takes plain ints so the tables below need no casts; a value outside the 16-bit range would wrap
// silently. Angles run counter-clockwise from east: 0 east, 90 north, 180 west, 270 south.
DoomThing Thing(int x, int y, int angle, int16_t type, int16_t flags = AllSkills) {
  return {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(angle), type, flags};
}

// Sets what the rooms have in common and leaves the rest at DoomRoom's defaults: floor 0, ceiling
// 128, light 160, no exit wall, no things. Corners must run clockwise around a convex shape,
// because each wall has its one side on the right and the map has no node tree to split it.
// Texture and flat names are cut at 8 characters.
DoomRoom ArenaRoom(const std::string& map, std::vector<std::pair<int16_t, int16_t>> corners,
                   const std::string& walls) {
  DoomRoom room;
  room.MapName = map;
  room.Corners = std::move(corners);
  room.FloorFlat = "FLOOR4_8";
  room.CeilingFlat = "CEIL3_5";
  room.WallTexture = walls;
  return room;
}

// Deathmatch arenas: four player starts and four deathmatch starts (Doom wants four).
std::vector<DoomRoom> BattleRooms() {
  // From the south-west corner north, east and south, which is clockwise with north up. The first
  // wall points north, so its seg angle is a quarter turn, 16384. The blockmap starts at -8 and
  // needs (1024 + 8) / 128 + 1 = 9 columns and as many rows.
  DoomRoom pit = ArenaRoom("E1M1", {{0, 0}, {0, 1024}, {1024, 1024}, {1024, 0}}, "STARTAN3");
  pit.CeilingHeight = 192;
  // Each start faces the middle of the hall: from (128, 128) that is 45 degrees, from (896, 896)
  // it is 225. The deathmatch starts lie 32 units further into the same corners.
  pit.Things = {Thing(128, 128, 45, Player1),        Thing(896, 896, 225, Player2),
                Thing(128, 896, 315, Player3),       Thing(896, 128, 135, Player4),
                Thing(96, 96, 45, DeathmatchStart),  Thing(928, 928, 225, DeathmatchStart),
                Thing(96, 928, 315, DeathmatchStart), Thing(928, 96, 135, DeathmatchStart),
                Thing(512, 512, 90, Shotgun),        Thing(512, 256, 0, Shells),
                Thing(512, 768, 0, Shells),          Thing(256, 512, 0, Stimpack),
                Thing(768, 512, 0, Stimpack),        Thing(512, 480, 0, GreenArmour, MultiplayerOnly),
                Thing(960, 960, 225, RocketLauncher)};

  // A 1024 square with its corners cut off by 384 units, still clockwise: the first wall runs
  // north-west from (384, 0) to (0, 384). Things must stay inside the slanted walls, not just
  // inside the square. The barrel at (300, 300) does, as 300 + 300 is more than the 384 of the
  // wall's line x + y = 384.
  DoomRoom ring = ArenaRoom("E1M2",
                            {{384, 0}, {0, 384}, {0, 640}, {384, 1024}, {640, 1024}, {1024, 640},
                             {1024, 384}, {640, 0}},
                            "BROWN1");
  ring.CeilingHeight = 160;
  ring.Light = 176;
  ring.Things = {Thing(512, 128, 90, Player1),         Thing(512, 896, 270, Player2),
                 Thing(128, 512, 0, Player3),          Thing(896, 512, 180, Player4),
                 Thing(512, 96, 90, DeathmatchStart),  Thing(512, 928, 270, DeathmatchStart),
                 Thing(96, 512, 0, DeathmatchStart),   Thing(928, 512, 180, DeathmatchStart),
                 Thing(512, 512, 0, Chaingun),         Thing(384, 384, 0, Clip),
                 Thing(640, 640, 0, Clip),             Thing(384, 640, 0, Shotgun),
                 Thing(640, 384, 0, Shells),           Thing(300, 300, 0, Barrel),
                 Thing(724, 724, 0, Barrel),           Thing(512, 560, 0, Medikit, MultiplayerOnly)};
  // The order here is the order of the maps in the WAD. AddRoomLumps writes 11 lumps for a room,
  // its name marker first, so these two give 22.
  return {pit, ring};
}

// Single-player rooms: a fight, then the exit switch in the middle of the north wall.
std::vector<DoomRoom> LevelRooms() {
  // Builds a square room whose north wall is split in three, so that its middle 64 units are a
  // line of their own and can carry the switch. For size 768 the half is 384 and the switch runs
  // from x = 352 to 416.
  auto room = [](const std::string& map, int size, const std::string& walls) {
    int16_t s = static_cast<int16_t>(size), half = static_cast<int16_t>(size / 2);
    DoomRoom r = ArenaRoom(map,
                           {{0, 0}, {0, s}, {static_cast<int16_t>(half - 32), s},
                            {static_cast<int16_t>(half + 32), s}, {s, s}, {s, 0}},
                           walls);
    // Walls count from 0 at the west side: 0 is the west wall, 1 the left part of the north wall,
    // 2 the middle part. A corner added before that one shifts the number, and the exit would land
    // on another wall.
    r.ExitWall = 2;
    r.ExitTexture = "SW1COMP";
    return r;
  };
  DoomRoom hall = room("E1M1", 768, "STARTAN3");
  // The player starts near the south wall facing north towards the switch, and the monsters face
  // south (270) towards the player. The later rooms follow the same plan.
  hall.Things = {Thing(384, 64, 90, Player1),     Thing(384, 160, 0, Clip),
                 Thing(200, 500, 270, Zombieman), Thing(568, 500, 270, Zombieman),
                 Thing(384, 600, 270, ShotgunGuy), Thing(100, 100, 0, Stimpack),
                 Thing(668, 100, 0, ArmourBonus)};
  DoomRoom store = room("E1M2", 1024, "BROWN1");
  // Darker than the default 160; the ceiling stays at 128.
  store.Light = 144;
  store.Things = {Thing(512, 64, 90, Player1),   Thing(512, 192, 0, Shotgun),
                  Thing(300, 200, 0, Shells),    Thing(724, 200, 0, Shells),
                  Thing(256, 700, 270, Imp),     Thing(768, 700, 270, Imp),
                  Thing(512, 800, 270, ShotgunGuy), Thing(160, 900, 0, Medikit),
                  Thing(864, 900, 0, Barrel),    Thing(480, 900, 0, Barrel)};
  DoomRoom pen = room("E1M3", 1024, "STARG3");
  pen.CeilingHeight = 160;
  pen.Things = {Thing(512, 64, 90, Player1),   Thing(512, 160, 0, RocketLauncher),
                Thing(256, 128, 0, Shells),    Thing(768, 128, 0, GreenArmour),
                Thing(300, 640, 270, Demon),   Thing(724, 640, 270, Demon),
                Thing(512, 760, 270, Imp),     Thing(200, 880, 270, Imp),
                Thing(824, 880, 270, Imp),     Thing(512, 400, 0, Medikit)};
  // These become E1M1 to E1M3, the names and order the table in the DOOMLEV3 readme gives; change
  // both together.
  return {hall, store, pen};
}

// ---------------------------------------------------------------------------------------------
// The nine files

struct BonusFile {
  // The name on disk, in lower case, while the names inside the archives are upper case.
  std::string Name;
  Bytes Data;
};

// What every stand-in says of itself: the archives are real, their programs and saved games
// are made for the magazine's disk and do no more than they say.
constexpr const char* StandIn = "Cover-disk edition: it shows this notice only.";

// A readme: its title, the issue, a blank line, then the text.
ArchiveMember Readme(const std::string& name, const std::string& title, const std::vector<std::string>& text,
                     DosStamp stamp) {
  // Three heading lines come first, so the caller's text starts on the fourth line of the file.
  std::vector<std::string> lines = {title, "Glimmerquays issue 30, April 1994", ""};
  lines.insert(lines.end(), text.begin(), text.end());
  return TextMember(name, lines, stamp);
}

// A stand-in program and its readme: the program prints "NAME - what it is" and the stand-in
// line; the readme says how to use it.
std::vector<ArchiveMember> ProgramKit(const std::string& program, const std::string& what, const std::string& readme,
                                      std::vector<std::string> text, DosStamp stamp) {
  // The name up to its first dot: "PRIVEDIT.COM" gives "PRIVEDIT". Without a dot, find returns
  // npos and the whole name is kept.
  std::string base = program.substr(0, program.find('.'));
  // The text came by value, so these additions stay out of the caller's list. The readme thus ends
  // with the same StandIn line that the program prints.
  text.push_back("");
  text.push_back(StandIn);
  return {BinaryMember(program, MakeComProgram(ProgramNotice(base + " - " + what, StandIn)), stamp),
          Readme(readme, base + " - " + what, text, stamp)};
}

Bytes DoomBattle() {
  DosStamp stamp = Stamp(2, 21, 14);
  // The readme repeats the WAD's file name, its map names and what lies where in BattleRooms, so a
  // change to the rooms needs one here as well. Both members share one stamp.
  return MakeZip({Readme("BATTLE.TXT", "DOOMBATT - deathmatch arenas for DOOM",
                         {"BATTLE.WAD holds two small, fast arenas for two to four",
                          "players over a network or a null-modem cable. They take",
                          "the places of E1M1 and E1M2. You need the registered DOOM:",
                          "the shareware version will not load add-on levels.",
                          "",
                          "  E1M1  THE PIT    a square hall: shotgun in the middle,",
                          "                   rocket launcher in the far corner",
                          "  E1M2  THE RING   eight walls, a chaingun and two barrels",
                          "",
                          "Unzip both files into your DOOM directory. To play over a",
                          "network:",
                          "  IPXSETUP -NODES 4 -DEATHMATCH -FILE BATTLE.WAD",
                          "Two players on a serial cable:",
                          "  SERSETUP -COM2 -DEATHMATCH -FILE BATTLE.WAD",
                          "",
                          "Keep moving, and mind the barrels.",
                          "",
                          "Built for the magazine by Tinderfoot. Pass it on freely."},
                         stamp),
                  BinaryMember("BATTLE.WAD", MakeDoomWad(BattleRooms()), stamp)},
                 "Glimmerquays 30: DOOM deathmatch arenas");
}

Bytes DoomLevels() {
  DosStamp stamp = Stamp(3, 19, 40);
  // The readme sends the player to a switch in the middle of the far wall, which holds for every
  // room of LevelRooms because its lambda places it there.
  return MakeZip({Readme("DOOMLEV3.TXT", "DOOMLEV3 - Glimmerquays Doom level pack 3",
                         {"Three short single-player levels sent in by our readers.",
                          "Clear each room, then press the switch in the middle of",
                          "the far wall to leave.",
                          "",
                          "  Replaces  Name         By           Tested on",
                          "  E1M1      THE HALL     Quillon      Hurt Me Plenty",
                          "  E1M2      THE STORE    Harrowgate   Hurt Me Plenty",
                          "  E1M3      THE PEN      Mossbank     Ultra-Violence",
                          "",
                          "Unzip both files into your DOOM directory and start DOOM",
                          "with (registered DOOM only):",
                          "  DOOM -FILE DOOMLEV3.WAD",
                          "then begin a new game in Knee-Deep in the Dead.",
                          "",
                          "Pass it on freely."},
                         stamp),
                  BinaryMember("DOOMLEV3.WAD", MakeDoomWad(LevelRooms()), stamp)},
                 "Glimmerquays 30: DOOM level pack 3");
}

Bytes TentacleSaves() {
  DosStamp stamp = Stamp(4, 22, 5);
  // This one list drives both the readme's table and the saved games, so the two cannot disagree
  // on numbers or labels.
  const std::vector<std::string> steps = {"the start, at the mansion", "Hoagie in colonial times",
                                          "Laverne two hundred years on",
                                          "the last showdown with Purple Tentacle"};
  std::vector<std::string> text = {"One saved game at each big step of the adventure:", ""};
  // Numbers start at 1: the first line reads "  TOON1.SAV  the start, at the mansion".
  for (size_t i = 0; i < steps.size(); ++i) text.push_back("  TOON" + std::to_string(i + 1) + ".SAV  " + steps[i]);
  for (const char* line : {"", "Unpack with ARJ into a spare directory, copy the files into",
                           "your Tentacle directory and load them from the game's menu.",
                           "Copy your own saved games somewhere safe first!", "",
                           "Cover-disk edition: the saved games of this set are stand-ins",
                           "that hold only their label."})
    text.push_back(line);

  // The readme goes in first, so it leads the archive's listing.
  std::vector<ArchiveMember> members = {Readme("TOONSAV.TXT", "TOONSAV - Day of the Tentacle saved games", text, stamp)};
  for (size_t i = 0; i < steps.size(); ++i) {
    Bytes save = DosText({"Glimmerquays 30 saved game " + std::to_string(i + 1) + ": " + steps[i]});
    // Pads the label with zero bytes to a fixed 256. The first label is 55 characters plus CR LF,
    // 57 bytes, so 199 zeros follow; a label longer than 256 bytes would be cut instead.
    save.resize(256, 0);
    // The index serves as the minute, so the saves are dated 22:00 to 22:03, in order and before
    // the readme's 22:05.
    members.push_back(BinaryMember("TOON" + std::to_string(i + 1) + ".SAV", save,
                                   Stamp(4, 22, static_cast<int>(i))));
  }
  // This name is stored in the ARJ main header and is separate from the file name AllBonusFiles
  // gives; the two must be kept alike by hand.
  return MakeArj("TOONSAV.ARJ", members, stamp);
}

Bytes PrivateerEditor() {
  DosStamp stamp = Stamp(5, 20, 30);
  // The stamp goes in twice: once for the program and its readme, once for the archive's own
  // header.
  return MakeArj("PRIVEDIT.ARJ",
                 ProgramKit("PRIVEDIT.COM", "saved game editor for Wing Commander Privateer", "PRIVEDIT.DOC",
                            {"Unpack the archive with ARJ and run PRIVEDIT from that",
                             "directory. Copy the .SAV files of your Privateer directory",
                             "somewhere safe first: the game hates odd values."},
                            stamp),
                 stamp);
}

Bytes PilotEditor() {
  DosStamp stamp = Stamp(6, 18, 45);
  // "REBEL-ED" fills all 8 characters a DOS name allows.
  return MakeArj("REBEL-ED.ARJ",
                 ProgramKit("REBEL-ED.COM", "pilot file editor for X-Wing", "REBEL-ED.DOC",
                            {"Unpack it with ARJ into the X-Wing directory and run",
                             "REBEL-ED there. Keep a copy of your pilot file!"},
                            stamp),
                 stamp);
}

Bytes BlakeCheat() {
  DosStamp stamp = Stamp(7, 21, 0);
  // ProgramKit's two members go straight into a ZIP here, where the two editors above use ARJ; the
  // kit itself does not depend on the archive kind.
  return MakeZip(ProgramKit("BLAKECHT.COM", "cheat program for Blake Stone: Aliens of Gold", "BLAKECHT.TXT",
                            {"Unzip it into your Blake Stone directory and run BLAKECHT",
                             "instead of the game."},
                            stamp),
                 "Glimmerquays 30: Blake Stone cheat");
}

Bytes BlakeMaps() {
  DosStamp stamp = Stamp(8, 23, 20);
  std::vector<std::string> sheet = {"Blake Stone's floors are big and the automap only helps so",
                                    "far. Here is a sheet for each of ten floors: print the file,",
                                    "chart each floor as you play it, one square of the grid to",
                                    "one square of the floor, and note the key cards, the food",
                                    "dispensers, the lifts and the secret rooms as you find them.",
                                    "",
                                    "Marks:  # wall   D door   L lift   K key card",
                                    "        S switch   F food   $ treasure   ? secret",
                                    "",
                                    "Sheets drawn up by Wispgate.",
                                    ""};
  // A floor takes 29 lines: its title, two borders, 24 rows, the notes line and a blank. With the
  // 11 lines above and the readme's 3 heading lines the file has 304. The intro text also says ten
  // floors, so the count must change in both places.
  for (int floor = 1; floor <= 10; ++floor) {
    sheet.push_back("FLOOR " + std::to_string(floor));
    // 4 blanks, two corner signs and 64 dashes make 70 columns, which fits an 80-column screen or
    // printer. The rows below use the same widths so that the frame closes.
    sheet.push_back("    +" + std::string(64, '-') + "+");
    for (int row = 0; row < 24; ++row) sheet.push_back("    |" + std::string(64, ' ') + "|");
    sheet.push_back("    +" + std::string(64, '-') + "+");
    sheet.push_back("    Notes:");
    sheet.push_back("");
  }
  return MakeZip({Readme("BLAKMP10.TXT", "BLAKMP10 - Blake Stone: Aliens of Gold, floor by floor", sheet, stamp)},
                 "Glimmerquays 30: Blake Stone floor sheets");
}

// Builds all nine files in memory. An exception from any of the writers leaves this function with
// no list at all.
std::vector<BonusFile> AllBonusFiles() {
  return {
      {"doombatt.zip", DoomBattle()},
      {"doomlev3.zip", DoomLevels()},
      {"toonsav.arj", TentacleSaves()},
      {"privedit.arj", PrivateerEditor()},
      {"rebel-ed.arj", PilotEditor()},
      {"blakecht.zip", BlakeCheat()},
      {"blakmp10.zip", BlakeMaps()},
      {"jimp_trn.com", MakeComProgram(ProgramNotice("JIMP_TRN - trainer for Jim Power in Mutant Planet", StandIn))},
      {"duke2trn.exe", MakeExeProgram(ProgramNotice("DUKE2TRN - trainer for Duke Nukem II", StandIn))},
  };
}

}  // namespace

}  // namespace bonus

int main(int argc, char** argv) {
  // Exactly one argument is taken. Wrong usage returns 2, so a caller can tell it from a failed
  // run, which returns 1.
  if (argc != 2) {
    std::cerr << "usage: make_bonus OUTPUT_FOLDER\n";
    return 2;
  }
  try {
    // The list is complete before the loop opens its first file, so a failure while building
    // touches nothing in the folder. A failed write stops the loop, and files written before it
    // stay.
    for (const bonus::BonusFile& file : bonus::AllBonusFiles()) {
      std::string path = std::string(argv[1]) + "/" + file.Name;
      // Binary mode keeps Windows from turning the LF of each CR LF into another CR LF and from
      // altering archive bytes. An existing file is replaced. The folder must already exist, since
      // opening a stream does not create it.
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(file.Data.data()), static_cast<std::streamsize>(file.Data.size()));
      // Closed before the test because buffered bytes may reach the disk only now, and a full disk
      // would show up here. A failed open is caught by the same test, as the stream then stays in
      // its failed state.
      out.close();
      if (!out) {
        std::cerr << "make_bonus: cannot write " << path << "\n";
        return 1;
      }
    }
  } catch (const std::exception& e) {
    // Reached for a "$" in a message, a room with fewer than three corners, a zlib failure or lack
    // of memory.
    std::cerr << "make_bonus: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
