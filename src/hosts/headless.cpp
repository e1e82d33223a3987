// The headless host: screens in memory, a virtual clock that moves only when the program waits,
// input from a script (GLIMMER_INPUT) and screenshots to PNG or text (GLIMMER_SHOTS).
// It is the test harness of the viewer and serves machines without a display.
#include "hosts/shared.h"
#include "hosts/hosts.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include "posix_calls.h"  // after every other header: the POSIX calls on Windows
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace hosts::headless {

using namespace pc;

namespace {

enum class ActionKind { Key, Click, Move, Wait, Shot };

struct Action {
    ActionKind Kind = ActionKind::Key;
    int Character = 0;
    int Scan = 0;
    int X = -1;  // -1: keep the pointer where it is
    int Y = -1;
    int Buttons = 0;
    uint64_t Milliseconds = 0;
    std::string Name;
};

// The script is read a line at a time, as its actions are wanted: Script holds those of the
// line being taken (or, for a test, of the whole text it gave).
std::vector<Action> Script;
size_t NextAction = 0;

// The script file being read.
struct ScriptFile {
    int Fd = -1;
    std::string Path;
    bool Ended = true;  // read to its end, or none given
    int Line = 0;       // the number of the last line read
    char Buffer[4096];
    size_t At = 0, End = 0;  // what of Buffer is read and not yet taken
};
ScriptFile Input;
// A longer line is refused, and shown by its first bytes: a script with no line ends (a device
// that never ends) costs no more than this.
constexpr size_t LongestLine = 4096;
constexpr size_t ShownOfALongLine = 60;

uint64_t VirtualClock = 0;  // microseconds of the run; only sleeps and charges move it on
uint64_t DueAt = 0;         // a `wait` holds the next line until then
uint64_t ScriptEndedAt = 0;
bool ScriptEnded = false;
uint64_t ClickTakenAt = 0;
constexpr uint64_t ClickHoldMicroseconds = 500000;

// The program's polling loops idle once a round or a few times (a key and a mouse reading), and
// nothing else in them moves the clock. After this many such idles in a row, with no input
// waiting and no music, an idle passes over whole rounds of this many frames towards the
// script's next line: a loop that idles a divisor of this many times a round then comes to each
// idle at the frame that frame-by-frame stepping would.
constexpr int QuietRound = 12;
int QuietIdles = 0;
uint64_t IdledTo = UINT64_MAX;  // where the last idle left the clock

// How long a run may go on polling after its script is used up while keys it never reads sit
// in the buffer; past this it ends as a finished script does, so a test never hangs.
constexpr uint64_t GraceMicroseconds = 60ull * 1000000;

// A script may hold any bytes; messages show those outside printable ASCII as \xHH, so a
// terminal prints what the line holds and obeys none of it.
std::string Escaped(std::string_view text) {
    std::string out;
    for (char ch : text) {
        auto b = static_cast<unsigned char>(ch);
        if (b == '\\') {
            out += "\\\\";
        } else if (b >= 32 && b < 127) {
            out += ch;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out;
}

[[noreturn]] void ScriptError(const std::string& file, int line, const std::string& what) {
    std::fprintf(stderr, "%s:%d: %s\n", Escaped(file).c_str(), line, Escaped(what).c_str());
    EndProcess(2);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string> SplitWords(std::string_view text) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsBlank(text[at])) ++at;
        size_t end = at;
        while (end < text.size() && !IsBlank(text[end])) ++end;
        if (end > at) words.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// The arguments of an action: the words after the verb, up to a comment (a word that starts
// with #). The one argument of `key` is taken as it is, so `key #` is the # key.
std::vector<std::string> Arguments(const std::vector<std::string>& words, bool firstAsIs) {
    std::vector<std::string> args;
    for (size_t i = 1; i < words.size(); ++i) {
        if (words[i][0] == '#' && !(firstAsIs && i == 1)) break;
        args.push_back(words[i]);
    }
    return args;
}

enum class Number { Good, Bad, OutOfRange };

// A decimal number from `low` to `high`; a number beyond them is refused, never wrapped.
Number ReadNumber(const std::string& word, long long low, long long high, int& value) {
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != 0) return Number::Bad;
    if (errno == ERANGE || v < low || v > high) return Number::OutOfRange;
    value = static_cast<int>(v);
    return Number::Good;
}

void ParseLine(const std::string& file, int number, const std::string& raw) {
    std::string line = raw;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> words = SplitWords(line);
    if (words.empty() || words[0][0] == '#') return;
    const std::string& verb = words[0];
    const std::vector<std::string> args = Arguments(words, verb == "key");
    auto fail = [&](const std::string& what) { ScriptError(file, number, what); };
    Action a;
    if (verb == "key") {
        const std::string expected = "expected: key C (one character) or key N (a code 0 to 255)";
        if (args.size() != 1) fail(expected);
        if (args[0].size() == 1) {
            a.Character = static_cast<unsigned char>(args[0][0]);
        } else if (ReadNumber(args[0], 0, 255, a.Character) != Number::Good) {
            fail(expected + ", got \"" + args[0] + "\"");
        }
        Script.push_back(a);
    } else if (verb == "ext") {
        if (args.size() != 1 || ReadNumber(args[0], 0, 255, a.Scan) != Number::Good)
            fail("expected: ext N (a scan code 0 to 255)");
        Script.push_back(a);
    } else if (verb == "type") {
        // The text is the rest of the line after one blank, up to a # after a blank.
        std::string text = line.substr(line.find(verb) + verb.size());
        for (size_t at = 0; at < text.size(); ++at) {
            if (text[at] == '#' && at > 0 && IsBlank(text[at - 1])) {
                text.erase(at);
                while (text.size() > 1 && IsBlank(text.back())) text.pop_back();
                break;
            }
        }
        if (text.size() < 2 || !IsBlank(text[0])) fail("expected: type TEXT");
        for (char c : text.substr(1)) {
            Action k;
            k.Character = static_cast<unsigned char>(c);
            Script.push_back(k);
        }
    } else if (verb == "click" || verb == "rclick" || verb == "both" || verb == "move") {
        a.Kind = verb == "move" ? ActionKind::Move : ActionKind::Click;
        a.Buttons = verb == "click" ? 1 : verb == "rclick" ? 2 : verb == "both" ? 3 : 0;
        bool optional = verb == "rclick";
        if (optional && args.empty()) {
            Script.push_back(a);
            return;
        }
        if (args.size() != 2)
            fail("expected: " + verb + (optional ? " [X Y]" : " X Y") + " (pixels, x 0 to 639, y 0 to 349)");
        Number x = ReadNumber(args[0], 0, ScreenWidth - 1, a.X);
        Number y = ReadNumber(args[1], 0, ScreenHeight - 1, a.Y);
        if (x == Number::Bad || y == Number::Bad) fail("expected: " + verb + " X Y (pixels, x 0 to 639, y 0 to 349)");
        if (x != Number::Good || y != Number::Good) fail("position outside the 640x350 screen");
        Script.push_back(a);
    } else if (verb == "wait") {
        int ms = 0;
        if (args.size() != 1 || ReadNumber(args[0], 0, INT32_MAX, ms) != Number::Good)
            fail("expected: wait MS (milliseconds, 0 to 2147483647)");
        a.Kind = ActionKind::Wait;
        a.Milliseconds = static_cast<uint64_t>(ms);
        Script.push_back(a);
    } else if (verb == "shot") {
        if (args.size() != 1 || args[0].find('/') != std::string::npos)
            fail("expected: shot NAME (a file name without a folder)");
        a.Kind = ActionKind::Shot;
        a.Name = args[0];
        Script.push_back(a);
    } else {
        fail("unknown action \"" + verb + "\"; expected key, ext, type, click, rclick, both, move, wait or shot");
    }
}

// A shot replaces whatever holds its name, a link too: it never writes through one. NAME.txt, and
// any shot of the text screen, is the screen's text; otherwise NAME.png is its picture.
void TakeShot(const std::string& name) {
    const std::string folder = Pc().Settings.ShotFolder.empty() ? "." : Pc().Settings.ShotFolder;
    constexpr std::string_view TextSuffix = ".txt";
    const bool named = name.size() > TextSuffix.size() &&
                       name.compare(name.size() - TextSuffix.size(), TextSuffix.size(), TextSuffix) == 0;
    const bool text = named || Pc().Mode == TextMode;
    const std::string path = folder + "/" + name + (named ? "" : text ? ".txt" : ".png");
    bool written = false;
    if (text) {
        written = ReplaceFile(path, ScreenText(), 0666);
    } else {
        int w = Pc().Settings.ShotWidth, h = Pc().Settings.ShotHeight;
        std::vector<uint8_t> rgb = w > 0 ? WindowPicture(w, h) : ScreenPicture(w, h);
        written = SavePng(path, w, h, rgb.data());
    }
    if (!written) std::fprintf(stderr, "Cannot write the screenshot %s\n", Escaped(path).c_str());
}

[[noreturn]] void RefuseScript(const char* why) {
    std::fprintf(stderr, "%s: %s\n", Escaped(Input.Path).c_str(), why);
    EndProcess(2);
}

// Some more bytes of the script; 0 at its end. A pipe whose writer has written nothing yet is
// waited on in turns, so a signal that ends the run ends it here as it does in any wait.
size_t ReadScriptBytes() {
    for (;;) {
        CheckBreak();
        pollfd ready{Input.Fd, POLLIN, 0};
        int n = poll(&ready, 1, static_cast<int>(LongestWait / 1000));
        if (n == 0 || (n < 0 && errno == EINTR)) continue;
        if (n < 0) RefuseScript("cannot read the input script");
        ssize_t got = read(Input.Fd, Input.Buffer, sizeof Input.Buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got < 0) RefuseScript("cannot read the input script");
        return static_cast<size_t>(got);
    }
}

// The script's next line, without its line end; false at the end of the script.
bool ReadScriptLine(std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
        if (Input.At == Input.End) {
            Input.At = 0;
            Input.End = Input.Ended ? 0 : ReadScriptBytes();
            if (Input.End == 0) {
                Input.Ended = true;
                if (any) ++Input.Line;
                return any;
            }
        }
        any = true;
        char c = Input.Buffer[Input.At++];
        if (c == '\n') {
            ++Input.Line;
            return true;
        }
        if (line.size() == LongestLine) {
            ScriptError(Input.Path, Input.Line + 1,
                        "a line longer than " + std::to_string(LongestLine) + " bytes, starting \"" +
                            line.substr(0, ShownOfALongLine) + "\"");
        }
        line += c;
    }
}

// Whether the script has no action left; the next line is read once the last one is taken.
bool ScriptUsedUp() {
    std::string line;
    while (NextAction >= Script.size()) {
        Script.clear();
        NextAction = 0;
        if (!ReadScriptLine(line)) return true;
        ParseLine(Input.Path, Input.Line, line);
    }
    return false;
}

}  // namespace

void LoadScript(std::string_view text) {
    if (Input.Fd >= 0) close(Input.Fd);
    Input.Fd = -1;
    Input.Ended = true;
    Input.At = Input.End = 0;
    Script.clear();
    NextAction = 0;
    DueAt = VirtualClock;
    ScriptEnded = false;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) ParseLine("script", ++number, line);
}

void ForgetInput() {
    State& s = Pc();
    s.Keys.clear();
    s.PendingScan = -1;
    s.Mouse.Buttons = 0;
    s.Mouse.ReleaseAfterRead = 0;
}

bool Open() {
    Input.Path = Pc().Settings.InputScript;
    if (Input.Path.empty()) return true;
    // A folder opens and reads as an empty file: it would pass for a script with no input.
    struct stat info {};
    if (stat(Input.Path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) RefuseScript("a folder, not an input script");
    // Without waiting for a pipe's writer: the reads wait, and a signal ends those.
    Input.Fd = open(Input.Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (Input.Fd < 0 || fstat(Input.Fd, &info) != 0) RefuseScript("cannot read the input script");
    Input.Ended = false;
    // A file is checked whole before the run, so a bad line stops it before it starts; a pipe
    // or a device is checked as its lines come.
    if (S_ISREG(info.st_mode)) {
        std::string line;
        while (ReadScriptLine(line)) {
            ParseLine(Input.Path, Input.Line, line);
            Script.clear();
        }
        if (lseek(Input.Fd, 0, SEEK_SET) != 0) RefuseScript("cannot read the input script");
        Input.Ended = false;
        Input.Line = 0;
        Input.At = Input.End = 0;
    }
    return true;
}

// A click is held until one mouse reading has seen it, and the next line waits for that; a
// program that reads no mouse lets the click go after a while, so it never holds the script.
void ExpireUnreadClick() {
    MouseState& m = Pc().Mouse;
    if (m.ReleaseAfterRead == 0 || VirtualClock - ClickTakenAt < ClickHoldMicroseconds) return;
    m.Buttons &= ~m.ReleaseAfterRead;
    m.ReleaseAfterRead = 0;
}

void TakeInput() {
    ExpireUnreadClick();
    while (VirtualClock >= DueAt && Pc().Mouse.ReleaseAfterRead == 0 && !ScriptUsedUp()) {
        const Action& a = Script[NextAction++];
        MouseState& m = Pc().Mouse;
        switch (a.Kind) {
            case ActionKind::Key: PushKey(static_cast<uint8_t>(a.Character), static_cast<uint8_t>(a.Scan)); return;
            case ActionKind::Click:
                if (a.X >= 0) {
                    m.X = a.X;
                    m.Y = a.Y;
                }
                m.Buttons |= a.Buttons;
                m.ReleaseAfterRead |= a.Buttons;
                ClickTakenAt = VirtualClock;
                return;
            case ActionKind::Move:
                m.X = a.X;
                m.Y = a.Y;
                break;
            case ActionKind::Wait: DueAt = VirtualClock + a.Milliseconds * 1000; return;
            case ActionKind::Shot: TakeShot(a.Name); return;
        }
    }
}

uint64_t Now() { return VirtualClock; }

void SleepUntil(uint64_t microseconds) {
    if (microseconds > VirtualClock) VirtualClock = microseconds;
    RenderAudioUntil(VirtualClock);
}

// Where an idle takes the clock: to the next frame, or past whole rounds of quiet frames, in
// which the program would only have polled and found nothing (its loops read no clock). Music
// moves the level meters as it plays, so with music every frame is taken.
uint64_t IdleUntil() {
    const State& s = Pc();
    const uint64_t next = VirtualClock - VirtualClock % FrameMicroseconds + FrameMicroseconds;
    const bool quiet = VirtualClock == IdledTo && s.Keys.empty() && s.PendingScan < 0 && s.Mouse.Buttons == 0 &&
                       s.Mouse.ReleaseAfterRead == 0 && AudioDueAt() == UINT64_MAX;
    QuietIdles = quiet ? QuietIdles + 1 : 0;
    if (QuietIdles < QuietRound || DueAt <= next) return next;
    // The frame at which the line falls due is left to an idle of its own, so the round that
    // takes it is the one it would be.
    const uint64_t due = (DueAt + FrameMicroseconds - 1) / FrameMicroseconds * FrameMicroseconds;
    const uint64_t frames = (due - next) / FrameMicroseconds;
    return next + (frames - 1) / QuietRound * QuietRound * FrameMicroseconds;
}

void Idle() {
    State& s = Pc();
    ExpireUnreadClick();
    if (VirtualClock >= DueAt && ScriptUsedUp()) {
        if (!ScriptEnded) {
            ScriptEnded = true;
            ScriptEndedAt = VirtualClock;
        }
        bool nothingLeft = s.Keys.empty() && s.PendingScan < 0 && s.Mouse.ReleaseAfterRead == 0;
        if (nothingLeft || VirtualClock - ScriptEndedAt > GraceMicroseconds) {
            std::fprintf(stderr, "The input script is used up: the viewer is waiting for input.\n");
            EndProcess(3);
        }
    }
    SleepUntil(IdleUntil());
    IdledTo = VirtualClock;
}

void Charge(uint64_t microseconds) { SleepUntil(VirtualClock + microseconds); }

void Close() {}

// The headless host has no audio device: the main loop renders at virtual time and the frames
// count as heard, as by a card the tests listen to.
AudioPath StartAudio(AudioRenderer, int) { return AudioPath::Loop; }
void Nothing() {}

}  // namespace hosts::headless

namespace hosts {

const pc::Host HeadlessHost = {headless::Open,
                               headless::TakeInput,
                               headless::Idle,
                               headless::Now,
                               headless::SleepUntil,
                               headless::Charge,
                               headless::Nothing,
                               headless::Close,
                               headless::StartAudio,
                               headless::Nothing,
                               headless::Nothing,
                               headless::Nothing,
                               [](pc::UnpackStatus, const std::string&) {},
                               [](const std::string&) {}};

}  // namespace hosts
