// Enemy hit classes the player's side reads beyond "1: never hit" (the rest are the enemy
// engine's, enemy/framework.h).
#pragma once

namespace q4 {

// Struck by shots and bombs (it flashes, the hits score) without taking any damage; its body
// is as deadly as any solid enemy's (class 9 or more).
constexpr int HIT_ARMOURED = 11;

}  // namespace q4
