// The sprite rasteriser of the platform layer's software path: sprites blended straight into a
// 32-bit frame buffer with tight row loops. Used by the video back end only.
#pragma once
#include <cstdint>

namespace q4::plat::raster {

// The frame: ARGB8888, rows `pitch` pixels apart, drawn only inside the clip rectangle
// x1 <= x < x2, y1 <= y < y2.
struct Target {
  uint32_t* pixels = nullptr;
  int pitch = 0;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A w x h picture in pre-multiplied ARGB8888 (colour already times alpha), rows `pitch`
// pixels apart; `pixels` points at its top left. Only the window x1 <= x < x2, y1 <= y < y2
// of it is drawn: blending clear pixels changes nothing, so a picture's clear border can be
// left out (x2 = 0 means the whole picture).
struct Source {
  const uint32_t* pixels = nullptr;
  int pitch = 0;
  int w = 0, h = 0;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

enum class Op {
  Copy,  // replaces the frame's pixels (an opaque picture)
  Over,  // pre-multiplied alpha blending
  Add,   // adds, saturating
};

// How the source is put down: per-channel factors 0..255 applied at blend time (tint times
// opacity for the colours, opacity for alpha), so one picture serves every tint and fade.
struct Paint {
  Op op = Op::Over;
  uint16_t mul_b = 255, mul_g = 255, mul_r = 255, mul_a = 255;
  bool plain() const { return (mul_b & mul_g & mul_r & mul_a) == 255; }
};

// Blends n source pixels onto n frame pixels.
void blend_row(uint32_t* dst, const uint32_t* src, int n, const Paint& paint);

// The picture upright and unscaled with its top left at (x, y).
void draw_upright(const Target& target, const Source& source, int x, int y, const Paint& paint);

// The picture scaled, turned clockwise by `angle` radians about its centre (cx, cy) and, with
// `mirror`, flipped left-right before turning. Each frame pixel whose centre falls inside the
// turned picture takes the nearest source pixel.
void draw_turned(const Target& target, const Source& source, double cx, double cy, double scale,
                 double angle, bool mirror, const Paint& paint);

// The row loops run eight pixels at a time on processors with AVX2 (wide_rows_available()),
// four at a time in SSE2 or one at a time elsewhere; the pictures are the same to the bit.
// use_baseline_rows(true) makes every draw take the narrow loops, to compare the two.
bool wide_rows_available();
void use_baseline_rows(bool baseline);

}  // namespace q4::plat::raster

namespace q4::plat::raster {

// Sprite draws recorded through a frame and drawn together when the frame is needed, the frame
// split into two bands of rows drawn at once by this thread and a helper (when the machine has a
// second core). Each band sees every draw in order, so the picture is the same either way.
class Painter {
 public:
  Painter();
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // The pictures' pixels must stay as they are until finish().
  void upright(const Target& target, const Source& source, int x, int y, const Paint& paint);
  void turned(const Target& target, const Source& source, double cx, double cy, double scale,
              double angle, bool mirror, const Paint& paint);
  // The target's clip rectangle set to one colour. Each band fills its own rows, which the
  // draws after it then find in their own core's cache.
  void fill(const Target& target, uint32_t colour);
  // Draws everything recorded; returns when the frame holds it.
  void finish();
  bool helped() const;  // a helper thread draws half of each frame

 private:
  struct Shared;
  Shared* shared_;
};

}  // namespace q4::plat::raster
