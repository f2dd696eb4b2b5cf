// Start-up and the main loop.
#pragma once

namespace q4 {
int run_game();
}
