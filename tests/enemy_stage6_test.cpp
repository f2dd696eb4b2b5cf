// Stage 6's enemies placed directly: the sky battleship's phases at the frames and events that
// end them with its parts armoured until their section fights, and end boss 300 phase by phase
// (its talk, the pods it gives back, the second tune, its hull and core, the hit points that
// end its duel and the hold and drain of its last phases).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/sound.h"
#include "player/aim.h"
#include "enemy/bosses/stage6_parts.h"
#include "enemy/dialogue.h"
#include "enemy/framework.h"
#include "enemy/spawn.h"
#include "enemy_test_support.h"
#include "player/items.h"
#include "records/save_files.h"
#include "world/map.h"
#include "world/stats.h"

using namespace q4;

namespace {

enum ShipPhase : int { ENTRY = 0, BOW_FIGHT = 1, ADVANCE = 2, STERN_FIGHT = 3, OPEN = 4, SINKING = 5 };
enum BossPhase : int { ARRIVAL = 0, TALK = 1, CAST_OFF = 2, SCREENED = 3, DUEL = 4, RESOLVE = 5, STORM = 6 };

class EnemyStage6Test : public q4test::EnemyFixture<6> {
 protected:
  static void story_on(int character = 0) {
    config_options[OPT_STORY] = 1;
    GameStats[CHARACTER] = character;
    player_pool.kind[0] = character;
  }
  static int fired(int n, int kind = -1) {
    clear_bullets();
    frames(n);
    return bullets(kind);
  }
  static void until_state_leaves(int s, int state, int cap = 3000) {
    for (int n = 0; enemy_pool.state[s] == state && n < cap; ++n) update();
  }
  static int group_members(int group) {
    int n = 0;
    for (int s = 0; s < enemy_pool.slot_count; ++s) n += enemy_pool.state[s] != STATE_FREE && enemy_pool.group[s] == group;
    return n;
  }
  // The battleship, placed and brought into its stern fight at once.
  static int ship_in_stern_fight() {
    ObjectPool& e = enemy_pool;
    const int b = place(100, 55);
    frames(2);
    e.phase[b] = STERN_FIGHT;
    e.age[b] = 0;
    e.y[b] = 320 * PX;
    frames(2);
    return b;
  }
};

// ---- The sky battleship 55 -------------------------------------------------------------

TEST_F(EnemyStage6Test, BattleshipCarriesEveryPartAtItsMountInOneGroup) {
  ObjectPool& e = enemy_pool;
  const int b = place(100, 55, 24 * PX);
  update();
  EXPECT_EQ(e.y[b], -448 * PX) << "its bow 64 pixels above the top edge";
  EXPECT_EQ(e.hit_class[b], 1);
  EXPECT_NE(e.group[b], 0);
  EXPECT_EQ(stage_phase, 0) << "it is no boss: the stage runs on";
  update();
  int seen = 0;
  for (const stage6::PartMount& m : stage6::battleship) {
    const int carrier = m.carrier == 55 ? b : -1;
    int p = -1;
    if (carrier >= 0) {
      p = child(b, m.child_index);
    } else {
      for (int c = 0; c < 10 && p < 0; ++c) {
        const int q = child(b, c);
        if (q >= 0 && e.kind[q] == m.carrier) p = child(q, m.child_index);
      }
      if (p < 0)  // the dish sits on the mast, which sits on the bridge
        p = child(child(child(b, stage6::SHIP_BRIDGE), stage6::BRIDGE_MAST), m.child_index);
    }
    ASSERT_GE(p, 0) << m.name;
    EXPECT_EQ(e.kind[p], m.type) << m.name;
    EXPECT_EQ(e.group[p], e.group[b]) << m.name;
    const int c = e.parent[p];
    EXPECT_EQ(e.kind[c], m.carrier) << m.name;
    EXPECT_EQ(e.x[p] - e.x[c], m.dx * PX) << m.name;
    EXPECT_EQ(e.y[p] - e.y[c], m.dy * PX) << m.name;
    ++seen;
  }
  EXPECT_EQ(seen, 14);
  EXPECT_EQ(e.hp[child(b, stage6::SHIP_BRIDGE)], 3500);
  EXPECT_EQ(e.half_w[child(b, stage6::SHIP_BRIDGE)], 144);
}

// Every way through the fight: its parts shot down (the hull then opens), or outlasted (the
// ship sinks away from its stern fight without ever opening); with nothing shot, its whole
// fight's time runs out in the stern fight.
TEST_F(EnemyStage6Test, BattleshipPhasesEndOnItsPartsFallingOrOnTheirTimeLimits) {
  struct Case {
    bool shoot_bow, shoot_bridge;
    std::vector<std::pair<int, int>> phases;  // phase, frames it lasts
  } cases[] = {
      {true, true, {{ENTRY, 361 + 1}, {BOW_FIGHT, 1}, {ADVANCE, 241 + 1}, {STERN_FIGHT, 1}, {OPEN, 901 + 1}}},
      {true, false, {{ENTRY, 361 + 1}, {BOW_FIGHT, 1}, {ADVANCE, 241 + 1}, {STERN_FIGHT, 1801 + 1}}},
      {false, false, {{ENTRY, 361 + 1}, {BOW_FIGHT, 1501 + 1}, {ADVANCE, 241 + 1}, {STERN_FIGHT, 454}}},
  };
  for (const Case& c : cases) {
    const bool shot = c.shoot_bow && c.shoot_bridge;
    fresh();
    ObjectPool& e = enemy_pool;
    const int b = place(100, 55);
    update();
    const int group = e.group[b];
    bool opened = false;
    for (const auto& [phase, length] : c.phases) {
      ASSERT_EQ(e.phase[b], phase) << c.shoot_bow << c.shoot_bridge;
      if (c.shoot_bow && phase == BOW_FIGHT) kill(child(b, stage6::SHIP_MAIN_GUN));
      if (c.shoot_bridge && phase == STERN_FIGHT) kill(child(b, stage6::SHIP_BRIDGE));
      if (phase == ENTRY) {
        EXPECT_EQ(fired(300), 0) << "nothing fires while the ship comes in";
        EXPECT_EQ(e.hit_class[child(b, 0)], 1) << "a deck turret is armour while the ship comes in";
        EXPECT_EQ(until_phase_leaves(b, phase) + 300, length) << "phase " << phase;
        EXPECT_NEAR(e.y[b], 48 * PX, 8 * PX) << "its bow over the screen";
        EXPECT_EQ(e.hit_class[child(b, 0)], 2) << "and can be shot once the bow fight begins";
        if (shot) EXPECT_GT(fired(200), 0) << "its bow guns open fire";
        continue;
      }
      EXPECT_EQ(until_phase_leaves(b, phase), length) << "phase " << phase << ", " << c.shoot_bow << c.shoot_bridge;
      if (phase == ADVANCE) {
        EXPECT_NEAR(e.y[b], 320 * PX, 8 * PX) << "its stern over the screen";
        EXPECT_EQ(count(66), 2) << "a heavy gunship launched to either side";
        const int l = child(b, stage6::SHIP_GUNSHIP_LEFT), r = child(b, stage6::SHIP_GUNSHIP_RIGHT);
        EXPECT_LT(e.x[l], -96 * PX);
        EXPECT_GT(e.x[r], 96 * PX);
        EXPECT_NE(e.group[l], group) << "the gunships fly on their own";
        EXPECT_NE(e.group[r], e.group[l]);
      }
      opened = opened || e.hit_class[b] == 2;
    }
    EXPECT_EQ(opened, shot) << "the hull opens only with its bridge down";
    ASSERT_EQ(e.phase[b], SINKING);
    EXPECT_EQ(e.hit_class[b], 1);
    until_state_leaves(b, STATE_ACTIVE, 2000);
    EXPECT_EQ(e.state[b], STATE_FREE) << "it sinks off the bottom";
    EXPECT_EQ(group_members(group), 0) << "and takes every part with it";
  }
}

// However its fight goes, the battleship has left the screen before the map brings the end
// boss (24 rows, 3072 frames, after it), so the boss's arrival never meets it: its parts
// outlasted, its bridge shot down late (the hull opens but its time is short), or the ship
// itself shot down at the last moment (its own breaking up).
TEST_F(EnemyStage6Test, BattleshipIsGoneBeforeTheEndBossComesHoweverItsFightGoes) {
  constexpr int END_BOSS_AFTER = 24 * 128;
  struct Case {
    int bow_at, bridge_at, ship_at;  // frames after placement each is shot down; 0: never
  } cases[] = {
      {0, 0, 0},        // nothing shot
      {400, 0, 0},      // the bow at once, the bridge outlasted
      {400, 2100, 0},   // the bridge on its time limit's last frames
      {0, 2300, 0},     // the bridge late after a bow outlasted
      {0, 2300, 2555},  // and the opened hull shot down at the last moment
  };
  for (const Case& c : cases) {
    fresh();
    ObjectPool& e = enemy_pool;
    const int b = place(100, 55);
    int n = 0;
    for (; e.state[b] != STATE_FREE && n < 2 * END_BOSS_AFTER; ++n) {
      if (n == c.bow_at && e.state[b] == STATE_ACTIVE) kill(child(b, stage6::SHIP_MAIN_GUN));
      if (n == c.bridge_at && e.state[b] == STATE_ACTIVE) {
        ASSERT_EQ(e.phase[b], STERN_FIGHT) << c.bow_at << "/" << c.bridge_at;
        kill(child(b, stage6::SHIP_BRIDGE));
      }
      if (n == c.ship_at && e.state[b] == STATE_ACTIVE) {
        ASSERT_EQ(e.phase[b], OPEN) << "the ship can be shot down only with its hull open";
        kill(b);
      }
      update();
    }
    EXPECT_LE(n, END_BOSS_AFTER - 180) << "a few seconds' quiet before the end boss; shot at " << c.bow_at << ", " << c.bridge_at << ", " << c.ship_at;
    std::printf("battleship shot at %d, %d, %d: gone after %d frames\n", c.bow_at, c.bridge_at, c.ship_at, n);
  }
}

TEST_F(EnemyStage6Test, BridgeIsArmourUntilBothWingGunsFallAndTheWingGunsAimOnlyWhileTheDishStands) {
  ObjectPool& e = enemy_pool;
  const int b = ship_in_stern_fight();
  const int bridge = child(b, stage6::SHIP_BRIDGE);
  const int left = child(bridge, stage6::BRIDGE_WING_LEFT), right = child(bridge, stage6::BRIDGE_WING_RIGHT);
  const int dish = child(child(bridge, stage6::BRIDGE_MAST), stage6::MAST_DISH);
  ASSERT_EQ(e.kind[dish], 65);
  frames(90);
  const int aim = angle_to(e.x[left], e.y[left], player_pool.x[0], player_pool.y[0]);
  EXPECT_LE(std::abs(angle_diff(e.angle[left], aim)), 4) << "turned to the ship";
  EXPECT_GT(std::abs(angle_diff(e.angle[left], ANGLE_DOWN)), 32);
  kill(dish);
  frames(90);
  EXPECT_EQ(e.angle[left], ANGLE_DOWN) << "with the dish gone it fires straight down";

  EXPECT_EQ(e.hit_class[bridge], 1);
  kill(left);
  frames(2);
  EXPECT_EQ(e.hit_class[bridge], 1) << "one wing gun still stands";
  kill(right);
  frames(2);
  EXPECT_EQ(e.hit_class[bridge], 2);
}

TEST_F(EnemyStage6Test, GreatShellBurstsIntoTwoRingsAtFrame80UnlessShotFirst) {
  ObjectPool& e = enemy_pool;
  for (bool shot : {false, true}) {
    fresh();
    const int s = place(150, 59, 0, 100 * PX);
    update();
    e.angle[s] = ANGLE_DOWN;
    clear_bullets();
    frames(40);
    EXPECT_EQ(bullets(4), 0);
    if (shot) kill(s);
    frames(39);
    EXPECT_EQ(bullets(4), 0);
    update();
    EXPECT_EQ(bullets(4), shot ? 0 : 32) << (shot ? "shot down it only pops" : "two rings of sixteen");
    frames(10);
    EXPECT_EQ(e.state[s], STATE_FREE);
  }
}

TEST_F(EnemyStage6Test, BattleshipShotDownBreaksUpWithItsPartsWorthNothingAndLeavesTheStageAlone) {
  ObjectPool& e = enemy_pool;
  const int b = ship_in_stern_fight();
  const int group = e.group[b];
  const int turret = child(b, 0);
  kill(b);
  update();
  EXPECT_EQ(e.state[turret], STATE_DYING);
  EXPECT_EQ(e.points[turret], 0);
  int frames_dying = 1;
  while (e.state[b] == STATE_DYING && frames_dying < 1000) {
    update();
    ++frames_dying;
  }
  EXPECT_EQ(frames_dying, 241);
  EXPECT_EQ(group_members(group), 0);
  EXPECT_EQ(stage_phase, 0);
}

// ---- End boss 300 --------------------------------------------------------------------

TEST_F(EnemyStage6Test, EndBoss300FightsPhaseByPhase) {
  ObjectPool& e = enemy_pool;
  const int b = place(70, 300);
  update();
  EXPECT_EQ(e.y[b], -1024 * PX);
  EXPECT_EQ(stage_phase, 1);
  EXPECT_EQ(e.hit_class[b], 1);
  const int hull = child(b, stage6::FLAGSHIP_HULL);
  ASSERT_EQ(e.kind[hull], 301);
  EXPECT_LT(hull, b - 4) << "searched downward from 4 slots below the boss";

  ASSERT_EQ(until_phase_leaves(b, ARRIVAL), 61 + 1);
  e.hp[hull] = 5;
  ASSERT_EQ(until_phase_leaves(b, TALK), 601 + 1);
  EXPECT_EQ(e.hp[hull], 10000) << "docked, the hull is kept whole";
  EXPECT_EQ(e.y[hull], e.y[b] + 112 * PX);
  EXPECT_NEAR(e.y[b], 64 * PX, 48 * PX) << "it steers about its station";

  // The second tune starts 60 frames into the cast-off.
  music_table[MUSIC_FINAL_BOSS] = {"ogg_boss_02.ogg", 0, 0};
  frames(60);
  EXPECT_EQ(music_table[MUSIC_FINAL_BOSS].handle, 0);
  update();
  EXPECT_NE(music_table[MUSIC_FINAL_BOSS].handle, 0) << "tune 22 loaded and started";

  // The hull casts loose the frame after the boss begins to climb (it sits in a lower slot) and
  // fights 182 frames later; the boss sees it in that same frame.
  EXPECT_EQ(e.phase[hull], 1);
  EXPECT_EQ(until_phase_leaves(b, CAST_OFF) + 61, 1 + 181 + 1);
  EXPECT_EQ(e.phase[hull], 2);
  EXPECT_EQ(e.hit_class[hull], 10);
  ASSERT_EQ(e.phase[b], SCREENED);
  EXPECT_EQ(e.kind[child(hull, stage6::HULL_CANNON_LEFT)], 303);
  EXPECT_EQ(e.kind[child(child(hull, stage6::HULL_CANNON_RIGHT), stage6::CANNON_BARREL)], 304);

  // Below half its hit points the hull's core breaks out; the hull falls with its core.
  frames(100);
  e.hp[hull] = 4999;
  update();
  EXPECT_EQ(e.phase[hull], 3);
  const int core = child(hull, stage6::HULL_CORE);
  ASSERT_EQ(e.kind[core], 302);
  update();
  EXPECT_EQ(e.hit_class[core], 10);
  EXPECT_EQ(e.hit_class[hull], 1);
  frames(100);
  EXPECT_EQ(e.phase[b], SCREENED);
  EXPECT_EQ(e.hit_class[b], 1);
  kill(core);
  update();
  EXPECT_EQ(e.state[hull], STATE_DYING);
  EXPECT_EQ(e.points[hull], 0) << "the core carries the reward";
  EXPECT_EQ(e.phase[b], DUEL);
  EXPECT_EQ(e.hit_class[b], 10);
  frames(60);
  EXPECT_EQ(e.state[child(hull, stage6::HULL_CANNON_LEFT)], STATE_DYING) << "its cannons went with it";
}

// Neither the hull nor its core can hold the flagship off for long: unshot, the hull's core
// breaks out after 1201 frames of its fight and burns out 1201 frames later, worth nothing,
// and the flagship comes down to duel.
TEST_F(EnemyStage6Test, EndBoss300HullAndCoreGiveWayOnTheirTimeLimits) {
  ObjectPool& e = enemy_pool;
  const int b = place(70, 300);
  update();
  const int hull = child(b, stage6::FLAGSHIP_HULL);
  until_phase_leaves(b, ARRIVAL);
  until_phase_leaves(b, TALK);
  until_phase_leaves(b, CAST_OFF);
  ASSERT_EQ(e.phase[hull], 2);
  EXPECT_EQ(until_phase_leaves(hull, 2), 1201 + 1);
  const int core = child(hull, stage6::HULL_CORE);
  ASSERT_EQ(e.kind[core], 302);
  int lived = 0;
  for (; e.state[core] == STATE_STARTING || e.state[core] == STATE_ACTIVE; ++lived) update();
  EXPECT_EQ(lived, 1201);
  EXPECT_EQ(e.state[core], STATE_DYING);
  EXPECT_EQ(e.points[core], 0) << "a core that burns out is worth nothing";
  EXPECT_EQ(e.drop_big[core], 0);
  update();
  EXPECT_EQ(e.state[hull], STATE_DYING) << "the hull falls with it";
  update();
  EXPECT_EQ(e.phase[b], DUEL);
  EXPECT_EQ(e.hit_class[b], 10);
}

// The duel ends on time or on half its hit points; its hit points are then held, and in the
// storm held for 720 frames before they drain by 4 a frame, never below 11.
TEST_F(EnemyStage6Test, EndBoss300DuelEndsOnTimeOrHalfItsHitPointsAndTheHitPointsAreHeldThenDrained) {
  struct Case {
    int hp_at_100;  // 0: not touched
    int duel_frames;
  } cases[] = {{0, 1201 + 1}, {10001, 1201 + 1}, {9999, 100 + 1}};
  for (const Case& c : cases) {
    fresh();
    ObjectPool& e = enemy_pool;
    const int b = place(70, 300);
    update();
    e.phase[b] = DUEL;
    e.age[b] = 0;
    e.hit_class[b] = 10;
    e.y[b] = 64 * PX;
    frames(100);
    if (c.hp_at_100) e.hp[b] = c.hp_at_100;
    EXPECT_EQ(until_phase_leaves(b, DUEL) + 100, c.duel_frames) << c.hp_at_100;
    ASSERT_EQ(e.phase[b], RESOLVE);
    const int kept = e.hp[b];
    e.hp[b] = 1;
    update();
    EXPECT_EQ(e.hp[b], kept) << "no damage counts while it speaks";
    EXPECT_EQ(until_phase_leaves(b, RESOLVE) + 1, 301 + 1);
    ASSERT_EQ(e.phase[b], STORM);
    EXPECT_EQ(e.fire_timer[b], 200);
    frames(56);
    EXPECT_EQ(count(305), 1) << "a pod as the clock reaches 256";
    if (c.hp_at_100 == 0) {
      // The next pods, each as the clock comes round to 256 again.
      std::vector<int> sent;
      for (int f = 56; f < 56 + 2 * 512 + 1; ++f) {
        update();
        for (int s = 0; s < enemy_pool.slot_count; ++s)
          if (e.kind[s] == 305 && e.state[s] == STATE_ACTIVE && e.age[s] == 0) sent.push_back(f + 1);
      }
      EXPECT_EQ(sent, (std::vector<int>{56 + 512, 56 + 1024}));
      continue;
    }
    e.hp[b] = 3;
    frames(720 - 56);
    EXPECT_EQ(e.hp[b], kept) << "held for 720 frames";
    update();
    EXPECT_EQ(e.hp[b], kept - 4);
    e.hp[b] = 12;
    frames(3);
    EXPECT_EQ(e.hp[b], 8) << "it drains no further than below 11";
  }
}

TEST_F(EnemyStage6Test, EndBoss300TalksWhileItDescendsAndGivesBackTheLostPodsExceptToPilot5) {
  for (int character : {0, 5}) {
    fresh();
    story_on(character);
    ObjectPool& e = enemy_pool;
    ObjectPool& p = player_pool;
    p.state[1] = STATE_ACTIVE;
    p.state[2] = STATE_DYING;
    p.state[3] = p.state[4] = STATE_FREE;
    GameStats[OPTION_COUNT] = 1;
    const int b = place(70, 300);
    update();
    frames(61 + 1);
    ASSERT_EQ(e.phase[b], TALK);
    struct Heard {
      int line, age;
      bool from_above;
    };
    std::vector<Heard> heard;
    std::map<const MessageRecord*, bool> known;
    for (int f = 0; f <= 600 && e.phase[b] == TALK; ++f) {
      const int age = e.age[b];
      if (age == 580) EXPECT_EQ(p.state[2], STATE_DYING);
      update();
      for (const MessageRecord& m : message_pool) {
        if (!m.active || m.kind != MESSAGE_PANEL || known[&m]) continue;
        known[&m] = true;
        for (int line = 40; line <= 53; ++line) {
          const DialogueLine* d = dialogue_line(character, line);
          if (d && d->rows[0] == m.lines[0]) heard.push_back({line, age, m.y < 0});
        }
      }
    }
    if (character == 5) {
      EXPECT_TRUE(heard.empty()) << "pilot 5 has no lines";
      EXPECT_EQ(p.state[2], STATE_DYING) << "and gets no pods back";
      EXPECT_EQ(GameStats[OPTION_COUNT], 1);
      continue;
    }
    const bool above[] = {false, true, false, true, true, false, true, true, false, true, true, false, false, false};
    ASSERT_EQ(heard.size(), 14u);
    for (int i = 0; i < 14; ++i) {
      EXPECT_EQ(heard[i].line, 40 + i);
      EXPECT_EQ(heard[i].age, 320 + 20 * i) << "line " << 40 + i;
      EXPECT_EQ(heard[i].from_above, above[i]) << "line " << 40 + i;
    }
    for (int pod = 2; pod <= POD_COUNT; ++pod) {
      EXPECT_EQ(p.state[pod], STATE_STARTING) << "pod " << pod;
      EXPECT_EQ(p.y[pod], (map_bottom + 64) * PX);
    }
    EXPECT_EQ(p.state[1], STATE_ACTIVE);
    EXPECT_EQ(GameStats[OPTION_COUNT], 4);
  }
}

TEST_F(EnemyStage6Test, EndBoss300ShotDownEndsTheStage481FramesLater) {
  ObjectPool& e = enemy_pool;
  const int b = place(70, 300);
  update();
  e.phase[b] = STORM;
  e.hit_class[b] = 10;
  e.y[b] = 64 * PX;
  frames(300);
  ASSERT_GT(count(305), 0);
  kill(b);
  update();
  EXPECT_EQ(count(305, STATE_ACTIVE), 0) << "its pods go with it";
  int n = 1;
  while (e.state[b] == STATE_DYING && n < 1000) {
    update();
    ++n;
  }
  EXPECT_EQ(n, 481);
  EXPECT_EQ(stage_phase, 99);
}

}  // namespace
