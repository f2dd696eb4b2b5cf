// Mid-stage boss 131 of stage 4: Dr ロウ's escort leader, which cannot be hit, its three
// escorts 132, and the combat craft 133 (with its two vents 134) he hands the fight over to.
//
// The leader comes down and talks while its escorts take formation around it. Then the
// escorts circle it on a ring that speeds up, slows, turns back and speeds up again, each
// throwing aimed threes and a stream outward from the ring, so the streams wind into spirals.
// When he speaks again they fall back into formation; after the cut-in they peel off one by
// one in attack runs through the ship's lane and are gone. Then the leader hands over to the
// combat craft, which fights behind its two vents and, once they are gone, can be shot; after
// its time it climbs away. Whichever way it ends, it gives the stage back.
//
// Escorts shot down count as having done their part: the leader, which cannot be hurt, must
// not wait for them for ever.
#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/sound.h"
#include "enemy/bosses/boss_script.h"
#include "enemy/bosses/stage4_parts.h"
#include "enemy/framework.h"
#include "enemy/spawn.h"
#include "enemy/stage4.h"
#include "enemy/types/type_helpers.h"
#include "player/primitives.h"
#include "world/map.h"

namespace q4 {

namespace {

enum LeaderPhase : int { TALK = 0, RING = 1, SECOND_TALK = 2, RUNS = 3, HANDOVER = 4 };
constexpr PhaseRow leader_phases[] = {
    {TALK, PhaseEnd::PART, 0, RING},         // all three escorts have reached their phase 2
    {RING, PhaseEnd::AGE, 2101, SECOND_TALK},  // begins with age 300
    {SECOND_TALK, PhaseEnd::AGE, 301, RUNS},  // ends with the cut-in
    {RUNS, PhaseEnd::PART, 0, HANDOVER},      // all three escorts have reached their phase 4
    {HANDOVER, PhaseEnd::AGE, 5, HANDOVER},   // then freed without dying
};
constexpr StoryBeat leader_beats[] = {
    {TALK, 60, Cue::LINE_ABOVE, 25},        {TALK, 120, Cue::LINE_ABOVE, 26},
    {TALK, 180, Cue::LINE_ABOVE, 27},       {SECOND_TALK, 60, Cue::LINE_ABOVE, 28},
    {SECOND_TALK, 120, Cue::LINE_ABOVE, 29}, {SECOND_TALK, 180, Cue::LINE_ABOVE, 30},
    {SECOND_TALK, 240, Cue::LINE_ABOVE, 31},
};
constexpr int FIRST_LINE = 24;
constexpr int RING_START_AGE = 300, RING_START_ANGLE = 768, RING_FLIP = 600;
constexpr int STAND_X = 128 * PX, STAND_Y = 240 * PX;
constexpr int ESCORTS = 3;

// ---- The escorts --------------------------------------------------------------------------
enum EscortPhase : int { FORMING = 0, FORMATION = 1, CIRCLING = 2, REFORMING = 3, RUN = 4 };
constexpr int FORMING_FRAMES = 120;
constexpr int TALK_OVER_AGE = 210;  // the leader's age at which its first talk is over
constexpr int RUN_STAGGER = 30;     // frames between the escorts' runs
constexpr int RUN_SWEPT = 127;      // picture set of an escort on its run
constexpr int RING_TABLE = 8 * stage4::ESCORT_RING;  // table units
constexpr int ESCORT_AIM_PERIOD = 48, ESCORT_STREAM_PERIOD = 12;
constexpr int ESCORT_ORBIT_TURN = 2;  // per frame, 1024ths of a turn

// ---- The combat craft ---------------------------------------------------------------------
enum CraftPhase : int { CRAFT_FIGHT = 0, CRAFT_LEAVE = 1 };
constexpr int CRAFT_FIGHT_FRAMES = 600;
constexpr int CRAFT_Y = 128 * PX;
constexpr int CRAFT_OPEN = 128;  // picture set once it can be shot
constexpr int CRAFT_DEATH_END = 121, CRAFT_GIVES_BACK = 2;

enum LeaderSeen : int { SEEN_FAILED = 1 };

int leader_of(const ObjectPool& e, int s) {
  const int p = e.parent[s];
  if (p < 0 || p >= ENEMY_SLOTS || e.kind[p] != 131 || e.group[p] != e.group[s] || e.state[p] == STATE_FREE)
    return -1;
  return p;
}

// Every escort has reached `phase`, or is gone (shot down, or away on its run).
bool escorts_reached(const ObjectPool& e, int s, int phase) {
  for (int i = 0; i < ESCORTS; ++i) {
    const int c = child_slot(e, s, i);
    if (part_active(e, s, c, 132) && e.phase[c] < phase) return false;
  }
  return true;
}

void glide_to(ObjectPool& e, int s, int tx, int ty, int step, int limit) {
  e.ax[s] = sign(tx - e.x[s]);
  e.ay[s] = sign(ty - e.y[s]);
  e.vx[s] = clamp(-limit, e.vx[s] + e.ax[s] * step, limit);
  e.vy[s] = clamp(-limit, e.vy[s] + e.ay[s] * step, limit);
  // Close in without overshooting: the velocity halves within 16 pixels of the target.
  if (std::abs(tx - e.x[s]) < 16 * PX) e.vx[s] /= 2;
  if (std::abs(ty - e.y[s]) < 16 * PX) e.vy[s] /= 2;
  move_by_velocity(e, s);
}
}  // namespace

void type_131_mid_boss(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& failed = e.reg30[s];
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] -= 128 * PX;
      e.draw_angle[s] = 0;
      new_group(e, s);
      clear_children(e, s);
      for (int i = 0; i < ESCORTS; ++i) spawn_child_enemy(e, 132, s, 1, i, 0);
      failed = e.reg19[s] == CHILD_FAILED ? SEEN_FAILED : 0;
      stage_phase = 1;
      show_line(LINE_FROM_ABOVE, FIRST_LINE);
      return;
    case STATE_DYING:  // it cannot be hit; a group kill from elsewhere ends it quietly
      dying_large(w, s);
      return;
    case STATE_ACTIVE: break;
    default: return;
  }
  e.draw_angle[s] = 0;
  e.hp[s] = e.hp_max[s];
  int32_t &ring = e.reg19[s], &ring_speed = e.reg20[s], &ring_push = e.reg21[s];
  const int phase = e.phase[s], a = e.age[s];
  if (a > 0) play_beats(leader_beats, phase, a);
  switch (phase) {
    case TALK:
    case RING: {
      glide_to(e, s, clamp(-STAND_X, ship_x(w), STAND_X), STAND_Y, 128, 4096);
      if (phase == TALK) {
        // An escort the full pool kept back is sent as soon as there is room.
        if (failed) {
          failed = 0;
          for (int i = 0; i < ESCORTS; ++i)
            if (awaited_part(e, s, 132, 1, i, 0) < 0) failed = SEEN_FAILED;
        }
        if (!failed && escorts_reached(e, s, CIRCLING)) {
          ring = RING_START_ANGLE;
          ring_speed = 0;
          ring_push = 1;
          e.phase[s] = RING;
          e.age[s] = RING_START_AGE;
          return;
        }
        break;
      }
      ring = wrap_angle(ring + ring_speed / 12);
      ring_speed = clamp(-1024, ring_speed + ring_push, 1024);
      if (a % RING_FLIP == 0) ring_push = -ring_push;
      break;
    }
    case SECOND_TALK:
      steer(e, s, 0, 160 * PX, 512, 512, 1024, 1024);
      ring = wrap_angle(ring + ring_speed / 12);
      ring_speed = ring_speed > 12 ? std::max(12, ring_speed - 12) : std::min(12, ring_speed + 12);
      if (phase_over(leader_phases, phase, a, false)) {
        boss_cut_in(5, 6, true);
        enter_phase(e, s, RUNS);
        return;
      }
      break;
    case RUNS:
      steer(e, s, 0, 120 * PX, 512, 512, 1024, 1024);
      if (!failed && escorts_reached(e, s, RUN)) {
        // The escorts are away: the combat craft takes over where the leader stands.
        if (spawn_child_enemy(e, 133, s, 1, 0, 0) >= 0) {
          enter_phase(e, s, HANDOVER);
          return;
        }
      }
      break;
    default:
      steer(e, s, 0, 120 * PX, 512, 512, 1024, 1024);
      if (phase_over(leader_phases, phase, a, false)) {
        e.state[s] = STATE_FREE;  // its group (the combat craft) carries on
        return;
      }
      break;
  }
  if (phase == RING && phase_over(leader_phases, phase, a, false)) {
    enter_phase(e, s, SECOND_TALK);
    return;
  }
  e.age[s] += 1;
}

// Escort: flies out to its place in formation and holds it while the leader talks; circles the
// leader on a ring, a third of a turn apart, each throwing an aimed three every 48 frames and,
// every 12, a bullet along the leader's turning angle (plus its third), so the streams wind
// into spirals that tighten, loosen and turn back; falls back into formation when the leader talks again; after the cut-in it peels
// off (one every 30 frames), swept back, throws a fan at the ship and dives through its lane,
// speeding up, until it is gone below the screen.
void type_132_escort(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  const int index = e.reg83[s];
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.angle[s] = ANGLE_DOWN;
      break;
    case STATE_ACTIVE: break;
    case STATE_DYING: dying_large(w, s); return;
    default: return;
  }
  const int b = leader_of(e, s);
  const int a = e.age[s] += 1;
  if (e.phase[s] != RUN && b < 0) {  // the leader is gone: make the run now
    enter_phase(e, s, RUN);
    return;
  }
  const Mount* m = b >= 0 ? stage4::find_mount(stage4::escort, 132, index) : nullptr;
  const int fx = b >= 0 && m ? e.x[b] + m->dx * PX : e.x[s], fy = b >= 0 && m ? e.y[b] + m->dy * PX : e.y[s];
  switch (e.phase[s]) {
    case FORMING:
    case FORMATION:
      glide_to(e, s, fx, fy, 128, 3072);
      if (e.phase[s] == FORMING && a >= FORMING_FRAMES) enter_phase(e, s, FORMATION);
      if (e.phase[s] == FORMATION && e.phase[b] == TALK && e.age[b] >= TALK_OVER_AGE) enter_phase(e, s, CIRCLING);
      break;
    case CIRCLING: {
      // Its place on the ring turns steadily; it closes a quarter of the way to it each frame.
      const int at = wrap_angle(341 * index + ESCORT_ORBIT_TURN * a);
      e.vx[s] = e.vy[s] = 0;
      e.x[s] += (muzzle_x(e.x[b], RING_TABLE, at) - e.x[s]) / 4;
      e.y[s] += (muzzle_y(e.y[b], RING_TABLE, at) - e.y[s]) / 4;
      e.angle[s] = at;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % (ESCORT_AIM_PERIOD * 4);
      const int ft = e.fire_timer[s];
      // The stream follows the leader's turning angle (which speeds up, slows and turns back).
      if (e.phase[b] == RING && ft % ESCORT_STREAM_PERIOD == 0)
        enemy_fire(e.x[s], e.y[s], 16, e.reg19[b] + 341 * index, GREEN_BALL, 0, 1);
      if (e.phase[b] == RING && (ft + 16 * index) % ESCORT_AIM_PERIOD == 0 && !ship_within(w, s, 96)) {
        play_effect(SLOT_SHOT_1);
        const int aim = ship_aim(w, s);
        for (int k = -1; k <= 1; ++k) enemy_fire(e.x[s], e.y[s], 24, aim + 24 * k, RED_BALL, 0, 1);
      }
      if (e.phase[b] >= SECOND_TALK) {
        enter_phase(e, s, REFORMING);
        e.fire_timer[s] = 0;  // counts the frames to its run from here
      }
      break;
    }
    case REFORMING:
      glide_to(e, s, fx, fy, 128, 3072);
      e.angle[s] = ANGLE_DOWN;
      if (e.phase[b] >= RUNS) {
        e.fire_timer[s] += 1;
        if (e.fire_timer[s] >= RUN_STAGGER * (index + 1)) enter_phase(e, s, RUN);
      }
      break;
    default: {
      if (a == 1) {
        e.sprite[s] = RUN_SWEPT;
        e.angle[s] = ship_aim(w, s);
        e.speed[s] = 24;
        play_effect(SLOT_SHOT_4);
        for (int k = -3; k <= 3; ++k) enemy_fire(e.x[s], e.y[s], 32, e.angle[s] + 32 * k, YELLOW_BALL, 0, 1);
      }
      e.speed[s] = std::min(96, e.speed[s] + 1);
      e.vx[s] = e.speed[s] * cos_of(e.angle[s]);
      e.vy[s] = e.speed[s] * sin_of(e.angle[s]) + 1024;  // always downward
      move_by_velocity(e, s);
      if (off_map(e, s, 64 * PX, 64 * PX, 256 * PX)) e.state[s] = STATE_FREE;
      break;
    }
  }
  e.draw_angle[s] = wrap_angle(e.angle[s] - ANGLE_DOWN);
}

// Dr ロウ's combat craft: armoured behind its two vents; once both are gone it can be shot and
// fires its heaviest. A three-armed spiral all the while, a ring aimed at the ship every 180
// frames; after 600 frames it climbs away. Either way it gives the stage back.
void type_133_combat_craft(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.angle[s] = ANGLE_DOWN;
      clear_children(e, s);
      spawn_child_enemy(e, 134, s, 1, stage4::CRAFT_VENT_LEFT, 0);
      spawn_child_enemy(e, 134, s, 1, stage4::CRAFT_VENT_RIGHT, 0);
      return;
    case STATE_DYING: {
      const int t = e.death_timer[s] += 1;
      if (t == 1) {
        play_effect(SLOT_BLAST);
        if (e.group[s] != 0) kill_group(e, s);
        e.vy[s] = 0;
      }
      if (t == CRAFT_GIVES_BACK && stage_phase == 1) stage_phase = 0;
      tumble(e, s);
      if (t % 6 == 1) spark_burst(e, s);
      if (t >= CRAFT_DEATH_END) {
        explode(e.x[s], e.y[s], 48, 48, 0, 0, 0);
        play_effect(e.death_sound[s]);
        e.state[s] = STATE_FREE;
      }
      return;
    }
    case STATE_ACTIVE: break;
    default: return;
  }
  const bool vents = part_active(e, s, child_slot(e, s, stage4::CRAFT_VENT_LEFT), 134) ||
                     part_active(e, s, child_slot(e, s, stage4::CRAFT_VENT_RIGHT), 134);
  e.hit_class[s] = vents ? HIT_NONE : HIT_SOLID;
  e.sprite[s] = vents ? 133 : CRAFT_OPEN;
  const int a = e.age[s] += 1;
  if (e.phase[s] == CRAFT_FIGHT) {
    const int tx = ship_x(w) + ((a / 200) % 2 == 0 ? 96 : -96) * PX;
    steer(e, s, tx, CRAFT_Y + 24 * sin_of(a * 3), 32, 32, 1024, 1024);
    e.fire_timer[s] = (e.fire_timer[s] + 1) % 360;
    const int ft = e.fire_timer[s];
    const int period = vents ? 8 : 5;
    if (a > 60 && ft % period == 0) {
      const int turn = 7 * ft;
      for (int k = 0; k < 3; ++k) enemy_fire(e.x[s], e.y[s], vents ? 18 : 24, turn + 341 * k, RED_ARROW, 0, 1);
    }
    if (a > 60 && ft % 180 == 0 && !ship_within(w, s, 96)) {
      play_effect(SLOT_SHOT_5);
      const int aim = ship_aim(w, s);
      for (int k = 0; k < 24; ++k) enemy_fire(e.x[s], e.y[s], 28, aim + 43 * k, BURSTING_ORB, 0, 1);
    }
    if (a >= CRAFT_FIGHT_FRAMES) enter_phase(e, s, CRAFT_LEAVE);
    return;
  }
  e.vy[s] = clamp(-4096, e.vy[s] - 48, 4096);
  move_by_velocity(e, s);
  if (above_top(e, s, 128 * PX)) {
    leave_with_group(e, s);
    if (stage_phase == 1) stage_phase = 0;  // only its own hold is given back
  }
}

// Vent: on its side of the combat craft; a fan of seven needles swept across the lanes below
// every 90 frames (the two vents 45 apart).
void type_134_vent(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.mirror[s] = e.reg83[s] == stage4::CRAFT_VENT_RIGHT ? 1 : 0;
      e.fire_timer[s] = e.mirror[s] * 45;
      seat_part(e, s, stage4::escort);
      break;
    case STATE_ACTIVE: {
      if (part_follow(e, s)) break;
      const int p = e.parent[s];
      if (p < 0 || p >= ENEMY_SLOTS || e.state[p] != STATE_ACTIVE || e.phase[p] != CRAFT_FIGHT) break;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 90;
      if (e.fire_timer[s] == 0 && e.age[s] > 0) {
        play_effect(SLOT_SHOT_2);
        const int base = e.mirror[s] ? 320 : 192, step = e.mirror[s] ? -16 : 16;
        for (int k = 0; k < 7; ++k) enemy_fire(e.x[s], e.y[s], 30, base + step * k, YELLOW_BALL, 2 * k, 1);
      }
      e.age[s] += 1;
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

}  // namespace q4
