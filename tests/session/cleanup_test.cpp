// Tests of the content cleanup: every content name (and the ASCII copy's unfinished temporary)
// deleted from the current directory in any case, kept bonus files and files on none of the
// lists left alone, nothing looked for elsewhere, and a refused delete stopping the run with the
// file error.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <set>

#include "../headless_machine.h"
#include "session/session.h"

namespace {

using namespace testmachine;

class Cleanup : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadless();
        session::ResetBonusFiles();
    }
    ScratchFolder Folder;
};

std::string Upper(std::string_view name) {
    std::string s(name);
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Every name on the lists: documents, sounds, icons, pictures, the unfinished copy and, last,
// the bonus files.
std::vector<std::string> ContentNames() {
    std::vector<std::string> names;
    for (auto n : session::DocFiles) names.emplace_back(n);
    for (auto n : session::SoundFiles) names.emplace_back(n);
    for (char c = 'A'; c <= 'Z'; ++c) names.push_back(std::string(1, c) + ".ICO");
    for (auto n : session::PcxFiles) names.emplace_back(n);
    names.emplace_back(session::UnfinishedCopyName);
    for (const auto& b : session::BonusFiles) names.push_back(b.FileName.Str());
    return names;
}

std::set<std::string> FolderFiles(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file()) names.insert(e.path().filename().string());
    return names;
}

TEST_F(Cleanup, AnEmptyFolderStaysEmpty) {
    session::CleanupContentFiles();
    EXPECT_TRUE(FolderFiles(".").empty());
}

// Half of the names in capitals, half as listed (lower case for icons), beside files on none of
// the lists and a folder holding content names of its own.
TEST_F(Cleanup, DeletesEveryContentFileInAnyCaseAndNothingElse) {
    const std::vector<std::string> names = ContentNames();
    std::vector<std::string> written;
    for (size_t i = 0; i < names.size(); ++i) {
        std::string name = names[i];
        if (i % 2 == 0) {
            name = Upper(name);
        } else if (name.size() == 5 && name.substr(1) == ".ICO") {
            name = std::string(1, static_cast<char>(std::tolower(name[0]))) + ".ico";
        }
        WriteBytes(name, "content");
        written.push_back(name);
    }
    const std::vector<std::string> others = {"ZUZ30.doc",   "ZUZ31.$$$", "mag.30",   "glimmerquays",
                                             "intro31.doc", "e2m10.pcx", "notes.txt"};
    for (const auto& n : others) WriteBytes(n, "other");
    fs::create_directory("sub");
    WriteBytes("sub/intro30.doc", "elsewhere");
    WriteBytes("sub/A.ICO", "elsewhere");
    session::BonusFiles[2].Kept = true;  // handed to the user in this run

    session::CleanupContentFiles();

    std::set<std::string> expected(others.begin(), others.end());
    size_t keptIndex = names.size() - session::BonusFiles.size() + 2;
    ASSERT_EQ(names[keptIndex], session::BonusFiles[2].FileName.Str());
    expected.insert(written[keptIndex]);
    EXPECT_EQ(FolderFiles("."), expected);
    EXPECT_TRUE(fs::exists("sub/intro30.doc"));
    EXPECT_TRUE(fs::exists("sub/A.ICO"));
}

// The magazine's own names, in any case, and nothing near them.
TEST_F(Cleanup, TheMagazinesOwnNamesAreKnownInAnyCase) {
    std::vector<std::string> names = ContentNames();
    names.insert(names.end(), {"mag.30", "MAGA.EXE"});
    for (const std::string& name : names) {
        EXPECT_TRUE(session::IsMagazineFileName(name)) << name;
        EXPECT_TRUE(session::IsMagazineFileName(Upper(name))) << name;
    }
    for (const char* name : {"LPT1.PRN", "ZUZ30.DOC", "mag.300", "1.ICO", "AB.ICO", "intro30", ""})
        EXPECT_FALSE(session::IsMagazineFileName(name)) << name;
}

// DOS refuses to delete a read-only file: the run stops with "Runtime error 5" (exit code 5),
// with the files before it in the order deleted and the ones after it still there.
TEST_F(Cleanup, AReadOnlyFileStopsTheRunWithTheFileError) {
    WriteBytes("intro30.doc", "1");
    WriteBytes("solut30.doc", "2");
    WriteBytes("one.mod", "3");
    ASSERT_EQ(chmod("solut30.doc", 0444), 0);
    EXPECT_EXIT(session::CleanupContentFiles(), ::testing::ExitedWithCode(5), "Runtime error 5");
    EXPECT_FALSE(fs::exists("intro30.doc"));
    EXPECT_TRUE(fs::exists("solut30.doc"));
    EXPECT_TRUE(fs::exists("one.mod"));
    chmod("solut30.doc", 0644);
}

}  // namespace
