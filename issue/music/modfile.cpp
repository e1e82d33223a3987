// Writes a Module as a ProTracker "M.K." file; note names, the period table and chord names.
// Called by make_music.cpp and the tune files.
#include "music.h"

#include <cstdio>
#include <cstdlib>

namespace music {

namespace {

// ProTracker periods at finetune 0, C-1 to B-3.
constexpr std::array<int, 36> PeriodTable = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

// Appends the high byte first, as the module format stores its words: 428 (0x1AC) becomes 0x01,
// 0xAC. Bits above the low 16 are dropped, so the range has to be checked before the call.
void PutWord(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(value & 0xFF));
}

// Fills exactly `size` bytes, padding short text with zeros so the fields after it keep their
// offsets. Text that fills the field gets no terminator.
void PutText(std::vector<uint8_t>& out, const std::string& text, size_t size) {
    if (text.size() > size) Fail("text too long for its field: " + text);
    for (size_t i = 0; i < size; ++i) out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

// Semitones above C within one octave. Lower-case letters give -1 too, and both parsers test for
// that before they add an accidental.
int LetterSemitone(char letter) {
    switch (letter) {
        case 'C': return 0;
        case 'D': return 2;
        case 'E': return 4;
        case 'F': return 5;
        case 'G': return 7;
        case 'A': return 9;
        case 'B': return 11;
        default: return -1;
    }
}

}  // namespace

// Ends the process with status 1, so checks that call it need no return path of their own.
[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "make_music: %s\n", why.c_str());
    std::exit(1);
}

// Adds letter, accidental and octave: "Eb3" is 4 - 1 + 2 * 12 = 27.
int ParseNote(const std::string& name) {
    if (name.size() != 3) Fail("bad note name: " + name);
    int semitone = LetterSemitone(name[0]);
    if (semitone < 0) Fail("bad note name: " + name);
    if (name[1] == '#') semitone += 1;
    else if (name[1] == 'b') semitone -= 1;
    else if (name[1] != '-') Fail("bad note name: " + name);
    if (name[2] < '1' || name[2] > '3') Fail("note outside the period table: " + name);
    int note = (name[2] - '1') * 12 + semitone;
    // An accidental can still leave the table at either end: "Cb1" gives -1 and "B#3" gives 36.
    // Inside it, "Cb2" simply becomes 11, the same note as "B-1".
    if (note < 0 || note > 35) Fail("note outside the period table: " + name);
    return note;
}

// Checks the range again because a note reached by arithmetic, such as a root plus 7, has not been
// through ParseNote.
int NotePeriod(int note) {
    if (note < 0 || note > 35) Fail("note outside the period table: " + std::to_string(note));
    return PeriodTable[static_cast<size_t>(note)];
}

Chord ParseChord(const std::string& name) {
    if (name.empty()) Fail("empty chord name");
    Chord chord;
    int root = LetterSemitone(name[0]);
    if (root < 0) Fail("bad chord name: " + name);
    size_t at = 1;
    // A flat adds 11 instead of subtracting 1, so the remainder below never sees a negative
    // number: "Cb" gives 11, and "Bb" gives 22, which wraps to 10.
    if (at < name.size() && name[at] == '#') { root += 1; ++at; }
    else if (at < name.size() && name[at] == 'b') { root += 11; ++at; }
    chord.Root = root % 12;
    std::string quality = name.substr(at);
    if (quality == "") chord.Intervals = {4, 7};
    else if (quality == "m") chord.Intervals = {3, 7};
    else if (quality == "7") chord.Intervals = {4, 7, 10};
    else if (quality == "m7") chord.Intervals = {3, 7, 10};
    else if (quality == "maj7") chord.Intervals = {4, 7, 11};
    else if (quality == "sus4") chord.Intervals = {5, 7};
    else Fail("unknown chord quality: " + name);
    return chord;
}

std::vector<Chord> ParseChords(const std::string& names) {
    std::vector<Chord> chords;
    size_t at = 0;
    while (at < names.size()) {
        size_t end = names.find(' ', at);
        if (end == std::string::npos) end = names.size();
        // An empty piece between two blanks is skipped, so extra blanks do not add a bar.
        if (end > at) chords.push_back(ParseChord(names.substr(at, end - at)));
        at = end + 1;
    }
    return chords;
}

// Builds the whole file in memory in its fixed order: title, 31 sample headers, order table,
// signature, patterns, sample data. The part before the patterns is 1084 bytes whatever the module
// holds.
std::vector<uint8_t> WriteModule(const Module& module) {
    if (module.Samples.size() > MaxSamples) Fail("too many samples in " + module.Title);
    if (module.Order.empty() || module.Order.size() > 128) Fail("bad song length in " + module.Title);
    if (module.Patterns.empty() || module.Patterns.size() > 64) Fail("bad pattern count in " + module.Title);

    std::vector<uint8_t> out;
    PutText(out, module.Title, 20);
    for (size_t i = 0; i < MaxSamples; ++i) {
        // Unused sample slots still take their 30 bytes, or everything after them would shift.
        if (i >= module.Samples.size()) {
            PutText(out, "", 22);
            PutWord(out, 0);
            out.push_back(0);
            out.push_back(0);
            PutWord(out, 0);
            PutWord(out, 1);
            continue;
        }
        const Sample& sample = module.Samples[i];
        size_t length = sample.Data.size();
        // The header counts 16-bit words, which is why the length must be even and may reach
        // 131070 bytes.
        if (length % 2 != 0 || length > 2 * 65535) Fail("bad sample length: " + sample.Name);
        if (sample.LoopStart % 2 != 0 || sample.LoopLength % 2 != 0 ||
            static_cast<size_t>(sample.LoopStart + sample.LoopLength) > length)
            Fail("bad loop: " + sample.Name);
        if (sample.Volume < 0 || sample.Volume > 64) Fail("bad volume: " + sample.Name);
        PutText(out, sample.Name, 22);
        PutWord(out, static_cast<int>(length / 2));
        out.push_back(0);  // finetune 0: every sample is tuned by its own cycle length
        out.push_back(static_cast<uint8_t>(sample.Volume));
        if (sample.LoopLength > 0) {
            PutWord(out, sample.LoopStart / 2);
            PutWord(out, sample.LoopLength / 2);
        } else {
            // A loop of one word at offset 0 is how the format marks a sample that does not
            // repeat.
            PutWord(out, 0);
            PutWord(out, 1);
        }
    }
    out.push_back(static_cast<uint8_t>(module.Order.size()));
    out.push_back(127);
    for (size_t i = 0; i < 128; ++i) {
        // The table always has 128 entries; those past the song's end name pattern 0, which exists
        // because an empty pattern list was refused above.
        int pattern = i < module.Order.size() ? module.Order[i] : 0;
        if (pattern < 0 || static_cast<size_t>(pattern) >= module.Patterns.size())
            Fail("order entry names a missing pattern in " + module.Title);
        out.push_back(static_cast<uint8_t>(pattern));
    }
    PutText(out, "M.K.", 4);

    for (const Pattern& pattern : module.Patterns) {
        for (const auto& row : pattern.Rows) {
            for (const Cell& cell : row) {
                if (cell.Sample < 0 || cell.Sample > static_cast<int>(module.Samples.size()))
                    Fail("cell names a missing sample in " + module.Title);
                int effect = cell.Effect < 0 ? 0 : cell.Effect;
                int param = cell.Effect < 0 ? 0 : cell.Param;
                // The sample number is split around the period: sample 0x12, period 0x1AC, effect
                // 0xC and parameter 0x28 become 0x11, 0xAC, 0x2C, 0x28.
                out.push_back(static_cast<uint8_t>((cell.Sample & 0xF0) | ((cell.Period >> 8) & 0x0F)));
                out.push_back(static_cast<uint8_t>(cell.Period & 0xFF));
                out.push_back(static_cast<uint8_t>(((cell.Sample & 0x0F) << 4) | (effect & 0x0F)));
                out.push_back(static_cast<uint8_t>(param & 0xFF));
            }
        }
    }
    // Data follows in header order with no offsets stored; a reader finds each sample by adding up
    // the lengths before it.
    for (const Sample& sample : module.Samples)
        for (int8_t value : sample.Data) out.push_back(static_cast<uint8_t>(value));
    return out;
}

}  // namespace music
