// Replays: the header of replay_buffer, the eight slot files, the check fields a replay
// checker verifies and playback set-up. The save and load menus are screens/replay_menus.
#pragma once
#include <cstdint>

#include "base/replay_length.h"  // REPLAY_FIRST_INPUT, REPLAY_MAX_FRAMES

namespace q4 {

// Header bytes of replay_buffer and of every replay file.
constexpr int REPLAY_SCORE = 0;       // 4 bytes, little-endian
constexpr int REPLAY_CHARACTER = 4;
constexpr int REPLAY_CATEGORY = 5;
constexpr int REPLAY_YEAR = 6;        // year modulo 100
constexpr int REPLAY_MONTH = 7;
constexpr int REPLAY_DAY = 8;
constexpr int REPLAY_FILL = 9;        // ten bytes 0xFF
constexpr int REPLAY_CHECK = 19;      // bytes 19..32: the check fields below
constexpr int REPLAY_SLOTS = 8;

// "save\replay_NN.dat"; slot 0 is the attract demo.
void replay_file_name(int slot, char out[32]);

// What the slot list shows of one slot. `present` is false for a missing file or one too
// short to hold a header; `playable` also needs a character 0..5 and a category 0..8.
struct ReplaySlotInfo {
  bool present = false;
  bool playable = false;
  int score = 0, character = 0, category = 0, year = 0, month = 0, day = 0;
};
// Fills infos[0..7] for slots 1..8.
void read_replay_slots(ReplaySlotInfo infos[REPLAY_SLOTS]);
ReplaySlotInfo decode_replay_header(const uint8_t* bytes, int size);

// Bytes 0..18: score, character, category, date, ten 0xFF.
void replay_write_header(uint8_t* buffer, int score, int character, int category, int year,
                         int month, int day);
// Writes the whole buffer to slot 1..8, replacing the file at once: 0, or -1.
int replay_write_slot(int slot, const uint8_t* buffer);
// Reads slot 0..8 into the buffer: 0, or -1 when the slot holds no playable replay (the
// buffer is then untouched). A short file's missing input bytes read as 0 (no input).
int replay_read_slot(int slot, uint8_t* buffer);

// Check fields, bytes 19..32: a marker "Q4", a check byte, the frames played with the
// layout and the options (3 bytes, little-endian) and the final state hash (8 bytes,
// little-endian). The game plays a replay without them all the same.
//
// The options play reads travel with the replay, so that its playback, the checker and the
// ranking server play it as it was played whatever their own save folder holds. Replays of
// the first layout (saved before the options were recorded) carry none: they play with the
// options of the save folder, and their hash also covers the unlock flags.
struct ReplayOptions {
  int32_t story = 1;    // OPT_STORY: 0 off, 1 on (dialogue panels of pilots 0 and 1)
  int32_t effects = 1;  // OPT_EFFECTS: 0 plain, 1 showy (what explosions a stage creates)
  bool operator==(const ReplayOptions& o) const { return story == o.story && effects == o.effects; }
};
enum ReplayLayout : int {
  REPLAY_LAYOUT_FIRST = 0,    // frames and hash only
  REPLAY_LAYOUT_OPTIONS = 1,  // and the options
};
struct ReplayCheck {
  uint32_t frames = 0;
  uint64_t state_hash = 0;
  int layout = REPLAY_LAYOUT_FIRST;
  ReplayOptions options;  // as recorded; the defaults for the first layout
};
// Writes the fields in the current layout.
void replay_put_check(uint8_t* buffer, uint32_t frames, uint64_t state_hash,
                      const ReplayOptions& options);
void replay_clear_check(uint8_t* buffer);
// True when the buffer carries valid check fields of a layout this game knows.
bool replay_get_check(const uint8_t* buffer, ReplayCheck* out);

// The options of config_options that play reads, and putting them back.
ReplayOptions play_options();
void use_play_options(const ReplayOptions& options);
// Playback set-up of the options: a replay that records them puts them into config_options
// (true); one of the first layout, or one without check fields, leaves the player's (false).
bool replay_apply_options(const uint8_t* buffer);

// Playback set-up from the buffer's header: GameStats CHARACTER = byte 4, DIFFICULTY = byte 5
// (the category; the main loop turns 3..8 into a score-attack stage at normal difficulty).
// A header out of range is not played: -1 and GameStats untouched; 0 otherwise.
int replay_apply_header(const uint8_t* buffer);

}  // namespace q4
