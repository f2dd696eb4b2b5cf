// quorvan4-demo --game DIR --out FILE [--character N] [--cap FRAMES] [--normal-game] [--stage N]
//               [--whole-game] [--difficulty N] [--story on|off] [--effects showy|plain]
// Flies stage 1 with the automatic pilot, headless, and writes the recorded game as the
// title's attract demo: a 216000-byte replay with its header and check fields. The game is
// stage 1's score attack (normal difficulty) so the demo ends with the stage's clear; with
// --normal-game it is a normal game, which must then end before the stage is cleared. The game's
// data is read from DIR; the options and keys are the defaults, whatever DIR/save holds, so
// the same sources always make the same demo. --stage flies the score attack of another stage
// (to measure it, and the sanitizer build plays every stage this way; the attract demo is
// stage 1's). --whole-game flies a normal game from stage 1 on through every stage to the ending
// (the replay corpus's games); --difficulty picks a normal game's difficulty (0..2). --story and
// --effects play the game with those options instead of the defaults; the replay records them.
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/game.h"
#include "app/piloted_game.h"
#include "base/globals.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "player/autopilot.h"
#include "records/replay.h"

using namespace q4;
namespace fs = std::filesystem;

namespace {

// The demo carries a fixed date, so rebuilding it changes nothing.
constexpr int DEMO_YEAR = 26, DEMO_MONTH = 1, DEMO_DAY = 1;

int usage() {
  std::fprintf(stderr,
               "usage: quorvan4-demo --game DIR --out FILE [--character 0..5] [--cap FRAMES]\n"
               "                     [--normal-game] [--stage 1..6] [--whole-game] [--difficulty 0..2]\n"
               "                     [--story on|off] [--effects showy|plain]\n");
  return 2;
}

bool one_of(const char* value, const char* a, const char* b) {
  return std::strcmp(value, a) == 0 || std::strcmp(value, b) == 0;
}

// A scratch game folder: the data trees of DIR and an empty save folder.
fs::path scratch_folder(const fs::path& game) {
  fs::path root = fs::temp_directory_path() / ("q4demo_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "save");
  for (const char* d : {"data", "sound", "up_data01"})
    if (fs::exists(game / d)) fs::create_directory_symlink(fs::absolute(game / d), root / d);
  return root;
}

}  // namespace

int main(int argc, char** argv) {
  std::string game, out;
  PilotedGame setup;
  ReplayOptions options;  // the defaults, as an empty save folder gives them
  // Pilot 1 is the quicker ship: its stage 1 shows the dodging, grazing and a bomb.
  setup.character = 1;
  for (int i = 1; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    if (std::strcmp(argv[i], "--game") == 0 && has_value)
      game = argv[++i];
    else if (std::strcmp(argv[i], "--out") == 0 && has_value)
      out = argv[++i];
    else if (std::strcmp(argv[i], "--character") == 0 && has_value)
      setup.character = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--normal-game") == 0)
      setup.score_attack = 0;
    else if (std::strcmp(argv[i], "--whole-game") == 0) {
      setup.score_attack = 0;
      setup.whole_game = true;
      setup.frame_cap = REPLAY_MAX_FRAMES;
      setup.flip_limit = 4000000;
    } else if (std::strcmp(argv[i], "--difficulty") == 0 && has_value)
      setup.difficulty = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--stage") == 0 && has_value)
      setup.stage = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--cap") == 0 && has_value)
      setup.frame_cap = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--story") == 0 && has_value && one_of(argv[i + 1], "on", "off"))
      options.story = std::strcmp(argv[++i], "on") == 0 ? 1 : 0;
    else if (std::strcmp(argv[i], "--effects") == 0 && has_value &&
             one_of(argv[i + 1], "showy", "plain"))
      options.effects = std::strcmp(argv[++i], "showy") == 0 ? 1 : 0;
    else
      return usage();
  }
  if (game.empty() || out.empty() || setup.character < 0 || setup.character > 5 ||
      setup.frame_cap < 1 || setup.frame_cap > REPLAY_MAX_FRAMES || setup.stage < 1 || setup.stage > 6 ||
      setup.difficulty < 0 || setup.difficulty > 2)
    return usage();

  const fs::path root = scratch_folder(game);
  if (start_up_headless(root.c_str()) != 0) {
    std::fprintf(stderr, "cannot start the platform\n");
    fs::remove_all(root);
    return 1;
  }
  use_play_options(options);
  const PilotedResult r = play_piloted_game(setup);
  ShutdownPlatform();
  headless::disable();
  fs::remove_all(root);
  if (!r.ended) {
    std::fprintf(stderr, "the demo game did not end (%u frames, %u flown%s)\n", r.frames,
                 r.flown, r.cleared ? ", stage cleared" : "");
    return 1;
  }
  if (r.frames > (uint32_t)REPLAY_MAX_FRAMES) {
    std::fprintf(stderr, "the demo game outgrew the replay buffer (%u frames)\n", r.frames);
    return 1;
  }

  replay_write_header(replay_buffer, r.score, setup.character, r.category, DEMO_YEAR,
                      DEMO_MONTH, DEMO_DAY);
  replay_put_check(replay_buffer, r.frames, r.state_hash, options);
  // Written beside the target and renamed, so an interrupted build leaves no half demo.
  const std::string temp = out + ".tmp";
  FILE* fp = std::fopen(temp.c_str(), "wb");
  if (!fp || std::fwrite(replay_buffer, 1, REPLAY_BYTES, fp) != (size_t)REPLAY_BYTES ||
      std::fclose(fp) != 0) {
    std::fprintf(stderr, "%s: cannot write\n", temp.c_str());
    return 1;
  }
  std::error_code ec;
  fs::rename(temp, out, ec);
  if (ec) {
    std::fprintf(stderr, "%s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }

  std::printf("demo:        %s\n", out.c_str());
  std::printf("pilot:       character %d, category %d, stage %d%s\n", setup.character,
              r.category, r.stage_reached, r.cleared ? (setup.whole_game ? ", all cleared" : " cleared") : "");
  std::printf("frames:      %u (flown by the pilot: %u)\n", r.frames, r.flown);
  std::printf("options:     story %s, effects %s\n", options.story ? "on" : "off",
              options.effects ? "showy" : "plain");
  std::printf("score:       %d\n", r.score);
  std::printf("grazes:      %d\n", r.grazes);
  std::printf("bombs used:  %d\n", r.bombs_used);
  std::printf("deaths:      %d (first at frame %u)\n", r.deaths, r.first_miss);
  std::printf("state hash:  %016" PRIx64 "\n", r.state_hash);
  return 0;
}
