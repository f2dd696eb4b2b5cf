// The six pilots' display names: the one table every screen takes them from.
#pragma once

namespace q4 {

constexpr int PILOT_COUNT = 6;
// Shift-JIS half-width katakana; "" for an identifier outside 0..5, so a damaged record
// shows no name.
const char* pilot_name(int character);

}  // namespace q4
