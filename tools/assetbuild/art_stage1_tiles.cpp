// Stage 1's background tiles (data\hai_01.bmp): farmland and forest around a frontier base,
// asphalt roads the ground vehicles follow, concrete walls and overpasses that shield what
// drives under them, and a canal whose water flows over the four animated tiles 96..99.
// Every texture repeats every 64 pixels, so neighbouring tiles meet without seams.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "art_stage_kit.h"

namespace q4::assets {
using namespace art;

namespace {

constexpr int T = kTile;

const Col kGrass = hex("#3f5f34"), kGrassLight = hex("#5f7f42"), kScrub = hex("#2f4a2c");
const Col kDirt = hex("#6a5638"), kForest = hex("#21402a"), kConcrete = hex("#767c84");
const Col kAsphalt = hex("#34373e"), kLine = hex("#d8c060"), kWallTop = hex("#a2a8b0");
const Col kWallFace = hex("#565c66"), kWater = hex("#1c4a78");

// Blends scrub toward grass as the fbm value n rises, then toward the light grass once n passes
// 0.62. For example, n = 0.5 gives a first factor of 0.5*1.6-0.2 = 0.6 and a second of
// (0.5-0.62)*3, clamped to 0, so the result is 60% of the way from scrub to grass.
Col grass_at(double x, double y, uint32_t seed, double flowers) {
  const double n = tiled_fbm(x, y, seed);
  Col c = mix(mix(kScrub, kGrass, std::clamp(n * 1.6 - 0.2, 0.0, 1.0)), kGrassLight,
              std::clamp((n - 0.62) * 3, 0.0, 1.0));
  const double blade = tiled_noise(x * 0.5, y * 0.5, 32, seed + 7);
  // Only noise values above 0.8 lighten the pixel, by 0.08, which scatters sparse bright blades
  // over the field.
  c = lighter(c, blade > 0.8 ? 0.08 : 0.0);
  if (flowers > 0) {  // a dot in some 8-pixel cells
    const int i = static_cast<int>(x / 8), j = static_cast<int>(y / 8);
    // The same lattice value for a cell decides whether it gets a flower at all. With flowers =
    // 0.08 the threshold is 0.32.
    if (lattice(i, j, 8, seed + 3) < flowers * 4) {
      // The dot centre sits 2 to 6 pixels into its 8-pixel cell, so a dot of radius 1.3 never
      // crosses a cell border.
      const double fx = i * 8 + 2 + 4 * lattice(i, j, 8, seed + 4), fy = j * 8 + 2 + 4 * lattice(i, j, 8, seed + 5);
      // A further lattice value picks one of two colours, half and half, blended at 85%.
      if (std::hypot(x - fx, y - fy) < 1.3) c = mix(c, lattice(i, j, 8, seed + 6) < 0.5 ? hex("#f0e080") : hex("#f0a0c0"), 0.85);
    }
  }
  return c;
}

Col dirt_at(double x, double y, uint32_t seed) {
  const double n = tiled_fbm(x, y, seed);
  // n = 0 gives the dirt darkened by 25%, and n = 1 gives it lightened by 15%.
  return mix(darker(kDirt, 0.25), lighter(kDirt, 0.15), n);
}

Col concrete_at(double x, double y, uint32_t seed) {
  const double n = tiled_fbm(x, y, seed);
  Col c = mix(darker(kConcrete, 0.12), lighter(kConcrete, 0.05), n);
  // Slab joints every 32 pixels.
  const double jx = std::fmod(x, 32.0), jy = std::fmod(y, 32.0);
  if (jx < 1 || jy < 1) c = darker(c, 0.25);
  return c;
}

Col water_at(double x, double y, int frame) {
  // The canal flows down the screen: one frame moves the pattern 16 pixels, four frames one tile.
  const double yy = y - 16.0 * frame;
  // The sine argument uses whole periods per T: two crests down the tile and one sideways bend
  // across it, so the wave repeats at the tile edges. The result w lies in [0, 1].
  const double w = std::sin((yy / T) * 2 * M_PI * 2 + std::sin(x / T * 2 * M_PI) * 1.2) * 0.5 + 0.5;
  // The noise uses the fixed seed 77 and the shifted yy, so every water tile matches and the
  // speckle flows with the waves.
  const double n = tiled_noise(x / 8, yy / 8, 8, 77);
  Col c = mix(darker(kWater, 0.2), lighter(kWater, 0.15), w * 0.6 + n * 0.4);
  // Highlights appear only where a wave crest (w above 0.9) meets high noise.
  if (w > 0.9 && n > 0.55) c = mix(c, hex("#a8d8ff"), 0.5);
  return c;
}

// Roads: arms from the centre toward N, E, S, W (bits 1, 2, 4, 8). The kerb goes down
// first for every arm, then the asphalt, so arms join without seams.
void road(cairo_t* cr, int arms, uint32_t seed, bool cracked) {
  const double c = T / 2.0;
  // Each arm end lies one pixel past the tile edge, so the butt-capped stroke fully covers the
  // border pixels.
  const double ends[4][2] = {{c, -1}, {T + 1, c}, {c, T + 1}, {-1, c}};
  for (int pass = 0; pass < 2; ++pass) {
    // The 44-pixel kerb pass shows as a 3-pixel rim on each side of the 38-pixel asphalt.
    const double w = pass == 0 ? 44 : 38;
    set(cr, pass == 0 ? hex("#9a9890") : kAsphalt);
    // Butt caps stop each arm exactly at the centre. Without this square, a corner such as N+E
    // would leave a notch.
    cairo_rectangle(cr, c - w / 2, c - w / 2, w, w);  // the joint
    cairo_fill(cr);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // Bit k selects ends[k], so arms = 5 is north and south, and arms = 10 is east and west.
    for (int k = 0; k < 4; ++k)
      if (arms & (1 << k)) {
        cairo_move_to(cr, c, c);
        cairo_line_to(cr, ends[k][0], ends[k][1]);
        cairo_stroke(cr);
      }
  }
  // Grain of the asphalt.
  Rng rng(seed);
  // Points are drawn over the whole tile and kept only on asphalt, so how many specks appear
  // depends on the arms.
  for (int k = 0; k < 70; ++k) {
    double x = rng.range(0, T), y = rng.range(0, T);
    bool on = false;
    for (int a = 0; a < 4; ++a) {
      if (!(arms & (1 << a))) continue;
      // A point counts as on an arm if it is within 18 pixels of the arm's centreline and on the
      // arm's side of the centre. Letting the arm reach 18 pixels past the centre covers the
      // joint.
      if ((a % 2 == 0 && std::abs(x - c) < 18 && (a == 0 ? y < c + 18 : y > c - 18)) ||
          (a % 2 == 1 && std::abs(y - c) < 18 && (a == 3 ? x < c + 18 : x > c - 18)))
        on = true;
    }
    if (!on) continue;
    cairo_rectangle(cr, x, y, 1, 1);
    set(cr, with_alpha(rng.uni() < 0.5 ? hex("#4a4e56") : hex("#26282e"), 0.9));
    cairo_fill(cr);
  }
  // Centre dashes on straight arms; the 16-pixel period continues across tiles.
  cairo_set_line_width(cr, 2.5);
  set(cr, with_alpha(kLine, 0.85));
  const double dash[] = {10, 6};
  // The dash is 10 on and 6 off, a 16-pixel period, with an offset of 3.
  cairo_set_dash(cr, dash, 2, 3);
  // Dashes are drawn only on a pure straight. For example, arms = 7 (N, E, S) gets no dashes but
  // does get the junction box.
  if ((arms & 5) == 5 && !(arms & 10)) {
    cairo_move_to(cr, c, 0);
    cairo_line_to(cr, c, T);
    cairo_stroke(cr);
  }
  if ((arms & 10) == 10 && !(arms & 5)) {
    cairo_move_to(cr, 0, c);
    cairo_line_to(cr, T, c);
    cairo_stroke(cr);
  }
  // The dash is cleared so the box and crack below are drawn solid.
  cairo_set_dash(cr, nullptr, 0, 0);
  if (__builtin_popcount(arms) >= 3) {  // a junction: a painted box
    cairo_rectangle(cr, c - 12, c - 12, 24, 24);
    cairo_set_line_width(cr, 1.5);
    set(cr, with_alpha(hex("#e8e8e0"), 0.5));
    cairo_stroke(cr);
  }
  // The crack is a fixed polyline, the same on every cracked tile whatever the seed.
  if (cracked) {
    cairo_move_to(cr, c - 10, 8);
    cairo_line_to(cr, c - 2, 20);
    cairo_line_to(cr, c - 8, 30);
    cairo_line_to(cr, c + 4, 44);
    cairo_set_line_width(cr, 1.2);
    set(cr, hex("#1a1b1f"));
    cairo_stroke(cr);
  }
}

void apron(cairo_t* cr, uint32_t seed, int marking) {
  paint_tile(cr, [&](double x, double y) { return concrete_at(x, y, seed); });
  if (marking == 1) {  // helipad
    // Marking 1 draws a ring of radius 24 around the tile centre, then an H of 5-pixel strokes
    // inside it.
    cairo_arc(cr, 32, 32, 24, 0, 2 * M_PI);
    cairo_set_line_width(cr, 3);
    set(cr, with_alpha(hex("#e0d8a0"), 0.85));
    cairo_stroke(cr);
    cairo_set_line_width(cr, 5);
    cairo_move_to(cr, 24, 20);
    cairo_line_to(cr, 24, 44);
    cairo_move_to(cr, 40, 20);
    cairo_line_to(cr, 40, 44);
    cairo_move_to(cr, 24, 32);
    cairo_line_to(cr, 40, 32);
    cairo_stroke(cr);
  } else if (marking == 2) {  // hazard band along the top edge
    cairo_rectangle(cr, 0, 0, T, 10);
    // The clip confines the slanted stripes to the top 10 pixels. k runs from -1 to 8, so stripes
    // start left of 0 and run past the right edge, leaving no gaps at either end.
    cairo_clip(cr);
    for (int k = -1; k < 9; ++k) {
      cairo_move_to(cr, k * 16, 10);
      cairo_line_to(cr, k * 16 + 8, 10);
      cairo_line_to(cr, k * 16 + 18, 0);
      cairo_line_to(cr, k * 16 + 10, 0);
      cairo_close_path(cr);
      set(cr, hex("#d8a820"));
      cairo_fill(cr);
    }
    // Resetting the clip keeps later drawing on the cell from being confined to the band.
    cairo_reset_clip(cr);
  }
}

// A wall seen from above and a little south: a lit top with a hazard cap, its south face
// showing its height, and a shadow thrown down-right. Arms as for roads.
void wall(cairo_t* cr, int arms, bool block) {
  const double c = T / 2.0, half = 15, face = 9, radius = 4;
  auto body = [&](double dx, double dy) {
    wall_outline(cr, arms, block, half, face, radius, dx, dy);
  };
  // The shadow and face go down before the top, so the top covers their inner edges.
  wall_shadow_and_face(cr, arms, block, half, face, radius, kWallFace);
  body(0, 0);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, T, T);
  Col a = lighter(kWallTop, 0.2), b = darker(kWallTop, 0.15);
  cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
  cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
  cairo_set_source(cr, p);
  // The path is preserved so the same outline can be stroked in ink.
  cairo_fill_preserve(cr);
  // The pattern can be released here because cairo keeps its own reference once it is the source.
  cairo_pattern_destroy(p);
  cairo_set_line_width(cr, 1.5);
  set(cr, kInk);
  cairo_stroke(cr);
  // Rivet seams across the top every 16 pixels, and a red-white cap line along it.
  cairo_save(cr);
  body(0, 0);
  // Clipping to the top outline keeps the seams and cap from spilling onto the face or the ground.
  cairo_clip(cr);
  set(cr, with_alpha(darker(kWallTop, 0.4), 0.7));
  cairo_set_line_width(cr, 1);
  // The lines fall at k = 8, 24, 40 and 56. The +0.5 centres each 1-pixel line on a pixel so it
  // stays crisp.
  for (int k = 8; k < T; k += 16) {
    // An east or west arm gets seams running across it, drawn as vertical lines. A north or south
    // arm gets horizontal ones.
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
  if (block) {  // bunker roof: vents
    for (int k = 0; k < 3; ++k) {
      // Three 9-by-20 vents start at x = 14, 27 and 40.
      rounded_rect(cr, 14 + k * 13, 16, 9, 20, 2);
      set(cr, hex("#2a2e36"));
      cairo_fill(cr);
    }
  } else {
    set(cr, with_alpha(hex("#d83a2c"), 0.8));
    if (arms & 10) cairo_rectangle(cr, 0, c - 2, T, 4);
    if (arms & 5) cairo_rectangle(cr, c - 2, 0, 4, T);
    cairo_fill(cr);
  }
  // Restoring the state drops the clip taken above.
  cairo_restore(cr);
}

// Overpass across a north-south road: a deck spanning the tile east to west, with railings.
void overpass(cairo_t* cr) {
  // The shadow spans y = 28 to 58, offset 18 pixels below the deck top.
  cairo_rectangle(cr, 0, 14 + 14, T, 30);
  set(cr, with_alpha(hex("#000000"), 0.35));
  cairo_fill(cr);
  cairo_rectangle(cr, 0, 10, T, 36);
  fill_shaded(cr, hex("#8a9098"), 0, 10, 0, 46);
  // Starting a fresh path keeps the face rectangle from being joined to anything left over from
  // the shading call.
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, 44, T, 6);
  set(cr, kWallFace);
  cairo_fill(cr);
  for (double y : {12.0, 41.0}) {
    cairo_rectangle(cr, 0, y, T, 3);
    set(cr, hex("#c8ccd0"));
    cairo_fill(cr);
  }
  set(cr, with_alpha(kLine, 0.8));
  // Four 10-pixel dashes on a 16-pixel period line up with the road dashes across neighbouring
  // tiles.
  for (int k = 0; k < 4; ++k) cairo_rectangle(cr, k * 16 + 3, 27, 10, 2);
  cairo_fill(cr);
  // The half-pixel y values put the 1.2-pixel ink edges on pixel rows.
  cairo_move_to(cr, 0, 10.5);
  cairo_line_to(cr, T, 10.5);
  cairo_move_to(cr, 0, 49.5);
  cairo_line_to(cr, T, 49.5);
  cairo_set_line_width(cr, 1.2);
  set(cr, kInk);
  cairo_stroke(cr);
}

void stage1_tile(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  // An absent "kind" falls back to grass. Checking count before at avoids an exception.
  const std::string kind = c.params.values.count("kind") ? c.params.values.at("kind") : "grass";
  const uint32_t seed = static_cast<uint32_t>(c.params.number("seed", 1));
  if (kind == "grass" || kind == "flowers") {
    const double fl = kind == "flowers" ? 0.08 : 0.0;
    paint_tile(cr, [&](double x, double y) { return grass_at(x, y, seed, fl); });
  } else if (kind == "scrub") {
    paint_tile(cr, [&](double x, double y) { return darker(grass_at(x, y, seed, 0), 0.2); });
  } else if (kind == "dirt" || kind == "ruts") {
    paint_tile(cr, [&](double x, double y) {
      Col d = dirt_at(x, y, seed);
      // The two ruts are bands about 6 pixels wide, centred on x = 22 and x = 42.
      if (kind == "ruts" && (std::abs(x - 22) < 3 || std::abs(x - 42) < 3)) d = darker(d, 0.25);
      return d;
    });
  } else if (kind == "rocks" || kind == "crater") {
    paint_tile(cr, [&](double x, double y) { return mix(grass_at(x, y, seed, 0), dirt_at(x, y, seed), 0.5); });
    if (kind == "crater") {
      cairo_arc(cr, 32, 32, 22, 0, 2 * M_PI);
      // The inner circle sits 4 pixels down-right of the outer centre, so the darkest part of the
      // bowl is offset. The rim stop at alpha 0.6 lets the ground show through.
      cairo_pattern_t* p = cairo_pattern_create_radial(36, 36, 2, 32, 32, 22);
      cairo_pattern_add_color_stop_rgba(p, 0, 0.12, 0.1, 0.08, 1);
      cairo_pattern_add_color_stop_rgba(p, 0.8, 0.3, 0.25, 0.18, 1);
      cairo_pattern_add_color_stop_rgba(p, 1, 0.45, 0.38, 0.26, 0.6);
      cairo_set_source(cr, p);
      cairo_fill(cr);
      cairo_pattern_destroy(p);
    } else {
      Rng rng(seed);
      for (int k = 0; k < 6; ++k) {
        // Centres in 10..54 with radii of at most 8 keep every rock between 2 and 62, clear of the
        // tile edges.
        const double x = rng.range(10, 54), y = rng.range(10, 54), r = rng.range(3, 8);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        fill_ball(cr, hex("#8a8478"), x, y, r, x - r * 0.4, y - r * 0.4);
        outline(cr, 1);
      }
    }
  } else if (kind == "forest") {
    paint_tile(cr, [&](double x, double y) { return darker(grass_at(x, y, seed, 0), 0.35); });
    // Tree crowns on a wrapped grid: crowns crossing an edge are drawn on both sides.
    Rng rng(seed);
    struct Crown { double x, y, r; };
    std::vector<Crown> crowns;
    for (int k = 0; k < 9; ++k) crowns.push_back({rng.range(0, T), rng.range(0, T), rng.range(9, 14)});
    // All shadows are drawn in pass 0 before any crown in pass 1, so no shadow falls on top of a
    // crown.
    for (int pass = 0; pass < 2; ++pass)
      for (const Crown& k : crowns)
        for (int dx = -1; dx <= 1; ++dx)
          for (int dy = -1; dy <= 1; ++dy) {
            const double x = k.x + dx * T, y = k.y + dy * T;
            if (pass == 0) {
              cairo_arc(cr, x + 4, y + 5, k.r, 0, 2 * M_PI);
              set(cr, with_alpha(hex("#0c1a10"), 0.5));
              cairo_fill(cr);
            } else {
              cairo_arc(cr, x, y, k.r, 0, 2 * M_PI);
              fill_ball(cr, kForest, x, y, k.r, x - k.r * 0.4, y - k.r * 0.45);
              // cairo_arc joins from any current point, so the path is cleared to keep the next
              // crown from starting with a stray line.
              cairo_new_path(cr);
            }
          }
  } else if (kind == "field") {
    const Col crop = hex(c.params.values.count("crop") ? c.params.values.at("crop").c_str() : "#7a8a3a");
    paint_tile(cr, [&](double x, double y) {
      // The sine has a 16-pixel period, giving vertical crop rows, and dirt is mixed in at 15% to
      // 35%.
      const double row = std::sin(x / 8 * M_PI) * 0.5 + 0.5;
      Col k = mix(darker(crop, 0.35), crop, row);
      return mix(k, dirt_at(x, y, seed), 0.15 + 0.2 * tiled_fbm(x, y, seed + 5));
    });
  } else if (kind == "bank") {  // canal edge: concrete lip on the side of the water
    const bool east = c.params.number("water_east", 1) != 0;
    paint_tile(cr, [&](double x, double y) {
      const double d = east ? T - x : x;  // distance from the water side
      // With the water to the east, x = 62 gives d = 2 (the dark lip) and x = 58 gives d = 6
      // (concrete). Distances 10 to 13 are a dark strip, and the rest is grass.
      if (d < 10) return d < 3 ? darker(kConcrete, 0.45) : lighter(concrete_at(x, y, seed), 0.1);
      if (d < 13) return hex("#2a2c30");
      return grass_at(x, y, seed, 0);
    });
  } else if (kind == "concrete" || kind == "grate") {
    paint_tile(cr, [&](double x, double y) { return concrete_at(x, y, seed); });
    if (kind == "grate") {
      rounded_rect(cr, 14, 14, 36, 36, 3);
      set(cr, hex("#3a3e44"));
      cairo_fill_preserve(cr);
      outline(cr, 1.5);
      set(cr, hex("#1e2024"));
      // Six 2.5-pixel slots at a 5.5-pixel spacing run from y = 17 to y = 46.
      for (int k = 0; k < 6; ++k) cairo_rectangle(cr, 17, 17 + k * 5.5, 30, 2.5);
      cairo_fill(cr);
    }
  } else if (kind == "road") {
    // The default of 5 is a north-south road.
    road(cr, static_cast<int>(c.params.number("arms", 5)), seed, c.params.number("cracked", 0) != 0);
  } else if (kind == "bridge") {  // east-west road deck over the north-south canal
    // The water under the bridge uses frame 0, so it does not animate.
    paint_tile(cr, [&](double x, double y) { return water_at(x, y, 0); });
    cairo_rectangle(cr, 0, 12, T, 52);
    set(cr, with_alpha(hex("#000000"), 0.35));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 8, T, 48);
    set(cr, hex("#8a9098"));
    cairo_fill(cr);
    // Arms 10 lays an east-west road over the deck spanning y = 8 to 56.
    road(cr, 10, seed, false);
    for (double y : {7.0, 54.0}) {
      cairo_rectangle(cr, 0, y, T, 3);
      set(cr, hex("#c8ccd0"));
      cairo_fill(cr);
    }
  } else if (kind == "apron" || kind == "helipad" || kind == "hazard") {
    apron(cr, seed, kind == "helipad" ? 1 : kind == "hazard" ? 2 : 0);
  } else if (kind == "wall") {
    wall(cr, static_cast<int>(c.params.number("arms", 10)), false);
  } else if (kind == "bunker") {
    wall(cr, 0, true);
  } else if (kind == "overpass") {
    overpass(cr);
  } else if (kind == "water") {  // the animated tiles: frame = the grid frame
    paint_tile(cr, [&](double x, double y) { return water_at(x, y, c.frame); });
  } else if (c.params.errors) {
    c.params.errors->push_back("stage1_tile: unknown kind '" + kind + "'");
  }
}

}  // namespace

// Makes stage1_tile available under the name "stage1_tile".
void register_stage1_tile_generators() { register_generator("stage1_tile", stage1_tile); }

}  // namespace q4::assets
