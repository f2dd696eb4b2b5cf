// The enemy types of stage 6: the sky battleship with its parts, and end boss 300 with its
// parts. (The heavy gunships 66 the battleship launches are stage 1's type.)
#pragma once

#include "enemy/framework.h"
#include "world/pools.h"

namespace q4 {

// The sky battleship (types/stage6_battleship.cpp).
void type_55_battleship(const WorldPools& w, int s);
void type_56_deck_turret(const WorldPools& w, int s);
void type_57_broadside_battery(const WorldPools& w, int s);
void type_58_main_gun(const WorldPools& w, int s);
void type_59_great_shell(const WorldPools& w, int s);
void type_60_gun_barrel(const WorldPools& w, int s);
void type_61_bridge(const WorldPools& w, int s);
void type_62_radar_mast(const WorldPools& w, int s);
void type_63_wing_gun(const WorldPools& w, int s);
void type_64_wing_gun(const WorldPools& w, int s);
void type_65_radar_dish(const WorldPools& w, int s);

// End boss 300 and its parts (bosses/boss_300.cpp).
void type_300_end_boss(const WorldPools& w, int s);
void type_301_hull(const WorldPools& w, int s);
void type_302_core(const WorldPools& w, int s);
void type_303_flank_cannon(const WorldPools& w, int s);
void type_304_cannon_barrel(const WorldPools& w, int s);
void type_305_pod(const WorldPools& w, int s);

}  // namespace q4
