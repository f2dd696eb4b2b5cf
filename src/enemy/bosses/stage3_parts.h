// Stage 3's machines part by part: where every part sits on the craft that carries it and what
// it is called. The behaviours seat their parts from these tables and the asset builder draws
// the hulls' mount points and the assembled machines from the same numbers, so a part and its
// picture cannot drift apart. Pure data: nothing but constants.
//
// Offsets are pixels from the carrier's centre, x right and y down, with the craft nose down
// (as its picture is drawn, before any turn; the storm ray's picture points nose up and is
// turned by the game, its mounts are still given nose down).
#pragma once

#include "enemy/bosses/part_mount.h"

namespace q4::stage3 {

using parts::PartMount;
using parts::find_mount;

// ---- The tower's craft -----------------------------------------------------------------------
enum FrigateChild : int { FRIGATE_POD_A = 0, FRIGATE_POD_B = 1, FRIGATE_LANCE = 2 };
enum LiftChild : int { LIFT_CARGO = 0, LIFT_TOWER_LEFT = 1, LIFT_TOWER_RIGHT = 2, LIFT_ROOF_GUN = 3 };
inline constexpr PartMount small_craft[] = {
    {105, 103, FRIGATE_LANCE, -1, 0, 40, "frigate's lance, under the hull"},
    {111, 110, LIFT_CARGO, -1, 0, 16, "cargo in the lift's cage"},
    {112, 110, LIFT_TOWER_LEFT, -1, -88, 24, "left flak tower"},
    {112, 110, LIFT_TOWER_RIGHT, -1, 88, 24, "right flak tower"},
    {114, 110, LIFT_ROOF_GUN, -1, 0, -36, "lift's roof gun"},
};
// The frigate's two pods circle its hull this far out.
inline constexpr int FRIGATE_ORBIT = 72;

// ---- Mid-stage boss 115, the storm ray -------------------------------------------------------
enum RayChild : int { RAY_WING_LEFT = 0, RAY_WING_RIGHT = 1, RAY_PROW = 2, RAY_TAIL = 3 };
inline constexpr PartMount storm_ray[] = {
    {116, 115, RAY_WING_LEFT, -1, -72, -8, "left wing cannon"},
    {116, 115, RAY_WING_RIGHT, -1, 72, -8, "right wing cannon"},
    {117, 115, RAY_PROW, -1, 0, 44, "prow, at its nose"},
    {119, 115, RAY_TAIL, -1, 0, -56, "root of the tail, behind it"},
};
// The tail: five links, each this far behind the one before.
inline constexpr int RAY_TAIL_LINKS = 5, RAY_TAIL_GAP = 28;
// The ray's picture is one enemy-sheet cell drawn at this many times its size.
inline constexpr int RAY_SCALE = 2;

// ---- End boss 250, the tower guardian, and its second form 261 --------------------------------
enum GuardianChild : int {
  GUARDIAN_ARM_LEFT = 0,
  GUARDIAN_ARM_RIGHT = 1,
  GUARDIAN_CHAIN = 2,
  GUARDIAN_PYLON_LEFT = 3,
  GUARDIAN_PYLON_RIGHT = 4,
  GUARDIAN_GUN_LEFT = 5,
  GUARDIAN_GUN_RIGHT = 6,
};
inline constexpr PartMount guardian[] = {
    {253, 250, GUARDIAN_CHAIN, -1, 0, 88, "root of the chain, under the guardian"},
    {256, 250, GUARDIAN_PYLON_LEFT, -1, -80, -16, "left pylon, docked"},
    {256, 250, GUARDIAN_PYLON_RIGHT, -1, 80, -16, "right pylon, docked"},
    {259, 250, GUARDIAN_GUN_LEFT, -1, -64, 48, "left side gun, docked"},
    {259, 250, GUARDIAN_GUN_RIGHT, -1, 64, 48, "right side gun, docked"},
    {257, 256, 0, -1, 0, -40, "first rocket cell on its pylon"},
    {262, 261, 0, -1, 0, -8, "shell over the second form"},
    {263, 262, 0, -1, 0, 56, "crown below the shell"},
};
// Parts placed along a heading rather than at a fixed point (pixels; angles in 1024ths).
inline constexpr int GUARDIAN_ARM_REACH = 60, GUARDIAN_ARM_TURN = 320;  // arms: out at the heading +-320
inline constexpr int GUARDIAN_CANNON_REACH = 40;  // arm cannon: this much further out along the arm
inline constexpr int GUARDIAN_LINK_GAP = 28;      // chain links and the flail
inline constexpr int GUARDIAN_CELL_GAP = 40;      // rocket cells: each below the one before
inline constexpr int GUARDIAN_BARREL_REACH = 32;  // barrel: along its side gun's heading

}  // namespace q4::stage3
