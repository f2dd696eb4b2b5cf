// End boss 200, the fortress ship of stage 1, with its parts 201..211 and the escape craft 212.
//
// The fight: the battery deck 202 and its guns face the player first; when the deck breaks
// (202's phase 1) the ship climbs away and sends down the core drone 206 with its arms and
// lances. When the drone is spent the ship returns; the deck's guns go down together (phase
// 5), then the deck itself (phase 6), and the keel shield 211, the keel 201 and at last the
// ship itself open one after another.
#include "base/globals.h"
#include "base/mathutil.h"
#include "base/sound.h"
#include "enemy/boss.h"
#include "enemy/bosses/boss_200_mounts.h"
#include "enemy/bosses/boss_script.h"
#include "enemy/dialogue.h"
#include "enemy/framework.h"
#include "enemy/spawn.h"
#include "enemy/types.h"
#include "player/aim.h"
#include "player/primitives.h"

namespace q4 {

namespace {
using boss_200::part;

enum ShipChild : int { KEEL = 0, DECK = 1, DRONE = 2, ESCAPE = 3 };
enum ShipPhase : int {
  ARRIVAL = 0, DECK_FIGHT = 1, CLIMB = 2, DRONE_FIGHT = 3, SPIRALS = 4, STARS = 5, LAST_STAND = 6,
};

constexpr PhaseRow phases[] = {
    {ARRIVAL, PhaseEnd::AGE, 301, DECK_FIGHT},
    // The battery deck 202 breaks (its phase 1): hit points refilled, the core drone 206 sent down.
    {DECK_FIGHT, PhaseEnd::PART, 0, CLIMB},
    {CLIMB, PhaseEnd::PART, 0, DRONE_FIGHT},        // the drone withdraws (its phase 2)
    {DRONE_FIGHT, PhaseEnd::PART, 0, SPIRALS},      // the drone is spent (its phase 5), after DRONE_FIGHT_LEAST
    // A part of the deck starts dying: the others go down with it and the deck is laid open.
    {SPIRALS, PhaseEnd::PART, 0, STARS},
    {STARS, PhaseEnd::PART, 0, LAST_STAND},         // the deck starts dying
    // The covers open one after another (keel shield 211, keel 201, the ship); shot down: the
    // boss death sequence.
    {LAST_STAND, PhaseEnd::NEVER, 0, LAST_STAND},
};
constexpr int DRONE_FIGHT_LEAST = 601;  // frames the ship stays back while the drone fights

constexpr StoryBeat beats[] = {
    {ARRIVAL, 0, Cue::LINE_ABOVE, 4},
    {ARRIVAL, 120, Cue::CUT_IN, 7},
    {CLIMB, 120, Cue::LINE_ABOVE, 5},
    {DRONE_FIGHT, 0, Cue::LINE_ABOVE, 6},
    {DRONE_FIGHT, 420, Cue::PICTURES, 11},
    {DYING, 200, Cue::LINE_ABOVE, 7},
};
constexpr int ESCAPE_FRAME = 230;  // dying frame on which the pilot's craft comes out

// The battery deck 202: whole, then broken at half strength (closed up until the ship lays it
// open again).
enum DeckPhase : int { DECK_WHOLE = 0, DECK_BROKEN = 1 };

// The core drone 206, sent down when the deck breaks.
enum DronePhase : int { DESCENT = 0, ARMS_OUT = 1, WITHDRAW = 2, SPIRAL = 3, CLOSE_IN = 4, SPENT = 5 };
constexpr PhaseRow drone_phases[] = {
    {DESCENT, PhaseEnd::AGE, 90, ARMS_OUT},  // then its arms 207 and lances 209 come out
    // Its arms and their claws are gone, its hit points fall under 3/4, or ARMS_OUT_MOST frames.
    {ARMS_OUT, PhaseEnd::PART, 0, WITHDRAW},
    {WITHDRAW, PhaseEnd::AGE, 180, SPIRAL},  // the ship comes back down meanwhile
    {SPIRAL, PhaseEnd::AGE, 360, CLOSE_IN},
    // Under 2/5 of its hit points or CLOSE_IN_MOST frames: it blows itself apart, worth nothing.
    {CLOSE_IN, PhaseEnd::HIT_POINTS, 0, SPENT},
    {SPENT, PhaseEnd::NEVER, 0, SPENT},  // shot down it is spent as well
};
constexpr int ARMS_OUT_MOST = 900, CLOSE_IN_MOST = 480;

// What the ship watches of its parts (parts_seen bits).
enum Seen : int {
  SEEN_DECK_BROKEN = 1, SEEN_DRONE_WITHDRAWN = 2, SEEN_DRONE_SPENT = 4, SEEN_DECK_PART_DOWN = 8,
  SEEN_DECK_DOWN = 16,
};
// The deck's own parts: the lower hull and the two deck guns.
constexpr PartStep deck_parts[] = {{0, 203}, {1, 204}, {2, 204}};
constexpr PartWatch watches[] = {
    {SEEN_DECK_BROKEN, PartSign::PHASE_REACHED, DECK_BROKEN, {{DECK, 202}}},
    {SEEN_DECK_DOWN, PartSign::DYING, 0, {{DECK, 202}}},
    {SEEN_DECK_PART_DOWN, PartSign::DYING, 0, {{DECK, 202}, deck_parts[0]}},
    {SEEN_DECK_PART_DOWN, PartSign::DYING, 0, {{DECK, 202}, deck_parts[1]}},
    {SEEN_DECK_PART_DOWN, PartSign::DYING, 0, {{DECK, 202}, deck_parts[2]}},
    {SEEN_DRONE_WITHDRAWN, PartSign::PHASE_REACHED, WITHDRAW, {{DRONE, 206}}},
    {SEEN_DRONE_SPENT, PartSign::PHASE_REACHED, SPENT, {{DRONE, 206}}},
};

int ship_aim(const WorldPools& w, int x, int y) { return aim_at_ship(w, x, y); }

void sweeping_arms(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  play_effect(SLOT_SHOT_1);
  for (int k = 0; k < 32; ++k) {
    enemy_fire(e.x[s], e.y[s], 16, ANGLE_DOWN + 32 * k, GREEN_BALL, k, 1);
    enemy_fire(e.x[s], e.y[s], 16, ANGLE_DOWN - 32 * k, GREEN_BALL, k, 1);
  }
}

void twin_spirals(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  play_effect(SLOT_SHOT_2);
  const int flip = e.mirror[s] == 0 ? -1 : 1;
  for (int k = 0; k < 64; ++k) {
    const int x = e.x[s] + flip * 256 * cos_of(16 * k), y = e.y[s] + 256 * sin_of(16 * k) - 128 * PX;
    const int speed = 16 + 4 * (k % 4);
    enemy_fire(x, y, speed, ANGLE_DOWN + 16 * k, GREEN_BALL, k % 4, 1);
    enemy_fire(x, y, speed, ANGLE_DOWN - 16 * k, GREEN_BALL, k % 4, 1);
  }
}

void star_burst(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  play_effect(SLOT_SHOT_3);
  for (int k = 0; k < 6; ++k) {
    const int a = 170 * k;
    enemy_fire(e.x[s] + 128 * cos_of(a), e.y[s] + 128 * sin_of(a) - 128 * PX, 48, a, BURSTING_ORB, 0, 1);
  }
}

void last_stand(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  const int ft = e.fire_timer[s] % 128;
  if (ft == 0) {
    play_effect(SLOT_SHOT_6);
    for (int k = 0; k < 64; ++k)
      enemy_fire(e.x[s] + 128 * cos_of(16 * k), e.y[s] + 128 * sin_of(16 * k), 48 + 2 * (k % 8), 48 * k, RECOILING_BALL, k % 8, 1);
  }
  const int gy = e.y[s] + 16 * PX;
  if (ft % 4 == 0 && ft < 16) {
    play_effect(SLOT_SHOT_5);
    for (int side = -1; side <= 1; side += 2) {
      const int gx = e.x[s] + side * 80 * PX;
      enemy_fire(gx, gy, 32, ship_aim(w, gx, gy), RED_BALL, 0, 1);
    }
  }
  if (e.fire_timer[s] % 32 == 0) {
    play_effect(SLOT_SHOT_1);
    for (int side = -1; side <= 1; side += 2) {
      const int gx = e.x[s] + side * 80 * PX;
      enemy_fire(gx, gy, 16, ship_aim(w, gx, gy), RED_BALL, 0, 1);
    }
  }
}

// The ship's weave in the later phases: +-160 pixels of the ship, two heights.
void later_steering(const WorldPools& w, int s, int y_low, int y_high) {
  ObjectPool& e = w.enemies;
  const int a = e.age[s];
  const int tx = ship_x(w) + ((a / 128) % 2 == 0 ? 160 : -160) * PX;
  const int ty = ((a / 256) % 2 == 0 ? y_low : y_high) * PX;
  steer(e, s, tx, ty, 128, 128, 2048, 1024);
}
}  // namespace

void type_200_end_boss(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] = -256 * PX;
      new_group(e, s);
      clear_children(e, s);
      spawn_child_enemy(e, 201, s, 1, KEEL, 0);
      awaited_part(e, s, 202, 1, DECK, 10);
      boss_arrive(1, true);
      return;
    case STATE_DYING: {
      boss_death_step(e, s, w.bullets);
      const int t = e.death_timer[s];
      play_beats(beats, DYING, t);
      if (t == ESCAPE_FRAME && e.state[s] == STATE_DYING) spawn_child_enemy(e, 212, s, 1, ESCAPE, 0);
      return;
    }
    case STATE_ACTIVE: break;
    default: return;
  }

  const int phase = e.phase[s], a = e.age[s];
  // The deck and the drone are what the fight waits on: a full pool only delays them.
  if (phase <= DECK_FIGHT) awaited_part(e, s, 202, 1, DECK, 10);
  if (phase == CLIMB || phase == DRONE_FIGHT) awaited_part(e, s, 206, -1, DRONE, 0);
  watch_parts(e, s, watches);
  const int seen = parts_seen(e, s);
  play_beats(beats, phase, a);
  e.fire_timer[s] += 1;
  bool event = false;
  switch (phase) {
    case ARRIVAL:
      if (a > 181) steer(e, s, ship_x(w), 180 * PX, 1, 256, 64, 4096);
      break;
    case DECK_FIGHT: {
      const int tx = ship_x(w) + ((a / 64) % 2 == 0 ? 128 : -128) * PX;
      const int ty = ((a / 160) % 2 == 0 ? 60 : 180) * PX;
      steer(e, s, tx, ty, 128, 64, 2048, 2048);
      if (e.fire_timer[s] % 144 == 0) sweeping_arms(w, s);
      event = seen & SEEN_DECK_BROKEN;
      break;
    }
    case CLIMB:
      steer(e, s, e.x[s], -224 * PX, 128, 64, 2048, 2048);
      event = seen & SEEN_DRONE_WITHDRAWN;
      break;
    case DRONE_FIGHT: {
      const int ty = a >= 361 ? 280 : (a >= 301 ? 180 : -64);
      steer(e, s, 0, ty * PX, 128, 64, 2048, 2048);
      event = (seen & SEEN_DRONE_SPENT) && a >= DRONE_FIGHT_LEAST;
      break;
    }
    case SPIRALS:
      later_steering(w, s, 160, 300);
      if (e.fire_timer[s] % 256 == 0) twin_spirals(w, s);
      event = seen & SEEN_DECK_PART_DOWN;
      break;
    case STARS:
      later_steering(w, s, 160, 320);
      if (e.fire_timer[s] % 256 == 0) star_burst(w, s);
      event = seen & SEEN_DECK_DOWN;
      break;
    default: {
      later_steering(w, s, 160, 160);
      last_stand(w, s);
      // The covers open one after another: the keel shield, the keel, then the ship itself.
      const int keel = child_slot(e, s, KEEL);
      const int shield = part_belongs(e, s, keel, 201) ? child_slot(e, keel, 0) : -1;
      const bool shield_up = part_active(e, s, shield, 211), keel_up = part_active(e, s, keel, 201);
      if (shield_up) e.hit_class[shield] = HIT_SOLID;
      if (!shield_up && keel_up) e.hit_class[keel] = HIT_SOLID;
      if (!shield_up && !keel_up) e.hit_class[s] = HIT_SOLID;
      break;
    }
  }
  if (phase_over(phases, phase, a, event)) {
    if (phase == DECK_FIGHT) {
      e.hp[s] = e.hp_max[s];
      awaited_part(e, s, 206, -1, DRONE, 0);
    }
    if (phase == SPIRALS) {
      // The deck's parts go down together, and the deck itself is laid open.
      const int deck = child_slot(e, s, DECK);
      for (const PartStep& p : deck_parts) {
        const int g = child_slot(e, deck, p.child);
        if (part_active(e, s, g, p.kind)) die_without_reward(e, g);
      }
      if (part_active(e, s, deck, 202)) e.hit_class[deck] = HIT_SOLID;
    }
    enter_phase(e, s, phase_row(phases, phase).next);
    return;
  }
  e.age[s] += 1;
}

// ---- Parts ----------------------------------------------------------------------------
namespace {
// Fires only while the ship is fighting (not arriving, not talking).
bool ship_fighting(const ObjectPool& e, int s) {
  int b = s;
  for (int hops = 0; hops < 4 && e.kind[b] != 200; ++hops) {
    const int p = e.parent[b];
    if (p < 0 || p >= ENEMY_SLOTS) return false;
    b = p;
  }
  return e.kind[b] == 200 && e.state[b] == STATE_ACTIVE && e.phase[b] >= DECK_FIGHT;
}
// -1 for the first of a pair (by child index), +1 for the second.
int side_of(const ObjectPool& e, int s, int first) { return child_index(e, s) == first ? -1 : 1; }
}  // namespace

// The keel under the ship: an unhittable cover until the last phase; a slow aimed fan.
void type_201_keel(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      clear_children(e, s);
      spawn_child_enemy(e, 211, s, 1, 0, 0);
      break;
    case STATE_ACTIVE:
      if (part_follow(e, s)) break;
      e.fire_timer[s] += 1;
      if (ship_fighting(e, s) && e.fire_timer[s] % 96 == 48) aimed_fan(w, e.x[s], e.y[s] + 32 * PX, 3, 32, 24, RED_BALL);
      break;
    case STATE_DYING: dying_large(w, s); break;
  }
}

// The shield over the keel: once laid open it answers with pairs thrown down and out.
void type_211_keel_shield(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING: e.state[s] = STATE_ACTIVE; break;
    case STATE_ACTIVE:
      if (part_follow(e, s)) break;
      e.fire_timer[s] += 1;
      if (e.hit_class[s] >= 9 && e.fire_timer[s] % 20 == 0) {
        const int swing = cos_of(e.fire_timer[s] * 8) / 2;
        enemy_fire(e.x[s], e.y[s], 28, ANGLE_DOWN + 96 + swing, RED_ARROW, 0, 1);
        enemy_fire(e.x[s], e.y[s], 28, ANGLE_DOWN - 96 - swing, RED_ARROW, 0, 1);
      }
      break;
    case STATE_DYING: dying_large(w, s); break;
  }
}

namespace {
// The deck's parts: the ship waits for one of them to fall before it lays the deck open.
void make_deck_parts(ObjectPool& e, int s) {
  for (const PartStep& p : deck_parts) awaited_part(e, s, p.kind, p.kind == 203 ? -1 : 1, p.child, 0);
}
}  // namespace

// The battery deck on top: the first target. At half strength it breaks (phase 1) and closes
// up until the ship lays it open again.
void type_202_battery_deck(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      clear_children(e, s);
      make_deck_parts(e, s);
      break;
    case STATE_ACTIVE:
      if (part_follow(e, s)) break;
      make_deck_parts(e, s);
      e.fire_timer[s] += 1;
      if (e.phase[s] == DECK_WHOLE) {
        if (ship_fighting(e, s) && e.fire_timer[s] % 48 == 0)
          for (int side = -1; side <= 1; side += 2) aimed_fan(w, e.x[s] + side * 80 * PX, e.y[s], 3, 24, 24, RED_BALL);
        if (e.hp[s] < e.hp_max[s] / 2) {
          e.phase[s] = DECK_BROKEN;
          e.hit_class[s] = HIT_NONE;
          play_effect(SLOT_BLAST);
          explode(e.x[s], e.y[s], 16, 32, 0, 0, 4);
        }
      } else if (ship_fighting(e, s) && e.fire_timer[s] % 12 == 0) {
        const int a = e.fire_timer[s] * 12;
        enemy_fire(e.x[s], e.y[s], 20, a, BLUE_BALL, 0, 1);
        enemy_fire(e.x[s], e.y[s], 20, a + FULL_TURN / 2, BLUE_BALL, 0, 1);
      }
      break;
    case STATE_DYING: dying_large(w, s); break;
  }
}

// The lower hull hanging under the deck: rings.
void type_203_lower_hull(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      clear_children(e, s);
      spawn_child_enemy(e, 205, s, 1, 0, 0);
      spawn_child_enemy(e, 205, s, 1, 1, 0);
      break;
    case STATE_ACTIVE:
      if (part_follow(e, s)) break;
      e.fire_timer[s] += 1;
      if (ship_fighting(e, s) && e.fire_timer[s] % 120 == 60)
        for (int k = 0; k < 16; ++k) enemy_fire(e.x[s], e.y[s], 20, 64 * k + e.fire_timer[s], RED_ARROW, 0, 1);
      break;
    case STATE_DYING: dying_large(w, s); break;
  }
}

// The deck guns at both ends: aimed pairs, the two guns half a beat apart.
void type_204_deck_gun(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.tx[s] = side_of(e, s, 1) * part(204).dx * PX;
      e.fire_timer[s] = child_index(e, s) * 36;
      break;
    case STATE_ACTIVE:
      if (part_follow(e, s)) break;
      e.fire_timer[s] += 1;
      if (ship_fighting(e, s) && e.fire_timer[s] % 72 < 8 && e.fire_timer[s] % 4 == 0)
        aimed_fan(w, e.x[s], e.y[s], 2, 16, 32, YELLOW_BALL);
      break;
    case STATE_DYING: dying_large(w, s); break;
  }
}

// The hull cannons: one fast aimed shell each.
void type_205_hull_cannon(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.tx[s] = side_of(e, s, 0) * part(205).dx * PX;
      e.fire_timer[s] = child_index(e, s) * 45;
      break;
    case STATE_ACTIVE:
      if (part_follow(e, s)) break;
      e.fire_timer[s] += 1;
      if (ship_fighting(e, s) && e.fire_timer[s] % 90 == 0) {
        play_effect(SLOT_SHOT_1);
        enemy_fire(e.x[s], e.y[s] + 16 * PX, 96, aim_at_ship(w, e.x[s], e.y[s] + 16 * PX), BURSTING_ORB, 0, 1);
      }
      break;
    case STATE_DYING: dying_large(w, s); break;
  }
}

// The core drone: sent down when the deck breaks; its phases are at the top of the file.
void type_206_core_drone(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      clear_children(e, s);
      return;
    case STATE_DYING:
      e.phase[s] = SPENT;
      dying_large(w, s);
      return;
    case STATE_ACTIVE: break;
    default: return;
  }
  if (follow_parent(e, s, true)) return;
  const int phase = e.phase[s], a = e.age[s];
  const int next = phase_row(drone_phases, phase).next;
  e.fire_timer[s] += 1;
  // A phase that ends on its own clock starts at age 1: the step's count follows the change.
  switch (phase) {
    case DESCENT:
      steer(e, s, 0, 200 * PX, 64, 64, 1536, 1536);
      if (phase_over(drone_phases, phase, a, false)) {
        spawn_child_enemy(e, 207, s, 1, 0, 0);
        spawn_child_enemy(e, 207, s, 1, 1, 0);
        spawn_child_enemy(e, 209, s, 1, 2, 0);
        spawn_child_enemy(e, 209, s, 1, 3, 0);
        enter_phase(e, s, next);
        return;
      }
      break;
    case ARMS_OUT: {
      steer(e, s, ship_x(w), 200 * PX, 16, 16, 512, 512);
      if (e.fire_timer[s] % 64 == 0)
        for (int k = 0; k < 8; ++k) enemy_fire(e.x[s], e.y[s], 24, 128 * k + e.fire_timer[s], RED_ARROW, 0, 1);
      bool arms = false;
      for (int i = 0; i < 2; ++i) {
        const int arm = child_slot(e, s, i);
        if (part_active(e, s, arm, 207)) arms = true;
        const int tip = part_belongs(e, s, arm, 207) ? child_slot(e, arm, 0) : -1;
        if (part_active(e, s, tip, 208)) arms = true;
      }
      if (phase_over(drone_phases, phase, a, !arms || e.hp[s] < e.hp_max[s] * 3 / 4 || a >= ARMS_OUT_MOST))
        enter_phase(e, s, next);
      break;
    }
    case WITHDRAW:
      steer(e, s, 0, 120 * PX, 32, 32, 1024, 1024);
      if (phase_over(drone_phases, phase, a, false)) enter_phase(e, s, next);
      break;
    case SPIRAL:
      steer(e, s, 0, 160 * PX, 32, 32, 1024, 1024);
      if (e.fire_timer[s] % 4 == 0) enemy_fire(e.x[s], e.y[s], 20, e.fire_timer[s] * 22, GREEN_BALL, 0, 1);
      if (phase_over(drone_phases, phase, a, false)) enter_phase(e, s, next);
      break;
    default:
      steer(e, s, ship_x(w), 240 * PX, 32, 32, 1536, 1024);
      if (e.fire_timer[s] % 40 == 0) aimed_fan(w, e.x[s], e.y[s], 5, 24, 28, RED_BALL);
      if (phase_over(drone_phases, phase, a, e.hp[s] < e.hp_max[s] * 2 / 5 || a >= CLOSE_IN_MOST)) {
        enter_phase(e, s, next);
        die_without_reward(e, s);
        return;
      }
      break;
  }
  e.age[s] += 1;
}

// The drone's arms (207) and their tips (208): aimed threes and spread pairs.
void type_207_drone_arm(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      if (e.kind[s] == 207) {
        e.tx[s] = side_of(e, s, 0) * part(207).dx * PX;
        clear_children(e, s);
        spawn_child_enemy(e, 208, s, 1, 0, 0);
      } else {
        const int p = e.parent[s];
        e.tx[s] = sign(e.tx[p]) * part(208).dx * PX;
        e.ty[s] = part(208).dy * PX;
        e.fire_timer[s] = 25;
      }
      break;
    case STATE_ACTIVE:
      if (part_follow(e, s)) break;
      e.fire_timer[s] += 1;
      if (e.fire_timer[s] % 50 == 0) {
        if (e.kind[s] == 207)
          aimed_fan(w, e.x[s], e.y[s], 3, 20, 28, RED_BALL);
        else
          aimed_fan(w, e.x[s], e.y[s], 2, 96, 24, RED_ARROW);
      }
      break;
    case STATE_DYING: dying_large(w, s); break;
  }
}

// The drone's lances (209) and their tips (210): unhittable, they sweep streams while the
// drone spirals and closes in.
void type_209_drone_lance(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      if (e.kind[s] == 209) {
        e.tx[s] = side_of(e, s, 2) * part(209).dx * PX;
        e.ty[s] = part(209).dy * PX;
        clear_children(e, s);
        spawn_child_enemy(e, 210, s, 1, 0, 0);
      } else {
        e.ty[s] = part(210).dy * PX;
      }
      break;
    case STATE_ACTIVE: {
      if (part_follow(e, s)) break;
      e.fire_timer[s] += 1;
      int drone = e.parent[s];
      if (e.kind[s] == 210 && drone >= 0 && drone < ENEMY_SLOTS) drone = e.parent[drone];
      const bool lances_out = drone >= 0 && drone < ENEMY_SLOTS && e.kind[drone] == 206 &&
                              (e.phase[drone] == SPIRAL || e.phase[drone] == CLOSE_IN);
      if (!lances_out) break;
      if (e.kind[s] == 209 && e.fire_timer[s] % 6 == 0)
        enemy_fire(e.x[s], e.y[s], 36, ANGLE_DOWN + sin_of(e.fire_timer[s] * 8) / 2, GREEN_BALL, 0, 1);
      if (e.kind[s] == 210 && e.fire_timer[s] % 24 == 0)
        enemy_fire(e.x[s], e.y[s], 24, aim_at_ship(w, e.x[s], e.y[s]), YELLOW_BALL, 0, 1);
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// The escape craft: its pilot gets away, whatever the player does.
void type_212_escape_craft(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.hit_class[s] = HIT_NONE;
      break;
    case STATE_ACTIVE:
      e.hp[s] = e.hp_max[s];
      animate(e, s, 3, 4);
      e.age[s] += 1;
      if (e.age[s] > 60) {
        e.vy[s] -= 28;
        move_by_velocity(e, s);
      }
      if (e.y[s] < -128 * PX) e.state[s] = STATE_FREE;
      break;
    case STATE_DYING: dying_large(w, s); break;
  }
}

}  // namespace q4
