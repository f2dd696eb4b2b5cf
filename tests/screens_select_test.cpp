/*
 * Exercises the difficulty, character and stage screens and the new-game sequence that chains
 * them, with pad input fed frame by frame through the FrontendTest fixture. Each case sets the
 * unlock flags, hands a Script to play, runs one screen and checks both the value it returns and
 * how many frames it presented. Since press holds a mask for one frame and releases it for one, a
 * decide after idle(1) lands on frame 1 and the screen returns having presented 2 frames. With no
 * input, the screens time out after 601, 1201 and 301 frames respectively.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/options.h"
#include "platform/sjis.h"
#include "screens/pilots.h"
#include "screens/select.h"
#include "screens_support.h"

using namespace q4;
using q4test::Script;

namespace {
// Short names for the pad bits; OR-ing them, as in Z | X, builds the two-button masks that the
// decide cases must reject.
constexpr int Z = PAD_Z, X = PAD_X, DOWN = PAD_DOWN, UP = PAD_UP, LEFT = PAD_LEFT,
              RIGHT = PAD_RIGHT;

// Clears all 16 unlock flags before setting the listed ones, so no flag carries over from an
// earlier case.
void set_flags(std::initializer_list<int> flags) {
  for (int i = 0; i < 16; ++i) unlocks()[i] = 0;
  for (int f : flags) unlocks()[f] = 1;
}
}  // namespace

class SelectTest : public q4test::FrontendTest {};

// By the table, flag 0 adds difficulty 3 and character 2, flag 4 adds difficulty 2, flags 1, 2 and
// 3 add characters 3, 4 and 5, and flags 5, 6 and 12 change nothing.
TEST_F(SelectTest, UnlockFlagsChooseTheEntries) {
  struct Case {
    std::initializer_list<int> flags;
    std::vector<int> difficulties, characters;
  } cases[] = {
      {{}, {0, 1}, {0, 1}},
      {{0}, {0, 1, 3}, {0, 1, 2}},
      {{4}, {0, 1, 2}, {0, 1}},
      {{0, 4}, {0, 1, 2, 3}, {0, 1, 2}},
      {{0, 2}, {0, 1, 3}, {0, 1, 2, 4}},
      {{0, 3}, {0, 1, 3}, {0, 1, 2, 5}},
      {{1, 2, 3}, {0, 1}, {0, 1, 3, 4, 5}},
      {{0, 1, 2, 3, 4}, {0, 1, 2, 3}, {0, 1, 2, 3, 4, 5}},
      {{5, 6, 12}, {0, 1}, {0, 1}},
  };
  for (auto& c : cases) {
    set_flags(c.flags);
    // Four and six slots hold the longest lists any case expects; only the first nd and nc
    // entries, the returned counts, are compared.
    int d[4], ch[6];
    int nd = difficulty_entries(d), nc = character_entries(ch);
    EXPECT_EQ(std::vector<int>(d, d + nd), c.difficulties);
    EXPECT_EQ(std::vector<int>(ch, ch + nc), c.characters);
  }
}

// The cursor starts on normal (value 1), and the answer is an entry's value, not its row: with
// flag 0 alone the rows are 0, 1 and 3, so one step down from normal gives 3.
TEST_F(SelectTest, DifficultyDecideAndTimeOut) {
  struct Case {
    const char* what;
    std::initializer_list<int> flags;
    Script script;
    int want;
    // Presented frames when the screen returns; a timeout counts 601 frames from the last press,
    // so a final press on frame 302 gives 302 + 601.
    long frames;
  } cases[] = {
      {"normal preselected, times out", {}, Script(), 1, 601},
      {"decide on normal", {}, Script().idle(1).press(Z), 1, 2},
      {"up to easy", {}, Script().idle(1).presses({UP, Z}), 0, 4},
      {"down wraps to easy", {}, Script().idle(1).presses({DOWN, Z}), 0, 4},
      {"third line is score attack without hard", {0}, Script().idle(1).press(DOWN), 3, 1 + 601},
      {"third line is hard when unlocked", {0, 4}, Script().idle(1).press(DOWN), 2, 1 + 601},
      {"a move restarts the count", {0, 4}, Script().idle(300).presses({DOWN, DOWN}), 3,
       302 + 601},
      {"decide with two buttons does nothing", {}, Script().idle(1).press(Z | X), 1, 601},
      {"cancel does not choose", {}, Script().idle(1).press(X), 1, 601},
      {"a held button does not hold the count", {}, Script().hold(Z | X, 700), 1, 601},
  };
  for (auto& c : cases) {
    set_flags(c.flags);
    play(c.script);
    EXPECT_EQ(select_difficulty(), c.want) << c.what;
    EXPECT_EQ(presented(), c.frames) << c.what;
  }
}

// Left from the first entry wraps to the last. With flags 0 and 3 the entries are 0, 1, 2 and 5,
// so the wrap picks pilot 5, and so do three steps right, whose last press on frame 5 starts the
// 1201-frame count.
TEST_F(SelectTest, CharacterCarouselDecideAndTimeOut) {
  struct Case {
    const char* what;
    std::initializer_list<int> flags;
    Script script;
    int want;
    long frames;
  } cases[] = {
      {"first pilot, times out", {}, Script(), 0, 1201},
      {"right then decide", {}, Script().idle(1).presses({RIGHT, Z}), 1, 4},
      {"left wraps to the last entry", {0, 3}, Script().idle(1).presses({LEFT, Z}), 5, 4},
      {"fourth entry times out to its pilot", {0, 3},
       Script().idle(1).presses({RIGHT, RIGHT, RIGHT}), 5, 5 + 1201},
      {"up and down do not move", {0, 3}, Script().idle(1).presses({DOWN, UP, Z}), 0, 6},
      {"decide with two buttons does nothing", {}, Script().idle(1).press(Z | X), 0, 1201},
  };
  for (auto& c : cases) {
    set_flags(c.flags);
    play(c.script);
    EXPECT_EQ(select_character(), c.want) << c.what;
    EXPECT_EQ(presented(), c.frames) << c.what;
  }
}

// Pilot 1 has a play count of 7. Frame 50 falls after the right press on frame 1 and before the
// decide on frame 62, so the cursor rests on pilot 1.
TEST_F(SelectTest, CharacterScreenShowsNamesAndPlayCount) {
  set_flags({0});  // entries 0, 1, 2
  play_counts[1] = 7;
  play(Script().idle(1).press(RIGHT).idle(60).press(Z));
  select_character();
  auto list = texts(frames[50]);
  // Cursor on pilot 1: its name leads the row, the others follow round the carousel.
  struct Want {
    int character, x, alpha;
  } wants[] = {{1, 146, 255}, {2, 230, 128}, {0, 314, 128}};
  for (auto& w : wants) {
    auto* t = find_text(list, pilot_name(w.character));
    ASSERT_NE(t, nullptr) << w.character;
    EXPECT_EQ(t->x, w.x) << w.character;
    EXPECT_EQ(t->y, 64);
    EXPECT_EQ(t->alpha, w.alpha);
  }
  auto* count = find_text(list, SJ("ﾌﾟﾚｲｶｲｽｳ    7"));
  bool on_screen = false;
  // find_text returns only the first match, so this second scan checks that some copy of the count
  // text stands at 162, 456.
  for (auto& t : list)
    if (t.text == SJ("ﾌﾟﾚｲｶｲｽｳ    7") && t.x == 162 && t.y == 456) on_screen = true;
  EXPECT_NE(count, nullptr);
  EXPECT_TRUE(on_screen);
}

// Moves never restart this count: the screen closes after 301 frames unless decided. Up from stage
// 1 wraps to 6, and three downs before a decide on frame 7 give stage 4 in 8 frames.
TEST_F(SelectTest, StageSelectClosesAfter300FramesWhateverHappens) {
  struct Case {
    const char* what;
    Script script;
    int want;
    long frames;
  } cases[] = {
      {"times out on stage 1", Script(), 1, 301},
      {"moves do not extend it", Script().idle(200).presses({DOWN, DOWN}), 3, 301},
      {"up wraps to stage 6", Script().idle(1).press(UP), 6, 301},
      {"decide", Script().idle(1).presses({DOWN, DOWN, DOWN, Z}), 4, 8},
      {"decide with two buttons does nothing", Script().idle(1).press(Z | X), 1, 301},
  };
  for (auto& c : cases) {
    play(c.script);
    EXPECT_EQ(select_stage(), c.want) << c.what;
    EXPECT_EQ(presented(), c.frames) << c.what;
  }
}

// Presets CONTINUED to 1 and score_attack_stage to 9 so that every case shows choose_new_game
// overwriting them. Choosing difficulty entry 3 (score attack) still records difficulty 1, and its
// stage goes to score_attack_stage while STAGE_INDEX stays 1. A stage above 1 picked through the
// option screen sets CONTINUED.
TEST_F(SelectTest, NewGameSelectionsSetTheRun) {
  struct Case {
    const char* what;
    std::initializer_list<int> flags;
    int stage_select_option;
    Script script;
    int difficulty, character, stage_index, continued, attack_stage, first_stage;
    long frames;
  } cases[] = {
      {"plain game", {}, 0, Script().idle(1).press(Z).press(Z), 1, 0, 1, 0, 0, 1, 4},
      {"stage select: stage 1", {}, 1, Script().idle(1).press(Z).press(Z).press(Z), 1, 0, 1, 0,
       0, 1, 6},
      {"stage select: stage 3 counts as continued", {}, 1,
       Script().idle(1).press(Z).press(Z).presses({DOWN, DOWN, Z}), 1, 0, 3, 1, 0, 3, 10},
      {"score attack on stage 4", {0}, 0,
       Script().idle(1).presses({DOWN, Z}).presses({RIGHT, RIGHT, Z}).presses({DOWN, DOWN, DOWN,
                                                                               Z}),
       1, 2, 1, 0, 4, 4, 18},
      {"score attack with the option on, stage 1", {0}, 1,
       Script().idle(1).presses({DOWN, Z}).press(Z).press(Z), 1, 0, 1, 0, 1, 1, 8},
  };
  for (auto& c : cases) {
    set_flags(c.flags);
    config_options[OPT_STAGE_SELECT] = c.stage_select_option;
    GameStats[CONTINUED] = 1;
    score_attack_stage = 9;
    play(c.script);
    choose_new_game();
    EXPECT_EQ(GameStats[DIFFICULTY], c.difficulty) << c.what;
    EXPECT_EQ(GameStats[CHARACTER], c.character) << c.what;
    EXPECT_EQ(GameStats[STAGE_INDEX], c.stage_index) << c.what;
    EXPECT_EQ(GameStats[CONTINUED], c.continued) << c.what;
    EXPECT_EQ(score_attack_stage, c.attack_stage) << c.what;
    EXPECT_EQ(stage_id, c.first_stage) << c.what;
    EXPECT_EQ(presented(), c.frames) << c.what;
  }
}

// Indices outside 0 to PILOT_COUNT - 1, both negative and far past the end, must all give an empty
// name.
TEST(PilotNames, OneTableWithNothingOutsideIt) {
  const char* want[] = {"ﾚｲﾅ", "ｶｲﾄ", "ﾋｽｲ", "ｿｳﾏ", "ﾉｱ", "ﾕｷﾅ"};
  for (int c = 0; c < PILOT_COUNT; ++c) EXPECT_EQ(sjis_to_utf8(pilot_name(c)), want[c]);
  for (int c : {-1, 6, 7, 255, 1 << 20}) EXPECT_STREQ(pilot_name(c), "") << c;
}
