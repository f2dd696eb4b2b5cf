// Stage 3's enemies, its mid-stage boss and its end boss (data\teki_stage_03.bmp,
// data\boss_03.bmp) and the boss cut-in plates (data\mes_bos_03.bmp).
//
// ミラ's orbital guard: pearl-lilac hulls with crimson bands, magenta eyes and violet drive
// glow, seen from above, nose down; parts that the game turns toward their aim point right
// (angle 0). The storm ray 115 alone is drawn nose up (the game turns it by its angle + 256)
// and at half size: the game draws its one cell at twice its size. Boss parts are drawn in
// their machine's coordinates around their own mount point, so placed at the offsets of the
// shared mount table (src/enemy/bosses/stage3_parts.h, which the behaviours seat their parts
// by) they assemble into one craft.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "art_stage_kit.h"
#include "enemy/bosses/stage3_parts.h"

namespace q4::assets {
using namespace art;

void register_stage3_tile_generators();

namespace {

struct At {
  double x, y;
};
template <int N>
At mount(const stage3::PartMount (&table)[N], int type, int child_index = -1) {
  const stage3::PartMount* m = stage3::find_mount(table, type, child_index);
  return m ? At{double(m->dx), double(m->dy)} : At{0, 0};
}
At plus(At a, At b) { return {a.x + b.x, a.y + b.y}; }
// A point `reach` pixels from the origin along a game angle (1024ths, 0 right, 256 down).
At along(double reach, double angle) {
  const double a = angle * 2 * M_PI / 1024;
  return {reach * std::cos(a), reach * std::sin(a)};
}

const Col kHull = hex("#b8b2cc"), kHullDark = hex("#5e5874"), kHullLight = hex("#e4e0f0");
const Col kBand = hex("#d8304e"), kEye = hex("#ff4cc8"), kDrive = hex("#b870ff");
const Col kMetal = hex("#6c7080"), kGun = hex("#3a3e4c");
constexpr double kLine = 1.6;

void hull(cairo_t* cr, const std::vector<double>& half, double sx, double sy, double cx, double cy,
          Col c = kHull) {
  plate(cr, half, sx, sy, cx, cy, c, kLine);
}
void band(cairo_t* cr, double x, double y, double w, double h) {
  rounded_rect(cr, x, y, w, h, std::min(w, h) / 3);
  set(cr, kBand);
  cairo_fill_preserve(cr);
  outline(cr, 1);
}
void drive(cairo_t* cr, double x, double y, double w, double len, int frame) {
  // the craft flies down the screen: its drive burns upward
  art::flame_up(cr, x, y, w, len, frame, kDrive);
}
void disc(cairo_t* cr, double x, double y, double r, Col c) {
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  fill_ball(cr, c, x, y, r, x - r * 0.4, y - r * 0.4);
  outline(cr, std::max(1.0, r / 12));
}
// A gun that points right, turned by the game toward its aim.
void gun_right(cairo_t* cr, double r, double len, double bw, int barrels, int frame, bool flash = false) {
  disc(cr, 0, 0, r, kHull);
  for (int k = 0; k < barrels; ++k) {
    const double off = (k - (barrels - 1) / 2.0) * bw * 1.6;
    barrel(cr, r * 0.4, off, 1, 0, len, bw, 1.2);
    if (flash) glow(cr, r * 0.4 + len + 4, off, bw * 2, with_alpha(hex("#ffd0f0"), 0.9));
  }
  band(cr, -r * 0.8, -r * 0.18, r * 0.9, r * 0.36);
  eye(cr, -r * 0.2, 0, std::max(2.5, r * 0.22), kEye, frame);
}

// ---------------------------------------------------------------- the stage's craft

// 1: the snake squadron's leader, an orb whose ring of vanes turns over the frames.
void snake_leader(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  cairo_translate(cr, 32, 32);
  for (int k = 0; k < 6; ++k) {
    const double a = k * M_PI / 3 + c.frame * M_PI / 12;
    cairo_save(cr);
    cairo_rotate(cr, a);
    sym_poly(cr, {0, -26, 5, -16, 3, -10}, 1, 1, 0, 0);
    fill_shaded(cr, kHullLight, -5, -26, 5, -10);
    outline(cr, 1);
    cairo_restore(cr);
  }
  disc(cr, 0, 0, 13, kHull);
  band(cr, -11, -3, 22, 6);
  eye(cr, 0, 0, 5, kEye, c.frame);
}

// 2: its escorts, swept darts.
void snake_escort(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  drive(cr, 32, 16, 7, 10 + 2 * (c.frame % 2), c.frame);
  hull(cr, {0, 26, 8, 10, 22, -10, 20, -16, 6, -12, 4, -18}, 1, -1, 32, 32);
  band(cr, 26, 26, 12, 5);
  eye(cr, 32, 38, 3.5, kEye, c.frame);
}

// 102: the missile carrier, a long hull with a rack of missiles along each flank.
void missile_carrier(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  cairo_translate(cr, c.width / 2.0, c.height / 2.0);
  drive(cr, -12, -52, 8, 12, c.frame);
  drive(cr, 12, -52, 8, 12, c.frame);
  hull(cr, {0, 60, 14, 46, 22, 10, 24, -40, 16, -52, 8, -56}, 1, 1, 0, 0);
  for (double s : {-1.0, 1.0}) {
    for (int k = 0; k < 4; ++k) {
      const double y = -30 + k * 16;
      rounded_rect(cr, s * 34 - 5, y - 6, 10, 14, 3);
      fill_shaded(cr, hex("#e8e4ee"), s * 34 - 5, y, s * 34 + 5, y);
      outline(cr, 1);
      cairo_arc(cr, s * 34, y + 8, 2.5, 0, 2 * M_PI);
      set(cr, kBand);
      cairo_fill(cr);
    }
    cairo_rectangle(cr, s > 0 ? 22 : -30, -40, 8, 72);
    set(cr, kHullDark);
    cairo_fill_preserve(cr);
    outline(cr, 1);
  }
  band(cr, -14, 12, 28, 7);
  vents(cr, -10, -24, 20, 20, 3, c.frame, kDrive);
  eye(cr, 0, 36, 6, kEye, c.frame);
}

// 103: the orbit frigate, a hexagonal hull with its pods' ring rail; the lance hangs under it.
void frigate(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  cairo_translate(cr, c.width / 2.0, c.height / 2.0);
  cairo_arc(cr, 0, 0, 56, 0, 2 * M_PI);
  cairo_set_line_width(cr, 3);
  set(cr, with_alpha(kDrive, 0.55));
  cairo_stroke(cr);
  for (double s : {-1.0, 1.0}) drive(cr, s * 22, -40, 8, 12, c.frame);
  hull(cr, {0, 48, 30, 30, 44, 0, 30, -30, 0, -46}, 1, 1, 0, 0);
  hull(cr, {0, 30, 18, 18, 26, 0, 18, -18, 0, -28}, 1, 1, 0, 0, kHullLight);
  const At lance = mount(stage3::small_craft, 105);
  disc(cr, lance.x, lance.y, 11, kMetal);  // the lance's socket
  band(cr, -26, -6, 52, 6);
  vents(cr, -12, -24, 24, 10, 3, c.frame, kDrive);
  eye(cr, 0, 8, 7, kEye, c.frame);
}

// 104: a pod on the ring, its muzzle pointing out along its place on the circle.
void orbit_pod(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  cairo_translate(cr, 32, 32);
  gun_right(cr, 12, 16, 5, 1, c.frame);
}

// 105: the lance, pointing right; frames 1..3 charge its tip.
void lance(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  cairo_translate(cr, 24, 32);
  barrel(cr, 6, 0, 1, 0, 30, 6, 1.2);
  barrel(cr, 6, -7, 1, 0, 22, 3, 1);
  barrel(cr, 6, 7, 1, 0, 22, 3, 1);
  gun_right(cr, 11, 0, 1, 0, c.frame);
  if (c.frame > 0) {
    glow(cr, 38, 0, 6 + 3 * c.frame, with_alpha(hex("#ff80e0"), 0.5 + 0.15 * c.frame));
    glow(cr, 38, 0, 3 + c.frame, hex("#ffffff"));
  }
}

// 110: the freight lift's cage seen from above: frame 0 standing, 1 rising (lights), 2 wreck.
void freight_lift(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const bool wreck = c.frame == 2;
  cairo_translate(cr, c.width / 2.0, c.height / 2.0);
  rounded_rect(cr, -56, -52, 112, 104, 6);
  fill_shaded(cr, wreck ? hex("#4a4650") : kHull, -56, -52, 56, 52, 0.35, 0.5);
  outline(cr, 2);
  rounded_rect(cr, -40, -28, 80, 68, 4);  // the cage floor
  set(cr, wreck ? hex("#26222a") : hex("#3a3648"));
  cairo_fill_preserve(cr);
  outline(cr, 1.5);
  for (int k = 1; k < 5; ++k) {
    cairo_rectangle(cr, -40 + k * 16 - 1, -28, 2, 68);
    set(cr, with_alpha(kMetal, 0.8));
    cairo_fill(cr);
  }
  for (double s : {-1.0, 1.0})
    for (double t : {-1.0, 1.0}) {
      rounded_rect(cr, s * 48 - 6, t * 44 - 6, 12, 12, 2);
      set(cr, kHullDark);
      cairo_fill_preserve(cr);
      outline(cr, 1);
      if (!wreck) glow(cr, s * 48, t * 44, c.frame == 1 ? 7 : 4, with_alpha(c.frame == 1 ? hex("#ffd040") : kEye, 0.9));
    }
  band(cr, -56, -44, 112, 6);
  if (wreck) {
    for (int k = 0; k < 5; ++k) glow(cr, -30 + k * 15, (k % 2 ? 10 : -8), 10, with_alpha(hex("#ff7020"), 0.5));
    cairo_move_to(cr, -50, -20);
    cairo_line_to(cr, -10, 6);
    cairo_line_to(cr, 20, -14);
    cairo_line_to(cr, 48, 24);
    cairo_set_line_width(cr, 3);
    set(cr, hex("#120e14"));
    cairo_stroke(cr);
  }
  // where its parts stand: the roof gun's ring, the towers' footings at the cage's sides
  const At roof = mount(stage3::small_craft, 114);
  cairo_arc(cr, roof.x, roof.y, 14, 0, 2 * M_PI);
  set(cr, hex("#1e1a24"));
  cairo_fill_preserve(cr);
  outline(cr, 1.2);
}

// 111: the cargo, a pod of glowing crystal in its cradle.
void cargo(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  cairo_translate(cr, c.width / 2.0, c.height / 2.0);
  rounded_rect(cr, -34, -30, 68, 60, 8);
  fill_shaded(cr, kMetal, -34, -30, 34, 30, 0.4, 0.5);
  outline(cr, 1.5);
  glow(cr, 0, 0, 36, with_alpha(hex("#60ffd0"), 0.45));
  star(cr, 0, 0, 22, 9, 6, c.frame * 0.2);
  fill_shaded(cr, hex("#90ffe0"), -22, -22, 22, 22, 0.5, 0.3);
  outline(cr, 1.2);
  for (double s : {-1.0, 1.0}) {
    cairo_rectangle(cr, s * 30 - 4, -24, 8, 48);
    set(cr, kBand);
    cairo_fill_preserve(cr);
    outline(cr, 1);
  }
}

// 112: a flak tower: 0 shut, 1 and 2 its hatch open with the shell glowing.
void flak_tower(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  cairo_translate(cr, 32, 32);
  cairo_arc(cr, 0, 0, 26, 0, 2 * M_PI);
  fill_shaded(cr, kHullDark, -26, -26, 26, 26);
  outline(cr, 1.5);
  disc(cr, 0, 0, 19, kHull);
  if (c.frame == 0) {
    for (int k = 0; k < 4; ++k) {
      cairo_move_to(cr, 0, 0);
      cairo_arc(cr, 0, 0, 12, k * M_PI / 2 + 0.08, (k + 1) * M_PI / 2 - 0.08);
      cairo_close_path(cr);
      set(cr, kMetal);
      cairo_fill_preserve(cr);
      outline(cr, 1);
    }
  } else {
    cairo_arc(cr, 0, 0, 12, 0, 2 * M_PI);
    set(cr, hex("#1a1620"));
    cairo_fill(cr);
    glow(cr, 0, 0, 10 + 2 * c.frame, with_alpha(hex("#ff9040"), 0.9));
  }
  for (int k = 0; k < 3; ++k) {
    const double a = k * 2 * M_PI / 3 - M_PI / 2;
    cairo_arc(cr, 23 * std::cos(a), 23 * std::sin(a), 3, 0, 2 * M_PI);
    set(cr, kBand);
    cairo_fill(cr);
  }
}

// 113: the flak shell, blinking as its fuse runs.
void flak_shell(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  cairo_translate(cr, 16, 16);
  glow(cr, 0, 0, 15, with_alpha(c.frame ? hex("#ffffff") : hex("#ff8040"), 0.7));
  disc(cr, 0, 0, 8, c.frame ? hex("#ffe0a0") : hex("#e06030"));
  cairo_rectangle(cr, -8, -1.5, 16, 3);
  set(cr, kInk);
  cairo_fill(cr);
}

// 114: the roof gun, pointing right.
void roof_gun(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  cairo_translate(cr, 28, 32);
  gun_right(cr, 15, 20, 4, 3, c.frame);
}

// ---------------------------------------------------------------- mid-stage boss 115

// The storm ray in its own coordinates, nose DOWN, in pixels as the game shows it (the sheet
// cell is drawn nose up at half size, see ray_cell).
void ray_body(cairo_t* cr, int f) {
  const double tail_y = mount(stage3::storm_ray, 119).y;
  drive(cr, -20, -40, 10, 16, f);
  drive(cr, 20, -40, 10, 16, f);
  hull(cr, {0, 60, 30, 34, 78, 6, 92, -14, 60, -22, 30, -34, 14, tail_y + 8, 0, tail_y}, 1, 1, 0, 0);
  hull(cr, {0, 44, 18, 22, 22, -10, 10, -30, 0, -34}, 1, 1, 0, 0, kHullLight);
  for (double s : {-1.0, 1.0}) {
    cairo_move_to(cr, s * 24, 6);
    cairo_line_to(cr, s * 84, -8);
    cairo_set_line_width(cr, 5);
    set(cr, kBand);
    cairo_stroke(cr);
    // the wing cannons' sockets
    const At w = mount(stage3::storm_ray, 116, s < 0 ? stage3::RAY_WING_LEFT : stage3::RAY_WING_RIGHT);
    cairo_arc(cr, w.x, w.y, 12, 0, 2 * M_PI);
    set(cr, hex("#1e1a26"));
    cairo_fill_preserve(cr);
    outline(cr, 1.2);
  }
  vents(cr, -14, -22, 28, 14, 4, f, kDrive);
  eye(cr, -9, 16, 5, kEye, f);
  eye(cr, 9, 16, 5, kEye, f);
}
void ray_cell(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  cairo_translate(cr, c.width / 2.0, c.height / 2.0);
  cairo_scale(cr, 1.0 / stage3::RAY_SCALE, 1.0 / stage3::RAY_SCALE);
  cairo_rotate(cr, M_PI);  // nose up: the game turns it by its angle + 256
  ray_body(cr, c.frame);
}
// 116: a wing cannon, nose down (it turns with the ray).
void wing_cannon(cairo_t* cr, int f) {
  hull(cr, {0, 18, 12, 10, 14, -12, 6, -16}, 1, 1, 0, 0);
  barrel(cr, -5, 8, 0, 1, 16, 4, 1.2);
  barrel(cr, 5, 8, 0, 1, 16, 4, 1.2);
  eye(cr, 0, -4, 3.5, kEye, f);
}
// 117: the prow, the ray's lock, nose down.
void prow(cairo_t* cr, int f) {
  hull(cr, {0, 24, 16, 6, 20, -14, 10, -20}, 1, 1, 0, 0, kHullLight);
  band(cr, -14, -10, 28, 6);
  barrel(cr, 0, 12, 0, 1, 12, 5, 1.2);
  eye(cr, 0, 2, 6, kEye, f);
}
// 118: a dart, pointing right.
void dart(cairo_t* cr, int f) {
  drive(cr, -8, 0, 4, 6, f);
  cairo_move_to(cr, 12, 0);
  cairo_line_to(cr, -8, -7);
  cairo_line_to(cr, -4, 0);
  cairo_line_to(cr, -8, 7);
  cairo_close_path(cr);
  fill_shaded(cr, kHullLight, -8, -7, 12, 7);
  outline(cr, 1);
  glow(cr, 2, 0, 4, kEye);
}
// 119: a tail link, a vertebra of the ray's tail.
void tail_link(cairo_t* cr, int f) {
  hull(cr, {0, 14, 14, 6, 16, -4, 8, -14}, 1, 1, 0, 0);
  band(cr, -12, -2, 24, 5);
  glow(cr, 0, 8, 4, with_alpha(kEye, 0.7 + 0.1 * (f % 2)));
}
// 120: ミラ's escape craft, nose up (it climbs away).
void escape_craft(cairo_t* cr, int f) {
  cairo_save(cr);
  cairo_rotate(cr, M_PI);
  drive(cr, 0, -14, 9, 12 + 3 * (f % 2), f);
  cairo_restore(cr);
  hull(cr, {0, -24, 10, -8, 22, 10, 10, 14, 6, 20}, 1, 1, 0, 0, kHullLight);
  band(cr, -10, 2, 20, 5);
  eye(cr, 0, -8, 4, kEye, f);
}

template <void (*Draw)(cairo_t*, int)>
void centred(const GeneratorCell& c) {
  cairo_save(c.cr);
  cairo_translate(c.cr, c.width / 2.0, c.height / 2.0);
  Draw(c.cr, c.frame);
  cairo_restore(c.cr);
}

void ray_assembled(cairo_t* cr, int f) {
  // the tail first, trailing behind
  const At root = mount(stage3::storm_ray, 119);
  for (int k = stage3::RAY_TAIL_LINKS - 1; k >= 0; --k) {
    cairo_save(cr);
    cairo_translate(cr, root.x, root.y - k * stage3::RAY_TAIL_GAP);
    tail_link(cr, f);
    cairo_restore(cr);
  }
  ray_body(cr, f);
  for (int k : {stage3::RAY_WING_LEFT, stage3::RAY_WING_RIGHT}) {
    const At w = mount(stage3::storm_ray, 116, k);
    cairo_save(cr);
    cairo_translate(cr, w.x, w.y);
    wing_cannon(cr, f);
    cairo_restore(cr);
  }
  const At p = mount(stage3::storm_ray, 117);
  cairo_save(cr);
  cairo_translate(cr, p.x, p.y);
  prow(cr, f);
  cairo_restore(cr);
}

// ---------------------------------------------------------------- end boss 250, the guardian

const At kArmLeft = along(stage3::GUARDIAN_ARM_REACH, 256 + stage3::GUARDIAN_ARM_TURN);
const At kArmRight = along(stage3::GUARDIAN_ARM_REACH, 256 - stage3::GUARDIAN_ARM_TURN);
At arm_at(int side) { return side == stage3::GUARDIAN_ARM_LEFT ? kArmLeft : kArmRight; }
At cannon_at(int side) {
  const double a = 256 + (side == stage3::GUARDIAN_ARM_LEFT ? 1 : -1) * stage3::GUARDIAN_ARM_TURN;
  return plus(arm_at(side), along(stage3::GUARDIAN_CANNON_REACH, a));
}
At g(int type, int child = -1) { return mount(stage3::guardian, type, child); }

// The guardian's hull, nose down; frame 1 is the broken hull it leaves when shot down. Dark
// sockets mark where every part sits, so a part shot away leaves its socket bare.
void guardian_hull(cairo_t* cr, int f, bool broken) {
  const Col base = broken ? hex("#5a5466") : kHull;
  for (double s : {-1.0, 1.0}) drive(cr, s * 30, -96, 12, broken ? 6 : 18, f);
  hull(cr, {0, 112, 26, 96, 46, 56, 64, 20, 72, -24, 58, -70, 34, -100, 0, -108}, 1, 1, 0, 0, base);
  hull(cr, {0, 86, 18, 70, 30, 30, 34, -20, 22, -62, 0, -74}, 1, 1, 0, 0, broken ? hex("#6e6878") : kHullLight);
  band(cr, -60, -4, 120, 8);
  band(cr, -22, 56, 44, 7);
  for (int side : {stage3::GUARDIAN_ARM_LEFT, stage3::GUARDIAN_ARM_RIGHT}) {
    const At a = arm_at(side);
    cairo_arc(cr, a.x, a.y, 18, 0, 2 * M_PI);
    set(cr, hex("#1e1a26"));
    cairo_fill_preserve(cr);
    outline(cr, 1.2);
  }
  for (int k : {stage3::GUARDIAN_PYLON_LEFT, stage3::GUARDIAN_PYLON_RIGHT, stage3::GUARDIAN_GUN_LEFT,
                stage3::GUARDIAN_GUN_RIGHT}) {
    const At m = g(k <= stage3::GUARDIAN_PYLON_RIGHT ? 256 : 259, k);
    rounded_rect(cr, m.x - 9, m.y - 9, 18, 18, 3);
    set(cr, hex("#2a2432"));
    cairo_fill_preserve(cr);
    outline(cr, 1);
  }
  const At chain = g(253);
  cairo_arc(cr, chain.x, chain.y - 10, 12, 0, 2 * M_PI);
  set(cr, hex("#2a2432"));
  cairo_fill_preserve(cr);
  outline(cr, 1.2);
  vents(cr, -24, -60, 48, 20, 5, f, kDrive);
  if (!broken) {
    eye(cr, 0, 20, 11, kEye, f);
    glow(cr, 0, 20, 30, with_alpha(kEye, 0.25));
  } else {
    cairo_arc(cr, 0, 20, 14, 0, 2 * M_PI);
    set(cr, hex("#140e18"));
    cairo_fill(cr);
    for (int k = 0; k < 7; ++k) glow(cr, -40 + k * 13, (k % 3) * 22 - 30, 14, with_alpha(hex("#ff6a20"), 0.55));
    cairo_move_to(cr, -50, -60);
    cairo_line_to(cr, -12, -10);
    cairo_line_to(cr, -30, 40);
    cairo_line_to(cr, 6, 90);
    cairo_move_to(cr, 40, -70);
    cairo_line_to(cr, 14, -20);
    cairo_line_to(cr, 44, 30);
    cairo_set_line_width(cr, 3.5);
    set(cr, hex("#100a12"));
    cairo_stroke(cr);
  }
}
// 251: an arm, a shoulder pod (symmetric, so it serves either side).
void arm(cairo_t* cr, int f) {
  hull(cr, {0, 30, 22, 18, 28, -4, 20, -24, 0, -30}, 1, 1, 0, 0);
  band(cr, -24, -4, 48, 7);
  vents(cr, -12, -20, 24, 10, 3, f, kDrive);
  eye(cr, 0, 12, 5, kEye, f);
}
// 252: an arm cannon, nose down.
void arm_cannon(cairo_t* cr, int f) {
  hull(cr, {0, 16, 14, 8, 16, -12, 8, -18}, 1, 1, 0, 0, kHullLight);
  barrel(cr, -6, 8, 0, 1, 18, 4, 1.2);
  barrel(cr, 6, 8, 0, 1, 18, 4, 1.2);
  barrel(cr, 0, 8, 0, 1, 22, 5, 1.2);
  eye(cr, 0, -6, 4, kEye, f);
}
// 253: a chain link, along its heading (pointing right).
void chain_link(cairo_t* cr, int f) {
  rounded_rect(cr, -16, -9, 32, 18, 9);
  fill_shaded(cr, kMetal, -16, -9, 16, 9);
  outline(cr, 1.4);
  rounded_rect(cr, -9, -4, 18, 8, 4);
  set(cr, hex("#1a1620"));
  cairo_fill(cr);
  glow(cr, 0, 0, 5, with_alpha(kEye, 0.6 + 0.2 * (f % 2)));
}
// 254: the flail, a spiked mace (the game spins it).
void flail(cairo_t* cr, int f) {
  star(cr, 0, 0, 28, 15, 8, 0);
  fill_shaded(cr, kMetal, -28, -28, 28, 28);
  outline(cr, 1.5);
  disc(cr, 0, 0, 14, kHull);
  eye(cr, 0, 0, 6, kEye, f);
}
// 255: a spark drone, nose down.
void spark_drone(cairo_t* cr, int f) {
  drive(cr, 0, -12, 6, 8, f);
  hull(cr, {0, 16, 16, 0, 12, -10, 0, -12}, 1, 1, 0, 0, kHullLight);
  glow(cr, 0, 2, 10, with_alpha(hex("#ffe070"), 0.6));
  eye(cr, 0, 2, 4, hex("#ffe070"), f);
}
// 256: a pylon of the second wave, nose down; its rocket cells stand along its spine.
void pylon(cairo_t* cr, int f) {
  drive(cr, 0, -60, 10, 10, f);
  hull(cr, {0, 62, 18, 50, 24, 0, 20, -50, 10, -62}, 1, 1, 0, 0);
  band(cr, -22, 40, 44, 6);
  const At cell = g(257);
  for (int k = 0; k < 3; ++k) {
    cairo_arc(cr, cell.x, cell.y + k * stage3::GUARDIAN_CELL_GAP, 11, 0, 2 * M_PI);
    set(cr, hex("#2a2432"));
    cairo_fill_preserve(cr);
    outline(cr, 1);
  }
  eye(cr, 0, 54, 4, kEye, f);
}
// 257: a rocket cell, its warhead pointing down.
void rocket_cell(cairo_t* cr, int f) {
  rounded_rect(cr, -14, -14, 28, 28, 5);
  fill_shaded(cr, kHullDark, -14, -14, 14, 14);
  outline(cr, 1.2);
  for (double x : {-6.0, 6.0}) {
    cairo_arc(cr, x, 0, 5, 0, 2 * M_PI);
    fill_ball(cr, kBand, x, 0, 5, x - 2, -2);
    outline(cr, 1);
  }
  glow(cr, 0, 10, 4, with_alpha(kEye, 0.5 + 0.2 * (f % 2)));
}
// 259: a side gun, pointing right (docked, the game swings it around down-and-outward).
void side_gun(cairo_t* cr, int f) { gun_right(cr, 16, 8, 6, 1, f); }
// 260: its barrel, pointing right.
void gun_barrel(cairo_t* cr, int f) {
  barrel(cr, -14, 0, 1, 0, 30, 7, 1.3);
  glow(cr, 16, 0, 4, with_alpha(kEye, 0.4 + 0.2 * (f % 2)));
}

// 261: ミラ's own craft, the second form, nose down; 262 its shell, 263 the crown below it.
void form_body(cairo_t* cr, int f) {
  for (double s : {-1.0, 1.0}) drive(cr, s * 26, -70, 10, 16, f);
  hull(cr, {0, 72, 30, 54, 62, 20, 70, -20, 48, -58, 20, -76, 0, -80}, 1, 1, 0, 0, hex("#d0c4e8"));
  hull(cr, {0, 40, 24, 24, 30, -10, 16, -40, 0, -46}, 1, 1, 0, 0, kHullLight);
  band(cr, -64, -8, 128, 8);
  glow(cr, 0, 4, 34, with_alpha(kEye, 0.35));
  eye(cr, 0, 4, 12, kEye, f);
}
void shell(cairo_t* cr, int f) {
  hull(cr, {0, 50, 44, 44, 84, 10, 90, -24, 60, -52, 20, -60}, 1, 1, 0, 0);
  cairo_arc(cr, 0, 6, 24, 0, 2 * M_PI);  // the window over the core
  set(cr, with_alpha(hex("#281c38"), 0.9));
  cairo_fill_preserve(cr);
  outline(cr, 1.4);
  for (double s : {-1.0, 1.0}) {
    barrel(cr, s * 56, 20, 0, 1, 22, 5, 1.2);
    band(cr, s * 62 - 12, -20, 24, 7);
  }
  vents(cr, -20, -48, 40, 14, 4, f, kDrive);
}
void crown(cairo_t* cr, int f) {
  for (int k = -2; k <= 2; ++k) {
    cairo_save(cr);
    cairo_rotate(cr, k * 0.32);
    sym_poly(cr, {0, 44, 7, 20, 9, 0}, 1, 1, 0, 0);
    fill_shaded(cr, kHullLight, -9, 0, 9, 44);
    outline(cr, 1.2);
    cairo_restore(cr);
  }
  hull(cr, {0, 18, 40, 10, 46, -10, 30, -22, 0, -26}, 1, 1, 0, 0);
  band(cr, -40, -6, 80, 6);
  eye(cr, -16, 6, 5, kEye, f);
  eye(cr, 16, 6, 5, kEye, f);
}

void guardian_assembled(cairo_t* cr, int f) {
  // the chain swinging straight down with the flail at its end
  const At root = g(253);
  for (int k = 5; k >= 0; --k) {
    cairo_save(cr);
    cairo_translate(cr, root.x, root.y + k * stage3::GUARDIAN_LINK_GAP);
    cairo_rotate(cr, M_PI / 2);
    chain_link(cr, f);
    cairo_restore(cr);
  }
  cairo_save(cr);
  cairo_translate(cr, root.x, root.y + 6 * stage3::GUARDIAN_LINK_GAP);
  flail(cr, f);
  cairo_restore(cr);
  guardian_hull(cr, f, false);
  for (int side : {stage3::GUARDIAN_ARM_LEFT, stage3::GUARDIAN_ARM_RIGHT}) {
    const At a = arm_at(side), c = cannon_at(side);
    cairo_save(cr);
    cairo_translate(cr, a.x, a.y);
    arm(cr, f);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y);
    arm_cannon(cr, f);
    cairo_restore(cr);
  }
}
// The second wave docked: pylons with their cells and the side guns swung down and outward.
void guardian_refit(cairo_t* cr, int f) {
  guardian_hull(cr, f, false);
  for (int k : {stage3::GUARDIAN_PYLON_LEFT, stage3::GUARDIAN_PYLON_RIGHT}) {
    const At p = g(256, k);
    cairo_save(cr);
    cairo_translate(cr, p.x, p.y);
    pylon(cr, f);
    for (int j = 0; j < 3; ++j) {
      cairo_save(cr);
      cairo_translate(cr, g(257).x, g(257).y + j * stage3::GUARDIAN_CELL_GAP);
      rocket_cell(cr, f);
      cairo_restore(cr);
    }
    cairo_restore(cr);
  }
  for (int k : {stage3::GUARDIAN_GUN_LEFT, stage3::GUARDIAN_GUN_RIGHT}) {
    const At m = g(259, k);
    const double a = (256 - (k == stage3::GUARDIAN_GUN_LEFT ? -1 : 1) * 64) * 2 * M_PI / 1024;
    cairo_save(cr);
    cairo_translate(cr, m.x, m.y);
    cairo_rotate(cr, a);
    side_gun(cr, f);
    cairo_translate(cr, stage3::GUARDIAN_BARREL_REACH, 0);
    gun_barrel(cr, f);
    cairo_restore(cr);
  }
}
void form_assembled(cairo_t* cr, int f) {
  form_body(cr, f);
  const At s = g(262), c = plus(g(262), g(263));
  cairo_save(cr);
  cairo_translate(cr, c.x, c.y);
  crown(cr, f);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, s.x, s.y);
  shell(cr, f);
  cairo_restore(cr);
}

void boss(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const std::string part = word(c, "part", "hull");
  const int f = c.frame;
  cairo_save(cr);
  cairo_translate(cr, c.width / 2.0, c.height / 2.0);
  if (part == "hull") guardian_hull(cr, 0, c.params.number("broken", 0) != 0);
  else if (part == "arm") arm(cr, f);
  else if (part == "arm_cannon") arm_cannon(cr, f);
  else if (part == "link") chain_link(cr, f);
  else if (part == "flail") flail(cr, f);
  else if (part == "spark_drone") spark_drone(cr, f);
  else if (part == "pylon") pylon(cr, f);
  else if (part == "cell") rocket_cell(cr, f);
  else if (part == "side_gun") side_gun(cr, f);
  else if (part == "barrel") gun_barrel(cr, f);
  else if (part == "form") form_body(cr, f);
  else if (part == "shell") shell(cr, f);
  else if (part == "crown") crown(cr, f);
  else if (c.params.errors) c.params.errors->push_back("stage3_boss: unknown part '" + part + "'");
  cairo_restore(cr);
}

// Review only: a machine put together from its parts at their mounts.
void assembled(const GeneratorCell& c) {
  assembled_view(c, [](cairo_t* cr, const std::string& who, int frame) {
    if (who == "boss") guardian_assembled(cr, frame);
    else if (who == "refit") guardian_refit(cr, frame);
    else if (who == "form") form_assembled(cr, frame);
    else ray_assembled(cr, frame);
  });
}

// Plates over a violet band with crimson rules; panels against the sky at the edge of space.
void cutin(const GeneratorCell& c) {
  const CutinStyle style{{0.28, 0.08, 0.36, 1}, {0.1, 0.04, 0.2, 1}, kBand,          hex("#ffffff"),
                         hex("#ffb0e8"),       {0.02, 0.03, 0.12, 1}, {0.16, 0.3, 0.6, 1}};
  if (word(c, "kind", "plate") == "plate") {
    cutin_plate(c, style);
    return;
  }
  const std::string who = word(c, "who", "boss");
  cutin_panel(c, style, [&](cairo_t* cr) {
    if (who == "midboss") ray_assembled(cr, 1);
    else if (who == "refit") guardian_refit(cr, 1);
    else if (who == "form") form_assembled(cr, 1);
    else guardian_assembled(cr, 0);
  });
}

}  // namespace

void register_stage3_generators() {
  register_stage3_tile_generators();
  register_generator("stage3_snake_leader", snake_leader);
  register_generator("stage3_snake_escort", snake_escort);
  register_generator("stage3_missile_carrier", missile_carrier);
  register_generator("stage3_frigate", frigate);
  register_generator("stage3_pod", orbit_pod);
  register_generator("stage3_lance", lance);
  register_generator("stage3_lift", freight_lift);
  register_generator("stage3_cargo", cargo);
  register_generator("stage3_flak_tower", flak_tower);
  register_generator("stage3_flak_shell", flak_shell);
  register_generator("stage3_roof_gun", roof_gun);
  register_generator("stage3_ray", ray_cell);
  register_generator("stage3_wing_cannon", centred<wing_cannon>);
  register_generator("stage3_prow", centred<prow>);
  register_generator("stage3_dart", centred<dart>);
  register_generator("stage3_tail_link", centred<tail_link>);
  register_generator("stage3_escape", centred<escape_craft>);
  register_generator("stage3_boss", boss);
  register_generator("stage3_assembled", assembled);
  register_generator("stage3_cutin", cutin);
}

}  // namespace q4::assets
