// One 64-bit fingerprint of the simulated world, for proving two runs identical step by step.
#pragma once
#include <cstdint>

namespace q4 {

// Covers the pools (every record field, children, counters, position histories, extra
// words), GameStats, StageScores, PointsLog, the tile map and map parameters, the spawn list,
// the random generator and the loop's simulated values. Graphic handles and values that only
// pace or decorate the display (fast-forward, pause debounce, camera offset, screenshot latch,
// play time) are left out, so a playback matches the run it recorded.
uint64_t state_hash();

}  // namespace q4
