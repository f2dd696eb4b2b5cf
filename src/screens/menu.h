// The one menu object every front-end screen shares, its item renderer and input rules.
#pragma once
#include <string>

namespace q4 {

constexpr int MENU_MAX_ITEMS = 32;
constexpr int MENU_LABEL_BYTES = 64;  // Shift-JIS bytes of a label, terminator included

// Input bits the menus look at.
constexpr int MENU_ANY_INPUT = 0xFFF;  // directions and the eight buttons
constexpr int MENU_BUTTONS = 0xFF0;    // the eight buttons

struct GameMenu {
  int item_count;
  int item_x;
  int base_y;
  int lock;   // 1: nothing reacts until every direction and button is released
  int input;  // mask read this frame
  int done;
  int idle;   // frames for time-outs and the attract demo
  int cursor;
  int result;
  int alpha_selected;
  int alpha_normal;
  int row_height;
  int alpha_target[256];
  int alpha_now[256];
  char items[MENU_MAX_ITEMS][MENU_LABEL_BYTES];
  char draw_buffer[MENU_LABEL_BYTES];
  int sound_cursor;
  int sound_decide;
  int panel_images[2];
};
extern GameMenu game_menu;

// Whole pictures the front-end screens draw behind their items.
struct FrontendImages {
  int title;       // data\title.bmp
  int logo;        // data\rogo.bmp
  int selection;   // data\title_03.bmp, behind the selection and replay screens
};
extern FrontendImages frontend_images;

// Start-up, after the sound effects are loaded: the cursor and decide sounds (slots 1 and 3).
void menu_take_sounds(GameMenu& menu = game_menu);
// Start-up and after every screen-mode change: the side panels and the front-end pictures.
// A missing file leaves its handle at -1, which draws nothing.
void menu_load_graphics(GameMenu& menu = game_menu);

void menu_reset(GameMenu& menu);
// Copies a label into item i, cut to fit; an index outside the table is ignored.
void menu_set_item(GameMenu& menu, int i, const char* label);
// Draws the labels (bottom-aligned, ending at y = 448) and the side panels, then reads the
// input into menu.input.
void menu_draw_items(GameMenu& menu, int font);
void menu_draw_panels(const GameMenu& menu);  // and the button help
// With the button-help option, a line at the foot of the screen naming the decide and cancel
// buttons as the keys are bound ("Z / PAD A OK   X / PAD B Back"); every screen that waits for
// a button draws it, those with side panels through menu_draw_panels.
constexpr int BUTTON_HELP_X = 128, BUTTON_HELP_Y = 462;
std::string button_help_line();
void draw_button_help();
// A whole picture centred on the screen at full opacity.
void menu_draw_background(int image);

// ---- input conventions ----
// Clears the lock once nothing is held.
void menu_release_lock(GameMenu& menu);
// The bound decide (key_config entry 0) or cancel (entry 1) button is the only button held;
// directions may be held too.
bool menu_decide(const GameMenu& menu);
bool menu_cancel(const GameMenu& menu);
// Down/up (or right/left) step the cursor with wrap-around, play the cursor sound and lock.
// Returns true when the cursor moved.
bool menu_move_vertical(GameMenu& menu);
bool menu_move_horizontal(GameMenu& menu);
// Stop, then play from the top in the background.
void menu_play(int sound_handle);

}  // namespace q4
