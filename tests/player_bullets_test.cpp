/*
 * Runs update_bullets, fire_bullet and cancel_bullets_near frame by frame over a fresh one-ship
 * world. It checks spawn delay, flight, grazing and hits, leaving the field, the vanish chain that
 * turns bullets into gold items, and several special bullet kinds. SetUp resets the world, zeroes
 * options and stage scores, and sets difficulty 1, three bombs of three and three lives. It also
 * puts a ship of half size 4 at (0, 400 px). Every test changes shared globals (GameStats, the
 * pools), so SetUp must run before each one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/globals.h"
#include "base/mathutil.h"
#include "player/aim.h"
#include "player/bullets.h"
#include "player/items.h"
#include "player/ship.h"
#include "records/save_files.h"
#include "world_test_support.h"

using namespace q4;

namespace {
// Positions here use 1024 units per pixel, so 55 * PX is 55 px.
constexpr int PX = 1024;

class BulletTest : public ::testing::Test {
 protected:
  // Bullets placed at y 400 px are level with the ship. Seeding the random generator keeps any
  // random choice the same on every run.
  void SetUp() override {
    build_trig_tables();
    q4test::fresh_world(1);
    std::memset(config_options, 0, sizeof config_options);
    std::memset(StageScores, 0, sizeof StageScores);
    GameStats[DIFFICULTY] = 1;
    GameStats[STAGE_INDEX] = 1;
    GameStats[EXTEND_STEP] = 1000000;
    GameStats[BOMB_MAX] = 3;
    GameStats[BOMBS] = 3;
    difficulty_rate = 10;
    item_score_rate = 10;
    seed_random(1);
    player_pool.x[0] = 0;
    player_pool.y[0] = 400 * PX;
    player_pool.half_w[0] = player_pool.half_h[0] = 4;
    player_pool.lives[0] = 3;
  }
  // One call advances every bullet by one frame against the shared world pools.
  static void update() { update_bullets(bullet_pool, world_pools()); }
  // Takes a slot straight from allocate_slot in the given state, so none of fire_bullet's refusals
  // apply and a bullet can sit anywhere, even on the ship.
  static int place(int x, int y, int vx = 0, int vy = 0, int kind = 0, int state = STATE_ACTIVE) {
    ObjectPool& b = bullet_pool;
    const int s = allocate_slot(b, state);
    b.x[s] = x;
    b.y[s] = y;
    b.vx[s] = vx;
    b.vy[s] = vy;
    b.kind[s] = b.sprite[s] = kind;
    b.half_w[s] = b.half_h[s] = 2;
    b.alpha[s] = 255;
    b.scale[s] = 65536;
    return s;
  }
  // Counts slots in exactly one state, so STARTING, ACTIVE and DYING bullets can be told apart.
  static int live_of(int state) {
    int n = 0;
    for (int s = 0; s < bullet_pool.slot_count; ++s) n += bullet_pool.state[s] == state;
    return n;
  }
};
}  // namespace

TEST_F(BulletTest, SpawnDelayThenFlightFromTheSameFrame) {
  struct Case { int delay, wait_frames; };
  // With delay 3 the bullet waits three updates at its start point. On the fourth it turns ACTIVE
  // and moves 8 * 127 down in that same frame (angle 256 gives sine 127).
  for (const Case c : {Case{0, 0}, Case{3, 3}}) {
    reset_pool(bullet_pool);
    const int s = fire_bullet(0, 100 * PX, 8, 256, 0, c.delay, 1);
    for (int f = 1; f <= c.wait_frames; ++f) {
      update();
      EXPECT_EQ(bullet_pool.state[s], STATE_STARTING) << "frame " << f;
      EXPECT_EQ(bullet_pool.y[s], 100 * PX);
    }
    update();
    EXPECT_EQ(bullet_pool.state[s], STATE_ACTIVE);
    EXPECT_EQ(bullet_pool.y[s], 100 * PX + 8 * 127);
  }
}

TEST_F(BulletTest, AGrazeCountsOncePerBullet) {
  // A slow bullet passing 55 px to the side, near the ship for many frames.
  const int s = place(55 * PX, 380 * PX, 0, 512);
  const int far = place(56 * PX, 380 * PX, 0, 512);
  for (int f = 0; f < 60; ++f) update();
  EXPECT_EQ(GameStats[GRAZE_GAUGE], 8);
  EXPECT_EQ(GameStats[BOMB_GAUGE], 1);
  EXPECT_EQ(bullet_pool.grazed[s], 1);
  EXPECT_EQ(bullet_pool.grazed[far], 0);
  EXPECT_EQ(player_pool.lives[0], 3);
}

TEST_F(BulletTest, HitInsideSixPixelsGrazeOutside) {
  struct Case { int dx, dy, hit; };
  // Squared distances of 25 hit, while 36 and 41 only graze, so a hit needs less than 36 px
  // squared.
  for (const Case c : {Case{5, 0, 1}, Case{3, 4, 1}, Case{6, 0, 0}, Case{4, 5, 0}}) {
    reset_pool(bullet_pool);
    player_pool.lives[0] = 3;
    GameStats[INVULN_TIMER] = 0;
    GameStats[GRAZE_GAUGE] = 0;
    place(c.dx * PX, 400 * PX + c.dy * PX);
    update();
    EXPECT_EQ(player_pool.lives[0], c.hit ? 2 : 3) << c.dx << "," << c.dy;
    EXPECT_EQ(GameStats[GRAZE_GAUGE], c.hit ? 0 : 8) << c.dx << "," << c.dy;
  }
}

TEST_F(BulletTest, InvulnerableShipNeitherGrazesNorIsHit) {
  // Either timer being nonzero blocks both the hit at the ship's centre and the graze 30 px away.
  for (int w : {INVULN_TIMER, GAME_OVER_TIMER}) {
    reset_pool(bullet_pool);
    GameStats[INVULN_TIMER] = GameStats[GAME_OVER_TIMER] = 0;
    GameStats[w] = 5;
    place(0, 400 * PX);
    place(30 * PX, 400 * PX);
    update();
    EXPECT_EQ(player_pool.lives[0], 3);
    EXPECT_EQ(GameStats[GRAZE_GAUGE], 0);
  }
}

TEST_F(BulletTest, BombGaugeFillsIntoABombOrTheBonus) {
  struct Case { int bombs, want_bombs, want_bonus_points, want_bonus_count; };
  // A gauge of 127 plus one graze overflows. With bombs at BOMB_MAX (3) that pays 20000 bonus
  // points; with 1 bomb it adds a bomb. Either way the gauge resets and 60 invulnerable frames
  // start.
  for (const Case c : {Case{3, 3, 20000, 1}, Case{1, 2, 0, 0}}) {
    reset_pool(bullet_pool);
    std::memset(StageScores, 0, sizeof StageScores);
    GameStats[BOMB_BONUS_COUNT] = 0;
    GameStats[INVULN_TIMER] = 0;
    GameStats[BOMB_GAUGE] = 127;
    GameStats[BOMBS] = c.bombs;
    place(40 * PX, 400 * PX);
    update();
    EXPECT_EQ(GameStats[BOMBS], c.want_bombs);
    EXPECT_EQ(GameStats[BOMB_GAUGE], 0);
    EXPECT_EQ(GameStats[INVULN_TIMER], 60);
    EXPECT_EQ(StageScores[1][SCORE_BOMB_BONUS], c.want_bonus_points);
    EXPECT_EQ(GameStats[BOMB_BONUS_COUNT], c.want_bonus_count);
  }
}

TEST_F(BulletTest, DuringABossFightOnlyTheGrazeGaugeRises) {
  // With stage_phase 3 a graze adds 8 to the graze gauge and nothing to the bomb gauge.
  stage_phase = 3;
  place(40 * PX, 400 * PX);
  update();
  EXPECT_EQ(GameStats[GRAZE_GAUGE], 8);
  EXPECT_EQ(GameStats[BOMB_GAUGE], 0);
}

TEST_F(BulletTest, LeavingTheFieldFreesTheBullet) {
  struct Case { int x, y, freed; };
  // Only positions past the limits are freed: x beyond ±352 px, y above -32 px or y below 512 px.
  // The limits themselves stay in play.
  const Case cases[] = {{352 * PX, 100 * PX, 0}, {352 * PX + 1, 100 * PX, 1}, {-352 * PX - 1, 100 * PX, 1},
                        {0, -32 * PX - 1, 1}, {0, -32 * PX, 0}, {0, 512 * PX + 1, 1}};
  for (const Case& c : cases) {
    reset_pool(bullet_pool);
    const int s = place(c.x, c.y);
    update();
    EXPECT_EQ(bullet_pool.state[s] == STATE_FREE ? 1 : 0, c.freed) << c.x << "," << c.y;
  }
}

TEST_F(BulletTest, VanishTakesFortyFiveFramesAndCancelsNeighboursOnItsThird) {
  // The dying bullet shows the vanish sprite and loses 1 alpha per frame, ending at 210 when it is
  // freed on frame 45. On frame 3 it cancels the bullet 39 px away but not the one at 40 px.
  const int s = place(0, 100 * PX, 0, 0, 0, STATE_DYING);
  const int near = place(39 * PX, 100 * PX);
  const int beyond = place(-40 * PX, 100 * PX);  // out of reach of both
  for (int f = 1; f <= 45; ++f) {
    update();
    EXPECT_EQ(bullet_pool.sprite[s], BULLET_VANISH_SPRITE);
    EXPECT_EQ(bullet_pool.state[near], f < 3 ? STATE_ACTIVE : STATE_DYING) << "frame " << f;
    EXPECT_EQ(bullet_pool.state[s], f < 45 ? STATE_DYING : STATE_FREE) << "frame " << f;
  }
  EXPECT_EQ(bullet_pool.alpha[s], 255 - 45);
  EXPECT_EQ(bullet_pool.state[beyond], STATE_ACTIVE);
}

TEST_F(BulletTest, TheChainCascadesThroughDenseBulletsAndLeavesGold) {
  // The graze gauge at the moment of cancelling is added to each gold item's worth.
  GameStats[GRAZE_GAUGE] = 40;
  // Five bullets close around a kill, then a line every 30 px to the right.
  for (int k = 0; k < 5; ++k) place(k * 4 * PX, 100 * PX);
  for (int k = 1; k <= 6; ++k) place(16 * PX + k * 30 * PX, 100 * PX);
  // Radius 32 around (0, 100 px) takes the five bullets from 0 to 16 px. The first line bullet, at
  // 46 px, is out of reach.
  cancel_bullets_near(bullet_pool, item_pool, player_pool, 0, 100 * PX, 32);
  EXPECT_EQ(GameStats[CHAIN_COUNT], 5);
  EXPECT_EQ(GameStats[CHAIN_TIMER], 60);
  // Gold: state 2 kind 1, worth chain + graze at the cancel, 1..5 plus 40.
  for (int j = 0; j < 5; ++j) {
    EXPECT_EQ(item_pool.state[j], STATE_ACTIVE);
    EXPECT_EQ(item_pool.kind[j], ITEM_GOLD);
    EXPECT_EQ(item_pool.points[j], 41 + j);
    EXPECT_EQ(item_pool.vy[j], -4096);
    // For the first gold item (j = 0) this is (5 + 1) * 1024 + 32768 = 38912.
    EXPECT_EQ(item_pool.scale[j], (40 / 8 + j + 1) * 1024 + 0x8000);
  }
  // Each cancelled bullet reaches 40 px on its third vanishing frame: the line falls bullet
  // by bullet, never all at once.
  int previous = 5;
  // Line bullets are 30 px apart, inside the 40 px reach, so each one is cancelled on the third
  // vanishing frame of the one before. The chain grows by at most one per frame.
  for (int f = 1; f <= 20; ++f) {
    update();
    const int now = GameStats[CHAIN_COUNT];
    if (f < 3) EXPECT_EQ(now, 5) << "frame " << f;
    if (f == 3) EXPECT_EQ(now, 6);
    EXPECT_LE(now - previous, 1) << "frame " << f;
    previous = now;
  }
  for (int f = 0; f < 30; ++f) update();
  // All 11 bullets end up cancelled, and each leaves one gold item.
  EXPECT_EQ(GameStats[CHAIN_COUNT], 11);
  int gold = 0;
  for (int j = 0; j < item_pool.slot_count; ++j) gold += item_pool.kind[j] == ITEM_GOLD;
  EXPECT_EQ(gold, 11);
}

TEST_F(BulletTest, HardCancelsNothing) {
  // On difficulty 2 the call leaves the bullet active and the chain untouched.
  GameStats[DIFFICULTY] = 2;
  place(0, 100 * PX);
  cancel_bullets_near(bullet_pool, item_pool, player_pool, 0, 100 * PX, 32);
  EXPECT_EQ(live_of(STATE_ACTIVE), 1);
  EXPECT_EQ(GameStats[CHAIN_COUNT], 0);
}

TEST_F(BulletTest, GoldNeverTakesTheLastSixteenItemSlots) {
  // This leaves 17 free item slots. All three bullets still die, but only one gold item is added,
  // because the last 16 slots stay free.
  for (int j = 0; j < item_pool.slot_count - 17; ++j) item_pool.state[j] = STATE_ACTIVE;
  for (int k = 0; k < 3; ++k) place(k * PX, 100 * PX);
  cancel_bullets_near(bullet_pool, item_pool, player_pool, 0, 100 * PX, 32);
  EXPECT_EQ(live_of(STATE_DYING), 3);
  EXPECT_EQ(count_live(item_pool), item_pool.slot_count - 16);
}

TEST_F(BulletTest, KindSixteenBurstsIntoARingAndLeavesAboveTheScreen) {
  // Speed 40 drops by 2 per frame and reaches 0 by frame 20. On frame 31 the bullet is freed and
  // 32 kind 4 bullets appear at angle steps of 32, a full circle of 1024.
  const int s = fire_bullet(0, 100 * PX, 40, 256, 16, 0, 1);
  for (int f = 1; f <= 30; ++f) update();
  EXPECT_EQ(bullet_pool.speed[s], 0);  // 40 slowed by 2 a frame, not below 0
  EXPECT_EQ(live_of(STATE_ACTIVE), 1);
  update();
  EXPECT_EQ(bullet_pool.state[s], STATE_FREE);  // sent 512 px above the screen, out at once
  EXPECT_EQ(live_of(STATE_STARTING), 32);
  for (int j = 0; j < bullet_pool.slot_count; ++j)
    if (bullet_pool.state[j] == STATE_STARTING) {
      EXPECT_EQ(bullet_pool.kind[j], 4);
      EXPECT_EQ(bullet_pool.age[j], 3);  // delay 4, first waiting step in the same frame
      EXPECT_EQ(bullet_pool.speed[j], 16);
      EXPECT_EQ(bullet_pool.angle[j] % 32, 0);
    }
}

TEST_F(BulletTest, KindTwentyFiresFiftyAimedBulletsOnItsTwentyFourthFrame) {
  // Nothing spawns for 23 frames. The 24th update frees the bullet and fires 50, and exactly one
  // kind 5 bullet at speed 32 aims at 255, the angle straight down.
  const int s = fire_bullet(0, 100 * PX, 0, 256, 20, 0, 1);
  for (int f = 1; f <= 23; ++f) update();
  EXPECT_EQ(live_of(STATE_STARTING), 0);
  update();
  EXPECT_EQ(bullet_pool.state[s], STATE_FREE);
  EXPECT_EQ(live_of(STATE_STARTING) + live_of(STATE_ACTIVE), 50);
  // The middle of the fan points at the ship straight below (aim 255).
  int at_aim = 0;
  for (int j = 0; j < bullet_pool.slot_count; ++j)
    if (bullet_pool.kind[j] == 5 && bullet_pool.speed[j] == 32) at_aim += bullet_pool.angle[j] == 255;
  EXPECT_EQ(at_aim, 1);
}

TEST_F(BulletTest, KindTwentySixTurnsByTheParityOfItsSpeed) {
  // Even speed 20 turns +16 per frame with sprite 11. Odd speed 21 drops to 20 on the first
  // update, then turns -16 with sprite 12.
  const int even = fire_bullet(0, 100 * PX, 20, 256, 26, 0, 1);
  const int odd = fire_bullet(0, 100 * PX, 21, 256, 26, 0, 1);
  update();
  EXPECT_EQ(bullet_pool.speed[odd], 20);
  EXPECT_EQ(bullet_pool.sprite[even], 11);
  EXPECT_EQ(bullet_pool.sprite[odd], 12);
  EXPECT_EQ(bullet_pool.angle[even], 256 + 16);
  EXPECT_EQ(bullet_pool.angle[odd], 256 - 16);
  for (int f = 2; f <= 32; ++f) update();
  // After 32 frames the even bullet is at 256 + 512 = 768. The 33rd frame undoes one step.
  EXPECT_EQ(bullet_pool.angle[even], (256 + 32 * 16) % 1024);
  update();  // the 33rd frame turns back
  EXPECT_EQ(bullet_pool.angle[even], (256 + 31 * 16) % 1024);
  EXPECT_EQ(bullet_pool.angle[odd], (256 - 31 * 16 + 1024) % 1024);
}

TEST_F(BulletTest, KindTwentyFourBacksOffThenComesAtTheShip) {
  // By frame 4 reg19 is 1, the bullet is re-aimed from its previous position at the ship, and its
  // speed is -32, so it moves backwards. After another 100 frames its speed has climbed to 64.
  const int s = fire_bullet(100 * PX, 100 * PX, 3, 0, 24, 0, 1);
  for (int f = 1; f <= 4; ++f) update();
  EXPECT_EQ(bullet_pool.reg19[s], 1);
  EXPECT_EQ(bullet_pool.angle[s], angle_to(bullet_pool.x[s] - bullet_pool.vx[s], bullet_pool.y[s] - bullet_pool.vy[s], 0, 400 * PX));
  EXPECT_EQ(bullet_pool.speed[s], -32);
  for (int f = 0; f < 100; ++f) update();
  EXPECT_EQ(bullet_pool.speed[s], 64);
}
