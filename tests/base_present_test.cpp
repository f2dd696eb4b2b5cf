/*
 * Tests the drawing and frame helpers of base/present.h on the headless platform, which records
 * draw calls in a log. The fake fonts map each byte to the glyph handle 1000 + byte, so
 * drawn_glyphs can turn recorded rotated-sprite calls back into bytes and their centres. The
 * fixture turns recording on and clears the log before each test. The tests cover text and number
 * placement, faded scaling, line wrapping, frame pacing, the once-a-second rate and the exit on
 * Esc or a closed window.
 */
#include <gtest/gtest.h>

#include "base/present.h"
#include "platform/sjis.h"
#include "test_support.h"

using namespace q4;

namespace {
// Glyph handles that tell which byte was drawn: 1000 + byte.
BitmapFonts fake_fonts() {
  BitmapFonts f;
  for (int font = 0; font < FONT_COUNT; ++font)
    for (int b = 0; b < 256; ++b) f.glyph[font][b] = b == 255 ? -1 : 1000 + b;
  return f;
}
struct Glyph {
  int byte, x, y;
  bool operator==(const Glyph&) const = default;
};
std::vector<Glyph> drawn_glyphs() {
  std::vector<Glyph> out;
  for (auto& r : headless::draw_log())
    if (r.op == headless::DrawRecord::Rotated) out.push_back({r.handle - 1000, r.x, r.y});
  return out;
}
}  // namespace

class PresentTest : public q4test::HeadlessTest {
 protected:
  BitmapFonts f = fake_fonts();
  void SetUp() override {
    HeadlessTest::SetUp();
    headless::set_recording(true);
    // Cleared here so that records left by the headless setup do not count.
    headless::draw_log().clear();
  }
};

TEST_F(PresentTest, TextDrawsEveryByteAndTheTerminator) {
  draw_text(f, 10, 20, "AB", 1);  // font 1: advance 12, line height 16
  // Centres: x = 10 + 12/2 = 16, then 12 further per byte; y = 20 + 16/2 = 28. The third glyph,
  // byte 0, is the terminator, which is drawn too.
  std::vector<Glyph> want = {{'A', 16, 28}, {'B', 28, 28}, {0, 40, 28}};
  EXPECT_EQ(drawn_glyphs(), want);
}

TEST_F(PresentTest, FadedTextScalesTheAdvanceOnly) {
  draw_text_faded(f, 0, 0, "AB", 128, 77, 2);  // advance 24 scaled to 24*128/255 = 12
  auto g = drawn_glyphs();
  ASSERT_EQ(g.size(), 3u);
  // The first centre sits half an unscaled advance in (12), and B lies a scaled advance (12)
  // beyond it; the glyph size itself shrinks through the record's scale.
  EXPECT_EQ(g[0], (Glyph{'A', 12, 16}));
  EXPECT_EQ(g[1], (Glyph{'B', 24, 16}));
  auto& r = headless::draw_log()[0];
  EXPECT_NEAR(r.scale, 128 / 255.0, 1e-9);
}

TEST_F(PresentTest, NumberCells) {
  struct Case {
    int value, last_cell, style;
    std::vector<Glyph> want;
  } cases[] = {
      // font 0: advance 8, height 16 -> centres at x + 4, +12, +20; y + 8
      {0, 2, 0, {{'0', 20, 8}}},
      {0, 2, 10, {{'0', 20, 8}, {'0', 12, 8}, {'0', 4, 8}}},
      {-5, 2, 0, {{'-', 4, 8}, {'5', 20, 8}}},
      {1234, 2, 0, {{'4', 20, 8}, {'3', 12, 8}, {'2', 4, 8}}},  // cells beyond last_cell are cut
      {907, 4, 10, {{'7', 36, 8}, {'0', 28, 8}, {'9', 20, 8}, {'0', 12, 8}, {'0', 4, 8}}},
      {999999999, 8, 0, {{'9', 68, 8}, {'9', 60, 8}, {'9', 52, 8}, {'9', 44, 8}, {'9', 36, 8},
                         {'9', 28, 8}, {'9', 20, 8}, {'9', 12, 8}, {'9', 4, 8}}},
  };
  for (auto& c : cases) {
    headless::draw_log().clear();
    // Digits go right to left from last_cell. Style 10 pads the empty cells with zeros, and a
    // minus sign takes cell 0. For 1234 with last_cell 2, only 4, 3 and 2 fit.
    draw_number(f, 0, 0, c.value, c.last_cell, c.style);
    EXPECT_EQ(drawn_glyphs(), c.want) << c.value << " style " << c.style;
  }
}

TEST_F(PresentTest, FadedNumberPlacement) {
  // font 1: advance 12; size 128: cell j at 100 + 128*12*(2-j)/255 + 6
  draw_number_faded(f, 100, 0, -42, 2, 128, 200, 1);
  // The minus sign sits at x + a + a / 2 whatever the size.
  std::vector<Glyph> want = {{'-', 118, 8}, {'2', 100 + 128 * 12 * 2 / 255 + 6, 8},
                             {'4', 100 + 128 * 12 / 255 + 6, 8}};
  // The minus sign: 100 + 12 + 12/2 = 118.
  EXPECT_EQ(drawn_glyphs(), want);
}

TEST_F(PresentTest, WrappedTextLines) {
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"abc#rdef", 10, {"abc", "def"}},
      {"ab#xcd", 10, {"abcd"}},                 // '#' and the next byte both dropped
      {"abcdefg", 2, {"abcd", "efg"}},          // 2 x width bytes a line
      {"a\x83\x41\x83\x41", 1, {"a", "\x83\x41", "\x83\x41"}},  // never half a character
      {"#r#rx", 10, {"", "", "x"}},
  };
  // Each line becomes one Text record at x 5, each 16 below the last. With width 1 a line holds 2
  // bytes, so after "a" the double-byte character starts a new line instead of being split.
  for (auto& c : cases) {
    headless::draw_log().clear();
    draw_wrapped_text(5, 7, c.width, c.text.c_str());
    std::vector<std::string> got;
    int k = 0;
    for (auto& r : headless::draw_log()) {
      ASSERT_EQ(r.op, headless::DrawRecord::Text);
      EXPECT_EQ(r.x, 5);
      EXPECT_EQ(r.y, 7 + 16 * k++);
      got.push_back(r.text);
    }
    EXPECT_EQ(got, c.lines) << c.text;
  }
}

TEST_F(PresentTest, WrappedTextStopsAtThirtyTwoLines) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "x#r";
  draw_wrapped_text(0, 0, 10, text.c_str());
  // Forty "#r"-ended lines are given, but only the first 32 are drawn.
  EXPECT_EQ(headless::draw_log().size(), 32u);
}

TEST_F(PresentTest, FrameIsNeverShorterThan17ms) {
  FrameTimer t;
  present_frame(t);
  int start = GetMilliseconds();
  for (int work : {0, 5, 16, 17, 30}) {
    headless::advance_clock(work);
    present_frame(t);
    int now = GetMilliseconds();
    EXPECT_GE(now - start, 17) << "work " << work;
    // present_frame waits until 17 ms have passed since the last frame; when the work alone
    // overruns, the frame costs at most 1 ms more.
    EXPECT_LE(now - start, work > 17 ? work + 1 : 18) << "work " << work;
    start = now;
  }
  // Six presents, each with one clear and one flip.
  EXPECT_EQ(headless::counters().flips, 6);
  EXPECT_EQ(headless::counters().clears, 6);
}

TEST_F(PresentTest, MeasuredRateChangesOncePerSecond) {
  FrameTimer t;
  std::vector<int> changes;
  int last = t.measured_fps;
  for (int i = 0; i < 200; ++i) {
    present_frame(t);
    if (t.measured_fps != last) changes.push_back(GetMilliseconds());
    last = t.measured_fps;
  }
  ASSERT_GE(changes.size(), 2u);
  // At 17 ms a frame, 200 frames are about 3400 ms, enough for at least two changes, and the
  // changes must lie over a second apart.
  for (size_t i = 1; i < changes.size(); ++i) EXPECT_GT(changes[i] - changes[i - 1], 1000);
  EXPECT_EQ(t.measured_fps, 59);  // 17 ms frames: 1001 ms hold 59 frames
}

TEST_F(PresentTest, EscOrClosedWindowEndsWithStatusZero) {
  FrameTimer t;
  headless::set_key(KEY_ESCAPE, true);
  try {
    present_frame(t);
    FAIL() << "Esc did not end the program";
  } catch (const q4test::ProgramExit& e) {
    EXPECT_EQ(e.status, 0);
  }
  // The platform is initialised again before the closed-window case.
  ASSERT_EQ(InitPlatform(), 0);
  headless::set_key(KEY_ESCAPE, false);
  headless::close_window();
  try {
    present_frame(t);
    FAIL() << "a closed window did not end the program";
  } catch (const q4test::ProgramExit& e) {
    EXPECT_EQ(e.status, 0);
  }
  // Neither way of ending wrote a save file.
  EXPECT_TRUE(saved_files().empty());
}
