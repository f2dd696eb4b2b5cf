// A world step in a busy fight: 1024 bullets in flight around the ship, 128 shots, 512
// enemies, 768 effects and 256 items, with the real ship, shot, bullet, effect and item
// updaters. The enemies stand in as plain targets (the enemy engine is measured on its own).
#include <benchmark/benchmark.h>

#include <cstring>

#include "base/globals.h"
#include "base/mathutil.h"
#include "player/effects.h"
#include "player/ship.h"
#include "records/save_files.h"
#include "world/map.h"
#include "world/pools.h"
#include "world/stage_loop.h"
#include "world/stats.h"

using namespace q4;

namespace {
constexpr int PX = 1024;

void fill_fight() {
  build_trig_tables();
  set_pool_slot_counts();
  for (ObjectPool& p : pools) reset_pool(p);
  std::memset(GameStats, 0, sizeof GameStats);
  GameStats[DIFFICULTY] = 2;  // hard: kills cancel nothing, so the bullets stay in flight
  GameStats[EXTEND_STEP] = 1000000;
  GameStats[STAGE_INDEX] = 1;
  config_options[OPT_EFFECTS] = 1;
  stage_id = 1;
  stage_phase = 0;
  replay_playback = 1;  // input from the buffer: Shot held
  std::memset(replay_buffer, 0x10, sizeof replay_buffer);
  replay_frame = 32;
  clear_tile_map();
  set_stage_map(1);
  music_mode = 0;
  seed_random(1);

  ObjectPool& p = player_pool;
  p.kind[0] = 0;
  p.speed[0] = 4000;
  p.slow_speed[0] = 2000;
  p.lives[0] = 3;
  p.x[0] = 0;
  p.y[0] = 400 * PX;
  p.half_w[0] = p.half_h[0] = 4;
  for (int k = 1; k <= 4; ++k) {
    p.state[k] = STATE_ACTIVE;
    p.x[k] = k * 10 * PX;
    p.y[k] = 410 * PX;
  }
  ObjectPool& b = bullet_pool;
  for (int s = 0; s < b.slot_count; ++s) {
    b.state[s] = STATE_ACTIVE;
    b.kind[s] = s % 8;
    b.x[s] = ((s * 37) % 200 - 100) * PX;
    b.y[s] = (300 + (s * 13) % 180) * PX;
    // Close enough to graze, never close enough to hit: the ship lives through the run.
    if (b.x[s] > -8 * PX && b.x[s] < 8 * PX && b.y[s] > 392 * PX && b.y[s] < 408 * PX) b.x[s] += 16 * PX;
    b.half_w[s] = 2;
    b.alpha[s] = 255;
  }
  ObjectPool& e = enemy_pool;
  for (int s = 0; s < e.slot_count; ++s) {
    e.state[s] = STATE_ACTIVE;
    e.x[s] = ((s * 29) % 600 - 300) * PX;
    e.y[s] = (20 + (s * 7) % 300) * PX;
    e.half_w[s] = e.half_h[s] = 16;
    e.hit_class[s] = s % 3 == 0 ? 1 : 2;
    e.layer[s] = 4;
    e.hp[s] = 1 << 30;
    e.points[s] = 100;
  }
  ObjectPool& sh = shot_pool;
  for (int s = 0; s < sh.slot_count; ++s) {
    sh.state[s] = STATE_STARTING;
    sh.kind[s] = s % 2 ? 0 : 8;  // half of them piercing bursts
    sh.x[s] = ((s * 41) % 600 - 300) * PX;
    sh.y[s] = (40 + (s * 11) % 400) * PX;
    sh.half_w[s] = sh.half_h[s] = 8;
    sh.damage[s] = 1;
    sh.points[s] = 31;
    sh.alpha[s] = 255;
    sh.scale[s] = 65536;
  }
  ObjectPool& fx = explosion_pool;
  for (int s = 0; s < fx.slot_count; ++s) {
    fx.state[s] = STATE_ACTIVE;
    fx.kind[s] = s % 10;
    fx.x[s] = ((s * 17) % 400 - 200) * PX;
    fx.y[s] = ((s * 19) % 480) * PX;
    fx.speed[s] = 4;
    fx.alpha[s] = 255;
    fx.scale[s] = 65536;
  }
  ObjectPool& it = item_pool;
  for (int s = 0; s < it.slot_count; ++s) {
    it.state[s] = STATE_ACTIVE;
    it.kind[s] = s % 4;
    it.sprite[s] = s % 4;
    it.x[s] = ((s * 23) % 400 - 200) * PX;
    it.y[s] = ((s * 31) % 200) * PX;
    it.half_w[s] = it.half_h[s] = 16;
    it.scale[s] = 65536;
    it.alpha[s] = 255;
  }
  stage_hooks = StageHooks{};
  install_fight_hooks();
  install_effect_hooks();
  stage_hooks.draw_stage = nullptr;
}

// Keeps the scene as dense as it started: bullets, shots, effects and items that ended are
// put back in place (outside the timed region).
void refill() {
  static int32_t bx[POOL_SLOTS], by[POOL_SLOTS];
  static bool saved = false;
  if (!saved) {
    std::memcpy(bx, bullet_pool.x, sizeof bx);
    std::memcpy(by, bullet_pool.y, sizeof by);
    saved = true;
  }
  for (int s = 0; s < bullet_pool.slot_count; ++s) {
    bullet_pool.state[s] = STATE_ACTIVE;
    bullet_pool.x[s] = bx[s];
    bullet_pool.y[s] = by[s];
    bullet_pool.grazed[s] = 0;
  }
  for (int s = 0; s < shot_pool.slot_count; ++s)
    if (shot_pool.state[s] == STATE_FREE) shot_pool.state[s] = STATE_STARTING;
  for (int s = 0; s < explosion_pool.slot_count; ++s)
    if (explosion_pool.state[s] == STATE_FREE) explosion_pool.state[s] = STATE_ACTIVE;
  for (int s = 0; s < item_pool.slot_count; ++s)
    if (item_pool.state[s] == STATE_FREE) item_pool.state[s] = STATE_ACTIVE;
  for (int s = 0; s < enemy_pool.slot_count; ++s) enemy_pool.state[s] = STATE_ACTIVE;
  replay_frame = 32;
  GameStats[INVULN_TIMER] = 0;  // a filled bomb gauge must not stop the graze tests
  player_pool.lives[0] = 3;
}
}  // namespace

static void BM_FightWorldStep(benchmark::State& state) {
  fill_fight();
  refill();
  long live = 0;
  for (auto _ : state) {
    world_step();
    state.PauseTiming();
    live += count_live(bullet_pool);
    refill();
    state.ResumeTiming();
  }
  state.counters["bullets_live_after_step"] =
      benchmark::Counter((double)live / (double)state.iterations());
  state.counters["lives_left"] = player_pool.lives[0];
}
BENCHMARK(BM_FightWorldStep)->Unit(benchmark::kMicrosecond);
