#include <gtest/gtest.h>

#include "app/game.h"
#include "base/globals.h"
#include "base/present.h"
#include "base/sound.h"
#include "records/save_files.h"
#include "test_support.h"

using namespace q4;

class StartupTest : public q4test::HeadlessTest {};

TEST_F(StartupTest, EditionMarker) {
  struct Case {
    const char* contents;
    int want;
  } cases[] = {
      {nullptr, 0},          {"ZENEN", 0},         {"KANZN\r\n", 1}, {"KANZNXYZ", 1},
      {"KANZ", 0},           {"kanzn", 0},         {"", 0},          {"\r\nKANZN", 0},
  };
  for (auto& c : cases) {
    std::filesystem::remove(root / "data/q4.dat");
    if (c.contents) write_file("data/q4.dat", c.contents);
    EXPECT_EQ(read_edition(), c.want) << (c.contents ? c.contents : "(missing)");
  }
}

TEST_F(StartupTest, ReachesTheStartPromptWithDefaultsAndWritesNothing) {
  config_options[2] = 0;
  headless::set_recording(true);
  ASSERT_EQ(start_up(), 0);
  EXPECT_EQ(effect_volume, 32);
  EXPECT_EQ(music_volume, 192);
  EXPECT_EQ(music_mode, 1);
  EXPECT_EQ(config_options[0], 1);
  EXPECT_EQ(config_options[10], 0);
  EXPECT_EQ(key_config[1], 0x20);
  EXPECT_EQ(edition, 0);
  EXPECT_STREQ(music_table[16].file, "ogg_stage_01.ogg");
  EXPECT_EQ(music_table[9].file, nullptr);
  // The prompt: font 2 at (64, 64), first glyph centred half a cell in.
  bool prompt = false;
  for (auto& r : headless::draw_log())
    if (r.op == headless::DrawRecord::Rotated && r.x == 64 + 12 && r.y == 64 + 16) prompt = true;
  EXPECT_TRUE(prompt);
  // The graphics loading screen and the prompt.
  EXPECT_EQ(headless::counters().flips, 2);
  // Nothing is saved but the empty ranking, which start-up writes when there is none.
  EXPECT_EQ(saved_files(), std::vector<std::string>{"rank_list2.dat"});
  EXPECT_EQ(read_file("save/rank_list2.dat").size(), 254400u);
}

TEST_F(StartupTest, SavedOptionsAreApplied) {
  std::string cfg(232, '\0');
  cfg[4] = 0;    // music mode MIDI
  cfg[8] = 12;   // effect volume
  cfg[12] = 64;  // music volume
  write_file("save/config.dat", cfg);
  ASSERT_EQ(start_up(), 0);
  EXPECT_EQ(music_mode, 0);
  EXPECT_EQ(effect_volume, 12);
  EXPECT_EQ(music_volume, 64);
}
