// After a game over: the offer to continue.
#pragma once

#include "screens/menu.h"

namespace q4 {

enum ContinueChoice : int { CONTINUE_YES = 1, CONTINUE_GIVE_UP = 2 };
constexpr int CONTINUE_FRAMES = 600;  // ten seconds, then the game is given up

// The "Yes"/"No" screen over the countdown and the credits left. It takes input only once
// every button has been released; "Yes" without credits does nothing. Returns
// CONTINUE_YES or CONTINUE_GIVE_UP (also on the time-out). Changes nothing else.
int continue_screen(GameMenu& menu = game_menu);

// After a stage ended without a clear. Score attack and playbacks end the run at once
// (run_over = 1). Otherwise the continue music and continue_screen: on "Yes" the stage's
// music again, credits − 1, continued + 1 and reset_run (run_over is 0: the main loop sets
// the same stage up again); on "No" or the time-out run_over = 1. Returns the choice.
int offer_continue(GameMenu& menu = game_menu);

}  // namespace q4
