// quorvan4-replay [--game DIR] REPLAY_FILE
// Plays a replay headless, prints the final score, the frames played, the state hash and the
// speed, and compares them with the check fields the game stored when it saved the replay.
// Exit status: 0 verified (or nothing to verify), 1 the replay does not reproduce its game,
// 2 the file cannot be played.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/game.h"
#include "base/globals.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "records/replay.h"
#include "screens/pilots.h"
#include "world/stage_loop.h"
#include "world/state_hash.h"
#include "world/stats.h"

using namespace q4;

namespace {

std::string program_folder(const char* argv0) {
  std::string p = argv0;
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? std::string(".") : p.substr(0, slash);
}

int usage() {
  std::fprintf(stderr, "usage: quorvan4-replay [--game DIR] REPLAY_FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string game = program_folder(argv[0]);
  std::string file;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc)
      game = argv[++i];
    else if (argv[i][0] == '-')
      return usage();
    else
      file = argv[i];
  }
  if (file.empty()) return usage();

  std::vector<uint8_t> bytes(REPLAY_BYTES, 0);
  FILE* fp = std::fopen(file.c_str(), "rb");
  if (!fp) {
    std::fprintf(stderr, "%s: cannot open\n", file.c_str());
    return 2;
  }
  size_t n = std::fread(bytes.data(), 1, bytes.size(), fp);
  std::fclose(fp);
  if (n < 33) {
    std::fprintf(stderr, "%s: too short to be a replay (%zu bytes)\n", file.c_str(), n);
    return 2;
  }

  // The game's own start-up, minus the window, the sound device and every save file but
  // the options (the effects option changes what a stage creates).
  if (start_up_headless(game.c_str()) != 0) {
    std::fprintf(stderr, "cannot start the platform\n");
    return 2;
  }

  std::memcpy(replay_buffer, bytes.data(), REPLAY_BYTES);
  reset_for_new_game();
  if (replay_apply_header(replay_buffer) != 0) {
    std::fprintf(stderr, "%s: the header names no pilot or category the game knows\n",
                 file.c_str());
    ShutdownPlatform();
    return 2;
  }
  int character = GameStats[CHARACTER];
  int category = GameStats[DIFFICULTY];
  start_playback();
  apply_character_attributes(character);

  auto t0 = std::chrono::steady_clock::now();
  play_run();
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  uint32_t frames = replay_frame > 32 ? (uint32_t)(replay_frame - 32) : 0;
  uint64_t hash = state_hash();
  double fps = seconds > 0 ? frames / seconds : 0;
  std::printf("replay:      %s\n", file.c_str());
  std::printf("pilot:       %d %s, category %d\n", character,
              sjis_to_utf8(pilot_name(character)).c_str(), category);
  std::printf("final score: %d\n", GameStats[SCORE]);
  std::printf("frames:      %u\n", frames);
  // A score attack ends after its stage's clear with the index one past its only row.
  const bool cleared = score_attack_stage != 0 ? GameStats[STAGE_INDEX] > 1 : game_cleared != 0;
  std::printf("stage:       %s %d%s\n", score_attack_stage != 0 ? "score attack of stage" : "reached stage",
              stage_reached(), cleared ? (score_attack_stage != 0 ? ", cleared" : ", all cleared") : "");
  std::printf("state hash:  %016" PRIx64 "\n", hash);
  std::printf("speed:       %.0f frames/s (%.0f x real time)\n", fps, fps / 60.0);

  int status = 0;
  ReplayCheck check;
  if (!replay_get_check(replay_buffer, &check)) {
    std::printf("check:       no check fields (nothing to verify)\n");
  } else if (check.frames != frames) {
    std::printf("check:       DIFFERS: the game played %u frames, this playback %u\n",
                check.frames, frames);
    status = 1;
  } else if (check.state_hash != hash) {
    std::printf("check:       DIFFERS: same length, but the final state hash was %016" PRIx64
                "\n",
                check.state_hash);
    status = 1;
  } else {
    std::printf("check:       verified\n");
  }
  ShutdownPlatform();
  return status;
}
