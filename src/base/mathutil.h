// Small integer helpers shared by every part of the game.
#pragma once
#include <cstdint>

namespace q4 {

inline int sign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
// The larger of low and v, then the smaller of that and high.
inline int clamp(int low, int v, int high) {
  int a = v > low ? v : low;
  return a < high ? a : high;
}
int power(int base, int n);
int bit_length(int v);
// 0..1023 for any angle: the angle modulo 1024 (what (a + 8192) % 1024 gives for any angle above
// -8192, without its overflow near the top of int), so the tables are never indexed outside.
inline int wrap_angle(int a) { return a & 1023; }

extern int sin_table[1024];
extern int cos_table[1024];
void build_trig_tables();
inline int sin_of(int angle) { return sin_table[wrap_angle(angle)]; }
inline int cos_of(int angle) { return cos_table[wrap_angle(angle)]; }

// The game's one random generator: a 32-bit linear congruential generator.
int random();
void seed_random(uint32_t s);
uint32_t random_state();
void set_random_state(uint32_t s);

}  // namespace q4
