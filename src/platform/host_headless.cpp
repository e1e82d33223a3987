// The headless host: screens in memory, a virtual clock that moves only when the program waits,
// input from a script (GLIMMER_INPUT) and screenshots to PNG or text (GLIMMER_SHOTS).
// It is the test harness of the viewer and serves machines without a display.
#include "platform/pc.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform::pc::headless {

namespace {

// Plays a script of keys, clicks, moves, waits and screenshots into the shared PC state, on a
// clock that real time does not touch. ParseLine turns the whole text into Actions at load time,
// so a mistake on the last line ends the process before the first action runs. TakeInput then
// performs them in order, held back by a wait or an unread click, while Idle, SleepUntil and
// Charge move the clock on and render audio up to it. Open and LoadScript both append through
// ParseLine, but only LoadScript clears earlier actions first.
enum class ActionKind { Key, Click, Move, Wait, Shot };

struct Action {
    ActionKind Kind = ActionKind::Key;
    int Character = 0;
    int Scan = 0;
    int X = -1;          // -1: keep the pointer where it is
    int Y = -1;
    // A mask: 1 left, 2 right, 3 both.
    int Buttons = 0;
    uint64_t Milliseconds = 0;
    std::string Name;
};

std::vector<Action> Script;
size_t NextAction = 0;
// Changed only by SleepUntil, and only forwards, so the unsigned differences taken from it cannot
// wrap.
uint64_t Now_ = 0;
uint64_t DueAt = 0;             // a `wait` holds the next line until then
// Has a meaning only while ScriptEnded is true.
uint64_t ScriptEndedAt = 0;
bool ScriptEnded = false;
uint64_t ClickTakenAt = 0;
constexpr uint64_t ClickHoldMicroseconds = 500000;

// How long a run may go on polling after its script is used up while keys it never reads sit
// in the buffer; past this it ends as a finished script does, so a test never hangs.
constexpr uint64_t GraceMicroseconds = 60ull * 1000000;

[[noreturn]] void ScriptError(const std::string& file, int line, const std::string& what) {
    std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, what.c_str());
    std::exit(2);
}

// The whole word must be a decimal number: "12" passes, "12x" fails and leaves value as it was.
bool ReadNumber(std::istringstream& in, int& value) {
    std::string word;
    if (!(in >> word)) return false;
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != 0) return false;
    value = static_cast<int>(v);
    return true;
}

// Consumes a word when there is one, so a caller that wants to go on reading must first put the
// stream back.
bool AtLineEnd(std::istringstream& in) {
    std::string rest;
    return !(in >> rest);
}

void ParseLine(const std::string& file, int number, const std::string& raw) {
    std::string line = raw;
    // In a script with CRLF line ends the carriage return would otherwise become a keystroke of a
    // type line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') return;
    std::istringstream in(line.substr(start));
    std::string verb;
    in >> verb;
    Action a;
    if (verb == "key") {
        std::string arg;
        if (!(in >> arg) || !AtLineEnd(in)) ScriptError(file, number, "expected: key C (one character) or key N (a code 0 to 255)");
        // One character stands for itself, even a digit: "key 7" sends code 55, while "key 07" is
        // two characters long and sends code 7.
        if (arg.size() == 1) {
            a.Character = static_cast<unsigned char>(arg[0]);
        } else {
            char* end = nullptr;
            long code = std::strtol(arg.c_str(), &end, 10);
            if (*end != 0 || code < 0 || code > 255) ScriptError(file, number, "expected: key C (one character) or key N (a code 0 to 255), got \"" + arg + "\"");
            a.Character = static_cast<int>(code);
        }
        Script.push_back(a);
    } else if (verb == "ext") {
        int scan = 0;
        if (!ReadNumber(in, scan) || scan < 0 || scan > 255 || !AtLineEnd(in)) ScriptError(file, number, "expected: ext N (a scan code 0 to 255)");
        a.Scan = scan;
        Script.push_back(a);
    } else if (verb == "type") {
        // Taken from the raw line, not the stream, so that inner and trailing blanks are typed
        // too. Just one space separates the verb from the text.
        std::string text = line.substr(start + 4);
        if (text.empty() || text[0] != ' ' || text.size() < 2) ScriptError(file, number, "expected: type TEXT");
        for (char c : text.substr(1)) {
            Action k;
            // Without the unsigned step a byte above 127 could turn negative.
            k.Character = static_cast<unsigned char>(c);
            Script.push_back(k);
        }
    } else if (verb == "click" || verb == "rclick" || verb == "both" || verb == "move") {
        a.Kind = verb == "move" ? ActionKind::Move : ActionKind::Click;
        a.Buttons = verb == "click" ? 1 : verb == "rclick" ? 2 : verb == "both" ? 3 : 0;
        int x = 0, y = 0;
        std::string probe;
        bool optional = verb == "rclick";
        std::streampos here = in.tellg();
        // A bare rclick keeps X at -1, which tells TakeInput to leave the pointer where it is.
        if (optional && AtLineEnd(in)) {
            Script.push_back(a);
            return;
        }
        // The test for a bare rclick may have eaten X and set the end-of-file flag; both are
        // undone before the numbers are read.
        in.clear();
        in.seekg(here);
        if (!ReadNumber(in, x) || !ReadNumber(in, y) || !AtLineEnd(in)) {
            ScriptError(file, number, "expected: " + verb + (optional ? " [X Y]" : " X Y") + " (pixels, x 0 to 639, y 0 to 349)");
        }
        if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) ScriptError(file, number, "position outside the 640x350 screen");
        a.X = x;
        a.Y = y;
        Script.push_back(a);
    } else if (verb == "wait") {
        int ms = 0;
        if (!ReadNumber(in, ms) || ms < 0 || !AtLineEnd(in)) ScriptError(file, number, "expected: wait MS (milliseconds, 0 or more)");
        a.Kind = ActionKind::Wait;
        a.Milliseconds = static_cast<uint64_t>(ms);
        Script.push_back(a);
    } else if (verb == "shot") {
        std::string name;
        if (!(in >> name) || !AtLineEnd(in) || name.find('/') != std::string::npos) ScriptError(file, number, "expected: shot NAME (a file name without a folder)");
        a.Kind = ActionKind::Shot;
        a.Name = name;
        Script.push_back(a);
    } else {
        ScriptError(file, number, "unknown action \"" + verb + "\"; expected key, ext, type, click, rclick, both, move, wait or shot");
    }
}

void TakeShot(const std::string& name) {
    const std::string folder = Pc().Settings.ShotFolder.empty() ? "." : Pc().Settings.ShotFolder;
    if (Pc().Mode == TextMode) {
        std::ofstream out(folder + "/" + name + ".txt", std::ios::binary);
        out << ConsoleText();
        return;
    }
    int w = 0, h = 0;
    std::vector<uint8_t> rgb = ScreenPicture(w, h);
    if (!SavePng(folder + "/" + name + ".png", w, h, rgb.data())) {
        std::fprintf(stderr, "Cannot write the screenshot %s/%s.png\n", folder.c_str(), name.c_str());
    }
}

// True as soon as the last action is taken, even if that was a wait still running; Idle therefore
// checks DueAt as well.
bool ScriptUsedUp() { return NextAction >= Script.size(); }

}  // namespace

void LoadScript(std::string_view text) {
    Script.clear();
    NextAction = 0;
    // Drops a wait left over from the previous script.
    DueAt = Now_;
    ScriptEnded = false;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) ParseLine("script", ++number, line);
}

void Open() {
    const std::string& path = Pc().Settings.InputScript;
    if (path.empty()) return;
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read the input script\n", path.c_str());
        std::exit(2);
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) ParseLine(path, ++number, line);
}

// A click is held until one mouse reading has seen it, and the next line waits for that; a
// program that reads no mouse lets the click go after a while, so it never holds the script.
void ExpireUnreadClick() {
    MouseState& m = Pc().Mouse;
    if (m.ReleaseAfterRead == 0 || Now_ - ClickTakenAt < ClickHoldMicroseconds) return;
    // Lifts only the buttons the click pressed.
    m.Buttons &= ~m.ReleaseAfterRead;
    m.ReleaseAfterRead = 0;
}

// One poll delivers at most one key, click, wait or shot, so the program can react between them.
// Moves do not end the loop: "move 10 10" followed by "key a" both happen in the same poll.
void TakeInput() {
    ExpireUnreadClick();
    while (!ScriptUsedUp() && Now_ >= DueAt && Pc().Mouse.ReleaseAfterRead == 0) {
        const Action& a = Script[NextAction++];
        MouseState& m = Pc().Mouse;
        switch (a.Kind) {
            case ActionKind::Key:
                PushKey(static_cast<uint8_t>(a.Character), static_cast<uint8_t>(a.Scan));
                return;
            case ActionKind::Click:
                if (a.X >= 0) {
                    m.X = a.X;
                    m.Y = a.Y;
                }
                m.Buttons |= a.Buttons;
                m.ReleaseAfterRead |= a.Buttons;
                ClickTakenAt = Now_;
                return;
            case ActionKind::Move:
                m.X = a.X;
                m.Y = a.Y;
                break;
            case ActionKind::Wait:
                // With the clock at 1000000, "wait 250" holds the next action until 1250000.
                DueAt = Now_ + a.Milliseconds * 1000;
                return;
            case ActionKind::Shot:
                TakeShot(a.Name);
                return;
        }
    }
}

void Idle() {
    State& s = Pc();
    ExpireUnreadClick();
    if (ScriptUsedUp() && Now_ >= DueAt) {
        if (!ScriptEnded) {
            ScriptEnded = true;
            ScriptEndedAt = Now_;
        }
        // Unread input postpones the end, as the program may still be about to take it.
        bool nothingLeft = s.Keys.empty() && s.PendingScan < 0 && s.Mouse.ReleaseAfterRead == 0;
        if (nothingLeft || Now_ - ScriptEndedAt > GraceMicroseconds) {
            std::fprintf(stderr, "The input script is used up: the viewer is waiting for input.\n");
            EndProcess(3);
        }
    }
    // Goes to the next multiple of FrameMicroseconds (14285): from 20000 to 28570. A time already
    // on a multiple moves a full frame, so repeated idling always makes progress.
    SleepUntil(Now_ - Now_ % FrameMicroseconds + FrameMicroseconds);
}

uint64_t Now() { return Now_; }

void SleepUntil(uint64_t microseconds) {
    // A time already past leaves the clock alone.
    if (microseconds > Now_) Now_ = microseconds;
    RenderAudioUntil(Now_);
}

void Charge(uint64_t microseconds) { SleepUntil(Now_ + microseconds); }

void Close() {}

}  // namespace platform::pc::headless
