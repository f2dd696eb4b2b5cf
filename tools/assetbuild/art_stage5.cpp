// Stage 5's enemies, its mid-stage bosses and its end bosses (data\teki_stage_05.bmp,
// data\boss_05.bmp) and the boss cut-in plates (data\mes_bos_05.bmp).
//
// The Black Wing fleet at its anchorage: lacquer-black hulls caught by a cold rim light, gold
// trim, crimson eyes and blue-violet drive glow, seen from above, nose down; parts that the game
// turns toward their aim point right (angle 0), the small gunship 54 and the dreadnought 43 are
// drawn nose up (the game turns them half a turn / by their heading). Boss parts are drawn in
// their machine's coordinates around their own mount point, and the hulls carry dark sockets
// where the parts sit, so placed at the offsets of the shared mount table
// (src/enemy/bosses/stage5_parts.h, which the behaviours seat their parts by) they assemble
// into one craft and come apart piece by piece.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "art_stage_kit.h"
#include "enemy/bosses/stage5_parts.h"

namespace q4::assets {
using namespace art;

void register_stage5_tile_generators();

namespace {

struct At {
  double x, y;
};
template <int N>
At mount(const stage5::PartMount (&table)[N], int type, int child_index = -1) {
  const stage5::PartMount* m = stage5::find_mount(table, type, child_index);
  return m ? At{double(m->dx), double(m->dy)} : At{0, 0};
}
// A point `reach` pixels from the origin along a game angle (1024ths, 0 right, 256 down).
At along(double reach, double angle) {
  const double a = angle * 2 * M_PI / 1024;
  return {reach * std::cos(a), reach * std::sin(a)};
}

const Col kHull = hex("#2a2c38"), kHullLight = hex("#4c5264"), kDeckGrey = hex("#3a3e4c");
const Col kRim = hex("#7cc4ff"), kTrim = hex("#e8b848"), kEye = hex("#ff2a48");
const Col kDrive = hex("#6a8cff"), kMetal = hex("#5c6272"), kSocket = hex("#0e0f15");
const Col kFire = hex("#ff7a28");
constexpr double kLine = 1.6;

// A black hull plate with the moonlight's rim along its edge.
void hull(cairo_t* cr, const std::vector<double>& half, double sx, double sy, double cx, double cy,
          Col c = kHull) {
  sym_poly(cr, half, sx, sy, cx, cy);
  fill_shaded(cr, c, cx - sx * 40, cy - sy * 60, cx + sx * 40, cy + sy * 60, 0.2, 0.35);
  outline(cr, kLine);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, 0.93, 0.95);
  sym_poly(cr, half, sx, sy, 0, 0);
  cairo_restore(cr);
  cairo_set_line_width(cr, 1);
  set(cr, with_alpha(kRim, 0.35));
  cairo_stroke(cr);
}
void trim(cairo_t* cr, double x0, double y0, double x1, double y1, double w = 1.6) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_set_line_width(cr, w);
  set(cr, kTrim);
  cairo_stroke(cr);
}
void drive(cairo_t* cr, double x, double y, double w, double len, int frame) {
  // the craft flies down the screen: its drive burns upward
  flame_up(cr, x, y, w, len, frame, kDrive);
}
void disc(cairo_t* cr, double x, double y, double r, Col c) {
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  fill_ball(cr, c, x, y, r, x - r * 0.4, y - r * 0.4);
  outline(cr, std::max(1.0, r / 12));
}
// Where a part sits: a dark ring it leaves bare when it is shot away.
void socket(cairo_t* cr, double x, double y, double r) {
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  set(cr, kSocket);
  cairo_fill_preserve(cr);
  outline(cr, 1.3);
  cairo_arc(cr, x, y, r - 3, 0, 2 * M_PI);
  cairo_set_line_width(cr, 1);
  set(cr, with_alpha(kMetal, 0.7));
  cairo_stroke(cr);
}
void light(cairo_t* cr, double x, double y, double r, Col c) {
  glow(cr, x, y, r * 3, with_alpha(c, 0.5));
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  set(cr, lighter(c, 0.5));
  cairo_fill(cr);
}
// Fire and cracks over a wreck's hull.
void burning(cairo_t* cr, double w, double h, uint32_t seed) {
  Rng rng(seed);
  for (int k = 0; k < 7; ++k) glow(cr, rng.range(-w, w), rng.range(-h, h), rng.range(6, 14), with_alpha(kFire, 0.6));
  cairo_set_line_width(cr, 2.5);
  set(cr, hex("#08080c"));
  for (int k = 0; k < 3; ++k) {
    double x = rng.range(-w, w), y = rng.range(-h, h);
    cairo_move_to(cr, x, y);
    for (int j = 0; j < 3; ++j) {
      x += rng.range(-w / 2, w / 2);
      y += rng.range(-h / 3, h / 3);
      cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
  }
}
// A turret seen from above, its barrels pointing down the picture (nose down).
void turret_down(cairo_t* cr, double r, double len, double bw, int barrels, int frame) {
  for (int k = 0; k < barrels; ++k) {
    const double off = (k - (barrels - 1) / 2.0) * bw * 1.7;
    barrel(cr, off, r * 0.3, 0, 1, len, bw, 1.2);
  }
  disc(cr, 0, 0, r, kHullLight);
  cairo_arc(cr, 0, 0, r * 0.62, 0, 2 * M_PI);
  set(cr, kHull);
  cairo_fill_preserve(cr);
  outline(cr, 1);
  trim(cr, -r * 0.55, -r * 0.2, r * 0.55, -r * 0.2, 1.4);
  eye(cr, 0, r * 0.22, std::max(2.2, r * 0.2), kEye, frame);
}
// A gun that points right, turned by the game toward its aim.
void gun_right(cairo_t* cr, double r, double len, double bw, int barrels, int frame) {
  for (int k = 0; k < barrels; ++k) {
    const double off = (k - (barrels - 1) / 2.0) * bw * 1.7;
    barrel(cr, r * 0.3, off, 1, 0, len, bw, 1.2);
  }
  disc(cr, 0, 0, r, kHullLight);
  cairo_arc(cr, 0, 0, r * 0.6, 0, 2 * M_PI);
  set(cr, kHull);
  cairo_fill_preserve(cr);
  outline(cr, 1);
  eye(cr, -r * 0.1, 0, std::max(2.2, r * 0.22), kEye, frame);
}
// A burnt-out socket: what a turret leaves on its hull while it burns.
void burnt_socket(cairo_t* cr, double r, int frame) {
  cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
  set(cr, hex("#15151a"));
  cairo_fill_preserve(cr);
  outline(cr, 1.3);
  glow(cr, 0, 0, r * 0.9, with_alpha(kFire, 0.65 + 0.1 * (frame % 2)));
  for (int k = 0; k < 3; ++k) {
    const double a = k * 2.1 + 0.4;
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, r * 0.9 * std::cos(a), r * 0.9 * std::sin(a));
  }
  cairo_set_line_width(cr, 2);
  set(cr, hex("#0a0a0e"));
  cairo_stroke(cr);
}

template <void (*Draw)(cairo_t*, int)>
void centred(const GeneratorCell& c) {
  cairo_save(c.cr);
  cairo_translate(c.cr, c.width / 2.0, c.height / 2.0);
  Draw(c.cr, c.frame);
  cairo_restore(c.cr);
}

// ---------------------------------------------------------------- the anchorage's craft

// 14: a light deck vehicle, pointing right; frame 1 its tracks moved on and its lamp lit.
void light_vehicle(cairo_t* cr, int f) {
  for (double y : {-12.0, 12.0}) {
    rounded_rect(cr, -17, y - 4.5, 34, 9, 3);
    set(cr, hex("#15161c"));
    cairo_fill_preserve(cr);
    outline(cr, 1);
    for (int k = 0; k < 6; ++k) {
      cairo_rectangle(cr, -15 + k * 6 + (f % 2) * 3, y - 3.5, 1.5, 7);
      set(cr, with_alpha(kMetal, 0.8));
      cairo_fill(cr);
    }
  }
  hull(cr, {-18, -12, 10, -12, 18, -4}, 1, 1, 0, 0);
  sym_poly(cr, {-18, -10, 12, -10, 19, 0}, 1, 1, 0, 0);
  cairo_new_path(cr);
  cairo_move_to(cr, -18, -10);
  cairo_line_to(cr, 12, -10);
  cairo_line_to(cr, 19, 0);
  cairo_line_to(cr, 12, 10);
  cairo_line_to(cr, -18, 10);
  cairo_close_path(cr);
  fill_shaded(cr, kHull, -18, -10, 19, 10, 0.25, 0.4);
  outline(cr, 1.4);
  trim(cr, -12, -10, -12, 10, 1.4);
  barrel(cr, 0, 0, 1, 0, 18, 3.5, 1);
  disc(cr, -2, 0, 6, kHullLight);
  light(cr, 17, 0, 1.5, f % 2 ? hex("#fff0c0") : kEye);
}

// 51: the side gunship, a broad black craft with a gun under each wing root, nose down.
void side_gunship(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  cairo_translate(cr, c.width / 2.0, c.height / 2.0);
  for (double s : {-1.0, 1.0}) drive(cr, s * 18, -40, 8, 14, c.frame);
  hull(cr, {0, 56, 14, 40, 58, 6, 62, -14, 40, -22, 20, -44, 8, -50}, 1, 1, 0, 0);
  hull(cr, {0, 44, 10, 30, 16, -10, 10, -36, 0, -40}, 1, 1, 0, 0, kHullLight);
  for (double s : {-1.0, 1.0}) {
    trim(cr, s * 16, 4, s * 56, -6);
    barrel(cr, s * 26, 0, 0, 1, 26, 5, 1.2);
    light(cr, s * 60, -10, 1.6, s < 0 ? kEye : hex("#40ff90"));
  }
  vents(cr, -10, -30, 20, 10, 3, c.frame, kDrive);
  eye(cr, 0, 20, 6, kEye, c.frame);
}

// 52: the gun carrier, a long hull with a sponson either side for its gun pods, nose down.
void gun_carrier(cairo_t* cr, int f) {
  for (double s : {-1.0, 1.0}) drive(cr, s * 12, -54, 7, 14, f);
  for (int k : {stage5::CARRIER_POD_PORT, stage5::CARRIER_POD_STARBOARD}) {
    const At p = mount(stage5::small_craft, 53, k);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, p.y - 12);
    cairo_line_to(cr, p.x, p.y - 14);
    cairo_line_to(cr, p.x, p.y + 14);
    cairo_line_to(cr, 0, p.y + 16);
    cairo_close_path(cr);
    fill_shaded(cr, kHullLight, 0, p.y - 14, 0, p.y + 14, 0.2, 0.4);
    outline(cr, 1.4);
    socket(cr, p.x, p.y, 14);
  }
  hull(cr, {0, 62, 14, 48, 24, 10, 26, -40, 18, -56, 8, -60}, 1, 1, 0, 0);
  hull(cr, {0, 40, 10, 28, 14, -20, 8, -40, 0, -44}, 1, 1, 0, 0, kHullLight);
  trim(cr, -20, -30, -22, 30);
  trim(cr, 20, -30, 22, 30);
  vents(cr, -10, -30, 20, 12, 3, f, kDrive);
  eye(cr, 0, 34, 6, kEye, f);
}
// 53: a gun pod on its sponson, twin needles, nose down.
void gun_pod(cairo_t* cr, int f) { turret_down(cr, 13, 14, 3.5, 2, f); }

// 54: the small gunship, drawn nose UP (the game turns it half a turn); its five frames flicker
// the drive and walk the wing lights.
void small_gunship(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  cairo_translate(cr, c.width / 2.0, c.height / 2.0);
  cairo_rotate(cr, M_PI);
  const int f = c.frame;
  drive(cr, 0, -44, 8, 12 + 3 * (f % 3), f);
  hull(cr, {0, 52, 8, 36, 28, 6, 30, -14, 12, -24, 8, -46}, 1, 1, 0, 0);
  hull(cr, {0, 38, 6, 22, 8, -10, 4, -34}, 1, 1, 0, 0, kHullLight);
  trim(cr, -24, 0, -8, 10);
  trim(cr, 24, 0, 8, 10);
  for (double s : {-1.0, 1.0}) barrel(cr, s * 14, 8, 0, 1, 18, 3, 1);
  light(cr, f % 5 < 2 ? -28 : 28, -8, 1.6, f % 5 < 2 ? kEye : hex("#40ff90"));
  eye(cr, 0, 22, 4.5, kEye, f);
}

// 488: the interceptor, a swept black dart with gold leading edges, nose down; frames flicker.
void interceptor(cairo_t* cr, int f) {
  for (double s : {-1.0, 1.0}) drive(cr, s * 10, -30, 6, 14 + 4 * (f % 2), f);
  hull(cr, {0, 44, 8, 26, 44, -14, 46, -26, 20, -20, 12, -34}, 1, 1, 0, 0);
  for (double s : {-1.0, 1.0}) {
    trim(cr, s * 9, 24, s * 43, -14, 1.8);
    light(cr, s * 45, -25, 1.5, s < 0 ? kEye : hex("#40ff90"));
    barrel(cr, s * 14, 6, 0, 1, 16, 3, 1);
  }
  hull(cr, {0, 30, 6, 16, 8, -12, 0, -24}, 1, 1, 0, 0, kHullLight);
  cairo_new_path(cr);
  cairo_move_to(cr, 0, 24);  // the canopy
  cairo_line_to(cr, 4, 12);
  cairo_line_to(cr, 0, 4);
  cairo_line_to(cr, -4, 12);
  cairo_close_path(cr);
  set(cr, with_alpha(hex("#ff5068"), 0.85));
  cairo_fill(cr);
  eye(cr, 0, -6, 3.5, kEye, f);
}

// 489: the lancer, broad wings either side of a long lance cannon, nose down.
void lancer(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  cairo_translate(cr, c.width / 2.0, c.height / 2.0);
  const int f = c.frame;
  for (double s : {-1.0, 1.0}) drive(cr, s * 26, -30, 7, 12, f);
  hull(cr, {0, 20, 30, 12, 62, -6, 60, -18, 34, -20, 18, -36, 0, -38}, 1, 1, 0, 0);
  for (double s : {-1.0, 1.0}) {
    trim(cr, s * 18, 10, s * 58, -6);
    rounded_rect(cr, s * 46 - 5, -16, 10, 20, 3);
    set(cr, kSocket);
    cairo_fill(cr);
    light(cr, s * 60, -12, 1.6, s < 0 ? kEye : hex("#40ff90"));
  }
  // the lance: a long barrel along the spine with charge rings
  cairo_new_path(cr);
  cairo_rectangle(cr, -5, -10, 10, 56);
  fill_shaded(cr, kMetal, -5, 0, 5, 0, 0.4, 0.5);
  outline(cr, 1.2);
  for (int k = 0; k < 3; ++k) {
    cairo_rectangle(cr, -7, 6 + k * 12, 14, 4);
    set(cr, with_alpha(hex("#a8b8ff"), 0.8));
    cairo_fill_preserve(cr);
    outline(cr, 0.8);
  }
  glow(cr, 0, 46, 6, with_alpha(hex("#c0d0ff"), 0.8));
  hull(cr, {0, 4, 12, -4, 14, -22, 0, -30}, 1, 1, 0, 0, kHullLight);
  eye(cr, 0, -14, 5, kEye, f);
}

// 490: the tender, a squat hull on two pylons that carry its pods, nose down.
void tender(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  cairo_translate(cr, c.width / 2.0, c.height / 2.0);
  const int f = c.frame;
  for (int k : {stage5::TENDER_POD_PORT, stage5::TENDER_POD_STARBOARD}) {
    const At p = mount(stage5::small_craft, 491, k);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, p.y - 8);
    cairo_line_to(cr, p.x, p.y - 6);
    cairo_line_to(cr, p.x, p.y + 6);
    cairo_line_to(cr, 0, p.y + 10);
    cairo_close_path(cr);
    fill_shaded(cr, kMetal, 0, p.y - 8, 0, p.y + 10, 0.3, 0.5);
    outline(cr, 1.3);
    socket(cr, p.x, p.y, 22);
  }
  for (double s : {-1.0, 1.0}) drive(cr, s * 16, -36, 8, 12, f);
  hull(cr, {0, 42, 22, 34, 36, 8, 36, -22, 22, -38, 0, -42}, 1, 1, 0, 0);
  cairo_arc(cr, 0, 0, 18, 0, 2 * M_PI);
  fill_ball(cr, kHullLight, 0, 0, 18, -6, -6);
  outline(cr, 1.3);
  trim(cr, -30, 16, 30, 16);
  vents(cr, -12, -32, 24, 10, 3, f, kDrive);
  eye(cr, 0, 0, 7, kEye, f);
}
// 491: a tender pod (the port one; the game mirrors the starboard one), its gun's socket below.
void tender_pod(cairo_t* cr, int f) {
  const At gun = mount(stage5::small_craft, 492);
  cairo_arc(cr, 0, 0, 22, 0, 2 * M_PI);
  fill_ball(cr, kHull, 0, 0, 22, -7, -8);
  outline(cr, 1.5);
  cairo_arc(cr, 0, 0, 20, M_PI * 0.95, M_PI * 1.55);
  cairo_set_line_width(cr, 1.2);
  set(cr, with_alpha(kRim, 0.5));
  cairo_stroke(cr);
  trim(cr, -18, -6, 18, -6);
  socket(cr, gun.x, gun.y, 10);
  light(cr, -20, -2, 1.4, kEye);
  eye(cr, 0, -12, 3.5, kEye, f);
}
// 492: the pod gun, three short barrels, pointing right.
void pod_gun(cairo_t* cr, int f) {
  for (int k = 0; k < 3; ++k) {
    const double a = k * 2 * M_PI / 3;
    barrel(cr, 3 * std::cos(a), 3 * std::sin(a), std::cos(a), std::sin(a), 10, 3, 1);
  }
  disc(cr, 0, 0, 6, kHullLight);
  glow(cr, 0, 0, 3, with_alpha(kEye, 0.8 + 0.1 * (f % 2)));
}

// ---------------------------------------------------------------- mid-stage boss 43

// The deck dreadnought, a tracked battle-crawler, in its own coordinates NOSE DOWN (the mounts'
// frame); the sheet turns it nose up.
void dreadnought_body(cairo_t* cr, int f, bool wreck) {
  const Col base = wreck ? hex("#24242a") : kHull;
  // tracks
  for (double s : {-1.0, 1.0}) {
    rounded_rect(cr, s * 90 - 9, -62, 18, 120, 5);
    set(cr, hex("#111217"));
    cairo_fill_preserve(cr);
    outline(cr, 1.4);
    for (int k = 0; k < 12; ++k) {
      cairo_rectangle(cr, s * 90 - 8, -60 + k * 10 + (f % 2) * 5, 16, 2);
      set(cr, with_alpha(kMetal, 0.75));
      cairo_fill(cr);
    }
  }
  hull(cr, {0, 72, 40, 64, 78, 34, 84, -10, 80, -50, 60, -66, 0, -70}, 1, 1, 0, 0, base);
  hull(cr, {0, 52, 30, 44, 52, 20, 54, -20, 40, -52, 0, -56}, 1, 1, 0, 0, wreck ? hex("#303036") : kHullLight);
  // the forward guns at the bow's corners (its muzzles, 95 pixels out at +-160 of its heading)
  for (double s : {-1.0, 1.0}) {
    const At m = along(stage5::DREADNOUGHT_MUZZLE_REACH, 256 - s * stage5::DREADNOUGHT_MUZZLE_TURN);
    barrel(cr, m.x * 0.8, m.y - 22, 0, 1, 24, 7, 1.4);
    disc(cr, m.x * 0.8, m.y - 24, 9, kHullLight);
    trim(cr, s * 30, 44, s * 74, 30);
  }
  // the bow's muzzle
  barrel(cr, 0, stage5::DREADNOUGHT_BOW_REACH - 14, 0, 1, 12, 8, 1.2);
  trim(cr, -50, -44, 50, -44, 2);
  vents(cr, -40, -64, 24, 10, 3, f, kDrive);
  vents(cr, 16, -64, 24, 10, 3, f, kDrive);
  // sockets: bow gun, crane deck, side turrets
  const At bow = mount(stage5::dreadnought, 44), crane = mount(stage5::dreadnought, 45);
  socket(cr, bow.x, bow.y, 20);
  rounded_rect(cr, crane.x - 28, crane.y - 20, 56, 40, 5);
  set(cr, kSocket);
  cairo_fill_preserve(cr);
  outline(cr, 1.3);
  for (int k : {stage5::DREADNOUGHT_TURRET_PORT, stage5::DREADNOUGHT_TURRET_STARBOARD}) {
    const At t = mount(stage5::dreadnought, 48, k);
    socket(cr, t.x, t.y, 19);
  }
  if (!wreck) {
    eye(cr, -22, 20, 5, kEye, f);
    eye(cr, 22, 20, 5, kEye, f);
    light(cr, -82, -60, 1.6, kEye);
    light(cr, 82, -60, 1.6, hex("#40ff90"));
  } else {
    burning(cr, 60, 50, 4301);
  }
}
void dreadnought_cell(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  cairo_translate(cr, c.width / 2.0, c.height / 2.0);
  cairo_rotate(cr, M_PI);  // nose up: the game turns it by its heading + 256
  dreadnought_body(cr, c.frame % 2, c.frame == 1);
}
// 44: the bow gun, a heavy cannon, nose down; frame 1 its burning socket.
void bow_gun(cairo_t* cr, int f) {
  if (f == 1) return burnt_socket(cr, 18, f);
  barrel(cr, 0, 8, 0, 1, 22, 9, 1.4);
  cairo_arc(cr, 0, 30, 5, 0, 2 * M_PI);
  set(cr, hex("#121418"));
  cairo_fill(cr);
  turret_down(cr, 18, 0, 1, 0, f);
  trim(cr, -14, -8, 14, -8, 1.6);
}
// 45: the crane deck, a launch platform with the crane's slewing ring; frame 1 burnt.
void crane_deck(cairo_t* cr, int f) {
  if (f == 1) {
    rounded_rect(cr, -26, -18, 52, 36, 5);
    set(cr, hex("#18181c"));
    cairo_fill_preserve(cr);
    outline(cr, 1.3);
    burning(cr, 20, 12, 4501);
    return;
  }
  rounded_rect(cr, -28, -20, 56, 40, 5);
  fill_shaded(cr, kDeckGrey, -28, -20, 28, 20, 0.3, 0.4);
  outline(cr, 1.5);
  for (double s : {-1.0, 1.0}) {  // launch rails
    cairo_rectangle(cr, s * 18 - 4, -16, 8, 32);
    set(cr, kSocket);
    cairo_fill(cr);
    for (int k = 0; k < 3; ++k) light(cr, s * 18, -10 + k * 10, 1.1, kTrim);
  }
  cairo_arc(cr, 0, 0, 10, 0, 2 * M_PI);
  fill_ball(cr, kHullLight, 0, 0, 10, -3, -3);
  outline(cr, 1.2);
  eye(cr, 0, 0, 3.5, kEye, f);
}
// 46: the crane arm, a lattice boom along its heading (nose down).
void crane_arm(cairo_t* cr, int f) {
  (void)f;
  for (double x : {-6.0, 6.0}) {
    cairo_rectangle(cr, x - 2, -26, 4, 52);
    fill_shaded(cr, kTrim, x - 2, 0, x + 2, 0, 0.3, 0.4);
    outline(cr, 1);
  }
  for (int k = 0; k < 4; ++k) {
    cairo_move_to(cr, -6, -24 + k * 13);
    cairo_line_to(cr, 6, -12 + k * 13);
    cairo_set_line_width(cr, 1.8);
    set(cr, hex("#6a5428"));
    cairo_stroke(cr);
  }
  disc(cr, 0, -24, 5, kHullLight);
}
// 47: the crane gun, a claw with a gun at the arm's tip, nose down.
void crane_gun(cairo_t* cr, int f) {
  for (double s : {-1.0, 1.0}) {
    cairo_move_to(cr, s * 6, -4);
    cairo_curve_to(cr, s * 18, 0, s * 16, 12, s * 8, 18);
    cairo_set_line_width(cr, 4);
    set(cr, kMetal);
    cairo_stroke(cr);
  }
  turret_down(cr, 10, 12, 3, 1, f);
}
// 48: a side turret, twin guns, nose down; frame 1 its burning socket.
void side_turret(cairo_t* cr, int f) {
  if (f == 1) return burnt_socket(cr, 17, f);
  turret_down(cr, 17, 18, 4, 2, f);
}
// 49: a heavy shell, a round charge with a glowing fuse band (the game spins it).
void heavy_shell(cairo_t* cr, int f) {
  glow(cr, 0, 0, 14, with_alpha(kFire, 0.5));
  disc(cr, 0, 0, 9, hex("#3a3a44"));
  cairo_rectangle(cr, -9, -2, 18, 4);
  set(cr, f % 2 ? hex("#ffe0a0") : kFire);
  cairo_fill(cr);
  eye(cr, 4, -4, 2, kEye, f);
}
// 50: burning debris; two frames of flame.
void debris(cairo_t* cr, int f) {
  glow(cr, 0, 0, 12, with_alpha(kFire, 0.55 + 0.15 * f));
  cairo_new_path(cr);
  cairo_move_to(cr, -8, -5);
  cairo_line_to(cr, 4, -8);
  cairo_line_to(cr, 9, 2);
  cairo_line_to(cr, 1, 8);
  cairo_line_to(cr, -7, 4);
  cairo_close_path(cr);
  fill_shaded(cr, hex("#2a2a30"), -8, -8, 9, 8, 0.2, 0.4);
  outline(cr, 1);
  glow(cr, f ? 2 : -2, f ? -2 : 1, 4, hex("#ffd080"));
}

void dreadnought_assembled(cairo_t* cr, int f) {
  dreadnought_body(cr, f, false);
  const At bow = mount(stage5::dreadnought, 44), crane = mount(stage5::dreadnought, 45);
  cairo_save(cr);
  cairo_translate(cr, bow.x, bow.y);
  bow_gun(cr, 0);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, crane.x, crane.y);
  crane_deck(cr, 0);
  const At arm = along(stage5::CRANE_ARM_REACH, 256 + 256);
  const At gun = along(stage5::CRANE_ARM_REACH + stage5::CRANE_GUN_REACH, 256 + 256);
  cairo_save(cr);
  cairo_translate(cr, arm.x, arm.y);
  cairo_rotate(cr, M_PI / 2);
  crane_arm(cr, f);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, gun.x, gun.y);
  cairo_rotate(cr, M_PI / 2);
  crane_gun(cr, f);
  cairo_restore(cr);
  cairo_restore(cr);
  for (int k : {stage5::DREADNOUGHT_TURRET_PORT, stage5::DREADNOUGHT_TURRET_STARBOARD}) {
    const At t = mount(stage5::dreadnought, 48, k);
    cairo_save(cr);
    cairo_translate(cr, t.x, t.y);
    side_turret(cr, f);
    cairo_restore(cr);
  }
}

// ---------------------------------------------------------------- mid-stage boss 493

// The dock gate, a great armoured gate across the hangar deck with a tower at either end of
// its beam, drawn square to the screen; frame 1 the burning wreck.
void dock_gate(cairo_t* cr, int f, bool wreck) {
  const Col base = wreck ? hex("#24242a") : kHull;
  // the beam across the deck
  rounded_rect(cr, -124, -30, 248, 60, 8);
  fill_shaded(cr, base, -124, -30, 124, 30, 0.25, 0.4);
  outline(cr, 2);
  cairo_rectangle(cr, -124, 22, 248, 8);
  set(cr, hex("#14151a"));
  cairo_fill(cr);
  // hazard paint along the gate's sill
  cairo_save(cr);
  cairo_rectangle(cr, -70, 18, 140, 10);
  cairo_clip(cr);
  for (int k = -8; k < 16; ++k) {
    cairo_move_to(cr, -70 + k * 10, 28);
    cairo_line_to(cr, -65 + k * 10, 28);
    cairo_line_to(cr, -55 + k * 10, 18);
    cairo_line_to(cr, -60 + k * 10, 18);
    cairo_close_path(cr);
    set(cr, with_alpha(hex("#e0a428"), wreck ? 0.3 : 0.85));
    cairo_fill(cr);
  }
  cairo_restore(cr);
  // the gate leaves, shut, with their seam
  for (double s : {-1.0, 1.0}) {
    rounded_rect(cr, s > 0 ? 2 : -62, -24, 60, 40, 3);
    fill_shaded(cr, wreck ? hex("#303036") : kHullLight, -60, -24, 60, 16, 0.25, 0.45);
    outline(cr, 1.4);
    for (int k = 0; k < 3; ++k) trim(cr, s * 8, -16 + k * 12, s * 56, -16 + k * 12, 1.2);
  }
  cairo_rectangle(cr, -1.5, -26, 3, 44);
  set(cr, wreck ? hex("#401808") : with_alpha(hex("#ff6070"), 0.9));
  cairo_fill(cr);
  // the towers at the gate's ends: heavy round casemates with the rings' emitters
  for (double s : {-1.0, 1.0}) {
    const double x = s * stage5::GATE_TOWER_DX, y = stage5::GATE_TOWER_DY;
    cairo_arc(cr, x, y + 4, 30, 0, 2 * M_PI);
    set(cr, with_alpha(hex("#000000"), 0.4));
    cairo_fill(cr);
    cairo_arc(cr, x, y, 28, 0, 2 * M_PI);
    fill_ball(cr, wreck ? hex("#34343a") : kHullLight, x, y, 28, x - 9, y - 10);
    outline(cr, 1.8);
    cairo_arc(cr, x, y, 18, 0, 2 * M_PI);
    set(cr, kSocket);
    cairo_fill_preserve(cr);
    outline(cr, 1.2);
    if (!wreck) {
      for (int k = 0; k < 8; ++k) {
        const double a = k * M_PI / 4 + M_PI / 8;
        light(cr, x + 23 * std::cos(a), y + 23 * std::sin(a), 1.2, kTrim);
      }
      glow(cr, x, y, 14, with_alpha(hex("#8aa0ff"), 0.7 + 0.1 * (f % 2)));
      eye(cr, x, y, 5, kEye, f);
    } else {
      glow(cr, x, y, 14, with_alpha(kFire, 0.7));
    }
  }
  // the aimed muzzle over the gate's middle
  cairo_arc(cr, 0, stage5::GATE_MUZZLE_DY, 9, 0, 2 * M_PI);
  fill_ball(cr, kMetal, 0, stage5::GATE_MUZZLE_DY, 9, -3, stage5::GATE_MUZZLE_DY - 3);
  outline(cr, 1.2);
  // vehicle doors at the beam's ends
  for (double s : {-1.0, 1.0}) {
    rounded_rect(cr, s * 112 - 8, -12, 16, 24, 2);
    set(cr, wreck ? kSocket : hex("#241a10"));
    cairo_fill_preserve(cr);
    outline(cr, 1);
    if (!wreck) glow(cr, s * 112, 0, 8, with_alpha(hex("#ffb060"), 0.5));
    light(cr, s * 120, -26, 1.5, kEye);
  }
  if (wreck) burning(cr, 110, 22, 4931);
}
void dock_gate_cell(const GeneratorCell& c) {
  cairo_save(c.cr);
  cairo_translate(c.cr, c.width / 2.0, c.height / 2.0);
  dock_gate(c.cr, c.frame, c.frame == 1);
  cairo_restore(c.cr);
}

// ---------------------------------------------------------------- end boss 290, the flagship

At pivot(int side) {
  return {double(side == stage5::FLAGSHIP_POD_PORT ? -stage5::FLAGSHIP_PIVOT_DX : stage5::FLAGSHIP_PIVOT_DX),
          double(stage5::FLAGSHIP_PIVOT_DY)};
}
// The flagship, nose down: a long black battleship with the fleet's gold wing on its back and
// the pendulums' pivots on its flanks.
void flagship(cairo_t* cr, int f) {
  for (double s : {-1.0, 0.0, 1.0}) drive(cr, s * 26, -112, 10, 20, f);
  hull(cr, {0, 122, 20, 100, 40, 50, 52, 0, 56, -60, 44, -104, 20, -116, 0, -118}, 1, 1, 0, 0);
  // pivot housings on the flanks
  for (int side : {stage5::FLAGSHIP_POD_PORT, stage5::FLAGSHIP_POD_STARBOARD}) {
    const At p = pivot(side);
    const double s = p.x < 0 ? -1 : 1;
    cairo_new_path(cr);
    cairo_move_to(cr, s * 40, p.y - 26);
    cairo_line_to(cr, p.x + s * 20, p.y - 18);
    cairo_line_to(cr, p.x + s * 20, p.y + 18);
    cairo_line_to(cr, s * 40, p.y + 26);
    cairo_close_path(cr);
    fill_shaded(cr, kHullLight, s * 40, p.y - 26, s * 40, p.y + 26, 0.25, 0.45);
    outline(cr, 1.5);
    socket(cr, p.x, p.y, 16);
    light(cr, p.x + s * 18, p.y - 14, 1.6, s < 0 ? kEye : hex("#40ff90"));
  }
  hull(cr, {0, 96, 14, 78, 26, 30, 30, -40, 22, -90, 0, -100}, 1, 1, 0, 0, kHullLight);
  // gold wing on its back and trim down the spine
  for (double s : {-1.0, 1.0}) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -64);
    cairo_line_to(cr, s * 34, -80);
    cairo_line_to(cr, s * 24, -60);
    cairo_line_to(cr, s * 30, -44);
    cairo_line_to(cr, 0, -48);
    cairo_close_path(cr);
    fill_shaded(cr, kTrim, -34, -80, 34, -44, 0.3, 0.3);
    outline(cr, 1);
    trim(cr, s * 44, -50, s * 40, 40);
    trim(cr, s * 36, 50, s * 18, 98);
  }
  // turrets along the spine
  for (double y : {-18.0, 30.0}) {
    cairo_save(cr);
    cairo_translate(cr, 0, y);
    turret_down(cr, 11, 14, 3, 2, f);
    cairo_restore(cr);
  }
  // the ring muzzle and the spiral muzzle at the bow
  glow(cr, 0, stage5::FLAGSHIP_RING_DY, 10, with_alpha(hex("#b0a0ff"), 0.5));
  cairo_arc(cr, 0, stage5::FLAGSHIP_SPIRAL_DY, 12, 0, 2 * M_PI);
  fill_ball(cr, hex("#30303a"), 0, stage5::FLAGSHIP_SPIRAL_DY, 12, -4, stage5::FLAGSHIP_SPIRAL_DY - 4);
  outline(cr, 1.3);
  glow(cr, 0, stage5::FLAGSHIP_SPIRAL_DY, 9, with_alpha(kEye, 0.7 + 0.1 * (f % 2)));
  eye(cr, 0, stage5::FLAGSHIP_SPIRAL_DY, 5, kEye, f);
  vents(cr, -22, -104, 44, 12, 5, f, kDrive);
  for (double y : {-90.0, -30.0, 60.0}) {
    light(cr, -50 + (y > 50 ? 12 : 0), y, 1.5, kEye);
    light(cr, 50 - (y > 50 ? 12 : 0), y, 1.5, hex("#40ff90"));
  }
}
// 291: a pendulum pod, a heavy armoured bob swung on its hanger, nose down: the hanger at its
// top, its fan guns below and the first link's socket at its foot.
void pendulum_pod(cairo_t* cr, int f) {
  cairo_rectangle(cr, -5, -46, 10, 24);
  fill_shaded(cr, kMetal, -5, -46, 5, -46, 0.4, 0.5);
  outline(cr, 1.2);
  cairo_arc(cr, 0, 0, 30, 0, 2 * M_PI);
  fill_ball(cr, kHull, 0, 0, 30, -10, -10);
  outline(cr, 1.8);
  cairo_arc(cr, 0, 0, 28, M_PI * 0.95, M_PI * 1.6);
  cairo_set_line_width(cr, 1.4);
  set(cr, with_alpha(kRim, 0.55));
  cairo_stroke(cr);
  for (int k = -2; k <= 2; ++k) {
    const double a = M_PI / 2 + k * 0.32;
    barrel(cr, 20 * std::cos(a), 20 * std::sin(a), std::cos(a), std::sin(a), 12, 4, 1);
  }
  cairo_arc(cr, 0, 0, 30, 0, 2 * M_PI);
  cairo_set_line_width(cr, 0);
  cairo_new_path(cr);
  trim(cr, -26, -10, 26, -10, 2);
  cairo_arc(cr, 0, 0, 11, 0, 2 * M_PI);
  set(cr, kSocket);
  cairo_fill(cr);
  eye(cr, 0, 0, 7, kEye, f);
  socket(cr, 0, stage5::PENDULUM_FIRST_LINK - 18, 7);
}
// 292: a pendulum link, a heavy ring with a glowing core, nose down.
void pendulum_link(cairo_t* cr, int f) {
  cairo_arc(cr, 0, 0, 11, 0, 2 * M_PI);
  fill_ball(cr, kMetal, 0, 0, 11, -4, -4);
  outline(cr, 1.3);
  cairo_arc(cr, 0, 0, 5.5, 0, 2 * M_PI);
  set(cr, kSocket);
  cairo_fill(cr);
  glow(cr, 0, 0, 5, with_alpha(kEye, 0.7 + 0.1 * (f % 2)));
  cairo_rectangle(cr, -2.5, -14, 5, 6);
  cairo_rectangle(cr, -2.5, 8, 5, 6);
  set(cr, kTrim);
  cairo_fill(cr);
}
void flagship_assembled(cairo_t* cr, int f) {
  for (int side : {stage5::FLAGSHIP_POD_PORT, stage5::FLAGSHIP_POD_STARBOARD}) {
    const At p = pivot(side);
    const double swing = (side == stage5::FLAGSHIP_POD_PORT ? 1 : -1) * stage5::PENDULUM_SWING * 0.5;
    const double a = 256 + swing;
    const At pod = along(stage5::PENDULUM_REACH, a);
    cairo_save(cr);
    cairo_translate(cr, p.x + pod.x, p.y + pod.y);
    for (int k = stage5::PENDULUM_LINKS - 1; k >= 0; --k) {
      const At l = along(stage5::PENDULUM_FIRST_LINK + k * stage5::PENDULUM_LINK_GAP, a);
      cairo_save(cr);
      cairo_translate(cr, l.x, l.y);
      cairo_rotate(cr, (a - 256) * 2 * M_PI / 1024);
      pendulum_link(cr, f);
      cairo_restore(cr);
    }
    cairo_rotate(cr, (a - 256) * 2 * M_PI / 1024);
    pendulum_pod(cr, f);
    cairo_restore(cr);
  }
  flagship(cr, f);
}

// ---------------------------------------------------------------- end boss 494, the warden

At wm(int type, int child = -1) { return mount(stage5::warden, type, child); }
// The dome warden, nose down: a round armoured shell like the reactor dome it guards, with
// wing stubs for its batteries, sockets for its emitters and the keel's hanger below.
void warden(cairo_t* cr, int f) {
  for (double s : {-1.0, 1.0}) drive(cr, s * 30, -52, 9, 16, f);
  for (int k : {stage5::WARDEN_BATTERY_PORT, stage5::WARDEN_BATTERY_STARBOARD}) {
    const At b = wm(496, k);
    const double s = b.x < 0 ? -1 : 1;
    cairo_new_path(cr);
    cairo_move_to(cr, s * 40, b.y - 16);
    cairo_line_to(cr, b.x + s * 6, b.y - 12);
    cairo_line_to(cr, b.x + s * 6, b.y + 12);
    cairo_line_to(cr, s * 40, b.y + 20);
    cairo_close_path(cr);
    fill_shaded(cr, kHullLight, s * 40, b.y - 16, s * 40, b.y + 20, 0.25, 0.45);
    outline(cr, 1.4);
    socket(cr, b.x, b.y, 15);
    light(cr, b.x + s * 2, b.y - 16, 1.5, s < 0 ? kEye : hex("#40ff90"));
  }
  // the keel's hanger
  cairo_rectangle(cr, -10, 30, 20, 34);
  fill_shaded(cr, kMetal, -10, 30, 10, 30, 0.4, 0.5);
  outline(cr, 1.3);
  cairo_arc(cr, 0, 0, 56, 0, 2 * M_PI);
  fill_ball(cr, kHull, 0, 0, 56, -18, -20);
  outline(cr, 2);
  for (int k = 0; k < 8; ++k) {  // petals like the dome's
    const double a = k * M_PI / 4;
    cairo_move_to(cr, 22 * std::cos(a), 22 * std::sin(a));
    cairo_line_to(cr, 54 * std::cos(a), 54 * std::sin(a));
    cairo_set_line_width(cr, 1.2);
    set(cr, with_alpha(hex("#a898ff"), 0.7));
    cairo_stroke(cr);
  }
  cairo_arc(cr, 0, 0, 54, M_PI * 0.95, M_PI * 1.55);
  cairo_set_line_width(cr, 1.6);
  set(cr, with_alpha(kRim, 0.5));
  cairo_stroke(cr);
  cairo_arc(cr, 0, 0, 56, 0, 2 * M_PI);
  cairo_new_path(cr);
  for (int k = 0; k < 12; ++k) {
    const double a = k * M_PI / 6 + M_PI / 12;
    light(cr, 52 * std::cos(a), 52 * std::sin(a), 1.2, kTrim);
  }
  for (int k : {stage5::WARDEN_EMITTER_PORT, stage5::WARDEN_EMITTER_STARBOARD}) {
    const At e = wm(498, k);
    socket(cr, e.x, e.y, 12);
  }
  cairo_arc(cr, 0, stage5::WARDEN_MUZZLE_DY + 14, 8, 0, 2 * M_PI);
  fill_ball(cr, kMetal, 0, stage5::WARDEN_MUZZLE_DY + 14, 8, -3, stage5::WARDEN_MUZZLE_DY + 11);
  outline(cr, 1.2);
  cairo_arc(cr, 0, 0, 22, 0, 2 * M_PI);
  fill_ball(cr, kHullLight, 0, 0, 22, -7, -7);
  outline(cr, 1.5);
  glow(cr, 0, 0, 20, with_alpha(kEye, 0.35));
  eye(cr, 0, 0, 9, kEye, f);
}
// 495: the keel, a heavy launcher hanging below the warden, nose down.
void keel(cairo_t* cr, int f) {
  hull(cr, {0, 30, 28, 24, 60, 4, 62, -10, 40, -24, 10, -30}, 1, 1, 0, 0);
  cairo_rectangle(cr, -12, -8, 24, 34);
  set(cr, kSocket);
  cairo_fill_preserve(cr);
  outline(cr, 1.2);
  glow(cr, 0, stage5::KEEL_MUZZLE_DY - 40, 10, with_alpha(kFire, 0.6 + 0.1 * (f % 2)));
  for (double s : {-1.0, 1.0}) {
    trim(cr, s * 18, 16, s * 56, 2);
    vents(cr, s * 40 - 10, -14, 20, 8, 3, f, kDrive);
  }
  eye(cr, 0, -18, 4, kEye, f);
}
// 496: a wing battery, four needle barrels, pointing right.
void wing_battery(cairo_t* cr, int f) { gun_right(cr, 13, 12, 2.5, 4, f); }
// 497: an outrigger gun, a single long barrel, nose down.
void outrigger_gun(cairo_t* cr, int f) { turret_down(cr, 11, 16, 4, 1, f); }
// 498: an emitter, a lens in an armoured collar.
void emitter(cairo_t* cr, int f) {
  cairo_arc(cr, 0, 0, 13, 0, 2 * M_PI);
  fill_ball(cr, kHullLight, 0, 0, 13, -4, -4);
  outline(cr, 1.3);
  glow(cr, 0, 2, 12, with_alpha(hex("#b0a0ff"), 0.6 + 0.1 * (f % 2)));
  cairo_arc(cr, 0, 2, 7, 0, 2 * M_PI);
  fill_ball(cr, hex("#c8c0ff"), 0, 2, 7, -2, 0);
  outline(cr, 1);
}
void warden_assembled(cairo_t* cr, int f) {
  const At k = wm(495);
  cairo_save(cr);
  cairo_translate(cr, k.x, k.y);
  keel(cr, f);
  cairo_restore(cr);
  warden(cr, f);
  for (int b : {stage5::WARDEN_BATTERY_PORT, stage5::WARDEN_BATTERY_STARBOARD}) {
    const At p = wm(496, b);
    cairo_save(cr);
    cairo_translate(cr, p.x, p.y);
    cairo_rotate(cr, M_PI / 2);
    wing_battery(cr, f);
    cairo_restore(cr);
    const stage5::PartMount* o = stage5::find_mount(stage5::warden, 497, 0);
    for (const auto& m : stage5::warden)
      if (m.type == 497 && m.carrier_index == b) o = &m;
    if (o) {
      cairo_save(cr);
      cairo_translate(cr, p.x + o->dx, p.y + o->dy);
      outrigger_gun(cr, f);
      cairo_restore(cr);
    }
  }
  for (int e : {stage5::WARDEN_EMITTER_PORT, stage5::WARDEN_EMITTER_STARBOARD}) {
    const At p = wm(498, e);
    cairo_save(cr);
    cairo_translate(cr, p.x, p.y);
    emitter(cr, f);
    cairo_restore(cr);
  }
}

void boss(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const std::string part = word(c, "part", "flagship");
  const int f = c.frame;
  cairo_save(cr);
  cairo_translate(cr, c.width / 2.0, c.height / 2.0);
  if (part == "flagship") flagship(cr, f);
  else if (part == "pendulum") pendulum_pod(cr, f);
  else if (part == "link") pendulum_link(cr, f);
  else if (part == "warden") warden(cr, f);
  else if (part == "keel") keel(cr, f);
  else if (part == "wing_battery") wing_battery(cr, f);
  else if (part == "outrigger") outrigger_gun(cr, f);
  else if (part == "emitter") emitter(cr, f);
  else if (c.params.errors) c.params.errors->push_back("stage5_boss: unknown part '" + part + "'");
  cairo_restore(cr);
}

void draw_machine(cairo_t* cr, const std::string& who, int f) {
  if (who == "midboss") {
    cairo_save(cr);
    cairo_rotate(cr, M_PI);  // it crawls up the deck nose first
    dreadnought_assembled(cr, f);
    cairo_restore(cr);
  } else if (who == "gate") {
    dock_gate(cr, f, false);
  } else if (who == "warden") {
    cairo_save(cr);
    cairo_translate(cr, -22, -52);  // the keel hangs far below: centre the whole
    warden_assembled(cr, f);
    cairo_restore(cr);
  } else {
    flagship_assembled(cr, f);
  }
}

// Review only: a machine put together from its parts at their mounts.
void assembled(const GeneratorCell& c) {
  assembled_view(c, draw_machine);
}

// Plates over a black band with gold rules; panels against the night sky over the aurora.
void cutin(const GeneratorCell& c) {
  const CutinStyle style{{0.10, 0.10, 0.16, 1}, {0.03, 0.03, 0.06, 1}, kTrim,          hex("#ffffff"),
                         hex("#ffd890"),       {0.01, 0.02, 0.08, 1}, {0.05, 0.28, 0.26, 1}};
  if (word(c, "kind", "plate") == "plate") {
    cutin_plate(c, style);
    return;
  }
  const std::string who = word(c, "who", "boss");
  cutin_panel(c, style, [&](cairo_t* cr) { draw_machine(cr, who, 1); });
}

}  // namespace

void register_stage5_generators() {
  register_stage5_tile_generators();
  register_generator("stage5_light_vehicle", centred<light_vehicle>);
  register_generator("stage5_side_gunship", side_gunship);
  register_generator("stage5_gun_carrier", centred<gun_carrier>);
  register_generator("stage5_gun_pod", centred<gun_pod>);
  register_generator("stage5_small_gunship", small_gunship);
  register_generator("stage5_interceptor", centred<interceptor>);
  register_generator("stage5_lancer", lancer);
  register_generator("stage5_tender", tender);
  register_generator("stage5_tender_pod", centred<tender_pod>);
  register_generator("stage5_pod_gun", centred<pod_gun>);
  register_generator("stage5_dreadnought", dreadnought_cell);
  register_generator("stage5_bow_gun", centred<bow_gun>);
  register_generator("stage5_crane_deck", centred<crane_deck>);
  register_generator("stage5_crane_arm", centred<crane_arm>);
  register_generator("stage5_crane_gun", centred<crane_gun>);
  register_generator("stage5_side_turret", centred<side_turret>);
  register_generator("stage5_heavy_shell", centred<heavy_shell>);
  register_generator("stage5_debris", centred<debris>);
  register_generator("stage5_dock_gate", dock_gate_cell);
  register_generator("stage5_boss", boss);
  register_generator("stage5_assembled", assembled);
  register_generator("stage5_cutin", cutin);
}

}  // namespace q4::assets
