/*
 * Checks the map reader, the spawn list built from it, layer scrolling, the camera, tile lookups
 * and map drawing against fixed numbers. A MapFixture writes a map file through set(layer, column,
 * row, code). read_tile_map fills map_tiles indexed [column][row][layer], with 255 meaning empty.
 * build_spawn_list then takes spawn codes from data layer 3 and their parameters from layer 4.
 * Positions use 1024 units per pixel, so one 64-pixel row or column is 65536. The tests share the
 * global map, lists and pools, so some of them clear what they set before they finish.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "test_support.h"
#include "world_test_support.h"

using namespace q4;
using q4test::MapFixture;

class MapFileTest : public q4test::HeadlessTest {};

TEST_F(MapFileTest, LayersRowsAndColumnsLandWhereTheyBelong) {
  MapFixture m;
  m.set(0, 0, 0, 1);
  m.set(0, 15, 0, 2);
  m.set(1, 3, 10, 3);
  m.set(2, 15, 63, 4);
  m.set(3, 7, 56, 5);
  m.set(4, 7, 56, 200);
  write_file("data/map.fmf", m.bytes());
  // The reader is given the backslash form of the path written above with a forward slash; 5120 is
  // five layers of 16 columns by 64 rows.
  EXPECT_EQ(read_tile_map("data\\map.fmf"), 5120);
  EXPECT_EQ(map_tiles[0][0][0], 1);
  EXPECT_EQ(map_tiles[15][0][0], 2);
  EXPECT_EQ(map_tiles[3][10][1], 3);
  EXPECT_EQ(map_tiles[15][63][2], 4);
  EXPECT_EQ(map_tiles[7][56][3], 5);
  EXPECT_EQ(map_tiles[7][56][4], 200);
  // Column 1 was never set, so it holds the empty code 255.
  EXPECT_EQ(map_tiles[1][0][0], 255);
  // Only five layers come from the file; layers 5 to 7 stay empty.
  for (int layer = 5; layer < 8; ++layer) EXPECT_EQ(map_tiles[0][0][layer], 255);
}

TEST_F(MapFileTest, ShortLongAndMissingFiles) {
  MapFixture m;
  // Every byte of the fixture's layers is 9, so counting 9s in map_tiles gives the number of tiles
  // actually read.
  std::memset(m.layers, 9, sizeof m.layers);
  struct Case {
    const char* what;
    std::string bytes;
    bool exists;
    int read;
    // Tiles expected to read as 9; every other byte of the 16 × 64 × 8 map must read as 255.
    int tiles_of_9;
  } cases[] = {
      {"missing", "", false, -1, 0},
      {"header only", m.bytes(10), true, 0, 0},
      {"one layer and a row", m.bytes(19 + 1024 + 16), true, 1040, 1040},
      {"exact", m.bytes(), true, 5120, 5120},
      {"longer", m.bytes() + std::string(3000, '\7'), true, 5120, 5120},
  };
  for (auto& c : cases) {
    // Removing the file first keeps the missing case real after an earlier case has written it.
    std::filesystem::remove(root / "data/map.fmf");
    if (c.exists) write_file("data/map.fmf", c.bytes);
    std::memset(map_tiles, 0, sizeof map_tiles);  // the reader must not rely on a clean map
    // A missing file gives -1, and 10 bytes (less than the 19-byte header) give 0. 19 + 1024 + 16
    // bytes give one whole layer plus one 16-tile row, 1040; extra bytes past five layers are
    // ignored.
    EXPECT_EQ(read_tile_map("data\\map.fmf"), c.read) << c.what;
    int nines = 0, empties = 0;
    for (auto& col : map_tiles)
      for (auto& row : col)
        for (uint8_t b : row) {
          nines += b == 9;
          empties += b == 255;
        }
    EXPECT_EQ(nines, c.tiles_of_9) << c.what;
    // For the exact file: 5120 nines and 8192 − 5120 = 3072 empties, the three layers the file
    // never covers.
    EXPECT_EQ(empties, 16 * 64 * 8 - c.tiles_of_9) << c.what;
  }
}

TEST_F(MapFileTest, SpawnListBottomRowFirstLeftToRight) {
  MapFixture m;
  m.set(3, 9, 60, 17);
  m.set(4, 9, 60, 3);
  m.set(3, 2, 60, 16);
  m.set(3, 15, 63, 112);
  m.set(3, 0, 0, 1);
  write_file("data/map.fmf", m.bytes());
  read_tile_map("data\\map.fmf");
  // With map_width 13 the expected x is (column − 6) × 65536, so column 15 gives 9 × 65536 and
  // column 0 gives −6 × 65536.
  map_width = 13;
  build_spawn_list();
  // Four codes on layer 3; the 3 on layer 4 is a parameter, not a fifth spawn.
  ASSERT_EQ(spawn_list.spawn_count, 4);
  struct Want {
    // Row 63 comes first, then row 60 from column 2 to column 9, then row 0. y is row × 65536 plus
    // the column, e.g. 60 × 65536 + 9 = 3932169, and param is the layer-4 byte, 255 where none was
    // set.
    int code, x, y, param;
  } want[] = {
      {112, (15 - 6) * 65536, 63 * 65536 + 15, 255},
      {16, (2 - 6) * 65536, 60 * 65536 + 2, 255},
      {17, (9 - 6) * 65536, 60 * 65536 + 9, 3},
      {1, -6 * 65536, 0, 255},
  };
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(spawn_list.code[i], want[i].code) << i;
    EXPECT_EQ(spawn_list.x[i], want[i].x) << i;
    EXPECT_EQ(spawn_list.y[i], want[i].y) << i;
    EXPECT_EQ(spawn_list.param[i], want[i].param) << i;
  }
  // Building the list also rewinds the spawn cursor to the first entry.
  EXPECT_EQ(next_spawn, 0);
}

TEST(SpawnList, MoreThan256PlacementsKeepTheLowest256) {
  clear_tile_map();
  for (int row = 63; row >= 44; --row)  // 20 rows x 16 = 320 placements
    for (int col = 0; col < 16; ++col) map_tiles[col][row][3] = (uint8_t)row;
  build_spawn_list();
  EXPECT_EQ(spawn_list.spawn_count, 256);
  // The 320 − 256 = 64 placements that do not fit are counted, not stored.
  EXPECT_EQ(spawn_overflow, 64);
  EXPECT_EQ(spawn_list.code[0], 63);
  EXPECT_EQ(spawn_list.code[255], 48);  // rows 63..48 fill the list exactly
  // Rebuilding from an empty map must give an empty list; this also leaves the global map clear
  // for later tests.
  clear_tile_map();
  build_spawn_list();
  EXPECT_EQ(spawn_list.spawn_count, 0);
}

// The state hash covers the whole list, so a replay checked in a fresh program only agrees when
// a stage's list keeps nothing of a longer one built earlier in the same run.
TEST(SpawnList, AShorterListKeepsNothingOfALongerOne) {
  clear_tile_map();
  for (int row = 63; row >= 44; --row)
    for (int col = 0; col < 16; ++col) map_tiles[col][row][3] = (uint8_t)row;
  build_spawn_list();
  clear_tile_map();
  map_tiles[4][60][3] = 7;
  map_tiles[4][60][4] = 2;
  build_spawn_list();
  // Snapshot of a short list built over a longer one, compared byte for byte with the same map
  // built over a zeroed list.
  const SpawnList after_long = spawn_list;
  std::memset(&spawn_list, 0, sizeof spawn_list);
  build_spawn_list();
  EXPECT_EQ(spawn_list.spawn_count, 1);
  EXPECT_EQ(std::memcmp(&after_long, &spawn_list, sizeof spawn_list), 0);
  // Leaves map and list empty for the tests that follow.
  clear_tile_map();
  build_spawn_list();
}

// ---- scrolling ----

class ScrollTest : public ::testing::Test {
 protected:
  void start(int stage) { q4test::fresh_world(stage); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) scroll_layers();
  }
};

TEST_F(ScrollTest, LayersAccelerateToTheirStageSpeeds) {
  for (int stage = 1; stage <= 6; ++stage) {
    start(stage);
    const StageMapParams& p = stage_map_params(stage);
    // Stage 6 alone puts the ground on layer 0.
    EXPECT_EQ(ground_layer, stage == 6 ? 0 : 1);
    for (int i = 0; i < 3; ++i) {
      // −3670016 is −56 × 65536, so each layer starts 56 rows back.
      EXPECT_EQ(map_pool.y[i], -3670016);
      EXPECT_EQ(map_pool.ax[i], 1);
    }
    steps(1);
    // One step raises the speed by 16 from rest.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(map_pool.vy[i], 16) << stage << "/" << i;
    // At 16 a step even a speed of 512 is reached after 32 steps, so by step 100 every layer is at
    // its stage's layer_speed.
    steps(99);
    for (int i = 0; i < 3; ++i) {
      // Stage 3's first layer has stopped for good by now only if it got that far.
      EXPECT_EQ(map_pool.vy[i], p.layer_speed[i]) << "stage " << stage << " layer " << i;
    }
  }
}

TEST_F(ScrollTest, SpeedFiveHundredTwelveTakesThirtyTwoSteps) {
  start(1);
  int y = map_pool.y[0];
  for (int n = 1; n <= 40; ++n) {
    steps(1);
    // Speed climbs 16 a step and holds at 512 from step 32. The position moves by the new speed,
    // so after 3 steps y has grown by 16 + 32 + 48 = 96.
    const int v = n < 32 ? 16 * n : 512;
    y += v;
    ASSERT_EQ(map_pool.vy[0], v) << n;
    ASSERT_EQ(map_pool.y[0], y) << n;
  }
}

TEST_F(ScrollTest, BossArrivalBrakesEveryLayerToAStop) {
  start(4);
  steps(100);
  // Phase 1 sets every layer's target to 0, and speed falls 16 a step from 512: 512 − 16 × 31 = 16
  // on step 31, then 0 from step 32.
  stage_phase = 1;
  for (int n = 1; n <= 40; ++n) {
    int before[3];
    for (int i = 0; i < 3; ++i) before[i] = map_pool.y[i];
    steps(1);
    const int v = n < 32 ? 512 - 16 * n : 0;
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(map_pool.vy[i], v) << n;
      ASSERT_EQ(map_pool.y[i] - before[i], v) << n;
    }
  }
  stage_phase = 2;  // other phases keep the target
  steps(10);
  EXPECT_EQ(map_pool.vy[0], 0);
}

TEST_F(ScrollTest, StageOneLayerZeroLoopsBackFiftySixRows) {
  start(1);
  for (int i = 0; i < 3; ++i) {
    map_pool.y[i] = 100;
    map_pool.vy[i] = 512;
    map_pool.reg19[i] = 512;
  }
  steps(1);
  // 3670016 is 56 rows of 65536, so layer 0 jumps back 56 rows in the same step that moves it 512.
  EXPECT_EQ(map_pool.y[0], 100 - 3670016 + 512);
  EXPECT_EQ(map_pool.y[1], 612);  // only layer 0 loops
  EXPECT_EQ(map_pool.y[2], 612);
}

TEST_F(ScrollTest, LayersWrapPastSixHundredFortyPixels) {
  start(4);
  // 655360 is 640 pixels at 1024 units a pixel; passing it subtracts 4849664, which is 74 rows of
  // 65536.
  map_pool.y[1] = 655360 - 100;
  map_pool.vy[1] = 512;
  steps(1);
  EXPECT_EQ(map_pool.y[1], 655360 - 100 + 512 - 4849664);
}

TEST_F(ScrollTest, StageTwoRunsBackAndForthBetweenRowsTwentyAndForty) {
  start(2);
  for (int i = 0; i < 3; ++i) {
    map_pool.y[i] = -30 * 65536;
    map_pool.vy[i] = 384;
  }
  // On stage 2, phase 2 switches every layer's own phase to 3 within one step.
  stage_phase = 2;
  steps(1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(map_pool.phase[i], 3);
  int turns = 0, last_phase = 3, lowest = 0, highest = -64;
  for (int n = 0; n < 20000; ++n) {
    steps(1);
    // Integer division truncates toward zero, so a y between rows −41 and −40 reads as row −40.
    const int row = map_pool.y[0] / 65536;
    lowest = std::min(lowest, row);
    highest = std::max(highest, row);
    if (map_pool.phase[0] != last_phase) {
      ++turns;
      last_phase = map_pool.phase[0];
    }
    // Layer 1 must turn on the same step as layer 0.
    ASSERT_EQ(map_pool.phase[1], map_pool.phase[0]);
  }
  // At least four turns in 20000 steps, with the turning points within a row of rows −40 and −20.
  EXPECT_GE(turns, 4);
  EXPECT_GE(lowest, -41);
  EXPECT_LE(lowest, -40);
  EXPECT_LE(highest, -19);
  EXPECT_GE(highest, -20);
}

TEST_F(ScrollTest, StageThreeLayersStopForGood) {
  start(3);
  // −2097152 is −32 rows. Layer 0 starts 10 units past that and layer 1 starts 5 units past 0.
  map_pool.y[0] = -2097152 + 10;
  map_pool.vy[0] = 256;
  map_pool.y[1] = 5;
  map_pool.vy[1] = 512;
  steps(1);
  // One step is enough to set the targets of layers 0 and 1 to 0. The brakes then need at most 32
  // steps of 16 from 512, so 40 steps bring both to a stop.
  EXPECT_EQ(map_pool.speed[0], 0);
  EXPECT_EQ(map_pool.speed[1], 0);
  steps(40);
  EXPECT_EQ(map_pool.vy[0], 0);
  EXPECT_EQ(map_pool.vy[1], 0);
  // Layer 2 keeps its stage-3 speed of 384.
  EXPECT_EQ(map_pool.vy[2], 384);
}

// ---- camera and tile queries ----

TEST(Camera, OffsetAndViewClamp) {
  q4test::fresh_world(1);
  struct Case {
    // Ship x in pixels. The expected view_x is −x in 1024 units, held within ±120 pixels, and
    // camera_offset has the ship's opposite sign, e.g. −89 at 200 and −44 at 100.
    int ship_px, offset, view_x_after;
  } cases[] = {
      {0, 0, 0},
      {200, -89, -120 * 1024},
      {-200, 89, 120 * 1024},
      {100, -44, -100 * 1024},
      {120, -53, -120 * 1024},
      {121, -54, -120 * 1024},
      {-121, 54, 120 * 1024},
  };
  for (auto& c : cases) {
    player_pool.x[0] = c.ship_px * 1024;
    view_x = -player_pool.x[0];  // what the world clock step leaves
    update_camera();
    EXPECT_EQ(camera_offset, c.offset) << c.ship_px;
    EXPECT_EQ(view_x, c.view_x_after) << c.ship_px;
  }
}

TEST(TileAt, TileBordersAndOutsideTheMap) {
  q4test::fresh_world(1);
  map_tiles[6][56][1] = 10;
  map_tiles[7][56][1] = 11;
  map_tiles[6][57][1] = 12;
  map_tiles[0][0][2] = 13;
  // Layer slot 1 at its start: row 56 centred on y = 0, column 6 centred on x = 0.
  struct Case {
    // x and y are in 1024 units a pixel, so a 64-pixel tile spans 65536. A tile owns −32 pixels
    // inclusive to +32 pixels exclusive around its centre.
    int layer, x, y, want;
  } cases[] = {
      {1, 0, 0, 10},
      {1, 31 * 1024, 0, 10},
      {1, 32 * 1024, 0, 11},       // half a tile right is the next column
      {1, 64 * 1024, 0, 11},
      {1, 0, 31 * 1024, 10},
      {1, 0, 32 * 1024, 12},
      {1, -32 * 1024, 0, 10},      // the left border still belongs to the tile
      {1, -33 * 1024, 0, 255},     // column 5 is empty
      {1, 0, -32 * 1024, 10},
      {1, 0, -33 * 1024, 255},     // row 55 is empty
      {1, 10 * 65536, 0, 255},     // column 16 is outside the map
      {1, 0, 8 * 65536, 255},      // row 64 is outside the map
      {2, -6 * 65536, -56 * 65536, 13},
  };
  // tile_at takes the data layer, then the map_pool slot whose position places the grid, then x
  // and y; any point off the map reads 255.
  for (auto& c : cases)
    EXPECT_EQ(tile_at(c.layer, 1, c.x, c.y), c.want) << c.layer << " " << c.x << " " << c.y;
  // The layer's own position moves the grid.
  map_pool.x[1] = 65536;
  map_pool.y[1] += 65536;
  // Shifting slot 1 by 65536 on both axes shifts the point that finds tile 10 by the same amount.
  EXPECT_EQ(tile_at(1, 1, 65536, 65536), 10);
  EXPECT_EQ(tile_at(1, 2, 0, 0), 10);  // slot 2 still at the start
}

class DrawMapTest : public q4test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    q4test::fresh_world(1);
    // Each tile code c gets handle 1000 + c, so a recorded handle tells which code was drawn.
    for (int c = 0; c < 256; ++c) tile_images[c] = 1000 + c;
    headless::set_recording(true);
    headless::draw_log().clear();
  }
  void TearDown() override {
    // Empties the handles again so later tests see no tile art.
    for (int& h : tile_images) h = -1;
    HeadlessTest::TearDown();
  }
  std::vector<headless::DrawRecord> draws() {
    auto out = headless::draw_log();
    headless::draw_log().clear();
    return out;
  }
};

TEST_F(DrawMapTest, TilesSitOnTheGridWithCameraAndShake) {
  map_tiles[6][56][0] = 5;
  map_tiles[2][60][0] = 7;
  map_tiles[15][56][0] = 8;   // right of the nine drawn columns
  // With no offset, column 6 is drawn at x 320 and column 2 at x 64, 64 pixels a column; row 56 is
  // drawn at y 0 and row 60 at y 256.
  draw_map_layer(0);
  auto d = draws();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].handle, 1005);
  EXPECT_EQ(d[0].x, 320);
  EXPECT_EQ(d[0].y, 0);
  EXPECT_EQ(d[1].handle, 1007);
  EXPECT_EQ(d[1].x, 64);
  EXPECT_EQ(d[1].y, 256);
  // The camera offset and the shake, in 1024 units, add to x. The layer's 5-pixel move and the −2
  // shake add to y.
  camera_offset = -10;
  shake_x = 3 * 1024;
  shake_y = -2 * 1024;
  map_pool.y[0] += 5 * 1024;
  draw_map_layer(0);
  d = draws();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].x, 320 - 10 + 3);
  EXPECT_EQ(d[0].y, 0 + 5 - 2);
}

TEST_F(DrawMapTest, StageOneTile96Animates) {
  // Tile 96 sits at the same spot on data layers 0 and 2; only stage 1's layer 0 animates it.
  map_tiles[6][57][0] = 96;
  map_tiles[6][57][2] = 96;
  struct Case {
    // The expected handles fit code 96 plus (frame / 8) mod 4: frame 56 gives 7 mod 4 = 3, so
    // handle 1099, and frame 64 wraps back to 1096.
    int stage, layer, frame, want;
  } cases[] = {
      {1, 0, 32, 1096}, {1, 0, 40, 1097}, {1, 0, 47, 1097}, {1, 0, 56, 1099},
      {1, 0, 64, 1096}, {1, 2, 40, 1096}, {2, 0, 40, 1096},
  };
  for (auto& c : cases) {
    stage_id = c.stage;
    replay_frame = c.frame;
    draw_map_layer(c.layer);
    auto d = draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].handle, c.want) << c.stage << " " << c.layer << " " << c.frame;
  }
}
