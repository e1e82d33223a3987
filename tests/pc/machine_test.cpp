// The small PC: the graphics library (clipping, transparent text at sizes 1 to 3, saved and
// restored rectangles), the keyboard and key reader, the mouse driver's counter, files by DOS
// name with their error numbers, the printer, free space, the machine settings and what counts
// as a display.
#include "child_process.h"
#include "headless_machine.h"
#include "hosts/hosts.h"
#include "archive/magarchive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

namespace {

using namespace pc;
using testmachine::CurrentScreen;
using testmachine::PixelAt;
namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so Folder is constructed before SetUp
// starts the headless machine and is destroyed after the test body. The file tests rely on it:
// they use bare relative names for the host calls and the DOS calls alike.
class Machine : public ::testing::Test {
protected:
    void SetUp() override { testmachine::StartHeadless(); }
    testmachine::ScratchFolder Folder;
};

// Graphics library -----------------------------------------------------------------------------

TEST_F(Machine, BarsInEitherCornerOrderAndClipped) {
    // The whole 640x350 screen is painted blue first, so that each white pixel found later must
    // come from one of the three bars.
    SetFillColour(Blue);
    FillBar(0, 0, 639, 349);
    SetFillColour(White);
    FillBar(20, 30, 10, 25);      // corners given right-to-left and bottom-to-top
    FillBar(-10, -10, 2, 2);      // reaches past the top-left corner
    FillBar(630, 340, 700, 400);  // and past the bottom-right one
    auto s = CurrentScreen();
    // Both corners given are part of the bar: (10,25) and (20,30) are white, and column 21 is the
    // first one outside.
    EXPECT_EQ(PixelAt(s, 10, 25), White);
    EXPECT_EQ(PixelAt(s, 20, 30), White);
    EXPECT_EQ(PixelAt(s, 21, 30), Blue);
    EXPECT_EQ(PixelAt(s, 0, 0), White);
    // The bar from -10 to 2 keeps its true far corner when clipped. Were it shifted onto the
    // screen instead, it would cover 0 to 12 and make (3,3) white.
    EXPECT_EQ(PixelAt(s, 3, 3), Blue);
    EXPECT_EQ(PixelAt(s, 639, 349), White);
    EXPECT_EQ(PixelAt(s, 629, 349), Blue);
}

TEST_F(Machine, TextDrawsOnlyGlyphPixelsAtEachSize) {
    for (int size = 1; size <= 3; ++size) {
        // The background is repainted for each size, because text sets only the pixels of the
        // glyph and would leave the smaller text of the pass before visible between them.
        SetFillColour(Blue);
        FillBar(0, 0, 639, 349);
        SetColour(White);
        SetTextSize(size);
        DrawText(100, 100, "A#");
        auto s = CurrentScreen();
        for (int n = 0; n < 2; ++n) {
            const uint8_t* glyph = Font8x8[static_cast<uint8_t>("A#"[n])];
            for (int row = 0; row < 8 * size; ++row) {
                for (int col = 0; col < 8 * size; ++col) {
                    // Dividing by the size maps an enlarged pixel back to its font pixel. At size
                    // 3, column 7 gives 7 / 3 = 2, so the mask is 0x80 >> 2 = 0x20, the third
                    // pixel from the left.
                    bool set = (glyph[row / size] & (0x80 >> (col / size))) != 0;
                    // Characters advance by 8 * size pixels, so at size 2 the second one starts at
                    // x = 116. ASSERT ends the test at the first wrong pixel rather than reporting
                    // hundreds.
                    ASSERT_EQ(PixelAt(s, 100 + n * 8 * size + col, 100 + row), set ? White : Blue)
                        << "size " << size << " char " << n << " at " << col << "," << row;
                }
            }
        }
        EXPECT_EQ(PixelAt(s, 100 + 16 * size, 100), Blue);  // nothing past the last character
    }
    SetTextSize(1);
}

TEST_F(Machine, SavedRectangleComesBackExactly) {
    // Neighbouring pixels differ by 7 across and by 3 down, modulo 16, so an image put back one
    // column or one row off would not match.
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) PutPixel(x, y, (x * 7 + y * 3) % 16);
    auto before = CurrentScreen();
    // The buffer is sized from the same four corners that GetImage receives; the two calls must
    // agree, as GetImage is given no length to check against.
    std::vector<uint8_t> image(ImageSize(100, 50, 180, 90));
    GetImage(100, 50, 180, 90, image.data());
    SetFillColour(Black);
    // The black bar covers the saved rectangle with a margin on all sides, so whatever matches
    // afterwards can only have come from the image.
    FillBar(90, 40, 200, 100);
    PutImage(100, 50, image.data());
    auto after = CurrentScreen();
    for (int y = 50; y <= 90; ++y)
        for (int x = 100; x <= 180; ++x) ASSERT_EQ(PixelAt(after, x, y), PixelAt(before, x, y));
    // Column 99 lies just left of the restored rectangle and must keep the black of the bar.
    EXPECT_EQ(PixelAt(after, 99, 50), Black);
}

TEST_F(Machine, RectangleReachingPastTheEdgeKeepsOnlyWhatIsOnScreen) {
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) PutPixel(x, y, (x + y) % 16);
    auto before = CurrentScreen();
    // The rectangle runs to (700,400) while the screen ends at (639,349), so only 40 by 30 of its
    // pixels exist. The size is still asked for with the full corners, the same ones GetImage
    // gets.
    std::vector<uint8_t> image(ImageSize(600, 320, 700, 400));
    GetImage(600, 320, 700, 400, image.data());
    SetFillColour(White);
    FillBar(0, 0, 639, 349);
    PutImage(600, 320, image.data());
    auto after = CurrentScreen();
    // Only the part on the screen is compared: columns 600 to 639 and rows 320 to 349.
    for (int y = 320; y < 350; ++y)
        for (int x = 600; x < 640; ++x) ASSERT_EQ(PixelAt(after, x, y), PixelAt(before, x, y));
    // The pixels just left of and just above the image stay white. Rows packed with the wrong
    // width would spoil the comparison above, and a misplaced image would show here.
    EXPECT_EQ(PixelAt(after, 599, 320), White);
    EXPECT_EQ(PixelAt(after, 600, 319), White);
}

// Keyboard and mouse -------------------------------------------------------------------------

TEST_F(Machine, KeyReaderGivesZeroThenTheScanCode) {
    // One extended key in the script takes two reads: ReadKey first returns 0 to announce it, then
    // the code 72.
    hosts::headless::LoadScript("ext 72\n");
    ASSERT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 0);
    // The second half waits in the key reader: the BIOS buffer no longer holds it.
    EXPECT_FALSE(pc::Pc().Keys.size() > 0);
    // KeyPressed must also count the half kept in PendingScan. If it looked at the buffer alone, a
    // caller that polls before each read would never fetch the 72.
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 72);
    // Once the second half is handed out, PendingScan is back at -1, which marks that nothing is
    // waiting.
    EXPECT_EQ(pc::Pc().PendingScan, -1);
}

TEST_F(Machine, MouseDisplayCounter) {
    struct Step {
        uint16_t Function;
        int Counter;
    };
    EXPECT_EQ(MouseDisplayCounter(), -1);
    // Function 1 raises the counter and function 2 lowers it, but it stops at 0: the second 1
    // leaves it there. Hiding has no such stop within these steps, so two calls of 2 reach -2 and
    // need two calls of 1 to undo. The first element names Step so that the braced list has a
    // type.
    for (Step step : {Step{1, 0}, {1, 0}, {2, -1}, {2, -2}, {1, -1}, {1, 0}}) {
        // The registers are passed by reference and can be overwritten by the driver, so each step
        // starts with fresh ones.
        uint16_t ax = step.Function, bx = 0, cx = 0, dx = 0;
        MouseInterrupt(ax, bx, cx, dx);
        EXPECT_EQ(MouseDisplayCounter(), step.Counter) << "after function " << step.Function;
    }
}

TEST_F(Machine, ScriptClickIsSeenByOneReadingOnly) {
    hosts::headless::LoadScript("click 76 101\nkey x\n");
    // Function 3 reports the buttons in bx and the position in cx and dx.
    uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
    MouseInterrupt(ax, bx, cx, dx);
    EXPECT_EQ(bx, 1);
    EXPECT_EQ(cx, 76);
    EXPECT_EQ(dx, 101);
    // The function number is loaded again, since ax is passed by reference too. bx still holds 1
    // from the first reading, so the 0 expected below must be written by the driver.
    ax = 3;
    MouseInterrupt(ax, bx, cx, dx);
    EXPECT_EQ(bx, 0);
}

// Files ----------------------------------------------------------------------------------------

TEST_F(Machine, NamesMatchInAnyCaseAndNewFilesAreUpperCase) {
    testmachine::WriteBytes("intro30.doc", "hello");
    FileHandle h = NoFile;
    ASSERT_EQ(OpenFile("INTRO30.DOC", h), 0);
    // The buffer is larger than the five bytes in the file. A short read is no error: the call
    // returns 0 and the true length arrives in got.
    char buffer[8] = {};
    size_t got = 0;
    EXPECT_EQ(ReadFile(h, buffer, sizeof buffer, got), 0);
    EXPECT_EQ(std::string(buffer, got), "hello");
    EXPECT_EQ(CloseFile(h), 0);
    EXPECT_TRUE(FileExists("Intro30.Doc"));

    ASSERT_EQ(CreateFile("zuz30.doc", h), 0);
    EXPECT_EQ(WriteFile(h, "x", 1), 0);
    EXPECT_EQ(CloseFile(h), 0);
    // The name was given in lower case, yet the host file has the upper-case form.
    EXPECT_TRUE(fs::exists("ZUZ30.DOC"));
    EXPECT_FALSE(fs::exists("zuz30.doc"));

    // Creating a name that exists in another case empties that file, as DOS does.
    ASSERT_EQ(CreateFile("INTRO30.DOC", h), 0);
    EXPECT_EQ(CloseFile(h), 0);
    EXPECT_EQ(fs::file_size("intro30.doc"), 0u);
    // On a host file system that ignores case both spellings exist and are one file, which
    // equivalent() accepts. Where case counts, a second file beside the first fails the check.
    EXPECT_FALSE(fs::exists("INTRO30.DOC") && !fs::equivalent("INTRO30.DOC", "intro30.doc"));
}

TEST_F(Machine, DosErrorNumbers) {
    FileHandle h = NoFile;
    EXPECT_EQ(OpenFile("missing.doc", h), dos::FileNotFound);
    // This name and the next carry a folder part, and the answer is PathNotFound rather than the
    // FileNotFound that a bare missing name gets.
    EXPECT_EQ(OpenFile("../etc/passwd", h), dos::PathNotFound);
    EXPECT_EQ(OpenFile("sub/x.doc", h), dos::PathNotFound);
    EXPECT_EQ(DeleteFile("missing.doc"), dos::FileNotFound);
    // The target does not exist yet either, so this error can only be about the source. The two
    // files are written afterwards for the opposite case.
    EXPECT_EQ(RenameFile("missing.30", "maga.exe"), dos::FileNotFound);
    testmachine::WriteBytes("mag.30", "a");
    testmachine::WriteBytes("maga.exe", "b");
    EXPECT_EQ(RenameFile("mag.30", "MAGA.EXE"), dos::AccessDenied);  // the target exists
    testmachine::WriteBytes("locked.doc", "c");
    // POSIX lets a file be unlinked whatever its own mode, as only the permissions of the folder
    // count. The denial of DeleteFile therefore has to come from a check of the file layer itself.
    chmod("locked.doc", 0444);
    EXPECT_EQ(DeleteFile("LOCKED.DOC"), dos::AccessDenied);
    EXPECT_EQ(CreateFile("locked.doc", h), dos::AccessDenied);
    EXPECT_TRUE(fs::exists("locked.doc"));
    char byte = 0;
    size_t got = 0;
    // No open or create has succeeded in this test, so handle 7 belongs to no file.
    EXPECT_EQ(ReadFile(7, &byte, 1, got), dos::FileNotOpen);
    EXPECT_EQ(CloseFile(7), dos::FileNotOpen);
}

// The file layer takes only the names the archive takes (archive/dos_name.h): a host file under
// a device name or with a byte of 128 and up is no file of the folder, and stays as it is.
TEST_F(Machine, DeviceNamesAndHighBytesAreNoFilesOfTheFolder) {
    // The hex escape in the last name ends at the dot, which is no hex digit, so the name contains
    // the single byte 0x82 there.
    for (const char* name : {"CON", "nul.txt", "LPT1.PRN", "caf\x82.doc"}) {
        SCOPED_TRACE(name);
        // WriteBytes puts the file on the host under exactly this name, so the refusals below are
        // due to the name and not to a missing file.
        testmachine::WriteBytes(name, "host");
        FileHandle h = NoFile;
        EXPECT_EQ(OpenFile(name, h), dos::FileNotFound);
        EXPECT_FALSE(FileExists(name));
        EXPECT_NE(CreateFile(name, h), 0);
        EXPECT_NE(DeleteFile(name), 0);
        EXPECT_EQ(HostPath(name), "");
        // The contents are read last, after both CreateFile and DeleteFile were tried, to show
        // that neither emptied nor removed the host file.
        EXPECT_EQ(testmachine::ReadBytes(name), "host");
    }
}

TEST_F(Machine, TooManyOpenFiles) {
    testmachine::WriteBytes("a.doc", "a");
    std::vector<FileHandle> open;
    FileHandle h = NoFile;
    // The loop ends only at the first error, so it depends on the limit being enforced. The same
    // file can be opened again and again, and each opening uses up a handle.
    int error = 0;
    while ((error = OpenFile("a.doc", h)) == 0) open.push_back(h);
    EXPECT_EQ(error, dos::TooManyOpenFiles);
    EXPECT_EQ(open.size(), 15u);
    for (FileHandle f : open) CloseFile(f);
}

TEST_F(Machine, RenameMatchesAnyCaseAndKeepsTheNewNameAsGiven) {
    testmachine::WriteBytes("MAG.30", "archive");
    // Unlike CreateFile, which turns a new name into upper case, RenameFile leaves the new name in
    // the case it was given.
    EXPECT_EQ(RenameFile("mag.30", "maga.exe"), 0);
    EXPECT_TRUE(fs::exists("maga.exe"));
    EXPECT_FALSE(fs::exists("MAG.30"));
    EXPECT_EQ(RenameFile("MAGA.EXE", "mag.30"), 0);
    EXPECT_EQ(testmachine::ReadBytes("mag.30"), "archive");
}

// The machine's own command interpreter knows one program, the magazine's archive as
// "maga.exe" (any case, no execute bit needed), and unpacks it in this process; a file that is
// a program (a native one, a script) is never run, whatever it holds; what it cannot run says
// why and starts nothing.
TEST_F(Machine, CommandTailUnpacksTheArchiveAndRunsNoFilesCode) {
    // A missing file reads as an empty string, which lets the check after each run compare
    // done.txt without asking first whether it is there.
    auto bytesOf = [](const std::string& path) {
        return fs::exists(path) ? testmachine::ReadBytes(path) : std::string();
    };
    // The archive behind a real program: only its payload counts.
    std::vector<uint8_t> archive;
    for (char c : bytesOf("/usr/bin/touch")) archive.push_back(static_cast<uint8_t>(c));
    std::string ignored;
    ASSERT_TRUE(archive::AppendArchive({{"done.txt", {'o', 'k'}}}, archive, ignored));
    const std::string archiveBytes(archive.begin(), archive.end());
    const std::string noArchive = "no archive is attached, or it is cut short; nothing was unpacked";
    const std::string tooShort = "no archive is attached (the file is too short); nothing was unpacked";
    struct Case {
        const char* What;
        std::string File;  // written as MAGA.EXE, or none when empty
        const char* Tail;
        // The table uses three results: 0 when the archive was unpacked, 1 when MAGA.EXE was found
        // but holds no usable archive, and -1 when the command itself was refused or names no
        // program.
        int Status;
        std::string Reason;
    };
    const Case cases[] = {
        {"the archive", archiveBytes, " /C maga.exe > nul", 0, ""},
        {"in any case, arguments aside", archiveBytes, " /C Maga.Exe done.txt >nul", 0, ""},
        {"a native program", bytesOf("/usr/bin/touch"), " /C maga.exe done.txt > nul", 1, noArchive},
        {"a script", "#!/bin/sh\ntouch done.txt\n", " /C maga.exe > nul", 1, tooShort},
        {"no such program", "", " /C maga.exe > nul", -1, "Bad command or file name"},
        {"another program", archiveBytes, " /C other.exe", -1,
         "this machine runs no program but the magazine's archive"},
        {"not /C", archiveBytes, " maga.exe", -1, "the command interpreter runs only a /C command"},
        {"a pipe", archiveBytes, " /C maga.exe | more", -1, "pipes and input redirection are not supported"},
        {"output to a file", archiveBytes, " /C maga.exe > out.txt", -1, "only output to nul can be redirected"},
    };
    // This file holds a good archive under another name, so the row for another program can fail
    // only because of the name. The loop removes MAGA.EXE and done.txt but leaves this one in
    // place.
    testmachine::WriteBytes("OTHER.EXE", archiveBytes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Both files may be left from the row before. A done.txt from an earlier unpacking would
        // make a refused command look as if it had run.
        fs::remove("MAGA.EXE");
        fs::remove("done.txt");
        if (!c.File.empty()) testmachine::WriteBytes("MAGA.EXE", c.File);
        // The text is filled in beforehand so that the successful rows, which expect an empty
        // reason, prove that the call clears it.
        std::string reason = "stale";
        EXPECT_EQ(RunCommandInterpreter(c.Tail, &reason), c.Status);
        EXPECT_EQ(reason, c.Reason);
        EXPECT_EQ(bytesOf("done.txt"), c.Status == 0 ? "ok" : "") << "only an unpacking leaves its file";
        // Had the native program or the script run, its touch would have left an empty done.txt,
        // which bytesOf cannot tell from a missing one. This check for the file's existence tells
        // them apart.
        EXPECT_TRUE(FileExists("done.txt") == (c.Status == 0)) << "the folder is read again after the run";
    }
}

// A pipe or a folder under a file's name is refused at once, a link is not followed.
TEST_F(Machine, OnlyPlainFilesAreFiles) {
    testmachine::WriteBytes("outside.txt", "outside");
    // A relative link target would be resolved from the folder of the link; the absolute path
    // makes it a working link to a real file, so the refusal is due to its being a link.
    fs::create_symlink(fs::absolute("outside.txt"), "link.doc");
    // Opening a pipe for reading normally waits for a writer, and there is none here, so the test
    // would hang if OpenFile simply opened it.
    ASSERT_EQ(mkfifo("pipe.doc", 0644), 0);
    fs::create_directory("folder.doc");
    for (const char* name : {"link.doc", "pipe.doc", "folder.doc"}) {
        SCOPED_TRACE(name);
        FileHandle h = NoFile;
        EXPECT_EQ(OpenFile(name, h), dos::AccessDenied);
        EXPECT_EQ(CreateFile(name, h), dos::AccessDenied);
        EXPECT_FALSE(FileExists(name));
    }
    // Creating link.doc through the link would have emptied outside.txt.
    EXPECT_EQ(testmachine::ReadBytes("outside.txt"), "outside");
}

// The folder is read once and kept while nothing changes it; what the program creates, renames
// or deletes, and what another program adds or takes away, is seen at the next call.
TEST_F(Machine, TheFolderAsReadStaysTrueToTheDisk) {
    testmachine::WriteBytes("one.doc", "1");
    EXPECT_TRUE(FileExists("ONE.DOC"));
    testmachine::WriteBytes("two.doc", "2");  // by another program, just after the folder was read
    EXPECT_TRUE(FileExists("two.doc"));
    // This removal goes straight to the host, past the file layer, so a folder listing kept from
    // the lookups above would still contain the name.
    fs::remove("one.doc");
    FileHandle h = NoFile;
    EXPECT_EQ(OpenFile("one.doc", h), dos::FileNotFound);
    EXPECT_FALSE(FileExists("one.doc"));
    // Only the case changes on the host. The open that follows needs the new spelling to reach the
    // file where the host tells cases apart.
    fs::rename("two.doc", "TWO.DOC");
    ASSERT_EQ(OpenFile("two.doc", h), 0);
    EXPECT_EQ(CloseFile(h), 0);
    EXPECT_EQ(RenameFile("two.doc", "three.doc"), 0);
    EXPECT_FALSE(FileExists("two.doc"));
    EXPECT_TRUE(FileExists("THREE.DOC"));
    EXPECT_EQ(DeleteFile("three.doc"), 0);
    EXPECT_FALSE(FileExists("three.doc"));
}

// Printer --------------------------------------------------------------------------------------

TEST_F(Machine, PrinterFileAppearsOnlyWhenSomethingIsPrinted) {
    pc::Pc().Settings.Printer = "LPT1.PRN";
    // Opening the printer creates no file yet; the first byte written does.
    OpenPrinter();
    EXPECT_FALSE(fs::exists("LPT1.PRN"));
    EXPECT_TRUE(PrinterWrite('A'));
    EXPECT_TRUE(PrinterWrite('\r'));
    // The file is read with no closing call in between, so each byte must have reached it by the
    // time PrinterWrite returns. The carriage return is stored as it is, with no line feed added.
    EXPECT_EQ(testmachine::ReadBytes("LPT1.PRN"), "A\r");
}

TEST_F(Machine, PrinterThatFailsReportsEveryByte) {
    // A pipe that nobody reads is a printer that is not connected: opening it does not wait.
    const std::string pipe = fs::absolute("unread.fifo").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    // The three devices fail at different points: /dev/full opens but refuses the data, the second
    // path cannot be opened at all, and the pipe has no reader.
    for (const char* device : {"/dev/full", "/no/such/folder/printer", pipe.c_str()}) {
        pc::Pc().Settings.Printer = device;
        OpenPrinter();
        EXPECT_FALSE(PrinterWrite('A')) << device;
        // The second byte fails as well, so a failure is not reported once and then forgotten.
        EXPECT_FALSE(PrinterWrite('B')) << device;
    }
}

// Settings -------------------------------------------------------------------------------------

TEST(MachineSettings, EachVariable) {
    struct Case {
        const char* Name;
        const char* Value;
        bool Good;
    };
    // The shot size rows mark the limits: 8192 is accepted as a width and 8193 is not, a height of
    // 0 is refused, and so are a missing part, a third part and a leading plus sign.
    const Case cases[] = {
        {"GLIMMER_VIDEO", "none", true},
        {"GLIMMER_VIDEO", "vga", false},
        {"GLIMMER_AUDIO", "none", true},
        {"GLIMMER_AUDIO", "loud", false},
        {"GLIMMER_MOUSE", "iret", true},
        {"GLIMMER_MOUSE", "yes", false},
        {"GLIMMER_CPU", "386-cr0-fixed", true},
        {"GLIMMER_CPU", "586", false},
        {"GLIMMER_EMS", "1", true},
        {"GLIMMER_EMS", "2", false},
        {"GLIMMER_SB", "260", true},
        {"GLIMMER_SB", "290", false},
        {"GLIMMER_SB", "stuck", true},
        {"GLIMMER_FREE_BYTES", "-1", true},
        {"GLIMMER_FREE_BYTES", "lots", false},
        {"GLIMMER_DRIVE", "b", true},
        {"GLIMMER_DRIVE", "bb", false},
        {"GLIMMER_PACE", "off", true},
        {"GLIMMER_PACE", "fast", false},
        {"GLIMMER_SCALE", "square", true},
        {"GLIMMER_SCALE", "blurry", false},
        {"GLIMMER_SHOT_SIZE", "8192x1", true},
        {"GLIMMER_SHOT_SIZE", "800x0", false},
        {"GLIMMER_SHOT_SIZE", "8193x600", false},
        {"GLIMMER_SHOT_SIZE", "800", false},
        {"GLIMMER_SHOT_SIZE", "800x600x2", false},
        {"GLIMMER_SHOT_SIZE", "+800x600", false},
    };
    // One variable is set at a time and removed again, so that an error can only belong to the row
    // being tested.
    for (const Case& c : cases) {
        ::setenv(c.Name, c.Value, 1);
        std::string error;
        ReadMachineSettings(error);
        EXPECT_EQ(error.empty(), c.Good) << c.Name << "=" << c.Value << ": " << error;
        ::unsetenv(c.Name);
    }
    ::setenv("GLIMMER_VIDEO", "headless", 1);
    ::setenv("GLIMMER_CPU", "286", 1);
    ::setenv("GLIMMER_SB", "260", 1);
    ::setenv("GLIMMER_DRIVE", "b", 1);
    ::setenv("GLIMMER_FREE_BYTES", "2399999", 1);
    ::setenv("GLIMMER_LPT1", "/dev/full", 1);
    ::setenv("GLIMMER_SHOT_SIZE", "700x525", 1);
    std::string error;
    MachineSettings m = ReadMachineSettings(error);
    EXPECT_EQ(m.Video, VideoKind::Headless);
    EXPECT_EQ(m.Audio, AudioKind::Null);  // headless renders and plays nothing by default
    EXPECT_FALSE(m.Pace);
    EXPECT_EQ(m.Cpu, CpuKind::I286);
    // The value is read as hexadecimal: the text 260 becomes 0x260, which is 608 in decimal.
    EXPECT_EQ(m.SoundBlasterBase, 0x260);
    EXPECT_EQ(m.Drive, 'B');
    EXPECT_EQ(m.FreeBytes, 2399999);
    EXPECT_EQ(m.Printer, "/dev/full");
    EXPECT_EQ(m.ShotWidth, 700);
    EXPECT_EQ(m.ShotHeight, 525);
    for (const char* name : {"GLIMMER_VIDEO", "GLIMMER_CPU", "GLIMMER_SB", "GLIMMER_DRIVE", "GLIMMER_FREE_BYTES",
                             "GLIMMER_LPT1", "GLIMMER_SHOT_SIZE"})
        ::unsetenv(name);
    m = ReadMachineSettings(error);
    EXPECT_EQ(m.Video, VideoKind::Window);
    EXPECT_TRUE(m.Pace);
    EXPECT_EQ(m.Cpu, CpuKind::I486);
    EXPECT_EQ(m.SoundBlasterBase, 0x220);
    EXPECT_EQ(m.Printer, "LPT1.PRN");
    EXPECT_EQ(m.ShotWidth, 0);
}

// Every word each word-setting accepts gives its own value, whatever the video kind makes the
// defaults, so no word falls through to a default that happens to agree.
TEST(MachineSettings, EveryWordGivesItsValue) {
    struct Case {
        const char* Name;
        const char* Word;
        // A lambda without captures converts to a plain function pointer, so each row can carry
        // its own check of the one field its word sets.
        bool (*Holds)(const MachineSettings&);
    };
    const Case cases[] = {
        {"GLIMMER_VIDEO", "window", [](const MachineSettings& m) { return m.Video == VideoKind::Window; }},
        {"GLIMMER_VIDEO", "headless", [](const MachineSettings& m) { return m.Video == VideoKind::Headless; }},
        {"GLIMMER_VIDEO", "none", [](const MachineSettings& m) { return m.Video == VideoKind::None; }},
        {"GLIMMER_AUDIO", "sdl", [](const MachineSettings& m) { return m.Audio == AudioKind::Sdl; }},
        {"GLIMMER_AUDIO", "null", [](const MachineSettings& m) { return m.Audio == AudioKind::Null; }},
        {"GLIMMER_AUDIO", "none", [](const MachineSettings& m) { return m.Audio == AudioKind::None; }},
        {"GLIMMER_MOUSE", "present", [](const MachineSettings& m) { return m.Mouse == MouseKind::Present; }},
        {"GLIMMER_MOUSE", "none", [](const MachineSettings& m) { return m.Mouse == MouseKind::None; }},
        {"GLIMMER_MOUSE", "iret", [](const MachineSettings& m) { return m.Mouse == MouseKind::Iret; }},
        {"GLIMMER_CPU", "8086", [](const MachineSettings& m) { return m.Cpu == CpuKind::I8086; }},
        {"GLIMMER_CPU", "286", [](const MachineSettings& m) { return m.Cpu == CpuKind::I286; }},
        {"GLIMMER_CPU", "386", [](const MachineSettings& m) { return m.Cpu == CpuKind::I386; }},
        {"GLIMMER_CPU", "386-cr0-fixed", [](const MachineSettings& m) { return m.Cpu == CpuKind::I386Cr0Fixed; }},
        {"GLIMMER_CPU", "486", [](const MachineSettings& m) { return m.Cpu == CpuKind::I486; }},
        {"GLIMMER_EMS", "0", [](const MachineSettings& m) { return !m.Ems; }},
        {"GLIMMER_EMS", "1", [](const MachineSettings& m) { return m.Ems; }},
        {"GLIMMER_PACE", "386", [](const MachineSettings& m) { return m.Pace; }},
        {"GLIMMER_PACE", "off", [](const MachineSettings& m) { return !m.Pace; }},
        {"GLIMMER_SCALE", "sharp", [](const MachineSettings& m) { return m.Scale == ScaleKind::Sharp; }},
        {"GLIMMER_SCALE", "nearest", [](const MachineSettings& m) { return m.Scale == ScaleKind::Nearest; }},
        {"GLIMMER_SCALE", "linear", [](const MachineSettings& m) { return m.Scale == ScaleKind::Linear; }},
        {"GLIMMER_SCALE", "square", [](const MachineSettings& m) { return m.Scale == ScaleKind::Square; }},
    };
    // The defaults for sound and pace depend on the video kind, so one kind alone would prove too
    // little. With headless, null sound is already the default, and only the window pass shows
    // that the word null is read; for sdl it is the other way round.
    for (const char* video : {"window", "headless"}) {
        for (const Case& c : cases) {
            // In the GLIMMER_VIDEO rows the second setenv replaces the value set by the first, so
            // the word under test wins.
            SCOPED_TRACE(std::string("GLIMMER_VIDEO=") + video + " " + c.Name + "=" + c.Word);
            ::setenv("GLIMMER_VIDEO", video, 1);
            ::setenv(c.Name, c.Word, 1);
            std::string error;
            MachineSettings m = ReadMachineSettings(error);
            ::unsetenv(c.Name);
            ::unsetenv("GLIMMER_VIDEO");
            EXPECT_EQ(error, "");
            EXPECT_TRUE(c.Holds(m));
        }
    }
}

// Every bad value is named, one a line in the order the settings are read, and each setting
// keeps its default; the defaults that follow the video kind and the sound card follow them.
TEST(MachineSettings, BadValuesAreAllReportedAndDefaultsFollowVideoAndAudio) {
    const std::pair<const char*, const char*> bad[] = {
        {"GLIMMER_VIDEO", "vga"}, {"GLIMMER_AUDIO", "loud"},   {"GLIMMER_MOUSE", "yes"},     {"GLIMMER_CPU", "586"},
        {"GLIMMER_EMS", "2"},     {"GLIMMER_SB", "22g"},       {"GLIMMER_FREE_BYTES", "1k"}, {"GLIMMER_DRIVE", "1"},
        {"GLIMMER_PACE", "fast"}, {"GLIMMER_SCALE", "blurry"},
    };
    for (const auto& [name, value] : bad) ::setenv(name, value, 1);
    std::string error;
    MachineSettings m = ReadMachineSettings(error);
    for (const auto& [name, value] : bad) ::unsetenv(name);
    // The messages are joined by line breaks with none after the last. The array above lists the
    // variables in this same order.
    EXPECT_EQ(error,
              "Unknown value \"vga\" for GLIMMER_VIDEO\n"
              "Unknown value \"loud\" for GLIMMER_AUDIO\n"
              "Unknown value \"yes\" for GLIMMER_MOUSE\n"
              "Unknown value \"586\" for GLIMMER_CPU\n"
              "Unknown value \"2\" for GLIMMER_EMS\n"
              "Unknown value \"22g\" for GLIMMER_SB\n"
              "Unknown value \"1k\" for GLIMMER_FREE_BYTES\n"
              "Unknown value \"1\" for GLIMMER_DRIVE\n"
              "Unknown value \"fast\" for GLIMMER_PACE\n"
              "Unknown value \"blurry\" for GLIMMER_SCALE");
    EXPECT_EQ(m.Video, VideoKind::Window);
    EXPECT_EQ(m.Audio, AudioKind::Sdl);
    EXPECT_EQ(m.Mouse, MouseKind::Present);
    EXPECT_EQ(m.Cpu, CpuKind::I486);
    EXPECT_FALSE(m.Ems);
    EXPECT_EQ(m.SoundBlasterBase, 0x220);
    EXPECT_FALSE(m.FreeBytesSet);
    EXPECT_EQ(m.Drive, 'C');
    EXPECT_TRUE(m.Pace);
    EXPECT_EQ(m.Scale, ScaleKind::Sharp);

    struct Case {
        const char* Video;    // GLIMMER_VIDEO, "" for not set
        const char* Audio;    // GLIMMER_AUDIO
        const char* Blaster;  // GLIMMER_SB
        AudioKind AudioAs;
        bool Pace;
        int Base;
        bool Stuck;
    };
    // Without GLIMMER_SB the card follows the sound: sound none gives base 0, otherwise 0x220. A
    // value that is given wins over that, so 260 keeps 0x260 even with sound none, and stuck gives
    // 0x220 with its flag set. An empty variable counts as not set.
    const Case cases[] = {
        {"", "", "", AudioKind::Sdl, true, 0x220, false},
        {"headless", "", "", AudioKind::Null, false, 0x220, false},
        {"none", "", "", AudioKind::Null, false, 0x220, false},
        {"", "none", "", AudioKind::None, true, 0, false},
        {"headless", "none", "260", AudioKind::None, false, 0x260, false},
        {"", "none", "stuck", AudioKind::None, true, 0x220, true},
        {"", "sdl", "none", AudioKind::Sdl, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("video \"") + c.Video + "\" audio \"" + c.Audio + "\" sb \"" + c.Blaster + "\"");
        ::setenv("GLIMMER_VIDEO", c.Video, 1);
        ::setenv("GLIMMER_AUDIO", c.Audio, 1);
        ::setenv("GLIMMER_SB", c.Blaster, 1);
        // The string still holds the ten messages from the bad values above.
        error.clear();
        m = ReadMachineSettings(error);
        for (const char* name : {"GLIMMER_VIDEO", "GLIMMER_AUDIO", "GLIMMER_SB"}) ::unsetenv(name);
        EXPECT_EQ(error, "");
        EXPECT_EQ(m.Audio, c.AudioAs);
        EXPECT_EQ(m.Pace, c.Pace);
        EXPECT_EQ(m.SoundBlasterBase, c.Base);
        EXPECT_EQ(m.SoundBlasterStuck, c.Stuck);
    }
}

// The window host counts SDL's drivers that draw nowhere as no display, unless they were asked
// for; each case in a child of its own, as SDL and the environment are the process's.
TEST(MachineDisplay, DriversThatDrawNowhereOpenOnlyWhenAskedFor) {
    struct Case {
        const char* Driver;  // SDL_VIDEODRIVER; "" for none asked
        bool Opens;
    };
    for (Case c : {Case{"", false}, {"offscreen", true}, {"dummy", true}}) {
        int code = testchild::RunInChild([&] {
            // With both display variables empty and the runtime folder pointed elsewhere, SDL
            // finds no desktop to open a window on. The row with no driver asked for is then left
            // with those that draw nowhere.
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) ::setenv(name, "", 1);
            ::setenv("XDG_RUNTIME_DIR", "/", 1);
            ::setenv("SDL_VIDEODRIVER", c.Driver, 1);
            // _exit ends the child at once, without running the exit handlers it shares with the
            // test process; the exit code carries the answer back.
            _exit(hosts::WindowHost.Open() ? 10 : 11);
        });
        EXPECT_EQ(code, c.Opens ? 10 : 11) << "SDL_VIDEODRIVER=" << c.Driver;
    }
}

TEST_F(Machine, FreeBytesAsASigned32BitNumber) {
    struct Case {
        int64_t Set;
        int32_t Reported;
    };
    // 3000000000 is above INT32_MAX, 2147483647, and must be capped; a plain conversion to 32 bits
    // would give -1294967296. The -1 passes through unchanged.
    for (Case c : {Case{3000000000LL, INT32_MAX}, {2400000, 2400000}, {-1, -1}}) {
        pc::Pc().Settings.FreeBytesSet = true;
        pc::Pc().Settings.FreeBytes = c.Set;
        EXPECT_EQ(FreeBytes(), c.Reported) << c.Set;
    }
    // The -1 of the last row is still stored in FreeBytes, so a result above 0 shows that it is
    // ignored while the flag is off.
    pc::Pc().Settings.FreeBytesSet = false;
    EXPECT_GT(FreeBytes(), 0);
}

TEST_F(Machine, ProcessorRegistersByModel) {
    struct Case {
        CpuKind Cpu;
        bool HighFlagsStick;  // 8086: bits 12-15 read back set
        bool HighFlagsClear;  // 286 real mode: they read back clear
        bool AlignmentFlag;   // 486: bit 18 of EFLAGS toggles
        bool Cr0Bit4;         // 386: bit 4 of CR0 toggles
    };
    for (Case c : {Case{CpuKind::I8086, true, false, false, true},
                   {CpuKind::I286, false, true, false, true},
                   {CpuKind::I386, false, false, false, true},
                   {CpuKind::I386Cr0Fixed, false, false, false, false},
                   {CpuKind::I486, false, false, true, true}}) {
        pc::Pc().Settings.Cpu = c.Cpu;
        // Zeros are written here and ones on the next line, because each model is told by the bits
        // that ignore the write. From the 386 on, bits 12 to 15 neither all stick at one nor all
        // clear.
        EXPECT_EQ((WriteReadFlags(0x0000) & 0xF000) == 0xF000, c.HighFlagsStick);
        EXPECT_EQ((WriteReadFlags(0xF000) & 0xF000) == 0, c.HighFlagsClear);
        EXPECT_EQ((WriteReadEflags(1u << 18) & (1u << 18)) != 0, c.AlignmentFlag);
        uint32_t cr0 = ReadCr0();
        // Flipping the bit, rather than setting it, makes the comparison work whatever its value
        // was before. The register is put back afterwards for the next model.
        WriteCr0(cr0 ^ 0x10);
        EXPECT_EQ(ReadCr0() != cr0, c.Cr0Bit4);
        WriteCr0(cr0);
    }
}

TEST_F(Machine, ExpandedMemoryDriverName) {
    for (bool ems : {false, true}) {
        pc::Pc().Settings.Ems = ems;
        // Only the segment of the vector is used. A DOS device driver has its header at the start
        // of its segment, with the eight-character name at offset 0x0A.
        FarPointer v = GetInterruptVector(0x67);
        std::string name;
        for (uint16_t i = 0; i < 8; ++i)
            name += static_cast<char>(PeekByte(FarPointer{v.Segment, static_cast<uint16_t>(0x0A + i)}));
        EXPECT_EQ(name == "EMMXXXX0", ems);
    }
}

TEST_F(Machine, RetraceBitFollowsTheFrameClock) {
    uint32_t start = Milliseconds();
    for (int frame = 0; frame < 70; ++frame) {
        // Bit 3 of port 0x3DA is set during the vertical retrace. This loop waits for it to begin
        // and the next for it to end; without the second, one retrace would be counted many times.
        while ((InPort(0x3DA) & 8) == 0) {
        }
        while ((InPort(0x3DA) & 8) != 0) {
        }
    }
    uint32_t took = Milliseconds() - start;
    // The count may start at any point of a frame, so the total can be off by up to one frame,
    // about 14.3 ms at 70 Hz. The limits allow 15 ms either way.
    EXPECT_GE(took, 985u);  // 70 retraces: one second of the 70 Hz clock
    EXPECT_LE(took, 1015u);
}

TEST_F(Machine, ColourRegistersAutoIncrement) {
    SetBiosVideoMode(VgaMode);
    OutPort(0x3C8, 2);
    // Three bytes make up one register, and the index then moves on by itself. Register 2 starts
    // at byte 6, so the fourth value, 40, lands at byte 9, the first byte of register 3.
    for (uint8_t v : {10, 20, 30, 40}) OutPort(0x3C9, v);
    EXPECT_EQ(ColourRegisters()[6], 10);
    EXPECT_EQ(ColourRegisters()[9], 40);
    // Port 0x3C7 sets the index for reading, as 0x3C8 did for writing, and reads advance in the
    // same way.
    OutPort(0x3C7, 2);
    EXPECT_EQ(InPort(0x3C9), 10);
    EXPECT_EQ(InPort(0x3C9), 20);
    uint8_t block[6] = {63, 0, 0, 0, 63, 0};
    // Register 255 starts at byte 765 and the table ends after 768 bytes, so only the first three
    // bytes of the block have a place.
    LoadColourRegisters(255, 2, block);  // the second entry would fall past the last register
    EXPECT_EQ(ColourRegisters()[765], 63);
}

// The host hears of every start and stop of the music, whichever way the frames go: the page,
// whose queue the main loop feeds, drops what it queued when a tune stops.
int AudioStops = 0;
// The replacement host functions capture nothing, so the test passes them the path, and gets the
// count of stops back, through variables at namespace scope.
AudioPath StartPath = AudioPath::Loop;

TEST(MachineAudio, EveryStopReachesTheHostWhateverTheAudioPath) {
    // The host is a copy, so replacing its two audio functions leaves HeadlessHost unchanged for
    // the other tests.
    Host host = hosts::HeadlessHost;
    host.StartAudio = [](AudioRenderer, int) { return StartPath; };
    host.StopAudio = [] { ++AudioStops; };
    for (AudioPath path : {AudioPath::Loop, AudioPath::Device, AudioPath::Muted}) {
        SCOPED_TRACE(static_cast<int>(path));
        StartPath = path;
        ASSERT_TRUE(StartMachine(MachineSettings{}, host));
        // StartAudio returns false only for the muted path. The renderer fills 2 * count samples,
        // as each frame holds two.
        EXPECT_EQ(
            StartAudio([](int16_t* frames, int count) { std::fill(frames, frames + 2 * count, int16_t{1}); }, 22000),
            path != AudioPath::Muted);
        // The count is cleared after starting, so that only the StopAudio below is measured. It
        // must reach the host exactly once, even on the muted path, where StartAudio reported
        // false.
        AudioStops = 0;
        StopAudio();
        EXPECT_EQ(AudioStops, 1);
    }
    // The machine is started again in the usual headless way, so that the host with the counting
    // functions does not stay in use after this test.
    testmachine::StartHeadless();
}

}  // namespace
