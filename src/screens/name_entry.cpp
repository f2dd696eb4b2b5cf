/*
 * Runs the name entry as a step function plus a loop that drives it. name_entry_step takes one
 * frame's input, moves the cursor over a 16-by-3 grid, and appends, deletes or finishes. It also
 * eases each cell's scale and opacity, and it returns sound requests instead of playing them.
 * name_entry feeds it live input with the bound decide and cancel buttons, plays the sounds and
 * draws. After entry ends, it shows the result for 30 frames, stores it in the ranking and saves
 * it.
 */
#include "screens/name_entry.h"

#include <algorithm>

#include "base/options.h"
#include "base/present.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "screens/menu.h"
#include "screens/ranking_screens.h"

namespace q4 {

namespace {
constexpr int COLUMNS = 16, ROWS = 3;
constexpr int SCALE_REST = 255, SCALE_CURSOR = 512;
constexpr int OPACITY_REST = 128, OPACITY_CURSOR = 384;

// Moves 16 toward the target and clamps into [low, high]: from SCALE_REST 255, the 17th step
// reaches 527 and is clamped to SCALE_CURSOR 512.
int approach(int now, int target, int low, int high) {
  if (now < target) now += 16;
  else if (now > target) now -= 16;
  return std::clamp(now, low, high);
}

void play(int handle) {
  StopSoundHandle(handle);
  PlaySoundHandle(handle, PLAY_ONCE, 1);
}
}  // namespace

NameEntryState name_entry_start(const std::string& player_name) {
  NameEntryState s;
  s.name = clean_name(player_name.data(), player_name.size());
  for (int k = 0; k < 48; ++k) {
    s.scale[k] = SCALE_REST;
    s.opacity[k] = OPACITY_REST;
  }
  return s;
}

int name_entry_step(NameEntryState& s, int input, int decide_bit, int cancel_bit) {
  int sounds = NAME_SOUND_NONE;
  // While the delay runs, the frame's input is dropped, but the cell animation below still
  // advances.
  if (s.delay > 0) {
    --s.delay;
    input = 0;
  }
  if (!s.finished) {
    int row = s.cursor / COLUMNS, col = s.cursor % COLUMNS;
    // Each move sets a 10-frame delay, so a held direction steps once every 11 frames: ten frames
    // with input zeroed, then a fresh read.
    auto moved = [&](int r, int c) {
      row = r;
      col = c;
      s.cursor = row * COLUMNS + col;
      sounds |= NAME_SOUND_CURSOR;
      s.delay = 10;
    };
    // All four directions are tested in turn, so a diagonal moves both ways in one frame. Each
    // edge wraps: up from row 0 goes to row 2.
    if (input & PAD_DOWN) moved((row + 1) % ROWS, col);
    if (input & PAD_UP) moved((row + ROWS - 1) % ROWS, col);
    if (input & PAD_RIGHT) moved(row, (col + 1) % COLUMNS);
    if (input & PAD_LEFT) moved(row, (col + COLUMNS - 1) % COLUMNS);

    if (decide_bit && (input & decide_bit)) {
      int code = name_cell_code(s.cursor);
      // Cells before the delete cell append their code only while the name is shorter than
      // RANK_NAME_MAX; reaching the limit finishes entry at once.
      if (s.cursor < NAME_CELL_DELETE && code >= 0) {
        if ((int)s.name.size() < RANK_NAME_MAX) {
          s.name.push_back((char)code);
          sounds |= NAME_SOUND_DECIDE;
          s.delay = 10;
          if ((int)s.name.size() == RANK_NAME_MAX) s.finished = true;
        }
      } else if (s.cursor == NAME_CELL_DELETE) {
        if (!s.name.empty()) s.name.pop_back();
        sounds |= NAME_SOUND_DECIDE;
        s.delay = 10;
      } else if (s.cursor == NAME_CELL_END) {
        sounds |= NAME_SOUND_DECIDE;
        s.finished = true;
      }
    } else if (cancel_bit && (input & cancel_bit) && !s.name.empty()) {
      s.name.pop_back();
      sounds |= NAME_SOUND_DECIDE;
      s.delay = 10;
    }
    // The grid has no cells 46 and 47.
    if (s.cursor >= NAME_CELLS) s.cursor = NAME_CELL_END;
  }
  // Only cells below NAME_CELLS animate; later slots keep their starting values.
  for (int k = 0; k < NAME_CELLS; ++k) {
    bool on = k == s.cursor;
    s.scale[k] = approach(s.scale[k], on ? SCALE_CURSOR : SCALE_REST, SCALE_REST, SCALE_CURSOR);
    s.opacity[k] =
        approach(s.opacity[k], on ? OPACITY_CURSOR : OPACITY_REST, OPACITY_REST, OPACITY_CURSOR);
  }
  return sounds;
}

std::string name_entry_result(const std::string& name) {
  return forbidden_name(name) ? std::string("Nanasi") : name;
}

void name_entry_draw(const NameEntryState& s) {
  draw_text(64, 16, SJ("ﾅﾏｴﾄｳﾛｸ"), 2);
  draw_text(64, 64, s.name.c_str(), 2);
  for (int k = 0; k < NAME_CELLS; ++k) {
    // Each cell is drawn as a one-character string of its code. Opacity is capped at 255 for
    // drawing, while the stored value runs up to 384.
    char cell[2] = {(char)name_cell_code(k), 0};
    draw_text_faded(fonts, 64 + 32 * (k % COLUMNS), 128 + 32 * (k / COLUMNS), cell, s.scale[k],
                    std::min(s.opacity[k], 255), 2);
  }
}

std::string name_entry(NetRanking& ranking) {
  NameEntryState s = name_entry_start(ranking.player_name);
  while (!s.finished) {
    // Input is not even read while the delay runs; name_entry_step zeroes it then as well.
    int input = s.delay > 0 ? 0 : ReadInputMask();
    int sounds = name_entry_step(s, input, key_config[0], key_config[1]);
    if (sounds & NAME_SOUND_CURSOR) play(ranking.sound_cursor);
    if (sounds & NAME_SOUND_DECIDE) play(ranking.sound_decide);
    name_entry_draw(s);
    draw_button_help();
    present_frame();
  }
  std::string name = name_entry_result(s.name);
  // The result, possibly replaced by name_entry_result, stays on screen for 30 frames before it is
  // stored and saved.
  for (int i = 0; i < 30; ++i) {
    draw_text(64, 16, SJ("ﾅﾏｴﾄｳﾛｸ"), 2);
    draw_text(64, 64, name.c_str(), 2);
    present_frame();
  }
  ranking.player_name = name;
  save_player_name(ranking);
  return name;
}

}  // namespace q4
