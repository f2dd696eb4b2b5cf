#include "player/bullets.h"

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/sound.h"
#include "player/aim.h"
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
    const long long dx = (x - (long long)b.x[s]) / 1024, dy = (y - (long long)b.y[s]) / 1024;
    if (dx * dx + dy * dy >= r2) continue;
    b.state[s] = STATE_DYING;
    b.anim_frame[s] = 0;
    b.anim_timer[s] = 0;
    if (GameStats[CHAIN_TIMER] == 0 && GameStats[GRAZE_GAUGE] > 7)
      score_popup(player.x[SHIP_SLOT] - 192, player.y[SHIP_SLOT], GameStats[GRAZE_GAUGE], 2, 0,
                  POPUP_TIMES);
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
void fire_from(ObjectPool& b, int s, int speed, int angle, int kind, int delay) {
  fire_bullet(b.x[s], b.y[s], speed, wrap_angle(angle), kind, delay, 1);
}

void turn(ObjectPool& b, int s, int amount) {
  b.angle[s] = wrap_angle(b.angle[s] + amount);
  b.draw_angle[s] = b.angle[s];
  set_velocity(b, s);
}

void end_in_burst(ObjectPool& b, int s) {
  b.state[s] = STATE_DYING;
  b.y[s] = -512 * 1024;
  b.anim_frame[s] = b.anim_timer[s] = 0;
}

void waiting_setup(ObjectPool& b, int s) {
  switch (b.kind[s]) {
    case 22:
      if (b.spin[s] == 0) b.spin[s] = (b.age[s] & 1) + 1;
      break;
    case 26:
      if (b.spin[s] == 0) {
        // The parity of the speed chooses the turning direction.
        const int odd = b.speed[s] & 1;
        b.spin[s] = 1;
        b.reg19[s] = 1 - 2 * odd;
        b.sprite[s] = 11 + odd;
        b.speed[s] -= odd;
      }
      break;
    case 28:
      if (b.reg21[s] == 0) {
        b.reg21[s] = (replay_frame % 17) + (b.speed[s] & 1) + 1;
        b.spin[s] = player_pool.x[SHIP_SLOT];
      }
      break;
    default:
      break;
  }
}

void kind_step(ObjectPool& b, int s, const ObjectPool& player) {
  int& Y = b.reg94[s];
  int& J = b.reg19[s];
  int& Z = b.reg20[s];
  int& K = b.reg21[s];
  const int sx = player.x[SHIP_SLOT], sy = player.y[SHIP_SLOT];
  switch (b.kind[s]) {
    case 5: b.draw_angle[s] = wrap_angle(b.draw_angle[s] + 64); break;
    case 6: b.draw_angle[s] = wrap_angle(b.draw_angle[s] + 32); break;
    case 8: b.draw_angle[s] = wrap_angle(b.draw_angle[s] + 48); break;
    case 10: b.draw_angle[s] = wrap_angle(b.draw_angle[s] + 24); break;
    case 16:
      b.sprite[s] = 6;
      b.speed[s] = clamp(0, b.speed[s] - 2, 256);
      set_velocity(b, s);
      Y += 1;
      if (Y == 31) {
        for (int k = 0; k < 32; ++k) fire_from(b, s, 16, 32 * k, 4, 4);
        end_in_burst(b, s);
      }
      break;
    case 17:
      b.sprite[s] = 0;
      if (b.phase[s] == 0) {
        b.speed[s] = clamp(-64, b.speed[s] - 2, 256);
        if (b.speed[s] < -32) b.phase[s] = 1;
      } else if (b.phase[s] == 1) {
        b.speed[s] = clamp(-64, b.speed[s] + 2, 32);
      }
      set_velocity(b, s);
      Y += 1;
      break;
    case 18:
      b.sprite[s] = 6;
      Y += 1;
      if (Y % 3 == 0) fire_from(b, s, b.speed[s] * 5 / 10, b.angle[s] + cos_of(Y * 32) / 2, 10, 0);
      break;
    case 19:
      b.sprite[s] = 6;
      b.speed[s] += 1;
      set_velocity(b, s);
      Y += 1;
      if (Y % 4 == 0) {
        fire_from(b, s, b.speed[s] * 7 / 10, b.angle[s] - 32, 10, 0);
        fire_from(b, s, b.speed[s] * 7 / 10, b.angle[s] + 32, 10, 0);
      }
      break;
    case 20:
      b.sprite[s] = 6;
      if (Y == 23) {
        const int aim = angle_to(b.x[s], b.y[s], sx, sy);
        for (int j = 0; j < 10; ++j)
          for (int k = 0; k < 5; ++k) fire_from(b, s, 32 + 2 * j, aim + 80 * k + 2 * j - 160, 5, 2 * j);
        end_in_burst(b, s);
      }
      Y += 1;
      break;
    case 21:
      b.sprite[s] = 6;
      Y += 1;
      if (Y % 2 == 0) {
        b.speed[s] += 1;
        set_velocity(b, s);
        const int fx = b.x[s] + cos_of(b.angle[s] + 256) * cos_of(Y * 64);
        const int fy = b.y[s] + sin_of(b.angle[s] + 256) * sin_of(Y * 64);
        fire_bullet(fx, fy, b.speed[s], b.angle[s], 10, 0, 1);
      }
      break;
    case 22:
      b.sprite[s] = 6;
      Y += 1;
      if (Y % 6 == 0) {
        set_velocity(b, s);
        for (int j = 0; j < 3; ++j)
          fire_from(b, s, b.speed[s] + 8, Y * 4 * (2 * b.spin[s] - 3) + 341 * j + 256, 4, 0);
      }
      break;
    case 23:
      b.sprite[s] = 6;
      Y += 1;
      if (Y % 32 == 0)
        for (int j = 0; j < 4; ++j) {
          fire_from(b, s, 16, b.angle[s] + 256, 0, 32 * j + 16);
          fire_from(b, s, 16, b.angle[s] - 256, 0, 32 * j + 16);
        }
      break;
    case 24:
      b.sprite[s] = 1;
      b.draw_angle[s] = b.angle[s];
      if (J == 0) b.speed[s] -= 1;
      else if (J == 1) b.speed[s] = clamp(-16, b.speed[s] + 1, 64);
      set_velocity(b, s);
      Y += 1;
      if (J == 0 && b.speed[s] < 0) {
        // It backs off from the ship, then accelerates at it.
        J = 1;
        b.angle[s] = angle_to(b.x[s], b.y[s], sx, sy);
        b.speed[s] = -32;
        set_velocity(b, s);
      }
      break;
    case 25:
      b.sprite[s] = 6;
      Y += 1;
      if (Y % 8 == 0 && Y <= 95) {
        const int aim = angle_to(b.x[s], b.y[s], sx, sy);
        for (int j = 0; j < 16; ++j) fire_from(b, s, 32, aim + 64 * j, 6, 0);
      }
      break;
    case 26:
      if (Y == 0) Z = 0;
      Z += 1;
      if (Z > 32) {
        Z = 0;
        J = -J;
      }
      turn(b, s, J * 16);
      Y += 1;
      break;
    case 28: {
      int& L = b.spin[s];
      int& S = b.reg22[s];
      if (Y == 0) {
        J = -1;
        Z = 0;
        S = shuffle16[(unsigned)K % 16];
      }
      b.sprite[s] = 13;
      if (Y % 128 > 63) {
        const int d = angle_diff(b.angle[s], angle_to(b.x[s], b.y[s], L, 1024 * 1024));
        turn(b, s, clamp(-32, d, 32));
      } else {
        Z += 1;
        if (Z > S) {
          Z = 0;
          J = -J;
          K += 1;
          S = shuffle16[(unsigned)K % 16];
        }
        if (b.y[s] < 64 * 1024)
          turn(b, s, 48 * sign(angle_diff(b.angle[s], angle_to(b.x[s], b.y[s], 0, 720 * 1024))));
        else
          turn(b, s, J * 32);
      }
      Y += 1;
      break;
    }
    default:
      break;
  }
}

bool out_of_bounds(const ObjectPool& b, int s) {
  const long long x = b.x[s], y = b.y[s];
  return x < map_left * 1024LL - 32768 || x > map_right * 1024LL + 32768 ||
         y < map_top * 1024LL - 32768 || y > map_bottom * 1024LL + 32768;
}

void ship_tests(ObjectPool& b, int s, const WorldPools& all) {
  if (GameStats[INVULN_TIMER] != 0 || GameStats[GAME_OVER_TIMER] != 0) return;
  ObjectPool& p = all.player;
  const long long dx = b.x[s] / 1024 - p.x[SHIP_SLOT] / 1024, dy = b.y[s] / 1024 - p.y[SHIP_SLOT] / 1024;
  const long long d2 = dx * dx + dy * dy;
  if (d2 >= GRAZE_RADIUS_SQ) return;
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
  if (b.anim_frame[s] == 0 && b.anim_timer[s] == 2)
    cancel_bullets_near(b, all.items, all.player, b.x[s], b.y[s], CHAIN_CANCEL_RADIUS);
  b.sprite[s] = BULLET_VANISH_SPRITE;
  b.alpha[s] = clamp(0, b.alpha[s] - 1, 65536);
  b.anim_timer[s] += 1;
  if (b.anim_timer[s] > 4) {
    b.anim_frame[s] += 1;
    b.anim_timer[s] = 0;
  }
  if (b.anim_frame[s] > 8) b.state[s] = STATE_FREE;
}

}  // namespace

void update_bullets(ObjectPool& b, const WorldPools& all) {
  const int n = b.slot_count < POOL_SLOTS ? b.slot_count : POOL_SLOTS;
  for (int s = find_live_state(b.state, 0, n); s < n; s = find_live_state(b.state, s + 1, n)) {
    if (b.state[s] == STATE_STARTING) {
      waiting_setup(b, s);
      b.age[s] -= 1;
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
