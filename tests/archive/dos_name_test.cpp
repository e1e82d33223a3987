// The DOS name rule that the archive and the PC's file layer share (archive/dos_name.h): which
// names it takes and why it refuses the others, when two names are the same name, and that every
// name the viewer opens or creates through the file layer is one it takes.
#include <gtest/gtest.h>

#include <string>

#include "archive/dos_name.h"
#include "session/session.h"

namespace {

TEST(DosName, TakesPlainNamesAndRefusesTheRestForItsReason) {
    struct Case {
        std::string Name;
        bool Taken;
        const char* Why;
    };
    const Case cases[] = {
        {"intro30.doc", true, "a plain 8.3 name"},
        {"12345678.123", true, "eight and three characters, the most there is"},
        {"x", true, "one character, no extension"},
        {"mag.30", true, "digits in the extension"},
        {"ZUZ30.$$$", true, "signs DOS takes, in the extension"},
        {"sam&max1.pcx", true, "a sign DOS takes, in the name"},
        {"it's.{~}", true, "more signs DOS takes"},
        {"CONSOLE.TXT", true, "starts like a device, is none"},
        {"LPT10.DOC", true, "no device has that number"},
        {"COM0", true, "no device has that number"},
        {"", false, "empty"},
        {".hidden", false, "nothing before the dot"},
        {"name.", false, "a dot without an extension"},
        {"toolongname.txt", false, "more than eight characters before the dot"},
        {"name.text", false, "an extension of four"},
        {"two.dot.s", false, "a second dot"},
        {".", false, "the folder itself"},
        {"..", false, "the folder above"},
        {"sub/a.txt", false, "a path"},
        {"sub\\a.txt", false, "a DOS path"},
        {"c:a.txt", false, "a drive"},
        {"a b.txt", false, "a blank"},
        {"tab\t.txt", false, "a control byte"},
        {std::string("a\0b.txt", 7), false, "a zero byte"},
        {"del\x7F.txt", false, "the byte 127"},
        {"q?.txt", false, "a wildcard"},
        {"star*.txt", false, "a wildcard"},
        {"semi;c.txt", false, "a sign DOS refuses"},
        {"plus+.txt", false, "a sign DOS refuses"},
        {"a[1].doc", false, "a sign DOS refuses"},
        {"caf\x82.doc", false, "a byte of 128 and up: a letter only under one code page"},
        {"caf\xC3\xA9.doc", false, "UTF-8 is no DOS name either"},
        {"CON", false, "a device"},
        {"nul", false, "a device in lower case"},
        {"Aux.doc", false, "a device with an extension is still the device"},
        {"PRN.TXT", false, "a device"},
        {"COM1.ZIP", false, "a device"},
        {"LPT1.PRN", false, "the device LPT1: the printer file is a host path, never a DOS name"},
        {"clock$", false, "a device"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(archive::IsPlainDosName(c.Name), c.Taken) << "\"" << c.Name << "\": " << c.Why;
}

TEST(DosName, SameNameIgnoresTheCaseOfLettersOnly) {
    struct Case {
        const char* A;
        const char* B;
        bool Same;
    };
    const Case cases[] = {
        {"intro30.doc", "INTRO30.DOC", true},
        {"Maga.Exe", "mAGA.eXE", true},
        {"sam&max1.pcx", "SAM&MAX1.PCX", true},
        {"a.doc", "a.do", false},
        {"a.doc", "b.doc", false},
        {"[", "{", false},  // one bit apart like a letter's two cases, yet no letters
        {"@", "`", false},
        {"\xE9", "\xC9", false},  // letters only under some code page: not matched
    };
    for (const Case& c : cases) {
        EXPECT_EQ(archive::IsSameDosName(c.A, c.B), c.Same) << c.A << " / " << c.B;
        EXPECT_EQ(archive::IsSameDosName(c.B, c.A), c.Same) << c.B << " / " << c.A;
    }
}

// A tighter rule must never refuse a file of the viewer's own.
TEST(DosName, TakesEveryNameTheViewerOpensOrCreates) {
    std::vector<std::string> names = {"mag.30", "maga.exe", "ZUZ30.doc", "ZUZ30.$$$"};
    for (std::string_view name : session::DocFiles) names.emplace_back(name);
    for (std::string_view name : session::SoundFiles) names.emplace_back(name);
    for (std::string_view name : session::PcxFiles) names.emplace_back(name);
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        names.push_back(std::string(1, letter) + ".ICO");
        names.push_back(std::string(1, static_cast<char>(letter - 'A' + 'a')) + ".ico");
    }
    // The menu's tunes are the modules among the sound files.
    for (std::string_view name : session::BonusNames) names.emplace_back(name);
    for (const std::string& name : names) EXPECT_TRUE(archive::IsPlainDosName(name)) << name;
}

}  // namespace
