// Cut-ins and dialogue panels: their motion, the pause a panel causes and its release, the
// table's text, and what happens when the records run out.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "base/globals.h"
#include "base/mathutil.h"
#include "enemy/boss.h"
#include "enemy/dialogue.h"
#include "enemy/framework.h"
#include "platform/headless.h"
#include "platform/sjis.h"
#include "records/save_files.h"
#include "world/stats.h"
#include "test_support.h"
#include "world_test_support.h"

using namespace q4;

namespace {

// Each test starts from a fresh world with the story option on, character 0, keys 0x10 and 0x20 in
// the first two key slots and no messages. SetUp points the stage's message hook at
// update_messages, so stage_frame advances the panels. TearDown clears that hook and the input so
// no later test inherits them.
class DialogueTest : public q4test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    build_trig_tables();
    q4test::fresh_world(1);
    std::memset(config_options, 0, sizeof config_options);
    config_options[OPT_STORY] = 1;
    std::memset(key_config, 0, sizeof key_config);
    // The pause test's Shot (0x10) and Bomb (0x20) masks match these two slots; 0x01 is in
    // neither, which is why it does not end the pause.
    key_config[0] = 0x10;
    key_config[1] = 0x20;
    player_pool.kind[0] = 0;
    GameStats[CHARACTER] = 0;
    reset_messages();
    stage_hooks.update_messages = update_messages;
  }
  void TearDown() override {
    stage_hooks = StageHooks{};
    headless::set_input(0);
    HeadlessTest::TearDown();
  }
  // Sums the active field over the whole pool, so it is a count only while active holds 0 or 1.
  static int active() {
    int n = 0;
    for (const MessageRecord& m : message_pool) n += m.active;
    return n;
  }
};

// A panel from above starts at -312 px moving down and one from below at 680 px moving up; each
// must cross its screen edge before it reaches step 2, the resting step.
TEST_F(DialogueTest, APanelComesToRestAtItsEdgeAndCallsThePause) {
  struct Case {
    int side, line, start_px, dir;
  } cases[] = {{LINE_FROM_ABOVE, 4, -312, 1}, {LINE_FROM_BELOW, 1, 680, -1}};
  for (const Case& c : cases) {
    reset_messages();
    GameStats[PAUSED] = GameStats[PAUSE_RELEASE] = GameStats[PAUSE_HOLD] = 0;
    show_line(c.side, c.line);
    const MessageRecord& m = message_pool[0];
    ASSERT_EQ(m.active, 1);
    EXPECT_EQ(m.y, c.start_px * PX);
    EXPECT_EQ(m.dir, c.dir);
    int last_y = m.y, frames = 0;
    // last_y keeps the position from before the final update, so the edge checks below see both
    // sides of the crossing. The 200-frame cap keeps a panel that never settles from hanging the
    // test; the ASSERT then names its line.
    while (m.step < 2 && frames < 200) {
      last_y = m.y;
      update_messages();
      ++frames;
    }
    ASSERT_EQ(m.step, 2) << c.line;
    if (c.dir == 1) {
      EXPECT_GT(m.y, 0);  // the top edge
      EXPECT_LE(last_y, 0);
    } else {
      EXPECT_LT(m.y, 360 * PX);
      EXPECT_GE(last_y, 360 * PX);
    }
    EXPECT_EQ(GameStats[PAUSED], 0);  // the pause begins on the first frame of the rest
    update_messages();
    EXPECT_EQ(GameStats[PAUSED], 1);
    EXPECT_EQ(GameStats[PAUSE_RELEASE], 1);
    EXPECT_EQ(GameStats[PAUSE_HOLD], 6);
    // No button is pressed here; calling update_messages directly must still carry the panel off
    // within 200 frames.
    for (int f = 0; f < 200 && m.active; ++f) update_messages();
    EXPECT_EQ(m.active, 0);  // spun away
  }
}

// A case holds its arrival mask while the panel settles and for 20 frames after, lets go for
// release_frames, then presses for one frame. With release_frames 0, as in "held throughout",
// nothing is ever let go, so even a Shot press keeps the pause.
TEST_F(DialogueTest, ThePauseEndsOnlyOnAPressAfterEveryButtonWasLetGo) {
  struct Case {
    const char* what;
    int held_at_arrival;     // mask held while the panel arrives and for 20 frames after
    int release_frames;      // then nothing held for this long
    int press;               // then this mask for one frame
    bool paused_after;
  } cases[] = {
      {"held throughout", 0x10, 0, 0x10, true},
      {"let go, then Shot", 0x10, 3, 0x10, false},
      {"let go, then Bomb", 0x10, 3, 0x20, false},
      {"nothing held, then Shot", 0, 1, 0x10, false},
      {"a direction does not count", 0, 3, 0x01, true},
  };
  for (const Case& c : cases) {
    reset_messages();
    GameStats[PAUSED] = GameStats[PAUSE_RELEASE] = GameStats[PAUSE_HOLD] = 0;
    headless::set_input(c.held_at_arrival);
    show_line(LINE_FROM_ABOVE, 4);
    // Runs up to 200 stage frames until the panel's first rest sets PAUSED.
    int f = 0;
    while (GameStats[PAUSED] == 0 && f++ < 200) stage_frame();
    ASSERT_EQ(GameStats[PAUSED], 1) << c.what;
    for (int i = 0; i < 20; ++i) stage_frame();
    EXPECT_EQ(GameStats[PAUSED], 1) << c.what;
    headless::set_input(0);
    for (int i = 0; i < c.release_frames; ++i) stage_frame();
    EXPECT_EQ(GameStats[PAUSED], 1) << c.what;
    headless::set_input(c.press);
    stage_frame();
    EXPECT_EQ(GameStats[PAUSED], c.paused_after ? 1 : 0) << c.what;
    // Cleared so that the next case's arrival starts from the held mask it chose.
    headless::set_input(0);
  }
}

// The panel's rows are system text, which cannot turn or shrink: they show while the panel
// rests, and leave with it on its first spinning frame. While the world waits on the panel, a
// mark at its lower right says so.
TEST_F(DialogueTest, APanelsWordsLeaveWithItAndAMarkShowsWhileTheWorldWaits) {
  show_line(LINE_FROM_ABOVE, 4);
  const MessageRecord& m = message_pool[0];
  // Records only what draw_messages issues: Text ops count as rows, and any Line op at all counts
  // as the single mark.
  auto texts = [&]() {
    headless::draw_log().clear();
    headless::set_recording(true);
    draw_messages();
    headless::set_recording(false);
    int rows = 0, marks = 0;
    int mark_lines = 0;
    for (const auto& r : headless::draw_log()) {
      if (r.op == headless::DrawRecord::Text) ++rows;
      if (r.op == headless::DrawRecord::Line) ++mark_lines;  // the mark is a small drawn triangle
    }
    marks = mark_lines > 0 ? 1 : 0;
    return std::pair<int, int>{rows, marks};
  };
  // The spin is taken modulo 1024 and counts as upright within 16 either side of zero: 1010
  // passes, 20 fails. The scale must also be at least 60000.
  auto upright_and_whole = [&]() {
    const int turn = m.spin & 1023;
    return m.scale >= 60000 && (turn <= 16 || turn >= 1008);
  };
  // Through the whole arrival, any frame that draws rows must show the panel upright and whole.
  while (m.step < 2) {
    if (texts().first > 0) EXPECT_TRUE(upright_and_whole()) << "words on a panel turning in";
    update_messages();
  }
  update_messages();  // the first frame of the rest halts the world
  ASSERT_EQ(GameStats[PAUSED], 1);
  auto [rows, marks] = texts();
  EXPECT_GT(rows, 0);
  EXPECT_EQ(marks, 1);
  GameStats[PAUSED] = 0;  // the player pressed a button
  while (m.step == 2) {
    EXPECT_EQ(texts().second, 0) << "no mark once the world runs";
    update_messages();
  }
  // Requiring more than 10 spinning frames keeps the no-rows check below from passing on no frames
  // at all.
  int spinning_frames = 0;
  for (int f = 0; f < 60 && m.active; ++f) {
    if (!upright_and_whole()) {
      ++spinning_frames;
      EXPECT_EQ(texts().first, 0) << "leaving frame " << f;
    }
    update_messages();
  }
  EXPECT_GT(spinning_frames, 10);
}

// In playback the panel is never allowed to halt the world; within 300 frames it must have come
// and gone on its own.
TEST_F(DialogueTest, PlaybackPassesPanelsWithoutStopping) {
  replay_playback = 1;
  show_line(LINE_FROM_ABOVE, 4);
  for (int f = 0; f < 300; ++f) update_messages();
  EXPECT_EQ(GameStats[PAUSED], 0);
  EXPECT_EQ(active(), 0);
  // Restored by hand, as TearDown does not touch it.
  replay_playback = 0;
}

// A panel appears only with the story option on and character 0 or 1. A cut-in adds exactly one
// record in every case, so the second count is the first plus one.
TEST_F(DialogueTest, WhoGetsAPanel) {
  struct Case {
    int story, character;
    bool panel;
  } cases[] = {{1, 0, true}, {1, 1, true}, {0, 0, false}, {0, 1, false},
               {1, 2, false}, {0, 3, false}, {1, 5, false}};
  for (const Case& c : cases) {
    reset_messages();
    config_options[OPT_STORY] = c.story;
    GameStats[CHARACTER] = c.character;
    player_pool.kind[0] = c.character;
    show_line(LINE_FROM_ABOVE, 0);
    EXPECT_EQ(active(), c.panel ? 1 : 0) << "story " << c.story << ", character " << c.character;
    announce(1, 5);  // cut-ins come whatever the story option
    EXPECT_EQ(active(), c.panel ? 2 : 1);
  }
}

// Lines in from_below belong to the speaking character: face side -1 and face set 16 plus the
// character. All others face side 1 and use sets 32 to 36.
TEST_F(DialogueTest, EveryLineABossAsksForHasTextThatFitsAndComesFromTheCallersEdge) {
  const std::set<int> from_below = {1, 17, 40, 42, 45, 48, 51, 52, 53};
  for (int character : {0, 1}) {
    for (int line : dialogue_line_numbers) {
      const DialogueLine* d = dialogue_line(character, line);
      ASSERT_NE(d, nullptr) << character << "/" << line;
      const bool own = from_below.count(line) > 0;
      EXPECT_EQ(d->face_side, own ? -1 : 1) << character << "/" << line;
      if (own)
        EXPECT_EQ(d->face_set, 16 + character) << line;
      else
        EXPECT_TRUE(d->face_set >= 32 && d->face_set <= 36) << line;
      EXPECT_TRUE(d->face_frame >= 0 && d->face_frame <= 3) << line;
      ASSERT_NE(d->rows[0], nullptr) << line;
      for (const char* row : d->rows) {
        if (!row) continue;
        // The round trip fails on any character that Shift JIS cannot hold, and the byte size is
        // the width limit.
        const std::string sj = utf8_to_sjis(row);
        EXPECT_EQ(sjis_to_utf8(sj), row) << row;
        EXPECT_LE(sj.size(), 30u) << row;  // 15 full-width characters
      }
    }
    EXPECT_EQ(dialogue_line(character, 13), nullptr);
  }
  EXPECT_NE(dialogue_line(0, 98), nullptr);
  EXPECT_EQ(dialogue_line(1, 98), nullptr);
  for (int character : {2, 3, 4, 5, -1, 6}) EXPECT_EQ(dialogue_line(character, 0), nullptr);
}

// announce(0, 0) takes six records. The first three are mirrored and stay in (-600, 360] px, the
// last three in [-360, 600) px, which is 960 px each. All six stay active through age 360, are
// fully opaque at age 40 and are gone by age 361.
TEST_F(DialogueTest, TheWarningStripRunsAsTwoBeltsFor360Frames) {
  announce(0, 0);
  ASSERT_EQ(active(), 6);
  for (int age = 1; age <= 361; ++age) {
    update_messages();
    for (int i = 0; i < 6; ++i) {
      const MessageRecord& m = message_pool[i];
      if (age <= 360) {
        ASSERT_EQ(m.active, 1) << age;
        EXPECT_EQ(m.mirror, i < 3 ? 1 : 0);
        // Each row is a belt 960 pixels round: the upper runs right, the lower left.
        if (i < 3) {
          EXPECT_GT(m.x, -600 * PX);
          EXPECT_LE(m.x, 360 * PX);
        } else {
          EXPECT_GE(m.x, -360 * PX);
          EXPECT_LT(m.x, 600 * PX);
        }
        if (age == 40) EXPECT_EQ(m.alpha, 255);
      }
    }
  }
  EXPECT_EQ(active(), 0);
}

// Modes 1 to 3 place the picture at 128, 256 and 381 px and hold it at x = 360 px for 30, 45 and
// 60 frames. After that it slides in, rests for more than 60 frames and leaves.
TEST_F(DialogueTest, ACutInPictureWaitsSlidesInHoldsAndLeaves) {
  struct Case {
    int mode, wait, y_px;
  } cases[] = {{1, 30, 128}, {2, 45, 256}, {3, 60, 381}};
  for (const Case& c : cases) {
    reset_messages();
    announce(c.mode, 7);
    const MessageRecord& m = message_pool[0];
    EXPECT_EQ(m.y, c.y_px * PX);
    int f = 0, arrived = -1;
    while (m.active && f < 1000) {
      update_messages();
      ++f;
      if (arrived < 0 && m.step == 2) arrived = f;
      if (f < c.wait) EXPECT_EQ(m.x, 360 * PX);
    }
    EXPECT_GT(arrived, c.wait);
    EXPECT_EQ(m.active, 0);
    EXPECT_GT(f, arrived + 60);
  }
}

// Every announce(1, 5) takes one record, so this loop fills the pool. A panel and a strip then
// find no record, and record 7 keeps its kind.
TEST_F(DialogueTest, WhenAll32RecordsAreInUseNewOverlaysAreDropped) {
  for (int i = 0; i < MESSAGE_RECORDS; ++i) announce(1, 5);
  ASSERT_EQ(active(), MESSAGE_RECORDS);
  const MessageRecord before = message_pool[7];
  show_line(LINE_FROM_ABOVE, 4);
  announce(0, 0);
  EXPECT_EQ(active(), MESSAGE_RECORDS);
  EXPECT_EQ(message_pool[7].kind, before.kind);
  // With only two records free, a strip, which takes six on an empty pool, still fills both.
  message_pool[30].active = message_pool[31].active = 0;
  announce(0, 0);  // a strip takes what is left
  EXPECT_EQ(active(), MESSAGE_RECORDS);
  EXPECT_EQ(message_pool[31].kind, MESSAGE_STRIP);
}

}  // namespace
