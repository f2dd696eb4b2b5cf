/*
 * Defines the shared game statistics, per-stage score table and points log.
 */
#include "player/stats.h"

namespace q4 {
int32_t GameStats[GAME_STATS_WORDS];
int32_t StageScores[STAGE_SCORE_ROWS][SCORE_CATEGORIES];
PointsLogRing PointsLog;
}  // namespace q4
