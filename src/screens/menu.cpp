/*
 * Holds the menu state every front-end screen shares, with the helpers that draw its items and
 * test its input. A screen calls menu_reset and fills labels with menu_set_item. Each frame it
 * then calls menu_draw_items, which draws and reads input into the shared object, then
 * menu_release_lock, then the decide, cancel and move tests. The screens act on those tests only
 * while the lock is clear, and each move sets the lock again. Sound handles are taken from the
 * shared sound slots, and pictures are loaded by menu_load_graphics, which frees any earlier
 * handle first.
 */
#include "screens/menu.h"

#include <cstring>
#include <string>

#include "base/mathutil.h"
#include "base/options.h"
#include "base/present.h"
#include "base/sound.h"
#include "platform/catalogue.h"
#include "platform/platform.h"
#include "world/assets.h"
#include "world/side_panel.h"

namespace q4 {

// Sound and panel handles start at -1, which the code treats as no sprite, so the first
// menu_load_graphics deletes nothing.
GameMenu game_menu = [] {
  GameMenu m{};
  m.sound_cursor = m.sound_decide = -1;
  m.panel_images[0] = m.panel_images[1] = -1;
  return m;
}();

// All three pictures start unloaded; replace_image deletes only non-negative handles.
FrontendImages frontend_images{-1, -1, -1};

namespace {
constexpr int SLOT_CURSOR = 1;
constexpr int SLOT_DECIDE = 3;

// Frees the picture already held in *handle before loading the new file into it, so a reload does
// not keep the old sprite alive.
void replace_image(int* handle, const char* file) {
  if (*handle >= 0) DeleteSprite(*handle);
  load_image_or_warn(handle, file);
}

// The menus compare against a binding; a binding of 0 would match "no button held" and make
// every idle frame a decide, so such an entry never matches.
bool bound_button_alone(int input, int binding) {
  // Example: with binding 0x10, input 0x11 (a direction plus the button) masks to 0x10 and
  // matches, while 0x30 (a second button) does not.
  return binding != 0 && (input & MENU_BUTTONS) == binding;
}
}  // namespace

void menu_take_sounds(GameMenu& menu) {
  menu.sound_cursor = sound_slots[SLOT_CURSOR];
  menu.sound_decide = sound_slots[SLOT_DECIDE];
}

void menu_load_graphics(GameMenu& menu) {
  for (int& h : menu.panel_images) {
    if (h >= 0) DeleteSprite(h);
    h = -1;
  }
  // A nonzero result means the halves are unavailable; the probe sprite is discarded at once and
  // both panel handles stay at -1.
  if (load_side_panel_halves(menu.panel_images) != 0) {
    int probe = -1;
    load_image_or_warn(&probe, side_panel::PICTURE);  // reports the missing file once
    if (probe >= 0) DeleteSprite(probe);
  }
  replace_image(&frontend_images.title, "data\\title.bmp");
  replace_image(&frontend_images.logo, "data\\rogo.bmp");
  replace_image(&frontend_images.selection, "data\\title_03.bmp");
}

void menu_reset(GameMenu& menu) {
  menu.lock = 1;
  menu.input = 0;
  menu.done = 0;
  menu.idle = 0;
  menu.cursor = 0;
  menu.result = 0;
  menu.alpha_selected = 255;
  // The unselected opacity comes from faded_item_opacity, so it need not be 96 itself.
  menu.alpha_normal = faded_item_opacity(96);
  menu.row_height = 20;
  // Every fade starts at 64, so items fade in from dim on the first frames after a reset.
  for (int i = 0; i < 256; ++i) menu.alpha_target[i] = menu.alpha_now[i] = 64;
}

void menu_set_item(GameMenu& menu, int i, const char* label) {
  if (i < 0 || i >= MENU_MAX_ITEMS) return;
  // strncpy does not terminate a label of MENU_LABEL_BYTES - 1 bytes or more, so the last byte is
  // zeroed by hand; a null label becomes empty.
  std::strncpy(menu.items[i], label ? label : "", MENU_LABEL_BYTES - 1);
  menu.items[i][MENU_LABEL_BYTES - 1] = 0;
}

void menu_draw_panels(const GameMenu& menu) {
  SetBlendMode(BLEND_ALPHA, 255);
  for (int half = 0; half < 2; ++half)
    DrawSpriteRotated(side_panel::CENTRE_X[half], side_panel::CENTRE_Y, 1.0, 0.0, menu.panel_images[half], 1, 0);
  draw_button_help();
}

std::string button_help_line() {
  // binding & -binding keeps only the lowest set bit, so a binding of several buttons is named by
  // its lowest one: 0x30 is named as 0x10.
  auto name = [](int binding) { return std::string(InputBitName(binding & -binding)); };
  return name(key_config[0]) + " " + TR("options", "ｹｯﾃｲ") + "   " + name(key_config[1]) + " " +
         TR("options", "ﾓﾄﾞﾙ");
}

void draw_button_help() {
  if (!comfort.button_help) return;
  SetBlendMode(BLEND_ALPHA, 255);
  draw_text(BUTTON_HELP_X, BUTTON_HELP_Y, button_help_line().c_str(), 0);
}

void menu_draw_background(int image) {
  SetBlendMode(BLEND_ALPHA, 255);
  DrawSpriteRotated(320, 240, 1.0, 0.0, image, 0, 0);
}

void menu_draw_items(GameMenu& menu, int font) {
  // A count outside the label table would read past it.
  int n = clamp(0, menu.item_count, MENU_MAX_ITEMS);
  int spacing = font == 2 ? 32 : 16;
  // Only the first n targets are reset and the cursor row raised; the fade loop below moves only
  // the first 16 entries.
  for (int i = 0; i < n; ++i) menu.alpha_target[i] = menu.alpha_normal;
  if (menu.cursor >= 0 && menu.cursor < 256) menu.alpha_target[menu.cursor] = menu.alpha_selected;
  for (int i = 0; i < 16; ++i) {
    // Each frame moves 16 toward the target, then clamps into [alpha_normal, alpha_selected]; with
    // alpha_normal 96, rising to 255 takes 10 frames, the last step clamped from 256.
    menu.alpha_now[i] += 16 * sign(menu.alpha_target[i] - menu.alpha_now[i]);
    menu.alpha_now[i] = clamp(menu.alpha_normal, menu.alpha_now[i], menu.alpha_selected);
  }
  for (int i = 0; i < n; ++i) {
    std::memcpy(menu.draw_buffer, menu.items[i], MENU_LABEL_BYTES);
    menu.draw_buffer[MENU_LABEL_BYTES - 1] = 0;
    // Rows are bottom-aligned: with font 2 (spacing 32) and 3 items, row 0 sits at 480 - 32 - 96 =
    // 352 and the last row at 416.
    int y = 480 - 32 - spacing * n + spacing * i;
    draw_text_faded(fonts, menu.item_x, y, menu.draw_buffer, 255, menu.alpha_now[i], font);
  }
  menu_draw_panels(menu);
  // Input is read after drawing, so callers test menu.input for the frame just drawn.
  menu.input = ReadInputMask();
}

void menu_release_lock(GameMenu& menu) {
  // The lock clears only on a frame with no direction or button bit set; bits above 0xFFF do not
  // matter.
  if ((menu.input & MENU_ANY_INPUT) == 0) menu.lock = 0;
}

bool menu_decide(const GameMenu& menu) { return bound_button_alone(menu.input, key_config[0]); }
bool menu_cancel(const GameMenu& menu) { return bound_button_alone(menu.input, key_config[1]); }

namespace {
bool step_cursor(GameMenu& menu, bool forward, bool back) {
  int n = menu.item_count;
  if (n <= 0 || (!forward && !back)) return false;
  // Adding n before the modulo keeps a backward step non-negative: with 5 items, cursor 0 going
  // back gives (5 + 0 - 1) % 5 = 4. Forward wins when both directions are held.
  menu.cursor = forward ? (n + menu.cursor + 1) % n : (n + menu.cursor - 1) % n;
  if (menu.cursor < 0) menu.cursor = 0;  // a cursor left far outside the list by a caller
  menu_play(menu.sound_cursor);
  // The lock makes one press move one step; it stays set until menu_release_lock sees everything
  // released.
  menu.lock = 1;
  return true;
}
}  // namespace

bool menu_move_vertical(GameMenu& menu) {
  return step_cursor(menu, menu.input & PAD_DOWN, menu.input & PAD_UP);
}

bool menu_move_horizontal(GameMenu& menu) {
  return step_cursor(menu, menu.input & PAD_RIGHT, menu.input & PAD_LEFT);
}

void menu_play(int sound_handle) {
  // Stopping first makes every call start the sound from its beginning.
  StopSoundHandle(sound_handle);
  PlaySoundHandle(sound_handle, PLAY_ONCE, 1);
}

}  // namespace q4
