// The enemies the stage map places: built once per stage from map layers 3 and 4, read by the
// enemy update as the screen scrolls up to them.
#pragma once
#include <cstdint>

namespace q4 {

constexpr int SPAWN_LIST_MAX = 256;
constexpr int SPAWN_CODE_LAYER = 3;
constexpr int SPAWN_PARAM_LAYER = 4;

struct SpawnList {
  int32_t spawn_count;
  int32_t x[SPAWN_LIST_MAX];      // relative to the layer's x
  int32_t code[SPAWN_LIST_MAX];   // map layer 3 byte
  int32_t y[SPAWN_LIST_MAX];      // row * 65536 + column
  int32_t param[SPAWN_LIST_MAX];  // map layer 4 byte
};
extern SpawnList spawn_list;
extern int32_t next_spawn;
// Tiles past the first 256 found (bottom row first) are not placed; counted here.
extern int32_t spawn_overflow;

// Fills the list from map_tiles, bottom row first, left to right; resets next_spawn.
void build_spawn_list();

}  // namespace q4
