#include "player/autopilot.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "app/game.h"
#include "app/globals.h"
#include "app/headless.h"
#include "player/items.h"
#include "player/ship.h"
#include "player/stats.h"
#include "records/save_files.h"
#include "records/replay.h"
#include "world/map.h"
#include "world/stage_loop.h"
#include "world/state_hash.h"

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
  int mask = flags & 0x0F;
  for (int i = 0; i < 4; ++i)
    if (flags & (INPUT_SHOT << i)) mask |= key_config[i];
  return mask;
}

Autopilot::Autopilot() { reset(); }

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
}

void Autopilot::predict_bullets(const ObjectPool& b) {
  static int counts[CELLS + 1];
  const int n = b.slot_count < POOL_SLOTS ? b.slot_count : POOL_SLOTS;
  const int vulnerable_from = GameStats[INVULN_TIMER];
  for (int t = 1; t <= H; ++t) {
    std::memset(counts, 0, sizeof counts);
    int total = 0;
    // Two passes: count per cell, then place.
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) {
        int at = 0;
        for (int c = 0; c < CELLS; ++c) {
          cell_start_[t][c] = at;
          at += counts[c];
          counts[c] = cell_start_[t][c];
        }
        cell_start_[t][CELLS] = at;
      }
      if (t < vulnerable_from) continue;  // nothing can hit yet
      for (int s = 0; s < n; ++s) {
        const int st = b.state[s];
        if (st != STATE_STARTING && st != STATE_ACTIVE) continue;
        const int moves = st == STATE_ACTIVE ? t : t - b.age[s];
        if (moves < 1) continue;  // still waiting: harmless
        const float x = (b.x[s] + (float)b.vx[s] * moves) / PX;
        const float y = (b.y[s] + (float)b.vy[s] * moves) / PX;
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
  int counter = p.reg19[SHIP_SLOT];
  const float normal = p.speed[SHIP_SLOT] / PX, slow = p.slow_speed[SHIP_SLOT] / PX;
  const float left = map_left - 16.0f, right = map_right + 16.0f;
  const float top = map_top + 16.0f, bottom = map_bottom - 16.0f;
  const bool shot = button == INPUT_SHOT;
  const int vulnerable_from = GameStats[INVULN_TIMER];
  ++stamp_;
  double cost = 0;
  int hit = 0;
  for (int t = 1; t <= H; ++t) {
    const int d = t <= FIRST_LEG ? first_dir : then_dir;
    // The ship's speed this frame comes from last frame's counter.
    const float s = counter > HOLD_CHARGED ? slow : normal;
    const float nx = sx + s * DIR_X[d], ny = sy + s * DIR_Y[d];
    if (nx > left && nx < right) sx = nx;
    if (ny > top && ny < bottom) sy = ny;
    counter = next_counter(counter, shot);
    if (hit || t < vulnerable_from) continue;

    const double urgency = (double)(H + 1 - t) / H;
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
      const float dx = std::fabs(e.x + e.vx * t - sx) - (e.half_w + 4);
      const float dy = std::fabs(e.y + e.vy * t - sy) - (e.half_h + 4);
      if (dx < 3 && dy < 3) {
        hit = t;
        break;
      }
      const float gap = dx > dy ? dx : dy;
      if (gap < BODY_CLEARANCE) cost += (BODY_CLEARANCE - gap) * (BODY_CLEARANCE - gap) * BODY_COST * urgency;
    }
    if (hit) cost += HIT_COST * (H + 1 - t);
  }

  // Where the plan leaves the ship.
  cost += AIM_COST * std::fabs(sx - target_x_) + HEIGHT_COST * std::fabs(sy - target_y_);
  if (has_item_) {
    const float ix = item_x_ + item_vx_ * H, iy = item_y_ + item_vy_ * H;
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
    if (prev_state_[s] == STATE_ACTIVE) {
      vx = (enemies.x[s] - prev_x_[s]) / PX;
      vy = (enemies.y[s] - prev_y_[s]) / PX;
      if (std::fabs(vx) > 24 || std::fabs(vy) > 24) vx = vy = 0;  // a jump, not a step
    }
    const float hw = (float)(enemies.half_w[s] & 0xFFFFFF), hh = (float)(enemies.half_h[s] & 0xFFFFFF);
    if (enemies.hit_class[s] >= 9) bodies_[body_count_++] = Body{ex, ey, vx, vy, hw, hh};
    if (enemies.hit_class[s] == 1 || ey + hh < map_top || ey > sy - 24) continue;
    if (std::fabs(ex) > view_width / 2.0f + 40) continue;
    const float score = std::fabs(ex - sx) + 0.5f * (sy - ey);
    if (score < best) {
      best = score;
      has_target = true;
      target_x_ = ex + vx * (H / 2);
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
  const bool spare = GameStats[BOMBS] >= SPARE_BOMBS;
  if (can_bomb && ((best_hit >= 1 && (best_hit <= SURE_HIT || (best_hit <= LIKELY_HIT && spare))) ||
                   (spare && stage_phase == 0 && crowd(sx, sy) >= CROWD)))
    flags |= INPUT_BOMB;
  return flags;
}

namespace {

// After the pilot's time is up: no shot, no bomb, straight at the nearest bullet or body, so
// the run ends soon and the same way in its playback.
int reckless_flags(const ObjectPool& p, const ObjectPool& bullets, const ObjectPool& enemies) {
  const long long sx = p.x[SHIP_SLOT], sy = p.y[SHIP_SLOT];
  long long best = -1, tx = sx, ty = 0;
  auto consider = [&](const ObjectPool& pool, int s) {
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
  if (tx < sx - 2048) f |= INPUT_LEFT;
  if (tx > sx + 2048) f |= INPUT_RIGHT;
  if (ty < sy - 2048) f |= INPUT_UP;
  if (ty > sy + 2048) f |= INPUT_DOWN;
  return f;
}

struct Abandoned {};

}  // namespace

PilotedResult play_piloted_game(const PilotedGame& g) {
  auto pilot = std::make_unique<Autopilot>();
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
  apply_character_attributes(g.character);
  replay_clear_check(replay_buffer);
  std::memset(replay_buffer + REPLAY_FIRST_INPUT, 0, REPLAY_BYTES - REPLAY_FIRST_INPUT);

  PilotedResult r;
  bool over = false, giving_up = false;
  long last_step = -1;
  std::vector<uint8_t> seen(POOL_SLOTS, 0);
  headless::set_frame_hook([&](long flip) {
    if (flip > g.flip_limit) throw Abandoned{};
    const int steps = replay_frame - 32;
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
    if (!giving_up && g.pilot && (stage_phase == 99 || steps >= g.frame_cap)) {
      giving_up = true;
      r.flown = (uint32_t)steps;
      r.cleared = stage_phase == 99;
    }
    if (steps == last_step) return;  // no world step since the last decision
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
  r.category = score_attack_stage ? score_attack_stage + 2 : GameStats[DIFFICULTY];
  return r;
}

}  // namespace q4
