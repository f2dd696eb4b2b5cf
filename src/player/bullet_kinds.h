// The enemy bullets' kinds. A kind is the bullet's look (its sprite set in data\tama_02.bmp,
// 0..15) and, from 16 on, a motion of its own that the bullet update steps every frame
// (player/bullets.cpp); the special kinds wear one of the plain looks.
#pragma once

namespace q4 {

enum BulletKind : int {
  // Plain: they fly straight. Colour and shape of each look: art_sprites.cpp.
  RED_BALL = 0,
  RED_ARROW = 1,
  ORANGE_BALL = 2,
  YELLOW_BALL = 3,
  GREEN_BALL = 4,
  CYAN_BALL = 5,        // turns as it flies
  MAGENTA_ORB = 6,      // turns as it flies
  BLUE_BALL = 7,
  PURPLE_RICE = 8,      // turns as it flies
  PINK_STAR = 9,
  PALE_PELLET = 10,     // turns as it flies
  PINK_NEEDLE = 11,
  BLUE_NEEDLE = 12,
  ORANGE_ARROW = 13,
  GREEN_RING = 14,
  GOLD_DIAMOND = 15,
  // Special motions.
  BURSTING_ORB = 16,    // slows, then bursts into a ring of green balls
  RECOILING_BALL = 17,  // slows, backs off, then drifts on slowly
  WAVE_TRAIL_ORB = 18,  // leaves pellets swinging about its heading
  SHEDDING_ORB = 19,    // speeds up, shedding pellets to both sides
  FAN_BURST_ORB = 20,   // bursts into fans of cyan balls aimed at the ship
  WEAVE_TRAIL_ORB = 21, // speeds up, leaving pellets from a point weaving about it
  SPINNING_ORB = 22,    // throws out turning triples of green balls
  SIDE_DROP_ORB = 23,   // drops pairs of red balls to both sides
  HOMING_ARROW = 24,    // backs off from the ship, then accelerates at it
  RING_CASTER_ORB = 25, // sends rings of magenta orbs at the ship
  WEAVING_NEEDLE = 26,  // weaves left and right; the parity of its speed picks the side
  WANDERING_ARROW = 28, // wanders in legs of random length, then turns for the ship's column
};

}  // namespace q4
