// Mid-stage boss 91 of stage 1 (ガルド's first sortie) and its two wing guns 92. It talks,
// fights for a while with two turning arms of fire and climbs away; shot down, its pilot
// escapes in the craft 212. Left to climb away unbeaten, it calls in its rearguard: the lance
// gunboat 93 with its wing pods 94 and 95, which looses spinning cores 96.
#include <initializer_list>

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/sound.h"
#include "enemy/boss.h"
#include "enemy/bosses/boss_script.h"
#include "enemy/dialogue.h"
#include "enemy/framework.h"
#include "enemy/spawn.h"
#include "enemy/types.h"
#include "enemy/types/type_helpers.h"
#include "player/aim.h"
#include "player/primitives.h"
#include "world/map.h"

namespace q4 {

namespace {
enum MidBossPhase : int { GREETING = 0, TALK = 1, FIGHT = 2, LEAVE = 3 };
enum MidBossChild : int { WING_LEFT = 0, WING_RIGHT = 1, ESCAPE = 2, REARGUARD = 3 };

constexpr PhaseRow phases[] = {
    {GREETING, PhaseEnd::AGE, 0, TALK},  // one frame
    {TALK, PhaseEnd::AGE, 361, FIGHT},   // hit points kept full while it talks
    {FIGHT, PhaseEnd::AGE, 1601, LEAVE},
    // 257 pixels above the map's top it is gone with its guns, and the stage goes on.
    {LEAVE, PhaseEnd::LEAVES, 0, LEAVE},
};
constexpr StoryBeat beats[] = {
    {GREETING, 0, Cue::LINE_ABOVE, 0},
    {TALK, 90, Cue::LINE_BELOW, 1},
    {TALK, 120, Cue::LINE_ABOVE, 2},
    {TALK, 150, Cue::CUT_IN, 5},
    {DYING, 61, Cue::LINE_ABOVE, 3},
};
constexpr int OPEN_AFTER = 121;   // frames from the talk on before it can be hit
constexpr int ESCAPE_FRAME = 2;   // dying frame on which the pilot's craft comes out
constexpr int DYING_END = 121;
constexpr int WING_DX = 80, WING_DY = 8;  // the wing guns' mounts, pixels

void make_wing_guns(ObjectPool& e, int s) {
  int32_t& failed_mark = e.reg19[s];
  for (int j : {WING_LEFT, WING_RIGHT}) {
    const int g = make_part(e, s + 1, 92);
    if (g < 0) {
      failed_mark = CHILD_FAILED;
      continue;
    }
    e.state[g] = STATE_STARTING;
    e.mirror[g] = child_index(e, g) = j;
    e.parent[g] = s;
    e.children[s][j] = g;
    e.group[g] = e.group[s];
    e.tx[g] = (j == WING_LEFT ? -WING_DX : WING_DX) * PX;
    e.ty[g] = WING_DY * PX;
    e.x[g] = e.x[s] + e.tx[g];
    e.y[g] = e.y[s] + e.ty[g];
  }
}
}  // namespace

void type_91_mid_boss(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  // Counted in its own register, not in reg19: reg19 takes the 999 mark of a wing gun that
  // found no slot, and a count going on from 999 would never open the boss.
  int32_t& since_talk = e.reg20[s];
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] = -256 * PX;
      e.angle[s] = ANGLE_DOWN;
      new_group(e, s);
      clear_children(e, s);
      make_wing_guns(e, s);
      boss_arrive(1, false);
      return;
    case STATE_DYING: {
      const int t = e.death_timer[s] + 1;
      if (t == ESCAPE_FRAME) spawn_child_enemy(e, 212, s, 1, ESCAPE, 0);
      play_beats(beats, DYING, t);
      if (t >= DYING_END) stage_phase = 0;
      dying_large(w, s, DYING_END, true);
      return;
    }
    case STATE_ACTIVE: break;
    default: return;
  }

  const int phase = e.phase[s], a = e.age[s];
  play_beats(beats, phase, a);
  if (phase >= TALK) {
    since_talk += 1;
    if (since_talk == OPEN_AFTER) e.hit_class[s] = HIT_SOLID;
    // Keeps over the ship's column, 160 pixels inside the map.
    e.ax[s] = sign(ship_x(w) - e.x[s]);
    if (e.x[s] < (map_left + 160) * PX) e.ax[s] = 1;
    if (e.x[s] > (map_right - 160) * PX) e.ax[s] = -1;
    e.vx[s] = clamp(-1200, e.vx[s] + e.ax[s] * 32, 1200);
  }
  bool event = false;
  switch (phase) {
    case GREETING: break;
    case TALK:
      e.hp[s] = e.hp_max[s];
      home(e.vy[s], e.ay[s], e.y[s], 160 * PX, 512, 5120);
      move_by_velocity(e, s);
      break;
    case FIGHT: {
      home(e.vy[s], e.ay[s], e.y[s], 140 * PX, 16, 1600);
      move_by_velocity(e, s);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 1024;
      const int ft = e.fire_timer[s];
      if (ft % 16 == 0 && !ship_within(w, s, 128)) {
        // From its tail, two arms turning apart from straight down, 128 a volley.
        const int behind = e.angle[s] + FULL_TURN / 2;
        const int mx = muzzle_x(e.x[s], 240, behind), my = muzzle_y(e.y[s], 240, behind);
        enemy_fire(mx, my, 16, ANGLE_DOWN + 8 * ft, GREEN_BALL, 0, 1);
        enemy_fire(mx, my, 16, ANGLE_DOWN - 8 * ft, GREEN_BALL, 0, 1);
      }
      break;
    }
    default:
      home(e.vy[s], e.ay[s], e.y[s], -256 * PX, 16, 1600);
      move_by_velocity(e, s);
      event = e.y[s] < (long long)map_top * PX - 257 * PX;
      break;
  }
  if (phase_over(phases, phase, a, event)) {
    if (phase == LEAVE) {
      // The rearguard flies on its own: it must not leave with the boss's group.
      const int r = spawn_child_enemy(e, 93, s, 1, REARGUARD, 0);
      if (r >= 0) e.group[r] = 0;
      remove_group(e, s);
      stage_phase = 0;
    } else {
      enter_phase(e, s, phase_row(phases, phase).next);
    }
    return;
  }
  e.age[s] += 1;
}

// The wing guns open with the boss and throw aimed threes, one wing after the other.
void type_92_wing_gun(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.fire_timer[s] = child_index(e, s) * 24;
      break;
    case STATE_ACTIVE: {
      if (part_follow(e, s)) break;
      const int p = e.parent[s];
      if (e.kind[p] != 91 || e.group[p] != e.group[s]) break;
      e.hit_class[s] = e.hit_class[p];
      if (e.phase[p] != FIGHT) break;
      e.fire_timer[s] += 1;
      if (e.fire_timer[s] % 48 == 0) {
        const int a = aim_at_ship(w, e.x[s], e.y[s]);
        for (int f = -1; f <= 1; ++f) enemy_fire(e.x[s], e.y[s] + 16 * PX, 24, a + 24 * f, RED_BALL, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// ---- The rearguard -------------------------------------------------------------------------
namespace {
enum GunboatPhase : int { RUN_IN = 0, LANCE = 1, WITHDRAW = 2 };
enum GunboatChild : int { POD_LEFT = 0, POD_RIGHT = 1, FIRST_CORE = 2 };
constexpr int GUNBOAT_ENTRY_Y = -176 * PX;  // its 320-pixel hull comes in nose first
constexpr int GUNBOAT_STATION_Y = 104 * PX;
constexpr int GUNBOAT_ENTRY_X = 88 * PX;    // on the side away from the ship
constexpr int RUN_IN_MAX = 240, LANCE_FRAMES = 600;
// The lance: a line of needles straight down from the nose, so the gunboat bars one lane.
constexpr int LANCE_FIRST = 60, LANCE_EVERY = 150, LANCE_NEEDLES = 8, NOSE_DY = 148;
constexpr int CORE_AT[] = {120, 270, 420};
constexpr int POD_FIRST = 40, POD_EVERY = 90;  // aimed threes, the pods half a beat apart
// A core drifts out, slows over the ship's side of the screen and bursts into a ring.
constexpr int CORE_BURST_AT = 140, CORE_RING = 12;

int pod_side(const ObjectPool& e, int s) { return e.kind[s] == 94 ? -1 : 1; }
}  // namespace

void type_93_lance_gunboat(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.x[s] = ship_x(w) > 0 ? -GUNBOAT_ENTRY_X : GUNBOAT_ENTRY_X;
      e.y[s] = (long long)map_top * PX + GUNBOAT_ENTRY_Y;
      e.angle[s] = ANGLE_DOWN;
      new_group(e, s);
      clear_children(e, s);
      spawn_child_enemy(e, 94, s, 1, POD_LEFT, 0);
      spawn_child_enemy(e, 95, s, 1, POD_RIGHT, 0);
      break;
    case STATE_ACTIVE: {
      const int a = e.age[s] += 1;
      switch (e.phase[s]) {
        case RUN_IN:
          home(e.vy[s], e.ay[s], e.y[s], GUNBOAT_STATION_Y, 128, 4096);
          if (e.y[s] >= GUNBOAT_STATION_Y - 8 * PX || a >= RUN_IN_MAX) enter_phase(e, s, LANCE);
          break;
        case LANCE:
          // Slowly over the ship's lane, so the lance has to be side-stepped.
          home(e.vx[s], e.ax[s], e.x[s], ship_x(w), 4, 384);
          home(e.vy[s], e.ay[s], e.y[s], GUNBOAT_STATION_Y, 16, 512);
          if (a >= LANCE_FIRST && (a - LANCE_FIRST) % LANCE_EVERY == 0 && !ship_within(w, s, 96)) {
            play_effect(SLOT_SHOT_3);
            for (int k = 0; k < LANCE_NEEDLES; ++k)
              enemy_fire(e.x[s], e.y[s] + NOSE_DY * PX, 20 + 4 * k, ANGLE_DOWN, ORANGE_BALL, 0, 1);
          }
          for (int k = 0; k < 3; ++k)
            if (a == CORE_AT[k]) {
              play_effect(SLOT_LATCH);
              const int c = spawn_child_enemy(e, 96, s, 1, FIRST_CORE + k, 0);
              if (c >= 0) e.group[c] = 0;  // once thrown, a core flies on whatever its gunboat does
            }
          if (a >= LANCE_FRAMES) enter_phase(e, s, WITHDRAW);
          break;
        default:
          e.vx[s] -= sign(e.vx[s]) * 8;
          e.vy[s] = clamp(-3072, e.vy[s] - 24, 3072);
          if (above_top(e, s, 192 * PX)) {
            leave_with_group(e, s);  // the pods go with it; launched cores fly on
            return;
          }
          break;
      }
      move_by_velocity(e, s);
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// The wing pods ride on the gunboat's flanks; their guns open once it is on station.
void type_94_wing_pod(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING: e.state[s] = STATE_ACTIVE; break;
    case STATE_ACTIVE: {
      if (part_follow(e, s)) break;
      const int p = e.parent[s];
      if (e.kind[p] != 93 || e.group[p] != e.group[s] || e.phase[p] != LANCE) break;
      const int a = e.age[p] - POD_FIRST - (pod_side(e, s) > 0 ? POD_EVERY / 2 : 0);
      if (a >= 0 && a % POD_EVERY == 0 && !ship_within(w, s, 96)) {
        play_effect(SLOT_SHOT_1);
        const int my = e.y[s] + 48 * PX, aim = aim_at_ship(w, e.x[s], my);
        for (int k = -1; k <= 1; ++k) enemy_fire(e.x[s], my, 28, aim + 20 * k, RED_BALL, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

void type_96_spinning_core(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      // Thrown out to the side of its launch, alternating, slowing as it goes.
      e.vx[s] = (child_index(e, s) % 2 == 0 ? -1 : 1) * 2048;
      e.vy[s] = 1024;
      break;
    case STATE_ACTIVE: {
      const int a = e.age[s] += 1;
      e.vx[s] -= sign(e.vx[s]) * 24;
      e.vy[s] = clamp(256, e.vy[s] - 8, 1024);
      move_by_velocity(e, s);
      e.draw_angle[s] = wrap_angle(e.draw_angle[s] + 24);
      if (a == CORE_BURST_AT) {
        if (!ship_within(w, s, 96)) {
          play_effect(SLOT_SHOT_2);
          for (int k = 0; k < CORE_RING; ++k) enemy_fire(e.x[s], e.y[s], 16, k * FULL_TURN / CORE_RING + a, GREEN_BALL, 0, 1);
        }
        die_without_reward(e, s);  // it spends itself in the burst
        break;
      }
      if (off_map(e, s, 64 * PX, 64 * PX, 64 * PX)) e.state[s] = STATE_FREE;
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

}  // namespace q4
