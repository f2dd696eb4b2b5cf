/*
 * Holds the integer sine and cosine tables and the single generator state shared by random, its
 * seeding, and the state save and restore.
 */
#include "base/mathutil.h"

#include <cmath>

namespace q4 {

int sin_table[1024];
int cos_table[1024];

static uint32_t rng_state = 0;

int power(int base, int n) {
  int r = 1;
  for (int i = 0; i < n; ++i) r *= base;
  return r;
}

int bit_length(int v) {
  // Counts halvings until v is 0, so 5 gives 3 (5, 2, 1); zero or negative v gives 0.
  int n = 0;
  while (v > 0) {
    v /= 2;
    ++n;
  }
  return n;
}

void build_trig_tables() {
  double angle = 0.0;
  for (int i = 0; i < 1024; ++i) {
    angle += 0.006135923151542559;
    sin_table[i] = (int)(128.0 * std::sin(angle));
    cos_table[i] = (int)(128.0 * std::cos(angle));
  }
}

int random() {
  rng_state = rng_state * 22695477u + 1u;
  // Only state bits 16..30 come out, so results run 0..32767.
  return (int)((rng_state >> 16) & 0x7FFF);
}

void seed_random(uint32_t s) {
  rng_state = s;
  random();
}

uint32_t random_state() { return rng_state; }
void set_random_state(uint32_t s) { rng_state = s; }

}  // namespace q4
