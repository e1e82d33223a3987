// Document viewers: reading ".doc" files (the document file, its reading primitives, the kept
// characters), the article pager, the entry-list browser, entry text, cheats, printing and bonus
// files.
#pragma once

#include "pc/pc.h"
#include "ui/ui.h"
#include "viewers/doc_format.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace viewers {

using pc::FixedString;

// ---------------------------------------------------------------------------------------------
// The .doc text model

// A text file read strictly forwards, one byte at a time, with one byte of look-ahead.
struct TextFile {
    pc::FileHandle Handle = pc::NoFile;
    std::array<uint8_t, 4096> Buffer{};
    size_t Position = 0;
    size_t Filled = 0;
};

// Opening or reading failures stop the program with the run-time error.
void OpenText(TextFile& file, std::string_view name);
void CloseText(TextFile& file);
// Reads the next bufferful once the buffer is used up; false when no byte is left.
bool RefillText(TextFile& file);

// The reading primitives run once a byte over whole documents, so they are inline: they look
// at the buffer and call RefillText only when it is used up. The bytes they look for are those
// of doc_format.h.

// True when a byte is there to look at.
inline bool HasDocByte(TextFile& file) { return file.Position < file.Filled || RefillText(file); }

// 26 (without moving) when no byte is left: a byte 26 ends the text as the physical end does.
inline uint8_t ReadDocChar(TextFile& file) {
    if (!HasDocByte(file) || file.Buffer[file.Position] == EndOfText) return EndOfText;
    return file.Buffer[file.Position++];
}

// No byte left, or the next is 26.
inline bool AtDocEnd(TextFile& file) { return !HasDocByte(file) || file.Buffer[file.Position] == EndOfText; }

// AtDocEnd, or the next is a CR.
inline bool AtDocLineEnd(TextFile& file) { return AtDocEnd(file) || file.Buffer[file.Position] == CarriageReturn; }

// The one document file of the viewers and the primitives on it.
inline TextFile DocFile;
void OpenDocFile(std::string_view name);  // (re)opens DocFile at its first byte
void CloseDocFile();
inline uint8_t ReadDocChar() { return ReadDocChar(DocFile); }
inline bool AtDocEnd() { return AtDocEnd(DocFile); }
inline bool AtDocLineEnd() { return AtDocLineEnd(DocFile); }

// The bytes every viewer keeps: 32 to 122 and 169 to 223.
constexpr bool DocCharSet(uint8_t c) { return (c >= 32 && c <= 122) || (c >= 169 && c <= 223); }

constexpr int MaxPageLines = 638;
constexpr size_t MaxLineLength = 65;
// Lines 1 to 638 (index 0 unused).
inline std::array<FixedString<MaxLineLength>, MaxPageLines + 1> PageLines;
inline int16_t LineCount = 0;

// The article as the pager loaded it last: its first line and the total its indicator shows.
inline FixedString<MaxLineLength> DocTitle;
inline int16_t PageTotal = 0;

// The pages a reader can reach in PageLines as loaded: up to the one with the last line that
// shows text, at least one. Both the article pager and the entry text view show it as the total.
int ReachablePages();
// Reads the open DocFile into PageLines (at most 637 lines): sets LineCount, DocTitle (line 1,
// which is then emptied) and PageTotal.
void LoadArticle();
void ShowDocument(std::string_view fileName);
// The pager's frame, the same in the entry text view: the title bar with its slanted divider,
// the page indicator (page, backslash, total, two characters each) and the two arrow buttons.
void DrawPagerTitleBar(std::string_view title);
void DrawPageIndicator(int pageNumber, int pageTotal);
void DrawArrowButtons();
void DrawPageText(int firstLine, int lastLine);

// ---------------------------------------------------------------------------------------------
// Entry-list browser and screen shots

inline std::array<FixedString<255>, 10> HeaderLines;           // 1 to 9
constexpr size_t MaxNameLength = 40;                           // names are cut here for the lists
inline std::array<FixedString<MaxNameLength>, 51> EntryNames;  // 1 to 50
inline int16_t EntryCount = 0;
inline std::array<int16_t, 41> EntryX{};  // 1 to 40
inline std::array<int16_t, 41> EntryY{};

struct ScreenShotGroup {
    int First;
    int Last;
};
constexpr std::array<ScreenShotGroup, 6> ScreenShotGroups = {{{1, 4}, {5, 6}, {7, 9}, {10, 11}, {12, 14}, {15, 32}}};

// The document the browser or the cheats viewer has open on DocFile; the entry viewers reopen
// it by this name to read it again from its first byte.
inline FixedString<255> DocName;
void ReopenDocFile();

// Reads the rest of a marker's line from DocFile, its kept bytes into `text` (cut at the
// capacity). At least one byte is read: a marker right before a CR LF takes the next line.
template <size_t N>
void ReadMarkerLine(FixedString<N>& text) {
    do {
        uint8_t c = ReadDocChar();
        if (DocCharSet(c)) text.Append(static_cast<char>(c));
    } while (!AtDocLineEnd());
}

// Reads on in DocFile to the next line of a marker (a byte isMarker accepts) whose name, cut
// as the lists cut it, is exactly `name`, and stops right after that line; false when the
// document ends first. So an entry line longer than the list keeps opens by its listed name.
template <typename IsMarker>
bool FindNamedLine(IsMarker isMarker, std::string_view name) {
    while (!AtDocEnd()) {
        if (!isMarker(ReadDocChar())) continue;
        FixedString<MaxNameLength> found;
        ReadMarkerLine(found);
        if (found == name) return true;
    }
    return false;
}

// The header pass over DocFile: every "[" starts a header line, read into headers 1, 2, ...
// until all N - 1 are filled or the document ends; later "[" bytes are plain text.
template <size_t N>
void ReadHeaderLines(std::array<FixedString<255>, N>& headers) {
    size_t h = 0;
    do {
        if (ReadDocChar() == HeaderMarker) ReadMarkerLine(headers[++h]);
    } while (!AtDocEnd() && h + 1 < N);
}

// The loading both list screens begin with, under the searching notice: headers and names
// emptied, the document opened as DocFile, its header lines read, and the file reopened at its
// first byte for the pass over the entry (or cheat) lines that the caller makes.
template <size_t N>
void OpenListDocument(std::string_view fileName, std::array<FixedString<255>, N>& headers) {
    for (auto& header : headers) header.Clear();
    for (auto& name : EntryNames) name.Clear();
    ui::ShowSearchingNotice();
    EntryCount = 0;
    DocName = fileName;
    OpenDocFile(DocName);
    ReadHeaderLines(headers);
    ReopenDocFile();
}

// What a list's entries open as: an entry's text (hints, solutions, reviews, articles), a
// trainer's description and its bonus file, or a group of screen shots.
enum class EntryKind { Text, BonusFile, ScreenShots };

void BrowseEntries(std::string_view fileName, EntryKind kind);
void DrawEntryList();
void ShowScreenShots(int first, int last);

// ---------------------------------------------------------------------------------------------
// Entry text, cheats, printing and bonus files

void ShowEntryText(int entry);
void ShowCheats(std::string_view fileName);
void ShowCheat(int entry);

inline bool PrinterFailed = false;
// Sends a text and a line end to the printer, setting PrinterFailed on a failed transfer.
void PrintNameLine(std::string_view text);
// Prints the open document from where it stands to the next entry marker or its end.
void PrintSection();
// The same to the end of the document, past any marker byte (the article pager's printout).
void PrintWholeDocument();

void ShowBonusEntry(int entry);

// ---------------------------------------------------------------------------------------------
// ASCII copy

struct CopySection {
    std::string_view Document;
    std::string_view Heading;
};

constexpr std::array<CopySection, 14> CopySections = {{
    {"intro30.doc", "Introduction"},
    {"cheats30.doc", "Cheats"},
    {"solut30.doc", "Solutions"},
    {"ghint30a.doc", "Game Hints (A)"},
    {"ghint30b.doc", "Game Hints (B)"},
    {"ahint30.doc", "Adventure Hints"},
    {"review30.doc", "Reviews"},
    {"articl30.doc", "Articles"},
    {"advert30.doc", "Adverts"},
    {"helpme30.doc", "Help"},
    {"backiss.doc", "Back Issues"},
    {"chart30.doc", "The Charts"},
    {"endtro30.doc", "Final Message"},
    {"index30.doc", "The Index"},
}};

// Writes "ZUZ30.doc", deletes the content and ends the process with exit code 1.
[[noreturn]] void BuildAsciiCopy();
// The copy itself, the first part of BuildAsciiCopy: the progress box on the console and the
// whole file, written to a temporary and put in place of ZUZ30.DOC when complete. A failure
// stops with the file error.
void WriteAsciiCopy();
// Deletes the temporary of a copy that a stop or a forced end cut short (nothing when no copy
// is under way); the copy registers it with the fatal stops while it writes.
void DiscardUnfinishedCopy();

}  // namespace viewers
