// The story scenes' screen (backdrop, frame, prompt marks), their pictures (wide scenes and
// character busts) and the staff roll's ending cards and credit strips.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "art.h"
#include "art_faces.h"

namespace q4::assets {
using namespace art;

namespace {

// The scenes are composed in this space and scaled to their cell.
constexpr double SW = 560, SH = 280;
// Rail colour shared by the story frames, the prompt plates and the ending cards' borders.
const Col kRail = hex("#4fb8ff");

// A surface of w x h filled per pixel (colour with alpha), painted at (0, 0) under the
// current transform.
void paint_pixels(cairo_t* cr, int w, int h, const std::function<Col(double, double)>& fn) {
  // Writes premultiplied ARGB32 straight into the surface's memory, between flush and mark_dirty
  // as cairo requires for direct access; Col{1, 0.5, 0, 0.5} becomes alpha 128, red 128, green 64,
  // blue 0.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      Col k = fn(x + 0.5, y + 0.5);
      const double a = std::clamp(k.a, 0.0, 1.0);
      auto ch = [&](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * a * 255)); };
      row[x] = (static_cast<uint32_t>(std::lround(a * 255)) << 24) | (ch(k.r) << 16) | (ch(k.g) << 8) | ch(k.b);
    }
  }
  cairo_surface_mark_dirty(s);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_paint(cr);
  cairo_surface_destroy(s);
}

// t from 0 to 0.5 runs a to b and 0.5 to 1 runs b to c; t = 0.75 is halfway from b to c.
Col lerp3(Col a, Col b, Col c, double t) { return t < 0.5 ? mix(a, b, t * 2) : mix(b, c, t * 2 - 1); }

void sky(cairo_t* cr, Col top, Col mid, Col bottom) {
  // One vertical three-colour gradient, computed row by row across the scene height.
  paint_pixels(cr, (int)SW, (int)SH, [&](double, double y) { return lerp3(top, mid, bottom, y / SH); });
}

// Soft cloud banks between y0 and y1.
void clouds(cairo_t* cr, double y0, double y1, Col colour, double density, uint32_t seed, double scale = 1.0) {
  paint_pixels(cr, (int)SW, (int)SH, [&](double x, double y) {
    // Pixels more than 40 above y0 or below y1 stay clear; band then ramps up over 60 pixels, so
    // at y = y0 it is 40 / 60, about 0.67.
    if (y < y0 - 40 || y > y1 + 40) return Col{0, 0, 0, 0};
    double band = std::clamp(std::min(y - y0 + 40, y1 + 40 - y) / 60.0, 0.0, 1.0);
    double n = fbm(x / (90 * scale), y / (40 * scale), seed, 5);
    // Only noise above 1 - density shows, tripled: density 0.55 and n = 0.6 give 0.45 before the
    // band and the colour's own alpha apply.
    double a = std::clamp((n - (1 - density)) * 3.0, 0.0, 1.0) * band;
    double shade = std::clamp(fbm(x / 60 + 3, y / 30, seed + 5, 3), 0.0, 1.0);
    return with_alpha(mix(darker(colour, 0.25), lighter(colour, 0.2), shade), a * colour.a);
  });
}

void stars(cairo_t* cr, double y1, uint32_t seed, double amount) {
  Rng rng(seed);
  // The count is 160 × amount, so 0.5 gives 80 stars; brightness fades toward y1, and a draw of m
  // above 0.95 makes a larger star.
  for (int i = 0; i < 160 * amount; ++i) {
    double x = rng.range(0, SW), y = rng.range(0, y1), m = rng.uni();
    glow(cr, x, y, m > 0.95 ? 2.4 : 1.3, {1, 1, 1, 0.35 + 0.6 * m * (1 - y / y1)});
  }
}

// A skyline along `base` with lit windows.
void city(cairo_t* cr, double base, uint32_t seed, Col body, Col lights, double lit) {
  Rng rng(seed);
  for (int layer = 0; layer < 2; ++layer) {
    double x = -10;
    // Layer 0 is the lighter back row, up to 70 tall; layer 1, in body colour and at most 52 tall,
    // sits 8 pixels lower in front of it.
    Col b = layer == 0 ? mix(body, lighter(body, 0.3), 0.5) : body;
    while (x < SW + 10) {
      double w = rng.range(14, 38), h = rng.range(18, layer == 0 ? 70 : 52);
      double top = base - h + layer * 8;
      // Each building runs down to the scene's foot, hiding whatever lies beneath it.
      cairo_rectangle(cr, x, top, w, SH - top);
      set(cr, b);
      cairo_fill(cr);
      for (double wy = top + 5; wy < base - 2; wy += 7)
        for (double wx = x + 3; wx < x + w - 4; wx += 6)
          if (rng.uni() < lit) {
            cairo_rectangle(cr, wx, wy, 2.5, 3);
            set(cr, with_alpha(lights, rng.range(0.5, 1.0)));
            cairo_fill(cr);
          }
      // The step adds -4 to 3 pixels to the width, so buildings may overlap or leave thin gaps.
      x += w + rng.range(-4, 3);
    }
  }
}

// The weather tower: a tapering spire with glowing rings, from `ground` up past the top.
void tower(cairo_t* cr, double cx, double ground, double base_w, Col body, Col ring, double lit) {
  const double top = -20;
  // Half-width grows from 0.18 of base_w / 2 at the top to base_w / 2 at the ground along a 1.6
  // power curve; with base_w = 120, halfway down it is about 27.
  auto half = [&](double y) { return base_w * (0.18 + 0.82 * std::pow((y - top) / (ground - top), 1.6)) / 2; };
  cairo_new_path(cr);
  cairo_move_to(cr, cx - half(top), top);
  // Traces down the left edge in 4-pixel steps, then back up the right edge to close the spire.
  for (double y = top; y <= ground; y += 4) cairo_line_to(cr, cx - half(y), y);
  for (double y = ground; y >= top; y -= 4) cairo_line_to(cr, cx + half(y), y);
  cairo_close_path(cr);
  fill_shaded(cr, body, cx - base_w / 2, 0, cx + base_w / 2, 0, 0.35, 0.55);
  outline(cr, 1.5);
  // Panel seams and rings.
  for (double y = ground - 18; y > top; y -= 22) {
    double h = half(y);
    cairo_move_to(cr, cx - h, y);
    cairo_line_to(cr, cx + h, y);
    set(cr, with_alpha(kInk, 0.5));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  // Three rings at 22, 48 and 74 % of the ground line's y.
  for (double y : {ground * 0.22, ground * 0.48, ground * 0.74}) {
    double h = half(y) + 10;
    glow(cr, cx, y, h * 1.6, with_alpha(ring, 0.25 * lit));
    cairo_save(cr);
    cairo_translate(cr, cx, y);
    cairo_scale(cr, h, h * 0.16);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Restoring before the stroke keeps the squashed ellipse path but strokes it with an even
    // 2.2-pixel line, not one squashed with it.
    cairo_restore(cr);
    set(cr, with_alpha(lighter(ring, 0.3), 0.5 + 0.5 * lit));
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
  }
  // A column of lights up the centre.
  for (double y = ground - 10; y > top; y -= 9) glow(cr, cx, y, 2.2, with_alpha(ring, 0.8 * lit));
}

// A ship of the Black Wing fleet: a dark hull under swept bat wings, a red eye.
void warship(cairo_t* cr, double cx, double cy, double s, double turn = 0) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, turn);
  cairo_scale(cr, s, s);
  glow(cr, 0, 14, 14, {1, 0.35, 0.2, 0.5});
  poly(cr, {0, -26, 10, -8, 52, -18, 40, 4, 62, 10, 20, 12, 8, 24, -8, 24, -20, 12, -62, 10, -40, 4, -52, -18, -10, -8},
       1, 1, 0, 0);
  fill_shaded(cr, hex("#2a2e3c"), -40, -26, 40, 24, 0.25, 0.6);
  outline(cr, 1.6);
  poly(cr, {0, -20, 6, -4, 0, 16, -6, -4}, 1, 1, 0, 0);
  fill_shaded(cr, hex("#464c5e"), 0, -20, 0, 16, 0.3, 0.4);
  outline(cr, 1.0);
  glow(cr, 0, -2, 7, {1, 0.15, 0.2, 0.9}, 0.25);
  cairo_restore(cr);
}

// Mira's white interceptor, nose up.
void mira_ship(cairo_t* cr, double cx, double cy, double s) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, s, s);
  glow(cr, 0, 24, 12, {1, 0.5, 0.9, 0.6});
  sym_poly(cr, {0, -26, 5, -12, 8, 2, 24, 10, 26, 18, 8, 16, 6, 24}, 1, 1, 0, 0);
  fill_shaded(cr, hex("#eef0f8"), -20, -26, 20, 24, 0.3, 0.35);
  outline(cr, 1.4);
  sym_poly(cr, {0, -14, 3, -6, 3, 4}, 1, 1, 0, 0);
  set(cr, hex("#d02060"));
  cairo_fill(cr);
  cairo_restore(cr);
}

void ship_at(cairo_t* cr, int pilot, double x, double y, double scale, double turn) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, turn);
  // The glow sits 22 × scale below the origin in the rotated frame, so it stays behind the ship at
  // any turn; the ship is then drawn unturned within that frame.
  glow(cr, 0, 22 * scale, 16 * scale, {0.6, 0.85, 1, 0.45});
  draw_pilot_ship(cr, pilot, 0, 0, scale, 0);
  cairo_restore(cr);
}

void trail(cairo_t* cr, double x0, double y0, double x1, double y1, Col c, double w) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  // Transparent at the start, full colour at the end: callers end each trail at a ship, so it
  // fades out behind it.
  cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0);
  cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, c.a);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_set_source(cr, p);
  cairo_set_line_width(cr, w);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_pattern_destroy(p);
}

void rain(cairo_t* cr, uint32_t seed, int n, double alpha) {
  Rng rng(seed);
  cairo_set_line_width(cr, 1);
  for (int i = 0; i < n; ++i) {
    // x reaches 20 pixels past both sides because each streak leans left by 0.18 of its length, so
    // the edges still fill.
    double x = rng.range(-20, SW + 20), y = rng.range(-20, SH), len = rng.range(8, 22);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x - len * 0.18, y + len);
    set(cr, {0.8, 0.88, 1, alpha * rng.range(0.4, 1)});
    cairo_stroke(cr);
  }
}

void lightning(cairo_t* cr, double x, double y, double len, uint32_t seed, Col c) {
  Rng rng(seed);
  cairo_move_to(cr, x, y);
  double px = x, py = y;
  // A random walk down until it passes y + len; every step drops 8 to 18 pixels, so it always
  // ends, a 150-pixel bolt taking 9 to 19 steps.
  while (py < y + len) {
    px += rng.range(-14, 14);
    py += rng.range(8, 18);
    cairo_line_to(cr, px, py);
  }
  // Stroking clears the path, so a copy is kept to draw the thin bright core over the wide
  // translucent halo.
  cairo_path_t* path = cairo_copy_path(cr);
  set(cr, with_alpha(c, 0.35));
  cairo_set_line_width(cr, 7);
  cairo_stroke(cr);
  cairo_append_path(cr, path);
  set(cr, lighter(c, 0.6));
  cairo_set_line_width(cr, 1.8);
  cairo_stroke(cr);
  cairo_path_destroy(path);
}

void vignette(cairo_t* cr, double strength) {
  // Clear within 98 pixels (0.35 of the height) of the centre, darkening to strength alpha at
  // about 347 (0.62 of the width), which lies beyond every corner.
  cairo_pattern_t* p = cairo_pattern_create_radial(SW / 2, SH / 2, SH * 0.35, SW / 2, SH / 2, SW * 0.62);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0.03, strength);
  cairo_rectangle(cr, 0, 0, SW, SH);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// ---- the wide scenes, 560 x 280 ----

void scene_tower(cairo_t* cr) {  // dusk over the city, the tower rising through the clouds
  // Layers paint back to front: the lower cloud bank goes behind the tower and the upper one
  // across it.
  sky(cr, hex("#1a1c4a"), hex("#b05a78"), hex("#ffb070"));
  stars(cr, 90, 3, 0.5);
  glow(cr, 120, 230, 160, {1, 0.75, 0.45, 0.55}, 0.05);
  clouds(cr, 150, 200, hex("#f0a0a0cc"), 0.55, 7);
  tower(cr, 330, 250, 120, hex("#6a7890"), hex("#70d8ff"), 0.8);
  clouds(cr, 60, 95, hex("#e8b0c8aa"), 0.45, 11, 1.2);
  city(cr, 252, 5, hex("#241c3a"), hex("#ffd890"), 0.35);
  vignette(cr, 0.45);
}

void scene_fleet(cairo_t* cr) {  // the fleet around the tower at night
  sky(cr, hex("#05060e"), hex("#1a1030"), hex("#3a1a28"));
  stars(cr, 140, 9, 0.6);
  clouds(cr, 180, 250, hex("#402838dd"), 0.6, 13);
  tower(cr, 300, 300, 110, hex("#3a4254"), hex("#ff5060"), 0.6);
  glow(cr, 300, 90, 120, {1, 0.2, 0.25, 0.18});
  const double ships[][3] = {{120, 70, 0.9}, {200, 150, 1.1}, {420, 60, 0.8}, {480, 150, 1.3}, {360, 200, 0.7}, {60, 180, 0.6}};
  // Ships lean away from the tower at x 300 by 0.0008 radians per pixel: x = 120 gives -0.144, x =
  // 480 gives +0.144.
  for (auto& s : ships) warship(cr, s[0], s[1], s[2], (s[0] - 300) * 0.0008);
  warship(cr, 290, 205, 2.2, 0);
  // A dark bank drawn last covers the lower edge of the fleet and the flagship.
  clouds(cr, 250, 290, hex("#1a1020ee"), 0.7, 17);
  vignette(cr, 0.55);
}

void scene_hangar(cairo_t* cr) {  // the prototype on its launch rail
  sky(cr, hex("#0c1018"), hex("#1a2230"), hex("#0a0e16"));
  // Seventeen lines from (280, 150) fanning out to 80-pixel spacing along the bottom edge.
  for (int i = -8; i <= 8; ++i) {  // floor lines toward the vanishing point
    cairo_move_to(cr, SW / 2, 150);
    cairo_line_to(cr, SW / 2 + i * 80, SH);
    set(cr, {0.4, 0.6, 0.8, 0.15});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  for (int k = 0; k < 6; ++k) {  // ceiling beams and lamps
    // Beams at y 20, 24, 36, 56, 84 and 120, thickening from 3 to 8 pixels, crowd toward the top.
    double y = 20 + k * k * 4;
    cairo_rectangle(cr, 0, y, SW, 3 + k);
    set(cr, {0.15, 0.18, 0.25, 1});
    cairo_fill(cr);
  }
  for (double x : {140.0, 420.0}) {  // searchlight cones
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, SW / 2 - 60, SH);
    cairo_line_to(cr, SW / 2 + 60, SH);
    cairo_close_path(cr);
    set(cr, {0.8, 0.9, 1, 0.08});
    cairo_fill(cr);
  }
  // The rail and its lights.
  cairo_rectangle(cr, SW / 2 - 18, 120, 36, SH);
  set(cr, hex("#202838"));
  cairo_fill(cr);
  for (double y = 130; y < SH; y += 16) {
    glow(cr, SW / 2 - 22, y, 3, {1, 0.3, 0.3, 0.9});
    glow(cr, SW / 2 + 22, y, 3, {1, 0.3, 0.3, 0.9});
  }
  glow(cr, SW / 2, 150, 110, with_alpha(hex("#d8283c"), 0.25));
  ship_at(cr, 0, SW / 2, 160, 2.6, 0);
  vignette(cr, 0.5);
}

void scene_harbor(cairo_t* cr) {  // night harbour, the blue fighter by the warehouse
  sky(cr, hex("#070b1c"), hex("#13204a"), hex("#1d2c58"));
  stars(cr, 150, 21, 0.8);
  glow(cr, 450, 60, 40, {0.9, 0.95, 1, 0.5}, 0.3);
  cairo_arc(cr, 450, 60, 16, 0, 2 * M_PI);
  set(cr, hex("#f4f4ea"));
  cairo_fill(cr);
  // Water with the moon's path.
  paint_pixels(cr, (int)SW, (int)SH, [&](double x, double y) {
    if (y < 200) return Col{0, 0, 0, 0};
    double ripple = fbm(x / 30, y / 6, 31, 3);
    Col k = mix(hex("#0a1430"), hex("#1a2a58"), ripple);
    // A Gaussian column under the moon's x, widening with depth from 14 at y = 200 to 54 at the
    // bottom, lifts the ripples toward white as the moon's path.
    double path = std::exp(-std::pow((x - 450) / (14 + (y - 200) * 0.5), 2)) * ripple;
    return with_alpha(mix(k, hex("#e8f0ff"), std::clamp(path * 0.9, 0.0, 1.0)), 1);
  });
  // Warehouse and pier.
  poly(cr, {20, 200, 20, 120, 110, 96, 200, 120, 200, 200}, 1, 1, 0, 0);
  fill_shaded(cr, hex("#1a2036"), 20, 96, 200, 200, 0.15, 0.4);
  outline(cr, 1.2);
  cairo_rectangle(cr, 70, 150, 80, 50);
  set(cr, hex("#ffcc70"));
  cairo_fill(cr);
  glow(cr, 110, 190, 90, {1, 0.75, 0.35, 0.35});
  cairo_rectangle(cr, 0, 196, 330, 10);
  set(cr, hex("#2a3048"));
  cairo_fill(cr);
  ship_at(cr, 1, 250, 170, 1.7, -1.2);
  vignette(cr, 0.5);
}

void scene_sortie(cairo_t* cr) {  // two ships climbing into the pre-dawn sky
  sky(cr, hex("#0a1032"), hex("#3a3a7a"), hex("#e08a6a"));
  stars(cr, 110, 41, 0.6);
  clouds(cr, 200, 265, hex("#c0a0c0cc"), 0.55, 43);
  tower(cr, 470, 300, 60, hex("#505a78"), hex("#ff5060"), 0.5);
  for (int k = 0; k < 4; ++k) warship(cr, 430 + k * 22, 40 + (k % 2) * 30, 0.35, 0);
  // Both trails end exactly where the two ships are drawn below.
  trail(cr, 60, 300, 240, 130, hex("#ff6070"), 4);
  trail(cr, 130, 310, 300, 170, hex("#60a0ff"), 4);
  ship_at(cr, 0, 240, 130, 1.2, 0.8);
  ship_at(cr, 1, 300, 170, 1.2, 0.8);
  vignette(cr, 0.4);
}

void scene_core(cairo_t* cr) {  // the tower's main reactor, old and cracked
  sky(cr, hex("#06080e"), hex("#101826"), hex("#06080e"));
  for (int k = 0; k < 9; ++k) {  // pipes
    double x = 20 + k * 64;
    cairo_rectangle(cr, x, 0, 14, SH);
    fill_shaded(cr, hex("#2a3444"), x, 0, x + 14, 0, 0.3, 0.6);
    // Clears the path so each pipe's rectangle starts on its own.
    cairo_new_path(cr);
  }
  glow(cr, SW / 2, SH / 2, 170, {0.3, 0.9, 1, 0.35}, 0.1);
  // Rings drawn from 104 pixels in to 26, the outer ones more opaque (0.75 down to 0.45) and
  // shifted further in hue.
  for (int r = 4; r >= 1; --r) {
    cairo_arc(cr, SW / 2, SH / 2, 26.0 * r, 0, 2 * M_PI);
    set(cr, with_alpha(hsv(0.52 + r * 0.04, 0.6, 1), 0.35 + 0.1 * r));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
  cairo_arc(cr, SW / 2, SH / 2, 22, 0, 2 * M_PI);
  fill_ball(cr, hex("#80f0ff"), SW / 2, SH / 2, 22, SW / 2 - 8, SH / 2 - 8);
  cairo_new_path(cr);
  Rng rng(57);
  for (int k = 0; k < 5; ++k) {  // cracks of failing light
    double a = rng.range(0, 2 * M_PI);
    cairo_move_to(cr, SW / 2 + std::cos(a) * 30, SH / 2 + std::sin(a) * 30);
    double r = 30;
    // Each crack starts at radius 30 and steps 8 to 16 pixels outward, bending up to 0.2 radians
    // per step, until it passes 110.
    while (r < 110) {
      r += rng.range(8, 16);
      a += rng.range(-0.2, 0.2);
      cairo_line_to(cr, SW / 2 + std::cos(a) * r, SH / 2 + std::sin(a) * r);
    }
    set(cr, {1, 0.45, 0.7, 0.8});
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
  }
  vignette(cr, 0.6);
}

void scene_storm(cairo_t* cr) {  // the great storm of a century ago, as old film
  sky(cr, hex("#2a2620"), hex("#4a4234"), hex("#2a251e"));
  clouds(cr, 10, 120, hex("#1e1a16ee"), 0.75, 61, 1.3);
  lightning(cr, 380, 40, 150, 7, hex("#fff4d8"));
  lightning(cr, 150, 60, 100, 8, hex("#fff4d8"));
  city(cr, 220, 63, hex("#1a1712"), hex("#e0c890"), 0.05);
  paint_pixels(cr, (int)SW, (int)SH, [&](double x, double y) {  // the sea over the streets
    // Wave crest near y 206 with two ripples, pulled up by two swells: 70 pixels high at x 300 and
    // 30 at x 90.
    double crest = 206 + std::sin(x / 17) * 7 + std::sin(x / 6.5 + 1) * 3 -
                   std::exp(-std::pow((x - 300) / 50, 2)) * 70 - std::exp(-std::pow((x - 90) / 35, 2)) * 30;
    // Above crest - 6 only spray shows, thinning over 30 pixels and visible only where noise
    // exceeds 0.45; the 6 pixels just above the crest fall to the water branch with foam at its
    // strongest.
    if (y < crest - 6) {
      // Spray torn off the crests.
      double spray = fbm(x / 5, y / 5, 69, 2) * std::clamp(1 - (crest - y) / 30, 0.0, 1.0);
      return Col{0.9, 0.86, 0.76, std::clamp((spray - 0.45) * 2.5, 0.0, 1.0)};
    }
    double foam = std::clamp(1 - (y - crest) / 14, 0.0, 1.0) * fbm(x / 6, y / 6, 67, 3);
    Col water = mix(hex("#3a3428"), hex("#141210"), std::clamp((y - crest) / 60, 0.0, 1.0));
    return with_alpha(mix(water, hex("#eee2c8"), std::clamp(foam * 1.6, 0.0, 1.0)), 1);
  });
  Rng rng(71);  // grain and scratches
  for (int i = 0; i < 5; ++i) {
    double x = rng.range(0, SW);
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x + rng.range(-6, 6), SH);
    set(cr, {1, 0.95, 0.85, 0.18});
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
  }
  paint_pixels(cr, (int)SW, (int)SH, [&](double x, double y) {
    double n = value_noise(x * 0.9, y * 0.9, 73);
    return Col{n, n * 0.95, n * 0.85, 0.12};
  });
  vignette(cr, 0.75);
}

void scene_summit(cairo_t* cr) {  // sunrise over the sea of clouds at the tower's top
  sky(cr, hex("#3a5aa8"), hex("#f0a878"), hex("#ffe0a0"));
  glow(cr, 400, 200, 200, {1, 0.9, 0.6, 0.75}, 0.05);
  glow(cr, 400, 200, 30, {1, 1, 0.95, 1}, 0.4);
  clouds(cr, 190, 280, hex("#fff0e0ee"), 0.7, 81, 1.4);
  // The deck of the summit.
  poly(cr, {0, 280, 0, 236, 160, 224, 250, 230, 250, 280}, 1, 1, 0, 0);
  fill_shaded(cr, hex("#4a5068"), 0, 224, 250, 280, 0.3, 0.5);
  outline(cr, 1.2);
  // Deck lights every 30 pixels from x 20 to 230.
  for (double x = 20; x < 240; x += 30) glow(cr, x, 232, 2.5, {0.5, 0.9, 1, 0.9});
  warship(cr, 150, 206, 1.3, -0.1);
  vignette(cr, 0.35);
}

void scene_rain(cairo_t* cr) {  // the first rain in a hundred years
  sky(cr, hex("#4a5260"), hex("#6a7484"), hex("#8a94a0"));
  clouds(cr, 0, 110, hex("#3a404cee"), 0.8, 91, 1.5);
  tower(cr, 420, 250, 90, hex("#606a80"), hex("#a0d8ff"), 0.3);
  clouds(cr, 90, 140, hex("#5a6270aa"), 0.5, 93);
  city(cr, 250, 95, hex("#2a303e"), hex("#ffe0a0"), 0.45);
  rain(cr, 97, 700, 0.55);
  vignette(cr, 0.35);
}

void scene_rainbow(cairo_t* cr) {  // after the rain
  sky(cr, hex("#3a80d8"), hex("#90c8f0"), hex("#f0f4e8"));
  clouds(cr, 30, 90, hex("#ffffffcc"), 0.45, 101, 1.3);
  for (int band = 0; band < 7; ++band) {
    // Seven upper half-circles centred below the frame at y 330, radii 250 down to 208; the
    // 7-pixel width equals the spacing, so the bands touch.
    cairo_arc(cr, 250, 330, 250 - band * 7, M_PI, 2 * M_PI);
    set(cr, with_alpha(hsv(band / 8.5, 0.75, 1), 0.32));
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
  }
  tower(cr, 440, 250, 90, hex("#8a96b0"), hex("#b0e8ff"), 0.5);
  city(cr, 252, 105, hex("#3a4a66"), hex("#fff0c0"), 0.1);
  Rng rng(109);
  for (int i = 0; i < 60; ++i) glow(cr, rng.range(0, SW), rng.range(200, SH), 1.5, {1, 1, 1, 0.5});
  vignette(cr, 0.2);
}

void scene_wings(cairo_t* cr) {  // two wings side by side, a real storm ahead
  sky(cr, hex("#2a5ab0"), hex("#70a8e0"), hex("#c8def0"));
  // The storm wall on the horizon.
  paint_pixels(cr, (int)SW, (int)SH, [&](double x, double y) {
    double top = 120 - fbm(x / 60, 0.5, 113, 4) * 80;
    if (y < top) return Col{0, 0, 0, 0};
    double n = fbm(x / 40, y / 30, 115, 4);
    double side = std::clamp((x - 200) / 200, 0.0, 1.0);  // the storm stands off to the right
    // The wall fades out between y 150 and 190, and its top 12 pixels ramp in softly.
    double fade = std::clamp(1 - (y - 150) / 40, 0.0, 1.0);
    return with_alpha(mix(hex("#2a3048"), hex("#7a82a0"), n), std::clamp((y - top) / 12, 0.0, 1.0) * side * fade);
  });
  lightning(cr, 470, 90, 70, 117, hex("#e0f0ff"));
  paint_pixels(cr, (int)SW, (int)SH, [&](double x, double y) {  // the sea of clouds below
    double top = 200 - fbm(x / 50, 2.5, 121, 4) * 30;
    if (y < top) return Col{0, 0, 0, 0};
    double n = fbm(x / 35, y / 20, 123, 4);
    return with_alpha(mix(hex("#c8d4e8"), hex("#ffffff"), n), std::clamp((y - top) / 8, 0.0, 1.0));
  });
  trail(cr, 120, 280, 230, 160, hex("#60a0ff"), 3);
  trail(cr, 190, 290, 310, 170, hex("#ff80c0"), 3);
  ship_at(cr, 1, 230, 160, 1.3, 0.75);
  cairo_save(cr);
  // The second ship takes no turn argument, so its pose is set here to match its trail's end at
  // (310, 170) and the first ship's 0.75 tilt.
  cairo_translate(cr, 310, 170);
  cairo_rotate(cr, 0.75);
  mira_ship(cr, 0, 0, 1.25);
  cairo_restore(cr);
  vignette(cr, 0.25);
}

using Scene = void (*)(cairo_t*);
Scene scene_by_name(const std::string& name) {
  // Linear search over eleven names; an unknown name gives nullptr, which callers check before
  // calling.
  static const std::pair<const char*, Scene> table[] = {
      {"tower", scene_tower}, {"fleet", scene_fleet},   {"hangar", scene_hangar},
      {"harbor", scene_harbor}, {"sortie", scene_sortie}, {"core", scene_core},
      {"storm", scene_storm}, {"summit", scene_summit}, {"rain", scene_rain},
      {"rainbow", scene_rainbow}, {"wings", scene_wings},
  };
  for (auto& [n, f] : table)
    if (name == n) return f;
  return nullptr;
}

std::string text_param(const GeneratorCell& c, const char* key) {
  auto it = c.params.values.find(key);
  return it == c.params.values.end() ? std::string() : it->second;
}

// st_<name>: a wide scene in a thin ink border (the screen's frame lies over its edge).
void story_scene(const GeneratorCell& c) {
  const std::string name = text_param(c, "scene");
  Scene s = scene_by_name(name);
  if (!s) {
    // An unknown scene is reported into the error list when one is given, and the cell is left
    // untouched.
    if (c.params.errors) c.params.errors->push_back("story_scene: unknown scene '" + name + "'");
    return;
  }
  cairo_save(c.cr);
  // x and y scale independently, so a cell not in 2:1 proportion stretches the scene.
  cairo_scale(c.cr, c.width / SW, c.height / SH);
  s(c.cr);
  cairo_restore(c.cr);
}

// The look of each speaker, by the dialogue's face sets.
int look_of(const std::string& who) {
  if (who == "reina") return 0;
  if (who == "kaito") return 1;
  if (who == "gard") return 6;
  if (who == "mira") return 8;
  if (who == "rou") return 9;
  if (who == "zenon") return 11;
  // Any other name, including an empty who, falls to this look.
  return 12;  // headquarters
}
Col hue_of(int look) {
  switch (look) {
    case 0: return hex("#d8283c");
    case 1: return hex("#2f6fe0");
    case 6: return hex("#ff3040");
    case 8: return hex("#d02060");
    case 9: return hex("#70a050");
    case 11: return hex("#e0a830");
    default: return hex("#4f8fd0");
  }
}

// A bust with a soft glow behind it, fading out at the bottom.
void bust(cairo_t* cr, int look, int expression, double w, double h) {
  // Glow and face render into a group first so the fade masks them as one picture; the mask is
  // opaque to 78 % of the height, then fades to nothing at h.
  cairo_push_group(cr);
  glow(cr, w / 2, h * 0.36, w * 0.55, with_alpha(hue_of(look), 0.45), 0.1);
  // The face scale is w / 128 × 0.78: a 192-wide bust gives about 1.17.
  draw_face(cr, face_look(look), expression, w / 2, h * 0.36, w / 128.0 * 0.78, true);
  cairo_pattern_t* group = cairo_pop_group(cr);
  cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(fade, 0.78, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
  cairo_set_source(cr, group);
  cairo_mask(cr, fade);
  cairo_pattern_destroy(fade);
  cairo_pattern_destroy(group);
}

void story_bust(const GeneratorCell& c) {
  bust(c.cr, look_of(text_param(c, "who")), static_cast<int>(c.params.number("expression", 0)), c.width, c.height);
}

// data\bg_01.bmp: the screen under everything: the picture window and the text box.
void story_backdrop(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double W = c.width, H = c.height;
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, H);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.02, 0.03, 0.09);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.04, 0.07, 0.16);
  cairo_rectangle(cr, 0, 0, W, H);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  const double s = 18;  // the menus' hexagon grid, fainter
  // Pointy-topped hexagons of radius 18: columns 18√3 ≈ 31.2 apart, rows 27 apart, odd rows
  // shifted half a column; each loop runs one cell past the edge so the grid covers it.
  for (int j = 0; j * s * 1.5 < H + s; ++j)
    for (int i = 0; i * s * 1.732 < W + s; ++i) {
      double hx = (i + (j % 2 ? 0.5 : 0)) * s * 1.732, hy = j * s * 1.5;
      // After new_path the first line_to has no current point and acts as a move_to.
      cairo_new_path(cr);
      for (int k = 0; k < 6; ++k)
        cairo_line_to(cr, hx + s * std::cos(k * M_PI / 3 + M_PI / 6), hy + s * std::sin(k * M_PI / 3 + M_PI / 6));
      cairo_close_path(cr);
      set(cr, {0.3, 0.6, 1, 0.05});
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
  // The picture window, 560 by 280 at (40, 18), matching the scenes' own space.
  cairo_rectangle(cr, 40, 18, 560, 280);
  set(cr, {0, 0, 0, 1});
  cairo_fill(cr);
  // The text box: a translucent night-blue plate with faint scan lines.
  rounded_rect(cr, 40, 312, 560, 164, 8);
  cairo_pattern_t* q = cairo_pattern_create_linear(0, 312, 0, 476);
  cairo_pattern_add_color_stop_rgb(q, 0, 0.05, 0.1, 0.22);
  cairo_pattern_add_color_stop_rgb(q, 1, 0.02, 0.04, 0.1);
  cairo_set_source(cr, q);
  cairo_fill(cr);
  cairo_pattern_destroy(q);
  // Scan lines every 3 pixels, inset 4 from the box's sides.
  for (double y = 314; y < 474; y += 3) {
    cairo_rectangle(cr, 44, y, 552, 1);
    set(cr, {0.4, 0.7, 1, 0.035});
    cairo_fill(cr);
  }
}

void bracket(cairo_t* cr, double x, double y, double dx, double dy) {
  // An L of two 16-pixel legs; dx and dy of ±1 turn it toward each corner.
  cairo_move_to(cr, x, y + dy * 16);
  cairo_line_to(cr, x, y);
  cairo_line_to(cr, x + dx * 16, y);
}

void framed_box(cairo_t* cr, double x, double y, double w, double h, double r) {
  // The same rectangle stroked three times, 6, 3 then 1 pixels wide, each over the last: an ink
  // edge, a dark rail and a light core.
  rounded_rect(cr, x, y, w, h, r);
  set(cr, kInk);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  rounded_rect(cr, x, y, w, h, r);
  set(cr, darker(kRail, 0.35));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  rounded_rect(cr, x, y, w, h, r);
  set(cr, lighter(kRail, 0.3));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // Square caps stay set on the context afterwards; the four brackets sit 4 pixels outside the box
  // and share one stroke.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  bracket(cr, x - 4, y - 4, 1, 1);
  bracket(cr, x + w + 4, y - 4, -1, 1);
  bracket(cr, x - 4, y + h + 4, 1, -1);
  bracket(cr, x + w + 4, y + h + 4, -1, -1);
  set(cr, kRail);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
}

// data\waku_01.bmp: the frames over the picture window and the text box; open inside.
void story_frame(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  // The same two boxes the backdrop paints, so the frames line up with its window and text box.
  framed_box(cr, 40, 18, 560, 280, 4);
  framed_box(cr, 40, 312, 560, 164, 8);
  // A glint along the top rail of the text box.
  cairo_pattern_t* p = cairo_pattern_create_linear(40, 0, 600, 0);
  // The glint peaks at 30 % of the span (x 208) and is gone by 60 % (x 376).
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.3, 1, 1, 1, 0.7);
  cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 1, 1, 0);
  cairo_rectangle(cr, 48, 311, 544, 1.5);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// data\botan1.bmp (next page) and botan2.bmp (skip): small plates on the text box's edge.
void story_prompt(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  // Any nonzero kind draws the skip plate.
  const bool skip = c.params.number("kind", 0) != 0;
  const double W = c.width, H = c.height;
  rounded_rect(cr, 2, 2, W - 4, H - 4, (H - 4) / 2);
  set(cr, {0.02, 0.05, 0.12, 0.92});
  cairo_fill_preserve(cr);
  set(cr, kRail);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  PixelText t = pixel_text(c.ctx, skip ? "SKIP" : "NEXT");
  const double px = 0.62, tw = t.width * px;
  // Centres the text together with a 16-pixel allowance: a 6-pixel gap and the arrow, at most 11
  // wide.
  const double x0 = (W - tw - 16) / 2;
  draw_pixel_text(cr, t, x0, (H - t.height * px) / 2, px, {1, 1, 1, 1}, lighter(kRail, 0.4), kInk, 0.8, false);
  const double ax = x0 + tw + 6, ay = H / 2;
  cairo_new_path(cr);
  // Skip draws two right-pointing chevrons 6 apart; next draws a downward triangle 9 wide; both
  // fill as one path.
  if (skip) {
    for (double dx : {0.0, 6.0}) {
      cairo_move_to(cr, ax + dx, ay - 4);
      cairo_line_to(cr, ax + dx + 5, ay);
      cairo_line_to(cr, ax + dx, ay + 4);
      cairo_close_path(cr);
    }
  } else {
    cairo_move_to(cr, ax, ay - 3);
    cairo_line_to(cr, ax + 9, ay - 3);
    cairo_line_to(cr, ax + 4.5, ay + 4);
    cairo_close_path(cr);
  }
  set(cr, hex("#ffe080"));
  cairo_fill(cr);
}

// ---- staff roll ----

// data\end_gra.bmp cells and data\end_last.bmp: 256 x 256 cards floating on black.
void ending_card(const GeneratorCell& c) {
  struct Card {
    const char* scene;
    const char* who;  // a bust over the scene, or nothing
    int expression;
  };
  static const Card cards[9] = {
      {"tower", nullptr, 0}, {"hangar", "reina", 1}, {"harbor", "kaito", 0},
      {"fleet", "gard", 2},  {"wings", "mira", 1},   {"core", "rou", 1},
      {"summit", "zenon", 0}, {"rain", nullptr, 0},  {"rainbow", nullptr, 0},
  };
  // An index parameter overrides the frame; either is clamped to 0..8, so frames past 8 repeat the
  // last card.
  const int index = c.params.values.count("index") ? static_cast<int>(c.params.number("index", 0)) : c.frame;
  const Card& card = cards[std::clamp(index, 0, 8)];
  cairo_t* cr = c.cr;
  const double W = c.width, H = c.height, m = 10;
  cairo_save(cr);
  rounded_rect(cr, m, m, W - 2 * m, H - 2 * m, 12);
  cairo_clip(cr);
  // The middle of the wide scene, filling the card's height.
  const double k = (H - 2 * m) / SH;
  // Scaled to the inner height, a 256 card gives 236 / 280 ≈ 0.843: the scene is about 472 wide
  // and shifted 108 left, cropping both sides.
  cairo_translate(cr, W / 2 - SW * k / 2, m);
  cairo_scale(cr, k, k);
  // Every card names a scene in the table, so this lookup never returns nullptr.
  scene_by_name(card.scene)(cr);
  // Ship positions are in scene units, under the same transform as the scene.
  if (index == 8) {  // the last card: both pilots above the rainbow
    ship_at(cr, 0, 250, 150, 1.1, 0.5);
    ship_at(cr, 1, 310, 180, 1.1, 0.5);
  }
  cairo_restore(cr);
  if (card.who) {
    // A second clip is needed because the restore dropped both the first clip and the scene
    // transform.
    cairo_save(cr);
    rounded_rect(cr, m, m, W - 2 * m, H - 2 * m, 12);
    cairo_clip(cr);
    // The 192 × 280 bust is centred with its top 230 above the inner foot; on a 256 card its lower
    // part runs past the card edge and is clipped.
    cairo_translate(cr, W / 2 - 96, H - 2 * m - 230);
    bust(cr, look_of(card.who), card.expression, 192, 280);
    cairo_restore(cr);
  }
  rounded_rect(cr, m, m, W - 2 * m, H - 2 * m, 12);
  set(cr, kInk);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  rounded_rect(cr, m, m, W - 2 * m, H - 2 * m, 12);
  set(cr, lighter(kRail, 0.2));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// Credit strips, light on black (the roll adds them to the screen). A line is a heading in
// the bitmap-font letters, or one or more rows of VL Gothic text.
struct Credit {
  const char* heading;  // pixel letters, or nullptr
  // Up to four rows, ended by the first nullptr; counting stops at four either way.
  const char* rows[4];  // VL Gothic rows (first one larger), nullptr-terminated
};

void draw_credit(const GeneratorCell& c, const Credit& k, Col hue) {
  cairo_t* cr = c.cr;
  const double W = c.width, H = c.height;
  if (k.heading) {
    PixelText t = pixel_text(c.ctx, k.heading);
    // Fits the heading into W - 24 but never above 1.4; max(1, width) guards an empty heading.
    const double px = std::min(1.4, (W - 24) / std::max(1, t.width));
    const double x = (W - t.width * px) / 2, y = (H - t.height * px) / 2;
    glow(cr, W / 2, H / 2, W * 0.45, with_alpha(hue, 0.18));
    draw_pixel_text(cr, t, x, y, px, {1, 1, 1, 1}, lighter(hue, 0.3), darker(hue, 0.6), 1.0, false);
    return;
  }
  // A credit with neither heading nor rows draws nothing, leaving a blank strip.
  int rows = 0;
  while (rows < 4 && k.rows[rows]) ++rows;
  // Three or more rows use smaller sizes to fit.
  const double big = rows >= 3 ? 17 : 20, small = rows >= 3 ? 12.5 : 13.5;
  double total = big + (rows - 1) * (small + 5);
  // Centres the block with big × 0.85 as the first baseline's drop: two rows on H = 64 give big
  // 20, small 13.5, total 38.5, first baseline 29.75.
  double y = (H - total) / 2 + big * 0.85;
  for (int r = 0; r < rows; ++r) {
    const double size = r == 0 ? big : small;
    double w = text_width(c.ctx, cr, k.rows[r], size);
    // Squeezes only horizontally, and only rows wider than W - 12.
    double s = std::min(1.0, (W - 12) / std::max(1.0, w));
    cairo_save(cr);
    cairo_translate(cr, W / 2 - w * s / 2, y);
    cairo_scale(cr, s, 1);
    draw_text(c.ctx, cr, k.rows[r], 0, 0, size, r == 0 ? Col{1, 1, 1, 1} : lighter(hue, 0.55), {0, 0, 0, 0}, 0);
    cairo_restore(cr);
    // The gap after the first row is small + 9; later gaps are small + 5.
    y += r == 0 ? small + 9 : small + 5;
  }
}

// data\end_staff_1.bmp: left half 16 strips (names 0..6, headings 7..13, closing 14, 15),
// right half 12 scrolling credits (the cast, then the licences); english=1 draws the English
// strips (data\lang\en\end_staff_1.bmp).
void credit_strip(const GeneratorCell& c) {
  static const Credit left_en[7] = {
      {nullptr, {"Quorvan4 team", "Game design, programming, scenario", nullptr}},
      {nullptr, {"quorvan4-assets / quorvan4-sound", "Our own tools for art, music and stages", nullptr}},
      {nullptr, {nullptr}},
      {nullptr, {"Ogg Vorbis", "Xiph.Org Foundation", nullptr}},
      {nullptr, {"Shinonome fonts", "Yasuyuki Furukawa / /efont/ Project", nullptr}},
      {nullptr, {"VL Gothic", "Daisuke Suzuki / Project Vine / M+ FONTS", nullptr}},
      {nullptr, {"AND YOU", "who played to the very end", nullptr}},
  };
  static const Credit right_en[9] = {
      {"CAST", {nullptr}},
      {nullptr, {"Reina", "Test pilot, 7th Test Range", nullptr}},
      {nullptr, {"Kaito", "Former Black Wing pilot", nullptr}},
      {nullptr, {"Mira", "Ace of the Black Wing Fleet", nullptr}},
      {nullptr, {"Gard", "Black Wing vanguard commander", nullptr}},
      {nullptr, {"Dr. Rou", "Chief engineer, Weather Tower No. 4", nullptr}},
      {nullptr, {"Zenon", "Leader of the Black Wing Fleet", nullptr}},
      {nullptr, {"The Commander", "Quorvan Air Defence HQ", nullptr}},
      {nullptr, {"Shinonome fonts", "Public domain: the authors waive their rights", nullptr}},
  };
  const bool english = c.params.number("english", 0) != 0;
  static const Credit left[16] = {
      {nullptr, {"Quorvan４ team", "ゲームデザイン・プログラム・シナリオ", nullptr}},
      {nullptr, {"quorvan4-assets / quorvan4-sound", "絵・音楽・面を作る自作の生成ツール", nullptr}},
      {nullptr, {nullptr}},
      {nullptr, {"Ogg Vorbis", "Xiph.Org Foundation", nullptr}},
      {nullptr, {"東雲フォント", "古川泰之 / /efont/ Project", nullptr}},
      {nullptr, {"VLゴシック", "鈴木大輔 / Project Vine / M+ FONTS", nullptr}},
      {nullptr, {"AND YOU", "最後まで遊んでくれた、あなたへ", nullptr}},
      {"PROGRAM", {nullptr}},
      {"GRAPHICS", {nullptr}},
      {"FONTS", {nullptr}},
      {"MUSIC & SOUND", {nullptr}},
      {"STAGE DESIGN", {nullptr}},
      {"ALL STAFF", {nullptr}},
      {"SPECIAL THANKS", {nullptr}},
      {"THANK YOU FOR PLAYING", {nullptr}},
      {nullptr, {"Quorvan４", "made by the Quorvan４ team", nullptr}},
  };
  static const Credit right[12] = {
      {"CAST", {nullptr}},
      {nullptr, {"レイナ", "防空軍第七試験場 テストパイロット", nullptr}},
      {nullptr, {"カイト", "元黒翼艦隊パイロット", nullptr}},
      {nullptr, {"ミラ", "黒翼艦隊のエース", nullptr}},
      {nullptr, {"ガルド", "黒翼艦隊 先遣隊長", nullptr}},
      {nullptr, {"ドクター・ロウ", "第四気象塔 技術長", nullptr}},
      {nullptr, {"ゼノン", "黒翼艦隊 総帥", nullptr}},
      {nullptr, {"司令", "クォルヴァン防空司令部", nullptr}},
      {nullptr, {"東雲フォント", "作者は権利を行使しない（パブリックドメイン）", nullptr}},
      {nullptr, {"Schumacher Clean 6x8", "Copyright 1989 Dale Schumacher", nullptr}},
      {nullptr, {"VL Gothic", "(c) Wada Laboratory, /efont/, M+ FONTS,", "Daisuke SUZUKI, Project Vine (BSD-3)", nullptr}},
      {nullptr, {"SDL2 ・ SDL_mixer ・ SDL_ttf", "zlib licence", "libcurl: curl licence", nullptr}},
  };
  const bool right_half = c.params.number("half", 0) != 0;
  const int i = c.frame;
  if (right_half) {
    // English entries replace only indices that have them (right 0..8, left 0..6); the rest use
    // the default tables, and frames from 12 (right) or 16 (left) draw nothing.
    if (i < 12) draw_credit(c, english && i < 9 ? right_en[i] : right[i], hex("#58c8e8"));
  } else if (i < 16) {
    // Headings 7..13 take the warm hue, all other strips the cool one.
    draw_credit(c, english && i < 7 ? left_en[i] : left[i], i >= 7 && i <= 13 ? hex("#ffb040") : hex("#4fb8ff"));
  }
}

// data\end_staff_2.bmp: strips of 128, 64, 128 and 64 pixels (a second heading and its names).
void credit_strip_2(const GeneratorCell& c) {
  static const Credit lines[4] = {
      {nullptr, {"SDL2 ・ SDL_mixer ・ SDL_ttf", "Sam Lantinga", "and the SDL contributors", nullptr}},
      {nullptr, {"libcurl", "Daniel Stenberg and contributors", nullptr}},
      {nullptr, {"FreeType ・ cairo ・ librsvg", "The FreeType Project / cairo and", "GNOME contributors (asset builder)", nullptr}},
      {"LIBRARIES", {nullptr}},
  };
  const int i = std::clamp(static_cast<int>(c.params.number("line", 0)), 0, 3);
  draw_credit(c, lines[i], i == 3 ? hex("#ffb040") : hex("#4fb8ff"));
}

}  // namespace

void register_story_generators() {
  // Binds each generator name to its drawing function.
  register_generator("story_scene", story_scene);
  register_generator("story_bust", story_bust);
  register_generator("story_backdrop", story_backdrop);
  register_generator("story_frame", story_frame);
  register_generator("story_prompt", story_prompt);
  register_generator("ending_card", ending_card);
  register_generator("credit_strip", credit_strip);
  register_generator("credit_strip_2", credit_strip_2);
}

}  // namespace q4::assets
