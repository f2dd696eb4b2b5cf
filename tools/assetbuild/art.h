// Drawing helpers shared by the art generators: the palette, shaded and outlined shapes,
// glows, a seeded random source, and the two kinds of lettering (bitmap-font pixel text and
// VL Gothic outlines).
#pragma once
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "generators.h"

namespace q4::assets::art {

struct Col {
  double r = 0, g = 0, b = 0, a = 1;
};
Col hex(const char* s);  // "#rrggbb" or "#rrggbbaa"
Col mix(Col a, Col b, double t);
Col lighter(Col c, double t);  // toward white
Col darker(Col c, double t);   // toward black
Col with_alpha(Col c, double a);
Col hsv(double h, double s, double v, double a = 1);  // h in turns

// The house outline: a deep blue-black, never pure black, so sprites sit on dark scenes.
inline const Col kInk{0.04, 0.05, 0.11, 1};

void set(cairo_t* cr, Col c);
// Fills the current path with a light-to-dark gradient along (x0,y0)->(x1,y1), keeps the path.
void fill_shaded(cairo_t* cr, Col base, double x0, double y0, double x1, double y1,
                 double light = 0.45, double dark = 0.45);
// Radial shading of the current path: highlight at (hx, hy), base colour toward radius r.
void fill_ball(cairo_t* cr, Col base, double cx, double cy, double r, double hx, double hy);
// Strokes the current path (and clears it) with the house outline.
void outline(cairo_t* cr, double width, Col c = kInk);
// A soft additive-style disc: colour at the centre fading to nothing at r.
void glow(cairo_t* cr, double cx, double cy, double r, Col c, double core = 0.0);
// Polygon from flat coordinates (x0, y0, x1, y1, ...), scaled and offset.
void poly(cairo_t* cr, const std::vector<double>& pts, double sx, double sy, double ox, double oy);
// Mirror-symmetric polygon about x = 0: the right half's points from top to bottom.
void sym_poly(cairo_t* cr, const std::vector<double>& right_half, double sx, double sy, double ox,
              double oy);
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r);
void star(cairo_t* cr, double cx, double cy, double r_out, double r_in, int points, double turn);

// Deterministic noise and randomness (no clocks, no global state).
struct Rng {
  uint32_t s;
  explicit Rng(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  double uni() { return (next() & 0xFFFFFF) / double(0x1000000); }
  double range(double a, double b) { return a + (b - a) * uni(); }
};
double value_noise(double x, double y, uint32_t seed);  // smooth, 0..1
double fbm(double x, double y, uint32_t seed, int octaves = 4);

// Pixel lettering in the style of the game's bitmap fonts (Shinonome 8x16 bold, Latin and
// half-width katakana), smoothed with Scale2x and drawn as crisp squares of `pixel` size.
struct PixelText {
  std::vector<uint8_t> mask;  // 1 = ink, at 2x the font's resolution (after Scale2x)
  int width = 0, height = 0;
};
PixelText pixel_text(BuildContext* ctx, const std::string& utf8, bool bold = true);
// Draws it with the top left at (x, y); `pixel` is the size of one Scale2x pixel. The face gets
// a vertical gradient top -> bottom, a rim of `rim` pixels in rim_col and a drop shade.
void draw_pixel_text(cairo_t* cr, const PixelText& t, double x, double y, double pixel, Col top,
                     Col bottom, Col rim_col = kInk, double rim = 1.0, bool shade = true);
double pixel_text_width(const PixelText& t, double pixel);

// Outline lettering with VL Gothic (the system font the game uses for help texts): the text
// becomes a cairo path at (x, baseline y) of `size` px. Returns the advance width.
double text_path(BuildContext* ctx, cairo_t* cr, const std::string& utf8, double x, double y,
                 double size);
double text_width(BuildContext* ctx, cairo_t* cr, const std::string& utf8, double size);
// Filled text with an outline: the common way pictures letter words.
void draw_text(BuildContext* ctx, cairo_t* cr, const std::string& utf8, double x, double y,
               double size, Col fill, Col rim = kInk, double rim_w = 2.0);

// A pilot's ship (0..5) drawn nose up, centred, `scale` 1 = its in-game size.
void draw_pilot_ship(cairo_t* cr, int pilot, double cx, double cy, double scale, int frame);

// Turns a byte-valued parameter list ("a,b,c") into numbers.
std::vector<double> numbers(const std::string& s);

}  // namespace q4::assets::art
