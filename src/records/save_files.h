// The settings files: options, play time, play counts and unlocks; key bindings.
#pragma once
#include <cstdint>

#include "base/options.h"

namespace q4 {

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
void reset_config();     // every option item's default (base/config_items.h)
void reset_game_data();  // unlocks, the options that go off with them, play time and counts
void load_keys();
int save_keys();
void default_keys();
// Copies the sound options into the sound layer and applies the volumes.
void apply_sound_options();

}  // namespace q4
