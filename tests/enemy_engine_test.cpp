// Spawning, children, groups, the dying sequences and the types whose motion is exact.
#include <algorithm>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "base/globals.h"
#include "base/mathutil.h"
#include "enemy/framework.h"
#include "enemy/spawn.h"
#include "enemy/stage_types.h"
#include "records/save_files.h"
#include "world/map.h"
#include "world/spawn_list.h"
#include "world/stats.h"
#include "world_test_support.h"

using namespace q4;

namespace {

class EnemyEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    build_trig_tables();
    q4test::fresh_world(1);
    std::memset(config_options, 0, sizeof config_options);
    seed_random(1);
    player_pool.x[0] = 0;
    player_pool.y[0] = 400 * PX;
    player_pool.half_w[0] = player_pool.half_h[0] = 4;
    GameStats[INVULN_TIMER] = 1000;  // contact plays no part here
  }
  static void update() { update_enemies(enemy_pool, world_pools()); }
  static int place(int slot, int kind, int state, int x = 0, int y = 200 * PX) {
    ObjectPool& e = enemy_pool;
    write_common_defaults(e, slot);
    e.kind[slot] = kind;
    e.state[slot] = state;
    e.x[slot] = x;
    e.y[slot] = y;
    e.group[slot] = 0;
    return slot;
  }
  static int live() { return count_live(enemy_pool); }
};

// ---- Spawning ------------------------------------------------------------------------

TEST_F(EnemyEngineTest, MapEntriesComeOneAFrameBottomRowFirstLeftFirst) {
  map_tiles[9][60][SPAWN_CODE_LAYER] = 2;     // type 3
  map_tiles[3][60][SPAWN_CODE_LAYER] = 77;    // not in the table: type 0
  map_tiles[0][59][SPAWN_CODE_LAYER] = 112;   // end boss 200, from slot 128 on
  map_tiles[0][59][SPAWN_PARAM_LAYER] = 9;
  map_tiles[5][10][SPAWN_CODE_LAYER] = 0;     // far up the map: not due
  build_spawn_list();
  ASSERT_EQ(spawn_list.spawn_count, 4);
  struct Want {
    int slot, kind, col, param;
  } want[] = {{0, 0, 3, 255}, {1, 3, 9, 255}, {128, 200, 0, 9}};
  for (int f = 0; f < 3; ++f) {
    map_spawn_step(enemy_pool);
    EXPECT_EQ(next_spawn, f + 1);
    const Want& w = want[f];
    EXPECT_EQ(enemy_pool.state[w.slot], STATE_STARTING) << f;
    EXPECT_EQ(enemy_pool.kind[w.slot], w.kind) << f;
    EXPECT_EQ(enemy_pool.x[w.slot], (w.col - 6) * 65536) << f;
    EXPECT_EQ(enemy_pool.y[w.slot], 0) << f;
    EXPECT_EQ(enemy_pool.param[w.slot], w.param) << f;
  }
  for (int f = 0; f < 20; ++f) map_spawn_step(enemy_pool);
  EXPECT_EQ(next_spawn, 3);  // the entry up the map waits for the scroll
  EXPECT_EQ(live(), 3);
}

TEST_F(EnemyEngineTest, AFullPoolDelaysTheEntryAndABossNeverTakesASlotBelowItsFirst) {
  map_tiles[4][60][SPAWN_CODE_LAYER] = 112;
  map_tiles[5][60][SPAWN_CODE_LAYER] = 0;
  build_spawn_list();
  for (int s = 0; s < enemy_pool.slot_count; ++s) enemy_pool.state[s] = STATE_ACTIVE;
  enemy_pool.state[3] = STATE_FREE;  // free, but below the boss's first slot
  for (int f = 0; f < 10; ++f) map_spawn_step(enemy_pool);
  EXPECT_EQ(next_spawn, 0);
  EXPECT_EQ(enemy_pool.state[3], STATE_FREE);
  enemy_pool.state[300] = STATE_FREE;
  map_spawn_step(enemy_pool);
  EXPECT_EQ(next_spawn, 1);
  EXPECT_EQ(enemy_pool.kind[300], 200);
  map_spawn_step(enemy_pool);  // the next entry takes slot 3
  EXPECT_EQ(enemy_pool.kind[3], 0);
  EXPECT_EQ(enemy_pool.state[3], STATE_STARTING);
}

TEST_F(EnemyEngineTest, SpawnCodeTable) {
  struct Case {
    int code, type, first;
  } cases[] = {{0, 0, 0},       {1, 1, 0},      {16, 88, 0},    {32, 91, 0},    {38, 54, 128},
               {112, 200, 128}, {115, 270, 64}, {128, 8, 0},    {180, 42, 128}, {244, 494, 64},
               {3, 0, 0},       {111, 0, 0},    {254, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(spawn_code(c.code).type, c.type) << c.code;
    EXPECT_EQ(spawn_code(c.code).first_slot, c.first) << c.code;
  }
}

// ---- Children ------------------------------------------------------------------------

TEST_F(EnemyEngineTest, ChildSearchAndTheFailedMark) {
  struct Case {
    const char* what;
    int parent, direction, offset, busy_from, busy_to, want;  // want -1: the search fails
  } cases[] = {
      {"up from the parent", 100, 1, 0, 0, -1, 101},
      {"down from the parent", 100, -1, 0, 0, -1, 99},
      {"offset", 100, 1, 10, 0, -1, 111},
      {"odd direction counts as up", 100, 7, 0, 0, -1, 101},
      {"skips busy slots", 100, 1, 0, 101, 105, 106},
      {"the last slot is never taken", 100, 1, 0, 101, 510, -1},
      {"slots 1 and 0 are never taken", 100, -1, 0, 2, 99, -1},
      {"start past the end going up", 505, 1, 10, 0, -1, -1},
      {"start past the end going down", 505, -1, 10, 0, -1, -1},
  };
  for (const Case& c : cases) {
    q4test::fresh_world(1);
    ObjectPool& e = enemy_pool;
    place(c.parent, 200, STATE_ACTIVE);
    e.group[c.parent] = 42;
    for (int s = c.busy_from; s <= c.busy_to; ++s)
      if (s != c.parent) e.state[s] = STATE_ACTIVE;
    const int before = live();
    const int got = spawn_child_enemy(e, 2, c.parent, c.direction, 1, c.offset);
    EXPECT_EQ(got, c.want) << c.what;
    if (c.want < 0) {
      EXPECT_EQ(e.reg19[c.parent], CHILD_FAILED) << c.what;
      EXPECT_EQ(live(), before) << c.what;
      continue;
    }
    EXPECT_EQ(e.reg19[c.parent], 0) << c.what;
    EXPECT_EQ(e.kind[got], 2) << c.what;
    EXPECT_EQ(e.state[got], STATE_ACTIVE) << c.what;  // escorts start active
    EXPECT_EQ(e.hp[got], 32) << c.what;
    EXPECT_EQ(e.hit_class[got], 10) << c.what;
    EXPECT_EQ(e.parent[got], c.parent) << c.what;
    EXPECT_EQ(e.group[got], 42) << c.what;
    EXPECT_EQ(e.children[c.parent][1], got) << c.what;
  }
}

TEST_F(EnemyEngineTest, ChildTypesAbove498GetOnlyTheDefaults) {
  place(10, 200, STATE_ACTIVE);
  const int c = spawn_child_enemy(enemy_pool, 4000, 10, 1, 0, 0);
  ASSERT_EQ(c, 11);
  EXPECT_EQ(enemy_pool.state[c], STATE_FREE);
  EXPECT_EQ(enemy_pool.scale[c], 65536);
  EXPECT_EQ(enemy_pool.half_w[c], 32);
}

// ---- Groups --------------------------------------------------------------------------

TEST_F(EnemyEngineTest, GroupKillAndRemoval) {
  ObjectPool& e = enemy_pool;
  for (int s : {10, 20, 30}) {
    place(s, 0, STATE_ACTIVE);
    e.group[s] = 5;
    e.points[s] = 700;
    e.drop_small[s] = 3;
  }
  e.state[30] = STATE_DYING;
  e.death_timer[30] = 17;
  place(40, 0, STATE_ACTIVE);
  e.group[40] = 6;
  kill_group(e, 20);
  for (int s : {10, 20}) {
    EXPECT_EQ(e.state[s], STATE_DYING) << s;
    EXPECT_EQ(e.points[s], 0) << s;
    EXPECT_EQ(e.drop_small[s], 0) << s;
    EXPECT_EQ(e.death_timer[s], 0) << s;
    EXPECT_GE(e.spin[s], -4) << s;
    EXPECT_LE(e.spin[s], 3) << s;
  }
  EXPECT_EQ(e.death_timer[30], 17);  // already dying: left alone
  EXPECT_EQ(e.points[30], 700);
  EXPECT_EQ(e.state[40], STATE_ACTIVE);
  remove_group(e, 10);
  for (int s : {10, 20, 30}) {
    EXPECT_EQ(e.state[s], STATE_FREE) << s;
    EXPECT_EQ(e.group[s], 0) << s;
  }
  EXPECT_EQ(e.state[40], STATE_ACTIVE);
  EXPECT_EQ(e.group[40], 6);
}

// ---- Dying sequences -----------------------------------------------------------------

TEST_F(EnemyEngineTest, EachDyingSequenceFreesItsSlotOnItsFrame) {
  struct Case {
    int kind, end;
  } cases[] = {
      {0, SMALL_END},       {2, SMALL_END},  {3, SMALL_END},         {51, SMALL_BLAST_END},
      {54, SMALL_BLAST_END}, {66, SMALL_BLAST_END}, {102, SMALL_BLAST_END}, {124, SMALL_BLAST_END},
      {480, SHORT_END},     {486, SHORT_END}, {487, LARGE_END},      {89, LARGE_END},
      {201, LARGE_END},     {206, LARGE_END}, {9, TURRET_WRECK_END}, {12, TURRET_WRECK_END},
      {1, 121},             {91, 121},        {88, LARGE_END},       {42, -1},
  };
  for (const Case& c : cases) {
    q4test::fresh_world(1);
    const int s = place(5, c.kind, STATE_DYING);
    enemy_pool.group[s] = 9;
    enemy_pool.hp[s] = -1;
    enemy_pool.parent[s] = 5;
    int frame = 0;
    while (enemy_pool.state[s] == STATE_DYING && frame < 400) {
      ++frame;
      update();
    }
    if (c.end < 0) {
      EXPECT_EQ(enemy_pool.state[s], STATE_DYING) << type_name(c.kind) << " lies until it scrolls away";
      continue;
    }
    EXPECT_EQ(frame, c.end) << type_name(c.kind);
    EXPECT_EQ(enemy_pool.state[s], STATE_FREE) << type_name(c.kind);
  }
}

TEST_F(EnemyEngineTest, AGroundWreckTakesItsTurretAndLeavesWithTheMap) {
  ObjectPool& e = enemy_pool;
  const int v = place(5, 8, STATE_DYING, 0, 400 * PX);
  e.group[v] = 3;
  const int t = place(6, 9, STATE_ACTIVE, 0, 400 * PX);
  e.group[t] = 3;
  e.parent[t] = v;
  map_pool.vy[ground_layer] = PX;  // the map scrolls a pixel a frame
  update();
  EXPECT_EQ(e.state[t], STATE_DYING);
  EXPECT_EQ(e.layer[v], 1);
  int frame = 1;
  while (e.state[v] != STATE_FREE && frame < 1000) {
    ++frame;
    update();
  }
  // y passes 64 pixels below the bottom: 400 + 69 (the map) + 69 x 70 / 64 (falling) > 544.
  EXPECT_EQ(frame, 69);
}

// Wrecks on the ground shrink, turn and fall like every other dying enemy, while riding the
// map.
TEST_F(EnemyEngineTest, WrecksShrinkTurnAndFall) {
  ObjectPool& e = enemy_pool;
  for (int kind : {8, 9, 10, 11, 12, 13, 14, 15, 24}) {
    SCOPED_TRACE(kind);
    q4test::fresh_world(1);
    const int s = place(5, kind, STATE_DYING, 0, 100 * PX);
    e.spin[s] = -3;
    map_pool.vy[ground_layer] = PX;
    const int n = 10;
    for (int f = 0; f < n; ++f) update();
    ASSERT_EQ(e.state[s], STATE_DYING);
    EXPECT_EQ(e.layer[s], 1);
    EXPECT_EQ(e.scale[s], 65536 - 128 * n);
    EXPECT_EQ(e.draw_angle[s], 1024 - 3 * n);
    EXPECT_EQ(e.vy[s], 32 * n);
    EXPECT_EQ(e.y[s], 100 * PX + n * PX + 32 * n * (n + 1) / 2);
  }
}

TEST_F(EnemyEngineTest, AChildOfAKilledParentDiesWorthNothing) {
  ObjectPool& e = enemy_pool;
  const int p = place(5, 1, STATE_ACTIVE);
  e.group[p] = 2;
  e.phase[p] = 1;
  const int c = spawn_child_enemy(e, 2, p, 1, 0, 0);
  ASSERT_GT(c, p);
  e.state[p] = STATE_DYING;  // shot down by a group kill
  e.hp[c] = 1000;
  update();
  EXPECT_EQ(e.state[c], STATE_DYING);
  EXPECT_EQ(e.points[c], 0);
}

// ---- Types ---------------------------------------------------------------------------

TEST_F(EnemyEngineTest, Type0IsALineOfEight24FramesApart) {
  place(0, 0, STATE_STARTING, 100 * PX, 0);
  update();
  ObjectPool& e = enemy_pool;
  std::vector<int> slots;
  for (int s = 0; s < e.slot_count; ++s)
    if (e.state[s] == STATE_ACTIVE && e.kind[s] == 0) slots.push_back(s);
  ASSERT_EQ(slots.size(), 8u);
  for (int s : slots) {
    EXPECT_EQ(e.x[s], 100 * PX);
    EXPECT_EQ(e.y[s], -131072);
    EXPECT_EQ(e.ax[s], -1);  // weaves toward the centre line
    EXPECT_EQ(e.hp[s], 10);
    EXPECT_EQ(e.hit_class[s], 10);
  }
  std::vector<int> first_move(8, -1);
  for (int f = 2; f < 300; ++f) {
    update();
    for (int i = 0; i < 8; ++i)
      if (first_move[i] < 0 && e.y[slots[i]] != -131072) first_move[i] = f;
  }
  for (int i = 2; i < 8; ++i) EXPECT_EQ(first_move[i] - first_move[i - 1], 24) << i;
  EXPECT_GT(first_move[1], first_move[0]);
}

TEST_F(EnemyEngineTest, Type0OnTheCentreLineFliesStraightDown) {
  place(0, 0, STATE_STARTING, 0, 0);
  for (int f = 0; f < 60; ++f) update();
  EXPECT_EQ(enemy_pool.ax[0], 0);
  EXPECT_EQ(enemy_pool.x[0], 0);
  EXPECT_GT(enemy_pool.y[0], -131072);
}

TEST_F(EnemyEngineTest, Type8TurnsWhereverTheProbedTileIsEmpty) {
  struct Case {
    const char* what;
    bool road;
    int turn_per_frame;
  } cases[] = {{"no road: a tight circle", false, 64}, {"road everywhere: straight on", true, 0}};
  for (const Case& c : cases) {
    q4test::fresh_world(1);
    if (c.road)
      for (int col = 0; col < MAP_COLUMNS; ++col)
        for (int row = 0; row < MAP_ROWS; ++row) map_tiles[col][row][ground_layer] = 1;
    place(0, 8, STATE_STARTING, 0, 0);
    enemy_pool.param[0] = 4;  // downward, no delay
    update();
    ASSERT_EQ(enemy_pool.kind[1], 9) << c.what;  // the turret made directly
    ASSERT_EQ(enemy_pool.parent[1], 0);
    ASSERT_EQ(enemy_pool.children[0][0], 1);
    update();  // the start delay runs out
    int angle = enemy_pool.angle[0];
    EXPECT_EQ(angle, 256) << c.what;
    for (int f = 0; f < 8; ++f) {
      update();
      EXPECT_EQ(enemy_pool.angle[0], wrap_angle(angle + c.turn_per_frame)) << c.what << " frame " << f;
      angle = enemy_pool.angle[0];
    }
  }
}

TEST_F(EnemyEngineTest, AVehicleOpensWhenItsTurretIsGone) {
  place(0, 8, STATE_STARTING, 0, 0);
  enemy_pool.param[0] = 4;
  update();
  EXPECT_EQ(enemy_pool.hit_class[0], 1);
  enemy_pool.state[1] = STATE_DYING;
  update();
  EXPECT_EQ(enemy_pool.hit_class[0], 2);
}

TEST_F(EnemyEngineTest, TheSnakeSquadronFliesAsSixteenGroupsOfFourAndLeavesAsOne) {
  place(0, 1, STATE_STARTING, 0, 0);
  update();
  ObjectPool& e = enemy_pool;
  int leaders = 0, escorts = 0;
  std::vector<int> groups;
  for (int s = 0; s < e.slot_count; ++s) {
    if (e.state[s] == STATE_FREE) continue;
    if (e.kind[s] == 1) {
      ++leaders;
      groups.push_back(e.group[s]);
      EXPECT_EQ(e.hit_class[s], 1);
    }
    if (e.kind[s] == 2) {
      ++escorts;
      EXPECT_EQ(e.kind[e.parent[s]], 1);
      EXPECT_EQ(e.group[s], e.group[e.parent[s]]);
    }
  }
  EXPECT_EQ(leaders, 16);
  EXPECT_EQ(escorts, 48);
  EXPECT_EQ(std::set<int>(groups.begin(), groups.end()).size(), 16u);
  // Shooting one escort leaves its leader flying.
  const int leader = 0, escort = e.children[0][1];
  e.state[escort] = STATE_DYING;
  for (int f = 0; f < 5; ++f) update();
  EXPECT_EQ(e.state[leader], STATE_ACTIVE);
  EXPECT_EQ(e.state[e.children[0][0]], STATE_ACTIVE);
  // Past the bottom the leader takes its escorts off with it, and nothing else.
  e.y[leader] = 753665 - 4096;  // a frame of flight (about 6100 units) from the exit
  e.angle[leader] = 256;
  e.reg21[leader] = 1000;  // flying straight down
  update();
  EXPECT_EQ(e.state[leader], STATE_FREE);
  EXPECT_EQ(e.state[e.children[0][0]], STATE_FREE);
  EXPECT_EQ(e.state[e.children[0][2]], STATE_FREE);
  int still = 0;
  for (int s = 0; s < e.slot_count; ++s) still += e.kind[s] == 1 && e.state[s] == STATE_ACTIVE;
  EXPECT_EQ(still, 15);
}

// The carrier speeds up by the pull it took last frame, then takes the new one: its first
// active frame has no pull yet, and at the turn the old pull still acts once.
TEST_F(EnemyEngineTest, Type88MovesByLastFramesPullThenTakesTheNewOne) {
  ObjectPool& e = enemy_pool;
  const int c = place(0, 88, STATE_STARTING, 0, 0);
  update();
  ASSERT_EQ(e.y[c], -131072);
  struct Want {
    int vy, ay;
  } want[] = {{0, 1}, {32, 1}, {64, 1}};
  for (const Want& w : want) {
    update();
    EXPECT_EQ(e.vy[c], w.vy);
    EXPECT_EQ(e.ay[c], w.ay);
  }
  // Just past the target: still pulled down this frame, pulled up from the next.
  e.y[c] = 128 * PX + 10;
  e.vy[c] = 0;
  e.ay[c] = 1;
  update();
  EXPECT_EQ(e.vy[c], 32);
  EXPECT_EQ(e.ay[c], -1);
  update();
  EXPECT_EQ(e.vy[c], 0);
}

// Escorts fire on their own clock from the start, even while their leader still waits above
// the screen for its turn.
TEST_F(EnemyEngineTest, SnakeEscortsFireWhileTheirLeaderStillWaits) {
  ObjectPool& e = enemy_pool;
  place(0, 1, STATE_STARTING, 0, 0);
  update();
  int last = -1;  // the copy that waits longest (15 x 9 frames)
  for (int s = 0; s < e.slot_count; ++s)
    if (e.kind[s] == 1 && e.state[s] == STATE_ACTIVE && (last < 0 || e.age[s] > e.age[last]))
      last = s;
  ASSERT_GE(last, 0);
  ASSERT_GE(e.age[last], 120);  // its own count may already have run a frame
  const int escort = e.children[last][1];
  ASSERT_EQ(e.kind[escort], 2);
  for (int f = 0; f < 40 && e.fire_timer[escort] != 24; ++f) update();
  ASSERT_EQ(e.fire_timer[escort], 24);
  EXPECT_EQ(e.phase[last], 0) << "the leader has not started yet";
  int from_escort = 0;
  for (int b = 0; b < bullet_pool.slot_count; ++b)
    from_escort += bullet_pool.state[b] != STATE_FREE && bullet_pool.x[b] == e.x[escort] &&
                   bullet_pool.y[b] == e.y[escort];
  EXPECT_GE(from_escort, 1);
}

// ---- Bosses --------------------------------------------------------------------------

TEST_F(EnemyEngineTest, TheBossDeathSequenceEndsTheStageOnFrame481) {
  ObjectPool& e = enemy_pool;
  const int b = place(130, 200, STATE_DYING);
  e.group[b] = 7;
  e.half_w[b] = e.half_h[b] = 64;
  const int part = place(131, 201, STATE_ACTIVE);
  e.group[part] = 7;
  for (int s = 0; s < 5; ++s) bullet_pool.state[s] = STATE_ACTIVE;
  for (int t = 1; t <= 480; ++t) {
    boss_death_step(e, b, bullet_pool);
    if (t == 1) {
      EXPECT_EQ(e.state[part], STATE_DYING);
      EXPECT_EQ(bullet_pool.state[0], STATE_DYING);
      EXPECT_EQ(bullet_pool.anim_frame[0], 5);
    }
    if (t == 300) EXPECT_LT(e.alpha[b], 255);
  }
  EXPECT_EQ(e.state[b], STATE_DYING);
  EXPECT_NE(stage_phase, 99);
  boss_death_step(e, b, bullet_pool);
  EXPECT_EQ(e.state[b], STATE_FREE);
  EXPECT_EQ(e.state[part], STATE_FREE);
  EXPECT_EQ(stage_phase, 99);
}

TEST_F(EnemyEngineTest, EndBoss200LetsItsPilotEscapeWhileItDies) {
  ObjectPool& e = enemy_pool;
  const int b = place(130, 200, STATE_DYING);
  e.group[b] = 7;
  int craft = -1;
  for (int t = 1; t <= 240 && craft < 0; ++t) {
    update();
    for (int s = 0; s < e.slot_count; ++s)
      if (e.kind[s] == 212 && e.state[s] != STATE_FREE) craft = s;
    if (craft >= 0) EXPECT_EQ(e.death_timer[b], 230);
  }
  ASSERT_GE(craft, 0);
  const int hp = e.hp_max[craft];
  e.hp[craft] = 1;
  update();
  EXPECT_EQ(e.hp[craft], hp);  // kept full
}

TEST_F(EnemyEngineTest, APartThatLeftTheGroupNoLongerMovesTheBoss) {
  ObjectPool& e = enemy_pool;
  const int b = place(130, 200, STATE_STARTING);
  update();
  ASSERT_EQ(e.state[b], STATE_ACTIVE);
  const int deck = e.children[b][1];
  ASSERT_EQ(e.kind[deck], 202);
  e.phase[b] = 1;
  e.group[deck] = 99;  // the slot went to another enemy
  e.phase[deck] = 1;
  for (int f = 0; f < 10; ++f) update();
  EXPECT_EQ(e.phase[b], 1);
  e.group[deck] = e.group[b];
  update();
  EXPECT_EQ(e.phase[b], 2);
  EXPECT_EQ(e.hp[b], e.hp_max[b]);
  EXPECT_GE(e.children[b][2], 0);
  EXPECT_EQ(e.kind[e.children[b][2]], 206);
  EXPECT_LT(e.children[b][2], b);  // searched downward
}

TEST_F(EnemyEngineTest, MidBoss91TalksFightsAndLeavesOrIsShotDown) {
  ObjectPool& e = enemy_pool;
  const int b = place(0, 91, STATE_STARTING);
  update();
  EXPECT_EQ(stage_phase, 1);
  EXPECT_EQ(e.y[b], -262144);
  EXPECT_EQ(e.kind[e.children[b][0]], 92);
  EXPECT_EQ(e.kind[e.children[b][1]], 92);
  int opened = -1, fighting = -1, climbing = -1, frame = 1;
  while (e.state[b] == STATE_ACTIVE && frame < 3000) {
    update();
    ++frame;
    if (opened < 0 && e.hit_class[b] == 10) opened = frame;
    if (fighting < 0 && e.phase[b] == 2) fighting = frame;
    if (climbing < 0 && e.phase[b] == 3) climbing = frame;
  }
  // Frame 2 shows line 0 and enters phase 1; phase 1's own first frame (age 0) is frame 3.
  EXPECT_EQ(opened, 3 + 120);           // its 121st counted frame
  EXPECT_EQ(fighting, 3 + 361);         // the frame on which phase 1's age reaches 361
  EXPECT_EQ(climbing, fighting + 1 + 1601);
  EXPECT_EQ(e.state[b], STATE_FREE);
  EXPECT_EQ(stage_phase, 0);
  // The wing guns left with it; what is left is the rearguard it called in, in a group of its own.
  int kinds[512] = {};
  for (int s = 0; s < e.slot_count; ++s)
    if (e.state[s] != STATE_FREE) kinds[e.kind[s]] += 1;
  EXPECT_EQ(kinds[92], 0);
  EXPECT_EQ(kinds[93], 1);
  EXPECT_EQ(kinds[94] + kinds[95], 2);
  EXPECT_EQ(live(), 3);

  // Shot down instead: the pilot escapes on the second dying frame, and the stage runs on
  // once the sequence ends.
  q4test::fresh_world(1);
  place(0, 91, STATE_STARTING);
  for (int f = 0; f < 400; ++f) update();
  ASSERT_EQ(e.phase[0], 2);
  e.state[0] = STATE_DYING;
  update();
  int craft = -1;
  for (int s = 0; s < e.slot_count; ++s)
    if (e.kind[s] == 212 && e.state[s] != STATE_FREE) craft = s;
  EXPECT_EQ(craft, -1);
  update();
  for (int s = 0; s < e.slot_count; ++s)
    if (e.kind[s] == 212 && e.state[s] != STATE_FREE) craft = s;
  EXPECT_GE(craft, 0);
  for (int f = 3; f < 121; ++f) update();
  EXPECT_EQ(stage_phase, 1);
  update();
  EXPECT_EQ(e.state[0], STATE_FREE);
  EXPECT_EQ(stage_phase, 0);
}

// The rearguard: the lance gunboat runs in on the side away from the ship with its two pods,
// bars the ship's lane with lines of needles, throws three cores that burst into rings, and
// climbs away with its pods; the cores it threw fly on. Shot down, its pods die with it.
TEST_F(EnemyEngineTest, Rearguard93RunsInFiresItsLanceThrowsCoresAndLeaves) {
  ObjectPool& e = enemy_pool;
  player_pool.x[0] = 100 * PX;
  player_pool.y[0] = 420 * PX;
  GameStats[INVULN_TIMER] = 1000000;
  const int g = spawn_child_enemy(e, 93, place(0, 91, STATE_ACTIVE), 1, 3, 0);
  ASSERT_GE(g, 0);
  e.state[0] = STATE_FREE;
  e.group[g] = 0;
  update();
  ASSERT_EQ(e.state[g], STATE_ACTIVE);
  EXPECT_LT(e.x[g], 0) << "it comes in away from the ship";
  EXPECT_LT(e.y[g], 0) << "from above the screen";
  const int left = e.children[g][0], right = e.children[g][1];
  ASSERT_EQ(e.kind[left], 94);
  ASSERT_EQ(e.kind[right], 95);
  EXPECT_EQ(e.group[left], e.group[g]);
  EXPECT_NE(e.group[g], 0);
  player_pool.x[0] = 0;  // bullets are only made on the visible screen

  // Bullets are not stepped here, so each frame's new ones are told apart by kind.
  auto bullets_of = [](int kind) {
    int n = 0;
    for (int s = 0; s < bullet_pool.slot_count; ++s) n += bullet_pool.state[s] != STATE_FREE && bullet_pool.kind[s] == kind;
    return n;
  };
  auto active_cores = [&] {
    int n = 0;
    for (int s = 0; s < e.slot_count; ++s) n += e.kind[s] == 96 && e.state[s] == STATE_ACTIVE;
    return n;
  };
  int on_station = -1, lances = 0, cores = 0, rings = 0, gone = -1;
  for (int f = 2; f < 2000 && gone < 0; ++f) {
    const int needles = bullets_of(2), ring_bullets = bullets_of(4), flying = active_cores();
    update();
    if (on_station < 0 && e.phase[g] == 1) on_station = f;
    if (e.state[g] == STATE_FREE) gone = f;
    cores += std::max(0, active_cores() - flying);
    lances += bullets_of(2) - needles == 8;
    rings += bullets_of(4) - ring_bullets == 12;
  }
  EXPECT_GT(on_station, 0);
  EXPECT_EQ(lances, 4) << "at 60, 210, 360 and 510 frames on station";
  EXPECT_EQ(cores, 3);
  EXPECT_EQ(rings, 3) << "each core bursts into a ring";
  EXPECT_GT(gone, on_station + 600);
  EXPECT_EQ(e.state[left], STATE_FREE);
  EXPECT_EQ(e.state[right], STATE_FREE);

  // Shot down on station: the pods die with it, worth nothing.
  q4test::fresh_world(1);
  player_pool.x[0] = 100 * PX;
  const int g2 = spawn_child_enemy(e, 93, place(0, 91, STATE_ACTIVE), 1, 3, 0);
  e.state[0] = STATE_FREE;
  e.group[g2] = 0;
  for (int f = 0; f < 200; ++f) update();
  ASSERT_EQ(e.phase[g2], 1);
  e.state[g2] = STATE_DYING;
  update();
  update();
  EXPECT_EQ(e.state[e.children[g2][0]], STATE_DYING);
  EXPECT_EQ(e.state[e.children[g2][1]], STATE_DYING);
}

// A wing gun that finds no slot marks the boss with 999 (in reg19); the boss still opens on
// its 121st counted frame, with no gun, one gun or both.
TEST_F(EnemyEngineTest, MidBoss91OpensOnTimeWhateverSlotsItsWingGunsFound) {
  ObjectPool& e = enemy_pool;
  for (int free_slots : {0, 1, 2}) {
    SCOPED_TRACE(free_slots);
    q4test::fresh_world(1);
    const int b = place(0, 91, STATE_STARTING);
    // The rest of the pool is taken by enemies that do nothing, but for the slots left free.
    for (int s = 1; s < e.slot_count - free_slots; ++s) place(s, 97, STATE_STARTING);
    update();
    int guns = 0;
    for (int s = 1; s < e.slot_count; ++s) guns += e.kind[s] == 92 && e.state[s] != STATE_FREE;
    EXPECT_EQ(guns, free_slots);
    EXPECT_EQ(e.reg19[b], free_slots < 2 ? CHILD_FAILED : 0);
    int opened = -1;
    for (int frame = 2; frame <= 400 && opened < 0; ++frame) {
      update();
      if (e.hit_class[b] == 10) opened = frame;
    }
    EXPECT_EQ(opened, 3 + 120);
    EXPECT_EQ(e.reg19[b], free_slots < 2 ? CHILD_FAILED : 0) << "the mark is kept";
  }
}

TEST_F(EnemyEngineTest, AKindWithoutABehaviourLeavesTheSlotAlone) {
  const int s = place(3, 4000, STATE_STARTING);  // a number no type uses
  enemy_pool.y[s] = 1234;
  for (int f = 0; f < 5; ++f) update();
  EXPECT_EQ(enemy_pool.state[s], STATE_STARTING);
  EXPECT_EQ(enemy_pool.y[s], 1234);
}

TEST_F(EnemyEngineTest, BodyContactWithHitClass10MissesAndWith2DoesNot) {
  struct Case {
    int hit_class, invuln;
    bool miss;
  } cases[] = {{10, 0, true}, {2, 0, false}, {1, 0, false}, {10, 5, false}};
  for (const Case& c : cases) {
    q4test::fresh_world(1);
    player_pool.x[0] = 0;
    player_pool.y[0] = 400 * PX;
    player_pool.half_w[0] = player_pool.half_h[0] = 4;
    player_pool.lives[0] = 3;
    GameStats[DIFFICULTY] = 1;
    GameStats[INVULN_TIMER] = c.invuln;
    const int s = place(20, 4000, STATE_ACTIVE, 10 * PX, 405 * PX);  // no behaviour: stays put
    enemy_pool.hit_class[s] = c.hit_class;
    update();
    EXPECT_EQ(player_pool.lives[0], c.miss ? 2 : 3) << c.hit_class << "/" << c.invuln;
  }
}

}  // namespace
