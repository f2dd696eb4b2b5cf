// Scoring: points with the difficulty and item factors, and the one way points are awarded.
#pragma once

#include "world/stats.h"

namespace q4 {

// v·D·K: ((v·D)/10·K)/10, each division truncating; K is item_score_rate.
int score_with_factors(int points);

// Extend sound slot.
constexpr int SLOT_EXTEND = 8;

// The extra life an award has just earned: the life, its notice and sound.
void award_extra_life();

// The only way points are awarded: the stage's row of StageScores, the points log, the score
// and the extra-life progress (one life at most per award, with its notice and sound).
// Inline: every hit of every shot awards points.
inline void add_score(int points, int category) {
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
  if (GameStats[EXTEND_PROGRESS] > GameStats[EXTEND_STEP]) award_extra_life();
}

// `times` awards of the same points, exactly as that many add_score calls: the same sums, the
// same log entries and the same extra lives at the same awards. Piercing shots award their
// hits this way.
inline void add_score_times(int points, int category, int times) {
  if (times <= 0) return;
  const long long progress = GameStats[EXTEND_PROGRESS];
  if (times == 1 || points < 0 || progress + (long long)points * times > GameStats[EXTEND_STEP]) {
    // An extra life is earned on the way (or the sums are unusual): one award at a time.
    for (int k = 0; k < times; ++k) add_score(points, category);
    return;
  }
  // Sums wrap as repeated int additions do.
  const unsigned total = (unsigned)points * (unsigned)times;
  const int row = GameStats[STAGE_INDEX];
  if (row >= 0 && row < STAGE_SCORE_ROWS && category >= 0 && category < SCORE_CATEGORIES)
    StageScores[row][category] = (int)((unsigned)StageScores[row][category] + total);
  int& index = PointsLog.index;
  if (index < 0 || index >= 32) index = 0;
  const int logged = times < 32 ? times : 32;
  const unsigned first = (unsigned)(index + times - logged);
  for (int k = 0; k < logged; ++k) PointsLog.entries[(first + k) % 32] = points;
  index = (int)((index + (unsigned)times) % 32);
  GameStats[SCORE] = (int)((unsigned)GameStats[SCORE] + total);
  GameStats[EXTEND_PROGRESS] = (int)(progress + (long long)points * times);
}

}  // namespace q4
