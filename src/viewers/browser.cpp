// The entry-list browser: reads a sectioned document (header lines, named entries), shows its list
// screen with one button per entry and opens the chosen entry as text, as a trainer entry or as a
// run of screen shots.
#include "media/media.h"
#include "ui/ui.h"
#include "session/session.h"
#include "viewers/viewers.h"

namespace viewers {

using namespace pc;

namespace {

constexpr int MaxStoredEntries = 50;
constexpr int MaxListedEntries = 16;
constexpr int16_t ButtonWidth = 230, ButtonHeight = 15;

// Names past the 50th are read and not stored; the count is capped, so a document full of
// markers cannot overflow it.
void ReadEntryNames() {
    int count = 0;
    do {
        uint8_t c = ReadDocChar();
        if (c == EntryMarker || c == EntryByte) {
            if (count <= MaxStoredEntries) ++count;
            FixedString<MaxNameLength> unstored;
            ReadMarkerLine(count <= MaxStoredEntries ? EntryNames[static_cast<size_t>(count)] : unstored);
        }
    } while (!AtDocEnd());
    EntryCount = static_cast<int16_t>(count > MaxListedEntries ? MaxListedEntries : count);
}

void DrawEntryButton(int e, bool pressed) {
    ui::DrawButton(EntryX[static_cast<size_t>(e)], EntryY[static_cast<size_t>(e)],
                   static_cast<int16_t>(EntryX[static_cast<size_t>(e)] + ButtonWidth),
                   static_cast<int16_t>(EntryY[static_cast<size_t>(e)] + ButtonHeight),
                   EntryNames[static_cast<size_t>(e)], pressed);
}

// Strictly inside the button: its edge pixels and the gaps between buttons open nothing.
int EntryAt(int16_t x, int16_t y) {
    for (int e = 1; e <= EntryCount; ++e) {
        int left = EntryX[static_cast<size_t>(e)], top = EntryY[static_cast<size_t>(e)];
        if (left < x && x < left + ButtonWidth && top < y && y < top + ButtonHeight) return e;
    }
    return 0;
}

void OpenEntry(int e, EntryKind kind) {
    switch (kind) {
        case EntryKind::Text: ShowEntryText(e); break;
        case EntryKind::BonusFile: ShowBonusEntry(e); break;
        case EntryKind::ScreenShots:
            // The screen-shot document has six groups; a later entry has no pictures.
            if (e >= 1 && e <= static_cast<int>(ScreenShotGroups.size())) {
                const ScreenShotGroup& group = ScreenShotGroups[static_cast<size_t>(e - 1)];
                ShowScreenShots(group.First, group.Last);
            }
            break;
    }
}

void MoveSelection(int& selected, int to) {
    DrawEntryButton(selected, false);
    selected = to;
    DrawEntryButton(selected, true);
}

}  // namespace

void ReopenDocFile() { OpenDocFile(DocName); }

void BrowseEntries(std::string_view fileName, EntryKind kind) {
    int selected = 1;
    OpenListDocument(fileName, HeaderLines);
    ReadEntryNames();
    DrawEntryList();

    for (;;) {
        int16_t x = -1, y = -1;
        uint8_t key = 0;
        ui::WaitForInput(ui::Prompt::None, false, x, y, key);
        if (session::MouseEnabled && key != ui::KeyEsc) {
            int e = x >= 0 ? EntryAt(x, y) : 0;
            if (e != 0) {
                DrawEntryButton(e, true);
                OpenEntry(e, kind);
                DrawEntryList();
                selected = 1;
            }
            continue;
        }
        // The key folded to upper case: "p", "h", "k" and "m" move like the arrows.
        if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
        if (key == ui::KeyEsc) break;
        if (EntryCount == 0) continue;
        switch (key) {
            case ui::ScanDown:
                if (selected < EntryCount) ++selected;
                if (selected > 1) DrawEntryButton(selected - 1, false);
                DrawEntryButton(selected, true);
                break;
            case ui::ScanUp:
                if (selected > 1) --selected;
                DrawEntryButton(selected, true);
                if (selected + 1 <= EntryCount) DrawEntryButton(selected + 1, false);
                break;
            case ui::ScanLeft: MoveSelection(selected, selected - 8 >= 1 ? selected - 8 : selected); break;
            case ui::ScanRight: MoveSelection(selected, selected + 8 <= EntryCount ? selected + 8 : selected); break;
            case ui::KeyEnter:
                OpenEntry(selected, kind);
                DrawEntryList();
                selected = 1;
                break;
            default: break;
        }
    }
    CloseDocFile();
    ui::WipeContentArea();
}

void DrawEntryList() {
    ui::WipeContentArea();
    ui::DrawMagazineHeading();

    const int h = static_cast<int>(HeaderLines[1].Size()) / 2;
    ui::DrawRaisedBox(static_cast<int16_t>(320 - 20 * h), 60, static_cast<int16_t>(320 + 20 * h), 90, false);
    SetTextSize(2);
    SetColour(Black);
    DrawText(320 - 18 * h, 70, HeaderLines[1]);
    SetColour(LightGreen);
    DrawText(322 - 18 * h, 68, HeaderLines[1]);
    SetTextSize(1);
    for (int k = 2; k < static_cast<int>(HeaderLines.size()); ++k) {
        int y = 100 + 10 * (k - 2);
        SetColour(Black);
        DrawText(50, y, HeaderLines[static_cast<size_t>(k)]);
        SetColour(White);
        DrawText(49, y + 1, HeaderLines[static_cast<size_t>(k)]);
    }

    // Two columns of eight: x 70 and 340, y 175 to 315.
    int16_t x = 70, y = 175;
    for (int e = 1; e <= EntryCount; ++e) {
        EntryX[static_cast<size_t>(e)] = x;
        EntryY[static_cast<size_t>(e)] = y;
        DrawEntryButton(e, false);
        y = static_cast<int16_t>(y + 20);
        if (y > 320) {
            x = static_cast<int16_t>(x + 270);
            y = 175;
        }
    }
    if (!session::MouseEnabled && EntryCount >= 1) DrawEntryButton(1, true);
}

// Pictures advance on keys only. After Esc the 16-colour screen is set up here, since the
// picture that took the Esc was left in the picture mode.
void ShowScreenShots(int first, int last) {
    uint8_t key = 0;
    int i = first;
    do {
        ui::ShowPicture(session::PcxFiles[static_cast<size_t>(i - 1)], false, key);
        ++i;
    } while (key != ui::KeyEsc && i < last);
    if (key != ui::KeyEsc) ui::ShowPicture(session::PcxFiles[static_cast<size_t>(last - 1)], true, key);
    if (key == ui::KeyEsc) {
        media::SetVideoMode(EgaMode);
        ui::DrawScreenFrame();
    }
}

}  // namespace viewers
