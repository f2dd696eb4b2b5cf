#include "screens/cg_viewer.h"

#include <cstdio>

#include "base/present.h"
#include "base/sound.h"
#include "platform/platform.h"
#include "screens/menu.h"

namespace q4 {

namespace {
constexpr int SLOT_CG_CLOSE = 5;
}

int cg_picture_number(int stage, int difficulty) {
  if (stage < 1 || stage > 6 || difficulty < 0 || difficulty > 1) return 0;
  return 2 * stage - 1 + difficulty;
}

const char* cg_picture_file(int number) {
  static char names[CG_PICTURES + 1][24];
  if (number < 1 || number > CG_PICTURES) return "";
  std::snprintf(names[number], sizeof names[number], "data\\cg_c_%02d.bmp", number);
  return names[number];
}

void show_cg_reward(int index) {
  if (index < 1 || index > CG_PICTURES) return;
  int picture = -1;
  load_image_or_warn(&picture, cg_picture_file(index));
  bool released = false;
  GameMenu probe{};  // only its input: the decide test of the menus
  for (int frame = 0; frame < CG_VIEWER_FRAMES; ++frame) {
    SetBlendMode(BLEND_ALPHA, 255);
    DrawSpriteRotated(320, 240, 1.0, 0.0, picture, 0, 0);
    probe.input = ReadInputMask();
    // Decide held from the tally does not skip the picture: it must be let go first.
    if ((probe.input & MENU_ANY_INPUT) == 0) released = true;
    draw_button_help();
    present_frame();
    if (released && menu_decide(probe)) {
      play_effect(SLOT_CG_CLOSE);
      break;
    }
  }
  if (picture >= 0) DeleteSprite(picture);
}

void cg_viewer(int stage, int difficulty) { show_cg_reward(cg_picture_number(stage, difficulty)); }

}  // namespace q4
