#include "screens/options_menu.h"

#include <string>
#include <vector>

#include "base/mathutil.h"
#include "base/present.h"
#include "platform/catalogue.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "records/settings_file.h"

namespace q4 {

namespace {

constexpr int LABEL_X = 132;  // as the config menu
constexpr int FIRST_LINE_Y = 64;
constexpr int LINE_HEIGHT = 16;
constexpr int VALUE_X = 292;
constexpr int HELP_Y = 384;
constexpr int HELP_WIDTH = 22;

const std::vector<std::string>& languages() {
  static const std::vector<std::string> codes = text_languages();
  return codes;
}
int language_count() { return (int)languages().size(); }
int language_now() {
  const auto& codes = languages();
  for (int i = 0; i < (int)codes.size(); ++i)
    if (codes[i] == text_language()) return i;
  return 0;
}
const char* language_word(int value) { return language_name(languages()[value]); }
void choose_language(int value) {
  if (!set_text_language(languages()[value])) return;
  set_setting(SETTING_LANGUAGE, text_language());
}

}  // namespace

const OptionRow OPTION_ROWS[] = {
    {"ｹﾞﾝｺﾞ", "ゲーム中の文章の言語を切り替えます", language_count, language_now, language_word,
     choose_language},
    {"ﾓﾄﾞﾙ", "コンフィグに戻ります", nullptr, nullptr, nullptr, nullptr},
};
const int OPTION_ROW_COUNT = (int)(sizeof OPTION_ROWS / sizeof OPTION_ROWS[0]);

bool step_option(int row, int direction) {
  if (row < 0 || row >= OPTION_ROW_COUNT) return false;
  const OptionRow& r = OPTION_ROWS[row];
  if (!r.value_count) return false;
  const int n = r.value_count();
  if (n < 2) return false;
  const int before = r.current();
  r.choose(((before + direction) % n + n) % n);
  return r.current() != before;
}

void options_menu(GameMenu& m) {
  menu_reset(m);
  m.item_x = LABEL_X;
  m.item_count = OPTION_ROW_COUNT;
  int background = -1;
  load_image_or_warn(&background, "up_data01\\conf_bg.bmp");
  int alpha[OPTION_ROW_COUNT];
  for (int& a : alpha) a = 64;
  bool changed = false;
  m.lock = 1;
  for (;;) {
    SetBlendMode(BLEND_ALPHA, 128);
    DrawSpriteRotated(320, 240, 1.0, 0.0, background, 0, 0);
    for (int i = 0; i < OPTION_ROW_COUNT; ++i) {
      const OptionRow& r = OPTION_ROWS[i];
      const int y = FIRST_LINE_Y + LINE_HEIGHT * i;
      draw_text_faded(fonts, LABEL_X, y, TR("options", r.label), 255, alpha[i], 1);
      if (r.value_count) {
        const std::string word = std::string("< ") + r.value_word(r.current()) + " >";
        draw_text_faded(fonts, VALUE_X, y, word.c_str(), 255, alpha[i], 1);
      }
    }
    SetTextSize(16);
    draw_wrapped_text(LABEL_X, HELP_Y, HELP_WIDTH, TR("options", OPTION_ROWS[m.cursor].help));
    for (int i = 0; i < OPTION_ROW_COUNT; ++i) {
      const int target = i == m.cursor ? m.alpha_selected : m.alpha_normal;
      alpha[i] = clamp(m.alpha_normal, alpha[i] + 16 * sign(target - alpha[i]), m.alpha_selected);
    }
    menu_draw_panels(m);
    draw_text(LABEL_X, 0, TR("options", "ｵﾌﾟｼｮﾝ"), 2);
    m.input = ReadInputMask();
    menu_release_lock(m);
    bool leave = false;
    if (!m.lock) {
      const OptionRow& r = OPTION_ROWS[m.cursor];
      if (menu_cancel(m) || (menu_decide(m) && !r.value_count)) {
        menu_play(m.sound_decide);
        leave = true;
      } else if (!menu_move_vertical(m) && (m.input & (PAD_LEFT | PAD_RIGHT)) && r.value_count) {
        if (step_option(m.cursor, (m.input & PAD_RIGHT) ? 1 : -1)) changed = true;
        menu_play(m.sound_cursor);
        m.lock = 1;
      }
    }
    if (leave) break;
    present_frame();
  }
  if (changed) save_settings();
  if (background >= 0) DeleteSprite(background);
  ClearScreen();
}

}  // namespace q4
