// The cheats viewer: a heading, three lines of introduction and up to 40 small buttons, one per
// cheat; a cheat opens in a message box over the list (or goes to the printer).
#include "ui/ui.h"
#include "session/session.h"
#include "viewers/viewers.h"

namespace viewers {

using namespace pc;

namespace {

constexpr int MaxCheatHeaders = 4;
constexpr int MaxCheats = 40;
constexpr int MaxCheatLines = 50;
constexpr int ShownCheatLines = 10;
constexpr int16_t CheatButtonWidth = 130, CheatButtonHeight = 15;

struct CheatButton {
    int16_t X = 0, Y = 0;
};

// The local state of one run of the viewer: its header lines, the button corners, the selection.
std::array<FixedString<255>, MaxCheatHeaders + 1> CheatHeaderLines;  // 1 to 4
std::array<CheatButton, MaxCheats + 1> CheatButtons;                 // 1 to 40

// The pass stops at the 41st cheat line: the list has room for 40.
void ReadCheatNames() {
    int count = 0;
    do {
        if (ReadDocChar() == EntryByte) {  // only the byte 1 marks cheats; "{" is text
            ++count;
            ReadMarkerLine(EntryNames[static_cast<size_t>(count)]);
        }
    } while (!AtDocEnd() && count <= MaxCheats);
    EntryCount = static_cast<int16_t>(count > MaxCheats ? MaxCheats : count);
}

void DrawCheatButton(int e, bool pressed) {
    const CheatButton& b = CheatButtons[static_cast<size_t>(e)];
    ui::DrawButton(b.X, b.Y, static_cast<int16_t>(b.X + CheatButtonWidth),
                   static_cast<int16_t>(b.Y + CheatButtonHeight), EntryNames[static_cast<size_t>(e)], pressed);
}

void DrawCheatList() {
    ui::WipeContentArea();
    const int h = static_cast<int>(CheatHeaderLines[1].Size());
    ui::DrawRaisedBox(static_cast<int16_t>(320 - 10 * h), 60, static_cast<int16_t>(320 + 10 * h), 90, false);
    SetTextSize(2);
    SetColour(Black);
    DrawText(318 - (15 * h) / 2, 70, CheatHeaderLines[1]);
    SetColour(LightGreen);
    DrawText(320 - (15 * h) / 2, 68, CheatHeaderLines[1]);
    SetTextSize(1);
    for (int k = 2; k <= MaxCheatHeaders; ++k) {
        int y = 100 + 10 * (k - 2);
        SetColour(Black);
        DrawText(50, y, CheatHeaderLines[static_cast<size_t>(k)]);
        SetColour(White);
        DrawText(49, y + 1, CheatHeaderLines[static_cast<size_t>(k)]);
    }
    // Four columns of ten: x 45, 185, 325 and 465, y 135 to 315.
    int16_t x = 45, y = 135;
    for (int e = 1; e <= EntryCount; ++e) {
        CheatButtons[static_cast<size_t>(e)] = {x, y};
        DrawCheatButton(e, false);
        y = static_cast<int16_t>(y + 20);
        if (y > 320) {
            x = static_cast<int16_t>(x + 140);
            y = 135;
        }
    }
    if (!session::MouseEnabled && EntryCount >= 1) DrawCheatButton(1, true);
}

// Strictly inside a button: edges and gaps open nothing.
int CheatAt(int16_t x, int16_t y) {
    for (int e = 1; e <= EntryCount; ++e) {
        const CheatButton& b = CheatButtons[static_cast<size_t>(e)];
        if (b.X < x && x < b.X + CheatButtonWidth && b.Y < y && y < b.Y + CheatButtonHeight) return e;
    }
    return 0;
}

void MoveSelection(int& selected, int to) {
    DrawCheatButton(selected, false);
    selected = to;
    DrawCheatButton(selected, true);
}

}  // namespace

void ShowCheats(std::string_view fileName) {
    int selected = 1;
    OpenListDocument(fileName, CheatHeaderLines);
    ReadCheatNames();
    // Drawn once: the message boxes put back what they cover.
    DrawCheatList();

    for (;;) {
        int16_t x = -1, y = -1;
        uint8_t key = 0;
        ui::WaitForInput(ui::Prompt::None, false, x, y, key);
        if (session::MouseEnabled && key != ui::KeyEsc) {
            int e = x >= 0 ? CheatAt(x, y) : 0;
            if (e != 0) {
                DrawCheatButton(e, true);
                ShowCheat(e);
                DrawCheatButton(e, false);
            }
            continue;
        }
        if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
        if (key == ui::KeyEsc) break;
        if (EntryCount == 0) continue;
        switch (key) {
            case ui::ScanDown:
                if (selected < EntryCount) ++selected;
                if (selected > 1) DrawCheatButton(selected - 1, false);
                DrawCheatButton(selected, true);
                break;
            case ui::ScanUp:
                if (selected > 1) --selected;
                if (selected + 1 <= EntryCount) DrawCheatButton(selected + 1, false);
                DrawCheatButton(selected, true);
                break;
            case ui::ScanRight: MoveSelection(selected, selected + 10 <= EntryCount ? selected + 10 : selected); break;
            case ui::ScanLeft: MoveSelection(selected, selected - 10 >= 1 ? selected - 10 : selected); break;
            case ui::KeyEnter: ShowCheat(selected); break;
            default: break;
        }
    }
    CloseDocFile();
    ui::WipeContentArea();
}

// The search runs to the end of the document, so a later cheat of the same name is shown (or
// printed) after the first, each in a box of its own lines. The line count starts at 1 and
// grows at every line end of the body, the byte that ends the body excluded: k lines ended by
// CR LF give a box of k + 1 lines.
void ShowCheat(int entry) {
    std::string_view wanted = EntryNames[static_cast<size_t>(entry)];
    ReopenDocFile();
    while (FindNamedLine([](uint8_t c) { return c == EntryByte; }, wanted)) {
        if (session::PrintToPrinter) {
            PrintNameLine(wanted);
            PrintSection();
            continue;
        }
        std::array<FixedString<85>, MaxCheatLines + 1> cheatLines;  // 1 to 50
        int count = 1;
        for (;;) {
            uint8_t c = ReadDocChar();
            if (DocCharSet(c) && count <= MaxCheatLines)
                cheatLines[static_cast<size_t>(count)].Append(static_cast<char>(c));
            if (c == CheatEndByte || c == EntryByte) break;
            if (AtDocLineEnd()) ++count;
            if (AtDocEnd()) break;
        }
        // Lines past the 50th are counted, not stored. The box has room for ten lines and the
        // empty one below them: a longer cheat shows its first ten, as a cheat of ten does.
        ui::BoxLines lines;
        for (int k = 1; k <= ShownCheatLines; ++k)
            lines[static_cast<size_t>(k - 1)] = cheatLines[static_cast<size_t>(k)].Str();
        const int lineCount = count <= ShownCheatLines ? count : ShownCheatLines + 1;
        ui::ShowMessageBox(50, 50, static_cast<int16_t>(lineCount), wanted, lines);
    }
}

}  // namespace viewers
