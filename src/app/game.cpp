#include "app/game.h"

#include "app/platform.h"

namespace q4 {
int run_game() {
  if (InitPlatform() != 0) return -1;
  ShutdownPlatform();
  return 0;
}
}  // namespace q4
