// Stage 1's enemies, its mid-stage boss and its end boss (data\teki_stage_01.bmp,
// data\boss_01.bmp) and the boss cut-in plates (data\mes_bos_01.bmp).
//
// The end boss is one fortress craft built of separate plates: every part is drawn in the
// same gunmetal and crimson, lit from the upper left, at the scale of one assembled machine
// (docs/maps.md gives the assembly). Air units fly nose down.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "art_stage_kit.h"
#include "enemy/bosses/boss_200_mounts.h"

namespace q4::assets {
using namespace art;

void register_stage1_tile_generators();

namespace {

const Col kHull = hex("#6a7488"), kHullDark = hex("#4a5264"), kHullLight = hex("#8a94a6");
const Col kCrimson = hex("#d8303a"), kGlow = hex("#ff7030"), kHazard = hex("#e0b028");

// The kit's parts in stage 1's gunmetal and furnace orange.
void rivets(cairo_t* cr, double x0, double y0, double x1, double y1, int n) {
  art::rivets(cr, x0, y0, x1, y1, n, kHullLight);
}
void vents(cairo_t* cr, double x, double y, double w, double h, int n, int frame) {
  art::vents(cr, x, y, w, h, n, frame, kGlow);
}
void flame_up(cairo_t* cr, double x, double y, double w, double len, int frame) {
  art::flame_up(cr, x, y, w, len, frame, kGlow);
}

// ---------------------------------------------------------------- stage enemies

// Set 12: a six-legged crawler tank, side-on toward the centre line (faces right; the game
// mirrors it), legs stepping over four frames.
void crawler(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double line = 1.5;
  const int f = c.frame;
  for (int k = 0; k < 3; ++k) {
    const double lx = 18 + k * 14, phase = (f + k) % 4 < 2 ? -1 : 1;
    for (double side : {-1.0, 1.0}) {
      cairo_move_to(cr, lx, 32 + side * 8);
      cairo_line_to(cr, lx + phase * 4, 32 + side * 18);
      cairo_line_to(cr, lx + phase * 2, 32 + side * 25);
      cairo_set_line_width(cr, 4);
      set(cr, kInk);
      cairo_stroke_preserve(cr);
      cairo_set_line_width(cr, 2);
      set(cr, kHullDark);
      cairo_stroke(cr);
    }
  }
  rounded_rect(cr, 10, 20, 42, 24, 9);
  fill_shaded(cr, hex("#6f7a58"), 10, 20, 52, 44);
  outline(cr, line);
  rounded_rect(cr, 16, 24, 18, 16, 5);
  fill_shaded(cr, kHullLight, 16, 24, 34, 40);
  outline(cr, line);
  barrel(cr, 40, 32, 1, 0, 20, 5, 1.2);
  eye(cr, 26, 32, 3.5, kCrimson, f);
}

// Set 24: fortified emplacement with a heavy cannon; frames 0/1 lit, 2 the wreck, 3 braced.
void emplacement(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double W = c.width, H = c.height, cx = W / 2, cy = H / 2;
  const int f = c.frame + static_cast<int>(c.params.number("first", 0));
  const bool wreck = f == 2;
  // Tracked base.
  for (double side : {-1.0, 1.0}) {
    rounded_rect(cr, cx + side * 44 - 12, cy - 80, 24, 170, 6);
    set(cr, hex("#262a31"));
    cairo_fill_preserve(cr);
    outline(cr, 1.6);
    for (int k = 0; k < 14; ++k) {
      cairo_rectangle(cr, cx + side * 44 - 10, cy - 78 + ((k * 12 + f * 4) % 166), 20, 2);
      set(cr, hex("#555b66"));
      cairo_fill(cr);
    }
  }
  plate(cr, {0.0, -0.7, 0.55, -0.62, 0.62, 0.5, 0.4, 0.72, 0.0, 0.76}, 56, 100, cx, cy,
        wreck ? darker(kHull, 0.5) : kHull, 1.8);
  vents(cr, cx - 24, cy + 40, 48, 14, 4, wreck ? 0 : f);
  // Turret with the long barrel toward the player (down).
  cairo_arc(cr, cx, cy - 8, 30, 0, 2 * M_PI);
  fill_ball(cr, wreck ? darker(kHull, 0.5) : kHullLight, cx, cy - 8, 30, cx - 10, cy - 18);
  outline(cr, 1.8);
  if (!wreck) {
    barrel(cr, cx - 7, cy + 10, 0, 1, 86, 9, 1.4);
    barrel(cr, cx + 7, cy + 10, 0, 1, 86, 9, 1.4);
    eye(cr, cx, cy - 8, 9, f == 3 ? kHazard : kCrimson, f);
    rivets(cr, cx - 40, cy - 60, cx + 40, cy - 60, 7);
  } else {
    barrel(cr, cx - 7, cy + 10, 0.3, 0.95, 40, 9, 1.4);
    cairo_arc(cr, cx, cy - 8, 14, 0, 2 * M_PI);
    set(cr, hex("#140e0a"));
    cairo_fill(cr);
    glow(cr, cx, cy - 8, 22, with_alpha(kGlow, 0.6));
    for (int k = 0; k < 5; ++k) {
      cairo_move_to(cr, cx - 30 + k * 15, cy - 50);
      cairo_line_to(cr, cx - 24 + k * 13, cy + 60);
      cairo_set_line_width(cr, 1.2);
      set(cr, hex("#0d0f12"));
      cairo_stroke(cr);
    }
  }
}

// Set 25: missile crawler; set 26: its launcher head (frames 0/1: closed, open).
void launcher(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double W = c.width, H = c.height, cx = W / 2, cy = H / 2;
  const int f = c.frame;
  if (word(c, "part", "body") == "body") {
    for (double side : {-1.0, 1.0}) {
      rounded_rect(cr, cx + side * 42 - 10, cy - 80, 20, 160, 5);
      set(cr, hex("#262a31"));
      cairo_fill_preserve(cr);
      outline(cr, 1.5);
    }
    plate(cr, {0.0, -0.9, 0.6, -0.8, 0.66, 0.7, 0.3, 0.9, 0.0, 0.92}, 52, 88, cx, cy, hex("#6d6a58"), 1.8);
    for (int k = 0; k < 2; ++k) {
      rounded_rect(cr, cx - 26, cy - 62 + k * 30, 52, 22, 4);
      fill_shaded(cr, kHullDark, cx - 26, cy - 62, cx + 26, cy - 40);
      outline(cr, 1.2);
    }
    vents(cr, cx - 22, cy + 40, 44, 12, 4, f);
    eye(cr, cx, cy + 8, 7, kCrimson, f);
  } else {
    const double r = W * 0.36;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    fill_ball(cr, kHull, cx, cy, r, cx - r * 0.4, cy - r * 0.4);
    outline(cr, 1.6);
    for (int k = 0; k < 4; ++k) {
      const double x = cx - r * 0.5 + (k % 2) * r, y = cy - r * 0.5 + (k / 2) * r;
      cairo_arc(cr, x, y, r * 0.26, 0, 2 * M_PI);
      set(cr, f == 1 ? hex("#141418") : kHullDark);
      cairo_fill_preserve(cr);
      outline(cr, 1.2);
      if (f == 1) glow(cr, x, y, r * 0.3, with_alpha(kGlow, 0.7));
    }
  }
}

// Set 212: the escape craft, a small pod with a flickering engine (4 frames), nose up:
// it climbs away.
void escape_craft(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const int f = c.frame;
  cairo_save(cr);
  cairo_translate(cr, 32, 64);
  cairo_scale(cr, 1, -1);
  flame_up(cr, 0, 10, 4, 10 + 3 * (f % 2), f);
  cairo_restore(cr);
  plate(cr, {0.0, -0.9, 0.3, -0.6, 0.42, 0.3, 0.9, 0.5, 0.85, 0.7, 0.25, 0.66, 0.0, 0.7}, 22, 26, 32, 28,
        hex("#c8ccd6"), 1.4);
  cairo_new_path(cr);
  cairo_arc(cr, 32, 20, 5, 0, 2 * M_PI);
  fill_ball(cr, hex("#60c8ff"), 32, 20, 5, 30, 18);
  outline(cr, 1);
  for (double s : {-1.0, 1.0}) {
    cairo_arc(cr, 32 + s * 17, 42, 2, 0, 2 * M_PI);
    set(cr, (f / 2) % 2 ? kCrimson : hex("#ffe080"));
    cairo_fill(cr);
  }
}

// ---------------------------------------------------------------- mid-stage boss 91 and kin

// Set 91: the heavy gunship, nose down, twin engines at its back (top).
void midboss(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double W = c.width, H = c.height, cx = W / 2, cy = H / 2;
  const std::string part = word(c, "part", "body");
  const int f = c.frame;
  if (part == "body") {  // 128 x 192
    for (double s : {-1.0, 1.0}) flame_up(cr, cx + s * 26, 20, 7, 18, f);
    plate(cr, {0.25, -0.62, 0.98, -0.2, 0.98, 0.12, 0.6, 0.24, 0.3, 0.3}, 62, 92, cx, cy, kHullDark, 1.8);
    plate(cr, {0.0, -0.88, 0.3, -0.82, 0.36, 0.36, 0.2, 0.86, 0.0, 0.96}, 62, 92, cx, cy, kHull, 1.8);
    for (double s : {-1.0, 1.0}) {
      rounded_rect(cr, cx + s * 26 - 9, 14, 18, 34, 5);
      fill_shaded(cr, kHullLight, cx + s * 26 - 9, 14, cx + s * 26 + 9, 48);
      outline(cr, 1.4);
      barrel(cr, cx + s * 50, cy - 6, 0, 1, 30, 6, 1.2);
    }
    sym_poly(cr, {0.5, -0.14, 0.9, -0.08, 0.86, 0.02, 0.5, 0.0}, 62, 92, cx, cy);
    set(cr, kCrimson);
    cairo_fill(cr);
    vents(cr, cx - 14, cy - 40, 28, 16, 3, f);
    rivets(cr, cx - 16, cy + 8, cx - 12, cy + 60, 5);
    rivets(cr, cx + 16, cy + 8, cx + 12, cy + 60, 5);
    eye(cr, cx, cy + 26, 9, kCrimson, f);
  } else if (part == "module") {  // set 92, 128 x 128: the gun drum it carries underneath
    cairo_arc(cr, cx, cy, 50, 0, 2 * M_PI);
    fill_ball(cr, kHullDark, cx, cy, 50, cx - 16, cy - 16);
    outline(cr, 1.8);
    for (int k = 0; k < 6; ++k) {
      const double a = k * M_PI / 3 + M_PI / 6;
      barrel(cr, cx + std::cos(a) * 30, cy + std::sin(a) * 30, std::cos(a), std::sin(a), 22, 8, 1.2);
    }
    cairo_arc(cr, cx, cy, 30, 0, 2 * M_PI);
    fill_ball(cr, kHull, cx, cy, 30, cx - 10, cy - 10);
    outline(cr, 1.6);
    eye(cr, cx, cy, 10, kCrimson, f);
  } else if (part == "lance") {  // set 93, 128 x 320: a long gunboat of the same make
    flame_up(cr, cx, 22, 9, 20, f);
    plate(cr, {0.0, -0.9, 0.24, -0.86, 0.3, 0.5, 0.12, 0.96, 0.0, 0.99}, 60, 156, cx, cy, kHull, 1.8);
    plate(cr, {0.2, -0.5, 0.95, -0.34, 0.95, -0.24, 0.25, -0.1}, 60, 156, cx, cy, kHullDark, 1.6);
    plate(cr, {0.2, 0.2, 0.7, 0.3, 0.7, 0.38, 0.22, 0.42}, 60, 156, cx, cy, kHullDark, 1.6);
    vents(cr, cx - 12, cy - 90, 24, 30, 2, f);
    eye(cr, cx, cy + 100, 8, kCrimson, f);
  } else if (part == "wing") {  // sets 94 (left), 95 (right): 64 x 128 wing pods
    const double s = word(c, "side", "left") == "left" ? -1 : 1;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, 1);
    flame_up(cr, 4, -50, 5, 12, f);
    poly(cr, {-24, -56, 10, -60, 26, -30, 22, 50, 4, 60, -18, 40}, 1, 1, 0, 0);
    fill_shaded(cr, kHull, -24, -60, 26, 60);
    outline(cr, 1.6);
    barrel(cr, 4, 30, 0, 1, 26, 6, 1.2);
    sym_poly(cr, {0.0, -0.2, 0.5, -0.1, 0.5, 0.1, 0.0, 0.15}, 20, 40, 0, 0);
    set(cr, kCrimson);
    cairo_fill(cr);
    cairo_restore(cr);
    eye(cr, cx + s * 2, cy + 10, 5, kCrimson, f);
  } else {  // "core": set 96, 64 x 64
    star(cr, cx, cy, 28, 22, 6, f / 12.0);
    fill_shaded(cr, kHullDark, cx - 28, cy - 28, cx + 28, cy + 28);
    outline(cr, 1.4);
    cairo_arc(cr, cx, cy, 15, 0, 2 * M_PI);
    fill_ball(cr, kHull, cx, cy, 15, cx - 5, cy - 5);
    outline(cr, 1.2);
    eye(cr, cx, cy, 6, kCrimson, f);
  }
}

// ---------------------------------------------------------------- end boss 200 "BASTION"

// Each part is drawn in the assembled machine's coordinates: the boss centre is (0, 0) and
// a part image shows the machine around its own mount (boss_200_mounts.h, which the fight
// reads too). The parts share one outline width and light, so together they read as one craft.
namespace mounts = q4::boss_200;
// The plates drawn in place on the machine are drawn around these points of it.
static_assert(mounts::machine_x(201) == 0 && mounts::machine_y(201) == 34, "keel picture: around (0, 34)");
static_assert(mounts::machine_x(211) == 0 && mounts::machine_y(211) == 10, "keel shield picture: around (0, 10)");
static_assert(mounts::machine_x(202) == 0 && mounts::machine_y(202) == -56, "deck picture: around (0, -56)");
static_assert(mounts::machine_x(203) == 0 && mounts::machine_y(203) == 108, "lower hull picture: around (0, 108)");
struct BossDraw {
  cairo_t* cr;
  int frame;
  static constexpr double line = 2.0;
};

void core_orb(cairo_t* cr, double x, double y, double r, int frame, Col c = kCrimson) {
  cairo_arc(cr, x, y, r + 6, 0, 2 * M_PI);
  set(cr, hex("#1a1d24"));
  cairo_fill_preserve(cr);
  outline(cr, 2);
  eye(cr, x, y, r, c, frame);
}

void boss_body(cairo_t* cr, int f) {  // 200 fortress: the spine, 192 x 384 around (0, 0)
  for (double s : {-1.0, 1.0}) flame_up(cr, s * 40, -150, 12, 36, f);
  plate(cr, {0.0, -0.86, 0.62, -0.82, 0.7, -0.5, 0.5, 0.0, 0.62, 0.6, 0.3, 0.96, 0.0, 0.99}, 96, 192, 0, 0,
        kHullDark, BossDraw::line);
  plate(cr, {0.0, -0.8, 0.3, -0.76, 0.36, 0.8, 0.0, 0.9}, 96, 192, 0, 0, kHull, BossDraw::line);
  for (double s : {-1.0, 1.0}) {
    rounded_rect(cr, s * 40 - 16, -176, 32, 60, 8);
    fill_shaded(cr, kHullLight, s * 40 - 16, -176, s * 40 + 16, -116);
    outline(cr, 1.6);
  }
  vents(cr, -26, -122, 52, 24, 4, f);
  for (int k = 0; k < 5; ++k) {
    cairo_rectangle(cr, -30, 50 + k * 22, 60, 5);
    set(cr, with_alpha(darker(kHull, 0.5), 0.8));
    cairo_fill(cr);
  }
  rivets(cr, -44, -60, -40, 120, 9);
  rivets(cr, 44, -60, 40, 120, 9);
  core_orb(cr, 0, -54, 22, f);  // above the collar of part 211
}

void boss_keel(cairo_t* cr, int f) {  // 201 keel: the ram cannon under the core, 64 x 128 around (0, 34)
  plate(cr, {0.0, -0.45, 0.8, -0.4, 0.6, 0.5, 0.3, 0.6, 0.0, 0.62}, 32, 64, 0, 34, kHull, BossDraw::line);
  barrel(cr, 0, 40, 0, 1, 56, 16, 1.6);
  cairo_rectangle(cr, -12, 52, 24, 4);
  set(cr, kHazard);
  cairo_fill(cr);
  eye(cr, 0, 18, 5, kCrimson, f);
}

void boss_keel_shield(cairo_t* cr, int f) {  // 211 keel shield: armour collar over the keel, 128 x 64 around (0, 10)
  plate(cr, {0.0, -0.65, 0.8, -0.55, 0.98, 0.1, 0.7, 0.85, 0.0, 0.7}, 64, 32, 0, 10, kHullLight, BossDraw::line);
  for (double s : {-1.0, 1.0}) {
    cairo_rectangle(cr, s * 44 - 6, 2, 12, 14);
    set(cr, kHazard);
    cairo_fill_preserve(cr);
    outline(cr, 1.2);
  }
  rivets(cr, -40, -8, 40, -8, 9);
  (void)f;
}

void boss_deck(cairo_t* cr, int f) {  // 202 battery deck: wings with an open saddle, 384 x 256 around (0, -56)
  for (double s : {-1.0, 1.0}) {
    cairo_save(cr);
    cairo_scale(cr, s, 1);
    flame_up(cr, 150, -170, 9, 22, f);
    poly(cr, {54, -150, 120, -176, 178, -168, 190, -40, 176, 40, 120, 66, 60, 40, 54, -60}, 1, 1, 0, 0);
    fill_shaded(cr, kHull, 54, -176, 190, 66);
    outline(cr, BossDraw::line);
    poly(cr, {70, -120, 170, -140, 178, -60, 80, -40}, 1, 1, 0, 0);
    fill_shaded(cr, kHullDark, 70, -140, 178, -40);
    outline(cr, 1.4);
    cairo_rectangle(cr, 90, -20, 70, 8);
    set(cr, kCrimson);
    cairo_fill(cr);
    for (int k = 0; k < 3; ++k) barrel(cr, 100 + k * 24, 30, 0, 1, 22, 7, 1.2);
    rivets(cr, 64, -146, 64, 30, 8);
    cairo_restore(cr);
  }
  // The saddle bridge over the spine: two struts leave the core open.
  for (double s : {-1.0, 1.0}) {
    poly(cr, {s * 54, -110, s * 96, -118, s * 96, -90, s * 54, -84}, 1, 1, 0, 0);
    fill_shaded(cr, kHullLight, -96, -118, 96, -84);
    outline(cr, 1.6);
  }
  for (double s : {-1.0, 1.0}) eye(cr, s * 172, -100, 6, kCrimson, f);
}

void boss_deck_gun(cairo_t* cr, int f, double ox, double oy) {  // 204 deck gun: twin cannon, 192 x 192
  cairo_arc(cr, ox, oy, 62, 0, 2 * M_PI);
  fill_shaded(cr, kHullDark, ox - 62, oy - 62, ox + 62, oy + 62);
  outline(cr, BossDraw::line);
  for (double s : {-1.0, 1.0}) barrel(cr, ox + s * 16, oy + 20, 0, 1, 70, 14, 1.6);
  cairo_arc(cr, ox, oy, 44, 0, 2 * M_PI);
  fill_ball(cr, kHull, ox, oy, 44, ox - 14, oy - 16);
  outline(cr, 1.8);
  rivets(cr, ox - 30, oy - 30, ox + 30, oy - 30, 6);
  eye(cr, ox, oy, 12, kCrimson, f);
}

void boss_lower_hull(cairo_t* cr, int f) {  // 203 lower hull (prow), 256 x 192 around (0, 108)
  plate(cr, {0.2, -0.95, 0.62, -0.9, 0.98, -0.3, 0.9, 0.5, 0.46, 0.95, 0.0, 0.86, 0.0, 0.35, 0.2, -0.4},
        128, 96, 0, 108, kHull, BossDraw::line);
  for (double s : {-1.0, 1.0}) {
    cairo_save(cr);
    cairo_scale(cr, s, 1);
    poly(cr, {40, 40, 100, 60, 90, 110, 50, 150}, 1, 1, 0, 0);
    fill_shaded(cr, kHullDark, 40, 40, 100, 150);
    outline(cr, 1.4);
    cairo_rectangle(cr, 60, 70, 30, 6);
    set(cr, kHazard);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  vents(cr, -24, 150, 48, 18, 3, f);
  for (double s : {-1.0, 1.0}) eye(cr, s * 70, 24, 6, kCrimson, f);
}

void boss_hull_cannon(cairo_t* cr, int f, double ox, double oy) {  // 205 hull cannon: side gun, 128 x 128
  plate(cr, {0.0, -0.8, 0.7, -0.6, 0.8, 0.2, 0.4, 0.8, 0.0, 0.9}, 58, 58, ox, oy, kHull, BossDraw::line);
  barrel(cr, ox, oy + 10, 0, 1, 52, 12, 1.6);
  cairo_rectangle(cr, ox - 28, oy - 20, 56, 6);
  set(cr, kCrimson);
  cairo_fill(cr);
  eye(cr, ox, oy - 30, 7, kCrimson, f);
}

void boss_core_drone(cairo_t* cr, int f, bool open) {  // 206 core drone: the reactor cradle, 256 x 192
  cairo_arc(cr, 0, 0, 86, 0, 2 * M_PI);
  fill_shaded(cr, kHullDark, -86, -86, 86, 86);
  outline(cr, BossDraw::line);
  for (int k = 0; k < 6; ++k) {
    const double a = k * M_PI / 3 + (open ? M_PI / 6 : 0);
    cairo_save(cr);
    cairo_rotate(cr, a);
    const double reach = open ? 118 : 92;
    poly(cr, {40, -22, reach, -30, reach + 6, 0, reach, 30, 40, 22}, 1, 1, 0, 0);
    fill_shaded(cr, kHull, 40, -30, 124, 30);
    outline(cr, 1.6);
    cairo_restore(cr);
  }
  core_orb(cr, 0, 0, open ? 34 : 24, f, open ? hex("#ff4060") : kCrimson);
  if (open) glow(cr, 0, 0, 80, with_alpha(kGlow, 0.35));
}

void boss_drone_arm(cairo_t* cr, int f) {  // 207 drone arm, also 209 drone lance: piston arm, 64 x 128
  rounded_rect(cr, -14, -56, 28, 112, 10);
  fill_shaded(cr, kHull, -14, -56, 14, 56);
  outline(cr, BossDraw::line);
  rounded_rect(cr, -8, -40, 16, 70, 6);
  fill_shaded(cr, kHullLight, -8, -40, 8, 30);
  outline(cr, 1.2);
  for (double y : {-50.0, 48.0}) {
    cairo_arc(cr, 0, y, 10, 0, 2 * M_PI);
    fill_ball(cr, kHullDark, 0, y, 10, -3, y - 3);
    outline(cr, 1.4);
  }
  eye(cr, 0, 0, 4, kCrimson, f);
}

void boss_arm_claw(cairo_t* cr, int f) {  // 208 arm claw: three-fingered grab with a gun, 128 x 128
  for (int k = -1; k <= 1; ++k) {
    cairo_save(cr);
    cairo_rotate(cr, k * 0.6);
    poly(cr, {-8, 0, 8, 0, 10, 52, 0, 60, -10, 52}, 1, 1, 0, 0);
    fill_shaded(cr, kHullLight, -10, 0, 10, 60);
    outline(cr, 1.6);
    cairo_restore(cr);
  }
  cairo_arc(cr, 0, 0, 30, 0, 2 * M_PI);
  fill_ball(cr, kHull, 0, 0, 30, -10, -10);
  outline(cr, BossDraw::line);
  barrel(cr, 0, 8, 0, 1, 30, 10, 1.4);
  eye(cr, 0, -6, 7, kCrimson, f);
}

void boss_lance_head(cairo_t* cr, int f) {  // 210 lance head: rotating shield disc, 192 x 192
  cairo_arc(cr, 0, 0, 88, 0, 2 * M_PI);
  fill_shaded(cr, kHullDark, -88, -88, 88, 88);
  outline(cr, BossDraw::line);
  for (int k = 0; k < 8; ++k) {
    cairo_save(cr);
    cairo_rotate(cr, k * M_PI / 4);
    poly(cr, {30, -12, 80, -26, 84, 0, 80, 26, 30, 12}, 1, 1, 0, 0);
    fill_shaded(cr, k % 2 ? kHull : kHullLight, 30, -26, 84, 26);
    outline(cr, 1.4);
    cairo_restore(cr);
  }
  cairo_arc(cr, 0, 0, 30, 0, 2 * M_PI);
  fill_ball(cr, kHull, 0, 0, 30, -10, -10);
  outline(cr, 1.8);
  eye(cr, 0, 0, 12, hex("#ff4060"), f);
}

// The whole machine as it fights: every part on the ship at its mount.
void boss_assembled(cairo_t* cr, int f) {
  boss_body(cr, f);
  boss_keel(cr, f);
  boss_keel_shield(cr, f);
  boss_lower_hull(cr, f);
  for (int side : {-1, 1}) boss_hull_cannon(cr, f, mounts::machine_x(205, side), mounts::machine_y(205));
  boss_deck(cr, f);
  for (int side : {-1, 1}) boss_deck_gun(cr, f, mounts::machine_x(204, side), mounts::machine_y(204));
}

// A cell's `part` is the part's name in boss_200_mounts.h; the plates drawn in place are moved
// so that their mount is the cell centre.
void boss(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const std::string part = word(c, "part", "fortress");
  int kind = 0;
  for (const mounts::PartMount& m : mounts::parts)
    if (part == m.name) kind = m.kind;
  cairo_save(cr);
  cairo_translate(cr, c.width / 2.0, c.height / 2.0);
  const int f = c.frame;
  if (kind == 201 || kind == 211 || kind == 202 || kind == 203)
    cairo_translate(cr, -mounts::machine_x(kind), -mounts::machine_y(kind));
  switch (kind) {
    case 200: boss_body(cr, f); break;
    case 201: boss_keel(cr, f); break;
    case 211: boss_keel_shield(cr, f); break;
    case 202: boss_deck(cr, f); break;
    case 203: boss_lower_hull(cr, f); break;
    case 204: boss_deck_gun(cr, f, 0, 0); break;
    case 205: boss_hull_cannon(cr, f, 0, 0); break;
    case 206: boss_core_drone(cr, f, c.params.number("open", 0) != 0); break;
    case 207: case 209: boss_drone_arm(cr, f); break;
    case 208: boss_arm_claw(cr, f); break;
    case 210: boss_lance_head(cr, f); break;
    default:
      if (part == "assembled") {  // review only
        const double k = c.params.number("scale", 0.5);
        cairo_scale(cr, k, k);
        boss_assembled(cr, f);
      } else if (c.params.errors) {
        c.params.errors->push_back("stage1_boss: unknown part '" + part + "'");
      }
  }
  cairo_restore(cr);
}

// ---------------------------------------------------------------- cut-in plates and panels

// Plates (320 x 64): the boss's name over a crimson band. Panels (320 x 128): the boss seen
// from below against a dusk sky, with a caption line.
void cutin(const GeneratorCell& c) {
  const CutinStyle style{{0.55, 0.06, 0.1, 1}, {0.3, 0.04, 0.08, 1}, kHazard,   hex("#ffffff"),
                         hex("#ffb0a0"),       {0.08, 0.12, 0.24, 1}, {0.3, 0.14, 0.14, 1}};
  if (word(c, "kind", "plate") == "plate") {
    cutin_plate(c, style);
    return;
  }
  const std::string who = word(c, "who", "boss");
  cutin_panel(c, style, [&](cairo_t* cr) {
    if (who == "midboss") {
      GeneratorCell body{cr, 128, 192, 0, 1, c.params, c.ctx};
      cairo_translate(cr, -64, -96);
      midboss(body);
    } else if (who == "core") {
      boss_core_drone(cr, 1, true);
      for (double s : {-1.0, 1.0}) {
        cairo_save(cr);
        cairo_translate(cr, s * 150, 40);
        boss_lance_head(cr, 1);
        cairo_restore(cr);
      }
    } else {
      boss_body(cr, 0);
      boss_lower_hull(cr, 0);
      boss_deck(cr, 0);
      for (int side : {-1, 1}) boss_deck_gun(cr, 0, mounts::machine_x(204, side), mounts::machine_y(204));
    }
  });
}

}  // namespace

void register_stage1_generators() {
  register_stage1_tile_generators();
  register_generator("stage1_crawler", crawler);
  register_generator("stage1_emplacement", emplacement);
  register_generator("stage1_launcher", launcher);
  register_generator("stage1_escape", escape_craft);
  register_generator("stage1_midboss", midboss);
  register_generator("stage1_boss", boss);
  register_generator("stage1_cutin", cutin);
}

}  // namespace q4::assets
