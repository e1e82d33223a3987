// The hosts that show the PC: the window (SDL2), the web page and the headless host, and what
// they keep on the host system for the viewer: the folder it works in and its pictures. The
// entry starts the machine through here; tests drive the headless host's input.
#pragma once

#include "pc/host.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace hosts {

// ---------------------------------------------------------------------------------------------
// Where the viewer works. Beside its mag.30 in a writable folder (its build folder) it works in
// the current folder. Installed (mag.30 in the data folder, or the binary's folder not
// writable) it works in a folder of its own: GLIMMER_HOME, else $XDG_DATA_HOME/glimmerquays/30,
// else ~/.local/share/glimmerquays/30 (on Windows %LOCALAPPDATA%\Glimmerquays\30), and never
// touches the folder it was started from. The entry enters the folder before start-up, so every
// file by DOS name lies inside it.

// What the choice looks at: where the binary lies and the environment.
struct WorkFolderFacts {
    bool BinaryFolderWritable = true;
    std::string BinaryArchive;        // mag.30 beside the binary, when it is there
    std::string InstalledArchive;     // mag.30 in the installed data folder, when it is there
    std::string GlimmerHome;          // GLIMMER_HOME
    std::string XdgDataHome;          // XDG_DATA_HOME
    std::string Home;                 // HOME, else the user's home in the password database
    std::string LocalAppData;         // LOCALAPPDATA, on Windows only
    std::string CurrentFolder;        // absolute
    bool CurrentHoldsArchive = true;  // mag.30 (or maga.exe) in the current folder, in any case
};
WorkFolderFacts GatherWorkFolderFacts();

struct WorkFolder {
    bool Own = false;     // a folder of its own or the build's; false: the current folder, as always
    std::string Path;     // absolute, when Own; empty when no home folder is known
    std::string Archive;  // the mag.30 to bring there, empty when there is none
};
WorkFolder ChooseWorkFolder(const WorkFolderFacts& facts);

// Makes a folder of its own (and the missing folders above it), brings mag.30 there when it is
// missing or differs (only while no other viewer holds the folder's lock), makes it current,
// and anchors the settings' relative paths that the user gave (GLIMMER_INPUT, GLIMMER_SHOTS,
// GLIMMER_LPT1) to the folder the viewer was started from.
// At the process end the terminal gets one line saying where the files are. Returns "" or
// what failed. For the current folder it does nothing.
std::string EnterWorkFolder(const WorkFolder& folder, pc::MachineSettings& settings);

// A path as the system writes it for the user: with backslashes on Windows, as given elsewhere.
std::string ShownPath(std::string path);

// ---------------------------------------------------------------------------------------------
// Pictures

// Writes an 8-bit RGB picture as PNG; `aspect` (width/height of a pixel) adds a pHYs chunk
// when it is not 1. The file is replaced whole, a link in its place too, never written through.
// Returns false on failure.
bool SavePng(const std::string& path, int width, int height, const uint8_t* rgb, double aspect = 1.0);

// Starts the machine on the host the settings ask for: the window (in the browser edition, the
// page), falling back to the headless host as a PC without EGA or VGA when no display can be
// opened; the headless host for GLIMMER_VIDEO=headless and none.
void StartMachine(const pc::MachineSettings& settings);

// The hosts' tables; each build has the headless host and one that shows the PC.
extern const pc::Host HeadlessHost;
extern const pc::Host WindowHost;  // not in the browser edition
extern const pc::Host WebHost;     // only in the browser edition

namespace headless {
// Replaces the remaining input with a script given as text (the lines of an input script), so
// tests can drive routines in one process.
void LoadScript(std::string_view text);
// Forgets what the user did before: no keys in the buffer or half read, no button held.
void ForgetInput();
}  // namespace headless

namespace window {
// Shows the screen's changes now, whatever the frame clock says (the window's benchmark).
void Present();
// The sound output alone: whether it opened and took the renderer (the sound output's test).
bool StartAudio(pc::AudioRenderer renderer, int rate);
void StopAudio();
}  // namespace window

}  // namespace hosts
