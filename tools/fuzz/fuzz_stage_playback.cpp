// A whole stage played back from arbitrary input bytes, as the game plays a replay: the header
// is a valid score attack, the first input byte picks its stage and pilot, the rest are the
// frames' input bytes (a short file's missing ones are 0, as the game loads it). Whatever the
// inputs, the stage must end (its tally or the game lost) within its liveness bound.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/game.h"
#include "base/globals.h"
#include "liveness.h"
#include "platform/headless.h"
#include "records/replay.h"
#include "world/stage_loop.h"
#include "world/stats.h"

using namespace q4;
namespace fs = std::filesystem;

namespace {

#ifndef Q4_GAME_DIR
#define Q4_GAME_DIR "."
#endif

fs::path scratch;  // removed when the fuzzer ends
void remove_scratch() {
  std::error_code ec;
  fs::remove_all(scratch, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A scratch folder over the built data: the game folder's own options are not read.
  const fs::path game = Q4_GAME_DIR;
  const fs::path root = fs::temp_directory_path() / ("q4fuzz_playback_" + std::to_string(getpid()));
  fs::remove_all(root);
  scratch = root;
  std::atexit(remove_scratch);
  fs::create_directories(root / "save");
  for (const char* d : {"data", "sound", "up_data01"})
    fs::create_directory_symlink(fs::absolute(game / d), root / d);
  if (start_up_headless(root.c_str()) != 0) {
    std::fprintf(stderr, "cannot start the game over %s\n", root.c_str());
    std::abort();
  }
  headless::set_pictures_unwanted(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int stage = data[0] % 6 + 1, character = data[0] / 6 % 6;
  std::memset(replay_buffer, 0, REPLAY_BYTES);
  replay_write_header(replay_buffer, 0, character, stage + 2, 26, 1, 1);
  std::memcpy(replay_buffer + REPLAY_FIRST_INPUT, data + 1,
              std::min(size - 1, (size_t)REPLAY_MAX_FRAMES));
  reset_for_new_game();
  if (replay_apply_header(replay_buffer) != 0) std::abort();
  start_playback();
  apply_character_attributes(character);

  const uint32_t bound = liveness::stage_bound(stage);
  bool stage_ended = false;
  headless::set_frame_hook([&](long) {
    const uint32_t steps = (uint32_t)(replay_frame - 32);
    if (stage_loop_done || run_over) stage_ended = true;
    if (!stage_ended && steps > bound) {
      std::fprintf(stderr, "stage %d, pilot %d: still playing after %u frames (bound %u), stage phase %d\n",
                   stage, character, steps, bound, stage_phase);
      std::abort();
    }
  });
  play_run();
  headless::set_frame_hook(nullptr);
  const uint32_t steps = (uint32_t)(replay_frame - 32);
  if (steps > bound + 1) {
    std::fprintf(stderr, "stage %d, pilot %d: ended after %u frames, beyond its bound %u\n", stage,
                 character, steps, bound);
    std::abort();
  }
  return 0;
}
