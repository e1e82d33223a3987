// The ASCII copy: the whole magazine written as one text file, "ZUZ30.doc", with a progress box on
// the text console, then the content deleted and the program ended.
#include "session/session.h"
#include "viewers/viewers.h"

#include <string>

namespace viewers {

namespace {

constexpr std::string_view CopyName = "ZUZ30.doc";
constexpr char Block = static_cast<char>(219);
constexpr char Rule = static_cast<char>(196);
constexpr char Square = static_cast<char>(254);
constexpr size_t SeparatorLength = 61;
constexpr size_t HeadingField = 20;
constexpr size_t BoxInside = 44;

// The title in block letters, five lines high: '#' is a character 219. Each row of letters is
// joined with one blank column between letters.
constexpr int BannerHeight = 5;
using Glyph = std::array<std::string_view, BannerHeight>;
constexpr Glyph LetterG = {" #######", "###     ", "###  ###", "###  ###", " #######"};
constexpr Glyph LetterL = {"###    ", "###    ", "###    ", "###    ", "#######"};
constexpr Glyph LetterI = {"#######", "  ###  ", "  ###  ", "  ###  ", "#######"};
constexpr Glyph LetterM = {"###  ###", "########", "########", "###  ###", "###  ###"};
constexpr Glyph LetterE = {"#######", "###    ", "###### ", "###    ", "#######"};
constexpr Glyph LetterR = {"####### ", "###  ###", "####### ", "### ### ", "###  ###"};
constexpr Glyph LetterQ = {" ###### ", "###  ###", "###  ###", "### ### ", " #### ##"};
constexpr Glyph LetterU = {"###  ###", "###  ###", "###  ###", "###  ###", " ###### "};
constexpr Glyph LetterA = {" ###### ", "###  ###", "########", "###  ###", "###  ###"};
constexpr Glyph LetterY = {"### ###", "### ###", " ##### ", "  ###  ", "  ###  "};
constexpr Glyph LetterS = {" #######", "###     ", " ###### ", "     ###", "####### "};

struct BannerRow {
    size_t Indent;
    std::array<const Glyph*, 7> Letters;  // null past the row's last letter
};
constexpr std::array<BannerRow, 2> BannerRows = {{
    {13, {&LetterG, &LetterL, &LetterI, &LetterM, &LetterM, &LetterE, &LetterR}},
    {9, {&LetterQ, &LetterU, &LetterA, &LetterY, &LetterS, nullptr, nullptr}},
}};

constexpr std::string_view EditorLine = "              Editor                   Coding/Interface";
constexpr std::string_view NamesLine = "           Tallowhythern                  Vexmorlund";
constexpr std::string_view LastLine = "Interface written by Vexmorlund";

// The copy is written to a temporary file of its own in the folder, through a large buffer,
// and put in the place of ZUZ30.DOC only once it is whole and closed: a copy that fails (a
// missing document, a full disk) leaves an older ZUZ30.DOC as it was, and the temporary goes.
// One that a kill left is deleted with the content at the next start.
pc::FileHandle CopyHandle = pc::NoFile;
bool Unfinished = false;  // this run's temporary is in the folder, not yet in place
std::array<char, 64 * 1024> CopyBuffer{};
size_t CopyFilled = 0;

// Each section is read on a file of its own, by the rules of the viewers' document file.
viewers::TextFile SectionFile;

void FlushCopy() {
    if (CopyFilled == 0) return;
    session::CheckFile(pc::WriteFile(CopyHandle, CopyBuffer.data(), CopyFilled));
    CopyFilled = 0;
}

void WriteCopy(char c) {
    if (CopyFilled == CopyBuffer.size()) FlushCopy();
    CopyBuffer[CopyFilled++] = c;
}

void WriteCopy(std::string_view text) {
    for (char c : text) WriteCopy(c);
}

void WriteCopyLine(std::string_view text = {}) {
    WriteCopy(text);
    WriteCopy("\r\n");
}

std::string BannerLine(const BannerRow& row, int line) {
    std::string text(row.Indent, ' ');
    for (size_t k = 0; k < row.Letters.size() && row.Letters[k] != nullptr; ++k) {
        if (k > 0) text += ' ';
        for (char c : (*row.Letters[k])[static_cast<size_t>(line)]) text += c == '#' ? Block : ' ';
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

void WriteHeader() {
    WriteCopyLine();
    for (size_t r = 0; r < BannerRows.size(); ++r) {
        if (r > 0) WriteCopyLine();
        for (int line = 0; line < BannerHeight; ++line) WriteCopyLine(BannerLine(BannerRows[r], line));
    }
    WriteCopyLine();
    WriteCopyLine();
    WriteCopyLine(EditorLine);
    WriteCopyLine(NamesLine);
}

// One document, each of its lines a line of the copy: the header marker "[" and the "]" that
// closes it vanish, and an entry marker ("{" or the byte 1) breaks the line.
void CopyDocument(std::string_view name) {
    viewers::OpenText(SectionFile, name);
    for (;;) {
        uint8_t c = viewers::ReadDocChar(SectionFile);
        if (viewers::DocCharSet(c) && c != viewers::HeaderMarker && c != viewers::HeaderClose)
            WriteCopy(static_cast<char>(c));
        if (c == viewers::EntryMarker || c == viewers::EntryByte) WriteCopyLine();
        if (viewers::AtDocLineEnd(SectionFile)) {
            WriteCopyLine();
            if (viewers::AtDocEnd(SectionFile)) break;
        }
    }
    WriteCopyLine(std::string(SeparatorLength, Rule));
    viewers::CloseText(SectionFile);
}

std::string BoxLine(char left, char fill, char right) { return left + std::string(BoxInside, fill) + right; }

// The box on the console, from the cursor's row; the texts go to rows 3, 5 and 6, which are the
// box's blank lines when it starts on row 2. Gives back the progress and section columns.
// Where the progress squares and the section field are on the console.
struct ProgressPlace {
    int ProgressColumn = 0, ProgressRow = 0;
    int SectionColumn = 0, SectionRow = 0;
};

// The texts go on the box's first blank line and the two under its middle rule: rows 3, 5 and 6
// when the box starts on row 2, as it does after option "c"; below the no-EGA/VGA notice the
// box starts lower, and the texts follow it instead of overwriting the notice.
ProgressPlace DrawProgressBox() {
    const std::string blankLine = BoxLine(static_cast<char>(179), ' ', static_cast<char>(179));
    pc::ConsoleWriteLine(BoxLine(static_cast<char>(218), Rule, static_cast<char>(191)));
    pc::ConsoleWriteLine(blankLine);
    pc::ConsoleWriteLine(BoxLine(static_cast<char>(195), Rule, static_cast<char>(180)));
    pc::ConsoleWriteLine(blankLine);
    pc::ConsoleWriteLine(blankLine);
    pc::ConsoleWriteLine(BoxLine(static_cast<char>(192), Rule, static_cast<char>(217)));
    const int top = pc::ConsoleRow() - 6;  // also after the console scrolled

    ProgressPlace place;
    pc::ConsoleGotoXY(3, top + 1);
    pc::ConsoleWrite("Creating ");
    pc::ConsoleWrite("ZUZ30");
    pc::ConsoleWrite(".DOC, please wait");

    place.ProgressRow = top + 3;
    pc::ConsoleGotoXY(3, place.ProgressRow);
    pc::ConsoleWrite("Progress:");
    place.ProgressColumn = pc::ConsoleColumn();
    pc::ConsoleTextColour(pc::DarkGrey);
    pc::ConsoleWrite(std::string(CopySections.size(), Square));
    pc::ConsoleTextColour(pc::LightGrey);

    place.SectionRow = top + 4;
    pc::ConsoleGotoXY(3, place.SectionRow);
    pc::ConsoleWrite("Section:");
    place.SectionColumn = pc::ConsoleColumn() + 1;
    pc::ConsoleTextColour(pc::LightGreen);
    pc::ConsoleGotoXY(place.SectionColumn, place.SectionRow);
    pc::ConsoleWrite("Header");
    return place;
}

// The heading in a field of 20, always followed by at least one blank.
void ShowSectionProgress(size_t i, const ProgressPlace& place) {
    pc::ConsoleTextColour(pc::LightGreen);
    pc::ConsoleGotoXY(place.ProgressColumn + static_cast<int>(i), place.ProgressRow);
    pc::ConsoleWrite(std::string(1, Square));
    std::string field(CopySections[i].Heading);
    field += std::string(field.size() < HeadingField ? HeadingField - field.size() : 1, ' ');
    pc::ConsoleGotoXY(place.SectionColumn, place.SectionRow);
    pc::ConsoleWrite(field);
}

}  // namespace

void WriteAsciiCopy() {
    CopyFilled = 0;
    const ProgressPlace place = DrawProgressBox();

    session::CheckFile(pc::CreateFile(session::UnfinishedCopyName, CopyHandle));
    Unfinished = true;
    session::SetStopCleanup(DiscardUnfinishedCopy);
    WriteHeader();
    for (size_t i = 0; i < CopySections.size(); ++i) {
        ShowSectionProgress(i, place);
        CopyDocument(CopySections[i].Document);
    }
    WriteCopyLine(LastLine);
    FlushCopy();
    pc::FileHandle handle = CopyHandle;
    CopyHandle = pc::NoFile;
    session::CheckFile(pc::CloseFile(handle));
    session::CheckFile(pc::ReplaceFile(session::UnfinishedCopyName, CopyName));
    Unfinished = false;
    session::SetStopCleanup(nullptr);
}

void DiscardUnfinishedCopy() {
    if (!Unfinished) return;
    Unfinished = false;
    if (CopyHandle != pc::NoFile) pc::CloseFile(CopyHandle);
    CopyHandle = pc::NoFile;
    pc::DeleteFile(session::UnfinishedCopyName);
}

void BuildAsciiCopy() {
    WriteAsciiCopy();
    pc::ConsoleTextColour(pc::LightGrey);
    // On the screen the line follows the heading field where the cursor stands; the cursor is
    // placed there anew, so that a log of the console (a pipe, a file) has it on a line of its own.
    pc::ConsoleGotoXY(pc::ConsoleColumn(), pc::ConsoleRow());
    pc::ConsoleWriteLine("Removing files");
    session::CleanupContentFiles();
    pc::ConsoleTextColour(pc::LightGrey);
    pc::EndProcess(1);
}

}  // namespace viewers
