// update_enemies with all 512 enemy slots live and about half of them firing on the measured
// frame: spinners, line fliers, batteries, emplacements, heavy gunships and turrets. The same
// frame is replayed every iteration (the pools are put back outside the timed region), so
// every iteration fires the same volley into an empty bullet pool.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "base/globals.h"
#include "base/mathutil.h"
#include "enemy/framework.h"
#include "records/save_files.h"
#include "world/map.h"
#include "world/pools.h"
#include "world/stage_loop.h"
#include "world/stats.h"

using namespace q4;

namespace {

struct Kind {
  int kind, fire_timer, phase;  // a fire_timer one step before the type fires
};
// Everyone fires: more than the 1024 bullet slots are asked for, so the pool fills and the
// rest are refused (the search for a free bullet slot then runs to the end each time).
constexpr Kind saturating[] = {{3, 3, 0}, {0, 7, 0}, {11, 127, 0}, {24, 127, 0}, {124, 63, 2}, {9, 1, 0}};
// The batteries and heavy gunships hold their fire: about 700 bullets, all of them made.
constexpr Kind fitting[] = {{3, 3, 0}, {0, 7, 0}, {11, 5, 0}, {24, 127, 0}, {124, 5, 2}, {9, 1, 0}};

std::unique_ptr<ObjectPool> saved_enemies;

void fill_enemies(const Kind* mix) {
  build_trig_tables();
  set_pool_slot_counts();
  for (ObjectPool& p : pools) reset_pool(p);
  std::memset(GameStats, 0, sizeof GameStats);
  GameStats[DIFFICULTY] = 1;
  GameStats[INVULN_TIMER] = 1 << 30;  // contact is measured, never acted on
  config_options[OPT_EFFECTS] = 1;
  stage_id = 1;
  stage_phase = 0;
  replay_frame = 32;
  clear_tile_map();
  set_stage_map(1);
  seed_random(1);
  player_pool.x[0] = 0;
  player_pool.y[0] = 440 * PX;
  player_pool.half_w[0] = player_pool.half_h[0] = 4;

  ObjectPool& e = enemy_pool;
  for (int s = 0; s < ENEMY_SLOTS; ++s) {
    const Kind& k = mix[s % 6];
    write_common_defaults(e, s);
    e.kind[s] = e.sprite[s] = k.kind;
    e.state[s] = STATE_ACTIVE;
    e.x[s] = ((s * 37) % 360 - 180) * PX;
    e.y[s] = (40 + (s * 13) % 220) * PX;
    e.hp[s] = e.hp_max[s] = 1000;
    e.hit_class[s] = 10;
    e.layer[s] = k.kind == 9 || k.kind == 11 || k.kind == 24 ? 3 : 4;
    e.reg19[s] = 1;  // started
    e.phase[s] = k.phase;
    e.fire_timer[s] = k.fire_timer;
    e.group[s] = 0;
    e.parent[s] = s;  // turrets ride on themselves
  }
  saved_enemies = std::make_unique<ObjectPool>(enemy_pool);
}

void restore() {
  std::memcpy(&enemy_pool, saved_enemies.get(), sizeof(ObjectPool));
  for (int s = 0; s < bullet_pool.slot_count; ++s) bullet_pool.state[s] = STATE_FREE;
  for (int s = 0; s < explosion_pool.slot_count; ++s) explosion_pool.state[s] = STATE_FREE;
  seed_random(1);
}

}  // namespace

static void BM_UpdateEnemies512Firing(benchmark::State& state) {
  fill_enemies(state.range(0) == 0 ? saturating : fitting);
  const WorldPools all = world_pools();
  long bullets = 0;
  for (auto _ : state) {
    update_enemies(enemy_pool, all);
    state.PauseTiming();
    bullets += count_live(bullet_pool);
    restore();
    state.ResumeTiming();
  }
  state.counters["bullets_fired"] = benchmark::Counter((double)bullets / (double)state.iterations());
  state.counters["enemies_live"] = count_live(enemy_pool);
}
BENCHMARK(BM_UpdateEnemies512Firing)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
