// Front-end test fixture: scripted input per frame, recognisable glyph handles, and the
// drawings of every presented frame.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "base/globals.h"
#include "base/present.h"
#include "platform/headless.h"
#include "records/save_files.h"
#include "screens/menu.h"
#include "screens/title.h"
#include "world/stats.h"
#include "test_support.h"

namespace q4test {

// Thrown by the frame hook when a screen runs longer than the test allows.
struct Runaway {
  long frames;
};

// Input of each frame, in order; after the end, nothing is held.
class Script {
 public:
  Script& hold(int mask, int frames) {
    for (int i = 0; i < frames; ++i) masks.push_back(mask);
    return *this;
  }
  Script& idle(int frames) { return hold(0, frames); }
  // Held for one frame, then released for one.
  Script& press(int mask) { return hold(mask, 1).idle(1); }
  Script& presses(std::initializer_list<int> list) {
    for (int m : list) press(m);
    return *this;
  }
  int at(long frame) const { return frame < (long)masks.size() ? masks[(size_t)frame] : 0; }
  std::vector<int> masks;
};

// A glyph handle that says which font and byte it is.
constexpr int FAKE_GLYPH_BASE = 1000000;
inline int fake_glyph(int font, int byte) { return FAKE_GLYPH_BASE + font * 256 + byte; }

struct DrawnText {
  int x, y, alpha, font;
  std::string text;  // Shift-JIS
};

class FrontendTest : public HeadlessTest {
 protected:
  std::vector<std::vector<q4::headless::DrawRecord>> frames;  // one per presented frame
  long frame_limit = 4000;
  q4::TitleScreens saved_screens{};

  void SetUp() override {
    HeadlessTest::SetUp();
    saved_screens = q4::title_screens;
    q4::default_keys();
    for (auto& w : q4::GameStats) w = 0;
    for (auto& w : q4::config_options) w = 0;
    for (auto& w : q4::play_counts) w = 0;
    for (int f = 0; f < q4::FONT_COUNT; ++f)
      for (int b = 0; b < 256; ++b) q4::fonts.glyph[f][b] = b == 255 ? -1 : fake_glyph(f, b);
    q4::game_menu.sound_cursor = q4::game_menu.sound_decide = -1;
    q4::game_menu.panel_images[0] = q4::game_menu.panel_images[1] = -1;
    q4::frontend_images = {-1, -1, -1};
  }
  void TearDown() override {
    q4::title_screens = saved_screens;
    q4::headless::set_frame_hook(nullptr);
    HeadlessTest::TearDown();
  }

  // Feeds the script to whatever runs next; frame k reads script.at(k).
  void play(const Script& script) {
    frames.clear();
    q4::headless::reset_counters();
    q4::headless::draw_log().clear();
    q4::headless::set_recording(true);
    q4::headless::set_input(script.at(0));
    q4::headless::set_frame_hook([this, script](long flip) {
      frames.push_back(std::move(q4::headless::draw_log()));
      q4::headless::draw_log().clear();
      if (flip >= frame_limit) throw Runaway{flip};
      q4::headless::set_input(script.at(flip));
    });
  }
  long presented() const { return q4::headless::counters().flips; }

  // Bitmap-font texts of a frame (each ends with its glyph-0 terminator).
  static std::vector<DrawnText> texts(const std::vector<q4::headless::DrawRecord>& frame) {
    std::vector<DrawnText> out;
    DrawnText cur{};
    bool open = false;
    int prev_x = 0, prev_y = 0;
    for (auto& r : frame) {
      int g = r.handle - FAKE_GLYPH_BASE;
      if (r.op != q4::headless::DrawRecord::Rotated || g < 0 || g >= 4 * 256) continue;
      int font = g / 256, byte = g % 256;
      q4::FontMetrics m = q4::font_metrics(font);
      // Number digits carry no terminator and run right to left: a glyph that does not
      // continue the open text on its line starts a new one.
      if (open && (r.y != prev_y || r.x <= prev_x || font != cur.font)) open = false;
      if (!open) {
        cur = DrawnText{r.x - m.advance / 2, r.y - m.line_height / 2, r.blend_param, font, ""};
        open = true;
      }
      prev_x = r.x;
      prev_y = r.y;
      if (byte == 0) {
        out.push_back(cur);
        open = false;
      } else {
        cur.text.push_back((char)byte);
      }
    }
    return out;
  }
  static const DrawnText* find_text(const std::vector<DrawnText>& list, const std::string& sjis) {
    for (auto& t : list)
      if (t.text == sjis) return &t;
    return nullptr;
  }
};

}  // namespace q4test
