#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/options.h"
#include "base/sound.h"
#include "platform/sjis.h"
#include "screens/cg_viewer.h"
#include "screens/config_menu.h"
#include "screens/manual.h"
#include "screens/sound_mode.h"
#include "screens_support.h"
#include "world/stage_loop.h"

using namespace q4;
using q4test::Script;

namespace {
constexpr int Z = PAD_Z, X = PAD_X, DOWN = PAD_DOWN, UP = PAD_UP, LEFT = PAD_LEFT, RIGHT = PAD_RIGHT;

std::string sj(const char* utf8) { return SJ(utf8); }

// A short silent WAV: the platform reads it as a sound whatever its name says.
std::string wav(int ms) {
  const int samples = 22050 * ms / 1000;
  auto le = [](std::string& s, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) s.push_back((char)((v >> (8 * i)) & 0xFF));
  };
  std::string s = "RIFF";
  le(s, 36 + samples * 2, 4);
  s += "WAVEfmt ";
  le(s, 16, 4); le(s, 1, 2); le(s, 1, 2); le(s, 22050, 4); le(s, 44100, 4); le(s, 2, 2); le(s, 16, 2);
  s += "data";
  le(s, samples * 2, 4);
  s.append((size_t)samples * 2, '\0');
  return s;
}

// The eleven lines of a game with nothing unlocked (the options page last).
const std::vector<int> BASE_LIST = {0, 2, 3, 4, 16, 17, 18, 19, 20, 21, 22};
constexpr int AT_STORY = 0, AT_EFFECT_VOLUME = 1, AT_MUSIC_VOLUME = 2, AT_EFFECTS = 3,
              AT_DEFAULTS = 7, AT_RESET = 8, AT_BACK = 9;
}  // namespace

class ConfigMenuTest : public q4test::FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    reset_config();
    for (auto& w : play_time) w = 0;
    debug_mode = 0;
  }
  void TearDown() override {
    debug_mode = 0;
    FrontendTest::TearDown();
  }

  // Cursor down to line `at`, the presses there, then cancel (which leaves and saves).
  static Script on_line(int at, std::initializer_list<int> presses) {
    Script s;
    s.idle(1);
    for (int i = 0; i < at; ++i) s.press(DOWN);
    s.presses(presses);
    return s.press(X);
  }

  // What a restart would find: memory cleared, then the file read.
  void restart() {
    std::memset(config_options, 0, sizeof config_options);
    std::memset(play_time, 0, sizeof play_time);
    std::memset(play_counts, 0, sizeof play_counts);
    for (int i = 0; i < 16; ++i) GameStats[i] = 0;
    load_config();
  }

  // Bitmap-font labels of a frame, top to bottom, at the label column.
  std::vector<std::string> labels(const std::vector<headless::DrawRecord>& frame) {
    std::vector<std::string> out;
    for (auto& t : texts(frame))
      if (t.font == 1 && t.x == 132 && t.y >= 64 && t.y < 384) out.push_back(t.text);
    return out;
  }
  static std::vector<std::string> system_texts(const std::vector<headless::DrawRecord>& frame) {
    std::vector<std::string> out;
    for (auto& r : frame)
      if (r.op == headless::DrawRecord::Text) out.push_back(r.text);
    return out;
  }
};

TEST_F(ConfigMenuTest, WithNothingUnlockedTheElevenLinesInOrder) {
  play(Script().idle(1).press(X));
  EXPECT_EQ(config_menu(), 0);
  ASSERT_FALSE(frames.empty());
  const std::vector<std::string> want = {
      sj("ｽﾄｰﾘｰ"), sj("ｺｳｶｵﾝﾉﾎﾞﾘｭｰﾑ"), sj("BGMﾉﾎﾞﾘｭｰﾑ"), sj("ｴﾌｪｸﾄ"), sj("ｷｰｺﾝﾌｨｸﾞ"),
      sj("ｳｨﾝﾄﾞｳ ﾓｰﾄﾞ"), sj("ﾌﾙｽｸﾘｰﾝﾓｰﾄﾞ"), sj("ｺﾝﾌｨｸﾞｼｮｷｾｯﾃｲ"), sj("ｹﾞｰﾑﾃﾞｰﾀﾘｾｯﾄ"), sj("ﾓﾄﾞﾙ"), sj("ｵﾌﾟｼｮﾝ")};
  EXPECT_EQ(labels(frames[0]), want);
  auto list = texts(frames[0]);
  // The title, the statistics and the value displays.
  EXPECT_NE(find_text(list, sj("ｺﾝﾌｨｸﾞ")), nullptr);
  const auto* count = find_text(list, sj("ﾌﾟﾚｲｶｲｽｳ     0"));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->y, 448);
  const auto* time = find_text(list, sj("ﾌﾟﾚｲｼﾞｶﾝ 00:00:00"));
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->y, 464);
  // Story ON: "ON" at full opacity at x 356, "OFF" faded at 292.
  bool on = false, off = false;
  for (auto& t : list) {
    if (t.y != 64) continue;
    if (t.text == "ON" && t.x == 356 && t.alpha == 255) on = true;
    if (t.text == "OFF" && t.x == 292 && t.alpha == 64) off = true;
  }
  EXPECT_TRUE(on && off);
  // Effect volume 32 shows 8 in the last of four places from x 292.
  int digits = 0;
  for (auto& r : frames[0])
    if (r.op == headless::DrawRecord::Rotated && r.y == 80 + 8 && r.x > 292 && r.x < 356) {
      ++digits;
      EXPECT_EQ(r.handle, q4test::fake_glyph(1, '8'));
      EXPECT_EQ(r.x, 292 + 12 * 3 + 6);
    }
  EXPECT_EQ(digits, 1);
  // The help line of the first line, system text at (132, 384), 22 full-width characters a line.
  std::vector<std::string> help;
  for (auto& r : frames[0])
    if (r.op == headless::DrawRecord::Text && r.x == 132 && r.size == 16) help.push_back(r.text);
  EXPECT_EQ(help, (std::vector<std::string>{sj("ＯＦＦにするとゲーム中の会話シーンがなくなり"), sj("ます")}));
}

TEST_F(ConfigMenuTest, LockedItemsAreListedOnlyOnceTheirFlagIsSet) {
  struct Case {
    int flag, id;
    const char* label;
  } cases[] = {
      {5, 5, "ﾃｷﾉﾄｸﾃﾝ"}, {6, 6, "ﾃｷﾉﾀｲﾘｮｸｹﾞｰｼﾞ"}, {7, 7, "ｽｸﾘｰﾝｼｮｯﾄ"}, {8, 8, "ﾄｸﾃﾝﾋｮｳ"},
      {9, 9, "ｼﾞｮｳｹﾝﾋｮｳｼﾞ"}, {10, 10, "ｽﾃｰｼﾞｾﾚｸﾄ"}, {11, 11, "ｶｲﾄｳﾊﾟｽﾜｰﾄﾞ"}, {12, 12, "ｻｳﾝﾄﾞﾓｰﾄﾞ"},
  };
  int list[CONFIG_LIST_MAX];
  for (auto& c : cases) {
    for (int i = 0; i < 16; ++i) GameStats[i] = 0;
    build_config_list(game_menu, list);
    EXPECT_EQ(std::vector<int>(list, list + game_menu.item_count), BASE_LIST) << c.flag;
    EXPECT_EQ(list[game_menu.item_count], CONFIG_LIST_END);
    GameStats[c.flag] = 1;
    build_config_list(game_menu, list);
    ASSERT_EQ(game_menu.item_count, 12) << c.flag;
    // In identifier order: after the four always-listed options and before the key config.
    std::vector<int> want = BASE_LIST;
    want.insert(want.begin() + 4, c.id);
    EXPECT_EQ(std::vector<int>(list, list + 12), want) << c.flag;
    EXPECT_STREQ(config_label(c.id), SJ(c.label));
  }
  // Flags 0..4 and 13..15 list nothing; the music mode is never listed.
  for (int f : {0, 1, 2, 3, 4, 13, 14, 15}) GameStats[f] = 1;
  for (int f = 5; f <= 12; ++f) GameStats[f] = 0;
  EXPECT_EQ(build_config_list(game_menu, list), 11);
  for (int f = 0; f < 16; ++f) GameStats[f] = 1;
  EXPECT_EQ(build_config_list(game_menu, list), 19);
  EXPECT_EQ(config_flag_of(OPT_MUSIC_MODE) >= 16, true);
}

TEST_F(ConfigMenuTest, ValuesChangeAndAreKeptAfterLeavingAndRestarting) {
  struct Case {
    const char* what;
    int option, before;
    Script script;
    int want;
  } cases[] = {
      {"story off", OPT_STORY, 1, on_line(AT_STORY, {RIGHT}), 0},
      {"story back on, left", OPT_STORY, 0, on_line(AT_STORY, {LEFT}), 1},
      {"effect volume 32 right x4", OPT_EFFECT_VOLUME, 32, on_line(AT_EFFECT_VOLUME, {RIGHT, RIGHT, RIGHT, RIGHT}), 48},
      {"effect volume 60 right wraps", OPT_EFFECT_VOLUME, 60, on_line(AT_EFFECT_VOLUME, {RIGHT}), 0},
      {"effect volume 0 left wraps", OPT_EFFECT_VOLUME, 0, on_line(AT_EFFECT_VOLUME, {LEFT}), 60},
      {"music volume 240 right wraps", OPT_MUSIC_VOLUME, 240, on_line(AT_MUSIC_VOLUME, {RIGHT}), 0},
      {"music volume 0 left wraps", OPT_MUSIC_VOLUME, 0, on_line(AT_MUSIC_VOLUME, {LEFT}), 240},
      {"effects plain", OPT_EFFECTS, 1, on_line(AT_EFFECTS, {LEFT}), 0},
      {"held right changes once", OPT_EFFECT_VOLUME, 32,
       Script().idle(1).press(DOWN).hold(RIGHT, 30).idle(1).press(X), 36},
      {"decide on a value line changes nothing", OPT_EFFECTS, 1, on_line(AT_EFFECTS, {Z}), 1},
  };
  for (auto& c : cases) {
    reset_config();
    config_options[c.option] = c.before;
    std::filesystem::remove(root / "save/config.dat");
    play(c.script);
    config_menu();
    EXPECT_EQ(config_options[c.option], c.want) << c.what;
    if (c.option == OPT_EFFECT_VOLUME) EXPECT_EQ(effect_volume, c.want) << c.what << ": applied at once";
    if (c.option == OPT_MUSIC_VOLUME) EXPECT_EQ(music_volume, c.want) << c.what << ": applied at once";
    ASSERT_EQ(read_file("save/config.dat").size(), 232u) << c.what;
    restart();
    EXPECT_EQ(config_options[c.option], c.want) << c.what << " after a restart";
  }
}

TEST_F(ConfigMenuTest, ScreenshotOptionCyclesThroughThreeWords) {
  GameStats[7] = 1;  // listed at line 4
  struct Case {
    int before, press, want;
  } cases[] = {{0, RIGHT, 1}, {1, RIGHT, 2}, {2, RIGHT, 0}, {0, LEFT, 2}, {2, LEFT, 1}};
  for (auto& c : cases) {
    config_options[OPT_SCREENSHOT] = c.before;
    play(on_line(4, {c.press}));
    config_menu();
    EXPECT_EQ(config_options[OPT_SCREENSHOT], c.want) << c.before << " " << c.press;
  }
  // Its help line wraps at 22 full-width characters, a half-width digit counting one byte.
  config_options[OPT_SCREENSHOT] = 0;
  play(Script().idle(1).presses({DOWN, DOWN, DOWN, DOWN}).idle(2).press(X));
  config_menu();
  auto help = system_texts(frames[frames.size() - 3]);
  std::vector<std::string> want = {sj("ボタン６で画面のスクリーンショットをとります"),
                                   sj("640*480で全画面、400*480でゲーム画面のみにな"), sj("ります")};
  EXPECT_EQ(help, want);
}

// Four lines would reach the play-count line at 448 from 384: the help starts higher instead.
TEST_F(ConfigMenuTest, StageSelectHelpBreaksAtItsMarkAndEndsAbovePlayCount) {
  GameStats[10] = 1;  // listed at line 4
  play(Script().idle(1).presses({DOWN, DOWN, DOWN, DOWN}).idle(2).press(X));
  config_menu();
  std::vector<std::string> want = {sj("ONにするとスタート時にステージセレクトできる"), sj("ようになります"),
                                   sj("２面以降から開始するとコンティニュー扱いにな"),
                                   sj("りリプレイの保存ができません")};
  auto frame = frames[frames.size() - 3];
  EXPECT_EQ(system_texts(frame), want);
  int y = 448 - 8 - 16 * 4;
  for (auto& r : frame)
    if (r.op == headless::DrawRecord::Text) {
      EXPECT_EQ(r.y, y);
      y += 16;
    }
}

TEST_F(ConfigMenuTest, DecideOnAnyLineBringsTheCursorBackToTheFirst) {
  // After decide on "ｴﾌｪｸﾄ", one press right changes the story, not the effects.
  play(Script().idle(1).presses({DOWN, DOWN, DOWN, Z, RIGHT, X}));
  config_menu();
  EXPECT_EQ(config_options[OPT_EFFECTS], 1);
  EXPECT_EQ(config_options[OPT_STORY], 0);
}

TEST_F(ConfigMenuTest, BothResetsAskFirst) {
  auto unlocked = [] {
    for (int f = 0; f < 16; ++f) GameStats[f] = 1;
    config_options[OPT_ENEMY_SCORE] = config_options[OPT_ENEMY_GAUGE] = 1;
    config_options[OPT_SCREENSHOT] = 2;
    config_options[OPT_SCORE_TABLE] = config_options[OPT_STAGE_SELECT] = 1;
    config_options[OPT_EFFECT_VOLUME] = 8;
    config_options[OPT_STORY] = 0;
    play_time[0] = 5000;
    play_time[1] = 7;
    play_counts[0] = 3;
  };
  // With everything unlocked the defaults are line 15 and the reset line 16.
  struct Case {
    const char* what;
    Script script;
    bool reset_done, defaults_done;
  } cases[] = {
      {"game data reset, yes", on_line(16, {Z, DOWN, Z}), true, false},
      {"game data reset, no (the cursor starts on no)", on_line(16, {Z, Z}), false, false},
      {"game data reset, cancel", on_line(16, {Z, X}), false, false},
      {"defaults, yes", on_line(15, {Z, DOWN, Z}), false, true},
      {"defaults, no", on_line(15, {Z, DOWN, UP, Z}), false, false},
  };
  for (auto& c : cases) {
    unlocked();
    play(c.script);
    config_menu();
    // Game data reset: unlocks, options 5..7, play time and counts; options 8 and 10 stay.
    for (int f = 0; f < 16; ++f) EXPECT_EQ(GameStats[f], c.reset_done ? 0 : 1) << c.what;
    EXPECT_EQ(config_options[OPT_ENEMY_SCORE], c.reset_done || c.defaults_done ? 0 : 1) << c.what;
    EXPECT_EQ(config_options[OPT_SCREENSHOT], c.reset_done || c.defaults_done ? 0 : 2) << c.what;
    EXPECT_EQ(config_options[OPT_STAGE_SELECT], c.defaults_done ? 0 : 1) << c.what;
    EXPECT_EQ(play_time[1], c.reset_done ? 0 : 7) << c.what;
    EXPECT_EQ(play_counts[0], c.reset_done ? 0 : 3) << c.what;
    // Defaults: options 0..8 and 10, applied to the sound at once.
    EXPECT_EQ(config_options[OPT_EFFECT_VOLUME], c.defaults_done ? 32 : 8) << c.what;
    EXPECT_EQ(config_options[OPT_STORY], c.defaults_done ? 1 : 0) << c.what;
    if (c.defaults_done) EXPECT_EQ(effect_volume, 32) << c.what;
    // Kept after a restart.
    restart();
    EXPECT_EQ(GameStats[5], c.reset_done ? 0 : 1) << c.what;
    EXPECT_EQ(config_options[OPT_EFFECT_VOLUME], c.defaults_done ? 32 : 8) << c.what;
  }
}

TEST_F(ConfigMenuTest, TheResetRemovesTheUnlockedLinesAtOnce) {
  GameStats[5] = GameStats[9] = 1;  // 13 lines: the reset is line 10
  play(on_line(10, {Z, DOWN, Z}).idle(2));
  config_menu();
  // The first frame after the question already lists the eleven lines.
  size_t question_end = 0;
  for (size_t i = 0; i < frames.size(); ++i)
    for (auto& t : texts(frames[i]))
      if (t.text == sj("ﾊｲ")) question_end = i;
  ASSERT_GT(question_end, 0u);
  ASSERT_LT(question_end + 1, frames.size());
  EXPECT_EQ(labels(frames[question_end + 1]).size(), 11u);
}

TEST_F(ConfigMenuTest, TheDebugSequenceTogglesDebugModeAndTheFlagKeys) {
  // Holding down: H O L V, a few frames apart.
  auto sequence = [](long start, long gap) {
    std::vector<std::pair<long, int>> keys;
    for (int k = 0; k < 4; ++k) keys.push_back({start + k * gap, DEBUG_SEQUENCE[k]});
    return keys;
  };
  struct Case {
    const char* what;
    std::vector<std::pair<long, int>> keys;  // frame, scan code held for 2 frames
    int want_debug;
    int want_flag3;
  } cases[] = {
      {"the sequence", sequence(10, 6), 1, 0},
      {"too slow", sequence(10, 70), 0, 0},
      {"then key 3 toggles flag 3", [&] { auto k = sequence(10, 6); k.push_back({50, 4}); return k; }(), 1, 1},
      {"a wrong letter in between", [&] {
         auto k = sequence(10, 6);
         k.insert(k.begin() + 2, {19, DEBUG_SEQUENCE[3]});
         return k;
       }(), 0, 0},
  };
  for (auto& c : cases) {
    debug_mode = 0;
    GameStats[3] = 0;
    Script s;
    s.idle(1).hold(DOWN, 80).idle(1).press(X);
    auto keys = c.keys;
    play(s);
    headless::set_frame_hook([this, s, keys](long flip) {
      frames.push_back(std::move(headless::draw_log()));
      headless::draw_log().clear();
      headless::set_input(s.at(flip));
      for (auto [at, scan] : keys) headless::set_key(scan, false);
      for (auto [at, scan] : keys)
        if (flip >= at && flip < at + 2) headless::set_key(scan, true);
    });
    config_menu();
    EXPECT_EQ(debug_mode, c.want_debug) << c.what;
    EXPECT_EQ(GameStats[3], c.want_flag3) << c.what;
  }
}

TEST_F(ConfigMenuTest, TheTextScreens) {
  // Conditions: fourteen lines at (16, 16 + 24 i); the given ones word for word.
  play(Script().hold(Z, 3).idle(2).press(Z));
  show_unlock_conditions();
  auto lines = system_texts(frames[0]);
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[4], sj("ハードモード　　　　　：得点18,000,000以上"));
  EXPECT_EQ(lines[9], sj("おまけ要素取得条件　　：かに勲章100個以上"));
  EXPECT_EQ(lines[13], sj("一部の項目は一定のプレイ時間に達することでも選択可能になります"));
  EXPECT_EQ(presented(), 5) << "a decide held on entry does not close it";
  // The CG password comes from the build setting, its trailing blank kept.
  EXPECT_STREQ(cg_password(), "quietlybrewed ");
  play(Script().idle(1).press(Z));
  show_cg_password();
  auto pw = system_texts(frames[0]);
  ASSERT_EQ(pw.size(), 2u);
  EXPECT_EQ(pw[0], sj("ＣＧ解凍パスワード"));
  EXPECT_EQ(pw[1], "quietlybrewed ");
}

TEST_F(ConfigMenuTest, WindowModeReloadsTheGraphics) {
  write_file("up_data01/conf_bg.bmp", "");  // unreadable: the notice is not what this checks
  game_menu.panel_images[0] = 12345;
  play(Script().idle(1).presses({DOWN, DOWN, DOWN, DOWN, DOWN, Z}).idle(2).press(X));
  config_menu();
  // The side panels were loaded again (missing here, so -1), never left pointing at a sprite
  // that DeleteAllSprites dropped.
  EXPECT_EQ(game_menu.panel_images[0], -1);
}

TEST_F(ConfigMenuTest, SoundModeIsReachedOnceUnlockedAndPlaysTheChosenTrack) {
  std::memset(sound_slots, 0, sizeof sound_slots);
  write_file("sound/ogg_stage_01.ogg", wav(300));
  fill_music_table();
  GameStats[12] = 1;  // "ｻｳﾝﾄﾞﾓｰﾄﾞ" is line 4
  Script s;
  s.idle(1).presses({DOWN, DOWN, DOWN, DOWN, Z});
  for (int i = 0; i < 9; ++i) s.press(DOWN);  // "１面"
  s.press(Z).press(X);                        // no cancel in the sound mode
  for (int i = 0; i < 7; ++i) s.press(DOWN);  // "戻る"
  s.press(Z).idle(1).press(X);
  play(s);
  config_menu();
  EXPECT_GT(music_table[16].handle, 0);
  EXPECT_EQ(sound_slots[SLOT_MUSIC], music_table[16].handle) << "still playing after leaving";
  EXPECT_EQ(sound_mode_track(9), 16);
  EXPECT_EQ(sound_mode_track(15), 22);
  EXPECT_EQ(sound_mode_track(16), -1);
  // The sound mode's labels, system text at (146, 64 + 20 i).
  bool seen = false;
  for (auto& f : frames)
    for (auto& r : f)
      seen |= r.op == headless::DrawRecord::Text && r.x == 146 && r.y == 64 + 20 * 9 &&
              r.text == sj("１面");
  EXPECT_TRUE(seen);
}

TEST_F(ConfigMenuTest, CgViewer) {
  struct Pic {
    int stage, difficulty, number;
  } pics[] = {{3, 1, 6}, {6, 0, 11}, {1, 0, 1}, {6, 1, 12}, {7, 0, 0}, {2, 2, 0}, {0, 1, 0}};
  for (auto& p : pics) EXPECT_EQ(cg_picture_number(p.stage, p.difficulty), p.number);
  EXPECT_STREQ(cg_picture_file(6), "data\\cg_c_06.bmp");
  struct Case {
    const char* what;
    Script script;
    long frames;
  } cases[] = {
      {"nothing pressed: 600 frames", Script(), 600},
      {"decide held from the tally does not skip", Script().hold(Z, 700), 600},
      {"released, then decide", Script().hold(Z, 10).idle(5).press(Z), 16},
      {"another button does not skip", Script().idle(5).press(X), 600},
  };
  for (auto& c : cases) {
    play(c.script);
    show_cg_reward(4);
    EXPECT_EQ(presented(), c.frames) << c.what;
  }
  play(Script());
  show_cg_reward(13);
  EXPECT_EQ(presented(), 0);
}

TEST_F(ConfigMenuTest, ManualShowsItsPagesInTurn) {
  // 32 quiet frames, then a key after a release turns the page; the second page closes.
  play(Script().hold(Z, 40).idle(1).hold(X, 3).idle(1).press(Z));
  EXPECT_EQ(show_manual(), 0);
  EXPECT_EQ(presented(), 40 + 1 + 3 + 1);
  // A key in the quiet frames does not count: the first page reads its first input on frame 33.
  play(Script().press(Z).idle(38).press(Z).press(Z));
  show_manual();
  EXPECT_EQ(presented(), 42);
}

TEST_F(ConfigMenuTest, TheTitleOpensTheConfigMenuAndTheManual) {
  EXPECT_EQ(title_screens.config, &config_menu);
  EXPECT_EQ(title_screens.manual, &show_manual);
}
