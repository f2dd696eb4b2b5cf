#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "records/ranking.h"
#include "records/save_files.h"
#include "screens/name_entry.h"
#include "screens/ranking_screens.h"
#include "test_support.h"

using namespace q4;

namespace {
constexpr int DECIDE = 0x10, CANCEL = 0x20;

NameEntryState ready(const std::string& name, int cursor) {
  NameEntryState s = name_entry_start(name);
  s.cursor = cursor;
  s.delay = 0;
  return s;
}
}  // namespace

TEST(NameEntryRules, CharacterSet) {
  struct Case {
    int cell, code;
  } cases[] = {{0, '0'}, {9, '9'}, {10, ':'}, {16, '@'}, {17, 'A'}, {42, 'Z'},
               {43, '_'}, {44, 128}, {45, 129}, {46, -1}, {-1, -1}};
  for (auto c : cases) EXPECT_EQ(name_cell_code(c.cell), c.code) << c.cell;
}

TEST(NameEntryRules, ForbiddenNamesBecomeNanasi) {
  for (const char* f : {"", "00000000", "SEX", "MANKO", "AHO", "BAKA", "CHINKO", "0"})
    EXPECT_EQ(name_entry_result(f), "Nanasi") << f;
  for (const char* ok : {"SEXY", "00", "AHO_", "TEST", "Nanasi"})
    EXPECT_EQ(name_entry_result(ok), ok) << ok;
}

TEST(NameEntryRules, InputIsIgnoredForThirtyFrames) {
  NameEntryState s = name_entry_start("TEST");
  EXPECT_EQ(s.cursor, NAME_CELL_END);
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(name_entry_step(s, DECIDE, DECIDE, CANCEL), NAME_SOUND_NONE);
    ASSERT_FALSE(s.finished) << i;
  }
  EXPECT_EQ(name_entry_step(s, DECIDE, DECIDE, CANCEL), NAME_SOUND_DECIDE);
  EXPECT_TRUE(s.finished);
  EXPECT_EQ(s.name, "TEST");
}

TEST(NameEntryRules, MovesWrapAndSkipTheMissingCells) {
  struct Case {
    int from, input, to;
  } cases[] = {
      {45, PAD_UP, 29},   {45, PAD_DOWN, 13}, {0, PAD_LEFT, 15}, {15, PAD_RIGHT, 0},
      {0, PAD_UP, 32},    {32, PAD_DOWN, 0},  {14, PAD_UP, 45},  {30, PAD_DOWN, 45},
      {45, PAD_RIGHT, 45}, {44, PAD_RIGHT, 45},
  };
  for (auto c : cases) {
    NameEntryState s = ready("", c.from);
    EXPECT_EQ(name_entry_step(s, c.input, DECIDE, CANCEL), NAME_SOUND_CURSOR);
    EXPECT_EQ(s.cursor, c.to) << c.from << " input " << c.input;
    EXPECT_EQ(s.delay, 10);
  }
}

TEST(NameEntryRules, DecideAndCancel) {
  // Appending, up to eight characters; the eighth ends the entry at once.
  NameEntryState s = ready("ABCDEFG", 17);
  EXPECT_EQ(name_entry_step(s, DECIDE, DECIDE, CANCEL), NAME_SOUND_DECIDE);
  EXPECT_EQ(s.name, "ABCDEFGA");
  EXPECT_TRUE(s.finished);

  // A pre-filled eight-character name: decide on a character does nothing.
  s = ready("ABCDEFGH", 17);
  EXPECT_EQ(name_entry_step(s, DECIDE, DECIDE, CANCEL), NAME_SOUND_NONE);
  EXPECT_EQ(s.name, "ABCDEFGH");
  EXPECT_FALSE(s.finished);

  // The delete cell (code 128) and cancel each take the last character away.
  s = ready("AB", NAME_CELL_DELETE);
  EXPECT_EQ(name_entry_step(s, DECIDE, DECIDE, CANCEL), NAME_SOUND_DECIDE);
  EXPECT_EQ(s.name, "A");
  s.delay = 0;
  EXPECT_EQ(name_entry_step(s, CANCEL, DECIDE, CANCEL), NAME_SOUND_DECIDE);
  EXPECT_EQ(s.name, "");
  s.delay = 0;
  EXPECT_EQ(name_entry_step(s, CANCEL, DECIDE, CANCEL), NAME_SOUND_NONE) << "nothing to take";

  // Decide is a bit test: other buttons may be held with it, and it wins over cancel.
  s = ready("", 0);
  name_entry_step(s, DECIDE | CANCEL | 0x40, DECIDE, CANCEL);
  EXPECT_EQ(s.name, "0");

  // A name longer than eight from the file is cut when the entry starts.
  EXPECT_EQ(name_entry_start("ABCDEFGHIJ").name, "ABCDEFGH");
}

TEST(NameEntryRules, CursorCellGrowsAndBrightens) {
  NameEntryState s = ready("", 5);
  for (int i = 0; i < 40; ++i) name_entry_step(s, 0, DECIDE, CANCEL);
  EXPECT_EQ(s.scale[5], 512);
  EXPECT_EQ(s.opacity[5], 384);
  EXPECT_EQ(s.scale[6], 255);
  EXPECT_EQ(s.opacity[6], 128);
  s.cursor = 6;
  name_entry_step(s, 0, DECIDE, CANCEL);
  EXPECT_EQ(s.scale[5], 496);
  EXPECT_EQ(s.scale[6], 271);
}

// ---- the screen, with scripted presses ----

namespace {
// Presses that take the cursor from one cell to another without crossing the missing cells.
std::vector<int> path(int from, int to) {
  std::vector<int> out;
  int r = from / 16, c = from % 16, tr = to / 16, tc = to % 16;
  auto vertical = [&] {
    for (int k = (tr - r + 3) % 3; k > 0; --k) out.push_back(PAD_DOWN);
  };
  auto horizontal = [&] {
    if (r != 2 && tr != 2) {
      for (int k = (tc - c + 16) % 16; k > 0; --k) out.push_back(PAD_RIGHT);
      return;
    }
    // Row 2 ends at column 13: move along it without wrapping.
    for (int k = tc - c; k > 0; --k) out.push_back(PAD_RIGHT);
    for (int k = c - tc; k > 0; --k) out.push_back(PAD_LEFT);
  };
  if (r == 2) {
    vertical();
    horizontal();
  } else {
    horizontal();
    vertical();
  }
  return out;
}

std::vector<int> presses_for(const std::string& text, bool press_end) {
  std::vector<int> out;
  int cursor = NAME_CELL_END;
  for (char ch : text) {
    int cell = ch == '_' ? 43 : ch - 48;
    for (int p : path(cursor, cell)) out.push_back(p);
    out.push_back(DECIDE);
    cursor = cell;
  }
  if (press_end) {
    for (int p : path(cursor, NAME_CELL_END)) out.push_back(p);
    out.push_back(DECIDE);
  }
  return out;
}

class NameEntryScreen : public q4test::HeadlessTest {
 protected:
  long flips_at_end = 0;

  // Each press is held for one frame, twelve frames apart (the entry waits ten after each).
  std::string run(const std::string& start, const std::vector<int>& presses) {
    default_keys();
    net_ranking.player_name = start;
    headless::reset_counters();
    headless::set_input(0);
    headless::set_frame_hook([&](long flip) {
      if (flip > 20000) throw std::runtime_error("name entry never finished");
      long k = flip - 40;
      headless::set_input(k >= 0 && k % 12 == 0 && k / 12 < (long)presses.size() ? presses[k / 12]
                                                                                 : 0);
    });
    std::string name = name_entry(net_ranking);
    flips_at_end = headless::counters().flips;
    headless::set_frame_hook(nullptr);
    return name;
  }
};
}  // namespace

TEST_F(NameEntryScreen, TypesANameAndSavesIt) {
  EXPECT_EQ(run("", presses_for("Q4_AB", true)), "Q4_AB");
  EXPECT_EQ(net_ranking.player_name, "Q4_AB");
  EXPECT_EQ(read_file("save/name.dat"), "Q4_AB");
}

TEST_F(NameEntryScreen, ForbiddenAndEmptyNamesAreStoredAsNanasi) {
  EXPECT_EQ(run("", presses_for("SEX", true)), "Nanasi");
  EXPECT_EQ(read_file("save/name.dat"), "Nanasi");
  // The next entry starts from "Nanasi"; six cancels empty it.
  std::vector<int> clear(6, CANCEL);
  clear.push_back(DECIDE);  // the cursor is still on the end cell
  EXPECT_EQ(run(net_ranking.player_name, clear), "Nanasi");
}

TEST_F(NameEntryScreen, EighthCharacterEndsAtOnce) {
  std::vector<int> presses = presses_for("ABCDEFGH", false);
  EXPECT_EQ(run("", presses), "ABCDEFGH");
  // The last press is read on frame 40 + 12 (n - 1); then 30 frames show the name.
  EXPECT_EQ(flips_at_end, 40 + 12 * ((long)presses.size() - 1) + 1 + 30);
}
