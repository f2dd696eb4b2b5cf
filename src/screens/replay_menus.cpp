/*
 * Builds the replay slot screens on the shared GameMenu. Item 0 is the leave choice, and items
 * 1..REPLAY_SLOTS have blank labels whose rows draw_replay_slots fills with each slot's score,
 * pilot and date. Both menus read the slot headers once, before their loop, then draw, take input
 * and present once per frame until m.done is set. The save menu stamps replay_buffer with a new
 * header and writes it to the chosen slot. The load menu reads a slot back into replay_buffer and
 * applies its header, and returns 2 only when every step succeeds.
 */
#include "screens/replay_menus.h"

#include <cstdio>
#include <cstring>

#include "base/globals.h"
#include "base/options.h"
#include "base/present.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "records/ranking.h"
#include "screens/menu.h"
#include "screens/pilots.h"
#include "world/stats.h"

namespace q4 {

namespace {
// One item per slot plus the leading item, so slot s sits on menu item s and the cursor value
// doubles as the slot number.
constexpr int SLOT_ITEMS = REPLAY_SLOTS + 1;

void setup_slot_menu(GameMenu& m, const char* first_label) {
  menu_reset(m);
  m.item_count = SLOT_ITEMS;
  m.item_x = 146;
  m.base_y = 160;
  menu_set_item(m, 0, first_label);
  for (int i = 1; i < SLOT_ITEMS; ++i) menu_set_item(m, i, "");
}

void draw_slot_screen(GameMenu& m, const ReplaySlotInfo infos[REPLAY_SLOTS], const char* title,
                      int title_y) {
  menu_draw_background(frontend_images.selection);
  menu_draw_items(m, 2);
  draw_replay_slots(m, infos);
  draw_text(146, title_y, title, 2);
}
}  // namespace

// Slot s is drawn on row r = s - 1, 32 pixels per row and starting 32 below base_y. For example,
// slot 2 with base_y 160 draws its score line at y 224 and its date line at y 240. Only the slot
// under the cursor is drawn fully opaque.
void draw_replay_slots(const GameMenu& m, const ReplaySlotInfo infos[REPLAY_SLOTS]) {
  for (int s = 1; s <= REPLAY_SLOTS; ++s) {
    const ReplaySlotInfo& info = infos[s - 1];
    int r = s - 1;
    int alpha = m.cursor == s ? 255 : faded_item_opacity(64);
    int y = m.base_y + 32 + 32 * r;
    if (!info.present) {
      draw_text_faded(fonts, m.item_x, y, SJ("ﾃﾞｰﾀ ﾅｼ"), 255, alpha, 1);
      continue;
    }
    draw_text_faded(fonts, m.item_x, y, "Score ", 255, alpha, 1);
    draw_number_faded(fonts, m.item_x + 72, y, info.score, 9, 255, alpha, 1);
    draw_text_faded(fonts, m.item_x + 216, y, pilot_name(info.character), 255, alpha, 1);
    int y2 = m.base_y + 48 + 32 * r;
    draw_text_faded(fonts, m.item_x, y2, "Date      /  /", 255, alpha, 1);
    // Each date field is reduced with % 100, so only its last two digits are drawn.
    draw_number_faded(fonts, m.item_x + 96, y2, info.year % 100, 1, 255, alpha, 11);
    draw_number_faded(fonts, m.item_x + 132, y2, info.month % 100, 1, 255, alpha, 11);
    draw_number_faded(fonts, m.item_x + 168, y2, info.day % 100, 1, 255, alpha, 11);
  }
}

int replay_save_menu(GameMenu& m) {
  setup_slot_menu(m, "No");
  ReplaySlotInfo infos[REPLAY_SLOTS];
  read_replay_slots(infos);
  while (!m.done) {
    draw_slot_screen(m, infos, SJ("ﾘﾌﾟﾚｲ ｾｰﾌﾞ"), 64);
    menu_release_lock(m);
    if (!m.lock) {
      if (menu_decide(m)) {
        m.lock = 1;
        menu_play(m.sound_decide);
        // Cursor 0 is "No": nothing is written and the menu simply closes.
        if (m.cursor >= 1) {
          int year = 0, month = 0, day = 0;
          GetLocalDateTime(&year, &month, &day, nullptr, nullptr, nullptr);
          // The header records the score, the character and the ranking category derived from the
          // difficulty and score_attack_stage, followed by the date just read.
          replay_write_header(replay_buffer, GameStats[SCORE], GameStats[CHARACTER],
                              ranking_category(GameStats[DIFFICULTY], score_attack_stage), year,
                              month, day);
          replay_write_slot(m.cursor, replay_buffer);
        }
        m.done = 1;
      } else {
        menu_move_vertical(m);
      }
    }
    present_frame();
  }
  return 0;
}

int replay_load_menu(GameMenu& m) {
  setup_slot_menu(m, SJ("ﾓﾄﾞﾙ"));
  ReplaySlotInfo infos[REPLAY_SLOTS];
  read_replay_slots(infos);
  while (!m.done) {
    draw_slot_screen(m, infos, SJ("ﾘﾌﾟﾚｲ ﾛｰﾄﾞ"), 32);
    if (!m.lock) {
      if (menu_decide(m)) {
        m.lock = 1;
        // Item 0 leaves with 0 and reads nothing. For a slot, the three tests short-circuit in
        // order: a slot not marked playable is never read, and a failed read skips applying the
        // header.
        if (m.cursor == 0) {
          menu_play(m.sound_decide);
          m.result = 0;
          m.done = 1;
        } else if (infos[m.cursor - 1].playable &&
                   replay_read_slot(m.cursor, replay_buffer) == 0 &&
                   replay_apply_header(replay_buffer) == 0) {
          menu_play(m.sound_decide);
          m.result = 2;
          m.done = 1;
        }
        // An empty or damaged slot cannot be loaded: the press does nothing.
      } else if (menu_cancel(m)) {
        // Cancel leaves exactly as item 0 does: decide sound, result 0.
        m.lock = 1;
        menu_play(m.sound_decide);
        m.result = 0;
        m.done = 1;
      } else {
        menu_move_vertical(m);
      }
    }
    // Here the lock is released after the input test. The save menu releases it before the test.
    menu_release_lock(m);
    present_frame();
  }
  // The result stays 0 unless a slot was actually loaded.
  return m.result;
}

}  // namespace q4
