// The sound configuration screen: a box over the menu with the four tunes, the song position of
// the tune playing and four level bars of its own; a new tune fades the old one out first.
#include "media/media.h"
#include "ui/ui.h"
#include "screens/screens.h"
#include "session/session.h"

#include <string>
#include <vector>

namespace screens {

using namespace pc;

namespace {

// The number of order positions of each song, shown after the position.
constexpr std::array<std::string_view, 4> SongLengths = {"42", "19", "17", "19"};
constexpr std::array<int16_t, 4> TuneY = {150, 170, 190, 210};

const Tune& TuneOf(char key) { return TuneTable[static_cast<size_t>(key - '1')]; }

void DrawTuneButton(size_t index, bool pressed) {
    std::string label(1, static_cast<char>('1' + index));
    label += ". ";
    label += TuneTable[index].Title.View();
    int16_t y = TuneY[index];
    ui::DrawButton(170, static_cast<int16_t>(y - 3), 330, static_cast<int16_t>(y + 12), label, pressed);
}

// The tune whose file this is, or -1.
int TuneIndexOf(std::string_view fileName) {
    for (size_t i = 0; i < TuneTable.size(); ++i)
        if (TuneTable[i].FileName == fileName) return static_cast<int>(i);
    return -1;
}

// Moves the pressed look from button `shown` to button `wanted` (either may be -1, none), with
// the pointer hidden while it draws; returns the button now pressed.
int PressTuneButton(int shown, int wanted) {
    if (shown == wanted) return shown;
    if (session::MouseEnabled) ui::HideMouse();
    if (shown >= 0) DrawTuneButton(static_cast<size_t>(shown), false);
    if (wanted >= 0) DrawTuneButton(static_cast<size_t>(wanted), true);
    if (session::MouseEnabled) ui::ShowMouse();
    return wanted;
}

void DrawPosition(uint16_t position) {
    SetFillColour(LightGrey);
    FillBar(360, 168, 450, 198);
    char tens = ' ', ones = ' ';
    ui::TwoDigitText(position, tens, ones);
    std::string text{tens, ones, '/'};
    text += SongLengths[static_cast<size_t>(CurrentTune - '1')];
    SetTextSize(2);
    SetColour(LightGreen);
    DrawText(360, 170, text);
    SetTextSize(1);
}

// One bar: a line every two pixels up from y 270, level + 1 of them green, grey up to y 140.
void DrawSoundBar(int level, int16_t x) {
    for (int y = 270; y >= 140; y -= 2) {
        SetColour((270 - y) / 2 <= level ? LightGreen : LightGrey);
        DrawLine(x, y, x + 5, y);
    }
}

// A fade of about two and a half seconds, then the new tune from its beginning.
void ChangeTune(std::string_view fileName) {
    for (int v = 255; v >= 1; --v) {
        Delay(10);
        auto volume = static_cast<uint8_t>(v);
        media::SetChannelVolumes(volume, volume, volume, volume);
    }
    media::StopModule();
    CurrentModule = fileName;
    uint16_t result = 0;
    media::PlayModule(result, static_cast<uint16_t>(session::SoundDevice), session::MixRate, 0, 4, CurrentModule);
}

}  // namespace

void DrawSoundConfigMeters() {
    uint8_t channel4 = 0, channel3 = 0, channel2 = 0, channel1 = 0;
    media::GetChannelLevels(channel4, channel3, channel2, channel1);
    DrawSoundBar(channel2, 115);
    DrawSoundBar(channel4, 123);
    DrawSoundBar(channel3, 131);
    DrawSoundBar(channel1, 139);
}

void ShowSoundConfiguration() {
    const bool mouse = session::MouseEnabled;
    // This screen has bars of its own; the edge meters stand still meanwhile.
    ui::ClearLevelMeters();
    std::vector<uint8_t> saved(ImageSize(80, 80, 500, 300));
    GetImage(80, 80, 500, 300, saved.data());

    ui::DrawRaisedBox(100, 100, 480, 280, false);
    ui::DrawSunkenBox(103, 103, 477, 277);
    ui::DrawRaisedBox(111, 108, 468, 123, false);
    SetColour(White);
    DrawText(115, 112, "Sound Configuration");
    // Exactly the button of the tune playing is pressed, at the opening and after every choice.
    int pressed = TuneIndexOf(CurrentModule);
    for (size_t i = 0; i < TuneTable.size(); ++i) DrawTuneButton(i, static_cast<int>(i) == pressed);
    ui::FlushKeyboard();
    if (mouse) ui::ShowMouse();

    FixedString<52> chosen = CurrentModule;
    int shown = -1;  // the position on display; -1 forces the next display
    for (;;) {
        bool stopped = false;
        uint16_t speed = 0, position = 0, rowOffset = 0;
        media::GetSongPosition(stopped, speed, position, rowOffset);
        if (position != shown) {
            DrawPosition(position);
            shown = position;
        }

        int16_t mx = 0, my = 0;
        bool left = false, right = false;
        if (mouse) ui::ReadMouse(mx, my, left, right);
        DrawSoundConfigMeters();

        if (KeyPressed()) {
            uint8_t key = ui::ReadWholeKey();
            if (key >= '1' && key <= '4') {
                chosen = TuneOf(static_cast<char>(key)).FileName.View();
                CurrentTune = static_cast<char>(key);
                shown = -1;
                pressed = PressTuneButton(pressed, TuneIndexOf(chosen));
            }
            // Without a mouse in use the right button is out of reach: Esc leaves instead.
            if (!mouse && key == ui::KeyEsc) break;
        }

        if (left && 169 < mx && mx < 331) {
            for (size_t i = 0; i < TuneTable.size(); ++i) {
                int16_t y = TuneY[i];
                if (y - 3 < my && my < y + 12) {
                    chosen = TuneTable[i].FileName.View();
                    CurrentTune = static_cast<char>('1' + i);
                    shown = -1;
                }
            }
            // A click between the buttons chooses nothing and leaves the playing tune pressed.
            pressed = PressTuneButton(pressed, TuneIndexOf(chosen));
        }

        if (chosen != CurrentModule.View()) ChangeTune(chosen);
        if (right) break;
    }

    if (mouse) ui::HideMouse();
    PutImage(80, 80, saved.data());
}

}  // namespace screens
