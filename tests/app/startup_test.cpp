// Start-up: the refused runs with their exact lines and exit codes (run through the real viewer,
// since they end the process), the folder's archive under either name, a failed unpacking, the
// unpacking through the archive under its temporary name, the options matched exactly, the
// console rows, the probes on the machine's ports, registers and vectors, and the rate table.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "../archive_fixture.h"
#include "../child_process.h"
#include "../headless_machine.h"
#include "../session_support.h"
#include "screens/screens.h"
#include "session/session.h"
#include "app/app.h"

namespace {

using namespace testmachine;

// A small content archive: a card for the intro and a file to show it ran, behind the real
// extractor, without the execute bit (a DOS file has none).
const std::vector<std::pair<std::string, std::string>> TestContent = {
    {"intro30.doc", "Intro\r\nHello from the archive\r\n"}, {"unpacked.txt", "ran"}};

void WriteTestArchive(const fs::path& path) {
    fs::remove(path.parent_path() / "MAG.30");  // the name a run before this one left it under
    ASSERT_TRUE(archivefixture::WriteArchive(path, TestContent)) << "the extractor is not built";
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
}
void WriteFakeArchive(const fs::path& folder) { WriteTestArchive(folder / "mag.30"); }

// Content an earlier run left behind.
void WriteOldContent(const fs::path& folder) {
    for (const char* name : {"intro30.doc", "ONE.MOD", "A.ICO", "doombatt.zip"}) WriteBytes(folder / name, "old");
}

// ---------------------------------------------------------------------------------------------
// Runs that stop: the real viewer, its console lines on standard output and its exit code.

// The viewer runs from a folder of its own beside the test's, away from the build's mag.30: a
// viewer started from a folder without the issue would work beside that one.
class StartupRun : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(BinaryFolder);
        std::error_code linked;
        fs::create_hard_link(GLIMMER_BINARY, Binary, linked);
        if (linked) fs::copy_file(GLIMMER_BINARY, Binary);
    }
    void TearDown() override { fs::remove_all(BinaryFolder); }
    session::Result Run(const std::vector<std::pair<std::string, std::string>>& settings,
                        const std::vector<std::string>& args = {}, const std::string& script = "") {
        return session::RunViewer(Folder.Path, script, args, settings, {}, Binary.string());
    }
    ScratchFolder Folder;
    const fs::path BinaryFolder = Folder.Path.string() + ".bin", Binary = BinaryFolder / "glimmerquays";
};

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
    const Case cases[] = {
        {"drive B",
         {{"GLIMMER_DRIVE", "B"}},
         removing + "Error\n This program MUST be run from your hard drive, not drive B\n"},
        {"drive a",
         {{"GLIMMER_DRIVE", "a"}},
         removing + "Error\n This program MUST be run from your hard drive, not drive A\n"},
        {"2,399,999 bytes", {{"GLIMMER_FREE_BYTES", "2399999"}}, removing + space},
        {"space unknown", {{"GLIMMER_FREE_BYTES", "-1"}}, removing + space},
        {"an 8086",
         {{"GLIMMER_CPU", "8086"}, {"GLIMMER_FREE_BYTES", "2400000"}},
         removing + "Error, 8088/8086 detected, this program requires a minimum\n286 to run.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        WriteFakeArchive(Folder.Path);
        WriteOldContent(Folder.Path);
        session::Result r = Run(c.Settings);
        EXPECT_EQ(r.ExitCode, 1) << r.Err;
        EXPECT_EQ(r.Out, c.Out);
        EXPECT_EQ(r.Err, "");
        EXPECT_FALSE(fs::exists(Folder.Path / "unpacked.txt")) << "nothing is unpacked";
        EXPECT_TRUE(fs::exists(Folder.Path / "mag.30"));
        EXPECT_FALSE(fs::exists(Folder.Path / "ONE.MOD")) << "old content goes before the checks";
    }
}

// A printer under one of the magazine's own names is refused before anything goes: it would
// print into the archive or into a file the magazine reads or deletes.
TEST_F(StartupRun, APrinterUnderTheMagazinesOwnNameIsRefused) {
    for (const char* printer : {"Mag.30", "maga.exe", "INTRO30.DOC", "doombatt.zip"}) {
        SCOPED_TRACE(printer);
        WriteFakeArchive(Folder.Path);
        const std::string archive = ReadBytes(Folder.Path / "mag.30");
        session::Result r = Run({{"GLIMMER_LPT1", printer}, {"GLIMMER_FREE_BYTES", "2400000"}});
        EXPECT_EQ(r.ExitCode, 2);
        EXPECT_EQ(r.Err, std::string("The printer cannot be \"") + printer +
                             "\" (GLIMMER_LPT1): the magazine has a file of that name\n");
        EXPECT_EQ(ReadBytes(Folder.Path / "mag.30"), archive);
        EXPECT_FALSE(fs::exists(Folder.Path / "unpacked.txt"));
    }
}

// The archive under its own name, under its temporary name only (a start cut short while it
// ran), under both, or not at all. Only where the archive can run is anything deleted; the
// user's own files stay in every case.
TEST_F(StartupRun, TheArchiveUnderEitherNameOrNeither) {
    const std::string neither =
        "The magazine's archive \"mag.30\" is missing from this folder.\n"
        "Start the viewer in the folder that holds it; nothing has been changed.\n";
    const std::string both =
        "The file \"maga.exe\" is in the way: the viewer runs the archive \"mag.30\"\n"
        "under that name. Move \"maga.exe\" out of this folder and start again.\n";
    const std::string notOurs = "\"mag.30\" is missing; \"maga.exe\" is not the magazine's archive. Nothing changed.\n";
    const std::string unpacked = "Removing old files...\nInitialising, please wait a few minutes...\n";
    struct Case {
        std::string What;
        bool Archive, Temporary;
        int Code;
        std::string Out;
        bool UsersOwn = false;  // the maga.exe is a program of the user's, not the archive
    };
    const Case cases[] = {
        {"only mag.30", true, false, 3, unpacked},
        {"only maga.exe", false, true, 3, unpacked},
        {"only a maga.exe of the user's", false, true, 2, notOurs, true},
        {"both", true, true, 2, both},
        {"neither", false, false, 2, neither},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        for (const char* name : {"mag.30", "maga.exe", "unpacked.txt"}) fs::remove(Folder.Path / name);
        if (c.Archive) WriteTestArchive(Folder.Path / "mag.30");
        if (c.Temporary && c.UsersOwn) fs::copy_file(FOREIGN_PROGRAM, Folder.Path / "maga.exe");
        if (c.Temporary && !c.UsersOwn) WriteTestArchive(Folder.Path / "maga.exe");
        WriteOldContent(Folder.Path);
        WriteBytes(Folder.Path / "notes.txt", "the user's own");
        session::Result r = Run({{"GLIMMER_FREE_BYTES", "2400000"}});
        EXPECT_EQ(r.ExitCode, c.Code) << r.Err;
        EXPECT_EQ(r.Out, c.Out);
        EXPECT_EQ(ReadBytes(Folder.Path / "notes.txt"), "the user's own");
        const bool ran = c.Code == 3;  // the script ends at the intro's wait
        EXPECT_EQ(fs::exists(Folder.Path / "unpacked.txt"), ran);
        EXPECT_EQ(fs::exists(Folder.Path / "ONE.MOD"), !ran) << "old content goes only when the archive can run";
        EXPECT_EQ(fs::exists(Folder.Path / "doombatt.zip"), !ran);
        EXPECT_EQ(ReadBytes(Folder.Path / "intro30.doc"), ran ? TestContent[0].second : "old");
        EXPECT_EQ(fs::exists(Folder.Path / "mag.30"), c.Archive || (c.Temporary && !c.UsersOwn))
            << "the archive has its own name";
        EXPECT_EQ(fs::exists(Folder.Path / "maga.exe"), c.Temporary && (c.Archive || c.UsersOwn));
    }
}

// An archive that does not unpack stops the start at once, with a line that names it and the
// extractor's reason; the archive keeps its name and no content is placed.
TEST_F(StartupRun, AFailedUnpackingStopsWithTheExtractorsReason) {
    const std::string head = "The magazine's archive \"mag.30\" could not be unpacked:\n";
    const std::string tooShort = "no archive is attached (the file is too short); nothing was unpacked.";
    const std::string noArchive = "no archive is attached, or it is cut short; nothing was unpacked.";
    const fs::path mark = Folder.Path.string() + ".ran";  // beside the folder: a program's mark, had it run
    struct Case {
        std::string What;
        std::function<void(const fs::path&)> Make;
        std::string Reason;
    };
    const Case cases[] = {
        {"empty", [](const fs::path& f) { WriteBytes(f / "mag.30", ""); }, tooShort},
        {"a zip", [](const fs::path& f) { WriteBytes(f / "mag.30", "PK\x03\x04 a zip, say"); }, tooShort},
        {"a program, never run", [](const fs::path& f) { fs::copy_file(FOREIGN_PROGRAM, f / "mag.30"); }, noArchive},
        {"a script, never run",
         [](const fs::path& f) { WriteBytes(f / "mag.30", "#!/bin/sh\n: > \"$FOREIGN_PROGRAM_MARK\"\n"); }, noArchive},
        {"damaged",
         [](const fs::path& f) {
             WriteTestArchive(f / "mag.30");
             std::string bytes = ReadBytes(f / "mag.30");
             bytes[bytes.size() - 40] ^= 0x10;
             WriteBytes(f / "mag.30", bytes);
         },
         "the archive is damaged (CRC); nothing was unpacked."},
        {"cut short",
         [](const fs::path& f) {
             WriteTestArchive(f / "mag.30");
             WriteBytes(f / "mag.30", ReadBytes(f / "mag.30").substr(0, 5000));
         },
         noArchive},
        {"a folder in a file's way",
         [](const fs::path& f) {
             WriteTestArchive(f / "mag.30");
             fs::create_directory(f / "UNPACKED.TXT");
         },
         "UNPACKED.TXT is in the way (it is not a plain file); nothing was unpacked."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        fs::remove_all(Folder.Path);
        fs::create_directories(Folder.Path);
        c.Make(Folder.Path);
        session::Result r = Run({{"GLIMMER_FREE_BYTES", "2400000"}, {"FOREIGN_PROGRAM_MARK", mark.string()}});
        EXPECT_EQ(r.ExitCode, 2) << r.Err;
        EXPECT_EQ(r.Out,
                  "Removing old files...\nInitialising, please wait a few minutes...\n" + head + c.Reason + "\n");
        EXPECT_FALSE(fs::exists(mark)) << "the file's code ran";
        fs::remove(mark);
        EXPECT_TRUE(fs::exists(Folder.Path / "mag.30"));
        EXPECT_FALSE(fs::exists(Folder.Path / "maga.exe"));
        EXPECT_FALSE(fs::exists(Folder.Path / "intro30.doc"));
    }
}

// A folder the viewer cannot write (a read-only mount, another user's folder) is refused with
// the other folder checks, before the old content goes: one line, exit code 2, nothing changed.
// Root may write anywhere, so as root the viewer runs as nobody in a folder that is root's.
TEST_F(StartupRun, AFolderThatCannotBeWrittenIsRefusedBeforeAnythingGoes) {
    ASSERT_TRUE(session::InstallArchive(Folder.Path));
    WriteOldContent(Folder.Path);
    const bool root = geteuid() == 0;
    fs::permissions(Folder.Path, root ? fs::perms(0755) : fs::perms(0555));
    auto asNobody = [] {
        constexpr uid_t Nobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0) _exit(125);
    };
    session::Result r = session::RunViewer(Folder.Path, "", {},
                                           {{"GLIMMER_FREE_BYTES", "2400000"}, {"GLIMMER_HOME", Folder.Path.string()}},
                                           root ? std::function<void()>(asNobody) : std::function<void()>());
    fs::permissions(Folder.Path, fs::perms(0755));
    EXPECT_EQ(r.ExitCode, 2) << r.Err;
    EXPECT_EQ(r.Out,
              "The viewer cannot write in this folder; nothing has been changed.\n"
              "Glimmerquays 30 keeps its files in " +
                  Folder.Path.string() + "\n");
    EXPECT_EQ(ReadBytes(Folder.Path / "ONE.MOD"), "old");
    EXPECT_EQ(ReadBytes(Folder.Path / "intro30.doc"), "old");
}

// The build folder's viewer started by its path from a folder without the issue works beside
// its own mag.30, as an installed viewer works in its own folder, and says where at the end;
// the folder it was started from stays as it was.
TEST_F(StartupRun, ABuildsViewerStartedFromElsewhereWorksBesideItsArchive) {
    const fs::path run = Folder.Path / "run", elsewhere = Folder.Path / "elsewhere";
    fs::create_directories(run);
    fs::create_directories(elsewhere);
    fs::copy_file(GLIMMER_BINARY, run / "glimmerquays");
    WriteTestArchive(run / "mag.30");
    WriteBytes(elsewhere / "notes.txt", "the user's own");
    fs::path out = Folder.Path / "out.txt";
    int code = testchild::RunInChild(
        [&] {
            if (chdir(elsewhere.c_str()) != 0) _exit(126);
            setenv("GLIMMER_VIDEO", "headless", 1);
            setenv("GLIMMER_FREE_BYTES", "2400000", 1);
            setenv("GLIMMER_INPUT", "/dev/null", 1);
            const std::string program = (run / "glimmerquays").string();
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        },
        out);
    EXPECT_EQ(code, 3) << "the run ends at the intro's wait";
    EXPECT_EQ(session::ReadFileText(out),
              "Removing old files...\nInitialising, please wait a few minutes...\n"
              "Glimmerquays 30 keeps its files in " +
                  run.string() + "\n");
    EXPECT_EQ(ReadBytes(run / "unpacked.txt"), "ran");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(elsewhere)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"notes.txt"});
}

// The option is the first word, matched exactly: the intro's prompt tells whether the mouse
// is in use.
TEST_F(StartupRun, OnlyAnExactFirstWordTurnsTheMouseOff) {
    struct Case {
        std::vector<std::string> Args;
        std::string Mouse;  // GLIMMER_MOUSE
        bool MouseInUse;
    };
    const Case cases[] = {
        {{}, "present", true},     {{"n"}, "present", false},     {{"N"}, "present", false}, {{"-n"}, "present", true},
        {{"no"}, "present", true}, {{"x", "n"}, "present", true}, {{}, "none", false},       {{}, "iret", false},
    };
    for (const Case& c : cases) {
        std::string what = "args";
        for (const std::string& a : c.Args) what += " " + a;
        SCOPED_TRACE(what + ", mouse " + c.Mouse);
        WriteFakeArchive(Folder.Path);
        fs::remove(Folder.Path / "card.png");
        session::Result r =
            Run({{"GLIMMER_MOUSE", c.Mouse}, {"GLIMMER_FREE_BYTES", "100000000"}}, c.Args, "shot card\n");
        EXPECT_EQ(r.ExitCode, 3) << "the script ends at the intro's wait: " << r.Err;
        Screen card = LoadShot(Folder.Path / "card.png");
        ASSERT_FALSE(card.empty());
        EXPECT_EQ(ReadText(card, 205, 329, 25, pc::White),
                  c.MouseInUse ? " Left button to continue " : "Press any key to continue");
        EXPECT_EQ(r.Out.find("is unpacked"), std::string::npos) << "the archive's output is thrown away";
    }
}

// ---------------------------------------------------------------------------------------------
// Start-up in this process, for what it leaves behind when it returns.

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadless();
        pc::CloseGraphics();
        pc::Pc().Settings.FreeBytesSet = true;
        pc::Pc().Settings.FreeBytes = 100000000;
        session::FirstWord.clear();
        session::EmsPresent = false;
        WriteFakeArchive(Folder.Path);
    }
    void TearDown() override { session::FirstWord.clear(); }
    ScratchFolder Folder;
};

TEST_F(Startup, UnpacksThroughTheTemporaryNameAndWritesItsRows) {
    struct Case {
        std::string FirstWord;
        bool Printing;
        std::vector<std::string> Rows;  // rows 1 to 5 of the console
    };
    const Case cases[] = {
        {"", false, {"Initialising, please wait a few minutes...", "", "", "", ""}},
        {"skip", false, {"Initialising, please wait a few minutes...", "", "", "", ""}},
        {"p",
         true,
         {"Printing has been enabled.", "All articles will print to an on-line", "printer rather than to screen.",
          "Initialising, please wait a few minutes...", ""}},
        {"P",
         true,
         {"Printing has been enabled.", "All articles will print to an on-line", "printer rather than to screen.",
          "Initialising, please wait a few minutes...", ""}},
        {"pp", false, {"Initialising, please wait a few minutes...", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("first word \"" + c.FirstWord + "\"");
        fs::remove(Folder.Path / "unpacked.txt");
        session::FirstWord = c.FirstWord;
        session::PrintToPrinter = false;
        screens::CurrentTune = '4';
        app::RunStartup();
        EXPECT_EQ(session::PrintToPrinter, c.Printing);
        EXPECT_EQ(screens::CurrentTune, '1') << "the tables are built";
        EXPECT_TRUE(fs::exists(Folder.Path / "unpacked.txt")) << "the archive ran";
        EXPECT_TRUE(pc::FileExists("mag.30")) << "and has its name back";
        EXPECT_FALSE(pc::FileExists("maga.exe"));
        std::string text = pc::ConsoleText();
        for (size_t row = 0; row < c.Rows.size(); ++row) {
            size_t end = text.find('\n');
            EXPECT_EQ(text.substr(0, end), c.Rows[row]) << "row " << row + 1;
            text = text.substr(end + 1);
        }
        // The texts after the cursor went back to the top are white; the phase ends in colour 7.
        EXPECT_EQ(pc::ConsoleColourAt(1, 1), pc::White);
        pc::ConsoleWrite("z");
        EXPECT_EQ(pc::ConsoleColourAt(pc::ConsoleColumn() - 1, pc::ConsoleRow()), pc::LightGrey);
        pc::ConsoleWriteLine();
    }
}

TEST_F(Startup, DeviceRateAndMouseFromTheMachine) {
    struct Case {
        pc::CpuKind Cpu;
        int Blaster;
        bool Ems;
        pc::MouseKind Mouse;
        std::string FirstWord;
        int16_t Class, Device;
        uint16_t Rate;
        bool MouseInUse;
    };
    using pc::CpuKind;
    using pc::MouseKind;
    const Case cases[] = {
        {CpuKind::I486, 0x220, false, MouseKind::Present, "", 4, 7, 14000, true},
        {CpuKind::I286, 0, false, MouseKind::Present, "N", 2, 0, 16000, false},
        {CpuKind::I386, 0x240, true, MouseKind::None, "", 3, 7, 6000, false},
        {CpuKind::I386Cr0Fixed, 0, false, MouseKind::Iret, "-n", -3, 0, 24000, false},
        {CpuKind::I386Cr0Fixed, 0x260, false, MouseKind::Present, "no", -3, 7, 10000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(&c - cases));
        pc::MachineSettings& m = pc::Pc().Settings;
        m.Cpu = c.Cpu;
        m.SoundBlasterBase = c.Blaster;
        m.Ems = c.Ems;
        m.Mouse = c.Mouse;
        session::FirstWord = c.FirstWord;
        app::ProbeEms();  // the entry runs it before the start-up
        app::RunStartup();
        EXPECT_EQ(session::CpuClass, c.Class);
        EXPECT_EQ(session::SoundDevice, c.Device);
        EXPECT_EQ(session::MixRate, c.Rate);
        EXPECT_EQ(session::MouseEnabled, c.MouseInUse);
    }
}

// ---------------------------------------------------------------------------------------------
// The probes and the rate table

class Probes : public ::testing::Test {
protected:
    void SetUp() override { StartHeadless(); }
};

TEST_F(Probes, SoundBlasterAtEachBaseFromTwoTenToTwoSixtyOnly) {
    struct Case {
        int Base;
        bool Stuck;
        int Port;
    };
    const Case cases[] = {{0x210, false, 0x21C}, {0x220, false, 0x22C}, {0x250, false, 0x25C}, {0x260, false, 0x26C},
                          {0x280, false, 0},     {0, false, 0},         {0x220, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Base) + (c.Stuck ? " stuck" : ""));
        pc::Pc().Settings.SoundBlasterBase = c.Base;
        pc::Pc().Settings.SoundBlasterStuck = c.Stuck;
        EXPECT_EQ(app::ProbeSoundBlaster(), c.Port);
    }
}

TEST_F(Probes, ProcessorClassFromItsRegisters) {
    using pc::CpuKind;
    const std::pair<CpuKind, int16_t> cases[] = {
        {CpuKind::I8086, 1}, {CpuKind::I286, 2}, {CpuKind::I386, 3}, {CpuKind::I386Cr0Fixed, -3}, {CpuKind::I486, 4}};
    for (const auto& [cpu, expected] : cases) {
        pc::Pc().Settings.Cpu = cpu;
        uint32_t cr0 = pc::ReadCr0(), eflags = pc::ReadEflags();
        EXPECT_EQ(app::DetectCpuClass(), expected) << static_cast<int>(cpu);
        EXPECT_EQ(pc::ReadCr0(), cr0) << "CR0 is put back";
        EXPECT_EQ(pc::ReadEflags(), eflags) << "EFLAGS are put back";
    }
}

TEST_F(Probes, ExpandedMemoryByTheDriverName) {
    for (bool ems : {true, false, true}) {
        pc::Pc().Settings.Ems = ems;
        app::ProbeEms();
        EXPECT_EQ(session::EmsPresent, ems);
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
    const Case cases[] = {{"GLIMMER_SB", "260", 0x26C, false, 4}, {"GLIMMER_SB", "280", 0, false, 4},
                          {"GLIMMER_SB", "stuck", 0, false, 4},   {"GLIMMER_SB", "none", 0, false, 4},
                          {"GLIMMER_EMS", "1", 0x22C, true, 4},   {"GLIMMER_CPU", "386-cr0-fixed", 0x22C, false, -3},
                          {"GLIMMER_CPU", "286", 0x22C, false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Variable) + "=" + c.Value);
        ::setenv(c.Variable, c.Value, 1);
        ::setenv("GLIMMER_AUDIO", "null", 1);
        std::string error;
        pc::MachineSettings m = pc::ReadMachineSettings(error);
        ::unsetenv(c.Variable);
        ::unsetenv("GLIMMER_AUDIO");
        ASSERT_EQ(error, "");
        m.Video = pc::VideoKind::Headless;
        pc::Pc().Settings = m;
        EXPECT_EQ(app::ProbeSoundBlaster(), c.Port);
        app::ProbeEms();
        EXPECT_EQ(session::EmsPresent, c.Ems);
        EXPECT_EQ(app::DetectCpuClass(), c.Class);
    }
}

TEST(MixRate, TableForEveryClassAndDeviceWithAndWithoutExpandedMemory) {
    struct Case {
        int16_t Class;
        uint16_t Speaker, Blaster;
    };
    // Class -3 (an 80386 whose CR0 bit 4 is fixed) plays at the 80386 rates.
    const Case cases[] = {{2, 16000, 6000}, {3, 24000, 10000}, {-3, 24000, 10000}, {4, 30000, 14000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Class);
        EXPECT_EQ(app::ChooseMixRate(c.Class, 0, false), c.Speaker);
        EXPECT_EQ(app::ChooseMixRate(c.Class, 7, false), c.Blaster);
        EXPECT_EQ(app::ChooseMixRate(c.Class, 0, true), 16000);
        EXPECT_EQ(app::ChooseMixRate(c.Class, 7, true), 6000);
    }
}

}  // namespace
