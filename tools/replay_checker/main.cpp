// quorvan4-replay [--game DIR] [--save-dir DIR] REPLAY_FILE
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

#ifndef Q4_VERSION
#define Q4_VERSION "1.04"
#endif

const char* const kUsage =
    "usage: quorvan4-replay [--game DIR] [--save-dir DIR] REPLAY_FILE\n"
    "Plays a replay headless and says whether it reproduces the game that saved it.\n"
    "  --game DIR      the game's data (default: the installed game, or this program's folder)\n"
    "  --save-dir DIR  the save folder whose options are used (default: the game's)\n"
    "  --help, --version\n";

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string game, save_dir;
  std::string file;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("quorvan4-replay %s\n", Q4_VERSION);
      return 0;
    } else if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc) {
      game = argv[++i];
    } else if (std::strcmp(argv[i], "--save-dir") == 0 && i + 1 < argc) {
      save_dir = argv[++i];
    } else if (argv[i][0] == '-' || !file.empty()) {
      return usage();
    } else {
      file = argv[i];
    }
  }
  if (file.empty()) return usage();
  // The game's own data and save folder unless told otherwise: the checker sees the options
  // the player plays with.
  const bool own_game = game.empty();
  std::string own_saves = SaveFolder();
  if (own_game) game = DataFolder();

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
  if (start_up_headless(game.c_str(), !save_dir.empty() ? save_dir.c_str()
                                      : own_game       ? own_saves.c_str()
                                                       : nullptr) != 0) {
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
