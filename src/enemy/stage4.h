// The enemy types of stage 4: the storm gunship and the condenser with their parts, mid-stage
// boss 131 (Dr ロウ's escort) with his combat craft, and end boss 270 with its closing form.
#pragma once

#include "enemy/framework.h"
#include "world/pools.h"

namespace q4 {

// The storm gunship and the condenser (types/stage4_air.cpp).
void type_122_storm_gunship(const WorldPools& w, int s);
void type_123_lightning_coil(const WorldPools& w, int s);
void type_129_condenser(const WorldPools& w, int s);
void type_130_rain_pod(const WorldPools& w, int s);

// Mid-stage boss 131, its escorts and Dr ロウ's combat craft (bosses/boss_131.cpp).
void type_131_mid_boss(const WorldPools& w, int s);
void type_132_escort(const WorldPools& w, int s);
void type_133_combat_craft(const WorldPools& w, int s);
void type_134_vent(const WorldPools& w, int s);

// End boss 270, its parts, its closing form 276 and that one's parts (bosses/boss_270.cpp).
void type_270_end_boss(const WorldPools& w, int s);
void type_271_core_plate(const WorldPools& w, int s);
void type_272_wing_pod(const WorldPools& w, int s);
void type_273_vane(const WorldPools& w, int s);
void type_274_vane_coil(const WorldPools& w, int s);
void type_275_vane_vent(const WorldPools& w, int s);
void type_276_closing_form(const WorldPools& w, int s);
void type_277_jaw(const WorldPools& w, int s);
void type_278_prong(const WorldPools& w, int s);
void type_279_final_unit(const WorldPools& w, int s);
void type_280_unit_emitter(const WorldPools& w, int s);
void type_281_port_unit(const WorldPools& w, int s);
void type_282_condenser_cell(const WorldPools& w, int s);
void type_284_starboard_unit(const WorldPools& w, int s);
void type_285_unit_pod(const WorldPools& w, int s);

}  // namespace q4
