/*
 * Implements the drawing helpers declared in art.h on top of cairo. Colour arithmetic feeds the
 * gradient fills, which shade whatever path the shape builders (poly, sym_poly, rounded_rect,
 * star) leave current; the fills keep that path so outline can then stroke and clear it. Noise
 * comes from a stateless integer hash, smoothed into value noise and summed into fbm. Text takes
 * one of two routes: pixel_text rasterises Shift-JIS bytes from PCF bitmap fonts into a Scale2x
 * mask that draw_pixel_text paints as squares, while the outline route loads one process-wide
 * FreeType face and turns UTF-8 into cairo paths.
 */
#include "art.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "platform/sjis.h"
#include "build_context.h"
#include "glyph_source.h"

namespace q4::assets::art {

// Reads two hex digits per channel, starting after the leading character, so "#ff8000" gives r=1,
// g≈0.502, b=0. Alpha is read only when the string has at least nine characters; otherwise it is
// opaque. Precondition: s holds at least seven characters.
Col hex(const char* s) {
  Col c;
  auto h = [&](int i) { return std::strtol(std::string(s + 1 + 2 * i, 2).c_str(), nullptr, 16) / 255.0; };
  c.r = h(0);
  c.g = h(1);
  c.b = h(2);
  c.a = std::string(s).size() >= 9 ? h(3) : 1.0;
  return c;
}
Col mix(Col a, Col b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Mixing toward white or black with the colour's own alpha leaves alpha unchanged; lighter(c, 1)
// is pure white.
Col lighter(Col c, double t) { return mix(c, {1, 1, 1, c.a}, t); }
Col darker(Col c, double t) { return mix(c, {0, 0, 0, c.a}, t); }
Col with_alpha(Col c, double a) { return {c.r, c.g, c.b, a}; }
// HSV to RGB with hue in turns, so only the fractional part of h counts and 1.25 is the same hue
// as 0.25. Example: h=0.5 gives i=3 and f=0, so q=v and the result is (p, v, v), a cyan.
Col hsv(double h, double s, double v, double a) {
  h = h - std::floor(h);
  double i = std::floor(h * 6), f = h * 6 - i;
  double p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
  // The % 6 sends i=6 to case 0; floating rounding can produce 6 when h sits just below 1.
  switch (static_cast<int>(i) % 6) {
    case 0: return {v, t, p, a};
    case 1: return {q, v, p, a};
    case 2: return {p, v, t, a};
    case 3: return {p, q, v, a};
    case 4: return {t, p, v, a};
    default: return {v, p, q, a};
  }
}

void set(cairo_t* cr, Col c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// The lightened colour sits at the start point, base at 45% of the way and the darkened colour at
// the end. The path is kept so outline can stroke the same shape afterwards.
void fill_shaded(cairo_t* cr, Col base, double x0, double y0, double x1, double y1, double light,
                 double dark) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  Col a = lighter(base, light), b = darker(base, dark);
  cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, a.a);
  cairo_pattern_add_color_stop_rgba(p, 0.45, base.r, base.g, base.b, base.a);
  cairo_pattern_add_color_stop_rgba(p, 1, b.r, b.g, b.b, b.a);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
}

// The gradient grows from a zero-radius point at the highlight (hx, hy) to the circle of radius r
// around (cx, cy), so an off-centre highlight gives a lit sphere. The shading amounts are fixed:
// 0.75 lighter at the highlight, 0.4 darker at the rim.
void fill_ball(cairo_t* cr, Col base, double cx, double cy, double r, double hx, double hy) {
  cairo_pattern_t* p = cairo_pattern_create_radial(hx, hy, 0, cx, cy, r);
  Col a = lighter(base, 0.75), d = darker(base, 0.4);
  cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, a.a);
  cairo_pattern_add_color_stop_rgba(p, 0.35, base.r, base.g, base.b, base.a);
  cairo_pattern_add_color_stop_rgba(p, 1, d.r, d.g, d.b, d.a);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
}

// cairo_stroke consumes the path, so outline must come after any fill_preserve on the same shape.
void outline(cairo_t* cr, double width, Col c) {
  set(cr, c);
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// Stops: full colour from the centre to the fraction core, 35% alpha at 40% of the remaining
// distance, transparent at r. Example: core 0.3 puts the 35% stop at 0.3+0.7*0.4=0.58. A radius of
// zero or less draws nothing.
void glow(cairo_t* cr, double cx, double cy, double r, Col c, double core) {
  if (r <= 0) return;
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, c.a);
  if (core > 0) cairo_pattern_add_color_stop_rgba(p, core, c.r, c.g, c.b, c.a);
  cairo_pattern_add_color_stop_rgba(p, core + (1 - core) * 0.4, c.r, c.g, c.b, c.a * 0.35);
  cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Points are read in pairs, and a trailing odd value is ignored. After cairo_new_path the first
// cairo_line_to acts as a move, because there is no current point yet.
void poly(cairo_t* cr, const std::vector<double>& pts, double sx, double sy, double ox, double oy) {
  cairo_new_path(cr);
  for (size_t i = 0; i + 1 < pts.size(); i += 2) cairo_line_to(cr, ox + pts[i] * sx, oy + pts[i + 1] * sy);
  cairo_close_path(cr);
}

// Walks the right half down and then back up mirrored. With unit scale and zero offset, {0,-1,
// 1,1} yields (0,-1), (1,1), (-1,1), (0,-1). The second loop steps down by two from the end.
void sym_poly(cairo_t* cr, const std::vector<double>& h, double sx, double sy, double ox, double oy) {
  cairo_new_path(cr);
  for (size_t i = 0; i + 1 < h.size(); i += 2) cairo_line_to(cr, ox + h[i] * sx, oy + h[i + 1] * sy);
  for (size_t i = h.size(); i >= 2; i -= 2) cairo_line_to(cr, ox - h[i - 2] * sx, oy + h[i - 1] * sy);
  cairo_close_path(cr);
}

// Four quarter arcs, clockwise from the top-right corner. cairo joins each arc to the previous one
// with a straight edge.
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

// Alternates outer and inner radius over 2n vertices spaced pi/n apart. The -pi/2 puts vertex 0,
// an outer point, straight up, and turn rotates the whole star in turns. With n=4 there are eight
// vertices 45 degrees apart.
void star(cairo_t* cr, double cx, double cy, double ro, double ri, int n, double turn) {
  cairo_new_path(cr);
  for (int i = 0; i < 2 * n; ++i) {
    double a = turn * 2 * M_PI + M_PI * i / n - M_PI / 2;
    double r = i % 2 ? ri : ro;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

namespace {
// Mixes the coordinates and seed with wrapping unsigned arithmetic. The low 24 bits are divided by
// 2^24, so the result lies in [0, 1), and the same inputs always give the same value.
double hash01(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / double(0x1000000);
}
}  // namespace

// Blends the hashed values at the four lattice corners around (x, y) with smoothstep weights
// t*t*(3-2t), which makes the slope zero at lattice lines. At integer points it returns the corner
// value exactly; at (0.5, 0.5) it returns the average of the four corners.
double value_noise(double x, double y, uint32_t seed) {
  int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  double fx = x - xi, fy = y - yi;
  auto s = [](double t) { return t * t * (3 - 2 * t); };
  double a = hash01(xi, yi, seed), b = hash01(xi + 1, yi, seed);
  double c = hash01(xi, yi + 1, seed), d = hash01(xi + 1, yi + 1, seed);
  double u = s(fx), v = s(fy);
  return (a + (b - a) * u) * (1 - v) + (c + (d - c) * u) * v;
}

// Each octave doubles the frequency (×2.03), halves the amplitude and offsets the seed by 101.
// Dividing by the summed amplitudes keeps the result in 0..1; for example, four octaves weigh 0.5,
// 0.25, 0.125 and 0.0625, a total of 0.9375. Needs at least one octave, since with none norm stays
// 0.
double fbm(double x, double y, uint32_t seed, int octaves) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * value_noise(x, y, seed + i * 101);
    norm += amp;
    x *= 2.03;
    y *= 2.03;
    amp *= 0.5;
  }
  return sum / norm;
}

// ---- pixel lettering ----

PixelText pixel_text(BuildContext* ctx, const std::string& utf8, bool bold) {
  // Without a context, fonts are opened through a function-local BuildContext that lives for the
  // whole process.
  static BuildContext scratch;
  BuildContext& c = ctx ? *ctx : scratch;
  const std::string dir = "/usr/share/fonts/X11/misc/";
  auto latin = open_pcf_font(c, dir + (bold ? "shnm8x16ab.pcf.gz" : "shnm8x16a.pcf.gz"));
  auto kana = open_pcf_font(c, dir + (bold ? "shnm8x16rb.pcf.gz" : "shnm8x16r.pcf.gz"));
  // After conversion each byte is placed in its own 8x16 cell, so the line is 8 pixels wide per
  // byte.
  const std::string bytes = utf8_to_sjis(utf8);
  const int cw = 8, ch = 16;
  GlyphMask line(static_cast<int>(bytes.size()) * cw, ch);
  for (size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    // Bytes 0xA1..0xDF are Shift-JIS single-byte katakana and come from the kana font; every other
    // byte comes from the Latin font.
    GlyphSource* src = b >= 0xA1 && b <= 0xDF ? kana.get() : latin.get();
    GlyphMask g;
    // A space, a font that failed to open, or a byte with no glyph leaves its cell blank, but the
    // cell still takes its width. Glyph pixels beyond 8x16 are clipped.
    if (!src || b == ' ' || !src->glyph(b, g)) continue;
    for (int y = 0; y < g.height && y < ch; ++y)
      for (int x = 0; x < g.width && x < cw; ++x)
        if (g.get(x, y)) line.set(static_cast<int>(i) * cw + x, y, 1);
  }
  // Scale2x doubles both sides, so two characters become a 32x32 mask.
  GlyphMask big = scale2x(line);
  PixelText t;
  t.width = big.width;
  t.height = big.height;
  t.mask = big.bits;
  return t;
}

// Width in drawing units: mask columns times the size of one Scale2x pixel.
double pixel_text_width(const PixelText& t, double pixel) { return t.width * pixel; }

void draw_pixel_text(cairo_t* cr, const PixelText& t, double x, double y, double pixel, Col top,
                     Col bottom, Col rim_col, double rim, bool shade) {
  // Coordinates outside the mask read as no ink, so callers need no bounds checks.
  auto ink = [&](int px, int py) {
    return px >= 0 && py >= 0 && px < t.width && py < t.height && t.mask[static_cast<size_t>(py) * t.width + px];
  };
  // Adds one square per ink pixel, shifted by (dx, dy) and grown by grow on every side.
  // Neighbouring grown squares overlap.
  auto squares = [&](double dx, double dy, double grow) {
    cairo_new_path(cr);
    for (int py = 0; py < t.height; ++py)
      for (int px = 0; px < t.width; ++px)
        if (ink(px, py))
          cairo_rectangle(cr, x + px * pixel + dx - grow, y + py * pixel + dy - grow, pixel + 2 * grow,
                          pixel + 2 * grow);
  };
  cairo_save(cr);
  // The winding rule keeps overlapping grown squares solid; with even-odd, their overlaps would
  // cancel out.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // Layers are painted back to front: shade, then rim, then face. The shade is the rim shape moved
  // 1.5 pixels down and right, at 55% of the rim's alpha.
  if (shade) {
    squares(pixel * 1.5, pixel * 1.5, rim);
    set(cr, with_alpha(rim_col, rim_col.a * 0.55));
    cairo_fill(cr);
  }
  if (rim > 0) {
    squares(0, 0, rim);
    set(cr, rim_col);
    cairo_fill(cr);
  }
  squares(0, 0, 0);
  // The gradient spans the text's full height from y. The middle stop is 35% of the way from top
  // to bottom but keeps top's alpha.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + t.height * pixel);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 0.5, mix(top, bottom, 0.35).r, mix(top, bottom, 0.35).g,
                                    mix(top, bottom, 0.35).b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

// ---- VL Gothic outlines ----

namespace {
const char* kVlGothic = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";

// Registers the font file with the context on every call, but the static initializer loads the
// face only once per process. A failed open caches null, after which use_font leaves cr's current
// face in place.
cairo_font_face_t* vl_gothic(BuildContext* ctx) {
  if (ctx) ctx->read(kVlGothic);
  static cairo_font_face_t* face = [] {
    static FT_Library lib = nullptr;
    FT_Init_FreeType(&lib);
    FT_Face ft = nullptr;
    if (FT_New_Face(lib, kVlGothic, 0, &ft) != 0) return static_cast<cairo_font_face_t*>(nullptr);
    return cairo_ft_font_face_create_for_ft_face(ft, 0);
  }();
  return face;
}

// Hinting is off for both outlines and metrics, so advances scale linearly with size.
void use_font(BuildContext* ctx, cairo_t* cr, double size) {
  if (cairo_font_face_t* f = vl_gothic(ctx)) cairo_set_font_face(cr, f);
  cairo_set_font_size(cr, size);
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
}
}  // namespace

// Measures inside save/restore so the font settings do not leak into the caller's context. It
// returns the advance, which includes spacing, not the ink extent.
double text_width(BuildContext* ctx, cairo_t* cr, const std::string& utf8, double size) {
  cairo_save(cr);
  use_font(ctx, cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, utf8.c_str(), &e);
  cairo_restore(cr);
  return e.x_advance;
}

// Unlike text_width, this leaves its font settings on cr and appends to the current path, with y
// as the baseline. Clear the path first if needed, as draw_text does.
double text_path(BuildContext* ctx, cairo_t* cr, const std::string& utf8, double x, double y,
                 double size) {
  use_font(ctx, cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, utf8.c_str(), &e);
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, utf8.c_str());
  return e.x_advance;
}

// The stroke is twice rim_w wide because the inner half falls under the fill, which leaves rim_w
// visible outside the letters. stroke_preserve keeps the path for the fill.
void draw_text(BuildContext* ctx, cairo_t* cr, const std::string& utf8, double x, double y,
               double size, Col fill, Col rim, double rim_w) {
  cairo_save(cr);
  cairo_new_path(cr);
  text_path(ctx, cr, utf8, x, y, size);
  if (rim_w > 0) {
    set(cr, rim);
    cairo_set_line_width(cr, rim_w * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
  }
  set(cr, fill);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Splits on commas and parses each item with strtod. A non-numeric item becomes 0, so "1,,2" gives
// {1, 0, 2}; an empty string gives an empty vector, and a trailing comma adds nothing.
std::vector<double> numbers(const std::string& s) {
  std::vector<double> v;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, ',')) v.push_back(std::strtod(item.c_str(), nullptr));
  return v;
}

}  // namespace q4::assets::art
