// Stage 3's freight lift 110: it rises out of the tower's shaft from below the screen, holds at
// its landing, and sinks back. Its cargo 111, the prize, opens only while the lift holds; the
// two flak towers 112 fire shells 113 that burst where the ship was; the roof gun 114 armours
// the lift. Destroy the lift first and the cargo goes down with it, worth nothing.
#include <cmath>

#include "base/mathutil.h"
#include "base/sound.h"
#include "player/aim.h"
#include "enemy/boss.h"
#include "enemy/bosses/boss_script.h"
#include "enemy/bosses/stage3_parts.h"
#include "enemy/framework.h"
#include "enemy/types/type_helpers.h"
#include "player/primitives.h"
#include "enemy/spawn.h"
#include "enemy/stage3.h"
#include "world/map.h"
#include "world/stage_loop.h"

namespace q4 {

namespace {
enum LiftChild : int {
  CARGO = stage3::LIFT_CARGO,
  TOWER_LEFT = stage3::LIFT_TOWER_LEFT,
  TOWER_RIGHT = stage3::LIFT_TOWER_RIGHT,
  ROOF_GUN = stage3::LIFT_ROOF_GUN,
};
enum LiftPhase : int { RISE = 0, HOLD = 1, SINK = 2 };
constexpr int LIFT_START_Y = 640 * PX;  // below the bottom of the screen
constexpr int LANDING_Y = 300 * PX;
// The lift's own speed, on top of the map's scroll.
constexpr int RISE_VY = -2048, SINK_VY = 1024;
constexpr int HOLD_FRAMES = 420;
constexpr int LIFT_WRECK_BLAST = 60;

// Flak towers: a shell every SHELL_PERIOD frames while the lift holds, two of a tower's in the
// air at most; a shell bursts 96 pixels above where the ship was.
constexpr int SHELL_PERIOD = 140, SHELL_SPEED = 24, SHELL_ABOVE = 96 * PX;

constexpr const auto& mounts = stage3::small_craft;

int map_vy(const WorldPools& w) {
  const int g = ground_layer >= 0 && ground_layer < POOL_SLOTS ? ground_layer : 0;
  return w.map.vy[g];
}
// The lift a part rides on, if it is still active and holding at its landing.
bool lift_holding(const ObjectPool& e, int s) {
  const int p = e.parent[s];
  return p >= 0 && p < ENEMY_SLOTS && e.kind[p] == 110 && e.group[p] == e.group[s] &&
         e.state[p] == STATE_ACTIVE && e.phase[p] == HOLD;
}
bool lift_moving(const ObjectPool& e, int s) {
  const int p = e.parent[s];
  return p >= 0 && p < ENEMY_SLOTS && e.kind[p] == 110 && e.group[p] == e.group[s] &&
         e.state[p] == STATE_ACTIVE && e.phase[p] != HOLD;
}

// The roof gun, made directly on the lift (as a vehicle's turret is).
int make_roof_gun(ObjectPool& e, int lift) {
  const int t = first_free_slot(e, 0);
  if (t >= e.slot_count) return -1;
  write_common_defaults(e, t);
  e.kind[t] = e.sprite[t] = 114;
  e.state[t] = STATE_ACTIVE;
  e.hp[t] = e.hp_max[t] = 350;
  e.points[t] = 3000;
  e.half_w[t] = e.half_h[t] = 24;
  e.layer[t] = 3;
  e.hit_class[t] = 2;
  e.drop_small[t] = 1;
  e.death_sound[t] = SLOT_CRACKLE;
  e.angle[t] = e.draw_angle[t] = ANGLE_DOWN;
  e.parent[t] = lift;
  e.group[t] = e.group[lift];
  e.reg83[t] = ROOF_GUN;
  e.children[lift][ROOF_GUN] = t;
  seat_part(e, t, mounts);
  return t;
}
}  // namespace

void type_110_freight_lift(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] = LIFT_START_Y;
      new_group(e, s);
      clear_children(e, s);
      spawn_child_enemy(e, 111, s, 1, CARGO, 0);
      spawn_child_enemy(e, 112, s, 1, TOWER_LEFT, 0);
      spawn_child_enemy(e, 112, s, 1, TOWER_RIGHT, 0);
      make_roof_gun(e, s);
      return;
    case STATE_DYING: {
      // A wreck on the map; whatever it still carried goes with it, worth nothing.
      const int t = e.death_timer[s] += 1;
      e.layer[s] = 1;
      e.anim_frame[s] = 2;
      e.age[s] += 1;
      move_with_map(w, e, s);
      wreck_smoke(e, s);
      if (t == 1) {
        play_effect(SLOT_BLAST);
        if (e.group[s] != 0) kill_group(e, s);
      }
      if (t % 4 == 1 && t < LIFT_WRECK_BLAST) spark_burst(e, s);
      if (t == LIFT_WRECK_BLAST) {
        explode(e.x[s], e.y[s], 48, 48, 0, 0, 0);
        play_effect(e.death_sound[s]);
      }
      if (below_bottom(e, s, 64 * PX)) e.state[s] = STATE_FREE;
      return;
    }
    case STATE_ACTIVE: break;
    default: return;
  }
  move_with_map(w, e, s);
  const int a = e.age[s] += 1;
  e.hit_class[s] = part_active(e, s, child_slot(e, s, ROOF_GUN), 114) ? 1 : 2;
  switch (e.phase[s]) {
    case RISE:
      e.vy[s] = RISE_VY;
      animate(e, s, 4, 2);
      if (e.y[s] <= LANDING_Y) enter_phase(e, s, HOLD);
      break;
    case HOLD:
      e.vy[s] = -map_vy(w);  // it stands still on the screen
      e.anim_frame[s] = 0;
      if (a >= HOLD_FRAMES) enter_phase(e, s, SINK);
      break;
    default:
      e.vy[s] = SINK_VY;
      animate(e, s, 4, 2);
      break;
  }
  move_by_velocity(e, s);
  if (e.phase[s] == SINK && below_bottom(e, s, 128 * PX)) leave_with_group(e, s);
}

// The cargo: shut while the lift moves, open (hit class 2) only while it holds.
void type_111_cargo(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      break;
    case STATE_ACTIVE: {
      if (part_follow(e, s)) break;
      const bool open = lift_holding(e, s);
      e.hit_class[s] = open ? 2 : 1;
      e.age[s] += 1;
      e.anim_frame[s] = open ? 1 + (e.age[s] / 8) % 2 : 0;
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Flak tower: while the lift holds, a shell every 140 frames (the two towers half a cycle
// apart), unless the ship is close.
void type_112_flak_tower(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& fired = e.reg21[s];
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      e.mirror[s] = e.reg83[s] == TOWER_RIGHT ? 1 : 0;
      e.fire_timer[s] = (e.reg83[s] - TOWER_LEFT) * (SHELL_PERIOD / 2);
      clear_children(e, s);
      break;
    case STATE_ACTIVE: {
      if (part_follow(e, s)) break;
      e.fire_timer[s] += 1;
      if (!lift_holding(e, s) || e.fire_timer[s] % SHELL_PERIOD != 0 || ship_within(w, s, 96)) break;
      const int i = fired % 2;  // shells are children 0 and 1
      if (part_active(e, s, child_slot(e, s, i), 113)) break;
      play_effect(SLOT_SHOT_3);
      spawn_child_enemy(e, 113, s, 1, i, 0);
      fired += 1;
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Flak shell: flies straight at the point 96 pixels above where the ship was when it left the
// tower, and bursts there into a ring unless it is shot first.
void type_113_flak_shell(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& fuse = e.reg30[s];
  switch (e.state[s]) {
    case STATE_STARTING: {
      e.state[s] = STATE_ACTIVE;
      e.y[s] -= 24 * PX;  // out of the tower's muzzle
      e.tx[s] = ship_x(w);
      e.ty[s] = clamp(64 * PX, ship_y(w) - SHELL_ABOVE, 1 << 30);
      e.angle[s] = angle_to(e.x[s], e.y[s], e.tx[s], e.ty[s]);
      e.vx[s] = SHELL_SPEED * cos_of(e.angle[s]);
      e.vy[s] = SHELL_SPEED * sin_of(e.angle[s]);
      const double dx = (e.tx[s] - e.x[s]) / (double)PX, dy = (e.ty[s] - e.y[s]) / (double)PX;
      const int pixels = (int)std::sqrt(dx * dx + dy * dy);
      fuse = pixels * 8 / SHELL_SPEED + 1;  // frames to the burst point
      break;
    }
    case STATE_ACTIVE: {
      const int a = e.age[s] += 1;
      move_by_velocity(e, s);
      e.draw_angle[s] = wrap_angle(e.draw_angle[s] + 16);
      e.anim_frame[s] = (fuse - a < 20 ? a / 2 : a / 6) % 2;
      if (a >= fuse) {
        play_effect(SLOT_SHOT_4);
        for (int k = 0; k < 10; ++k) enemy_fire(e.x[s], e.y[s], 20, 1024 * k / 10 + a * 8, GREEN_BALL, 0, 1);
        e.state[s] = STATE_FREE;
        break;
      }
      if (off_map(e, s)) e.state[s] = STATE_FREE;
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Roof gun: armours the lift. Turns after the ship and fires aimed threes while the lift
// rises and holds.
void type_114_roof_gun(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING: e.state[s] = STATE_ACTIVE; break;
    case STATE_ACTIVE: {
      if (part_follow(e, s)) break;
      turn_toward(e.angle[s], aim_at_ship(w, e.x[s], e.y[s]), 2);
      e.draw_angle[s] = e.angle[s];
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 64;
      const bool working = lift_holding(e, s) || (lift_moving(e, s) && e.phase[e.parent[s]] == RISE);
      if (working && e.fire_timer[s] == 0 && e.y[s] > 0 && !ship_within(w, s, 96)) {
        play_effect(SLOT_SHOT_1);
        const int mx = muzzle_x(e.x[s], 192, e.angle[s]), my = muzzle_y(e.y[s], 192, e.angle[s]);
        for (int k = -1; k <= 1; ++k) enemy_fire(mx, my, 24, e.angle[s] + 24 * k, RED_ARROW, 0, 0);
      }
      break;
    }
    case STATE_DYING: {
      // Blown off its mount: it burns where it stood on the lift and fades.
      const int t = e.death_timer[s] += 1;
      e.layer[s] = 1;
      const int p = e.parent[s];
      if (p >= 0 && p < ENEMY_SLOTS && e.kind[p] == 110 && e.group[p] == e.group[s] && e.state[p] != STATE_FREE) {
        e.x[s] = e.x[p] + e.tx[s];
        e.y[s] = e.y[p] + e.ty[s];
      } else {
        move_with_map(w, e, s);
      }
      e.alpha[s] = clamp(0, e.alpha[s] - 8, 255);
      if (t == 1) {
        play_effect(SLOT_BLAST);
        explode(e.x[s], e.y[s], 16, 8, 0, 0, 0);
      }
      if (t % 4 == 1) spark_burst(e, s);
      if (t >= 31) e.state[s] = STATE_FREE;
      break;
    }
  }
}

}  // namespace q4
