// The intro: the title picture in the VGA picture mode, its fade, the 16-colour screen, the music,
// the title and the short introduction card; and the short-text card itself.
#include "media/media.h"
#include "ui/ui.h"
#include "screens/screens.h"
#include "session/session.h"
#include "viewers/viewers.h"

#include <string>

namespace screens {

using namespace pc;

namespace {

constexpr int16_t CardLines = 25;  // what the card has room for above the prompt button
constexpr int LineStep = 10;       // pixels from one card line to the next

// How long the title picture stays before it fades: a slow machine spends its time decoding.
uint32_t PictureMilliseconds(int16_t cpuClass) {
    switch (cpuClass) {
        case 2: return 1000;
        case 3: return 4000;
        case 4: return 5000;
        default: return 0;
    }
}

}  // namespace

void RunIntro() {
    media::SetVideoMode(VgaMode);
    // Decoded under a black palette, so the picture appears at once when its own is loaded.
    media::SetVgaPalette(media::BlackPalette);
    media::LoadPcx("intro.pcx");
    media::SetVgaPalette(media::PicturePalette);
    // Keys pressed meanwhile stay in the buffer for the wait at the end.
    if (uint32_t pause = PictureMilliseconds(session::CpuClass); pause > 0) Delay(pause);
    media::FadeOutPalette();

    if (!ui::StartGraphics()) viewers::BuildAsciiCopy();

    media::DetectSoundDevices();
    CurrentModule = "one.mod";
    media::SetChannelVolumes(255, 255, 255, 255);
    uint16_t result = 0;
    // A tune that fails to load leaves the magazine silent; nothing else depends on it.
    media::PlayModule(result, static_cast<uint16_t>(session::SoundDevice), session::MixRate, 0, 4, CurrentModule);

    ui::DrawMagazineHeading();

    ShowShortTextCard("intro30.doc");
}

void ShowShortTextCard(std::string_view fileName) {
    LoadShortText(fileName);
    DrawShortText(45, 70);
    int16_t x = 0, y = 0;
    uint8_t key = 0;
    ui::WaitForInput(ui::Prompt::Continue, true, x, y, key);
}

void LoadShortText(std::string_view fileName) {
    for (auto& line : ShortLines) line.Clear();
    // Room for the drop cap beside the first three lines.
    ShortLines[1] = "   ";
    ShortLines[2] = "    ";
    ShortLines[3] = "    ";

    viewers::OpenDocFile(fileName);
    // Line 0 is the document's title line and is read past. Lines after the 25th are read and
    // dropped: the count stops one past the card's last line.
    int16_t line = 0;
    for (;;) {
        uint8_t c = viewers::ReadDocChar();
        if (line >= 1 && line <= CardLines && viewers::DocCharSet(c)) {
            ShortLines[static_cast<size_t>(line)].Append(static_cast<char>(c));
        }
        if (viewers::AtDocLineEnd()) {
            if (line <= CardLines) ++line;
            if (viewers::AtDocEnd()) break;
        }
    }
    viewers::CloseDocFile();
    ShortLineCount = line;
}

void DrawShortText(int16_t x, int16_t y) {
    // The drop cap: the first character of the first text line names its icon, and the text
    // goes on after the icon with a blank in its place.
    FixedString<90>& first = ShortLines[1];
    char cap = 0;
    if (first.Size() > 3) {
        cap = first[3];
        std::string icon(1, first[3]);
        icon += ".ICO";
        media::DrawIcon(icon, static_cast<int16_t>(x - 2), static_cast<int16_t>(y - 3));
        first[3] = ' ';
    }
    for (int16_t k = 1; k < ShortLineCount && k <= CardLines; ++k) {
        // The meters keep moving while a long card is drawn.
        ui::DrawLevelMeters();
        int top = y + LineStep * (k - 1);
        std::string_view text = ShortLines[static_cast<size_t>(k)].View();
        SetColour(Black);
        DrawText(x, top, text);
        SetColour(White);
        DrawText(x + 1, top - 1, text);
        // The drop cap's letter is read in the place its blank keeps for it.
        if (k == 1 && cap != 0) NoteText(x + 1 + 3 * 8, top - 1, 1, std::string_view(&cap, 1));
    }
}

}  // namespace screens
