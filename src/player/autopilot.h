// The automatic pilot that flies the attract demo: each frame it looks a short way ahead,
// predicting enemy bullets and bodies in straight lines, and picks the input that keeps the
// ship safest while it lines up under its target, grazes and picks up items.
#pragma once
#include <cstdint>

#include "world/pools.h"

namespace q4 {

constexpr int AUTOPILOT_HORIZON = 24;  // frames looked ahead

class Autopilot {
 public:
  Autopilot();
  // Forget what was seen of earlier frames (a new stage or game).
  void reset();
  // The InputFlags byte for the coming frame, from the world as it stands after the last one.
  // Reads GameStats and the map bounds besides the pools; never changes the game.
  int decide(const ObjectPool& player, const ObjectPool& bullets, const ObjectPool& enemies,
             const ObjectPool& items);

  // What the last decision saw ahead: the frame of the first unavoidable hit (0 for none).
  int last_hit_frame() const { return last_hit_frame_; }

 private:
  struct Plan;
  struct Predicted {
    float x, y, reach;  // px; reach = ship half size + bullet half size
    int32_t slot;
  };
  static constexpr int CELL = 64;  // px; a graze circle fits in 3 x 3 cells
  static constexpr int COLS = 12, ROWS = 10;
  static constexpr int CELLS = COLS * ROWS;

  void predict_bullets(const ObjectPool& bullets);
  void remember_enemies(const ObjectPool& enemies);
  int crowd(float sx, float sy) const;  // bullets near the ship a few frames on
  double evaluate(const ObjectPool& player, const ObjectPool& bullets, int button, int first_dir,
                  int then_dir, int* first_hit);

  // Bullets where they will be on each coming frame, bucketed by cell.
  int cell_start_[AUTOPILOT_HORIZON + 1][CELLS + 1];
  Predicted cell_items_[AUTOPILOT_HORIZON + 1][POOL_SLOTS];
  // Enemy positions of the previous frame, for their speed.
  int32_t prev_x_[POOL_SLOTS], prev_y_[POOL_SLOTS], prev_state_[POOL_SLOTS];
  // Enemies that hurt on contact and enemies worth shooting, with their estimated steps.
  struct Body {
    float x, y, vx, vy, half_w, half_h;
  };
  Body bodies_[POOL_SLOTS];
  int body_count_ = 0;
  float target_x_ = 0, target_y_ = 380;
  bool has_item_ = false;
  float item_x_ = 0, item_y_ = 0, item_vx_ = 0, item_vy_ = 0;
  // Graze bookkeeping for one plan: a bullet counts once.
  uint32_t graze_stamp_[POOL_SLOTS];
  uint32_t stamp_ = 0;
  int button_ = 0x10;     // the button held: Shot (charging) or Rapid (fast)
  int button_frames_ = 0;  // frames since the button last changed
  int last_hit_frame_ = 0;
};

// The platform input mask that yields the flags byte under the current key bindings.
int autopilot_mask(int flags);

// A live game flown headless, recorded into replay_buffer as a game is. Needs a platform
// started with start_up_headless. The pilot flies until the stage is cleared or frame_cap world
// steps have passed, then stops dodging and shooting so the run ends by itself, as its playback
// will; after the last life any continue is declined.
struct PilotedGame {
  int character = 0;
  int difficulty = 1;
  // 1: score attack of `stage` (normal difficulty, and the run ends with the stage's clear);
  // 0: a normal game from stage 1, which after stage 1 goes on to stage 2.
  int score_attack = 1;
  int stage = 1;  // 1..6, the score attack's stage
  int frame_cap = 18000;   // world steps flown before the pilot gives up
  bool pilot = true;      // false: no input at all, the yardstick for the pilot
  long flip_limit = 400000;  // a run that has not ended by then is abandoned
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
  bool cleared = false;     // the first stage's boss was beaten
  int category = 0;         // ranking category of the game, for the replay header
  uint64_t state_hash = 0;
};
PilotedResult play_piloted_game(const PilotedGame& game);

}  // namespace q4
