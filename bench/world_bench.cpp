// World step cost with every pool full. Behaviours not built yet are stood in for by a walk
// that moves each live object by its velocity, the least any real updater does.
#include <benchmark/benchmark.h>

#include "base/globals.h"
#include "world/map.h"
#include "world/pools.h"
#include "world/stage_loop.h"
#include "world/state_hash.h"
#include "world/stats.h"

using namespace q4;

namespace {
void move_all(ObjectPool& own, const WorldPools&) {
  for_each_live(own, [&](int s) {
    own.x[s] += own.vx[s];
    own.y[s] += own.vy[s];
  });
}

void fill_world() {
  set_pool_slot_counts();
  for (ObjectPool& p : pools) {
    reset_pool(p);
    for (int s = 0; s < p.slot_count; ++s) {
      p.state[s] = STATE_ACTIVE;
      p.vx[s] = s & 7;
      p.vy[s] = 3;
    }
  }
  stage_id = 1;
  stage_phase = 0;
  clear_tile_map();
  set_stage_map(1);
  stage_hooks = StageHooks{};
  stage_hooks.update_player = move_all;
  stage_hooks.update_enemies = move_all;
  stage_hooks.update_shots = move_all;
  stage_hooks.update_bullets = move_all;
  stage_hooks.update_effects = move_all;
  stage_hooks.update_items = move_all;
  music_mode = 0;
}
}  // namespace

static void BM_WorldStepAllPoolsFull(benchmark::State& state) {
  fill_world();
  for (auto _ : state) {
    world_step();
    benchmark::DoNotOptimize(player_pool.x[0]);
  }
  state.counters["steps_per_second"] =
      benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WorldStepAllPoolsFull);

static void BM_StateHash(benchmark::State& state) {
  fill_world();
  for (auto _ : state) benchmark::DoNotOptimize(state_hash());
  state.counters["hashes_per_second"] =
      benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StateHash);
