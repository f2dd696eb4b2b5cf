/*
 * Builds one image sheet from a line-based manifest. A sheet line gives the size and options, and
 * each cell line places an SVG drawing or a named generator at a rectangle, optionally repeated
 * over a grid of frames. build_sheet parses every line first and reports all errors through
 * ctx.fail. It draws only if parsing added no error: it paints the background, renders each frame
 * clipped to its rectangle, and records the frame as a labelled cell of the product. Drawing
 * errors also land in ctx.errors, so a product comes back only when the error count is unchanged
 * at the very end.
 */
#include "sheets.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "build_context.h"
#include "generators.h"

namespace q4::assets {

namespace {

// One cell line: cols by rows frames, each w by h, laid out left to right and then top to bottom
// from (x, y).
struct CellSpec {
  std::string name;
  int x = 0, y = 0, w = 0, h = 0;
  int cols = 1, rows = 1;
  std::string kind;  // "svg" or "gen"
  std::string what;  // file[#id] or generator name
  GeneratorParams params;
};

// Replaces every "{i}" with the frame number, so "a{i}.svg" becomes "a2.svg" for frame 2; the
// inserted digits never form "{i}" again, so the loop ends.
std::string substitute_frame(std::string s, int frame) {
  for (size_t p; (p = s.find("{i}")) != std::string::npos;) s.replace(p, 3, std::to_string(frame));
  return s;
}

// Accepts exactly "AxB" with both parts positive and nothing after them; "16x8" passes, while
// "16x8px" fails on the trailing check and "16x0" fails on the size check.
bool parse_size(const std::string& s, int& a, int& b) {
  char x = 0;
  std::istringstream in(s);
  return (in >> a >> x >> b) && x == 'x' && a > 0 && b > 0 && in.peek() == EOF;
}

void draw_svg(BuildContext& ctx, const std::string& where, cairo_t* cr, const std::string& dir,
              const std::string& spec, int w, int h) {
  // The id keeps its leading '#', the form librsvg expects for an element id.
  std::string file = spec, id;
  if (auto hash = spec.find('#'); hash != std::string::npos) {
    file = spec.substr(0, hash);
    id = spec.substr(hash);
  }
  std::string path = dir + "/" + file;
  ctx.read(path);
  GError* err = nullptr;
  RsvgHandle* svg = rsvg_handle_new_from_file(path.c_str(), &err);
  if (!svg) {
    ctx.fail(where + ": " + path + ": " + (err ? err->message : "cannot read"));
    if (err) g_error_free(err);
    return;
  }
  // The viewport is the cell size at the current origin, which the caller has already moved to the
  // frame's corner.
  RsvgRectangle viewport{0, 0, double(w), double(h)};
  gboolean ok = id.empty() ? rsvg_handle_render_document(svg, cr, &viewport, &err)
                           : rsvg_handle_render_element(svg, cr, id.c_str(), &viewport, &err);
  if (!ok) {
    ctx.fail(where + ": " + spec + ": " + (err ? err->message : "cannot draw"));
    if (err) g_error_free(err);
  }
  g_object_unref(svg);
}

// Opaque sheets keep the premultiplied colours: that is the drawing laid over black.
Image from_cairo(cairo_surface_t* s, bool opaque) {
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  Image img(w, h);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      uint32_t p = row[x];
      uint32_t a = p >> 24;
      if (opaque) {
        img.at(x, y) = {static_cast<uint8_t>((p >> 16) & 0xFF), static_cast<uint8_t>((p >> 8) & 0xFF),
                        static_cast<uint8_t>(p & 0xFF), 255};
        continue;
      }
      // Fully transparent pixels are left as the Image constructor made them.
      if (a == 0) continue;
      // Undoes premultiplication with rounding and clamps to 255: c = 64 with a = 128 gives (16320
      // + 64) / 128 = 128.
      auto un = [a](uint32_t c) { return static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
      img.at(x, y) = {un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF), static_cast<uint8_t>(a)};
    }
  }
  return img;
}

}  // namespace

// "images/data/glow.sheet" becomes "data/glow.bmp". A manifest outside "images" (empty result or a
// leading "..") keeps its whole path, so "other/x.sheet" becomes "other/x.bmp".
std::string sheet_output_path(const std::string& manifest) {
  std::filesystem::path p(manifest);
  std::filesystem::path rel = p.lexically_relative("images");
  if (rel.empty() || *rel.begin() == "..") rel = p;
  rel.replace_extension(".bmp");
  return rel.generic_string();
}

std::optional<Product> build_sheet(BuildContext& ctx, const std::string& manifest) {
  const std::string path = ctx.source_dir + "/" + manifest;
  const std::string dir = std::filesystem::path(path).parent_path().string();
  ctx.read(path);
  std::ifstream in(path);
  if (!in) {
    ctx.fail(path + ": cannot open");
    return std::nullopt;
  }
  Product product;
  product.output = sheet_output_path(manifest);
  int width = 0, height = 0;
  double background[4] = {0, 0, 0, 0};
  std::vector<CellSpec> cells;
  std::string line;
  int line_no = 0;
  // Every check compares against this count, so errors already in the context from other targets
  // do not fail this sheet.
  const size_t errors_before = ctx.errors.size();
  auto bad = [&](const std::string& why) { ctx.fail(path + ":" + std::to_string(line_no) + ": " + why); };
  while (std::getline(in, line)) {
    ++line_no;
    std::istringstream words(line);
    std::string word;
    // Skips blank lines and lines whose first word starts with '#'; a '#' later in a line is not a
    // comment.
    if (!(words >> word) || word[0] == '#') continue;
    if (word == "sheet") {
      std::string size;
      words >> size;
      if (!parse_size(size, width, height)) bad("sheet needs a size WxH");
      while (words >> word) {
        if (word == "opaque") {
          product.alpha = false;
        } else if (word == "background") {
          std::string c;
          words >> c;
          GeneratorParams p;
          p.values["c"] = c;
          p.errors = &ctx.errors;
          // The colour text is parsed into four doubles; parse errors are sent to ctx.errors
          // through p.errors.
          p.colour("c", "#00000000", background);
        } else {
          bad("unknown sheet option '" + word + "'");
        }
      }
    } else if (word == "cell") {
      // A cell needs the sheet line first, because its bounds are checked against the width and
      // height.
      if (width == 0) {
        bad("cell before sheet");
        continue;
      }
      CellSpec c;
      if (!(words >> c.name >> c.x >> c.y >> c.w >> c.h) || c.w <= 0 || c.h <= 0) {
        bad("cell needs: name x y w h");
        continue;
      }
      words >> word;
      if (word == "grid") {
        std::string g;
        words >> g;
        if (!parse_size(g, c.cols, c.rows)) bad("grid needs CxR");
        words >> word;
      }
      c.kind = word;
      if (!(words >> c.what) || (c.kind != "svg" && c.kind != "gen")) {
        bad("cell needs 'svg FILE[#ID]' or 'gen NAME [key=value...]'");
        continue;
      }
      // An unknown generator is reported but parsing goes on, so one run lists every error; the
      // changed count then stops the drawing.
      if (c.kind == "gen" && !find_generator(c.what)) bad("no generator named '" + c.what + "'");
      while (words >> word) {
        auto eq = word.find('=');
        // key=value parameters are accepted only on gen cells.
        if (eq == std::string::npos || c.kind != "gen") {
          bad("unexpected '" + word + "'");
          continue;
        }
        c.params.values[word.substr(0, eq)] = word.substr(eq + 1);
      }
      // The bounds cover the whole grid: x + w * cols must not exceed the sheet width, and y + h *
      // rows the height.
      if (c.x < 0 || c.y < 0 || c.x + c.w * c.cols > width || c.y + c.h * c.rows > height)
        bad("cell " + c.name + " lies outside the sheet");
      cells.push_back(std::move(c));
    } else {
      bad("unknown line '" + word + "'");
    }
  }
  // "no sheet line" is reported only when nothing else failed.
  if (width == 0 && ctx.errors.size() == errors_before) bad("no sheet line");
  if (ctx.errors.size() != errors_before) return std::nullopt;

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgba(cr, background[0], background[1], background[2], background[3]);
  // SOURCE replaces the surface contents with the background, alpha included; cells are then
  // composited over it with OVER.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  for (CellSpec& c : cells) {
    const int frames = c.cols * c.rows;
    // Set here so that generator parameter errors go into this context's error list.
    c.params.errors = &ctx.errors;
    for (int f = 0; f < frames; ++f) {
      // Frame f is row-major: with cols 4 and w 16, frame 5 sits at c.x + 16, one cell height
      // down.
      const int x = c.x + (f % c.cols) * c.w, y = c.y + (f / c.cols) * c.h;
      std::string label = frames > 1 ? c.name + ":" + std::to_string(f) : c.name;
      product.cells.push_back({x, y, c.w, c.h, label});
      // Each frame sees its own corner as the origin and cannot paint outside its rectangle.
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_rectangle(cr, 0, 0, c.w, c.h);
      cairo_clip(cr);
      const std::string where = path + ": cell " + label;
      if (c.kind == "svg") {
        draw_svg(ctx, where, cr, dir, substitute_frame(c.what, f), c.w, c.h);
      } else {
        GeneratorCell cell{cr, c.w, c.h, f, frames, c.params, &ctx};
        (*find_generator(c.what))(cell);
      }
      cairo_restore(cr);
    }
  }
  cairo_destroy(cr);
  product.image = from_cairo(surface, !product.alpha);
  cairo_surface_destroy(surface);
  // Errors raised while drawing discard the whole product.
  if (ctx.errors.size() != errors_before) return std::nullopt;
  return product;
}

}  // namespace q4::assets
