// The picture generator of issue 30: our own software painter for the 33 PCX screen shots and
// title picture and the 26 drop-capital icons. Declares the shared kit (images, shapes, noise,
// lettering, textures, writers) and the scene painters; make_pictures.cpp calls them at build time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pictures {

// ---------------------------------------------------------------------------------------------
// Colours and images
// ---------------------------------------------------------------------------------------------

struct Rgb {
  float R = 0, G = 0, B = 0;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.R + b.R, a.G + b.G, a.B + b.B}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.R - b.R, a.G - b.G, a.B - b.B}; }
inline Rgb operator*(Rgb a, float k) { return {a.R * k, a.G * k, a.B * k}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.R * b.R, a.G * b.G, a.B * b.B}; }

Rgb Hex(uint32_t rgb);
Rgb Mix(Rgb a, Rgb b, float t);
Rgb Clamp(Rgb c);

// A picture or a sprite. Alpha (coverage 0..1) is kept only for sprites and textures that need
// it; Glow marks texels that shine by themselves (lamps, lava) and ignore the light level.
struct Image {
  int W = 0, H = 0;
  std::vector<Rgb> Pixels;
  std::vector<float> Alpha;
  std::vector<float> Glow;
};

Image NewImage(int w, int h, Rgb fill = {});
Image NewSprite(int w, int h);  // fully transparent, with an alpha plane
Rgb& PixelAt(Image& img, int x, int y);
Rgb PixelAt(const Image& img, int x, int y);
// Composites c over the pixel with coverage a; clipped, alpha plane updated.
void BlendPixel(Image& img, int x, int y, Rgb c, float a = 1);

// ---------------------------------------------------------------------------------------------
// Randomness and noise (fixed seeds only: the output must be the same on every build)
// ---------------------------------------------------------------------------------------------

struct Rng {
  uint64_t State = 1;
};
Rng SeedRng(uint64_t seed);
uint32_t NextRandom(Rng& rng);
float Uniform(Rng& rng, float lo, float hi);
int RandomInt(Rng& rng, int lo, int hi);  // lo..hi inclusive

float HashNoise(int x, int y, uint32_t seed);  // 0..1, one value per lattice point
// Smooth value noise; when period > 0 it repeats every period units (for wrapping textures).
float ValueNoise(float x, float y, uint32_t seed, int period = 0);
float Fbm(float x, float y, uint32_t seed, int octaves, int period = 0);

// ---------------------------------------------------------------------------------------------
// Shapes, anti-aliased by coverage (four sub-rows a pixel, exact horizontal overlap)
// ---------------------------------------------------------------------------------------------

struct Pt {
  float X = 0, Y = 0;
};
using Shader = std::function<Rgb(float x, float y)>;

void FillRect(Image& img, int x0, int y0, int x1, int y1, Rgb c);  // inclusive corners
void FillGradient(Image& img, int x0, int y0, int x1, int y1, Rgb top, Rgb bottom);
void FillPolygon(Image& img, const std::vector<Pt>& poly, Rgb c);
void ShadePolygon(Image& img, const std::vector<Pt>& poly, const Shader& shade);
void FillEllipse(Image& img, float cx, float cy, float rx, float ry, Rgb c);
void ShadeEllipse(Image& img, float cx, float cy, float rx, float ry, const Shader& shade);
void FillCapsule(Image& img, float x0, float y0, float x1, float y1, float r, Rgb c);
void DrawLine(Image& img, float x0, float y0, float x1, float y1, Rgb c, float width = 1);
void StrokePolygon(Image& img, const std::vector<Pt>& poly, Rgb c, float width, bool closed = true);
// Round shapes lit from the upper left, for robots, monsters and cartoon bodies.
void LitEllipse(Image& img, float cx, float cy, float rx, float ry, Rgb base, float shine = 0.35f);
void LitCapsule(Image& img, float x0, float y0, float x1, float y1, float r, Rgb base,
                float shine = 0.35f);
// Cartoon shapes: a flat fill with a dark outline.
void InkEllipse(Image& img, float cx, float cy, float rx, float ry, Rgb c, float ink = 1.2f);
void InkPolygon(Image& img, const std::vector<Pt>& poly, Rgb c, float ink = 1.2f);
void InkCapsule(Image& img, float x0, float y0, float x1, float y1, float r, Rgb c, float ink = 1.2f);
void InkRect(Image& img, float x0, float y0, float x1, float y1, Rgb c, float ink = 0.8f);
std::vector<Pt> RegularPolygon(float cx, float cy, float rx, float ry, int n, float turn = 0);

// Pixel art given as rows of characters; '.' is transparent, other characters are looked up in
// keys/colours. Drawn with its top-left at (x, y), each art pixel a scale x scale block.
void DrawPixelArt(Image& img, const std::vector<std::string>& rows, const std::string& keys,
                  const std::vector<Rgb>& colours, int x, int y, int scale = 1, bool mirror = false);

void Glow(Image& img, float cx, float cy, float radius, Rgb c, float strength);  // additive halo

// ---------------------------------------------------------------------------------------------
// Lettering: a 5x7 and a 3x5 bitmap font for screens and status bars, and stroke capitals for
// the title and the drop capitals
// ---------------------------------------------------------------------------------------------

void DrawSmallText(Image& img, int x, int y, const std::string& text, Rgb c, int scale = 1);
int SmallTextWidth(const std::string& text, int scale = 1);
void DrawTinyText(Image& img, int x, int y, const std::string& text, Rgb c);
int TinyTextWidth(const std::string& text);

struct Segment {
  Pt A, B;
};
// The strokes of a capital or digit in a box 10 units high (y down), and its width in units.
std::vector<Segment> LetterStrokes(char c, float* width);
// Distance from p to the nearest stroke, and the nearest point on it.
float StrokeDistance(const std::vector<Segment>& strokes, Pt p, Pt* nearest);

// ---------------------------------------------------------------------------------------------
// Textures and sprites of the first-person scenes
// ---------------------------------------------------------------------------------------------

// 64x64 textures by letter (see textures.cpp for the list); Glow holds their self-lit texels.
Image WallTexture(char id);
Image FlatTexture(char id);
Image SkyTexture(int episode);  // 256x100, wraps horizontally

// The things that stand in the first-person maps.
enum class ThingKind {
  Imp, Zombie, Demon, Cacodemon, LostSoul, Baron, Barrel, TechLamp, RedTorch, BlueTorch,
  Candles, DeadMarine, Medikit, Armour, Guard, Scientist, Mutant, Plant, Console, Crate
};
struct ThingArt {
  Image Sprite;        // with alpha; its bottom row stands on the floor
  float Height = 0.5f;  // in map cells
  float Lift = 0;       // height of its bottom above the floor
  bool Bright = false;  // ignores the light (flames, lamps)
};
ThingArt PaintThing(ThingKind kind, int pose);

// ---------------------------------------------------------------------------------------------
// Writers
// ---------------------------------------------------------------------------------------------

struct IndexedPicture {
  std::vector<uint8_t> Pixels;          // 320 x 200 colour indices
  std::array<uint8_t, 768> Palette{};  // 8-bit red, green, blue
};

// Chooses 256 colours for a 320x200 picture (entry 0 black) and maps every pixel to them.
IndexedPicture QuantizePicture(const Image& img);
std::vector<uint8_t> EncodePcx(const IndexedPicture& pic);

// A 32x32 icon painted in the 16 screen colours of the EGA palette.
using IconGrid = std::array<std::array<uint8_t, 32>, 32>;
IconGrid PaintDropCapital(char letter);
std::vector<uint8_t> EncodeIcon(const IconGrid& grid);

// ---------------------------------------------------------------------------------------------
// Scenes, each 320x200 true colour before quantizing
// ---------------------------------------------------------------------------------------------

Image PaintTitle();
Image PaintBlakeStone(int shot);   // 1..4
Image PaintDoom(int episode, int map);  // episode 2 or 3, map 1..9
Image PaintMetalAndLace(int shot);  // 1..2
Image PaintNukem(int shot);         // 1..3
Image PaintSamAndMax(int shot);     // 1..2
Image PaintLollypop(int shot);      // 1..3

}  // namespace pictures
