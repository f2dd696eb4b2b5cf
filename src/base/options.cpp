/*
 * Holds the settings files' words in memory and turns two comfort settings into drawn values.
 */
#include "base/options.h"

namespace q4 {

int32_t config_options[CONFIG_WORDS];
int32_t play_time[2];
int32_t play_counts[8];
int32_t key_config[8];
ComfortOptions comfort;

int shake_drawn(int shake) {
  switch (comfort.shake) {
    // Integer halving: a shake of 7 is drawn as 3.
    case SHAKE_HALF: return shake / 2;
    case SHAKE_OFF: return 0;
    default: return shake;
  }
}

int faded_item_opacity(int design) {
  return comfort.contrast_menus && design < CONTRAST_ITEM_OPACITY ? CONTRAST_ITEM_OPACITY : design;
}

}  // namespace q4
