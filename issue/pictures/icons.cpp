// The drop capitals A to Z: a gold capital with a shadow on a blue field in a bevelled frame,
// painted in the 16 screen colours. Called by make_pictures.cpp for the icon files.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace pictures {

namespace {

// Screen colours of the EGA palette.
enum Ega : uint8_t {
  Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6, LightGrey = 7,
  DarkGrey = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11, LightRed = 12,
  LightMagenta = 13, Yellow = 14, White = 15
};

constexpr int Size = 32;
constexpr int FieldLo = 3, FieldHi = 28;  // the coloured field inside the frame

using Mask = std::array<std::array<bool, Size>, Size>;

bool Near(Pt a, Pt b) { return std::fabs(a.X - b.X) < 0.05f && std::fabs(a.Y - b.Y) < 0.05f; }

// Slab serifs at the free ends of strokes on the cap line and the base line, as drop capitals
// in print have them: across the end of an upright, across the width at the end of a bar.
void AddSerifs(std::vector<Segment>& strokes) {
  std::vector<Segment> serifs;
  for (size_t i = 0; i < strokes.size(); ++i)
    for (Pt end : {strokes[i].A, strokes[i].B}) {
      if (end.Y > 0.01f && end.Y < 9.99f) continue;
      bool shared = false;
      for (size_t j = 0; j < strokes.size(); ++j)
        if (j != i && (Near(end, strokes[j].A) || Near(end, strokes[j].B))) shared = true;
      if (shared) continue;
      bool flat = std::fabs(strokes[i].A.Y - strokes[i].B.Y) < 0.01f;
      if (flat) {
        float dy = end.Y < 5 ? 1.1f : -1.1f;
        serifs.push_back({end, {end.X, end.Y + dy}});
      } else {
        serifs.push_back({{end.X - 1.0f, end.Y}, {end.X + 1.0f, end.Y}});
      }
    }
  strokes.insert(strokes.end(), serifs.begin(), serifs.end());
}
// How a letter pixel faces the light from the upper left: 1 lit, 0 flat, -1 turned away.
using Facing = std::array<std::array<int8_t, Size>, Size>;

// The capital as a mask of pixels at least half covered by its strokes, and the way each of
// its pixels faces, from the side of the stroke it lies on (the strokes are shaded as tubes).
Mask LetterMask(char letter, Facing& facing) {
  float width = 0;
  std::vector<Segment> strokes = LetterStrokes(letter, &width);
  AddSerifs(strokes);
  const float scale = 1.85f, radius = 1.6f;
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const Segment& s : strokes)
    for (const Pt& p : {s.A, s.B}) {
      minX = std::min(minX, p.X);
      maxX = std::max(maxX, p.X);
      minY = std::min(minY, p.Y);
      maxY = std::max(maxY, p.Y);
    }
  // Centre on the field, a pixel up and left of the middle to leave room for the shadow.
  float cx = (FieldLo + FieldHi + 1) / 2.0f - 0.8f, cy = (FieldLo + FieldHi + 1) / 2.0f - 0.8f;
  // Wide capitals (W) are narrowed a little so that they keep clear of the rim.
  float squeeze = std::min(1.0f, 9.4f / (maxX - minX + 2));
  for (Segment& s : strokes) {
    s.A.X = (s.A.X - minX) * squeeze + minX;
    s.B.X = (s.B.X - minX) * squeeze + minX;
  }
  maxX = minX + (maxX - minX) * squeeze;
  float ox = cx - (minX + maxX) / 2 * scale, oy = cy - (std::min(minY, 0.0f) + std::max(maxY, 10.0f)) / 2 * scale;
  Mask mask{};
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) {
      int inside = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          Pt p{(x + (sx + 0.5f) / 4 - ox) / scale, (y + (sy + 0.5f) / 4 - oy) / scale};
          if (StrokeDistance(strokes, p, nullptr) * scale <= radius) ++inside;
        }
      mask[y][x] = inside >= 8;
      Pt nearest;
      Pt centre{(x + 0.5f - ox) / scale, (y + 0.5f - oy) / scale};
      float d = StrokeDistance(strokes, centre, &nearest) * scale;
      float nx = (centre.X - nearest.X) * scale / radius, ny = (centre.Y - nearest.Y) * scale / radius;
      float towards = d > 0.35f ? -(nx + ny) * 0.7071f : 0;
      facing[y][x] = static_cast<int8_t>(towards > 0.5f ? 1 : towards < -0.45f ? -1 : 0);
    }
  return mask;
}

bool In(const Mask& m, int x, int y) { return x >= 0 && y >= 0 && x < Size && y < Size && m[y][x]; }

}  // namespace

IconGrid PaintDropCapital(char letter) {
  IconGrid g{};
  for (auto& row : g) row.fill(LightGrey);
  // Raised outer edge, sunken inner edge: the icon sits on the grey screen like a panel.
  for (int i = 0; i < Size; ++i) {
    g[0][i] = White;
    g[i][0] = White;
    g[Size - 1][i] = DarkGrey;
    g[i][Size - 1] = DarkGrey;
  }
  for (int i = FieldLo - 1; i <= FieldHi + 1; ++i) {
    g[FieldLo - 1][i] = DarkGrey;
    g[i][FieldLo - 1] = DarkGrey;
    g[FieldHi + 1][i] = White;
    g[i][FieldHi + 1] = White;
  }
  // The field: deep blue, a lighter rim, and a small cyan ornament in each corner.
  for (int y = FieldLo; y <= FieldHi; ++y)
    for (int x = FieldLo; x <= FieldHi; ++x) g[y][x] = Blue;
  for (int i = FieldLo + 1; i <= FieldHi - 1; ++i) {
    if (i % 2 == 0) {
      g[FieldLo + 1][i] = LightBlue;
      g[FieldHi - 1][i] = LightBlue;
      g[i][FieldLo + 1] = LightBlue;
      g[i][FieldHi - 1] = LightBlue;
    }
  }
  auto corner = [&](int x, int y, int dx, int dy) {
    g[y][x] = LightCyan;
    g[y + dy][x] = Cyan;
    g[y][x + dx] = Cyan;
    g[y + dy][x + dx] = LightCyan;
    g[y + 2 * dy][x] = Cyan;
    g[y][x + 2 * dx] = Cyan;
  };
  corner(FieldLo + 1, FieldLo + 1, 1, 1);
  corner(FieldHi - 1, FieldLo + 1, -1, 1);
  corner(FieldLo + 1, FieldHi - 1, 1, -1);
  corner(FieldHi - 1, FieldHi - 1, -1, -1);

  Facing facing{};
  Mask m = LetterMask(letter, facing);
  // Shadow two pixels down and right, then the letter: gold, lit on its upper left edges.
  for (int y = FieldLo; y <= FieldHi; ++y)
    for (int x = FieldLo; x <= FieldHi; ++x)
      if (!m[y][x] && (In(m, x - 1, y - 1) || In(m, x - 2, y - 2))) g[y][x] = Black;
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) {
      if (!m[y][x]) continue;
      g[y][x] = facing[y][x] > 0 ? White : facing[y][x] < 0 ? Brown : Yellow;
    }
  return g;
}

}  // namespace pictures
