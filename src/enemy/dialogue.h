// In-stage overlays: the warning strip and cut-in pictures of a boss's arrival, and the
// dialogue panels that halt the game until the player presses a button.
#pragma once
#include <cstdint>

namespace q4 {

constexpr int MESSAGE_RECORDS = 32;
enum MessageKind : int { MESSAGE_STRIP = 0, MESSAGE_PICTURE = 1, MESSAGE_PANEL = 16 };

struct MessageRecord {
  int32_t x, y, vx, dir, vy, target_y;
  int32_t active, step, wait, kind, alpha, scale, spin, picture, frame, mirror, age;
  int32_t face_set, face_frame, face_side;
  const char* lines[4];  // UTF-8 rows of the dialogue table (nullptr: empty row)
};
extern MessageRecord message_pool[MESSAGE_RECORDS];

// One entry of the dialogue table.
struct DialogueLine {
  const char* rows[4];
  int face_set, face_frame, face_side;  // face_side is also the panel's direction
};
// Line `line` of `character`; nullptr for a character or line without text.
const DialogueLine* dialogue_line(int character, int line);
// A panel's rows as drawn: Shift-JIS in the player's language (a translation is the whole
// panel, its rows separated by line ends, context "dialogue"); nullptr for an empty row.
void shown_dialogue_rows(const char* const rows[4], const char* out[4]);
// The line numbers bosses ask for, in order.
extern const int dialogue_line_numbers[53];

// Mode 0: the warning strip (six records); 1 and 2: boss picture `picture` high or low;
// 3: the set-0 picture at the bottom.
void announce(int mode, int picture);
// A dialogue panel with `line` of the player's character; side < 0 comes in from above,
// > 0 from below. Nothing is shown with the story option off (characters 0, 1) or for a
// character without text (2..5).
void show_line(int side, int line);
void update_messages();
void draw_messages();
void reset_messages();

// Sound slot of a panel or picture coming to rest.
constexpr int SLOT_MESSAGE_STOP = 25;

}  // namespace q4
