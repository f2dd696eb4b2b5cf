// Types 480..487: shootable projectiles from launch_missile. They wait out their start delay,
// then fly straight, speeding up and trailing exhaust.
#include "base/mathutil.h"
#include "enemy/framework.h"
#include "enemy/types.h"
#include "player/primitives.h"

namespace q4 {

void type_480_missile(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING: e.state[s] = STATE_ACTIVE; break;
    case STATE_ACTIVE:
      // The delay is a pure wait: counting age back up while waiting would never end it.
      if (e.phase[s] == 0) {
        e.age[s] -= 1;
        if (e.age[s] >= 0) break;
        e.phase[s] = 1;
        e.age[s] = 0;
      }
      e.vx[s] = e.speed[s] * cos_of(e.angle[s]);
      e.vy[s] = e.speed[s] * sin_of(e.angle[s]);
      move_by_velocity(e, s);
      e.age[s] += 1;
      if (e.age[s] % 2 == 0) {
        e.speed[s] += 1;
        particle(e.x[s], e.y[s], 1, random() % 1024, 6);
      }
      if (off_map(e, s)) e.state[s] = STATE_FREE;
      break;
    case STATE_DYING:
      if (e.kind[s] == MISSILE_KIND_BASE + 7)  // the heavy one
        dying_large(w, s);
      else
        dying_short(w, s);
      break;
  }
}

}  // namespace q4
