/*
 * Puts one still picture notice into the explosion pool, but only when the effects option is
 * exactly 1 and a slot from 100 up is free.
 */
#include "enemy/primitives.h"

#include "records/save_files.h"
#include "world/pools.h"

namespace q4 {

void notice(int x, int y, int which) {
  if (config_options[OPT_EFFECTS] != 1) return;
  ObjectPool& p = explosion_pool;
  const int s = allocate_slot(p, STATE_ACTIVE, 100);
  if (s < 0) return;
  // NOTICE_BOMB (3), for example, gives kind and sprite 27.
  p.kind[s] = p.sprite[s] = which + 24;
  p.x[s] = x + 64 * 1024;
  p.y[s] = y;
  p.vx[s] = p.vy[s] = 0;
  p.scale[s] = 0;  // grows to full size as it plays
  p.alpha[s] = 255;
  p.additive[s] = 0;
  p.draw_angle[s] = p.angle[s] = 0;
  p.anim_frame[s] = p.anim_timer[s] = 0;
  p.reg94[s] = 0;
}

}  // namespace q4
