// Stage 5's fliers: the gun carrier 52 with its two gun pods 53, and the further group's
// interceptor 488, lancer 489 and tender 490 with its pods 491 and their guns 492.
//
// The gun carrier holds over the ship while its pods throw needle strings; once both pods are
// gone it opens up with rings of its own. The interceptor dives, strafes three times and
// breaks away; the lancer holds high and throws lances of needles where the ship was when it
// locked; the tender hangs back with its two pods, and fights on alone when they are gone.
#include <cstdlib>
#include <initializer_list>

#include "base/mathutil.h"
#include "base/sound.h"
#include "player/aim.h"
#include "enemy/boss.h"
#include "enemy/bosses/boss_script.h"
#include "enemy/bosses/stage5_parts.h"
#include "enemy/framework.h"
#include "enemy/types/type_helpers.h"
#include "player/primitives.h"
#include "enemy/spawn.h"
#include "enemy/stage5.h"
#include "world/map.h"

namespace q4 {

namespace {
constexpr const auto& mounts = stage5::small_craft;

// The map parameter of the fliers: the high nibble is a start delay in half seconds; 255
// (nothing entered) is none.
int flier_delay(int param) { return param == 255 ? 0 : (param / 16) * 30; }

// A part on a carrier of `kind`: the carrier's slot while it is still there, or -1.
int carrier_of(const ObjectPool& e, int s, int kind) {
  const int p = e.parent[s];
  if (p < 0 || p >= ENEMY_SLOTS || e.kind[p] != kind || e.group[p] != e.group[s] || e.state[p] == STATE_FREE)
    return -1;
  return p;
}
// Keeps a part on its mount; true when it began dying with its carrier.
bool ride_mount(ObjectPool& e, int s) {
  if (follow_parent(e, s, true)) return true;
  const int p = e.parent[s];
  if (p < 0 || p >= ENEMY_SLOTS) return false;
  e.x[s] = e.x[p] + e.tx[s];
  e.y[s] = e.y[p] + e.ty[s];
  return false;
}

// A carrier's own dying sequence: its parts go with it, it lists and burns, breaks once half
// way and bursts at `end`.
void carrier_dying(const WorldPools& w, int s, int break_at, int end) {
  ObjectPool& e = w.enemies;
  const int t = e.death_timer[s] += 1;
  if (t == 1) {
    play_effect(SLOT_BLAST);
    if (e.group[s] != 0) kill_group(e, s);
    e.vy[s] = 0;
  }
  tumble(e, s);
  if (t % 4 == 1 && t < end) spark_burst(e, s);
  if (t == break_at) {
    explode(e.x[s], e.y[s], 16, 24, 0, 0, 0);
    play_effect(SLOT_CRACKLE);
  }
  if (t >= end) {
    explode(e.x[s], e.y[s], 48, 48, 0, 0, 0);
    play_effect(e.death_sound[s]);
    e.state[s] = STATE_FREE;
  }
}

// ---- The gun carrier ----------------------------------------------------------------------
enum CarrierPhase : int { CARRIER_WAIT = 0, CARRIER_ENTER = 1, CARRIER_HOLD = 2, CARRIER_LEAVE = 3 };
constexpr int CARRIER_STATION_Y = 112 * PX;
constexpr int CARRIER_ENTER_FRAMES = 90, CARRIER_HOLD_FRAMES = 600;
constexpr int CARRIER_BREAK = 30, CARRIER_END = 61;  // its dying frames
constexpr int POD_PERIOD = 48;                      // a needle string each, half a beat apart

bool carrier_holding(const ObjectPool& e, int s) {
  const int c = carrier_of(e, s, 52);
  return c >= 0 && e.state[c] == STATE_ACTIVE && e.phase[c] == CARRIER_HOLD;
}

// ---- The further group's fliers ----------------------------------------------------------------
enum InterceptorPhase : int { DIVE = 1, STRAFE = 2, BREAK = 3 };
constexpr int DIVE_FRAMES = 60, STRAFE_FRAMES = 120, STRAFE_GAP = 40;
constexpr int STRAFE_Y = 160 * PX;

enum LancerPhase : int { LANCER_ENTER = 1, LANCER_HOLD = 2, LANCER_LEAVE = 3 };
constexpr int LANCER_Y = 96 * PX, LANCER_ENTER_FRAMES = 60, LANCER_HOLD_FRAMES = 600;
constexpr int LANCE_PERIOD = 120, LANCE_NEEDLES = 12, LANCE_GAP = 2;

enum TenderPhase : int { TENDER_ENTER = 1, TENDER_STATION = 2, TENDER_LEAVE = 3 };
constexpr int TENDER_Y = 128 * PX, TENDER_ENTER_FRAMES = 90, TENDER_STATION_FRAMES = 900;
constexpr int TENDER_BREAK = 45, TENDER_END = 90;
constexpr int TENDER_PERIOD = 160, POD_PAIR_PERIOD = 64, GUN_PERIOD = 96;

bool tender_on_station(const ObjectPool& e, int s) {
  int t = carrier_of(e, s, 490);
  if (t < 0) {
    const int pod = carrier_of(e, s, 491);
    t = pod >= 0 ? carrier_of(e, pod, 490) : -1;
  }
  return t >= 0 && e.state[t] == STATE_ACTIVE && e.phase[t] == TENDER_STATION;
}

// The start shared by the fliers: 128 pixels above the top, the side of the ship, a fresh
// group and the map's start delay.
void flier_start(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  start_enemy(e, s);
  e.y[s] = -128 * PX;
  e.ax[s] = sign(ship_x(w) - e.x[s]);
  e.angle[s] = ANGLE_DOWN;
  e.draw_angle[s] = 0;  // the pictures are drawn nose down
  e.age[s] = flier_delay(e.param[s]);
  new_group(e, s);
  clear_children(e, s);
}
// Phase 0 waits out the start delay; true once the flier has started.
bool flier_started(ObjectPool& e, int s) {
  if (e.phase[s] != 0) return true;
  e.age[s] -= 1;
  if (e.age[s] < 0) enter_phase(e, s, 1);
  return false;
}
}  // namespace

// Gun carrier: drops in, holds over the ship weaving while its two pods fire; fires an aimed
// fan of five itself every 120 frames, and rings every 60 once both pods are gone. After 600
// frames of holding it climbs away.
void type_52_gun_carrier(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      flier_start(w, s);
      spawn_child_enemy(e, 53, s, 1, stage5::CARRIER_POD_PORT, 0);
      spawn_child_enemy(e, 53, s, 1, stage5::CARRIER_POD_STARBOARD, 0);
      return;
    case STATE_DYING: carrier_dying(w, s, CARRIER_BREAK, CARRIER_END); return;
    case STATE_ACTIVE: break;
    default: return;
  }
  if (!flier_started(e, s)) return;
  const int a = e.age[s] += 1;
  switch (e.phase[s]) {
    case CARRIER_ENTER:
      home(e.vy[s], e.ay[s], e.y[s], CARRIER_STATION_Y, 128, 3072);
      home(e.vx[s], e.ax[s], e.x[s], ship_x(w), 8, 512);
      if (a >= CARRIER_ENTER_FRAMES) enter_phase(e, s, CARRIER_HOLD);
      break;
    case CARRIER_HOLD: {
      home(e.vy[s], e.ay[s], e.y[s], CARRIER_STATION_Y, 16, 512);
      home(e.vx[s], e.ax[s], e.x[s], ship_x(w), 16, 768);
      bool pods = false;
      for (int i : {stage5::CARRIER_POD_PORT, stage5::CARRIER_POD_STARBOARD})
        pods |= part_active(e, s, child_slot(e, s, i), 53);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 120;
      const int ft = e.fire_timer[s];
      if (ft == 0 && !ship_within(w, s, 96)) {
        play_effect(SLOT_SHOT_3);
        aimed_fan(w, e.x[s], e.y[s] + 48 * PX, 5, 24, 24, RED_ARROW);
      }
      if (!pods && ft % 60 == 30) {
        play_effect(SLOT_SHOT_1);
        for (int k = 0; k < 24; ++k) enemy_fire(e.x[s], e.y[s], 20, 256 + (1024 * k) / 24 + ft, GREEN_BALL, 0, 1);
      }
      if (a >= CARRIER_HOLD_FRAMES) enter_phase(e, s, CARRIER_LEAVE);
      break;
    }
    default:
      e.vy[s] = clamp(-4096, e.vy[s] - 48, 4096);
      break;
  }
  move_by_velocity(e, s);
  if (e.phase[s] == CARRIER_LEAVE && above_top(e, s, 128 * PX)) leave_with_group(e, s);
}

// Gun pod: rides its sponson, turns its gun after the ship and, while the carrier holds,
// throws a string of three needles every 48 frames (the two pods half a beat apart).
void type_53_gun_pod(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      e.mirror[s] = child_index(e, s) == stage5::CARRIER_POD_STARBOARD ? 1 : 0;
      e.angle[s] = ANGLE_DOWN;
      e.fire_timer[s] = child_index(e, s) * (POD_PERIOD / 2);
      break;
    case STATE_ACTIVE: {
      if (ride_mount(e, s)) break;
      turn_toward(e.angle[s], ship_aim(w, s), 4);
      e.draw_angle[s] = wrap_angle(e.angle[s] - ANGLE_DOWN);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % POD_PERIOD;
      if (carrier_holding(e, s) && e.fire_timer[s] == 0 && !ship_within(w, s, 64)) {
        play_effect(SLOT_SHOT_2);
        for (int k = 0; k < 3; ++k)
          enemy_fire(muzzle_x(e.x[s], 128, e.angle[s]), muzzle_y(e.y[s], 128, e.angle[s]), 40 - 4 * k,
                     e.angle[s], YELLOW_BALL, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Interceptor: dives at the ship's x, strafes it with three aimed fans of five 40 frames
// apart, then breaks away to its own side, climbing.
void type_488_interceptor(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING: flier_start(w, s); return;
    case STATE_DYING: dying_small_blast(w, s); return;
    case STATE_ACTIVE: break;
    default: return;
  }
  if (!flier_started(e, s)) return;
  const int a = e.age[s] += 1;
  animate(e, s, 3, 2);
  switch (e.phase[s]) {
    case DIVE:
      home(e.vx[s], e.ax[s], e.x[s], ship_x(w), 64, 2048);
      home(e.vy[s], e.ay[s], e.y[s], STRAFE_Y, 128, 4096);
      if (a >= DIVE_FRAMES) enter_phase(e, s, STRAFE);
      break;
    case STRAFE:
      home(e.vx[s], e.ax[s], e.x[s], ship_x(w), 16, 512);
      home(e.vy[s], e.ay[s], e.y[s], STRAFE_Y, 64, 1024);
      if (a % STRAFE_GAP == 1) {
        play_effect(SLOT_SHOT_3);
        aimed_fan(w, e.x[s], e.y[s] + 32 * PX, 5, 24, 32, RED_BALL);
      }
      if (a >= STRAFE_FRAMES) {
        enter_phase(e, s, BREAK);
        e.ax[s] = e.x[s] < 0 ? -1 : 1;  // away to its own side
      }
      break;
    default:
      e.vx[s] = clamp(-6144, e.vx[s] + 96 * e.ax[s], 6144);
      e.vy[s] = clamp(-3072, e.vy[s] - 32, 3072);
      break;
  }
  e.draw_angle[s] = clamp(-48, e.vx[s] / 64, 48);  // it banks into its turns
  move_by_velocity(e, s);
  if (e.phase[s] == BREAK && off_map(e, s, 128 * PX, 128 * PX, 128 * PX)) e.state[s] = STATE_FREE;
}

// Lancer: holds high, weaving, and every 120 frames locks onto the ship and throws a lance of
// twelve needles along that line, one every 2 frames; half-way between, a slow ring. After 600
// frames it dives out through the bottom.
void type_489_lancer(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& locked = e.reg38[s];
  switch (e.state[s]) {
    case STATE_STARTING:
      flier_start(w, s);
      e.ax[s] = e.ax[s] == 0 ? 1 : e.ax[s];
      return;
    case STATE_DYING: dying_small_blast(w, s); return;
    case STATE_ACTIVE: break;
    default: return;
  }
  if (!flier_started(e, s)) return;
  const int a = e.age[s] += 1;
  switch (e.phase[s]) {
    case LANCER_ENTER:
      home(e.vy[s], e.ay[s], e.y[s], LANCER_Y, 128, 3072);
      if (a >= LANCER_ENTER_FRAMES) enter_phase(e, s, LANCER_HOLD);
      break;
    case LANCER_HOLD: {
      home(e.vy[s], e.ay[s], e.y[s], LANCER_Y, 16, 512);
      weave(e.vx[s], e.ax[s], 24, 1024);
      if (e.x[s] < (map_left + 96) * PX) e.ax[s] = 1;
      if (e.x[s] > (map_right - 96) * PX) e.ax[s] = -1;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % LANCE_PERIOD;
      const int ft = e.fire_timer[s];
      if (ft == 0) locked = ship_aim(w, s);
      if (ft < LANCE_NEEDLES * LANCE_GAP && ft % LANCE_GAP == 0) {
        if (ft == 0) play_effect(SLOT_SHOT_5);
        enemy_fire(muzzle_x(e.x[s], 320, locked), muzzle_y(e.y[s], 320, locked), 48, locked, YELLOW_BALL, 0, 1);
      }
      if (ft == LANCE_PERIOD / 2 && !ship_within(w, s, 96)) {
        play_effect(SLOT_SHOT_1);
        for (int k = 0; k < 16; ++k) enemy_fire(e.x[s], e.y[s], 16, 64 * k + 32, GREEN_BALL, 0, 1);
      }
      if (a >= LANCER_HOLD_FRAMES) enter_phase(e, s, LANCER_LEAVE);
      break;
    }
    default:
      e.vy[s] = clamp(-6144, e.vy[s] + 64, 6144);
      break;
  }
  e.draw_angle[s] = 0;
  move_by_velocity(e, s);
  if (e.phase[s] == LANCER_LEAVE && off_map(e, s, 128 * PX, 64 * PX, 256 * PX)) e.state[s] = STATE_FREE;
}

// Tender: comes down with its two pods and stands off over the ship's side of the screen; a
// slow ring of eight every 160 frames while a pod stands, a double ring of 32 once both are
// gone. After 900 frames it climbs away with what is left of it.
void type_490_tender(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      flier_start(w, s);
      spawn_child_enemy(e, 491, s, 1, stage5::TENDER_POD_PORT, 0);
      spawn_child_enemy(e, 491, s, 1, stage5::TENDER_POD_STARBOARD, 0);
      return;
    case STATE_DYING: carrier_dying(w, s, TENDER_BREAK, TENDER_END); return;
    case STATE_ACTIVE: break;
    default: return;
  }
  if (!flier_started(e, s)) return;
  const int a = e.age[s] += 1;
  switch (e.phase[s]) {
    case TENDER_ENTER:
      home(e.vy[s], e.ay[s], e.y[s], TENDER_Y, 64, 2048);
      if (a >= TENDER_ENTER_FRAMES) enter_phase(e, s, TENDER_STATION);
      break;
    case TENDER_STATION: {
      home(e.vy[s], e.ay[s], e.y[s], TENDER_Y, 16, 512);
      home(e.vx[s], e.ax[s], e.x[s], ship_x(w), 8, 384);
      bool pods = false;
      for (int i : {stage5::TENDER_POD_PORT, stage5::TENDER_POD_STARBOARD})
        pods |= part_active(e, s, child_slot(e, s, i), 491);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % TENDER_PERIOD;
      if (e.fire_timer[s] == 0 && !ship_within(w, s, 96)) {
        play_effect(pods ? SLOT_SHOT_1 : SLOT_SHOT_4);
        if (pods)
          for (int k = 0; k < 8; ++k) enemy_fire(e.x[s], e.y[s], 12, 128 * k + 64, GREEN_BALL, 0, 1);
        else
          for (int k = 0; k < 32; ++k) enemy_fire(e.x[s], e.y[s], 16 + 8 * (k % 2), 32 * k, RED_ARROW, 4 * (k % 2), 1);
      }
      if (a >= TENDER_STATION_FRAMES) enter_phase(e, s, TENDER_LEAVE);
      break;
    }
    default:
      e.vy[s] = clamp(-3072, e.vy[s] - 32, 3072);
      break;
  }
  move_by_velocity(e, s);
  if (e.phase[s] == TENDER_LEAVE && above_top(e, s, 128 * PX)) leave_with_group(e, s);
}

// Tender pod: rides its side of the tender and makes its gun; on station an aimed pair every
// 64 frames, the pods half a beat apart.
void type_491_tender_pod(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      e.mirror[s] = child_index(e, s) == stage5::TENDER_POD_STARBOARD ? 1 : 0;
      e.fire_timer[s] = child_index(e, s) * (POD_PAIR_PERIOD / 2);
      clear_children(e, s);
      spawn_child_enemy(e, 492, s, 1, 0, 0);
      break;
    case STATE_ACTIVE: {
      if (ride_mount(e, s)) break;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % POD_PAIR_PERIOD;
      if (tender_on_station(e, s) && e.fire_timer[s] == 0 && !ship_within(w, s, 64)) {
        play_effect(SLOT_SHOT_2);
        aimed_fan(w, e.x[s], e.y[s], 2, 32, 28, RED_ARROW);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Pod gun: under its pod, it turns steadily (the two guns opposite ways) and, on station,
// fires a turning three every 8 frames for 24 frames of every 96.
void type_492_pod_gun(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      e.spin[s] = carrier_index_of(e, s) == stage5::TENDER_POD_STARBOARD ? -12 : 12;
      e.angle[s] = ANGLE_DOWN;
      break;
    case STATE_ACTIVE: {
      if (ride_mount(e, s)) break;
      e.angle[s] = wrap_angle(e.angle[s] + e.spin[s]);
      e.draw_angle[s] = e.angle[s];
      e.fire_timer[s] = (e.fire_timer[s] + 1) % GUN_PERIOD;
      if (tender_on_station(e, s) && e.fire_timer[s] < 24 && e.fire_timer[s] % 8 == 0) {
        if (e.fire_timer[s] == 0) play_effect(SLOT_SHOT_1);
        for (int k = 0; k < 3; ++k) enemy_fire(e.x[s], e.y[s], 20, e.angle[s] + 341 * k, BLUE_BALL, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

}  // namespace q4
