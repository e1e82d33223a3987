// Trainer entries: the description of a bonus file and its name in a message box, after which the
// file is the user's and survives the cleanup at the exit; or the entry printed instead.
#include "ui/ui.h"
#include "session/session.h"
#include "viewers/viewers.h"

namespace viewers {

namespace {

constexpr int StoredLines = 10;
constexpr int ShownLines = 8;

// Lines 1 to 10 (index 0 unused); the line number runs on past them uncounted in the box.
std::array<FixedString<MaxLineLength>, StoredLines + 1> BonusLines;

// Reads a description up to the next entry line's byte 1 (consumed) or the end of the document.
// Returns the line number it reached: one more than the line ends it has seen.
int ReadDescription() {
    for (auto& line : BonusLines) line.Clear();
    int lineNumber = 1;
    for (;;) {
        uint8_t c = ReadDocChar();
        if (DocCharSet(c) && lineNumber <= StoredLines)
            BonusLines[static_cast<size_t>(lineNumber)].Append(static_cast<char>(c));
        if (AtDocLineEnd()) ++lineNumber;
        if (c == EntryByte || AtDocEnd()) return lineNumber;
    }
}

// The box of line count 9, or 10 after ten line ends; description lines 9 and 10 never show.
// The trainer document holds one entry per bonus file; a later entry names no file.
void ShowDescriptionBox(int entry, int lineNumber) {
    ui::BoxLines lines;
    for (int k = 1; k <= ShownLines; ++k) lines[static_cast<size_t>(k - 1)] = BonusLines[static_cast<size_t>(k)].Str();
    lines[ShownLines] = "Filename:";
    const bool hasFile = entry >= 1 && entry <= static_cast<int>(session::BonusFiles.size());
    if (hasFile) {
        session::BonusFile& file = session::BonusFiles[static_cast<size_t>(entry - 1)];
        lines[ShownLines] += file.FileName.Str();
        // Handed over as the box shows its name: an end forced while the box waits keeps it.
        file.Kept = true;
        pc::HandOver(file.FileName.Str());
    }
    ui::ShowMessageBox(50, 50, static_cast<int16_t>(lineNumber > StoredLines ? 10 : 9),
                       EntryNames[static_cast<size_t>(entry)], lines);
}

}  // namespace

void ShowBonusEntry(int entry) {
    if (entry < 1 || entry >= static_cast<int>(EntryNames.size())) return;
    const std::string_view wanted = EntryNames[static_cast<size_t>(entry)];
    ReopenDocFile();
    // The search runs to the end of the document: a later entry of the same name opens again.
    // Each description starts on empty lines, so a second box shows its own text.
    while (FindNamedLine([](uint8_t c) { return c == EntryByte; }, wanted)) {
        if (session::PrintToPrinter) {
            // A printed entry is not handed over: its file is not kept.
            PrintNameLine(wanted);
            PrintSection();
        } else {
            int lineNumber = ReadDescription();
            ShowDescriptionBox(entry, lineNumber);
        }
    }
}

}  // namespace viewers
