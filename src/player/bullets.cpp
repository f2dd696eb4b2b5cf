/*
 * Steps every enemy bullet once a frame. A waiting bullet runs its kind's one-time setup and
 * counts down its delay. An active one animates, runs its kind's motion from a compile-time table,
 * moves, is freed 32 px past the map, and is tested against the ship. A dying one plays its vanish
 * and then frees its slot. Special kinds keep their state in spare per-slot registers named
 * through BulletWords. Cancels spread in a chain, because each dying bullet cancels the bullets
 * around itself early in its vanish.
 */
#include "player/bullets.h"

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/sound.h"
#include "player/aim.h"
#include "player/bullet_kinds.h"
#include "player/items.h"
#include "player/primitives.h"
#include "player/ship.h"
#include "world/map.h"
#include "world/stage_loop.h"
#include "world/stats.h"

namespace q4 {

void cancel_bullets_near(ObjectPool& b, ObjectPool& items, ObjectPool& player, int x, int y,
                         int radius) {
  if (GameStats[DIFFICULTY] == 2) return;
  const long long r2 = (long long)radius * radius;
  const int n = b.slot_count < POOL_SLOTS ? b.slot_count : POOL_SLOTS;
  for (int s = 0; s < n; ++s) {
    if (b.state[s] != STATE_STARTING && b.state[s] != STATE_ACTIVE) continue;
    // Distances are in whole pixels, with each axis truncated.
    const long long dx = (x - (long long)b.x[s]) / 1024, dy = (y - (long long)b.y[s]) / 1024;
    if (dx * dx + dy * dy >= r2) continue;
    b.state[s] = STATE_DYING;
    b.anim_frame[s] = 0;
    b.anim_timer[s] = 0;
    // CHAIN_TIMER is set for every cancelled bullet, so the popup shows at most once per call, and
    // only when no chain was running.
    if (GameStats[CHAIN_TIMER] == 0 && GameStats[GRAZE_GAUGE] > 7)
      score_popup(player.x[SHIP_SLOT] - 192, player.y[SHIP_SLOT], GameStats[GRAZE_GAUGE], 2, 0,
                  POPUP_TIMES);
    // While this timer is at or above CANCEL_QUIET_FRAMES, fire_bullet refuses new bullets except
    // on difficulty 2.
    GameStats[CHAIN_TIMER] = CHAIN_FRAMES;
    GameStats[CHAIN_COUNT] += 1;
    spawn_gold(items, b.x[s], b.y[s], s);
  }
}

namespace {

void set_velocity(ObjectPool& b, int s) {
  b.vx[s] = cos_of(b.angle[s]) * b.speed[s];
  b.vy[s] = sin_of(b.angle[s]) * b.speed[s];
}

// Special kinds fire from the bullet itself, never stopped by walls.
void fire_from(ObjectPool& b, int s, int speed, int angle, BulletKind kind, int delay) {
  // fire_bullet's other refusals still apply: the quiet time, the visible width, the screen bottom
  // and a full pool.
  fire_bullet(b.x[s], b.y[s], speed, wrap_angle(angle), kind, delay, 1);
}

void turn(ObjectPool& b, int s, int amount) {
  b.angle[s] = wrap_angle(b.angle[s] + amount);
  b.draw_angle[s] = b.angle[s];
  set_velocity(b, s);
}

void end_in_burst(ObjectPool& b, int s) {
  b.state[s] = STATE_DYING;
  // Moving it to y -512 px puts its own vanish, and the cancel that vanish fires, far from the
  // bullets it has just released.
  b.y[s] = -512 * 1024;
  b.anim_frame[s] = b.anim_timer[s] = 0;
}

// The words the special kinds keep, by name: frames flown (every special kind counts them),
// the side a weaving bullet turns to, how long it has gone that way, and a wanderer's legs.
struct BulletWords {
  int& flown;       // reg94
  int& side;        // reg19: +1 or -1 (the homing arrow: 1 once it has turned)
  int& leg;         // reg20: frames into the current leg
  int& legs;        // reg21: legs wandered (picks the next leg's length)
  int& leg_length;  // reg22
  int& spin;        // the spinning orb's sense (1 or 2); the wanderer's target column (x)
  BulletWords(ObjectPool& b, int s)
      : flown(b.reg94[s]), side(b.reg19[s]), leg(b.reg20[s]), legs(b.reg21[s]), leg_length(b.reg22[s]),
        spin(b.spin[s]) {}
};

// This runs on every frame a bullet waits, so each case checks a word that is still 0 to set
// itself up only once.
void waiting_setup(ObjectPool& b, int s) {
  BulletWords w(b, s);
  switch (b.kind[s]) {
    case SPINNING_ORB:
      // The sense is 1 or 2 from the delay's parity; spinning_orb turns it into -1 or +1 through 2
      // * spin - 3.
      if (w.spin == 0) w.spin = (b.age[s] & 1) + 1;
      break;
    case WEAVING_NEEDLE:
      if (w.spin == 0) {
        // The parity of the speed chooses the turning direction.
        const int odd = b.speed[s] & 1;
        w.spin = 1;
        // Example: speed 33 gives side -1, the blue needle and speed 32; speed 32 keeps side +1
        // and the pink needle.
        w.side = 1 - 2 * odd;
        b.sprite[s] = PINK_NEEDLE + odd;
        b.speed[s] -= odd;
      }
      break;
    case WANDERING_ARROW:
      if (w.legs == 0) {
        // The value is 1..18 and never 0, so this runs once. spin keeps the ship's x at setup as
        // the column to turn for later.
        w.legs = (replay_frame % 17) + (b.speed[s] & 1) + 1;
        w.spin = player_pool.x[SHIP_SLOT];
      }
      break;
    default:
      break;
  }
}

// One frame of a kind's own motion, after the flight animation and before the move.
using KindStep = void (*)(ObjectPool& b, int s, const ObjectPool& player);

template <int TURN>
void turning(ObjectPool& b, int s, const ObjectPool&) {
  // Only the drawn sprite spins; the heading and velocity are unchanged.
  b.draw_angle[s] = wrap_angle(b.draw_angle[s] + TURN);
}

void bursting_orb(ObjectPool& b, int s, const ObjectPool&) {
  BulletWords w(b, s);
  b.sprite[s] = MAGENTA_ORB;
  b.speed[s] = clamp(0, b.speed[s] - 2, 256);
  set_velocity(b, s);
  w.flown += 1;
  // On its 31st active frame the orb fires 32 green balls 32 steps apart, a full ring, each
  // waiting 4 frames.
  if (w.flown == 31) {
    for (int k = 0; k < 32; ++k) fire_from(b, s, 16, 32 * k, GREEN_BALL, 4);
    end_in_burst(b, s);
  }
}

void recoiling_ball(ObjectPool& b, int s, const ObjectPool&) {
  BulletWords w(b, s);
  b.sprite[s] = RED_BALL;
  if (b.phase[s] == 0) {
    b.speed[s] = clamp(-64, b.speed[s] - 2, 256);
    // The speed passes -32, so the ball flies backwards; phase 1 then raises it by 2 a frame up to
    // 32.
    if (b.speed[s] < -32) b.phase[s] = 1;
  } else if (b.phase[s] == 1) {
    b.speed[s] = clamp(-64, b.speed[s] + 2, 32);
  }
  set_velocity(b, s);
  w.flown += 1;
}

void wave_trail_orb(ObjectPool& b, int s, const ObjectPool&) {
  BulletWords w(b, s);
  b.sprite[s] = MAGENTA_ORB;
  w.flown += 1;
  if (w.flown % 3 == 0) fire_from(b, s, b.speed[s] * 5 / 10, b.angle[s] + cos_of(w.flown * 32) / 2, PALE_PELLET, 0);
}

void shedding_orb(ObjectPool& b, int s, const ObjectPool&) {
  BulletWords w(b, s);
  b.sprite[s] = MAGENTA_ORB;
  b.speed[s] += 1;
  set_velocity(b, s);
  w.flown += 1;
  if (w.flown % 4 == 0) {
    fire_from(b, s, b.speed[s] * 7 / 10, b.angle[s] - 32, PALE_PELLET, 0);
    fire_from(b, s, b.speed[s] * 7 / 10, b.angle[s] + 32, PALE_PELLET, 0);
  }
}

void fan_burst_orb(ObjectPool& b, int s, const ObjectPool& player) {
  BulletWords w(b, s);
  b.sprite[s] = MAGENTA_ORB;
  // The count is checked before it is raised, so the burst comes on the 24th active frame. It is
  // 10 rounds of 5 balls spread from aim - 160 to aim + 160 in steps of 80. Each round is 2
  // faster, turned 2 steps and 2 frames later than the last, 50 bullets in all.
  if (w.flown == 23) {
    const int aim = angle_to(b.x[s], b.y[s], player.x[SHIP_SLOT], player.y[SHIP_SLOT]);
    for (int j = 0; j < 10; ++j)
      for (int k = 0; k < 5; ++k) fire_from(b, s, 32 + 2 * j, aim + 80 * k + 2 * j - 160, CYAN_BALL, 2 * j);
    end_in_burst(b, s);
  }
  w.flown += 1;
}

void weave_trail_orb(ObjectPool& b, int s, const ObjectPool&) {
  BulletWords w(b, s);
  b.sprite[s] = MAGENTA_ORB;
  w.flown += 1;
  if (w.flown % 2 == 0) {
    b.speed[s] += 1;
    set_velocity(b, s);
    // The pellet starts at a point moved off the heading's perpendicular by a cosine and sine of
    // the frames flown, so fire_bullet is called directly with that point.
    const int fx = b.x[s] + cos_of(b.angle[s] + 256) * cos_of(w.flown * 64);
    const int fy = b.y[s] + sin_of(b.angle[s] + 256) * sin_of(w.flown * 64);
    fire_bullet(fx, fy, b.speed[s], b.angle[s], PALE_PELLET, 0, 1);
  }
}

void spinning_orb(ObjectPool& b, int s, const ObjectPool&) {
  BulletWords w(b, s);
  b.sprite[s] = MAGENTA_ORB;
  w.flown += 1;
  if (w.flown % 6 == 0) {
    set_velocity(b, s);
    for (int j = 0; j < 3; ++j)
      fire_from(b, s, b.speed[s] + 8, w.flown * 4 * (2 * w.spin - 3) + 341 * j + 256, GREEN_BALL, 0);
  }
}

void side_drop_orb(ObjectPool& b, int s, const ObjectPool&) {
  BulletWords w(b, s);
  b.sprite[s] = MAGENTA_ORB;
  w.flown += 1;
  // Four pairs go straight out to both sides, released 16, 48, 80 and 112 frames later.
  if (w.flown % 32 == 0)
    for (int j = 0; j < 4; ++j) {
      fire_from(b, s, 16, b.angle[s] + 256, RED_BALL, 32 * j + 16);
      fire_from(b, s, 16, b.angle[s] - 256, RED_BALL, 32 * j + 16);
    }
}

void homing_arrow(ObjectPool& b, int s, const ObjectPool& player) {
  BulletWords w(b, s);
  int& homing = w.side;
  b.sprite[s] = RED_ARROW;
  b.draw_angle[s] = b.angle[s];
  if (homing == 0) b.speed[s] -= 1;
  else if (homing == 1) b.speed[s] = clamp(-16, b.speed[s] + 1, 64);
  set_velocity(b, s);
  w.flown += 1;
  // Trace: the speed drops by 1 until it is negative. The arrow then faces the ship at speed -32,
  // moving away; the next frame clamps it up to -16, and it then gains 1 a frame up to 64.
  if (homing == 0 && b.speed[s] < 0) {
    // It backs off from the ship, then accelerates at it.
    homing = 1;
    b.angle[s] = angle_to(b.x[s], b.y[s], player.x[SHIP_SLOT], player.y[SHIP_SLOT]);
    b.speed[s] = -32;
    set_velocity(b, s);
  }
}

void ring_caster_orb(ObjectPool& b, int s, const ObjectPool& player) {
  BulletWords w(b, s);
  b.sprite[s] = MAGENTA_ORB;
  w.flown += 1;
  // Rings come on frames 8, 16 and so on up to 88: eleven rings of 16 orbs 64 steps apart, the
  // first orb aimed at the ship.
  if (w.flown % 8 == 0 && w.flown <= 95) {
    const int aim = angle_to(b.x[s], b.y[s], player.x[SHIP_SLOT], player.y[SHIP_SLOT]);
    for (int j = 0; j < 16; ++j) fire_from(b, s, 32, aim + 64 * j, MAGENTA_ORB, 0);
  }
}

void weaving_needle(ObjectPool& b, int s, const ObjectPool&) {
  BulletWords w(b, s);
  if (w.flown == 0) w.leg = 0;
  w.leg += 1;
  // The turn reverses every 33 frames, at 16 steps a frame.
  if (w.leg > 32) {
    w.leg = 0;
    w.side = -w.side;
  }
  turn(b, s, w.side * 16);
  w.flown += 1;
}

void wandering_arrow(ObjectPool& b, int s, const ObjectPool&) {
  BulletWords w(b, s);
  const int& column_x = w.spin;
  if (w.flown == 0) {
    w.side = -1;
    w.leg = 0;
    w.leg_length = shuffle16[(unsigned)w.legs % 16];
  }
  b.sprite[s] = ORANGE_ARROW;
  // In each 128 frames, the last 64 steer toward a point 1024 px down in the stored column, at
  // most 32 steps a frame; the first 64 wander.
  if (w.flown % 128 > 63) {
    const int d = angle_diff(b.angle[s], angle_to(b.x[s], b.y[s], column_x, 1024 * 1024));
    turn(b, s, clamp(-32, d, 32));
  } else {
    w.leg += 1;
    if (w.leg > w.leg_length) {
      w.leg = 0;
      w.side = -w.side;
      w.legs += 1;
      w.leg_length = shuffle16[(unsigned)w.legs % 16];
    }
    // Above y 64 px the arrow turns 48 steps a frame toward x 0, 720 px down. Otherwise it turns
    // 32 a frame to its leg's side.
    if (b.y[s] < 64 * 1024)
      turn(b, s, 48 * sign(angle_diff(b.angle[s], angle_to(b.x[s], b.y[s], 0, 720 * 1024))));
    else
      turn(b, s, w.side * 32);
  }
  w.flown += 1;
}

struct KindRow {
  BulletKind kind;
  KindStep step;
};
constexpr KindRow KIND_ROWS[] = {
    {CYAN_BALL, turning<64>},           {MAGENTA_ORB, turning<32>},
    {PURPLE_RICE, turning<48>},         {PALE_PELLET, turning<24>},
    {BURSTING_ORB, bursting_orb},       {RECOILING_BALL, recoiling_ball},
    {WAVE_TRAIL_ORB, wave_trail_orb},   {SHEDDING_ORB, shedding_orb},
    {FAN_BURST_ORB, fan_burst_orb},     {WEAVE_TRAIL_ORB, weave_trail_orb},
    {SPINNING_ORB, spinning_orb},       {SIDE_DROP_ORB, side_drop_orb},
    {HOMING_ARROW, homing_arrow},       {RING_CASTER_ORB, ring_caster_orb},
    {WEAVING_NEEDLE, weaving_needle},   {WANDERING_ARROW, wandering_arrow},
};

// By kind number; a kind without a row flies straight.
constexpr int STEP_KINDS = 32;
// Each row writes its step at its kind number; every other entry stays null.
struct KindSteps {
  KindStep step[STEP_KINDS] = {};
  constexpr KindSteps() {
    for (const KindRow& r : KIND_ROWS) step[r.kind] = r.step;
  }
};
constexpr KindSteps KIND_STEPS;

void kind_step(ObjectPool& b, int s, const ObjectPool& player) {
  const int kind = b.kind[s];
  // A null entry, or a kind outside 0..31, gets no step, so the bullet flies straight.
  if (kind < 0 || kind >= STEP_KINDS || !KIND_STEPS.step[kind]) return;
  KIND_STEPS.step[kind](b, s, player);
}

bool out_of_bounds(const ObjectPool& b, int s) {
  const long long x = b.x[s], y = b.y[s];
  return x < map_left * 1024LL - 32768 || x > map_right * 1024LL + 32768 ||
         y < map_top * 1024LL - 32768 || y > map_bottom * 1024LL + 32768;
}

void ship_tests(ObjectPool& b, int s, const WorldPools& all) {
  if (GameStats[INVULN_TIMER] != 0 || GameStats[GAME_OVER_TIMER] != 0) return;
  ObjectPool& p = all.player;
  // The coordinates are truncated to whole pixels before subtracting. The hit test runs only
  // inside the graze radius.
  const long long dx = b.x[s] / 1024 - p.x[SHIP_SLOT] / 1024, dy = b.y[s] / 1024 - p.y[SHIP_SLOT] / 1024;
  const long long d2 = dx * dx + dy * dy;
  if (d2 >= GRAZE_RADIUS_SQ) return;
  // A bullet grazes once, through grazed, and the bomb gauge rises only in stage_phase 0.
  if (!b.grazed[s]) {
    play_effect(SLOT_GRAZE);
    puff4(b.x[s], b.y[s]);
    GameStats[GRAZE_GAUGE] = clamp(0, GameStats[GRAZE_GAUGE] + GRAZE_GAIN, 1024);
    b.grazed[s] = 1;
    if (stage_phase == 0) raise_bomb_gauge(1);
  }
  const long long reach = (long long)p.half_w[SHIP_SLOT] + b.half_w[s];
  if (d2 < reach * reach) player_miss(p, b, all.items);
}

void vanishing_step(ObjectPool& b, int s, const WorldPools& all) {
  // The cancel zeroes both counters, so this fires on the third vanishing step and spreads the
  // cancel around this bullet.
  if (b.anim_frame[s] == 0 && b.anim_timer[s] == 2)
    cancel_bullets_near(b, all.items, all.player, b.x[s], b.y[s], CHAIN_CANCEL_RADIUS);
  b.sprite[s] = BULLET_VANISH_SPRITE;
  b.alpha[s] = clamp(0, b.alpha[s] - 1, 65536);
  b.anim_timer[s] += 1;
  if (b.anim_timer[s] > 4) {
    b.anim_frame[s] += 1;
    b.anim_timer[s] = 0;
  }
  // A new vanish frame comes every 5 steps, so the slot is freed 45 steps after the cancel.
  if (b.anim_frame[s] > 8) b.state[s] = STATE_FREE;
}

}  // namespace

void update_bullets(ObjectPool& b, const WorldPools& all) {
  const int n = b.slot_count < POOL_SLOTS ? b.slot_count : POOL_SLOTS;
  for (int s = find_live_state(b.state, 0, n); s < n; s = find_live_state(b.state, s + 1, n)) {
    if (b.state[s] == STATE_STARTING) {
      waiting_setup(b, s);
      b.age[s] -= 1;
      // Example: delay 4 turns active on the fifth frame and moves in that same frame.
      if (b.age[s] < 0) b.state[s] = STATE_ACTIVE;
    }
    if (b.state[s] == STATE_ACTIVE) {
      // Words read before any is written: a slot's fields lie 4 KiB apart, and a read just
      // after a write to another of them waits for it.
      int timer = b.anim_timer[s] + 1, frame = b.anim_frame[s];
      if (timer > 2) {
        frame += 1;
        timer = 0;
      }
      // The flight animation cycles frames 1..4, advancing every 3 frames.
      if (frame > 4) frame = 1;
      b.anim_timer[s] = timer;
      b.anim_frame[s] = frame;
      kind_step(b, s, all.player);
      const int x = b.x[s] + b.vx[s], y = b.y[s] + b.vy[s];
      b.x[s] = x;
      b.y[s] = y;
      // A bullet leaving the field is freed, but it still passes the ship this frame.
      if (out_of_bounds(b, s)) b.state[s] = STATE_FREE;
      ship_tests(b, s, all);
    }
    if (b.state[s] == STATE_DYING) vanishing_step(b, s, all);
  }
}

}  // namespace q4
