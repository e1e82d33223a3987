// The run's session: the state start-up writes once and every layer reads, the fatal stops,
// the content files and their cleanup. The lowest layer of the program above the PC.
#pragma once

#include "pc/pc.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace session {

// ---------------------------------------------------------------------------------------------
// The state of the run, written once by start-up

inline bool MouseEnabled = false;    // the mouse drives the viewer; the keyboard is not read
inline bool PrintToPrinter = false;  // texts go to the printer instead of the screen
inline int16_t CpuClass = 0;         // 1 8086, 2 286, 3 386, 4 486 or later, -3 386 with CR0.4 fixed
inline int16_t SoundDevice = 0;      // 0 PC speaker, 7 Sound Blaster
inline uint16_t MixRate = 0;         // Hz
inline bool EmsPresent = false;
inline std::string FirstWord;  // the first word of the command line, "" when none

// ---------------------------------------------------------------------------------------------
// Fatal stops

// The run-time error stop: "Runtime error " and the number on the console; the number is the
// exit code.
[[noreturn]] void StopWithFileError(int error);
// Stops with the file error when a DOS call failed.
inline void CheckFile(int error) {
    if (error != 0) StopWithFileError(error);
}
[[noreturn]] void StopOutOfMemory();
// What a file-error stop undoes first: a routine that writes a temporary file registers the
// routine that removes it while the temporary exists, and registers none when it is done.
using StopCleanup = void (*)();
void SetStopCleanup(StopCleanup cleanup);

// ---------------------------------------------------------------------------------------------
// Content files and their cleanup

constexpr std::array<std::string_view, 16> DocFiles = {"intro30.doc",  "cheats30.doc", "solut30.doc",  "ghint30a.doc",
                                                       "ghint30b.doc", "ahint30.doc",  "review30.doc", "articl30.doc",
                                                       "advert30.doc", "helpme30.doc", "backiss.doc",  "chart30.doc",
                                                       "endtro30.doc", "index30.doc",  "trainers.doc", "pcxshots.doc"};

constexpr std::array<std::string_view, 5> SoundFiles = {"one.mod", "two.mod", "three.mod", "four.mod", "sureyorn.sam"};

constexpr std::array<std::string_view, 33> PcxFiles = {
    "bstone1.pcx", "bstone2.pcx", "bstone3.pcx",  "bstone4.pcx",  "metlace1.pcx", "metlace2.pcx", "nukem1.pcx",
    "nukem2.pcx",  "nukem3.pcx",  "sam&max1.pcx", "sam&max2.pcx", "lolly01.pcx",  "lolly02.pcx",  "lolly03.pcx",
    "e2m1.pcx",    "e2m2.pcx",    "e2m3.pcx",     "e2m4.pcx",     "e2m5.pcx",     "e2m6.pcx",     "e2m7.pcx",
    "e2m8.pcx",    "e2m9.pcx",    "e3m1.pcx",     "e3m2.pcx",     "e3m3.pcx",     "e3m4.pcx",     "e3m5.pcx",
    "e3m6.pcx",    "e3m7.pcx",    "e3m8.pcx",     "e3m9.pcx",     "intro.pcx"};

// The bonus files of the Trainers section, rows 1 to 9 at index 0 to 8, and whether this run
// handed each to the user (a kept file stays when the content is cleaned up).
constexpr std::array<std::string_view, 9> BonusNames = {"doombatt.zip", "doomlev3.zip", "toonsav.arj",
                                                        "privedit.arj", "rebel-ed.arj", "blakecht.zip",
                                                        "blakmp10.zip", "jimp_trn.com", "duke2trn.exe"};

struct BonusFile {
    pc::FixedString<12> FileName;
    bool Kept = false;
};
inline std::array<BonusFile, BonusNames.size()> BonusFiles;
// The bonus files' names, none kept: as start-up leaves them.
void ResetBonusFiles();

// The temporary the ASCII copy writes before it becomes ZUZ30.DOC. A run killed while it wrote
// leaves it behind, so it goes with the content.
constexpr std::string_view UnfinishedCopyName = "ZUZ30.$$$";

// Deletes the content files and an unfinished ASCII copy from the current folder, except
// the bonus files kept.
void CleanupContentFiles();
// Whether `name` (any case) is a file the magazine itself keeps in its folder: the archive, its
// unpacker, a content file or the ASCII copy's temporary.
bool IsMagazineFileName(std::string_view name);

}  // namespace session
