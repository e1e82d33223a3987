// The Lollypop screen shots: a bright cartoon platformer of cake platforms, toy blocks and books
// in candy land, the toy room and the ice-cream hills by night, with the doll heroine, wind-up
// toys and sweets to collect, under a score bar. Called by make_pictures.cpp.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace pictures {

namespace {

constexpr float Pi = 3.14159265f;

// Joins four quarter circles into one outline. The radius r should be no more than half the
// shorter side, or the arcs would overlap and the outline cross itself.
void RoundedBox(Image& img, float x0, float y0, float x1, float y1, float r, Rgb c, float ink) {
  std::vector<Pt> poly;
  auto corner = [&](float cx, float cy, float a0) {
    for (int i = 0; i <= 5; ++i) {
      // Six points in steps of Pi / 10, or 18 degrees, cover a quarter turn with both ends
      // included.
      float a = a0 + i * Pi / 10;
      poly.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
  };
  // With y growing downwards, angle 0 points right and Pi / 2 down, so the arcs run clockwise from
  // the lower right corner. The straight sides are just the jumps from one arc's end to the next
  // one's start; another order would make them cross.
  corner(x1 - r, y1 - r, 0);
  corner(x0 + r, y1 - r, Pi / 2);
  corner(x0 + r, y0 + r, Pi);
  corner(x1 - r, y0 + r, 3 * Pi / 2);
  InkPolygon(img, poly, c, ink);
}

// A slice of cake: chocolate sponge with a pink or white icing that drips over its edge.
void CakePlatform(Image& img, float x0, float x1, float y, Rgb icing, uint32_t seed) {
  // The platform's y is the line the figures stand on, and callers place feet at y - 1. The sponge
  // reaches 14 pixels below it.
  RoundedBox(img, x0, y, x1, y + 14, 4, Hex(0x8a4a24), 0.8f);
  FillRect(img, static_cast<int>(x0 + 2), static_cast<int>(y + 8), static_cast<int>(x1 - 2), static_cast<int>(y + 9), Hex(0xf0d8a0));
  // The icing is 6 high with a radius of 3, so its ends are full half circles, and it sticks out a
  // pixel beyond the sponge on either side.
  RoundedBox(img, x0 - 1, y - 2, x1 + 1, y + 4, 3, icing, 0.8f);
  // The step depends on a hash of the current x, so the drips are unevenly spaced yet the same for
  // the same seed and position.
  for (float x = x0 + 5; x < x1 - 4; x += 7 + 6 * HashNoise(static_cast<int>(x), 1, seed)) {
    float len = 2 + 5 * HashNoise(static_cast<int>(x), 0, seed);
    // The dark drip is 0.8 pixel wider all round than the icing one laid over it, and what is left
    // showing is its outline.
    FillCapsule(img, x, y + 3, x, y + 3 + len, 2.6f, Hex(0x201018));
    FillCapsule(img, x, y + 3, x, y + 3 + len, 1.8f, icing);
  }
  // Repaints the icing over the dark round tops of the drips, which start near y + 0.4 and would
  // otherwise show as arcs inside it. The sprinkles must therefore come later.
  FillRect(img, static_cast<int>(x0 + 2), static_cast<int>(y - 1), static_cast<int>(x1 - 2), static_cast<int>(y + 2), icing);
  Rng rng = SeedRng(seed);
  const std::array<Rgb, 4> sprinkles{Hex(0xff4040), Hex(0x40c0ff), Hex(0xffe040), Hex(0x60e060)};
  for (float x = x0 + 4; x < x1 - 3; x += 5) {
    float a = Uniform(rng, 0, Pi);
    // Each sprinkle is a short stroke at a random slant. The 4 in the remainder must equal the
    // number of colours in the array.
    DrawLine(img, x, y, x + 2 * std::cos(a), y + 1.5f * std::sin(a), sprinkles[NextRandom(rng) % 4], 1.2f);
  }
}

void Lollipop(Image& img, float x, float y, float r, Rgb a, Rgb b, float stick) {
  // The stick starts at the centre and the disc then covers its upper end, so the part in view is
  // about stick - r long: 26 pixels for a stick of 40 and a radius of 14.
  InkCapsule(img, x, y, x, y + stick, 1.6f, Hex(0xf8f4e8), 0.7f);
  InkEllipse(img, x, y, r, r, a, 0.9f);
  // The swirl: a spiral of the second colour.
  for (int i = 0; i < 60; ++i) {
    // Two full turns while the distance from the centre grows to almost 0.9 r. Near the rim the
    // dots are about 0.19 r apart and 0.28 r across, so they overlap into an unbroken line; far
    // fewer than 60 would leave separate dots.
    float t = i / 60.0f, ang = t * 4 * Pi, rr = r * 0.9f * t;
    FillEllipse(img, x + rr * std::cos(ang), y + rr * std::sin(ang), r * 0.14f, r * 0.14f, b);
  }
  FillEllipse(img, x - r * 0.4f, y - r * 0.45f, r * 0.22f, r * 0.16f, Hex(0xffffff));
}

void Candy(Image& img, float x, float y, Rgb c) {
  // The wrapper ends come first, since the sweet's body, 5.5 wide on either side, has to cover
  // their inner tips at 5.
  InkPolygon(img, {{x - 9, y - 4}, {x - 5, y}, {x - 9, y + 4}}, c, 0.6f);
  InkPolygon(img, {{x + 9, y - 4}, {x + 5, y}, {x + 9, y + 4}}, c, 0.6f);
  InkEllipse(img, x, y, 5.5f, 4.5f, c, 0.7f);
  FillEllipse(img, x - 1.5f, y - 1.5f, 1.8f, 1.2f, Hex(0xffffff));
}

void Star(Image& img, float x, float y, float r, Rgb c) {
  std::vector<Pt> p;
  for (int i = 0; i < 10; ++i) {
    // Ten points, 36 degrees apart, alternate between r and 0.45 r. Starting at -Pi / 2 puts the
    // first tip straight up. With r = 7 the inner points lie 3.15 from the centre.
    float a = -Pi / 2 + i * Pi / 5, rr = i % 2 ? r * 0.45f : r;
    p.push_back({x + rr * std::cos(a), y + rr * std::sin(a)});
  }
  InkPolygon(img, p, c, 0.6f);
}

// The heroine: a doll with golden pigtails, a pink dress and red shoes; feet at (x, feet).
void PaintLolly(Image& img, float x, float feet, bool jumping) {
  Rgb skin = Hex(0xffd8c0), hair = Hex(0xffd040), dress = Hex(0xff70a8), dressDark = Hex(0xd84888);
  // A jump does not shift her: the flag changes the pose, and the caller must pass a feet value
  // that is already in the air.
  float f = feet;
  if (jumping) {
    InkCapsule(img, x - 4, f - 14, x - 9, f - 6, 2.2f, skin, 0.6f);
    InkCapsule(img, x + 4, f - 14, x + 8, f - 3, 2.2f, skin, 0.6f);
    InkEllipse(img, x - 10, f - 5, 3.5f, 2.2f, Hex(0xe02020), 0.6f);
    InkEllipse(img, x + 9, f - 2, 3.5f, 2.2f, Hex(0xe02020), 0.6f);
  } else {
    InkCapsule(img, x - 3.5f, f - 14, x - 3.5f, f - 3, 2.2f, skin, 0.6f);
    InkCapsule(img, x + 3.5f, f - 14, x + 3.5f, f - 3, 2.2f, skin, 0.6f);
    InkEllipse(img, x - 4.5f, f - 2, 3.6f, 2.2f, Hex(0xe02020), 0.6f);
    InkEllipse(img, x + 4.5f, f - 2, 3.6f, 2.2f, Hex(0xe02020), 0.6f);
  }
  // The dress follows the legs, so its hem at f - 13 hides their tops at f - 14.
  InkPolygon(img, {{x - 12, f - 13}, {x + 12, f - 13}, {x + 6, f - 30}, {x - 6, f - 30}}, dress, 0.8f);
  FillPolygon(img, {{x - 11, f - 13.5f}, {x + 11, f - 13.5f}, {x + 10, f - 16}, {x - 10, f - 16}}, Hex(0xffffff));
  DrawLine(img, x - 4, f - 28, x + 4, f - 28, dressDark, 1.5f);
  // Lifts the hands from f - 19 to f - 31, which takes them from below the shoulders at f - 27 to
  // above them.
  float armUp = jumping ? 12 : 0;
  InkCapsule(img, x - 6, f - 27, x - 12, f - 19 - armUp, 2, skin, 0.6f);
  InkCapsule(img, x + 6, f - 27, x + 12, f - 19 - armUp, 2, skin, 0.6f);
  // Head, pigtails with bows, big eyes and rosy cheeks.
  InkCapsule(img, x - 10, f - 40, x - 15, f - 32, 3, hair, 0.7f);
  InkCapsule(img, x + 10, f - 40, x + 15, f - 32, 3, hair, 0.7f);
  // The face covers the inner ends of the pigtails; the fringe, bows and features then go on top
  // of it.
  InkEllipse(img, x, f - 39, 9.5f, 9, skin, 0.8f);
  // The last two points dip back to f - 44 inside the head, which opens the fringe over the face
  // instead of covering the eyes.
  InkPolygon(img, {{x - 10, f - 40}, {x - 8, f - 47}, {x, f - 50}, {x + 8, f - 47}, {x + 10, f - 40}, {x + 4, f - 44}, {x - 4, f - 44}}, hair, 0.7f);
  InkEllipse(img, x - 11, f - 43, 3, 2.2f, Hex(0xff3070), 0.5f);
  InkEllipse(img, x + 11, f - 43, 3, 2.2f, Hex(0xff3070), 0.5f);
  InkEllipse(img, x - 3.5f, f - 39, 2, 2.8f, Hex(0xffffff), 0.6f);
  InkEllipse(img, x + 3.5f, f - 39, 2, 2.8f, Hex(0xffffff), 0.6f);
  // Both pupils are half a pixel right of the whites' centres, giving her a slight glance to the
  // right.
  FillEllipse(img, x - 3, f - 38.5f, 1.2f, 1.8f, Hex(0x3050c0));
  FillEllipse(img, x + 4, f - 38.5f, 1.2f, 1.8f, Hex(0x3050c0));
  FillEllipse(img, x - 6.5f, f - 35, 1.8f, 1.1f, Hex(0xff90a0));
  FillEllipse(img, x + 6.5f, f - 35, 1.8f, 1.1f, Hex(0xff90a0));
  DrawLine(img, x - 2, f - 34, x + 2, f - 34, Hex(0xc03040), 1);
}

// A wind-up mouse with its key, feet at (x, feet), facing left.
void PaintToyMouse(Image& img, float x, float feet) {
  InkEllipse(img, x, feet - 8, 12, 8, Hex(0xa0a0b0));
  InkEllipse(img, x - 10, feet - 12, 4, 4, Hex(0xe8a0b0), 0.7f);
  InkEllipse(img, x - 12, feet - 7, 1.8f, 1.8f, Hex(0x202020), 0.4f);
  FillEllipse(img, x - 6, feet - 10, 1.3f, 1.3f, Hex(0x101010));
  InkCapsule(img, x + 6, feet - 16, x + 6, feet - 21, 1.2f, Hex(0xe0c040), 0.5f);
  // The two loops of the key touch at x + 6, right above its shaft.
  InkEllipse(img, x + 3, feet - 22, 3, 2, Hex(0xe0c040), 0.5f);
  InkEllipse(img, x + 9, feet - 22, 3, 2, Hex(0xe0c040), 0.5f);
  DrawLine(img, x + 12, feet - 6, x + 20, feet - 10, Hex(0xe8a0b0), 1.2f);
  InkEllipse(img, x - 5, feet - 1, 3, 2, Hex(0x404040), 0.5f);
  InkEllipse(img, x + 6, feet - 1, 3, 2, Hex(0x404040), 0.5f);
}

// Built upwards from the feet: box, spring, head, hat. The bobble on the hat reaches about 64
// pixels above the feet, which is the headroom a caller has to leave.
void PaintJackInTheBox(Image& img, float x, float feet) {
  InkPolygon(img, {{x - 11, feet}, {x + 11, feet}, {x + 11, feet - 20}, {x - 11, feet - 20}}, Hex(0x3080e0));
  DrawSmallText(img, static_cast<int>(x) - 2, static_cast<int>(feet) - 14, "?", Hex(0xffe040));
  // The coils step up 4 pixels at a time and swing 3 pixels left and right. Going from the bottom
  // up lets each one overlap the coil below, and the head then hides part of the top one.
  for (int i = 0; i < 4; ++i) InkEllipse(img, x + (i % 2 ? 3.f : -3.f), feet - 23 - i * 4.f, 5, 2.5f, Hex(0xc0c0c8), 0.5f);
  InkEllipse(img, x, feet - 44, 8, 8, Hex(0xffe0c8));
  InkPolygon(img, {{x - 9, feet - 48}, {x + 9, feet - 48}, {x, feet - 62}}, Hex(0xe03030), 0.7f);
  InkEllipse(img, x, feet - 62, 2.5f, 2.5f, Hex(0xffe040), 0.5f);
  InkEllipse(img, x, feet - 43, 2.5f, 2.2f, Hex(0xff3030), 0.5f);
  FillEllipse(img, x - 3.5f, feet - 47, 1.2f, 1.5f, Hex(0x101010));
  FillEllipse(img, x + 3.5f, feet - 47, 1.2f, 1.5f, Hex(0x101010));
  DrawLine(img, x - 4, feet - 39, x + 4, feet - 39, Hex(0x802020), 1);
}

// Here (x, y) is the top left corner, not the feet: a block resting on a surface needs y + s equal
// to that surface's row.
void ToyBlock(Image& img, float x, float y, float s, Rgb c, char letter) {
  InkPolygon(img, {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}, c, 0.8f);
  InkPolygon(img, {{x + 3, y + 3}, {x + s - 3, y + 3}, {x + s - 3, y + s - 3}, {x + 3, y + s - 3}}, c * 1.2f, 0.5f);
  std::string t(1, letter);
  // Blocks of 28 pixels or more get the letter at three times its size, smaller ones at twice.
  int scale = s >= 28 ? 3 : 2;
  // Steps back from the middle by half of a 5 by 7 letter: 7 and 10 pixels at scale 3, 5 and 7 at
  // scale 2. The 30-pixel block at (8, 146) has its middle at (23, 161), so its letter starts at
  // (16, 151).
  DrawSmallText(img, static_cast<int>(x + s / 2) - 2 * scale - scale / 2, static_cast<int>(y + s / 2) - 3 * scale - scale / 2, t, Hex(0xffffff), scale);
}

void Book(Image& img, float x0, float x1, float y, float h, Rgb cover) {
  InkPolygon(img, {{x0, y}, {x1, y}, {x1, y + h}, {x0, y + h}}, cover, 0.8f);
  FillRect(img, static_cast<int>(x0 + 3), static_cast<int>(y + 2), static_cast<int>(x1 - 3), static_cast<int>(y + 3), Hex(0xf8f0d8));
  DrawLine(img, x0 + 6, y + h / 2 + 1, x1 - 6, y + h / 2 + 1, cover * 0.6f, 1);
}

// Covers rows 0 to 15. The scenes paint their backgrounds from row 16 down and call this last, so
// anything of theirs that strays higher is hidden.
void PaintScoreBar(Image& img, long score, int lives, int sweets) {
  FillGradient(img, 0, 0, 319, 15, Hex(0xff90c8), Hex(0xd04890));
  FillRect(img, 0, 15, 319, 15, Hex(0x601040));
  // Big enough for both texts: the word and space, the longest 64-bit number with its sign and the
  // ending zero come to 27 characters. The buffer is used again for the sweets once the score has
  // been drawn.
  char text[32];
  // Pads to six digits, so 4250 shows as 004250; a longer score is not cut but takes more room to
  // the right.
  std::snprintf(text, sizeof text, "SCORE %06ld", score);
  // The dark copy, one pixel right and down, has to come before the light one to act as its
  // shadow.
  DrawSmallText(img, 7, 5, text, Hex(0x601040));
  DrawSmallText(img, 6, 4, text, Hex(0xffffff));
  for (int h = 0; h < 5; ++h) {
    float hx = 128 + h * 13.0f;
    // There are five hearts whatever the count: the first ones up to lives are bright, the others
    // dim. More than 5 lights the same five, and zero or less lights none.
    Rgb c = h < lives ? Hex(0xff2040) : Hex(0x9a4070);
    FillEllipse(img, hx - 2.5f, 6, 3.2f, 3.2f, c);
    FillEllipse(img, hx + 2.5f, 6, 3.2f, 3.2f, c);
    FillPolygon(img, {{hx - 5.6f, 7}, {hx + 5.6f, 7}, {hx, 13}}, c);
  }
  Candy(img, 222, 8, Hex(0x40c0ff));
  std::snprintf(text, sizeof text, "X%02d", sweets);
  DrawSmallText(img, 235, 5, text, Hex(0x601040));
  DrawSmallText(img, 234, 4, text, Hex(0xffffff));
  DrawSmallText(img, 279, 5, "LOLLY", Hex(0x601040));
  DrawSmallText(img, 278, 4, "LOLLY", Hex(0xfff060));
}

void Clouds(Image& img, uint64_t seed, int count, float yMax, Rgb c) {
  Rng rng = SeedRng(seed);
  for (int i = 0; i < count; ++i) {
    // Three random numbers per cloud, taken in this order, so changing the order moves the clouds
    // for a given seed. yMax should not be below 24, the lower limit of the range.
    float cx = Uniform(rng, 0, 320), cy = Uniform(rng, 24, yMax), s = Uniform(rng, 0.7f, 1.3f);
    // Four puffs centred on cx, with the second and fourth raised. The wide flat ellipse after
    // them joins their lower parts.
    for (int p = 0; p < 4; ++p) FillEllipse(img, cx + (p - 1.5f) * 9 * s, cy - (p % 2) * 4 * s, 10 * s, 8 * s, c);
    FillEllipse(img, cx, cy + 3 * s, 22 * s, 5 * s, c);
  }
}

void PaintCandyLand(Image& img) {
  FillGradient(img, 0, 16, 319, 199, Hex(0x80c8ff), Hex(0xffd8f0));
  Clouds(img, 961, 6, 80, Hex(0xffffff));
  // Rolling hills in mint and pink, with giant lollipops on them.
  for (int layer = 0; layer < 2; ++layer) {
    // The outline starts and ends at the bottom corners, with the ridge sampled every 8 pixels
    // between. Two sine waves of 14 and 8 pixels keep the back ridge within rows 98 to 142 and the
    // front one 28 lower.
    std::vector<Pt> hill{{0, 200}};
    for (int x = 0; x <= 320; x += 8) hill.push_back({static_cast<float>(x), 120 + layer * 28 + 14 * std::sin(x * 0.025f + layer * 2.0f) + 8 * std::sin(x * 0.061f)});
    hill.push_back({320, 200});
    // The pink layer is drawn first and the mint one over it, lower down, so the mint hills seem
    // nearer.
    InkPolygon(img, hill, layer ? Hex(0x90e0a0) : Hex(0xffb0d8), 0.8f);
  }
  Lollipop(img, 40, 92, 14, Hex(0xff5080), Hex(0xfff0f8), 40);
  Lollipop(img, 282, 98, 11, Hex(0x50b0ff), Hex(0xffffff), 34);
  // The gingerbread house.
  InkPolygon(img, {{196, 138}, {236, 138}, {236, 112}, {196, 112}}, Hex(0xb87838));
  // The roof overlaps the top of the wall by 2 pixels and juts out 6 on either side.
  InkPolygon(img, {{190, 114}, {216, 94}, {242, 114}}, Hex(0xfff4f0));
  InkPolygon(img, {{211, 138}, {221, 138}, {221, 124}, {211, 124}}, Hex(0x6a3a18), 0.6f);
  InkEllipse(img, 204, 122, 3, 3, Hex(0x80e0ff), 0.5f);
  InkEllipse(img, 229, 122, 3, 3, Hex(0x80e0ff), 0.5f);
  for (int g = 0; g < 5; ++g) InkEllipse(img, 198 + g * 9.f, 112, 2.2f, 2.2f, g % 2 ? Hex(0xff4040) : Hex(0x40d040), 0.4f);
  // Different seeds give the platforms different drips and sprinkles. The sweets, mouse and
  // heroine below are placed by hand to suit these heights, so a moved platform needs them moved
  // too.
  CakePlatform(img, 14, 118, 168, Hex(0xffa0c8), 962);
  CakePlatform(img, 150, 236, 138, Hex(0xfff8f0), 963);
  CakePlatform(img, 250, 314, 104, Hex(0xffa0c8), 964);
  CakePlatform(img, 60, 126, 96, Hex(0xa0e8ff), 965);
  // A candy-cane post.
  for (int s = 0; s < 10; ++s) FillPolygon(img, {{292, 168 - s * 6.f}, {300, 168 - s * 6.f}, {300, 162 - s * 6.f}, {292, 162 - s * 6.f}}, s % 2 ? Hex(0xff3040) : Hex(0xffffff));
  // Frames the ten 6-pixel bands above, from 168 up to 108; a change to their number or height has
  // to be repeated here.
  StrokePolygon(img, {{292, 168}, {300, 168}, {300, 108}, {292, 108}}, Hex(0x201018), 1);
  Candy(img, 90, 80, Hex(0xff5050));
  Candy(img, 108, 80, Hex(0x50e050));
  Candy(img, 190, 120, Hex(0xffd040));
  Candy(img, 272, 88, Hex(0x40c0ff));
  Star(img, 170, 58, 7, Hex(0xfff060));
  PaintToyMouse(img, 210, 137);
  // Feet at 167 stand on the lowest platform, whose y is 168.
  PaintLolly(img, 64, 167, false);
  PaintScoreBar(img, 4250, 3, 12);
}

void PaintToyRoom(Image& img) {
  // Wallpaper with stars, a skirting board, the floorboards.
  for (int y = 16; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      // Squares of 20 pixels alternate between 0.95 and full brightness, by whether the sum of
      // column and row is even or odd.
      Rgb c = Hex(0xb8d8ff) * (0.95f + 0.05f * (((x / 20) + (y / 20)) % 2));
      PixelAt(img, x, y) = c;
    }
  Rng rng = SeedRng(971);
  for (int i = 0; i < 18; ++i) Star(img, Uniform(rng, 10, 310), Uniform(rng, 26, 140), 4, Hex(0xfff0a0));
  InkRect(img, 228, 36, 292, 88, Hex(0x8a5a2a));
  FillGradient(img, 232, 40, 288, 84, Hex(0x203070), Hex(0x6080d0));
  FillEllipse(img, 270, 54, 7, 7, Hex(0xfff0c0));
  // A second disc in a night-sky blue, shifted right and up, bites into the moon and leaves a
  // crescent. The window bars follow so that they cross both.
  FillEllipse(img, 274, 52, 6, 6, Hex(0x304080));
  FillRect(img, 259, 40, 261, 84, Hex(0x8a5a2a));
  FillRect(img, 232, 61, 288, 63, Hex(0x8a5a2a));
  FillRect(img, 0, 176, 319, 181, Hex(0xffffff));
  // Boards are 6 rows high with a one-pixel joint every 48 pixels. The shift of 37 per row
  // staggers them: the first row has joints at x = 42 and 90, the next at 5 and 53.
  for (int y = 182; y < 200; ++y)
    for (int x = 0; x < 320; ++x) PixelAt(img, x, y) = Hex(0xc08850) * (((x + (y / 6) * 37) % 48 < 1) ? 0.6f : 0.9f + 0.1f * HashNoise(x / 48, y / 6, 972));
  // Toy blocks, a tower of books, a shelf, a train.
  ToyBlock(img, 8, 146, 30, Hex(0xe03030), 'A');
  ToyBlock(img, 38, 146, 30, Hex(0x3080e0), 'B');
  ToyBlock(img, 23, 116, 30, Hex(0x30b040), 'C');
  // The books stack without gaps: the lowest spans rows 162 to 176, the next ends at 162 and the
  // top one at 150.
  Book(img, 100, 180, 162, 14, Hex(0x3050b0));
  Book(img, 106, 172, 150, 12, Hex(0xd04040));
  Book(img, 98, 176, 138, 12, Hex(0x40a060));
  InkRect(img, 200, 118, 316, 124, Hex(0xa06a30));
  InkCapsule(img, 212, 124, 212, 134, 2, Hex(0xa06a30), 0.6f);
  InkCapsule(img, 304, 124, 304, 134, 2, Hex(0xa06a30), 0.6f);
  // This block and the two balls after it touch row 118, the top of the shelf.
  ToyBlock(img, 262, 98, 20, Hex(0xf0b020), 'Z');
  InkEllipse(img, 225, 112, 6, 6, Hex(0x40c0ff), 0.7f);
  FillEllipse(img, 223, 110, 1.8f, 1.8f, Hex(0xffffff));
  InkEllipse(img, 240, 113, 5, 5, Hex(0xff60a0), 0.7f);
  // The little train on the floor.
  InkRect(img, 196, 160, 232, 176, Hex(0xe03030));
  InkRect(img, 218, 148, 232, 160, Hex(0xe03030));
  InkRect(img, 200, 152, 206, 160, Hex(0x303030), 0.6f);
  InkRect(img, 236, 164, 262, 176, Hex(0x3080e0));
  // The wheels come after the engine and the wagon and cover their lower edges.
  for (float wx : {204.0f, 224.0f, 242.0f, 256.0f}) InkEllipse(img, wx, 177, 4, 4, Hex(0x303030), 0.6f);
  Glow(img, 203, 146, 8, Hex(0xffffff), 0.4f);
  Candy(img, 138, 126, Hex(0xff5050));
  Candy(img, 40, 104, Hex(0xffd040));
  Star(img, 272, 84, 6, Hex(0xfff060));
  Lollipop(img, 300, 100, 8, Hex(0xa060ff), Hex(0xffffff), 16);
  PaintJackInTheBox(img, 150, 176);
  // Feet at 124 put her 14 pixels above the top book at 138, in mid leap.
  PaintLolly(img, 140, 124, true);
  PaintScoreBar(img, 18730, 4, 27);
}

void PaintIceCreamNight(Image& img) {
  FillGradient(img, 0, 16, 319, 199, Hex(0x1a0a48), Hex(0x8a3aa0));
  Rng rng = SeedRng(981);
  // Random opacity from 0.3 to 1 makes some stars faint. The moon is drawn later and hides the
  // ones behind it.
  for (int i = 0; i < 90; ++i) BlendPixel(img, RandomInt(rng, 0, 319), RandomInt(rng, 16, 120), Hex(0xffffff), Uniform(rng, 0.3f, 1));
  FillEllipse(img, 262, 44, 16, 16, Hex(0xfff4c0));
  // The same crescent trick as in the toy room, with a disc close to the sky's colour.
  FillEllipse(img, 270, 40, 14, 14, Hex(0x2a1258));
  Glow(img, 256, 46, 30, Hex(0x8060c0), 0.4f);
  // Hills of ice cream: scoops on wafer cones.
  const std::array<Rgb, 4> scoops{Hex(0xffb0d0), Hex(0xfff0d0), Hex(0xa0f0c0), Hex(0xa06a40)};
  for (int c = 0; c < 5; ++c) {
    // Five cones 70 pixels apart, with the second and fourth 18 lower, so the row of hills goes up
    // and down.
    float cx = 20 + c * 70.0f, top = 100 + (c % 2) * 18.0f;
    // The tips reach row 196 or 214, the second past the picture's edge; the sea painted after
    // this loop covers the cones from row 182 down.
    InkPolygon(img, {{cx - 22, top + 16}, {cx + 22, top + 16}, {cx, top + 96}}, Hex(0xd8a050), 0.8f);
    for (int k = 0; k < 4; ++k) DrawLine(img, cx - 18 + k * 10.f, top + 18, cx + 2 - k * 2.f, top + 80, Hex(0xa06a28), 1);
    InkEllipse(img, cx, top + 8, 26, 18, scoops[static_cast<size_t>(c % 4)]);
    // Taking the next colour in the list, and wrapping round at its end, makes sure the two scoops
    // on a cone differ.
    InkEllipse(img, cx + 4, top - 14, 18, 14, scoops[static_cast<size_t>((c + 1) % 4)]);
    InkEllipse(img, cx + 4, top - 30, 5, 5, Hex(0xe02030), 0.7f);
  }
  // One row at a time, from light to dark. The last row has a share of 17/18, so the mix comes
  // close to the second colour without reaching it.
  for (int y = 182; y < 200; ++y) FillRect(img, 0, y, 319, y, Mix(Hex(0x50e0ff), Hex(0x2080c0), (y - 182) / 18.0f));
  // Floating wafer platforms and candles along them.
  auto wafer = [&](float x0, float x1, float y) {
    InkPolygon(img, {{x0, y}, {x1, y}, {x1, y + 9}, {x0, y + 9}}, Hex(0xe8b060), 0.8f);
    for (float x = x0 + 6; x < x1; x += 6) DrawLine(img, x, y + 1, x, y + 8, Hex(0xb07830), 1);
    DrawLine(img, x0 + 1, y + 4.5f, x1 - 1, y + 4.5f, Hex(0xb07830), 1);
  };
  wafer(10, 100, 170);
  wafer(120, 200, 140);
  wafer(220, 310, 112);
  wafer(150, 210, 84);
  for (float cx : {30.0f, 80.0f, 240.0f, 290.0f}) {
    // Candles left of x = 100 stand on the wafer at row 170 and the others on the one at 112. A
    // candle for another wafer would need a further case here.
    float y = cx < 100 ? 170.0f : 112.0f;
    InkRect(img, cx - 2, y - 12, cx + 2, y, Hex(0xfff0f0), 0.6f);
    FillEllipse(img, cx, y - 15, 2, 3, Hex(0xffd040));
    // The glow follows the flame and the candle so that it falls on both.
    Glow(img, cx, y - 15, 10, Hex(0xffa040), 0.6f);
  }
  Candy(img, 160, 126, Hex(0xff50a0));
  Candy(img, 180, 70, Hex(0x50ff90));
  Star(img, 262, 96, 7, Hex(0xfff060));
  Star(img, 140, 116, 5, Hex(0xfff060));
  PaintToyMouse(img, 270, 111);
  PaintLolly(img, 150, 139, false);
  PaintScoreBar(img, 36400, 2, 41);
}

}  // namespace

Image PaintLollypop(int shot) {
  Image img = NewImage(320, 200);
  // Any number other than 1 or 2 gives the night scene. The scenes fill rows 16 to 199 themselves
  // and the score bar the 16 above, so nothing of the blank image is left showing.
  if (shot == 1) PaintCandyLand(img);
  else if (shot == 2) PaintToyRoom(img);
  else PaintIceCreamNight(img);
  return img;
}

}  // namespace pictures
