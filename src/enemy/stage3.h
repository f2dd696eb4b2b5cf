// The enemy types of stage 3: the orbit frigate and the freight lift with their parts, mid-stage
// boss 115 and end boss 250 with its second form.
#pragma once

#include "enemy/framework.h"
#include "world/pools.h"

namespace q4 {

// The orbit frigate (types/stage3_air.cpp).
void type_103_orbit_frigate(const WorldPools& w, int s);
void type_104_orbit_pod(const WorldPools& w, int s);
void type_105_lance(const WorldPools& w, int s);

// The freight lift (types/stage3_ground.cpp).
void type_110_freight_lift(const WorldPools& w, int s);
void type_111_cargo(const WorldPools& w, int s);
void type_112_flak_tower(const WorldPools& w, int s);
void type_113_flak_shell(const WorldPools& w, int s);
void type_114_roof_gun(const WorldPools& w, int s);

// Mid-stage boss 115, its parts and ミラ's escape craft (bosses/boss_115.cpp).
void type_115_mid_boss(const WorldPools& w, int s);
void type_116_wing_cannon(const WorldPools& w, int s);
void type_117_prow(const WorldPools& w, int s);
void type_118_dart(const WorldPools& w, int s);
void type_119_tail_link(const WorldPools& w, int s);
void type_120_escape_craft(const WorldPools& w, int s);

// End boss 250, its parts, its second form 261 and that one's parts (bosses/boss_250.cpp).
void type_250_end_boss(const WorldPools& w, int s);
void type_251_arm(const WorldPools& w, int s);
void type_252_arm_cannon(const WorldPools& w, int s);
void type_253_chain_link(const WorldPools& w, int s);
void type_254_flail(const WorldPools& w, int s);
void type_255_spark_drone(const WorldPools& w, int s);
void type_256_pylon(const WorldPools& w, int s);
void type_257_rocket_cell(const WorldPools& w, int s);
void type_259_side_gun(const WorldPools& w, int s);
void type_260_gun_barrel(const WorldPools& w, int s);
void type_261_second_form(const WorldPools& w, int s);
void type_262_shell(const WorldPools& w, int s);
void type_263_crown(const WorldPools& w, int s);

}  // namespace q4
