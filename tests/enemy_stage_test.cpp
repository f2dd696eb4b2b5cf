// A whole stage with the enemy engine plugged in: a map that places the described types, the
// mid-stage boss and end boss 200, played headless with Shot held and lives topped up.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "app/game.h"
#include "base/globals.h"
#include "base/mathutil.h"
#include "enemy/dialogue.h"
#include "enemy/framework.h"
#include "enemy/stage_types.h"
#include "platform/headless.h"
#include "player/effects.h"
#include "player/ship.h"
#include "records/save_files.h"
#include "world/stats.h"
#include "test_support.h"
#include "world/stage.h"
#include "world/state_hash.h"
#include "world_test_support.h"

using namespace q4;

namespace {

struct Placement {
  int row, col, code, param;
};
// Bottom of the map first: what the stage sends in, in order.
constexpr Placement placements[] = {
    {53, 5, 0, 255},   {53, 12, 77, 255},  // a line of fliers; an unknown code places one too
    {52, 9, 2, 255},   {51, 3, 1, 255},   {50, 6, 128, 4},  {50, 10, 130, 255},
    {49, 2, 161, 255}, {49, 8, 131, 4},   {48, 7, 132, 0x14}, {48, 4, 133, 255},
    {47, 9, 144, 255}, {47, 5, 129, 255}, {46, 6, 162, 255}, {45, 7, 180, 255},
    {44, 1, 36, 255},  {44, 12, 39, 255}, {43, 6, 38, 255},  {42, 8, 22, 255},
    {41, 5, 20, 255},  {40, 6, 16, 255},  {38, 6, 32, 255},  {30, 6, 112, 255},
};

class EnemyStageTest : public q4test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    build_trig_tables();
    q4test::fresh_world(1);
    std::memset(config_options, 0, sizeof config_options);  // story panels off
    config_options[OPT_EFFECTS] = 1;
    std::memset(key_config, 0, sizeof key_config);
    key_config[0] = 0x10;
    key_config[1] = 0x20;
    key_config[2] = 0x40;
    key_config[3] = 0x80;
    q4test::MapFixture map;
    for (int row = 28; row < 56; ++row) map.set(1, 6, row, 1);  // a road down column 6
    for (const Placement& p : placements) {
      map.set(3, p.col, p.row, p.code);
      map.set(4, p.col, p.row, p.param);
    }
    write_file("data/map_01.fmf", map.bytes());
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
  static void start_game(int story) {
    config_options[OPT_STORY] = story;
    std::memset(GameStats + 16, 0, sizeof(int32_t) * (GAME_STATS_WORDS - 16));
    GameStats[DIFFICULTY] = 1;
    GameStats[CHARACTER] = 0;
    GameStats[EXTEND_STEP] = 1000000;
    GameStats[STAGE_INDEX] = 1;
    reset_pool(player_pool);
    apply_character_attributes(0);
    reset_run();
    replay_playback = 0;
    stage_id = 1;
    setup_stage();
    debug_mode = 1;  // an extra life on every frame the debug key is held
  }
  struct Run {
    int frames = 0;
    std::set<int> kinds_seen;
    std::vector<int> boss_phases;  // end boss 200's phases in the order they began
    bool mid_boss_seen = false;
    uint64_t hash = 0;
    int pauses = 0;
    std::set<int> lines_shown;
  };
  // story 1: panels on; Shot is let go for one frame in every 32 so that they can be passed.
  static Run play(int frame_cap, int story = 0) {
    Run r;
    start_game(story);
    while (stage_loop_done == 0 && r.frames < frame_cap) {
      const bool let_go = story && r.frames % 32 == 0;
      headless::set_input((let_go ? 0 : 0x10) | EXTRA_LIFE_DEBUG_BIT);
      const int paused = GameStats[PAUSED];
      stage_frame();
      if (!paused && GameStats[PAUSED]) ++r.pauses;
      for (const MessageRecord& m : message_pool)
        if (m.active && m.kind == MESSAGE_PANEL && m.lines[0]) r.lines_shown.insert(m.face_set * 1000 + m.face_frame);
      ++r.frames;
      for (int s = 0; s < enemy_pool.slot_count; ++s) {
        if (enemy_pool.state[s] != STATE_ACTIVE) continue;
        const int k = enemy_pool.kind[s];
        r.kinds_seen.insert(k);
        if (k == 91) r.mid_boss_seen = true;
        if (k == 200 && (r.boss_phases.empty() || r.boss_phases.back() != enemy_pool.phase[s]))
          r.boss_phases.push_back(enemy_pool.phase[s]);
      }
    }
    r.hash = state_hash();
    return r;
  }
};

}  // namespace

TEST_F(EnemyStageTest, ShotHeldClearsTheStageThroughEveryPhaseOfTheEndBossAndRepeatsExactly) {
  const Run a = play(60000);
  ASSERT_EQ(stage_loop_done, 1) << "stage still running after " << a.frames << " frames";
  EXPECT_EQ(stage_phase, 99);
  EXPECT_TRUE(a.mid_boss_seen);
  EXPECT_EQ(a.boss_phases, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  for (int k : {0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15, 18, 24, 42, 51, 54, 66, 88, 89, 102, 124,
                201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 482})
    EXPECT_TRUE(a.kinds_seen.count(k)) << type_name(k) << " never flew";
  EXPECT_GT(StageScores[1][SCORE_DESTRUCTION], 0);
  teardown_stage(stage_id);
  std::printf("stage cleared in %d frames\n", a.frames);

  const Run b = play(60000);
  EXPECT_EQ(b.frames, a.frames);
  EXPECT_EQ(b.hash, a.hash);
}

TEST_F(EnemyStageTest, WithThePanelsOnTheStageStopsForEachLineAndStillClears) {
  const Run a = play(80000, 1);
  ASSERT_EQ(stage_loop_done, 1) << "stage still running after " << a.frames << " frames";
  EXPECT_EQ(stage_phase, 99);
  // 91: lines 0, 1, 2 (and 3 if shot down); 200: lines 4, 5, 6, 7.
  EXPECT_GE(a.pauses, 7);
  EXPECT_LE(a.pauses, 8);
  EXPECT_EQ(GameStats[PAUSED], 0);
  EXPECT_TRUE(a.lines_shown.count(16 * 1000 + 2)) << "the player's own face";
  EXPECT_TRUE(a.lines_shown.count(32 * 1000 + 2)) << "ガルド, angry";
}
