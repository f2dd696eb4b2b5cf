/*
 * Shows the tally of a finished game and then grants unlocks. results_screen first fixes
 * average_fps and the number of stage rows, and sums each score category over the score table. It
 * then draws the tally each frame for up to RESULTS_FRAMES frames. Unless the game was a playback,
 * unlock_facts gathers the facts that test_unlocks checks against the unlocks() flags. Any newly
 * set bits are listed by show_unlock_notices, and then the config is saved again.
 */
#include "screens/results.h"

#include <climits>

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/present.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "records/save_files.h"
#include "screens/menu.h"
#include "screens/pilots.h"
#include "screens/stage_clear.h"
#include "world/assets.h"
#include "world/stats.h"

namespace q4 {

namespace {
// category_totals sums these rows; row 0 of StageScores is never read here.
constexpr int FIRST_ROW = 1, LAST_ROW = 7;  // the score table rows a game can fill

// draw_number takes an int; a total past its range shows as the largest it can hold.
int shown(long long v) { return (int)(v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : v)); }

// Stage blocks are laid out in two columns of four: block i sits at x 142 + 192 * (i / 4), y 64 +
// 88 * (i % 4), so block 5 lands at (334, 152). The seventh label of each block heads the
// per-stage sum drawn at y0 + 64.
void draw_results(const long long totals[6]) {
  SetBlendMode(BLEND_ALPHA, 255);
  DrawSpriteRotated(320, 240, 1.0, 0.0, common_images.card, 0, 0);
  DrawSpriteRotated(60, 240, 1.0, 0.0, side_panels.panels[0], 1, 0);
  DrawSpriteRotated(580, 240, 1.0, 0.0, side_panels.panels[1], 1, 0);
  draw_text_faded(fonts, 152, 0, SJ("ｹﾞｰﾑｵｰﾊﾞｰ"), 255, 255, 2);

  static const char* const LABELS[7] = {"ｳﾁｺﾐ ", "ｷﾝｶｲ ", "ﾃｷﾊｶｲ", "ｸﾝｼｮｳ", "ﾎﾞﾑ  ", "Clear", "ｺﾞｳｹｲ"};
  // Clamped to 0..6, so the blocks read no more than rows 1..6 of StageScores, whatever
  // RESULT_ROWS holds.
  const int rows = clamp(0, GameStats[RESULT_ROWS], 6);
  for (int i = 0; i < rows; ++i) {
    const int x0 = 142 + 192 * (i / 4), y0 = 64 + 88 * (i % 4);
    draw_text(x0, y0, "STAGE", 3);
    draw_number(x0 + 42, y0, i + 1, 7, 3);
    // The sum is kept in long long, and shown() clamps it into draw_number's int range.
    long long sum = 0;
    for (int j = 0; j < 7; ++j) draw_text(x0, y0 + 16 + 8 * j, SJ(LABELS[j]), 3);
    for (int j = 0; j < SCORE_CATEGORIES; ++j) {
      sum += StageScores[i + 1][j];
      draw_number(x0 + 42, y0 + 16 + 8 * j, StageScores[i + 1][j], 7, 3);
    }
    draw_number(x0 + 42, y0 + 64, shown(sum), 7, 3);
  }

  static const char* const COUNTERS[4] = {"ﾂｶｯﾀﾎﾞﾑ", "ｼﾎﾞｳｶｲｽｳ", "ﾎﾞﾑﾎﾞｰﾅｽ", "ﾄｯﾀｶﾆﾉｶｽﾞ"};
  for (int j = 0; j < 4; ++j) {
    draw_text(334, 256 + 8 * j, SJ(COUNTERS[j]), 3);
    // BOMBS_USED + j reads four consecutive GameStats words, so those four counters must stay
    // adjacent and in the order of COUNTERS.
    draw_number(376, 256 + 8 * j, GameStats[BOMBS_USED + j], 7, 3);
  }
  draw_text(334, 328, SJ("ﾙｲｹｲｽｺｱ"), 3);
  for (int j = 0; j < 7; ++j) draw_text(334, 344 + 8 * j, SJ(LABELS[j]), 3);
  for (int j = 0; j < SCORE_CATEGORIES; ++j) draw_number(376, 344 + 8 * j, shown(totals[j]), 7, 3);
  // The last line of the cumulative block shows GameStats[SCORE], not a sum of the category
  // totals.
  draw_number(376, 392, GameStats[SCORE], 7, 3);

  draw_text(152, 416, SJ("ﾄｸﾃﾝ"), 2);
  draw_number(152, 416, GameStats[SCORE], 12, 2);
  draw_text(152, 448, "FPS", 2);
  draw_number(152, 448, average_fps, 12, 2);
}
}  // namespace

// Example: 3600 frames in 60500 ms gives 60500 / 1000 = 60 whole seconds, so 60 fps. 30 frames in
// 500 ms gives 30 * 1000 / 500 = 60. The product is widened to long long so frames * 1000 cannot
// overflow an int.
int average_fps_of(int frames, int milliseconds, int previous) {
  if (milliseconds <= 0) return previous;
  if (milliseconds < 1000) return (int)((long long)frames * 1000 / milliseconds);
  return frames / (milliseconds / 1000);
}

// Writes SCORE_CATEGORIES entries of out, each the sum of column j over rows FIRST_ROW..LAST_ROW.
void category_totals(long long out[6]) {
  for (int j = 0; j < SCORE_CATEGORIES; ++j) {
    out[j] = 0;
    for (int r = FIRST_ROW; r <= LAST_ROW; ++r) out[j] += StageScores[r][j];
  }
}

// A snapshot of the globals taken at call time; hours is read from play_time[1].
UnlockFacts unlock_facts() {
  UnlockFacts f{};
  f.difficulty = GameStats[DIFFICULTY];
  f.character = GameStats[CHARACTER];
  f.continued = GameStats[CONTINUED];
  f.cleared = game_cleared;
  f.score = GameStats[SCORE];
  f.crabs = GameStats[CRABS];
  f.hours = play_time[1];
  f.edition = edition;
  category_totals(f.totals);
  return f;
}

// grant never clears a flag, and it reports a bit only on a 0 to 1 change. Running the tests twice
// on the same flags therefore returns 0 the second time.
uint32_t test_unlocks(const UnlockFacts& f, int32_t flags[16]) {
  uint32_t fresh = 0;
  auto grant = [&](int flag, bool condition) {
    if (flags[flag] != 0 || !condition) return;
    flags[flag] = 1;
    fresh |= 1u << flag;
  };
  const bool normal = f.difficulty == 1;
  const bool cleared = f.cleared == 1;
  const bool no_continue = f.continued == 0;
  // Normal difficulty, no continue taken, and game_cleared equal to 1.
  const bool clean_normal_clear = normal && no_continue && cleared;
  grant(0, normal && cleared);
  grant(1, clean_normal_clear && f.character == 2);
  grant(2, clean_normal_clear && f.character == 3);
  grant(3, no_continue && cleared);
  grant(4, f.score >= 18000000);
  grant(5, f.totals[SCORE_BOMB_BONUS] >= 1000000);
  grant(6, clean_normal_clear);
  grant(7, f.totals[SCORE_SHOOT_IN] >= 1600000);
  grant(8, f.totals[SCORE_GOLD] >= 5000000);
  grant(9, f.crabs >= 100);
  grant(10, clean_normal_clear && f.character == 0);
  grant(11, clean_normal_clear && f.character == 1);
  grant(12, normal && cleared && f.character == 4);
  // Long play opens some features to those who never clear.
  grant(6, f.hours > 20);
  // The play-time grants come after the clear grants. A flag already earned by clearing is
  // skipped, so it is not reported a second time.
  grant(10, f.hours > 22);
  grant(12, f.hours > 24);
  // Edition 1 reaches flag 11 through play time alone, at more than 15 hours.
  grant(11, f.edition == 1 && f.hours > 15);
  return fresh;
}

// Flags 0..3 announce pilots 2..5; the pilot name is placed between two Shift-JIS pieces.
std::string unlock_notice(int flag) {
  if (flag >= 0 && flag <= 3)
    return std::string(SJ("プレイヤーキャラ：")) + pilot_name(flag + 2) + SJ("追加");
  switch (flag) {
    case 4: return SJ("ハードモード追加");
    case 5: return SJ("敵スコア表示機能追加");
    case 6: return SJ("敵体力ゲージ表示機能追加");
    case 7: return SJ("スクリーンショット機能追加");
    case 8: return SJ("得点表追加");
    case 9: return SJ("おまけ追加条件公開");
    case 10: return SJ("ステージセレクト機能追加");
    case 11: return SJ("CG解凍パスワード公開");
    case 12: return SJ("サウンドモード追加");
    default: return "";
  }
}

// The notices are packed into lines[0..count) in flag order, one 20-pixel row each from y 16.
void show_unlock_notices(uint32_t fresh) {
  std::string lines[16];
  int count = 0;
  for (int flag = 0; flag < 16; ++flag)
    if (fresh & (1u << flag)) lines[count++] = unlock_notice(flag);
  const int shot = end_screen_shot_key();
  const unsigned white = MakeColor(255, 255, 255);
  SetTextSize(16);
  // released latches once a frame has no menu input down, and it stays true after that.
  bool released = false, done = false;
  while (!done) {
    for (int g = 0; g < count; ++g) DrawSystemText(120, 16 + 20 * g, lines[g].c_str(), white, 0);
    const int input = ReadInputMask();
    if ((input & MENU_ANY_INPUT) == 0) released = true;
    // The shot key alone (directions may be held), so a key still down from the tally
    // does not skip the list.
    done = released && (input & ~0xF) == shot;
    present_frame();
  }
  // Puts the text size back to 24 after the 16-point list.
  SetTextSize(24);
}

void results_screen() {
  average_fps = average_fps_of(run_frames, run_milliseconds, average_fps);
  // A score-attack game shows a single stage block; otherwise STAGE_INDEX is clamped to 0..6.
  GameStats[RESULT_ROWS] = score_attack_stage != 0 ? 1 : clamp(0, GameStats[STAGE_INDEX], 6);
  long long totals[6];
  category_totals(totals);

  const int shot = end_screen_shot_key();
  for (int frame = 0; frame < RESULTS_FRAMES; ++frame) {
    draw_results(totals);
    const int input = ReadInputMask();
    present_frame();
    // Input is read before the frame is presented. A press during the first END_SCREEN_INPUT_LOCK
    // frames is ignored.
    if (frame >= END_SCREEN_INPUT_LOCK && (input & shot) != 0) break;
  }

  if (replay_playback != 0) return;  // a playback earns nothing and writes nothing
  // test_unlocks writes directly into the unlocks() array, so the new flags are already in memory
  // when save_config runs.
  const uint32_t fresh = test_unlocks(unlock_facts(), unlocks());
  if (fresh == 0) return;
  show_unlock_notices(fresh);
  save_config();
}

}  // namespace q4
