// Stage 5's background tiles (data\hai_05.bmp): the crown of the tower at night, the Black Wing
// fleet's anchorage. Far below (layer 0) the night side of the world: moonlit cloud with city
// lights in its gaps, ribbons of aurora, and at the top of the map the curve of the world
// against the stars. Every band is one texture in every tile; the aurora's ribbon leaves and
// enters each tile at the same height, so ribbons run on from tile to tile. On the anchorage
// (layer 1, the ground) gunmetal hangar decks with landing lights, docking arms reaching out
// over the void with running lights, the armoured shell of the reactor dome and moored black
// warships, both drawn whole and cut into tiles. Mooring pylons, blast walls and beacon masts
// (layer 2) stop shots.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "art_stage_kit.h"

namespace q4::assets {
using namespace art;

namespace {

constexpr int T = kTile;

const Col kNight = hex("#050816"), kCloudLit = hex("#2a3658"), kCloudDark = hex("#0c1228");
const Col kCity = hex("#ffc060"), kAurora = hex("#3cffb4"), kAuroraTeal = hex("#28d0e0");
const Col kAuroraViolet = hex("#9a5cff"), kSpace = hex("#02030a"), kRim = hex("#58b8ff");
const Col kDeck = hex("#3a404e"), kDeckShade = hex("#252a36"), kSeam = hex("#12151c");
const Col kSteel = hex("#5c6476"), kSteelDark = hex("#2c313e"), kAmber = hex("#ffb040");
const Col kRunning = hex("#ff3848"), kCyan = hex("#48d8ff"), kHazard = hex("#e0a428");
const Col kBlackHull = hex("#1a1c24"), kGold = hex("#d8a840"), kReactor = hex("#7c6cff");

double smooth(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// ---------------------------------------------------------------- far below

// Night cloud seen from the crown: dark, moonlit on its tops.
Col night_at(double x, double y) {
  const double n = tiled_fbm(x, y, 501), m = tiled_fbm(x * 2, y * 2, 503);
  const double lit = std::clamp(n * 1.5 - 0.35 + 0.25 * m, 0.0, 1.0);
  return mix(kCloudDark, kCloudLit, lit * lit);
}

// The aurora's ribbon: its centre line crosses every tile edge at the same height, so any two
// aurora tiles side by side make one ribbon; it fades to nothing well inside the top and foot.
Col aurora_at(double x, double y, int variant) {
  const double w = 2 * M_PI * x / T;
  const double edge = std::sin(M_PI * x / T);  // 0 at both side edges: variants change nothing there
  const double centre = 32 + 7 * std::sin(w) + variant * 4 * edge * std::sin(2 * w);
  const double d = (y - centre) / (12 + 3 * std::cos(w));
  double a = std::exp(-d * d * 1.6) * smooth(std::min(y, T - y) / 14.0);
  // curtain rays: streaks across the ribbon that shimmer along it
  const double rays = 0.55 + 0.45 * tiled_noise(x / 4, 0, 16, 507);
  a *= rays;
  Col c = mix(kAurora, kAuroraTeal, smooth((y - centre + 6) / 18));
  if (y < centre - 6) c = mix(c, kAuroraViolet, smooth((centre - 6 - y) / 12) * 0.8);
  return mix(night_at(x, y), c, std::clamp(a * 0.62, 0.0, 0.62));
}

Col space_at(double x, double y) {
  const double n = tiled_fbm(x, y, 511);
  return mix(kSpace, hex("#0c1030"), n * 0.7);
}

void stars(cairo_t* cr, int n, uint32_t seed, double y_max = 60) {
  Rng rng(seed);
  for (int k = 0; k < n; ++k) {
    const double x = rng.range(4, 60), y = rng.range(4, y_max), r = rng.range(0.4, 1.2);
    glow(cr, x, y, r * 3, with_alpha(hex("#a8c8ff"), 0.4));
    cairo_arc(cr, x, y, r * 0.6, 0, 2 * M_PI);
    set(cr, hex("#ffffff"));
    cairo_fill(cr);
  }
}

// City lights glimpsed through a gap in the cloud: clusters along a few roads, clear of edges.
void city(cairo_t* cr, uint32_t seed) {
  paint_tile(cr, [&](double x, double y) {
    const double dx = (x - 32) / 22, dy = (y - 32) / 19;
    const double d = std::sqrt(dx * dx + dy * dy) + 0.3 * (tiled_fbm(x, y, seed) - 0.5);
    const Col ground = mix(hex("#04050c"), hex("#10121e"), tiled_fbm(x * 2, y * 2, seed + 3));
    return mix(ground, night_at(x, y), smooth((d - 0.55) * 2.5));
  });
  Rng rng(seed);
  for (int k = 0; k < 26; ++k) {
    const double a = rng.range(0, 2 * M_PI), r = rng.range(0, 14);
    const double x = 32 + r * std::cos(a) * 1.2, y = 32 + r * std::sin(a);
    glow(cr, x, y, rng.range(1.5, 3.5), with_alpha(kCity, rng.range(0.4, 0.9)));
  }
  cairo_set_line_width(cr, 0.8);
  set(cr, with_alpha(kCity, 0.45));
  cairo_move_to(cr, 14, 36);
  cairo_curve_to(cr, 24, 30, 40, 36, 50, 26);
  cairo_move_to(cr, 30, 16);
  cairo_line_to(cr, 34, 48);
  cairo_stroke(cr);
}

// The curve of the world along the top of the map: one arc over the map's 13 columns, each
// tile a slice of it (column `col`). Stars above, the thin bright rim of the atmosphere, the
// aurora's glow just under it, the night side below fading into the cloud texture by the foot.
void limb(cairo_t* cr, int col) {
  const double half = 13 * T / 2.0;
  auto limb_y = [&](double x) {
    const double u = (col * T + x - half) / half;
    return 14 + 36 * u * u;
  };
  paint_tile(cr, [&](double x, double y) {
    const double ly = limb_y(x);
    if (y < ly) {
      const Col sky = space_at(x, y);
      const double halo = std::exp(-(ly - y) / 5.0);
      return mix(sky, kRim, halo * 0.55);
    }
    const double depth = y - ly;
    Col below = mix(hex("#0a1430"), night_at(x, y), smooth(depth / std::max(8.0, T - ly)));
    below = mix(below, kAurora, 0.35 * std::exp(-std::pow((depth - 7) / 4.0, 2)));
    below = mix(below, hex("#c8ecff"), std::exp(-depth / 1.2) * 0.9);
    return below;
  });
  Rng rng(731 + col);
  for (int k = 0; k < 6; ++k) {
    const double x = rng.range(3, 61), y = rng.range(2, 60);
    if (y > limb_y(x) - 6) continue;
    glow(cr, x, y, 2.5, with_alpha(hex("#a8c8ff"), 0.5));
    cairo_arc(cr, x, y, 0.6, 0, 2 * M_PI);
    set(cr, hex("#ffffff"));
    cairo_fill(cr);
  }
}

// ---------------------------------------------------------------- the anchorage

Col deck_at(double x, double y, uint32_t seed) {
  const double n = tiled_fbm(x, y, seed);
  Col c = mix(kDeckShade, kDeck, 0.45 + 0.5 * n);
  const double sx = std::fmod(x, 32.0), sy = std::fmod(y, 16.0);
  if (sx < 1.2 || sy < 1.0) c = mix(c, kSeam, 0.7);
  else if (sx < 2.2 || sy < 2.0) c = lighter(c, 0.12);
  // a cold sheen from the sky
  return mix(c, hex("#4a6088"), 0.12 * (1 - y / T));
}

void light(cairo_t* cr, double x, double y, double r, Col c) {
  glow(cr, x, y, r * 3, with_alpha(c, 0.5));
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  set(cr, lighter(c, 0.5));
  cairo_fill(cr);
}

// A deck with its open sides (1 north, 2 east, 4 south, 8 west) cut away to the void, a dark
// lip and a row of amber edge lights along each open side.
void deck(cairo_t* cr, int open, uint32_t seed) {
  const double x0 = (open & 8) ? 6 : 0, x1 = (open & 2) ? T - 6 : T;
  const double y0 = (open & 1) ? 6 : 0, y1 = (open & 4) ? T - 6 : T;
  cairo_save(cr);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_clip(cr);
  paint_tile(cr, [&](double x, double y) { return deck_at(x, y, seed); });
  cairo_restore(cr);
  auto edge = [&](double ax, double ay, double bx, double by, double nx, double ny) {
    cairo_move_to(cr, ax, ay);
    cairo_line_to(cr, bx, by);
    cairo_line_to(cr, bx + nx * 5, by + ny * 5);
    cairo_line_to(cr, ax + nx * 5, ay + ny * 5);
    cairo_close_path(cr);
    set(cr, hex("#0e1018"));
    cairo_fill(cr);
    cairo_move_to(cr, ax, ay);
    cairo_line_to(cr, bx, by);
    cairo_set_line_width(cr, 2);
    set(cr, kSteel);
    cairo_stroke(cr);
    for (int k = 0; k < 4; ++k) {
      const double t = (k + 0.5) / 4;
      light(cr, ax + (bx - ax) * t - nx * 3, ay + (by - ay) * t - ny * 3, 1.3, kAmber);
    }
  };
  if (open & 1) edge(x0, y0, x1, y0, 0, -1);
  if (open & 4) edge(x0, y1, x1, y1, 0, 1);
  if (open & 8) edge(x0, y0, x0, y1, -1, 0);
  if (open & 2) edge(x1, y0, x1, y1, 1, 0);
}

void deck_mark(cairo_t* cr, const std::string& mark) {
  if (mark == "guide") {  // landing guide lights: a lane of chevrons toward the hangars
    for (double x : {14.0, 50.0})
      for (int k = 0; k < 4; ++k) light(cr, x, 8 + k * 16, 1.5, kCyan);
    for (int k = 0; k < 2; ++k) {
      const double y = 18 + k * 28;
      cairo_move_to(cr, 22, y);
      cairo_line_to(cr, 32, y - 8);
      cairo_line_to(cr, 42, y);
      cairo_set_line_width(cr, 3);
      set(cr, with_alpha(hex("#e8f0ff"), 0.55));
      cairo_stroke(cr);
    }
  } else if (mark == "hazard") {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 26, T, 12);
    cairo_clip(cr);
    for (int k = -2; k < 10; ++k) {
      cairo_move_to(cr, k * 12, 38);
      cairo_line_to(cr, k * 12 + 6, 38);
      cairo_line_to(cr, k * 12 + 18, 26);
      cairo_line_to(cr, k * 12 + 12, 26);
      cairo_close_path(cr);
      set(cr, with_alpha(kHazard, 0.85));
      cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_rectangle(cr, 0, 25, T, 1);
    cairo_rectangle(cr, 0, 38, T, 1);
    set(cr, kSeam);
    cairo_fill(cr);
  } else if (mark == "pad") {  // a landing pad: ring, corner lights, the fleet's wing mark
    cairo_arc(cr, 32, 32, 22, 0, 2 * M_PI);
    set(cr, with_alpha(hex("#14171f"), 0.8));
    cairo_fill(cr);
    cairo_arc(cr, 32, 32, 22, 0, 2 * M_PI);
    cairo_set_line_width(cr, 2.5);
    set(cr, with_alpha(kHazard, 0.9));
    cairo_stroke(cr);
    for (int k = 0; k < 8; ++k) {
      const double a = k * M_PI / 4;
      light(cr, 32 + 22 * std::cos(a), 32 + 22 * std::sin(a), 1.2, kRunning);
    }
    // the Black Wing: a stylised pair of swept wings
    for (double s : {-1.0, 1.0}) {
      cairo_move_to(cr, 32, 26);
      cairo_line_to(cr, 32 + s * 16, 20);
      cairo_line_to(cr, 32 + s * 12, 30);
      cairo_line_to(cr, 32 + s * 15, 38);
      cairo_line_to(cr, 32, 36);
      cairo_close_path(cr);
      set(cr, with_alpha(hex("#c8d0e0"), 0.7));
      cairo_fill(cr);
    }
  } else if (mark == "hangar") {  // a hangar bay: a sunken lit well with the door leaves open
    rounded_rect(cr, 8, 10, 48, 44, 3);
    set(cr, hex("#0a0c12"));
    cairo_fill_preserve(cr);
    outline(cr, 1.5);
    glow(cr, 32, 34, 26, with_alpha(hex("#ffa850"), 0.35));
    for (int k = 0; k < 5; ++k) {
      cairo_rectangle(cr, 12, 16 + k * 8, 40, 1.5);
      set(cr, with_alpha(hex("#ffd090"), 0.25));
      cairo_fill(cr);
    }
    for (double x : {4.0, 52.0}) {  // the door leaves slid aside
      cairo_rectangle(cr, x, 8, 8, 48);
      fill_shaded(cr, kSteel, x, 8, x + 8, 8, 0.3, 0.4);
      outline(cr, 1.2);
    }
    light(cr, 8, 6, 1.4, kRunning);
    light(cr, 56, 6, 1.4, kRunning);
  }
}

// A docking arm: a lattice beam out over the void with running lights; `run` is ew, ns or
// cross (a junction hub).
void arm(cairo_t* cr, const std::string& run) {
  auto beam = [&](bool vertical) {
    cairo_save(cr);
    if (!vertical) {
      cairo_translate(cr, T, 0);
      cairo_rotate(cr, M_PI / 2);
    }
    cairo_rectangle(cr, 20, 0, 24, T);
    set(cr, with_alpha(hex("#0c0e14"), 0.55));
    cairo_fill(cr);
    for (double x : {20.0, 44.0}) {
      cairo_rectangle(cr, x - 3, 0, 6, T);
      fill_shaded(cr, kSteel, x - 3, 0, x + 3, 0, 0.35, 0.5);
      outline(cr, 1);
    }
    for (int k = 0; k < 2; ++k) {
      const double y = k * 32;
      cairo_move_to(cr, 20, y + 3);
      cairo_line_to(cr, 44, y + 29);
      cairo_move_to(cr, 44, y + 3);
      cairo_line_to(cr, 20, y + 29);
      cairo_set_line_width(cr, 2.5);
      set(cr, kSteelDark);
      cairo_stroke(cr);
      cairo_rectangle(cr, 18, y, 28, 3);
      set(cr, kSteel);
      cairo_fill(cr);
    }
    // the walkway's strip lights along its spine
    for (int k = 0; k < 4; ++k) light(cr, 32, 8 + k * 16, 1.2, k % 2 ? kCyan : kRunning);
    cairo_restore(cr);
  };
  if (run == "ns" || run == "cross") beam(true);
  if (run == "ew" || run == "cross") beam(false);
  if (run == "cross") {
    rounded_rect(cr, 14, 14, 36, 36, 6);
    fill_shaded(cr, kDeck, 14, 14, 50, 50, 0.3, 0.4);
    outline(cr, 1.5);
    cairo_arc(cr, 32, 32, 9, 0, 2 * M_PI);
    set(cr, hex("#101218"));
    cairo_fill(cr);
    light(cr, 32, 32, 3, kAmber);
  }
}

// The reactor dome's outer shell, 192 x 192 pixels whole (3 x 3 tiles): armoured petals round
// a crown cap, the reactor's light leaking at the seams. Drawn around (96, 96).
void dome(cairo_t* cr) {
  const double cx = 96, cy = 96;
  glow(cr, cx, cy, 100, with_alpha(kReactor, 0.25));
  cairo_arc(cr, cx, cy, 92, 0, 2 * M_PI);
  set(cr, hex("#0c0e16"));
  cairo_fill(cr);
  const int petals = 12;
  for (int k = 0; k < petals; ++k) {
    const double a0 = k * 2 * M_PI / petals + 0.03, a1 = (k + 1) * 2 * M_PI / petals - 0.03;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, 88, a0, a1);
    cairo_arc_negative(cr, cx, cy, 34, a1, a0);
    cairo_close_path(cr);
    const double am = (a0 + a1) / 2;
    // lit from the upper left
    const double lit = 0.5 + 0.5 * std::cos(am + 3 * M_PI / 4);
    fill_shaded(cr, mix(hex("#2a2f3c"), hex("#5a6274"), lit), cx + 88 * std::cos(am), cy + 88 * std::sin(am),
                cx + 34 * std::cos(am), cy + 34 * std::sin(am), 0.2, 0.3);
    outline(cr, 1.4);
    // rivets along the petal and a vent slot glowing from within
    for (int j = 0; j < 3; ++j) {
      const double r = 44 + j * 14;
      cairo_arc(cr, cx + r * std::cos(am), cy + r * std::sin(am), 1.3, 0, 2 * M_PI);
      set(cr, with_alpha(hex("#9aa4b8"), 0.8));
      cairo_fill(cr);
    }
    const double vr = 74;
    glow(cr, cx + vr * std::cos(a0 - 0.03), cy + vr * std::sin(a0 - 0.03), 5, with_alpha(hex("#b8a8ff"), 0.7));
  }
  // the seams between petals glow violet
  for (int k = 0; k < petals; ++k) {
    const double a = k * 2 * M_PI / petals;
    cairo_move_to(cr, cx + 36 * std::cos(a), cy + 36 * std::sin(a));
    cairo_line_to(cr, cx + 87 * std::cos(a), cy + 87 * std::sin(a));
    cairo_set_line_width(cr, 1.2);
    set(cr, with_alpha(hex("#a898ff"), 0.75));
    cairo_stroke(cr);
  }
  cairo_arc(cr, cx, cy, 90, 0, 2 * M_PI);
  cairo_set_line_width(cr, 3);
  set(cr, kSteelDark);
  cairo_stroke(cr);
  for (int k = 0; k < 16; ++k) {
    const double a = k * 2 * M_PI / 16 + 0.1;
    light(cr, cx + 90 * std::cos(a), cy + 90 * std::sin(a), 1.4, k % 2 ? kRunning : kAmber);
  }
  // the crown cap
  cairo_arc(cr, cx, cy, 32, 0, 2 * M_PI);
  fill_ball(cr, hex("#3c4254"), cx, cy, 32, cx - 10, cy - 12);
  outline(cr, 1.6);
  for (int k = 0; k < 6; ++k) {
    const double a = k * M_PI / 3 + M_PI / 6;
    rounded_rect(cr, cx + 18 * std::cos(a) - 4, cy + 18 * std::sin(a) - 4, 8, 8, 2);
    set(cr, hex("#14161e"));
    cairo_fill(cr);
    glow(cr, cx + 18 * std::cos(a), cy + 18 * std::sin(a), 4, with_alpha(kReactor, 0.8));
  }
  cairo_arc(cr, cx, cy, 8, 0, 2 * M_PI);
  fill_ball(cr, hex("#c8c0ff"), cx, cy, 8, cx - 2, cy - 3);
  outline(cr, 1.2);
}

// A moored black warship, 128 x 256 whole (2 x 4 tiles), nose up toward the crown: a long
// lacquer-black hull caught by a cold rim light, gold trim, dark turrets, the bridge, red
// running lights; its drive cold. Drawn around (64, 128).
void warship(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, 64, 128);
  // shadow on the void below
  sym_poly(cr, {0, -118, 18, -90, 34, -30, 40, 40, 36, 100, 22, 122}, 1, 1, 6, 8);
  set(cr, with_alpha(hex("#000000"), 0.45));
  cairo_fill(cr);
  sym_poly(cr, {0, -120, 16, -94, 32, -34, 38, 36, 34, 98, 20, 120}, 1, 1, 0, 0);
  fill_shaded(cr, kBlackHull, -38, -120, 38, 120, 0.18, 0.3);
  outline(cr, 2);
  // rim light on the port side (the moon is upper left)
  sym_poly(cr, {0, -117, 14, -92, 30, -33, 35, 36, 31, 96, 18, 117}, 1, 1, 0, 0);
  cairo_set_line_width(cr, 1.2);
  set(cr, with_alpha(kRim, 0.45));
  cairo_stroke(cr);
  // the deck line and gold trim
  sym_poly(cr, {0, -96, 10, -80, 20, -30, 22, 60, 14, 96}, 1, 1, 0, 0);
  set(cr, hex("#262934"));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.5);
  set(cr, with_alpha(kGold, 0.85));
  cairo_stroke(cr);
  // turrets fore and aft, barrels forward
  for (double y : {-60.0, -28.0, 62.0}) {
    for (double dx : {-3.5, 3.5}) barrel(cr, dx, y, 0, -1, 20, 3, 1);
    cairo_arc(cr, 0, y, 9, 0, 2 * M_PI);
    fill_ball(cr, hex("#30343e"), 0, y, 9, -3, y - 3);
    outline(cr, 1.2);
  }
  // the bridge tower
  rounded_rect(cr, -12, 4, 24, 36, 4);
  fill_shaded(cr, hex("#2e3240"), -12, 4, 12, 40, 0.3, 0.4);
  outline(cr, 1.4);
  for (int k = 0; k < 4; ++k) {
    cairo_rectangle(cr, -8 + k * 4.5, 10, 2.5, 2);
    set(cr, with_alpha(hex("#ffe0a0"), 0.9));
    cairo_fill(cr);
  }
  // the fleet's mark, a gold wing, on the foredeck
  for (double s : {-1.0, 1.0}) {
    cairo_move_to(cr, 0, -86);
    cairo_line_to(cr, s * 9, -90);
    cairo_line_to(cr, s * 6, -82);
    cairo_close_path(cr);
    set(cr, kGold);
    cairo_fill(cr);
  }
  // cold drive bells at the stern
  for (double x : {-14.0, 0.0, 14.0}) {
    cairo_arc(cr, x, 112, 6, 0, 2 * M_PI);
    set(cr, hex("#0c0d12"));
    cairo_fill_preserve(cr);
    outline(cr, 1.2);
    glow(cr, x, 112, 5, with_alpha(hex("#4060a0"), 0.5));
  }
  // running lights: red to port, green to starboard, white at the masthead
  for (double y : {-40.0, 0.0, 40.0, 80.0}) {
    light(cr, -34 - (y > 60 ? -2 : 0), y, 1.4, kRunning);
    light(cr, 34 + (y > 60 ? -2 : 0), y, 1.4, hex("#40ff90"));
  }
  light(cr, 0, 22, 1.8, hex("#ffffff"));
  cairo_restore(cr);
}

// A smaller picket moored in a slip, 64 x 192 (1 x 3 tiles), nose up. Drawn around (32, 96).
void picket(cairo_t* cr) {
  cairo_save(cr);
  cairo_translate(cr, 32, 96);
  sym_poly(cr, {0, -86, 12, -60, 20, -10, 22, 50, 14, 84}, 1, 1, 5, 6);
  set(cr, with_alpha(hex("#000000"), 0.45));
  cairo_fill(cr);
  sym_poly(cr, {0, -88, 11, -62, 19, -12, 21, 48, 13, 84}, 1, 1, 0, 0);
  fill_shaded(cr, kBlackHull, -21, -88, 21, 84, 0.18, 0.3);
  outline(cr, 1.8);
  cairo_move_to(cr, -16, -30);
  cairo_line_to(cr, -18, 50);
  cairo_move_to(cr, 16, -30);
  cairo_line_to(cr, 18, 50);
  cairo_set_line_width(cr, 1.2);
  set(cr, with_alpha(kGold, 0.8));
  cairo_stroke(cr);
  for (double y : {-44.0, 36.0}) {
    barrel(cr, 0, y, 0, -1, 16, 3, 1);
    cairo_arc(cr, 0, y, 7, 0, 2 * M_PI);
    fill_ball(cr, hex("#30343e"), 0, y, 7, -2, y - 2);
    outline(cr, 1.1);
  }
  rounded_rect(cr, -8, -10, 16, 26, 3);
  fill_shaded(cr, hex("#2e3240"), -8, -10, 8, 16, 0.3, 0.4);
  outline(cr, 1.2);
  for (double y : {-20.0, 20.0, 60.0}) {
    light(cr, -19, y, 1.2, kRunning);
    light(cr, 19, y, 1.2, hex("#40ff90"));
  }
  for (double x : {-7.0, 7.0}) {
    cairo_arc(cr, x, 78, 4.5, 0, 2 * M_PI);
    set(cr, hex("#0c0d12"));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// ---------------------------------------------------------------- walls

// A mooring pylon: a squat armoured block with a clamp ring and a beacon.
void pylon(cairo_t* cr) {
  const double half = 20, face = 8, radius = 6;
  wall_shadow_and_face(cr, 0, true, half, face, radius, hex("#1c202a"));
  wall_outline(cr, 0, true, half, face, radius, 0, 0);
  fill_shaded(cr, hex("#4c5466"), 0, 0, T, T, 0.3, 0.3);
  outline(cr, 1.5);
  cairo_arc(cr, 32, 28, 14, 0, 2 * M_PI);
  set(cr, hex("#1a1d26"));
  cairo_fill_preserve(cr);
  outline(cr, 1.2);
  cairo_arc(cr, 32, 28, 8, 0, 2 * M_PI);
  fill_ball(cr, kSteel, 32, 28, 8, 29, 25);
  outline(cr, 1);
  for (double x : {12.0, 52.0}) rivets(cr, x, 10, x, 44, 5, hex("#c0c8d8"));
  light(cr, 32, 28, 2.5, kRunning);
}

// A blast wall along its run (bit 0 north, 1 east, 2 south, 3 west), with hazard paint.
void blast_wall(cairo_t* cr, int arms) {
  const double half = 12, face = 8, radius = 4;
  wall_shadow_and_face(cr, arms, false, half, face, radius, hex("#1c202a"));
  wall_outline(cr, arms, false, half, face, radius, 0, 0);
  fill_shaded(cr, hex("#545c70"), 0, 0, T, T, 0.3, 0.25);
  cairo_set_line_width(cr, 1.5);
  set(cr, kInk);
  cairo_stroke(cr);
  cairo_save(cr);
  wall_outline(cr, arms, false, half, face, radius, 0, 0);
  cairo_clip(cr);
  for (int k = -4; k < 12; ++k) {
    cairo_move_to(cr, k * 10, 0);
    cairo_line_to(cr, k * 10 + 5, 0);
    cairo_line_to(cr, k * 10 + 5 + T, T);
    cairo_line_to(cr, k * 10 + T, T);
    cairo_close_path(cr);
    set(cr, with_alpha(kHazard, 0.22));
    cairo_fill(cr);
  }
  cairo_restore(cr);
  if (arms & 10) rivets(cr, 6, 26, 58, 26, 7, hex("#c0c8d8"));
  if (arms & 5) rivets(cr, 26, 6, 26, 58, 7, hex("#c0c8d8"));
  light(cr, 32, 28, 1.8, kAmber);
}

// A beacon mast: a lattice foot and a red beacon that the fleet's pilots steer by.
void beacon(cairo_t* cr) {
  cairo_arc(cr, 36, 40, 16, 0, 2 * M_PI);
  set(cr, with_alpha(hex("#000000"), 0.35));
  cairo_fill(cr);
  cairo_arc(cr, 32, 34, 16, 0, 2 * M_PI);
  fill_ball(cr, kSteel, 32, 34, 16, 26, 28);
  outline(cr, 1.5);
  for (int k = 0; k < 3; ++k) {
    const double a = k * 2 * M_PI / 3 - M_PI / 2;
    cairo_move_to(cr, 32, 34);
    cairo_line_to(cr, 32 + 22 * std::cos(a), 34 + 22 * std::sin(a));
    cairo_set_line_width(cr, 3);
    set(cr, kSteelDark);
    cairo_stroke(cr);
  }
  cairo_arc(cr, 32, 34, 8, 0, 2 * M_PI);
  fill_ball(cr, hex("#2c303c"), 32, 34, 8, 30, 31);
  outline(cr, 1.2);
  glow(cr, 32, 34, 20, with_alpha(kRunning, 0.45));
  light(cr, 32, 34, 3.5, kRunning);
}

// Pictures bigger than a tile are drawn whole and cut: cell (i, j) of a w x h tile block.
void slice(cairo_t* cr, int i, int j, const std::function<void(cairo_t*)>& whole) {
  cairo_save(cr);
  cairo_translate(cr, -i * T, -j * T);
  whole(cr);
  cairo_restore(cr);
}

void stage5_tile(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const std::string kind = word(c, "kind", "night");
  const uint32_t seed = static_cast<uint32_t>(c.params.number("seed", 1));
  const int i = static_cast<int>(c.params.number("i", 0)), j = static_cast<int>(c.params.number("j", 0));
  if (kind == "night") {
    paint_tile(cr, [&](double x, double y) { return night_at(x, y); });
  } else if (kind == "city") {
    city(cr, 521 + seed);
  } else if (kind == "aurora") {
    paint_tile(cr, [&](double x, double y) { return aurora_at(x, y, static_cast<int>(seed % 3)); });
  } else if (kind == "space") {
    paint_tile(cr, [&](double x, double y) { return space_at(x, y); });
    stars(cr, 5 + static_cast<int>(seed % 5), seed);
  } else if (kind == "limb") {
    limb(cr, static_cast<int>(c.params.number("col", 6)));
  } else if (kind == "deck") {
    deck(cr, static_cast<int>(c.params.number("open", 0)), 541 + seed % 3);
    deck_mark(cr, word(c, "mark", ""));
  } else if (kind == "arm") {
    arm(cr, word(c, "run", "ew"));
  } else if (kind == "dome") {
    slice(cr, i, j, dome);
  } else if (kind == "warship") {
    slice(cr, i, j, warship);
  } else if (kind == "picket") {
    slice(cr, i, j, picket);
  } else if (kind == "pylon") {
    pylon(cr);
  } else if (kind == "blast_wall") {
    blast_wall(cr, static_cast<int>(c.params.number("arms", 10)));
  } else if (kind == "beacon") {
    beacon(cr);
  } else if (c.params.errors) {
    c.params.errors->push_back("stage5_tile: unknown kind '" + kind + "'");
  }
}

}  // namespace

void register_stage5_tile_generators() { register_generator("stage5_tile", stage5_tile); }

}  // namespace q4::assets
