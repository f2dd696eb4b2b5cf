// Aiming, hit boxes and walls, and the creator of enemy bullets.
#pragma once

#include <cstdlib>

#include "world/pools.h"

namespace q4 {

// Direction from point 1 to point 2, 0..1023 (0 right, 256 down). A zero dx counts as one
// position unit, so straight down is 255 and straight up 769.
int angle_to(int x1, int y1, int x2, int y2);
// to - from brought into -512..512.
int angle_diff(int from, int to);
// Direction toward the centre of a circle of `radius` pixels through both points, on the
// left (side 1) or the right (side 3); the plain direction when the radius is too short.
int arc_aim(int x, int y, int tx, int ty, int radius, int side);

// 1 when the two boxes (centres in position units, half sizes in pixels) overlap.
inline int boxes_overlap(int x1, int y1, int hw1, int hh1, int x2, int y2, int hw2, int hh2) {
  // 64-bit differences: two far-apart points must not wrap into an overlap.
  const long long dx = std::llabs((long long)x1 - x2), dy = std::llabs((long long)y1 - y2);
  const long long w = (long long)((hw1 & 16777215) + (hw2 & 16777215)) * 1024;
  const long long h = (long long)((hh1 & 16777215) + (hh2 & 16777215)) * 1024;
  return (dx < w && dy < h) ? 1 : 0;
}
// First slot >= from whose state is 0; the slot count when there is none.
int first_free_slot(const ObjectPool& pool, int from);

// 1 when (x, y) lies over a wall cell: the layer after the ground layer, placed by its own
// map-layer slot. Shots and bullets share it.
int wall_at(int x, int y);

// The camera offset update_camera would give for a ship at ship_x (pixels).
int camera_offset_for(int ship_x);

// One enemy bullet, state 1 with `delay` frames before it flies. Refused (returns -1) during
// the 30 frames after a cancel except on hard, over a wall unless skip_wall_test, at or below
// the bottom of the screen, outside the visible width around the ship, or with a full pool.
// Returns the slot otherwise.
int fire_bullet(int x, int y, int speed, int angle, int kind, int delay, int skip_wall_test);

// While one lives, fire_bullet looks for a free bullet slot only above the last one it took
// (or refused for a full pool). Only for code that never frees a bullet while it lives: the
// enemies' update is such code (bullets end only in their own update, at a stage's reset and
// in tests; everything else that clears bullets makes them vanish), so there the first free
// slot can only move up and the search gives the slot a search from 0 would.
class BulletRun {
 public:
  BulletRun();
  ~BulletRun();
  BulletRun(const BulletRun&) = delete;
  BulletRun& operator=(const BulletRun&) = delete;
};

constexpr int CANCEL_QUIET_FRAMES = 30;  // chain_timer at or above this silences enemies

}  // namespace q4
