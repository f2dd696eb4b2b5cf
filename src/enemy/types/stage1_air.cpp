// The fliers: lines, squadrons, spinners, gunships from the sides and the carriers.
#include <cstdlib>

#include "base/mathutil.h"
#include "base/sound.h"
#include "enemy/framework.h"
#include "enemy/types/type_helpers.h"
#include "enemy/spawn.h"
#include "enemy/types.h"
#include "player/aim.h"
#include "player/primitives.h"
#include "world/map.h"
#include "world/stage_loop.h"

namespace q4 {

namespace {
constexpr int SIMPLE_EXIT_Y = 512 * PX + 1;  // just past 512 pixels
constexpr int SNAKE_EXIT_Y = 736 * PX + 1;

// The start delay of the gunships: param's high nibble in half seconds; 255 means none.
int gunship_delay(int param) { return (param == 255 ? 4 : param) / 16 * 30; }
}  // namespace

// ---- Type 0: a line of eight fliers, 24 frames apart, weaving and shooting down. --------
void type_0_line_of_fliers(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& started = e.reg19[s];
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] = -128 * PX;
      // The first sideways push points toward x = 0 from the side where the flier was placed.
      e.ax[s] = sign(-e.x[s]);
      e.vy[s] = 1 * PX;
      e.fire_timer[s] = 128;
      // Copies get ages 24, 48, ... 168, which stagger the line; a copy that finds no free slot (c
      // < 0) is skipped, so the line can have fewer than eight fliers.
      for (int k = 1; k <= 7; ++k) {
        const int c = copy_enemy(e, s);
        if (c >= 0) e.age[c] = k * 24;
      }
      break;
    case STATE_ACTIVE: {
      if (!start_delay(e, s, started)) break;
      animate(e, s, 3, 2);
      e.angle[s] = ship_aim(w, s);
      e.draw_angle[s] = wrap_angle(e.angle[s] + ANGLE_DOWN);  // drawn nose down
      // vx moves by 128 per frame and flips direction once its size reaches 3073. Starting from 0,
      // it takes 25 frames to reach 3200 and turn back, so it swings between about ±3200.
      e.vx[s] += e.ax[s] * 128;
      if (e.vx[s] >= 3073 || e.vx[s] <= -3073) e.ax[s] = -e.ax[s];
      // Once age passes 361, vy also grows by 32 every frame, which speeds the flier off the
      // bottom.
      if (e.age[s] > 361) e.vy[s] += 32;
      move_by_velocity(e, s);
      // The timer cycles 0..254, and shots go at 0, 8, 16 and 24, which is four per cycle. The
      // start value of 128 puts the first shot 127 active frames in.
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 255;
      if (e.fire_timer[s] < 32 && e.fire_timer[s] % 8 == 0)
        enemy_fire(e.x[s], e.y[s], 16, e.angle[s], RED_BALL, 0, 1);
      if (e.y[s] >= SIMPLE_EXIT_Y) e.state[s] = STATE_FREE;
      break;
    }
    case STATE_DYING: dying_small(w, s); break;
  }
}

// ---- Type 1 with type 2: the snake squadron. An unhittable leader flies a fixed path with
// three escorts around it; sixteen such leaders follow 9 frames apart. ---------------------
namespace {
// Each entry is the turn added to the heading for one path step. A step lasts 16 frames, so the 32
// steps make a 512-frame loop; the mirrored path negates every turn.
constexpr int snake_path[32] = {0, 16, 0, 0, 0,  0,  0, 0, -12, -12, -12, 0, 0, 0, 0, 0,
                                8, 12, 12, 12, 0, 0, -16, -16, 0, 0, 0, 0, 0, 0, 0, 0};
// 0..31 along snake_path.
int32_t& snake_path_step(ObjectPool& e, int s) { return e.reg19[s]; }
void snake_escorts(ObjectPool& e, int leader) {
  // Makes one type-2 escort for each place 0, 1 and 2, attached to this leader.
  for (int place = 0; place < 3; ++place) spawn_child_enemy(e, 2, leader, 1, place, 0);
}
}  // namespace

void type_1_snake_leader(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& path_step = snake_path_step(e, s);
  int32_t& mirrored = e.reg20[s];   // 1: the mirror-image path
  int32_t& flown = e.reg21[s];      // frames since the start
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] = -64 * PX;
      e.angle[s] = ANGLE_DOWN;
      e.speed[s] = 48;
      // A param of 255 takes the plain path; any other odd param flies the mirror image.
      mirrored = e.param[s] == 255 ? 0 : e.param[s] % 2;
      // The leader takes a new group before its escorts are spawned, and each copy does the same.
      // An escort treats its leader as present only while their groups match.
      new_group(e, s);
      snake_escorts(e, s);
      for (int k = 1; k <= 15; ++k) {
        const int c = copy_enemy(e, s);
        if (c < 0) continue;
        e.age[c] = k * 9;
        snake_path_step(e, c) = 0;  // a failed escort's mark is not a path step
        new_group(e, c);
        snake_escorts(e, c);
      }
      break;
    case STATE_ACTIVE: {
      if (!start_delay(e, s, e.phase[s])) break;
      e.draw_angle[s] = wrap_angle(e.angle[s] + ANGLE_DOWN);
      flown += 1;
      // The step advances once every 16 frames flown. The double modulo keeps the index in 0..31
      // even if the register holds a negative or oversized value.
      if (flown % 16 == 0) path_step = (path_step % 32 + 1) % 32;
      const int step = ((path_step % 32) + 32) % 32;
      const int turn = mirrored == 1 ? -snake_path[step] : snake_path[step];
      e.angle[s] = wrap_angle(e.angle[s] + turn);
      // After 961 frames the heading is pinned straight down, which ends the weaving and sends the
      // squadron out through the bottom.
      if (flown > 961) e.angle[s] = ANGLE_DOWN;
      e.vx[s] = e.speed[s] * cos_of(e.angle[s]);
      e.vy[s] = e.speed[s] * sin_of(e.angle[s]);
      move_by_velocity(e, s);
      if (e.y[s] >= SNAKE_EXIT_Y) leave_with_group(e, s);
      break;
    }
    case STATE_DYING: {
      // Only a group kill brings the leader down: it takes its escorts along.
      // (The large sequence plays the blast on frame 1.)
      if (e.death_timer[s] == 0) kill_group(e, s);
      dying_large(w, s, 121, true);
      break;
    }
  }
}

void type_2_snake_escort(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  const int32_t& place = child_index(e, s);  // 0 left, 1 ahead, 2 right of the leader
  // A starting escort falls through into the active step in the same call.
  if (e.state[s] == STATE_STARTING) e.state[s] = STATE_ACTIVE;
  if (e.state[s] == STATE_DYING) {
    dying_small(w, s, false);
    return;
  }
  if (e.state[s] != STATE_ACTIVE) return;
  // An out-of-range parent index falls back to the escort's own slot, and the p != s test then
  // reads that as no leader.
  const int p = e.parent[s] >= 0 && e.parent[s] < ENEMY_SLOTS ? e.parent[s] : s;
  // The leader counts as present only while its slot still holds a live type-1 enemy of the same
  // group. A reused slot fails the kind test or the group test.
  const bool leader_here =
      p != s && e.kind[p] == 1 && e.group[p] == e.group[s] && e.state[p] != STATE_FREE;
  if (leader_here && follow_parent(e, s, false)) return;
  if (!leader_here && e.phase[s] < 2) e.phase[s] = 2;  // the leader's slot went to another enemy
  // Phase 2 never ends, because nothing lowers the phase again. The escort just sinks 1 pixel per
  // frame until it leaves.
  if (e.phase[s] == 2) {
    e.y[s] += 1 * PX;
  } else {
    // 256 is a quarter turn, since rings of 64 shots spaced 16 apart cover 1024. Places 0 and 2
    // sit a quarter turn either side of the leader's heading, 540 out, and place 1 sits on it.
    const int a = wrap_angle(e.angle[p] + (place - 1) * 256);
    e.x[s] = e.x[p] + 540 * cos_of(a);
    e.y[s] = e.y[p] + 540 * sin_of(a);
    e.draw_angle[s] = e.draw_angle[p];
    // Their fire does not wait for the leader's start: bullets may come from above the screen.
    e.fire_timer[s] = (e.fire_timer[s] + 1) % 255;
    // With the 255-frame cycle, shots go at 0, 24, ... 240, which is eleven per cycle, each aimed
    // at the ship.
    if (e.fire_timer[s] % 24 == 0) enemy_fire(e.x[s], e.y[s], 24, ship_aim(w, s), RED_BALL, 0, 1);
  }
  // Escorts leave on their own once past the exit line, whatever the leader is doing.
  if (e.y[s] >= SNAKE_EXIT_Y) e.state[s] = STATE_FREE;
}

// ---- Type 3: the spinner. Hovers 128 pixels above the ship, throwing a turning cross. ----
void type_3_spinner(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] = -128 * PX;
      e.ax[s] = sign(1 - e.x[s]);
      // The spin takes the sign of the sideways push, so the cross turns the same way the spinner
      // drifts.
      e.spin[s] = e.ax[s];
      e.fire_timer[s] = 128;
      break;
    case STATE_ACTIVE: {
      e.age[s] += 1;
      weave(e.vx[s], e.ax[s], 64, 1024);
      // ay points at the spot 128 pixels above the ship. vy moves by 64 per frame within ±1024, so
      // it needs 16 frames to go from one limit to 0.
      e.ay[s] = sign(ship_y(w) - e.y[s] - 128 * PX);
      e.vy[s] = clamp(-1024, e.vy[s] + e.ay[s] * 64, 1024);
      // The 128 is added after the clamp, so each frame nets at least +64 whatever ay says. vy
      // settles at 1152 and the spinner sinks off the bottom.
      if (e.age[s] > 721) e.vy[s] += 128;
      e.draw_angle[s] = wrap_angle(e.draw_angle[s] + 3 * e.spin[s]);
      move_by_velocity(e, s);
      // A start value of 128 acts as 0, since the first increment wraps it to 1. Volleys go at 0,
      // 4, ... 60, which is sixteen of them, then 64 quiet frames follow.
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 128;
      if (e.fire_timer[s] % 4 == 0 && e.fire_timer[s] < 64)
        for (int k = 0; k < 4; ++k) {
          // Four shots a quarter turn apart each leave from a muzzle 128 out at an eighth turn
          // (128) past their direction.
          const int a = e.draw_angle[s] + 256 * k;
          enemy_fire(muzzle_x(e.x[s], 128, a + 128), muzzle_y(e.y[s], 128, a + 128), 24, a, BLUE_BALL, 0, 1);
        }
      if (e.y[s] >= SIMPLE_EXIT_Y) e.state[s] = STATE_FREE;
      break;
    }
    case STATE_DYING: dying_small(w, s); break;
  }
}

// ---- Types 51 and 66: gunships that come in from the side, settle above the ship, fire
// and climb away. -------------------------------------------------------------------------
namespace {
struct SideGunship {
  // gun_dist and gun_spread place the two guns; approach_frames and fight_frames time phases 1 and
  // 2; approach_limit is the cap passed to the phase-1 sideways homing.
  int hp, points, gun_dist, gun_spread, approach_frames, approach_limit, fight_frames;
};
constexpr SideGunship gunship_51 = {400, 5000, 640, 224, 61, 4096, 361};
constexpr SideGunship gunship_66 = {800, 20000, 1024, 180, 31, 2048, 481};

int gun_x(const ObjectPool& e, int s, const SideGunship& g, int k) {
  // Gun k = 0 sits at the heading minus the spread and k = 1 at the heading plus it. For type 51
  // that is 640 out at ±224.
  return muzzle_x(e.x[s], g.gun_dist, e.angle[s] + 2 * g.gun_spread * k - g.gun_spread);
}
int gun_y(const ObjectPool& e, int s, const SideGunship& g, int k) {
  return muzzle_y(e.y[s], g.gun_dist, e.angle[s] + 2 * g.gun_spread * k - g.gun_spread);
}
// Keeps y targets between 0 and 400 pixels.
int field_y(int target) { return clamp(0, target, 400 * PX); }

void side_gunship_start(const WorldPools& w, int s, const SideGunship& g) {
  ObjectPool& e = w.enemies;
  start_enemy(e, s);
  // The gunship enters on the side where it was placed: for a placed x > 0 it starts at +512
  // pixels and aims for tx = -100 pixels, across the middle.
  const int side = sign(e.x[s]);
  e.x[s] = side * 512 * PX;
  e.tx[s] = -side * 100 * PX;
  e.ax[s] = sign(ship_x(w) - e.x[s]);
  e.angle[s] = e.draw_angle[s] = ANGLE_DOWN;
  // Phase 0 counts this down. For example, param 53 has a high nibble of 3, giving 90 frames; 255
  // becomes 4, whose high nibble is 0.
  e.age[s] = gunship_delay(e.param[s]);
  new_group(e, s);
}

// Phases 0, 1 and 3, which both gunships share; phase 2 is each one's own.
// Returns true while the gunship is in phase 2 (the caller flies it).
bool side_gunship_step(const WorldPools& w, int s, const SideGunship& g) {
  ObjectPool& e = w.enemies;
  // The gun turns toward the ship by one unit per frame in every phase, including the delay.
  turn_toward(e.angle[s], ship_aim(w, s), 1);
  e.draw_angle[s] = wrap_angle(e.angle[s] - ANGLE_DOWN);
  switch (e.phase[s]) {
    case 0:
      // During the delay the gunship falls at a fixed vy of 2048, and vx stays unchanged.
      e.vy[s] = 2048;
      e.age[s] -= 1;
      if (e.age[s] < 0) {
        e.age[s] = 0;
        e.phase[s] = 1;
      }
      break;
    case 1:
      home(e.vx[s], e.ax[s], e.x[s], e.tx[s], 64, g.approach_limit);
      home(e.vy[s], e.ay[s], e.y[s], field_y(ship_y(w) - 160 * PX), 8, 128);
      // Phase 1 lasts approach_frames frames (61 for type 51, 31 for type 66) while the ship homes
      // toward tx and toward 160 pixels above the ship.
      if (++e.age[s] >= g.approach_frames) {
        e.age[s] = 0;
        e.phase[s] = 2;
      }
      break;
    case 2:
      // On the frame that fight_frames is reached, phase 3 is set and the return is false. The
      // caller skips its phase-2 flying that frame, and the climb starts on the next one.
      if (++e.age[s] >= g.fight_frames) {
        e.age[s] = 0;
        e.phase[s] = 3;
      }
      return e.phase[s] == 2;
    // Phase 3 and above climb toward 640 pixels above the top. Each gun fires one shot every 16
    // frames of a 128-frame cycle.
    default:
      home(e.vx[s], e.ax[s], e.x[s], ship_x(w), 2, 4096);
      home(e.vy[s], e.ay[s], e.y[s], -640 * PX, 16, 1024);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 128;
      if (e.fire_timer[s] % 16 == 0) {
        play_effect(29);
        for (int k = 0; k < 2; ++k) enemy_fire(gun_x(e, s, g, k), gun_y(e, s, g, k), 32, e.angle[s], RED_BALL, 0, 1);
      }
      break;
  }
  return false;
}

void side_gunship_finish(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  // Movement comes after the caller's phase-2 steering, so velocities set this frame take effect
  // at once; only a gunship in phase 3 can leave.
  move_by_velocity(e, s);
  if (e.phase[s] == 3 && above_top(e, s, 64 * PX)) leave_with_group(e, s);
}
}  // namespace

void type_51_side_gunship(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  const SideGunship& g = gunship_51;
  switch (e.state[s]) {
    case STATE_STARTING: side_gunship_start(w, s, g); break;
    case STATE_ACTIVE:
      if (side_gunship_step(w, s, g)) {
        // Drifts back toward its own side, twin streams and fans from both guns.
        e.ax[s] = -sign(e.tx[s]);
        // vx grows by 16 every frame of phase 2 with no cap here.
        e.vx[s] += e.ax[s] * 16;
        home(e.vy[s], e.ay[s], e.y[s], field_y(ship_y(w) - 256 * PX), 8, 256);
        e.fire_timer[s] = (e.fire_timer[s] + 1) % 128;
        const int ft = e.fire_timer[s];
        // Streams fire on the even ft values from 98 to 126, which is 15 frames. Each such frame
        // sends 4 shots: 2 guns times 2 sides.
        if (ft % 2 == 0 && ft >= 97) {
          play_effect(31);
          for (int k = 0; k < 2; ++k)
            for (int j = 0; j < 2; ++j) {
              // The emission point sits 192 out from the gun, offset by cos_of(48·ft) to one side
              // for j = 0 and to the other for j = 1.
              const int wobble = e.angle[s] + (2 * j - 1) * cos_of(48 * ft);
              enemy_fire(muzzle_x(gun_x(e, s, g, k), 192, wobble), muzzle_y(gun_y(e, s, g, k), 192, wobble),
                         56, e.angle[s], RED_BALL, 0, 1);
            }
        }
        // At ft 0, 30 and 60, each gun fires a fan of five shots 32 units apart around the
        // heading.
        if (ft == 0 || ft == 30 || ft == 60) {
          play_effect(30);
          for (int k = 0; k < 2; ++k)
            for (int f = -2; f <= 2; ++f)
              enemy_fire(gun_x(e, s, g, k), gun_y(e, s, g, k), 32, e.angle[s] + 32 * f, RED_BALL, 0, 1);
        }
      }
      side_gunship_finish(w, s);
      break;
    case STATE_DYING: dying_small_blast(w, s); break;
  }
}

void type_66_heavy_side_gunship(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  const SideGunship& g = gunship_66;
  switch (e.state[s]) {
    case STATE_STARTING: side_gunship_start(w, s, g); break;
    case STATE_ACTIVE:
      if (side_gunship_step(w, s, g)) {
        // Sits just beside the ship's column and sprays tight fans.
        home(e.vx[s], e.ax[s], e.x[s], ship_x(w) + 128 * sign(-e.x[s]), 16, 2048);
        home(e.vy[s], e.ay[s], e.y[s], field_y(ship_y(w) - 256 * PX), 16, 1024);
        e.fire_timer[s] = (e.fire_timer[s] + 1) % 128;
        // Fans go at timer 0, 8, 16 and 24 of each 128-frame cycle. Each fan is 2 guns times 5
        // shots 8 units apart, so 40 bullets per cycle.
        if (e.fire_timer[s] % 8 == 0 && e.fire_timer[s] < 32) {
          play_effect(27);
          for (int k = 0; k < 2; ++k)
            for (int f = -2; f <= 2; ++f)
              enemy_fire(gun_x(e, s, g, k), gun_y(e, s, g, k), 48, e.angle[s] + 8 * f, BLUE_BALL, 0, 1);
        }
      }
      side_gunship_finish(w, s);
      break;
    case STATE_DYING: dying_small_blast(w, s); break;
  }
}

// ---- Types 54, 124 and 102: gunships that drop in from above, shadow the ship and leave. --
namespace {
void drop_in_start(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  start_enemy(e, s);
  // Starts 160 pixels above the place it was put.
  e.y[s] -= 160 * PX;
  e.ax[s] = sign(ship_x(w) - e.x[s]);
  e.angle[s] = e.draw_angle[s] = ANGLE_DOWN;
  e.age[s] = gunship_delay(e.param[s]);
  new_group(e, s);
}
// Phase 0: the start delay. True once the gunship is flying.
bool drop_in_delay(ObjectPool& e, int s) {
  // Every phase after 0 passes straight through.
  if (e.phase[s] != 0) return true;
  e.age[s] -= 1;
  if (e.age[s] < 0) {
    e.age[s] = 0;
    e.phase[s] = 1;
  }
  return false;
}
// x barely follows the ship.
void drift_after_ship(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  home(e.vx[s], e.ax[s], e.x[s], ship_x(w), 8, 16);
}
// Timed phases: after `frames` the next phase begins.
void phase_after(ObjectPool& e, int s, int frames) {
  // The reset lets the next phase time itself from 0. For example, phase_after(e, s, 61) in phase
  // 1 reaches phase 2 on its 61st call.
  if (++e.age[s] >= frames) {
    e.age[s] = 0;
    e.phase[s] += 1;
  }
}
// Shadows the ship from one side.
void shadow_ship(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  // Adding 1 makes a gunship exactly at x = 0 take the positive side. The y target is 320 pixels
  // above the ship, kept between 64 and 400 pixels.
  home(e.vx[s], e.ax[s], e.x[s], ship_x(w) + 128 * PX * sign(e.x[s] + 1), 64, 1024);
  home(e.vy[s], e.ay[s], e.y[s], clamp(64 * PX, ship_y(w) - 320 * PX, 400 * PX), 64, 2048);
}
void ring_of_64(int x, int y, int speed_of_k(int), int delay_of_k(int)) {
  // 64 arrows spaced 16 units apart cover a full 1024-unit circle; the two functions give each
  // arrow its speed and delay by its index.
  for (int k = 0; k < 64; ++k) enemy_fire(x, y, speed_of_k(k), 16 * k, RED_ARROW, delay_of_k(k), 1);
}
}  // namespace

void type_54_small_gunship(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING: drop_in_start(w, s); break;
    case STATE_ACTIVE:
      // Aiming and animation run during the start delay too, so the gunship already faces the ship
      // when it starts moving.
      turn_toward(e.angle[s], ship_aim(w, s), 2);
      e.draw_angle[s] = wrap_angle(e.angle[s] + ANGLE_DOWN);
      animate(e, s, 3, 5);
      // The break skips move_by_velocity, so nothing moves during the delay.
      if (!drop_in_delay(e, s)) break;
      if (e.phase[s] == 1) {
        drift_after_ship(w, s);
        home(e.vy[s], e.ay[s], e.y[s], 128 * PX, 128, 4096);
        phase_after(e, s, 61);
      } else if (e.phase[s] == 2) {
        shadow_ship(w, s);
        e.fire_timer[s] = (e.fire_timer[s] + 1) % 256;
        // Shots go at timer 0, 16, ... 112 of a 256-frame cycle, eight per cycle, and are held
        // back while ship_within(w, s, 64) holds.
        if (e.fire_timer[s] % 16 == 0 && e.fire_timer[s] < 128 && !ship_within(w, s, 64)) {
          play_effect(31);
          enemy_fire(muzzle_x(e.x[s], 480, e.angle[s]), muzzle_y(e.y[s], 480, e.angle[s]), 48, e.angle[s], MAGENTA_ORB, 0, 1);
        }
        phase_after(e, s, 481);
      } else {
        drift_after_ship(w, s);
        home(e.vy[s], e.ay[s], e.y[s], -640 * PX, 64, 2048);
      }
      move_by_velocity(e, s);
      // Type 54 frees only its own slot on leaving, unlike 124 and 102, which leave with their
      // group.
      if (e.phase[s] >= 3 && above_top(e, s, 128 * PX)) e.state[s] = STATE_FREE;
      break;
    case STATE_DYING: dying_small_blast(w, s); break;
  }
}

void type_124_heavy_gunship(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING: drop_in_start(w, s); break;
    case STATE_ACTIVE:
      turn_toward(e.angle[s], ship_aim(w, s), 1);
      e.draw_angle[s] = wrap_angle(e.angle[s] + ANGLE_DOWN);
      if (!drop_in_delay(e, s)) break;
      if (e.phase[s] == 1) {
        drift_after_ship(w, s);
        home(e.vy[s], e.ay[s], e.y[s], 128 * PX, 128, 4096);
        phase_after(e, s, 61);
      } else if (e.phase[s] == 2) {
        shadow_ship(w, s);
        e.fire_timer[s] = (e.fire_timer[s] + 1) % 256;
        // Every 64 frames each gun, an eighth turn (128) either side of the heading, fires five
        // arrows 48 units apart around the heading.
        if (e.fire_timer[s] % 64 == 0 && !ship_within(w, s, 64)) {
          play_effect(29);
          for (int g = 0; g < 2; ++g) {
            const int a = e.angle[s] + 256 * g - 128;
            for (int f = -2; f <= 2; ++f)
              enemy_fire(muzzle_x(e.x[s], 480, a), muzzle_y(e.y[s], 480, a), 32, e.angle[s] + 48 * f, RED_ARROW, 0, 1);
          }
        }
        phase_after(e, s, 481);
      } else {
        // Sinks through the field, ringing as it goes.
        drift_after_ship(w, s);
        home(e.vy[s], e.ay[s], e.y[s], 640 * PX, 64, 2048);
        e.fire_timer[s] = (e.fire_timer[s] + 1) % 256;
        if (e.fire_timer[s] % 64 == 0 && !ship_within(w, s, 128)) {
          play_effect(27);
          // Speeds are 16 + 2·(k % 8), so 16..30, and delays are 4·(k % 16), so 0..60. For
          // example, k = 9 gets speed 18 and delay 36, so the ring unfolds in staggered waves.
          ring_of_64(e.x[s], e.y[s], [](int k) { return 16 + 2 * (k % 8); }, [](int k) { return 4 * (k % 16); });
        }
      }
      move_by_velocity(e, s);
      // Type 124 can leave only through the bottom, since phase 3 sinks toward 640 pixels down.
      if (e.phase[s] >= 3 && below_bottom(e, s, 128 * PX)) leave_with_group(e, s);
      break;
    case STATE_DYING: dying_small_blast(w, s); break;
  }
}

void type_102_missile_carrier(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  switch (e.state[s]) {
    case STATE_STARTING:
      drop_in_start(w, s);
      // The draw angle is forced to 0 here and on every active frame, so the carrier never turns
      // toward the ship.
      e.draw_angle[s] = 0;
      break;
    case STATE_ACTIVE:
      e.draw_angle[s] = 0;
      if (!drop_in_delay(e, s)) break;
      drift_after_ship(w, s);
      if (e.phase[s] == 1) {
        home(e.vy[s], e.ay[s], e.y[s], 128 * PX, 128, 6144);
        phase_after(e, s, 61);
      } else if (e.phase[s] == 2) {
        home(e.vy[s], e.ay[s], e.y[s], 128 * PX, 64, 1024);
        e.fire_timer[s] = (e.fire_timer[s] + 1) % 64;
        if (e.fire_timer[s] == 0 && !ship_within(w, s, 64)) {
          play_effect(29);
          for (int k = 0; k < 8; ++k)
            launch_missile(e.x[s], e.y[s], 1, shuffle(replay_frame + k) * 32, 2, 0, 20, 1);
        }
        // Phase 2 lasts 301 frames, which is about four and a half 64-frame bursts.
        phase_after(e, s, 301);
      } else {
        home(e.vy[s], e.ay[s], e.y[s], -160 * PX, 64, 2048);
        e.fire_timer[s] = (e.fire_timer[s] + 1) % 64;
        if (e.fire_timer[s] == 0 && !ship_within(w, s, 128)) {
          play_effect(27);
          // Speeds are 16 + |2·(k % 8) − 8|. For example, k % 8 = 0 gives 24 and k % 8 = 4 gives
          // 16. No bullet is delayed.
          ring_of_64(e.x[s], e.y[s], [](int k) { return 16 + std::abs(2 * (k % 8) - 8); }, [](int) { return 0; });
        }
      }
      move_by_velocity(e, s);
      if (e.phase[s] >= 3 && above_top(e, s, 128 * PX)) leave_with_group(e, s);
      break;
    case STATE_DYING: dying_small_blast(w, s); break;
  }
}

// ---- Type 88 with pods 89: a carrier that weaves at the top of the screen, ringing, its
// two pods hanging at its sides. ------------------------------------------------------------
void type_88_pod_carrier(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  int32_t& shown = e.reg19[s];  // frames on; it opens at 121
  switch (e.state[s]) {
    case STATE_STARTING:
      start_enemy(e, s);
      e.y[s] -= 128 * PX;
      e.ax[s] = sign(ship_x(w) - e.x[s]);
      e.angle[s] = e.draw_angle[s] = ANGLE_DOWN;
      new_group(e, s);
      for (int j = 0; j < 2; ++j) {
        const int p = make_part(e, 0, 89);
        // A pod that gets no slot is skipped, leaving that child entry of the carrier as it was.
        if (p < 0) continue;
        e.state[p] = STATE_STARTING;
        // ax doubles as the pod's side, -1 for j = 0 and +1 for j = 1, and the pod reads it every
        // frame for its 72-pixel offset.
        e.ax[p] = 2 * j - 1;
        e.mirror[p] = child_index(e, p) = j;
        e.parent[p] = s;
        e.children[s][j] = p;
        e.group[p] = e.group[s];
        e.x[p] = e.x[s] + e.ax[p] * 72 * PX;
        e.y[p] = e.y[s] + 16 * PX;
      }
      break;
    case STATE_ACTIVE:
      e.draw_angle[s] = 0;
      shown += 1;
      // The carrier becomes hittable as solid only from its 121st active frame.
      if (shown >= 121) e.hit_class[s] = HIT_SOLID;
      weave(e.vx[s], e.ax[s], 8, 1024);
      // After 901 active frames, phase 1 switches the y target from 128 pixels down to 256 pixels
      // above, and the carrier leaves once above the top.
      if (e.phase[s] == 0 && ++e.age[s] >= 901) e.phase[s] = 1;
      // The pull of the last frame moves it, then the new one is taken.
      e.vy[s] = clamp(-1600, e.vy[s] + e.ay[s] * 32, 1600);
      e.ay[s] = sign((e.phase[s] == 0 ? 128 * PX : -256 * PX) - e.y[s]);
      move_by_velocity(e, s);
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 256;
      if (e.fire_timer[s] == 0 && !ship_within(w, s, 128)) {
        play_effect(27);
        // Every 256 frames a ring of 64 arrows spreads 16 units apart, with speeds 16..22 set by k
        // % 4. The muzzles sit 160 out at 96·k, apart from each arrow's direction, which scatters
        // the starting points.
        for (int k = 0; k < 64; ++k)
          enemy_fire(muzzle_x(e.x[s], 160, 96 * k), muzzle_y(e.y[s], 160, 96 * k), 16 + 2 * (k % 4), 16 * k, RED_ARROW, 0, 1);
      }
      if (e.phase[s] == 1 && above_top(e, s, 128 * PX)) leave_with_group(e, s);
      break;
    case STATE_DYING:
      // The large sequence plays the blast and stops the fall on frame 1; the pods go too.
      if (e.death_timer[s] == 0) kill_group(e, s);
      dying_large(w, s);
      break;
  }
}

// The pods hang at the carrier's sides, bobbing, and answer the ship with short aimed fans,
// the two pods half a cycle apart.
void type_89_carrier_pod(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  const int32_t& place = child_index(e, s);  // 0 left, 1 right
  switch (e.state[s]) {
    case STATE_STARTING:
      e.state[s] = STATE_ACTIVE;
      // Start values of 0 and 64 put the two pods half of the 128-frame cycle apart. Pod 1 wraps
      // to 0 on its 64th frame and fires then.
      e.fire_timer[s] = 64 * place;
      break;
    case STATE_ACTIVE: {
      if (follow_parent(e, s, false)) break;
      const int p = e.parent[s];
      e.age[s] += 1;
      // Uses the side that the carrier stored in ax.
      e.x[s] = e.x[p] + e.ax[s] * 72 * PX;
      // age·8 angle units give one bob every 128 frames around 16 pixels below the carrier.
      e.y[s] = e.y[p] + 16 * PX + 8 * sin_of(e.age[s] * 8) * 8;
      e.draw_angle[s] = 0;
      e.fire_timer[s] = (e.fire_timer[s] + 1) % 128;
      // Fans go at timer 0, 8 and 16, three per cycle. Each is three shots 24 units apart around
      // the aim at the ship, from 24 pixels below the pod, and none go while ship_within(w, s, 96)
      // holds.
      if (e.fire_timer[s] % 8 == 0 && e.fire_timer[s] < 24 && !ship_within(w, s, 96)) {
        const int a = ship_aim(w, s);
        for (int f = -1; f <= 1; ++f) enemy_fire(e.x[s], e.y[s] + 24 * PX, 32, a + 24 * f, RED_BALL, 0, 1);
      }
      break;
    }
    case STATE_DYING: dying_large(w, s); break;
  }
}

}  // namespace q4
