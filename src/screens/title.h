// The title menu: the first screen of every pass of the main loop.
#pragma once

#include "screens/menu.h"

namespace q4 {

// What the title hands back to the main loop.
enum TitleChoice : int {
  TITLE_START_GAME = 1,  // difficulty, character and stage selection follow
  // Play back replay_buffer: the replay load menu or the attract demo has filled it and put
  // its header's character (byte 4) and category (byte 5) into GameStats CHARACTER and
  // DIFFICULTY; a category of 3..8 is a score-attack stage at normal difficulty.
  TITLE_PLAY_REPLAY = 2,
};

// Screens the title opens. Each takes the shared menu and returns its value; only the replay
// load menu's value is used (TITLE_PLAY_REPLAY ends the title). An empty entry returns at
// once. Defaults: the replay load menu, the config menu, the ranking menu, the upload, the
// manual.
using MenuScreen = int (*)(GameMenu&);
struct TitleScreens {
  MenuScreen replay_load;
  MenuScreen config;
  MenuScreen ranking;
  MenuScreen upload;
  MenuScreen manual;
};
extern TitleScreens title_screens;

constexpr int TITLE_ITEMS = 7;
constexpr int ATTRACT_IDLE_FRAMES = 480;  // the demo starts on the frame after this many idle
constexpr const char* ATTRACT_DEMO_FILE = "save\\replay_00.dat";

// Returns TITLE_START_GAME or TITLE_PLAY_REPLAY; "ｵｼﾏｲ" ends the program with status 0.
int run_title_menu(GameMenu& menu = game_menu);

// Reads the demo into replay_buffer (a missing or short file leaves the unread bytes as they
// were) and, when its header names a character 0..5 and a category 0..8, puts them into
// GameStats and returns true. A header out of range is not played: false, GameStats as it was.
bool load_attract_demo();

}  // namespace q4
