// The types built for stage 5, by type number: name, behaviour, map spawn code and the first
// slot of its search, and starting values (their own start, or what the child creation gives
// them). Sizes and where each part sits on its carrier: bosses/stage5_parts.h.
#pragma once

#include "enemy/bosses/stage5_parts.h"
#include "enemy/stage5.h"
#include "enemy/stage_types.h"

namespace q4 {

namespace stage5_table {
using stage5::half_h_of;
using stage5::half_w_of;

// Every part of stage 5 is made by the child creation and waits in state 1 for its carrier to
// seat it; all of them sit on their parent until then. Sizes from the shared table.
constexpr ChildStart part(int kind, int hp, int points, int layer, int hit_class, int drop_small, int drop_big,
                          int death_sound) {
  return {.state = STATE_STARTING,
          .values = {.hp = hp, .points = points, .half_w = half_w_of(kind), .half_h = half_h_of(kind),
                     .layer = layer, .hit_class = hit_class, .drop_small = drop_small, .drop_big = drop_big,
                     .death_sound = death_sound}};
}
constexpr EnemyStart own(int kind, int hp, int points, int layer, int hit_class, int drop_small, int drop_big,
                         int death_sound) {
  return {.hp = hp, .points = points, .half_w = half_w_of(kind), .half_h = half_h_of(kind), .layer = layer,
          .hit_class = hit_class, .drop_small = drop_small, .drop_big = drop_big, .death_sound = death_sound};
}

inline constexpr TypeRow rows[] = {
    // ---- The gun carrier and its pods (stage5_air.cpp)
    {.kind = 52, .name = "gun carrier", .behaviour = type_52_gun_carrier, .code = 37,
     .start = own(52, 800, 50000, LAYER_AIR, HIT_SOLID, 2, 1, SLOT_BOOM)},
    {.kind = 53, .name = "gun pod", .behaviour = type_53_gun_pod,
     .child = part(53, 240, 4000, LAYER_AIR, HIT_SOLID, 1, 0, SLOT_CRACKLE)},

    // ---- The further group's fliers (stage5_air.cpp)
    {.kind = 488, .name = "interceptor", .behaviour = type_488_interceptor, .code = 240,
     .start = own(488, 600, 5000, LAYER_AIR, HIT_SOLID, 4, 1, SLOT_CRACKLE)},
    {.kind = 489, .name = "lancer", .behaviour = type_489_lancer, .code = 241,
     .start = own(489, 600, 5000, LAYER_AIR, HIT_SOLID, 4, 1, SLOT_CRACKLE)},
    {.kind = 490, .name = "tender", .behaviour = type_490_tender, .code = 242, .first_slot = 64,
     .start = own(490, 1000, 10000, LAYER_AIR, HIT_SOLID, 4, 1, SLOT_CRACKLE)},
    {.kind = 491, .name = "tender pod", .behaviour = type_491_tender_pod,
     .child = part(491, 500, 5000, LAYER_AIR, HIT_SOLID, 2, 0, SLOT_CRACKLE)},
    {.kind = 492, .name = "pod gun", .behaviour = type_492_pod_gun,
     .child = part(492, 300, 3000, LAYER_AIR, HIT_SOLID, 1, 0, SLOT_CRACKLE)},

    // ---- Mid-stage boss 43, the deck dreadnought, and its parts (boss_043.cpp)
    {.kind = 43, .name = "deck dreadnought", .behaviour = type_43_mid_boss, .code = 164,
     .first_slot = 64, .start = own(43, 15000, 300000, LAYER_GROUND, HIT_NONE, 32, 1, SLOT_BOSS_DOWN)},
    {.kind = 44, .name = "bow gun", .behaviour = type_44_bow_gun,
     .child = part(44, 1500, 15000, LAYER_GROUND, HIT_NONE, 4, 1, SLOT_BOOM)},
    {.kind = 45, .name = "crane deck", .behaviour = type_45_crane_deck,
     .child = part(45, 2000, 20000, LAYER_GROUND, HIT_NONE, 5, 1, SLOT_BOOM)},
    {.kind = 46, .name = "crane arm", .behaviour = type_46_crane_arm,
     .child = part(46, 800, 8000, LAYER_GROUND, HIT_NONE, 2, 0, SLOT_CRACKLE)},
    {.kind = 47, .name = "crane gun", .behaviour = type_47_crane_gun,
     .child = part(47, 600, 10000, LAYER_GROUND, HIT_NONE, 3, 0, SLOT_CRACKLE)},
    {.kind = 48, .name = "side turret", .behaviour = type_48_side_turret,
     .child = part(48, 1200, 10000, LAYER_GROUND, HIT_NONE, 3, 1, SLOT_BOOM)},
    {.kind = 49, .name = "heavy shell", .behaviour = type_49_heavy_shell,
     .child = part(49, 80, 2000, LAYER_AIR, HIT_SOLID, 1, 0, SLOT_CRACKLE)},
    {.kind = 50, .name = "burning debris", .behaviour = type_50_debris,
     .child = part(50, 120, 20000, LAYER_GROUND, HIT_NONE, 0, 0, SLOT_POP)},

    // ---- Mid-stage boss 493, the dock gate (boss_493.cpp); its vehicles are type 14
    {.kind = 493, .name = "dock gate", .behaviour = type_493_mid_boss, .code = 243,
     .start = own(493, 5000, 10000, LAYER_GROUND, HIT_NONE, 1, 0, SLOT_CRACKLE)},

    // ---- End boss 290, the flagship, and its pendulums (boss_290.cpp)
    {.kind = 290, .name = "flagship", .behaviour = type_290_end_boss, .code = 116,
     .first_slot = 64, .start = own(290, 13000, 50000, LAYER_AIR, HIT_SOLID, 32, 1, SLOT_BOSS_DOWN)},
    {.kind = 291, .name = "pendulum pod", .behaviour = type_291_pendulum_pod,
     .child = part(291, 6000, 200000, LAYER_AIR, HIT_SOLID, 10, 1, SLOT_CRACKLE)},
    {.kind = 292, .name = "pendulum link", .behaviour = type_292_pendulum_link,
     .child = part(292, 400, 3000, LAYER_AIR, HIT_SOLID, 1, 0, SLOT_CRACKLE)},

    // ---- End boss 494, the dome warden, and its parts (boss_494.cpp)
    {.kind = 494, .name = "dome warden", .behaviour = type_494_end_boss, .code = 244,
     .first_slot = 64, .start = own(494, 30000, 10000, LAYER_AIR, HIT_SOLID, 4, 1, SLOT_BIG_BOOM)},
    {.kind = 495, .name = "keel", .behaviour = type_495_keel,
     .child = part(495, 5000, 30000, LAYER_AIR, HIT_NONE, 8, 1, SLOT_CRACKLE)},
    {.kind = 496, .name = "wing battery", .behaviour = type_496_wing_battery,
     .child = part(496, 2500, 300000, LAYER_AIR, HIT_NONE, 8, 1, SLOT_CRACKLE)},
    {.kind = 497, .name = "outrigger gun", .behaviour = type_497_outrigger_gun,
     .child = part(497, 2500, 300000, LAYER_AIR, HIT_NONE, 8, 1, SLOT_CRACKLE)},
    {.kind = 498, .name = "emitter", .behaviour = type_498_emitter,
     .child = part(498, 3000, 300000, LAYER_AIR, HIT_NONE, 8, 1, SLOT_CRACKLE)},
};
}  // namespace stage5_table

}  // namespace q4
