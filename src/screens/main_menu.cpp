// The main menu, hub of the viewer: sixteen section buttons A to P, one choice a pass, and the
// tables start-up fills for the rest of the program (sections, tunes, bonus files).
#include "ui/ui.h"
#include "screens/screens.h"
#include "session/session.h"
#include "viewers/viewers.h"

namespace screens {

using namespace pc;

namespace {

struct SectionRow {
    int16_t X1, Y1, X2, Y2;
    std::string_view Title;
};

constexpr std::array<SectionRow, 16> Sections = {{
    {75, 100, 275, 115, "Glimmer Section"},
    {75, 120, 275, 135, "Adventure Hints"},
    {75, 140, 275, 155, "Solutions"},
    {75, 160, 275, 175, "Game Hints"},
    {75, 180, 275, 195, "More Game Hints"},
    {75, 200, 275, 215, "Trainers"},
    {75, 220, 275, 235, "Screen Shot"},
    {75, 240, 275, 255, "Reviews"},
    {350, 100, 550, 115, "General Articles"},
    {350, 120, 550, 135, "Advertisments"},
    {350, 140, 550, 155, "The Charts"},
    {350, 160, 550, 175, "Back Issues"},
    {350, 180, 550, 195, "Index"},
    {350, 200, 550, 215, "Help Me!"},
    {350, 220, 550, 235, "Sound Configuration"},
    {350, 240, 550, 255, "Editors notes"},
}};

struct TuneRow {
    std::string_view FileName;
    std::string_view Title;
};

constexpr std::array<TuneRow, 4> Tunes = {{
    {"one.mod", "Emulator"},
    {"two.mod", "No name"},
    {"three.mod", "Epic"},
    {"four.mod", "Nice in 1990"},
}};

// " A. Glimmer Section": a blank, the letter, ". " and the title.
std::string SectionLabel(int index) {
    std::string label = " ";
    label += static_cast<char>('A' + index);
    label += ". ";
    label += SectionTable[index].Title.View();
    return label;
}

// White text with a black shadow one pixel right and down.
void DrawShadowedLine(int x, int y, std::string_view text) {
    SetColour(Black);
    DrawText(x + 1, y + 1, text);
    SetColour(White);
    DrawText(x, y, text);
}

void DrawSectionButton(int index, bool pressed) {
    const Section& s = SectionTable[index];
    ui::DrawButton(s.X1, s.Y1, s.X2, s.Y2, SectionLabel(index), pressed);
}

// The keyboard's selection without a mouse: a section index, A in the first column's top row.
// It is kept over passes that choose nothing and starts at A again after a choice.
constexpr int MenuRows = 8;
int Selected = 0;

// Where a cursor key moves the selection: up and down within a column, left and right across
// to the same row of the other column; at an edge it stays.
int MovedSelection(int from, uint8_t scan) {
    const int row = from % MenuRows, column = from / MenuRows;
    switch (scan) {
        case ui::ScanUp: return row > 0 ? from - 1 : from;
        case ui::ScanDown: return row < MenuRows - 1 ? from + 1 : from;
        case ui::ScanLeft: return column > 0 ? from - MenuRows : from;
        case ui::ScanRight: return column == 0 ? from + MenuRows : from;
        default: return from;
    }
}

// The section whose button holds the point strictly inside its border, or -1: a click on a
// border or between two buttons chooses nothing.
int SectionAt(int16_t x, int16_t y) {
    for (int i = 0; i < static_cast<int>(SectionTable.size()); ++i) {
        const Section& s = SectionTable[i];
        if (s.X1 < x && x < s.X2 && s.Y1 < y && y < s.Y2) return i;
    }
    return -1;
}

void ShowEditorsNotes() {
    ui::WipeContentArea();
    ShowShortTextCard("endtro30.doc");
}

void OpenArticle(std::string_view fileName) {
    ui::WipeContentArea();
    viewers::ShowDocument(fileName);
}

}  // namespace

void BuildTables() {
    for (size_t i = 0; i < Sections.size(); ++i) {
        SectionTable[i].X1 = Sections[i].X1;
        SectionTable[i].Y1 = Sections[i].Y1;
        SectionTable[i].X2 = Sections[i].X2;
        SectionTable[i].Y2 = Sections[i].Y2;
        SectionTable[i].Title = Sections[i].Title;
    }
    for (size_t i = 0; i < Tunes.size(); ++i) {
        TuneTable[i].FileName = Tunes[i].FileName;
        TuneTable[i].Title = Tunes[i].Title;
    }
    CurrentTune = '1';
    session::ResetBonusFiles();
}

void DrawMainMenu() {
    ui::DrawRaisedBox(61, 87, 563, 269, false);
    ui::DrawSunkenBox(65, 90, 560, 265);
    if (session::MouseEnabled) {
        DrawShadowedLine(154, 299, "Select an item with the left mouse button.");
        DrawShadowedLine(154, 314, "Quit the program or a menu with the right.");
    } else {
        DrawShadowedLine(154, 299, "Select an item using the up and down cursor");
        DrawShadowedLine(154, 314, " keys, press Return to select, Esc to quit");
    }
    for (int i = 0; i < static_cast<int>(SectionTable.size()); ++i) DrawSectionButton(i, false);
}

void RunMainMenu() {
    DrawMainMenu();
    if (session::MouseEnabled) ui::ShowMouse();

    // The position starts off the screen, so only a wait that a left button ended sets one.
    int16_t x = -1, y = -1;
    uint8_t key = 0;
    if (session::MouseEnabled) {
        ui::WaitForInput(ui::Prompt::None, false, x, y, key);
    } else {
        // The keyboard: the selection shown pressed, moved by the cursor keys (0, then the scan
        // code, which must not be taken for the letter it equals) and opened by Return.
        DrawSectionButton(Selected, true);
        for (;;) {
            ui::WaitForInput(ui::Prompt::None, false, x, y, key);
            if (key != 0) break;
            uint8_t scan = 0;
            ui::WaitForInput(ui::Prompt::None, false, x, y, scan);
            const int to = MovedSelection(Selected, scan);
            if (to != Selected) {
                DrawSectionButton(Selected, false);
                Selected = to;
                DrawSectionButton(Selected, true);
            }
        }
        if (key == ui::KeyEnter) key = static_cast<uint8_t>('A' + Selected);
    }

    if (session::MouseEnabled) {
        if (key != ui::KeyEsc) key = ui::KeyClick;  // typed keys choose nothing
        if (x >= 0) {
            int index = SectionAt(x, y);
            if (index >= 0) {
                key = static_cast<uint8_t>('A' + index);
                DrawSectionButton(index, true);
            }
        }
    }

    uint8_t choice = key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - 'a' + 'A') : key;
    if (choice == ui::KeyEsc || (choice >= 'A' && choice <= 'P')) Selected = 0;
    switch (choice) {
        case ui::KeyEsc: ExitProgram(); break;
        case 'A': viewers::ShowCheats("cheats30.doc"); break;
        case 'B': viewers::BrowseEntries("ahint30.doc", viewers::EntryKind::Text); break;
        case 'C': viewers::BrowseEntries("solut30.doc", viewers::EntryKind::Text); break;
        case 'D': viewers::BrowseEntries("ghint30a.doc", viewers::EntryKind::Text); break;
        case 'E': viewers::BrowseEntries("ghint30b.doc", viewers::EntryKind::Text); break;
        case 'F': viewers::BrowseEntries("trainers.doc", viewers::EntryKind::BonusFile); break;
        case 'G': viewers::BrowseEntries("pcxshots.doc", viewers::EntryKind::ScreenShots); break;
        case 'H': viewers::BrowseEntries("review30.doc", viewers::EntryKind::Text); break;
        case 'I': viewers::BrowseEntries("articl30.doc", viewers::EntryKind::Text); break;
        case 'J': OpenArticle("advert30.doc"); break;
        case 'K': OpenArticle("chart30.doc"); break;
        case 'L': OpenArticle("backiss.doc"); break;
        case 'M': OpenArticle("index30.doc"); break;
        case 'N': OpenArticle("helpme30.doc"); break;
        case 'O': ShowSoundConfiguration(); break;
        case 'P': ShowEditorsNotes(); break;
        default: break;
    }
}

}  // namespace screens
