// Between stages: the clear bonus and its tally, the scenes after a stage, the all-clear.
#pragma once

namespace q4 {

constexpr int TALLY_FRAMES = 420;       // the tally closes by itself after this many
constexpr int END_SCREEN_INPUT_LOCK = 60;  // tally and results ignore the shot key this long
constexpr int ALL_CLEAR_FRAMES = 180;
constexpr int STAGE_TABLE_END = 99;

// The clear bonus, awarded in this order, all in category 5 and without factors.
struct ClearBonus {
  int hearts;   // lives · 10000
  int bombs;    // bombs in stock · 5000
  int no_bomb;  // 500000 when no bomb was used in the stage, else 0
};
ClearBonus clear_bonus(int lives, int bombs, int stage_bombs_used);

// The scenes a cleared stage may play after its tally (live games with the story option on):
// the CG reward (full edition, easy or normal, no continue), the story scene after stage 4
// and the ending scene after stage 6 (pilots 0 and 1 only), then the staff roll.
// An empty entry is skipped: the CG viewer, the story scenes and the staff roll install
// themselves here. The story music (5 before stage 5, 6 for the ending) is started by
// stage_clear only when a scene will play.
struct StageClearScenes {
  void (*cg_reward)(int stage, int difficulty);  // stage_id of the stage cleared
  void (*story_scene)(int script);               // 1, 2 after stage 4; 3, 4 for the ending
  void (*staff_roll)();                          // makes, runs and frees its own record
};
extern StageClearScenes stage_clear_scenes;

// Entry `index` (1-based) of row `row` of the stage table; STAGE_TABLE_END for a row or
// index outside the table or an empty entry, so a damaged index ends the run.
int stage_table_entry(int row, int index);

// Key binding 0 (shot, decide) as the end screens read it: a binding that is not one button
// of 0x10..0x800 would never (or always) match, so it counts as the default shot button.
int end_screen_shot_key();

// After a stage ended cleared (stage_phase 99) and was torn down: clear music, the bonus,
// the tally (ends on the shot key after 60 frames, or after 420), the scenes, then
// STAGE_INDEX + 1 and stage_id from the table; at the end mark the all-clear message and
// stage_loop_done = run_over = 1.
void stage_clear();

// 180 frames of "ｾﾞﾝﾒﾝｸﾘｱｰﾀﾞｯ" and game_cleared = 1; nothing in score attack.
void all_clear_message();

}  // namespace q4
