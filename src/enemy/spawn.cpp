/*
 * Turns map spawn entries and parent requests into enemy slots, and ends whole groups.
 * map_spawn_step takes the next list entry once the ground layer has scrolled near it.
 * spawn_child_enemy searches outward from the parent for a free slot and can take the child's
 * state, values and offset from the type table. boss_death_step calls kill_group on its first
 * frame and remove_group on its last.
 */
#include "enemy/spawn.h"

#include <initializer_list>

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/sound.h"
#include "enemy/framework.h"
#include "enemy/stage_types.h"
#include "player/aim.h"
#include "player/primitives.h"
#include "world/map.h"
#include "world/spawn_list.h"
#include "world/stage_loop.h"

namespace q4 {

SpawnCode spawn_code(int code) {
  const TypeRow* r = code_row(code);
  return r ? SpawnCode{r->kind, r->first_slot} : SpawnCode{0, 0};
}

void map_spawn_step(ObjectPool& e) {
  if (next_spawn >= spawn_list.spawn_count || next_spawn >= SPAWN_LIST_MAX) return;
  const int layer = ground_layer >= 0 && ground_layer < POOL_SLOTS ? ground_layer : 0;
  const int ground_y = map_pool.y[layer];
  // 131072 is 128 pixels. With the layer at -512000 the threshold is 380928, so an entry at 381952
  // is taken.
  if (!(-ground_y - 131072 < spawn_list.y[next_spawn])) return;
  const SpawnCode c = spawn_code(spawn_list.code[next_spawn]);
  const int s = first_free_slot(e, c.first_slot);
  if (s >= e.slot_count) return;  // waits for a free slot
  e.state[s] = STATE_STARTING;
  e.x[s] = map_pool.x[layer] + spawn_list.x[next_spawn];
  e.y[s] = 0;
  e.param[s] = spawn_list.param[next_spawn];
  e.kind[s] = c.type;
  e.group[s] = 0;  // a type that leads a group takes a fresh one as it starts
  // next_spawn only moves here, so at most one entry is taken per frame.
  next_spawn += 1;
}

int spawn_child_enemy(ObjectPool& pool, int child_type, int parent, int direction,
                      int child_index, int offset) {
  const int n = pool.slot_count < POOL_SLOTS ? pool.slot_count : POOL_SLOTS;
  if (parent < 0 || parent >= n) return -1;
  if (direction != -1) direction = 1;
  // A forward search never reaches slot n-1, and a backward one never reaches slots 1 or 0.
  const int bound = direction == 1 ? n - 1 : 1;
  int s = parent + offset;
  if (s >= n - 1) s = bound;
  if (s < -1) s = -1;
  // The search ends at the bound, and never walks off either end of the pool.
  int found = -1;
  for (;;) {
    // The first slot checked is parent + offset + direction: parent 10, offset 5, direction +1
    // checks 16, then 17, and so on.
    s += direction;
    if (direction == 1 ? s >= bound : s <= bound) break;
    if (s < 0 || s >= n) break;
    if (pool.state[s] == STATE_FREE) {
      found = s;
      break;
    }
  }
  if (found < 0) {
    pool.reg19[parent] = CHILD_FAILED;
    return -1;
  }
  s = found;
  write_common_defaults(pool, s);
  // Types above 498 get only the common defaults; kind, state and parent are not set.
  if (child_type > 498) return s;
  pool.kind[s] = pool.sprite[s] = child_type;
  pool.state[s] = STATE_STARTING;
  pool.x[s] = pool.x[parent];
  pool.y[s] = pool.y[parent];
  pool.parent[s] = parent;
  pool.group[s] = pool.group[parent];
  q4::child_index(pool, s) = child_index;
  // An index outside the list is still kept on the child, but the parent does not record it.
  if (child_index >= 0 && child_index < CHILD_SLOTS) pool.children[parent][child_index] = s;
  const TypeRow* row = type_row(child_type);
  // The row's child start overrides the state and values, and places the child dx, dy pixels from
  // the parent: dx -20 stores tx -20480 and moves x by that much.
  if (row && row->child.state != STATE_FREE) {
    const ChildStart& c = row->child;
    pool.state[s] = c.state;
    give_values(pool, s, c.values);
    pool.tx[s] = c.dx * PX;
    pool.ty[s] = c.dy * PX;
    pool.x[s] += pool.tx[s];
    pool.y[s] += pool.ty[s];
  }
  return s;
}

void remove_group(ObjectPool& pool, int slot) {
  const int g = pool.group[slot];
  const int n = pool.slot_count < POOL_SLOTS ? pool.slot_count : POOL_SLOTS;
  // Matching is on the group number alone, so the given slot is freed as well.
  for (int s = 0; s < n; ++s)
    if (pool.group[s] == g) pool.state[s] = pool.group[s] = 0;
}

void kill_group(ObjectPool& pool, int slot) {
  const int g = pool.group[slot];
  const int n = pool.slot_count < POOL_SLOTS ? pool.slot_count : POOL_SLOTS;
  for (int s = 0; s < n; ++s)
    if (pool.group[s] == g && pool.state[s] == STATE_ACTIVE) {
      pool.state[s] = STATE_DYING;
      pool.points[s] = 0;
      pool.drop_small[s] = 0;
      pool.death_timer[s] = 0;
      pool.spin[s] = random() % 8 - 4;
    }
}

void boss_death_step(ObjectPool& e, int s, ObjectPool& bullets) {
  const int t = e.death_timer[s] + 1;
  e.death_timer[s] = t;
  // On every frame except each 16th, the velocity is reset and a new target is drawn near the
  // position, so the push below moves the boss at most one pixel per axis.
  if (t % 16 != 0) {
    e.tx[s] = e.x[s] + shuffle(replay_frame) * 4096 - 32768;
    e.ty[s] = e.y[s] + shuffle(replay_frame + 1) * 4096 - 32768;
    e.vx[s] = e.vy[s] = 0;
  }
  if (t < BOSS_DEATH_BLAST) {
    e.vx[s] += sign(e.tx[s] - e.x[s]) * 1024;
    e.vy[s] += sign(e.ty[s] - e.y[s]) * 1024;
    e.x[s] += e.vx[s];
    e.y[s] += e.vy[s];
  }
  if (t == 1) {
    play_effect(SLOT_BOSS_DOWN);
    kill_group(e, s);
    const int n = bullets.slot_count < POOL_SLOTS ? bullets.slot_count : POOL_SLOTS;
    // Every bullet in use starts dying on frame 1, not only this boss's.
    for (int b = 0; b < n; ++b)
      if (bullets.state[b] != STATE_FREE) {
        bullets.state[b] = STATE_DYING;
        bullets.anim_frame[b] = 5;
        bullets.anim_timer[b] = 0;
      }
  }
  if (t == BOSS_DEATH_BLAST) {
    play_effect(e.death_sound[s]);
    for (int r : {16, 24, 32, 40}) explode(e.x[s], e.y[s], r, r, 0, 0, 2);
    for (int r : {48, 56, 64}) explode(e.x[s], e.y[s], r, r, 0, 1, 0);
  }
  // Alpha starts falling on frame 241 and reaches 0 by frame 368.
  if (t > BOSS_DEATH_BLAST) e.alpha[s] = clamp(0, e.alpha[s] - 2, 255);
  if (t >= BOSS_DEATH_END) {
    e.state[s] = STATE_FREE;
    remove_group(e, s);
    stage_phase = 99;
    return;
  }
  // Bursts fall on frames 1, 5, 9 and so on up to 237. A zero half size counts as 1 so the modulo
  // never divides by zero.
  if (t < BOSS_DEATH_BLAST && t % 4 == 1) {
    const int hw = e.half_w[s] > 0 ? e.half_w[s] : 1, hh = e.half_h[s] > 0 ? e.half_h[s] : 1;
    const int x = e.x[s] + (random() % hw) * 4096 - hw * 2048;
    const int y = e.y[s] + (random() % hh) * 4096 - hh * 2048;
    explode(x, y, 8, 24, 0, 0, 2);
    if (random() % 2 == 0) play_effect(SLOT_BLAST);
  }
}

}  // namespace q4
