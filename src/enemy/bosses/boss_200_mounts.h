// End boss 200's parts: their names and where each one sits on its carrier. The fight
// (boss_200.cpp and the type table) and the pictures (tools/assetbuild, the boss sheet's cells)
// both read this table, so the craft that is drawn is the craft that fights.
// Pure data: nothing beyond <cstdint>, so the asset builder can read it too.
#pragma once

#include <cstdint>

namespace q4::boss_200 {

struct PartMount {
  int32_t kind;
  const char* name;      // the part's one name: code, the boss sheet's cells, docs
  int32_t carrier;       // the type it sits on; 0: the ship itself, or a part that flies free
  int32_t dx, dy;        // pixels from the carrier's centre, y down
  bool pair = false;     // two of them, at -dx and +dx
};

constexpr PartMount parts[] = {
    {200, "fortress", 0, 0, 0},
    {201, "keel", 200, 0, 34},
    {211, "keel_shield", 201, 0, -24},
    {202, "battery_deck", 200, 0, -56},
    {203, "lower_hull", 202, 0, 164},
    {204, "deck_gun", 202, 112, -64, true},
    {205, "hull_cannon", 203, 88, 64, true},
    {206, "core_drone", 0, 0, 0},  // sent down free when the deck breaks
    {207, "drone_arm", 206, 96, 0, true},
    {208, "arm_claw", 207, 64, 16, true},
    {209, "drone_lance", 206, 48, 40, true},
    {210, "lance_head", 209, 0, 40},
    {212, "escape_craft", 0, 0, 0},
};

constexpr const PartMount& part(int32_t kind) {
  for (const PartMount& p : parts)
    if (p.kind == kind) return p;
  return parts[0];
}

// The part's place on the whole machine (its free-flying root at (0, 0)); side -1 or +1 picks
// the member of a pair, and of its carrier's pair.
constexpr int32_t machine_x(int32_t kind, int32_t side = 1) {
  const PartMount& p = part(kind);
  return (p.pair ? side * p.dx : p.dx) + (p.carrier ? machine_x(p.carrier, side) : 0);
}
constexpr int32_t machine_y(int32_t kind) {
  const PartMount& p = part(kind);
  return p.dy + (p.carrier ? machine_y(p.carrier) : 0);
}

}  // namespace q4::boss_200
