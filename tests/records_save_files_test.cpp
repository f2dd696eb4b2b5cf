/*
 * Tests the loaders and savers of the save folder. load_config, save_config and the two resets
 * work on the option, play-time, play-count and unlock words, and load_keys and save_keys work on
 * the key table. Each loader is also run against a save path that is a folder or has no read
 * permission. SetUp fills config_options with 0x55 bytes and clears the other arrays, so any word
 * a loader leaves untouched stands out.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "base/globals.h"
#include "records/ranking.h"
#include "records/save_files.h"
#include "world/stats.h"
#include "test_support.h"

using namespace q4;

namespace {
// Packs each 32-bit word as four little-endian bytes; for example 12 becomes "\x0c\0\0\0", the
// byte order the tests expect save_config to write.
std::string words(std::initializer_list<uint32_t> ws) {
  std::string out;
  for (uint32_t w : ws)
    for (int b = 0; b < 4; ++b) out.push_back((char)(w >> (8 * b)));
  return out;
}
}  // namespace

class SaveFilesTest : public q4test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // Every option word becomes 0x55555555, so a default or a zero seen after load_config was
    // written by the loader, not left over.
    std::memset(config_options, 0x55, sizeof config_options);
    std::memset(play_time, 0, sizeof play_time);
    std::memset(play_counts, 0, sizeof play_counts);
    std::memset(GameStats, 0, sizeof GameStats);
  }
};

TEST_F(SaveFilesTest, MissingConfigGivesDefaults) {
  load_config();
  // Defaults of option words 0..10; every word from 11 up must come back as zero.
  const int want[11] = {1, 1, 32, 192, 1, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(config_options[i], want[i]) << i;
  for (int i = 11; i < CONFIG_WORDS; ++i) EXPECT_EQ(config_options[i], 0) << i;
  EXPECT_EQ(play_time[0] + play_time[1], 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(GameStats[i], 0);
}

TEST_F(SaveFilesTest, ShortConfigFillsWhatItHolds) {
  // Three whole words plus one stray byte, 13 bytes in all: the loader fills four words and leaves
  // the rest at their defaults.
  write_file("save/config.dat", words({0, 0, 12}) + "\x07");
  load_config();
  EXPECT_EQ(config_options[0], 0);  // read, not defaulted
  EXPECT_EQ(config_options[1], 0);
  EXPECT_EQ(config_options[2], 12);
  EXPECT_EQ(config_options[3], 7);  // the partial word keeps its byte
  EXPECT_EQ(config_options[4], 0);
}

TEST_F(SaveFilesTest, ConfigRoundTripsThroughItsLayout) {
  for (int i = 0; i < CONFIG_WORDS; ++i) config_options[i] = i * 3 - 7;
  play_time[0] = 215999;
  play_time[1] = 12;
  for (int i = 0; i < 8; ++i) play_counts[i] = 100 + i;
  for (int i = 0; i < 16; ++i) GameStats[i] = i & 1;
  GameStats[SCORE] = 999;  // not part of the file
  ASSERT_EQ(save_config(), 0);
  std::string bytes = read_file("save/config.dat");
  // 232 bytes is 58 words: 32 option words, 2 play-time words at byte 128, 8 play counts, then 16
  // stats words at byte 168, so byte 172 holds GameStats[1], which is 1 because i & 1.
  ASSERT_EQ(bytes.size(), 232u);
  EXPECT_EQ(bytes.substr(128, 8), words({215999, 12}));
  EXPECT_EQ(bytes.substr(0, 4), words({(uint32_t)-7}));
  EXPECT_EQ(bytes.substr(168 + 4, 4), words({1}));

  std::memset(config_options, 0, sizeof config_options);
  std::memset(play_counts, 0, sizeof play_counts);
  std::memset(GameStats, 0, sizeof GameStats);
  load_config();
  for (int i = 0; i < CONFIG_WORDS; ++i) EXPECT_EQ(config_options[i], i * 3 - 7);
  EXPECT_EQ(play_counts[7], 107);
  EXPECT_EQ(GameStats[15], 1);
  // SCORE lies outside the 16 saved stats words, so the cleared value is not overwritten by the
  // load.
  EXPECT_EQ(GameStats[SCORE], 0);
}

TEST_F(SaveFilesTest, ResetsTouchOnlyTheirWords) {
  load_config();
  for (int i = 0; i < CONFIG_WORDS; ++i) config_options[i] = 9;
  for (int i = 0; i < 16; ++i) GameStats[i] = 1;
  play_time[0] = 5;
  play_counts[2] = 4;
  // reset_game_data clears options 5..7, the 16 stats words, play time and play counts, and leaves
  // options 8 and 10 set.
  reset_game_data();
  EXPECT_EQ(config_options[5] + config_options[6] + config_options[7], 0);
  EXPECT_EQ(config_options[8], 9);
  EXPECT_EQ(config_options[10], 9);  // stage select stays on until switched off
  EXPECT_EQ(GameStats[3], 0);
  EXPECT_EQ(play_time[0], 0);
  EXPECT_EQ(play_counts[2], 0);
  // reset_config restores the defaults of words 0..8 and 10 only, so word 9 and words from 11 up
  // keep 9.
  reset_config();
  EXPECT_EQ(config_options[2], 32);
  EXPECT_EQ(config_options[9], 9);
  EXPECT_EQ(config_options[10], 0);
  EXPECT_EQ(config_options[11], 9);
}

TEST_F(SaveFilesTest, KeyFile) {
  load_keys();
  // The default of entry i is 0x10 << i, giving 0x10, 0x20 and so on up to 0x800.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(key_config[i], 0x10 << i) << "missing file: defaults";

  key_config[0] = 0x40;
  key_config[1] = 0x10;
  ASSERT_EQ(save_keys(), 0);
  EXPECT_EQ(read_file("save/key.dat").size(), 32u);
  default_keys();
  load_keys();
  EXPECT_EQ(key_config[0], 0x40);
  EXPECT_EQ(key_config[1], 0x10);

  // Entries that are not one button bit (0 from a short file, two bits, a direction, Esc)
  // take their defaults back; good ones stay.
  write_file("save/key.dat", words({0x80, 0x30, 0x1, 0x1000, 0x800, 0}));
  load_keys();
  // Traced: 0x80 and 0x800 are single button bits and stay; 0x30, 0x1, 0x1000 and 0 fall back to
  // 0x20, 0x40, 0x80 and 0x200; entries 6 and 7 are beyond the six-word file and take 0x400 and
  // 0x800.
  int want[8] = {0x80, 0x20, 0x40, 0x80, 0x800, 0x200, 0x400, 0x800};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(key_config[i], want[i]) << i;
}

// A save file that exists but cannot be read as a file counts as missing: the defaults,
// never the zeros of an empty read.
namespace {
enum class Unreadable { Folder, NoPermission };

void load_all_save_files(NetRanking& ranking) {
  load_config();
  load_keys();
  load_player_name(ranking);
  load_server_address(ranking);
}
}  // namespace

class UnreadableSaveFiles : public SaveFilesTest,
                            public ::testing::WithParamInterface<Unreadable> {
 protected:
  NetRanking ranking;

  void make_unreadable(const std::string& rel) {
    if (GetParam() == Unreadable::Folder) {
      std::filesystem::create_directories(root / rel);
      write_file(rel + "/inside.txt", "not a save file");
    } else {
      // Contents that would not give the defaults if they were read.
      write_file(rel, std::string(232, '\x07'));
      // The 232 bytes of 0x07 would load as non-default values, so only a refused read can explain
      // defaults.
      std::filesystem::permissions(root / rel, std::filesystem::perms::none);
    }
  }
  void TearDown() override {
    // Gives owner permissions back to each save file left with none, so the base TearDown can
    // remove it; the folder case is skipped by is_regular_file.
    for (const char* f : {"config.dat", "key.dat", "name.dat", "url.txt"})
      if (std::filesystem::is_regular_file(root / "save" / f))
        std::filesystem::permissions(root / "save" / f, std::filesystem::perms::owner_all);
    SaveFilesTest::TearDown();
  }
};

TEST_P(UnreadableSaveFiles, GiveTheDefaults) {
  // Root reads files whatever their permission bits, so the NoPermission case would test nothing.
  if (GetParam() == Unreadable::NoPermission && geteuid() == 0)
    GTEST_SKIP() << "permission bits do not stop root from reading";
  for (const char* f : {"config.dat", "key.dat", "name.dat", "url.txt"})
    make_unreadable(std::string("save/") + f);
  std::memset(key_config, 0, sizeof key_config);
  ranking.player_name = "junk";
  ranking.server_address = "junk";

  load_all_save_files(ranking);

  const int want[11] = {1, 1, 32, 192, 1, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(config_options[i], want[i]) << "option " << i;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(key_config[i], 0x10 << i) << "key " << i;
  EXPECT_EQ(ranking.player_name, "TEST");
  EXPECT_EQ(ranking.server_address, "");
  // The platform answers as for a missing file.
  char buf[8];
  EXPECT_EQ(ReadFileBytes("save\\config.dat", buf, 8), -1);
  EXPECT_EQ(OpenFile("save\\config.dat"), -1);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableSaveFiles,
                         ::testing::Values(Unreadable::Folder, Unreadable::NoPermission),
                         [](const ::testing::TestParamInfo<Unreadable>& i) {
                           // Names each instance after its case, so a failure reads as Folder or
                           // NoPermission.
                           return i.param == Unreadable::Folder ? "Folder" : "NoPermission";
                         });
