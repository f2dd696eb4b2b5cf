// Each stage's built content as the game reads it: the compiled map through the world's map
// reader and spawn list, tiles on the layers they belong to, ground enemies where they can
// stand, type-8 vehicles driving their roads, and every sheet of the stage cut by the world's
// own stage graphics loader. One table row per stage. Also the map compiler's refusals of
// broken sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "base/mathutil.h"
#include "platform/platform.h"
#include "assets_test_support.h"
#include "enemy/spawn.h"
#include "enemy/stage_types.h"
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

struct SheetCase {
  const char* file;
  int width, height;
};

// What stands on a tile: the codes of layers 0, 1 and 2 there.
struct Footing {
  int ground, road, wall;
};

struct FootingRule {
  int type;
  const char* where;
  bool (*fits)(const Footing&);
};

// Everything a stage's content promises, by stage (assets/maps/map_0N.map, the stage's sheets
// and cutting table, docs/maps.md).
struct StageContent {
  int stage;
  const char* map;  // under data/
  bool (*is_ground)(int code);  // layer 0: opaque, no holes
  bool (*is_road)(int code);    // layer 1
  bool (*is_wall)(int code);    // layer 2
  bool (*lets_ground_show)(int code);  // tiles that must be partly transparent
  int animated_tile;  // first code of a four-frame animated tile, or -1
  int scroll_speed;   // the stage's start speed (units per frame); a row is 65536
  std::map<int, int> intended;  // type -> entries placed
  int midboss, boss;
  int midboss_rows[2];       // the mid-stage boss comes within these rows
  int seconds_to_boss[2];    // seconds from the start to the end boss: scrolling plus the
                             // mid-stage boss's least stop (361 frames)
  std::set<int> ground_types;  // must not stand under a wall
  std::vector<FootingRule> footing;
  std::vector<int> parts;  // sets the placed enemies bring with them
  std::vector<SheetCase> sheets;  // enemy, boss, message, tiles
  const char* cuts;
};

bool s1_ground(int c) { return (c >= 0 && c <= 7) || (c >= 16 && c <= 23) || c == 96; }
bool s1_road(int c) { return (c >= 32 && c <= 39) || (c >= 48 && c <= 55); }
bool s1_wall(int c) { return (c >= 64 && c <= 71) || c == 80 || c == 81; }
bool s1_open(int c) { return (c >= 32 && c <= 38) || (c >= 48 && c <= 51) || c == 54 || s1_wall(c); }

// Stage 2: sea 0..3, snow 4..7, shores 16..23 and 32..39 on layer 0; quays 48..55, 64..70
// (piers and quays with a sea side let the water show), the caisson 71, slipway 80 and grate
// 81 on layer 1; sea walls 96..103, tanks, gantries and beacons 112..116 on layer 2.
bool s2_sea(int c) { return c >= 0 && c <= 3; }
bool s2_ground(int c) { return (c >= 0 && c <= 7) || (c >= 16 && c <= 23) || (c >= 32 && c <= 39); }
bool s2_road(int c) { return (c >= 48 && c <= 55) || (c >= 64 && c <= 71) || c == 80 || c == 81; }
bool s2_wall(int c) { return (c >= 96 && c <= 103) || (c >= 112 && c <= 116); }
bool s2_open(int c) { return (c >= 49 && c <= 52) || (c >= 64 && c <= 70) || s2_wall(c); }

// Stage 3: the sky far below 0..7 on layer 0; decks 16..19, the lift shaft 20, the truss 21
// and strut 22 (open to the sky between their girders), deck edges and corners 32..39 on
// layer 1; girder bridges, radiator fins and antenna masts 48..50 on layer 2.
bool s3_ground(int c) { return c >= 0 && c <= 7; }
bool s3_deck(int c) { return (c >= 16 && c <= 19) || (c >= 32 && c <= 39); }
bool s3_road(int c) { return (c >= 16 && c <= 22) || (c >= 32 && c <= 39); }
bool s3_wall(int c) { return c >= 48 && c <= 50; }
bool s3_open(int c) { return c == 21 || c == 22 || (c >= 32 && c <= 39) || s3_wall(c); }

// Stage 4: the storm below 0..5 on layer 0; decks 16..21 (plain, tread plate, drain, hazard
// band, turbine fan, cloud vent), the catwalks 22 and 23 (open between their rails), deck edges
// and corners 32..39 on layer 1; coils, condensers, turbine housings, pipe runs and masts 48..53
// on layer 2.
bool s4_ground(int c) { return c >= 0 && c <= 5; }
bool s4_deck(int c) { return (c >= 16 && c <= 21) || (c >= 32 && c <= 39); }
bool s4_road(int c) { return (c >= 16 && c <= 23) || (c >= 32 && c <= 39); }
bool s4_wall(int c) { return c >= 48 && c <= 53; }
bool s4_open(int c) { return c == 22 || c == 23 || (c >= 32 && c <= 39) || s4_wall(c); }
// Stage 5: far below 0..7 and the curve of the world 128..135, 144..148 on layer 0; hangar
// decks 16..20, docking arms 21..23, deck edges and corners 32..39, the reactor dome 48..50,
// 64..66, 80..82, the moored warship 51, 52, 67, 68, 83, 84, 99, 100 and the picket 53, 69,
// 85 on layer 1 (all but the plain decks and the dome's crown let the night show); pylons, blast walls and beacon
// masts 112..115 on layer 2.
bool s5_ground(int c) { return (c >= 0 && c <= 7) || (c >= 128 && c <= 135) || (c >= 144 && c <= 148); }
bool s5_deck(int c) { return (c >= 16 && c <= 20) || (c >= 32 && c <= 39); }
bool s5_craft(int c) {
  return (c >= 48 && c <= 53) || (c >= 64 && c <= 69) || (c >= 80 && c <= 85) || c == 99 || c == 100;
}
bool s5_road(int c) { return s5_deck(c) || (c >= 21 && c <= 23) || s5_craft(c); }
bool s5_wall(int c) { return c >= 112 && c <= 115; }
bool s5_open(int c) { return (c >= 21 && c <= 23) || (c >= 32 && c <= 39) || (s5_craft(c) && c != 65) || s5_wall(c); }
// Stage 6: the crown's armour 0..3, the chamber's floor and conduits 4..7 and the reactor
// 16..23, 32..39 on layer 0 (the ground); the walls on layer 1 (coolant towers, bulkheads,
// pylons 48..54), which stops shots in this stage; overhead gantries and cables 64..67 on
// layer 2.
bool s6_ground(int c) { return (c >= 0 && c <= 7) || (c >= 16 && c <= 23) || (c >= 32 && c <= 39); }
bool s6_wall(int c) { return c >= 48 && c <= 54; }
bool s6_overhead(int c) { return c >= 64 && c <= 67; }
bool s6_open(int c) { return s6_wall(c) || s6_overhead(c); }

const std::vector<StageContent>& stages() {
  static const std::vector<StageContent> table = {
      {1, "map_01.fmf", s1_ground, s1_road, s1_wall, s1_open, 96, 512,
       {{0, 16}, {8, 5}, {10, 6}, {11, 5}, {12, 6}, {18, 7}, {24, 3}, {88, 3}, {91, 1}, {200, 1}},
       91, 200, {21, 33}, {110, 180},
       {8, 10, 11, 12, 18, 24},
       {},
       {9, 89, 92, 212, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211},
       {{"data/teki_stage_01.bmp", 512, 768}, {"data/boss_01.bmp", 512, 1024},
        {"data/mes_bos_01.bmp", 320, 768}, {"data/hai_01.bmp", 512, 448}},
       "data\\cuts_01.txt"},
      {2, "map_02.fmf", s2_ground, s2_road, s2_wall, s2_open, -1, 384,
       {{0, 17}, {11, 4}, {13, 12}, {16, 4}, {27, 5}, {29, 10}, {32, 3}, {35, 1}, {42, 2}, {88, 2}, {97, 2}, {232, 1}},
       35, 232, {28, 40}, {130, 180},
       {11, 13, 16, 27, 29, 32, 35, 42},
       {{29, "on open sea", [](const Footing& f) { return s2_sea(f.ground) && f.road == 255; }},
        {32, "on open sea", [](const Footing& f) { return s2_sea(f.ground) && f.road == 255; }},
        {35, "on open sea", [](const Footing& f) { return s2_sea(f.ground) && f.road == 255; }},
        {27, "on a caisson", [](const Footing& f) { return f.road == 71; }},
        {16, "on concrete", [](const Footing& f) { return f.road >= 48 && f.road <= 55; }},
        {42, "on a slipway", [](const Footing& f) { return f.road == 80; }}},
       {28, 30, 31, 33, 34, 36, 37, 38, 39, 40, 41, 89, 98, 99, 100, 101, 233, 234, 235, 236, 237, 238, 239, 240,
        241, 242, 243, 244},
       {{"data/teki_stage_02.bmp", 1024, 768}, {"data/boss_02.bmp", 1024, 384},
        {"data/mes_bos_02.bmp", 320, 768}, {"data/hai_02.bmp", 512, 512}},
       "data\\cuts_02.txt"},
      {3, "map_03.fmf", s3_ground, s3_road, s3_wall, s3_open, -1, 512,
       {{0, 9}, {1, 5}, {11, 10}, {18, 2}, {88, 2}, {102, 6}, {103, 5}, {110, 5}, {115, 1}, {250, 1}},
       115, 250, {26, 32}, {110, 180},
       {11, 18, 110},
       {{110, "in the lift shaft", [](const Footing& f) { return f.road == 20; }},
        {11, "on a deck", [](const Footing& f) { return s3_deck(f.road); }},
        {18, "on a deck", [](const Footing& f) { return s3_deck(f.road); }}},
       {2, 89, 104, 105, 111, 112, 113, 114, 116, 117, 118, 119, 120, 251, 252, 253, 254, 255, 256, 257, 259,
        260, 261, 262, 263},
       {{"data/teki_stage_03.bmp", 1024, 256}, {"data/boss_03.bmp", 1024, 384},
        {"data/mes_bos_03.bmp", 320, 768}, {"data/hai_03.bmp", 512, 256}},
       "data\\cuts_03.txt"},
      {4, "map_04.fmf", s4_ground, s4_road, s4_wall, s4_open, -1, 512,
       {{0, 13}, {3, 12}, {11, 12}, {18, 2}, {88, 3}, {122, 6}, {124, 6}, {129, 2}, {131, 1}, {270, 1}},
       131, 270, {26, 32}, {110, 180},
       {11, 18},
       {{11, "on a deck", [](const Footing& f) { return s4_deck(f.road); }},
        {18, "on a deck", [](const Footing& f) { return s4_deck(f.road); }}},
       {17, 89, 123, 125, 126, 127, 128, 130, 132, 133, 134, 271, 272, 273, 274, 275, 276, 277, 278, 279, 280,
        281, 282, 283, 284, 285, 286},
       {{"data/teki_stage_04.bmp", 640, 192}, {"data/boss_04.bmp", 1024, 224},
        {"data/mes_bos_04.bmp", 320, 768}, {"data/hai_04.bmp", 512, 256}},
       "data\\cuts_04.txt"},
      // Stage 5 has two mid-stage bosses: the dreadnought 43 (row 36, it comes up from below)
      // and the dock gate 493 (row 17, on its deck).
      {5, "map_05.fmf", s5_ground, s5_road, s5_wall, s5_open, -1, 512,
       {{43, 1}, {51, 5}, {52, 3}, {54, 14}, {290, 1}, {488, 10}, {489, 3}, {490, 3}, {493, 1}},
       43, 290, {30, 40}, {110, 180},
       {43, 493},
       {{43, "on a deck", [](const Footing& f) { return s5_deck(f.road); }},
        {493, "on a deck", [](const Footing& f) { return s5_deck(f.road); }}},
       {14, 44, 45, 46, 47, 48, 49, 50, 53, 291, 292, 491, 492},
       {{"data/teki_stage_05.bmp", 1024, 448}, {"data/boss_05.bmp", 1024, 256},
        {"data/mes_bos_05.bmp", 320, 768}, {"data/hai_05.bmp", 512, 640}},
       "data\\cuts_05.txt"},
      {6, "map_06.fmf", s6_ground, s6_wall, s6_overhead, s6_open, -1, 512,
       {{0, 20}, {11, 10}, {18, 3}, {54, 17}, {55, 1}, {66, 5}, {88, 3}, {97, 2}, {300, 1}},
       55, 300, {26, 32}, {110, 180},
       {11, 18},
       {{11, "on plating or the chamber's floor", [](const Footing& f) { return f.ground >= 0 && f.ground <= 7; }},
        {18, "on plating or the chamber's floor", [](const Footing& f) { return f.ground >= 0 && f.ground <= 7; }}},
       {56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 301, 302, 303, 304, 305},
       {{"data/teki_stage_06.bmp", 1024, 800}, {"data/boss_06.bmp", 768, 256},
        {"data/mes_bos_06.bmp", 320, 768}, {"data/hai_06.bmp", 512, 320}},
       "data\\cuts_06.txt"},
  };
  return table;
}

void PrintTo(const StageContent& s, std::ostream* os) { *os << "stage " << s.stage; }

std::string stage_name(const testing::TestParamInfo<StageContent>& info) {
  return "Stage" + std::to_string(info.param.stage);
}

std::vector<uint8_t> map_bytes(const StageContent& s) {
  return q4::assets_test::file_bytes(game_dir() + "/data/" + s.map);
}

TEST(StageMaps, FileIsHeaderAndFiveFullLayers) {
  for (const StageContent& s : stages()) {
    SCOPED_TRACE(s.map);
    const auto b = map_bytes(s);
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
}

// The world's reader over the built game folder, one stage per run.
class StageWorld : public q4test::HeadlessTest, public testing::WithParamInterface<StageContent> {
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
    ASSERT_EQ(q4::read_tile_map(("data\\" + std::string(GetParam().map)).c_str()), 5 * 64 * 16);
    // Ground coordinates: row r's centre at y = r tiles, column 6 on x = 0.
    for (int s = 0; s < 3; ++s) q4::map_pool.x[s] = q4::map_pool.y[s] = 0;
  }
  struct Entry {
    int type, col, row, param;
  };
  std::vector<Entry> entries() {
    q4::build_spawn_list();
    std::vector<Entry> out;
    for (int i = 0; i < q4::spawn_list.spawn_count; ++i)
      out.push_back({q4::spawn_code(q4::spawn_list.code[i]).type, q4::spawn_list.y[i] % q4::TILE_UNITS,
                     q4::spawn_list.y[i] / q4::TILE_UNITS, q4::spawn_list.param[i]});
    return out;
  }
};

INSTANTIATE_TEST_SUITE_P(Stages, StageWorld, testing::ValuesIn(stages()), stage_name);

TEST_P(StageWorld, ReaderGetsEveryByteOfTheFile) {
  load_map();
  const auto b = map_bytes(GetParam());
  for (int layer = 0; layer < 5; ++layer)
    for (int row = 0; row < 64; ++row)
      for (int col = 0; col < 16; ++col)
        ASSERT_EQ(tile(layer, col, row), b[19 + (layer * 64 + row) * 16 + col]) << layer << " " << col << " " << row;
}

TEST_P(StageWorld, LayersHoldOnlyTheirKindOfTile) {
  const StageContent& s = GetParam();
  load_map();
  for (int row = 0; row < 64; ++row)
    for (int col = 0; col < 16; ++col) {
      SCOPED_TRACE("column " + std::to_string(col) + " row " + std::to_string(row));
      if (col >= kUsedColumns) {
        for (int layer = 0; layer < 5; ++layer) EXPECT_EQ(tile(layer, col, row), 255);
        continue;
      }
      EXPECT_TRUE(s.is_ground(tile(0, col, row))) << tile(0, col, row);  // no holes in the ground
      EXPECT_TRUE(tile(1, col, row) == 255 || s.is_road(tile(1, col, row))) << tile(1, col, row);
      EXPECT_TRUE(tile(2, col, row) == 255 || s.is_wall(tile(2, col, row))) << tile(2, col, row);
      if (tile(3, col, row) == 255) EXPECT_EQ(tile(4, col, row), 255) << "a parameter without an enemy";
    }
}

TEST_P(StageWorld, GroundLayerLoopsSeamlessly) {
  if (GetParam().stage == 3) GTEST_SKIP() << "stage 3's sky far below stops instead of looping";
  if (GetParam().stage == 4) GTEST_SKIP() << "stage 4's layers run to the top of the map and never jump back";
  if (GetParam().stage == 5) GTEST_SKIP() << "stage 5 scrolls on to the curve of the world without looping";
  if (GetParam().stage == 6) GTEST_SKIP() << "stage 6's ground ends at the reactor, where the end boss stops it";
  load_map();
  // Layer 0 jumps back 56 rows at the top: rows 0..7 on screen before, rows 56..63 after.
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 16; ++col) EXPECT_EQ(tile(0, col, row), tile(0, col, row + 56)) << col << " " << row;
}

TEST_P(StageWorld, PlacesTheIntendedEnemiesInTheirOrder) {
  const StageContent& s = GetParam();
  load_map();
  const auto list = entries();
  ASSERT_EQ(q4::spawn_overflow, 0);
  std::map<int, int> placed;
  int boss_row = -1, midboss_row = -1, first_row = 64;
  for (int i = 0; i < q4::spawn_list.spawn_count; ++i) {
    const int code = q4::spawn_list.code[i];
    EXPECT_TRUE(code == 0 || q4::spawn_code(code).type != 0) << "code " << code << " is not a spawn code";
  }
  for (const Entry& e : list) {
    ++placed[e.type];
    if (e.type == s.boss) boss_row = e.row;
    if (e.type == s.midboss) midboss_row = e.row;
    first_row = std::min(first_row, e.row);
    // Nothing in the rows that are on screen or just above it when the stage starts.
    EXPECT_LE(e.row, 52) << "type " << e.type;
  }
  EXPECT_EQ(placed, s.intended);
  // The end boss is the last entry of the map, the mid-stage boss comes near the middle.
  EXPECT_EQ(boss_row, first_row);
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.back().type, s.boss);
  EXPECT_GE(midboss_row, s.midboss_rows[0]);
  EXPECT_LE(midboss_row, s.midboss_rows[1]);
  // Time to the end boss: a row every 65536 / speed frames, plus the mid-stage boss's stop
  // (at least its 361 frames of arrival and talk).
  const int frames = (54 - boss_row) * 65536 / s.scroll_speed + 361;
  EXPECT_GE(frames, s.seconds_to_boss[0] * 60);
  EXPECT_LE(frames, s.seconds_to_boss[1] * 60);
}

TEST_P(StageWorld, GroundEnemiesStandInTheOpenAndOnTheirFooting) {
  const StageContent& s = GetParam();
  load_map();
  int vehicles = 0;
  std::map<int, int> footed;
  for (const Entry& e : entries()) {
    SCOPED_TRACE("type " + std::to_string(e.type) + " at column " + std::to_string(e.col) + " row " +
                 std::to_string(e.row));
    if (!s.ground_types.count(e.type)) continue;
    // Under a wall it could neither be shot nor fire its wall-tested bullets.
    EXPECT_EQ(tile(2, e.col, e.row), 255);
    if (e.type == 8) {
      ++vehicles;
      EXPECT_TRUE(s.is_road(tile(1, e.col, e.row)));
    }
    const Footing f{tile(0, e.col, e.row), tile(1, e.col, e.row), tile(2, e.col, e.row)};
    for (const FootingRule& r : s.footing)
      if (r.type == e.type) {
        ++footed[r.type];
        EXPECT_TRUE(r.fits(f)) << "should stand " << r.where << ": tiles " << f.ground << " " << f.road;
      }
  }
  if (s.intended.count(8)) EXPECT_GT(vehicles, 0);
  for (const FootingRule& r : s.footing) EXPECT_GT(footed[r.type], 0) << "type " << r.type << " is not placed";
}

// The mid-stage boss rises from below the screen through its column: the water it sails up
// (its column and the ones beside it, nine rows down) is open, without walls or quays.
TEST_P(StageWorld, MidStageBossHasAClearRun) {
  const StageContent& s = GetParam();
  if (s.stage != 2) GTEST_SKIP() << "stage " << s.stage << "'s mid-stage boss flies";
  load_map();
  for (const Entry& e : entries()) {
    if (e.type != s.midboss) continue;
    for (int row = e.row; row <= e.row + 9; ++row)
      for (int col = e.col - 1; col <= e.col + 1; ++col) {
        EXPECT_TRUE(s2_sea(tile(0, col, row))) << col << " " << row;
        EXPECT_EQ(tile(1, col, row), 255) << col << " " << row;
        EXPECT_EQ(tile(2, col, row), 255) << col << " " << row;
      }
  }
}

// A type-8 vehicle as it drives relative to the ground: velocity 12 x the table values along
// its direction, then the tile 32 frames ahead; an empty tile turns it by +64.
TEST_P(StageWorld, VehiclesFollowTheRoadsDownTheScreen) {
  load_map();
  q4::build_trig_tables();
  for (const Entry& e : entries()) {
    if (e.type != 8) continue;
    SCOPED_TRACE("vehicle of column " + std::to_string(e.col) + " row " + std::to_string(e.row));
    int x = (e.col - (kUsedColumns - 1) / 2) * q4::TILE_UNITS, y = e.row * q4::TILE_UNITS;
    int dir = (e.param % 16) * 64;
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

int ink(const Pixels& p, int x, int y, int w, int h) {
  int n = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) n += p.alpha(i, j) > 0;
  return n;
}

TEST(StageSheets, EverySheetExistsAtItsSizeWithAlpha) {
  for (const StageContent& s : stages())
    for (const SheetCase& c : s.sheets) {
      SCOPED_TRACE(c.file);
      Pixels p;
      ASSERT_TRUE(load_bmp(game_dir() + "/" + c.file, p));
      EXPECT_EQ(p.width, c.width);
      EXPECT_EQ(p.height, c.height);
      EXPECT_TRUE(p.has_alpha);
    }
}

TEST(StageSheets, TilesTheMapUsesArePictures) {
  for (const StageContent& s : stages()) {
    SCOPED_TRACE(s.map);
    Pixels tiles;
    ASSERT_TRUE(load_bmp(game_dir() + "/" + s.sheets.back().file, tiles));
    const auto b = map_bytes(s);
    std::set<int> used;
    for (int layer = 0; layer < 3; ++layer)
      for (int i = 0; i < 64 * 16; ++i) used.insert(b[19 + layer * 1024 + i]);
    used.erase(255);
    if (s.animated_tile >= 0)
      for (int k = 1; k < 4; ++k) used.insert(s.animated_tile + k);  // the animation's frames
    for (int code : used) {
      SCOPED_TRACE("tile " + std::to_string(code));
      ASSERT_LT(code % 16, 8);
      const int x = 64 * (code % 16), y = 64 * (code / 16);
      ASSERT_LE(y + 64, tiles.height);
      const int n = ink(tiles, x, y, 64, 64);
      if (s.is_ground(code)) EXPECT_EQ(n, 64 * 64) << "ground must be opaque";
      else EXPECT_GT(n, 64 * 64 / 5);
      if (s.lets_ground_show(code)) EXPECT_LT(n, 64 * 64) << "must let the ground show";
    }
    if (s.animated_tile < 0) continue;
    // The animated tile moves: each frame differs from the next.
    const int ax = 64 * (s.animated_tile % 16), ay = 64 * (s.animated_tile / 16);
    for (int f = 0; f < 4; ++f) {
      int differ = 0;
      for (int j = 0; j < 64; ++j)
        for (int i = 0; i < 64; ++i)
          differ += tiles.rgb(ax + 64 * f + i, ay + j) != tiles.rgb(ax + 64 * ((f + 1) % 4) + i, ay + j);
      EXPECT_GT(differ, 64 * 64 / 4) << "frame " << f;
    }
  }
}

// Tiles that meet in the map meet without a seam: along every edge where two neighbouring
// cells of layer 0 are both of one texture (stage 2's open sea, stage 4's storm), the edge
// pixels of the two tiles match closely.
TEST(StageSheets, GroundTilesMeetWithoutSeams) {
  struct Seamless {
    int stage_index, first, last;  // codes first..last meet in any order
  };
  for (const Seamless& k : {Seamless{1, 0, 3}, Seamless{3, 0, 5}}) {
    const StageContent& s = stages()[k.stage_index];
    SCOPED_TRACE(s.map);
    Pixels tiles;
    ASSERT_TRUE(load_bmp(game_dir() + "/" + s.sheets.back().file, tiles));
    auto channel_gap = [](uint32_t a, uint32_t b) {
      int worst = 0;
      for (int sh = 0; sh < 24; sh += 8) worst = std::max(worst, std::abs(int((a >> sh) & 255) - int((b >> sh) & 255)));
      return worst;
    };
    for (int a = k.first; a <= k.last; ++a)
      for (int b = k.first; b <= k.last; ++b) {
        SCOPED_TRACE("tiles " + std::to_string(a) + " and " + std::to_string(b));
        // a's right edge against b's left edge, a's bottom edge against b's top edge; features
        // (floes, rifts, lightning) keep clear of the edges, so only the texture shows there.
        int worst_x = 0, worst_y = 0;
        for (int j = 0; j < 64; ++j) {
          worst_x = std::max(worst_x, channel_gap(tiles.rgb(64 * a + 63, j), tiles.rgb(64 * b, j)));
          worst_y = std::max(worst_y, channel_gap(tiles.rgb(64 * a + j, 63), tiles.rgb(64 * b + j, 0)));
        }
        EXPECT_LE(worst_x, 24);
        EXPECT_LE(worst_y, 24);
      }
  }
}

TEST_P(StageWorld, EveryCutOfTheStageLandsInsideItsSheetAndShowsAPicture) {
  const StageContent& s = GetParam();
  q4::StageCuts cuts{};
  ASSERT_GT(q4::read_stage_cuts(s.cuts, cuts), 0);
  EXPECT_EQ(cuts.bad_lines, 0);
  q4::load_stage_graphics(s.stage);
  Pixels sheets[3];
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(load_bmp(game_dir() + "/" + s.sheets[k].file, sheets[k]));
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

TEST_P(StageWorld, EveryEnemyTheMapPlacesHasASprite) {
  const StageContent& s = GetParam();
  load_map();
  q4::load_common_graphics();
  q4::load_stage_graphics(s.stage);
  std::set<int> types(s.parts.begin(), s.parts.end());
  for (const Entry& e : entries()) types.insert(e.type);
  for (int t : types) {
    int w = 0, h = 0;
    EXPECT_EQ(q4::GetSpriteSize(q4::enemy_pool.sprite_table[t][0], &w, &h), 0) << "set " << t << " has no picture";
  }
}

// Stage 5's far below meets without seams where the map puts its tiles side by side: the
// aurora's ribbons run on from tile to tile along a row, night and city meet any way, the
// ribbons fade into the night above and below them, and the curve of the world runs on from
// column to column with the night under it and space over it.
TEST(StageSheets, NightAuroraAndTheCurveOfTheWorldMeetWithoutSeams) {
  const StageContent& s = *std::find_if(stages().begin(), stages().end(), [](const StageContent& c) { return c.stage == 5; });
  Pixels tiles;
  ASSERT_TRUE(load_bmp(game_dir() + "/" + s.sheets.back().file, tiles));
  auto channel_gap = [](uint32_t a, uint32_t b) {
    int worst = 0;
    for (int sh = 0; sh < 24; sh += 8) worst = std::max(worst, std::abs(int((a >> sh) & 255) - int((b >> sh) & 255)));
    return worst;
  };
  auto at = [&](int code, int x, int y) { return tiles.rgb(64 * (code % 16) + x, 64 * (code / 16) + y); };
  // a's right edge against b's left edge; a's bottom edge against b's top edge
  auto beside = [&](int a, int b) {
    int worst = 0;
    for (int k = 0; k < 64; ++k) worst = std::max(worst, channel_gap(at(a, 63, k), at(b, 0, k)));
    return worst;
  };
  auto above = [&](int a, int b) {
    int worst = 0;
    for (int k = 0; k < 64; ++k) worst = std::max(worst, channel_gap(at(a, k, 63), at(b, k, 0)));
    return worst;
  };
  const int night[] = {0, 1, 2}, aurora[] = {3, 4, 5}, space[] = {6, 7};
  auto limb = [](int column) { return column < 8 ? 128 + column : 144 + column - 8; };
  for (int a : aurora)
    for (int b : aurora) EXPECT_LE(beside(a, b), 24) << "aurora " << a << " beside " << b;
  for (int a : night)
    for (int b : night) {
      EXPECT_LE(beside(a, b), 24) << "night " << a << " beside " << b;
      EXPECT_LE(above(a, b), 24) << "night " << a << " above " << b;
    }
  for (int n : night)
    for (int a : aurora) {
      EXPECT_LE(above(n, a), 24) << "night " << n << " above aurora " << a;
      EXPECT_LE(above(a, n), 24) << "aurora " << a << " above night " << n;
    }
  for (int c = 0; c < kUsedColumns; ++c) {
    if (c + 1 < kUsedColumns) EXPECT_LE(beside(limb(c), limb(c + 1)), 24) << "curve, column " << c;
    EXPECT_LE(above(limb(c), 0), 24) << "curve over the night, column " << c;
    for (int sp : space) EXPECT_LE(above(sp, limb(c)), 24) << "space over the curve, column " << c;
  }
}

// The compiler takes its codes from the game's type tables: every code a row gives compiles,
// so a new map-placed type needs no list of the builder's own.
TEST(MapCompiler, TakesEveryCodeATypeRowGives) {
  auto b = q4::assets_test::file_bytes(q4::assets_test::asset_source_dir() + "/maps/map_01.map");
  std::string text(b.begin(), b.end());
  // Characters the source's spawn legend does not use yet.
  std::string spare;
  for (char ch : std::string("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"))
    if (text.find("\nspawn " + std::string(1, ch) + " ") == std::string::npos) spare += ch;
  std::string legend;
  size_t next = 0;
  const q4::StageList list = q4::all_stage_types();
  for (size_t t = 0; t < list.count; ++t)
    for (size_t i = 0; i < list.tables[t].type_count; ++i) {
      const q4::TypeRow& r = list.tables[t].types[i];
      if (r.code == q4::NO_CODE) continue;
      ASSERT_LT(next, spare.size());
      legend += "spawn " + std::string(1, spare[next++]) + " " + std::to_string(r.code) + " - " + q4::type_name(r.kind) + "\n";
    }
  const size_t at = text.find("spawns\n");
  ASSERT_NE(at, std::string::npos);
  text.insert(at, legend);
  q4::assets_test::TempDir src, out;
  std::filesystem::create_directories(src.path / "maps");
  std::ofstream(src.path / "maps/map_01.map", std::ios::binary) << text;
  std::string errors;
  EXPECT_EQ(q4::assets_test::run_builder("--src " + src.str() + " --out " + out.str() + " maps/map_01.map", &errors), 0)
      << errors;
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
      {"scroll speed zero", "columns 13\n", "columns 13\nscroll 0\n", "scroll needs the stage's start speed"},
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
  EXPECT_EQ(q4::assets_test::file_bytes(out.path / "data/map_01.fmf"), map_bytes(stages()[0]));
}

}  // namespace
