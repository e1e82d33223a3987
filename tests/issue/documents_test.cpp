// Checks every built document of issue 30 the way the viewers will read it: the document model's
// reading rules and kept characters, then the layout each viewer needs (pager, card, sectioned
// collections, screen shots, cheats, trainers). Failures name the document and the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>

#include "content_support.h"
#include "viewers/doc_format.h"

namespace content_test {
namespace {

// Each row of the table below becomes two parameterised tests: one walks the raw bytes in
// CheckBytes, the other splits them with ReadLines and lets the row's Kind pick one layout check.
// The sectioned, cheats and trainers checks make separate passes over the same bytes, each with
// its own DocReader: headers, then entries, then the body of each entry, found again by its name.
// What they find gathers in one Report, so a test fails once, at its end, with the whole list. The
// DocumentModel tests pin the reading functions on short strings, so a change to a reading rule
// shows there first.
enum class Kind { Pager, Card, Collection, ScreenShots, Cheats, Trainers };

struct DocCase {
    const char* Name;
    Kind Layout;
};

// The size is written out, so a row taken away without lowering it would leave a last element with
// a null Name, which the tests turn into a std::string. Layout decides both which marker bytes are
// allowed and which limits apply.
constexpr std::array<DocCase, 16> Documents = {{{"intro30", Kind::Card},
                                                {"cheats30", Kind::Cheats},
                                                {"solut30", Kind::Collection},
                                                {"ghint30a", Kind::Collection},
                                                {"ghint30b", Kind::Collection},
                                                {"ahint30", Kind::Collection},
                                                {"review30", Kind::Collection},
                                                {"articl30", Kind::Collection},
                                                {"advert30", Kind::Pager},
                                                {"helpme30", Kind::Pager},
                                                {"backiss", Kind::Pager},
                                                {"chart30", Kind::Pager},
                                                {"endtro30", Kind::Card},
                                                {"index30", Kind::Pager},
                                                {"trainers", Kind::Trainers},
                                                {"pcxshots", Kind::ScreenShots}}};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of DocCase;
// without it a failure would print the parameter as raw bytes.
void PrintTo(const DocCase& c, std::ostream* os) { *os << c.Name; }

fs::path DocPath(const std::string& name) { return fs::path(GLIMMER_CONTENT_DIR) / (name + ".doc"); }

// ---------------------------------------------------------------------------------------------
// The document model as every viewer reads it.

bool IsKept(uint8_t b) { return (b >= 32 && b <= 122) || (b >= 169 && b <= 223); }
using viewers::CarriageReturn, viewers::CheatEndByte, viewers::EndOfText, viewers::EntryByte, viewers::EntryMarker,
    viewers::HeaderMarker, viewers::LineFeed;

// A cursor over bytes it does not own: the document must outlive it. Past the end ReadDocChar
// returns EndOfText without moving At, so a read too many is harmless. The two end tests only look
// at the next byte and consume nothing, which is why a loop that stops at a CR leaves that CR for
// the next read.
struct DocReader {
    const Bytes& Doc;
    size_t At = 0;
    uint8_t ReadDocChar() { return At < Doc.size() ? Doc[At++] : EndOfText; }
    bool AtDocEnd() const { return At >= Doc.size() || Doc[At] == EndOfText; }
    bool AtDocLineEnd() const { return AtDocEnd() || Doc[At] == CarriageReturn; }
};

// The document's lines as the article pager loads them, without its 65-character cut; the title
// is line 0. The CR LF of a line is read at the start of the next one and dropped there.
std::vector<std::string> ReadLines(const Bytes& doc) {
    // An empty document still gives one empty line, because both loops run once before they test;
    // callers use lines[0] on the strength of that. Line i of the result is file line i + 1 as
    // long as the first line is not empty and each line ends in CR LF.
    DocReader r{doc};
    std::vector<std::string> lines;
    do {
        std::string line;
        // The byte is read before the line end is tested. That is what gets past the CR left by
        // the line before: for "A", CR, LF, CR, LF, "B" the second line reads CR and LF, meets the
        // next CR and is stored empty, so a blank line in the middle is kept.
        do {
            uint8_t b = r.ReadDocChar();
            // "{" is 123 and falls just outside the kept range, so entry lines lose their marker
            // here. "[" is 91 and stays, which lets CheckHeaders and FitsItsViewer recognise a
            // header line by its first character.
            if (IsKept(b)) line += char(b);
        } while (!r.AtDocEnd() && !r.AtDocLineEnd());
        lines.push_back(line);
    } while (!r.AtDocEnd());
    return lines;
}

// The header pass of the browser and the cheats viewer: up to `wanted` "[" lines, anywhere.
std::vector<std::string> ReadHeaders(const Bytes& doc, size_t wanted) {
    DocReader r{doc};
    std::vector<std::string> headers;
    do {
        // In a do-while loop, continue goes to the condition at the bottom, so the end of the
        // document is still tested after each byte that is skipped.
        if (r.ReadDocChar() != HeaderMarker) continue;
        std::string header;
        // As one byte is read before the test, a "[" directly followed by CR LF does not stop
        // there: it runs on and takes the next line as its text.
        do {
            uint8_t b = r.ReadDocChar();
            if (IsKept(b)) header += char(b);
        } while (!r.AtDocLineEnd());
        // The count is tested only after a header is stored, so reading stops at the wanted number
        // and later "[" characters are never seen. A result of full size therefore does not prove
        // that the document has no more of them.
        headers.push_back(header);
    } while (!r.AtDocEnd() && headers.size() < wanted);
    return headers;
}

struct Entry {
    std::string Name;    // in full: the viewers cut it at 40
    uint8_t Marker = 0;  // "{" or the byte 1
    size_t Line = 0;     // its line number in the file, from 1
};

// The entry pass: every "{" or byte 1 (only the byte 1 for the cheats) starts an entry line.
std::vector<Entry> ReadEntries(const Bytes& doc, bool cheatsOnly) {
    DocReader r{doc};
    std::vector<Entry> entries;
    size_t line = 1;
    do {
        uint8_t b = r.ReadDocChar();
        // The loop over the name below stops in front of the CR, so the LF of an entry line comes
        // back to this test and is counted here. The line number stored in an entry is the one its
        // marker stands on.
        if (b == LineFeed) ++line;
        if (b != EntryByte && (cheatsOnly || b != EntryMarker)) continue;
        Entry entry{"", b, line};
        do {
            uint8_t c = r.ReadDocChar();
            if (IsKept(c)) entry.Name += char(c);
        } while (!r.AtDocLineEnd());
        entries.push_back(entry);
    } while (!r.AtDocEnd());
    return entries;
}

// Positions the reader just after the entry line of the first entry with this name.
bool FindEntry(DocReader& r, const std::string& name, bool cheatsOnly) {
    // On success the reader stands on the CR that ends the entry line, not behind it. Both body
    // readers start by reading and dropping that CR and its LF, so the first line they store is
    // the one below the entry. With a repeated name the first entry wins.
    while (!r.AtDocEnd()) {
        uint8_t b = r.ReadDocChar();
        if (b != EntryByte && (cheatsOnly || b != EntryMarker)) continue;
        std::string found;
        do {
            uint8_t c = r.ReadDocChar();
            if (IsKept(c)) found += char(c);
        } while (!r.AtDocLineEnd());
        if (found == name) return true;
    }
    return false;
}

// What a viewer shows of an entry: its lines in full and how the reading ended.
struct Body {
    std::vector<std::string> Lines;  // Lines[0] is line 1
    uint8_t EndByte = 0;             // the marker that ended it, 0 at the end of the file
};

// The entry text view's body load (mode 1): lines up to the next "{" or byte 1.
Body ReadEntryBody(const Bytes& doc, const std::string& name) {
    DocReader r{doc};
    Body body;
    if (!FindEntry(r, name, false)) return body;
    bool stop = false;
    do {
        std::string line;
        uint8_t b = 0;
        // The marker has to be tested in b, the byte just read, since the reader has already moved
        // past it; the document and line ends are tested on the byte still to come.
        do {
            b = r.ReadDocChar();
            if (IsKept(b)) line += char(b);
        } while (b != EntryMarker && b != EntryByte && !r.AtDocEnd() && !r.AtDocLineEnd());
        // The line is stored even when a marker ended it. With the marker at the start of a line
        // this adds an empty last line: "body 2a" and "body 2b" followed by another entry give
        // three lines.
        body.Lines.push_back(line);
        if (b == EntryMarker || b == EntryByte) {
            stop = true;
            body.EndByte = b;
        }
    } while (!stop && !r.AtDocEnd());
    return body;
}

// The cheats viewer's and the bonus entry's body read: a line slot advances at every line end,
// the read stops after the byte 2 (cheats only) or 1, or at the end.
Body ReadBoxBody(const Bytes& doc, const std::string& name, bool cheat) {
    DocReader r{doc};
    Body body;
    // Only byte 1 is looked for, so the name of a "{" entry is not found and the result has no
    // lines at all, not even the first slot.
    if (!FindEntry(r, name, true)) return body;
    body.Lines.emplace_back();
    while (true) {
        uint8_t b = r.ReadDocChar();
        if (IsKept(b)) body.Lines.back() += char(b);
        // The new slot is opened before the end byte is tested. Text of n lines with the end byte
        // at the start of the next line thus gives n + 1 slots, and one more if a CR directly
        // follows the end byte.
        if (r.AtDocLineEnd()) body.Lines.emplace_back();
        if (b == EntryByte || (cheat && b == CheatEndByte)) {
            body.EndByte = b;
            break;
        }
        if (r.AtDocEnd()) break;
    }
    return body;
}

// ---------------------------------------------------------------------------------------------
// Reporting

struct Report {
    std::string Doc;
    std::vector<std::string> Problems;
    void Add(size_t line, const std::string& what) {
        std::ostringstream text;
        text << Doc << ".doc";
        if (line > 0) text << " line " << line;
        text << ": " << what;
        Problems.push_back(text.str());
    }
    std::string Text() const {
        std::string all;
        for (const std::string& p : Problems) all += p + "\n";
        return all;
    }
};

std::string Quote(const std::string& text) { return "\"" + text + "\""; }

// Callers hand in text that has been through a reading pass, so the size counts kept characters
// only and not markers or dropped bytes.
void CheckLength(Report& report, size_t line, const std::string& what, const std::string& text, size_t most) {
    if (text.size() > most)
        report.Add(line, what + " has " + std::to_string(text.size()) + " characters, at most " + std::to_string(most) +
                             ": " + Quote(text));
}

// ---------------------------------------------------------------------------------------------
// The message box that shows a cheat or a trainer: its width follows line 1 (9 pixels a
// character) while text is drawn 8 pixels a character from 5 pixels in.

constexpr int BoxX = 50;

void CheckMessageBox(Report& report, size_t line, const std::string& title, const std::vector<std::string>& lines) {
    int width = 9 * static_cast<int>(lines.empty() ? 0 : lines[0].size());
    for (size_t k = 0; k < lines.size(); ++k) {
        // The text must end inside the sunken frame at width + 20 (its bevel 2 pixels wide).
        if (5 + 8 * static_cast<int>(lines[k].size()) > width + 18)
            report.Add(line, "shown line " + std::to_string(k + 1) + " runs out of the box that line 1 sizes (" +
                                 std::to_string(lines[0].size()) +
                                 " characters; pad line 1 with blanks): " + Quote(lines[k]));
    }
    if (8 * static_cast<int>(title.size()) > width - 16)
        report.Add(line, "the title " + Quote(title) + " runs into the groove of a box that line 1 makes " +
                             std::to_string(width) + " pixels wide");
    if (width < 102 - 20) report.Add(line, "line 1 is too short for the box's close button");
    if (BoxX + width + 40 > 639) report.Add(line, "the box reaches past the screen's right edge");
}

// ---------------------------------------------------------------------------------------------
// The layouts

// Lines 2 to count + 1 hold the header lines, each starting with "[".
void CheckHeaders(Report& report, const Bytes& doc, const std::vector<std::string>& lines, size_t count) {
    std::vector<std::string> headers = ReadHeaders(doc, count);
    // Returning here protects the code below, which indexes headers up to count - 1.
    if (headers.size() != count) {
        report.Add(0, "has " + std::to_string(headers.size()) + " header lines, wants " + std::to_string(count));
        return;
    }
    for (size_t h = 1; h <= count; ++h)
        if (h >= lines.size() || lines[h].empty() || lines[h][0] != HeaderMarker)
            report.Add(h + 1, "header line " + std::to_string(h) + " should be here, starting with \"[\"");
    if (headers[0].empty()) report.Add(2, "the heading (header 1) is empty");
    CheckLength(report, 2, "the heading (header 1)", headers[0], 24);
    for (size_t h = 1; h < count; ++h) CheckLength(report, h + 2, "header " + std::to_string(h + 1), headers[h], 66);
}

void CheckEntryNames(Report& report, const std::vector<Entry>& entries, size_t most) {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].Name.empty()) report.Add(entries[i].Line, "an entry without a name");
        CheckLength(report, entries[i].Line, "the entry name", entries[i].Name, most);
        // Each name is compared with all the earlier ones, so the later entry is the one reported,
        // once for each earlier entry that has the same name.
        for (size_t j = 0; j < i; ++j)
            if (entries[j].Name == entries[i].Name)
                report.Add(entries[i].Line,
                           "the name " + Quote(entries[i].Name) +
                               " is used twice: the viewers open entries by name, so only the first opens");
    }
}

void CheckPager(Report& report, const std::vector<std::string>& lines, size_t fileLines) {
    if (lines[0].empty()) report.Add(1, "the title line is empty");
    CheckLength(report, 1, "the title", lines[0], 56);
    if (fileLines < 45) report.Add(0, "has " + std::to_string(fileLines) + " lines, wants at least 45");
    if (fileLines > 637) report.Add(0, "has " + std::to_string(fileLines) + " lines; the pager loads 637");
    // Both bounds are needed. Lines that end in CR LF leave an extra empty string behind the last
    // one, which fileLines cuts off; an end-of-text byte or a lone LF makes the list shorter than
    // the number of LF bytes, which lines.size() guards against.
    for (size_t i = 1; i < fileLines && i < lines.size(); ++i) CheckLength(report, i + 1, "the line", lines[i], 65);
}

void CheckCard(Report& report, const std::vector<std::string>& lines, size_t fileLines) {
    // fileLines counts the title too, so a full card has 26 lines in the file. The comparison with
    // 0 keeps the unsigned subtraction from wrapping round on a document without an LF.
    size_t textLines = fileLines > 0 ? fileLines - 1 : 0;
    if (textLines == 0 || lines.size() < 2 || lines[1].empty()) {
        report.Add(2, "the card has no first text line");
        return;
    }
    if (textLines > 25) report.Add(0, "has " + std::to_string(textLines) + " text lines; the card holds 25");
    char dropCap = lines[1][0];
    if (dropCap < 'A' || dropCap > 'Z')
        report.Add(2, "the first text line must start with a capital letter A-Z (it becomes the drop-cap icon)");
    for (size_t i = 1; i < fileLines && i < lines.size(); ++i)
        CheckLength(report, i + 1, "the card line", lines[i], i <= 3 ? 62 : 66);
}

void CheckSectioned(Report& report, const Bytes& doc, const std::vector<std::string>& lines, bool screenShots) {
    CheckHeaders(report, doc, lines, 9);
    // Both markers are asked for so that an entry with the wrong one is found and reported by its
    // line, instead of quietly lowering the number of entries.
    std::vector<Entry> entries = ReadEntries(doc, false);
    for (const Entry& e : entries)
        if (e.Marker != EntryMarker) report.Add(e.Line, "entries of this document start with \"{\"");
    CheckEntryNames(report, entries, 27);
    if (screenShots) {
        if (entries.size() != 6) report.Add(0, "has " + std::to_string(entries.size()) + " entries, wants 6");
    } else if (entries.size() < 6 || entries.size() > 16) {
        report.Add(0, "has " + std::to_string(entries.size()) + " entries, wants 6 to 16");
    }

    // Each screen-shot entry opens the pictures of one game, in this order.
    constexpr std::array<const char*, 6> Games = {"blake", "metal", "duke", "sam", "lolly", "doom"};
    for (size_t i = 0; i < entries.size(); ++i) {
        // The body is found by name, so with a repeated name the first body is checked again under
        // the later entry's line numbers. CheckEntryNames has reported the repeated name by then.
        Body body = ReadEntryBody(doc, entries[i].Name);
        size_t firstLine = entries[i].Line + 1;
        // The last line of a body is where the next entry's marker (or the end) was read.
        size_t shown = body.Lines.size() > 0 ? body.Lines.size() - 1 : 0;
        for (size_t k = 0; k < body.Lines.size(); ++k)
            CheckLength(report, firstLine + k, "the body line", body.Lines[k], 65);
        if (screenShots) {
            std::string name = entries[i].Name;
            // The name is folded to lower case because the search words are; the word may stand
            // anywhere in the name, but its entry must be at the same position as in the table.
            std::transform(name.begin(), name.end(), name.begin(), [](char c) { return char(std::tolower(c)); });
            if (i < Games.size() && name.find(Games[i]) == std::string::npos)
                report.Add(entries[i].Line, "screen-shot entry " + std::to_string(i + 1) + " shows the " + Games[i] +
                                                " pictures; its name should say so: " + Quote(entries[i].Name));
            // Empty lines are left out of the count, so blank lines around the text, and the one
            // stored at the next marker, do not use up the three lines.
            size_t text = static_cast<size_t>(
                std::count_if(body.Lines.begin(), body.Lines.end(), [](const std::string& l) { return !l.empty(); }));
            if (text < 1 || text > 3)
                report.Add(entries[i].Line,
                           "a screen-shot entry wants one to three short lines, has " + std::to_string(text));
        } else if (shown > 600) {
            report.Add(entries[i].Line, "the body has " + std::to_string(shown) + " lines, at most 600");
        }
    }

    if (!screenShots) {
        // Words are runs between blanks over the whole document, with the title, the headers and
        // the entry names included.
        size_t words = 0;
        for (const std::string& line : lines) {
            std::istringstream in(line);
            std::string word;
            while (in >> word) ++words;
        }
        if (words < 1500) report.Add(0, "has " + std::to_string(words) + " words, wants at least 1,500");
    }
}

void CheckCheats(Report& report, const Bytes& doc, const std::vector<std::string>& lines) {
    CheckHeaders(report, doc, lines, 4);
    // Only byte 1 starts a cheat here. A "{" in this document is no entry to this pass and is
    // reported by CheckBytes instead.
    std::vector<Entry> cheats = ReadEntries(doc, true);
    if (cheats.size() < 20 || cheats.size() > 40)
        report.Add(0, "has " + std::to_string(cheats.size()) + " cheats, wants 20 to 40");
    CheckEntryNames(report, cheats, 15);
    for (const Entry& cheat : cheats) {
        Body body = ReadBoxBody(doc, cheat.Name, true);
        // An EndByte of 1 means the text ran into the next cheat, and 0 that it ran to the end of
        // the document. Text between the byte 2 and the next byte 1 belongs to no cheat and is not
        // measured.
        if (body.EndByte != CheatEndByte)
            report.Add(cheat.Line, "the cheat " + Quote(cheat.Name) + " is not ended by <02>");
        // The box gets one line slot per line end read; past eleven only the first ten lines show.
        if (body.Lines.size() > 11) {
            report.Add(cheat.Line, "the cheat " + Quote(cheat.Name) + " has more than ten lines: only ten show");
            continue;
        }
        while (!body.Lines.empty() && body.Lines.back().empty()) body.Lines.pop_back();
        if (body.Lines.empty()) {
            report.Add(cheat.Line, "the cheat " + Quote(cheat.Name) + " shows nothing");
            continue;
        }
        if (body.Lines[0].empty()) report.Add(cheat.Line + 1, "the first shown line is empty: the box has no width");
        for (size_t k = 0; k < body.Lines.size(); ++k)
            CheckLength(report, cheat.Line + 1 + k, "the shown line", body.Lines[k], 58);
        CheckMessageBox(report, cheat.Line, cheat.Name, body.Lines);
    }
}

void CheckTrainers(Report& report, const Bytes& doc, const std::vector<std::string>& lines) {
    CheckHeaders(report, doc, lines, 9);
    // "{" entries are read as well so that the marker test below can name them. ReadBoxBody does
    // not find them, so such an entry is also reported as having an empty first line.
    std::vector<Entry> entries = ReadEntries(doc, false);
    if (entries.size() != 9) report.Add(0, "has " + std::to_string(entries.size()) + " entries, wants 9");
    for (const Entry& e : entries)
        if (e.Marker != EntryByte)
            report.Add(e.Line, "a trainer entry must start with <01>: a \"{\" entry never opens");
    CheckEntryNames(report, entries, 27);

    // Entry e hands out bonus file e: its text must say what that file is.
    constexpr std::array<std::pair<const char*, const char*>, 9> Files = {{{"doombatt.zip", "deathmatch"},
                                                                           {"doomlev3.zip", "level"},
                                                                           {"toonsav.arj", "save"},
                                                                           {"privedit.arj", "editor"},
                                                                           {"rebel-ed.arj", "editor"},
                                                                           {"blakecht.zip", "cheat"},
                                                                           {"blakmp10.zip", "map"},
                                                                           {"jimp_trn.com", "trainer"},
                                                                           {"duke2trn.exe", "trainer"}}};
    // The position in the document alone ties an entry to its file, so changing the order of the
    // entries means changing the order of the table in the same way.
    for (size_t e = 0; e < entries.size(); ++e) {
        Body body = ReadBoxBody(doc, entries[e].Name, false);
        // Description lines 9 and 10 are never shown: the box has eight, then the file name.
        for (size_t k = 8; k < body.Lines.size(); ++k)
            if (!body.Lines[k].empty())
                report.Add(entries[e].Line + 1 + k,
                           "description line " + std::to_string(k + 1) + " is never shown (at most 8)");
        // The min keeps the range inside the vector when fewer than eight slots were read, or
        // none.
        std::vector<std::string> shown(body.Lines.begin(), body.Lines.begin() + std::min<size_t>(8, body.Lines.size()));
        for (size_t k = 0; k < shown.size(); ++k)
            CheckLength(report, entries[e].Line + 1 + k, "the description line", shown[k], 58);
        if (shown.empty() || shown[0].empty()) {
            report.Add(entries[e].Line + 1, "the first description line is empty: the box has no width");
            continue;
        }
        if (e < Files.size()) {
            shown.push_back(std::string("Filename:") + Files[e].first);
            std::string text = entries[e].Name;
            for (const std::string& line : shown) text += " " + line;
            std::transform(text.begin(), text.end(), text.begin(), [](char c) { return char(std::tolower(c)); });
            // None of the file names holds its own search word ("toonsav.arj" has no "save"), so
            // the word has to come from the entry's name or its description.
            if (text.find(Files[e].second) == std::string::npos)
                report.Add(entries[e].Line, std::string("entry ") + std::to_string(e + 1) + " hands out " +
                                                Files[e].first + " but never says it is a " + Files[e].second +
                                                " file");
        }
        CheckMessageBox(report, entries[e].Line, entries[e].Name, shown);
    }
}

// ---------------------------------------------------------------------------------------------
// Bytes

// Only kept bytes, CR LF line ends, and the marker bytes where the document's viewer reads them.
void CheckBytes(Report& report, const Bytes& doc, Kind kind) {
    // Pager and card documents set neither flag, so for them both markers are reported wherever
    // they stand.
    bool braceEntries = kind == Kind::Collection || kind == Kind::ScreenShots;
    bool byteEntries = kind == Kind::Cheats || kind == Kind::Trainers;
    size_t line = 1;
    bool lineStart = true;
    for (size_t i = 0; i < doc.size(); ++i) {
        uint8_t b = doc[i];
        if (b == CarriageReturn) {
            if (i + 1 >= doc.size() || doc[i + 1] != LineFeed) report.Add(line, "a CR without its LF");
        } else if (b == LineFeed) {
            if (i == 0 || doc[i - 1] != CarriageReturn) report.Add(line, "an LF without its CR");
            ++line;
            // The continue keeps lineStart true for the next byte. Any other byte, a CR included,
            // reaches the bottom of the loop and clears it, so a marker passes only as the very
            // first byte of a line. The byte 2 is not held to this and may follow text.
            lineStart = true;
            continue;
        } else if (b == EntryMarker) {
            if (!braceEntries || !lineStart) report.Add(line, "a \"{\" where the viewer does not read an entry");
        } else if (b == EntryByte) {
            if (!byteEntries || !lineStart) report.Add(line, "a byte 1 where the viewer does not read an entry");
        } else if (b == CheatEndByte) {
            if (kind != Kind::Cheats) report.Add(line, "a byte 2 outside the cheats");
        } else if (!IsKept(b)) {
            // An end-of-text byte lands here too, as it is outside the kept ranges. A document
            // that passes has none, and so nothing that the readers would leave unread.
            report.Add(line, "byte " + std::to_string(b) + " is dropped by the viewers");
        }
        lineStart = false;
    }
    // The size is tested first, since an empty document has no last byte to look at.
    if (doc.size() < 2 || doc[doc.size() - 2] != CarriageReturn || doc.back() != LineFeed)
        report.Add(line, "the last line has no CR LF");
}

// LF bytes are counted, so text after the last LF is not a line here, although ReadLines does
// return it.
size_t CountFileLines(const Bytes& doc) { return static_cast<size_t>(std::count(doc.begin(), doc.end(), LineFeed)); }

class DocumentTest : public ::testing::TestWithParam<DocCase> {
protected:
    // GoogleTest builds a new fixture for each test, so the report starts empty. A skip in SetUp
    // keeps the test body from running; that a document is missing counts as a failure only in
    // AllSixteenAreBuilt.
    void SetUp() override {
        path = DocPath(GetParam().Name);
        if (!fs::exists(path)) GTEST_SKIP() << path << " is not built (no source yet)";
        doc = ReadBytes(path);
        report.Doc = GetParam().Name;
    }
    fs::path path;
    Bytes doc;
    Report report;
};

TEST_P(DocumentTest, HoldsOnlyBytesItsViewerReads) {
    CheckBytes(report, doc, GetParam().Layout);
    EXPECT_TRUE(report.Problems.empty()) << report.Text();
}

TEST_P(DocumentTest, FitsItsViewer) {
    std::vector<std::string> lines = ReadLines(doc);
    size_t fileLines = CountFileLines(doc);
    // ReadLines loses an empty first line, so lines[0] is then really the second line. In a
    // document with headers that one starts with "[", and this is how the missing title is
    // noticed.
    if (!lines.empty() && (lines[0].empty() || lines[0][0] == HeaderMarker))
        report.Add(1, "the first line must be the document's title");
    switch (GetParam().Layout) {
        case Kind::Pager: CheckPager(report, lines, fileLines); break;
        case Kind::Card: CheckCard(report, lines, fileLines); break;
        case Kind::Collection: CheckSectioned(report, doc, lines, false); break;
        case Kind::ScreenShots: CheckSectioned(report, doc, lines, true); break;
        case Kind::Cheats: CheckCheats(report, doc, lines); break;
        case Kind::Trainers: CheckTrainers(report, doc, lines); break;
    }
    EXPECT_TRUE(report.Problems.empty()) << report.Text();
}

// The document names become part of the test names, so they must differ from each other and hold
// only letters, digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Issue30, DocumentTest, ::testing::ValuesIn(Documents),
                         [](const ::testing::TestParamInfo<DocCase>& info) { return std::string(info.param.Name); });

TEST(Documents, AllSixteenAreBuilt) {
    std::string missing;
    for (const DocCase& d : Documents)
        if (!fs::exists(DocPath(d.Name))) missing += std::string(" ") + d.Name + ".doc";
    EXPECT_TRUE(missing.empty()) << "not built:" << missing;
}

// The reading rules themselves, on small documents whose reading is known.
TEST(DocumentModel, ReadsLinesAsTheViewersDo) {
    struct Case {
        const char* Bytes;
        std::vector<std::string> Lines;
    };
    const std::vector<Case> cases = {
        {"Title\r\nab\tc\r\n", {"Title", "abc", ""}},  // a tab is dropped; the final CR LF leaves an empty line
        {"A\nB\r\nC", {"AB", "C"}},                    // a lone LF ends no line
        {"x\r\n\x1A"
         "hidden\r\n",
         {"x", ""}},                         // nothing after a Ctrl-Z is read
        {"\r\nSecond\r\n", {"Second", ""}},  // an empty first line is lost
    };
    for (const Case& c : cases) {
        std::string text(c.Bytes);
        EXPECT_EQ(ReadLines(BytesOf(text)), c.Lines) << Quote(text);
    }
}

TEST(DocumentModel, FindsHeadersEntriesAndBodies) {
    // The literal is split after \x01 because "C" is a hexadecimal digit: written in one piece,
    // the compiler would read \x01C as the single byte 0x1C.
    Bytes doc = BytesOf(
        "Title\r\n[Head\r\n[Intro\r\n{One\r\nbody 1\r\n{Two\r\nbody 2a\r\nbody 2b\r\n\x01"
        "Cheat\r\nshown\r\n\x02notes\r\n");
    // Nine headers are asked for but the document ends after two, so this also covers a pass that
    // runs out of text.
    EXPECT_EQ(ReadHeaders(doc, 9), (std::vector<std::string>{"Head", "Intro"}));
    std::vector<Entry> entries = ReadEntries(doc, false);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].Name, "Two");
    EXPECT_EQ(entries[1].Line, 6u);
    EXPECT_EQ(ReadEntryBody(doc, "Two").Lines, (std::vector<std::string>{"body 2a", "body 2b", ""}));
    Body cheat = ReadBoxBody(doc, "Cheat", true);
    // The empty second line is the slot opened at the end of "shown"; "notes" stands behind the
    // byte 2 and must not appear.
    EXPECT_EQ(cheat.Lines, (std::vector<std::string>{"shown", ""}));
    EXPECT_EQ(cheat.EndByte, CheatEndByte);
}

}  // namespace
}  // namespace content_test
