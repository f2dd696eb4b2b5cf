#include <gtest/gtest.h>

#include <functional>

#include "base/mathutil.h"
#include "world/state_hash.h"
#include "world_test_support.h"

using namespace q4;

TEST(StateHash, EveryPartOfTheWorldCounts) {
  struct Case {
    const char* what;
    std::function<void()> touch;
    bool counts;
  } cases[] = {
      {"enemy x", [] { enemy_pool.x[511] += 1; }, true},
      {"explosion reg94", [] { explosion_pool.reg94[3] += 1; }, true},
      {"map layer phase", [] { map_pool.phase[0] += 1; }, true},
      {"children", [] { enemy_pool.children[7][31] += 1; }, true},
      {"history", [] { player_pool.y_history[0][127] += 1; }, true},
      {"extra", [] { bullet_pool.extra[1000] += 1; }, true},
      {"group counter", [] { enemy_pool.group_counter += 1; }, true},
      {"slot past the count", [] { item_pool.state[900] += 1; }, true},
      {"GameStats", [] { GameStats[SCORE] += 1; }, true},
      {"StageScores", [] { StageScores[15][5] += 1; }, true},
      {"PointsLog", [] { PointsLog.index += 1; }, true},
      {"map tile", [] { map_tiles[15][63][7] ^= 1; }, true},
      {"spawn list", [] { spawn_list.param[255] += 1; }, true},
      {"random", [] { q4::random(); }, true},
      {"frame counter", [] { replay_frame += 1; }, true},
      {"shake", [] { shake_vy += 1; }, true},
      {"ticker", [] { anim_frames[3] += 1; }, true},
      {"stage phase", [] { stage_phase += 1; }, true},
      {"graphic handle", [] { enemy_pool.sprite_table[3][3] += 1; }, false},
      {"camera offset", [] { camera_offset += 1; }, false},
      {"fast-forward phase", [] { fast_phase += 1; }, false},
      {"pause debounce", [] { pause_debounce += 1; }, false},
  };
  q4test::fresh_world(1);
  seed_random(1);
  for (auto& c : cases) {
    const uint64_t before = state_hash();
    EXPECT_EQ(state_hash(), before);
    c.touch();
    if (c.counts)
      EXPECT_NE(state_hash(), before) << c.what;
    else
      EXPECT_EQ(state_hash(), before) << c.what;
  }
}
