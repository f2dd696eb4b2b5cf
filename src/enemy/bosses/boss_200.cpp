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
#include "enemy/dialogue.h"
#include "enemy/framework.h"
#include "enemy/spawn.h"
#include "enemy/types.h"
#include "player/aim.h"
#include "player/primitives.h"

namespace q4 {

namespace {
// Children of the ship.
constexpr int KEEL = 0, DECK = 1, DRONE = 2, ESCAPE = 3;
// What the ship has seen of its parts (reg20 bits), kept so that an event is not lost once
// the part that made it has gone.
enum Seen : int {
  SEEN_DECK_BROKEN = 1, SEEN_DRONE_WITHDRAWN = 2, SEEN_DRONE_SPENT = 4, SEEN_DECK_GUN_DOWN = 8,
  SEEN_DECK_DOWN = 16,
};

int ship_aim(const WorldPools& w, int x, int y) { return aim_at_ship(w, x, y); }

void watch_parts(ObjectPool& e, int s) {
  int& seen = e.reg20[s];
  const int deck = child_slot(e, s, DECK), drone = child_slot(e, s, DRONE);
  if (part_belongs(e, s, deck, 202)) {
    if (e.phase[deck] >= 1) seen |= SEEN_DECK_BROKEN;
    if (e.state[deck] == STATE_DYING) seen |= SEEN_DECK_DOWN;
    for (int i = 0; i < 3; ++i) {
      const int g = child_slot(e, deck, i);
      if (part_dying(e, s, g, i == 0 ? 203 : 204)) seen |= SEEN_DECK_GUN_DOWN;
    }
  }
  if (part_belongs(e, s, drone, 206)) {
    if (e.phase[drone] >= 2) seen |= SEEN_DRONE_WITHDRAWN;
    if (e.phase[drone] >= 5) seen |= SEEN_DRONE_SPENT;
  }
}

void sweeping_arms(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  play_effect(SLOT_SHOT_1);
  for (int k = 0; k < 32; ++k) {
    enemy_fire(e.x[s], e.y[s], 16, 256 + 32 * k, 4, k, 1);
    enemy_fire(e.x[s], e.y[s], 16, 256 - 32 * k, 4, k, 1);
  }
}

void twin_spirals(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  play_effect(SLOT_SHOT_2);
  const int flip = e.mirror[s] == 0 ? -1 : 1;
  for (int k = 0; k < 64; ++k) {
    const int x = e.x[s] + flip * 256 * cos_of(16 * k), y = e.y[s] + 256 * sin_of(16 * k) - 128 * PX;
    const int speed = 16 + 4 * (k % 4);
    enemy_fire(x, y, speed, 16 * k + 256, 4, k % 4, 1);
    enemy_fire(x, y, speed, 256 - 16 * k, 4, k % 4, 1);
  }
}

void star_burst(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  play_effect(SLOT_SHOT_3);
  for (int k = 0; k < 6; ++k) {
    const int a = 170 * k;
    enemy_fire(e.x[s] + 128 * cos_of(a), e.y[s] + 128 * sin_of(a) - 128 * PX, 48, a, 16, 0, 1);
  }
}

void last_stand(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  const int ft = e.fire_timer[s] % 128;
  if (ft == 0) {
    play_effect(SLOT_SHOT_6);
    for (int k = 0; k < 64; ++k)
      enemy_fire(e.x[s] + 128 * cos_of(16 * k), e.y[s] + 128 * sin_of(16 * k), 48 + 2 * (k % 8), 48 * k, 17, k % 8, 1);
  }
  const int gy = e.y[s] + 16 * PX;
  if (ft % 4 == 0 && ft < 16) {
    play_effect(SLOT_SHOT_5);
    for (int side = -1; side <= 1; side += 2) {
      const int gx = e.x[s] + side * 80 * PX;
      enemy_fire(gx, gy, 32, ship_aim(w, gx, gy), 0, 0, 1);
    }
  }
  if (e.fire_timer[s] % 32 == 0) {
    play_effect(SLOT_SHOT_1);
    for (int side = -1; side <= 1; side += 2) {
      const int gx = e.x[s] + side * 80 * PX;
      enemy_fire(gx, gy, 16, ship_aim(w, gx, gy), 0, 0, 1);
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
      start_enemy(e, s, {2000, 50000, 64, 64, 4, 1, 5, 1, 15});
      e.y[s] = -262144;
      new_group(e, s);
      clear_children(e, s);
      spawn_child_enemy(e, 201, s, 1, KEEL, 0);
      spawn_child_enemy(e, 202, s, 1, DECK, 10);
      boss_arrive(1, true);
      return;
    case STATE_DYING: {
      boss_death_step(e, s, w.bullets);
      const int t = e.death_timer[s];
      if (t == 200) show_line(LINE_FROM_ABOVE, 7);
      if (t == 230 && e.state[s] == STATE_DYING) spawn_child_enemy(e, 212, s, 1, ESCAPE, 0);
      return;
    }
    case STATE_ACTIVE: break;
    default: return;
  }

  watch_parts(e, s);
  const int seen = e.reg20[s];
  const int phase = e.phase[s], a = e.age[s];
  e.fire_timer[s] += 1;
  switch (phase) {
    case 0:
      if (a == 0) show_line(LINE_FROM_ABOVE, 4);
      if (a == 120) boss_cut_in(7, 8, true);
      if (a > 181) steer(e, s, ship_x(w), 180 * PX, 1, 256, 64, 4096);
      if (a >= 301) {
        enter_phase(e, s, 1);
        return;
      }
      break;
    case 1: {
      const int tx = ship_x(w) + ((a / 64) % 2 == 0 ? 128 : -128) * PX;
      const int ty = ((a / 160) % 2 == 0 ? 60 : 180) * PX;
      steer(e, s, tx, ty, 128, 64, 2048, 2048);
      if (e.fire_timer[s] % 144 == 0) sweeping_arms(w, s);
      if (seen & SEEN_DECK_BROKEN) {
        e.hp[s] = e.hp_max[s];
        spawn_child_enemy(e, 206, s, -1, DRONE, 0);
        enter_phase(e, s, 2);
        return;
      }
      break;
    }
    case 2:
      steer(e, s, e.x[s], -224 * PX, 128, 64, 2048, 2048);
      if (a == 120) show_line(LINE_FROM_ABOVE, 5);
      if (seen & SEEN_DRONE_WITHDRAWN) {
        enter_phase(e, s, 3);
        return;
      }
      break;
    case 3: {
      if (a == 0) show_line(LINE_FROM_ABOVE, 6);
      if (a == 420) boss_cut_in(11, 12, false);
      const int ty = a >= 361 ? 280 : (a >= 301 ? 180 : -64);
      steer(e, s, 0, ty * PX, 128, 64, 2048, 2048);
      if ((seen & SEEN_DRONE_SPENT) && a >= 601) {
        enter_phase(e, s, 4);
        return;
      }
      break;
    }
    case 4:
      later_steering(w, s, 160, 300);
      if (e.fire_timer[s] % 256 == 0) twin_spirals(w, s);
      if (seen & SEEN_DECK_GUN_DOWN) {
        // The deck's guns go down together, and the deck itself is laid open.
        const int deck = child_slot(e, s, DECK);
        for (int i = 0; i < 3; ++i) {
          const int g = child_slot(e, deck, i);
          if (part_active(e, s, g, i == 0 ? 203 : 204)) die_without_reward(e, g);
        }
        if (part_active(e, s, deck, 202)) e.hit_class[deck] = 10;
        enter_phase(e, s, 5);
        return;
      }
      break;
    case 5:
      later_steering(w, s, 160, 320);
      if (e.fire_timer[s] % 256 == 0) star_burst(w, s);
      if (seen & SEEN_DECK_DOWN) {
        enter_phase(e, s, 6);
        return;
      }
      break;
    default: {
      later_steering(w, s, 160, 160);
      last_stand(w, s);
      // The covers open one after another: the keel shield, the keel, then the ship itself.
      const int keel = child_slot(e, s, KEEL);
      const int shield = part_belongs(e, s, keel, 201) ? child_slot(e, keel, 0) : -1;
      const bool shield_up = part_active(e, s, shield, 211), keel_up = part_active(e, s, keel, 201);
      if (shield_up) e.hit_class[shield] = 10;
      if (!shield_up && keel_up) e.hit_class[keel] = 10;
      if (!shield_up && !keel_up) e.hit_class[s] = 10;
      break;
    }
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
  return e.kind[b] == 200 && e.state[b] == STATE_ACTIVE && e.phase[b] >= 1;
}
int side_of(int child_index, int first) { return child_index == first ? -1 : 1; }
void aimed_fan(const WorldPools& w, int x, int y, int n, int spread, int speed, int kind) {
  const int a = aim_at_ship(w, x, y);
  for (int i = 0; i < n; ++i) enemy_fire(x, y, speed, a + (2 * i - (n - 1)) * spread / 2, kind, 0, 1);
}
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
      if (ship_fighting(e, s) && e.fire_timer[s] % 96 == 48) aimed_fan(w, e.x[s], e.y[s] + 32 * PX, 3, 32, 24, 0);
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
        enemy_fire(e.x[s], e.y[s], 28, 256 + 96 + swing, 1, 0, 1);
        enemy_fire(e.x[s], e.y[s], 28, 256 - 96 - swing, 1, 0, 1);
      }
      break;
    case STATE_DYING: dying_large(w, s); break;
  }
}

// The battery deck on top: the first target. At half strength it breaks (phase 1) and closes
// up until the ship lays it open again.
void type_202_battery_deck(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      clear_children(e, s);
      spawn_child_enemy(e, 203, s, -1, 0, 0);
      spawn_child_enemy(e, 204, s, 1, 1, 0);
      spawn_child_enemy(e, 204, s, 1, 2, 0);
      break;
    case STATE_ACTIVE:
      if (part_follow(e, s)) break;
      e.fire_timer[s] += 1;
      if (e.phase[s] == 0) {
        if (ship_fighting(e, s) && e.fire_timer[s] % 48 == 0)
          for (int side = -1; side <= 1; side += 2) aimed_fan(w, e.x[s] + side * 80 * PX, e.y[s], 3, 24, 24, 0);
        if (e.hp[s] < e.hp_max[s] / 2) {
          e.phase[s] = 1;
          e.hit_class[s] = 1;
          play_effect(SLOT_BLAST);
          explode(e.x[s], e.y[s], 16, 32, 0, 0, 4);
        }
      } else if (ship_fighting(e, s) && e.fire_timer[s] % 12 == 0) {
        const int a = e.fire_timer[s] * 12;
        enemy_fire(e.x[s], e.y[s], 20, a, 7, 0, 1);
        enemy_fire(e.x[s], e.y[s], 20, a + 512, 7, 0, 1);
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
        for (int k = 0; k < 16; ++k) enemy_fire(e.x[s], e.y[s], 20, 64 * k + e.fire_timer[s], 1, 0, 1);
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
      e.tx[s] = side_of(e.reg83[s], 1) * 112 * PX;
      e.fire_timer[s] = e.reg83[s] * 36;
      break;
    case STATE_ACTIVE:
      if (part_follow(e, s)) break;
      e.fire_timer[s] += 1;
      if (ship_fighting(e, s) && e.fire_timer[s] % 72 < 8 && e.fire_timer[s] % 4 == 0)
        aimed_fan(w, e.x[s], e.y[s], 2, 16, 32, 3);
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
      e.tx[s] = side_of(e.reg83[s], 0) * 64 * PX;
      e.fire_timer[s] = e.reg83[s] * 45;
      break;
    case STATE_ACTIVE:
      if (part_follow(e, s)) break;
      e.fire_timer[s] += 1;
      if (ship_fighting(e, s) && e.fire_timer[s] % 90 == 0) {
        play_effect(SLOT_SHOT_1);
        enemy_fire(e.x[s], e.y[s] + 16 * PX, 96, aim_at_ship(w, e.x[s], e.y[s] + 16 * PX), 16, 0, 1);
      }
      break;
    case STATE_DYING: dying_large(w, s); break;
  }
}

// The core drone: sent down when the deck breaks. Phase 0 descent, 1 fight with its arms,
// 2 withdrawal (the ship returns), 3 spiral with its lances, 4 close attack, 5 spent.
void type_206_core_drone(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      clear_children(e, s);
      return;
    case STATE_DYING:
      e.phase[s] = 5;  // a drone shot down is spent as well
      dying_large(w, s);
      return;
    case STATE_ACTIVE: break;
    default: return;
  }
  if (follow_parent(e, s, true)) return;
  const int a = e.age[s];
  e.fire_timer[s] += 1;
  switch (e.phase[s]) {
    case 0:
      steer(e, s, 0, 200 * PX, 64, 64, 1536, 1536);
      if (a >= 90) {
        spawn_child_enemy(e, 207, s, 1, 0, 0);
        spawn_child_enemy(e, 207, s, 1, 1, 0);
        spawn_child_enemy(e, 209, s, 1, 2, 0);
        spawn_child_enemy(e, 209, s, 1, 3, 0);
        enter_phase(e, s, 1);
        return;
      }
      break;
    case 1: {
      steer(e, s, ship_x(w), 200 * PX, 16, 16, 512, 512);
      if (e.fire_timer[s] % 64 == 0)
        for (int k = 0; k < 8; ++k) enemy_fire(e.x[s], e.y[s], 24, 128 * k + e.fire_timer[s], 1, 0, 1);
      bool arms = false;
      for (int i = 0; i < 2; ++i) {
        const int arm = child_slot(e, s, i);
        if (part_active(e, s, arm, 207)) arms = true;
        const int tip = part_belongs(e, s, arm, 207) ? child_slot(e, arm, 0) : -1;
        if (part_active(e, s, tip, 208)) arms = true;
      }
      if (!arms || e.hp[s] < e.hp_max[s] * 3 / 4 || a >= 900) enter_phase(e, s, 2);
      break;
    }
    case 2:
      steer(e, s, 0, 120 * PX, 32, 32, 1024, 1024);
      if (a >= 180) enter_phase(e, s, 3);
      break;
    case 3:
      steer(e, s, 0, 160 * PX, 32, 32, 1024, 1024);
      if (e.fire_timer[s] % 4 == 0) enemy_fire(e.x[s], e.y[s], 20, e.fire_timer[s] * 22, 4, 0, 1);
      if (a >= 360) enter_phase(e, s, 4);
      break;
    default:
      steer(e, s, ship_x(w), 240 * PX, 32, 32, 1536, 1024);
      if (e.fire_timer[s] % 40 == 0) aimed_fan(w, e.x[s], e.y[s], 5, 24, 28, 0);
      if (e.hp[s] < e.hp_max[s] * 2 / 5 || a >= 480) {
        // Spent: it blows itself apart, worth nothing.
        enter_phase(e, s, 5);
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
        e.tx[s] = side_of(e.reg83[s], 0) * 96 * PX;
        clear_children(e, s);
        spawn_child_enemy(e, 208, s, 1, 0, 0);
      } else {
        const int p = e.parent[s];
        e.tx[s] = sign(e.tx[p]) * 64 * PX;
        e.ty[s] = 16 * PX;
        e.fire_timer[s] = 25;
      }
      break;
    case STATE_ACTIVE:
      if (part_follow(e, s)) break;
      e.fire_timer[s] += 1;
      if (e.fire_timer[s] % 50 == 0) {
        if (e.kind[s] == 207)
          aimed_fan(w, e.x[s], e.y[s], 3, 20, 28, 0);
        else
          aimed_fan(w, e.x[s], e.y[s], 2, 96, 24, 1);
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
        e.tx[s] = side_of(e.reg83[s], 2) * 48 * PX;
        e.ty[s] = 40 * PX;
        clear_children(e, s);
        spawn_child_enemy(e, 210, s, 1, 0, 0);
      } else {
        e.ty[s] = 40 * PX;
      }
      break;
    case STATE_ACTIVE: {
      if (part_follow(e, s)) break;
      e.fire_timer[s] += 1;
      int drone = e.parent[s];
      if (e.kind[s] == 210 && drone >= 0 && drone < ENEMY_SLOTS) drone = e.parent[drone];
      const bool lances_out = drone >= 0 && drone < ENEMY_SLOTS && e.kind[drone] == 206 &&
                              (e.phase[drone] == 3 || e.phase[drone] == 4);
      if (!lances_out) break;
      if (e.kind[s] == 209 && e.fire_timer[s] % 6 == 0)
        enemy_fire(e.x[s], e.y[s], 36, 256 + sin_of(e.fire_timer[s] * 8) / 2, 4, 0, 1);
      if (e.kind[s] == 210 && e.fire_timer[s] % 24 == 0)
        enemy_fire(e.x[s], e.y[s], 24, aim_at_ship(w, e.x[s], e.y[s]), 3, 0, 1);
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
      e.hit_class[s] = 1;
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
