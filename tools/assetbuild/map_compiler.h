// Stage maps written as character grids (assets/maps/<name>.map) compiled into the game's
// tile map files (<game>/data/<name>.fmf). The source format is described in docs/maps.md.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace q4::assets {

struct BuildContext;

constexpr int kMapColumns = 16;
constexpr int kMapRows = 64;
constexpr int kMapFileLayers = 5;   // 0..2 tiles, 3 spawn codes, 4 spawn parameters
constexpr int kMapHeaderBytes = 19;
constexpr int kMapLoopRows = 56;    // a looping layer jumps back this many rows
constexpr int kMapEmpty = 255;

struct CompiledMap {
  // [layer][row][column], rows from the top of the map.
  std::array<std::array<std::array<uint8_t, kMapColumns>, kMapRows>, kMapFileLayers> tiles{};
  std::string tile_sheet;  // the background sheet, e.g. "hai_01", for previews
  int columns = 13;        // columns written by the source; the rest stay empty
  int scroll_speed = 512;  // the stage's scroll speed at its start, for the previews' ruler
  std::map<int, std::string> spawn_notes;  // legend note by code * 256 + parameter, for previews
};

// Reads and checks a source; errors (file:line: why) go to ctx.errors. `text` is the file's
// content, `path` names it in messages.
bool parse_map_source(BuildContext& ctx, const std::string& path, const std::string& text,
                      CompiledMap& out);

// The .fmf bytes: 19-byte header, then layers 0..4, each 64 rows of 16 bytes.
std::vector<uint8_t> encode_fmf(const CompiledMap& map);

// Builds one target "maps/<name>.map" into data/<name>.fmf; with a preview folder also draws
// the whole map with its tiles and spawn marks as <preview>/maps/<name>.png.
bool build_map(BuildContext& ctx, const std::string& target, const std::string& preview_dir);

// The spawn codes the game's type tables give; any other code would silently place a type-0
// enemy.
bool is_spawn_code(int code);

}  // namespace q4::assets
