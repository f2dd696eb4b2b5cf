/*
 * Tests the game menu: where items and side panels are drawn, how highlight alpha fades, how input
 * bits map to decide, cancel and cursor moves, and how labels and counts are clamped. The fixture
 * resets the menu before each test and gives it an item x and two panel image handles. draw_once
 * draws one frame of items and returns only that frame's draw records. Highlight alpha lives in
 * the menu object, so each draw advances the fade one step. The sound test runs select_stage,
 * using a frame hook that records which sounds play and feeds scripted input at each flip.
 */
#include <gtest/gtest.h>

#include "base/options.h"
#include "base/sound.h"
#include "platform/sjis.h"
#include "screens/menu.h"
#include "screens/select.h"
#include "screens_support.h"

using namespace q4;
using q4test::Script;

class MenuTest : public q4test::FrontendTest {
 protected:
  GameMenu menu{};
  void SetUp() override {
    FrontendTest::SetUp();
    menu_reset(menu);
    menu.item_x = 146;
    menu.panel_images[0] = 501;
    menu.panel_images[1] = 502;
  }
  std::vector<q4::headless::DrawRecord> draw_once(int font) {
    headless::set_recording(true);
    // Clearing the log first keeps records from earlier frames out of the result.
    headless::draw_log().clear();
    menu_draw_items(menu, font);
    return headless::draw_log();
  }
};

TEST_F(MenuTest, ItemsStandBottomAlignedAndPanelsAtTheSides) {
  struct Case {
    int font, count;
    std::vector<int> ys;
  } cases[] = {
      {2, 7, {224, 256, 288, 320, 352, 384, 416}},
      {2, 2, {384, 416}},
      {1, 3, {400, 416, 432}},
      {0, 1, {432}},
      {3, 2, {416, 432}},
  };
  for (auto& c : cases) {
    menu.item_count = c.count;
    // Labels are 'a', 'b', … so the drawn order can be checked against the item index.
    for (int i = 0; i < c.count; ++i) menu_set_item(menu, i, std::string(1, (char)('a' + i)).c_str());
    auto frame = draw_once(c.font);
    auto list = texts(frame);
    ASSERT_EQ(list.size(), c.ys.size());
    for (size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].text, std::string(1, (char)('a' + i)));
      EXPECT_EQ(list[i].x, 146);
      EXPECT_EQ(list[i].y, c.ys[i]) << "font " << c.font << " item " << i;
    }
    std::vector<std::pair<int, int>> panels;
    for (auto& r : frame)
      if (r.handle == 501 || r.handle == 502) panels.emplace_back(r.x, r.y);
    // The panels stay at the same two spots whatever the font or item count.
    EXPECT_EQ(panels, (std::vector<std::pair<int, int>>{{60, 240}, {580, 240}}));
  }
}

TEST_F(MenuTest, HighlightFadesInAndOut) {
  menu.item_count = 3;
  for (int i = 0; i < 3; ++i) menu_set_item(menu, i, "x");
  auto alphas = [&] {
    auto list = texts(draw_once(2));
    std::vector<int> a;
    for (auto& t : list) a.push_back(t.alpha);
    return a;
  };
  // From 64 the list snaps to the floor of 96; the chosen one climbs 16 a frame to 255.
  EXPECT_EQ(alphas(), (std::vector<int>{96, 96, 96}));
  // Frames 2 to 9 only advance the fade, so the next check is the tenth frame: 96 + 16 * 9 = 240.
  // The frame after that would reach 256, which is capped at 255.
  for (int k = 2; k <= 9; ++k) alphas();
  EXPECT_EQ(alphas(), (std::vector<int>{96 + 16 * 9, 96, 96}));
  EXPECT_EQ(alphas(), (std::vector<int>{255, 96, 96}));
  menu.cursor = 2;
  // The old choice falls by 16 and the new one rises by 16 from the floor, so both fade in the
  // same frame.
  EXPECT_EQ(alphas(), (std::vector<int>{255 - 16, 96, 112}));
}

TEST_F(MenuTest, ReadsTheInputOnceAFrame) {
  headless::set_input(0x41);
  menu.item_count = 1;
  draw_once(2);
  EXPECT_EQ(menu.input, 0x41);
}

TEST_F(MenuTest, DecideAndCancelAreTheBoundButtonAlone) {
  struct Case {
    int input;
    bool decide, cancel;
  } cases[] = {
      {0x10, true, false},   {0x20, false, true},    {0x30, false, false},
      {0x11, true, false},   {0x1F, true, false},    {0x110, false, false},
      {0x810, false, false}, {0x2010, true, false},  {0x0, false, false},
      {0x40, false, false},  {0x0F, false, false},
  };
  for (auto& c : cases) {
    menu.input = c.input;
    EXPECT_EQ(menu_decide(menu), c.decide) << std::hex << c.input;
    EXPECT_EQ(menu_cancel(menu), c.cancel) << std::hex << c.input;
  }
  // A binding of nothing never matches an idle frame.
  key_config[0] = 0;
  menu.input = 0;
  EXPECT_FALSE(menu_decide(menu));
}

TEST_F(MenuTest, CursorWrapsAndEachStepLocks) {
  struct Case {
    int count, cursor, input;
    bool vertical;
    int want;
    bool moved;
  } cases[] = {
      {7, 0, PAD_UP, true, 6, true},     {7, 6, PAD_DOWN, true, 0, true},
      {7, 3, PAD_DOWN, true, 4, true},   {7, 3, PAD_RIGHT, true, 3, false},
      {4, 0, PAD_LEFT, false, 3, true},  {4, 3, PAD_RIGHT, false, 0, true},
      {4, 1, PAD_DOWN, false, 1, false}, {0, 0, PAD_DOWN, true, 0, false},
  };
  for (auto& c : cases) {
    menu.item_count = c.count;
    menu.cursor = c.cursor;
    menu.input = c.input;
    // Each case starts unlocked. A real move sets the lock to 1, and a refused move (wrong axis or
    // zero items) leaves it at 0.
    menu.lock = 0;
    bool moved = c.vertical ? menu_move_vertical(menu) : menu_move_horizontal(menu);
    EXPECT_EQ(moved, c.moved);
    EXPECT_EQ(menu.cursor, c.want);
    EXPECT_EQ(menu.lock, c.moved ? 1 : 0);
  }
}

TEST_F(MenuTest, LockHoldsUntilEverythingIsReleased) {
  struct Case {
    int input;
    int lock;
  } cases[] = {{0x0, 0}, {0x1, 1}, {0x800, 1}, {0x1000, 0}, {0x2000, 0}, {0xFFF, 1}};
  for (auto& c : cases) {
    menu.lock = 1;
    menu.input = c.input;
    menu_release_lock(menu);
    EXPECT_EQ(menu.lock, c.lock) << std::hex << c.input;
  }
}

TEST_F(MenuTest, LongLabelsAreCutAndCountsClamped) {
  std::string longer(200, 'w');
  menu_set_item(menu, 0, longer.c_str());
  // One byte of the label buffer is kept for the terminator.
  EXPECT_EQ(std::string(menu.items[0]).size(), (size_t)MENU_LABEL_BYTES - 1);
  menu_set_item(menu, MENU_MAX_ITEMS, "ignored");
  menu_set_item(menu, -1, "ignored");
  menu.item_count = 1000;
  menu.cursor = 999;
  auto list = texts(draw_once(2));
  EXPECT_EQ(list.size(), (size_t)MENU_MAX_ITEMS);
}

namespace {
// A silent 16-bit mono PCM WAV of the given length.
std::string silent_wav(int milliseconds) {
  // For 50 ms, 22050 * 50 / 1000 = 1102 samples, which at 2 bytes each is 2204 data bytes.
  const int rate = 22050, data = rate * milliseconds / 1000 * 2;
  std::string w;
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back((char)(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) w.push_back((char)(v >> (8 * i))); };
  w += "RIFF";
  // The RIFF size counts the 36 header bytes after this field, plus the data.
  u32(36 + data);
  w += "WAVEfmt ";
  u32(16);
  // Format 1 (PCM), one channel, then the byte rate, a block align of 2 and 16 bits per sample.
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  w += "data";
  u32(data);
  w.append((size_t)data, '\0');
  return w;
}
}  // namespace

TEST_F(MenuTest, CursorAndDecideSoundsComeFromTheirSlots) {
  write_file("sound/wav_hit.wav", silent_wav(50));
  write_file("sound/wav_get1.wav", silent_wav(50));
  load_sound_effects();
  // The menu takes its sound handles only after the effects are loaded.
  menu_take_sounds(game_menu);
  ASSERT_GE(game_menu.sound_cursor, 0);
  ASSERT_GE(game_menu.sound_decide, 0);
  std::vector<std::pair<bool, bool>> playing(1);  // at each flip: cursor, decide
  Script script;
  script.idle(1).hold(PAD_DOWN, 6).idle(4).press(PAD_Z);  // move on frame 1, decide on 11
  q4::headless::set_input(0);
  q4::headless::reset_counters();
  q4::headless::set_frame_hook([&](long flip) {
    playing.emplace_back(IsSoundPlaying(game_menu.sound_cursor) == 1,
                         IsSoundPlaying(game_menu.sound_decide) == 1);
    q4::headless::set_input(script.at(flip));
  });
  EXPECT_EQ(select_stage(), 2);
  // One initial entry plus twelve hook calls.
  ASSERT_EQ(playing.size(), 13u);
  // Flip k ends frame k - 1: the move sounds at once and only once, though down is held.
  EXPECT_EQ(playing[1], std::make_pair(false, false));
  EXPECT_EQ(playing[2], std::make_pair(true, false));
  EXPECT_EQ(playing[7], std::make_pair(false, false));
  EXPECT_EQ(playing[12], std::make_pair(false, true));
}
