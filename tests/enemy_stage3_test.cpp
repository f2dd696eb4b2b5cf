// Stage 3's enemies placed directly: the phases of mid-stage boss 115 and of end boss 250 with
// its second form 261 at the frames and events that end them, their parts coming apart, the
// stage phase they set, and the rules that set the stage's new units apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "base/globals.h"
#include "base/mathutil.h"
#include "player/aim.h"
#include "enemy/dialogue.h"
#include "enemy/framework.h"
#include "enemy/spawn.h"
#include "enemy_test_support.h"
#include "world/stats.h"
#include "records/save_files.h"
#include "world/map.h"

using namespace q4;

namespace {

// Fixture for stage 3. The static helpers below read and step the shared enemy_pool and
// player_pool directly, so tests that loop over cases call fresh() at the top of each case.
class EnemyStage3Test : public q4test::EnemyFixture<3> {
 protected:
  // The slots of a chain of parts, each the child 0 of the one before, starting at `first`.
  static std::vector<int> chain(int first, int kind) {
    std::vector<int> out;
    // The walk stops at a negative or out-of-range slot, at a slot of another kind, or after 16
    // links, so a chain that loops back on itself cannot hang the test. For example, boss 115's
    // tail from child 3 yields five slots.
    for (int s = first; s >= 0 && s < enemy_pool.slot_count && enemy_pool.kind[s] == kind && out.size() < 16;
         s = enemy_pool.children[s][0])
      out.push_back(s);
    return out;
  }
  static void story_on() {
    // The two death tests call this before placing their boss, since they count dialogue panels
    // and look for the kind-120 craft.
    config_options[OPT_STORY] = 1;
    GameStats[CHARACTER] = 0;
    player_pool.kind[0] = 0;
  }
  // Bullets of a kind made in the next n frames.
  static int fired(int n, int kind) {
    // Clearing first means the count covers only bullets made during these n frames, not ones
    // already in flight.
    clear_bullets();
    frames(n);
    return bullets(kind);
  }
  static void until_state_leaves(int s, int state, int cap = 3000) {
    // Steps one frame at a time while slot s keeps the given state. The cap bounds a slot that
    // never leaves it, and nothing is returned, so callers check the state afterwards.
    for (int n = 0; enemy_pool.state[s] == state && n < cap; ++n) update();
  }
};

// ---- Every type the stage places or creates has a behaviour --------------------------

TEST_F(EnemyStage3Test, EveryNewTypeAndEveryPartItMakesHasABehaviourAndStartingValues) {
  // For each top-level kind, from a fresh world, this records every kind found in any non-free
  // enemy slot over 2400 frames and again after its death.
  for (int kind : {103, 110, 115, 250}) {
    fresh();
    map_pool.vy[ground_layer] = 512;  // the ground scrolls as it does in stage 3
    // Slot 140, x 40 px, y 0.
    place(140, kind, 40 * PX, 0);
    std::set<int> made;
    for (int f = 0; f < 2400; ++f) {
      update();
      // The condition holds on frames 0, 64, 128 and so on.
      if (f % 64 == 0) clear_bullets();
      // The end boss's second wave comes once the chain's first link falls.
      if (kind == 250 && f == 900 && enemy_pool.kind[child(140, 2)] == 253) kill(child(140, 2));
      for (int s = 0; s < enemy_pool.slot_count; ++s)
        if (enemy_pool.state[s] != STATE_FREE) made.insert(enemy_pool.kind[s]);
    }
    // A boss still alive is killed and given 300 frames, so kinds made only while it dies, such as
    // 261 from boss 250, are also collected.
    if (enemy_pool.state[140] == STATE_ACTIVE) {
      kill(140);
      frames(300);
    }
    for (int s = 0; s < enemy_pool.slot_count; ++s)
      if (enemy_pool.state[s] != STATE_FREE) made.insert(enemy_pool.kind[s]);
    // Each top-level type's first part has the next kind number: 103 to 104, 110 to 111, 115 to
    // 116, 250 to 251.
    EXPECT_TRUE(made.count(kind + 1)) << "type " << kind << " made its first part";
    for (int k : made) {
      EXPECT_NE(behaviour_for(k), nullptr) << "type " << kind << " made type " << k;
      // find gives -1 when no slot holds the kind, so kinds already freed skip the starting-value
      // check.
      const int s = find(k);
      if (s >= 0 && k < 480) EXPECT_GT(enemy_pool.hp_max[s], 0) << "type " << k << " has no starting values";
    }
  }
}

// ---- Mid-stage boss 115 --------------------------------------------------------------

TEST_F(EnemyStage3Test, MidBoss115ArrivesFightsAndFliesOffAlongItsNosePhaseByPhase) {
  ObjectPool& e = enemy_pool;
  // Slot 200, x 30 px. Its parts' slots are compared against 200 below.
  const int b = place(200, 115, 30 * PX, 0);
  update();
  EXPECT_EQ(e.y[b], -128 * PX);
  EXPECT_EQ(stage_phase, 1) << "it holds the stage at once";
  EXPECT_EQ(e.hit_class[b], 1);
  EXPECT_EQ(e.angle[b], ANGLE_DOWN);
  EXPECT_EQ(e.kind[child(b, 0)], 116);
  EXPECT_EQ(e.kind[child(b, 1)], 116);
  EXPECT_EQ(e.kind[child(b, 2)], 117);
  EXPECT_EQ(e.kind[child(b, 3)], 119);
  EXPECT_GT(child(b, 2), b) << "wings and prow searched upward";
  EXPECT_LT(child(b, 3), b) << "the tail searched downward";
  // Setting hp to 1 and finding 3000 one frame later shows the arrival phase resets hp each frame.
  e.hp[b] = 1;
  update();
  EXPECT_EQ(e.hp[b], 3000) << "refilled while it arrives";
  frames(6);
  // The first update was the placing frame; the seven after it already count toward phase 0.
  EXPECT_EQ(chain(child(b, 3), 119).size(), 5u) << "a tail of five links";

  struct Step {
    int phase, frames;
  } steps[] = {{0, 181 + 1 - 7}, {1, 181 + 1}, {2, 2401 + 1}};
  for (const Step& st : steps) {
    ASSERT_EQ(e.phase[b], st.phase);
    EXPECT_EQ(until_phase_leaves(b, st.phase), st.frames) << "phase " << st.phase;
    if (st.phase == 1) EXPECT_GT(e.y[b], 32 * PX) << "descended onto the screen";
    EXPECT_EQ(e.hit_class[b], 1) << "locked while its prow stands";
  }
  // Kind 10 is the burst the next test counts.
  EXPECT_EQ(bullets(10), 0) << "no burst while it is locked";
  ASSERT_EQ(e.phase[b], 3);
  EXPECT_EQ(stage_phase, 1);
  // The group is kept so that after it flies off, no live slot of that group may remain: its parts
  // are freed with it.
  const int group = e.group[b];
  until_state_leaves(b, STATE_ACTIVE);
  EXPECT_EQ(e.state[b], STATE_FREE);
  EXPECT_EQ(stage_phase, 0) << "the stage runs on once it has flown off";
  for (int s = 0; s < e.slot_count; ++s)
    if (e.state[s] != STATE_FREE) EXPECT_NE(e.group[s], group) << "slot " << s << " type " << e.kind[s];
}

TEST_F(EnemyStage3Test, MidBoss115ThrowsItsBurstOnlyOnceItsProwHasFallenAndOnlyWhileTheShipKeepsAway) {
  // Whether the prow (child 2) is shot down, whether the ship is held close, and the kind-10
  // bullets expected over 128 frames.
  struct Case {
    bool prow_down, ship_close;
    int bursts;
  } cases[] = {{false, false, 0}, {true, false, 128}, {true, true, 0}};
  for (const Case& c : cases) {
    fresh();
    ObjectPool& e = enemy_pool;
    const int b = place(200, 115);
    // 1 + 182 + 182 = 365 frames: the placing frame and phases 0 and 1, as the previous test
    // measures.
    frames(1 + 182 + 182);
    ASSERT_EQ(e.phase[b], 2);
    if (c.prow_down) kill(child(b, 2));
    frames(2);
    // Two frames after the prow falls, the boss takes hit_class 10; with the prow standing it
    // keeps 1.
    EXPECT_EQ(e.hit_class[b], c.prow_down ? 10 : 1);
    clear_bullets();
    for (int f = 0; f < 128; ++f) {
      if (c.ship_close) {
        // Re-pinned before every update, the ship stays 40 px right and 20 px below the boss as it
        // moves.
        player_pool.x[0] = e.x[b] + 40 * PX;
        player_pool.y[0] = e.y[b] + 20 * PX;
      }
      update();
    }
    // Open and far, the boss makes 128 burst bullets in 128 frames; in every other case it makes
    // none.
    EXPECT_EQ(bullets(10), c.bursts) << "prow down " << c.prow_down << ", ship close " << c.ship_close;
  }
}

TEST_F(EnemyStage3Test, MidBoss115ShotDownGivesTheStageBackAndLetsミラEscapeOnHerOwn) {
  ObjectPool& e = enemy_pool;
  story_on();
  const int b = place(200, 115);
  // Ten frames into phase 2.
  frames(1 + 182 + 182 + 10);
  const int group = e.group[b], wing = child(b, 0), link = child(b, 3);
  kill(b);
  update();  // dying frame 1
  EXPECT_EQ(e.state[wing], STATE_DYING) << "its parts go with it";
  EXPECT_EQ(e.points[wing], 0);
  EXPECT_EQ(e.state[link], STATE_DYING);
  // On dying frame 1 the stage phase is still held and no kind-120 craft exists yet; both change
  // on dying frame 2.
  EXPECT_EQ(stage_phase, 1);
  EXPECT_EQ(count(120), 0);
  update();  // dying frame 2
  EXPECT_EQ(stage_phase, 0);
  const int craft = find(120);
  ASSERT_GE(craft, 0);
  EXPECT_EQ(e.hit_class[craft], 1);
  EXPECT_NE(e.group[craft], group) << "ミラ's craft flies on its own";
  // Dying frames 3 to 60, so the next update is frame 61, where exactly one panel is added.
  frames(58);
  const int before = panels();
  update();  // dying frame 61
  EXPECT_EQ(panels(), before + 1) << "line 19";
  // 61 + 59 = 120 dying frames, so the boss is freed on frame 121.
  frames(59);
  EXPECT_EQ(e.state[b], STATE_DYING);
  update();  // dying frame 121
  EXPECT_EQ(e.state[b], STATE_FREE);
  for (int s = 0; s < e.slot_count; ++s)
    if (e.state[s] != STATE_FREE) EXPECT_NE(e.group[s], group) << "slot " << s << " type " << e.kind[s];
  // The craft carries another group, so freeing the boss's group leaves it active.
  EXPECT_EQ(e.state[craft], STATE_ACTIVE) << "the end of the ray does not take her craft";
}

TEST_F(EnemyStage3Test, TheRaysDartsHomeOnlyForTheirFirst60FramesAndItsTailBreaksWhereItIsShot) {
  ObjectPool& e = enemy_pool;
  const int b = place(200, 115);
  frames(1 + 182 + 182);
  ASSERT_EQ(e.phase[b], 2);
  int dart = -1;
  // Waits up to 300 frames of phase 2 for the first dart, kind 118.
  for (int f = 0; f < 300 && dart < 0; ++f) {
    update();
    dart = find(118);
  }
  ASSERT_GE(dart, 0);
  std::vector<int> turns_early, turns_late;
  int angle = e.angle[dart];
  // Up to 120 frames, stopping if the dart dies or its slot changes kind. Each frame's turn is
  // filed by the dart's age: 60 or under counts as early.
  for (int f = 0; f < 120 && e.state[dart] == STATE_ACTIVE && e.kind[dart] == 118; ++f) {
    // The ship jumps between x -150 and 150 px every 20 frames, so a homing dart has to keep
    // turning.
    player_pool.x[0] = (f % 40 < 20 ? -150 : 150) * PX;  // a ship that keeps moving
    update();
    (e.age[dart] <= 60 ? turns_early : turns_late).push_back(std::abs(angle_diff(angle, e.angle[dart])));
    angle = e.angle[dart];
  }
  int early = 0;
  for (int t : turns_early) {
    // An early turn is at most 6 angle units per frame, and their sum must be positive.
    EXPECT_LE(t, 6);
    early += t;
  }
  EXPECT_GT(early, 0) << "it homes at first";
  ASSERT_FALSE(turns_late.empty());
  for (int t : turns_late) EXPECT_EQ(t, 0) << "then it flies straight";

  const std::vector<int> tail = chain(child(b, 3), 119);
  ASSERT_EQ(tail.size(), 5u);
  // Shooting link 1 breaks the tail there: link 0 stays active, while links 2 to 4 die with no
  // points.
  kill(tail[1]);
  frames(4);
  EXPECT_EQ(e.state[tail[0]], STATE_ACTIVE) << "the links before stay";
  for (size_t i = 2; i < tail.size(); ++i) {
    EXPECT_EQ(e.state[tail[i]], STATE_DYING) << "link " << i;
    EXPECT_EQ(e.points[tail[i]], 0) << "link " << i;
  }
}

// ---- End boss 250 and its second form 261 --------------------------------------------

TEST_F(EnemyStage3Test, EndBoss250FightsPhaseByPhaseAndItsSecondWaveCannotFallBeforeItDocks) {
  ObjectPool& e = enemy_pool;
  // Slot 300; the arms' slots must come above it.
  const int b = place(300, 250);
  update();
  // The end boss holds the stage at phase 2, where boss 115 holds it at 1.
  EXPECT_EQ(stage_phase, 2);
  EXPECT_EQ(e.y[b], -256 * PX);
  EXPECT_EQ(e.hp[b], 15000);
  EXPECT_EQ(e.hit_class[b], 1);
  for (int i : {0, 1}) {
    EXPECT_EQ(e.kind[child(b, i)], 251);
    EXPECT_EQ(e.mirror[child(b, i)], i);
    EXPECT_GT(child(b, i), b);
  }
  const std::vector<int> links = chain(child(b, 2), 253);
  ASSERT_EQ(links.size(), 6u) << "a chain of six links";
  // Maximum hp falls by 100 a link, from 1800 at the boss end to 1300 at the last.
  const int hp[] = {1800, 1700, 1600, 1500, 1400, 1300};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(e.hp_max[links[i]], hp[i]) << "link " << i;
  EXPECT_EQ(e.kind[child(links[5], 0)], 254) << "the last link carries the flail";

  struct Step {
    int phase, frames;
  } steps[] = {{0, 241 + 1}, {1, 241 + 1}, {2, 31 + 1}};
  for (const Step& st : steps) {
    ASSERT_EQ(e.phase[b], st.phase);
    if (st.phase == 0) {
      e.hp[b] = 1;
      update();
      EXPECT_EQ(e.hp[b], 15000) << "refilled while it arrives";
      // The hp-refill update already ran inside phase 0, so it is added back to the count.
      EXPECT_EQ(until_phase_leaves(b, 0) + 1, st.frames);
      continue;
    }
    EXPECT_EQ(until_phase_leaves(b, st.phase), st.frames) << "phase " << st.phase;
  }
  ASSERT_EQ(e.phase[b], 3);
  frames(100);
  // An age of 100 after 100 frames in phase 3 means the age counted from zero when phase 3 began.
  EXPECT_EQ(e.age[b], 100);
  EXPECT_EQ(e.hit_class[b], 1);
  EXPECT_EQ(e.hit_class[child(b, 0)], 10) << "the arms open after their 61st frame";

  // The first link's fall: phase 4 at once, the age runs on, the arms are cast off.
  const int arms[] = {child(b, 0), child(b, 1)};
  kill(links[0]);
  // Killing link 0 is what moves the boss from phase 3 to 4.
  update();
  EXPECT_EQ(e.phase[b], 4);
  EXPECT_EQ(e.age[b], 101);
  for (int arm : arms) {
    EXPECT_EQ(e.state[arm], STATE_DYING);
    EXPECT_EQ(e.points[arm], 0);
  }
  EXPECT_EQ(e.points[links[3]], 0) << "the links below go with the first";
  struct Wave {
    int child, kind, dx, y;
  } wave[] = {{3, 256, -256, 640}, {4, 256, 256, 640}, {5, 259, -128, -128}, {6, 259, 128, -128}};
  for (const Wave& wv : wave) {
    const int p = child(b, wv.child);
    ASSERT_EQ(e.kind[p], wv.kind) << "child " << wv.child;
    EXPECT_EQ(e.x[p], e.x[b] + wv.dx * PX) << "child " << wv.child;
    EXPECT_EQ(e.y[p], wv.y * PX) << "child " << wv.child;
  }
  // Until docked none of the four can be brought down.
  for (int f = 0; f < 250; ++f) {
    // Every frame, hp is forced to 1 and must be back at hp_max after the update, so no damage can
    // stay before docking.
    for (const Wave& wv : wave) e.hp[child(b, wv.child)] = 1;
    update();
    for (const Wave& wv : wave) ASSERT_EQ(e.hp[child(b, wv.child)], e.hp_max[child(b, wv.child)]);
  }
  // Phase 4 lasts at least one more frame and ends in phase 5.
  EXPECT_EQ(until_phase_leaves(b, 4) > 0, true);
  ASSERT_EQ(e.phase[b], 5) << "all four docked";
  EXPECT_EQ(e.hit_class[b], 10);
  EXPECT_GT(e.age[b], 101 + 250) << "the age runs on";
  for (const Wave& wv : wave) EXPECT_EQ(e.phase[child(b, wv.child)], 3) << "child " << wv.child;
  const int pylon = child(b, 3);
  // Docked, pylon child 3 sits 80 px left of and 16 px above the boss, and hp set to 1 now stays.
  EXPECT_EQ(e.x[pylon], e.x[b] - 80 * PX);
  EXPECT_EQ(e.y[pylon], e.y[b] - 16 * PX);
  e.hp[pylon] = 1;
  update();
  EXPECT_EQ(e.hp[pylon], 1) << "docked, it can be destroyed";
}

TEST_F(EnemyStage3Test, DestroyingBothPylonsBefore4800BringsTheGuardiansHeaviestFireSooner) {
  struct Case {
    bool pylons_down;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    fresh();
    ObjectPool& e = enemy_pool;
    const int b = place(300, 250);
    // 517 frames reach phase 3; killing the first link then leads through phase 4 to docking in
    // phase 5.
    frames(1 + 242 + 242 + 32);
    kill(child(b, 2));
    update();
    until_phase_leaves(b, 4);
    ASSERT_EQ(e.phase[b], 5);
    const int before = e.age[b];
    ASSERT_LT(before, 4800);
    if (c.pylons_down) {
      kill(child(b, 3));
      kill(child(b, 4));
    }
    update();
    // With both pylons down, the next update jumps the age to 5101; otherwise the age only grows
    // by one.
    EXPECT_EQ(e.age[b], c.pylons_down ? 5101 : before + 1);
    if (!c.pylons_down) continue;
    // The ring (from 3601) at once; the seven-spread (kind 1) from 5401; the six (kind 0) from 6001.
    EXPECT_GE(fired(128, 10), 32);
    while (e.age[b] < 5400) {
      update();
      // Clears whenever the age is a multiple of 64, so the kind-1 check after the loop starts
      // from nothing.
      if (e.age[b] % 64 == 0) clear_bullets();
    }
    clear_bullets();
    EXPECT_EQ(bullets(1), 0);
    // None before age 5401, then at least 7 kind-1 bullets within the next 40 frames.
    EXPECT_GE(fired(40, 1), 7);
    while (e.age[b] < 6000) {
      update();
      clear_bullets();
    }
    // At least six kind-0 bullets in 20 frames once the age passes 6000.
    EXPECT_GE(fired(20, 0), 6);
  }
}

TEST_F(EnemyStage3Test, Boss250ShotDownGrowsItsSecondFormWhichFightsBehindCrownAndShellAndEndsTheStage) {
  ObjectPool& e = enemy_pool;
  story_on();
  const int b = place(300, 250);
  // Ten frames into phase 3.
  frames(1 + 242 + 242 + 32 + 10);
  const int group = e.group[b];
  kill(b);
  update();
  EXPECT_EQ(e.anim_frame[b], 1);
  EXPECT_EQ(count(261), 0);
  update();  // dying frame 2
  const int form = find(261);
  ASSERT_GE(form, 0);
  // The second form appears on dying frame 2 with scale 20000, hp 4500 and the dead boss's group.
  EXPECT_EQ(e.scale[form], 20000);
  EXPECT_EQ(e.hp[form], 4500);
  EXPECT_EQ(e.hit_class[form], 1);
  EXPECT_EQ(e.group[form], group);
  frames(2);
  // The shell is the form's child 0 and the crown is the shell's child 0.
  const int shell = child(form, 0), crown = child(shell, 0);
  ASSERT_EQ(e.kind[shell], 262);
  ASSERT_EQ(e.kind[crown], 263);
  // Four dying frames have run; the cap of 200 stops the loop if the boss is never freed.
  int dying = 4;
  while (e.state[b] != STATE_FREE && dying < 200) {
    update();
    ++dying;
  }
  EXPECT_EQ(dying, 91) << "the guardian is freed after a large-style sequence";
  EXPECT_EQ(stage_phase, 2);

  // It grows by 256 a frame and rises to the centre for 301 frames, then weaves.
  const int grown = e.scale[form];
  update();
  EXPECT_EQ(e.scale[form], grown + 256);
  EXPECT_EQ(e.scale[shell], e.scale[form]) << "its parts grow with it";
  // The frames since the form appeared on dying frame 2, plus those until its phase 0 ends, come
  // to 302. The scale must then stand at exactly 65536, which growth of 256 a frame from 20000
  // would pass after 178 frames (65568), so it stops there.
  EXPECT_EQ(dying - 1 + until_phase_leaves(form, 0), 301 + 1);
  EXPECT_EQ(e.scale[form], 65536);
  EXPECT_EQ(e.phase[form], 1);
  update();
  EXPECT_EQ(e.hit_class[crown], 10) << "the crown opens with the weave";
  EXPECT_EQ(e.hit_class[shell], 1) << "the shell is shut while the crown stands";
  // Killing the crown moves the form to phase 2 and opens the shell, while the form stays at 1.
  kill(crown);
  update();
  EXPECT_EQ(e.phase[form], 2);
  update();
  EXPECT_EQ(e.hit_class[shell], 10);
  EXPECT_EQ(e.hit_class[form], 1);
  // Killing the shell moves the form to phase 3 and opens the form itself.
  kill(shell);
  update();
  EXPECT_EQ(e.phase[form], 3);
  EXPECT_EQ(e.hit_class[form], 10);
  e.hp[form] = 100;
  frames(59);
  EXPECT_EQ(e.hp[form], 4500) << "refilled through its first 60 frames";
  // After 61 frames of phase 3, damage stays.
  frames(2);
  e.hp[form] = 100;
  update();
  EXPECT_EQ(e.hp[form], 100);
  // At least 16 kind-17 bullets in 128 frames.
  EXPECT_GE(fired(128, 17), 16) << "the aimed volleys of its two points";

  // Shot down: line 22 at 200, ミラ escapes at 230 on her own, the stage ends on frame 481.
  kill(form);
  // The craft must first appear on frame 230, and the first new panel must come on frame 200;
  // stage_phase may not reach 99 in these 480 frames.
  int craft = -1, line_at = -1, panels_before = panels();
  for (int t = 1; t <= 480; ++t) {
    update();
    if (craft < 0 && (craft = find(120)) >= 0) EXPECT_EQ(t, 230);
    if (line_at < 0 && panels() > panels_before) line_at = t;
    ASSERT_NE(stage_phase, 99) << t;
  }
  EXPECT_EQ(line_at, 200);
  ASSERT_GE(craft, 0);
  EXPECT_NE(e.group[craft], group);
  update();
  // Frame 481 ends the stage and frees the form.
  EXPECT_EQ(stage_phase, 99);
  EXPECT_EQ(e.state[form], STATE_FREE);
}

// ---- The stage's new units ------------------------------------------------------------

TEST_F(EnemyStage3Test, FreightLiftRisesHoldsAndSinksItsCargoOpenOnlyWhileItHolds) {
  ObjectPool& e = enemy_pool;
  map_pool.vy[ground_layer] = 512;
  // Slot 140 at x 150 px, with the ground scrolling as in stage 3; it starts at y 640 px.
  const int lift = place(140, 110, 150 * PX, 0);
  update();
  EXPECT_EQ(e.y[lift], 640 * PX);
  const int cargo = child(lift, 0), gun = child(lift, 3);
  ASSERT_EQ(e.kind[cargo], 111);
  // The cargo is worth 100000 points until the lift's death takes it with none.
  EXPECT_EQ(e.points[cargo], 100000);
  EXPECT_EQ(e.kind[child(lift, 1)], 112);
  EXPECT_EQ(e.kind[child(lift, 2)], 112);
  ASSERT_EQ(e.kind[gun], 114);
  EXPECT_EQ(e.state[gun], STATE_ACTIVE) << "made directly, active at once";
  // Frames holding, frames moving with the cargo open, y when the hold began, and the largest
  // distance from that y while holding.
  int held_frames = 0, open_while_moving = 0, y_held = -1, drift = 0;
  while (e.state[lift] == STATE_ACTIVE && e.phase[lift] < 2) {
    update();
    const bool holding = e.phase[lift] == 1;
    if (holding) {
      if (y_held < 0) y_held = e.y[lift];
      drift = std::max(drift, std::abs(e.y[lift] - y_held));
      ++held_frames;
      EXPECT_EQ(e.hit_class[cargo], 2);
    } else {
      open_while_moving += e.hit_class[cargo] == 2;
    }
    EXPECT_EQ(e.hit_class[lift], 1) << "armoured while its roof gun stands";
  }
  // It holds for exactly 420 frames, no higher on screen than y 300 px, and moves not at all while
  // holding.
  EXPECT_EQ(held_frames, 420);
  EXPECT_EQ(open_while_moving, 0);
  EXPECT_LE(drift, 0) << "it stands still while it holds";
  EXPECT_LE(y_held, 300 * PX);
  update();
  EXPECT_EQ(e.hit_class[cargo], 1) << "shut again as it sinks";
  kill(gun);
  update();
  // Once the roof gun falls, the lift takes hit_class 2.
  EXPECT_EQ(e.hit_class[lift], 2);
  // Destroyed, the lift takes its cargo with it, worth nothing.
  kill(lift);
  update();
  EXPECT_EQ(e.state[cargo], STATE_DYING);
  EXPECT_EQ(e.points[cargo], 0);
}

TEST_F(EnemyStage3Test, FlakShellsBurstWhereTheShipWasUnlessShotFirst) {
  struct Case {
    bool shot;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    fresh();
    ObjectPool& e = enemy_pool;
    // Lift at x 0, with the ship fixed at (-150, 430) px until the first kind-113 shell appears.
    const int lift = place(140, 110, 0, 0);
    player_pool.x[0] = -150 * PX;
    player_pool.y[0] = 430 * PX;
    int shell = -1;
    for (int f = 0; f < 1000 && shell < 0; ++f) {
      update();
      shell = find(113);
    }
    ASSERT_GE(shell, 0);
    EXPECT_EQ(e.phase[lift], 1) << "towers fire while the lift holds";
    // The burst point: the ship's x and 96 px above its y when the shell was made, giving (-150,
    // 334) px.
    const int tx = -150 * PX, ty = (430 - 96) * PX;
    player_pool.x[0] = -60 * PX;  // the ship moves on; the shell does not follow
    if (c.shot) kill(shell);
    // Both towers die, so only this one shell can burst.
    for (int tower : {child(lift, 1), child(lift, 2)}) kill(tower);  // no further shells
    clear_bullets();
    // Runs until the shell's slot changes kind or is freed, up to 200 frames.
    for (int f = 0; f < 200 && e.kind[shell] == 113 && e.state[shell] != STATE_FREE; ++f) update();
    int ring = 0;
    for (int s = 0; s < bullet_pool.slot_count; ++s)
      if (bullet_pool.state[s] != STATE_FREE && bullet_pool.kind[s] == 4) {
        ++ring;
        EXPECT_LT(std::abs(bullet_pool.x[s] - tx), 8 * PX);
        EXPECT_LT(std::abs(bullet_pool.y[s] - ty), 8 * PX);
      }
    // Left alone it bursts into ten kind-4 bullets within 8 px of the burst point; shot first, it
    // makes none.
    EXPECT_EQ(ring, c.shot ? 0 : 10);
  }
}

TEST_F(EnemyStage3Test, OrbitFrigateSpinsOutItsSpiralLocksItsLanceAndOpensOnlyWithoutItsParts) {
  ObjectPool& e = enemy_pool;
  // Slot 140 at the origin, with two kind-104 pods and a kind-105 lance.
  const int f = place(140, 103, 0, 0);
  update();
  const int pods[] = {child(f, 0), child(f, 1)}, lance = child(f, 2);
  ASSERT_EQ(e.kind[pods[0]], 104);
  ASSERT_EQ(e.kind[lance], 105);
  EXPECT_EQ(e.hit_class[f], 1);
  while (e.phase[f] == 0) update();
  // Each pod fires along its own place on the circle: outward, not at the ship.
  int pod_shots = 0;
  for (int n = 0; n < 60; ++n) {
    clear_bullets();
    update();
    for (int s = 0; s < bullet_pool.slot_count; ++s)
      if (bullet_pool.state[s] != STATE_FREE && bullet_pool.kind[s] == 7) {
        ++pod_shots;
        // Each kind-7 bullet's angle must equal one pod's current angle, and there must be at
        // least 10 over 60 frames.
        const bool from_a_pod = bullet_pool.angle[s] == e.angle[pods[0]] || bullet_pool.angle[s] == e.angle[pods[1]];
        EXPECT_TRUE(from_a_pod) << bullet_pool.angle[s];
      }
  }
  EXPECT_GE(pod_shots, 10);
  // The lance's line goes where the ship was when it locked.
  while (e.reg30[lance] != 0) update();  // a line in flight ends first
  while (e.reg30[lance] == 0) update();
  // Taken on the first frame reg30 turns non-zero, after any earlier line has ended.
  const int locked = aim_at_ship(world_pools(), e.x[lance], e.y[lance]);
  player_pool.x[0] = 180 * PX;
  clear_bullets();
  frames(60);
  int needles = 0;
  for (int s = 0; s < bullet_pool.slot_count; ++s)
    if (bullet_pool.state[s] != STATE_FREE && bullet_pool.kind[s] == 3) {
      ++needles;
      EXPECT_LE(std::abs(angle_diff(bullet_pool.angle[s], locked)), 2);
    }
  // Eight kind-3 needles, each within 2 units of the locked angle, while the aim after the ship's
  // move differs from it by more than 16.
  EXPECT_EQ(needles, 8);
  EXPECT_GT(std::abs(angle_diff(locked, aim_at_ship(world_pools(), e.x[lance], e.y[lance]))), 16);
  kill(pods[0]);
  kill(pods[1]);
  update();
  // With both pods gone, the lance alone keeps the frigate at 1.
  EXPECT_EQ(e.hit_class[f], 1) << "the lance still stands";
  kill(lance);
  update();
  EXPECT_EQ(e.hit_class[f], 10);
  // Shot down with parts still on it, they go with it.
  fresh();
  const int g = place(140, 103, 0, 0);
  frames(5);
  // Killed five frames after placing, with all its parts still on it.
  kill(g);
  update();
  EXPECT_EQ(e.state[child(g, 0)], STATE_DYING);
  EXPECT_EQ(e.points[child(g, 2)], 0);
}

}  // namespace
