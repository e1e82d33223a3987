// The entry text view: finds an entry of the open sectioned document by its name, loads its body
// into PageLines and pages it on the pager's screen (or prints it with the printer option).
#include "ui/ui.h"
#include "session/session.h"
#include "viewers/viewers.h"

namespace viewers {

using namespace pc;

namespace {

constexpr int PageLength = 22;

bool IsEntryMarker(uint8_t c) { return c == EntryMarker || c == EntryByte; }

// The body up to the next entry marker, which is consumed, or the end of the document.
// Unlike an article it has no title line: it is loaded from line 1.
void LoadEntryBody() {
    LineCount = 1;
    bool stop = false;
    do {
        FixedString<MaxLineLength>& line = PageLines[static_cast<size_t>(LineCount)];
        line.Clear();
        uint8_t c = 0;
        do {
            c = ReadDocChar();
            if (DocCharSet(c)) line.Append(static_cast<char>(c));
        } while (!IsEntryMarker(c) && !AtDocEnd() && !AtDocLineEnd());
        stop = IsEntryMarker(c);
        ++LineCount;
    } while (!stop && !AtDocEnd() && LineCount != MaxPageLines);
}

// Here the click areas are as wide as the buttons, unlike the article pager's.
bool InUpButton(int16_t x, int16_t y) { return x >= 570 && x <= 585 && y >= 100 && y <= 140; }
bool InDownButton(int16_t x, int16_t y) { return x >= 570 && x <= 585 && y >= 280 && y <= 320; }

// Pages of 22 lines first, then 23; paging down from the last page with text leaves the entry.
void PageEntry(std::string_view title) {
    const int pageTotal = ReachablePages();
    int pageNumber = 1, firstLine = 1, lastLine = PageLength;
    DrawPagerTitleBar(title);
    for (;;) {
        DrawPageIndicator(pageNumber, pageTotal);
        ui::ClearLevelMeters();
        DrawPageText(firstLine, lastLine);
        ui::SetPagerPointer();
        DrawArrowButtons();

        // Keys count only as keys: the position starts off the screen on every pass.
        int16_t x = -1, y = -1;
        uint8_t key = 0;
        ui::WaitForInput(ui::Prompt::None, false, x, y, key);
        bool clicked = x >= 0;
        if ((clicked && InUpButton(x, y)) || key == ui::ScanUp) {
            ui::DrawButton(570, 100, 585, 140, "", true);
            if (firstLine > 2) {
                --pageNumber;
                firstLine -= 23;
                lastLine -= 23;
                if (firstLine < 2) {
                    firstLine = 1;
                    lastLine = PageLength;
                    pageNumber = 1;
                }
                ui::WipeTextArea();
            }
        } else if ((clicked && InDownButton(x, y)) || key == ui::ScanDown) {
            ui::DrawButton(570, 280, 585, 320, "", true);
            firstLine = lastLine + 1;
            lastLine += 23;
            ++pageNumber;
            if (pageNumber > pageTotal) return;
            ui::WipeTextArea();
        } else if (key == ui::KeyEsc) {
            return;
        }
    }
}

}  // namespace

void ShowEntryText(int entry) {
    ui::WipeContentArea();
    for (auto& line : PageLines) line.Clear();
    ReopenDocFile();
    std::string_view name = EntryNames[static_cast<size_t>(entry)];
    if (FindNamedLine(IsEntryMarker, name)) {
        if (session::PrintToPrinter) {
            PrintNameLine(name);
            PrintSection();
        } else {
            LoadEntryBody();
            PageEntry(name);
        }
    }
    ui::WipeContentArea();
    ui::SetMenuPointer();
}

}  // namespace viewers
