// Start-up and the main loop.
#pragma once

namespace q4 {

// The two marker words of data\q4.dat: all-ages edition, full edition.
extern const char* const EDITION_WORDS[2];
int read_edition();
// Start-up steps up to the start prompt; -1 when the platform cannot start.
int start_up();
int run_game();
// The character attributes table applied to the ship and the game statistics.
void apply_character_attributes(int character);
// One pass of the main loop: title, selections or playback, the run, and after a live game
// the options file, results, ranking and replay offer.
void main_loop_once();
// Per-run reset: at the start of a run and after each continue.
void reset_run();

}  // namespace q4
