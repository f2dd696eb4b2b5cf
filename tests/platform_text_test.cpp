// System-font text on the off-screen headless renderer: placement, colours and outline,
// blending, sizes, and the cache of rendered lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "platform/platform_stats.h"
#include "platform/sjis.h"
#include "test_support.h"

namespace q4 {
namespace {

// The starting bounds are inverted (x1 640 past x2 -1), so the first matching pixel sets all four
// and a box with no match stays empty.
struct Box {
  int x1 = 640, y1 = 480, x2 = -1, y2 = -1;  // inclusive; empty when x2 < x1
  bool empty() const { return x2 < x1; }
};

// Pixels of the region that match the test.
template <class F>
Box box_where(F test, int x1 = 0, int y1 = 0, int x2 = 639, int y2 = 479) {
  Box b;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      // Negative values, as returned when no pixels are rendered, never match.
      int p = headless::pixel(x, y);
      if (p >= 0 && test(p)) {
        b.x1 = std::min(b.x1, x), b.y1 = std::min(b.y1, y);
        b.x2 = std::max(b.x2, x), b.y2 = std::max(b.y2, y);
      }
    }
  return b;
}
// Channels of a pixel packed as 0xRRGGBB.
int red(int p) { return (p >> 16) & 255; }
int green(int p) { return (p >> 8) & 255; }
int blue(int p) { return p & 255; }
bool lit(int p) { return p != 0; }
// Green alone stands for brightness, since the text drawn in these tests is white or green.
int brightest(Box area) {
  int best = 0;
  for (int y = area.y1; y <= area.y2; ++y)
    for (int x = area.x1; x <= area.x2; ++x) best = std::max(best, green(headless::pixel(x, y)));
  return best;
}

class TextTest : public q4test::HeadlessTest {
 protected:
  // Set in the constructor so it is in place before the base SetUp starts the headless renderer.
  TextTest() { render_pixels = true; }
  void SetUp() override {
    q4test::HeadlessTest::SetUp();
    // Without a font path nothing can be rasterised, so every text test is skipped.
    if (plat::text_stats().font_path.empty()) GTEST_SKIP() << "no system font installed";
    SetBlendMode(BLEND_NONE, 255);
    SetDrawTint(255, 255, 255);
    SetClipRect(0, 0, 640, 480);
    ClearScreen();
  }
};

TEST_F(TextTest, JapaneseTextLandsTopAlignedAtItsPosition) {
  SetTextSize(24);
  ASSERT_EQ(DrawSystemText(100, 200, SJ("フルスクリーン"), MakeColor(255, 255, 255), 0), 0);
  Box b = box_where(lit);
  ASSERT_FALSE(b.empty());
  // seven full-width letters of 24 pixels, starting at x and hanging from y
  EXPECT_GE(b.x1, 100);
  // Up to six pixels of slack for the first letter's side bearing.
  EXPECT_LE(b.x1, 106);
  // The ink spans at least six letter widths and at most seven plus two pixels: 244 to 270 for
  // size 24.
  EXPECT_GE(b.x2, 100 + 6 * 24);
  EXPECT_LE(b.x2, 100 + 7 * 24 + 2);
  EXPECT_GE(b.y1, 200);
  EXPECT_LE(b.y1, 210);
  EXPECT_LE(b.y2, 200 + 32);
  // At least 12 pixels tall, so the letters were not clipped to a strip.
  EXPECT_GE(b.y2 - b.y1, 12);
}

TEST_F(TextTest, LettersInTheirColourInsideAnOutlineOfTheEdgeColour) {
  SetTextSize(24);
  DrawSystemText(100, 200, SJ("フルスクリーン"), MakeColor(0, 255, 0), MakeColor(255, 0, 0));
  Box fill = box_where([](int p) { return green(p) > 200; });
  // Outline pixels are pure red with no green, letter pixels strong green, so the two boxes can be
  // measured apart.
  Box edge = box_where([](int p) { return red(p) > 0 && green(p) == 0; });
  ASSERT_FALSE(fill.empty());
  ASSERT_FALSE(edge.empty());
  // the outline hugs the letters a pixel further out
  EXPECT_LT(edge.x1, fill.x1);
  EXPECT_LT(edge.y1, fill.y1);
  EXPECT_GT(edge.x2, fill.x2);
  EXPECT_GT(edge.y2, fill.y2);
  EXPECT_LE(fill.x1 - edge.x1, 2);
}

TEST_F(TextTest, AlphaAndAdditiveBlendingAreHonoured) {
  struct Case {
    int mode, param, want;
  } cases[] = {{BLEND_NONE, 40, 255}, {BLEND_ALPHA, 128, 128}, {BLEND_ALPHA, 0, 0}, {BLEND_ADD, 64, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mode << " " << c.param);
    // Each case starts from a cleared screen, drawn with no blending.
    SetBlendMode(BLEND_NONE, 255);
    ClearScreen();
    SetBlendMode(c.mode, c.param);
    DrawSystemText(50, 50, SJ("テスト"), MakeColor(255, 255, 255), 0);
    // Restored so the next case's clear and the fixture's state are not left blended.
    SetBlendMode(BLEND_NONE, 255);
    // A box around text drawn at (50, 50), wide enough for three letters.
    EXPECT_NEAR(brightest(Box{40, 40, 140, 90}), c.want, 3);
  }
}

TEST_F(TextTest, TintDarkensTheText) {
  // With green tinted to 100, white text's green channel peaks at 100.
  SetDrawTint(255, 100, 255);
  DrawSystemText(50, 50, SJ("テスト"), MakeColor(255, 255, 255), 0);
  SetDrawTint(255, 255, 255);
  EXPECT_NEAR(brightest(Box{40, 40, 140, 90}), 100, 3);
}

TEST_F(TextTest, SizeSetsTheHeightOfTheLetters) {
  int heights[2];
  const int sizes[2] = {16, 32};
  for (int i = 0; i < 2; ++i) {
    ClearScreen();
    SetTextSize(sizes[i]);
    DrawSystemText(10, 10, SJ("ロロロ"), MakeColor(255, 255, 255), 0);
    Box b = box_where(lit);
    ASSERT_FALSE(b.empty());
    heights[i] = b.y2 - b.y1 + 1;
  }
  // Doubling the size from 16 to 32 roughly doubles the letter height, within 4 pixels.
  EXPECT_NEAR(heights[1], 2 * heights[0], 4);
  EXPECT_LE(heights[1], 32 + 2);
}

TEST_F(TextTest, EveryCallIsRecorded) {
  headless::set_recording(true);
  headless::draw_log().clear();
  SetBlendMode(BLEND_ALPHA, 77);
  DrawSystemText(12, 34, SJ("ヘルプ"), MakeColor(255, 255, 255), 0);
  // An empty string is still recorded and counted, hence two records and texts == 2.
  DrawSystemText(0, 0, "", MakeColor(255, 255, 255), 0);
  ASSERT_EQ(headless::draw_log().size(), 2u);
  const headless::DrawRecord& r = headless::draw_log()[0];
  EXPECT_EQ(r.op, headless::DrawRecord::Text);
  EXPECT_EQ(r.x, 12);
  EXPECT_EQ(r.y, 34);
  EXPECT_EQ(r.blend, BLEND_ALPHA);
  EXPECT_EQ(r.blend_param, 77);
  EXPECT_EQ(r.text, SJ("ヘルプ"));
  EXPECT_EQ(headless::counters().texts, 2);
  headless::set_recording(false);
}

TEST_F(TextTest, RepeatedTextsComeFromTheCacheAndAnyDifferenceRendersAnew) {
  SetTextSize(24);
  const unsigned white = MakeColor(255, 255, 255);
  const long start = plat::text_stats().renders;
  // Ten identical draws render once; the other nine are cache hits.
  for (int frame = 0; frame < 10; ++frame) DrawSystemText(10, 10, SJ("決定"), white, 0);
  EXPECT_EQ(plat::text_stats().renders - start, 1);
  EXPECT_GE(plat::text_stats().hits, 9);
  DrawSystemText(10, 10, SJ("決定"), MakeColor(255, 0, 0), 0);  // colour
  DrawSystemText(10, 10, SJ("決定"), white, MakeColor(0, 0, 255));  // edge
  SetTextSize(16);
  DrawSystemText(10, 10, SJ("決定"), white, 0);  // size
  DrawSystemText(10, 10, SJ("取消"), white, 0);  // text
  // Each of the four draws differs from the cached one in one key field (colour, edge, size or
  // text), so each renders: 1 + 4 = 5.
  EXPECT_EQ(plat::text_stats().renders - start, 5);
}

TEST_F(TextTest, TheCacheStaysSmallAndForgetsTheLeastRecentlyUsed) {
  const unsigned white = MakeColor(255, 255, 255);
  DrawSystemText(0, 0, "first", white, 0);
  for (int i = 0; i < 200; ++i) DrawSystemText(0, 0, ("line " + std::to_string(i)).c_str(), white, 0);
  const plat::TextStats st = plat::text_stats();
  EXPECT_LE(st.cached, 64);
  // The cache is bounded at 64 lines but keeps more than 32.
  EXPECT_GT(st.cached, 32);  // a whole page of wrapped text fits
  // The most recently drawn line is still cached, so no new render.
  DrawSystemText(0, 0, "line 199", white, 0);
  EXPECT_EQ(plat::text_stats().renders, st.renders);
  // "first" was the least recently used of over 200 lines, so it was evicted and renders again.
  DrawSystemText(0, 0, "first", white, 0);
  EXPECT_EQ(plat::text_stats().renders, st.renders + 1);
  // Shutting down empties the cache.
  ShutdownPlatform();
  EXPECT_EQ(plat::text_stats().cached, 0);
}

// A plain headless run has no renderer: calls are counted, nothing is rasterised.
TEST(TextWithoutPixels, IsCountedButNotRendered) {
  // The second argument is false: headless without pixels.
  headless::enable("/tmp", false);
  ASSERT_EQ(InitPlatform(), 0);
  const long renders = plat::text_stats().renders;
  DrawSystemText(10, 10, SJ("フルスクリーン"), MakeColor(255, 255, 255), 0);
  EXPECT_EQ(headless::counters().texts, 1);
  EXPECT_EQ(plat::text_stats().renders, renders);
  ShutdownPlatform();
  headless::disable();
}

}  // namespace
}  // namespace q4
