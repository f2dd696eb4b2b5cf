// Stage 4's storm gunship 122 with its lightning coil 123, and the condenser 129 with its two
// rain pods 130.
//
// The gunship comes down, weaves over the ship and throws aimed fans while the coil on its
// back charges and discharges rings of sparks; after its time it climbs away. The condenser
// hangs high over the field letting a drizzle fall, its pods sweeping sprays across the lanes
// in turn; after its time it sinks through the bottom of the screen. Either one shot down
// takes the parts still on it, worth nothing.
#include "base/mathutil.h"
#include "base/sound.h"
#include "enemy/boss.h"
#include "enemy/bosses/boss_script.h"
#include "enemy/bosses/stage4_parts.h"
#include "enemy/framework.h"
#include "enemy/spawn.h"
#include "enemy/stage4.h"
#include "enemy/types/type_helpers.h"
#include "player/primitives.h"
#include "world/map.h"
#include "world/stage_loop.h"

namespace q4 {

namespace {
constexpr const auto& mounts = stage4::small_craft;

// ---- The storm gunship ------------------------------------------------------------------------
enum GunshipPhase : int { GUNSHIP_ENTER = 0, GUNSHIP_STATION = 1, GUNSHIP_LEAVE = 2 };
constexpr int GUNSHIP_ENTER_FRAMES = 90, GUNSHIP_STATION_FRAMES = 720;
constexpr int GUNSHIP_Y = 120 * PX, GUNSHIP_WEAVE = 96 * PX;
constexpr int GUNSHIP_FAN_PERIOD = 96;
constexpr int GUNSHIP_WRECK = 17;  // picture set of the burning wreck
// The coil: charged (its other picture) for the last COIL_CHARGE frames of each cycle.
constexpr int COIL_CYCLE = 150, COIL_CHARGE = 30, COIL_CHARGED = 125;

// ---- The condenser ----------------------------------------------------------------------------
enum CondenserPhase : int { CONDENSER_ENTER = 0, CONDENSER_HOLD = 1, CONDENSER_SINK = 2 };
constexpr int CONDENSER_ENTER_FRAMES = 120, CONDENSER_HOLD_FRAMES = 900;
constexpr int CONDENSER_Y = 96 * PX;
constexpr int DRIZZLE_PERIOD = 8;
// The pods: open (their other picture) and spraying for POD_SPRAY frames of each cycle, the
// two half a cycle apart.
constexpr int POD_CYCLE = 240, POD_SPRAY = 80, POD_OPEN = 126;

// The craft a part rides on (its parent, still in its group), or -1.
int carrier_of(const ObjectPool& e, int s, int kind) {
  const int p = e.parent[s];
  if (p < 0 || p >= ENEMY_SLOTS || e.kind[p] != kind || e.group[p] != e.group[s] || e.state[p] == STATE_FREE)
    return -1;
  return p;
}
// On its mount, as long as the carrier is there; true when the part began dying with it.
bool ride(ObjectPool& e, int s, int carrier_kind) {
  if (follow_parent(e, s, true)) return true;
  const int p = carrier_of(e, s, carrier_kind);
  if (p >= 0) {
    e.x[s] = e.x[p] + e.tx[s];
    e.y[s] = e.y[p] + e.ty[s];
  }
  return false;
}
bool carrier_in(const ObjectPool& e, int s, int kind, int phase) {
  const int p = carrier_of(e, s, kind);
  return p >= 0 && e.state[p] == STATE_ACTIVE && e.phase[p] == phase;
}
// The carriers' own end: the parts still on them go too, worth nothing.
void craft_dying(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  if (e.death_timer[s] == 0) {
    play_effect(SLOT_BLAST);
    if (e.group[s] != 0) kill_group(e, s);
  }
  dying_small_blast(w, s);
}
}  // namespace

void type_122_storm_gunship(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] = -128 * PX;
      e.angle[s] = ANGLE_DOWN;
      e.ax[s] = sign(ship_x(w) - e.x[s]);
      new_group(e, s);
      clear_children(e, s);
      spawn_child_enemy(e, 123, s, 1, stage4::GUNSHIP_COIL, 0);
      return;
    case STATE_DYING:
      e.sprite[s] = GUNSHIP_WRECK;
      craft_dying(w, s);
      return;
    case STATE_ACTIVE: break;
    default: return;
  }
  const int a = e.age[s] += 1;
  switch (e.phase[s]) {
    case GUNSHIP_ENTER:
      home(e.vy[s], e.ay[s], e.y[s], GUNSHIP_Y, 96, 3072);
      home(e.vx[s], e.ax[s], e.x[s], ship_x(w), 8, 512);
      move_by_velocity(e, s);
      if (a >= GUNSHIP_ENTER_FRAMES) enter_phase(e, s, GUNSHIP_STATION);
      break;
    case GUNSHIP_STATION: {
      const int tx = ship_x(w) + ((a / 128) % 2 == 0 ? GUNSHIP_WEAVE : -GUNSHIP_WEAVE);
      steer(e, s, tx, GUNSHIP_Y + 16 * sin_of(a * 4), 32, 16, 1024, 512);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % GUNSHIP_FAN_PERIOD;
      if (e.fire_timer[s] == 0 && !ship_within(w, s, 96)) {
        play_effect(SLOT_SHOT_3);
        const int aim = ship_aim(w, s);
        for (int k = -2; k <= 2; ++k) enemy_fire(e.x[s], e.y[s] + 48 * PX, 28, aim + 40 * k, RED_ARROW, 0, 1);
      }
      if (a >= GUNSHIP_STATION_FRAMES) enter_phase(e, s, GUNSHIP_LEAVE);
      break;
    }
    default:
      e.vy[s] = clamp(-4096, e.vy[s] - 48, 4096);
      move_by_velocity(e, s);
      if (above_top(e, s, 128 * PX)) leave_with_group(e, s);
      break;
  }
}

// Lightning coil: charges for 30 frames of every 150 (its charged picture), then discharges a
// ring of sixteen sparks, turned a little further each time; only while its gunship is on
// station, and not with the ship right under it.
void type_123_lightning_coil(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      break;
    case STATE_ACTIVE: {
      if (ride(e, s, 122)) break;
      const bool on = carrier_in(e, s, 122, GUNSHIP_STATION);
      e.fire_timer[s] = on ? (e.fire_timer[s] + 1) % COIL_CYCLE : 0;
      const int ft = e.fire_timer[s];
      e.sprite[s] = on && ft >= COIL_CYCLE - COIL_CHARGE ? COIL_CHARGED : 123;
      e.draw_angle[s] = wrap_angle(e.draw_angle[s] + (e.sprite[s] == COIL_CHARGED ? 24 : 4));
      if (on && ft == 0 && e.age[s] > 0 && !ship_within(w, s, 96)) {
        play_effect(SLOT_SHOT_2);
        const int turn = (e.age[s] / COIL_CYCLE) * 11;
        for (int k = 0; k < 16; ++k) enemy_fire(e.x[s], e.y[s], 20, 64 * k + turn, GREEN_BALL, 0, 1);
      }
      e.age[s] += 1;
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

void type_129_condenser(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] = -128 * PX;
      e.angle[s] = ANGLE_DOWN;
      new_group(e, s);
      clear_children(e, s);
      spawn_child_enemy(e, 130, s, 1, stage4::CONDENSER_POD_LEFT, 0);
      spawn_child_enemy(e, 130, s, 1, stage4::CONDENSER_POD_RIGHT, 0);
      return;
    case STATE_DYING: craft_dying(w, s); return;
    case STATE_ACTIVE: break;
    default: return;
  }
  const int a = e.age[s] += 1;
  switch (e.phase[s]) {
    case CONDENSER_ENTER:
      home(e.vy[s], e.ay[s], e.y[s], CONDENSER_Y, 64, 2048);
      move_by_velocity(e, s);
      if (a >= CONDENSER_ENTER_FRAMES) enter_phase(e, s, CONDENSER_HOLD);
      break;
    case CONDENSER_HOLD:
      home(e.vx[s], e.ax[s], e.x[s], ship_x(w), 4, 256);
      home(e.vy[s], e.ay[s], e.y[s], CONDENSER_Y, 16, 256);
      move_by_velocity(e, s);
      // The drizzle: a drop from somewhere under its hull every 8 frames.
      e.fire_timer[s] = (e.fire_timer[s] + 1) % DRIZZLE_PERIOD;
      if (e.fire_timer[s] == 0) {
        const int n = replay_frame / DRIZZLE_PERIOD + e.x[s] / PX;
        const int x = e.x[s] + (6 * shuffle(n) - 45) * PX;
        enemy_fire(x, e.y[s] + 56 * PX, 18 + shuffle(n + 5) / 2, ANGLE_DOWN + shuffle(n + 9) - 8, RED_BALL, 0, 1);
      }
      if (a >= CONDENSER_HOLD_FRAMES) enter_phase(e, s, CONDENSER_SINK);
      break;
    default:
      e.vy[s] = clamp(-3072, e.vy[s] + 32, 3072);
      move_by_velocity(e, s);
      if (below_bottom(e, s, 128 * PX)) leave_with_group(e, s);
      break;
  }
}

// Rain pod: open and spraying for 80 frames of every 240 while its condenser holds, a drop
// every 4 frames along a heading that sweeps across the lanes below (the left pod from its
// side inward, the right one mirrored), the two pods half a cycle apart.
void type_130_rain_pod(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.mirror[s] = e.reg83[s] == stage4::CONDENSER_POD_RIGHT ? 1 : 0;
      e.fire_timer[s] = e.mirror[s] * (POD_CYCLE / 2);
      seat_part(e, s, mounts);
      break;
    case STATE_ACTIVE: {
      if (ride(e, s, 129)) break;
      const bool on = carrier_in(e, s, 129, CONDENSER_HOLD);
      if (on) e.fire_timer[s] = (e.fire_timer[s] + 1) % POD_CYCLE;
      const int ft = e.fire_timer[s];
      const bool open = on && ft < POD_SPRAY;
      e.sprite[s] = open ? POD_OPEN : 130;
      if (open && ft % 4 == 0) {
        if (ft == 0) play_effect(SLOT_SHOT_1);
        const int sweep = 160 + 192 * ft / POD_SPRAY;  // 160..352, outward to inward
        enemy_fire(e.x[s], e.y[s], 24, e.mirror[s] ? sweep : 512 - sweep, BLUE_BALL, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

}  // namespace q4
