// The ship's and the option pods' shots: each character's volleys, the shot kinds, the test
// against enemies with shoot-in points and damage, and an enemy's destruction by a shot.
#pragma once

#include "world/pools.h"

namespace q4 {

constexpr int SHOT_LAUNCH_POINTS = 31;
constexpr int SHOT_HALF_SIZE = 8;
constexpr int SHOT_BURST_SPRITE = 16;   // the kind-8 burst of character 4's charged shot
constexpr int SHOT_CHARACTERS = 6;

// Sound slots of the shot update.
constexpr int SLOT_SHOT_HIT = 1;
constexpr int SLOT_ENEMY_EXPLOSION = 12;

// One described shot of a volley: launch angle, offset from the ship in pixels and the look.
struct VolleyShot {
  int angle, dx, dy, kind, sprite, scale, speed, damage;
};
struct Volley {
  int count;
  VolleyShot shots[8];
  int cooldown;
};
// The volley of `character` (0..5; others fly character 0's) in `mode` (0 normal, 1 charged)
// for a phase value already advanced and the game frame counter n.
Volley volley_for(int character, int mode, int phase, int n);
// Phase step and period of a character's volleys.
void volley_phase_step(int character, int* step, int* period);

// 1 for the kinds that go through enemies (5, 6, 8, 10).
int shot_pierces(int kind);

// The ship's volley for its character and one shot per pod present; sets shot_cooldown.
void fire_volley(ObjectPool& shots, int mode, ObjectPool& player);
// The per-frame update of the shot pool.
void update_shots(ObjectPool& own, const WorldPools& all);
// Destruction of enemy `slot` by a shot: score, explosion, pop-up, sound, cancel, drops.
void destroy_enemy(const WorldPools& all, int slot);

}  // namespace q4
