#include "world/spawn_list.h"

#include "world/map.h"

namespace q4 {

SpawnList spawn_list;
int32_t next_spawn = 0;
int32_t spawn_overflow = 0;

void build_spawn_list() {
  SpawnList& l = spawn_list;
  // Entries past the count are never spawned, but the state hash covers them: a stage's list
  // must not keep what a longer list of an earlier stage or game left there.
  l = SpawnList{};
  next_spawn = 0;
  spawn_overflow = 0;
  for (int row = MAP_ROWS - 1; row >= 0; --row)
    for (int col = 0; col < MAP_COLUMNS; ++col) {
      const int code = map_tiles[col][row][SPAWN_CODE_LAYER];
      if (code == TILE_NONE) continue;
      // The list is fixed in size: the lowest 256 placements are kept, the rest dropped.
      if (l.spawn_count >= SPAWN_LIST_MAX) {
        ++spawn_overflow;
        continue;
      }
      const int i = l.spawn_count++;
      l.code[i] = code;
      l.x[i] = (col - (map_width - 1) / 2) * TILE_UNITS;
      l.y[i] = row * TILE_UNITS + col;
      l.param[i] = map_tiles[col][row][SPAWN_PARAM_LAYER];
    }
}

}  // namespace q4
