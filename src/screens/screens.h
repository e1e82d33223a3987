// Magazine screens: the main menu and its tables, the intro and the short-text card, the exit,
// next-issue and credits screens, and the sound configuration screen.
#pragma once

#include "pc/pc.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace screens {

using pc::FixedString;

// ---------------------------------------------------------------------------------------------
// Main menu and its tables

struct Section {
    int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    FixedString<22> Title;
};
struct Tune {
    FixedString<12> FileName;
    FixedString<255> Title;
};

inline std::array<Section, 16> SectionTable;  // 'A' to 'P'
inline std::array<Tune, 4> TuneTable;         // '1' to '4'
inline char CurrentTune = '1';
inline FixedString<52> CurrentModule;  // the module file now playing

void BuildTables();
void DrawMainMenu();
void RunMainMenu();

// ---------------------------------------------------------------------------------------------
// Intro and short-text card

inline std::array<FixedString<90>, 26> ShortLines;  // 1 to 25
inline int16_t ShortLineCount = 0;

void RunIntro();
void LoadShortText(std::string_view fileName);
void DrawShortText(int16_t x, int16_t y);
// A card at (45, 70) until the user answers the continue prompt; the content area is wiped
// after (the intro's introduction and the editor's notes).
void ShowShortTextCard(std::string_view fileName);

// ---------------------------------------------------------------------------------------------
// Exit, credits and sound configuration

void ExitProgram();
void ShowCredits();
void ShowSoundConfiguration();
// The sound configuration screen's own four level bars (channels 2, 4, 3 and 1 from the left).
void DrawSoundConfigMeters();

}  // namespace screens
