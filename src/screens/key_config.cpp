#include "screens/key_config.h"

#include "base/options.h"
#include "base/mathutil.h"
#include "base/present.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "records/save_files.h"

namespace q4 {

namespace {
enum KeyItem : int { ITEM_BACK, ITEM_SHOT, ITEM_BOMB, ITEM_RAPID, ITEM_DEFAULTS, KEY_ITEMS };
constexpr int EDITABLE_ENTRIES = 3;  // shot, bomb, rapid fire

// One of the first four buttons alone, with nothing from 0x100 upward.
bool bindable(int input) {
  int buttons = input >> 4;
  return buttons == 1 || buttons == 2 || buttons == 4 || buttons == 8;
}
}  // namespace

int key_button_number(int binding) { return bit_length(binding) - 4; }

int key_config_menu(GameMenu& m) {
  menu_reset(m);
  m.item_count = KEY_ITEMS;
  const char* labels[KEY_ITEMS] = {SJ("ﾓﾄﾞﾙ"), SJ("ｼｮｯﾄ"), SJ("ﾎﾞﾑ"), SJ("ﾚﾝｼｬ"),
                                   SJ("ｼｮｷｾｯﾃｲ")};
  for (int i = 0; i < KEY_ITEMS; ++i) menu_set_item(m, i, labels[i]);
  m.item_x = 146;
  m.base_y = 448 - m.row_height * KEY_ITEMS;
  m.row_height = 32;

  while (!m.done) {
    menu_draw_items(m, 2);
    draw_text(146, 64, SJ("ｷｰｺﾝﾌｨｸﾞ"), 2);
    for (int i = 0; i < EDITABLE_ENTRIES; ++i) {
      int alpha = m.cursor == i + 1 ? 255 : faded_item_opacity(64);
      draw_number_faded(fonts, 274, 316 + 32 * i, key_button_number(key_config[i]), 3, 255, alpha, 2);
      // The number alone means nothing on a keyboard: the key and pad button beside it.
      draw_text_faded(fonts, 382, 324 + 32 * i, InputBitName(key_config[i]), 255, alpha, 1);
    }
    menu_release_lock(m);
    if (!m.lock) {
      // Any button acts on the item under the cursor, the cancel button included.
      if (m.input & MENU_BUTTONS) {
        m.lock = 1;
        menu_play(m.sound_decide);
        switch (m.cursor) {
          case ITEM_BACK: m.done = 1; break;
          case ITEM_SHOT:
          case ITEM_BOMB:
          case ITEM_RAPID:
            if (bindable(m.input)) key_config[m.cursor - ITEM_SHOT] = m.input & MENU_BUTTONS;
            break;
          case ITEM_DEFAULTS: default_keys(); break;
        }
      } else {
        menu_move_vertical(m);
      }
    }
    present_frame();
  }
  save_keys();
  return 0;
}

}  // namespace q4
