// Start-up and the main loop.
#pragma once

#include <string>

#include "app/command_line.h"
#include "world/game_setup.h"

namespace q4 {

// The two marker words of data\q4.dat: all-ages edition, full edition.
extern const char* const EDITION_WORDS[2];
int read_edition();
// Start-up steps up to the start prompt; -1 when the platform cannot start. Closing the
// full-screen question ends the program (status 0). The options may answer the question.
int start_up(const LaunchOptions& options = {});
// The program: start-up, then the main loop for ever; 1 when start-up fails.
int run_game(const LaunchOptions& options = {});
// The language of the texts: `asked` (--lang) for this run, else the one saved in
// save\settings.ini, else the system's. Reads the settings file.
void choose_language(const std::string& asked);
// Plugs the ship, shots, bullets, effects, items, enemies and stage drawing into the stage loop.
void install_game_hooks();
// The start-up of a headless tool or test over a game folder: no question, window or sound
// device, and of the save files only the options and keys are read (nothing is written), from
// save_folder if given, else from the game folder's save. With render_pixels the frames are
// drawn into pixels as well (for measuring what the screen shows).
int start_up_headless(const char* game_folder, const char* save_folder = nullptr,
                      bool render_pixels = false);
// One pass of the main loop: title, selections or playback, the run, and after a live game
// the options file, results, ranking and replay offer.
void main_loop_once();
// The run: stages one after another with clear and continue until run_over.
void play_run();

}  // namespace q4
