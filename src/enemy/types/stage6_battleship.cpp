// Stage 6's centrepiece, the sky battleship 55, with its parts 56..65.
//
// 768 pixels of hull, longer than the screen is high. It comes down bow first and holds with
// its bow over the screen: four deck turrets 56, two broadside batteries 57 and the main gun 58
// (two barrels 60; it lobs great shells 59 that burst into rings) fight there. Once the main gun
// falls, or its time is up, it moves on down and launches a heavy gunship 66 to either side; its
// stern comes over the screen with the bridge tower 61, armoured until both its wing guns 63 and
// 64 fall; its radar mast 62 carries the dish 65 that aims the wing guns. With the bridge down
// the hull itself opens to fire; after a while, or if the bridge outlasts its time, the ship
// sinks away down the screen. The hull can be shot only while it is open.
#include <cstdlib>
#include <initializer_list>

#include "base/mathutil.h"
#include "base/sound.h"
#include "enemy/bosses/boss_script.h"
#include "enemy/bosses/stage6_parts.h"
#include "enemy/framework.h"
#include "enemy/spawn.h"
#include "enemy/stage6.h"
#include "enemy/types/type_helpers.h"
#include "player/primitives.h"
#include "world/map.h"

namespace q4 {

namespace {

enum ShipPhase : int { ENTRY = 0, BOW_FIGHT = 1, ADVANCE = 2, STERN_FIGHT = 3, OPEN = 4, SINKING = 5 };
// For PART rows `value` is the time limit: the phase also ends when it runs out (the stern
// fight then goes straight to SINKING: the bridge still stands, the hull never opens).
constexpr PhaseRow ship_phases[] = {
    {ENTRY, PhaseEnd::AGE, 361, BOW_FIGHT},
    {BOW_FIGHT, PhaseEnd::PART, 1501, ADVANCE},    // the main gun 58 has started dying
    {ADVANCE, PhaseEnd::AGE, 241, STERN_FIGHT},
    {STERN_FIGHT, PhaseEnd::PART, 1801, OPEN},     // the bridge 61 has started dying
    {OPEN, PhaseEnd::AGE, 901, SINKING},           // the hull can be shot
    {SINKING, PhaseEnd::LEAVES, 0, SINKING},       // freed with its group once off the bottom
};
enum Seen : int { SEEN_MAIN_GUN_DOWN = 1, SEEN_BRIDGE_DOWN = 2 };
// However its parts fare, it sinks once it has been over the screen this long, so it is gone
// before the end boss (rows further up the map) comes.
constexpr int FIGHT_BUDGET = 2560;

constexpr int START_Y = -448 * PX;                   // bow 64 pixels above the top edge
constexpr int BOW_HOLD_Y = 48 * PX, STERN_HOLD_Y = 320 * PX;
constexpr int EASE = 48, TOP_SPEED = 2048;           // it eases toward its stations
constexpr int SWAY = 40 * PX, SWAY_FRAMES = 300;
constexpr int GUNSHIP_LEFT_AGE = 30, GUNSHIP_RIGHT_AGE = 90;  // of ADVANCE
constexpr int SINK_STEP = 16, SINK_LIMIT = 3072;
constexpr int DEATH_BLAST = 180, DEATH_END = 241;

constexpr const auto& mounts = stage6::battleship;

int ease(int pos, int target, int limit) { return clamp(-limit, (target - pos) / EASE, limit); }

// The carrier of a part: its parent while that is in use and in the same group, else -1.
int carrier_of(const ObjectPool& e, int s) {
  const int p = e.parent[s];
  return p >= 0 && p < ENEMY_SLOTS && p != s && e.group[p] == e.group[s] && e.state[p] != STATE_FREE ? p : -1;
}
// The battleship a part belongs to (up to three carriers up), or -1.
int ship_of(const ObjectPool& e, int s) {
  int b = s;
  for (int hops = 0; hops < 3; ++hops) {
    b = carrier_of(e, b);
    if (b < 0) return -1;
    if (e.kind[b] == 55) return b;
  }
  return -1;
}
int ship_phase(const ObjectPool& e, int s) {
  const int b = ship_of(e, s);
  return b >= 0 && e.state[b] == STATE_ACTIVE ? e.phase[b] : -1;
}
// The bow guns fight from the bow fight on; the stern's from the advance; none while it sinks.
bool bow_fighting(const ObjectPool& e, int s) {
  const int p = ship_phase(e, s);
  return p >= BOW_FIGHT && p < SINKING;
}
bool stern_fighting(const ObjectPool& e, int s) {
  const int p = ship_phase(e, s);
  return p >= ADVANCE && p < SINKING;
}

// A part on its carrier: held at its mount. Freed when its carrier has gone; dies, worth
// nothing, with a dying carrier. Returns true when the part is no longer riding.
bool ride(ObjectPool& e, int s) {
  const int c = carrier_of(e, s);
  if (c < 0) {
    e.state[s] = STATE_FREE;
    return true;
  }
  if (follow_parent(e, s, true)) return true;
  e.x[s] = e.x[c] + e.tx[s];
  e.y[s] = e.y[c] + e.ty[s];
  return false;
}
// Fittings are armour until their section of the ship fights.
void arm(ObjectPool& e, int s, bool fighting) { e.hit_class[s] = fighting ? HIT_SHOOTABLE : HIT_NONE; }
void seat(ObjectPool& e, int s) {
  e.state[s] = STATE_ACTIVE;
  clear_children(e, s);
  seat_part(e, s, mounts);
}

// The wing guns aim while the radar dish on the bridge's mast still stands.
bool dish_standing(const ObjectPool& e, int bridge) {
  const int mast = child_slot(e, bridge, stage6::BRIDGE_MAST);
  if (!part_active(e, bridge, mast, 62)) return false;
  return part_active(e, bridge, child_slot(e, mast, stage6::MAST_DISH), 65);
}

void launch_gunship(ObjectPool& e, int s, int child, int side) {
  const int g = spawn_child_enemy(e, 66, s, 1, child, 0);
  if (g < 0) return;
  // It comes out of the hangar on its side and flies on its own (its start takes a new group).
  e.x[g] = e.x[s] + side * 64 * PX;
  e.y[g] = e.y[s] + stage6::HANGAR_Y * PX;
  e.param[g] = 255;  // no start delay
  play_effect(SLOT_LATCH);
}

// The open hull's own fire, from the hangar: a slow ring every 128 frames and an aimed pair
// every 32.
void hull_fire(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  e.fire_timer[s] = (e.fire_timer[s] + 1) % 128;
  const int ft = e.fire_timer[s], x = e.x[s], y = e.y[s] + stage6::HANGAR_Y * PX;
  if (ft == 0) {
    play_effect(SLOT_SHOT_6);
    for (int k = 0; k < 24; ++k) enemy_fire(x, y, 20 + 4 * (k % 2), FULL_TURN * k / 24, RED_ARROW, 0, 1);
  }
  if (ft % 32 == 16 && !ship_within(w, s, 96)) {
    play_effect(SLOT_SHOT_2);
    const int aim = aim_at_ship(w, x, y);
    enemy_fire(x - 24 * PX, y, 36, aim, YELLOW_BALL, 0, 1);
    enemy_fire(x + 24 * PX, y, 36, aim, YELLOW_BALL, 0, 1);
  }
}

void ship_dying(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  const int t = e.death_timer[s] += 1;
  if (t == 1) {
    play_effect(SLOT_BLAST);
    if (e.group[s] != 0) kill_group(e, s);
    e.vx[s] = e.vy[s] = 0;
  }
  // It sinks as it breaks up, bursting all along its length.
  e.vy[s] = e.vy[s] + 4 < 1024 ? e.vy[s] + 4 : 1024;
  move_by_velocity(e, s);
  if (t < DEATH_BLAST && t % 3 == 1) {
    const int hw = e.half_w[s], hh = e.half_h[s];
    // Drawn one at a time: the order of a call's arguments is the compiler's to choose.
    const int dy = random() % (2 * hh) - hh;
    const int dx = random() % (2 * hw) - hw;
    explode(e.x[s] + dx * PX, e.y[s] + dy * PX, 8, 24, 0, 0, 2);
    if (random() % 2 == 0) play_effect(SLOT_BLAST);
  }
  if (t == 60 || t == 120) {
    const int along = (t == 60 ? 256 : -256) * PX;
    explode(e.x[s], e.y[s] + along, 32, 32, 0, 0, 2);
    play_effect(SLOT_BOOM);
  }
  if (t == DEATH_BLAST) {
    explode(e.x[s], e.y[s], 48, 48, 0, 0, 2);
    explode(e.x[s], e.y[s], 64, 64, 0, 1, 0);
    play_effect(e.death_sound[s]);
  }
  if (t > DEATH_BLAST) e.alpha[s] = clamp(0, e.alpha[s] - 4, 255);
  if (t >= DEATH_END) leave_with_group(e, s);
}

}  // namespace

// ---- The battleship (55) ------------------------------------------------------------------

void type_55_battleship(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& seen = parts_seen(e, s);
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] = START_Y;
      new_group(e, s);
      clear_children(e, s);
      for (int c : {stage6::SHIP_TURRET_BOW_LEFT, stage6::SHIP_TURRET_BOW_RIGHT, stage6::SHIP_TURRET_MID_LEFT,
                    stage6::SHIP_TURRET_MID_RIGHT})
        spawn_child_enemy(e, 56, s, 1, c, 0);
      spawn_child_enemy(e, 57, s, 1, stage6::SHIP_BATTERY_LEFT, 0);
      spawn_child_enemy(e, 57, s, 1, stage6::SHIP_BATTERY_RIGHT, 0);
      spawn_child_enemy(e, 58, s, 1, stage6::SHIP_MAIN_GUN, 0);
      spawn_child_enemy(e, 61, s, 1, stage6::SHIP_BRIDGE, 0);
      return;
    case STATE_DYING: ship_dying(w, s); return;
    case STATE_ACTIVE: break;
    default: return;
  }

  const int phase = e.phase[s], a = e.age[s];
  int32_t& fought = e.reg21[s];  // frames since it was placed
  fought += 1;
  const bool out_of_time = fought >= FIGHT_BUDGET;
  if (part_dying(e, s, child_slot(e, s, stage6::SHIP_MAIN_GUN), 58)) seen |= SEEN_MAIN_GUN_DOWN;
  if (part_dying(e, s, child_slot(e, s, stage6::SHIP_BRIDGE), 61)) seen |= SEEN_BRIDGE_DOWN;
  const int sway = ((a / SWAY_FRAMES) % 2 == 0 ? 1 : -1) * SWAY;
  bool event = false;
  int next = phase_row(ship_phases, phase).next;
  switch (phase) {
    case ENTRY:
      e.vy[s] = ease(e.y[s], BOW_HOLD_Y, TOP_SPEED);
      break;
    case BOW_FIGHT:
      e.vx[s] = ease(e.x[s], sway, 512);
      e.vy[s] = ease(e.y[s], BOW_HOLD_Y, TOP_SPEED);
      event = (seen & SEEN_MAIN_GUN_DOWN) || a >= phase_row(ship_phases, phase).value;
      break;
    case ADVANCE:
      e.vx[s] = ease(e.x[s], 0, 512);
      e.vy[s] = ease(e.y[s], STERN_HOLD_Y, TOP_SPEED);
      if (a == GUNSHIP_LEFT_AGE) launch_gunship(e, s, stage6::SHIP_GUNSHIP_LEFT, -1);
      if (a == GUNSHIP_RIGHT_AGE) launch_gunship(e, s, stage6::SHIP_GUNSHIP_RIGHT, 1);
      break;
    case STERN_FIGHT:
      e.vx[s] = ease(e.x[s], sway, 512);
      e.vy[s] = ease(e.y[s], STERN_HOLD_Y, TOP_SPEED);
      event = seen & SEEN_BRIDGE_DOWN;
      if (!event && (a >= phase_row(ship_phases, phase).value || out_of_time)) {
        event = true;
        next = SINKING;
      }
      break;
    case OPEN:
      e.vx[s] = ease(e.x[s], sway, 512);
      e.vy[s] = ease(e.y[s], STERN_HOLD_Y, TOP_SPEED);
      hull_fire(w, s);
      break;
    default:
      e.vx[s] = ease(e.x[s], 0, 512);
      e.vy[s] = clamp(-SINK_LIMIT, e.vy[s] + SINK_STEP, SINK_LIMIT);
      break;
  }
  move_by_velocity(e, s);
  if (phase == SINKING && below_bottom(e, s, (e.half_h[s] + 64) * PX)) {
    remove_group(e, s);
    return;
  }
  if (phase_over(ship_phases, phase, a, event) || (phase == OPEN && out_of_time)) {
    enter_phase(e, s, next);
    if (next == OPEN) e.hit_class[s] = HIT_SHOOTABLE;
    if (next == SINKING) e.hit_class[s] = HIT_NONE;
    return;
  }
  e.age[s] += 1;
}

// ---- Its parts ----------------------------------------------------------------------------

// Deck turret: turns toward the ship and fires a string of three at it every 96 frames, the
// four turrets a quarter of that apart; not while the ship is right by it.
void type_56_deck_turret(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      seat(e, s);
      e.angle[s] = e.draw_angle[s] = ANGLE_DOWN;
      e.fire_timer[s] = 24 * (e.reg83[s] % 4);
      break;
    case STATE_ACTIVE: {
      if (ride(e, s)) break;
      arm(e, s, bow_fighting(e, s));
      turn_toward(e.angle[s], ship_aim(w, s), 4);
      e.draw_angle[s] = e.angle[s];
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 96;
      const int ft = e.fire_timer[s];
      if (bow_fighting(e, s) && ft < 18 && ft % 6 == 0 && !ship_within(w, s, 96)) {
        if (ft == 0) play_effect(SLOT_SHOT_1);
        enemy_fire(muzzle_x(e.x[s], 192, e.angle[s]), muzzle_y(e.y[s], 192, e.angle[s]), 40, e.angle[s], RED_BALL, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s, LARGE_CUT_END, false); break;
  }
}

// Broadside battery: a fan of seven thrown out and down over its own side every 80 frames, the
// outer bullets faster and later, so the fan opens like a hand.
void type_57_broadside_battery(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      seat(e, s);
      e.mirror[s] = e.reg83[s] == stage6::SHIP_BATTERY_RIGHT ? 1 : 0;
      e.fire_timer[s] = e.mirror[s] ? 40 : 0;
      break;
    case STATE_ACTIVE: {
      if (ride(e, s)) break;
      arm(e, s, bow_fighting(e, s));
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 80;
      if (bow_fighting(e, s) && e.fire_timer[s] == 0) {
        play_effect(SLOT_SHOT_3);
        const int base = e.mirror[s] ? ANGLE_DOWN - 96 : ANGLE_DOWN + 96;
        for (int k = -3; k <= 3; ++k)
          enemy_fire(e.x[s], e.y[s], 24 + 2 * std::abs(k), base + 24 * k, RED_ARROW, 2 * std::abs(k), 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s, LARGE_CUT_END, false); break;
  }
}

// Main gun: fixed, facing down. Every 180 frames (120 once both its barrels are gone) it lobs a
// great shell 59 toward the ship, one of its shells out at a time.
void type_58_main_gun(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      seat(e, s);
      e.fire_timer[s] = 60;
      spawn_child_enemy(e, 60, s, 1, stage6::GUN_BARREL_LEFT, 0);
      spawn_child_enemy(e, 60, s, 1, stage6::GUN_BARREL_RIGHT, 0);
      break;
    case STATE_ACTIVE: {
      if (ride(e, s)) break;
      arm(e, s, bow_fighting(e, s));
      const bool barrels = part_active(e, s, child_slot(e, s, stage6::GUN_BARREL_LEFT), 60) ||
                           part_active(e, s, child_slot(e, s, stage6::GUN_BARREL_RIGHT), 60);
      const int period = barrels ? 180 : 120;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % period;
      const bool shell_out = part_active(e, s, child_slot(e, s, stage6::GUN_SHELL), 59);
      if (bow_fighting(e, s) && e.fire_timer[s] == 0 && !shell_out) {
        play_effect(SLOT_SHOT_4);
        const int shell = spawn_child_enemy(e, 59, s, 1, stage6::GUN_SHELL, 0);
        if (shell >= 0) {
          e.y[shell] = e.y[s] + stage6::MAIN_GUN_MUZZLE_Y * PX;
          const int aim = aim_at_ship(w, e.x[shell], e.y[shell]);
          e.angle[shell] = ANGLE_DOWN + clamp(-64, angle_diff(ANGLE_DOWN, aim), 64);
        }
      }
      break;
    }
    case STATE_DYING: dying_large(w, s, LARGE_CUT_END, false); break;
  }
}

// Great shell: leaves the gun fast and slows down; after 80 frames, or once it has slowed to a
// crawl, it bursts into two rings. Shot down first, it only pops.
void type_59_great_shell(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  constexpr int FUSE = 80;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.speed[s] = 48;
      break;
    case STATE_ACTIVE: {
      const int a = e.age[s] += 1;
      if (a % 2 == 0 && e.speed[s] > 8) e.speed[s] -= 1;
      e.vx[s] = e.speed[s] * cos_of(e.angle[s]);
      e.vy[s] = e.speed[s] * sin_of(e.angle[s]);
      move_by_velocity(e, s);
      e.draw_angle[s] = wrap_angle(e.draw_angle[s] + 24);
      if (a >= FUSE) {
        play_effect(SLOT_BLAST);
        explode(e.x[s], e.y[s], 16, 16, 0, 0, 0);
        for (int k = 0; k < 16; ++k) {
          enemy_fire(e.x[s], e.y[s], 24, 64 * k, GREEN_BALL, 0, 1);
          enemy_fire(e.x[s], e.y[s], 16, 64 * k + 32, GREEN_BALL, 0, 1);
        }
        e.state[s] = STATE_FREE;
        break;
      }
      if (off_map(e, s, 64 * PX, 64 * PX, 64 * PX)) e.state[s] = STATE_FREE;
      break;
    }
    case STATE_DYING:
      if (e.death_timer[s] == 0) explode(e.x[s], e.y[s], 12, 12, 0, 0, 0);
      dying_short(w, s);
      break;
  }
}

// Gun barrel: on the main gun, a burst of three at the ship every 60 frames (the barrels half a
// cycle apart).
void type_60_gun_barrel(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      seat(e, s);
      e.fire_timer[s] = e.reg83[s] == stage6::GUN_BARREL_RIGHT ? 30 : 0;
      break;
    case STATE_ACTIVE: {
      if (ride(e, s)) break;
      arm(e, s, bow_fighting(e, s));
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 60;
      const int ft = e.fire_timer[s];
      if (bow_fighting(e, s) && ft < 12 && ft % 4 == 0 && !ship_within(w, s, 96)) {
        if (ft == 0) play_effect(SLOT_SHOT_2);
        const int mx = e.x[s], my = e.y[s] + e.half_h[s] * PX;
        enemy_fire(mx, my, 48, aim_at_ship(w, mx, my), YELLOW_BALL, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s, LARGE_CUT_END, false); break;
  }
}

// Bridge tower: armour (hit class 1) until both its wing guns have fallen. It throws a wide fan
// every 160 frames, and once open an aimed pair every 40 as well.
void type_61_bridge(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      seat(e, s);
      e.fire_timer[s] = 80;
      spawn_child_enemy(e, 62, s, 1, stage6::BRIDGE_MAST, 0);
      spawn_child_enemy(e, 63, s, 1, stage6::BRIDGE_WING_LEFT, 0);
      spawn_child_enemy(e, 64, s, 1, stage6::BRIDGE_WING_RIGHT, 0);
      break;
    case STATE_ACTIVE: {
      if (ride(e, s)) break;
      const bool wings = part_active(e, s, child_slot(e, s, stage6::BRIDGE_WING_LEFT), 63) ||
                         part_active(e, s, child_slot(e, s, stage6::BRIDGE_WING_RIGHT), 64);
      arm(e, s, !wings && stern_fighting(e, s));
      if (!stern_fighting(e, s)) break;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 160;
      const int ft = e.fire_timer[s];
      const int fx = e.x[s], fy = e.y[s] + 150 * PX;  // its front
      if (ft == 0) {
        play_effect(SLOT_SHOT_5);
        for (int k = -4; k <= 4; ++k) enemy_fire(fx, fy, 20 + (k % 2 == 0 ? 4 : 0), ANGLE_DOWN + 24 * k, RED_ARROW, 0, 1);
      }
      if (e.hit_class[s] != HIT_NONE && ft % 40 == 20 && !ship_within(w, s, 96)) {
        play_effect(SLOT_SHOT_2);
        const int aim = aim_at_ship(w, fx, fy);
        enemy_fire(fx - 32 * PX, fy, 36, aim, YELLOW_BALL, 0, 1);
        enemy_fire(fx + 32 * PX, fy, 36, aim, YELLOW_BALL, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s, LARGE_CUT_END, false); break;
  }
}

// Radar mast: a turning cross of needles for 48 of every 128 frames.
void type_62_radar_mast(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      seat(e, s);
      spawn_child_enemy(e, 65, s, 1, stage6::MAST_DISH, 0);
      break;
    case STATE_ACTIVE: {
      if (ride(e, s)) break;
      arm(e, s, stern_fighting(e, s));
      if (!stern_fighting(e, s)) break;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 128;
      const int ft = e.fire_timer[s];
      if (ft < 48 && ft % 6 == 0) {
        int32_t& turn = e.reg38[s];
        turn = wrap_angle(turn + 20);
        if (ft == 0) play_effect(SLOT_SHOT_1);
        for (int k = 0; k < 4; ++k) enemy_fire(e.x[s], e.y[s], 24, turn + 256 * k, BLUE_BALL, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s, LARGE_CUT_END, false); break;
  }
}

namespace {
// Wing guns: a string of five every 72 frames (the two half a cycle apart), aimed while the
// radar dish stands, straight down once it has fallen.
void wing_gun(const WorldPools& w, int s, int first_delay) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      seat(e, s);
      e.angle[s] = e.draw_angle[s] = ANGLE_DOWN;
      e.fire_timer[s] = first_delay;
      break;
    case STATE_ACTIVE: {
      if (ride(e, s)) break;
      arm(e, s, stern_fighting(e, s));
      const int bridge = carrier_of(e, s);
      const int target = bridge >= 0 && dish_standing(e, bridge) ? ship_aim(w, s) : ANGLE_DOWN;
      turn_toward(e.angle[s], target, 3);
      e.draw_angle[s] = e.angle[s];
      if (!stern_fighting(e, s)) break;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 72;
      const int ft = e.fire_timer[s];
      if (ft < 20 && ft % 4 == 0 && !ship_within(w, s, 96)) {
        if (ft == 0) play_effect(SLOT_SHOT_3);
        enemy_fire(muzzle_x(e.x[s], 256, e.angle[s]), muzzle_y(e.y[s], 256, e.angle[s]), 32 + 4 * (ft / 4),
                   e.angle[s], RED_BALL, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s, LARGE_CUT_END, false); break;
  }
}
}  // namespace

void type_63_wing_gun(const WorldPools& w, int s) { wing_gun(w, s, 0); }
void type_64_wing_gun(const WorldPools& w, int s) { wing_gun(w, s, 36); }

// Radar dish: turns on its mast and fires nothing; while it stands the wing guns aim.
void type_65_radar_dish(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING: seat(e, s); break;
    case STATE_ACTIVE:
      if (ride(e, s)) break;
      arm(e, s, stern_fighting(e, s));
      e.draw_angle[s] = wrap_angle(e.draw_angle[s] + 6);
      break;
    case STATE_DYING: dying_large(w, s, LARGE_CUT_END, false); break;
  }
}

}  // namespace q4
