// Small idioms every stage's types share: exits past the map's edges, aiming from an enemy's
// centre, the vehicles' map parameter.
#pragma once
#include "enemy/framework.h"
#include "player/aim.h"
#include "world/map.h"
#include "world/pools.h"

namespace q4 {

constexpr int TILE_ABOVE = -128 * PX;  // a ground unit sits on its tile, 128 pixels above y 0

inline bool above_top(const ObjectPool& e, int s, int margin) {
  return e.y[s] < (long long)map_top * PX - margin;
}
inline bool below_bottom(const ObjectPool& e, int s, int margin) {
  return e.y[s] > (long long)map_bottom * PX + margin;
}
inline int ship_aim(const WorldPools& w, int s) {
  return aim_at_ship(w, w.enemies.x[s], w.enemies.y[s]);
}

// The map parameter of vehicles: low nibble the direction in steps of 64, high nibble a start
// delay in seconds; 255 (nothing entered) is "down, no delay".
inline int param_value(int param) { return param == 255 ? 4 : param; }
inline int param_direction(int param) { return (param_value(param) % 16) * 64; }
inline int param_delay(int param) { return (param_value(param) / 16) * 60; }

}  // namespace q4
