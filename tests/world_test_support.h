// Fixtures shared by the stage-world tests: tile map files and a clean world.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

#include "base/globals.h"
#include "world/map.h"
#include "world/pools.h"
#include "world/spawn_list.h"
#include "world/stage_loop.h"
#include "world/stats.h"

namespace q4test {

// A .fmf image: 19 header bytes, then five layers of 64 rows x 16 columns.
struct MapFixture {
  uint8_t layers[5][64][16];
  MapFixture() { std::memset(layers, 255, sizeof layers); }
  void set(int layer, int col, int row, int code) { layers[layer][row][col] = (uint8_t)code; }
  std::string bytes(size_t limit = SIZE_MAX) const {
    std::string out(19, 'H');
    out.append(reinterpret_cast<const char*>(layers), sizeof layers);
    return out.substr(0, limit < out.size() ? limit : out.size());
  }
};

// Pools, statistics and loop values as a fresh stage of `stage` would have them.
inline void fresh_world(int stage) {
  q4::set_pool_slot_counts();
  for (q4::ObjectPool& p : q4::pools) q4::reset_pool(p);
  std::memset(q4::GameStats, 0, sizeof q4::GameStats);
  q4::stage_id = stage;
  q4::stage_phase = 0;
  q4::stage_loop_done = 0;
  q4::run_over = 0;
  q4::replay_playback = 0;
  q4::user_paused = q4::pause_debounce = q4::fast_forward = q4::fast_phase = 0;
  q4::screenshot_latch = 0;
  q4::debug_mode = 0;
  q4::replay_frame = 32;
  q4::shake_timer = q4::shake_x = q4::shake_y = q4::shake_vx = q4::shake_vy = 0;
  for (int k = 0; k < q4::ANIM_TICKERS; ++k) q4::anim_ticks[k] = q4::anim_frames[k] = 0;
  q4::view_x = 0;
  q4::camera_offset = 0;
  q4::clear_tile_map();
  q4::set_stage_map(stage);
  q4::stage_hooks = q4::StageHooks{};
}

}  // namespace q4test
