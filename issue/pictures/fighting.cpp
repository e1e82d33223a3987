// The Metal & Lace screen shots: two robot fighters posed by a small skeleton and built from lit
// capsules, in a neon arena or a factory hangar, with the energy bars and timer above. Called by
// make_pictures.cpp.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace pictures {

namespace {

constexpr float Deg = 3.14159265f / 180;

// Joint angles in degrees from hanging straight down; positive swings towards the opponent.
struct Pose {
  float Lean = 0;  // of the torso, forwards
  // Elbow angles are added to the shoulder's and knee angles are subtracted from the hip's, so
  // positive values bend the forearm forwards and the shin backwards.
  float NearShoulder = 0, NearElbow = 0, FarShoulder = 0, FarElbow = 0;
  float NearHip = 0, NearKnee = 0, FarHip = 0, FarKnee = 0;
};

struct Livery {
  Rgb Body, Trim, Visor, Joint;
};

struct Fighter {
  Pose Stance;
  Livery Colours;
  // The hip is the root of the skeleton: PaintFighter derives the other joints from it, so moving
  // it moves the whole figure.
  float HipX, HipY;  // in the fighter's own canvas
  int Facing;        // +1 looks right, -1 left
};

Pt Swing(Pt from, float length, float angle, int facing) {
  // Since y grows downwards, 0 points down, 90 towards the opponent and 180 up. Facing changes the
  // sign of x alone, so one pose serves both fighters as mirror images.
  return {from.X + std::sin(angle * Deg) * length * facing, from.Y + std::cos(angle * Deg) * length};
}

void Limb(Image& img, Pt a, Pt b, float r, Rgb c) { LitCapsule(img, a.X, a.Y, b.X, b.Y, r, c, 0.6f); }

void PaintFighter(Image& img, const Fighter& f) {
  const Pose& p = f.Stance;
  const Livery& l = f.Colours;
  int s = f.Facing;
  Pt hip{f.HipX, f.HipY};
  // The spine points up and tips forwards: a lean of 16 gives the angle 164, which puts the neck
  // 9.1 pixels ahead of the hip and 31.7 above it.
  Pt neck = Swing(hip, 33, 180 - p.Lean, s);
  Pt chest = {hip.X + (neck.X - hip.X) * 0.68f, hip.Y + (neck.Y - hip.Y) * 0.68f};
  Pt waist = {hip.X + (neck.X - hip.X) * 0.3f, hip.Y + (neck.Y - hip.Y) * 0.3f};
  Pt head = Swing(neck, 9, 180 - p.Lean * 1.2f, s);
  // The near joints are moved forwards and the far ones back by 3 pixels, which turns the body
  // slightly towards the viewer.
  Pt farShoulder{neck.X - 3.0f * s, neck.Y + 2}, nearShoulder{neck.X + 3.0f * s, neck.Y + 2};
  Pt farHipJoint{hip.X - 3.0f * s, hip.Y}, nearHipJoint{hip.X + 3.0f * s, hip.Y};

  auto leg = [&](Pt root, float hipA, float kneeA, Rgb tint) {
    Pt knee = Swing(root, 22, hipA, s);
    // The knee angle counts back from the thigh: a hip of 98 with a knee of 6 leaves the shin at
    // 92, almost level.
    Pt foot = Swing(knee, 22, hipA - kneeA, s);
    Limb(img, root, knee, 4.4f, l.Body * tint);
    Limb(img, knee, foot, 4.6f, l.Trim * tint);
    // The joint is painted after thigh and shin to hide the seam between them.
    LitEllipse(img, knee.X, knee.Y, 3.4f, 3.4f, l.Joint * tint);
    Pt toe = Swing(foot, 9, hipA - kneeA - 90, s);
    Limb(img, foot, toe, 2.8f, l.Trim * tint);
  };
  auto arm = [&](Pt root, float shoulderA, float elbowA, Rgb tint) {
    Pt elbow = Swing(root, 16, shoulderA, s);
    // The forearm goes on from the upper arm: a shoulder of 92 and an elbow of 2 put it at 94, a
    // nearly straight punch.
    Pt fist = Swing(elbow, 15, shoulderA + elbowA, s);
    Limb(img, root, elbow, 3.2f, l.Body * tint);
    Limb(img, elbow, fist, 3.4f, l.Trim * tint);
    LitEllipse(img, fist.X, fist.Y, 4, 4, l.Joint * tint);
    // The shoulder pad comes last so that it covers the root of the arm.
    LitEllipse(img, root.X, root.Y, 5.2f, 4.6f, l.Trim * tint);
  };
  // The limbs on the far side are multiplied by a dim, slightly blue tint to set them back. From
  // here on the order of painting is the depth order: far limbs, torso, near leg, head and finally
  // the near arm.
  Rgb far{0.62f, 0.62f, 0.7f}, near{1, 1, 1};
  arm(farShoulder, p.FarShoulder, p.FarElbow, far);
  leg(farHipJoint, p.FarHip, p.FarKnee, far);
  // Torso: hips, a narrow waist and an armoured chest.
  LitEllipse(img, hip.X, hip.Y - 1, 8.5f, 6, l.Trim);
  Limb(img, hip, chest, 4.2f, l.Joint);
  LitEllipse(img, waist.X, waist.Y, 5.5f, 5, l.Body);
  LitEllipse(img, chest.X, chest.Y, 9, 8, l.Body);
  LitEllipse(img, chest.X + 2.5f * s, chest.Y + 1.5f, 4.4f, 4, l.Trim);
  LitEllipse(img, chest.X - 3.0f * s, chest.Y + 1.5f, 4.2f, 3.8f, l.Trim * 0.85f);
  Limb(img, neck, head, 2.2f, l.Joint);
  leg(nearHipJoint, p.NearHip, p.NearKnee, near);
  // Head: a helmet with a crest and a glowing visor.
  LitEllipse(img, head.X, head.Y, 7, 7.5f, l.Body, 0.7f);
  FillPolygon(img, {{head.X - 5.0f * s, head.Y - 5}, {head.X - 15.0f * s, head.Y - 9}, {head.X - 11.0f * s, head.Y - 2}}, l.Trim);
  FillPolygon(img, {{head.X - 1.0f * s, head.Y - 1}, {head.X + 6.5f * s, head.Y - 1}, {head.X + 6.0f * s, head.Y + 2}, {head.X - 1.0f * s, head.Y + 2.5f}}, l.Visor);
  // Glow leaves the sprite's alpha alone, so the halo brightens the helmet but does not spill into
  // the empty canvas around it.
  Glow(img, head.X + 3.0f * s, head.Y + 0.5f, 6, l.Visor, 0.4f);
  // The near arm is painted after the head so that a raised guard passes in front of the face.
  arm(nearShoulder, p.NearShoulder, p.NearElbow, near);
}

// The fighter's reflection on a polished floor: the sprite upside down under its feet, faint.
void BlitWithReflection(Image& dst, const Image& fighter, int x, int feetY, float reflect) {
  for (int sy = 0; sy < fighter.H; ++sy)
    for (int sx = 0; sx < fighter.W; ++sx) {
      float a = fighter.Alpha[static_cast<size_t>(sy) * fighter.W + sx];
      // Empty sprite pixels are skipped, so colour that a glow left there stays unseen.
      if (a <= 0) continue;
      Rgb c = PixelAt(fighter, sx, sy);
      // The last sprite row lands on feetY - 1, so feetY is the first row below the sprite.
      BlendPixel(dst, x + sx, feetY - fighter.H + sy, c, a);
      // The mirror image folds about that same last row and fades with the distance from it: at
      // row 55 of 110 half of reflect is left, and at the top row nothing. Rows below the picture
      // are clipped by BlendPixel.
      if (reflect > 0) BlendPixel(dst, x + sx, feetY + (fighter.H - sy) - 2, c, a * reflect * (static_cast<float>(sy) / fighter.H));
    }
}

void EnergyBar(Image& img, int x0, int x1, int y, float level, bool fromRight, const std::string& name) {
  FillRect(img, x0 - 2, y - 2, x1 + 2, y + 8, Hex(0x201810));
  FillRect(img, x0 - 1, y - 1, x1 + 1, y + 7, Hex(0xd8c080));
  FillRect(img, x0, y, x1, y + 6, Hex(0x600808));
  // level is a fraction from 0 to 1. For a bar from 12 to 138 at 0.82, 126 * 0.82 is cut to 103,
  // so the bright part runs from 12 to 115.
  int len = static_cast<int>((x1 - x0) * level);
  // The right-hand bar keeps its outer end fixed and shortens from the middle of the screen, as a
  // mirror image of the left one.
  int a = fromRight ? x1 - len : x0, b = fromRight ? x1 : x0 + len;
  FillGradient(img, a, y, b, y + 6, Hex(0xfff070), Hex(0xe08010));
  int nx = fromRight ? x1 - SmallTextWidth(name) : x0;
  DrawSmallText(img, nx + 1, y + 12, name, Hex(0x101010));
  DrawSmallText(img, nx, y + 11, name, Hex(0xfff0d0));
}

void Spark(Image& img, float x, float y, float r) {
  std::vector<Pt> star;
  for (int i = 0; i < 20; ++i) {
    // The 20 points are 18 degrees apart. Even ones are tips, where five long rays of r alternate
    // with five of 0.7 r, and odd ones are the notches at 0.35 * 0.7 = 0.245 r.
    float a = i * 3.14159265f / 10, rr = (i % 2 ? 0.35f : 1.0f) * r * (0.7f + 0.3f * (i % 4 == 0));
    star.push_back({x + rr * std::cos(a), y + rr * std::sin(a)});
  }
  Glow(img, x, y, r * 2.2f, Hex(0xffc060), 0.8f);
  FillPolygon(img, star, Hex(0xfff0a0));
  FillEllipse(img, x, y, r * 0.3f, r * 0.3f, Hex(0xffffff));
}

void PaintArena(Image& img, int floorY) {
  // Dusk over a city of towers, two light pylons, and a polished floor with a grid.
  for (int y = 0; y < floorY; ++y) {
    float t = static_cast<float>(y) / floorY;
    // Both halves of the sky meet in the same colour at t = 0.5, so no seam shows.
    Rgb c = t < 0.5f ? Mix(Hex(0x100830), Hex(0x8a2a70), t * 2) : Mix(Hex(0x8a2a70), Hex(0xffa040), (t - 0.5f) * 2);
    FillRect(img, 0, y, 319, y, c);
  }
  FillEllipse(img, 160, floorY - 6, 40, 40, Hex(0xffd870));
  Glow(img, 160, floorY - 10, 90, Hex(0xff8040), 0.4f);
  // The fixed seed gives the same skyline on each run. Heights, windows and gaps share this one
  // generator, so changing a draw moves the buildings after it.
  Rng rng = SeedRng(901);
  for (int layer = 0; layer < 2; ++layer)
    for (int x = -5; x < 325;) {
      // The second layer is painted over the first and is 18 pixels lower, with heights of 2 to
      // 52, so the towers behind stay visible above it.
      int w = RandomInt(rng, 10, 26), h = RandomInt(rng, 20, 70) - layer * 18;
      Rgb body = layer ? Hex(0x1a0c28) : Hex(0x3a1a48);
      FillRect(img, x, floorY - h, x + w, floorY, body);
      if (layer == 0 && w > 16) FillRect(img, x + w / 2, floorY - h - 10, x + w / 2, floorY - h, body);
      for (int wy = floorY - h + 3; wy < floorY - 2; wy += 4)
        for (int wx = x + 2; wx < x + w - 1; wx += 3)
          if (NextRandom(rng) % 5 == 0) FillRect(img, wx, wy, wx, wy, layer ? Hex(0xffc860) : Hex(0xd080ff));
      x += w + RandomInt(rng, 0, 4);
    }
  for (int y = floorY; y < 200; ++y) {
    // depth runs from just above 0 at the horizon to exactly 1 in the bottom row.
    float depth = static_cast<float>(y - floorY + 1) / (200 - floorY);
    for (int x = 0; x < 320; ++x) {
      // Dividing by the depth makes equal steps on the floor narrower towards the horizon, so the
      // grid lines meet around x = 160. The 0.15 keeps the first rows from spreading without
      // limit.
      float wx = (x - 160) / (depth + 0.15f);
      // The spacing of the cross lines also grows with depth; the minimum of 2 keeps the remainder
      // from dividing by 0 near the horizon.
      bool line = std::fmod(std::fabs(wx) + 4, 40) < 1.6f / (depth + 0.2f) || ((y - floorY) % std::max(2, static_cast<int>(depth * 14)) == 0);
      Rgb c = Mix(Hex(0x3a2a4a), Hex(0x1a1224), depth);
      // The sky mirrored in the floor.
      int my = std::clamp(floorY - (y - floorY) * 3 - 1, 0, floorY - 1);
      // This reads the finished scene above the floor, three rows up for each floor row, so sky
      // and towers must be painted before. With floorY at 150, row 160 mirrors row 119.
      c = c + PixelAt(img, x, my) * 0.3f;
      if (line) c = Mix(c, Hex(0xff70e0), 0.35f);
      PixelAt(img, x, y) = Clamp(c);
    }
  }
  // The pylons stand on row 170, in front of the horizon, so they have to follow the floor.
  for (float px : {28.0f, 292.0f}) {
    FillPolygon(img, {{px - 6, 170}, {px + 6, 170}, {px + 3, 70}, {px - 3, 70}}, Hex(0x2a2030));
    LitEllipse(img, px, 66, 8, 8, Hex(0x80f0ff), 0.6f);
    Glow(img, px, 66, 26, Hex(0x40c0ff), 0.6f);
  }
}

void PaintHangar(Image& img, int floorY) {
  // Steel walls with trusses, a great fan in the back, hanging lamps and a hazard-striped floor.
  for (int y = 0; y < floorY; ++y)
    for (int x = 0; x < 320; ++x) {
      // Two dark pixels every 40 columns and every 30 rows form the seams between the wall plates.
      float panel = (x % 40 < 2 || y % 30 < 2) ? 0.6f : 1.0f;
      PixelAt(img, x, y) = Hex(0x3a4048) * (panel * (0.75f + 0.35f * Fbm(x / 16.0f, y / 16.0f, 911, 4)));
    }
  LitEllipse(img, 160, 70, 46, 46, Hex(0x2a2e34), 0.2f);
  FillEllipse(img, 160, 70, 40, 40, Hex(0x101216));
  for (int b = 0; b < 6; ++b) {
    // The six blades are 60 degrees apart, and each is a triangle about 0.45 radians wide.
    float a = b * 3.14159265f / 3 + 0.3f;
    FillPolygon(img, {{160, 70}, {160 + 38 * std::cos(a), 70 + 38 * std::sin(a)}, {160 + 36 * std::cos(a + 0.45f), 70 + 36 * std::sin(a + 0.45f)}}, Hex(0x5a6068));
  }
  LitEllipse(img, 160, 70, 7, 7, Hex(0x8a9098));
  for (int g = 0; g < 2; ++g) {
    int gy = 12 + g * 62;
    FillRect(img, 0, gy, 319, gy + 3, Hex(0x6a5a30));
    FillRect(img, 0, gy + 14, 319, gy + 17, Hex(0x6a5a30));
    for (int x = 0; x < 320; x += 16) DrawLine(img, x, gy + 3.f, x + 16.f, gy + 14.f, Hex(0x5a4a28), 1.6f);
  }
  for (float lx : {52.0f, 268.0f}) {
    DrawLine(img, lx, 0, lx, 34, Hex(0x202020), 1);
    FillPolygon(img, {{lx - 9, 40}, {lx + 9, 40}, {lx + 5, 33}, {lx - 5, 33}}, Hex(0x4a5058));
    FillEllipse(img, lx, 40, 7, 2, Hex(0xfff4c0));
    // The beam is first drawn on an empty sprite of its own, which yields its anti-aliased
    // coverage. That can then be scaled to 16 percent, which FillPolygon cannot do directly on the
    // picture.
    Image cone = NewSprite(320, 200);
    FillPolygon(cone, {{lx - 7, 41}, {lx + 7, 41}, {lx + 40, static_cast<float>(floorY)}, {lx - 40, static_cast<float>(floorY)}}, Hex(0xfff0b0));
    for (int y = 41; y < floorY; ++y)
      for (int x = 0; x < 320; ++x) {
        float a = cone.Alpha[static_cast<size_t>(y) * 320 + x];
        if (a > 0) BlendPixel(img, x, y, Hex(0xfff0b0), a * 0.16f);
      }
    Glow(img, lx, 40, 18, Hex(0xfff0b0), 0.6f);
  }
  for (int c = 0; c < 3; ++c) {
    int cx = 232 + c * 26, cy = floorY - 24 - (c == 1 ? 24 : 0);
    FillRect(img, cx, cy, cx + 23, cy + 23, Hex(0x7a5a30));
    FillRect(img, cx, cy, cx + 23, cy, Hex(0xa88a50));
    FillRect(img, cx + 23, cy, cx + 23, cy + 23, Hex(0x4a3418));
    DrawSmallText(img, cx + 3, cy + 8, "M&L", Hex(0x3a2410));
  }
  for (int y = floorY; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      // The integer divisions give blocks of 3 by 2 pixels the same noise value, a coarse grain
      // for the concrete.
      Rgb c = Hex(0x4a4a50) * (0.7f + 0.4f * HashNoise(x / 3, y / 2, 912));
      // Adding x and y makes the six-pixel stripes slant; they take up the first five floor rows.
      if (y < floorY + 5) c = ((x + y) / 6) % 2 ? Hex(0xe0b820) : Hex(0x1a1a1a);
      PixelAt(img, x, y) = c;
    }
}

}  // namespace

Image PaintMetalAndLace(int shot) {
  Image img = NewImage(320, 200);
  const int floorY = shot == 1 ? 150 : 156;
  if (shot == 1) PaintArena(img, floorY); else PaintHangar(img, floorY);

  const Livery raven{Hex(0xb8c0cc), Hex(0xc82830), Hex(0x40f0ff), Hex(0x6a7078)};
  const Livery lunette{Hex(0xd8b050), Hex(0x3050c8), Hex(0xff50c0), Hex(0x7a6030)};
  // The values follow the order of Pose: lean, near shoulder and elbow, far shoulder and elbow,
  // near hip and knee, far hip and knee.
  Pose punch{16, 92, 2, 55, 115, -20, 14, 24, 6};
  Pose kick{-18, 30, 100, 50, 120, 98, 6, -4, 4};
  Pose reel{-24, -40, 30, -20, 60, 14, 10, -14, 22};
  Pose guard{2, 20, 140, 35, 130, -10, 20, 14, 10};
  Fighter left, right;
  if (shot == 1) {
    // With the hip at (60, 60), straight legs of 22 + 22 pixels end at row 104, inside the canvas
    // of 120 by 110.
    left = {punch, raven, 60, 60, 1};
    right = {reel, lunette, 60, 60, -1};
  } else {
    left = {guard, raven, 60, 60, 1};
    right = {kick, lunette, 60, 60, -1};
  }
  Image a = NewSprite(120, 110), b = NewSprite(120, 110);
  PaintFighter(a, left);
  PaintFighter(b, right);
  int feet = shot == 1 ? 184 : 186;
  int ax = shot == 1 ? 72 : 66, bx = shot == 1 ? 130 : 136;
  for (int i = 0; i < 2; ++i) {
    // The hip sits at column 60 of the sprite, so this centres the shadow under the body.
    float cx = (i == 0 ? ax : bx) + 60.0f;
    Image shade = NewSprite(320, 200);
    FillEllipse(shade, cx, feet - 5.0f, 24, 4, Hex(0x000000));
    // k runs through the sprite row by row, hence the remainder for x and the quotient for y.
    for (size_t k = 0; k < shade.Alpha.size(); ++k)
      if (shade.Alpha[k] > 0) BlendPixel(img, static_cast<int>(k % 320), static_cast<int>(k / 320), Hex(0x000000), shade.Alpha[k] * 0.45f);
  }
  float reflect = shot == 1 ? 0.35f : 0;
  // The right fighter goes first so that the left one overlaps it where they meet.
  BlitWithReflection(img, b, bx, feet - 4, reflect);
  BlitWithReflection(img, a, ax, feet - 4, reflect);
  // In the first shot the skeleton puts the left fighter's fist at about (175, 99), so this point
  // must be moved by hand whenever the pose or the placement changes.
  if (shot == 1) Spark(img, 178, 102, 11); else Spark(img, 166, 84, 9);

  EnergyBar(img, 12, 138, 12, shot == 1 ? 0.82f : 0.46f, false, "RAVEN");
  EnergyBar(img, 182, 308, 12, shot == 1 ? 0.38f : 0.71f, true, "LUNETTE");
  std::string timer = shot == 1 ? "47" : "21";
  DrawSmallText(img, 149, 9, timer, Hex(0x101010), 2);
  DrawSmallText(img, 148, 8, timer, Hex(0xffe040), 2);
  DrawTinyText(img, 12, 3, shot == 1 ? "1UP 0028400" : "1UP 0061750", Hex(0xffffff));
  DrawTinyText(img, 264, 3, shot == 1 ? "2UP 0019100" : "2UP 0070200", Hex(0xffffff));
  if (shot == 2) {
    const std::string banner = "ROUND 3";
    int w = SmallTextWidth(banner, 2);
    DrawSmallText(img, 161 - w / 2, 41, banner, Hex(0x200810), 2);
    DrawSmallText(img, 160 - w / 2, 40, banner, Hex(0xff70d0), 2);
  }
  return img;
}

}  // namespace pictures
