// Shared by the SDL files of the platform layer only (video, input, text, message boxes).
#pragma once
#include <SDL.h>

namespace q4::plat {

// The game window, nullptr before InitPlatform and when headless.
SDL_Window* main_window();
// The renderer drawing the 640 x 480 logical screen (nullptr when nothing is rendered, as in a
// plain headless run); the system text draws with it too.
SDL_Renderer* renderer();

// Starts SDL video on a display the player can see: only a driver showing on the configured
// display is taken (any driver when one is named with SDL_VIDEODRIVER), and a display that
// does not answer is tried again for about 2.5 s. 0, or -1 once the reason is on stderr.
int start_video();

// Input-mask bits of a keyboard state array (indexed by SDL scancode, as SDL_GetKeyboardState).
int keyboard_mask(const Uint8* keys, int key_count);
// Directions of an analogue stick (SDL axis values, y grows downward), with the dead zone.
int stick_mask(int x, int y);
// Input-mask bits of a game controller's buttons, given which SDL buttons are held.
int controller_button_mask(bool (*held)(void* ctx, SDL_GameControllerButton button), void* ctx);
// The SDL scancode behind one of the game's (PC set 1) scan codes; SDL_SCANCODE_UNKNOWN if none.
SDL_Scancode scancode_of(int scan_code);

// Controller hot-plugging, fed from the event pump.
void input_start();
void input_stop();
void input_event(const SDL_Event& event);

}  // namespace q4::plat
