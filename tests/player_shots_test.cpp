/*
 * Checks the player's shots: each character's volley in both modes, phase wrap and tilt, pod shots
 * and a full pool, shoot-in scoring by age, piercing damage decay, armour, the vanish, wall and
 * top-edge shielding, the kill sequence, character 4's burst, and shots leaving the field.
 * ShotTest rebuilds the world with the ship at (0, 400 px). Its helpers write shots and enemies
 * straight into pool slots, and update() runs one update_shots over world_pools(). The last test
 * compares update_shots against a plain loop of every starting shot against every enemy in slot
 * order, across several layouts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "base/globals.h"
#include "base/mathutil.h"
#include "player/aim.h"
#include "player/items.h"
#include "player/primitives.h"
#include "player/ship.h"
#include "player/shots.h"
#include "records/save_files.h"
#include "world/hit_class.h"
#include "world/map.h"
#include "world_test_support.h"

using namespace q4;

namespace {
constexpr int PX = 1024;
// 98304 and 131072 are 1.5 and 2 times the 65536 that place_shot uses as a shot's scale.
constexpr int S15 = 98304, S2 = 131072;

class ShotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    build_trig_tables();
    q4test::fresh_world(1);
    std::memset(config_options, 0, sizeof config_options);
    // Both rates are 10, and the shoot-in test gets 30 points for a first-frame hit at these
    // values.
    GameStats[DIFFICULTY] = 1;
    GameStats[STAGE_INDEX] = 1;
    GameStats[EXTEND_STEP] = 1000000;
    std::memset(StageScores, 0, sizeof StageScores);
    difficulty_rate = 10;
    item_score_rate = 10;
    seed_random(1);
    player_pool.x[0] = 0;
    player_pool.y[0] = 400 * PX;
    player_pool.half_w[0] = player_pool.half_h[0] = 4;
  }
  static void update() { update_shots(shot_pool, world_pools()); }
  // A still shot of a kind at (x, y).
  static int place_shot(int kind, int x, int y, int damage) {
    // Leaves the shot in STATE_STARTING, the state the hit test needs, with speed 0 so it stays
    // where it is placed.
    ObjectPool& p = shot_pool;
    const int s = allocate_slot(p, STATE_STARTING);
    p.kind[s] = kind;
    p.x[s] = x;
    p.y[s] = y;
    p.angle[s] = 768;
    p.speed[s] = 0;
    p.damage[s] = damage;
    p.points[s] = SHOT_LAUNCH_POINTS;
    p.half_w[s] = p.half_h[s] = 8;
    p.scale[s] = 65536;
    p.alpha[s] = 255;
    return s;
  }
  static int place_enemy(int slot, int x, int y, int hp, int half = 16, int layer = 4) {
    // Class 2 is hittable. Points 0 means a kill adds nothing to the destruction score unless a
    // test sets them.
    ObjectPool& e = enemy_pool;
    e.state[slot] = STATE_ACTIVE;
    e.x[slot] = x;
    e.y[slot] = y;
    e.hp[slot] = hp;
    e.half_w[slot] = e.half_h[slot] = half;
    e.hit_class[slot] = 2;
    e.layer[slot] = layer;
    e.points[slot] = 0;
    return slot;
  }
};

// dx and dy are offsets from the ship in whole pixels, scaled by PX when checked.
struct Want { int angle, dx, dy, kind, sprite, scale, speed, damage; };
struct VolleyCase {
  int character, mode;
  int cooldown;
  std::vector<Want> shots;
};
}  // namespace

TEST_F(ShotTest, EveryCharactersVolley) {
  // Phase 0 before the volley, game frame 100 (100 mod 13 = 9, mod 17 = 15: shuffle 2 and 7).
  const VolleyCase cases[] = {
      {0, 0, 4, {{768, 0, 0, 0, 5, S15, 128, 10}, {744, -8, -8, 0, 5, S15, 128, 10},
                 {792, 8, -8, 0, 5, S15, 128, 10}}},
      {0, 1, 3, {{768, -31, 1, 3, 2, S2, 8, 13}, {768, 31, 1, 3, 2, S2, 8, 13}}},
      {1, 0, 4, {{780, 24, -8, 0, 1, S15, 128, 10}, {772, 8, 0, 0, 1, S15, 128, 10},
                 {764, -8, 0, 0, 1, S15, 128, 10}, {756, -24, -8, 0, 1, S15, 128, 10}}},
      {1, 1, 3, {{768, 16, -8, 1, 3, S2, 96, 9}, {768, -16, -8, 1, 3, S2, 96, 9}}},
      {2, 0, 4, {{768, -8, 29, 3, 8, S15, 128, 10}, {768, 0, 0, 3, 8, S15, 128, 10},
                 {768, 8, 29, 3, 8, S15, 128, 10}}},
      {2, 1, 2, {{672, -6, -8, 4, 6, S15, 124, 48}}},
      {3, 0, 10, {{720, 0, -8, 5, 7, S15, 64, 32}}},
      {3, 1, 4, {{744, 0, -64, 6, 9, S15, 48, 6}}},
      {4, 0, 6, {{768, 0, -8, 0, 5, S15, 128, 40}}},
      {4, 1, 60, {{768, 0, -8, 7, 4, S15, 56, 64}}},
      {5, 0, 3, {{679, 0, -8, 9, 5, S2, 64, 14}, {793, 0, -8, 9, 5, S2, 64, 14},
                 {768, 29, 0, 9, 5, S2, 64, 14}, {768, -29, 0, 9, 5, S2, 64, 14},
                 {743, 0, -8, 9, 5, S2, 64, 14}, {857, 0, -8, 9, 5, S2, 64, 14}}},
      {5, 1, 3, {{768, -29, 1, 10, 2, S2, 8, 8}, {768, 29, 1, 10, 2, S2, 8, 8}}},
  };
  // Each case resets the pool, phase and frame, so the shot at index i sits in slot i.
  for (const VolleyCase& c : cases) {
    reset_pool(shot_pool);
    player_pool.kind[0] = c.character;
    GameStats[SHOT_PHASE] = 0;
    replay_frame = 100;
    fire_volley(shot_pool, c.mode, player_pool);
    const std::string what = "character " + std::to_string(c.character) + " mode " + std::to_string(c.mode);
    EXPECT_EQ(GameStats[SHOT_COOLDOWN], c.cooldown) << what;
    ASSERT_EQ(count_live(shot_pool), (int)c.shots.size()) << what;
    for (size_t i = 0; i < c.shots.size(); ++i) {
      const Want& w = c.shots[i];
      const ObjectPool& p = shot_pool;
      const int s = (int)i;
      EXPECT_EQ(p.angle[s], w.angle) << what << " shot " << i;
      EXPECT_EQ(p.draw_angle[s], w.angle) << what << " shot " << i;
      EXPECT_EQ(p.x[s], w.dx * PX) << what << " shot " << i;
      EXPECT_EQ(p.y[s], 400 * PX + w.dy * PX) << what << " shot " << i;
      EXPECT_EQ(p.kind[s], w.kind) << what << " shot " << i;
      EXPECT_EQ(p.sprite[s], w.sprite) << what << " shot " << i;
      EXPECT_EQ(p.scale[s], w.scale) << what << " shot " << i;
      EXPECT_EQ(p.speed[s], w.speed) << what << " shot " << i;
      EXPECT_EQ(p.damage[s], w.damage) << what << " shot " << i;
      // Velocity is the trig table value times speed, with no other scaling.
      EXPECT_EQ(p.vx[s], cos_table[w.angle] * w.speed) << what << " shot " << i;
      EXPECT_EQ(p.vy[s], sin_table[w.angle] * w.speed) << what << " shot " << i;
      // Every shot launches with 31 points, the value that shrinks with age for shoot-in scoring.
      EXPECT_EQ(p.points[s], 31);
      EXPECT_EQ(p.half_w[s], 8);
      EXPECT_EQ(p.additive[s], w.kind == 1 ? 1 : 0);
      // Kind 1 keeps its launch x in tx, and only kind 1 draws additive.
      if (w.kind == 1) EXPECT_EQ(p.tx[s], w.dx * PX);
    }
  }
}

TEST_F(ShotTest, PhaseStepsWrapAndTiltTurnsCharacterOnesShots) {
  player_pool.kind[0] = 0;
  // Phase 62 steps to 0 after the volley, so the phase wraps.
  GameStats[SHOT_PHASE] = 62;
  fire_volley(shot_pool, 0, player_pool);
  EXPECT_EQ(GameStats[SHOT_PHASE], 0);
  EXPECT_EQ(shot_pool.angle[1], 768);  // no spread at phase 0
  reset_pool(shot_pool);
  player_pool.kind[0] = 1;
  player_pool.draw_angle[0] = 968;  // leaning left
  fire_volley(shot_pool, 0, player_pool);
  // Character 1 adds the ship's lean to each angle modulo 1024: 968 + 780 = 1748, which is 724.
  EXPECT_EQ(shot_pool.angle[0], (968 + 780) % 1024);
  EXPECT_EQ(shot_pool.angle[3], (968 + 756) % 1024);
}

TEST_F(ShotTest, PodsAddOneShotEachAndAFullPoolDropsTheRest) {
  player_pool.kind[0] = 4;
  for (int k : {1, 3}) {
    player_pool.state[k] = STATE_ACTIVE;
    player_pool.x[k] = k * 10 * PX;
    player_pool.y[k] = 300 * PX;
  }
  player_pool.state[4] = STATE_DYING;  // a falling pod still fires
  player_pool.x[4] = 77 * PX;
  // Character 4's charged volley is one shot in slot 0. Each pod adds a kind-3 shot of damage 4 at
  // its own x and 16 px above it (300 to 284 px). This includes the dying pod in slot 4.
  fire_volley(shot_pool, 1, player_pool);
  ASSERT_EQ(count_live(shot_pool), 4);
  struct Pod { int slot, x; };
  for (Pod pod : {Pod{1, 10 * PX}, Pod{2, 30 * PX}, Pod{3, 77 * PX}}) {
    EXPECT_EQ(shot_pool.kind[pod.slot], 3);
    EXPECT_EQ(shot_pool.sprite[pod.slot], 0);
    EXPECT_EQ(shot_pool.speed[pod.slot], 8);
    EXPECT_EQ(shot_pool.scale[pod.slot], S15);
    EXPECT_EQ(shot_pool.damage[pod.slot], 4);
    EXPECT_EQ(shot_pool.x[pod.slot], pod.x);
  }
  EXPECT_EQ(shot_pool.y[1], 284 * PX);

  reset_pool(shot_pool);
  player_pool.kind[0] = 5;
  GameStats[SHOT_PHASE] = 0;
  // Only slots 0 and 1 are free, so character 5 gets just the first two of its six shots. The
  // cooldown is set all the same.
  for (int s = 2; s < shot_pool.slot_count; ++s) shot_pool.state[s] = STATE_ACTIVE;
  fire_volley(shot_pool, 0, player_pool);
  EXPECT_EQ(shot_pool.kind[0], 9);
  EXPECT_EQ(shot_pool.angle[0], 679);
  EXPECT_EQ(shot_pool.angle[1], 793);  // the first two of six; no pod shots
  EXPECT_EQ(GameStats[SHOT_COOLDOWN], 3);
}

TEST_F(ShotTest, ShootInPointsByAge) {
  struct Case { int hit_frame, points, difficulty_rate, character_rate; };
  // One hit each time. With both rates 10 a hit on frame 1 scores 30, falling by one a frame to 1
  // on frame 30. Frame 31 scores 0, frame 32 scores 1 and frame 33 scores 0. Rates 15 and 5 give
  // 22 and rates 5 and 5 give 7.
  const Case cases[] = {{1, 30, 10, 10}, {2, 29, 10, 10}, {30, 1, 10, 10}, {31, 0, 10, 10},
                        {32, 1, 10, 10}, {33, 0, 10, 10}, {1, 22, 15, 5},  {1, 7, 5, 5}};
  for (const Case& c : cases) {
    reset_pool(shot_pool);
    reset_pool(enemy_pool);
    std::memset(StageScores, 0, sizeof StageScores);
    difficulty_rate = c.difficulty_rate;
    item_score_rate = c.character_rate;
    place_shot(0, 0, 200 * PX, 1);
    place_enemy(0, 0, 200 * PX, 1000000);
    // A starting enemy is never hit, so the shot ages frame by frame until the enemy turns active.
    enemy_pool.state[0] = STATE_STARTING;  // not hittable until its frame
    for (int f = 1; f <= c.hit_frame; ++f) {
      if (f == c.hit_frame) enemy_pool.state[0] = STATE_ACTIVE;
      update();
    }
    EXPECT_EQ(StageScores[1][SCORE_SHOOT_IN], c.points) << "frame " << c.hit_frame;
    EXPECT_EQ(enemy_pool.hp[0], 1000000 - 1);
  }
}

TEST_F(ShotTest, PiercingDamageFallsByOneAHitDownToOne) {
  // A kind-8 shot loses one damage before each hit, so the first enemy takes 31 and the next, in
  // the same frame, takes 30. The shot stays starting.
  const int s = place_shot(8, 0, 200 * PX, 32);
  place_enemy(0, 0, 200 * PX, 100000);
  place_enemy(5, 0, 200 * PX, 100000);
  update();
  EXPECT_EQ(enemy_pool.hp[0], 100000 - 31);
  EXPECT_EQ(enemy_pool.hp[5], 100000 - 30);  // the same frame, the next enemy
  EXPECT_EQ(shot_pool.state[s], STATE_STARTING);
  // 41 updates in all against two enemies make 82 hits. The damage runs 31 down to 1 over 31 hits,
  // a total of 496 = 31 * 32 / 2; the other 51 hits take 1 each.
  for (int f = 0; f < 40; ++f) update();
  EXPECT_EQ(shot_pool.damage[s], 1);
  // 82 hits over the two enemies: 31, 30, ..., 1, then 1 a hit.
  EXPECT_EQ(enemy_pool.hp[0] + enemy_pool.hp[5], 200000 - 31 * 32 / 2 - (82 - 31));
}

TEST_F(ShotTest, AShotStrikesAnArmouredEnemyWithoutHarm) {
  // Armour absorbs any damage, even 5000: hp and state stay unchanged while the flash, the score
  // and the shot's vanish happen as on any hit.
  for (int damage : {10, 5000}) {
    const int s = place_shot(0, 0, 200 * PX, damage);
    place_enemy(0, 0, 200 * PX, 1000);
    enemy_pool.hit_class[0] = HIT_ARMOURED;
    const int score = GameStats[SCORE];
    update();
    EXPECT_EQ(enemy_pool.hp[0], 1000) << damage;
    EXPECT_EQ(enemy_pool.state[0], STATE_ACTIVE) << damage;
    EXPECT_EQ(enemy_pool.flash[0], 63) << damage;
    EXPECT_GT(GameStats[SCORE], score) << "the hit scores as any hit does";
    EXPECT_EQ(shot_pool.state[s], STATE_DYING);
    shot_pool.state[s] = STATE_FREE;
  }
}

TEST_F(ShotTest, ANonPiercingShotHitsOneEnemyAndVanishes) {
  // A non-piercing shot hits only the lowest enemy slot it overlaps and turns dying at animation
  // frame 4.
  const int s = place_shot(0, 0, 200 * PX, 10);
  place_enemy(0, 0, 200 * PX, 1000);
  place_enemy(1, 0, 200 * PX, 1000);
  update();
  EXPECT_EQ(enemy_pool.hp[0], 990);
  EXPECT_EQ(enemy_pool.hp[1], 1000);
  EXPECT_EQ(enemy_pool.flash[0], 63);
  EXPECT_EQ(shot_pool.state[s], STATE_DYING);
  EXPECT_EQ(shot_pool.anim_frame[s], 4);
  // The vanish plays out and frees the slot without hitting again.
  int frames = 0;
  while (shot_pool.state[s] != STATE_FREE && frames < 100) {
    update();
    ++frames;
  }
  // The test expects 19 more updates before the slot is freed, with no second hit.
  EXPECT_EQ(frames, 19);  // frames 4..7 of five steps, the first begun on the hit
  EXPECT_EQ(enemy_pool.hp[0], 990);
}

TEST_F(ShotTest, WallsShieldGroundEnemiesAndTheTopEdgeShieldsEveryone) {
  // Fills the layer above ground_layer with tile 7 everywhere.
  for (int c = 0; c < MAP_COLUMNS; ++c)
    for (int r = 0; r < MAP_ROWS; ++r) map_tiles[c][r][ground_layer + 1] = 7;
  // A ground enemy (layer 3) under a wall is shielded, an air enemy (layer 4) is not. An enemy
  // whose lower edge, y plus half, comes to exactly -20 + 20 = 0 px is shielded; one more pixel of
  // height puts it in play.
  struct Case { const char* what; int layer, y, half, hit; };
  const Case cases[] = {
      {"ground enemy under a wall", 3, 200 * PX, 16, 0},
      {"air enemy over a wall", 4, 200 * PX, 16, 1},
      {"lower edge on the top edge", 4, -20 * PX, 20, 0},
      {"lower edge just below the top", 4, -20 * PX, 21, 1},
  };
  for (const Case& c : cases) {
    reset_pool(shot_pool);
    reset_pool(enemy_pool);
    // For the top-edge cases the shot sits at 2 px, so its box overlaps the enemy's lower edge.
    place_shot(0, 0, c.y > 0 ? c.y : 2 * PX, 10);
    place_enemy(0, 0, c.y, 1000, c.half, c.layer);
    update();
    EXPECT_EQ(enemy_pool.hp[0], c.hit ? 990 : 1000) << c.what;
  }
  // Without the wall the ground enemy is hit.
  for (int c = 0; c < MAP_COLUMNS; ++c)
    for (int r = 0; r < MAP_ROWS; ++r) map_tiles[c][r][ground_layer + 1] = TILE_NONE;
  // Clearing the wall layer back to TILE_NONE lets the same layer-3 enemy be hit.
  reset_pool(shot_pool);
  place_shot(0, 0, 200 * PX, 10);
  place_enemy(0, 0, 200 * PX, 1000, 16, 3);
  update();
  EXPECT_EQ(enemy_pool.hp[0], 990);
}

TEST_F(ShotTest, KillSequence) {
  config_options[OPT_EFFECTS] = 1;
  place_shot(0, 0, 200 * PX, 10);
  // 5 hp against 10 damage: the enemy dies on the first hit.
  place_enemy(3, 0, 200 * PX, 5, 16);
  enemy_pool.points[3] = 500;
  enemy_pool.drop_small[3] = 2;
  // One bullet inside the 32 px cancel radius, one outside.
  bullet_pool.state[0] = STATE_ACTIVE;
  bullet_pool.x[0] = 20 * PX;
  bullet_pool.y[0] = 200 * PX;
  bullet_pool.state[1] = STATE_ACTIVE;
  bullet_pool.x[1] = 32 * PX;
  bullet_pool.y[1] = 200 * PX;
  update();
  const ObjectPool& e = enemy_pool;
  EXPECT_EQ(e.state[3], STATE_DYING);
  // A kill sets flash 128, death_timer 0 and a spin between -4 and 3. It scores 500 for
  // destruction plus 30 for shoot-in and starts a chain of 1.
  EXPECT_EQ(e.flash[3], 128);
  EXPECT_EQ(e.death_timer[3], 0);
  EXPECT_GE(e.spin[3], -4);
  EXPECT_LE(e.spin[3], 3);
  EXPECT_EQ(StageScores[1][SCORE_DESTRUCTION], 500);
  EXPECT_EQ(StageScores[1][SCORE_SHOOT_IN], 30);
  EXPECT_EQ(bullet_pool.state[0], STATE_DYING);
  EXPECT_EQ(bullet_pool.state[1], STATE_ACTIVE);
  EXPECT_EQ(GameStats[CHAIN_COUNT], 1);
  int gauge = 0, gold = 0;
  for (int s = 0; s < item_pool.slot_count; ++s) {
    if (item_pool.state[s] == STATE_FREE) continue;
    gauge += item_pool.kind[s] == ITEM_GAUGE;
    gold += item_pool.kind[s] == ITEM_GOLD;
  }
  // drop_small 2 gives two gauge items, and one gold item comes as well.
  EXPECT_EQ(gauge, 2);
  EXPECT_EQ(gold, 1);
  int popups = 0;
  for (int s = 0; s < explosion_pool.slot_count; ++s)
    if (explosion_pool.state[s] != STATE_FREE && explosion_pool.kind[s] == EFFECT_POPUP) {
      ++popups;
      // One popup shows the 500 kill value with POPUP_PLUS.
      EXPECT_EQ(explosion_pool.reg19[s], 500);
      EXPECT_EQ(explosion_pool.reg20[s], POPUP_PLUS);
    }
  EXPECT_EQ(popups, 1);
  EXPECT_GT(count_live(explosion_pool), 8);  // the explosion's fragments and debris
}

TEST_F(ShotTest, CharacterFoursChargedShotBurstsAndHitsForSixtyFrames) {
  player_pool.kind[0] = 4;
  // Character 4's charged volley: a single shell in slot 0.
  fire_volley(shot_pool, 1, player_pool);
  place_enemy(0, 0, 200 * PX, 1000000, 300);
  enemy_pool.state[0] = STATE_STARTING;  // the shell flies past untouched
  // After 56 updates the shell has slowed to speed 0 and is still the only live shot.
  for (int f = 1; f <= 56; ++f) update();
  EXPECT_EQ(shot_pool.speed[0], 0);
  EXPECT_EQ(count_live(shot_pool), 1);
  // Frame 57: the speed drops below 0, the shell vanishes untested and its burst is born in
  // the next slot, which gets its first step in the same frame.
  enemy_pool.state[0] = STATE_ACTIVE;
  const int burst = 1;
  int hits = 0, widest = 0;
  // From frame 57 the burst in slot 1 hits the enemy on exactly 60 updates and grows to a
  // half-size of 128. By frame 199 both slots are free.
  for (int f = 57; f < 200; ++f) {
    const int hp = enemy_pool.hp[0];
    update();
    if (f == 57) {
      EXPECT_EQ(shot_pool.state[0], STATE_DYING);
      ASSERT_EQ(shot_pool.kind[burst], 8);
      EXPECT_EQ(shot_pool.sprite[burst], SHOT_BURST_SPRITE);
      EXPECT_EQ(shot_pool.additive[burst], 1);
      EXPECT_EQ(shot_pool.x[burst], shot_pool.x[0]);
    }
    hits += enemy_pool.hp[0] < hp;
    if (shot_pool.half_w[burst] > widest) widest = shot_pool.half_w[burst];
  }
  EXPECT_EQ(hits, 60);
  EXPECT_EQ(widest, 128);
  EXPECT_EQ(count_live(shot_pool), 0);
}

TEST_F(ShotTest, ShotsLeavingTheFieldAreFreed) {
  struct Case { int x, y, vx, vy, freed; };
  // Freed only when the new position is past the limit: y ending at -1 px goes and y ending on 0
  // stays. x ending at 344 px stays and one unit more goes. y past 608 px goes.
  const Case cases[] = {{0, 10 * PX, 0, -11 * PX, 1}, {0, 10 * PX, 0, -10 * PX, 0},
                        {343 * PX, 200 * PX, 1 * PX + 1, 0, 1}, {343 * PX, 200 * PX, 1 * PX, 0, 0},
                        {0, 607 * PX, 0, 1 * PX + 1, 1}};
  for (const Case& c : cases) {
    reset_pool(shot_pool);
    const int s = place_shot(2, c.x, c.y, 1);
    // Kind 99 has no step of its own, so the shot only moves by vx and vy.
    shot_pool.kind[s] = 99;  // a kind without a step: plain flight
    shot_pool.vx[s] = c.vx;
    shot_pool.vy[s] = c.vy;
    update();
    EXPECT_EQ(shot_pool.state[s] == STATE_FREE ? 1 : 0, c.freed) << c.x << "," << c.y;
  }
}

namespace {
// The hit rule written plainly: every shot that flies this update, in slot order, against
// every enemy slot in order. Fills the hp, enemy states, shot states and score log one update
// of the game should leave, from the pools as they were before it (`before`) and the shots'
// boxes as they were tested (the pools after it).
struct HitOutcome {
  // hp and enemy_state are indexed by enemy slot. shot_state, shot_damage and log are indexed by
  // shot slot, and log also holds each shot's points and each killed enemy's points in the order
  // they happen.
  std::vector<int> hp, enemy_state, shot_state, shot_damage, log;
};

// Positions and box sizes come from the pools after the update, as they were tested; states, hp
// and damage come from the copies taken before it. A kill earlier in the walk marks the enemy
// dying, so later shots skip it, matching the game's own order.
HitOutcome plain_hits(const ObjectPool& before_enemies, const ObjectPool& before_shots) {
  const ObjectPool& e = enemy_pool;
  const ObjectPool& shots = shot_pool;
  HitOutcome o;
  for (int t = 0; t < e.slot_count; ++t) {
    o.hp.push_back(before_enemies.hp[t]);
    o.enemy_state.push_back(before_enemies.state[t]);
  }
  for (int s = 0; s < shots.slot_count; ++s) {
    o.shot_state.push_back(before_shots.state[s]);
    o.shot_damage.push_back(before_shots.damage[s]);
  }
  for (int s = 0; s < shots.slot_count; ++s) {
    if (before_shots.state[s] != STATE_STARTING) continue;
    const bool pierces = shot_pierces(shots.kind[s]) != 0;
    int damage = before_shots.damage[s];
    for (int t = 0; t < e.slot_count; ++t) {
      if (o.enemy_state[t] != STATE_ACTIVE || e.hit_class[t] == 1) continue;
      // Widened to 64 bits so the huge boxes and far positions in the layouts cannot overflow the
      // sum. An enemy whose lower edge is at or above map_top is skipped.
      if ((long long)e.y[t] + (long long)e.half_h[t] * PX <= (long long)map_top * PX) continue;
      if (!boxes_overlap(shots.x[s], shots.y[s], shots.half_w[s], shots.half_h[s], e.x[t], e.y[t],
                         e.half_w[t], e.half_h[t]))
        continue;
      o.log.push_back(shots.points[s]);
      if (pierces) {
        // The loss comes before the damage is dealt and is held between 1 and 1024: 5000 gives
        // 1024, 32 gives 31, and 0 or -7 give 1.
        damage = clamp(1, damage - 1, 1024);
        o.shot_damage[s] = damage;
      }
      o.hp[t] -= damage;
      // A kill needs hp below 0: an enemy at 5 hit for 5 sits at 0 and stays active.
      if (o.hp[t] < 0) {
        o.enemy_state[t] = STATE_DYING;
        o.log.push_back(e.points[t]);
      }
      if (!pierces) {
        o.shot_state[s] = STATE_DYING;
        break;
      }
    }
  }
  return o;
}

// A tiny generator for the dense layout.
struct Lcg {
  // Each call advances v with a 32-bit multiply-add that wraps around. It then drops the low 8
  // bits and takes the rest modulo the span, giving a value in [lo, hi] inclusive.
  uint32_t v;
  int next(int lo, int hi) {
    v = v * 1103515245u + 12345u;
    return lo + (int)((v >> 8) % (uint32_t)(hi - lo + 1));
  }
};

struct HitLayout {
  const char* name;
  void (*fill)();
};

// Still shots: kind 0 stops at its first hit, kind 8 pierces and grows.
void shot_at(int s, int kind, int x, int y, int damage) {
  // Writes slot s directly instead of allocating one, so each layout controls which slots its
  // shots use. 10 + s tells the shots apart in the points log.
  ObjectPool& p = shot_pool;
  p.state[s] = STATE_STARTING;
  p.kind[s] = kind;
  p.x[s] = x;
  p.y[s] = y;
  p.angle[s] = 768;
  p.damage[s] = damage;
  p.points[s] = 10 + s;  // each shot scores its own value
  p.half_w[s] = p.half_h[s] = 8;
  p.scale[s] = 65536;
  p.alpha[s] = 255;
}

// 100000 + t keeps each enemy's kill points apart from every shot's points in the log.
void enemy_at(int t, int x, int y, int half_w, int half_h, int hp, int hit_class = 2) {
  ObjectPool& e = enemy_pool;
  e.state[t] = STATE_ACTIVE;
  e.x[t] = x;
  e.y[t] = y;
  e.half_w[t] = half_w;
  e.half_h[t] = half_h;
  e.hp[t] = hp;
  e.hit_class[t] = hit_class;
  e.layer[t] = 4;
  e.points[t] = 100000 + t;  // and each enemy its own
}

const HitLayout hit_layouts[] = {
    {"a stack of enemies, some dying at the first hit",
     [] {
       // Enemy slots 40, 77, ..., 447 share one spot. t = 0, 3, 6 and 9 start at 0 hp, so any
       // positive hit kills them.
       for (int t = 0; t < 12; ++t) enemy_at(40 + t * 37, 0, 200 * PX, 16, 16, t % 3 == 0 ? 0 : 25);
       shot_at(0, 0, 0, 200 * PX, 10);
       shot_at(1, 8, 4 * PX, 204 * PX, 12);
       shot_at(2, 0, -4 * PX, 196 * PX, 10);
       shot_at(5, 8, 0, 210 * PX, 3);
       shot_at(9, 0, 20 * PX, 200 * PX, 10);
     }},
    {"huge and wrapped boxes among small ones",
     [] {
       enemy_at(300, 0, 240 * PX, 4000, 4000, 1 << 20);  // a boss bigger than the field
       // Negative half sizes.
       enemy_at(3, 100 * PX, 100 * PX, -5, -5, 50);      // negative sizes read as huge
       enemy_at(511, -200 * PX, 400 * PX, 16777215, 2, 5);
       for (int t = 0; t < 20; ++t) enemy_at(100 + t, (t * 30 - 300) * PX, (t * 20 + 40) * PX, 8, 8, 3);
       for (int s = 0; s < 24; ++s) shot_at(s, s % 3 ? 0 : 8, (s * 26 - 300) * PX, (s * 18 + 20) * PX, 4);
     }},
    {"field edges and far away",
     [] {
       // x at the int extremes, so the overlap test works at the edge of the int range.
       enemy_at(0, 2147483647, 100 * PX, 16, 16, 5);
       enemy_at(1, -2147483647 - 1, 100 * PX, 16, 16, 5);
       enemy_at(2, 335 * PX, 470 * PX, 16, 16, 5);
       enemy_at(3, -335 * PX, 10 * PX, 16, 16, 5);
       enemy_at(4, 0, -16 * PX, 16, 16, 5);      // just above the top: shielded
       enemy_at(5, 40 * PX, -16 * PX + 1, 16, 16, 5);  // one unit lower: in play
       enemy_at(6, 600 * PX, 100 * PX, 300, 16, 5);    // outside, reaching in
       enemy_at(7, 0, 2000 * PX, 16, 1700, 5);         // far below, reaching up
       shot_at(0, 0, 343 * PX, 100 * PX, 1);
       shot_at(1, 8, -343 * PX, 100 * PX, 1);
       shot_at(2, 0, 335 * PX, 470 * PX, 1);
       shot_at(3, 8, -335 * PX, 10 * PX, 1);
       shot_at(4, 0, 0, 1 * PX, 1);
       shot_at(5, 8, 40 * PX, 1 * PX, 1);
       shot_at(6, 0, 310 * PX, 300 * PX, 1);
       shot_at(7, 8, -340 * PX, 500 * PX, 1);
     }},
    {"classes and states that cannot be hit",
     [] {
       // Only slots 4 to 7 can be hit: slot 2 is class 1, and slots 0, 1 and 3 are starting, dying
       // and hidden.
       for (int t = 0; t < 8; ++t) enemy_at(t, 0, 200 * PX, 16, 16, 100, t == 2 ? 1 : 2);
       enemy_pool.state[0] = STATE_STARTING;
       enemy_pool.state[1] = STATE_DYING;
       enemy_pool.state[3] = STATE_HIDDEN;
       shot_at(0, 0, 0, 200 * PX, 5);
       shot_at(1, 8, 0, 200 * PX, 5);
     }},
    {"piercing shots above the damage cap and below one, killing on the way",
     [] {
       // A column of enemies under each shot; every third dies part-way through the walk.
       const int damages[] = {5000, 1026, 1025, 1024, 3, 1, 0, -7};
       // Columns are 80 px apart and the shots have a half-size of 128 px. Each shot reaches its
       // own column and the two next to it, and covers all twelve rows from 90 to 310 px. Rows k =
       // 2, 5, 8 and 11 have 500 hp and can die part-way.
       for (int s = 0; s < 8; ++s) {
         const int x = (s * 80 - 300) * PX;
         shot_at(s, 8, x, 200 * PX, damages[s]);
         shot_pool.half_w[s] = shot_pool.half_h[s] = 128;
         for (int k = 0; k < 12; ++k)
           enemy_at(s * 12 + k, x, (90 + k * 20) * PX, 8, 8, k % 3 == 2 ? 500 : 1 << 20);
       }
     }},
    {"a dense fight",
     [] {
       // Seed 7 lays out 512 enemies, about one in five of class 1, and 128 shots mixing kinds 0
       // and 8.
       Lcg r{7};
       for (int t = 0; t < 512; ++t)
         enemy_at(t, r.next(-400, 400) * PX, r.next(-50, 520) * PX, r.next(1, 64), r.next(1, 64),
                  r.next(0, 40), r.next(0, 4) == 0 ? 1 : 2);
       for (int s = 0; s < 128; ++s)
         shot_at(s, r.next(0, 1) ? 0 : 8, r.next(-340, 340) * PX, r.next(0, 500) * PX, r.next(1, 20));
     }},
};
}  // namespace

// However the enemies are looked up, the shots must hit the same enemies in the same order as
// a plain test of every shot against every enemy.
TEST_F(ShotTest, HitsMatchTestingEveryShotAgainstEveryEnemyInOrder) {
  // Each layout starts from a fresh world and runs three updates, each checked against plain_hits
  // from copies taken just before it.
  for (const HitLayout& layout : hit_layouts) {
    SCOPED_TRACE(layout.name);
    q4test::fresh_world(1);
    GameStats[DIFFICULTY] = 1;
    GameStats[STAGE_INDEX] = 1;
    // Set high enough that no score in these layouts reaches an extend.
    GameStats[EXTEND_STEP] = 1000000000;
    seed_random(1);
    layout.fill();
    auto before_enemies = std::make_unique<ObjectPool>(enemy_pool);
    auto before_shots = std::make_unique<ObjectPool>(shot_pool);
    for (int frame = 0; frame < 3; ++frame) {
      SCOPED_TRACE(frame);
      *before_enemies = enemy_pool;
      *before_shots = shot_pool;
      // Clears the log so only this update's scores are compared.
      std::memset(&PointsLog, 0, sizeof PointsLog);
      update();
      const HitOutcome want = plain_hits(*before_enemies, *before_shots);
      for (int t = 0; t < enemy_pool.slot_count; ++t) {
        ASSERT_EQ(enemy_pool.hp[t], want.hp[t]) << "enemy " << t;
        ASSERT_EQ(enemy_pool.state[t], want.enemy_state[t]) << "enemy " << t;
      }
      for (int s = 0; s < shot_pool.slot_count; ++s) {
        ASSERT_EQ(shot_pool.state[s], want.shot_state[s]) << "shot " << s;
        ASSERT_EQ(shot_pool.damage[s], want.shot_damage[s]) << "shot " << s;
      }
      // The log keeps the last 32 scores: the hits and kills in the order they happened.
      const int kept = want.log.size() < 32 ? (int)want.log.size() : 32;
      for (int k = 0; k < kept; ++k) {
        // PointsLog is a 32-entry ring and index is the next write place. (index - kept + k + 32)
        // % 32 walks from the oldest kept entry: with index 3 and kept 5, k = 0 reads entry 30.
        const int logged = PointsLog.entries[(PointsLog.index - kept + k + 32) % 32];
        ASSERT_EQ(logged, want.log[want.log.size() - kept + k]) << "score " << k << " of " << kept;
      }
    }
  }
}
