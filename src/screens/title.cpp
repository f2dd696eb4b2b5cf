#include "screens/title.h"

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/present.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "platform/sjis.h"
#include "screens/config_menu.h"
#include "screens/manual.h"
#include "screens/ranking_screens.h"
#include "screens/replay_menus.h"
#include "world/stats.h"

namespace q4 {

TitleScreens title_screens{replay_load_menu, config_menu, ranking_menu_screen, upload_screen,
                           show_manual};

namespace {
enum TitleItem : int { ITEM_START, ITEM_REPLAY, ITEM_CONFIG, ITEM_RANKING, ITEM_UPLOAD,
                       ITEM_MANUAL, ITEM_EXIT };

constexpr int LOGO_START = 256;
constexpr const char* CREDIT_LINE = "(C)2007 Holvenark";

void title_setup(GameMenu& m) {
  menu_reset(m);
  m.item_count = TITLE_ITEMS;
  m.item_x = 146;
  const char* labels[TITLE_ITEMS] = {SJ("ｽﾀｰﾄ"),          SJ("ﾘﾌﾟﾚｲ"), SJ("ｺﾝﾌｨｸﾞ"),
                                     SJ("ﾗﾝｷﾝｸﾞ"),        SJ("ﾊｲｽｺｱ ｱｯﾌﾟﾛｰﾄﾞ"),
                                     SJ("ﾏﾆｭｱﾙ"),         SJ("ｵｼﾏｲ")};
  for (int i = 0; i < TITLE_ITEMS; ++i) menu_set_item(m, i, labels[i]);
}

// The logo slides in from the left while an enlarged copy fades in over it.
void draw_logo(int n) {
  int x = 512 - n * n / 180;
  SetBlendMode(BLEND_ALPHA, clamp(0, 256 - n, 255));
  DrawSpriteRotated(x, 416, (2 * n + 256) / 256.0, 0.0, frontend_images.logo, 1, 0);
  SetBlendMode(BLEND_ALPHA, 255);
  DrawSpriteRotated(x, 416, 1.0, 0.0, frontend_images.logo, 1, 0);
}

int open_screen(MenuScreen screen, GameMenu& m) { return screen ? screen(m) : 0; }
}  // namespace

bool load_attract_demo() {
  ReadFileBytes(ATTRACT_DEMO_FILE, replay_buffer, REPLAY_BYTES);
  // Same header rule as a loaded slot: a damaged demo never reaches the main loop's tables.
  return replay_apply_header(replay_buffer) == 0;
}

int run_title_menu(GameMenu& m) {
  attract_demo = 0;
  title_setup(m);
  int logo = LOGO_START;
  while (!m.done) {
    menu_draw_background(frontend_images.title);
    menu_draw_items(m, 2);
    if (logo > 0) logo -= 4;
    draw_logo(logo);
    draw_text(430, 464, CREDIT_LINE, 1);

    menu_release_lock(m);
    if (m.input != 0) m.idle = 0;
    if (!m.lock) {
      if (menu_decide(m)) {
        menu_play(m.sound_decide);
        m.lock = 1;
        int item = m.cursor;
        int value = 0;
        switch (item) {
          case ITEM_START: value = TITLE_START_GAME; break;
          case ITEM_REPLAY: value = open_screen(title_screens.replay_load, m); break;
          case ITEM_CONFIG: open_screen(title_screens.config, m); break;
          case ITEM_RANKING: open_screen(title_screens.ranking, m); break;
          case ITEM_UPLOAD: open_screen(title_screens.upload, m); break;
          case ITEM_MANUAL: open_screen(title_screens.manual, m); break;
          case ITEM_EXIT: exit_program(0);
        }
        // Sub-screens reuse the menu object: rebuild the title, cursor back on "ｽﾀｰﾄ".
        title_setup(m);
        if (item == ITEM_START) {
          m.result = value;
          m.done = 1;
        } else {
          if (item == ITEM_REPLAY && value == TITLE_PLAY_REPLAY) {
            m.result = value;
            m.done = 1;
          }
          // A sub-screen has presented its own frames: what is drawn of this one is stale, so
          // start afresh (or leave) rather than present it.
          ClearScreen();
          continue;
        }
      } else {
        menu_move_vertical(m);
      }
    }

    if (!m.done) {
      ++m.idle;
      if (m.idle > ATTRACT_IDLE_FRAMES) {
        if (load_attract_demo()) {
          attract_demo = 1;
          m.result = TITLE_PLAY_REPLAY;
          m.done = 1;
        } else {
          m.idle = 0;
        }
      }
    }
    present_frame();
  }
  return m.result;
}

}  // namespace q4
