/*
 * Defines the program-wide values that globals.h declares, with their start-up values, the replay
 * buffer and the stage and pilot tables.
 */
#include "base/globals.h"

namespace q4 {

int edition = 0;
int replay_playback = 0;
int attract_demo = 0;
int stage_id = 0;
int score_attack_stage = 0;
int stage_phase = 0;
int stage_loop_done = 0;
int run_over = 0;
int title_choice = 0;
int run_milliseconds = 0;
int run_frames = 0;
int average_fps = 60;
int game_cleared = 0;
// These start values equal the config items' defaults for the BGM mode, effect volume and music
// volume words (1, 32, 192).
int music_mode = 1;
int effect_volume = 32;
int music_volume = 192;
int item_score_rate = 10;
uint8_t replay_buffer[REPLAY_BYTES];

const int stage_table[7][7] = {
    {1, 2, 3, 4, 5, 6, 99}, {1, 99, 0, 0, 0, 0, 0}, {2, 99, 0, 0, 0, 0, 0},
    {3, 99, 0, 0, 0, 0, 0}, {4, 99, 0, 0, 0, 0, 0}, {5, 99, 0, 0, 0, 0, 0},
    {6, 99, 0, 0, 0, 0, 0},
};

const CharacterAttributes character_attributes[7] = {
    {0, 4000, 2000, 5, 10}, {1, 7000, 4500, 5, 10}, {2, 6000, 1500, 4, 10},
    {3, 5000, 2000, 3, 10}, {4, 3400, 1500, 2, 10}, {5, 6000, 4000, 0, 5},
    {0, 5000, 4000, 5, -1},
};

}  // namespace q4
