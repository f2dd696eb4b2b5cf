#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/mathutil.h"
#include "enemy/framework.h"
#include "player/aim.h"
#include "world/map.h"
#include "world_test_support.h"

using namespace q4;

namespace {

class AimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    build_trig_tables();
    q4test::fresh_world(1);
    player_pool.x[0] = 0;
    player_pool.y[0] = 400 * PX;
  }
};
}  // namespace

TEST_F(AimTest, AngleToTheCompassPoints) {
  struct Case { int x2, y2, want; const char* what; };
  const Case cases[] = {
      {0, 100 * PX, 255, "straight below: dx 0 counts as 1 and 255.99 truncates"},
      {0, -100 * PX, 769, "straight above"},
      {-100 * PX, 0, 512, "left"},
      {100 * PX, 0, 0, "right"},
      {0, 0, 0, "same point"},
      {100 * PX, 100 * PX, 128, "down-right"},
      {-100 * PX, -100 * PX, 640, "up-left"},
      {100 * PX, -100 * PX, 896, "up-right"},
      {-100 * PX, 100 * PX, 384, "down-left"},
  };
  for (const Case& c : cases) EXPECT_EQ(angle_to(0, 0, c.x2, c.y2), c.want) << c.what;
}

TEST_F(AimTest, AngleDiffTakesTheShortWayRound) {
  struct Case { int from, to, want; };
  const Case cases[] = {{1000, 10, 34}, {10, 1000, -34}, {0, 512, 512}, {512, 0, -512},
                        {0, 513, -511}, {100, 90, -10}, {1023, 0, 1}};
  for (const Case& c : cases) EXPECT_EQ(angle_diff(c.from, c.to), c.want) << c.from << "->" << c.to;
}

TEST_F(AimTest, ArcAimBendsToEitherSideOnlyWhenTheRadiusReaches) {
  const int tx = 0, ty = 200 * PX;  // 100 px half distance, straight below
  const int direct = angle_to(0, 0, tx, ty);
  EXPECT_EQ(arc_aim(0, 0, tx, ty, 100, 1), direct);   // radius = h: the plain direction
  EXPECT_EQ(arc_aim(0, 0, tx, ty, 50, 3), direct);
  const int left = arc_aim(0, 0, tx, ty, 150, 1);
  const int right = arc_aim(0, 0, tx, ty, 150, 3);
  EXPECT_GT(angle_diff(direct, left), 0);
  EXPECT_LT(angle_diff(direct, right), 0);
  EXPECT_NEAR(angle_diff(direct, left), -angle_diff(direct, right), 2);
  // Radius 150 over a 100 px half chord: the centre lies atan(111.8/100) off the chord.
  EXPECT_NEAR(angle_diff(direct, left), 136, 3);
}

TEST_F(AimTest, BoxesOverlapUsesHalfSizesInPixelsAndIgnoresTheHighByte) {
  struct Case { int dx, dy, hw1, hh1, hw2, hh2, want; };
  const Case cases[] = {
      {11 * PX, 0, 4, 4, 8, 8, 1},          // 11 < 12
      {12 * PX, 0, 4, 4, 8, 8, 0},          // touching edges do not overlap
      {0, 12 * PX - 1, 4, 4, 8, 8, 1},
      {-11 * PX, -11 * PX, 4, 4, 8, 8, 1},
      {11 * PX, 0, 4 | (1 << 24), 4, 8, 8, 1},  // a flag above bit 23 is not size
      {2000000000, 0, 4, 4, 8, 8, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(boxes_overlap(c.dx, c.dy, c.hw1, c.hh1, 0, 0, c.hw2, c.hh2), c.want) << c.dx << "," << c.dy;
  EXPECT_EQ(boxes_overlap(-2000000000, 0, 4, 4, 2000000000, 0, 4, 4), 0);
}

TEST_F(AimTest, FirstFreeSlotSearchesFromTheGivenSlot) {
  ObjectPool& b = bullet_pool;
  b.state[0] = b.state[1] = b.state[5] = STATE_ACTIVE;
  EXPECT_EQ(first_free_slot(b, 0), 2);
  EXPECT_EQ(first_free_slot(b, 5), 6);
  for (int s = 0; s < b.slot_count; ++s) b.state[s] = STATE_ACTIVE;
  EXPECT_EQ(first_free_slot(b, 0), b.slot_count);
}

TEST_F(AimTest, FireBulletWritesTheRecord) {
  bullet_pool.state[0] = STATE_ACTIVE;
  bullet_pool.reg94[1] = 77;  // left over from an earlier bullet
  bullet_pool.grazed[1] = 1;
  const int s = fire_bullet(10 * PX, 20 * PX, 16, 256, 7, 5, 0);
  ASSERT_EQ(s, 1);
  const ObjectPool& b = bullet_pool;
  EXPECT_EQ(b.state[s], STATE_STARTING);
  EXPECT_EQ(b.x[s], 10 * PX);
  EXPECT_EQ(b.y[s], 20 * PX);
  EXPECT_EQ(b.vx[s], 16 * cos_table[256]);
  EXPECT_EQ(b.vy[s], 16 * 127);
  EXPECT_EQ(b.half_w[s], 2);
  EXPECT_EQ(b.kind[s], 7);
  EXPECT_EQ(b.sprite[s], 7);
  EXPECT_EQ(b.angle[s], 256);
  EXPECT_EQ(b.draw_angle[s], 256);
  EXPECT_EQ(b.speed[s], 16);
  EXPECT_EQ(b.age[s], 5);
  EXPECT_EQ(b.scale[s], 65536);
  EXPECT_EQ(b.alpha[s], 255);
  EXPECT_EQ(b.reg94[s], 0);
  EXPECT_EQ(b.grazed[s], 0);
}

TEST_F(AimTest, FireBulletRefusals) {
  // Every cell of the wall layer (the one after the ground layer) is a wall at (0, 40 px).
  for (int c = 0; c < MAP_COLUMNS; ++c)
    for (int r = 0; r < MAP_ROWS; ++r) map_tiles[c][r][ground_layer + 1] = 255;
  const int wall_x = 0, wall_y = 40 * PX;
  ASSERT_EQ(wall_at(wall_x, wall_y), 0);
  for (int c = 0; c < MAP_COLUMNS; ++c)
    for (int r = 0; r < MAP_ROWS; ++r) map_tiles[c][r][ground_layer + 1] = 3;
  ASSERT_EQ(wall_at(wall_x, wall_y), 1);

  struct Case { const char* what; int difficulty, chain_timer, x, y, skip_wall, created; };
  const Case cases[] = {
      {"over a wall", 1, 0, wall_x, wall_y, 0, 0},
      {"over a wall, test skipped", 1, 0, wall_x, wall_y, 1, 1},
      {"bottom edge", 1, 0, 0, 480 * PX, 1, 0},
      {"just above the bottom edge", 1, 0, 0, 480 * PX - 1, 1, 1},
      {"above the top", 1, 0, 0, -100 * PX, 1, 1},
      {"cancel window, easy", 0, 45, 0, 100 * PX, 1, 0},
      {"cancel window, normal", 1, 30, 0, 100 * PX, 1, 0},
      {"cancel window, hard", 2, 45, 0, 100 * PX, 1, 1},
      {"after the window", 1, 29, 0, 100 * PX, 1, 1},
      {"right of the view", 1, 0, 200 * PX, 100 * PX, 1, 0},
      {"inside the right edge", 1, 0, 200 * PX - 1, 100 * PX, 1, 1},
      {"left of the view", 1, 0, -200 * PX, 100 * PX, 1, 0},
  };
  for (const Case& c : cases) {
    for (int s = 0; s < POOL_SLOTS; ++s) bullet_pool.state[s] = STATE_FREE;
    GameStats[DIFFICULTY] = c.difficulty;
    GameStats[CHAIN_TIMER] = c.chain_timer;
    const int s = fire_bullet(c.x, c.y, 16, 256, 0, 0, c.skip_wall);
    EXPECT_EQ(s >= 0 ? 1 : 0, c.created) << c.what;
    EXPECT_EQ(count_live(bullet_pool), c.created) << c.what;
  }
}

TEST_F(AimTest, TheViewFollowsTheCameraOffset) {
  // Ship 200 px right: the camera offset is -89, so the window is -89 .. 311 px.
  player_pool.x[0] = 200 * PX;
  EXPECT_EQ(camera_offset_for(player_pool.x[0]), -89);
  EXPECT_LT(fire_bullet(-89 * PX, 0, 8, 0, 0, 0, 1), 0);
  EXPECT_GE(fire_bullet(-89 * PX + 1, 0, 8, 0, 0, 0, 1), 0);
  EXPECT_GE(fire_bullet(311 * PX - 1, 0, 8, 0, 0, 0, 1), 0);
  EXPECT_LT(fire_bullet(311 * PX, 0, 8, 0, 0, 0, 1), 0);
}

TEST_F(AimTest, AFullPoolRefusesWithoutDisturbingLiveBullets) {
  for (int s = 0; s < bullet_pool.slot_count; ++s) {
    bullet_pool.state[s] = STATE_ACTIVE;
    bullet_pool.x[s] = s;
  }
  EXPECT_EQ(fire_bullet(0, 0, 8, 0, 0, 0, 1), -1);
  for (int s = 0; s < bullet_pool.slot_count; ++s) ASSERT_EQ(bullet_pool.x[s], s);
}

TEST_F(AimTest, MissilesTakeEnemySlotsFrom128WithinTwoHundredPixels) {
  ObjectPool& e = enemy_pool;
  e.phase[128] = 5;  // a recycled slot must start its delay afresh
  e.group[128] = 9;
  GameStats[CHAIN_TIMER] = 50;  // no cancel test for missiles
  const int s = launch_missile(150 * PX, 10 * PX, 4, 256, 2, 12, 20, 1);
  ASSERT_EQ(s, 128);
  EXPECT_EQ(e.state[s], STATE_STARTING);
  EXPECT_EQ(e.kind[s], 482);
  EXPECT_EQ(e.sprite[s], 482);
  EXPECT_EQ(e.hp[s], 20);
  EXPECT_EQ(e.hp_max[s], 20);
  EXPECT_EQ(e.half_w[s], 16);
  EXPECT_EQ(e.half_h[s], 16);
  EXPECT_EQ(e.hit_class[s], 10);
  EXPECT_EQ(e.layer[s], 4);
  EXPECT_EQ(e.points[s], 1000);
  EXPECT_EQ(e.death_sound[s], 12);
  EXPECT_EQ(e.age[s], 12);
  EXPECT_EQ(e.vy[s], 4 * 127);
  EXPECT_EQ(e.reg35[s], 65535);
  EXPECT_EQ(e.phase[s], 0);
  EXPECT_EQ(e.group[s], 0);  // a missile joins no group, whatever the slot last held
  // The ship's x is clamped to +-120 px first: with the ship at 300 px, 320 px is too far.
  player_pool.x[0] = 300 * PX;
  EXPECT_GE(launch_missile(319 * PX, 0, 4, 0, 0, 0, 10, 1), 0);
  EXPECT_LT(launch_missile(320 * PX, 0, 4, 0, 0, 0, 10, 1), 0);
  EXPECT_LT(launch_missile(0, 480 * PX, 4, 0, 0, 0, 10, 1), 0);
  for (int k = 0; k < 128; ++k) EXPECT_EQ(e.state[k], STATE_FREE);
}

// Inside a run the search starts above the last slot taken; with no bullet freed meanwhile it
// must pick exactly the slots a search from slot 0 picks, full pool and refusals included.
TEST_F(AimTest, ABulletRunTakesTheSlotsASearchFromZeroTakes) {
  ObjectPool& b = bullet_pool;
  for (int s = 0; s < b.slot_count; ++s)
    b.state[s] = (s % 7 == 3 || s % 64 == 63 || (s > 900 && s % 3 == 0)) ? STATE_FREE : STATE_ACTIVE;
  b.state[0] = STATE_FREE;
  b.state[b.slot_count - 1] = STATE_FREE;
  const auto holes = std::make_unique<ObjectPool>(b);
  // Every fifth request is refused before any slot is looked at (below the screen).
  auto fire_all = [] {
    std::vector<int> got;
    for (int k = 0; k < 400; ++k) got.push_back(fire_bullet(0, (k % 5 == 4 ? 500 : 10) * PX, 8, 0, 0, 0, 1));
    return got;
  };
  const std::vector<int> plain = fire_all();
  std::memcpy(&b, holes.get(), sizeof b);
  std::vector<int> in_run;
  {
    const BulletRun run;
    in_run = fire_all();
  }
  EXPECT_EQ(in_run, plain);
  EXPECT_EQ(plain.back(), -1);  // the pool filled up on the way
  EXPECT_EQ(std::count(plain.begin(), plain.end(), -1) > 80, true);
  // Once the run is over a bullet freed low down is found again.
  b.state[5] = STATE_FREE;
  EXPECT_EQ(fire_bullet(0, 10 * PX, 8, 0, 0, 0, 1), 5);
  // A new run starts from slot 0 again.
  b.state[2] = STATE_FREE;
  const BulletRun run;
  EXPECT_EQ(fire_bullet(0, 10 * PX, 8, 0, 0, 0, 1), 2);
}
