// The article pager: loads a whole article into PageLines and shows it page by page in the content
// area, with a title bar, a page indicator and two arrow buttons, or prints it instead.
#include "ui/ui.h"
#include "session/session.h"
#include "viewers/viewers.h"

namespace viewers {

using namespace pc;

void DrawPagerTitleBar(std::string_view title) {
    ui::DrawRaisedBox(45, 70, 580, 85, false);
    DrawText(50, 74, title);
    // A slanted groove that sets the page indicator apart from the title.
    SetColour(LightGrey);
    DrawLine(530, 70, 520, 85);
    DrawLine(531, 70, 521, 85);
    SetColour(DarkGrey);
    DrawLine(529, 70, 519, 85);
    SetColour(White);
    DrawLine(532, 70, 522, 85);
}

void DrawArrowButtons() {
    ui::DrawRaisedBox(570, 100, 585, 140, true);
    ui::DrawRaisedBox(570, 280, 585, 320, true);
    DrawLine(578, 105, 578, 135);
    DrawLine(575, 107, 578, 105);
    DrawLine(581, 107, 578, 105);
    DrawLine(578, 285, 578, 315);
    DrawLine(575, 313, 578, 315);
    DrawLine(581, 313, 578, 315);
}

// "pp\tt": page number and total, two characters each, split by a backslash.
void DrawPageIndicator(int pageNumber, int pageTotal) {
    SetFillColour(LightGrey);
    FillBar(535, 75, 555, 82);
    char indicator[5] = {};
    ui::TwoDigitText(pageNumber, indicator[0], indicator[1]);
    indicator[2] = '\\';
    ui::TwoDigitText(pageTotal, indicator[3], indicator[4]);
    SetColour(White);
    DrawText(535, 75, std::string_view(indicator, sizeof indicator));
}

// White text one pixel right of and above its black shadow; a line number past the buffer (the
// entry view's last page may reach there) shows as an empty line.
void DrawPageText(int firstLine, int lastLine) {
    int y = 90;
    for (int n = firstLine; n <= lastLine; ++n, y += 10) {
        std::string_view text = n <= MaxPageLines ? PageLines[static_cast<size_t>(n)].View() : std::string_view();
        SetColour(Black);
        DrawText(45, y, text);
        SetColour(White);
        DrawText(46, y - 1, text);
    }
}

// Page 1 holds lines up to 22 and page n lines 23(n - 1) to 23n - 1, so line n is on page
// n / 23 + 1. Pages after the last line with text would show nothing: they are not counted.
int ReachablePages() {
    auto showsText = [](std::string_view line) { return line.find_first_not_of(' ') != std::string_view::npos; };
    int last = LineCount < MaxPageLines ? LineCount : MaxPageLines;
    while (last >= 1 && !showsText(PageLines[static_cast<size_t>(last)])) --last;
    return last / 23 + 1;
}

namespace {

bool InUpButton(int16_t x, int16_t y) { return x >= 570 && x <= 595 && y >= 100 && y <= 140; }
bool InDownButton(int16_t x, int16_t y) { return x >= 570 && x <= 595 && y >= 280 && y <= 320; }

void RunPageLoop() {
    int pageNumber = 1;
    int firstLine = 2;
    int lastLine = 22;
    for (;;) {
        ui::SetPagerPointer();
        DrawArrowButtons();
        DrawPageIndicator(pageNumber, PageTotal);
        ui::ClearLevelMeters();
        DrawPageText(firstLine, lastLine);

        // Keys count only as keys: the position starts off the screen on every pass, so only a
        // wait that a left button ended can act through it.
        int16_t x = -1, y = -1;
        uint8_t key = 0;
        ui::WaitForInput(ui::Prompt::None, false, x, y, key);
        bool clicked = x >= 0;
        bool up = (clicked && InUpButton(x, y)) || key == ui::ScanUp;
        bool down = (clicked && InDownButton(x, y)) || key == ui::ScanDown;

        if (up) {
            ui::DrawButton(570, 100, 585, 140, "", true);
            if (firstLine > 2) {
                --pageNumber;
                firstLine -= 23;
                lastLine = firstLine + 22;
                if (firstLine < 2) {
                    firstLine = 2;
                    lastLine = 22;
                    pageNumber = 1;
                }
                ui::WipeTextArea();
            }
        } else if (down) {
            ui::DrawButton(570, 280, 585, 320, "", true);
            ui::WipeTextArea();
            // Down from the last page with text leaves: the total shown is the pages reached.
            if (pageNumber >= PageTotal) return;
            firstLine = lastLine + 1;
            lastLine += 23;
            ++pageNumber;
        } else if (key == ui::KeyEsc) {
            return;
        }
    }
}

}  // namespace

// At least one byte is read for every line: that is how the CR LF of the line before is
// dropped, and why a file that starts with CR LF loses its empty first line.
void LoadArticle() {
    LineCount = 1;
    do {
        FixedString<MaxLineLength>& line = PageLines[LineCount];
        line.Clear();
        do {
            uint8_t c = ReadDocChar();
            if (DocCharSet(c)) line.Append(static_cast<char>(c));
        } while (!AtDocLineEnd());  // also true at the end of the text
        ++LineCount;
    } while (!AtDocEnd() && LineCount < MaxPageLines);
    DocTitle = PageLines[1];
    PageLines[1].Clear();  // pages never show the title line
    PageTotal = static_cast<int16_t>(ReachablePages());
}

void ShowDocument(std::string_view fileName) {
    for (auto& line : PageLines) line.Clear();
    OpenDocFile(fileName);
    if (session::PrintToPrinter) {
        PrintWholeDocument();
    } else {
        LoadArticle();
        DrawPagerTitleBar(DocTitle);
        RunPageLoop();
    }
    CloseDocFile();
    ui::SetMenuPointer();
    ui::WipeContentArea();
}

}  // namespace viewers
