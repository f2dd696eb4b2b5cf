/*
 * Chooses each frame's input by searching plans. decide_on first gathers contact bodies, a target
 * enemy and an item. predict_bullets then places every bullet's straight-line position for each
 * look-ahead frame into a 12 x 10 grid of 64 px cells. evaluate scores 162 plans (two buttons,
 * nine first and nine later directions) against that grid, and only the cheapest plan's first
 * direction is returned. With a handicap, decide first stores the frame in a ring of snapshots and
 * hands decide_on an older one through the stale pools.
 */
#include "player/autopilot.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "base/globals.h"
#include "base/options.h"
#include "player/items.h"
#include "player/ship.h"
#include "world/map.h"
#include "world/stage_loop.h"
#include "world/stats.h"

namespace q4 {

namespace {

constexpr int H = AUTOPILOT_HORIZON;
constexpr int FIRST_LEG = 5;  // frames of the first direction of a plan; the rest use a second
constexpr float PX = 1024.0f;

// The nine moves: none, then the eight directions.
constexpr int DIR_X[9] = {0, -1, 1, 0, 0, -1, 1, -1, 1};
constexpr int DIR_Y[9] = {0, 0, 0, -1, 1, -1, -1, 1, 1};

int dir_flags(int d) {
  int f = 0;
  if (DIR_X[d] < 0) f |= INPUT_LEFT;
  if (DIR_X[d] > 0) f |= INPUT_RIGHT;
  if (DIR_Y[d] < 0) f |= INPUT_UP;
  if (DIR_Y[d] > 0) f |= INPUT_DOWN;
  return f;
}

// Costs. A hit outweighs everything; an early hit more than a late one.
constexpr double HIT_COST = 1e6;
constexpr float HIT_MARGIN = 1.5f;       // px added to the game's own hit radius
constexpr float CLEARANCE = 16.0f;       // px of room wanted around each bullet
constexpr double CLEARANCE_COST = 30.0;
constexpr float BODY_CLEARANCE = 20.0f;
constexpr double BODY_COST = 20.0;
constexpr float GRAZE_REACH = 55.0f;     // inside the game's 56 px graze circle
constexpr double GRAZE_REWARD = 250.0;
constexpr double AIM_COST = 3.0;         // per px off the target column
constexpr double HEIGHT_COST = 2.0;      // per px off the firing line
constexpr double ITEM_COST = 4.0;        // per px from the chosen item
constexpr float HOME_Y = 380.0f;         // the firing line, in the lower third
constexpr float ITEM_RANGE = 200.0f;
constexpr double SWITCH_COST = 400.0;    // changing the held button soon after the last change
constexpr double LATE_SWITCH_COST = 60.0;
constexpr int BUTTON_SETTLE = 30;
constexpr double RAPID_COST = 40.0;      // all else equal, charge
constexpr int SURE_HIT = 3;              // frames: bomb whatever is left
constexpr int LIKELY_HIT = 12;           // frames: bomb if bombs are to spare
constexpr int SPARE_BOMBS = 2;
constexpr float CROWD_RADIUS = 64.0f;    // px
constexpr int CROWD = 12;                // bullets inside it, a few frames on
constexpr int CROWD_FRAME = 4;

int clampi(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The ship's hold counter, one frame on, with the held button (Shot or Rapid).
int next_counter(int c, bool shot) {
  // A zero counter restarts at HOLD_FRESH. Holding Shot counts up to HOLD_MAX. Releasing it from
  // above HOLD_CHARGED drops it to 0; otherwise it steps down, never above HOLD_FRESH nor below 0.
  if (c == 0) c = HOLD_FRESH;
  if (shot) c = c + 1 < HOLD_MAX ? c + 1 : HOLD_MAX;
  if (!shot) {
    if (c > HOLD_CHARGED) c = 0;
    const int down = c - 1 < HOLD_FRESH ? c - 1 : HOLD_FRESH;
    c = down > 0 ? down : 0;
  }
  return c;
}

}  // namespace

int autopilot_mask(int flags) {
  // The four direction bits pass through unchanged; each of the four button bits from INPUT_SHOT
  // up becomes the platform key bound to it in key_config.
  int mask = flags & 0x0F;
  for (int i = 0; i < 4; ++i)
    if (flags & (INPUT_SHOT << i)) mask |= key_config[i];
  return mask;
}

// The part of a frame's world a late pilot acts on.
struct Autopilot::Snapshot {
  int32_t bullet_count, enemy_count;
  uint32_t frame;
  int32_t bx[POOL_SLOTS], by[POOL_SLOTS], bvx[POOL_SLOTS], bvy[POOL_SLOTS], bstate[POOL_SLOTS],
      bage[POOL_SLOTS], bhalf_w[POOL_SLOTS], bgrazed[POOL_SLOTS];
  int32_t ex[POOL_SLOTS], ey[POOL_SLOTS], estate[POOL_SLOTS], ehalf_w[POOL_SLOTS],
      ehalf_h[POOL_SLOTS], ehit_class[POOL_SLOTS];
};

Autopilot::Autopilot(const PilotHandicap& h) {
  reaction_ = clampi(h.reaction, 0, AUTOPILOT_MAX_REACTION);
  // The horizon is at least CROWD_FRAME because crowd reads that frame's buckets, and
  // predict_bullets fills buckets only up to horizon_.
  horizon_ = clampi(h.horizon, CROWD_FRAME, H);
  misjudge_ = h.misjudge > 0 ? h.misjudge : 0;
  pace_error_ = clampi(h.pace_error, 0, 90);
  bomb_tactics_ = h.bomb_tactics;
  seed_ = h.seed;
  // The ring and the stale pools exist only under some handicap; without them decide goes straight
  // to decide_on. A pilot that only misjudges still gets a one-entry ring, which keeps
  // seen_frames_ counting for the misjudgement hash.
  if (reaction_ > 0 || misjudge_ > 0 || pace_error_ > 0) {
    seen_.reset(new Snapshot[reaction_ + 1]);
    stale_bullets_ = std::make_unique<ObjectPool>();
    stale_enemies_ = std::make_unique<ObjectPool>();
  }
  reset();
}

Autopilot::~Autopilot() = default;

// The bucket arrays are left as they are, since predict_bullets rebuilds them on every decision.
void Autopilot::reset() {
  std::memset(prev_state_, 0, sizeof prev_state_);
  std::memset(prev_x_, 0, sizeof prev_x_);
  std::memset(prev_y_, 0, sizeof prev_y_);
  std::memset(graze_stamp_, 0, sizeof graze_stamp_);
  stamp_ = 0;
  body_count_ = 0;
  button_ = INPUT_SHOT;
  button_frames_ = 0;
  last_hit_frame_ = 0;
  seen_count_ = seen_next_ = 0;
  seen_frames_ = 0;
  lag_ = 0;
}

void Autopilot::remember_world(const ObjectPool& b, const ObjectPool& e) {
  Snapshot& s = seen_[seen_next_];
  // seen_next_ names the entry to overwrite next, which is the oldest once the ring is full;
  // seen_count_ stops growing at the ring size.
  seen_next_ = (seen_next_ + 1) % (reaction_ + 1);
  if (seen_count_ < reaction_ + 1) ++seen_count_;
  s.frame = seen_frames_++;
  s.bullet_count = b.slot_count < POOL_SLOTS ? b.slot_count : POOL_SLOTS;
  s.enemy_count = e.slot_count < POOL_SLOTS ? e.slot_count : POOL_SLOTS;
  const size_t nb = sizeof(int32_t) * (size_t)s.bullet_count;
  std::memcpy(s.bx, b.x, nb);
  std::memcpy(s.by, b.y, nb);
  std::memcpy(s.bvx, b.vx, nb);
  std::memcpy(s.bvy, b.vy, nb);
  std::memcpy(s.bstate, b.state, nb);
  std::memcpy(s.bage, b.age, nb);
  std::memcpy(s.bhalf_w, b.half_w, nb);
  std::memcpy(s.bgrazed, b.grazed, nb);
  const size_t ne = sizeof(int32_t) * (size_t)s.enemy_count;
  std::memcpy(s.ex, e.x, ne);
  std::memcpy(s.ey, e.y, ne);
  std::memcpy(s.estate, e.state, ne);
  std::memcpy(s.ehalf_w, e.half_w, ne);
  std::memcpy(s.ehalf_h, e.half_h, ne);
  std::memcpy(s.ehit_class, e.hit_class, ne);
}

void Autopilot::predict_bullets(const ObjectPool& b) {
  // Holds per-cell counts in pass 0, then each cell's next write position in pass 1.
  static int counts[CELLS + 1];
  const int n = b.slot_count < POOL_SLOTS ? b.slot_count : POOL_SLOTS;
  const int vulnerable_from = GameStats[INVULN_TIMER];
  for (int t = 1; t <= horizon_; ++t) {
    std::memset(counts, 0, sizeof counts);
    int total = 0;
    // Two passes: count per cell, then place.
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) {
        int at = 0;
        // Prefix sums turn the counts into start offsets, so cell c occupies cell_start_[t][c] up
        // to cell_start_[t][c + 1]. Because cells are numbered row by row, adjacent cells of one
        // row form one contiguous range.
        for (int c = 0; c < CELLS; ++c) {
          cell_start_[t][c] = at;
          at += counts[c];
          counts[c] = cell_start_[t][c];
        }
        cell_start_[t][CELLS] = at;
      }
      // Frames before the invulnerability timer runs out keep the all-zero offsets from the prefix
      // pass, so they hold no bullets.
      if (t < vulnerable_from) continue;  // nothing can hit yet
      for (int s = 0; s < n; ++s) {
        const int st = b.state[s];
        if (st != STATE_STARTING && st != STATE_ACTIVE) continue;
        // A waiting bullet first counts off its age, and lag_ carries a stale snapshot forward to
        // the present.
        const int moves = st == STATE_ACTIVE ? t + lag_ : t + lag_ - b.age[s];
        if (moves < 1) continue;  // still waiting: harmless
        float x, y;
        if (misjudge_ == 0 && pace_error_ == 0) {
          x = (b.x[s] + (float)b.vx[s] * moves) / PX;
          y = (b.y[s] + (float)b.vy[s] * moves) / PX;
        } else {
          // Where the eye puts it: a few pixels off and a little too fast or too slow, the
          // error the same for a bullet over 16 frames.
          uint32_t k = ((uint32_t)s + seed_ * 1031u) * 2654435761u ^ ((seen_frames_ >> 4) * 40503u);
          k ^= k >> 15;
          k *= 2246822519u;
          k ^= k >> 13;
          // The offsets come from three separate bit ranges of k. With misjudge_ 8, span is 17 and
          // k % 17 - 8 lies in -8..8 px; the pace factor lies within 1 ± pace_error_ percent.
          const int span = 2 * misjudge_ + 1, pace_span = 2 * pace_error_ + 1;
          const float pace = 1.0f + (float)((int)((k >> 8) % (uint32_t)pace_span) - pace_error_) / 100.0f;
          x = (b.x[s] + (float)b.vx[s] * moves * pace) / PX + (float)((int)(k % (uint32_t)span) - misjudge_);
          y = (b.y[s] + (float)b.vy[s] * moves * pace) / PX +
              (float)((int)((k >> 16) % (uint32_t)span) - misjudge_);
        }
        // The grid covers x -384..384 and y -64..576, and bullets outside it are dropped. Example:
        // (0, 380) lands in column 6, row 6, cell 78.
        if (x < -384 || x >= 384 || y < -64 || y >= 576) continue;
        const int c = (int)((y + 64) / CELL) * COLS + (int)((x + 384) / CELL);
        if (pass == 0) {
          counts[c] += 1;
          ++total;
        } else {
          cell_items_[t][counts[c]++] =
              Predicted{x, y, (float)(b.half_w[s] + 4), (int32_t)s};
        }
      }
    }
    (void)total;
  }
}

void Autopilot::remember_enemies(const ObjectPool& e) {
  const int n = e.slot_count < POOL_SLOTS ? e.slot_count : POOL_SLOTS;
  for (int s = 0; s < n; ++s) {
    prev_state_[s] = e.state[s];
    prev_x_[s] = e.x[s];
    prev_y_[s] = e.y[s];
  }
}

int Autopilot::crowd(float sx, float sy) const {
  int count = 0;
  const int t = CROWD_FRAME;
  // Checks the ship's cell and its eight neighbours; a cell is as wide as CROWD_RADIUS, so every
  // bullet within that radius lies among them.
  const int cx = clampi((int)((sx + 384) / CELL), 0, COLS - 1);
  const int cy = clampi((int)((sy + 64) / CELL), 0, ROWS - 1);
  for (int row = cy - 1; row <= cy + 1; ++row) {
    if (row < 0 || row >= ROWS) continue;
    const int c0 = row * COLS + (cx > 0 ? cx - 1 : 0);
    const int c1 = row * COLS + (cx < COLS - 1 ? cx + 1 : cx);
    for (int i = cell_start_[t][c0]; i < cell_start_[t][c1 + 1]; ++i) {
      const Predicted& b = cell_items_[t][i];
      if ((b.x - sx) * (b.x - sx) + (b.y - sy) * (b.y - sy) < CROWD_RADIUS * CROWD_RADIUS) ++count;
    }
  }
  return count;
}

double Autopilot::evaluate(const ObjectPool& p, const ObjectPool& bullets, int button,
                           int first_dir, int then_dir, int* first_hit) {
  float sx = p.x[SHIP_SLOT] / PX, sy = p.y[SHIP_SLOT] / PX;
  // reg19 is read as the ship's hold counter and stepped with next_counter, so the plan follows
  // the slow-down from holding the button.
  int counter = p.reg19[SHIP_SLOT];
  const float normal = p.speed[SHIP_SLOT] / PX, slow = p.slow_speed[SHIP_SLOT] / PX;
  const float left = map_left - 16.0f, right = map_right + 16.0f;
  const float top = map_top + 16.0f, bottom = map_bottom - 16.0f;
  const bool shot = button == INPUT_SHOT;
  const int vulnerable_from = GameStats[INVULN_TIMER];
  // A fresh stamp per plan means graze_stamp_ never needs clearing.
  ++stamp_;
  double cost = 0;
  int hit = 0;
  const int h = horizon_;
  for (int t = 1; t <= h; ++t) {
    const int d = t <= FIRST_LEG ? first_dir : then_dir;
    // The ship's speed this frame comes from last frame's counter.
    const float s = counter > HOLD_CHARGED ? slow : normal;
    const float nx = sx + s * DIR_X[d], ny = sy + s * DIR_Y[d];
    // Each axis moves only while it stays inside the field shrunk by 16 px, so a plan can slide
    // along an edge.
    if (nx > left && nx < right) sx = nx;
    if (ny > top && ny < bottom) sy = ny;
    counter = next_counter(counter, shot);
    // After a hit the ship still moves, so the end-of-plan costs use where it would end up, but
    // nothing more is charged.
    if (hit || t < vulnerable_from) continue;

    // Weighs near frames more: urgency falls from 1 at t = 1 to 1/h on the last frame.
    const double urgency = (double)(h + 1 - t) / h;
    const int cx = clampi((int)((sx + 384) / CELL), 0, COLS - 1);
    const int cy = clampi((int)((sy + 64) / CELL), 0, ROWS - 1);
    for (int row = cy - 1; row <= cy + 1 && !hit; ++row) {
      if (row < 0 || row >= ROWS) continue;
      const int c0 = row * COLS + (cx > 0 ? cx - 1 : 0);
      const int c1 = row * COLS + (cx < COLS - 1 ? cx + 1 : cx);
      for (int i = cell_start_[t][c0]; i < cell_start_[t][c1 + 1]; ++i) {
        const Predicted& b = cell_items_[t][i];
        const float dx = b.x - sx, dy = b.y - sy;
        const float d2 = dx * dx + dy * dy;
        const float r = b.reach + HIT_MARGIN;
        if (d2 < r * r) {
          hit = t;
          break;
        }
        const float clear = std::sqrt(d2) - b.reach;
        // A bullet edge 6 px away costs (16 - 6) squared times 30 = 3000, times the urgency.
        if (clear < CLEARANCE) cost += (CLEARANCE - clear) * (CLEARANCE - clear) * CLEARANCE_COST * urgency;
        if (d2 < GRAZE_REACH * GRAZE_REACH && !bullets.grazed[b.slot] &&
            graze_stamp_[b.slot] != stamp_) {
          graze_stamp_[b.slot] = stamp_;
          cost -= GRAZE_REWARD;
        }
      }
    }
    for (int k = 0; k < body_count_ && !hit; ++k) {
      const Body& e = bodies_[k];
      const int ahead = t + lag_;
      // These are box gaps with 4 px added to each enemy half size. Both gaps under 3 px count as
      // a hit; otherwise the larger gap is the distance charged below.
      const float dx = std::fabs(e.x + e.vx * ahead - sx) - (e.half_w + 4);
      const float dy = std::fabs(e.y + e.vy * ahead - sy) - (e.half_h + 4);
      if (dx < 3 && dy < 3) {
        hit = t;
        break;
      }
      const float gap = dx > dy ? dx : dy;
      if (gap < BODY_CLEARANCE) cost += (BODY_CLEARANCE - gap) * (BODY_CLEARANCE - gap) * BODY_COST * urgency;
    }
    // Example: with h 24, a hit at t = 1 adds 24e6 and one at t = 24 adds 1e6.
    if (hit) cost += HIT_COST * (h + 1 - t);
  }

  // Where the plan leaves the ship.
  cost += AIM_COST * std::fabs(sx - target_x_) + HEIGHT_COST * std::fabs(sy - target_y_);
  if (has_item_) {
    const float ix = item_x_ + item_vx_ * h, iy = item_y_ + item_vy_ * h;
    cost += ITEM_COST * std::sqrt((ix - sx) * (ix - sx) + (iy - sy) * (iy - sy));
  }
  // Stay in the visible column and out of the top, where enemies come in.
  const float view = view_width / 2.0f;
  if (std::fabs(sx) > view) cost += (std::fabs(sx) - view) * 10.0;
  if (sy < 200) cost += (200 - sy) * 4.0;

  if (button != button_) cost += button_frames_ < BUTTON_SETTLE ? SWITCH_COST : LATE_SWITCH_COST;
  if (!shot) cost += RAPID_COST;
  *first_hit = hit;
  return cost;
}

int Autopilot::decide(const ObjectPool& p, const ObjectPool& bullets, const ObjectPool& enemies,
                      const ObjectPool& items) {
  if (!seen_) return decide_on(p, bullets, enemies, items);
  // A late pilot acts on the bullets and enemies of reaction_ frames ago (fewer at the start),
  // carrying them forward as it would the present ones; the ship it knows as it is.
  remember_world(bullets, enemies);
  const int ring = reaction_ + 1;
  // lag_ grows with the frames seen until it reaches reaction_, so the first decisions act on the
  // oldest frames there are.
  lag_ = seen_count_ - 1 < reaction_ ? seen_count_ - 1 : reaction_;
  // seen_next_ - 1 is the newest entry, and adding 2 * ring keeps the index positive. Example:
  // ring 14, seen_next_ 3, lag_ 13 gives (3 - 1 - 13 + 28) % 14 = 3, the oldest entry.
  const Snapshot& s = seen_[(seen_next_ - 1 - lag_ + 2 * ring) % ring];
  ObjectPool& b = *stale_bullets_;
  ObjectPool& e = *stale_enemies_;
  b.slot_count = s.bullet_count;
  e.slot_count = s.enemy_count;
  const size_t nb = sizeof(int32_t) * (size_t)s.bullet_count;
  std::memcpy(b.x, s.bx, nb);
  std::memcpy(b.y, s.by, nb);
  std::memcpy(b.vx, s.bvx, nb);
  std::memcpy(b.vy, s.bvy, nb);
  std::memcpy(b.state, s.bstate, nb);
  std::memcpy(b.age, s.bage, nb);
  std::memcpy(b.half_w, s.bhalf_w, nb);
  std::memcpy(b.grazed, s.bgrazed, nb);
  const size_t ne = sizeof(int32_t) * (size_t)s.enemy_count;
  std::memcpy(e.x, s.ex, ne);
  std::memcpy(e.y, s.ey, ne);
  std::memcpy(e.state, s.estate, ne);
  std::memcpy(e.half_w, s.ehalf_w, ne);
  std::memcpy(e.half_h, s.ehalf_h, ne);
  std::memcpy(e.hit_class, s.ehit_class, ne);
  // The items, like the ship, are passed as they are now.
  return decide_on(p, b, e, items);
}

int Autopilot::decide_on(const ObjectPool& p, const ObjectPool& bullets, const ObjectPool& enemies,
                         const ObjectPool& items) {
  const float sx = p.x[SHIP_SLOT] / PX, sy = p.y[SHIP_SLOT] / PX;

  // Bodies that hurt, and the enemy to line up under.
  body_count_ = 0;
  bool has_target = false;
  float best = 1e30f;
  target_x_ = sx;
  target_y_ = HOME_Y;
  const int n = enemies.slot_count < POOL_SLOTS ? enemies.slot_count : POOL_SLOTS;
  for (int s = 0; s < n; ++s) {
    if (enemies.state[s] != STATE_ACTIVE) continue;
    const float ex = enemies.x[s] / PX, ey = enemies.y[s] / PX;
    float vx = 0, vy = 0;
    // Speed needs the slot active on the previous decision too; with a handicap, that is the
    // previous snapshot acted on.
    if (prev_state_[s] == STATE_ACTIVE) {
      vx = (enemies.x[s] - prev_x_[s]) / PX;
      vy = (enemies.y[s] - prev_y_[s]) / PX;
      if (std::fabs(vx) > 24 || std::fabs(vy) > 24) vx = vy = 0;  // a jump, not a step
    }
    // The upper byte of each half size is masked off, as boxes_overlap does.
    const float hw = (float)(enemies.half_w[s] & 0xFFFFFF), hh = (float)(enemies.half_h[s] & 0xFFFFFF);
    // Enemies with hit_class 9 and above hurt on contact, and they can still be picked as the
    // target below.
    if (enemies.hit_class[s] >= 9) bodies_[body_count_++] = Body{ex, ey, vx, vy, hw, hh};
    // An enemy is never the target if it has hit_class 1, lies wholly above the map's top, or is
    // not at least 24 px above the ship.
    if (enemies.hit_class[s] == 1 || ey + hh < map_top || ey > sy - 24) continue;
    if (std::fabs(ex) > view_width / 2.0f + 40) continue;
    // Example: an enemy 40 px to the side and 100 px up scores 40 + 50 = 90.
    const float score = std::fabs(ex - sx) + 0.5f * (sy - ey);
    if (score < best) {
      best = score;
      has_target = true;
      // The aim leads a moving enemy by lag_ plus half the horizon. The height is 140 px under its
      // box, kept between HOME_Y and 40 px above the map's bottom.
      target_x_ = ex + vx * (lag_ + horizon_ / 2);
      float ty = ey + hh + 140;
      target_y_ = ty > HOME_Y ? ty : HOME_Y;
      if (target_y_ > map_bottom - 40.0f) target_y_ = map_bottom - 40.0f;
    }
  }
  (void)has_target;

  // The nearest item worth flying to; gold comes to the ship by itself.
  has_item_ = false;
  float item_best = ITEM_RANGE * ITEM_RANGE;
  const int m = items.slot_count < POOL_SLOTS ? items.slot_count : POOL_SLOTS;
  for (int s = 0; s < m; ++s) {
    if (items.state[s] != STATE_ACTIVE || items.kind[s] == ITEM_GOLD) continue;
    const float ix = items.x[s] / PX, iy = items.y[s] / PX;
    if (iy < 160) continue;
    const float d2 = (ix - sx) * (ix - sx) + (iy - sy) * (iy - sy);
    if (d2 < item_best) {
      item_best = d2;
      has_item_ = true;
      item_x_ = ix;
      item_y_ = iy;
      item_vx_ = items.vx[s] / PX;
      item_vy_ = items.vy[s] / PX;
    }
  }

  predict_bullets(bullets);

  double best_cost = 0;
  int best_button = button_, best_dir = 0, best_hit = 0;
  bool first = true;
  // The held button is tried first, and a later plan wins only if it is strictly cheaper. So on
  // ties the pilot keeps its button and the first direction, which is no move.
  const int buttons[2] = {button_, button_ == INPUT_SHOT ? INPUT_RAPID : INPUT_SHOT};
  for (int button : buttons) {
    for (int d1 = 0; d1 < 9; ++d1) {
      for (int d2 = 0; d2 < 9; ++d2) {
        int hit = 0;
        const double c = evaluate(p, bullets, button, d1, d2, &hit);
        if (first || c < best_cost) {
          first = false;
          best_cost = c;
          best_button = button;
          best_dir = d1;
          best_hit = hit;
        }
      }
    }
  }
  // This must come after the enemy scan, which read the previous positions.
  remember_enemies(enemies);

  last_hit_frame_ = best_hit;
  if (best_button != button_) {
    button_ = best_button;
    button_frames_ = 0;
  } else {
    ++button_frames_;
  }
  int flags = dir_flags(best_dir) | button_;
  // A hit no plan avoids, close enough to be sure of: bomb. With bombs to spare, a hit ahead
  // that is not yet sure is reason enough.
  const bool can_bomb = GameStats[BOMBS] > 0 && p.bomb_active[SHIP_SLOT] == 0 &&
                        GameStats[INVULN_TIMER] == 0 && GameStats[GAME_OVER_TIMER] == 0;
  // So is a crowd of bullets closing in, outside boss fights (a bomb there halves the boss's
  // points).
  const bool spare = bomb_tactics_ && GameStats[BOMBS] >= SPARE_BOMBS;
  // Example: a first hit 2 frames out bombs whenever a bomb can be used; one 10 frames out bombs
  // only with bomb_tactics and at least SPARE_BOMBS in stock.
  if (can_bomb && ((best_hit >= 1 && (best_hit <= SURE_HIT || (best_hit <= LIKELY_HIT && spare))) ||
                   (spare && stage_phase == 0 && crowd(sx, sy) >= CROWD)))
    flags |= INPUT_BOMB;
  return flags;
}

int reckless_flags(const ObjectPool& p, const ObjectPool& bullets, const ObjectPool& enemies) {
  const long long sx = p.x[SHIP_SLOT], sy = p.y[SHIP_SLOT];
  // With nothing to chase, tx stays at the ship's x and ty at 0, so the ship only climbs.
  long long best = -1, tx = sx, ty = 0;
  auto consider = [&](const ObjectPool& pool, int s) {
    // Distances are in whole pixels, and each axis is truncated before squaring.
    const long long dx = (pool.x[s] - sx) / 1024, dy = (pool.y[s] - sy) / 1024;
    const long long d2 = dx * dx + dy * dy;
    if (best < 0 || d2 < best) {
      best = d2;
      tx = pool.x[s];
      ty = pool.y[s];
    }
  };
  const int nb = bullets.slot_count < POOL_SLOTS ? bullets.slot_count : POOL_SLOTS;
  for (int s = 0; s < nb; ++s)
    if (bullets.state[s] == STATE_ACTIVE) consider(bullets, s);
  const int ne = enemies.slot_count < POOL_SLOTS ? enemies.slot_count : POOL_SLOTS;
  for (int s = 0; s < ne; ++s)
    if (enemies.state[s] == STATE_ACTIVE && enemies.hit_class[s] >= 9) consider(enemies, s);
  int f = 0;
  // A direction is pressed only when the target is more than 2048 units (2 px) away on that axis.
  if (tx < sx - 2048) f |= INPUT_LEFT;
  if (tx > sx + 2048) f |= INPUT_RIGHT;
  if (ty < sy - 2048) f |= INPUT_UP;
  if (ty > sy + 2048) f |= INPUT_DOWN;
  return f;
}

}  // namespace q4
