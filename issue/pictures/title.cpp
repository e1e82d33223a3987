// The title picture of issue 30 (intro.pcx): a harbour town by night across the water, moon and
// lamps glimmering in it, under the magazine's name in chrome and gold lettering of our own
// stroke capitals. Called by make_pictures.cpp.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace pictures {

namespace {

constexpr int Horizon = 136;  // the water line at the foot of the quay wall

struct Lettering {
  std::vector<Segment> Strokes;
  float MinX = 1e9f, MaxX = -1e9f, MinY = 1e9f, MaxY = -1e9f;
};

// Lays out text in stroke capitals: cap height 10 * scale pixels, leaning right by slant.
Lettering LayOut(const std::string& text, float x, float y, float scale, float spacing, float slant) {
  Lettering out;
  for (char c : text) {
    float w = 0;
    for (Segment s : LetterStrokes(c, &w)) {
      for (Pt* p : {&s.A, &s.B}) {
        p->X = x + (p->X + (10 - p->Y) * slant) * scale;
        p->Y = y + p->Y * scale;
        out.MinX = std::min(out.MinX, p->X);
        out.MaxX = std::max(out.MaxX, p->X);
        out.MinY = std::min(out.MinY, p->Y);
        out.MaxY = std::max(out.MaxY, p->Y);
      }
      out.Strokes.push_back(s);
    }
    x += (w + spacing) * scale;
  }
  return out;
}

Lettering Centred(const std::string& text, float centreX, float y, float scale, float spacing, float slant) {
  Lettering probe = LayOut(text, 0, y, scale, spacing, slant);
  return LayOut(text, centreX - (probe.MinX + probe.MaxX) / 2, y, scale, spacing, slant);
}

// The chrome of the lettering: the sky reflected in the upper half of a tube, the warm ground
// in its lower half, split by a bright horizon line.
Rgb Chrome(float ny, bool gold) {
  float t = (ny + 1) / 2;
  Rgb c;
  if (t < 0.46f) {
    c = Mix(Hex(0x1a2a78), Hex(0xdce8ff), t / 0.46f);
  } else if (t < 0.52f) {
    c = Mix(Hex(0xffffff), Hex(0x5a2a08), (t - 0.46f) / 0.06f);
  } else {
    c = Mix(Hex(0x5a2a08), Hex(0xffd860), std::min(1.0f, (t - 0.52f) / 0.42f));
  }
  if (!gold) c = Mix(c, Rgb{1, 1, 1} * ((c.R + c.G + c.B) / 3), 0.7f);
  return c;
}

void PaintLettering(Image& img, const Lettering& text, float radius, bool gold, Rgb glowColour, float glowSize) {
  int x0 = std::max(0, static_cast<int>(text.MinX - radius - glowSize - 4));
  int x1 = std::min(img.W - 1, static_cast<int>(text.MaxX + radius + glowSize + 4));
  int y0 = std::max(0, static_cast<int>(text.MinY - radius - glowSize - 4));
  int y1 = std::min(img.H - 1, static_cast<int>(text.MaxY + radius + glowSize + 4));
  const float shadowX = 2.5f, shadowY = 3;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      Pt p{x + 0.5f, y + 0.5f};
      Pt q;
      float d = StrokeDistance(text.Strokes, p, &q);
      float ds = StrokeDistance(text.Strokes, {p.X - shadowX, p.Y - shadowY}, nullptr);
      Rgb& px = PixelAt(img, x, y);
      if (glowSize > 0 && d < radius + glowSize) {
        float k = 1 - (d - radius) / glowSize;
        px = Clamp(px + glowColour * (k * k * 0.55f));
      }
      px = Mix(px, px * 0.25f, std::clamp(radius + 1.2f - ds + 0.5f, 0.0f, 1.0f) * 0.8f);
      px = Mix(px, Hex(0x050414), std::clamp(radius + 1.1f - d + 0.5f, 0.0f, 1.0f));
      float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
      if (cover <= 0) continue;
      float nx = (p.X - q.X) / radius, ny = (p.Y - q.Y) / radius;
      float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
      Rgb c = Chrome(std::clamp(ny * 1.15f, -1.0f, 1.0f), gold);
      // A hard highlight where the tube faces the light at the upper left.
      float gloss = std::max(0.0f, -0.55f * nx - 0.6f * ny + 0.58f * nz);
      c = Clamp(c * (0.55f + 0.5f * nz) + Rgb{1, 1, 1} * std::pow(gloss, 14.0f) * 0.9f);
      px = Mix(px, c, cover);
    }
}

void Sparkle(Image& img, float x, float y, float size) {
  Glow(img, x, y, size * 1.6f, Hex(0xfff4d0), 0.9f);
  DrawLine(img, x - size, y, x + size, y, Hex(0xffffff), 1);
  DrawLine(img, x, y - size, x, y + size, Hex(0xffffff), 1);
  DrawLine(img, x - size * 0.4f, y - size * 0.4f, x + size * 0.4f, y + size * 0.4f, Hex(0xfff8e0), 0.8f);
  DrawLine(img, x - size * 0.4f, y + size * 0.4f, x + size * 0.4f, y - size * 0.4f, Hex(0xfff8e0), 0.8f);
}

Rgb SkyAt(int y) {
  float t = static_cast<float>(y) / Horizon;
  if (t < 0.55f) return Mix(Hex(0x03051a), Hex(0x1a1848), t / 0.55f);
  if (t < 0.85f) return Mix(Hex(0x1a1848), Hex(0x4a2a60), (t - 0.55f) / 0.3f);
  return Mix(Hex(0x4a2a60), Hex(0xa05060), (t - 0.85f) / 0.15f);
}

struct House {
  float X0, X1, Eave, Ridge;  // walls from X0 to X1, eaves at Eave, roof ridge at Ridge (y)
};

void PaintTown(Image& img, Rng& rng, std::vector<Pt>& lamps) {
  // Far hills, then the town's roofs, the church and the lighthouse, all dark against the sky.
  for (int x = 0; x < img.W; ++x) {
    float hill = 112 + 10 * Fbm(x / 60.0f, 3.5f, 701, 4);
    for (int y = static_cast<int>(hill); y < Horizon; ++y) PixelAt(img, x, y) = Mix(Hex(0x1c1634), Hex(0x120e24), (y - hill) / 20);
  }
  Rgb wall = Hex(0x0e0c1c), roof = Hex(0x08070f);
  std::vector<House> houses;
  for (float x = -6; x < 330;) {
    float w = Uniform(rng, 12, 24);
    float eave = Uniform(rng, 104, 118);
    houses.push_back({x, x + w, eave, eave - Uniform(rng, 5, 11)});
    x += w + Uniform(rng, -2, 1);
  }
  for (const House& h : houses) {
    if (h.X0 > 196 && h.X0 < 232) continue;  // room for the church
    FillRect(img, static_cast<int>(h.X0), static_cast<int>(h.Eave), static_cast<int>(h.X1), Horizon - 8, wall);
    FillPolygon(img, {{h.X0 - 1, h.Eave + 0.5f}, {(h.X0 + h.X1) / 2, h.Ridge}, {h.X1 + 1, h.Eave + 0.5f}}, roof);
    // Windows, some lit warm, most dark.
    for (float wy = h.Eave + 3; wy < Horizon - 12; wy += 6)
      for (float wx = h.X0 + 3; wx < h.X1 - 3; wx += 5)
        if (NextRandom(rng) % 100 < 38) {
          Rgb light = NextRandom(rng) % 4 ? Hex(0xffc860) : Hex(0xffe8a0);
          FillRect(img, static_cast<int>(wx), static_cast<int>(wy), static_cast<int>(wx) + 1, static_cast<int>(wy) + 2, light);
          Glow(img, wx + 1, wy + 1.5f, 4, Hex(0x804010), 0.25f);
        }
  }
  // The church: nave and a spire.
  FillRect(img, 202, 100, 228, Horizon - 8, wall);
  FillPolygon(img, {{200, 100.5f}, {215, 92}, {230, 100.5f}}, roof);
  FillRect(img, 208, 78, 216, 100, wall);
  FillPolygon(img, {{207, 78.5f}, {212, 56}, {217, 78.5f}}, roof);
  FillRect(img, 211, 84, 213, 88, Hex(0xffd070));
  Glow(img, 212, 86, 6, Hex(0xa06020), 0.35f);
  // The lighthouse on the right, with its beam across the sky.
  FillPolygon(img, {{286, Horizon - 8.0f}, {300, Horizon - 8.0f}, {297, 84}, {289, 84}}, Hex(0xd8d0c8));
  for (int b = 0; b < 3; ++b) FillPolygon(img, {{287.5f - b * 0.4f, 120 - b * 12.0f}, {298.5f + b * 0.4f, 120 - b * 12.0f}, {298.2f + b * 0.4f, 114 - b * 12.0f}, {287.8f - b * 0.4f, 114 - b * 12.0f}}, Hex(0xb02020));
  FillRect(img, 287, 78, 299, 84, Hex(0x202028));
  FillPolygon(img, {{287, 78}, {293, 72}, {299, 78}}, Hex(0x101018));
  FillRect(img, 289, 79, 297, 83, Hex(0xfff0b0));
  Glow(img, 293, 81, 22, Hex(0xffd890), 0.55f);
  // The beam is faint: painted as a mask first, then laid over the sky.
  Image beam = NewSprite(img.W, img.H);
  FillPolygon(beam, {{293, 80}, {160, 52}, {158, 70}}, Hex(0xfff0c0));
  for (int y = 0; y < img.H; ++y)
    for (int x = 0; x < img.W; ++x) {
      float a = beam.Alpha[static_cast<size_t>(y) * img.W + x];
      if (a > 0) BlendPixel(img, x, y, Hex(0xfff0c0), a * (0.06f + 0.3f * (x - 158) / 135.0f));
    }
  // The quay wall with its lamps and bollards.
  for (int y = Horizon - 8; y < Horizon; ++y)
    for (int x = 0; x < img.W; ++x) {
      int row = (y - (Horizon - 8)) / 4, bx = (x + row * 5) / 10;
      Rgb stone = Hex(0x3a3448) * (0.7f + 0.5f * HashNoise(bx, row, 702));
      if ((x + row * 5) % 10 == 0 || (y - (Horizon - 8)) % 4 == 0) stone = Hex(0x16121e);
      PixelAt(img, x, y) = stone;
    }
  FillRect(img, 0, Horizon - 9, 319, Horizon - 9, Hex(0x6a5a70));
  for (float lx : {18.0f, 74.0f, 130.0f, 186.0f, 242.0f}) {
    FillRect(img, static_cast<int>(lx), Horizon - 30, static_cast<int>(lx) + 1, Horizon - 9, Hex(0x141018));
    FillRect(img, static_cast<int>(lx) - 2, Horizon - 34, static_cast<int>(lx) + 3, Horizon - 30, Hex(0x241c20));
    FillRect(img, static_cast<int>(lx) - 1, Horizon - 33, static_cast<int>(lx) + 2, Horizon - 31, Hex(0xffe8a0));
    Glow(img, lx + 0.5f, Horizon - 32, 16, Hex(0xff9a40), 0.55f);
    lamps.push_back({lx + 0.5f, Horizon - 32.0f});
  }
  for (float bx = 40; bx < 320; bx += 56) FillEllipse(img, bx, Horizon - 10, 2.2f, 2.5f, Hex(0x1a1620));
  // Two sailing boats moored at the quay.
  for (float boatX : {96.0f, 158.0f}) {
    FillPolygon(img, {{boatX - 16, Horizon - 5.0f}, {boatX + 18, Horizon - 5.0f}, {boatX + 13, Horizon + 1.0f}, {boatX - 12, Horizon + 1.0f}}, Hex(0x1a1422));
    FillRect(img, static_cast<int>(boatX), Horizon - 44, static_cast<int>(boatX), Horizon - 5, Hex(0x2a2434));
    DrawLine(img, boatX, Horizon - 44.0f, boatX - 15, Horizon - 6.0f, Hex(0x2a2434), 0.6f);
    DrawLine(img, boatX, Horizon - 44.0f, boatX + 17, Horizon - 6.0f, Hex(0x2a2434), 0.6f);
    FillRect(img, static_cast<int>(boatX) - 1, Horizon - 46, static_cast<int>(boatX) + 1, Horizon - 45, Hex(0xff4030));
  }
}

// The water mirrors everything above it, broken into glittering streaks by the ripples.
void PaintWater(Image& img, const std::vector<Pt>& lamps, Pt moon) {
  Image above = img;
  for (int y = Horizon; y < img.H; ++y) {
    float depth = static_cast<float>(y - Horizon + 1);
    for (int x = 0; x < img.W; ++x) {
      float ripple = std::sin(y * 1.7f + ValueNoise(x / 9.0f, y / 2.0f, 711) * 6) * (0.6f + depth * 0.08f);
      int sx = std::clamp(static_cast<int>(x + ripple * 2.2f), 0, img.W - 1);
      int sy = std::clamp(static_cast<int>(Horizon - depth * 1.25f - 1), 0, Horizon - 1);
      Rgb r = PixelAt(above, sx, sy);
      float streak = ValueNoise(x / 14.0f, y * 0.9f, 712);
      Rgb water = Mix(Hex(0x0a0c24), Hex(0x05061a), depth / 64);
      Rgb c = water + r * (0.35f + 0.45f * streak);
      PixelAt(img, x, y) = Clamp(c);
    }
  }
  // Long trembling paths of light under the lamps and the moon.
  auto path = [&](float cx, float width, Rgb colour, float strength, uint32_t seed) {
    for (int y = Horizon; y < img.H; ++y) {
      float depth = static_cast<float>(y - Horizon);
      float w = width * (1 + depth / 40);
      for (int x = static_cast<int>(cx - w * 1.5f); x <= static_cast<int>(cx + w * 1.5f); ++x) {
        if (x < 0 || x >= img.W) continue;
        float wobble = ValueNoise(x / 3.0f, y * 0.8f, seed);
        float across = 1 - std::fabs(x + 0.5f - cx) / (w * 1.5f);
        if (across <= 0 || wobble < 0.5f) continue;
        Rgb& p = PixelAt(img, x, y);
        p = Clamp(p + colour * (strength * across * (wobble - 0.5f) * 2));
      }
    }
  };
  for (const Pt& l : lamps) path(l.X, 2.2f, Hex(0xffa040), 0.8f, 713 + static_cast<uint32_t>(l.X));
  path(moon.X, 5, Hex(0xfff0c8), 0.9f, 720);
  path(293, 3, Hex(0xffe8a0), 0.5f, 721);
  // A few glints where the moonlight catches a wave.
  Rng rng = SeedRng(722);
  for (int i = 0; i < 6; ++i)
    Sparkle(img, moon.X + Uniform(rng, -9, 9), Uniform(rng, Horizon + 10.0f, 190), Uniform(rng, 1.5f, 3));
}

}  // namespace

Image PaintTitle() {
  Image img = NewImage(320, 200);
  for (int y = 0; y < Horizon; ++y)
    for (int x = 0; x < 320; ++x) PixelAt(img, x, y) = SkyAt(y);
  // Stars: many faint, a few bright with a small cross.
  Rng rng = SeedRng(1994);
  for (int i = 0; i < 220; ++i) {
    float x = Uniform(rng, 0, 320), y = Uniform(rng, 0, 105);
    float b = Uniform(rng, 0.15f, 0.8f);
    b = b * b;
    BlendPixel(img, static_cast<int>(x), static_cast<int>(y), Hex(0xe8ecff), b + 0.2f);
    if (i % 23 == 0) Sparkle(img, x, y, 2.5f);
  }
  Pt moon{270, 90};
  Glow(img, moon.X, moon.Y, 40, Hex(0x50507a), 0.6f);
  LitEllipse(img, moon.X, moon.Y, 11, 11, Hex(0xf4ecd0), 0.1f);
  FillEllipse(img, moon.X + 3, moon.Y - 3, 2.5f, 2.2f, Hex(0xd8ceb0));
  FillEllipse(img, moon.X - 4, moon.Y + 3, 3.2f, 2.6f, Hex(0xd4cab0));
  FillEllipse(img, moon.X + 4, moon.Y + 5, 1.6f, 1.4f, Hex(0xdcd2b8));
  std::vector<Pt> lamps;
  PaintTown(img, rng, lamps);
  PaintWater(img, lamps, moon);

  Lettering title = Centred("GLIMMERQUAYS", 160, 13, 3.3f, 1.5f, 0.14f);
  PaintLettering(img, title, 2.8f, true, Hex(0x6a4ad0), 9);
  for (Pt s : {Pt{title.MinX + 6, 15}, Pt{title.MinX + 110, 46}, Pt{title.MaxX - 20, 14}, Pt{title.MinX + 182, 29}})
    Sparkle(img, s.X, s.Y, 5);
  Lettering issue = Centred("ISSUE 30 - APRIL 1994", 160, 62, 1.15f, 2.2f, 0.1f);
  PaintLettering(img, issue, 1.05f, false, Hex(0x3a3a90), 4);
  const std::string strap = "THE PC GAMES HINTS DISK MAGAZINE";
  int sx = 160 - SmallTextWidth(strap) / 2;
  DrawSmallText(img, sx + 1, 190, strap, Hex(0x000008));
  DrawSmallText(img, sx, 189, strap, Hex(0xb8c4ff));
  return img;
}

}  // namespace pictures
