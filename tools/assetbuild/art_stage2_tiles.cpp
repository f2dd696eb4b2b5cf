// Stage 2's background tiles (data\hai_02.bmp): a frozen naval harbour. Dark cold sea with
// drifting floes between snowbound shores (layer 0), concrete quays, piers and platforms built
// out over the water (layer 1), and sea walls, bunkers, fuel tanks and crane gantries that
// stop shots (layer 2). Every texture repeats every 64 pixels, so tiles meet without seams;
// features inside a tile keep clear of its edges unless the neighbour continues them.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "art_stage_kit.h"

namespace q4::assets {
using namespace art;

namespace {

constexpr int T = kTile;

const Col kSeaDeep = hex("#0f2a40"), kSeaMid = hex("#1b4462"), kShallow = hex("#2f7088");
// Foam is a greyed sea-green, never the near-white of the pale bead bullets.
const Col kFoam = hex("#88a8b8"), kSnow = hex("#e6eef4"), kSnowShade = hex("#a9bccd");
const Col kRock = hex("#3c4450"), kConcrete = hex("#8a929c"), kQuayFace = hex("#4a525e");
const Col kIce = hex("#cfe3f0"), kIceShade = hex("#8fb2c9"), kRust = hex("#b04a2c");
const Col kWallTop = hex("#a8b0ba"), kWallFace = hex("#525a66"), kMarker = hex("#e0b028");

// The sea: slow swells and ripples, the same function in every tile so water meets water.
Col sea_at(double x, double y) {
  const double n = tiled_fbm(x, y, 201);
  const double swell = std::sin((y / T) * 2 * M_PI + std::sin(x / T * 2 * M_PI) * 0.9 + n * 2.5) * 0.5 + 0.5;
  Col c = mix(kSeaDeep, kSeaMid, 0.6 * n + 0.25 * swell);
  // Thin crests catching the light here and there.
  const double crest = tiled_noise(x / 4, y / 2, 16, 207);
  if (swell > 0.9 && crest > 0.55) c = mix(c, hex("#5f94b4"), (swell - 0.9) * 4 * (crest - 0.55) * 2.2);
  return c;
}

// Snow: wind-packed with blue shadows and a faint crust sparkle.
Col snow_at(double x, double y, uint32_t seed) {
  const double n = tiled_fbm(x, y, seed);
  Col c = mix(kSnowShade, kSnow, std::clamp(n * 1.5 - 0.15, 0.0, 1.0));
  const double drift = std::sin((x * 0.7 + y) / T * 2 * M_PI * 3 + n * 4) * 0.5 + 0.5;
  c = darker(c, 0.05 * drift);
  const double glint = tiled_noise(x, y, 64, seed + 9);
  if (glint > 0.9) c = lighter(c, (glint - 0.9) * 5);
  return c;
}

Col concrete_at(double x, double y, uint32_t seed) {
  const double n = tiled_fbm(x, y, seed);
  Col c = mix(darker(kConcrete, 0.14), lighter(kConcrete, 0.06), n);
  const double jx = std::fmod(x, 32.0), jy = std::fmod(y, 32.0);
  if (jx < 1 || jy < 1) c = darker(c, 0.22);
  // Snow caught in the joints and along the slabs.
  const double dust = tiled_fbm(x + 17, y + 5, seed + 40);
  if (dust > 0.6) c = mix(c, kSnow, std::min(0.8, (dust - 0.6) * 4));
  return c;
}

// A floe: an irregular rounded polygon with a lit top, a shaded rim and a shadow on the water.
void floe(cairo_t* cr, double x, double y, double r, uint32_t seed) {
  Rng rng(seed);
  const int n = 7;
  std::vector<double> px, py;
  const double turn = rng.uni() * 2 * M_PI;
  for (int k = 0; k < n; ++k) {
    const double a = turn + k * 2 * M_PI / n, rr = r * rng.range(0.7, 1.1);
    px.push_back(x + std::cos(a) * rr);
    py.push_back(y + std::sin(a) * rr * 0.8);
  }
  auto path = [&](double dx, double dy) {
    cairo_new_path(cr);
    for (int k = 0; k < n; ++k) {
      const int a = k, b = (k + 1) % n;
      const double mx = (px[a] + px[b]) / 2 + dx, my = (py[a] + py[b]) / 2 + dy;
      if (k == 0) cairo_move_to(cr, mx, my);
      const int c2 = (k + 2) % n;
      const double nx = (px[b] + px[c2]) / 2 + dx, ny = (py[b] + py[c2]) / 2 + dy;
      cairo_curve_to(cr, px[b] + dx, py[b] + dy, px[b] + dx, py[b] + dy, nx, ny);
    }
    cairo_close_path(cr);
  };
  path(2.5, 3);
  set(cr, with_alpha(hex("#04101c"), 0.45));
  cairo_fill(cr);
  path(0, 1.8);
  set(cr, kIceShade);
  cairo_fill(cr);
  path(0, 0);
  fill_shaded(cr, kIce, x - r, y - r, x + r, y + r, 0.35, 0.25);
  cairo_set_line_width(cr, 0.9);
  set(cr, with_alpha(hex("#ffffff"), 0.7));
  cairo_stroke(cr);
}

// Floes scattered over the sea, kept `margin` pixels inside the tile.
void floes(cairo_t* cr, int count, double rmin, double rmax, uint32_t seed) {
  Rng rng(seed);
  for (int k = 0; k < count; ++k) {
    const double r = rng.range(rmin, rmax);
    const double x = rng.range(r + 3, T - r - 5), y = rng.range(r + 3, T - r - 5);
    floe(cr, x, y, r, seed * 31 + k);
  }
}

// The eight neighbours of a tile, by name, as bits: n 1, ne 2, e 4, se 8, s 16, sw 32, w 64, nw 128.
int neighbour_bits(const std::string& list) {
  static const char* names[] = {"n", "ne", "e", "se", "s", "sw", "w", "nw"};
  int bits = 0;
  size_t at = 0;
  while (at <= list.size()) {
    const size_t comma = std::min(list.find(',', at), list.size());
    const std::string w = list.substr(at, comma - at);
    for (int k = 0; k < 8; ++k)
      if (w == names[k]) bits |= 1 << k;
    at = comma + 1;
  }
  return bits;
}

// Distance from a point of the tile to the nearest of the neighbour cells set in `bits`.
double distance_to(int bits, double x, double y) {
  static const int dir[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
  double best = 1e9;
  for (int k = 0; k < 8; ++k) {
    if (!(bits & (1 << k))) continue;
    const double x0 = dir[k][0] * T, y0 = dir[k][1] * T;
    const double dx = std::max({x0 - x, 0.0, x - (x0 + T)}), dy = std::max({y0 - y, 0.0, y - (y0 + T)});
    best = std::min(best, std::hypot(dx, dy));
  }
  return best;
}

// Snow land with the sea in the neighbour cells `water`: the shoreline wanders (the wander
// repeats every tile, so coasts continue from tile to tile), a dark rim of wet rock and an ice
// crust line it, and the water lightens into the shallows toward it.
Col shore_at(double x, double y, int water, uint32_t seed) {
  const double d = distance_to(water, x, y);
  const double wander = tiled_noise(x / 8, y / 8, 8, 301) * 9 + tiled_noise(x / 4, y / 4, 16, 302) * 2.5;
  const double shore = 6 + wander;  // water within this distance of a sea cell
  if (d < shore) {
    const double t = std::clamp(d / shore, 0.0, 1.0);
    Col c = mix(sea_at(x, y), kShallow, t * t * 0.8);
    if (shore - d < 2.2) c = mix(c, kFoam, 0.85);  // ice crust at the waterline
    else if (shore - d < 5 && tiled_noise(x / 2, y / 2, 32, 303) > 0.55) c = mix(c, kFoam, 0.45);
    return c;
  }
  const double in = d - shore;
  const double rim = 2.5 + 2.5 * tiled_noise(x / 4, y / 4, 16, 304);
  if (in < rim) return mix(hex("#6c7480"), hex("#4c5460"), tiled_fbm(x, y, seed + 3));  // wet rock
  Col s = snow_at(x, y, seed);
  if (in < rim + 5) s = mix(s, kSnowShade, 0.45 * (1 - (in - rim) / 5));  // the bank's shadow
  return s;
}

// Concrete built out over the sea: the slab covers the tile except toward the water sides
// (n 1, e 2, s 4, w 8), where it ends in a quay face with fenders and a painted edge.
void quay(cairo_t* cr, int water, uint32_t seed) {
  const double m = 9;  // the face's width on a water side
  const double x0 = water & 8 ? m : 0, x1 = water & 2 ? T - m : T;
  const double y0 = water & 1 ? m : 0, y1 = water & 4 ? T - m - 7 : T;
  // The quay wall's face shows on the south side (the viewer looks a little from the south).
  if (water & 4) {
    cairo_rectangle(cr, x0, y1, x1 - x0, 7);
    set(cr, kQuayFace);
    cairo_fill(cr);
    cairo_rectangle(cr, x0, y1 + 7, x1 - x0, 4);
    set(cr, with_alpha(hex("#000000"), 0.3));
    cairo_fill(cr);
    for (double fx = x0 + 8; fx < x1 - 4; fx += 16) {  // rubber fenders
      rounded_rect(cr, fx - 3, y1 + 1, 6, 8, 2);
      set(cr, hex("#17191d"));
      cairo_fill(cr);
    }
  }
  for (int side = 0; side < 4; ++side) {  // shadows cast on the water at the other sides
    if (!(water & (1 << side)) || side == 2) continue;
    if (side == 1) cairo_rectangle(cr, x1, y0 + 3, 4, y1 - y0);
    else if (side == 3) cairo_rectangle(cr, x0 - 2, y0 + 3, 2, y1 - y0);
    else cairo_rectangle(cr, x0, y0 - 2, x1 - x0, 2);
    set(cr, with_alpha(hex("#000000"), 0.25));
    cairo_fill(cr);
  }
  cairo_save(cr);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_clip(cr);
  paint_tile(cr, [&](double x, double y) { return concrete_at(x, y, seed); });
  cairo_restore(cr);
  // Painted edge and bollards along each water side.
  set(cr, with_alpha(kMarker, 0.85));
  if (water & 1) cairo_rectangle(cr, x0, y0, x1 - x0, 2.5);
  if (water & 4) cairo_rectangle(cr, x0, y1 - 2.5, x1 - x0, 2.5);
  if (water & 2) cairo_rectangle(cr, x1 - 2.5, y0, 2.5, y1 - y0);
  if (water & 8) cairo_rectangle(cr, x0, y0, 2.5, y1 - y0);
  cairo_fill(cr);
  auto bollard = [&](double bx, double by) {
    cairo_arc(cr, bx, by, 3.2, 0, 2 * M_PI);
    fill_ball(cr, hex("#3a3f48"), bx, by, 3.2, bx - 1, by - 1);
    outline(cr, 1);
  };
  if (water & 1) bollard(32, y0 + 7);
  if (water & 4) bollard(32, y1 - 7);
  if (water & 2) bollard(x1 - 7, 32);
  if (water & 8) bollard(x0 + 7, 32);
  cairo_rectangle(cr, x0 + 0.5, y0 + 0.5, x1 - x0 - 1, y1 - y0 - 1);
  cairo_set_line_width(cr, 1);
  set(cr, with_alpha(kInk, 0.8));
  if (water) cairo_stroke(cr);
  else cairo_new_path(cr);
}

// Marks painted on a full slab.
void slab_marking(cairo_t* cr, const std::string& mark) {
  if (mark == "helipad") {
    cairo_arc(cr, 32, 32, 24, 0, 2 * M_PI);
    cairo_set_line_width(cr, 3);
    set(cr, with_alpha(hex("#e8e0b0"), 0.85));
    cairo_stroke(cr);
    cairo_set_line_width(cr, 5);
    cairo_move_to(cr, 24, 20);
    cairo_line_to(cr, 24, 44);
    cairo_move_to(cr, 40, 20);
    cairo_line_to(cr, 40, 44);
    cairo_move_to(cr, 24, 32);
    cairo_line_to(cr, 40, 32);
    cairo_stroke(cr);
  } else if (mark == "hazard") {  // hazard band along the top edge
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, T, 10);
    cairo_clip(cr);
    for (int k = -1; k < 9; ++k) {
      cairo_move_to(cr, k * 16, 10);
      cairo_line_to(cr, k * 16 + 8, 10);
      cairo_line_to(cr, k * 16 + 18, 0);
      cairo_line_to(cr, k * 16 + 10, 0);
      cairo_close_path(cr);
      set(cr, kMarker);
      cairo_fill(cr);
    }
    cairo_restore(cr);
  } else if (mark == "rails") {  // crane rails north-south, continuing into the next slab
    for (double x : {14.0, 50.0}) {
      cairo_rectangle(cr, x - 2, 0, 4, T);
      set(cr, hex("#3a3e46"));
      cairo_fill(cr);
      cairo_rectangle(cr, x - 1, 0, 1.2, T);
      set(cr, hex("#c0c6d0"));
      cairo_fill(cr);
    }
  } else if (mark == "grate") {
    rounded_rect(cr, 14, 14, 36, 36, 3);
    set(cr, hex("#3a3e44"));
    cairo_fill_preserve(cr);
    outline(cr, 1.5);
    set(cr, hex("#1e2024"));
    for (int k = 0; k < 6; ++k) cairo_rectangle(cr, 17, 17 + k * 5.5, 30, 2.5);
    cairo_fill(cr);
  } else if (mark == "arrow") {  // a taxi arrow pointing down the slipway
    sym_poly(cr, {0.0, 0.6, 0.5, 0.0, 0.22, 0.0, 0.22, -0.6, 0.0, -0.6}, 24, 24, 32, 32);
    set(cr, with_alpha(hex("#f0e8c0"), 0.7));
    cairo_fill(cr);
  }
}

// A pier on piles: a narrow deck across the water, north-south (arms 5) or east-west (10),
// or a pier head (arms 1: the pier arrives from the north and ends here with a mooring).
void pier(cairo_t* cr, int arms, uint32_t seed) {
  const bool ns = arms & 5;
  const double half = 13;
  auto deck = [&](double dx, double dy) {
    cairo_new_path(cr);
    if (ns) cairo_rectangle(cr, 32 - half + dx, dy - 1, half * 2, arms == 1 ? 50 : T + 2);
    else cairo_rectangle(cr, dx - 1, 32 - half + dy, T + 2, half * 2);
    if (arms == 1) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, 32 + dx, 48 + dy, 16, 0, 2 * M_PI);
    }
  };
  deck(4, 5);  // shadow
  set(cr, with_alpha(hex("#000000"), 0.35));
  cairo_fill(cr);
  // Piles showing under the deck's south edge.
  set(cr, hex("#2a2420"));
  if (ns)
    for (double y = 8; y < (arms == 1 ? 56 : T); y += 16) {
      cairo_rectangle(cr, 32 - half - 2, y, 3, 4);
      cairo_rectangle(cr, 32 + half - 1, y, 3, 4);
    }
  else
    for (double x = 8; x < T; x += 16) cairo_rectangle(cr, x, 32 + half, 4, 4);
  cairo_fill(cr);
  deck(0, 0);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  paint_tile(cr, [&](double x, double y) {
    // Timber planks laid across the pier, snow in the gaps.
    const double along = ns ? y : x;
    const double n = tiled_fbm(x, y, seed);
    Col wood = mix(hex("#4a3c30"), hex("#6e5a44"), n);
    if (std::fmod(along, 6.0) < 1) wood = darker(wood, 0.4);
    const double drift = tiled_fbm(x + 9, y + 3, seed + 5);
    if (drift > 0.55) wood = mix(wood, kSnow, std::min(0.9, (drift - 0.55) * 5));
    return wood;
  });
  cairo_restore(cr);
  cairo_set_line_width(cr, 1.4);
  set(cr, kInk);
  cairo_stroke(cr);
  if (arms == 1) {  // a mooring post and a lamp at the head
    cairo_arc(cr, 32, 50, 4, 0, 2 * M_PI);
    fill_ball(cr, hex("#3a3f48"), 32, 50, 4, 30.5, 48.5);
    outline(cr, 1);
    glow(cr, 32, 50, 10, with_alpha(hex("#ffd080"), 0.5));
  }
}

// A caisson: a square concrete island standing in the sea, for the sea batteries.
void caisson(cairo_t* cr, uint32_t seed) {
  paint_tile(cr, [&](double x, double y) { return sea_at(x, y); });
  cairo_save(cr);
  const double a = 5, b = T - 5;
  cairo_rectangle(cr, a + 4, a + 7, b - a, b - a);
  set(cr, with_alpha(hex("#000000"), 0.35));
  cairo_fill(cr);
  cairo_rectangle(cr, a, b - 6, b - a, 6);  // its south face
  set(cr, kQuayFace);
  cairo_fill(cr);
  // A ring of foam where the swell breaks on it.
  cairo_rectangle(cr, a - 1.5, a - 1.5, b - a + 3, b - a + 3);
  cairo_set_line_width(cr, 2);
  set(cr, with_alpha(kFoam, 0.55));
  cairo_stroke(cr);
  cairo_rectangle(cr, a, a, b - a, b - a - 6);
  cairo_clip_preserve(cr);
  paint_tile(cr, [&](double x, double y) { return concrete_at(x, y, seed); });
  cairo_restore(cr);
  cairo_rectangle(cr, a + 0.5, a + 0.5, b - a - 1, b - a - 7);
  cairo_set_line_width(cr, 1.4);
  set(cr, kInk);
  cairo_stroke(cr);
  cairo_arc(cr, 32, 29, 17, 0, 2 * M_PI);  // the gun ring the battery sits on
  cairo_set_line_width(cr, 3);
  set(cr, with_alpha(kMarker, 0.8));
  cairo_stroke(cr);
}

// A slipway: the slab runs down into the sea toward the south, wet and iced at the foot.
void slipway(cairo_t* cr, uint32_t seed) {
  paint_tile(cr, [&](double x, double y) {
    const Col c = concrete_at(x, y, seed);
    const double t = std::clamp((y - 20) / 44.0, 0.0, 1.0);
    Col wet = mix(c, darker(kShallow, 0.1), t * 0.85);
    if (std::fmod(y, 8.0) < 1.2) wet = darker(wet, 0.2);  // the ramp's grooves
    return wet;
  });
  slab_marking(cr, "arrow");
}

// A sea wall seen from above and a little south: a snow-capped top, its south face, and a
// shadow; arms as for piers (1 n, 2 e, 4 s, 8 w), `block` for a bunker roof.
void sea_wall(cairo_t* cr, int arms, bool block) {
  const double c = T / 2.0, half = 14, face = 9, radius = 6;
  auto body = [&](double dx, double dy) {
    wall_outline(cr, arms, block, half, face, radius, dx, dy);
  };
  wall_shadow_and_face(cr, arms, block, half, face, radius, kWallFace);
  body(0, 0);
  fill_shaded(cr, kWallTop, 0, 0, T, T, 0.3, 0.2);
  cairo_set_line_width(cr, 1.5);
  set(cr, kInk);
  cairo_stroke(cr);
  cairo_save(cr);
  body(0, 0);
  cairo_clip(cr);
  // Snow lying on the top, block seams every 16 pixels.
  paint_tile(cr, [&](double x, double y) {
    const double n = tiled_fbm(x, y, 77);
    Col s = snow_at(x, y, 78);
    return with_alpha(s, std::clamp((n - 0.42) * 3.5, 0.0, 0.95));
  });
  set(cr, with_alpha(darker(kWallTop, 0.45), 0.7));
  cairo_set_line_width(cr, 1);
  for (int k = 8; k < T; k += 16) {
    if (arms & 10) {
      cairo_move_to(cr, k + 0.5, 0);
      cairo_line_to(cr, k + 0.5, T);
    }
    if (arms & 5) {
      cairo_move_to(cr, 0, k + 0.5);
      cairo_line_to(cr, T, k + 0.5);
    }
  }
  cairo_stroke(cr);
  if (block) {  // bunker roof: a hatch and a vent hood
    rounded_rect(cr, 16, 14, 14, 14, 2);
    set(cr, hex("#2a2e36"));
    cairo_fill_preserve(cr);
    outline(cr, 1.2);
    cairo_arc(cr, 42, 24, 7, 0, 2 * M_PI);
    fill_ball(cr, hex("#5a626e"), 42, 24, 7, 40, 22);
    outline(cr, 1.2);
    cairo_rectangle(cr, 12, 36, 40, 3);
    set(cr, with_alpha(kRust, 0.8));
    cairo_fill(cr);
  } else {  // a red-white marker line along the top
    cairo_save(cr);
    const double dash[] = {6, 6};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 3);
    set(cr, with_alpha(hex("#d83a2c"), 0.85));
    if (arms & 10) {
      cairo_move_to(cr, 0, c);
      cairo_line_to(cr, T, c);
    }
    if (arms & 5) {
      cairo_move_to(cr, c, 0);
      cairo_line_to(cr, c, T);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  cairo_restore(cr);
}

// A round fuel tank on a concrete ring, snow on its roof.
void fuel_tank(cairo_t* cr) {
  cairo_arc(cr, 36, 38, 27, 0, 2 * M_PI);
  set(cr, with_alpha(hex("#000000"), 0.35));
  cairo_fill(cr);
  cairo_arc(cr, 32, 32, 27, 0, 2 * M_PI);
  fill_ball(cr, hex("#8e9aa6"), 32, 32, 27, 24, 22);
  outline(cr, 1.6);
  cairo_arc(cr, 32, 32, 20, 0, 2 * M_PI);
  cairo_set_line_width(cr, 1);
  set(cr, with_alpha(kInk, 0.5));
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_arc(cr, 32, 32, 26, 0, 2 * M_PI);
  cairo_clip(cr);
  paint_tile(cr, [&](double x, double y) {
    const double n = tiled_fbm(x, y, 91);
    return with_alpha(kSnow, std::clamp((n - 0.5) * 4, 0.0, 0.9));
  });
  cairo_restore(cr);
  cairo_arc(cr, 32, 32, 5, 0, 2 * M_PI);
  fill_ball(cr, hex("#5a626e"), 32, 32, 5, 30, 30);
  outline(cr, 1);
  cairo_rectangle(cr, 8, 30, 7, 4);  // a rust band on the west flank
  set(cr, with_alpha(kRust, 0.8));
  cairo_fill(cr);
}

// A crane gantry spanning the tile east-west: two girders with a trolley, over the rails.
void gantry(cairo_t* cr, bool trolley) {
  cairo_rectangle(cr, 0, 24, T, 30);
  set(cr, with_alpha(hex("#000000"), 0.3));
  cairo_fill(cr);
  for (double y : {14.0, 34.0}) {
    cairo_rectangle(cr, 0, y, T, 10);
    fill_shaded(cr, hex("#d0a030"), 0, y, 0, y + 10, 0.35, 0.35);
    outline(cr, 1.2);
    set(cr, with_alpha(hex("#5a4010"), 0.8));
    cairo_set_line_width(cr, 1);
    for (int k = 0; k < 8; ++k) {  // lattice bracing
      cairo_move_to(cr, k * 8, y + 1);
      cairo_line_to(cr, k * 8 + 8, y + 9);
    }
    cairo_stroke(cr);
  }
  if (trolley) {
    rounded_rect(cr, 20, 10, 24, 38, 3);
    fill_shaded(cr, hex("#5e6672"), 20, 10, 44, 48);
    outline(cr, 1.4);
    rounded_rect(cr, 25, 16, 14, 12, 2);
    set(cr, hex("#9fd8ff"));
    cairo_fill_preserve(cr);
    outline(cr, 1);
    glow(cr, 32, 40, 6, with_alpha(hex("#ff6030"), 0.6));
  }
}

// A harbour beacon at a sea wall's end: a round tower top with red and white bands.
void beacon(cairo_t* cr, int arms) {
  sea_wall(cr, arms, false);
  cairo_arc(cr, 34, 38, 18, 0, 2 * M_PI);
  set(cr, with_alpha(hex("#000000"), 0.35));
  cairo_fill(cr);
  cairo_arc(cr, 32, 32, 17, 0, 2 * M_PI);
  fill_ball(cr, hex("#e8e8ec"), 32, 32, 17, 27, 26);
  outline(cr, 1.5);
  cairo_arc(cr, 32, 32, 12, 0, 2 * M_PI);
  fill_ball(cr, hex("#d83a2c"), 32, 32, 12, 29, 28);
  outline(cr, 1.2);
  cairo_arc(cr, 32, 32, 5, 0, 2 * M_PI);
  fill_ball(cr, hex("#fff0b0"), 32, 32, 5, 31, 31);
  glow(cr, 32, 32, 14, with_alpha(hex("#ffe080"), 0.5));
}

void stage2_tile(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const std::string kind = word(c, "kind", "sea");
  const uint32_t seed = static_cast<uint32_t>(c.params.number("seed", 1));
  if (kind == "sea" || kind == "floes" || kind == "pack") {
    paint_tile(cr, [&](double x, double y) { return sea_at(x, y); });
    if (kind == "floes") floes(cr, 3, 4, 8, seed);
    if (kind == "pack") floes(cr, 7, 5, 10, seed);
  } else if (kind == "snow" || kind == "rocks" || kind == "drift" || kind == "crater") {
    paint_tile(cr, [&](double x, double y) { return snow_at(x, y, 11); });
    Rng rng(seed);
    if (kind == "rocks") {  // boulders breaking through the snow, capped with it
      for (int k = 0; k < 5; ++k) {
        const double x = rng.range(14, 50), y = rng.range(14, 50), r = rng.range(4, 8);
        std::vector<double> pts;
        for (int j = 0; j < 6; ++j) {
          const double a = j * M_PI / 3 + rng.range(-0.3, 0.3), rr = r * rng.range(0.75, 1.1);
          pts.push_back(std::cos(a) * rr);
          pts.push_back(std::sin(a) * rr * 0.8);
        }
        poly(cr, pts, 1, 1, x + 2, y + 2.5);
        set(cr, with_alpha(kSnowShade, 0.9));
        cairo_fill(cr);
        poly(cr, pts, 1, 1, x, y);
        fill_shaded(cr, hex("#7a8290"), x - r, y - r, x + r, y + r, 0.35, 0.4);
        outline(cr, 1);
        cairo_save(cr);
        poly(cr, pts, 1, 1, x, y);
        cairo_clip(cr);
        cairo_arc(cr, x - r * 0.2, y - r * 0.55, r * 0.8, 0, 2 * M_PI);  // snow cap
        set(cr, with_alpha(kSnow, 0.95));
        cairo_fill(cr);
        cairo_restore(cr);
      }
    } else if (kind == "drift") {  // wind-blown ridges
      for (int k = 0; k < 4; ++k) {
        const double y = 12 + k * 12 + rng.range(-2, 2);
        cairo_move_to(cr, 10, y);
        cairo_curve_to(cr, 24, y - 5, 38, y + 4, 54, y - 2);
        cairo_set_line_width(cr, 2.5);
        set(cr, with_alpha(kSnowShade, 0.7));
        cairo_stroke(cr);
        cairo_move_to(cr, 10, y - 2);
        cairo_curve_to(cr, 24, y - 7, 38, y + 2, 54, y - 4);
        cairo_set_line_width(cr, 1.2);
        set(cr, with_alpha(hex("#ffffff"), 0.8));
        cairo_stroke(cr);
      }
    } else if (kind == "crater") {
      cairo_arc(cr, 32, 32, 21, 0, 2 * M_PI);
      cairo_pattern_t* p = cairo_pattern_create_radial(36, 36, 2, 32, 32, 21);
      cairo_pattern_add_color_stop_rgba(p, 0, 0.22, 0.22, 0.24, 1);
      cairo_pattern_add_color_stop_rgba(p, 0.6, 0.42, 0.44, 0.48, 1);
      cairo_pattern_add_color_stop_rgba(p, 0.85, 0.62, 0.68, 0.74, 0.9);
      cairo_pattern_add_color_stop_rgba(p, 1, 0.9, 0.94, 0.97, 0.0);
      cairo_set_source(cr, p);
      cairo_fill(cr);
      cairo_pattern_destroy(p);
    }
  } else if (kind == "shore") {
    const int water = neighbour_bits(word(c, "water", ""));
    paint_tile(cr, [&](double x, double y) { return shore_at(x, y, water, 11); });
  } else if (kind == "quay") {
    const int water = static_cast<int>(c.params.number("water", 0));
    quay(cr, water, seed);
    if (!water) slab_marking(cr, word(c, "mark", ""));
  } else if (kind == "pier") {
    pier(cr, static_cast<int>(c.params.number("arms", 5)), seed);
  } else if (kind == "caisson") {
    caisson(cr, seed);
  } else if (kind == "slipway") {
    slipway(cr, seed);
  } else if (kind == "wall") {
    sea_wall(cr, static_cast<int>(c.params.number("arms", 10)), false);
  } else if (kind == "bunker") {
    sea_wall(cr, 0, true);
  } else if (kind == "tank") {
    fuel_tank(cr);
  } else if (kind == "gantry") {
    gantry(cr, c.params.number("trolley", 0) != 0);
  } else if (kind == "beacon") {
    beacon(cr, static_cast<int>(c.params.number("arms", 8)));
  } else if (c.params.errors) {
    c.params.errors->push_back("stage2_tile: unknown kind '" + kind + "'");
  }
}

}  // namespace

void register_stage2_tile_generators() { register_generator("stage2_tile", stage2_tile); }

}  // namespace q4::assets
