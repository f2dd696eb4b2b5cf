/*
 * Builds, stores and checks replay images: a 19-byte header of score, character, category and
 * date, then check fields at bytes 19..32 holding a marker, a check byte, a 24-bit word of frames,
 * layout and options, and a 64-bit state hash. Recording calls replay_write_header and
 * replay_put_check on a buffer before replay_write_slot. Playback uses replay_read_slot, then
 * replay_apply_header and replay_apply_options, which copy the recorded character, category and
 * options into the game's globals. Slot files are found by number through replay_file_name, and a
 * file's header alone decides whether a slot is listed and playable.
 */
#include "records/replay.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/globals.h"
#include "base/options.h"
#include "platform/platform.h"
#include "records/ranking.h"
#include "records/save_files.h"
#include "world/stats.h"

namespace q4 {

namespace {
constexpr uint8_t CHECK_MARK[2] = {'Q', '4'};

uint8_t check_byte(const uint8_t* buffer) {
  uint32_t sum = 0x5A;
  // Covers only the frame word and the hash, not the header or the marker. Each byte enters as
  // sum*31+byte modulo 256, seeded with 0x5A, so the result depends on the byte order.
  for (int i = REPLAY_CHECK + 3; i < REPLAY_FIRST_INPUT; ++i) sum = (sum * 31 + buffer[i]) & 0xFF;
  return (uint8_t)sum;
}

bool header_playable(int character, int category) {
  return character >= 0 && character < PILOT_COUNT && category >= 0 &&
         category < RANK_CATEGORIES;
}
}  // namespace

void replay_file_name(int slot, char out[32]) {
  // The slot is taken modulo 100 and negatives become 0, so the name always has two digits: slot 3
  // gives replay_03.dat.
  std::snprintf(out, 32, "save\\replay_%02d.dat", slot < 0 ? 0 : slot % 100);
}

ReplaySlotInfo decode_replay_header(const uint8_t* bytes, int size) {
  ReplaySlotInfo info;
  // Nothing in a file marks an empty slot: one without a whole header is empty.
  if (!bytes || size < REPLAY_FIRST_INPUT) return info;
  info.present = true;
  info.score = (int32_t)((uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 |
                         (uint32_t)bytes[3] << 24);
  // Single bytes, so character and category are 0..255 and header_playable decides whether they
  // are usable.
  info.character = bytes[REPLAY_CHARACTER];
  info.category = bytes[REPLAY_CATEGORY];
  info.year = bytes[REPLAY_YEAR];
  info.month = bytes[REPLAY_MONTH];
  info.day = bytes[REPLAY_DAY];
  info.playable = header_playable(info.character, info.category);
  return info;
}

void read_replay_slots(ReplaySlotInfo infos[REPLAY_SLOTS]) {
  for (int s = 1; s <= REPLAY_SLOTS; ++s) {
    char name[32];
    replay_file_name(s, name);
    uint8_t header[REPLAY_FIRST_INPUT];
    // Reads only the header bytes of each slot, not its inputs.
    int n = ReadFileBytes(name, header, REPLAY_FIRST_INPUT);
    infos[s - 1] = decode_replay_header(header, n);
  }
}

void replay_write_header(uint8_t* buffer, int score, int character, int category, int year,
                         int month, int day) {
  uint32_t u = (uint32_t)score;
  for (int i = 0; i < 4; ++i) buffer[REPLAY_SCORE + i] = (uint8_t)(u >> (8 * i));
  buffer[REPLAY_CHARACTER] = (uint8_t)character;
  buffer[REPLAY_CATEGORY] = (uint8_t)category;
  // A negative year still gives 0..99: -1 is stored as 99. Month and day are stored as given, cut
  // to one byte.
  buffer[REPLAY_YEAR] = (uint8_t)(((year % 100) + 100) % 100);
  buffer[REPLAY_MONTH] = (uint8_t)month;
  buffer[REPLAY_DAY] = (uint8_t)day;
  std::memset(buffer + REPLAY_FILL, 0xFF, 10);
}

int replay_write_slot(int slot, const uint8_t* buffer) {
  // Slot 0 can be read but not written here.
  if (slot < 1 || slot > REPLAY_SLOTS) return -1;
  char name[32];
  replay_file_name(slot, name);
  return write_save_file(name, buffer, REPLAY_BYTES);
}

int replay_read_slot(int slot, uint8_t* buffer) {
  if (slot < 0 || slot > REPLAY_SLOTS) return -1;
  char name[32];
  replay_file_name(slot, name);
  std::vector<uint8_t> bytes(REPLAY_BYTES, 0);
  // The file is read into a zeroed copy first, so the caller's buffer changes only when the header
  // turns out playable.
  int n = ReadFileBytes(name, bytes.data(), REPLAY_BYTES);
  if (!decode_replay_header(bytes.data(), n).playable) return -1;
  // A short file plays what it holds and then no input, never another game's leftovers.
  std::memcpy(buffer, bytes.data(), REPLAY_BYTES);
  return 0;
}

// Byte 24 holds the frames' top two bits (a replay has at most 215967 frames, 18 bits), then
// the layout in bits 2..3 and the options in bits 4 (story) and 5 (effects); bits 6..7 are 0.
// A first-layout replay has 0 there: its frames fit in 18 bits.
constexpr int FRAME_BITS = 18;
constexpr uint32_t FRAME_MASK = (1u << FRAME_BITS) - 1;
constexpr int LAYOUT_SHIFT = FRAME_BITS, STORY_BIT = FRAME_BITS + 2, EFFECTS_BIT = FRAME_BITS + 3;
// The frames take bits 0..17 (mask 0x3FFFF), the layout bits 18..19, story bit 20 and effects bit
// 21; UNUSED_BITS is bits 22..23.
constexpr uint32_t UNUSED_BITS = 0xFFFFFFu & ~((1u << (EFFECTS_BIT + 1)) - 1);

void replay_put_check(uint8_t* buffer, uint32_t frames, uint64_t state_hash,
                      const ReplayOptions& options) {
  // Frames beyond the maximum are clamped, so they never spill into the layout bits.
  if (frames > (uint32_t)REPLAY_MAX_FRAMES) frames = REPLAY_MAX_FRAMES;
  // Any nonzero story records 1, but effects records 1 only when it equals 1. For example, 1000
  // frames with both options on give 1000 + 262144 + 1048576 + 2097152 = 3408872.
  const uint32_t word = frames | (uint32_t)REPLAY_LAYOUT_OPTIONS << LAYOUT_SHIFT |
                        (uint32_t)(options.story != 0) << STORY_BIT |
                        (uint32_t)(options.effects == 1) << EFFECTS_BIT;
  uint8_t* p = buffer + REPLAY_CHECK;
  p[0] = CHECK_MARK[0];
  p[1] = CHECK_MARK[1];
  for (int i = 0; i < 3; ++i) p[3 + i] = (uint8_t)(word >> (8 * i));
  for (int i = 0; i < 8; ++i) p[6 + i] = (uint8_t)(state_hash >> (8 * i));
  // Written last because the check byte covers the word and hash written just above.
  p[2] = check_byte(buffer);
}

void replay_clear_check(uint8_t* buffer) {
  // Zeroing the marker makes replay_get_check reject the buffer afterwards.
  std::memset(buffer + REPLAY_CHECK, 0, REPLAY_FIRST_INPUT - REPLAY_CHECK);
}

bool replay_get_check(const uint8_t* buffer, ReplayCheck* out) {
  const uint8_t* p = buffer + REPLAY_CHECK;
  if (p[0] != CHECK_MARK[0] || p[1] != CHECK_MARK[1] || p[2] != check_byte(buffer)) return false;
  const uint32_t word = (uint32_t)p[3] | (uint32_t)p[4] << 8 | (uint32_t)p[5] << 16;
  const uint32_t frames = word & FRAME_MASK;
  const int layout = (int)(word >> LAYOUT_SHIFT) & 3;
  // A later layout is not misread as this one: its fields are unknown here.
  if (layout > REPLAY_LAYOUT_OPTIONS || (word & UNUSED_BITS) != 0) return false;
  // A first-layout word must be zero above the frames, so option bits set on it are rejected.
  if (layout == REPLAY_LAYOUT_FIRST && (word >> FRAME_BITS) != 0) return false;
  if (frames > (uint32_t)REPLAY_MAX_FRAMES) return false;
  uint64_t hash = 0;
  for (int i = 0; i < 8; ++i) hash |= (uint64_t)p[6 + i] << (8 * i);
  if (out) {
    *out = ReplayCheck{};
    out->frames = frames;
    out->state_hash = hash;
    out->layout = layout;
    if (layout == REPLAY_LAYOUT_OPTIONS) {
      out->options.story = (int32_t)(word >> STORY_BIT & 1);
      out->options.effects = (int32_t)(word >> EFFECTS_BIT & 1);
    }
  }
  return true;
}

ReplayOptions play_options() {
  ReplayOptions o;
  o.story = config_options[OPT_STORY];
  o.effects = config_options[OPT_EFFECTS];
  return o;
}

void use_play_options(const ReplayOptions& options) {
  config_options[OPT_STORY] = options.story;
  config_options[OPT_EFFECTS] = options.effects;
}

bool replay_apply_options(const uint8_t* buffer) {
  ReplayCheck check;
  // A buffer without valid check fields, or one of the first layout, leaves config_options as they
  // are.
  if (!replay_get_check(buffer, &check) || check.layout != REPLAY_LAYOUT_OPTIONS) return false;
  use_play_options(check.options);
  return true;
}

int replay_apply_header(const uint8_t* buffer) {
  int character = buffer[REPLAY_CHARACTER], category = buffer[REPLAY_CATEGORY];
  // The ship tables are indexed by the character and the stage table by the category.
  if (!header_playable(character, category)) return -1;
  GameStats[CHARACTER] = character;
  GameStats[DIFFICULTY] = category;
  return 0;
}

}  // namespace q4
