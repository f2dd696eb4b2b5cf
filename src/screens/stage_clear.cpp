/*
 * Runs the sequence between stages. It works out the clear bonus from lives, stocked bombs and the
 * stage's bomb use, adds it to the score, and shows the tally card until the shot key or a
 * timeout. It then plays whichever scene hooks are set and moves STAGE_INDEX and stage_id on
 * through the stage table. The order matters: the bonus is added before the tally draws the score,
 * and STAGE_INDEX is raised only after play_scenes, which reads it to choose the scenes.
 */
#include "screens/stage_clear.h"

#include "base/globals.h"
#include "base/options.h"
#include "base/present.h"
#include "base/sound.h"
#include "platform/catalogue.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "player/scoring.h"
#include "screens/menu.h"
#include "world/assets.h"
#include "world/pools.h"

namespace q4 {

// All three hooks start null, so stage_clear plays no scenes until other code installs them.
StageClearScenes stage_clear_scenes{nullptr, nullptr, nullptr};

namespace {
constexpr int HEART_POINTS = 10000;
constexpr int BOMB_POINTS = 5000;
constexpr int NO_BOMB_POINTS = 500000;

// Stops only when the music slot holds a nonzero handle.
void stop_music() {
  if (sound_slots[SLOT_MUSIC] != 0) StopSoundHandle(sound_slots[SLOT_MUSIC]);
}

void draw_backdrop(int image) {
  SetBlendMode(BLEND_ALPHA, 255);
  DrawSpriteRotated(320, 240, 1.0, 0.0, image, 0, 0);
  DrawSpriteRotated(60, 240, 1.0, 0.0, side_panels.panels[0], 1, 0);
  DrawSpriteRotated(580, 240, 1.0, 0.0, side_panels.panels[1], 1, 0);
}

void draw_tally(const ClearBonus& bonus) {
  draw_backdrop(common_images.card);
  // A score attack plays one stage as row 1 of the score table; the card names the stage flown.
  // Other languages name the stage before its number: "STAGE 2 CLEAR!!".
  const int number_x = text_language() == NATIVE_LANGUAGE ? 152 : 152 + 4 * 24;
  // In score attack the card shows stage_id; otherwise it shows STAGE_INDEX, the position in the
  // run.
  draw_number(number_x, 0, score_attack_stage != 0 ? stage_id : GameStats[STAGE_INDEX], 2, 2);
  draw_text(152, 0, SJ("    ﾒﾝ ｸﾘｱ!!"), 2);

  // The lives the bonus counted, not the current count: a life the bonus itself gave would
  // make the line's product wrong.
  draw_text(134, 84, SJ("ﾊｰﾄ   * 10000 ="), 1);
  // The lives are recovered from the bonus: for example 30000 / 10000 = 3.
  draw_number(134, 84, bonus.hearts / HEART_POINTS, 5, 1);
  draw_number(134, 84, bonus.hearts, 21, 1);
  draw_text(134, 104, SJ("ﾎﾞﾑ   *  5000 ="), 1);
  // Unlike the hearts line, the bomb count is read from GameStats at draw time.
  draw_number(134, 104, GameStats[BOMBS], 5, 1);
  draw_number(134, 104, bonus.bombs, 21, 1);
  if (bonus.no_bomb != 0) draw_text(134, 124, SJ("ﾉｰﾎﾞﾑ!! + 500000"), 1);
  draw_text(134, 164, SJ("ｺﾞｳｹｲ"), 1);
  draw_number(134, 164, bonus.hearts + bonus.bombs + bonus.no_bomb, 21, 1);

  static const char* const LABELS[SCORE_CATEGORIES] = {
      "ｳﾁｺﾐ     ", "ｷﾝｶｲ     ", "ﾃｷﾊｶｲ    ", "ｸﾝｼｮｳ    ", "ﾎﾞﾑﾎﾞｰﾅｽ ", "ｸﾘｱﾎﾞｰﾅｽ ",
  };
  const int row = GameStats[STAGE_INDEX];
  // A row outside StageScores shows zeros in every category instead of reading out of bounds.
  const bool row_ok = row >= 0 && row < STAGE_SCORE_ROWS;
  int sum = 0;
  for (int j = 0; j < SCORE_CATEGORIES; ++j) {
    const int v = row_ok ? StageScores[row][j] : 0;
    sum += v;
    draw_text(134, 224 + 20 * j, SJ(LABELS[j]), 1);
    draw_number(274, 224 + 20 * j, v, 7, 1);
  }
  draw_text(134, 364, SJ("ｽｺｱ      "), 1);
  // The first number is the sum of this stage's six categories; the second is the run's total
  // score.
  draw_number(274, 364, sum, 7, 1);
  draw_number(274, 404, GameStats[SCORE], 7, 1);
}

// Reads STAGE_INDEX before stage_clear raises it, so 4 and 6 are the stages just cleared.
void play_scenes() {
  const StageClearScenes& s = stage_clear_scenes;
  const int stage = GameStats[STAGE_INDEX];
  const int character = GameStats[CHARACTER];
  if (edition == 1 && GameStats[DIFFICULTY] < 2 && GameStats[CONTINUED] == 0 && s.cg_reward)
    s.cg_reward(stage_id, GameStats[DIFFICULTY]);
  // The CG reward above is checked before this return, so every pilot can get it.
  if (character < 0 || character >= 2) return;  // the other pilots have no story
  if (stage == 4 && s.story_scene) {
    play_music(MUSIC_STORY);
    // Pilot 0 plays script 1 and pilot 1 plays script 2; after stage 6 they play 3 and 4.
    s.story_scene(character + 1);
  }
  if (stage == 6) {
    if (s.story_scene) {
      play_music(MUSIC_ENDING);
      s.story_scene(character + 3);
    }
    // The music is stopped even when no ending scene played, so the staff roll starts from
    // silence.
    stop_music();
    if (s.staff_roll) s.staff_roll();
  }
}
}  // namespace

// Example: 2 lives, 3 bombs and no bomb used give 20000, 15000 and 500000.
ClearBonus clear_bonus(int lives, int bombs, int stage_bombs_used) {
  return ClearBonus{lives * HEART_POINTS, bombs * BOMB_POINTS,
                    stage_bombs_used == 0 ? NO_BOMB_POINTS : 0};
}

int stage_table_entry(int row, int index) {
  // The index is the already raised STAGE_INDEX, so on a full row index 8 returns the end marker.
  if (row < 0 || row >= 7 || index < 1 || index > 7) return STAGE_TABLE_END;
  const int entry = stage_table[row][index - 1];
  return entry <= 0 ? STAGE_TABLE_END : entry;
}

int end_screen_shot_key() {
  const unsigned v = (unsigned)key_config[0];
  // v & (v - 1) is zero only for a single set bit: 0x30 fails and falls back to 0x10, 0x20 passes.
  const bool one_button = v >= 0x10 && v <= 0x800 && (v & (v - 1)) == 0;
  return one_button ? (int)v : 0x10;
}

void stage_clear() {
  play_music(MUSIC_CLEAR);
  // Only player 0's lives are counted.
  const ClearBonus bonus =
      clear_bonus(player_pool.lives[0], GameStats[BOMBS], GameStats[STAGE_BOMBS_USED]);
  // Three awards, so each may bring its own extra life.
  add_score(bonus.hearts, SCORE_CLEAR_BONUS);
  add_score(bonus.bombs, SCORE_CLEAR_BONUS);
  add_score(bonus.no_bomb, SCORE_CLEAR_BONUS);

  const int shot = end_screen_shot_key();
  // Input is read before present_frame, and a press in the first 60 frames is ignored rather than
  // remembered.
  for (int frame = 0; frame < TALLY_FRAMES; ++frame) {
    draw_tally(bonus);
    draw_button_help();
    const int input = ReadInputMask();
    present_frame();
    if (frame >= END_SCREEN_INPUT_LOCK && (input & shot) != 0) break;
  }
  stop_music();

  // Replays and runs with the story option off skip every scene.
  if (replay_playback == 0 && config_options[OPT_STORY] != 0) play_scenes();

  GameStats[STAGE_INDEX] += 1;
  const int next = stage_table_entry(score_attack_stage, GameStats[STAGE_INDEX]);
  // A damaged index ends the run here too, because stage_table_entry maps it to STAGE_TABLE_END.
  if (next == STAGE_TABLE_END) {
    all_clear_message();
    stage_loop_done = 1;
    run_over = 1;
  } else {
    stage_id = next;
  }
}

void all_clear_message() {
  // Score attack leaves game_cleared untouched and shows nothing.
  if (score_attack_stage != 0) return;
  game_cleared = 1;
  for (int frame = 0; frame < ALL_CLEAR_FRAMES; ++frame) {
    draw_backdrop(common_images.select);
    draw_text(152, 48, SJ("ｾﾞﾝﾒﾝｸﾘｱｰﾀﾞｯ"), 2);
    present_frame();
  }
}

}  // namespace q4
