// Stage 6's machines part by part: where every part sits on the craft that carries it, how big
// each hull and part is, and how far the parts that are not fixed reach. The behaviours seat
// their parts from these tables and the asset builder draws the hulls' mount points and the
// assembled machines from the same numbers, so a part and its picture cannot drift apart. Pure
// data: nothing but constants.
//
// Offsets are pixels from the carrier's centre, x right and y down, with the craft nose down
// (as its picture is drawn). The deck turrets 56 and the wing guns 63 and 64 turn toward their
// aim and are drawn pointing right (angle 0); the great shell 59 and the radar dish 65 spin; the
// hulls and every other part never turn.
#pragma once

#include "enemy/bosses/part_mount.h"

namespace q4::stage6 {

using parts::PartMount;
using parts::find_mount;

// Half sizes (pixels) of a hull or part: its hit box, and the half size its picture is drawn
// around (a picture may reach past its hit box: wings, barrels, the bridge's outriggers).
struct HalfSize {
  int type;
  int hit_w, hit_h;          // the hit box of the type's starting values
  int picture_w, picture_h;  // the drawn picture, centred on the type's position
  const char* name;
};
template <int N>
constexpr const HalfSize* find_size(const HalfSize (&table)[N], int type) {
  for (const HalfSize& h : table)
    if (h.type == type) return &h;
  return nullptr;
}

// ---- The sky battleship 55 -------------------------------------------------------------------
// 768 pixels long, more than a screen: it comes down bow first, fights with its bow guns, moves
// on down to bring its stern and bridge over the screen, and then leaves down the screen.
enum BattleshipChild : int {
  SHIP_TURRET_BOW_LEFT = 0,
  SHIP_TURRET_BOW_RIGHT = 1,
  SHIP_TURRET_MID_LEFT = 2,
  SHIP_TURRET_MID_RIGHT = 3,
  SHIP_BATTERY_LEFT = 4,
  SHIP_BATTERY_RIGHT = 5,
  SHIP_MAIN_GUN = 6,
  SHIP_BRIDGE = 7,
  SHIP_GUNSHIP_LEFT = 8,   // the heavy gunships 66 it launches (they fly on their own)
  SHIP_GUNSHIP_RIGHT = 9,
};
enum MainGunChild : int { GUN_BARREL_LEFT = 0, GUN_BARREL_RIGHT = 1, GUN_SHELL = 2 };
enum BridgeChild : int { BRIDGE_MAST = 0, BRIDGE_WING_LEFT = 1, BRIDGE_WING_RIGHT = 2 };
enum MastChild : int { MAST_DISH = 0 };

inline constexpr PartMount battleship[] = {
    {56, 55, SHIP_TURRET_BOW_LEFT, -1, -48, 168, "bow deck turret, left"},
    {56, 55, SHIP_TURRET_BOW_RIGHT, -1, 48, 168, "bow deck turret, right"},
    {56, 55, SHIP_TURRET_MID_LEFT, -1, -48, 48, "mid deck turret, left"},
    {56, 55, SHIP_TURRET_MID_RIGHT, -1, 48, 48, "mid deck turret, right"},
    {57, 55, SHIP_BATTERY_LEFT, -1, -80, -48, "broadside battery, left beam"},
    {57, 55, SHIP_BATTERY_RIGHT, -1, 80, -48, "broadside battery, right beam"},
    {58, 55, SHIP_MAIN_GUN, -1, 0, 280, "main gun turret, on the bow"},
    {61, 55, SHIP_BRIDGE, -1, 0, -200, "bridge tower, astern"},
    {60, 58, GUN_BARREL_LEFT, -1, -16, 48, "main gun's left barrel"},
    {60, 58, GUN_BARREL_RIGHT, -1, 16, 48, "main gun's right barrel"},
    {62, 61, BRIDGE_MAST, -1, 0, -72, "radar mast, on the bridge roof"},
    {63, 61, BRIDGE_WING_LEFT, -1, -112, 48, "bridge's left wing gun"},
    {64, 61, BRIDGE_WING_RIGHT, -1, 112, 48, "bridge's right wing gun"},
    {65, 62, MAST_DISH, -1, 0, -28, "radar dish, atop the mast"},
};
// Where the main gun's great shells 59 leave it (from the gun's centre, between the barrels'
// muzzles) and where the gunships 66 leave the hangar amidships.
inline constexpr int MAIN_GUN_MUZZLE_Y = 88;
inline constexpr int HANGAR_Y = -112;

inline constexpr HalfSize battleship_sizes[] = {
    {55, 96, 384, 112, 400, "sky battleship"},
    {56, 24, 24, 28, 28, "deck turret"},
    {57, 32, 48, 32, 48, "broadside battery"},
    {58, 48, 48, 48, 48, "main gun turret"},
    {59, 16, 16, 16, 16, "great shell"},
    {60, 12, 32, 12, 32, "gun barrel"},
    {61, 144, 192, 144, 192, "bridge tower"},
    {62, 24, 40, 24, 40, "radar mast"},
    {63, 32, 32, 32, 32, "left wing gun"},
    {64, 32, 32, 32, 32, "right wing gun"},
    {65, 32, 16, 32, 16, "radar dish"},
};

// ---- End boss 300, the black-wing flagship ---------------------------------------------------
// ゼノン's flagship comes down docked on its armoured hull 301; the hull casts off and fights
// with its two flank cannons 303 (each with a barrel 304) until its core 302 breaks out of it.
// The pods 305 are sent out from the flagship itself in its last phase.
enum FlagshipChild : int { FLAGSHIP_HULL = 0, FLAGSHIP_POD = 1 };  // pods reuse child 1
enum HullChild : int { HULL_CANNON_LEFT = 0, HULL_CANNON_RIGHT = 1, HULL_CORE = 2 };
enum CannonChild : int { CANNON_BARREL = 0 };

inline constexpr PartMount flagship[] = {
    {301, 300, FLAGSHIP_HULL, -1, 0, 112, "armoured hull, the flagship docked on top of it"},
    {303, 301, HULL_CANNON_LEFT, -1, -112, 40, "hull's left flank cannon"},
    {303, 301, HULL_CANNON_RIGHT, -1, 112, 40, "hull's right flank cannon"},
    {302, 301, HULL_CORE, -1, 0, 0, "core, inside the hull"},
    {304, 303, CANNON_BARREL, -1, 0, 40, "flank cannon's barrel"},
};

inline constexpr HalfSize flagship_sizes[] = {
    {300, 32, 48, 48, 56, "black-wing flagship"},
    {301, 96, 128, 128, 128, "armoured hull"},
    {302, 96, 128, 96, 128, "core"},
    {303, 32, 32, 32, 32, "flank cannon"},
    {304, 16, 24, 16, 24, "cannon barrel"},
    {305, 32, 32, 32, 32, "pod"},
};

}  // namespace q4::stage6
