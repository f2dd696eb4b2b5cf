// Stage 2's enemies placed directly: the phases of mid-stage boss 35 and of end boss 232 with
// its second form 242 at the frames and events that end them, their parts coming apart, the
// stage phase they set, and the rules that set the stage's new ground and air units apart.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "base/globals.h"
#include "base/mathutil.h"
#include "player/aim.h"
#include "enemy/bosses/stage2_parts.h"
#include "enemy/dialogue.h"
#include "enemy/framework.h"
#include "enemy/spawn.h"
#include "enemy/stage_types.h"
#include "world/spawn_list.h"
#include "world/stats.h"
#include "records/save_files.h"
#include "world/map.h"
#include "world_test_support.h"

using namespace q4;

namespace {

class EnemyStage2Test : public ::testing::Test {
 protected:
  void SetUp() override {
    build_trig_tables();
    fresh();
  }
  static void fresh() {
    q4test::fresh_world(2);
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

// ---- Every type the stage places or creates has a behaviour --------------------------

TEST_F(EnemyStage2Test, EveryMapPlacedTypeUpTo42AndEveryCreatedPartHasABehaviour) {
  for (int code = 0; code < 255; ++code) {
    const int type = spawn_code(code).type;
    if (type <= 42) EXPECT_NE(behaviour_for(type), nullptr) << "code " << code << " type " << type;
  }
  // Run each new unit a while with the ship below it, then shoot it down: whatever it made
  // along the way must be a type with a behaviour and its starting values.
  for (int kind : {16, 25, 27, 29, 32, 97, 35, 232}) {
    fresh();
    map_pool.vy[ground_layer] = 384;  // the map scrolls as it does in stage 2
    place(100, kind, 40 * PX, 0);
    std::set<int> made;
    for (int f = 0; f < 1500; ++f) {
      update();
      if (f % 64 == 0) clear_bullets();
      for (int s = 0; s < enemy_pool.slot_count; ++s)
        if (enemy_pool.state[s] != STATE_FREE) made.insert(enemy_pool.kind[s]);
    }
    if (enemy_pool.state[100] == STATE_ACTIVE) {
      kill(100);
      frames(300);
    }
    for (int s = 0; s < enemy_pool.slot_count; ++s)
      if (enemy_pool.state[s] != STATE_FREE) made.insert(enemy_pool.kind[s]);
    for (int k : made) {
      EXPECT_NE(behaviour_for(k), nullptr) << type_name(kind) << " made " << type_name(k);
      const int s = find(k);
      if (s >= 0 && k < 480) EXPECT_GT(enemy_pool.hp_max[s], 0) << type_name(k) << " has no starting values";
    }
  }
}

// ---- Mid-stage boss 35 ---------------------------------------------------------------

TEST_F(EnemyStage2Test, MidBoss35RisesFromBelowBesiegesAndSinksAwayPhaseByPhase) {
  ObjectPool& e = enemy_pool;
  const int b = place(128, 35);
  update();
  EXPECT_EQ(e.y[b], 608 * PX);
  EXPECT_EQ(e.layer[b], 3);
  EXPECT_EQ(e.hit_class[b], 1);
  EXPECT_EQ(e.kind[child(b, 0)], 36);
  EXPECT_EQ(e.kind[child(b, 1)], 36);
  EXPECT_EQ(e.kind[child(b, 2)], 37);
  EXPECT_GT(child(b, 0), b);
  EXPECT_GT(child(b, 2), b + 16);  // searched from 16 slots above
  int strips = 0;
  for (const MessageRecord& m : message_pool) strips += m.active && m.kind == MESSAGE_STRIP;
  EXPECT_EQ(strips, 6) << "the warning strip comes with the placement";
  EXPECT_EQ(stage_phase, 0);

  // Frames each phase lasts, counted from the frame that entered it (the first phase from
  // the placement frame); -1: ends on an event checked below.
  struct Step {
    int phase, frames;
  } steps[] = {{0, 181 + 1}, {1, -1}, {2, -1}, {3, 181 + 1}, {4, 3001 + 1}};
  for (const Step& st : steps) {
    ASSERT_EQ(e.phase[b], st.phase);
    const int took = until_phase_leaves(b, st.phase);
    if (st.frames > 0) EXPECT_EQ(took, st.frames) << "phase " << st.phase;
    if (st.phase == 1) {
      EXPECT_LT(e.y[b], 64 * PX) << "it has surfaced";
      EXPECT_EQ(stage_phase, 1) << "the stage is held from the surfacing on";
    }
    if (st.phase == 2) EXPECT_LT(std::abs(e.y[b] - 128 * PX), 16 * PX) << "settled at its station";
    if (st.phase == 3) EXPECT_EQ(e.vy[b], 0);
    EXPECT_EQ(e.hit_class[b], 1) << "locked while its bridge stands";
  }
  ASSERT_EQ(e.phase[b], 5);
  EXPECT_EQ(stage_phase, 1);
  const int parts_group = e.group[b];
  int left = 0;
  while (e.state[b] == STATE_ACTIVE && left < 2000) {
    update();
    ++left;
  }
  EXPECT_EQ(e.state[b], STATE_FREE);
  EXPECT_GT(e.y[b], 0);
  EXPECT_EQ(stage_phase, 0) << "the stage runs on once it has sunk away";
  for (int s = 0; s < e.slot_count; ++s)
    if (e.state[s] != STATE_FREE) EXPECT_NE(e.group[s], parts_group) << "slot " << s << " type " << e.kind[s];
}

TEST_F(EnemyStage2Test, MidBoss35OpensWhenItsBridgeFallsAndLetsミラEscapeWhenShotDown) {
  ObjectPool& e = enemy_pool;
  config_options[OPT_STORY] = 1;
  GameStats[CHARACTER] = 0;
  player_pool.kind[0] = 0;
  const int b = place(128, 35);
  frames(182 + 130);  // risen, the line of the rise shown
  EXPECT_GE(e.phase[b], 2);
  EXPECT_EQ(panels(), 1) << "line 8";
  EXPECT_EQ(e.hit_class[b], 1);
  const int bridge = child(b, 2), radar = child(bridge, 0);
  ASSERT_EQ(e.kind[radar], 38);
  kill(bridge);
  frames(2);
  EXPECT_EQ(e.hit_class[b], 2);
  EXPECT_EQ(e.state[radar], STATE_DYING) << "the radar goes with its bridge";
  EXPECT_EQ(e.points[radar], 0);
  EXPECT_EQ(e.state[child(b, 0)], STATE_ACTIVE) << "the main turrets stay";

  // Shot down: a wreck on the map; ミラ takes off on dying frame 2 (as its child 0, where the
  // fore turret was); the stage runs on.
  const int fore_turret = child(b, 0);
  kill(b);
  map_pool.vy[ground_layer] = 384;
  update();
  EXPECT_EQ(count(41), 0);
  EXPECT_EQ(stage_phase, 0);
  EXPECT_EQ(e.layer[b], 1);
  update();
  const int craft = find(41);
  ASSERT_GE(craft, 0);
  EXPECT_EQ(e.hit_class[craft], 1);
  EXPECT_EQ(child(b, 0), craft);
  EXPECT_EQ(e.state[fore_turret], STATE_DYING) << "the turrets die with the cruiser, worth nothing";
  EXPECT_EQ(e.points[fore_turret], 0);
  frames(118);
  const int before = panels();
  update();  // dying frame 121
  EXPECT_EQ(panels(), before + 1) << "line 9";
  EXPECT_EQ(e.state[b], STATE_DYING) << "the wreck lies until it scrolls away";
  int f = 0;
  while (e.state[b] != STATE_FREE && f < 3000) {
    update();
    ++f;
  }
  EXPECT_GT(e.y[b], (map_bottom + 128) * PX);
}

// ---- End boss 232 and its second form 242 --------------------------------------------

TEST_F(EnemyStage2Test, EndBoss232ArrivesDescendsAndFightsPhaseByPhaseWithTheScrollRunningBackAndForth) {
  ObjectPool& e = enemy_pool;
  const int b = place(128, 232);
  update();
  EXPECT_EQ(stage_phase, 2);
  EXPECT_EQ(e.y[b], -256 * PX);
  EXPECT_EQ(e.hit_class[b], 1);
  EXPECT_EQ(e.hp[b], 8000);
  const int nacelles[] = {child(b, 0), child(b, 1)}, bow = child(b, 2), tower = child(b, 3);
  EXPECT_EQ(e.kind[nacelles[0]], 233);
  EXPECT_EQ(e.kind[nacelles[1]], 233);
  EXPECT_LT(nacelles[0], b) << "nacelles searched downward";
  EXPECT_EQ(e.kind[bow], 234);
  EXPECT_GT(bow, b + 10);
  EXPECT_EQ(e.kind[tower], 241);
  EXPECT_LT(tower, b - 4);

  struct Step {
    int phase, frames;
  } steps[] = {{0, 241 + 1}, {1, 181 + 1}, {2, 181 + 1}};
  for (const Step& st : steps) {
    ASSERT_EQ(e.phase[b], st.phase);
    EXPECT_EQ(until_phase_leaves(b, st.phase), st.frames) << "phase " << st.phase;
  }
  ASSERT_EQ(e.phase[b], 3);
  EXPECT_LT(std::abs(e.y[b] - 128 * PX), 48 * PX) << "descended to its station";
  // The stage-2 background runs back and forth while the phase is 2: from near the top of
  // the map (where the boss comes) it first runs backward.
  for (int i = 0; i < 3; ++i) map_pool.y[i] = -8 * 65536;
  for (int f = 0; f < 400; ++f) scroll_layers();
  EXPECT_EQ(map_pool.phase[0], 3);
  EXPECT_EQ(map_pool.vy[0], -384) << "the background runs backward";

  // Battle: the nacelles open, the bow armour and the fortress stay shut.
  update();
  EXPECT_EQ(e.hit_class[nacelles[0]], 10);
  EXPECT_EQ(e.hit_class[tower], 10);
  EXPECT_EQ(e.hit_class[bow], 1);
  kill(nacelles[0]);
  frames(2);
  EXPECT_EQ(e.hit_class[bow], 10) << "a nacelle down opens the bow armour";
  EXPECT_EQ(e.hit_class[b], 1);
  kill(bow);
  frames(2);
  EXPECT_EQ(e.hit_class[b], 2) << "the bow armour's fall opens the fortress";
  EXPECT_EQ(e.phase[b], 3);
  EXPECT_EQ(stage_phase, 2);
}

TEST_F(EnemyStage2Test, The232BowArmourOpensAfter1200FramesOfBattleAndItsOwnGunsJoinOnTime) {
  ObjectPool& e = enemy_pool;
  const int b = place(128, 232);
  frames(1 + 242 + 182 + 182);
  ASSERT_EQ(e.phase[b], 3);
  struct Gun {
    int from, kind;
  } guns[] = {{1201, 1}, {2101, 20}, {3601, 18}};
  int age = 0;
  for (const Gun& g : guns) {
    // Just before: none of this gun's bullets.
    while (e.age[b] < g.from - 1) {
      update();
      if (e.age[b] % 32 == 0) clear_bullets();
    }
    clear_bullets();
    for (int s = 0; s < e.slot_count; ++s)
      if (s != b && e.state[s] != STATE_FREE && e.group[s] == e.group[b]) e.state[s] = STATE_FREE;
    int seen = 0;
    for (int f = 0; f < 260 && seen == 0; ++f) {
      update();
      seen = bullets(g.kind);
    }
    EXPECT_GT(seen, 0) << "kind " << g.kind << " from age " << g.from;
    EXPECT_GE(e.age[b], g.from) << "kind " << g.kind;
    age = e.age[b];
  }
  EXPECT_GT(age, 3601);
  // The bow was freed above without dying, so only the timer could have opened anything;
  // check the timer on a fresh fortress.
  fresh();
  const int c = place(128, 232);
  frames(1 + 242 + 182 + 182);
  const int bow = child(c, 2);
  frames(1199);
  EXPECT_EQ(e.hit_class[bow], 1);
  frames(2);
  EXPECT_EQ(e.hit_class[bow], 10) << "the bow opens after 1200 frames of battle";
  EXPECT_EQ(e.hit_class[c], 1);
}

TEST_F(EnemyStage2Test, Boss232ShotDownBreaksOpenIntoItsSecondFormWhichEndsTheStage) {
  ObjectPool& e = enemy_pool;
  const int b = place(128, 232);
  frames(1 + 242 + 182 + 182 + 10);
  const int x = e.x[b], group = e.group[b];
  kill(b);
  update();
  EXPECT_EQ(count(242), 0);
  update();  // dying frame 2
  const int core = find(242);
  ASSERT_GE(core, 0);
  EXPECT_EQ(e.group[core], group);
  EXPECT_NEAR(e.x[core], x, 64 * PX);
  EXPECT_EQ(e.hp[core], 5000);
  EXPECT_EQ(e.hit_class[core], 1);
  frames(2);
  const int shell = child(core, 0);
  ASSERT_EQ(e.kind[shell], 243);
  EXPECT_EQ(e.kind[child(shell, 0)], 244);
  EXPECT_EQ(e.kind[child(shell, 1)], 244);
  for (int wing : {0, 1}) EXPECT_NE(e.state[child(b, wing)], STATE_ACTIVE) << "the fortress's parts fall with it";
  int dying = 4;  // dying frames so far
  while (e.state[b] != STATE_FREE && dying < 200) {
    update();
    ++dying;
  }
  EXPECT_EQ(dying, 91) << "the fortress is freed after a large-style sequence";
  EXPECT_EQ(e.state[core], STATE_ACTIVE);
  EXPECT_EQ(stage_phase, 2);

  // The core: rises to the centre for 301 frames, then weaves; the gun jaw is shut while an
  // emitter stands; the jaw's fall opens the core (hit class 2) and its fire.
  const int risen = dying - 2;  // its frames in phase 0 so far (ages 0 ..)
  EXPECT_EQ(risen + until_phase_leaves(core, 0), 301 + 1);
  EXPECT_EQ(e.phase[core], 1);
  frames(50);
  EXPECT_EQ(e.hit_class[shell], 1);
  kill(child(shell, 0));
  frames(2);
  EXPECT_EQ(e.hit_class[shell], 1) << "one emitter still stands";
  kill(child(shell, 1));
  frames(2);
  EXPECT_EQ(e.hit_class[shell], 10);
  EXPECT_EQ(e.phase[core], 1);
  kill(shell);
  update();
  EXPECT_EQ(e.phase[core], 2);
  EXPECT_EQ(e.hit_class[core], 2);
  e.hp[core] = 100;
  frames(59);
  EXPECT_EQ(e.hp[core], 5000) << "refilled through its first 60 frames";
  frames(2);
  e.hp[core] = 100;
  update();
  EXPECT_EQ(e.hp[core], 100);
  clear_bullets();
  frames(224);
  EXPECT_GE(bullets(18), 16) << "its 16-way volley";

  // Shot down: ミラ escapes at death frame 230; the stage ends on frame 481.
  kill(core);
  int craft_at = -1;
  for (int t = 1; t <= 480; ++t) {
    update();
    if (craft_at < 0 && find(41) >= 0) craft_at = t;
    ASSERT_NE(stage_phase, 99) << t;
  }
  EXPECT_EQ(craft_at, 230);
  update();
  EXPECT_EQ(stage_phase, 99);
  EXPECT_EQ(e.state[core], STATE_FREE);
}

// ---- Ground units ---------------------------------------------------------------------

TEST_F(EnemyStage2Test, SeaBatteryTwinGunTurnsTwoAFrameAndFiresAlongItsBarrelsThenTheBatteryOpens) {
  ObjectPool& e = enemy_pool;
  const int t = place(96, 27, 0, 200 * PX);
  e.param[t] = 4;  // down, no delay
  update();
  const int turret = child(t, 0);
  ASSERT_EQ(e.kind[turret], 28);
  EXPECT_EQ(e.hit_class[t], 1);
  player_pool.x[0] = -150 * PX;  // to the left: the aim is well away from straight down
  player_pool.y[0] = 100 * PX;
  int angle = e.angle[turret];
  for (int f = 0; f < 20; ++f) {
    update();
    EXPECT_EQ(std::abs(angle_diff(angle, e.angle[turret])), 2) << f;
    angle = e.angle[turret];
  }
  // Its rounds leave along the barrel, not at the ship.
  clear_bullets();
  for (int f = 0; f < 96 && bullets() == 0; ++f) update();
  ASSERT_GT(bullets(), 0);
  for (int s = 0; s < bullet_pool.slot_count; ++s)
    if (bullet_pool.state[s] != STATE_FREE) {
      EXPECT_LE(std::abs(angle_diff(bullet_pool.angle[s], e.angle[turret])), 2);
      EXPECT_GT(std::abs(angle_diff(bullet_pool.angle[s], aim_at_ship(world_pools(), e.x[turret], e.y[turret]))), 8);
    }
  kill(turret);
  update();
  EXPECT_EQ(e.hit_class[t], 2);
}

TEST_F(EnemyStage2Test, GunboatAimsEachVolleyOnlyWhileItsRadarMastStands) {
  struct Case {
    bool spotter;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    fresh();
    ObjectPool& e = enemy_pool;
    const int b = place(96, 29, 0, 300 * PX);
    update();
    const int mount = child(b, 0), spotter = child(mount, 0);
    ASSERT_EQ(e.kind[mount], 30);
    ASSERT_EQ(e.kind[spotter], 31);
    player_pool.x[0] = 150 * PX;
    player_pool.y[0] = 440 * PX;
    if (!c.spotter) {
      kill(spotter);
      frames(40);
    }
    // Run to the first shot of a volley.
    while (e.fire_timer[mount] != 127) update();  // the cross comes every 128 frames
    clear_bullets();
    update();
    const int aim = aim_at_ship(world_pools(), e.x[mount], e.y[mount]);
    bool aimed = false;
    for (int s = 0; s < bullet_pool.slot_count; ++s)
      if (bullet_pool.state[s] != STATE_FREE && bullet_pool.kind[s] == 7 && std::abs(angle_diff(bullet_pool.angle[s], aim)) <= 1)
        aimed = true;
    EXPECT_EQ(aimed, c.spotter) << (c.spotter ? "spotted" : "blind");
  }
  // The battery opens once its mount is gone.
  fresh();
  const int b = place(96, 29, 0, 300 * PX);
  update();
  EXPECT_EQ(enemy_pool.hit_class[b], 1);
  kill(child(b, 0));
  update();
  EXPECT_EQ(enemy_pool.hit_class[b], 2);
}

TEST_F(EnemyStage2Test, SubmarineCanBeHitAndLaunchesOnlyWhileItsHatchesAreOpen) {
  ObjectPool& e = enemy_pool;
  const int silo = place(96, 32, 0, 250 * PX);
  update();
  const int hatch = child(silo, 0);
  ASSERT_EQ(e.kind[hatch], 33);
  player_pool.y[0] = 450 * PX;
  std::vector<int> open_frames, launch_frames;
  for (int f = 0; f < 480; ++f) {
    const int missiles = count(480);
    update();
    if (e.hit_class[hatch] == 2) open_frames.push_back(e.fire_timer[hatch]);
    if (count(480) > missiles) launch_frames.push_back(e.fire_timer[hatch]);
    EXPECT_EQ(e.hit_class[child(hatch, 0)], e.hit_class[hatch]) << "the missiles share the hatches' armour";
  }
  ASSERT_FALSE(open_frames.empty());
  for (int c : open_frames) {
    EXPECT_GE(c, 90);
    EXPECT_LT(c, 180);
  }
  EXPECT_EQ(open_frames.size(), 180u) << "90 frames in each of two cycles";
  EXPECT_EQ(launch_frames.size(), 8u) << "two tubes, twice an opening, two openings";
  for (int c : launch_frames) {
    EXPECT_GE(c, 90);
    EXPECT_LT(c, 180);
  }
  EXPECT_EQ(e.hit_class[silo], 1);
  kill(hatch);
  update();
  EXPECT_EQ(e.hit_class[silo], 2);
}

TEST_F(EnemyStage2Test, MortarPitIsHittableAndFiresOnlyWhileItsLidIsOpen) {
  ObjectPool& e = enemy_pool;
  const int g = place(10, 16, 0, 200 * PX);
  update();
  int open = 0, shots_closed = 0;
  for (int f = 0; f < 192 * 2; ++f) {
    const int before = bullets();
    update();
    const bool is_open = e.hit_class[g] == 2;
    open += is_open;
    if (!is_open && bullets() > before) ++shots_closed;
  }
  EXPECT_EQ(open, 72 * 2);
  EXPECT_EQ(shots_closed, 0);
  EXPECT_GT(bullets(1), 0);
}

// ---- Mounts and footing ----------------------------------------------------------------

// Every part the stage's machines seat sits where the shared mount table puts it (the table
// the art is drawn from), on the carrier the table names.
TEST_F(EnemyStage2Test, EveryMountedPartSitsAtItsTableOffsetOnItsCarrier) {
  struct Case {
    int kind, settle;  // the machine, and frames to run before looking
  } cases[] = {{27, 2}, {29, 2}, {32, 2}, {35, 2}, {232, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    fresh();
    ObjectPool& e = enemy_pool;
    const int b = place(128, c.kind, 0, 200 * PX);
    frames(c.settle);
    if (c.kind == 232) {  // its core craft and that one's parts: shoot the fortress down
      kill(b);
      frames(4);
    }
    int checked = 0;
    for (int s = 0; s < e.slot_count; ++s) {
      if (e.state[s] != STATE_ACTIVE || s == b) continue;  // dying parts fall away
      const int p = e.parent[s];
      const int carrier_index = p >= 0 ? e.reg83[p] : -1;
      const stage2::PartMount* m = nullptr;
      for (const auto* table : {&stage2::small_craft, &stage2::trident})
        if (!m) m = stage2::find_mount(*table, e.kind[s], e.reg83[s], carrier_index);
      if (!m) m = stage2::find_mount(stage2::leviathan, e.kind[s], e.reg83[s], carrier_index);
      if (!m) continue;
      int carrier = p;
      if (e.kind[carrier] != m->carrier) carrier = e.parent[carrier];  // the radar mast stands on the boat
      ASSERT_EQ(e.kind[carrier], m->carrier) << m->name;
      EXPECT_EQ(e.x[s] - e.x[carrier], m->dx * PX) << m->name;
      EXPECT_EQ(e.y[s] - e.y[carrier], m->dy * PX) << m->name;
      ++checked;
    }
    EXPECT_GT(checked, 0);
  }
}

// A gunboat sails only on open water: where the channel ends ahead it turns toward the
// middle, and hemmed in by land it heaves to and rides with the map.
TEST_F(EnemyStage2Test, GunboatSailsOnlyOnOpenWater) {
  ObjectPool& e = enemy_pool;
  // A channel of sea over columns 3..9 (x from -192 to 256 pixels), snow either side.
  for (int col = 0; col < MAP_COLUMNS; ++col)
    for (int row = 0; row < MAP_ROWS; ++row) map_tiles[col][row][0] = col >= 3 && col <= 9 ? 0 : 4;
  const int land_from = (9 + 1 - 6) * 64 + 32;  // the channel's east shore, pixels from the centre
  map_pool.y[ground_layer] = 0;  // the boat in the map's top rows, far from its bottom edge
  const int b = place(96, 29, 96 * PX, 260 * PX);
  e.param[b] = 0;  // east, no delay
  update();
  int turned_at = -1;
  for (int f = 0; f < 400; ++f) {
    update();
    ASSERT_EQ(e.state[b], STATE_ACTIVE);
    EXPECT_LT(e.x[b] + 48 * PX, land_from * PX) << "the hull stays off the east shore, frame " << f;
    if (turned_at < 0 && e.angle[b] != 0) turned_at = f;
  }
  ASSERT_GE(turned_at, 0) << "it turned where the water ended";
  EXPECT_EQ(e.angle[b], ANGLE_DOWN) << "toward the middle: a boat heading east turns south";
  EXPECT_EQ(e.draw_angle[b], 0) << "its picture turns with it (drawn nose down)";

  // All land: it never moves off its spot on the map.
  fresh();
  const int c = place(96, 29, 0, 200 * PX);
  e.param[c] = 4;
  map_pool.vy[ground_layer] = 384;
  frames(2);
  const int y0 = e.y[c];
  frames(100);
  EXPECT_EQ(e.speed[c], 0);
  EXPECT_EQ(e.x[c], 0);
  EXPECT_EQ(e.y[c] - y0, 100 * 384) << "only the scroll moves it";
}

// The submarine is seen only as it surfaces, and the missiles only in their open tubes.
TEST_F(EnemyStage2Test, SubmarineSurfacesBeforeItsHatchesOpenAndHidesItsMissilesShut) {
  ObjectPool& e = enemy_pool;
  const int sub = place(96, 32, 0, 250 * PX);
  update();
  const int hatch = child(sub, 0), tube = child(hatch, 0);
  for (int f = 0; f < 240; ++f) {
    update();
    const int c = e.fire_timer[hatch];
    const bool open = e.hit_class[hatch] == 2;
    if (open) EXPECT_EQ(e.anim_frame[sub], 2) << "surfaced while open, cycle " << c;
    if (c < 60) EXPECT_EQ(e.anim_frame[sub], 0) << "under water, cycle " << c;
    EXPECT_EQ(e.alpha[tube], open ? 255 : 0) << "cycle " << c;
    if (e.anim_frame[sub] == 0) EXPECT_LT(e.alpha[hatch], 16) << "its hatches go under with it";
  }
  kill(hatch);
  frames(2);
  EXPECT_EQ(e.anim_frame[sub], 2) << "without its hatches it stays up, open to fire";
}

// ---- The air convoy -------------------------------------------------------------------

TEST_F(EnemyStage2Test, ConvoyFlagshipIsShieldedByItsBargeAndTakesItsConvoyDownWithIt) {
  ObjectPool& e = enemy_pool;
  const int f = place(0, 97, 60 * PX, 0);
  update();
  const int barge = child(f, 0);
  ASSERT_EQ(e.kind[barge], 98);
  EXPECT_EQ(e.hit_class[barge], 10);
  EXPECT_EQ(e.points[barge], 80000);
  frames(520);
  EXPECT_EQ(e.hit_class[f], 1);
  EXPECT_GE(e.y[barge], 0) << "the barge tows on screen";
  EXPECT_GE(count(99) + count(100), 3) << "escorts and the tender are out";
  kill(barge);
  update();
  EXPECT_EQ(e.hit_class[f], 10);
  frames(100);
  const int out = count(99, STATE_ACTIVE) + count(100, STATE_ACTIVE) + count(90, STATE_ACTIVE);
  ASSERT_GT(out, 0);
  kill(f);
  update();
  EXPECT_EQ(count(99, STATE_ACTIVE) + count(100, STATE_ACTIVE) + count(90, STATE_ACTIVE), 0);
  for (int s = 0; s < e.slot_count; ++s)
    if (e.state[s] == STATE_DYING && s != f && s != barge) EXPECT_EQ(e.points[s], 0) << type_name(e.kind[s]);
}

}  // namespace
