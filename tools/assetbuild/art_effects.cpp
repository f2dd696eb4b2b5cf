// Explosions, debris, sparks, smoke, the graze puff, the barrier and the bullet vanish.
// Fire is drawn per pixel from seeded noise (heat -> colour ramp); the rest with cairo.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "art.h"

namespace q4::assets {
using namespace art;

namespace {

// Reads a numeric parameter of the cell, or fallback when the key is absent.
double param(const GeneratorCell& c, const char* key, double fallback) { return c.params.number(key, fallback); }

// Heat ramps: 0 = cold smoke ... 1 = white-hot.
struct Ramp {
  Col smoke, ember, fire, hot;
};
// Indexed by the explosion's style parameter, masked to 0..3.
const Ramp kRamps[4] = {
    {hex("#3a3230"), hex("#c0301a"), hex("#ff9a28"), hex("#fff6d0")},  // 0 fire (stages 1..4)
    {hex("#2c3040"), hex("#3050e0"), hex("#70c8ff"), hex("#f0fcff")},  // 1 ship: blue-white
    {hex("#302838"), hex("#c02890"), hex("#ff70d0"), hex("#fff0ff")},  // 2 bomb: magenta plasma
    {hex("#2a2440"), hex("#7a30e0"), hex("#40e0d0"), hex("#f0fff8")},  // 3 plasma (stages 5..6)
};

// Three equal bands: smoke to ember, ember to fire, then fire to hot. Example: h=0.5 is ember
// mixed (0.5-0.33)/0.33≈52% toward fire. Above 1 the colour stops at hot; below 0 it would
// extrapolate past smoke, so fireball clamps heat first.
Col ramp(const Ramp& r, double h) {
  if (h < 0.33) return mix(r.smoke, r.ember, h / 0.33);
  if (h < 0.66) return mix(r.ember, r.fire, (h - 0.33) / 0.33);
  return mix(r.fire, r.hot, std::min(1.0, (h - 0.66) / 0.34));
}

// Paints a per-pixel function (straight RGBA) into the cell.
template <typename F>
void per_pixel(const GeneratorCell& c, F fn) {
  // Renders into a scratch ARGB32 surface and paints it over the cell at the origin. Each pixel is
  // sampled at its centre.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.width, c.height);
  // Direct pixel access requires a flush before writing and mark_dirty after it.
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < c.height; ++y) {
    // Rows are stride bytes apart, which may be more than 4*width.
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < c.width; ++x) {
      Col k = fn(x + 0.5, y + 0.5);
      double a = std::clamp(k.a, 0.0, 1.0);
      auto ch = [&](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * a * 255)); };
      // ARGB32 stores premultiplied alpha, so each channel is scaled by alpha. Example: pure red
      // at alpha 0.5 packs as alpha 128, red 128.
      row[x] = (static_cast<uint32_t>(std::lround(a * 255)) << 24) | (ch(k.r) << 16) | (ch(k.g) << 8) | ch(k.b);
    }
  }
  cairo_surface_mark_dirty(s);
  cairo_set_source_surface(c.cr, s, 0, 0);
  cairo_paint(c.cr);
  cairo_surface_destroy(s);
}

// A fireball's life over t = 0..1: flash, billowing fire, then thinning smoke.
void fireball(const GeneratorCell& c, const Ramp& rp, double t, uint32_t seed, double size) {
  // R is the largest radius that fits the cell, scaled by size. The ball grows along a square
  // root, from 45% of R at t=0 to R at t=1, so it expands fastest early on.
  const double cx = c.width / 2.0, cy = c.height / 2.0, R = std::min(cx, cy) * size;
  const double radius = R * (0.45 + 0.55 * std::sqrt(t));
  // heat0 falls from 1.25 to -0.05. Starting above 1 keeps the centre white-hot despite the
  // distance falloff: at t=0 and d=0.2, heat is 1.25*0.86≈1.08.
  const double heat0 = 1.25 - 1.3 * t;  // cools as it grows
  per_pixel(c, [&](double x, double y) {
    double dx = (x - cx) / radius, dy = (y - cy) / radius;
    double d = std::sqrt(dx * dx + dy * dy);
    // The sample point drifts by -1.5t in y, so the flames seem to rise over the frames; adding
    // seed to x moves to another region of the noise.
    double n = fbm(x / R * 2.6 + seed, y / R * 2.6 - t * 1.5, seed, 4);
    // edge is 1 at the centre and 0 at the radius, and noise moves the border in or out by up to
    // 0.45.
    double edge = 1.0 - d + (n - 0.5) * 0.9;
    if (edge <= 0) return Col{0, 0, 0, 0};
    double density = std::min(1.0, edge * 2.2);
    double heat = std::clamp(heat0 * (1.0 - d * 0.7) + (n - 0.5) * 0.5, 0.0, 1.0);
    Col k = ramp(rp, heat);
    // Fully opaque until t=0.65, then linear to zero at t=1; t=0.825 gives 0.5.
    double fade = t > 0.65 ? 1.0 - (t - 0.65) / 0.35 : 1.0;
    // Cool smoke is thin: only the hot heart is dense, so a cloud never blots out the field.
    k.a = density * (0.2 + 0.7 * std::min(1.0, heat * 2.0 + 0.1)) * fade;
    return k;
  });
}

void explosion(const GeneratorCell& c) {
  // Only the low two bits of style count, so style 5 picks ramp 1.
  const int style = static_cast<int>(param(c, "style", 0)) & 3;
  // Maps the frame index onto 0..1 inclusive; a single-frame cell shows the midpoint.
  const double t = c.frames > 1 ? double(c.frame) / (c.frames - 1) : 0.5;
  // The seed changes only every fourth frame, so the fire pattern holds steady while radius and
  // heat change each frame.
  fireball(c, kRamps[style], t, static_cast<uint32_t>(param(c, "seed", 1)) + c.frame / 4, 0.95);
  // Frames 0 to 2 add a white flash that widens and fades, from alpha 0.8 down to 0.4.
  if (c.frame < 3) glow(c.cr, c.width / 2.0, c.height / 2.0, std::min(c.width, c.height) * 0.3 * (1 + c.frame * 0.3),
                        {1, 1, 1, 0.8 - c.frame * 0.2});
}

// Tumbling metal shards: one shape per cell grid, turned through the frames.
void debris(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double cx = c.width / 2.0, cy = c.height / 2.0, r = std::min(cx, cy) * 0.8;
  const int look = static_cast<int>(param(c, "look", 0));
  // The seed comes from look alone, so every frame of one look draws the same shard, and only the
  // rotation differs.
  Rng rng(look * 31 + 7);
  std::vector<double> pts;
  // The shard has 5 to 7 corners with jittered angles and radii; y is squashed to 0.6 for a
  // flatter piece.
  const int n = 5 + look % 3;
  for (int k = 0; k < n; ++k) {
    double a = k * 2 * M_PI / n + rng.range(-0.3, 0.3);
    double rr = r * rng.range(0.45, 1.0);
    pts.push_back(std::cos(a) * rr);
    pts.push_back(std::sin(a) * rr * 0.6);
  }
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // One full turn spread over the frames; std::max keeps a zero frame count from dividing by zero.
  cairo_rotate(cr, c.frame * 2 * M_PI / std::max(1, c.frames));
  glow(cr, 0, 0, r * 1.1, with_alpha(hex("#ff8030"), 0.4));
  poly(cr, pts, 1, 1, 0, 0);
  Col metal = look % 2 ? hex("#8a93a6") : hex("#a8825a");
  fill_shaded(cr, metal, -r, -r, r, r, 0.5, 0.5);
  outline(cr, std::max(1.0, r / 8));
  cairo_restore(cr);
}

// Star flares that shrink over their frames (sparks, glints).
void spark(const GeneratorCell& c) {
  double col[4];
  c.params.colour("colour", "#ffd060", col);
  const Col k{col[0], col[1], col[2], col[3]};
  const double t = c.frames > 1 ? double(c.frame) / (c.frames - 1) : 0;
  const double cx = c.width / 2.0, cy = c.height / 2.0, r = std::min(cx, cy);
  glow(c.cr, cx, cy, r * (1 - t * 0.5), with_alpha(k, 0.7 * (1 - t * 0.6)));
  // A four-point star that shrinks to 45% of its size by the last frame and twists 0.05 turns per
  // frame.
  star(c.cr, cx, cy, r * 0.95 * (1 - t * 0.55), r * 0.16, 4, c.frame * 0.05);
  set(c.cr, with_alpha(lighter(k, 0.6), 1 - t * 0.5));
  cairo_fill(c.cr);
  // The white core is opaque out to 30% of its radius.
  glow(c.cr, cx, cy, r * 0.35 * (1 - t * 0.5), {1, 1, 1, 1}, 0.3);
}

// Soft smoke puffs: grey-brown, thinning as they grow.
void smoke(const GeneratorCell& c) {
  const double t = c.frames > 1 ? double(c.frame) / (c.frames - 1) : 0;
  const double cx = c.width / 2.0, cy = c.height / 2.0, R = std::min(cx, cy);
  double tint[4];
  c.params.colour("colour", "#8a8078", tint);
  const uint32_t seed = static_cast<uint32_t>(param(c, "seed", 5));
  per_pixel(c, [&](double x, double y) {
    // The puff radius grows from 0.5R to 0.95R; distance is measured in those units.
    double d = std::hypot(x - cx, y - cy) / (R * (0.5 + 0.45 * t));
    double n = fbm(x / R * 2 + seed, y / R * 2 + t, seed, 3);
    // Alpha falls to a quarter over the puff's life, and the returned value is capped at 0.55.
    double a = std::clamp((1.0 - d + (n - 0.5) * 0.8) * 1.8, 0.0, 1.0) * (1 - t * 0.75);
    // Noise varies brightness by ±0.25, and pixels below the centre darken, so the puff looks lit
    // from above.
    double shade = 0.75 + 0.5 * (n - 0.5) - (y - cy) / R * 0.15;
    return Col{tint[0] * shade, tint[1] * shade, tint[2] * shade, a * 0.55};
  });
}

// Expanding ring (enemy particles, graze puff).
void shock(const GeneratorCell& c) {
  double col[4];
  c.params.colour("colour", "#a0e8ff", col);
  const Col k{col[0], col[1], col[2], col[3]};
  const double t = c.frames > 1 ? double(c.frame) / (c.frames - 1) : 0;
  const double cx = c.width / 2.0, cy = c.height / 2.0, R = std::min(cx, cy) - 1;
  glow(c.cr, cx, cy, R * (0.4 + 0.6 * t), with_alpha(k, 0.45 * (1 - t)));
  // The ring expands from 0.25R to 0.95R while its line thins toward a floor of 0.8; the max keeps
  // the arc radius positive.
  cairo_arc(c.cr, cx, cy, std::max(0.5, R * (0.25 + 0.7 * t)), 0, 2 * M_PI);
  set(c.cr, with_alpha(lighter(k, 0.5), 1 - t * 0.7));
  cairo_set_line_width(c.cr, std::max(0.8, R * 0.25 * (1 - t)));
  cairo_stroke(c.cr);
}

// The ship's barrier: a hexagon-tiled bubble whose highlight turns through 4 frames.
void barrier(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double cx = c.width / 2.0, cy = c.height / 2.0, R = std::min(cx, cy) - 2;
  // Clear out to half the radius, then faint, then a bright rim at 70% alpha.
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, R * 0.5, cx, cy, R);
  cairo_pattern_add_color_stop_rgba(p, 0, 0.3, 0.8, 1, 0.0);
  cairo_pattern_add_color_stop_rgba(p, 0.8, 0.3, 0.8, 1, 0.25);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.7, 0.95, 1, 0.7);
  cairo_arc(cr, cx, cy, R, 0, 2 * M_PI);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_save(cr);
  cairo_arc(cr, cx, cy, R, 0, 2 * M_PI);
  // Clip to the bubble so the hexagon grid is cut at its edge.
  cairo_clip(cr);
  const double s = R / 3.2;
  for (int j = -5; j <= 5; ++j)
    for (int i = -5; i <= 5; ++i) {
      // Odd rows shift half a cell on a 1.732s by 1.5s grid, which tiles pointy-top hexagons of
      // circumradius s; j%2 is nonzero for negative odd rows too.
      double hx = cx + (i + (j % 2 ? 0.5 : 0)) * s * 1.732, hy = cy + j * s * 1.5;
      double d = std::hypot(hx - cx, hy - cy) / R;
      if (d > 1.1) continue;
      cairo_new_path(cr);
      for (int k = 0; k < 6; ++k) cairo_line_to(cr, hx + s * std::cos(k * M_PI / 3 + M_PI / 6), hy + s * std::sin(k * M_PI / 3 + M_PI / 6));
      cairo_close_path(cr);
      set(cr, {0.6, 0.9, 1, 0.12 + 0.35 * d * d});
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
  cairo_restore(cr);
  // The highlight is a 1.2 rad arc whose centre angle steps a quarter turn per frame, starting at
  // -135°, the upper left in cairo's y-down space.
  double a = c.frame * M_PI / 2 - M_PI * 0.75;
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, R - 2, a - 0.6, a + 0.6);
  set(cr, {1, 1, 1, 0.85});
  cairo_set_line_width(cr, 2.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

// A cancelled bullet: a bright pop that folds into a gold glint (it becomes a gold item).
void vanish(const GeneratorCell& c) {
  cairo_t* cr = c.cr;
  const double t = c.frames > 1 ? double(c.frame) / (c.frames - 1) : 0;
  const double cx = c.width / 2.0, cy = c.height / 2.0, R = std::min(cx, cy);
  glow(cr, cx, cy, R * (0.3 + 0.4 * t), with_alpha(hex("#ffe080"), 0.6 * (1 - t)));
  cairo_arc(cr, cx, cy, R * (0.15 + 0.55 * t), 0, 2 * M_PI);
  set(cr, {1, 0.95, 0.8, 0.9 * (1 - t)});
  cairo_set_line_width(cr, 3 * (1 - t) + 0.5);
  cairo_stroke(cr);
  // The glint star shrinks to 40% of its size and turns a quarter turn over the frames.
  star(cr, cx, cy, R * 0.35 * (1 - t * 0.6), R * 0.06, 4, t * 0.25);
  set(cr, {1, 1, 1, 1 - t * 0.7});
  cairo_fill(cr);
}

}  // namespace

// Binds each generator function to its name with register_generator.
void register_effect_generators() {
  register_generator("explosion", explosion);
  register_generator("debris", debris);
  register_generator("spark", spark);
  register_generator("smoke", smoke);
  register_generator("shock", shock);
  register_generator("barrier", barrier);
  register_generator("vanish", vanish);
}

}  // namespace q4::assets
