// Key configuration: which of the first four buttons shoots, bombs and toggles rapid fire.
#pragma once

#include "screens/menu.h"

namespace q4 {

// Returns 0; writes save\key.dat when left.
int key_config_menu(GameMenu& menu = game_menu);

// Button number shown for a binding: 0x10 is 1, 0x20 is 2, ... 0x800 is 8.
int key_button_number(int binding);

}  // namespace q4
