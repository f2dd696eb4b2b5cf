// The six pilots' display names: the one table every screen takes them from.
#pragma once

#include "base/globals.h"  // PILOT_COUNT

namespace q4 {

// Shift-JIS half-width katakana; "" for an identifier outside 0..5, so a damaged record
// shows no name.
const char* pilot_name(int character);

}  // namespace q4
