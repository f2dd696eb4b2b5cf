// Menu items against the pictures behind them, on the real art and fonts: with the contrast
// option every item that is not selected reads at 4.5:1 (WCAG) or better; without it the
// design's faded items stay below that.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "base/options.h"
#include "base/present.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "screens/config_menu.h"
#include "screens/key_config.h"
#include "screens/menu.h"
#include "screens/options_menu.h"
#include "records/save_files.h"
#include "test_support.h"
#include "world/assets.h"

using namespace q4;

namespace {

double luminance(int p) {
  auto lin = [](int c) {
    double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin((p >> 16) & 255) + 0.7152 * lin((p >> 8) & 255) + 0.0722 * lin(p & 255);
}

struct Stop {};

constexpr long SETTLED_FRAME = 40;  // every fade has reached its target by then
constexpr int CANCEL = 0x20;        // the bomb button, as default_keys binds it

class MenuContrastTest : public q4test::HeadlessTest {
 protected:
  MenuContrastTest() { render_pixels = true; }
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
    menu_load_graphics(game_menu);
    game_menu.sound_cursor = game_menu.sound_decide = -1;
    default_keys();
  }
  void TearDown() override {
    comfort = ComfortOptions{};
    headless::set_frame_hook(nullptr);
    headless::set_recording(false);
    free_common_graphics();
    HeadlessTest::TearDown();
  }

  // Runs a menu screen until its fades settle, then cancels out of it. The weakest contrast
  // of a faded item there: its brightest pixel (the letters) against the middle brightness
  // of its row (the picture behind), over the glyph cells the screen drew.
  double weakest_faded_item(const std::function<void()>& screen) {
    std::vector<headless::DrawRecord> drawn;
    std::vector<int> pixels(640 * 480);
    headless::draw_log().clear();
    headless::set_recording(true);
    headless::set_input(0);
    long frame = 0;  // the flip count runs on from screen to screen
    headless::set_frame_hook([&](long) {
      const long flip = ++frame;
      if (flip == SETTLED_FRAME) {
        drawn = headless::draw_log();
        for (int y = 0; y < 480; ++y)
          for (int x = 0; x < 640; ++x) pixels[y * 640 + x] = headless::pixel(x, y);
      }
      headless::draw_log().clear();
      if (flip > 400) throw Stop{};
      headless::set_input(flip > SETTLED_FRAME && flip % 2 == 0 ? CANCEL : 0);
    });
    try {
      screen();
    } catch (const Stop&) {
      ADD_FAILURE() << "the screen was not left by cancel";
    }
    headless::set_frame_hook(nullptr);
    headless::set_input(0);

    std::map<int, std::vector<const headless::DrawRecord*>> rows;  // faded glyphs by line
    for (const auto& d : drawn) {
      if (d.op != headless::DrawRecord::Rotated || d.blend_param >= 255) continue;
      const bool glyph = std::find(std::begin(fonts.glyph[1]), std::end(fonts.glyph[1]), d.handle) !=
                             std::end(fonts.glyph[1]) ||
                         std::find(std::begin(fonts.glyph[2]), std::end(fonts.glyph[2]), d.handle) !=
                             std::end(fonts.glyph[2]);
      if (glyph && d.handle >= 0) rows[d.y].push_back(&d);
    }
    EXPECT_GE(rows.size(), 2u) << "no faded items found";
    double weakest = 100;
    for (const auto& [y, glyphs] : rows) {
      std::vector<double> lum;
      double text = 0;
      for (const auto* g : glyphs)
        for (int py = std::max(0, g->y - 6); py <= std::min(479, g->y + 6); ++py)
          for (int px = std::max(0, g->x - 6); px <= std::min(639, g->x + 6); ++px) {
            const double l = luminance(pixels[py * 640 + px]);
            lum.push_back(l);
            text = std::max(text, l);
          }
      if (lum.empty()) continue;
      std::nth_element(lum.begin(), lum.begin() + lum.size() / 2, lum.end());
      const double ground = lum[lum.size() / 2];
      weakest = std::min(weakest, (text + 0.05) / (ground + 0.05));
    }
    return weakest;
  }
};

struct MenuScreen {
  const char* name;
  std::function<void()> run;
};

const MenuScreen kScreens[] = {
    {"config", [] { config_menu(game_menu); }},
    {"options", [] { options_menu(game_menu); }},
    {"key config", [] { key_config_menu(game_menu); }},
};

TEST_F(MenuContrastTest, EveryFadedItemReadsWithTheOptionAndNotWithout) {
  for (const MenuScreen& s : kScreens) {
    comfort.contrast_menus = false;
    const double design = weakest_faded_item(s.run);
    comfort.contrast_menus = true;
    const double readable = weakest_faded_item(s.run);
    EXPECT_LT(design, 4.5) << s.name;
    EXPECT_GE(readable, 4.5) << s.name;
    std::printf("%-12s faded items: %.2f:1 as designed, %.2f:1 with high contrast\n", s.name,
                design, readable);
  }
}

}  // namespace
