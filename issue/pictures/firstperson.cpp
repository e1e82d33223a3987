// The first-person screen shots: a small ray caster over hand-made grid maps with textured walls,
// floors, ceilings and skies, lit by sector and distance, with billboard sprites, the weapon in
// hand and the status bars. Paints the Blake Stone and Doom pictures for make_pictures.cpp.
#include <algorithm>
#include <cmath>
#include <map>

#include "pictures.h"

namespace pictures {

namespace {

constexpr float Pi = 3.14159265f;

// ------------------------------------------------------------------------------------ maps ---

struct Sector {
  char Wall = 'S';   // texture of the walls around a room carved with this sector
  char Floor = 't';
  char Ceil = 'c';   // ' ' is open sky
  // Brightness of the room, which Shade reduces with distance.
  float Light = 0.8f;
};

// A wall cell shows, on each face, the wall texture of the room it is seen from, unless it was
// given a texture of its own (a computer panel, a switch, a skull slab).
struct Cell {
  char Wall = 0;  // 0 when open
  char Door = 0;  // 'x': a door across the x direction (plane at x + 0.5), 'y' likewise
  // -1 marks solid ground that belongs to no room. A wall set inside a room keeps that room's
  // index.
  int Sector = -1;
  // SetWall turns this on, and the ray caster then shows Wall instead of the room's texture.
  bool Own = false;
};

struct Thing {
  float X = 0, Y = 0;
  ThingKind Kind = ThingKind::Imp;
  int Pose = 0;
};

struct World {
  int W = 0, H = 0;
  std::vector<Cell> Cells;
  std::vector<Sector> Sectors;
  std::vector<Thing> Things;
  // Heights are measured in cells, with Eye counted up from the floor. Fog is the loss of light
  // per cell of distance, before the correction for dark rooms.
  float WallHeight = 1, Eye = 0.5f, Fog = 0.05f;
  // DoorWall covers the door leaf, and JambWall the sides of the opening it stands in.
  char DoorWall = 'D', JambWall = 'J';
  int Episode = 0;  // 0 the research base, 2 or 3 the Doom episodes (for the sky)
};

World NewWorld(int w, int h, char wall) {
  World world;
  world.W = w;
  world.H = h;
  // A map starts as a solid block and rooms are cut out of it. These cells have no sector and no
  // texture of their own, so they take on the look of the room they face.
  world.Cells.assign(static_cast<size_t>(w) * h, Cell{wall, 0, -1, false});
  return world;
}

Cell* CellAt(World& w, int x, int y) {
  // Outside the map there is no cell, and callers have to test for null.
  if (x < 0 || y < 0 || x >= w.W || y >= w.H) return nullptr;
  return &w.Cells[static_cast<size_t>(y) * w.W + x];
}

const Cell* CellAt(const World& w, int x, int y) {
  if (x < 0 || y < 0 || x >= w.W || y >= w.H) return nullptr;
  return &w.Cells[static_cast<size_t>(y) * w.W + x];
}

int AddSector(World& w, char wall, char floor, char ceil, float light) {
  w.Sectors.push_back({wall, floor, ceil, light});
  // Rooms are referred to by index because the list can still grow, which might move its elements
  // in memory.
  return static_cast<int>(w.Sectors.size()) - 1;
}

// Opens the rectangle (inclusive) as part of a sector.
void Carve(World& w, int x0, int y0, int x1, int y1, int sector) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (Cell* c = CellAt(w, x, y)) *c = Cell{0, 0, sector, false};
}

// A sector of a different floor, ceiling or light inside a room, with no walls of its own.
void Patch(World& w, int x0, int y0, int x1, int y1, int sector) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      Cell* c = CellAt(w, x, y);
      // Walls are passed over, so a patch may cross pillars, and a door in the rectangle stays a
      // door.
      if (c && !c->Wall) c->Sector = sector;
    }
}

void SetWall(World& w, int x, int y, char wall) {
  // The old sector is read before the cell is replaced, so a pillar keeps the room around it.
  if (Cell* c = CellAt(w, x, y)) *c = Cell{wall, 0, c->Sector, true};
}

void SetDoor(World& w, int x, int y, char axis, int sector) {
  // A door cell is open ground with a thin leaf across its middle, so it needs a sector for its
  // floor, ceiling and light.
  if (Cell* c = CellAt(w, x, y)) *c = Cell{0, axis, sector, false};
}

// Positions are in cells, so 8.5 is the middle of cell 8. Nothing tests whether the spot is open.
void Put(World& w, float x, float y, ThingKind kind, int pose = 0) { w.Things.push_back({x, y, kind, pose}); }

// ------------------------------------------------------------------------------ rendering ---

struct Camera {
  float X = 0, Y = 0, Angle = 0;  // degrees, 0 = east (+x), 90 = south (+y)
  float Fov = 90;
  // Both rows are included, which leaves the rest of the picture to the status bars.
  int Top = 0, Bottom = 199;  // rows of the view window
};

struct Atlas {
  std::map<char, Image> Walls, Flats;
  Image Sky;
  std::map<std::pair<int, int>, ThingArt> Things;
};

Atlas BuildAtlas(const World& w) {
  Atlas a;
  auto wall = [&](char id) {
    // The test before painting means that a texture shared by many cells is made once. Index 0
    // stands for an open cell and has no picture.
    if (id && !a.Walls.count(id)) a.Walls[id] = WallTexture(id);
  };
  auto flat = [&](char id) {
    if (id != ' ' && !a.Flats.count(id)) a.Flats[id] = FlatTexture(id);
  };
  // Special walls are found through the cells, ordinary room walls through the sectors, and the
  // door textures through the world itself, so the three sources together cover what the ray
  // caster can ask for.
  for (const Cell& c : w.Cells) wall(c.Wall);
  for (const Sector& s : w.Sectors) {
    wall(s.Wall);
    flat(s.Floor);
    flat(s.Ceil);
  }
  wall(w.DoorWall);
  wall(w.JambWall);
  if (w.Episode) a.Sky = SkyTexture(w.Episode);
  for (const Thing& t : w.Things) {
    auto key = std::make_pair(static_cast<int>(t.Kind), t.Pose);
    // Kind and pose together form the key, so ten imps in the same pose share one sprite.
    if (!a.Things.count(key)) a.Things[key] = PaintThing(t.Kind, t.Pose);
  }
  return a;
}

float SectorLight(const World& w, int sector) {
  // Places without a room get a medium light, since they have no sector to look up.
  return sector >= 0 ? w.Sectors[static_cast<size_t>(sector)].Light : 0.6f;
}

// Light falls off with distance, faster in dark rooms, as in the games of the time.
float Shade(float light, float dist, float fog) {
  // At 5 cells and fog 0.028 a room of light 0.8 loses 5 * 0.028 * 0.8 = 11 percent and ends at
  // 0.71, while one of 0.5 loses 15 percent and ends at 0.42.
  float k = light * (1 - dist * fog * (1.6f - light));
  // However far away, 12 percent of the room's light remains, which also stops the formula from
  // going negative.
  return std::clamp(k, light * 0.12f, 1.0f);
}

Rgb Lit(const Image& tex, int u, int v, float shade) {
  size_t i = static_cast<size_t>(v) * tex.W + u;
  float glow = tex.Glow.empty() ? 0 : tex.Glow[i];
  // A glowing texel keeps at least its own brightness, so lamps and screens stay visible in a dark
  // room.
  return tex.Pixels[i] * std::max(shade, glow);
}

// Taking away the floor makes textures repeat, for negative positions too: -0.25 becomes 0.75 and
// texel 48. Rounding can bring the fraction up to 1, which the clamp turns into 63.
int Wrap64(float t) { return std::clamp(static_cast<int>((t - std::floor(t)) * 64), 0, 63); }

void RenderView(Image& out, const World& w, const Atlas& atlas, const Camera& cam) {
  float ang = cam.Angle * Pi / 180;
  float dirX = std::cos(ang), dirY = std::sin(ang);
  // Half the field of view in radians: 90 degrees gives the tangent of 45, so the view plane
  // reaches 1 to either side at distance 1.
  float planeLen = std::tan(cam.Fov * Pi / 360);
  // The view plane stands at right angles to the view direction and points to the right of the
  // screen. Looking east it points south, since y grows southwards.
  float planeX = -dirY * planeLen, planeY = dirX * planeLen;
  float horizon = (cam.Top + cam.Bottom + 1) / 2.0f;
  // The size in pixels of one cell at distance 1. A picture 320 wide with a view of 90 degrees
  // gives 160.
  float proj = out.W / 2.0f / planeLen;
  // The depth of the wall in each column, filled by the first loop and needed by the sprites
  // afterwards.
  std::vector<float> zbuf(static_cast<size_t>(out.W), 1e9f);
  const Cell* home = CellAt(w, static_cast<int>(cam.X), static_cast<int>(cam.Y));

  for (int x = 0; x < out.W; ++x) {
    float camX = 2 * (x + 0.5f) / out.W - 1;
    // The ray is deliberately not brought to length 1. Distances along it are then depths straight
    // ahead rather than true lengths, which keeps flat walls from bulging.
    float rdx = dirX + planeX * camX, rdy = dirY + planeY * camX;
    int mx = static_cast<int>(std::floor(cam.X)), my = static_cast<int>(std::floor(cam.Y));
    // The distance along the ray between two grid lines. For a ray parallel to them the huge value
    // means that this direction is not chosen.
    float deltaX = rdx == 0 ? 1e30f : std::fabs(1 / rdx), deltaY = rdy == 0 ? 1e30f : std::fabs(1 / rdy);
    int stepX = rdx < 0 ? -1 : 1, stepY = rdy < 0 ? -1 : 1;
    // The part of a step left until the first grid line, depending on which way the ray goes.
    float sideX = (rdx < 0 ? cam.X - mx : mx + 1 - cam.X) * deltaX;
    float sideY = (rdy < 0 ? cam.Y - my : my + 1 - cam.Y) * deltaY;
    // side tells which kind of grid line was crossed last: 0 for a line of constant x, 1 for one
    // of constant y. prevSector follows the room the ray is in, because a wall takes its look from
    // there.
    int side = 0, lightSector = home ? home->Sector : -1, prevSector = lightSector;
    float perp = 30, wallU = 0;
    char tex = 'S';
    bool fromDoor = false;
    for (int guard = 0; guard < 400; ++guard) {
      // The ray goes to whichever grid line is nearer, so it visits the cells in order and misses
      // none.
      if (sideX < sideY) {
        sideX += deltaX;
        mx += stepX;
        side = 0;
      } else {
        sideY += deltaY;
        my += stepY;
        side = 1;
      }
      const Cell* c = CellAt(w, mx, my);
      if (!c) {
        // The running distance already points to the next crossing, so one step is taken off to
        // get back to the one just made.
        perp = side == 0 ? sideX - deltaX : sideY - deltaY;
        break;
      }
      if (c->Door) {
        bool hit = false;
        if (c->Door == 'x' && rdx != 0) {
          // The leaf stands at the middle of the cell. For a door at (10, 5) seen from (9.5, 5.2)
          // along (1, 0.1), t is 1 and hy is 5.3: a hit at 0.3 of its width.
          float t = (mx + 0.5f - cam.X) / rdx, hy = cam.Y + t * rdy;
          if (hy >= my && hy < my + 1) {
            perp = t;
            wallU = hy - my;
            side = 0;
            hit = true;
          }
        } else if (c->Door == 'y' && rdy != 0) {
          float t = (my + 0.5f - cam.Y) / rdy, hx = cam.X + t * rdx;
          if (hx >= mx && hx < mx + 1) {
            perp = t;
            wallU = hx - mx;
            side = 1;
            hit = true;
          }
        }
        if (hit) {
          tex = w.DoorWall;
          lightSector = c->Sector;
          break;
        }
        // The ray entered the door cell but left it before reaching the leaf, so the next wall it
        // meets is the side of the doorway and gets the jamb texture.
        prevSector = c->Sector;
        fromDoor = true;
        continue;
      }
      if (c->Wall) {
        perp = side == 0 ? sideX - deltaX : sideY - deltaY;
        // Where along the face the ray struck, as a fraction of the cell.
        wallU = side == 0 ? cam.Y + perp * rdy : cam.X + perp * rdx;
        wallU -= std::floor(wallU);
        // The jamb comes first, then a texture given to the cell itself or a wall seen from no
        // room, and otherwise the wall of the room the ray came from. That is how one cell can
        // look different from its two sides.
        tex = fromDoor ? w.JambWall : c->Own || prevSector < 0 ? c->Wall : w.Sectors[static_cast<size_t>(prevSector)].Wall;
        lightSector = prevSector;
        break;
      }
      prevSector = c->Sector;
      fromDoor = false;
    }
    // On these two faces the map coordinate grows from right to left on the screen, so it is
    // turned round to keep the pictures on the walls from being mirrored.
    if ((side == 0 && rdx < 0) || (side == 1 && rdy > 0)) wallU = 1 - wallU;
    // Keeps the divisions below finite when the camera touches a wall.
    perp = std::max(perp, 0.02f);
    zbuf[static_cast<size_t>(x)] = perp;

    // With walls of 2, an eye at 0.64, proj 160 and the horizon at 84, a wall 4 cells away runs
    // from 84 - 1.36 * 40 = 29.6 down to 84 + 0.64 * 40 = 109.6.
    float top = horizon - (w.WallHeight - w.Eye) * proj / perp;
    float bottom = horizon + w.Eye * proj / perp;
    auto texIt = atlas.Walls.find(tex);
    const Image& wallTex = texIt != atlas.Walls.end() ? texIt->second : atlas.Walls.begin()->second;
    int tu = Wrap64(wallU);
    // Faces along one axis are a little darker, so corners stand out even in even light.
    float wallShade = Shade(SectorLight(w, lightSector), perp, w.Fog) * (side == 1 ? 0.84f : 1.0f);
    float skyAngle = std::atan2(rdy, rdx);

    for (int y = cam.Top; y <= cam.Bottom; ++y) {
      float yc = y + 0.5f;
      Rgb c;
      if (yc >= top && yc <= bottom) {
        // Multiplying by the wall height repeats the texture once per cell instead of stretching
        // it: a wall of 2 shows it twice.
        float wv = (yc - top) / (bottom - top) * w.WallHeight;
        c = Lit(wallTex, tu, Wrap64(wv), wallShade);
      } else {
        bool isFloor = yc > bottom;
        // The wall formula turned round: the row tells how far away the floor or ceiling is. With
        // the values above, the row centre 100.5 gives 102.4 / 16.5 = 6.2 cells. The row lies
        // beyond the wall's edge and so off the horizon, which keeps the divisor from being 0.
        float dist = isFloor ? w.Eye * proj / (yc - horizon) : (w.WallHeight - w.Eye) * proj / (horizon - yc);
        float wx = cam.X + rdx * dist, wy = cam.Y + rdy * dist;
        const Cell* cell = CellAt(w, static_cast<int>(std::floor(wx)), static_cast<int>(std::floor(wy)));
        // Rounding near a wall can put the point into solid ground; the room found by the ray then
        // stands in.
        int sector = cell && cell->Sector >= 0 ? cell->Sector : lightSector;
        const Sector& s = w.Sectors[static_cast<size_t>(std::max(sector, 0))];
        char flat = isFloor ? s.Floor : s.Ceil;
        if (!isFloor && flat == ' ' && atlas.Sky.W > 0) {
          // The angle lies between minus half and plus half a turn, and adding 1 makes it positive
          // before the remainder. The sky picture goes round four times, so a view of 90 degrees
          // shows it about once.
          float su = (skyAngle / (2 * Pi) + 1) * 1024;
          int u = static_cast<int>(su) % 256;
          // The last sky row is reached 12 pixels above the horizon, and the clamp holds it from
          // there down.
          float sv = (yc - cam.Top) / std::max(1.0f, horizon - cam.Top - 12) * 99;
          c = PixelAt(atlas.Sky, u, std::clamp(static_cast<int>(sv), 0, 99));
        } else {
          // Open sky in a world without a sky picture falls back to an ordinary ceiling texture.
          auto f = atlas.Flats.find(flat == ' ' ? 'h' : flat);
          if (f == atlas.Flats.end()) f = atlas.Flats.begin();
          // The light is that of the room the point lies in, not of the wall behind it, so lamp
          // patches show as bright squares on floor and ceiling.
          c = Lit(f->second, Wrap64(wx), Wrap64(wy), Shade(s.Light, dist, w.Fog));
        }
      }
      PixelAt(out, x, y) = c;
    }
  }

  // Sprites from the farthest to the nearest, clipped against the walls column by column.
  std::vector<std::pair<float, const Thing*>> order;
  for (const Thing& t : w.Things) {
    float depth = (t.X - cam.X) * dirX + (t.Y - cam.Y) * dirY;
    // Things behind the camera or almost touching it are left out; their size would be divided by
    // a depth near or below 0.
    if (depth > 0.25f) order.push_back({depth, &t});
  }
  // The far sprites are painted first so that nearer ones cover them, as the depth buffer holds
  // walls and not sprites.
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [depth, t] : order) {
    // at() throws for a missing key, so the atlas must have been built from this same world.
    const ThingArt& art = atlas.Things.at({static_cast<int>(t->Kind), t->Pose});
    // The offset to the right of the view direction; at depth * planeLen it reaches the edge of
    // the picture.
    float lateral = (t->X - cam.X) * -dirY + (t->Y - cam.Y) * dirX;
    float sx = out.W / 2.0f * (1 + lateral / (depth * planeLen));
    float hpx = art.Height * proj / depth;
    // The foot of the sprite follows the floor line of a wall at the same depth, raised by Lift
    // for things that hang or float.
    float bottomY = horizon + (w.Eye - art.Lift) * proj / depth;
    float topY = bottomY - hpx;
    // The width follows from the proportions of the sprite picture, so Height alone sets the size.
    float wpx = hpx * art.Sprite.W / art.Sprite.H;
    float left = sx - wpx / 2;
    const Cell* cell = CellAt(w, static_cast<int>(t->X), static_cast<int>(t->Y));
    float shade = Shade(SectorLight(w, cell ? cell->Sector : -1), depth, w.Fog);
    if (art.Bright) shade = 1;
    int x0 = std::max(0, static_cast<int>(std::floor(left))), x1 = std::min(out.W - 1, static_cast<int>(std::ceil(left + wpx)));
    int y0 = std::max(cam.Top, static_cast<int>(std::floor(topY))), y1 = std::min(cam.Bottom, static_cast<int>(std::ceil(bottomY)));
    for (int px = x0; px <= x1; ++px) {
      // Both values are depths straight ahead and can be compared directly. Testing by column lets
      // a corner hide part of a sprite.
      if (depth >= zbuf[static_cast<size_t>(px)]) continue;
      int u = static_cast<int>((px + 0.5f - left) / wpx * art.Sprite.W);
      if (u < 0 || u >= art.Sprite.W) continue;
      for (int py = y0; py <= y1; ++py) {
        int v = static_cast<int>((py + 0.5f - topY) / hpx * art.Sprite.H);
        if (v < 0 || v >= art.Sprite.H) continue;
        size_t i = static_cast<size_t>(v) * art.Sprite.W + u;
        // Half-transparent edge pixels are either dropped or drawn fully, which gives the hard
        // outlines of scaled sprites.
        if (art.Sprite.Alpha[i] < 0.5f) continue;
        float glow = art.Sprite.Glow.empty() ? 0 : art.Sprite.Glow[i];
        PixelAt(out, px, py) = art.Sprite.Pixels[i] * std::max(shade, glow);
      }
    }
  }
}

// ------------------------------------------------------------------------------- weapons ---

enum class Weapon { Pistol, Shotgun, Chaingun, Rocket, Plasma, ChargePistol };

Shader Metal(Rgb base, float x0, float x1) {
  return [=](float x, float) {
    float u = (x - x0) / std::max(1.0f, x1 - x0);
    // Brightness across the width goes from 0.55 on the left through about 1.13 in the middle to
    // 0.3 on the right, which makes a flat polygon look round.
    float k = 0.55f + 0.7f * std::sin(u * Pi) - 0.25f * u;
    // A narrow stripe of gloss about a third of the way across; it is gone one sixth of the width
    // to either side.
    float gloss = std::pow(std::max(0.0f, 1 - std::fabs(u - 0.32f) * 6), 2.0f) * 0.45f;
    return Clamp(base * k + Rgb{gloss, gloss, gloss});
  };
}

void Hand(Image& img, float cx, float by, float w, float h, Rgb skin) {
  ShadePolygon(img, {{cx - w, by + 1}, {cx + w, by + 1}, {cx + w * 0.7f, by - h * 0.8f}, {cx + w * 0.2f, by - h},
                     {cx - w * 0.5f, by - h}, {cx - w * 0.85f, by - h * 0.6f}},
               [=](float x, float y) { return skin * (1.05f - (x - cx + w) / (4 * w) + (y - by) * 0.004f); });
  // Three short dark lines part the fingers.
  for (int i = 1; i < 4; ++i) {
    float kx = cx - w * 0.5f + i * w * 0.35f;
    DrawLine(img, kx, by - h * 0.95f, kx - 1, by - h * 0.55f, skin * 0.6f, 1);
  }
}

void MuzzleFlash(Image& img, float x, float y, float r) {
  std::vector<Pt> star;
  for (int i = 0; i < 16; ++i) {
    float a = i * Pi / 8, rr = (i % 2 ? 0.45f : 1.0f) * r;
    // The 16 points alternate between tip and notch, and the height is squeezed to 0.8 so that the
    // burst looks wider than tall.
    star.push_back({x + rr * std::cos(a), y + rr * std::sin(a) * 0.8f});
  }
  Glow(img, x, y, r * 2.6f, Hex(0xffb040), 0.7f);
  FillPolygon(img, star, Hex(0xffd050));
  FillEllipse(img, x, y, r * 0.45f, r * 0.4f, Hex(0xfffff0));
}

// cx is the middle and by the bottom row of the view, and parts are placed upwards from there.
// Flash and barrel come before the hands, so each later part covers the foot of the earlier ones.
void DrawWeapon(Image& img, Weapon weapon, float cx, float by, bool firing) {
  Rgb skin = Hex(0xc48c66), gun = Hex(0x5a5c64);
  switch (weapon) {
    case Weapon::Pistol:
      if (firing) MuzzleFlash(img, cx, by - 60, 10);
      ShadePolygon(img, {{cx - 9, by - 14}, {cx + 9, by - 14}, {cx + 6.5f, by - 52}, {cx - 6.5f, by - 52}}, Metal(gun, cx - 9, cx + 9));
      FillRect(img, static_cast<int>(cx - 1), static_cast<int>(by - 56), static_cast<int>(cx + 1), static_cast<int>(by - 52), gun * 0.6f);
      FillRect(img, static_cast<int>(cx - 3), static_cast<int>(by - 44), static_cast<int>(cx + 3), static_cast<int>(by - 42), gun * 0.5f);
      Hand(img, cx + 2, by, 21, 26, skin);
      LitCapsule(img, cx - 12, by - 20, cx - 4, by - 33, 3.2f, skin, 0.15f);
      break;
    case Weapon::Shotgun:
      if (firing) MuzzleFlash(img, cx - 3, by - 72, 14);
      // Barrel and magazine tube side by side, the wooden pump around both.
      ShadePolygon(img, {{cx - 10, by}, {cx, by}, {cx - 1.5f, by - 68}, {cx - 6.5f, by - 68}}, Metal(gun * 0.85f, cx - 10, cx));
      ShadePolygon(img, {{cx, by}, {cx + 10, by}, {cx + 4.5f, by - 58}, {cx - 1.5f, by - 58}}, Metal(gun * 0.7f, cx, cx + 10));
      FillEllipse(img, cx - 4, by - 68, 2.6f, 1.2f, Hex(0x101010));
      ShadePolygon(img, {{cx - 15, by - 2}, {cx + 15, by - 2}, {cx + 10, by - 32}, {cx - 11, by - 32}}, Metal(Hex(0x7a4e2a), cx - 15, cx + 15));
      // The grooves get shorter towards the muzzle, following the taper of the pump.
      for (int i = 0; i < 5; ++i) {
        float y = by - 7 - i * 5.0f, hw = 14 - i * 0.9f;
        DrawLine(img, cx - hw, y, cx + hw, y, Hex(0x3a2210), 1);
      }
      Hand(img, cx + 24, by, 16, 20, skin);
      break;
    case Weapon::Chaingun:
      if (firing) MuzzleFlash(img, cx, by - 64, 13);
      for (int i = 0; i < 4; ++i) {
        // The barrels stand 6 pixels apart at the bottom and 3.3 at the top, so they seem to run
        // away from the viewer.
        float bx = cx - 9 + i * 6.0f, tx = cx - 5 + i * 3.3f;
        LitCapsule(img, bx, by, tx, by - 58, 2.6f, gun, 0.6f);
      }
      ShadePolygon(img, {{cx - 14, by - 46}, {cx + 14, by - 46}, {cx + 14, by - 50}, {cx - 14, by - 50}}, Metal(gun * 0.8f, cx - 14, cx + 14));
      ShadePolygon(img, {{cx - 16, by - 16}, {cx + 16, by - 16}, {cx + 16, by - 21}, {cx - 16, by - 21}}, Metal(gun * 0.8f, cx - 16, cx + 16));
      ShadePolygon(img, {{cx - 22, by + 1}, {cx + 22, by + 1}, {cx + 17, by - 12}, {cx - 17, by - 12}}, Metal(gun * 0.7f, cx - 22, cx + 22));
      Hand(img, cx - 30, by, 14, 18, skin);
      Hand(img, cx + 30, by, 14, 18, skin);
      break;
    case Weapon::Rocket:
      ShadePolygon(img, {{cx - 26, by + 1}, {cx + 26, by + 1}, {cx + 15, by - 48}, {cx - 15, by - 48}}, Metal(Hex(0x5e6448), cx - 26, cx + 26));
      // The rings of the muzzle go from large to small, each leaving a rim of the one before.
      FillEllipse(img, cx, by - 48, 15, 5, Hex(0x2a2c22));
      FillEllipse(img, cx, by - 48, 10, 3.4f, Hex(0x101010));
      FillEllipse(img, cx, by - 47, 6, 2.4f, Hex(0xa02010));
      FillRect(img, static_cast<int>(cx - 22), static_cast<int>(by - 44), static_cast<int>(cx - 17), static_cast<int>(by - 30), Hex(0x3a3c30));
      for (int i = 0; i < 3; ++i) DrawLine(img, cx - 20 + i * 2, by - 8 - i * 12, cx + 20 - i * 2, by - 8 - i * 12, Hex(0x2e3224), 1.5f);
      Hand(img, cx + 34, by, 14, 18, skin);
      break;
    case Weapon::Plasma:
      if (firing) {
        Glow(img, cx, by - 62, 34, Hex(0x4090ff), 0.9f);
        FillEllipse(img, cx, by - 62, 8, 7, Hex(0x9ad8ff));
        FillEllipse(img, cx, by - 62, 4, 3.5f, Hex(0xf0ffff));
      }
      // A wide body narrowing to a short emitter, glowing strips along its sides.
      ShadePolygon(img, {{cx - 30, by + 1}, {cx + 30, by + 1}, {cx + 13, by - 36}, {cx - 13, by - 36}}, Metal(Hex(0x5a6478), cx - 30, cx + 30));
      ShadePolygon(img, {{cx - 7, by - 34}, {cx + 7, by - 34}, {cx + 5, by - 52}, {cx - 5, by - 52}}, Metal(Hex(0x44506a), cx - 7, cx + 7));
      FillEllipse(img, cx, by - 52, 5, 2, Hex(0x70e0ff));
      Glow(img, cx, by - 52, 9, Hex(0x3090ff), 0.5f);
      // The same strip and vents are drawn twice, with side turning the offsets from the middle
      // round.
      for (float side : {-1.0f, 1.0f}) {
        DrawLine(img, cx + side * 26, by - 2, cx + side * 12, by - 32, Hex(0x60d8ff), 1.6f);
        for (int i = 0; i < 3; ++i) {
          float y = by - 8 - i * 8.0f, x = cx + side * (20 - i * 3.0f);
          FillRect(img, static_cast<int>(x - 2), static_cast<int>(y), static_cast<int>(x + 2), static_cast<int>(y + 2), Hex(0x1a2030));
        }
      }
      Hand(img, cx + 36, by, 14, 18, skin);
      break;
    case Weapon::ChargePistol:
      if (firing) MuzzleFlash(img, cx + 4, by - 50, 9);
      ShadePolygon(img, {{cx - 10, by - 10}, {cx + 12, by - 10}, {cx + 9, by - 46}, {cx - 5, by - 46}}, Metal(Hex(0x9aa6b8), cx - 10, cx + 12));
      FillRect(img, static_cast<int>(cx - 2), static_cast<int>(by - 36), static_cast<int>(cx + 5), static_cast<int>(by - 30), Hex(0x3080ff));
      Glow(img, cx + 1.5f, by - 33, 8, Hex(0x4090ff), 0.5f);
      Hand(img, cx + 3, by, 20, 24, Hex(0x6a7290));
      break;
  }
}

// --------------------------------------------------------------------------- status bars ---

Rgb StoneTexel(int x, int y, Rgb base) { return base * (0.72f + 0.4f * Fbm(x / 5.0f, y / 5.0f, 601, 4)); }

void SunkenBox(Image& img, int x0, int y0, int x1, int y1, Rgb fill) {
  FillRect(img, x0, y0, x1, y1, fill);
  // Dark edges at the top and left with light ones at the bottom and right make the box look
  // pressed in, for light from the upper left. Later lines win at the shared corners.
  FillRect(img, x0, y0, x1, y0, fill * 0.45f);
  FillRect(img, x0, y0, x0, y1, fill * 0.45f);
  FillRect(img, x0, y1, x1, y1, fill * 1.6f);
  FillRect(img, x1, y0, x1, y1, fill * 1.6f);
}

void BigNumber(Image& img, int right, int y, const std::string& text, Rgb c) {
  // right is the edge the digits end at, so a number grows to the left and stays inside its box.
  int x = right - SmallTextWidth(text, 2);
  DrawSmallText(img, x + 1, y + 1, text, c * 0.3f, 2);
  DrawSmallText(img, x, y, text, c, 2);
}

void ShadowText(Image& img, int x, int y, const std::string& text, Rgb c) {
  DrawTinyText(img, x + 1, y + 1, text, Hex(0x181410));
  DrawTinyText(img, x, y, text, c);
}

struct DoomStatus {
  int Ammo = 50, Health = 100, Armour = 0;
  std::array<bool, 6> Arms{true, false, false, false, false, false};  // weapons 2 to 7
  int Mood = 0;  // 0 calm, 1 grin, 2 hurt
  std::array<bool, 3> Keys{false, false, false};  // blue, yellow, red
  // In the order of the names in the bar: BULL, SHEL, RCKT, CELL.
  std::array<int, 4> Stock{50, 0, 0, 0};
};

void DrawFace(Image& img, float cx, float cy, int mood, int look) {
  Rgb skin = Hex(0xc08660);
  LitEllipse(img, cx, cy + 1, 9.5f, 12, skin, 0.15f);
  FillPolygon(img, {{cx - 10, cy - 3}, {cx - 9, cy - 10}, {cx - 3, cy - 13}, {cx + 5, cy - 12.5f}, {cx + 10, cy - 7}, {cx + 10, cy - 3}, {cx + 6, cy - 7}, {cx - 6, cy - 7}}, Hex(0x6a4222));
  // look moves the pupils by one pixel per unit, and callers pass -1, 0 or 1.
  float ex = look * 1.0f;
  for (float side : {-4.0f, 4.0f}) {
    FillEllipse(img, cx + side, cy - 2, 2.6f, 1.6f, Hex(0xf0ece0));
    FillEllipse(img, cx + side + ex, cy - 2, 1.1f, 1.3f, Hex(0x3a5a9a));
    DrawLine(img, cx + side - 3, cy - 5, cx + side + 3, cy - 4.5f, Hex(0x4a2a14), 1.2f);
  }
  DrawLine(img, cx, cy - 1, cx - 1, cy + 4, skin * 0.6f, 1.2f);
  if (mood == 1) {
    FillEllipse(img, cx, cy + 7.5f, 4.5f, 2, Hex(0xf0f0e8));
    DrawLine(img, cx - 4.5f, cy + 7.5f, cx + 4.5f, cy + 7.5f, Hex(0x6a3a2a), 0.8f);
  } else {
    DrawLine(img, cx - 3.5f, cy + 7.5f, cx + 3.5f, cy + 7.5f, Hex(0x6a3020), 1.2f);
  }
  // The marks of a hurt face are added on top of the ordinary mouth and do not replace it.
  if (mood == 2) {
    DrawLine(img, cx + 5, cy - 9, cx + 7, cy + 6, Hex(0xa01010), 1.6f);
    DrawLine(img, cx - 6, cy - 4, cx - 8, cy + 3, Hex(0xa01010), 1.2f);
  }
}

void DrawDoomStatusBar(Image& img, const DoomStatus& s) {
  const int Top = 168;
  // The texture is laid over the full width first, since boxes, numbers and the face are painted
  // on it.
  for (int y = Top; y < 200; ++y)
    for (int x = 0; x < 320; ++x) PixelAt(img, x, y) = StoneTexel(x, y, Hex(0x6c685e));
  FillRect(img, 0, Top, 319, Top, Hex(0x2a2824));
  Rgb box = Hex(0x4a4740), red = Hex(0xd82020), grey = Hex(0xd4d0c4), yellow = Hex(0xf0c830);
  SunkenBox(img, 2, 171, 46, 197, box);
  SunkenBox(img, 49, 171, 103, 197, box);
  SunkenBox(img, 106, 171, 138, 197, box);
  SunkenBox(img, 141, 170, 176, 198, Hex(0x2a2620));
  SunkenBox(img, 179, 171, 233, 197, box);
  SunkenBox(img, 236, 171, 249, 197, box);
  SunkenBox(img, 252, 171, 317, 197, box);
  BigNumber(img, 43, 173, std::to_string(s.Ammo), red);
  BigNumber(img, 101, 173, std::to_string(s.Health) + "%", red);
  BigNumber(img, 231, 173, std::to_string(s.Armour) + "%", red);
  ShadowText(img, 24 - TinyTextWidth("AMMO") / 2, 190, "AMMO", grey);
  ShadowText(img, 76 - TinyTextWidth("HEALTH") / 2, 190, "HEALTH", grey);
  ShadowText(img, 122 - TinyTextWidth("ARMS") / 2, 190, "ARMS", grey);
  ShadowText(img, 206 - TinyTextWidth("ARMOR") / 2, 190, "ARMOR", grey);
  for (int i = 0; i < 6; ++i) {
    // Two rows of three: i = 4 lands at (120, 181) and shows the number 6.
    int x = 111 + (i % 3) * 9, y = 174 + (i / 3) * 7;
    ShadowText(img, x, y, std::to_string(i + 2), s.Arms[static_cast<size_t>(i)] ? yellow : Hex(0x8a8678));
  }
  // A hurt face looks to one side. Otherwise the health picks the direction: 100 % 3 = 1 gives 0,
  // straight ahead, and 87 gives -1.
  DrawFace(img, 158.5f, 185, s.Mood, s.Mood == 2 ? 1 : -1 + (s.Health % 3));
  const std::array<Rgb, 3> keyColours{Hex(0x3050e0), Hex(0xe8d020), Hex(0xd02020)};
  for (int k = 0; k < 3; ++k)
    if (s.Keys[static_cast<size_t>(k)]) {
      int y = 175 + k * 7;
      FillRect(img, 239, y, 246, y + 3, keyColours[static_cast<size_t>(k)]);
      FillRect(img, 239, y, 240, y + 3, keyColours[static_cast<size_t>(k)] * 1.4f);
    }
  const std::array<const char*, 4> names{"BULL", "SHEL", "RCKT", "CELL"};
  const std::array<int, 4> maxima{200, 50, 50, 300};
  for (int i = 0; i < 4; ++i) {
    int y = 174 + i * 6;
    ShadowText(img, 255, y, names[static_cast<size_t>(i)], grey);
    std::string have = std::to_string(s.Stock[static_cast<size_t>(i)]);
    // The amount ends just before the slash, whatever its number of digits.
    ShadowText(img, 289 - TinyTextWidth(have), y, have, yellow);
    ShadowText(img, 291, y, "/", grey);
    ShadowText(img, 296, y, std::to_string(maxima[static_cast<size_t>(i)]), yellow);
  }
}

struct BlakeStatus {
  // The shots in PaintBlakeStone fill this struct by position, so the order of its fields matters.
  int Floor = 1, Lives = 3, Health = 100, Ammo = 100;
  long Score = 0;
  std::string Info;
  std::array<bool, 3> Keys{false, false, false};
};

void LcdNumber(Image& img, int right, int y, const std::string& text) {
  int x = right - SmallTextWidth(text, 2);
  DrawSmallText(img, x, y, text, Hex(0x40ff70), 2);
}

void DrawBlakeStatus(Image& img, const BlakeStatus& s) {
  // Information line across the top.
  FillRect(img, 0, 0, 319, 9, Hex(0x101828));
  FillRect(img, 0, 9, 319, 9, Hex(0x5a6a90));
  DrawSmallText(img, 4, 1, s.Info, Hex(0xf0e060));
  // The status panel under the view.
  const int Top = 158;
  for (int y = Top; y < 200; ++y)
    for (int x = 0; x < 320; ++x) PixelAt(img, x, y) = StoneTexel(x, y, Hex(0x46587a)) * 0.9f + Hex(0x0a0c12);
  FillRect(img, 0, Top, 319, Top, Hex(0x9ab0d8));
  FillRect(img, 0, Top + 1, 319, Top + 1, Hex(0x6a80a8));
  Rgb label = Hex(0xc8d8f0), lcd = Hex(0x06140a);
  struct Field {
    int X0, X1;
    const char* Label;
  };
  // Left and right edge of each box and its caption. The numbers below are placed by their own
  // constants, two pixels inside these right edges, so both have to be changed together.
  const std::array<Field, 5> fields{{{4, 40, "FLOOR"}, {44, 132, "SCORE"}, {136, 168, "LIVES"}, {172, 228, "HEALTH"}, {232, 276, "AMMO"}}};
  for (const Field& f : fields) {
    ShadowText(img, (f.X0 + f.X1) / 2 - TinyTextWidth(f.Label) / 2, Top + 5, f.Label, label);
    SunkenBox(img, f.X0, Top + 12, f.X1, Top + 31, lcd);
  }
  char score[16];
  // Short scores are filled up with zeros to seven digits: 12500 becomes 0012500.
  std::snprintf(score, sizeof score, "%07ld", s.Score);
  LcdNumber(img, 38, Top + 15, std::to_string(s.Floor));
  LcdNumber(img, 130, Top + 15, score);
  LcdNumber(img, 166, Top + 15, std::to_string(s.Lives));
  LcdNumber(img, 226, Top + 15, std::to_string(s.Health) + "%");
  // Charge of the pistol as a row of cells, green to red.
  for (int i = 0; i < 8; ++i) {
    int x = 235 + i * 5;
    // The integer division rounds down: a charge of 88 lights 7 of the 8 cells and 52 lights 4.
    bool on = i < s.Ammo * 8 / 100;
    // The colour belongs to the place of the cell and not to the charge, so the low cells are red
    // even when the row is full.
    Rgb c = i < 2 ? Hex(0xff4030) : i < 4 ? Hex(0xffd030) : Hex(0x40ff60);
    FillRect(img, x, Top + 16, x + 3, Top + 27, on ? c : c * 0.2f);
  }
  SunkenBox(img, 280, Top + 4, 316, Top + 37, Hex(0x1a2436));
  const std::array<Rgb, 3> cards{Hex(0xe03030), Hex(0xe8d030), Hex(0x3060f0)};
  for (int k = 0; k < 3; ++k) {
    int x = 284 + k * 11;
    FillRect(img, x, Top + 22, x + 7, Top + 33, s.Keys[static_cast<size_t>(k)] ? cards[static_cast<size_t>(k)] : Hex(0x2a3448));
  }
  ShadowText(img, 298 - TinyTextWidth("KEYS") / 2, Top + 10, "KEYS", label);
}

// ----------------------------------------------------------------------- the Doom maps ---

World DoomEpisode2() {
  // Coordinates below are cells of a 40 by 40 grid, x to the east and y to the south. Rooms are
  // carved first, then patched and given special walls, because Carve would wipe these out.
  World w = NewWorld(40, 40, 'S');
  // One cell is 64 units of the game: walls of 128, the eye at 41.
  w.WallHeight = 2;
  w.Eye = 0.64f;
  w.Fog = 0.028f;
  w.Episode = 2;
  int start = AddSector(w, 'B', 't', 'c', 0.85f);
  // A lamp sector repeats its room but has another ceiling and more light; patches of it make the
  // bright spots.
  int startLamp = AddSector(w, 'B', 't', 'i', 0.95f);
  int comp = AddSector(w, 'C', 'g', 'c', 0.7f);
  int hall = AddSector(w, 'S', 's', 'c', 0.62f);
  int pool = AddSector(w, 'S', 'n', 'c', 0.62f);
  int marble = AddSector(w, 'M', 'm', 'c', 0.55f);
  int blood = AddSector(w, 'K', 'b', 'c', 0.5f);
  int yard = AddSector(w, 'S', 's', ' ', 0.9f);
  int wood = AddSector(w, 'W', 't', 'c', 0.68f);
  int corr = AddSector(w, 'U', 't', 'c', 0.5f);
  int corrLamp = AddSector(w, 'U', 't', 'i', 0.8f);
  int store = AddSector(w, 'U', 't', 'c', 0.6f);
  int storeLamp = AddSector(w, 'U', 't', 'i', 0.9f);
  int gallery = AddSector(w, 'B', 'g', 'c', 0.55f);
  int galleryLamp = AddSector(w, 'B', 'g', 'i', 0.85f);

  Carve(w, 2, 2, 9, 9, start);
  for (int lx : {4, 7})
    for (int ly : {4, 7}) Patch(w, lx, ly, lx, ly, startLamp);
  // A special wall replaces a solid cell just outside the carved rectangle, here in row 1 above a
  // room that starts at row 2.
  SetWall(w, 2, 1, 'C');
  SetWall(w, 5, 1, 'L');
  SetWall(w, 1, 5, 'X');
  Carve(w, 11, 5, 20, 6, corr);
  Patch(w, 13, 5, 13, 6, corrLamp);
  Patch(w, 17, 5, 17, 6, corrLamp);
  // The passage runs from west to east, so the door stands across x. It fills the one-cell gap
  // between the start room, which ends at 9, and the corridor from 11.
  SetDoor(w, 10, 5, 'x', corr);
  Carve(w, 21, 2, 28, 9, comp);
  // Four wall cells make a block standing in the middle of the room.
  SetWall(w, 24, 5, 'C');
  SetWall(w, 25, 5, 'C');
  SetWall(w, 24, 6, 'C');
  SetWall(w, 25, 6, 'C');
  SetWall(w, 22, 1, 'L');
  SetWall(w, 27, 1, 'L');
  // A store room east of the computers, with stacks of crates.
  Carve(w, 31, 3, 38, 12, store);
  Patch(w, 32, 8, 32, 8, storeLamp);
  Patch(w, 36, 4, 36, 4, storeLamp);
  Patch(w, 36, 12, 37, 12, storeLamp);
  // The stacks are wall cells inside the store, so they hide what is behind them, unlike things.
  for (auto [px, py] : std::initializer_list<std::pair<int, int>>{{33, 5}, {34, 5}, {33, 6}, {34, 6}, {36, 9}, {37, 9}, {36, 10}})
    SetWall(w, px, py, 'W');
  SetWall(w, 39, 7, 'X');
  SetWall(w, 35, 2, 'L');
  Carve(w, 29, 6, 30, 6, store);
  // The passage is opened first and its western cell then turned into the door.
  SetDoor(w, 29, 6, 'x', store);
  Carve(w, 24, 11, 25, 14, corr);
  SetDoor(w, 24, 10, 'y', corr);
  SetWall(w, 25, 10, 'U');
  Carve(w, 18, 15, 33, 24, hall);
  // The pool is just another floor within the hall: walls and light stay the same and no edge is
  // raised.
  Patch(w, 21, 18, 30, 21, pool);
  // Pillars near the four corners: (19, 16), (19, 23), (32, 16) and (32, 23).
  for (int px : {19, 32})
    for (int py : {16, 23}) SetWall(w, px, py, 'U');
  Carve(w, 14, 19, 17, 20, hall);
  Carve(w, 5, 15, 13, 24, marble);
  Patch(w, 8, 18, 10, 21, blood);
  for (int y = 16; y <= 23; y += 2) SetWall(w, 4, y, 'K');
  SetWall(w, 9, 14, 'F');
  SetWall(w, 7, 14, 'W');
  SetWall(w, 11, 14, 'W');
  Carve(w, 3, 27, 14, 36, yard);
  SetDoor(w, 8, 25, 'y', marble);
  // The cell behind the door has to be opened too, or the passage would end in rock before the
  // yard, which starts at row 27.
  Carve(w, 8, 26, 8, 26, marble);
  Carve(w, 28, 27, 37, 35, wood);
  SetWall(w, 33, 26, 'L');
  SetWall(w, 35, 26, 'L');
  SetWall(w, 38, 30, 'X');
  SetWall(w, 27, 29, 'C');
  SetDoor(w, 30, 25, 'y', corr);
  Carve(w, 30, 26, 30, 26, corr);
  Carve(w, 15, 31, 27, 32, gallery);
  // At x = 17, 21 and 25 a lamp strip crosses the gallery, with a panel in the north wall and
  // another in the south wall two cells further on.
  for (int x = 17; x <= 26; x += 4) {
    Patch(w, x, 31, x, 32, galleryLamp);
    SetWall(w, x, 30, 'L');
    SetWall(w, x + 2, 33, 'C');
  }
  // Three wall cells leave an L-shaped block in the middle of the yard.
  SetWall(w, 8, 31, 'S');
  SetWall(w, 9, 31, 'S');
  SetWall(w, 8, 32, 'S');

  // The order of this list does not affect which sprite is in front, as RenderView sorts by depth.
  Put(w, 8.5f, 3, ThingKind::Barrel);
  Put(w, 3, 3, ThingKind::TechLamp);
  Put(w, 9, 8.7f, ThingKind::Zombie);
  Put(w, 6, 6.5f, ThingKind::Armour);
  Put(w, 19.5f, 6, ThingKind::Imp, 1);
  Put(w, 16, 5.6f, ThingKind::Barrel);
  Put(w, 22.5f, 3, ThingKind::Zombie, 1);
  Put(w, 26.5f, 4, ThingKind::TechLamp);
  Put(w, 22, 8.5f, ThingKind::Medikit);
  Put(w, 28, 3, ThingKind::Barrel);
  Put(w, 30.5f, 16.5f, ThingKind::Imp);
  Put(w, 28, 16.2f, ThingKind::Imp, 1);
  Put(w, 22, 23.5f, ThingKind::Barrel);
  Put(w, 31, 22, ThingKind::Demon);
  Put(w, 24, 23.5f, ThingKind::Demon);
  Put(w, 20, 22, ThingKind::DeadMarine);
  Put(w, 6, 16, ThingKind::Candles);
  Put(w, 9.5f, 19.5f, ThingKind::Cacodemon);
  Put(w, 6.5f, 22.5f, ThingKind::RedTorch);
  Put(w, 11.5f, 16, ThingKind::RedTorch);
  Put(w, 12, 19, ThingKind::Imp, 1);
  Put(w, 6, 29, ThingKind::LostSoul);
  Put(w, 11, 28.5f, ThingKind::LostSoul);
  Put(w, 12.5f, 34, ThingKind::Baron);
  Put(w, 4, 30.5f, ThingKind::Barrel);
  Put(w, 13.5f, 29.5f, ThingKind::DeadMarine);
  Put(w, 26, 31.6f, ThingKind::Imp, 1);
  Put(w, 22, 32.4f, ThingKind::Zombie);
  Put(w, 31, 28.5f, ThingKind::Baron, 1);
  Put(w, 33, 30, ThingKind::Baron);
  Put(w, 29, 33, ThingKind::Medikit);
  Put(w, 36.5f, 28, ThingKind::TechLamp);
  Put(w, 31.6f, 11.4f, ThingKind::Barrel);
  Put(w, 32.4f, 11.5f, ThingKind::Barrel);
  Put(w, 35.5f, 7.5f, ThingKind::Zombie, 1);
  Put(w, 32, 4, ThingKind::Imp);
  Put(w, 38, 3.6f, ThingKind::TechLamp);
  Put(w, 37.6f, 6, ThingKind::Medikit);
  Put(w, 28.6f, 34.4f, ThingKind::TechLamp);
  Put(w, 30, 30.5f, ThingKind::Imp, 1);
  Put(w, 32.5f, 33.5f, ThingKind::Barrel);
  Put(w, 28.8f, 31.2f, ThingKind::Barrel);
  return w;
}

World DoomEpisode3() {
  World w = NewWorld(40, 40, 'R');
  w.WallHeight = 2;
  w.Eye = 0.64f;
  w.Fog = 0.03f;
  w.Episode = 3;
  int yard = AddSector(w, 'R', 'r', ' ', 0.85f);
  // The river differs from the yard in its floor alone, so the sky and light go on over it without
  // a break.
  int river = AddSector(w, 'R', 'b', ' ', 0.85f);
  int brick = AddSector(w, 'Q', 'r', 'h', 0.5f);
  int shrine = AddSector(w, 'G', 'm', 'h', 0.62f);
  int cave = AddSector(w, 'R', 'r', 'h', 0.52f);
  int lava = AddSector(w, 'R', 'v', 'h', 0.6f);
  int flesh = AddSector(w, 'K', 'b', 'h', 0.62f);
  int marble = AddSector(w, 'M', 'm', 'h', 0.6f);
  int lavaYard = AddSector(w, 'V', 'r', ' ', 0.8f);
  int lavaYardPool = AddSector(w, 'V', 'v', ' ', 0.8f);

  Carve(w, 2, 2, 17, 13, yard);
  // It crosses the yard over its whole width.
  Patch(w, 2, 7, 17, 8, river);
  SetWall(w, 18, 3, 'V');
  SetWall(w, 18, 10, 'V');
  SetWall(w, 1, 6, 'V');
  SetWall(w, 9, 1, 'V');
  SetWall(w, 14, 3, 'R');
  SetWall(w, 13, 11, 'R');
  // The passage meets the yard at column 18 and the shrine at column 30, so both ends are open
  // without doors.
  Carve(w, 18, 6, 29, 7, brick);
  Carve(w, 30, 2, 38, 14, shrine);
  for (int px : {32, 36})
    for (int py : {5, 11}) SetWall(w, px, py, 'F');
  for (int x = 31; x <= 37; x += 3) SetWall(w, x, 1, 'F');
  // A neck two cells wide joins the shrine to the cave.
  Carve(w, 33, 15, 34, 17, cave);
  Carve(w, 20, 18, 34, 28, cave);
  Patch(w, 23, 21, 31, 25, lava);
  // Cells at the corners and one at the northern edge are filled in again, so the cave does not
  // look like a plain rectangle.
  for (auto [px, py] : std::initializer_list<std::pair<int, int>>{{20, 18}, {21, 18}, {20, 19}, {34, 28}, {33, 28}, {34, 27}, {20, 28}, {27, 18}})
    SetWall(w, px, py, 'R');
  SetWall(w, 26, 17, 'V');
  SetWall(w, 35, 22, 'V');
  Carve(w, 3, 17, 12, 26, flesh);
  // This sets x = 4, 7 and 10. The one at 7 lies in the way of the passage carved below.
  for (int x = 4; x <= 12; x += 3) SetWall(w, x, 16, 'H');
  SetWall(w, 2, 20, 'H');
  SetWall(w, 2, 23, 'H');
  // This must come after the loop above, since it reopens cell (7, 16), which the loop has just
  // closed. Otherwise the door to the yard would lead to a wall.
  Carve(w, 7, 15, 7, 16, brick);
  SetDoor(w, 7, 14, 'y', brick);
  Carve(w, 13, 22, 19, 23, brick);
  Carve(w, 8, 28, 8, 29, brick);
  SetDoor(w, 8, 27, 'y', brick);
  Carve(w, 4, 30, 16, 37, marble);
  for (int x = 5; x <= 15; x += 5) SetWall(w, x, 38, 'F');
  SetWall(w, 10, 33, 'F');
  SetWall(w, 10, 34, 'F');
  Carve(w, 27, 29, 28, 30, cave);
  Carve(w, 24, 31, 37, 38, lavaYard);
  Patch(w, 29, 33, 32, 38, lavaYardPool);
  // Joins the marble room, which ends at column 16, to the lava yard, which starts at column 24.
  Carve(w, 17, 33, 23, 34, brick);
  SetWall(w, 19, 32, 'F');
  SetWall(w, 21, 35, 'F');

  Put(w, 12, 4.5f, ThingKind::Imp, 1);
  Put(w, 15, 10.5f, ThingKind::Imp);
  Put(w, 8, 11.5f, ThingKind::Demon);
  Put(w, 4, 12, ThingKind::RedTorch);
  Put(w, 16.5f, 3, ThingKind::RedTorch);
  Put(w, 10, 7.5f, ThingKind::LostSoul);
  Put(w, 3.5f, 10.5f, ThingKind::DeadMarine);
  Put(w, 21, 6.1f, ThingKind::RedTorch);
  Put(w, 25, 6.1f, ThingKind::RedTorch);
  Put(w, 21, 7.9f, ThingKind::BlueTorch);
  Put(w, 25, 7.9f, ThingKind::BlueTorch);
  Put(w, 28, 6.6f, ThingKind::Imp);
  Put(w, 34, 4, ThingKind::Baron, 1);
  Put(w, 31, 8, ThingKind::Candles);
  Put(w, 37, 8, ThingKind::Candles);
  Put(w, 34.5f, 8.5f, ThingKind::Cacodemon);
  Put(w, 31.5f, 13, ThingKind::BlueTorch);
  Put(w, 37.5f, 13, ThingKind::BlueTorch);
  Put(w, 27, 23, ThingKind::LostSoul);
  Put(w, 29.5f, 21.5f, ThingKind::LostSoul);
  Put(w, 32.5f, 19.5f, ThingKind::Imp, 1);
  Put(w, 22, 19.5f, ThingKind::RedTorch);
  Put(w, 33, 26.5f, ThingKind::Demon);
  Put(w, 5, 19, ThingKind::Cacodemon);
  Put(w, 9, 18.5f, ThingKind::Imp);
  Put(w, 6, 24, ThingKind::DeadMarine);
  Put(w, 4, 25.5f, ThingKind::Candles);
  Put(w, 6, 31, ThingKind::Candles);
  Put(w, 14, 31, ThingKind::Candles);
  Put(w, 7, 35.5f, ThingKind::Baron);
  Put(w, 13, 36, ThingKind::Zombie);
  Put(w, 5, 36.5f, ThingKind::RedTorch);
  Put(w, 15.5f, 36.5f, ThingKind::RedTorch);
  Put(w, 34, 35, ThingKind::Demon);
  Put(w, 35.5f, 33, ThingKind::Demon);
  Put(w, 27, 33.5f, ThingKind::Imp, 1);
  Put(w, 36, 37, ThingKind::Cacodemon);
  Put(w, 25, 32, ThingKind::BlueTorch);
  return w;
}

struct DoomShot {
  // Position in cells and angle in degrees, in the sense of Camera.
  float X, Y, Angle;
  Weapon Gun;
  bool Firing;
  DoomStatus Status;
  const char* Message;
  // Multiplied into the view, but not into the weapon or the status bar.
  Rgb Tint;
};

DoomStatus Status(int ammo, int health, int armour, int arms, int mood, int keys, std::array<int, 4> stock) {
  DoomStatus s;
  s.Ammo = ammo;
  s.Health = health;
  s.Armour = armour;
  // arms is a count, not a set: 3 lights up the weapons 2, 3 and 4.
  for (int i = 0; i < 6; ++i) s.Arms[static_cast<size_t>(i)] = i < arms;
  s.Mood = mood;
  // keys is a bit mask with 1 for blue, 2 for yellow and 4 for red, so 6 means yellow and red.
  for (int k = 0; k < 3; ++k) s.Keys[static_cast<size_t>(k)] = (keys >> k) & 1;
  s.Stock = stock;
  return s;
}

DoomShot DoomShotFor(int episode, int map) {
  Rgb cool = Hex(0xf0f4ff), warm = Hex(0xfff0e4), hot = Hex(0xffe0d0);
  if (episode == 2) {
    switch (map) {
      case 1: return {3.2f, 8.6f, -38, Weapon::Pistol, false, Status(38, 100, 100, 1, 0, 0, {38, 0, 0, 0}), "PICKED UP THE ARMOR.", cool};
      // The large ammo number is given apart from the stock and has to agree with the entry for
      // the gun in hand, here 14 for the shells. Nothing checks this.
      case 2: return {11.5f, 5.8f, 2, Weapon::Shotgun, true, Status(14, 87, 100, 2, 0, 0, {60, 14, 0, 0}), nullptr, cool};
      case 3: return {27.6f, 8.4f, 212, Weapon::Shotgun, false, Status(22, 76, 94, 2, 1, 1, {75, 22, 0, 0}), "YOU GOT THE BLUE KEYCARD", warm};
      case 4: return {19.6f, 23.4f, -40, Weapon::Chaingun, true, Status(147, 64, 81, 3, 2, 1, {147, 18, 0, 0}), nullptr, cool};
      case 5: return {30.6f, 7.2f, 12, Weapon::Shotgun, false, Status(31, 92, 55, 3, 0, 1, {112, 31, 0, 0}), nullptr, warm};
      case 6: return {12.6f, 23.6f, 208, Weapon::Shotgun, true, Status(19, 58, 40, 4, 2, 3, {90, 19, 8, 0}), nullptr, hot};
      case 7: return {4.2f, 35.4f, -36, Weapon::Rocket, false, Status(9, 100, 112, 4, 1, 3, {160, 40, 9, 0}), "PICKED UP A ROCKET LAUNCHER.", cool};
      case 8: return {25.6f, 32.4f, 196, Weapon::Chaingun, true, Status(186, 71, 60, 5, 0, 3, {186, 25, 12, 80}), nullptr, warm};
      // Map 9, and any other number without a case of its own.
      default: return {35.6f, 33.6f, 208, Weapon::Plasma, true, Status(240, 83, 150, 6, 1, 7, {200, 50, 20, 240}), nullptr, cool};
    }
  }
  // An episode other than 2 ends up here, which matches the choice of world in PaintDoom.
  switch (map) {
    case 1: return {3.4f, 3.6f, 38, Weapon::Pistol, false, Status(50, 100, 0, 1, 0, 0, {50, 0, 0, 0}), nullptr, hot};
    case 2: return {16.6f, 12.4f, 196, Weapon::Shotgun, true, Status(12, 68, 35, 2, 2, 0, {48, 12, 0, 0}), nullptr, hot};
    case 3: return {18.6f, 6.5f, 1, Weapon::Shotgun, false, Status(30, 100, 45, 2, 0, 4, {80, 30, 0, 0}), "YOU GOT THE RED SKULL KEY", warm};
    case 4: return {34.5f, 13.5f, 270, Weapon::Rocket, true, Status(14, 77, 100, 4, 1, 4, {110, 24, 14, 0}), nullptr, hot};
    case 5: return {21.2f, 27.3f, -40, Weapon::Chaingun, true, Status(131, 49, 22, 4, 2, 4, {131, 18, 6, 0}), nullptr, hot};
    case 6: return {11.5f, 25.5f, 228, Weapon::Shotgun, true, Status(27, 88, 74, 4, 0, 6, {150, 27, 10, 0}), nullptr, hot};
    case 7: return {15.4f, 30.6f, 158, Weapon::Plasma, false, Status(120, 100, 120, 6, 1, 6, {200, 40, 20, 120}), "PICKED UP A PLASMA GUN.", warm};
    case 8: return {25, 37.4f, -28, Weapon::Rocket, false, Status(33, 61, 88, 6, 0, 7, {170, 35, 33, 200}), nullptr, hot};
    default: return {17.5f, 33.6f, 4, Weapon::Plasma, true, Status(262, 94, 200, 6, 1, 7, {200, 50, 38, 262}), nullptr, hot};
  }
}

// ------------------------------------------------------------------- the research base ---

World ResearchBase() {
  World w = NewWorld(32, 24, 'p');
  w.WallHeight = 1;
  // With the eye at half the wall height, floor and ceiling take up equal parts of the view.
  w.Eye = 0.5f;
  w.Fog = 0.045f;
  // These replace the default textures and must be set before BuildAtlas collects what to paint.
  w.DoorWall = 'd';
  w.JambWall = 'j';
  int corr = AddSector(w, 'p', 'a', 'k', 0.85f);
  int corrLamp = AddSector(w, 'p', 'a', 'f', 1.0f);
  int office = AddSector(w, 'o', 'a', 'k', 0.9f);
  int officeLamp = AddSector(w, 'o', 'a', 'f', 1.0f);
  int lab = AddSector(w, 'l', 'l', 'f', 1.0f);
  int control = AddSector(w, 't', 'a', 'k', 0.75f);
  int controlLamp = AddSector(w, 't', 'a', 'f', 0.9f);
  int lift = AddSector(w, 'e', 't', 'f', 0.95f);

  Carve(w, 2, 10, 25, 11, corr);
  // A strip of light crosses the corridor every five cells, from x = 4 to 24.
  for (int x = 4; x <= 24; x += 5) Patch(w, x, 10, x, 11, corrLamp);
  // Panels every seven cells on the north side, with others on the south side two cells further
  // east. Their columns keep clear of the three doors set below.
  for (int x = 3; x <= 24; x += 7) {
    SetWall(w, x, 9, 'z');
    SetWall(w, x + 2, 12, 't');
  }
  Carve(w, 3, 2, 10, 8, office);
  Patch(w, 5, 4, 5, 4, officeLamp);
  Patch(w, 8, 6, 8, 6, officeLamp);
  SetDoor(w, 6, 9, 'y', corr);
  Carve(w, 14, 2, 24, 8, lab);
  SetWall(w, 19, 5, 'l');
  SetWall(w, 20, 5, 'l');
  SetDoor(w, 18, 9, 'y', corr);
  Carve(w, 12, 13, 22, 20, control);
  Patch(w, 14, 15, 14, 15, controlLamp);
  Patch(w, 20, 18, 20, 18, controlLamp);
  SetWall(w, 16, 16, 't');
  SetWall(w, 17, 16, 't');
  SetDoor(w, 16, 12, 'y', corr);
  // This room opens straight from the end of the corridor at column 25. It is carved after the
  // loop above, so the panel set at (26, 12) becomes open floor again.
  Carve(w, 26, 9, 28, 12, lift);
  SetWall(w, 29, 10, 'e');
  SetWall(w, 29, 11, 'e');

  Put(w, 14, 10.6f, ThingKind::Guard, 1);
  Put(w, 22, 11.2f, ThingKind::Guard);
  Put(w, 9, 10.3f, ThingKind::Plant);
  Put(w, 27.5f, 11.5f, ThingKind::Plant);
  Put(w, 4, 3, ThingKind::Plant);
  Put(w, 4.5f, 5.5f, ThingKind::Console);
  Put(w, 7.5f, 3, ThingKind::Console);
  Put(w, 5, 7.3f, ThingKind::Guard, 1);
  Put(w, 3.7f, 7.5f, ThingKind::Crate);
  Put(w, 3.8f, 4.4f, ThingKind::Scientist);
  Put(w, 7, 6.2f, ThingKind::Plant);
  Put(w, 17, 4, ThingKind::Scientist);
  Put(w, 22.5f, 3.5f, ThingKind::Scientist);
  Put(w, 21.5f, 7, ThingKind::Mutant);
  Put(w, 15, 7.5f, ThingKind::Crate);
  Put(w, 23.5f, 7.6f, ThingKind::Plant);
  Put(w, 13, 14, ThingKind::Console);
  Put(w, 13, 19, ThingKind::Console);
  Put(w, 15, 18.5f, ThingKind::Guard, 1);
  Put(w, 19.5f, 14, ThingKind::Guard);
  Put(w, 21.5f, 14.5f, ThingKind::Crate);
  return w;
}

}  // namespace

Image PaintDoom(int episode, int map) {
  // Maps and textures are made on the first call and kept for later ones. The worlds stand before
  // the atlases because BuildAtlas reads them.
  static const World E2 = DoomEpisode2();
  static const World E3 = DoomEpisode3();
  static const Atlas A2 = BuildAtlas(E2);
  static const Atlas A3 = BuildAtlas(E3);
  const World& w = episode == 2 ? E2 : E3;
  // World and atlas are chosen by the same test; a mixed pair would lack sprites and make
  // RenderView throw.
  const Atlas& atlas = episode == 2 ? A2 : A3;
  DoomShot shot = DoomShotFor(episode, map);
  Image img = NewImage(320, 200);
  // The view ends at row 167, directly above the status bar, which starts at 168.
  Camera cam{shot.X, shot.Y, shot.Angle, 90, 0, 167};
  RenderView(img, w, atlas, cam);
  // The tint is applied before weapon and messages are drawn, so these keep their own colours.
  for (int y = 0; y <= 167; ++y)
    for (int x = 0; x < 320; ++x) PixelAt(img, x, y) = Clamp(PixelAt(img, x, y) * shot.Tint);
  DrawWeapon(img, shot.Gun, 160, 167, shot.Firing);
  if (shot.Message) DrawSmallText(img, 1, 1, shot.Message, Hex(0xd83a2a));
  // The bar is painted after the weapon and covers what reaches below the view, since some parts
  // are drawn down to one row under it.
  DrawDoomStatusBar(img, shot.Status);
  return img;
}

Image PaintBlakeStone(int shot) {
  static const World Base = ResearchBase();
  static const Atlas Art = BuildAtlas(Base);
  struct BlakeShot {
    float X, Y, Angle;
    bool Firing;
    BlakeStatus Status;
  };
  const std::array<BlakeShot, 4> shots{{
      {2.6f, 10.6f, 1, true, {1, 3, 100, 88, 12500, "SECTOR PATROL GUARD ALERTED!", {false, false, false}}},
      {9.6f, 2.6f, 158, false, {2, 3, 76, 64, 48750, "INFORMANT: THE RED KEY IS IN THE LAB", {true, false, false}}},
      {14.6f, 2.8f, 28, false, {4, 2, 91, 100, 101200, "BIO-TECH: PLEASE DON'T SHOOT!", {true, true, false}}},
      {21.5f, 19.5f, 222, true, {7, 2, 43, 52, 236900, "FOOD UNIT FOUND: +10 HEALTH", {true, true, true}}},
  }};
  // Shots count from 1. A number outside 1 to 4 gives the first or the last picture instead of
  // reading past the table.
  const BlakeShot& s = shots[static_cast<size_t>(std::clamp(shot, 1, 4) - 1)];
  Image img = NewImage(320, 200);
  // A narrower view than in PaintDoom. Rows 0 to 9 are left for the information line and those
  // from 158 on for the panel.
  Camera cam{s.X, s.Y, s.Angle, 66, 10, 157};
  RenderView(img, Base, Art, cam);
  DrawWeapon(img, Weapon::ChargePistol, 168, 157, s.Firing);
  DrawBlakeStatus(img, s.Status);
  return img;
}

}  // namespace pictures
