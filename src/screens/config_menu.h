// The config menu: options, play statistics, the extras unlocked by play, the screen mode and
// the two resets. Leaving it writes save\config.dat.
#pragma once

#include "base/config_items.h"
#include "screens/menu.h"

namespace q4 {

// Items by identifier (ConfigItem), with their labels, options and flags: base/config_items.h.
// The menu lists, in identifier order, those that are available.
constexpr int CONFIG_LIST_MAX = 32;
constexpr int CONFIG_LIST_END = 99;  // fills the list after the last listed identifier

// Label, help line (Shift-JIS; "#r" breaks the line) and the option an item edits (-1: an
// action). An identifier that does not exist has an empty label.
const char* config_label(int id);
const char* config_help(int id);
int config_option_of(int id);
// Unlock flag an item needs, -1 when it is always listed; the music mode is never listed.
int config_flag_of(int id);

// Fills `list` with the identifiers available now (the rest CONFIG_LIST_END) and sets the
// menu's item_count. Called every frame, so an unlock or a reset shows at once.
int build_config_list(GameMenu& menu, int list[CONFIG_LIST_MAX]);

// The value display of item `id` on the line at y: the current word at full opacity beside
// the others faded, or a number right-aligned in four places.
void draw_config_value(int y, int id, int value);
// Where a help text starts: its place under the list, or higher by as much as it needs to
// end clear of the play-count line.
int config_help_y(const char* help);
// The size (255 = full) at which a value word drawn from x ends clear of the right panel.
int config_value_size(int x, const char* word);

// Right (+1) or left (-1) on a value line; the sound volumes are applied at once.
void change_config_value(int id, int direction);

// Returns 0 when left by "ﾓﾄﾞﾙ" or cancel; save\config.dat is written on the way out.
int config_menu(GameMenu& menu = game_menu);

// The two text screens: they wait until every key has been released, then close on decide
// (or cancel).
void show_unlock_conditions(GameMenu& menu = game_menu);
void show_cg_password(GameMenu& menu = game_menu);
// The password the CG screen shows: a setting of the build (Q4_CG_PASSWORD).
const char* cg_password();

// A question over the config background with "ｲｲｴ" (the cursor starts there) and "ﾊｲ";
// cancel answers no.
bool config_confirm(GameMenu& menu, const char* question);

// Window (1) or full screen (0): the mode changes, every sprite is dropped and the game's
// graphics (common set, side panels, menu pictures, fonts) are loaded again.
void change_screen_mode(int windowed);

// The hidden debug switch: holding down, type these four letter keys (scan codes), each
// within DEBUG_SEQUENCE_GAP frames of the one before.
constexpr int DEBUG_SEQUENCE[4] = {35, 24, 38, 47};  // H, O, L, V
constexpr int DEBUG_SEQUENCE_GAP = 60;
constexpr int DEBUG_TOGGLE_PAUSE = 10;

}  // namespace q4
