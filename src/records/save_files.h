// The settings files: options, play time, play counts and unlocks; key bindings.
#pragma once
#include <cstdint>

namespace q4 {

constexpr int CONFIG_WORDS = 32;
extern int32_t config_options[CONFIG_WORDS];
extern int32_t play_time[2];    // frames within the current hour, hours
extern int32_t play_counts[8];  // games played per character
extern int32_t key_config[8];   // one input-mask bit per game function

enum ConfigOption : int {
  OPT_STORY = 0, OPT_MUSIC_MODE = 1, OPT_EFFECT_VOLUME = 2, OPT_MUSIC_VOLUME = 3,
  OPT_EFFECTS = 4, OPT_ENEMY_SCORE = 5, OPT_ENEMY_GAUGE = 6, OPT_SCREENSHOT = 7,
  OPT_SCORE_TABLE = 8, OPT_STAGE_SELECT = 10,
};

constexpr int CONFIG_FILE_BYTES = 232;
constexpr int KEY_FILE_BYTES = 32;

// Every save write goes through here: the platform's atomic write (temporary file in the same
// folder, then rename). A failure keeps the previous file, is told on standard error each time
// and in a message box the first time for that file in a run; 0 or -1.
int write_save_file(const char* path, const void* data, int size);
void forget_save_failures();  // the next failure of each file shows its box again

// Missing file: the defaults. A short file fills what it holds; the rest is 0.
void load_config();
int save_config();
void reset_config();     // defaults of options 0..8 and 10
void reset_game_data();  // unlocks, options 5..7, play time and counts
void load_keys();
int save_keys();
void default_keys();
// Copies the sound options into the sound layer and applies the volumes.
void apply_sound_options();

}  // namespace q4
