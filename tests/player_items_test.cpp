// Items: creation, motion, homing, pick-up, medal levels and crabs, the bomb gauge.
#include <gtest/gtest.h>

#include <cstring>

#include "base/globals.h"
#include "base/mathutil.h"
#include "player/items.h"
#include "player/primitives.h"
#include "records/save_files.h"
#include "world/stats.h"
#include "world_test_support.h"

using namespace q4;

namespace {

// Tests update_items against the player ship. Items are placed in item_pool next to the ship in
// player_pool, and update_items is run over every world pool. The tests cover pick-up delays,
// homing toward the ship, medal levels and crabs, gold values, drops from enemies, option pods and
// the bomb gauge. SetUp zeroes the stage scores and the points log, uses stage row 1 and a
// million-point extend step, sets both score rates to 10, and parks the ship at y 400 px with
// reg20 at 0. item_on_ship puts an item on the ship with no velocity, and hold pins it there
// between updates. Loops over cases call SetUp again.
class ItemsTest : public ::testing::Test {
 protected:
  ObjectPool& items = item_pool;
  ObjectPool& ship = player_pool;

  void SetUp() override {
    build_trig_tables();
    q4test::fresh_world(1);
    std::memset(StageScores, 0, sizeof StageScores);
    std::memset(&PointsLog, 0, sizeof PointsLog);
    config_options[OPT_EFFECTS] = 1;
    GameStats[STAGE_INDEX] = 1;
    GameStats[EXTEND_STEP] = 1000000;
    GameStats[BOMB_MAX] = 3;
    difficulty_rate = 10;
    item_score_rate = 10;
    ship.state[0] = STATE_ACTIVE;
    ship.x[0] = 0;
    ship.y[0] = 400 * 1024;
    ship.half_w[0] = ship.half_h[0] = 4;
    // reg20 is the ship's not-firing flag; 0 means firing, so homing stays off.
    ship.reg20[0] = 0;  // firing: no homing unless a test asks for it
  }
  void step(int frames = 1) {
    // All world pools are fetched once per call and passed to every update, so items can reach the
    // ship and the enemy pool.
    const WorldPools all = world_pools();
    for (int i = 0; i < frames; ++i) update_items(items, all);
  }
  // An item of `kind` in play, sitting on the ship with no velocity.
  int item_on_ship(int kind, int age, int points = 0, int level = 0) {
    const int s = allocate_slot(items, STATE_ACTIVE);
    items.kind[s] = items.sprite[s] = kind;
    items.x[s] = ship.x[0];
    items.y[s] = ship.y[0];
    // A 32-px half-size around the ship's own point makes the item touch the ship as long as it
    // stays there.
    items.half_w[s] = items.half_h[s] = 32;
    items.vx[s] = items.vy[s] = 0;
    items.scale[s] = 65536;
    items.age[s] = age;
    items.points[s] = points;
    // A medal's level is kept in anim_frame; the drop test reads it back from there.
    items.anim_frame[s] = level;
    return s;
  }
  // Keeps an item on the ship whatever its own motion did.
  void hold(int s) {
    items.x[s] = ship.x[0];
    items.y[s] = ship.y[0];
    items.vx[s] = items.vy[s] = 0;
  }
};

TEST_F(ItemsTest, MedalValueDoublesPerLevel) {
  // Each level doubles the value, starting from 100: value = 100 × 2^level.
  const int expected[8] = {100, 200, 400, 800, 1600, 3200, 6400, 12800};
  for (int level = 0; level < 8; ++level) EXPECT_EQ(medal_value(level), expected[level]) << level;
}

TEST_F(ItemsTest, MedalPickUpLevelsCrabsAndPoints) {
  struct Case {
    const char* what;
    int medal_level_before, medal_own_level, difficulty_rate, item_rate;
    int level_after, crabs_added, points;
  };
  // Points are medal_value × difficulty_rate / 10 × item rate / 10; for example 12800 × 15 / 10 =
  // 19200. In these cases the new level is the larger of the old level + 1 and the medal's own
  // level, capped at 7, and a crab is added each time the level ends at 7.
  const Case cases[] = {
      {"top medal on hard, character 0", 7, 7, 15, 10, 7, 1, 19200},
      {"level-5 medal after the level fell to 0", 0, 5, 10, 10, 5, 0, 3200},
      {"the increment reaches the top", 6, 6, 10, 10, 7, 1, 6400},
      {"a cheaper medal still raises the level by one", 4, 2, 10, 10, 5, 0, 400},
      {"easy with character 5", 3, 3, 5, 5, 4, 0, 200},
  };
  for (const Case& c : cases) {
    SetUp();
    GameStats[MEDAL_LEVEL] = c.medal_level_before;
    difficulty_rate = c.difficulty_rate;
    item_score_rate = c.item_rate;
    const int s = item_on_ship(ITEM_MEDAL, 40, medal_value(c.medal_own_level), c.medal_own_level);
    step();
    EXPECT_EQ(GameStats[MEDAL_LEVEL], c.level_after) << c.what;
    EXPECT_EQ(GameStats[CRABS], c.crabs_added) << c.what;
    EXPECT_EQ(GameStats[SCORE], c.points) << c.what;
    EXPECT_EQ(StageScores[1][SCORE_MEDALS], c.points) << c.what;
    EXPECT_EQ(items.state[s], STATE_FREE) << c.what << ": a taken medal is freed at once";
  }
}

TEST_F(ItemsTest, OptionItemsAndMedalsWaitThirtyOneFramesBeforeThePickUp) {
  for (int kind : {ITEM_OPTION, ITEM_MEDAL}) {
    SetUp();
    // Age 0, so the pick-up delay is counted from the item's creation.
    const int s = item_on_ship(kind, 0, medal_value(0));
    int taken_on = 0;
    for (int frame = 1; frame <= 40 && !taken_on; ++frame) {
      step();
      if (items.state[s] != STATE_ACTIVE) taken_on = frame;
      // Pinning the item after each update keeps its own motion from carrying it off the ship
      // before the delay ends.
      hold(s);
    }
    EXPECT_EQ(taken_on, 31) << "kind " << kind;
  }
}

TEST_F(ItemsTest, GaugeAndGoldAreTakenOnTheFirstTouch) {
  for (int kind : {ITEM_GAUGE, ITEM_GOLD}) {
    SetUp();
    const int s = item_on_ship(kind, 0);
    step();
    EXPECT_EQ(items.state[s], STATE_DYING) << "kind " << kind;
    // Unlike a medal, which is freed at once, these go to STATE_DYING with the collected animation
    // starting at frame 8.
    EXPECT_EQ(items.anim_frame[s], 8);
  }
}

TEST_F(ItemsTest, HomingFollowsTheNotFiringFlagExceptForGold) {
  struct Case {
    int kind, age, not_firing;
    bool pulled;
  };
  // Read from the cases: gauge items and medals home only while the flag is 1, and option items do
  // not home while it is 0. Gold ignores the flag and homes only by age: it homes at age 41 with
  // the flag at 0, but not at 39 or 0 with the flag at 1.
  const Case cases[] = {
      {ITEM_GAUGE, 0, 1, true},  {ITEM_GAUGE, 0, 0, false}, {ITEM_MEDAL, 0, 1, true},
      {ITEM_OPTION, 0, 0, false}, {ITEM_GOLD, 0, 1, false},   {ITEM_GOLD, 41, 0, true},
      {ITEM_GOLD, 39, 1, false},
  };
  for (const Case& c : cases) {
    SetUp();
    ship.reg20[0] = c.not_firing;
    // Far to the right of the ship and level with it: any pull is a leftward velocity.
    const int s = item_on_ship(c.kind, c.age);
    // Two hundred pixels away keeps the item out of reach, so the update can only pull it and not
    // collect it.
    items.x[s] = ship.x[0] + 200 * 1024;
    step();
    if (c.pulled)
      EXPECT_LT(items.vx[s], 0) << "kind " << c.kind << " age " << c.age;
    else
      EXPECT_EQ(items.vx[s], 0) << "kind " << c.kind << " age " << c.age;
  }
}

TEST_F(ItemsTest, HomingSpeedIsCapped) {
  ship.reg20[0] = 1;
  const int s = item_on_ship(ITEM_GAUGE, 0);
  items.x[s] = ship.x[0] + 300 * 1024;
  // A zero half-width keeps the item from being collected while it flies toward the ship over the
  // 20 updates.
  items.half_w[s] = 0;
  for (int i = 0; i < 20; ++i) step();
  // After 20 updates the pull has reached its cap: -10240 units, which is 10 px per update.
  EXPECT_EQ(items.vx[s], -10240);
}

TEST_F(ItemsTest, GoldRisesFallsBackAndScoresChainPlusGraze) {
  // Made at chain 3 with graze gauge 40: worth 43; on easy with character 5 (143·5/10·5/10).
  GameStats[CHAIN_COUNT] = 3;
  GameStats[GRAZE_GAUGE] = 40;
  difficulty_rate = 5;
  item_score_rate = 5;
  ship.y[0] = 100 * 1024;  // well out of the way while it rises
  // spawn_gold returns a negative value when no slot is free, and the slot number otherwise.
  const int s = spawn_gold(items, 0, 300 * 1024, 7);
  ASSERT_GE(s, 0);
  EXPECT_EQ(items.points[s], 43);
  EXPECT_EQ(items.vy[s], -4096);
  // (40 / 8 + 3) × 1024 + 0x8000 = 8 × 1024 + 32768 = 40960.
  EXPECT_EQ(items.scale[s], (40 / 8 + 3) * 1024 + 0x8000);
  step(32);
  EXPECT_EQ(items.vy[s], 0) << "32 frames of +128 bring -4096 to rest";
  // The ship is moved onto the gold so that the next update collects it.
  ship.x[0] = items.x[s];
  ship.y[0] = items.y[s];
  step();
  EXPECT_EQ(GameStats[SCORE], 35);
  EXPECT_EQ(StageScores[1][SCORE_GOLD], 35);
}

TEST_F(ItemsTest, GoldLeavesTheLastSixteenSlots) {
  int made = 0;
  while (spawn_gold(items, 0, 0, made) >= 0) ++made;
  // Gold leaves the last 16 of the 256 slots unused, so option items can still be placed in slot
  // 240 or above.
  EXPECT_EQ(made, 256 - 16);
  EXPECT_GE(throw_option_item(items, 0, 0, 1), 240) << "option items still find room";
}

TEST_F(ItemsTest, DropsMedalOrOptionItem) {
  struct Case {
    int option_count, character, expected_kind;
  };
  // From the cases: the big drop is a medal when four options are already held or the character is
  // 5, and an option item otherwise.
  const Case cases[] = {{0, 0, ITEM_OPTION}, {3, 2, ITEM_OPTION}, {4, 0, ITEM_MEDAL},
                        {0, 5, ITEM_MEDAL}};
  for (const Case& c : cases) {
    SetUp();
    GameStats[OPTION_COUNT] = c.option_count;
    GameStats[CHARACTER] = c.character;
    GameStats[MEDAL_LEVEL] = 4;
    ObjectPool& enemies = enemy_pool;
    const int e = allocate_slot(enemies, STATE_ACTIVE);
    enemies.x[e] = 10 * 1024;
    enemies.y[e] = 50 * 1024;
    enemies.drop_small[e] = 3;
    enemies.drop_big[e] = 1;
    drop_items(items, enemies, e);
    ASSERT_EQ(count_live(items), 4);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(items.kind[k], ITEM_GAUGE);
      // Small-drop velocities come from shuffle at indices offset by replay_frame.
      EXPECT_EQ(items.vx[k], shuffle(k + replay_frame + 1) * 64 - 512);
      EXPECT_EQ(items.vy[k], -shuffle(k + replay_frame + 2) * 64 - 256);
    }
    EXPECT_EQ(items.kind[3], c.expected_kind);
    EXPECT_EQ(items.age[3], 6);
    EXPECT_EQ(items.scale[3], 3 * 65536);
    EXPECT_EQ(items.x[3], 10 * 1024);
    if (c.expected_kind == ITEM_MEDAL) {
      // The dropped medal carries the current MEDAL_LEVEL of 4: value 1600 and anim_frame 4.
      EXPECT_EQ(items.points[3], 1600);
      EXPECT_EQ(items.anim_frame[3], 4);
    } else {
      EXPECT_EQ(items.points[3], 0);
    }
  }
}

TEST_F(ItemsTest, MedalFallingOffTheScreenResetsTheLevel) {
  GameStats[MEDAL_LEVEL] = 5;
  const int s = item_on_ship(ITEM_MEDAL, 40, 3200, 5);
  ship.x[0] = 300 * 1024;  // out of reach
  // y is 100 units short of 32 px below the 480-px screen bottom, so the next update still counts
  // the medal as on screen.
  items.y[s] = (480 + 32) * 1024 - 100;
  items.vy[s] = 0;
  step();
  EXPECT_EQ(items.state[s], STATE_ACTIVE) << "within 32 px of the bottom it stays";
  step(2);
  EXPECT_EQ(items.state[s], STATE_FREE);
  // Losing a medal off the bottom sets the medal level back to 0.
  EXPECT_EQ(GameStats[MEDAL_LEVEL], 0);
}

TEST_F(ItemsTest, GaugeItemsFillTheBombGauge) {
  struct Case {
    int bombs, gauge_before, bombs_after, gauge_after, invuln, bonus_count, score;
  };
  // Each item adds 3; passing 127 gives a bomb, or the bomb bonus when the stock is full.
  const Case cases[] = {
      {1, 100, 1, 103, 0, 0, 0},
      {1, 125, 2, 0, 60, 0, 0},
      {3, 125, 3, 0, 60, 1, 20000},
      {2, 124, 2, 127, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    GameStats[BOMBS] = c.bombs;
    GameStats[BOMB_GAUGE] = c.gauge_before;
    item_on_ship(ITEM_GAUGE, 0);
    step();
    EXPECT_EQ(GameStats[BOMBS], c.bombs_after) << c.gauge_before;
    EXPECT_EQ(GameStats[BOMB_GAUGE], c.gauge_after) << c.gauge_before;
    EXPECT_EQ(GameStats[INVULN_TIMER], c.invuln) << c.gauge_before;
    EXPECT_EQ(GameStats[BOMB_BONUS_COUNT], c.bonus_count);
    EXPECT_EQ(GameStats[SCORE], c.score);
    EXPECT_EQ(StageScores[1][SCORE_BOMB_BONUS], c.score);
  }
}

TEST_F(ItemsTest, BombBonusShowsItsPopUpAndNotice) {
  GameStats[BOMBS] = 3;
  GameStats[BOMB_GAUGE] = 127;
  difficulty_rate = 15;
  raise_bomb_gauge(1);
  ObjectPool& fx = explosion_pool;
  int popups = 0, notices = 0;
  for (int s = 0; s < 768; ++s) {
    if (fx.state[s] == STATE_FREE) continue;
    if (fx.kind[s] == EFFECT_POPUP) {
      ++popups;
      // 30000 is the 20000 bonus × 15 / 10 at difficulty rate 15.
      EXPECT_EQ(fx.reg19[s], 30000);
      EXPECT_EQ(fx.sprite[s], 2);
      EXPECT_EQ(fx.scale[s], 2 * 65536);
    }
    if (fx.kind[s] == EFFECT_NOTICE + NOTICE_BONUS) ++notices;
  }
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(notices, 1);
}

TEST_F(ItemsTest, OptionItemBringsAPodInFromBelow) {
  struct Case {
    int option_count;
    int pod_states[4];
    int pod_taken;  // 0: none
  };
  // Pods are ship slots 1 to 4. The lowest slot in a state other than 2 is taken, so in the third
  // case slot 2, in state 3, is taken ahead of slot 3.
  const Case cases[] = {
      {0, {0, 0, 0, 0}, 1},
      {2, {2, 2, 0, 0}, 3},
      {1, {2, 3, 0, 0}, 2},  // a pod lost and still falling is taken again
      {4, {2, 2, 2, 2}, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    GameStats[OPTION_COUNT] = c.option_count;
    for (int k = 0; k < 4; ++k) ship.state[1 + k] = c.pod_states[k];
    ship.x[0] = 50 * 1024;
    const int s = item_on_ship(ITEM_OPTION, 40);
    step();
    EXPECT_EQ(items.state[s], STATE_DYING);
    if (c.pod_taken) {
      EXPECT_EQ(ship.state[c.pod_taken], STATE_STARTING);
      EXPECT_EQ(ship.x[c.pod_taken], 50 * 1024);
      // The new pod starts at the ship's x and 64 px below the 480-px screen bottom.
      EXPECT_EQ(ship.y[c.pod_taken], (480 + 64) * 1024);
      EXPECT_EQ(GameStats[OPTION_COUNT], c.option_count + 1);
    } else {
      EXPECT_EQ(GameStats[OPTION_COUNT], 4);
      for (int k = 0; k < 4; ++k) EXPECT_EQ(ship.state[1 + k], 2);
    }
  }
}

TEST_F(ItemsTest, CollectedItemsAnimateThenFree) {
  struct Case {
    int kind;
    int frames_to_free;  // updates after the pick-up frame
  };
  // The collected animation starts in the pick-up frame itself. Gauge and gold: frame 8 holds
  // until the timer passes 4, then one frame per update until past 15. Option items: from 4
  // until past 7.
  const Case cases[] = {{ITEM_GAUGE, 11}, {ITEM_GOLD, 11}, {ITEM_OPTION, 7}};
  for (const Case& c : cases) {
    SetUp();
    const int s = item_on_ship(c.kind, 40);
    step();
    ASSERT_EQ(items.state[s], STATE_DYING);
    int n = 0;
    while (items.state[s] != STATE_FREE && n < 100) {
      step();
      ++n;
    }
    EXPECT_EQ(n, c.frames_to_free) << "kind " << c.kind;
  }
}

TEST_F(ItemsTest, ThrownOptionItems) {
  const int j = throw_option_item(items, 5 * 1024, 6 * 1024, 2);
  ASSERT_EQ(j, 0);
  EXPECT_EQ(items.kind[j], ITEM_OPTION);
  EXPECT_EQ(items.scale[j], 2 * 65536);
  EXPECT_EQ(items.half_w[j], 32);
  // Velocities come from shuffle16 entries 3 and 4, spread by 256 per step and offset so vx is
  // centred on zero and vy always points up.
  EXPECT_EQ(items.vx[j], shuffle16[3] * 256 - 2048);
  EXPECT_EQ(items.vy[j], -shuffle16[4] * 256 - 1024);
  // A full pool throws nothing and disturbs nothing.
  for (int s = 0; s < 256; ++s) items.state[s] = STATE_ACTIVE;
  EXPECT_EQ(throw_option_item(items, 0, 0, 1), -1);
}

}  // namespace
