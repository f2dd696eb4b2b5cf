// Cost of drawing a full stage frame on SDL's software renderer (off-screen, 640 x 480): 1024
// enemy bullets, 128 shots, 512 enemies, 768 effects and 256 items over stage 1's map, with the
// game's own art. The art is read from $Q4_GAME_DIR, else from the game folder beside the
// build's bench folder. Each timed frame also runs the effect update (a few microseconds). With $Q4_DRAW_SHOT set, the first frame is also saved there as a BMP.
// Argument 1: objects turned as in play (enemies at angles, effects spinning); 0: everything
// upright and still, which leaves only the cost of filling the pixels.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/present.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "player/draw_stage.h"
#include "player/effects.h"
#include "player/primitives.h"
#include "records/save_files.h"
#include "world/assets.h"
#include "world/map.h"
#include "world/pools.h"
#include "world/stage_loop.h"
#include "world/stats.h"

using namespace q4;

namespace {

namespace fs = std::filesystem;

fs::path game_dir() {
  if (const char* env = std::getenv("Q4_GAME_DIR")) return env;
  char exe[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "game";
  return fs::path(std::string(exe, (size_t)n)).parent_path().parent_path() / "game";
}

void fill_scene(bool turned) {
  set_pool_slot_counts();
  for (ObjectPool& p : pools)
    if (&p != &map_pool) reset_pool(p);
  std::srand(7);
  auto place = [](ObjectPool& p, int s, int sprite, int frame) {
    p.state[s] = STATE_ACTIVE;
    p.x[s] = (std::rand() % 400 - 200) * 1024;
    p.y[s] = (std::rand() % 480) * 1024;
    p.sprite[s] = sprite;
    p.anim_frame[s] = frame;
    p.scale[s] = 65536;
    p.alpha[s] = 255;
  };
  ObjectPool& e = enemy_pool;
  for (int s = 0; s < 512; ++s) {
    static const int sets[] = {8, 10, 11, 0, 18};
    place(e, s, sets[s % 5], s % 4);
    e.layer[s] = 1 + s % 4;
    e.flash[s] = s % 16 == 0 ? 62 : 0;
    e.draw_angle[s] = (s * 37) % 1024;
  }
  ObjectPool& b = bullet_pool;
  for (int s = 0; s < 1024; ++s) {
    place(b, s, (s / 64) % 16, s % 8);
    b.angle[s] = b.draw_angle[s] = (s * 97) % 1024;
  }
  ObjectPool& sh = shot_pool;
  for (int s = 0; s < 128; ++s) {
    place(sh, s, s % 4, s % 8);
    sh.draw_angle[s] = 768;
    sh.additive[s] = s % 2;
  }
  ObjectPool& it = item_pool;
  for (int s = 0; s < 256; ++s) {
    place(it, s, s % 4, s % 8);
    it.kind[s] = s % 4;
    it.draw_angle[s] = (s * 57) % 1024;
  }
  ObjectPool& pl = player_pool;
  for (int s = 0; s < 5; ++s) {
    place(pl, s, s == 0 ? 0 : 4, 0);
    pl.x[s] = (s - 2) * 24 * 1024;
    pl.y[s] = 400 * 1024;
  }
  pl.lives[0] = 3;
  GameStats[BOMBS] = 2;
  GameStats[BOMB_GAUGE] = 90;
  GameStats[GRAZE_GAUGE] = 700;
  GameStats[SCORE] = 12345670;
  GameStats[INVULN_TIMER] = 30;
  GameStats[STAGE_INDEX] = 1;
  config_options[OPT_EFFECTS] = 1;
  config_options[OPT_SCORE_TABLE] = 1;
  config_options[OPT_ENEMY_GAUGE] = 1;
  config_options[OPT_ENEMY_SCORE] = 1;
  if (!turned)
    for (ObjectPool& p : pools)
      for (int s = 0; s < POOL_SLOTS; ++s) p.draw_angle[s] = 0;
}

int r_notice() { return std::rand() % 4; }

// Effects as play makes them: explosions, sparks, puffs, pop-ups and notices from the game's
// own creators, aged by the effect update, the pool kept full.
void top_up_effects() {
  ObjectPool& fx = explosion_pool;
  int guard = 0;
  while (count_live(fx) < 768 - EFFECT_RESERVED_SLOTS && ++guard < 1000) {
    const int r = std::rand();
    const int x = (r % 400 - 200) * 1024, y = (r / 400 % 480) * 1024;
    switch (r % 8) {
      case 0: case 1: explode(x, y, 8, 24, 0, r / 8 % 2, 2); break;
      case 2: explode(x, y, 4, 16, 1, 13, 0); break;
      case 3: puff4(x, y); break;
      case 4: score_popup(x, y, r % 5000, 1, 0, POPUP_PLUS); break;
      default: spark(x, y, 16); hit_spark(x, y, 16); break;
    }
  }
  while (count_live(fx) < 768 && ++guard < 1100) notice(0, 200 * 1024, r_notice());
}

struct Scene {
  bool ready = false;
  Scene() {
    const fs::path dir = game_dir();
    headless::enable(dir.string(), true);
    InitPlatform();
    build_trig_tables();
    load_fonts();
    load_common_graphics();
    stage_id = 1;
    reset_pool(map_pool);
    set_stage_map(1);
    load_stage_graphics(1);
    read_tile_map(stage_files(1).map);
    ready = bullet_pool.sprite_table[0][0] >= 0 && explosion_pool.sprite_table[0][0] >= 0;
  }
  ~Scene() {
    release_gauge_cuts();
    free_stage_graphics();
    ShutdownPlatform();
    headless::disable();
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

// Per frame, what moves between frames: bullets fly straight, effects spin and animate.
void advance(long frame, bool turned) {
  ObjectPool& b = bullet_pool;
  for (int s = 0; s < 1024; ++s) {
    b.y[s] = (b.y[s] + 2048) % (480 * 1024);
  }
  ObjectPool& fx = explosion_pool;
  update_effects(fx);
  top_up_effects();
  if (!turned)
    for (int s = 0; s < 768; ++s) fx.draw_angle[s] = 0;
  enemy_pool.flash[(int)(frame % 512)] = 40;  // some health bars are shown
  ++replay_frame;
}

void BM_DrawStageFullScene(benchmark::State& state) {
  Scene& sc = scene();
  if (!sc.ready) {
    state.SkipWithError("no game art: build the assets or set Q4_GAME_DIR");
    return;
  }
  const bool turned = state.range(0) != 0;
  fill_scene(turned);
  long frame = 0;
  for (int warm = 0; warm < 60; ++warm) advance(frame++, turned);
  if (const char* shot = std::getenv("Q4_DRAW_SHOT")) {
    ClearScreen();
    draw_stage();
    SaveScreenRegion(0, 0, 640, 480, shot, 0, 0, 0);
  }
  headless::reset_counters();
  const long first = frame;
  for (auto _ : state) {
    advance(frame++, turned);
    ClearScreen();
    draw_stage();
    FlipScreen();
  }
  state.counters["batches"] = (double)headless::counters().batches / (double)(frame > first ? frame - first : 1);
  state.counters["sprites"] =
      (double)headless::counters().sprites / (double)(frame > first ? frame - first : 1);
  state.counters["effects"] = count_live(explosion_pool);
}
BENCHMARK(BM_DrawStageFullScene)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
