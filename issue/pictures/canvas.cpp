// The painter's kit of the picture generator: colours, images, seeded noise and anti-aliased
// shapes. Every scene file of this folder draws with these routines.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace pictures {

// ---------------------------------------------------------------------------------------------
// Colours and images
// ---------------------------------------------------------------------------------------------

Rgb Hex(uint32_t rgb) {
  // Only the low 24 bits count: 0xff8000 gives R 255/255 = 1, G 128/255 = about 0.5 and B 0.
  // Anything above bit 23 is masked away.
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f};
}

// t is not limited here, so a value outside 0 to 1 runs past the end colours and the caller has to
// clamp.
Rgb Mix(Rgb a, Rgb b, float t) { return a + (b - a) * t; }

Rgb Clamp(Rgb c) {
  return {std::clamp(c.R, 0.0f, 1.0f), std::clamp(c.G, 0.0f, 1.0f), std::clamp(c.B, 0.0f, 1.0f)};
}

Image NewImage(int w, int h, Rgb fill) {
  Image img;
  img.W = w;
  img.H = h;
  // The cast comes before the multiplication so that the pixel count is worked out in size_t
  // rather than in int.
  img.Pixels.assign(static_cast<size_t>(w) * h, fill);
  return img;
}

Image NewSprite(int w, int h) {
  Image img = NewImage(w, h);
  // A filled Alpha plane is what marks an image as a sprite: BlendPixel tests whether it is empty
  // to choose between painting on an opaque picture and building up transparency.
  img.Alpha.assign(static_cast<size_t>(w) * h, 0.0f);
  return img;
}

// Neither version checks its coordinates, so callers must clip x and y to the image first.
// BlendPixel does its own clipping.
Rgb& PixelAt(Image& img, int x, int y) { return img.Pixels[static_cast<size_t>(y) * img.W + x]; }

Rgb PixelAt(const Image& img, int x, int y) {
  return img.Pixels[static_cast<size_t>(y) * img.W + x];
}

void BlendPixel(Image& img, int x, int y, Rgb c, float a) {
  // Shapes may hang over the edges of the image, because pixels outside it are dropped here.
  if (x < 0 || y < 0 || x >= img.W || y >= img.H || a <= 0) return;
  // The rasterizer's summed coverage can come out slightly above 1 through rounding, or well above
  // it where spans overlap.
  a = std::min(a, 1.0f);
  size_t i = static_cast<size_t>(y) * img.W + x;
  if (img.Alpha.empty()) {
    img.Pixels[i] = Mix(img.Pixels[i], c, a);
    return;
  }
  float old = img.Alpha[i];
  // What the new paint leaves uncovered lets the old opacity through: 0.5 over 0.5 gives 0.5 + 0.5
  // * 0.5 = 0.75.
  float out = a + old * (1 - a);
  if (out <= 0) return;
  // Sprite colours are stored without being multiplied by alpha, so the weighted sum is divided by
  // the new opacity. In the case of 0.5 over 0.5 the new colour counts for 0.5 / 0.75, or two
  // thirds. On an empty pixel the old colour has weight 0 and vanishes.
  img.Pixels[i] = (c * a + img.Pixels[i] * (old * (1 - a))) * (1 / out);
  img.Alpha[i] = out;
}

// ---------------------------------------------------------------------------------------------
// Randomness and noise
// ---------------------------------------------------------------------------------------------

Rng SeedRng(uint64_t seed) {
  Rng rng;
  // The multiplier is odd, so different seeds give different states, and the added constant keeps
  // seed 0 from starting at state 0.
  rng.State = seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
  return rng;
}

// Each call moves the state on, so a scene depends on the number and order of its draws. An extra
// call in the middle changes everything drawn from the same generator after it.
uint32_t NextRandom(Rng& rng) {
  // splitmix64: small, fast and the same everywhere.
  uint64_t z = (rng.State += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

float Uniform(Rng& rng, float lo, float hi) {
  // The 32-bit number is rounded to float before the division, so the largest values become
  // 4294967296 and hi itself can come out.
  return lo + (hi - lo) * (NextRandom(rng) / 4294967296.0f);
}

int RandomInt(Rng& rng, int lo, int hi) {
  // Both ends are included: 10 to 26 has 17 possible values. hi must not be below lo, since hi =
  // lo - 1 would make the divisor 0.
  return lo + static_cast<int>(NextRandom(rng) % static_cast<uint32_t>(hi - lo + 1));
}

float HashNoise(int x, int y, uint32_t seed) {
  // The sum is done in unsigned arithmetic, where overflow simply wraps, so negative coordinates
  // are valid input too.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // A float holds 24 bits exactly, so the low 24 bits are kept and the result covers 0 to 1 with
  // both ends possible.
  return (h & 0xFFFFFF) / 16777215.0f;
}

float ValueNoise(float x, float y, uint32_t seed, int period) {
  float fx = std::floor(x), fy = std::floor(y);
  int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  float tx = x - fx, ty = y - fy;
  // This curve is flat at 0 and 1, so neighbouring cells meet without a visible crease. A position
  // of 0.25 becomes 0.0625 * 2.5 = 0.156.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  auto at = [&](int ix, int iy) {
    if (period > 0) {
      // The remainder of a negative number is negative in C++, hence the second step: with period
      // 8, -1 gives -1, then 7, so the pattern joins up across zero.
      ix = ((ix % period) + period) % period;
      iy = ((iy % period) + period) % period;
    }
    return HashNoise(ix, iy, seed);
  };
  float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

float Fbm(float x, float y, uint32_t seed, int octaves, int period) {
  float sum = 0, amp = 1, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    // A seed of its own for each octave keeps the layers from repeating one another's lattice
    // values.
    sum += ValueNoise(x, y, seed + static_cast<uint32_t>(i) * 101u, period) * amp;
    norm += amp;
    amp *= 0.5f;
    x *= 2;
    y *= 2;
    // The coordinates have just doubled, so the period must double with them or the finer octaves
    // would repeat too early. A period of 8 spans 16 lattice cells in the second octave, which is
    // the same distance in the caller's units.
    if (period > 0) period *= 2;
  }
  // Four octaves have the weights 1 + 0.5 + 0.25 + 0.125 = 1.875, and dividing by that brings the
  // sum back to 0 to 1. With no octaves this would be 0 / 0, so at least one is needed.
  return sum / norm;
}

// ---------------------------------------------------------------------------------------------
// Coverage rasterizer: each pixel row is cut into four sub-rows; every sub-row contributes the
// exact length of its spans inside each pixel.
// ---------------------------------------------------------------------------------------------

namespace {

constexpr int SubRows = 4;

void AddSpan(std::vector<float>& cov, float xa, float xb, float weight) {
  float w = static_cast<float>(cov.size());
  xa = std::max(xa, 0.0f);
  xb = std::min(xb, w);
  if (xb <= xa) return;
  int ia = static_cast<int>(xa), ib = static_cast<int>(xb);
  if (ia == ib) {
    cov[ia] += (xb - xa) * weight;
    return;
  }
  // A span from 1.25 to 3.5 gives pixel 1 a share of 0.75, pixel 2 a full 1 and pixel 3 a share of
  // 0.5, each times the weight.
  cov[ia] += (ia + 1 - xa) * weight;
  for (int i = ia + 1; i < ib; ++i) cov[i] += weight;
  // A span that reaches the right edge has ib equal to the width, one past the last pixel, and its
  // share there is 0.
  if (ib < static_cast<int>(cov.size())) cov[ib] += (xb - ib) * weight;
}

// spans(ys, out) fills out with pairs of x positions where the shape covers sub-row ys.
void Rasterize(Image& img, float minY, float maxY,
               const std::function<void(float, std::vector<float>&)>& spans,
               const Shader& shade) {
  int y0 = std::max(0, static_cast<int>(std::floor(minY)));
  int y1 = std::min(img.H - 1, static_cast<int>(std::ceil(maxY)));
  std::vector<float> cov(img.W);
  std::vector<float> xs;
  for (int y = y0; y <= y1; ++y) {
    std::fill(cov.begin(), cov.end(), 0.0f);
    bool any = false;
    for (int k = 0; k < SubRows; ++k) {
      // Sub-rows are sampled at their middle: 0.125, 0.375, 0.625 and 0.875 below the top of the
      // pixel row.
      float ys = y + (k + 0.5f) / SubRows;
      xs.clear();
      spans(ys, xs);
      for (size_t i = 0; i + 1 < xs.size(); i += 2) {
        AddSpan(cov, xs[i], xs[i + 1], 1.0f / SubRows);
        any = true;
      }
    }
    if (!any) continue;
    for (int x = 0; x < img.W; ++x) {
      // The shader runs once per touched pixel, at its centre, and the coverage serves as opacity.
      // The small threshold skips crumbs left by rounding.
      if (cov[x] > 0.002f) BlendPixel(img, x, y, shade(x + 0.5f, y + 0.5f), cov[x]);
    }
  }
}

void PolygonSpans(const std::vector<Pt>& poly, float ys, std::vector<float>& xs) {
  size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    const Pt& a = poly[i];
    const Pt& b = poly[(i + 1) % n];
    // An edge includes its upper end and excludes its lower one, so a corner lying exactly on the
    // sub-row is counted once where the outline passes through. Horizontal edges fail both tests,
    // which also keeps the division below from meeting zero.
    if ((a.Y <= ys && ys < b.Y) || (b.Y <= ys && ys < a.Y)) {
      xs.push_back(a.X + (ys - a.Y) * (b.X - a.X) / (b.Y - a.Y));
    }
  }
  // Sorted crossings are read in pairs as enter and leave, so where an outline overlaps itself
  // twice the area becomes a hole.
  std::sort(xs.begin(), xs.end());
}

std::vector<Pt> CapsulePolygon(float x0, float y0, float x1, float y1, float r) {
  float dx = x1 - x0, dy = y1 - y0;
  // For two equal end points atan2 gives 0 and the outline is simply a circle.
  float theta = std::atan2(dy, dx);
  constexpr int Steps = 10;
  constexpr float Pi = 3.14159265f;
  std::vector<Pt> poly;
  for (int i = 0; i <= Steps; ++i) {
    // A half circle round the second end, from 90 degrees before the axis direction to 90 degrees
    // after it.
    float a = theta - Pi / 2 + Pi * i / Steps;
    poly.push_back({x1 + r * std::cos(a), y1 + r * std::sin(a)});
  }
  for (int i = 0; i <= Steps; ++i) {
    // The other half circle continues where the first stopped, so the points run once round the
    // shape and the straight sides are the edges between the two halves.
    float a = theta + Pi / 2 + Pi * i / Steps;
    poly.push_back({x0 + r * std::cos(a), y0 + r * std::sin(a)});
  }
  return poly;
}

constexpr Rgb Ink{0.06f, 0.05f, 0.08f};

// Light from the upper left and in front, as in the pictures of the time.
Rgb LightNormal(Rgb base, float nx, float ny, float shine) {
  float r2 = nx * nx + ny * ny;
  // The point is treated as lying on a unit sphere seen from the front. Pixel centres at the rim
  // can fall just outside it, so the root is kept from going negative.
  float nz = std::sqrt(std::max(0.0f, 1 - r2));
  const float lx = -0.5f, ly = -0.62f, lz = 0.6f;  // roughly unit length
  float d = std::max(0.0f, nx * lx + ny * ly + nz * lz);
  // Half vector between the light and a viewer straight in front.
  float hx = lx, hy = ly, hz = lz + 1;
  float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
  float s = std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl);
  // The high power keeps the highlight small: s = 0.9 has already dropped to about 0.1.
  float gloss = shine * std::pow(s, 22.0f);
  // The 0.38 keeps the side turned away from the light from going black; a fully lit point reaches
  // 1.16 times the base colour before clamping.
  Rgb c = base * (0.38f + 0.78f * d) + Rgb{1, 1, 1} * gloss;
  return Clamp(c);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shapes
// ---------------------------------------------------------------------------------------------

void FillRect(Image& img, int x0, int y0, int x1, int y1, Rgb c) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  for (int y = std::max(0, y0); y <= std::min(img.H - 1, y1); ++y)
    for (int x = std::max(0, x0); x <= std::min(img.W - 1, x1); ++x) BlendPixel(img, x, y, c);
}

void FillGradient(Image& img, int x0, int y0, int x1, int y1, Rgb top, Rgb bottom) {
  for (int y = std::max(0, y0); y <= std::min(img.H - 1, y1); ++y) {
    // t is measured from the unclipped y0, so a gradient partly outside the image keeps its
    // colours in place. Unlike FillRect, this needs its corners in order.
    float t = y1 > y0 ? static_cast<float>(y - y0) / (y1 - y0) : 0;
    Rgb c = Mix(top, bottom, t);
    for (int x = std::max(0, x0); x <= std::min(img.W - 1, x1); ++x) BlendPixel(img, x, y, c);
  }
}

void ShadePolygon(Image& img, const std::vector<Pt>& poly, const Shader& shade) {
  if (poly.size() < 3) return;
  float minY = poly[0].Y, maxY = poly[0].Y;
  for (const Pt& p : poly) {
    minY = std::min(minY, p.Y);
    maxY = std::max(maxY, p.Y);
  }
  Rasterize(img, minY, maxY, [&](float ys, std::vector<float>& xs) { PolygonSpans(poly, ys, xs); },
            shade);
}

void FillPolygon(Image& img, const std::vector<Pt>& poly, Rgb c) {
  ShadePolygon(img, poly, [c](float, float) { return c; });
}

void ShadeEllipse(Image& img, float cx, float cy, float rx, float ry, const Shader& shade) {
  if (rx <= 0 || ry <= 0) return;
  Rasterize(
      img, cy - ry, cy + ry,
      [&](float ys, std::vector<float>& xs) {
        float dy = (ys - cy) / ry;
        // Beyond the poles the root below would be of a negative number. At dy = 0.6 the half
        // width is 0.8 of rx.
        if (std::fabs(dy) >= 1) return;
        float hw = rx * std::sqrt(1 - dy * dy);
        xs.push_back(cx - hw);
        xs.push_back(cx + hw);
      },
      shade);
}

void FillEllipse(Image& img, float cx, float cy, float rx, float ry, Rgb c) {
  ShadeEllipse(img, cx, cy, rx, ry, [c](float, float) { return c; });
}

void FillCapsule(Image& img, float x0, float y0, float x1, float y1, float r, Rgb c) {
  FillPolygon(img, CapsulePolygon(x0, y0, x1, y1, r), c);
}

void DrawLine(Image& img, float x0, float y0, float x1, float y1, Rgb c, float width) {
  FillCapsule(img, x0, y0, x1, y1, width / 2, c);
}

void StrokePolygon(Image& img, const std::vector<Pt>& poly, Rgb c, float width, bool closed) {
  size_t n = poly.size();
  // An open line has n - 1 segments. The 1 is added on the left because n - 1 would wrap round for
  // an empty list.
  for (size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
    const Pt& a = poly[i];
    const Pt& b = poly[(i + 1) % n];
    DrawLine(img, a.X, a.Y, b.X, b.Y, c, width);
  }
}

void LitEllipse(Image& img, float cx, float cy, float rx, float ry, Rgb base, float shine) {
  ShadeEllipse(img, cx, cy, rx, ry, [=](float x, float y) {
    return LightNormal(base, (x - cx) / rx, (y - cy) / ry, shine);
  });
}

void LitCapsule(Image& img, float x0, float y0, float x1, float y1, float r, Rgb base,
                float shine) {
  float dx = x1 - x0, dy = y1 - y0;
  float len2 = std::max(dx * dx + dy * dy, 1e-6f);
  ShadePolygon(img, CapsulePolygon(x0, y0, x1, y1, r), [=](float x, float y) {
    // The pixel is projected on the axis and held between the ends, so the caps are lit as balls
    // and the middle as a tube. For an axis from (0, 0) to (10, 0) with r = 2, the pixel (5, 1)
    // has t = 0.5 and the offset (0, 0.5).
    float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0f, 1.0f);
    float ox = (x - (x0 + t * dx)) / r, oy = (y - (y0 + t * dy)) / r;
    return LightNormal(base, ox, oy, shine);
  });
}

void InkEllipse(Image& img, float cx, float cy, float rx, float ry, Rgb c, float ink) {
  // The larger dark shape goes first, and what the coloured one leaves uncovered is the outline.
  FillEllipse(img, cx, cy, rx + ink, ry + ink, Ink);
  FillEllipse(img, cx, cy, rx, ry, c);
}

void InkPolygon(Image& img, const std::vector<Pt>& poly, Rgb c, float ink) {
  FillPolygon(img, poly, c);
  // Here the outline goes on top, centred on the edge, so half of its width covers the fill.
  StrokePolygon(img, poly, Ink, ink * 1.6f);
}

void InkCapsule(Image& img, float x0, float y0, float x1, float y1, float r, Rgb c, float ink) {
  FillCapsule(img, x0, y0, x1, y1, r + ink, Ink);
  FillCapsule(img, x0, y0, x1, y1, r, c);
}

void InkRect(Image& img, float x0, float y0, float x1, float y1, Rgb c, float ink) {
  InkPolygon(img, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c, ink);
}

std::vector<Pt> RegularPolygon(float cx, float cy, float rx, float ry, int n, float turn) {
  std::vector<Pt> poly;
  for (int i = 0; i < n; ++i) {
    float a = turn + 6.2831853f * i / n;
    poly.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return poly;
}

void DrawPixelArt(Image& img, const std::vector<std::string>& rows, const std::string& keys,
                  const std::vector<Rgb>& colours, int x, int y, int scale, bool mirror) {
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::string& row = rows[r];
    int w = static_cast<int>(row.size());
    for (int c = 0; c < w; ++c) {
      char ch = row[mirror ? w - 1 - c : c];
      size_t k = keys.find(ch);
      // A dot, a character missing from keys or one without a colour leaves the picture showing
      // through. The position in keys is the index into colours.
      if (ch == '.' || k == std::string::npos || k >= colours.size()) continue;
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx)
          BlendPixel(img, x + c * scale + dx, y + static_cast<int>(r) * scale + dy, colours[k]);
    }
  }
}

void Glow(Image& img, float cx, float cy, float radius, Rgb c, float strength) {
  int x0 = std::max(0, static_cast<int>(cx - radius)), x1 = std::min(img.W - 1, static_cast<int>(cx + radius));
  int y0 = std::max(0, static_cast<int>(cy - radius)), y1 = std::min(img.H - 1, static_cast<int>(cy + radius));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
      if (d >= 1) continue;
      // The light falls with the square of the distance left: full strength at the centre, a
      // quarter of it halfway out.
      float k = (1 - d) * (1 - d) * strength;
      Rgb& p = PixelAt(img, x, y);
      // Light is added to the colour alone and Alpha stays as it was, so on a sprite the glow
      // shows just where something is painted already.
      p = Clamp(p + c * k);
    }
}

}  // namespace pictures
