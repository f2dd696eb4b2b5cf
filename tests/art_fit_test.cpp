// The art against what the screens draw on it. Side panels: every field at the largest value it
// can show, drawn by the real stage drawing over the built panel pictures, stays inside its box,
// and every box is a dark recess with a visible rim wholly on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/globals.h"
#include "platform/headless.h"
#include "base/mathutil.h"
#include "platform/platform.h"
#include "base/present.h"
#include "screens/menu.h"
#include "screens/select.h"
#include "player/draw_stage.h"
#include "world/stats.h"
#include "records/save_files.h"
#include "test_support.h"
#include "world/assets.h"
#include "world/map.h"
#include "world/pools.h"
#include "world/side_panel.h"
#include "world/stage_loop.h"

using namespace q4;

namespace {

// The boxes the panel art draws and the stage drawing writes in (world/side_panel.h).
using Rect = side_panel::Box;
namespace panel = side_panel;

using Screen = std::vector<int>;  // 0xRRGGBB, row after row

Screen capture() {
  Screen s(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) s[y * 640 + x] = headless::pixel(x, y);
  return s;
}

bool in_panels(int x) { return x < panel::LEFT_X + panel::WIDTH || x >= panel::RIGHT_X; }

double luminance(int p) {
  auto lin = [](int c) {
    double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin((p >> 16) & 255) + 0.7152 * lin((p >> 8) & 255) + 0.0722 * lin(p & 255);
}

struct Stray {
  int count = 0, x = -1, y = -1;
  int x1 = 640, y1 = 480, x2 = -1, y2 = -1;  // every changed pixel, for the message
};

class PanelFitTest : public q4test::HeadlessTest {
 protected:
  PanelFitTest() { render_pixels = true; }
  void SetUp() override {
    HeadlessTest::SetUp();
    ShutdownPlatform();
    headless::disable();
    for (const char* d : {"data", "sound", "up_data01"}) {
      std::filesystem::remove_all(root / d);
      std::filesystem::create_directory_symlink(std::filesystem::path(Q4_GAME_DIR) / d, root / d);
    }
    headless::enable(root.string(), true);
    ASSERT_EQ(InitPlatform(), 0);
    load_fonts();
    load_common_graphics();
    build_trig_tables();
    set_pool_slot_counts();
    for (ObjectPool& p : pools) reset_pool(p);
  }
  void TearDown() override {
    release_gauge_cuts();
    free_common_graphics();
    HeadlessTest::TearDown();
  }

  // Everything at its smallest: no lives, no bombs, empty gauges, zeros; the table shown.
  static void baseline() {
    for (int i = 16; i < GAME_STATS_WORDS; ++i) GameStats[i] = 0;
    for (auto& row : StageScores)
      for (int& v : row) v = 0;
    GameStats[DIFFICULTY] = 1;
    GameStats[STAGE_INDEX] = 1;
    score_attack_stage = 0;
    player_pool.lives[0] = 0;
    config_options[OPT_SCORE_TABLE] = 1;
    frame_timer.measured_fps = 0;
    for (int& a : anim_frames) a = 0;
    user_paused = 0;
    debug_mode = 0;
  }
  static Screen frame() {
    SetBlendMode(BLEND_NONE, 255);
    ClearScreen();
    draw_stage();
    return capture();
  }
  // The two panel pictures alone: what every pixel outside the boxes must stay.
  static Screen bare_panels() {
    SetBlendMode(BLEND_NONE, 255);
    ClearScreen();
    SetBlendMode(BLEND_ALPHA, 255);
    for (int half = 0; half < 2; ++half)
      DrawSpriteRotated(panel::CENTRE_X[half], panel::CENTRE_Y, 1.0, 0.0, side_panels.panels[half], 1, 0);
    return capture();
  }
};

// Pixels of the panel columns that differ between a and b and lie outside every given box.
Stray outside(const Screen& a, const Screen& b, const std::vector<Rect>& boxes, int* changed) {
  Stray s;
  *changed = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (!in_panels(x) || a[y * 640 + x] == b[y * 640 + x]) continue;
      ++*changed;
      s.x1 = std::min(s.x1, x), s.y1 = std::min(s.y1, y), s.x2 = std::max(s.x2, x), s.y2 = std::max(s.y2, y);
      if (std::any_of(boxes.begin(), boxes.end(), [&](const Rect& r) { return r.holds(x, y); }))
        continue;
      if (s.count++ == 0) s.x = x, s.y = y;
    }
  return s;
}

struct FieldCase {
  const char* field;
  std::function<void()> largest;  // sets the field to the largest value it can show
  Rect box;
};

// 99999999 is the widest an eight-cell column of the table shows; the total of a stage is kept
// to eight digits the same way.
const FieldCase kFields[] = {
    {"score 999999999", [] { GameStats[SCORE] = 999999999; }, panel::SCORE},
    {"score attack label", [] { score_attack_stage = 3; }, panel::LEVEL},
    {"hard label", [] { GameStats[DIFFICULTY] = 2; }, panel::LEVEL},
    {"easy label", [] { GameStats[DIFFICULTY] = 0; }, panel::LEVEL},
    {"chain 999999999", [] { GameStats[CHAIN_COUNT] = 999999999; }, panel::CHAIN},
    {"max chain 999999999", [] { GameStats[CHAIN_MAX] = 999999999; }, panel::MAX_CHAIN},
    {"medal level 3", [] { GameStats[MEDAL_LEVEL] = 3; }, panel::BONUS},
    {"medal level 7", [] { GameStats[MEDAL_LEVEL] = 7; }, panel::BONUS},
    {"nine lives", [] { player_pool.lives[0] = 9; }, panel::LIVES},
    {"more lives than fit", [] { player_pool.lives[0] = 40; }, panel::LIVES},
    {"five bombs", [] { GameStats[BOMBS] = 5; }, panel::LIVES},
    {"hearts and bombs beating",
     [] {
       player_pool.lives[0] = 9, GameStats[BOMBS] = 5;
       anim_frames[0] = 3, anim_frames[1] = 5;
     },
     panel::LIVES},
    {"bomb gauge full", [] { GameStats[BOMB_GAUGE] = 127; }, panel::BOMB_GAUGE},
    {"graze gauge full", [] { GameStats[GRAZE_GAUGE] = 1024; }, panel::GRAZE_GAUGE},
    {"stage categories",
     [] {
       for (int j = 0; j < 5; ++j) StageScores[1][j] = 99999999;
       StageScores[1][5] = 0;
     },
     panel::TABLE},
    {"stage total",
     [] {
       for (int j = 0; j < 6; ++j) StageScores[1][j] = 16666666;
       StageScores[1][0] += 3;
     },
     panel::TABLE},
    {"counters",
     [] {
       GameStats[BOMBS_USED] = GameStats[DEATHS] = 99999999;
       GameStats[BOMB_BONUS_COUNT] = GameStats[CRABS] = GameStats[CONTINUED] = 99999999;
     },
     panel::TABLE},
    // The frame pacing holds the count near 60; three places leave room to spare.
    {"frame rate 999", [] { frame_timer.measured_fps = 998; }, panel::FRAME_RATE},
};

TEST_F(PanelFitTest, EveryFieldAtItsLargestStaysInsideItsBox) {
  baseline();
  const Screen base = frame();
  for (const FieldCase& c : kFields) {
    SCOPED_TRACE(c.field);
    baseline();
    c.largest();
    const Screen shown = frame();
    int changed = 0;
    Stray s = outside(base, shown, {c.box}, &changed);
    EXPECT_GT(changed, 0) << "the field drew nothing";
    EXPECT_EQ(s.count, 0) << "first pixel outside the box at (" << s.x << ", " << s.y
                          << "); drawn over " << s.x1 << "," << s.y1 << " - " << s.x2 << "," << s.y2;
  }
}

// Labels, zeros, the medal of level 0, the gauge frames and the video-memory lines are drawn on
// every frame: they too stay in the boxes, and nothing else of the panels changes.
TEST_F(PanelFitTest, EverythingDrawnOnThePanelsLiesInABox) {
  const Screen bare = bare_panels();
  baseline();
  GameStats[SCORE] = 999999999, GameStats[CHAIN_COUNT] = GameStats[CHAIN_MAX] = 999999999;
  GameStats[MEDAL_LEVEL] = 7, GameStats[BOMBS] = 5, player_pool.lives[0] = 40;
  GameStats[BOMB_GAUGE] = 127, GameStats[GRAZE_GAUGE] = 1024;
  frame_timer.measured_fps = 59;
  score_attack_stage = 1;
  int changed = 0;
  Stray s = outside(bare, frame(), std::vector<Rect>(std::begin(panel::BOXES), std::end(panel::BOXES)), &changed);
  EXPECT_GT(changed, 0);
  EXPECT_EQ(s.count, 0) << "first pixel outside the boxes at (" << s.x << ", " << s.y << ")";
}

// Each box of the table is where the art has one: a dark, calm fill the letters read on,
// closed by a rim that is brighter than the fill on all four sides, all of it on the screen.
TEST_F(PanelFitTest, EveryBoxIsADarkRecessWithARimOnTheScreen) {
  const Screen bare = bare_panels();
  auto at = [&](int x, int y) { return luminance(bare[y * 640 + x]); };
  for (const Rect& r : panel::BOXES) {
    SCOPED_TRACE(::testing::Message() << "box " << r.x1 << "," << r.y1 << " - " << r.x2 << "," << r.y2);
    ASSERT_GE(r.x1 - 1, 0);
    ASSERT_GE(r.y1 - 1, 0);
    ASSERT_LE(r.x2 + 1, 639);
    ASSERT_LE(r.y2 + 1, 479);
    double fill = 0;
    for (int y = r.y1; y <= r.y2; ++y)
      for (int x = r.x1; x <= r.x2; ++x) fill = std::max(fill, at(x, y));
    EXPECT_LT(fill, 0.02) << "the fill is too bright for the letters";
    // The rim: the ring of pixels just outside the inner area, side by side.
    auto side_mean = [&](int x1, int y1, int x2, int y2) {
      double sum = 0;
      int n = 0;
      for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) sum += at(x, y), ++n;
      return sum / n;
    };
    const double sides[4] = {side_mean(r.x1, r.y1 - 1, r.x2, r.y1 - 1),
                             side_mean(r.x1, r.y2 + 1, r.x2, r.y2 + 1),
                             side_mean(r.x1 - 1, r.y1, r.x1 - 1, r.y2),
                             side_mean(r.x2 + 1, r.y1, r.x2 + 1, r.y2)};
    for (double s : sides) EXPECT_GT(s, 2 * fill + 0.01) << "a side of the rim is missing";
  }
}

// ---- selection screens ----

// The difficulty and pilot screens with the real fonts and pictures but no background and no
// side panels, so whatever the screen draws where the panels stand shows up on black.
class SelectionFitTest : public PanelFitTest {
 protected:
  void SetUp() override {
    PanelFitTest::SetUp();
    default_keys();
    game_menu.sound_cursor = game_menu.sound_decide = -1;
    game_menu.panel_images[0] = game_menu.panel_images[1] = -1;
    frontend_images = {-1, -1, -1};
    for (int i = 0; i < 16; ++i) unlocks()[i] = 1;  // every difficulty and pilot on offer
  }
  void TearDown() override {
    headless::set_frame_hook(nullptr);
    headless::set_input(0);
    PanelFitTest::TearDown();
  }
  // Runs a screen with `moves` presses of `key`, each followed by 40 quiet frames, then decide;
  // `look` sees every presented frame.
  template <typename Screen, typename Look>
  void run(Screen screen, int key, int moves, Look look) {
    std::vector<int> script;
    for (int m = 0; m < moves; ++m) {
      script.push_back(key);
      script.insert(script.end(), 40, 0);
    }
    script.push_back(PAD_Z);
    headless::set_input(0);
    headless::set_frame_hook([&](long flip) {
      look();
      if (flip > (long)script.size() + 100) throw q4test::ProgramExit{-1};
      headless::set_input(flip < (long)script.size() ? script[flip] : 0);
    });
    screen();
    headless::set_frame_hook(nullptr);
  }
};

// The card zooms in from more than twice its size while the one left zooms out: on no frame
// does any of it reach the columns of the side panels.
TEST_F(SelectionFitTest, DifficultyCardsStayInThePlayColumn) {
  int frames = 0, worst = 0, wx = -1, wy = -1;
  run([] { select_difficulty(); }, PAD_DOWN, 5, [&] {
    ++frames;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        if (!in_panels(x)) continue;
        const int p = headless::pixel(x, y);
        const int v = std::max({(p >> 16) & 255, (p >> 8) & 255, p & 255});
        if (v > worst) worst = v, wx = x, wy = y;
      }
  });
  EXPECT_GT(frames, 200);
  EXPECT_EQ(worst, 0) << "drawn at (" << wx << ", " << wy << ")";
}

// The name row turns like a carousel; a name either stands wholly in the play column or wholly
// behind the right panel, never cut by its edge.
TEST_F(SelectionFitTest, PilotNamesAreNeverCutByThePanels) {
  int frames = 0, cut = 0;
  std::string where;
  run([] { select_character(); }, PAD_RIGHT, 6, [&] {
    ++frames;
    std::vector<bool> lit(640, false);  // columns with ink in the name row
    for (int y = 58; y <= 86; ++y)
      for (int x = 0; x < 640; ++x)
        if (headless::pixel(x, y) != 0) lit[x] = true;
    // Names are runs of inked columns with gaps of less than 6 px inside them.
    for (int x = 0; x < 640;) {
      if (!lit[x]) {
        ++x;
        continue;
      }
      int end = x, gap = 0;
      for (int k = x; k < 640 && gap < 6; ++k) {
        if (lit[k]) end = k, gap = 0;
        else ++gap;
      }
      for (int edge : {panel::LEFT_X + panel::WIDTH, panel::RIGHT_X})
        if (x < edge && end >= edge && cut++ == 0)
          where = std::to_string(x) + ".." + std::to_string(end) + " on frame " + std::to_string(frames);
      x = end + 1;
    }
  });
  EXPECT_GT(frames, 200);
  EXPECT_EQ(cut, 0) << "a name runs over a panel's edge: x " << where;
}

}  // namespace
