/*
 * Shared machinery for the enemies in the enemy pool: setting a slot up from its type's starting
 * values, launching missiles and firing bullets, moving and aiming, grouping enemies, and the
 * timed dying sequences a behaviour hands its slot to. update_enemies drives the frame. It runs
 * map spawning, then each live slot's behaviour from its type row, and tests active enemies of hit
 * class 9 and up against the ship's box. It clears the group of every freed slot last. Positions
 * are in units of 1024 per pixel.
 */
#include "enemy/framework.h"

#include <cstdlib>

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/options.h"
#include "base/sound.h"
#include "enemy/dialogue.h"
#include "enemy/spawn.h"
#include "enemy/stage_types.h"
#include "player/aim.h"
#include "player/draw_stage.h"
#include "player/primitives.h"
#include "player/ship.h"
#include "world/map.h"
#include "world/stage_loop.h"
#include "world/stats.h"

namespace q4 {

// Zeroes every field of slot s except position, state and kind among the low fields and group and
// param among the high ones, so callers set those themselves. It then writes the common defaults,
// where scale 65536 is the full size that tumble shrinks from.
void write_common_defaults(ObjectPool& e, int s) {
  for (int f = 0; f < FIELD_LOW_COUNT; ++f) {
    int32_t* field = e.field(f);
    if (field == e.x || field == e.y || field == e.state || field == e.kind) continue;
    field[s] = 0;
  }
  for (int f = FIELD_HIGH_FIRST; f < FIELD_HIGH_FIRST + FIELD_HIGH_COUNT; ++f) {
    int32_t* field = e.field(f);
    if (field == e.group || field == e.param) continue;
    field[s] = 0;
  }
  e.half_w[s] = e.half_h[s] = 32;
  e.layer[s] = 4;
  e.hit_class[s] = 1;
  e.points[s] = 100;
  e.reg35[s] = 65535;
  e.scale[s] = 65536;
  e.alpha[s] = 255;
}

// Returns the new slot or -1. It refuses a spot inside a wall (unless skip_wall_test is set), one
// at or below 480 pixels, or one 200 pixels (204800 units) or more from the ship's x. The ship's x
// is first clamped to plus or minus (map_right - view_width / 2) pixels.
int launch_missile(int x, int y, int speed, int angle, int variant, int age, int hp,
                   int skip_wall_test) {
  if (!skip_wall_test && wall_at(x, y)) return -1;
  if (y / 1024 >= 480) return -1;
  const long long edge = (long long)(map_right - view_width / 2) * 1024;
  long long px = player_pool.x[0];
  if (px < -edge) px = -edge;
  if (px > edge) px = edge;
  if (std::llabs((long long)x - px) >= 204800) return -1;

  ObjectPool& e = enemy_pool;
  // Searches for a free slot only from MISSILE_FIRST_SLOT upward.
  const int s = first_free_slot(e, MISSILE_FIRST_SLOT);
  if (s >= e.slot_count) return -1;
  write_common_defaults(e, s);
  const int a = wrap_angle(angle);
  e.state[s] = STATE_STARTING;
  e.x[s] = x;
  e.y[s] = y;
  e.kind[s] = e.sprite[s] = MISSILE_KIND_BASE + variant;
  e.group[s] = 0;  // a loner: nothing of the slot's last occupant's group
  // Applies the type's values first and then writes the launcher's hp over them; in the other
  // order the row's hp would win.
  if (const TypeRow* r = type_row(e.kind[s])) give_values(e, s, r->start);
  e.hp[s] = e.hp_max[s] = hp;  // the launcher decides its strength
  e.angle[s] = e.draw_angle[s] = angle;
  e.speed[s] = speed;
  // The velocity uses the table entries of the wrapped angle, while angle and draw_angle keep the
  // angle as given.
  e.vx[s] = speed * cos_table[a];
  e.vy[s] = speed * sin_table[a];
  e.age[s] = age;
  return s;
}

// hp_max gets the same value as hp, so a fresh enemy starts at full strength.
void give_values(ObjectPool& e, int s, const EnemyStart& v) {
  e.hp[s] = e.hp_max[s] = v.hp;
  e.points[s] = v.points;
  e.half_w[s] = v.half_w;
  e.half_h[s] = v.half_h;
  e.layer[s] = v.layer;
  e.hit_class[s] = v.hit_class;
  e.drop_small[s] = v.drop_small;
  e.drop_big[s] = v.drop_big;
  e.death_sound[s] = v.death_sound;
}

// Order matters: the defaults wipe the slot, then state and sprite are set, then the type's values
// overwrite the defaults' size, layer, hit class and points.
void start_enemy(ObjectPool& e, int s, const EnemyStart& v) {
  write_common_defaults(e, s);
  e.state[s] = STATE_ACTIVE;
  e.sprite[s] = e.kind[s];
  give_values(e, s, v);
}

// A kind with no type row starts from a default-constructed EnemyStart, which still replaces the
// defaults' size, layer and points.
void start_enemy(ObjectPool& e, int s) {
  const TypeRow* r = type_row(e.kind[s]);
  start_enemy(e, s, r ? r->start : EnemyStart{});
}

int enemy_fire(int x, int y, int speed, int angle, BulletKind kind, int delay, int skip_wall_test) {
  return fire_bullet(x, y, speed, wrap_angle(angle), kind, delay, skip_wall_test);
}

// Fires n bullets centred on the aim at the ship, with bullet i turned by (2i - (n - 1)) * spread
// / 2. So n = 3 with spread 16 gives -16, 0 and 16, and n = 2 gives -8 and 8. Walls are never
// tested and no bullet is delayed.
void aimed_fan(const WorldPools& w, int x, int y, int n, int spread, int speed, BulletKind kind) {
  const int a = aim_at_ship(w, x, y);
  for (int i = 0; i < n; ++i) enemy_fire(x, y, speed, a + (2 * i - (n - 1)) * spread / 2, kind, 0, 1);
}

int ship_x(const WorldPools& w) { return w.player.x[0]; }
int ship_y(const WorldPools& w) { return w.player.y[0]; }

// Tests distance in whole pixels: each offset is divided down before squaring, which drops the
// sub-pixel part. The test is strict, so a ship exactly `pixels` away is outside.
bool ship_within(const WorldPools& w, int s, int pixels) {
  const long long dx = (ship_x(w) - w.enemies.x[s]) / PX, dy = (ship_y(w) - w.enemies.y[s]) / PX;
  return dx * dx + dy * dy < (long long)pixels * pixels;
}
// Tests a square of side 2 * pixels centred on slot s, compared in sub-pixel units with strict
// edges.
bool ship_within_box(const WorldPools& w, int s, int pixels) {
  const long long dx = ship_x(w) - w.enemies.x[s], dy = ship_y(w) - w.enemies.y[s];
  const long long r = (long long)pixels * PX;
  return dx < r && dx > -r && dy < r && dy > -r;
}
int aim_at_ship(const WorldPools& w, int x, int y) { return angle_to(x, y, ship_x(w), ship_y(w)); }

namespace {
// Falls back to map slot 0 whenever ground_layer is not a valid pool index.
int ground_slot() { return ground_layer >= 0 && ground_layer < POOL_SLOTS ? ground_layer : 0; }
}  // namespace

// Adds the ground layer's per-frame motion so the object keeps its place on the scrolling ground.
void move_with_map(const WorldPools& w, ObjectPool& e, int s) {
  e.x[s] += w.map.vx[ground_slot()];
  e.y[s] += w.map.vy[ground_slot()];
}
void move_by_velocity(ObjectPool& e, int s) {
  e.x[s] += e.vx[s];
  e.y[s] += e.vy[s];
}
// The margins side, below and above are in sub-pixel units and are added outside the map's edges;
// the map bounds are widened to long long before the multiply.
bool off_map(const ObjectPool& e, int s, int side, int below, int above) {
  const long long x = e.x[s], y = e.y[s];
  return x < (long long)map_left * PX - side || x > (long long)map_right * PX + side ||
         y > (long long)map_bottom * PX + below || y < (long long)map_top * PX - above;
}
// Advances anim_frame once every `period` calls, wrapping at `frames`; with frames 0 or less the
// frame stays 0. For period 4 and frames 3, the frame runs 0, 1, 2, 0, changing every fourth call.
void animate(ObjectPool& e, int s, int period, int frames) {
  e.anim_timer[s] += 1;
  if (e.anim_timer[s] >= period) {
    e.anim_timer[s] = 0;
    e.anim_frame[s] = frames > 0 ? (e.anim_frame[s] + 1) % frames : 0;
  }
}
// The velocity moves by the direction from the previous call before a is recomputed, so steering
// lags the target by one frame. v stays within plus or minus limit.
void home(int& v, int& a, int pos, int target, int step, int limit) {
  v = clamp(-limit, v + a * step, limit);
  a = sign(target - pos);
}
// v keeps accelerating by step until it passes limit, then a flips, so v can overshoot by up to
// one step. With step 1 and limit 2, starting from 0, v runs 1, 2, 3, then flips and runs 2, 1, 0,
// -1, -2, -3 and flips again.
void weave(int& v, int& a, int step, int limit) {
  v += a * step;
  if (v > limit || v < -limit) a = -a;
}

// Takes the first free slot from `first` on and gives it the kind's values. State, position and
// group keep whatever the free slot held, so the caller must set them. Returns -1 when no slot is
// free.
int make_part(ObjectPool& e, int first, int kind) {
  const int p = first_free_slot(e, first);
  if (p >= e.slot_count) return -1;
  write_common_defaults(e, p);
  e.kind[p] = e.sprite[p] = kind;
  const TypeRow* r = type_row(kind);
  give_values(e, p, r ? r->start : EnemyStart{});
  return p;
}

// Duplicates slot s into the first free slot from 0, copying every low and high field including
// state and group, so the copy joins the same group. Returns -1 when no slot is free.
int copy_enemy(ObjectPool& e, int s) {
  const int c = first_free_slot(e, 0);
  if (c >= e.slot_count) return -1;
  for (int f = 0; f < FIELD_LOW_COUNT; ++f) e.field(f)[c] = e.field(f)[s];
  for (int f = FIELD_HIGH_FIRST; f < FIELD_HIGH_FIRST + FIELD_HIGH_COUNT; ++f) e.field(f)[c] = e.field(f)[s];
  return c;
}

// Before the start, age counts down each call; once it goes below 0, started is set and age is
// zeroed. From then on age counts up and the call returns true. Starting from age 2, three calls
// return false (the third resets age from -1), and the next returns true with age 1.
bool start_delay(ObjectPool& e, int s, int32_t& started) {
  if (started != 0) {
    e.age[s] += 1;
    return true;
  }
  e.age[s] -= 1;
  if (e.age[s] < 0) {
    started = 1;
    e.age[s] = 0;
  }
  return false;
}

// Turns one step toward target by the sign of angle_diff. At zero difference the angle stays put,
// and the result is always wrapped.
void turn_toward(int& angle, int target, int step) {
  angle = wrap_angle(angle + sign(angle_diff(angle, target)) * step);
}

// Each call hands out the next number of the pool's own counter and stamps it on slot s.
int new_group(ObjectPool& e, int s) {
  e.group_counter += 1;
  e.group[s] = e.group_counter;
  return e.group[s];
}

void leave_with_group(ObjectPool& e, int s) {
  // Group 0 is every enemy without a group: only a real group is removed as one.
  if (e.group[s] != 0)
    remove_group(e, s);
  else
    e.state[s] = STATE_FREE;
}

// Puts the slot into dying with no score and no drops. The timer restarts so the dying sequences
// see tick 1 first, and spin gets a random value from -4 to 3 for tumble.
void die_without_reward(ObjectPool& e, int s) {
  e.state[s] = STATE_DYING;
  e.points[s] = 0;
  e.drop_small[s] = 0;
  e.drop_big[s] = 0;
  e.death_timer[s] = 0;
  e.spin[s] = random() % 8 - 4;
}

// Returns true only when it has put slot s into dying, so the caller can end its step there. A
// parent index outside the pool counts as no parent. A boss part dies with its parent only if that
// parent is dying in the same group; a plain child dies, scoreless, once its parent is in any
// state but active.
bool follow_parent(ObjectPool& e, int s, bool boss_part) {
  const int p = e.parent[s];
  const int n = e.slot_count < POOL_SLOTS ? e.slot_count : POOL_SLOTS;
  if (p < 0 || p >= n) return false;
  if (boss_part) {
    if (e.state[p] == STATE_DYING && e.group[p] == e.group[s]) {
      die_without_reward(e, s);
      return true;
    }
    return false;
  }
  if (e.state[p] != STATE_ACTIVE) {
    e.points[s] = 0;
    e.state[s] = STATE_DYING;
    return true;
  }
  return false;
}

// Explodes at a random point in the hit box, from -half to just under +half on each axis in
// 2-pixel steps. Each half size is forced to at least 1 so the modulo never divides by zero. A
// crackle plays on about one burst in three.
void spark_burst(ObjectPool& e, int s) {
  const int hw = e.half_w[s] > 0 ? e.half_w[s] : 1, hh = e.half_h[s] > 0 ? e.half_h[s] : 1;
  const int x = e.x[s] + (random() % hw) * 2048 - hw * 1024;
  const int y = e.y[s] + (random() % hh) * 2048 - hh * 1024;
  explode(x, y, 2, 8, 0, 0, 0);
  if (random() % 3 == 0) play_effect(SLOT_CRACKLE);
}

// Makes smoke only when the effects option is 1 and age is between 61 and 299. Testing age against
// a fresh random divisor from 1 to 16 each frame spaces the puffs unevenly. Each puff starts at a
// random point in the box, 16 pixels higher, at one of 32 neighbouring angles.
void wreck_smoke(ObjectPool& e, int s) {
  if (config_options[OPT_EFFECTS] != 1) return;
  const int age = e.age[s];
  if (age <= 60 || age >= 300) return;
  if (age % (random() % 16 + 1) != 0) return;
  const int hw = e.half_w[s] > 0 ? e.half_w[s] : 1, hh = e.half_h[s] > 0 ? e.half_h[s] : 1;
  const int x = e.x[s] + (random() % hw) * 2048 - hw * 1024;
  const int y = e.y[s] + (random() % hh) * 2048 - hh * 1024 - 16 * PX;
  const int angle = 752 + random() % 32;
  particle(x, y, 2 + random() % 8, angle, EFFECT_SMOKE);
}

// Each dying frame, scale falls by 128 (from 65536 to 0 in 512 frames), the picture turns by spin,
// and vy gains 32 of downward pull before the slot moves.
void tumble(ObjectPool& e, int s) {
  e.scale[s] = clamp(0, e.scale[s] - 128, 1 << 30);
  e.draw_angle[s] = wrap_angle(e.draw_angle[s] + e.spin[s]);
  e.vy[s] += 32;
  move_by_velocity(e, s);
}

namespace {
// Counts the dying frames; when death_timer starts at 0, a sequence's first frame sees 1.
int tick(ObjectPool& e, int s) { return e.death_timer[s] += 1; }
}  // namespace

// On the first tick it plays the slot's death sound and zeroes vy, so the fall starts from rest.
// Sparks come on ticks 1, 9, 17, 25 and 33, and fade holds alpha at 16 throughout.
void dying_small(const WorldPools& w, int s, bool fade) {
  ObjectPool& e = w.enemies;
  const int t = tick(e, s);
  if (t == 1) {
    play_effect(e.death_sound[s]);
    e.vy[s] = 0;
  }
  if (fade) e.alpha[s] = 16;
  tumble(e, s);
  if (t % 8 == 1 && t < 40) spark_burst(e, s);
  if (t >= SMALL_END) e.state[s] = STATE_FREE;
}

// Like dying_small but without the fade, with sparks on every eighth tick up to 57. It ends in a
// large explosion with the death sound played again as the slot is freed.
void dying_small_blast(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  const int t = tick(e, s);
  if (t == 1) {
    play_effect(e.death_sound[s]);
    e.vy[s] = 0;
  }
  tumble(e, s);
  if (t % 8 == 1 && t < 60) spark_burst(e, s);
  if (t >= SMALL_BLAST_END) {
    explode(e.x[s], e.y[s], 48, 48, 0, 0, 0);
    play_effect(e.death_sound[s]);
    e.state[s] = STATE_FREE;
  }
}

// A shorter sequence that makes a spark on each of the first 7 ticks.
void dying_short(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  const int t = tick(e, s);
  if (t == 1) play_effect(e.death_sound[s]);
  tumble(e, s);
  if (t < 8) spark_burst(e, s);
  if (t >= SHORT_END) e.state[s] = STATE_FREE;
}

// Points and motion are zeroed on the first tick, so the slot scores nothing afterwards. Sparks
// come from tick 19 every 6 ticks (19, 25, 31 and on). From `end` on it clears hp, state and
// group, and final_burst adds the large explosion and the death sound.
void dying_large(const WorldPools& w, int s, int end, bool final_burst) {
  ObjectPool& e = w.enemies;
  const int t = tick(e, s);
  if (t == 1) {
    play_effect(SLOT_BLAST);
    explode(e.x[s], e.y[s], 16, 8, 0, 0, 0);
    e.points[s] = e.vx[s] = e.vy[s] = 0;
  }
  tumble(e, s);
  if (t >= 19 && t % 6 == 1) spark_burst(e, s);
  if (t >= end) {
    e.hp[s] = e.state[s] = e.group[s] = 0;
    if (final_burst) {
      explode(e.x[s], e.y[s], 48, 48, 0, 0, 0);
      play_effect(e.death_sound[s]);
    }
  }
}

// A turret's wreck drops to layer 1, rides the scrolling ground and fades by 1 a frame. It is
// freed at TURRET_WRECK_END whatever its alpha.
void dying_turret_wreck(const WorldPools& w, int s) {
  ObjectPool& e = w.enemies;
  const int t = tick(e, s);
  e.layer[s] = 1;
  move_with_map(w, e, s);
  tumble(e, s);
  e.alpha[s] = clamp(0, e.alpha[s] - 1, 255);
  if (t == 1) {
    play_effect(SLOT_BLAST);
    explode(e.x[s], e.y[s], 16, 8, 0, 0, 0);
  }
  if (t >= 19 && t % 6 == 1) spark_burst(e, s);
  if (t >= TURRET_WRECK_END) e.state[s] = STATE_FREE;
}

// With a negative fixed_frame the wreck flickers between frames 2 and 3: the first call forces any
// frame below 2 to frame 2, then every third call toggles. On its first tick it calls kill_group
// for its group. It is never freed by time, only once it is 64 pixels below the map's bottom, when
// leave_with_group takes its group with it.
void dying_ground_wreck(const WorldPools& w, int s, int fixed_frame) {
  ObjectPool& e = w.enemies;
  const int t = tick(e, s);
  e.layer[s] = 1;
  e.age[s] += 1;
  if (fixed_frame >= 0) {
    e.anim_frame[s] = fixed_frame;
  } else {
    e.anim_timer[s] += 1;
    if (e.anim_timer[s] >= 3 || e.anim_frame[s] < 2) {
      e.anim_timer[s] = 0;
      e.anim_frame[s] = e.anim_frame[s] == 2 ? 3 : 2;
    }
  }
  move_with_map(w, e, s);
  tumble(e, s);
  wreck_smoke(e, s);
  if (t == 1) {
    play_effect(SLOT_BLAST);
    if (e.group[s] != 0) kill_group(e, s);
  }
  if (t % 4 == 1 && t < 30) spark_burst(e, s);
  if (e.y[s] > (long long)map_bottom * PX + 65536) leave_with_group(e, s);
}

namespace {
// A freed slot keeps no group number, so that group operations reach only the enemies that
// joined a group, never a later occupant of a slot whose last occupant belonged to one.
void forget_groups_of_free_slots(ObjectPool& e) {
  const int n = e.slot_count < POOL_SLOTS ? e.slot_count : POOL_SLOTS;
  for (int s = 0; s < n; ++s)
    if (e.state[s] == STATE_FREE) e.group[s] = 0;
}
}  // namespace

// Map spawning runs before the sweep over slots. Behaviours run only for starting, active and
// dying slots, while the flash timer counts down on every slot that is not free. Contact needs an
// active enemy of hit class 9 or more and no invulnerability or game-over timer, and its box test
// adds both half sizes in pixels.
void update_enemies(ObjectPool& e, const WorldPools& all) {
  const BulletRun run;  // no enemy frees a bullet
  map_spawn_step(e);
  const int n = e.slot_count < ENEMY_SLOTS ? e.slot_count : ENEMY_SLOTS;
  bool contact = GameStats[INVULN_TIMER] == 0 && GameStats[GAME_OVER_TIMER] == 0;
  ObjectPool& p = all.player;
  for (int s = find_live_state(e.state, 0, n); s < n; s = find_live_state(e.state, s + 1, n)) {
    if (e.state[s] != STATE_FREE && e.flash[s] > 0) e.flash[s] -= 1;
    const int st = e.state[s];
    if (st == STATE_STARTING || st == STATE_ACTIVE || st == STATE_DYING)
      if (const Behaviour b = behaviour_for(e.kind[s])) b(all, s);
    if (!contact || e.state[s] != STATE_ACTIVE || e.hit_class[s] < 9) continue;
    const long long dx = (long long)e.x[s] - p.x[0], dy = (long long)e.y[s] - p.y[0];
    const long long rx = (long long)(p.half_w[0] + e.half_w[s]) * PX;
    const long long ry = (long long)(p.half_h[0] + e.half_h[s]) * PX;
    if (dx < rx && dx > -rx && dy < ry && dy > -ry) {
      player_miss(p, all.bullets, all.items);
      // One miss per frame: the ship is invulnerable from here on.
      contact = GameStats[INVULN_TIMER] == 0 && GameStats[GAME_OVER_TIMER] == 0;
    }
  }
  // Runs last, after every behaviour, so slots freed this frame lose their group before anything
  // can fill them.
  forget_groups_of_free_slots(e);
}

namespace {
// Adapts update_enemies to the hook's signature.
void enemies_updater(ObjectPool& own, const WorldPools& all) { update_enemies(own, all); }
}  // namespace

// Points the stage loop's enemy and message hooks at this file's update and at the dialogue
// overlay's update, reset and draw.
void install_enemy_hooks() {
  stage_hooks.update_enemies = enemies_updater;
  stage_hooks.update_messages = update_messages;
  stage_hooks.reset_messages = reset_messages;
  draw_messages_hook = draw_messages;
}

}  // namespace q4

namespace q4 {

// Returns nullptr for a kind without a type row; update_enemies then runs no behaviour for that
// slot.
Behaviour behaviour_for(int kind) {
  const TypeRow* r = type_row(kind);
  return r ? r->behaviour : nullptr;
}

}  // namespace q4
