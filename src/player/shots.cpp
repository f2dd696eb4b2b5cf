#include "player/shots.h"

#include <cstdint>
#include <cstring>

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/sound.h"
#include "player/aim.h"
#include "player/bullets.h"
#include "player/items.h"
#include "player/primitives.h"
#include "player/scoring.h"
#include "player/ship.h"
#include "world/hit_class.h"
#include "world/map.h"
#include "world/stage_loop.h"

namespace q4 {

namespace {
constexpr int SCALE_1 = 65536, SCALE_15 = 98304, SCALE_2 = 131072;

void add(Volley& v, int angle, int dx, int dy, int kind, int sprite, int scale, int speed,
         int damage) {
  v.shots[v.count++] = VolleyShot{angle, dx, dy, kind, sprite, scale, speed, damage};
}
}  // namespace

void volley_phase_step(int character, int* step, int* period) {
  switch (character) {
    case 0: *step = 2; *period = 64; break;
    case 2: *step = 1; *period = 16; break;
    case 5: *step = 1; *period = 32; break;
    default: *step = 1; *period = 64; break;
  }
}

Volley volley_for(int character, int mode, int phase, int n) {
  Volley v{};
  const int tilt = player_pool.draw_angle[SHIP_SLOT];
  const int nn = n < 0 ? -n : n;
  switch (character) {
    default:
    case 0: {
      const int c = cos_of(phase * 16), s = sin_of(phase * 16);
      if (mode == 0) {
        const int spread = (phase * 12) % 160;
        add(v, 768, 0, 0, 0, 5, SCALE_15, 128, 10);
        add(v, 768 - spread, -8, -8, 0, 5, SCALE_15, 128, 10);
        add(v, 768 + spread, 8, -8, 0, 5, SCALE_15, 128, 10);
        v.cooldown = 4;
      } else {
        add(v, 768, -c / 4, s / 16, 3, 2, SCALE_2, 8, 13);
        add(v, 768, c / 4, s / 16, 3, 2, SCALE_2, 8, 13);
        v.cooldown = 3;
      }
      break;
    }
    case 1:
      if (mode == 0) {
        add(v, tilt + 780, 24, -8, 0, 1, SCALE_15, 128, 10);
        add(v, tilt + 772, 8, 0, 0, 1, SCALE_15, 128, 10);
        add(v, tilt + 764, -8, 0, 0, 1, SCALE_15, 128, 10);
        add(v, tilt + 756, -24, -8, 0, 1, SCALE_15, 128, 10);
        v.cooldown = 4;
      } else {
        add(v, 768, 16, -8, 1, 3, SCALE_2, 96, 9);
        add(v, 768, -16, -8, 1, 3, SCALE_2, 96, 9);
        v.cooldown = 3;
      }
      break;
    case 2:
      if (mode == 0) {
        const int c1 = cos_of(phase * 64 + 256), s1 = sin_of(phase * 64 + 256);
        const int c2 = cos_of(256 - phase * 64), s2 = sin_of(256 - phase * 64);
        add(v, 768, c1 / 4 + 4, s1 / 4, 3, 8, SCALE_15, 128, 10);
        add(v, 768, 0, 0, 3, 8, SCALE_15, 128, 10);
        add(v, 768, c2 / 4 - 4, s2 / 4, 3, 8, SCALE_15, 128, 10);
        v.cooldown = 4;
      } else {
        const int r = shuffle16[(nn % 13) % 16];
        add(v, r * 16 + 640, r - 8, -8, 4, 6, SCALE_15, shuffle16[(nn % 17) % 16] * 4 + 96, 48);
        v.cooldown = 2;
      }
      break;
    case 3:
      if (mode == 0) {
        add(v, shuffle16[(nn % 13) % 16] * 8 + 704, 0, -8, 5, 7, SCALE_15, 64, 32);
        v.cooldown = 10;
      } else {
        add(v, shuffle16[(nn % 13) % 16] * 4 + 736, 0, -64, 6, 9, SCALE_15, 48, 6);
        v.cooldown = 4;
      }
      break;
    case 4:
      if (mode == 0) {
        add(v, 768, 0, -8, 0, 5, SCALE_15, 128, 40);
        v.cooldown = 6;
      } else {
        add(v, 768, 0, -8, 7, 4, SCALE_15, 56, 64);
        v.cooldown = 60;
      }
      break;
    case 5: {
      const int c = cos_of(phase * 64), s = sin_of(phase * 32);
      if (mode == 0) {
        add(v, 704 - s, 0, -8, 9, 5, SCALE_2, 64, 14);
        add(v, 768 + s, 0, -8, 9, 5, SCALE_2, 64, 14);
        add(v, 768, c / 4, 0, 9, 5, SCALE_2, 64, 14);
        add(v, 768, -c / 4, 0, 9, 5, SCALE_2, 64, 14);
        add(v, 768 - s, 0, -8, 9, 5, SCALE_2, 64, 14);
        add(v, 832 + s, 0, -8, 9, 5, SCALE_2, 64, 14);
        v.cooldown = 3;
      } else {
        add(v, 768, -c / 4, s / 16, 10, 2, SCALE_2, 8, 8);
        add(v, 768, c / 4, s / 16, 10, 2, SCALE_2, 8, 8);
        v.cooldown = 3;
      }
      break;
    }
  }
  return v;
}

int shot_pierces(int kind) { return kind == 5 || kind == 6 || kind == 8 || kind == 10; }

namespace {
void set_velocity(ObjectPool& p, int s) {
  p.vx[s] = cos_of(p.angle[s]) * p.speed[s];
  p.vy[s] = sin_of(p.angle[s]) * p.speed[s];
}

void launch(ObjectPool& shots, int s, int angle, int x, int y, int kind, int sprite, int scale,
            int speed, int damage) {
  shots.state[s] = STATE_STARTING;
  shots.kind[s] = kind;
  shots.sprite[s] = sprite;
  shots.speed[s] = speed;
  shots.damage[s] = damage;
  shots.angle[s] = angle;
  shots.scale[s] = scale;
  shots.anim_frame[s] = shots.anim_timer[s] = shots.age[s] = 0;
  shots.points[s] = SHOT_LAUNCH_POINTS;
  shots.additive[s] = 0;
  shots.alpha[s] = 255;
  shots.x[s] = x;
  shots.y[s] = y;
  shots.tx[s] = 0;
  set_velocity(shots, s);
  shots.half_w[s] = shots.half_h[s] = SHOT_HALF_SIZE;
}
}  // namespace

void fire_volley(ObjectPool& shots, int mode, ObjectPool& player) {
  const int character = player.kind[SHIP_SLOT];
  int step, period;
  volley_phase_step(character, &step, &period);
  GameStats[SHOT_PHASE] = (GameStats[SHOT_PHASE] + step) % period;
  const Volley v = volley_for(character, mode, GameStats[SHOT_PHASE], replay_frame);
  const int sx = player.x[SHIP_SLOT], sy = player.y[SHIP_SLOT];
  for (int i = 0; i < v.count; ++i) {
    const VolleyShot& d = v.shots[i];
    const int s = first_free_slot(shots, 0);
    if (s >= shots.slot_count) continue;
    const int a = wrap_angle(d.angle);
    launch(shots, s, a, sx + d.dx * 1024, sy + d.dy * 1024, d.kind, d.sprite, d.scale, d.speed,
           d.damage);
    shots.draw_angle[s] = a;
    if (d.kind == 1) {
      shots.additive[s] = 1;
      shots.tx[s] = d.dx * 1024;
    }
  }
  GameStats[SHOT_COOLDOWN] = v.cooldown;
  for (int k = 1; k <= POD_COUNT; ++k) {
    if (player.state[k] == STATE_FREE) continue;
    const int s = first_free_slot(shots, 0);
    if (s >= shots.slot_count) continue;
    launch(shots, s, 768, player.x[k], player.y[k] - 16 * 1024, mode ? 3 : 0, 0,
           mode ? SCALE_15 : SCALE_1, mode ? 8 : 128, 4);
    shots.draw_angle[s] = 0;
  }
}

namespace {

void animate(ObjectPool& p, int s) {
  p.anim_timer[s] += 1;
  if (p.anim_timer[s] > 1) {
    p.anim_frame[s] += 1;
    p.anim_timer[s] = 0;
  }
  if (p.anim_frame[s] > 4) p.anim_frame[s] = 1;
}

void vanish(ObjectPool& p, int s, int frame = 4, int timer = 0) {
  p.state[s] = STATE_DYING;
  p.anim_frame[s] = frame;
  p.anim_timer[s] = timer;
}

void kind_step(ObjectPool& p, int s, const ObjectPool& player) {
  switch (p.kind[s]) {
    case 0:
      animate(p, s);
      p.draw_angle[s] = p.angle[s];
      break;
    case 1:
      animate(p, s);
      p.draw_angle[s] = p.angle[s];
      p.x[s] = player.x[SHIP_SLOT] + p.tx[s];
      break;
    case 2:
      animate(p, s);
      p.draw_angle[s] = 768;
      p.vy[s] = clamp(-16384, p.vy[s] - 768, 8192);
      p.vx[s] = clamp(-3072, p.vx[s], 3072);
      break;
    case 3:
      animate(p, s);
      p.draw_angle[s] = 768;
      p.vy[s] = clamp(-16384, p.vy[s] - 1024, 32768);
      break;
    case 4:
      animate(p, s);
      p.scale[s] += 2048;
      p.speed[s] -= 6;
      set_velocity(p, s);
      p.draw_angle[s] = wrap_angle(p.angle[s] + 256);
      p.age[s] += 1;
      if (p.speed[s] < 0) vanish(p, s);
      break;
    case 5:
      p.anim_timer[s] += 1;
      if (p.anim_timer[s] > 1) {
        p.anim_frame[s] += 1;
        p.anim_timer[s] = 0;
      }
      p.scale[s] = 262144;
      p.draw_angle[s] = p.angle[s];
      p.half_w[s] = p.half_h[s] = 64;
      p.age[s] += 1;
      if (p.anim_frame[s] >= 5) vanish(p, s, 7, 2);
      break;
    case 6:
      animate(p, s);
      p.scale[s] += 4096;
      p.draw_angle[s] = p.angle[s];
      p.half_w[s] += p.age[s] / 8;
      p.half_h[s] += p.age[s] / 8;
      p.age[s] += 1;
      if (p.age[s] == 33) vanish(p, s);
      break;
    case 7:
      animate(p, s);
      p.speed[s] -= 1;
      p.scale[s] = clamp(0, p.scale[s] - 1024, 262140);
      set_velocity(p, s);
      p.age[s] += 1;
      if (p.speed[s] < 0) vanish(p, s);
      break;
    case 8:
      animate(p, s);
      p.age[s] += 1;
      p.scale[s] = clamp(0, p.scale[s] + 8192, 262140);
      p.draw_angle[s] += 8;
      p.half_w[s] = clamp(0, p.half_w[s] + p.age[s] * 3, 128);
      p.half_h[s] = clamp(0, p.half_h[s] + p.age[s] * 3, 128);
      if (p.age[s] == 61) vanish(p, s);
      break;
    case 9:
    case 10:
      animate(p, s);
      p.speed[s] += p.kind[s] == 9 ? 3 : 4;
      set_velocity(p, s);
      p.draw_angle[s] = p.angle[s];
      break;
    default:
      break;
  }
}

bool out_of_bounds(const ObjectPool& p, int s) {
  const long long x = p.x[s], y = p.y[s];
  return x < map_left * 1024LL - 24 * 1024 || x > map_right * 1024LL + 24 * 1024 ||
         y < map_top * 1024LL || y > map_bottom * 1024LL + 128 * 1024;
}

// A hit box as the overlap test reads it: the open span each side of the centre, in position
// units. Two boxes overlap exactly when both their x spans and their y spans do.
struct Span {
  long long x_low, x_high, y_low, y_high;
};
Span span_of(int x, int y, int half_w, int half_h) {
  const long long w = (long long)(half_w & 16777215) * 1024, h = (long long)(half_h & 16777215) * 1024;
  return Span{x - w, x + w, y - h, y + h};
}

// The same box kept small (half sizes masked as above, in pixels): two open spans overlap
// exactly when their centres are nearer than their half sizes together. Half the size of a
// Span, so every target's box stays in the first-level cache.
struct Box {
  int32_t x, y, half_w, half_h;
};
Box box_of(int x, int y, int half_w, int half_h) {
  return Box{x, y, half_w & 16777215, half_h & 16777215};
}
bool boxes_overlap(const Box& a, const Box& b) {
  const long long dx = (long long)a.x - b.x, dy = (long long)a.y - b.y;
  return ((dx < 0 ? -dx : dx) < ((long long)a.half_w + b.half_w) * 1024) &
         ((dy < 0 ? -dy : dy) < ((long long)a.half_h + b.half_h) * 1024);
}

// The enemies a shot may hit this update, as bit sets over the enemy slots per coarse column
// and per coarse row of the field. An enemy's bit is set in every column and row its hit box
// reaches, so a shot's columns and rows always include every enemy its box overlaps. Enemies
// do not move, resize or change class or layer while the shots are updated (a hit only changes
// states, hp and flashes), so the sets and boxes are made once, the first time a shot needs
// them, and each candidate's state is looked at again when it is met.
class Targets {
 public:
  void forget() { made_ = false; }

  // fn(t) for every enemy whose box overlaps `box` and that could be hit when the targets were
  // made, in ascending slot order, until fn returns false.
  template <typename Fn>
  void each_overlapping(const ObjectPool& e, const Span& box, const Box& small, Fn&& fn) {
    if (!made_) make(e);
    const int c0 = column(box.x_low), c1 = column(box.x_high);
    const int r0 = row(box.y_low), r1 = row(box.y_high);
    for (uint32_t left = used_; left != 0; left &= left - 1) {
      const int w = __builtin_ctz(left);
      // A cell strictly between the box's first and last is wholly inside the box's span (it
      // cannot be an edge cell, which also holds everything beyond the field), so an enemy
      // reaching one overlaps the box on that axis for certain.
      uint64_t inside_x = 0, inside_y = 0;
      for (int c = c0 + 1; c < c1; ++c) inside_x |= columns_[w][c];
      const uint64_t across = inside_x | columns_[w][c0] | columns_[w][c1];
      if (across == 0) continue;
      for (int r = r0 + 1; r < r1; ++r) inside_y |= rows_[w][r];
      const uint64_t down = inside_y | rows_[w][r0] | rows_[w][r1];
      const uint64_t candidates = across & down, sure = inside_x & inside_y;
      // The rest are tested without branches: near a box's edge they overlap or not at random.
      uint64_t overlapping = sure;
      for (uint64_t m = candidates & ~sure; m != 0; m &= m - 1) {
        const int bit = __builtin_ctzll(m);
        overlapping |= (uint64_t)boxes_overlap(small, boxes_[w * 64 + bit]) << bit;
      }
      for (uint64_t m = overlapping; m != 0; m &= m - 1)
        if (!fn(w * 64 + __builtin_ctzll(m))) return;
    }
  }

 private:
  static constexpr int CELLS = 32;
  static constexpr int CELL_SHIFT = 15;  // 32 pixels
  static constexpr int WORDS = POOL_SLOTS / 64;

  // x from -512 pixels, y from -64; anything beyond lands in an edge cell.
  static int cell(long long v) { return v < 0 ? 0 : (v >= CELLS ? CELLS - 1 : (int)v); }
  static int column(long long x) { return cell((x >> CELL_SHIFT) + 16); }
  static int row(long long y) { return cell((y >> CELL_SHIFT) + 2); }

  void make(const ObjectPool& e) {
    made_ = true;
    const int n = e.slot_count < POOL_SLOTS ? e.slot_count : POOL_SLOTS;
    const int words = n > 0 ? (n + 63) / 64 : 0;
    std::memset(columns_, 0, sizeof columns_[0] * words);
    std::memset(rows_, 0, sizeof rows_[0] * words);
    used_ = 0;
    const long long top = map_top * 1024LL;
    for (int t = 0; t < n; ++t) {
      if (e.state[t] != STATE_ACTIVE || e.hit_class[t] == 1) continue;
      if ((long long)e.y[t] + (long long)e.half_h[t] * 1024 <= top) continue;
      const int x = e.x[t], y = e.y[t], half_w = e.half_w[t], half_h = e.half_h[t];
      boxes_[t] = box_of(x, y, half_w, half_h);
      const Span b = span_of(x, y, half_w, half_h);
      const uint64_t bit = 1ULL << (t % 64);
      const int w = t / 64;
      used_ |= 1u << w;
      for (int c = column(b.x_low), last = column(b.x_high); c <= last; ++c) columns_[w][c] |= bit;
      for (int r = row(b.y_low), last = row(b.y_high); r <= last; ++r) rows_[w][r] |= bit;
    }
  }

  bool made_ = false;
  uint32_t used_ = 0;  // the words (64 slots each) holding any target
  uint64_t columns_[WORDS][CELLS];
  uint64_t rows_[WORDS][CELLS];
  Box boxes_[POOL_SLOTS];
};

Targets targets;

// The shot against every enemy it overlaps, in slot order; returns when a non-piercing shot
// has hit.
void test_enemies(ObjectPool& shots, int s, const WorldPools& all) {
  ObjectPool& e = all.enemies;
  const bool pierces = shot_pierces(shots.kind[s]);
  const int sx = shots.x[s], sy = shots.y[s];  // a hit changes neither
  int over_wall = -1;  // looked up once, the first time a ground enemy is met
  bool valued = false;
  int value = 0;  // the shot's points with the factors, the same for each of its hits
  // A piercing shot's hits play the same sound and award the same points: they are counted
  // and awarded together before anything else can read the score (a kill, the end of the walk).
  int unawarded = 0;
  const auto award = [&] {
    if (unawarded == 0) return;
    play_effect(SLOT_SHOT_HIT);
    add_score_times(value, SCORE_SHOOT_IN, unawarded);
    unawarded = 0;
  };
  // A piercing shot loses a point of damage a hit, down to 1 and from at most 1024; after k
  // hits it does max(1, min(d, 1025) - k), d its damage before them. Counting hits instead of
  // carrying the damage from hit to hit keeps the walk free of a chain of clamps.
  int damage = shots.damage[s];
  int reach = damage < 1025 ? damage : 1025, counted = 0;
  const int half_w = shots.half_w[s], half_h = shots.half_h[s];
  targets.each_overlapping(e, span_of(sx, sy, half_w, half_h), box_of(sx, sy, half_w, half_h),
                           [&](int t) {
    if (e.state[t] != STATE_ACTIVE) return true;
    if (e.layer[t] < 4) {
      if (over_wall < 0) over_wall = wall_at(sx, sy);
      if (over_wall) return true;
    }
    if (pierces) {
      ++unawarded;
      ++counted;
      damage = reach - counted > 1 ? reach - counted : 1;
    } else {
      play_effect(SLOT_SHOT_HIT);
      if (random() % 2 == 0) hit_spark(sx, sy, 32);
    }
    if (!valued) {
      value = score_with_factors(shots.points[s]);
      valued = true;
    }
    if (!pierces) {
      add_score(value, SCORE_SHOOT_IN);
      if (shots.state[s] != STATE_FREE) vanish(shots, s);
    }
    const int hp = e.hit_class[t] == HIT_ARMOURED ? e.hp[t] : e.hp[t] - damage;
    e.hp[t] = hp;
    e.flash[t] = 63;
    if (hp < 0) {
      if (pierces) {
        shots.damage[s] = damage;
        award();
      }
      destroy_enemy(all, t);
      damage = shots.damage[s];
      reach = damage < 1025 ? damage : 1025;
      counted = 0;
    }
    return pierces;
  });
  if (pierces) {
    shots.damage[s] = damage;
    award();
  }
}

void vanishing_step(ObjectPool& p, int s) {
  p.alpha[s] = p.alpha[s] - 4 > 0 ? p.alpha[s] - 4 : 0;
  p.anim_timer[s] += 1;
  if (p.anim_timer[s] > 4) {
    p.anim_frame[s] += 1;
    p.anim_timer[s] = 0;
  }
  const int kind = p.kind[s];
  if (kind == 6) {
    p.x[s] += p.vx[s];
    p.y[s] += p.vy[s];
  }
  if (kind == 8 && p.anim_frame[s] > 3) {
    p.draw_angle[s] += 32;
    p.scale[s] = clamp(0, p.scale[s] - 16384, 524280);
  }
  if (kind == 7 && p.anim_frame[s] == 4) {
    p.anim_frame[s] = 5;
    const int b = first_free_slot(p, 0);
    if (b < p.slot_count) {
      p.state[b] = STATE_STARTING;
      p.kind[b] = 8;
      p.sprite[b] = SHOT_BURST_SPRITE;
      p.angle[b] = p.draw_angle[b] = 0;
      p.speed[b] = 0;
      p.damage[b] = 32;
      p.points[b] = SHOT_LAUNCH_POINTS;
      p.additive[b] = 1;
      p.alpha[b] = 255;
      p.scale[b] = 65536;
      p.x[b] = p.x[s];
      p.y[b] = p.y[s];
      p.vx[b] = p.vy[b] = 0;
      p.half_w[b] = p.half_h[b] = 16;
      p.age[b] = p.anim_frame[b] = p.anim_timer[b] = 0;
      p.tx[b] = 0;
    }
  }
  if (p.anim_frame[s] > 7) p.state[s] = STATE_FREE;
}

}  // namespace

void destroy_enemy(const WorldPools& all, int t) {
  ObjectPool& e = all.enemies;
  e.state[t] = STATE_DYING;
  e.reg19[t] = 0;
  e.death_timer[t] = 0;
  e.age[t] = 0;
  e.flash[t] = 128;
  e.spin[t] = random() % 8 - 4;
  const int value = score_with_factors(e.points[t]);
  add_score(value, SCORE_DESTRUCTION);
  explode(e.x[t], e.y[t], 8, 16, 0, 0, 4);
  score_popup(e.x[t], e.y[t], value, 1, 0, POPUP_PLUS);
  play_effect(SLOT_ENEMY_EXPLOSION);
  cancel_bullets_near(all.bullets, all.items, all.player, e.x[t], e.y[t], e.half_w[t] + e.half_h[t]);
  drop_items(all.items, e, t);
}

void update_shots(ObjectPool& shots, const WorldPools& all) {
  targets.forget();
  const int n = shots.slot_count < POOL_SLOTS ? shots.slot_count : POOL_SLOTS;
  for (int s = find_live_state(shots.state, 0, n); s < n; s = find_live_state(shots.state, s + 1, n)) {
    if (shots.state[s] == STATE_STARTING) {
      kind_step(shots, s, all.player);
      shots.points[s] -= 1;
      if (shots.points[s] < 0) shots.points[s] = 1;
      const int x = shots.x[s] + shots.vx[s], y = shots.y[s] + shots.vy[s];  // reads first
      shots.x[s] = x;
      shots.y[s] = y;
      // A shot freed at the edge still meets what it flew into on its last frame.
      const bool tests = shots.state[s] == STATE_STARTING;
      if (out_of_bounds(shots, s)) shots.state[s] = STATE_FREE;
      if (tests) test_enemies(shots, s, all);
    }
    if (shots.state[s] == STATE_DYING) vanishing_step(shots, s);
  }
}

}  // namespace q4
