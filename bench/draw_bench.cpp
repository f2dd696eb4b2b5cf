// Frame cost of the sprite path with SDL's software renderer at 640 x 480: a frame of
// bullets is thousands of rotated sprites cut from one sheet.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/headless.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

// A 128 x 128 sheet of 16 x 16 round bullets with soft colour and black (transparent) corners.
struct Scene {
  fs::path dir;
  int cells[64] = {};
  Scene() {
    char tmpl[] = "/tmp/q4benchXXXXXX";
    dir = mkdtemp(tmpl);
    fs::create_directories(dir / "data");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 24, SDL_PIXELFORMAT_BGR24);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        int cx = x % 16 - 8, cy = y % 16 - 8;
        bool in = cx * cx + cy * cy < 56;
        Uint8* p = (Uint8*)s->pixels + y * s->pitch + x * 3;
        p[0] = in ? (Uint8)(60 + x) : 0;
        p[1] = in ? (Uint8)(60 + y) : 0;
        p[2] = in ? 255 : 0;
      }
    SDL_SaveBMP(s, (dir / "data" / "bullets.bmp").c_str());
    SDL_FreeSurface(s);
    q4::headless::enable(dir.string(), true);
    q4::InitPlatform();
    q4::LoadSpriteSheet("data\\bullets.bmp", 64, 8, 8, 16, 16, cells, 0);
  }
  ~Scene() {
    q4::ShutdownPlatform();
    q4::headless::disable();
    fs::remove_all(dir);
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

// Bullets fly straight, so a bullet keeps its angle while it moves; spinning shots change
// every angle every frame (the worst case for the software renderer's pre-turned copies).
void draw_frame(const Scene& scene, int sprites, int blend, int param, bool spin, long frame) {
  q4::ClearScreen();
  q4::SetBlendMode(blend, param);
  for (int i = 0; i < sprites; ++i) {
    int x = 120 + (int)((i * 37 + frame * 3) % 400);
    int y = (int)((i * 53 + frame * 5) % 480);
    double angle = (i * 97 + (spin ? frame * 11 : 0)) % 1024 * 0.006135;
    q4::DrawSpriteRotated(x, y, 1.0, angle, scene.cells[i % 64], 1, 0);
  }
  q4::FlipScreen();
}

void BM_RotatedSprites(benchmark::State& state) {
  long frame = 0;
  for (auto _ : state)
    draw_frame(scene(), (int)state.range(0), (int)state.range(1), (int)state.range(2),
               state.range(3) != 0, frame++);
  state.counters["sprites/s"] =
      benchmark::Counter((double)state.iterations() * state.range(0), benchmark::Counter::kIsRate);
}
// sprites per frame, blend mode (0 none, 1 alpha, 2 additive), blend parameter, spinning
BENCHMARK(BM_RotatedSprites)
    ->Args({2000, 1, 255, 0})
    ->Args({2000, 1, 255, 1})
    ->Args({2000, 1, 160, 0})
    ->Args({2000, 2, 255, 0})
    ->Args({2000, 2, 255, 1})
    ->Args({2000, 0, 255, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();  // both drawing bands

void BM_UprightSprites(benchmark::State& state) {
  const Scene& sc = scene();
  long frame = 0;
  for (auto _ : state) {
    q4::ClearScreen();
    q4::SetBlendMode(q4::BLEND_ALPHA, 255);
    for (int i = 0; i < 2000; ++i)
      q4::DrawSprite(120 + (int)((i * 37 + frame) % 400), (int)((i * 53 + frame) % 480),
                     sc.cells[i % 64], 1);
    q4::FlipScreen();
    ++frame;
  }
}
BENCHMARK(BM_UprightSprites)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
