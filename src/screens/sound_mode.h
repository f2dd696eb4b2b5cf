// The sound mode: a music player over the game's tracks, reached from the config menu.
#pragma once

#include "screens/menu.h"

namespace q4 {

constexpr int SOUND_MODE_ITEMS = 17;  // sixteen tracks and "戻る"
constexpr int SOUND_MODE_BACK = 16;

// Music track of item i (the music table's index), -1 for "戻る" or outside the list.
int sound_mode_track(int item);
const char* sound_mode_label(int item);  // Shift-JIS

// Decide starts the item's track, which keeps playing after the screen is left; "戻る" leaves.
// There is no cancel. Returns 2.
int sound_mode_menu(GameMenu& menu = game_menu);

}  // namespace q4
