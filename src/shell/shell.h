// Shell and start-up: the entry and main loop, the global state that start-up writes once, the
// start-up checks and content unpacking, content file cleanup, the ASCII copy, the fatal stops.
// Called by the process entry (main.cpp) and, for the globals and stops, by every subsystem.
#pragma once

#include "platform/platform.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace shell {

// ---------------------------------------------------------------------------------------------
// Global state, written once by start-up

inline bool MouseEnabled = false;    // the mouse drives the viewer; the keyboard is not read
inline bool PrintToPrinter = false;  // texts go to the printer instead of the screen
inline int16_t CpuClass = 0;         // 1 8086, 2 286, 3 386, 4 486 or later, -3 386 with CR0.4 fixed
inline int16_t SoundDevice = 0;      // 0 PC speaker, 7 Sound Blaster
inline uint16_t MixRate = 0;         // Hz
inline bool EmsPresent = false;
inline std::string FirstWord;        // the first word of the command line, "" when none

// ---------------------------------------------------------------------------------------------
// Entry and fatal stops

// The whole run: machine start, library set-up, start-up, intro and the endless main menu.
[[noreturn]] void RunViewer(int argc, char** argv);

// The first words "--help" and "--version": the text on standard output, exit code 0, before
// anything else happens.
[[noreturn]] void ShowHelp();
[[noreturn]] void ShowVersion();

// The run-time error stop: "Runtime error " and the number on the console; the number is the
// exit code.
[[noreturn]] void StopWithFileError(int error);
// Stops with the file error when a DOS call failed.
inline void CheckFile(int error) {
    if (error != 0) StopWithFileError(error);
}
[[noreturn]] void StopOutOfMemory();

// The end the user forces by closing the window, the terminal or with SIGINT/SIGTERM: music stopped,
// graphics closed, content cleaned up, exit code 1.
[[noreturn]] void ForcedEnd();

// ---------------------------------------------------------------------------------------------
// Start-up checks, options and unpacking

void RunStartup();
int ProbeSoundBlaster();   // command port (base + 0Ch) of a card that answered, else 0
int16_t DetectCpuClass();
void ProbeEms();           // sets EmsPresent
// The playback rate for a processor class and device, expanded memory overriding the class.
uint16_t ChooseMixRate(int16_t cpuClass, int16_t soundDevice, bool emsPresent);

// ---------------------------------------------------------------------------------------------
// Content files and their cleanup

constexpr std::array<std::string_view, 16> DocFiles = {
    "intro30.doc", "cheats30.doc", "solut30.doc",  "ghint30a.doc", "ghint30b.doc", "ahint30.doc",
    "review30.doc", "articl30.doc", "advert30.doc", "helpme30.doc", "backiss.doc",  "chart30.doc",
    "endtro30.doc", "index30.doc", "trainers.doc", "pcxshots.doc"};

constexpr std::array<std::string_view, 5> SoundFiles = {"one.mod", "two.mod", "three.mod",
                                                        "four.mod", "sureyorn.sam"};

constexpr std::array<std::string_view, 33> PcxFiles = {
    "bstone1.pcx",  "bstone2.pcx",  "bstone3.pcx",  "bstone4.pcx", "metlace1.pcx", "metlace2.pcx",
    "nukem1.pcx",   "nukem2.pcx",   "nukem3.pcx",   "sam&max1.pcx", "sam&max2.pcx", "lolly01.pcx",
    "lolly02.pcx",  "lolly03.pcx",  "e2m1.pcx",     "e2m2.pcx",    "e2m3.pcx",     "e2m4.pcx",
    "e2m5.pcx",     "e2m6.pcx",     "e2m7.pcx",     "e2m8.pcx",    "e2m9.pcx",     "e3m1.pcx",
    "e3m2.pcx",     "e3m3.pcx",     "e3m4.pcx",     "e3m5.pcx",    "e3m6.pcx",     "e3m7.pcx",
    "e3m8.pcx",     "e3m9.pcx",     "intro.pcx"};

void CleanupContentFiles();

// ---------------------------------------------------------------------------------------------
// ASCII copy

struct CopySection {
    std::string_view Document;
    std::string_view Heading;
};

constexpr std::array<CopySection, 14> CopySections = {{
    {"intro30.doc", "Introduction"},   {"cheats30.doc", "Cheats"},
    {"solut30.doc", "Solutions"},      {"ghint30a.doc", "Game Hints (A)"},
    {"ghint30b.doc", "Game Hints (B)"}, {"ahint30.doc", "Adventure Hints"},
    {"review30.doc", "Reviews"},       {"articl30.doc", "Articles"},
    {"advert30.doc", "Adverts"},       {"helpme30.doc", "Help"},
    {"backiss.doc", "Back Issues"},    {"chart30.doc", "The Charts"},
    {"endtro30.doc", "Final Message"}, {"index30.doc", "The Index"},
}};

// Writes "ZUZ30.doc", deletes the content and ends the process with exit code 1.
[[noreturn]] void BuildAsciiCopy();
// The copy itself, the first part of BuildAsciiCopy: the progress box on the console and the
// whole file, written to a temporary and put in place of ZUZ30.DOC when complete. A failure
// stops with the file error.
void WriteAsciiCopy();
// Deletes the temporary of a copy that a stop cut short (nothing when no copy is under way);
// called by the fatal stops.
void DiscardUnfinishedCopy();

}  // namespace shell
