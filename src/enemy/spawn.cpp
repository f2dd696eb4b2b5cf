#include "enemy/spawn.h"

#include <initializer_list>

#include "app/globals.h"
#include "app/mathutil.h"
#include "app/sound.h"
#include "enemy/aim.h"
#include "enemy/framework.h"
#include "enemy/primitives.h"
#include "enemy/spawn_list.h"
#include "enemy/stage_types.h"
#include "world/map.h"
#include "world/stage_loop.h"

namespace q4 {

namespace {
struct CodeRow {
  int code, type, first_slot;
};
constexpr CodeRow code_table[] = {
    {0, 0, 0},       {1, 1, 0},       {2, 3, 0},       {16, 88, 0},     {17, 97, 0},
    {19, 103, 128},  {20, 102, 0},    {21, 110, 128},  {22, 124, 128},  {23, 129, 128},
    {32, 91, 0},     {33, 115, 128},  {34, 122, 128},  {35, 131, 128},  {36, 51, 0},
    {37, 52, 0},     {38, 54, 128},   {39, 66, 128},   {112, 200, 128}, {113, 232, 128},
    {114, 250, 128}, {115, 270, 64},  {116, 290, 64},  {117, 300, 64},  {128, 8, 0},
    {129, 10, 0},    {130, 11, 0},    {131, 13, 0},    {132, 14, 0},    {133, 15, 0},
    {134, 16, 0},    {144, 18, 0},    {161, 12, 0},    {162, 24, 0},    {163, 25, 0},
    {164, 43, 64},   {165, 55, 64},   {176, 32, 96},   {177, 29, 96},   {178, 27, 96},
    {179, 35, 128},  {180, 42, 128},  {240, 488, 0},   {241, 489, 0},   {242, 490, 64},
    {243, 493, 0},   {244, 494, 64},
};

// Starting values the creation itself gives the children of the first stage and the parts of
// other stages that are fixed from the start; each later stage's table has its own.
constexpr ChildRow child_table[] = {
    // Escorts and vehicles.
    {2, 2, 32, 500, 32, 32, 4, 10, 1, 0, 11, 0, 0},
    {13, 2, 180, 1000, 32, 32, 3, 2, 3, 0, 12, 0, 0},
    {14, 2, 64, 500, 32, 32, 3, 2, 0, 0, 11, 0, 0},
    // Parts of other stages' enemies whose starting values are fixed.
    {50, 1, 120, 20000, 8, 8, 3, 1, 0, 0, 11, 0, 0},
    {61, 1, 3500, 20000, 144, 192, 4, 1, 8, 1, 13, 0, 0},
    {98, 1, 1000, 80000, 32, 48, 4, 10, 5, 1, 13, 0, 0},
    {111, 1, 200, 100000, 48, 48, 3, 1, 2, 1, 12, 0, 0},
    {132, 1, 4000, 70000, 28, 28, 4, 10, 10, 1, 12, 0, 0},
    {233, 1, 1400, 150000, 32, 64, 4, 1, 10, 3, 13, 0, 0},
    {284, 1, 100000, 0, 32, 32, 4, 1, 0, 0, 13, 0, 0},
    {285, 1, 100000, 0, 32, 32, 4, 1, 0, 0, 13, 0, 0},
    {286, 1, 100000, 0, 32, 32, 4, 1, 0, 0, 13, 0, 0},
    {301, 1, 18000, 100000, 96, 128, 4, 1, 8, 1, 13, 0, 0},
    {302, 1, 18000, 100000, 96, 128, 4, 1, 8, 1, 13, 0, 0},
    {305, 1, 30, 100, 32, 32, 4, 1, 0, 0, 12, 0, 0},
    {496, 1, 2500, 300000, 16, 16, 4, 1, 8, 1, 12, 0, 0},
    {497, 1, 2500, 300000, 16, 16, 4, 1, 8, 1, 12, 0, 0},
    // End boss 200's parts and the escape craft.
    {201, 1, 1500, 20000, 48, 48, 4, 1, 4, 1, 13, 0, 34},
    {202, 1, 3000, 30000, 96, 48, 4, 10, 4, 1, 13, 0, -56},
    {203, 1, 2000, 10000, 64, 32, 4, 10, 2, 0, 13, 0, 164},
    {204, 1, 1000, 5000, 64, 64, 4, 10, 1, 0, 13, 0, -64},
    {205, 1, 2000, 8000, 48, 32, 4, 10, 2, 0, 13, 0, 64},
    {206, 1, 10000, 50000, 32, 32, 4, 10, 8, 1, 13, 0, 0},
    {207, 1, 1500, 5000, 48, 48, 4, 10, 1, 0, 13, 0, 0},
    {208, 1, 1500, 5000, 48, 48, 4, 10, 1, 0, 13, 0, 0},
    {209, 1, 10000, 0, 32, 32, 4, 1, 0, 0, 13, 0, 0},
    {210, 1, 10000, 0, 32, 32, 4, 1, 0, 0, 13, 0, 0},
    {211, 1, 2000, 20000, 48, 48, 4, 1, 4, 1, 13, 0, -24},
    {212, 1, 1000, 0, 32, 32, 4, 1, 0, 0, 13, 0, 0},
};

const ChildRow* child_row(int type) {
  for (const ChildRow& r : child_table)
    if (r.type == type) return &r;
  return stage_child_row(type);
}
}  // namespace

SpawnCode spawn_code(int code) {
  for (const CodeRow& r : code_table)
    if (r.code == code) return {r.type, r.first_slot};
  return {0, 0};
}

void map_spawn_step(ObjectPool& e) {
  if (next_spawn >= spawn_list.spawn_count || next_spawn >= SPAWN_LIST_MAX) return;
  const int layer = ground_layer >= 0 && ground_layer < POOL_SLOTS ? ground_layer : 0;
  const int ground_y = map_pool.y[layer];
  if (!(-ground_y - 131072 < spawn_list.y[next_spawn])) return;
  const SpawnCode c = spawn_code(spawn_list.code[next_spawn]);
  const int s = first_free_slot(e, c.first_slot);
  if (s >= e.slot_count) return;  // waits for a free slot
  e.state[s] = STATE_STARTING;
  e.x[s] = map_pool.x[layer] + spawn_list.x[next_spawn];
  e.y[s] = 0;
  e.param[s] = spawn_list.param[next_spawn];
  e.kind[s] = c.type;
  next_spawn += 1;
}

int spawn_child_enemy(ObjectPool& pool, int child_type, int parent, int direction,
                      int child_index, int offset) {
  const int n = pool.slot_count < POOL_SLOTS ? pool.slot_count : POOL_SLOTS;
  if (parent < 0 || parent >= n) return -1;
  if (direction != -1) direction = 1;
  const int bound = direction == 1 ? n - 1 : 1;
  int s = parent + offset;
  if (s >= n - 1) s = bound;
  if (s < -1) s = -1;
  // The search ends at the bound, and never walks off either end of the pool.
  int found = -1;
  for (;;) {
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
  if (child_type > 498) return s;
  pool.kind[s] = pool.sprite[s] = child_type;
  pool.state[s] = STATE_STARTING;
  pool.x[s] = pool.x[parent];
  pool.y[s] = pool.y[parent];
  pool.parent[s] = parent;
  pool.group[s] = pool.group[parent];
  pool.reg83[s] = child_index;
  if (child_index >= 0 && child_index < CHILD_SLOTS) pool.children[parent][child_index] = s;
  if (const ChildRow* r = child_row(child_type)) {
    pool.state[s] = r->state;
    pool.hp[s] = pool.hp_max[s] = r->hp;
    pool.points[s] = r->points;
    pool.half_w[s] = r->half_w;
    pool.half_h[s] = r->half_h;
    pool.layer[s] = r->layer;
    pool.hit_class[s] = r->hit_class;
    pool.drop_small[s] = r->drop_small;
    pool.drop_big[s] = r->drop_big;
    pool.death_sound[s] = r->death_sound;
    pool.tx[s] = r->dx * PX;
    pool.ty[s] = r->dy * PX;
    pool.x[s] += pool.tx[s];
    pool.y[s] += pool.ty[s];
  }
  return s;
}

void remove_group(ObjectPool& pool, int slot) {
  const int g = pool.group[slot];
  const int n = pool.slot_count < POOL_SLOTS ? pool.slot_count : POOL_SLOTS;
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
  if (t > BOSS_DEATH_BLAST) e.alpha[s] = clamp(0, e.alpha[s] - 2, 255);
  if (t >= BOSS_DEATH_END) {
    e.state[s] = STATE_FREE;
    remove_group(e, s);
    stage_phase = 99;
    return;
  }
  if (t < BOSS_DEATH_BLAST && t % 4 == 1) {
    const int hw = e.half_w[s] > 0 ? e.half_w[s] : 1, hh = e.half_h[s] > 0 ? e.half_h[s] : 1;
    const int x = e.x[s] + (random() % hw) * 4096 - hw * 2048;
    const int y = e.y[s] + (random() % hh) * 4096 - hh * 2048;
    explode(x, y, 8, 24, 0, 0, 2);
    if (random() % 2 == 0) play_effect(SLOT_BLAST);
  }
}

}  // namespace q4
