// The option values the settings files hold: options, play time, play counts and key bindings.
// The files themselves are read and written by records/save_files.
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

}  // namespace q4
