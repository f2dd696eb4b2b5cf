// The real stage 1 (its built map, cutting table and art) played headless with Shot held and
// lives topped up as debug mode does: every placed enemy flies, both bosses go through their
// phases, the stage clears within its budget, and the same run twice is the same run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "app/game.h"
#include "base/globals.h"
#include "base/mathutil.h"
#include "enemy/stage_types.h"
#include "platform/headless.h"
#include "records/save_files.h"
#include "world/pools.h"
#include "world/spawn_list.h"
#include "world/stage.h"
#include "world/stage_loop.h"
#include "world/state_hash.h"
#include "world/stats.h"
#include "test_support.h"

using namespace q4;

namespace {

// Frames from the first scroll to the stage-clear mark, as the map and bosses are tuned: about
// 111 s of scrolling, the mid-boss stop and the end boss under a steady attack.
constexpr int STAGE_ONE_BUDGET = 12000;

struct StageRun {
  int frames = 0;
  std::set<int> kinds;
  std::vector<int> boss_phases;
  int mid_boss_frame = -1, boss_frame = -1, most_bullets = 0;
  long bullet_frames = 0;
  uint64_t hash = 0;
};

class StageOneTest : public q4test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ShutdownPlatform();
    headless::disable();
    for (const char* d : {"data", "sound", "up_data01"}) {
      std::filesystem::remove_all(root / d);
      std::filesystem::create_directory_symlink(std::filesystem::path(Q4_GAME_DIR) / d, root / d);
    }
    ASSERT_EQ(start_up_headless(root.c_str()), 0);
    config_options[OPT_STORY] = 0;  // no dialogue halts: the run is the fight alone
  }
  void TearDown() override {
    headless::set_input(0);
    debug_mode = 0;
    HeadlessTest::TearDown();
  }

  static StageRun play(int difficulty) {
    reset_for_new_game();
    GameStats[DIFFICULTY] = difficulty;
    GameStats[CHARACTER] = 0;
    GameStats[STAGE_INDEX] = 1;
    apply_character_attributes(0);
    replay_playback = 0;
    score_attack_stage = 0;
    stage_id = 1;
    reset_run();
    setup_stage();
    debug_mode = 1;
    StageRun r;
    while (stage_loop_done == 0 && r.frames < 3 * STAGE_ONE_BUDGET) {
      headless::set_input(0x10 | EXTRA_LIFE_DEBUG_BIT);
      stage_frame();
      ++r.frames;
      int bullets = count_live(bullet_pool);
      r.most_bullets = std::max(r.most_bullets, bullets);
      r.bullet_frames += bullets;
      for (int s = 0; s < enemy_pool.slot_count; ++s) {
        if (enemy_pool.state[s] == STATE_FREE) continue;
        int k = enemy_pool.kind[s];
        r.kinds.insert(k);
        if (k == 91 && r.mid_boss_frame < 0) r.mid_boss_frame = r.frames;
        if (k == 200 && r.boss_frame < 0) r.boss_frame = r.frames;
        if (k == 200 && enemy_pool.state[s] == STATE_ACTIVE &&
            (r.boss_phases.empty() || r.boss_phases.back() != enemy_pool.phase[s]))
          r.boss_phases.push_back(enemy_pool.phase[s]);
      }
    }
    r.hash = state_hash();
    teardown_stage(1);
    return r;
  }
};

TEST_F(StageOneTest, ShotHeldClearsTheRealStageAndRepeatsExactly) {
  struct Case {
    int difficulty;
    const char* name;
  } cases[] = {{0, "easy"}, {1, "normal"}, {2, "hard"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageRun a = play(c.difficulty);
    EXPECT_EQ(stage_phase, 99);
    EXPECT_LE(a.frames, STAGE_ONE_BUDGET);
    // Every type the map places, and the parts the bosses bring.
    std::set<int> placed = {0, 8, 10, 11, 12, 18, 24, 88, 91, 200};
    for (int k = 201; k <= 212; ++k) placed.insert(k);
    for (int k : placed) EXPECT_TRUE(a.kinds.count(k)) << type_name(k) << " never appeared";
    EXPECT_EQ(a.boss_phases, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    std::printf("%s: cleared in %d frames; mid-boss at %d, end boss at %d; bullets: most %d, "
                "mean %.1f\n",
                c.name, a.frames, a.mid_boss_frame, a.boss_frame, a.most_bullets,
                (double)a.bullet_frames / a.frames);
    StageRun b = play(c.difficulty);
    EXPECT_EQ(b.frames, a.frames);
    EXPECT_EQ(b.hash, a.hash);
  }
}

}  // namespace
