/*
 * Builds the shared stage-art kit: a hash-based value noise whose lattice wraps, stacked into a
 * texture that repeats every 64 pixels; parameter lookups for generator cells; cairo routines for
 * machine parts and walls; and the two boss cut-in layouts. The noise runs from lattice into
 * tiled_noise into tiled_fbm, and each octave's period matches its cell count so the tile's edges
 * meet. Part routines build paths on the caller's context and most fill or stroke them at once.
 * The cut-in routines read a CutinStyle palette and the cell's size and parameters.
 */
#include "art_stage_kit.h"

namespace q4::assets::art {

double lattice(int i, int j, int period, uint32_t seed) {
  // Wraps indices into 0..period-1 even when negative (period 4: i = -1 becomes 3), so the lattice
  // repeats every period cells.
  i = ((i % period) + period) % period;
  j = ((j % period) + period) % period;
  // Unsigned multiplies wrap modulo 2^32, which is what mixes the indices and the seed together.
  uint32_t h = static_cast<uint32_t>(i) * 374761393u + static_cast<uint32_t>(j) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // The low 16 bits over 65535 give a value from 0 to 1 inclusive.
  return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double tiled_noise(double x, double y, int period, uint32_t seed) {
  const int i = static_cast<int>(std::floor(x)), j = static_cast<int>(std::floor(y));
  double fx = x - i, fy = y - j;
  // Smoothstep fade 3t² - 2t³ flattens the slope at cell edges so cells join without creases; t =
  // 0.25 becomes 0.15625.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  const double a = lattice(i, j, period, seed), b = lattice(i + 1, j, period, seed);
  const double c = lattice(i, j + 1, period, seed), d = lattice(i + 1, j + 1, period, seed);
  // Expanded bilinear blend: fx = fy = 0 gives a, fx = 1 with fy = 0 gives b, and the fx·fy term
  // brings in d at the far corner.
  return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}

double tiled_fbm(double px, double py, uint32_t seed) {
  double v = 0, amp = 0.5, total = 0;
  // Octaves of 4, 8, 16 and 32 cells per tile, each wrapping at its own cell count, so pixel px
  // and px + 64 give the same value.
  for (int o = 0, cells = 4; o < 4; ++o, cells *= 2) {
    v += amp * tiled_noise(px * cells / kTile, py * cells / kTile, cells, seed + o * 31);
    total += amp;
    amp *= 0.5;
  }
  // Amplitudes 0.5 + 0.25 + 0.125 + 0.0625 sum to 0.9375; dividing by that keeps the result
  // between 0 and 1.
  return v / total;
}

std::string word(const GeneratorCell& c, const char* key, const char* fallback) {
  auto it = c.params.values.find(key);
  return it == c.params.values.end() ? fallback : it->second;
}

std::string lettering(const GeneratorCell& c, const char* key) {
  std::string s = word(c, key, "");
  std::replace(s.begin(), s.end(), '_', ' ');
  return s;
}

void eye(cairo_t* cr, double x, double y, double r, Col c, int frame) {
  // The halo's alpha alternates 0.45 and 0.65 on even and odd frames, a two-frame pulse.
  glow(cr, x, y, r * 2.4, with_alpha(c, 0.45 + 0.2 * (frame % 2)));
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  fill_ball(cr, lighter(c, 0.2), x, y, r, x - r * 0.35, y - r * 0.35);
  outline(cr, std::max(1.0, r * 0.18));
}

void plate(cairo_t* cr, const std::vector<double>& half, double sx, double sy, double cx, double cy, Col base,
           double line) {
  sym_poly(cr, half, sx, sy, cx, cy);
  fill_shaded(cr, base, cx - sx, cy - sy, cx + sx, cy + sy, 0.4, 0.5);
  outline(cr, line);
}

void rivets(cairo_t* cr, double x0, double y0, double x1, double y1, int n, Col c) {
  for (int k = 0; k < n; ++k) {
    // Spreads rivets evenly between the two points: n = 3 gives t = 0, 0.5, 1, and a single rivet
    // sits at the midpoint.
    const double t = n > 1 ? double(k) / (n - 1) : 0.5;
    cairo_arc(cr, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, 1.2, 0, 2 * M_PI);
  }
  set(cr, with_alpha(c, 0.9));
  cairo_fill(cr);
}

void vents(cairo_t* cr, double x, double y, double w, double h, int n, int frame, Col glow_col) {
  for (int k = 0; k < n; ++k) {
    // Slots are w / n wide with 1-pixel gaps: w = 30, n = 3 gives 8-pixel slots at x + 1, x + 11
    // and x + 21.
    rounded_rect(cr, x + k * w / n + 1, y, w / n - 2, h, 1.5);
    set(cr, hex("#1c1f26"));
    cairo_fill(cr);
    rounded_rect(cr, x + k * w / n + 2, y + h * 0.6, w / n - 4, h * 0.3, 1);
    set(cr, with_alpha(glow_col, 0.45 + 0.25 * ((frame + k) % 2)));
    cairo_fill(cr);
  }
}

void barrel(cairo_t* cr, double x, double y, double dx, double dy, double len, double w, double line) {
  // (nx, ny) is (dx, dy) turned a quarter turn, the barrel's sideways direction: for (0, 1) it is
  // (-1, 0).
  const double nx = -dy, ny = dx;
  cairo_new_path(cr);
  cairo_move_to(cr, x + nx * w / 2, y + ny * w / 2);
  cairo_line_to(cr, x + dx * len + nx * w / 2, y + dy * len + ny * w / 2);
  cairo_line_to(cr, x + dx * len - nx * w / 2, y + dy * len - ny * w / 2);
  cairo_line_to(cr, x - nx * w / 2, y - ny * w / 2);
  cairo_close_path(cr);
  fill_shaded(cr, hex("#4c525c"), x + nx * w, y + ny * w, x - nx * w, y - ny * w, 0.5, 0.5);
  outline(cr, line);
  cairo_arc(cr, x + dx * len, y + dy * len, w * 0.32, 0, 2 * M_PI);
  set(cr, hex("#121418"));
  cairo_fill(cr);
}

void flame_up(cairo_t* cr, double x, double y, double w, double len, int frame, Col glow_col) {
  // The length cycles through 0.85, 0.95 and 1.05 times len over three frames.
  const double l = len * (0.85 + 0.1 * (frame % 3));
  glow(cr, x, y - l * 0.4, l, with_alpha(glow_col, 0.5));
  cairo_new_path(cr);
  cairo_move_to(cr, x - w, y);
  cairo_curve_to(cr, x - w, y - l * 0.5, x - w * 0.3, y - l * 0.8, x, y - l);
  cairo_curve_to(cr, x + w * 0.3, y - l * 0.8, x + w, y - l * 0.5, x + w, y);
  cairo_close_path(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y - l);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.9, 1);
  cairo_pattern_add_color_stop_rgba(p, 0.4, 1, 0.6, 0.2, 0.9);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.3, 0.1, 0);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void cutin_plate(const GeneratorCell& c, const CutinStyle& s) {
  cairo_t* cr = c.cr;
  const double W = c.width, H = c.height;
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, W, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, s.band_left.r, s.band_left.g, s.band_left.b, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.15, s.band_left.r, s.band_left.g, s.band_left.b, 0.85);
  cairo_pattern_add_color_stop_rgba(p, 0.85, s.band_right.r, s.band_right.g, s.band_right.b, 0.85);
  cairo_pattern_add_color_stop_rgba(p, 1, s.band_right.r, s.band_right.g, s.band_right.b, 0);
  cairo_rectangle(cr, 0, 10, W, H - 20);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  for (double y : {10.0, H - 12}) {
    cairo_rectangle(cr, 0, y, W, 2);
    set(cr, with_alpha(s.rule, 0.9));
    cairo_fill(cr);
  }
  const PixelText name = pixel_text(c.ctx, lettering(c, "name"));
  const PixelText sub = pixel_text(c.ctx, lettering(c, "sub"), false);
  const double px = 1.0;
  const double w = pixel_text_width(name, px);
  // A dark backing under the name, soft at its ends: where the band fades out at the left the
  // letters would otherwise stand on whatever tiles lie under the plate.
  cairo_pattern_t* back = cairo_pattern_create_linear(8, 0, 32 + w, 0);
  cairo_pattern_add_color_stop_rgba(back, 0, s.band_right.r, s.band_right.g, s.band_right.b, 0);
  cairo_pattern_add_color_stop_rgba(back, 0.12, s.band_right.r, s.band_right.g, s.band_right.b, 0.8);
  cairo_pattern_add_color_stop_rgba(back, 0.88, s.band_right.r, s.band_right.g, s.band_right.b, 0.8);
  cairo_pattern_add_color_stop_rgba(back, 1, s.band_right.r, s.band_right.g, s.band_right.b, 0);
  // Backing gradient and rectangle both span x 8 to 32 + w, so the soft ends fall on the
  // rectangle's ends; the height is capped at H - 24.
  cairo_rectangle(cr, 8, 12, 24 + w, std::min(H - 24, name.height * px + 4));
  cairo_set_source(cr, back);
  cairo_fill(cr);
  cairo_pattern_destroy(back);
  draw_pixel_text(cr, name, 20, 13, px, s.name_top, s.name_bottom);
  if (sub.width > 0) {
    const double ws = pixel_text_width(sub, 0.5);
    // Right-aligned 14 pixels from the edge unless that would overlap the name: with W = 320 and
    // ws = 60 it sits at 246, or at 28 + w once w exceeds 218.
    draw_pixel_text(cr, sub, std::max(W - ws - 14, 28 + w), H - 30, 0.5, hex("#ffe0a0"), hex("#e0a040"), kInk, 1.0,
                    false);
  }
}

void assembled_view(const GeneratorCell& c, const std::function<void(cairo_t*, const std::string&, int)>& machine) {
  cairo_t* cr = c.cr;
  cairo_save(cr);
  cairo_translate(cr, c.width / 2.0, c.height / 2.0);
  const double k = c.params.number("scale", 0.5);
  cairo_scale(cr, k, k);
  machine(cr, word(c, "who", "boss"), c.frame);
  cairo_restore(cr);
}

void cutin_panel(const GeneratorCell& c, const CutinStyle& s, const std::function<void(cairo_t*)>& subject) {
  cairo_t* cr = c.cr;
  const double W = c.width, H = c.height;
  rounded_rect(cr, 2, 2, W - 4, H - 4, 6);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, H);
  cairo_pattern_add_color_stop_rgba(p, 0, s.sky_top.r, s.sky_top.g, s.sky_top.b, 0.92);
  cairo_pattern_add_color_stop_rgba(p, 1, s.sky_bottom.r, s.sky_bottom.g, s.sky_bottom.b, 0.92);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  set(cr, hex("#4fb8ff"));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_save(cr);
  // Clips 2 pixels inside the border so speed lines and subject stay off the frame; the restore
  // after the subject lifts the clip before the caption.
  rounded_rect(cr, 4, 4, W - 8, H - 8, 5);
  cairo_clip(cr);
  for (int k = 0; k < 6; ++k) {  // speed lines
    cairo_rectangle(cr, 0, 12 + k * 19, W, 1);
    set(cr, with_alpha(hex("#ffffff"), 0.08));
    cairo_fill(cr);
  }
  const double k = c.params.number("scale", 0.45);
  cairo_translate(cr, W * 0.62, H * 0.5);
  // The scale comes after the rotation, so the subject is scaled within its tilted frame.
  cairo_rotate(cr, -0.35);
  cairo_scale(cr, k, k);
  subject(cr);
  cairo_restore(cr);
  const PixelText cap = pixel_text(c.ctx, lettering(c, "caption"), false);
  if (cap.width > 0) draw_pixel_text(cr, cap, 12, H - 24, 0.75, hex("#ffffff"), hex("#a0d8ff"), kInk, 1.0, true);
}

void wall_outline(cairo_t* cr, int arms, bool block, double half, double face, double radius,
                  double dx, double dy) {
  constexpr double T = kTile, c = T / 2.0;
  cairo_new_path(cr);
  if (block) {
    rounded_rect(cr, 6 + dx, 6 + dy, T - 12, T - 12 - face, radius);
    return;
  }
  // Each arm as x0, y0, x1, y1, reaching 2 pixels past the tile edge so arms on neighbouring tiles
  // overlap without a seam; north with half = 8 is x 24..40, y -2..40.
  const double ends[4][4] = {{c - half, -2, c + half, c + half},
                             {c - half, c - half, T + 2, c + half},
                             {c - half, c - half, c + half, T + 2},
                             {-2, c - half, c + half, c + half}};
  for (int k = 0; k < 4; ++k)
    if (arms & (1 << k)) {
      const auto& e = ends[k];
      cairo_rectangle(cr, e[0] + dx, e[1] + dy, e[2] - e[0], e[3] - e[1]);
    }
}

void wall_shadow_and_face(cairo_t* cr, int arms, bool block, double half, double face,
                          double radius, Col face_col) {
  // The shadow is the outline moved 7 right and 7 + face down at 35 % black, painted first so the
  // face covers their overlap.
  wall_outline(cr, arms, block, half, face, radius, 7, 7 + face);
  set(cr, with_alpha(hex("#000000"), 0.35));
  cairo_fill(cr);
  wall_outline(cr, arms, block, half, face, radius, 0, face);
  set(cr, face_col);
  cairo_fill(cr);
}

}  // namespace q4::assets::art
