/*
 * Compiles a text map source into the fixed-size FMF tile file and, when asked, a PNG preview.
 * parse_map_source reads directives line by line: legend lines bind single characters to tile
 * codes or to spawn code and parameter pairs, and a "layer N" or "spawns" line switches to grid
 * mode, which takes the next kMapRows lines as rows whatever they contain. encode_fmf writes a
 * small header and then every layer's bytes in order. build_map parses, writes data/<stem>.fmf,
 * and only then draws the preview, which rebuilds the sheet named by "tiles". Errors are collected
 * in the context so one run reports all of them.
 */
#include "map_compiler.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "build_context.h"
#include "enemy/type_tables.h"
#include "sheets.h"

namespace q4::assets {

namespace {

constexpr int kSpawnListMax = 256;  // the game's spawn list holds no more
// '.' is bound to empty in both legends from the start, so a "tile ." or "spawn ." line is
// rejected as defined twice.
constexpr char kEmptyChar = '.';

// "12", "0x1c" or "-" (nothing: 255).
std::optional<int> parse_byte(const std::string& s, bool allow_dash) {
  if (allow_dash && s == "-") return kMapEmpty;
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, s.starts_with("0x") ? 16 : 10);
  if (*end || v < 0 || v > 255) return std::nullopt;
  return static_cast<int>(v);
}

// The remaining words of the line with leading blanks removed, used as a spawn's note; it is empty
// when nothing follows.
std::string rest_of(std::istringstream& words) {
  std::string rest;
  std::getline(words, rest);
  size_t a = rest.find_first_not_of(" \t");
  return a == std::string::npos ? "" : rest.substr(a);
}

struct SpawnLegend {
  int code, param;
};

// State of the grid being read: layer -1 means directives are being read. start_line is the
// header's line, so row r sits on line start_line + r + 1.
struct Grid {
  int layer = -1;  // 0..2 tiles, 3 the spawn grid (layers 3 and 4)
  bool loop = false;
  int rows_read = 0;
  int start_line = 0;
};

}  // namespace

// True only for codes within the table's range that the table marks as placed.
bool is_spawn_code(int code) { return code >= 0 && code < MAP_CODES && map_codes.placed[code]; }

bool parse_map_source(BuildContext& ctx, const std::string& path, const std::string& text,
                      CompiledMap& out) {
  // Every cell starts as empty, so rows of a missing or short grid stay 255.
  for (auto& layer : out.tiles)
    for (auto& row : layer) row.fill(kMapEmpty);
  out.spawn_notes.clear();
  // Success means no errors were added by this call, so failures from earlier targets do not fail
  // this map.
  const size_t errors_before = ctx.errors.size();
  int line_no = 0;
  auto bad = [&](const std::string& why) { ctx.fail(path + ":" + std::to_string(line_no) + ": " + why); };

  std::map<char, int> tile_legend{{kEmptyChar, kMapEmpty}};
  std::map<char, SpawnLegend> spawn_legend{{kEmptyChar, {kMapEmpty, kMapEmpty}}};
  bool seen[4] = {false, false, false, false};
  bool columns_fixed = false;
  Grid grid;

  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    ++line_no;
    // Strips the carriage return of CRLF files so it is not taken as a grid character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (grid.layer >= 0) {  // inside a grid every line is a row
      // Only the text up to the first blank is the row, so a row may carry a trailing remark; a
      // '#' line inside a grid still counts as a row.
      const std::string row = line.substr(0, line.find_first_of(" \t"));
      // A row of the wrong length is reported once and left empty, but it still counts toward
      // kMapRows.
      if (static_cast<int>(row.size()) != out.columns) {
        bad("grid row has " + std::to_string(row.size()) + " characters, expected " +
            std::to_string(out.columns));
      } else {
        for (int c = 0; c < out.columns; ++c) {
          const char ch = row[c];
          const std::string where = "'" + std::string(1, ch) + "' in column " + std::to_string(c);
          if (grid.layer < 3) {
            auto it = tile_legend.find(ch);
            if (it == tile_legend.end()) bad("unknown tile character " + where);
            else out.tiles[grid.layer][grid.rows_read][c] = static_cast<uint8_t>(it->second);
          } else {
            auto it = spawn_legend.find(ch);
            if (it == spawn_legend.end()) {
              bad("unknown spawn character " + where);
            } else {
              // Layer 3 gets the spawn code and layer 4 its parameter; '.' writes 255 into both.
              out.tiles[3][grid.rows_read][c] = static_cast<uint8_t>(it->second.code);
              out.tiles[4][grid.rows_read][c] = static_cast<uint8_t>(it->second.param);
            }
          }
        }
      }
      // Grid mode ends after exactly kMapRows lines, whether or not each of them parsed.
      if (++grid.rows_read == kMapRows) {
        // For a looping layer, each row r is compared with row r + kMapLoopRows, and every pair
        // that differs is reported.
        if (grid.loop) {
          // The layer jumps back 56 rows once it has scrolled to its top: the rows on screen
          // before the jump (0..7) must be the rows after it (56..63).
          for (int r = 0; r + kMapLoopRows < kMapRows; ++r)
            if (out.tiles[grid.layer][r] != out.tiles[grid.layer][r + kMapLoopRows]) {
              // Points the message at the source line of row r, not at the last row read.
              line_no = grid.start_line + r + 1;
              bad("looping layer: row " + std::to_string(r) + " differs from row " +
                  std::to_string(r + kMapLoopRows));
            }
        }
        grid.layer = -1;
      }
      continue;
    }
    std::istringstream words(line);
    std::string word;
    // Blank lines and lines whose first word starts with '#' are skipped outside grids.
    if (!(words >> word) || word[0] == '#') continue;
    if (word == "columns") {
      int n = 0;
      // Grid rows are checked against out.columns as they are read, so the width cannot change
      // once a grid has begun.
      if (columns_fixed) bad("columns must come before the first grid");
      else if (!(words >> n) || n < 1 || n > kMapColumns) bad("columns needs 1..16");
      else out.columns = n;
    } else if (word == "scroll") {
      int n = 0;
      if (!(words >> n) || n < 1 || n > 65536) bad("scroll needs the stage's start speed, 1..65536");
      else out.scroll_speed = n;
    } else if (word == "tiles") {
      if (!(words >> out.tile_sheet)) bad("tiles needs the background sheet's name");
    } else if (word == "tile") {
      std::string ch, code;
      if (!(words >> ch >> code) || ch.size() != 1) {
        bad("tile needs: CHARACTER CODE [note]");
        continue;
      }
      auto v = parse_byte(code, false);
      // 255 is kept for empty cells, so it cannot be bound to a character.
      if (!v || *v == kMapEmpty) bad("tile code must be 0..254");
      else if (!tile_legend.emplace(ch[0], *v).second) bad("tile character '" + ch + "' defined twice");
    } else if (word == "spawn") {
      std::string ch, code, param;
      if (!(words >> ch >> code >> param) || ch.size() != 1) {
        bad("spawn needs: CHARACTER CODE PARAM [note]");
        continue;
      }
      auto c = parse_byte(code, false);
      auto p = parse_byte(param, true);
      // The code must be one the game places, and the parameter may be '-' for 255. The note is
      // keyed by code * 256 + param (code 3, param 10 gives 778); emplace keeps the first note
      // when two characters share a pair.
      if (!c || !is_spawn_code(*c)) bad("'" + code + "' is not a spawn code of the game (no type's row gives it)");
      else if (!p) bad("spawn parameter must be 0..255 or -");
      else if (!spawn_legend.emplace(ch[0], SpawnLegend{*c, *p}).second)
        bad("spawn character '" + ch + "' defined twice");
      else out.spawn_notes.emplace(*c * 256 + *p, rest_of(words));
    } else if (word == "layer" || word == "spawns") {
      // 3 stands for the spawn grid, both in seen[] and in Grid.
      int n = 3;
      if (word == "layer" && (!(words >> n) || n < 0 || n > 2)) {
        bad("layer needs 0, 1 or 2 (the spawn grid is 'spawns')");
        continue;
      }
      std::string opt;
      bool loop = false;
      while (words >> opt) {
        // "loop" is accepted only on tile layers; after "spawns" it is reported as unexpected.
        if (opt == "loop" && n < 3) loop = true;
        else bad("unexpected '" + opt + "'");
      }
      // A repeated grid is reported but still read, overwriting the earlier rows.
      if (seen[n]) bad(n < 3 ? "layer " + std::to_string(n) + " given twice" : "spawns given twice");
      seen[n] = true;
      columns_fixed = true;
      grid = Grid{n, loop, 0, line_no};
    } else {
      bad("unknown line '" + word + "'");
    }
  }
  // The file ended while a grid was still open.
  if (grid.layer >= 0)
    bad("grid ends after " + std::to_string(grid.rows_read) + " of " + std::to_string(kMapRows) + " rows");
  for (int n = 0; n < 4; ++n)
    if (!seen[n]) bad(n < 3 ? "layer " + std::to_string(n) + " is missing" : "the spawns grid is missing");
  // Counts spawn cells that are not empty; 257 of them would exceed the list's 256.
  int entries = 0;
  for (const auto& row : out.tiles[3])
    for (uint8_t b : row) entries += b != kMapEmpty;
  if (entries > kSpawnListMax)
    bad(std::to_string(entries) + " spawn tiles; the game's spawn list holds " + std::to_string(kSpawnListMax));
  return ctx.errors.size() == errors_before;
}

std::vector<uint8_t> encode_fmf(const CompiledMap& map) {
  // Header in the layout of the common FMF editors' files: magic, payload size, width and
  // height in tiles, tile size and layer count. The game skips it.
  std::vector<uint8_t> b = {'F', 'M', 'F', '_'};
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  // Payload size counts full-width layers of kMapColumns, whatever the map's own column count.
  u32(kMapColumns * kMapRows * kMapFileLayers);
  u32(kMapColumns);
  u32(kMapRows);
  b.push_back(64);
  b.push_back(64);
  b.push_back(kMapFileLayers);
  // Layers follow in array order, each row by row, with rows written at their full stored width.
  for (const auto& layer : map.tiles)
    for (const auto& row : layer) b.insert(b.end(), row.begin(), row.end());
  return b;
}

namespace {

// Converts straight RGBA to cairo's premultiplied ARGB32 by scaling each channel by alpha / 255: r
// = 200 with a = 128 becomes 100. The data is flushed before direct access and marked dirty after
// it.
cairo_surface_t* to_surface(const Image& img) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height);
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < img.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < img.width; ++x) {
      const Rgba p = img.at(x, y);
      auto pm = [&](uint8_t v) { return static_cast<uint32_t>(v * p.a / 255); };
      row[x] = (uint32_t(p.a) << 24) | (pm(p.r) << 16) | (pm(p.g) << 8) | pm(p.b);
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

// The whole map as the game lays it out, with a ruler of rows and the second each row's
// enemies come due (at the stage's start speed, without boss stops), and every spawn marked.
bool write_map_preview(BuildContext& ctx, const CompiledMap& map, const std::string& name,
                       const std::string& preview_dir) {
  // The tile sheet is rebuilt here only to draw from; if that fails, no preview is made.
  std::optional<Product> sheet = build_sheet(ctx, "images/data/" + map.tile_sheet + ".sheet");
  if (!sheet) return false;
  constexpr int T = 64, kRuler = 72;
  // A 72-pixel ruler on the left, then one 64-pixel square per column and per row.
  const int W = kRuler + map.columns * T, H = kMapRows * T;
  cairo_surface_t* tiles = to_surface(sheet->image);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
  cairo_t* cr = cairo_create(out);
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.08);
  cairo_paint(cr);
  for (int layer = 0; layer < 3; ++layer)
    for (int r = 0; r < kMapRows; ++r)
      for (int c = 0; c < map.columns; ++c) {
        const int code = map.tiles[layer][r][c];
        // Codes whose column in the sheet is 8 or more are not drawn.
        if (code == kMapEmpty || code % 16 >= 8) continue;
        const int x = kRuler + c * T, y = r * T;
        cairo_save(cr);
        cairo_rectangle(cr, x, y, T, T);
        cairo_clip(cr);
        // Tiles sit 16 to a sheet row: code 35 is column 3, row 2, so the sheet is offset by (192,
        // 128) to bring that tile under the clipped cell.
        cairo_set_source_surface(cr, tiles, x - 64.0 * (code % 16), y - 64.0 * (code / 16));
        cairo_paint(cr);
        cairo_restore(cr);
        if (layer == 2) {  // walls: the cells that stop bullets and shield ground enemies
          cairo_rectangle(cr, x + 1.5, y + 1.5, T - 3, T - 3);
          cairo_set_source_rgba(cr, 1, 0.2, 0.2, 0.55);
          cairo_set_line_width(cr, 1);
          cairo_stroke(cr);
        }
      }
  cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  for (int r = 0; r < kMapRows; ++r) {
    // Frames until row r's enemies are placed: a row is 65536 units of scroll.
    const int due = std::max(0, (54 - r) * 65536 / map.scroll_speed);
    char label[48];
    std::snprintf(label, sizeof label, "%2d  %5.1fs", r, due / 60.0);
    // Every eighth row's label is drawn in a brighter, yellower tone.
    cairo_set_source_rgb(cr, r % 8 == 0 ? 1.0 : 0.7, r % 8 == 0 ? 0.9 : 0.7, 0.6);
    cairo_set_font_size(cr, 11);
    cairo_move_to(cr, 4, r * T + 36);
    cairo_show_text(cr, label);
    // Discards the path the text left, so the tick line starts on its own.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, r * T + 0.5);
    cairo_line_to(cr, kRuler, r * T + 0.5);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (int c = 0; c < map.columns; ++c) {
      const int code = map.tiles[3][r][c];
      if (code == kMapEmpty) continue;
      const double x = kRuler + c * T + T / 2.0, y = r * T + T / 2.0;
      cairo_new_path(cr);
      cairo_arc(cr, x, y, 22, 0, 2 * M_PI);
      cairo_set_source_rgba(cr, 1, 0.85, 0.1, 0.35);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 1, 0.9, 0.2);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      std::snprintf(label, sizeof label, "%d/%d", code, map.tiles[4][r][c]);
      cairo_set_font_size(cr, 12);
      cairo_text_extents_t e;
      cairo_text_extents(cr, label, &e);
      cairo_set_source_rgb(cr, 0, 0, 0);
      // A black copy one pixel down and right, under the white one, keeps the "code/param" label
      // readable over any tile.
      cairo_move_to(cr, x - e.width / 2 + 1, y - 2 + 1);
      cairo_show_text(cr, label);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_move_to(cr, x - e.width / 2, y - 2);
      cairo_show_text(cr, label);
      // Same key as in parsing, so each marker shows the note of its spawn pair.
      auto it = map.spawn_notes.find(code * 256 + map.tiles[4][r][c]);
      const std::string note = it == map.spawn_notes.end() ? "" : it->second;
      cairo_set_font_size(cr, 9);
      cairo_text_extents(cr, note.c_str(), &e);
      cairo_move_to(cr, x - e.width / 2, y + 12);
      cairo_show_text(cr, note.c_str());
    }
  }
  cairo_destroy(cr);
  std::error_code ec;
  // A failure here surfaces as the PNG write failing below.
  std::filesystem::create_directories(preview_dir + "/maps", ec);
  const std::string file = preview_dir + "/maps/" + name + ".png";
  const bool ok = cairo_surface_write_to_png(out, file.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(out);
  cairo_surface_destroy(tiles);
  if (!ok) ctx.fail(file + ": cannot write");
  return ok;
}

}  // namespace

bool build_map(BuildContext& ctx, const std::string& target, const std::string& preview_dir) {
  const std::string path = ctx.source_dir + "/" + target;
  ctx.read(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ctx.fail(path + ": cannot open");
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  CompiledMap map;
  if (!parse_map_source(ctx, path, text.str(), map)) return false;
  // "maps/map_01.map" gives the stem "map_01", so the output is data/map_01.fmf.
  const std::string name = std::filesystem::path(target).stem().string();
  if (!ctx.write("data/" + name + ".fmf", encode_fmf(map))) return false;
  // A preview needs both a preview folder and a "tiles" line, and its result becomes build_map's
  // result.
  if (!preview_dir.empty() && !map.tile_sheet.empty()) return write_map_preview(ctx, map, name, preview_dir);
  return true;
}

}  // namespace q4::assets
