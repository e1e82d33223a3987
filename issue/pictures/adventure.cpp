// The Sam & Max screen shots: a cartoon adventure room (the office, a roadside carnival) in flat
// colours with ink outlines, the dog and the rabbity thing, a line of dialogue and the verb and
// inventory bar. Called by make_pictures.cpp.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace pictures {

namespace {

// The room pictures fill rows 0 to 159 and the bar takes the other 40. PaintOffice spells its
// lower edge as a plain 160, so changing this constant alone would part the office from the bar.
constexpr int RoomBottom = 160;

// Corners run clockwise on screen from (x0, y0), since y grows downwards.
std::vector<Pt> Quad(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// The dog in the suit and hat, feet at (x, feet), facing right; about 96 pixels tall.
void PaintSam(Image& img, float x, float feet, float armUp) {
  // The darker suit colour goes to the far arm and leg, the lighter one to the near limbs and the
  // jacket, which keeps overlapping shapes readable.
  Rgb suit = Hex(0x6a78a8), suitDark = Hex(0x4e5a86), fur = Hex(0xa8703e), furDark = Hex(0x7a4c26);
  Rgb hat = Hex(0x8a8a96), shirt = Hex(0xf0f0e8);
  // Painting runs from back to front: shoes, then legs over them, then the jacket, whose hem at
  // feet - 30 hides the tops of the legs at feet - 32.
  InkEllipse(img, x - 8, feet - 3, 9, 4, Hex(0x1a1a1a));
  InkEllipse(img, x + 12, feet - 3, 9, 4, Hex(0x1a1a1a));
  InkCapsule(img, x - 7, feet - 32, x - 8, feet - 6, 6, suitDark);
  InkCapsule(img, x + 9, feet - 32, x + 11, feet - 6, 6, suit);
  // Jacket: pear-shaped, wide at the bottom.
  InkPolygon(img, {{x - 17, feet - 30}, {x + 19, feet - 30}, {x + 16, feet - 52}, {x + 11, feet - 66}, {x - 9, feet - 66}, {x - 15, feet - 52}}, suit);
  InkPolygon(img, {{x - 2, feet - 66}, {x + 8, feet - 66}, {x + 3, feet - 50}}, shirt, 0.6f);
  InkPolygon(img, {{x + 2, feet - 62}, {x + 5, feet - 62}, {x + 4.5f, feet - 50}, {x + 3, feet - 48}, {x + 1.5f, feet - 50}}, Hex(0xc02828), 0.5f);
  DrawLine(img, x + 3, feet - 46, x + 3, feet - 32, Hex(0x303048), 1);
  InkEllipse(img, x + 6, feet - 42, 1.2f, 1.2f, Hex(0x303048), 0.3f);
  InkEllipse(img, x + 6, feet - 37, 1.2f, 1.2f, Hex(0x303048), 0.3f);
  // Arms: the far one hangs, the near one gestures.
  InkCapsule(img, x - 11, feet - 60, x - 16, feet - 38, 4.5f, suitDark);
  InkEllipse(img, x - 16, feet - 35, 4.5f, 4.5f, fur);
  // The elbow rises by armUp and the wrist by 1.4 times as much, so the forearm also tilts. With
  // armUp 4 the elbow is at feet - 52 and the wrist at feet - 61.6; a negative value lowers the
  // arm. Both sleeve pieces share the elbow point and must change together.
  InkCapsule(img, x + 14, feet - 60, x + 24, feet - 48 - armUp, 4.5f, suit);
  InkCapsule(img, x + 24, feet - 48 - armUp, x + 32, feet - 56 - armUp * 1.4f, 4, suit);
  InkEllipse(img, x + 34, feet - 58 - armUp * 1.4f, 4.5f, 4.5f, fur);
  // Head: a big cranium, a long muzzle, floppy ears under a fedora.
  InkEllipse(img, x - 4, feet - 76, 6, 10, furDark);
  // The cranium goes over the dark ear, leaving the ear's lower part showing, and the muzzle and
  // nose then go over the cranium.
  InkEllipse(img, x + 2, feet - 80, 13, 12, fur);
  InkEllipse(img, x + 16, feet - 74, 12, 7.5f, fur);
  InkEllipse(img, x + 27, feet - 77, 4.5f, 3.5f, Hex(0x181818));
  FillEllipse(img, x + 26, feet - 78.5f, 1.5f, 1, Hex(0x9090a0));
  DrawLine(img, x + 10, feet - 70, x + 25, feet - 71, Hex(0x3a2010), 1.2f);
  InkEllipse(img, x + 7, feet - 84, 4.5f, 5, Hex(0xffffff), 0.8f);
  InkEllipse(img, x + 14, feet - 83, 4, 4.5f, Hex(0xffffff), 0.8f);
  // The pupils sit right of the centres of the whites, by 2 and 1.5 pixels, so he looks the way he
  // faces.
  FillEllipse(img, x + 9, feet - 83, 1.5f, 1.8f, Hex(0x101010));
  FillEllipse(img, x + 15.5f, feet - 82, 1.4f, 1.7f, Hex(0x101010));
  InkPolygon(img, {{x - 14, feet - 88}, {x + 22, feet - 88}, {x + 25, feet - 91}, {x - 17, feet - 91}}, hat);
  // The crown starts inside the brim's height, so no gap opens between them. Its middle point is 3
  // pixels lower than the two beside it, which makes the dent.
  InkPolygon(img, {{x - 8, feet - 90}, {x + 15, feet - 90}, {x + 12, feet - 104}, {x + 2, feet - 101}, {x - 5, feet - 104}}, hat);
  // The hat band has no ink of its own and stays half a pixel inside the crown at its foot, so the
  // crown's outline still shows beside it.
  FillPolygon(img, {{x - 7.5f, feet - 90}, {x + 14.5f, feet - 90}, {x + 14, feet - 94}, {x - 7, feet - 94}}, Hex(0x1e1e24));
}

// The hyperkinetic rabbity thing, feet at (x, feet): white, all ears and teeth, about 52 tall.
void PaintMax(Image& img, float x, float feet, bool jumping) {
  Rgb white = Hex(0xf4f4f4), shade = Hex(0xc8c8d4);
  // A jump moves the whole figure up 12 pixels: the shapes below are placed from f, not feet. The
  // shadow is drawn by the caller and stays on the ground, which is what makes the leap readable.
  float lift = jumping ? 12 : 0;
  float f = feet - lift;
  InkEllipse(img, x - 6, f - 3, 6, 3.5f, white);
  InkEllipse(img, x + 7, f - 3, 6, 3.5f, white);
  InkEllipse(img, x, f - 16, 11, 13, white);
  FillEllipse(img, x + 4, f - 12, 6, 7, shade);
  // The shoulders stay at f - 22 while the hands swing from below them to well above: this one
  // goes from f - 14 to f - 36.
  InkCapsule(img, x - 9, f - 22, x - 17, f - (jumping ? 36 : 14), 3, white);
  InkCapsule(img, x + 9, f - 22, x + 17, f - (jumping ? 38 : 16), 3, white);
  // Ears, then the head with its huge grin.
  InkCapsule(img, x - 6, f - 42, x - 10, f - 58, 3.5f, white);
  InkCapsule(img, x + 5, f - 42, x + 8, f - 58, 3.5f, white);
  FillCapsule(img, x - 6.5f, f - 44, x - 9.5f, f - 55, 1.4f, Hex(0xf0b0b8));
  // The head comes after the ears so that it hides their lower ends, which start 2 pixels below
  // its top.
  InkEllipse(img, x, f - 34, 12, 10, white);
  InkPolygon(img, {{x - 9, f - 33}, {x + 10, f - 34}, {x + 6, f - 27}, {x - 5, f - 26.5f}}, Hex(0xb01818), 0.7f);
  for (int t = 0; t < 5; ++t) {
    // Five teeth, each 3 wide at a pitch of 3.6, leave gaps of 0.6 pixel where the red mouth shows
    // through. They start at x - 7 and the last one starts at x + 7.4.
    float tx = x - 7 + t * 3.6f;
    FillPolygon(img, {{tx, f - 33.5f}, {tx + 3, f - 33.6f}, {tx + 1.5f, f - 30.5f}}, white);
  }
  FillEllipse(img, x - 4, f - 39, 1.8f, 2, Hex(0x101010));
  FillEllipse(img, x + 4, f - 39.5f, 1.8f, 2, Hex(0x101010));
}

// Centres one line of dialogue on the 320-pixel picture and gives it a black edge so that it reads
// on any background. Nothing here wraps the text, so a line wider than 320 pixels would start at a
// negative x.
void Speech(Image& img, const std::string& text, int y, Rgb c) {
  int x = 160 - SmallTextWidth(text) / 2;
  // Nine black copies, shifted by -1, 0 and 1 both ways, make the one-pixel edge.
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) DrawSmallText(img, x + dx, y + dy, text, Hex(0x000000));
  // The coloured copy must come last, as it covers the black one at the same place.
  DrawSmallText(img, x, y, text, c);
}

// Draws from back to front: the five surfaces that meet without gaps down to row 160, the lines
// along their joins, the things on the walls, and last the desk. Moving a step earlier would put
// it behind the surfaces painted after it.
void PaintOffice(Image& img) {
  // One-point room: ceiling, back wall, the brick wall at the right, the door wall at the left.
  FillPolygon(img, {{0, 0}, {320, 0}, {250, 18}, {70, 18}}, Hex(0x6a5040));
  // The back wall darkens from 1.05 at row 18 to about 0.86 at row 112. The first stripe begins
  // exactly at the left edge because 70 is a multiple of 14.
  ShadePolygon(img, Quad(70, 18, 250, 112), [](float x, float y) {
    Rgb c = Hex(0xc8a46a) * (1.05f - (y - 18) * 0.002f);
    if (static_cast<int>(x) % 14 < 2) c = c * 0.9f;
    return c;
  });
  // Brightness climbs from 0.8 at the near edge to 1.0 at the corner with the back wall.
  ShadePolygon(img, {{0, 0}, {70, 18}, {70, 112}, {0, 160}}, [](float x, float) { return Hex(0xa8844e) * (0.8f + x / 350); });
  ShadePolygon(img, {{250, 18}, {320, 0}, {320, 160}, {250, 112}}, [](float x, float y) {
    // Depth runs from 0 at the far corner to 1 at the picture's edge. Courses grow from 6 to 10
    // pixels as the wall grows from 94 to 160, so there are about 16 courses at both ends and the
    // joints follow the perspective.
    float depth = (x - 250) / 70;
    float rowH = 6 + depth * 4;
    float top = 18 - depth * 18;
    int row = static_cast<int>((y - top) / rowH);
    float local = std::fmod((y - top), rowH);
    float bw = 14 + depth * 8;
    // Odd courses shift by half a brick. At x = 285, y = 77 the depth is 0.5, the course 8 pixels
    // high and the brick 18 wide: row 8, 4 pixels down, 15 pixels into brick 15, so it is brick
    // and not mortar.
    float bx = std::fmod(x + (row % 2) * bw / 2, bw);
    // The brick number uses the same shift as bx, so the tint changes at the joint and stays the
    // same across one brick.
    Rgb c = Hex(0x9a4030) * (0.85f + 0.3f * HashNoise(static_cast<int>((x + (row % 2) * bw / 2) / bw), row, 931));
    if (local < 1.2f || bx < 1.2f) c = Hex(0xd8c8b0) * 0.8f;
    return c;
  });
  ShadePolygon(img, {{70, 112}, {250, 112}, {320, 160}, {0, 160}}, [](float x, float y) {
    float t = (y - 112) / 48;
    // The floor is 90 pixels wide on either side of x = 160 at the back and 160 at the front, so u
    // is -1 and 1 at the walls in every row and the plank edges converge.
    float u = (x - 160) / (90 + 70 * t);
    // floor, not a cast: a cast rounds towards zero and would merge the two planks beside the
    // centre line into one.
    int plank = static_cast<int>(std::floor(u * 6));
    Rgb c = Hex(0x8a5a30) * (0.85f + 0.25f * HashNoise(plank, 0, 932)) * (0.8f + 0.3f * t);
    // A joint is drawn near whole values of u * 6. The limit is 0.07 at the back and 0.05 in
    // front, because planks are 15 pixels wide there and nearly 27 here, and a fixed limit would
    // thin the far joints.
    if (std::fabs(u * 6 - std::round(u * 6)) < 0.05f + 0.02f * (1 - t)) c = Hex(0x4a2a14);
    return c;
  });
  StrokePolygon(img, {{70, 18}, {250, 18}, {250, 112}, {70, 112}}, Hex(0x2a1a10), 1.2f);
  DrawLine(img, 0, 0, 70, 18, Hex(0x2a1a10), 1.2f);
  DrawLine(img, 320, 0, 250, 18, Hex(0x2a1a10), 1.2f);
  DrawLine(img, 0, 160, 70, 112, Hex(0x2a1a10), 1.2f);
  DrawLine(img, 320, 160, 250, 112, Hex(0x2a1a10), 1.2f);
  // The window with the city outside.
  InkRect(img, 148, 28, 224, 84, Hex(0x6a4020), 1);
  // The sky is inset 4 pixels, and what is left of the brown box around it becomes the window
  // frame.
  FillGradient(img, 152, 32, 220, 80, Hex(0x70a8e8), Hex(0xd8e8f0));
  for (int b = 0; b < 7; ++b) {
    // Seven buildings at a pitch of 10 start at the pane's left edge and the last ends at 220, its
    // right edge. Hashing the index keeps the skyline the same on each run.
    int bx = 152 + b * 10, bh = 14 + static_cast<int>(HashNoise(b, 0, 933) * 26);
    FillRect(img, bx, 80 - bh, bx + 8, 80, Hex(0x8a94a8));
    for (int wy = 80 - bh + 3; wy < 78; wy += 4) FillRect(img, bx + 2, wy, bx + 3, wy + 1, Hex(0xd8e0f0));
  }
  // The glazing bars follow the skyline so that they cross in front of it.
  FillRect(img, 185, 32, 187, 80, Hex(0x6a4020));
  FillRect(img, 152, 55, 220, 57, Hex(0x6a4020));
  // Filing cabinet, a poster, the door with its glass, the coat stand.
  InkRect(img, 80, 58, 108, 112, Hex(0x7a8a6a));
  for (int d = 0; d < 3; ++d) {
    // Drawers 14 high at a pitch of 17 end at row 109, just inside the cabinet's foot at 112.
    InkRect(img, 83, 61 + d * 17.f, 105, 75 + d * 17.f, Hex(0x8a9a78), 0.6f);
    InkRect(img, 90, 66 + d * 17.f, 98, 68 + d * 17.f, Hex(0xc0c0b0), 0.4f);
  }
  InkRect(img, 116, 34, 140, 66, Hex(0xe8e0c0));
  DrawTinyText(img, 118, 37, "WANTED", Hex(0x802020));
  InkEllipse(img, 128, 52, 6, 7, Hex(0xa07050), 0.6f);
  FillEllipse(img, 126, 51, 1, 1, Hex(0x101010));
  FillEllipse(img, 130, 51, 1, 1, Hex(0x101010));
  // The door lies on the left wall, so its top slopes down and its foot slopes up towards the back
  // corner. The glass below follows the same slant.
  InkPolygon(img, {{12, 34}, {54, 44}, {54, 122}, {12, 140}}, Hex(0x7a4a28));
  InkPolygon(img, {{17, 42}, {49, 50}, {49, 80}, {17, 76}}, Hex(0xd8dcc8), 0.6f);
  DrawSmallText(img, 20, 55, "SAM &", Hex(0x202020));
  DrawSmallText(img, 24, 64, "MAX", Hex(0x202020));
  InkEllipse(img, 46, 96, 2.5f, 2.5f, Hex(0xe0c040), 0.5f);
  InkCapsule(img, 62, 60, 62, 118, 1.6f, Hex(0x5a3a1c));
  InkEllipse(img, 62, 120, 8, 2.5f, Hex(0x5a3a1c));
  InkEllipse(img, 58, 66, 5, 7, Hex(0x3a3a3a), 0.6f);
  // The hanging lamp.
  DrawLine(img, 196, 4, 196, 14, Hex(0x202020), 1);
  InkPolygon(img, {{186, 22}, {206, 22}, {200, 13}, {192, 13}}, Hex(0x40a060));
  // The light comes after the wall and the lamp shade, which would otherwise paint over it.
  Glow(img, 196, 26, 30, Hex(0xffe0a0), 0.35f);
  // The desk in front, with the telephone and a mess of papers.
  InkPolygon(img, {{174, 110}, {272, 110}, {286, 122}, {164, 122}}, Hex(0x6a3e1c));
  InkRect(img, 166, 122, 284, 152, Hex(0x5a3416));
  InkRect(img, 172, 126, 220, 136, Hex(0x6a3e1c), 0.6f);
  InkRect(img, 228, 126, 278, 136, Hex(0x6a3e1c), 0.6f);
  InkRect(img, 172, 139, 220, 149, Hex(0x6a3e1c), 0.6f);
  InkRect(img, 228, 139, 278, 149, Hex(0x6a3e1c), 0.6f);
  InkPolygon(img, {{188, 112}, {206, 110}, {212, 116}, {192, 119}}, Hex(0xf0f0e0), 0.5f);
  InkPolygon(img, {{196, 114}, {214, 113}, {218, 119}, {198, 120}}, Hex(0xe8e8d0), 0.5f);
  InkEllipse(img, 252, 113, 10, 4.5f, Hex(0x1a1a1a));
  InkEllipse(img, 252, 108, 9, 3, Hex(0x2a2a2a));
  FillEllipse(img, 252, 112, 4, 2, Hex(0xd0d0d0));
}

void PaintCarnival(Image& img) {
  FillGradient(img, 0, 0, 319, 100, Hex(0x3a7ad8), Hex(0xb8dcf8));
  // A fixed seed repeats the same sky. Each cloud takes two numbers, cx before cy, so another draw
  // inside the loop would move the clouds after it.
  Rng rng = SeedRng(941);
  for (int c = 0; c < 5; ++c) {
    float cx = 20 + c * 66.0f + Uniform(rng, -10, 10), cy = Uniform(rng, 14, 40);
    for (int p = 0; p < 5; ++p) FillEllipse(img, cx + p * 7 - 14, cy + (p % 2) * 3, 9 + (p % 3) * 2, 6 + (p % 2) * 2, Hex(0xffffff));
    FillEllipse(img, cx, cy + 6, 20, 3, Hex(0xd8e8f8));
  }
  // Hills, then the ground and the road.
  ShadePolygon(img, {{0, 96}, {60, 84}, {140, 92}, {220, 80}, {320, 90}, {320, 110}, {0, 110}}, [](float, float y) { return Hex(0x5aa040) * (1.15f - (y - 80) * 0.01f); });
  // These are the same five ridge points as in the fill above; change both together or the ink
  // leaves the hills.
  StrokePolygon(img, {{0, 96}, {60, 84}, {140, 92}, {220, 80}, {320, 90}}, Hex(0x2a4a1a), 1, false);
  // The ground starts at row 106, above the hills' lower edge at 110, so no sky shows between.
  // Dividing by 3 and 2 turns the noise into small flat grains.
  ShadePolygon(img, Quad(0, 106, 320, RoomBottom), [](float x, float y) {
    return Hex(0xd8b078) * (0.9f + 0.2f * HashNoise(static_cast<int>(x) / 3, static_cast<int>(y) / 2, 942));
  });
  InkPolygon(img, {{0, 132}, {320, 118}, {320, 136}, {0, 156}}, Hex(0x6a6a70), 0.8f);
  // The dashes climb 3 pixels for every 56 across, which follows the middle of the road. The f
  // suffixes keep the coordinates float, as an int variable in these braces would be a narrowing
  // error.
  for (int d = 0; d < 6; ++d) FillPolygon(img, {{d * 56.f + 10, 143.5f - d * 3.f}, {d * 56.f + 34, 142.f - d * 3.f}, {d * 56.f + 34, 143.5f - d * 3.f}, {d * 56.f + 10, 145.f - d * 3.f}}, Hex(0xf0e060));
  // The ferris wheel.
  const float wx = 58, wy = 56, wr = 36;
  // The two legs spread from the hub and go first, so the rim, spokes and cars pass in front.
  InkPolygon(img, {{wx - 3, wy}, {wx + 3, wy}, {wx + 22, 108}, {wx + 16, 108}}, Hex(0xb0b0c0), 0.6f);
  InkPolygon(img, {{wx - 3, wy}, {wx + 3, wy}, {wx - 16, 108}, {wx - 22, 108}}, Hex(0xb0b0c0), 0.6f);
  StrokePolygon(img, RegularPolygon(wx, wy, wr, wr, 40), Hex(0x9a3030), 2);
  for (int s = 0; s < 12; ++s) {
    float a = s * 3.14159265f / 6;
    DrawLine(img, wx, wy, wx + wr * std::cos(a), wy + wr * std::sin(a), Hex(0x9a3030), 1);
    // A car hangs from its spoke's end and stays upright at any angle. For s = 3 the end is (58,
    // 92), and the car covers 54 to 62 across and 92 to 98 down.
    InkRect(img, wx + wr * std::cos(a) - 4, wy + wr * std::sin(a), wx + wr * std::cos(a) + 4, wy + wr * std::sin(a) + 6,
            s % 3 == 0 ? Hex(0xf0d040) : s % 3 == 1 ? Hex(0x40a0e0) : Hex(0xe05050), 0.5f);
  }
  InkEllipse(img, wx, wy, 4, 4, Hex(0xe0e0e0), 0.6f);
  // The striped tent with its flag.
  const float tx = 226;
  for (int s = 0; s < 8; ++s) {
    // Eight stripes of 16 pixels run from tx - 64 to tx + 64. The roof piece narrows to the peak
    // but shares its foot and colour with the wall piece below, so the stripes line up at row 76.
    float x0 = tx - 64 + s * 16.0f, x1 = x0 + 16;
    FillPolygon(img, {{tx, 36}, {x0, 76}, {x1, 76}}, s % 2 ? Hex(0xf4f0e8) : Hex(0xd02828));
    FillPolygon(img, Quad(x0, 76, x1, 122), s % 2 ? Hex(0xf4f0e8) : Hex(0xd02828));
  }
  // The outline waits until the stripes are filled, since they have no ink and would cover its
  // inner half.
  StrokePolygon(img, {{tx, 36}, {tx - 64, 76}, {tx - 64, 122}, {tx + 64, 122}, {tx + 64, 76}}, Hex(0x201010), 1.4f);
  DrawLine(img, tx - 64, 76, tx + 64, 76, Hex(0x201010), 1.2f);
  InkPolygon(img, {{tx - 12, 122}, {tx + 12, 122}, {tx + 8, 92}, {tx - 8, 92}}, Hex(0x2a1010));
  DrawLine(img, tx, 36, tx, 22, Hex(0x201010), 1);
  InkPolygon(img, {{tx, 22}, {tx + 14, 25}, {tx, 29}}, Hex(0xf0d040), 0.6f);
  InkRect(img, tx - 40, 80, tx + 40, 90, Hex(0xf0e0a0), 0.8f);
  DrawTinyText(img, static_cast<int>(tx) - TinyTextWidth("FREAK SHOW") / 2, 83, "FREAK SHOW", Hex(0x802010));
  // A giant doughnut on a pole, the roadside attraction.
  InkCapsule(img, 132, 70, 132, 118, 2.2f, Hex(0x8a8a90));
  InkEllipse(img, 132, 52, 26, 22, Hex(0xc08040));
  FillEllipse(img, 132, 50, 22, 17, Hex(0xf080b0));
  for (int k = 0; k < 14; ++k) {
    // Steps of 0.45 end at 5.85, just short of a full turn of about 6.28, so the last sprinkle
    // does not land on the first.
    float a = k * 0.45f;
    FillCapsule(img, 132 + 17 * std::cos(a), 50 + 13 * std::sin(a), 132 + 19 * std::cos(a + 0.12f), 50 + 14 * std::sin(a + 0.12f), 0.9f,
                k % 3 == 0 ? Hex(0x40c0f0) : k % 3 == 1 ? Hex(0xf0f040) : Hex(0xffffff));
  }
  // The hole is painted in a sky-like blue, not cut out, so it has to follow the dough and the
  // icing.
  InkEllipse(img, 132, 52, 8, 6.5f, Hex(0x8ab8e8));
  // The old black-and-white sedan.
  const float cx = 24, cy = 138;
  InkPolygon(img, {{cx - 22, cy}, {cx + 58, cy - 6}, {cx + 60, cy - 16}, {cx + 40, cy - 18}, {cx + 30, cy - 30}, {cx + 4, cy - 28}, {cx - 6, cy - 16}, {cx - 22, cy - 14}}, Hex(0x1a1a1e));
  InkPolygon(img, {{cx + 6, cy - 26}, {cx + 28, cy - 28}, {cx + 36, cy - 18}, {cx - 2, cy - 16}}, Hex(0xf0f0f0), 0.6f);
  FillPolygon(img, {{cx + 9, cy - 24}, {cx + 17, cy - 25}, {cx + 17, cy - 18}, {cx + 2, cy - 17}}, Hex(0x80b8e0));
  FillPolygon(img, {{cx + 20, cy - 25}, {cx + 27, cy - 26}, {cx + 33, cy - 19}, {cx + 20, cy - 18}}, Hex(0x80b8e0));
  InkEllipse(img, cx - 6, cy, 8, 8, Hex(0x202020));
  // The front wheel is 4 pixels higher than the rear one because the car stands on the sloping
  // road.
  InkEllipse(img, cx + 40, cy - 4, 8, 8, Hex(0x202020));
  FillEllipse(img, cx - 6, cy, 3, 3, Hex(0xc0c0c8));
  FillEllipse(img, cx + 40, cy - 4, 3, 3, Hex(0xc0c0c8));
  InkEllipse(img, cx + 16, cy - 31, 3, 2, Hex(0xff3030), 0.5f);
}

// A 30 by 30 box with its corner at (x, y). Dark top and left edges with light bottom and right
// ones make it look sunken; the light edges come last and win the shared corners.
void Slot(Image& img, int x, int y) {
  FillRect(img, x, y, x + 29, y + 29, Hex(0x2a1a14));
  FillRect(img, x, y, x + 29, y, Hex(0x0a0604));
  FillRect(img, x, y, x, y + 29, Hex(0x0a0604));
  FillRect(img, x, y + 29, x + 29, y + 29, Hex(0x8a6a50));
  FillRect(img, x + 29, y, x + 29, y + 29, Hex(0x8a6a50));
}

// Here selected is the index of the verb to frame, 0 to 3; any other value frames none.
void PaintVerbBar(Image& img, int selected) {
  ShadePolygon(img, Quad(0, RoomBottom, 320, 200), [](float x, float y) {
    return Hex(0x5a3a28) * (0.8f + 0.3f * Fbm(x / 10, y / 10, 951, 3));
  });
  FillRect(img, 0, RoomBottom, 319, RoomBottom, Hex(0x0a0604));
  FillRect(img, 0, RoomBottom + 1, 319, RoomBottom + 1, Hex(0xb08a60));
  // The order must match the cases of the switch below, which draw the icons by the same index.
  const std::array<const char*, 4> verbs{"WALK", "LOOK", "GET", "TALK"};
  for (int v = 0; v < 4; ++v) {
    // The pitch of 33 is a 30-pixel slot and a 3-pixel gap. The verbs end at x = 133, clear of the
    // first inventory slot at 150.
    int x = 5 + v * 33, y = RoomBottom + 4;
    Slot(img, x, y);
    if (v == selected) StrokePolygon(img, Quad(x + 1.5f, y + 1.5f, x + 28.5f, y + 28.5f), Hex(0xffd040), 1.2f);
    // The icon centre sits slightly above the slot's middle to leave room for the word at y + 23.
    float cx = x + 15.0f, cy = y + 13.0f;
    switch (v) {
      case 0:
        InkEllipse(img, cx, cy + 2, 9, 5, Hex(0x3a2a1a));
        InkEllipse(img, cx - 6, cy - 2, 4, 5, Hex(0x3a2a1a));
        break;
      case 1:
        InkEllipse(img, cx, cy, 10, 6, Hex(0xffffff));
        InkEllipse(img, cx + 1, cy, 4, 4.5f, Hex(0x3a7ad0), 0.5f);
        FillEllipse(img, cx + 1, cy, 1.8f, 2.2f, Hex(0x101010));
        break;
      case 2:
        InkPolygon(img, {{cx - 8, cy + 8}, {cx - 9, cy - 2}, {cx - 6, cy - 9}, {cx - 3, cy - 2}, {cx - 2, cy - 10}, {cx + 1, cy - 2}, {cx + 3, cy - 9}, {cx + 5, cy - 1}, {cx + 9, cy - 4}, {cx + 7, cy + 8}}, Hex(0xe8b890));
        break;
      default:
        InkEllipse(img, cx, cy, 10, 6, Hex(0xc02030));
        FillEllipse(img, cx, cy, 7, 2.5f, Hex(0x300808));
        FillRect(img, static_cast<int>(cx - 5), static_cast<int>(cy - 2), static_cast<int>(cx + 5), static_cast<int>(cy - 1), Hex(0xffffff));
        break;
    }
    DrawTinyText(img, x + 15 - TinyTextWidth(verbs[static_cast<size_t>(v)]) / 2, y + 23, verbs[static_cast<size_t>(v)], Hex(0xf0e0c0));
  }
  // The inventory: a revolver, a torch, a banana, a key, a bowling ball, a road map.
  for (int i = 0; i < 5; ++i) Slot(img, 150 + i * 33, RoomBottom + 4);
  // About the middle of the slots, which cover rows 164 to 193. The items below follow RoomBottom
  // through y, but their x values are written out and do not move with the slots.
  float y = RoomBottom + 19;
  InkPolygon(img, {{156, y - 4.f}, {174, y - 4.f}, {174, y - 1.f}, {164, y - 1.f}, {162, y + 8.f}, {157, y + 8.f}, {159, y - 1.f}}, Hex(0x5a5a66), 0.6f);
  InkCapsule(img, 189, y + 4.f, 205, y - 6.f, 3.2f, Hex(0xe8c020), 0.6f);
  FillEllipse(img, 205, y - 6.f, 2.5f, 2.5f, Hex(0xfff8c0));
  ShadePolygon(img, {{220, y - 8.f}, {224, y - 6.f}, {232, y + 2.f}, {242, y + 4.f}, {240, y + 7.f}, {230, y + 6.f}, {222, y}}, [](float, float) { return Hex(0xf4d840); });
  StrokePolygon(img, {{220, y - 8.f}, {224, y - 6.f}, {232, y + 2.f}, {242, y + 4.f}, {240, y + 7.f}, {230, y + 6.f}, {222, y}}, Hex(0x3a2a08), 1);
  InkEllipse(img, 258, y - 3.f, 4.5f, 4.5f, Hex(0xe0b030), 0.6f);
  // The slot's own fill colour makes this look like a hole through the key's ring.
  FillEllipse(img, 258, y - 3.f, 1.8f, 1.8f, Hex(0x2a1a14));
  InkRect(img, 262, y - 4.f, 275, y - 2.f, Hex(0xe0b030), 0.5f);
  InkRect(img, 271, y - 2.f, 273, y + 2.f, Hex(0xe0b030), 0.4f);
  InkEllipse(img, 297, y, 10, 10, Hex(0x303a8a));
  FillEllipse(img, 294, y - 4.f, 1.4f, 1.4f, Hex(0x101010));
  FillEllipse(img, 299, y - 5.f, 1.4f, 1.4f, Hex(0x101010));
  FillEllipse(img, 297, y - 1.f, 1.4f, 1.4f, Hex(0x101010));
  Glow(img, 293, y - 5.f, 6, Hex(0x8090ff), 0.4f);
}

}  // namespace

// Shot 1 is the office and any other number the carnival. In both, shadows go down before the
// figures and the bar comes last, from row 160 down. Feet at 157 or less keep the shoes above it.
Image PaintSamAndMax(int shot) {
  Image img = NewImage(320, 200);
  if (shot == 1) {
    PaintOffice(img);
    FillEllipse(img, 118, 156, 26, 4, Hex(0x3a2010));
    FillEllipse(img, 76, 156, 14, 3, Hex(0x3a2010));
    PaintMax(img, 76, 157, false);
    PaintSam(img, 116, 157, 4);
    Speech(img, "WELL, MAX, ANOTHER CASE, ANOTHER DOLLAR.", 6, Hex(0xa8c8ff));
    PaintVerbBar(img, 1);
  } else {
    PaintCarnival(img);
    FillEllipse(img, 152, 154, 26, 4, Hex(0x8a6a40));
    FillEllipse(img, 290, 153, 14, 3, Hex(0x8a6a40));
    PaintSam(img, 150, 155, -3);
    // Jumping lifts him 12 pixels from 154 to 142, while his shadow stays at 153.
    PaintMax(img, 290, 154, true);
    Speech(img, "SAM, LOOK! THE WORLD'S BIGGEST DOUGHNUT!", 6, Hex(0xffffff));
    PaintVerbBar(img, 2);
  }
  return img;
}

}  // namespace pictures
