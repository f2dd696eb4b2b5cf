// Stage 2's machines part by part: where every part sits on the craft that carries it and what
// it is called. The behaviours seat their parts from these tables and the asset builder draws
// the hulls' mount rings and the assembled machines from the same numbers, so a part and its
// picture cannot drift apart. Pure data: nothing but constants.
//
// Offsets are pixels from the carrier's centre, x right and y down, with the craft nose down
// (as its picture is drawn, before any turn).
#pragma once

#include "enemy/bosses/part_mount.h"

namespace q4::stage2 {

using parts::PartMount;
using parts::find_mount;

// ---- The harbour's craft ------------------------------------------------------------------
// The gunboat's radar mast (31) is the deck gun's child but stands on the boat itself: its
// offset is from the gunboat (29), and the behaviour seats it there.
inline constexpr PartMount small_craft[] = {
    {28, 27, -1, -1, 0, 0, "sea battery's twin gun"},
    {30, 29, -1, -1, 0, 40, "gunboat's deck gun"},
    {31, 29, -1, -1, 0, -46, "gunboat's radar mast"},
    {33, 32, -1, -1, 0, 46, "submarine's missile hatches"},
    {34, 33, 0, -1, -12, 0, "missile in the port tube"},
    {34, 33, 1, -1, 12, 0, "missile in the starboard tube"},
};

// ---- Mid-stage boss 35, the cruiser TRIDENT -------------------------------------------------
enum TridentChild : int { TRIDENT_FORE_TURRET = 0, TRIDENT_AFT_TURRET = 1, TRIDENT_BRIDGE = 2 };
inline constexpr PartMount trident[] = {
    {36, 35, TRIDENT_FORE_TURRET, -1, 0, 100, "fore main turret"},
    {36, 35, TRIDENT_AFT_TURRET, -1, 0, -108, "aft main turret"},
    {37, 35, TRIDENT_BRIDGE, -1, 0, -4, "armoured bridge"},
    {38, 37, -1, -1, 0, -18, "fire-control radar"},
    // The mine mortars stand beside their main turret: the fore one to port, the aft one to
    // starboard (from the cruiser's centre: (-60, 44) and (60, -52)).
    {39, 36, -1, TRIDENT_FORE_TURRET, -60, -56, "fore mine mortar"},
    {39, 36, -1, TRIDENT_AFT_TURRET, 60, 56, "aft mine mortar"},
};

// ---- End boss 232, the sea fortress LEVIATHAN, and its core 242 MAELSTROM ----------------
enum LeviathanChild : int {
  LEVIATHAN_NACELLE_PORT = 0,
  LEVIATHAN_NACELLE_STARBOARD = 1,
  LEVIATHAN_BOW = 2,
  LEVIATHAN_TOWER = 3,
  LEVIATHAN_CORE = 4,
};
inline constexpr PartMount leviathan[] = {
    {233, 232, LEVIATHAN_NACELLE_PORT, -1, -104, -8, "port nacelle"},
    {233, 232, LEVIATHAN_NACELLE_STARBOARD, -1, 104, -8, "starboard nacelle"},
    {234, 232, LEVIATHAN_BOW, -1, 0, 96, "bow armour"},
    {241, 232, LEVIATHAN_TOWER, -1, 0, -108, "bridge tower"},
    {235, 233, 0, -1, 0, 64, "nacelle turret"},
    {240, 233, 1, -1, 0, -56, "nacelle warhead rack"},
    {238, 234, 0, -1, 0, 24, "bow cannon"},
    {237, 236, 0, -1, 0, 14, "drone's rocket pod"},
    {243, 242, 0, -1, 0, 44, "gun jaw"},
    {244, 243, 0, -1, -56, 24, "port emitter"},
    {244, 243, 1, -1, 56, 24, "starboard emitter"},
};
// The plasma lens (239) rides the bow cannon's muzzle, this far out along the cannon's aim.
inline constexpr int LEVIATHAN_LENS_REACH = 56;
// Where the tower's drones (236) leave it, from the tower's centre.
inline constexpr int LEVIATHAN_LAUNCH_DX = 0, LEVIATHAN_LAUNCH_DY = -8;
// The reactor core under the bow armour, from the fortress's centre.
inline constexpr int LEVIATHAN_REACTOR_DX = 0, LEVIATHAN_REACTOR_DY = 40;

}  // namespace q4::stage2
