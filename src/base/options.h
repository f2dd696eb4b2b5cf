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

// The comfort settings (save\settings.ini), each off by default. They change what is drawn and
// which bits a button gives, never the rules: play reads only the input bits, which replays keep.
enum ShakeLevel : int { SHAKE_FULL = 0, SHAKE_HALF = 1, SHAKE_OFF = 2, SHAKE_LEVELS = 3 };
// The enemy bullets' colours: as designed, or chosen to stay apart for one kind of colour
// vision (docs/comfort.md has the figures).
enum BulletPalette : int {
  PALETTE_DESIGN = 0, PALETTE_PROTAN = 1, PALETTE_DEUTAN = 2, PALETTE_TRITAN = 3,
  PALETTE_CONTRAST = 4, BULLET_PALETTES = 5,
};
struct ComfortOptions {
  int bullet_palette = PALETTE_DESIGN;
  int shake = SHAKE_FULL;
  bool calm_flashes = false;    // additive blasts drawn as see-through, not as light
  bool auto_fire = false;       // the shot button streams; the rapid button charges
  bool contrast_menus = false;  // every menu item readable, selected or not
  bool button_help = false;     // a line naming the decide and cancel buttons on every screen
};
extern ComfortOptions comfort;

// The shake offset (1/1024 pixel) as drawn.
int shake_drawn(int shake);
// The opacity of a menu item that is not selected: the design's, or one that still reads at
// 4.5:1 on the menus' calm backgrounds with the contrast option.
constexpr int CONTRAST_ITEM_OPACITY = 176;
int faded_item_opacity(int design);

}  // namespace q4
