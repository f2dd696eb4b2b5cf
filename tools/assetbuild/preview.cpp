/*
 * Renders a product's image as a review PNG: each cell is pulled apart from its neighbours by
 * gutters, drawn scaled over a checkerboard, outlined and labelled under a title line. The sorted
 * distinct x and y edges of the cells feed spread(), which maps any sheet coordinate to its screen
 * position, so cell placement and total size follow one rule. The image is first copied into a
 * premultiplied Cairo surface. That surface is used to paint the cells and, for bitmap fonts
 * (advance > 0), as the glyph atlas for sample lines drawn below the grid. The PNG goes to the
 * product's output path under the preview folder, with a .png extension.
 */
#include "preview.h"

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "platform/sjis.h"

namespace q4::assets {

namespace {

constexpr int kGutter = 12;   // room for a label above each cell
constexpr int kMargin = 24;   // room for the title
constexpr int kChecker = 8;

// Screen position of a sheet coordinate: scaled, plus one gutter per cell edge at or before it.
int spread(const std::vector<int>& edges, int v, int scale) {
  // upper_bound counts the edges at or before v. For example, edges {0, 16, 32}, v = 16 and scale
  // 2 give n = 2 and 32 + 24 = 56; v at the image's full width counts every edge.
  auto n = std::upper_bound(edges.begin(), edges.end(), v) - edges.begin();
  return v * scale + static_cast<int>(n) * kGutter;
}

// Lines as the game draws them: each byte's cell centred at (x + advance / 2, y + height / 2).
// Shift-JIS bytes; 128 and 129 are the name entry's delete and end marks.
std::vector<std::string> sample_lines() {
  // Seven lines, which must match kSampleLineCount; the last one splices the raw bytes 128 and 129
  // between two converted parts.
  return {utf8_to_sjis("ｽﾀｰﾄｼﾞｭﾝﾋﾞ"), utf8_to_sjis("GRAPHICﾖﾐｺﾐﾁｭｳ"),
          utf8_to_sjis("Quorvan4 ｾﾞﾝﾈﾝﾚｲﾊﾞﾝ ver 1.04"), utf8_to_sjis("VRAM 123456 / 262144 KByte"),
          utf8_to_sjis("SCORE 0123456789 x1.5"), utf8_to_sjis("ﾊﾟﾜｰｱｯﾌﾟ! ｹﾞｰﾑｵｰﾊﾞｰ ｺﾝﾃｨﾆｭｰ?"),
          utf8_to_sjis("NAME: ABC") + "\x80\x81" + utf8_to_sjis(" ｡｢ﾎﾟｲﾝﾄ｣､･")};
}
// sample_height sizes the band from this count, so it must equal the number of lines sample_lines
// returns.
constexpr int kSampleLineCount = 7;
constexpr int kSampleScale = 2;

// Zero for products that are not fonts, so out_h gains nothing. Each line takes line_height + 4
// font pixels, doubled, plus one gutter above and one below; a line height of 8 gives 7 * 12 * 2 +
// 24 = 192.
int sample_height(const Product& p) {
  if (p.advance == 0) return 0;
  return kSampleLineCount * (p.line_height + 4) * kSampleScale + kGutter * 2;
}

void draw_samples(cairo_t* cr, cairo_surface_t* font, const Product& p, int top, int width) {
  // The font sheet is a 16 by 16 grid of glyph cells, with byte b at column b % 16 and row b / 16.
  const int cell_w = p.image.width / 16, cell_h = p.image.height / 16;
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0.05, 0.07, 0.16);  // the game's dark backgrounds
  cairo_rectangle(cr, 0, top, width, sample_height(p));
  cairo_fill(cr);
  // The translation comes before the scale, so the gutters are in output pixels while x, y,
  // advance and cell sizes stay in font pixels.
  cairo_translate(cr, kGutter, top + kGutter);
  cairo_scale(cr, kSampleScale, kSampleScale);
  int y = 0;
  for (const std::string& bytes : sample_lines()) {
    int x = 0;
    for (size_t i = 0; i <= bytes.size(); ++i) {  // the closing zero too, as the game does
      auto b = static_cast<unsigned char>(i < bytes.size() ? bytes[i] : 0);
      // Centres the glyph cell on the pen cell. With advance 8 and cell_w 16, gx = x + 4 - 8 = x -
      // 4, so wide cells overhang their neighbours.
      const double gx = x + p.advance / 2.0 - cell_w / 2.0, gy = y + p.line_height / 2.0 - cell_h / 2.0;
      cairo_save(cr);
      cairo_rectangle(cr, gx, gy, cell_w, cell_h);
      cairo_clip(cr);
      // Shifts the whole sheet so that glyph b's cell lands at (gx, gy); the clip above keeps only
      // that one glyph.
      cairo_set_source_surface(cr, font, gx - (b % 16) * cell_w, gy - (b / 16) * cell_h);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      cairo_paint(cr);
      cairo_restore(cr);
      x += p.advance;
    }
    y += p.line_height + 4;
  }
  cairo_restore(cr);
}

}  // namespace

bool write_preview(const Product& product, const std::string& preview_dir, std::string& error) {
  const Image& img = product.image;
  std::vector<LabelledRect> cells = product.cells;
  // With no cells, one cell covering the whole image, labelled with the output path, keeps the
  // rest of the layout uniform.
  if (cells.empty()) cells.push_back({0, 0, img.width, img.height, product.output});
  const int largest = std::max(img.width, img.height);
  // Aims the largest side at about 1024 pixels, limited to 1..4: a 256-pixel side gives 4, a
  // 600-pixel side gives 1.
  int scale = std::clamp(1024 / std::max(1, largest), 1, 4);
  // Small cells get at least 24 pixels so their labels stay readable.
  int smallest = img.width;
  // The loop below may raise the scale past 4, up to 8. For example, smallest 5 at scale 4 gives
  // 20 < 24, so the scale becomes 5, which gives 25.
  for (const auto& c : cells) smallest = std::min({smallest, c.w, c.h});
  while (smallest * scale < 24 && scale < 8) ++scale;

  // Sets both remove duplicates and sort the edges, which upper_bound in spread() requires.
  std::set<int> xs_set, ys_set;
  for (const auto& c : cells) {
    xs_set.insert(c.x);
    ys_set.insert(c.y);
  }
  std::vector<int> xs(xs_set.begin(), xs_set.end()), ys(ys_set.begin(), ys_set.end());
  // spread at the full height already counts a gutter for every row edge; one more gutter and the
  // title margin are added on top.
  const int grid_h = spread(ys, img.height, scale) + kGutter + kMargin;
  // Also wide enough for 36 pen advances of sample text at the sample scale.
  const int out_w = std::max(spread(xs, img.width, scale) + kGutter, product.advance * 36 * kSampleScale);
  const int out_h = grid_h + sample_height(product);

  cairo_surface_t* src = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height);
  // Cairo requires a flush before the pixels are written directly and mark_dirty after.
  cairo_surface_flush(src);
  unsigned char* data = cairo_image_surface_get_data(src);
  const int stride = cairo_image_surface_get_stride(src);
  for (int y = 0; y < img.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < img.width; ++x) {
      const Rgba& p = img.at(x, y);
      // Cairo's ARGB32 is premultiplied, so each channel becomes round(c * a / 255); c = 255 with
      // a = 128 gives 32767 / 255 = 128.
      auto pm = [&](uint8_t c) { return static_cast<uint32_t>((c * p.a + 127) / 255); };
      row[x] = (uint32_t(p.a) << 24) | (pm(p.r) << 16) | (pm(p.g) << 8) | pm(p.b);
    }
  }
  cairo_surface_mark_dirty(src);

  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, out_w, out_h);
  cairo_t* cr = cairo_create(out);
  cairo_set_source_rgb(cr, 0.08, 0.08, 0.1);
  cairo_paint(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 14);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_move_to(cr, 6, 17);
  char title[256];
  std::snprintf(title, sizeof title, "%s  %dx%d  %s  (x%d)", product.output.c_str(), img.width, img.height,
                product.alpha ? "32-bit alpha" : "24-bit", scale);
  cairo_show_text(cr, title);
  // From here on, grid coordinates start at 0 just under the title margin.
  cairo_translate(cr, 0, kMargin);
  cairo_set_font_size(cr, 9);

  for (const auto& c : cells) {
    const double x = spread(xs, c.x, scale), y = spread(ys, c.y, scale);
    const double w = c.w * scale, h = c.h * scale;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    // The checker squares are in output pixels, not scaled, and the clip trims the last row and
    // column to the cell.
    for (int cy = 0; cy * kChecker < h; ++cy)
      for (int cx = 0; cx * kChecker < w; ++cx) {
        double v = ((cx + cy) & 1) ? 0.22 : 0.30;
        cairo_set_source_rgb(cr, v, v, v);
        cairo_rectangle(cr, x + cx * kChecker, y + cy * kChecker, kChecker, kChecker);
        cairo_fill(cr);
      }
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    // After scaling, the offset is in sheet pixels, so the cell's own region of the sheet lands at
    // the translated origin.
    cairo_set_source_surface(cr, src, -c.x, -c.y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);

    cairo_set_source_rgba(cr, 1.0, 0.2, 0.8, 0.7);
    cairo_set_line_width(cr, 1);
    // The half-pixel offset puts the 1-pixel stroke on whole pixels just outside the cell.
    cairo_rectangle(cr, x - 0.5, y - 0.5, w + 1, h + 1);
    cairo_stroke(cr);
    cairo_save(cr);
    // The label is clipped to the gutter strip above its cell, plus one gutter of overhang, so
    // long names cannot run across neighbouring cells.
    cairo_rectangle(cr, x, y - kGutter, w + kGutter, kGutter);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 1.0, 0.9, 0.4);
    cairo_move_to(cr, x, y - 3);
    cairo_show_text(cr, c.label.c_str());
    cairo_restore(cr);
  }
  // Drops the margin translation, because grid_h already includes kMargin and draw_samples treats
  // its top as absolute.
  cairo_identity_matrix(cr);
  if (product.advance > 0) draw_samples(cr, src, product, grid_h, out_w);
  cairo_destroy(cr);

  std::filesystem::path png = std::filesystem::path(preview_dir) / product.output;
  png.replace_extension(".png");
  std::error_code ec;
  std::filesystem::create_directories(png.parent_path(), ec);
  // A failure of create_directories above shows up here, as the PNG write status.
  cairo_status_t st = cairo_surface_write_to_png(out, png.c_str());
  cairo_surface_destroy(out);
  cairo_surface_destroy(src);
  if (st != CAIRO_STATUS_SUCCESS) {
    error = png.string() + ": " + cairo_status_to_string(st);
    return false;
  }
  return true;
}

}  // namespace q4::assets
