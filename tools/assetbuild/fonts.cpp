#include "fonts.h"

#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "build_context.h"
#include "glyph_source.h"

namespace q4::assets {

namespace {

constexpr uint32_t kDeleteMark = 128;
constexpr uint32_t kEndMark = 129;
constexpr uint32_t kKanaFirst = 0xA1;
constexpr uint32_t kKanaLast = 0xDF;
constexpr uint32_t kDakuten = 0xDE;
constexpr uint32_t kHandakuten = 0xDF;

// Full-width counterparts of the half-width katakana 0xA1..0xDF, in code order.
constexpr const char* kFullWidthKana =
    "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
    "ハヒフヘホマミムメモヤユヨラリルレロワン゛゜";

// JIS X 0208 code (row * 256 + cell, 0x21-based) of one UTF-8 character, 0 if it has none.
uint32_t jis0208_of(const std::string& utf8) {
  iconv_t cd = iconv_open("EUC-JP", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  char out[8] = {};
  char* in_p = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size();
  char* out_p = out;
  size_t out_left = sizeof out;
  size_t r = iconv(cd, &in_p, &in_left, &out_p, &out_left);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1) || out_p - out != 2) return 0;
  auto b0 = static_cast<uint8_t>(out[0]), b1 = static_cast<uint8_t>(out[1]);
  if (b0 < 0xA1 || b0 > 0xFE || b1 < 0xA1 || b1 > 0xFE) return 0;
  return (static_cast<uint32_t>(b0 & 0x7F) << 8) | (b1 & 0x7F);
}

std::string utf8_of(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// Byte value of the game's text -> JIS X 0208 code of the full-width form, 0 if none.
uint32_t full_width_code(uint32_t byte) {
  static const std::vector<uint32_t> table = [] {
    std::vector<uint32_t> t(256, 0);
    for (uint32_t c = 0x21; c <= 0x7E; ++c) t[c] = jis0208_of(utf8_of(0xFF01 + c - 0x21));
    const std::string kana = kFullWidthKana;
    size_t pos = 0;
    for (uint32_t c = kKanaFirst; c <= kKanaLast && pos < kana.size(); ++c) {
      size_t len = 3;  // every character of the table is a three-byte UTF-8 sequence
      t[c] = jis0208_of(kana.substr(pos, len));
      pos += len;
    }
    return t;
  }();
  return byte < 256 ? table[byte] : 0;
}

// One way to find a byte's glyph: a source font and how the byte becomes its code.
struct Layer {
  GlyphSource* source;
  uint32_t first, last;                    // bytes this layer serves
  std::function<uint32_t(uint32_t)> code;  // byte -> source code; 0 = no glyph here
};

enum class Style { Plain, Title };

struct FontRecipe {
  const char* output;
  int cell_w, cell_h;
  int advance;
  int box_w, box_h;  // line box of the sources, before scaling
  int scale;         // 1, or 2 for Scale2x
  Style style;
  int sound_mark_x;  // cell column where the sound marks' ink starts; -1 keeps the source's
  std::vector<Layer> layers;
};

bool in_drawn_range(uint32_t b) {
  return (b >= 0x21 && b <= 0x7E) || b == kDeleteMark || b == kEndMark || (b >= kKanaFirst && b <= kKanaLast);
}

// The glyph of one byte in the font's line box, or an empty box.
GlyphMask lookup(const FontRecipe& f, uint32_t byte) {
  GlyphMask box(f.box_w, f.box_h);
  if (!in_drawn_range(byte)) return box;
  for (const Layer& layer : f.layers) {
    if (byte < layer.first || byte > layer.last) continue;
    uint32_t code = layer.code(byte);
    GlyphMask g;
    if (code == 0 || !layer.source->glyph(code, g) || g.empty()) continue;
    // A narrower source (a half-width fallback) is centred in the line box.
    int dx = (f.box_w - g.width) / 2, dy = (f.box_h - g.height) / 2;
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x)
        if (g.get(x, y)) box.set(x + dx, y + dy, 1);
    return box;
  }
  return box;
}

GlyphMask place_in_cell(const FontRecipe& f, uint32_t byte, const GlyphMask& box) {
  GlyphMask scaled = f.scale == 2 ? scale2x(box) : box;
  GlyphMask cell(f.cell_w, f.cell_h);
  int dx = (f.cell_w - scaled.width) / 2, dy = (f.cell_h - scaled.height) / 2;
  if (f.sound_mark_x >= 0 && (byte == kDakuten || byte == kHandakuten) && !scaled.empty())
    dx = f.sound_mark_x - scaled.ink_left();
  for (int y = 0; y < scaled.height; ++y)
    for (int x = 0; x < scaled.width; ++x)
      if (scaled.get(x, y)) cell.set(x + dx, y + dy, 1);
  return cell;
}

void paint_plain(const GlyphMask& cell, Image& out, int ox, int oy) {
  for (int y = 0; y < cell.height; ++y)
    for (int x = 0; x < cell.width; ++x)
      if (cell.get(x, y)) out.at(ox + x, oy + y) = {255, 255, 255, 255};
}

// Menu-title look: white face fading to a pale blue toward the foot, a dark rim with a
// soft outer edge, and a drop shade below right, all inside the cell's alpha.
void paint_title(const GlyphMask& cell, Image& out, int ox, int oy) {
  const int w = cell.width, h = cell.height;
  int top = h, bottom = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (cell.get(x, y)) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (bottom < 0) return;

  // Distance from each pixel centre to the nearest ink pixel; the cell is small enough
  // to search exhaustively.
  std::vector<float> dist(static_cast<size_t>(w) * h, 1e9f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float best = 1e9f;
      for (int v = std::max(0, y - 4); v <= std::min(h - 1, y + 4); ++v)
        for (int u = std::max(0, x - 4); u <= std::min(w - 1, x + 4); ++u)
          if (cell.get(u, v)) best = std::min(best, std::hypot(float(u - x), float(v - y)));
      dist[static_cast<size_t>(y) * w + x] = best;
    }

  constexpr float kRim = 1.0f;   // solid rim width
  constexpr float kSoft = 1.0f;  // fade beyond the rim
  const Rgba rim_colour{20, 24, 56, 255};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Rgba p{};
      if (cell.get(x, y)) {
        float t = bottom > top ? float(y - top) / float(bottom - top) : 0.0f;
        p = {static_cast<uint8_t>(std::lround(255 - 60 * t)), static_cast<uint8_t>(std::lround(255 - 40 * t)), 255, 255};
      } else {
        float d = dist[static_cast<size_t>(y) * w + x];
        float a = d <= kRim ? 1.0f : std::max(0.0f, 1.0f - (d - kRim) / kSoft);
        // Shade: the rim again, one pixel down and right, where the rim is thin.
        bool shade = cell.get(x - 1, y - 1) || cell.get(x - 2, y - 2);
        if (shade) a = std::max(a, 0.85f);
        if (a > 0.0f) {
          p = rim_colour;
          p.a = static_cast<uint8_t>(std::lround(255 * a));
        }
      }
      out.at(ox + x, oy + y) = p;
    }
  }
}

Product render(const FontRecipe& f) {
  Product p;
  p.output = f.output;
  p.advance = f.advance;
  p.line_height = f.cell_h;
  p.image = Image(f.cell_w * 16, f.cell_h * 16);
  for (uint32_t byte = 0; byte < 256; ++byte) {
    int ox = static_cast<int>(byte % 16) * f.cell_w, oy = static_cast<int>(byte / 16) * f.cell_h;
    GlyphMask cell = place_in_cell(f, byte, lookup(f, byte));
    if (f.style == Style::Title)
      paint_title(cell, p.image, ox, oy);
    else
      paint_plain(cell, p.image, ox, oy);
    char label[8];
    std::snprintf(label, sizeof label, "%02X", byte);
    p.cells.push_back({ox, oy, f.cell_w, f.cell_h, label});
  }
  return p;
}

}  // namespace

std::vector<Product> build_fonts(BuildContext& ctx, const char* x11_font_dir) {
  const std::string sys = std::string(x11_font_dir) + "/";
  const std::string own = ctx.source_dir + "/fonts/";
  auto latin8x16 = open_pcf_font(ctx, sys + "shnm8x16a.pcf.gz");
  auto kana8x16 = open_pcf_font(ctx, sys + "shnm8x16r.pcf.gz");
  auto jis12 = open_pcf_font(ctx, sys + "shnmk12.pcf.gz");
  auto jis12_bold = open_pcf_font(ctx, sys + "shnmk12b.pcf.gz");
  auto latin6x12 = open_pcf_font(ctx, sys + "shnm6x12a.pcf.gz");
  auto latin6x12_bold = open_pcf_font(ctx, sys + "shnm6x12ab.pcf.gz");
  auto latin6x8 = open_pcf_font(ctx, sys + "clR6x8.pcf.gz");
  auto marks8x16 = open_text_glyphs(ctx, own + "marks_8x16.txt");
  auto marks12 = open_text_glyphs(ctx, own + "marks_12x12.txt");
  auto hand6x8 = open_text_glyphs(ctx, own + "glyphs_6x8.txt");
  if (!latin8x16 || !kana8x16 || !jis12 || !jis12_bold || !latin6x12 || !latin6x12_bold || !latin6x8 ||
      !marks8x16 || !marks12 || !hand6x8)
    return {};

  auto same = [](uint32_t b) { return b; };
  auto full = [](uint32_t b) { return full_width_code(b); };

  const std::vector<FontRecipe> recipes = {
      {"data/font_08.bmp", 8, 16, 8, 8, 16, 1, Style::Plain, -1,
       {{marks8x16.get(), kDeleteMark, kEndMark, same},
        {latin8x16.get(), 0x21, 0x7E, same},
        {kana8x16.get(), kKanaFirst, kKanaLast, same}}},
      // 12-dot full-width forms: their 12-pixel width is this font's advance.
      {"data/font_16.bmp", 16, 16, 12, 12, 12, 1, Style::Plain, 1,
       {{marks12.get(), kDeleteMark, kEndMark, same},
        {jis12.get(), 0x21, kKanaLast, full},
        {latin6x12.get(), 0x21, 0x7E, same}}},
      {"data/font_32.bmp", 32, 32, 24, 12, 12, 2, Style::Title, 2,
       {{marks12.get(), kDeleteMark, kEndMark, same},
        {jis12_bold.get(), 0x21, kKanaLast, full},
        {latin6x12_bold.get(), 0x21, 0x7E, same}}},
      {"data/font_08_06.bmp", 6, 8, 6, 6, 8, 1, Style::Plain, -1,
       {{hand6x8.get(), kDeleteMark, kKanaLast, same},
        {latin6x8.get(), 0x21, 0x7E, same}}},
  };

  std::vector<Product> out;
  for (const FontRecipe& f : recipes) out.push_back(render(f));
  return out;
}

}  // namespace q4::assets
