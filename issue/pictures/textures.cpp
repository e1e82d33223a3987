// Procedural 64x64 wall and floor textures and the skies of the first-person scenes (the
// research base of Blake Stone, the techbase and hell of Doom). Called by firstperson.cpp.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace pictures {

namespace {

// Paints pictures texel by texel from small colour functions. WallTexture and FlatTexture pick a
// painter by its id letter, and MakeTexture runs it over the square, clamping the colour and
// storing the glow the painter reports. The painters keep no state: each works from its texel's
// coordinates, fixed noise seeds and the tints passed in. Inside a painter order matters, since
// later assignments cover earlier ones and an early return skips the shading below it. SkyTexture
// stands apart, with its own size and loop.
constexpr int T = 64;  // texels a side; one texture covers one map cell

using TexelFn = std::function<Rgb(int x, int y, float& glow)>;

// Runs fn once for each texel, row by row. Painters may return colours brighter than white or
// below black, because the clamp is applied here and not in them.
Image MakeTexture(const TexelFn& fn) {
  Image img = NewImage(T, T);
  img.Glow.assign(T * T, 0.0f);
  for (int y = 0; y < T; ++y)
    for (int x = 0; x < T; ++x) {
      // Starts at zero for each texel, so a painter sets glow only where it emits light, and
      // painters that ignore the parameter come out unlit.
      float glow = 0;
      PixelAt(img, x, y) = Clamp(fn(x, y, glow));
      img.Glow[static_cast<size_t>(y) * T + x] = glow;
    }
  return img;
}

// Tileable noise over the texture, scale = lattice cells across it.
float TexNoise(int x, int y, int scale, uint32_t seed, int octaves = 4) {
  // Texel 64 would land exactly on lattice coordinate scale, which is also the period handed to
  // Fbm, so the right edge meets the left. With scale 8, x = 63 gives 7.875 and the next texel
  // would be 8, the same as 0.
  float k = static_cast<float>(scale) / T;
  return Fbm(x * k, y * k, seed, octaves, scale);
}

// Ridges: 1 along thin lines where the noise crosses its middle, 0 elsewhere (cracks, veins).
float Ridge(int x, int y, int scale, uint32_t seed, float sharpness) {
  // Higher sharpness gives thinner lines: the result is zero once the noise is 1 / sharpness or
  // more away from 0.5. With sharpness 10, noise of 0.55 gives 0.5 before the cube and 0.125 after
  // it, so the lines fade quickly at their sides.
  float n = TexNoise(x, y, scale, seed, 4);
  return std::pow(std::max(0.0f, 1 - std::fabs(n - 0.5f) * sharpness), 3.0f);
}

// Bevel of a rectangular plate: +1 on its top and left rims, -1 on its bottom and right rims.
float Bevel(int x, int y, int x0, int y0, int x1, int y1, int rim) {
  // The bounds are inclusive, and texels outside give 0, so callers can add the bevels of separate
  // plates or scale by 1 + k * bevel without a range test.
  if (x < x0 || x > x1 || y < y0 || y > y1) return 0;
  // Where the light top rim meets the dark right rim the two cancel to 0. The bottom left corner
  // stays light, because the left rim is tested before the bottom one.
  if (y - y0 < rim || x - x0 < rim) return (y - y0 < rim && x1 - x < rim) ? 0 : 1;
  if (y1 - y < rim || x1 - x < rim) return -1;
  return 0;
}

Rgb Grime(Rgb c, int x, int y, uint32_t seed, float amount) {
  float n = TexNoise(x, y, 8, seed, 5);
  return c * (1 - amount + 2 * amount * n);
}

// The limit of 2 takes in the diagonal neighbours (1 + 1) but not a texel two steps away (4), so a
// rivet is a full 3 x 3 block.
bool Rivet(int x, int y, int cx, int cy) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 2; }

// --------------------------------------------------------------------------------- techbase ---

Rgb BrownMetal(int x, int y, float&) {
  Rgb base = Grime(Hex(0x7d6444), x, y, 11, 0.22f);
  // Plates are 32 wide and 16 high. The seam factors multiply where they cross, while the rivets
  // come last and replace the colour.
  int band = y % 16;
  if (band == 0) base = base * 1.35f;
  if (band == 15) base = base * 0.55f;
  if (x % 32 == 0) base = base * 0.5f;
  if (x % 32 == 1) base = base * 1.25f;
  if (Rivet(x % 32, band, 5, 7) || Rivet(x % 32, band, 26, 7)) base = Hex(0xb8a078);
  return base;
}

// blockW must divide 64, and the number of rows must be even, or the half-block offset would not
// match up when the texture repeats. The callers use 32 x 16 and 32 x 32.
Rgb StoneBlocks(int x, int y, float&, Rgb tint, int blockW, int blockH) {
  int row = y / blockH;
  int shift = (row % 2) * blockW / 2;
  // The wrap by T gives a block cut by the texture's edge one identity, and so one tone, on both
  // sides. In an odd row with blocks 32 wide the shift is 16, so x = 48..63 and x = 0..15 all give
  // block 0.
  int bx = ((x + shift) % T) / blockW;
  int lx = (x + shift) % blockW, ly = y % blockH;
  float tone = 0.8f + 0.35f * HashNoise(bx, row, 21);
  Rgb c = tint * tone * (0.75f + 0.5f * TexNoise(x, y, 16, 22, 4));
  // Joints return before the rim shading, so they have the same flat colour around every block
  // whatever its tone.
  if (lx == 0 || ly == 0) return tint * 0.3f;
  if (lx == 1 || ly == 1) c = c * 1.3f;
  if (lx == blockW - 1 || ly == blockH - 1) c = c * 0.62f;
  return c;
}

Rgb Computer(int x, int y, float& glow) {
  Rgb c = Grime(Hex(0x45474f), x, y, 31, 0.15f);
  float b = Bevel(x, y, 2, 2, 61, 61, 2);
  c = c * (1 + 0.35f * b);
  if (x >= 7 && x <= 56 && y >= 7 && y <= 34) {
    if (x == 7 || y == 7) return Hex(0x202020);
    if (x == 56 || y == 34) return Hex(0x8a8a90);
    // A screen of green text lines.
    int line = (y - 10) / 4;
    // Text fills two of every four rows. The y >= 10 test is needed because the remainder is
    // negative above that row and would pass as text. One hash sets where the line ends, the other
    // blanks pairs of texels to leave gaps between words.
    bool text = (y - 10) % 4 < 2 && y >= 10 && y <= 31 && x >= 10 &&
                x < 14 + static_cast<int>(HashNoise(line, 0, 33) * 38) && HashNoise(x / 2, line, 34) > 0.3f;
    glow = 1;
    return text ? Hex(0x6cf08c) : Hex(0x0c2614);
  }
  // Rows of lamps below the screen.
  if (y >= 42 && y <= 56 && x >= 8 && x <= 55) {
    int lx = (x - 8) % 8, ly = (y - 42) % 8;
    // Numbers the lamps six to a row, 0 to 11. At x = 20, y = 52 this is 1 + 1 * 6 = 7, so all
    // texels of a lamp share one hash and one colour.
    int id = (x - 8) / 8 + ((y - 42) / 8) * 6;
    if (lx >= 2 && lx <= 4 && ly >= 2 && ly <= 4) {
      float pick = HashNoise(id, 1, 35);
      // The 0.35 here must match the last threshold below, or a lamp with a lit colour would not
      // glow. A pick of 0.6 gives a glowing green lamp, 0.3 a dark one.
      glow = pick > 0.35f ? 1 : 0;
      if (pick > 0.75f) return Hex(0xff4030);
      if (pick > 0.55f) return Hex(0x40ff50);
      if (pick > 0.35f) return Hex(0xffd040);
      return Hex(0x302020);
    }
    return Hex(0x2a2a30);
  }
  return c;
}

Rgb Marble(int x, int y, float&, Rgb dark, Rgb vein) {
  // Broad veins plus finer ones at half strength. The sum can reach 1.5 where they cross, hence
  // the cap in the mix.
  float v = Ridge(x, y, 4, 41, 9) + 0.5f * Ridge(x, y, 8, 42, 12);
  Rgb c = Mix(dark, vein, std::min(1.0f, v)) * (0.85f + 0.3f * TexNoise(x, y, 8, 43));
  float b = Bevel(x, y, 0, 0, 63, 63, 3);
  return c * (1 + 0.3f * b);
}

Rgb Wood(int x, int y, float&) {
  int plank = x / 16, lx = x % 16;
  // Each plank shifts the grain by 23 rows and uses its own noise seed, so the grain breaks at the
  // joints instead of running across them.
  float grain = std::sin((y + plank * 23) * 0.25f + TexNoise(x, y, 8, 51 + plank) * 9) * 0.5f + 0.5f;
  Rgb c = Mix(Hex(0x5a3a1e), Hex(0x8a5c30), grain) * (0.85f + 0.3f * HashNoise(plank, 0, 52));
  if (lx == 0) return Hex(0x1e140a);
  if (lx == 1) c = c * 1.2f;
  if (lx == 15) c = c * 0.7f;
  if ((y % 32 == 6) && (lx == 4 || lx == 11)) c = Hex(0x303030);
  return c;
}

Rgb Support(int x, int y, float&) {
  Rgb c = Grime(Hex(0x4e4a44), x, y, 61, 0.25f);
  // Distance from the middle of the column, which covers x = 23..41. Its brightness falls from 1.1
  // at the centre to 0.78 at dx = 8, which makes it look round, and dx = 9 is the dark outline.
  int dx = std::abs(x - 32);
  if (dx <= 9) {
    c = Hex(0x6a655c) * (1.1f - dx * 0.04f);
    if (dx == 9) c = Hex(0x26241f);
    if ((y % 16 == 4) && dx == 6) c = Hex(0xa09a8a);
  }
  return Grime(c, x, y, 62, 0.12f);
}

Rgb Skin(int x, int y, float&) {
  float bump = TexNoise(x, y, 8, 71, 5);
  Rgb c = Mix(Hex(0x5e2a22), Hex(0xb06a52), bump);
  float vein = Ridge(x, y, 4, 72, 10);
  c = Mix(c, Hex(0x3a0c10), vein * 0.8f);
  if (bump > 0.68f) c = c * 1.25f;  // wet shine on the swellings
  return c;
}

Rgb TechDoor(int x, int y, float& glow) {
  Rgb c = Grime(Hex(0x7a7a80), x, y, 81, 0.15f);
  if (y % 8 == 0) c = c * 0.6f;
  if (y % 8 == 1) c = c * 1.2f;
  if (x == 31 || x == 32) c = Hex(0x202024);
  // Replaces the colour outright, so the warning stripes cover the centre seam and the grooves in
  // the bottom ten rows. Stripes are 5 texels wide along a row.
  if (y >= 54) c = ((x + y) / 5) % 2 ? Hex(0xd8b020) : Hex(0x1a1a1a);
  if (y >= 16 && y <= 22 && (x >= 12 && x <= 20)) {
    glow = 1;
    c = Hex(0xff5030);
  }
  return c;
}

Rgb Jamb(int x, int y, float&) {
  Rgb c = ((x + y) / 6) % 2 ? Hex(0xd0a828) : Hex(0x1c1a16);
  return Grime(c, x, y, 91, 0.2f);
}

Rgb LightPanel(int x, int y, float& glow) {
  Rgb c = Grime(Hex(0x5c5c62), x, y, 101, 0.18f);
  if (x >= 24 && x <= 39 && y >= 4 && y <= 59) {
    // The frame returns before glow is set, so only the tube inside it gives light.
    if (x == 24 || x == 39 || y == 4 || y == 59) return Hex(0x2a2a2e);
    glow = 1;
    return Mix(Hex(0xfafaff), Hex(0xa8c8ff), std::fabs(x - 31.5f) / 8);
  }
  return c * (1 + 0.3f * Bevel(x, y, 0, 0, 63, 63, 2));
}

Rgb Switch(int x, int y, float& glow) {
  Rgb c = Grime(Hex(0x6c6c70), x, y, 111, 0.15f) * (1 + 0.3f * Bevel(x, y, 0, 0, 63, 63, 2));
  if (x >= 20 && x <= 43 && y >= 18 && y <= 45) {
    c = Hex(0x3a3a3e) * (1 + 0.4f * Bevel(x, y, 20, 18, 43, 45, 2));
    if (x >= 28 && x <= 35 && y >= 24 && y <= 31) {
      glow = 1;
      return Hex(0x30e040);
    }
    if (x >= 28 && x <= 35 && y >= 35 && y <= 40) return Hex(0x903020);
  }
  return c;
}

// ------------------------------------------------------------------------------------ hell ---

Rgb RedRock(int x, int y, float&) {
  float n = TexNoise(x, y, 8, 121, 5);
  Rgb c = Mix(Hex(0x3e140c), Hex(0x9a3e22), n);
  float crack = Ridge(x, y, 4, 122, 12);
  return Mix(c, Hex(0x1a0604), crack);
}

Rgb LavaRock(int x, int y, float& glow) {
  float n = TexNoise(x, y, 8, 131, 5);
  Rgb c = Mix(Hex(0x1c100c), Hex(0x4a2a1e), n);
  float vein = Ridge(x, y, 4, 132, 10);
  // Veins weaker than 0.25 stay plain rock. Above that, glow starts at 0.375 and is full from
  // about 0.67, while the colour reaches pure yellow only at 0.875. A vein of 0.5 gives glow 0.75
  // and a mix of 0.4.
  if (vein > 0.25f) {
    glow = std::min(1.0f, vein * 1.5f);
    return Mix(Hex(0xd03008), Hex(0xffe060), std::min(1.0f, (vein - 0.25f) * 1.6f));
  }
  return c;
}

Rgb Brick(int x, int y, float&) {
  int row = y / 8;
  int lx = (x + (row % 2) * 8) % 16, ly = y % 8;
  // Wraps like the block index in StoneBlocks, so the brick split by the edge in odd rows keeps
  // one tone on both halves.
  int id = ((x + (row % 2) * 8) % T) / 16;
  Rgb c = Hex(0x6e2c1c) * (0.75f + 0.45f * HashNoise(id, row, 141));
  c = c * (0.85f + 0.3f * TexNoise(x, y, 16, 142, 3));
  if (lx == 0 || ly == 0) return Hex(0x241812);
  if (ly == 1) c = c * 1.2f;
  if (ly == 7 || lx == 15) c = c * 0.7f;
  return c;
}

Rgb SkullMarble(int x, int y, float& glow) {
  Rgb c = Marble(x, y, glow, Hex(0x24362c), Hex(0x8aa08e));
  // A skull carved in the slab, lit from above.
  float dx = (x - 31.5f) / 13, dy = (y - 27) / 14;
  // Below 1 inside the cranium, an ellipse 13 by 14 texels in radius around (31.5, 27). The jaw is
  // a separate box that overlaps its lower part.
  float r = dx * dx + dy * dy;
  Rgb bone = Hex(0xcab89a);
  bool jaw = std::fabs(x - 31.5f) < 8 && y >= 36 && y <= 45;
  if (r < 1 || jaw) {
    // Falls from 1.15 at the crown to 0.65 at the chin side of the ellipse, and darkens towards
    // the right, matching a light from the upper left.
    float shade = 1.15f - 0.5f * (dy + 1) / 2 - 0.2f * dx;
    Rgb s = bone * shade;
    auto eye = [&](float ex) { return (x - ex) * (x - ex) / 12.0f + (y - 29) * (y - 29) / 14.0f < 1; };
    if (eye(25.5f) || eye(37.5f)) return Hex(0x100806);
    if (std::fabs(x - 31.5f) < 1.6f && y >= 33 && y <= 36) return Hex(0x2a1a12);
    if (jaw && y >= 40 && (x % 3 == 0)) return Hex(0x3a2a1c);
    return s;
  }
  return c;
}

Rgb FleshMetal(int x, int y, float& glow) {
  Rgb c = Skin(x, y, glow);
  if (y < 10 || y > 53) {
    c = Grime(Hex(0x5a5650), x, y, 151, 0.2f);
    if (y == 9 || y == 54) c = Hex(0x1a1816);
    if (Rivet(x % 16, y % 64, 8, 4) || Rivet(x % 16, y % 64, 8, 59)) c = Hex(0xa8a090);
  }
  return c;
}

// ----------------------------------------------------------------------------- research base ---

Rgb BlakePanel(int x, int y, float&) {
  Rgb c = Grime(Hex(0x5e6c80), x, y, 161, 0.12f);
  // The two plates do not overlap, so at most one term is non-zero at a texel. BlakeTech and
  // BlakeStripe paint over this same panel.
  float b = Bevel(x, y, 0, 0, 31, 63, 2) + Bevel(x, y, 32, 0, 63, 63, 2);
  c = c * (1 + 0.35f * b);
  if (Rivet(x % 32, y, 6, 6) || Rivet(x % 32, y, 25, 6) || Rivet(x % 32, y, 6, 57) || Rivet(x % 32, y, 25, 57))
    c = Hex(0xb8c4d4);
  return c;
}

Rgb BlakeTech(int x, int y, float& glow) {
  Rgb c = BlakePanel(x, y, glow);
  if (x >= 10 && x <= 53 && y >= 12 && y <= 40) {
    if (x == 10 || y == 12) return Hex(0x283040);
    if (x == 53 || y == 40) return Hex(0xa0b0c8);
    glow = 1;
    // A base map on the monitor, cyan lines on blue.
    bool grid = (x % 8 == 0 || y % 7 == 0);
    // Sum of the axis distances, which makes a diamond 5 texels across. It is tested before the
    // grid so that the lines do not cut through it.
    bool blip = std::abs(x - 38) + std::abs(y - 24) < 3;
    if (blip) return Hex(0xff4060);
    return grid ? Hex(0x40d8e8) : Hex(0x0c1c48);
  }
  if (y >= 46 && y <= 50 && x >= 12 && x <= 51 && x % 6 < 3) {
    glow = 1;
    // Lamps are 3 texels wide with gaps of 3. The index x / 6 runs from 2 to 8, so the lamps
    // starting at x = 18 and x = 36 are red and the rest green.
    return (x / 6) % 3 == 0 ? Hex(0xff3030) : Hex(0x30ff80);
  }
  return c;
}

Rgb BlakeStripe(int x, int y, float& glow) {
  Rgb c = BlakePanel(x, y, glow);
  if (y >= 26 && y <= 37) c = ((x + y) / 4) % 2 ? Hex(0xe0c020) : Hex(0x202028);
  if (y == 25 || y == 38) c = Hex(0x1a1e26);
  return c;
}

Rgb BlakeOffice(int x, int y, float&) {
  Rgb c = Grime(Hex(0xa89878), x, y, 171, 0.08f);
  if (x % 32 == 0) c = c * 0.7f;
  if (y >= 48) {
    // Wood needs a glow reference but does not write to it, and this painter leaves its own
    // parameter unnamed, so a throwaway variable serves.
    float unused = 0;
    c = Wood(x, y, unused) * 0.9f;
    if (y == 48) c = Hex(0x2a1c10);
  }
  return c;
}

Rgb BlakeDoor(int x, int y, float& glow) {
  Rgb c = Grime(Hex(0x3e5a8a), x, y, 181, 0.1f);
  c = c * (1 + 0.35f * Bevel(x, y, 2, 0, 61, 63, 2));
  // Returns early so that the seam between the leaves also cuts through the yellow band painted
  // below.
  if (x == 31 || x == 32) return Hex(0x141c2c);
  if (y >= 28 && y <= 33 && x >= 4 && x <= 59) c = Hex(0xd8d030);
  if (x >= 44 && x <= 50 && y >= 14 && y <= 20) {
    glow = 1;
    return Hex(0x40ff60);
  }
  return c;
}

Rgb BlakeJamb(int x, int y, float&) {
  Rgb c = Grime(Hex(0x4a5260), x, y, 191, 0.12f);
  if (x % 16 == 0) c = c * 0.6f;
  return c;
}

Rgb LabTiles(int x, int y, float&) {
  Rgb c = Hex(0xd6dde2) * (0.92f + 0.1f * HashNoise(x / 16, y / 16, 201));
  if (x % 16 == 0 || y % 16 == 0) return Hex(0x8a9298);
  if (y >= 40 && y <= 43) c = Hex(0x3a8aa0);
  return c;
}

Rgb Elevator(int x, int y, float& glow) {
  Rgb c = Grime(Hex(0x9a8850), x, y, 211, 0.12f) * (1 + 0.35f * Bevel(x, y, 0, 0, 63, 63, 3));
  if (x >= 26 && x <= 37 && y >= 22 && y <= 41) {
    c = Hex(0x302a18);
    // Two buttons, at rows 25..28 and 35..38, from a pitch of 10. The y < 32 test then tells the
    // upper one from the lower.
    if ((y - 22) % 10 >= 3 && (y - 22) % 10 <= 6 && x >= 29 && x <= 34) {
      glow = 1;
      return (y < 32) ? Hex(0xffe070) : Hex(0xff9040);
    }
  }
  return c;
}

// ----------------------------------------------------------------------------------- flats ---

Rgb FloorTiles(int x, int y, float&, Rgb tint) {
  Rgb c = tint * (0.85f + 0.25f * HashNoise(x / 32, y / 32, 301)) * (0.9f + 0.2f * TexNoise(x, y, 16, 302, 3));
  if (x % 32 == 0 || y % 32 == 0) return tint * 0.45f;
  if (x % 32 == 1 || y % 32 == 1) c = c * 1.15f;
  if ((x % 32 == 16 || y % 32 == 16) && (x % 32 > 8 && x % 32 < 24) && (y % 32 > 8 && y % 32 < 24))
    c = c * 0.8f;
  return c;
}

Rgb Grate(int x, int y, float&) {
  Rgb c = Grime(Hex(0x55524c), x, y, 311, 0.2f);
  int lx = x % 8, ly = y % 8;
  if (lx >= 2 && lx <= 5 && ly >= 2 && ly <= 5) return Hex(0x121210);
  if (lx == 1 || ly == 1) c = c * 1.25f;
  return c;
}

Rgb Liquid(int x, int y, float& glow, Rgb dark, Rgb light, float shine) {
  float n = TexNoise(x, y, 4, 321, 4);
  float swirl = std::sin((x + n * 50) * 0.2f) * std::sin((y + n * 40) * 0.2f) * 0.5f + 0.5f;
  // The whole surface glows evenly, whatever the local colour. The callers choose the strength,
  // from 0.15 to 1.0.
  glow = shine;
  // Noise and swirl of 0.5 each give 0.7 - 0.35 + 0.175 = 0.525, and the squaring in the mix
  // lowers that to about 0.28, so dark liquid prevails and the light colour stays in streaks.
  float t = std::clamp(1.4f * n - 0.35f + 0.7f * swirl * swirl, 0.0f, 1.0f);
  return Mix(dark, light, t * t);
}

Rgb CeilingLight(int x, int y, float& glow) {
  Rgb c = FloorTiles(x, y, glow, Hex(0x505056));
  if (x >= 12 && x <= 51 && y >= 12 && y <= 51) {
    if (x == 12 || y == 12 || x == 51 || y == 51) return Hex(0x303036);
    glow = 1;
    return (x % 8 == 0) ? Hex(0xc8c8c0) : Hex(0xfffff0);
  }
  return c;
}

Rgb CeilingPanels(int x, int y, float&, Rgb tint) {
  Rgb c = Grime(tint, x, y, 331, 0.15f);
  if (x % 16 == 0 || y % 16 == 0) c = c * 0.6f;
  return c;
}

Rgb RockFloor(int x, int y, float&, Rgb a, Rgb b) {
  float n = TexNoise(x, y, 8, 341, 5);
  float crack = Ridge(x, y, 4, 342, 14);
  // The cracks take a darkened form of the first tint, so they suit whichever rock colours the
  // caller passes.
  return Mix(Mix(a, b, n), a * 0.3f, crack);
}

Rgb BlakeCeilingLight(int x, int y, float& glow) {
  Rgb c = CeilingPanels(x, y, glow, Hex(0x8c8c90));
  if (x >= 8 && x <= 55 && y >= 22 && y <= 41) {
    // Set before the frame is told apart, so the grey rim glows too, unlike the frame in
    // CeilingLight.
    glow = 1;
    return (y == 22 || y == 41 || x == 8 || x == 55) ? Hex(0x9a9a9a) : Hex(0xf4f8ff);
  }
  return c;
}

}  // namespace

// Letters are case-sensitive: 'D' and 'd' are different doors. Painters that take tints or sizes
// are wrapped in lambdas to fit TexelFn. An unknown letter gives plain unlit grey rather than an
// error, and each call paints the texture anew.
Image WallTexture(char id) {
  switch (id) {
    case 'B': return MakeTexture(BrownMetal);
    case 'S': return MakeTexture([](int x, int y, float& g) { return StoneBlocks(x, y, g, Hex(0x7c7a74), 32, 16); });
    case 'C': return MakeTexture(Computer);
    case 'M': return MakeTexture([](int x, int y, float& g) { return Marble(x, y, g, Hex(0x1e3a26), Hex(0x7a9a80)); });
    case 'W': return MakeTexture(Wood);
    case 'U': return MakeTexture(Support);
    case 'K': return MakeTexture(Skin);
    case 'D': return MakeTexture(TechDoor);
    case 'J': return MakeTexture(Jamb);
    case 'L': return MakeTexture(LightPanel);
    case 'X': return MakeTexture(Switch);
    case 'R': return MakeTexture(RedRock);
    case 'V': return MakeTexture(LavaRock);
    case 'Q': return MakeTexture(Brick);
    case 'F': return MakeTexture(SkullMarble);
    case 'G': return MakeTexture([](int x, int y, float& g) { return StoneBlocks(x, y, g, Hex(0x5e6a56), 32, 32); });
    case 'H': return MakeTexture(FleshMetal);
    case 'p': return MakeTexture(BlakePanel);
    case 't': return MakeTexture(BlakeTech);
    case 'z': return MakeTexture(BlakeStripe);
    case 'o': return MakeTexture(BlakeOffice);
    case 'd': return MakeTexture(BlakeDoor);
    case 'j': return MakeTexture(BlakeJamb);
    case 'l': return MakeTexture(LabTiles);
    case 'e': return MakeTexture(Elevator);
    default: return MakeTexture([](int, int, float&) { return Hex(0x808080); });
  }
}

// These letters are separate from those of WallTexture: 't' is floor tiles here but a monitor
// panel there. Unknown letters again give a flat grey.
Image FlatTexture(char id) {
  switch (id) {
    case 't': return MakeTexture([](int x, int y, float& g) { return FloorTiles(x, y, g, Hex(0x6c6a66)); });
    case 'g': return MakeTexture(Grate);
    case 'n': return MakeTexture([](int x, int y, float& g) { return Liquid(x, y, g, Hex(0x1c5a10), Hex(0x7cf040), 0.85f); });
    case 'i': return MakeTexture(CeilingLight);
    case 'c': return MakeTexture([](int x, int y, float& g) { return CeilingPanels(x, y, g, Hex(0x6a5438)); });
    case 'b': return MakeTexture([](int x, int y, float& g) { return Liquid(x, y, g, Hex(0x3a0404), Hex(0xa01a12), 0.15f); });
    case 'v': return MakeTexture([](int x, int y, float& g) { return Liquid(x, y, g, Hex(0xb02804), Hex(0xffd850), 1.0f); });
    case 'r': return MakeTexture([](int x, int y, float& g) { return RockFloor(x, y, g, Hex(0x4a1c10), Hex(0x8a4a2a)); });
    case 'm': return MakeTexture([](int x, int y, float& g) { return FloorTiles(x, y, g, Hex(0x56685a)); });
    case 's': return MakeTexture([](int x, int y, float& g) { return RockFloor(x, y, g, Hex(0x4a4640), Hex(0x8a847a)); });
    case 'h': return MakeTexture([](int x, int y, float& g) { return RockFloor(x, y, g, Hex(0x2a1410), Hex(0x5a3024)); });
    case 'w': return MakeTexture(Wood);
    case 'a': return MakeTexture([](int x, int y, float&) {
      // Carpet: a soft mottle and a faint weave.
      float weave = (x + y) % 4 == 0 ? 0.94f : 1.0f;
      return Hex(0x4a5670) * (0.85f + 0.22f * TexNoise(x, y, 16, 351, 3)) * weave;
    });
    case 'k': return MakeTexture([](int x, int y, float& g) { return CeilingPanels(x, y, g, Hex(0x8c8c90)); });
    case 'f': return MakeTexture(BlakeCeilingLight);
    case 'l': return MakeTexture([](int x, int y, float& g) { return FloorTiles(x, y, g, Hex(0xb8c0c4)); });
    default: return MakeTexture([](int, int, float&) { return Hex(0x606060); });
  }
}

// A sky 256 wide (it wraps) and 100 high: clouds over a line of mountains.
Image SkyTexture(int episode) {
  Image sky = NewImage(256, 100);
  Rgb top = episode == 3 ? Hex(0x3a0800) : Hex(0x30343c);
  Rgb low = episode == 3 ? Hex(0xe85a18) : Hex(0x9a8a78);
  Rgb cloud = episode == 3 ? Hex(0xff9a40) : Hex(0xc8c0b4);
  Rgb hills = episode == 3 ? Hex(0x240806) : Hex(0x3a3630);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 256; ++x) {
      float t = y / 99.0f;
      Rgb c = Mix(top, low, t * t);
      // 256 / 32 = 8 lattice cells, the same as the period in the last argument, so the clouds
      // join where the sky wraps. Changing the width or the divisor means changing the period too.
      float n = Fbm(x / 32.0f, y / 14.0f, 401 + episode, 5, 8);
      c = Mix(c, cloud, std::clamp((n - 0.5f) * 2.2f, 0.0f, 1.0f) * (0.3f + 0.5f * t));
      // The fixed second coordinate makes this a single height for each column, the same on every
      // row, so the hills get a clean outline. Rows below it are overpainted.
      float ridge = 60 + 26 * Fbm(x / 32.0f, 0.5f, 402 + episode, 4, 8);
      // The finer rock noise needs a period of 32 to wrap, since 256 / 8 = 32.
      if (y > ridge) c = hills * (0.7f + 0.5f * Fbm(x / 8.0f, y / 8.0f, 403, 3, 32));
      PixelAt(sky, x, y) = Clamp(c);
    }
  return sky;
}

}  // namespace pictures
