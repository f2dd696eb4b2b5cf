// quorvan4-assets: writes the game's data trees from the sources under assets/.
//
//   quorvan4-assets --src <assets> --out <game folder> [--preview <dir>] [--depfile <file>]
//                   [--edition all-ages|full] [--web-logo FILE.png] [TARGET...]
//
// TARGET is "fonts", "edition", a sheet manifest such as "images/data/glow.sheet" or a map
// source such as "maps/map_01.map" (-> data/map_01.fmf), a story script such as
// "story/demo_01_01.txt" (UTF-8 -> Shift-JIS data/demo_01_01.txt);
// with none, everything is built (unless --web-logo is the only product asked for: the logo
// at twice its size on a transparent ground, as PNG, for the ranking server's page). "icons"
// (never part of everything: they are not game data) writes the desktop icons,
// hicolor/<n>x<n>/apps/quorvan4.png, under the output folder.
// The same sources always give the same bytes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <cairo.h>

#include "build_context.h"
#include "fonts.h"
#include "generators.h"
#include "icon.h"
#include "map_compiler.h"
#include "preview.h"
#include "sheets.h"
#include "story_compiler.h"

namespace q4::assets {
namespace {

// The first line of data/q4.dat tells the game which edition it is (at most 5 letters).
constexpr const char* kAllAgesMarker = "ZENEN";
constexpr const char* kFullMarker = "KANZN";

int usage() {
  std::fprintf(stderr,
               "usage: quorvan4-assets --src DIR --out DIR [--preview DIR] [--depfile FILE]\n"
               "                       [--edition all-ages|full] [--web-logo FILE.png] [fonts|edition|icons|images/.../NAME.sheet|maps/NAME.map|story/NAME.txt ...]\n");
  return 2;
}

// Manifests of one kind: images/**/*.sheet, maps/**/*.map.
std::vector<std::string> all_manifests(const std::string& src, const char* folder, const char* ext) {
  std::vector<std::string> out;
  std::error_code ec;
  const std::filesystem::path root(src);
  for (auto it = std::filesystem::recursive_directory_iterator(root / folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == ext)
      out.push_back(it->path().lexically_relative(root).generic_string());
  }
  std::sort(out.begin(), out.end());  // directory order is not stable across machines
  return out;
}

std::string escape_make(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == ' ' || c == '#') o += '\\';
    if (c == '$') o += '$';
    o += c;
  }
  return o;
}

bool write_depfile(const BuildContext& ctx, const std::string& path) {
  std::ofstream out(path, std::ios::trunc);
  if (!out) return false;
  bool first = true;
  for (const auto& o : ctx.outputs) {
    out << (first ? "" : " ") << escape_make(o);
    first = false;
  }
  out << ":";
  for (const auto& i : ctx.inputs) out << " \\\n  " << escape_make(i);
  out << "\n";
  return static_cast<bool>(out);
}

// The title's logo drawn by its own generator at twice the sheet's size (240x80), kept
// transparent, as PNG.
void write_web_logo(BuildContext& ctx, const std::string& file) {
  const Generator* g = find_generator("logo");
  if (!g) return ctx.fail("no generator named 'logo'");
  const int scale = 2, w = 240, h = 80;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w * scale, h * scale);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  GeneratorParams params;
  params.errors = &ctx.errors;
  GeneratorCell cell{cr, w, h, 0, 1, params, &ctx};
  (*g)(cell);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  if (cairo_surface_write_to_png(surface, file.c_str()) != CAIRO_STATUS_SUCCESS)
    ctx.fail(file + ": cannot write");
  else
    ctx.outputs.insert(file);
  cairo_surface_destroy(surface);
}

int run(int argc, char** argv) {
  BuildContext ctx;
  std::string preview_dir, depfile, edition = "full", web_logo;
  std::vector<std::string> targets;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (a == "--src") {
      if (!value(ctx.source_dir)) return usage();
    } else if (a == "--out") {
      if (!value(ctx.output_dir)) return usage();
    } else if (a == "--preview") {
      if (!value(preview_dir)) return usage();
    } else if (a == "--depfile") {
      if (!value(depfile)) return usage();
    } else if (a == "--web-logo") {
      if (!value(web_logo)) return usage();
    } else if (a == "--edition") {
      if (!value(edition) || (edition != "all-ages" && edition != "full")) return usage();
    } else if (a.starts_with("--")) {
      return usage();
    } else {
      targets.push_back(a);
    }
  }
  if (ctx.source_dir.empty() || ctx.output_dir.empty()) return usage();
  register_builtin_generators();
  if (!web_logo.empty()) {
    write_web_logo(ctx, web_logo);
    if (targets.empty()) {
      if (!depfile.empty() && !write_depfile(ctx, depfile)) ctx.fail(depfile + ": cannot write");
      for (const auto& e : ctx.errors) std::fprintf(stderr, "quorvan4-assets: %s\n", e.c_str());
      return ctx.errors.empty() ? 0 : 1;
    }
  }
  if (targets.empty()) {
    targets = {"fonts", "edition"};
    for (auto& s : all_manifests(ctx.source_dir, "images", ".sheet")) targets.push_back(s);
    for (auto& m : all_manifests(ctx.source_dir, "maps", ".map")) targets.push_back(m);
    for (auto& t : all_manifests(ctx.source_dir, "story", ".txt")) targets.push_back(t);
  }

  std::vector<Product> products;
  for (const std::string& t : targets) {
    if (t == "fonts") {
      for (auto& p : build_fonts(ctx)) products.push_back(std::move(p));
    } else if (t == "icons") {
      build_icons(ctx);
    } else if (t == "edition") {
      std::string text = std::string(edition == "full" ? kFullMarker : kAllAgesMarker) + "\r\n";
      ctx.write("data/q4.dat", std::vector<uint8_t>(text.begin(), text.end()));
    } else if (t.ends_with(".sheet")) {
      if (auto p = build_sheet(ctx, t)) products.push_back(std::move(*p));
    } else if (t.starts_with("story/") && t.ends_with(".txt")) {
      build_story(ctx, t);
    } else if (t.ends_with(".map")) {
      build_map(ctx, t, preview_dir);
    } else {
      ctx.fail("unknown target '" + t + "'");
    }
  }
  for (const Product& p : products) {
    ctx.write(p.output, p.alpha ? encode_bmp32(p.image) : encode_bmp24(p.image));
    std::string err;
    if (!preview_dir.empty() && !write_preview(p, preview_dir, err)) ctx.fail(err);
  }
  if (!depfile.empty() && !write_depfile(ctx, depfile)) ctx.fail(depfile + ": cannot write");
  for (const auto& e : ctx.errors) std::fprintf(stderr, "quorvan4-assets: %s\n", e.c_str());
  return ctx.errors.empty() ? 0 : 1;
}

}  // namespace
}  // namespace q4::assets

int main(int argc, char** argv) { return q4::assets::run(argc, argv); }
