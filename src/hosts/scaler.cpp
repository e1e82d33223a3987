// The window host's scaler: a frame's colour indices into 32-bit 0xRRGGBB surface pixels at 4:3,
// sharp (a whole-number nearest prescale, then linear), nearest or linear. Each distinct source
// row a rectangle touches is scaled across once into a cached line (by its runs of one colour, or
// by gathering and mixing where it has few); window rows are then copies of a line or blends of
// two, so a whole frame costs little more than writing it.
#include "hosts/shared.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hosts {

using namespace pc;

namespace {

// Sharp scaling: sample as if the picture were first enlarged k times by repeating pixels
// (k the smallest whole number reaching the window) and then smoothed to the window size, so
// pixels stay crisp while the odd scale factor does not make uneven columns.
std::vector<ScaleTap> MakeTaps(int source, int dest, ScaleKind scale) {
    std::vector<ScaleTap> taps(static_cast<size_t>(std::max(dest, 0)));
    double ratio = static_cast<double>(source) / dest;
    int k = std::max(1, static_cast<int>(std::ceil(static_cast<double>(dest) / source)));
    for (int i = 0; i < dest; ++i) {
        double s = (i + 0.5) * ratio;  // in source pixels
        ScaleTap t;
        if (scale == ScaleKind::Nearest) {
            t.A = t.B = std::min(source - 1, static_cast<int>(s));
        } else {
            double factor = scale == ScaleKind::Linear ? 1.0 : k;
            double p = s * factor - 0.5;
            double base = std::floor(p);
            double f = p - base;
            int a = static_cast<int>(std::floor(base / factor));
            int b = static_cast<int>(std::floor((base + 1) / factor));
            t.A = std::clamp(a, 0, source - 1);
            t.B = std::clamp(b, 0, source - 1);
            t.Weight = t.A == t.B ? 0 : static_cast<int>(std::lround(f * 256));
        }
        taps[static_cast<size_t>(i)] = t;
    }
    return taps;
}

// For each source pixel, the first and last window pixel whose taps read it (-1: none, when
// the window is smaller than the picture).
void MakeReaders(const std::vector<ScaleTap>& taps, int source, std::vector<int>& first, std::vector<int>& last) {
    first.assign(static_cast<size_t>(source), -1);
    last.assign(static_cast<size_t>(source), -1);
    for (int i = 0; i < static_cast<int>(taps.size()); ++i) {
        for (int s : {taps[static_cast<size_t>(i)].A, taps[static_cast<size_t>(i)].B}) {
            auto at = static_cast<size_t>(s);
            if (first[at] < 0) first[at] = i;
            last[at] = i;
        }
    }
}

// The window pixels that read source pixels lo to hi; false when none does.
bool Readers(const std::vector<int>& first, const std::vector<int>& last, int lo, int hi, int& from, int& to) {
    from = -1;
    to = -1;
    for (int s = lo; s <= hi; ++s) {
        auto at = static_cast<size_t>(s);
        if (first[at] < 0) continue;
        if (from < 0 || first[at] < from) from = first[at];
        to = std::max(to, last[at]);
    }
    return from >= 0;
}

// a and b mixed with weight w (0 to 256) of b, per 8-bit channel.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
    uint32_t rb = ((a & 0xFF00FF) * (256 - w) + (b & 0xFF00FF) * w) >> 8;
    uint32_t g = ((a & 0x00FF00) * (256 - w) + (b & 0x00FF00) * w) >> 8;
    return (rb & 0xFF00FF) | (g & 0x00FF00);
}

// Mixes byte by byte: each 8-bit channel of a pixel (and its top byte, 0 in every colour) as
// a * (256 - w) + b * w over 256, w the weight of b from 0 to 256, which is Mix exactly. Weight
// 0, and a equal to b, give a; in 16-bit lanes the loop vectorises well.
void MixBytes(uint8_t* out, const uint8_t* a, const uint8_t* b, const uint16_t* weights, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>((a[i] * (256 - weights[i]) + b[i] * weights[i]) >> 8);
}

// A row of long runs (the screens' panels and text): every window pixel that reads only one
// run takes its colour, written as a stretch; only window pixels across a change are mixed.
void ScaleRuns(const Scaler& scaler, const Frame& frame, const uint8_t* pixels, int from, int count, uint32_t* line) {
    const ScaleTap* taps = scaler.Columns.data();
    const int end = from + count;
    const int last = taps[end - 1].B;
    for (int i = from; i < end;) {
        const ScaleTap& t = taps[i];
        uint8_t a = pixels[t.A];
        if (pixels[t.B] != a) {
            line[i - from] = Mix(frame.Colours[a], frame.Colours[pixels[t.B]], static_cast<uint32_t>(t.Weight));
            ++i;
            continue;
        }
        int runEnd = t.B;
        while (runEnd < last && pixels[runEnd + 1] == a) ++runEnd;
        int stop = std::min(end, scaler.LastInside[static_cast<size_t>(runEnd)] + 1);
        std::fill(line + (i - from), line + (stop - from), frame.Colours[a]);
        i = stop;
    }
}

// A row of short runs (a picture): each window pixel's two colours gathered, then all mixed
// at once in a loop that vectorises.
void ScaleMixed(Scaler& scaler, const Frame& frame, const uint8_t* pixels, int from, int count, uint32_t* line) {
    const ScaleTap* taps = &scaler.Columns[static_cast<size_t>(from)];
    uint32_t* second = scaler.Second.data();
    for (int i = 0; i < count; ++i) {
        line[i] = frame.Colours[pixels[taps[i].A]];
        second[i] = frame.Colours[pixels[taps[i].B]];
    }
    MixBytes(reinterpret_cast<uint8_t*>(line), reinterpret_cast<const uint8_t*>(line),
             reinterpret_cast<const uint8_t*>(second), &scaler.ByteWeights[static_cast<size_t>(from) * 4], count * 4);
}

// Source row `row` scaled across into `line`, for window columns from `from` on, the way that
// suits it: by runs where its colour changes at fewer than one pixel in four.
void ScaleLine(Scaler& scaler, const Frame& frame, int row, int from, int count, uint32_t* line) {
    const uint8_t* pixels = &frame.Pixels[static_cast<size_t>(row * frame.Width)];
    int first = scaler.Columns[static_cast<size_t>(from)].A;
    int last = scaler.Columns[static_cast<size_t>(from + count - 1)].B;
    int changes = 0;
    for (int x = first; x < last; ++x) changes += pixels[x] != pixels[x + 1];
    if (changes * 4 < last - first + 1) {
        ScaleRuns(scaler, frame, pixels, from, count, line);
    } else {
        ScaleMixed(scaler, frame, pixels, from, count, line);
    }
}

// Whether two source rows hold the same pixels in the columns a window span reads.
bool SameRow(const Scaler& scaler, const Frame& frame, int a, int b, int from, int count) {
    if (a == b) return true;
    int first = scaler.Columns[static_cast<size_t>(from)].A;
    int last = scaler.Columns[static_cast<size_t>(from + count - 1)].B;
    const uint8_t* pixels = frame.Pixels.data();
    return std::memcmp(pixels + a * frame.Width + first, pixels + b * frame.Width + first,
                       static_cast<size_t>(last - first + 1)) == 0;
}

// Two scaled lines mixed into a window row, as MixBytes with one weight for the whole row.
void MixLines(uint32_t* out, const uint32_t* a, const uint32_t* b, int weight, int count) {
    auto w = static_cast<uint32_t>(weight);
    auto* o = reinterpret_cast<uint8_t*>(out);
    const auto* x = reinterpret_cast<const uint8_t*>(a);
    const auto* y = reinterpret_cast<const uint8_t*>(b);
    for (int i = 0; i < count * 4; ++i) o[i] = static_cast<uint8_t>((x[i] * (256 - w) + y[i] * w) >> 8);
}

}  // namespace

void LayOutScaler(Scaler& scaler, int sourceWidth, int sourceHeight, int surfaceWidth, int surfaceHeight,
                  ScaleKind kind) {
    double aspect = kind == ScaleKind::Square ? static_cast<double>(sourceWidth) / sourceHeight : 4.0 / 3.0;
    int pw = surfaceWidth, ph = static_cast<int>(std::lround(surfaceWidth / aspect));
    if (ph > surfaceHeight) {
        ph = surfaceHeight;
        pw = static_cast<int>(std::lround(surfaceHeight * aspect));
    }
    scaler.Picture = PictureRect{(surfaceWidth - pw) / 2, (surfaceHeight - ph) / 2, pw, ph};
    ScaleKind taps = kind == ScaleKind::Square ? ScaleKind::Sharp : kind;
    scaler.Columns = MakeTaps(sourceWidth, pw, taps);
    scaler.Rows = MakeTaps(sourceHeight, ph, taps);
    MakeReaders(scaler.Columns, sourceWidth, scaler.FirstColumn, scaler.LastColumn);
    MakeReaders(scaler.Rows, sourceHeight, scaler.FirstRow, scaler.LastRow);
    scaler.LineA.assign(static_cast<size_t>(std::max(pw, 0)), 0);
    scaler.LineB.assign(static_cast<size_t>(std::max(pw, 0)), 0);
    scaler.Second.assign(static_cast<size_t>(std::max(pw, 0)), 0);
    scaler.ByteWeights.clear();
    for (const ScaleTap& t : scaler.Columns)
        scaler.ByteWeights.insert(scaler.ByteWeights.end(), 4, static_cast<uint16_t>(t.Weight));
    // For each source column, the last window column whose taps lie at or before it.
    scaler.LastInside.assign(static_cast<size_t>(sourceWidth), -1);
    for (int i = 0; i < pw; ++i) scaler.LastInside[static_cast<size_t>(scaler.Columns[static_cast<size_t>(i)].B)] = i;
    for (int x = 1; x < sourceWidth; ++x)
        scaler.LastInside[static_cast<size_t>(x)] =
            std::max(scaler.LastInside[static_cast<size_t>(x)], scaler.LastInside[static_cast<size_t>(x - 1)]);
}

PictureRect ScaleRect(Scaler& scaler, const Frame& frame, const ScreenRect& rect, uint32_t* pixels, int pitch) {
    int x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    if (!Readers(scaler.FirstColumn, scaler.LastColumn, rect.X1, rect.X2, x1, x2) ||
        !Readers(scaler.FirstRow, scaler.LastRow, rect.Y1, rect.Y2, y1, y2))
        return PictureRect{};
    int count = x2 - x1 + 1;
    // The two lines hold source rows scaled across; a row with the same pixels as the one a
    // line holds (the long runs of equal rows of the screens) takes that line as it is.
    uint32_t* lineA = scaler.LineA.data();
    uint32_t* lineB = scaler.LineB.data();
    int rowA = -1, rowB = -1;
    auto fetch = [&](int row, uint32_t* line, int& held, const uint32_t* other, int otherHeld) {
        if (held >= 0 && SameRow(scaler, frame, held, row, x1, count)) {
        } else if (otherHeld >= 0 && SameRow(scaler, frame, otherHeld, row, x1, count)) {
            std::memcpy(line, other, static_cast<size_t>(count) * sizeof *line);
        } else {
            ScaleLine(scaler, frame, row, x1, count, line);
        }
        held = row;
    };
    const ScaleTap* previous = nullptr;
    for (int y = y1; y <= y2; ++y) {
        const ScaleTap& t = scaler.Rows[static_cast<size_t>(y)];
        uint32_t* out = pixels + static_cast<ptrdiff_t>(scaler.Picture.Y + y) * pitch + scaler.Picture.X + x1;
        if (previous != nullptr && previous->A == t.A && previous->B == t.B && previous->Weight == t.Weight) {
            std::memcpy(out, out - pitch, static_cast<size_t>(count) * sizeof *out);
            continue;
        }
        previous = &t;
        if (rowB == t.A) {
            std::swap(lineA, lineB);
            std::swap(rowA, rowB);
        }
        if (rowA != t.A) fetch(t.A, lineA, rowA, lineB, rowB);
        if (t.Weight == 0 || SameRow(scaler, frame, t.A, t.B, x1, count)) {
            std::memcpy(out, lineA, static_cast<size_t>(count) * sizeof *out);
            continue;
        }
        if (rowB != t.B) fetch(t.B, lineB, rowB, lineA, rowA);
        MixLines(out, lineA, lineB, t.Weight, count);
    }
    return PictureRect{scaler.Picture.X + x1, scaler.Picture.Y + y1, count, y2 - y1 + 1};
}

}  // namespace hosts
