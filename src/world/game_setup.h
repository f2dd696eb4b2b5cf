// The game's own resets, from the main loop and the continue: a new game, a new run, the pilot's
// attributes, a playback's start.
#pragma once

namespace q4 {

// The character attributes table applied to the ship and the game statistics.
void apply_character_attributes(int character);
// Main loop step 1: the ship's pool and the game statistics of a new game.
void reset_for_new_game();
// Playback set-up after the replay's header was applied: score-attack row, stage 1 of it.
void start_playback();
// Per-run reset: at the start of a run and after each continue.
void reset_run();

}  // namespace q4
