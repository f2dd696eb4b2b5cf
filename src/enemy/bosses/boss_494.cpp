// End boss 494, the dome warden, with its keel 495, its wing batteries 496 with their
// outrigger guns 497, and its emitters 498.
//
// The warden can be shot from the moment it appears and fights by time alone: slow turning
// pairs, then the great 128-bullet rings from its circle with aimed nines, then the mirrored
// double spray. Its keel hangs below it, held full for its first 240 frames, then launches a
// heavy projectile straight down every 128 frames. Its other parts open one after another: the
// emitters with its first pattern, the wing batteries with its second, and each outrigger gun
// once its battery has fallen or the warden's last pattern begins. Shot down, it ends the
// stage. Mounts: stage5_parts.h.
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
enum WardenChild : int {
  KEEL = stage5::WARDEN_KEEL,
  BATTERY_PORT = stage5::WARDEN_BATTERY_PORT,
  BATTERY_STARBOARD = stage5::WARDEN_BATTERY_STARBOARD,
  EMITTER_PORT = stage5::WARDEN_EMITTER_PORT,
  EMITTER_STARBOARD = stage5::WARDEN_EMITTER_STARBOARD,
};
enum WardenPhase : int { ARRIVAL = 0, DESCENT = 1, PAIRS = 2, RINGS = 3, SPRAY = 4 };
constexpr PhaseRow warden_phases[] = {
    {ARRIVAL, PhaseEnd::AGE, 61, DESCENT},
    {DESCENT, PhaseEnd::AGE, 241, PAIRS},
    {PAIRS, PhaseEnd::AGE, 1801, RINGS},
    {RINGS, PhaseEnd::AGE, 1801, SPRAY},
    {SPRAY, PhaseEnd::NEVER, 0, SPRAY},  // shot down: boss death sequence by the warden itself
};
constexpr StoryBeat warden_beats[] = {
    {ARRIVAL, 2, Cue::CUT_IN, 5},
};
constexpr int START_ABOVE = 256 * PX;
constexpr int MUZZLE_DY = stage5::WARDEN_MUZZLE_DY * PX, PAIR_DX = stage5::WARDEN_PAIR_DX * PX;
constexpr int CIRCLE = 8 * stage5::WARDEN_CIRCLE;  // table units
constexpr int PATTERN_WAIT = 121;                  // frames of phases 3 and 4 before they fire
constexpr const auto& mounts = stage5::warden;

// The keel.
constexpr int KEEL_OPEN_AGE = 240, KEEL_PERIOD = 128;
constexpr int KEEL_MUZZLE_DY = stage5::KEEL_MUZZLE_DY * PX;
// The other parts' guns.
constexpr int EMITTER_PERIOD = 96, BATTERY_PERIOD = 192, BATTERY_BURST = 36, OUTRIGGER_PERIOD = 80;

void glide(ObjectPool& e, int s, int tx, int ty, int step_x, int step_y, int limit_x, int limit_y) {
  e.ax[s] = sign(tx - e.x[s]);
  e.ay[s] = sign(ty - e.y[s]);
  e.vx[s] = clamp(-limit_x, e.vx[s] + e.ax[s] * step_x, limit_x);
  e.vy[s] = clamp(-limit_y, e.vy[s] + e.ay[s] * step_y, limit_y);
  move_by_velocity(e, s);
}

void aimed_nine(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  const int x = e.x[s], y = e.y[s] + MUZZLE_DY, aim = aim_at_ship(w, x, y);
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 3; ++k) enemy_fire(x, y, 40 - 2 * k, aim + 32 * j - 32, GREEN_BALL, k, 1);
}

void warden_fire(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  const int phase = e.phase[s], a = e.age[s], ft = e.fire_timer[s], x = e.x[s], y = e.y[s];
  if (phase == PAIRS) {
    if (ft == 0) {
      play_effect(SLOT_SHOT_3);
      enemy_fire(x - PAIR_DX, y + MUZZLE_DY, 8, 384, SPINNING_ORB, 4, 1);
      enemy_fire(x + PAIR_DX, y + MUZZLE_DY, 8, 128, SPINNING_ORB, 5, 1);
    }
    return;
  }
  if (a < PATTERN_WAIT) return;
  if (phase == RINGS) {
    if (ft == 0) {
      play_effect(SLOT_SHOT_3);
      for (int k = 0; k < 128; ++k)
        enemy_fire(muzzle_x(x, CIRCLE, 8 * k), muzzle_y(y, CIRCLE, 8 * k), 8 + 2 * std::abs(k % 16 - 8),
                   8 * k + 480, RED_ARROW, std::abs(k % 32 - 16), 1);
    }
  } else if (ft % 16 == 0) {
    play_effect(SLOT_SHOT_3);
    const int around = 4 * ft;
    const int px = muzzle_x(x, CIRCLE, around), py = muzzle_y(y, CIRCLE, around);
    const int qx = x - (px - x);
    for (int j = 0; j < 5; ++j)
      for (int k = 0; k < 5; ++k) {
        enemy_fire(px, py, 30 - k, 7 * ft + 48 * j + 2 * k + 160, RED_ARROW, 0, 1);
        enemy_fire(qx, py, 30 - k, 352 - 7 * ft - 48 * j - 2 * k, RED_ARROW, 0, 1);
      }
  }
  if (ft % 32 == 0) aimed_nine(w, s);
}

// The warden a part belongs to (up to two parents up), or -1.
int warden_of(const ObjectPool& e, int s) {
  int b = s;
  for (int hops = 0; hops < 2; ++hops) {
    const int p = e.parent[b];
    if (p < 0 || p >= ENEMY_SLOTS || e.group[p] != e.group[s] || e.state[p] == STATE_FREE) return -1;
    b = p;
    if (e.kind[b] == 494) return b;
  }
  return -1;
}
// A part on the warden: on its mount, and dying (worth nothing) as soon as the warden is no
// longer fighting; true then. Shut (hit class 1, kept full) until `open`.
bool ride_warden(ObjectPool& e, int s, bool open) {
  const int b = warden_of(e, s);
  if (b < 0 || e.state[b] != STATE_ACTIVE) {
    die_without_reward(e, s);
    return true;
  }
  const int p = e.parent[s];
  e.x[s] = e.x[p] + e.tx[s];
  e.y[s] = e.y[p] + e.ty[s];
  if (open) {
    e.hit_class[s] = HIT_SOLID;
  } else {
    e.hit_class[s] = HIT_NONE;
    e.hp[s] = e.hp_max[s];
  }
  return false;
}
int warden_phase(const ObjectPool& e, int s) {
  const int b = warden_of(e, s);
  return b >= 0 ? e.phase[b] : -1;
}
}  // namespace

void type_494_end_boss(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] -= START_ABOVE;
      e.ax[s] = sign(ship_x(w) - e.x[s]);
      e.angle[s] = e.draw_angle[s] = ANGLE_DOWN;
      new_group(e, s);
      clear_children(e, s);
      spawn_child_enemy(e, 495, s, 1, KEEL, 0);
      spawn_child_enemy(e, 496, s, 1, BATTERY_PORT, 0);
      spawn_child_enemy(e, 496, s, 1, BATTERY_STARBOARD, 0);
      spawn_child_enemy(e, 498, s, -1, EMITTER_PORT, 0);
      spawn_child_enemy(e, 498, s, -1, EMITTER_STARBOARD, 0);
      boss_arrive(1, true);
      return;
    case STATE_DYING: boss_death_step(e, s, w.bullets); return;
    case STATE_ACTIVE: break;
    default: return;
  }
  e.draw_angle[s] = 0;
  const int phase = e.phase[s], a = e.age[s];
  if (a > 0) play_beats(warden_beats, phase, a);
  switch (phase) {
    case ARRIVAL: break;
    case DESCENT: glide(e, s, ship_x(w), 128 * PX, 8, 64, 16, 3072); break;
    default: {
      steer(e, s, ship_x(w), 128 * PX, 16, 16, 512, 1024);
      const int clock = phase == PAIRS ? 320 : phase == RINGS ? 128 : 512;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % clock;
      warden_fire(w, s);
      break;
    }
  }
  if (phase_over(warden_phases, phase, a, false)) {
    enter_phase(e, s, phase_row(warden_phases, phase).next);
    return;
  }
  e.age[s] += 1;
}

// ---- Parts --------------------------------------------------------------------------------

// Keel: hangs 128 pixels below the warden; open (hit class 10) at once but held full through
// its first 240 frames, then a heavy projectile straight down every 128 frames.
void type_495_keel(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      [[fallthrough]];
    case STATE_ACTIVE: {
      if (ride_warden(e, s, true)) break;
      const int a = e.age[s] += 1;
      if (a <= KEEL_OPEN_AGE) {
        e.hp[s] = e.hp_max[s];
        break;
      }
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 256;
      if (e.fire_timer[s] % KEEL_PERIOD == 0) {
        play_effect(SLOT_SHOT_4);
        launch_missile(e.x[s], e.y[s] + KEEL_MUZZLE_DY, 8, ANGLE_DOWN, 3, 0, 640, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Wing battery: opens with the warden's rings; from then on a turning cross of needles every
// 6 frames for 36 frames of every 192 (the two batteries turning opposite ways). It carries its
// outrigger gun.
void type_496_wing_battery(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      e.mirror[s] = child_index(e, s) == BATTERY_STARBOARD ? 1 : 0;
      e.spin[s] = e.mirror[s] ? -6 : 6;
      e.fire_timer[s] = (child_index(e, s) - BATTERY_PORT) * (BATTERY_PERIOD / 2);
      clear_children(e, s);
      spawn_child_enemy(e, 497, s, 1, 0, 0);
      [[fallthrough]];
    case STATE_ACTIVE: {
      const bool open = warden_phase(e, s) >= RINGS;
      if (ride_warden(e, s, open)) break;
      e.angle[s] = wrap_angle(e.angle[s] + e.spin[s]);
      e.draw_angle[s] = e.angle[s];
      e.fire_timer[s] = (e.fire_timer[s] + 1) % BATTERY_PERIOD;
      const int ft = e.fire_timer[s];
      if (open && ft < BATTERY_BURST && ft % 6 == 0) {
        if (ft == 0) play_effect(SLOT_SHOT_2);
        for (int k = 0; k < 4; ++k) enemy_fire(e.x[s], e.y[s], 24, e.angle[s] + 256 * k, BLUE_BALL, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Outrigger gun: on the outer end of its battery; opens once the battery has fallen (it then
// holds its place on the warden) or the warden's spray begins, and throws a string of three
// needles at the ship every 80 frames from the rings on.
void type_497_outrigger_gun(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& battery_down = e.reg38[s];
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      e.mirror[s] = carrier_index_of(e, s) == BATTERY_STARBOARD ? 1 : 0;
      e.fire_timer[s] = 40 * e.mirror[s];
      [[fallthrough]];
    case STATE_ACTIVE: {
      const int p = e.parent[s];
      const bool battery = p >= 0 && p < ENEMY_SLOTS && e.kind[p] == 496 && e.group[p] == e.group[s] &&
                           e.state[p] == STATE_ACTIVE;
      if (!battery_down && !battery) {
        // The battery has fallen: the gun keeps its place on the warden itself.
        const int b = warden_of(e, s);
        if (b >= 0 && e.parent[p] == b) {
          e.tx[s] += e.tx[p];  // the battery's mount on the warden and its own on the battery
          e.ty[s] += e.ty[p];
          e.parent[s] = b;
        }
        battery_down = 1;
      }
      const int phase = warden_phase(e, s);
      if (ride_warden(e, s, battery_down || phase >= SPRAY)) break;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % OUTRIGGER_PERIOD;
      if (phase >= RINGS && e.fire_timer[s] == 0 && !ship_within(w, s, 64)) {
        play_effect(SLOT_SHOT_5);
        const int aim = aim_at_ship(w, e.x[s], e.y[s]);
        for (int k = 0; k < 3; ++k) enemy_fire(e.x[s], e.y[s], 44 - 4 * k, aim, YELLOW_BALL, 2 * k, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Emitter: below the warden's shoulders; opens with its slow pairs and fires an aimed pair of
// slugs every 96 frames (the two half a cycle apart).
void type_498_emitter(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      seat_part(e, s, mounts);
      e.mirror[s] = child_index(e, s) == EMITTER_STARBOARD ? 1 : 0;
      e.fire_timer[s] = e.mirror[s] * (EMITTER_PERIOD / 2);
      [[fallthrough]];
    case STATE_ACTIVE: {
      const bool open = warden_phase(e, s) >= PAIRS;
      if (ride_warden(e, s, open)) break;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % EMITTER_PERIOD;
      if (open && e.fire_timer[s] == 0 && !ship_within(w, s, 64)) {
        play_effect(SLOT_SHOT_1);
        const int aim = aim_at_ship(w, e.x[s], e.y[s]);
        for (int k = -1; k <= 1; k += 2) enemy_fire(e.x[s], e.y[s], 32, aim + 10 * k, BURSTING_ORB, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

}  // namespace q4
