// A whole game flown by the automatic pilot through the main loop, headless: the attract
// demo's recording and the pilot's tests.
#pragma once
#include <cstdint>
#include <functional>

#include "player/autopilot.h"

namespace q4 {

// A live game flown headless, recorded into replay_buffer as a game is. Needs a
// platform started with start_up_headless. The pilot flies until the stage is cleared or
// frame_cap world steps have passed, then stops dodging and shooting so the run ends by itself,
// as its playback will; after the last life any continue is declined.
struct PilotedGame {
  int character = 0;
  int difficulty = 1;
  // 1: score attack of `stage` (normal difficulty, and the run ends with the stage's clear);
  // 0: a normal game from stage 1, which after its clear goes on to stage 2.
  int score_attack = 1;
  int stage = 1;  // the score attack's stage; for a normal game, the stage it starts at
  int frame_cap = 18000;   // world steps flown before the pilot gives up
  // A normal game flown on through every stage to the ending (or its last life): a stage's
  // clear does not stop the pilot, frame_cap counts the whole game, and the screens between
  // stages (tallies, story pages) are paged on with fresh presses of Shot.
  bool whole_game = false;
  bool pilot = true;      // false: no input at all, the yardstick for the pilot
  PilotHandicap handicap;  // the default: the demo's pilot, at its best
  long flip_limit = 400000;  // a run that has not ended by then is abandoned
  // Called once after every world step with the steps so far; may read, never change, the game.
  std::function<void(uint32_t steps)> watch;
};
struct PilotedResult {
  bool ended = false;     // the run ended within the flip limit
  uint32_t frames = 0;    // world steps recorded (replay_frame - 32)
  int score = 0;
  int grazes = 0;
  int bombs_used = 0;
  int deaths = 0;
  uint32_t first_miss = 0;  // world step of the first life or bomb lost to a hit; 0 for none
  uint32_t flown = 0;       // world steps the pilot flew before giving up
  bool cleared = false;     // the first stage's end boss was beaten (whole game: the last one)
  int stage_reached = 0;    // the stage the run ended in (1..6), as the results count it
  int category = 0;         // ranking category of the game, for the replay header
  uint64_t state_hash = 0;
};
PilotedResult play_piloted_game(const PilotedGame& game);

}  // namespace q4
