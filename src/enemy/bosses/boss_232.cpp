// End boss 232 of stage 2, ミラ's flying sea fortress LEVIATHAN, with its parts 233..241, and
// its second form 242 (the escape core MAELSTROM) with the parts 243 and 244.
//
// The fight: the fortress arrives talking, settles over the ship and fights with its parts:
// two nacelles 233 (each with a turret 235 and a warhead rack 240), the bow armour 234 with
// its bow cannon 238 and the plasma lens 239 at the cannon's muzzle, and the bridge tower 241
// that launches escort drones 236 carrying rocket pods 237. Its own guns join after 1200, 2100
// and 3600 frames of battle. The bow armour opens once a nacelle is down (or after 1800
// frames of battle); when it starts dying the reactor under it lies bare and the fortress can
// be shot. Shot down, it breaks open and its core craft 242 fights on behind the gun jaw 243
// and its two emitters 244; the jaw's fall opens the core itself, and the core's death ends
// the stage. Mounts: stage2_parts.h.
#include <initializer_list>

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/sound.h"
#include "player/aim.h"
#include "enemy/bosses/boss_script.h"
#include "enemy/bosses/stage2_parts.h"
#include "enemy/framework.h"
#include "player/primitives.h"
#include "enemy/spawn.h"
#include "enemy/stage2.h"
#include "world/map.h"

namespace q4 {

namespace {

// ---- The fortress (232) ------------------------------------------------------------------
enum FortressChild : int {
  PORT_NACELLE = stage2::LEVIATHAN_NACELLE_PORT,
  STARBOARD_NACELLE = stage2::LEVIATHAN_NACELLE_STARBOARD,
  BOW_ARMOUR = stage2::LEVIATHAN_BOW,
  TOWER = stage2::LEVIATHAN_TOWER,
  CORE_CRAFT = stage2::LEVIATHAN_CORE,
};
enum FortressPhase : int { ARRIVAL = 0, DESCENT = 1, CLOSING = 2, BATTLE = 3 };

constexpr PhaseRow fortress_phases[] = {
    {ARRIVAL, PhaseEnd::AGE, 241, DESCENT},
    {DESCENT, PhaseEnd::AGE, 181, CLOSING},
    {CLOSING, PhaseEnd::AGE, 181, BATTLE},
    // The fortress opens (hit class 2) when its bow armour 234 starts dying; shot down, it makes
    // the core craft 242.
    {BATTLE, PhaseEnd::NEVER, 0, BATTLE},
};
constexpr StoryBeat fortress_beats[] = {
    {ARRIVAL, 0, Cue::LINE_ABOVE, 10},
    {ARRIVAL, 60, Cue::CUT_IN, 7},
    {DYING, 31, Cue::LINE_ABOVE, 11},
};
constexpr int CORE_CRAFT_FRAME = 2;      // dying frame on which the core craft breaks out
constexpr int BOW_OPENS_AFTER = 1200;  // frames of battle after which the bow armour opens anyway
// The fortress's own guns, by frames of battle.
constexpr int RINGS_FROM = 1201, STARS_FROM = 2101, PINCERS_FROM = 3601;

// ---- The core craft (242) ----------------------------------------------------------------
enum CoreChild : int { JAW = 0, ESCAPE = 0 };  // the escape craft comes once the jaw is long gone
enum CorePhase : int { CORE_RISE = 0, CORE_WEAVE = 1, CORE_BARE = 2 };
constexpr PhaseRow core_phases[] = {
    {CORE_RISE, PhaseEnd::AGE, 301, CORE_WEAVE},
    {CORE_WEAVE, PhaseEnd::PART, 0, CORE_BARE},  // the gun jaw 243 has started dying
    {CORE_BARE, PhaseEnd::NEVER, 0, CORE_BARE},  // shot down: boss death sequence
};
constexpr StoryBeat core_beats[] = {
    {DYING, 200, Cue::LINE_ABOVE, 12},
};
constexpr int ESCAPE_FRAME = 230;
constexpr int CORE_REFILL_FRAMES = 60;
// What the core has seen of its jaw (reg20 bits): the jaw may fall while the core still rises.
enum CoreSeen : int { SEEN_JAW_DOWN = 1 };
constexpr PartWatch core_watches[] = {{SEEN_JAW_DOWN, PartSign::DYING, 0, {{JAW, 243}}}};

// Where the parts sit (the pictures are drawn around the same points).
constexpr const auto& mounts = stage2::leviathan;

// What the fortress has seen of its parts (reg20 bits), kept so that an event is not lost once
// the part that made it has gone.
enum Seen : int { SEEN_NACELLE_DOWN = 1, SEEN_BOW_DOWN = 2 };

// The boss a part belongs to: the first 232 or 242 up its parent chain, or -1.
int boss_above(const ObjectPool& e, int s) {
  int b = s;
  for (int hops = 0; hops < 4; ++hops) {
    const int p = e.parent[b];
    if (p < 0 || p >= ENEMY_SLOTS || e.group[p] != e.group[s]) return -1;
    b = p;
    if (e.kind[b] == 232 || e.kind[b] == 242) return b;
  }
  return -1;
}
// Parts fire only while their boss fights: the fortress in its battle, the core once it weaves.
bool boss_fighting(const ObjectPool& e, int s) {
  const int b = boss_above(e, s);
  if (b < 0 || e.state[b] != STATE_ACTIVE) return false;
  return e.kind[b] == 232 ? e.phase[b] >= BATTLE : e.phase[b] >= CORE_WEAVE;
}
int side_of(const ObjectPool& e, int s) { return e.reg83[s] == 0 ? -1 : 1; }

constexpr PartWatch fortress_watches[] = {
    {SEEN_NACELLE_DOWN, PartSign::DYING, 0, {{PORT_NACELLE, 233}}},
    {SEEN_NACELLE_DOWN, PartSign::DYING, 0, {{STARBOARD_NACELLE, 233}}},
    {SEEN_BOW_DOWN, PartSign::DYING, 0, {{BOW_ARMOUR, 234}}},
};

// From 1201 frames of battle: rings; from 2101 also bursting stars; from 3601 also pincers
// closing in; and, once the fortress is open, a slow spraying shell along its heading.
void fortress_guns(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  const int a = e.age[s], ft = e.fire_timer[s], x = e.x[s], y = e.y[s];
  if (a >= RINGS_FROM && ft % 256 == 0) {
    play_effect(SLOT_SHOT_1);
    for (int k = 0; k < 32; ++k) enemy_fire(x, y, 16, 32 * k, RED_ARROW, 0, 0);
  }
  if (a >= STARS_FROM && ft % 192 == 0) {
    play_effect(SLOT_SHOT_2);
    for (int k = 0; k < 8; ++k) enemy_fire(x, y, 32, 128 * k, FAN_BURST_ORB, 0, 0);
  }
  if (a >= PINCERS_FROM && ft % 128 == 0) {
    play_effect(SLOT_SHOT_4);
    for (int k = 0; k < 8; ++k)
      enemy_fire(muzzle_x(x, 480, 128 * k), muzzle_y(y, 480, 128 * k), 48, 128 * k + ANGLE_LEFT, WAVE_TRAIL_ORB, 0, 0);
  }
  if (e.hit_class[s] == 2 && ft % 144 == 0) {
    play_effect(SLOT_SHOT_6);
    enemy_fire(x, y, 8, e.angle[s], WEAVE_TRAIL_ORB, 0, 1);
  }
}

void open_bow(ObjectPool& e, int s) {
  const int bow = child_slot(e, s, BOW_ARMOUR);
  if (part_active(e, s, bow, 234)) e.hit_class[bow] = 10;
}
}  // namespace

void type_232_sea_fortress(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& seen = e.reg20[s];
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] = -256 * PX;
      e.angle[s] = ANGLE_DOWN;
      new_group(e, s);
      clear_children(e, s);
      spawn_child_enemy(e, 233, s, -1, PORT_NACELLE, 0);
      spawn_child_enemy(e, 233, s, -1, STARBOARD_NACELLE, 0);
      awaited_part(e, s, 234, 1, BOW_ARMOUR, 10);
      spawn_child_enemy(e, 241, s, -1, TOWER, -4);
      boss_arrive(2, true);
      play_beats(fortress_beats, ARRIVAL, 0);
      return;
    case STATE_DYING: {
      const int t = e.death_timer[s] + 1;
      // The wreck holds still until its core craft has room to break out.
      if (t == CORE_CRAFT_FRAME && spawn_child_enemy(e, 242, s, 1, CORE_CRAFT, 0) < 0) return;
      play_beats(fortress_beats, DYING, t);
      dying_large(w, s);
      return;
    }
    case STATE_ACTIVE: break;
    default: return;
  }

  awaited_part(e, s, 234, 1, BOW_ARMOUR, 10);
  watch_parts(e, s, fortress_watches);
  move_with_map(w, e, s);
  const int phase = e.phase[s], a = e.age[s];
  if (a > 0) play_beats(fortress_beats, phase, a);
  switch (phase) {
    case ARRIVAL: break;
    case DESCENT: steer(e, s, ship_x(w), 128 * PX, 8, 256, 1024, 4096); break;
    case CLOSING: steer(e, s, ship_x(w), 128 * PX, 8, 256, 2048, 2048); break;
    default: {
      turn_toward(e.angle[s], aim_at_ship(w, e.x[s], e.y[s]), 1);
      if (a % 32 == 0) {
        e.tx[s] = ship_x(w);
        e.ty[s] = (64 + 10 * shuffle(a / 13)) * PX;
      }
      steer(e, s, e.tx[s], e.ty[s], 64, 64, 1600, 1600);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 65535;
      if ((seen & SEEN_NACELLE_DOWN) || a >= BOW_OPENS_AFTER) open_bow(e, s);
      if (seen & SEEN_BOW_DOWN) e.hit_class[s] = 2;
      fortress_guns(w, s);
      break;
    }
  }
  run_phase_clock(fortress_phases, w, s);
}

// ---- The fortress's parts ----------------------------------------------------------------

// Nacelle: armour that opens when the battle begins; carries a turret and a warhead rack.
void type_233_nacelle(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      e.mirror[s] = e.reg83[s] == STARBOARD_NACELLE ? 1 : 0;
      clear_children(e, s);
      spawn_child_enemy(e, 235, s, 1, 0, 0);
      spawn_child_enemy(e, 240, s, 1, 1, 0);
      break;
    case STATE_ACTIVE:
      if (part_follow(e, s)) break;
      if (boss_fighting(e, s)) e.hit_class[s] = 10;
      break;
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Nacelle turret: aimed threes, the two nacelles half a beat apart.
void type_235_nacelle_turret(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      e.angle[s] = e.draw_angle[s] = ANGLE_DOWN;
      e.fire_timer[s] = e.reg83[e.parent[s]] * 48;
      break;
    case STATE_ACTIVE:
      if (part_follow(e, s)) break;
      turn_toward(e.angle[s], aim_at_ship(w, e.x[s], e.y[s]), 2);  // the barrels follow the ship
      e.draw_angle[s] = e.angle[s];
      e.fire_timer[s] += 1;
      if (boss_fighting(e, s) && e.fire_timer[s] % 96 == 0) {
        play_effect(SLOT_SHOT_1);
        aimed_fan(w, e.x[s], e.y[s] + 16 * PX, 3, 40, 28, RED_BALL);
      }
      break;
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Warhead rack: lobs a slowing warhead at the ship that bursts into a ring where it stops.
void type_240_warhead_rack(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING: {
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      e.angle[s] = e.draw_angle[s] = ANGLE_DOWN;
      e.fire_timer[s] = e.reg83[e.parent[s]] * 110;
      break;
    }
    case STATE_ACTIVE:
      if (part_follow(e, s)) break;
      turn_toward(e.angle[s], aim_at_ship(w, e.x[s], e.y[s]), 2);  // the rack trains on the ship
      e.draw_angle[s] = e.angle[s];
      e.fire_timer[s] += 1;
      if (boss_fighting(e, s) && e.fire_timer[s] % 220 == 0 && !ship_within(w, s, 160)) {
        play_effect(SLOT_SHOT_3);
        enemy_fire(e.x[s], e.y[s], 32, aim_at_ship(w, e.x[s], e.y[s]), BURSTING_ORB, 0, 1);
      }
      break;
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Bow armour: closed until a nacelle is down (or the battle has gone on long enough); its
// death lays the reactor bare and the fortress open. It goes down with its own blast.
void type_234_bow_armour(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      clear_children(e, s);
      spawn_child_enemy(e, 238, s, 1, 0, 0);
      break;
    case STATE_ACTIVE: part_follow(e, s); break;
    case STATE_DYING: {
      const int t = e.death_timer[s] += 1;
      e.layer[s] = 4;
      if (t == 1) {
        play_effect(SLOT_BLAST);
        explode(e.x[s], e.y[s], 24, 24, 0, 0, 4);
        e.points[s] = 0;
      }
      if (t % 4 == 1 && t < 60) spark_burst(e, s);
      e.alpha[s] = clamp(0, 255 - 4 * t, 255);
      if (t >= 61) {
        explode(e.x[s], e.y[s], 48, 48, 0, 0, 2);
        play_effect(e.death_sound[s]);
        e.state[s] = STATE_FREE;
      }
      break;
    }
  }
}

// Bow cannon: turns after the ship and throws short crosses along its heading.
void type_238_bow_cannon(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      e.angle[s] = e.draw_angle[s] = ANGLE_DOWN;
      clear_children(e, s);
      spawn_child_enemy(e, 239, s, 1, 0, 0);
      break;
    case STATE_ACTIVE: {
      if (part_follow(e, s)) break;
      turn_toward(e.angle[s], aim_at_ship(w, e.x[s], e.y[s]), 2);
      e.draw_angle[s] = e.angle[s];
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 180;
      const int ft = e.fire_timer[s];
      if (boss_fighting(e, s) && ft < 30 && ft % 6 == 0) {
        play_effect(SLOT_SHOT_2);
        for (int k = 0; k < 4; ++k) {
          const int arm = e.angle[s] + 256 * k + ft * 2;
          enemy_fire(muzzle_x(e.x[s], 128, arm), muzzle_y(e.y[s], 128, arm), 22, arm, BLUE_BALL, 0, 1);
        }
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Plasma lens at the bow cannon's muzzle: a string of five needles at the ship.
void type_239_plasma_lens(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      e.fire_timer[s] = 45;
      break;
    case STATE_ACTIVE: {
      if (part_follow(e, s)) break;
      const int cannon = e.parent[s];
      e.x[s] = muzzle_x(e.x[cannon], 8 * stage2::LEVIATHAN_LENS_REACH, e.angle[cannon]);
      e.y[s] = muzzle_y(e.y[cannon], 8 * stage2::LEVIATHAN_LENS_REACH, e.angle[cannon]);
      animate(e, s, 4, 4);  // it pulses as it charges
      int32_t& aim = e.reg38[s];  // the direction of the string, taken at its first needle
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 120;
      const int ft = e.fire_timer[s];
      if (ft == 0) aim = aim_at_ship(w, e.x[s], e.y[s]);
      if (boss_fighting(e, s) && ft < 15 && ft % 3 == 0) {
        if (ft == 0) play_effect(SLOT_SHOT_5);
        enemy_fire(e.x[s], e.y[s], 40, aim, YELLOW_BALL, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Bridge tower: opens with the battle and launches an escort drone every 240 frames, two out
// at most, alternately to the left and right. Shot away, it topples off the hull.
void type_241_bridge_tower(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      clear_children(e, s);
      break;
    case STATE_ACTIVE: {
      if (part_follow(e, s)) break;
      int32_t& launches = e.reg21[s];
      if (!boss_fighting(e, s)) break;
      e.hit_class[s] = 10;
      e.fire_timer[s] += 1;
      if (e.fire_timer[s] % 240 != 120) break;
      int out = 0;
      for (int i = 0; i < 2; ++i) out += part_active(e, s, child_slot(e, s, i), 236);
      if (out >= 2) break;
      int i = launches % 2;
      if (part_active(e, s, child_slot(e, s, i), 236)) i = 1 - i;
      play_effect(SLOT_LATCH);
      spawn_child_enemy(e, 236, s, 1, i, 0);
      launches += 1;
      break;
    }
    case STATE_DYING: {
      const int t = e.death_timer[s] += 1;
      if (t == 1) {
        play_effect(SLOT_BLAST);
        explode(e.x[s], e.y[s], 16, 8, 0, 0, 2);
        e.points[s] = 0;
        e.vx[s] = e.vy[s] = 0;
      }
      e.vy[s] += 48;  // it topples off the hull
      move_by_velocity(e, s);
      e.draw_angle[s] = wrap_angle(e.draw_angle[s] + e.spin[s]);
      if (t % 6 == 1) spark_burst(e, s);
      if (t >= 61) {
        explode(e.x[s], e.y[s], 48, 48, 0, 0, 2);
        play_effect(e.death_sound[s]);
        e.state[s] = STATE_FREE;
      }
      break;
    }
  }
}

// Escort drone: drops out of the tower, swings out to its side, then sweeps in above the ship
// while its rocket pod fires, and climbs away.
void type_236_drone(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  enum Leg : int { DROP = 0, SWEEP = 1, CLIMB = 2 };
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.x[s] += stage2::LEVIATHAN_LAUNCH_DX * PX;  // out of the tower's launch ring
      e.y[s] += stage2::LEVIATHAN_LAUNCH_DY * PX;
      e.vy[s] = 2048;
      e.angle[s] = e.draw_angle[s] = ANGLE_DOWN;
      clear_children(e, s);
      spawn_child_enemy(e, 237, s, 1, 0, 0);
      break;
    case STATE_ACTIVE: {
      // Once launched it flies on its own; only the fortress's fall takes it down.
      const int boss = boss_above(e, s);
      if (boss >= 0 && e.state[boss] == STATE_DYING) {
        die_without_reward(e, s);
        break;
      }
      const int side = side_of(e, s);
      const int a = e.age[s] += 1;
      switch (e.phase[s]) {
        case DROP:
          steer(e, s, side * 160 * PX, e.y[s] + 64 * PX, 96, 32, 3072, 2048);
          if (a >= 60) enter_phase(e, s, SWEEP);
          break;
        case SWEEP:
          steer(e, s, ship_x(w), clamp(64 * PX, ship_y(w) - 200 * PX, 240 * PX), 48, 48, 2048, 1536);
          if (a >= 150) enter_phase(e, s, CLIMB);
          break;
        default:
          e.vy[s] = clamp(-4096, e.vy[s] - 48, 4096);
          move_by_velocity(e, s);
          if (e.y[s] < (map_top - 96) * PX) e.state[s] = STATE_FREE;  // its pod follows
          break;
      }
      e.draw_angle[s] = wrap_angle(ANGLE_DOWN + e.vx[s] / 64);
      animate(e, s, 2, 4);  // its rotor
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Rocket pod under a drone: in the sweep, a rocket every 40 frames that backs off and then rushes the ship.
void type_237_rocket_pod(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      break;
    case STATE_ACTIVE: {
      const int p = e.parent[s];
      if (p < 0 || p >= ENEMY_SLOTS || e.kind[p] != 236 || e.group[p] != e.group[s] ||
          e.state[p] == STATE_FREE) {
        e.state[s] = STATE_FREE;  // its drone has left
        break;
      }
      if (part_follow(e, s)) break;
      e.fire_timer[s] += 1;
      if (e.phase[p] == 1 && e.fire_timer[s] % 40 == 20 && !ship_within(w, s, 96)) {
        play_effect(SLOT_SHOT_3);
        enemy_fire(e.x[s], e.y[s], 20, aim_at_ship(w, e.x[s], e.y[s]), HOMING_ARROW, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// ---- The core craft (242) ------------------------------------------------------------------

void type_242_core_craft(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.angle[s] = ANGLE_DOWN;
      clear_children(e, s);
      awaited_part(e, s, 243, 1, JAW, 0);
      return;
    case STATE_DYING: {
      boss_death_step(e, s, w.bullets);
      const int t = e.death_timer[s];
      play_beats(core_beats, DYING, t);
      if (t == ESCAPE_FRAME && e.state[s] == STATE_DYING) spawn_child_enemy(e, 41, s, 1, ESCAPE, 0);
      return;
    }
    case STATE_ACTIVE: break;
    default: return;
  }

  const int phase = e.phase[s], a = e.age[s];
  awaited_part(e, s, 243, 1, JAW, 0);
  watch_parts(e, s, core_watches);
  switch (phase) {
    case CORE_RISE: steer(e, s, 0, 180 * PX, 64, 256, 2048, 2048); break;
    case CORE_WEAVE:
    case CORE_BARE: {
      const int tx = ship_x(w) + ((a / 256) % 2 == 0 ? 128 : -128) * PX;
      const int high = phase == CORE_WEAVE ? 144 : 128, low = phase == CORE_WEAVE ? 192 : 160;
      const int ty = ((a / 160) % 2 == 0 ? high : low) * PX;
      steer(e, s, tx, ty, 128, 64, 4096, 2048);
      if (phase == CORE_BARE) {
        if (a < CORE_REFILL_FRAMES) e.hp[s] = e.hp_max[s];
        e.fire_timer[s] = (e.fire_timer[s] + 1) % 224;
        if (e.fire_timer[s] == 0) {
          play_effect(SLOT_SHOT_6);
          for (int j = 0; j < 16; ++j)
            enemy_fire(muzzle_x(e.x[s], 480, 64 * j), muzzle_y(e.y[s], 480, 64 * j), 40, 64 * j + 320, WAVE_TRAIL_ORB, 0, 1);
        }
      }
      break;
    }
  }
  const bool event = phase == CORE_WEAVE && (parts_seen(e, s) & SEEN_JAW_DOWN) && e.hit_class[s] == 1;
  if (phase_over(core_phases, phase, a, event)) {
    if (phase == CORE_WEAVE) e.hit_class[s] = 2;
    enter_phase(e, s, phase_row(core_phases, phase).next);
    return;
  }
  e.age[s] += 1;
}

// Gun jaw under the core: closed while an emitter stands; between the emitters' volleys it
// throws a wide aimed fan.
void type_243_gun_jaw(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      clear_children(e, s);
      spawn_child_enemy(e, 244, s, 1, 0, 0);
      spawn_child_enemy(e, 244, s, 1, 1, 0);
      break;
    case STATE_ACTIVE: {
      if (part_follow(e, s)) break;
      const bool emitters = part_active(e, s, child_slot(e, s, 0), 244) || part_active(e, s, child_slot(e, s, 1), 244);
      if (!emitters) e.hit_class[s] = 10;
      e.fire_timer[s] += 1;
      if (boss_fighting(e, s) && e.fire_timer[s] % 110 == 55) {
        play_effect(SLOT_SHOT_2);
        aimed_fan(w, e.x[s], e.y[s] + 24 * PX, 7, 36, emitters ? 20 : 26, RED_ARROW);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Emitters on the jaw's emitters: each in turn, a string of six needles at the ship.
void type_244_emitter(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      e.mirror[s] = e.reg83[s];
      e.fire_timer[s] = e.reg83[s] * 48;
      break;
    case STATE_ACTIVE: {
      if (part_follow(e, s)) break;
      int32_t& aim = e.reg38[s];
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 96;
      const int ft = e.fire_timer[s];
      if (ft == 0) aim = aim_at_ship(w, e.x[s], e.y[s]);
      if (boss_fighting(e, s) && ft < 24 && ft % 4 == 0) {
        if (ft == 0) play_effect(SLOT_SHOT_5);
        enemy_fire(e.x[s], e.y[s] + 16 * PX, 36, aim, YELLOW_BALL, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

}  // namespace q4
