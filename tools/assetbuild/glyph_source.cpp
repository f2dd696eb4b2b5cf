/*
 * Supplies 1-bit glyph masks through the GlyphSource interface from two kinds of source: X11 PCF
 * bitmap fonts read with FreeType, and a text format of '#' and '.' rows. Both open functions
 * record the path as a build input before reading it, report failures through BuildContext::fail,
 * and return null, so a caller can open every source and then check them all together. Each glyph
 * comes back placed in its source's fixed box. This lets the font builder centre glyphs from
 * different sources in the same way. Also provides mask helpers for emptiness, ink edges and
 * Scale2x doubling.
 */
#include "glyph_source.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <sstream>

#include "build_context.h"

namespace q4::assets {

bool GlyphMask::empty() const {
  for (uint8_t b : bits)
    if (b) return false;
  return true;
}

// Scans column by column, so the first hit is the leftmost column with ink; -1 means the mask has
// no ink.
int GlyphMask::ink_left() const {
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y)
      if (get(x, y)) return x;
  return -1;
}

int GlyphMask::ink_right() const {
  for (int x = width - 1; x >= 0; --x)
    for (int y = 0; y < height; ++y)
      if (get(x, y)) return x;
  return -1;
}

namespace {

// Created on the first call and shared by every face opened afterwards.
FT_Library freetype() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    FT_Init_FreeType(&l);
    return l;
  }();
  return lib;
}

class PcfFont final : public GlyphSource {
 public:
  explicit PcfFont(FT_Face face) : face_(face) {
    // The box size and ascent come from the first fixed strike. The ascender is 26.6 fixed point,
    // so >> 6 gives whole pixels.
    FT_Select_Size(face_, 0);
    // X11 fonts in legacy encodings come with one raw charmap indexed by the font's own codes.
    if (face_->num_charmaps > 0) FT_Set_Charmap(face_, face_->charmaps[0]);
    box_w_ = static_cast<int>(face_->available_sizes[0].width);
    box_h_ = static_cast<int>(face_->available_sizes[0].height);
    ascent_ = static_cast<int>(face_->size->metrics.ascender >> 6);
  }
  ~PcfFont() override { FT_Done_Face(face_); }

  bool glyph(uint32_t code, GlyphMask& out) override {
    FT_UInt index = FT_Get_Char_Index(face_, code);
    // Index 0 means the code is missing; returning false lets the font builder try the next layer.
    if (index == 0) return false;
    if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) return false;
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    out = GlyphMask(box_w_, box_h_);
    for (unsigned y = 0; y < bm.rows; ++y) {
      for (unsigned x = 0; x < bm.width; ++x) {
        const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        // Mono bitmaps pack eight pixels per byte, most significant bit first; for example, x = 10
        // reads bit 5 of byte 1. Grey bitmaps are thresholded at 128.
        bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x / 8] >> (7 - x % 8)) & 1)
                                                      : row[x] >= 128;
        // Puts the glyph's top at ascent - bitmap_top; for example, ascent 14 and bitmap_top 12
        // start the ink on row 2.
        if (on) out.set(slot->bitmap_left + static_cast<int>(x), ascent_ - slot->bitmap_top + static_cast<int>(y), 1);
      }
    }
    return true;
  }
  int box_width() const override { return box_w_; }
  int box_height() const override { return box_h_; }

 private:
  FT_Face face_;
  int box_w_ = 0, box_h_ = 0, ascent_ = 0;
};

class TextGlyphs final : public GlyphSource {
 public:
  bool glyph(uint32_t code, GlyphMask& out) override {
    auto it = glyphs_.find(code);
    if (it == glyphs_.end()) return false;
    out = it->second;
    return true;
  }
  int box_width() const override { return w_; }
  int box_height() const override { return h_; }

  // A "size W H" line must come before any "glyph HEX" line, and each glyph is followed by exactly
  // H rows of W characters. Blank lines and lines starting with '#' are skipped only between
  // entries, so a glyph row that starts with '#' is still read as ink.
  bool load(BuildContext& ctx, const std::string& path) {
    std::ifstream in(path);
    if (!in) {
      ctx.fail(path + ": cannot open");
      return false;
    }
    std::string line;
    int line_no = 0;
    auto bad = [&](const std::string& why) {
      ctx.fail(path + ":" + std::to_string(line_no) + ": " + why);
      return false;
    };
    while (std::getline(in, line)) {
      ++line_no;
      if (line.empty() || line[0] == '#') continue;
      std::istringstream words(line);
      std::string word;
      words >> word;
      if (word == "size") {
        // A later size line changes the box for the glyphs that follow it.
        words >> w_ >> h_;
        if (w_ <= 0 || h_ <= 0) return bad("bad size");
      } else if (word == "glyph") {
        if (w_ <= 0) return bad("glyph before size");
        std::string hex;
        words >> hex;
        // The code is read as hex, so "80" is byte 128.
        uint32_t code = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
        GlyphMask m(w_, h_);
        for (int y = 0; y < h_; ++y) {
          if (!std::getline(in, line)) return bad("glyph " + hex + " ends early");
          ++line_no;
          if (static_cast<int>(line.size()) != w_) return bad("row is not " + std::to_string(w_) + " wide");
          for (int x = 0; x < w_; ++x) {
            if (line[x] != '#' && line[x] != '.') return bad("only '#' and '.' draw a glyph");
            m.set(x, y, line[x] == '#');
          }
        }
        if (!glyphs_.emplace(code, std::move(m)).second) return bad("glyph " + hex + " given twice");
      } else {
        // The first error stops loading, and the caller discards the partly filled source.
        return bad("unknown line '" + word + "'");
      }
    }
    return true;
  }

 private:
  int w_ = 0, h_ = 0;
  std::map<uint32_t, GlyphMask> glyphs_;
};

}  // namespace

std::unique_ptr<GlyphSource> open_pcf_font(BuildContext& ctx, const std::string& path) {
  ctx.read(path);
  FT_Face face = nullptr;
  // Also rejects faces with no fixed strike; the face is released on that path.
  if (FT_New_Face(freetype(), path.c_str(), 0, &face) || face->num_fixed_sizes < 1) {
    if (face) FT_Done_Face(face);
    ctx.fail(path + ": not a bitmap font FreeType can read");
    return nullptr;
  }
  return std::make_unique<PcfFont>(face);
}

std::unique_ptr<GlyphSource> open_text_glyphs(BuildContext& ctx, const std::string& path) {
  ctx.read(path);
  auto t = std::make_unique<TextGlyphs>();
  if (!t->load(ctx, path)) return nullptr;
  return t;
}

// Scale2x: each pixel becomes a 2 by 2 block. A corner takes a neighbour's value when the two
// neighbours that touch that corner agree and the other two differ, which rounds off diagonal
// steps instead of leaving square stairs.
GlyphMask scale2x(const GlyphMask& in) {
  GlyphMask out(in.width * 2, in.height * 2);
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      uint8_t p = in.get(x, y);
      uint8_t a = in.get(x, y - 1), b = in.get(x + 1, y), c = in.get(x - 1, y), d = in.get(x, y + 1);
      out.set(2 * x, 2 * y, (c == a && c != d && a != b) ? a : p);
      out.set(2 * x + 1, 2 * y, (a == b && a != c && b != d) ? b : p);
      out.set(2 * x, 2 * y + 1, (d == c && d != b && c != a) ? c : p);
      out.set(2 * x + 1, 2 * y + 1, (b == d && b != a && d != c) ? d : p);
    }
  }
  return out;
}

}  // namespace q4::assets
