/*
 * Holds the stage tile map read from a .fmf file, the three scrolling layers kept in map_pool
 * slots 0..2, and the horizontal camera. set_stage_map resets the layers for a stage.
 * scroll_layers then moves them once per world step, easing each layer's vertical speed toward a
 * target chosen by stage and phase. update_camera derives view_x and camera_offset from the ship's
 * x, and draw_map_layer and tile_at both turn a slot's position into rows and columns of
 * map_tiles. Positions are in 1/1024 pixel, so one 64-pixel tile is 65536.
 */
#include "world/map.h"

#include <cstdlib>
#include <cstring>

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/options.h"
#include "platform/platform.h"
#include "world/pools.h"
#include "world/stage_loop.h"

namespace q4 {

uint8_t map_tiles[MAP_COLUMNS][MAP_ROWS][MAP_LAYERS];
int tile_images[256] = {};

int map_width = 13;
int map_left = -320, map_right = 320, map_top = 0, map_bottom = 480;
int view_width = 400;
int ground_layer = 1;
int view_x = 0;
int camera_offset = 0;

namespace {
// Only stage 6 draws its ground on layer 0.
const StageMapParams stage_params[6] = {
    {{512, 512, 512}, 1},  {{384, 384, 384}, 1}, {{256, 512, 384}, 1},
    {{512, 512, 512}, 1},  {{512, 512, 512}, 1}, {{512, 1024, 1600}, 0},
};
constexpr int LOOP_JUMP = 3670016;     // 56 rows
constexpr int WRAP_LIMIT = 655360;     // 640 pixels
constexpr int WRAP_JUMP = 4849664;     // 4736 pixels
}  // namespace

const StageMapParams& stage_map_params(int stage) {
  return stage_params[(stage >= 1 && stage <= 6) ? stage - 1 : 0];
}

void clear_tile_map() { std::memset(map_tiles, TILE_NONE, sizeof map_tiles); }

// A file shorter than the header returns 0 and leaves the map empty.
int read_tile_map(const char* file) {
  clear_tile_map();
  const int fh = OpenFile(file);
  if (fh < 0) return -1;
  for (int i = 0; i < MAP_HEADER_BYTES; ++i)
    if (ReadByte(fh) < 0) {
      CloseFile(fh);
      return 0;
    }
  int read = 0;
  // Anything past the five layers is never looked at.
  for (int layer = 0; layer < MAP_FILE_LAYERS; ++layer)
    for (int row = 0; row < MAP_ROWS; ++row)
      for (int col = 0; col < MAP_COLUMNS; ++col) {
        const int b = ReadByte(fh);
        if (b < 0) {
          CloseFile(fh);
          return read;
        }
        // Bytes run column-fastest, then row, then layer, 1024 per layer: tile byte 1040 is layer
        // 1, row 1, column 0.
        map_tiles[col][row][layer] = (uint8_t)b;
        ++read;
      }
  CloseFile(fh);
  return read;
}

void set_stage_map(int stage) {
  const StageMapParams& p = stage_map_params(stage);
  map_width = 13;
  // With 13 columns: left -320, right 320.
  map_left = 64 - 64 * (map_width / 2);
  map_right = 64 * (map_width / 2) - 64;
  map_top = 0;
  map_bottom = 480;
  ground_layer = p.ground_layer;
  for (int i = 0; i < SCROLLING_LAYERS; ++i) {
    map_pool.x[i] = 0;
    map_pool.vx[i] = 0;
    map_pool.y[i] = LAYER_START_Y;
    map_pool.vy[i] = 0;
    map_pool.phase[i] = 0;
    map_pool.ax[i] = 1;
    map_pool.speed[i] = p.layer_speed[i];
  }
}

void scroll_layers() {
  ObjectPool& m = map_pool;
  for (int i = 0; i < SCROLLING_LAYERS; ++i) {
    // reg19 holds the layer's target vertical speed.
    int& target = m.reg19[i];
    if (stage_phase == 0) target = m.speed[i];
    if (stage_phase == 1) target = 0;
    switch (stage_id) {
      case 1:
        if (i == 0 && m.y[i] > 0) m.y[i] -= LOOP_JUMP;
        break;
      case 2:
        if (stage_phase == 2 && m.phase[i] == 0) {
          m.phase[i] = 3;
          target = -m.speed[i];
        }
        // Stage 2 swings between rows -20 and -40: going back at -speed until above row -40, then
        // forward until below row -20.
        if (m.phase[i] == 2 && m.y[i] / 65536 > -20) {
          m.phase[i] = 3;
          target = -m.speed[i];
        }
        if (m.phase[i] == 3 && m.y[i] / 65536 < -40) {
          m.phase[i] = 2;
          target = m.speed[i];
        }
        if (i == 0 && m.y[i] > 0) m.y[i] -= LOOP_JUMP;
        break;
      case 3:
        // Stage 3 stops layer 0 at row -32 and layer 1 at row 0 for good, by zeroing their speeds
        // as well.
        if (i == 0 && m.y[i] > -2097152) m.speed[i] = target = 0;
        if (i == 1 && m.y[i] > 0) m.speed[i] = target = 0;
        break;
      default: break;
    }
    // The speed moves 16 per step toward the target, so reaching 512 from rest takes 32 steps.
    m.vy[i] += 16 * sign(target - m.vy[i]);
    m.y[i] += m.vy[i];
    if (m.y[i] > WRAP_LIMIT) m.y[i] -= WRAP_JUMP;
  }
}

void update_camera() {
  const int ship_x = player_pool.x[0];
  // With the default map the span is 448 + 448 = 896; a ship at x 224 pixels gives an offset of
  // -(224*400)/896 = -100.
  const int span = std::abs(map_right + 128) + std::abs(map_left - 128);
  camera_offset = span != 0 ? -((ship_x / 1024) * view_width) / span : 0;
  // e is 120 pixels; view_x changes only when the ship passes ±120 pixels and otherwise keeps its
  // value.
  const int e = map_right - view_width / 2;
  if (ship_x < -e * 1024) view_x = e * 1024;
  if (ship_x > e * 1024) view_x = -e * 1024;
}

void draw_map_layer(int layer) {
  if (layer < 0 || layer >= SCROLLING_LAYERS) return;
  const int lx = map_pool.x[layer], ly = map_pool.y[layer];
  const int r0 = -ly / 65536;
  // For 13 columns this adds 2; nine rows and nine columns are drawn from (r0, c0).
  const int c0 = (-lx - view_x) / 65536 + (map_width - 9) / 2;
  const bool animated = stage_id == 1 && (layer == 0 || layer == 1);
  const int base_x = shake_drawn(shake_x) / 1024 + lx / 1024 + 320 + camera_offset - 64 * (map_width / 2);
  const int base_y = shake_drawn(shake_y) / 1024 + ly / 1024;
  SetBlendMode(BLEND_ALPHA, 255);
  for (int r = r0; r <= r0 + 8; ++r) {
    if (r < 0 || r >= MAP_ROWS) continue;
    for (int c = c0; c <= c0 + 8; ++c) {
      // Only the 16 stored columns exist, whatever the view asks for.
      if (c < 0 || c >= MAP_COLUMNS) continue;
      int code = map_tiles[c][r][layer];
      if (code == TILE_NONE) continue;
      // Stage 1 cycles code 96 through 96..99, one step every 8 replay frames.
      if (animated && code == 96) code = 96 + (replay_frame / 8) % 4;
      DrawSpriteRotated(64 * c + base_x, 64 * r + base_y, 1.0, 0.0, tile_images[code], 1, 0);
    }
  }
}

int tile_at(int layer, int slot, int x, int y) {
  if (layer < 0 || layer >= MAP_LAYERS || slot < 0 || slot >= POOL_SLOTS) return TILE_NONE;
  // Adding half a tile rounds to the nearest tile; at x 0 with the slot at 0: (393216 + 32768) /
  // 65536 = 6.
  const int col = (x + 65536 * (map_width - 1) / 2 - map_pool.x[slot] + 32768) / 65536;
  const int row = (y - map_pool.y[slot] + 32768) / 65536;
  if (col < 0 || col >= MAP_COLUMNS || row < 0 || row >= MAP_ROWS) return TILE_NONE;
  return map_tiles[col][row][layer];
}

}  // namespace q4
