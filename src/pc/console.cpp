// The text console: an 80x25 model of characters and colours, mirrored to the terminal in UTF-8
// (with ANSI control on a terminal, as plain lines in the order written otherwise).
#include "pc/state.h"

#include <cstdio>

#ifdef _WIN32
#include "posix_calls.h"  // after every other header: the POSIX calls on Windows
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace pc {

namespace {

struct Console {
    std::array<std::array<uint8_t, ConsoleColumns>, ConsoleRows> Chars{};
    std::array<std::array<uint8_t, ConsoleColumns>, ConsoleRows> Colours{};
    int Column = 0;  // 0-based
    int Row = 0;
    int Colour = 7;
    bool Terminal = false;
    bool LineOpen = false;     // plain mirror: something written on the current output line
    bool ColourShown = false;  // terminal mirror: our colours are set (so there is something to reset)
    bool Started = false;
};

Console& Con() {
    static Console c;
    if (!c.Started) {
        c.Started = true;
        c.Terminal = isatty(STDOUT_FILENO) != 0;
        for (auto& row : c.Chars) row.fill(' ');
        for (auto& row : c.Colours) row.fill(7);
    }
    return c;
}

// Code page 437 to Unicode, for the mirror and the text screenshots.
constexpr char16_t Cp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

}  // namespace

void AppendCp437AsUtf8(std::string& out, uint8_t c) {
    char16_t u = c < 128 ? (c < 32 || c == 127 ? u'?' : char16_t{c}) : Cp437High[c - 128];
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

namespace {

// The window shows the text screen in mode 3; any change to it is a change of the picture.
void Changed() {
    if (pc::Pc().Mode != TextMode) return;
    pc::MarkAllDirty();
    pc::HostRefresh();
}

// ANSI colour for a CGA text colour, always on the text screen's black: on a light terminal the
// light grey and white texts would be unreadable on the terminal's own background.
std::string AnsiColour(int colour) {
    static constexpr int Map[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    int base = Map[colour & 7];
    return "\x1b[" + std::to_string((colour & 8) ? 90 + base : 30 + base) + ";40m";
}

void Mirror(const std::string& text) {
    Console& c = Con();
    Changed();
    if (c.Terminal && !c.ColourShown) {
        c.ColourShown = true;
        std::string coloured = AnsiColour(c.Colour) + text;
        std::fwrite(coloured.data(), 1, coloured.size(), stdout);
    } else {
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    std::fflush(stdout);
}

void ScrollUp(Console& c) {
    for (int r = 1; r < ConsoleRows; ++r) {
        c.Chars[static_cast<size_t>(r - 1)] = c.Chars[static_cast<size_t>(r)];
        c.Colours[static_cast<size_t>(r - 1)] = c.Colours[static_cast<size_t>(r)];
    }
    c.Chars[ConsoleRows - 1].fill(' ');
    c.Colours[ConsoleRows - 1].fill(static_cast<uint8_t>(c.Colour));
}

void NewLine(Console& c) {
    c.Column = 0;
    if (++c.Row >= ConsoleRows) {
        c.Row = ConsoleRows - 1;
        ScrollUp(c);
    }
}

}  // namespace

void ConsoleClear() {
    Console& c = Con();
    for (auto& row : c.Chars) row.fill(' ');
    for (auto& row : c.Colours) row.fill(static_cast<uint8_t>(c.Colour));
    c.Column = 0;
    c.Row = 0;
    if (c.Terminal) {
        Mirror("\x1b[2J\x1b[H");
    } else if (c.LineOpen) {
        Mirror("\n");
    }
    c.LineOpen = false;
}

void ConsoleGotoXY(int column, int row) {
    Console& c = Con();
    if (column < 1 || column > ConsoleColumns || row < 1 || row > ConsoleRows) return;
    c.Column = column - 1;
    c.Row = row - 1;
    if (c.Terminal) {
        Mirror("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
    } else if (c.LineOpen) {
        Mirror("\n");
        c.LineOpen = false;
    }
}

int ConsoleColumn() { return Con().Column + 1; }
int ConsoleRow() { return Con().Row + 1; }

void ConsoleTextColour(int colour) {
    Console& c = Con();
    c.Colour = colour & 15;
    if (c.Terminal) {
        c.ColourShown = true;
        Mirror(AnsiColour(c.Colour));
    }
}

void ConsoleWrite(std::string_view text) {
    Console& c = Con();
    std::string out;
    for (char ch : text) {
        uint8_t b = static_cast<uint8_t>(ch);
        if (b == '\r') {
            c.Column = 0;
            continue;
        }
        if (b == '\n') {
            NewLine(c);
            out += '\n';
            continue;
        }
        c.Chars[static_cast<size_t>(c.Row)][static_cast<size_t>(c.Column)] = b;
        c.Colours[static_cast<size_t>(c.Row)][static_cast<size_t>(c.Column)] = static_cast<uint8_t>(c.Colour);
        AppendCp437AsUtf8(out, b);
        if (++c.Column >= ConsoleColumns) {
            NewLine(c);
            if (!c.Terminal) out += '\n';
        }
    }
    c.LineOpen = !out.empty() && out.back() != '\n' ? true : (out.empty() ? c.LineOpen : false);
    Mirror(out);
}

void ConsoleWriteLine(std::string_view text) {
    ConsoleWrite(text);
    Console& c = Con();
    NewLine(c);
    c.LineOpen = false;
    Mirror(c.Terminal ? "\r\n" : "\n");
}

uint8_t ConsoleCharAt(int column, int row) {
    if (column < 1 || column > ConsoleColumns || row < 1 || row > ConsoleRows) return ' ';
    return Con().Chars[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
}

uint8_t ConsoleColourAt(int column, int row) {
    if (column < 1 || column > ConsoleColumns || row < 1 || row > ConsoleRows) return 0;
    return Con().Colours[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
}

std::string ConsoleText() {
    Console& c = Con();
    std::string out;
    for (const auto& row : c.Chars) {
        size_t end = row.size();
        while (end > 0 && row[end - 1] == ' ') --end;
        for (size_t i = 0; i < end; ++i) AppendCp437AsUtf8(out, row[i]);
        out += '\n';
    }
    return out;
}

void RestoreTerminal() {
    Console& c = Con();
    // Leave the output as a shell expects it: a terminal in its default colours, and the prompt
    // (or the next output of a pipe, a log) on a line of its own even where the program's last
    // text had no line end. A terminal we never wrote to stays as it was.
    if (c.Terminal && c.ColourShown) Mirror("\x1b[0m\r\n");
    if (!c.Terminal && c.LineOpen) std::fputc('\n', stdout);
    c.LineOpen = false;
}

namespace {
// Standard output and standard error are one file (one terminal, or 2>&1 into one log).
bool ErrorGoesToMirror() {
    struct stat out {
    }, err{};
    if (fstat(STDOUT_FILENO, &out) != 0 || fstat(STDERR_FILENO, &err) != 0) return false;
    return out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}
}  // namespace

void WriteErrorOnConsole(std::string_view text) {
    Console& c = Con();
    if (c.Column != 0) ConsoleWriteLine();
    ConsoleWriteLine(text);
    if (ErrorGoesToMirror()) {
        pc::Pc().LastError = std::string(text);
    } else {
        WriteErrorLine(text);
    }
}

void WriteOutputLine(std::string_view text) {
    Console& c = Con();
    if (c.LineOpen && !c.Terminal) {
        std::fputc('\n', stdout);
        c.LineOpen = false;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void WriteErrorLine(std::string_view text) {
    Console& c = Con();
    if (c.LineOpen && !c.Terminal) {
        Mirror("\n");
        c.LineOpen = false;
    }
    pc::Pc().LastError = std::string(text);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace pc
