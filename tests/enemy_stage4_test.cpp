// Stage 4's enemies placed directly: the phases of mid-stage boss 131 and of end boss 270 with
// its closing form 276 at the frames and events that end them, the parts they wait for, the
// stage phase they set, and what sets the stage's two new fliers apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "base/globals.h"
#include "base/mathutil.h"
#include "enemy/bosses/stage4_parts.h"
#include "enemy/dialogue.h"
#include "enemy/framework.h"
#include "enemy/spawn.h"
#include "enemy_test_support.h"
#include "player/aim.h"
#include "records/save_files.h"
#include "world/map.h"
#include "world/stats.h"

using namespace q4;

namespace {

// Fixture for stage 4 on top of EnemyFixture<4>; its static helpers step the shared global pools
// frame by frame, so each test reads its results straight from enemy_pool, bullet_pool and
// stage_phase.
class EnemyStage4Test : public q4test::EnemyFixture<4> {
 protected:
  // Turns the story option on and sets the character stat and the first player's kind to 0, so the
  // bosses that talk put up their lines; the tests that count panels or strips call it before
  // placing the boss.
  static void story_on() {
    config_options[OPT_STORY] = 1;
    GameStats[CHARACTER] = 0;
    player_pool.kind[0] = 0;
  }
  static int strips() {
    int n = 0;
    // Each active message of kind MESSAGE_STRIP adds 1 through the bool sum; callers compare
    // counts taken before and after to see a cut-in's strips.
    for (const MessageRecord& m : message_pool) n += m.active && m.kind == MESSAGE_STRIP;
    return n;
  }
  // Bullets of a kind made in the next n frames.
  static int fired(int n, int kind) {
    // Clearing first makes the count cover only bullets made in these n frames, not ones left from
    // earlier.
    clear_bullets();
    frames(n);
    return bullets(kind);
  }
  static void until_state_leaves(int s, int state, int cap = 3000) {
    // The cap ends the loop even if the slot never leaves the state; nothing is returned, so
    // callers check the state afterwards.
    for (int n = 0; enemy_pool.state[s] == state && n < cap; ++n) update();
  }
  // Runs until the slot's phase reaches `phase` (or `cap` frames), keeping the screen clear.
  static int until_phase(int s, int phase, int cap = 6000) {
    int n = 0;
    // Also stops once the slot is neither active nor starting, so a killed or freed boss does not
    // run on to the cap; the frame count returned is what the tests measure phase lengths with.
    while (enemy_pool.phase[s] < phase && (enemy_pool.state[s] == STATE_ACTIVE || enemy_pool.state[s] == STATE_STARTING) &&
           n < cap) {
      update();
      if (++n % 64 == 0) clear_bullets();
    }
    return n;
  }
};

// ---- Every type the stage places or creates has a behaviour --------------------------

TEST_F(EnemyStage4Test, EveryNewTypeAndEveryPartItMakesHasABehaviourAndStartingValues) {
  // Kinds 122 and 129 are the fliers, 131 the mid-stage boss and 270 the end boss, each placed
  // alone in slot 140.
  for (int kind : {122, 129, 131, 270}) {
    fresh();
    place(140, kind, 40 * PX, 0);
    // Collects every kind seen in any non-free slot on any frame, so short-lived parts and parts
    // made by parts count even if they are gone by the end.
    std::set<int> made;
    for (int f = 0; f < 4000; ++f) {
      update();
      if (f % 64 == 0) clear_bullets();
      // The end boss's first wave: its core plate and wing pods fall, and the units come.
      if (kind == 270 && f == 500) kill(child(140, stage4::ENGINE_CORE));
      // With the core plate dead at frame 500 and both wing pods at 510, the engine moves on to
      // the units of its later phases within the 4000 frames.
      if (kind == 270 && f == 510) {
        kill(child(140, stage4::ENGINE_WING_LEFT));
        kill(child(140, stage4::ENGINE_WING_RIGHT));
      }
      for (int s = 0; s < enemy_pool.slot_count; ++s)
        if (enemy_pool.state[s] != STATE_FREE) made.insert(enemy_pool.kind[s]);
    }
    // Whatever is still active, apart from kind 131, is killed and run for 300 more frames so the
    // kinds made only while it dies, such as 276 from 270, are recorded too.
    if (enemy_pool.state[140] == STATE_ACTIVE && kind != 131) {
      kill(140);
      frames(300);
    }
    for (int s = 0; s < enemy_pool.slot_count; ++s)
      if (enemy_pool.state[s] != STATE_FREE) made.insert(enemy_pool.kind[s]);
    // The first part is always kind + 1: 123 for 122, 130 for 129, 132 for 131 and 271 for 270.
    EXPECT_TRUE(made.count(kind + 1)) << "type " << kind << " made its first part";
    for (int k : made) {
      EXPECT_NE(behaviour_for(k), nullptr) << "type " << kind << " made type " << k;
      const int s = find(k);
      // Kinds from 480 up, such as the missile 485, are not held to a positive hp_max.
      if (s >= 0 && k < 480) EXPECT_GT(enemy_pool.hp_max[s], 0) << "type " << k << " has no starting values";
    }
    // The list includes the closing form 276, its jaw 277 and prong 278, and the missile 485, all
    // of which only appear late in the fight.
    if (kind == 270)
      for (int k : {271, 272, 273, 274, 275, 276, 277, 278, 279, 280, 281, 282, 283, 284, 285, 286, 485})
        EXPECT_TRUE(made.count(k)) << "the storm engine made type " << k;
    if (kind == 131)
      for (int k : {132, 133, 134}) EXPECT_TRUE(made.count(k)) << "the escort made type " << k;
  }
}

// ---- Mid-stage boss 131 --------------------------------------------------------------

TEST_F(EnemyStage4Test, MidBoss131TalksCirclesTalksAndHandsOverToItsCombatCraftPhaseByPhase) {
  ObjectPool& e = enemy_pool;
  story_on();
  // The player stands far to one side, yet the boss still settles near x = 128 pixels, as checked
  // below.
  player_pool.x[0] = 300 * PX;  // it stands within 128 pixels of the centre line all the same
  const int b = place(200, 131, 30 * PX, 0);
  update();
  EXPECT_EQ(e.y[b], -128 * PX);
  EXPECT_EQ(stage_phase, 1) << "it holds the stage at once";
  // One dialogue panel already up after the first frame; hit_class 1 and no points while it talks.
  EXPECT_EQ(panels(), 1) << "line 24 at once";
  EXPECT_EQ(e.hit_class[b], 1);
  EXPECT_EQ(e.points[b], 0);
  int escorts[3];
  for (int i = 0; i < 3; ++i) {
    escorts[i] = child(b, i);
    ASSERT_EQ(e.kind[escorts[i]], 132);
    // Every escort sits in a slot above the boss.
    EXPECT_GT(escorts[i], b) << "searched upward";
    EXPECT_EQ(e.hit_class[escorts[i]], 10);
  }
  // The talk lasts until all three escorts have taken formation and the talk is over.
  EXPECT_EQ(until_phase_leaves(b, 0), 210 + 1);
  ASSERT_EQ(e.phase[b], 1);
  EXPECT_EQ(e.age[b], 300);
  // reg21 is the ring's push, +1 here and flipped to -1 at age 600 below; reg19 is the ring value
  // shown to change from frame to frame in the next test.
  EXPECT_EQ(e.reg19[b], 768);
  EXPECT_EQ(e.reg21[b], 1);
  EXPECT_LT(std::abs(e.x[b] - 128 * PX), 8 * PX) << "within 128 pixels of the centre line";
  EXPECT_LT(std::abs(e.y[b] - 240 * PX), 8 * PX);
  for (int f = 0; f < 300; ++f) {
    // hp is forced to 1 before each frame and is back at 10000 after it, so the boss refills on
    // every frame of phase 1.
    e.hp[b] = 1;
    update();
    ASSERT_EQ(e.hp[b], 10000) << "it cannot be worn down";
  }
  EXPECT_EQ(e.age[b], 600);
  EXPECT_EQ(e.reg21[b], 1);
  update();
  EXPECT_EQ(e.reg21[b], -1) << "the ring's push turns at every 600";
  // Phase 1 runs from age 601 to age 2101: 1500 frames plus the frame that leaves it.
  EXPECT_EQ(until_phase_leaves(b, 1), 2101 - 601 + 1);
  ASSERT_EQ(e.phase[b], 2);
  EXPECT_EQ(e.hit_class[b], 1);
  const int strips_before = strips();
  // The second talk lasts 301 frames plus the leaving frame, and its cut-in adds 6 strips.
  EXPECT_EQ(until_phase_leaves(b, 2), 301 + 1);
  EXPECT_EQ(strips(), strips_before + 6) << "the cut-in ends the second talk";
  ASSERT_EQ(e.phase[b], 3);
  // The escorts peel off one every 30 frames; once the last is away the craft takes over.
  const int runs = until_phase_leaves(b, 3);
  // Three escorts, one every 30 frames, make 90 frames for phase 3.
  EXPECT_EQ(runs, 3 * 30);
  ASSERT_EQ(e.phase[b], 4);
  // The combat craft of kind 133 now answers as child 0 and shares the leader's group.
  const int craft = child(b, 0);
  ASSERT_EQ(e.kind[craft], 133);
  EXPECT_EQ(e.group[craft], e.group[b]);
  EXPECT_EQ(stage_phase, 1);
  // The leader stays active for 5 frames of phase 4 and is freed on the 6th, going straight to
  // STATE_FREE with no dying sequence.
  frames(5);
  EXPECT_EQ(e.state[b], STATE_ACTIVE);
  update();
  EXPECT_EQ(e.state[b], STATE_FREE) << "freed without dying after 5 frames";
  EXPECT_EQ(e.state[craft], STATE_ACTIVE) << "the craft carries on";
  EXPECT_EQ(stage_phase, 1);
  // stage_phase stays at 1 while the craft flies and drops to 0 only once it has climbed away.
  until_state_leaves(craft, STATE_ACTIVE, 3000);
  EXPECT_EQ(e.state[craft], STATE_FREE) << "it climbs away after its time";
  EXPECT_EQ(stage_phase, 0) << "and gives the stage back";
  // No vent (kind 134) is left in any slot.
  for (int s = 0; s < e.slot_count; ++s)
    if (e.state[s] != STATE_FREE) EXPECT_NE(e.kind[s], 134) << "its vents go with it";
}

TEST_F(EnemyStage4Test, TheEscortsCircleTheLeaderAThirdOfATurnApartOnTheTurningRing) {
  ObjectPool& e = enemy_pool;
  const int b = place(200, 131);
  until_phase(b, 1);
  frames(200);
  const int r = stage4::ESCORT_RING;
  for (int i = 0; i < 3; ++i) {
    const int c = child(b, i);
    ASSERT_EQ(e.phase[c], 2) << "escort " << i;
    // Each escort's angle is 341 per index, a third of a turn as the test name has it, plus 2 per
    // frame of the escort's own age; positions are checked within 12 pixels.
    const int at = wrap_angle(341 * i + 2 * e.age[c]);
    EXPECT_LT(std::abs(e.x[c] - (e.x[b] + 8 * r * cos_of(at))), 12 * PX) << "escort " << i;
    EXPECT_LT(std::abs(e.y[c] - (e.y[b] + 8 * r * sin_of(at))), 12 * PX) << "escort " << i;
  }
  const int ring = e.reg19[b];
  update();
  EXPECT_NE(e.reg19[b], ring) << "the ring turns";
  // At least 9 kind-4 bullets in 48 frames: 3 for each of the three escorts.
  EXPECT_GE(fired(48, 4), 3 * 3) << "each escort streams outward";
}

TEST_F(EnemyStage4Test, EscortsShotDownDoNotKeepTheLeaderWaitingButAPartThatWasNeverMadeDoes) {
  // Escorts killed let the leader reach phase 1; escorts that could never be made leave it in
  // phase 0.
  struct Case {
    bool pool_full;
    int phase_after;
  } cases[] = {{false, 1}, {true, 0}};
  for (const Case& c : cases) {
    fresh();
    ObjectPool& e = enemy_pool;
    // Marking every slot from 202 up as taken with a dummy kind leaves only slot 201 above the
    // boss at 200, so not all three escorts can be made.
    if (c.pool_full)
      for (int s = 202; s < e.slot_count; ++s) {
        e.state[s] = STATE_ACTIVE;
        e.kind[s] = 9999;
      }
    const int b = place(200, 131);
    update();
    for (int i = 0; i < 3; ++i)
      if (child(b, i) > b) kill(child(b, i));
    frames(3);
    EXPECT_EQ(e.phase[b], c.phase_after) << (c.pool_full ? "escorts never made" : "escorts shot down");
  }
  // In phase 3, escorts already gone let the craft come at once.
  fresh();
  ObjectPool& e = enemy_pool;
  const int b = place(200, 131);
  until_phase(b, 3);
  ASSERT_EQ(e.phase[b], 3);
  // Any escort still active is shot down at once; within 2 frames the leader is in phase 4 with
  // its craft as child 0.
  for (int i = 0; i < 3; ++i)
    if (e.kind[child(b, i)] == 132 && e.state[child(b, i)] == STATE_ACTIVE) kill(child(b, i));
  frames(2);
  EXPECT_EQ(e.phase[b], 4);
  EXPECT_EQ(e.kind[child(b, 0)], 133);
}

TEST_F(EnemyStage4Test, TheCombatCraftOpensOnlyWithoutItsVentsAndShotDownGivesTheStageBack) {
  ObjectPool& e = enemy_pool;
  const int b = place(200, 131);
  until_phase(b, 4);
  const int craft = child(b, 0);
  ASSERT_EQ(e.kind[craft], 133);
  frames(6);
  // The two vents ride 52 pixels to either side of the craft.
  const int vents[] = {child(craft, 0), child(craft, 1)};
  for (int v : vents) ASSERT_EQ(e.kind[v], 134);
  EXPECT_EQ(e.x[vents[0]] - e.x[craft], -52 * PX);
  EXPECT_EQ(e.x[vents[1]] - e.x[craft], 52 * PX);
  EXPECT_EQ(e.hit_class[craft], 1);
  // hit_class stays 1 while either vent stands; with both down the craft opens to 10 and shows
  // sprite 128.
  kill(vents[0]);
  frames(2);
  EXPECT_EQ(e.hit_class[craft], 1) << "one vent still stands";
  kill(vents[1]);
  update();
  EXPECT_EQ(e.hit_class[craft], 10);
  EXPECT_EQ(e.sprite[craft], 128) << "its open look";
  kill(craft);
  update();
  // stage_phase is still 1 on the craft's first dying frame and 0 from the second.
  EXPECT_EQ(stage_phase, 1);
  update();
  EXPECT_EQ(stage_phase, 0) << "dying frame 2";
  // n counts dying frames from 2; the craft is freed after 121 of them.
  int n = 2;
  while (e.state[craft] == STATE_DYING && n < 200) {
    update();
    ++n;
  }
  EXPECT_EQ(n, 121);
}

// ---- End boss 270 and its closing form 276 ----------------------------------------------

TEST_F(EnemyStage4Test, EndBoss270FightsPhaseByPhaseDrivenByItsPartsAndOpensOnlyAtTheEnd) {
  ObjectPool& e = enemy_pool;
  story_on();
  const int b = place(100, 270, 0, 0);
  update();
  EXPECT_EQ(e.y[b], -256 * PX);
  EXPECT_EQ(e.spin[b], 6);
  EXPECT_EQ(e.hit_class[b], 1);
  // stage_phase stays 0 until the cut-in in phase 1.
  EXPECT_EQ(stage_phase, 0) << "the stage is held only from the cut-in on";
  // Eleven children: the core plate 271, two wing pods 272 and eight ring vanes 273.
  const int kinds[] = {271, 272, 272, 273, 273, 273, 273, 273, 273, 273, 273};
  for (int i = 0; i < 11; ++i) {
    ASSERT_EQ(e.kind[child(b, i)], kinds[i]) << "child " << i;
    EXPECT_GT(child(b, i), b);
  }
  e.hp[b] = 1;
  update();
  EXPECT_EQ(e.hp[b], 8000) << "refilled while it waits";
  // The call returns 61, so phase 0 ends on the 61st frame of the call.
  EXPECT_EQ(until_phase_leaves(b, 0) + 1, 61 + 1);
  // Phase 1: lines 32..34 and at 240 the cut-in, which takes the stage.
  int panels_seen = 0, held_at = -1;
  // Counts the frames on which a new panel appears and notes the frame on which stage_phase first
  // turns 1.
  for (int n = 0; e.phase[b] == 1; ++n) {
    const int before = panels();
    update();
    panels_seen += panels() > before;
    if (held_at < 0 && stage_phase == 1) held_at = n;
    if (n % 64 == 0) clear_bullets();
  }
  EXPECT_EQ(panels_seen, 3);
  EXPECT_EQ(held_at, 240);
  ASSERT_EQ(e.phase[b], 2);
  // Phase 2 ends after 62 frames however low hp is forced, and phase 3 starts with hp refilled to
  // 8000.
  e.hp[b] = 1;
  frames(61);
  EXPECT_EQ(e.phase[b], 2);
  update();
  EXPECT_EQ(e.phase[b], 3);
  EXPECT_EQ(e.hp[b], 8000) << "refilled as phase 3 begins";
  // 300 frames pass in phase 3 with the core plate alive; killing it moves the boss to phase 4 on
  // the next frame.
  frames(300);
  EXPECT_EQ(e.phase[b], 3) << "it waits for its core plate";
  kill(child(b, stage4::ENGINE_CORE));
  update();
  EXPECT_EQ(e.phase[b], 4);
  const int wings[] = {child(b, 1), child(b, 2)};
  frames(10);
  // Phase 1 on a wing pod means it has broken loose, which the mount check later skips too.
  for (int wg : wings) EXPECT_EQ(e.phase[wg], 1) << "the wing pods break loose";
  kill(wings[0]);
  frames(30);
  EXPECT_EQ(e.phase[b], 4) << "one wing pod still flies";
  // A missile of the vents and a bullet on the screen, to be cleared as phase 5 begins.
  const int missile = launch_missile(0, 200 * PX, 4, ANGLE_DOWN, 5, 0, 30, 1);
  ASSERT_GE(missile, 0);
  update();
  ASSERT_EQ(e.state[missile], STATE_ACTIVE);
  enemy_fire(0, 100 * PX, 1, ANGLE_DOWN, RED_BALL, 0, 1);
  kill(wings[1]);
  update();
  ASSERT_EQ(e.phase[b], 5);
  EXPECT_EQ(e.state[missile], STATE_DYING) << "the vents' missiles go";
  for (int s = 0; s < bullet_pool.slot_count; ++s)
    if (bullet_pool.state[s] != STATE_FREE) EXPECT_EQ(bullet_pool.state[s], STATE_DYING);
  // Children 3 to 10, the vanes, start dying with 0 points.
  for (int i = 3; i < 11; ++i) {
    EXPECT_EQ(e.state[child(b, i)], STATE_DYING) << "vane " << i;
    EXPECT_EQ(e.points[child(b, i)], 0);
  }
  // Phase 5 makes three units as children 11 to 13 at fixed places: the final unit 279 above the
  // screen and the port 281 and starboard 284 units below it.
  const int final_unit = child(b, 11), port = child(b, 12), starboard = child(b, 13);
  ASSERT_EQ(e.kind[final_unit], 279);
  ASSERT_EQ(e.kind[port], 281);
  ASSERT_EQ(e.kind[starboard], 284);
  EXPECT_EQ(e.x[final_unit], 0);
  EXPECT_EQ(e.y[final_unit], -128 * PX);
  EXPECT_EQ(e.x[port], 200 * PX);
  EXPECT_EQ(e.y[port], 640 * PX);
  EXPECT_EQ(e.x[starboard], -200 * PX);
  EXPECT_EQ(e.y[starboard], 544 * PX);
  EXPECT_EQ(e.hp[starboard], 100000);
  // Phase 5 lasts 481 frames plus the leaving frame.
  EXPECT_EQ(until_phase_leaves(b, 5), 481 + 1);
  ASSERT_EQ(e.phase[b], 6);
  // The starboard unit is damaged, not destroyed: 2000 hit points of damage end its fight.
  frames(2);
  EXPECT_EQ(e.phase[starboard], 3);
  EXPECT_EQ(e.hit_class[starboard], 2);
  EXPECT_EQ(e.phase[port], 2) << "the port unit waits its turn";
  // From 100000 hp, 98001 is 1999 damage and keeps phase 3; 98000 is 2000 damage and moves the
  // starboard unit to phase 4 and the boss to phase 7.
  e.hp[starboard] = 98001;
  frames(2);
  EXPECT_EQ(e.phase[starboard], 3) << "1999 hit points of damage are not enough";
  EXPECT_EQ(e.phase[b], 6);
  e.hp[starboard] = 98000;
  frames(2);
  EXPECT_EQ(e.phase[starboard], 4);
  EXPECT_EQ(e.phase[b], 7);
  frames(2);
  EXPECT_EQ(e.phase[port], 3);
  // The port unit at 999 hp goes to phase 4 (hurt), reaches phase 5 (spent) 60 frames later, and
  // the boss moves to phase 8 the frame after.
  e.hp[port] = 999;
  frames(2);
  EXPECT_EQ(e.phase[port], 4) << "hurt";
  EXPECT_EQ(e.phase[b], 7);
  frames(60);
  EXPECT_EQ(e.phase[port], 5) << "spent";
  update();
  EXPECT_EQ(e.phase[b], 8);
  frames(2);
  EXPECT_EQ(e.phase[final_unit], 3);
  EXPECT_EQ(e.hit_class[final_unit], 10);
  // The final unit at 1199 hp goes to phase 4 with hit_class 1, reaches phase 5 after 60 frames,
  // and the boss moves to phase 9 the frame after.
  e.hp[final_unit] = 1199;
  update();
  EXPECT_EQ(e.phase[final_unit], 4) << "powering up";
  EXPECT_EQ(e.hit_class[final_unit], 1);
  frames(60);
  EXPECT_EQ(e.phase[final_unit], 5) << "full power";
  EXPECT_EQ(e.phase[b], 8);
  update();
  EXPECT_EQ(e.phase[b], 9);
  EXPECT_EQ(e.hit_class[b], 1);
  // Phase 9 lasts 181 frames; phase 10 holds until the final unit is killed.
  EXPECT_EQ(until_phase_leaves(b, 9), 181 + 1);
  ASSERT_EQ(e.phase[b], 10);
  EXPECT_EQ(e.hit_class[b], 1);
  kill(final_unit);
  update();
  ASSERT_EQ(e.phase[b], 11);
  // Only in phase 11 does the engine open to hit_class 10, and the starboard unit starts dying.
  EXPECT_EQ(e.hit_class[b], 10) << "the engine opens";
  EXPECT_EQ(e.state[starboard], STATE_DYING) << "the starboard unit goes down";
}

TEST_F(EnemyStage4Test, TheEngineFiresNothingItselfBeforePhase10ThenItsStreamsComeOnTime) {
  ObjectPool& e = enemy_pool;
  const int b = place(100, 270, 0, 0);
  update();
  // Only its own bullets: strip it of its parts.
  const auto strip_parts = [&] {
    for (int s = 0; s < e.slot_count; ++s)
      if (s != b && e.state[s] != STATE_FREE && e.group[s] == e.group[b] && e.kind[s] != 276) {
        e.state[s] = STATE_FREE;
        e.group[s] = 0;
      }
  };
  strip_parts();
  int own = 0;
  for (int n = 0; n < 3000 && e.phase[b] < 10; ++n) {
    clear_bullets();
    // reg20 bit 1 is set where the core plate's fall would set it, and from phase 5 bits 2, 4 and
    // 8 for the units' events, so the phases move on with no parts present.
    e.reg20[b] |= 1;                                // the core plate's fall, as if it had happened
    if (e.phase[b] >= 5) e.reg20[b] |= 2 | 4 | 8;  // and the units' events
    update();
    strip_parts();
    // Bullets are cleared before every frame, so own adds up what each single frame made.
    own += bullets();
  }
  ASSERT_EQ(e.phase[b], 10);
  EXPECT_EQ(own, 0);
  // The streams from age 1801, three per side every 4 frames.
  while (e.age[b] < 1800) {
    update();
    clear_bullets();
  }
  // Six kind-1 bullets in 4 frames: three per side, once per 4 frames, from age 1801.
  EXPECT_EQ(fired(4, 1), 6);
}

TEST_F(EnemyStage4Test, AUnitShotDownBeforeItsTurnStillMovesTheFightOn) {
  ObjectPool& e = enemy_pool;
  const int b = place(100, 270, 0, 0);
  until_phase(b, 3);
  kill(child(b, 0));
  until_phase(b, 4);
  kill(child(b, 1));
  kill(child(b, 2));
  until_phase(b, 5);
  ASSERT_EQ(e.phase[b], 5);
  update();
  // The final unit and the port unit brought down while they wait.
  kill(child(b, 11));
  kill(child(b, 12));
  until_phase(b, 6);
  ASSERT_EQ(e.phase[b], 6);
  const int starboard = child(b, 13);
  // 90000 hp is 10000 damage, more than the 2000 that ends the starboard unit's fight.
  e.hp[starboard] = 90000;
  const int n = until_phase(b, 11);
  EXPECT_EQ(e.phase[b], 11) << "after " << n << " frames";
  // 181 is phase 9's length; the 10 frames beyond it leave room for the other phase changes.
  EXPECT_LE(n, 181 + 10) << "through its phases 7 to 10 without waiting for the fallen units";
}

TEST_F(EnemyStage4Test, ShotDownTheEngineSinksAndItsClosingFormFightsBehindProngAndJawAndEndsTheStage) {
  ObjectPool& e = enemy_pool;
  const int b = place(100, 270, 0, 0);
  // 437 frames pass before the engine is killed.
  frames(1 + 62 + 302 + 62 + 10);
  const int group = e.group[b];
  kill(b);
  update();
  // The closing form is made on the engine's second dying frame, at scale 20000 with 4000 hp,
  // hit_class 1 and the engine's group.
  EXPECT_EQ(e.anim_frame[b], 1);
  EXPECT_EQ(count(276), 0);
  update();  // dying frame 2
  const int form = find(276);
  ASSERT_GE(form, 0);
  EXPECT_EQ(e.scale[form], 20000);
  EXPECT_EQ(e.hp[form], 4000);
  EXPECT_EQ(e.hit_class[form], 1);
  EXPECT_EQ(e.group[form], group);
  frames(2);
  // The jaw is the form's child 0 and the prong is the jaw's child 0, so the prong rides on the
  // jaw.
  const int jaw = child(form, 0), prong = child(jaw, 0);
  ASSERT_EQ(e.kind[jaw], 277);
  ASSERT_EQ(e.kind[prong], 278);
  // dying starts at 4 for the four frames already run since the kill; the engine is freed at 91.
  int dying = 4;
  while (e.state[b] != STATE_FREE && dying < 200) {
    update();
    ++dying;
  }
  EXPECT_EQ(dying, 91) << "the engine is freed after a large-style sequence";
  EXPECT_EQ(e.state[form], STATE_ACTIVE);

  const int grown = e.scale[form];
  update();
  // The form grows by 256 scale units a frame, its parts at the same scale, and it stands at 65536
  // when phase 0 ends, 302 frames after it appeared.
  EXPECT_EQ(e.scale[form], grown + 256);
  EXPECT_EQ(e.scale[jaw], e.scale[form]) << "its parts grow with it";
  EXPECT_EQ(dying - 1 + until_phase_leaves(form, 0), 301 + 1);
  EXPECT_EQ(e.scale[form], 65536);
  EXPECT_EQ(e.y[jaw] - e.y[form], 52 * PX);
  EXPECT_EQ(e.y[prong] - e.y[jaw], 48 * PX);
  update();
  // In phase 1 the prong is open and the jaw shut; killing the prong gives phase 2, the jaw opens
  // a frame later, and killing the jaw gives phase 3 with the form itself open.
  EXPECT_EQ(e.hit_class[prong], 10) << "the prong opens with the weave";
  EXPECT_EQ(e.hit_class[jaw], 1) << "the jaw is shut while the prong stands";
  kill(prong);
  update();
  EXPECT_EQ(e.phase[form], 2);
  update();
  EXPECT_EQ(e.hit_class[jaw], 10);
  EXPECT_EQ(e.hit_class[form], 1);
  kill(jaw);
  update();
  EXPECT_EQ(e.phase[form], 3);
  EXPECT_EQ(e.hit_class[form], 10);
  // hp forced to 100 is back at 4000 during the first 60 frames of phase 3, and stays at 100 after
  // them.
  e.hp[form] = 100;
  frames(59);
  EXPECT_EQ(e.hp[form], 4000) << "refilled through its first 60 frames";
  frames(2);
  e.hp[form] = 100;
  update();
  EXPECT_EQ(e.hp[form], 100);
  while (e.fire_timer[form] % 256 != 255) update();
  EXPECT_EQ(fired(1, 2), 28 * 16 + 2 * 25) << "the great burst and the aimed volleys together";

  kill(form);
  // stage_phase must not reach 99 in the 480 frames after the kill, only on the 481st, when the
  // form is also freed.
  for (int t = 1; t <= 480; ++t) {
    update();
    ASSERT_NE(stage_phase, 99) << t;
  }
  update();
  EXPECT_EQ(stage_phase, 99);
  EXPECT_EQ(e.state[form], STATE_FREE);
}

// Left alone, the core plate, then the closing form's prong and jaw burn out unshot and are
// worth nothing: a ship that cannot hit them still gets through the fight in its time.
TEST_F(EnemyStage4Test, TheCorePlateProngAndJawBurnOutUnshotSoTheFightKeepsItsPace) {
  ObjectPool& e = enemy_pool;
  const int b = place(100, 270, 0, 0);
  until_phase(b, 3);
  ASSERT_EQ(e.phase[b], 3);
  const int core = child(b, stage4::ENGINE_CORE);
  // The core plate left alone ends phase 3 somewhere between 500 and 600 frames and dies with no
  // points and no drops.
  const int held = until_phase(b, 4);
  EXPECT_EQ(e.phase[b], 4);
  EXPECT_GE(held, 500) << "it holds a while first";
  EXPECT_LE(held, 600);
  EXPECT_EQ(e.state[core], STATE_DYING);
  EXPECT_EQ(e.points[core], 0);
  EXPECT_EQ(e.drop_small[core] + e.drop_big[core], 0);

  kill(b);
  frames(2);
  const int form = find(276);
  ASSERT_GE(form, 0);
  frames(2);
  const int jaw = child(form, 0), prong = child(jaw, 0);
  until_phase(form, 1);
  ASSERT_EQ(e.phase[form], 1);
  // Left unshot, the prong ends phase 1 and the jaw ends phase 2 each within 470 to 490 frames,
  // both worth 0 points.
  const int weave = until_phase(form, 2);
  EXPECT_EQ(e.phase[form], 2);
  EXPECT_GE(weave, 470);
  EXPECT_LE(weave, 490);
  EXPECT_EQ(e.points[prong], 0);
  const int jaw_fight = until_phase(form, 3);
  EXPECT_EQ(e.phase[form], 3) << "the form stands bare";
  EXPECT_GE(jaw_fight, 470);
  EXPECT_LE(jaw_fight, 490);
  EXPECT_EQ(e.points[jaw], 0);
  EXPECT_EQ(e.hit_class[form], 10);
}

// ---- Where the parts ride -------------------------------------------------------------

// Every part with a fixed place rides where the shared mount table (and so its picture) has
// it; the ring's vanes sit on their ellipse, at the table's rest places when the ring has not
// turned.
TEST_F(EnemyStage4Test, EveryPartRidesWhereTheMountTableAndSoItsPictureHasIt) {
  ObjectPool& e = enemy_pool;
  std::set<int> checked;
  // For every active part whose parent is active and in the same group, looks up its mount by kind
  // and reg83 in the engine, small_craft and escort tables and checks the exact offset; escorts
  // 132 and vanes 273 are skipped, as they move on rings.
  const auto check_all = [&] {
    for (int s = 0; s < e.slot_count; ++s) {
      const int p = e.parent[s];
      if (e.state[s] != STATE_ACTIVE || e.kind[s] == 132 || e.kind[s] == 273 || p < 0 || p >= e.slot_count ||
          e.state[p] != STATE_ACTIVE || e.group[p] != e.group[s])
        continue;
      if (e.kind[s] == 272 && e.phase[s] != 0) continue;  // broken loose
      const stage4::PartMount* m = stage4::find_mount(stage4::engine, e.kind[s], e.reg83[s]);
      if (!m) m = stage4::find_mount(stage4::small_craft, e.kind[s], e.reg83[s]);
      if (!m) m = stage4::find_mount(stage4::escort, e.kind[s], e.reg83[s]);
      // A mount whose carrier differs from the parent's kind is not checked.
      if (!m || m->carrier != e.kind[p]) continue;
      EXPECT_EQ(e.x[s] - e.x[p], m->dx * PX) << m->name;
      EXPECT_EQ(e.y[s] - e.y[p], m->dy * PX) << m->name;
      checked.insert(e.kind[s]);
    }
  };
  for (int kind : {122, 129}) {
    fresh();
    place(140, kind, 0, 0);
    frames(30);
    check_all();
  }
  // The engine: the ring at rest, then the first wave, then its units.
  fresh();
  const int b = place(100, 270, 0, 0);
  update();
  // Setting the push to minus one turn's step brings the ring back to its rest place on the next
  // update.
  e.reg21[b] = -stage4::ENGINE_RING_TURN;  // the ring at rest after the next turn
  update();
  for (int k = 0; k < stage4::ENGINE_VANES; ++k) {
    const int v = child(b, stage4::ENGINE_VANE_FIRST + k);
    const stage4::PartMount* m = stage4::find_mount(stage4::engine, 273, stage4::ENGINE_VANE_FIRST + k);
    ASSERT_NE(m, nullptr);
    // Each vane lies within 1 pixel of its table place; tips alternate 274 and 275, and the tip's
    // distance (x plus y) is over nine tenths of ENGINE_VANE_TIP.
    EXPECT_LE(std::abs(e.x[v] - e.x[b] - m->dx * PX), PX) << m->name;
    EXPECT_LE(std::abs(e.y[v] - e.y[b] - m->dy * PX), PX) << m->name;
    const int tip = child(v, 0);
    ASSERT_EQ(e.kind[tip], k % 2 == 0 ? 274 : 275);
    const int reach = std::abs(e.x[tip] - e.x[v]) + std::abs(e.y[tip] - e.y[v]);
    EXPECT_GT(reach, stage4::ENGINE_VANE_TIP * PX * 9 / 10) << "vane " << k;
  }
  frames(100);
  check_all();
  // With the first three children down and the core plate bit set, the engine reaches phase 6,
  // where its units ride their mounts.
  e.reg20[b] |= 1;  // the core plate's fall, as if it had happened
  kill(child(b, 0));
  kill(child(b, 1));
  kill(child(b, 2));
  until_phase(b, 6);
  frames(200);
  check_all();
  // The closing form at its full size.
  fresh();
  // The closing form and the combat craft are placed directly, with no boss before them.
  const int f = place(100, 276, 0, 100 * PX);
  frames(5);
  check_all();
  // Dr ロウ's combat craft.
  fresh();
  const int c = place(100, 133, 0, 100 * PX);
  frames(5);
  check_all();
  (void)f;
  (void)c;
  // Every listed kind must have matched its mount at least once across the runs above.
  for (int k : {123, 130, 134, 271, 272, 277, 278, 280, 282, 283, 285, 286})
    EXPECT_TRUE(checked.count(k)) << "type " << k << " was never seen on its mount";
}

TEST_F(EnemyStage4Test, TheVentsLaunchTheirMissilesOnlyInTheSweepAndItsEnd) {
  ObjectPool& e = enemy_pool;
  const int b = place(100, 270, 0, 0);
  int early = 0;
  while (e.phase[b] < 3) {
    update();
    // count(485) is the number of vent missiles alive; none may appear before phase 3.
    early += count(485);
    clear_bullets();
  }
  EXPECT_EQ(early, 0) << "no missiles before the sweep";
  int most = 0;
  for (int n = 0; n < 600; ++n) {
    update();
    most = std::max(most, count(485));
    clear_bullets();
  }
  // At least two missiles are alive at once at some point in the 600 frames after phase 3 begins.
  EXPECT_GE(most, 2);
}

// ---- The stage's fliers --------------------------------------------------------------

TEST_F(EnemyStage4Test, StormGunshipsCoilChargesThenDischargesOnlyOnStationAndGoesDownWithIt) {
  ObjectPool& e = enemy_pool;
  const int g = place(140, 122, 0, 0);
  update();
  // The coil rides 40 pixels above the gunship, which is open (hit_class 10) from the start.
  const int coil = child(g, stage4::GUNSHIP_COIL);
  ASSERT_EQ(e.kind[coil], 123);
  EXPECT_EQ(e.y[coil] - e.y[g], -40 * PX);
  EXPECT_EQ(e.hit_class[g], 10);
  int rings_entering = 0;
  // Phase 0 is the descent; no kind-4 bullet may appear during it.
  while (e.phase[g] == 0) {
    clear_bullets();
    update();
    rings_entering += bullets(4);
  }
  EXPECT_EQ(rings_entering, 0) << "quiet while it comes down";
  // On station: charged for 30 frames, then a ring of 16.
  int charged = 0, ring = -1;
  // Sprite 125 is the charged coil: it shows for exactly 30 frames, then a ring of 16 kind-4
  // bullets comes and the coil is no longer charged.
  for (int n = 0; n < 160 && ring < 0; ++n) {
    clear_bullets();
    update();
    charged += e.sprite[coil] == 125;
    if (bullets(4) > 0) ring = bullets(4);
    if (ring > 0) EXPECT_NE(e.sprite[coil], 125) << "discharged";
  }
  EXPECT_EQ(ring, 16);
  EXPECT_EQ(charged, 30);
  kill(g);
  update();
  // Shot down, the gunship shows sprite 17 and its coil dies with it for 0 points.
  EXPECT_EQ(e.sprite[g], 17) << "its burning wreck";
  EXPECT_EQ(e.state[coil], STATE_DYING);
  EXPECT_EQ(e.points[coil], 0);
  // Left alone, it climbs away with its coil after its station time.
  fresh();
  const int h = place(140, 122, 0, 0);
  update();
  const int c2 = child(h, 0);
  // Left alone, it leaves the screen upward (y below 0) and its coil is freed with it.
  until_state_leaves(h, STATE_ACTIVE, 2000);
  EXPECT_EQ(e.state[h], STATE_FREE);
  EXPECT_EQ(e.state[c2], STATE_FREE);
  EXPECT_LT(e.y[h], 0);
}

TEST_F(EnemyStage4Test, CondensersPodsSprayInTurnHalfACycleApartAndItSinksAwayWithThem) {
  ObjectPool& e = enemy_pool;
  const int c = place(140, 129, 0, 0);
  update();
  const int pods[] = {child(c, 0), child(c, 1)};
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(e.kind[pods[i]], 130);
    // The two pods ride 44 pixels to either side.
    EXPECT_EQ(e.x[pods[i]] - e.x[c], (i == 0 ? -44 : 44) * PX);
  }
  while (e.phase[c] == 0) update();
  int open_at[2] = {-1, -1}, both_open = 0;
  // Starting both as open keeps a pod already open at the start from counting as an opening; only
  // a shut-to-open change on sprite 126 is noted.
  bool was_open[2] = {true, true};
  for (int n = 0; n < 480; ++n) {
    update();
    for (int i = 0; i < 2; ++i) {
      const bool open = e.sprite[pods[i]] == 126;
      if (open_at[i] < 0 && open && !was_open[i]) open_at[i] = n;
      was_open[i] = open;
    }
    both_open += e.sprite[pods[0]] == 126 && e.sprite[pods[1]] == 126;
  }
  ASSERT_GE(open_at[0], 0);
  ASSERT_GE(open_at[1], 0);
  // The pods open 120 frames apart and never on the same frame.
  EXPECT_EQ(std::abs(open_at[0] - open_at[1]), 120);
  EXPECT_EQ(both_open, 0);
  // More than 4 kind-0 bullets in 64 frames; left alone it ends below 480 pixels and is freed
  // together with both pods.
  EXPECT_GT(fired(64, 0), 4) << "its drizzle";
  until_state_leaves(c, STATE_ACTIVE, 2000);
  EXPECT_EQ(e.state[c], STATE_FREE);
  EXPECT_GT(e.y[c], 480 * PX) << "it sank away";
  for (int p : pods) EXPECT_EQ(e.state[p], STATE_FREE);
}

}  // namespace
