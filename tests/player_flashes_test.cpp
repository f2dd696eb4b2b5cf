// What a bomb does to the screen's light, measured on the real frames: the general flashes a
// second (a pair of opposing changes of relative luminance of 0.1 or more, the darker under
// 0.8, over a quarter of the play field or more). The calm-flashes option keeps a bomb at
// three a second or fewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game.h"
#include "base/globals.h"
#include "base/options.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "world/game_setup.h"
#include "world/stage_loop.h"
#include "world/stats.h"

using namespace q4;

namespace {

struct Stop {};

constexpr int FIELD_X = 120, FIELD_W = 400, FIELD_H = 480;
constexpr int BLOCKS_X = 2, BLOCKS_Y = 2;  // each block a quarter of the field
constexpr int BOMB_AT = 240;               // frames into the stage
constexpr int MEASURED = 300;              // frames from the bomb on
constexpr int SECOND = 60;

double linear(int c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Mean relative luminance of each quarter of the play field, this frame.
std::vector<double> block_luminance() {
  std::vector<double> sum(BLOCKS_X * BLOCKS_Y, 0.0);
  for (int y = 0; y < FIELD_H; y += 2)
    for (int x = 0; x < FIELD_W; x += 2) {
      const int p = headless::pixel(FIELD_X + x, y);
      const double l = 0.2126 * linear((p >> 16) & 255) + 0.7152 * linear((p >> 8) & 255) +
                       0.0722 * linear(p & 255);
      sum[(y * BLOCKS_Y / FIELD_H) * BLOCKS_X + x * BLOCKS_X / FIELD_W] += l;
    }
  const double n = (FIELD_W / 2) * (FIELD_H / 2) / (double)(BLOCKS_X * BLOCKS_Y);
  for (double& s : sum) s /= n;
  return sum;
}

// Frames at which the luminance turned by 0.1 or more from its last extreme, the darker side
// under 0.8.
std::vector<int> transitions(const std::vector<double>& lum) {
  std::vector<int> out;
  if (lum.empty()) return out;
  double lo = lum[0], hi = lum[0];
  int direction = 0;
  for (int t = 1; t < (int)lum.size(); ++t) {
    lo = std::min(lo, lum[t]);
    hi = std::max(hi, lum[t]);
    if (direction <= 0 && lum[t] - lo >= 0.1 && lo < 0.8) {
      out.push_back(t);
      direction = 1;
      hi = lum[t];
    } else if (direction >= 0 && hi - lum[t] >= 0.1 && lum[t] < 0.8) {
      out.push_back(t);
      direction = -1;
      lo = lum[t];
    }
  }
  return out;
}

// The most flashes (pairs of transitions) in any one second.
int most_flashes_a_second(const std::vector<double>& lum) {
  const std::vector<int> turns = transitions(lum);
  int most = 0;
  for (size_t i = 0; i < turns.size(); ++i) {
    size_t j = i;
    while (j < turns.size() && turns[j] < turns[i] + SECOND) ++j;
    most = std::max(most, (int)(j - i) / 2);
  }
  return most;
}

TEST(FlashCount, PairsOfOpposingChangesWithinASecond) {
  struct Case { const char* name; std::vector<double> lum; int want; };
  std::vector<double> strobe, slow, bright, small;
  for (int t = 0; t < 120; ++t) {
    strobe.push_back(t % 6 < 3 ? 0.05 : 0.5);   // ten flashes a second
    slow.push_back(t % 40 < 20 ? 0.05 : 0.5);   // one and a half
    bright.push_back(t % 6 < 3 ? 0.85 : 0.98);  // both sides over 0.8
    small.push_back(t % 6 < 3 ? 0.05 : 0.12);   // under 0.1 apart
  }
  const Case cases[] = {{"strobe", strobe, 10}, {"slow", slow, 1}, {"bright", bright, 0},
                        {"small", small, 0}};
  for (const Case& c : cases) EXPECT_EQ(most_flashes_a_second(c.lum), c.want) << c.name;
}

class BombFlashTest : public ::testing::Test {
 protected:
  std::filesystem::path root;
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("q4flash_" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "save");
    for (const char* d : {"data", "sound", "up_data01"})
      std::filesystem::create_directory_symlink(std::filesystem::path(Q4_GAME_DIR) / d, root / d);
    set_exit_handler([](int) { throw Stop{}; });
    ASSERT_EQ(start_up_headless(root.c_str(), nullptr, true), 0);
  }
  void TearDown() override {
    comfort = ComfortOptions{};
    headless::set_frame_hook(nullptr);
    ShutdownPlatform();
    set_exit_handler(nullptr);
    headless::disable();
    std::filesystem::remove_all(root);
  }

  // Stage 1 from its start; the bomb button at BOMB_AT; each quarter's light per frame after.
  std::vector<std::vector<double>> bomb_light() {
    reset_for_new_game();
    replay_playback = 0;
    GameStats[CONTINUED] = 0;
    GameStats[STAGE_INDEX] = 1;
    GameStats[CHARACTER] = 0;
    GameStats[DIFFICULTY] = 1;
    score_attack_stage = 0;
    stage_id = stage_table[0][0];
    apply_character_attributes(0);
    std::vector<std::vector<double>> blocks(BLOCKS_X * BLOCKS_Y);
    headless::set_frame_hook([&](long flip) {
      const long since = flip - BOMB_AT;
      if (since >= 0) {
        const std::vector<double> now = block_luminance();
        for (size_t b = 0; b < now.size(); ++b) blocks[b].push_back(now[b]);
      }
      if (since >= MEASURED) throw Stop{};
      headless::set_input(since >= 0 && since < 2 ? 0x20 : 0);
    });
    try {
      play_run();
    } catch (const Stop&) {
    }
    headless::set_frame_hook(nullptr);
    headless::set_input(0);
    return blocks;
  }
};

TEST_F(BombFlashTest, CalmFlashesKeepABombAtThreeFlashesASecondOrFewer) {
  int as_designed = 0, calm = 0;
  for (const auto& b : bomb_light()) as_designed = std::max(as_designed, most_flashes_a_second(b));
  comfort.calm_flashes = true;
  for (const auto& b : bomb_light()) calm = std::max(calm, most_flashes_a_second(b));
  std::printf("bomb: %d general flashes a second as designed, %d with calm flashes\n", as_designed,
              calm);
  EXPECT_LE(calm, 3);
}

}  // namespace
