// The enemy types of stage 5, the anchorage: the gun carrier, the further group's fliers and
// tender, mid-stage bosses 43 and 493, end boss 290 and end boss 494 with their parts.
#pragma once

#include "enemy/framework.h"
#include "world/pools.h"

namespace q4 {

// The gun carrier and the further group's fliers (types/stage5_air.cpp).
void type_52_gun_carrier(const WorldPools& w, int s);
void type_53_gun_pod(const WorldPools& w, int s);
void type_488_interceptor(const WorldPools& w, int s);
void type_489_lancer(const WorldPools& w, int s);
void type_490_tender(const WorldPools& w, int s);
void type_491_tender_pod(const WorldPools& w, int s);
void type_492_pod_gun(const WorldPools& w, int s);

// Mid-stage boss 43, the deck dreadnought, and its parts (bosses/boss_043.cpp).
void type_43_mid_boss(const WorldPools& w, int s);
void type_44_bow_gun(const WorldPools& w, int s);
void type_45_crane_deck(const WorldPools& w, int s);
void type_46_crane_arm(const WorldPools& w, int s);
void type_47_crane_gun(const WorldPools& w, int s);
void type_48_side_turret(const WorldPools& w, int s);
void type_49_heavy_shell(const WorldPools& w, int s);
void type_50_debris(const WorldPools& w, int s);

// Mid-stage boss 493, the dock gate (bosses/boss_493.cpp).
void type_493_mid_boss(const WorldPools& w, int s);

// End boss 290, the flagship, and its pendulums (bosses/boss_290.cpp).
void type_290_end_boss(const WorldPools& w, int s);
void type_291_pendulum_pod(const WorldPools& w, int s);
void type_292_pendulum_link(const WorldPools& w, int s);

// End boss 494, the dome warden, and its parts (bosses/boss_494.cpp).
void type_494_end_boss(const WorldPools& w, int s);
void type_495_keel(const WorldPools& w, int s);
void type_496_wing_battery(const WorldPools& w, int s);
void type_497_outrigger_gun(const WorldPools& w, int s);
void type_498_emitter(const WorldPools& w, int s);

}  // namespace q4
