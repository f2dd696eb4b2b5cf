/*
 * Checks which parts of the world change state_hash. Each case touches one value and compares the
 * replay hash and the HashedStats::EVERY_STATS_WORD hash, before and after, against its two flags.
 * The touches are never undone, so every case starts from a world that already carries the earlier
 * changes, and the before-hashes are retaken for each case.
 */
#include <gtest/gtest.h>

#include <functional>

#include "base/mathutil.h"
#include "base/options.h"
#include "world/state_hash.h"
#include "world_test_support.h"

using namespace q4;

TEST(StateHash, EveryPartOfTheWorldCounts) {
  // `counts`: in the hash of today's replays; `first_layout`: in the hash of the first layout,
  // which covered every game-statistics word.
  struct Case {
    const char* what;
    // Mutates one value in place: most cases add one, flags are toggled with ^=, and the random
    // case advances the generator instead of writing a variable.
    std::function<void()> touch;
    bool counts;
    bool first_layout;
  } cases[] = {
      {"enemy x", [] { enemy_pool.x[511] += 1; }, true, true},
      {"explosion reg94", [] { explosion_pool.reg94[3] += 1; }, true, true},
      {"map layer phase", [] { map_pool.phase[0] += 1; }, true, true},
      {"children", [] { enemy_pool.children[7][31] += 1; }, true, true},
      {"history", [] { player_pool.y_history[0][127] += 1; }, true, true},
      {"extra", [] { bullet_pool.extra[1000] += 1; }, true, true},
      {"group counter", [] { enemy_pool.group_counter += 1; }, true, true},
      {"slot past the count", [] { item_pool.state[900] += 1; }, true, true},
      {"GameStats score", [] { GameStats[SCORE] += 1; }, true, true},
      {"GameStats graze gauge", [] { GameStats[GRAZE_GAUGE] += 1; }, true, true},
      {"GameStats crabs", [] { GameStats[CRABS] += 1; }, true, true},
      {"StageScores", [] { StageScores[15][5] += 1; }, true, true},
      {"PointsLog", [] { PointsLog.index += 1; }, true, true},
      {"map tile", [] { map_tiles[15][63][7] ^= 1; }, true, true},
      {"spawn list", [] { spawn_list.param[255] += 1; }, true, true},
      {"random", [] { q4::random(); }, true, true},
      {"frame counter", [] { replay_frame += 1; }, true, true},
      {"shake", [] { shake_vy += 1; }, true, true},
      {"ticker", [] { anim_frames[3] += 1; }, true, true},
      {"stage phase", [] { stage_phase += 1; }, true, true},
      {"graphic handle", [] { enemy_pool.sprite_table[3][3] += 1; }, false, false},
      {"camera offset", [] { camera_offset += 1; }, false, false},
      {"fast-forward phase", [] { fast_phase += 1; }, false, false},
      {"pause debounce", [] { pause_debounce += 1; }, false, false},
      // What the player owns, which play never reads.
      {"first unlock flag", [] { unlocks()[0] ^= 1; }, false, true},
      {"last unlock flag", [] { unlocks()[15] ^= 1; }, false, true},
      {"results rows", [] { GameStats[RESULT_ROWS] += 1; }, false, true},
      {"play counts", [] { play_counts[3] += 1; }, false, false},
      {"play time", [] { play_time[0] += 1; }, false, false},
      {"an option", [] { config_options[OPT_ENEMY_GAUGE] ^= 1; }, false, false},
  };
  // A seeded, fixed starting world; the random case shows that the generator's state is part of
  // the hash.
  q4test::fresh_world(1);
  seed_random(1);
  for (auto& c : cases) {
    const uint64_t before = state_hash(), before_first = state_hash(HashedStats::EVERY_STATS_WORD);
    // Hashing twice gives the same value, so computing the hash does not change what it reads.
    EXPECT_EQ(state_hash(), before);
    c.touch();
    EXPECT_EQ(state_hash() != before, c.counts) << c.what;
    // For example, "results rows" must move only this hash, and "camera offset" neither.
    EXPECT_EQ(state_hash(HashedStats::EVERY_STATS_WORD) != before_first, c.first_layout) << c.what;
  }
}
