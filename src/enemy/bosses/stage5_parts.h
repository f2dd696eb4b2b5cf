// Stage 5's machines part by part: where every part sits on the craft that carries it, how big
// each of the stage's units is, and the reaches of the parts that hang or swing. The behaviours
// seat their parts from these tables and the asset builder draws the hulls' sockets and the
// assembled machines from the same numbers, so a part and its picture cannot drift apart. Pure
// data: nothing but constants.
//
// Offsets are pixels from the carrier's centre, x right and y down, with the craft nose down
// (as its picture is drawn, before any turn). The deck dreadnought (43) is the exception in
// its picture only: it is drawn nose up and turned by the game, its mounts are still given
// nose down, so on its upright picture a mount (dx, dy) sits at (-dx, -dy).
#pragma once

#include "enemy/bosses/part_mount.h"

namespace q4::stage5 {

using parts::PartMount;
using parts::find_mount;

// Half sizes (hit box and half the picture) of every unit of the stage, in pixels.
struct UnitSize {
  int type, half_w, half_h;
  const char* name;
};
inline constexpr UnitSize unit_sizes[] = {
    {43, 96, 64, "deck dreadnought"},
    {44, 24, 24, "bow gun"},
    {45, 32, 24, "crane deck"},
    {46, 16, 16, "crane arm"},
    {47, 16, 16, "crane gun"},
    {48, 24, 24, "side turret"},
    {49, 12, 12, "heavy shell"},
    {50, 8, 8, "burning debris"},
    {52, 32, 64, "gun carrier"},
    {53, 16, 16, "gun pod"},
    {290, 32, 64, "flagship"},
    {291, 48, 48, "pendulum pod"},
    {292, 12, 12, "pendulum link"},
    {488, 48, 48, "interceptor"},
    {489, 64, 48, "lancer"},
    {490, 48, 48, "tender"},
    {491, 24, 24, "tender pod"},
    {492, 12, 12, "pod gun"},
    {493, 128, 64, "dock gate"},
    {494, 48, 48, "dome warden"},
    {495, 64, 32, "keel"},
    {496, 16, 16, "wing battery"},
    {497, 16, 16, "outrigger gun"},
    {498, 16, 16, "emitter"},
};
template <int N>
constexpr const UnitSize* find_size(const UnitSize (&table)[N], int type) {
  for (const UnitSize& u : table)
    if (u.type == type) return &u;
  return nullptr;
}
constexpr int half_w_of(int type) { return find_size(unit_sizes, type) ? find_size(unit_sizes, type)->half_w : 32; }
constexpr int half_h_of(int type) { return find_size(unit_sizes, type) ? find_size(unit_sizes, type)->half_h : 32; }

// ---- The anchorage's craft -------------------------------------------------------------------
enum CarrierChild : int { CARRIER_POD_PORT = 0, CARRIER_POD_STARBOARD = 1 };
enum TenderChild : int { TENDER_POD_PORT = 0, TENDER_POD_STARBOARD = 1 };
inline constexpr PartMount small_craft[] = {
    {53, 52, CARRIER_POD_PORT, -1, -40, 8, "carrier's port gun pod"},
    {53, 52, CARRIER_POD_STARBOARD, -1, 40, 8, "carrier's starboard gun pod"},
    {491, 490, TENDER_POD_PORT, -1, -56, 0, "tender's port pod"},
    {491, 490, TENDER_POD_STARBOARD, -1, 56, 0, "tender's starboard pod"},
    {492, 491, 0, -1, 0, 20, "pod gun, under its pod"},
};

// ---- Mid-stage boss 43, the deck dreadnought --------------------------------------------------
enum DreadnoughtChild : int {
  DREADNOUGHT_BOW_GUN = 0,
  DREADNOUGHT_CRANE_DECK = 1,
  DREADNOUGHT_TURRET_PORT = 2,
  DREADNOUGHT_TURRET_STARBOARD = 3,
};
inline constexpr PartMount dreadnought[] = {
    {44, 43, DREADNOUGHT_BOW_GUN, -1, 0, 40, "bow gun"},
    {45, 43, DREADNOUGHT_CRANE_DECK, -1, 0, -36, "crane deck, astern"},
    {48, 43, DREADNOUGHT_TURRET_PORT, -1, -72, 8, "port side turret"},
    {48, 43, DREADNOUGHT_TURRET_STARBOARD, -1, 72, 8, "starboard side turret"},
};
// Its own guns: two muzzles 95 pixels out at its heading +-160, and the bow muzzle 60 pixels
// along its heading (nose down: the muzzles at about (+-79, 53), the bow muzzle at (0, 60)).
inline constexpr int DREADNOUGHT_MUZZLE_REACH = 95, DREADNOUGHT_MUZZLE_TURN = 160;
inline constexpr int DREADNOUGHT_BOW_REACH = 60;
// The crane: its arm (46) reaches this far out from the deck's centre along the arm's swing,
// its gun (47) this much further; the arm swings either way around the beam (sideways).
inline constexpr int CRANE_ARM_REACH = 40, CRANE_GUN_REACH = 32, CRANE_SWING = 96;

// ---- Mid-stage boss 493, the dock gate --------------------------------------------------------
// Its two gate towers fire the rings, 96 pixels either side and 16 above its centre; the aimed
// four leave 32 pixels above it; the light vehicles (14) it lets out start 256 pixels to
// either side and 64 above.
inline constexpr int GATE_TOWER_DX = 96, GATE_TOWER_DY = -16, GATE_MUZZLE_DY = -32;
inline constexpr int GATE_VEHICLE_DX = 256, GATE_VEHICLE_DY = -64;

// ---- End boss 290, the flagship ----------------------------------------------------------------
// The two pendulum pods (291) hang from pivots on its flanks, this far below the pivot, and
// swing either way around straight down; each carries a chain of links (292), the first this
// far below the pod's centre and each further one a gap below the one before.
enum FlagshipChild : int { FLAGSHIP_POD_PORT = 0, FLAGSHIP_POD_STARBOARD = 1 };
inline constexpr int FLAGSHIP_PIVOT_DX = 56, FLAGSHIP_PIVOT_DY = 0;  // port pivot at -DX
inline constexpr int PENDULUM_REACH = 64, PENDULUM_SWING = 80;
inline constexpr int PENDULUM_LINKS = 4, PENDULUM_FIRST_LINK = 56, PENDULUM_LINK_GAP = 22;
// Its guns: the spirals 80 pixels below its centre, the rings and the eight 16 below.
inline constexpr int FLAGSHIP_SPIRAL_DY = 80, FLAGSHIP_RING_DY = 16;

// ---- End boss 494, the dome warden -------------------------------------------------------------
enum WardenChild : int {
  WARDEN_KEEL = 0,
  WARDEN_BATTERY_PORT = 1,
  WARDEN_BATTERY_STARBOARD = 2,
  WARDEN_EMITTER_PORT = 3,
  WARDEN_EMITTER_STARBOARD = 4,
};
inline constexpr PartMount warden[] = {
    {495, 494, WARDEN_KEEL, -1, 0, 128, "keel, hanging below"},
    {496, 494, WARDEN_BATTERY_PORT, -1, -72, -24, "port wing battery"},
    {496, 494, WARDEN_BATTERY_STARBOARD, -1, 72, -24, "starboard wing battery"},
    {498, 494, WARDEN_EMITTER_PORT, -1, -40, 48, "port emitter"},
    {498, 494, WARDEN_EMITTER_STARBOARD, -1, 40, 48, "starboard emitter"},
    {497, 496, 0, WARDEN_BATTERY_PORT, -36, -8, "port outrigger gun"},
    {497, 496, 0, WARDEN_BATTERY_STARBOARD, 36, -8, "starboard outrigger gun"},
};
// Its guns: the slow pair and the aimed nines from 64 pixels above its centre (the pair 32 to
// either side), the great rings from a circle of radius 64; the keel's projectiles leave 64
// pixels below the keel's centre.
inline constexpr int WARDEN_MUZZLE_DY = -64, WARDEN_PAIR_DX = 32, WARDEN_CIRCLE = 64;
inline constexpr int KEEL_MUZZLE_DY = 64;

}  // namespace q4::stage5
