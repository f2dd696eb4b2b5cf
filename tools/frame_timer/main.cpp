// quorvan4-frametime [--fullscreen] [--scale N] [--frames FILE] REPLAY_FILE
// Plays a replay in the game's real window (on the display in DISPLAY) with the game's own
// start-up and frame loop, and prints how long the frames' work took: from the end of one
// frame's wait to the end of the next flip, so the step, the drawing and showing the frame,
// without the wait for the next tick. Prints the worst frame and the 99th percentile, where
// they are in the replay, the frame that drew the most sprites, the frames over a 60 Hz tick,
// and whether the playback reproduced the recorded game; also the processor time per frame,
// which a busy machine does not inflate. --frames writes one line per frame (replay frame,
// work in ms, processor ms, sprites drawn).
// Exit status: 0 played (and verified, or nothing to verify), 1 the playback differs, 2 not
// played.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game.h"
#include "base/globals.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "records/replay.h"
#include "world/game_setup.h"
#include "world/stage_loop.h"
#include "world/state_hash.h"
#include "world/stats.h"

using namespace q4;
namespace fs = std::filesystem;

namespace {

int usage() {
  std::fputs("usage: quorvan4-frametime [--fullscreen] [--scale N] [--frames FILE] REPLAY_FILE\n",
             stderr);
  return 2;
}

struct Frame {
  int replay_frame;
  double ms;      // wall time of the work
  double cpu_ms;  // processor time of the whole process meanwhile (both drawing bands)
  long sprites;
};

double process_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec * 1e-6;
}

}  // namespace

int main(int argc, char** argv) {
  LaunchOptions options;
  options.screen = LaunchOptions::WINDOWED;
  std::string file, frames_file;
  for (int i = 1; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    if (std::strcmp(argv[i], "--fullscreen") == 0)
      options.screen = LaunchOptions::FULL_SCREEN;
    else if (std::strcmp(argv[i], "--scale") == 0 && has_value)
      options.scale = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--frames") == 0 && has_value)
      frames_file = argv[++i];
    else if (argv[i][0] == '-' || !file.empty())
      return usage();
    else
      file = argv[i];
  }
  if (file.empty() || options.scale < 1 || options.scale > 8) return usage();

  std::vector<uint8_t> bytes(REPLAY_BYTES, 0);
  FILE* fp = std::fopen(file.c_str(), "rb");
  if (!fp) {
    std::fprintf(stderr, "%s: cannot open\n", file.c_str());
    return 2;
  }
  const size_t n = std::fread(bytes.data(), 1, bytes.size(), fp);
  std::fclose(fp);
  if (n < (size_t)REPLAY_FIRST_INPUT) {
    std::fprintf(stderr, "%s: too short to be a replay\n", file.c_str());
    return 2;
  }

  // A scratch save folder: default options and keys, and nothing of the player's written.
  const fs::path saves = fs::temp_directory_path() / ("q4frametime_" + std::to_string(getpid()));
  fs::remove_all(saves);
  fs::create_directories(saves);
  options.save_dir = saves.string();
  if (start_up(options) != 0) {
    std::fprintf(stderr, "cannot start the game\n");
    fs::remove_all(saves);
    return 2;
  }
  std::memcpy(replay_buffer, bytes.data(), REPLAY_BYTES);
  reset_for_new_game();
  if (replay_apply_header(replay_buffer) != 0) {
    std::fprintf(stderr, "%s: the header names no pilot or category the game knows\n",
                 file.c_str());
    ShutdownPlatform();
    fs::remove_all(saves);
    return 2;
  }
  start_playback();
  replay_apply_options(replay_buffer);
  apply_character_attributes(GameStats[CHARACTER]);

  // Each flip ends a frame; the time since the last one, less what was slept, is its work.
  std::vector<Frame> frames;
  frames.reserve(REPLAY_MAX_FRAMES);
  using Clock = std::chrono::steady_clock;
  Clock::time_point last = Clock::now();
  long long last_slept = SleptMicroseconds();
  long last_sprites = headless::counters().sprites;
  double last_cpu = process_cpu_ms();
  headless::set_frame_hook([&](long) {
    const Clock::time_point now = Clock::now();
    const double cpu = process_cpu_ms();
    const long long slept = SleptMicroseconds();
    const double ms =
        std::chrono::duration<double, std::milli>(now - last).count() - (slept - last_slept) / 1000.0;
    const long sprites = headless::counters().sprites;
    frames.push_back(Frame{replay_frame - 32, ms, cpu - last_cpu, sprites - last_sprites});
    last = now, last_slept = slept, last_sprites = sprites, last_cpu = cpu;
  });
  play_run();
  headless::set_frame_hook(nullptr);
  const uint32_t played = replay_frame > 32 ? (uint32_t)(replay_frame - 32) : 0;
  ReplayCheck recorded;
  const bool first_layout =
      replay_get_check(replay_buffer, &recorded) && recorded.layout == REPLAY_LAYOUT_FIRST;
  const uint64_t hash =
      state_hash(first_layout ? HashedStats::EVERY_STATS_WORD : HashedStats::PLAY_WORDS);
  ShutdownPlatform();
  fs::remove_all(saves);

  if (!frames_file.empty()) {
    FILE* out = std::fopen(frames_file.c_str(), "w");
    if (out) {
      for (const Frame& f : frames)
        std::fprintf(out, "%d %.3f %.3f %ld\n", f.replay_frame, f.ms, f.cpu_ms, f.sprites);
      std::fclose(out);
    }
  }
  // The first frame carries the start-up's last wait-free stretch: left out.
  if (frames.size() > 1) frames.erase(frames.begin());
  if (frames.empty()) {
    std::fprintf(stderr, "%s: no frame was played\n", file.c_str());
    return 2;
  }
  std::vector<double> sorted, sorted_cpu;
  for (const Frame& f : frames) sorted.push_back(f.ms), sorted_cpu.push_back(f.cpu_ms);
  std::sort(sorted.begin(), sorted.end());
  std::sort(sorted_cpu.begin(), sorted_cpu.end());
  auto at = [&](const std::vector<double>& v, double q) {
    return v[std::min(v.size() - 1, (size_t)(q * v.size()))];
  };
  const Frame& worst = *std::max_element(
      frames.begin(), frames.end(), [](const Frame& a, const Frame& b) { return a.ms < b.ms; });
  const Frame& densest = *std::max_element(
      frames.begin(), frames.end(), [](const Frame& a, const Frame& b) { return a.sprites < b.sprites; });
  // The densest stretch: the 60 frames around the densest one.
  double dense_worst = 0;
  for (const Frame& f : frames)
    if (std::abs(f.replay_frame - densest.replay_frame) <= 30) dense_worst = std::max(dense_worst, f.ms);
  long over = 0;
  double total = 0, total_cpu = 0;
  for (const Frame& f : frames) over += f.ms > 1000.0 / 60, total += f.ms, total_cpu += f.cpu_ms;

  std::printf("replay:        %s\n", file.c_str());
  std::printf("frames:        %zu timed\n", frames.size());
  std::printf("work per frame: mean %.2f ms, median %.2f ms, 99th percentile %.2f ms\n",
              total / frames.size(), at(sorted, 0.5), at(sorted, 0.99));
  // On a busy machine the wall time includes waiting for a processor; this does not.
  std::printf("cpu per frame: mean %.2f ms, median %.2f ms, 99th percentile %.2f ms, worst %.2f ms\n",
              total_cpu / frames.size(), at(sorted_cpu, 0.5), at(sorted_cpu, 0.99), sorted_cpu.back());
  std::printf("worst frame:   %.2f ms at replay frame %d (%ld sprites, cpu %.2f ms)\n", worst.ms,
              worst.replay_frame, worst.sprites, worst.cpu_ms);
  std::printf("densest frame: %ld sprites at replay frame %d: %.2f ms, cpu %.2f ms (worst within 30 frames: %.2f ms)\n",
              densest.sprites, densest.replay_frame, densest.ms, densest.cpu_ms, dense_worst);
  std::printf("over 16.7 ms:  %ld frames\n", over);

  ReplayCheck check;
  const char* verdict = "no check fields";
  int status = 0;
  if (replay_get_check(replay_buffer, &check)) {
    const bool same = check.frames == played && check.state_hash == hash;
    verdict = same ? "verified" : "DIFFERS";
    status = same ? 0 : 1;
  }
  std::printf("check:         %s (%u frames, state hash %016" PRIx64 ")\n", verdict, played, hash);
  return status;
}
