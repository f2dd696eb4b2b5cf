// Stage 2's ground units: the bunker gun, the rocket battery, the heavy tank, the spotter
// battery and the missile silo. All of them ride on the ground layer of the map; the
// multi-part ones are armoured until the part on top of them is gone.
#include "app/mathutil.h"
#include "app/sound.h"
#include "enemy/aim.h"
#include "enemy/boss.h"
#include "enemy/framework.h"
#include "enemy/primitives.h"
#include "enemy/spawn.h"
#include "enemy/stage2.h"
#include "world/map.h"
#include "world/stage_loop.h"

namespace q4 {

namespace {
constexpr int TILE_ABOVE = -128 * PX;  // a ground unit sits on its tile, 128 pixels above y 0

bool below_bottom(const ObjectPool& e, int s, int margin) {
  return e.y[s] > (long long)map_bottom * PX + margin;
}
int ship_aim(const WorldPools& w, int s) { return aim_at_ship(w, w.enemies.x[s], w.enemies.y[s]); }
// The map parameter of vehicles: low nibble the direction in steps of 64, high nibble a start
// delay in seconds; 255 (nothing entered) is "down, no delay".
int param_value(int param) { return param == 255 ? 4 : param; }
int param_direction(int param) { return (param_value(param) % 16) * 64; }
int param_delay(int param) { return (param_value(param) / 16) * 60; }

// A carrier is armoured until the part it carries (its child 0, of `kind`) is gone.
void open_when_part_gone(ObjectPool& e, int s, int kind) {
  if (!part_active(e, s, child_slot(e, s, 0), kind)) e.hit_class[s] = 2;
}
// A part sits on its carrier at (tx, ty) and dies with it, worth nothing.
bool ride_carrier(ObjectPool& e, int s) {
  if (follow_parent(e, s, false)) return true;
  const int p = e.parent[s];
  e.x[s] = e.x[p] + e.tx[s];
  e.y[s] = e.y[p] + e.ty[s];
  return false;
}
void place_on(ObjectPool& e, int s, int dx, int dy) {
  e.tx[s] = dx * PX;
  e.ty[s] = dy * PX;
  const int p = e.parent[s];
  e.x[s] = e.x[p] + e.tx[s];
  e.y[s] = e.y[p] + e.ty[s];
}
}  // namespace

// ---- Type 16: an armoured bunker gun. Its hatch opens for 72 of every 192 frames; only then
// can it be hit, and only then does it fire. ----------------------------------------------
namespace {
constexpr int HATCH_CYCLE = 192, HATCH_OPENS = 120;
}

void type_16_bunker_gun(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& cycle = e.fire_timer[s];
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s, {.hp = 600, .points = 10000, .half_w = 32, .half_h = 32, .layer = 3,
                         .hit_class = 1, .drop_small = 1, .drop_big = 0, .death_sound = SLOT_CRACKLE});
      e.y[s] += TILE_ABOVE;
      // Neighbouring bunkers open in turn: the parameter delays the cycle in 16-frame steps.
      cycle = e.param[s] == 255 ? 0 : (e.param[s] % 12) * 16;
      break;
    case STATE_ACTIVE: {
      move_with_map(w, e, s);
      cycle = (cycle + 1) % HATCH_CYCLE;
      const bool open = cycle >= HATCH_OPENS;
      e.hit_class[s] = open ? 2 : 1;
      e.anim_frame[s] = !open ? 0 : (cycle < HATCH_OPENS + 6 || cycle >= HATCH_CYCLE - 6 ? 1 : 2);
      if (cycle == HATCH_OPENS) play_effect(SLOT_LATCH);
      if (open && cycle >= HATCH_OPENS + 6 && cycle % 12 == 6 && !ship_within(w, s, 96)) {
        const int a = ship_aim(w, s);
        enemy_fire(e.x[s], e.y[s], 28, a - 16, 1, 0, 0);
        enemy_fire(e.x[s], e.y[s], 28, a + 16, 1, 0, 0);
      }
      if (below_bottom(e, s, 64 * PX)) e.state[s] = STATE_FREE;
      break;
    }
    case STATE_DYING: dying_ground_wreck(w, s, 3); break;
  }
}

// ---- Type 25 with head 26: a rocket battery. The head turns after the ship and fires salvoes
// of rockets that back off and then rush the ship; without its head the battery throws rings.
namespace {
constexpr int HEAD_DY = -24;  // the head's pivot on the battery
}

void type_25_rocket_battery(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING: {
      start_enemy(e, s, {.hp = 800, .points = 10000, .half_w = 64, .half_h = 64, .layer = 3,
                         .hit_class = 2, .drop_small = 8, .drop_big = 1, .death_sound = SLOT_BOOM});
      e.y[s] += TILE_ABOVE;
      new_group(e, s);
      clear_children(e, s);
      // The head, made directly just above the battery so that it steps after it.
      const int h = first_free_slot(e, s + 1);
      if (h >= e.slot_count) {
        e.reg19[s] = CHILD_FAILED;
        break;
      }
      write_common_defaults(e, h);
      e.kind[h] = e.sprite[h] = 26;
      e.state[h] = STATE_STARTING;
      e.hp[h] = e.hp_max[h] = 300;
      e.points[h] = 3000;
      e.layer[h] = 3;
      e.hit_class[h] = 2;
      e.drop_small[h] = 1;
      e.death_sound[h] = SLOT_CRACKLE;
      e.parent[h] = s;
      e.children[s][0] = h;
      e.group[h] = e.group[s];
      place_on(e, h, 0, HEAD_DY);
      break;
    }
    case STATE_ACTIVE:
      move_with_map(w, e, s);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 96;
      if (!part_active(e, s, child_slot(e, s, 0), 26) && e.fire_timer[s] == 0 && !ship_within(w, s, 128)) {
        play_effect(SLOT_SHOT_1);
        for (int k = 0; k < 16; ++k) enemy_fire(e.x[s], e.y[s], 16, 64 * k + 32, 1, 0, 0);
      }
      if (below_bottom(e, s, 128 * PX)) leave_with_group(e, s);
      break;
    case STATE_DYING: dying_ground_wreck(w, s, 1); break;
  }
}

void type_26_rocket_head(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.angle[s] = e.draw_angle[s] = ANGLE_DOWN;
      e.fire_timer[s] = 96;
      break;
    case STATE_ACTIVE: {
      if (ride_carrier(e, s)) break;
      turn_toward(e.angle[s], ship_aim(w, s), 4);
      e.draw_angle[s] = e.angle[s];
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 192;
      const int ft = e.fire_timer[s];
      e.anim_frame[s] = ft < 16 ? 1 : 0;  // recoil
      if (ft == 0 && !ship_within(w, s, 128)) {
        play_effect(SLOT_SHOT_4);
        const int mx = muzzle_x(e.x[s], 192, e.angle[s]), my = muzzle_y(e.y[s], 192, e.angle[s]);
        for (int k = 0; k < 4; ++k) enemy_fire(mx, my, 24, e.angle[s] + 32 * k - 48, 24, 4 * k, 1);
      }
      break;
    }
    case STATE_DYING: dying_turret_wreck(w, s); break;
  }
}

// ---- Type 27 with turret 28: a heavy tank. It drives straight on along its direction; its
// turret turns slowly (2 per frame) and fires three rounds along its barrel, not at the ship,
// so a ship that crosses fast is not hit. The hull opens once the turret is gone. ---------
namespace {
constexpr int TANK_SPEED = 8;
constexpr int TURRET_DY = -8;
constexpr int TURRET_TURN = 2;
constexpr int BURST_PERIOD = 96, BURST_GAP = 6, BURST_ROUNDS = 3;
}

void type_27_heavy_tank(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& started = e.reg19[s];
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s, {.hp = 1000, .points = 3000, .half_w = 64, .half_h = 64, .layer = 3,
                         .hit_class = 1, .drop_small = 5, .drop_big = 1, .death_sound = SLOT_BOOM});
      e.y[s] += TILE_ABOVE;
      e.speed[s] = TANK_SPEED;
      e.angle[s] = e.draw_angle[s] = param_direction(e.param[s]);
      e.age[s] = param_delay(e.param[s]);
      new_group(e, s);
      clear_children(e, s);
      spawn_child_enemy(e, 28, s, 1, 0, 0);
      break;
    case STATE_ACTIVE:
      move_with_map(w, e, s);
      open_when_part_gone(e, s, 28);
      if (start_delay(e, s, started)) {
        animate(e, s, 4, 2);
        e.vx[s] = e.speed[s] * cos_of(e.angle[s]);
        e.vy[s] = e.speed[s] * sin_of(e.angle[s]);
        move_by_velocity(e, s);
      }
      if (off_map(e, s, 64 * PX, 64 * PX, 128 * PX)) leave_with_group(e, s);
      break;
    case STATE_DYING: dying_ground_wreck(w, s); break;
  }
}

void type_28_tank_turret(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.angle[s] = e.draw_angle[s] = ANGLE_DOWN;
      place_on(e, s, 0, TURRET_DY);
      break;
    case STATE_ACTIVE: {
      if (ride_carrier(e, s)) break;
      turn_toward(e.angle[s], ship_aim(w, s), TURRET_TURN);
      e.draw_angle[s] = e.angle[s];
      e.fire_timer[s] = (e.fire_timer[s] + 1) % BURST_PERIOD;
      const int ft = e.fire_timer[s];
      if (ft % BURST_GAP == 0 && ft < BURST_GAP * BURST_ROUNDS && !ship_within(w, s, 96)) {
        if (ft == 0) play_effect(SLOT_SHOT_2);
        enemy_fire(muzzle_x(e.x[s], 320, e.angle[s]), muzzle_y(e.y[s], 320, e.angle[s]), 32, e.angle[s], 3, 0, 0);
      }
      break;
    }
    case STATE_DYING: dying_turret_wreck(w, s); break;
  }
}

// ---- Type 29 with mount 30 and spotter 31: a spotter battery. The mount throws crosses of
// four; while its spotter stands, each volley starts aimed at the ship, and once the spotter is
// shot away the cross only turns on blindly. The battery opens once the mount is gone. -----
namespace {
constexpr int MOUNT_DY = 8, SPOTTER_DY = -24;
constexpr int CROSS_PERIOD = 128, CROSS_SHOTS = 6, CROSS_GAP = 8, CROSS_TURN = 8;
}

void type_29_spotter_battery(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s, {.hp = 800, .points = 15000, .half_w = 64, .half_h = 80, .layer = 3,
                         .hit_class = 1, .drop_small = 5, .drop_big = 1, .death_sound = SLOT_BOOM});
      e.y[s] += TILE_ABOVE;
      new_group(e, s);
      clear_children(e, s);
      spawn_child_enemy(e, 30, s, 1, 0, 0);
      break;
    case STATE_ACTIVE:
      move_with_map(w, e, s);
      open_when_part_gone(e, s, 30);
      if (below_bottom(e, s, 128 * PX)) leave_with_group(e, s);
      break;
    case STATE_DYING: dying_ground_wreck(w, s, 2); break;
  }
}

void type_30_rotary_mount(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& cross = e.reg38[s];  // the angle of the cross's first arm
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      place_on(e, s, 0, MOUNT_DY);
      cross = ANGLE_DOWN;
      e.fire_timer[s] = CROSS_PERIOD / 2;
      clear_children(e, s);
      spawn_child_enemy(e, 31, s, 1, 0, 0);
      break;
    case STATE_ACTIVE: {
      if (ride_carrier(e, s)) break;
      const bool spotted = part_active(e, s, child_slot(e, s, 0), 31);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % CROSS_PERIOD;
      const int ft = e.fire_timer[s];
      if (ft == 0 && spotted) cross = ship_aim(w, s);
      if (ft % CROSS_GAP == 0 && ft < CROSS_GAP * CROSS_SHOTS) {
        if (!ship_within(w, s, 96)) {
          if (ft == 0) play_effect(SLOT_SHOT_3);
          for (int k = 0; k < 4; ++k) enemy_fire(e.x[s], e.y[s], 20, cross + ANGLE_DOWN * k, 7, 0, 0);
        }
        cross = wrap_angle(cross + CROSS_TURN);
      }
      e.draw_angle[s] = cross;
      break;
    }
    case STATE_DYING: dying_turret_wreck(w, s); break;
  }
}

void type_31_spotter(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      place_on(e, s, 0, SPOTTER_DY);
      break;
    case STATE_ACTIVE:
      if (ride_carrier(e, s)) break;
      animate(e, s, 6, 4);  // the dish turns
      break;
    case STATE_DYING: dying_turret_wreck(w, s); break;
  }
}

// ---- Type 32 with hatch 33 and racks 34: a missile silo. The hatch opens for 90 of every
// 240 frames; only then can the hatch and its racks be hit, and the racks launch shootable
// missiles at the ship. The silo opens once the hatch is gone. ----------------------------
namespace {
constexpr int HATCH_DY = -16, RACK_DX = 20;
constexpr int SILO_CYCLE = 240, SILO_OPENS = 90, SILO_CLOSES = 180;
constexpr int MISSILE_HP = 20;
bool hatch_open(const ObjectPool& e, int hatch) {
  const int c = e.fire_timer[hatch];
  return c >= SILO_OPENS && c < SILO_CLOSES;
}
}  // namespace

void type_32_missile_silo(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s, {.hp = 800, .points = 20000, .half_w = 64, .half_h = 80, .layer = 3,
                         .hit_class = 1, .drop_small = 5, .drop_big = 1, .death_sound = SLOT_BOOM});
      e.y[s] += TILE_ABOVE;
      new_group(e, s);
      clear_children(e, s);
      spawn_child_enemy(e, 33, s, 1, 0, 0);
      break;
    case STATE_ACTIVE:
      move_with_map(w, e, s);
      open_when_part_gone(e, s, 33);
      if (below_bottom(e, s, 128 * PX)) leave_with_group(e, s);
      break;
    case STATE_DYING: dying_ground_wreck(w, s, 2); break;
  }
}

void type_33_silo_hatch(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& cycle = e.fire_timer[s];
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      place_on(e, s, 0, HATCH_DY);
      clear_children(e, s);
      spawn_child_enemy(e, 34, s, 1, 0, 0);
      spawn_child_enemy(e, 34, s, 1, 1, 0);
      break;
    case STATE_ACTIVE:
      if (ride_carrier(e, s)) break;
      cycle = (cycle + 1) % SILO_CYCLE;
      if (cycle == SILO_OPENS || cycle == SILO_CLOSES) play_effect(SLOT_LATCH);
      e.hit_class[s] = hatch_open(e, s) ? 2 : 1;
      e.anim_frame[s] = hatch_open(e, s) ? 1 : 0;
      break;
    case STATE_DYING: dying_turret_wreck(w, s); break;
  }
}

void type_34_missile_rack(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      place_on(e, s, e.reg83[s] == 0 ? -RACK_DX : RACK_DX, 0);
      break;
    case STATE_ACTIVE: {
      if (ride_carrier(e, s)) break;
      const int hatch = e.parent[s];
      const bool open = hatch_open(e, hatch);
      e.hit_class[s] = open ? 2 : 1;
      // The racks launch in turn, twice per opening.
      const int c = e.fire_timer[hatch] - SILO_OPENS - 10 * e.reg83[s];
      if (open && (c == 10 || c == 50) && !ship_within(w, s, 128)) {
        play_effect(SLOT_SHOT_4);
        launch_missile(e.x[s], e.y[s], 1, ship_aim(w, s), 0, 0, MISSILE_HP, 1);
      }
      break;
    }
    case STATE_DYING: dying_turret_wreck(w, s); break;
  }
}

}  // namespace q4
