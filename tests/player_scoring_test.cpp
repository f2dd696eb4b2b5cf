/*
 * Tests the score-award path. score_with_factors scales points by the difficulty and item rates,
 * truncating after each division. add_score puts an award into the current stage's row of
 * StageScores, the total score, the extend progress and the 32-entry PointsLog ring, and gives an
 * extra life with a notice when the progress passes the extend step. SetUp zeroes those globals,
 * fixes stage row 2 and a million-point step, and gives the ship 3 lives at a known position so
 * life notices can be found. TearDown restores both rates to 10, because the factor test changes
 * them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/globals.h"
#include "player/scoring.h"
#include "records/save_files.h"
#include "world/pools.h"

using namespace q4;

class AddScoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(GameStats, 0, sizeof GameStats);
    std::memset(StageScores, 0, sizeof StageScores);
    PointsLog = {};
    GameStats[EXTEND_STEP] = 1000000;
    GameStats[STAGE_INDEX] = 2;
    set_pool_slot_counts();
    reset_pool(player_pool);
    reset_pool(explosion_pool);
    player_pool.lives[0] = 3;
    player_pool.x[0] = 10 * 1024;
    player_pool.y[0] = 400 * 1024;
    config_options[OPT_EFFECTS] = 1;
  }
  void TearDown() override { item_score_rate = 10; difficulty_rate = 10; }
};

TEST_F(AddScoreTest, FactorsTruncateAtEachDivision) {
  struct Case {
    int difficulty, k, points, want;
  } cases[] = {
      {0, 5, 143, 35},        // 143*5/10 = 71, 71*5/10 = 35
      {0, 10, 143, 71},
      {1, 10, 143, 143},
      {2, 10, 143, 214},      // 2145/10
      {2, 5, 143, 107},       // 214*5/10
      {3, 10, 100, 100},      // anything but 0 and 2 is normal
      {2, 10, 20000, 30000},
      {0, 5, 1, 0},
  };
  for (auto& c : cases) {
    difficulty_rate = difficulty_rate_for(c.difficulty);
    item_score_rate = c.k;
    EXPECT_EQ(score_with_factors(c.points), c.want)
        << "difficulty " << c.difficulty << " K " << c.k << " points " << c.points;
  }
  // Difficulty 0, 1 and 2 map to rates 5, 10 and 15; case 3 above shows that any other value maps
  // to 10.
  EXPECT_EQ(difficulty_rate_for(0), 5);
  EXPECT_EQ(difficulty_rate_for(1), 10);
  EXPECT_EQ(difficulty_rate_for(2), 15);
}

TEST_F(AddScoreTest, AwardGoesToStageRowLogScoreAndProgress) {
  // Two medal awards add up in one category; the gold award sits in its own category and in the
  // third log entry.
  add_score(300, SCORE_MEDALS);
  add_score(50, SCORE_MEDALS);
  add_score(7, SCORE_GOLD);
  EXPECT_EQ(StageScores[2][SCORE_MEDALS], 350);
  EXPECT_EQ(StageScores[2][SCORE_GOLD], 7);
  EXPECT_EQ(StageScores[1][SCORE_MEDALS], 0);
  EXPECT_EQ(GameStats[SCORE], 357);
  EXPECT_EQ(GameStats[EXTEND_PROGRESS], 357);
  EXPECT_EQ(PointsLog.entries[0], 300);
  EXPECT_EQ(PointsLog.entries[2], 7);
  EXPECT_EQ(PointsLog.index, 3);
}

TEST_F(AddScoreTest, PointsLogIsARingOf32) {
  for (int i = 1; i <= 33; ++i) add_score(i, SCORE_SHOOT_IN);
  // The 33rd award overwrites entry 0, and the index wraps to 1.
  EXPECT_EQ(PointsLog.index, 1);
  EXPECT_EQ(PointsLog.entries[0], 33);
  EXPECT_EQ(PointsLog.entries[31], 32);
}

TEST_F(AddScoreTest, ExtraLifeOnlyAboveTheStepOnePerAward) {
  struct Step {
    int points, lives, progress;
  } steps[] = {
      {1000000, 3, 1000000},  // exactly the step: no life
      {1, 4, 1},              // the next point does, the surplus carries over
      {2999999, 5, 2000000},  // three steps' worth still gives one life
      {1, 6, 1000001},
  };
  for (auto& s : steps) {
    // 2000000 + 1 passes the step again, leaving 1000001 and a sixth life, because only one step
    // is taken off per award.
    add_score(s.points, SCORE_DESTRUCTION);
    EXPECT_EQ(player_pool.lives[0], s.lives) << s.points;
    EXPECT_EQ(GameStats[EXTEND_PROGRESS], s.progress) << s.points;
  }
  // Each life put up its notice (kind 25) 64 pixels right of the ship, from slot 100 on.
  int notices = 0;
  // Any non-free slot counts; each of the three lives put up exactly one notice.
  for (int s = 0; s < 768; ++s)
    if (explosion_pool.state[s] != 0) {
      ++notices;
      EXPECT_GE(s, 100);
      EXPECT_EQ(explosion_pool.kind[s], 25);
      EXPECT_EQ(explosion_pool.x[s], (10 + 64) * 1024);
      EXPECT_EQ(explosion_pool.y[s], 400 * 1024);
    }
  EXPECT_EQ(notices, 3);
}

TEST_F(AddScoreTest, PlainEffectsGiveTheLifeWithoutANotice) {
  config_options[OPT_EFFECTS] = 0;
  // 999999 + 2 = 1000001 passes the step, so the life is given even though no notice slot is used.
  GameStats[EXTEND_PROGRESS] = 999999;
  add_score(2, SCORE_GOLD);
  EXPECT_EQ(player_pool.lives[0], 4);
  EXPECT_EQ(count_live(explosion_pool), 0);
}

TEST_F(AddScoreTest, StrayRowOrCategoryStillCountsButWritesNothingOutside) {
  // Row 16 and categories 6 and -1 lie outside StageScores; the awards still reach the total score
  // of 30.
  GameStats[STAGE_INDEX] = 16;
  add_score(10, SCORE_GOLD);
  GameStats[STAGE_INDEX] = 1;
  add_score(10, 6);
  add_score(10, -1);
  EXPECT_EQ(GameStats[SCORE], 30);
  int sum = 0;
  for (auto& row : StageScores)
    for (int v : row) sum += v;
  EXPECT_EQ(sum, 0);
}

// Batched awards must leave exactly what the same number of single awards leaves: sums, the
// log ring and its index, and the extra lives with their notices.
TEST_F(AddScoreTest, RepeatedAwardsMatchSingleAwards) {
  struct Case {
    const char* what;
    int points, times, progress, log_index, row, category, score;
  } cases[] = {
      {"a few hits", 31, 5, 0, 0, 2, SCORE_SHOOT_IN, 0},
      {"one hit", 31, 1, 0, 7, 2, SCORE_SHOOT_IN, 0},
      {"no hit", 31, 0, 0, 7, 2, SCORE_SHOOT_IN, 0},
      {"log wraps", 12, 29, 0, 30, 2, SCORE_SHOOT_IN, 0},
      {"more hits than the log holds", 9, 77, 0, 3, 2, SCORE_SHOOT_IN, 0},
      {"stray log index", 9, 4, 0, 40, 2, SCORE_SHOOT_IN, 0},
      {"negative log index", 9, 4, 0, -3, 2, SCORE_SHOOT_IN, 0},
      {"reaches the step exactly", 100, 10, 999000, 0, 2, SCORE_SHOOT_IN, 0},
      {"crosses the step", 100, 10, 999500, 0, 2, SCORE_SHOOT_IN, 0},
      {"crosses the step twice", 400000, 6, 0, 0, 2, SCORE_SHOOT_IN, 0},
      {"zero points", 0, 50, 999999, 0, 2, SCORE_SHOOT_IN, 0},
      {"negative points", -20, 6, 30, 0, 2, SCORE_SHOOT_IN, 0},
      {"negative points from above the step", -20, 3, 1000030, 0, 2, SCORE_SHOOT_IN, 0},
      {"stray row", 15, 6, 0, 0, 16, SCORE_SHOOT_IN, 0},
      {"stray category", 15, 6, 0, 0, 2, -1, 0},
  };
  struct Result {
    int32_t stats[sizeof GameStats / sizeof GameStats[0]];
    int32_t scores[sizeof StageScores / sizeof StageScores[0][0]];
    PointsLogRing log;
    int lives, notices;
  };
  for (const Case& c : cases) {
    // SetUp is called at the start of each run, so the single and batched runs begin from the same
    // state.
    auto run = [&](bool batched) {
      SetUp();
      GameStats[EXTEND_PROGRESS] = c.progress;
      GameStats[STAGE_INDEX] = c.row;
      GameStats[SCORE] = c.score;
      // Filling the ring with 1000 + k makes every overwritten entry visible in the comparison,
      // including the entries touched under stray and negative log indices.
      for (int k = 0; k < 32; ++k) PointsLog.entries[k] = 1000 + k;
      PointsLog.index = c.log_index;
      if (batched)
        add_score_times(c.points, c.category, c.times);
      else
        for (int k = 0; k < c.times; ++k) add_score(c.points, c.category);
      Result r;
      std::memcpy(r.stats, GameStats, sizeof r.stats);
      std::memcpy(r.scores, StageScores, sizeof r.scores);
      r.log = PointsLog;
      r.lives = player_pool.lives[0];
      r.notices = count_live(explosion_pool);
      return r;
    };
    const Result one = run(false), many = run(true);
    // Comparing the whole arrays byte by byte catches changes to any stat, row or log field, not
    // just the expected ones.
    EXPECT_EQ(0, std::memcmp(one.stats, many.stats, sizeof one.stats)) << c.what;
    EXPECT_EQ(0, std::memcmp(one.scores, many.scores, sizeof one.scores)) << c.what;
    EXPECT_EQ(0, std::memcmp(&one.log, &many.log, sizeof one.log)) << c.what;
    EXPECT_EQ(one.lives, many.lives) << c.what;
    EXPECT_EQ(one.notices, many.notices) << c.what;
  }
}
