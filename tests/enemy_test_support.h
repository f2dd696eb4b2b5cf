// A fixture for tests that drive enemies directly: a fresh world of a stage with the ship at
// the bottom centre, invulnerable, on hard (no cancel silence), and helpers to place, kill,
// count and step enemies.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "base/globals.h"
#include "base/mathutil.h"
#include "enemy/dialogue.h"
#include "enemy/framework.h"
#include "world/stats.h"
#include "records/save_files.h"
#include "world/map.h"
#include "world_test_support.h"

namespace q4test {

using namespace q4;

template <int STAGE>
class EnemyFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    build_trig_tables();
    fresh();
  }
  static void fresh() { fresh_stage(STAGE); }
  // The same world on another stage.
  static void fresh_stage(int stage) {
    q4test::fresh_world(stage);
    std::memset(config_options, 0, sizeof config_options);
    reset_messages();
    seed_random(1);
    player_pool.x[0] = 0;
    player_pool.y[0] = 420 * PX;
    player_pool.half_w[0] = player_pool.half_h[0] = 4;
    GameStats[INVULN_TIMER] = 1000000;  // contact plays no part here
    GameStats[DIFFICULTY] = 2;           // no cancel silence
  }
  static void update() { update_enemies(enemy_pool, world_pools()); }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) update();
  }
  static int place(int slot, int kind, int x = 0, int y = 0) {
    ObjectPool& e = enemy_pool;
    write_common_defaults(e, slot);
    e.kind[slot] = kind;
    e.state[slot] = STATE_STARTING;
    e.x[slot] = x;
    e.y[slot] = y;
    e.group[slot] = 0;
    e.param[slot] = 255;
    return slot;
  }
  static int child(int s, int i) { return enemy_pool.children[s][i]; }
  static void kill(int s) {
    enemy_pool.state[s] = STATE_DYING;
    enemy_pool.death_timer[s] = 0;
    enemy_pool.age[s] = 0;
  }
  static int count(int kind, int state = -1) {
    int n = 0;
    for (int s = 0; s < enemy_pool.slot_count; ++s)
      if (enemy_pool.kind[s] == kind && enemy_pool.state[s] != STATE_FREE &&
          (state < 0 || enemy_pool.state[s] == state))
        ++n;
    return n;
  }
  static int find(int kind) {
    for (int s = 0; s < enemy_pool.slot_count; ++s)
      if (enemy_pool.kind[s] == kind && enemy_pool.state[s] != STATE_FREE) return s;
    return -1;
  }
  static int bullets(int kind = -1) {
    int n = 0;
    for (int s = 0; s < bullet_pool.slot_count; ++s)
      if (bullet_pool.state[s] != STATE_FREE && (kind < 0 || bullet_pool.kind[s] == kind)) ++n;
    return n;
  }
  static void clear_bullets() {
    for (int s = 0; s < bullet_pool.slot_count; ++s) bullet_pool.state[s] = STATE_FREE;
  }
  static int panels() {
    int n = 0;
    for (const MessageRecord& m : message_pool) n += m.active && m.kind == MESSAGE_PANEL;
    return n;
  }
  // Runs until the slot's phase differs from `phase` (or `cap` frames); the frames taken.
  static int until_phase_leaves(int s, int phase, int cap = 5000) {
    int n = 0;
    while (enemy_pool.phase[s] == phase && enemy_pool.state[s] == STATE_ACTIVE && n < cap) {
      update();
      ++n;
    }
    return n;
  }
};

}  // namespace q4test
