// Mid-stage boss 91 of stage 1 (ガルド's first sortie) and its two wing guns 92. It talks,
// fights for a while with two turning arms of fire and climbs away; shot down, its pilot
// escapes in the craft 212.
#include "base/globals.h"
#include "base/mathutil.h"
#include "base/sound.h"
#include "enemy/boss.h"
#include "enemy/dialogue.h"
#include "enemy/framework.h"
#include "enemy/spawn.h"
#include "enemy/types.h"
#include "player/aim.h"
#include "player/primitives.h"
#include "world/map.h"

namespace q4 {

namespace {
constexpr int OPEN_AFTER = 121;  // frames of phase 1 on before it can be hit

void make_wing_guns(ObjectPool& e, int s) {
  for (int j = 0; j < 2; ++j) {
    const int g = first_free_slot(e, s + 1);
    if (g >= e.slot_count) {
      e.reg19[s] = CHILD_FAILED;
      continue;
    }
    write_common_defaults(e, g);
    e.kind[g] = e.sprite[g] = 92;
    e.state[g] = STATE_STARTING;
    e.hp[g] = e.hp_max[g] = 600;
    e.hit_class[g] = 1;
    e.points[g] = 5000;
    e.drop_small[g] = 2;
    e.death_sound[g] = 12;
    e.mirror[g] = e.reg83[g] = j;
    e.parent[g] = s;
    e.children[s][j] = g;
    e.group[g] = e.group[s];
    e.tx[g] = (2 * j - 1) * 80 * PX;
    e.ty[g] = 8 * PX;
    e.x[g] = e.x[s] + e.tx[g];
    e.y[g] = e.y[s] + e.ty[g];
  }
}
}  // namespace

void type_91_mid_boss(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s, {3000, 20000, 64, 64, 4, 1, 16, 1, 14});
      e.y[s] = -262144;
      e.angle[s] = 256;
      new_group(e, s);
      clear_children(e, s);
      make_wing_guns(e, s);
      boss_arrive(1, false);
      return;
    case STATE_DYING: {
      const int t = e.death_timer[s] + 1;
      if (t == 2) spawn_child_enemy(e, 212, s, 1, 2, 0);
      if (t == 61) show_line(LINE_FROM_ABOVE, 3);
      if (t >= 121) stage_phase = 0;
      dying_large(w, s, 121, true);
      return;
    }
    case STATE_ACTIVE: break;
    default: return;
  }

  const int a = e.age[s];
  if (e.phase[s] >= 1) {
    // Counted in reg20, not reg19: reg19 takes the 999 mark of a wing gun that found no slot,
    // and a count going on from 999 would never open the boss.
    e.reg20[s] += 1;
    if (e.reg20[s] == OPEN_AFTER) e.hit_class[s] = 10;
    // Keeps over the ship's column, 160 pixels inside the map.
    e.ax[s] = sign(ship_x(w) - e.x[s]);
    if (e.x[s] < (map_left + 160) * PX) e.ax[s] = 1;
    if (e.x[s] > (map_right - 160) * PX) e.ax[s] = -1;
    e.vx[s] = clamp(-1200, e.vx[s] + e.ax[s] * 32, 1200);
  }
  switch (e.phase[s]) {
    case 0:
      if (a == 0) show_line(LINE_FROM_ABOVE, 0);
      enter_phase(e, s, 1);
      return;
    case 1:
      e.hp[s] = e.hp_max[s];
      home(e.vy[s], e.ay[s], e.y[s], 160 * PX, 512, 5120);
      move_by_velocity(e, s);
      if (a == 90) show_line(LINE_FROM_BELOW, 1);
      if (a == 120) show_line(LINE_FROM_ABOVE, 2);
      if (a == 150) boss_cut_in(5, 6, true);
      if (a >= 361) {
        enter_phase(e, s, 2);
        return;
      }
      break;
    case 2: {
      home(e.vy[s], e.ay[s], e.y[s], 140 * PX, 16, 1600);
      move_by_velocity(e, s);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 1024;
      const int ft = e.fire_timer[s];
      if (ft % 16 == 0 && !ship_within(w, s, 128)) {
        const int mx = muzzle_x(e.x[s], 240, e.angle[s] + 512), my = muzzle_y(e.y[s], 240, e.angle[s] + 512);
        enemy_fire(mx, my, 16, 8 * ft + 256, 4, 0, 1);
        enemy_fire(mx, my, 16, 256 - 8 * ft, 4, 0, 1);
      }
      if (a >= 1601) {
        enter_phase(e, s, 3);
        return;
      }
      break;
    }
    default:
      home(e.vy[s], e.ay[s], e.y[s], -256 * PX, 16, 1600);
      move_by_velocity(e, s);
      if (e.y[s] < (long long)map_top * PX - 263168) {
        remove_group(e, s);
        stage_phase = 0;
        return;
      }
      break;
  }
  e.age[s] += 1;
}

// The wing guns open with the boss and throw aimed threes, one wing after the other.
void type_92_wing_gun(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.fire_timer[s] = e.reg83[s] * 24;
      break;
    case STATE_ACTIVE: {
      if (part_follow(e, s)) break;
      const int p = e.parent[s];
      if (e.kind[p] != 91 || e.group[p] != e.group[s]) break;
      e.hit_class[s] = e.hit_class[p];
      if (e.phase[p] != 2) break;
      e.fire_timer[s] += 1;
      if (e.fire_timer[s] % 48 == 0) {
        const int a = aim_at_ship(w, e.x[s], e.y[s]);
        for (int f = -1; f <= 1; ++f) enemy_fire(e.x[s], e.y[s] + 16 * PX, 24, a + 24 * f, 0, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

}  // namespace q4
