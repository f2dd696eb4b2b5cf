// Any text as a stage map source (assets/maps/*.map): the compiler either refuses it, naming
// the file and line of each error, or gives a map the game can play: tile codes from the
// legends, spawn codes the game knows, at most 256 spawns, empty columns beyond the width,
// and the 5139-byte file with the layers in order.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "build_context.h"
#include "map_compiler.h"

using namespace q4::assets;

namespace {
void check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  BuildContext ctx;
  CompiledMap map;
  const bool ok = parse_map_source(ctx, "f.map", text, map);
  check(ok == ctx.errors.empty());
  for (const std::string& e : ctx.errors) check(e.rfind("f.map:", 0) == 0);
  if (!ok) return 0;

  check(map.columns >= 1 && map.columns <= kMapColumns);
  int spawns = 0;
  for (int r = 0; r < kMapRows; ++r)
    for (int c = 0; c < kMapColumns; ++c) {
      if (c >= map.columns)
        for (int l = 0; l < kMapFileLayers; ++l) check(map.tiles[l][r][c] == kMapEmpty);
      const int code = map.tiles[3][r][c];
      if (code == kMapEmpty) {
        check(map.tiles[4][r][c] == kMapEmpty);
      } else {
        check(is_spawn_code(code));
        ++spawns;
      }
    }
  check(spawns <= 256);

  const std::vector<uint8_t> fmf = encode_fmf(map);
  check(fmf.size() == (size_t)(kMapHeaderBytes + kMapFileLayers * kMapRows * kMapColumns));
  check(std::memcmp(fmf.data(), "FMF_", 4) == 0);
  size_t at = kMapHeaderBytes;
  for (const auto& layer : map.tiles)
    for (const auto& row : layer) {
      check(std::memcmp(fmf.data() + at, row.data(), row.size()) == 0);
      at += row.size();
    }

  // The same text compiles to the same map again.
  BuildContext again_ctx;
  CompiledMap again;
  check(parse_map_source(again_ctx, "f.map", text, again) && again.tiles == map.tiles);
  return 0;
}
