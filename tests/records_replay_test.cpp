/*
 * Tests how a finished game's replay is laid out, checked, stored and chosen. Bytes 0..18 hold the
 * header: score, character, category, date, then filler. Bytes 19..32 hold optional check fields
 * with a frame count, a state hash and the recorded options, and the inputs follow.
 * replay_write_header and replay_put_check build a buffer. decode_replay_header, replay_get_check,
 * replay_apply_header and replay_apply_options read it back, the last two into GameStats and
 * config_options. The slot functions move whole buffers to and from save/replay_NN.dat, and the
 * menu tests drive replay_save_menu and replay_load_menu through a per-frame input hook.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/globals.h"
#include "base/options.h"
#include "platform/platform.h"
#include "records/replay.h"
#include "records/save_files.h"
#include "screens/menu.h"
#include "screens/replay_menus.h"
#include "world/stats.h"
#include "replay_support.h"
#include "test_support.h"

using namespace q4;

namespace {
// Builds a REPLAY_BYTES buffer of pseudo-random bytes that repeat for the same seed, then writes a
// header with score 5000, character 1 and category 2; bytes 19 onward stay random, including where
// check fields would go.
std::vector<uint8_t> some_game(uint32_t seed) {
  std::vector<uint8_t> b(REPLAY_BYTES);
  std::mt19937 rng(seed);
  for (auto& x : b) x = (uint8_t)rng();
  replay_write_header(b.data(), 5000, 1, 2, 2024, 12, 31);
  return b;
}
}  // namespace

TEST(ReplayHeader, BytesOfASavedGame) {
  std::vector<uint8_t> b(REPLAY_BYTES, 0);
  replay_write_header(b.data(), 123456, 3, 2, 2009, 3, 5);
  // 123456 is 0x0001E240, written low byte first; then come character 3, category 2, year 2009
  // stored as 9, month 3, day 5, and ten 0xFF bytes filling bytes 9..18.
  const uint8_t want[19] = {0x40, 0xE2, 0x01, 0x00, 3, 2, 9, 3, 5, 0xFF, 0xFF, 0xFF, 0xFF,
                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(b.data(), want, 19), 0);
  EXPECT_EQ(b[19], 0) << "the header ends at byte 18";

  ReplaySlotInfo info = decode_replay_header(b.data(), REPLAY_BYTES);
  EXPECT_TRUE(info.present && info.playable);
  EXPECT_EQ(info.score, 123456);
  EXPECT_EQ(info.year, 9);
  EXPECT_EQ(info.month, 3);
  EXPECT_EQ(info.day, 5);

  // A low byte with its top bit set is still a positive score.
  replay_write_header(b.data(), 200, 0, 0, 2010, 1, 1);
  EXPECT_EQ(b[0], 0xC8);
  EXPECT_EQ(decode_replay_header(b.data(), REPLAY_BYTES).score, 200);
}

TEST(ReplayHeader, CheckFields) {
  std::vector<uint8_t> b = some_game(1);
  ReplayCheck check;
  // Clearing first keeps the random bytes 19..32 from deciding the first check.
  replay_clear_check(b.data());
  EXPECT_FALSE(replay_get_check(b.data(), &check)) << "a replay without them";

  ReplayOptions plain_no_story;
  plain_no_story.story = 0;
  plain_no_story.effects = 0;
  replay_put_check(b.data(), 12345, 0x0123456789ABCDEFull, plain_no_story);
  ASSERT_TRUE(replay_get_check(b.data(), &check));
  EXPECT_EQ(check.frames, 12345u);
  EXPECT_EQ(check.state_hash, 0x0123456789ABCDEFull);
  // Writing options always marks the options layout.
  EXPECT_EQ(check.layout, REPLAY_LAYOUT_OPTIONS);
  EXPECT_TRUE(check.options == plain_no_story);
  // A 'Q' at byte 19 opens the check fields.
  EXPECT_EQ(b[19], 'Q');
  // They stay inside bytes 19..32: the header before and the inputs after are untouched.
  std::vector<uint8_t> fresh = some_game(1);
  EXPECT_EQ(std::memcmp(b.data(), fresh.data(), 19), 0);
  EXPECT_EQ(std::memcmp(b.data() + 33, fresh.data() + 33, REPLAY_BYTES - 33), 0);

  // Any damaged byte of the fields makes them unusable rather than wrong.
  for (int i = 19; i <= 32; ++i) {
    // 14 bytes times four bit positions gives 56 damaged copies; the assertion only rules out a
    // damaged copy that still reads back as exactly the values written.
    for (uint8_t flip : {0x01, 0x10, 0x20, 0x80}) {
      std::vector<uint8_t> bad = b;
      bad[i] ^= flip;
      ReplayCheck c;
      EXPECT_FALSE(replay_get_check(bad.data(), &c) && c.frames == 12345 &&
                   c.state_hash == 0x0123456789ABCDEFull && c.options == plain_no_story)
          << i << " ^ " << (int)flip;
    }
  }
  // The extremes must round trip too: the largest allowed frame count, an all-ones hash and
  // default options.
  replay_put_check(b.data(), REPLAY_MAX_FRAMES, ~0ull, ReplayOptions{});
  ASSERT_TRUE(replay_get_check(b.data(), &check));
  EXPECT_EQ(check.frames, (uint32_t)REPLAY_MAX_FRAMES);
  EXPECT_TRUE(check.options == ReplayOptions{});
}

// Bytes 22..24 as written: the frames in 18 bits, the layout, story and effects above them.
// The first layout wrote the frames alone (in 24 bits): such a replay records no options.
TEST(ReplayHeader, FramesLayoutAndOptionsShareBytes22To24) {
  // Writes genuine check fields, overwrites bytes 22..24 with the case's bytes, then calls
  // q4test::put_check_byte on the edited buffer before it is decoded.
  auto fields = [](uint8_t b22, uint8_t b23, uint8_t b24) {
    std::vector<uint8_t> b = some_game(3);
    replay_put_check(b.data(), 0, 0x1122334455667788ull, ReplayOptions{});
    b[22] = b22, b[23] = b23, b[24] = b24;
    q4test::put_check_byte(b.data());
    return b;
  };
  // Worked numbers: 12345 is 0x3039, giving 0x39, 0x30 and zero low bits in byte 24, and 215967 is
  // 0x34B9F, giving 0x9F, 0x4B, 0x03. In byte 24, 0x04 marks the options layout, 0x10 story on and
  // 0x20 showy effects, while 0x08 and 0x40 are rejected. All 18 frame bits set is past the
  // buffer. First-layout replays report story and effects as 1.
  struct Case {
    const char* what;
    uint8_t b22, b23, b24;
    bool valid;
    uint32_t frames;
    int layout, story, effects;
  } cases[] = {
      {"first layout, frames only", 0x39, 0x30, 0x00, true, 12345, REPLAY_LAYOUT_FIRST, 1, 1},
      {"first layout, the most frames", 0x9F, 0x4B, 0x03, true, 215967, REPLAY_LAYOUT_FIRST, 1, 1},
      {"first layout past the buffer", 0xFF, 0xFF, 0x03, false, 0, 0, 0, 0},
      {"options, story off, plain", 0x39, 0x30, 0x04, true, 12345, REPLAY_LAYOUT_OPTIONS, 0, 0},
      {"options, story on, plain", 0x39, 0x30, 0x14, true, 12345, REPLAY_LAYOUT_OPTIONS, 1, 0},
      {"options, story off, showy", 0x39, 0x30, 0x24, true, 12345, REPLAY_LAYOUT_OPTIONS, 0, 1},
      {"options, the most frames", 0x9F, 0x4B, 0x37, true, 215967, REPLAY_LAYOUT_OPTIONS, 1, 1},
      {"options, frames past the buffer", 0xFF, 0xFF, 0x37, false, 0, 0, 0, 0},
      {"first layout with option bits", 0x39, 0x30, 0x30, false, 0, 0, 0, 0},
      {"a later layout", 0x39, 0x30, 0x08, false, 0, 0, 0, 0},
      {"the unused top bits", 0x39, 0x30, 0x44, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b = fields(c.b22, c.b23, c.b24);
    ReplayCheck check;
    ASSERT_EQ(replay_get_check(b.data(), &check), c.valid) << c.what;
    if (!c.valid) continue;
    EXPECT_EQ(check.frames, c.frames) << c.what;
    EXPECT_EQ(check.state_hash, 0x1122334455667788ull) << c.what;
    EXPECT_EQ(check.layout, c.layout) << c.what;
    EXPECT_EQ(check.options.story, c.story) << c.what;
    EXPECT_EQ(check.options.effects, c.effects) << c.what;
    // Only options-layout cases can be rebuilt from their decoded values; comparing all 14 bytes
    // 19..32 shows that writer and reader agree bit for bit.
    if (c.layout != REPLAY_LAYOUT_OPTIONS) continue;
    // What the game writes for those options is exactly these bytes.
    std::vector<uint8_t> written = some_game(3);
    replay_put_check(written.data(), c.frames, 0x1122334455667788ull, check.options);
    EXPECT_EQ(std::memcmp(written.data() + 19, b.data() + 19, 14), 0) << c.what;
  }
}

// A playback takes the options its replay records and leaves the others; an options value
// other than 0 or 1 is recorded as the game reads it (story: not 0; effects: exactly 1).
TEST(ReplayHeader, PlaybackTakesTheRecordedOptions) {
  // Each case records with the played options, then sets every config word to 1 to stand for the
  // player watching.
  struct Case {
    const char* what;
    int32_t played_story, played_effects;  // config_options when the game was played
    bool recorded;                         // false: first-layout fields
    int32_t played_back_story, played_back_effects;
  } cases[] = {
      {"story off, plain", 0, 0, true, 0, 0},
      {"story on, showy", 1, 1, true, 1, 1},
      {"odd values as read", 5, 7, true, 1, 0},
      {"first layout: the player's own", 0, 0, false, 1, 1},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b = some_game(5);
    config_options[OPT_STORY] = c.played_story;
    config_options[OPT_EFFECTS] = c.played_effects;
    if (c.recorded) {
      // play_options reads config_options at record time, so 5 and 7 reach the writer unchanged.
      replay_put_check(b.data(), 100, 7, play_options());
    } else {
      q4test::put_first_layout_check(b.data(), 100, 7);
    }
    // The player who plays it back has story on and showy effects, and every other option set.
    for (int32_t& o : config_options) o = 1;
    const ReplayOptions mine = play_options();
    // True only when options were recorded; the first layout leaves the watcher's 1s in place.
    EXPECT_EQ(replay_apply_options(b.data()), c.recorded) << c.what;
    EXPECT_EQ(config_options[OPT_STORY], c.played_back_story) << c.what;
    EXPECT_EQ(config_options[OPT_EFFECTS], c.played_back_effects) << c.what;
    for (int i = 0; i < CONFIG_WORDS; ++i)
      if (i != OPT_STORY && i != OPT_EFFECTS) EXPECT_EQ(config_options[i], 1) << c.what << " " << i;
    // use_play_options puts the watcher's own options back after playback.
    use_play_options(mine);
    EXPECT_EQ(config_options[OPT_STORY], 1);
    EXPECT_EQ(config_options[OPT_EFFECTS], 1);
  }
  std::vector<uint8_t> none = some_game(6);
  replay_clear_check(none.data());
  EXPECT_FALSE(replay_apply_options(none.data())) << "no check fields: the player's options";
  // Resets every option to 0 so later tests don't inherit the 1s set above.
  for (int32_t& o : config_options) o = 0;
}

TEST(ReplayHeader, PlaybackSetUp) {
  std::vector<uint8_t> b(REPLAY_BYTES, 0);
  // The -7 values show that the apply really wrote both fields.
  GameStats[CHARACTER] = GameStats[DIFFICULTY] = -7;
  replay_write_header(b.data(), 1, 4, 6, 2009, 1, 1);  // score attack of stage 4
  ASSERT_EQ(replay_apply_header(b.data()), 0);
  EXPECT_EQ(GameStats[CHARACTER], 4);
  EXPECT_EQ(GameStats[DIFFICULTY], 6);

  struct Case {
    int character, category;
  } bad[] = {{6, 0}, {255, 1}, {0, 9}, {2, 200}};
  for (auto c : bad) {
    replay_write_header(b.data(), 1, c.character, c.category, 2009, 1, 1);
    EXPECT_EQ(replay_apply_header(b.data()), -1) << c.character << "/" << c.category;
    EXPECT_EQ(GameStats[CHARACTER], 4) << "left as it was";
  }
}

class ReplayFiles : public q4test::HeadlessTest {};

TEST_F(ReplayFiles, SlotRoundTrip) {
  std::vector<uint8_t> game = some_game(2);
  replay_put_check(game.data(), 999, 42, ReplayOptions{});
  // Slot 3 maps to the two-digit name replay_03.dat, and the file holds the buffer byte for byte.
  ASSERT_EQ(replay_write_slot(3, game.data()), 0);
  std::string f = read_file("save/replay_03.dat");
  ASSERT_EQ(f.size(), (size_t)REPLAY_BYTES);
  EXPECT_EQ(std::memcmp(f.data(), game.data(), REPLAY_BYTES), 0);

  ReplaySlotInfo infos[REPLAY_SLOTS];
  // Slots count from 1, so slot 3 is infos[2]; only it has a file here.
  read_replay_slots(infos);
  for (int s = 1; s <= REPLAY_SLOTS; ++s) EXPECT_EQ(infos[s - 1].present, s == 3) << s;
  EXPECT_EQ(infos[2].score, 5000);
  EXPECT_EQ(infos[2].character, 1);
  EXPECT_EQ(infos[2].category, 2);

  // Prefilling with 0xAA makes any byte the read skipped show.
  std::vector<uint8_t> buffer(REPLAY_BYTES, 0xAA);
  ASSERT_EQ(replay_read_slot(3, buffer.data()), 0);
  EXPECT_EQ(buffer, game);
  ReplayCheck check;
  ASSERT_TRUE(replay_get_check(buffer.data(), &check));
  EXPECT_EQ(check.frames, 999u);
  // Slot numbers 0 and 9 are refused.
  EXPECT_EQ(replay_write_slot(0, game.data()), -1) << "the demo is never written";
  EXPECT_EQ(replay_write_slot(9, game.data()), -1);
}

TEST_F(ReplayFiles, DamagedSlotFiles) {
  // Byte 4 holds the character and byte 5 the category; the random file keeps a seeded random body
  // but an impossible character 9.
  std::string good((const char*)some_game(3).data(), REPLAY_BYTES);
  std::string bad_character = good, bad_category = good;
  bad_character[4] = 6;
  bad_category[5] = (char)0xFF;
  std::mt19937 rng(5);
  std::string random_bytes(REPLAY_BYTES, 0);
  for (char& c : random_bytes) c = (char)rng();
  random_bytes[4] = 9;  // not a pilot

  // A file needs at least 33 bytes, the header and check fields, to count as present. A longer
  // file is cut to REPLAY_BYTES. A present file with a bad character or category is listed but not
  // playable.
  struct Case {
    const char* what;
    std::string bytes;
    bool present, playable;
  } cases[] = {
      {"empty", "", false, false},
      {"nine bytes", good.substr(0, 9), false, false},
      {"header less one", good.substr(0, 32), false, false},
      {"header only", good.substr(0, 33), true, true},
      {"short", good.substr(0, 1000), true, true},
      {"long", good + good, true, true},
      {"character 6", bad_character, true, false},
      {"category 255", bad_category, true, false},
      {"random", random_bytes, true, false},
  };
  for (const auto& c : cases) {
    write_file("save/replay_05.dat", c.bytes);
    ReplaySlotInfo infos[REPLAY_SLOTS];
    read_replay_slots(infos);
    EXPECT_EQ(infos[4].present, c.present) << c.what;
    EXPECT_EQ(infos[4].playable, c.playable) << c.what;
    std::vector<uint8_t> buffer(REPLAY_BYTES, 0xAA);
    int r = replay_read_slot(5, buffer.data());
    EXPECT_EQ(r, c.playable ? 0 : -1) << c.what;
    // A failed read leaves the caller's buffer as it was; a successful one copies what the file
    // holds and zeros the rest.
    if (r != 0) {
      EXPECT_EQ(buffer, std::vector<uint8_t>(REPLAY_BYTES, 0xAA)) << c.what << ": untouched";
    } else {
      size_t held = std::min(c.bytes.size(), (size_t)REPLAY_BYTES);
      EXPECT_EQ(std::memcmp(buffer.data(), good.data(), held), 0) << c.what;
      for (size_t i = held; i < (size_t)REPLAY_BYTES; ++i)
        ASSERT_EQ(buffer[i], 0) << c.what << ": a short file plays no input after its end";
    }
  }
  std::vector<uint8_t> buffer(REPLAY_BYTES, 0xAA);
  // With no file the read fails the same way and leaves the buffer untouched.
  EXPECT_EQ(replay_read_slot(7, buffer.data()), -1) << "missing";
  EXPECT_EQ(buffer[0], 0xAA);
}

// ---- the menus, with scripted presses ----

namespace {
class ReplayMenus : public q4test::HeadlessTest {
 protected:
  // default_keys gives known bindings, so the scripted pad values mean the same buttons on every
  // run.
  void SetUp() override {
    HeadlessTest::SetUp();
    default_keys();
    menu_take_sounds(game_menu);
  }
  void TearDown() override {
    // Clearing the hook stops the script's lambda from driving later tests.
    headless::set_frame_hook(nullptr);
    HeadlessTest::TearDown();
  }
  // One press per entry, each held for one frame with a released frame after it.
  void script(std::vector<int> presses) {
    headless::reset_counters();
    headless::set_input(0);
    // Flip 2 gets the first press, flip 3 nothing, flip 4 the second, and so on. With {A, B} that
    // is A at flip 2, B at flip 4 and zero from flip 5 on. Past 2000 flips the hook throws, so a
    // menu that never returns fails the test instead of hanging.
    headless::set_frame_hook([presses](long flip) {
      if (flip > 2000) throw std::runtime_error("menu never ended");
      long k = flip - 2;
      headless::set_input(k >= 0 && k % 2 == 0 && k / 2 < (long)presses.size() ? presses[k / 2]
                                                                               : 0);
    });
  }
};
}  // namespace

TEST_F(ReplayMenus, SaveWritesTheChosenSlot) {
  std::vector<uint8_t> game = some_game(4);
  std::memcpy(replay_buffer, game.data(), REPLAY_BYTES);
  GameStats[SCORE] = 777;
  GameStats[CHARACTER] = 5;
  GameStats[DIFFICULTY] = 1;
  score_attack_stage = 4;
  // Two downs and then decide (0x10) save to slot 2.
  script({PAD_DOWN, PAD_DOWN, 0x10});
  EXPECT_EQ(replay_save_menu(game_menu), 0);
  score_attack_stage = 0;
  std::string f = read_file("save/replay_02.dat");
  ASSERT_EQ(f.size(), (size_t)REPLAY_BYTES);
  ReplaySlotInfo info = decode_replay_header((const uint8_t*)f.data(), (int)f.size());
  EXPECT_EQ(info.score, 777);
  EXPECT_EQ(info.character, 5);
  // Score attack of stage 4 is recorded as category 6, whatever the difficulty.
  EXPECT_EQ(info.category, 6) << "score attack of stage 4";
  // The menu rewrites the header, filler 9..18 included, from GameStats, and copies bytes 19
  // onward from replay_buffer unchanged.
  EXPECT_EQ(std::memcmp(f.data() + 9, std::string(10, '\xff').data(), 10), 0);
  EXPECT_EQ(std::memcmp(f.data() + 19, game.data() + 19, REPLAY_BYTES - 19), 0);
}

TEST_F(ReplayMenus, SaveNoWritesNothingAndDecideNeedsItsButtonAlone) {
  // Decide pressed together with cancel (0x20) is ignored; down, up and decide then leave with 0
  // and no file.
  script({0x10 | 0x20, PAD_DOWN, PAD_UP, 0x10});
  EXPECT_EQ(replay_save_menu(game_menu), 0);
  EXPECT_TRUE(saved_files().empty());
}

TEST_F(ReplayMenus, LoadRefusesEmptySlotsAndLoadsAGame) {
  std::vector<uint8_t> game = some_game(6);
  write_file("save/replay_02.dat", std::string((const char*)game.data(), REPLAY_BYTES));
  std::memset(replay_buffer, 0, REPLAY_BYTES);
  // Slot 1 is empty: decide there does nothing; slot 2 loads.
  script({PAD_DOWN, 0x10, PAD_DOWN, 0x10});
  // Returns the number of the loaded slot and applies its header, character 1 and category 2 from
  // some_game, to GameStats.
  EXPECT_EQ(replay_load_menu(game_menu), 2);
  EXPECT_EQ(std::memcmp(replay_buffer, game.data(), REPLAY_BYTES), 0);
  EXPECT_EQ(GameStats[CHARACTER], 1);
  EXPECT_EQ(GameStats[DIFFICULTY], 2);
}

TEST_F(ReplayMenus, LoadLeavesWithCancelOrBack) {
  struct Case {
    std::vector<int> presses;
  } cases[] = {{{PAD_DOWN, 0x20}}, {{PAD_DOWN, PAD_UP, 0x10}}, {{PAD_UP, PAD_DOWN, 0x10}}};
  for (const auto& c : cases) {
    std::memset(replay_buffer, 0x33, REPLAY_BYTES);
    script(c.presses);
    EXPECT_EQ(replay_load_menu(game_menu), 0);
    EXPECT_EQ(replay_buffer[100], 0x33);
  }
}
