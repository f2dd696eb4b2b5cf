// How a newcomer fares: every stage on every difficulty flown by the automatic pilot with a
// newcomer's handicap (late by 13 frames, 6 frames of foresight, a few pixels of misjudgement).
// Each run prints how long the pilot lasted, where and to what each life went, whether it
// reached the mid-stage boss and whether it cleared the stage (docs/demo.md has the table).
// The opening of every stage is tuned so that easy is cleared and normal reaches the mid-stage
// boss; those two are checked, the rest is printed.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/piloted_game.h"
#include "base/globals.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "player/autopilot.h"
#include "player/ship.h"
#include "world/pools.h"
#include "world/stats.h"

using namespace q4;

namespace {

struct NewcomerCase {
  int stage, difficulty;
  int mid_boss;  // the stage's mid-stage boss type
};

const char* const difficulty_names[3] = {"easy", "normal", "hard"};

void PrintTo(const NewcomerCase& c, std::ostream* os) {
  *os << "stage " << c.stage << " " << difficulty_names[c.difficulty];
}

struct Loss {
  uint32_t step;
  std::string cause;
};

struct NewcomerRun {
  PilotedResult result;
  std::vector<Loss> losses;  // lives lost before the stage's clear
  int hits = 0;              // hits taken, a bomb on easy taking some of them for a life
  uint32_t mid_boss_step = 0, over_step = 0, clear_step = 0;
};

// Who fired each bullet: the nearest enemy when it first appears.
struct Shooters {
  std::vector<int> kind = std::vector<int>(POOL_SLOTS, -1);
  std::vector<uint8_t> live = std::vector<uint8_t>(POOL_SLOTS, 0);
  void step() {
    for (int s = 0; s < bullet_pool.slot_count && s < POOL_SLOTS; ++s) {
      if (bullet_pool.state[s] == STATE_FREE) {
        live[s] = 0;
        continue;
      }
      if (live[s]) continue;
      live[s] = 1;
      long long best = -1;
      kind[s] = -1;
      for (int e = 0; e < enemy_pool.slot_count && e < POOL_SLOTS; ++e) {
        if (enemy_pool.state[e] == STATE_FREE) continue;
        const long long dx = (enemy_pool.x[e] - bullet_pool.x[s]) / 1024;
        const long long dy = (enemy_pool.y[e] - bullet_pool.y[s]) / 1024;
        if (best < 0 || dx * dx + dy * dy < best) {
          best = dx * dx + dy * dy;
          kind[s] = enemy_pool.kind[e];
        }
      }
    }
  }
  // What hit the ship: the nearest bullet (and its shooter) or the nearest body that hurts.
  std::string cause() const {
    const long long sx = player_pool.x[SHIP_SLOT] / 1024, sy = player_pool.y[SHIP_SLOT] / 1024;
    long long bullet = -1, body = -1;
    int bullet_kind = -1, body_kind = -1;
    for (int s = 0; s < bullet_pool.slot_count && s < POOL_SLOTS; ++s) {
      if (bullet_pool.state[s] == STATE_FREE) continue;
      const long long dx = bullet_pool.x[s] / 1024 - sx, dy = bullet_pool.y[s] / 1024 - sy;
      if (bullet < 0 || dx * dx + dy * dy < bullet) {
        bullet = dx * dx + dy * dy;
        bullet_kind = kind[s];
      }
    }
    for (int e = 0; e < enemy_pool.slot_count && e < POOL_SLOTS; ++e) {
      if (enemy_pool.state[e] != STATE_ACTIVE || enemy_pool.hit_class[e] < 9) continue;
      const long long dx = std::llabs(enemy_pool.x[e] / 1024 - sx) - (enemy_pool.half_w[e] & 0xFFFFFF);
      const long long dy = std::llabs(enemy_pool.y[e] / 1024 - sy) - (enemy_pool.half_h[e] & 0xFFFFFF);
      const long long gap = dx > dy ? dx : dy;
      if (body < 0 || gap < body) {
        body = gap < 0 ? 0 : gap;
        body_kind = enemy_pool.kind[e];
      }
    }
    if (body >= 0 && body <= 8) return "rammed by " + std::to_string(body_kind);
    if (bullet >= 0) return "bullet of " + std::to_string(bullet_kind);
    return "?";
  }
};

class NewcomerPilot : public ::testing::TestWithParam<NewcomerCase> {
 protected:
  std::filesystem::path root;
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("q4newcomer_" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "save");
    for (const char* d : {"data", "sound", "up_data01"})
      std::filesystem::create_directory_symlink(std::filesystem::path(Q4_GAME_DIR) / d, root / d);
    ASSERT_EQ(start_up_headless(root.c_str()), 0);
  }
  void TearDown() override {
    headless::set_frame_hook(nullptr);
    ShutdownPlatform();
    headless::disable();
    std::filesystem::remove_all(root);
  }

  NewcomerRun fly(const NewcomerCase& c, uint32_t seed) {
    PilotedGame g;
    g.character = 0;
    g.difficulty = c.difficulty;
    g.score_attack = 0;
    g.stage = c.stage;
    g.handicap = NEWCOMER_HANDICAP;
    g.handicap.seed = seed;
    // The flips are counted since the platform started; the stage is over well before this.
    g.flip_limit = headless::counters().flips + 40000;
    // Q4_HANDICAP=reaction,horizon,misjudge,pace_error tries another handicap (to set it).
    if (const char* h = std::getenv("Q4_HANDICAP"))
      std::sscanf(h, "%d,%d,%d,%d", &g.handicap.reaction, &g.handicap.horizon, &g.handicap.misjudge,
                  &g.handicap.pace_error);
    NewcomerRun run;
    Shooters shooters;
    int deaths = 0, invuln = 0;
    g.watch = [&](uint32_t steps) {
      shooters.step();
      if (run.clear_step || run.over_step) return;
      if (stage_phase == 99) {
        run.clear_step = steps;
        return;
      }
      if (!run.mid_boss_step)
        for (int e = 0; e < enemy_pool.slot_count && e < POOL_SLOTS; ++e)
          if (enemy_pool.state[e] != STATE_FREE && enemy_pool.kind[e] == c.mid_boss) run.mid_boss_step = steps;
      const int now_invuln = GameStats[INVULN_TIMER];
      if (now_invuln > invuln && (now_invuln == MISS_INVULN ||
                                  (now_invuln == BOMB_INVULN && player_pool.bomb_timer[SHIP_SLOT] >= AUTO_BOMB_CLOCK)))
        ++run.hits;
      invuln = now_invuln;
      if (GameStats[DEATHS] > deaths) {
        deaths = GameStats[DEATHS];
        run.losses.push_back(Loss{steps, shooters.cause()});
      }
      if (GameStats[GAME_OVER_TIMER] != 0) run.over_step = steps;
    };
    run.result = play_piloted_game(g);
    return run;
  }
};

constexpr uint32_t NEWCOMERS = 4;  // misjudgement seeds: one run alone says little

TEST_P(NewcomerPilot, FliesTheStage) {
  const NewcomerCase c = GetParam();
  int cleared = 0, reached = 0, first_minute = 0;
  uint32_t first_loss = 0;
  std::vector<uint32_t> lasted_all;
  for (uint32_t seed = 0; seed < NEWCOMERS; ++seed) {
    const NewcomerRun run = fly(c, seed);
    const uint32_t lasted = run.clear_step ? run.clear_step : (run.over_step ? run.over_step : run.result.flown);
    lasted_all.push_back(lasted);
    if (run.clear_step) ++cleared;
    if (run.mid_boss_step) ++reached;
    for (const Loss& l : run.losses) {
      if (l.step <= 3600) ++first_minute;
      if (first_loss == 0 || l.step < first_loss) first_loss = l.step;
    }
    std::string losses;
    for (const Loss& l : run.losses)
      losses += (losses.empty() ? "" : "; ") + std::to_string(l.step) + " (" + l.cause + ")";
    std::printf("newcomer %u, stage %d %s: %s at frame %u (%.1f s); mid-stage boss %s; lives lost at: %s; "
                "%d hits, %d bombs\n",
                seed, c.stage, difficulty_names[c.difficulty],
                run.clear_step ? "cleared" : (run.over_step ? "game over" : "gave up"), lasted, lasted / 60.0,
                run.mid_boss_step ? ("at " + std::to_string(run.mid_boss_step)).c_str() : "not reached",
                losses.empty() ? "none" : losses.c_str(), run.hits, run.result.bombs_used);
  }
  std::sort(lasted_all.begin(), lasted_all.end());
  std::printf("newcomers, stage %d %s: median %.1f s, shortest %.1f s; %d of %u reach the mid-stage boss, "
              "%d clear; lives lost in the first minute: %d, the earliest at %.1f s\n",
              c.stage, difficulty_names[c.difficulty],
              (lasted_all[NEWCOMERS / 2 - 1] + lasted_all[NEWCOMERS / 2]) / 120.0, lasted_all[0] / 60.0, reached,
              NEWCOMERS, cleared, first_minute, first_loss / 60.0);
  // Most newcomers, not every one.
  if (c.difficulty == 0) EXPECT_GE(cleared * 4, (int)NEWCOMERS * 3) << "newcomers cannot clear easy";
  if (c.difficulty == 1)
    EXPECT_GE(reached * 4, (int)NEWCOMERS * 3) << "newcomers do not reach the mid-stage boss on normal";
}

INSTANTIATE_TEST_SUITE_P(Stages, NewcomerPilot,
                         ::testing::Values(NewcomerCase{1, 0, 91}, NewcomerCase{1, 1, 91}, NewcomerCase{1, 2, 91},
                                           NewcomerCase{2, 0, 35}, NewcomerCase{2, 1, 35}, NewcomerCase{2, 2, 35},
                                           NewcomerCase{3, 0, 115}, NewcomerCase{3, 1, 115}, NewcomerCase{3, 2, 115},
                                           NewcomerCase{4, 0, 131}, NewcomerCase{4, 1, 131}, NewcomerCase{4, 2, 131},
                                           NewcomerCase{5, 0, 43}, NewcomerCase{5, 1, 43}, NewcomerCase{5, 2, 43},
                                           NewcomerCase{6, 0, 55}, NewcomerCase{6, 1, 55}, NewcomerCase{6, 2, 55}),
                         [](const auto& info) {
                           return "stage" + std::to_string(info.param.stage) + "_" +
                                  difficulty_names[info.param.difficulty];
                         });

}  // namespace
