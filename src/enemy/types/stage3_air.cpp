// Stage 3's orbit frigate 103: two pods 104 circle its hull and spin out a double spiral, and
// its lance 105 locks onto the ship, charges and fires a line of needles where the ship was.
// The hull is armoured until all three parts are gone; shot down, it takes any that are left
// with it, worth nothing.
#include <initializer_list>

#include "base/mathutil.h"
#include "base/sound.h"
#include "player/aim.h"
#include "enemy/boss.h"
#include "enemy/bosses/boss_script.h"
#include "enemy/bosses/stage3_parts.h"
#include "enemy/framework.h"
#include "player/primitives.h"
#include "enemy/spawn.h"
#include "enemy/stage3.h"
#include "world/map.h"

namespace q4 {

namespace {
enum FrigateChild : int { POD_A = stage3::FRIGATE_POD_A, POD_B = stage3::FRIGATE_POD_B, LANCE = stage3::FRIGATE_LANCE };
enum FrigatePhase : int { ENTER = 0, STATION = 1, LEAVE = 2 };
constexpr int STATION_Y = 120 * PX;
constexpr int ENTER_MAX_FRAMES = 240, STATION_FRAMES = 900;
constexpr int ORBIT_RADIUS = 8 * stage3::FRIGATE_ORBIT;  // table units
constexpr int ORBIT_TURN = 3;      // per frame
constexpr int POD_SHOT_GAP = 10;   // frames between a pod's shots

// The lance's cycle: it locks onto the ship, charges, then fires its line.
constexpr int LANCE_CYCLE = 150, LANCE_CHARGE = 40, LANCE_LINE = 8, LANCE_GAP = 2;

constexpr const auto& mounts = stage3::small_craft;

// The frigate a part rides on, or -1 once it has gone.
int frigate_of(const ObjectPool& e, int s) {
  const int p = e.parent[s];
  if (p < 0 || p >= ENEMY_SLOTS || e.kind[p] != 103 || e.group[p] != e.group[s] || e.state[p] == STATE_FREE)
    return -1;
  return p;
}
bool on_station(const ObjectPool& e, int s) {
  const int f = frigate_of(e, s);
  return f >= 0 && e.state[f] == STATE_ACTIVE && e.phase[f] == STATION;
}
}  // namespace

void type_103_orbit_frigate(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& orbit = e.reg21[s];  // the pods' angle around the hull
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] = -128 * PX;
      e.angle[s] = ANGLE_DOWN;
      e.ax[s] = sign(ship_x(w) - e.x[s]);
      new_group(e, s);
      clear_children(e, s);
      spawn_child_enemy(e, 104, s, 1, POD_A, 0);
      spawn_child_enemy(e, 104, s, 1, POD_B, 0);
      spawn_child_enemy(e, 105, s, 1, LANCE, 0);
      return;
    case STATE_DYING:
      // The parts still on the hull go down with it.
      if (e.death_timer[s] == 0 && e.group[s] != 0) kill_group(e, s);
      dying_small_blast(w, s);
      return;
    case STATE_ACTIVE: break;
    default: return;
  }
  const int a = e.age[s] += 1;
  orbit = wrap_angle(orbit + ORBIT_TURN);
  bool armed = false;
  for (int i : {POD_A, POD_B}) armed |= part_active(e, s, child_slot(e, s, i), 104);
  armed |= part_active(e, s, child_slot(e, s, LANCE), 105);
  e.hit_class[s] = armed ? 1 : 10;
  switch (e.phase[s]) {
    case ENTER:
      home(e.vy[s], e.ay[s], e.y[s], STATION_Y, 64, 2048);
      home(e.vx[s], e.ax[s], e.x[s], ship_x(w), 8, 512);
      if (e.y[s] >= STATION_Y - 16 * PX || a >= ENTER_MAX_FRAMES) enter_phase(e, s, STATION);
      break;
    case STATION:
      home(e.vy[s], e.ay[s], e.y[s], STATION_Y, 16, 512);
      home(e.vx[s], e.ax[s], e.x[s], ship_x(w), 4, 384);
      if (a >= STATION_FRAMES) enter_phase(e, s, LEAVE);
      break;
    default:
      e.vy[s] = clamp(-3072, e.vy[s] - 32, 3072);
      break;
  }
  move_by_velocity(e, s);
  if (e.phase[s] == LEAVE && e.y[s] < (long long)(map_top - 128) * PX) leave_with_group(e, s);
}

// Orbit pod: circles the hull (the two half a turn apart) and, on station, fires outward along
// its place on the circle, so that the pair spins out a double spiral.
void type_104_orbit_pod(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
    case STATE_ACTIVE: {
      e.state[s] = STATE_ACTIVE;
      if (follow_parent(e, s, true)) break;
      const int f = frigate_of(e, s);
      if (f < 0) break;
      const int around = e.reg21[f] + 512 * e.reg83[s];
      e.x[s] = muzzle_x(e.x[f], ORBIT_RADIUS, around);
      e.y[s] = muzzle_y(e.y[f], ORBIT_RADIUS, around);
      e.angle[s] = wrap_angle(around);
      e.draw_angle[s] = e.angle[s];
      e.fire_timer[s] += 1;
      if (on_station(e, s) && e.fire_timer[s] % POD_SHOT_GAP == 0) enemy_fire(e.x[s], e.y[s], 20, around, BLUE_BALL, 0, 1);
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Lance: locks onto the ship, charges (its light flickers) and fires a line of needles along
// the direction it locked, so a ship that moves during the charge is missed.
void type_105_lance(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& aim = e.reg38[s];
  int32_t& locked = e.reg30[s];
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      e.angle[s] = e.draw_angle[s] = ANGLE_DOWN;
      break;
    case STATE_ACTIVE: {
      if (part_follow(e, s)) break;
      const int cycle = e.fire_timer[s] = (e.fire_timer[s] + 1) % LANCE_CYCLE;
      if (cycle == 0 && on_station(e, s)) {
        aim = aim_at_ship(w, e.x[s], e.y[s]);
        locked = 1;
        play_effect(SLOT_SERVO);
      }
      if (!locked) {
        e.anim_frame[s] = 0;
        break;
      }
      e.angle[s] = e.draw_angle[s] = aim;
      e.anim_frame[s] = cycle < LANCE_CHARGE ? 1 + (cycle / 4) % 3 : 0;
      const int shot = cycle - LANCE_CHARGE;
      if (shot >= 0 && shot % LANCE_GAP == 0 && shot < LANCE_LINE * LANCE_GAP) {
        if (shot == 0) play_effect(SLOT_SHOT_5);
        enemy_fire(e.x[s], e.y[s], 56, aim, YELLOW_BALL, 0, 1);
      }
      if (shot >= LANCE_LINE * LANCE_GAP) locked = 0;
      break;
    }
    case STATE_DYING: {
      // Snapped off, it falls away spinning and bursts.
      const int t = e.death_timer[s] += 1;
      if (t == 1) {
        play_effect(SLOT_BLAST);
        e.vx[s] = 0;
        e.vy[s] = -512;
      }
      e.vy[s] += 64;
      move_by_velocity(e, s);
      e.draw_angle[s] = wrap_angle(e.draw_angle[s] + 4 * e.spin[s]);
      if (t % 4 == 1) spark_burst(e, s);
      if (t >= 41) {
        explode(e.x[s], e.y[s], 16, 16, 0, 0, 2);
        play_effect(e.death_sound[s]);
        e.state[s] = STATE_FREE;
      }
      break;
    }
  }
}

}  // namespace q4
