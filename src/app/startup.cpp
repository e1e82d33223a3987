// Start-up in text mode: the tables, the folder's lock and archive, the old content removed, the
// drive, free-space and processor checks, the Sound Blaster and expanded-memory probes, the
// playback rate, the command-line option and the unpacking of "mag.30".
#include "ui/ui.h"
#include "screens/screens.h"
#include "app/app.h"
#include "session/session.h"
#include "viewers/viewers.h"

#include <cctype>
#include <initializer_list>

namespace app {

using namespace pc;

namespace {

constexpr int32_t LeastFreeBytes = 2400000;

// The playback rates of one row of the rate table: the PC speaker's, then the card's.
struct RateRow {
    uint16_t Speaker;
    uint16_t Blaster;
};
constexpr RateRow Rates286{16000, 6000};
constexpr RateRow Rates386{24000, 10000};
constexpr RateRow Rates486{30000, 14000};
constexpr RateRow RatesEms{16000, 6000};

// A failed check ends the run here, after its message lines.
[[noreturn]] void StopStartup() { EndProcess(1); }

bool OptionIs(std::string_view a, std::string_view b) { return session::FirstWord == a || session::FirstWord == b; }

void CheckDrive() {
    char drive = CurrentDrive();
    if (std::toupper(static_cast<unsigned char>(drive)) >= 'C') return;
    ConsoleWriteLine("Error");
    ConsoleWriteLine(std::string(" This program MUST be run from your hard drive, not drive ") + drive);
    StopStartup();
}

void CheckFreeSpace() {
    // -1 (DOS cannot tell) is below the limit as well.
    if (FreeBytes() >= LeastFreeBytes) return;
    ConsoleWriteLine("An error has occured");
    ConsoleWriteLine("There doesn't seem to be enough space on the current");
    ConsoleWriteLine("hard disk to allow the magazine work correctly. We suggest");
    ConsoleWriteLine("that you free up some more space!");
    StopStartup();
}

// A start refused because the folder is not as the viewer needs it (its archive missing, in
// use by another viewer, or not unpacked): the plain lines, then exit code 2.
[[noreturn]] void RefuseFolder(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) ConsoleWriteLine(line);
    EndProcess(2);
}

// Before anything is deleted: the folder must be this viewer's alone, writable, and hold the
// archive. A start that was cut short while the archive ran leaves it as "maga.exe": it gets
// its name back first, but only when it is the magazine's archive; any other "maga.exe" is the
// user's own. A "maga.exe" beside "mag.30" is not the viewer's to remove, and the archive
// cannot run under that name while it is there.
void CheckFolder() {
    if (!LockFolder())
        RefuseFolder({"Another Glimmerquays viewer is running in this folder.",
                      "Only one can run in a folder at a time: close the other one first."});
    if (!FolderWritable()) RefuseFolder({"The viewer cannot write in this folder; nothing has been changed."});
    const bool archive = FileExists("mag.30"), temporary = FileExists("maga.exe");
    if (!archive && !temporary)
        RefuseFolder({"The magazine's archive \"mag.30\" is missing from this folder.",
                      "Start the viewer in the folder that holds it; nothing has been changed."});
    if (archive && temporary)
        RefuseFolder({"The file \"maga.exe\" is in the way: the viewer runs the archive \"mag.30\"",
                      "under that name. Move \"maga.exe\" out of this folder and start again."});
    if (!archive && !IsMagazineArchive("maga.exe"))
        RefuseFolder({"\"mag.30\" is missing; \"maga.exe\" is not the magazine's archive. Nothing changed."});
    if (!archive) session::CheckFile(RenameFile("maga.exe", "mag.30"));
}

// The archive is unpacked under its temporary name, as the command interpreter's "maga.exe",
// and has its own name back as soon as that has ended. A run that did not unpack stops here
// with the extractor's reason, not later at the first missing document.
void UnpackContent() {
    session::CheckFile(RenameFile("mag.30", "maga.exe"));
    SwapVectors();
    std::string reason;
    int status = RunCommandInterpreter(" /C maga.exe > nul", &reason);
    SwapVectors();
    session::CheckFile(RenameFile("maga.exe", "mag.30"));
    if (status == 0) return;
    if (reason.back() != '.') reason += '.';
    ConsoleTextColour(LightGrey);
    RefuseFolder({"The magazine's archive \"mag.30\" could not be unpacked:", reason});
}

// A DSP reset pulse on base+6; four reads of the port give the card its few microseconds.
void ResetDsp(uint16_t base) {
    OutPort(static_cast<uint16_t>(base + 0x06), 1);
    for (int i = 0; i < 4; ++i) InPort(static_cast<uint16_t>(base + 0x06));
    OutPort(static_cast<uint16_t>(base + 0x06), 0);
}

// Waits for the reset's answer: up to six reads of the data port, each once bit 7 of base+0Eh
// says a byte is there (at most 512 polls a read).
bool DspAnswered(uint16_t base) {
    for (int attempt = 0; attempt < 6; ++attempt) {
        bool ready = false;
        for (int poll = 0; poll < 512 && !ready; ++poll) {
            ready = (InPort(static_cast<uint16_t>(base + 0x0E)) & 0x80) != 0;
        }
        if (ready && InPort(static_cast<uint16_t>(base + 0x0A)) == 0xAA) return true;
    }
    return false;
}

// Bit 7 of the command port clears when the DSP takes a command.
bool DspReady(uint16_t commandPort) {
    for (int poll = 0; poll < 10 * 255; ++poll) {
        if ((InPort(commandPort) & 0x80) == 0) return true;
    }
    return false;
}

}  // namespace

void RunStartup() {
    ConsoleClear();
    screens::BuildTables();
    CheckFolder();
    ConsoleWriteLine("Removing old files...");
    // Old content goes first, so even a refused run leaves none behind.
    session::CleanupContentFiles();
    CheckDrive();
    CheckFreeSpace();

    // From here the lines overwrite the top of the screen.
    ConsoleGotoXY(1, 1);
    session::SoundDevice = ProbeSoundBlaster() != 0 ? 7 : 0;
    session::CpuClass = DetectCpuClass();
    if (session::CpuClass == 1) {
        ConsoleClear();
        ConsoleWriteLine("Error, 8088/8086 detected, this program requires a minimum");
        ConsoleWriteLine("286 to run.");
        StopStartup();
    }
    session::MixRate = ChooseMixRate(session::CpuClass, session::SoundDevice, session::EmsPresent);
    session::MouseEnabled = !OptionIs("n", "N") && ui::MousePresent();

    ConsoleTextColour(White);
    if (OptionIs("p", "P")) {
        session::PrintToPrinter = true;
        ConsoleWriteLine("Printing has been enabled.");
        ConsoleWriteLine("All articles will print to an on-line");
        ConsoleWriteLine("printer rather than to screen.");
    }
    ConsoleWriteLine("Initialising, please wait a few minutes...");
    UnpackContent();
    ConsoleTextColour(LightGrey);

    if (OptionIs("c", "C")) viewers::BuildAsciiCopy();
}

int ProbeSoundBlaster() {
    for (uint16_t base = 0x210; base <= 0x260; base = static_cast<uint16_t>(base + 0x10)) {
        ResetDsp(base);
        if (!DspAnswered(base)) continue;

        // Found: reset again, with a short busy wait in the pulse, and switch the speaker
        // output on (DSP command D1h).
        OutPort(static_cast<uint16_t>(base + 0x06), 1);
        for (volatile int turn = 0; turn < 10; turn = turn + 1) {
        }
        OutPort(static_cast<uint16_t>(base + 0x06), 0);
        const auto commandPort = static_cast<uint16_t>(base + 0x0C);
        if (!DspReady(commandPort)) return 0;
        OutPort(commandPort, 0xD1);
        if (!DspReady(commandPort)) return 0;
        return commandPort;
    }
    return 0;
}

int16_t DetectCpuClass() {
    // An 8086 keeps bits 12 to 15 of FLAGS set whatever is written.
    if ((WriteReadFlags(0x0002) & 0xF000) == 0xF000) return 1;
    // An 80286 in real mode keeps them clear.
    if ((WriteReadFlags(0xF002) & 0xF000) == 0) return 2;
    // Only an 80486 or later lets the alignment-check flag (EFLAGS bit 18) change. (The 32-bit
    // pushes of the original test needed a stack aligned to 4; the modelled registers do not.)
    constexpr uint32_t AlignmentCheck = 1u << 18;
    uint32_t eflags = ReadEflags();
    uint32_t toggled = WriteReadEflags(eflags ^ AlignmentCheck);
    WriteReadEflags(eflags);
    if (((toggled ^ eflags) & AlignmentCheck) != 0) return 4;
    // An 80386: bit 4 of CR0 (the extension type) is fixed on some of them.
    constexpr uint32_t ExtensionType = 0x10;
    uint32_t cr0 = ReadCr0();
    WriteCr0(cr0 ^ ExtensionType);
    uint32_t readBack = ReadCr0();
    WriteCr0(cr0);
    return ((readBack ^ cr0) & ExtensionType) != 0 ? 3 : -3;
}

void ProbeEms() {
    // An expanded-memory driver is a device named "EMMXXXX0" in the header its vector points
    // into, at offset 0Ah of the vector's segment.
    constexpr std::string_view DeviceName = "EMMXXXX0";
    FarPointer vector = GetInterruptVector(0x67);
    bool same = true;
    for (size_t i = 0; i < DeviceName.size(); ++i) {
        FarPointer at{vector.Segment, static_cast<uint16_t>(0x0A + i)};
        same = same && PeekByte(at) == static_cast<uint8_t>(DeviceName[i]);
    }
    session::EmsPresent = same;
}

uint16_t ChooseMixRate(int16_t cpuClass, int16_t soundDevice, bool emsPresent) {
    // An 80386 whose CR0 bit 4 is fixed (class -3) plays at the 80386 rate; any class below the
    // table's (never reached: an 8086 stops) at the slowest.
    RateRow row = Rates286;
    if (cpuClass == 3 || cpuClass == -3) row = Rates386;
    if (cpuClass >= 4) row = Rates486;
    // Expanded memory overrides the processor's row.
    if (emsPresent) row = RatesEms;
    return soundDevice == 7 ? row.Blaster : row.Speaker;
}

}  // namespace app
