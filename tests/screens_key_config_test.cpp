/*
 * Tests the key-config menu by feeding it scripted pad input and checking the eight entries of the
 * global `key_config` array afterwards. Each `Bindings` case seeds the array, deletes
 * save/key.dat, plays its script, runs the menu, and then checks three things: the return value,
 * the number of frames presented, and the bindings both in memory and in the 32-byte file written
 * on leaving. A second test reads the drawn digit glyphs and their alpha to confirm the shown
 * numbers follow the bindings. A third test maps a single button bit to its number.
 */
#include <gtest/gtest.h>

#include <array>

#include "base/options.h"
#include "platform/sjis.h"
#include "screens/key_config.h"
#include "screens_support.h"

using namespace q4;
using q4test::Script;

namespace {
constexpr int Z = PAD_Z, X = PAD_X, C = PAD_C, A = PAD_A, DOWN = PAD_DOWN, UP = PAD_UP;
using Keys = std::array<int, 8>;
// Button n is bit 0x10 << (n-1), so button 3 is 0x40 and button 8 is 0x800; entry i starts on
// button i+1.
constexpr Keys DEFAULTS = {0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800};

// Snapshots the global array so a whole case compares in one `EXPECT_EQ`.
Keys current() {
  Keys k;
  for (int i = 0; i < 8; ++i) k[(size_t)i] = key_config[i];
  return k;
}
}  // namespace

class KeyConfigTest : public q4test::FrontendTest {
 protected:
  // Cursor to item `to` from the back item, the presses there, then back up and leave.
  static Script on_item(int to, std::initializer_list<int> presses) {
    Script s;
    s.idle(1);
    for (int i = 0; i < to; ++i) s.press(DOWN);
    s.presses(presses);
    for (int i = 0; i < to; ++i) s.press(UP);
    // The UP presses return the cursor to the back item, so this final Z leaves the menu rather
    // than binding.
    return s.press(Z);
  }
};

TEST_F(KeyConfigTest, Bindings) {
  // Copies `DEFAULTS` and overrides only the listed entries, e.g. `{{1, 0x40}}` puts bomb on
  // button 3.
  auto with = [](std::initializer_list<std::pair<int, int>> changes) {
    Keys k = DEFAULTS;
    for (auto [i, v] : changes) k[(size_t)i] = v;
    return k;
  };
  struct Case {
    const char* what;
    Keys before;
    Script script;
    Keys want;
  } cases[] = {
      {"bomb on button 3", DEFAULTS, on_item(2, {C}), with({{1, 0x40}})},
      {"shot on button 4", DEFAULTS, on_item(1, {A}), with({{0, 0x80}})},
      {"rapid on button 1: the same button twice", DEFAULTS, on_item(3, {Z}), with({{2, 0x10}})},
      {"a direction with the button still binds", DEFAULTS, on_item(2, {C | DOWN}),
       with({{1, 0x40}})},
      {"button 5 changes nothing", DEFAULTS, on_item(2, {PAD_S}), DEFAULTS},
      {"button 8 changes nothing", DEFAULTS, on_item(2, {PAD_W}), DEFAULTS},
      {"two buttons change nothing", DEFAULTS, on_item(2, {Z | X}), DEFAULTS},
      {"button with space changes nothing", DEFAULTS, on_item(1, {X | PAD_SPACE}), DEFAULTS},
      {"last press wins", DEFAULTS, on_item(1, {C, X, A}), with({{0, 0x80}})},
      {"defaults restored, all eight",
       Keys{0x80, 0x80, 0x80, 0x10, 0x10, 0x10, 0x10, 0x10}, on_item(4, {X}), DEFAULTS},
      {"cancel on the back item leaves", with({{1, 0x40}}), Script().idle(1).press(X),
       with({{1, 0x40}})},
  };
  for (auto& c : cases) {
    // `key_config` is global, so every case must reseed it; deleting the file makes the read below
    // see only this run's write.
    for (int i = 0; i < 8; ++i) key_config[i] = c.before[(size_t)i];
    std::filesystem::remove(root / "save/key.dat");
    play(c.script);
    EXPECT_EQ(key_config_menu(), 0) << c.what;
    // The menu must leave on the very frame of the last press, with no extra frame after it.
    EXPECT_EQ(presented(), (long)c.script.masks.size() - 1) << c.what << ": left on the last press";
    EXPECT_EQ(current(), c.want) << c.what;
    // Leaving writes the eight entries, little-endian.
    std::string file = read_file("save/key.dat");
    ASSERT_EQ(file.size(), 32u) << c.what;
    for (int i = 0; i < 8; ++i) {
      uint32_t v = 0;
      // Assembles each entry little-endian: bytes 40 00 00 00 give 0x40.
      for (int b = 0; b < 4; ++b) v |= (uint32_t)(uint8_t)file[(size_t)(4 * i + b)] << (8 * b);
      EXPECT_EQ((int)v, c.want[(size_t)i]) << c.what << " entry " << i;
    }
  }
}

TEST_F(KeyConfigTest, ShownNumbersFollowTheBindings) {
  // Frames: 1 down, 3 down (bomb), 5 button 3, 7 down to rapid, 9 down to defaults, 11 A
  // restores; then back to the top and out.
  Script s;
  s.idle(1).presses({DOWN, DOWN, C, DOWN, DOWN, A, UP, UP, UP, UP, Z});
  play(s);
  key_config_menu();
  auto number_at = [&](int frame, int entry) {
    // Units cell of a four-place number in font 2 at x = 274.
    int cx = 274 + 24 * 3 + 12, cy = 316 + 32 * entry + 16;
    for (auto& r : frames[(size_t)frame])
      if (r.x == cx && r.y == cy && r.handle >= q4test::FAKE_GLYPH_BASE)
        return std::make_pair(r.handle - q4test::fake_glyph(2, '0'), r.blend_param);
    return std::make_pair(-1, -1);
  };
  struct Want {
    int frame, entry, number, alpha;
  } wants[] = {
      {0, 0, 1, 64},   {0, 1, 2, 64},   {0, 2, 3, 64},
      {4, 1, 2, 255},                    // cursor on bomb
      {6, 1, 3, 255},  {6, 0, 1, 64},   // bomb bound to button 3, cursor stays
      {8, 2, 3, 255},  {8, 1, 3, 64},   // rapid shares button 3
      {12, 1, 2, 64},  {12, 2, 3, 64},  // defaults back
  };
  for (auto& w : wants) {
    auto [number, alpha] = number_at(w.frame, w.entry);
    EXPECT_EQ(number, w.number) << "frame " << w.frame << " entry " << w.entry;
    EXPECT_EQ(alpha, w.alpha) << "frame " << w.frame << " entry " << w.entry;
  }
  auto list = texts(frames[0]);
  const char* labels[] = {"ﾓﾄﾞﾙ", "ｼｮｯﾄ", "ﾎﾞﾑ", "ﾚﾝｼｬ", "ｼｮｷｾｯﾃｲ"};
  for (int i = 0; i < 5; ++i) {
    auto* t = find_text(list, SJ(labels[i]));
    ASSERT_NE(t, nullptr);
    // Labels start at y = 288 with the back item, one 32-pixel row above the first number.
    EXPECT_EQ(t->y, 288 + 32 * i);
  }
}

TEST(KeyButtonNumber, CountsFromTheFirstButton) {
  struct Case {
    int binding, number;
  } cases[] = {{0x10, 1}, {0x20, 2}, {0x40, 3}, {0x80, 4}, {0x100, 5}, {0x800, 8}};
  // The number is the bit position minus 3: 0x800 is bit 11, giving 8.
  for (auto& c : cases) EXPECT_EQ(key_button_number(c.binding), c.number) << c.binding;
}
