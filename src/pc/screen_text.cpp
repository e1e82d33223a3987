// The text layer beside the pixels of mode 16: every DrawText is kept as a run (its place, size
// and characters); drawing over a run's cells forgets those characters, a saved image put back
// brings back the runs it held, and a mode set forgets them all. Read out as lines of UTF-8 for
// the clipboard, screen readers and the tests.
#include "pc/state.h"

#include <algorithm>
#include <climits>
#include <map>

namespace pc {

namespace {

int CellWidth(const TextRun& r) { return 8 * r.Size; }
int RunRight(const TextRun& r) { return r.X + static_cast<int>(r.Text.size()) * CellWidth(r) - 1; }
int RunBottom(const TextRun& r) { return r.Y + 8 * r.Size - 1; }

bool Meets(const TextRun& r, int x1, int y1, int x2, int y2) {
    return r.X <= x2 && RunRight(r) >= x1 && r.Y <= y2 && RunBottom(r) >= y1;
}

bool OnlyBlanks(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The first and last of a run's characters whose cells meet the columns x1 to x2.
std::pair<size_t, size_t> CellsMet(const TextRun& r, int x1, int x2) {
    const int w = CellWidth(r);
    const size_t first = x1 <= r.X ? 0 : static_cast<size_t>((x1 - r.X) / w);
    const size_t last = static_cast<size_t>(std::min<int>(static_cast<int>(r.Text.size()) - 1, (x2 - r.X) / w));
    return {first, last};
}

// The image a saved rectangle held, known by its bytes: put back unchanged, it brings back its
// runs (the menu's words under a closed message box).
uint64_t Fingerprint(const uint8_t* buffer, size_t size) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (size_t i = 0; i < size; ++i) hash = (hash ^ buffer[i]) * 1099511628211ull;
    return hash;
}

struct SavedRuns {
    uint64_t Image = 0;
    int X = 0, Y = 0;  // the rectangle's corner when it was saved
    std::vector<TextRun> Runs;
};
std::map<const uint8_t*, SavedRuns> Saved;

}  // namespace

void ForgetTextIn(int x1, int y1, int x2, int y2) {
    std::vector<TextRun>& runs = Pc().Texts;
    // Most drawing (the level meters above all) meets no text: that costs a look at each run.
    if (std::none_of(runs.begin(), runs.end(), [&](const TextRun& r) { return Meets(r, x1, y1, x2, y2); })) return;
    std::vector<TextRun> kept;
    kept.reserve(runs.size());
    for (TextRun& r : runs) {
        if (!Meets(r, x1, y1, x2, y2)) {
            kept.push_back(std::move(r));
            continue;
        }
        // The characters whose cells are drawn over go; what is left either side stays.
        const int w = CellWidth(r);
        const auto [first, last] = CellsMet(r, x1, x2);
        TextRun left{r.X, r.Y, r.Size, r.Text.substr(0, first)};
        TextRun right{r.X + static_cast<int>(last + 1) * w, r.Y, r.Size, r.Text.substr(last + 1)};
        if (!OnlyBlanks(left.Text)) kept.push_back(std::move(left));
        if (!OnlyBlanks(right.Text)) kept.push_back(std::move(right));
    }
    runs = std::move(kept);
}

void NoteText(int x, int y, int size, std::string_view text) {
    if (text.empty()) return;
    const int right = x + static_cast<int>(text.size()) * 8 * size - 1;
    ForgetTextIn(x, y, right, y + 8 * size - 1);
    if (!OnlyBlanks(text)) Pc().Texts.push_back({x, y, size, std::string(text)});
}

void ForgetAllText() {
    Pc().Texts.clear();
    Saved.clear();
}

void SaveTextOfImage(int x1, int y1, int x2, int y2, const uint8_t* buffer, size_t size) {
    // The characters whose cells meet the rectangle: a box drawn inside it forgets no others.
    SavedRuns saved{Fingerprint(buffer, size), x1, y1, {}};
    for (const TextRun& r : Pc().Texts) {
        if (!Meets(r, x1, y1, x2, y2)) continue;
        const auto [first, last] = CellsMet(r, x1, x2);
        saved.Runs.push_back(
            {r.X + static_cast<int>(first) * CellWidth(r), r.Y, r.Size, r.Text.substr(first, last - first + 1)});
    }
    if (saved.Runs.empty()) {
        Saved.erase(buffer);
    } else {
        Saved[buffer] = std::move(saved);
    }
}

void PutBackTextOfImage(int x, int y, const uint8_t* buffer, size_t size) {
    auto found = Saved.find(buffer);
    if (found == Saved.end() || found->second.Image != Fingerprint(buffer, size)) return;
    for (const TextRun& r : found->second.Runs)
        NoteText(r.X - found->second.X + x, r.Y - found->second.Y + y, r.Size, r.Text);
}

std::string ScreenText() {
    const State& s = Pc();
    if (s.Mode == TextMode) return ConsoleText();
    if (s.Mode != EgaMode) return {};
    // Lines by the runs' baselines, top to bottom; on a line, the runs left to right.
    std::vector<const TextRun*> runs;
    for (const TextRun& r : s.Texts) runs.push_back(&r);
    std::sort(runs.begin(), runs.end(), [](const TextRun* a, const TextRun* b) {
        int baseA = RunBottom(*a), baseB = RunBottom(*b);
        return baseA != baseB ? baseA < baseB : a->X < b->X;
    });
    std::string out;
    for (size_t i = 0; i < runs.size();) {
        const int baseline = RunBottom(*runs[i]);
        int column = 0;     // in 8-pixel cells, the grid of size-1 text
        int end = INT_MIN;  // the pixel after the last run
        for (; i < runs.size() && RunBottom(*runs[i]) == baseline; ++i) {
            const TextRun& r = *runs[i];
            const int at = (r.X + 4) / 8;
            // The gap before a run as blanks: a run that starts where the last one ends joins
            // it, any other has at least one blank before it.
            const int blanks = end == INT_MIN ? at : r.X <= end ? 0 : std::max(1, at - column);
            out.append(static_cast<size_t>(std::max(blanks, 0)), ' ');
            for (char c : r.Text) AppendCp437AsUtf8(out, static_cast<uint8_t>(c));
            column = std::max(at, column) + static_cast<int>(r.Text.size()) * r.Size;
            end = RunRight(r) + 1;
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += '\n';
    }
    return out;
}

}  // namespace pc
