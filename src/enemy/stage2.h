// The enemy types of stage 2, the frozen harbour: the harbour's craft with their guns, the air
// convoy, mid-stage boss 35 (the cruiser TRIDENT) and end boss 232 (the sea fortress LEVIATHAN)
// with its second form. Their rows: types/stage2_table.h; where each part sits:
// bosses/stage2_parts.h.
#pragma once

#include "enemy/framework.h"
#include "world/pools.h"

namespace q4 {

// The harbour's craft (types/stage2_ground.cpp).
void type_16_mortar_pit(const WorldPools& w, int s);
void type_25_rocket_battery(const WorldPools& w, int s);
void type_26_rocket_head(const WorldPools& w, int s);
void type_27_sea_battery(const WorldPools& w, int s);
void type_28_twin_gun(const WorldPools& w, int s);
void type_29_gunboat(const WorldPools& w, int s);
void type_30_deck_gun(const WorldPools& w, int s);
void type_31_radar_mast(const WorldPools& w, int s);
void type_32_submarine(const WorldPools& w, int s);
void type_33_missile_hatches(const WorldPools& w, int s);
void type_34_missile_tube(const WorldPools& w, int s);

// The air convoy (types/stage2_air.cpp).
void type_97_convoy_flagship(const WorldPools& w, int s);
void type_98_cargo_barge(const WorldPools& w, int s);
void type_99_escort_gunship(const WorldPools& w, int s);
void type_100_drone_tender(const WorldPools& w, int s);
void type_101_bomber(const WorldPools& w, int s);
void type_90_drone(const WorldPools& w, int s);

// Mid-stage boss 35 and its parts (bosses/boss_035.cpp).
void type_35_cruiser(const WorldPools& w, int s);
void type_36_main_turret(const WorldPools& w, int s);
void type_37_bridge(const WorldPools& w, int s);
void type_38_radar(const WorldPools& w, int s);
void type_39_mine_mortar(const WorldPools& w, int s);
void type_40_sea_mine(const WorldPools& w, int s);
void type_41_escape_craft(const WorldPools& w, int s);

// End boss 232, its parts, its second form 242 and that one's parts (bosses/boss_232.cpp).
void type_232_sea_fortress(const WorldPools& w, int s);
void type_233_nacelle(const WorldPools& w, int s);
void type_234_bow_armour(const WorldPools& w, int s);
void type_235_nacelle_turret(const WorldPools& w, int s);
void type_236_drone(const WorldPools& w, int s);
void type_237_rocket_pod(const WorldPools& w, int s);
void type_238_bow_cannon(const WorldPools& w, int s);
void type_239_plasma_lens(const WorldPools& w, int s);
void type_240_warhead_rack(const WorldPools& w, int s);
void type_241_bridge_tower(const WorldPools& w, int s);
void type_242_core_craft(const WorldPools& w, int s);
void type_243_gun_jaw(const WorldPools& w, int s);
void type_244_emitter(const WorldPools& w, int s);

}  // namespace q4
