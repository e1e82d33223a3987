// Our own letters: a 5x7 and a 3x5 bitmap font for game screens and status bars, and stroke
// capitals for the title picture and the drop-capital icons. Called by the scene painters.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "pictures.h"

namespace pictures {

namespace {

// Letters come in two forms. Bitmap text is looked up a character at a time in one of two glyph
// tables and painted as square blocks, with width functions that repeat the same advance so
// callers can place text before drawing it. Stroke capitals are built as line segments, curves
// included, in a box 10 units high, and a distance query against those segments lets a caller such
// as the icon painter give them any thickness. The tables are constant and no state is kept
// between calls.
struct Glyph {
  char C;
  const char* Rows;  // rows of '#' and '.', concatenated
};

// Cells are 5 wide and 7 high, so column 2 of row 3 is character 3 * 5 + 2 = 17 of the string. The
// array size must be raised with each added glyph, or the build fails; a size too large only
// leaves empty entries at the end.
constexpr std::array<Glyph, 56> SmallGlyphs{{
    {' ', "..................................."},
    {'A', ".###.#...##...#######...##...##...#"},
    {'B', "####.#...##...#####.#...##...#####."},
    {'C', ".###.#...##....#....#....#...#.###."},
    {'D', "####.#...##...##...##...##...#####."},
    {'E', "######....#....####.#....#....#####"},
    {'F', "######....#....####.#....#....#...."},
    {'G', ".###.#...##....#.####...##...#.####"},
    {'H', "#...##...##...#######...##...##...#"},
    {'I', ".###...#....#....#....#....#...###."},
    {'J', "..###...#....#....#....#.#..#..##.."},
    {'K', "#...##..#.#.#..##...#.#..#..#.#...#"},
    {'L', "#....#....#....#....#....#....#####"},
    {'M', "#...###.###.#.##.#.##...##...##...#"},
    {'N', "#...##...###..##.#.##..###...##...#"},
    {'O', ".###.#...##...##...##...##...#.###."},
    {'P', "####.#...##...#####.#....#....#...."},
    {'Q', ".###.#...##...##...##.#.##..#..##.#"},
    {'R', "####.#...##...#####.#.#..#..#.#...#"},
    {'S', ".#####....#.....###.....#....#####."},
    {'T', "#####..#....#....#....#....#....#.."},
    {'U', "#...##...##...##...##...##...#.###."},
    {'V', "#...##...##...##...##...#.#.#...#.."},
    {'W', "#...##...##...##.#.##.#.##.#.#.#.#."},
    {'X', "#...##...#.#.#...#...#.#.#...##...#"},
    {'Y', "#...##...#.#.#...#....#....#....#.."},
    {'Z', "#####....#...#...#...#...#....#####"},
    {'0', ".###.#...##..###.#.###..##...#.###."},
    {'1', "..#...##....#....#....#....#...###."},
    {'2', ".###.#...#....#...#...#...#...#####"},
    {'3', "####.....#....#.###.....#....#####."},
    {'4', "...#...##..#.#.#..#.#####...#....#."},
    {'5', "######....####.....#....##...#.###."},
    {'6', "..##..#...#....####.#...##...#.###."},
    {'7', "#####....#...#...#...#....#....#..."},
    {'8', ".###.#...##...#.###.#...##...#.###."},
    {'9', ".###.#...##...#.####....#...#..##.."},
    {'.', ".........................##...##..."},
    {',', "....................##....#...#...."},
    {':', "......##...##........##...##......."},
    {'!', "..#....#....#....#....#.........#.."},
    {'?', ".###.#...#....#...#...#.........#.."},
    {'-', "...............###................."},
    {'%', "##...##..#...#...#...#...#..##...##"},
    {'/', "....#....#...#...#...#...#....#...."},
    {'\'', "..#....#...#......................."},
    {'&', ".##..#..#.#.#...#...#.#.##..#..##.#"},
    {'(', "...#...#...#....#....#.....#.....#."},
    {')', ".#.....#.....#....#....#...#...#..."},
    {'+', ".......#....#..#####..#....#......."},
    {'=', "..........#####.....#####.........."},
    {'*', ".......#.#.#.#.#####.#.#.#.#......."},
    {'#', ".#.#.#####.#.#..#.#.#####.#.#......"},
    {'<', "...#...#...#...#.....#.....#.....#."},
    {'>', ".#.....#.....#.....#...#...#...#..."},
    {'"', ".#.#..#.#..#.#....................."},
}};

// Same layout in cells 3 wide and 5 high, so row 2 starts at character 6. This set has fewer signs
// than the larger font: a comma or an exclamation mark, for example, comes out as a gap.
constexpr std::array<Glyph, 42> TinyGlyphs{{
    {' ', "..............."}, {'0', "####.##.##.####"}, {'1', ".#.##..#..#.###"},
    {'2', "###..#####..###"}, {'3', "###..#.##..####"}, {'4', "#.##.####..#..#"},
    {'5', "####..###..####"}, {'6', "####..####.####"}, {'7', "###..#..#.#..#."},
    {'8', "####.#####.####"}, {'9', "####.####..####"}, {'A', ".#.#.#####.##.#"},
    {'B', "##.#.###.#.###."}, {'C', ".###..#..#...##"}, {'D', "##.#.##.##.###."},
    {'E', "####..##.#..###"}, {'F', "####..##.#..#.."}, {'G', ".###..#.##.#.##"},
    {'H', "#.##.#####.##.#"}, {'I', "###.#..#..#.###"}, {'J', "..#..#..##.#.#."},
    {'K', "#.##.###.#.##.#"}, {'L', "#..#..#..#..###"}, {'M', "#.########.##.#"},
    {'N', "##.#.##.##.##.#"}, {'O', ".#.#.##.##.#.#."}, {'P', "##.#.###.#..#.."},
    {'Q', ".#.#.##.###..##"}, {'R', "##.#.###.#.##.#"}, {'S', ".###...#...###."},
    {'T', "###.#..#..#..#."}, {'U', "#.##.##.##.####"}, {'V', "#.##.##.##.#.#."},
    {'W', "#.##.########.#"}, {'X', "#.##.#.#.#.##.#"}, {'Y', "#.##.#.#..#..#."},
    {'Z', "###..#.#.#..###"}, {'%', "#.#..#.#.#..#.#"}, {'/', "..#..#.#.#..#.."},
    {'.', ".............#."}, {':', "....#.....#...."}, {'-', "......###......"},
}};

// Linear search that returns the row string of the first match, or null when the font lacks the
// character.
template <size_t N>
const char* FindGlyph(const std::array<Glyph, N>& glyphs, char c) {
  // Lower case is folded to capitals, so a table entry under a lower-case letter would never be
  // found. The cast to unsigned char is needed because toupper is undefined for negative values
  // other than EOF, which a signed char above 127 would give.
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Glyph& g : glyphs)
    if (g.C == c) return g.Rows;
  return nullptr;
}

// Shared by both fonts; w and h must match the cell size of the table passed in, since they alone
// decide how the flat string is cut into rows.
template <size_t N>
void DrawBitmapText(Image& img, int x, int y, const std::string& text, Rgb c, int scale,
                    const std::array<Glyph, N>& glyphs, int w, int h) {
  for (char ch : text) {
    const char* rows = FindGlyph(glyphs, ch);
    if (rows) {
      int len = static_cast<int>(std::char_traits<char>::length(rows));
      for (int r = 0; r < h; ++r)
        for (int col = 0; col < w; ++col) {
          // The length test below keeps a string shorter than w * h from being read past its end;
          // its absent cells stay unpainted.
          int i = r * w + col;
          // FillRect takes inclusive corners, hence the - 1: at scale 2 the block for column 3
          // covers x + 6 to x + 7.
          if (i < len && rows[i] == '#') FillRect(img, x + col * scale, y + r * scale,
                                                   x + col * scale + scale - 1,
                                                   y + r * scale + scale - 1, c);
        }
    }
    // Advances by the cell plus one blank column, even for an unknown character, so the drawn text
    // keeps to the width the width functions report.
    x += (w + 1) * scale;
  }
}

// Stroke capitals are built from lines and elliptic arcs (angles in degrees, 0 = right, 90 =
// down, so arcs run clockwise on screen as the angle grows).
struct StrokeBuilder {
  // Segments in drawing order; curves are stored as short straight pieces like everything else.
  std::vector<Segment> Out;
  void Line(float x0, float y0, float x1, float y1) { Out.push_back({{x0, y0}, {x1, y1}}); }
  // Joins consecutive points, so n points give n - 1 segments and a single point gives none.
  // Neighbouring segments share exact end points, which AddSerifs relies on to tell a joint from a
  // free end.
  void Path(std::initializer_list<Pt> pts) {
    const Pt* prev = nullptr;
    for (const Pt& p : pts) {
      if (prev) Out.push_back({*prev, p});
      prev = &p;
    }
  }
  // The sweep may go either way and may pass 360: a0 greater than a1 runs anticlockwise on screen,
  // and 190 to 380 runs clockwise over the top.
  void Arc(float cx, float cy, float rx, float ry, float a0, float a1) {
    // About one piece per 9 degrees and at least 6: a full circle gets 40, a half circle 20, while
    // 45 degrees would give 5 and is raised to 6.
    int steps = std::max(6, static_cast<int>(std::fabs(a1 - a0) / 9));
    Pt prev{};
    for (int i = 0; i <= steps; ++i) {
      float a = (a0 + (a1 - a0) * i / steps) * 3.14159265f / 180;
      Pt p{cx + rx * std::cos(a), cy + ry * std::sin(a)};
      // The first pass only sets the starting point, so there is one segment per step.
      if (i > 0) Out.push_back({prev, p});
      prev = p;
    }
  }
};

}  // namespace

void DrawSmallText(Image& img, int x, int y, const std::string& text, Rgb c, int scale) {
  DrawBitmapText(img, x, y, text, c, scale, SmallGlyphs, 5, 7);
}

// Each character advances 6 * scale, less the blank column after the last one: three characters at
// scale 2 take 36 - 2 = 34 pixels. Empty text is handled apart, as the formula would give -scale.
int SmallTextWidth(const std::string& text, int scale) {
  return text.empty() ? 0 : static_cast<int>(text.size()) * 6 * scale - scale;
}

void DrawTinyText(Image& img, int x, int y, const std::string& text, Rgb c) {
  DrawBitmapText(img, x, y, text, c, 1, TinyGlyphs, 3, 5);
}

// Four pixels a character less the last gap, so four characters take 15. Must stay in step with
// the advance in DrawBitmapText.
int TinyTextWidth(const std::string& text) {
  return text.empty() ? 0 : static_cast<int>(text.size()) * 4 - 1;
}

// Accepts lower case too. Ends that should join must meet closely, because AddSerifs puts a serif
// on any end at the top or base line with no other end within 0.05 of it in x and y.
std::vector<Segment> LetterStrokes(char c, float* width) {
  StrokeBuilder s;
  // Used by the letters that set no width of their own.
  float w = 6;
  switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'A': s.Path({{0, 10}, {3, 0}, {6, 10}}); s.Line(1.1f, 6.6f, 4.9f, 6.6f); break;
    case 'B':
      s.Path({{3.1f, 0}, {0, 0}, {0, 10}, {3.4f, 10}});
      s.Arc(3.1f, 2.45f, 2.3f, 2.45f, -90, 90);
      s.Line(0, 4.9f, 3.4f, 4.9f);
      s.Arc(3.4f, 7.45f, 2.6f, 2.55f, -90, 90);
      break;
    case 'C': s.Arc(3.2f, 5, 3.2f, 5, 45, 315); w = 6.2f; break;
    case 'D':
      s.Path({{2, 0}, {0, 0}, {0, 10}, {2, 10}});
      s.Arc(2, 5, 4, 5, -90, 90);
      break;
    case 'E': s.Path({{5, 0}, {0, 0}, {0, 10}, {5, 10}}); s.Line(0, 5, 3.8f, 5); w = 5; break;
    case 'F': s.Path({{5, 0}, {0, 0}, {0, 10}}); s.Line(0, 5, 3.8f, 5); w = 5; break;
    case 'G':
      s.Arc(3.2f, 5, 3.2f, 5, 0, 315);
      s.Line(6.4f, 5.2f, 3.6f, 5.2f);
      w = 6.4f;
      break;
    case 'H': s.Line(0, 0, 0, 10); s.Line(6, 0, 6, 10); s.Line(0, 5, 6, 5); break;
    case 'I': s.Line(1.5f, 0, 1.5f, 10); s.Line(0, 0, 3, 0); s.Line(0, 10, 3, 10); w = 3; break;
    case 'J':
      s.Line(1.8f, 0, 5, 0);
      s.Line(4, 0, 4, 7.6f);
      s.Arc(2, 7.6f, 2, 2.4f, 0, 180);
      w = 5;
      break;
    // The leg starts on the arm rather than at the stem: at x = 1.9 the arm has reached y = 6.2 -
    // 6.2 * 1.9 / 5.6, about 4.1.
    case 'K': s.Line(0, 0, 0, 10); s.Line(5.6f, 0, 0, 6.2f); s.Line(1.9f, 4.1f, 5.9f, 10); break;
    case 'L': s.Path({{0, 0}, {0, 10}, {5, 10}}); w = 5; break;
    case 'M': s.Path({{0, 10}, {0, 0}, {3.6f, 6.6f}, {7.2f, 0}, {7.2f, 10}}); w = 7.2f; break;
    case 'N': s.Path({{0, 10}, {0, 0}, {6, 10}, {6, 0}}); break;
    case 'O': s.Arc(3.3f, 5, 3.3f, 5, 0, 360); w = 6.6f; break;
    case 'P':
      s.Path({{0, 10}, {0, 0}, {3, 0}});
      s.Arc(3, 2.75f, 2.6f, 2.75f, -90, 90);
      s.Line(3, 5.5f, 0, 5.5f);
      w = 5.6f;
      break;
    case 'Q':
      s.Arc(3.3f, 5, 3.3f, 5, 0, 360);
      // The tail goes below the base line to 10.6, so a caller must not take 10 as the lowest
      // point.
      s.Line(3.9f, 7, 6.9f, 10.6f);
      w = 6.8f;
      break;
    case 'R':
      s.Path({{0, 10}, {0, 0}, {3, 0}});
      s.Arc(3, 2.75f, 2.6f, 2.75f, -90, 90);
      s.Line(3, 5.5f, 0, 5.5f);
      s.Line(2.9f, 5.5f, 5.9f, 10);
      w = 5.9f;
      break;
    case 'S':
      // Runs backwards from the upper right over the top and down the left side to the middle,
      // where the lower arc takes over clockwise.
      s.Arc(3, 2.55f, 2.8f, 2.55f, 330, 90);
      s.Arc(3, 7.45f, 3, 2.55f, -90, 150);
      break;
    case 'T': s.Line(0, 0, 6, 0); s.Line(3, 0, 3, 10); break;
    case 'U':
      s.Line(0, 0, 0, 7);
      // Falling angles lead from the left upright through 90, the bottom at y = 10, to the right
      // upright.
      s.Arc(3, 7, 3, 3, 180, 0);
      s.Line(6, 7, 6, 0);
      break;
    case 'V': s.Path({{0, 0}, {3, 10}, {6, 0}}); break;
    case 'W': s.Path({{0, 0}, {2, 10}, {4, 3}, {6, 10}, {8, 0}}); w = 8; break;
    case 'X': s.Line(0, 0, 6, 10); s.Line(6, 0, 0, 10); break;
    case 'Y': s.Path({{0, 0}, {3, 5}, {6, 0}}); s.Line(3, 5, 3, 10); break;
    case 'Z': s.Path({{0, 0}, {6, 0}, {0, 10}, {6, 10}}); break;
    case '0': s.Arc(2.6f, 5, 2.6f, 5, 0, 360); w = 5.2f; break;
    case '1': s.Path({{0.8f, 2}, {2.8f, 0}, {2.8f, 10}}); s.Line(0.8f, 10, 4.8f, 10); w = 4.8f; break;
    case '2':
      // Ends at 380, that is 20 degrees, at x = 2.5 + 2.5 * 0.940 = 4.85 and y = 2.7 + 2.7 * 0.342
      // = 3.62, where the path below picks up.
      s.Arc(2.5f, 2.7f, 2.5f, 2.7f, 190, 380);
      s.Path({{4.85f, 3.62f}, {0, 10}, {5.2f, 10}});
      w = 5.2f;
      break;
    case '3':
      // 450 is 90 degrees plus a full turn, so the arc ends at the middle (2.5, 5), just where the
      // lower one starts.
      s.Arc(2.5f, 2.5f, 2.4f, 2.5f, 200, 450);
      s.Arc(2.5f, 7.5f, 2.6f, 2.5f, -90, 160);
      w = 5.1f;
      break;
    case '4': s.Path({{4, 10}, {4, 0}, {0, 7}, {5.5f, 7}}); w = 5.5f; break;
    case '5':
      s.Path({{5, 0}, {0.6f, 0}, {0.3f, 4.6f}});
      s.Arc(2.6f, 6.9f, 2.6f, 3.1f, 222, 510);
      w = 5.2f;
      break;
    case '6':
      s.Arc(2.8f, 5, 2.7f, 5, 300, 160);
      s.Arc(2.7f, 7.1f, 2.6f, 2.9f, 0, 360);
      w = 5.4f;
      break;
    case '7': s.Path({{0, 0}, {5, 0}, {1.8f, 10}}); w = 5; break;
    case '8':
      s.Arc(2.6f, 2.45f, 2.2f, 2.45f, 0, 360);
      s.Arc(2.6f, 7.45f, 2.6f, 2.55f, 0, 360);
      w = 5.2f;
      break;
    case '9':
      s.Arc(2.6f, 2.9f, 2.6f, 2.9f, 0, 360);
      s.Arc(2.5f, 5, 2.7f, 5, 0, 120);
      w = 5.3f;
      break;
    case '-': s.Line(0.5f, 5.5f, 3.5f, 5.5f); w = 4; break;
    case ',': s.Line(0.8f, 9.4f, 0.2f, 11); w = 1; break;
    // A space or an unsupported character yields no strokes but still a width, so it can serve as
    // a gap.
    default: w = 3; break;
  }
  if (width) *width = w;
  return s.Out;
}

// Works in letter units, so callers multiply the result by their scale. With no strokes it returns
// 1e9 and the nearest point is (0, 0).
float StrokeDistance(const std::vector<Segment>& strokes, Pt p, Pt* nearest) {
  float best = 1e9f;
  Pt bestPt{};
  for (const Segment& seg : strokes) {
    float dx = seg.B.X - seg.A.X, dy = seg.B.Y - seg.A.Y;
    float len2 = dx * dx + dy * dy;
    // Projects p onto the segment and clamps to its ends, which makes thick strokes end round. For
    // (0, 0) to (0, 10) and p = (3, 12), t is 1.2, clamped to 1, so the nearest point is (0, 10)
    // and the distance about 3.6. A segment of no length is treated as its point A, avoiding a
    // division by zero.
    float t = len2 > 0 ? std::clamp(((p.X - seg.A.X) * dx + (p.Y - seg.A.Y) * dy) / len2, 0.0f, 1.0f)
                       : 0.0f;
    Pt q{seg.A.X + t * dx, seg.A.Y + t * dy};
    float d = std::hypot(p.X - q.X, p.Y - q.Y);
    // On a tie the earlier stroke wins, so stroke order can decide the nearest point, and with it
    // the shading in LetterMask.
    if (d < best) {
      best = d;
      bestPt = q;
    }
  }
  // May be null, as in the coverage samples of LetterMask, which need the distance alone.
  if (nearest) *nearest = bestPt;
  return best;
}

}  // namespace pictures
