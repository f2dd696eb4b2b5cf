#include "base/options.h"

namespace q4 {

int32_t config_options[CONFIG_WORDS];
int32_t play_time[2];
int32_t play_counts[8];
int32_t key_config[8];

}  // namespace q4
