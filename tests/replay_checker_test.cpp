// Games played live with a scripted pilot, saved as replays, then checked by the replay
// checker program: it must reproduce the score, the frames and the final state exactly,
// whatever options and unlocks the save folder beside it holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "base/globals.h"
#include "base/options.h"
#include "enemy/dialogue.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "player/ship.h"
#include "records/replay.h"
#include "world/pools.h"
#include "world/stage_loop.h"
#include "world/state_hash.h"
#include "world/stats.h"

#include "replay_support.h"
#include "scripted_pilot.h"
#include "test_support.h"

using namespace q4;

namespace {

struct TooLong {};

struct Case {
  const char* name;
  int character, difficulty, score_attack;
  bool after_another_game = false;  // the program played a different game first
  ReplayOptions options;            // what the player played with
  bool owns_everything = false;     // every unlock flag set while playing
  bool auto_fire = false;           // played with the shot button streaming
};

ReplayOptions story_off_plain() {
  ReplayOptions o;
  o.story = 0;
  o.effects = 0;
  return o;
}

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

void write_config(const std::filesystem::path& save, const ReplayOptions& options, bool every_unlock) {
  q4test::write_config_file(save, options.story, options.effects, every_unlock);
}

std::string run_checker(const std::filesystem::path& game, const std::string& file,
                        const std::string& save_dir, int* status) {
  return q4test::run_command(std::string(Q4_GAME_DIR) + "/quorvan4-replay --game " + game.string() +
                                 (save_dir.empty() ? "" : " --save-dir " + save_dir) + " " + file +
                                 " 2>/dev/null",
                             status);
}

// The build's data in a fresh game folder, started headless as the checker starts.
class GameFolderTest : public ::testing::Test {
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
    for (int f = 0; f < 16; ++f) unlocks()[f] = 0;
    use_play_options(ReplayOptions{});
    ShutdownPlatform();
    set_exit_handler(nullptr);
    comfort = ComfortOptions{};
    headless::disable();
    std::filesystem::remove_all(root);
  }
};

class ReplayCheckerTest : public GameFolderTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ReplayCheckerTest, TheCheckerReproducesTheLiveGameWhateverItsSaveFolderHolds) {
  const Case c = GetParam();
  // A game of another pilot, difficulty and stage first, and that game's results: whatever it
  // leaves behind must not reach the next game, which the checker replays in a fresh program.
  if (c.after_another_game) {
    play_live_game(5, 2, 1);
    GameStats[RESULT_ROWS] = 4;
  }
  use_play_options(c.options);
  for (int f = 0; f < 16; ++f) unlocks()[f] = c.owns_everything ? 1 : 0;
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
  replay_put_check(replay_buffer, frames, state_hash(), play_options());
  std::string file = (root / "save" / "replay_01.dat").string();
  {
    std::ofstream out(file, std::ios::binary);
    out.write((const char*)replay_buffer, REPLAY_BYTES);
  }
  EXPECT_GT(frames, 600u);

  // Beside the game's own save folder (empty: the defaults), and beside folders with the other
  // options and every unlock set: the recorded options play, the folder's never do.
  const ReplayOptions other = c.options.effects == 1 ? story_off_plain() : ReplayOptions{};
  write_config(root / "other_options", other, true);
  write_config(root / "same_options", c.options, true);
  const char* want_options = c.options.effects == 1 ? "story on, effects showy, as recorded in the replay"
                                                    : "story off, effects plain, as recorded in the replay";
  for (std::string saves : {std::string(), (root / "other_options").string(),
                            (root / "same_options").string()}) {
    int status = -1;
    std::string out = run_checker(root, file, saves, &status);
    EXPECT_EQ(status, 0) << saves << "\n" << out;
    EXPECT_NE(out.find("final score: " + std::to_string(score) + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("frames:      " + std::to_string(frames) + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("options:     " + std::string(want_options)), std::string::npos) << out;
    EXPECT_NE(out.find("check:       verified"), std::string::npos) << saves << "\n" << out;
  }

  // A second of changed inputs (the ship steered left) and the checker names the difference.
  for (int i = 0; i < 60; ++i) {
    uint8_t& input = replay_buffer[REPLAY_FIRST_INPUT + 300 + i];
    input = (uint8_t)((input & ~0x06) | 0x02);
  }
  {
    std::ofstream out2(file, std::ios::binary);
    out2.write((const char*)replay_buffer, REPLAY_BYTES);
  }
  int status = -1;
  std::string out = run_checker(root, file, "", &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("DIFFERS"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Games, ReplayCheckerTest,
    ::testing::Values(Case{"normal", 0, 1, 0}, Case{"hard", 3, 2, 0},
                      Case{"score_attack", 1, 1, 1},
                      Case{"score_attack_stage_2", 4, 1, 2},
                      Case{"after_another_game", 2, 1, 0, true},
                      Case{"story_off_plain_owning_everything", 0, 1, 1, false, story_off_plain(), true},
                      Case{"plain_after_another_game", 1, 0, 0, true, story_off_plain()},
                      Case{"auto_fire", 0, 1, 0, false, ReplayOptions{}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A replay saved before the options travelled with it (the first layout: frames and a hash of
// every game-statistics word, unlock flags included) still plays, with the options of the save
// folder beside the checker, as it always did; the checker says so.
class FirstLayoutReplay : public GameFolderTest {};

TEST_F(FirstLayoutReplay, PlaysWithTheSaveFoldersOptionsAndSaysSo) {
  use_play_options(story_off_plain());
  play_live_game(1, 1, 1);
  if (HasFailure()) return;
  const uint32_t frames = (uint32_t)(replay_frame - 32);
  const uint64_t hash = state_hash(HashedStats::EVERY_STATS_WORD);
  replay_write_header(replay_buffer, GameStats[SCORE], 1, 3, 26, 12, 13);
  q4test::put_first_layout_check(replay_buffer, frames, hash);
  ReplayCheck check;
  ASSERT_TRUE(replay_get_check(replay_buffer, &check));
  ASSERT_EQ(check.layout, REPLAY_LAYOUT_FIRST);
  const std::string file = (root / "save" / "replay_02.dat").string();
  {
    std::ofstream out(file, std::ios::binary);
    out.write((const char*)replay_buffer, REPLAY_BYTES);
  }
  write_config(root / "as_played", story_off_plain(), false);
  write_config(root / "showy", ReplayOptions{}, false);
  write_config(root / "as_played_every_unlock", story_off_plain(), true);
  struct Folder {
    std::string saves;
    int status;
    const char* check;
  } folders[] = {
      {(root / "as_played").string(), 0, "check:       verified"},
      {(root / "showy").string(), 1, "check:       DIFFERS"},
      {(root / "as_played_every_unlock").string(), 1, "check:       DIFFERS"},
  };
  for (const Folder& f : folders) {
    int status = -1;
    std::string out = run_checker(root, file, f.saves, &status);
    EXPECT_EQ(status, f.status) << f.saves << "\n" << out;
    EXPECT_NE(out.find(f.check), std::string::npos) << f.saves << "\n" << out;
    EXPECT_NE(out.find("the replay records none"), std::string::npos) << out;
  }
}

// The corpus replays recorded with other options than the defaults, and stage 1's score attack
// (recorded with the defaults): each verifies beside a save folder with the other options and
// every unlock set, and says it played with its own.
TEST(CorpusReplays, VerifyBesideASaveFolderWithOtherOptionsAndEveryUnlock) {
  const std::filesystem::path corpus = std::filesystem::path(Q4_SOURCE_DIR) / "tests" / "replays";
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("q4corpus_" + std::to_string(getpid()));
  std::filesystem::remove_all(root);
  for (const char* d : {"data", "sound", "up_data01"}) {
    std::filesystem::create_directories(root / "game");
    std::filesystem::create_directory_symlink(std::filesystem::path(Q4_GAME_DIR) / d, root / "game" / d);
  }
  write_config(root / "showy", ReplayOptions{}, true);
  write_config(root / "plain", story_off_plain(), true);
  for (const char* name : {"score_attack_stage1", "score_attack_stage1_plain", "score_attack_stage2_story_off"}) {
    const std::filesystem::path file = corpus / (std::string(name) + ".dat");
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(bytes.size(), (size_t)REPLAY_BYTES) << file;
    ReplayCheck check;
    ASSERT_TRUE(replay_get_check(bytes.data(), &check)) << name;
    ASSERT_EQ(check.layout, REPLAY_LAYOUT_OPTIONS) << name;
    const bool recorded_default = check.options == ReplayOptions{};
    EXPECT_EQ(recorded_default, std::string(name) == "score_attack_stage1") << name;
    int status = -1;
    const std::string out =
        run_checker(root / "game", file.string(), (root / (recorded_default ? "plain" : "showy")).string(), &status);
    EXPECT_EQ(status, 0) << name << "\n" << out;
    EXPECT_NE(out.find("check:       verified"), std::string::npos) << name << "\n" << out;
    EXPECT_NE(out.find(std::string("options:     story ") + (check.options.story ? "on" : "off") +
                       ", effects " + (check.options.effects ? "showy" : "plain") +
                       ", as recorded in the replay"),
              std::string::npos)
        << name << "\n" << out;
  }
  std::filesystem::remove_all(root);
}

// The replay menu of the game itself plays a corpus replay with the options it records, whatever
// the player's are, and gives the player's back afterwards.
class InGamePlayback : public GameFolderTest {
 protected:
  struct Seen {
    bool options_as_recorded = true;  // on every world step of the playback
    int panels = 0;                   // dialogue panels that came up
    uint32_t frames = 0;
    uint64_t hash = 0;
  };
  // Title: "ﾘﾌﾟﾚｲ", slot 1; then nothing is touched until the playback ends.
  Seen play_slot_1(const std::vector<uint8_t>& bytes, const ReplayOptions& recorded) {
    {
      std::ofstream out(root / "save" / "replay_01.dat", std::ios::binary);
      out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    }
    Seen seen;
    bool panel_up = false;
    long flips = 0;
    int last_step = replay_frame;
    headless::set_frame_hook([&](long) {
      if (++flips > 100000) throw TooLong{};
      const int presses[] = {PAD_DOWN, PAD_Z, PAD_DOWN, PAD_Z};
      const long k = flips - 2;
      headless::set_input(k >= 0 && k % 2 == 0 && k / 2 < 4 ? presses[k / 2] : 0);
      // A world step since the last frame: the stage is being played back.
      if (replay_frame != last_step && !(play_options() == recorded)) seen.options_as_recorded = false;
      last_step = replay_frame;
      bool up = false;
      for (const MessageRecord& m : message_pool) up |= m.active && m.kind == MESSAGE_PANEL;
      if (up && !panel_up) ++seen.panels;
      panel_up = up;
    });
    main_loop_once();
    headless::set_frame_hook(nullptr);
    headless::set_input(0);
    EXPECT_EQ(replay_playback, 1);
    seen.frames = (uint32_t)(replay_frame - 32);
    seen.hash = state_hash();
    return seen;
  }
};

TEST_F(InGamePlayback, TheReplayMenuPlaysWithTheRecordedOptions) {
  headless::set_pictures_unwanted(true);
  const std::filesystem::path corpus = std::filesystem::path(Q4_SOURCE_DIR) / "tests" / "replays";
  for (const char* name : {"score_attack_stage1_plain", "score_attack_stage2_story_off"}) {
    SCOPED_TRACE(name);
    std::ifstream in(corpus / (std::string(name) + ".dat"), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(bytes.size(), (size_t)REPLAY_BYTES);
    ReplayCheck check;
    ASSERT_TRUE(replay_get_check(bytes.data(), &check));
    // The player has the story on, showy effects and everything unlocked.
    use_play_options(ReplayOptions{});
    for (int f = 0; f < 16; ++f) unlocks()[f] = 1;
    const Seen seen = play_slot_1(bytes, check.options);
    EXPECT_TRUE(seen.options_as_recorded);
    EXPECT_EQ(seen.frames, check.frames);
    EXPECT_EQ(seen.hash, check.state_hash) << "the playback reproduced the recorded game";
    EXPECT_EQ(seen.panels, 0);
    EXPECT_TRUE(play_options() == ReplayOptions{}) << "the player's own options are back";
    for (int f = 0; f < 16; ++f) EXPECT_EQ(unlocks()[f], 1);
  }
  // The story-off game with its story bit turned on (the check byte made again): the same inputs
  // now show pilot 0's dialogue, so it was the recorded option that kept it away.
  std::ifstream in(corpus / "score_attack_stage2_story_off.dat", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), (size_t)REPLAY_BYTES);
  ReplayCheck check;
  ASSERT_TRUE(replay_get_check(bytes.data(), &check));
  ReplayOptions story_on = check.options;
  story_on.story = 1;
  replay_put_check(bytes.data(), check.frames, check.state_hash, story_on);
  use_play_options(story_off_plain());
  const Seen seen = play_slot_1(bytes, story_on);
  EXPECT_TRUE(seen.options_as_recorded);
  EXPECT_GT(seen.panels, 0);
  EXPECT_EQ(seen.hash, check.state_hash) << "dialogue panels never halt a playback";
  EXPECT_TRUE(play_options() == story_off_plain());
}

}  // namespace
