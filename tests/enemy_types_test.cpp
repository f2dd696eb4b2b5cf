// The type table: one row per type, looked up alike for behaviours, map codes and starting
// values; and boss 200's parts riding where its mount table (and so its picture) puts them.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/globals.h"
#include "base/mathutil.h"
#include "enemy/bosses/boss_200_mounts.h"
#include "enemy/framework.h"
#include "enemy/spawn.h"
#include "enemy/stage_types.h"
#include "records/save_files.h"
#include "world/stats.h"
#include "world_test_support.h"

using namespace q4;

namespace {

class EnemyTypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    build_trig_tables();
    q4test::fresh_world(1);
    std::memset(config_options, 0, sizeof config_options);
    seed_random(1);
    player_pool.x[0] = 0;
    player_pool.y[0] = 400 * PX;
    GameStats[INVULN_TIMER] = 1000;
  }
  static void update() { update_enemies(enemy_pool, world_pools()); }
};

template <typename Fn>
void each_row(Fn&& fn) {
  const StageList list = all_stage_types();
  for (size_t t = 0; t < list.count; ++t)
    for (size_t i = 0; i < list.tables[t].type_count; ++i) fn(list.tables[t], list.tables[t].types[i]);
}

TEST(EnemyTypeTable, EveryTypeAndEveryCodeHasOneRowAndItIsTheOneLookedUp) {
  std::map<int, int> kinds, codes;
  each_row([&](const StageTypes&, const TypeRow& r) {
    EXPECT_EQ(++kinds[r.kind], 1) << type_name(r.kind) << " is listed twice";
    if (r.code != NO_CODE) EXPECT_EQ(++codes[r.code], 1) << "code " << r.code << " is listed twice";
    EXPECT_TRUE(r.name && *r.name) << "type " << r.kind << " has no name";
    EXPECT_EQ(type_row(r.kind), &r) << type_name(r.kind);
    EXPECT_EQ(behaviour_for(r.kind), r.behaviour) << type_name(r.kind);
    if (r.code != NO_CODE) {
      EXPECT_EQ(spawn_code(r.code).type, r.kind) << type_name(r.kind);
      EXPECT_EQ(spawn_code(r.code).first_slot, r.first_slot) << type_name(r.kind);
    }
  });
  EXPECT_STREQ(type_name(12), "12 crawler");
  EXPECT_STREQ(type_name(205), "205 hull_cannon");
  EXPECT_STREQ(type_name(4000), "type 4000");
}

// The checks the build makes of the real tables (type_tables.h), on small tables: a type with a
// behaviour that neither a map code, the child creation nor its carrier makes is a map-placed
// type whose row lost its code; a code two rows give would place only the first one's type.
void acts(const WorldPools&, int) {}

TEST(EnemyTypeTable, ChecksFindATypeNothingMakesAndABadCode) {
  const TypeRow placed{.kind = 600, .name = "placed", .behaviour = acts, .code = 250};
  const TypeRow lost{.kind = 601, .name = "lost its code", .behaviour = acts, .start = {.hp = 10}};
  const TypeRow child{.kind = 602, .name = "child", .behaviour = acts, .child = {.state = STATE_ACTIVE}};
  const TypeRow direct{.kind = 603, .name = "direct", .behaviour = acts, .made_directly = true};
  const TypeRow unbuilt{.kind = 604, .name = "unbuilt"};
  const TypeRow same_code{.kind = 605, .name = "same code", .behaviour = acts, .code = 250};
  const TypeRow empty_cell{.kind = 606, .name = "empty cell", .behaviour = acts, .code = 255};
  struct Case {
    const char* what;
    std::vector<TypeRow> first, second;  // two stages' tables
    int unmade, bad_code;
  };
  const Case cases[] = {
      {"every way in", {placed, child}, {direct, unbuilt}, -1, NO_CODE},
      {"a placed type without its code", {placed, child}, {lost, direct}, 601, NO_CODE},
      {"a code given twice in one table", {placed, same_code}, {}, -1, 250},
      {"a code given twice across tables", {placed}, {child, same_code}, -1, 250},
      {"the empty cell's code", {empty_cell}, {}, -1, 255},
  };
  for (const Case& c : cases) {
    const StageTypes tables[] = {{1, c.first.data(), c.first.size()}, {2, c.second.data(), c.second.size()}};
    EXPECT_EQ(first_type_without_a_maker(tables, 2), c.unmade) << c.what;
    EXPECT_EQ(first_bad_code(tables, 2), c.bad_code) << c.what;
  }
  const StageList real = all_stage_types();
  EXPECT_EQ(first_type_without_a_maker(real.tables, real.count), -1);
  EXPECT_EQ(first_bad_code(real.tables, real.count), NO_CODE);
}

// What the table says a type starts with is what it starts with, whichever way it is made.
TEST_F(EnemyTypesTest, EveryBuiltTypeStartsWithItsRowsValues) {
  ObjectPool& e = enemy_pool;
  each_row([&](const StageTypes& st, const TypeRow& r) {
    if (!r.behaviour) return;
    const bool placed = r.code != NO_CODE, child = r.child.state != STATE_FREE;
    if (!placed && !child) return;  // parts their carriers make (checked with their carriers)
    q4test::fresh_world(1);
    int s = 200;
    if (placed) {
      e.kind[s] = r.kind;
      e.state[s] = STATE_STARTING;
      e.x[s] = 0;
      e.y[s] = 0;
      behaviour_for(r.kind)(world_pools(), s);
    } else {
      e.state[100] = STATE_ACTIVE;
      e.group[100] = 5;
      s = spawn_child_enemy(e, r.kind, 100, 1, 0, 0);
      ASSERT_GE(s, 0) << type_name(r.kind);
    }
    const EnemyStart& v = placed ? r.start : r.child.values;
    EXPECT_EQ(e.sprite[s], r.kind) << type_name(r.kind);
    EXPECT_EQ(e.hp[s], v.hp) << type_name(r.kind);
    EXPECT_EQ(e.hp_max[s], v.hp) << type_name(r.kind);
    EXPECT_EQ(e.points[s], v.points) << type_name(r.kind);
    EXPECT_EQ(e.half_w[s], v.half_w) << type_name(r.kind);
    EXPECT_EQ(e.half_h[s], v.half_h) << type_name(r.kind);
    EXPECT_EQ(e.layer[s], v.layer) << type_name(r.kind);
    EXPECT_EQ(e.hit_class[s], v.hit_class) << type_name(r.kind);
    EXPECT_EQ(e.drop_small[s], v.drop_small) << type_name(r.kind);
    EXPECT_EQ(e.drop_big[s], v.drop_big) << type_name(r.kind);
    EXPECT_EQ(e.death_sound[s], v.death_sound) << type_name(r.kind);
  });
}

// The fight puts every part of boss 200 where the mount table, and so the boss's picture,
// has it.
TEST_F(EnemyTypesTest, Boss200sPartsRideAtTheirMounts) {
  ObjectPool& e = enemy_pool;
  const int b = 130;
  e.kind[b] = 200;
  e.state[b] = STATE_STARTING;
  e.x[b] = 0;
  for (int f = 0; f < 4; ++f) update();
  ASSERT_EQ(e.state[b], STATE_ACTIVE);
  int seen = 0;
  for (int s = 0; s < e.slot_count; ++s) {
    if (s == b || e.state[s] == STATE_FREE || e.group[s] != e.group[b]) continue;
    const int k = e.kind[s];
    const int side = boss_200::part(k).pair ? sign(e.x[s] - e.x[b]) : 1;
    EXPECT_EQ(e.x[s] - e.x[b], boss_200::machine_x(k, side) * PX) << type_name(k);
    EXPECT_EQ(e.y[s] - e.y[b], boss_200::machine_y(k) * PX) << type_name(k);
    ++seen;
  }
  EXPECT_EQ(seen, 8);  // keel, keel shield, deck, lower hull, two deck guns, two hull cannons
}

}  // namespace
