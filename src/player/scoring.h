// Scoring: points with the difficulty and item factors, and the one way points are awarded.
#pragma once

#include "world/stats.h"

namespace q4 {

// v·D·K: ((v·D)/10·K)/10, each division truncating; K is item_score_rate.
int score_with_factors(int points);

// Extend sound slot.
constexpr int SLOT_EXTEND = 8;

// The only way points are awarded: the stage's row of StageScores, the points log, the score
// and the extra-life progress (one life at most per award, with its notice and sound).
void add_score(int points, int category);

}  // namespace q4
