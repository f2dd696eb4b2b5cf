/*
 * Keeps a registry that maps names to procedural painters, each of which fills one cell of a
 * sheet, and parses the painters' string parameters. GeneratorParams::number and colour look up a
 * key, fall back to a default when the key is absent, and append a message to the optional error
 * list when a value does not parse. register_builtin_generators fills the registry with the two
 * generic painters defined here and then each art group's painters; registering a name again
 * replaces its function. generator_names comes out sorted, because the registry is a std::map.
 */
#include "generators.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstdlib>

namespace q4::assets {

namespace {

// A function-local static, so the map is built on first use, before any registration writes to it.
std::map<std::string, Generator>& registry() {
  static std::map<std::string, Generator> r;
  return r;
}

void report(const GeneratorParams& p, const std::string& msg) {
  if (p.errors) p.errors->push_back(msg);
}

// All checks run before anything is written, so on a false return rgba keeps its earlier contents;
// colour() depends on this to keep the fallback.
bool parse_colour(const std::string& s, double rgba[4]) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  for (size_t i = 1; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  rgba[3] = 1.0;
  // With 7 characters this writes components 0 to 2 and leaves alpha at 1. With 9 it also writes
  // alpha. For example, "#ff8000" gives 1, 0.502, 0, 1.
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i)
    rgba[i] = std::strtol(s.substr(1 + i * 2, 2).c_str(), nullptr, 16) / 255.0;
  return true;
}

// A soft disc: full colour inside `core`, then falling off to nothing at `radius`.
void radial_glow(const GeneratorCell& c) {
  double col[4];
  c.params.colour("colour", "#ffffff", col);
  double radius = c.params.number("radius", 1.0);
  double core = c.params.number("core", 0.0);
  double falloff = c.params.number("falloff", 2.0);
  const double cx = c.width / 2.0, cy = c.height / 2.0;
  // For example, a 32 by 16 cell with radius 1 gives 8 pixels.
  const double r_max = std::min(cx, cy) * radius;
  if (r_max <= 0) return;
  // Drawn per pixel rather than with a cairo gradient so the falloff curve is ours.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.width, c.height);
  // Cairo requires a flush before its pixels are touched directly and mark_dirty after.
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < c.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < c.width; ++x) {
      double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r_max;
      // For example, with core 0.5 and falloff 2, d = 0.75 gives (1 - 0.25/0.5)^2 = 0.25. When
      // core is 1 or more, every d up to 1 takes the first branch, so the division is never
      // reached.
      double a = d <= core ? 1.0 : d >= 1.0 ? 0.0 : std::pow(1.0 - (d - core) / (1.0 - core), falloff);
      a *= col[3];
      auto ch = [&](double v) { return static_cast<uint32_t>(std::lround(v * a * 255.0)); };
      // ARGB32 is premultiplied, so each colour channel is scaled by alpha. The word is
      // native-endian, with alpha in the top byte.
      row[x] = (ch(1.0) << 24) | (ch(col[0]) << 16) | (ch(col[1]) << 8) | ch(col[2]);
    }
  }
  cairo_surface_mark_dirty(s);
  cairo_set_source_surface(c.cr, s, 0, 0);
  cairo_paint(c.cr);
  cairo_surface_destroy(s);
}

void ring(const GeneratorCell& c) {
  double col[4];
  c.params.colour("colour", "#ffffff", col);
  double width = c.params.number("width", 2.0);
  // t runs from 0 to 1 across the frames; a single frame draws the final, widest ring.
  double t = c.frames > 1 ? double(c.frame) / (c.frames - 1) : 1.0;
  // Keeps the whole stroke inside the cell. For example, 32 by 32 with width 2 gives 16 - 1 - 0.5
  // = 14.5.
  double r_max = std::min(c.width, c.height) / 2.0 - width / 2.0 - 0.5;
  // The radius grows from 15% to 100% of r_max, the opacity drops to 20% and the line width
  // halves.
  double r = std::max(0.5, r_max * (0.15 + 0.85 * t));
  cairo_set_source_rgba(c.cr, col[0], col[1], col[2], col[3] * (1.0 - 0.8 * t));
  cairo_set_line_width(c.cr, width * (1.0 - 0.5 * t));
  cairo_arc(c.cr, c.width / 2.0, c.height / 2.0, r, 0, 2 * M_PI);
  cairo_stroke(c.cr);
}

}  // namespace

double GeneratorParams::number(const std::string& key, double fallback) const {
  auto it = values.find(key);
  if (it == values.end()) return fallback;
  char* end = nullptr;
  double v = std::strtod(it->second.c_str(), &end);
  // Rejects empty values and trailing text, so "3px" is reported and the fallback is used.
  if (end == it->second.c_str() || *end) {
    report(*this, "parameter " + key + "=" + it->second + " is not a number");
    return fallback;
  }
  return v;
}

void GeneratorParams::colour(const std::string& key, const char* fallback, double rgba[4]) const {
  parse_colour(fallback, rgba);
  auto it = values.find(key);
  if (it != values.end() && !parse_colour(it->second, rgba))
    report(*this, "parameter " + key + "=" + it->second + " is not #rrggbb or #rrggbbaa");
}

void register_generator(const std::string& name, Generator g) { registry()[name] = std::move(g); }

const Generator* find_generator(const std::string& name) {
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : &it->second;
}

std::vector<std::string> generator_names() {
  std::vector<std::string> names;
  for (const auto& [name, g] : registry()) names.push_back(name);
  return names;
}

void register_builtin_generators() {
  register_generator("radial_glow", radial_glow);
  register_generator("ring", ring);
  register_sprite_generators();
  register_effect_generators();
  register_ui_generators();
  register_picture_generators();
  register_reward_generators();
  register_stage1_generators();
  register_story_generators();
  register_stage2_generators();
  register_stage3_generators();
  register_stage4_generators();
  register_stage6_generators();
  register_stage5_generators();
}

}  // namespace q4::assets
