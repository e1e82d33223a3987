// The sprites of the first-person scenes: monsters, guards and the things that stand about,
// painted with lit shapes onto transparent canvases. Called by firstperson.cpp.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace pictures {

namespace {

// Marks the painted pixels within radius r of (cx, cy) as self-lit.
void MarkGlow(Image& s, float cx, float cy, float r, float amount = 1) {
  // Room for the glow is made at the first mark, one value per pixel.
  if (s.Glow.empty()) s.Glow.assign(s.Pixels.size(), 0.0f);
  for (int y = 0; y < s.H; ++y)
    for (int x = 0; x < s.W; ++x) {
      size_t i = static_cast<size_t>(y) * s.W + x;
      // Unpainted pixels are skipped, so the shape must be drawn before it is marked. Distance is
      // taken from the pixel's centre. Keeping the larger value means overlapping marks never dim
      // each other.
      if (s.Alpha[i] > 0 && std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= r) s.Glow[i] = std::max(s.Glow[i], amount);
    }
}

// The tip lies at the base point plus (dx, dy), and w is half the base width. Turning the
// direction by 90 degrees and scaling it to w gives the two base corners: (0, -3) with w 1.2 puts
// them 1.2 left and right. The direction must not be (0, 0), because its length is the divisor.
void Spike(Image& s, float x, float y, float dx, float dy, float w, Rgb c) {
  float nx = -dy, ny = dx;
  float len = std::hypot(nx, ny);
  nx = nx / len * w;
  ny = ny / len * w;
  FillPolygon(s, {{x - nx, y - ny}, {x + dx, y + dy}, {x + nx, y + ny}}, c);
}

// cx and bottom mark the middle of the base, and w is half the width. The outline leans unevenly
// to either side of its tip, which is at bottom - h; the paler core is laid over it.
void Flame(Image& s, float cx, float bottom, float w, float h, Rgb outer, Rgb inner) {
  FillPolygon(s, {{cx - w, bottom}, {cx - w * 0.8f, bottom - h * 0.45f}, {cx - w * 0.2f, bottom - h * 0.75f},
                  {cx, bottom - h}, {cx + w * 0.3f, bottom - h * 0.6f}, {cx + w, bottom - h * 0.35f}, {cx + w * 0.8f, bottom}},
              outer);
  FillEllipse(s, cx, bottom - h * 0.3f, w * 0.55f, h * 0.35f, inner);
  // The circle is larger than the flame and marks whatever is already painted in reach, not just
  // the fire. On a Torch it also lights the holder and the upper part of the shaft.
  MarkGlow(s, cx, bottom - h * 0.5f, std::max(w, h) * 1.2f);
}

// A cylinder seen from the side: light on the left, a highlight, darker to the right.
void Cylinder(Image& s, float x0, float y0, float x1, float y1, Rgb base) {
  ShadePolygon(s, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, [=](float x, float) {
    // u is -1 at the left edge and 1 at the right. The shade d is 0.45 at the left, 0.9 in the
    // middle and 0 at the right, so the right side keeps just the 0.3 base light. The inner max
    // stops the root from going negative for a point slightly outside. x0 and x1 must differ.
    float u = (x - x0) / (x1 - x0) * 2 - 1;
    float d = std::max(0.0f, -0.45f * u + 0.9f * std::sqrt(std::max(0.0f, 1 - u * u)));
    // The highlight is strongest at u = -0.45, where it adds 0.35, and fades out a quarter of a
    // unit to either side.
    float gloss = std::pow(std::max(0.0f, 1 - std::fabs(u + 0.45f) * 4), 2.0f) * 0.35f;
    return Clamp(base * (0.3f + 0.85f * d) + Rgb{gloss, gloss, gloss});
  });
}

// Like the other painters here, works from back to front in pixel coordinates of its own canvas:
// legs, then torso, arms and head, so joints are hidden by what comes later. Pose 0 lets both arms
// hang; any other value raises the arm on the left of the picture with a ball of fire.
ThingArt Imp(int pose) {
  Image s = NewSprite(44, 64);
  Rgb skin = Hex(0x8c5c3a), dark = Hex(0x5e3a22);
  LitCapsule(s, 18, 40, 15, 52, 3.4f, dark);
  LitCapsule(s, 15, 52, 14, 61, 2.8f, dark);
  LitCapsule(s, 26, 40, 29, 52, 3.4f, dark);
  LitCapsule(s, 29, 52, 30, 61, 2.8f, dark);
  FillEllipse(s, 13, 62, 4, 1.8f, dark * 0.6f);
  FillEllipse(s, 31, 62, 4, 1.8f, dark * 0.6f);
  LitEllipse(s, 22, 30, 9.5f, 12.5f, skin);
  if (pose == 0) {
    LitCapsule(s, 13, 22, 9, 33, 2.9f, skin);
    LitCapsule(s, 9, 33, 11, 42, 2.5f, skin);
    LitCapsule(s, 31, 22, 35, 33, 2.9f, skin);
    LitCapsule(s, 35, 33, 33, 42, 2.5f, skin);
  } else {
    LitCapsule(s, 13, 22, 7, 15, 2.9f, skin);
    LitCapsule(s, 7, 15, 8, 7, 2.5f, skin);
    LitCapsule(s, 31, 22, 36, 32, 2.9f, skin);
    LitCapsule(s, 36, 32, 36, 41, 2.5f, skin);
    FillEllipse(s, 8, 5, 5, 5, Hex(0xff7a10));
    FillEllipse(s, 8, 5, 2.6f, 2.6f, Hex(0xfff0a0));
    // Marked once both layers of the ball are painted. The radius of 6 exceeds the ball's 5, so
    // the hand just below glows as well.
    MarkGlow(s, 8, 5, 6);
  }
  // The factor 0.15 fans the shoulder spikes outwards: the one at x 14 leans 1.2 to the left, the
  // one at 30 as much to the right.
  for (float x : {14.0f, 18.0f, 26.0f, 30.0f}) Spike(s, x, 24, (x - 22) * 0.15f, -5, 1.4f, Hex(0xe8e0d0));
  Spike(s, 22, 34, 0, -3, 1.2f, Hex(0xe8e0d0));
  LitEllipse(s, 22, 13, 6.5f, 7, skin);
  Spike(s, 18, 8, -2, -4, 1.2f, Hex(0xe8e0d0));
  Spike(s, 26, 8, 2, -4, 1.2f, Hex(0xe8e0d0));
  FillEllipse(s, 19.6f, 12.5f, 1.5f, 1.1f, Hex(0xff3010));
  FillEllipse(s, 24.4f, 12.5f, 1.5f, 1.1f, Hex(0xff3010));
  // The radius barely exceeds the eye's, so the glow stays on the eye and spares the face.
  MarkGlow(s, 19.6f, 12.5f, 1.6f);
  MarkGlow(s, 24.4f, 12.5f, 1.6f);
  DrawLine(s, 19, 17.5f, 25, 17.5f, Hex(0x2a1008), 1.2f);
  return {s, 0.9f, 0, false};
}

// The two poses share the whole body; pose 1 lengthens the gun and adds a muzzle flash, so the
// figure does not jump when they are swapped.
ThingArt Zombie(int pose) {
  Image s = NewSprite(44, 64);
  Rgb cloth = Hex(0x4a5a34), trousers = Hex(0x3a4228), skin = Hex(0xa88c70);
  LitCapsule(s, 18, 38, 16, 60, 3.4f, trousers);
  LitCapsule(s, 26, 38, 29, 60, 3.4f, trousers);
  FillEllipse(s, 15, 61.5f, 4.5f, 2, Hex(0x1a1610));
  FillEllipse(s, 30, 61.5f, 4.5f, 2, Hex(0x1a1610));
  LitEllipse(s, 22, 29, 9, 12, cloth);
  FillRect(s, 13, 36, 31, 38, Hex(0x2a2418));
  FillEllipse(s, 19, 28, 3, 4, Hex(0x8a1a10));
  LitCapsule(s, 14, 21, 12, 32, 2.8f, cloth);
  LitCapsule(s, 30, 21, 32, 30, 2.8f, cloth);
  // The barrel ends at x 40 when firing, just short of the flash at 41, whose radius of 3 reaches
  // the canvas edge at 44. Pushing either further right would cut off the flash.
  float tip = pose == 0 ? 36 : 40;
  LitCapsule(s, 10, 34, tip, 24, 1.8f, Hex(0x3a3a3c), 0.6f);
  LitCapsule(s, 12, 32, 20, 34, 2.4f, Hex(0x6a4a2a));
  // The hands follow the gun so that they appear to grip it.
  FillEllipse(s, 12, 33, 2.5f, 2.5f, skin);
  FillEllipse(s, 32, 28, 2.5f, 2.5f, skin);
  if (pose == 1) {
    FillEllipse(s, 41, 23, 3, 3, Hex(0xffe070));
    MarkGlow(s, 41, 23, 4);
  }
  LitEllipse(s, 22, 12, 6, 7, skin);
  FillEllipse(s, 22, 6.5f, 6, 2.8f, Hex(0x3a2a1a));
  FillEllipse(s, 19.8f, 12, 1.2f, 1, Hex(0x1a1010));
  FillEllipse(s, 24.2f, 12, 1.2f, 1, Hex(0x1a1010));
  DrawLine(s, 20, 16.5f, 24, 16.5f, Hex(0x5a2a20), 1);
  return {s, 0.9f, 0, false};
}

// The pose is ignored: there is one picture.
ThingArt Demon(int) {
  Image s = NewSprite(60, 52);
  Rgb pink = Hex(0xd07c78), dark = Hex(0x9a5050);
  LitCapsule(s, 16, 34, 13, 49, 5, dark);
  LitCapsule(s, 44, 34, 47, 49, 5, dark);
  FillEllipse(s, 12, 50, 6, 2, Hex(0x3a1a18));
  FillEllipse(s, 48, 50, 6, 2, Hex(0x3a1a18));
  LitEllipse(s, 30, 24, 20, 15, pink, 0.45f);
  LitCapsule(s, 13, 24, 9, 36, 3.5f, pink);
  LitCapsule(s, 47, 24, 51, 36, 3.5f, pink);
  // The head overlaps the lower part of the body, and the mouth is laid on the head afterwards.
  LitEllipse(s, 30, 31, 12, 10, pink, 0.4f);
  FillEllipse(s, 30, 35, 8.5f, 4.5f, Hex(0x4a0808));
  // Five pairs of teeth at x 23.5 to 36.3. The upper tips end at y 34.5 and the lower ones at
  // 35.8, leaving a narrow dark gap. With their half width of 1.3 they stay within the mouth's
  // 21.5 to 38.5.
  for (int i = 0; i < 5; ++i) {
    float x = 23.5f + i * 3.2f;
    FillPolygon(s, {{x - 1.3f, 31.5f}, {x + 1.3f, 31.5f}, {x, 34.5f}}, Hex(0xf0e8d0));
    FillPolygon(s, {{x - 1.3f, 38.5f}, {x + 1.3f, 38.5f}, {x, 35.8f}}, Hex(0xf0e8d0));
  }
  FillEllipse(s, 25, 25, 1.6f, 1.3f, Hex(0xffd020));
  FillEllipse(s, 35, 25, 1.6f, 1.3f, Hex(0xffd020));
  MarkGlow(s, 25, 25, 1.8f);
  MarkGlow(s, 35, 25, 1.8f);
  Spike(s, 21, 19, -3, -5, 1.5f, Hex(0xe0d0b0));
  Spike(s, 39, 19, 3, -5, 1.5f, Hex(0xe0d0b0));
  return {s, 0.8f, 0, false};
}

ThingArt Cacodemon(int) {
  Image s = NewSprite(64, 62);
  Rgb red = Hex(0xc42c1c);
  for (int i = 0; i < 7; ++i) {
    // y grows downwards, so angles from 1.1 to 1.9 pi, where the sine is negative, spread the
    // horns over the upper half.
    float a = 3.14159f * (1.1f + 0.8f * i / 6);
    Spike(s, 32 + 22 * std::cos(a), 32 + 22 * std::sin(a), 9 * std::cos(a), 9 * std::sin(a), 3,
          Hex(0x7a1a10));
  }
  // Painted after the horns to hide their roots: the middle horn starts at y 10 and ends at 1,
  // while the body reaches up to y 8.
  LitEllipse(s, 32, 33, 26, 25, red, 0.5f);
  FillEllipse(s, 32, 45, 15, 9, Hex(0x3a0808));
  FillEllipse(s, 32, 48, 10, 4, Hex(0x4a3aa0));
  for (int i = 0; i < 7; ++i) {
    float x = 20 + i * 4;
    // Upper teeth point down to 42.5 and lower ones up to 49, so the mouth stands open and shows
    // what was painted inside.
    FillPolygon(s, {{x - 1.6f, 38}, {x + 1.6f, 38}, {x, 42.5f}}, Hex(0xf4ecd8));
    FillPolygon(s, {{x - 1.6f, 53}, {x + 1.6f, 53}, {x, 49}}, Hex(0xf4ecd8));
  }
  // White, iris and upright pupil are stacked on one centre and must keep this order.
  LitEllipse(s, 32, 23, 8.5f, 7.5f, Hex(0xf0f0e0), 0.6f);
  FillEllipse(s, 32, 23, 5, 5, Hex(0x2aa83a));
  FillEllipse(s, 32, 23, 1.8f, 3.4f, Hex(0x081008));
  return {s, 0.95f, 0.45f, false};
}

ThingArt LostSoul(int) {
  Image s = NewSprite(44, 46);
  // The two side flames come first, the middle one over them, and the skull last, so that the fire
  // rises from behind it.
  Flame(s, 14, 30, 9, 28, Hex(0xff6a10), Hex(0xffd860));
  Flame(s, 30, 30, 9, 30, Hex(0xff6a10), Hex(0xffd860));
  Flame(s, 22, 24, 10, 24, Hex(0xff8a20), Hex(0xfff0a0));
  LitEllipse(s, 22, 28, 11, 10, Hex(0xd8ccb0), 0.5f);
  LitEllipse(s, 22, 38, 7, 5, Hex(0xc8bca0));
  FillEllipse(s, 18, 28, 3, 3.4f, Hex(0x140806));
  FillEllipse(s, 26, 28, 3, 3.4f, Hex(0x140806));
  FillEllipse(s, 18, 28.5f, 1, 1, Hex(0xff3010));
  FillEllipse(s, 26, 28.5f, 1, 1, Hex(0xff3010));
  // Short dark strokes across the jaw divide it into teeth.
  for (int i = 0; i < 5; ++i) DrawLine(s, 18.5f + i * 2, 36, 18.5f + i * 2, 41, Hex(0x3a2a1a), 0.8f);
  return {s, 0.5f, 0.45f, false};
}

// Just pose 1 is the attack; other values give the standing figure, whereas Imp attacks for
// anything but 0.
ThingArt Baron(int pose) {
  Image s = NewSprite(56, 78);
  Rgb flesh = Hex(0xb86a58), fur = Hex(0x7a4a2c);
  LitCapsule(s, 22, 46, 17, 58, 4.5f, fur);
  LitCapsule(s, 17, 58, 20, 72, 3.2f, fur);
  LitCapsule(s, 34, 46, 39, 58, 4.5f, fur);
  LitCapsule(s, 39, 58, 36, 72, 3.2f, fur);
  FillEllipse(s, 20, 75, 4, 2.5f, Hex(0x2a1a12));
  FillEllipse(s, 36, 75, 4, 2.5f, Hex(0x2a1a12));
  LitEllipse(s, 28, 42, 11, 8, fur);
  LitEllipse(s, 28, 30, 12.5f, 13, flesh, 0.4f);
  LitCapsule(s, 15, 22, 9, 36, 4, flesh);
  LitCapsule(s, 41, 22, 47, 34, 4, flesh);
  if (pose == 1) {
    // Both branches start at the elbow (47, 34), where the upper arm painted above ends. Moving
    // the elbow means changing all three.
    LitCapsule(s, 47, 34, 50, 20, 3.4f, flesh);
    FillEllipse(s, 50, 15, 5, 5, Hex(0x50ff40));
    FillEllipse(s, 50, 15, 2.5f, 2.5f, Hex(0xe0ffd0));
    MarkGlow(s, 50, 15, 6);
  } else {
    LitCapsule(s, 47, 34, 46, 44, 3.4f, flesh);
  }
  LitCapsule(s, 9, 36, 10, 46, 3.4f, flesh);
  LitEllipse(s, 28, 14, 6.5f, 7.5f, flesh);
  Spike(s, 23, 9, -6, -5, 2, Hex(0xb8aa90));
  Spike(s, 33, 9, 6, -5, 2, Hex(0xb8aa90));
  FillEllipse(s, 25.5f, 13.5f, 1.5f, 1.1f, Hex(0xff3010));
  FillEllipse(s, 30.5f, 13.5f, 1.5f, 1.1f, Hex(0xff3010));
  MarkGlow(s, 25.5f, 13.5f, 1.6f);
  MarkGlow(s, 30.5f, 13.5f, 1.6f);
  return {s, 1.15f, 0, false};
}

ThingArt Barrel(int) {
  Image s = NewSprite(30, 42);
  Cylinder(s, 3, 7, 27, 41, Hex(0x5a6a58));
  // The hoops are cylinders with the same left and right edges as the barrel, so their highlight
  // and shadow line up with its own.
  Cylinder(s, 3, 13, 27, 15, Hex(0x343c32));
  Cylinder(s, 3, 33, 27, 35, Hex(0x343c32));
  FillEllipse(s, 15, 7, 12, 3.5f, Hex(0x404a3c));
  // Smaller than the ellipse beneath it, which leaves a rim around the slime.
  FillEllipse(s, 15, 7.3f, 9.5f, 2.6f, Hex(0x68e040));
  // The slime is an ellipse but the mark is a circle, so the light also falls on the barrel's
  // front, down to about y 17 and over the upper hoop. At 0.8 it is weaker than the default of 1.
  MarkGlow(s, 15, 7.3f, 9.5f, 0.8f);
  FillPolygon(s, {{15, 4.5f}, {19, 10}, {17, 17}, {14, 11}}, Hex(0x68e040));
  return {s, 0.52f, 0, false};
}

ThingArt TechLamp(int) {
  Image s = NewSprite(20, 80);
  Cylinder(s, 6, 18, 14, 74, Hex(0x8a8a90));
  // The foot starts at y 73, one pixel above the end of the pole, and hides the joint.
  FillPolygon(s, {{3, 80}, {17, 80}, {15, 73}, {5, 73}}, Hex(0x4a4a50));
  Cylinder(s, 4, 16, 16, 19, Hex(0x5a5a60));
  LitEllipse(s, 10, 9, 6, 8, Hex(0xe8f0ff), 0.7f);
  MarkGlow(s, 10, 9, 8.5f);
  return {s, 1.3f, 0, false};
}

// Takes its two colours in place of a pose, so the red and blue torches share one shape. The flame
// starts at y 20, inside the holder, and has to be painted after it.
ThingArt Torch(Rgb outer, Rgb inner) {
  Image s = NewSprite(16, 62);
  LitCapsule(s, 8, 22, 8, 60, 1.9f, Hex(0x6a4a2a));
  FillRect(s, 4, 19, 11, 22, Hex(0x4a3a2a));
  Flame(s, 8, 20, 5, 19, outer, inner);
  return {s, 1.05f, 0, false};
}

ThingArt Candles(int) {
  Image s = NewSprite(30, 18);
  for (int i = 0; i < 3; ++i) {
    // Candles stand at x 6, 15 and 24 with tops at 8, 11 and 8: the middle one is shorter. The
    // flame reaches 6 pixels above the top, so a top below 6 would push it off the canvas.
    float x = 6 + i * 9.0f, top = 8 + (i % 2) * 3.0f;
    Cylinder(s, x - 2, top, x + 2, 18, Hex(0xe0d8c0));
    Flame(s, x, top, 1.8f, 6, Hex(0xffa020), Hex(0xfff0b0));
  }
  return {s, 0.22f, 0, false};
}

ThingArt DeadMarine(int) {
  // A fallen marine on his back in a pool of blood: boots, legs, armour, an arm, the helmet.
  Image s = NewSprite(60, 18);
  // The pool comes before the body, with a brighter patch near the torso.
  FillEllipse(s, 30, 13, 28, 4.5f, Hex(0x5a0606));
  FillEllipse(s, 24, 13.5f, 12, 2.5f, Hex(0x8a1010));
  Rgb armour = Hex(0x3e6e2c), skin = Hex(0xa87a58);
  LitCapsule(s, 36, 11, 50, 12, 2.6f, armour);
  // The farther leg is dimmed to 0.85 to set it apart from the nearer one.
  LitCapsule(s, 36, 8, 49, 7, 2.6f, armour * 0.85f);
  FillEllipse(s, 53, 12, 3.2f, 2.2f, Hex(0x2a2018));
  FillEllipse(s, 52, 7, 3.2f, 2.2f, Hex(0x2a2018));
  LitEllipse(s, 26, 10, 11, 5, armour);
  LitCapsule(s, 20, 6, 13, 2, 2.2f, armour * 0.9f);
  FillEllipse(s, 12, 2.5f, 2.2f, 2, skin);
  LitEllipse(s, 11, 10, 5, 4.2f, Hex(0x2e5a22), 0.5f);
  FillEllipse(s, 8.5f, 11, 2.4f, 2, skin);
  FillEllipse(s, 27, 9, 3, 2, Hex(0x9a1010));
  return {s, 0.2f, 0, false};
}

ThingArt Medikit(int) {
  Image s = NewSprite(28, 20);
  ShadePolygon(s, {{2, 6}, {26, 6}, {26, 19}, {2, 19}}, [](float, float y) {
    // Above y 8 is the pale lid. The front below darkens slowly, from a factor of 1.1 at the top
    // to 0.88 at y 19.
    return y < 8 ? Hex(0xf4f4f0) : Hex(0xc8c8c4) * (1.1f - (y - 8) * 0.02f);
  });
  // Two bars, 4 pixels thick, form the cross; both are centred on x 14, the middle of the case.
  FillRect(s, 12, 8, 15, 17, Hex(0xd01818));
  FillRect(s, 8, 11, 19, 14, Hex(0xd01818));
  return {s, 0.24f, 0, false};
}

ThingArt Armour(int) {
  Image s = NewSprite(32, 24);
  FillPolygon(s, {{5, 2}, {12, 4}, {20, 4}, {27, 2}, {29, 12}, {25, 23}, {7, 23}, {3, 12}}, Hex(0x2a8a2a));
  // The lit bulge leaves the flat outline showing around it as a darker border.
  LitEllipse(s, 16, 13, 9, 8, Hex(0x3aa83a), 0.6f);
  return {s, 0.28f, 0, false};
}

// Pose 1 pushes the gun 6 pixels forward and changes nothing else; unlike Zombie, no flash is
// drawn.
ThingArt Guard(int pose) {
  Image s = NewSprite(44, 68);
  Rgb suit = Hex(0x50607e), dark = Hex(0x2a3244), skin = Hex(0xd0a080);
  LitCapsule(s, 18, 40, 16, 63, 3.6f, dark);
  LitCapsule(s, 26, 40, 28, 63, 3.6f, dark);
  FillEllipse(s, 15, 65, 5, 2.5f, Hex(0x101014));
  FillEllipse(s, 29, 65, 5, 2.5f, Hex(0x101014));
  LitEllipse(s, 22, 30, 10, 13, suit);
  FillRect(s, 12, 38, 32, 40, Hex(0x1a1e28));
  FillRect(s, 20, 20, 24, 22, Hex(0xd8c040));
  LitCapsule(s, 13, 21, 10, 34, 3, suit);
  LitCapsule(s, 31, 21, 33, 32, 3, suit);
  float gx = pose == 1 ? 40 : 34;
  LitCapsule(s, 26, 30, gx, 29, 2.2f, Hex(0x606870), 0.7f);
  FillEllipse(s, 10, 35, 2.6f, 2.6f, skin);
  LitEllipse(s, 22, 12, 6.5f, 7.5f, skin);
  LitEllipse(s, 22, 8, 7.5f, 5.5f, dark, 0.6f);
  // The visor is a dark strip with a shorter, lower orange one on top, which leaves a thin dark
  // edge at both ends and below. The glow circle then takes in some of the helmet and face as
  // well.
  FillRect(s, 16, 10, 28, 12, Hex(0x203040));
  FillRect(s, 17, 10, 27, 11, Hex(0xff8030));
  MarkGlow(s, 22, 10.5f, 5);
  return {s, 0.86f, 0, false};
}

ThingArt Scientist(int) {
  Image s = NewSprite(44, 66);
  Rgb coat = Hex(0xe4e6e0), skin = Hex(0xd8b090);
  LitCapsule(s, 19, 44, 18, 62, 3, Hex(0x3a3a44));
  LitCapsule(s, 25, 44, 26, 62, 3, Hex(0x3a3a44));
  FillEllipse(s, 17, 64, 4, 2, Hex(0x201810));
  FillEllipse(s, 27, 64, 4, 2, Hex(0x201810));
  LitEllipse(s, 22, 33, 10, 15, coat, 0.2f);
  // The flat skirt of the coat covers the tops of the legs, which start at y 44 while the skirt
  // hangs down to 50.
  FillPolygon(s, {{13, 40}, {31, 40}, {33, 50}, {11, 50}}, coat * 0.9f);
  DrawLine(s, 22, 22, 22, 50, Hex(0xa0a098), 0.8f);
  LitCapsule(s, 13, 23, 11, 38, 3, coat, 0.2f);
  LitCapsule(s, 31, 23, 33, 38, 3, coat, 0.2f);
  FillEllipse(s, 11, 40, 2.5f, 2.5f, skin);
  FillEllipse(s, 33, 40, 2.5f, 2.5f, skin);
  LitEllipse(s, 22, 13, 6.5f, 7.5f, skin);
  FillEllipse(s, 22, 7.5f, 7, 3.5f, Hex(0x6a4428));
  // A two-pixel gap between the strokes makes them read as a pair of glasses.
  DrawLine(s, 17, 13, 21, 13, Hex(0x202020), 1);
  DrawLine(s, 23, 13, 27, 13, Hex(0x202020), 1);
  return {s, 0.84f, 0, false};
}

ThingArt Mutant(int) {
  Image s = NewSprite(52, 70);
  Rgb skin = Hex(0x5c9a4a), dark = Hex(0x3a6a30);
  LitCapsule(s, 19, 44, 15, 66, 4.5f, dark);
  LitCapsule(s, 33, 44, 37, 66, 4.5f, dark);
  LitEllipse(s, 26, 32, 14, 15, skin, 0.45f);
  LitCapsule(s, 13, 24, 6, 42, 4.5f, skin);
  LitCapsule(s, 39, 24, 46, 42, 4.5f, skin);
  // Two claws per hand, 2 pixels either side of the arm's x of 6 or 46. A positive dy points them
  // down.
  for (float x : {4.0f, 8.0f, 44.0f, 48.0f}) Spike(s, x, 44, 0, 5, 1.2f, Hex(0xe8e0c0));
  LitEllipse(s, 26, 13, 8, 8, skin);
  FillEllipse(s, 23, 12, 1.6f, 1.3f, Hex(0xff2020));
  FillEllipse(s, 29, 12, 1.6f, 1.3f, Hex(0xff2020));
  MarkGlow(s, 23, 12, 1.8f);
  MarkGlow(s, 29, 12, 1.8f);
  FillEllipse(s, 26, 17.5f, 4, 1.5f, Hex(0x1a2a10));
  return {s, 0.92f, 0, false};
}

ThingArt Plant(int) {
  Image s = NewSprite(40, 58);
  FillPolygon(s, {{10, 40}, {30, 40}, {27, 57}, {13, 57}}, Hex(0xa85c3a));
  ShadePolygon(s, {{10, 40}, {30, 40}, {27, 57}, {13, 57}}, [](float x, float) {
    // Fades from 1.2 at the left rim to about 0.53 at the right.
    return Hex(0xb06038) * (1.2f - (x - 10) / 30);
  });
  FillRect(s, 9, 39, 31, 42, Hex(0x8a4a2a));
  Rgb leaf[3] = {Hex(0x2a7a2a), Hex(0x3a9a34), Hex(0x206020)};
  for (int i = 0; i < 9; ++i) {
    // Nine leaves fan over the upper half circle from one root at (20, 38). The factor 1.4
    // stretches them upwards: with noise from 0 to 1, the middle leaf rises 19.6 to 28 pixels, so
    // its tip stays on the canvas. Colours repeat every third leaf.
    float a = 3.14159f * (1.05f + 0.9f * i / 8);
    float len = 14 + 6 * HashNoise(i, 0, 501);
    LitCapsule(s, 20, 38, 20 + len * std::cos(a), 38 + len * std::sin(a) * 1.4f, 2.6f, leaf[i % 3]);
  }
  return {s, 0.62f, 0, false};
}

ThingArt Console(int) {
  Image s = NewSprite(60, 40);
  FillPolygon(s, {{4, 22}, {56, 22}, {56, 40}, {4, 40}}, Hex(0x5a6270));
  FillPolygon(s, {{2, 18}, {58, 18}, {56, 23}, {4, 23}}, Hex(0x8a94a4));
  FillRect(s, 18, 2, 42, 18, Hex(0x2a3040));
  FillRect(s, 20, 4, 40, 16, Hex(0x20c8e0));
  // Line lengths come from the remainder: y 6, 9 and 12 give 10, 15 and 4. The longest ends at x
  // 37, inside the screen's 40.
  for (int y = 6; y <= 14; y += 3) FillRect(s, 22, y, 22 + (y * 7) % 16, y, Hex(0xe0ffff));
  // The circle also catches the casing above and below the screen.
  MarkGlow(s, 30, 10, 11);
  for (int i = 0; i < 6; ++i) {
    FillRect(s, 8 + i * 8, 27, 11 + i * 8, 29, i % 2 ? Hex(0xff4030) : Hex(0x40ff60));
    MarkGlow(s, 9.5f + i * 8, 28, 2.5f);
  }
  return {s, 0.42f, 0, false};
}

ThingArt Crate(int) {
  Image s = NewSprite(40, 40);
  ShadePolygon(s, {{1, 1}, {39, 1}, {39, 39}, {1, 39}}, [](float x, float y) {
    // The noise moves six times faster across than down, which draws it out into upright wood
    // grain.
    Rgb c = Hex(0x8a7048) * (0.85f + 0.3f * ValueNoise(x * 0.3f, y * 0.05f, 511));
    // Later tests win: the metal frame replaces the wood, and the crossed braces replace both, so
    // they run on into the corners.
    if (x < 4 || x > 36 || y < 4 || y > 36) c = Hex(0x5a6068);
    if (std::fabs(x - y) < 2.5f || std::fabs(x + y - 40) < 2.5f) c = Hex(0x6a5434);
    return c;
  });
  return {s, 0.45f, 0, false};
}

}  // namespace

// The one entry point to the painters. pose is passed along, but it changes just Imp, Zombie,
// Baron and Guard; a new kind needs a case here.
ThingArt PaintThing(ThingKind kind, int pose) {
  switch (kind) {
    case ThingKind::Imp: return Imp(pose);
    case ThingKind::Zombie: return Zombie(pose);
    case ThingKind::Demon: return Demon(pose);
    case ThingKind::Cacodemon: return Cacodemon(pose);
    case ThingKind::LostSoul: return LostSoul(pose);
    case ThingKind::Baron: return Baron(pose);
    case ThingKind::Barrel: return Barrel(pose);
    case ThingKind::TechLamp: return TechLamp(pose);
    case ThingKind::RedTorch: return Torch(Hex(0xe02010), Hex(0xffc040));
    case ThingKind::BlueTorch: return Torch(Hex(0x2050ff), Hex(0xb0e0ff));
    case ThingKind::Candles: return Candles(pose);
    case ThingKind::DeadMarine: return DeadMarine(pose);
    case ThingKind::Medikit: return Medikit(pose);
    case ThingKind::Armour: return Armour(pose);
    case ThingKind::Guard: return Guard(pose);
    case ThingKind::Scientist: return Scientist(pose);
    case ThingKind::Mutant: return Mutant(pose);
    case ThingKind::Plant: return Plant(pose);
    case ThingKind::Console: return Console(pose);
    case ThingKind::Crate: return Crate(pose);
  }
  // Reached when kind matches none of the cases, so the caller still gets a complete picture.
  return Imp(0);
}

}  // namespace pictures
