// The types built for stage 6, by type number: name, behaviour, map spawn code and the first
// slot of its search, and starting values (their own start, or what the child creation gives
// them). Where each part sits on its carrier and how big it is drawn: bosses/stage6_parts.h.
#pragma once

#include "enemy/stage6.h"
#include "enemy/stage_types.h"

namespace q4 {

namespace stage6_table {
// Every part of stage 6 is made by the child creation and waits in state 1 for its carrier to
// seat it.
constexpr ChildStart part(int hp, int points, int half_w, int half_h, int layer, int hit_class, int drop_small,
                          int drop_big, int death_sound) {
  return {.state = STATE_STARTING,
          .values = {.hp = hp, .points = points, .half_w = half_w, .half_h = half_h, .layer = layer,
                     .hit_class = hit_class, .drop_small = drop_small, .drop_big = drop_big,
                     .death_sound = death_sound}};
}

inline constexpr TypeRow rows[] = {
    // ---- The sky battleship and its parts (stage6_battleship.cpp). Its deck fittings can be
    // shot but flown over; its great shells cannot.
    {.kind = 55, .name = "sky battleship", .behaviour = type_55_battleship, .code = 165, .first_slot = 64,
     .start = {.hp = 10000, .points = 1000000, .half_w = 96, .half_h = 384, .layer = LAYER_AIR,
               .hit_class = HIT_NONE, .drop_small = 32, .drop_big = 1, .death_sound = SLOT_BOSS_DOWN}},
    {.kind = 56, .name = "deck turret", .behaviour = type_56_deck_turret,
     .child = part(600, 10000, 24, 24, LAYER_AIR, HIT_SHOOTABLE, 2, 0, SLOT_CRACKLE)},
    {.kind = 57, .name = "broadside battery", .behaviour = type_57_broadside_battery,
     .child = part(1200, 20000, 32, 48, LAYER_AIR, HIT_SHOOTABLE, 4, 1, SLOT_BOOM)},
    {.kind = 58, .name = "main gun turret", .behaviour = type_58_main_gun,
     .child = part(2500, 50000, 48, 48, LAYER_AIR, HIT_SHOOTABLE, 6, 1, SLOT_BOOM)},
    {.kind = 59, .name = "great shell", .behaviour = type_59_great_shell,
     .child = part(120, 2000, 16, 16, LAYER_AIR, HIT_SOLID, 1, 0, SLOT_CRACKLE)},
    {.kind = 60, .name = "gun barrel", .behaviour = type_60_gun_barrel,
     .child = part(800, 8000, 12, 32, LAYER_AIR, HIT_SHOOTABLE, 2, 0, SLOT_CRACKLE)},
    {.kind = 61, .name = "bridge tower", .behaviour = type_61_bridge,  // armour until its wing guns fall
     .child = part(3500, 20000, 144, 192, LAYER_AIR, HIT_NONE, 8, 1, SLOT_BOOM)},
    {.kind = 62, .name = "radar mast", .behaviour = type_62_radar_mast,
     .child = part(1500, 15000, 24, 40, LAYER_AIR, HIT_SHOOTABLE, 3, 0, SLOT_BOOM)},
    {.kind = 63, .name = "left wing gun", .behaviour = type_63_wing_gun,
     .child = part(1000, 10000, 32, 32, LAYER_AIR, HIT_SHOOTABLE, 3, 0, SLOT_CRACKLE)},
    {.kind = 64, .name = "right wing gun", .behaviour = type_64_wing_gun,
     .child = part(1000, 10000, 32, 32, LAYER_AIR, HIT_SHOOTABLE, 3, 0, SLOT_CRACKLE)},
    {.kind = 65, .name = "radar dish", .behaviour = type_65_radar_dish,
     .child = part(600, 8000, 32, 16, LAYER_AIR, HIT_SHOOTABLE, 2, 0, SLOT_CRACKLE)},

    // ---- End boss 300, the black-wing flagship, and its parts (boss_300.cpp)
    {.kind = 300, .name = "black-wing flagship", .behaviour = type_300_end_boss, .code = 117, .first_slot = 64,
     .start = {.hp = 20000, .points = 1000000, .half_w = 32, .half_h = 48, .layer = LAYER_AIR,
               .hit_class = HIT_NONE, .drop_small = 32, .drop_big = 1, .death_sound = SLOT_BOSS_DOWN}},
    {.kind = 301, .name = "armoured hull", .behaviour = type_301_hull,
     .child = part(10000, 100000, 96, 128, LAYER_AIR, HIT_NONE, 8, 1, SLOT_BOOM)},
    {.kind = 302, .name = "core", .behaviour = type_302_core,
     .child = part(7000, 100000, 96, 128, LAYER_AIR, HIT_NONE, 8, 1, SLOT_BOOM)},
    {.kind = 303, .name = "flank cannon", .behaviour = type_303_flank_cannon,
     .child = part(2500, 30000, 32, 32, LAYER_AIR, HIT_SOLID, 4, 1, SLOT_BOOM)},
    {.kind = 304, .name = "cannon barrel", .behaviour = type_304_cannon_barrel,
     .child = part(1200, 10000, 16, 24, LAYER_AIR, HIT_SOLID, 2, 0, SLOT_CRACKLE)},
    {.kind = 305, .name = "pod", .behaviour = type_305_pod,
     .child = part(30, 100, 32, 32, LAYER_AIR, HIT_NONE, 0, 0, SLOT_CRACKLE)},
};
}  // namespace stage6_table

}  // namespace q4
