// What loading a two-minute Ogg Vorbis track costs the calling thread: kept compressed
// (load mode 2, as the game loads) with and without a mixer, and decoded on the spot (mode 0).
// The mixer is SDL's dummy driver: it mixes like a real device, silently.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "platform/platform_stats.h"

namespace {

const std::string& track() {
  static const std::string path = [] {
    std::string p = std::filesystem::temp_directory_path() / "q4bench_2min.ogg";
    if (!std::filesystem::exists(p))
      std::system(("sox -q -n -r 44100 -c 2 '" + p + "' synth 120 pinknoise vol 0.3").c_str());
    return p;
  }();
  return path;
}

struct Mixer {
  explicit Mixer(bool device) {
    if (device) {
      setenv("SDL_AUDIODRIVER", "dummy", 1);
    } else {
      q4::headless::enable("/tmp");
    }
    q4::plat::audio_init();
  }
  ~Mixer() {
    q4::plat::audio_shutdown();
    q4::headless::disable();
    unsetenv("SDL_AUDIODRIVER");
  }
};

void load_track(benchmark::State& state, bool device, int mode) {
  if (!std::filesystem::exists(track())) {
    state.SkipWithError("sox could not make the test track");
    return;
  }
  Mixer mixer(device);
  if (device && !q4::plat::audio_stats().device) {
    state.SkipWithError("no dummy audio driver");
    return;
  }
  q4::SetSoundLoadMode(mode);
  for (auto _ : state) {
    int h = q4::LoadSound(track().c_str(), 3, -1);
    benchmark::DoNotOptimize(h);
    state.PauseTiming();
    q4::DeleteSound(h);
    q4::plat::audio_wait_decodes();
    state.ResumeTiming();
  }
}

void BM_LoadOgg2min_Compressed_NoDevice(benchmark::State& s) { load_track(s, false, 2); }
void BM_LoadOgg2min_Compressed_Mixer(benchmark::State& s) { load_track(s, true, 2); }
void BM_LoadOgg2min_Decoded_Mixer(benchmark::State& s) { load_track(s, true, 0); }
BENCHMARK(BM_LoadOgg2min_Compressed_NoDevice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadOgg2min_Compressed_Mixer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadOgg2min_Decoded_Mixer)->Unit(benchmark::kMillisecond)->Iterations(5);

// What starting the music costs the frame: the load and the first play. A streamed track opens
// its decoder here; a decoded one would only queue its decode.
void BM_LoadAndPlayOgg2min_Mixer(benchmark::State& state) {
  Mixer mixer(true);
  if (!q4::plat::audio_stats().device || !std::filesystem::exists(track())) {
    state.SkipWithError("no dummy audio driver or no track");
    return;
  }
  q4::SetSoundLoadMode(2);
  for (auto _ : state) {
    int h = q4::LoadSound(track().c_str(), 3, -1);
    q4::PlaySoundHandle(h, q4::PLAY_LOOP, 1);
    state.PauseTiming();
    q4::DeleteSound(h);
    q4::plat::audio_wait_decodes();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadAndPlayOgg2min_Mixer)->Unit(benchmark::kMillisecond);

// The background decode itself: load compressed, then wait for the worker.
void BM_BackgroundDecodeOgg2min(benchmark::State& state) {
  Mixer mixer(true);
  if (!q4::plat::audio_stats().device || !std::filesystem::exists(track())) {
    state.SkipWithError("no dummy audio driver or no track");
    return;
  }
  q4::SetSoundLoadMode(2);
  for (auto _ : state) {
    int h = q4::LoadSound(track().c_str(), 3, -1);
    q4::plat::audio_wait_decodes();
    state.PauseTiming();
    q4::DeleteSound(h);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BackgroundDecodeOgg2min)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
