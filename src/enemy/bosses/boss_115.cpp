// Mid-stage boss 115 of stage 3, ミラ's storm ray, with its parts 116..119 and her escape
// craft 120.
//
// The ray comes down talking and then weaves over the ship for 2400 frames, always turning its
// nose toward it. Its prow 117 is the lock: once the prow has started dying the ray can be
// shot, and only then does it throw its great 128-bullet bursts (never while the ship is
// close). The two wing cannons 116 launch darts 118 that home for a moment and then fly
// straight; the tail 119, five links that swing behind it, fires from its tip. When its time
// is up the ray flies off along its nose. Shot down, it tumbles away and ミラ escapes in 120.
#include <cstdlib>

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

namespace q4 {

namespace {

enum RayChild : int {
  WING_LEFT = stage3::RAY_WING_LEFT,
  WING_RIGHT = stage3::RAY_WING_RIGHT,
  PROW = stage3::RAY_PROW,
  TAIL = stage3::RAY_TAIL,
};
enum RayPhase : int { ARRIVAL = 0, DESCENT = 1, FIGHT = 2, DEPART = 3 };

constexpr PhaseRow ray_phases[] = {
    {ARRIVAL, PhaseEnd::AGE, 181, DESCENT},
    {DESCENT, PhaseEnd::AGE, 181, FIGHT},
    // Opens (hit class 10) once its prow 117, still in its group, has started dying.
    {FIGHT, PhaseEnd::AGE, 2401, DEPART},
    {DEPART, PhaseEnd::LEAVES, 0, DEPART},  // freed with its group once off the map
};
constexpr StoryBeat ray_beats[] = {
    {ARRIVAL, 30, Cue::LINE_ABOVE, 16},
    {ARRIVAL, 60, Cue::PICTURES, 5},
    {DESCENT, 60, Cue::LINE_BELOW, 17},
    {DESCENT, 120, Cue::LINE_ABOVE, 18},
    {DYING, 61, Cue::LINE_ABOVE, 19},
};
constexpr int ESCAPE_FRAME = 2;   // dying frame on which 120 takes off
constexpr int DEATH_END = 121;    // dying frame of the final burst
constexpr int DEPART_COAST = 60;  // frames it keeps its velocity before it flies off
constexpr int DEPART_TOP_SPEED = 512;
constexpr int RAY_SCALE = stage3::RAY_SCALE * 65536;  // its picture: one enemy-sheet cell
constexpr int BURST_MUZZLE = 380;    // table units along its nose
constexpr int TURN_DEAD_ZONE = 4;    // it does not turn for less than this

// Where the parts sit (nose down); they turn with the ray.
constexpr const auto& mounts = stage3::storm_ray;
constexpr int TAIL_LINKS = stage3::RAY_TAIL_LINKS, TAIL_GAP = 8 * stage3::RAY_TAIL_GAP;  // table units
constexpr int TAIL_SWAY = 48, TAIL_TURN = 3;

// Wing cannons: a dart each every DART_PERIOD frames (the wings half a cycle apart), one of a
// wing's darts out at a time, and an aimed three between.
constexpr int DART_PERIOD = 150, DART_HOMING = 60, DART_TOP_SPEED = 64;

enum Seen : int { SEEN_PROW_DOWN = 1 };

// The offset of a mount for a carrier facing `angle`.
void turned(const Mount& m, int angle, int& ox, int& oy) {
  const int r = angle - ANGLE_DOWN;
  ox = 8 * (m.dx * cos_of(r) - m.dy * sin_of(r));
  oy = 8 * (m.dx * sin_of(r) + m.dy * cos_of(r));
}

// The ray a part belongs to (up to TAIL_LINKS parents up), or -1.
int ray_of(const ObjectPool& e, int s) {
  int b = s;
  for (int hops = 0; hops <= TAIL_LINKS; ++hops) {
    const int p = e.parent[b];
    if (p < 0 || p >= ENEMY_SLOTS || e.group[p] != e.group[s] || e.state[p] == STATE_FREE) return -1;
    b = p;
    if (e.kind[b] == 115) return b;
  }
  return -1;
}
bool ray_fighting(const ObjectPool& e, int s) {
  const int b = ray_of(e, s);
  return b >= 0 && e.state[b] == STATE_ACTIVE && e.phase[b] == FIGHT;
}
// A part on the ray: held at its turned mount, turned with the ray; armour until the fight.
bool ride_ray(ObjectPool& e, int s) {
  if (follow_parent(e, s, true)) return true;
  const int b = ray_of(e, s);
  if (b < 0) return false;
  if (const Mount* m = stage3::find_mount(mounts, e.kind[s], e.reg83[s])) {
    int ox, oy;
    turned(*m, e.angle[b], ox, oy);
    e.x[s] = e.x[b] + ox;
    e.y[s] = e.y[b] + oy;
  }
  e.draw_angle[s] = wrap_angle(e.angle[b] - ANGLE_DOWN);
  if (ray_fighting(e, s)) e.hit_class[s] = 10;
  return false;
}

// The great burst: 128 bullets from the nose in waves of speed and delay.
void ray_burst(ObjectPool& e, int s) {
  play_effect(SLOT_SHOT_3);
  const int x = muzzle_x(e.x[s], BURST_MUZZLE, e.angle[s]), y = muzzle_y(e.y[s], BURST_MUZZLE, e.angle[s]);
  for (int k = 0; k < 128; ++k)
    enemy_fire(x, y, 8 + 2 * std::abs(k % 16 - 8), 8 * k, PALE_PELLET, 16 - 2 * std::abs(k % 32 - 16), 1);
}
}  // namespace

void type_115_mid_boss(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& seen = e.reg20[s];
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] -= 128 * PX;
      e.ax[s] = sign(ship_x(w) - e.x[s]);
      e.angle[s] = e.draw_angle[s] = ANGLE_DOWN;
      e.scale[s] = RAY_SCALE;
      new_group(e, s);
      clear_children(e, s);
      spawn_child_enemy(e, 116, s, 1, WING_LEFT, 0);
      spawn_child_enemy(e, 116, s, 1, WING_RIGHT, 0);
      spawn_child_enemy(e, 117, s, 1, PROW, 0);
      spawn_child_enemy(e, 119, s, -1, TAIL, 0);
      stage_phase = 1;
      return;
    case STATE_DYING: {
      const int t = e.death_timer[s] += 1;
      if (t == 1) {
        play_effect(SLOT_BLAST);
        if (e.group[s] != 0) kill_group(e, s);
        e.vy[s] = 0;
      }
      if (t == ESCAPE_FRAME) {
        if (stage_phase == 1) stage_phase = 0;  // only its own hold is given back
        const int craft = spawn_child_enemy(e, 120, s, 1, 0, 0);
        // ミラ flies on her own: the ray's end must not take her craft with it.
        if (craft >= 0) new_group(e, craft);
      }
      play_beats(ray_beats, DYING, t);
      e.alpha[s] = clamp(0, e.alpha[s] - t / 2, 255);
      e.scale[s] = clamp(0, e.scale[s] - 128, 262140);
      e.draw_angle[s] = wrap_angle(e.draw_angle[s] + e.spin[s]);
      e.vy[s] += 32;
      move_by_velocity(e, s);
      if (t % 8 == 1 && t < 120) spark_burst(e, s);
      if (t >= DEATH_END) {
        explode(e.x[s], e.y[s], 48, 48, 0, 0, 0);
        play_effect(e.death_sound[s]);
        leave_with_group(e, s);
      }
      return;
    }
    case STATE_ACTIVE: break;
    default: return;
  }

  if (part_dying(e, s, child_slot(e, s, PROW), 117)) seen |= SEEN_PROW_DOWN;
  if (seen & SEEN_PROW_DOWN) e.hit_class[s] = 10;
  // It always turns its nose toward the ship.
  int32_t& off_aim = e.reg38[s];
  off_aim = angle_diff(e.angle[s], aim_at_ship(w, e.x[s], e.y[s]));
  if (std::abs(off_aim) > TURN_DEAD_ZONE) e.angle[s] = wrap_angle(e.angle[s] + sign(off_aim));
  e.draw_angle[s] = wrap_angle(e.angle[s] + 256);

  const int phase = e.phase[s], a = e.age[s];
  if (a > 0) play_beats(ray_beats, phase, a);
  switch (phase) {
    case ARRIVAL: e.hp[s] = e.hp_max[s]; break;
    case DESCENT: steer(e, s, ship_x(w), 128 * PX, 8, 128, 16, 4096); break;
    case FIGHT: {
      const int tx = ship_x(w) + ((a / 256) % 2 == 0 ? 128 : -128) * PX;
      const int ty = ((a / 128) % 2 == 0 ? 128 : 160) * PX;
      steer(e, s, tx, ty, 64, 64, 2048, 2048);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 128;
      if (e.fire_timer[s] == 0 && e.hit_class[s] == 10 && !ship_within(w, s, 64)) ray_burst(e, s);
      break;
    }
    default: {
      int32_t& speed = e.speed[s];
      if (a >= DEPART_COAST) {
        speed = speed + 1 < DEPART_TOP_SPEED ? speed + 1 : DEPART_TOP_SPEED;
        e.vx[s] = cos_of(e.angle[s]) * speed / 2;
        e.vy[s] = sin_of(e.angle[s]) * speed / 2;
      }
      move_by_velocity(e, s);
      if (off_map(e, s, 256 * PX, 128 * PX, 128 * PX)) {
        remove_group(e, s);
        stage_phase = 0;
        return;
      }
      break;
    }
  }
  if (phase_over(ray_phases, phase, a, false)) {
    enter_phase(e, s, phase_row(ray_phases, phase).next);
    return;
  }
  e.age[s] += 1;
}

// ---- Parts --------------------------------------------------------------------------------

// Wing cannon: in the fight, a dart every 150 frames (the wings half a cycle apart; one of its
// darts out at a time) and an aimed three half-way between.
void type_116_wing_cannon(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.mirror[s] = e.reg83[s] == WING_RIGHT ? 1 : 0;
      e.fire_timer[s] = e.reg83[s] * (DART_PERIOD / 2);
      clear_children(e, s);
      ride_ray(e, s);
      break;
    case STATE_ACTIVE: {
      if (ride_ray(e, s)) break;
      if (!ray_fighting(e, s)) break;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % DART_PERIOD;
      const int ft = e.fire_timer[s];
      if (ft == 0 && !part_active(e, s, child_slot(e, s, 0), 118)) {
        play_effect(SLOT_LATCH);
        spawn_child_enemy(e, 118, s, 1, 0, 0);
      }
      if (ft == DART_PERIOD / 2 && !ship_within(w, s, 96)) {
        play_effect(SLOT_SHOT_1);
        const int aim = aim_at_ship(w, e.x[s], e.y[s]);
        for (int k = -1; k <= 1; ++k) enemy_fire(e.x[s], e.y[s], 28, aim + 32 * k, RED_BALL, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// The prow: the ray's lock. In the fight, a string of five needles at the ship every 96
// frames, its direction taken at the first needle.
void type_117_prow(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.fire_timer[s] = 48;
      ride_ray(e, s);
      break;
    case STATE_ACTIVE: {
      if (ride_ray(e, s)) break;
      int32_t& aim = e.reg38[s];
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 96;
      const int ft = e.fire_timer[s];
      if (ft == 0) aim = aim_at_ship(w, e.x[s], e.y[s]);
      if (ray_fighting(e, s) && ft < 20 && ft % 4 == 0) {
        if (ft == 0) play_effect(SLOT_SHOT_5);
        enemy_fire(e.x[s], e.y[s], 40, aim, YELLOW_BALL, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Dart: leaves its wing sideways, homes on the ship for its first 60 frames (6 a frame at
// most), then flies straight on, speeding up, so a ship that moves late slips it.
void type_118_dart(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING: {
      e.state[s] = STATE_ACTIVE;
      const int p = e.parent[s];
      const int ray = p >= 0 && p < ENEMY_SLOTS ? e.parent[p] : -1;
      const int heading = ray >= 0 && ray < ENEMY_SLOTS ? e.angle[ray] : ANGLE_DOWN;
      e.angle[s] = wrap_angle(heading + (e.mirror[p] ? -192 : 192));
      e.speed[s] = 32;
      break;
    }
    case STATE_ACTIVE: {
      const int a = e.age[s] += 1;
      if (a <= DART_HOMING) {
        const int d = angle_diff(e.angle[s], aim_at_ship(w, e.x[s], e.y[s]));
        e.angle[s] = wrap_angle(e.angle[s] + clamp(-6, d, 6));
        e.speed[s] = clamp(16, e.speed[s] - 1, DART_TOP_SPEED);
      } else {
        e.speed[s] = clamp(16, e.speed[s] + 1, DART_TOP_SPEED);
      }
      e.draw_angle[s] = e.angle[s];
      e.vx[s] = e.speed[s] * cos_of(e.angle[s]);
      e.vy[s] = e.speed[s] * sin_of(e.angle[s]);
      move_by_velocity(e, s);
      animate(e, s, 3, 2);
      if (off_map(e, s, 64 * PX, 64 * PX, 64 * PX)) e.state[s] = STATE_FREE;
      break;
    }
    case STATE_DYING:
      // It pops: a small ring of fragments, then the short sequence.
      if (e.death_timer[s] == 0) explode(e.x[s], e.y[s], 8, 8, 0, 0, 0);
      dying_short(w, s);
      break;
  }
}

// Tail link: five of them trail behind the ray, each easing toward the heading of the one
// before (3 a frame at most), so the tail swings as the ray turns; the root sways a little.
// The tip throws an aimed three every 90 frames of the fight. A link shot away takes the
// links behind it.
void type_119_tail_link(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& behind = e.reg30[s];  // links still to come after this one
  switch (e.state[s]) {
    case STATE_STARTING: {
      e.state[s] = STATE_ACTIVE;
      const int p = e.parent[s];
      behind = e.kind[p] == 119 ? e.reg30[p] - 1 : TAIL_LINKS - 1;
      e.angle[s] = e.kind[p] == 119 ? e.angle[p] : wrap_angle(e.angle[p] + 512);
      e.fire_timer[s] = 45;
      clear_children(e, s);
      if (behind > 0) spawn_child_enemy(e, 119, s, -1, 0, 0);
      break;
    }
    case STATE_ACTIVE: {
      if (follow_parent(e, s, true)) break;
      const int p = e.parent[s], ray = ray_of(e, s);
      if (ray < 0) break;
      const int a = e.age[s] += 1;
      int ax = e.x[p], ay = e.y[p], target = e.angle[p];
      if (p == ray) {
        int ox, oy;
        turned(*stage3::find_mount(mounts, 119, TAIL), e.angle[ray], ox, oy);
        ax += ox;
        ay += oy;
        target = e.angle[ray] + 512 + TAIL_SWAY * sin_of(a * 6) / 128;
      }
      const int d = angle_diff(e.angle[s], wrap_angle(target));
      e.angle[s] = wrap_angle(e.angle[s] + clamp(-TAIL_TURN, d, TAIL_TURN));
      e.x[s] = muzzle_x(ax, TAIL_GAP, e.angle[s]);
      e.y[s] = muzzle_y(ay, TAIL_GAP, e.angle[s]);
      e.draw_angle[s] = wrap_angle(e.angle[s] + 256);
      if (ray_fighting(e, s)) e.hit_class[s] = 10;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 90;
      if (behind == 0 && ray_fighting(e, s) && e.fire_timer[s] == 0 && !ship_within(w, s, 96)) {
        play_effect(SLOT_SHOT_2);
        const int aim = aim_at_ship(w, e.x[s], e.y[s]);
        for (int k = -1; k <= 1; ++k) enemy_fire(e.x[s], e.y[s], 20, aim + 40 * k, GREEN_BALL, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// ミラ's escape craft (from the ray and from end boss 250's second form): it cannot be shot,
// waits a second and climbs away to the left.
void type_120_escape_craft(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  constexpr int WAIT = 60;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.hit_class[s] = 1;
      e.layer[s] = 4;
      break;
    case STATE_ACTIVE:
      e.hp[s] = e.hp_max[s];
      animate(e, s, 3, 4);
      e.age[s] += 1;
      if (e.age[s] > WAIT) {
        e.vy[s] -= 28;
        e.vx[s] -= 12;
        move_by_velocity(e, s);
      }
      if (e.y[s] < (map_top - 128) * PX || off_map(e, s)) e.state[s] = STATE_FREE;
      break;
    case STATE_DYING: dying_large(w, s); break;
  }
}

}  // namespace q4
