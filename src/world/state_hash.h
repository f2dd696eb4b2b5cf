// One 64-bit fingerprint of the simulated world, for proving two runs identical step by step.
#pragma once
#include <cstdint>

namespace q4 {

// Covers the pools (every record field, children, counters, position histories, extra
// words), GameStats, StageScores, PointsLog, the tile map and map parameters, the spawn list,
// the random generator and the loop's simulated values. Graphic handles and values that only
// pace or decorate the display (fast-forward, pause debounce, camera offset, screenshot latch,
// play time) are left out, so a playback matches the run it recorded.
//
// Of GameStats, what the player owns rather than what the game is stays out too: the unlock
// flags (loaded from the save folder) and the results screen's row count (left by the last
// game's results), neither of which play reads. Replays of the first layout were hashed with
// every word; EVERY_STATS_WORD gives that hash back for them.
enum class HashedStats { PLAY_WORDS, EVERY_STATS_WORD };
uint64_t state_hash(HashedStats stats = HashedStats::PLAY_WORDS);

}  // namespace q4
