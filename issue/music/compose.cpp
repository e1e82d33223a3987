// Pattern writing for the tunes: notes, commands, melodic tracks, drums, bass, arpeggios, chords.
// Called by the four tune files.
#include "music.h"

#include <functional>

namespace music {

namespace {

// Every cell access in these writers goes through here, and the negative tests must come before
// the casts, because a negative index cast to size_t turns into a huge one. The indexing counts on
// Fail not returning.
Cell& At(Pattern& pattern, int row, int channel) {
    if (row < 0 || row >= PatternRows || channel < 0 || channel >= Channels)
        Fail("cell outside the pattern: row " + std::to_string(row) + " channel " + std::to_string(channel));
    return pattern.Rows[static_cast<size_t>(row)][static_cast<size_t>(channel)];
}

// An ornament on a held row: used only where the slot is still free.
void PutOrnament(Pattern& pattern, int row, int channel, int effect, int param) {
    Cell& cell = At(pattern, row, channel);
    if (cell.Effect >= 0) return;
    cell.Effect = effect;
    cell.Param = param;
    // Optional marks the effect as expendable: PutEffect and PutControl may overwrite it later,
    // whereas an effect they wrote themselves stays.
    cell.Optional = true;
}

// The ornaments of the k-th row (k >= 1) of a held note.
void DecorateHeldRow(Pattern& pattern, int row, int channel, int k, const Voice& voice) {
    // A VibratoDelay of 0 switches vibrato off; with 3, the held rows 1 and 2 stay plain and
    // vibrato starts on the third.
    bool vibrato = voice.VibratoDelay > 0 && k >= voice.VibratoDelay;
    bool slide = voice.Slide != 0 && k >= voice.SlideDelay;
    bool plainVibrato = voice.VibratoEffect == 0x4;
    // Effect 6 continues a running vibrato while sliding the volume, and its parameter holds only
    // the slide. The first vibrato row must therefore be a full effect 4 that sets speed and
    // depth, hence k > VibratoDelay. With any other vibrato effect the two cannot be combined, and
    // vibrato wins over the slide.
    if (vibrato && slide && plainVibrato && k > voice.VibratoDelay) PutOrnament(pattern, row, channel, 0x6, voice.Slide);
    else if (vibrato) PutOrnament(pattern, row, channel, voice.VibratoEffect, voice.Vibrato);
    else if (slide) PutOrnament(pattern, row, channel, 0xA, voice.Slide);
}

// A cut is volume 0, not a stop, so it needs the row's effect slot and fails if a fixed effect
// already holds it.
void CutNote(Pattern& pattern, int row, int channel) { PutEffect(pattern, row, channel, 0xC, 0); }

// The note of a rhythm character over a chord whose root sits at `root`; -1 for none.
int ChordNote(char c, const Chord& chord, int root) {
    switch (c) {
        case 'r': case 'R': return root;
        case 'o': case 'O': return root + 12;
        case 'f': case 'F': return root + 7;
        // The fifth below needs a root of at least 5, since WriteBar takes a negative result for
        // an unknown character.
        case 'l': case 'L': return root - 5;
        case 't': case 'T': return root + chord.Intervals[0];
        // A chord with a fourth tone gives that tone, a triad the octave: intervals 3, 7, 10 yield
        // root + 10, intervals 4, 7 yield root + 12.
        case 's': case 'S': return root + (chord.Intervals.size() > 2 ? chord.Intervals[2] : 12);
        default: return -1;
    }
}

bool Accented(char c) { return c >= 'A' && c <= 'Z'; }

// Writes one bar's rhythm over a chord: onsets on notes, ornaments on held rows, cuts.
void WriteBar(Pattern& pattern, int channel, int firstRow, const std::string& rhythm, const Voice& voice,
              int sample, const std::function<int(char)>& noteFor) {
    if (rhythm.size() != 16) Fail("a bar rhythm needs 16 rows: " + rhythm);
    // Index of the last onset in this bar, -1 while nothing is held. It starts afresh with each
    // bar, so leading dots add no ornaments to a note ringing over from the bar before.
    int held = -1;
    for (int i = 0; i < 16; ++i) {
        char c = rhythm[static_cast<size_t>(i)];
        int row = firstRow + i;
        if (c == '.') {
            if (held >= 0) DecorateHeldRow(pattern, row, channel, i - held, voice);
            continue;
        }
        if (c == '-') {
            CutNote(pattern, row, channel);
            held = -1;
            continue;
        }
        int note = noteFor(c);
        // Tested before the transposition is added, so -1 still means "no note" for a voice
        // transposed upwards.
        if (note < 0) Fail(std::string("bad rhythm character: ") + c);
        int volume = Accented(c) ? voice.Accent : voice.Volume;
        // A negative volume writes no volume command, which leaves the onset's effect slot free
        // for a later PutControl.
        if (volume >= 0) PutNote(pattern, row, channel, sample, note + voice.Transpose, 0xC, volume);
        else PutNote(pattern, row, channel, sample, note + voice.Transpose);
        held = i;
    }
}

}  // namespace

// Stricter than PutEffect: a note with an effect is refused even where the slot holds only an
// ornament. A note without one keeps whatever effect the cell already has.
void PutNote(Pattern& pattern, int row, int channel, int sample, int note, int effect, int param) {
    Cell& cell = At(pattern, row, channel);
    if (cell.Period != 0 || cell.Sample != 0 || (effect >= 0 && cell.Effect >= 0))
        Fail("cell already taken: row " + std::to_string(row) + " channel " + std::to_string(channel));
    cell.Sample = sample;
    cell.Period = NotePeriod(note);
    if (effect >= 0) {
        cell.Effect = effect;
        cell.Param = param;
        cell.Optional = false;
    }
}

void PutEffect(Pattern& pattern, int row, int channel, int effect, int param) {
    Cell& cell = At(pattern, row, channel);
    if (cell.Effect >= 0 && !cell.Optional)
        Fail("effect slot already taken: row " + std::to_string(row) + " channel " + std::to_string(channel));
    cell.Effect = effect;
    cell.Param = param;
    cell.Optional = false;
}

// The first pass looks for an empty slot in channelOrder, and only the second gives up an
// ornament. The chosen slot becomes fixed, so two commands on the same row land in different
// channels.
void PutControl(Pattern& pattern, int row, int effect, int param, std::array<int, Channels> channelOrder) {
    for (int pass = 0; pass < 2; ++pass) {
        for (int channel : channelOrder) {
            Cell& cell = At(pattern, row, channel);
            if (cell.Effect < 0 || (pass == 1 && cell.Optional)) {
                cell.Effect = effect;
                cell.Param = param;
                cell.Optional = false;
                return;
            }
        }
    }
    Fail("no free effect slot for a command at row " + std::to_string(row));
}

// Works in two steps, parsing all tokens before writing any cell, because a tie can still lengthen
// the event before it. "A-3~:6 .:2 -:4" becomes a glide of 8 rows and a rest of 4; the return
// value is the row after the last event.
int WriteTrack(Pattern& pattern, int channel, int firstRow, const std::string& tokens, const Voice& voice) {
    struct Event {
        int Note = -1;  // -1 rest
        int Length = 0;
        bool Glide = false;
    };
    std::vector<Event> events;
    size_t at = 0;
    while (at < tokens.size()) {
        size_t end = tokens.find(' ', at);
        if (end == std::string::npos) end = tokens.size();
        std::string token = tokens.substr(at, end - at);
        at = end + 1;
        // Double blanks, which the tunes use to set bars apart, produce empty tokens.
        if (token.empty()) continue;
        size_t colon = token.find(':');
        if (colon == std::string::npos) Fail("track token without a length: " + token);
        int length = std::stoi(token.substr(colon + 1));
        std::string head = token.substr(0, colon);
        if (length <= 0) Fail("bad length in track token: " + token);
        if (head == ".") {
            if (events.empty()) Fail("a track cannot start with a tie");
            events.back().Length += length;
            continue;
        }
        Event event;
        event.Length = length;
        if (head != "-") {
            event.Note = ParseNote(head.substr(0, 3)) + voice.Transpose;
            if (head.size() == 4 && head[3] == '~') event.Glide = true;
            else if (head.size() != 3) Fail("bad track token: " + token);
        }
        events.push_back(event);
    }

    int row = firstRow;
    for (const Event& event : events) {
        // Only the first row of a rest is written; the volume stays at 0 until the next note.
        if (event.Note < 0) {
            CutNote(pattern, row, channel);
        } else if (event.Glide) {
            Cell& cell = At(pattern, row, channel);
            if (cell.Period != 0) Fail("cell already taken by a note at row " + std::to_string(row));
            // The period is set without a sample number, because effect 3 takes it as the target
            // pitch and bends the sounding note instead of restarting it.
            cell.Period = NotePeriod(event.Note);
            PutEffect(pattern, row, channel, 0x3, voice.Portamento);
            // Parameter 0 keeps the last portamento speed, so the glide runs on for a second row;
            // an ornament due there finds the slot taken.
            if (event.Length > 1) PutEffect(pattern, row + 1, channel, 0x3, 0);
        } else {
            if (voice.Volume >= 0) PutNote(pattern, row, channel, voice.Sample, event.Note, 0xC, voice.Volume);
            else PutNote(pattern, row, channel, voice.Sample, event.Note);
        }
        if (event.Note >= 0)
            for (int k = 1; k < event.Length; ++k) DecorateHeldRow(pattern, row + k, channel, k, voice);
        row += event.Length;
    }
    // The tail of a rest and undecorated held rows touch no cell, so At cannot catch an overrun
    // there.
    if (row > PatternRows) Fail("track runs past the pattern end");
    return row;
}

void WriteDrums(Pattern& pattern, int channel, int firstRow, int rows, const std::string& line,
                const std::vector<Drum>& kit) {
    if (line.empty()) Fail("empty drum line");
    for (int i = 0; i < rows; ++i) {
        // The line repeats until rows is filled: 16 characters over 64 rows play four times.
        char c = line[static_cast<size_t>(i) % line.size()];
        int row = firstRow + i;
        if (c == '.') continue;
        if (c == '-') {
            CutNote(pattern, row, channel);
            continue;
        }
        bool found = false;
        for (const Drum& drum : kit) {
            // An upper-case character selects the same drum at its accent volume: 'S' - 'A' + 'a'
            // is 's'.
            if (drum.Key == c || drum.Key == c - 'A' + 'a') {
                PutNote(pattern, row, channel, drum.Sample, drum.Note, 0xC, drum.Key == c ? drum.Volume : drum.Accent);
                found = true;
                break;
            }
        }
        if (!found) Fail(std::string("drum line names no drum: ") + c);
    }
}

void WriteBass(Pattern& pattern, int channel, const std::vector<Chord>& chords, int octave,
               const std::string& rhythm, const Voice& voice) {
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const Chord& chord = chords[bar];
        // Octaves count from 1: octave 2 with a chord root of 9 gives 12 + 9 = 21. WriteBar adds
        // the transposition.
        int root = (octave - 1) * 12 + chord.Root;
        WriteBar(pattern, channel, static_cast<int>(bar) * 16, rhythm, voice, voice.Sample,
                 [&](char c) { return ChordNote(c, chord, root); });
    }
}

void WriteArpeggio(Pattern& pattern, int channel, const std::vector<Chord>& chords, int octave,
                   const std::string& rhythm, const Voice& voice) {
    if (rhythm.size() != 16) Fail("a bar rhythm needs 16 rows: " + rhythm);
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const Chord& chord = chords[bar];
        int root = (octave - 1) * 12 + chord.Root + voice.Transpose;
        // The two intervals share one byte, 3 and 7 becoming 0x37, so each must fit four bits and
        // the chord needs at least two. A fourth chord tone is not played.
        int param = (chord.Intervals[0] << 4) | chord.Intervals[1];
        bool sounding = false;
        for (int i = 0; i < 16; ++i) {
            int row = static_cast<int>(bar) * 16 + i;
            char c = rhythm[static_cast<size_t>(i)];
            if (c == 'x') {
                PutNote(pattern, row, channel, voice.Sample, root, 0x0, param);
                sounding = true;
            } else if (c == '.') {
                // An arpeggio lasts only for its own row, so held rows repeat it. Leading dots in
                // a bar stay empty, as the previous bar's chord may differ.
                if (sounding) PutEffect(pattern, row, channel, 0x0, param);
            } else if (c == '-') {
                CutNote(pattern, row, channel);
                sounding = false;
            } else {
                Fail(std::string("bad arpeggio rhythm character: ") + c);
            }
        }
    }
}

void WriteChordPad(Pattern& pattern, int channel, const std::vector<Chord>& chords, int lowestRoot,
                   const std::string& rhythm, const ChordSamples& samples, const Voice& voice) {
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const Chord& chord = chords[bar];
        // Folds the root into the twelve notes from lowestRoot up. The extra + 12 is needed
        // because % keeps the sign: with lowestRoot 17 and root 0, -17 % 12 is -5, which becomes 7
        // and gives 24.
        int root = lowestRoot + ((chord.Root - lowestRoot) % 12 + 12) % 12;
        int sample = 0;
        const std::vector<int>& iv = chord.Intervals;
        if (iv == std::vector<int>{4, 7}) sample = samples.Major;
        else if (iv == std::vector<int>{3, 7}) sample = samples.Minor;
        else if (iv == std::vector<int>{3, 7, 10}) sample = samples.Minor7;
        else if (iv == std::vector<int>{4, 7, 11}) sample = samples.Major7;
        else if (iv == std::vector<int>{4, 7, 10}) sample = samples.Dominant7;
        else if (iv == std::vector<int>{5, 7}) sample = samples.Sus4;
        // 0 means no sample, either because the intervals match no case or because the tune left
        // that entry at 0.
        if (sample == 0) Fail("no chord sample for a chord of this tune");
        // The chord is inside the sample, so one note at the root sounds it whole; voice.Sample is
        // not used here.
        WriteBar(pattern, channel, static_cast<int>(bar) * 16, rhythm, voice, sample,
                 [&](char c) { return (c == 'x' || c == 'X') ? root : -1; });
    }
}

}  // namespace music
