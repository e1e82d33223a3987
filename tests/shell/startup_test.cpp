// Start-up: the refused runs with their exact lines and exit codes (run through the real viewer,
// since they end the process), the unpacking through the archive under its temporary name, the
// options matched exactly, the console rows, the probes on the machine's ports, registers and
// vectors, and the playback rate table.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "../headless_machine.h"
#include "../session_support.h"
#include "screens/screens.h"
#include "shell/shell.h"

namespace {

using namespace testmachine;

// A stand-in for the content archive: a shell script that writes a card for the intro, a file
// to show it ran, and some output that must not reach the viewer's console.
void WriteFakeArchive(const fs::path& folder) {
  // Where file names differ by case, MAG.30 and mag.30 would be two files side by side. Removing a
  // name that is not there does no harm.
  fs::remove(folder / "MAG.30");   // the name a run before this one left it under
  // The doubled backslashes reach the shell as \r and \n, and its printf turns them into CR LF.
  // The file just written also needs the execute permission set below before it can be run as a
  // program.
  WriteBytes(folder / "mag.30",
             "#!/bin/sh\n"
             "printf 'Intro\\r\\nHello from the archive\\r\\n' > intro30.doc\n"
             "echo ran > unpacked.txt\n"
             "echo 'archive talking'\n");
  ::chmod((folder / "mag.30").c_str(), 0755);
}

// Content an earlier run left behind.
void WriteOldContent(const fs::path& folder) {
  // The names mix upper and lower case, and doombatt.zip is a bonus file that a session may keep.
  // Start-up is expected to delete these too.
  for (const char* name : {"intro30.doc", "ONE.MOD", "A.ICO", "doombatt.zip"}) WriteBytes(folder / name, "old");
}

// ---------------------------------------------------------------------------------------------
// Runs that stop: the real viewer, its console lines on standard output and its exit code.

class StartupRun : public ::testing::Test {
 protected:
  // Settings come first here, since nearly all the cases differ in them; RunViewer takes them
  // last. The empty script serves the runs that stop during start-up.
  session::Result Run(const std::vector<std::pair<std::string, std::string>>& settings,
                      const std::vector<std::string>& args = {}, const std::string& script = "") {
    return session::RunViewer(Folder.Path, script, args, settings);
  }
  // The cases of one test share this folder, so each round has to put back or remove the files
  // that its checks depend on.
  ScratchFolder Folder;
};

// Start-up refuses these machines before it unpacks, but after it has deleted the old content. The
// output is compared whole, so a line of a later phase, such as "Initialising", would fail the
// case.
TEST_F(StartupRun, RefusedMachinesStopWithTheirLinesAndExitCodeOne) {
  const std::string removing = "Removing old files...\n";
  const std::string space =
      "An error has occured\n"
      "There doesn't seem to be enough space on the current\n"
      "hard disk to allow the magazine work correctly. We suggest\n"
      "that you free up some more space!\n";
  struct Case {
    std::string What;
    std::vector<std::pair<std::string, std::string>> Settings;
    std::string Out;
  };
  // The space limit is 2,400,000 bytes: 2,399,999 is one too few, while the 8086 case has exactly
  // enough and so gets as far as the processor's refusal. A drive given as "a" is named as A in
  // the message.
  const Case cases[] = {
      {"drive B", {{"GLIMMER_DRIVE", "B"}},
       removing + "Error\n This program MUST be run from your hard drive, not drive B\n"},
      {"drive a", {{"GLIMMER_DRIVE", "a"}},
       removing + "Error\n This program MUST be run from your hard drive, not drive A\n"},
      {"2,399,999 bytes", {{"GLIMMER_FREE_BYTES", "2399999"}}, removing + space},
      {"space unknown", {{"GLIMMER_FREE_BYTES", "-1"}}, removing + space},
      {"an 8086", {{"GLIMMER_CPU", "8086"}, {"GLIMMER_FREE_BYTES", "2400000"}},
       removing + "Error, 8088/8086 detected, this program requires a minimum\n286 to run.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Both are written again for each case. The run deletes ONE.MOD, so without a new copy the
    // last check would hold in later rounds whatever start-up did.
    WriteFakeArchive(Folder.Path);
    WriteOldContent(Folder.Path);
    session::Result r = Run(c.Settings);
    // A confirmed exit also ends with code 1, so it is the exact output below that tells a refusal
    // from a normal end.
    EXPECT_EQ(r.ExitCode, 1) << r.Err;
    EXPECT_EQ(r.Out, c.Out);
    EXPECT_EQ(r.Err, "");
    EXPECT_FALSE(fs::exists(Folder.Path / "unpacked.txt")) << "nothing is unpacked";
    EXPECT_TRUE(fs::exists(Folder.Path / "mag.30"));
    EXPECT_FALSE(fs::exists(Folder.Path / "ONE.MOD")) << "old content goes before the checks";
  }
}

// Both failures come after the machine checks and the "Initialising" line, when start-up turns to
// the archive. The exit code is the same number that the runtime error line shows: 2 for the
// missing archive, 5 for the taken name.
TEST_F(StartupRun, ArchiveMissingOrItsTemporaryNameTakenStopsWithTheFileError) {
  struct Case {
    std::string What;
    bool Archive, Taken;
    int Code;
  };
  // The loop never removes maga.exe, so the case that needs the name free comes first.
  for (const Case& c : {Case{"no mag.30", false, false, 2}, Case{"maga.exe already there", true, true, 5}}) {
    SCOPED_TRACE(c.What);
    fs::remove_all(Folder.Path / "mag.30");
    if (c.Archive) WriteFakeArchive(Folder.Path);
    if (c.Taken) WriteBytes(Folder.Path / "maga.exe", "someone else's");
    // Old content is laid out even though the run must fail, so that the checks at the end can
    // show that the deletion came before the stop.
    WriteOldContent(Folder.Path);
    // Exactly 2,400,000 free bytes pass the check.
    session::Result r = Run({{"GLIMMER_FREE_BYTES", "2400000"}});
    EXPECT_EQ(r.ExitCode, c.Code);
    // Standard error gets the stop's line alone, while standard output has it after the two lines
    // of start-up.
    EXPECT_EQ(r.Err, "Runtime error " + std::to_string(c.Code) + "\n");
    // The stop's line is on the text console too, right under the last line start-up wrote.
    EXPECT_EQ(r.Out, "Removing old files...\nInitialising, please wait a few minutes...\nRuntime error " +
                         std::to_string(c.Code) + "\n");
    for (const char* name : {"intro30.doc", "ONE.MOD", "A.ICO", "doombatt.zip"})
      EXPECT_FALSE(fs::exists(Folder.Path / name)) << name << " is deleted before the stop";
  }
}

// The option is the first word, matched exactly: the intro's prompt tells whether the mouse
// is in use.
TEST_F(StartupRun, OnlyAnExactFirstWordTurnsTheMouseOff) {
  struct Case {
    std::vector<std::string> Args;
    std::string Mouse;   // GLIMMER_MOUSE
    bool MouseInUse;
  };
  // Only "n" or "N" as the whole first word turns a present mouse off; "-n", "no" and an "n" in
  // second place leave it on. With "none" or "iret" as the machine's mouse it is off without an
  // option.
  const Case cases[] = {
      {{}, "present", true},       {{"n"}, "present", false},    {{"N"}, "present", false},
      {{"-n"}, "present", true},   {{"no"}, "present", true},    {{"x", "n"}, "present", true},
      {{}, "none", false},         {{}, "iret", false},
  };
  for (const Case& c : cases) {
    std::string what = "args";
    for (const std::string& a : c.Args) what += " " + a;
    SCOPED_TRACE(what + ", mouse " + c.Mouse);
    WriteFakeArchive(Folder.Path);
    // A picture left by the round before could otherwise pass for this one's if the viewer took no
    // shot.
    fs::remove(Folder.Path / "card.png");
    // The script holds just the shot. When it runs out at the intro's wait the viewer ends with
    // code 3, so no clicks through the menu are needed.
    session::Result r = Run({{"GLIMMER_MOUSE", c.Mouse}, {"GLIMMER_FREE_BYTES", "100000000"}}, c.Args, "shot card\n");
    EXPECT_EQ(r.ExitCode, 3) << "the script ends at the intro's wait: " << r.Err;
    Screen card = LoadShot(Folder.Path / "card.png");
    ASSERT_FALSE(card.empty());
    // Both prompts are 25 characters long, counting the blank at each end of the mouse's prompt,
    // so one read at one place serves both.
    EXPECT_EQ(ReadText(card, 205, 329, 25, platform::White),
              c.MouseInUse ? " Left button to continue " : "Press any key to continue");
    EXPECT_EQ(r.Out.find("archive talking"), std::string::npos) << "the archive's output is thrown away";
  }
}

// ---------------------------------------------------------------------------------------------
// Start-up in this process, for what it leaves behind when it returns.

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadless();
    // Start-up writes its rows on the text console, so the graphics are closed before a test runs
    // it.
    platform::CloseGraphics();
    // The free space is fixed well above the 2,400,000 bytes start-up asks for, so the result does
    // not hang on the disk the tests run on.
    platform::pc::Pc().Settings.FreeBytesSet = true;
    platform::pc::Pc().Settings.FreeBytes = 100000000;
    // These are globals of the process: a word or flag left by an earlier test would change what
    // start-up does here.
    shell::FirstWord.clear();
    shell::EmsPresent = false;
    // Written once for the whole test. Start-up gives the archive its name back, so the next round
    // finds it again.
    WriteFakeArchive(Folder.Path);
  }
  void TearDown() override { shell::FirstWord.clear(); }
  ScratchFolder Folder;
};

// Runs the start-up several times in this process and looks at what it leaves: the printing flag,
// the first tune, the files and the console's rows and colours.
TEST_F(Startup, UnpacksThroughTheTemporaryNameAndWritesItsRows) {
  struct Case {
    std::string FirstWord;
    bool Printing;
    // "Removing old files...", which the real viewer's output begins with, is not among them: by
    // the end row 1 holds a later text.
    std::vector<std::string> Rows;   // rows 1 to 5 of the console
  };
  // "p" and "P" turn printing on, which moves the "Initialising" line from row 1 to row 4. "pp"
  // does not count, as the whole word has to match.
  const Case cases[] = {
      {"", false, {"Initialising, please wait a few minutes...", "", "", "", ""}},
      {"skip", false, {"Initialising, please wait a few minutes...", "", "", "", ""}},
      {"p", true,
       {"Printing has been enabled.", "All articles will print to an on-line", "printer rather than to screen.",
        "Initialising, please wait a few minutes...", ""}},
      {"P", true,
       {"Printing has been enabled.", "All articles will print to an on-line", "printer rather than to screen.",
        "Initialising, please wait a few minutes...", ""}},
      {"pp", false, {"Initialising, please wait a few minutes...", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("first word \"" + c.FirstWord + "\"");
    // The file must come from this round's archive, not from the one before.
    fs::remove(Folder.Path / "unpacked.txt");
    shell::FirstWord = c.FirstWord;
    shell::PrintToPrinter = false;
    // Start-up must set the tune to '1', so it is given another value first; otherwise the check
    // could hold without the tables being built.
    screens::CurrentTune = '4';
    shell::RunStartup();
    EXPECT_EQ(shell::PrintToPrinter, c.Printing);
    EXPECT_EQ(screens::CurrentTune, '1') << "the tables are built";
    EXPECT_TRUE(fs::exists(Folder.Path / "unpacked.txt")) << "the archive ran";
    EXPECT_TRUE(platform::FileExists("mag.30")) << "and has its name back";
    EXPECT_FALSE(platform::FileExists("maga.exe"));
    std::string text = platform::ConsoleText();
    for (size_t row = 0; row < c.Rows.size(); ++row) {
      // Takes one row off the front each time: the text up to the line feed is compared, then cut
      // away with it. ConsoleText has to end each checked row with a line feed for this to move
      // on.
      size_t end = text.find('\n');
      EXPECT_EQ(text.substr(0, end), c.Rows[row]) << "row " << row + 1;
      text = text.substr(end + 1);
    }
    // The texts after the cursor went back to the top are white; the phase ends in colour 7.
    EXPECT_EQ(platform::ConsoleColourAt(1, 1), platform::White);
    // The colour in force shows only on something written, hence this letter. The cursor then
    // stands one column past it, so the check looks at the column before.
    platform::ConsoleWrite("z");
    EXPECT_EQ(platform::ConsoleColourAt(platform::ConsoleColumn() - 1, platform::ConsoleRow()), platform::LightGrey);
    platform::ConsoleWriteLine();
  }
}

// Sets up a whole machine for each case and checks what start-up makes of it: the processor class,
// the sound device, the rate that follows from them and whether the mouse is used.
TEST_F(Startup, DeviceRateAndMouseFromTheMachine) {
  struct Case {
    platform::CpuKind Cpu;
    int Blaster;
    bool Ems;
    platform::MouseKind Mouse;
    std::string FirstWord;
    int16_t Class, Device;
    uint16_t Rate;
    bool MouseInUse;
  };
  using platform::CpuKind;
  using platform::MouseKind;
  // The 80386 with a card at 0x240 gets 6000 instead of 10000 because it has expanded memory. "N"
  // turns off a mouse that is present, while "no" leaves it on; "-n" is no option either, but
  // there the machine's mouse is already unusable.
  const Case cases[] = {
      {CpuKind::I486, 0x220, false, MouseKind::Present, "", 4, 7, 14000, true},
      {CpuKind::I286, 0, false, MouseKind::Present, "N", 2, 0, 16000, false},
      {CpuKind::I386, 0x240, true, MouseKind::None, "", 3, 7, 6000, false},
      {CpuKind::I386Cr0Fixed, 0, false, MouseKind::Iret, "-n", -3, 0, 24000, false},
      {CpuKind::I386Cr0Fixed, 0x260, false, MouseKind::Present, "no", -3, 7, 10000, true},
  };
  for (const Case& c : cases) {
    // The case's index serves as its label. This works because c is a reference into the array; a
    // copy would have an address of its own.
    SCOPED_TRACE(static_cast<int>(&c - cases));
    platform::MachineSettings& m = platform::pc::Pc().Settings;
    m.Cpu = c.Cpu;
    m.SoundBlasterBase = c.Blaster;
    m.Ems = c.Ems;
    m.Mouse = c.Mouse;
    shell::FirstWord = c.FirstWord;
    // The rate depends on this flag, so it has to be probed after the settings change and before
    // the start-up chooses the rate.
    shell::ProbeEms();   // the entry runs it before the start-up
    shell::RunStartup();
    EXPECT_EQ(shell::CpuClass, c.Class);
    EXPECT_EQ(shell::SoundDevice, c.Device);
    EXPECT_EQ(shell::MixRate, c.Rate);
    EXPECT_EQ(shell::MouseEnabled, c.MouseInUse);
  }
}

// ---------------------------------------------------------------------------------------------
// The probes and the rate table

class Probes : public ::testing::Test {
 protected:
  void SetUp() override { StartHeadless(); }
};

// The probe gives back the base plus 0xC, so a card at 0x210 is reported as 0x21C, and 0 when it
// finds none. A card at 0x280 lies outside the probed range, and one that is stuck at 0x220 is not
// accepted.
TEST_F(Probes, SoundBlasterAtEachBaseFromTwoTenToTwoSixtyOnly) {
  struct Case {
    int Base;
    bool Stuck;
    int Port;
  };
  const Case cases[] = {{0x210, false, 0x21C}, {0x220, false, 0x22C}, {0x250, false, 0x25C},
                        {0x260, false, 0x26C}, {0x280, false, 0},     {0, false, 0},
                        {0x220, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Base) + (c.Stuck ? " stuck" : ""));
    platform::pc::Pc().Settings.SoundBlasterBase = c.Base;
    platform::pc::Pc().Settings.SoundBlasterStuck = c.Stuck;
    EXPECT_EQ(shell::ProbeSoundBlaster(), c.Port);
  }
}

TEST_F(Probes, ProcessorClassFromItsRegisters) {
  using platform::CpuKind;
  // The negative class marks the 80386 whose CR0 bit is fixed. Code that compares classes must
  // allow for -3 as well as 3.
  const std::pair<CpuKind, int16_t> cases[] = {{CpuKind::I8086, 1}, {CpuKind::I286, 2}, {CpuKind::I386, 3},
                                               {CpuKind::I386Cr0Fixed, -3}, {CpuKind::I486, 4}};
  for (const auto& [cpu, expected] : cases) {
    platform::pc::Pc().Settings.Cpu = cpu;
    // Read once the processor is set and before the detection runs, as the values both registers
    // must have again afterwards.
    uint32_t cr0 = platform::ReadCr0(), eflags = platform::ReadEflags();
    EXPECT_EQ(shell::DetectCpuClass(), expected) << static_cast<int>(cpu);
    EXPECT_EQ(platform::ReadCr0(), cr0) << "CR0 is put back";
    EXPECT_EQ(platform::ReadEflags(), eflags) << "EFLAGS are put back";
  }
}

TEST_F(Probes, ExpandedMemoryByTheDriverName) {
  // Going from true to false and back shows that the probe clears the flag as well as setting it,
  // and keeps nothing from the call before.
  for (bool ems : {true, false, true}) {
    platform::pc::Pc().Settings.Ems = ems;
    shell::ProbeEms();
    EXPECT_EQ(shell::EmsPresent, ems);
  }
}

// The machine settings the probes read come from the environment.
TEST_F(Probes, EnvironmentSettingsReachTheProbes) {
  struct Case {
    const char* Variable;
    const char* Value;
    int Port;
    bool Ems;
    int16_t Class;
  };
  // Each case sets one variable and expects the defaults for the rest: a card at 0x220 (port
  // 0x22C), no expanded memory and class 4. The card's base is read as hexadecimal, so "260" means
  // 0x260 and gives port 0x26C.
  const Case cases[] = {{"GLIMMER_SB", "260", 0x26C, false, 4}, {"GLIMMER_SB", "280", 0, false, 4},
                        {"GLIMMER_SB", "stuck", 0, false, 4},   {"GLIMMER_SB", "none", 0, false, 4},
                        {"GLIMMER_EMS", "1", 0x22C, true, 4},   {"GLIMMER_CPU", "386-cr0-fixed", 0x22C, false, -3},
                        {"GLIMMER_CPU", "286", 0x22C, false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Variable) + "=" + c.Value);
    ::setenv(c.Variable, c.Value, 1);
    ::setenv("GLIMMER_AUDIO", "null", 1);
    std::string error;
    platform::MachineSettings m = platform::ReadMachineSettings(error);
    ::unsetenv(c.Variable);
    ::unsetenv("GLIMMER_AUDIO");
    // Checked only after the variables are unset, because a failed ASSERT leaves the test at once
    // and would let them reach later tests.
    ASSERT_EQ(error, "");
    // The settings just read replace the machine's as a whole, so the headless video has to be put
    // in again by hand.
    m.Video = platform::VideoKind::Headless;
    platform::pc::Pc().Settings = m;
    EXPECT_EQ(shell::ProbeSoundBlaster(), c.Port);
    shell::ProbeEms();
    EXPECT_EQ(shell::EmsPresent, c.Ems);
    EXPECT_EQ(shell::DetectCpuClass(), c.Class);
  }
}

// The rate is worked out from the three arguments alone, so this test needs no machine. Device 0
// is the speaker and 7 the Sound Blaster.
TEST(MixRate, TableForEveryClassAndDeviceWithAndWithoutExpandedMemory) {
  struct Case {
    int16_t Class;
    uint16_t Speaker, Blaster;
  };
  // Class -3 (an 80386 whose CR0 bit 4 is fixed) plays at the 80386 rates.
  const Case cases[] = {{2, 16000, 6000}, {3, 24000, 10000}, {-3, 24000, 10000}, {4, 30000, 14000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Class);
    EXPECT_EQ(shell::ChooseMixRate(c.Class, 0, false), c.Speaker);
    EXPECT_EQ(shell::ChooseMixRate(c.Class, 7, false), c.Blaster);
    // With expanded memory the class no longer matters and the rates are those of an 80286: a
    // class 4 machine drops from 30000 to 16000 on the speaker and from 14000 to 6000 on the card.
    EXPECT_EQ(shell::ChooseMixRate(c.Class, 0, true), 16000);
    EXPECT_EQ(shell::ChooseMixRate(c.Class, 7, true), 6000);
  }
}

}  // namespace
