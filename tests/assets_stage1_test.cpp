// Stage 1's built content as the game reads it: the compiled map through the world's map reader
// and spawn list, the ground vehicles driving its roads, walls only where they belong, and
// every stage-1 sheet cut by the world's own stage graphics loader. Also the map compiler's
// refusals of broken sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/mathutil.h"
#include "platform/platform.h"
#include "assets_test_support.h"
#include "enemy/spawn.h"
#include "world/spawn_list.h"
#include "test_support.h"
#include "world/assets.h"
#include "world/map.h"
#include "world/pools.h"

namespace {

using q4::assets_test::game_dir;
using q4::assets_test::load_bmp;
using q4::assets_test::Pixels;

constexpr int kUsedColumns = 13;

// Tile codes by role (assets/maps/map_01.map's legend, assets/images/data/hai_01.sheet).
bool is_ground(int c) { return (c >= 0 && c <= 7) || (c >= 16 && c <= 23) || c == 96; }
bool is_road(int c) { return (c >= 32 && c <= 39) || (c >= 48 && c <= 55); }
bool is_wall(int c) { return (c >= 64 && c <= 71) || c == 80 || c == 81; }

std::vector<uint8_t> map_bytes() { return q4::assets_test::file_bytes(game_dir() + "/data/map_01.fmf"); }

TEST(Stage1Map, FileIsHeaderAndFiveFullLayers) {
  const auto b = map_bytes();
  ASSERT_EQ(b.size(), 19u + 5 * 64 * 16);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "FMF_");
  auto u32 = [&](int at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24; };
  EXPECT_EQ(u32(4), 5 * 64 * 16);
  EXPECT_EQ(u32(8), 16);
  EXPECT_EQ(u32(12), 64);
  EXPECT_EQ(b[16], 64);
  EXPECT_EQ(b[17], 64);
  EXPECT_EQ(b[18], 5);
}

// The world's reader over the built game folder.
class Stage1World : public q4test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    for (const char* d : {"data", "up_data01"}) {
      std::filesystem::remove_all(root / d);
      std::filesystem::create_directory_symlink(game_dir() + "/" + d, root / d);
    }
    q4::set_pool_slot_counts();
    for (q4::ObjectPool& p : q4::pools) q4::reset_pool(p);
  }
  void TearDown() override {
    q4::free_stage_graphics();
    q4::free_common_graphics();
    for (const char* d : {"data", "up_data01"}) std::filesystem::remove(root / d);
    HeadlessTest::TearDown();
  }
  static int tile(int layer, int col, int row) { return q4::map_tiles[col][row][layer]; }
  void load_map() {
    ASSERT_EQ(q4::read_tile_map("data\\map_01.fmf"), 5 * 64 * 16);
    // Ground coordinates: row r's centre at y = r tiles, column 6 on x = 0.
    for (int s = 0; s < 3; ++s) q4::map_pool.x[s] = q4::map_pool.y[s] = 0;
  }
};

TEST_F(Stage1World, ReaderGetsEveryByteOfTheFile) {
  load_map();
  const auto b = map_bytes();
  for (int layer = 0; layer < 5; ++layer)
    for (int row = 0; row < 64; ++row)
      for (int col = 0; col < 16; ++col)
        ASSERT_EQ(tile(layer, col, row), b[19 + (layer * 64 + row) * 16 + col]) << layer << " " << col << " " << row;
}

TEST_F(Stage1World, LayersHoldOnlyTheirKindOfTile) {
  load_map();
  for (int row = 0; row < 64; ++row)
    for (int col = 0; col < 16; ++col) {
      SCOPED_TRACE("column " + std::to_string(col) + " row " + std::to_string(row));
      if (col >= kUsedColumns) {
        for (int layer = 0; layer < 5; ++layer) EXPECT_EQ(tile(layer, col, row), 255);
        continue;
      }
      EXPECT_TRUE(is_ground(tile(0, col, row))) << tile(0, col, row);  // no holes in the ground
      EXPECT_TRUE(tile(1, col, row) == 255 || is_road(tile(1, col, row))) << tile(1, col, row);
      EXPECT_TRUE(tile(2, col, row) == 255 || is_wall(tile(2, col, row))) << tile(2, col, row);
      if (tile(3, col, row) == 255) EXPECT_EQ(tile(4, col, row), 255) << "a parameter without an enemy";
    }
}

TEST_F(Stage1World, GroundLayerLoopsSeamlessly) {
  load_map();
  // Layer 0 jumps back 56 rows at the top: rows 0..7 on screen before, rows 56..63 after.
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 16; ++col) EXPECT_EQ(tile(0, col, row), tile(0, col, row + 56)) << col << " " << row;
}

TEST_F(Stage1World, PlacesTheIntendedEnemiesInTheirOrder) {
  load_map();
  q4::build_spawn_list();
  ASSERT_EQ(q4::spawn_overflow, 0);
  std::map<int, int> placed;
  int boss_row = -1, midboss_row = -1, first_row = 64;
  for (int i = 0; i < q4::spawn_list.spawn_count; ++i) {
    const int code = q4::spawn_list.code[i], row = q4::spawn_list.y[i] / q4::TILE_UNITS;
    const int type = q4::spawn_code(code).type;
    EXPECT_TRUE(code == 0 || type != 0) << "code " << code << " is not a spawn code";
    ++placed[type];
    if (type == 200) boss_row = row;
    if (type == 91) midboss_row = row;
    first_row = std::min(first_row, row);
    // Nothing in the rows that are on screen or just above it when the stage starts.
    EXPECT_LE(row, 52) << "type " << type;
  }
  const std::map<int, int> intended = {
      {0, 16}, {8, 5}, {10, 6}, {11, 7}, {12, 6}, {18, 7}, {24, 3}, {88, 3}, {91, 1}, {200, 1},
  };
  EXPECT_EQ(placed, intended);
  // The end boss is the last entry of the map, the mid-stage boss comes near the middle.
  EXPECT_EQ(boss_row, first_row);
  EXPECT_EQ(q4::spawn_code(q4::spawn_list.code[q4::spawn_list.spawn_count - 1]).type, 200);
  EXPECT_GT(midboss_row, 20);
  EXPECT_LT(midboss_row, 34);
  // Two to three minutes before the end boss: 128 frames a row at the start speed, plus the
  // mid-stage boss's stop (at least its 361 frames of arrival and talk).
  const int frames = (54 - boss_row) * 128 + 361;
  EXPECT_GE(frames, 110 * 60);
  EXPECT_LE(frames, 180 * 60);
}

TEST_F(Stage1World, GroundEnemiesStandInTheOpenAndVehiclesOnRoads) {
  load_map();
  q4::build_spawn_list();
  const std::set<int> ground = {8, 10, 11, 12, 18, 24};
  int vehicles = 0;
  for (int i = 0; i < q4::spawn_list.spawn_count; ++i) {
    const int type = q4::spawn_code(q4::spawn_list.code[i]).type;
    const int row = q4::spawn_list.y[i] / q4::TILE_UNITS, col = q4::spawn_list.y[i] % q4::TILE_UNITS;
    SCOPED_TRACE("type " + std::to_string(type) + " at column " + std::to_string(col) + " row " + std::to_string(row));
    if (!ground.count(type)) continue;
    // Under a wall it could neither be shot nor fire its wall-tested bullets.
    EXPECT_EQ(tile(2, col, row), 255);
    if (type == 8) {
      ++vehicles;
      EXPECT_TRUE(is_road(tile(1, col, row)));
    }
  }
  EXPECT_GT(vehicles, 0);
}

// A type-8 vehicle as it drives relative to the ground: velocity 12 x the table values along
// its direction, then the tile 32 frames ahead; an empty tile turns it by +64.
TEST_F(Stage1World, VehiclesFollowTheRoadsDownTheScreen) {
  load_map();
  q4::build_trig_tables();
  q4::build_spawn_list();
  for (int i = 0; i < q4::spawn_list.spawn_count; ++i) {
    if (q4::spawn_code(q4::spawn_list.code[i]).type != 8) continue;
    const int row = q4::spawn_list.y[i] / q4::TILE_UNITS, col = q4::spawn_list.y[i] % q4::TILE_UNITS;
    SCOPED_TRACE("vehicle of column " + std::to_string(col) + " row " + std::to_string(row));
    int x = q4::spawn_list.x[i], y = row * q4::TILE_UNITS;
    int dir = (q4::spawn_list.param[i] % 16) * 64;
    const int x0 = x, y0 = y;
    int turns = 0;
    // 320 frames: about as long as a vehicle stays on screen.
    for (int f = 0; f < 320; ++f) {
      int vx = 12 * q4::cos_of(dir), vy = 12 * q4::sin_of(dir);
      x += vx;
      y += vy;
      if (q4::tile_at(1, 1, x + 32 * vx, y + 32 * vy) == 255) {
        dir = q4::wrap_angle(dir + 64);
        ++turns;
      }
      ASSERT_NE(q4::tile_at(1, 1, x, y), 255) << "off the road at frame " << f;
    }
    // It drove on instead of turning on the spot or circling: far from where it started,
    // and never back up the map.
    EXPECT_LE(turns, 8);
    EXPECT_GT(std::abs(x - x0) + std::abs(y - y0), 6 * q4::TILE_UNITS);
    EXPECT_GE(y, y0);
  }
}

struct SheetCase {
  const char* file;
  int width, height;
};

TEST(Stage1Sheets, EverySheetExistsAtItsSizeWithAlpha) {
  const SheetCase sheets[] = {{"data/hai_01.bmp", 512, 448},
                              {"data/teki_stage_01.bmp", 512, 768},
                              {"data/boss_01.bmp", 512, 1024},
                              {"data/mes_bos_01.bmp", 320, 768}};
  for (const SheetCase& c : sheets) {
    SCOPED_TRACE(c.file);
    Pixels p;
    ASSERT_TRUE(load_bmp(game_dir() + "/" + c.file, p));
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_TRUE(p.has_alpha);
  }
}

int ink(const Pixels& p, int x, int y, int w, int h) {
  int n = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) n += p.alpha(i, j) > 0;
  return n;
}

TEST(Stage1Sheets, TilesTheMapUsesArePictures) {
  Pixels tiles;
  ASSERT_TRUE(load_bmp(game_dir() + "/data/hai_01.bmp", tiles));
  const auto b = map_bytes();
  std::set<int> used;
  for (int layer = 0; layer < 3; ++layer)
    for (int i = 0; i < 64 * 16; ++i) used.insert(b[19 + layer * 1024 + i]);
  used.erase(255);
  used.insert({97, 98, 99});  // the frames of the animated tile 96
  for (int code : used) {
    SCOPED_TRACE("tile " + std::to_string(code));
    ASSERT_LT(code % 16, 8);
    const int x = 64 * (code % 16), y = 64 * (code / 16);
    ASSERT_LE(y + 64, tiles.height);
    const int n = ink(tiles, x, y, 64, 64);
    if (is_ground(code)) EXPECT_EQ(n, 64 * 64) << "ground must be opaque";
    else EXPECT_GT(n, 64 * 64 / 5);
    const bool open_road = (code >= 32 && code <= 38) || (code >= 48 && code <= 51) || code == 54;
    if (open_road || is_wall(code)) EXPECT_LT(n, 64 * 64) << "must let the ground show";
  }
  // The water moves: each frame differs from the next.
  for (int f = 0; f < 4; ++f) {
    int differ = 0;
    for (int j = 0; j < 64; ++j)
      for (int i = 0; i < 64; ++i)
        differ += tiles.rgb(64 * f + i, 384 + j) != tiles.rgb(64 * ((f + 1) % 4) + i, 384 + j);
    EXPECT_GT(differ, 64 * 64 / 4) << "frame " << f;
  }
}

TEST_F(Stage1World, EveryCutOfTheStageLandsInsideItsSheetAndShowsAPicture) {
  q4::StageCuts cuts{};
  ASSERT_GT(q4::read_stage_cuts("data\\cuts_01.txt", cuts), 0);
  EXPECT_EQ(cuts.bad_lines, 0);
  q4::load_stage_graphics(1);
  Pixels sheets[3];
  ASSERT_TRUE(load_bmp(game_dir() + "/data/teki_stage_01.bmp", sheets[q4::CUT_ENEMY_SHEET]));
  ASSERT_TRUE(load_bmp(game_dir() + "/data/boss_01.bmp", sheets[q4::CUT_BOSS_SHEET]));
  ASSERT_TRUE(load_bmp(game_dir() + "/data/mes_bos_01.bmp", sheets[q4::CUT_MESSAGE_SHEET]));
  for (int e = 0; e < cuts.count; ++e) {
    const q4::CutEntry& c = cuts.entries[e];
    for (int k = 0; k < c.count; ++k) {
      const int frame = c.frame + k, x = c.x + k * c.dx, y = c.y + k * c.dy;
      SCOPED_TRACE("sheet " + std::to_string(c.sheet) + " set " + std::to_string(c.set) + " frame " + std::to_string(frame));
      const Pixels& p = sheets[c.sheet];
      ASSERT_LE(x + c.w, p.width);
      ASSERT_LE(y + c.h, p.height);
      const int handle = c.sheet == q4::CUT_MESSAGE_SHEET
                             ? q4::picture_table[c.set * q4::PICTURE_FRAMES + frame]
                             : q4::enemy_pool.sprite_table[c.set][frame];
      int w = 0, h = 0;
      ASSERT_EQ(q4::GetSpriteSize(handle, &w, &h), 0) << "not cut";
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
      EXPECT_GT(ink(p, x, y, c.w, c.h), c.w * c.h / 10) << "nearly empty";
    }
  }
}

TEST_F(Stage1World, EveryEnemyTheMapPlacesHasASprite) {
  load_map();
  q4::build_spawn_list();
  q4::load_common_graphics();
  q4::load_stage_graphics(1);
  std::set<int> types;
  for (int i = 0; i < q4::spawn_list.spawn_count; ++i) types.insert(q4::spawn_code(q4::spawn_list.code[i]).type);
  // The parts they bring: turrets 9, pods 89, the mid-stage boss's module 92, the escape
  // craft 212 and the end boss's parts.
  for (int t : {9, 89, 92, 212, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211}) types.insert(t);
  for (int t : types) {
    int w = 0, h = 0;
    EXPECT_EQ(q4::GetSpriteSize(q4::enemy_pool.sprite_table[t][0], &w, &h), 0) << "set " << t << " has no picture";
  }
}

// The compiler refuses broken sources and names the line.
struct BadSource {
  const char* what;
  std::string edit_from, edit_to;  // first occurrence in the real source
  const char* message;
};

TEST(MapCompiler, RefusesBrokenSourcesNamingTheLine) {
  const std::string real = [] {
    auto b = q4::assets_test::file_bytes(q4::assets_test::asset_source_dir() + "/maps/map_01.map");
    return std::string(b.begin(), b.end());
  }();
  const BadSource cases[] = {
      {"unknown tile character", "layer 1\n.", "layer 1\nQ", "unknown tile character 'Q'"},
      {"short row", "layer 1\n.", "layer 1\n", "expected 13"},
      {"unknown spawn code", "spawn F 0 ", "spawn F 99 ", "not a spawn code"},
      {"loop broken", "layer 0 loop\n", "layer 0 loop\n", "row 0 differs from row 56"},
      {"layer missing", "layer 2\n", "layer 9\n", "layer needs 0, 1 or 2"},
      {"legend clash", "tile ; 1 ", "tile , 1 ", "tile character ',' defined twice"},
      {"spawn list overflow", "spawns\n", "spawns\n", "the game's spawn list holds 256"},
  };
  for (const BadSource& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = real;
    const size_t at = text.find(c.edit_from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, c.edit_from.size(), c.edit_to);
    if (std::string(c.what) == "loop broken") {  // change the first ground row's first tile
      const size_t row = text.find('\n', at) + 1;
      text[row] = text[row] == 'T' ? 't' : 'T';
    }
    if (std::string(c.what) == "spawn list overflow") {  // fliers on every cell of the spawn grid
      size_t row = text.find('\n', at) + 1;
      for (int r = 0; r < 64; ++r, row = text.find('\n', row) + 1) text.replace(row, 13, std::string(13, 'F'));
    }
    q4::assets_test::TempDir src, out;
    std::filesystem::create_directories(src.path / "maps");
    std::ofstream(src.path / "maps/map_01.map", std::ios::binary) << text;
    std::string errors;
    EXPECT_EQ(q4::assets_test::run_builder("--src " + src.str() + " --out " + out.str() + " maps/map_01.map", &errors), 1);
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    EXPECT_NE(errors.find("map_01.map:"), std::string::npos) << errors;  // file:line
    EXPECT_FALSE(std::filesystem::exists(out.path / "data/map_01.fmf"));
  }
  // The untouched source compiles to the bytes the build wrote.
  q4::assets_test::TempDir src, out;
  std::filesystem::create_directories(src.path / "maps");
  std::ofstream(src.path / "maps/map_01.map", std::ios::binary) << real;
  ASSERT_EQ(q4::assets_test::run_builder("--src " + src.str() + " --out " + out.str() + " maps/map_01.map"), 0);
  EXPECT_EQ(q4::assets_test::file_bytes(out.path / "data/map_01.fmf"), map_bytes());
}

}  // namespace
