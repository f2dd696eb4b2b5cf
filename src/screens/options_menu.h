// The options page, reached from one line of the config menu: the settings kept in
// save\settings.ini rather than config.dat (the language, and room for more). Every row is a
// line of one table; leaving the page writes the file when something changed.
#pragma once

#include "screens/menu.h"

namespace q4 {

// One row: its label and help line (UTF-8, translated when drawn), and for a value row how
// many values it has, the one chosen now, the word for each (Shift-JIS) and what choosing
// one does. A row without values is the way back.
struct OptionRow {
  const char* label;
  const char* help;
  int (*value_count)();
  int (*current)();
  const char* (*value_word)(int value);
  void (*choose)(int value);
};
extern const OptionRow OPTION_ROWS[];
extern const int OPTION_ROW_COUNT;

// Right (+1) or left (-1) on row `row`: the next value, wrapping round; true when the value
// changed.
bool step_option(int row, int direction);

// Returns when left by its last line or cancel.
void options_menu(GameMenu& menu = game_menu);

}  // namespace q4
