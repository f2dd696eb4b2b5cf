// Later stages played whole with the enemy engine plugged in, each on a map that places every
// type the stage brings (the real maps come with the stages' art), with its mid-stage boss and
// its end boss. Played headless with Shot held, the ship never moving and lives topped up;
// each stage is cleared twice and must end on the same state both times.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/game.h"
#include "base/globals.h"
#include "platform/headless.h"
#include "base/mathutil.h"
#include "enemy/framework.h"
#include "enemy/stage_types.h"
#include "player/effects.h"
#include "player/ship.h"
#include "world/stats.h"
#include "records/save_files.h"
#include "test_support.h"
#include "world/stage.h"
#include "world/state_hash.h"
#include "world_test_support.h"

using namespace q4;

namespace {

struct Placement {
  int row, col, code, param;
};

struct StageCase {
  const char* label;
  int stage;
  std::vector<Placement> placements;  // bottom of the map first
  int mid_boss, end_boss, second_form;         // second_form -1: the end boss has none
  std::vector<int> boss_phases, form_phases;  // in the order they begin
  std::vector<int> kinds;                     // every type that must have flown
  bool background_runs_back;                  // stage 2's end boss makes it run back and forth
  int boss_hold;                              // the stage phase its end boss holds
  int second_mid_boss = -1;                   // a second mid-stage boss that must have flown
};

const StageCase cases[] = {
    {"Stage2", 2,
     {
         {53, 4, 134, 255}, {53, 8, 134, 3},    // bunker guns, opening in turn
         {51, 6, 178, 4},                        // heavy tank, driving down
         {49, 3, 177, 255}, {48, 9, 176, 255},  // spotter battery, missile silo
         {46, 6, 163, 255},                      // rocket battery
         {44, 5, 17, 255},                       // the air convoy
         {41, 7, 180, 255},                      // hangar (its vehicles are type 13)
         {38, 6, 179, 255},                      // mid-stage boss 35
         {34, 4, 134, 255}, {33, 8, 178, 0x14},  // more ground units after it
         {30, 6, 113, 255},                      // end boss 232
     },
     35, 232, 242, {0, 1, 2, 3}, {0, 1, 2},
     {13, 16, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 42, 90, 97, 98,
      99, 100, 101, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244, 41},
     true, 2},
    {"Stage3", 3,
     {
         {54, 5, 1, 255},                      // a snake squadron
         {52, 8, 20, 255},                     // missile carrier
         {50, 6, 19, 255},                     // orbit frigate
         {47, 9, 21, 255},                     // freight lift, rising from below to the right
         {45, 4, 1, 1},                        // the mirrored squadron
         {42, 6, 33, 255},                     // mid-stage boss 115
         {37, 9, 19, 255}, {35, 3, 21, 255},  // another frigate, and a lift to the left
         {31, 6, 114, 255},                    // end boss 250
     },
     115, 250, 261, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3},
     {1, 2, 102, 103, 104, 105, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 250, 251,
      252, 253, 254, 255, 256, 257, 259, 260, 261, 262, 263},
     false, 2},
    {"Stage4", 4,
     {
         {54, 6, 2, 255},                      // a spinner
         {52, 4, 34, 255},                     // storm gunship
         {50, 8, 22, 255},                     // heavy gunship
         {47, 6, 23, 255},                     // condenser
         {44, 6, 35, 255},                     // mid-stage boss 131
         {38, 3, 34, 255}, {36, 9, 23, 255},  // another gunship and condenser after it
         {31, 6, 115, 255},                    // end boss 270
     },
     131, 270, 276, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3},
     {3, 122, 123, 124, 129, 130, 131, 132, 133, 134, 270, 271, 272, 273, 274, 275, 276, 277, 278, 279,
      280, 281, 282, 283, 284, 285, 286, 485},
     false, 1},
    {"Stage5", 5,
     {
         {56, 4, 36, 255}, {54, 11, 38, 255},  // a gunship from the side, a small gunship
         {52, 7, 37, 255},                     // gun carrier
         {49, 5, 240, 255}, {48, 10, 241, 255},  // interceptor, lancer
         {45, 7, 242, 255},                    // tender
         {42, 7, 164, 255},                    // mid-stage boss 43, from below
         {36, 4, 37, 255}, {35, 10, 240, 0x10},  // more after it
         {32, 7, 243, 255},                    // mid-stage boss 493, the dock gate
         {27, 6, 116, 255},                    // end boss 290
     },
     43, 290, -1, {0, 1, 2, 3}, {},
     {14, 43, 44, 45, 46, 47, 48, 49, 51, 52, 53, 54, 290, 291, 292, 488, 489, 490, 491, 492, 493},
     false, 1, 493},
    // End boss 494 has no place in the normal game yet: a fixture stage of its group leads to it.
    {"Stage5Warden", 5,
     {
         {54, 5, 240, 255}, {54, 10, 241, 255},  // interceptor, lancer
         {50, 7, 242, 255},                      // tender
         {44, 7, 243, 255},                      // mid-stage boss 493
         {38, 7, 244, 255},                      // end boss 494
     },
     493, 494, -1, {0, 1, 2, 3, 4}, {},
     {14, 488, 489, 490, 491, 492, 493, 494, 495, 496, 497, 498},
     false, 1},
    // Stage 6 has no mid-stage boss that holds the stage: its battleship sails with the scroll.
    {"Stage6", 6,
     {
         {56, 3, 39, 255}, {55, 9, 39, 255},  // heavy gunships from either side
         {50, 6, 165, 255},                    // the sky battleship
         {22, 6, 117, 255},                    // end boss 300
     },
     55, 300, -1, {0, 1, 2, 3, 4, 5, 6}, {},
     {55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 300, 301, 302, 303, 304, 305},
     false, 1},
};

void PrintTo(const StageCase& c, std::ostream* os) { *os << c.label; }

class EnemyStageRunTest : public q4test::HeadlessTest, public ::testing::WithParamInterface<StageCase> {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    build_trig_tables();
    q4test::fresh_world(GetParam().stage);
    std::memset(config_options, 0, sizeof config_options);  // story panels off
    config_options[OPT_EFFECTS] = 1;
    std::memset(key_config, 0, sizeof key_config);
    key_config[0] = 0x10;
    key_config[1] = 0x20;
    key_config[2] = 0x40;
    key_config[3] = 0x80;
    q4test::MapFixture map;
    for (const Placement& p : GetParam().placements) {
      map.set(3, p.col, p.row, p.code);
      map.set(4, p.col, p.row, p.param);
    }
    char name[32];
    std::snprintf(name, sizeof name, "data/map_%02d.fmf", GetParam().stage);
    write_file(name, map.bytes());
    stage_hooks = StageHooks{};
    install_fight_hooks();
    install_effect_hooks();
    install_enemy_hooks();
    stage_hooks.draw_stage = nullptr;
  }
  void TearDown() override {
    teardown_stage(stage_id);
    stage_hooks = StageHooks{};
    headless::set_input(0);
    debug_mode = 0;
    HeadlessTest::TearDown();
  }
  struct Run {
    int frames = 0;
    std::set<int> kinds_seen;
    std::vector<int> boss_phases, form_phases;
    std::set<int> stage_phases;
    int map_backward_frames = 0;
    int mid_boss_from = -1, mid_boss_to = -1, boss_from = -1, form_from = -1, second_mid_boss_from = -1;
    uint64_t hash = 0;
  };
  static Run play(const StageCase& c, int frame_cap) {
    Run r;
    std::memset(GameStats + 16, 0, sizeof(int32_t) * (GAME_STATS_WORDS - 16));
    GameStats[DIFFICULTY] = 1;
    GameStats[CHARACTER] = 0;
    GameStats[EXTEND_STEP] = 1000000;
    GameStats[STAGE_INDEX] = c.stage;
    reset_pool(player_pool);
    apply_character_attributes(0);
    reset_run();
    replay_playback = 0;
    stage_id = c.stage;
    setup_stage();
    debug_mode = 1;  // an extra life on every frame the debug key is held
    while (stage_loop_done == 0 && r.frames < frame_cap) {
      headless::set_input(0x10 | EXTRA_LIFE_DEBUG_BIT);
      stage_frame();
      ++r.frames;
      r.stage_phases.insert(stage_phase);
      if (map_pool.vy[0] < 0) ++r.map_backward_frames;
      for (int s = 0; s < enemy_pool.slot_count; ++s) {
        if (enemy_pool.state[s] != STATE_ACTIVE) continue;
        const int k = enemy_pool.kind[s];
        r.kinds_seen.insert(k);
        if (k == c.mid_boss) {
          if (r.mid_boss_from < 0) r.mid_boss_from = r.frames;
          r.mid_boss_to = r.frames;
        }
        if (k == c.second_mid_boss && r.second_mid_boss_from < 0) r.second_mid_boss_from = r.frames;
        if (k == c.end_boss && r.boss_from < 0) r.boss_from = r.frames;
        if (k == c.second_form && r.form_from < 0) r.form_from = r.frames;
        if (k != c.end_boss && k != c.second_form) continue;
        std::vector<int>& phases = k == c.end_boss ? r.boss_phases : r.form_phases;
        if (phases.empty() || phases.back() != enemy_pool.phase[s]) phases.push_back(enemy_pool.phase[s]);
      }
    }
    r.hash = state_hash();
    return r;
  }
};

}  // namespace

TEST_P(EnemyStageRunTest, ShotHeldClearsTheStageThroughBothFormsOfTheEndBossAndRepeatsExactly) {
  const StageCase& c = GetParam();
  const Run a = play(c, 60000);
  ASSERT_EQ(stage_loop_done, 1) << "stage " << c.stage << " still running after " << a.frames << " frames";
  EXPECT_EQ(stage_phase, 99);
  EXPECT_EQ(a.boss_phases, c.boss_phases);
  EXPECT_EQ(a.form_phases, c.form_phases);
  EXPECT_TRUE(a.stage_phases.count(1)) << "a boss held the stage";
  EXPECT_TRUE(a.stage_phases.count(c.boss_hold));
  if (c.second_mid_boss >= 0) EXPECT_GE(a.second_mid_boss_from, 0) << "the second mid-stage boss came";
  if (c.background_runs_back) EXPECT_GT(a.map_backward_frames, 0) << "the background ran backward during the end boss";
  for (int k : c.kinds) EXPECT_TRUE(a.kinds_seen.count(k)) << type_name(k) << " never flew";
  EXPECT_GT(StageScores[c.stage][SCORE_DESTRUCTION], 0);
  teardown_stage(stage_id);
  const int boss_end = c.second_form >= 0 ? a.form_from : a.frames;
  std::printf("%s cleared in %d frames: mid-stage boss %d for %d frames, end boss %d for %d, "
              "its second form for %d (to the stage's end); %d misses of a ship that never moves\n",
              c.label, a.frames, c.mid_boss, a.mid_boss_to - a.mid_boss_from, c.end_boss, boss_end - a.boss_from,
              c.second_form >= 0 ? a.frames - a.form_from : 0, GameStats[DEATHS]);

  const Run b = play(c, 60000);
  EXPECT_EQ(b.frames, a.frames);
  EXPECT_EQ(b.hash, a.hash);
}

INSTANTIATE_TEST_SUITE_P(Stages, EnemyStageRunTest, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<StageCase>& info) {
                           return std::string(info.param.label);
                         });
