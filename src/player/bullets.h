// Enemy bullets after they are fired: the spawn delay, the special kinds, graze and hit
// against the ship, the vanish animation, and the cancel rule that turns bullets into gold
// and builds the chain.
#pragma once

#include "world/pools.h"

namespace q4 {

constexpr int GRAZE_RADIUS_SQ = 3136;      // 56 pixels
constexpr int GRAZE_GAIN = 8;
constexpr int CHAIN_FRAMES = 60;
constexpr int CHAIN_CANCEL_RADIUS = 40;    // a vanishing bullet's reach
constexpr int BULLET_VANISH_SPRITE = 128;

// Sound slots.
constexpr int SLOT_GRAZE = 20;

// The per-frame update of the bullet pool.
void update_bullets(ObjectPool& own, const WorldPools& all);
// Every waiting or flying bullet within `radius` pixels of (x, y) vanishes and leaves a gold
// item; the chain grows by one per bullet. Nothing on hard.
void cancel_bullets_near(ObjectPool& bullets, ObjectPool& items, ObjectPool& player, int x, int y,
                         int radius);

}  // namespace q4
