// The game statistics block, the per-stage score table and the points log.
#pragma once
#include <cstdint>

namespace q4 {

enum StatWord : int {
  UNLOCKS = 0,  // 0..15: unlock flags, saved with the options
  GRAZE_GAUGE = 16,
  CHAIN_COUNT = 17,
  CHAIN_TIMER = 18,
  CHAIN_MAX = 19,
  BOMBS = 20,
  BOMB_GAUGE = 21,
  BOMB_MAX = 22,
  MEDAL_LEVEL = 23,
  OPTION_COUNT = 24,
  SCORE = 25,
  EXTEND_PROGRESS = 26,
  EXTEND_STEP = 27,
  INVULN_TIMER = 28,
  GAME_OVER_TIMER = 29,
  STAGE_INDEX = 30,
  DIFFICULTY = 31,
  STAGE_BOMBS_USED = 32,
  SHOT_COOLDOWN = 33,
  SHOT_PHASE = 34,
  CREDITS = 35,
  CREDITS_START = 36,
  CHARACTER = 37,
  CONTINUED = 38,
  PAUSED = 39,
  PAUSE_RELEASE = 40,
  PAUSE_HOLD = 41,
  BOMBS_USED = 42,
  DEATHS = 43,
  BOMB_BONUS_COUNT = 44,
  CRABS = 45,
  RESULT_ROWS = 46,
  GAME_STATS_WORDS = 47,
};

extern int32_t GameStats[GAME_STATS_WORDS];
inline int32_t* unlocks() { return GameStats; }  // the first 16 words

enum ScoreCategory : int {
  SCORE_SHOOT_IN = 0,
  SCORE_GOLD = 1,
  SCORE_DESTRUCTION = 2,
  SCORE_MEDALS = 3,
  SCORE_BOMB_BONUS = 4,
  SCORE_CLEAR_BONUS = 5,
};
constexpr int STAGE_SCORE_ROWS = 16;
constexpr int SCORE_CATEGORIES = 6;
extern int32_t StageScores[STAGE_SCORE_ROWS][SCORE_CATEGORIES];

struct PointsLogRing {
  int32_t entries[32];
  int32_t index;
};
extern PointsLogRing PointsLog;

}  // namespace q4

namespace q4 {

// Difficulty factor D in tenths: 5 easy, 10 normal, 15 hard; set at every stage start.
extern int difficulty_rate;
int difficulty_rate_for(int difficulty);

// The stage a run got to: a score attack's own stage, else the stage index within 1..6 (after
// the last clear it has gone one past the end).
int stage_reached();
}  // namespace q4
