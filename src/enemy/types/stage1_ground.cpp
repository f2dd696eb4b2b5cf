// Ground enemies: vehicles and their turrets, fixed guns, crawlers, emplacements, the hangar.
// All of them ride on the ground layer of the map.
#include <cstdlib>

#include "base/mathutil.h"
#include "base/sound.h"
#include "enemy/framework.h"
#include "enemy/types/type_helpers.h"
#include "enemy/spawn.h"
#include "enemy/types.h"
#include "player/aim.h"
#include "player/primitives.h"
#include "world/map.h"
#include "world/stage_loop.h"

namespace q4 {

namespace {


// A turret made directly on a vehicle or mount, sharing its group.
// The carrier decides how strong it is.
int mount_turret(ObjectPool& e, int s, int hp) {
  const int t = make_part(e, 0, 9);
  if (t < 0) return -1;
  e.state[t] = STATE_ACTIVE;
  e.hp[t] = e.hp_max[t] = hp;
  e.layer[t] = e.layer[s];
  e.angle[t] = ANGLE_DOWN;
  e.parent[t] = s;
  e.children[s][0] = t;
  e.group[t] = e.group[s];
  e.x[t] = e.x[s];
  e.y[t] = e.y[s];
  return t;
}
// The carrier of a turret becomes shootable once the turret is gone.
void open_when_turret_gone(ObjectPool& e, int s) {
  const int t = e.children[s][0];
  const bool turret_on = t >= 0 && t < e.slot_count && e.kind[t] == 9 && e.parent[t] == s &&
                         e.group[t] == e.group[s] && e.state[t] == STATE_ACTIVE;
  if (!turret_on) e.hit_class[s] = HIT_SHOOTABLE;
}
void set_course(ObjectPool& e, int s) {
  e.vx[s] = e.speed[s] * cos_of(e.angle[s]);
  e.vy[s] = e.speed[s] * sin_of(e.angle[s]);
}
}  // namespace

// ---- Type 8 with turret 9: a vehicle that follows the road, turning where it ends. -------
void type_8_vehicle(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& started = e.reg19[s];
  switch (e.state[s]) {
    case STATE_STARTING: {
      start_enemy(e, s);
      e.speed[s] = 12;
      e.y[s] += TILE_ABOVE;
      e.angle[s] = param_direction(e.param[s]);
      e.age[s] = param_delay(e.param[s]);
      new_group(e, s);
      mount_turret(e, s, 30);
      for (int k = 1; k <= 4; ++k) {
        const int c = copy_enemy(e, s);
        if (c < 0) continue;
        e.age[c] = e.age[s] + 64 * k;
        new_group(e, c);
        mount_turret(e, c, 20);
      }
      break;
    }
    case STATE_ACTIVE:
      move_with_map(w, e, s);
      open_when_turret_gone(e, s);
      if (start_delay(e, s, started)) {
        animate(e, s, 3, 2);
        set_course(e, s);
        move_by_velocity(e, s);
        // The road ahead: the tile under the point 32 frames on.
        if (tile_at(ground_layer, ground_layer, e.x[s] + 32 * e.vx[s], e.y[s] + 32 * e.vy[s]) == TILE_NONE) {
          e.angle[s] = wrap_angle(e.angle[s] + FULL_TURN / 16);
          set_course(e, s);
        }
      }
      if (off_map(e, s)) leave_with_group(e, s);
      break;
    case STATE_DYING: dying_ground_wreck(w, s); break;
  }
}

void type_9_turret(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING: e.state[s] = STATE_ACTIVE; break;
    case STATE_ACTIVE: {
      if (follow_parent(e, s, false)) break;
      const int p = e.parent[s];
      e.x[s] = e.x[p] + e.tx[s];
      e.y[s] = e.y[p] + e.ty[s];
      e.angle[s] = e.draw_angle[s] = ship_aim(w, s);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 256;
      if (e.fire_timer[s] % 8 == 2 && e.fire_timer[s] < 64 && !ship_within(w, s, 128))
        enemy_fire(muzzle_x(e.x[s], 240, e.angle[s]), muzzle_y(e.y[s], 240, e.angle[s]), 24, e.angle[s], YELLOW_BALL, 0, 0);
      break;
    }
    case STATE_DYING: dying_turret_wreck(w, s); break;
  }
}

// ---- Type 10: a mount fixed to the map carrying a turret. ---------------------------------
void type_10_fixed_mount(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] += TILE_ABOVE;
      new_group(e, s);
      mount_turret(e, s, 40);
      break;
    case STATE_ACTIVE:
      move_with_map(w, e, s);
      open_when_turret_gone(e, s);
      if (off_map(e, s, 256 * PX, 128 * PX, 128 * PX)) leave_with_group(e, s);
      break;
    case STATE_DYING: dying_ground_wreck(w, s, 2); break;
  }
}

// ---- Type 11: a battery fixed to the map, a string of eight aimed shots. -------------------
void type_11_battery(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] += TILE_ABOVE;
      break;
    case STATE_ACTIVE:
      move_with_map(w, e, s);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 128;
      if (e.fire_timer[s] == 0 && !ship_within(w, s, 128)) {
        const int a = ship_aim(w, s);
        for (int k = 0; k < 8; ++k) enemy_fire(e.x[s], e.y[s], 16 + 2 * k, a, RED_BALL, 0, 1);
      }
      if (below_bottom(e, s, 64 * PX)) e.state[s] = STATE_FREE;
      break;
    case STATE_DYING: dying_ground_wreck(w, s, 2); break;
  }
}

// ---- Type 12: a crawler that surges along the ground toward the centre line. --------------
void type_12_crawler(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] += TILE_ABOVE;
      e.ax[s] = sign(-e.x[s]);
      e.mirror[s] = e.ax[s] == -1 ? 1 : 0;
      break;
    case STATE_ACTIVE: {
      e.fire_timer[s] += 1;
      e.speed[s] = 180 + cos_of(32 * e.fire_timer[s]);
      e.vx[s] = 2 * e.speed[s] * e.ax[s];
      move_by_velocity(e, s);
      move_with_map(w, e, s);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 256;
      animate(e, s, 3, 4);
      if (e.fire_timer[s] % 4 == 0 && e.fire_timer[s] < 48 && !ship_within(w, s, 128)) {
        const int mx = e.x[s] + (e.mirror[s] ? -16 : 16) * PX;
        enemy_fire(mx, e.y[s], 16, ship_aim(w, s) + shuffle(replay_frame) * 4 - 32, RED_ARROW, 0, 0);
      }
      if (off_map(e, s, 256 * PX, 128 * PX, 128 * PX)) e.state[s] = STATE_FREE;
      break;
    }
    case STATE_DYING: dying_turret_wreck(w, s); break;
  }
}

// ---- Types 13 and 14: vehicles driving straight along their direction. --------------------
namespace {
struct Vehicle {
  int speed, period, window, every, shot_speed;
  BulletKind shot_kind;
};
constexpr Vehicle vehicle_13 = {.speed = 16, .period = 128, .window = 96, .every = 6, .shot_speed = 24, .shot_kind = PURPLE_RICE};
constexpr Vehicle vehicle_14 = {.speed = 20, .period = 128, .window = 64, .every = 16, .shot_speed = 48, .shot_kind = RED_ARROW};

void straight_vehicle(const WorldPools& w, int s, const Vehicle& v) {
  ObjectPool& e = w.enemies;
  int32_t& started = e.reg19[s];
  int32_t& set_up = e.reg20[s];  // 0 in a vehicle the hangar released (it skipped its own start)
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] += TILE_ABOVE;
      e.speed[s] = v.speed;
      e.angle[s] = param_direction(e.param[s]);
      e.age[s] = param_delay(e.param[s]);
      set_up = 1;
      break;
    case STATE_ACTIVE:
      if (set_up == 0) {
        // Released by a hangar: the vehicles fan out from its door, a few frames apart. Each
        // drives off in a group of its own: its wreck must not take its creator or its
        // siblings down with it.
        const int place = child_index(e, s);
        set_up = 1;
        new_group(e, s);
        e.speed[s] = v.speed;
        e.angle[s] = wrap_angle(place * 114 + 32);
        e.age[s] = place * 6;
      }
      move_with_map(w, e, s);
      if (start_delay(e, s, started)) {
        animate(e, s, 3, 2);
        e.draw_angle[s] = e.angle[s];
        set_course(e, s);
        move_by_velocity(e, s);
        e.fire_timer[s] = (e.fire_timer[s] + 1) % v.period;
        if (e.fire_timer[s] % v.every == 0 && e.fire_timer[s] < v.window && !ship_within(w, s, 64))
          enemy_fire(e.x[s], e.y[s], v.shot_speed, ship_aim(w, s), v.shot_kind, 0, 0);
      }
      if (off_map(e, s, 64 * PX, 64 * PX, 128 * PX)) e.state[s] = STATE_FREE;
      break;
    case STATE_DYING: dying_ground_wreck(w, s); break;
  }
}
}  // namespace

void type_13_fast_vehicle(const WorldPools& w, int s) { straight_vehicle(w, s, vehicle_13); }
void type_14_light_vehicle(const WorldPools& w, int s) { straight_vehicle(w, s, vehicle_14); }

// ---- Type 15: an armoured gun fixed to the map: a double fan, then a wide ring. -----------
void type_15_fortress_gun(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] += TILE_ABOVE;
      break;
    case STATE_ACTIVE: {
      move_with_map(w, e, s);
      // Its armour opens once it is wholly on screen.
      if (e.y[s] > (long long)map_top * PX + e.half_h[s] * PX) e.hit_class[s] = HIT_SHOOTABLE;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 128;
      const int a = ship_aim(w, s);
      if (e.fire_timer[s] == 0 && !ship_within(w, s, 128))
        for (int k = 0; k < 8; ++k) {
          enemy_fire(e.x[s], e.y[s], 32 - k, a + 16 * k, RED_ARROW, 4 * k, 0);
          enemy_fire(e.x[s], e.y[s], 32 - k, a - 16 * k, RED_ARROW, 4 * k, 0);
        }
      if (e.fire_timer[s] == 64 && !ship_within(w, s, 128))
        for (int k = 0; k < 32; ++k) {
          const int d = std::abs(k % 8 - 4);
          enemy_fire(e.x[s], e.y[s], 8 + 6 * d, a + 32 * k, GREEN_BALL, 8 * d, 0);
        }
      if (off_map(e, s)) e.state[s] = STATE_FREE;
      break;
    }
    case STATE_DYING: dying_ground_wreck(w, s, 2); break;
  }
}

// ---- Type 18: a mine pod on the ground that bursts into a ring when destroyed. ------------
void type_18_mine_pod(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] += TILE_ABOVE;
      e.anim_frame[s] = shuffle(e.x[s] / PX / 13 + replay_frame) % 4;
      break;
    case STATE_ACTIVE:
      move_with_map(w, e, s);
      animate(e, s, 3, 4);
      if (below_bottom(e, s, 64 * PX)) e.state[s] = STATE_FREE;
      break;
    case STATE_DYING: {
      const int t = e.death_timer[s] += 1;
      e.layer[s] = LAYER_WRECK;
      e.anim_frame[s] = 4;
      move_with_map(w, e, s);
      if (t == 1) play_effect(e.death_sound[s]);
      if (t % 4 == 1 && t < 30) spark_burst(e, s);
      if (t == 8 && !ship_within(w, s, 64))
        for (int k = 0; k < 8; ++k) enemy_fire(e.x[s], e.y[s], 32, FULL_TURN / 8 * k, GREEN_BALL, 0, 1);
      if (below_bottom(e, s, 64 * PX)) e.state[s] = STATE_FREE;
      break;
    }
  }
}

// ---- Type 24: a mid-size emplacement that creeps up against the scroll, streaming fire. ---
void type_24_emplacement(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& step = e.reg20[s];  // frames on; it creeps in the last 127 of every 384 until 1024
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] += TILE_ABOVE;
      new_group(e, s);
      break;
    case STATE_ACTIVE: {
      step += 1;
      e.vy[s] = step < 1024 && step % 384 >= 257 ? -384 : 0;
      move_by_velocity(e, s);
      move_with_map(w, e, s);
      animate(e, s, 3, 2);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 128;
      const int ft = e.fire_timer[s];
      const int mx = e.x[s], my = e.y[s] - 32 * PX;
      const int a = aim_at_ship(w, mx, my);
      if (ft == 0 && !ship_within(w, s, 128)) {
        play_effect(SLOT_SHOT_1);
        enemy_fire(mx, my, 64, a, BURSTING_ORB, 0, 0);
      }
      if (ft % 4 == 0 && ft < 64 && !ship_within_box(w, s, 64))
        enemy_fire(mx, my, ft / 2 + 16, a + shuffle(replay_frame) * 4 - 32, RED_ARROW, 0, 0);
      if (below_bottom(e, s, 128 * PX)) leave_with_group(e, s);
      break;
    }
    case STATE_DYING: {
      const int t = e.death_timer[s] += 1;
      e.layer[s] = LAYER_WRECK;
      e.anim_frame[s] = 2;
      e.age[s] += 1;
      move_with_map(w, e, s);
      tumble(e, s);
      wreck_smoke(e, s);
      if (t == 1) play_effect(e.death_sound[s]);
      if (t % 4 == 1 && t < 90) spark_burst(e, s);
      if (t == 90) {
        explode(e.x[s], e.y[s], 48, 48, 0, 0, 0);
        play_effect(e.death_sound[s]);
      }
      if (below_bottom(e, s, 64 * PX)) leave_with_group(e, s);
      break;
    }
  }
}

// ---- Type 42: a vehicle hangar. Harmless while it stands; destroyed, it lets nine vehicles
// loose. -----------------------------------------------------------------------------------
void type_42_hangar(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.x[s] -= 32 * PX;
      e.y[s] -= 160 * PX;
      new_group(e, s);
      break;
    case STATE_ACTIVE:
      move_with_map(w, e, s);
      if (below_bottom(e, s, 256 * PX)) leave_with_group(e, s);
      break;
    case STATE_DYING: {
      e.layer[s] = LAYER_WRECK;
      e.alpha[s] = 0;
      move_with_map(w, e, s);
      const int t = e.death_timer[s] += 1;
      if (t == 1) {
        play_effect(SLOT_BLAST);
        kill_group(e, s);
      }
      if (t == 2)
        for (int i = 0; i < 9; ++i) spawn_child_enemy(e, 13, s, -1, i, 10);
      if (t < 60 && t % 4 == 1) {
        const int hw = e.half_w[s], hh = e.half_h[s];
        const int x = e.x[s] - hw * PX + 2 * (random() % hw) * PX;
        const int y = e.y[s] - hh * PX + 2 * (random() % hh) * PX;
        explode(x, y, 2, 8, 0, 0, 2);
        if (random() % 3 == 0) play_effect(SLOT_CRACKLE);
      }
      if (t == 60) {
        explode(e.x[s], e.y[s], 48, 48, 0, 0, 2);
        play_effect(e.death_sound[s]);
      }
      if (below_bottom(e, s, 128 * PX)) leave_with_group(e, s);
      break;
    }
  }
}

}  // namespace q4
