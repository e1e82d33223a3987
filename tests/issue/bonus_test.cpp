// Checks the bonus files and the voice sample as files of their kinds: the archives pass the
// archivers' own tests (when unzip and arj are installed), the DOS programs are well formed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "content_support.h"
#include "param_names.h"

namespace content_test {
namespace {

fs::path ContentFile(const std::string& name) { return fs::path(GLIMMER_CONTENT_DIR) / name; }

unsigned U16(const Bytes& b, size_t at) { return unsigned(b[at]) | unsigned(b[at + 1]) << 8; }

struct ArchiveCase {
    const char* Name;
    const char* Tool;
    const char* TestCommand;
};

constexpr std::array<ArchiveCase, 7> Archives = {{{"doombatt.zip", "unzip", "unzip -tq"},
                                                  {"doomlev3.zip", "unzip", "unzip -tq"},
                                                  {"blakecht.zip", "unzip", "unzip -tq"},
                                                  {"blakmp10.zip", "unzip", "unzip -tq"},
                                                  {"toonsav.arj", "arj", "arj t"},
                                                  {"privedit.arj", "arj", "arj t"},
                                                  {"rebel-ed.arj", "arj", "arj t"}}};

void PrintTo(const ArchiveCase& c, std::ostream* os) { *os << c.Name; }

class BonusArchiveTest : public ::testing::TestWithParam<ArchiveCase> {};

TEST_P(BonusArchiveTest, PassesItsArchiversTest) {
    const ArchiveCase& c = GetParam();
    if (!ToolInstalled(c.Tool)) GTEST_SKIP() << c.Tool << " is not installed";
    fs::path file = ContentFile(c.Name);
    ASSERT_TRUE(fs::exists(file));
    ScratchFolder scratch;
    fs::copy_file(file, scratch.Path / c.Name);
    RunResult run = RunIn(scratch.Path, std::string(c.TestCommand) + " " + Quoted(c.Name));
    EXPECT_EQ(run.ExitCode, 0) << run.Output << run.Errors;
}

INSTANTIATE_TEST_SUITE_P(Issue30, BonusArchiveTest, ::testing::ValuesIn(Archives),
                         [](const auto& info) { return testnames::CaseName(info.param.Name); });

// The message that INT 21h function 09h prints runs from the offset to a "$" inside the file.
void ExpectDollarMessage(const Bytes& program, size_t at) {
    ASSERT_LT(at, program.size());
    EXPECT_NE(std::find(program.begin() + static_cast<std::ptrdiff_t>(at), program.end(), '$'), program.end());
}

TEST(BonusPrograms, ComProgramPrintsAndEnds) {
    Bytes com = ReadBytes(ContentFile("jimp_trn.com"));
    ASSERT_GE(com.size(), 13u);
    EXPECT_LT(com.size(), 65536u - 256u);
    ASSERT_EQ(com[0], 0xBA);  // mov dx, message
    unsigned message = U16(com, 1);
    ASSERT_GE(message, 0x100u);
    ExpectDollarMessage(com, message - 0x100);
    EXPECT_EQ(Bytes(com.begin() + 3, com.begin() + 12), (Bytes{0xB4, 0x09, 0xCD, 0x21, 0xB8, 0x00, 0x4C, 0xCD, 0x21}));
}

TEST(BonusPrograms, ExeHeaderMatchesTheFile) {
    Bytes exe = ReadBytes(ContentFile("duke2trn.exe"));
    ASSERT_GE(exe.size(), 64u);
    ASSERT_EQ(exe[0], 'M');
    ASSERT_EQ(exe[1], 'Z');
    unsigned lastPage = U16(exe, 2), pages = U16(exe, 4), headerParagraphs = U16(exe, 8);
    size_t size = (pages - 1) * 512u + (lastPage == 0 ? 512u : lastPage);
    EXPECT_EQ(size, exe.size());
    size_t module = headerParagraphs * 16u;
    ASSERT_LT(module, exe.size());
    size_t entry = module + U16(exe, 0x16) * 16u + U16(exe, 0x14);
    ASSERT_LT(entry + 5, exe.size());
    EXPECT_EQ(
        Bytes(exe.begin() + static_cast<std::ptrdiff_t>(entry), exe.begin() + static_cast<std::ptrdiff_t>(entry) + 3),
        (Bytes{0x0E, 0x1F, 0xBA}));  // push cs; pop ds; mov dx, message
    ExpectDollarMessage(exe, module + U16(exe, entry + 3));
}

TEST(VoiceSample, FitsThePlayer) {
    // The player plays at most the first 65,535 bytes of a sample.
    fs::path sample = ContentFile("sureyorn.sam");
    ASSERT_TRUE(fs::exists(sample));
    EXPECT_GT(fs::file_size(sample), 9371u);  // a second or more of speech
    EXPECT_LE(fs::file_size(sample), 65535u);
}

}  // namespace
}  // namespace content_test
