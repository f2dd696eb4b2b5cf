// The stage art's common kit: seamless tile textures, the machine parts every stage's enemies
// are built from (eyes, hull plates, rivets, vents, barrels, exhaust flames) and the boss
// cut-in plates and panels. Each stage's generators (art_stageN*.cpp) add their own shapes
// and palette on top.
#pragma once
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "art.h"

namespace q4::assets::art {

// ---------------------------------------------------------------- tiles

constexpr int kTile = 64;

// Value noise on a lattice that wraps every `period` cells: the texture tiles.
double lattice(int i, int j, int period, uint32_t seed);
double tiled_noise(double x, double y, int period, uint32_t seed);
// Octaves of 4, 8, 16 and 32 cells per tile: repeats every 64 pixels.
double tiled_fbm(double px, double py, uint32_t seed);

// Fills the whole 64 x 64 cell pixel by pixel from a colour function of the pixel centre.
template <typename F>
void paint_tile(cairo_t* cr, F colour_at) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTile, kTile);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < kTile; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < kTile; ++x) {
      Col c = colour_at(x + 0.5, y + 0.5);
      auto ch = [&](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * c.a * 255)); };
      row[x] = (ch(1.0) << 24) | (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
    }
  }
  cairo_surface_mark_dirty(s);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_paint(cr);
  cairo_surface_destroy(s);
}

// ---------------------------------------------------------------- parameters

std::string word(const GeneratorCell& c, const char* key, const char* fallback);
// Words in manifests cannot hold spaces: '_' stands for one in lettering.
std::string lettering(const GeneratorCell& c, const char* key);

// ---------------------------------------------------------------- machine parts

// The glowing "eye" every enemy carries; it pulses with the frame.
void eye(cairo_t* cr, double x, double y, double r, Col c, int frame);
// A plate: symmetric polygon (right half, in units of sx, sy) filled with the hull gradient.
void plate(cairo_t* cr, const std::vector<double>& half, double sx, double sy, double cx, double cy, Col base,
           double line);
// The outline of a raised wall on a tile, shifted by (dx, dy): a rounded block, or arms from
// the centre toward the edges named by `arms` (bit 0 north, 1 east, 2 south, 3 west), `half`
// pixels either side of the centre line; `face` pixels of the tile's height are its south face.
void wall_outline(cairo_t* cr, int arms, bool block, double half, double face, double radius,
                  double dx, double dy);
// The shadow and the south face of such a wall, in the face colour.
void wall_shadow_and_face(cairo_t* cr, int arms, bool block, double half, double face,
                          double radius, Col face_col);

void rivets(cairo_t* cr, double x0, double y0, double x1, double y1, int n, Col c);
// A row of n vent slots with a warm glow at their feet.
void vents(cairo_t* cr, double x, double y, double w, double h, int n, int frame, Col glow_col);
// Gun barrel from (x, y) along the unit vector (dx, dy), with a dark muzzle.
void barrel(cairo_t* cr, double x, double y, double dx, double dy, double len, double w, double line);
// Exhaust flame from (x, y) upward (the craft flies down the screen), flickering with the frame.
void flame_up(cairo_t* cr, double x, double y, double w, double len, int frame, Col glow_col);

// ---------------------------------------------------------------- cut-ins

struct CutinStyle {
  Col band_left, band_right;  // the plate's band, fading out at both ends
  Col rule;                   // the thin rules above and below the name
  Col name_top, name_bottom;  // the name's lettering gradient
  Col sky_top, sky_bottom;    // the panel's sky
};

// Plates (320 x 64): the name (key `name`) in bitmap-font lettering over a band, the
// katakana subtitle (`sub`) small at the right.
void cutin_plate(const GeneratorCell& c, const CutinStyle& s);
// Panels (320 x 128): a framed sky with speed lines; `subject` draws the machine around the
// origin (already turned and scaled by `scale`); the caption (`caption`) runs along the foot.
void cutin_panel(const GeneratorCell& c, const CutinStyle& s, const std::function<void(cairo_t*)>& subject);

// Review sheets only: a machine put together from its parts at their mounts, drawn around the
// cell's centre at `scale` (0.5 unless given); `machine` draws the one the key `who` names
// ("boss" unless given) for the cell's frame.
void assembled_view(const GeneratorCell& c, const std::function<void(cairo_t*, const std::string&, int)>& machine);

}  // namespace q4::assets::art
