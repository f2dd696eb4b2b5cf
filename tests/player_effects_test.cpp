// Effects: the creation primitives, lifetimes by kind, the effects option, pop-ups, notices
// and the two drawing passes.
#include <gtest/gtest.h>

#include <string>

#include "base/mathutil.h"
#include "base/present.h"
#include "platform/headless.h"
#include "player/effects.h"
#include "player/primitives.h"
#include "records/save_files.h"
#include "test_support.h"
#include "world_test_support.h"

using namespace q4;

namespace {

// Checks what the effect-creation calls leave in the explosion pool, and how update_effects moves,
// fades, animates and frees those slots one frame at a time. Fragment lifetimes depend on kind and
// spin. The effects option changes fade speed and whether text effects are made. Pop-ups and
// notices follow their own timing. Ring fragments wait their turn before playing, and the last
// eight slots are kept for notices. SetUp restores a fixed world, option and random seed, and
// loops over cases call it again so every case starts alike. frames_to_free counts the updates
// until a slot is freed.
class EffectsTest : public ::testing::Test {
 protected:
  // An alias of the global explosion_pool, so the creation calls and the assertions read and write
  // the same slots.
  ObjectPool& fx = explosion_pool;
  void SetUp() override {
    // The trig tables are built first because explode places ring fragments from cos_table and
    // sin_table; seed_random(1) keeps the random kinds and speeds repeatable from case to case.
    build_trig_tables();
    q4test::fresh_world(1);
    config_options[OPT_EFFECTS] = 1;
    seed_random(1);
  }
  // Frames until the slot is freed (at most `limit`).
  int frames_to_free(int s, int limit = 1000) {
    int n = 0;
    // The limit stops a slot that is never freed from hanging the test; a result equal to the
    // limit means the slot outlived the count, not that it was freed on that update.
    while (fx.state[s] != STATE_FREE && n < limit) {
      update_effects(fx);
      ++n;
    }
    return n;
  }
};

TEST(ShuffleTest, TableAndWrapping) {
  // Any index picks its entry by its position in this 16-entry table.
  const int expected[16] = {4, 13, 1, 10, 6, 3, 14, 11, 9, 2, 0, 8, 5, 12, 15, 7};
  for (int n = 0; n < 16; ++n) {
    EXPECT_EQ(shuffle(n), expected[n]);
    // Adding 16 × 37 to the index gives the same entry, so the index wraps modulo 16.
    EXPECT_EQ(shuffle(n + 16 * 37), expected[n]);
  }
  EXPECT_EQ(shuffle(-1), expected[15]) << "a negative index stays inside the table";
}

TEST_F(EffectsTest, FragmentLifetimesByKind) {
  struct Case {
    int kind, spin, frames;
  };
  // (frame time + 1) frames per step, freed once the steps exceed the kind's life.
  const Case cases[] = {
      {0, 0, 32}, {0, 1, 48}, {13, 1, 48}, {2, 0, 93}, {2, 1, 124}, {4, 0, 155},
      {5, 0, 40}, {6, 0, 40}, {7, 0, 93},  {8, 0, 20}, {9, 0, 18},  {11, 0, 30},
      {12, 0, 125},
  };
  // Each case runs on a fresh pool, so the slot is the same one every time. Worked values from the
  // table: kind 0 lasts 32 updates plain and 48 spinning, and kind 2 lasts 93 and 124. Spinning
  // kind 13 matches spinning kind 0 at 48.
  for (const Case& c : cases) {
    SetUp();
    const int s = allocate_slot(fx, STATE_ACTIVE);
    fx.kind[s] = fx.sprite[s] = c.kind;
    fx.spin[s] = c.spin;
    fx.scale[s] = 65536;
    fx.alpha[s] = 255;
    EXPECT_EQ(frames_to_free(s), c.frames) << "kind " << c.kind << " spin " << c.spin;
  }
}

TEST_F(EffectsTest, SpinningFragmentChangesFrameEveryThirdFrameAndOutlivesItsOpacity) {
  const int s = allocate_slot(fx, STATE_ACTIVE);
  fx.kind[s] = 0;
  fx.spin[s] = 1;
  fx.alpha[s] = 10;
  // Records the updates on which anim_frame differs from its previous value; three entries are
  // enough because changes are expected only at updates 3, 6 and 9.
  int changes_at[3] = {}, found = 0, last = 0;
  for (int frame = 1; frame <= 9; ++frame) {
    update_effects(fx);
    if (fx.anim_frame[s] != last) changes_at[found++] = frame;
    last = fx.anim_frame[s];
  }
  EXPECT_EQ(changes_at[0], 3);
  EXPECT_EQ(changes_at[1], 6);
  EXPECT_EQ(changes_at[2], 9);
  // With the option on, this kind loses 1 alpha per update, so ten minus nine updates leaves 1.
  EXPECT_EQ(fx.alpha[s], 1);
  // The nine updates already run plus the remainder give 48, the same life as a fresh spinning
  // kind-0 fragment, so a low alpha does not shorten the life.
  EXPECT_EQ(frames_to_free(s) + 9, 48) << "the slot is held though it no longer shows";
}

TEST_F(EffectsTest, EffectsOptionPlainFadesNineTimesFasterAndMakesNoText) {
  struct Case {
    int option, kind, alpha_after_one;
  };
  // Alpha lost on the first update, read from the table: kind 0 loses 1 with the option on and 9
  // with it off; kind 6 loses 8 and 72. Both are nine times as much with the option off. Kind 9
  // loses nothing on its first update even with the option off.
  const Case cases[] = {{1, 0, 254}, {0, 0, 246}, {1, 6, 247}, {0, 6, 183}, {0, 9, 255}};
  for (const Case& c : cases) {
    SetUp();
    config_options[OPT_EFFECTS] = c.option;
    const int s = allocate_slot(fx, STATE_ACTIVE);
    fx.kind[s] = c.kind;
    fx.alpha[s] = 255;
    update_effects(fx);
    EXPECT_EQ(fx.alpha[s], c.alpha_after_one) << "option " << c.option << " kind " << c.kind;
  }
  SetUp();
  config_options[OPT_EFFECTS] = 0;
  // With the option off, a pop-up and a notice allocate no slot, so the pool stays empty.
  score_popup(0, 0, 100, 1, 0, POPUP_PLUS);
  notice(0, 0, NOTICE_BOMB);
  EXPECT_EQ(count_live(fx), 0);
  // Fragments are still made.
  explode(0, 0, 4, 16, 0, 0, 2);
  spark(0, 0, 8);
  puff4(0, 0);
  // The expected count is 6 from explode (4 ring fragments and 2 loose ones), 1 from spark and 4
  // from puff4.
  EXPECT_EQ(count_live(fx), 4 + 2 + 1 + 4);
}

TEST_F(EffectsTest, PopUpHoldsThirtyFramesThenDriftsRightFasterAndFades) {
  score_popup(1000, 2000, 1234, 1, 0, POPUP_PLUS);
  const int s = 0;
  // score_popup's fourth argument becomes the sprite, the value goes to reg19 and the format to
  // reg20.
  ASSERT_EQ(fx.kind[s], EFFECT_POPUP);
  EXPECT_EQ(fx.sprite[s], 1);
  EXPECT_EQ(fx.scale[s], 65536);
  EXPECT_EQ(fx.reg19[s], 1234);
  EXPECT_EQ(fx.reg20[s], POPUP_PLUS);
  for (int f = 1; f <= 30; ++f) {
    update_effects(fx);
    ASSERT_EQ(fx.x[s], 1000) << f;
  }
  // Thirty hold updates take only 1 off the alpha.
  EXPECT_EQ(fx.alpha[s], 254);
  int prev = fx.x[s];
  // After the hold, each update moves x 128 units more than the previous one did (128, 256, 384),
  // a steady acceleration to the right.
  for (int k = 1; k <= 3; ++k) {
    update_effects(fx);
    EXPECT_EQ(fx.x[s] - prev, 128 * k);
    prev = fx.x[s];
  }
  // The 33 updates already run plus the rest make 120, the pop-up's whole life.
  EXPECT_EQ(frames_to_free(s) + 33, 120);
}

TEST_F(EffectsTest, NoticeGrowsToFullSizeOnItsSixteenthFrameThenLeaves) {
  // A notice goes to the reserved slots starting at NOTICE_FIRST_SLOT, 64 px right of the given x
  // (1024 units per pixel), with its kind offset by the notice number.
  notice(5 * 1024, 7 * 1024, NOTICE_EXTRA_LIFE);
  const int s = NOTICE_FIRST_SLOT;
  ASSERT_EQ(fx.kind[s], EFFECT_NOTICE + NOTICE_EXTRA_LIFE);
  EXPECT_EQ(fx.x[s], (5 + 64) * 1024);
  EXPECT_EQ(fx.scale[s], 0);
  for (int f = 1; f <= 15; ++f) update_effects(fx);
  // Scale grows by 4096 per update from 0, so the sixteenth update reaches 16 × 4096 = 65536, full
  // size.
  EXPECT_EQ(fx.scale[s], 15 * 4096);
  update_effects(fx);
  EXPECT_EQ(fx.scale[s], 65536);
  for (int f = 17; f <= 30; ++f) update_effects(fx);
  // Unlike a pop-up, a notice loses only 2 alpha and has not moved after 30 updates.
  EXPECT_EQ(fx.alpha[s], 253);
  EXPECT_EQ(fx.x[s], (5 + 64) * 1024);
  EXPECT_EQ(frames_to_free(s) + 30, 120);
}

TEST_F(EffectsTest, ExplosionRingWaitsItsTurnThenPlays) {
  // reg43 is drawn from shuffle at an index offset by replay_frame, so fixing the frame makes
  // those values predictable.
  replay_frame = 40;
  explode(0, 0, 4, 16, 3, 0, 0);
  ASSERT_EQ(count_live(fx), 4);
  EXPECT_LT(fx.x[0], -16 * 256) << "the first fragment sits down-left of the centre, 8 px out";
  EXPECT_GT(fx.y[0], 16 * 256);
  for (int i = 0; i < 4; ++i) {
    // o steps a quarter of the 1024-unit circle per fragment. The position uses o + 384 and the
    // heading o + 256, both wrapped modulo 1024.
    const int o = 256 * i;
    EXPECT_EQ(fx.state[i], STATE_STARTING);
    // Ages 4, 7, 10 and 13: each fragment waits three updates longer than the one before it.
    EXPECT_EQ(fx.age[i], 3 * i + 4);
    EXPECT_EQ(fx.x[i], 16 * cos_table[(o + 384) % 1024] * 4);
    EXPECT_EQ(fx.y[i], 16 * sin_table[(o + 384) % 1024] * 4);
    EXPECT_EQ(fx.angle[i], (o + 256) % 1024);
    EXPECT_GE(fx.speed[i], 16);
    EXPECT_LE(fx.speed[i], 17);
    EXPECT_EQ(fx.spin[i], i % 2);
    EXPECT_EQ(fx.reg43[i], shuffle(i + 40) * 4 - 32);
  }
  // Fragment i starts playing on update age + 1.
  for (int frame = 1; frame <= 14; ++frame) {
    // Fragment 0 (age 4) turns active on update 5, and fragment 3 (age 13) turns active on update
    // 14, the last update run here.
    update_effects(fx);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(fx.state[i], frame >= 3 * i + 5 ? STATE_ACTIVE : STATE_STARTING)
          << "fragment " << i << " frame " << frame;
  }
}

// Single fragments wait one update before they play; a waiting smoke particle takes its
// starting size then, and grows from there.
TEST_F(EffectsTest, SingleFragmentsWaitOneUpdateAndSmokeStartsSmall) {
  struct Case {
    const char* what;
    void (*make)();
    int scale_when_playing;  // after the waiting update
  } cases[] = {
      {"smoke", [] { particle(1000, 2000, 4, 768, EFFECT_SMOKE); }, 40000},
      {"other particle", [] { particle(1000, 2000, 4, 768, 6); }, 65536},
      {"spark", [] { spark(1000, 2000, 4); }, 65536},
      {"hit spark", [] { hit_spark(1000, 2000, 4); }, 65536},
      {"graze puff", [] { puff4(1000, 2000); }, 131072},
  };
  // SetUp runs before each creation, so the effect always lands in slot 0. The waiting update only
  // switches it to active and sets its playing scale: 40000 for smoke, 131072 for the graze puff,
  // and 65536 for the others.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.make();
    const int s = 0;
    ASSERT_NE(fx.state[s], STATE_FREE);
    EXPECT_EQ(fx.state[s], STATE_STARTING);
    EXPECT_EQ(fx.age[s], 0);
    update_effects(fx);
    EXPECT_EQ(fx.state[s], STATE_ACTIVE);
    EXPECT_EQ(fx.scale[s], c.scale_when_playing);
    EXPECT_EQ(fx.x[s], 1000) << "no move while waiting";
    EXPECT_EQ(fx.y[s], 2000);
    update_effects(fx);
    EXPECT_NE(fx.x[s] + fx.y[s], 3000) << "it plays from the next update";
  }
  // The smoke grows from its starting size: 4 x the growth counter per update.
  SetUp();
  particle(0, 0, 4, 768, EFFECT_SMOKE);
  update_effects(fx);
  update_effects(fx);
  update_effects(fx);
  // The first of the three updates is the wait and leaves 40000; the next two add 4 × 1 and 4 × 2,
  // giving 40012.
  EXPECT_EQ(fx.scale[0], 40000 + 4 * 1 + 4 * 2);
}

TEST_F(EffectsTest, ExplodeDebrisAndDegenerateArguments) {
  // A zero ring count and zero radius with three loose fragments; the loose ones get kinds 2 to 9
  // and speeds 32 to 39.
  explode(0, 0, 0, 0, 0, 0, 3);
  ASSERT_EQ(count_live(fx), 3) << "no ring, three loose fragments, no division by zero";
  for (int s = 0; s < 3; ++s) {
    EXPECT_GE(fx.kind[s], 2);
    EXPECT_LE(fx.kind[s], 9);
    EXPECT_GE(fx.speed[s], 32);
    EXPECT_LT(fx.speed[s], 40);
  }
}

TEST_F(EffectsTest, FragmentsLeaveTheLastEightSlotsForNotices) {
  // Eight hundred requests fill only the 760 open slots; the remaining 40 sparks are refused.
  for (int i = 0; i < 800; ++i) spark(0, 0, 4);
  EXPECT_EQ(count_live(fx), 768 - 8);
  // A pop-up is not given one of the eight reserved slots either, so it is refused too.
  score_popup(0, 0, 1, 0, 0, 0);
  EXPECT_EQ(count_live(fx), 768 - 8);
  // Ten notices compete for eight reserved slots; two are refused and the pool ends exactly full.
  for (int k = 0; k < 10; ++k) notice(0, 0, NOTICE_OPTION);
  EXPECT_EQ(count_live(fx), 768) << "notices take the reserved slots; the rest are refused";
}

TEST_F(EffectsTest, SparkKindsAndDirections) {
  int kinds[16] = {};
  for (int i = 0; i < 400; ++i) {
    // Freeing slot 0 each time makes every hit spark land there, so its fields can be read from
    // slot 0.
    fx.state[0] = STATE_FREE;
    hit_spark(0, 0, 10);
    ++kinds[fx.kind[0]];
    EXPECT_GE(fx.angle[0], 128);
    EXPECT_LT(fx.angle[0], 384);
    EXPECT_GE(fx.speed[0], 10);
    EXPECT_LT(fx.speed[0], 42);
  }
  // Kind 7 is expected to outnumber kinds 2, 3 and 4 together, and those four kinds account for
  // every spark; headings stay in 128 to 383 and speeds in 10 to 41.
  EXPECT_GT(kinds[7], kinds[2] + kinds[3] + kinds[4]);
  EXPECT_GT(kinds[2], 0);
  EXPECT_GT(kinds[3], 0);
  EXPECT_GT(kinds[4], 0);
  EXPECT_EQ(kinds[7] + kinds[2] + kinds[3] + kinds[4], 400);
}

TEST(PopupFormatTest, Formats) {
  struct Case {
    int value, format;
    const char* text;
  };
  // Format 0 right-aligns the value in six characters. Format 1 puts '+' before a five-wide field.
  // Format 2 puts "X " before the value with no padding. The unlisted format 9 is laid out like
  // format 0.
  const Case cases[] = {{150, 0, "   150"}, {150, 1, "+  150"}, {40, 2, "X 40"}, {7, 9, "     7"}};
  char out[32];
  for (const Case& c : cases) {
    format_popup(out, sizeof out, c.value, c.format);
    EXPECT_STREQ(out, c.text);
  }
}

// Glyph handles 50000 + font × 256 + character, and sprite handles 1000 + row × 16 + column, let a
// recorded draw be traced back to its font and character or its sprite and frame. TearDown
// restores the fonts and sets the sprite table to -1 so later tests do not see these handles.
class EffectsDrawTest : public q4test::HeadlessTest {
 protected:
  BitmapFonts saved_fonts{};
  void SetUp() override {
    HeadlessTest::SetUp();
    saved_fonts = fonts;
    q4test::fresh_world(1);
    config_options[OPT_EFFECTS] = 1;
    for (int f = 0; f < FONT_COUNT; ++f)
      for (int c = 0; c < 256; ++c) fonts.glyph[f][c] = 50000 + f * 256 + c;
    for (int r = 0; r < 32; ++r)
      for (int c = 0; c < 16; ++c) explosion_pool.sprite_table[r][c] = 1000 + r * 16 + c;
    headless::set_recording(true);
    headless::draw_log().clear();
  }
  void TearDown() override {
    fonts = saved_fonts;
    for (auto& row : explosion_pool.sprite_table)
      for (int& h : row) h = -1;
    headless::set_recording(false);
    HeadlessTest::TearDown();
  }
};

TEST_F(EffectsDrawTest, PassZeroDrawsSpritesAndPassOneTheNumbers) {
  ObjectPool& fx = explosion_pool;
  // Screen x is pixel x plus camera_offset plus 320; y gets no offset, as the expected 20 + 10 +
  // 320 and 30 show.
  camera_offset = 10;
  const int a = allocate_slot(fx, STATE_ACTIVE);
  fx.kind[a] = fx.sprite[a] = 5;
  fx.anim_frame[a] = 3;
  fx.x[a] = 20 * 1024;
  fx.y[a] = 30 * 1024;
  // 131072 is twice 65536, drawn as scale 2.0.
  fx.scale[a] = 131072;
  fx.alpha[a] = 77;
  fx.draw_angle[a] = 256;
  const int b = allocate_slot(fx, STATE_ACTIVE);
  fx.kind[b] = fx.sprite[b] = 7;
  fx.additive[b] = 1;
  const int hidden = allocate_slot(fx, STATE_HIDDEN);
  fx.kind[hidden] = 5;
  // Neither the hidden slot, this zero-alpha slot nor the pop-up is drawn in pass 0, which leaves
  // two draws.
  const int faded = allocate_slot(fx, STATE_ACTIVE);  // alpha 0: holds its slot, draws nothing
  fx.kind[faded] = 0;
  score_popup(0, 100 * 1024, 42, 3, 0, POPUP_TIMES);

  draw_effects(fx, 0);
  auto& log = headless::draw_log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].handle, 1000 + 5 * 16 + 3);
  EXPECT_EQ(log[0].x, 20 + 10 + 320);
  EXPECT_EQ(log[0].y, 30);
  EXPECT_DOUBLE_EQ(log[0].scale, 2.0);
  // The angle is converted at 0.006135 radians per unit of the 1024-unit circle.
  EXPECT_NEAR(log[0].angle, 256 * 0.006135, 1e-9);
  EXPECT_EQ(log[0].blend, BLEND_ALPHA);
  EXPECT_EQ(log[0].blend_param, 77);
  EXPECT_EQ(log[1].blend, BLEND_ADD);
  // Slot b, which has no alpha set here, draws additively with parameter 255.
  EXPECT_EQ(log[1].blend_param, 255);

  log.clear();
  draw_effects(fx, 1);
  std::string text;
  for (auto& r : log)
    if (r.handle >= 50000 + 3 * 256 && r.handle < 50000 + 4 * 256 && r.handle != 50000 + 3 * 256)
      text += (char)(r.handle - 50000 - 3 * 256);
  EXPECT_EQ(text, "X 42");
  EXPECT_EQ(log[0].y, 100 + 4) << "top-left placement: a font-3 glyph is 8 px high";
}

}  // namespace
