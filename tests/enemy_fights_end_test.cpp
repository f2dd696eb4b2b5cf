// Every fight ends, whatever the player does: the parts a fight waits for are made even when
// the enemy pool is full at the moment they are due, events of parts are kept once seen, and
// group operations reach only the enemies that joined a group. Also the small rules of the
// fights that a careful pilot never puts to the test (the pattern clock across a phase change,
// limits, a dying boss's slide, the armour of a boss that speaks).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/globals.h"
#include "base/mathutil.h"
#include "enemy/boss.h"
#include "enemy/framework.h"
#include "enemy/spawn.h"
#include "enemy/stage_types.h"
#include "player/shots.h"
#include "world/hit_class.h"
#include "world/map.h"
#include "world/spawn_list.h"
#include "world/stats.h"
#include "enemy_test_support.h"

using namespace q4;

namespace {

// ---- A pool that is full at a given moment ---------------------------------------------

constexpr int STAND_IN = 4095;  // no type has this number: a slot held without a behaviour

// Takes every free enemy slot but `spare` with an inert stand-in, as a crowded stage would.
std::vector<int> fill_pool(int spare = -1) {
  ObjectPool& e = enemy_pool;
  std::vector<int> taken;
  for (int s = 0; s < e.slot_count; ++s) {
    if (e.state[s] != STATE_FREE || s == spare) continue;
    write_common_defaults(e, s);
    e.state[s] = STATE_ACTIVE;
    e.kind[s] = STAND_IN;
    e.group[s] = 0;
    e.y[s] = -4096 * PX;  // out of every shot's reach
    taken.push_back(s);
  }
  return taken;
}
void release(std::vector<int>& taken) {
  for (int s : taken) enemy_pool.state[s] = STATE_FREE;
  taken.clear();
}

// What a ship whose every shot lands does after each frame: whatever a shot could reach loses
// `damage` hit points, through the shot update's own kill.
void shoot_everything(int damage) {
  ObjectPool& e = enemy_pool;
  for (int s = 0; s < e.slot_count; ++s) {
    if (e.state[s] != STATE_ACTIVE || e.hit_class[s] == HIT_NONE || e.kind[s] == STAND_IN) continue;
    if ((long long)e.y[s] + (long long)e.half_h[s] * PX <= (long long)map_top * PX) continue;
    if (e.hit_class[s] != HIT_ARMOURED) e.hp[s] -= damage;
    if (e.hp[s] < 0) destroy_enemy(world_pools(), s);
  }
}

int active_of(int kind) {
  int n = 0;
  for (int s = 0; s < enemy_pool.slot_count; ++s)
    n += enemy_pool.kind[s] == kind && enemy_pool.state[s] == STATE_ACTIVE;
  return n;
}

// A moment of a fight at which the pool is full: from the frame `now` first holds, every free
// slot stays taken for `hold` frames.
struct Moment {
  const char* what;
  std::function<bool()> now;
  int hold = 150;
  bool came = false;
};

// Plays a fight with the ship shooting everything it can, filling the pool at each moment;
// returns the frames it took for `over` to hold, or -1 after `cap` frames.
int fight(std::vector<Moment>& moments, const std::function<bool()>& over, int cap, int damage = 40) {
  std::vector<int> taken;
  int held_until = -1;
  for (int f = 0; f < cap; ++f) {
    for (Moment& m : moments)
      if (!m.came && taken.empty() && m.now()) {
        m.came = true;
        taken = fill_pool();
        held_until = f + m.hold;
      }
    update_enemies(enemy_pool, world_pools());
    for (int s = 0; s < bullet_pool.slot_count; ++s) bullet_pool.state[s] = STATE_FREE;
    for (int s = 0; s < item_pool.slot_count; ++s) item_pool.state[s] = STATE_FREE;
    if (f == held_until) release(taken);
    if (taken.empty()) shoot_everything(damage);
    if (over()) return f + 1;
  }
  return -1;
}

using Stage1Fights = q4test::EnemyFixture<1>;
using Stage2Fights = q4test::EnemyFixture<2>;
using Stage4Fights = q4test::EnemyFixture<4>;
using Stage5Fights = q4test::EnemyFixture<5>;
using Stage6Fights = q4test::EnemyFixture<6>;

// ---- Every end boss's fight ends though the pool is full whenever a part is due ----------

// Each fight with the pool full at every moment a part it waits for is due: the moments, and
// what shows the fight is over.
struct BossFight {
  int stage, kind, cap;
  std::vector<Moment> (*moments)(int boss);
  bool (*over)();
};
bool end_boss_done() { return stage_phase == 99; }
bool state_is(int s, int state) { return enemy_pool.state[s] == state; }
bool always() { return true; }

const BossFight boss_fights[] = {
    {1, 200, 40000, [](int b) -> std::vector<Moment> {
       return {{"the ship arrives (deck 202)", always},
               {"the deck breaks (drone 206)", [b] {
                  const ObjectPool& e = enemy_pool;
                  const int deck = e.children[b][1];
                  return e.phase[b] == 1 && deck >= 0 && e.kind[deck] == 202 && e.phase[deck] == 1;
                }}};
     }, end_boss_done},
    {2, 232, 40000, [](int b) -> std::vector<Moment> {
       return {{"the fortress arrives (bow armour 234)", always},
               {"the fortress is shot down (core craft 242)", [b] { return state_is(b, STATE_DYING); }}};
     }, end_boss_done},
    {3, 250, 40000, [](int b) -> std::vector<Moment> {
       return {{"the guardian arrives (chain 253)", always},
               {"the chain has fallen in the battle (second wave 256, 259)", [b] {
                  const ObjectPool& e = enemy_pool;
                  const int link = e.children[b][2];
                  return state_is(b, STATE_ACTIVE) && e.phase[b] == 3 &&
                         (link < 0 || e.kind[link] != 253 || e.state[link] != STATE_ACTIVE);
                }},
               {"the guardian is shot down (second form 261)", [b] { return state_is(b, STATE_DYING); }}};
     }, end_boss_done},
    {4, 270, 60000, [](int b) -> std::vector<Moment> {
       return {{"the engine arrives (core plate 271)", always},
               {"the wing pods are gone (units 279, 281, 284)",
                [b] { return state_is(b, STATE_ACTIVE) && enemy_pool.phase[b] == 4 && active_of(272) == 0; }},
               {"the engine is shot down (closing form 276)", [b] { return state_is(b, STATE_DYING); }}};
     }, end_boss_done},
    {6, 300, 40000, [](int) -> std::vector<Moment> { return {{"the flagship arrives (hull 301)", always, 300}}; },
     end_boss_done},
    // The escort leader gives the stage back once its combat craft has gone.
    {4, 131, 20000, [](int b) -> std::vector<Moment> {
       return {{"the leader arrives (escorts 132)", always},
               {"the escorts are away (combat craft 133)",
                [b] { return enemy_pool.kind[b] == 131 && state_is(b, STATE_ACTIVE) && enemy_pool.phase[b] == 3; }}};
     }, [] { return stage_phase == 0 && active_of(131) + active_of(133) == 0; }},
};

TEST_F(Stage1Fights, EveryBossFightEndsThoughThePoolIsFullWheneverAPartItWaitsForIsDue) {
  for (const BossFight& f : boss_fights) {
    fresh_stage(f.stage);
    const int b = place(128, f.kind);
    std::vector<Moment> moments = f.moments(b);
    EXPECT_GT(fight(moments, f.over, f.cap), 0)
        << f.kind << " stuck in phase " << enemy_pool.phase[b] << ", state " << enemy_pool.state[b];
    for (const Moment& m : moments) EXPECT_TRUE(m.came) << f.kind << ": " << m.what;
  }
}

// The parts that parts wait for: a carrier made where the pool is full (or has room for the
// carrier alone) tries its part again on the following frames.
TEST_F(Stage4Fights, APartHeldBackByAFullPoolIsMadeOnceThereIsRoom) {
  struct Case {
    int carrier;         // placed at slot 300 in group 9
    bool room_for_one;   // slot 301 left free: the carrier's own part takes it
    int creator_child;   // -1: the carrier makes the part; else the carrier's child does
    int part, index;
  } const cases[] = {
      {202, false, -1, 203, 0}, {202, false, -1, 204, 1}, {202, false, -1, 204, 2},
      {242, false, -1, 243, 0}, {261, false, -1, 262, 0}, {261, true, 0, 263, 0},
      {276, false, -1, 277, 0}, {276, true, 0, 278, 0},
  };
  for (const Case& c : cases) {
    fresh();
    ObjectPool& e = enemy_pool;
    const int carrier = place(300, c.carrier);
    e.group[carrier] = 9;
    std::vector<int> taken = fill_pool(c.room_for_one ? 301 : -1);
    frames(60);
    const int creator = c.creator_child < 0 ? carrier : child(carrier, c.creator_child);
    ASSERT_GE(creator, 0) << c.carrier;
    ASSERT_EQ(e.state[creator], STATE_ACTIVE) << c.carrier;
    EXPECT_LT(child_slot(e, creator, c.index), 0) << c.part << " made into a full pool?";
    release(taken);
    update();
    const int part = child_slot(e, creator, c.index);
    ASSERT_GE(part, 0) << c.part << " of " << e.kind[creator] << " never made";
    EXPECT_EQ(e.kind[part], c.part);
    EXPECT_EQ(e.group[part], 9) << c.part;
    EXPECT_NE(e.state[part], STATE_FREE) << c.part;
  }
}

// ---- 242: the jaw's fall is remembered ----------------------------------------------------

TEST_F(Stage2Fights, TheJawShotAwayWhileTheCoreRisesStillLaysTheCoreOpen) {
  ObjectPool& e = enemy_pool;
  const int core = place(200, 242);
  e.group[core] = 7;
  update();
  const int jaw = child(core, 0);
  ASSERT_EQ(e.kind[jaw], 243);
  ASSERT_EQ(e.phase[core], 0);
  // Both emitters down, then the jaw, all while the core still rises (301 frames).
  kill(child(jaw, 0));
  kill(child(jaw, 1));
  frames(2);
  kill(jaw);
  frames(100);
  EXPECT_EQ(e.state[jaw], STATE_FREE) << "the jaw's wreck has gone";
  EXPECT_EQ(e.phase[core], 0);
  EXPECT_EQ(until_phase_leaves(core, 0), 301 - 102 + 1);
  update();
  EXPECT_EQ(e.phase[core], 2) << "the core goes straight on to its bare phase";
  EXPECT_EQ(e.hit_class[core], HIT_SHOOTABLE);
  // Shot down, it ends the stage; the escape craft is its child 0.
  kill(core);
  frames(230);
  const int craft = child(core, 0);
  ASSERT_GE(craft, 0);
  EXPECT_EQ(e.kind[craft], 41);
  frames(251);
  EXPECT_EQ(stage_phase, 99);
}

// ---- Groups: released vehicles, freed slots ---------------------------------------------

// A released vehicle shot down must take neither its creator nor its siblings with it.
TEST_F(Stage2Fights, AHangarsVehicleShotDownLeavesItsSiblingsAndTheHangarsWreck) {
  ObjectPool& e = enemy_pool;
  const int h = place(200, 42, 0, 300 * PX);
  update();
  kill(h);
  frames(20);
  std::vector<int> vehicles;
  for (int s = 0; s < e.slot_count; ++s)
    if (e.kind[s] == 13 && e.state[s] == STATE_ACTIVE) vehicles.push_back(s);
  ASSERT_EQ(vehicles.size(), 9u);
  kill(vehicles[0]);
  frames(2);
  for (size_t i = 1; i < vehicles.size(); ++i)
    EXPECT_EQ(e.state[vehicles[i]], STATE_ACTIVE) << "vehicle " << i << " fell with its sibling";
  EXPECT_EQ(e.state[h], STATE_DYING);
  EXPECT_NE(e.group[vehicles[0]], e.group[h]);
  EXPECT_NE(e.group[vehicles[0]], e.group[vehicles[1]]);
  // The shot vehicle's wreck leaves the screen: the hangar's wreck stays.
  e.y[vehicles[0]] = (map_bottom + 100) * PX;
  update();
  EXPECT_EQ(e.state[vehicles[0]], STATE_FREE);
  EXPECT_EQ(e.state[h], STATE_DYING);
}

TEST_F(Stage5Fights, AVehicleOfTheDockGateShotDownLeavesTheGateFighting) {
  ObjectPool& e = enemy_pool;
  const int b = place(200, 493, 0, 300 * PX);
  int vehicle = -1;
  for (int f = 0; f < 661 + 300 && vehicle < 0; ++f) {
    update();
    for (int s = 0; s < e.slot_count; ++s)
      if (e.kind[s] == 14 && e.state[s] == STATE_ACTIVE) vehicle = s;
  }
  ASSERT_GE(vehicle, 0);
  ASSERT_EQ(e.phase[b], 1);
  kill(vehicle);
  frames(2);
  EXPECT_EQ(e.state[b], STATE_ACTIVE) << "the gate fell with its vehicle";
  EXPECT_EQ(stage_phase, 1);
}

// A type that never takes a group, placed by the map into a slot whose last occupant belonged
// to one, must not act on that group: shot down, its wreck kills nothing else.
TEST_F(Stage2Fights, AUnitPlacedIntoAFreedGroupSlotHasNoGroupOfItsOwn) {
  for (int kind : {11, 13, 16}) {
    fresh();
    ObjectPool& e = enemy_pool;
    const TypeRow* r = type_row(kind);
    ASSERT_NE(r, nullptr);
    // A formation's leader fights on; its member in slot `free_slot` has just left.
    const int leader = place(400, 10, 0, 200 * PX);
    update();
    const int g = e.group[leader];
    ASSERT_NE(g, 0);
    const int slot = r->first_slot;
    std::vector<int> taken = fill_pool();
    e.state[slot] = STATE_FREE;
    e.group[slot] = g;
    e.kind[slot] = 0;
    spawn_list.spawn_count = 1;
    next_spawn = 0;
    spawn_list.code[0] = r->code;
    spawn_list.x[0] = 0;
    spawn_list.y[0] = 1 << 30;
    spawn_list.param[0] = 0;
    update();
    ASSERT_EQ(e.kind[slot], kind);
    release(taken);
    EXPECT_EQ(e.group[slot], 0) << kind;
    e.y[slot] = 200 * PX;
    kill(slot);
    frames(2);
    EXPECT_EQ(e.state[leader], STATE_ACTIVE) << kind << "'s wreck killed the old group";
  }
}

TEST_F(Stage2Fights, ASlotFreedInAFrameEndsItWithoutAGroup) {
  ObjectPool& e = enemy_pool;
  const int leader = place(400, 10, 0, 200 * PX);
  update();
  const int turret = child(leader, 0);
  ASSERT_GE(turret, 0);
  ASSERT_EQ(e.group[turret], e.group[leader]);
  kill(turret);
  for (int f = 0; f < 200 && e.state[turret] != STATE_FREE; ++f) update();
  ASSERT_EQ(e.state[turret], STATE_FREE);
  EXPECT_EQ(e.group[turret], 0);
}

// ---- The pattern clock runs on across a phase change --------------------------------------

TEST_F(Stage5Fights, EnteringAPhaseResetsTheAgeAndLeavesThePatternClock) {
  ObjectPool& e = enemy_pool;
  const int s = place(200, 0);
  e.age[s] = 500;
  e.fire_timer[s] = 77;
  enter_phase(e, s, 3);
  EXPECT_EQ(e.phase[s], 3);
  EXPECT_EQ(e.age[s], 0);
  EXPECT_EQ(e.fire_timer[s], 77);
  // Through whole fights: the clock goes on counting through the change.
  struct Case {
    int kind, from, clock;
  } const cases[] = {{290, 2, 1024}, {494, 2, 320}, {494, 3, 128}};
  for (const Case& c : cases) {
    fresh();
    const int b = place(128, c.kind);
    for (int f = 0; f < 20000 && e.phase[b] < c.from; ++f) update();
    ASSERT_EQ(e.phase[b], c.from) << c.kind;
    int before = e.fire_timer[b];
    for (int f = 0; f < 20000 && e.phase[b] == c.from; ++f) {
      before = e.fire_timer[b];
      update();
      clear_bullets();
    }
    ASSERT_EQ(e.phase[b], c.from + 1) << c.kind;
    EXPECT_EQ(e.fire_timer[b], (before + 1) % c.clock) << c.kind << " from phase " << c.from;
  }
}

// ---- Limits, sizes, dying ----------------------------------------------------------------

TEST_F(Stage2Fights, Boss232ClosesInWithinTwoThousandAndFortyEightEachWay) {
  ObjectPool& e = enemy_pool;
  const int b = place(128, 232);
  update();
  for (int f = 0; f < 1000 && e.phase[b] < 2; ++f) update();
  ASSERT_EQ(e.phase[b], 2);
  e.y[b] = -512 * PX;
  e.vy[b] = 0;
  frames(20);
  EXPECT_EQ(e.vy[b], 2048);
  e.y[b] = 1024 * PX;
  frames(40);
  EXPECT_EQ(e.vy[b], -2048);
}

// The harbour's units as the map places them (code, type, first slot, starting values).
TEST_F(Stage2Fights, TheHarboursLargeUnitsStartWithTheirCatalogueValues) {
  struct Row {
    int code, kind, first_slot, hp, points, half_w, half_h, layer, hit_class, drop_small, drop_big, sound;
  } const rows[] = {
      {176, 32, 96, 800, 20000, 64, 80, 3, 1, 5, 1, 13},
      {177, 29, 96, 800, 15000, 64, 80, 3, 1, 5, 1, 13},
      {178, 27, 96, 1000, 3000, 64, 64, 3, 1, 5, 1, 13},
  };
  ObjectPool& e = enemy_pool;
  for (const Row& r : rows) {
    fresh();
    const SpawnCode c = spawn_code(r.code);
    EXPECT_EQ(c.type, r.kind);
    EXPECT_EQ(c.first_slot, r.first_slot) << r.kind;
    const int s = place(r.first_slot, r.kind, 0, 200 * PX);
    update();
    EXPECT_EQ(e.hp_max[s], r.hp) << r.kind;
    EXPECT_EQ(e.points[s], r.points) << r.kind;
    EXPECT_EQ(e.half_w[s], r.half_w) << r.kind;
    EXPECT_EQ(e.half_h[s], r.half_h) << r.kind;
    EXPECT_EQ(e.layer[s], r.layer) << r.kind;
    EXPECT_EQ(e.drop_small[s], r.drop_small) << r.kind;
    EXPECT_EQ(e.drop_big[s], r.drop_big) << r.kind;
    EXPECT_EQ(e.death_sound[s], r.sound) << r.kind;
    EXPECT_EQ(e.hit_class[s], r.hit_class) << r.kind;
  }
}

TEST_F(Stage4Fights, Boss270ShotDownSinksWhereItWasWithoutSliding) {
  ObjectPool& e = enemy_pool;
  const int b = place(128, 270);
  update();
  e.vx[b] = 3072;
  e.vy[b] = -1000;
  const int x = e.x[b];
  kill(b);
  update();
  EXPECT_EQ(e.vx[b], 0);
  frames(88);
  ASSERT_EQ(e.state[b], STATE_DYING);
  EXPECT_EQ(e.x[b], x) << "slid " << (e.x[b] - x) / PX << " pixels";
}

TEST_F(Stage6Fights, Boss300SpeaksArmouredAndFightsItsStormOpenAgain) {
  ObjectPool& e = enemy_pool;
  const int b = place(128, 300);
  update();
  enter_phase(e, b, 4);
  e.hit_class[b] = HIT_SOLID;
  e.hp[b] = e.hp_max[b] / 2 - 1;
  update();
  ASSERT_EQ(e.phase[b], 5);
  EXPECT_EQ(e.hit_class[b], HIT_ARMOURED) << "no damage counts while it speaks";
  const int kept = e.hp[b];
  for (int f = 0; f < 400 && e.phase[b] == 5; ++f) {
    // Shots land every frame after the boss's own step: the gauge never dips.
    shoot_everything(500);
    EXPECT_EQ(e.hp[b], kept) << "frame " << f;
    update();
    clear_bullets();
  }
  ASSERT_EQ(e.phase[b], 6);
  EXPECT_EQ(e.hit_class[b], HIT_SOLID);
}

}  // namespace
