// The types built for stage 3, by type number: name, behaviour, map spawn code and the first
// slot of its search, and starting values (their own start, or what the child creation gives
// them). Where each part sits on its carrier: bosses/stage3_parts.h.
#pragma once

#include "enemy/stage3.h"
#include "enemy/stage_types.h"

namespace q4 {

namespace stage3_table {
// Every part of stage 3 is made by the child creation and waits in state 1 for its carrier to
// seat it; all of them sit on their parent until then.
constexpr ChildStart part(int hp, int points, int half_w, int half_h, int layer, int hit_class, int drop_small,
                          int drop_big, int death_sound) {
  return {.state = STATE_STARTING,
          .values = {.hp = hp, .points = points, .half_w = half_w, .half_h = half_h, .layer = layer,
                     .hit_class = hit_class, .drop_small = drop_small, .drop_big = drop_big,
                     .death_sound = death_sound}};
}

inline constexpr TypeRow rows[] = {
    // ---- The orbit frigate and its parts (stage3_air.cpp)
    {.kind = 103, .name = "orbit frigate", .behaviour = type_103_orbit_frigate, .code = 19, .first_slot = 128,
     .start = {.hp = 500, .points = 15000, .half_w = 48, .half_h = 48, .layer = LAYER_AIR,
               .hit_class = HIT_NONE, .drop_small = 8, .drop_big = 1, .death_sound = SLOT_BOOM}},
    {.kind = 104, .name = "orbit pod", .behaviour = type_104_orbit_pod,
     .child = part(300, 3000, 16, 16, LAYER_AIR, HIT_SOLID, 1, 0, SLOT_CRACKLE)},
    {.kind = 105, .name = "lance", .behaviour = type_105_lance,
     .child = part(400, 4000, 16, 24, LAYER_AIR, HIT_SOLID, 2, 0, SLOT_CRACKLE)},

    // ---- The freight lift and its parts (stage3_ground.cpp)
    {.kind = 110, .name = "freight lift", .behaviour = type_110_freight_lift, .code = 21, .first_slot = 128,
     .start = {.hp = 500, .points = 20000, .half_w = 64, .half_h = 64, .layer = LAYER_GROUND,
               .hit_class = HIT_NONE, .drop_small = 10, .drop_big = 1, .death_sound = SLOT_BOOM}},
    {.kind = 111, .name = "cargo", .behaviour = type_111_cargo,
     .child = part(200, 100000, 48, 48, LAYER_GROUND, HIT_NONE, 2, 1, SLOT_CRACKLE)},
    {.kind = 112, .name = "flak tower", .behaviour = type_112_flak_tower,
     .child = part(400, 4000, 24, 32, LAYER_GROUND, HIT_SHOOTABLE, 2, 0, SLOT_CRACKLE)},
    {.kind = 113, .name = "flak shell", .behaviour = type_113_flak_shell,
     .child = part(60, 1000, 16, 16, LAYER_AIR, HIT_SOLID, 1, 0, SLOT_POP)},
    {.kind = 114, .name = "roof gun", .behaviour = type_114_roof_gun, .made_directly = true},  // made directly by 110

    // ---- Mid-stage boss 115, the storm ray, its parts and ミラ's escape craft (boss_115.cpp)
    {.kind = 115, .name = "storm ray", .behaviour = type_115_mid_boss, .code = 33, .first_slot = 128,
     .start = {.hp = 3000, .points = 15000, .half_w = 48, .half_h = 48, .layer = LAYER_AIR,
               .hit_class = HIT_NONE, .drop_small = 8, .drop_big = 1, .death_sound = SLOT_BOSS_DOWN}},
    {.kind = 116, .name = "wing cannon", .behaviour = type_116_wing_cannon,
     .child = part(900, 8000, 32, 32, LAYER_AIR, HIT_NONE, 3, 0, SLOT_BOOM)},
    {.kind = 117, .name = "prow", .behaviour = type_117_prow,  // the lock
     .child = part(1500, 15000, 32, 24, LAYER_AIR, HIT_NONE, 4, 1, SLOT_BOOM)},
    {.kind = 118, .name = "dart", .behaviour = type_118_dart,
     .child = part(40, 300, 12, 12, LAYER_AIR, HIT_SOLID, 0, 0, SLOT_POP)},
    {.kind = 119, .name = "tail link", .behaviour = type_119_tail_link,
     .child = part(400, 3000, 16, 16, LAYER_AIR, HIT_NONE, 1, 0, SLOT_CRACKLE)},
    {.kind = 120, .name = "escape craft", .behaviour = type_120_escape_craft,  // also from 261; kept full
     .child = part(1000, 0, 32, 32, LAYER_AIR, HIT_NONE, 0, 0, SLOT_BOOM)},

    // ---- End boss 250, the tower guardian, and its parts (boss_250.cpp)
    {.kind = 250, .name = "tower guardian", .behaviour = type_250_end_boss, .code = 114, .first_slot = 128,
     .start = {.hp = 15000, .points = 50000, .half_w = 64, .half_h = 92, .layer = LAYER_AIR,
               .hit_class = HIT_NONE, .drop_small = 10, .drop_big = 1, .death_sound = SLOT_BOSS_DOWN}},
    {.kind = 251, .name = "arm", .behaviour = type_251_arm,
     .child = part(2000, 50000, 64, 64, LAYER_AIR, HIT_NONE, 5, 1, SLOT_BOOM)},
    {.kind = 252, .name = "arm cannon", .behaviour = type_252_arm_cannon,
     .child = part(1500, 50000, 64, 64, LAYER_AIR, HIT_NONE, 5, 1, SLOT_BOOM)},
    // The links' hit points come from the link that makes them.
    {.kind = 253, .name = "chain link", .behaviour = type_253_chain_link,
     .child = part(0, 2000, 16, 16, LAYER_AIR, HIT_SOLID, 3, 0, SLOT_BOOM)},
    {.kind = 254, .name = "flail", .behaviour = type_254_flail,
     .child = part(2000, 10000, 16, 16, LAYER_AIR, HIT_SOLID, 3, 1, SLOT_BOOM)},
    {.kind = 255, .name = "spark drone", .behaviour = type_255_spark_drone,
     .child = part(60, 500, 16, 16, LAYER_AIR, HIT_SOLID, 0, 0, SLOT_POP)},
    {.kind = 256, .name = "pylon", .behaviour = type_256_pylon,
     .child = part(1500, 50000, 32, 64, LAYER_AIR, HIT_NONE, 5, 1, SLOT_BOOM)},
    {.kind = 257, .name = "rocket cell", .behaviour = type_257_rocket_cell,
     .child = part(600, 6000, 16, 16, LAYER_AIR, HIT_SOLID, 2, 0, SLOT_CRACKLE)},
    {.kind = 259, .name = "side gun", .behaviour = type_259_side_gun,
     .child = part(1000, 5000, 32, 32, LAYER_AIR, HIT_SOLID, 4, 1, SLOT_BOOM)},
    {.kind = 260, .name = "gun barrel", .behaviour = type_260_gun_barrel,
     .child = part(800, 5000, 16, 16, LAYER_AIR, HIT_SOLID, 4, 1, SLOT_BOOM)},

    // ---- Its second form 261 and that one's parts (boss_250.cpp)
    {.kind = 261, .name = "guardian's second form", .behaviour = type_261_second_form,
     .child = part(4500, 100000, 64, 64, LAYER_AIR, HIT_NONE, 5, 1, SLOT_BOSS_DOWN)},
    {.kind = 262, .name = "shell", .behaviour = type_262_shell,
     .child = part(2800, 10000, 64, 48, LAYER_AIR, HIT_NONE, 16, 1, SLOT_BOSS_DOWN)},
    {.kind = 263, .name = "crown", .behaviour = type_263_crown,
     .child = part(3000, 10000, 64, 48, LAYER_AIR, HIT_NONE, 16, 1, SLOT_BOSS_DOWN)},
};
}  // namespace stage3_table

}  // namespace q4
