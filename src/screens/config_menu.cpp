/*
 * Runs the config screen as a per-frame loop. Each frame it rebuilds the list of available items
 * from the unlock flags, draws labels, values and help, then reacts to decide, cancel, or left and
 * right. Decide on an action line runs a sub-screen, a confirmation or a reset; these reuse the
 * same GameMenu, so the menu is set up again afterwards. Left and right edit the option of a value
 * line in place. A hidden key sequence toggles debug mode, in which keys flip unlock flags, and
 * leaving the screen writes the config file.
 */
#include "screens/config_menu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/options.h"
#include "base/present.h"
#include "base/sound.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "records/save_files.h"
#include "screens/key_config.h"
#include "screens/options_menu.h"
#include "screens/sound_mode.h"
#include "world/assets.h"
#include "world/stage_loop.h"
#include "world/side_panel.h"
#include "world/stats.h"

#ifndef Q4_CG_PASSWORD
#error "Q4_CG_PASSWORD is a setting of the build (CMakeLists.txt)"
#endif

namespace q4 {

namespace {

constexpr int LABEL_X = 132;
constexpr int FIRST_LINE_Y = 64;
constexpr int LINE_HEIGHT = 16;
constexpr int VALUE_X1 = 292, VALUE_X2 = 356;
constexpr int HELP_Y = 384;
constexpr int HELP_WIDTH = 22;  // full-width characters per line
constexpr int PLAY_COUNT_Y = 448;
// Clear space kept between a help text and the play-count line under it, and between a value
// word and the right panel's rim.
constexpr int HELP_GAP = 8, PANEL_GAP = 4;
constexpr int VALUE_CELL = 16;  // bitmap font 1's glyph cells
constexpr int FADED = 64;

// Every option has two words except the screenshot option, which has three. count tells the caller
// how many entries of the returned array to read.
const char* const* value_words(int id, int* count) {
  static const char* const on_off[] = {"OFF", "ON"};
  static const char* const music[] = {"MIDI", "OGG"};
  static const char* const effects[] = {"ｼﾞﾐ", "ﾊﾃﾞ"};
  static const char* const shot[] = {"OFF", "640x480", "400x480"};
  *count = 2;
  switch (id) {
    case OPT_MUSIC_MODE: return music;
    case OPT_EFFECTS: return effects;
    case OPT_SCREENSHOT: *count = 3; return shot;
    default: return on_off;
  }
}

// A reference, so the debug keys can flip a flag by assigning to it.
int32_t& unlock_flag(int flag) { return unlocks()[flag]; }

// Hours, minutes and seconds of play, as the config menu shows them.
std::string play_time_text() {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", (int)play_time[1], (int)(play_time[0] / 3600),
                (int)((play_time[0] / 60) % 60));
  return buf;
}

// Sums the six per-slot play counts into the single number the screen shows.
int play_count_total() {
  int total = 0;
  for (int c = 0; c < 6; ++c) total += play_counts[c];
  return total;
}

// The hidden debug switch and, while it is on, the flag keys.
struct DebugKeys {
  int step = 0;       // letters of the sequence typed so far
  int since = 0;      // frames since the last of them
  bool was_down[256] = {};
  int pause = 0;

  // True only on the frame a key goes down, so a held key counts once. was_down is indexed by scan
  // code and has 256 entries.
  bool pressed(int scan) {
    bool down = IsKeyDown(scan) != 0;
    bool edge = down && !was_down[scan];
    was_down[scan] = down;
    return edge;
  }

  // The sequence only advances while down is held. A wrong letter restarts it, and so does a gap
  // longer than DEBUG_SEQUENCE_GAP frames after the last correct letter.
  void frame(int input) {
    // The sequence: every letter key is watched, so a wrong one starts it over.
    bool holding_down = (input & PAD_DOWN) != 0;
    // since only counts while a sequence is in progress, so an idle screen never wraps it.
    if (step > 0 && ++since > DEBUG_SEQUENCE_GAP) step = 0;
    for (int scan : {DEBUG_SEQUENCE[0], DEBUG_SEQUENCE[1], DEBUG_SEQUENCE[2], DEBUG_SEQUENCE[3]}) {
      if (!pressed(scan)) continue;
      if (holding_down && scan == DEBUG_SEQUENCE[step]) {
        ++step;
        since = 0;
        if (step == 4) {
          debug_mode = !debug_mode;
          step = 0;
        }
      } else {
        // A first letter pressed out of place starts a new attempt at step 1 instead of throwing
        // it away.
        step = (holding_down && scan == DEBUG_SEQUENCE[0]) ? 1 : 0;
        since = 0;
      }
    }
    if (!debug_mode) return;
    // The flag keys are polled with IsKeyDown rather than pressed, so a held key would flip its
    // flag every frame. After a toggle, the pause lets it flip only once every DEBUG_TOGGLE_PAUSE
    // + 1 frames.
    if (pause > 0) {
      --pause;
      return;
    }
    // 1..9 and 0 of the number row: flags 1..9 and 0; Q W E R T Y: flags 10..15.
    static const int FLAG_KEYS[16] = {11, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 17, 18, 19, 20, 21};
    for (int flag = 0; flag < 16; ++flag) {
      if (IsKeyDown(FLAG_KEYS[flag])) {
        unlock_flag(flag) = unlock_flag(flag) ? 0 : 1;
        pause = DEBUG_TOGGLE_PAUSE;
        // Only one flag changes per toggle, even if several keys are held.
        break;
      }
    }
  }
};

struct ConfigScreen {
  GameMenu& m;
  int background = -1;
  // Starts at 200 and loses 1 a frame until it reaches 128, so the background dims over 72 frames.
  int background_alpha = 200;
  int list[CONFIG_LIST_MAX];
  int alpha[CONFIG_LIST_MAX];
  DebugKeys debug;

  explicit ConfigScreen(GameMenu& menu) : m(menu) {
    // Every line starts at opacity 64 and fades from there toward its target in draw.
    for (int& a : alpha) a = 64;
  }

  void load_background() {
    if (background >= 0) DeleteSprite(background);
    load_image_or_warn(&background, "up_data01\\conf_bg.bmp");
  }

  void setup() {
    menu_reset(m);
    m.item_x = LABEL_X;
    build_config_list(m, list);
  }

  void draw() {
    if (background_alpha > 128) --background_alpha;
    SetBlendMode(BLEND_ALPHA, background_alpha);
    DrawSpriteRotated(320, 240, 1.0, 0.0, background, 0, 0);
    const int n = build_config_list(m, list);
    // The list can shrink between frames (for example after a game data reset), so the cursor is
    // pulled back onto the last listed line.
    if (m.cursor >= n) m.cursor = n - 1;
    for (int i = 0; i < n; ++i) {
      menu_set_item(m, i, config_label(list[i]));
      const int y = FIRST_LINE_Y + LINE_HEIGHT * i;
      draw_text_faded(fonts, LABEL_X, y, m.items[i], 255, alpha[i], 1);
      const int option = config_option_of(list[i]);
      if (option >= 0) draw_config_value(y, list[i], config_options[option]);
    }
    SetTextSize(16);
    if (n > 0) {
      const char* help = config_help(list[m.cursor]);
      draw_wrapped_text(LABEL_X, config_help_y(help), HELP_WIDTH, help);
    }
    // The highlight fades over every listed line.
    for (int i = 0; i < n; ++i) {
      const int target = i == m.cursor ? m.alpha_selected : m.alpha_normal;
      // Each line's opacity moves 16 a frame toward its target. Starting from 64, a line reaching
      // 255 takes twelve steps, the last one clamped.
      alpha[i] = clamp(m.alpha_normal, alpha[i] + 16 * sign(target - alpha[i]), m.alpha_selected);
    }
    menu_draw_panels(m);
    char line[64];
    // The play count is right-aligned in five places after its label.
    std::snprintf(line, sizeof line, "%s %5d", SJ("ﾌﾟﾚｲｶｲｽｳ"), play_count_total());
    draw_text(LABEL_X, PLAY_COUNT_Y, line, 1);
    std::snprintf(line, sizeof line, "%s %s", SJ("ﾌﾟﾚｲｼﾞｶﾝ"), play_time_text().c_str());
    draw_text(LABEL_X, 464, line, 1);
    draw_text(LABEL_X, 0, SJ("ｺﾝﾌｨｸﾞ"), 2);
    if (debug_mode) {
      for (int k = 0; k < 16; ++k) {
        // In debug mode the first sixteen options and unlock flags are shown side by side at the
        // right of the screen.
        draw_number(532, 16 + 16 * k, config_options[k], 2, 1);
        draw_number(580, 16 + 16 * k, unlocks()[k], 2, 1);
      }
    }
  }

  // After a screen that reused the menu object: this menu again, the cursor on the first line.
  void back_from_sub_screen() {
    // menu_reset puts the cursor back on the first line. The lock keeps the key that closed the
    // sub-screen from acting here.
    setup();
    m.lock = 1;
  }

  // Returns true when the menu is left.
  bool decide(int id) {
    switch (id) {
      case CONFIG_CONDITIONS: show_unlock_conditions(m); back_from_sub_screen(); break;
      case CONFIG_CG_PASSWORD: show_cg_password(m); back_from_sub_screen(); break;
      case CONFIG_SOUND_MODE: sound_mode_menu(m); back_from_sub_screen(); break;
      case CONFIG_KEY_CONFIG: key_config_menu(m); back_from_sub_screen(); break;
      case CONFIG_OPTIONS: options_menu(m); back_from_sub_screen(); break;
      case CONFIG_WINDOW:
      case CONFIG_FULL_SCREEN:
        // Changing the screen mode deletes every sprite, this screen's background among them,
        // hence the reload that follows.
        change_screen_mode(id == CONFIG_WINDOW ? 1 : 0);
        load_background();  // the picture of this screen is one of the sprites dropped
        back_from_sub_screen();
        break;
      case CONFIG_DEFAULTS:
        if (config_confirm(m, SJ("コンフィグをデフォルト状態に戻しますか？"))) {
          // After a reset, the sound options and volumes are pushed to the sound layer, and music
          // restarts in the mode the reset chose.
          reset_config();
          apply_sound_options();
          SetSoundVolume(music_volume, sound_slots[SLOT_MUSIC]);
          play_music(config_options[OPT_MUSIC_MODE]);
        }
        back_from_sub_screen();
        break;
      case CONFIG_GAME_DATA_RESET:
        if (config_confirm(m, SJ("プレイ時間やおまけ要素をリセットしますか？"))) reset_game_data();
        back_from_sub_screen();
        break;
      case CONFIG_BACK: return true;
      default: break;
    }
    return false;
  }

  int run() {
    load_background();
    setup();
    bool leave = false;
    while (!leave) {
      draw();
      m.input = ReadInputMask();
      debug.frame(m.input);
      menu_release_lock(m);
      bool sub_screen = false;
      if (!m.lock) {
        const int id = list[m.cursor];
        if (menu_decide(m)) {
          menu_play(m.sound_decide);
          // Marks the lines that draw their own frames, so the loop skips presenting this screen's
          // stale frame.
          const bool opens = id == CONFIG_CONDITIONS || id == CONFIG_CG_PASSWORD ||
                             id == CONFIG_SOUND_MODE || id == CONFIG_KEY_CONFIG ||
                             id == CONFIG_OPTIONS ||
                             id == CONFIG_WINDOW || id == CONFIG_FULL_SCREEN ||
                             id == CONFIG_DEFAULTS || id == CONFIG_GAME_DATA_RESET;
          // decide runs before the cursor is reset, so it still acts on the line that was under
          // the cursor.
          leave = decide(id);
          sub_screen = opens;
          // Whatever the line, a decide locks and brings the cursor back to the first line.
          m.lock = 1;
          m.cursor = 0;
        } else if (menu_cancel(m)) {
          menu_play(m.sound_decide);
          leave = true;
        } else if (!menu_move_vertical(m) && (m.input & (PAD_LEFT | PAD_RIGHT)) &&
                   config_option_of(id) >= 0) {
          // Only reached when the cursor did not move this frame and the line edits an option.
          // Right counts as +1, left as −1.
          change_config_value(id, (m.input & PAD_RIGHT) ? 1 : -1);
          menu_play(m.sound_cursor);
          m.lock = 1;
        }
      }
      if (sub_screen) {
        // The sub-screen presented its own frames; this one's drawing is stale.
        ClearScreen();
        // Skips present_frame for this frame; the next pass draws the config screen afresh.
        continue;
      }
      present_frame();
    }
    // The config file is written every time the screen is left, whether any value changed or not.
    save_config();
    // Puts back the text size that the rest of the game draws with.
    SetTextSize(24);
    if (background >= 0) DeleteSprite(background);
    background = -1;
    return 0;
  }
};

// A text screen: lines of system text, closed on decide (or cancel) once every key was let go.
template <typename Draw>
void text_screen(GameMenu& m, Draw draw_lines) {
  // Loads its own copy of the background, so the caller's sprite stays untouched and this one is
  // deleted on close.
  int background = -1;
  load_image_or_warn(&background, "up_data01\\conf_bg.bmp");
  bool released = false;
  for (;;) {
    SetBlendMode(BLEND_ALPHA, 96);
    DrawSpriteRotated(320, 240, 1.0, 0.0, background, 0, 0);
    SetBlendMode(BLEND_ALPHA, 255);
    SetTextSize(16);
    draw_lines();
    m.input = ReadInputMask();
    // Once no key is held, released stays true, so the key that opened the screen cannot close it
    // at once.
    if ((m.input & MENU_ANY_INPUT) == 0) released = true;
    if (released && (menu_decide(m) || menu_cancel(m))) {
      menu_play(m.sound_decide);
      break;
    }
    present_frame();
  }
  if (background >= 0) DeleteSprite(background);
}

}  // namespace

const char* config_label(int id) {
  const ConfigItemRow* it = config_item(id);
  return it ? SJ(it->label) : "";
}

const char* config_help(int id) {
  const ConfigItemRow* it = config_item(id);
  return it ? SJ(it->help) : "";
}

int config_option_of(int id) {
  const ConfigItemRow* it = config_item(id);
  return it ? it->option : NO_OPTION;
}

int config_flag_of(int id) {
  const ConfigItemRow* it = config_item(id);
  return it ? it->flag : NEVER_LISTED;
}

int build_config_list(GameMenu& menu, int list[CONFIG_LIST_MAX]) {
  int n = 0;
  for (const ConfigItemRow& it : CONFIG_ITEMS) {
    if (it.flag == NEVER_LISTED) continue;
    // An unlock flag must be exactly 1 for its item to be listed. Items marked NEVER_LISTED are
    // skipped whatever the flags say.
    if (it.flag != ALWAYS_LISTED && unlocks()[it.flag] != 1) continue;
    list[n++] = it.id;
  }
  // Entries past the last listed one are filled with CONFIG_LIST_END.
  for (int i = n; i < CONFIG_LIST_MAX; ++i) list[i] = CONFIG_LIST_END;
  menu.item_count = n;
  return n;
}

int config_help_y(const char* help) {
  const int lines = (int)wrap_text(HELP_WIDTH, help).size();
  // A help text is placed at HELP_Y unless its wrapped lines would reach within HELP_GAP of the
  // play-count line. In that case it starts higher, by exactly the height needed to stay clear.
  return std::min(HELP_Y, PLAY_COUNT_Y - HELP_GAP - WRAPPED_LINE_HEIGHT * lines);
}

int config_value_size(int x, const char* word) {
  const FontMetrics m = font_metrics(1);
  const int n = (int)std::strlen(word);
  // An empty word takes no room, so it is drawn at full size.
  if (n == 0) return 255;
  // Glyph k is drawn centred at x + k·advance·size/255 + advance/2, its 16-px cell scaled.
  const int room = side_panel::RIGHT_X - PANEL_GAP - x - m.advance / 2;
  const int need = (n - 1) * m.advance + VALUE_CELL / 2;
  // For example, with an advance of 16, a seven-character word needs 6·16 + 8 = 104 px. With 52 px
  // of room, its size is 255·52/104 = 127. The size never drops below 1.
  return need <= room ? 255 : std::max(1, 255 * room / need);
}

void draw_config_value(int y, int id, int value) {
  if (id == OPT_EFFECT_VOLUME || id == OPT_MUSIC_VOLUME) {
    // Both volumes are shown on one 0..15 scale. The effect volume moves in steps of 4 up to 60,
    // and the music volume in steps of 16 up to 240.
    draw_number(VALUE_X1, y, value / (id == OPT_EFFECT_VOLUME ? 4 : 16), 3, 1);
    return;
  }
  int count = 0;
  const char* const* words = value_words(id, &count);
  static const int THREE_X[3] = {292, 340, 436};
  auto x_of = [&](int k) { return count == 3 ? THREE_X[k] : (k == 0 ? VALUE_X1 : VALUE_X2); };
  // The words of a line share one size: the largest at which each ends clear of the panel.
  int size = 255;
  // The smallest size any word needs is used for all of them, so the words of one line keep the
  // same height.
  for (int k = 0; k < count; ++k) size = std::min(size, config_value_size(x_of(k), SJ(words[k])));
  for (int k = 0; k < count; ++k)  // a glyph shrinks about its middle: the line stays put
    draw_text_faded(fonts, x_of(k), y, SJ(words[k]), size, k == value ? 255 : faded_item_opacity(FADED), 1);
}

void change_config_value(int id, int direction) {
  const int option = config_option_of(id);
  if (option < 0) return;
  int32_t& v = config_options[option];
  switch (id) {
    case OPT_EFFECT_VOLUME:
      // The double modulo keeps the value from going negative. Left from 0 gives (−4 % 64 + 64) %
      // 64 = 60, and right from 60 wraps to 0.
      v = ((v + 4 * direction) % 64 + 64) % 64;
      effect_volume = v;
      apply_effect_volume();
      break;
    case OPT_MUSIC_VOLUME:
      // Both music slots get the new volume, so boss music follows the option too.
      v = ((v + 16 * direction) % 256 + 256) % 256;
      music_volume = v;
      SetSoundVolume(music_volume, sound_slots[SLOT_MUSIC]);
      SetSoundVolume(music_volume, sound_slots[SLOT_BOSS_MUSIC]);
      break;
    case OPT_SCREENSHOT: v = ((v + direction) % 3 + 3) % 3; break;
    // Every other option is an on-off toggle, so left and right both flip it.
    default: v = v == 0 ? 1 : 0; break;
  }
}

int config_menu(GameMenu& menu) {
  ConfigScreen screen(menu);
  return screen.run();
}

const char* cg_password() { return Q4_CG_PASSWORD; }

void show_unlock_conditions(GameMenu& m) {
  static const char* const LINES[14] = {
      "ヒスイ・スコアアタック：ノーマルクリア",
      "ソウマ　　　　　　　　：ノーマルをヒスイでノーコンティニュークリア",
      "ノア　　　　　　　　　：ノーマルをソウマでノーコンティニュークリア",
      "ユキナ　　　　　　　　：いずれかの難易度でノーコンティニュークリア",
      "ハードモード　　　　　：得点18,000,000以上",
      "敵スコア表示　　　　　：ボムボーナス1,000,000以上",
      "敵体力ゲージ表示　　　：ノーマルノーコンティニュークリア",
      "スクリーンショット機能：撃ち込み点1,600,000以上",
      "得点表　　　　　　　　：金塊5,000,000以上",
      "おまけ要素取得条件　　：かに勲章100個以上",
      "ステージセレクト　　　：ノーマルをレイナでノーコンティニュークリア",
      "ＣＧ解凍パスワード　　：ノーマルをカイトでノーコンティニュークリア",
      "サウンドモード　　　　：ノーマルをノアでクリア",
      "一部の項目は一定のプレイ時間に達することでも選択可能になります",
  };
  text_screen(m, [] {
    for (int i = 0; i < 14; ++i) draw_wrapped_text(16, 16 + 24 * i, 40, SJ(LINES[i]));
  });
}

void show_cg_password(GameMenu& m) {
  text_screen(m, [] {
    draw_wrapped_text(16, 40, 40, SJ("ＣＧ解凍パスワード"));
    draw_wrapped_text(16, 88, 40, cg_password());
  });
}

bool config_confirm(GameMenu& menu, const char* question) {
  GameMenu q = menu;
  menu_reset(q);
  q.item_count = 2;
  q.item_x = 146;
  menu_set_item(q, 0, SJ("ｲｲｴ"));
  menu_set_item(q, 1, SJ("ﾊｲ"));
  int background = -1;
  load_image_or_warn(&background, "up_data01\\conf_bg.bmp");
  bool answer = false;
  while (!q.done) {
    SetBlendMode(BLEND_ALPHA, 128);
    DrawSpriteRotated(320, 240, 1.0, 0.0, background, 0, 0);
    draw_text(LABEL_X, 0, SJ("ｺﾝﾌｨｸﾞ"), 2);
    SetTextSize(16);
    draw_wrapped_text(146, 300, 22, question);
    menu_draw_items(q, 2);
    menu_release_lock(q);
    if (!q.lock) {
      if (menu_decide(q)) {
        menu_play(q.sound_decide);
        answer = q.cursor == 1;
        q.done = 1;
      } else if (menu_cancel(q)) {
        menu_play(q.sound_decide);
        q.done = 1;
      } else {
        menu_move_vertical(q);
      }
    }
    // The frame that ends the question is not presented; the screen is cleared instead, so the
    // caller draws next on an empty screen.
    if (!q.done) present_frame();
  }
  if (background >= 0) DeleteSprite(background);
  ClearScreen();
  return answer;
}

void change_screen_mode(int windowed) {
  DeleteAllSprites();
  ChangeWindowMode(windowed);
  if (windowed) {
    SetWindowResizable(1);
    SetWindowScale(1.0);
  } else {
    SetScreenMode(640, 480, 16, 60);
  }
  // Clipping is reset to the full 640×480 game area after the mode change.
  SetClipRect(0, 0, 640, 480);
  // Every handle is gone: none may be deleted again (a new sprite could hold its number).
  game_menu.panel_images[0] = game_menu.panel_images[1] = -1;
  frontend_images = {-1, -1, -1};
  // The fonts, common graphics and menu pictures are loaded again into the handles that were just
  // reset.
  load_fonts();
  load_common_graphics();
  menu_load_graphics(game_menu);
}

}  // namespace q4
