// The real stages (their built maps, cutting tables and art) played headless with Shot held and
// lives topped up as debug mode does: every placed enemy flies, the end boss goes through its
// phases to the last one, the stage clears within its budget, and the same run twice is the
// same run. One table over the stages; each prints its measured figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "app/game.h"
#include "base/globals.h"
#include "platform/headless.h"
#include "base/mathutil.h"
#include "enemy/spawn.h"
#include "enemy/stage_types.h"
#include "world/spawn_list.h"
#include "world/stats.h"
#include "records/save_files.h"
#include "screens/stage_clear.h"
#include "world/map.h"
#include "world/pools.h"
#include "world/stage.h"
#include "world/stage_loop.h"
#include "world/state_hash.h"
#include "test_support.h"

using namespace q4;

namespace {

// A stage as it is tuned. The budget is the frames from the first scroll to the stage-clear
// mark with Shot held: its scrolling, the mid-boss stop and the end boss under a steady attack.
struct RealStage {
  int stage;
  int budget;
  int mid_boss, end_boss;  // types whose first frame is reported
  // Parts that must appear besides the map's own types (bosses' parts, convoys, escorts).
  std::vector<int> parts;
  // The phases each boss form goes through, in order, up to its last.
  std::vector<std::pair<int, std::vector<int>>> phases;
  // On easy, where they differ: a boss whose phases run by time alone can fall before its last
  // one when the ship (lives topped up) keeps shooting.
  std::vector<std::pair<int, std::vector<int>>> easy_phases = {};
};

const RealStage real_stages[] = {
    {1, 12000, 91, 200, {201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212},
     {{200, {0, 1, 2, 3, 4, 5, 6}}}},
    // Stage 2 is longer and harder. A ship that never moves takes long over its end boss's
    // core, which weaves 128 pixels to either side of the ship; the automatic pilot, which
    // moves, clears it in under 4 minutes (docs/maps.md).
    {2, 17500, 35, 232, {28, 30, 31, 33, 34, 36, 37, 38, 39, 40, 98, 233, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244},
     {{232, {0, 1, 2, 3}}, {242, {0, 1, 2}}}},
    // Stage 3 is harder again: the guardian's battle, its second wave and ミラ's own craft.
    {3, 23000, 115, 250, {2, 89, 104, 105, 111, 112, 114, 116, 117, 119, 251, 252, 253, 254, 255, 256, 257, 259, 260, 261, 262, 263},
     {{250, {0, 1, 2, 3, 4, 5}}, {261, {0, 1, 2, 3}}}},
    // Stage 4 is harder again: Dr ロウ's escort and combat craft, the storm engine's two waves,
    // its three units and its closing form.
    {4, 30000, 131, 270, {89, 123, 130, 132, 133, 134, 271, 272, 273, 274, 275, 276, 277, 278, 279, 280, 281, 282, 283, 284, 285, 286},
     {{270, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}, {276, {0, 1, 2, 3}}}},
    // Stage 5 is harder again: two mid-stage bosses (the dreadnought, then the dock gate with
    // the light vehicles it lets out) and the flagship, which fights by time to its last phase.
    // On easy the ship, seldom hit, shoots the flagship down in its second phase, before the
    // storm of its third, which comes by time alone (2883 frames after it arrives).
    {5, 16000, 43, 290, {14, 44, 45, 46, 47, 48, 49, 53, 291, 292, 491, 492},
     {{290, {0, 1, 2, 3}}}, {{290, {0, 1, 2}}}},
    // Stage 6, the finale: the sky battleship and ゼノン's flagship through all its phases to
    // the last. A ship that never moves cannot reach the wing guns on the bridge's outriggers,
    // so the bridge outlasts its time and the battleship sinks away without opening its hull.
    {6, 16000, 55, 300, {56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 301, 302, 303, 304, 305},
     {{55, {0, 1, 2, 3, 5}}, {300, {0, 1, 2, 3, 4, 5, 6}}}},
};

constexpr int OPENING_FRAMES = 20 * 60;  // the gentle opening every stage has

struct StageRun {
  int frames = 0;
  std::set<int> kinds, placed;
  std::vector<std::pair<int, std::vector<int>>> phases;
  std::vector<std::pair<int, std::vector<int>>> phase_frames;  // the frame each phase began
  int mid_boss_frame = -1, boss_frame = -1, most_bullets = 0;
  long bullet_frames = 0, opening_bullet_frames = 0;  // the second over the first 20 s
  long approach_bullet_frames = 0;                      // until the end boss arrives
  uint64_t hash = 0;
};

class RealStageTest : public q4test::HeadlessTest {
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

  static StageRun play(const RealStage& st, int difficulty) {
    reset_for_new_game();
    GameStats[DIFFICULTY] = difficulty;
    GameStats[CHARACTER] = 0;
    GameStats[STAGE_INDEX] = st.stage;
    apply_character_attributes(0);
    replay_playback = 0;
    score_attack_stage = 0;
    stage_id = st.stage;
    reset_run();
    setup_stage();
    debug_mode = 1;
    StageRun r;
    for (int col = 0; col < MAP_COLUMNS; ++col)
      for (int row = 0; row < MAP_ROWS; ++row)
        if (map_tiles[col][row][3] != 255) r.placed.insert(spawn_code(map_tiles[col][row][3]).type);
    for (const auto& [type, expected] : st.phases) {
      r.phases.push_back({type, {}});
      r.phase_frames.push_back({type, {}});
    }
    while (stage_loop_done == 0 && r.frames < 3 * st.budget) {
      headless::set_input(0x10 | EXTRA_LIFE_DEBUG_BIT);
      stage_frame();
      ++r.frames;
      int bullets = count_live(bullet_pool);
      r.most_bullets = std::max(r.most_bullets, bullets);
      r.bullet_frames += bullets;
      if (r.frames <= OPENING_FRAMES) r.opening_bullet_frames += bullets;
      if (r.boss_frame < 0) r.approach_bullet_frames += bullets;
      for (int s = 0; s < enemy_pool.slot_count; ++s) {
        if (enemy_pool.state[s] == STATE_FREE) continue;
        int k = enemy_pool.kind[s];
        r.kinds.insert(k);
        if (k == st.mid_boss && r.mid_boss_frame < 0) r.mid_boss_frame = r.frames;
        if (k == st.end_boss && r.boss_frame < 0) r.boss_frame = r.frames;
        if (enemy_pool.state[s] != STATE_ACTIVE) continue;
        for (size_t i = 0; i < r.phases.size(); ++i) {
          std::vector<int>& seen = r.phases[i].second;
          if (k == r.phases[i].first && (seen.empty() || seen.back() != enemy_pool.phase[s])) {
            seen.push_back(enemy_pool.phase[s]);
            r.phase_frames[i].second.push_back(r.frames);
          }
        }
      }
    }
    r.hash = state_hash();
    teardown_stage(st.stage);
    return r;
  }
};

TEST_F(RealStageTest, ShotHeldClearsEachRealStageAndRepeatsExactly) {
  const char* names[] = {"easy", "normal", "hard"};
  const char* only = std::getenv("Q4_REAL_STAGE");  // one stage alone, when tuning
  for (const RealStage& st : real_stages) {
    if (only && std::atoi(only) != st.stage) continue;
    for (int difficulty = 0; difficulty < 3; ++difficulty) {
      SCOPED_TRACE("stage " + std::to_string(st.stage) + " " + names[difficulty]);
      StageRun a = play(st, difficulty);
      EXPECT_EQ(stage_phase, 99);
      EXPECT_LE(a.frames, st.budget);
      // Every type the map places, and the parts and craft they bring.
      std::set<int> expected = a.placed;
      expected.insert(st.parts.begin(), st.parts.end());
      for (int k : expected) EXPECT_TRUE(a.kinds.count(k)) << type_name(k) << " never appeared";
      const auto& phases = difficulty == 0 && !st.easy_phases.empty() ? st.easy_phases : st.phases;
      for (size_t i = 0; i < phases.size(); ++i)
        EXPECT_EQ(a.phases[i].second, phases[i].second) << "phases of " << phases[i].first;
      std::printf("stage %d %s: cleared in %d frames (%.1f s); mid-boss at %d, end boss at %d; bullets: "
                  "most %d, mean %.1f (first 20 s: %.1f; up to the end boss: %.1f)\n",
                  st.stage, names[difficulty], a.frames, a.frames / 60.0, a.mid_boss_frame, a.boss_frame,
                  a.most_bullets, (double)a.bullet_frames / a.frames,
                  (double)a.opening_bullet_frames / OPENING_FRAMES,
                  (double)a.approach_bullet_frames / std::max(1, a.boss_frame));
      for (const auto& [type, at] : a.phase_frames) {
        std::printf("  %d's phases began at", type);
        for (int f : at) std::printf(" %d", f);
        std::printf("\n");
      }
      StageRun b = play(st, difficulty);
      EXPECT_EQ(b.frames, a.frames);
      EXPECT_EQ(b.hash, a.hash);
    }
  }
}

// The story scenes the stage clear plays, by script, and whether one is on screen now.
std::vector<int> scenes_played;
bool scene_running = false;
void (*real_story_scene)(int) = nullptr;
void recording_story_scene(int script) {
  scenes_played.push_back(script);
  scene_running = true;
  real_story_scene(script);
  scene_running = false;
}

// A whole normal game: stages 1 to 6 with their tallies in turn, after stage 4's tally the
// pilot's story scene, after stage 6's the ending scene and the staff roll, then the all-clear.
TEST_F(RealStageTest, ANormalGameFliesAllSixStagesWithTheirScenesToTheAllClear) {
  reset_for_new_game();
  replay_playback = 0;
  score_attack_stage = 0;
  GameStats[CONTINUED] = 0;
  GameStats[STAGE_INDEX] = 1;
  GameStats[DIFFICULTY] = 1;
  GameStats[CHARACTER] = 0;
  stage_id = stage_table[0][0];
  apply_character_attributes(0);
  debug_mode = 1;
  scenes_played.clear();
  real_story_scene = stage_clear_scenes.story_scene;
  ASSERT_NE(real_story_scene, nullptr);
  stage_clear_scenes.story_scene = recording_story_scene;
  const StageClearScenes kept = stage_clear_scenes;
  stage_clear_scenes.cg_reward = nullptr;  // the reward pictures are the tally's own business
  std::vector<int> stages;  // the stages frames were shown of, in order
  long flips = 0, scene_flips = 0;
  headless::set_frame_hook([&](long) {
    ++flips;
    if (stages.empty() || stages.back() != stage_id) stages.push_back(stage_id);
    // The story is on only for the clears of stages 4 and 6: no dialogue halts in the stages.
    config_options[OPT_STORY] = (stage_id == 4 || stage_id == 6) && stage_phase == 99 ? 1 : 0;
    if (scene_running) ++scene_flips;
    // A scene turns its pages on presses: all released and Shot pressed in turn.
    if (scene_running) headless::set_input(flips % 2 ? 0 : 0x10);
    else headless::set_input(0x10 | (player_pool.lives[0] < 3 ? EXTRA_LIFE_DEBUG_BIT : 0));  // topped up, not hoarded
  });
  for (int stage = 1; stage <= 6; ++stage) ASSERT_TRUE(stage_map_readable(stage)) << "stage " << stage;
  play_run();
  headless::set_frame_hook(nullptr);
  stage_clear_scenes = kept;
  stage_clear_scenes.story_scene = real_story_scene;
  config_options[OPT_STORY] = 0;
  EXPECT_EQ(stages, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(scenes_played, (std::vector<int>{1, 3})) << "レイナ's scene after stage 4 (demo_02_01), then her ending (demo_03_01)";
  EXPECT_GT(scene_flips, 20) << "the scenes were shown and their pages turned";
  EXPECT_EQ(run_over, 1);
  EXPECT_EQ(game_cleared, 1) << "the all-clear message";
  EXPECT_EQ(stage_unplayable, 0);
  EXPECT_EQ(GameStats[CONTINUED], 0);
  for (int row = 1; row <= 6; ++row) EXPECT_GT(StageScores[row][5], 0) << "stage " << row << "'s clear bonus";
}

// The last stage of a normal game leads to the ending: a game started at stage 6 (as the stage
// select starts one) clears it, and after the tally come the ending's story scene for the pilot
// and the staff roll, the all-clear message and the end of the run.
std::vector<int> ending_seen;  // story scripts played, then -1 for the staff roll
StageClearScenes real_scenes;
void note_story(int script) {
  ending_seen.push_back(script);
  if (real_scenes.story_scene) real_scenes.story_scene(script);
}
void note_staff_roll() {
  ending_seen.push_back(-1);
  if (real_scenes.staff_roll) real_scenes.staff_roll();
}

TEST_F(RealStageTest, ANormalGameThatClearsStage6GoesOnToTheEnding) {
  reset_for_new_game();
  replay_playback = 0;
  score_attack_stage = 0;
  config_options[OPT_STORY] = 1;
  GameStats[CONTINUED] = 0;
  GameStats[STAGE_INDEX] = 6;
  GameStats[DIFFICULTY] = 1;
  GameStats[CHARACTER] = 0;
  stage_id = stage_table[0][5];
  apply_character_attributes(0);
  debug_mode = 1;
  ASSERT_TRUE(stage_map_readable(6));
  real_scenes = stage_clear_scenes;
  stage_clear_scenes.story_scene = note_story;
  stage_clear_scenes.staff_roll = note_staff_roll;
  stage_clear_scenes.cg_reward = nullptr;  // the reward pictures are the tally's own business
  ending_seen.clear();
  std::vector<int> stages;
  long flips = 0;
  headless::set_frame_hook([&](long) {
    ++flips;
    if (stages.empty() || stages.back() != stage_id) stages.push_back(stage_id);
    // Shot held through the stage; pressed and let go in a dialogue (which waits for a fresh
    // press) and after the clear, so the lines and the scenes move on.
    const bool tapping = GameStats[PAUSED] != 0 || stage_phase == 99;
    headless::set_input(tapping && flips % 2 ? 0 : 0x10 | EXTRA_LIFE_DEBUG_BIT);
  });
  play_run();
  headless::set_frame_hook(nullptr);
  stage_clear_scenes = real_scenes;
  EXPECT_EQ(stages, std::vector<int>{6});
  EXPECT_EQ(stage_phase, 99);
  EXPECT_EQ(run_over, 1);
  EXPECT_EQ(game_cleared, 1) << "the all-clear message";
  EXPECT_EQ(ending_seen, (std::vector<int>{3, -1})) << "pilot 0's ending scene, then the staff roll";
  EXPECT_GT(StageScores[6][5], 0) << "stage 6's clear bonus";
}

}  // namespace
