// The enemy types, one behaviour step each (initialisation, behaviour, dying), by type number.
#pragma once

#include "world/pools.h"

namespace q4 {

// Fliers (types/stage1_air.cpp).
void type_0_line_of_fliers(const WorldPools& w, int s);
void type_1_snake_leader(const WorldPools& w, int s);
void type_2_snake_escort(const WorldPools& w, int s);
void type_3_spinner(const WorldPools& w, int s);
void type_51_side_gunship(const WorldPools& w, int s);
void type_66_heavy_side_gunship(const WorldPools& w, int s);
void type_54_small_gunship(const WorldPools& w, int s);
void type_124_heavy_gunship(const WorldPools& w, int s);
void type_102_missile_carrier(const WorldPools& w, int s);
void type_88_pod_carrier(const WorldPools& w, int s);
void type_89_carrier_pod(const WorldPools& w, int s);

// Ground enemies (types/stage1_ground.cpp).
void type_8_vehicle(const WorldPools& w, int s);
void type_9_turret(const WorldPools& w, int s);
void type_10_fixed_mount(const WorldPools& w, int s);
void type_11_battery(const WorldPools& w, int s);
void type_12_crawler(const WorldPools& w, int s);
void type_13_fast_vehicle(const WorldPools& w, int s);
void type_14_light_vehicle(const WorldPools& w, int s);
void type_15_fortress_gun(const WorldPools& w, int s);
void type_18_mine_pod(const WorldPools& w, int s);
void type_24_emplacement(const WorldPools& w, int s);
void type_42_hangar(const WorldPools& w, int s);

// Shootable projectiles 480..487 (types/missile.cpp).
void type_480_missile(const WorldPools& w, int s);

// Mid-stage boss 91 and its wing guns, and the rearguard it calls in (boss_91.cpp).
void type_91_mid_boss(const WorldPools& w, int s);
void type_92_wing_gun(const WorldPools& w, int s);
void type_93_lance_gunboat(const WorldPools& w, int s);
void type_94_wing_pod(const WorldPools& w, int s);  // also 95
void type_96_spinning_core(const WorldPools& w, int s);

// End boss 200, its parts and the escape craft (boss_200.cpp).
void type_200_end_boss(const WorldPools& w, int s);
void type_201_keel(const WorldPools& w, int s);
void type_202_battery_deck(const WorldPools& w, int s);
void type_203_lower_hull(const WorldPools& w, int s);
void type_204_deck_gun(const WorldPools& w, int s);
void type_205_hull_cannon(const WorldPools& w, int s);
void type_206_core_drone(const WorldPools& w, int s);
void type_207_drone_arm(const WorldPools& w, int s);
void type_209_drone_lance(const WorldPools& w, int s);
void type_211_keel_shield(const WorldPools& w, int s);
void type_212_escape_craft(const WorldPools& w, int s);

}  // namespace q4
