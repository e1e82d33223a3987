// Leaving the magazine: the yes/no question with its spoken sample, and on yes the credits, the
// music's fade, the closing effect, the cleanup and the next issue's preview on the text screen.
#include "media/media.h"
#include "ui/ui.h"
#include "screens/screens.h"
#include "session/session.h"

#include <cctype>
#include <string>
#include <vector>

namespace screens {

using namespace pc;

namespace {

constexpr std::string_view EditorName = "Tallowhythern";
constexpr std::string_view CoderName = "Vexmorlund";

// The issue's contributors, the people whose names stand over its texts, column by column:
// four, four and two.
constexpr std::array<std::string_view, 10> Contributors = {
    "Grimbolt",   "Halvard Neep", "Morwenna Spline", "Pickwhistle", "Kestrelbane",
    "Fenwhistle", "Crumhorn",     "Tinderfoot",      "Wispgate",    "Ravelwick"};
constexpr std::array<int16_t, 3> ContributorX = {80, 270, 460};
constexpr std::array<int16_t, 4> ContributorY = {198, 228, 258, 288};

constexpr char Bullet = static_cast<char>(0xFE);  // the small square of code page 437

constexpr std::array<std::string_view, 14> NextIssueLines = {"Next Issue",
                                                             "",
                                                             "*Lost in Time, the solution",
                                                             "*Laura Bow II, the solution",
                                                             "*Cannon Fodder, tips",
                                                             "*Cyber Race, tips",
                                                             "*Elder Scrolls, tips and maps",
                                                             "*Star Trek:Judgement Rites, hints",
                                                             "*TFX, complete tactical guide",
                                                             "",
                                                             "    Plus.....",
                                                             "",
                                                             "*Quicker access to the program",
                                                             ""};

// The icon of one letter: the letter in lower case and ".ico" (names match in any case).
void DrawLetterIcon(char letter, int16_t x, int16_t y) {
    std::string name(1, static_cast<char>(std::tolower(static_cast<unsigned char>(letter))));
    name += ".ico";
    media::DrawIcon(name, x, y);
}

void DrawNameIcons(std::string_view name, int16_t y) {
    for (size_t i = 0; i < name.size(); ++i) {
        DrawLetterIcon(name[i], static_cast<int16_t>(80 + 35 * static_cast<int>(i)), y);
    }
    // The name painted in letter icons is read as the word it spells.
    NoteText(80, y, 4, name);
}

// A heading tab that ends in a slant on its right.
void DrawHeadingTab(int16_t y) {
    ui::DrawRaisedBox(70, y, 200, static_cast<int16_t>(y + 15), false);
    SetFillColour(LightGrey);
    FillBar(180, y - 1, 202, y + 14);
    SetColour(DarkGrey);
    DrawLine(180, y, 200, y + 15);
}

void DrawQuestion() {
    ui::DrawRaisedBox(210, 120, 450, 180, false);
    ui::DrawSunkenBox(213, 123, 447, 177);
    ui::DrawRaisedBox(240, 127, 420, 143, false);
    SetColour(White);
    DrawText(287, 131, "Exit Program");
    DrawText(227, 148, "Do you want to quit (y/n)?");
    // The answer button, split by a slanted divider between its two halves.
    ui::DrawRaisedBox(312, 160, 352, 172, false);
    SetColour(White);
    DrawText(317, 162, "y  n");
    DrawLine(337, 160, 329, 172);
    SetColour(LightGrey);
    DrawLine(336, 160, 328, 172);
    DrawLine(335, 160, 327, 172);
    SetColour(DarkGrey);
    DrawLine(334, 160, 326, 172);
}

// Waits for the answer: y or n in either case from the keyboard, or a left click strictly
// inside one half of the answer button. Anything else leaves the question open.
char AskQuestion() {
    char answer = 0;
    for (;;) {
        ui::DrawLevelMeters();
        if (KeyPressed()) answer = static_cast<char>(ui::ReadWholeKey());
        if (session::MouseEnabled) {
            int16_t mx = 0, my = 0;
            bool left = false, right = false;
            ui::ReadMouse(mx, my, left, right);
            if (left && 160 < my && my < 172) {
                if (317 < mx && mx < 334) answer = 'Y';
                if (336 < mx && mx < 352) answer = 'N';
            }
        }
        char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(answer)));
        if (upper == 'Y' || upper == 'N') return upper;
    }
}

[[noreturn]] void LeaveMagazine() {
    ui::WipeContentArea();
    if (session::FirstWord != "skip") {
        ShowCredits();
        int16_t x = 0, y = 0;
        uint8_t key = 0;
        ui::WaitForInput(ui::Prompt::Advance, true, x, y, key);
    }
    // The music fades over a little more than five seconds; nothing is read meanwhile.
    for (int v = 255; v >= 1; --v) {
        auto volume = static_cast<uint8_t>(v);
        media::SetChannelVolumes(volume, volume, volume, volume);
        Delay(20);
    }
    ui::CloseScreenEffect();
    media::StopModule();
    CloseGraphics();
    media::SetVideoMode(TextMode);
    session::CleanupContentFiles();

    ConsoleTextColour(LightGrey);
    ConsoleClear();
    for (std::string_view line : NextIssueLines) {
        if (!line.empty() && line[0] == '*') {
            ConsoleWriteLine(std::string("    ") + Bullet + " " + std::string(line.substr(1)));
        } else {
            ConsoleWriteLine(line);
        }
    }
    // No line end: the shell's prompt follows on the same line.
    ConsoleWrite("See you then");
    EndProcess(1);
}

}  // namespace

void ExitProgram() {
    std::vector<uint8_t> saved(ImageSize(200, 120, 450, 200));
    GetImage(200, 120, 450, 200, saved.data());
    DrawQuestion();
    uint16_t result = 0;
    // A missing sample only means no voice.
    media::PlaySample(result, 382, "sureyorn.sam");
    if (session::MouseEnabled) ui::ShowMouse();

    if (AskQuestion() == 'Y') {
        std::vector<uint8_t>().swap(saved);
        LeaveMagazine();
    }

    // No: the menu comes back exactly as it was; a sample still sounding plays to its end.
    const bool driver = ui::MousePresent();
    if (driver) ui::HideMouse();
    PutImage(200, 120, saved.data());
    std::vector<uint8_t>().swap(saved);
    if (driver) ui::ShowMouse();
}

void ShowCredits() {
    if (session::MouseEnabled) ui::HideMouse();
    for (int16_t y : {65, 115, 180}) DrawHeadingTab(y);

    SetColour(White);
    DrawText(75, 70, "Editor");
    DrawNameIcons(EditorName, 83);
    SetColour(White);
    DrawText(75, 120, "Coding");
    DrawNameIcons(CoderName, 133);
    SetColour(White);
    DrawText(75, 185, "Contributors");

    for (size_t i = 0; i < Contributors.size(); ++i) {
        int16_t x = ContributorX[i / ContributorY.size()];
        int16_t y = ContributorY[i % ContributorY.size()];
        std::string_view name = Contributors[i];
        DrawLetterIcon(name[0], x, y);
        SetColour(White);
        DrawText(x + 35, y + 12, name.substr(1));
        // The initial painted as an icon is read as the name's first letter.
        NoteText(x + 27, y + 12, 1, name.substr(0, 1));
    }
    if (session::MouseEnabled) ui::ShowMouse();
}

}  // namespace screens
