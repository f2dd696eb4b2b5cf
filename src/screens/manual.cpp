/*
 * Shows the manual pictures one after another, each centred at full opacity. A page is loaded,
 * held on screen until a fresh press, and freed before the next page loads.
 */
#include "screens/manual.h"

#include "base/present.h"
#include "platform/platform.h"

namespace q4 {

const char* const MANUAL_FILES[MANUAL_PAGES] = {"data\\manual.bmp", "data\\manual_02.bmp"};

int show_manual(GameMenu& m) {
  for (int page = 0; page < MANUAL_PAGES; ++page) {
    int picture = -1;
    load_image_or_warn(&picture, MANUAL_FILES[page]);
    auto draw = [&] {
      SetBlendMode(BLEND_ALPHA, 255);
      DrawSpriteRotated(320, 240, 1.0, 0.0, picture, 0, 0);
    };
    if (page == 0) {
      for (int frame = 0; frame < MANUAL_QUIET_FRAMES; ++frame) {
        draw();
        present_frame();
      }
    }
    bool released = false;
    for (;;) {
      draw();
      m.input = ReadInputMask();
      // A press counts only after a frame with nothing held, so a key still down from the previous
      // page cannot turn this one too.
      if ((m.input & MENU_ANY_INPUT) == 0) released = true;
      if (released && m.input != 0) {
        menu_play(m.sound_decide);
        break;
      }
      present_frame();
    }
    if (picture >= 0) DeleteSprite(picture);
  }
  ClearScreen();
  return 0;
}

}  // namespace q4
