/*
 * Holds the game statistics block, the per-stage score table, the points log and the difficulty
 * factor, and maps these to derived values.
 */
#include "world/stats.h"

#include "base/globals.h"
#include "world/pools.h"

namespace q4 {
int32_t GameStats[GAME_STATS_WORDS];
int32_t StageScores[STAGE_SCORE_ROWS][SCORE_CATEGORIES];
PointsLogRing PointsLog;
int difficulty_rate = 10;

// Difficulty 0 gives 5, 2 gives 15, and any other value, out-of-range ones included, gives 10.
int difficulty_rate_for(int difficulty) {
  if (difficulty == 0) return 5;
  if (difficulty == 2) return 15;
  return 10;
}

int stage_reached() {
  if (score_attack_stage != 0) return score_attack_stage;
  const int i = GameStats[STAGE_INDEX];
  // Clamps the index, so 0 becomes 1 and 7 becomes 6.
  return i < 1 ? 1 : i > 6 ? 6 : i;
}

}  // namespace q4
