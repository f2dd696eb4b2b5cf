// Mid-stage boss 43 of stage 5, the deck dreadnought, with its parts 44..49 and the burning
// debris 50 of its wreck.
//
// The dreadnought crawls up the hangar deck from below the screen, nose first, and hunts the
// ship for 1800 frames while its parts fire: the bow gun 44 lobs heavy shells 49 that burst
// into rings unless shot, the crane deck 45 launches projectiles and swings its crane arm 46
// with the crane gun 47 at its tip, and the two side turrets 48 spin out crosses. Then it
// takes the stage, turns about to face the ship and, no longer armoured, fights with its own
// guns for another 1800 frames before it crawls back down the deck. Shot down, it burns on the
// deck and scatters debris. Mounts: stage5_parts.h.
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

enum DreadnoughtChild : int {
  BOW_GUN = stage5::DREADNOUGHT_BOW_GUN,
  CRANE_DECK = stage5::DREADNOUGHT_CRANE_DECK,
  TURRET_PORT = stage5::DREADNOUGHT_TURRET_PORT,
  TURRET_STARBOARD = stage5::DREADNOUGHT_TURRET_STARBOARD,
};
enum DreadnoughtPhase : int { WAITING = 0, CLIMB = 1, HUNT = 2, TURN_ABOUT = 3, BROADSIDE = 4, RETREAT = 5 };

constexpr PhaseRow dreadnought_phases[] = {
    {WAITING, PhaseEnd::AGE, 61, CLIMB},
    {CLIMB, PhaseEnd::AGE, 181, HUNT},
    {HUNT, PhaseEnd::AGE, 1801, TURN_ABOUT},        // stage_phase 1 and the cut-in
    {TURN_ABOUT, PhaseEnd::AGE, 241, BROADSIDE},    // hit class 2: it can be shot from here
    {BROADSIDE, PhaseEnd::AGE, 1801, RETREAT},      // stage_phase 0
    {RETREAT, PhaseEnd::LEAVES, 0, RETREAT},        // freed with its group 800 pixels below the map
};
constexpr StoryBeat dreadnought_beats[] = {
    {TURN_ABOUT, ON_ENTRY, Cue::CUT_IN, 5},
};
constexpr int START_Y = 640 * PX;  // below the bottom of the screen
constexpr int HUNT_RETARGET = 64;
constexpr int DEBRIS = 32;         // burning debris scattered on dying frame 2
constexpr int DEBRIS_FRAME = 2, WRECK_BLAST = 90;
constexpr int RETREAT_BELOW = 800 * PX, WRECK_BELOW = 400 * PX;

constexpr const auto& mounts = stage5::dreadnought;
constexpr int MUZZLE_DIST = 8 * stage5::DREADNOUGHT_MUZZLE_REACH, MUZZLE_TURN = stage5::DREADNOUGHT_MUZZLE_TURN;
constexpr int BOW_DIST = 8 * stage5::DREADNOUGHT_BOW_REACH;
constexpr int ARM_DIST = 8 * stage5::CRANE_ARM_REACH, CRANE_GUN_DIST = 8 * stage5::CRANE_GUN_REACH;

// The parts' guns.
constexpr int SHELL_PERIOD = 150, SHELL_SPEED = 24, SHELL_FUSE = 60;
constexpr int MISSILE_PERIOD = 200, CRANE_GUN_PERIOD = 64, CROSS_PERIOD = 128;
constexpr int SOCKET_END = 61;  // the dying frame on which a gun blown off its socket is gone

// The offset of a mount for a carrier facing `angle` (mounts are given nose down).
void turned(const Mount& m, int angle, int& ox, int& oy) {
  const int r = angle - ANGLE_DOWN;
  ox = 8 * (m.dx * cos_of(r) - m.dy * sin_of(r));
  oy = 8 * (m.dx * sin_of(r) + m.dy * cos_of(r));
}

// The dreadnought a part belongs to (up to three parents up), or -1.
int dreadnought_of(const ObjectPool& e, int s) {
  int b = s;
  for (int hops = 0; hops < 3; ++hops) {
    const int p = e.parent[b];
    if (p < 0 || p >= ENEMY_SLOTS || e.group[p] != e.group[s] || e.state[p] == STATE_FREE) return -1;
    b = p;
    if (e.kind[b] == 43) return b;
  }
  return -1;
}
// Its parts fire from the hunt until it retreats; before that they are armour.
bool dreadnought_fighting(const ObjectPool& e, int s) {
  const int b = dreadnought_of(e, s);
  return b >= 0 && e.state[b] == STATE_ACTIVE && e.phase[b] >= HUNT && e.phase[b] <= BROADSIDE;
}
// A part on the hull: held at its turned mount, armoured (and kept full) until the hunt.
bool ride_hull(ObjectPool& e, int s) {
  if (follow_parent(e, s, true)) return true;
  const int b = dreadnought_of(e, s);
  if (b < 0) return false;
  if (const Mount* m = stage5::find_mount(mounts, e.kind[s], e.reg83[s])) {
    int ox, oy;
    turned(*m, e.angle[b], ox, oy);
    e.x[s] = e.x[b] + ox;
    e.y[s] = e.y[b] + oy;
  }
  if (e.state[b] == STATE_ACTIVE && e.phase[b] < HUNT) {
    e.hp[s] = e.hp_max[s];
    e.hit_class[s] = HIT_NONE;
  } else {
    e.hit_class[s] = HIT_SHOOTABLE;
  }
  return false;
}
// A gun blown off its socket: it stays on the hull, burning, and bursts on frame 61.
void socket_dying(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  const int t = e.death_timer[s] += 1;
  if (t == 1) {
    play_effect(e.death_sound[s]);
    explode(e.x[s], e.y[s], 16, 16, 0, 0, 0);
    e.points[s] = 0;
  }
  const int b = dreadnought_of(e, s);
  if (b >= 0) {
    if (const Mount* m = stage5::find_mount(mounts, e.kind[s], e.reg83[s])) {
      int ox, oy;
      turned(*m, e.angle[b], ox, oy);
      e.x[s] = e.x[b] + ox;
      e.y[s] = e.y[b] + oy;
    }
  } else {
    move_with_map(w, e, s);
  }
  e.anim_frame[s] = 1;
  e.scale[s] = clamp(0, e.scale[s] - 256, 65536);
  if (t % 4 == 1 && t < SOCKET_END) spark_burst(e, s);
  if (t >= SOCKET_END) {
    explode(e.x[s], e.y[s], 24, 32, 0, 0, 0);
    play_effect(e.death_sound[s]);
    e.hp[s] = e.state[s] = e.group[s] = 0;
  }
}

void broadside_fire(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  const int ft = e.fire_timer[s], x = e.x[s], y = e.y[s], angle = e.angle[s];
  if (ft % 12 == 0) {
    play_effect(SLOT_SHOT_1);
    for (int side : {-1, 1}) {
      const int muzzle = angle - side * MUZZLE_TURN;
      const int mx = muzzle_x(x, MUZZLE_DIST, muzzle), my = muzzle_y(y, MUZZLE_DIST, muzzle);
      for (int k = 0; k < 5; ++k)
        enemy_fire(mx, my, 16 + k, 256 + side * (16 * k + 16 * ((ft / 4) % 64)), BLUE_BALL, 0, 1);
    }
  }
  if (ft % 256 == 0) {
    play_effect(SLOT_SHOT_4);
    enemy_fire(muzzle_x(x, 480, angle), muzzle_y(y, 480, angle), 8, angle, SIDE_DROP_ORB, 0, 1);
  }
  if (ft % 256 == 128)
    for (int side : {-1, 1}) {
      play_effect(SLOT_SHOT_5);
      const int muzzle = angle - side * MUZZLE_TURN;
      const int mx = muzzle_x(x, MUZZLE_DIST, muzzle), my = muzzle_y(y, MUZZLE_DIST, muzzle);
      for (int j = 0; j < 16; ++j) enemy_fire(mx, my, 40, 64 * j, HOMING_ARROW, 0, 1);
    }
}
}  // namespace

void type_43_mid_boss(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] = START_Y;
      e.angle[s] = ANGLE_UP;
      e.draw_angle[s] = wrap_angle(e.angle[s] + 256);
      new_group(e, s);
      clear_children(e, s);
      spawn_child_enemy(e, 44, s, -1, BOW_GUN, -2);
      spawn_child_enemy(e, 45, s, -1, CRANE_DECK, -4);
      spawn_child_enemy(e, 48, s, 1, TURRET_PORT, 0);
      spawn_child_enemy(e, 48, s, 1, TURRET_STARBOARD, 0);
      return;
    case STATE_DYING: {
      // A burning wreck on the deck, scattering debris.
      const int t = e.death_timer[s] += 1;
      e.layer[s] = LAYER_WRECK;
      e.anim_frame[s] = 1;
      move_with_map(w, e, s);
      if (t == 1) {
        play_effect(SLOT_BLAST);
        if (e.group[s] != 0) kill_group(e, s);
      }
      if (t == DEBRIS_FRAME) {
        if (stage_phase == 1) stage_phase = 0;  // only its own hold is given back
        for (int k = 0; k < DEBRIS; ++k) spawn_child_enemy(e, 50, s, 1, k, 0);
      }
      if (t % 4 == 1 && t < WRECK_BLAST) spark_burst(e, s);
      if (t == WRECK_BLAST) {
        explode(e.x[s], e.y[s], 48, 48, 0, 0, 0);
        play_effect(e.death_sound[s]);
      }
      if (e.y[s] > (long long)map_bottom * PX + WRECK_BELOW) leave_with_group(e, s);
      return;
    }
    case STATE_ACTIVE: break;
    default: return;
  }

  move_with_map(w, e, s);
  const int phase = e.phase[s], a = e.age[s];
  switch (phase) {
    case WAITING: break;
    case CLIMB: steer(e, s, ship_x(w), 128 * PX, 8, 256, 1024, 1024); break;
    case HUNT: {
      if (a % HUNT_RETARGET == 0) {
        e.tx[s] = ship_x(w);
        e.ty[s] = 6 * shuffle(a / 13) * PX;
      }
      turn_toward(e.angle[s], angle_to(e.x[s], e.y[s], e.tx[s], e.ty[s] - 480 * PX), 1);
      steer(e, s, e.tx[s], e.ty[s], 64, 64, 1000, 2000);
      break;
    }
    case TURN_ABOUT:
      turn_toward(e.angle[s], angle_to(e.x[s], e.y[s], 0, 1024 * PX), 2);
      steer(e, s, 0, 128 * PX, 64, 64, 1000, 1100);
      break;
    case BROADSIDE:
      turn_toward(e.angle[s], aim_at_ship(w, e.x[s], e.y[s]), 1);
      steer(e, s, ship_x(w), 160 * PX, 64, 64, 1600, 1024);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 512;
      broadside_fire(w, s);
      break;
    default:
      turn_toward(e.angle[s], angle_to(e.x[s], e.y[s], ship_x(w), 1600 * PX), 1);
      steer(e, s, ship_x(w), 1600 * PX, 64, 64, 1000, 1000);
      if (e.y[s] > (long long)map_bottom * PX + RETREAT_BELOW) {
        remove_group(e, s);
        return;
      }
      break;
  }
  e.draw_angle[s] = wrap_angle(e.angle[s] + 256);
  if (phase_over(dreadnought_phases, phase, a, false)) {
    const int next = phase_row(dreadnought_phases, phase).next;
    enter_phase(e, s, next);
    if (next == TURN_ABOUT) stage_phase = 1;
    if (next == BROADSIDE) e.hit_class[s] = HIT_SHOOTABLE;
    if (next == RETREAT && stage_phase == 1) stage_phase = 0;
    play_beats(dreadnought_beats, next, ON_ENTRY);
    return;
  }
  e.age[s] += 1;
}

// ---- Parts --------------------------------------------------------------------------------

// Bow gun: turns after the ship on its own and, from the hunt on, lobs a heavy shell every 150
// frames and an aimed pair of slugs half-way between. Blown off, it burns in its socket.
void type_44_bow_gun(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.angle[s] = ANGLE_DOWN;
      clear_children(e, s);
      ride_hull(e, s);
      break;
    case STATE_ACTIVE: {
      if (ride_hull(e, s)) break;
      turn_toward(e.angle[s], aim_at_ship(w, e.x[s], e.y[s]), 2);
      e.draw_angle[s] = wrap_angle(e.angle[s] - ANGLE_DOWN);
      if (!dreadnought_fighting(e, s)) break;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % SHELL_PERIOD;
      const int ft = e.fire_timer[s];
      if (ft == 0 && !ship_within(w, s, 96)) {
        play_effect(SLOT_SHOT_4);
        const int shell = spawn_child_enemy(e, 49, s, 1, 0, 0);
        if (shell >= 0) {
          e.angle[shell] = e.angle[s];
          e.x[shell] = muzzle_x(e.x[s], 256, e.angle[s]);
          e.y[shell] = muzzle_y(e.y[s], 256, e.angle[s]);
        }
      }
      if (ft == SHELL_PERIOD / 2 && !ship_within(w, s, 96)) {
        play_effect(SLOT_SHOT_2);
        const int aim = aim_at_ship(w, e.x[s], e.y[s]);
        for (int k = -1; k <= 1; k += 2) enemy_fire(e.x[s], e.y[s], 40, aim + 12 * k, BURSTING_ORB, 0, 1);
      }
      break;
    }
    case STATE_DYING: socket_dying(w, s); break;
  }
}

// Crane deck: astern; makes the crane arm and, from the hunt on, launches two projectiles at
// the ship's sides every 200 frames. Blown off, it burns in its socket and takes the crane.
void type_45_crane_deck(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.fire_timer[s] = MISSILE_PERIOD / 2;
      clear_children(e, s);
      ride_hull(e, s);
      spawn_child_enemy(e, 46, s, 1, 0, 0);
      break;
    case STATE_ACTIVE: {
      if (ride_hull(e, s)) break;
      const int b = dreadnought_of(e, s);
      if (b >= 0) e.draw_angle[s] = e.draw_angle[b];
      if (!dreadnought_fighting(e, s)) break;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % MISSILE_PERIOD;
      if (e.fire_timer[s] == 0 && !ship_within(w, s, 128)) {
        play_effect(SLOT_LATCH);
        const int aim = aim_at_ship(w, e.x[s], e.y[s]);
        for (int k = -1; k <= 1; k += 2) launch_missile(e.x[s], e.y[s], 4, aim + 48 * k, 1, 0, 40, 1);
      }
      break;
    }
    case STATE_DYING: socket_dying(w, s); break;
  }
}

// Crane arm: swings either way around the beam (out to the side), 40 pixels out from the deck,
// and carries the crane gun at its tip.
void type_46_crane_arm(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      clear_children(e, s);
      spawn_child_enemy(e, 47, s, 1, 0, 0);
      [[fallthrough]];
    case STATE_ACTIVE: {
      if (follow_parent(e, s, true)) break;
      const int deck = e.parent[s], b = dreadnought_of(e, s);
      if (b < 0 || deck < 0) break;
      const int a = e.age[s] += 1;
      e.angle[s] = wrap_angle(e.angle[b] + 256 + stage5::CRANE_SWING * sin_of(3 * a) / 128);
      e.draw_angle[s] = wrap_angle(e.angle[s] - ANGLE_DOWN);
      e.x[s] = muzzle_x(e.x[deck], ARM_DIST, e.angle[s]);
      e.y[s] = muzzle_y(e.y[deck], ARM_DIST, e.angle[s]);
      if (e.phase[b] < HUNT) e.hp[s] = e.hp_max[s];
      e.hit_class[s] = e.phase[b] < HUNT ? HIT_NONE : HIT_SHOOTABLE;
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Crane gun: at the arm's tip; from the hunt on an aimed fan of three every 64 frames.
void type_47_crane_gun(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
    case STATE_ACTIVE: {
      e.state[s] = STATE_ACTIVE;
      if (follow_parent(e, s, true)) break;
      const int arm = e.parent[s], b = dreadnought_of(e, s);
      if (b < 0 || arm < 0) break;
      e.x[s] = muzzle_x(e.x[arm], CRANE_GUN_DIST, e.angle[arm]);
      e.y[s] = muzzle_y(e.y[arm], CRANE_GUN_DIST, e.angle[arm]);
      e.draw_angle[s] = e.draw_angle[arm];
      if (e.phase[b] < HUNT) e.hp[s] = e.hp_max[s];
      e.hit_class[s] = e.phase[b] < HUNT ? HIT_NONE : HIT_SHOOTABLE;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % CRANE_GUN_PERIOD;
      if (dreadnought_fighting(e, s) && e.fire_timer[s] == 0 && !ship_within(w, s, 96)) {
        play_effect(SLOT_SHOT_1);
        const int aim = aim_at_ship(w, e.x[s], e.y[s]);
        for (int k = -1; k <= 1; ++k) enemy_fire(e.x[s], e.y[s], 24, aim + 40 * k, RED_ARROW, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Side turret: turns slowly after the ship and spins out a cross every 8 frames for 32 frames
// of every 128 (the two turrets half a cycle apart).
void type_48_side_turret(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.angle[s] = ANGLE_DOWN;
      e.mirror[s] = child_index(e, s) == TURRET_STARBOARD ? 1 : 0;
      e.fire_timer[s] = (child_index(e, s) - TURRET_PORT) * (CROSS_PERIOD / 2);
      ride_hull(e, s);
      break;
    case STATE_ACTIVE: {
      if (ride_hull(e, s)) break;
      turn_toward(e.angle[s], aim_at_ship(w, e.x[s], e.y[s]), 1);
      e.draw_angle[s] = wrap_angle(e.angle[s] - ANGLE_DOWN);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % CROSS_PERIOD;
      const int ft = e.fire_timer[s];
      if (dreadnought_fighting(e, s) && ft < 32 && ft % 8 == 0) {
        if (ft == 0) play_effect(SLOT_SHOT_2);
        for (int k = 0; k < 4; ++k) enemy_fire(e.x[s], e.y[s], 20, e.angle[s] + 256 * k + 4 * ft, BLUE_BALL, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Heavy shell: flies out along the bow gun's aim, slowing, and bursts into a ring of twelve
// after 60 frames unless it is shot first.
void type_49_heavy_shell(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.speed[s] = SHELL_SPEED;
      e.draw_angle[s] = e.angle[s];
      break;
    case STATE_ACTIVE: {
      const int a = e.age[s] += 1;
      e.speed[s] = clamp(4, SHELL_SPEED - a / 3, SHELL_SPEED);
      e.vx[s] = e.speed[s] * cos_of(e.angle[s]);
      e.vy[s] = e.speed[s] * sin_of(e.angle[s]);
      move_by_velocity(e, s);
      e.draw_angle[s] = wrap_angle(e.draw_angle[s] + 16);
      if (a >= SHELL_FUSE) {
        play_effect(SLOT_SHOT_3);
        for (int k = 0; k < 12; ++k) enemy_fire(e.x[s], e.y[s], 20, 85 * k + a, GREEN_BALL, 0, 1);
        explode(e.x[s], e.y[s], 8, 8, 0, 0, 0);
        e.state[s] = STATE_FREE;
        break;
      }
      if (off_map(e, s, 64 * PX, 64 * PX, 64 * PX)) e.state[s] = STATE_FREE;
      break;
    }
    case STATE_DYING:
      // Shot, it pops without its ring.
      if (e.death_timer[s] == 0) explode(e.x[s], e.y[s], 8, 8, 0, 0, 0);
      dying_short(w, s);
      break;
  }
}

// Burning debris from the wreck: thrown out on a ring (child index k at angle 32k), it slows,
// lies on the deck and burns out; it cannot be shot and harms nothing.
void type_50_debris(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  constexpr int BURN = 90;
  switch (e.state[s]) {
    case STATE_STARTING: {
      e.state[s] = STATE_ACTIVE;
      const int k = child_index(e, s);
      e.angle[s] = wrap_angle(32 * k);
      e.speed[s] = 24 + 2 * shuffle(k);
      e.spin[s] = k % 2 ? 9 : -9;
      e.layer[s] = LAYER_WRECK;
      break;
    }
    case STATE_ACTIVE: {
      const int a = e.age[s] += 1;
      e.speed[s] = e.speed[s] * 15 / 16;
      e.vx[s] = e.speed[s] * cos_of(e.angle[s]);
      e.vy[s] = e.speed[s] * sin_of(e.angle[s]);
      move_by_velocity(e, s);
      move_with_map(w, e, s);
      e.hp[s] = e.hp_max[s];
      e.draw_angle[s] = wrap_angle(e.draw_angle[s] + e.spin[s]);
      e.alpha[s] = clamp(0, 255 - 255 * a / BURN, 255);
      animate(e, s, 3, 2);
      if (a >= BURN || off_map(e, s)) e.state[s] = STATE_FREE;
      break;
    }
    case STATE_DYING: e.state[s] = STATE_FREE; break;
  }
}

}  // namespace q4
