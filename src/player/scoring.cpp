/*
 * Applies the difficulty and item rates to points and grants the extra life that add_score
 * triggers.
 */
#include "player/scoring.h"

#include "base/globals.h"
#include "base/sound.h"
#include "player/primitives.h"
#include "world/pools.h"

namespace q4 {

// Truncates at each step: 1000 with rates 12 and 15 gives 1200, then 1800.
int score_with_factors(int points) {
  return ((points * difficulty_rate) / 10 * item_score_rate) / 10;
}

void award_extra_life() {
  player_pool.lives[0] += 1;
  // Subtracting one step keeps the surplus toward the next life.
  GameStats[EXTEND_PROGRESS] -= GameStats[EXTEND_STEP];
  notice(player_pool.x[0], player_pool.y[0], NOTICE_EXTRA_LIFE);
  play_effect(SLOT_EXTEND);
}

}  // namespace q4
