// The small PC the viewer runs on: video modes, the graphics library, ports, keyboard, mouse,
// files by DOS name, console, printer, clock, audio and process end. Every other subsystem
// reaches the machine through this header only; the hosts live behind it (pc/host.h).
//
// Usage: the entry starts the machine once with its settings and a host (hosts/hosts.h); from
// then on the program uses the routines below with the vocabulary of the original machine. Machine settings come from
// the GLIMMER_* environment variables (README, "Machine settings").
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// ---------------------------------------------------------------------------------------------
// Counted strings of fixed capacity: a longer text assigned or appended is cut at the capacity
// without notice, as the viewer's texts are.

template <size_t Capacity>
class FixedString {
public:
    FixedString() = default;
    FixedString(std::string_view text) { Assign(text); }  // NOLINT: converts like a string
    FixedString& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }
    void Assign(std::string_view text) {
        Length = text.size() < Capacity ? text.size() : Capacity;
        for (size_t i = 0; i < Length; ++i) Chars[i] = text[i];
    }
    // Appends one character; false (and nothing changes) when the text is full.
    bool Append(char c) {
        if (Length >= Capacity) return false;
        Chars[Length++] = c;
        return true;
    }
    void Clear() { Length = 0; }
    size_t Size() const { return Length; }
    bool Empty() const { return Length == 0; }
    char operator[](size_t i) const { return Chars[i]; }
    char& operator[](size_t i) { return Chars[i]; }
    std::string_view View() const { return std::string_view(Chars.data(), Length); }
    operator std::string_view() const { return View(); }  // NOLINT: reads like a string
    std::string Str() const { return std::string(View()); }
    friend bool operator==(const FixedString& a, std::string_view b) { return a.View() == b; }
    friend bool operator!=(const FixedString& a, std::string_view b) { return a.View() != b; }

private:
    std::array<char, Capacity> Chars{};
    size_t Length = 0;
};

// ---------------------------------------------------------------------------------------------
// Machine start, settings and process end

enum class VideoKind { Window, Headless, None };
enum class AudioKind { Sdl, Null, None };
enum class MouseKind { Present, None, Iret };
enum class CpuKind { I8086, I286, I386, I386Cr0Fixed, I486 };
enum class ScaleKind { Sharp, Nearest, Linear, Square };

// The printer's file in the working folder unless GLIMMER_LPT1 names another: LPT1.PRN, and on
// Windows, where that name is the parallel port itself, PRINTOUT.PRN.
#ifdef _WIN32
constexpr const char* DefaultPrinterFile = "PRINTOUT.PRN";
#else
constexpr const char* DefaultPrinterFile = "LPT1.PRN";
#endif

// The machine as the environment describes it; read by StartMachine, fixed afterwards.
struct MachineSettings {
    VideoKind Video = VideoKind::Window;
    std::string InputScript;       // GLIMMER_INPUT
    std::string ShotFolder = ".";  // GLIMMER_SHOTS
    AudioKind Audio = AudioKind::Sdl;
    MouseKind Mouse = MouseKind::Present;
    CpuKind Cpu = CpuKind::I486;
    bool Ems = false;
    int SoundBlasterBase = 0x220;  // 0: no card
    bool SoundBlasterStuck = false;
    bool FreeBytesSet = false;
    int64_t FreeBytes = 0;
    char Drive = 'C';
    std::string Printer = DefaultPrinterFile;  // GLIMMER_LPT1
    bool Pace = true;                          // GLIMMER_PACE=386
    ScaleKind Scale = ScaleKind::Sharp;
    int ShotWidth = 0;  // GLIMMER_SHOT_SIZE; 0: the script's shots at the mode's own size
    int ShotHeight = 0;
};

// Reads the settings from the environment. A bad value is reported in `error` (and the default
// is kept), so the entry can stop with a clear message.
MachineSettings ReadMachineSettings(std::string& error);

// The settings the machine was started with (hosts::StartMachine, pc/host.h).
const MachineSettings& Settings();

// Ends the process: the window is closed, the terminal restored, then exit(code).
[[noreturn]] void EndProcess(int code);

// The Ctrl-Break routine: called on the program's thread, from inside the next poll, when the
// user closes the window or the process gets SIGINT, SIGTERM, SIGHUP or SIGPIPE. It is expected
// not to return.
using BreakHandler = void (*)();
void SetBreakHandler(BreakHandler handler);

// ---------------------------------------------------------------------------------------------
// Video modes, colour registers, ports and picture memory

constexpr int TextMode = 3;
constexpr int EgaMode = 16;  // 640x350, 16 colours
constexpr int VgaMode = 19;  // 320x200, 256 colours

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 350;
constexpr int PictureWidth = 320;
constexpr int PictureHeight = 200;
constexpr int PictureBytes = PictureWidth * PictureHeight;

// BIOS 10h function 0: sets the mode and clears its screen.
void SetBiosVideoMode(int mode);
int BiosVideoMode();

// BIOS 10h function 1012h: loads `count` colour registers from `start`, three 6-bit bytes each.
void LoadColourRegisters(int start, int count, const uint8_t* rgb);
// The 256 colour registers as they stand (768 bytes, 6-bit values).
const std::array<uint8_t, 768>& ColourRegisters();

// I/O ports: 3C7h/3C8h/3C9h (colour registers), 3DAh (input status: bit 3 = vertical retrace of
// a 70 Hz frame clock) and the Sound Blaster DSP ports. Other ports read FFh.
uint8_t InPort(uint16_t port);
void OutPort(uint16_t port, uint8_t value);

// The 64,000 bytes of mode 19 picture memory at A000h.
uint8_t* PictureMemory();

// ---------------------------------------------------------------------------------------------
// Graphics library for the 640x350 16-colour screen

// EGA colour indices the viewer draws with.
constexpr int Black = 0, Blue = 1, LightGrey = 7, DarkGrey = 8, LightBlue = 9, LightGreen = 10, White = 15;

// Switches to mode 16 with the graphics context at its defaults (colour 15, fill 15, size 1).
// Returns false when there is no EGA/VGA adapter (GLIMMER_VIDEO=none).
bool InitGraphics();
void CloseGraphics();  // back to text mode 3

void SetColour(int colour);  // line and text colour
int GetColour();
void SetFillColour(int colour);  // solid fill
int GetFillColour();
void SetTextSize(int size);  // 1 to 3
int GetTextSize();

void DrawLine(int x1, int y1, int x2, int y2);  // inclusive ends, clipped
void FillBar(int x1, int y1, int x2, int y2);   // either corner order, clipped
void PutPixel(int x, int y, int colour);
int GetPixel(int x, int y);  // 0 outside the screen
// Text in the 8x8 font: only the glyph's set pixels are drawn, each as a size x size block.
void DrawText(int x, int y, std::string_view text);

// Saved rectangles: ImageSize bytes hold the corners' rectangle; parts outside the screen are
// saved as nothing and put back as nothing (what lies on screen is kept).
size_t ImageSize(int x1, int y1, int x2, int y2);
void GetImage(int x1, int y1, int x2, int y2, uint8_t* buffer);
void PutImage(int x, int y, const uint8_t* buffer);

// The screen's text as UTF-8 lines, top to bottom: in text mode the console; in mode 16 what
// DrawText put there and nothing has drawn over since, each line the texts on one baseline
// left to right, set in 8-pixel cells with at least a blank between two texts; in mode 19
// (a picture) nothing. Read only when a host asks (the clipboard, a page, a text shot).
std::string ScreenText();
// Text drawn some other way than DrawText (a letter painted as an icon) joins the text layer as
// if DrawText had drawn it at that place and size.
void NoteText(int x, int y, int size, std::string_view text);

// The 640x350 screen memory of mode 16, one colour index a pixel (read by tests and hosts).
const uint8_t* EgaScreen();
// The screen as the user sees it (mode 16 in EGA colours, mode 19 through the colour
// registers times 4), without the mouse pointer; width and height are set.
std::vector<uint8_t> ScreenPicture(int& width, int& height);

// The standard EGA palette as 0xRRGGBB.
extern const std::array<uint32_t, 16> EgaPalette;

// The 8x8 font of code page 437: 8 rows a glyph, bit 7 the leftmost pixel.
extern const uint8_t Font8x8[256][8];

// ---------------------------------------------------------------------------------------------
// Text console: an 80x25 screen of characters and colours, mirrored to the terminal.

constexpr int ConsoleColumns = 80;
constexpr int ConsoleRows = 25;

void ConsoleClear();
void ConsoleGotoXY(int column, int row);  // 1-based, as CRT's GotoXY
int ConsoleColumn();                      // 1-based cursor column
int ConsoleRow();                         // 1-based cursor row
void ConsoleTextColour(int colour);
void ConsoleWrite(std::string_view text);  // code page 437 bytes, no line end
void ConsoleWriteLine(std::string_view text = {});
// The character and colour at a cell (1-based), for tests and screenshots.
uint8_t ConsoleCharAt(int column, int row);
uint8_t ConsoleColourAt(int column, int row);
// The whole screen as 25 lines of UTF-8 with trailing blanks removed.
std::string ConsoleText();
// A line on standard output outside the console model (help, version, the closing note).
void WriteOutputLine(std::string_view text);
// Writes a message to standard error, not to the console model.
void WriteErrorLine(std::string_view text);
// A stop's last line (the run-time error report): written on the text console at the start of a
// line, so the window and the terminal mirror show it, and to standard error, unless standard
// error is the very file or terminal the console is mirrored to (then it would show twice).
void WriteErrorOnConsole(std::string_view text);

// ---------------------------------------------------------------------------------------------
// Keyboard: the BIOS buffer (15 keystrokes) and the key reader above it

bool BiosKeyWaiting();   // function 1: peek
uint16_t BiosReadKey();  // function 0: scan code << 8 | character; waits for a key
// The key reader: a key without a character gives 0, then its scan code on the next read.
bool KeyPressed();  // a key is in the buffer or a second half is pending
uint8_t ReadKey();  // waits for a key

// ---------------------------------------------------------------------------------------------
// Mouse driver (interrupt 33h) and interrupt vectors

struct FarPointer {
    uint16_t Segment = 0;
    uint16_t Offset = 0;
};

// DOS function 35h. Vectors 33h (mouse) and 67h (expanded memory) are modelled.
FarPointer GetInterruptVector(int number);
// A byte of conventional memory, as far as the machine models it (driver headers, vectors).
uint8_t PeekByte(FarPointer at);
// Hands the vectors back to DOS around the command interpreter's run and takes them again: a
// no-op here.
void SwapVectors();

// Mouse functions 1 (show), 2 (hide) and 3 (position and buttons) in the registers of
// interrupt 33h: ax = function; bx = buttons, cx = x, dx = y on return of function 3.
void MouseInterrupt(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx);
// Mouse function 9: the pointer shape, 16 screen-mask words then 16 pointer-mask words.
void SetMousePointer(int hotX, int hotY, const std::array<uint16_t, 32>& masks);
int MouseDisplayCounter();  // -1 at start; the pointer shows while it is 0

// ---------------------------------------------------------------------------------------------
// Processor: the registers the class test reads

// PUSHF/POPF round trip: writes FLAGS, returns what reads back.
uint16_t WriteReadFlags(uint16_t flags);
// The same with the 32-bit EFLAGS (80386 and later).
uint32_t WriteReadEflags(uint32_t eflags);
uint32_t ReadCr0();
void WriteCr0(uint32_t value);
uint32_t ReadEflags();

// ---------------------------------------------------------------------------------------------
// Files by DOS name in the current directory. Every call returns a DOS error number, 0 for
// success (2 not found, 3 path not found, 4 too many open files, 5 access denied, 100 read
// error, 101 write error, 103 file not open). Only plain files are files here: a folder, a
// device or a pipe under a file's name is refused (access denied), and a link is never followed.

namespace dos {
constexpr int FileNotFound = 2, PathNotFound = 3, TooManyOpenFiles = 4, AccessDenied = 5, DiskReadError = 100,
              DiskWriteError = 101, FileNotOpen = 103, OutOfMemory = 203;
}

using FileHandle = int;
constexpr FileHandle NoFile = -1;

int OpenFile(std::string_view name, FileHandle& handle);    // for reading
int CreateFile(std::string_view name, FileHandle& handle);  // new or emptied, for writing
int ReadFile(FileHandle handle, void* buffer, size_t length, size_t& got);
int WriteFile(FileHandle handle, const void* buffer, size_t length);
int SeekFile(FileHandle handle, uint32_t position);
int GetFileSize(FileHandle handle, uint32_t& size);
int CloseFile(FileHandle handle);
int RenameFile(std::string_view from, std::string_view to);
// Puts the file `from` in the place of `to` in one step, as a create of `to` written in full:
// a file `to` (in any case, or a link of that name, which is never followed) is replaced; a
// read-only one or a folder refuses it (access denied), as creating over it would.
int ReplaceFile(std::string_view from, std::string_view to);
int DeleteFile(std::string_view name);
// The program hands the file `name` of the current directory to the user: the host is told.
void HandOver(std::string_view name);
bool FileExists(std::string_view name);
// The whole file, for loaders that take a file in one piece (modules, samples).
int ReadWholeFile(std::string_view name, std::vector<uint8_t>& bytes);

// The host path a DOS name resolves to in the current directory ("" when the name is not a
// plain DOS name); for a name with no file, the upper-case name DOS would create.
std::string HostPath(std::string_view name);

char CurrentDrive();
int32_t FreeBytes();  // of the current drive; 2^31-1 at most, -1 when unknown

// ---------------------------------------------------------------------------------------------
// The command interpreter and the folder

// Runs the command interpreter with a DOS command tail (" /C maga.exe > nul") and waits; returns
// the program's exit status, or -1 when it could not be started; `reason`, when given, says why
// it failed. The machine's interpreter knows one program, the magazine's archive under its
// running name "maga.exe", and unpacks it in this process as its extractor would (exit codes 0
// unpacked, 1 no archive or a damaged one, 2 the folder refused a file): the archive's payload
// is data, read and checked, and no file's code is ever run. "> nul" is taken and changes
// nothing, as the unpacking writes no output.
int RunCommandInterpreter(std::string_view tail, std::string* reason = nullptr);

// Whether the file of the current folder is the magazine's archive (its payload checks out);
// `reason`, when given, says why not.
bool IsMagazineArchive(std::string_view name, std::string* reason = nullptr);

// Holds the current folder for this process until it ends; false when another process holds
// it (another viewer runs there).
bool LockFolder();

// Whether this process may write in the current folder (not a read-only mount, not another
// user's folder).
bool FolderWritable();

// ---------------------------------------------------------------------------------------------
// Printer LPT1: a raw byte device, each byte written at once

void OpenPrinter();
bool PrinterWrite(uint8_t byte);  // false when the byte did not reach the device

// ---------------------------------------------------------------------------------------------
// Clock

uint32_t Milliseconds();  // since the machine started
void Delay(uint32_t milliseconds);

// ---------------------------------------------------------------------------------------------
// Audio output for the module player: the host pulls interleaved stereo 16-bit frames from the
// renderer at the renderer's own rate and resamples them to its device. The renderer runs on
// the audio thread (window host) or inside the program's polls (headless, at virtual time),
// always with the audio lock held.

using AudioRenderer = void (*)(int16_t* frames, int count);
bool AudioOutputWorks();  // false under GLIMMER_AUDIO=none
// False when the frames go nowhere (a window or page without sound output): they are still
// pulled at the clock's pace, but nobody hears them.
bool StartAudio(AudioRenderer renderer, int rate);
void StopAudio();
void LockAudio();
void UnlockAudio();

}  // namespace pc
