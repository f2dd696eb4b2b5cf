// Games played live with a scripted pilot, saved as replays, then checked by the replay
// checker program: it must reproduce the score, the frames and the final state exactly.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/game.h"
#include "base/globals.h"
#include "base/options.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "player/ship.h"
#include "records/replay.h"
#include "world/pools.h"
#include "world/stage_loop.h"
#include "world/state_hash.h"
#include "world/stats.h"

#include "scripted_pilot.h"
#include "test_support.h"

using namespace q4;

namespace {

struct TooLong {};

struct Case {
  const char* name;
  int character, difficulty, score_attack;
  bool after_another_game = false;  // the program played a different game first
  bool auto_fire = false;           // played with the shot button streaming
};

// A new live game, as the main loop starts one after the selections, played to its end.
void play_live_game(int character, int difficulty, int score_attack) {
  reset_for_new_game();
  replay_playback = 0;
  GameStats[CONTINUED] = 0;
  GameStats[STAGE_INDEX] = 1;
  GameStats[CHARACTER] = character;
  GameStats[DIFFICULTY] = difficulty;
  score_attack_stage = score_attack;
  stage_id = stage_table[score_attack][0];
  apply_character_attributes(character);
  replay_clear_check(replay_buffer);
  const int seed = character + 3 * difficulty;
  headless::set_frame_hook([seed](long flip) {
    if (flip > 200000) throw TooLong{};
    headless::set_input(q4test::scripted_input(flip, seed));
  });
  try {
    play_run();
  } catch (const TooLong&) {
    ADD_FAILURE() << "the scripted game did not end";
  }
  headless::set_frame_hook(nullptr);
  headless::set_input(0);
}

class ReplayCheckerTest : public ::testing::TestWithParam<Case> {
 protected:
  std::filesystem::path root;
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("q4replay_" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "save");
    for (const char* d : {"data", "sound", "up_data01"})
      std::filesystem::create_directory_symlink(std::filesystem::path(Q4_GAME_DIR) / d, root / d);
    set_exit_handler([](int) { throw TooLong{}; });
    ASSERT_EQ(start_up_headless(root.c_str()), 0);
  }
  void TearDown() override {
    headless::set_frame_hook(nullptr);
    ShutdownPlatform();
    set_exit_handler(nullptr);
    comfort = ComfortOptions{};
    headless::disable();
    std::filesystem::remove_all(root);
  }
};

TEST_P(ReplayCheckerTest, TheCheckerReproducesTheLiveGame) {
  const Case c = GetParam();
  // A game of another pilot, difficulty and stage first: whatever it leaves behind must not
  // reach the next game, which the checker replays in a fresh program.
  if (c.after_another_game) play_live_game(5, 2, 1);
  comfort.auto_fire = c.auto_fire;
  play_live_game(c.character, c.difficulty, c.score_attack);
  comfort = ComfortOptions{};  // the checker knows nothing of the option
  if (HasFailure()) return;
  if (c.auto_fire) {
    // The shot button was held, and what the game acted on (streaming) is what was kept.
    int streamed = 0;
    for (int n = 32; n < replay_frame && n < REPLAY_BYTES; ++n)
      streamed += (replay_buffer[n] & (INPUT_SHOT | INPUT_RAPID)) == INPUT_RAPID;
    EXPECT_GT(streamed, 100);
  }
  int score = GameStats[SCORE];
  uint32_t frames = (uint32_t)(replay_frame - 32);
  int category = c.score_attack ? c.score_attack + 2 : c.difficulty;
  replay_write_header(replay_buffer, score, c.character, category, 26, 12, 13);
  replay_put_check(replay_buffer, frames, state_hash());
  std::string file = (root / "save" / "replay_01.dat").string();
  {
    std::ofstream out(file, std::ios::binary);
    out.write((const char*)replay_buffer, REPLAY_BYTES);
  }
  EXPECT_GT(frames, 600u);

  int status = -1;
  std::string out = q4test::run_command(std::string(Q4_GAME_DIR) + "/quorvan4-replay --game " +
                                    root.string() + " " + file + " 2>/dev/null",
                                &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("final score: " + std::to_string(score) + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("frames:      " + std::to_string(frames) + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("check:       verified"), std::string::npos) << out;

  // One changed input byte and the checker names the difference.
  replay_buffer[32 + 100] ^= 0x06;
  {
    std::ofstream out2(file, std::ios::binary);
    out2.write((const char*)replay_buffer, REPLAY_BYTES);
  }
  out = q4test::run_command(std::string(Q4_GAME_DIR) + "/quorvan4-replay --game " + root.string() + " " +
                        file + " 2>/dev/null",
                    &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("DIFFERS"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Games, ReplayCheckerTest,
                         ::testing::Values(Case{"normal", 0, 1, 0}, Case{"hard", 3, 2, 0},
                                           Case{"score_attack", 1, 1, 1},
                                           Case{"score_attack_stage_2", 4, 1, 2},
                                           Case{"after_another_game", 2, 1, 0, true},
                                           Case{"auto_fire", 0, 1, 0, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
