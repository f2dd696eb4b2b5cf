#include "records/replay.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/globals.h"
#include "app/platform.h"
#include "app/present.h"
#include "app/sjis.h"
#include "frontend/menu.h"
#include "frontend/pilots.h"
#include "player/stats.h"
#include "records/ranking.h"
#include "records/save_files.h"

namespace q4 {

namespace {
constexpr uint8_t CHECK_MARK[2] = {'Q', '4'};

uint8_t check_byte(const uint8_t* buffer) {
  uint32_t sum = 0x5A;
  for (int i = REPLAY_CHECK + 3; i < REPLAY_FIRST_INPUT; ++i) sum = (sum * 31 + buffer[i]) & 0xFF;
  return (uint8_t)sum;
}

bool header_playable(int character, int category) {
  return character >= 0 && character < PILOT_COUNT && category >= 0 &&
         category < RANK_CATEGORIES;
}
}  // namespace

void replay_file_name(int slot, char out[32]) {
  std::snprintf(out, 32, "save\\replay_%02d.dat", slot < 0 ? 0 : slot % 100);
}

ReplaySlotInfo decode_replay_header(const uint8_t* bytes, int size) {
  ReplaySlotInfo info;
  // Nothing in a file marks an empty slot: one without a whole header is empty.
  if (!bytes || size < REPLAY_FIRST_INPUT) return info;
  info.present = true;
  info.score = (int32_t)((uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 |
                         (uint32_t)bytes[3] << 24);
  info.character = bytes[REPLAY_CHARACTER];
  info.category = bytes[REPLAY_CATEGORY];
  info.year = bytes[REPLAY_YEAR];
  info.month = bytes[REPLAY_MONTH];
  info.day = bytes[REPLAY_DAY];
  info.playable = header_playable(info.character, info.category);
  return info;
}

void read_replay_slots(ReplaySlotInfo infos[REPLAY_SLOTS]) {
  for (int s = 1; s <= REPLAY_SLOTS; ++s) {
    char name[32];
    replay_file_name(s, name);
    uint8_t header[REPLAY_FIRST_INPUT];
    int n = ReadFileBytes(name, header, REPLAY_FIRST_INPUT);
    infos[s - 1] = decode_replay_header(header, n);
  }
}

void replay_write_header(uint8_t* buffer, int score, int character, int category, int year,
                         int month, int day) {
  uint32_t u = (uint32_t)score;
  for (int i = 0; i < 4; ++i) buffer[REPLAY_SCORE + i] = (uint8_t)(u >> (8 * i));
  buffer[REPLAY_CHARACTER] = (uint8_t)character;
  buffer[REPLAY_CATEGORY] = (uint8_t)category;
  buffer[REPLAY_YEAR] = (uint8_t)(((year % 100) + 100) % 100);
  buffer[REPLAY_MONTH] = (uint8_t)month;
  buffer[REPLAY_DAY] = (uint8_t)day;
  std::memset(buffer + REPLAY_FILL, 0xFF, 10);
}

int replay_write_slot(int slot, const uint8_t* buffer) {
  if (slot < 1 || slot > REPLAY_SLOTS) return -1;
  char name[32];
  replay_file_name(slot, name);
  return write_save_file(name, buffer, REPLAY_BYTES);
}

int replay_read_slot(int slot, uint8_t* buffer) {
  if (slot < 0 || slot > REPLAY_SLOTS) return -1;
  char name[32];
  replay_file_name(slot, name);
  std::vector<uint8_t> bytes(REPLAY_BYTES, 0);
  int n = ReadFileBytes(name, bytes.data(), REPLAY_BYTES);
  if (!decode_replay_header(bytes.data(), n).playable) return -1;
  // A short file plays what it holds and then no input, never another game's leftovers.
  std::memcpy(buffer, bytes.data(), REPLAY_BYTES);
  return 0;
}

void replay_put_check(uint8_t* buffer, uint32_t frames, uint64_t state_hash) {
  if (frames > (uint32_t)REPLAY_MAX_FRAMES) frames = REPLAY_MAX_FRAMES;
  uint8_t* p = buffer + REPLAY_CHECK;
  p[0] = CHECK_MARK[0];
  p[1] = CHECK_MARK[1];
  for (int i = 0; i < 3; ++i) p[3 + i] = (uint8_t)(frames >> (8 * i));
  for (int i = 0; i < 8; ++i) p[6 + i] = (uint8_t)(state_hash >> (8 * i));
  p[2] = check_byte(buffer);
}

void replay_clear_check(uint8_t* buffer) {
  std::memset(buffer + REPLAY_CHECK, 0, REPLAY_FIRST_INPUT - REPLAY_CHECK);
}

bool replay_get_check(const uint8_t* buffer, ReplayCheck* out) {
  const uint8_t* p = buffer + REPLAY_CHECK;
  if (p[0] != CHECK_MARK[0] || p[1] != CHECK_MARK[1] || p[2] != check_byte(buffer)) return false;
  uint32_t frames = (uint32_t)p[3] | (uint32_t)p[4] << 8 | (uint32_t)p[5] << 16;
  if (frames > (uint32_t)REPLAY_MAX_FRAMES) return false;
  uint64_t hash = 0;
  for (int i = 0; i < 8; ++i) hash |= (uint64_t)p[6 + i] << (8 * i);
  if (out) {
    out->frames = frames;
    out->state_hash = hash;
  }
  return true;
}

int replay_apply_header(const uint8_t* buffer) {
  int character = buffer[REPLAY_CHARACTER], category = buffer[REPLAY_CATEGORY];
  // The ship tables are indexed by the character and the stage table by the category.
  if (!header_playable(character, category)) return -1;
  GameStats[CHARACTER] = character;
  GameStats[DIFFICULTY] = category;
  return 0;
}

// ---- the menus ----

namespace {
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

void draw_replay_slots(const GameMenu& m, const ReplaySlotInfo infos[REPLAY_SLOTS]) {
  for (int s = 1; s <= REPLAY_SLOTS; ++s) {
    const ReplaySlotInfo& info = infos[s - 1];
    int r = s - 1;
    int alpha = m.cursor == s ? 255 : 64;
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
        if (m.cursor >= 1) {
          int year = 0, month = 0, day = 0;
          GetLocalDateTime(&year, &month, &day, nullptr, nullptr, nullptr);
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
        m.lock = 1;
        menu_play(m.sound_decide);
        m.result = 0;
        m.done = 1;
      } else {
        menu_move_vertical(m);
      }
    }
    menu_release_lock(m);
    present_frame();
  }
  return m.result;
}

}  // namespace q4
