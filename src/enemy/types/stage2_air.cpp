// Stage 2's air convoy: the flagship 97 tows the cargo barge 98, the prize; the barge sends out
// escort gunships 99 and a drone tender 100, which lets loose drones 90 and a bomber 101.
// The flagship cannot be hit while its barge flies; shot down, it takes every craft of its
// convoy down with it, worth nothing.
#include "base/mathutil.h"
#include "base/sound.h"
#include "player/aim.h"
#include "enemy/boss.h"
#include "enemy/framework.h"
#include "enemy/types/type_helpers.h"
#include "player/primitives.h"
#include "enemy/spawn.h"
#include "enemy/stage2.h"
#include "world/map.h"
#include "world/stage_loop.h"

namespace q4 {

namespace {
int side_of(const ObjectPool& e, int s) { return e.reg83[s] == 0 ? -1 : 1; }

// ---- The flagship 97 ----
enum FlagshipPhase : int { ARRIVE = 0, ESCORT = 1, DEPART = 2 };
constexpr int FLAGSHIP_STATION_Y = 184 * PX;  // its barge tows 112 pixels behind, on screen
constexpr int ARRIVE_MAX_FRAMES = 240, ESCORT_FRAMES = 1080;
constexpr int FLAGSHIP_DEATH_END = 121;

// ---- The barge 98 ----
constexpr int BARGE_DY = -112;  // behind the flagship
enum BargeChild : int { ESCORT_LEFT = 0, ESCORT_RIGHT = 1, TENDER = 2 };
// Counted in frames the barge has been on screen (below 32 pixels).
constexpr int ESCORT_WAVES[] = {30, 330, 630};  // the escort pairs
constexpr int TENDER_AT = 180;
constexpr int ON_SCREEN_Y = 32 * PX;

// ---- The drone tender 100 ----
enum TenderPhase : int { PULL_OUT = 0, LAUNCH = 1, LEAVE = 2 };
constexpr int BOMBER_AT = 20, DRONES = 6, DRONE_GAP = 40;
constexpr int BOMBER_CHILD = DRONES;  // child index of the bomber
}  // namespace

void type_97_convoy_flagship(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] = -128 * PX;
      e.angle[s] = ANGLE_DOWN;
      e.ax[s] = e.x[s] > 0 ? -1 : 1;
      new_group(e, s);
      clear_children(e, s);
      spawn_child_enemy(e, 98, s, 1, 0, 0);
      break;
    case STATE_ACTIVE: {
      const int a = e.age[s] += 1;
      // The barge shields the flagship; once it is gone the flagship can be shot.
      e.hit_class[s] = part_active(e, s, child_slot(e, s, 0), 98) ? 1 : 10;
      switch (e.phase[s]) {
        case ARRIVE:
          home(e.vy[s], e.ay[s], e.y[s], FLAGSHIP_STATION_Y, 64, 2048);
          if (e.y[s] >= FLAGSHIP_STATION_Y - 16 * PX || a >= ARRIVE_MAX_FRAMES) enter_phase(e, s, ESCORT);
          break;
        case ESCORT:
          weave(e.vx[s], e.ax[s], 8, 768);
          if (e.x[s] < (map_left + 96) * PX) e.ax[s] = 1;
          if (e.x[s] > (map_right - 96) * PX) e.ax[s] = -1;
          home(e.vy[s], e.ay[s], e.y[s], FLAGSHIP_STATION_Y, 16, 512);
          e.fire_timer[s] += 1;
          if (e.fire_timer[s] % 80 == 40 && !ship_within(w, s, 96)) {
            play_effect(SLOT_SHOT_1);
            const int mx = e.x[s], my = e.y[s] + 48 * PX, aim = aim_at_ship(w, mx, my);
            for (int k = -1; k <= 1; ++k) enemy_fire(mx, my, 28, aim + 24 * k, RED_BALL, 0, 1);
          }
          if (a >= ESCORT_FRAMES) enter_phase(e, s, DEPART);
          break;
        default:
          e.vy[s] = clamp(-3072, e.vy[s] - 24, 3072);
          if (above_top(e, s, 128 * PX)) e.state[s] = STATE_FREE;  // its launched craft fly on
          break;
      }
      move_by_velocity(e, s);
      break;
    }
    case STATE_DYING:
      // The convoy goes down with its flagship.
      if (e.death_timer[s] == 0) kill_group(e, s);
      dying_large(w, s, FLAGSHIP_DEATH_END, true);
      break;
  }
}

// The barge: the convoy's prize. It keeps station behind the flagship, sends out escort pairs
// and the drone tender, and follows the flagship away when it departs.
void type_98_cargo_barge(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.ty[s] = BARGE_DY * PX;
      e.y[s] = e.y[e.parent[s]] + e.ty[s];
      clear_children(e, s);
      break;
    case STATE_ACTIVE: {
      if (follow_parent(e, s, true)) break;
      int32_t& on_screen = e.reg21[s];
      const int p = e.parent[s];
      const bool towed = e.kind[p] == 97 && e.group[p] == e.group[s] && e.state[p] == STATE_ACTIVE &&
                         e.phase[p] != DEPART;
      const int a = e.age[s] += 1;
      if (!towed) {
        e.vy[s] = clamp(-3072, e.vy[s] - 24, 3072);
        move_by_velocity(e, s);
        if (above_top(e, s, 160 * PX)) e.state[s] = STATE_FREE;
        break;
      }
      // Tow line: it trails the flagship with a little sway.
      e.x[s] = e.x[p] + 12 * sin_of(a * 4) * 8;
      e.y[s] = e.y[p] + e.ty[s];
      e.vy[s] = e.vy[p];
      if (e.y[s] < ON_SCREEN_Y) break;  // nothing is sent out above the screen
      on_screen += 1;
      for (int wave : ESCORT_WAVES)
        if (on_screen == wave) {
          play_effect(SLOT_LATCH);
          spawn_child_enemy(e, 99, s, 1, ESCORT_LEFT, 0);
          spawn_child_enemy(e, 99, s, 1, ESCORT_RIGHT, 0);
        }
      if (on_screen == TENDER_AT) spawn_child_enemy(e, 100, s, 1, TENDER, 0);
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Escort gunship: bursts out of the barge to its side, closes in above the ship with two
// needle pairs, and dives away past it.
void type_99_escort_gunship(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  enum Leg : int { BREAK_OUT = 0, CLOSE_IN = 1, DIVE = 2 };
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.vx[s] = side_of(e, s) * 3072;
      e.vy[s] = 512;
      break;
    case STATE_ACTIVE: {
      const int side = side_of(e, s);
      const int a = e.age[s] += 1;
      switch (e.phase[s]) {
        case BREAK_OUT:
          e.vx[s] -= side * 64;
          move_by_velocity(e, s);
          if (a >= 40) enter_phase(e, s, CLOSE_IN);
          break;
        case CLOSE_IN: {
          const int ty = clamp(48 * PX, ship_y(w) - 220 * PX, 260 * PX);
          steer(e, s, ship_x(w) + side * 96 * PX, ty, 48, 48, 2048, 2048);
          if ((a == 30 || a == 60) && !ship_within(w, s, 96)) {
            play_effect(SLOT_SHOT_5);
            const int aim = ship_aim(w, s);
            enemy_fire(e.x[s], e.y[s] + 32 * PX, 40, aim - 8, YELLOW_BALL, 0, 1);
            enemy_fire(e.x[s], e.y[s] + 32 * PX, 40, aim + 8, YELLOW_BALL, 0, 1);
          }
          if (a >= 90) enter_phase(e, s, DIVE);
          break;
        }
        default:
          e.vx[s] -= sign(e.vx[s]) * 32;
          e.vy[s] = clamp(-6144, e.vy[s] + 48, 6144);
          move_by_velocity(e, s);
          break;
      }
      e.draw_angle[s] = clamp(-48, e.vx[s] / 64, 48);  // banks into its turns
      if (off_map(e, s, 64 * PX, 64 * PX, 192 * PX)) e.state[s] = STATE_FREE;
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Drone tender: pulls out to the side away from the ship, lets loose a bomber and six drones,
// and leaves.
void type_100_drone_tender(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& side = e.reg21[s];
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      side = ship_x(w) > 0 ? -1 : 1;
      clear_children(e, s);
      break;
    case STATE_ACTIVE: {
      const int a = e.age[s] += 1;
      switch (e.phase[s]) {
        case PULL_OUT:
          steer(e, s, side * 128 * PX, 176 * PX, 32, 32, 1536, 1536);
          if (a >= 90) enter_phase(e, s, LAUNCH);
          break;
        case LAUNCH:
          steer(e, s, side * 128 * PX, 176 * PX, 16, 16, 512, 512);
          // The bomber first, then the drones one by one.
          if (a == BOMBER_AT) spawn_child_enemy(e, 101, s, 1, BOMBER_CHILD, 0);
          if (a > BOMBER_AT && (a - BOMBER_AT) % DRONE_GAP == 0 && (a - BOMBER_AT) / DRONE_GAP <= DRONES) {
            play_effect(SLOT_LATCH);
            spawn_child_enemy(e, 90, s, 1, (a - BOMBER_AT) / DRONE_GAP - 1, 0);
          }
          if (a >= 480) enter_phase(e, s, LEAVE);
          break;
        default:
          e.vx[s] = clamp(-2048, e.vx[s] + side * 16, 2048);
          e.vy[s] = clamp(-2048, e.vy[s] + 16, 2048);
          move_by_velocity(e, s);
          if (off_map(e, s, 128 * PX, 128 * PX, 128 * PX)) e.state[s] = STATE_FREE;
          break;
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Drone: leaves the tender fanning out, homes on the ship for half a second, fires once as
// it locks on and then flies straight on, speeding up.
void type_90_drone(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  constexpr int HOMING = 30, TURN = 8, TOP_SPEED = 56;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.angle[s] = wrap_angle(ANGLE_DOWN + (e.reg83[s] % 2 == 0 ? -96 : 96));
      e.speed[s] = 24;
      break;
    case STATE_ACTIVE: {
      const int a = e.age[s] += 1;
      if (a < HOMING) {
        turn_toward(e.angle[s], ship_aim(w, s), TURN);
        e.speed[s] = clamp(16, e.speed[s] - 1, 64);
      } else if (a == HOMING) {
        if (!ship_within(w, s, 96)) enemy_fire(e.x[s], e.y[s], 24, ship_aim(w, s), RED_BALL, 0, 1);
      } else if (a % 2 == 0) {
        e.speed[s] = clamp(0, e.speed[s] + 1, TOP_SPEED);
      }
      e.vx[s] = e.speed[s] * cos_of(e.angle[s]);
      e.vy[s] = e.speed[s] * sin_of(e.angle[s]);
      move_by_velocity(e, s);
      e.draw_angle[s] = wrap_angle(e.angle[s] - ANGLE_DOWN);  // drawn nose down
      animate(e, s, 3, 2);
      if (off_map(e, s, 64 * PX, 64 * PX, 64 * PX)) e.state[s] = STATE_FREE;
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

// Bomber: crosses the screen slowly, dropping a bomb every 64 frames that slows, stops and
// bursts into a ring. It holds its bombs while the ship is close below.
void type_101_bomber(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      e.vy[s] = 640;
      e.vx[s] = 0;
      break;
    case STATE_ACTIVE:
      move_by_velocity(e, s);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 64;
      if (e.fire_timer[s] == 0 && e.y[s] > 32 * PX && e.y[s] < 320 * PX && !ship_within(w, s, 128)) {
        play_effect(SLOT_SHOT_2);
        enemy_fire(e.x[s], e.y[s] + 32 * PX, 24, ANGLE_DOWN, BURSTING_ORB, 0, 1);
      }
      if (e.y[s] > (long long)(map_bottom + 96) * PX) e.state[s] = STATE_FREE;
      break;
    case STATE_DYING: dying_large(w, s); break;
  }
}

}  // namespace q4
