// The types built for stage 1, by type number: name, behaviour, map spawn code and the first
// slot of its search, and starting values (their own start, or what the child creation gives
// them). Stage-1 types that no stage-1 map places (3, 13, 14, 15, 42, 51, 54, 66, 102, 124)
// wait here for the stages that draw them.
#pragma once

#include "enemy/bosses/boss_200_mounts.h"
#include "enemy/stage_types.h"
#include "enemy/types.h"

namespace q4 {

namespace stage1_table {
// The child creation seats a part of boss 200 at its mount's height; a pair's side and the
// drone's limbs take their place in their own first step.
constexpr int mount_dy(int kind) { return boss_200::part(kind).dy; }

// Builds the start values for the parts of boss 200. Every part gets LAYER_AIR and SLOT_BOOM, and
// only the seven arguments vary. For kind 201, boss_part(1500, 20000, 48, 48, HIT_NONE, 4, 1)
// yields 1500 hp, 20000 points, a half size of 48 by 48, hit class HIT_NONE, four small drops and
// one big. Being constexpr, it can fill the inline constexpr rows table at compile time. A part's
// mount height is not set here; it comes from the .dy of its row, through mount_dy.
constexpr EnemyStart boss_part(int hp, int points, int half_w, int half_h, int hit_class, int drop_small,
                               int drop_big) {
  // Fields left out of this initializer take EnemyStart's default member values, or zero where it
  // has none. A part that needs another field set therefore needs a new argument. C++ requires
  // designators in the order EnemyStart declares its members, so a reordered list will not compile
  // and any new field must go in that order. The rows for kinds 206 to 210 and 212 pass no .dy, so
  // their child values carry no offset at all, and their placement is left to their behaviours.
  return {.hp = hp, .points = points, .half_w = half_w, .half_h = half_h, .layer = LAYER_AIR,
          .hit_class = hit_class, .drop_small = drop_small, .drop_big = drop_big, .death_sound = SLOT_BOOM};
}

// All eight missile rows, 480 to 487, share this value unchanged, so an edit here changes every
// missile kind at once, the heavy one included. It names no .hp, so that field keeps EnemyStart's
// default, and the launcher has to supply a real value. Its rows are marked made_directly and
// carry no .code and no child values. Nothing in this table ties a missile to a map spawn code.
// Each missile shot down is worth 1000 points.
inline constexpr EnemyStart MISSILE = {.points = 1000, .half_w = 16, .half_h = 16, .layer = LAYER_AIR,
                                .hit_class = HIT_SOLID, .death_sound = SLOT_CRACKLE};  // hp from the launcher

// Start values shared by both wing pods, kinds 94 and 95. Both rows run type_94_wing_pod and
// create the pod in STATE_STARTING. They differ only in the child offset: dx is -60 in one and 60
// in the other, with the same dy of 24, so the two pods sit mirrored on either side of the enemy
// that creates them. Each pod has 500 hp, is worth 8000 points and gives two small drops. Changing
// a number here changes both sides, which keeps the pair matched.
inline constexpr EnemyStart WING_POD = {.hp = 500, .points = 8000, .half_w = 20, .half_h = 48, .layer = LAYER_AIR,
                                 .hit_class = HIT_SOLID, .drop_small = 2, .death_sound = SLOT_BOOM};

// Rows are grouped by source file, not sorted by kind, so a row's position in the array is not its
// kind; kind 51 is the fifth row. A .start block gives the values for map placement or direct
// creation, and a .child block gives the state and values a child is created with. A child created
// in STATE_ACTIVE skips its type's starting case. For example, the nine kind-13 vehicles the
// hangar spawns arrive active with 180 hp and three drops instead of 80 hp and one, and they set
// themselves up in the set_up branch. Types 8, 10 and 15 start as HIT_NONE; their behaviours
// switch them to HIT_SHOOTABLE later.
inline constexpr TypeRow rows[] = {
    // ---- Fliers (stage1_air.cpp)
    {.kind = 0, .name = "line of fliers", .behaviour = type_0_line_of_fliers, .code = 0,
     .start = {.hp = 10, .points = 500, .layer = LAYER_AIR, .hit_class = HIT_SOLID, .drop_small = 1,
               .death_sound = SLOT_POP}},
    {.kind = 1, .name = "snake leader", .behaviour = type_1_snake_leader, .code = 1,
     .start = {.hp = 10, .points = 500, .layer = LAYER_AIR, .hit_class = HIT_NONE, .drop_small = 1,
               .death_sound = SLOT_POP}},
    {.kind = 2, .name = "snake escort", .behaviour = type_2_snake_escort,
     .child = {.state = STATE_ACTIVE,
               .values = {.hp = 32, .points = 500, .layer = LAYER_AIR, .hit_class = HIT_SOLID, .drop_small = 1,
                          .death_sound = SLOT_POP}}},
    {.kind = 3, .name = "spinner", .behaviour = type_3_spinner, .code = 2,
     .start = {.hp = 100, .points = 500, .layer = LAYER_AIR, .hit_class = HIT_SOLID, .drop_small = 4,
               .death_sound = SLOT_POP}},
    {.kind = 51, .name = "side gunship", .behaviour = type_51_side_gunship, .code = 36,
     .start = {.hp = 400, .points = 5000, .half_w = 64, .half_h = 64, .layer = LAYER_AIR, .hit_class = HIT_SOLID,
               .drop_small = 1, .drop_big = 1, .death_sound = SLOT_BOOM}},
    {.kind = 54, .name = "small gunship", .behaviour = type_54_small_gunship, .code = 38, .first_slot = 128,
     .start = {.hp = 50, .points = 3000, .half_w = 32, .half_h = 64, .layer = LAYER_AIR, .hit_class = HIT_SOLID,
               .drop_small = 1, .death_sound = SLOT_CRACKLE}},
    {.kind = 66, .name = "heavy side gunship", .behaviour = type_66_heavy_side_gunship, .code = 39,
     .first_slot = 128,
     .start = {.hp = 800, .points = 20000, .half_w = 64, .half_h = 64, .layer = LAYER_AIR, .hit_class = HIT_SOLID,
               .drop_small = 1, .drop_big = 1, .death_sound = SLOT_BOOM}},
    {.kind = 88, .name = "pod carrier", .behaviour = type_88_pod_carrier, .code = 16,
     .start = {.hp = 400, .points = 8000, .half_w = 32, .half_h = 64, .layer = LAYER_AIR, .hit_class = HIT_NONE,
               .drop_small = 8, .drop_big = 1, .death_sound = SLOT_BOOM}},
    {.kind = 89, .name = "carrier pod", .behaviour = type_89_carrier_pod,  // made directly by 88
     .start = {.hp = 300, .points = 10000, .layer = LAYER_AIR, .hit_class = HIT_SOLID, .drop_small = 5,
               .death_sound = SLOT_CRACKLE}, .made_directly = true},
    {.kind = 102, .name = "missile carrier", .behaviour = type_102_missile_carrier, .code = 20,
     .start = {.hp = 400, .points = 5000, .half_w = 32, .half_h = 64, .layer = LAYER_AIR, .hit_class = HIT_SOLID,
               .drop_small = 2, .drop_big = 1, .death_sound = SLOT_CRACKLE}},
    {.kind = 124, .name = "heavy gunship", .behaviour = type_124_heavy_gunship, .code = 22, .first_slot = 128,
     .start = {.hp = 300, .points = 5000, .half_w = 32, .half_h = 64, .layer = LAYER_AIR, .hit_class = HIT_SOLID,
               .drop_small = 8, .drop_big = 1, .death_sound = SLOT_CRACKLE}},

    // ---- Ground units (stage1_ground.cpp)
    {.kind = 8, .name = "vehicle", .behaviour = type_8_vehicle, .code = 128,
     .start = {.hp = 80, .points = 1000, .layer = LAYER_GROUND, .hit_class = HIT_NONE, .drop_small = 1,
               .death_sound = SLOT_CRACKLE}},
    {.kind = 9, .name = "turret", .behaviour = type_9_turret,  // made directly; its carrier sets its hp
     .start = {.hp = 30, .points = 100, .half_w = 16, .half_h = 16, .layer = LAYER_GROUND,
               .hit_class = HIT_SHOOTABLE, .death_sound = SLOT_POP}, .made_directly = true},
    {.kind = 10, .name = "fixed mount", .behaviour = type_10_fixed_mount, .code = 129,
     .start = {.hp = 80, .points = 1000, .layer = LAYER_GROUND, .hit_class = HIT_NONE, .drop_small = 1,
               .death_sound = SLOT_CRACKLE}},
    {.kind = 11, .name = "battery", .behaviour = type_11_battery, .code = 130,
     .start = {.hp = 200, .points = 1000, .layer = LAYER_GROUND, .hit_class = HIT_SHOOTABLE, .drop_small = 1,
               .death_sound = SLOT_CRACKLE}},
    {.kind = 12, .name = "crawler", .behaviour = type_12_crawler, .code = 161,
     .start = {.hp = 300, .points = 1000, .layer = LAYER_GROUND, .hit_class = HIT_SHOOTABLE, .drop_small = 1,
               .death_sound = SLOT_CRACKLE}},
    {.kind = 13, .name = "fast vehicle", .behaviour = type_13_fast_vehicle, .code = 131,
     .start = {.hp = 80, .points = 1000, .layer = LAYER_GROUND, .hit_class = HIT_SHOOTABLE, .drop_small = 1,
               .death_sound = SLOT_CRACKLE},
     // Released by the hangar: tougher, and worth its three items.
     .child = {.state = STATE_ACTIVE,
               .values = {.hp = 180, .points = 1000, .layer = LAYER_GROUND, .hit_class = HIT_SHOOTABLE,
                          .drop_small = 3, .death_sound = SLOT_CRACKLE}}},
    {.kind = 14, .name = "light vehicle", .behaviour = type_14_light_vehicle, .code = 132,
     .start = {.hp = 100, .points = 1000, .layer = LAYER_GROUND, .hit_class = HIT_SHOOTABLE, .drop_small = 1,
               .death_sound = SLOT_CRACKLE},
     .child = {.state = STATE_ACTIVE,
               .values = {.hp = 64, .points = 500, .layer = LAYER_GROUND, .hit_class = HIT_SHOOTABLE,
                          .death_sound = SLOT_POP}}},
    {.kind = 15, .name = "fortress gun", .behaviour = type_15_fortress_gun, .code = 133,
     .start = {.hp = 500, .points = 10000, .layer = LAYER_GROUND, .hit_class = HIT_NONE, .drop_small = 1,
               .death_sound = SLOT_CRACKLE}},
    {.kind = 18, .name = "mine pod", .behaviour = type_18_mine_pod, .code = 144,
     .start = {.hp = 200, .points = 10000, .layer = LAYER_GROUND, .hit_class = HIT_SHOOTABLE, .drop_small = 1,
               .death_sound = SLOT_CRACKLE}},
    {.kind = 24, .name = "emplacement", .behaviour = type_24_emplacement, .code = 162,
     .start = {.hp = 500, .points = 3000, .half_w = 64, .half_h = 64, .layer = LAYER_GROUND,
               .hit_class = HIT_SHOOTABLE, .drop_small = 5, .drop_big = 1, .death_sound = SLOT_BOOM}},
    {.kind = 42, .name = "hangar", .behaviour = type_42_hangar, .code = 180, .first_slot = 128,
     .start = {.hp = 1000, .points = 10000, .half_w = 100, .half_h = 100, .layer = LAYER_AIR,
               .hit_class = HIT_SHOOTABLE, .drop_small = 8, .drop_big = 1, .death_sound = SLOT_BOOM}},

    // ---- Mid-stage boss 91 (bosses/boss_91.cpp)
    {.kind = 91, .name = "mid-stage boss", .behaviour = type_91_mid_boss, .code = 32,
     .start = {.hp = 3000, .points = 20000, .half_w = 64, .half_h = 64, .layer = LAYER_AIR, .hit_class = HIT_NONE,
               .drop_small = 16, .drop_big = 1, .death_sound = SLOT_BOSS_DOWN}},
    {.kind = 92, .name = "wing gun", .behaviour = type_92_wing_gun,  // made directly by 91
     .start = {.hp = 600, .points = 5000, .layer = LAYER_AIR, .hit_class = HIT_NONE, .drop_small = 2,
               .death_sound = SLOT_CRACKLE}, .made_directly = true},
    // Its rearguard, called in when it climbs away unbeaten; the pods ride on the gunboat.
    {.kind = 93, .name = "lance gunboat", .behaviour = type_93_lance_gunboat,
     .child = {.state = STATE_STARTING, .values = {.hp = 1600, .points = 30000, .half_w = 28, .half_h = 140,
                                                   .layer = LAYER_AIR, .hit_class = HIT_SOLID, .drop_small = 8,
                                                   .drop_big = 1, .death_sound = SLOT_BOSS_DOWN}}},
    {.kind = 94, .name = "wing pod", .behaviour = type_94_wing_pod,
     .child = {.state = STATE_STARTING, .values = WING_POD, .dx = -60, .dy = 24}},
    {.kind = 95, .name = "wing pod", .behaviour = type_94_wing_pod,
     .child = {.state = STATE_STARTING, .values = WING_POD, .dx = 60, .dy = 24}},
    {.kind = 96, .name = "spinning core", .behaviour = type_96_spinning_core,
     .child = {.state = STATE_STARTING, .values = {.hp = 60, .points = 2000, .half_w = 20, .half_h = 20,
                                                   .layer = LAYER_AIR, .hit_class = HIT_SOLID, .drop_small = 1,
                                                   .death_sound = SLOT_CRACKLE}}},

    // ---- End boss 200 and its parts (bosses/boss_200.cpp; names and mounts in boss_200_mounts.h)
    {.kind = 200, .name = boss_200::part(200).name, .behaviour = type_200_end_boss, .code = 112,
     .first_slot = 128,
     .start = {.hp = 2000, .points = 50000, .half_w = 64, .half_h = 64, .layer = LAYER_AIR, .hit_class = HIT_NONE,
               .drop_small = 5, .drop_big = 1, .death_sound = SLOT_BIG_BOOM}},
    {.kind = 201, .name = boss_200::part(201).name, .behaviour = type_201_keel,
     .child = {.state = STATE_STARTING, .values = boss_part(1500, 20000, 48, 48, HIT_NONE, 4, 1), .dy = mount_dy(201)}},
    {.kind = 202, .name = boss_200::part(202).name, .behaviour = type_202_battery_deck,
     .child = {.state = STATE_STARTING, .values = boss_part(3000, 30000, 96, 48, HIT_SOLID, 4, 1), .dy = mount_dy(202)}},
    {.kind = 203, .name = boss_200::part(203).name, .behaviour = type_203_lower_hull,
     .child = {.state = STATE_STARTING, .values = boss_part(2000, 10000, 64, 32, HIT_SOLID, 2, 0), .dy = mount_dy(203)}},
    {.kind = 204, .name = boss_200::part(204).name, .behaviour = type_204_deck_gun,
     .child = {.state = STATE_STARTING, .values = boss_part(1000, 5000, 64, 64, HIT_SOLID, 1, 0), .dy = mount_dy(204)}},
    {.kind = 205, .name = boss_200::part(205).name, .behaviour = type_205_hull_cannon,
     .child = {.state = STATE_STARTING, .values = boss_part(2000, 8000, 48, 32, HIT_SOLID, 2, 0), .dy = mount_dy(205)}},
    {.kind = 206, .name = boss_200::part(206).name, .behaviour = type_206_core_drone,
     .child = {.state = STATE_STARTING, .values = boss_part(10000, 50000, 32, 32, HIT_SOLID, 8, 1)}},
    {.kind = 207, .name = boss_200::part(207).name, .behaviour = type_207_drone_arm,
     .child = {.state = STATE_STARTING, .values = boss_part(1500, 5000, 48, 48, HIT_SOLID, 1, 0)}},
    {.kind = 208, .name = boss_200::part(208).name, .behaviour = type_207_drone_arm,
     .child = {.state = STATE_STARTING, .values = boss_part(1500, 5000, 48, 48, HIT_SOLID, 1, 0)}},
    {.kind = 209, .name = boss_200::part(209).name, .behaviour = type_209_drone_lance,
     .child = {.state = STATE_STARTING, .values = boss_part(10000, 0, 32, 32, HIT_NONE, 0, 0)}},
    {.kind = 210, .name = boss_200::part(210).name, .behaviour = type_209_drone_lance,
     .child = {.state = STATE_STARTING, .values = boss_part(10000, 0, 32, 32, HIT_NONE, 0, 0)}},
    {.kind = 211, .name = boss_200::part(211).name, .behaviour = type_211_keel_shield,
     .child = {.state = STATE_STARTING, .values = boss_part(2000, 20000, 48, 48, HIT_NONE, 4, 1), .dy = mount_dy(211)}},
    // The pilot's craft, also from boss 91: kept at full strength.
    {.kind = 212, .name = boss_200::part(212).name, .behaviour = type_212_escape_craft,
     .child = {.state = STATE_STARTING, .values = boss_part(1000, 0, 32, 32, HIT_NONE, 0, 0)}},

    // ---- Shootable projectiles from launch_missile (types/missile.cpp); 487 dies large.
    {.kind = 480, .name = "missile", .behaviour = type_480_missile, .start = MISSILE, .made_directly = true},
    {.kind = 481, .name = "missile", .behaviour = type_480_missile, .start = MISSILE, .made_directly = true},
    {.kind = 482, .name = "missile", .behaviour = type_480_missile, .start = MISSILE, .made_directly = true},
    {.kind = 483, .name = "missile", .behaviour = type_480_missile, .start = MISSILE, .made_directly = true},
    {.kind = 484, .name = "missile", .behaviour = type_480_missile, .start = MISSILE, .made_directly = true},
    {.kind = 485, .name = "missile", .behaviour = type_480_missile, .start = MISSILE, .made_directly = true},
    {.kind = 486, .name = "missile", .behaviour = type_480_missile, .start = MISSILE, .made_directly = true},
    {.kind = 487, .name = "heavy missile", .behaviour = type_480_missile, .start = MISSILE, .made_directly = true},
};
}  // namespace stage1_table

}  // namespace q4
