// Stage 4's machines part by part: where every part sits on the craft that carries it, how big
// each is and how far its moving parts reach. The behaviours seat their parts from these tables
// and the asset builder draws the hulls' sockets and the assembled machines from the same
// numbers, so a part and its picture cannot drift apart. Pure data: nothing but constants.
//
// Offsets are pixels from the carrier's centre, x right and y down, with the craft nose down
// (as its picture is drawn, before any turn).
#pragma once

#include "enemy/bosses/part_mount.h"

namespace q4::stage4 {

using parts::PartMount;
using parts::find_mount;

// How big a type is: its hit box (half sizes, pixels) and the picture drawn for it (its set on
// the stage's enemy or boss sheet). Pictures of sets without a type of their own (17, 125..128)
// are other looks of the types that use them (see `looks` below).
struct PartSize {
  int type;
  int half_w, half_h;
  int picture_w, picture_h;
};

// ---- The stage's fliers ------------------------------------------------------------------------
enum GunshipChild : int { GUNSHIP_COIL = 0 };
enum CondenserChild : int { CONDENSER_POD_LEFT = 0, CONDENSER_POD_RIGHT = 1 };
inline constexpr PartMount small_craft[] = {
    {123, 122, GUNSHIP_COIL, -1, 0, -40, "lightning coil on the storm gunship's back"},
    {130, 129, CONDENSER_POD_LEFT, -1, -44, 16, "left rain pod under the condenser's wing"},
    {130, 129, CONDENSER_POD_RIGHT, -1, 44, 16, "right rain pod under the condenser's wing"},
};

// ---- Mid-stage boss 131, Dr ロウ's escort, and his combat craft 133 ---------------------------
enum EscortChild : int { ESCORT_LEFT = 0, ESCORT_RIGHT = 1, ESCORT_REAR = 2 };
enum CraftChild : int { CRAFT_VENT_LEFT = 0, CRAFT_VENT_RIGHT = 1 };
inline constexpr PartMount escort[] = {
    // The escorts' places in formation around the leader (they fly free, but return here).
    {132, 131, ESCORT_LEFT, -1, -96, -24, "left escort in formation"},
    {132, 131, ESCORT_RIGHT, -1, 96, -24, "right escort in formation"},
    {132, 131, ESCORT_REAR, -1, 0, -80, "rear escort in formation"},
    {134, 133, CRAFT_VENT_LEFT, -1, -52, 8, "left vent of the combat craft"},
    {134, 133, CRAFT_VENT_RIGHT, -1, 52, 8, "right vent of the combat craft"},
};
// In the fight the three escorts circle the leader on this ring, a third of a turn apart.
inline constexpr int ESCORT_RING = 112;

// ---- End boss 270, the storm engine, and its closing form 276 ---------------------------------
enum EngineChild : int {
  ENGINE_CORE = 0,       // 271, the armour plate over the core
  ENGINE_WING_LEFT = 1,  // 272
  ENGINE_WING_RIGHT = 2,
  ENGINE_VANE_FIRST = 3,  // 273, eight of them, children 3..10, round the ring
  ENGINE_VANES = 8,
  ENGINE_FINAL_UNIT = 11,      // 279
  ENGINE_PORT_UNIT = 12,       // 281
  ENGINE_STARBOARD_UNIT = 13,  // 284
};
inline constexpr PartMount engine[] = {
    {271, 270, ENGINE_CORE, -1, 0, 48, "core plate, over the lower hull"},
    {272, 270, ENGINE_WING_LEFT, -1, -96, -8, "left wing pod"},
    {272, 270, ENGINE_WING_RIGHT, -1, 96, -8, "right wing pod"},
    // The ring of vanes at rest (it turns slowly about the hull's centre; vane k sits at the
    // ring angle 128 k + 64 on the ellipse ENGINE_RING_X x ENGINE_RING_Y).
    {273, 270, 3, -1, 118, 41, "vane 0 of the ring"},
    {273, 270, 4, -1, 49, 99, "vane 1 of the ring"},
    {273, 270, 5, -1, -49, 99, "vane 2 of the ring"},
    {273, 270, 6, -1, -118, 41, "vane 3 of the ring"},
    {273, 270, 7, -1, -118, -41, "vane 4 of the ring"},
    {273, 270, 8, -1, -49, -99, "vane 5 of the ring"},
    {273, 270, 9, -1, 49, -99, "vane 6 of the ring"},
    {273, 270, 10, -1, 118, -41, "vane 7 of the ring"},
    // The three units of the second half fly on their own; their own parts hang below them.
    {280, 279, 0, -1, 0, 40, "emitter under the final unit"},
    {282, 281, 0, -1, 0, 40, "first condenser under the port unit"},
    {283, 282, 0, -1, 0, 32, "second condenser under the first"},
    {285, 284, 0, -1, 0, 48, "first pod under the starboard unit"},
    {286, 285, 0, -1, 0, 48, "second pod under the first"},
    // The closing form: its jaw below it, the prong below the jaw.
    {277, 276, 0, -1, 0, 52, "jaw under the closing form"},
    {278, 277, 0, -1, 0, 48, "prong under the jaw"},
};
inline constexpr int ENGINE_RING_X = 128, ENGINE_RING_Y = 108;  // the ellipse of the vanes
inline constexpr int ENGINE_RING_TURN = 1;                     // per frame, 1024ths of a turn
// Each vane carries a coil 274 (even vanes) or a vent 275 (odd vanes) this far further out,
// along the line from the hull's centre through the vane.
inline constexpr int ENGINE_VANE_TIP = 28;
// Where the units of the second half wait (pixels from the centre line and the top edge).
inline constexpr int STARBOARD_STATION_X = -150, STARBOARD_STATION_Y = 330;
inline constexpr int PORT_STATION_X = 150, PORT_STATION_Y = 330;
inline constexpr int FINAL_STATION_Y = 64;

inline constexpr PartSize sizes[] = {
    {122, 32, 64, 64, 128}, {123, 16, 16, 32, 32},   {129, 32, 64, 64, 128}, {130, 16, 24, 32, 48},
    {131, 32, 32, 64, 64},  {132, 28, 28, 64, 64},   {133, 48, 48, 128, 128}, {134, 20, 20, 48, 48},
    {270, 64, 92, 160, 224}, {271, 64, 64, 128, 96}, {272, 32, 32, 64, 96},  {273, 32, 32, 64, 64},
    {274, 12, 12, 32, 32},  {275, 12, 12, 32, 32},   {276, 64, 64, 128, 128}, {277, 64, 48, 128, 96},
    {278, 64, 48, 128, 96}, {279, 32, 32, 96, 96},   {280, 16, 16, 48, 48},  {281, 64, 32, 128, 96},
    {282, 24, 16, 64, 48},  {283, 24, 16, 64, 48},   {284, 32, 32, 96, 96},  {285, 32, 32, 64, 64},
    {286, 32, 32, 64, 64},
};

// Picture sets that are other looks of a type: the type switches `sprite` to the set while it
// is in that state.
struct Look {
  int set, type;
  const char* when;
};
inline constexpr Look looks[] = {
    {17, 122, "the storm gunship's burning wreck, while it dies"},
    {125, 123, "the lightning coil charged, for the frames before it discharges"},
    {126, 130, "the rain pod open, while it sprays"},
    {127, 132, "an escort with its wings swept back, on its attack run"},
    {128, 133, "the combat craft with its vents glowing, once it can be shot"},
};

}  // namespace q4::stage4
