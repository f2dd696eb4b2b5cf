// End boss 300 of stage 6, ゼノン's black-wing flagship, with its parts 301..305.
//
// The flagship comes down from far above docked on its armoured hull 301 while ゼノン and the
// pilot talk; at the end of the talk the ship's lost pods are given back. Then the flagship
// climbs off the screen and leaves the fight to the hull, which comes down, opens its two flank
// cannons 303 (each with a barrel 304) and fights until it is shot to half its strength or its
// time runs out: its core 302 then breaks out and fights on from inside it until shot down or
// burnt out, and the hull falls with the core. The two are short, the duel is the fight. Only
// then does the flagship come down to duel (hit class 10). Shot to half, or after 1200 frames,
// it stops to speak (no damage counts), and then fights its last storm of fast streams and
// spirals, sending out pods 305; after 720 frames its strength drains away by itself, though
// never below 11. Shot down, its death ends the stage.
#include <cstdlib>

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/sound.h"
#include "enemy/bosses/boss_script.h"
#include "enemy/bosses/stage6_parts.h"
#include "enemy/framework.h"
#include "enemy/spawn.h"
#include "enemy/stage6.h"
#include "enemy/types/type_helpers.h"
#include "player/aim.h"
#include "player/items.h"
#include "player/primitives.h"
#include "world/hit_class.h"
#include "world/map.h"
#include "world/stats.h"

namespace q4 {

namespace {

// ---- The flagship (300) ---------------------------------------------------------------------
enum FlagshipPhase : int { ARRIVAL = 0, TALK = 1, CAST_OFF = 2, SCREENED = 3, DUEL = 4, RESOLVE = 5, STORM = 6 };
constexpr PhaseRow flagship_phases[] = {
    {ARRIVAL, PhaseEnd::AGE, 61, TALK},
    {TALK, PhaseEnd::AGE, 601, CAST_OFF},
    {CAST_OFF, PhaseEnd::PART, 0, SCREENED},  // the hull 301 has reached its phase 2 (its fight)
    {SCREENED, PhaseEnd::PART, 0, DUEL},      // the hull is no longer active: hit class 10
    // Below half its hit points, or after `value` frames: its hp is then kept in spin. (The
    // HIT_POINTS rows here carry a time limit; the hit points are always half of hp_max.)
    {DUEL, PhaseEnd::HIT_POINTS, 1201, RESOLVE},
    {RESOLVE, PhaseEnd::AGE, 301, STORM},  // no damage counts
    {STORM, PhaseEnd::NEVER, 0, STORM},     // shot down: boss death sequence
};
constexpr StoryBeat flagship_beats[] = {
    {TALK, 320, Cue::LINE_BELOW, 40}, {TALK, 340, Cue::LINE_ABOVE, 41}, {TALK, 360, Cue::LINE_BELOW, 42},
    {TALK, 380, Cue::LINE_ABOVE, 43}, {TALK, 400, Cue::LINE_ABOVE, 44}, {TALK, 420, Cue::LINE_BELOW, 45},
    {TALK, 440, Cue::LINE_ABOVE, 46}, {TALK, 460, Cue::LINE_ABOVE, 47}, {TALK, 480, Cue::LINE_BELOW, 48},
    {TALK, 500, Cue::LINE_ABOVE, 49}, {TALK, 520, Cue::LINE_ABOVE, 50}, {TALK, 540, Cue::LINE_BELOW, 51},
    {TALK, 560, Cue::LINE_BELOW, 52}, {TALK, 580, Cue::LINE_BELOW, 53}, {RESOLVE, 120, Cue::LINE_ABOVE, 54},
    {RESOLVE, 180, Cue::LINE_ABOVE, 55}, {RESOLVE, 240, Cue::LINE_ABOVE, 56},
};
constexpr int PODS_BACK_AGE = 580;       // of the talk
constexpr int NO_PODS_CHARACTER = 5;     // the pilot who flies without pods gets none back
constexpr int SECOND_TUNE_AGE = 60;      // of the cast-off
constexpr int PLACED_ABOVE = 1024 * PX;  // above the top edge
constexpr int HOLD_Y = 64 * PX, CLIMB_Y = -256 * PX, SCREENED_Y = -64 * PX;
constexpr int DUEL_MARGIN = 128 * PX;
constexpr int STORM_CLOCK_START = 200, STORM_HOLD_FRAMES = 720, STORM_DRAIN = 4, STORM_FLOOR = 11;
constexpr int STORM_FAN_FROM = 7201;
enum Seen : int { SEEN_HULL_FIGHTING = 1, SEEN_HULL_DOWN = 2 };

// ---- The hull (301) and its core (302) --------------------------------------------------------
enum HullPhase : int { DOCKED = 0, CAST_LOOSE = 1, HULL_FIGHT = 2, BREACHED = 3 };
constexpr PhaseRow hull_phases[] = {
    {DOCKED, PhaseEnd::PART, 0, CAST_LOOSE},  // the flagship has begun to climb away
    {CAST_LOOSE, PhaseEnd::AGE, 181, HULL_FIGHT},
    // Hit class 10, its cannons out; below half its hit points, or after `value` frames: its
    // core breaks out.
    {HULL_FIGHT, PhaseEnd::HIT_POINTS, 1201, BREACHED},
    {BREACHED, PhaseEnd::NEVER, 0, BREACHED},  // armour again; it falls when its core is gone
};
constexpr int HULL_Y = 160 * PX;
constexpr int HULL_DEATH_END = 91, CORE_DEATH_END = 61;
// A core not shot down in this many frames burns out, worth nothing: the duel is the fight.
constexpr int CORE_BURN_OUT = 1201;

constexpr const auto& mounts = stage6::flagship;

// The flagship's glide toward (tx, ty), kept `margin` inside the map.
void glide(ObjectPool& e, int s, int tx, int ty, int step_x, int step_y, int limit_x, int limit_y, int margin) {
  e.ax[s] = sign(tx - e.x[s]);
  e.ay[s] = sign(ty - e.y[s]);
  if (e.x[s] < (long long)map_left * PX + margin) e.ax[s] = 1;
  if (e.x[s] > (long long)map_right * PX - margin) e.ax[s] = -1;
  e.vx[s] = clamp(-limit_x, e.vx[s] + e.ax[s] * step_x, limit_x);
  e.vy[s] = clamp(-limit_y, e.vy[s] + e.ay[s] * step_y, limit_y);
  move_by_velocity(e, s);
}

// The pods lost before the fight fly back in from below, one for each free or dying pod slot.
void bring_pods_back(const WorldPools& w) {
  ObjectPool& p = w.player;
  if (p.kind[0] == NO_PODS_CHARACTER) return;
  for (int pod = 1; pod <= POD_COUNT; ++pod) {
    if (p.state[pod] != STATE_FREE && p.state[pod] != STATE_DYING) continue;
    p.state[pod] = STATE_STARTING;
    p.x[pod] = p.x[0];
    p.y[pod] = (map_bottom + 64) * PX;
    p.vx[pod] = p.vy[pod] = 0;
    // The count stays the number of pods the ship can have, whatever it held before.
    if (GameStats[OPTION_COUNT] < POD_COUNT) GameStats[OPTION_COUNT] += 1;
  }
}

void duel_fire(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  e.fire_timer[s] = (e.fire_timer[s] + 1) % 1024;
  const int ft = e.fire_timer[s];
  if (ft % 128 == 0) {
    play_effect(SLOT_SHOT_6);
    enemy_fire(e.x[s], e.y[s], 48, ship_aim(w, s), RING_CASTER_ORB, 0, 1);
  }
  if (ft % 64 == 0) {
    play_effect(SLOT_SHOT_3);
    for (int k = 0; k <= 6; ++k) {
      const int off = std::abs(k - 3);
      enemy_fire(e.x[s], e.y[s], 32 - 4 * off, 160 + 32 * k, YELLOW_BALL, 4 * off, 1);
    }
  }
}

// The storm: on a 512-frame clock, a three-armed spiral of fast bullets for its first half and
// aimed streams from both wings for its second, a pod sent out as the second half begins.
void storm_fire(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  e.fire_timer[s] = (e.fire_timer[s] + 1) % 512;
  const int ft = e.fire_timer[s];
  if (ft < 256) {
    if (ft % 8 == 0) {
      if (ft % 32 == 0) play_effect(SLOT_SHOT_4);
      for (int k = 0; k < 3; ++k) enemy_fire(e.x[s], e.y[s], 64, ft * 10 + 341 * k, GREEN_BALL, 0, 1);
    }
  } else {
    if (ft == 256) {
      play_effect(SLOT_LATCH);
      int32_t& pods_sent = e.reg38[s];
      const int pod = spawn_child_enemy(e, 305, s, 1, stage6::FLAGSHIP_POD, 0);
      if (pod >= 0) e.mirror[pod] = pods_sent++ % 2;  // out to either side in turn
    }
    if (ft % 64 < 24 && ft % 4 == 0 && !ship_within(w, s, 96)) {
      if (ft % 64 == 0) play_effect(SLOT_SHOT_5);
      for (int side = -1; side <= 1; side += 2) {
        const int x = e.x[s] + side * 48 * PX, y = e.y[s] + 16 * PX;
        enemy_fire(x, y, 64, aim_at_ship(w, x, y), RED_BALL, 0, 1);
      }
    }
  }
  if (e.age[s] >= STORM_FAN_FROM && e.age[s] % 10 == 0) {
    for (int k = 0; k <= 12; ++k) enemy_fire(e.x[s], e.y[s], 64, 112 + 24 * k, YELLOW_BALL, 0, 1);
    const int aim = ship_aim(w, s);
    for (int j = -2; j <= 2; ++j) enemy_fire(e.x[s], e.y[s], 48, aim + 16 * j, PINK_STAR, 0, 1);
  }
}

// The flagship a part belongs to (up to three carriers up), or -1.
int carrier_of(const ObjectPool& e, int s) {
  const int p = e.parent[s];
  return p >= 0 && p < ENEMY_SLOTS && p != s && e.group[p] == e.group[s] && e.state[p] != STATE_FREE ? p : -1;
}
int flagship_of(const ObjectPool& e, int s) {
  int b = s;
  for (int hops = 0; hops < 3; ++hops) {
    b = carrier_of(e, b);
    if (b < 0) return -1;
    if (e.kind[b] == 300) return b;
  }
  return -1;
}
// A part held at its mount on its carrier; freed when the carrier has gone, dying with it.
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
void seat(ObjectPool& e, int s) {
  e.state[s] = STATE_ACTIVE;
  clear_children(e, s);
  seat_part(e, s, mounts);
}

// A part's own dying: the blast on frame 1, sparks, then the final burst and its sound.
void own_dying(const WorldPools& w, int s, int end, int spark_period, int fall) {
  ObjectPool& e = w.enemies;
  const int t = e.death_timer[s] += 1;
  if (t == 1) {
    play_effect(SLOT_BLAST);
    explode(e.x[s], e.y[s], 16, 8, 0, 0, 2);
    e.vx[s] = e.vy[s] = 0;
  }
  e.vy[s] += fall;
  move_by_velocity(e, s);
  if (t % spark_period == 1) {
    const int hw = e.half_w[s], hh = e.half_h[s];
    // Drawn one at a time: the order of a call's arguments is the compiler's to choose.
    const int dy = random() % (2 * hh) - hh;
    const int dx = random() % (2 * hw) - hw;
    explode(e.x[s] + dx * PX, e.y[s] + dy * PX, 8, 24, 0, 0, 2);
    if (random() % 3 == 0) play_effect(SLOT_CRACKLE);
  }
  if (t >= end) {
    explode(e.x[s], e.y[s], 48, 48, 0, 0, 2);
    play_effect(e.death_sound[s]);
    e.state[s] = STATE_FREE;
  }
}

}  // namespace

void type_300_end_boss(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& seen = parts_seen(e, s);
  int32_t& kept_hp = e.spin[s];
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] = -PLACED_ABOVE;
      e.angle[s] = ANGLE_DOWN;  // drawn nose down, never turned
      new_group(e, s);
      clear_children(e, s);
      awaited_part(e, s, 301, -1, stage6::FLAGSHIP_HULL, -4);
      boss_arrive(1, true);
      boss_cut_in(7, 8, true);
      return;
    case STATE_DYING: boss_death_step(e, s, w.bullets); return;
    case STATE_ACTIVE: break;
    default: return;
  }

  const int phase = e.phase[s], a = e.age[s];
  const int hull = phase <= CAST_OFF ? awaited_part(e, s, 301, -1, stage6::FLAGSHIP_HULL, -4)
                                     : child_slot(e, s, stage6::FLAGSHIP_HULL);
  if (part_belongs(e, s, hull, 301) && e.phase[hull] >= HULL_FIGHT) seen |= SEEN_HULL_FIGHTING;
  if (phase == SCREENED && !part_active(e, s, hull, 301)) seen |= SEEN_HULL_DOWN;
  play_beats(flagship_beats, phase, a);
  bool event = false;
  switch (phase) {
    case ARRIVAL: break;
    case TALK:
      glide(e, s, ship_x(w), HOLD_Y, 32, 128, 1024, 3072, 160 * PX);
      if (a == PODS_BACK_AGE) bring_pods_back(w);
      break;
    case CAST_OFF:
      glide(e, s, e.x[s], CLIMB_Y, 64, 64, 2048, 2048, 160 * PX);
      if (a == SECOND_TUNE_AGE) play_music(MUSIC_FINAL_BOSS);
      event = seen & SEEN_HULL_FIGHTING;
      break;
    case SCREENED:
      glide(e, s, e.x[s], SCREENED_Y, 64, 64, 2048, 2048, 160 * PX);
      event = seen & SEEN_HULL_DOWN;
      if (event) e.hit_class[s] = HIT_SOLID;
      break;
    case DUEL:
      glide(e, s, ship_x(w), HOLD_Y, 128, 64, 4096, 2048, DUEL_MARGIN);
      duel_fire(w, s);
      event = a >= phase_row(flagship_phases, DUEL).value || e.hp[s] < e.hp_max[s] / 2;
      if (event) kept_hp = e.hp[s];
      break;
    case RESOLVE:
      e.hp[s] = kept_hp;
      glide(e, s, ship_x(w), HOLD_Y, 128, 64, 2048, 2048, DUEL_MARGIN);
      break;
    default:
      if (a < STORM_HOLD_FRAMES)
        e.hp[s] = kept_hp;
      else if (e.hp[s] >= STORM_FLOOR)
        e.hp[s] -= STORM_DRAIN;
      glide(e, s, ship_x(w), HOLD_Y, 128, 64, 3072, 2048, DUEL_MARGIN);
      storm_fire(w, s);
      break;
  }
  // The docked hull sits in a lower slot (updated first): the flagship carries it along.
  if (part_active(e, s, hull, 301) && e.phase[hull] == DOCKED) {
    e.x[hull] = e.x[s] + e.tx[hull];
    e.y[hull] = e.y[s] + e.ty[hull];
  }
  if (phase_over(flagship_phases, phase, a, event)) {
    const int next = phase_row(flagship_phases, phase).next;
    enter_phase(e, s, next);
    // While it speaks shots strike it without harm; the storm can be shot again.
    if (next == RESOLVE) e.hit_class[s] = HIT_ARMOURED;
    if (next == STORM) {
      e.hit_class[s] = HIT_SOLID;
      e.fire_timer[s] = STORM_CLOCK_START;
    }
    return;
  }
  e.age[s] += 1;
}

// ---- Parts --------------------------------------------------------------------------------

// The armoured hull: docked under the flagship (armour, kept full) until the flagship climbs
// away; then it comes down on its own, opens its flank cannons and fights (hit class 10) with
// rings and aimed pairs until it is shot below half its hit points or 1201 frames pass. Its core
// then breaks out and the hull is armour again; it falls when the core is gone.
void type_301_hull(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING: seat(e, s); return;
    case STATE_DYING: own_dying(w, s, HULL_DEATH_END, 4, 24); return;
    case STATE_ACTIVE: break;
    default: return;
  }
  const int boss = carrier_of(e, s);
  if (boss < 0) {
    e.state[s] = STATE_FREE;
    return;
  }
  if (follow_parent(e, s, true)) return;
  const int phase = e.phase[s], a = e.age[s];
  bool event = false;
  switch (phase) {
    case DOCKED:
      e.x[s] = e.x[boss] + e.tx[s];
      e.y[s] = e.y[boss] + e.ty[s];
      e.hp[s] = e.hp_max[s];
      event = e.phase[boss] >= CAST_OFF;
      break;
    case CAST_LOOSE:
      glide(e, s, ship_x(w), HULL_Y, 8, 32, 512, 1536, 160 * PX);
      break;
    case HULL_FIGHT: {
      glide(e, s, ship_x(w), HULL_Y, 8, 32, 512, 1536, 160 * PX);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 96;
      const int ft = e.fire_timer[s];
      if (ft == 0) {
        play_effect(SLOT_SHOT_6);
        const int turn = (a / 96) * 16;
        for (int k = 0; k < 32; ++k) enemy_fire(e.x[s], e.y[s], 20, turn + 32 * k, RED_ARROW, 0, 1);
      }
      if (ft % 24 == 12 && !ship_within(w, s, 128)) {
        play_effect(SLOT_SHOT_2);
        for (int side = -1; side <= 1; side += 2) {
          const int x = e.x[s] + side * 64 * PX, y = e.y[s] + 120 * PX;
          enemy_fire(x, y, 40, aim_at_ship(w, x, y), YELLOW_BALL, 0, 1);
        }
      }
      event = a >= phase_row(hull_phases, HULL_FIGHT).value || e.hp[s] < e.hp_max[s] / 2;
      break;
    }
    default: {
      glide(e, s, e.x[s], HULL_Y, 8, 32, 256, 1536, 160 * PX);
      if (!part_active(e, s, child_slot(e, s, stage6::HULL_CORE), 302)) {
        // The hull goes down with its core, worth nothing of its own.
        die_without_reward(e, s);
        return;
      }
      break;
    }
  }
  if (phase_over(hull_phases, phase, a, event)) {
    const int next = phase_row(hull_phases, phase).next;
    enter_phase(e, s, next);
    if (next == HULL_FIGHT) {
      e.hit_class[s] = HIT_SOLID;
      play_effect(SLOT_SERVO);
      spawn_child_enemy(e, 303, s, 1, stage6::HULL_CANNON_LEFT, 0);
      spawn_child_enemy(e, 303, s, 1, stage6::HULL_CANNON_RIGHT, 0);
    }
    if (next == BREACHED) {
      e.hit_class[s] = HIT_NONE;
      play_effect(SLOT_LATCH);
      spawn_child_enemy(e, 302, s, 1, stage6::HULL_CORE, 0);
    }
    return;
  }
  e.age[s] += 1;
}

// The core: bursts out of the hull and fights from inside it (hit class 10): a two-armed spiral
// every 8 frames and a wide ring every 120; it burns out, worth nothing, if not shot in time.
void type_302_core(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      seat(e, s);
      e.hit_class[s] = HIT_SOLID;
      break;
    case STATE_ACTIVE: {
      if (ride(e, s)) break;
      const int a = e.age[s] += 1;
      if (a >= CORE_BURN_OUT) {
        die_without_reward(e, s);
        break;
      }
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 120;
      if (a % 8 == 0) {
        const int turn = 7 * a;
        enemy_fire(e.x[s], e.y[s], 28, turn, GREEN_BALL, 0, 1);
        enemy_fire(e.x[s], e.y[s], 28, turn + 512, GREEN_BALL, 0, 1);
      }
      if (e.fire_timer[s] == 60 && !ship_within(w, s, 128)) {
        play_effect(SLOT_SHOT_6);
        for (int k = 0; k < 48; ++k) enemy_fire(e.x[s], e.y[s], 16 + 2 * (k % 4), FULL_TURN * k / 48, RED_ARROW, 0, 1);
      }
      break;
    }
    case STATE_DYING: own_dying(w, s, CORE_DEATH_END, 6, 0); break;
  }
}

// Flank cannon: an aimed fan of five every 120 frames (the two half a cycle apart).
void type_303_flank_cannon(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      seat(e, s);
      e.mirror[s] = e.reg83[s] == stage6::HULL_CANNON_RIGHT ? 1 : 0;
      e.fire_timer[s] = e.mirror[s] ? 60 : 0;
      spawn_child_enemy(e, 304, s, 1, stage6::CANNON_BARREL, 0);
      break;
    case STATE_ACTIVE: {
      if (ride(e, s)) break;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 120;
      if (e.fire_timer[s] == 0 && !ship_within(w, s, 96)) {
        play_effect(SLOT_SHOT_3);
        const int aim = ship_aim(w, s);
        for (int k = -2; k <= 2; ++k) enemy_fire(e.x[s], e.y[s], 32, aim + 24 * k, RED_ARROW, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Cannon barrel: a string of three quick bullets at the ship every 64 frames.
void type_304_cannon_barrel(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      seat(e, s);
      e.fire_timer[s] = 32;
      break;
    case STATE_ACTIVE: {
      if (ride(e, s)) break;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 64;
      const int ft = e.fire_timer[s];
      if (ft < 12 && ft % 4 == 0 && !ship_within(w, s, 96)) {
        if (ft == 0) play_effect(SLOT_SHOT_1);
        const int x = e.x[s], y = e.y[s] + e.half_h[s] * PX;
        enemy_fire(x, y, 40, aim_at_ship(w, x, y), RED_BALL, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Pod: thrown out and down to one side, slowing; armed (hit class 10) after 30 frames, it homes
// on the ship until frame 210 and bursts into a ring of twelve at frame 240. Shot first, it pops.
void type_305_pod(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  constexpr int ARMED = 30, HOMING_UNTIL = 210, FUSE = 240;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.angle[s] = e.mirror[s] ? ANGLE_DOWN - 160 : ANGLE_DOWN + 160;
      e.speed[s] = 40;
      break;
    case STATE_ACTIVE: {
      if (flagship_of(e, s) < 0) {
        e.state[s] = STATE_FREE;
        break;
      }
      const int a = e.age[s] += 1;
      if (a == ARMED) e.hit_class[s] = HIT_SOLID;
      if (a < ARMED) {
        e.speed[s] = e.speed[s] > 12 ? e.speed[s] - 1 : 12;
      } else if (a < HOMING_UNTIL) {
        const int d = angle_diff(e.angle[s], ship_aim(w, s));
        e.angle[s] = wrap_angle(e.angle[s] + clamp(-4, d, 4));
        e.speed[s] = 12;
      }
      e.vx[s] = e.speed[s] * cos_of(e.angle[s]);
      e.vy[s] = e.speed[s] * sin_of(e.angle[s]);
      move_by_velocity(e, s);
      animate(e, s, 3, 4);
      if (a >= FUSE) {
        play_effect(SLOT_CRACKLE);
        explode(e.x[s], e.y[s], 8, 8, 0, 0, 0);
        for (int k = 0; k < 12; ++k) enemy_fire(e.x[s], e.y[s], 24, FULL_TURN * k / 12, GREEN_BALL, 0, 1);
        e.state[s] = STATE_FREE;
        break;
      }
      if (off_map(e, s, 64 * PX, 64 * PX, 64 * PX)) e.state[s] = STATE_FREE;
      break;
    }
    case STATE_DYING: dying_short(w, s); break;
  }
}

}  // namespace q4
