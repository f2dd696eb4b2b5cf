// The automatic pilot that flies the attract demo: each frame it looks a short way ahead,
// predicting enemy bullets and bodies in straight lines, and picks the input that keeps the
// ship safest while it lines up under its target, grazes and picks up items.
#pragma once
#include <cstdint>
#include <memory>

#include "world/pools.h"

namespace q4 {

constexpr int AUTOPILOT_HORIZON = 24;  // frames looked ahead
constexpr int AUTOPILOT_MAX_REACTION = 30;

// How far the pilot falls short of its best. The default is the demo's pilot: it sees each
// frame as it is and looks AUTOPILOT_HORIZON frames ahead.
struct PilotHandicap {
  int reaction = 0;                 // frames: it acts on the bullets and enemies seen this long ago
  int horizon = AUTOPILOT_HORIZON;  // frames it looks ahead of now (4..AUTOPILOT_HORIZON)
  int misjudge = 0;                 // px: the most it misplaces a bullet it sees
  int pace_error = 0;               // percent: the most it misjudges a bullet's speed
  bool bomb_tactics = true;         // false: bombs only when a hit is sure, never to be safe
  uint32_t seed = 0;                // picks one set of misjudgements among many
};
// A newcomer's hands: about a fifth of a second late, a few frames of foresight, and an eye
// that places bullets a few pixels off and misjudges their speed. Used to measure how fair a
// stage's opening is.
constexpr PilotHandicap NEWCOMER_HANDICAP{13, 6, 8, 30, false, 0};

class Autopilot {
 public:
  explicit Autopilot(const PilotHandicap& handicap = PilotHandicap{});
  ~Autopilot();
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

  struct Snapshot;
  int decide_on(const ObjectPool& player, const ObjectPool& bullets, const ObjectPool& enemies,
                const ObjectPool& items);
  void remember_world(const ObjectPool& bullets, const ObjectPool& enemies);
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

  // The handicap. lag_ is how old the world being acted on is: the reaction, once that many
  // frames have been seen.
  int reaction_ = 0, horizon_ = AUTOPILOT_HORIZON, misjudge_ = 0, pace_error_ = 0, lag_ = 0;
  bool bomb_tactics_ = true;
  uint32_t seed_ = 0;
  std::unique_ptr<Snapshot[]> seen_;  // ring of the last reaction_ + 1 frames
  int seen_count_ = 0, seen_next_ = 0;
  uint32_t seen_frames_ = 0;
  std::unique_ptr<ObjectPool> stale_bullets_, stale_enemies_;
};

// The platform input mask that yields the flags byte under the current key bindings.
int autopilot_mask(int flags);

// After the pilot's time is up: no shot, no bomb, straight at the nearest bullet or body, so
// the run ends soon and the same way in its playback.
int reckless_flags(const ObjectPool& p, const ObjectPool& bullets, const ObjectPool& enemies);

}  // namespace q4
