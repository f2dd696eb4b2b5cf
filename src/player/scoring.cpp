#include "player/scoring.h"

#include "base/globals.h"
#include "base/sound.h"
#include "player/primitives.h"
#include "world/pools.h"

namespace q4 {

int score_with_factors(int points) {
  return ((points * difficulty_rate) / 10 * item_score_rate) / 10;
}

void add_score(int points, int category) {
  // A stray row or category must not write outside the table; the points still count.
  const int row = GameStats[STAGE_INDEX];
  if (row >= 0 && row < STAGE_SCORE_ROWS && category >= 0 && category < SCORE_CATEGORIES)
    StageScores[row][category] += points;
  int& index = PointsLog.index;
  if (index < 0 || index >= 32) index = 0;
  PointsLog.entries[index] = points;
  index = (index + 1) % 32;
  GameStats[SCORE] += points;
  GameStats[EXTEND_PROGRESS] += points;
  if (GameStats[EXTEND_PROGRESS] > GameStats[EXTEND_STEP]) {
    player_pool.lives[0] += 1;
    GameStats[EXTEND_PROGRESS] -= GameStats[EXTEND_STEP];
    notice(player_pool.x[0], player_pool.y[0], NOTICE_EXTRA_LIFE);
    play_effect(SLOT_EXTEND);
  }
}

}  // namespace q4
