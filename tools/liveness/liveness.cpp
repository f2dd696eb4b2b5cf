#include "liveness.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/game.h"
#include "base/globals.h"
#include "base/options.h"
#include "enemy/framework.h"
#include "enemy/stage_types.h"
#include "platform/headless.h"
#include "player/aim.h"
#include "player/autopilot.h"
#include "player/bullets.h"
#include "player/items.h"
#include "player/ship.h"
#include "player/shots.h"
#include "world/game_setup.h"
#include "world/map.h"
#include "world/pools.h"
#include "world/stage.h"
#include "world/stage_loop.h"
#include "world/state_hash.h"
#include "world/stats.h"

namespace q4::liveness {

namespace {

const char* const kPilotNames[PILOT_KINDS] = {
    "hunter", "sleeper", "phase-bomber", "never-fires", "corner-tl", "corner-tr",
    "corner-bl", "corner-br", "grazer", "random-bytes"};

// The harness's own generator: the game's random() must see only the game's own calls.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return n <= 1 ? 0 : (int)(next() % (uint64_t)n); }
  bool chance(int one_in) { return below(one_in) == 0; }

 private:
  uint64_t state_;
};

const char* const kDifficultyNames[3] = {"easy", "normal", "hard"};

// Flags for a step toward a point (position units); nothing within a few pixels.
int toward(int x, int y, int tx, int ty) {
  int flags = 0;
  if (tx < x - 4 * PX) flags |= INPUT_LEFT;
  if (tx > x + 4 * PX) flags |= INPUT_RIGHT;
  if (ty < y - 4 * PX) flags |= INPUT_UP;
  if (ty > y + 4 * PX) flags |= INPUT_DOWN;
  return flags;
}

constexpr int kDirections[9] = {0,
                                INPUT_UP,
                                INPUT_DOWN,
                                INPUT_LEFT,
                                INPUT_RIGHT,
                                INPUT_UP | INPUT_LEFT,
                                INPUT_UP | INPUT_RIGHT,
                                INPUT_DOWN | INPUT_LEFT,
                                INPUT_DOWN | INPUT_RIGHT};

bool shootable(const ObjectPool& e, int s) {
  return e.state[s] == STATE_ACTIVE && e.hit_class[s] != HIT_NONE;
}

// Within the shots' reach: on the screen, and for a ground enemy not under a wall (a shot over
// a wall passes over what is below it). A bomb reaches further, but hurts only a little a frame.
bool in_reach(const ObjectPool& e, int s) {
  const long long y = e.y[s], half_h = (long long)e.half_h[s] * PX;
  if (y + half_h <= map_top * (long long)PX || y - half_h >= map_bottom * (long long)PX) return false;
  return e.layer[s] >= LAYER_AIR || !wall_at(e.x[s], e.y[s]);
}

// What a shot does to what it hits, delivered straight to the slot: the harness's stand-in for
// a perfectly aimed ship. Only what a shot could hit is struck (active, not hit class 1, within
// reach), so whatever follows is a state the game can reach.
bool strike(int s, int damage) {
  ObjectPool& e = enemy_pool;
  if (!shootable(e, s) || !in_reach(e, s)) return false;
  e.hp[s] -= damage;
  e.flash[s] = 63;
  if (e.hp[s] < 0) destroy_enemy(world_pools(), s);
  return true;
}

// Every boss slot's fight as it goes.
class FightWatch {
 public:
  explicit FightWatch(int stage) : stage_(stage) {
    for (Open& o : open_) o.kind = -1;
  }
  // After each world step. True when a boss appeared, changed phase or went.
  bool observe(uint32_t step, std::vector<Fight>& done, std::string* trace) {
    bool event = false;
    const ObjectPool& e = enemy_pool;
    const int n = std::min<int>(e.slot_count, POOL_SLOTS);
    if (trace) note_parts(step, trace);
    for (int s = 0; s < n; ++s) {
      Open& o = open_[s];
      const int state = e.state[s];
      const bool boss = state != STATE_FREE && is_boss(stage_, e.kind[s]);
      if (o.kind >= 0 && (!boss || e.kind[s] != o.kind || state == STATE_DYING)) {
        close(s, step, state == STATE_DYING && e.kind[s] == o.kind, done, trace);
        event = true;
      }
      if (!boss || state == STATE_DYING) continue;
      if (o.kind < 0) {
        o = Open{e.kind[s], step, e.phase[s], step, -1, 0};
        if (first_end_ < 0 && is_end_boss(e.kind[s])) first_end_ = (int)step;
        note(trace, step, "%d %s arrives in slot %d", o.kind, type_name(o.kind), s);
        event = true;
      } else if (e.phase[s] != o.phase) {
        end_phase(o, step);
        note(trace, step, "%d phase %d -> %d (hp %d, hit class %d)", o.kind, o.phase, e.phase[s],
             e.hp[s], e.hit_class[s]);
        o.phase = e.phase[s];
        o.phase_begin = step;
        event = true;
      }
    }
    return event;
  }
  // The fights still open when the run stopped.
  void close_all(uint32_t step, std::vector<Fight>& done) {
    for (Open& o : open_) {
      if (o.kind < 0) continue;
      end_phase(o, step);
      Fight f;
      f.kind = o.kind;
      f.begin = o.begin;
      f.end = step;
      f.longest_phase = o.longest_phase;
      f.longest_phase_frames = o.longest_frames;
      done.push_back(f);
      o.kind = -1;
    }
  }
  // The world step the stage's first end boss appeared at; -1 before.
  int end_boss_from() const { return first_end_; }
  // How long the youngest open fight has gone on; -1 when none is open.
  int youngest_fight(uint32_t step) const {
    int young = -1;
    for (const Open& o : open_)
      if (o.kind >= 0 && (young < 0 || (int)(step - o.begin) < young)) young = (int)(step - o.begin);
    return young;
  }

 private:
  struct Open {
    int kind;
    uint32_t begin;
    int phase;
    uint32_t phase_begin;
    int longest_phase;
    uint32_t longest_frames;
  };
  bool is_end_boss(int kind) const {
    const auto& v = stage_bosses(stage_).end;
    return std::find(v.begin(), v.end(), kind) != v.end();
  }
  static void end_phase(Open& o, uint32_t step) {
    if (step - o.phase_begin >= o.longest_frames) {
      o.longest_frames = step - o.phase_begin;
      o.longest_phase = o.phase;
    }
  }
  void close(int s, uint32_t step, bool dying, std::vector<Fight>& done, std::string* trace) {
    Open& o = open_[s];
    end_phase(o, step);
    Fight f;
    f.kind = o.kind;
    f.begin = o.begin;
    f.end = step;
    f.ended = true;
    f.shot_down = dying && enemy_pool.hp[s] < 0;
    f.died = dying && !f.shot_down;
    f.longest_phase = o.longest_phase;
    f.longest_phase_frames = o.longest_frames;
    done.push_back(f);
    note(trace, step, "%d %s %s after %u frames (longest: phase %d, %u frames)", f.kind,
         type_name(f.kind), f.shot_down ? "shot down" : f.died ? "dies" : "gone", f.frames(),
         f.longest_phase, f.longest_phase_frames);
    o.kind = -1;
  }
  // For the trace: the parts of an open fight (its group) as they start dying.
  void note_parts(uint32_t step, std::string* trace) {
    const ObjectPool& e = enemy_pool;
    const int n = std::min<int>(e.slot_count, POOL_SLOTS);
    for (int s = 0; s < n; ++s) {
      const int state = e.state[s];
      if (state == STATE_DYING && was_[s] != STATE_DYING && !is_boss(stage_, e.kind[s]) && e.group[s] != 0)
        for (int b = 0; b < n; ++b)
          if (open_[b].kind >= 0 && e.group[b] == e.group[s]) {
            note(trace, step, "  part %d %s (slot %d) of %d starts dying, hp %d", e.kind[s],
                 type_name(e.kind[s]), s, open_[b].kind, e.hp[s]);
            break;
          }
      was_[s] = state;
    }
  }
  template <typename... A>
  static void note(std::string* trace, uint32_t step, const char* fmt, A... args) {
    if (!trace) return;
    char line[256];
    int n = std::snprintf(line, sizeof line, "%7u  ", step);
    std::snprintf(line + n, sizeof line - n, fmt, args...);
    *trace += line;
    *trace += '\n';
  }

  int stage_;
  int first_end_ = -1;
  Open open_[POOL_SLOTS];
  int32_t was_[POOL_SLOTS] = {};
};

// One pilot's choices, frame by frame.
class Brain {
 public:
  Brain(Pilot kind, Rng& rng) : kind_(kind), rng_(rng) {
    // How the hunter picks and how hard it strikes, one way for the whole run.
    static const int pauses[] = {1, 20, 120, 600};
    static const int damages[] = {8, 24, 64};
    pause_most_ = pauses[rng_.below(4)];
    damage_most_ = damages[rng_.below(3)];
    order_ = (Order)rng_.below(ORDERS);
    rapid_ = rng_.chance(3);
    sleep_ = 600 + rng_.below(6000);
    mortal_after_ = rng_.below(3000);
    lives_then_ = 1 + rng_.below(3);
  }

  // Input flags for the coming frame; may strike enemies before it.
  int decide(uint32_t step, bool boss_event, const FightWatch& watch, RunResult& r) {
    const ObjectPool& p = player_pool;
    const int x = p.x[SHIP_SLOT], y = p.y[SHIP_SLOT];
    switch (kind_) {
      case Pilot::HUNTER:
        hunt(boss_event, r);
        return aim(x, y) | fire();
      case Pilot::SLEEPER: {
        const int young = watch.youngest_fight(step);
        if (young >= 0 && young < sleep_) return walk();
        hunt(boss_event, r);
        return aim(x, y) | fire();
      }
      case Pilot::PHASE_BOMBER: {
        int flags = aim(x, y) | fire();
        if (boss_event) {
          flags |= INPUT_BOMB;
          ++r.bombs;
        }
        return flags;
      }
      case Pilot::NEVER_FIRES:
        return walk();
      case Pilot::CORNER_TL:
        return INPUT_UP | INPUT_LEFT | fire();
      case Pilot::CORNER_TR:
        return INPUT_UP | INPUT_RIGHT | fire();
      case Pilot::CORNER_BL:
        return INPUT_DOWN | INPUT_LEFT | fire();
      case Pilot::CORNER_BR:
        return INPUT_DOWN | INPUT_RIGHT | fire();
      case Pilot::GRAZER:
        return graze(x, y);
      case Pilot::RANDOM_BYTES:
        if (--held_left_ <= 0) {
          held_ = rng_.chance(8) ? 0 : rng_.below(256);
          held_left_ = 1 + rng_.below(30);
        }
        return held_;
      case Pilot::COUNT:
        break;
    }
    return 0;
  }

  // Mortal pilots: lives topped up until the end boss has fought a while.
  bool protect_lives(uint32_t step, const FightWatch& watch) {
    if (switched_) return false;
    const int from = watch.end_boss_from();
    if (from >= 0 && step >= (uint32_t)from + mortal_after_) {
      switched_ = true;
      player_pool.lives[0] = std::min<int>(player_pool.lives[0], lives_then_);
      return false;
    }
    return true;
  }

 private:
  enum Order { RANDOM, YOUNGEST, PARTS_FIRST, BOSS_FIRST, AT_PHASE_CHANGE, ORDERS };

  int fire() const { return rapid_ ? INPUT_RAPID : INPUT_SHOT; }

  int walk() {
    if (--walk_left_ <= 0) {
      walk_dir_ = kDirections[rng_.below(9)];
      walk_left_ = 10 + rng_.below(60);
    }
    return walk_dir_;
  }

  // Under a chosen target, now and then another.
  int aim(int x, int y) {
    const ObjectPool& e = enemy_pool;
    if (--aim_left_ <= 0 || target_ < 0 || !shootable(e, target_)) {
      target_ = pick(rng_.chance(2) ? BOSS_FIRST : RANDOM);
      aim_left_ = 30 + rng_.below(240);
      aim_y_ = (map_bottom - 40 - rng_.below(200)) * PX;
    }
    if (target_ < 0) return walk();
    return toward(x, y, e.x[target_], std::max(aim_y_, e.y[target_] + 80 * PX));
  }

  // Pours fire on one target at a time, as a ship lined up under it would: a strike a frame
  // until it dies or closes up, then a pause and the next. A frame's damage stays within what
  // the ship's shots and pods can deal together, so no part dies in a frame that the game
  // could not kill it in.
  void hunt(bool boss_event, RunResult& r) {
    const ObjectPool& e = enemy_pool;
    if (focus_ >= 0 && (!shootable(e, focus_) || !in_reach(e, focus_))) focus_ = -1;
    if (order_ == AT_PHASE_CHANGE && boss_event) pause_ = rng_.below(5);
    if (focus_ < 0) {
      if (pause_-- > 0) return;
      focus_ = pick(order_ == AT_PHASE_CHANGE ? RANDOM : order_);
      pause_ = order_ == AT_PHASE_CHANGE ? 600 + rng_.below(600) : rng_.below(pause_most_);
      if (focus_ < 0) return;
    }
    if (strike(focus_, 1 + rng_.below(damage_most_))) ++r.strikes;
  }

  // A shootable enemy by the order; -1 when there is none.
  int pick(Order order) {
    const ObjectPool& e = enemy_pool;
    const int n = std::min<int>(e.slot_count, POOL_SLOTS);
    int count = 0, chosen = -1, best = 0;
    for (int s = 0; s < n; ++s) {
      if (!shootable(e, s) || !in_reach(e, s)) continue;
      const bool boss = is_boss(stage_id, e.kind[s]);
      int rank = 0;  // higher first; ties at random
      if (order == YOUNGEST) rank = -e.age[s];
      if (order == PARTS_FIRST) rank = boss ? 0 : 1;
      if (order == BOSS_FIRST) rank = boss ? 1 : 0;
      if (chosen < 0 || rank > best) {
        chosen = s;
        best = rank;
        count = 1;
      } else if (rank == best && rng_.chance(++count)) {
        chosen = s;
      }
    }
    return chosen;
  }

  // The move that grazes most next frame without a hit; never a button.
  int graze(int x, int y) {
    const ObjectPool& b = bullet_pool;
    const ObjectPool& p = player_pool;
    const int n = std::min<int>(b.slot_count, POOL_SLOTS);
    const int speed = p.speed[SHIP_SLOT];
    double best = -1e18;
    int best_dir = 0;
    for (int dir : kDirections) {
      const long long sx = x + speed * (((dir & INPUT_RIGHT) ? 1 : 0) - ((dir & INPUT_LEFT) ? 1 : 0));
      const long long sy = y + speed * (((dir & INPUT_DOWN) ? 1 : 0) - ((dir & INPUT_UP) ? 1 : 0));
      double score = rng_.below(8) * 0.01, nearest = 1e18;
      for (int s = 0; s < n; ++s) {
        if (b.state[s] == STATE_FREE || b.state[s] == STATE_DYING) continue;
        const long long dx = (b.x[s] + (b.x[s] - prev_x_[s])) / PX - sx / PX;
        const long long dy = (b.y[s] + (b.y[s] - prev_y_[s])) / PX - sy / PX;
        const long long d2 = dx * dx + dy * dy;
        const long long reach = p.half_w[SHIP_SLOT] + b.half_w[s] + 6;
        if (d2 < reach * reach) score -= 1000;
        else if (d2 < GRAZE_RADIUS_SQ && !b.grazed[s]) score += 10;
        else if (!b.grazed[s]) nearest = std::min(nearest, (double)d2);
      }
      if (nearest < 1e18) score -= std::sqrt(nearest) / 100;
      if (sx < (map_left + 16) * PX || sx > (map_right - 16) * PX || sy < (map_top + 16) * PX ||
          sy > (map_bottom - 16) * PX)
        score -= 5;
      if (score > best) {
        best = score;
        best_dir = dir;
      }
    }
    for (int s = 0; s < n; ++s) {
      prev_x_[s] = b.x[s];
      prev_y_[s] = b.y[s];
    }
    return best_dir;
  }

  Pilot kind_;
  Rng& rng_;
  int pause_most_ = 1, damage_most_ = 8;
  Order order_ = RANDOM;
  bool rapid_ = false;
  int sleep_ = 0;
  uint32_t mortal_after_ = 0;
  int lives_then_ = 3;
  bool switched_ = false;
  int walk_dir_ = 0, walk_left_ = 0;
  int held_ = 0, held_left_ = 0;
  int target_ = -1, aim_left_ = 0, aim_y_ = 0;
  int focus_ = -1, pause_ = 0;
  int32_t prev_x_[POOL_SLOTS] = {}, prev_y_[POOL_SLOTS] = {};
};

// What was on the field when a run stopped short: every boss and its group, one a line.
std::string field_report() {
  std::string out;
  const ObjectPool& e = enemy_pool;
  const int n = std::min<int>(e.slot_count, POOL_SLOTS);
  std::vector<int> groups;
  for (int s = 0; s < n; ++s)
    if (e.state[s] != STATE_FREE && is_boss(stage_id, e.kind[s]) && e.group[s] != 0)
      groups.push_back(e.group[s]);
  char line[320];
  std::snprintf(line, sizeof line, "  stage phase %d, scroll %d\n", stage_phase, map_pool.vy[0]);
  out += line;
  for (int s = 0; s < n; ++s) {
    if (e.state[s] == STATE_FREE) continue;
    const bool boss = is_boss(stage_id, e.kind[s]);
    if (!boss && std::find(groups.begin(), groups.end(), e.group[s]) == groups.end()) continue;
    std::snprintf(line, sizeof line,
                  "  slot %3d: %d %s, state %d, phase %d, age %d, hp %d/%d, hit class %d, group %d, "
                  "parent %d, at (%d, %d)\n",
                  s, e.kind[s], type_name(e.kind[s]), e.state[s], e.phase[s], e.age[s], e.hp[s],
                  e.hp_max[s], e.hit_class[s], e.group[s], e.parent[s], e.x[s] / PX, e.y[s] / PX);
    out += line;
  }
  return out;
}

}  // namespace

const char* pilot_name(Pilot p) {
  const int i = (int)p;
  return i >= 0 && i < PILOT_KINDS ? kPilotNames[i] : "?";
}

bool pilot_by_name(const std::string& name, Pilot* out) {
  for (int i = 0; i < PILOT_KINDS; ++i)
    if (name == kPilotNames[i]) {
      *out = (Pilot)i;
      return true;
    }
  return false;
}

bool shielded(Pilot p) {
  return p == Pilot::HUNTER || p == Pilot::SLEEPER || p == Pilot::PHASE_BOMBER;
}

const StageBosses& stage_bosses(int stage) {
  static const StageBosses bosses[7] = {
      {},
      {{91}, {200}},
      {{35}, {232, 242}},
      {{115}, {250, 261}},
      {{131}, {270, 276}},
      {{43, 493}, {290}},
      {{55}, {300}},
  };
  return bosses[stage >= 1 && stage <= 6 ? stage : 0];
}

bool is_boss(int stage, int kind) {
  const StageBosses& b = stage_bosses(stage);
  return std::find(b.mid.begin(), b.mid.end(), kind) != b.mid.end() ||
         std::find(b.end.begin(), b.end.end(), kind) != b.end.end();
}

uint32_t stage_bound(int stage) {
  // The longest runs the long sweep measured, with half as much again and rounded up
  // (docs/testing.md, "The liveness sweep").
  static const uint32_t bounds[7] = {0, 30000, 43000, 42000, 38000, 32000, 24000};
  return bounds[stage >= 1 && stage <= 6 ? stage : 0];
}

RunResult fly(const RunPlan& plan, std::string* trace) {
  Rng rng(((uint64_t)plan.stage << 56) ^ ((uint64_t)plan.difficulty << 48) ^
          ((uint64_t)plan.pilot << 40) ^ plan.seed);
  RunResult r;
  r.plan = plan;
  r.character = rng.below(6);
  r.story = rng.chance(2);
  r.effects = rng.chance(2);
  const bool shield = shielded(plan.pilot);
  r.bound = stage_bound(plan.stage);

  const int kept_story = config_options[OPT_STORY], kept_effects = config_options[OPT_EFFECTS];
  config_options[OPT_STORY] = r.story;
  config_options[OPT_EFFECTS] = r.effects;
  reset_for_new_game();
  replay_playback = 0;
  score_attack_stage = 0;
  stage_phase = 0;
  debug_mode = 0;
  GameStats[CONTINUED] = 0;
  GameStats[STAGE_INDEX] = plan.stage;
  GameStats[DIFFICULTY] = plan.difficulty;
  GameStats[CHARACTER] = r.character;
  stage_id = stage_table[0][plan.stage - 1];
  apply_character_attributes(r.character);
  reset_run();
  if (shield && r.character != 5) GameStats[OPTION_COUNT] = POD_COUNT;  // pilot 5 flies without
  setup_stage();

  Brain brain(plan.pilot, rng);
  FightWatch watch(plan.stage);
  bool boss_event = false;
  int struck = 0;
  long passes = 0;
  const long pass_limit = 2L * r.bound + 20000;  // halted frames (dialogue) besides the steps
  while (stage_loop_done == 0) {
    const uint32_t step = (uint32_t)(replay_frame - 32);
    if (step >= r.bound || passes >= pass_limit) break;
    int flags;
    if (GameStats[PAUSED] != 0 && user_paused == 0) {
      flags = passes % 2 ? INPUT_SHOT : 0;  // a dialogue waits for a fresh press
    } else {
      flags = brain.decide(step, boss_event, watch, r);
      boss_event = false;
    }
    if (shield) {
      GameStats[INVULN_TIMER] = std::max(GameStats[INVULN_TIMER], 2);
      if (plan.pilot == Pilot::PHASE_BOMBER) GameStats[BOMBS] = std::max(GameStats[BOMBS], 1);
    } else if (brain.protect_lives(step, watch) && GameStats[GAME_OVER_TIMER] == 0) {
      player_pool.lives[0] = std::max<int>(player_pool.lives[0], 3);
    }
    if (r.strikes != struck) {  // a boss struck down is seen dying before its first dying step
      struck = r.strikes;
      boss_event = watch.observe(step, r.fights, trace) || boss_event;
    }
    headless::set_input(autopilot_mask(flags));
    stage_frame();
    ++passes;
    const uint32_t now = (uint32_t)(replay_frame - 32);
    if (now != step) boss_event = watch.observe(now, r.fights, trace) || boss_event;
  }
  headless::set_input(0);
  r.frames = (uint32_t)(replay_frame - 32);
  r.ended = stage_loop_done != 0;
  r.cleared = r.ended && stage_phase == 99;
  r.game_over = r.ended && !r.cleared && GameStats[GAME_OVER_TIMER] != 0;
  r.deaths = GameStats[DEATHS];
  r.ok = shield ? r.cleared : (r.cleared || r.game_over);
  if (!r.ok) r.stuck = field_report();
  watch.close_all(r.frames, r.fights);
  r.state_hash = state_hash();
  teardown_stage(stage_id);
  stage_loop_done = 0;
  config_options[OPT_STORY] = kept_story;
  config_options[OPT_EFFECTS] = kept_effects;
  return r;
}

std::string describe(const RunResult& r) {
  char line[256];
  const char* how = r.cleared ? "cleared" : r.game_over ? "game over" : r.ended ? "ended" : "NOT ENDED";
  std::snprintf(line, sizeof line,
                "stage %d %s %s seed %u (pilot %d%s%s): %s at %u of %u frames, %zu fights, %d strikes, "
                "%d bombs, %d misses%s",
                r.plan.stage, kDifficultyNames[std::clamp(r.plan.difficulty, 0, 2)],
                pilot_name(r.plan.pilot), r.plan.seed, r.character, r.story ? ", story" : "",
                r.effects ? ", effects" : "", how, r.frames, r.bound, r.fights.size(), r.strikes,
                r.bombs, r.deaths, r.ok ? "" : "  <-- FAULT");
  return line;
}

std::string reproduce_command(const RunPlan& plan) {
  char line[160];
  std::snprintf(line, sizeof line, "quorvan4-liveness --stage %d --difficulty %d --pilot %s --seed %u --trace",
                plan.stage, plan.difficulty, pilot_name(plan.pilot), plan.seed);
  return line;
}

}  // namespace q4::liveness
