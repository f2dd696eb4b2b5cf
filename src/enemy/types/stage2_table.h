// The types built for stage 2, by type number: name, behaviour, map spawn code and the first
// slot of its search, and starting values (their own start, or what the child creation gives
// them). Where each part sits on its carrier: bosses/stage2_parts.h.
#pragma once

#include "enemy/stage2.h"
#include "enemy/stage_types.h"

namespace q4 {

namespace stage2_table {
// Every part of stage 2 is made by the child creation and waits in state 1 for its carrier to
// seat it; all of them sit on their parent until then.
constexpr ChildStart part(int hp, int points, int half_w, int half_h, int layer, int hit_class, int drop_small,
                          int drop_big, int death_sound) {
  // Always sets the state to STATE_STARTING and passes the nine arguments into the values in the
  // order given. For example, part(300, 2000, 24, 24, LAYER_GROUND, HIT_SHOOTABLE, 1, 0,
  // SLOT_CRACKLE) gives the twin gun 300 hp, 2000 points, 24 and 24 as half sizes on the ground
  // layer, shootable, one small drop, no big drop and the crackle as its death sound. The
  // designators must keep the declaration order of the members they name, or the initialiser does
  // not compile. Being constexpr, the function can be called inside the constant table below.
  return {.state = STATE_STARTING,
          .values = {.hp = hp, .points = points, .half_w = half_w, .half_h = half_h, .layer = layer,
                     .hit_class = hit_class, .drop_small = drop_small, .drop_big = drop_big,
                     .death_sound = death_sound}};
}

// One row per stage 2 type, grouped by the file holding its behaviour, so kinds do not run in
// order (35 follows 101). A row with a map code gets its own .start, and a part gets .child from
// part(). 26 has neither; it is marked made_directly because type 25 creates it with make_part
// from the slot after its own. Carriers 27, 29 and 32 start at HIT_NONE and become hittable only
// once open_when_part_gone finds their part gone. 25 starts shootable, and its behaviour never
// changes that. Being inline, the array is a single object across all files that include this
// header.
inline constexpr TypeRow rows[] = {
    // ---- The harbour's craft and their guns (stage2_ground.cpp)
    {.kind = 16, .name = "mortar pit", .behaviour = type_16_mortar_pit, .code = 134,
     .start = {.hp = 600, .points = 10000, .half_w = 32, .half_h = 32, .layer = LAYER_GROUND,
               .hit_class = HIT_NONE, .drop_small = 1, .drop_big = 0, .death_sound = SLOT_CRACKLE}},
    {.kind = 25, .name = "rocket battery", .behaviour = type_25_rocket_battery, .code = 163,
     .start = {.hp = 800, .points = 10000, .half_w = 64, .half_h = 64, .layer = LAYER_GROUND,
               .hit_class = HIT_SHOOTABLE, .drop_small = 8, .drop_big = 1, .death_sound = SLOT_BOOM}},
    {.kind = 26, .name = "rocket head", .behaviour = type_26_rocket_head,  // made directly by 25
     .start = {.hp = 300, .points = 3000, .half_w = 32, .half_h = 32, .layer = LAYER_GROUND,
               .hit_class = HIT_SHOOTABLE, .drop_small = 1, .drop_big = 0, .death_sound = SLOT_CRACKLE}, .made_directly = true},
    {.kind = 27, .name = "sea battery", .behaviour = type_27_sea_battery, .code = 178, .first_slot = 96,
     .start = {.hp = 1000, .points = 3000, .half_w = 64, .half_h = 64, .layer = LAYER_GROUND,
               .hit_class = HIT_NONE, .drop_small = 5, .drop_big = 1, .death_sound = SLOT_BOOM}},
    {.kind = 28, .name = "twin gun", .behaviour = type_28_twin_gun,
     .child = part(300, 2000, 24, 24, LAYER_GROUND, HIT_SHOOTABLE, 1, 0, SLOT_CRACKLE)},
    {.kind = 29, .name = "gunboat", .behaviour = type_29_gunboat, .code = 177, .first_slot = 96,
     .start = {.hp = 800, .points = 15000, .half_w = 64, .half_h = 80, .layer = LAYER_GROUND,
               .hit_class = HIT_NONE, .drop_small = 5, .drop_big = 1, .death_sound = SLOT_BOOM}},
    {.kind = 30, .name = "deck gun", .behaviour = type_30_deck_gun,
     .child = part(500, 3000, 32, 32, LAYER_GROUND, HIT_SHOOTABLE, 2, 0, SLOT_CRACKLE)},
    {.kind = 31, .name = "radar mast", .behaviour = type_31_radar_mast,
     .child = part(150, 1000, 16, 16, LAYER_GROUND, HIT_SHOOTABLE, 1, 0, SLOT_POP)},
    {.kind = 32, .name = "submarine", .behaviour = type_32_submarine, .code = 176, .first_slot = 96,
     .start = {.hp = 800, .points = 20000, .half_w = 64, .half_h = 80, .layer = LAYER_GROUND,
               .hit_class = HIT_NONE, .drop_small = 5, .drop_big = 1, .death_sound = SLOT_BOOM}},
    {.kind = 33, .name = "missile hatches", .behaviour = type_33_missile_hatches,
     .child = part(400, 3000, 48, 32, LAYER_GROUND, HIT_NONE, 2, 0, SLOT_CRACKLE)},
    {.kind = 34, .name = "missile tube", .behaviour = type_34_missile_tube,
     .child = part(120, 1000, 16, 24, LAYER_GROUND, HIT_NONE, 1, 0, SLOT_POP)},

    // ---- The air convoy (stage2_air.cpp)
    {.kind = 90, .name = "drone", .behaviour = type_90_drone,
     .child = part(30, 300, 16, 16, LAYER_AIR, HIT_SOLID, 0, 0, SLOT_POP)},
    {.kind = 97, .name = "convoy flagship", .behaviour = type_97_convoy_flagship, .code = 17,
     .start = {.hp = 1500, .points = 8000, .half_w = 32, .half_h = 64, .layer = LAYER_AIR,
               .hit_class = HIT_NONE, .drop_small = 8, .drop_big = 1, .death_sound = SLOT_BOSS_DOWN}},
    {.kind = 98, .name = "cargo barge", .behaviour = type_98_cargo_barge,
     .child = part(1000, 80000, 32, 48, LAYER_AIR, HIT_SOLID, 5, 1, SLOT_BOOM)},
    {.kind = 99, .name = "escort gunship", .behaviour = type_99_escort_gunship,
     .child = part(120, 2000, 24, 48, LAYER_AIR, HIT_SOLID, 1, 0, SLOT_CRACKLE)},
    {.kind = 100, .name = "drone tender", .behaviour = type_100_drone_tender,
     .child = part(600, 20000, 48, 64, LAYER_AIR, HIT_SOLID, 3, 1, SLOT_BOOM)},
    {.kind = 101, .name = "bomber", .behaviour = type_101_bomber,
     .child = part(400, 10000, 48, 48, LAYER_AIR, HIT_SOLID, 2, 1, SLOT_BOOM)},

    // ---- Mid-stage boss 35, the cruiser TRIDENT, and its parts (bosses/boss_035.cpp)
    {.kind = 35, .name = "cruiser", .behaviour = type_35_cruiser, .code = 179, .first_slot = 128,
     .start = {.hp = 2000, .points = 20000, .half_w = 64, .half_h = 80, .layer = LAYER_GROUND,
               .hit_class = HIT_NONE, .drop_small = 5, .drop_big = 1, .death_sound = SLOT_BOSS_DOWN}},
    {.kind = 36, .name = "main turret", .behaviour = type_36_main_turret,
     .child = part(800, 5000, 32, 32, LAYER_GROUND, HIT_NONE, 3, 0, SLOT_BOOM)},
    {.kind = 37, .name = "armoured bridge", .behaviour = type_37_bridge,
     .child = part(1200, 10000, 44, 56, LAYER_GROUND, HIT_SHOOTABLE, 4, 1, SLOT_BOOM)},
    {.kind = 38, .name = "fire-control radar", .behaviour = type_38_radar,
     .child = part(300, 2000, 16, 16, LAYER_GROUND, HIT_SHOOTABLE, 1, 0, SLOT_CRACKLE)},
    {.kind = 39, .name = "mine mortar", .behaviour = type_39_mine_mortar,
     .child = part(300, 2000, 20, 20, LAYER_GROUND, HIT_SHOOTABLE, 1, 0, SLOT_CRACKLE)},
    {.kind = 40, .name = "sea mine", .behaviour = type_40_sea_mine,
     .child = part(30, 100, 12, 12, LAYER_GROUND, HIT_SHOOTABLE, 0, 0, SLOT_POP)},
    // The pilot's craft, also from 242: kept at full strength.
    {.kind = 41, .name = "escape craft", .behaviour = type_41_escape_craft,
     .child = part(1000, 0, 32, 32, LAYER_AIR, HIT_NONE, 0, 0, SLOT_BOOM)},

    // ---- End boss 232, the sea fortress LEVIATHAN, its parts, its second form 242 and that
    // one's parts (bosses/boss_232.cpp)
    {.kind = 232, .name = "sea fortress", .behaviour = type_232_sea_fortress, .code = 113, .first_slot = 128,
     .start = {.hp = 8000, .points = 50000, .half_w = 64, .half_h = 92, .layer = LAYER_AIR,
               .hit_class = HIT_NONE, .drop_small = 10, .drop_big = 1, .death_sound = SLOT_BOSS_DOWN}},
    {.kind = 233, .name = "nacelle", .behaviour = type_233_nacelle,
     .child = part(1400, 150000, 32, 64, LAYER_AIR, HIT_NONE, 10, 3, SLOT_BOOM)},
    {.kind = 234, .name = "bow armour", .behaviour = type_234_bow_armour,
     .child = part(2000, 30000, 64, 64, LAYER_AIR, HIT_NONE, 6, 1, SLOT_BOSS_DOWN)},
    {.kind = 235, .name = "nacelle turret", .behaviour = type_235_nacelle_turret,
     .child = part(500, 5000, 24, 24, LAYER_AIR, HIT_SOLID, 2, 0, SLOT_BOOM)},
    {.kind = 236, .name = "escort drone", .behaviour = type_236_drone,
     .child = part(240, 3000, 24, 24, LAYER_AIR, HIT_SOLID, 1, 0, SLOT_CRACKLE)},
    {.kind = 237, .name = "rocket pod", .behaviour = type_237_rocket_pod,
     .child = part(120, 1000, 16, 16, LAYER_AIR, HIT_SOLID, 1, 0, SLOT_POP)},
    {.kind = 238, .name = "bow cannon", .behaviour = type_238_bow_cannon,
     .child = part(800, 8000, 24, 24, LAYER_AIR, HIT_SOLID, 2, 0, SLOT_BOOM)},
    {.kind = 239, .name = "plasma lens", .behaviour = type_239_plasma_lens,
     .child = part(400, 4000, 16, 16, LAYER_AIR, HIT_SOLID, 1, 0, SLOT_CRACKLE)},
    {.kind = 240, .name = "warhead rack", .behaviour = type_240_warhead_rack,
     .child = part(600, 5000, 24, 32, LAYER_AIR, HIT_SOLID, 2, 0, SLOT_BOOM)},
    {.kind = 241, .name = "bridge tower", .behaviour = type_241_bridge_tower,
     .child = part(2000, 20000, 64, 40, LAYER_AIR, HIT_NONE, 5, 1, SLOT_BOOM)},
    {.kind = 242, .name = "core craft", .behaviour = type_242_core_craft,  // the second form
     .child = part(5000, 100000, 64, 64, LAYER_AIR, HIT_NONE, 5, 1, SLOT_BOSS_DOWN)},
    {.kind = 243, .name = "gun jaw", .behaviour = type_243_gun_jaw,
     .child = part(4000, 10000, 64, 48, LAYER_AIR, HIT_NONE, 16, 1, SLOT_BOSS_DOWN)},
    {.kind = 244, .name = "emitter", .behaviour = type_244_emitter,
     .child = part(900, 20000, 32, 32, LAYER_AIR, HIT_SOLID, 4, 0, SLOT_BOOM)},
};
}  // namespace stage2_table

}  // namespace q4
