// Printing with the printer option: the open document from where its caller left it up to the
// section's end, each kept byte handed to LPT1 at once, with the notice and the outcome in boxes.
#include "ui/ui.h"
#include "viewers/viewers.h"

namespace viewers {

namespace {

constexpr int16_t BoxX = 100, BoxY = 100;
constexpr std::string_view BoxTitle = "Print Message";

// The blanks after "Error" widen the box for the longer lines below it.
const ui::BoxLines NoticeLines = {"Printing is about to begin....", "", "Ensure that your printer is",
                                  "on-line and that it is loaded", "with some paper!"};
const ui::BoxLines ErrorLines = {"Error" + std::string(23, ' '),
                                 "",
                                 "The printer is not responding",
                                 "",
                                 "Please ensure it is connected,",
                                 "on-line and the paper is fed",
                                 "in correctly."};
const ui::BoxLines CompletedLines = {"Printing has been completed"};
const ui::BoxLines TerminatedLines = {"Because there was an error when printing", "the printing has been terminated.",
                                      "", "Please check your printer and try again."};

void ShowPrintBox(int16_t lineCount, const ui::BoxLines& lines) {
    ui::ShowMessageBox(BoxX, BoxY, lineCount, BoxTitle, lines);
}

// A line end for the printer is CR LF; the LF is not sent once the CR has failed.
bool PrintLineEnd() { return pc::PrinterWrite(13) && pc::PrinterWrite(10); }

// Prints from where DocFile stands to the end of the document or, with stopAtMarker, to the
// next entry marker, and reports the outcome. Every printout ends with a line end, also one
// that a marker cuts in the middle of a line, so the next printout starts on a line of its own.
void PrintUntil(bool stopAtMarker) {
    ShowPrintBox(5, NoticeLines);
    bool failed = PrinterFailed;
    bool lineOpen = false;  // bytes sent since the last line end
    while (!failed) {
        uint8_t c = ReadDocChar();
        if (DocCharSet(c)) {
            failed = !pc::PrinterWrite(c);
            lineOpen = true;
        }
        if (!failed && AtDocLineEnd()) {
            failed = !PrintLineEnd();
            lineOpen = false;
        }
        if (failed) break;
        // A byte 2 (the end of a cheat's shown text) is printed past: only an entry marker or
        // the end of the document closes the section.
        const bool marker = stopAtMarker && (c == EntryByte || c == EntryMarker);
        if (marker && lineOpen) failed = !PrintLineEnd();
        if (failed) break;
        if (AtDocEnd() || marker) {
            ShowPrintBox(1, CompletedLines);
            PrinterFailed = false;
            return;
        }
    }
    ShowPrintBox(7, ErrorLines);
    ShowPrintBox(4, TerminatedLines);
    PrinterFailed = false;
}

}  // namespace

void PrintNameLine(std::string_view text) {
    // After the first failed byte nothing more is sent: PrintSection reports the failure.
    for (char c : text) {
        if (!pc::PrinterWrite(static_cast<uint8_t>(c))) {
            PrinterFailed = true;
            return;
        }
    }
    if (!PrintLineEnd()) PrinterFailed = true;
}

void PrintSection() { PrintUntil(true); }

// An article has no entries: its marker bytes are left out as the pager leaves them out.
void PrintWholeDocument() { PrintUntil(false); }

}  // namespace viewers
