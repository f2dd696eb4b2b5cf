// End boss 290 of stage 5, the flagship of the anchorage, with its two pendulum pods 291 and
// their chains of links 292.
//
// The flagship can be shot from the moment it appears. It slides down to the top edge, then
// fights by time alone: mirrored spirals and great rings, then faster spirals, aimed eights
// and at last a ring every 16 frames. From its flanks hang two pendulum pods that swing as it
// moves, firing fans, each trailing a chain of four links whose tips throw rings; a link shot
// away takes the links below it. Shot down, it ends the stage. Mounts: stage5_parts.h.
#include <cstdlib>
#include <initializer_list>

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/sound.h"
#include "player/aim.h"
#include "enemy/bosses/boss_script.h"
#include "enemy/bosses/stage5_parts.h"
#include "enemy/framework.h"
#include "player/primitives.h"
#include "enemy/spawn.h"
#include "enemy/stage5.h"
#include "world/map.h"

namespace q4 {

namespace {
enum FlagshipChild : int { POD_PORT = stage5::FLAGSHIP_POD_PORT, POD_STARBOARD = stage5::FLAGSHIP_POD_STARBOARD };
enum FlagshipPhase : int { ARRIVAL = 0, DESCENT = 1, SPIRALS = 2, STORM = 3 };
constexpr PhaseRow flagship_phases[] = {
    {ARRIVAL, PhaseEnd::AGE, 181, DESCENT},
    {DESCENT, PhaseEnd::AGE, 181, SPIRALS},
    {SPIRALS, PhaseEnd::AGE, 2521, STORM},
    {STORM, PhaseEnd::NEVER, 0, STORM},  // shot down: boss death sequence by the flagship itself
};
constexpr StoryBeat flagship_beats[] = {
    {ARRIVAL, 0, Cue::CUT_IN, 7},
};
constexpr int START_ABOVE = 192 * PX;
constexpr int SPIRAL_DY = stage5::FLAGSHIP_SPIRAL_DY * PX, RING_DY = stage5::FLAGSHIP_RING_DY * PX;
// Its patterns, by frames of the phase.
constexpr int GREAT_RING_FROM = 601, EIGHTS_FROM = 181, FAST_RINGS_FROM = 2401;

// The pendulums (table units, 8 per pixel, for reaches along a heading).
constexpr int PIVOT_DX = stage5::FLAGSHIP_PIVOT_DX * PX, PIVOT_DY = stage5::FLAGSHIP_PIVOT_DY * PX;
constexpr int POD_DIST = 8 * stage5::PENDULUM_REACH, SWING = stage5::PENDULUM_SWING;
constexpr int SWING_RATE = 4;  // the swing's phase advances by this per frame
constexpr int LINKS = stage5::PENDULUM_LINKS;
constexpr int FIRST_LINK_DIST = 8 * stage5::PENDULUM_FIRST_LINK, LINK_DIST = 8 * stage5::PENDULUM_LINK_GAP;
constexpr int LINK_TURN = 3;  // a link eases toward the heading of the one above by this a frame
constexpr int POD_FAN_PERIOD = 96, POD_RING_PERIOD = 192, TIP_RING_PERIOD = 128;

// Steering toward (tx, ty) without the map margin.
void glide(ObjectPool& e, int s, int tx, int ty, int step_x, int step_y, int limit_x, int limit_y) {
  e.ax[s] = sign(tx - e.x[s]);
  e.ay[s] = sign(ty - e.y[s]);
  e.vx[s] = clamp(-limit_x, e.vx[s] + e.ax[s] * step_x, limit_x);
  e.vy[s] = clamp(-limit_y, e.vy[s] + e.ay[s] * step_y, limit_y);
  move_by_velocity(e, s);
}

void spirals(ObjectPool& e, int s, int base_speed, int speed_step, BulletKind kind) {
  const int ft = e.fire_timer[s], x = e.x[s], y = e.y[s] + SPIRAL_DY;
  for (int side : {-1, 1})
    for (int k = 0; k < 3; ++k) enemy_fire(x, y, base_speed + speed_step * k, 256 + side * (2 * ft + 16 * k), kind, 0, 1);
}
void ring(int x, int y, int n, int speed, BulletKind kind) {
  for (int k = 0; k < n; ++k) enemy_fire(x, y, speed, (1024 / n) * k, kind, 0, 1);
}

// The flagship a part hangs from (up to LINKS + 1 parents up), or -1.
int flagship_of(const ObjectPool& e, int s) {
  int b = s;
  for (int hops = 0; hops <= LINKS + 1; ++hops) {
    const int p = e.parent[b];
    if (p < 0 || p >= ENEMY_SLOTS || e.group[p] != e.group[s] || e.state[p] == STATE_FREE) return -1;
    b = p;
    if (e.kind[b] == 290) return b;
  }
  return -1;
}
bool flagship_fighting(const ObjectPool& e, int s, int from_phase) {
  const int b = flagship_of(e, s);
  return b >= 0 && e.state[b] == STATE_ACTIVE && e.phase[b] >= from_phase;
}
}  // namespace

void type_290_end_boss(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] -= START_ABOVE;
      e.ax[s] = sign(ship_x(w) - e.x[s]);
      e.angle[s] = e.draw_angle[s] = ANGLE_DOWN;
      new_group(e, s);
      clear_children(e, s);
      spawn_child_enemy(e, 291, s, 1, POD_PORT, 0);
      spawn_child_enemy(e, 291, s, 1, POD_STARBOARD, 0);
      play_beats(flagship_beats, ARRIVAL, 0);
      boss_arrive(1, true);
      return;
    case STATE_DYING: boss_death_step(e, s, w.bullets); return;
    case STATE_ACTIVE: break;
    default: return;
  }
  e.draw_angle[s] = wrap_angle(e.angle[s] - 256);
  const int phase = e.phase[s], a = e.age[s];
  switch (phase) {
    case ARRIVAL: break;
    case DESCENT: glide(e, s, e.x[s], 0, 8, 128, 32, 4096); break;
    case SPIRALS: {
      const int tx = ship_x(w) + ((a / 64) % 2 == 0 ? 128 : -128) * PX;
      steer(e, s, tx, 128 * PX, 32, 32, 1024, 1024);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 1024;
      const int ft = e.fire_timer[s];
      if (ft % 16 == 0) spirals(e, s, 32, 2, GREEN_BALL);
      if (a >= GREAT_RING_FROM && ft % 512 == 0) {
        play_effect(SLOT_SHOT_6);
        ring(e.x[s], e.y[s] + RING_DY, 32, 48, SIDE_DROP_ORB);
      }
      break;
    }
    default: {
      const int tx = ship_x(w) + ((a / 64) % 2 == 0 ? 64 : -64) * PX;
      steer(e, s, tx, 160 * PX, 32, 32, 1024, 1024);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 1024;
      const int ft = e.fire_timer[s], x = e.x[s], y = e.y[s] + RING_DY;
      if (ft % 32 == 0) spirals(e, s, 40, 4, HOMING_ARROW);
      if (a >= EIGHTS_FROM && ft % 256 == 0) {
        play_effect(SLOT_SHOT_6);
        const int aim = aim_at_ship(w, e.x[s], e.y[s]);
        for (int k = 0; k < 8; ++k) enemy_fire(x, y, 16, aim + 128 * k, RING_CASTER_ORB, 0, 1);
      }
      if (a >= FAST_RINGS_FROM && ft % 16 == 0) {
        play_effect(SLOT_SHOT_5);
        ring(x, y, 32, 64, RED_BALL);
      }
      break;
    }
  }
  if (phase_over(flagship_phases, phase, a, false)) {
    enter_phase(e, s, phase_row(flagship_phases, phase).next);
    return;
  }
  e.age[s] += 1;
}

// ---- Parts --------------------------------------------------------------------------------

// Pendulum pod: hangs 64 pixels below its pivot on the flagship's flank and swings either way
// (the two pods opposite ways); full on its first frame only. From the flagship's spirals on,
// an aimed fan of five every 96 frames (the pods half a cycle apart), and in the storm a ring
// of twelve every 192. It carries a chain of four links.
void type_291_pendulum_pod(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  const int side = child_index(e, s) == POD_PORT ? -1 : 1;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.mirror[s] = child_index(e, s);
      e.hp[s] = e.hp_max[s];
      e.hit_class[s] = HIT_SOLID;
      e.fire_timer[s] = child_index(e, s) * (POD_FAN_PERIOD / 2);
      e.angle[s] = ANGLE_DOWN;
      clear_children(e, s);
      spawn_child_enemy(e, 292, s, 1, 0, 0);
      [[fallthrough]];
    case STATE_ACTIVE: {
      const int b = e.parent[s];
      if (b < 0 || b >= ENEMY_SLOTS || e.kind[b] != 290 || e.state[b] != STATE_ACTIVE) {
        die_without_reward(e, s);  // the flagship is gone or going down
        break;
      }
      const int a = e.age[s] += 1;
      e.angle[s] = wrap_angle(ANGLE_DOWN - side * SWING * sin_of(SWING_RATE * a) / 128);
      e.draw_angle[s] = wrap_angle(e.angle[s] - ANGLE_DOWN);
      e.x[s] = muzzle_x(e.x[b] + side * PIVOT_DX, POD_DIST, e.angle[s]);
      e.y[s] = muzzle_y(e.y[b] + PIVOT_DY, POD_DIST, e.angle[s]);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % POD_RING_PERIOD;
      const int ft = e.fire_timer[s];
      if (e.phase[b] >= SPIRALS && ft % POD_FAN_PERIOD == 0 && !ship_within(w, s, 96)) {
        play_effect(SLOT_SHOT_2);
        const int aim = aim_at_ship(w, e.x[s], e.y[s]);
        for (int k = -2; k <= 2; ++k) enemy_fire(e.x[s], e.y[s], 24, aim + 24 * k, RED_ARROW, 0, 1);
      }
      if (e.phase[b] >= STORM && ft == POD_RING_PERIOD / 4) {
        play_effect(SLOT_SHOT_1);
        ring(e.x[s], e.y[s], 12, 20, GREEN_BALL);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Pendulum link: hangs below the pod (or the link above), easing toward its heading, so the
// chain whips as the pod swings. The tip throws a ring of eight every 128 frames once the
// flagship fights. A link shot away takes the links below it.
void type_292_pendulum_link(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& below = e.reg30[s];  // links still to come after this one
  switch (e.state[s]) {
    case STATE_STARTING: {
      e.state[s] = STATE_ACTIVE;
      const int p = e.parent[s];
      below = e.kind[p] == 292 ? e.reg30[p] - 1 : LINKS - 1;
      e.angle[s] = e.angle[p];
      e.fire_timer[s] = 32 * below + 16 * child_index(e, p);
      clear_children(e, s);
      if (below > 0) spawn_child_enemy(e, 292, s, 1, 0, 0);
      break;
    }
    case STATE_ACTIVE: {
      if (follow_parent(e, s, true)) break;
      const int p = e.parent[s];
      if (flagship_of(e, s) < 0 || e.state[p] != STATE_ACTIVE) {
        die_without_reward(e, s);
        break;
      }
      const int d = angle_diff(e.angle[s], e.angle[p]);
      e.angle[s] = wrap_angle(e.angle[s] + clamp(-LINK_TURN, d, LINK_TURN));
      const int dist = e.kind[p] == 292 ? LINK_DIST : FIRST_LINK_DIST;
      e.x[s] = muzzle_x(e.x[p], dist, e.angle[s]);
      e.y[s] = muzzle_y(e.y[p], dist, e.angle[s]);
      e.draw_angle[s] = wrap_angle(e.angle[s] - ANGLE_DOWN);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % TIP_RING_PERIOD;
      if (below == 0 && flagship_fighting(e, s, SPIRALS) && e.fire_timer[s] == 0 && !ship_within(w, s, 96)) {
        play_effect(SLOT_SHOT_1);
        ring(e.x[s], e.y[s], 8, 16, GREEN_BALL);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

}  // namespace q4
