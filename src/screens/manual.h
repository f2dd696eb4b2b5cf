// The manual: its pictures, one after the other, from the title menu.
#pragma once

#include "screens/menu.h"

namespace q4 {

constexpr int MANUAL_PAGES = 2;
constexpr int MANUAL_QUIET_FRAMES = 32;  // the first page ignores input this long
extern const char* const MANUAL_FILES[MANUAL_PAGES];

// Each page stays until, after every key was released, any input arrives (the decide sound
// plays); the last page returns to the title. Returns 0.
int show_manual(GameMenu& menu = game_menu);

}  // namespace q4
