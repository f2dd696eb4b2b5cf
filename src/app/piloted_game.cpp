#include "app/piloted_game.h"

#include <cstring>
#include <memory>
#include <vector>

#include "app/game.h"
#include "base/globals.h"
#include "platform/headless.h"
#include "player/autopilot.h"
#include "player/ship.h"
#include "records/replay.h"
#include "world/pools.h"
#include "world/stage_loop.h"
#include "world/state_hash.h"
#include "world/stats.h"

namespace q4 {

namespace {
struct Abandoned {};
}  // namespace

PilotedResult play_piloted_game(const PilotedGame& g) {
  auto pilot = std::make_unique<Autopilot>(g.handicap);
  // A new live game, as the main loop starts one after the selections.
  reset_for_new_game();
  replay_playback = 0;
  stage_phase = 0;  // an earlier game's clear (99) would read as this one's before its set-up
  GameStats[CONTINUED] = 0;
  GameStats[STAGE_INDEX] = 1;
  GameStats[CHARACTER] = g.character;
  GameStats[DIFFICULTY] = g.score_attack ? 1 : g.difficulty;
  score_attack_stage = g.score_attack ? g.stage : 0;
  stage_id = stage_table[score_attack_stage][0];
  // A normal game may start further on, as the stage select starts one.
  if (!g.score_attack && g.stage > 1 && g.stage <= 6) {
    GameStats[STAGE_INDEX] = g.stage;
    stage_id = stage_table[0][g.stage - 1];
  }
  apply_character_attributes(g.character);
  replay_clear_check(replay_buffer);
  std::memset(replay_buffer + REPLAY_FIRST_INPUT, 0, REPLAY_BYTES - REPLAY_FIRST_INPUT);

  PilotedResult r;
  bool over = false, giving_up = false;
  long last_step = -1, watched_step = -1, idle_flips = 0;
  std::vector<uint8_t> seen(POOL_SLOTS, 0);
  headless::set_frame_hook([&](long flip) {
    if (flip > g.flip_limit) throw Abandoned{};
    const int steps = replay_frame - 32;
    if (g.watch && steps > 0 && steps != watched_step) {
      watched_step = steps;
      g.watch((uint32_t)steps);
    }
    for (int s = 0; s < POOL_SLOTS; ++s) {
      if (bullet_pool.state[s] == STATE_FREE || !bullet_pool.grazed[s]) {
        seen[s] = 0;
      } else if (!seen[s]) {
        seen[s] = 1;
        ++r.grazes;
      }
    }
    if (GameStats[DEATHS] > 0 && r.first_miss == 0) r.first_miss = (uint32_t)steps;
    if (GameStats[GAME_OVER_TIMER] != 0) over = true;
    // From the game over on nothing is pressed: the continue screen runs out and declines.
    if (over) {
      headless::set_input(0);
      return;
    }
    // A dialogue window halts the world until a button is let go and pressed again.
    if (GameStats[PAUSED] != 0) {
      headless::set_input(flip % 2 ? autopilot_mask(INPUT_SHOT) : 0);
      return;
    }
    // Before the run's first step stage_phase may still hold an earlier game's clear.
    const bool stage_cleared = steps > 0 && stage_phase == 99 && !g.whole_game;
    if (!giving_up && g.pilot && (stage_cleared || steps >= g.frame_cap)) {
      giving_up = true;
      r.flown = (uint32_t)steps;
      r.cleared = stage_phase == 99;
    }
    if (steps == last_step) {  // no world step since the last decision
      // A screen between stages: tallies and story pages want a fresh press each.
      if (g.whole_game && ++idle_flips > 2) headless::set_input(flip % 2 ? autopilot_mask(INPUT_SHOT) : 0);
      return;
    }
    idle_flips = 0;
    last_step = steps;
    int flags = 0;
    if (giving_up)
      flags = reckless_flags(player_pool, bullet_pool, enemy_pool);
    else if (g.pilot)
      flags = pilot->decide(player_pool, bullet_pool, enemy_pool, item_pool);
    headless::set_input(autopilot_mask(flags));
  });
  try {
    play_run();
    r.ended = true;
  } catch (const Abandoned&) {
    r.ended = false;
  }
  headless::set_frame_hook(nullptr);
  headless::set_input(0);
  r.frames = replay_frame > 32 ? (uint32_t)(replay_frame - 32) : 0;
  if (!giving_up) r.flown = r.frames;
  r.score = GameStats[SCORE];
  r.bombs_used = GameStats[BOMBS_USED];
  r.deaths = GameStats[DEATHS];
  r.state_hash = state_hash();
  r.stage_reached = stage_reached();
  if (g.whole_game) r.cleared = game_cleared != 0;
  r.category = score_attack_stage ? score_attack_stage + 2 : GameStats[DIFFICULTY];
  return r;
}

}  // namespace q4
