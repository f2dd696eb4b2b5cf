// Stage 6's background tiles (data\hai_06.bmp): the heart of the tower. The ground (layer 0) runs
// from the crown's armoured plating at the foot of the map into the reactor chamber at its top:
// gunmetal plates with bevelled seams and heat vents, then the chamber's dark grated floor with
// amber energy conduits sunk into it, and the reactor itself, four by four tiles of rings around
// the white-hot core. Every texture is a function of the position that repeats every tile, so
// tiles of a kind meet without seams. Layer 1, nearer the eye and scrolling twice as fast,
// holds the walls that stop shots: coolant towers, bulkheads and power pylons, drawn tall with a
// south face and a long shadow. Layer 2, nearest of all, carries thin overhead gantries and
// cables that sweep past over the ground enemies without hiding the bullets.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "art_stage_kit.h"

namespace q4::assets {
using namespace art;

namespace {

constexpr int T = kTile;

const Col kArmour = hex("#4a5262"), kArmourDark = hex("#262b36"), kArmourLight = hex("#7a8496");
const Col kFloor = hex("#161a24"), kFloorLight = hex("#262c3a"), kGrate = hex("#0c0e14");
const Col kEnergy = hex("#c87a30"), kEnergyHot = hex("#f0c890"), kEnergyDeep = hex("#a03a18");
const Col kCoolant = hex("#50d8ff"), kGold = hex("#d8a838");
const Col kWallTop = hex("#3a4150"), kWallFace = hex("#1a1e28");

double smooth(double t) { return t * t * (3 - 2 * t); }

// The crown's armour: plates 32 pixels square with bevelled seams (lit on the upper left,
// shaded on the lower right) and a faint weathering.
Col armour_at(double x, double y) {
  const double n = tiled_fbm(x, y, 601), m = tiled_fbm(x * 2, y * 2, 603);
  Col c = mix(kArmourDark, kArmour, 0.45 + 0.45 * n + 0.1 * m);
  const double sx = std::fmod(x, 32.0), sy = std::fmod(y, 32.0);
  if (sx < 1.5 || sy < 1.5) return mix(c, kInk, 0.75);
  if (sx < 3.0 || sy < 3.0) return lighter(c, 0.22);
  if (sx > 29.5 || sy > 29.5) return darker(c, 0.3);
  return c;
}

// The reactor chamber's floor: a dark grating of 8-pixel cells over a faint warm under-glow.
Col floor_at(double x, double y) {
  const double n = tiled_fbm(x, y, 611);
  Col c = mix(kFloor, kFloorLight, 0.3 + 0.5 * n);
  const double gx = std::fmod(x, 8.0), gy = std::fmod(y, 8.0);
  if (gx < 1.2 || gy < 1.2) c = mix(c, kGrate, 0.8);
  const double warm = tiled_fbm(x * 0.5, y * 0.5, 613);
  return mix(c, kEnergyDeep, 0.08 * warm);
}

// A conduit sunk into the floor along one axis: a dark trench, the pipe's rims and its glowing
// core, lit brighter where its couplings sit.
void conduit(cairo_t* cr, bool vertical) {
  cairo_save(cr);
  if (!vertical) {
    cairo_translate(cr, T, 0);
    cairo_rotate(cr, M_PI / 2);
  }
  cairo_rectangle(cr, 18, 0, 28, T);
  set(cr, kGrate);
  cairo_fill(cr);
  for (int y = 0; y < T; y += 4) glow(cr, 32, y + 2, 16, with_alpha(kEnergy, 0.1));
  cairo_rectangle(cr, 22, 0, 20, T);
  cairo_pattern_t* p = cairo_pattern_create_linear(22, 0, 42, 0);
  cairo_pattern_add_color_stop_rgb(p, 0, kEnergyDeep.r * 0.6, kEnergyDeep.g * 0.6, kEnergyDeep.b * 0.6);
  cairo_pattern_add_color_stop_rgb(p, 0.35, kEnergy.r, kEnergy.g, kEnergy.b);
  cairo_pattern_add_color_stop_rgb(p, 0.5, kEnergyHot.r, kEnergyHot.g, kEnergyHot.b);
  cairo_pattern_add_color_stop_rgb(p, 0.65, kEnergy.r, kEnergy.g, kEnergy.b);
  cairo_pattern_add_color_stop_rgb(p, 1, kEnergyDeep.r * 0.6, kEnergyDeep.g * 0.6, kEnergyDeep.b * 0.6);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  for (double x : {18.0, 42.0}) {  // the rims
    cairo_rectangle(cr, x, 0, 4, T);
    fill_shaded(cr, kArmourLight, x, 0, x + 4, 0, 0.3, 0.5);
    cairo_new_path(cr);
  }
  for (double y : {16.0, 48.0}) {  // couplings
    cairo_rectangle(cr, 16, y - 4, 32, 8);
    fill_shaded(cr, kArmour, 16, y - 4, 16, y + 4, 0.4, 0.5);
    outline(cr, 1);
    rivets(cr, 19, y, 45, y, 4, kArmourLight);
  }
  cairo_restore(cr);
}

// A junction where two conduits cross: a round collar with the energy pooling in it.
void junction(cairo_t* cr) {
  conduit(cr, true);
  conduit(cr, false);
  glow(cr, 32, 32, 30, with_alpha(kEnergy, 0.45));
  cairo_arc(cr, 32, 32, 17, 0, 2 * M_PI);
  fill_ball(cr, kArmour, 32, 32, 17, 26, 26);
  outline(cr, 1.4);
  cairo_arc(cr, 32, 32, 10, 0, 2 * M_PI);
  fill_ball(cr, kEnergy, 32, 32, 10, 30, 30);
  cairo_arc(cr, 32, 32, 4, 0, 2 * M_PI);
  set(cr, kEnergyHot);
  cairo_fill(cr);
}

void hatch(cairo_t* cr) {
  rounded_rect(cr, 12, 12, 40, 40, 5);
  fill_shaded(cr, kArmourDark, 12, 12, 52, 52, 0.25, 0.4);
  outline(cr, 1.5);
  rounded_rect(cr, 17, 17, 30, 30, 3);
  fill_shaded(cr, kArmour, 17, 17, 47, 47, 0.4, 0.4);
  outline(cr, 1);
  for (int k = 0; k < 4; ++k) {  // hazard chevrons on the lid
    cairo_move_to(cr, 20 + k * 7, 44);
    cairo_line_to(cr, 24 + k * 7, 44);
    cairo_line_to(cr, 30 + k * 7, 20);
    cairo_line_to(cr, 26 + k * 7, 20);
    cairo_close_path(cr);
    set(cr, with_alpha(kGold, 0.7));
    cairo_fill(cr);
  }
  rivets(cr, 15, 15, 49, 15, 5, kArmourLight);
  rivets(cr, 15, 49, 49, 49, 5, kArmourLight);
}

void heat_vents(cairo_t* cr) {
  for (int k = 0; k < 3; ++k) {
    const double y = 12 + k * 16;
    rounded_rect(cr, 10, y, 44, 8, 3);
    set(cr, kGrate);
    cairo_fill(cr);
    rounded_rect(cr, 13, y + 2, 38, 4, 2);
    set(cr, with_alpha(kEnergy, 0.85));
    cairo_fill(cr);
    glow(cr, 32, y + 4, 18, with_alpha(kEnergyDeep, 0.25));
  }
}

// ---------------------------------------------------------------- the reactor

// The reactor seen from above, 256 pixels across, centred at (128, 128): an armoured ring
// with its clamps, two inner rings of coolant channels and field coils, and the core. A tile
// draws its quarter-sixteenth of it.
constexpr double R = 128;

void reactor_piece(cairo_t* cr, int col, int row) {
  // floor first, from the same texture as the chamber so the block meets the floor around it
  paint_tile(cr, [](double x, double y) { return floor_at(x, y); });
  cairo_save(cr);
  cairo_translate(cr, -64.0 * col, -64.0 * row);
  const double cx = R, cy = R;
  // the warm light the reactor throws on the floor
  glow(cr, cx, cy, 128, with_alpha(kEnergyDeep, 0.35));
  // outer armour ring with eight clamps
  cairo_arc(cr, cx, cy, 122, 0, 2 * M_PI);
  cairo_arc_negative(cr, cx, cy, 96, 2 * M_PI, 0);
  fill_shaded(cr, kArmour, cx - 122, cy - 122, cx + 122, cy + 122, 0.35, 0.45);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, 122, 0, 2 * M_PI);
  outline(cr, 2);
  cairo_arc(cr, cx, cy, 96, 0, 2 * M_PI);
  outline(cr, 1.6);
  for (int k = 0; k < 8; ++k) {
    const double a = k * M_PI / 4 + M_PI / 8;
    cairo_save(cr);
    cairo_translate(cr, cx + 109 * std::cos(a), cy + 109 * std::sin(a));
    cairo_rotate(cr, a);
    rounded_rect(cr, -12, -14, 24, 28, 3);
    fill_shaded(cr, kArmourLight, -12, -14, 12, 14, 0.35, 0.5);
    outline(cr, 1.3);
    cairo_rectangle(cr, -4, -10, 8, 20);
    set(cr, kGold);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  for (int k = 0; k < 8; ++k) {  // coolant inlets between the clamps
    const double a = k * M_PI / 4;
    glow(cr, cx + 109 * std::cos(a), cy + 109 * std::sin(a), 7, with_alpha(kCoolant, 0.9));
  }
  // the coolant channel
  cairo_arc(cr, cx, cy, 96, 0, 2 * M_PI);
  set(cr, kGrate);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, 88, 0, 2 * M_PI);
  cairo_set_line_width(cr, 6);
  set(cr, with_alpha(kCoolant, 0.55));
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, 88, 0, 2 * M_PI);
  cairo_set_line_width(cr, 2);
  set(cr, with_alpha(hex("#d8f8ff"), 0.8));
  cairo_stroke(cr);
  // field coils: twelve segments around the middle ring
  for (int k = 0; k < 12; ++k) {
    const double a0 = k * M_PI / 6 + 0.05, a1 = (k + 1) * M_PI / 6 - 0.05;
    cairo_arc(cr, cx, cy, 80, a0, a1);
    cairo_arc_negative(cr, cx, cy, 58, a1, a0);
    cairo_close_path(cr);
    fill_shaded(cr, hex("#585e6c"), cx - 80, cy - 80, cx + 80, cy + 80, 0.4, 0.5);
    outline(cr, 1.2);
    for (int j = 0; j < 4; ++j) {
      const double a = a0 + (a1 - a0) * (j + 0.5) / 4;
      cairo_move_to(cr, cx + 62 * std::cos(a), cy + 62 * std::sin(a));
      cairo_line_to(cr, cx + 76 * std::cos(a), cy + 76 * std::sin(a));
      cairo_set_line_width(cr, 2.4);
      set(cr, hex("#b87a38"));
      cairo_stroke(cr);
    }
  }
  // the core: a well of light inside a gold collar
  cairo_arc(cr, cx, cy, 56, 0, 2 * M_PI);
  set(cr, hex("#1a0a06"));
  cairo_fill(cr);
  glow(cr, cx, cy, 60, with_alpha(hex("#ff9a30"), 0.85), 0.3);
  glow(cr, cx, cy, 28, with_alpha(hex("#fff0c8"), 0.9), 0.45);
  cairo_arc(cr, cx, cy, 56, 0, 2 * M_PI);
  cairo_set_line_width(cr, 5);
  set(cr, kGold);
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, 56, 0, 2 * M_PI);
  outline(cr, 1.2);
  for (int k = 0; k < 6; ++k) {  // arcs of the containment field
    const double a = k * M_PI / 3;
    cairo_arc(cr, cx, cy, 44, a, a + 0.6);
    cairo_set_line_width(cr, 2);
    set(cr, with_alpha(hex("#ffffff"), 0.7));
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

// ---------------------------------------------------------------- walls (layer 1)

// A coolant tower seen from straight above: its lip, the dark throat and the vapour rising
// from the water far below, with its south face and shadow showing its height.
void coolant_tower(cairo_t* cr) {
  cairo_arc(cr, 38, 42, 27, 0, 2 * M_PI);
  set(cr, with_alpha(hex("#000000"), 0.4));
  cairo_fill(cr);
  cairo_rectangle(cr, 5, 30, 54, 12);
  cairo_arc(cr, 32, 42, 27, 0, M_PI);
  set(cr, kWallFace);
  cairo_fill(cr);
  cairo_arc(cr, 32, 30, 27, 0, 2 * M_PI);
  fill_ball(cr, hex("#8a94a4"), 32, 30, 27, 22, 20);
  outline(cr, 1.8);
  cairo_arc(cr, 32, 30, 20, 0, 2 * M_PI);
  cairo_pattern_t* p = cairo_pattern_create_radial(32, 30, 2, 32, 30, 20);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.2, 0.45, 0.55);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.03, 0.05, 0.08);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  Rng rng(71);
  for (int k = 0; k < 9; ++k)
    glow(cr, rng.range(20, 44), rng.range(18, 42), rng.range(5, 9), with_alpha(hex("#d8f0ff"), 0.28));
  cairo_arc(cr, 32, 30, 20, 0, 2 * M_PI);
  outline(cr, 1.2);
  for (int k = 0; k < 4; ++k) glow(cr, 32 + 24 * std::cos(k * M_PI / 2 + M_PI / 4), 30 + 24 * std::sin(k * M_PI / 2 + M_PI / 4), 2.5, with_alpha(kCoolant, 0.95));
}

// Bulkheads: armoured walls as blocks or arms from the centre (bit 0 north, 1 east, 2 south, 3
// west), a plated top with a gold warning strip.
void bulkhead(cairo_t* cr, int arms, bool block) {
  const double half = 16, face = 10, radius = 4;
  wall_shadow_and_face(cr, arms, block, half, face, radius, kWallFace);
  wall_outline(cr, arms, block, half, face, radius, 0, 0);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, T, T);
  Col a = lighter(kWallTop, 0.25), b = darker(kWallTop, 0.2);
  cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  outline(cr, 1.6);
  // the warning strip along the middle and a lamp at the centre
  cairo_save(cr);
  wall_outline(cr, arms, block, half, face, radius, 0, 0);
  cairo_clip(cr);
  if (block) {
    rounded_rect(cr, 14, 14, 36, 22, 3);
    set(cr, kArmourDark);
    cairo_fill(cr);
    vents(cr, 16, 18, 32, 14, 4, 0, kEnergy);
  } else {
    if (arms & 5) {
      cairo_rectangle(cr, 30, 0, 4, T);
      set(cr, with_alpha(kGold, 0.8));
      cairo_fill(cr);
    }
    if (arms & 10) {
      cairo_rectangle(cr, 0, 30, T, 4);
      set(cr, with_alpha(kGold, 0.8));
      cairo_fill(cr);
    }
    rivets(cr, 4, 20, 60, 20, 8, kArmourLight);
    glow(cr, 32, 32, 6, with_alpha(hex("#ff4030"), 0.9));
  }
  cairo_restore(cr);
}

// A power pylon: a square tower carrying an energy node that pulses amber.
void pylon(cairo_t* cr) {
  rounded_rect(cr, 18, 22, 36, 36, 4);
  set(cr, with_alpha(hex("#000000"), 0.4));
  cairo_fill(cr);
  rounded_rect(cr, 12, 22, 40, 30, 4);
  set(cr, kWallFace);
  cairo_fill(cr);
  rounded_rect(cr, 12, 8, 40, 36, 5);
  fill_shaded(cr, kArmourLight, 12, 8, 52, 44, 0.3, 0.5);
  outline(cr, 1.6);
  glow(cr, 32, 26, 22, with_alpha(kEnergy, 0.5));
  cairo_arc(cr, 32, 26, 10, 0, 2 * M_PI);
  fill_ball(cr, kEnergy, 32, 26, 10, 29, 23);
  outline(cr, 1.2);
  cairo_arc(cr, 32, 26, 4, 0, 2 * M_PI);
  set(cr, kEnergyHot);
  cairo_fill(cr);
  for (double x : {16.0, 48.0})
    for (double y : {12.0, 40.0}) glow(cr, x, y, 2.5, with_alpha(hex("#ff4030"), 0.9));
}

// ---------------------------------------------------------------- overhead (layer 2)

// A gantry beam east-west: a lattice girder, thin so bullets read through its gaps; `end`
// caps it on one side (-1 west, +1 east) with a clamp on the chamber's side.
void gantry(cairo_t* cr, int end) {
  const double y0 = 24, y1 = 40;
  const double x0 = end < 0 ? 20 : 0, x1 = end > 0 ? 44 : T;
  cairo_rectangle(cr, x0 + 6, y1 + 6, x1 - x0, 6);
  set(cr, with_alpha(hex("#000000"), 0.3));
  cairo_fill(cr);
  for (double y : {y0, y1 - 4}) {
    cairo_rectangle(cr, x0, y, x1 - x0, 4);
    fill_shaded(cr, hex("#6a7282"), x0, y, x0, y + 4, 0.4, 0.5);
    outline(cr, 1);
  }
  for (int k = 0; k < 4; ++k) {
    const double x = k * 16;
    if (x + 16 <= x0 || x >= x1) continue;
    cairo_move_to(cr, std::max(x, x0), y0 + 4);
    cairo_line_to(cr, std::min(x + 16, x1), y1 - 4);
    cairo_set_line_width(cr, 2.2);
    set(cr, hex("#4a5262"));
    cairo_stroke(cr);
  }
  if (end != 0) {
    const double cx = end < 0 ? x0 : x1;
    rounded_rect(cr, cx - 9, y0 - 8, 18, y1 - y0 + 16, 3);
    fill_shaded(cr, kArmourLight, cx - 9, y0 - 8, cx + 9, y1 + 8, 0.35, 0.5);
    outline(cr, 1.3);
    glow(cr, cx, 32, 4, with_alpha(hex("#ff4030"), 0.95));
  } else {
    glow(cr, 32, 32, 2.5, with_alpha(kEnergy, 0.9));
  }
}

// A cable tray running north-south under the gantries: three power cables in an open tray,
// its ties lit with coolant-blue lamps.
void cables(cairo_t* cr) {
  cairo_rectangle(cr, 28, 0, 22, T);
  set(cr, with_alpha(hex("#000000"), 0.3));
  cairo_fill(cr);
  cairo_rectangle(cr, 21, 0, 22, T);
  set(cr, with_alpha(hex("#181c24"), 0.85));
  cairo_fill(cr);
  for (double x : {21.0, 41.0}) {
    cairo_rectangle(cr, x, 0, 2.5, T);
    set(cr, hex("#6a7282"));
    cairo_fill(cr);
  }
  for (double x : {26.5, 32.0, 37.5}) {
    cairo_rectangle(cr, x - 2, 0, 4, T);
    fill_shaded(cr, hex("#3a404c"), x - 2, 0, x + 2, 0, 0.4, 0.5);
    cairo_new_path(cr);
  }
  for (double y : {12.0, 44.0}) {
    cairo_rectangle(cr, 18, y - 3, 28, 6);
    fill_shaded(cr, kArmour, 18, y - 3, 18, y + 3, 0.4, 0.5);
    outline(cr, 1);
    glow(cr, 32, y, 3, with_alpha(kCoolant, 0.8));
  }
}

void stage6_tile(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const std::string kind = word(c, "kind", "armour");
  if (kind == "armour") {
    paint_tile(cr, [](double x, double y) { return armour_at(x, y); });
    const std::string mark = word(c, "mark", "");
    if (mark == "hatch") hatch(cr);
    else if (mark == "vents") heat_vents(cr);
  } else if (kind == "armour_to_floor") {
    paint_tile(cr, [](double x, double y) {
      const double t = smooth(std::clamp((y - 8) / 40.0, 0.0, 1.0));
      return mix(floor_at(x, y), armour_at(x, y), t);
    });
    cairo_rectangle(cr, 0, 44, T, 3);  // the armour's last seam, lit
    set(cr, with_alpha(kGold, 0.55));
    cairo_fill(cr);
  } else if (kind == "floor") {
    paint_tile(cr, [](double x, double y) { return floor_at(x, y); });
  } else if (kind == "conduit") {
    paint_tile(cr, [](double x, double y) { return floor_at(x, y); });
    const std::string run = word(c, "run", "ns");
    if (run == "cross") junction(cr);
    else conduit(cr, run == "ns");
  } else if (kind == "reactor") {
    reactor_piece(cr, static_cast<int>(c.params.number("col", 0)), static_cast<int>(c.params.number("row", 0)));
  } else if (kind == "coolant_tower") {
    coolant_tower(cr);
  } else if (kind == "bulkhead") {
    bulkhead(cr, static_cast<int>(c.params.number("arms", 0)), c.params.number("block", 0) != 0);
  } else if (kind == "pylon") {
    pylon(cr);
  } else if (kind == "gantry") {
    gantry(cr, static_cast<int>(c.params.number("end", 0)));
  } else if (kind == "cables") {
    cables(cr);
  } else if (c.params.errors) {
    c.params.errors->push_back("stage6_tile: unknown kind '" + kind + "'");
  }
}

}  // namespace

void register_stage6_tile_generators() { register_generator("stage6_tile", stage6_tile); }

}  // namespace q4::assets
