#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/globals.h"
#include "platform/sjis.h"
#include "screens_support.h"
#include "screens/results.h"
#include "screens/stage_clear.h"
#include "screens/staff_roll.h"
#include "screens/story_scene.h"
#include "screens/story_screens.h"
#include "screens/story_script.h"
#include "world/assets.h"
#include "world/pools.h"

using namespace q4;
using q4test::Script;
using Frame = std::vector<headless::DrawRecord>;

namespace {
constexpr int Z = PAD_Z, X = PAD_X;

// A script as the game reads it: UTF-8 lines to Shift-JIS, each ended by CR LF.
std::string sjis_script(const std::vector<std::string>& lines) {
  std::string out;
  for (auto& l : lines) out += utf8_to_sjis(l) + "\r\n";
  return out;
}
std::vector<std::string> read(const std::string& bytes) {
  return read_story_lines((const uint8_t*)bytes.data(), bytes.size());
}
std::string repeat(const std::string& utf8, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += utf8;
  return s;
}

// Pages of a script as the screen walks them: the text of each page, "|" between lines.
struct Walk {
  std::vector<std::string> pages;
  std::vector<std::pair<int, int>> visible;  // first, count of each page
};
Walk walk(const std::vector<std::string>& lines) {
  Walk w;
  int start = 0, first = 0, count = 0;
  for (int guard = 0; guard < 600; ++guard) {
    StoryPage p = collect_story_page(lines, start, first, count);
    if (p.end_scene) break;
    std::string text;
    for (int i : p.text) text += (text.empty() ? "" : "|") + sjis_to_utf8(lines[i]);
    w.pages.push_back(text);
    w.visible.push_back({first, count});
    start = p.next_start;
  }
  return w;
}
}  // namespace

// ---- the reader ----

TEST(StoryScript, LinesWrapAtTwentyCharactersAndClosingMarksHang) {
  struct Case {
    std::string line;
    std::vector<std::string> want;
  } cases[] = {
      {repeat("あ", 20) + "。", {repeat("あ", 20) + "。"}},        // hangs: one line of 42 bytes
      {repeat("あ", 20) + "い", {repeat("あ", 20), "い"}},         // wraps with its character
      {repeat("あ", 20) + "」", {repeat("あ", 20) + "」"}},
      {repeat("あ", 20) + "…", {repeat("あ", 20) + "…"}},
      {repeat("あ", 20) + "。。", {repeat("あ", 20) + "。", "。"}},  // only one mark hangs
      {repeat("あ", 19) + "、い", {repeat("あ", 19) + "、", "い"}},
      {repeat("か", 45), {repeat("か", 20), repeat("か", 20), repeat("か", 5)}},
  };
  for (auto& c : cases) {
    auto lines = read(sjis_script({c.line, "#e"}));
    ASSERT_EQ(lines.size(), c.want.size() + 1) << c.line;
    for (size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(sjis_to_utf8(lines[i]), c.want[i]) << c.line;
  }
  EXPECT_EQ(read(sjis_script({repeat("あ", 20) + "。", "#e"}))[0].size(), 42u);
}

TEST(StoryScript, CommandLinesReadingStopsAndLongSourceLines) {
  // A command keeps the rest of its line (odd length included); "#e" ends the reading.
  auto lines = read("#g,pic,320,158,7;\r\n#c\r\n" + utf8_to_sjis("あ") + "\r\n#e\r\n" +
                    utf8_to_sjis("いう") + "\r\n");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "#g,pic,320,158,7;");
  EXPECT_EQ(lines[1], "#c");
  EXPECT_EQ(lines[3], "#e");
  auto pics = story_pictures(lines);
  ASSERT_EQ(pics.size(), 1u);
  EXPECT_EQ(pics[0].name, "pic");
  EXPECT_EQ(pics[0].x, 320);
  EXPECT_EQ(pics[0].y, 158);
  EXPECT_EQ(pics[0].n, 7);
  EXPECT_EQ(pics[0].line, 0);

  // A source line past 1019 bytes is cut there: its rest is a line of its own.
  auto long_line = read(sjis_script({repeat("あ", 600)}));
  EXPECT_EQ(long_line.size(), 31u);  // 510 characters in 26 lines, then 90 in 5

  // At most 256 display lines.
  std::vector<std::string> many(300, "あ");
  EXPECT_EQ(read(sjis_script(many)).size(), 256u);
  // Without a line end after the last line, it is still read.
  EXPECT_EQ(read(utf8_to_sjis("あい")).size(), 1u);
}

// ---- the pages ----

TEST(StoryScript, PagesEndOnWaitOnFiveLinesAndOnEnd) {
  struct Case {
    const char* what;
    std::vector<std::string> script;
    std::vector<std::string> pages;
  } cases[] = {
      {"two lines and #w", {"一", "二", "#w", "#e"}, {"一|二"}},
      {"seven lines", {"一", "二", "三", "四", "五", "六", "七", "#w", "#e"},
       {"一|二|三|四|五", "六|七"}},
      {"five lines then #w gives an empty page", {"一", "二", "三", "四", "五", "#w", "#e"},
       {"一|二|三|四|五", ""}},
      {"text straight before #e is never shown", {"一", "#w", "二", "三", "#e"}, {"一"}},
      {"#e on the first page shows nothing", {"一", "#e"}, {}},
      {"no #e: the scene ends after the last line", {"一", "#w", "二"}, {"一", "二"}},
      {"unknown commands are skipped", {"一", "#x,abc", "二", "#w", "#e"}, {"一|二"}},
  };
  for (auto& c : cases) {
    Walk w = walk(read(sjis_script(c.script)));
    EXPECT_EQ(w.pages, c.pages) << c.what;
  }
}

TEST(StoryScript, ClearHidesThePicturesShownSoFar) {
  Walk w = walk(read(sjis_script(
      {"#g,a,1,1,0;", "一", "#w", "#c", "#g,b,2,2,0;", "二", "#w", "#g,c,3,3,0;", "三", "#w", "#e"})));
  ASSERT_EQ(w.visible.size(), 3u);
  EXPECT_EQ(w.visible[0], std::make_pair(0, 1));  // a
  EXPECT_EQ(w.visible[1], std::make_pair(1, 2));  // only b
  EXPECT_EQ(w.visible[2], std::make_pair(1, 3));  // b and c
}

// ---- the screen ----

class StorySceneTest : public q4test::FrontendTest {
 protected:
  int32_t saved_keys[8];
  void SetUp() override {
    FrontendTest::SetUp();
    std::memcpy(saved_keys, key_config, sizeof saved_keys);
  }
  void TearDown() override {
    std::memcpy(key_config, saved_keys, sizeof saved_keys);
    FrontendTest::TearDown();
  }
  // System texts of each frame, UTF-8, "x,y text".
  std::vector<std::vector<std::string>> page_texts() const {
    std::vector<std::vector<std::string>> out;
    for (auto& f : frames) {
      std::vector<std::string> t;
      for (auto& r : f)
        if (r.op == headless::DrawRecord::Text)
          t.push_back(std::to_string(r.x) + "," + std::to_string(r.y) + " " + sjis_to_utf8(r.text));
      out.push_back(t);
    }
    return out;
  }
};

TEST_F(StorySceneTest, DecideTurnsPagesAfterARelease) {
  write_file("data/demo_02_01.txt", sjis_script({"一行目", "二行目", "#w", "次の頁", "#w", "#e"}));
  // Decide held from before the scene does nothing until it has been let go.
  play(Script().hold(Z, 10).idle(3).press(Z).idle(3).press(Z));
  run_story_scene(1);
  auto t = page_texts();
  ASSERT_EQ(t.size(), 19u);  // 10 held + 3 + the press; 1 + 3 + the press
  EXPECT_EQ(t[0], (std::vector<std::string>{"64,324 一行目", "64,348 二行目"}));
  EXPECT_EQ(t[13], t[0]);
  EXPECT_EQ(t[14], (std::vector<std::string>{"64,324 次の頁"}));
}

TEST_F(StorySceneTest, CancelOnTheFirstPageSkipsTheScene) {
  write_file("data/demo_01_01.txt", sjis_script({"一", "#w", "二", "#w", "三", "#w", "#e"}));
  play(Script().idle(2).press(X).hold(Z, 20));
  run_story_scene(0);
  EXPECT_EQ(presented(), 3);
  for (auto& page : page_texts()) EXPECT_EQ(page, (std::vector<std::string>{"64,324 一"}));
}

TEST_F(StorySceneTest, LayoutPicturesScreenImagesAndMissingFiles) {
  // A missing script shows nothing; an unknown scene plays scene 0's file.
  play(Script());
  run_story_scene(3);
  EXPECT_EQ(presented(), 0);
  EXPECT_STREQ(story_scene_file(7), "data\\demo_01_01.txt");
  EXPECT_STREQ(story_scene_file(-1), "data\\demo_01_01.txt");

  write_file("data/demo_03_02.txt",
             sjis_script({"#g,nothere,320,158,0;", "一", "#w", "#e"}));
  play(Script().idle(2).press(Z));
  run_story_scene(4);  // a missing picture is simply not drawn, and not reported
  EXPECT_EQ(presented(), 3);
  EXPECT_TRUE(headless::notices().empty());
  // The prompt marks' opacities run 192 + t and 128 + t with t moving by 2 a frame.
  // (Without images nothing is drawn: the texts alone are on the page.)
  EXPECT_EQ(page_texts()[0], (std::vector<std::string>{"64,324 一"}));
}

// ---- the staff roll ----

TEST(StaffRoll, TimelineFirstPictureAndRepeatedNames) {
  StaffRoll roll;
  staff_roll_reset(roll);
  int events = 0;
  for (auto& e : roll.events) events += e.start != 0;
  EXPECT_EQ(events, STAFF_ROLL_TIMELINE);
  auto active_with = [&](int image) {
    int n = 0;
    for (auto& s : roll.sprites) n += s.active && s.image == image;
    return n;
  };
  for (int i = 0; i < 60; ++i) staff_roll_step(roll);
  EXPECT_EQ(active_with(0), 0) << "start frame 60 is not below clock 60";
  staff_roll_step(roll);
  EXPECT_EQ(active_with(0), 1);
  // Name 9 comes under the heading of 600 and again under that of 1200: one image, two uses.
  while (roll.clock < 1000) staff_roll_step(roll);
  EXPECT_EQ(active_with(9), 1);
  while (roll.clock < 1200) staff_roll_step(roll);
  EXPECT_EQ(active_with(9), 0);
  while (roll.clock < 1222) staff_roll_step(roll);
  EXPECT_EQ(active_with(9), 1);
}

TEST(StaffRoll, SpritesSettleWhereTheirKindsPutThem) {
  StaffRoll roll;
  staff_roll_reset(roll);
  auto find = [&](int image, int kind) -> const StaffRollSprite* {
    for (auto& s : roll.sprites)
      if (s.active && s.image == image && s.kind == kind) return &s;
    return nullptr;
  };
  while (roll.clock < 600 + 1 + 130) staff_roll_step(roll);
  const StaffRollSprite* heading = find(16, STAFF_HEADING);
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->x, 480 * 1024);
  EXPECT_EQ(heading->y, 128 * 1024);
  EXPECT_EQ(heading->scale, 0xffff);
  while (roll.clock < 620 + 1 + 130) staff_roll_step(roll);
  const StaffRollSprite* name = find(9, STAFF_NAME);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->y, (64 + 128) * 1024);  // row 1
  // Closing lines rise to their rows and stay there at full size, whatever the slot held.
  while (roll.clock < STAFF_ROLL_FRAMES) staff_roll_step(roll);
  const StaffRollSprite* first = find(23, STAFF_CLOSING);
  const StaffRollSprite* second = find(24, STAFF_CLOSING);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_LT(first->y, (64 * 1 + 128) * 1024);
  EXPECT_GT(first->y, (64 * 1 + 127) * 1024);
  EXPECT_LT(second->y, (64 * 3 + 128) * 1024);
  EXPECT_EQ(first->scale, 0xffff);
  EXPECT_EQ(second->scale, 0xffff);
  // Everything else has left the screen by the end.
  int others = 0;
  for (auto& s : roll.sprites) others += s.active && s.kind != STAFF_CLOSING;
  EXPECT_EQ(others, 0);
}

class StaffRollScreenTest : public q4test::FrontendTest {};

TEST_F(StaffRollScreenTest, EndsByItselfAfter17100FramesOrOnBombAndSpace) {
  frame_limit = 20000;
  StaffRoll roll;
  staff_roll_setup(roll);
  play(Script());
  staff_roll(roll);
  EXPECT_EQ(presented(), STAFF_ROLL_FRAMES);
  EXPECT_EQ(roll.music, -1);

  // The bomb button ends it, but one held from the scene before must be let go first.
  staff_roll_setup(roll);
  play(Script().hold(X, 30).idle(10).press(X));
  staff_roll(roll);
  EXPECT_EQ(presented(), 41);

  // Space likewise.
  staff_roll_setup(roll);
  play(Script());
  headless::set_frame_hook([this](long flip) {
    frames.emplace_back();
    if (flip == 100) headless::set_key(KEY_SPACE, true);
  });
  staff_roll(roll);
  headless::set_key(KEY_SPACE, false);
  EXPECT_EQ(presented(), 101);
}

// ---- the ending path: tally after stage 6, ending scene, staff roll, all clear, results ----

class EndingPathTest : public q4test::FrontendTest {
 protected:
  int32_t stats[GAME_STATS_WORDS], options[CONFIG_WORDS], keys[8];
  int ints[7];
  StageClearScenes scenes;
  CommonImages images;
  int* refs[7] = {&replay_playback, &edition, &stage_id, &score_attack_stage, &game_cleared,
                  &run_over, &stage_loop_done};
  void SetUp() override {
    std::memcpy(stats, GameStats, sizeof stats);
    std::memcpy(options, config_options, sizeof options);
    std::memcpy(keys, key_config, sizeof keys);
    for (int i = 0; i < 7; ++i) ints[i] = *refs[i];
    scenes = stage_clear_scenes;
    images = common_images;
    FrontendTest::SetUp();
  }
  void TearDown() override {
    FrontendTest::TearDown();
    std::memcpy(GameStats, stats, sizeof stats);
    std::memcpy(config_options, options, sizeof options);
    std::memcpy(key_config, keys, sizeof keys);
    for (int i = 0; i < 7; ++i) *refs[i] = ints[i];
    stage_clear_scenes = scenes;
    common_images = images;
  }
};

std::vector<std::string> hook_log;

TEST_F(EndingPathTest, StorySceneStaffRollAllClearAndResults) {
  // The game's own ending script and roll images, as built.
  const std::filesystem::path game = Q4_GAME_DIR;
  if (!std::filesystem::exists(game / "data" / "demo_03_01.txt")) GTEST_SKIP() << "assets not built";
  for (auto& e : std::filesystem::directory_iterator(game / "data")) {
    const std::string n = e.path().filename().string();
    if (n == "demo_03_01.txt" || n.rfind("end_", 0) == 0 || n.rfind("st_", 0) == 0 ||
        n == "bg_01.bmp" || n == "waku_01.bmp" || n.rfind("botan", 0) == 0)
      std::filesystem::copy_file(e.path(), root / "data" / n);
  }
  for (auto& w : GameStats) w = 0;
  GameStats[STAGE_INDEX] = 6;
  GameStats[CHARACTER] = 0;
  GameStats[DIFFICULTY] = 1;
  GameStats[EXTEND_STEP] = 1000000;
  config_options[OPT_STORY] = 1;
  replay_playback = score_attack_stage = game_cleared = run_over = 0;
  edition = 1;
  stage_id = 6;
  common_images.card = common_images.select = -1;
  install_story_screens();
  hook_log.clear();
  stage_clear_scenes.cg_reward = [](int stage, int difficulty) {
    hook_log.push_back("cg " + std::to_string(stage) + " " + std::to_string(difficulty));
  };

  // Tally closed at frame 61, then a decide press every few frames turns the ending's pages;
  // the roll ignores them and ends on the bomb button; the all-clear runs its 180 frames.
  Script s;
  s.idle(61).press(Z);
  for (int i = 0; i < 40; ++i) s.idle(3).press(Z);
  s.idle(30).press(X);
  frame_limit = 20000;
  play(s);
  try {
    stage_clear();
  } catch (const q4test::Runaway& r) {
    FAIL() << "ran away after " << r.frames << " frames";
  } catch (const q4test::ProgramExit& e) {
    FAIL() << "program exit " << e.status << " after " << presented() << " frames";
  }
  EXPECT_EQ(hook_log, (std::vector<std::string>{"cg 6 1"}));
  EXPECT_EQ(game_cleared, 1);
  EXPECT_EQ(run_over, 1);
  EXPECT_EQ(stage_loop_done, 1);

  // In order: the ending's text, the roll's pictures, then the all-clear message.
  long last_story = -1, first_roll = -1, first_all_clear = -1;
  bool closing_line = false;
  for (size_t f = 0; f < frames.size(); ++f) {
    for (auto& r : frames[f]) {
      if (r.op == headless::DrawRecord::Text && sjis_to_utf8(r.text).find("今日の空も") != std::string::npos) {
        last_story = (long)f;
        closing_line = true;
      }
      // The roll's pictures rise at x 160; no story picture stands there.
      if (r.op == headless::DrawRecord::Rotated && r.x == 160 && r.handle != -1 && first_roll < 0)
        first_roll = (long)f;
    }
    if (first_all_clear < 0 && find_text(texts(frames[f]), SJ("ｾﾞﾝﾒﾝｸﾘｱｰﾀﾞｯ"))) first_all_clear = (long)f;
  }
  EXPECT_TRUE(closing_line) << "the last page of the ending was shown";
  EXPECT_GT(first_roll, last_story);
  EXPECT_GT(first_all_clear, first_roll);
  EXPECT_EQ(presented() - first_all_clear, 180);

  // Then the game's results; the cleared game unlocks, so the notices follow.
  for (int i = 0; i < 16; ++i) unlocks()[i] = 0;
  play(Script().idle(61).press(Z).idle(3).press(Z));
  results_screen();
  EXPECT_NE(find_text(texts(frames[0]), SJ("ｹﾞｰﾑｵｰﾊﾞｰ")), nullptr);
  EXPECT_GT(presented(), 62);
  bool notice = false;
  for (auto& r : frames.back())
    notice |= r.op == headless::DrawRecord::Text && sjis_to_utf8(r.text).find("プレイヤーキャラ") == 0;
  EXPECT_TRUE(notice);
}
