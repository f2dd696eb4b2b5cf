/*
 * Builds the options page from a table of rows, each a set of function pointers that count, read,
 * name and choose a row's values. options_menu draws the labels and current values, fades the
 * cursor row up and shows its help text. On left or right, it calls step_option, which wraps to
 * the next value and lets the row's choose function apply it. Comfort rows write their settings as
 * soon as a value is chosen. On leaving, the settings file is saved if a step changed something,
 * and the common graphics are reloaded when the bullet palette differs from its value at entry.
 */
#include "screens/options_menu.h"

#include <string>
#include <vector>

#include "base/mathutil.h"
#include "base/options.h"
#include "base/present.h"
#include "platform/catalogue.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "records/settings_file.h"
#include "world/assets.h"

namespace q4 {

namespace {

constexpr int LABEL_X = 132;  // as the config menu
constexpr int FIRST_LINE_Y = 64;
constexpr int LINE_HEIGHT = 16;
constexpr int VALUE_X = 292;
constexpr int HELP_Y = 384;
constexpr int HELP_WIDTH = 22;

// The language list is built on first use and kept in a static, so every row function indexes the
// same list.
const std::vector<std::string>& languages() {
  static const std::vector<std::string> codes = text_languages();
  return codes;
}
int language_count() { return (int)languages().size(); }
// Index of the active language in the list, or 0 when it is not found.
int language_now() {
  const auto& codes = languages();
  for (int i = 0; i < (int)codes.size(); ++i)
    if (codes[i] == text_language()) return i;
  return 0;
}
const char* language_word(int value) { return language_name(languages()[value]); }
void choose_language(int value) {
  // The setting is recorded only when the language switch succeeds; a refused code records
  // nothing.
  if (!set_text_language(languages()[value])) return;
  set_setting(SETTING_LANGUAGE, text_language());
}

// The comfort rows: each value is kept in the settings file as soon as it is chosen.
int two() { return 2; }
const char* on_off_word(int value) { return TR("options", value ? "ｵﾝ" : "ｵﾌ"); }

int palette_count() { return BULLET_PALETTES; }
int palette_now() { return comfort.bullet_palette; }
const char* palette_word(int value) {
  // Indexed by the palette value, which step_option keeps within 0..BULLET_PALETTES-1.
  static const char* const words[BULLET_PALETTES] = {"ﾋｮｳｼﾞｭﾝ", "P ｶﾞﾀ", "D ｶﾞﾀ", "T ｶﾞﾀ",
                                                     "ﾊｲｺﾝﾄﾗｽﾄ"};
  return TR("options", words[value]);
}
void choose_palette(int value) { comfort.bullet_palette = value; keep_comfort_settings(); }

int shake_count() { return SHAKE_LEVELS; }
int shake_now() { return comfort.shake; }
const char* shake_word(int value) {
  static const char* const words[SHAKE_LEVELS] = {"ﾌﾂｳ", "ﾋｶｴﾒ", "ﾅｼ"};
  return TR("options", words[value]);
}
void choose_shake(int value) { comfort.shake = value; keep_comfort_settings(); }

int calm_flashes_now() { return comfort.calm_flashes ? 1 : 0; }
// Only the value 1 turns an option on.
void choose_calm_flashes(int value) { comfort.calm_flashes = value == 1; keep_comfort_settings(); }
int auto_fire_now() { return comfort.auto_fire ? 1 : 0; }
void choose_auto_fire(int value) { comfort.auto_fire = value == 1; keep_comfort_settings(); }
int contrast_now() { return comfort.contrast_menus ? 1 : 0; }
void choose_contrast(int value) { comfort.contrast_menus = value == 1; keep_comfort_settings(); }
int button_help_now() { return comfort.button_help ? 1 : 0; }
void choose_button_help(int value) { comfort.button_help = value == 1; keep_comfort_settings(); }

}  // namespace

// The last row has no functions, so step_option refuses it and decide on it leaves the page.
const OptionRow OPTION_ROWS[] = {
    {"ｹﾞﾝｺﾞ", "ゲーム中の文章の言語を切り替えます", language_count, language_now, language_word,
     choose_language},
    {"ﾀﾏﾉｲﾛ", "敵弾の色を色覚の型に合わせて見分けやすくします", palette_count, palette_now,
     palette_word, choose_palette},
    {"ｶﾞﾒﾝﾉﾕﾚ", "ボムや被弾で画面が揺れる大きさを選びます", shake_count, shake_now, shake_word,
     choose_shake},
    {"ﾋｶﾘｦｵｻｴﾙ", "爆発の閃光を弱め、画面全体の点滅を抑えます", two, calm_flashes_now, on_off_word,
     choose_calm_flashes},
    {"ｵｰﾄﾚﾝｼｬ", "ショットボタンで連射し、連射ボタンでためうちします", two, auto_fire_now,
     on_off_word, choose_auto_fire},
    {"ﾒﾆｭｰﾉｺﾝﾄﾗｽﾄ", "選んでいない項目も読みやすい明るさで表示します", two, contrast_now,
     on_off_word, choose_contrast},
    {"ﾎﾞﾀﾝﾉｱﾝﾅｲ", "決定と戻るのボタンの名前を画面の下に表示します", two, button_help_now,
     on_off_word, choose_button_help},
    {"ﾓﾄﾞﾙ", "コンフィグに戻ります", nullptr, nullptr, nullptr, nullptr},
};
// Counted from the table, so adding a row also sizes the alpha array in options_menu.
const int OPTION_ROW_COUNT = (int)(sizeof OPTION_ROWS / sizeof OPTION_ROWS[0]);

bool step_option(int row, int direction) {
  if (row < 0 || row >= OPTION_ROW_COUNT) return false;
  const OptionRow& r = OPTION_ROWS[row];
  // A row without a count is the way-back row and cannot step.
  if (!r.value_count) return false;
  const int n = r.value_count();
  if (n < 2) return false;
  const int before = r.current();
  // The double modulo keeps negative steps in range: with 3 values, current 0 and direction -1
  // give ((0 - 1) % 3 + 3) % 3 = 2.
  r.choose(((before + direction) % n + n) % n);
  // The change is judged by reading the value back, so a choose that refuses, as the language row
  // can, reports no change.
  return r.current() != before;
}

void options_menu(GameMenu& m) {
  menu_reset(m);
  m.item_x = LABEL_X;
  m.item_count = OPTION_ROW_COUNT;
  int background = -1;
  load_image_or_warn(&background, "up_data01\\conf_bg.bmp");
  // The page keeps its own fade values instead of menu.alpha_now; they start at 64 and are clamped
  // each frame into the menu's normal and selected opacities.
  int alpha[OPTION_ROW_COUNT];
  for (int& a : alpha) a = 64;
  bool changed = false;
  // Compared on leaving, so the bullet sheet is reloaded only if the palette finally differs;
  // stepping away and back again reloads nothing.
  const int palette_before = comfort.bullet_palette;
  m.lock = 1;
  for (;;) {
    // The background is drawn at half opacity behind the rows.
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
    // Help is taken from the cursor row; m.cursor stays in the table because only
    // menu_move_vertical changes it, wrapping over item_count.
    draw_wrapped_text(LABEL_X, HELP_Y, HELP_WIDTH, TR("options", OPTION_ROWS[m.cursor].help));
    for (int i = 0; i < OPTION_ROW_COUNT; ++i) {
      const int target = i == m.cursor ? m.alpha_selected : m.alpha_normal;
      alpha[i] = clamp(m.alpha_normal, alpha[i] + 16 * sign(target - alpha[i]), m.alpha_selected);
    }
    menu_draw_panels(m);
    draw_text(LABEL_X, 0, TR("options", "ｵﾌﾟｼｮﾝ"), 2);
    m.input = ReadInputMask();
    // m.lock starts set and each handled press sets it again, so nothing reacts until all input is
    // released.
    menu_release_lock(m);
    bool leave = false;
    if (!m.lock) {
      const OptionRow& r = OPTION_ROWS[m.cursor];
      // Cancel always leaves; decide leaves only on the way-back row and does nothing on a value
      // row.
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
  // The file is written once, on leaving, and only if a step changed a value.
  if (changed) save_settings();
  // The bullets' sheet is a common image: another palette is another sheet.
  if (comfort.bullet_palette != palette_before) load_common_graphics();
  if (background >= 0) DeleteSprite(background);
  ClearScreen();
}

}  // namespace q4
