// A stage from start to end: set-up (title card, music, map, graphics, resets), the frame
// loop, teardown.
#pragma once

namespace q4 {

// Music of a stage: 16 + (stage - 1) for stages 2..6, 16 for any other.
int stage_music_index(int stage);
void play_stage_music(int stage);

constexpr int TITLE_CARD_FRAMES = 60;
constexpr int SHIP_START_Y = 409600;

// Everything a stage needs before its first frame, for stage_id.
void setup_stage();
// Frees what set-up loaded for the stage.
void teardown_stage(int stage);
// Set-up, frame loop and teardown of stage_id; the loop's time goes to run_milliseconds.
// A stage whose map cannot be read is not played: the missing file is reported once in the
// game's message box and stage_unplayable is set, for the game loop to end the run.
void run_stage();
extern int stage_unplayable;

// True when the stage's map file holds all its layers.
bool stage_map_readable(int stage);

}  // namespace q4
