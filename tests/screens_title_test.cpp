/*
 * Exercises the title menu with its sub-screens replaced by stubs that record their names, so each
 * run reduces to one string: the screens opened, then how the title ended. That ending is the
 * result of run_title_menu, an exit status from the exit item, or a runaway once frame_limit is
 * reached. A result of 2 with no replay event means the attract demo started. The demo is loaded
 * from a header whose byte 4 sets CHARACTER and byte 5 sets DIFFICULTY, and the title falls into
 * it after eight idle seconds. Further tests cover the logo animation, the item layout, and the
 * game's own config and replay screens.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/options.h"
#include "platform/sjis.h"
#include "screens/key_config.h"
#include "screens_support.h"

using namespace q4;
using q4test::Script;

namespace {
constexpr int Z = PAD_Z, X = PAD_X, C = PAD_C, DOWN = PAD_DOWN, UP = PAD_UP;

// What the title's sub-screens saw, in order.
std::vector<std::string> events;
// Value the replay stub returns: 0 keeps the title running and 2 ends it, as
// ReplayMenuValueDecidesWhetherTheTitleEnds shows.
int replay_value = 0;
int open_replay(GameMenu&) { events.push_back("replay"); return replay_value; }
int open_config(GameMenu&) { events.push_back("config"); return 0; }
int open_ranking(GameMenu&) { events.push_back("ranking"); return 0; }
int open_upload(GameMenu&) { events.push_back("upload"); return 0; }
int open_manual(GameMenu&) { events.push_back("manual"); return 0; }

// Builds a replay file of REPLAY_BYTES bytes, all set to fill, whose bytes 4 and 5 carry the
// character and category that load_attract_demo copies into GameStats.
std::string demo_file(int character, int category, uint8_t fill) {
  std::string bytes(REPLAY_BYTES, (char)fill);
  bytes[4] = (char)character;
  bytes[5] = (char)category;
  return bytes;
}
}  // namespace

class TitleTest : public q4test::FrontendTest {
 protected:
  // Installs the stubs and a valid demo file, so that runs with no decide end in the demo rather
  // than running away. FrontendTest::TearDown puts the saved title_screens back.
  void SetUp() override {
    FrontendTest::SetUp();
    events.clear();
    replay_value = 0;
    title_screens = {open_replay, open_config, open_ranking, open_upload, open_manual};
    write_file("save/replay_00.dat", demo_file(3, 6, 0x11));
  }
  // Runs the title; the outcome joins the sub-screens opened and how it ended.
  std::string outcome(const Script& s) {
    play(s);
    std::string end;
    try {
      end = "result=" + std::to_string(run_title_menu());
    } catch (q4test::ProgramExit& e) {
      // The exit item leaves through a program exit, which the test support throws as ProgramExit.
      end = "exit=" + std::to_string(e.status);
    } catch (q4test::Runaway&) {
      end = "runaway";
    }
    std::string all;
    for (auto& e : events) all += e + ",";
    return all + end;
  }
};

// The item order, as the cases reveal, is start, replay, config, ranking, upload, manual and exit,
// wrapping at both ends. After a sub-screen returns, the cursor is back on start. A direction
// moves the cursor once per press, even when held or switched without a release.
TEST_F(TitleTest, ItemsAndInputRules) {
  struct Case {
    const char* what;
    Script script;
    std::string want;
  } cases[] = {
      {"start", Script().idle(1).press(Z), "result=1"},
      {"replay then start: cursor back on start", Script().idle(1).presses({DOWN, Z, Z}),
       "replay,result=1"},
      {"config", Script().idle(1).presses({DOWN, DOWN, Z, Z}), "config,result=1"},
      {"ranking", Script().idle(1).presses({DOWN, DOWN, DOWN, Z, Z}), "ranking,result=1"},
      {"upload", Script().idle(1).presses({DOWN, DOWN, DOWN, DOWN, Z, Z}), "upload,result=1"},
      {"manual", Script().idle(1).presses({UP, UP, Z, Z}), "manual,result=1"},
      {"up on start wraps to exit", Script().idle(1).presses({UP, Z}), "exit=0"},
      {"down on exit wraps to start", Script().idle(1).presses({UP, DOWN, Z}), "result=1"},
      {"a held direction steps once", Script().idle(1).hold(DOWN, 40).idle(1).press(Z),
       "replay,result=2"},
      {"decide held from before the screen is ignored", Script().hold(Z, 30), "result=2"},
      {"decide with another button does nothing", Script().idle(1).press(Z | X), "result=2"},
      {"decide with button 5 does nothing", Script().idle(1).press(Z | PAD_S), "result=2"},
      {"decide with a direction decides", Script().idle(1).press(Z | DOWN), "result=1"},
      {"cancel does nothing on the title", Script().idle(1).press(X), "result=2"},
      {"no release between presses: one step", Script().idle(1).hold(DOWN, 3).hold(UP, 3).idle(1)
                                                  .press(Z), "replay,result=2"},
  };
  // "result=2" without "replay" is the attract demo: nothing was decided.
  for (auto& c : cases) {
    // outcome appends to events, so they must be cleared between cases, as must replay_value.
    events.clear();
    replay_value = 0;
    EXPECT_EQ(outcome(c.script), c.want) << c.what;
  }
}

// With key_config[0] bound to C, Z alone no longer decides and the idle title falls into the demo.
TEST_F(TitleTest, DecideFollowsTheBinding) {
  key_config[0] = C;
  EXPECT_EQ(outcome(Script().idle(1).press(Z)), "result=2");
  events.clear();
  EXPECT_EQ(outcome(Script().idle(1).press(C)), "result=1");
}

// The decide press lands on frame 3 and the title returns then, so only frames 0 to 2 count as
// presented.
TEST_F(TitleTest, ReplayMenuValueDecidesWhetherTheTitleEnds) {
  replay_value = 2;
  EXPECT_EQ(outcome(Script().idle(1).presses({DOWN, Z})), "replay,result=2");
  // The title leaves on the frame of the decide without presenting it again.
  EXPECT_EQ(presented(), 3);
}

// A null entry opens nothing and the title goes on; the final decide starts the game because the
// cursor is back on start.
TEST_F(TitleTest, EmptyScreenEntriesReturnAtOnce) {
  title_screens = {nullptr, nullptr, nullptr, nullptr, nullptr};
  EXPECT_EQ(outcome(Script().idle(1).presses({DOWN, Z, DOWN, DOWN, Z, Z})), "result=1");
}

// The demo begins on the 481st presented frame after the last input. A key held until frame 999
// therefore gives 999 + 481 frames, and the header values 3 and 6 and the 0x11 fill come from the
// file written in SetUp.
TEST_F(TitleTest, AttractDemoAfterEightIdleSeconds) {
  struct Case {
    const char* what;
    Script script;
    long frames;
  } cases[] = {
      {"no input: on the 481st frame", Script(), 481},
      {"an input that does nothing restarts the count", Script().idle(100).press(PAD_S), 100 + 481},
      {"a held key keeps it from starting", Script().hold(PAD_S, 1000), 999 + 481},
  };
  for (auto& c : cases) {
    std::memset(replay_buffer, 0, REPLAY_BYTES);
    GameStats[CHARACTER] = GameStats[DIFFICULTY] = 0;
    EXPECT_EQ(outcome(c.script), "result=2") << c.what;
    EXPECT_EQ(presented(), c.frames) << c.what;
    EXPECT_EQ(GameStats[CHARACTER], 3);
    EXPECT_EQ(GameStats[DIFFICULTY], 6);
    EXPECT_EQ(replay_buffer[REPLAY_BYTES - 1], 0x11);
  }
}

// A 7-byte file overwrites only the start of the buffer: bytes 4 and 5 give character 4 and
// difficulty 3, and byte 7 keeps its 0x22. With no file, loading still succeeds and leaves the
// buffer and GameStats as they were.
TEST_F(TitleTest, ShortOrMissingDemoKeepsTheRestOfTheBuffer) {
  std::memset(replay_buffer, 0x22, REPLAY_BYTES);
  replay_buffer[4] = 1;
  replay_buffer[5] = 2;
  write_file("save/replay_00.dat", std::string("\x05\x06\x07\x08\x04\x03\x09", 7));
  EXPECT_TRUE(load_attract_demo());
  EXPECT_EQ(GameStats[CHARACTER], 4);
  EXPECT_EQ(GameStats[DIFFICULTY], 3);
  EXPECT_EQ(replay_buffer[6], 0x09);
  EXPECT_EQ(replay_buffer[7], 0x22);

  std::filesystem::remove(root / "save/replay_00.dat");
  EXPECT_TRUE(load_attract_demo());
  EXPECT_EQ(GameStats[CHARACTER], 4);
  EXPECT_EQ(replay_buffer[0], 0x05);
}

// By the cases, a demo plays only when its character is below 6 and its category below 9.
// Otherwise GameStats keeps its 7s and the title never leaves, so the run hits the 1200-frame
// limit.
TEST_F(TitleTest, DemoWithAHeaderOutOfRangeIsNotPlayed) {
  struct Case {
    int character, category;
    bool plays;
  } cases[] = {{5, 8, true}, {0, 0, true}, {6, 0, false}, {255, 1, false}, {0, 9, false},
               {2, 200, false}};
  for (auto& c : cases) {
    write_file("save/replay_00.dat", demo_file(c.character, c.category, 0));
    GameStats[CHARACTER] = GameStats[DIFFICULTY] = 7;
    EXPECT_EQ(load_attract_demo(), c.plays) << c.character << " " << c.category;
    EXPECT_EQ(GameStats[CHARACTER], c.plays ? c.character : 7);
    EXPECT_EQ(GameStats[DIFFICULTY], c.plays ? c.category : 7);
  }
  // The title keeps running instead.
  frame_limit = 1200;
  EXPECT_EQ(outcome(Script()), "runaway");
}

// The logo is drawn twice per frame. The first draw slides in from r = 252 at frame 0, with r
// falling by 4 each frame. Its x is 512 - r*r/180, its scale (2r + 256)/256 and its alpha 256 - r:
// at frame 31, r = 128 gives alpha 128. It settles at 512 with alpha 255 from frame 63. The second
// draw keeps the same x at full size and opacity.
TEST_F(TitleTest, LogoSlidesInAndItemsStandBottomAligned) {
  frontend_images.logo = 777777;
  outcome(Script().idle(70).press(Z));
  struct Case {
    int frame, x, alpha;
    double scale;
  } cases[] = {
      {0, 512 - 252 * 252 / 180, 4, (2 * 252 + 256) / 256.0},
      {31, 512 - 128 * 128 / 180, 128, (2 * 128 + 256) / 256.0},
      {63, 512, 255, 1.0},
      {69, 512, 255, 1.0},
  };
  for (auto& c : cases) {
    std::vector<headless::DrawRecord> logo;
    for (auto& r : frames[(size_t)c.frame])
      if (r.handle == 777777) logo.push_back(r);
    ASSERT_EQ(logo.size(), 2u) << c.frame;
    EXPECT_EQ(logo[0].x, c.x) << c.frame;
    EXPECT_EQ(logo[0].y, 416);
    EXPECT_EQ(logo[0].blend_param, c.alpha) << c.frame;
    EXPECT_DOUBLE_EQ(logo[0].scale, c.scale) << c.frame;
    EXPECT_EQ(logo[1].x, c.x);
    EXPECT_EQ(logo[1].blend_param, 255);
    EXPECT_DOUBLE_EQ(logo[1].scale, 1.0);
  }
  // The seven items stand 32 pixels apart from y 224 at x 146, with the cursor item at alpha 255
  // and the others at 96.
  auto list = texts(frames[20]);
  const char* labels[] = {"ｽﾀｰﾄ", "ﾘﾌﾟﾚｲ", "ｺﾝﾌｨｸﾞ", "ﾗﾝｷﾝｸﾞ", "ﾊｲｽｺｱ ｱｯﾌﾟﾛｰﾄﾞ", "ﾏﾆｭｱﾙ", "ｵｼﾏｲ"};
  for (int i = 0; i < 7; ++i) {
    auto* t = find_text(list, SJ(labels[i]));
    ASSERT_NE(t, nullptr) << labels[i];
    EXPECT_EQ(t->x, 146);
    EXPECT_EQ(t->y, 224 + 32 * i);
    EXPECT_EQ(t->alpha, i == 0 ? 255 : 96);
  }
  // The credit line is drawn at 430, 464.
  auto* credit = find_text(list, "(C)2007 Holvenark");
  ASSERT_NE(credit, nullptr);
  EXPECT_EQ(credit->x, 430);
  EXPECT_EQ(credit->y, 464);
}

// With no image files present, every handle stays -1 and the title still starts.
TEST_F(TitleTest, RunsWithoutAnyPicture) {
  menu_load_graphics();
  EXPECT_EQ(frontend_images.title, -1);
  EXPECT_EQ(game_menu.panel_images[0], -1);
  EXPECT_EQ(outcome(Script().idle(1).press(Z)), "result=1");
}

TEST_F(TitleTest, ConfigItemReachesTheConfigMenuAndKeyConfiguration) {
  title_screens = saved_screens;  // the game's own entries
  reset_config();
  // Title: two steps down to the config item, decide; config menu: four steps down to
  // "ｷｰｺﾝﾌｨｸﾞ", decide; key configuration: the cursor rests on its back item, so the next
  // press leaves; config menu: cancel leaves; title again: start.
  EXPECT_EQ(outcome(Script().idle(1).presses({DOWN, DOWN, Z, DOWN, DOWN, DOWN, DOWN, Z, Z, X, Z})),
            "result=1");
  // Both screens save their settings on the way out: the key file holds eight 32-bit bindings (32
  // bytes), and the config file is 232 bytes.
  EXPECT_EQ(read_file("save/key.dat").size(), 32u);
  EXPECT_EQ(read_file("save/config.dat").size(), 232u);
}

// Inside the load menu, cancel returns to the title while down plus decide loads slot 1. That ends
// the title with result 2, the slot's header 2 and 1 in GameStats, and its 0x44 fill in the
// buffer.
TEST_F(TitleTest, ReplayItemOpensTheLoadMenu) {
  title_screens = saved_screens;  // the game's own entries
  write_file("save/replay_01.dat", demo_file(2, 1, 0x44));
  // Leaving the load menu with cancel keeps the title running; the next decide starts.
  EXPECT_EQ(outcome(Script().idle(1).presses({DOWN, Z, X, Z})), "result=1");
  // Loading slot 1 ends the title with the slot's game and header.
  std::memset(replay_buffer, 0, REPLAY_BYTES);
  EXPECT_EQ(outcome(Script().idle(1).presses({DOWN, Z, DOWN, Z})), "result=2");
  EXPECT_EQ(GameStats[CHARACTER], 2);
  EXPECT_EQ(GameStats[DIFFICULTY], 1);
  EXPECT_EQ(replay_buffer[REPLAY_BYTES - 1], 0x44);
  EXPECT_EQ(presented(), 8);
}
