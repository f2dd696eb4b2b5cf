// Monochrome glyphs from X11 bitmap fonts (through FreeType) and from the hand-drawn text
// tables in assets/fonts/.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace q4::assets {

struct BuildContext;

// A glyph laid out in its font's line box: box_w x box_h, baseline at `ascent` rows from
// the top. 1 = ink.
struct GlyphMask {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bits;

  GlyphMask() = default;
  GlyphMask(int w, int h) : width(w), height(h), bits(static_cast<size_t>(w) * h) {}
  uint8_t get(int x, int y) const {
    return (x < 0 || y < 0 || x >= width || y >= height) ? 0 : bits[static_cast<size_t>(y) * width + x];
  }
  void set(int x, int y, uint8_t v) {
    if (x >= 0 && y >= 0 && x < width && y < height) bits[static_cast<size_t>(y) * width + x] = v;
  }
  bool empty() const;
  // Leftmost and rightmost ink columns; -1 when empty.
  int ink_left() const;
  int ink_right() const;
};

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  virtual bool glyph(uint32_t code, GlyphMask& out) = 0;
  virtual int box_width() const = 0;
  virtual int box_height() const = 0;
};

// A fixed-cell X11 PCF font. Codes are the font's own encoding: byte values for
// ISO 8859-1 and JIS X 0201 fonts, row * 256 + cell for JIS X 0208 ones.
std::unique_ptr<GlyphSource> open_pcf_font(BuildContext& ctx, const std::string& path);

// Text table: "size W H", then per glyph "glyph <hex> [note]" and H rows of W characters,
// '#' ink, '.' clear; '#' at the start of a line outside a glyph begins a comment.
std::unique_ptr<GlyphSource> open_text_glyphs(BuildContext& ctx, const std::string& path);

// Scale2x (EPX): doubles a bitmap and rounds off the stair steps of diagonals.
GlyphMask scale2x(const GlyphMask& in);

}  // namespace q4::assets
