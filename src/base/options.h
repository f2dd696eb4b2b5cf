// The option values the settings files hold: options, play time, play counts and key bindings.
// The files themselves are read and written by records/save_files.
#pragma once
#include <cstdint>

#include "base/config_items.h"

namespace q4 {

constexpr int CONFIG_WORDS = 32;
extern int32_t config_options[CONFIG_WORDS];
extern int32_t play_time[2];    // frames within the current hour, hours
extern int32_t play_counts[8];  // games played per character
extern int32_t key_config[8];   // one input-mask bit per game function

// The words' names (OPT_*), defaults and resets: the config items' table.

}  // namespace q4
