/*
 * A music player menu. Each frame it lists the seventeen TRACKS labels, marks the cursor row with
 * ">", and on decide either plays the item's track or, for the last item, leaves. The TRACKS table
 * ties each label to a music index, and sound_mode_track and sound_mode_label guard its range.
 */
#include "screens/sound_mode.h"

#include "base/present.h"
#include "base/sound.h"
#include "platform/platform.h"
#include "platform/sjis.h"

namespace q4 {

namespace {
struct Track {
  const char* label;
  int track;
};
// Stage tracks are consecutive indices from MUSIC_STAGE_1. The track -1 marks the leaving item.
const Track TRACKS[SOUND_MODE_ITEMS] = {
    {"タイトル", MUSIC_TITLE},       {"クリア", MUSIC_CLEAR},
    {"コンティニュー", MUSIC_CONTINUE}, {"キャラ選択", MUSIC_SELECT},
    {"ゲームオーバー", MUSIC_GAME_OVER}, {"ストーリー", MUSIC_STORY},
    {"エンディング", MUSIC_ENDING},   {"スタッフロール", MUSIC_STAFF},
    {"ボス", MUSIC_BOSS},             {"１面", MUSIC_STAGE_1},
    {"２面", MUSIC_STAGE_1 + 1},      {"３面", MUSIC_STAGE_1 + 2},
    {"４面", MUSIC_STAGE_1 + 3},      {"５面", MUSIC_STAGE_1 + 4},
    {"６面", MUSIC_STAGE_1 + 5},      {"最終ボス", MUSIC_FINAL_BOSS},
    {"戻る", -1},
};
}  // namespace

int sound_mode_track(int item) {
  return item >= 0 && item < SOUND_MODE_ITEMS ? TRACKS[item].track : -1;
}

const char* sound_mode_label(int item) {
  return item >= 0 && item < SOUND_MODE_ITEMS ? SJ(TRACKS[item].label) : "";
}

int sound_mode_menu(GameMenu& m) {
  menu_reset(m);
  m.item_count = SOUND_MODE_ITEMS;
  m.item_x = 146;
  m.base_y = 64;
  // Rows are 20 pixels apart at text size 16, and the size is not restored on leaving.
  SetTextSize(16);
  while (!m.done) {
    menu_draw_background(frontend_images.selection);
    draw_text(146, 0, SJ("ｻｳﾝﾄﾞﾓｰﾄﾞ"), 2);
    for (int i = 0; i < SOUND_MODE_ITEMS; ++i)
      draw_wrapped_text(146, m.base_y + 20 * i, 20, sound_mode_label(i));
    draw_text(130, m.base_y + 20 * m.cursor, ">", 1);
    menu_draw_panels(m);
    m.input = ReadInputMask();
    menu_release_lock(m);
    if (!m.lock) {
      if (menu_decide(m)) {
        menu_play(m.sound_decide);
        m.lock = 1;
        const int track = sound_mode_track(m.cursor);
        // Only the item with track -1 ends the loop; any other decide keeps the menu open.
        if (track < 0)
          m.done = 1;
        else
          play_music(track);
      } else {
        menu_move_vertical(m);
      }
    }
    // The leaving frame is not presented.
    if (!m.done) present_frame();
  }
  // Returns 2 whichever way the menu ends.
  return 2;
}

}  // namespace q4
