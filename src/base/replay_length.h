// The longest game a replay holds: the game and its playback both end with the last world step
// the recording has room for (docs/player.md).
#pragma once

#include "base/globals.h"

namespace q4 {

// The first input byte; the header (bytes 0..32) comes before it.
constexpr int REPLAY_FIRST_INPUT = 33;
constexpr int REPLAY_MAX_FRAMES = REPLAY_BYTES - REPLAY_FIRST_INPUT;

}  // namespace q4
