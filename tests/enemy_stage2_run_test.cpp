// Stage 2 played whole with the enemy engine plugged in, on a map that places every type the
// stage brings (the real map comes with the stage's art): its ground units and convoy, the
// hangar and vehicles it shares with other stages, mid-stage boss 35 and end boss 232. Played
// headless with Shot held and lives topped up.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "base/globals.h"
#include "app/game.h"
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
// Bottom of the map first.
constexpr Placement placements[] = {
    {53, 4, 134, 255}, {53, 8, 134, 3},    // bunker guns, opening in turn
    {51, 6, 178, 4},                        // heavy tank, driving down
    {49, 3, 177, 255}, {48, 9, 176, 255},  // spotter battery, missile silo
    {46, 6, 163, 255},                      // rocket battery
    {44, 5, 17, 255},                       // the air convoy
    {41, 7, 180, 255},                      // hangar (its vehicles are type 13)
    {38, 6, 179, 255},                      // mid-stage boss 35
    {34, 4, 134, 255}, {33, 8, 178, 0x14},  // more ground units after it
    {30, 6, 113, 255},                      // end boss 232
};

class EnemyStage2RunTest : public q4test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    build_trig_tables();
    q4test::fresh_world(2);
    std::memset(config_options, 0, sizeof config_options);  // story panels off
    config_options[OPT_EFFECTS] = 1;
    std::memset(key_config, 0, sizeof key_config);
    key_config[0] = 0x10;
    key_config[1] = 0x20;
    key_config[2] = 0x40;
    key_config[3] = 0x80;
    q4test::MapFixture map;
    for (const Placement& p : placements) {
      map.set(3, p.col, p.row, p.code);
      map.set(4, p.col, p.row, p.param);
    }
    write_file("data/map_02.fmf", map.bytes());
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
    std::vector<int> boss_phases, core_phases;
    std::set<int> stage_phases;
    int map_backward_frames = 0;
    int mid_boss_from = -1, mid_boss_to = -1, boss_from = -1, core_from = -1;
    uint64_t hash = 0;
  };
  static Run play(int frame_cap) {
    Run r;
    std::memset(GameStats + 16, 0, sizeof(int32_t) * (GAME_STATS_WORDS - 16));
    GameStats[DIFFICULTY] = 1;
    GameStats[CHARACTER] = 0;
    GameStats[EXTEND_STEP] = 1000000;
    GameStats[STAGE_INDEX] = 2;
    reset_pool(player_pool);
    apply_character_attributes(0);
    reset_run();
    replay_playback = 0;
    stage_id = 2;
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
        if (k == 35) {
          if (r.mid_boss_from < 0) r.mid_boss_from = r.frames;
          r.mid_boss_to = r.frames;
        }
        if (k == 232 && r.boss_from < 0) r.boss_from = r.frames;
        if (k == 242 && r.core_from < 0) r.core_from = r.frames;
        std::vector<int>& phases = k == 232 ? r.boss_phases : r.core_phases;
        if ((k == 232 || k == 242) && (phases.empty() || phases.back() != enemy_pool.phase[s]))
          phases.push_back(enemy_pool.phase[s]);
      }
    }
    r.hash = state_hash();
    return r;
  }
};

}  // namespace

TEST_F(EnemyStage2RunTest, ShotHeldClearsStage2ThroughBothFormsOfTheEndBossAndRepeatsExactly) {
  const Run a = play(60000);
  ASSERT_EQ(stage_loop_done, 1) << "stage still running after " << a.frames << " frames";
  EXPECT_EQ(stage_phase, 99);
  EXPECT_EQ(a.boss_phases, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(a.core_phases, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(a.stage_phases.count(1)) << "the mid-stage boss held the stage";
  EXPECT_TRUE(a.stage_phases.count(2));
  EXPECT_GT(a.map_backward_frames, 0) << "the background ran backward during the end boss";
  for (int k : {13, 16, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 42, 90, 97, 98,
                99, 100, 101, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244, 41})
    EXPECT_TRUE(a.kinds_seen.count(k)) << type_name(k) << " never flew";
  EXPECT_GT(StageScores[2][SCORE_DESTRUCTION], 0);
  teardown_stage(stage_id);
  std::printf("stage 2 cleared in %d frames: mid-stage boss 35 for %d frames, end boss 232 for %d, "
              "its core for %d (to the stage's end); %d misses of a ship that never moves\n",
              a.frames, a.mid_boss_to - a.mid_boss_from, a.core_from - a.boss_from, a.frames - a.core_from,
              GameStats[DEATHS]);

  const Run b = play(60000);
  EXPECT_EQ(b.frames, a.frames);
  EXPECT_EQ(b.hash, a.hash);
}
