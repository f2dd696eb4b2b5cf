// For tests of replays beside a save folder: save/config.dat written as the game writes it, and
// the check fields of the first layout, as games before the options travelled wrote them.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "base/options.h"

namespace q4test {

// The check byte of bytes 22..32, byte 21.
inline void put_check_byte(uint8_t* buffer) {
  uint32_t sum = 0x5A;
  for (int i = 22; i < 33; ++i) sum = (sum * 31 + buffer[i]) & 0xFF;
  buffer[21] = (uint8_t)sum;
}

// Options, play time, play counts, unlock flags: the given story and effects options, the
// other options at their defaults, some play time and play counts, and every unlock flag set
// or none.
inline void write_config_file(const std::filesystem::path& save, int story, int effects,
                              bool every_unlock) {
  int32_t words[32 + 2 + 8 + 16] = {};
  words[q4::OPT_STORY] = story;
  words[q4::OPT_MUSIC_MODE] = 1;
  words[q4::OPT_EFFECT_VOLUME] = 32;
  words[q4::OPT_MUSIC_VOLUME] = 192;
  words[q4::OPT_EFFECTS] = effects;
  words[32] = 1234, words[33] = 56;
  for (int c = 0; c < 8; ++c) words[34 + c] = 10 + c;
  for (int f = 0; f < 16; ++f) words[42 + f] = every_unlock ? 1 : 0;
  std::filesystem::create_directories(save);
  std::ofstream out(save / "config.dat", std::ios::binary);
  out.write((const char*)words, sizeof words);
}

// Bytes 19..32 of the first layout: "Q4", the check byte over bytes 22..32, the frames (three
// bytes) and the hash (eight bytes), all little-endian.
inline void put_first_layout_check(uint8_t* buffer, uint32_t frames, uint64_t hash) {
  uint8_t* p = buffer + 19;
  p[0] = 'Q', p[1] = '4';
  for (int i = 0; i < 3; ++i) p[3 + i] = (uint8_t)(frames >> (8 * i));
  for (int i = 0; i < 8; ++i) p[6 + i] = (uint8_t)(hash >> (8 * i));
  put_check_byte(buffer);
}

}  // namespace q4test
