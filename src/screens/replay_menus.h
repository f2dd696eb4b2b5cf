// The replay menus: the slot list, the save offer after a live game, the load menu of the title.
#pragma once

#include "records/replay.h"

namespace q4 {

struct GameMenu;

// Draws the slot list beside the menu items (slot s on the row of item s).
void draw_replay_slots(const GameMenu& menu, const ReplaySlotInfo infos[REPLAY_SLOTS]);
// After a live game without continues: "No" or a slot; the header takes the game's score,
// character and category and today's date. Returns 0.
int replay_save_menu(GameMenu& menu);
// From the title: 2 when a replay was loaded into replay_buffer and set up, 0 otherwise.
int replay_load_menu(GameMenu& menu);

}  // namespace q4
