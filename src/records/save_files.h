// The settings files: options, play time, play counts and unlocks; key bindings.
#pragma once
#include <cstdint>

#include "base/options.h"

namespace q4 {

constexpr int CONFIG_FILE_BYTES = 232;
constexpr int KEY_FILE_BYTES = 32;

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
