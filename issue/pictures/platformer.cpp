// The Duke Nukem II screen shots: a side-scrolling level of 16x16 tiles over a backdrop, the hero
// and the robots as pixel art, and the status panels at the right and the bottom. Called by
// make_pictures.cpp.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace pictures {

namespace {

// Paints one of three fixed side-scroller screens into a 320 by 200 image from tables of
// characters. PaintNukem picks a shot, paints the backdrop, lays a grid of character-coded tiles
// over it, adds creatures, pickups, the hero and his gunfire, and finishes with the panels. The
// order of painting is the layering: later calls cover earlier ones, and DrawPanelFrame must
// follow the scene because it wipes whatever spilled outside the view. The constants here bind
// these steps: the view spans x 8 to 263 and y 8 to 167, and tiles, backdrop and frame are all
// measured from them.
constexpr int ViewX = 8, ViewY = 8, Tile = 16, Cols = 16, Rows = 10;

// Runs in parallel with ArtColours: k, the first key, goes with the first colour and y with the
// second. A new key needs its colour at the same position, or the colours after it shift. The dot
// in the drawings has no key here.
const std::string ArtKeys = "kysoghrdbnwmexlcRWGgtp";
const std::vector<Rgb> ArtColours{
    Hex(0x100c10), Hex(0xf8d848), Hex(0xf0c8a0), Hex(0xb89018), Hex(0x202028), Hex(0xc08060),
    Hex(0xd02820), Hex(0x801410), Hex(0x3050c0), Hex(0x1c2a70), Hex(0x4a2c18), Hex(0x9aa0b0),
    Hex(0x4a505c), Hex(0x6a4020), Hex(0xe8f0ff), Hex(0x40e0ff), Hex(0xff2818), Hex(0xffffff),
    Hex(0x58c040), Hex(0x2a7a20), Hex(0xa0f080), Hex(0xe070ff)};

// The hero, facing right with his gun.
const std::vector<std::string> Hero{
    "....kkkkkk........", "...kyyyyyyk.......", "..kyyyyyyyyk......", "..koyyyyyyok......",
    "..kssssssssk......", "..ksgggggggk......", "..kssssshssk......", "...kssssssk.......",
    "....khsshk........", "...kkrrrrkk.......", "..ksrrrrrrsk......", ".ksrrrrrrrrsk.....",
    ".ksrdrrrrrdssmmmmk", ".kshdrrrrrdsseeeek", ".kshdrrrrrdkmmk...", ".kskrrrrrrrk.kk...",
    "..ksdrrrrrdk......", "..kxxxxxxxxk......", "..kbbbbbbbbk......", "..kbbbnnbbbk......",
    "..kbbbkkbbbk......", "..kbbnkkbbbk......", "..kbbnk.kbbk......", "..kbbnk.kbbk......",
    "..kbbnk.kbbk......", "..kbbnk.kbbk......", "..kbbnk.kbbk......", ".kwwwwk.kwwwk.....",
    ".kwwwwwkkwwwwk....", ".kkkkkkkkkkkkk...."};

// Eleven rows high, so a robot placed at y 101 ends at 112, which is the top edge of tile row 7 (7
// * 16). Adding or removing rows means moving the y values in PaintNukem.
const std::vector<std::string> TechBot{
    "....kkkkkkk.....", "...kmmmmmmmk....", "..kmllmmmmmmk...", "..kmlkRRkmmmk...",
    "..kmmkRRkmmmk...", "..kmmmmmmmmmk...", ".kkkkkkkkkkkkk..", ".keeeeeeeeeeek..",
    "kemkemkemkemkek.", "keeeeeeeeeeeeek.", ".kkkkkkkkkkkkk.."};

const std::vector<std::string> Drone{
    "kk....kkkk....kk", "kmk..kmmmmk..kmk", ".kmkkmllmmmkkmk.", "..kmmmlRRmmmmk..",
    "...kmmmRRmmmk...", "....kkmmmmkk....", "......kkkk......"};

// Nine rows high: placed at y 103 it rests on tile row 7, at y 39 on row 3.
const std::vector<std::string> Slug{
    "......kkkk........", ".....kGGGGk..k.k..", "....kGttGGGkkGkGk.", "...kGGtGGGGGGGGGk.",
    "..kGGGGGGGWGkWGk..", ".kGGGGGGGGGGGGk...", "kGGGgGGGgGGGGGk...", "kgggggggggggggk...",
    ".kkkkkkkkkkkkk...."};

const std::vector<std::string> Soda{
    ".kkkkkk.", "kllllllk", "krrrrrrk", "krWWWWrk", "krrrrrrk", "krrWWrrk",
    "krrrrrrk", "krrrrrrk", "kllllllk", ".kkkkkk."};

const std::vector<std::string> Gem{
    "...kkk...", "..kcWck..", ".kccWcck.", "kccccccck", ".kccccck.", "..kccck..", "...kck...", "....k...."};

// FillRect takes inclusive corners, hence the - 1 on each far edge. Light comes from the top left:
// top and left edges are brightened, bottom and right darkened. The edges overlap in the corners,
// where the later one wins, so the right edge owns both corners on its side.
void Bevelled(Image& img, int x, int y, int w, int h, Rgb c) {
  FillRect(img, x, y, x + w - 1, y + h - 1, c);
  FillRect(img, x, y, x + w - 1, y, c * 1.45f);
  FillRect(img, x, y, x, y + h - 1, c * 1.25f);
  FillRect(img, x, y + h - 1, x + w - 1, y + h - 1, c * 0.45f);
  FillRect(img, x + w - 1, y, x + w - 1, y + h - 1, c * 0.6f);
}

// Scales the pixels already there, so it must run after the base colour is painted. With noise
// from 0 to 1 the factor runs from 1 - amount to 1 + amount: an amount of 0.12 gives 0.88 to 1.12.
// The noise depends on image position and seed, so it does not repeat from tile to tile even with
// one seed.
void Noisy(Image& img, int x, int y, int w, int h, float amount, uint32_t seed) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (x + i >= 0 && y + j >= 0 && x + i < img.W && y + j < img.H) {
        Rgb& p = PixelAt(img, x + i, y + j);
        p = Clamp(p * (1 - amount + 2 * amount * HashNoise(x + i, y + j, seed)));
      }
}

// tx and ty are grid cells, not pixels, and also vary details between neighbours. Kinds that don't
// fill their square, such as girders, gratings and ladders, let the backdrop show through, so
// PaintBackdrop has to come first. style changes just the girder and the liquid.
void PaintTile(Image& img, char kind, int tx, int ty, int style) {
  int x = ViewX + tx * Tile, y = ViewY + ty * Tile;
  switch (kind) {
    case '#': {  // brick
      // The dark fill is the mortar; it stays visible in the gaps the bricks leave.
      FillRect(img, x, y, x + 15, y + 15, Hex(0x3a1c14));
      for (int r = 0; r < 2; ++r)
        for (int b = -1; b < 2; ++b) {
          // The lower course is shifted by 4, so its bricks are cut at the tile edges. There b =
          // -1 gives columns 0 to 3 and b = 1 gives 13 to 15: 4 and 3 pixels that join into one
          // 7-pixel brick across two adjoining tiles. In the upper course b = -1 ends before the
          // tile starts and is dropped by the width test.
          int bx = x + b * 8 + (r % 2) * 4 + 1;
          int x0 = std::max(x, bx), x1 = std::min(x + 15, bx + 6);
          if (x1 > x0) Bevelled(img, x0, y + r * 8 + 1, x1 - x0 + 1, 7, Hex(0x8a3a24));
        }
      Noisy(img, x, y, 16, 16, 0.12f, 801);
      break;
    }
    case 'W':  // wall with a lit window
      // The window is cut into an ordinary brick tile, so changes to the brick case show up here
      // too.
      PaintTile(img, '#', tx, ty, style);
      FillRect(img, x + 3, y + 3, x + 12, y + 12, Hex(0x201818));
      FillGradient(img, x + 4, y + 4, x + 11, y + 11, Hex(0xffe890), Hex(0xd88a30));
      FillRect(img, x + 7, y + 4, x + 8, y + 11, Hex(0x3a2418));
      break;
    case 'T':  // alien tech block
      Bevelled(img, x, y, 16, 16, Hex(0x3a4a48));
      Bevelled(img, x + 3, y + 3, 10, 10, Hex(0x2a3634));
      // The light is violet where tx + ty divides by 3 and green elsewhere, which puts the violet
      // ones on diagonals.
      FillRect(img, x + 5, y + 7, x + 10, y + 8, (tx + ty) % 3 ? Hex(0x60ff80) : Hex(0xe070ff));
      break;
    case 'R':  // cave rock
      Bevelled(img, x, y, 16, 16, Hex(0x6a4a32));
      // The seed differs per cell, and the pit below moves with the cell as well: tx 1, ty 2 gives
      // 9 % 6 = 3, so it covers columns 7 to 9. The largest shift, 5, still ends at column 11,
      // inside the tile.
      Noisy(img, x, y, 16, 16, 0.25f, 803 + static_cast<uint32_t>(tx * 31 + ty));
      FillRect(img, x + 4 + (tx * 7 + ty) % 6, y + 5, x + 6 + (tx * 7 + ty) % 6, y + 6, Hex(0x3a2418));
      break;
    case 'S':  // steel plate
      Bevelled(img, x, y, 16, 16, Hex(0x5a6478));
      FillRect(img, x + 2, y + 2, x + 2, y + 2, Hex(0xc0c8d8));
      FillRect(img, x + 13, y + 13, x + 13, y + 13, Hex(0x202430));
      break;
    case '=': {  // girder: a truss half a tile high
      Rgb steel = style == 1 ? Hex(0x4a8a7a) : Hex(0x5a78b0);
      FillRect(img, x, y, x + 15, y + 1, steel * 1.4f);
      FillRect(img, x, y + 7, x + 15, y + 8, steel * 0.7f);
      for (int i = 0; i < 16; ++i) {
        // h climbs 0, 2, 4, 6 and falls back 6, 4, 2, 0 over eight columns. Halved, it moves the
        // two-pixel strut from rows 1 and 2 down to rows 4 and 5 and up again, so a tile holds two
        // V shapes between the rails.
        int k = i % 8, h = k < 4 ? k * 2 : (7 - k) * 2;
        FillRect(img, x + i, y + 1 + h / 2, x + i, y + 2 + h / 2, steel);
      }
      FillRect(img, x, y + 9, x + 15, y + 9, Hex(0x101018));
      break;
    }
    case 'G':  // grating
      FillRect(img, x, y, x + 15, y + 3, Hex(0x606a6a));
      for (int i = 1; i < 16; i += 3) FillRect(img, x + i, y + 1, x + i, y + 2, Hex(0x1a2020));
      // Painted after the holes but one row above them, so the lit edge stays unbroken.
      FillRect(img, x, y, x + 15, y, Hex(0xa0b0b0));
      break;
    case 'H':  // ladder
      FillRect(img, x + 2, y, x + 3, y + 15, Hex(0x9a9aa0));
      FillRect(img, x + 12, y, x + 13, y + 15, Hex(0x6a6a70));
      for (int r = 2; r < 16; r += 5) FillRect(img, x + 4, y + r, x + 11, y + r + 1, Hex(0x8a8a90));
      break;
    case 'B':  // crate
      Bevelled(img, x, y, 16, 16, Hex(0x9a6a34));
      DrawLine(img, x + 2.f, y + 2.f, x + 14.f, y + 14.f, Hex(0x5a3a18), 1.5f);
      DrawLine(img, x + 14.f, y + 2.f, x + 2.f, y + 14.f, Hex(0x5a3a18), 1.5f);
      break;
    case 'P':  // vertical pipe
      for (int i = 3; i < 13; ++i) {
        // u runs from 0 to 1 across the ten columns, and the sine makes the middle brightest: the
        // factor is 0.5 at the sides and close to 1.3 in the centre, which reads as round. The
        // collar below sticks out one pixel on both sides.
        float u = (i - 3) / 9.0f;
        FillRect(img, x + i, y, x + i, y + 15, Hex(0x7a8a90) * (0.5f + 0.8f * std::sin(u * 3.14159f)));
      }
      FillRect(img, x + 2, y + 6, x + 13, y + 7, Hex(0x3a4448));
      break;
    case '^':  // spikes
      FillRect(img, x, y + 12, x + 15, y + 15, Hex(0x3a3a40));
      // Four spikes, each 4 wide, fill the 16 pixels exactly, so a row of these tiles shows no
      // gap.
      for (int s = 0; s < 4; ++s) FillPolygon(img, {{x + s * 4.f, y + 12.f}, {x + s * 4 + 2.f, y + 3.f}, {x + s * 4 + 4.f, y + 12.f}}, Hex(0xc8c8d0));
      break;
    case '~': {  // acid (alien base) or lava (cave)
      Rgb top = style == 2 ? Hex(0xffe060) : Hex(0xb0ff60), deep = style == 2 ? Hex(0xc02808) : Hex(0x20a020);
      FillGradient(img, x, y + 3, x + 15, y + 15, top, deep);
      // The surface alternates between one and two pixels of height in steps of three columns. The
      // tx * 3 term carries the pattern over tile borders: column 15 of tile 2 gives 21 / 3 = 7
      // and column 0 of tile 3 gives 9 / 3 = 3, both odd, so the step continues instead of
      // breaking after one column.
      for (int i = 0; i < 16; ++i) FillRect(img, x + i, y + 2 + ((i + tx * 3) / 3) % 2, x + i, y + 3, top * 1.1f);
      break;
    }
    case 'C':  // computer
      Bevelled(img, x, y, 16, 16, Hex(0x4a4a58));
      FillRect(img, x + 2, y + 2, x + 13, y + 8, Hex(0x082010));
      // Uneven bars stand for lines of text. The remainder is at most 8, so a bar ends by column
      // 11, within the screen; tx makes computers standing side by side differ.
      for (int r = 3; r < 8; r += 2) FillRect(img, x + 3, y + r, x + 3 + (r * 5 + tx) % 9, y + r, Hex(0x50ff70));
      FillRect(img, x + 3, y + 11, x + 4, y + 12, Hex(0xff3020));
      FillRect(img, x + 7, y + 11, x + 8, y + 12, Hex(0x30ff40));
      break;
    // A dot, or any other unlisted character, paints nothing and leaves the backdrop.
    default: break;
  }
}

void PaintBackdrop(Image& img, int style) {
  // The generator starts from a fixed seed per style. An extra draw in the middle shifts the
  // numbers for all that follows in that scene.
  Rng rng = SeedRng(810 + static_cast<uint64_t>(style));
  int x0 = ViewX, y0 = ViewY, x1 = ViewX + Cols * Tile - 1, y1 = ViewY + Rows * Tile - 1;
  if (style == 0) {  // the city at night
    FillGradient(img, x0, y0, x1, y1, Hex(0x0a0a30), Hex(0x5a2a6a));
    for (int i = 0; i < 60; ++i) BlendPixel(img, RandomInt(rng, x0, x1), RandomInt(rng, y0, y0 + 70), Hex(0xffffff), Uniform(rng, 0.3f, 1));
    // The far layer goes first, in a lighter tone; the near one has a lower range of roof heights
    // and partly covers it.
    for (int layer = 0; layer < 2; ++layer) {
      Rgb body = layer ? Hex(0x1a1838) : Hex(0x2a2450);
      // Starting 10 pixels left of the view lets the first building be cut by the edge. The last
      // may run past the right edge too; DrawPanelFrame covers both overhangs. The step is at the
      // end of the body, because it depends on the random width.
      for (int bx = x0 - 10; bx < x1;) {
        int w = RandomInt(rng, 14, 30), top = RandomInt(rng, y0 + 30 + layer * 30, y0 + 90 + layer * 20);
        FillRect(img, bx, top, bx + w, y1, body);
        for (int wy = top + 3; wy < y1; wy += 5)
          for (int wx = bx + 2; wx < bx + w - 1; wx += 4)
            if (NextRandom(rng) % 3 == 0) FillRect(img, wx, wy, wx + 1, wy + 1, layer ? Hex(0xffd870) : Hex(0x8a80c0));
        bx += w + RandomInt(rng, 1, 6);
      }
    }
    FillRect(img, x0 + 150, y0 + 40, x0 + 190, y0 + 48, Hex(0x200818));
    DrawSmallText(img, x0 + 152, y0 + 41, "NUKEM", Hex(0xff40a0));
    Glow(img, x0 + 170, y0 + 44, 26, Hex(0xff2080), 0.3f);
  } else if (style == 1) {  // the alien base: a nebula and a ringed planet
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        // The noise is stretched to gain contrast: 0.25 and below gives the dark colour, 0.875 and
        // above the full violet, and 0.5 lands at 0.4. A second, finer noise adds a tint where it
        // exceeds 0.4. Whole pixels are replaced, so stars, planet and spires have to follow.
        float n = Fbm(x / 40.0f, y / 30.0f, 811, 5);
        PixelAt(img, x, y) = Mix(Hex(0x0a0418), Hex(0x5a1a6a), std::clamp(n * 1.6f - 0.4f, 0.0f, 1.0f)) +
                             Hex(0x102a30) * std::clamp(Fbm(x / 20.0f, y / 20.0f, 812, 4) - 0.4f, 0.0f, 1.0f);
      }
    for (int i = 0; i < 80; ++i) BlendPixel(img, RandomInt(rng, x0, x1), RandomInt(rng, y0, y1), Hex(0xffffff), Uniform(rng, 0.2f, 1));
    LitEllipse(img, x0 + 190, y0 + 46, 26, 26, Hex(0x4aa08a), 0.2f);
    StrokePolygon(img, RegularPolygon(x0 + 190, y0 + 46, 44, 9, 40, 0.2f), Hex(0xc0e0d0), 1.5f);
    for (int s = 0; s < 7; ++s) {
      // Seven spires at x 22 to 250; the base lies one pixel below the view so that no gap opens
      // at the bottom.
      float sx = x0 + 14 + s * 38.0f, h = 40 + 30 * HashNoise(s, 0, 813);
      FillPolygon(img, {{sx - 8, y1 + 1.0f}, {sx, y1 - h}, {sx + 8, y1 + 1.0f}}, Hex(0x1a1030));
    }
  } else {  // the cave: warm rock lit from a lava glow below
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        float n = Fbm(x / 18.0f, y / 18.0f, 814, 5);
        // Squaring the height keeps the glow low: halfway down, just a quarter of it is added.
        float warm = static_cast<float>(y - y0) / (y1 - y0);
        PixelAt(img, x, y) = Mix(Hex(0x1a100c), Hex(0x5a3020), n) + Hex(0x401000) * (warm * warm);
      }
    for (int s = 0; s < 12; ++s) {
      float sx = x0 + 10 + s * 21.0f, h = 14 + 20 * HashNoise(s, 1, 815);
      FillPolygon(img, {{sx - 5, y0 + 0.0f}, {sx, y0 + h}, {sx + 5, y0 + 0.0f}}, Hex(0x140c08));
    }
  }
}

// Paints all pixels outside the view, so calling it before the scene would leave overhanging art
// on the panels, and calling it after the HUD would erase the HUD. The size is written out here
// and must agree with NewImage in PaintNukem.
void DrawPanelFrame(Image& img) {
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      bool inView = x >= ViewX && x < ViewX + Cols * Tile && y >= ViewY && y < ViewY + Rows * Tile;
      // Halving the coordinates gives blocks of two by two pixels the same noise, for a coarse
      // grain.
      if (!inView) PixelAt(img, x, y) = Hex(0x3a4458) * (0.85f + 0.3f * HashNoise(x / 2, y / 2, 820));
    }
  // Dark lines above and left, light ones below and right: the reverse of Bevelled, so the view
  // looks sunken.
  FillRect(img, ViewX - 2, ViewY - 2, ViewX + Cols * Tile + 1, ViewY - 1, Hex(0x1a1e28));
  FillRect(img, ViewX - 2, ViewY - 2, ViewX - 1, ViewY + Rows * Tile + 1, Hex(0x1a1e28));
  FillRect(img, ViewX - 2, ViewY + Rows * Tile, ViewX + Cols * Tile + 1, ViewY + Rows * Tile + 1, Hex(0x8a98b8));
  FillRect(img, ViewX + Cols * Tile, ViewY - 2, ViewX + Cols * Tile + 1, ViewY + Rows * Tile + 1, Hex(0x8a98b8));
}

// Corners are inclusive. The shading makes the box look recessed, and the text or bars inside it
// must be drawn afterwards.
void HudBox(Image& img, int x0, int y0, int x1, int y1) {
  FillRect(img, x0, y0, x1, y1, Hex(0x0c1018));
  FillRect(img, x0, y0, x1, y0, Hex(0x05060a));
  FillRect(img, x0, y1, x1, y1, Hex(0x8a98b8));
  FillRect(img, x1, y0, x1, y1, Hex(0x8a98b8));
}

struct NukemShot {
  // One string per tile row. PaintNukem reads Cols characters from each, so none may be shorter
  // than 16.
  std::array<const char*, Rows> Map;
  // Chooses the backdrop, the tile colours, the set of creatures and pickups, and the kind of
  // gunfire: 0 city, 1 alien base, 2 cave.
  int Style;
  // Top left of the hero in pixels within the view. His art is 30 rows high, so y 82 puts his
  // soles at 112, the top of tile row 7.
  int HeroX, HeroY;
  bool Firing;
  long Score;
  // Lit bars in the health meter, out of 8.
  int Health;
  const char* Weapon;
  const char* Message;
};

}  // namespace

Image PaintNukem(int shot) {
  const std::array<NukemShot, 3> shots{{
      {{"................", "................", "........B.......", ".......=====..H.", "..............H.",
        "##..........==H=", "W#....B.........", "##==========....", "##..........##W#", "##^^^^^^^^^^####"},
       0, 58, 82, true, 12400, 8, "REGULAR", "PRESS UP TO ENTER THE ELEVATOR"},
      {{"TTTTTTTTTTTTTTTT", "T.......P......T", "T.......P......T", "T..GGGG.P..C...T", "T.......P.GGGGGT",
        "T..............T", "TGGG.........CCT", "T......GGGGG..TT", "T............TTT", "TTTT~~~~~~~TTTTT"},
       1, 116, 82, true, 48950, 6, "LASER", "YOU GOT THE LASER!"},
      {{"RRRRRRRRRRRRRRRR", "RR....RRR.....RR", "R..............R", "R....H......B..R", "R....H....RRRRRR",
        "RRR..H.........R", "R....H.........R", "R..RRRRRR....RRR", "R..............R", "RR~~~~~RRRRRRRRR"},
       2, 86, 50, true, 103250, 4, "FLAMER", "THE REACTOR IS OVERHEATING!"},
  }};
  // Shots count from 1. Numbers outside 1 to 3 are pulled to the nearest, so 0 gives the first and
  // 9 the third.
  const NukemShot& s = shots[static_cast<size_t>(std::clamp(shot, 1, 3) - 1)];
  Image img = NewImage(320, 200);
  PaintBackdrop(img, s.Style);
  for (int ty = 0; ty < Rows; ++ty)
    for (int tx = 0; tx < Cols; ++tx) PaintTile(img, s.Map[static_cast<size_t>(ty)][tx], tx, ty, s.Style);

  // Things in the level: the enemies and the goodies of each shot.
  auto art = [&](const std::vector<std::string>& rows, int x, int y, bool mirror = false) {
    // Positions are relative to the view, like HeroX and HeroY; the offset is added here once.
    DrawPixelArt(img, rows, ArtKeys, ArtColours, ViewX + x, ViewY + y, 1, mirror);
  };
  if (s.Style == 0) {
    art(TechBot, 150, 101);
    art(TechBot, 196, 117, true);
    art(Drone, 210, 20);
    art(Soda, 226, 70);
    art(Gem, 136, 32);
    art(Gem, 30, 94);
  } else if (s.Style == 1) {
    art(Slug, 170, 103, true);
    art(Slug, 60, 39);
    art(Drone, 40, 120);
    art(Gem, 180, 52);
    art(Soda, 100, 100);
  } else {
    art(TechBot, 170, 101, true);
    art(Drone, 120, 20);
    art(Drone, 200, 30, true);
    art(Gem, 210, 120);
    art(Gem, 40, 40);
    art(Soda, 150, 52);
  }
  art(Hero, s.HeroX, s.HeroY);
  if (s.Firing) {
    // The muzzle: the art is 18 wide, so 19 leaves a small gap before the gun, and 12.5 falls
    // between rows 12 and 13, which hold the barrel. Changing the hero's art means changing these.
    float fx = ViewX + s.HeroX + 19.f, fy = ViewY + s.HeroY + 12.5f;
    if (s.Style == 2) {
      // Six overlapping puffs grow with distance, from 3 to 8 pixels in horizontal radius, and
      // wobble by a pixel. The first two are yellow, the others orange.
      for (int i = 0; i < 6; ++i) FillEllipse(img, fx + 6 + i * 7.f, fy + (i % 2) - 0.5f, 3.f + i, 2.f + i * 0.6f, i < 2 ? Hex(0xfff080) : Hex(0xff7010));
      Glow(img, fx + 24, fy, 30, Hex(0xff6010), 0.5f);
    } else {
      FillRect(img, static_cast<int>(fx) + 4, static_cast<int>(fy) - 1, static_cast<int>(fx) + 40, static_cast<int>(fy), Hex(0xfff0a0));
      Glow(img, fx + 22, fy, 16, Hex(0xff8020), 0.5f);
      Glow(img, fx + 2, fy, 6, Hex(0xffffa0), 0.8f);
    }
  }

  DrawPanelFrame(img);
  // Right panel: score, health, weapon and inventory.
  const int px = 274;
  DrawSmallText(img, px + 2, 10, "SCORE", Hex(0xe8e8f8));
  HudBox(img, px, 19, 317, 30);
  // Zeros are put in front up to seven digits: 12400 becomes 0012400. A longer number is left as
  // it is.
  std::string score = std::to_string(s.Score);
  while (score.size() < 7) score = "0" + score;
  DrawSmallText(img, px + 2, 22, score, Hex(0x60ff60));
  DrawSmallText(img, px + 2, 36, "HEALTH", Hex(0xe8e8f8));
  HudBox(img, px, 45, 317, 56);
  // The first three bars are red whenever lit, even at full health. Health 4 shows three red, one
  // green and four dark.
  for (int i = 0; i < 8; ++i) FillRect(img, px + 3 + i * 5, 48, px + 6 + i * 5, 53, i < s.Health ? (i < 3 ? Hex(0xff4030) : Hex(0x40e040)) : Hex(0x202428));
  DrawSmallText(img, px + 2, 62, "WEAPON", Hex(0xe8e8f8));
  HudBox(img, px, 71, 317, 96);
  FillRect(img, px + 8, 78, px + 30, 82, Hex(0x8a90a0));
  FillRect(img, px + 10, 82, px + 15, 88, Hex(0x5a4030));
  FillRect(img, px + 30, 79, px + 34, 80, Hex(0x505660));
  // Half the text width is taken off the middle, so weapon names of different length stay centred.
  DrawTinyText(img, px + 21 - TinyTextWidth(s.Weapon) / 2, 90, s.Weapon, Hex(0xffd040));
  DrawSmallText(img, px + 2, 102, "ITEMS", Hex(0xe8e8f8));
  for (int i = 0; i < 6; ++i) {
    // Two columns by three rows, filled left to right: i = 3 gives x 274 + 21 = 295 and y 111 + 18
    // = 129. The can, the gem and the key below are placed by fixed numbers to sit in the first
    // three boxes, so they must move along with the grid.
    int bx = px + (i % 2) * 21, by = 111 + (i / 2) * 18;
    HudBox(img, bx, by, bx + 19, by + 16);
  }
  DrawPixelArt(img, Soda, ArtKeys, ArtColours, px + 6, 114);
  DrawPixelArt(img, Gem, ArtKeys, ArtColours, px + 26, 115);
  FillRect(img, px + 4, 134, px + 15, 141, Hex(0xe0c020));
  DrawTinyText(img, px + 5, 135, "KEY", Hex(0x201000));
  // Bottom panel: the message line.
  HudBox(img, 8, 176, 317, 192);
  DrawSmallText(img, 14, 181, s.Message, Hex(0x70ff70));
  return img;
}

}  // namespace pictures
