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
void run_stage();

}  // namespace q4
