// Runs the real archive tools: the built mag.30 unpacks every content file byte for byte; the
// extractor refuses damaged, cut, foreign and badly named archives without writing anything
// and never writes outside its folder; the packer refuses names that are not plain DOS names.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <map>

#include "content_support.h"
#include "archive/magarchive.h"

namespace content_test {
namespace {

// The build passes both paths in as macros. Extractor does double duty: it is the stub that Pack
// puts in front of an archive, so its file size is also where an archive's payload begins.
const fs::path Extractor = MAGEXTRACT_BINARY;
const fs::path Packer = MAGPACK_BINARY;

// Joins four bytes, lowest first, so 78 56 34 12 reads as 0x12345678. Going byte by byte makes the
// result independent of the host's byte order and of alignment, which matters because index
// records follow names of varying length. The caller must make sure four bytes are there.
uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// The inverse of GetU32: shifts of 0, 8, 16 and 24 append the lowest byte first.
void PutU32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// An archive taken apart at its index, so a test can change a record and put it back together
// with every checksum right: then only the extractor's other checks stand in the way.
struct Record {
    std::string Name;
    uint8_t Method = 0;
    // Packed is the length inside the archive and Size the length after unpacking. The tests bend
    // these separately, since a wrong Size with a right Packed is a different fault from an Offset
    // beyond the data.
    uint32_t Offset = 0, Packed = 0, Size = 0, Crc = 0;
};
struct OpenedArchive {
    Bytes Front;  // the extractor and the files' data
    // Length of the extractor at the head of Front. Index offset and payload checksum are counted
    // from here, not from the start of the file.
    size_t PayloadStart = 0;
    std::vector<Record> Records;
    // Kept apart from Records.size() so that a test can make the trailer's count disagree with the
    // records really written.
    uint32_t Count = 0;
};

// Works backwards from the end, because the trailer is the one part at a known place. Nothing is
// checked here, so the input must be a whole archive as the packer made it; damaged bytes would
// lead to reads out of bounds.
OpenedArchive OpenArchive(const Bytes& a) {
    OpenedArchive open;
    const uint8_t* trailer = a.data() + a.size() - archive::TrailerSize;
    uint32_t payloadSize = GetU32(trailer + 8), indexOffset = GetU32(trailer + 12);
    open.Count = GetU32(trailer + 16);
    // With a payload of 500 bytes in front of which lie 1000 bytes of extractor, this gives 1000.
    // An index offset of 400 then puts the index at byte 1400, and Front takes the 1400 bytes
    // before it.
    open.PayloadStart = a.size() - archive::TrailerSize - payloadSize;
    open.Front.assign(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(open.PayloadStart + indexOffset));
    const uint8_t* p = a.data() + open.PayloadStart + indexOffset;
    for (uint32_t i = 0; i < open.Count; ++i) {
        Record r;
        // A name is stored as one length byte and then its characters, with no terminating zero.
        r.Name.assign(reinterpret_cast<const char*>(p + 1), p[0]);
        p += 1 + p[0];
        r.Method = p[0];
        r.Offset = GetU32(p + 1);
        r.Packed = GetU32(p + 5);
        r.Size = GetU32(p + 9);
        r.Crc = GetU32(p + 13);
        // The fixed part of a record is 17 bytes: one for the method and four numbers of four
        // bytes.
        p += 17;
        open.Records.push_back(r);
    }
    return open;
}

// Writes the index anew behind the untouched Front, then a trailer that fits it. The index offset
// and the payload size come from the lengths at hand, so an edit may lengthen or shorten names.
// The count is taken from open.Count as it stands, even when it differs from the number of
// records.
Bytes CloseArchive(const OpenedArchive& open) {
    Bytes out = open.Front;
    uint32_t indexOffset = static_cast<uint32_t>(out.size() - open.PayloadStart);
    for (const Record& r : open.Records) {
        // The length has one byte, so a name may have at most 255 characters; the longest that the
        // tests put in has 200.
        out.push_back(static_cast<uint8_t>(r.Name.size()));
        out.insert(out.end(), r.Name.begin(), r.Name.end());
        out.push_back(r.Method);
        PutU32(out, r.Offset);
        PutU32(out, r.Packed);
        PutU32(out, r.Size);
        PutU32(out, r.Crc);
    }
    uint32_t payloadSize = static_cast<uint32_t>(out.size() - open.PayloadStart);
    // Covers the files' data and the index, but not the extractor in front. It has to be taken
    // before the trailer is appended and after the last record is in.
    uint32_t payloadCrc = archive::Crc32(out.data() + open.PayloadStart, payloadSize);
    // Remembers where the trailer begins, for its own checksum below.
    size_t trailer = out.size();
    out.insert(out.end(), archive::Magic.begin(), archive::Magic.end());
    PutU32(out, payloadSize);
    PutU32(out, indexOffset);
    PutU32(out, open.Count);
    PutU32(out, payloadCrc);
    // The trailer's checksum covers the fields before it, the payload checksum included, so it
    // must be computed last. The CRC is worked out before PutU32 appends anything, so the pointer
    // into the vector is still valid.
    PutU32(out, archive::Crc32(out.data() + trailer, archive::TrailerCrcOffset));
    return out;
}

// Leaves the given archive alone and returns a changed copy with fresh checksums. The edit may
// touch records, count or data.
Bytes Edited(const Bytes& a, const std::function<void(OpenedArchive&)>& edit) {
    OpenedArchive open = OpenArchive(a);
    edit(open);
    return CloseArchive(open);
}

// The fixture: a text that packs well, bytes that do not, an empty file, a name with "&".
std::vector<std::pair<std::string, Bytes>> FixtureFiles() {
    // The line numbers 0 to 59 make 2390 bytes: 60 lines of 38 fixed characters, plus 110 digits.
    std::string text;
    for (int i = 0; i < 60; ++i) text += "Line " + std::to_string(i) + " of the readme, packed by zlib.\r\n";
    Bytes noise;
    // A fixed seed gives the same noise in each run, which the test for identical archives needs.
    // The unsigned product wraps by definition, and the byte is taken from bits 16 to 23 because
    // the lowest bits of such a generator repeat after a short period.
    uint32_t seed = 12345;
    for (int i = 0; i < 700; ++i) {
        seed = seed * 1103515245u + 12345u;
        noise.push_back(static_cast<uint8_t>(seed >> 16));
    }
    // The order matters: tests reach into the index by number, with record 0 the packed text,
    // record 1 the stored noise and the last one the name with "&". The sizes are 2390, 700, 0 and
    // 4 bytes, 3094 together.
    return {{"readme.txt", BytesOf(text)}, {"noise.bin", noise}, {"empty.dat", {}}, {"sam&max1.pcx", BytesOf("PCX?")}};
}

RunResult Pack(const fs::path& work, const std::vector<fs::path>& inputs, const fs::path& output) {
    std::string command =
        Quoted(Packer.string()) + " -o " + Quoted(output.string()) + " --stub " + Quoted(Extractor.string());
    for (const fs::path& input : inputs) command += " " + Quoted(input.string());
    return RunIn(work, command);
}

// Leaves the inputs in work/in and the archive in work/fixture.arc, and returns the archive's
// bytes. A failed packing is reported with EXPECT because gtest's ASSERT macros cannot be used in
// a function that returns a value.
Bytes PackFixture(const fs::path& work) {
    fs::create_directories(work / "in");
    std::vector<fs::path> inputs;
    for (const auto& [name, data] : FixtureFiles()) {
        WriteBytes(work / "in" / name, data);
        inputs.push_back(work / "in" / name);
    }
    RunResult packed = Pack(work, inputs, work / "fixture.arc");
    EXPECT_EQ(packed.ExitCode, 0) << packed.Errors;
    return ReadBytes(work / "fixture.arc");
}

// Puts the archive into the folder as maga.exe, as the viewer does, and runs it there.
RunResult RunArchive(const Bytes& archive, const fs::path& folder) {
    fs::create_directories(folder);
    WriteBytes(folder / "maga.exe", archive);
    // The archive is started as a program, so it needs the execute bit.
    fs::permissions(folder / "maga.exe", fs::perms::owner_all);
    return RunIn(folder, "./maga.exe");
}

// The extractor's own refusal: its exit code and a message, not a crash.
constexpr int ExitDamaged = 1, ExitWriteFailed = 2;
// rfind with position 0 can match at the very start alone, so this demands that the error output
// begins with "maga: ". A crash would fail on the exit code or on the missing message.
void ExpectRefusal(const RunResult& run, int exitCode, const std::string& what) {
    EXPECT_EQ(run.ExitCode, exitCode) << what << ": " << run.Errors;
    EXPECT_EQ(run.Errors.rfind("maga: ", 0), 0u) << what << ": " << run.Errors;
}

// Takes its set by value and adds the fixture's names to it. The tests compare the result with a
// folder's whole listing, so a leftover file fails them just as a missing one does.
std::set<std::string> FixtureNamesAnd(std::set<std::string> more) {
    for (const auto& file : FixtureFiles()) more.insert(file.first);
    return more;
}

TEST(Mag30, UnpacksEveryContentFileByteForByte) {
    fs::path mag30 = fs::path(GLIMMER_RUN_DIR) / "mag.30";
    ASSERT_TRUE(fs::exists(mag30)) << "build the content first";
    std::vector<fs::path> contents;
    std::ifstream list(GLIMMER_CONTENT_LIST);
    for (std::string line; std::getline(list, line);)
        if (!line.empty()) contents.emplace_back(line);
    // With an empty list the loop below would check nothing and the test would pass without having
    // compared a single file.
    ASSERT_FALSE(contents.empty());

    ScratchFolder scratch;
    RunResult run = RunArchive(ReadBytes(mag30), scratch.Path / "run");
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    // maga.exe is the archive itself, which RunArchive put into the folder and which stays there
    // after the run.
    std::set<std::string> expected = {"maga.exe"};
    for (const fs::path& content : contents) {
        expected.insert(content.filename().string());
        EXPECT_EQ(ReadBytes(scratch.Path / "run" / content.filename()), ReadBytes(content)) << content.filename();
    }
    EXPECT_EQ(NamesIn(scratch.Path / "run"), expected);
}

TEST(Extractor, UnpacksWhatThePackerPacked) {
    ScratchFolder scratch;
    Bytes archive = PackFixture(scratch.Path);
    // Taking the archive apart and closing it again must give the same bytes. Otherwise Edited
    // would damage more than it was asked to, and the refusals in the other tests could come from
    // the wrong cause.
    ASSERT_EQ(CloseArchive(OpenArchive(archive)), archive) << "the tests' own view of the layout is wrong";

    RunResult run = RunArchive(archive, scratch.Path / "run");
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    for (const auto& [name, data] : FixtureFiles()) EXPECT_EQ(ReadBytes(scratch.Path / "run" / name), data) << name;
    EXPECT_EQ(NamesIn(scratch.Path / "run"), FixtureNamesAnd({"maga.exe"}));
}

TEST(Extractor, RefusesDamagedArchivesAndWritesNothing) {
    ScratchFolder scratch;
    Bytes good = PackFixture(scratch.Path);
    size_t stub = static_cast<size_t>(fs::file_size(Extractor));
    // First byte of the trailer and so the end of the index. Three bytes before it lies the CRC of
    // the last record; six bytes before the end of the archive lies the payload checksum, since
    // the trailer's own CRC takes the last four.
    size_t end = good.size() - archive::TrailerSize;
    struct Damage {
        const char* What;
        std::function<void(Bytes&)> Apply;
    };
    // The first seven cases change raw bytes or the length and leave the checksums stale. The
    // others go through Edited, so the checksums agree and the extractor has to notice the
    // contradiction itself. The noise then claims 701 bytes where 700 are stored, and the count
    // says 5 or 3 for 4 records. The offset 0xFFFFFF00 lies 256 below the 32-bit limit: adding 700
    // in 32 bits would wrap to 444 and look like a place inside the archive.
    const std::vector<Damage> damages = {
        {"a flipped bit in the first file's data", [&](Bytes& a) { a[stub + 3] ^= 0x20; }},
        {"a flipped bit in the index", [&](Bytes& a) { a[end - 3] ^= 0x01; }},
        {"a flipped bit in the trailer", [&](Bytes& a) { a[a.size() - 6] ^= 0x01; }},
        {"the last byte cut off", [](Bytes& a) { a.pop_back(); }},
        {"cut in the middle of the data", [&](Bytes& a) { a.resize(stub + (end - stub) / 2); }},
        {"the extractor alone, no archive", [&](Bytes& a) { a.resize(stub); }},
        {"bytes appended after the trailer", [](Bytes& a) { a.push_back('x'); }},
        {"a stored file's size wrong, checksums redone",
         [](Bytes& a) { a = Edited(a, [](OpenedArchive& o) { o.Records[1].Size += 1; }); }},
        {"a packed file's size wrong, checksums redone",
         [](Bytes& a) { a = Edited(a, [](OpenedArchive& o) { o.Records[0].Size -= 1; }); }},
        {"data outside the archive, checksums redone",
         [](Bytes& a) { a = Edited(a, [](OpenedArchive& o) { o.Records[1].Offset = 0xFFFFFF00u; }); }},
        {"an unknown packing method, checksums redone",
         [](Bytes& a) { a = Edited(a, [](OpenedArchive& o) { o.Records[0].Method = 9; }); }},
        {"more files counted than indexed, checksums redone",
         [](Bytes& a) { a = Edited(a, [](OpenedArchive& o) { o.Count += 1; }); }},
        {"fewer files counted than indexed, checksums redone",
         [](Bytes& a) { a = Edited(a, [](OpenedArchive& o) { o.Count -= 1; }); }},
        {"a packed file's own CRC wrong, checksums redone",
         [](Bytes& a) { a = Edited(a, [](OpenedArchive& o) { o.Records[0].Crc ^= 1; }); }},
        {"a stored file's own CRC wrong, checksums redone",
         [](Bytes& a) { a = Edited(a, [](OpenedArchive& o) { o.Records[1].Crc ^= 0x80000000u; }); }},
    };
    int n = 0;
    for (const Damage& damage : damages) {
        // Each damage starts from a fresh copy and runs in a folder of its own, so no case can
        // inherit bytes or files from the one before.
        Bytes bad = good;
        damage.Apply(bad);
        fs::path folder = scratch.Path / ("run" + std::to_string(n++));
        RunResult run = RunArchive(bad, folder);
        ExpectRefusal(run, ExitDamaged, damage.What);
        // The listing must hold the archive alone: a refusal after some files were already
        // unpacked would show here.
        EXPECT_EQ(NamesIn(folder), std::set<std::string>{"maga.exe"}) << damage.What;
    }
}

// Enough members for several workers: the whole archive unpacks, and a member that fails, the
// first, one in the middle or the last, stops every worker and takes back what any of them wrote.
TEST(Extractor, WorkersUnpackAllOrNothing) {
    ScratchFolder scratch;
    fs::create_directories(scratch.Path / "in");
    std::vector<fs::path> inputs;
    // Looks up contents by name. The map sorts file10 before file2, so the packing order comes
    // from the inputs vector, and that is why record 31 belongs to file31.txt.
    std::map<std::string, Bytes> files;
    for (int i = 0; i < 64; ++i) {
        std::string name = "file" + std::to_string(i) + ".txt", text;
        for (int line = 0; line < 200; ++line) text += name + ", line " + std::to_string(line) + "\r\n";
        files[name] = BytesOf(text);
        inputs.push_back(scratch.Path / "in" / name);
        WriteBytes(inputs.back(), files[name]);
    }
    RunResult packed = Pack(scratch.Path, inputs, scratch.Path / "many.arc");
    ASSERT_EQ(packed.ExitCode, 0) << packed.Errors;
    Bytes good = ReadBytes(scratch.Path / "many.arc");

    RunResult run = RunArchive(good, scratch.Path / "whole");
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    for (const auto& [name, data] : files) EXPECT_EQ(ReadBytes(scratch.Path / "whole" / name), data) << name;

    // Records 0, 31 and 63 are the first, a middle and the last of the 64. A size one byte too
    // small, under correct checksums, makes just that member fail while the other 63 are good.
    for (size_t damaged : {size_t{0}, size_t{31}, size_t{63}}) {
        Bytes bad = Edited(good, [&](OpenedArchive& o) { o.Records[damaged].Size -= 1; });
        fs::path folder = scratch.Path / ("run" + std::to_string(damaged));
        std::string what = "member " + std::to_string(damaged) + " damaged";
        ExpectRefusal(RunArchive(bad, folder), ExitDamaged, what);
        EXPECT_EQ(NamesIn(folder), std::set<std::string>{"maga.exe"}) << what;
    }
}

TEST(Extractor, RefusesBadNamesAndNeverWritesOutsideItsFolder) {
    ScratchFolder scratch;
    Bytes good = PackFixture(scratch.Path);
    fs::remove_all(scratch.Path / "in");
    fs::remove(scratch.Path / "fixture.arc");

    // The first row proves the renaming itself sound: a good new name unpacks.
    struct NameCase {
        std::string Name;
        bool Accepted;
    };
    // Covers both kinds of slash, dot names, an empty name, a drive letter, names beyond 8.3,
    // device names with and without extension, a control character and a blank. The literal with
    // \x01 is split in two because the b after it would otherwise be read as a further hex digit.
    // NOISE.BIN clashes with record 1 when DOS ignores case.
    const std::vector<NameCase> names = {
        {"other.txt", true},
        {"../escape.txt", false},
        {"sub/esc.txt", false},
        {"sub\\esc.txt", false},
        {"..", false},
        {".", false},
        {"", false},
        {"c:esc.txt", false},
        {"toolongname.txt", false},
        {"nul", false},
        {"con.txt", false},
        {"a\x01"
         "b.txt",
         false},
        {"ab .txt", false},
        {std::string(200, 'a'), false},
        {"NOISE.BIN", false},  // the same DOS name as another file of the archive
        {"MAGA.EXE", false},
        {"Mag.30", false},  // the archive's own names
    };
    for (const NameCase& c : names) {
        Bytes renamed = Edited(good, [&](OpenedArchive& o) { o.Records[0].Name = c.Name; });
        // A new outer folder for each name, with the run one level below. A file written through
        // "../" would land in the box, where the listing at the end of the loop finds it.
        ScratchFolder box;
        fs::path folder = box.Path / "run";
        // The subfolder has to exist beforehand. Without it, writing to sub/esc.txt would fail for
        // lack of a folder and the test could not tell that from a refusal of the name.
        fs::create_directories(folder / "sub");
        RunResult run = RunArchive(renamed, folder);
        std::string label = "name \"" + c.Name + "\"";
        if (c.Accepted) {
            EXPECT_EQ(run.ExitCode, 0) << label << ": " << run.Errors;
            EXPECT_TRUE(fs::exists(folder / c.Name)) << label;
            continue;
        }
        ExpectRefusal(run, ExitDamaged, label);
        EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"maga.exe", "sub"})) << label;
        EXPECT_TRUE(fs::is_empty(folder / "sub")) << label;
        EXPECT_EQ(NamesIn(box.Path), std::set<std::string>{"run"}) << label;
    }
}

TEST(Extractor, ReplacesFilesOfTheSameName) {
    ScratchFolder scratch;
    Bytes archive = PackFixture(scratch.Path);
    fs::path folder = scratch.Path / "run";
    fs::create_directories(folder);
    WriteBytes(folder / "readme.txt", BytesOf("an older readme"));
    // On a file system that tells case apart this is another file than noise.bin. The listing
    // below expects it gone, since the two are one name to DOS.
    WriteBytes(folder / "NOISE.BIN", BytesOf("the same DOS name in capitals"));
    WriteBytes(folder / "keep.me", BytesOf("not in the archive"));

    RunResult run = RunArchive(archive, folder);
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    for (const auto& [name, data] : FixtureFiles()) EXPECT_EQ(ReadBytes(folder / name), data) << name;
    EXPECT_EQ(NamesIn(folder), FixtureNamesAnd({"maga.exe", "keep.me"}));
    EXPECT_EQ(ReadBytes(folder / "keep.me"), BytesOf("not in the archive"));
}

// What stands in a member's place and is not a plain file refuses the whole unpacking before
// the first file is placed, even when it holds the name of a later member.
TEST(Extractor, PlacesNothingWhenANonFileIsInTheWay) {
    ScratchFolder scratch;
    Bytes archive = PackFixture(scratch.Path);
    // Make puts something that is not a plain file at the given path; What names it in the
    // messages.
    struct Case {
        const char* What;
        std::function<void(const fs::path&)> Make;
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& p) { fs::create_directories(p); }},
        {"a link to a file outside", [&](const fs::path& p) { fs::create_symlink(scratch.Path / "outside", p); }},
        {"a link to nowhere", [](const fs::path& p) { fs::create_symlink("nowhere", p); }},
        {"a named pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
    };
    // Must be written before the loop runs, so that the link made there has a real file to point
    // at. At the end its bytes show that nothing was written through the link.
    WriteBytes(scratch.Path / "outside", BytesOf("the user's own file"));
    int n = 0;
    for (const Case& c : cases) {
        fs::path folder = scratch.Path / ("run" + std::to_string(n++));
        fs::create_directories(folder);
        c.Make(folder / "SAM&MAX1.PCX");  // the last member, in another case
        RunResult run = RunArchive(archive, folder);
        // The archive is sound and the folder is at fault, hence the other exit code.
        ExpectRefusal(run, ExitWriteFailed, c.What);
        EXPECT_NE(run.Errors.find("SAM&MAX1.PCX is in the way"), std::string::npos) << c.What << ": " << run.Errors;
        // The obstacle stays where it was, and none of the three members before it in the archive
        // has appeared.
        EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"maga.exe", "SAM&MAX1.PCX"})) << c.What;
    }
    EXPECT_EQ(ReadBytes(scratch.Path / "outside"), BytesOf("the user's own file"));
}

// The checking reader holds every file to the CRC the packer gave it, as the extractor does,
// which catches a packer that packed other bytes than it vouched for.
TEST(Reader, RefusesAFileThatDiffersFromItsCrc) {
    ScratchFolder scratch;
    // Flipping one bit of the last record's CRC and redoing the archive's checksums leaves the
    // file's own CRC as the sole contradiction.
    Bytes bad = Edited(PackFixture(scratch.Path), [](OpenedArchive& o) { o.Records.back().Crc ^= 1; });
    std::vector<archive::PackedFile> files;
    std::string reason;
    EXPECT_FALSE(archive::ReadArchive(bad.data(), bad.size(), files, reason));
    EXPECT_EQ(reason, "the file sam&max1.pcx is damaged (CRC)");
    // After a failure the caller gets no files at all, not even the three sound ones before the
    // damaged one.
    EXPECT_TRUE(files.empty());
}

// The unpacking as the viewer runs it, in this process: in `folder`, from the archive file.
struct InProcessRun {
    // Starts out as a failure with no reason, which is also what is returned when the archive file
    // cannot be opened.
    bool Unpacked = false;
    std::string Reason;
    archive::ExtractFailure Failure = archive::ExtractFailure::None;
};
// Extraction writes into the current folder, so this switches the whole process there and back.
// The archive is opened after the switch: a relative path would be looked up inside the folder,
// and the tests pass paths from the scratch folder instead. The descriptor is closed here, after
// the extraction.
InProcessRun ExtractIn(const fs::path& folder, const fs::path& archiveFile) {
    InProcessRun run;
    const fs::path home = fs::current_path();
    fs::current_path(folder);
    int fd = open(archiveFile.c_str(), O_RDONLY | O_CLOEXEC);
    run.Unpacked = fd >= 0 && archive::ExtractArchiveFile(fd, run.Reason, &run.Failure);
    if (fd >= 0) close(fd);
    fs::current_path(home);
    return run;
}

// Maps names to contents, so that comparing two snapshots finds changed bytes as well as added,
// missing or renamed entries.
std::map<std::string, Bytes> FilesIn(const fs::path& folder) {
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::directory_iterator(folder)) files[entry.path().filename().string()] = ReadBytes(entry);
    return files;
}

// A write that fails anywhere in the unpacking (the first byte, inside the first packed member,
// in the last member) leaves the folder as it was, the old files of the members' names byte for
// byte, or, where no member replaced a file, without a file of the archive's; a full disk is
// said so.
TEST(Extractor, AFailedWriteLeavesTheFolderAsItWas) {
    ScratchFolder scratch;
    const Bytes archive = PackFixture(scratch.Path);
    WriteBytes(scratch.Path / "fixture.arc", archive);
    // The unpacked size of the members together, 3094 bytes. Failing after total - 1 bytes
    // therefore lets 3093 through and hits the last byte of the last member, while 1000 falls
    // inside the 2390 bytes of readme.txt.
    int64_t total = 0;
    for (const auto& file : FixtureFiles()) total += static_cast<int64_t>(file.second.size());
    struct Case {
        const char* What;
        // Number of bytes that may still be written before writing fails with the errno value in
        // Error.
        int64_t After;
        int Error;
        std::string Reason;
        bool OldFiles = true;  // files of two members' names stand in the folder
    };
    const Case cases[] = {
        {"a full disk at once", 0, ENOSPC, "(readme.txt could not be written)"},
        {"a full disk at the last byte", total - 1, ENOSPC, "could not be written)"},
        {"a failing disk midway", 1000, EIO, "Input/output error"},
        {"nothing replaced, a full disk at the last byte", total - 1, ENOSPC, "could not be written)", false},
        {"nothing replaced, a failing disk midway", 1000, EIO, "Input/output error", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const fs::path folder = scratch.Path / "run";
        // The cases share one folder name, so what the previous case left is cleared before the
        // starting state is laid out.
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (c.OldFiles) {
            WriteBytes(folder / "readme.txt", BytesOf("an older readme"));
            WriteBytes(folder / "NOISE.BIN", BytesOf("the same DOS name in capitals"));
        }
        WriteBytes(folder / "keep.me", BytesOf("not in the archive"));
        // Taken after the old files are in place and before the fault is armed; the test's own
        // writes have to be done by then.
        const auto before = FilesIn(folder);
        archive::FailWritesAfter(c.After, c.Error);
        InProcessRun run = ExtractIn(folder, scratch.Path / "fixture.arc");
        // Switches the fault off again straight after the run. It is set outside the extraction
        // call and would otherwise reach into later cases and tests in this process.
        archive::FailWritesAfter(-1, 0);
        EXPECT_FALSE(run.Unpacked);
        EXPECT_EQ(run.Failure, archive::ExtractFailure::FolderRefused);
        EXPECT_NE(run.Reason.find(c.Reason), std::string::npos) << run.Reason;
        // A full disk has its own wording at the start of the reason; the EIO cases are held to
        // the system's error text alone.
        if (c.Error == ENOSPC) {
            EXPECT_EQ(run.Reason.rfind("the disk is full (", 0), 0u) << run.Reason;
        }
        // Besides the old contents this also rules out leftovers: a working folder or a
        // half-written member would be an extra entry. NOISE.BIN must be back under its old
        // spelling.
        EXPECT_EQ(FilesIn(folder), before);
    }
}

// What a killed unpacking left, its own folder with a member half written, goes with the next
// unpacking; an unpacking leaves nothing of its own.
TEST(Extractor, TheNextUnpackingRemovesWhatAKilledOneLeft) {
    ScratchFolder scratch;
    WriteBytes(scratch.Path / "fixture.arc", PackFixture(scratch.Path));
    const fs::path folder = scratch.Path / "run";
    // These names have to match the ones the extractor uses for its working folder; with another
    // name the folder would count as the user's and stay.
    fs::create_directories(folder / ".maga-unpacking");
    WriteBytes(folder / ".maga-unpacking" / "readme.txt", BytesOf("half"));
    // The link points at the archive that is about to be unpacked, so following it while clearing
    // up would destroy a file outside the folder.
    fs::create_symlink(scratch.Path / "fixture.arc", folder / ".maga-unpacking" / ".old0");
    InProcessRun run = ExtractIn(folder, scratch.Path / "fixture.arc");
    ASSERT_TRUE(run.Unpacked) << run.Reason;
    // No maga.exe is expected, since this run happens in the test process and the archive lies
    // outside the folder.
    EXPECT_EQ(NamesIn(folder), FixtureNamesAnd({}));
    EXPECT_TRUE(fs::exists(scratch.Path / "fixture.arc")) << "a link in the leftover is removed, not followed";
}

TEST(Packer, TakesOnlyPlainDosNames) {
    // Accepted names have one to eight characters and, after a single dot, up to three more;
    // 12345678.123 sits exactly on both limits. Device names are refused with or without an
    // extension, and so are blanks, control characters, wildcards and bytes beyond ASCII. The last
    // two rows differ from the archive's own names by one character and must pass.
    const std::vector<std::pair<std::string, bool>> names = {
        {"sam&max1.pcx", true},
        {"rebel-ed.arj", true},
        {"A.ICO", true},
        {"x", true},
        {"12345678.123", true},
        {"it's.{~}", true},
        {"toolongname.txt", false},
        {"name.text", false},
        {"two.dot.s", false},
        {".hidden", false},
        {"name.", false},
        {"nul.txt", false},
        {"LPT1", false},
        {"a b.txt", false},
        {"semi;c.txt", false},
        {"a\\b.txt", false},
        {"tab\t.txt", false},
        {"caf\xC3\xA9.txt", false},
        {"q?.txt", false},
        {"star*.txt", false},
        // The archive's own names in any case: unpacked, such a file would overwrite the archive.
        {"mag.30", false},
        {"MAG.30", false},
        {"maga.exe", false},
        {"Maga.Exe", false},
        {"mag.300", true},
        {"maga.ex", true},
    };
    for (const auto& [name, accepted] : names) {
        ScratchFolder scratch;
        WriteBytes(scratch.Path / name, BytesOf("content of " + name));
        RunResult packed = Pack(scratch.Path, {scratch.Path / name}, scratch.Path / "out.arc");
        std::string label = "name \"" + name + "\"";
        if (!accepted) {
            EXPECT_EQ(packed.ExitCode, 1) << label;
            EXPECT_EQ(packed.Errors.rfind("magpack: ", 0), 0u)
                << label << ": [" << packed.Errors << "] [" << packed.Output << "]";
            // A refused name must leave no archive behind, not even a partial one.
            EXPECT_FALSE(fs::exists(scratch.Path / "out.arc")) << label;
            continue;
        }
        ASSERT_EQ(packed.ExitCode, 0) << label << ": " << packed.Errors;
        // An accepted name is also unpacked again, which shows that packer and extractor agree on
        // what a good name is.
        RunResult run = RunArchive(ReadBytes(scratch.Path / "out.arc"), scratch.Path / "run");
        EXPECT_EQ(run.ExitCode, 0) << label << ": " << run.Errors;
        EXPECT_EQ(ReadBytes(scratch.Path / "run" / name), BytesOf("content of " + name)) << label;
    }
}

TEST(Packer, RefusesOneDosNameTwice) {
    ScratchFolder scratch;
    fs::create_directories(scratch.Path / "a");
    fs::create_directories(scratch.Path / "b");
    WriteBytes(scratch.Path / "a" / "readme.txt", BytesOf("one"));
    WriteBytes(scratch.Path / "b" / "README.TXT", BytesOf("two"));
    // The folders are no part of the packed name, so the inputs come down to readme.txt and
    // README.TXT, which DOS cannot tell apart. Accepting both would let one overwrite the other on
    // unpacking.
    RunResult packed = Pack(scratch.Path, {scratch.Path / "a" / "readme.txt", scratch.Path / "b" / "README.TXT"},
                            scratch.Path / "out.arc");
    EXPECT_EQ(packed.ExitCode, 1);
    EXPECT_FALSE(fs::exists(scratch.Path / "out.arc"));
}

TEST(Packer, GivesTheSameBytesForTheSameFiles) {
    ScratchFolder first, second;
    // The two scratch folders have different paths and the files are written at different moments,
    // so equality shows that neither paths nor file times get into the archive.
    EXPECT_EQ(PackFixture(first.Path), PackFixture(second.Path));
}

}  // namespace
}  // namespace content_test
