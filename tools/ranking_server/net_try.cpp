// quorvan4-net-try: the game's start-up and title menu with the network ranking plugged in,
// for trying the upload and the network ranking against a server by hand (or under Xvfb)
// while the main loop does not reach the title yet. Lives in the game folder like the game.
#include "app/game.h"
#include "records/net_ranking_client.h"
#include "screens/title.h"

int main() {
  if (q4::start_up() != 0) return 1;
  q4::install_net_ranking();
  // Only the title and the screens it opens; a started game or replay returns to it.
  for (;;) q4::run_title_menu();
}
