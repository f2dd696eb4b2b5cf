// The twelve CG rewards (data\cg_c_01.bmp .. cg_c_12.bmp) and the manual's page of pilots
// (data\manual_02.bmp).
//
// A reward belongs to a stage cleared at easy (odd numbers) or normal (even numbers). Each
// stage has a place of its own, drawn in the game's vector look: the frontier farmland at
// sunset, the sea at dusk, the sea of clouds, the red canyon, the orbit of the home planet and
// the enemy's core. The easy picture is a pilot's portrait beside their machine in that place;
// the normal one is a wide scene of the squadron at work there; the last is the six pilots
// together at dawn.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "art.h"
#include "art_faces.h"

namespace q4::assets {
using namespace art;

namespace {

// The pilot colours, indexed by pilot number. The ship trails, shots, portrait panels, squadron
// medallions and manual cards all read from here, so each pilot keeps one hue throughout. Nothing
// checks the index, so callers must pass 0..5.
const char* kHue[6] = {"#d8283c", "#2f6fe0", "#23b57a", "#e08a1e", "#8a4ee0", "#58c8e8"};
// Pilot names drawn as pixel text on the portrait panel and on the Japanese manual page. They use
// the same index as kHue.
const char* kName[6] = {"ﾚｲﾅ", "ｶｲﾄ", "ﾋｽｲ", "ｿｳﾏ", "ﾉｱ", "ﾕｷﾅ"};

// Fills the band y0..y1 with the colours from top to bottom.
void vertical_gradient(cairo_t* cr, double y0, double y1, std::initializer_list<Col> stops) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  int i = 0, n = static_cast<int>(stops.size());
  // The stops are spaced evenly: with n stops the i-th sits at i/(n-1). Four stops land at 0, 1/3,
  // 2/3 and 1. At least two stops are needed, because one stop would divide by zero.
  for (const Col& c : stops) cairo_pattern_add_color_stop_rgba(p, double(i++) / (n - 1), c.r, c.g, c.b, c.a);
  // The band spans the full 640-pixel picture width used throughout this file, whatever the
  // colours.
  cairo_rectangle(cr, 0, y0, 640, y1 - y0);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// A ridge line across the picture, filled below: hills, waves of cloud, canyon rims.
void ridge(cairo_t* cr, double base, double amp, double scale, uint32_t seed, Col fill_top,
           Col fill_bottom, double bottom = 480) {
  cairo_new_path(cr);
  cairo_move_to(cr, 0, bottom);
  // Samples the height every 4 px from fbm at x/scale. A larger scale stretches the bumps wider,
  // and amp sets how far they rise above base. The path starts and ends at bottom, so the fill
  // closes underneath the line.
  for (int x = 0; x <= 640; x += 4) cairo_line_to(cr, x, base - amp * fbm(x / scale, seed * 0.37, seed, 4));
  cairo_line_to(cr, 640, bottom);
  cairo_close_path(cr);
  // The gradient starts at base - amp, so fill_top lands at the highest reach the ridge is scaled
  // toward.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, base - amp, 0, bottom);
  cairo_pattern_add_color_stop_rgba(p, 0, fill_top.r, fill_top.g, fill_top.b, fill_top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, fill_bottom.r, fill_bottom.g, fill_bottom.b, fill_bottom.a);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void stars(cairo_t* cr, uint32_t seed, int count, double max_y, double alpha) {
  // Each star draws three values from rng: x across the width, y in 0..max_y, and m, which sets
  // both size and brightness.
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    double x = rng.range(0, 640), y = rng.range(0, max_y), m = rng.uni();
    // The top 5% of m get the larger 3.5 radius. Alpha also fades with depth. For example, alpha
    // 0.7, m 0.5 and y at half of max_y give 0.7 × 0.7 × 0.65 ≈ 0.32.
    glow(cr, x, y, m > 0.95 ? 3.5 : 1.6, {1, 1, 1, alpha * (0.4 + 0.6 * m) * (1 - y / max_y * 0.7)});
  }
}

// A ship in flight: its engine trail streams behind it, a glow in the pilot's hue around it.
void ship(cairo_t* cr, int pilot, double x, double y, double scale, double turn, double trail = 1) {
  const Col hue = hex(kHue[pilot]);
  cairo_save(cr);
  // After the translate and rotate, the ship's centre is the origin and +y points behind the ship,
  // so the trail runs toward +y.
  cairo_translate(cr, x, y);
  cairo_rotate(cr, turn);
  // The trail length scales with both scale and trail. For example, scale 2.6 with trail 1 gives
  // 364 px.
  const double len = 140 * scale * trail;
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 10 * scale, 0, 10 * scale + len);
  Col core = lighter(hue, 0.6);
  cairo_pattern_add_color_stop_rgba(p, 0, core.r, core.g, core.b, 0.85);
  cairo_pattern_add_color_stop_rgba(p, 1, hue.r, hue.g, hue.b, 0);
  // The trail is a trapezoid 12 px wide at the engines and 3 px wide at the tail (times scale),
  // filled with a gradient that fades to transparent at the tail.
  cairo_move_to(cr, -6 * scale, 12 * scale);
  cairo_line_to(cr, 6 * scale, 12 * scale);
  cairo_line_to(cr, 1.5 * scale, 12 * scale + len);
  cairo_line_to(cr, -1.5 * scale, 12 * scale + len);
  cairo_close_path(cr);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  glow(cr, 0, 14 * scale, 12 * scale, with_alpha(lighter(hue, 0.7), 0.8), 0.2);
  glow(cr, 0, 0, 34 * scale, with_alpha(hue, 0.22));
  // Pilot 3 is drawn at 0.7 scale because draw_pilot_ship gives that pilot a half-size of 40
  // instead of 32. At scale 1 that makes it about 28 px wide against about 30 for the others.
  // Frame 1 is odd, so draw_ship leaves the wing-tip lights off.
  draw_pilot_ship(cr, pilot, 0, 0, pilot == 3 ? scale * 0.7 : scale, 1);
  // Restoring drops the translate and rotate, so later drawing is back in picture coordinates.
  cairo_restore(cr);
}

// Blaster streaks from a ship's nose, in its hue.
void shots(cairo_t* cr, int pilot, double x, double y, double turn, double scale, int count) {
  const Col hue = lighter(hex(kHue[pilot]), 0.5);
  for (int k = 0; k < count; ++k) {
    // Streaks are aimed along turn - π/2 because the nose points to -y at turn 0. The first streak
    // sits a fixed 60 px ahead and the rest step by 46 × scale. With scale 1.3 that gives
    // distances of 60, 119.8, 179.6 and 239.4.
    double d = 60 + k * 46 * scale, a = turn - M_PI / 2;
    // Odd and even streaks shift 5 × scale to opposite sides, giving a staggered pair pattern.
    double sx = x + std::cos(a) * d + (k % 2 ? 5 : -5) * scale, sy = y + std::sin(a) * d;
    cairo_move_to(cr, sx, sy);
    cairo_line_to(cr, sx + std::cos(a) * 22 * scale, sy + std::sin(a) * 22 * scale);
    set(cr, with_alpha(hue, 0.9));
    cairo_set_line_width(cr, 3 * scale);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
}

void explosion(cairo_t* cr, double x, double y, double r, uint32_t seed) {
  // The explosion is layered: a wide orange haze, nine fire blobs within 0.6r of the centre, a
  // white core, then sparks. The single rng runs through both loops, so changing the blob count
  // also moves every spark.
  glow(cr, x, y, r * 1.8, {1, 0.55, 0.2, 0.45});
  Rng rng(seed);
  for (int k = 0; k < 9; ++k) {
    double a = rng.range(0, 2 * M_PI), d = rng.range(0, r * 0.6);
    glow(cr, x + std::cos(a) * d, y + std::sin(a) * d, rng.range(r * 0.35, r * 0.7),
         {1, rng.range(0.6, 0.95), 0.4, 0.8}, 0.3);
  }
  // The core is drawn after the blobs so it stays on top of them.
  glow(cr, x, y, r * 0.5, {1, 1, 0.9, 1}, 0.4);
  for (int k = 0; k < 14; ++k) {  // sparks
    // Each spark starts at 0.7r, just outside the blobs, and reaches out to between 1.1r and 1.9r.
    double a = rng.range(0, 2 * M_PI), d0 = r * 0.7, d1 = r * rng.range(1.1, 1.9);
    cairo_move_to(cr, x + std::cos(a) * d0, y + std::sin(a) * d0);
    cairo_line_to(cr, x + std::cos(a) * d1, y + std::sin(a) * d1);
    set(cr, {1, 0.9, 0.5, 0.8});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
}

// An enemy craft in the house gunmetal with a warm eye, nose down (or as turned).
void enemy(cairo_t* cr, double x, double y, double s, double turn) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, turn);
  // The outline points are given in local units and scaled by s. The translate and rotate above
  // place and turn the craft; for example, π flips it to face the other way.
  sym_poly(cr, {0, -18, 10, -10, 26, -4, 30, 6, 12, 8, 6, 20, 0, 24}, s, s, 0, 0);
  // The shading box of ±20 × s covers the body's extent.
  fill_shaded(cr, hex("#6a7488"), -20 * s, -20 * s, 20 * s, 20 * s);
  outline(cr, 1.6);
  cairo_arc(cr, 0, 4 * s, 4.5 * s, 0, 2 * M_PI);
  set(cr, hex("#ff5030"));
  cairo_fill(cr);
  glow(cr, 0, 4 * s, 10 * s, {1, 0.4, 0.2, 0.6});
  cairo_restore(cr);
}

// ---- the six places ----

void farmland(cairo_t* cr, double horizon) {
  // The sky gradient only reaches the horizon. The two ridges and the fields cover the land below
  // it, with the sun glow sitting 20 px above the horizon at x 420.
  vertical_gradient(cr, 0, horizon, {hex("#1c1a48"), hex("#8a3a6a"), hex("#f08a48"), hex("#ffd890")});
  glow(cr, 420, horizon - 20, 160, {1, 0.75, 0.4, 0.55});
  glow(cr, 420, horizon - 20, 34, {1, 0.98, 0.85, 1}, 0.6);
  // The far hills fill to 40 px below the horizon and the nearer hills start 14 px lower. The
  // fields begin at horizon + 18 and overlap both.
  ridge(cr, horizon, 46, 140, 3, hex("#5a3a68"), hex("#3a2a50"), horizon + 40);
  ridge(cr, horizon + 14, 26, 90, 5, hex("#3a3048"), hex("#2a2638"), horizon + 60);
  // Fields in perspective: rows of patches widening toward the viewer.
  const Col crops[4] = {hex("#5a7a30"), hex("#a08a30"), hex("#3e6a34"), hex("#8a6a2a")};
  Rng rng(11);
  double y = horizon + 18;
  for (int row = 0; y < 480; ++row) {
    // Row heights grow as 6 + 1.6 × row². With horizon 250, rows start at 268, 274, 281.6, 294,
    // 314.4, 346, 392 and 455.6, so eight rows are drawn before y passes 480. Each row starts up
    // to 80 px left of the edge so its first patch is cut off.
    double h = 6 + row * row * 1.6, x = -rng.range(0, 80);
    while (x < 640) {
      // Patches widen by 25% per row, which gives the perspective.
      double w = rng.range(60, 140) * (1 + row * 0.25);
      // Far rows are darkened more: by 0.35 at row 0, falling by 0.04 per row to 0.07 at row 7.
      Col k = darker(crops[rng.next() % 4], 0.35 - std::min(0.3, row * 0.04));
      k = mix(k, hex("#ff9050"), 0.18);
      // Trimming 2 px and 1.5 px leaves thin gaps between patches, so the land beneath shows
      // through as field borders.
      cairo_rectangle(cr, x, y, w - 2, h - 1.5);
      set(cr, k);
      cairo_fill(cr);
      x += w;
    }
    y += h;
  }
  // The canal catches the sunset.
  cairo_move_to(cr, 380, horizon + 18);
  // The canal runs from a narrow mouth (380 to 396) at the top of the fields to a 120-to-230 span
  // at the bottom. It is drawn after the fields so it covers them.
  cairo_curve_to(cr, 360, horizon + 80, 230, 380, 120, 480);
  cairo_line_to(cr, 230, 480);
  cairo_curve_to(cr, 320, 380, 392, horizon + 80, 396, horizon + 18);
  cairo_close_path(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, horizon, 0, 480);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.85, 0.6, 0.95);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.35, 0.4, 0.7, 0.9);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void sea(cairo_t* cr, double horizon) {
  vertical_gradient(cr, 0, horizon, {hex("#0e1840"), hex("#3a4a8a"), hex("#d87a8a"), hex("#ffc8a0")});
  stars(cr, 5, 60, horizon * 0.5, 0.7);
  glow(cr, 200, horizon, 120, {1, 0.7, 0.6, 0.5});
  // The sky gradient stops at the horizon and this one fills the water below it. The stars sit
  // only in the top half of the sky.
  vertical_gradient(cr, horizon, 480, {hex("#4a4a80"), hex("#1a2a5a"), hex("#0a1430")});
  Rng rng(23);
  for (int k = 0; k < 220; ++k) {  // wave glints, denser under the low sun
    // Raising uni() to the power 1.6 pushes samples toward small values, so glints crowd near the
    // horizon. For example, 0.5 maps to about 0.33 of the way down.
    double y = horizon + std::pow(rng.uni(), 1.6) * (480 - horizon);
    // The spread widens with depth. With horizon 260 it is 40 at the horizon and 304 at the
    // bottom.
    double spread = 40 + (y - horizon) * 1.2;
    // 70% of the glints are squeezed to 0.4 of the spread, which forms a bright column under the
    // sun at x 200. The rest scatter 1.6 times wider.
    double x = 200 + rng.range(-spread, spread) * (rng.uni() < 0.7 ? 0.4 : 1.6);
    // Glints grow wider and thicker toward the viewer.
    double w = 4 + (y - horizon) * 0.12;
    cairo_rectangle(cr, x - w / 2, y, w, 1 + (y - horizon) * 0.01);
    set(cr, {1, 0.85, 0.75, rng.range(0.25, 0.7)});
    cairo_fill(cr);
  }
}

void cloud_puff(cairo_t* cr, double x, double y, double r, Col light, Col shade) {
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  fill_ball(cr, light, x, y + r * 0.3, r * 1.4, x - r * 0.3, y - r * 0.6);
  cairo_new_path(cr);
  // Angles 0..π run through the lower half in cairo's y-down space, so this shade is a half-disc
  // under the puff, shifted 0.35r down.
  cairo_arc(cr, x, y + r * 0.35, r * 0.9, 0, M_PI);
  set(cr, with_alpha(shade, 0.35));
  cairo_fill(cr);
}

void clouds(cairo_t* cr, double top) {
  // Clouds fill the whole picture, so this sky gradient spans all 480 px rather than stopping at a
  // horizon.
  vertical_gradient(cr, 0, 480, {hex("#0a2a7a"), hex("#2a70d0"), hex("#8ac8f8"), hex("#e0f0ff")});
  glow(cr, 520, 70, 90, {1, 1, 0.9, 0.7}, 0.3);
  Rng rng(41);
  for (int layer = 0; layer < 4; ++layer) {
    // Each of the four layers sits 48 px lower with bigger puffs (base radii 26, 40, 54 and 68).
    // Later layers are drawn over earlier ones, so they read as nearer.
    double y0 = top + layer * 48, r0 = 26 + layer * 14;
    for (double x = -30; x < 680; x += r0 * rng.range(0.9, 1.4)) {
      cloud_puff(cr, x, y0 + rng.range(-10, 14), r0 * rng.range(0.8, 1.3), hex("#ffffff"),
                 mix(hex("#6a8ac8"), hex("#ffffff"), layer * 0.15));
    }
  }
}

void canyon(cairo_t* cr) {
  vertical_gradient(cr, 0, 300, {hex("#401a30"), hex("#c85a30"), hex("#ffc070")});
  glow(cr, 320, 250, 140, {1, 0.8, 0.5, 0.5});
  ridge(cr, 250, 40, 70, 7, hex("#8a3a2a"), hex("#5a2420"));
  // Canyon walls: layered strata closing in from both sides.
  for (int side = 0; side < 2; ++side) {
    for (int k = 0; k < 5; ++k) {
      // Each stratum k starts 60 px lower and reaches 22 px further in. Both walls use one loop:
      // side 0 runs from x 0 rightward, and side 1 is mirrored from x 640 through dir.
      double inner = 150 + k * 22, y0 = 180 + k * 60;
      cairo_new_path(cr);
      const double sx = side ? 640 : 0, dir = side ? -1 : 1;
      cairo_move_to(cr, sx, y0 - 60);
      for (int y = (int)y0 - 60; y <= 480; y += 8)
        cairo_line_to(cr, sx + dir * (inner - 80 + 60 * fbm(y / 40.0, k + side * 9, 13 + k, 3) +
                                        (y - y0) * 0.25),
                      y);
      cairo_line_to(cr, sx, 480);
      cairo_close_path(cr);
      // The rock darkens with depth. k/5 tops out at 0.8, so even the last stratum keeps some of
      // the lighter tone.
      Col base = mix(hex("#b04a28"), hex("#401814"), k / 5.0);
      fill_shaded(cr, base, sx, y0, sx + dir * inner, y0 + 100, 0.25, 0.5);
      cairo_new_path(cr);
    }
  }
  // A half-transparent dark band shades the bottom 50 px.
  cairo_rectangle(cr, 0, 430, 640, 50);
  set(cr, {0.15, 0.05, 0.05, 0.5});
  cairo_fill(cr);
}

void orbit(cairo_t* cr, double planet_y) {
  vertical_gradient(cr, 0, 480, {hex("#02030a"), hex("#080c24")});
  stars(cr, 77, 260, 480, 0.9);
  glow(cr, 320, planet_y + 40, 520, {0.3, 0.6, 1, 0.35});
  // The planet is a circle of radius 540 centred 520 below planet_y, so its top edge sits 20 px
  // above planet_y.
  cairo_arc(cr, 320, planet_y + 520, 540, 0, 2 * M_PI);
  fill_ball(cr, hex("#2a6ad0"), 320, planet_y + 520, 600, 200, planet_y);
  cairo_new_path(cr);
  Rng rng(9);
  for (int k = 0; k < 16; ++k) {  // cloud bands on the limb
    double y = planet_y + rng.range(0, 200), w = rng.range(120, 400), x = rng.range(-40, 640);
    // The save and restore limit each clip to one band, so the next band and the rim stroke are
    // not clipped by it.
    cairo_save(cr);
    cairo_arc(cr, 320, planet_y + 520, 540, 0, 2 * M_PI);
    cairo_clip(cr);
    cairo_rectangle(cr, x, y, w, rng.range(3, 12));
    set(cr, {1, 1, 1, rng.range(0.08, 0.2)});
    cairo_fill(cr);
    cairo_restore(cr);
  }
  // In y-down angles, 1.1π..1.9π is the upper arc of the circle, so the atmosphere line traces the
  // visible limb and stops short of the sides.
  cairo_arc(cr, 320, planet_y + 520, 541, M_PI * 1.1, M_PI * 1.9);
  set(cr, {0.6, 0.9, 1, 0.9});
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

void station(cairo_t* cr, double x, double y, double s) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // The 0.38 vertical squash makes the ring an ellipse. Cairo applies the current matrix to the
  // line width at stroke time, so the ring is also thinner at the top and bottom.
  cairo_scale(cr, 1, 0.38);
  cairo_arc(cr, 0, 0, 150 * s, 0, 2 * M_PI);
  set(cr, hex("#4a5468"));
  cairo_set_line_width(cr, 22 * s);
  // The same path is stroked twice, first dark and wide, then light and narrow, to give a banded
  // ring.
  cairo_stroke_preserve(cr);
  set(cr, hex("#8a94a8"));
  cairo_set_line_width(cr, 10 * s);
  cairo_stroke(cr);
  // The windows sit 30° apart and are placed in the squashed space, so they follow the ellipse.
  for (int k = 0; k < 12; ++k) {  // windows along the ring
    double a = k * M_PI / 6;
    glow(cr, std::cos(a) * 150 * s, std::sin(a) * 150 * s, 9 * s, {1, 0.7, 0.3, 0.9}, 0.3);
  }
  // Restoring before the hub keeps the hub unsquashed.
  cairo_restore(cr);
  rounded_rect(cr, x - 26 * s, y - 80 * s, 52 * s, 160 * s, 10 * s);
  fill_shaded(cr, hex("#6a7488"), x - 26 * s, y - 80 * s, x + 26 * s, y + 80 * s);
  outline(cr, 2);
  glow(cr, x, y, 24 * s, {1, 0.35, 0.25, 0.8}, 0.3);
}

void core_space(cairo_t* cr, double cx, double cy, double r) {
  vertical_gradient(cr, 0, 480, {hex("#12041a"), hex("#2a0830"), hex("#0a0414")});
  stars(cr, 101, 120, 480, 0.6);
  glow(cr, cx, cy, r * 3, {0.9, 0.2, 0.7, 0.35});
  for (int k = 0; k < 3; ++k) {  // rings of the core
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -0.4 + k * 0.5);
    cairo_scale(cr, 1, 0.28);
    cairo_arc(cr, 0, 0, r * (1.6 + k * 0.35), 0, 2 * M_PI);
    // The ring path is built under the rotate and squash, but stroked after the restore. The
    // ellipse keeps its shape while the line width stays an even 3 px.
    cairo_restore(cr);
    set(cr, {1, 0.5, 0.9, 0.5 - k * 0.1});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  fill_ball(cr, hex("#c030a0"), cx, cy, r * 1.2, cx - r * 0.4, cy - r * 0.4);
  cairo_new_path(cr);
  glow(cr, cx, cy, r * 0.8, {1, 0.85, 1, 0.9}, 0.25);
  Rng rng(3);
  for (int k = 0; k < 10; ++k) {  // arcs of energy
    double a = rng.range(0, 2 * M_PI);
    cairo_move_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
    for (int j = 1; j < 6; ++j) {
      // Each energy arc runs from the core's surface out to 2.25r. Separate jitter draws for cos
      // and sin let each point drift in radius as well as angle.
      double d = r + j * r * 0.25;
      cairo_line_to(cr, cx + std::cos(a + rng.range(-0.12, 0.12)) * d,
                    cy + std::sin(a + rng.range(-0.12, 0.12)) * d);
    }
    set(cr, {1, 0.7, 1, 0.5});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
}

void place(cairo_t* cr, int stage) {
  // Stages 1 to 5 each have their own place. Any other value, including 6, gets the enemy core.
  switch (stage) {
    case 1: farmland(cr, 250); break;
    case 2: sea(cr, 260); break;
    case 3: clouds(cr, 300); break;
    case 4: canyon(cr); break;
    case 5: orbit(cr, 300); break;
    default: core_space(cr, 470, 170, 70); break;
  }
}

// A pilot's portrait panel on the left of an easy reward.
void portrait_panel(const GeneratorCell& c, int pilot, int expression) {
  cairo_t* cr = c.cr;
  const Col hue = hex(kHue[pilot]);
  // The panel spans x 22..282 and y 40..460. The top edge is shifted 30 right and the bottom edge
  // 30 left, so the panel slants.
  const double x = 22, y = 40, w = 260, h = 420;
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, x + 30, y);
  cairo_line_to(cr, x + w, y);
  cairo_line_to(cr, x + w - 30, y + h);
  cairo_line_to(cr, x, y + h);
  cairo_close_path(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
  Col top = with_alpha(darker(hue, 0.45), 0.9), bottom = with_alpha(hex("#060814"), 0.92);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  // The panel shape both fills and clips. The glow, streaks and face cannot spill past the slanted
  // edges, and the restore further down lifts the clip.
  cairo_clip_preserve(cr);
  glow(cr, x + w / 2, y + h * 0.4, w * 0.7, with_alpha(lighter(hue, 0.3), 0.5));
  // Twelve faint diagonal strokes, 34 px apart, each leaning 100 px to the right from bottom to
  // top.
  for (int k = 0; k < 12; ++k) {
    cairo_move_to(cr, x - 60 + k * 34, y + h);
    cairo_line_to(cr, x + 40 + k * 34, y);
    set(cr, with_alpha(lighter(hue, 0.5), 0.08));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
  }
  draw_face(cr, face_look(pilot), expression, x + w / 2, y + h * 0.42, 1.75, true);
  cairo_restore(cr);
  // The outline is rebuilt after the restore so it is stroked outside the clip. Otherwise only the
  // inner half of the 6-px ink border would show.
  cairo_new_path(cr);
  cairo_move_to(cr, x + 30, y);
  cairo_line_to(cr, x + w, y);
  cairo_line_to(cr, x + w - 30, y + h);
  cairo_line_to(cr, x, y + h);
  cairo_close_path(cr);
  set(cr, kInk);
  cairo_set_line_width(cr, 6);
  // A wide ink stroke followed by a thin hue stroke on the same path gives the double border.
  cairo_stroke_preserve(cr);
  set(cr, lighter(hue, 0.35));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  PixelText t = pixel_text(c.ctx, kName[pilot]);
  // The plate width follows the text at its 1.4 draw scale plus 28 px. The text starts at x + 30,
  // which is 14 px inside the plate's left edge.
  rounded_rect(cr, x + 16, y + h - 62, t.width * 1.4 + 28, 44, 8);
  set(cr, {0.02, 0.03, 0.08, 0.85});
  cairo_fill_preserve(cr);
  set(cr, hue);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  draw_pixel_text(cr, t, x + 30, y + h - 56, 1.4, {1, 1, 1, 1}, lighter(hue, 0.4), kInk, 1.3, true);
}

void signature(const GeneratorCell& c, int number) {
  char buf[16];
  // The number is zero-padded to two digits, so 7 becomes "CG 07".
  std::snprintf(buf, sizeof buf, "CG %02d", number);
  PixelText t = pixel_text(c.ctx, buf);
  // At scale 0.7, the text's right edge sits 12 px from the right of the picture and its bottom 8
  // px from the bottom.
  draw_pixel_text(c.cr, t, 640 - t.width * 0.7 - 12, 480 - t.height * 0.7 - 8, 0.7, {1, 1, 1, 0.9},
                  hex("#a0c8ff"), kInk, 1.0, true);
}

// Easy rewards: the pilot of the stage (stage n: pilot n − 1) and their machine in its place.
void easy_reward(const GeneratorCell& c, int stage) {
  cairo_t* cr = c.cr;
  // The stage must be 1..6: it indexes pos, and pilot indexes kHue.
  const int pilot = stage - 1;
  place(cr, stage);
  // Each row holds the ship's x, y and turn for that stage.
  static const double pos[6][3] = {{470, 170, -0.25}, {470, 190, 0.3},  {460, 150, -0.15},
                                   {470, 180, 0.2},   {480, 150, -0.35}, {400, 300, 0.45}};
  const auto& q = pos[stage - 1];
  // On stage 6 the enemy is drawn first so the ship and its shots overlap it.
  if (stage == 6) enemy(cr, 560, 360, 1.6, M_PI * 0.8);
  // The shots go before the ship, which is then drawn large at 2.6 scale.
  shots(cr, pilot, q[0], q[1], q[2], 1.3, 4);
  ship(cr, pilot, q[0], q[1], 2.6, q[2]);
  // Odd stages give expression 1 and even stages give 0.
  const int expression = stage % 2 ? 1 : 0;
  // The portrait is drawn last among the scene elements, so it covers anything on the left.
  portrait_panel(c, pilot, expression);
  // Easy rewards take the odd numbers: stage 3 gives CG 05.
  signature(c, 2 * stage - 1);
}

// Normal rewards: the squadron in the stage's place.
void normal_reward(const GeneratorCell& c, int stage) {
  cairo_t* cr = c.cr;
  place(cr, stage);
  switch (stage) {
    case 1:  // low over the fields, the fortress falling behind them
      explosion(cr, 150, 200, 60, 4);
      enemy(cr, 110, 170, 2.0, 0.6);
      ship(cr, 0, 360, 300, 2.4, -0.2);
      ship(cr, 1, 470, 360, 2.0, -0.1);
      shots(cr, 0, 360, 300, -0.2, 1.2, 4);
      break;
    case 2:  // skimming the waves toward the carrier on the horizon
      cairo_move_to(cr, 430, 262);
      cairo_line_to(cr, 560, 262);
      cairo_line_to(cr, 540, 272);
      cairo_line_to(cr, 440, 272);
      cairo_close_path(cr);
      set(cr, hex("#1a1a34"));
      cairo_fill(cr);
      cairo_rectangle(cr, 510, 248, 12, 14);
      // The fill keeps the source it was given, so the tower shares the hull's colour. Both sit
      // just under the sea's horizon at 260.
      cairo_fill(cr);
      explosion(cr, 530, 250, 22, 8);
      for (int k = 0; k < 3; ++k) {
        // The three ships are pilots 1, 2 and 3. They step right and up the picture and shrink
        // (1.9, 1.7, 1.5) to read as farther away.
        const int pilot = (k + 1) % 6;
        const double x = 220 + k * 110, y = 380 - k * 30;
        // A faint spray triangle under each ship: 60 px wide at y + 60, narrowing to a point at y
        // + 20.
        cairo_move_to(cr, x - 30, y + 60);  // spray behind
        cairo_line_to(cr, x + 30, y + 60);
        cairo_line_to(cr, x, y + 20);
        set(cr, {1, 1, 1, 0.25});
        cairo_fill(cr);
        ship(cr, pilot, x, y, 1.9 - k * 0.2, 0.12, 0.7);
      }
      break;
    case 3:  // above the cloud sea, climbing past the sky fortress
      cairo_save(cr);
      cairo_translate(cr, 150, 150);
      // The fortress polygon is in coordinates local to the translate to (150, 150), and so is the
      // engine glow at (0, 10).
      sym_poly(cr, {0, -40, 40, -20, 110, 0, 120, 16, 40, 30, 0, 46}, 1, 1, 0, 0);
      fill_shaded(cr, hex("#5a6478"), -100, -40, 100, 40);
      outline(cr, 2);
      glow(cr, 0, 10, 16, {1, 0.5, 0.3, 0.9}, 0.3);
      cairo_restore(cr);
      explosion(cr, 200, 170, 30, 12);
      ship(cr, 2, 420, 250, 2.3, 0.35);
      ship(cr, 0, 520, 330, 1.8, 0.3);
      ship(cr, 1, 330, 350, 1.8, 0.25);
      shots(cr, 2, 420, 250, 0.35 - 0.6, 1.2, 3);
      break;
    case 4:  // the canyon run, an enemy ace on their tail
      // The enemy is turned by π, so it faces the other way and sits below the formation as a
      // pursuer.
      enemy(cr, 320, 440, 1.8, M_PI);
      shots(cr, 3, 300, 230, 0, 1.3, 4);
      ship(cr, 3, 300, 230, 2.4, 0);
      ship(cr, 0, 210, 320, 1.7, 0.08);
      ship(cr, 1, 400, 320, 1.7, -0.08);
      break;
    case 5:  // past the orbital station
      station(cr, 200, 160, 0.9);
      explosion(cr, 250, 130, 26, 21);
      ship(cr, 4, 430, 240, 2.3, -0.5);
      ship(cr, 5, 520, 320, 1.8, -0.45);
      ship(cr, 2, 360, 350, 1.8, -0.55);
      shots(cr, 4, 430, 240, -0.5, 1.2, 4);
      break;
    default: {  // the six pilots at dawn, their faces in the sky over the home planet
      // A full-picture gradient is painted over the core scene that place() drew for this stage.
      vertical_gradient(cr, 0, 480, {hex("#0a1030"), hex("#3a4a9a"), hex("#f0a070"), hex("#ffe0a0")});
      stars(cr, 61, 80, 200, 0.8);
      // The planet's top edge is at 340 (980 - 640). The sun glows at 345, right on that limb,
      // which makes the dawn.
      cairo_arc(cr, 320, 980, 640, 0, 2 * M_PI);
      fill_ball(cr, hex("#3a7ad0"), 320, 980, 700, 200, 360);
      cairo_new_path(cr);
      glow(cr, 320, 350, 200, {1, 0.85, 0.5, 0.6}, 0.05);
      glow(cr, 320, 345, 36, {1, 1, 0.95, 1}, 0.3);
      for (int k = 0; k < 6; ++k) {
        // Six medallions sit 92 px apart from x 90 to 550, with every other one 34 px lower.
        const double x = 90 + k * 92, y = 120 + (k % 2) * 34;
        const Col hue = hex(kHue[k]);
        cairo_arc(cr, x, y, 44, 0, 2 * M_PI);
        set(cr, with_alpha(darker(hue, 0.4), 0.9));
        cairo_fill_preserve(cr);
        cairo_save(cr);
        // The fill kept its path for this clip, so the face stays inside the circle. The arc is
        // then redrawn after the restore to stroke the border.
        cairo_clip(cr);
        draw_face(cr, face_look(k), 1, x, y + 4, 0.62, true);
        cairo_restore(cr);
        cairo_arc(cr, x, y, 44, 0, 2 * M_PI);
        set(cr, kInk);
        cairo_set_line_width(cr, 5);
        cairo_stroke_preserve(cr);
        set(cr, lighter(hue, 0.4));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The y offset is smallest for the middle ships (388 for k = 2 and 3) and largest for the
        // outer ones (340), so the formation forms a V. Turns run from -0.2 to +0.2 so the outer
        // ships fan out.
        ship(cr, k, 110 + k * 84, 400 - std::abs(k - 2.5) * 24, 1.25, (k - 2.5) * 0.08, 0.8);
      }
      break;
    }
  }
  // Normal rewards take the even numbers.
  signature(c, 2 * stage);
}

void cg_reward(const GeneratorCell& c) {
  // The number defaults to 1 and is clamped to 1..12. (n + 1)/2 pairs CG 1 and 2 on stage 1,
  // through CG 11 and 12 on stage 6. Odd numbers are easy rewards.
  const int number = std::clamp(static_cast<int>(c.params.number("n", 1)), 1, 12);
  const int stage = (number + 1) / 2;
  if (number % 2)
    easy_reward(c, stage);
  else
    normal_reward(c, stage);
}

// data\manual_02.bmp: the six pilots, their machines and what each one does best; english=1
// draws the English page (data\lang\en\manual_02.bmp).
void manual_pilots(const GeneratorCell& c) {
  // Any nonzero english value selects the English text.
  const bool english = c.params.number("english", 0) != 0;
  // Each row holds the pilot's type line and charge line, drawn in white and in a light hue
  // respectively.
  static const char* lines_en[6][2] = {
      {"Fast interceptor / spread shot", "Charge: plasma bursts. 5 bombs"},
      {"Forward-swept / bank to aim", "Charge: lightning beam. Fastest"},
      {"Needle ship / spinning shot", "Charge: scatters petals. 4 bombs"},
      {"Heavy armour / flamethrower", "Charge: piercing shockwave. 3 bombs"},
      {"Delta wing / focused power", "Charge: bursting shell. 2 bombs"},
      {"Crescent wing / six-shot burst", "No bombs, always medals; half score"},
  };
  static const char* kNameEn[6] = {"Reina", "Kaito", "Hisui", "Soma", "Noa", "Yukina"};
  static const char* lines_ja[6][2] = {
      {"高速迎撃機 / 拡散ショット", "チャージで連続プラズマ弾。ボム５"},
      {"前進翼機 / 傾けて撃ち分け", "チャージで電撃ビーム。最速の機体"},
      {"ニードル機 / 回転ショット", "チャージで花弁弾をばらまく。ボム４"},
      {"重装甲機 / 火炎放射", "チャージで貫通衝撃波。ボム３"},
      {"デルタ機 / 一点集中の高威力", "チャージで炸裂弾。ボム２"},
      {"三日月翼機 / 加速する六連射", "ボムなし・常にメダル。得点は半分"},
  };
  cairo_t* cr = c.cr;
  vertical_gradient(cr, 0, 480, {hex("#060a1c"), hex("#0e1634")});
  stars(cr, 42, 90, 480, 0.5);
  PixelText head = pixel_text(c.ctx, "PILOTS");
  // Centred using the text's width at its 1.1 draw scale.
  draw_pixel_text(cr, head, (640 - head.width * 1.1) / 2, 10, 1.1, {1, 1, 1, 1}, hex("#60c0ff"), kInk, 1.3,
                  true);
  for (int k = 0; k < 6; ++k) {
    // Two columns of three cards: x 24 or 328, y 64, 190 and 316, each 288 × 114. The last row
    // ends at 430, leaving room for the two footer lines at 452 and 472.
    const double x = 24 + (k % 2) * 304, y = 64 + (k / 2) * 126, w = 288, h = 114;
    const Col hue = hex(kHue[k]);
    rounded_rect(cr, x, y, w, h, 10);
    // A horizontal gradient from the darkened hue on the left to near-black on the right.
    cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + w, 0);
    Col a = darker(hue, 0.5);
    cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.02, 0.03, 0.08, 0.9);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    set(cr, hue);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The face in a round frame, the ship beside it.
    cairo_arc(cr, x + 44, y + 42, 32, 0, 2 * M_PI);
    set(cr, with_alpha(darker(hue, 0.3), 0.9));
    cairo_fill_preserve(cr);
    cairo_save(cr);
    // Same clipping step as the reward medallions: the face is confined to the circle, and the
    // circle is redrawn for its border.
    cairo_clip(cr);
    draw_face(cr, face_look(k), 0, x + 44, y + 46, 0.46, true);
    cairo_restore(cr);
    cairo_arc(cr, x + 44, y + 42, 32, 0, 2 * M_PI);
    set(cr, lighter(hue, 0.35));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    glow(cr, x + 252, y + 44, 30, with_alpha(hue, 0.35));
    // Pilot 3's larger half-size is offset by 0.5 against 0.8. At frame 0 the wing-tip lights
    // show.
    draw_pilot_ship(cr, k, x + 252, y + 44, k == 3 ? 0.5 : 0.8, 0);
    // The name uses the English table when english is set and kName otherwise.
    PixelText t = pixel_text(c.ctx, english ? kNameEn[k] : kName[k]);
    draw_pixel_text(cr, t, x + 92, y + 14, 0.85, {1, 1, 1, 1}, lighter(hue, 0.4), kInk, 1.0, true);
    const char* const* lines = english ? lines_en[k] : lines_ja[k];
    draw_text(c.ctx, cr, lines[0], x + 12, y + 92, 13, {1, 1, 1, 1}, kInk, 1.4);
    draw_text(c.ctx, cr, lines[1], x + 12, y + 108, 13, lighter(hue, 0.6), kInk, 1.4);
  }
  draw_text(c.ctx, cr,
            english ? "Hisui, Soma, Noa and Yukina join as you keep playing"
                    : "ヒスイ・ソウマ・ノア・ユキナはプレイを重ねると選べるようになります",
            44, 452, 13, hex("#a0c8ff"), kInk, 1.3);
  draw_text(c.ctx, cr, english ? "Press any button to return to the title" : "何かボタンを押すとタイトルに戻ります",
            200, 472, 12, hex("#a0c8ff"), kInk, 1.2);
}

}  // namespace

void register_reward_generators() {
  // These names are the keys the asset build looks up to run each generator.
  register_generator("cg_reward", cg_reward);
  register_generator("manual_pilots", manual_pilots);
}

}  // namespace q4::assets
