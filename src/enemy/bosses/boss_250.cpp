// End boss 250 of stage 3, ミラ's tower guardian, with its parts 251..260, and its second form
// 261 (her own craft) with the parts 262 and 263.
//
// The fight: the guardian waits above the screen while ミラ speaks, comes down and fights with
// its two arms 251 (each with an arm cannon 252 that also sends out spark drones 255) and the
// chain 253 of six links that swings below it with the flail 254 at its end. Its own fan joins
// after 2400 frames. Once the first link of the chain starts dying, the arms are cast off and a
// second wave comes to dock: two pylons 256 (each with three rocket cells 257) rising from
// below, and two side guns 259 (each with a barrel 260) coming down from above. None of them
// can be destroyed before it has docked; when all four have docked the guardian itself opens
// and fights on to the end. Destroying both pylons early brings its heaviest fire sooner.
// Shot down, it breaks open and ミラ's craft 261 grows out of the wreck; behind its crown 263
// and shell 262 it fights on, and its death ends the stage.
#include <cstdlib>
#include <initializer_list>

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/sound.h"
#include "player/aim.h"
#include "enemy/bosses/boss_script.h"
#include "enemy/bosses/stage3_parts.h"
#include "enemy/framework.h"
#include "player/primitives.h"
#include "enemy/spawn.h"
#include "enemy/stage3.h"
#include "world/map.h"
#include "world/stage_loop.h"

namespace q4 {

namespace {

// ---- The guardian (250) -------------------------------------------------------------------
enum GuardianChild : int {
  ARM_LEFT = stage3::GUARDIAN_ARM_LEFT,
  ARM_RIGHT = stage3::GUARDIAN_ARM_RIGHT,
  CHAIN = stage3::GUARDIAN_CHAIN,
  PYLON_LEFT = stage3::GUARDIAN_PYLON_LEFT,
  PYLON_RIGHT = stage3::GUARDIAN_PYLON_RIGHT,
  GUN_LEFT = stage3::GUARDIAN_GUN_LEFT,
  GUN_RIGHT = stage3::GUARDIAN_GUN_RIGHT,
  SECOND_FORM = 0,  // made as child 0 once the arms are long gone
};
enum GuardianPhase : int { ARRIVAL = 0, DESCENT = 1, CLOSING = 2, BATTLE = 3, REFIT = 4, FINAL = 5 };

// What the guardian has seen of its parts (parts_seen bits).
enum Seen : int { SEEN_CHAIN_DOWN = 1, SEEN_DOCKED_FIRST = 2 };  // docked: bit 2 << (child - 3)
constexpr int ALL_DOCKED = (SEEN_DOCKED_FIRST << 0) | (SEEN_DOCKED_FIRST << 1) | (SEEN_DOCKED_FIRST << 2) |
                           (SEEN_DOCKED_FIRST << 3);

void begin_refit(const WorldPools& w, int s);
constexpr PhaseRow guardian_phases[] = {
    {ARRIVAL, PhaseEnd::AGE, 241, DESCENT},
    {DESCENT, PhaseEnd::AGE, 241, CLOSING},
    {CLOSING, PhaseEnd::AGE, 31, BATTLE},
    // From here age runs on: the thresholds of phases 3 to 5 count from the start of phase 3.
    {BATTLE, PhaseEnd::PART, SEEN_CHAIN_DOWN, REFIT},  // the chain's first link 253 has started dying
    // All four second-wave parts (children 3..6) have docked. On entry the arms are cast off
    // and the second wave called.
    {REFIT, PhaseEnd::PART, ALL_DOCKED, FINAL, PhaseAge::RUNS_ON, ENTRY_NONE, begin_refit},
    // Shot down, it makes its second form.
    {FINAL, PhaseEnd::NEVER, 0, FINAL, PhaseAge::RUNS_ON, ENTRY_SOLID},
};
constexpr StoryBeat guardian_beats[] = {
    {ARRIVAL, 60, Cue::LINE_ABOVE, 20},
    {ARRIVAL, 120, Cue::CUT_IN, 7},
    {REFIT, ON_ENTRY, Cue::PICTURES, 9},
    {REFIT, ON_ENTRY, Cue::LINE_ABOVE, 21},
};
constexpr int SECOND_FORM_FRAME = 2;  // dying frame on which 261 grows out of the wreck
constexpr int SECOND_FORM_SCALE = 20000;
constexpr int MAP_MARGIN = 192 * PX;  // the guardian keeps this far inside the map
constexpr int CHAIN_LINKS = 6;        // the guardian's spin at placement: the links' counts
// Its own guns, by age counted from the start of phase 3.
constexpr int FAN_FROM = 2401, RING_FROM = 3601, SPREAD7_FROM = 5401, SPREAD6_FROM = 6001;
constexpr int PYLONS_GONE_BEFORE = 4800, PYLONS_GONE_AGE = 5100;

// ---- Its second wave ------------------------------------------------------------------------
enum WavePhase : int { WAVE_OUT = 1, WAVE_IN = 2, DOCKED = 3 };
constexpr int WAVE_OUT_FRAMES = 300, WAVE_ARMED_AGE = 61;
constexpr int PYLON_START_SIDE = 256 * PX, PYLON_START_Y = 640 * PX, PYLON_WAIT_SIDE = 192 * PX;
constexpr int GUN_START_SIDE = 128 * PX, GUN_START_Y = -128 * PX, GUN_WAIT_SIDE = 128 * PX,
              GUN_WAIT_BELOW = 256 * PX;
constexpr int GUN_SWING = 64;  // either way around its docking angle

// ---- The second form (261) -------------------------------------------------------------------
enum FormChild : int { SHELL = 0, ESCAPE = 1 };
enum FormPhase : int { GROWING = 0, WEAVE = 1, DARTING = 2, BARE = 3 };
enum FormSeen : int { SEEN_CROWN_DOWN = 1, SEEN_SHELL_DOWN = 2 };
constexpr PhaseRow form_phases[] = {
    {GROWING, PhaseEnd::AGE, 301, WEAVE},
    {WEAVE, PhaseEnd::PART, SEEN_CROWN_DOWN, DARTING},  // the crown 263 has started dying
    {DARTING, PhaseEnd::PART, SEEN_SHELL_DOWN, BARE},   // the shell 262 has started dying
    {BARE, PhaseEnd::NEVER, 0, BARE, PhaseAge::RESETS, ENTRY_SOLID},  // shot down: boss death sequence
};
constexpr StoryBeat form_beats[] = {
    {DYING, 200, Cue::LINE_ABOVE, 22},
};
constexpr int ESCAPE_FRAME = 230;
constexpr int FORM_REFILL_FRAMES = 60;

// Where the parts sit: the shared mount table (stage3_parts.h), read by the art as well.
constexpr const auto& mounts = stage3::guardian;
// Parts placed along a heading rather than at a fixed point (table units, 8 per pixel).
constexpr int ARM_DIST = 8 * stage3::GUARDIAN_ARM_REACH, ARM_TURN = stage3::GUARDIAN_ARM_TURN;
constexpr int CANNON_DIST = 8 * stage3::GUARDIAN_CANNON_REACH;
constexpr int LINK_GAP = 8 * stage3::GUARDIAN_LINK_GAP;  // chain links and the flail
constexpr int CELL_GAP = stage3::GUARDIAN_CELL_GAP;      // rocket cells: pixels below the one before
constexpr int BARREL_DIST = 8 * stage3::GUARDIAN_BARREL_REACH;
constexpr int CHAIN_SWING = 80;                // the chain sways this far either way

constexpr PartWatch guardian_watches[] = {
    {SEEN_CHAIN_DOWN, PartSign::DYING, 0, {{CHAIN, 253}}},
    {SEEN_DOCKED_FIRST << 0, PartSign::PHASE_REACHED, DOCKED, {{PYLON_LEFT, 256}}},
    {SEEN_DOCKED_FIRST << 1, PartSign::PHASE_REACHED, DOCKED, {{PYLON_RIGHT, 256}}},
    {SEEN_DOCKED_FIRST << 2, PartSign::PHASE_REACHED, DOCKED, {{GUN_LEFT, 259}}},
    {SEEN_DOCKED_FIRST << 3, PartSign::PHASE_REACHED, DOCKED, {{GUN_RIGHT, 259}}},
};
constexpr PartWatch form_watches[] = {
    {SEEN_CROWN_DOWN, PartSign::DYING, 0, {{SHELL, 262}, {0, 263}}},
    // The crown never outlives its shell.
    {SEEN_SHELL_DOWN | SEEN_CROWN_DOWN, PartSign::DYING, 0, {{SHELL, 262}}},
};

// The boss a part belongs to: the first 250 or 261 up its parent chain, or -1.
int boss_above(const ObjectPool& e, int s) {
  int b = s;
  for (int hops = 0; hops < CHAIN_LINKS + 3; ++hops) {
    const int p = e.parent[b];
    if (p < 0 || p >= ENEMY_SLOTS || e.group[p] != e.group[s] || e.state[p] == STATE_FREE) return -1;
    b = p;
    if (e.kind[b] == 250 || e.kind[b] == 261) return b;
  }
  return -1;
}
bool boss_in(const ObjectPool& e, int s, int kind, int first_phase, int last_phase) {
  const int b = boss_above(e, s);
  return b >= 0 && e.kind[b] == kind && e.state[b] == STATE_ACTIVE && e.phase[b] >= first_phase &&
         e.phase[b] <= last_phase;
}
int side_of(int child_index, int left) { return child_index == left ? -1 : 1; }
int valid_parent(const ObjectPool& e, int s) {
  const int p = e.parent[s];
  return p >= 0 && p < ENEMY_SLOTS && e.group[p] == e.group[s] && e.state[p] != STATE_FREE ? p : -1;
}

// Steering toward (tx, ty) without the map margin of the bosses' own steering (or with one).
void glide(ObjectPool& e, int s, int tx, int ty, int step_x, int step_y, int limit_x, int limit_y,
           int margin = -(1 << 28)) {
  e.ax[s] = sign(tx - e.x[s]);
  e.ay[s] = sign(ty - e.y[s]);
  if (e.x[s] < (long long)map_left * PX + margin) e.ax[s] = 1;
  if (e.x[s] > (long long)map_right * PX - margin) e.ax[s] = -1;
  e.vx[s] = clamp(-limit_x, e.vx[s] + e.ax[s] * step_x, limit_x);
  e.vy[s] = clamp(-limit_y, e.vy[s] + e.ay[s] * step_y, limit_y);
  move_by_velocity(e, s);
}
void dock_sparks(ObjectPool& e, int s) {
  play_effect(SLOT_DOCK);
  for (int k = 0; k < 32; ++k) spark(e.x[s], e.y[s], 64);
}

// A chain link made by `creator` (the guardian or the link before): one count less, and hit
// points by the creator's count.
int make_link(ObjectPool& e, int creator, int child_index) {
  const int c = spawn_child_enemy(e, 253, creator, 1, child_index, 0);
  if (c < 0) return -1;
  e.spin[c] = e.spin[creator] - 1;
  e.hp[c] = e.hp_max[c] = 100 * e.spin[creator] + 1200;
  return c;
}

// The chain's first link and the four second-wave parts are awaited: a full pool only delays them.
void make_awaited_parts(ObjectPool& e, int s) {
  if (child_slot(e, s, CHAIN) < 0) make_link(e, s, CHAIN);
  if (e.phase[s] < REFIT) return;
  awaited_part(e, s, 256, 1, PYLON_LEFT, 0);
  awaited_part(e, s, 256, 1, PYLON_RIGHT, 0);
  awaited_part(e, s, 259, 1, GUN_LEFT, 0);
  awaited_part(e, s, 259, 1, GUN_RIGHT, 0);
}

void begin_refit(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  for (int i : {ARM_LEFT, ARM_RIGHT}) {
    const int arm = child_slot(e, s, i);
    if (part_active(e, s, arm, 251)) die_without_reward(e, arm);
  }
  make_awaited_parts(e, s);
}

void guardian_final_fire(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  const int a = e.age[s], ft = e.fire_timer[s], x = e.x[s], y = e.y[s];
  const int aim = aim_at_ship(w, x, y);
  if (a >= RING_FROM && ft % 128 == 0) {
    play_effect(SLOT_SHOT_1);
    for (int k = 0; k < 32; ++k) enemy_fire(x, y, 16, 32 * k, PALE_PELLET, 0, 0);
  }
  if (a >= SPREAD6_FROM && ft % 16 == 0)
    for (int k = 0; k < 6; ++k) enemy_fire(x, y, 32, aim + 32 * k - 96, RED_BALL, 0, 0);
  if (a >= SPREAD7_FROM && ft % 32 == 8)
    for (int k = 0; k < 7; ++k) enemy_fire(x, y, 24, aim + 32 * k - 80, RED_ARROW, 0, 0);
}
}  // namespace

void type_250_end_boss(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] = -256 * PX;
      e.angle[s] = ANGLE_DOWN;
      e.draw_angle[s] = e.angle[s] - 256;
      e.spin[s] = CHAIN_LINKS;
      new_group(e, s);
      clear_children(e, s);
      spawn_child_enemy(e, 251, s, 1, ARM_LEFT, 0);
      spawn_child_enemy(e, 251, s, 1, ARM_RIGHT, 0);
      make_link(e, s, CHAIN);
      boss_arrive(2, true);
      return;
    case STATE_DYING: {
      e.anim_frame[s] = 1;
      const int t = e.death_timer[s] + 1;
      if (t == SECOND_FORM_FRAME) {
        const int form = spawn_child_enemy(e, 261, s, 1, SECOND_FORM, 0);
        if (form < 0) return;  // the wreck holds until its second form has room
        e.scale[form] = SECOND_FORM_SCALE;
      }
      dying_large(w, s);
      return;
    }
    case STATE_ACTIVE: break;
    default: return;
  }

  make_awaited_parts(e, s);
  watch_parts(e, s, guardian_watches);
  e.draw_angle[s] = wrap_angle(e.angle[s] - 256);
  const int phase = e.phase[s];
  int a = e.age[s];
  if (a > 0) play_beats(guardian_beats, phase, a);
  switch (phase) {
    case ARRIVAL: e.hp[s] = e.hp_max[s]; break;
    case DESCENT: glide(e, s, ship_x(w), 128 * PX, 8, 256, 1024, 4096, MAP_MARGIN); break;
    case CLOSING: glide(e, s, ship_x(w), 128 * PX, 32, 32, 2048, 2048, MAP_MARGIN); break;
    case BATTLE: {
      if (a % 3 == 0) turn_toward(e.angle[s], aim_at_ship(w, e.x[s], e.y[s]), 1);
      if (a % 32 == 0) {
        e.tx[s] = ship_x(w);
        e.ty[s] = 8 * shuffle(a / 13) * PX;
      }
      glide(e, s, e.tx[s], e.ty[s], 64, 64, 1600, 1600, MAP_MARGIN);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 256;
      if (a >= FAN_FROM && e.fire_timer[s] % 16 == 0) {
        play_effect(SLOT_SHOT_4);
        for (int k = 0; k < 13; ++k) enemy_fire(e.x[s], e.y[s], 64 + 16 * (k % 2), 178 + 13 * k, RED_BALL, 16, 1);
      }
      break;
    }
    case REFIT:
      turn_toward(e.angle[s], ANGLE_DOWN, 1);
      glide(e, s, 0, 128 * PX, 64, 64, 1024, 1024, MAP_MARGIN);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 256;
      break;
    default: {
      const bool pylons = part_active(e, s, child_slot(e, s, PYLON_LEFT), 256) ||
                          part_active(e, s, child_slot(e, s, PYLON_RIGHT), 256);
      if (!pylons && a < PYLONS_GONE_BEFORE) a = e.age[s] = PYLONS_GONE_AGE;
      if (a % 32 == 0) {
        e.tx[s] = ship_x(w);
        e.ty[s] = (64 + 4 * shuffle(a / 13)) * PX;
      }
      glide(e, s, e.tx[s], e.ty[s], 64, 64, 1600, 1600, MAP_MARGIN);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 256;
      guardian_final_fire(w, s);
      break;
    }
  }
  run_phase_clock(guardian_phases, guardian_beats, w, s);
}

// ---- The first wave -----------------------------------------------------------------------

// Arm: held full until its age reaches 61, then open; turns with the guardian, 60 pixels out
// at its heading +320 (left) or -320 (right). In the battle, aimed threes, the arms half a
// beat apart.
void type_251_arm(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.mirror[s] = e.reg83[s];
      e.fire_timer[s] = e.reg83[s] * 40;
      clear_children(e, s);
      spawn_child_enemy(e, 252, s, 1, 0, 0);
      [[fallthrough]];
    case STATE_ACTIVE: {
      if (follow_parent(e, s, true)) break;
      const int b = valid_parent(e, s);
      if (b < 0) break;
      const int a = e.age[s] += 1;
      if (a < WAVE_ARMED_AGE) e.hp[s] = e.hp_max[s];
      else e.hit_class[s] = 10;
      const int out = e.angle[b] + (e.reg83[s] == ARM_LEFT ? ARM_TURN : -ARM_TURN);
      e.angle[s] = e.angle[b];
      e.draw_angle[s] = e.draw_angle[b];
      e.x[s] = muzzle_x(e.x[b], ARM_DIST, out);
      e.y[s] = muzzle_y(e.y[b], ARM_DIST, out);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 80;
      if (boss_in(e, s, 250, BATTLE, BATTLE) && e.fire_timer[s] == 0 && !ship_within(w, s, 96)) {
        play_effect(SLOT_SHOT_1);
        aimed_fan(w, e.x[s], e.y[s], 3, 56, 26, RED_ARROW);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Arm cannon: 40 pixels further out along its arm; opens with it. In the battle, an aimed fan
// of five every 120 frames and a spark drone every 240 (one of its drones out at a time).
void type_252_arm_cannon(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      clear_children(e, s);
      [[fallthrough]];
    case STATE_ACTIVE: {
      if (follow_parent(e, s, true)) break;
      const int arm = valid_parent(e, s), b = boss_above(e, s);
      if (arm < 0 || b < 0) break;
      const int side = e.reg83[arm];
      e.mirror[s] = side;
      const int out = e.angle[b] + (side == ARM_LEFT ? ARM_TURN : -ARM_TURN);
      e.x[s] = muzzle_x(e.x[arm], CANNON_DIST, out);
      e.y[s] = muzzle_y(e.y[arm], CANNON_DIST, out);
      e.draw_angle[s] = e.draw_angle[arm];
      e.hit_class[s] = e.hit_class[arm];
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 240;
      if (!boss_in(e, s, 250, BATTLE, BATTLE)) break;
      const int ft = (e.fire_timer[s] + side * 60) % 240;
      if (ft % 120 == 0 && !ship_within(w, s, 96)) {
        play_effect(SLOT_SHOT_2);
        aimed_fan(w, e.x[s], e.y[s], 5, 24, 32, RED_BALL);
      }
      if (ft == 60 && !part_active(e, s, child_slot(e, s, 0), 255)) {
        play_effect(SLOT_LATCH);
        spawn_child_enemy(e, 255, s, 1, 0, 0);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Spark drone: flies to a point beside and above the ship (on its cannon's side), fires one
// aimed three when it gets there and climbs away.
void type_255_spark_drone(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  constexpr int APPROACH = 60;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.mirror[s] = e.mirror[e.parent[s]];
      break;
    case STATE_ACTIVE: {
      const int b = boss_above(e, s);
      if (b >= 0 && e.state[b] == STATE_DYING) {
        die_without_reward(e, s);
        break;
      }
      const int a = e.age[s] += 1;
      animate(e, s, 3, 4);
      if (a < APPROACH) {
        const int side = e.mirror[s] ? 1 : -1;
        glide(e, s, ship_x(w) + side * 80 * PX, clamp(64 * PX, ship_y(w) - 120 * PX, 1 << 30), 96, 96, 3072, 3072);
        break;
      }
      if (a == APPROACH && !ship_within(w, s, 64)) {
        play_effect(SLOT_SHOT_1);
        aimed_fan(w, e.x[s], e.y[s], 3, 40, 32, MAGENTA_ORB);
      }
      e.vy[s] = clamp(-4096, e.vy[s] - 48, 4096);
      move_by_velocity(e, s);
      if (e.y[s] < (long long)(map_top - 64) * PX || off_map(e, s)) e.state[s] = STATE_FREE;
      break;
    }
    case STATE_DYING:
      if (e.death_timer[s] == 0) explode(e.x[s], e.y[s], 8, 8, 0, 0, 0);
      dying_short(w, s);
      break;
  }
}

// Chain link: six of them hang from under the guardian along its heading, each 28 pixels
// below the one before, swaying in a wave that runs down the chain. The link at the end
// carries the flail. A link shot away takes the ones below it; the first one's fall ends the
// battle.
void type_253_chain_link(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& count = e.reg30[s];  // links still to come below this one
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      count = e.spin[s];
      clear_children(e, s);
      if (count > 0)
        make_link(e, s, 0);
      else
        spawn_child_enemy(e, 254, s, 1, 0, 0);
      [[fallthrough]];
    case STATE_ACTIVE: {
      if (follow_parent(e, s, true)) break;
      const int p = valid_parent(e, s), b = boss_above(e, s);
      if (p < 0 || b < 0) break;
      const int a = e.age[s] += 1;
      const int sway = CHAIN_SWING * sin_of(a * 3 - (CHAIN_LINKS - 1 - count) * 40) / 128;
      e.angle[s] = wrap_angle(e.angle[b] + sway);
      int ax = e.x[p], ay = e.y[p];
      if (p == b) {
        const Mount* m = stage3::find_mount(mounts, 253, CHAIN);
        ax = muzzle_x(ax, m->dy * 8, e.angle[b]);
        ay = muzzle_y(ay, m->dy * 8, e.angle[b]);
      }
      e.x[s] = muzzle_x(ax, LINK_GAP, e.angle[s]);
      e.y[s] = muzzle_y(ay, LINK_GAP, e.angle[s]);
      e.draw_angle[s] = e.angle[s];
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Flail: the weight at the end of the chain. In the battle, a ring of twelve every 100 frames,
// thrown from wherever the swing has carried it.
void type_254_flail(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.fire_timer[s] = 50;
      [[fallthrough]];
    case STATE_ACTIVE: {
      if (follow_parent(e, s, true)) break;
      const int p = valid_parent(e, s);
      if (p < 0) break;
      e.x[s] = muzzle_x(e.x[p], LINK_GAP, e.angle[p]);
      e.y[s] = muzzle_y(e.y[p], LINK_GAP, e.angle[p]);
      e.draw_angle[s] = wrap_angle(e.draw_angle[s] + 8);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 100;
      if (boss_in(e, s, 250, BATTLE, BATTLE) && e.fire_timer[s] == 0 && !ship_within(w, s, 96)) {
        play_effect(SLOT_SHOT_2);
        for (int k = 0; k < 12; ++k) enemy_fire(e.x[s], e.y[s], 18, 1024 * k / 12 + e.age[s], GREEN_BALL, 0, 1);
      }
      e.age[s] += 1;
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// ---- The second wave ----------------------------------------------------------------------

// Pylon: rises from below the screen to wait level with the guardian, 192 pixels out, then
// closes in and docks 80 pixels beside it, 16 above its centre. Held full until docked.
void type_256_pylon(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING: {
      e.state[s] = STATE_ACTIVE;
      e.mirror[s] = e.reg83[s] - PYLON_LEFT;
      const int p = e.parent[s];
      e.x[s] = e.x[p] + side_of(e.reg83[s], PYLON_LEFT) * PYLON_START_SIDE;
      e.y[s] = PYLON_START_Y;
      e.phase[s] = WAVE_OUT;
      clear_children(e, s);
      spawn_child_enemy(e, 257, s, 1, 0, 0);
      break;
    }
    case STATE_ACTIVE: {
      if (follow_parent(e, s, true)) break;
      const int b = valid_parent(e, s);
      if (b < 0) break;
      const int a = e.age[s] += 1;
      const int side = side_of(e.reg83[s], PYLON_LEFT);
      if (e.phase[s] < DOCKED) e.hp[s] = e.hp_max[s];
      if (a >= WAVE_ARMED_AGE) e.hit_class[s] = 10;
      const Mount* dock = stage3::find_mount(mounts, 256, e.reg83[s]);
      const int dx = e.x[b] + dock->dx * PX, dy = e.y[b] + dock->dy * PX;
      switch (e.phase[s]) {
        case WAVE_OUT:
          glide(e, s, e.x[b] + side * PYLON_WAIT_SIDE, e.y[b], 64, 64, 2000, 2000);
          if (a >= WAVE_OUT_FRAMES) e.phase[s] = WAVE_IN;
          break;
        case WAVE_IN:
          glide(e, s, dx, dy, 512, 512, 1024, 1024);
          if (std::abs(e.x[s] - dx) < 8 * PX && std::abs(e.y[s] - dy) < 8 * PX) {
            e.phase[s] = DOCKED;
            dock_sparks(e, s);
          }
          break;
        default:
          e.x[s] = dx;
          e.y[s] = dy;
          e.vx[s] = e.vy[s] = 0;
          break;
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Rocket cell: three stacked on each pylon (the first 40 pixels above its centre, each next
// one 40 below the one before). Held full until their pylon docks; then, while the guardian
// fights its last, each throws a rocket at the ship in turn, 60 frames apart.
void type_257_rocket_cell(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& count = e.reg30[s];  // cells still to come below this one
  switch (e.state[s]) {
    case STATE_STARTING: {
      e.state[s] = STATE_ACTIVE;
      const int p = e.parent[s];
      count = e.kind[p] == 257 ? e.reg30[p] - 1 : 2;
      clear_children(e, s);
      if (count > 0) spawn_child_enemy(e, 257, s, 1, 0, 0);
      [[fallthrough]];
    }
    case STATE_ACTIVE: {
      if (follow_parent(e, s, true)) break;
      const int p = valid_parent(e, s);
      if (p < 0) break;
      int pylon = p;
      while (pylon >= 0 && e.kind[pylon] == 257) pylon = valid_parent(e, pylon);
      if (pylon < 0) break;
      const int dy = e.kind[p] == 256 ? stage3::find_mount(mounts, 257, 0)->dy : CELL_GAP;
      e.x[s] = e.x[p];
      e.y[s] = e.y[p] + dy * PX;
      const bool docked = e.phase[pylon] >= DOCKED;
      if (!docked) e.hp[s] = e.hp_max[s];
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 180;
      if (docked && boss_in(e, s, 250, FINAL, FINAL) && e.fire_timer[s] == count * 60 && !ship_within(w, s, 96)) {
        play_effect(SLOT_SHOT_3);
        enemy_fire(e.x[s], e.y[s], 20, aim_at_ship(w, e.x[s], e.y[s]), HOMING_ARROW, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Side gun: comes down from above the screen to wait 256 pixels below the guardian and 128 to
// its side, then darts in to dock on its lower flank; docked, it swings 64 either way around
// its docking angle (down and outward) while its barrel fires along it. Held full until docked.
void type_259_side_gun(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING: {
      e.state[s] = STATE_ACTIVE;
      e.mirror[s] = e.reg83[s] - GUN_LEFT;
      const int p = e.parent[s];
      const int side = side_of(e.reg83[s], GUN_LEFT);
      e.x[s] = e.x[p] + side * GUN_START_SIDE;
      e.y[s] = GUN_START_Y;
      e.phase[s] = WAVE_OUT;
      e.angle[s] = e.draw_angle[s] = ANGLE_DOWN - side * 64;
      clear_children(e, s);
      spawn_child_enemy(e, 260, s, 1, 0, 0);
      break;
    }
    case STATE_ACTIVE: {
      if (follow_parent(e, s, true)) break;
      const int b = valid_parent(e, s);
      if (b < 0) break;
      int32_t& swing = e.reg21[s];
      const int a = e.age[s] += 1;
      const int side = side_of(e.reg83[s], GUN_LEFT);
      if (e.phase[s] < DOCKED) e.hp[s] = e.hp_max[s];
      if (a >= WAVE_ARMED_AGE) e.hit_class[s] = 10;
      const Mount* dock = stage3::find_mount(mounts, 259, e.reg83[s]);
      const int dx = e.x[b] + dock->dx * PX, dy = e.y[b] + dock->dy * PX;
      const int dock_angle = ANGLE_DOWN - side * 64;
      switch (e.phase[s]) {
        case WAVE_OUT:
          glide(e, s, e.x[b] + side * GUN_WAIT_SIDE, e.y[b] + GUN_WAIT_BELOW, 256, 256, 2000, 2000);
          if (a >= WAVE_OUT_FRAMES) e.phase[s] = WAVE_IN;
          break;
        case WAVE_IN:
          glide(e, s, dx, dy, 2048, 2048, 4096, 4096);
          if (std::abs(e.x[s] - dx) < 16 * PX && std::abs(e.y[s] - dy) < 16 * PX) {
            e.phase[s] = DOCKED;
            dock_sparks(e, s);
          }
          break;
        default:
          e.x[s] = dx;
          e.y[s] = dy;
          e.vx[s] = e.vy[s] = 0;
          swing += 1;
          e.angle[s] = wrap_angle(dock_angle + GUN_SWING * sin_of(swing * 4) / 128);
          break;
      }
      e.draw_angle[s] = e.angle[s];
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Barrel: 32 pixels along its gun's heading. Held full until its gun docks; then, while the
// guardian fights its last, a burst of six along the swinging heading every 96 frames.
void type_260_gun_barrel(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.fire_timer[s] = e.reg83[e.parent[s]] == GUN_LEFT ? 0 : 48;
      [[fallthrough]];
    case STATE_ACTIVE: {
      if (follow_parent(e, s, true)) break;
      const int gun = valid_parent(e, s);
      if (gun < 0) break;
      e.angle[s] = e.draw_angle[s] = e.angle[gun];
      e.x[s] = muzzle_x(e.x[gun], BARREL_DIST, e.angle[gun]);
      e.y[s] = muzzle_y(e.y[gun], BARREL_DIST, e.angle[gun]);
      const bool docked = e.phase[gun] >= DOCKED;
      if (!docked) e.hp[s] = e.hp_max[s];
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 96;
      const int ft = e.fire_timer[s];
      if (docked && boss_in(e, s, 250, FINAL, FINAL) && ft < 36 && ft % 6 == 0) {
        if (ft == 0) play_effect(SLOT_SHOT_5);
        enemy_fire(e.x[s], e.y[s], 36, e.angle[s], YELLOW_BALL, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// ---- The second form (261) ------------------------------------------------------------------

namespace {
// A part of the second form: on its carrier's point, scaled as the form grows.
bool ride_form(ObjectPool& e, int s) {
  if (follow_parent(e, s, true)) return true;
  const int p = valid_parent(e, s);
  const Mount* m = stage3::find_mount(mounts, e.kind[s], e.reg83[s]);
  if (p < 0 || !m) return false;
  const int form = boss_above(e, s);
  const int scale = form >= 0 ? e.scale[form] : 65536;
  e.scale[s] = scale;
  e.x[s] = e.x[p] + (int)((long long)m->dx * PX * scale / 65536);
  e.y[s] = e.y[p] + (int)((long long)m->dy * PX * scale / 65536);
  return false;
}

void form_fire(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  const int ft = e.fire_timer[s] += 1;
  if (ft % 4 == 0) {
    const int m = ft % 171, around = (4 * (ft % 256)) % 1024;
    for (int sigma : {-1, 1}) {
      const int x = e.x[s] + sigma * 480 * cos_of(around), y = e.y[s] + 480 * sin_of(around);
      enemy_fire(x, y, 32, sigma < 0 ? 96 - 6 * m : 416 + 6 * m, RED_ARROW, 8, 0);
    }
  }
  if (ft % 128 == 0) {
    play_effect(SLOT_SHOT_4);
    for (int sigma : {-1, 1}) {
      const int x = e.x[s] + sigma * 64 * PX, y = e.y[s];
      const int aim = aim_at_ship(w, x, y);
      for (int j = 0; j < 8; ++j)
        for (int k = 0; k < 16; ++k) enemy_fire(x, y, 48 + 4 * j, aim + 64 * k + 4 * j * sigma, RECOILING_BALL, 4 * j, 0);
    }
  }
}
}  // namespace

void type_261_second_form(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.angle[s] = ANGLE_DOWN;
      clear_children(e, s);
      awaited_part(e, s, 262, 1, SHELL, 0);
      return;
    case STATE_DYING: {
      boss_death_step(e, s, w.bullets);
      const int t = e.death_timer[s];
      play_beats(form_beats, DYING, t);
      if (t == ESCAPE_FRAME && e.state[s] == STATE_DYING) {
        const int craft = spawn_child_enemy(e, 120, s, 1, ESCAPE, 0);
        // ミラ flies on her own: the end of the sequence must not take her craft with it.
        if (craft >= 0) new_group(e, craft);
      }
      return;
    }
    case STATE_ACTIVE: break;
    default: return;
  }

  awaited_part(e, s, 262, 1, SHELL, 0);
  watch_parts(e, s, form_watches);

  const int phase = e.phase[s], a = e.age[s];
  switch (phase) {
    case GROWING:
      e.scale[s] = e.scale[s] + 256 < 65536 ? e.scale[s] + 256 : 65536;
      steer(e, s, 0, 180 * PX, 64, 256, 2048, 2048);
      break;
    case WEAVE: {
      const int tx = ship_x(w) + ((a / 256) % 2 == 0 ? 128 : -128) * PX;
      const int ty = ((a / 160) % 2 == 0 ? 114 : 160) * PX;
      steer(e, s, tx, ty, 128, 64, 4096, 2048);
      break;
    }
    default: {
      if (a % 32 == 0) {
        // The frame counter by the 32 frames between two new points: taken whole it is the same
        // (mod 16) at every one of them, the new point would depend on the form's place alone,
        // and the form could settle in one place for good, out of a still ship's reach.
        const int turn = replay_frame / 32;
        e.tx[s] = (24 * shuffle(e.x[s] / 2000 + turn) - 192) * PX;
        const int high = phase == DARTING ? 6 : 8;
        e.ty[s] = (high * shuffle(e.y[s] / 2000 + turn) + 64) * PX;
      }
      const int limit = phase == DARTING ? 8192 : 2048;
      steer(e, s, e.tx[s], e.ty[s], 1024, 1024, limit, limit);
      if (phase == BARE) {
        if (a < FORM_REFILL_FRAMES) e.hp[s] = e.hp_max[s];
        form_fire(w, s);
      }
      break;
    }
  }
  run_phase_clock(form_phases, w, s);
}

// Shell over the second form: shut while the crown stands. From the weave on, an aimed fan of
// nine every 120 frames, faster once the crown is gone.
void type_262_shell(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.fire_timer[s] = 60;
      clear_children(e, s);
      awaited_part(e, s, 263, 1, 0, 0);
      ride_form(e, s);
      break;
    case STATE_ACTIVE: {
      if (ride_form(e, s)) break;
      const bool crown = part_active(e, s, awaited_part(e, s, 263, 1, 0, 0), 263);
      if (!crown) e.hit_class[s] = 10;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 120;
      if (boss_in(e, s, 261, WEAVE, DARTING) && e.fire_timer[s] == 0) {
        play_effect(SLOT_SHOT_2);
        aimed_fan(w, e.x[s], e.y[s] + 24 * PX, 9, 20, crown ? 24 : 30, YELLOW_BALL);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Crown: below the shell, the first thing in the ship's way. Opens when the form starts to
// weave; a slow double spiral, 40 frames quiet in every 200.
void type_263_crown(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& turn = e.reg38[s];
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      turn = ANGLE_DOWN;
      ride_form(e, s);
      break;
    case STATE_ACTIVE: {
      if (ride_form(e, s)) break;
      const bool fighting = boss_in(e, s, 261, WEAVE, WEAVE);
      if (fighting) e.hit_class[s] = 10;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 200;
      const int ft = e.fire_timer[s];
      if (fighting && ft < 160 && ft % 8 == 0) {
        if (ft == 0) play_effect(SLOT_SHOT_1);
        turn = wrap_angle(turn + 23);
        enemy_fire(e.x[s], e.y[s], 24, turn, RED_ARROW, 0, 1);
        enemy_fire(e.x[s], e.y[s], 24, turn + 512, RED_ARROW, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

}  // namespace q4
