/*
 * Draws one 256-pixel master icon with cairo and scales it down to each listed size, writing each
 * result as a PNG through the build context. The master is a rounded square with a night-sky
 * gradient, a pale outline and fixed stars, plus the "ship" generator's drawing for pilot "0"
 * clipped to the middle three quarters. build_icons draws the master once, paints every size from
 * it, and destroys it only after the last size. PNG bytes are gathered in memory by collect, so a
 * failed encode is reported through ctx.fail and writes nothing for that size.
 */
#include "icon.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "build_context.h"
#include "generators.h"

namespace q4::assets {
namespace {

constexpr int kMaster = 256;
// The largest size equals kMaster, so that one is painted at scale 1.
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Four quarter-circle arcs, clockwise from the top-right corner, each centred r in from its
// corner; cairo_arc joins each arc to the last with a straight edge. cairo_new_sub_path keeps the
// shape from being joined to an earlier current point.
void rounded_square(cairo_t* cr, double x, double y, double s, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + s - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + s - r, y + s - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + s - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// The first pilot's ship, climbing out of a night sky: the picture the game opens on.
cairo_surface_t* draw_master(BuildContext& ctx) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kMaster, kMaster);
  cairo_t* cr = cairo_create(s);
  // At 256 pixels the margin is 7.68, so the square is 240.64 wide with corners of radius 46.08.
  const double m = kMaster * 0.03;
  rounded_square(cr, m, m, kMaster - 2 * m, kMaster * 0.18);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kMaster);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.02, 0.04, 0.16);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.10, 0.22, 0.48);
  cairo_set_source(cr, sky);
  // fill_preserve keeps the square's path, so the stroke below outlines the same shape.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(sky);
  cairo_set_source_rgba(cr, 0.75, 0.85, 1.0, 0.9);
  cairo_set_line_width(cr, kMaster * 0.025);
  cairo_stroke(cr);
  // A few fixed stars.
  static const double stars[][3] = {{0.22, 0.20, 2.5}, {0.78, 0.16, 2.0}, {0.66, 0.34, 1.5},
                                    {0.16, 0.62, 1.8}, {0.84, 0.70, 2.2}, {0.36, 0.84, 1.4}};
  for (const auto& st : stars) {
    // Radii are given for a 128-pixel picture and scaled to the master: 2.5 becomes 5 pixels at
    // 256.
    cairo_arc(cr, st[0] * kMaster, st[1] * kMaster, st[2] * kMaster / 128.0, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_fill(cr);
  }
  if (const Generator* ship = find_generator("ship")) {
    GeneratorParams params;
    params.values["pilot"] = "0";
    params.errors = &ctx.errors;
    // cell = 192 and at = 32, so the ship's cell is centred with 32 pixels free on each side.
    const int cell = kMaster * 3 / 4, at = (kMaster - cell) / 2;
    cairo_save(cr);
    cairo_translate(cr, at, at);
    cairo_rectangle(cr, 0, 0, cell, cell);
    // The clip keeps the generator inside its cell; cairo_restore then undoes both the translation
    // and the clip.
    cairo_clip(cr);
    (*ship)(GeneratorCell{cr, cell, cell, 0, 1, params, &ctx});
    cairo_restore(cr);
  } else {
    // Without the generator the icons are still drawn and written, only without the ship, and the
    // build reports an error.
    ctx.fail("icon: no ship generator");
  }
  cairo_destroy(cr);
  return s;
}

// Appends each chunk cairo hands over to the vector passed as closure, and always reports success.
cairo_status_t collect(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

void build_icons(BuildContext& ctx) {
  cairo_surface_t* master = draw_master(ctx);
  for (int size : kSizes) {
    // Each size is the master scaled down, so thin outlines stay even at 16 pixels.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    // For 16 pixels the factor is 16/256 = 0.0625, so the master painted at the origin fills the
    // whole small surface.
    cairo_scale(cr, double(size) / kMaster, double(size) / kMaster);
    cairo_set_source_surface(cr, master, 0, 0);
    // The filter is set on the source pattern that set_source_surface just created, before paint
    // uses it.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::vector<uint8_t> png;
    if (cairo_surface_write_to_png_stream(s, collect, &png) != CAIRO_STATUS_SUCCESS)
      ctx.fail("icon: cannot encode the " + std::to_string(size) + " pixel icon");
    else
      ctx.write("hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                    "/apps/quorvan4.png",
                png);
    cairo_surface_destroy(s);
  }
  cairo_surface_destroy(master);
}

}  // namespace q4::assets
