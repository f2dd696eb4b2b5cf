/*
 * Runs the three pre-game choice screens on the shared GameMenu and stores their outcome. Each
 * screen builds an entries list, which depends on unlock flags for difficulty and character, and
 * loads its pictures. Each frame it then draws, lets react handle a decide or a cursor move, and
 * lets time_out count idle frames. A screen ends with m.result set to entries[m.cursor] and
 * deletes its pictures. choose_new_game calls the screens in order and rewrites GameStats,
 * score_attack_stage and stage_id. It turns a score-attack choice into a normal-difficulty game on
 * that mode's own stage table row.
 */
#include "screens/select.h"

#include <cstdio>

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/options.h"
#include "base/present.h"
#include "base/sound.h"
#include "platform/platform.h"
#include "platform/catalogue.h"
#include "platform/sjis.h"
#include "screens/pilots.h"
#include "world/stats.h"

namespace q4 {

namespace {
// Unlock flags read by the selections.
constexpr int FLAG_SCORE_ATTACK = 0;  // also offers character 2; flags 1..3 offer 3..5
// Flag 4 is the one test_unlocks grants for a score of at least 18000000.
constexpr int FLAG_HARD = 4;

// Reads the same flag array that results_screen updates after a game.
bool unlocked(int flag) { return unlocks()[flag] != 0; }

const char* difficulty_label(int id) {
  switch (id) {
    case DIFF_EASY: return SJ("ｶﾝﾀﾝ");
    case DIFF_NORMAL: return SJ("ﾌﾂｳ");
    case DIFF_HARD: return SJ("ﾑｽﾞｶｼｲ");
    default: return TR("difficulty", "ｽｺｱｱﾀｯｸ");  // its own word: the line ends before the countdown
  }
}

// Fades a picture in (toward 256) when its position is under the cursor, out otherwise.
int step_fade(int f, bool chosen) { return clamp(0, f + (chosen ? 8 : -8), 256); }
// Fades run up to 256, but opacity is capped at 255. fade_offset falls from 327 at f 0 to 81 at f
// 128 and to 0 at f 256.
int fade_alpha(int f) { return clamp(0, f, 255); }
// How far a fading picture stands off its resting place: large while faint, 0 when shown.
int fade_offset(int f) { return (256 - f) * (256 - f) / 200; }

// Decide, or a cursor step that restarts the time-out; the caller has read the input.
template <typename Move>
void react(GameMenu& m, const int* entries, Move move, bool moves_reset_idle) {
  // After a decide, lock stays set, so only one decide per opening of the menu takes effect.
  if (!m.lock) {
    if (menu_decide(m)) {
      menu_play(m.sound_decide);
      m.lock = 1;
      m.result = entries[m.cursor];
      m.done = 1;
    } else if (move(m) && moves_reset_idle) {
      m.idle = 0;
    }
  }
  menu_release_lock(m);
}

// When idle passes limit, the entry under the cursor is taken as if decided, with no decide sound.
void time_out(GameMenu& m, const int* entries, int limit) {
  if (m.done) return;
  ++m.idle;
  if (m.idle > limit) {
    m.result = entries[m.cursor];
    m.done = 1;
  }
}

// Negative handles, for pictures that failed to load, are skipped.
void delete_all(int* handles, int count) {
  for (int i = 0; i < count; ++i)
    if (handles[i] >= 0) DeleteSprite(handles[i]);
}
}  // namespace

// The order is easy, normal, hard, score attack. Without flag 4, score attack sits at index 2, so
// callers must index with the cursor through this list.
int difficulty_entries(int out[4]) {
  int n = 0;
  out[n++] = DIFF_EASY;
  out[n++] = DIFF_NORMAL;
  if (unlocked(FLAG_HARD)) out[n++] = DIFF_HARD;
  if (unlocked(FLAG_SCORE_ATTACK)) out[n++] = DIFF_SCORE_ATTACK;
  return n;
}

// Flags 0..3 add characters 2..5 in flag order, matching the pilots that unlock_notice announces.
int character_entries(int out[6]) {
  int n = 0;
  out[n++] = 0;
  out[n++] = 1;
  for (int k = 0; k < 4; ++k)
    if (unlocked(k)) out[n++] = k + 2;
  return n;
}

int select_difficulty(GameMenu& m) {
  menu_reset(m);
  m.item_x = 146;
  m.base_y = 64;
  // Index 1 is normal difficulty whatever is unlocked, because easy and normal always come first.
  m.cursor = DIFF_NORMAL;
  int entries[4];
  int n = difficulty_entries(entries);
  m.item_count = n;
  for (int i = 0; i < n; ++i) menu_set_item(m, i, difficulty_label(entries[i]));

  int picture = -1;
  load_image_or_warn(&picture, "up_data01\\nanido.bmp");
  int cells[4];
  // Cells are indexed by difficulty id, not by menu index, so each row of the picture stays with
  // its difficulty when hard is missing.
  for (int k = 0; k < 4; ++k) cells[k] = MakeSubSprite(0, 128 * k, 320, 128, picture);
  int fade[4] = {};

  while (!m.done) {
    menu_draw_background(frontend_images.selection);
    // Counts down from 10 as idle grows, one step per 60 frames, reaching 0 at the 600-frame
    // limit.
    draw_number(400, 416, 10 - m.idle / 60, 2, 2);
    draw_text(146, 0, SJ("ﾅﾝｲﾄﾞｾﾝﾀｸ"), 2);
    menu_draw_items(m, 2);
    for (int i = 0; i < n; ++i) {
      SetBlendMode(BLEND_ALPHA, fade_alpha(fade[i]));
      // Scale runs from (327 + 256) / 256, about 2.28, while faint down to 1.0 when fully shown,
      // so the chosen picture shrinks into place.
      double scale = (fade_offset(fade[i]) + 256) / 256.0;
      DrawSpriteRotated(320, 240, scale, 0.0, cells[entries[i]], 1, 0);
      fade[i] = step_fade(fade[i], i == m.cursor);
    }
    react(m, entries, menu_move_vertical, true);
    time_out(m, entries, DIFFICULTY_TIMEOUT);
    present_frame();
  }
  delete_all(cells, 4);
  if (picture >= 0) DeleteSprite(picture);
  return m.result;
}

int select_character(GameMenu& m) {
  menu_reset(m);
  m.item_x = 146;
  m.base_y = 64;
  m.cursor = 0;
  for (int c = 0; c < PILOT_COUNT; ++c) menu_set_item(m, c, pilot_name(c));
  int entries[6];
  int n = character_entries(entries);
  m.item_count = n;

  int portraits[PILOT_COUNT];
  for (int c = 0; c < PILOT_COUNT; ++c) {
    char file[32];
    std::snprintf(file, sizeof file, "data\\sentaku_%02d.bmp", c);
    load_image_or_warn(&portraits[c], file);
  }
  int strip_picture = -1;
  load_image_or_warn(&strip_picture, "up_data01\\syoukai.bmp");
  int strips[PILOT_COUNT];
  for (int c = 0; c < PILOT_COUNT; ++c) strips[c] = MakeSubSprite(0, 80 * c, 400, 80, strip_picture);
  int fade[6] = {};

  while (!m.done) {
    menu_draw_background(frontend_images.selection);
    draw_text(146, 0, SJ("ｷｬﾗｦｴﾗﾝﾃﾞﾈ"), 2);
    // The name row turns like a carousel: the chosen name always stands first.
    for (int i = 0; i < n; ++i) {
      bool chosen = i == m.cursor;
      // Slot (n + i - cursor) % n, 84 pixels apart. With n 4 and cursor 1, entry 1 is at x 146,
      // entry 2 at 230, entry 3 at 314 and entry 0 at 398.
      int x = 146 + 84 * ((n + i - m.cursor) % n);
      draw_text_faded(fonts, x, 64, pilot_name(entries[i]), chosen ? 255 : 224, chosen ? 255 : faded_item_opacity(128),
                      1);
      fade[i] = step_fade(fade[i], chosen);
    }
    char count_line[32];
    // The count of the character under the cursor, shown under every portrait.
    std::snprintf(count_line, sizeof count_line, SJ("ﾌﾟﾚｲｶｲｽｳ %4d"),
                  (int)play_counts[entries[m.cursor]]);
    for (int i = 0; i < n; ++i) {
      int b = fade_offset(fade[i]);
      SetBlendMode(BLEND_ALPHA, fade_alpha(fade[i]));
      DrawSpriteRotated(274, 320 + b, 1.0, 0.0, portraits[entries[i]], 1, 0);
      SetBlendMode(BLEND_ALPHA, fade_alpha(fade[i]));
      DrawSpriteRotated(320 + b + b / 2, 128, 1.0, 0.0, strips[entries[i]], 1, 0);
      // Drawn once per entry and pushed down by (256 - fade) / 4, so faded entries drop up to 64
      // pixels below the shown one.
      draw_text(162, 456 + (256 - fade[i]) / 4, count_line, 1);
    }
    menu_draw_panels(m);
    draw_number(400, 320, 20 - m.idle / 60, 2, 2);
    m.input = ReadInputMask();
    react(m, entries, menu_move_horizontal, true);
    time_out(m, entries, CHARACTER_TIMEOUT);
    present_frame();
  }
  delete_all(portraits, PILOT_COUNT);
  delete_all(strips, PILOT_COUNT);
  if (strip_picture >= 0) DeleteSprite(strip_picture);
  return m.result;
}

int select_stage(GameMenu& m) {
  menu_reset(m);
  m.item_count = 6;
  m.item_x = 146;
  m.base_y = 128;
  int entries[6];
  for (int i = 0; i < 6; ++i) {
    entries[i] = i + 1;
    char label[16];
    std::snprintf(label, sizeof label, "Stage %d", i + 1);
    menu_set_item(m, i, label);
  }
  while (!m.done) {
    menu_draw_background(frontend_images.selection);
    draw_text(146, 64, "StageSelect", 2);
    menu_draw_items(m, 2);
    react(m, entries, menu_move_vertical, false);
    // react is told not to reset idle here, so the stage screen closes STAGE_TIMEOUT frames after
    // opening.
    time_out(m, entries, STAGE_TIMEOUT);
    present_frame();
  }
  return m.result;
}

void choose_new_game(GameMenu& m) {
  play_music(MUSIC_SELECT);
  score_attack_stage = 0;
  // Defaults for a game that starts at stage 1 with no continues.
  GameStats[CONTINUED] = 0;
  GameStats[STAGE_INDEX] = 1;
  stage_id = stage_table[0][0];
  GameStats[DIFFICULTY] = select_difficulty(m);
  GameStats[CHARACTER] = select_character(m);
  bool score_attack = GameStats[DIFFICULTY] == DIFF_SCORE_ATTACK;
  if (config_options[OPT_STAGE_SELECT] != 0 || score_attack) {
    int stage = select_stage(m);
    GameStats[STAGE_INDEX] = stage;
    // Row 0 of stage_table holds the stages of a normal game; stage n uses column n - 1.
    stage_id = stage_table[0][stage - 1];
    // A game that skipped stages has no claim to no-continue unlocks or a saved replay.
    if (stage > 1) GameStats[CONTINUED] = 1;
  }
  // Score attack undoes the continued mark and restarts the stage index at 1. It plays row
  // score_attack_stage of stage_table instead.
  if (score_attack) {
    score_attack_stage = GameStats[STAGE_INDEX];
    GameStats[CONTINUED] = 0;
    GameStats[DIFFICULTY] = DIFF_NORMAL;
    GameStats[STAGE_INDEX] = 1;
    stage_id = stage_table[score_attack_stage][0];
  }
}

}  // namespace q4
