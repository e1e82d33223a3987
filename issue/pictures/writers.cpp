// File writers of the picture generator: the 256-colour quantizer and PCX encoder for the
// pictures, and the Windows icon encoder for the drop capitals. Called by make_pictures.cpp.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace pictures {

namespace {

struct ColourCount {
  int R = 0, G = 0, B = 0;  // 0..63, the precision of the VGA colour registers
  uint32_t Count = 0;
};

int Channel6(float v) { return std::clamp(static_cast<int>(std::lround(v * 63)), 0, 63); }

// Weighted distance: the eye is most sensitive to green, least to blue.
int Distance(int r0, int g0, int b0, int r1, int g1, int b1) {
  int dr = r0 - r1, dg = g0 - g1, db = b0 - b1;
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

struct Box {
  size_t First = 0, Last = 0;  // range of entries, Last exclusive
};

int AxisRange(const std::vector<ColourCount>& e, const Box& box, int axis) {
  int lo = 63, hi = 0;
  for (size_t i = box.First; i < box.Last; ++i) {
    int v = axis == 0 ? e[i].R : axis == 1 ? e[i].G : e[i].B;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  return hi - lo;
}

// Median cut: the box with the widest spread, weighted by the pixels in it, is halved at the
// pixel median of its widest channel until there are as many boxes as free palette entries.
std::vector<Box> MedianCut(std::vector<ColourCount>& entries, size_t wanted) {
  std::vector<Box> boxes{{0, entries.size()}};
  while (boxes.size() < wanted) {
    double bestScore = -1;
    size_t best = 0;
    int bestAxis = 0;
    for (size_t b = 0; b < boxes.size(); ++b) {
      if (boxes[b].Last - boxes[b].First < 2) continue;
      uint64_t pixels = 0;
      for (size_t i = boxes[b].First; i < boxes[b].Last; ++i) pixels += entries[i].Count;
      int axis = 0, range = -1;
      for (int a = 0; a < 3; ++a) {
        int r = AxisRange(entries, boxes[b], a) * (a == 1 ? 4 : a == 0 ? 3 : 2);
        if (r > range) {
          range = r;
          axis = a;
        }
      }
      double score = range * std::sqrt(static_cast<double>(pixels));
      if (score > bestScore) {
        bestScore = score;
        best = b;
        bestAxis = axis;
      }
    }
    if (bestScore <= 0) break;
    Box box = boxes[best];
    auto key = [bestAxis](const ColourCount& c) {
      return bestAxis == 0 ? c.R : bestAxis == 1 ? c.G : c.B;
    };
    std::sort(entries.begin() + static_cast<long>(box.First),
              entries.begin() + static_cast<long>(box.Last),
              [&](const ColourCount& a, const ColourCount& b) {
                if (key(a) != key(b)) return key(a) < key(b);
                return (a.R * 4096 + a.G * 64 + a.B) < (b.R * 4096 + b.G * 64 + b.B);
              });
    uint64_t total = 0, half = 0;
    for (size_t i = box.First; i < box.Last; ++i) total += entries[i].Count;
    size_t split = box.First + 1;
    for (size_t i = box.First; i < box.Last - 1; ++i) {
      half += entries[i].Count;
      split = i + 1;
      if (half * 2 >= total) break;
    }
    boxes[best] = {box.First, split};
    boxes.push_back({split, box.Last});
  }
  return boxes;
}

void PutWord(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v & 255);
  out[at + 1] = static_cast<uint8_t>((v >> 8) & 255);
}

void PutLong(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  PutWord(out, at, v & 0xFFFF);
  PutWord(out, at + 2, v >> 16);
}

// The standard order of the 16-colour icon palette and the screen colour each index stands for.
constexpr std::array<uint8_t, 16> IconColourMap{0, 4, 2, 6, 1, 5, 3, 8, 7, 12, 10, 14, 9, 13, 11, 15};
constexpr std::array<uint32_t, 16> IconPalette{0x000000, 0x800000, 0x008000, 0x808000,
                                               0x000080, 0x800080, 0x008080, 0x808080,
                                               0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                                               0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

}  // namespace

IndexedPicture QuantizePicture(const Image& img) {
  std::vector<uint32_t> histogram(64 * 64 * 64, 0);
  std::vector<uint32_t> keys(img.Pixels.size());
  for (size_t i = 0; i < img.Pixels.size(); ++i) {
    const Rgb& p = img.Pixels[i];
    uint32_t key = (Channel6(p.R) << 12) | (Channel6(p.G) << 6) | Channel6(p.B);
    keys[i] = key;
    ++histogram[key];
  }
  std::vector<ColourCount> entries;
  for (uint32_t key = 1; key < histogram.size(); ++key)  // black is entry 0 of every palette
    if (histogram[key])
      entries.push_back({static_cast<int>(key >> 12), static_cast<int>((key >> 6) & 63),
                         static_cast<int>(key & 63), histogram[key]});

  std::vector<std::array<int, 3>> palette{{0, 0, 0}};
  if (entries.size() <= 255) {
    for (const ColourCount& e : entries) palette.push_back({e.R, e.G, e.B});
  } else {
    for (const Box& box : MedianCut(entries, 255)) {
      double r = 0, g = 0, b = 0, n = 0;
      for (size_t i = box.First; i < box.Last; ++i) {
        r += entries[i].R * static_cast<double>(entries[i].Count);
        g += entries[i].G * static_cast<double>(entries[i].Count);
        b += entries[i].B * static_cast<double>(entries[i].Count);
        n += entries[i].Count;
      }
      palette.push_back({static_cast<int>(std::lround(r / n)), static_cast<int>(std::lround(g / n)),
                         static_cast<int>(std::lround(b / n))});
    }
  }

  // Assign every colour to its nearest entry; two rounds of moving the entries to the centre of
  // their colours (k-means) take out most of the median cut's banding.
  std::vector<uint8_t> nearest(histogram.size(), 0);
  auto assign = [&]() {
    for (const ColourCount& e : entries) {
      int best = 0, bestD = 1 << 30;
      for (size_t k = 0; k < palette.size(); ++k) {
        int d = Distance(e.R, e.G, e.B, palette[k][0], palette[k][1], palette[k][2]);
        if (d < bestD) {
          bestD = d;
          best = static_cast<int>(k);
        }
      }
      nearest[(e.R << 12) | (e.G << 6) | e.B] = static_cast<uint8_t>(best);
    }
  };
  assign();
  if (entries.size() > 255) {
    for (int round = 0; round < 2; ++round) {
      std::vector<std::array<double, 4>> sums(palette.size(), {0, 0, 0, 0});
      for (const ColourCount& e : entries) {
        auto& s = sums[nearest[(e.R << 12) | (e.G << 6) | e.B]];
        s[0] += e.R * static_cast<double>(e.Count);
        s[1] += e.G * static_cast<double>(e.Count);
        s[2] += e.B * static_cast<double>(e.Count);
        s[3] += e.Count;
      }
      for (size_t k = 1; k < palette.size(); ++k)
        if (sums[k][3] > 0)
          for (int c = 0; c < 3; ++c)
            palette[k][c] = static_cast<int>(std::lround(sums[k][c] / sums[k][3]));
      assign();
    }
  }

  IndexedPicture pic;
  pic.Pixels.resize(img.Pixels.size());
  for (size_t i = 0; i < keys.size(); ++i) pic.Pixels[i] = nearest[keys[i]];
  for (size_t k = 0; k < palette.size(); ++k)
    for (int c = 0; c < 3; ++c) {
      int v = palette[k][c];
      // Eight bits from six so that the viewer's shift by two gives the six back.
      pic.Palette[k * 3 + c] = static_cast<uint8_t>((v << 2) | (v >> 4));
    }
  return pic;
}

std::vector<uint8_t> EncodePcx(const IndexedPicture& pic) {
  constexpr int Width = 320, Height = 200;
  std::vector<uint8_t> out(128, 0);
  out[0] = 10;  // ZSoft
  out[1] = 5;   // version 3.0 and later: 256-colour palette at the end
  out[2] = 1;   // run-length encoded
  out[3] = 8;   // bits a pixel
  PutWord(out, 8, Width - 1);
  PutWord(out, 10, Height - 1);
  PutWord(out, 12, 320);
  PutWord(out, 14, 200);
  out[65] = 1;  // planes
  PutWord(out, 66, Width);
  PutWord(out, 68, 1);  // colour palette
  PutWord(out, 70, Width);
  PutWord(out, 72, Height);
  // Runs stay inside a line, as every PCX reader expects; a byte of 192 or more always goes
  // through a count byte so that it is not taken for one.
  for (int y = 0; y < Height; ++y) {
    const uint8_t* line = &pic.Pixels[static_cast<size_t>(y) * Width];
    int x = 0;
    while (x < Width) {
      uint8_t v = line[x];
      int run = 1;
      while (x + run < Width && run < 63 && line[x + run] == v) ++run;
      if (run > 1 || v >= 192) out.push_back(static_cast<uint8_t>(192 + run));
      out.push_back(v);
      x += run;
    }
  }
  out.push_back(12);
  out.insert(out.end(), pic.Palette.begin(), pic.Palette.end());
  return out;
}

std::vector<uint8_t> EncodeIcon(const IconGrid& grid) {
  std::vector<uint8_t> out(766, 0);
  // Icon directory: reserved, type 1 (icon), one image.
  PutWord(out, 2, 1);
  PutWord(out, 4, 1);
  // Its entry: 32 x 32, 16 colours, 1 plane, 4 bits, 744 bytes at offset 22.
  out[6] = 32;
  out[7] = 32;
  out[8] = 16;
  PutWord(out, 10, 1);
  PutWord(out, 12, 4);
  PutLong(out, 14, 744);
  PutLong(out, 18, 22);
  // Bitmap information header: the height counts the colour image and the mask.
  PutLong(out, 22, 40);
  PutLong(out, 26, 32);
  PutLong(out, 30, 64);
  PutWord(out, 34, 1);
  PutWord(out, 36, 4);
  PutLong(out, 42, 640);
  for (size_t i = 0; i < 16; ++i) {
    out[62 + i * 4] = static_cast<uint8_t>(IconPalette[i] & 255);
    out[62 + i * 4 + 1] = static_cast<uint8_t>((IconPalette[i] >> 8) & 255);
    out[62 + i * 4 + 2] = static_cast<uint8_t>((IconPalette[i] >> 16) & 255);
  }
  std::array<uint8_t, 16> indexOf{};
  for (uint8_t i = 0; i < 16; ++i) indexOf[IconColourMap[i]] = i;
  // Colour image bottom row first, two pixels a byte, the left one in the high half. The AND
  // mask after it stays zero: every pixel is opaque.
  for (int row = 0; row < 32; ++row) {
    size_t at = 126 + static_cast<size_t>(31 - row) * 16;
    for (int col = 0; col < 32; col += 2) {
      uint8_t left = indexOf[grid[row][col] & 15], right = indexOf[grid[row][col + 1] & 15];
      out[at + col / 2] = static_cast<uint8_t>((left << 4) | right);
    }
  }
  return out;
}

}  // namespace pictures
