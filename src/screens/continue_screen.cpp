/*
 * Shows the continue question with a ten-second countdown and the remaining credits. The outcome
 * goes back through the menu's result field. offer_continue decides whether to ask at all, then
 * applies the choice: it spends a credit and resets the run, or it ends the run.
 */
#include "screens/continue_screen.h"

#include "base/globals.h"
#include "base/present.h"
#include "base/sound.h"
#include "platform/sjis.h"
#include "world/assets.h"
#include "world/game_setup.h"
#include "world/stage.h"
#include "world/stats.h"

namespace q4 {

int continue_screen(GameMenu& m) {
  menu_reset(m);
  m.item_count = 2;
  m.item_x = 146;
  m.base_y = 240;
  menu_set_item(m, 0, "Yes");
  menu_set_item(m, 1, "No");

  while (!m.done) {
    menu_draw_background(common_images.card);
    draw_text(146, 176, "Continue", 2);
    // The countdown shows whole seconds left. At idle 0 it shows 10, and at idle 59 it shows 9.
    draw_number(146 + 208, 176, (CONTINUE_FRAMES - m.idle) / 60, 2, 2);
    draw_text(146, 448, "Credit", 2);
    draw_number(146 + 156, 448, GameStats[CREDITS], 3, 2);
    menu_draw_items(m, 2);
    if (!m.lock) {
      if (menu_decide(m)) {
        menu_play(m.sound_decide);
        m.lock = 1;
        // "Yes" with no credits left only locks the menu; the screen stays open until the player
        // chooses "No" or the time runs out.
        if (m.cursor == 0 && GameStats[CREDITS] > 0) {
          m.result = CONTINUE_YES;
          m.done = 1;
        } else if (m.cursor == 1) {
          m.result = CONTINUE_GIVE_UP;
          m.done = 1;
        }
      } else {
        menu_move_vertical(m);
      }
    }
    // The lock is released after the input is handled, so a decide is never acted on in the same
    // frame as a release.
    menu_release_lock(m);
    // The countdown keeps running while the player moves the cursor, so only a choice stops it.
    if (!m.done && ++m.idle >= CONTINUE_FRAMES) {
      m.result = CONTINUE_GIVE_UP;
      m.done = 1;
    }
    present_frame();
  }
  return m.result;
}

int offer_continue(GameMenu& m) {
  // A playback has no one to ask, and score attack is one stage, one life stock.
  if (score_attack_stage != 0 || replay_playback != 0) {
    run_over = 1;
    return CONTINUE_GIVE_UP;
  }
  play_music(MUSIC_CONTINUE);
  const int choice = continue_screen(m);
  if (choice == CONTINUE_YES) {
    play_stage_music(stage_id);
    // The stage music starts again before the credit is spent and the run is reset for the same
    // stage.
    GameStats[CREDITS] -= 1;
    GameStats[CONTINUED] += 1;
    reset_run();
  } else {
    run_over = 1;
  }
  return choice;
}

}  // namespace q4
