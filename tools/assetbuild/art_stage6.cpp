// Stage 6's enemies and bosses (data\teki_stage_06.bmp, data\boss_06.bmp) and the boss cut-in
// plates (data\mes_bos_06.bmp).
//
// ゼノン's own fleet: black hulls with gold trim, crimson eyes and the reactor's amber drawn
// along their power lines, seen from above, nose down. The small gunship 54 alone is drawn nose
// up (the game turns it by its angle + 256). Every part is drawn in its machine's coordinates
// around its own mount point, so placed at the offsets of the shared mount table
// (src/enemy/bosses/stage6_parts.h) the parts assemble into one machine, and every hull shows a
// dark socket where a part sits, so the machine comes apart piece by piece.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "art_stage_kit.h"
#include "enemy/bosses/stage6_parts.h"

namespace q4::assets {
using namespace art;

void register_stage6_tile_generators();

namespace {

struct At {
  double x, y;
};
template <int N>
At mount(const stage6::PartMount (&table)[N], int type, int child_index = -1) {
  const stage6::PartMount* m = stage6::find_mount(table, type, child_index);
  return m ? At{double(m->dx), double(m->dy)} : At{0, 0};
}
At plus(At a, At b) { return {a.x + b.x, a.y + b.y}; }
At ship(int type, int child = -1) { return mount(stage6::battleship, type, child); }
At flag(int type, int child = -1) { return mount(stage6::flagship, type, child); }

const Col kHull = hex("#2c303c"), kHullDark = hex("#15171e"), kHullLight = hex("#4a5060");
const Col kGold = hex("#d8aa40"), kEye = hex("#ff3040"), kPower = hex("#ffb040");
const Col kSocket = hex("#0c0d12"), kMetal = hex("#5a6272");
constexpr double kLine = 1.6;

// A mirror-symmetric hull plate, lit from the upper left across its whole extent (so a long
// hull shades smoothly from its port bow to its starboard stern).
void hull(cairo_t* cr, const std::vector<double>& half, double sx, double sy, double cx, double cy,
          Col c = kHull) {
  double w = 1, top = 1e9, bottom = -1e9;
  for (size_t k = 0; k + 1 < half.size(); k += 2) {
    w = std::max(w, std::abs(half[k] * sx));
    top = std::min(top, half[k + 1] * sy);
    bottom = std::max(bottom, half[k + 1] * sy);
  }
  sym_poly(cr, half, sx, sy, cx, cy);
  const double reach = std::min(w * 1.6, bottom - top);
  fill_shaded(cr, c, cx - w, cy - reach * 0.3, cx + w, cy + reach * 0.3, 0.3, 0.45);
  outline(cr, kLine);
}
void trim(cairo_t* cr, double x, double y, double w, double h) {
  rounded_rect(cr, x, y, w, h, std::min(w, h) / 3);
  fill_shaded(cr, kGold, x, y, x, y + h, 0.45, 0.4);
  outline(cr, 1);
}
// A power line: a dark channel with the reactor's amber running in it.
void power_line(cairo_t* cr, double x0, double y0, double x1, double y1, double w, int f) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_set_line_width(cr, w + 2);
  set(cr, kHullDark);
  cairo_stroke(cr);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_set_line_width(cr, w * 0.5);
  set(cr, with_alpha(kPower, 0.75 + 0.1 * (f % 2)));
  cairo_stroke(cr);
}
void drive(cairo_t* cr, double x, double y, double w, double len, int frame) {
  art::flame_up(cr, x, y, w, len, frame, kPower);
}
void disc(cairo_t* cr, double x, double y, double r, Col c) {
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  fill_ball(cr, c, x, y, r, x - r * 0.4, y - r * 0.4);
  outline(cr, std::max(1.0, r / 12));
}
// Where a part sits: a dark round socket with a gold collar.
void socket(cairo_t* cr, double x, double y, double r) {
  cairo_arc(cr, x, y, r + 3, 0, 2 * M_PI);
  set(cr, darker(kGold, 0.35));
  cairo_fill(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  set(cr, kSocket);
  cairo_fill_preserve(cr);
  outline(cr, 1.2);
  cairo_arc(cr, x, y, r * 0.55, 0, 2 * M_PI);
  cairo_set_line_width(cr, 1);
  set(cr, with_alpha(kMetal, 0.6));
  cairo_stroke(cr);
}
void socket_box(cairo_t* cr, double x, double y, double w, double h) {
  rounded_rect(cr, x - w / 2 - 3, y - h / 2 - 3, w + 6, h + 6, 5);
  set(cr, darker(kGold, 0.35));
  cairo_fill(cr);
  rounded_rect(cr, x - w / 2, y - h / 2, w, h, 4);
  set(cr, kSocket);
  cairo_fill_preserve(cr);
  outline(cr, 1.2);
}
// A gun barrel pointing down the screen.
void barrel_down(cairo_t* cr, double x, double y, double len, double w) { barrel(cr, x, y, 0, 1, len, w, 1.2); }

// ---------------------------------------------------------------- small craft

// 54: the small gunship, nose UP (the game turns it by its angle + 256); its five frames run
// its wing lights left, right, dark, and flicker its drive. Its gun fires from 60 pixels ahead of its centre.
void small_gunship(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  cairo_translate(cr, c.width / 2.0, c.height / 2.0);
  cairo_rotate(cr, M_PI);  // drawn nose down, stored nose up
  drive(cr, -9, -44, 6, 10 + 2 * (c.frame % 2), c.frame);
  drive(cr, 9, -44, 6, 10 + 2 * ((c.frame + 1) % 2), c.frame);
  hull(cr, {0, 62, 8, 40, 12, 8, 28, -8, 30, -22, 14, -30, 12, -46, 4, -50}, 1, 1, 0, 0);
  hull(cr, {0, 44, 5, 30, 7, -8, 4, -30}, 1, 1, 0, 0, kHullLight);
  trim(cr, -28, -18, 10, 5);
  trim(cr, 18, -18, 10, 5);
  barrel_down(cr, 0, 40, 16, 4);
  power_line(cr, -24, -14, -8, -4, 3, c.frame);
  power_line(cr, 24, -14, 8, -4, 3, c.frame);
  if (c.frame < 4) glow(cr, (c.frame < 2 ? -28 : 28), -14, 4, with_alpha(kEye, 0.9));  // running lights
  eye(cr, 0, 14, 4.5, kEye, c.frame);
}

// 66: the heavy gunship from the side, nose down, its two guns on wing tips 128 pixels out
// from its centre at its heading +-180 (forward and outward).
void heavy_gunship(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  cairo_translate(cr, c.width / 2.0, c.height / 2.0);
  const double a = 180 * 2 * M_PI / 1024, gx = 128 * std::sin(a), gy = 128 * std::cos(a);
  for (double s : {-1.0, 1.0}) drive(cr, s * 22, -46, 9, 14, c.frame);
  // the swept wings out to the gun pods
  for (double s : {-1.0, 1.0}) {
    poly(cr, {0, -30, s * 50, -30, s * (gx + 6), gy - 14, s * (gx + 6), gy + 8, s * 40, 18, 0, 22}, 1, 1, 0, 0);
    fill_shaded(cr, kHull, 0, -30, s * gx, gy, 0.4, 0.5);
    outline(cr, kLine);
    power_line(cr, s * 34, -6, s * (gx - 10), gy - 4, 4, c.frame);
  }
  hull(cr, {0, 58, 16, 44, 30, 10, 32, -36, 22, -50, 0, -54}, 1, 1, 0, 0);
  hull(cr, {0, 40, 10, 28, 14, -10, 8, -32, 0, -36}, 1, 1, 0, 0, kHullLight);
  trim(cr, -30, -2, 60, 6);
  for (double s : {-1.0, 1.0}) {
    disc(cr, s * gx, gy, 12, kHullLight);
    barrel_down(cr, s * gx - 4, gy + 4, 16, 4);
    barrel_down(cr, s * gx + 4, gy + 4, 16, 4);
    eye(cr, s * gx, gy - 2, 3.5, kEye, c.frame);
  }
  vents(cr, -14, -40, 28, 12, 4, c.frame, kPower);
  eye(cr, 0, 24, 6, kEye, c.frame);
}

// ---------------------------------------------------------------- the sky battleship 55

// The hull, nose down, 768 pixels stem to stern; dark sockets at every part's mount.
void battleship_hull(cairo_t* cr, int f) {
  const double L = 384;
  for (double x : {-60.0, -22.0, 22.0, 60.0}) drive(cr, x, -L + 6, 14, 26, f);
  // the hull: a long armoured wedge, widest amidships, its bow a blade
  hull(cr, {0, L + 8, 22, L - 40, 56, 260, 86, 120, 100, -20, 104, -200, 96, -330, 80, -L + 6, 0, -L},
       1, 1, 0, 0, kHull);
  // the armoured deck inside, stepped up
  hull(cr, {0, L - 30, 30, 250, 62, 110, 72, -40, 74, -330, 0, -350}, 1, 1, 0, 0, hex("#23262f"));
  // deck plating seams
  for (int k = 0; k < 18; ++k) {
    const double y = -320 + k * 36;
    cairo_move_to(cr, -60, y);
    cairo_line_to(cr, 60, y);
    cairo_set_line_width(cr, 1);
    set(cr, with_alpha(kHullDark, 0.9));
    cairo_stroke(cr);
  }
  // the keel's power line, bow to stern, and the side lines
  power_line(cr, 0, -340, 0, 340, 6, f);
  for (double s : {-1.0, 1.0}) {
    power_line(cr, s * 66, -300, s * 66, 80, 4, f);
    power_line(cr, s * 66, 80, s * 34, 240, 4, f);
    // gold trim along the gunwales
    cairo_move_to(cr, s * 94, -300);
    cairo_line_to(cr, s * 100, -20);
    cairo_line_to(cr, s * 86, 120);
    cairo_line_to(cr, s * 56, 260);
    cairo_line_to(cr, s * 22, L - 40);
    cairo_set_line_width(cr, 3);
    set(cr, kGold);
    cairo_stroke(cr);
    for (int k = 0; k < 9; ++k) glow(cr, s * 92, -280 + k * 36, 2.5, with_alpha(kEye, 0.85));
  }
  // the hangar amidships, where the gunships leave
  const double hy = stage6::HANGAR_Y;
  rounded_rect(cr, -40, hy - 20, 80, 40, 5);
  set(cr, kSocket);
  cairo_fill_preserve(cr);
  outline(cr, 1.4);
  for (int k = 0; k < 5; ++k) {
    cairo_move_to(cr, -36 + k * 18, hy - 16);
    cairo_line_to(cr, -28 + k * 18, hy + 16);
    cairo_set_line_width(cr, 3);
    set(cr, with_alpha(kGold, 0.6));
    cairo_stroke(cr);
  }
  // sockets
  for (int k : {stage6::SHIP_TURRET_BOW_LEFT, stage6::SHIP_TURRET_BOW_RIGHT, stage6::SHIP_TURRET_MID_LEFT,
                stage6::SHIP_TURRET_MID_RIGHT}) {
    const At m = ship(56, k);
    socket(cr, m.x, m.y, 20);
  }
  for (int k : {stage6::SHIP_BATTERY_LEFT, stage6::SHIP_BATTERY_RIGHT}) {
    const At m = ship(57, k);
    socket_box(cr, m.x, m.y, 40, 72);
  }
  const At gun = ship(58);
  socket(cr, gun.x, gun.y, 38);
  const At bridge = ship(61);
  socket_box(cr, bridge.x, bridge.y, 150, 220);
  for (int k = 0; k < 6; ++k) {  // the bare deck under the bridge: ribs and its cut power lines
    rounded_rect(cr, bridge.x - 66, bridge.y - 96 + k * 36, 132, 8, 3);
    set(cr, hex("#1c1e26"));
    cairo_fill(cr);
  }
  for (double s : {-1.0, 1.0}) power_line(cr, bridge.x + s * 40, bridge.y - 100, bridge.x + s * 40, bridge.y + 100, 3, f);
  eye(cr, 0, 330, 7, kEye, f);
}

// 56: a deck turret, twin barrels pointing right (the game turns it toward its aim).
void deck_turret(cairo_t* cr, int f) {
  disc(cr, 0, 0, 20, kHullLight);
  barrel(cr, 8, -6, 1, 0, 20, 5, 1.2);
  barrel(cr, 8, 6, 1, 0, 20, 5, 1.2);
  trim(cr, -12, -16, 6, 32);
  eye(cr, -2, 0, 4.5, kEye, f);
}
// 57: a broadside battery, a long armoured casemate with three barrels down.
void battery(cairo_t* cr, int f) {
  rounded_rect(cr, -26, -42, 52, 84, 8);
  fill_shaded(cr, kHullLight, -26, -42, 26, 42, 0.4, 0.5);
  outline(cr, kLine);
  for (int k = 0; k < 3; ++k) barrel_down(cr, -14 + k * 14, 28, 16, 5);
  vents(cr, -18, -34, 36, 12, 3, f, kPower);
  trim(cr, -24, -14, 48, 5);
  eye(cr, 0, 6, 5, kEye, f);
}
// 58: the main gun turret, a great dome; its two barrels are parts of their own.
void main_gun(cairo_t* cr, int f) {
  disc(cr, 0, 0, 40, kHullLight);
  cairo_arc(cr, 0, 0, 30, 0, 2 * M_PI);
  fill_ball(cr, kHull, 0, 0, 30, -10, -12);
  outline(cr, 1.2);
  for (int k : {stage6::GUN_BARREL_LEFT, stage6::GUN_BARREL_RIGHT}) {
    const At b = mount(stage6::battleship, 60, k);
    socket_box(cr, b.x, 26, 16, 20);
  }
  trim(cr, -34, -20, 68, 6);
  glow(cr, 0, 6, 16, with_alpha(kPower, 0.5));
  eye(cr, 0, 6, 7, kEye, f);
}
// 59: a great shell, glowing as it falls.
void great_shell(cairo_t* cr, int f) {
  glow(cr, 0, 0, 16, with_alpha(kPower, 0.7));
  cairo_move_to(cr, 0, 14);
  cairo_curve_to(cr, 9, 8, 9, -4, 8, -12);
  cairo_line_to(cr, -8, -12);
  cairo_curve_to(cr, -9, -4, -9, 8, 0, 14);
  fill_shaded(cr, hex("#b0a070"), -9, -12, 9, 14, 0.5, 0.4);
  outline(cr, 1.2);
  cairo_rectangle(cr, -8, -4, 16, 3);
  set(cr, kEye);
  cairo_fill(cr);
  glow(cr, 0, 10, 4 + f % 2, hex("#fff0c0"));
}
// 60: a main gun barrel, down from its breech at the mount.
void gun_barrel(cairo_t* cr, int f) {
  rounded_rect(cr, -9, -30, 18, 16, 4);
  fill_shaded(cr, kHull, -9, -30, 9, -14, 0.4, 0.5);
  outline(cr, 1.2);
  barrel_down(cr, 0, -16, 44, 10);
  trim(cr, -7, 14, 14, 4);
  glow(cr, 0, 28, 3 + f % 2, with_alpha(kPower, 0.8));
}

// 61: the bridge tower, astern: stepped decks on a wide base with outriggers carrying the wing
// guns, the mast on its roof.
void bridge(cairo_t* cr, int f) {
  const Col base = kHull;
  // the outriggers out to the wing guns
  for (int k : {stage6::BRIDGE_WING_LEFT, stage6::BRIDGE_WING_RIGHT}) {
    const At w = mount(stage6::battleship, k == stage6::BRIDGE_WING_LEFT ? 63 : 64, k);
    const double s = w.x < 0 ? -1 : 1;
    poly(cr, {s * 40, w.y - 26, w.x + s * 8, w.y - 22, w.x + s * 8, w.y + 22, s * 40, w.y + 30}, 1, 1, 0, 0);
    fill_shaded(cr, base, 0, w.y - 26, w.x, w.y + 30, 0.35, 0.5);
    outline(cr, kLine);
    power_line(cr, s * 44, w.y, w.x - s * 20, w.y, 4, f);
    socket(cr, w.x, w.y, 24);
  }
  hull(cr, {0, 180, 60, 170, 76, 120, 80, -100, 64, -160, 30, -184, 0, -186}, 1, 1, 0, 0, base);
  hull(cr, {0, 150, 46, 140, 56, 90, 58, -80, 44, -130, 0, -150}, 1, 1, 0, 0, kHullLight);
  hull(cr, {0, 100, 32, 90, 38, 20, 36, -60, 0, -100}, 1, 1, 0, 0, base);
  // bridge windows: a row of amber slits across the front
  for (int k = 0; k < 7; ++k) {
    rounded_rect(cr, -33 + k * 10, 70, 6, 14, 2);
    set(cr, with_alpha(kPower, 0.9));
    cairo_fill(cr);
  }
  trim(cr, -56, 40, 112, 7);
  trim(cr, -40, -40, 80, 6);
  const At mast = mount(stage6::battleship, 62);
  socket(cr, mast.x, mast.y, 22);
  vents(cr, -30, 110, 60, 16, 5, f, kPower);
  eye(cr, 0, 20, 10, kEye, f);
  glow(cr, 0, 20, 26, with_alpha(kEye, 0.25));
}
// 62: the radar mast, a lattice tower; 65, the dish on top of it.
void radar_mast(cairo_t* cr, int f) {
  rounded_rect(cr, -14, -34, 28, 70, 6);
  fill_shaded(cr, kHullLight, -14, -34, 14, 36, 0.4, 0.5);
  outline(cr, kLine);
  for (int k = 0; k < 4; ++k) {
    cairo_move_to(cr, -10, -26 + k * 16);
    cairo_line_to(cr, 10, -14 + k * 16);
    cairo_set_line_width(cr, 2);
    set(cr, kHullDark);
    cairo_stroke(cr);
  }
  const At dish = mount(stage6::battleship, 65);
  socket(cr, dish.x, dish.y, 9);
  glow(cr, 0, 30, 4, with_alpha(kEye, 0.6 + 0.3 * (f % 2)));
}
void radar_dish(cairo_t* cr, int f) {
  cairo_save(cr);
  cairo_scale(cr, 1, 0.45);
  cairo_arc(cr, 0, 0, 30, 0, 2 * M_PI);
  fill_ball(cr, hex("#8a94a4"), 0, 0, 30, -10, -10);
  outline(cr, 2.4);
  cairo_arc(cr, 0, 0, 18, 0, 2 * M_PI);
  cairo_set_line_width(cr, 2);
  set(cr, kHull);
  cairo_stroke(cr);
  cairo_restore(cr);
  glow(cr, 0, 0, 5, with_alpha(kEye, 0.7 + 0.2 * (f % 2)));
}
// 63, 64: the bridge's wing guns, a quad mount with its barrels pointing right (the game
// turns them toward their aim).
void wing_gun(cairo_t* cr, int f) {
  disc(cr, 0, 0, 24, kHullLight);
  for (int k = 0; k < 4; ++k) barrel(cr, 10, -12 + k * 8, 1, 0, 18, 4, 1.2);
  trim(cr, -18, -20, 5, 40);
  eye(cr, -2, 0, 5, kEye, f);
}

// A part drawn pointing right, turned to aim down the screen as it starts.
template <void (*Draw)(cairo_t*, int)>
void aiming_down(cairo_t* cr, int f) {
  cairo_save(cr);
  cairo_rotate(cr, M_PI / 2);
  Draw(cr, f);
  cairo_restore(cr);
}

void battleship_assembled(cairo_t* cr, int f) {
  battleship_hull(cr, f);
  auto at = [&](At p, void (*draw)(cairo_t*, int)) {
    cairo_save(cr);
    cairo_translate(cr, p.x, p.y);
    draw(cr, f);
    cairo_restore(cr);
  };
  for (int k : {stage6::SHIP_TURRET_BOW_LEFT, stage6::SHIP_TURRET_BOW_RIGHT, stage6::SHIP_TURRET_MID_LEFT,
                stage6::SHIP_TURRET_MID_RIGHT})
    at(ship(56, k), aiming_down<deck_turret>);
  for (int k : {stage6::SHIP_BATTERY_LEFT, stage6::SHIP_BATTERY_RIGHT}) at(ship(57, k), battery);
  const At gun = ship(58);
  at(gun, main_gun);
  for (int k : {stage6::GUN_BARREL_LEFT, stage6::GUN_BARREL_RIGHT}) at(plus(gun, ship(60, k)), gun_barrel);
  const At b = ship(61);
  cairo_save(cr);
  cairo_translate(cr, b.x, b.y);
  bridge(cr, f);
  cairo_restore(cr);
  at(plus(b, ship(63)), aiming_down<wing_gun>);
  at(plus(b, ship(64)), aiming_down<wing_gun>);
  const At m = plus(b, ship(62));
  at(m, radar_mast);
  at(plus(m, ship(65)), radar_dish);
}

// ---------------------------------------------------------------- end boss 300

// 300: ゼノン's flagship, the black wing: a slim black craft under two great swept wings, gold
// along their edges and the tower's power burning in the lines that run to its heart.
void flagship(cairo_t* cr, int f) {
  for (double s : {-1.0, 1.0}) drive(cr, s * 12, -48, 7, 14 + 3 * (f % 2), f);
  for (double s : {-1.0, 1.0}) {
    poly(cr, {s * 8, -30, s * 46, -44, s * 48, -34, s * 30, 6, s * 44, 40, s * 12, 22}, 1, 1, 0, 0);
    fill_shaded(cr, hex("#1c1e26"), 0, -44, s * 48, 40, 0.35, 0.5);
    outline(cr, kLine);
    cairo_move_to(cr, s * 46, -44);
    cairo_line_to(cr, s * 48, -34);
    cairo_line_to(cr, s * 30, 6);
    cairo_line_to(cr, s * 44, 40);
    cairo_set_line_width(cr, 2);
    set(cr, kGold);
    cairo_stroke(cr);
    power_line(cr, s * 10, -14, s * 38, -32, 3, f);
    power_line(cr, s * 10, 8, s * 32, 30, 3, f);
  }
  hull(cr, {0, 54, 8, 34, 12, 0, 12, -30, 6, -46, 0, -48}, 1, 1, 0, 0, hex("#262932"));
  hull(cr, {0, 34, 5, 20, 6, -8, 0, -20}, 1, 1, 0, 0, hex("#3a3e4a"));
  glow(cr, 0, 6, 18, with_alpha(kPower, 0.55));
  eye(cr, 0, 6, 6, hex("#ffd040"), f);  // ゼノン's gold
  trim(cr, -10, -24, 20, 4);
}

// 301: the armoured hull the flagship rides down on: a broad black shield with the docking
// cradle at its head, the flank cannons' sockets and the core's well in its middle.
void armoured_hull(cairo_t* cr, int f) {
  const Col base = kHull;
  for (double x : {-70.0, 70.0}) drive(cr, x, -110, 12, 20, f);
  hull(cr, {0, 126, 52, 118, 96, 86, 124, 40, 122, -40, 100, -100, 60, -124, 0, -128}, 1, 1, 0, 0, base);
  hull(cr, {0, 110, 44, 100, 80, 72, 100, 36, 100, -36, 84, -86, 50, -108, 0, -112}, 1, 1, 0, 0,
       hex("#363a46"));
  for (double s : {-1.0, 1.0}) {
    cairo_move_to(cr, s * 52, 118);
    cairo_line_to(cr, s * 96, 86);
    cairo_line_to(cr, s * 124, 40);
    cairo_set_line_width(cr, 3);
    set(cr, kGold);
    cairo_stroke(cr);
    power_line(cr, s * 100, 40, s * 70, 0, 4, f);
    const At cannon = flag(303, s < 0 ? stage6::HULL_CANNON_LEFT : stage6::HULL_CANNON_RIGHT);
    socket(cr, cannon.x, cannon.y, 22);
  }
  // the core's well, shut by two blast doors with the reactor's light in the seam between; the
  // core breaks out through them and is drawn over them
  const At core = flag(302);
  rounded_rect(cr, core.x - 66, core.y - 84, 132, 168, 30);
  set(cr, darker(kGold, 0.35));
  cairo_fill(cr);
  cairo_save(cr);
  rounded_rect(cr, core.x - 62, core.y - 80, 124, 160, 28);
  cairo_clip(cr);
  for (double side : {-1.0, 1.0}) {
    const double x0 = side < 0 ? core.x - 62 : core.x + 2;
    cairo_rectangle(cr, x0, core.y - 80, 60, 160);
    fill_shaded(cr, hex("#30343e"), x0, core.y - 80, x0 + 60, core.y + 80, 0.3, 0.5);
    cairo_new_path(cr);
    for (int k = 0; k < 4; ++k) {  // the doors' armour ribs
      rounded_rect(cr, x0 + 6, core.y - 62 + k * 36, 48, 10, 3);
      fill_shaded(cr, hex("#454a56"), x0, core.y - 62 + k * 36, x0, core.y - 52 + k * 36, 0.4, 0.5);
      outline(cr, 1);
    }
  }
  cairo_restore(cr);
  glow(cr, core.x, core.y, 40, with_alpha(kPower, 0.35));
  cairo_rectangle(cr, core.x - 2, core.y - 80, 4, 160);
  set(cr, with_alpha(hex("#ffd890"), 0.9));
  cairo_fill(cr);
  rounded_rect(cr, core.x - 62, core.y - 80, 124, 160, 28);
  outline(cr, 1.4);
  // the docking cradle for the flagship, at the hull's head
  const At dock = {-flag(301).x, -flag(301).y};
  for (double s : {-1.0, 1.0}) {
    rounded_rect(cr, dock.x + s * 30 - 7, dock.y - 6, 14, 34, 4);
    fill_shaded(cr, kHullLight, dock.x + s * 30 - 7, dock.y, dock.x + s * 30 + 7, dock.y, 0.4, 0.5);
    outline(cr, 1.2);
  }
  for (int k = 0; k < 6; ++k) glow(cr, -90 + k * 36, 104 - std::abs(k - 2.5) * 10, 2.5, with_alpha(kEye, 0.9));
}
// 302: the core, the tower's power gathered in a cage of field coils.
void core(cairo_t* cr, int f) {
  glow(cr, 0, 0, 96, with_alpha(kPower, 0.45));
  rounded_rect(cr, -58, -76, 116, 152, 26);
  fill_shaded(cr, hex("#3a3028"), -58, -76, 58, 76, 0.3, 0.5);
  outline(cr, kLine);
  for (int k = 0; k < 5; ++k) {
    const double y = -56 + k * 28;
    rounded_rect(cr, -50, y - 5, 100, 10, 4);
    fill_shaded(cr, hex("#8a6a40"), -50, y - 5, -50, y + 5, 0.45, 0.4);
    outline(cr, 1);
  }
  cairo_save(cr);
  cairo_scale(cr, 1, 1.3);
  glow(cr, 0, 0, 44, with_alpha(hex("#ffe0a0"), 0.95), 0.25);
  cairo_restore(cr);
  cairo_arc(cr, 0, 0, 18 + 2 * (f % 2), 0, 2 * M_PI);
  set(cr, hex("#ffffff"));
  cairo_fill(cr);
  for (int k = 0; k < 4; ++k) {
    const double a = k * M_PI / 2 + f * 0.2;
    cairo_arc(cr, 0, 0, 32, a, a + 0.9);
    cairo_set_line_width(cr, 2.5);
    set(cr, with_alpha(hex("#ffffff"), 0.8));
    cairo_stroke(cr);
  }
  for (double s : {-1.0, 1.0}) {
    cairo_rectangle(cr, s * 62 - 6, -60, 12, 120);
    fill_shaded(cr, kHullLight, s * 62 - 6, 0, s * 62 + 6, 0, 0.4, 0.5);
    outline(cr, 1.2);
    for (int k = 0; k < 4; ++k) glow(cr, s * 62, -42 + k * 28, 3, with_alpha(kEye, 0.9));
  }
}
// 303: a flank cannon; 304 its barrel, down from the mount.
void flank_cannon(cairo_t* cr, int f) {
  disc(cr, 0, 0, 26, kHullLight);
  cairo_arc(cr, 0, 0, 18, 0, 2 * M_PI);
  fill_ball(cr, kHull, 0, 0, 18, -6, -6);
  outline(cr, 1.2);
  const At b = flag(304);
  socket_box(cr, b.x, std::min(b.y, 20.0), 14, 12);
  trim(cr, -22, -14, 44, 5);
  eye(cr, 0, -2, 5, kEye, f);
}
void cannon_barrel(cairo_t* cr, int f) {
  barrel_down(cr, 0, -20, 40, 11);
  trim(cr, -8, -14, 16, 5);
  glow(cr, 0, 20, 3 + f % 2, with_alpha(kPower, 0.8));
}
// 305: a pod, a black orb with a gold ring whose lights run round over its four frames.
void pod(cairo_t* cr, int f) {
  glow(cr, 0, 0, 26, with_alpha(kEye, 0.3));
  disc(cr, 0, 0, 16, kHullLight);
  cairo_arc(cr, 0, 0, 20, 0, 2 * M_PI);
  cairo_set_line_width(cr, 3);
  set(cr, kGold);
  cairo_stroke(cr);
  for (int k = 0; k < 2; ++k) {
    const double a = (f + 2 * k) * M_PI / 2;
    glow(cr, 20 * std::cos(a), 20 * std::sin(a), 4, with_alpha(hex("#fff0c0"), 0.95));
  }
  eye(cr, 0, 0, 6, kEye, f);
}

void flagship_assembled(cairo_t* cr, int f, bool with_core) {
  armoured_hull(cr, f);
  const At core_at = flag(302);
  if (with_core) {
    cairo_save(cr);
    cairo_translate(cr, core_at.x, core_at.y);
    cairo_scale(cr, 0.9, 0.9);
    core(cr, f);
    cairo_restore(cr);
  }
  for (int k : {stage6::HULL_CANNON_LEFT, stage6::HULL_CANNON_RIGHT}) {
    const At c = flag(303, k);
    cairo_save(cr);
    cairo_translate(cr, c.x + flag(304).x, c.y + flag(304).y);
    cannon_barrel(cr, f);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y);
    flank_cannon(cr, f);
    cairo_restore(cr);
  }
  const At dock = {-flag(301).x, -flag(301).y};
  cairo_save(cr);
  cairo_translate(cr, dock.x, dock.y);
  flagship(cr, f);
  cairo_restore(cr);
}

template <void (*Draw)(cairo_t*, int)>
void centred(const GeneratorCell& c) {
  cairo_save(c.cr);
  cairo_translate(c.cr, c.width / 2.0, c.height / 2.0);
  Draw(c.cr, c.frame);
  cairo_restore(c.cr);
}

void enemy_part(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const std::string part = word(c, "part", "hull");
  const int f = c.frame;
  cairo_save(cr);
  cairo_translate(cr, c.width / 2.0, c.height / 2.0);
  if (part == "battleship") battleship_hull(cr, f);
  else if (part == "deck_turret") deck_turret(cr, f);
  else if (part == "battery") battery(cr, f);
  else if (part == "main_gun") main_gun(cr, f);
  else if (part == "shell") great_shell(cr, f);
  else if (part == "barrel") gun_barrel(cr, f);
  else if (part == "bridge") bridge(cr, f);
  else if (part == "mast") radar_mast(cr, f);
  else if (part == "dish") radar_dish(cr, f);
  else if (part == "wing_gun") wing_gun(cr, f);
  else if (part == "flagship") flagship(cr, f);
  else if (part == "hull") armoured_hull(cr, f);
  else if (part == "core") core(cr, f);
  else if (part == "cannon") flank_cannon(cr, f);
  else if (part == "cannon_barrel") cannon_barrel(cr, f);
  else if (part == "pod") pod(cr, f);
  else if (c.params.errors) c.params.errors->push_back("stage6_part: unknown part '" + part + "'");
  cairo_restore(cr);
}

// Review only: a machine put together from its parts at their mounts.
void assembled(const GeneratorCell& c) {
  assembled_view(c, [](cairo_t* cr, const std::string& who, int frame) {
    if (who == "battleship") battleship_assembled(cr, frame);
    else if (who == "core") flagship_assembled(cr, frame, true);
    else flagship_assembled(cr, frame, false);
  });
}

// Plates over a black band with gold rules; panels against the reactor's amber dark.
void cutin(const GeneratorCell& c) {
  const CutinStyle style{{0.16, 0.12, 0.06, 1}, {0.05, 0.04, 0.06, 1}, kGold,          hex("#ffffff"),
                         hex("#ffd890"),       {0.03, 0.02, 0.04, 1},  {0.36, 0.14, 0.04, 1}};
  if (word(c, "kind", "plate") == "plate") {
    cutin_plate(c, style);
    return;
  }
  const std::string who = word(c, "who", "boss");
  cutin_panel(c, style, [&](cairo_t* cr) {
    if (who == "battleship") {
      cairo_rotate(cr, -M_PI / 2 + 0.35);  // lying along the panel
      battleship_assembled(cr, 1);
    } else if (who == "flagship") {
      cairo_scale(cr, 2.6, 2.6);
      flagship(cr, 1);
    } else if (who == "core") {
      cairo_scale(cr, 1.3, 1.3);
      core(cr, 1);
    } else {
      flagship_assembled(cr, 0, false);
    }
  });
}

}  // namespace

void register_stage6_generators() {
  register_stage6_tile_generators();
  register_generator("stage6_small_gunship", small_gunship);
  register_generator("stage6_heavy_gunship", heavy_gunship);
  register_generator("stage6_part", enemy_part);
  register_generator("stage6_assembled", assembled);
  register_generator("stage6_cutin", cutin);
}

}  // namespace q4::assets
