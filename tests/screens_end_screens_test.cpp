/*
 * Tests the end-of-stage and end-of-game screens (the stage-clear tally and its bonus, the stage
 * table, the cutscene hooks, the continue prompt, the results screen and the unlock checks) by
 * running them headlessly under scripted pad input and reading back the draw records of each
 * presented frame. number_at rebuilds a right-aligned number from the glyph draws found at exact
 * cell centres, and system_texts lists plain text draws with their positions. The fixture
 * snapshots the program-wide values the screens touch before each test and restores them
 * afterwards, while reset_state installs a fresh game in progress before each case. The scene
 * hooks append to scene_log, so the order of cutscenes is compared as one comma-joined string.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sjis.h"
#include "screens/pilots.h"
#include "screens_support.h"
#include "base/options.h"
#include "screens/continue_screen.h"
#include "screens/results.h"
#include "screens/stage_clear.h"
#include "world/assets.h"
#include "world/pools.h"

using namespace q4;
using q4test::Script;
using Frame = std::vector<headless::DrawRecord>;

namespace {
// Short names for the pad bits the scripts press, so the case tables stay on one line.
constexpr int Z = PAD_Z, X = PAD_X, C = PAD_C, DOWN = PAD_DOWN, UP = PAD_UP;

// The number drawn right-aligned in cells 0..last_cell at (x, y); -1 when no digit is there.
long long number_at(const Frame& frame, int x, int y, int last_cell, int font) {
  // Glyphs are recorded at the centre of their cell, so the advance and line height are needed to
  // find where each digit should sit.
  const FontMetrics m = font_metrics(font);
  long long value = 0, place = 1;
  bool any = false;
  for (int j = 0; j <= last_cell; ++j) {
    // Cell j counts from the right, so j = 0 is the ones digit in cell last_cell. For example,
    // with x = 134, last_cell = 5 and an advance of 8, the ones digit is looked for at x = 134 +
    // 40 + 4 = 178 and the tens digit at 170.
    const int cx = x + m.advance * (last_cell - j) + m.advance / 2, cy = y + m.line_height / 2;
    int digit = -1;
    for (auto& r : frame) {
      // Fake glyph handles encode font * 256 + character code above FAKE_GLYPH_BASE. Only rotated
      // draws at exactly the cell centre count, and if several match, the last one in the frame
      // wins.
      const int g = r.handle - q4test::FAKE_GLYPH_BASE;
      if (r.op == headless::DrawRecord::Rotated && r.x == cx && r.y == cy && g / 256 == font &&
          g % 256 >= '0' && g % 256 <= '9')
        digit = g % 256 - '0';
    }
    // Reading stops at the first cell without a digit, so blank leading cells end the number and a
    // gap in the middle truncates it.
    if (digit < 0) break;
    value += digit * place;
    place *= 10;
    any = true;
  }
  // -1 is kept apart from a drawn 0, so a test can tell a missing number from a zero.
  return any ? value : -1;
}

// Collects every plain text draw as "x,y text", so a whole list of notices can be compared with
// one equality, order included.
std::vector<std::string> system_texts(const Frame& frame) {
  std::vector<std::string> out;
  for (auto& r : frame)
    if (r.op == headless::DrawRecord::Text)
      out.push_back(std::to_string(r.x) + "," + std::to_string(r.y) + " " + r.text);
  return out;
}

// What the scene hooks were asked to play, in order.
std::vector<std::string> scene_log;
// scene_log is file-global and reset_state clears it, so each case sees only the scenes its own
// stage_clear call asked for.
void log_cg(int stage, int difficulty) {
  scene_log.push_back("cg " + std::to_string(stage) + " " + std::to_string(difficulty));
}
void log_story(int script) { scene_log.push_back("story " + std::to_string(script)); }
void log_staff() { scene_log.push_back("staff"); }

// Joins with commas and no trailing separator; an empty log gives an empty string, which is what
// the cases that expect no scene use.
std::string join(const std::vector<std::string>& v) {
  std::string s;
  for (auto& e : v) s += (s.empty() ? "" : ",") + e;
  return s;
}
}  // namespace

// Every program-wide value these screens touch, so a test leaves the program as it found it.
struct GlobalsSnapshot {
  // ints holds the values behind refs() in the same order, so both arrays must keep 14 entries.
  int ints[14];
  int32_t stats[GAME_STATS_WORDS], scores[STAGE_SCORE_ROWS][SCORE_CATEGORIES];
  PointsLogRing log;
  int32_t options[CONFIG_WORDS], time[2], keys[8], lives;
  StageClearScenes scenes;
  CommonImages images;
  SidePanelGraphics panels;

  // The addresses are built once and shared by take and restore, so a value added here is saved
  // and put back at the same index.
  static int* const* refs() {
    static int* const r[14] = {&replay_playback, &score_attack_stage, &edition, &game_cleared,
                               &run_over, &stage_loop_done, &stage_id, &run_frames,
                               &run_milliseconds, &average_fps, &difficulty_rate,
                               &item_score_rate, &stage_phase, &title_choice};
    return r;
  }
  // Copies by value (memcpy for the arrays, assignment for the structs), so later writes by a test
  // do not reach the snapshot.
  void take() {
    for (int i = 0; i < 14; ++i) ints[i] = *refs()[i];
    std::memcpy(stats, GameStats, sizeof stats);
    std::memcpy(scores, StageScores, sizeof scores);
    log = PointsLog;
    std::memcpy(options, config_options, sizeof options);
    std::memcpy(time, play_time, sizeof time);
    std::memcpy(keys, key_config, sizeof keys);
    // Only player 0's lives are saved, since that is the only slot these tests write.
    lives = player_pool.lives[0];
    scenes = stage_clear_scenes;
    images = common_images;
    panels = side_panels;
  }
  // Writes back exactly the fields take read, in the same layout.
  void restore() const {
    for (int i = 0; i < 14; ++i) *refs()[i] = ints[i];
    std::memcpy(GameStats, stats, sizeof stats);
    std::memcpy(StageScores, scores, sizeof scores);
    PointsLog = log;
    std::memcpy(config_options, options, sizeof options);
    std::memcpy(play_time, time, sizeof time);
    std::memcpy(key_config, keys, sizeof keys);
    player_pool.lives[0] = lives;
    stage_clear_scenes = scenes;
    common_images = images;
    side_panels = panels;
  }
};

// Each case runs on the program-wide game state; tests that loop over cases call reset_state
// before each one, because the screens change that state as they run.
class EndScreensTest : public q4test::FrontendTest {
 protected:
  // Value-initialised so the snapshot holds zeros until take runs in SetUp.
  GlobalsSnapshot saved{};

  void SetUp() override {
    // The snapshot is taken before the base SetUp and restored after the base TearDown, so
    // anything either the base fixture or the test changes is undone last.
    saved.take();
    FrontendTest::SetUp();
    // Puts the standard game in place after the base fixture has prepared the headless platform.
    reset_state();
  }
  // A fresh game in progress: one stage row, normal difficulty, three lives, no files.
  void reset_state() {
    // Removes any config.dat left by an earlier case, so config_written and read_file see only
    // what this case saved.
    std::filesystem::remove(root / "save" / "config.dat");
    default_keys();
    // Every counter starts at zero; the lines below then set only the ones the screens need to be
    // non-zero.
    for (auto& w : GameStats) w = 0;
    for (auto& w : config_options) w = 0;
    // Null hooks mean no cutscene runs; EmptySceneHooksAreSkipped relies on this default.
    stage_clear_scenes = {nullptr, nullptr, nullptr};
    scene_log.clear();
    // -1 image handles leave the screens with no card, select or side panel pictures to draw.
    common_images.card = common_images.select = -1;
    side_panels.panels[0] = side_panels.panels[1] = -1;
    for (auto& row : StageScores)
      for (auto& v : row) v = 0;
    PointsLog = PointsLogRing{};
    play_time[0] = play_time[1] = 0;
    replay_playback = score_attack_stage = edition = game_cleared = 0;
    run_over = stage_loop_done = 0;
    // Stage 1 as both the id and the table index, matching GameStats[STAGE_INDEX] below.
    stage_id = 1;
    run_frames = run_milliseconds = 0;
    average_fps = 60;
    // With EXTEND_PROGRESS at 990000, a default 540000 clear bonus crosses this step and gives the
    // extra life that AnExtraLifeFromTheBonusLeavesTheLivesLineAsCounted checks.
    GameStats[EXTEND_STEP] = 1000000;
    GameStats[CREDITS_START] = 10;
    GameStats[BOMB_MAX] = 5;
    GameStats[STAGE_INDEX] = 1;
    GameStats[DIFFICULTY] = 1;
    // Both factors at 10; the clear-bonus test changes them to 15 and 5 to show that the bonus
    // ignores them.
    difficulty_rate = 10;
    item_score_rate = 10;
    player_pool.lives[0] = 3;
  }
  // Restoring last also undoes anything the base TearDown left in the program-wide values.
  void TearDown() override {
    FrontendTest::TearDown();
    saved.restore();
  }
  // True only when the save layer reports a file named config.dat written during the test.
  bool config_written() {
    for (auto& f : saved_files())
      if (f == "config.dat") return true;
    return false;
  }
};

// ---- stage clear ----

TEST_F(EndScreensTest, ClearBonusIsLivesBombsAndNoBombWithoutFactors) {
  // want holds the three parts of the bonus, checked both from clear_bonus directly and through
  // the stage_clear screen.
  struct Case {
    int lives, bombs, used;
    ClearBonus want;
  } cases[] = {
      {3, 2, 0, {30000, 10000, 500000}},
      {3, 2, 1, {30000, 10000, 0}},
      {0, 0, 0, {0, 0, 500000}},
      {7, 5, 12, {70000, 25000, 0}},
  };
  for (auto& c : cases) {
    // Each life is worth 10000 and each bomb 5000, while the 500000 no-bomb part comes only when
    // no bomb was used. For example, 3 lives and 2 bombs give 30000 and 10000, and one bomb used
    // drops the 500000.
    ClearBonus b = clear_bonus(c.lives, c.bombs, c.used);
    EXPECT_EQ(b.hearts, c.want.hearts);
    EXPECT_EQ(b.bombs, c.want.bombs);
    EXPECT_EQ(b.no_bomb, c.want.no_bomb);

    // Awarded in category 5 of the stage's row, untouched by the difficulty and pilot factors.
    reset_state();
    difficulty_rate = 15;
    item_score_rate = 5;
    // Stage index 2 selects row 2 of StageScores, where the bonus must land.
    GameStats[STAGE_INDEX] = 2;
    GameStats[SCORE] = 1234;
    player_pool.lives[0] = c.lives;
    GameStats[BOMBS] = c.bombs;
    GameStats[STAGE_BOMBS_USED] = c.used;
    // Z held from the start closes the tally as soon as its 60-frame lock ends.
    play(Script().hold(Z, 100));
    stage_clear();
    // For the first case, 30000 + 10000 + 500000 = 540000, added to both the stage row and the
    // running score.
    const int total = c.want.hearts + c.want.bombs + c.want.no_bomb;
    EXPECT_EQ(StageScores[2][SCORE_CLEAR_BONUS], total);
    EXPECT_EQ(GameStats[SCORE], 1234 + total);
    // Three awards in order, each its own entry of the points log.
    EXPECT_EQ(PointsLog.index, 3);
    EXPECT_EQ(PointsLog.entries[0], c.want.hearts);
    EXPECT_EQ(PointsLog.entries[1], c.want.bombs);
    EXPECT_EQ(PointsLog.entries[2], c.want.no_bomb);
  }
}

// Defaults give 3 lives, 2 bombs and no bomb used, so the bonus is 30000 + 10000 + 500000 =
// 540000.
TEST_F(EndScreensTest, TallyShowsTheBonusTheStageRowAndTheScore) {
  GameStats[STAGE_INDEX] = 3;
  GameStats[BOMBS] = 2;
  // The last category starts at 0 so the tally's clear bonus, 540000, is the only thing in it.
  const int row[6] = {1111, 2222, 3333, 4444, 5555, 0};
  for (int j = 0; j < 6; ++j) StageScores[3][j] = row[j];
  GameStats[SCORE] = 900000;
  // 70 idle frames and a press on the 71st close the tally, which the frame count below checks.
  play(Script().idle(70).press(Z));
  stage_clear();
  ASSERT_EQ(presented(), 71);
  // Frame 65 is well past the 60-frame lock, so the tally is read from a late frame.
  const Frame& f = frames[65];
  auto list = texts(f);
  for (auto* want : {"    ﾒﾝ ｸﾘｱ!!", "ﾊｰﾄ   * 10000 =", "ﾎﾞﾑ   *  5000 =", "ﾉｰﾎﾞﾑ!! + 500000",
                     "ｺﾞｳｹｲ", "ｸﾘｱﾎﾞｰﾅｽ ", "ｽｺｱ      "})
    EXPECT_NE(find_text(list, SJ(want)), nullptr) << want;
  // The no-bomb line sits at y 124 and the clear-bonus label at y 324, matching the number rows
  // below.
  EXPECT_EQ(find_text(list, SJ("ﾉｰﾎﾞﾑ!! + 500000"))->y, 124);
  EXPECT_EQ(find_text(list, SJ("ｸﾘｱﾎﾞｰﾅｽ "))->y, 324);
  // x and y give the left of cell 0, cell is the last cell index (the ones digit) and font selects
  // the glyph set.
  struct Number {
    int x, y, cell, font;
    long long want;
  } numbers[] = {
      {152, 0, 2, 2, 3},                                             // stage
      {134, 84, 5, 1, 3},      {134, 84, 21, 1, 30000},              // lives, A
      {134, 104, 5, 1, 2},     {134, 104, 21, 1, 10000},             // bombs, B
      {134, 164, 21, 1, 540000},                                     // A + B + C
      {274, 224, 7, 1, 1111},  {274, 304, 7, 1, 5555},               // the stage's row
      {274, 324, 7, 1, 540000},                                      // its clear bonus
      {274, 364, 7, 1, 16665 + 540000},                              // row sum
      {274, 404, 7, 1, 900000 + 540000},                             // score
  };
  for (auto& n : numbers)
    EXPECT_EQ(number_at(f, n.x, n.y, n.cell, n.font), n.want) << n.x << "," << n.y;
}

// A score attack plays its stage as row 1 of the score table: the card still names the stage
// that was flown, while the figures come from row 1.
TEST_F(EndScreensTest, ScoreAttackTallyNamesTheStageFlown) {
  // Stage 3 is flown as score attack, while the table index stays 1, so the figures must come from
  // row 1.
  score_attack_stage = 3;
  stage_id = 3;
  GameStats[STAGE_INDEX] = 1;
  StageScores[1][0] = 4321;
  play(Script().idle(70).press(Z));
  stage_clear();
  ASSERT_GE(presented(), 66);
  const Frame& f = frames[65];
  // The stage number comes from stage_id (3) and the first row figure from StageScores[1] (4321).
  EXPECT_EQ(number_at(f, 152, 0, 2, 2), 3);
  EXPECT_EQ(number_at(f, 274, 224, 7, 1), 4321);
}

TEST_F(EndScreensTest, TallyWithABombUsedHasNoNoBombLine) {
  // One bomb used removes the 500000; reset_state left BOMBS at 0, so the total is just 3 lives *
  // 10000 = 30000.
  GameStats[STAGE_BOMBS_USED] = 1;
  play(Script().hold(Z, 100));
  stage_clear();
  EXPECT_EQ(find_text(texts(frames[10]), SJ("ﾉｰﾎﾞﾑ!! + 500000")), nullptr);
  EXPECT_EQ(number_at(frames[10], 134, 164, 21, 1), 30000);
}

// The extra life the bonus gives is in the ship's count at once, but the tally's line shows
// the lives its product counted, on every frame, so lives times 10000 stays true.
TEST_F(EndScreensTest, AnExtraLifeFromTheBonusLeavesTheLivesLineAsCounted) {
  // 990000 + 540000 crosses the 1000000 step from reset_state, so one extra life is awarded during
  // the tally.
  GameStats[EXTEND_PROGRESS] = 990000;
  play(Script().hold(Z, 100));
  stage_clear();
  EXPECT_EQ(player_pool.lives[0], 4);
  // The lives line stays at 3 and 30000 from the first frame to past the lock, even though the
  // pool already holds 4.
  for (int frame : {0, 30, 60}) {
    EXPECT_EQ(number_at(frames[frame], 134, 84, 5, 1), 3) << frame;
    EXPECT_EQ(number_at(frames[frame], 134, 84, 21, 1), 30000) << frame;
  }
}

// binding goes into key_config[0], the mask the tally treats as the shot key. In the last case Z
// at frame 100 is ignored under the 0x40 binding, and after 9 idle frames C on frame 111 closes
// it, giving 112 frames.
TEST_F(EndScreensTest, TallyIgnoresTheShotKeyForSixtyFramesAndClosesAfter420) {
  struct Case {
    const char* what;
    int binding;
    Script script;
    long frames;
  } cases[] = {
      {"nothing pressed", 0x10, Script(), 420},
      {"held from the start ends on frame 60", 0x10, Script().hold(Z, 500), 61},
      {"pressed only inside the lock", 0x10, Script().idle(30).press(Z), 420},
      {"pressed after the lock", 0x10, Script().idle(100).press(Z), 101},
      {"any mask with the shot bit", 0x10, Script().idle(100).press(Z | X | DOWN), 101},
      {"another button", 0x10, Script().idle(100).press(X), 420},
      {"a rebound shot key", 0x40, Script().idle(100).press(Z).idle(9).press(C), 112},
  };
  for (auto& c : cases) {
    reset_state();
    // Each case sets its own shot binding after reset_state has restored the defaults.
    key_config[0] = c.binding;
    play(c.script);
    stage_clear();
    EXPECT_EQ(presented(), c.frames) << c.what;
  }
}

TEST_F(EndScreensTest, ClearAdvancesAlongTheStageTableRow) {
  struct Case {
    const char* what;
    int score_attack, index;
    int want_index, want_id, want_over, want_cleared;
    // A run that ends on the last stage adds the 180-frame all-clear message after the 61-frame
    // tally.
    long frames;  // tally (61) and the all-clear message (180)
  } cases[] = {
      {"stage 1 to 2", 0, 1, 2, 2, 0, 0, 61},
      {"stage 5 to 6", 0, 5, 6, 6, 0, 0, 61},
      {"stage 6 is the last", 0, 6, 7, 6, 1, 1, 61 + 180},
      {"score attack ends without the all-clear", 4, 1, 2, 4, 1, 0, 61},
      {"an index past the table ends the run", 0, 40, 41, 6, 1, 1, 61 + 180},
  };
  for (auto& c : cases) {
    reset_state();
    score_attack_stage = c.score_attack;
    // stage_id follows the index, capped at 6 for an index past the table, or equals the
    // score-attack stage.
    stage_id = c.score_attack ? c.score_attack : c.index > 6 ? 6 : c.index;
    GameStats[STAGE_INDEX] = c.index;
    // Z held from the start ends each tally at frame 61, so the extra frames come only from the
    // all-clear message.
    play(Script().hold(Z, 500));
    stage_clear();
    EXPECT_EQ(GameStats[STAGE_INDEX], c.want_index) << c.what;
    EXPECT_EQ(stage_id, c.want_id) << c.what;
    EXPECT_EQ(run_over, c.want_over) << c.what;
    EXPECT_EQ(stage_loop_done, c.want_over) << c.what;
    EXPECT_EQ(game_cleared, c.want_cleared) << c.what;
    EXPECT_EQ(presented(), c.frames) << c.what;
  }
}

// Row 0 lists stages 1 to 6 and then the end mark. Row 5 holds a single stage, 5. Rows past the
// table, negative rows and index 0 all give the end mark.
TEST_F(EndScreensTest, StageTableEntries) {
  EXPECT_EQ(stage_table_entry(0, 1), 1);
  EXPECT_EQ(stage_table_entry(0, 6), 6);
  EXPECT_EQ(stage_table_entry(0, 7), STAGE_TABLE_END);
  EXPECT_EQ(stage_table_entry(5, 1), 5);
  EXPECT_EQ(stage_table_entry(5, 2), STAGE_TABLE_END);
  EXPECT_EQ(stage_table_entry(5, 3), STAGE_TABLE_END);  // the zeros after the end mark
  EXPECT_EQ(stage_table_entry(7, 1), STAGE_TABLE_END);
  EXPECT_EQ(stage_table_entry(-1, 1), STAGE_TABLE_END);
  EXPECT_EQ(stage_table_entry(0, 0), STAGE_TABLE_END);
}

// A normal run shows the message for ALL_CLEAR_FRAMES and marks the game cleared; under score
// attack nothing is presented and game_cleared stays 0.
TEST_F(EndScreensTest, AllClearMessage) {
  play(Script());
  all_clear_message();
  EXPECT_EQ(presented(), ALL_CLEAR_FRAMES);
  EXPECT_EQ(game_cleared, 1);
  auto list = texts(frames[0]);
  auto* t = find_text(list, SJ("ｾﾞﾝﾒﾝｸﾘｱｰﾀﾞｯ"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->x, 152);
  EXPECT_EQ(t->y, 48);
  EXPECT_EQ(t->font, 2);

  reset_state();
  score_attack_stage = 2;
  play(Script());
  all_clear_message();
  EXPECT_EQ(presented(), 0);
  EXPECT_EQ(game_cleared, 0);
}

// Per the cases: the CG needs the full edition, easy or normal difficulty and no continue. The
// story plays after stage 4 for pilots 0 and 1, while stage 6 brings the ending story and the
// staff roll. The story option must be on, and a playback runs no scene.
TEST_F(EndScreensTest, ScenesAfterTheTallyFollowEditionStoryAndPilot) {
  struct Case {
    const char* what;
    int edition, story, playback, difficulty, continued, character, index;
    std::string want;
  } cases[] = {
      {"full edition: the CG reward", 1, 1, 0, 1, 0, 3, 2, "cg 2 1"},
      {"easy gets it too", 1, 1, 0, 0, 0, 3, 2, "cg 2 0"},
      {"not on hard", 1, 1, 0, 2, 0, 3, 2, ""},
      {"not after a continue", 1, 1, 0, 1, 1, 3, 2, ""},
      {"not in the all-ages edition", 0, 1, 0, 1, 0, 3, 2, ""},
      {"story after stage 4, pilot 0", 0, 1, 0, 1, 0, 0, 4, "story 1"},
      {"story after stage 4, pilot 1", 0, 1, 0, 2, 3, 1, 4, "story 2"},
      {"no story for pilot 2", 0, 1, 0, 1, 0, 2, 4, ""},
      {"ending and staff roll, pilot 1", 0, 1, 0, 1, 2, 1, 6, "story 4,staff"},
      {"full edition ending, pilot 0", 1, 1, 0, 1, 0, 0, 6, "cg 6 1,story 3,staff"},
      {"no ending for pilot 5", 0, 1, 0, 1, 0, 5, 6, ""},
      {"story option off", 1, 0, 0, 1, 0, 0, 6, ""},
      {"never in a playback", 1, 1, 1, 1, 0, 0, 4, ""},
  };
  for (auto& c : cases) {
    reset_state();
    // The logging hooks stand in for the scenes, so only the order and the arguments of the calls
    // are checked.
    stage_clear_scenes = {log_cg, log_story, log_staff};
    edition = c.edition;
    config_options[OPT_STORY] = c.story;
    replay_playback = c.playback;
    GameStats[DIFFICULTY] = c.difficulty;
    GameStats[CONTINUED] = c.continued;
    GameStats[CHARACTER] = c.character;
    GameStats[STAGE_INDEX] = c.index;
    // stage_id matches the index, so scenes keyed on either one see the same stage.
    stage_id = c.index;
    play(Script().hold(Z, 500));
    stage_clear();
    EXPECT_EQ(join(scene_log), c.want) << c.what;
  }
}

// With null hooks from reset_state, the full-edition stage 6 clear still runs the tally and the
// all-clear message, then ends the run.
TEST_F(EndScreensTest, EmptySceneHooksAreSkipped) {
  config_options[OPT_STORY] = 1;
  edition = 1;
  GameStats[STAGE_INDEX] = 6;
  stage_id = 6;
  play(Script().hold(Z, 500));
  stage_clear();
  EXPECT_EQ(presented(), 61 + ALL_CLEAR_FRAMES);
  EXPECT_EQ(run_over, 1);
}

// ---- continue ----

TEST_F(EndScreensTest, ContinueScreenChoices) {
  // want is the returned choice and frames the number presented. A decide needs a fresh press of Z
  // alone or Z with a direction; Z held from before, Z with X, or X alone are ignored until the
  // 600-frame timeout.
  struct Case {
    const char* what;
    int credits;
    Script script;
    int want;
    long frames;
  } cases[] = {
      {"times out", 3, Script(), CONTINUE_GIVE_UP, 600},
      {"yes", 3, Script().idle(1).press(Z), CONTINUE_YES, 2},
      {"a decide held from before is ignored", 3, Script().hold(Z, 700), CONTINUE_GIVE_UP, 600},
      {"no", 3, Script().idle(1).presses({DOWN, Z}), CONTINUE_GIVE_UP, 4},
      {"up wraps to no", 3, Script().idle(1).presses({UP, Z}), CONTINUE_GIVE_UP, 4},
      {"yes without credits does nothing", 0, Script().idle(1).presses({Z, Z}),
       CONTINUE_GIVE_UP, 600},
      {"then no still gives up", 0, Script().idle(1).presses({Z, DOWN, Z}), CONTINUE_GIVE_UP, 6},
      {"decide with another button", 3, Script().idle(1).press(Z | X), CONTINUE_GIVE_UP, 600},
      {"decide with a direction", 3, Script().idle(1).press(Z | DOWN), CONTINUE_YES, 2},
      {"cancel is not no", 3, Script().idle(1).press(X), CONTINUE_GIVE_UP, 600},
      {"moves do not stop the count", 3, Script().idle(590).presses({DOWN, UP, DOWN, UP}),
       CONTINUE_GIVE_UP, 600},
  };
  for (auto& c : cases) {
    reset_state();
    GameStats[CREDITS] = c.credits;
    play(c.script);
    EXPECT_EQ(continue_screen(), c.want) << c.what;
    EXPECT_EQ(presented(), c.frames) << c.what;
    // The screen only reports the choice; credits are spent by offer_continue, not here.
    EXPECT_EQ(GameStats[CREDITS], c.credits) << c.what;
  }
}

// Frame 0 shows 10 seconds and frame 59 already shows 9, reaching 0 on the last of the 600 frames;
// the credit count stays on every frame.
TEST_F(EndScreensTest, ContinueScreenCountsDownAndShowsCredits) {
  GameStats[CREDITS] = 7;
  play(Script());
  continue_screen();
  struct Want {
    long frame;
    int seconds;
  } wants[] = {{0, 10}, {59, 9}, {60, 9}, {540, 1}, {599, 0}};
  for (auto& w : wants) {
    // Seconds are two cells wide at (354, 176) and credits three cells wide at (302, 448), both in
    // font 2.
    EXPECT_EQ(number_at(frames[w.frame], 354, 176, 2, 2), w.seconds) << w.frame;
    EXPECT_EQ(number_at(frames[w.frame], 302, 448, 3, 2), 7) << w.frame;
  }
  auto list = texts(frames[0]);
  for (auto* label : {"Continue", "Credit", "Yes", "No"}) EXPECT_NE(find_text(list, label), nullptr);
  EXPECT_EQ(find_text(list, "Continue")->y, 176);
  EXPECT_EQ(find_text(list, "Yes")->y, 384);
  EXPECT_EQ(find_text(list, "No")->y, 416);
}

// A yes spends a credit (5 to 4), counts the continue (1 to 2) and restarts the run on the same
// stage with score, lives, deaths and the stage row reset. Score attack and playback give up at
// once with no frame presented.
TEST_F(EndScreensTest, OfferContinue) {
  struct Case {
    const char* what;
    int score_attack, playback;
    Script script;
    int want, credits, continued, score, run_over;
    long frames;
  } cases[] = {
      {"yes: a fresh run on the same stage", 0, 0, Script().idle(1).press(Z), CONTINUE_YES, 4, 2,
       0, 0, 2},
      {"no", 0, 0, Script().idle(1).presses({DOWN, Z}), CONTINUE_GIVE_UP, 5, 1, 777, 1, 4},
      {"time-out", 0, 0, Script(), CONTINUE_GIVE_UP, 5, 1, 777, 1, 600},
      {"score attack ends at once", 3, 0, Script(), CONTINUE_GIVE_UP, 5, 1, 777, 1, 0},
      {"a playback ends at once", 0, 1, Script(), CONTINUE_GIVE_UP, 5, 1, 777, 1, 0},
  };
  for (auto& c : cases) {
    reset_state();
    score_attack_stage = c.score_attack;
    replay_playback = c.playback;
    stage_id = 3;
    GameStats[CREDITS] = 5;
    GameStats[CONTINUED] = 1;
    GameStats[SCORE] = 777;
    GameStats[DEATHS] = 4;
    GameStats[STAGE_INDEX] = 3;
    // Row 2 holds 500 so a yes can be seen clearing it and a give-up can be seen keeping it.
    StageScores[2][0] = 500;
    player_pool.lives[0] = 0;
    play(c.script);
    EXPECT_EQ(offer_continue(), c.want) << c.what;
    EXPECT_EQ(GameStats[CREDITS], c.credits) << c.what;
    EXPECT_EQ(GameStats[CONTINUED], c.continued) << c.what;
    EXPECT_EQ(GameStats[SCORE], c.score) << c.what;
    EXPECT_EQ(run_over, c.run_over) << c.what;
    EXPECT_EQ(presented(), c.frames) << c.what;
    EXPECT_EQ(stage_id, 3) << c.what;
    EXPECT_EQ(GameStats[STAGE_INDEX], 3) << c.what;
    // Lives 3, row value 0 and deaths 0 come from a fresh run; every other outcome leaves the
    // values set above.
    const bool fresh = c.want == CONTINUE_YES;
    EXPECT_EQ(player_pool.lives[0], fresh ? 3 : 0) << c.what;
    EXPECT_EQ(StageScores[2][0], fresh ? 0 : 500) << c.what;
    EXPECT_EQ(GameStats[DEATHS], fresh ? 0 : 4) << c.what;
  }
}

// ---- results ----

TEST_F(EndScreensTest, AverageFrameRate) {
  // Arguments are frames, milliseconds and the previous value. 61500 ms counts as 61 whole
  // seconds, so 3600 / 61 gives 59; 30 frames in 500 ms give 60; zero or negative time keeps the
  // previous value.
  struct Case {
    int frames, ms, previous, want;
  } cases[] = {
      {3600, 60000, 60, 60},
      {3600, 61500, 60, 59},  // whole seconds of play
      {5900, 100999, 60, 59},
      {30, 500, 60, 60},      // under a second: measured exactly
      {0, 0, 60, 60},         // no time: the run's starting value
      {100, -5, 42, 42},
  };
  for (auto& c : cases) EXPECT_EQ(average_fps_of(c.frames, c.ms, c.previous), c.want);
}

// Indexes past 6 list 6 rows, score attack lists 1, and zero or negative indexes list none. The
// STAGE labels on frame 0 must match RESULT_ROWS.
TEST_F(EndScreensTest, ResultsListTheStagesPlayed) {
  struct Case {
    int index, score_attack, rows;
  } cases[] = {{1, 0, 1}, {3, 0, 3}, {6, 0, 6}, {7, 0, 6}, {1, 5, 1}, {0, 0, 0}, {-3, 0, 0}};
  for (auto& c : cases) {
    reset_state();
    GameStats[STAGE_INDEX] = c.index;
    score_attack_stage = c.score_attack;
    play(Script().hold(Z, 100));
    results_screen();
    EXPECT_EQ(GameStats[RESULT_ROWS], c.rows) << c.index;
    int blocks = 0;
    for (auto& t : texts(frames[0]))
      if (t.text == "STAGE") ++blocks;
    EXPECT_EQ(blocks, c.rows) << c.index;
  }
}

// Each row r holds 100r + j, so category j totals 2100 + 6j over the six listed rows.
TEST_F(EndScreensTest, ResultsShowRowsCountersTotalsScoreAndFps) {
  GameStats[STAGE_INDEX] = 6;
  for (int r = 1; r <= 6; ++r)
    for (int j = 0; j < 6; ++j) StageScores[r][j] = 100 * r + j;
  // Row 7 is beyond the 6 listed rows but is added into the totals, so the first total is 2100 +
  // 9.
  StageScores[7][0] = 9;  // a row past the list still counts in the totals
  GameStats[SCORE] = 123456;
  GameStats[BOMBS_USED] = 4;
  GameStats[DEATHS] = 5;
  GameStats[BOMB_BONUS_COUNT] = 6;
  GameStats[CRABS] = 7;
  run_frames = 7200;
  run_milliseconds = 125000;
  play(Script().hold(Z, 100));
  results_screen();
  // 7200 frames over 125 whole seconds is 57.6, truncated to 57, the value drawn at y 448.
  EXPECT_EQ(average_fps, 7200 / 125);
  ASSERT_EQ(presented(), 61);
  const Frame& f = frames[0];
  // Stage 5 (i = 4) opens the second column of blocks.
  EXPECT_EQ(number_at(f, 142 + 192 + 42, 64, 7, 3), 5);
  EXPECT_EQ(number_at(f, 142 + 192 + 42, 64 + 16 + 8 * 2, 7, 3), 502);
  EXPECT_EQ(number_at(f, 142 + 192 + 42, 64 + 64, 7, 3), 500 * 6 + 15);
  // Stage 2 (i = 1) is the second block of the first column.
  EXPECT_EQ(number_at(f, 142 + 42, 64 + 88 + 16, 7, 3), 200);
  // The four counters sit 8 pixels apart from y 256: bombs used 4, deaths 5, bomb bonus count 6
  // and crabs 7.
  for (int j = 0; j < 4; ++j) EXPECT_EQ(number_at(f, 376, 256 + 8 * j, 7, 3), 4 + j);
  EXPECT_EQ(number_at(f, 376, 344, 7, 3), 2100 + 9);
  EXPECT_EQ(number_at(f, 376, 344 + 8 * 5, 7, 3), 2100 + 30);
  EXPECT_EQ(number_at(f, 376, 392, 7, 3), 123456);
  EXPECT_EQ(number_at(f, 152, 416, 12, 2), 123456);
  EXPECT_EQ(number_at(f, 152, 448, 12, 2), 57);
  auto list = texts(f);
  for (auto* want : {"ｹﾞｰﾑｵｰﾊﾞｰ", "ﾂｶｯﾀﾎﾞﾑ", "ﾄｯﾀｶﾆﾉｶｽﾞ", "ﾙｲｹｲｽｺｱ", "ﾄｸﾃﾝ", "FPS", "Clear"})
    EXPECT_NE(find_text(list, SJ(want)), nullptr) << want;
}

// Z held only for frames 0 to 58 falls inside the 60-frame lock, so the screen runs its full 960;
// a press at frame 200 closes it on the 201st.
TEST_F(EndScreensTest, ResultsCloseOnTheShotKeyAfterSixtyFramesOrAfter960) {
  struct Case {
    Script script;
    long frames;
  } cases[] = {
      {Script(), 960},
      {Script().hold(Z, 59), 960},
      {Script().idle(200).press(Z), 201},
  };
  for (auto& c : cases) {
    reset_state();
    play(c.script);
    results_screen();
    EXPECT_EQ(presented(), c.frames);
  }
}

namespace {
// Builds facts with all other fields zero, so each case states only the four values that matter.
UnlockFacts facts(int difficulty, int character, int continued, int cleared) {
  UnlockFacts f{};
  f.difficulty = difficulty;
  f.character = character;
  f.continued = continued;
  f.cleared = cleared;
  return f;
}
// Sets bit f for each flag number, giving the mask test_unlocks returns for newly set flags.
uint32_t bits(std::initializer_list<int> flags) {
  uint32_t m = 0;
  for (int f : flags) m |= 1u << f;
  return m;
}
}  // namespace

TEST_F(EndScreensTest, UnlockTests) {
  // Takes the facts by value, applies one change and returns the copy, so every case starts from a
  // plain facts() value.
  auto with = [](UnlockFacts f, auto change) {
    change(f);
    return f;
  };
  // Per the cases: a normal clear always sets flag 0, while a clean one also sets 3 and 6 plus the
  // pilot's flag (10, 11, 1, 2 or 12). 21, 23 and 25 hours add 6, 10 and 12, and 16 hours in the
  // full edition adds 11.
  struct Case {
    const char* what;
    UnlockFacts facts;
    uint32_t want;
  } cases[] = {
      {"nothing", facts(1, 0, 0, 0), 0},
      {"normal clear with continues", facts(1, 0, 2, 1), bits({0})},
      {"normal clean clear, pilot 0", facts(1, 0, 0, 1), bits({0, 3, 6, 10})},
      {"normal clean clear, pilot 1", facts(1, 1, 0, 1), bits({0, 3, 6, 11})},
      {"normal clean clear, pilot 2", facts(1, 2, 0, 1), bits({0, 1, 3, 6})},
      {"normal clean clear, pilot 3", facts(1, 3, 0, 1), bits({0, 2, 3, 6})},
      {"normal clean clear, pilot 4", facts(1, 4, 0, 1), bits({0, 3, 6, 12})},
      {"normal clear with continues, pilot 4", facts(1, 4, 3, 1), bits({0, 12})},
      {"hard clean clear, pilot 3: pilot 5 only", facts(2, 3, 0, 1), bits({3})},
      {"easy clean clear, pilot 0", facts(0, 0, 0, 1), bits({3})},
      {"score 18000000", with(facts(1, 0, 0, 0), [](auto& f) { f.score = 18000000; }), bits({4})},
      {"score 17999999", with(facts(1, 0, 0, 0), [](auto& f) { f.score = 17999999; }), 0},
      {"bomb bonus 1000000",
       with(facts(2, 0, 1, 0), [](auto& f) { f.totals[SCORE_BOMB_BONUS] = 1000000; }), bits({5})},
      {"bomb bonus 999999",
       with(facts(2, 0, 1, 0), [](auto& f) { f.totals[SCORE_BOMB_BONUS] = 999999; }), 0},
      {"shoot-in 1600000",
       with(facts(0, 0, 0, 0), [](auto& f) { f.totals[SCORE_SHOOT_IN] = 1600000; }), bits({7})},
      {"gold 5000000", with(facts(0, 0, 0, 0), [](auto& f) { f.totals[SCORE_GOLD] = 5000000; }),
       bits({8})},
      {"gold 4999999", with(facts(0, 0, 0, 0), [](auto& f) { f.totals[SCORE_GOLD] = 4999999; }),
       0},
      {"100 crabs", with(facts(0, 0, 0, 0), [](auto& f) { f.crabs = 100; }), bits({9})},
      {"99 crabs", with(facts(0, 0, 0, 0), [](auto& f) { f.crabs = 99; }), 0},
      {"20 hours", with(facts(0, 0, 0, 0), [](auto& f) { f.hours = 20; }), 0},
      {"21 hours", with(facts(0, 0, 0, 0), [](auto& f) { f.hours = 21; }), bits({6})},
      {"23 hours", with(facts(0, 0, 0, 0), [](auto& f) { f.hours = 23; }), bits({6, 10})},
      {"25 hours", with(facts(0, 0, 0, 0), [](auto& f) { f.hours = 25; }), bits({6, 10, 12})},
      {"16 hours, full edition",
       with(facts(0, 0, 0, 0), [](auto& f) { f.hours = 16, f.edition = 1; }), bits({11})},
      {"16 hours, all-ages edition", with(facts(0, 0, 0, 0), [](auto& f) { f.hours = 16; }), 0},
      {"25 hours, full edition",
       with(facts(0, 0, 0, 0), [](auto& f) { f.hours = 25, f.edition = 1; }),
       bits({6, 10, 11, 12})},
      {"a score-attack game is never cleared", facts(1, 2, 0, 0), 0},
  };
  for (auto& c : cases) {
    // Flags start clear, so every bit in the returned mask must also appear as a 1 in the array.
    int32_t flags[16] = {};
    EXPECT_EQ(test_unlocks(c.facts, flags), c.want) << c.what;
    // Each flag holds exactly its bit of the mask, so no flag outside the mask may be touched.
    for (int f = 0; f < 16; ++f) EXPECT_EQ(flags[f], (c.want >> f) & 1) << c.what << " flag " << f;
  }
}

// A clean normal clear with pilot 0 gives flags 0, 3, 6 and 10; with 0 and 6 preset only 3 and 10
// are new, and a second call finds nothing new.
TEST_F(EndScreensTest, AnUnlockedFlagIsNotNewAgain) {
  int32_t flags[16] = {};
  flags[0] = flags[6] = 1;
  flags[14] = 1;  // kept as it was, though nothing sets it
  EXPECT_EQ(test_unlocks(facts(1, 0, 0, 1), flags), bits({3, 10}));
  EXPECT_EQ(flags[14], 1);
  EXPECT_EQ(test_unlocks(facts(1, 0, 0, 1), flags), 0u);
}

// Totals sum rows 1 through 7, so gold is 10 + 5 = 15 and rows 0 and 8 are left out; hours come
// from play_time[1].
TEST_F(EndScreensTest, UnlockFactsComeFromTheFinishedGame) {
  GameStats[DIFFICULTY] = 2;
  GameStats[CHARACTER] = 4;
  GameStats[CONTINUED] = 1;
  GameStats[SCORE] = 42;
  GameStats[CRABS] = 3;
  game_cleared = 1;
  play_time[1] = 17;
  edition = 1;
  StageScores[1][SCORE_GOLD] = 10;
  StageScores[7][SCORE_GOLD] = 5;
  StageScores[8][SCORE_GOLD] = 1000;  // not a row of a game
  StageScores[0][SCORE_GOLD] = 1000;
  UnlockFacts f = unlock_facts();
  EXPECT_EQ(f.difficulty, 2);
  EXPECT_EQ(f.character, 4);
  EXPECT_EQ(f.continued, 1);
  EXPECT_EQ(f.cleared, 1);
  EXPECT_EQ(f.score, 42);
  EXPECT_EQ(f.crabs, 3);
  EXPECT_EQ(f.hours, 17);
  EXPECT_EQ(f.edition, 1);
  EXPECT_EQ(f.totals[SCORE_GOLD], 15);
}

// Flags 0 to 3 name the pilot flag + 2, flags 4 to 12 have fixed notices, and any other flag gives
// an empty string.
TEST_F(EndScreensTest, NoticeTexts) {
  for (int flag = 0; flag <= 3; ++flag)
    EXPECT_EQ(unlock_notice(flag),
              std::string(SJ("プレイヤーキャラ：")) + pilot_name(flag + 2) + SJ("追加"));
  const char* rest[] = {"ハードモード追加", "敵スコア表示機能追加", "敵体力ゲージ表示機能追加",
                        "スクリーンショット機能追加", "得点表追加", "おまけ追加条件公開",
                        "ステージセレクト機能追加", "CG解凍パスワード公開", "サウンドモード追加"};
  for (int flag = 4; flag <= 12; ++flag) EXPECT_EQ(unlock_notice(flag), SJ(rest[flag - 4]));
  EXPECT_EQ(unlock_notice(13), "");
  EXPECT_EQ(unlock_notice(-1), "");
}

TEST_F(EndScreensTest, NewUnlocksAreShownInFlagOrderThenSaved) {
  // A clean normal clear with pilot 0 after 25 hours, with the bomb bonus.
  GameStats[CHARACTER] = 0;
  game_cleared = 1;
  play_time[1] = 25;
  StageScores[3][SCORE_BOMB_BONUS] = 1000000;
  // Flag 0 is already unlocked, so it is saved but not announced.
  unlocks()[0] = 1;
  // The results end with a shot still held; the list waits for its release and a new press.
  play(Script().idle(100).hold(Z, 30).idle(5).hold(Z | DOWN, 1).idle(1));
  results_screen();
  EXPECT_EQ(presented(), 101 + 29 + 5 + 1);
  const std::vector<std::string> want = {
      "120,16 " + unlock_notice(3),  "120,36 " + unlock_notice(5), "120,56 " + unlock_notice(6),
      "120,76 " + unlock_notice(10), "120,96 " + unlock_notice(12),
  };
  // Frame 101 is the first list frame, with the notices at x 120 every 20 pixels from y 16.
  EXPECT_EQ(system_texts(frames[101]), want);
  ASSERT_TRUE(config_written());
  const std::string file = read_file("save/config.dat");
  // The 16 flags are stored as 4-byte words from offset 168, and 168 + 16 * 4 = 232 ends the file;
  // the byte checked is each word's first byte.
  ASSERT_EQ(file.size(), 232u);
  const int want_flags[16] = {1, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0};
  for (int f = 0; f < 16; ++f) {
    EXPECT_EQ(file[168 + 4 * f], want_flags[f]) << f;
    EXPECT_EQ(unlocks()[f], want_flags[f]) << f;
  }
}

// Z held for 61 frames closes the results at 61; only when a notice list appears does the idle
// frame and the press add 2 more.
TEST_F(EndScreensTest, OptionsAreWrittenOnlyAfterNewUnlocksAndNeverInAPlayback) {
  struct Case {
    const char* what;
    int cleared, playback, preset;
    bool written;
    long frames;
  } cases[] = {
      {"nothing new", 0, 0, 0, false, 61},
      {"everything already unlocked", 1, 0, 1, false, 61},
      {"new unlocks", 1, 0, 0, true, 61 + 2},
      {"a playback earns nothing", 1, 1, 0, false, 61},
  };
  for (auto& c : cases) {
    reset_state();
    game_cleared = c.cleared;
    replay_playback = c.playback;
    for (int f = 0; f < 16; ++f) unlocks()[f] = c.preset;
    play(Script().hold(Z, 61).idle(1).press(Z));
    results_screen();
    EXPECT_EQ(config_written(), c.written) << c.what;
    EXPECT_EQ(presented(), c.frames) << c.what;
    // In a playback no flag may be set, even though the cleared game would earn them.
    if (c.playback) {
      for (int f = 0; f < 16; ++f) EXPECT_EQ(unlocks()[f], 0) << c.what;
    }
  }
}
