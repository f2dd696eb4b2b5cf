// The results screen at the end of a live game, the unlock tests and their notices.
#pragma once
#include <cstdint>
#include <string>

namespace q4 {

constexpr int RESULTS_FRAMES = 960;
constexpr int UNLOCK_FLAGS_USED = 13;  // flags 0..12; 13..15 are kept but never set

// The average frame rate of the run: run_frames / whole seconds of run_milliseconds.
// A run shorter than a second is measured exactly instead, and a run with no time at all
// keeps `previous` (the division would be by zero).
int average_fps_of(int frames, int milliseconds, int previous);

// Points of each category over the score table's rows 1..7.
void category_totals(long long out[6]);

// What the unlock tests read from a finished game.
struct UnlockFacts {
  int difficulty;   // 0 easy, 1 normal, 2 hard
  int character;
  int continued;    // continues taken
  int cleared;      // game_cleared
  int score;
  int crabs;
  int hours;        // whole hours of the saved play time
  int edition;
  long long totals[6];  // category_totals
};
UnlockFacts unlock_facts();

// Runs the unlock tests in their order on the 16 flags: each may set only a flag still 0.
// Returns the flags newly set, bit f for flag f.
uint32_t test_unlocks(const UnlockFacts& facts, int32_t flags[16]);

// The notice of a new flag (Shift-JIS); "" for a flag without one.
std::string unlock_notice(int flag);

// The notices of `fresh` in flag order, until the shot key is pressed alone once every
// button has been released.
void show_unlock_notices(uint32_t fresh);

// At the end of a live game, after the options were saved: the average frame rate, the
// number of stage rows (RESULT_ROWS), the tally of the game (up to 960 frames; the shot key
// ends it after the first 60), then the unlock tests; new unlocks are shown and the options
// file is written again. A playback tests nothing and writes nothing.
void results_screen();

}  // namespace q4
