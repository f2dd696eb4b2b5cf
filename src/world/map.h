// The stage tile map, its scrolling layers, the horizontal camera and the tile query.
#pragma once
#include <cstdint>

namespace q4 {

constexpr int MAP_COLUMNS = 16;
constexpr int MAP_ROWS = 64;
constexpr int MAP_LAYERS = 8;        // 0..4 come from the file; 5..7 stay empty
constexpr int MAP_FILE_LAYERS = 5;
constexpr int MAP_HEADER_BYTES = 19;
constexpr int TILE_NONE = 255;
constexpr int TILE_UNITS = 65536;    // one 64-pixel tile in position units
constexpr int LAYER_START_Y = -3670016;  // row 56 centred on the top edge of the screen
constexpr int SCROLLING_LAYERS = 3;

// (column, row, layer)
extern uint8_t map_tiles[MAP_COLUMNS][MAP_ROWS][MAP_LAYERS];
extern int tile_images[256];

// Map parameters (pixels unless said).
extern int map_width;    // used columns
extern int map_left, map_right, map_top, map_bottom;
extern int view_width;
extern int ground_layer;
// View values: view_x in 1/1024 pixel, camera_offset in pixels.
extern int view_x;
extern int camera_offset;

struct StageMapParams {
  int layer_speed[SCROLLING_LAYERS];
  int ground_layer;
};
// Stages 1..6; any other id gets stage 1's values.
const StageMapParams& stage_map_params(int stage);

// Fills map_tiles from a .fmf file; unread bytes (missing or short file) stay 255. Returns the
// number of tile bytes read (0..5120), -1 when the file cannot be opened.
int read_tile_map(const char* file);
void clear_tile_map();
// Map parameters and the three layer slots for a stage (the map-layer pool already reset).
void set_stage_map(int stage);
// Once per world step.
void scroll_layers();
// At the start of each drawn frame.
void update_camera();
void draw_map_layer(int layer);
// Tile code of layer under (x, y) with the layer placed by map-layer slot `slot`;
// 255 outside the map.
int tile_at(int layer, int slot, int x, int y);

}  // namespace q4
