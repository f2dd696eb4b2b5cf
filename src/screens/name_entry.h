// The name entry's rules, kept apart from its drawing so they can be driven frame by frame.
#pragma once
#include <string>

namespace q4 {

struct NameEntryState {
  std::string name;
  int cursor = 45;  // the end cell
  int delay = 30;   // frames of input ignored
  bool finished = false;
  int scale[48];    // 255 = 1.0
  int opacity[48];
};

// What a frame asks the screen to play.
enum NameEntrySound : int { NAME_SOUND_NONE = 0, NAME_SOUND_CURSOR = 1, NAME_SOUND_DECIDE = 2 };

// Starting state from the player's name (cut to eight characters of the set).
NameEntryState name_entry_start(const std::string& player_name);
// One frame: the delay, then moves, decide (bit `decide_bit`) or cancel (bit `cancel_bit`),
// then the cells' scale and opacity. Returns the sounds of the frame as a bit set.
int name_entry_step(NameEntryState& s, int input, int decide_bit, int cancel_bit);
// The stored name: a forbidden one becomes "Nanasi".
std::string name_entry_result(const std::string& name);
// Draws one frame of the screen (title, name, the grid of cells).
void name_entry_draw(const NameEntryState& s);

}  // namespace q4
