// Stage 2's enemies placed directly: the phases of mid-stage boss 35 and of end boss 232 with
// its second form 242 at the frames and events that end them, their parts coming apart, the
// stage phase they set, and the rules that set the stage's new ground and air units apart.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "app/globals.h"
#include "app/mathutil.h"
#include "enemy/aim.h"
#include "enemy/dialogue.h"
#include "enemy/framework.h"
#include "enemy/spawn.h"
#include "enemy/spawn_list.h"
#include "player/stats.h"
#include "records/save_files.h"
#include "world/map.h"
#include "enemy_test_support.h"
#include "world_test_support.h"

using namespace q4;

namespace {

using EnemyStage2Test = q4test::EnemyFixture<2>;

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
      EXPECT_NE(behaviour_for(k), nullptr) << "type " << kind << " made type " << k;
      const int s = find(k);
      if (s >= 0 && k < 480) EXPECT_GT(enemy_pool.hp_max[s], 0) << "type " << k << " has no starting values";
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
    EXPECT_EQ(e.hit_class[b], 1) << "locked while its main turret stands";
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

TEST_F(EnemyStage2Test, MidBoss35OpensWhenItsMainTurretFallsAndLetsミラEscapeWhenShotDown) {
  ObjectPool& e = enemy_pool;
  config_options[OPT_STORY] = 1;
  GameStats[CHARACTER] = 0;
  player_pool.kind[0] = 0;
  const int b = place(128, 35);
  frames(182 + 130);  // risen, the line of the rise shown
  EXPECT_GE(e.phase[b], 2);
  EXPECT_EQ(panels(), 1) << "line 8";
  EXPECT_EQ(e.hit_class[b], 1);
  const int turret = child(b, 2), twin = child(turret, 0);
  ASSERT_EQ(e.kind[twin], 38);
  kill(turret);
  frames(2);
  EXPECT_EQ(e.hit_class[b], 2);
  EXPECT_EQ(e.state[twin], STATE_DYING) << "the twin gun goes with its turret";
  EXPECT_EQ(e.points[twin], 0);
  EXPECT_EQ(e.state[child(b, 0)], STATE_ACTIVE) << "the flank tracks stay";

  // Shot down: a wreck on the map; ミラ takes off on dying frame 2 (as its child 0, where the
  // left track was); the stage runs on.
  const int track = child(b, 0);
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
  EXPECT_EQ(e.state[track], STATE_DYING) << "the tracks die with the crawler, worth nothing";
  EXPECT_EQ(e.points[track], 0);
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
  const int wings[] = {child(b, 0), child(b, 1)}, bridge = child(b, 2), bay = child(b, 3);
  EXPECT_EQ(e.kind[wings[0]], 233);
  EXPECT_EQ(e.kind[wings[1]], 233);
  EXPECT_LT(wings[0], b) << "wings searched downward";
  EXPECT_EQ(e.kind[bridge], 234);
  EXPECT_GT(bridge, b + 10);
  EXPECT_EQ(e.kind[bay], 241);
  EXPECT_LT(bay, b - 4);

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

  // Battle: the wings open, the bridge and the cruiser stay shut.
  update();
  EXPECT_EQ(e.hit_class[wings[0]], 10);
  EXPECT_EQ(e.hit_class[bay], 10);
  EXPECT_EQ(e.hit_class[bridge], 1);
  kill(wings[0]);
  frames(2);
  EXPECT_EQ(e.hit_class[bridge], 10) << "a wing down opens the bridge";
  EXPECT_EQ(e.hit_class[b], 1);
  kill(bridge);
  frames(2);
  EXPECT_EQ(e.hit_class[b], 2) << "the bridge's fall opens the cruiser";
  EXPECT_EQ(e.phase[b], 3);
  EXPECT_EQ(stage_phase, 2);
}

TEST_F(EnemyStage2Test, The232BridgeOpensAfter1800FramesOfBattleAndItsOwnGunsJoinOnTime) {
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
  // The bridge was freed above without dying, so only the timer could have opened anything;
  // check the timer on a fresh cruiser.
  fresh();
  const int c = place(128, 232);
  frames(1 + 242 + 182 + 182);
  const int bridge = child(c, 2);
  frames(1799);
  EXPECT_EQ(e.hit_class[bridge], 1);
  frames(2);
  EXPECT_EQ(e.hit_class[bridge], 10) << "the bridge opens after 1800 frames of battle";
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
  for (int wing : {0, 1}) EXPECT_NE(e.state[child(b, wing)], STATE_ACTIVE) << "the cruiser's parts fall with it";
  int dying = 4;  // dying frames so far
  while (e.state[b] != STATE_FREE && dying < 200) {
    update();
    ++dying;
  }
  EXPECT_EQ(dying, 91) << "the cruiser is freed after a large-style sequence";
  EXPECT_EQ(e.state[core], STATE_ACTIVE);
  EXPECT_EQ(stage_phase, 2);

  // The core: rises to the centre for 301 frames, then weaves; the shell is shut while a claw
  // stands; the shell's fall opens the core (hit class 2) and its fire.
  const int risen = dying - 2;  // its frames in phase 0 so far (ages 0 ..)
  EXPECT_EQ(risen + until_phase_leaves(core, 0), 301 + 1);
  EXPECT_EQ(e.phase[core], 1);
  frames(50);
  EXPECT_EQ(e.hit_class[shell], 1);
  kill(child(shell, 0));
  frames(2);
  EXPECT_EQ(e.hit_class[shell], 1) << "one claw still stands";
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

TEST_F(EnemyStage2Test, HeavyTankTurretTurnsTwoAFrameAndFiresAlongItsBarrelThenTheHullOpens) {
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

TEST_F(EnemyStage2Test, SpotterBatteryAimsEachVolleyOnlyWhileItsSpotterStands) {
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

TEST_F(EnemyStage2Test, MissileSiloCanBeHitAndLaunchesOnlyWhileItsHatchIsOpen) {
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
    EXPECT_EQ(e.hit_class[child(hatch, 0)], e.hit_class[hatch]) << "the racks share the hatch's armour";
  }
  ASSERT_FALSE(open_frames.empty());
  for (int c : open_frames) {
    EXPECT_GE(c, 90);
    EXPECT_LT(c, 180);
  }
  EXPECT_EQ(open_frames.size(), 180u) << "90 frames in each of two cycles";
  EXPECT_EQ(launch_frames.size(), 8u) << "two racks, twice an opening, two openings";
  for (int c : launch_frames) {
    EXPECT_GE(c, 90);
    EXPECT_LT(c, 180);
  }
  EXPECT_EQ(e.hit_class[silo], 1);
  kill(hatch);
  update();
  EXPECT_EQ(e.hit_class[silo], 2);
}

TEST_F(EnemyStage2Test, BunkerGunIsHittableAndFiresOnlyWhileItsHatchIsOpen) {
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
    if (e.state[s] == STATE_DYING && s != f && s != barge) EXPECT_EQ(e.points[s], 0) << "type " << e.kind[s];
}

}  // namespace
