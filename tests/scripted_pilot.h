// The scripted pilot of the recorded test games: it weaves across the field holding the shot
// button, bombs now and then, and stops dodging after a while so the run ends.
#pragma once

namespace q4test {

inline int scripted_input(long frame, int seed) {
  int phase = (int)((frame / (90 + seed * 7)) % 4);
  int mask = 0x10;  // Z: shot
  if (frame < 4000) {
    if (phase == 0) mask |= 0x2;
    if (phase == 2) mask |= 0x4;
    if (phase == 1 && frame % 200 < 40) mask |= 0x8;
    if (frame % (700 + 50 * seed) == 300) mask |= 0x20;  // X: bomb
  } else if (frame % 60 < 30) {
    mask = 0x8;  // drift up into the enemies, no shot
  }
  return mask;
}

}  // namespace q4test
