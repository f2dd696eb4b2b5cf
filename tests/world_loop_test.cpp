/*
 * Drives the stage loop (stage_frame, run_stage_frames, world_step, world_clock_step) headless
 * over a fresh world. Two counts are watched: replay_frame, which moves once per world step, and
 * headless flips, once per frame presented, so a test can tell a shown frame from one whose world
 * stood still. The hooks in stage_hooks are called for the per-pool updates, the messages and the
 * drawing, so a test can log their order or steer the stage; TearDown resets them. ScreenshotTest
 * adds pixel rendering and reads back the saved BMP.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/present.h"
#include "base/replay_length.h"
#include "records/save_files.h"
#include "test_support.h"
#include "world_test_support.h"

using namespace q4;

namespace {
// The hooks are lambdas without captures, so they log into this namespace-scope vector; SetUp
// empties it.
std::vector<std::string> updater_log;
}

class StageLoopTest : public q4test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    q4test::fresh_world(1);
    // Options and key bindings start all zero with only key_config[1] set, so option-driven
    // behaviour such as screenshots stays off unless a test turns it on.
    std::memset(config_options, 0, sizeof config_options);
    std::memset(key_config, 0, sizeof key_config);
    key_config[1] = 0x20;
    play_time[0] = play_time[1] = 0;
    run_frames = 0;
    updater_log.clear();
  }
  void TearDown() override {
    // A default StageHooks clears every hook so none leaks into the next test.
    stage_hooks = StageHooks{};
    headless::set_frame_hook(nullptr);
    HeadlessTest::TearDown();
  }
  long flips() const { return headless::counters().flips; }
};

TEST_F(StageLoopTest, PauseTakenOnTLiftedOnTPlus29TakenAgainOnUPlus31) {
  headless::set_key(KEY_RETURN, true);
  std::vector<int> paused;
  for (int f = 0; f <= 61; ++f) {
    stage_frame();
    paused.push_back(user_paused);
  }
  for (int f = 0; f <= 61; ++f) {
    // Return is held throughout: the pause is taken on frame 0, lifted on frame 29, and taken
    // again on frame 60, 31 frames after the lift.
    const bool want = f <= 28 || f >= 60;
    EXPECT_EQ(paused[f], want ? 1 : 0) << "frame " << f;
  }
  EXPECT_EQ(GameStats[PAUSED], 1);
}

TEST_F(StageLoopTest, PausedFramesAreDrawnAndTimedButTheWorldStands) {
  headless::set_key(KEY_RETURN, true);
  stage_frame();  // paused on this frame, before the world step
  headless::set_key(KEY_RETURN, false);
  const int frame = replay_frame;
  const int y = map_pool.y[0];
  const long f0 = flips();
  for (int i = 0; i < 50; ++i) stage_frame();
  EXPECT_EQ(replay_frame, frame);
  // The fresh world starts at step 32, and the paused first frame took no step.
  EXPECT_EQ(replay_frame, 32);
  EXPECT_EQ(map_pool.y[0], y);
  EXPECT_EQ(flips() - f0, 50);
  // 51 is the first paused frame plus the 50 after it: paused frames add to play time and
  // run_frames.
  EXPECT_EQ(play_time[0], 51);
  EXPECT_EQ(run_frames, 51);
  headless::set_key(KEY_RETURN, true);
  stage_frame();
  EXPECT_EQ(user_paused, 0);
  EXPECT_EQ(replay_frame, 33);  // the world moves again on the frame the pause is lifted
}

TEST_F(StageLoopTest, PlayTimeRollsIntoHoursAndPlaybackDoesNotCount) {
  // 216000 itself is kept (the config menu shows it as 00:60:00); one more frame rolls over.
  play_time[0] = FRAMES_PER_HOUR - 1;
  play_time[1] = 7;
  stage_frame();
  EXPECT_EQ(play_time[0], FRAMES_PER_HOUR);
  EXPECT_EQ(play_time[1], 7);
  stage_frame();
  EXPECT_EQ(play_time[0], 0);
  EXPECT_EQ(play_time[1], 8);
  replay_playback = 1;
  stage_frame();
  EXPECT_EQ(play_time[0], 0);
  // Playback left play_time alone, but run_frames still counted all three frames.
  EXPECT_EQ(run_frames, 3);
}

TEST_F(StageLoopTest, UpdatersRunInTheirFixedOrderWithThePoolsInTheirs) {
  auto check_all = [](const WorldPools& all) {
    EXPECT_EQ(&all.player, &player_pool);
    EXPECT_EQ(&all.shots, &shot_pool);
    EXPECT_EQ(&all.bullets, &bullet_pool);
    EXPECT_EQ(&all.map, &map_pool);
    EXPECT_EQ(&all.items, &item_pool);
    EXPECT_EQ(&all.enemies, &enemy_pool);
    EXPECT_EQ(&all.explosions, &explosion_pool);
  };
  // The hooks capture nothing, so they reach check_all through this static pointer; unary plus
  // turns the captureless lambda into a plain function pointer.
  static void (*check)(const WorldPools&) = nullptr;
  check = +check_all;
  stage_hooks.update_player = [](ObjectPool& own, const WorldPools& all) {
    check(all);
    updater_log.push_back(&own == &player_pool ? "player" : "?");
  };
  stage_hooks.update_enemies = [](ObjectPool& own, const WorldPools&) {
    updater_log.push_back(&own == &enemy_pool ? "enemies" : "?");
  };
  stage_hooks.update_shots = [](ObjectPool& own, const WorldPools&) {
    updater_log.push_back(&own == &shot_pool ? "shots" : "?");
  };
  stage_hooks.update_bullets = [](ObjectPool& own, const WorldPools&) {
    updater_log.push_back(&own == &bullet_pool ? "bullets" : "?");
  };
  stage_hooks.update_effects = [](ObjectPool& own, const WorldPools&) {
    updater_log.push_back(&own == &explosion_pool ? "effects" : "?");
  };
  stage_hooks.update_items = [](ObjectPool& own, const WorldPools&) {
    // The clock step has not run yet: the layers have not moved this step.
    updater_log.push_back(map_pool.vy[0] == 0 ? "items" : "late");
  };
  stage_hooks.update_messages = [] {
    // By now map_pool.vy[0] is 16, so the clock step ran between the items and messages hooks.
    updater_log.push_back(map_pool.vy[0] == 16 ? "messages" : "early");
  };
  stage_hooks.draw_stage = [] { updater_log.push_back("draw"); };
  stage_frame();
  EXPECT_EQ(updater_log, (std::vector<std::string>{"player", "enemies", "shots", "bullets",
                                                   "effects", "items", "messages", "draw"}));
}

TEST_F(StageLoopTest, WorldStepCountersAndGrazeGauge) {
  struct Case {
    int graze_before, graze_after;
  } cases[] = {{0, 0}, {1, 0}, {500, 499}, {1024, 1023}, {1100, 1024}, {-5, 0}};
  for (auto& c : cases) {
    GameStats[GRAZE_GAUGE] = c.graze_before;
    const int frame = replay_frame;
    world_step();
    EXPECT_EQ(GameStats[GRAZE_GAUGE], c.graze_after) << c.graze_before;
    EXPECT_EQ(replay_frame, frame + 1);
  }
}

TEST_F(StageLoopTest, ClearedStageEndsTheLoopWithoutDrawingThatFrame) {
  int draws = 0;
  static int* counter = nullptr;
  counter = &draws;
  stage_hooks.draw_stage = [] { ++*counter; };
  stage_hooks.update_enemies = [](ObjectPool&, const WorldPools&) {
    // Steps begin at 33, so this fires on the eighth frame; the seven before are drawn and shown,
    // the eighth neither.
    if (replay_frame == 40) stage_phase = 99;
  };
  const long f0 = flips();
  run_stage_frames();
  EXPECT_EQ(replay_frame, 40);
  EXPECT_EQ(draws, 7);  // frames 33..39
  EXPECT_EQ(flips() - f0, 7);
  // Clearing the stage ends the loop but not the run.
  EXPECT_EQ(run_over, 0);
}

TEST_F(StageLoopTest, SpaceAbandonsWithNothingWritten) {
  // The screenshot option is on, so the empty save folder shows that abandoning writes no
  // screenshot either.
  config_options[OPT_SCREENSHOT] = 1;
  headless::set_frame_hook([](long flip) {
    if (flip == 5) headless::set_key(KEY_SPACE, true);
  });
  const long f0 = flips();
  run_stage_frames();
  EXPECT_EQ(flips() - f0, 6);  // the sixth frame sees Space and still shows itself
  EXPECT_EQ(stage_loop_done, 1);
  EXPECT_EQ(run_over, 1);
  EXPECT_EQ(replay_playback, 1);
  EXPECT_EQ(GameStats[CONTINUED], 1);
  EXPECT_TRUE(saved_files().empty());
  headless::set_key(KEY_SPACE, false);
}

TEST_F(StageLoopTest, PlaybackFastForwardsAndEndsWhenThePlayerTouchesTheControls) {
  replay_playback = 1;
  headless::set_key(KEY_Q, true);
  long f0 = flips();
  for (int i = 0; i < 64; ++i) stage_frame();
  // With Q held in playback, 64 frames show only 4, yet the world steps on all 64.
  EXPECT_EQ(flips() - f0, 4);   // one frame in 16 is shown
  EXPECT_EQ(replay_frame, 32 + 64);
  headless::set_key(KEY_Q, false);
  headless::set_input(0x20);    // the bomb button fast-forwards too
  f0 = flips();
  for (int i = 0; i < 32; ++i) stage_frame();
  EXPECT_EQ(flips() - f0, 2);
  headless::set_input(0);
  stage_frame();
  EXPECT_EQ(fast_forward, 0);
  EXPECT_EQ(fast_phase, 0);
  // A playback is never halted.
  GameStats[PAUSED] = 1;
  const int frame = replay_frame;
  stage_frame();
  EXPECT_EQ(replay_frame, frame + 1);
  EXPECT_EQ(stage_loop_done, 0);
  // Each of these five bits alone ends the playback and the run, whereas 0x20 above only
  // fast-forwarded.
  for (int bit : {0x01, 0x02, 0x04, 0x08, 0x10}) {
    stage_loop_done = run_over = 0;
    headless::set_input(bit);
    stage_frame();
    EXPECT_EQ(stage_loop_done, 1) << bit;
    EXPECT_EQ(run_over, 1) << bit;
  }
}

// A replay holds REPLAY_MAX_FRAMES steps: the game and its playback both end with the last.
TEST_F(StageLoopTest, AGameAndItsPlaybackEndWithTheLastStepTheRecordingHolds) {
  for (int playback : {0, 1}) {
    q4test::fresh_world(1);
    replay_playback = playback;
    // Two steps short of the end: the first frame goes on, and the second takes the last input
    // byte's step and stops.
    replay_frame = REPLAY_BYTES - 3;  // room for two more steps
    stage_frame();
    EXPECT_EQ(stage_loop_done, 0) << playback;
    stage_frame();
    EXPECT_EQ(replay_frame, REPLAY_BYTES - 1) << "the step of the last input byte";
    EXPECT_EQ(replay_frame - (REPLAY_FIRST_INPUT - 1), REPLAY_MAX_FRAMES);
    EXPECT_EQ(stage_loop_done, 1) << playback;
    EXPECT_EQ(run_over, 1) << playback;
  }
}

TEST_F(StageLoopTest, NoFastForwardOutsidePlaybackUnlessDebugging) {
  headless::set_key(KEY_Q, true);
  stage_frame();
  EXPECT_EQ(fast_forward, 0);
  headless::set_key(KEY_Q, false);
  debug_mode = 1;
  player_pool.lives[0] = 2;
  headless::set_input(0x400 | 0x800);
  stage_frame();
  EXPECT_EQ(fast_forward, 1);
  // In debug mode these input bits both start the fast-forward and add a life, 2 becoming 3.
  EXPECT_EQ(player_pool.lives[0], 3);
  // debug_mode is global and TearDown does not reset it.
  debug_mode = 0;
}

TEST_F(StageLoopTest, DialogueHaltWaitsForReleaseThenPress) {
  struct Case {
    const char* what;
    std::vector<int> masks;  // input per frame from the halt on
    int resumes_on;          // first frame whose world step runs again
  } cases[] = {
      {"nothing held", {0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0}, 7},
      {"held through", {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0, 0x80, 0, 0}, 10},
      {"direction is no button", {0, 0, 0, 0, 0, 0, 0x0F, 0x0F, 0x40, 0}, 9},
  };
  // Traced: a Shot press on frame 6 resumes on 7; Shot held from the halt must be let go on frame
  // 8 before the press on 9 counts, resuming on 10; the direction bits on frames 6 and 7 count for
  // nothing, and 0x40 on 8 resumes on 9.
  for (auto& c : cases) {
    GameStats[PAUSED] = 1;
    GameStats[PAUSE_RELEASE] = 1;
    GameStats[PAUSE_HOLD] = 6;
    int resumed = -1;
    for (int f = 0; f < (int)c.masks.size() && resumed < 0; ++f) {
      headless::set_input(c.masks[f]);
      const int frame = replay_frame;
      stage_frame();
      // The first frame whose step counter moves is where the world resumed; the loop stops there.
      if (replay_frame != frame) resumed = f;
    }
    EXPECT_EQ(resumed, c.resumes_on) << c.what;
    headless::set_input(0);
  }
}

// Debug fast-forward held into a dialogue halt or a pause: the halted frames are still shown,
// every one, so the input that lifts the halt is read (a frame skipped by the fast-forward
// was never presented again, and the game hung on the halt).
TEST_F(StageLoopTest, AHaltMetDuringFastForwardIsShownAndLifted) {
  debug_mode = 1;
  headless::set_input(0x400);
  for (int i = 0; i < 3; ++i) stage_frame();
  // A nonzero phase means the fast-forward is running when the halt is set.
  ASSERT_NE(fast_phase, 0);
  GameStats[PAUSED] = 1;
  GameStats[PAUSE_RELEASE] = 1;
  GameStats[PAUSE_HOLD] = 6;
  const int frame = replay_frame;
  long f0 = flips();
  for (int i = 0; i < 10; ++i) stage_frame();
  // All ten halted frames are presented and none steps the world.
  EXPECT_EQ(flips() - f0, 10);
  EXPECT_EQ(replay_frame, frame);
  headless::set_input(0);
  stage_frame();
  headless::set_input(0x410);  // Shot, still fast-forwarding
  // One frame of no input, then Shot with 0x400 still held: the halt is lifted.
  stage_frame();
  EXPECT_EQ(GameStats[PAUSED], 0);
  stage_frame();
  EXPECT_GT(replay_frame, frame);
  // The same with the pause key.
  headless::set_key(KEY_RETURN, true);
  stage_frame();
  headless::set_key(KEY_RETURN, false);
  ASSERT_EQ(user_paused, 1);
  f0 = flips();
  for (int i = 0; i < 40; ++i) stage_frame();
  EXPECT_EQ(flips() - f0, 40);
  headless::set_key(KEY_RETURN, true);
  stage_frame();
  headless::set_key(KEY_RETURN, false);
  EXPECT_EQ(user_paused, 0);
  headless::set_input(0);
  debug_mode = 0;
}

TEST_F(StageLoopTest, WorldClockChainTickersShakeAndView) {
  GameStats[CHAIN_TIMER] = 2;
  GameStats[CHAIN_COUNT] = 5;
  GameStats[CHAIN_MAX] = 3;
  player_pool.x[0] = 77 * 1024;
  world_clock_step();
  EXPECT_EQ(view_x, -77 * 1024);
  EXPECT_EQ(GameStats[CHAIN_COUNT], 5);
  world_clock_step();
  // CHAIN_TIMER 2 lasts two steps; at expiry the count 5 beats the old best 3 and becomes
  // CHAIN_MAX, and the count resets. The later run of 2 expires after one step and leaves the best
  // at 5.
  EXPECT_EQ(GameStats[CHAIN_MAX], 5);
  EXPECT_EQ(GameStats[CHAIN_COUNT], 0);
  GameStats[CHAIN_TIMER] = 1;
  GameStats[CHAIN_COUNT] = 2;
  world_clock_step();
  EXPECT_EQ(GameStats[CHAIN_MAX], 5);
  EXPECT_EQ(GameStats[CHAIN_COUNT], 0);
  // Tickers: three clock steps per frame, eight frames around; all four together.
  for (int k = 0; k < 4; ++k) anim_ticks[k] = anim_frames[k] = 0;
  std::vector<int> frames;
  for (int i = 0; i < 26; ++i) {
    world_clock_step();
    frames.push_back(anim_frames[0]);
    ASSERT_EQ(anim_frames[3], anim_frames[0]);
  }
  // anim_frames advances every third step and wraps after eight frames: steps 1 and 2 show 0, the
  // third 1, the sixth 2, and step 24 is frame 0 again.
  EXPECT_EQ(frames[1], 0);
  EXPECT_EQ(frames[2], 1);
  EXPECT_EQ(frames[5], 2);
  EXPECT_EQ(frames[23], 0);  // 24 steps: back to frame 0
  // Shake: dies out after its frames with the offsets back at 0, never straying far.
  shake_timer = 20;
  shake_x = shake_y = 1500;
  shake_vx = shake_vy = 2500;
  for (int i = 0; i < 19; ++i) {
    world_clock_step();
    // The offset stays within 16 * 1024 of zero; the timer drops one per step, and on reaching 0
    // both offsets are set back to 0.
    ASSERT_LT(std::abs(shake_x), 16 * 1024) << i;
  }
  EXPECT_EQ(shake_timer, 1);
  world_clock_step();
  EXPECT_EQ(shake_timer, 0);
  EXPECT_EQ(shake_x, 0);
  EXPECT_EQ(shake_y, 0);
}

TEST(ScreenshotName, DateAndTimeDigits) {
  char name[64];
  screenshot_name(name, sizeof name, 2026, 1, 2, 3, 4, 5);
  EXPECT_STREQ(name, "save\\20260102030405.bmp");
  screenshot_name(name, sizeof name, 1999, 12, 31, 23, 59, 58);
  EXPECT_STREQ(name, "save\\19991231235958.bmp");
}

class ScreenshotTest : public StageLoopTest {
 protected:
  void SetUp() override {
    render_pixels = true;  // the screen must exist to be saved
    StageLoopTest::SetUp();
  }
  int bmp_width(const std::string& name) {
    std::string b = read_file("save/" + name);
    if (b.size() < 26) return -1;
    int w;
    // Offset 18 of a BMP file holds the image width; a file under 26 bytes, or a missing one,
    // gives -1.
    std::memcpy(&w, b.data() + 18, 4);
    return w;
  }
  void clear_saves() {
    for (auto& n : saved_files()) std::filesystem::remove(root / "save" / n);
  }
};

TEST_F(ScreenshotTest, HeldButtonWritesOnceUntilReleased) {
  config_options[OPT_SCREENSHOT] = 1;
  headless::set_input(SCREENSHOT_BIT);
  stage_frame();
  auto files = saved_files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].size(), 18u);  // 14 digits and ".bmp"
  EXPECT_EQ(bmp_width(files[0]), 640);
  clear_saves();
  // Ten more frames with the bit still held write nothing: a file comes only on a fresh press.
  for (int i = 0; i < 10; ++i) stage_frame();
  EXPECT_TRUE(saved_files().empty());
  headless::set_input(0);
  stage_frame();
  headless::set_input(SCREENSHOT_BIT);
  stage_frame();
  EXPECT_EQ(saved_files().size(), 1u);
}

TEST_F(ScreenshotTest, RegionFollowsTheOption) {
  struct Case {
    int option, width;
  } cases[] = {{0, -1}, {1, 640}, {2, 400}};
  // Option 0 saves nothing; 1 saves the 640-wide screen and 2 a 400-wide region.
  for (auto& c : cases) {
    clear_saves();
    config_options[OPT_SCREENSHOT] = c.option;
    // A frame with no input first, so the press is new even when the previous case left the bit
    // held.
    headless::set_input(0);
    stage_frame();
    headless::set_input(SCREENSHOT_BIT);
    stage_frame();
    auto files = saved_files();
    if (c.width < 0) {
      EXPECT_TRUE(files.empty());
    } else {
      ASSERT_EQ(files.size(), 1u) << c.option;
      EXPECT_EQ(bmp_width(files[0]), c.width) << c.option;
    }
  }
}
