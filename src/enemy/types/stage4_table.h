// The types built for stage 4, by type number: name, behaviour, map spawn code and the first
// slot of its search, and starting values (their own start, or what the child creation gives
// them). Where each part sits on its carrier and how big it is: bosses/stage4_parts.h.
#pragma once

#include "enemy/stage4.h"
#include "enemy/stage_types.h"

namespace q4 {

namespace stage4_table {
// Every part of stage 4 is made by the child creation and waits in state 1 for its carrier to
// seat it; all of them sit on their parent until then.
constexpr ChildStart part(int hp, int points, int half_w, int half_h, int layer, int hit_class, int drop_small,
                          int drop_big, int death_sound) {
  return {.state = STATE_STARTING,
          .values = {.hp = hp, .points = points, .half_w = half_w, .half_h = half_h, .layer = layer,
                     .hit_class = hit_class, .drop_small = drop_small, .drop_big = drop_big,
                     .death_sound = death_sound}};
}

inline constexpr TypeRow rows[] = {
    // ---- The storm gunship and the condenser with their parts (stage4_air.cpp)
    {.kind = 122, .name = "storm gunship", .behaviour = type_122_storm_gunship, .code = 34,
     .first_slot = 128,
     .start = {.hp = 1000, .points = 35000, .half_w = 32, .half_h = 64, .layer = LAYER_AIR,
               .hit_class = HIT_SOLID, .drop_small = 10, .drop_big = 1, .death_sound = SLOT_BOOM}},
    {.kind = 123, .name = "lightning coil", .behaviour = type_123_lightning_coil,
     .child = part(400, 4000, 16, 16, LAYER_AIR, HIT_SOLID, 2, 0, SLOT_CRACKLE)},
    {.kind = 129, .name = "condenser", .behaviour = type_129_condenser, .code = 23,
     .first_slot = 128,
     .start = {.hp = 1600, .points = 40000, .half_w = 32, .half_h = 64, .layer = LAYER_AIR,
               .hit_class = HIT_SOLID, .drop_small = 10, .drop_big = 1, .death_sound = SLOT_BOOM}},
    {.kind = 130, .name = "rain pod", .behaviour = type_130_rain_pod,
     .child = part(500, 5000, 16, 24, LAYER_AIR, HIT_SOLID, 3, 0, SLOT_CRACKLE)},

    // ---- Mid-stage boss 131, Dr ロウ's escort, and his combat craft 133 (boss_131.cpp)
    {.kind = 131, .name = "escort leader", .behaviour = type_131_mid_boss, .code = 35,
     .first_slot = 128,
     .start = {.hp = 10000, .points = 0, .half_w = 32, .half_h = 32, .layer = LAYER_AIR, .hit_class = HIT_NONE,
               .drop_small = 0, .drop_big = 0, .death_sound = SLOT_BOOM}},
    {.kind = 132, .name = "escort", .behaviour = type_132_escort,
     .child = part(4000, 70000, 28, 28, LAYER_AIR, HIT_SOLID, 10, 1, SLOT_CRACKLE)},
    {.kind = 133, .name = "combat craft", .behaviour = type_133_combat_craft,
     .child = part(3000, 30000, 48, 48, LAYER_AIR, HIT_NONE, 8, 1, SLOT_BOSS_DOWN)},
    {.kind = 134, .name = "vent", .behaviour = type_134_vent,
     .child = part(400, 8000, 20, 20, LAYER_AIR, HIT_SOLID, 3, 0, SLOT_BOOM)},

    // ---- End boss 270, the storm engine, its parts and its closing form 276 (boss_270.cpp)
    {.kind = 270, .name = "storm engine", .behaviour = type_270_end_boss, .code = 115,
     .first_slot = 64,
     .start = {.hp = 8000, .points = 50000, .half_w = 64, .half_h = 92, .layer = LAYER_AIR,
               .hit_class = HIT_NONE, .drop_small = 10, .drop_big = 1, .death_sound = SLOT_BOSS_DOWN}},
    {.kind = 271, .name = "core plate", .behaviour = type_271_core_plate,
     .child = part(3000, 50000, 64, 64, LAYER_AIR, HIT_SHOOTABLE, 10, 1, SLOT_BOOM)},
    {.kind = 272, .name = "wing pod", .behaviour = type_272_wing_pod,
     .child = part(1000, 5000, 32, 32, LAYER_AIR, HIT_SHOOTABLE, 5, 1, SLOT_BOOM)},
    {.kind = 273, .name = "vane", .behaviour = type_273_vane,
     .child = part(1500, 30000, 32, 32, LAYER_AIR, HIT_SHOOTABLE, 5, 1, SLOT_BOOM)},
    {.kind = 274, .name = "vane coil", .behaviour = type_274_vane_coil,
     .child = part(600, 6000, 12, 12, LAYER_AIR, HIT_SHOOTABLE, 2, 0, SLOT_CRACKLE)},
    {.kind = 275, .name = "vane vent", .behaviour = type_275_vane_vent,
     .child = part(600, 6000, 12, 12, LAYER_AIR, HIT_SHOOTABLE, 2, 0, SLOT_CRACKLE)},
    {.kind = 276, .name = "closing form", .behaviour = type_276_closing_form,
     .child = part(4000, 100000, 64, 64, LAYER_AIR, HIT_NONE, 5, 1, SLOT_BOSS_DOWN)},
    {.kind = 277, .name = "jaw", .behaviour = type_277_jaw,
     .child = part(2000, 50000, 64, 48, LAYER_AIR, HIT_NONE, 8, 1, SLOT_BOSS_DOWN)},
    {.kind = 278, .name = "prong", .behaviour = type_278_prong,
     .child = part(2000, 50000, 64, 48, LAYER_AIR, HIT_NONE, 8, 1, SLOT_BOSS_DOWN)},
    {.kind = 279, .name = "final unit", .behaviour = type_279_final_unit,
     .child = part(2400, 50000, 32, 32, LAYER_AIR, HIT_NONE, 3, 1, SLOT_BOOM)},
    {.kind = 280, .name = "unit emitter", .behaviour = type_280_unit_emitter,
     .child = part(800, 8000, 16, 16, LAYER_AIR, HIT_NONE, 2, 0, SLOT_CRACKLE)},
    {.kind = 281, .name = "port unit", .behaviour = type_281_port_unit,
     .child = part(2000, 50000, 64, 32, LAYER_AIR, HIT_NONE, 4, 1, SLOT_BOOM)},
    {.kind = 282, .name = "condenser cell", .behaviour = type_282_condenser_cell,
     .child = part(800, 8000, 24, 16, LAYER_AIR, HIT_NONE, 2, 0, SLOT_CRACKLE)},
    {.kind = 283, .name = "condenser cell", .behaviour = type_282_condenser_cell,
     .child = part(800, 8000, 24, 16, LAYER_AIR, HIT_NONE, 2, 0, SLOT_CRACKLE)},
    {.kind = 284, .name = "starboard unit", .behaviour = type_284_starboard_unit,
     .child = part(100000, 0, 32, 32, LAYER_AIR, HIT_NONE, 0, 0, SLOT_BOOM)},
    {.kind = 285, .name = "unit pod", .behaviour = type_285_unit_pod,
     .child = part(100000, 0, 32, 32, LAYER_AIR, HIT_NONE, 0, 0, SLOT_BOOM)},
    {.kind = 286, .name = "unit pod", .behaviour = type_285_unit_pod,
     .child = part(100000, 0, 32, 32, LAYER_AIR, HIT_NONE, 0, 0, SLOT_BOOM)},
};
}  // namespace stage4_table

}  // namespace q4
