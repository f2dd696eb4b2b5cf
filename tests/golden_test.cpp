// The behaviour lock: runs of the real game, headless, compared with the figures committed in
// tests/golden/ — the frames played, the final state hash and the state hash after every 600
// frames. A failure names the first 600-frame window that differs. Q4_UPDATE_GOLDEN=1 rewrites
// the figures instead (see docs/testing.md).
#include <gtest/gtest.h>

#include <cstring>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/piloted_game.h"
#include "base/globals.h"
#include "platform/catalogue.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "platform/sjis.h"
#include "player/autopilot.h"
#include "records/replay.h"
#include "records/save_files.h"
#include "world/pools.h"
#include "world/stage.h"
#include "world/stage_loop.h"
#include "world/state_hash.h"
#include "world/stats.h"

#include "scripted_pilot.h"
#include "built_game.h"

using namespace q4;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t WINDOW = 600;  // frames between two recorded hashes

struct Figures {
  uint32_t frames = 0;
  uint64_t final_hash = 0;
  std::vector<uint64_t> hashes;  // after frames 600, 1200, ...
  // Called once after each frame with the frames so far.
  void step(uint32_t frame) {
    if (frame % WINDOW == 0 && frame / WINDOW == hashes.size() + 1) hashes.push_back(state_hash());
  }
};

fs::path golden_path(const std::string& name) {
  return fs::path(Q4_SOURCE_DIR) / "tests" / "golden" / (name + ".txt");
}

bool updating() {
  const char* v = std::getenv("Q4_UPDATE_GOLDEN");
  return v && std::string(v) == "1";
}

std::string hex(uint64_t v) {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
  return buf;
}

void write_figures(const std::string& name, const std::string& what, const Figures& f) {
  fs::create_directories(golden_path(name).parent_path());
  std::ofstream out(golden_path(name));
  out << "# " << name << ": " << what << "\n";
  out << "# frames played, final state hash, then the state hash after every " << WINDOW
      << " frames\n";
  out << "frames " << f.frames << "\nfinal " << hex(f.final_hash) << "\n";
  for (size_t i = 0; i < f.hashes.size(); ++i)
    out << (i + 1) * WINDOW << " " << hex(f.hashes[i]) << "\n";
}

bool read_figures(const std::string& name, Figures* f) {
  std::ifstream in(golden_path(name));
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string key, value;
    words >> key >> value;
    if (key == "frames")
      f->frames = (uint32_t)std::stoul(value);
    else if (key == "final")
      f->final_hash = std::stoull(value, nullptr, 16);
    else
      f->hashes.push_back(std::stoull(value, nullptr, 16));
  }
  return true;
}

// The run against its golden figures, or the figures rewritten when updating.
void check_against_golden(const std::string& name, const std::string& what, const Figures& got) {
  std::printf("%s: %u frames, final hash %s\n", name.c_str(), got.frames, hex(got.final_hash).c_str());
  if (updating()) {
    write_figures(name, what, got);
    std::printf("%s: golden figures written to %s\n", name.c_str(), golden_path(name).c_str());
    return;
  }
  Figures want;
  ASSERT_TRUE(read_figures(name, &want))
      << "no golden figures for " << name << " (" << golden_path(name)
      << "); record them on purpose with Q4_UPDATE_GOLDEN=1";
  const size_t common = std::min(want.hashes.size(), got.hashes.size());
  for (size_t i = 0; i < common; ++i) {
    if (want.hashes[i] != got.hashes[i]) {
      ADD_FAILURE() << name << ": the run first differs in frames " << i * WINDOW + 1 << ".."
                    << (i + 1) * WINDOW << " (hash " << hex(got.hashes[i]) << ", golden "
                    << hex(want.hashes[i]) << ")";
      return;
    }
  }
  if (want.frames != got.frames || want.final_hash != got.final_hash ||
      want.hashes.size() != got.hashes.size()) {
    const uint32_t from = (uint32_t)common * WINDOW + 1;
    ADD_FAILURE() << name << ": the run first differs in frames " << from << ".."
                  << from + WINDOW - 1 << " (played " << got.frames << " frames, final hash "
                  << hex(got.final_hash) << "; golden " << want.frames << " frames, "
                  << hex(want.final_hash) << ")";
  }
}

// ---- Stages played with Shot held -----------------------------------------------------------

struct StageCase {
  int stage, difficulty;
};

std::string stage_name(const StageCase& c) {
  static const char* const names[3] = {"easy", "normal", "hard"};
  return "stage" + std::to_string(c.stage) + "_" + names[c.difficulty];
}
void PrintTo(const StageCase& c, std::ostream* os) { *os << stage_name(c); }

// A stage runs this long at most: a stuck boss must not hang the test.
constexpr uint32_t STAGE_FRAME_LIMIT = 36000;

class GoldenStage : public q4test::BuiltGameTest, public ::testing::WithParamInterface<StageCase> {
 protected:
  void SetUp() override {
    BuiltGameTest::SetUp();
    config_options[OPT_STORY] = 0;  // no dialogue halts: the run is the fight alone
  }
  void TearDown() override {
    headless::set_input(0);
    debug_mode = 0;
    HeadlessTest::TearDown();
  }
};

// The stage alone, as the stage test plays it: Shot held, lives topped up as debug mode does.
TEST_P(GoldenStage, MatchesTheGoldenFigures) {
  const StageCase c = GetParam();
  char map[32];
  std::snprintf(map, sizeof map, "map_%02d.fmf", c.stage);
  if (!fs::exists(fs::path(Q4_GAME_DIR) / "data" / map)) GTEST_SKIP() << "stage " << c.stage << " has no map yet";
  reset_for_new_game();
  GameStats[DIFFICULTY] = c.difficulty;
  GameStats[CHARACTER] = 0;
  GameStats[STAGE_INDEX] = c.stage;
  apply_character_attributes(0);
  replay_playback = 0;
  score_attack_stage = 0;
  stage_id = c.stage;
  reset_run();
  setup_stage();
  debug_mode = 1;
  Figures f;
  while (stage_loop_done == 0 && f.frames < STAGE_FRAME_LIMIT) {
    headless::set_input(0x10 | EXTRA_LIFE_DEBUG_BIT);
    stage_frame();
    f.step(++f.frames);
  }
  f.final_hash = state_hash();
  teardown_stage(1);
  check_against_golden(stage_name(c), "stage " + std::to_string(c.stage) + " with Shot held", f);
}

std::vector<StageCase> stage_cases() {
  std::vector<StageCase> cases;
  for (int stage = 1; stage <= 6; ++stage)
    for (int difficulty = 0; difficulty <= 2; ++difficulty) cases.push_back({stage, difficulty});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Stages, GoldenStage, ::testing::ValuesIn(stage_cases()),
                         [](const auto& info) { return stage_name(info.param); });

// ---- Whole games through the main loop --------------------------------------------------------

struct TooLong {};

class GoldenGame : public ::testing::Test {
 protected:
  fs::path root;
  void SetUp() override {
    root = fs::temp_directory_path() / ("q4golden_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "save");
    for (const char* d : {"data", "sound", "up_data01"})
      fs::create_directory_symlink(fs::path(Q4_GAME_DIR) / d, root / d);
    set_exit_handler([](int) { throw TooLong{}; });
    // A fresh program starts with no unlocks earned; an earlier game in this process may have
    // earned some, and start-up leaves them when there is no config.dat to read.
    std::memset(GameStats, 0, sizeof GameStats);
    ASSERT_EQ(start_up_headless(root.c_str()), 0);
  }
  void TearDown() override {
    headless::set_frame_hook(nullptr);
    headless::set_input(0);
    ShutdownPlatform();
    set_exit_handler(nullptr);
    headless::disable();
    fs::remove_all(root);
  }
};

// The recorded games of the replay checker test: the scripted pilot, a new live game from the
// selections to its end. Frames are world steps of the run, as a replay counts them.
struct ScriptedCase {
  const char* name;
  int character, difficulty, score_attack;
};

void PrintTo(const ScriptedCase& c, std::ostream* os) { *os << c.name; }

class GoldenScripted : public GoldenGame, public ::testing::WithParamInterface<ScriptedCase> {};

// The scripted pilot's game; `each_frame` sees every presented frame.
Figures play_scripted(const ScriptedCase& c, const std::function<void()>& each_frame = nullptr) {
  reset_for_new_game();
  replay_playback = 0;
  GameStats[CONTINUED] = 0;
  GameStats[STAGE_INDEX] = 1;
  GameStats[CHARACTER] = c.character;
  GameStats[DIFFICULTY] = c.difficulty;
  score_attack_stage = c.score_attack;
  stage_id = stage_table[c.score_attack][0];
  apply_character_attributes(c.character);
  replay_clear_check(replay_buffer);
  const int seed = c.character + 3 * c.difficulty;
  Figures f;
  long last = -1;
  headless::set_frame_hook([&](long flip) {
    if (flip > 200000) throw TooLong{};
    const long steps = replay_frame - 32;
    if (steps > 0 && steps != last) f.step((uint32_t)steps);
    last = steps;
    if (each_frame) each_frame();
    headless::set_input(q4test::scripted_input(flip, seed));
  });
  try {
    play_run();
  } catch (const TooLong&) {
    ADD_FAILURE() << "the scripted game did not end";
  }
  f.frames = (uint32_t)(replay_frame - 32);
  f.final_hash = state_hash();
  return f;
}

TEST_P(GoldenScripted, MatchesTheGoldenFigures) {
  const ScriptedCase c = GetParam();
  check_against_golden(std::string("scripted_") + c.name, "the scripted pilot's game", play_scripted(c));
}

// The language changes only what is drawn: the scripted normal game with every frame drawn in
// English ends as its Japanese golden figures say.
TEST_F(GoldenGame, TheScriptedGameInEnglishMatchesTheJapaneseFigures) {
  if (updating()) GTEST_SKIP() << "the figures are the Japanese game's";
  ASSERT_TRUE(set_text_language("en"));
  headless::set_recording(true);
  const Figures f = play_scripted(ScriptedCase{"normal", 0, 1, 0}, [] { headless::draw_log().clear(); });
  headless::set_recording(false);
  set_text_language(NATIVE_LANGUAGE);
  check_against_golden("scripted_normal", "the scripted pilot's game", f);
}

// The automatic pilot's stage 1 with Reina, story on, every frame drawn: in Japanese and in
// English the same frames and state hashes, while the boss's dialogue panels were drawn in
// each language.
TEST_F(GoldenGame, TheDialogueInEitherLanguageLeavesThePlayAsItIs) {
  struct Run {
    Figures figures;
    long english_rows = 0, japanese_rows = 0;
  };
  auto fly = [](const char* language) {
    Run run;
    EXPECT_TRUE(set_text_language(language));
    headless::set_recording(true);
    headless::draw_log().clear();
    PilotedGame g;
    g.character = 0;
    g.difficulty = 1;
    g.score_attack = 0;
    g.frame_cap = 12000;
    g.watch = [&](uint32_t steps) {
      run.figures.step(steps);
      for (const auto& r : headless::draw_log())
        if (r.op == headless::DrawRecord::Text) {
          run.english_rows += r.text.find("Black Wing") != std::string::npos;
          run.japanese_rows += r.text == sjis_literal("こちら黒翼艦隊先遣隊。");
        }
      headless::draw_log().clear();
    };
    const PilotedResult r = play_piloted_game(g);
    run.figures.frames = r.frames;
    run.figures.final_hash = r.state_hash;
    headless::set_recording(false);
    set_text_language(NATIVE_LANGUAGE);
    return run;
  };
  const Run japanese = fly("ja");
  const Run english = fly("en");
  EXPECT_GT(japanese.japanese_rows, 0);
  EXPECT_EQ(japanese.english_rows, 0);
  EXPECT_GT(english.english_rows, 0);
  EXPECT_EQ(english.japanese_rows, 0);
  EXPECT_EQ(english.figures.frames, japanese.figures.frames);
  EXPECT_EQ(english.figures.hashes, japanese.figures.hashes);
  EXPECT_EQ(english.figures.final_hash, japanese.figures.final_hash);
}

INSTANTIATE_TEST_SUITE_P(Games, GoldenScripted,
                         ::testing::Values(ScriptedCase{"normal", 0, 1, 0},
                                           ScriptedCase{"hard", 3, 2, 0},
                                           ScriptedCase{"score_attack", 1, 1, 1},
                                           ScriptedCase{"pilot5_score_attack", 5, 2, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The automatic pilot's games: the attract demo as the build records it, the demo test's short
// recording, and ships left alone (the yardstick of the pilot test).
struct PilotedCase {
  const char* name;
  PilotedGame game;
};

PilotedGame piloted(int character, int difficulty, int score_attack, int frame_cap, bool pilot,
                    long flip_limit = 400000) {
  PilotedGame g;
  g.character = character;
  g.difficulty = difficulty;
  g.score_attack = score_attack;
  g.frame_cap = frame_cap;
  g.pilot = pilot;
  g.flip_limit = flip_limit;
  return g;
}

void PrintTo(const PilotedCase& c, std::ostream* os) { *os << c.name; }

class GoldenPiloted : public GoldenGame, public ::testing::WithParamInterface<PilotedCase> {};

TEST_P(GoldenPiloted, MatchesTheGoldenFigures) {
  PilotedGame g = GetParam().game;
  Figures f;
  g.watch = [&](uint32_t steps) { f.step(steps); };
  const PilotedResult r = play_piloted_game(g);
  f.frames = r.frames;
  f.final_hash = r.state_hash;
  check_against_golden(std::string("piloted_") + GetParam().name, "the automatic pilot's game", f);
}

INSTANTIATE_TEST_SUITE_P(
    Games, GoldenPiloted,
    ::testing::Values(PilotedCase{"attract_demo", piloted(1, 1, 1, 18000, true)},
                      PilotedCase{"recording", piloted(1, 1, 1, 2000, true)},
                      PilotedCase{"idle_0_score_attack", piloted(0, 1, 1, 18000, false, 30000)},
                      PilotedCase{"idle_1_normal", piloted(1, 1, 0, 18000, false, 30000)},
                      PilotedCase{"idle_3_hard", piloted(3, 2, 0, 18000, false, 30000)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
