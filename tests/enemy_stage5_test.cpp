// Stage 5's enemies placed directly: the phases of mid-stage bosses 43 and 493 and of end
// bosses 290 and 494 at the frames that end them, the stage phase they set, their parts
// opening and coming apart, and what sets the stage's fliers apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "base/globals.h"
#include "base/mathutil.h"
#include "enemy/bosses/stage5_parts.h"
#include "enemy/dialogue.h"
#include "enemy/framework.h"
#include "enemy/spawn.h"
#include "enemy/stage_types.h"
#include "enemy_test_support.h"
#include "player/aim.h"
#include "records/save_files.h"
#include "world/map.h"
#include "world/stats.h"

using namespace q4;

namespace {

// Fixture for stage 5's enemies. Its helpers are static and act on the shared enemy_pool,
// bullet_pool and message_pool through the fixture's update(), frames() and clear_bullets(). Each
// count they return therefore depends on the frames run and the clears made before the call.
class EnemyStage5Test : public q4test::EnemyFixture<5> {
 protected:
  // The slots of a chain of parts, each the child 0 of the one before, starting at `first`.
  static std::vector<int> chain(int first, int kind) {
    std::vector<int> out;
    // The walk stops at a negative or out-of-range slot, at a slot of another kind, or after 16
    // entries. The cap keeps a child link that leads back into the chain from looping forever. The
    // pendulum test expects four kind-292 links here.
    for (int s = first; s >= 0 && s < enemy_pool.slot_count && enemy_pool.kind[s] == kind && out.size() < 16;
         s = enemy_pool.children[s][0])
      out.push_back(s);
    return out;
  }
  // Bullets of a kind made in the next n frames.
  static int fired(int n, int kind) {
    // Clearing first means the count covers only bullets of that kind made during these n frames
    // and still present after them.
    clear_bullets();
    frames(n);
    return bullets(kind);
  }
  static int cut_in_records() {
    int n = 0;
    // Counts active messages other than panels. The tests take four or more as a cut-in on screen.
    for (const MessageRecord& m : message_pool) n += m.active && m.kind != MESSAGE_PANEL;
    return n;
  }
  static void until_state_leaves(int s, int state, int cap = 5000) {
    // The loop stops after cap frames even if the state never changes. The caller's following
    // EXPECT on the state then fails instead of the test hanging.
    for (int n = 0; enemy_pool.state[s] == state && n < cap; ++n) update();
  }
  // Every slot still in use outside the group.
  static void expect_group_gone(int group) {
    // Scans every slot. Each non-free slot still tagged with the group fails with its slot and
    // kind.
    for (int s = 0; s < enemy_pool.slot_count; ++s)
      if (enemy_pool.state[s] != STATE_FREE) EXPECT_NE(enemy_pool.group[s], group) << "slot " << s << " type " << enemy_pool.kind[s];
  }
};

// ---- Every type the stage places or creates has a behaviour --------------------------

TEST_F(EnemyStage5Test, EveryNewTypeAndEveryPartItMakesHasABehaviourAndStartingValues) {
  // Each type is placed alone in slot 140, 40 pixels right, with the ground layer scrolling at
  // 256.
  for (int kind : {52, 488, 489, 490, 43, 493, 290, 494}) {
    fresh();
    map_pool.vy[ground_layer] = 256;
    place(140, kind, 40 * PX, 0);
    std::set<int> made;
    // Runs 4000 frames and records the kind of every non-free slot, clearing bullets every 64
    // frames.
    for (int f = 0; f < 4000; ++f) {
      update();
      if (f % 64 == 0) clear_bullets();
      for (int s = 0; s < enemy_pool.slot_count; ++s)
        if (enemy_pool.state[s] != STATE_FREE) made.insert(enemy_pool.kind[s]);
    }
    // A type still active after the run is killed and given 300 more frames, so whatever it makes
    // while dying is recorded too.
    if (enemy_pool.state[140] == STATE_ACTIVE) {
      kill(140);
      frames(300);
    }
    for (int s = 0; s < enemy_pool.slot_count; ++s)
      if (enemy_pool.state[s] != STATE_FREE) made.insert(enemy_pool.kind[s]);
    for (int k : made) {
      EXPECT_NE(behaviour_for(k), nullptr) << "type " << kind << " made type " << k;
      const int s = find(k);
      // find returns one slot of the kind. Kinds of 480 and above are only checked for a
      // behaviour, not for starting hit points.
      if (s >= 0 && k < 480) EXPECT_GT(enemy_pool.hp_max[s], 0) << "type " << k << " has no starting values";
    }
  }
}

// ---- Mid-stage boss 43 ---------------------------------------------------------------

TEST_F(EnemyStage5Test, MidBoss43ClimbsFromBelowHuntsTurnsAboutAndOpensOnlyInItsBroadside) {
  ObjectPool& e = enemy_pool;
  const int b = place(200, 43, 30 * PX, 0);
  update();
  // After its first update it sits 640 pixels down, nose up, on layer 3, and the stage phase is
  // still 0.
  EXPECT_EQ(e.y[b], 640 * PX);
  EXPECT_EQ(e.angle[b], ANGLE_UP);
  EXPECT_EQ(e.draw_angle[b], 0);
  EXPECT_EQ(e.layer[b], 3);
  EXPECT_EQ(stage_phase, 0);
  struct Part {
    int child, kind;
    bool below;
  } parts[] = {{0, 44, true}, {1, 45, true}, {2, 48, false}, {3, 48, false}};
  for (const Part& p : parts) {
    ASSERT_EQ(e.kind[child(b, p.child)], p.kind) << "child " << p.child;
    EXPECT_EQ(child(b, p.child) < b, p.below) << "child " << p.child;
  }
  EXPECT_LT(child(b, 0), b - 2) << "the bow gun searched from 2 below";
  EXPECT_LT(child(b, 1), b - 4) << "the crane deck searched from 4 below";
  // Two more frames let the crane deck make its own arm (kind 46) and the arm its gun (kind 47).
  frames(2);
  const int arm = child(child(b, 1), 0);
  ASSERT_EQ(e.kind[arm], 46);
  EXPECT_EQ(e.kind[child(arm, 0)], 47);

  struct Step {
    int phase, frames, hit_class, stage_phase_after;  // hit class during the phase
  } steps[] = {{0, 61 + 1 - 2, 1, 0}, {1, 181 + 1, 1, 0}, {2, 1801 + 1, 1, 1}, {3, 241 + 1, 1, 1}, {4, 1801 + 1, 2, 0}};
  for (const Step& st : steps) {
    ASSERT_EQ(e.phase[b], st.phase);
    EXPECT_EQ(e.hit_class[b], st.hit_class) << "phase " << st.phase;
    // In phase 1 a part set to 1 hit point is back to 1200 the next frame with hit class 1. Damage
    // to it does not count before the hunt.
    if (st.phase == 1) {
      // Its parts are armour until the hunt.
      e.hp[child(b, 2)] = 1;
      update();
      EXPECT_EQ(e.hp[child(b, 2)], 1200);
      EXPECT_EQ(e.hit_class[child(b, 2)], 1);
      // The +1 adds back the update run above, which was spent inside this phase.
      EXPECT_EQ(until_phase_leaves(b, st.phase) + 1, st.frames);
    } else {
      EXPECT_EQ(until_phase_leaves(b, st.phase), st.frames) << "phase " << st.phase;
    }
    EXPECT_EQ(stage_phase, st.stage_phase_after) << "after phase " << st.phase;
    if (st.phase == 2) {
      EXPECT_EQ(e.hit_class[child(b, 2)], 2) << "its parts open from the hunt";
      EXPECT_GE(cut_in_records(), 4) << "the cut-in as it turns about";
      EXPECT_LT(std::abs(angle_diff(e.angle[b], ANGLE_UP)), 200) << "it hunts nose up";
    }
    if (st.phase == 3) EXPECT_LT(std::abs(angle_diff(e.angle[b], ANGLE_DOWN)), 64) << "turned about to face the ship";
  }
  // After phase 4 comes phase 5. With the ground scrolling at 256 the boss must go from active
  // straight to free within 8000 frames, taking every group member with it.
  ASSERT_EQ(e.phase[b], 5);
  const int group = e.group[b];
  map_pool.vy[ground_layer] = 256;
  until_state_leaves(b, STATE_ACTIVE, 8000);
  EXPECT_EQ(e.state[b], STATE_FREE);
  expect_group_gone(group);
}

TEST_F(EnemyStage5Test, MidBoss43sBroadsideFiresItsMuzzleFansShellAndRingsOnTheirClock) {
  ObjectPool& e = enemy_pool;
  const int b = place(200, 43, 0, 0);
  // The sum of the phase lengths from the previous test, landing in phase 4.
  frames(1 + 62 + 182 + 1802 + 242);
  ASSERT_EQ(e.phase[b], 4);
  // Killing the four children leaves only the boss's own muzzles firing.
  for (int c = 0; c < 4; ++c) kill(child(b, c));  // only its own guns
  frames(100);
  while (e.fire_timer[b] != 511) update();
  clear_bullets();
  update();  // fire_timer 0: fans (12s) and the slow kind-23 bullet (256s)
  // At clock 0: ten kind-7 fan bullets and one kind-23 bullet.
  EXPECT_EQ(bullets(7), 10);
  EXPECT_EQ(bullets(23), 1);
  // 127 frames plus one update reaches clock 128. There 32 kind-24 bullets come out, sixteen from
  // each of two muzzles, and no kind 23.
  frames(127);
  clear_bullets();
  update();  // fire_timer 128: a ring of 16 from each muzzle
  EXPECT_EQ(bullets(24), 32);
  for (int s = 0; s < bullet_pool.slot_count; ++s)
    if (bullet_pool.state[s] != STATE_FREE) EXPECT_NE(bullet_pool.kind[s], 23);
}

TEST_F(EnemyStage5Test, MidBoss43ShotDownBurnsOnTheDeckAndScattersDebris) {
  ObjectPool& e = enemy_pool;
  const int b = place(200, 43, 0, 0);
  // Ten frames into phase 4, where the previous test showed stage_phase is 1.
  frames(1 + 62 + 182 + 1802 + 242 + 10);
  ASSERT_EQ(e.phase[b], 4);
  ASSERT_EQ(stage_phase, 1);
  const int gun = child(b, 0), group = e.group[b];
  kill(b);
  update();
  // On the first dying frame the parts die with it and are worth nothing. The boss drops to layer
  // 1 and stage_phase has not changed yet.
  EXPECT_EQ(e.state[gun], STATE_DYING) << "its parts go with it";
  EXPECT_EQ(e.points[gun], 0);
  EXPECT_EQ(e.layer[b], 1);
  EXPECT_EQ(stage_phase, 1);
  EXPECT_EQ(count(50), 0);
  // The second dying frame gives the stage back (phase 0) and scatters 32 kind-50 debris. The
  // debris has hit class 1 and is in the boss's group.
  update();  // dying frame 2
  EXPECT_EQ(stage_phase, 0);
  EXPECT_EQ(count(50), 32);
  const int debris = find(50);
  EXPECT_EQ(e.hit_class[debris], 1);
  EXPECT_EQ(e.group[debris], group);
  // Faster scrolling, 1024, carries the wreck off within 3000 frames. Its debris must be gone too.
  map_pool.vy[ground_layer] = 1024;
  until_state_leaves(b, STATE_DYING, 3000);
  EXPECT_EQ(e.state[b], STATE_FREE);
  expect_group_gone(group);
}

TEST_F(EnemyStage5Test, TheBowGunsHeavyShellBurstsIntoARingUnlessShotFirst) {
  struct Case {
    bool shot;
    int ring;
  } cases[] = {{false, 12}, {true, 0}};
  for (const Case& c : cases) {
    fresh();
    ObjectPool& e = enemy_pool;
    const int b = place(200, 43, 0, 0);
    // Into phase 2, the hunt, where the bow gun fires its kind-49 shell.
    frames(1 + 62 + 182);
    ASSERT_EQ(e.phase[b], 2);
    int shell = -1;
    // Waits up to 400 frames for the first shell to appear.
    for (int f = 0; f < 400 && shell < 0; ++f) {
      update();
      shell = find(49);
    }
    ASSERT_GE(shell, 0);
    // Kills children 1, 2 and 3 and leaves child 0, the bow gun. In the shot case the shell dies
    // at once.
    for (int k : {2, 3}) kill(child(b, k));
    kill(child(b, 1));
    if (c.shot) kill(shell);
    clear_bullets();
    int ring = 0;
    // Runs while the shell's slot still holds kind 49 and is not free, up to 80 frames. Bullets
    // are cleared each frame so each kind-4 bullet is counted once. Left alone it bursts into 12;
    // shot, into none.
    for (int f = 0; f < 80 && e.kind[shell] == 49 && e.state[shell] != STATE_FREE; ++f) {
      update();
      for (int s = 0; s < bullet_pool.slot_count; ++s) ring += bullet_pool.state[s] != STATE_FREE && bullet_pool.kind[s] == 4;
      clear_bullets();
    }
    EXPECT_EQ(ring, c.ring) << (c.shot ? "shot" : "left alone");
  }
}

TEST_F(EnemyStage5Test, TheCraneSwingsItsGunAroundTheBeamAndTheDeckLaunchesTwoProjectilesEvery200Frames) {
  ObjectPool& e = enemy_pool;
  const int b = place(200, 43, 0, 0);
  // 300 frames into the hunt the boss is clear of the ship, per the comment.
  frames(1 + 62 + 182 + 300);  // well up the deck, away from the ship
  ASSERT_EQ(e.phase[b], 2);
  const int deck = child(b, 1), arm = child(deck, 0), gun = child(arm, 0);
  ASSERT_EQ(e.kind[gun], 47);
  // lo and hi bound the arm's angle, measured from the boss's heading plus 256. launches counts
  // frames on which the number of kind-481 enemies rises.
  int lo = 1 << 30, hi = -(1 << 30), launches = 0, before = count(481);
  for (int f = 0; f < 400; ++f) {
    update();
    const int beam = angle_diff(wrap_angle(e.angle[b] + 256), e.angle[arm]);
    lo = std::min(lo, beam);
    hi = std::max(hi, beam);
    // Offsets are taken in whole pixels. The arm must stay 40 pixels from the deck and the gun 32
    // from the arm, each within 2.
    const long long ax = (e.x[arm] - e.x[deck]) / PX, ay = (e.y[arm] - e.y[deck]) / PX;
    const long long gx = (e.x[gun] - e.x[arm]) / PX, gy = (e.y[gun] - e.y[arm]) / PX;
    ASSERT_NEAR(std::sqrt(double(ax * ax + ay * ay)), 40, 2) << "the arm's reach";
    ASSERT_NEAR(std::sqrt(double(gx * gx + gy * gy)), 32, 2) << "the gun at the arm's tip";
    const int now = count(481);
    launches += now > before;
    before = now;
    if (f % 32 == 0) clear_bullets();
  }
  // Over 400 frames the swing stays within 96 either side and spans more than 150. Exactly two
  // launches come, one pair per 200 frames.
  EXPECT_LE(hi, 96);
  EXPECT_GE(lo, -96);
  EXPECT_GT(hi - lo, 150) << "it swings either way around the beam";
  EXPECT_EQ(launches, 2) << "a pair every 200 frames";
}

// ---- Mid-stage boss 493 --------------------------------------------------------------

TEST_F(EnemyStage5Test, MidBoss493CannotBeHurtFor661FramesThenHoldsTheStageFor3001) {
  ObjectPool& e = enemy_pool;
  const int b = place(200, 493, 0, 0);
  update();
  // After one update it sits 128 pixels above the top, on layer 3.
  EXPECT_EQ(e.y[b], -128 * PX);
  EXPECT_EQ(e.layer[b], 3);
  // Its hit points are set to 10. After the next update they read 5000 again: it can be hit (hit
  // class 2), but damage is undone while it is shut.
  e.hp[b] = 10;
  update();
  EXPECT_EQ(e.hit_class[b], 2) << "shootable from its first active frame";
  EXPECT_EQ(e.hp[b], 5000) << "but no damage counts while it is shut";
  EXPECT_EQ(stage_phase, 0);
  // Phase 0 lasts 662 frames counting the update just run. Leaving it sets stage_phase to 1.
  EXPECT_EQ(until_phase_leaves(b, 0) + 1, 661 + 1);
  EXPECT_EQ(stage_phase, 1);
  // Damage now holds: 4000 stays 4000.
  e.hp[b] = 4000;
  update();
  EXPECT_EQ(e.hp[b], 4000) << "open now";
  // Phase 1 holds the stage for 3002 frames counting the update above, then gives it back. The
  // boss is still active.
  EXPECT_EQ(until_phase_leaves(b, 1) + 1, 3001 + 1);
  EXPECT_EQ(stage_phase, 0);
  EXPECT_EQ(e.state[b], STATE_ACTIVE);
  // Scrolling at 1024 takes it off the screen straight to free, with no dying state.
  map_pool.vy[ground_layer] = 1024;
  until_state_leaves(b, STATE_ACTIVE);
  EXPECT_EQ(e.state[b], STATE_FREE) << "it scrolls away without dying";
}

TEST_F(EnemyStage5Test, MidBoss493LetsOutAVehicleEvery128FramesOnlyWhileTheShipKeepsAway) {
  struct Case {
    bool ship_close;
    int vehicles;
  } cases[] = {{false, 4}, {true, 0}};
  for (const Case& c : cases) {
    fresh();
    ObjectPool& e = enemy_pool;
    // Placed 240 pixels down and run 663 frames into phase 1, where vehicles are let out.
    const int b = place(200, 493, 0, 240 * PX);
    frames(1 + 662);
    ASSERT_EQ(e.phase[b], 1);
    // live records which slots held one of the boss's kind-14 vehicles on the last frame, so each
    // new vehicle is counted once.
    std::vector<bool> live(e.slot_count, false);
    int made = 0, left = 0, right = 0;
    for (int f = 0; f < 512; ++f) {
      if (c.ship_close) {
        // In the close case the ship is held 60 pixels right of and below the boss on every frame.
        player_pool.x[0] = e.x[b] + 60 * PX;
        player_pool.y[0] = e.y[b] + 60 * PX;
      }
      update();
      for (int s = 0; s < e.slot_count; ++s) {
        const bool vehicle = e.kind[s] == 14 && e.state[s] != STATE_FREE && e.parent[s] == b;
        if (vehicle && !live[s]) {
          ++made;
          // Each vehicle appears 64 pixels above the boss and 256 to one side. Over 512 frames
          // that is four when the ship keeps away, split two and two, and none when it is close.
          EXPECT_EQ(e.y[s], e.y[b] - 64 * PX);
          EXPECT_EQ(std::abs(e.x[s] - e.x[b]), 256 * PX);
          (e.x[s] < e.x[b] ? left : right) += 1;
        }
        live[s] = vehicle;
      }
      if (f % 32 == 0) clear_bullets();
    }
    EXPECT_EQ(made, c.vehicles) << (c.ship_close ? "ship close" : "ship away");
    EXPECT_EQ(left, c.vehicles / 2);
    EXPECT_EQ(right, c.vehicles / 2);
  }
}

TEST_F(EnemyStage5Test, MidBoss493ShotDownGivesTheStageBackAndLiesBurningOnTheDeck) {
  ObjectPool& e = enemy_pool;
  const int b = place(200, 493, 0, 200 * PX);
  // Ten frames into phase 1, while it holds the stage.
  frames(1 + 662 + 10);
  ASSERT_EQ(stage_phase, 1);
  kill(b);
  // One dying frame gives the stage back and puts the wreck on layer 1. After 100 frames it is
  // still dying.
  update();
  EXPECT_EQ(stage_phase, 0);
  EXPECT_EQ(e.layer[b], 1);
  frames(100);
  EXPECT_EQ(e.state[b], STATE_DYING) << "the wreck stays until it scrolls away";
  // At scroll 2048 the wreck leaves the dying state only when freed, and by then it is more than
  // 128 pixels past map_bottom.
  map_pool.vy[ground_layer] = 2048;
  until_state_leaves(b, STATE_DYING);
  EXPECT_EQ(e.state[b], STATE_FREE);
  EXPECT_GT(e.y[b], (map_bottom + 128) * PX);
}

// ---- End boss 290 --------------------------------------------------------------------

TEST_F(EnemyStage5Test, EndBoss290CanBeShotAtOnceAndAdvancesByTimeAlone) {
  ObjectPool& e = enemy_pool;
  const int b = place(100, 290, 20 * PX, 0);
  update();
  // From its first update it is 192 pixels above the top with hit class 10. It holds the stage and
  // shows its cut-in at once.
  EXPECT_EQ(e.y[b], -192 * PX);
  EXPECT_EQ(e.hit_class[b], 10);
  EXPECT_EQ(stage_phase, 1);
  EXPECT_GE(cut_in_records(), 4) << "the cut-in at once";
  for (int i : {0, 1}) {
    const int pod = child(b, i);
    ASSERT_EQ(e.kind[pod], 291);
    EXPECT_GT(pod, b);
    // Both pods are kind 291 in higher slots than the boss, with mirror equal to their child
    // index.
    EXPECT_EQ(e.mirror[pod], i);
    EXPECT_EQ(e.hit_class[pod], 10);
  }
  update();
  // By the second frame each pod's child 0 heads a chain of exactly four kind-292 links.
  for (int i : {0, 1}) EXPECT_EQ(chain(child(child(b, i), 0), 292).size(), 4u) << "a chain of four links";
  const int pod = child(b, 0);
  // Hit points set after the first frame are kept, for the pod and for the boss alike.
  e.hp[pod] = 100;
  update();
  EXPECT_EQ(e.hp[pod], 100) << "refilled on its first frame only";
  e.hp[b] = 12000;
  update();
  EXPECT_EQ(e.hp[b], 12000);

  struct Step {
    int phase, frames;
  } steps[] = {{0, 181 + 1 - 3}, {1, 181 + 1}, {2, 2521 + 1}};
  for (const Step& st : steps) {
    ASSERT_EQ(e.phase[b], st.phase);
    EXPECT_EQ(until_phase_leaves(b, st.phase), st.frames) << "phase " << st.phase;
    // By the end of phase 1 it has come within 64 pixels of the top edge.
    if (st.phase == 1) EXPECT_LT(std::abs(e.y[b]), 64 * PX) << "down to the top edge";
    clear_bullets();
  }
  ASSERT_EQ(e.phase[b], 3);
  EXPECT_EQ(until_phase_leaves(b, 3, 6000), 6000) << "the last phase lasts until it is shot down";
}

TEST_F(EnemyStage5Test, EndBoss290sPhasesFireTheirPatternsOnTheirClocks) {
  ObjectPool& e = enemy_pool;
  const int b = place(100, 290, 0, 0);
  // Runs 365 frames into phase 2, then kills both pods so only the boss's own bullets are counted.
  frames(1 + 182 + 182);
  ASSERT_EQ(e.phase[b], 2);
  for (int i : {0, 1}) kill(child(b, i));
  frames(100);
  // Phase 2: six spiral bullets every 16 frames; no great ring before age 601.
  EXPECT_EQ(fired(16, 4), 6);
  // Runs on to age 601, clearing bullets each frame, before counting the kind-23 ring bullets over
  // 512 frames.
  while (e.age[b] < 601) {
    update();
    clear_bullets();
  }
  EXPECT_GE(fired(512, 23), 32);
  until_phase_leaves(b, 2);
  ASSERT_EQ(e.phase[b], 3);
  // Phase 3 makes six kind-24 bullets in 32 frames. From age 2410 it makes 32 kind-0 bullets in 16
  // frames.
  EXPECT_EQ(fired(32, 24), 6);
  EXPECT_EQ(bullets(0), 0) << "no fast rings before age 2401";
  while (e.age[b] < 2410) {
    update();
    clear_bullets();
  }
  EXPECT_EQ(fired(16, 0), 32);
}

TEST_F(EnemyStage5Test, APendulumLinkShotAwayTakesTheLinksBelowAndThePodsDieWithTheFlagship) {
  ObjectPool& e = enemy_pool;
  const int b = place(100, 290, 0, 0);
  // Three frames are enough for the pods to have built their links.
  frames(3);
  const std::vector<int> links = chain(child(child(b, 0), 0), 292);
  ASSERT_EQ(links.size(), 4u);
  // Killing the second link leaves the first one active. The links after it are dying within 3
  // frames, worth nothing.
  kill(links[1]);
  frames(3);
  EXPECT_EQ(e.state[links[0]], STATE_ACTIVE);
  for (size_t i = 2; i < links.size(); ++i) {
    EXPECT_EQ(e.state[links[i]], STATE_DYING) << "link " << i;
    EXPECT_EQ(e.points[links[i]], 0) << "link " << i;
  }
  // The pods swing: their x changes while the flagship waits.
  const int pod = child(b, 1), x0 = e.x[pod];
  frames(30);
  EXPECT_NE(e.x[pod], x0);
  // Shot down: the pods go at once and the stage ends 481 frames later.
  kill(b);
  // On the boss's first dying frame its pods are dying too, worth 0. Frames 2 to 480 must not end
  // the stage; frame 481 sets stage_phase 99 and frees the boss.
  update();
  EXPECT_EQ(e.state[pod], STATE_DYING);
  EXPECT_EQ(e.points[pod], 0);
  for (int t = 2; t <= 480; ++t) {
    update();
    ASSERT_NE(stage_phase, 99) << t;
  }
  update();
  EXPECT_EQ(stage_phase, 99);
  EXPECT_EQ(e.state[b], STATE_FREE);
}

// ---- End boss 494 --------------------------------------------------------------------

TEST_F(EnemyStage5Test, EndBoss494AdvancesByTimeAloneAndItsPartsOpenOneAfterAnother) {
  ObjectPool& e = enemy_pool;
  const int b = place(100, 494, 0, 0);
  update();
  // First update: 256 pixels above the top, hit class 10, stage held.
  EXPECT_EQ(e.y[b], -256 * PX);
  EXPECT_EQ(e.hit_class[b], 10);
  EXPECT_EQ(stage_phase, 1);
  struct Part {
    int child, kind;
    bool below;
  } parts[] = {{0, 495, false}, {1, 496, false}, {2, 496, false}, {3, 498, true}, {4, 498, true}};
  for (const Part& p : parts) {
    ASSERT_EQ(e.kind[child(b, p.child)], p.kind) << "child " << p.child;
    EXPECT_EQ(child(b, p.child) < b, p.below) << "child " << p.child;
  }
  const int keel = child(b, 0), battery = child(b, 1), emitter = child(b, 3);
  // On the second frame each battery has made its kind-497 outrigger. The keel sits 128 pixels
  // below the boss and the first emitter 40 pixels left of it.
  update();
  const int outrigger = child(battery, 0);
  ASSERT_EQ(e.kind[outrigger], 497);
  EXPECT_EQ(e.y[keel], e.y[b] + 128 * PX);
  EXPECT_EQ(e.x[emitter], e.x[b] - 40 * PX);
  // No cut-in at age 1; it appears on the next update.
  update();
  EXPECT_EQ(cut_in_records(), 0);
  update();  // age 2: the cut-in
  EXPECT_GE(cut_in_records(), 4);

  struct Step {
    int phase, frames, emitter_hit, battery_hit;  // hit classes once the phase has ended
  } steps[] = {{0, 61 + 1 - 3, 1, 1}, {1, 241 + 1 - 1, 10, 1}, {2, 1801 + 1 - 1, 10, 10}, {3, 1801 + 1 - 1, 10, 10}};
  for (const Step& st : steps) {
    ASSERT_EQ(e.phase[b], st.phase);
    EXPECT_EQ(until_phase_leaves(b, st.phase), st.frames) << "phase " << st.phase;  // one frame checked below
    clear_bullets();
    update();
    EXPECT_EQ(e.hit_class[emitter], st.emitter_hit) << "after phase " << st.phase;
    EXPECT_EQ(e.hit_class[battery], st.battery_hit) << "after phase " << st.phase;
  }
  // Phase 4 opens the outriggers and does not end within 3000 frames.
  ASSERT_EQ(e.phase[b], 4);
  EXPECT_EQ(e.hit_class[outrigger], 10) << "the outriggers open with the spray";
  EXPECT_EQ(until_phase_leaves(b, 4, 3000), 3000);
}

TEST_F(EnemyStage5Test, EndBoss494sPairComesWithoutTheWaitItsRingsAndSprayWait120Frames) {
  ObjectPool& e = enemy_pool;
  const int b = place(100, 494, 0, 0);
  // Lands on phase 2 at age 0.
  frames(1 + 62 + 242);
  ASSERT_EQ(e.phase[b], 2);
  EXPECT_EQ(e.age[b], 0);
  // Kills the outriggers first, then the five parts, leaving only the boss's own guns.
  for (int c : {1, 2}) kill(child(child(b, c), 0));  // only its own guns
  for (int c = 0; c < 5; ++c) kill(child(b, c));
  clear_bullets();
  update();
  // The first frame gives no kind-22 bullets, and the next 320 frames give exactly one pair.
  EXPECT_EQ(bullets(22), 0);
  EXPECT_EQ(fired(320, 22), 2) << "one pair in its first 320 frames";
  until_phase_leaves(b, 2);
  ASSERT_EQ(e.phase[b], 3);
  EXPECT_EQ(fired(120, -1), 0) << "phase 3 waits 120 frames";
  // After the wait, 128 frames make 128 kind-1 bullets and 36 kind-4, nine to a ring. Phase 4
  // makes 100 kind-1 and 9 kind-4 in 32 frames.
  EXPECT_EQ(fired(128, 1), 128);
  EXPECT_EQ(bullets(4), 4 * 9);
  until_phase_leaves(b, 3);
  ASSERT_EQ(e.phase[b], 4);
  EXPECT_EQ(fired(120, -1), 0) << "phase 4 waits 120 frames";
  EXPECT_EQ(fired(32, 1), 100);
  EXPECT_EQ(bullets(4), 9);
}

TEST_F(EnemyStage5Test, The494sKeelIsHeldFullFor240FramesThenLaunchesEvery128AndTheStageEnds481AfterItsFall) {
  ObjectPool& e = enemy_pool;
  const int b = place(100, 494, 0, 0);
  update();
  const int keel = child(b, 0);
  frames(3);
  EXPECT_EQ(e.hit_class[keel], 10);
  int refilled = 0, launches = 0, before = 0;
  for (int f = 0; f < 240 + 256; ++f) {
    // The keel is set to 4000 each frame. A frame that reads 5000 afterwards was refilled. That
    // happens on 236 frames: the 240 less the 4 already run before the loop.
    e.hp[keel] = 4000;
    update();
    refilled += e.hp[keel] == 5000;
    // A launch is a frame on which the kind-483 count rises. There are two over the 496 frames.
    const int now = count(483);
    launches += now > before;
    before = now;
  }
  EXPECT_EQ(refilled, 240 - 4);
  EXPECT_EQ(launches, 2) << "one projectile every 128 frames once open";
  // Killing the boss takes the keel down at once. Frame 481 after the kill is the first with
  // stage_phase 99.
  kill(b);
  update();
  EXPECT_EQ(e.state[keel], STATE_DYING) << "it goes down with the warden";
  for (int t = 2; t <= 480; ++t) {
    update();
    ASSERT_NE(stage_phase, 99) << t;
  }
  update();
  EXPECT_EQ(stage_phase, 99);
}

TEST_F(EnemyStage5Test, AnOutriggerGunKeepsItsPlaceOnTheWardenWhenItsBatteryFallsAndOpens) {
  ObjectPool& e = enemy_pool;
  const int b = place(100, 494, 0, 0);
  // Into phase 3, where the second battery's outrigger is still armour (hit class 1).
  frames(1 + 62 + 242 + 1802);
  ASSERT_EQ(e.phase[b], 3);
  const int battery = child(b, 2), gun = child(battery, 0);
  EXPECT_EQ(e.hit_class[gun], 1);
  // The gun sits 108 pixels right of the boss.
  EXPECT_EQ(e.x[gun], e.x[b] + (72 + 36) * PX);
  // With its battery killed the gun stays active and opens (10) within 2 frames. It stays 108
  // right and 32 up after the battery is freed.
  kill(battery);
  frames(2);
  EXPECT_EQ(e.state[gun], STATE_ACTIVE);
  EXPECT_EQ(e.hit_class[gun], 10);
  frames(100);
  EXPECT_EQ(e.state[battery], STATE_FREE);
  EXPECT_EQ(e.x[gun], e.x[b] + (72 + 36) * PX) << "on its place on the warden";
  EXPECT_EQ(e.y[gun], e.y[b] + (-24 - 8) * PX);
}

// ---- Parts sit where the shared mount table (and so the pictures) has them ------------

TEST_F(EnemyStage5Test, EveryMountedPartRidesAtItsMountOnItsCarrier) {
  struct Case {
    int carrier;
    bool upright;  // facing up at the start: its mounts (given nose down) are turned half a turn
  } cases[] = {{52, false}, {490, false}, {494, false}, {43, true}};
  for (const Case& c : cases) {
    fresh();
    ObjectPool& e = enemy_pool;
    // Each carrier is placed in slot 140 and given three frames to make its parts.
    const int b = place(140, c.carrier, 0, 0);
    frames(3);
    int seen = 0;
    for (int s = 0; s < e.slot_count; ++s) {
      // Only active members of the carrier's group other than the carrier itself are checked.
      if (e.state[s] != STATE_ACTIVE || s == b || e.group[s] != e.group[b]) continue;
      const int p = e.parent[s];
      // A part whose carrier has an in-range parent is itself on a part. The carrier's reg83 then
      // picks the mount, otherwise -1.
      const int carrier_index = e.parent[p] >= 0 && e.parent[p] < e.slot_count ? e.reg83[p] : -1;
      // Looks the part up in the small_craft table, then warden, then dreadnought. Parts found in
      // none are not counted.
      const stage5::PartMount* m = stage5::find_mount(stage5::small_craft, e.kind[s], e.reg83[s], carrier_index);
      if (!m) m = stage5::find_mount(stage5::warden, e.kind[s], e.reg83[s], carrier_index);
      if (!m) m = stage5::find_mount(stage5::dreadnought, e.kind[s], e.reg83[s], carrier_index);
      if (!m) continue;
      ++seen;
      // A turned mount goes through the 128-scaled tables, and the dreadnought's parts below it
      // in the pool ride a frame behind its climb: within 2 pixels.
      const int sign = c.upright ? -1 : 1, slack = c.upright ? 2 * PX : 0;
      EXPECT_NEAR(e.x[s] - e.x[p], sign * m->dx * PX, slack) << m->name;
      EXPECT_NEAR(e.y[s] - e.y[p], sign * m->dy * PX, slack) << m->name;
      EXPECT_EQ(e.half_w[s], stage5::half_w_of(e.kind[s])) << m->name;
    }
    // Mounts expected per carrier: 2 for 52, 4 for 490, 7 for 494, and 4 for 43.
    const int expected = c.carrier == 52 ? 2 : c.carrier == 490 ? 4 : c.carrier == 494 ? 7 : 4;
    EXPECT_EQ(seen, expected) << type_name(c.carrier);
    // Only carriers that do not start upright are checked for a draw angle of 0. Every carrier's
    // half sizes must match the table.
    if (!c.upright) EXPECT_EQ(e.draw_angle[b], 0) << "drawn nose down, as its picture is";
    EXPECT_EQ(e.half_w[b], stage5::half_w_of(c.carrier));
    EXPECT_EQ(e.half_h[b], stage5::half_h_of(c.carrier));
  }
}

// ---- The stage's fliers --------------------------------------------------------------

TEST_F(EnemyStage5Test, GunCarrierPodsFireWhileItHoldsAndItOpensWithRingsOnceBothAreGone) {
  ObjectPool& e = enemy_pool;
  const int c = place(140, 52, 60 * PX, 0);
  update();
  // After one update it is 128 pixels above the top. Two frames later its kind-53 pods sit 40
  // pixels either side.
  EXPECT_EQ(e.y[c], -128 * PX);
  const int pods[] = {child(c, 0), child(c, 1)};
  for (int i : {0, 1}) ASSERT_EQ(e.kind[pods[i]], 53);
  frames(2);
  EXPECT_EQ(e.x[pods[0]], e.x[c] - 40 * PX);
  EXPECT_EQ(e.x[pods[1]], e.x[c] + 40 * PX);
  while (e.phase[c] < 2) update();
  EXPECT_GE(fired(120, 3), 2 * 3 * 2) << "needle strings from both pods";
  EXPECT_EQ(bullets(4), 0) << "no rings while a pod stands";
  kill(pods[0]);
  kill(pods[1]);
  EXPECT_GE(fired(120, 4), 24);
  // Shot down with a pod on it, the pod goes with it.
  fresh();
  const int d = place(140, 52, 0, 0);
  frames(5);
  kill(d);
  update();
  EXPECT_EQ(e.state[child(d, 0)], STATE_DYING);
  EXPECT_EQ(e.points[child(d, 0)], 0);
  until_state_leaves(d, STATE_DYING);
  EXPECT_EQ(e.state[d], STATE_FREE);
}

TEST_F(EnemyStage5Test, TheLancersLanceFliesWhereTheShipWasWhenItLocked) {
  ObjectPool& e = enemy_pool;
  const int l = place(140, 489, 0, 0);
  frames(1 + 62);
  ASSERT_EQ(e.phase[l], 2);
  while (e.fire_timer[l] != 119) update();
  clear_bullets();
  update();
  const int locked = e.reg38[l];
  // The ship is moved to 180 pixels. 40 frames later all twelve kind-3 needles still fly at the
  // locked angle, which is more than 16 from an aim at the moved ship.
  player_pool.x[0] = 180 * PX;  // the ship moves on; the lance does not follow
  frames(40);
  int needles = 0;
  for (int s = 0; s < bullet_pool.slot_count; ++s)
    if (bullet_pool.state[s] != STATE_FREE && bullet_pool.kind[s] == 3) {
      ++needles;
      EXPECT_EQ(bullet_pool.angle[s], locked);
    }
  EXPECT_EQ(needles, 12);
  EXPECT_GT(std::abs(angle_diff(locked, aim_at_ship(world_pools(), e.x[l], e.y[l]))), 16);
}

TEST_F(EnemyStage5Test, FliersOfTheFurtherGroupComeInFightAndLeave) {
  struct Case {
    int kind, shots_kind, min_shots;
  } cases[] = {{488, 0, 15}, {489, 3, 12}, {490, 4, 8}};
  for (const Case& c : cases) {
    fresh();
    ObjectPool& e = enemy_pool;
    // Each flier is placed at x 100 pixels. Its bullets of the given kind are counted per frame,
    // with clears in between.
    const int f = place(140, c.kind, 100 * PX, 0);
    int shots = 0, frames_alive = 0;
    update();
    // The loop ends once the flier is no longer active. Being free right then means it left
    // without a dying state, and it must do so within 3000 frames.
    while (e.state[f] == STATE_ACTIVE && frames_alive < 3000) {
      clear_bullets();
      update();
      shots += bullets(c.shots_kind);
      ++frames_alive;
    }
    EXPECT_EQ(e.state[f], STATE_FREE) << type_name(c.kind) << " left the screen";
    EXPECT_GE(shots, c.min_shots) << type_name(c.kind);
    EXPECT_LT(frames_alive, 3000) << type_name(c.kind);
  }
}

TEST_F(EnemyStage5Test, TheTenderFightsOnAloneWithADoubleRingOnceItsPodsAreGone) {
  ObjectPool& e = enemy_pool;
  const int t = place(140, 490, 0, 0);
  update();
  const int pods[] = {child(t, 0), child(t, 1)};
  // The pods are kind 491. Two frames later each has made a kind-492 part as child 0.
  ASSERT_EQ(e.kind[pods[0]], 491);
  frames(2);
  EXPECT_EQ(e.kind[child(pods[0], 0)], 492);
  while (e.phase[t] < 2) update();
  // In phase 2 it fires eight kind-4 bullets per 160 frames. With both pods killed it fires 32
  // kind-1 bullets per 160 frames.
  EXPECT_EQ(fired(160, 4), 8);
  for (int p : pods) kill(p);
  EXPECT_EQ(fired(160, 1), 32);
}

}  // namespace
