// The enemy types of stage 2 (and the few created types other stages leave without a
// behaviour): ground units with their turrets, the air convoy, mid-stage boss 35 and end
// boss 232 with its second form.
#pragma once

#include "enemy/framework.h"
#include "world/pools.h"

namespace q4 {

// Ground units (types/stage2_ground.cpp).
void type_16_bunker_gun(const WorldPools& w, int s);
void type_25_rocket_battery(const WorldPools& w, int s);
void type_26_rocket_head(const WorldPools& w, int s);
void type_27_heavy_tank(const WorldPools& w, int s);
void type_28_tank_turret(const WorldPools& w, int s);
void type_29_spotter_battery(const WorldPools& w, int s);
void type_30_rotary_mount(const WorldPools& w, int s);
void type_31_spotter(const WorldPools& w, int s);
void type_32_missile_silo(const WorldPools& w, int s);
void type_33_silo_hatch(const WorldPools& w, int s);
void type_34_missile_rack(const WorldPools& w, int s);

// The air convoy (types/stage2_air.cpp).
void type_97_convoy_flagship(const WorldPools& w, int s);
void type_98_cargo_barge(const WorldPools& w, int s);
void type_99_escort_gunship(const WorldPools& w, int s);
void type_100_drone_tender(const WorldPools& w, int s);
void type_101_bomber(const WorldPools& w, int s);
void type_90_drone(const WorldPools& w, int s);

// Mid-stage boss 35 and its parts (bosses/boss_035.cpp).
void type_35_siege_crawler(const WorldPools& w, int s);
void type_36_flank_track(const WorldPools& w, int s);
void type_37_main_turret(const WorldPools& w, int s);
void type_38_twin_gun(const WorldPools& w, int s);
void type_39_mine_layer(const WorldPools& w, int s);
void type_40_ground_mine(const WorldPools& w, int s);
void type_41_escape_craft(const WorldPools& w, int s);

// End boss 232, its parts, its second form 242 and that one's parts (bosses/boss_232.cpp).
void type_232_end_boss(const WorldPools& w, int s);
void type_233_wing_battery(const WorldPools& w, int s);
void type_234_bridge(const WorldPools& w, int s);
void type_235_wing_gun(const WorldPools& w, int s);
void type_236_interceptor(const WorldPools& w, int s);
void type_237_rocket_pod(const WorldPools& w, int s);
void type_238_command_turret(const WorldPools& w, int s);
void type_239_needle_gun(const WorldPools& w, int s);
void type_240_flare_nacelle(const WorldPools& w, int s);
void type_241_keel_bay(const WorldPools& w, int s);
void type_242_second_form(const WorldPools& w, int s);
void type_243_armour_shell(const WorldPools& w, int s);
void type_244_claw_cannon(const WorldPools& w, int s);

}  // namespace q4
