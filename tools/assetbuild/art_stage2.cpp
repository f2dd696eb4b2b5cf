// Stage 2's enemies, its mid-stage boss and its end boss (data\teki_stage_02.bmp,
// data\boss_02.bmp) and the boss cut-in plates (data\mes_bos_02.bmp).
//
// The fleet's northern squadron: steel-blue hulls in white splinter camouflage, signal-orange
// accents and amber eyes. Ships and boats are seen from above, nose down, riding on the water
// with foam at the hull; guns that the game turns toward their aim point right (angle 0).
// Boss parts are drawn in their machine's coordinates around their own mount point, so placed
// at the offsets of the shared mount tables (src/enemy/bosses/stage2_parts.h, which the
// behaviours seat their parts by) they assemble into one craft.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "art_stage_kit.h"
#include "enemy/bosses/stage2_parts.h"

namespace q4::assets {
using namespace art;

void register_stage2_tile_generators();

namespace {

// A part's mount from the shared tables, in pixels.
struct At {
  double x, y;
};
template <int N>
At mount(const stage2::PartMount (&table)[N], int type, int child_index = -1, int carrier_index = -1) {
  const stage2::PartMount* m = stage2::find_mount(table, type, child_index, carrier_index);
  return m ? At{double(m->dx), double(m->dy)} : At{0, 0};
}
At plus(At a, At b) { return {a.x + b.x, a.y + b.y}; }

const Col kHull = hex("#65728a"), kHullDark = hex("#46506a"), kHullLight = hex("#8e9ab0");
const Col kDeck = hex("#555c66"), kCamo = hex("#c9d3de"), kOrange = hex("#f07a28");
const Col kAmber = hex("#ffb030"), kGlow = hex("#ff8a3a"),
          kFoamW = hex("#9ab8c8");  // churned water, kept darker than the pale bead bullets
const Col kViolet = hex("#9a5ce8"), kCore = hex("#40d8ff");
constexpr double kLine = 1.8;

void rivets(cairo_t* cr, double x0, double y0, double x1, double y1, int n) {
  art::rivets(cr, x0, y0, x1, y1, n, kHullLight);
}
void vents(cairo_t* cr, double x, double y, double w, double h, int n, int frame) {
  art::vents(cr, x, y, w, h, n, frame, kGlow);
}
void flame_up(cairo_t* cr, double x, double y, double w, double len, int frame) {
  art::flame_up(cr, x, y, w, len, frame, kGlow);
}

// White splinter camouflage over the path `shape` (which is redrawn as the clip).
template <typename Shape>
void camo(cairo_t* cr, Shape shape, double x0, double y0, double x1, double y1, uint32_t seed, double alpha = 0.4) {
  cairo_save(cr);
  shape();
  cairo_clip(cr);
  Rng rng(seed);
  const int n = static_cast<int>((x1 - x0) * (y1 - y0) / 1800) + 2;
  const double big = std::clamp(std::min(x1 - x0, y1 - y0) * 0.35, 8.0, 30.0);
  for (int k = 0; k < n; ++k) {
    const double x = rng.range(x0, x1), y = rng.range(y0, y1), s = rng.range(big * 0.6, big);
    const double a = rng.range(0, M_PI);
    cairo_move_to(cr, x + std::cos(a) * s, y + std::sin(a) * s * 0.6);
    cairo_line_to(cr, x + std::cos(a + 2.2) * s * 0.7, y + std::sin(a + 2.2) * s);
    cairo_line_to(cr, x + std::cos(a + 3.6) * s, y + std::sin(a + 3.6) * s * 0.5);
    cairo_line_to(cr, x + std::cos(a + 5.0) * s * 0.5, y + std::sin(a + 5.0) * s * 0.8);
    cairo_close_path(cr);
    set(cr, with_alpha(k % 3 == 0 ? darker(kHullDark, 0.2) : kCamo, k % 3 == 0 ? alpha * 0.7 : alpha));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// Foam where a hull meets the water: a soft ring around the shape plus a wake trailing up
// from the stern at (x, y) (boats run down the screen), stirred by the frame.
void foam_ring(cairo_t* cr, const std::vector<double>& half, double sx, double sy, double cx, double cy, int frame) {
  for (int k = 3; k >= 1; --k) {
    sym_poly(cr, half, sx + k * 2.5 + (frame % 2), sy + k * 2.5, cx, cy + 2);
    set(cr, with_alpha(kFoamW, 0.12 * (4 - k)));
    cairo_fill(cr);
  }
}
void wake(cairo_t* cr, double x, double y, double w, double len, int frame) {
  Rng rng(71 + frame);
  for (int k = 0; k < 14; ++k) {  // churned water behind the screws
    const double t = rng.uni();
    cairo_arc(cr, x + rng.range(-w * 0.4, w * 0.4) * (0.4 + t), y + 4 - t * len * 0.7, rng.range(1.5, 3.5), 0, 2 * M_PI);
    set(cr, with_alpha(kFoamW, 0.55 * (1 - t)));
    cairo_fill(cr);
  }
}

// An oil slick with flames: what a burning wreck leaves on the water.
void burning(cairo_t* cr, double x, double y, double r, int frame, uint32_t seed) {
  Rng rng(seed);
  for (int k = 0; k < 6; ++k) {
    const double px = x + rng.range(-r, r), py = y + rng.range(-r, r), pr = rng.range(r * 0.3, r * 0.6);
    cairo_arc(cr, px, py, pr, 0, 2 * M_PI);
    set(cr, with_alpha(hex("#0a0c10"), 0.35));
    cairo_fill(cr);
  }
  for (int k = 0; k < 3; ++k) {
    const double px = x + rng.range(-r * 0.6, r * 0.6), py = y + rng.range(-r * 0.6, r * 0.6);
    glow(cr, px, py, r * 0.5 * (1 + 0.15 * ((frame + k) % 2)), with_alpha(kGlow, 0.7));
    glow(cr, px, py, r * 0.2, with_alpha(hex("#fff0c0"), 0.8));
  }
}

// A turret seen from above, pointing right: a ring base, a shaded house, n barrels. (cx, cy) is
// its pivot: the game turns the picture about its centre, so turrets are drawn centred.
void turret_right(cairo_t* cr, double cx, double cy, double r, int barrels, double len, double bw, Col house,
                  int frame, bool flash) {
  cairo_arc(cr, cx, cy, r * 1.08, 0, 2 * M_PI);
  set(cr, hex("#20242c"));
  cairo_fill_preserve(cr);
  outline(cr, 1.2);
  const double recoil = flash ? -4 : 0;
  for (int k = 0; k < barrels; ++k) {
    const double off = (k - (barrels - 1) / 2.0) * bw * 1.5;
    barrel(cr, cx + r * 0.5 + recoil, cy + off, 1, 0, len, bw, 1.2);
    if (flash) {
      glow(cr, cx + r * 0.5 + recoil + len + 6, cy + off, bw * 2.2, with_alpha(hex("#ffd080"), 0.9));
      glow(cr, cx + r * 0.5 + recoil + len + 4, cy + off, bw * 0.9, with_alpha(hex("#ffffff"), 0.9));
    }
  }
  cairo_new_path(cr);
  cairo_move_to(cr, cx - r, cy - r * 0.7);
  cairo_line_to(cr, cx + r * 0.55, cy - r * 0.85);
  cairo_line_to(cr, cx + r * 0.95, cy - r * 0.35);
  cairo_line_to(cr, cx + r * 0.95, cy + r * 0.35);
  cairo_line_to(cr, cx + r * 0.55, cy + r * 0.85);
  cairo_line_to(cr, cx - r, cy + r * 0.7);
  cairo_close_path(cr);
  fill_shaded(cr, house, cx - r, cy - r, cx + r, cy + r, 0.4, 0.5);
  outline(cr, std::max(1.2, r / 14));
  cairo_rectangle(cr, cx - r * 0.7, cy - r * 0.5, r * 0.25, r);
  set(cr, with_alpha(darker(house, 0.45), 0.8));
  cairo_fill(cr);
  eye(cr, cx - r * 0.1, cy, std::max(2.5, r * 0.16), kAmber, frame);
}

// ---------------------------------------------------------------- stage enemies

// Set 13: an armoured hovercraft pointing right (the game turns it along its course); frames
// 0/1 running (fans turning, spray), 2/3 the wreck.
void hovercraft(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const int f = c.frame;
  const bool wreck = f >= 2;
  if (!wreck)
    for (int k = 0; k < 6; ++k) {  // spray thrown off the skirt
      const double a = (k + f * 0.5) * M_PI / 3;
      cairo_arc(cr, 30 + std::cos(a) * 27, 32 + std::sin(a) * 19, 3, 0, 2 * M_PI);
      set(cr, with_alpha(kFoamW, 0.35));
      cairo_fill(cr);
    }
  rounded_rect(cr, 6, 14, 50, 36, 14);  // the rubber skirt
  set(cr, wreck ? hex("#1a1c20") : hex("#2a2d33"));
  cairo_fill_preserve(cr);
  outline(cr, 1.5);
  auto hull = [&] {
    cairo_new_path(cr);
    cairo_move_to(cr, 14, 19);
    cairo_line_to(cr, 44, 19);
    cairo_line_to(cr, 54, 32);
    cairo_line_to(cr, 44, 45);
    cairo_line_to(cr, 14, 45);
    cairo_close_path(cr);
  };
  hull();
  fill_shaded(cr, wreck ? darker(kHull, 0.5) : kHull, 14, 19, 54, 45);
  outline(cr, 1.4);
  if (!wreck) camo(cr, hull, 14, 19, 54, 45, 13, 0.5);
  for (double y : {22.0, 42.0}) {  // the ducted fans at the stern (left)
    cairo_arc(cr, 14, y, 8, 0, 2 * M_PI);
    fill_ball(cr, hex("#3a3f48"), 14, y, 8, 12, y - 2);
    outline(cr, 1.2);
    if (!wreck) {
      for (int k = 0; k < 3; ++k) {
        const double a = k * 2 * M_PI / 3 + f * 0.6;
        cairo_move_to(cr, 14, y);
        cairo_line_to(cr, 14 + std::cos(a) * 6.5, y + std::sin(a) * 6.5);
      }
      cairo_set_line_width(cr, 2);
      set(cr, hex("#9aa4b4"));
      cairo_stroke(cr);
    }
  }
  rounded_rect(cr, 28, 25, 14, 14, 3);  // cab
  fill_shaded(cr, wreck ? darker(kHullDark, 0.5) : kHullLight, 28, 25, 42, 39);
  outline(cr, 1.2);
  if (!wreck) {
    barrel(cr, 42, 32, 1, 0, 12, 4, 1);
    eye(cr, 35, 32, 3, kAmber, f);
    cairo_rectangle(cr, 18, 30, 8, 4);
    set(cr, kOrange);
    cairo_fill(cr);
  } else {
    burning(cr, 34, 32, 12, f, 131);
  }
}

// Set 16: a mortar pit on the quays: sandbagged ring round an armoured lid over the tube;
// 0 shut, 1 the lid sliding aside, 2 open (the tube's mouth glowing), 3 the wreck.
void mortar_pit(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const int f = c.frame;
  const bool wreck = f == 3;
  for (int k = 0; k < 12; ++k) {  // the sandbag ring
    const double a = k * M_PI / 6;
    cairo_save(cr);
    cairo_translate(cr, 32 + std::cos(a) * 23, 32 + std::sin(a) * 23);
    cairo_rotate(cr, a + M_PI / 2);
    rounded_rect(cr, -7, -4, 14, 8, 3.5);
    fill_shaded(cr, wreck ? hex("#5a5448") : hex("#b4a888"), -7, -4, 7, 4);
    outline(cr, 1);
    cairo_restore(cr);
  }
  cairo_arc(cr, 32, 32, 17, 0, 2 * M_PI);
  set(cr, hex("#2a2e36"));
  cairo_fill(cr);
  if (wreck) {
    burning(cr, 32, 32, 12, f, 161);
    return;
  }
  cairo_arc(cr, 32, 32, 11, 0, 2 * M_PI);
  fill_ball(cr, kHull, 32, 32, 11, 28, 28);
  outline(cr, 1.3);
  cairo_arc(cr, 32, 32, 6, 0, 2 * M_PI);  // the tube's mouth, seen from above
  set(cr, hex("#0e1014"));
  cairo_fill_preserve(cr);
  outline(cr, 1);
  if (f == 2) {
    glow(cr, 32, 32, 9, with_alpha(kGlow, 0.7));
    cairo_arc(cr, 32, 32, 2.5, 0, 2 * M_PI);
    set(cr, hex("#ffe0a0"));
    cairo_fill(cr);
  }
  // The armoured lid: over the tube when shut, half aside opening, folded back when open.
  const double slide = f == 0 ? 0 : f == 1 ? 9 : 17;
  for (double s : {-1.0, 1.0}) {
    cairo_save(cr);
    cairo_translate(cr, 32 + s * slide, 32);
    cairo_rectangle(cr, s < 0 ? -13 : 0, -13, 13, 26);
    fill_shaded(cr, kHullLight, -13, -13, 13, 13);
    outline(cr, 1.2);
    cairo_rectangle(cr, s < 0 ? -10 : 3, -2, 7, 4);
    set(cr, kOrange);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  eye(cr, 44, 20, 3, kAmber, f);
}

// Set 27: a sea battery, an octagonal casemate in the water with a ring for its twin gun
// (set 28, at its mount); 0/1 lit, 2/3 the wreck.
void sea_battery(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double cx = c.width / 2.0, cy = c.height / 2.0;
  const int f = c.frame;
  const bool wreck = f >= 2;
  auto octagon = [&](double r, double dy) {
    cairo_new_path(cr);
    for (int k = 0; k < 8; ++k) {
      const double a = (k + 0.5) * M_PI / 4;
      const double x = cx + std::cos(a) * r, y = cy + dy + std::sin(a) * r;
      if (k == 0) cairo_move_to(cr, x, y);
      else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
  };
  for (int k = 3; k >= 1; --k) {  // foam where the swell breaks on it
    octagon(58 + k * 2, 4);
    set(cr, with_alpha(kFoamW, 0.12 * (4 - k)));
    cairo_fill(cr);
  }
  octagon(57, 8);  // the skirt wall's south face
  set(cr, hex("#3a4250"));
  cairo_fill(cr);
  octagon(57, 0);
  fill_shaded(cr, wreck ? darker(hex("#7a828c"), 0.45) : hex("#7a828c"), cx - 57, cy - 57, cx + 57, cy + 57);
  outline(cr, kLine);
  octagon(44, 0);
  fill_shaded(cr, wreck ? darker(kHull, 0.5) : kHull, cx - 44, cy - 44, cx + 44, cy + 44);
  outline(cr, kLine);
  if (!wreck) camo(cr, [&] { octagon(44, 0); }, cx - 44, cy - 44, cx + 44, cy + 44, 27, 0.45);
  for (int k = 0; k < 8; ++k) {  // armour joints and a rivet ring
    const double a = (k + 0.5) * M_PI / 4;
    cairo_move_to(cr, cx + std::cos(a) * 44, cy + std::sin(a) * 44);
    cairo_line_to(cr, cx + std::cos(a) * 57, cy + std::sin(a) * 57);
  }
  cairo_set_line_width(cr, 1.2);
  set(cr, with_alpha(kInk, 0.7));
  cairo_stroke(cr);
  for (int k = 0; k < 4; ++k) {  // signal lamps at the corners, orange bands on the faces
    const double a = k * M_PI / 2 + M_PI / 4;
    const double lx = cx + std::cos(a) * 50, ly = cy + std::sin(a) * 50;
    if (!wreck) {
      glow(cr, lx, ly, 7, with_alpha(kAmber, (k + f) % 2 ? 0.9 : 0.35));
      cairo_arc(cr, lx, ly, 2.2, 0, 2 * M_PI);
      set(cr, hex("#fff0c0"));
      cairo_fill(cr);
    }
    const double b = k * M_PI / 2;
    cairo_save(cr);
    cairo_translate(cr, cx + std::cos(b) * 50, cy + std::sin(b) * 50);
    cairo_rotate(cr, b + M_PI / 2);
    cairo_rectangle(cr, -10, -2, 20, 4);
    set(cr, wreck ? hex("#3a2a20") : kOrange);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  const At gun = mount(stage2::small_craft, 28);
  cairo_arc(cr, cx + gun.x, cy + gun.y, 30, 0, 2 * M_PI);  // the gun ring
  set(cr, hex("#1c2028"));
  cairo_fill_preserve(cr);
  outline(cr, 1.6);
  if (wreck) {
    burning(cr, cx, cy, 30, f, 271);
  } else {
    rivets(cr, cx - 20, cy - 36, cx + 20, cy - 36, 6);
    rivets(cr, cx - 20, cy + 36, cx + 20, cy + 36, 6);
  }
}

// Set 28: the battery's twin heavy guns, pointing right; frame 1 fires.
void battery_gun(const GeneratorCell& c) {
  turret_right(c.cr, c.width / 2.0, c.height / 2.0, 25, 2, 32, 8, kHullLight, c.frame, c.frame == 1);
}

// Set 29: a gunboat, nose down; frames 0/1 under way, 2/3 the burning wreck. Its deck gun
// (set 30) and its radar mast (set 31) stand on the rings at their mounts.
void gunboat(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double cx = c.width / 2.0, cy = c.height / 2.0;
  const int f = c.frame;
  const bool wreck = f >= 2;
  const std::vector<double> hull = {0.0, -0.92, 0.5, -0.88, 0.62, -0.5, 0.62, 0.35, 0.38, 0.8, 0.0, 0.98};
  const double sx = 40, sy = 90;
  if (!wreck) wake(cr, cx, cy - sy * 0.9, 34, 44, f);
  foam_ring(cr, hull, sx, sy, cx, cy, f);
  cairo_save(cr);
  if (wreck) {  // listing to port
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -0.12);
    cairo_translate(cr, -cx, -cy);
  }
  sym_poly(cr, hull, sx, sy + 3, cx, cy + 4);  // the freeboard
  set(cr, hex("#2c3240"));
  cairo_fill(cr);
  plate(cr, hull, sx, sy, cx, cy, wreck ? darker(kHull, 0.45) : kHull, kLine);
  if (!wreck) camo(cr, [&] { sym_poly(cr, hull, sx, sy, cx, cy); }, cx - sx, cy - sy, cx + sx, cy + sy, 29);
  sym_poly(cr, {0.0, -0.86, 0.42, -0.8, 0.5, 0.3, 0.3, 0.7, 0.0, 0.84}, sx, sy, cx, cy);  // the deck
  set(cr, with_alpha(kDeck, 0.55));
  cairo_fill(cr);
  // Bridge block with its windows, mast and a funnel.
  rounded_rect(cr, cx - 16, cy - 22, 32, 34, 4);
  fill_shaded(cr, wreck ? darker(kHullLight, 0.5) : kHullLight, cx - 16, cy - 22, cx + 16, cy + 12);
  outline(cr, 1.5);
  for (int k = 0; k < 4; ++k) {
    cairo_rectangle(cr, cx - 13 + k * 7, cy + 6, 5, 3);
    set(cr, wreck ? hex("#201810") : with_alpha(hex("#ffd890"), 0.9));
    cairo_fill(cr);
  }
  rounded_rect(cr, cx - 7, cy - 18, 14, 14, 6);
  fill_shaded(cr, kHullDark, cx - 7, cy - 18, cx + 7, cy - 4);
  outline(cr, 1.2);
  cairo_move_to(cr, cx - 14, cy - 8);
  cairo_line_to(cr, cx + 14, cy - 8);
  cairo_set_line_width(cr, 1.5);
  set(cr, kInk);
  cairo_stroke(cr);
  // Mount rings for the deck gun and the radar mast.
  for (At m : {mount(stage2::small_craft, 30), mount(stage2::small_craft, 31)}) {
    cairo_arc(cr, cx + m.x, cy + m.y, 15, 0, 2 * M_PI);
    set(cr, hex("#1c2028"));
    cairo_fill_preserve(cr);
    outline(cr, 1.3);
  }
  sym_poly(cr, {0.0, 0.86, 0.12, 0.8, 0.0, 0.9}, sx, sy, cx, cy);
  set(cr, kOrange);
  cairo_fill(cr);
  rivets(cr, cx - 24, cy - 60, cx - 24, cy + 24, 6);
  rivets(cr, cx + 24, cy - 60, cx + 24, cy + 24, 6);
  if (wreck) burning(cr, cx, cy, 26, f, 291);
  else eye(cr, cx, cy + 64, 4.5, kAmber, f);
  cairo_restore(cr);
}

// Set 30: the gunboat's deck gun, pointing right.
void deck_gun(const GeneratorCell& c) {
  turret_right(c.cr, c.width / 2.0, c.height / 2.0, 14, 1, 24, 6, kHullLight, c.frame, false);
}

// A box launcher of four warheads, pointing right (the fortress's racks, set 240).
void box_launcher(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double cx = c.width / 2.0, cy = c.height / 2.0;
  cairo_arc(cr, cx, cy, 15, 0, 2 * M_PI);
  set(cr, hex("#20242c"));
  cairo_fill_preserve(cr);
  outline(cr, 1.2);
  rounded_rect(cr, cx - 20, cy - 14, 40, 28, 3);
  fill_shaded(cr, kHull, cx - 20, cy - 14, cx + 20, cy + 14);
  outline(cr, 1.5);
  for (int k = 0; k < 4; ++k) {
    const double y = cy - 10.5 + k * 7;
    rounded_rect(cr, cx - 14, y - 2.5, 34, 5, 2.5);
    fill_shaded(cr, hex("#c8ced8"), cx - 14, y - 2.5, cx + 20, y + 2.5);
    outline(cr, 0.9);
    cairo_arc(cr, cx + 18, y, 2, 0, 2 * M_PI);
    set(cr, kOrange);
    cairo_fill(cr);
  }
  eye(cr, cx - 16, cy, 3, kAmber, c.frame);
}

// Set 32: a missile submarine, nose down: 0 under the surface, 1 breaking it, 2 surfaced,
// 3 sinking. Its missile hatches (set 33) sit on the bed at their mount.
void submarine(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double cx = c.width / 2.0, cy = c.height / 2.0;
  const int f = c.frame;
  const std::vector<double> hull = {0.0, -0.96, 0.4, -0.85, 0.62, -0.55, 0.66, 0.2, 0.5, 0.72, 0.0, 0.96};
  const double sx = 34, sy = 88;
  auto body = [&] { sym_poly(cr, hull, sx, sy, cx, cy); };
  if (f == 0) {  // a dark shape under the water with a faint wake
    body();
    set(cr, with_alpha(hex("#06121e"), 0.6));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy - 14, 9, 0, 2 * M_PI);
    set(cr, with_alpha(hex("#06121e"), 0.5));
    cairo_fill(cr);
    for (int k = 0; k < 3; ++k) {
      cairo_arc(cr, cx, cy - 14, 14 + k * 9, M_PI * 1.1, M_PI * 1.9);
      cairo_set_line_width(cr, 1.2);
      set(cr, with_alpha(kFoamW, 0.25 - k * 0.06));
      cairo_stroke(cr);
    }
    return;
  }
  const bool wreck = f == 3;
  if (f == 1 || f == 2) foam_ring(cr, hull, sx + (f == 1 ? 6 : 0), sy + (f == 1 ? 6 : 0), cx, cy, f);
  if (f == 2) wake(cr, cx, cy - sy * 0.92, 22, 30, 0);
  if (wreck) {
    burning(cr, cx, cy + 10, 40, f, 321);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, 0.3);
    cairo_translate(cr, -cx, -cy);
  }
  body();
  fill_shaded(cr, wreck ? darker(hex("#3a4250"), 0.4) : hex("#3a4250"), cx - sx, cy - sy, cx + sx, cy + sy, 0.45,
              0.5);
  outline(cr, kLine);
  if (!wreck) camo(cr, body, cx - sx, cy - sy, cx + sx, cy + sy, 32, 0.3);
  // Casing lines, the sail (conning tower) and the hydroplanes.
  for (double s : {-1.0, 1.0}) {
    poly(cr, {s * 16, -36, s * 34, -40, s * 34, -32, s * 16, -30}, 1, 1, cx, cy);
    fill_shaded(cr, kHullDark, cx - 34, cy - 40, cx + 34, cy - 30);
    outline(cr, 1.2);
    poly(cr, {s * 20, -78, s * 36, -82, s * 36, -76, s * 20, -72}, 1, 1, cx, cy);
    fill_shaded(cr, kHullDark, cx - 36, cy - 82, cx + 36, cy - 72);
    outline(cr, 1.2);
  }
  rounded_rect(cr, cx - 12, cy - 34, 24, 44, 11);
  fill_shaded(cr, wreck ? darker(kHull, 0.5) : kHull, cx - 12, cy - 34, cx + 12, cy + 10);
  outline(cr, 1.6);
  for (int k = 0; k < 3; ++k) {  // the sail's periscopes and masts
    cairo_arc(cr, cx, cy - 24 + k * 8, 2.2, 0, 2 * M_PI);
    set(cr, hex("#1c2028"));
    cairo_fill(cr);
  }
  const At bed = mount(stage2::small_craft, 33);
  rounded_rect(cr, cx + bed.x - 24, cy + bed.y - 17, 48, 34, 6);  // the hatch block's bed
  set(cr, hex("#1c2028"));
  cairo_fill_preserve(cr);
  outline(cr, 1.2);
  rivets(cr, cx, cy + 68, cx, cy + 82, 3);
  if (f == 1)  // water pouring off the casing
    for (int k = 0; k < 10; ++k) {
      const double y = cy - 70 + k * 15;
      for (double s : {-1.0, 1.0}) {
        cairo_arc(cr, cx + s * (sx * 0.6 + (k % 3) * 3), y, 3 + (k % 2), 0, 2 * M_PI);
        set(cr, with_alpha(kFoamW, 0.75));
        cairo_fill(cr);
      }
    }
  if (!wreck) eye(cr, cx, cy + 20, 4, kAmber, f);
  if (wreck) cairo_restore(cr);
}

// Set 33: the submarine's missile hatches, two lids over the tubes at the missiles' mounts
// (set 34); frame 0 shut, 1 open with the lids folded back.
void hatches(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double cx = c.width / 2.0, cy = c.height / 2.0;
  rounded_rect(cr, cx - 22, cy - 15, 44, 30, 5);
  fill_shaded(cr, kHull, cx - 22, cy - 15, cx + 22, cy + 15);
  outline(cr, 1.5);
  for (int k = 0; k < 2; ++k) {
    const At t = mount(stage2::small_craft, 34, k);
    const double hx = cx + t.x, hy = cy + t.y;
    cairo_arc(cr, hx, hy, 8, 0, 2 * M_PI);
    if (c.frame == 1) {
      set(cr, hex("#120c08"));
      cairo_fill(cr);
      glow(cr, hx, hy, 9, with_alpha(kGlow, 0.7));
      rounded_rect(cr, hx - 8, hy + (k ? -15 : 9), 16, 6, 2);  // the lid folded back
      fill_shaded(cr, kHullLight, hx - 8, hy - 15, hx + 8, hy + 15);
      outline(cr, 0.8);
    } else {
      fill_ball(cr, kHullLight, hx, hy, 8, hx - 2, hy - 2);
      outline(cr, 1.1);
      cairo_move_to(cr, hx - 5, hy);
      cairo_line_to(cr, hx + 5, hy);
      cairo_set_line_width(cr, 1);
      set(cr, with_alpha(kInk, 0.6));
      cairo_stroke(cr);
    }
  }
  cairo_rectangle(cr, cx - 2, cy - 12, 4, 24);
  set(cr, kOrange);
  cairo_fill(cr);
}

// Set 34: a missile in its open tube, seen nose-on from above.
void missile_in_tube(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double cx = c.width / 2.0, cy = c.height / 2.0;
  cairo_arc(cr, cx, cy, 6.5, 0, 2 * M_PI);
  fill_ball(cr, hex("#d8dde6"), cx, cy, 6.5, cx - 2, cy - 2);
  outline(cr, 1.1);
  for (int k = 0; k < 4; ++k) {  // the fins
    const double a = k * M_PI / 2 + M_PI / 4;
    cairo_move_to(cr, cx + std::cos(a) * 4, cy + std::sin(a) * 4);
    cairo_line_to(cr, cx + std::cos(a) * 7.5, cy + std::sin(a) * 7.5);
  }
  cairo_set_line_width(cr, 1.6);
  set(cr, kInk);
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, 2.6, 0, 2 * M_PI);
  set(cr, hex("#ff4030"));
  cairo_fill(cr);
}

// Set 31: the gunboat's radar mast: a lattice foot with a turning antenna (frames 0..3).
void radar_mast(const GeneratorCell& c);

// Set 40: a sea mine afloat: a horned sphere with a ring of foam; its lamp blinks (0/1).
void sea_mine(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double cx = c.width / 2.0, cy = c.height / 2.0;
  const int f = c.frame;
  for (int k = 0; k < 3; ++k) {
    cairo_arc(cr, cx, cy + 2, 15 + k * 3, 0, 2 * M_PI);
    cairo_set_line_width(cr, 1.5);
    set(cr, with_alpha(kFoamW, 0.35 - 0.1 * k));
    cairo_stroke(cr);
  }
  for (int k = 0; k < 8; ++k) {  // the contact horns
    const double a = k * M_PI / 4;
    cairo_move_to(cr, cx + std::cos(a) * 9, cy + std::sin(a) * 9);
    cairo_line_to(cr, cx + std::cos(a) * 15, cy + std::sin(a) * 15);
    cairo_set_line_width(cr, 2.6);
    set(cr, kInk);
    cairo_stroke(cr);
    cairo_arc(cr, cx + std::cos(a) * 15, cy + std::sin(a) * 15, 1.8, 0, 2 * M_PI);
    set(cr, hex("#c8ced8"));
    cairo_fill(cr);
  }
  cairo_arc(cr, cx, cy, 11, 0, 2 * M_PI);
  fill_ball(cr, hex("#3a3440"), cx, cy, 11, cx - 4, cy - 4);
  outline(cr, 1.4);
  cairo_arc(cr, cx, cy, 11, M_PI * 0.15, M_PI * 0.85);
  cairo_set_line_width(cr, 2.5);
  set(cr, kOrange);
  cairo_stroke(cr);
  if (f == 1) glow(cr, cx, cy - 2, 10, with_alpha(hex("#ff3040"), 0.9));
  cairo_arc(cr, cx, cy - 2, 3, 0, 2 * M_PI);
  set(cr, f == 1 ? hex("#ffd0d0") : hex("#802020"));
  cairo_fill(cr);
}

// ---------------------------------------------------------------- mid-stage boss 35 "TRIDENT"

// An armoured cruiser, nose down, drawn around its centre (0, 0). Its parts stand on rings at
// their mounts: the main turrets 36 fore and aft, the bridge 37 with its radar 38, and beside
// each turret its mine mortar 39. Where a part is shot away its dark ring is left.
At fore_turret() { return mount(stage2::trident, 36, stage2::TRIDENT_FORE_TURRET); }
At aft_turret() { return mount(stage2::trident, 36, stage2::TRIDENT_AFT_TURRET); }
At bridge_at() { return mount(stage2::trident, 37, stage2::TRIDENT_BRIDGE); }
At mortar_at(int turret) {
  return plus(mount(stage2::trident, 36, turret), mount(stage2::trident, 39, -1, turret));
}
const std::vector<double> kCruiserHull = {0.0, -0.98, 0.42, -0.95, 0.72, -0.78, 0.8, -0.3, 0.8, 0.3,
                                          0.66, 0.66, 0.34, 0.9, 0.0, 1.0};
constexpr double kCruiserSx = 84, kCruiserSy = 178;

void cruiser_hull(cairo_t* cr, int f, bool wreck) {
  if (!wreck) wake(cr, 0, -172, 70, 16, f);
  foam_ring(cr, kCruiserHull, kCruiserSx, kCruiserSy, 0, 0, f);
  sym_poly(cr, kCruiserHull, kCruiserSx, kCruiserSy + 3, 0, 5);
  set(cr, hex("#283040"));
  cairo_fill(cr);
  plate(cr, kCruiserHull, kCruiserSx, kCruiserSy, 0, 0, wreck ? darker(kHull, 0.5) : kHull, 2.0);
  if (!wreck)
    camo(cr, [&] { sym_poly(cr, kCruiserHull, kCruiserSx, kCruiserSy, 0, 0); }, -84, -178, 84, 178, 35);
  // The deck: planking between the armour belts.
  sym_poly(cr, {0.0, -0.92, 0.56, -0.82, 0.66, -0.3, 0.66, 0.3, 0.54, 0.62, 0.26, 0.84, 0.0, 0.93},
           kCruiserSx, kCruiserSy, 0, 0);
  set(cr, with_alpha(wreck ? hex("#2a2a2c") : kDeck, 0.6));
  cairo_fill(cr);
  cairo_set_line_width(cr, 0.8);
  set(cr, with_alpha(kInk, 0.35));
  for (int k = -5; k <= 5; ++k) {
    cairo_move_to(cr, k * 9, -150);
    cairo_line_to(cr, k * 9, 150);
  }
  cairo_stroke(cr);
  // Armour belts along the flanks, orange trim, the bow's anchors and the stern's helideck.
  for (double s : {-1.0, 1.0}) {
    poly(cr, {s * 62, -120, s * 72, -110, s * 72, 100, s * 60, 118}, 1, 1, 0, 0);
    fill_shaded(cr, kHullDark, -72, -120, 72, 118);
    outline(cr, 1.3);
    cairo_arc(cr, s * 14, 168, 3, 0, 2 * M_PI);
    set(cr, hex("#20242c"));
    cairo_fill(cr);
  }
  cairo_rectangle(cr, -30, -172, 60, 30);
  set(cr, with_alpha(hex("#3a4048"), 0.9));
  cairo_fill(cr);
  cairo_arc(cr, 0, -157, 11, 0, 2 * M_PI);
  cairo_set_line_width(cr, 2);
  set(cr, with_alpha(hex("#e8e0b0"), 0.8));
  cairo_stroke(cr);
  sym_poly(cr, {0.0, 0.94, 0.2, 0.86, 0.24, 0.88, 0.0, 0.97}, kCruiserSx, kCruiserSy, 0, 0);
  set(cr, kOrange);
  cairo_fill(cr);
  // Mount rings for every part: the turrets' barbettes, the bridge's base, the sponsons.
  auto ring = [&](double x, double y, double r) {
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    set(cr, hex("#1a1e26"));
    cairo_fill_preserve(cr);
    outline(cr, 1.6);
  };
  for (At t : {fore_turret(), aft_turret()}) ring(t.x, t.y, 34);
  for (int t : {stage2::TRIDENT_FORE_TURRET, stage2::TRIDENT_AFT_TURRET}) ring(mortar_at(t).x, mortar_at(t).y, 16);
  const At br = bridge_at();
  rounded_rect(cr, br.x - 40, br.y - 56, 80, 112, 10);
  set(cr, hex("#1a1e26"));
  cairo_fill_preserve(cr);
  outline(cr, 1.6);
  if (wreck) {
    burning(cr, 0, -20, 50, f, 351);
    burning(cr, 10, 90, 30, f + 1, 352);
  } else {
    vents(cr, -24, -46, 48, 14, 4, f);  // the reactor room under the bridge, seen through its base
    eye(cr, 0, 14, 11, kAmber, f);
    rivets(cr, -48, -130, -48, 130, 12);
    rivets(cr, 48, -130, 48, 130, 12);
  }
}

// Set 36: a triple main turret, pointing right.
void main_turret(cairo_t* cr, double x, double y, int f, bool flash) {
  turret_right(cr, x, y, 32, 3, 30, 7, kHullLight, f, flash);
  cairo_rectangle(cr, x - 26, y - 20, 8, 40);
  set(cr, with_alpha(kOrange, 0.85));
  cairo_fill(cr);
}

// Set 37: the armoured bridge, stepped decks and a funnel; its radar 38 stands on the ring at
// its mount.
void cruiser_bridge(cairo_t* cr, double ox, double oy, int f) {
  cairo_save(cr);
  cairo_translate(cr, ox, oy);
  rounded_rect(cr, -46, -60, 92, 124, 12);  // shadow
  set(cr, with_alpha(hex("#000000"), 0.35));
  cairo_fill(cr);
  plate(cr, {0.0, -0.95, 0.75, -0.9, 0.95, -0.5, 0.95, 0.7, 0.6, 0.98, 0.0, 0.98}, 44, 62, 0, -4, kHullLight, 2.0);
  camo(cr, [&] { sym_poly(cr, {0.0, -0.95, 0.75, -0.9, 0.95, -0.5, 0.95, 0.7, 0.6, 0.98, 0.0, 0.98}, 44, 62, 0, -4); },
       -44, -66, 44, 58, 37, 0.4);
  plate(cr, {0.0, -0.8, 0.7, -0.7, 0.8, 0.3, 0.5, 0.6, 0.0, 0.62}, 34, 48, 0, 2, kHull, 1.8);
  for (int k = 0; k < 6; ++k) {  // the bridge windows, facing the bow (down)
    rounded_rect(cr, -27 + k * 9.4, 26, 7, 5, 1.5);
    set(cr, with_alpha(hex("#ffd890"), 0.75 + 0.2 * ((k + f) % 2)));
    cairo_fill(cr);
  }
  cairo_rectangle(cr, -28, 24, 56, 1.5);
  set(cr, kInk);
  cairo_fill(cr);
  rounded_rect(cr, -14, -46, 28, 22, 9);  // funnel
  fill_shaded(cr, kHullDark, -14, -46, 14, -24);
  outline(cr, 1.5);
  rounded_rect(cr, -9, -42, 18, 12, 5);
  set(cr, hex("#141418"));
  cairo_fill(cr);
  glow(cr, 0, -36, 10, with_alpha(kGlow, 0.35 + 0.15 * (f % 2)));
  const At rm = mount(stage2::trident, 38);
  cairo_arc(cr, rm.x, rm.y, 12, 0, 2 * M_PI);  // the radar's mount
  set(cr, hex("#1a1e26"));
  cairo_fill_preserve(cr);
  outline(cr, 1.3);
  for (double s : {-1.0, 1.0}) eye(cr, s * 30, 8, 4, kAmber, f);
  cairo_restore(cr);
}

// Set 38: a rotating search radar (frames 0..3 turn it a quarter of its sweep).
void radar(cairo_t* cr, double x, double y, int f) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_arc(cr, 0, 0, 7, 0, 2 * M_PI);
  fill_ball(cr, kHull, 0, 0, 7, -2, -2);
  outline(cr, 1.2);
  cairo_rotate(cr, f * M_PI / 4);
  cairo_move_to(cr, -22, -4);
  cairo_curve_to(cr, -8, 4, 8, 4, 22, -4);
  cairo_line_to(cr, 22, 1);
  cairo_curve_to(cr, 8, 9, -8, 9, -22, 1);
  cairo_close_path(cr);
  fill_shaded(cr, hex("#c8d0dc"), -22, -4, 22, 9);
  outline(cr, 1.3);
  cairo_arc(cr, 0, 3, 2.5, 0, 2 * M_PI);
  set(cr, kOrange);
  cairo_fill(cr);
  cairo_restore(cr);
}

void radar_mast(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double cx = c.width / 2.0, cy = c.height / 2.0;
  cairo_arc(cr, cx, cy, 12, 0, 2 * M_PI);  // the lattice foot
  set(cr, hex("#20242c"));
  cairo_fill_preserve(cr);
  outline(cr, 1.2);
  for (int k = 0; k < 4; ++k) {
    const double a = k * M_PI / 2 + M_PI / 4;
    cairo_move_to(cr, cx + std::cos(a) * 11, cy + std::sin(a) * 11);
    cairo_line_to(cr, cx + std::cos(a) * 3, cy + std::sin(a) * 3);
  }
  cairo_set_line_width(cr, 1.4);
  set(cr, hex("#8e9ab0"));
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, 0.72, 0.72);
  radar(cr, 0, 0, c.frame);
  cairo_restore(cr);
}

void cruiser(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const std::string part = word(c, "part", "hull");
  const int f = c.frame + static_cast<int>(c.params.number("first", 0));
  cairo_save(cr);
  cairo_translate(cr, c.width / 2.0, c.height / 2.0);
  if (part == "hull") {
    cruiser_hull(cr, f, f == 1);
  } else if (part == "turret") {
    main_turret(cr, 0, 0, f, f == 1);
  } else if (part == "bridge") {
    cruiser_bridge(cr, 0, 0, f);  // its mount point at the picture's centre
  } else if (part == "radar") {
    radar(cr, 0, 0, f);
  } else if (part == "mortar") {  // a mine mortar: one short wide bore with a mine at its lip
    turret_right(cr, 0, 0, 13, 1, 14, 11, kHullLight, f, false);
    cairo_arc(cr, 19, 0, 4.5, 0, 2 * M_PI);
    set(cr, hex("#3a3440"));
    cairo_fill_preserve(cr);
    outline(cr, 1);
  } else if (c.params.errors) {
    c.params.errors->push_back("stage2_cruiser: unknown part '" + part + "'");
  }
  cairo_restore(cr);
}

// The whole cruiser as its parts assemble it (turrets and mortars trained down).
void trident_assembled(cairo_t* cr, int f, bool firing) {
  cruiser_hull(cr, f, false);
  const At br = bridge_at();
  cruiser_bridge(cr, br.x, br.y, f);
  const At rm = plus(br, mount(stage2::trident, 38));
  radar(cr, rm.x, rm.y, f);
  for (int t : {stage2::TRIDENT_FORE_TURRET, stage2::TRIDENT_AFT_TURRET}) {
    const At m = mount(stage2::trident, 36, t), g = mortar_at(t);
    cairo_save(cr);
    cairo_translate(cr, m.x, m.y);
    cairo_rotate(cr, M_PI / 2);
    main_turret(cr, 0, 0, f, firing && t == stage2::TRIDENT_FORE_TURRET);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, g.x, g.y);
    cairo_rotate(cr, M_PI / 2);
    turret_right(cr, 0, 0, 13, 1, 14, 11, kHullLight, f, false);
    cairo_restore(cr);
  }
}

// Set 41: the ace's escape craft, a slim interceptor climbing away (nose up), 4 frames of
// engine flicker and blinking wingtips.
void escape_craft(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const int f = c.frame;
  cairo_save(cr);
  cairo_translate(cr, 32, 64);
  cairo_scale(cr, 1, -1);
  flame_up(cr, -5, 12, 3, 10 + 3 * (f % 2), f);
  flame_up(cr, 5, 12, 3, 10 + 3 * ((f + 1) % 2), f);
  cairo_restore(cr);
  plate(cr, {0.0, -0.95, 0.18, -0.55, 0.3, 0.05, 0.95, 0.45, 0.9, 0.62, 0.3, 0.55, 0.22, 0.72, 0.0, 0.68}, 26, 28,
        32, 30, hex("#d6dce6"), 1.4);
  sym_poly(cr, {0.45, 0.3, 0.9, 0.5, 0.88, 0.58, 0.45, 0.42}, 26, 28, 32, 30);
  set(cr, kViolet);
  cairo_fill(cr);
  cairo_new_path(cr);
  cairo_arc(cr, 32, 18, 4.5, 0, 2 * M_PI);
  fill_ball(cr, hex("#c090ff"), 32, 18, 4.5, 30.5, 16.5);
  outline(cr, 1);
  for (double s : {-1.0, 1.0}) {
    cairo_arc(cr, 32 + s * 23, 44, 2, 0, 2 * M_PI);
    set(cr, (f / 2) % 2 ? kViolet : hex("#ffe080"));
    cairo_fill(cr);
  }
}

// Set 42: a hovercraft hangar on the quay, door to the south (toward the player); it is drawn
// faded out once destroyed, so there is no wreck frame. Frames 0/1 blink its lights.
void hangar(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double cx = c.width / 2.0, cy = c.height / 2.0;
  const int f = c.frame;
  const double hw = 92, top = cy - 96, bottom = cy + 84;
  rounded_rect(cr, cx - hw + 8, top + 10, hw * 2, bottom - top + 6, 8);  // shadow
  set(cr, with_alpha(hex("#000000"), 0.4));
  cairo_fill(cr);
  // Side walls, then the arched roof with its ribs under the snow.
  rounded_rect(cr, cx - hw, top, hw * 2, bottom - top, 6);
  fill_shaded(cr, kHullDark, cx - hw, top, cx + hw, bottom);
  outline(cr, 2);
  auto roof = [&] { rounded_rect(cr, cx - hw + 10, top + 6, hw * 2 - 20, bottom - top - 30, 30); };
  roof();
  cairo_pattern_t* p = cairo_pattern_create_linear(cx - hw, 0, cx + hw, 0);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.92, 0.95, 0.98);
  cairo_pattern_add_color_stop_rgb(p, 0.45, 0.82, 0.87, 0.92);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.55, 0.62, 0.72);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  outline(cr, 1.8);
  cairo_save(cr);
  roof();
  cairo_clip(cr);
  for (int k = 0; k < 9; ++k) {  // the ribs, showing as grey ridges through the snow
    const double y = top + 18 + k * 17;
    cairo_move_to(cr, cx - hw, y);
    cairo_line_to(cr, cx + hw, y);
    cairo_set_line_width(cr, 3);
    set(cr, with_alpha(hex("#7c8898"), 0.55));
    cairo_stroke(cr);
  }
  for (int k = 0; k < 3; ++k) {  // skylights
    rounded_rect(cr, cx - 36 + k * 26, top + 40, 20, 80, 4);
    set(cr, with_alpha(hex("#2c3648"), 0.9));
    cairo_fill(cr);
    rounded_rect(cr, cx - 34 + k * 26, top + 44, 16, 72, 3);
    set(cr, with_alpha(hex("#ffd080"), 0.25 + 0.15 * ((k + f) % 2)));
    cairo_fill(cr);
  }
  cairo_restore(cr);
  // The big door with hazard stripes, and the apron lights beside it.
  const double dy = bottom - 26;
  cairo_rectangle(cr, cx - 62, dy, 124, 24);
  set(cr, hex("#30363f"));
  cairo_fill_preserve(cr);
  outline(cr, 1.6);
  cairo_save(cr);
  cairo_rectangle(cr, cx - 62, dy, 124, 6);
  cairo_clip(cr);
  for (int k = 0; k < 12; ++k) {
    cairo_move_to(cr, cx - 64 + k * 12, dy + 6);
    cairo_line_to(cr, cx - 58 + k * 12, dy + 6);
    cairo_line_to(cr, cx - 52 + k * 12, dy);
    cairo_line_to(cr, cx - 58 + k * 12, dy);
    cairo_close_path(cr);
    set(cr, kOrange);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  for (int k = 0; k < 6; ++k) {
    cairo_rectangle(cr, cx - 60 + k * 20.6, dy + 8, 1.5, 15);
    set(cr, with_alpha(kInk, 0.7));
    cairo_fill(cr);
  }
  for (double s : {-1.0, 1.0}) {
    const double lx = cx + s * 76, ly = bottom - 12;
    glow(cr, lx, ly, 9, with_alpha(kAmber, (f + (s > 0)) % 2 ? 0.95 : 0.3));
    cairo_arc(cr, lx, ly, 2.5, 0, 2 * M_PI);
    set(cr, hex("#fff0c0"));
    cairo_fill(cr);
  }
  // Fleet marking on the roof: an orange chevron.
  sym_poly(cr, {0.0, -0.2, 0.5, 0.3, 0.35, 0.45, 0.0, 0.05}, 40, 24, cx, top + 150);
  set(cr, with_alpha(kOrange, 0.85));
  cairo_fill_preserve(cr);
  outline(cr, 1.2);
}

// ---------------------------------------------------------------- end boss 232 "LEVIATHAN"

// A flying sea fortress, nose down, drawn around its centre (0, 0). Every part's picture is
// centred on its mount (the shared table): the nacelles 233 with their turrets 235 and
// warhead racks 240, the bow armour 234 over the reactor with its bow cannon 238, the bridge
// tower 241 with its drone launch ring; the plasma lens 239 rides the cannon's muzzle and the
// escort drones 236 (with their rocket pods 237) fly free. The second form 242 carries its gun
// jaw 243 and on the jaw's claws the two emitters 244.
At lev(int type, int child_index = -1) { return mount(stage2::leviathan, type, child_index); }
const double kNacelleX = lev(233, stage2::LEVIATHAN_NACELLE_STARBOARD).x;
const double kNacelleY = lev(233, stage2::LEVIATHAN_NACELLE_STARBOARD).y;

void lev_hull(cairo_t* cr, int f) {  // 232, 192 x 352
  for (double s : {-1.0, 0.0, 1.0}) flame_up(cr, s * 34, -160, s == 0 ? 12 : 9, s == 0 ? 26 : 20, f + (s > 0));
  const std::vector<double> spine = {0.0, -0.92, 0.5, -0.9, 0.62, -0.6, 0.56, 0.2, 0.62, 0.6, 0.34, 0.96, 0.0, 1.0};
  plate(cr, spine, 92, 172, 0, 0, kHullDark, 2.0);
  // Struts out to the nacelles.
  for (double s : {-1.0, 1.0}) {
    poly(cr, {s * 50, -70, s * 92, -78, s * 92, -40, s * 50, -30}, 1, 1, 0, 0);
    fill_shaded(cr, kHull, -92, -78, 92, -30);
    outline(cr, 1.6);
    poly(cr, {s * 50, 20, s * 92, 16, s * 92, 44, s * 50, 50}, 1, 1, 0, 0);
    fill_shaded(cr, kHull, -92, 16, 92, 50);
    outline(cr, 1.6);
  }
  plate(cr, {0.0, -0.86, 0.34, -0.82, 0.4, 0.7, 0.0, 0.8}, 92, 172, 0, 0, kHull, 1.8);
  camo(cr, [&] { sym_poly(cr, {0.0, -0.86, 0.34, -0.82, 0.4, 0.7, 0.0, 0.8}, 92, 172, 0, 0); }, -40, -150, 40, 140,
       232, 0.4);
  for (double s : {-1.0, 0.0, 1.0}) {  // engine housings at the stern
    rounded_rect(cr, s * 34 - 12, -170, 24, 46, 8);
    fill_shaded(cr, kHullLight, s * 34 - 12, -170, s * 34 + 12, -124);
    outline(cr, 1.5);
  }
  // The reactor core under the bow armour (part 234), laid bare when the armour is gone.
  rounded_rect(cr, -38, 0, 76, 120, 14);
  set(cr, hex("#151a22"));
  cairo_fill_preserve(cr);
  outline(cr, 1.6);
  for (int k = 0; k < 4; ++k) {
    cairo_rectangle(cr, -30, 8 + k * 28, 60, 4);
    set(cr, with_alpha(darker(kHull, 0.3), 0.8));
    cairo_fill(cr);
  }
  const double rx = stage2::LEVIATHAN_REACTOR_DX, ry = stage2::LEVIATHAN_REACTOR_DY;
  cairo_arc(cr, rx, ry, 24, 0, 2 * M_PI);
  set(cr, hex("#0c1018"));
  cairo_fill_preserve(cr);
  outline(cr, 1.8);
  eye(cr, rx, ry, 16, kCore, f);
  vents(cr, -26, -120, 52, 18, 4, f);
  rivets(cr, -36, -110, -36, -10, 7);
  rivets(cr, 36, -110, 36, -10, 7);
  cairo_arc(cr, lev(241).x, lev(241).y, 36, 0, 2 * M_PI);  // the tower's footing
  set(cr, hex("#1a1e26"));
  cairo_fill_preserve(cr);
  outline(cr, 1.6);
}

void lev_nacelle(cairo_t* cr, int f, double ox, double oy) {  // 233, 96 x 224
  cairo_save(cr);
  cairo_translate(cr, ox, oy);
  flame_up(cr, 0, -100, 10, 22, f);
  const std::vector<double> pod = {0.0, -0.98, 0.55, -0.9, 0.8, -0.6, 0.8, 0.55, 0.5, 0.92, 0.0, 1.0};
  plate(cr, pod, 40, 106, 0, 0, kHull, 2.0);
  camo(cr, [&] { sym_poly(cr, pod, 40, 106, 0, 0); }, -40, -106, 40, 106, 233, 0.45);
  rounded_rect(cr, -14, -104, 28, 30, 8);
  fill_shaded(cr, kHullLight, -14, -104, 14, -74);
  outline(cr, 1.4);
  for (double s : {-1.0, 1.0}) {
    cairo_rectangle(cr, s * 30 - 3, -40, 6, 70);
    set(cr, kOrange);
    cairo_fill_preserve(cr);
    outline(cr, 1);
  }
  for (At m : {lev(235), lev(240)}) {  // mounts of the turret (235) and the rack (240)
    cairo_arc(cr, m.x, m.y, 20, 0, 2 * M_PI);
    set(cr, hex("#1a1e26"));
    cairo_fill_preserve(cr);
    outline(cr, 1.4);
  }
  eye(cr, 0, 4, 7, kAmber, f);
  rivets(cr, -22, -70, -22, 80, 7);
  rivets(cr, 22, -70, 22, 80, 7);
  cairo_restore(cr);
}

void lev_bow(cairo_t* cr, int f, double ox, double oy) {  // 234, 160 x 176 around (0, 96)
  cairo_save(cr);
  cairo_translate(cr, ox, oy);
  const std::vector<double> shell = {0.0, -0.98, 0.85, -0.92, 0.98, -0.3, 0.8, 0.45, 0.38, 0.95, 0.0, 0.99};
  plate(cr, shell, 76, 86, 0, 0, kHullLight, 2.0);
  camo(cr, [&] { sym_poly(cr, shell, 76, 86, 0, 0); }, -76, -86, 76, 86, 234, 0.5);
  plate(cr, {0.0, -0.7, 0.6, -0.62, 0.7, 0.1, 0.3, 0.7, 0.0, 0.74}, 76, 86, 0, 0, kHull, 1.6);
  for (double s : {-1.0, 1.0}) {  // armour seams and orange hazard chevrons
    cairo_move_to(cr, s * 20, -80);
    cairo_line_to(cr, s * 56, 30);
    cairo_set_line_width(cr, 1.2);
    set(cr, with_alpha(kInk, 0.6));
    cairo_stroke(cr);
    poly(cr, {s * 58, -60, s * 70, -60, s * 62, -40, s * 50, -40}, 1, 1, 0, 0);
    set(cr, kOrange);
    cairo_fill(cr);
  }
  cairo_arc(cr, lev(238).x, lev(238).y, 30, 0, 2 * M_PI);  // the bow cannon's barbette
  set(cr, hex("#1a1e26"));
  cairo_fill_preserve(cr);
  outline(cr, 1.6);
  for (double s : {-1.0, 1.0}) eye(cr, s * 44, -34, 5, kAmber, f);
  rivets(cr, -50, -70, 50, -70, 9);
  cairo_restore(cr);
}

void lev_tower(cairo_t* cr, int f, double ox, double oy) {  // 241, 160 x 128 around (0, -108)
  cairo_save(cr);
  cairo_translate(cr, ox, oy);
  const std::vector<double> deck = {0.0, -0.95, 0.7, -0.9, 0.98, -0.2, 0.9, 0.6, 0.5, 0.95, 0.0, 0.98};
  plate(cr, deck, 76, 56, 0, 0, kHullLight, 2.0);
  camo(cr, [&] { sym_poly(cr, deck, 76, 56, 0, 0); }, -76, -56, 76, 56, 241, 0.5);
  for (int k = 0; k < 7; ++k) {  // windows along the tower's forward face
    rounded_rect(cr, -42 + k * 12.4, 30, 9, 5, 1.5);
    set(cr, with_alpha(hex("#ffd890"), 0.7 + 0.25 * ((k + f) % 2)));
    cairo_fill(cr);
  }
  for (double s : {-1.0, 1.0}) {  // antenna masts
    cairo_move_to(cr, s * 56, -10);
    cairo_line_to(cr, s * 70, -44);
    cairo_set_line_width(cr, 2.4);
    set(cr, kInk);
    cairo_stroke(cr);
    cairo_arc(cr, s * 70, -44, 3, 0, 2 * M_PI);
    set(cr, (f + (s > 0)) % 2 ? hex("#ff4030") : hex("#ffe080"));
    cairo_fill(cr);
  }
  const At well = {double(stage2::LEVIATHAN_LAUNCH_DX), double(stage2::LEVIATHAN_LAUNCH_DY)};
  cairo_arc(cr, well.x, well.y, 22, 0, 2 * M_PI);  // the drones' launch well (236)
  set(cr, hex("#10141a"));
  cairo_fill_preserve(cr);
  outline(cr, 1.5);
  cairo_arc(cr, well.x, well.y, 17, 0, 2 * M_PI);
  cairo_set_line_width(cr, 3);
  set(cr, with_alpha(kOrange, 0.85));
  cairo_stroke(cr);
  for (int k = 0; k < 8; ++k) {  // landing lights round the well
    const double a = k * M_PI / 4;
    cairo_arc(cr, well.x + std::cos(a) * 20, well.y + std::sin(a) * 20, 1.6, 0, 2 * M_PI);
    set(cr, (k + f) % 2 ? hex("#ffe080") : hex("#604020"));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// Set 239: a plasma lens the bow cannon charges (4 frames of pulsing); set 237: an escort drone
// the tower sends (4 frames of its rotor ring); set 244: the second form's emitter.
void lev_lens(cairo_t* cr, int f) {
  glow(cr, 0, 0, 30, with_alpha(kCore, 0.35 + 0.1 * (f % 2)));
  for (int k = 0; k < 3; ++k) {
    const double a = k * 2 * M_PI / 3 + f * M_PI / 6;
    cairo_save(cr);
    cairo_rotate(cr, a);
    poly(cr, {8, -5, 24, -9, 27, 0, 24, 9, 8, 5}, 1, 1, 0, 0);
    fill_shaded(cr, kHullLight, 8, -9, 27, 9);
    outline(cr, 1.3);
    cairo_restore(cr);
  }
  cairo_arc(cr, 0, 0, 11, 0, 2 * M_PI);
  fill_ball(cr, hex("#a0f0ff"), 0, 0, 11, -4, -4);
  outline(cr, 1.4);
  glow(cr, 0, 0, 8, with_alpha(hex("#ffffff"), 0.8));
}

// Set 236: an escort drone pointing right (the game turns it along its flight), its rotor
// ring blurring over frames 0..3.
void lev_drone(cairo_t* cr, int f) {
  cairo_save(cr);
  cairo_rotate(cr, -M_PI / 2);  // drawn nose down, turned to point right
  cairo_arc(cr, 0, 0, 22, 0, 2 * M_PI);
  cairo_set_line_width(cr, 5);
  set(cr, hex("#2a2e36"));
  cairo_stroke_preserve(cr);
  outline(cr, 1.2);
  for (int k = 0; k < 4; ++k) {  // rotor blur
    const double a = k * M_PI / 2 + f * M_PI / 8;
    cairo_move_to(cr, std::cos(a) * 8, std::sin(a) * 8);
    cairo_line_to(cr, std::cos(a + 0.3) * 20, std::sin(a + 0.3) * 20);
  }
  cairo_set_line_width(cr, 3);
  set(cr, with_alpha(hex("#b8c0cc"), 0.6));
  cairo_stroke(cr);
  plate(cr, {0.0, -0.8, 0.5, -0.5, 0.6, 0.4, 0.0, 0.9}, 14, 14, 0, 0, kHull, 1.4);
  eye(cr, 0, 3, 4, kAmber, f);
  cairo_restore(cr);
}

// Set 237: the drone's rocket pod: a short tube of four rockets, nose down.
void lev_pod(cairo_t* cr) {
  rounded_rect(cr, -9, -12, 18, 24, 4);
  fill_shaded(cr, kHullDark, -9, -12, 9, 12);
  outline(cr, 1.3);
  for (int k = 0; k < 4; ++k) {
    const double x = -4.5 + (k % 2) * 9, y = 4 + (k / 2) * 5 - 5;
    cairo_arc(cr, x, y + 6, 2.4, 0, 2 * M_PI);
    set(cr, k % 2 ? kOrange : hex("#ff4030"));
    cairo_fill(cr);
  }
}

void lev_emitter(cairo_t* cr, int f) {
  for (int k = 0; k < 6; ++k) {
    cairo_save(cr);
    cairo_rotate(cr, k * M_PI / 3 + f * M_PI / 12);
    poly(cr, {10, -4, 26, -7, 28, 0, 26, 7, 10, 4}, 1, 1, 0, 0);
    fill_shaded(cr, k % 2 ? kHull : kHullLight, 10, -7, 28, 7);
    outline(cr, 1.2);
    cairo_restore(cr);
  }
  cairo_arc(cr, 0, 0, 12, 0, 2 * M_PI);
  fill_ball(cr, hex("#ff6a6a"), 0, 0, 12, -4, -4);
  outline(cr, 1.4);
  glow(cr, 0, 0, 18, with_alpha(hex("#ff4060"), 0.4 + 0.15 * (f % 2)));
}

// 242 "MAELSTROM": the fortress's escape core, a disc craft with a spinning blade ring.
void lev_core(cairo_t* cr, int f) {  // 192 x 192
  for (double s : {-1.0, 1.0}) flame_up(cr, s * 30, -74, 8, 18, f);
  cairo_arc(cr, 0, 0, 86, 0, 2 * M_PI);
  fill_shaded(cr, kHullDark, -86, -86, 86, 86);
  outline(cr, 2);
  for (int k = 0; k < 12; ++k) {
    cairo_save(cr);
    cairo_rotate(cr, k * M_PI / 6 + f * M_PI / 24);
    poly(cr, {48, -10, 84, -20, 88, -4, 52, 10}, 1, 1, 0, 0);
    fill_shaded(cr, k % 2 ? kHull : kHullLight, 48, -20, 88, 10);
    outline(cr, 1.3);
    cairo_restore(cr);
  }
  cairo_arc(cr, 0, 0, 50, 0, 2 * M_PI);
  fill_ball(cr, kHull, 0, 0, 50, -16, -18);
  outline(cr, 2);
  camo(cr, [&] { cairo_arc(cr, 0, 0, 50, 0, 2 * M_PI); }, -50, -50, 50, 50, 242, 0.4);
  for (int k = 0; k < 4; ++k) {
    const double a = k * M_PI / 2 + M_PI / 4;
    cairo_arc(cr, std::cos(a) * 36, std::sin(a) * 36, 4, 0, 2 * M_PI);
    set(cr, kOrange);
    cairo_fill(cr);
  }
  cairo_arc(cr, 0, 0, 26, 0, 2 * M_PI);
  set(cr, hex("#0c1018"));
  cairo_fill_preserve(cr);
  outline(cr, 1.8);
  eye(cr, 0, 0, 18, kCore, f);
}

void lev_jaw(cairo_t* cr, int f, double ox, double oy) {  // 243, 192 x 128 around (0, 44)
  cairo_save(cr);
  cairo_translate(cr, ox, oy);
  for (double s : {-1.0, 1.0}) {
    cairo_save(cr);
    cairo_scale(cr, s, 1);
    poly(cr, {10, -30, 70, -44, 92, -10, 80, 30, 40, 56, 14, 40}, 1, 1, 0, 0);
    fill_shaded(cr, kHullLight, 10, -44, 92, 56);
    outline(cr, 2);
    poly(cr, {24, -18, 66, -28, 78, -6, 66, 22, 36, 38}, 1, 1, 0, 0);
    fill_shaded(cr, kHull, 24, -28, 78, 38);
    outline(cr, 1.3);
    barrel(cr, 58, 20, 0.25, 0.97, 30, 9, 1.3);
    cairo_rectangle(cr, 30, -20, 30, 4);
    set(cr, kOrange);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  for (int k = 0; k < 2; ++k) {  // the emitters' sockets on the claws (244)
    const At m = lev(244, k);
    cairo_arc(cr, m.x, m.y, 20, 0, 2 * M_PI);
    set(cr, hex("#1a1e26"));
    cairo_fill_preserve(cr);
    outline(cr, 1.5);
  }
  for (double s : {-1.0, 1.0}) eye(cr, s * 54, 0, 5, kAmber, f);
  cairo_restore(cr);
}

void boss(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const std::string part = word(c, "part", "hull");
  const int f = c.frame;
  cairo_save(cr);
  cairo_translate(cr, c.width / 2.0, c.height / 2.0);
  if (part == "hull") lev_hull(cr, f);
  else if (part == "nacelle") lev_nacelle(cr, f, 0, 0);
  else if (part == "nacelle_turret") turret_right(cr, 0, 0, 17, 2, 22, 6, kHullLight, f, false);
  else if (part == "rack") box_launcher(GeneratorCell{cr, 0, 0, f, 1, c.params, c.ctx});
  else if (part == "bow") lev_bow(cr, f, 0, 0);
  else if (part == "cannon") turret_right(cr, 0, 0, 30, 1, 32, 14, kHullLight, f, false);
  else if (part == "lens") lev_lens(cr, f);
  else if (part == "tower") lev_tower(cr, f, 0, 0);
  else if (part == "pod") lev_pod(cr);
  else if (part == "drone") lev_drone(cr, f);
  else if (part == "core") lev_core(cr, f);
  else if (part == "jaw") lev_jaw(cr, f, 0, 0);
  else if (part == "emitter") lev_emitter(cr, f);
  else if (c.params.errors) c.params.errors->push_back("stage2_boss: unknown part '" + part + "'");
  cairo_restore(cr);
}

// The whole fortress as the parts assemble it, for the cut-in panels (guns trained down).
void turned_down(cairo_t* cr, At at, const std::function<void()>& draw) {
  cairo_save(cr);
  cairo_translate(cr, at.x, at.y);
  cairo_rotate(cr, M_PI / 2);
  draw();
  cairo_restore(cr);
}
void lev_assembled(cairo_t* cr, int f) {
  lev_hull(cr, f);
  const At tower = lev(241), bow = lev(234);
  lev_tower(cr, f, tower.x, tower.y);
  lev_bow(cr, f, bow.x, bow.y);
  turned_down(cr, plus(bow, lev(238)), [&] { turret_right(cr, 0, 0, 30, 1, 32, 14, kHullLight, f, false); });
  for (int k = 0; k < 2; ++k) {
    const At n = lev(233, k);
    lev_nacelle(cr, f, n.x, n.y);
    turned_down(cr, plus(n, lev(235)), [&] { turret_right(cr, 0, 0, 17, 2, 22, 6, kHullLight, f, false); });
    const At r = plus(n, lev(240));
    turned_down(cr, r, [&] { box_launcher(GeneratorCell{cr, 0, 0, f, 1, GeneratorParams{}, nullptr}); });
  }
}

void core_assembled(cairo_t* cr, int f) {
  lev_core(cr, f);
  const At jaw = lev(243);
  lev_jaw(cr, f, jaw.x, jaw.y);
  for (int k = 0; k < 2; ++k) {
    const At m = plus(jaw, lev(244, k));
    cairo_save(cr);
    cairo_translate(cr, m.x, m.y);
    lev_emitter(cr, f);
    cairo_restore(cr);
  }
}

// Review only (no game sheet uses it): a machine put together from its parts at their mounts.
void assembled(const GeneratorCell& c) {
  assembled_view(c, [](cairo_t* cr, const std::string& who, int frame) {
    if (who == "boss") lev_assembled(cr, frame);
    else if (who == "core") core_assembled(cr, frame);
    else trident_assembled(cr, frame, false);  // the mid-stage boss
  });
}

// ---------------------------------------------------------------- cut-in plates and panels

// Plates over a deep-sea band with orange rules; panels against a polar dusk.
void cutin(const GeneratorCell& c) {
  const CutinStyle style{{0.05, 0.2, 0.38, 1}, {0.03, 0.1, 0.22, 1}, kOrange,         hex("#ffffff"),
                         hex("#a8dcff"),       {0.1, 0.16, 0.3, 1},  {0.42, 0.26, 0.3, 1}};
  if (word(c, "kind", "plate") == "plate") {
    cutin_plate(c, style);
    return;
  }
  const std::string who = word(c, "who", "boss");
  cutin_panel(c, style, [&](cairo_t* cr) {
    if (who == "midboss") {
      trident_assembled(cr, 1, true);
    } else if (who == "core") {
      core_assembled(cr, 1);
    } else if (who == "bare") {  // the bow armour gone, the reactor open
      lev_hull(cr, 1);
      glow(cr, stage2::LEVIATHAN_REACTOR_DX, stage2::LEVIATHAN_REACTOR_DY, 70, with_alpha(kCore, 0.4));
      lev_tower(cr, 1, lev(241).x, lev(241).y);
    } else {
      lev_assembled(cr, 0);
    }
  });
}

}  // namespace

void register_stage2_generators() {
  register_stage2_tile_generators();
  register_generator("stage2_hovercraft", hovercraft);
  register_generator("stage2_mortar", mortar_pit);
  register_generator("stage2_battery", sea_battery);
  register_generator("stage2_battery_gun", battery_gun);
  register_generator("stage2_gunboat", gunboat);
  register_generator("stage2_deck_gun", deck_gun);
  register_generator("stage2_launcher", box_launcher);
  register_generator("stage2_radar_mast", radar_mast);
  register_generator("stage2_missile", missile_in_tube);
  register_generator("stage2_sea_mine", sea_mine);
  register_generator("stage2_submarine", submarine);
  register_generator("stage2_hatches", hatches);
  register_generator("stage2_cruiser", cruiser);
  register_generator("stage2_escape", escape_craft);
  register_generator("stage2_hangar", hangar);
  register_generator("stage2_boss", boss);
  register_generator("stage2_assembled", assembled);
  register_generator("stage2_cutin", cutin);
}

}  // namespace q4::assets
