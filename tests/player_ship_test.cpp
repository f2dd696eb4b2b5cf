/*
 * Drives the player ship one frame at a time through headless controls and checks what each frame
 * leaves behind: input recording and playback, key masks turned into button flags, the shot hold
 * counter and its volleys, movement limits, tilt, position history, bombs, misses, pods, and a
 * whole recorded stage played back. ShipTest rebuilds the world, binds four key slots and boards
 * character 0 at (0, 400 px) before every test. Its step() sets the controls, advances
 * replay_frame and runs update_player once, so a test reads the pools right after each call.
 * ReplayTest writes a walled map, installs the stage hooks with a scripted turret updater, and
 * plays a scripted game twice, once live and once from the buffer, requiring the same world hash
 * on every step.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/game.h"
#include "base/globals.h"
#include "base/mathutil.h"
#include "base/options.h"
#include "platform/headless.h"
#include "player/aim.h"
#include "player/effects.h"
#include "player/items.h"
#include "player/primitives.h"
#include "player/ship.h"
#include "records/save_files.h"
#include "test_support.h"
#include "world/hit_class.h"
#include "world/stage.h"
#include "world/state_hash.h"
#include "world_test_support.h"

using namespace q4;

namespace {
// Scale of every position in these tests: 400 * PX puts the ship on row 400.
constexpr int PX = 1024;

class ShipTest : public q4test::HeadlessTest {
 protected:
  // Binds slot 0 to mask 0x10, slot 1 to 0x20, slot 2 to 0x40 and slot 3 to 0x80. The binding
  // tests show these slots give shot, bomb, rapid and extra in that order.
  void SetUp() override {
    HeadlessTest::SetUp();
    build_trig_tables();
    q4test::fresh_world(1);
    std::memset(config_options, 0, sizeof config_options);
    std::memset(key_config, 0, sizeof key_config);
    key_config[0] = 0x10;
    key_config[1] = 0x20;
    key_config[2] = 0x40;
    key_config[3] = 0x80;
    GameStats[DIFFICULTY] = 1;
    GameStats[STAGE_INDEX] = 1;
    GameStats[EXTEND_STEP] = 1000000;
    difficulty_rate = 10;
    item_score_rate = 10;
    // A fixed seed makes every random draw repeat from test to test.
    seed_random(1);
    board(0);
  }
  void TearDown() override {
    // Restores the comfort options, which one test changes for auto fire, and releases the
    // controls so no later test starts with them held.
    comfort = ComfortOptions{};
    headless::set_input(0);
    HeadlessTest::TearDown();
  }
  // The ship of a character at its stage start place.
  static void board(int character) {
    // Resets the whole pool first, so pods, bombs and hold state from an earlier boarding are
    // gone.
    ObjectPool& p = player_pool;
    reset_pool(p);
    const CharacterAttributes& c = character_attributes[character];
    p.kind[0] = p.sprite[0] = c.ship_kind;
    p.speed[0] = c.speed;
    p.slow_speed[0] = c.slow_speed;
    p.lives[0] = 3;
    p.half_w[0] = p.half_h[0] = 4;
    p.x[0] = 0;
    p.y[0] = 400 * PX;
    p.anim_frame[0] = 9;
    // Fills every history entry with the start place, so a pod that reads history before any move
    // finds the ship's own spot.
    for (int k = 0; k < HISTORY_LENGTH; ++k) {
      p.x_history[0][k] = p.x[0];
      p.y_history[0][k] = p.y[0];
    }
    GameStats[BOMB_MAX] = c.bomb_max;
    // The stock starts at bomb_max, capped at 3: a maximum of 2 gives 2, a maximum of 5 gives 3.
    GameStats[BOMBS] = c.bomb_max < 3 ? c.bomb_max : 3;
  }
  // One update of the ship with this frame's flags held on the controls.
  static void step(int flags) {
    // replay_frame moves on before the update, so each step's flags are read and recorded at a
    // fresh buffer index.
    headless::set_input(flags);
    replay_frame += 1;
    update_player(player_pool, world_pools());
  }
  // The tests treat reg19 of slot 0 as the shot hold counter.
  static int hold() { return player_pool.reg19[0]; }
};
}  // namespace

// Every one of the 256 flag bytes passes through frame_input unchanged and lands in replay_buffer
// at the current replay_frame.
TEST_F(ShipTest, TheRecordedByteIsTheFlagsByteForEveryValue) {
  for (int v = 0; v < 256; ++v) {
    headless::set_input(v);
    replay_frame = 100 + v;
    ASSERT_EQ(frame_input(), v);
    ASSERT_EQ(replay_buffer[100 + v], v);
  }
}

// A slot's mask may hold several bits, and one bit bound to two slots sets both flags.
TEST_F(ShipTest, BindingsMapAnyMaskBitOntoTheButtons) {
  key_config[0] = 0x100 | 0x10;  // shot on a joypad button as well
  key_config[1] = 0x400;
  key_config[2] = 0x10;          // rapid shares a key with shot
  struct Case { int mask, flags; };
  // Traced: 0x100 matches only slot 0, giving shot. 0x10 matches slot 0 (0x110) and slot 2, giving
  // shot and rapid. 0x20 is no longer bound once slot 1 is 0x400. 0x01 and 0x04 are down and
  // right, and 0xF000 matches nothing.
  const Case cases[] = {{0x100, INPUT_SHOT}, {0x10, INPUT_SHOT | INPUT_RAPID},
                        {0x400 | 0x05, INPUT_BOMB | INPUT_DOWN | INPUT_RIGHT},
                        {0x20, 0}, {0x80, INPUT_EXTRA}, {0xF000, 0}};
  for (const Case& c : cases) EXPECT_EQ(input_flags_from_mask(c.mask), c.flags) << c.mask;
}

// In playback the byte at replay_frame is returned, whatever the live controls say. Reaching
// REPLAY_BYTES returns 0 and ends both the stage loop and the run.
TEST_F(ShipTest, PlaybackReadsTheBufferAndEndsAtItsEnd) {
  replay_playback = 1;
  replay_buffer[40] = INPUT_SHOT | INPUT_LEFT;
  headless::set_input(INPUT_RIGHT);  // the live controls are not read
  replay_frame = 40;
  EXPECT_EQ(frame_input(), INPUT_SHOT | INPUT_LEFT);
  EXPECT_EQ(stage_loop_done, 0);
  replay_frame = REPLAY_BYTES;
  EXPECT_EQ(frame_input(), 0);
  EXPECT_EQ(stage_loop_done, 1);
  EXPECT_EQ(run_over, 1);
}

// The last byte is still recorded. Past the buffer, a live game keeps reading its controls without
// ending the stage.
TEST_F(ShipTest, ALiveGamePastTheBufferGoesOnUnrecorded) {
  replay_buffer[REPLAY_BYTES - 1] = 0;
  headless::set_input(INPUT_UP);
  replay_frame = REPLAY_BYTES - 1;
  EXPECT_EQ(frame_input(), INPUT_UP);
  EXPECT_EQ(replay_buffer[REPLAY_BYTES - 1], INPUT_UP);
  replay_frame = REPLAY_BYTES + 5;
  EXPECT_EQ(frame_input(), INPUT_UP);
  EXPECT_EQ(stage_loop_done, 0);
}

namespace {
// What one frame did: hold counter after it, and the volley fired (-1 none, 0 normal, 1
// charged), told apart by character 0's shot kinds.
struct Frame { int hold, volley; };
// Clears the shot pool before every frame, so the only shots counted are the ones that frame
// fired. Kind 3 is character 0's charged shot and kind 0 its normal one, as in the volley table of
// the shots tests.
std::vector<Frame> ship_frames(int frames, int (*flags_of)(int)) {
  std::vector<Frame> out;
  for (int f = 1; f <= frames; ++f) {
    reset_pool(shot_pool);
    replay_frame += 1;
    headless::set_input(flags_of(f));
    update_player(player_pool, world_pools());
    int volley = -1;
    for (int s = 0; s < shot_pool.slot_count; ++s)
      if (shot_pool.state[s] != STATE_FREE) volley = shot_pool.kind[s] == 3 ? 1 : 0;
    out.push_back({player_pool.reg19[0], volley});
  }
  return out;
}
}  // namespace

// From rest with shot held, the counter reads 33 after frame 1 and rises by one a frame. It
// reaches the cap of 64 at frame 32.
TEST_F(ShipTest, HoldingShotFromRestNormalThenNothingThenCharged) {
  const auto frames = ship_frames(40, [](int) { return (int)INPUT_SHOT; });
  for (int f = 1; f <= 40; ++f) {
    const Frame& got = frames[f - 1];
    EXPECT_EQ(got.hold, f + 32 < 64 ? f + 32 : 64) << "frame " << f;
    // Normal volleys every 4 frames while 33..49, none at 50..60, charged every 3 from 61.
    int want = -1;
    // Frames 1, 5, 9, 13 and 17 hold counters 33 to 49 and fire normal volleys, 4 frames apart,
    // which matches character 0's normal cooldown of 4.
    if (f <= 17 && (f - 1) % 4 == 0) want = 0;
    // Frames 29, 32, 35 and 38 (counter 61 upward) fire charged volleys 3 apart, which matches the
    // charged cooldown of 3.
    if (f >= 29 && (f - 29) % 3 == 0) want = 1;
    EXPECT_EQ(got.volley, want) << "frame " << f;
  }
  // Holding shot with no direction leaves the ship's velocity at 0.
  EXPECT_EQ(player_pool.vx[0], 0);
}

// Rapid alone loads the counter with 31 and counts it down to 0 at frame 32, then reloads 31 at
// frame 33. The cycle is 32 frames and never reaches the charge range.
TEST_F(ShipTest, HoldingRapidAloneCyclesWithoutCharging) {
  const auto frames = ship_frames(70, [](int) { return (int)INPUT_RAPID; });
  const int want_hold[] = {31, 30, 29, 3, 2, 1, 0, 31, 30};
  const int at[] = {1, 2, 3, 29, 30, 31, 32, 33, 34};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(frames[at[i] - 1].hold, want_hold[i]) << "frame " << at[i];
  for (const Frame& f : frames) EXPECT_NE(f.volley, 1);
  // Volleys at 31..3 every 4 frames, then the pause at 2, 1, 0.
  EXPECT_EQ(frames[28].volley, 0);   // frame 29, counter 3
  EXPECT_EQ(frames[29].volley, -1);
  EXPECT_EQ(frames[30].volley, -1);
  EXPECT_EQ(frames[31].volley, -1);
  EXPECT_EQ(frames[32].volley, 0);   // frame 33, counter 31 again
}

// With auto fire on, the masks of slot 0 and slot 2 swap roles: 0x10 now gives rapid and 0x40
// gives shot. Bomb, direction and extra bits are unchanged.
TEST_F(ShipTest, AutoFireStreamsOnTheShotButtonAndChargesOnTheRapidButton) {
  comfort.auto_fire = true;
  struct Case { int mask, flags; };
  const Case cases[] = {{0x10, INPUT_RAPID}, {0x40, INPUT_SHOT}, {0x50, INPUT_SHOT | INPUT_RAPID},
                        {0x20 | 0x01, INPUT_BOMB | INPUT_DOWN}, {0x80, INPUT_EXTRA}};
  for (const Case& c : cases) EXPECT_EQ(input_flags_from_mask(c.mask), c.flags) << c.mask;

  // Held for as long as a charge takes, the shot button only ever streams normal volleys.
  const auto held = ship_frames(70, [](int) { return 0x10; });
  int normal = 0;
  for (const Frame& f : held) {
    EXPECT_NE(f.volley, 1);
    normal += f.volley == 0;
  }
  // One 32-frame rapid cycle fires at counters 31, 27, ..., 3, which is 8 volleys. Two full cycles
  // fit in 70 frames, so 16 volleys is already over the floor of 14.
  EXPECT_GE(normal, 14);
  // The rapid button is the charge.
  GameStats[SHOT_COOLDOWN] = 0;
  player_pool.reg19[0] = 0;
  const auto charge = ship_frames(40, [](int) { return 0x40; });
  // From rest the cap of 64 is reached at frame 32, so frame 35 reads 64.
  EXPECT_EQ(charge[34].hold, 64);
  // Charged volleys come every 3 frames, so one of the last three frames must carry one.
  EXPECT_EQ(charge[39].volley == 1 || charge[38].volley == 1 || charge[37].volley == 1, true);
  // What is recorded is what the game acted on.
  replay_frame = 500;
  headless::set_input(0x10);
  EXPECT_EQ(frame_input(), INPUT_RAPID);
  EXPECT_EQ(replay_buffer[500], INPUT_RAPID);
}

// Releasing a charged shot drops the counter straight to 0, fires nothing more and resets
// SHOT_PHASE.
TEST_F(ShipTest, ReleasingAfterChargingStopsAtOnceAndAShortPressTrails) {
  auto charged = ship_frames(40, [](int f) { return f <= 35 ? (int)INPUT_SHOT : 0; });
  EXPECT_EQ(charged[34].hold, 64);
  for (int f = 36; f <= 40; ++f) {
    EXPECT_EQ(charged[f - 1].hold, 0);
    EXPECT_EQ(charged[f - 1].volley, -1);
  }
  EXPECT_EQ(GameStats[SHOT_PHASE], 0);

  GameStats[SHOT_COOLDOWN] = 0;
  player_pool.reg19[0] = 0;
  auto tap = ship_frames(40, [](int f) { return f <= 5 ? (int)INPUT_SHOT : 0; });
  // Five held frames: 33, 34, ..., 37.
  EXPECT_EQ(tap[4].hold, 37);
  EXPECT_EQ(tap[5].hold, 32);  // released: down to at most 32, then one a frame
  // After a release the counter falls from 32 by one a frame: frame 6 reads 32 and frame 35 reads
  // 32 - 29 = 3.
  EXPECT_EQ(tap[34].hold, 3);
  EXPECT_EQ(tap[35].hold, 2);
  int volleys_after_release = 0;
  for (int f = 6; f <= 40; ++f) volleys_after_release += tap[f - 1].volley == 0;
  // Those volleys fall on counters 29, 25, ..., 5 while the counter drains.
  EXPECT_EQ(volleys_after_release, 7);  // frames 9, 13, ..., 33
}

TEST_F(ShipTest, MovementBounds) {
  struct Case { const char* what; int x, y, flags, want_x, want_y; };
  // Each direction moves the full speed of 4000 on its axis.
  const int speed = 4000;  // character 0
  const int top = 16 * PX, bottom = 464 * PX, left = -336 * PX, right = 336 * PX;
  // A move that would land exactly on the top or bottom band is refused outright, not clipped. One
  // unit short is taken in full: top + 4001 going up ends at top + 1. Sideways, a move that would
  // reach 336 px either way is refused. When left and right are both held the ship goes right;
  // when up and down are both held it goes up. Each axis is checked on its own.
  const Case cases[] = {
      {"up to exactly the top band is refused", 0, top + speed, INPUT_UP, 0, top + speed},
      {"one unit more moves", 0, top + speed + 1, INPUT_UP, 0, top + 1},
      {"down to exactly the bottom band is refused", 0, bottom - speed, INPUT_DOWN, 0, bottom - speed},
      {"down one unit short moves", 0, bottom - speed - 1, INPUT_DOWN, 0, bottom - 1},
      {"right beyond the side by 16 px is refused", right - speed, 0 + 200 * PX, INPUT_RIGHT,
       right - speed, 200 * PX},
      {"right up to 16 px outside moves", right - speed - 1, 200 * PX, INPUT_RIGHT, right - 1, 200 * PX},
      {"left up to 16 px outside moves", left + speed + 1, 200 * PX, INPUT_LEFT, left + 1, 200 * PX},
      {"left and right move right", 0, 200 * PX, INPUT_LEFT | INPUT_RIGHT, speed, 200 * PX},
      {"up and down move up", 0, 200 * PX, INPUT_UP | INPUT_DOWN, 0, 200 * PX - speed},
      {"diagonals are not normalised", 0, 200 * PX, INPUT_UP | INPUT_RIGHT, speed, 200 * PX - speed},
      {"a blocked axis does not stop the other", 0, top + speed, INPUT_UP | INPUT_LEFT, -speed,
       top + speed},
  };
  for (const Case& c : cases) {
    player_pool.x[0] = c.x;
    player_pool.y[0] = c.y;
    step(c.flags);
    EXPECT_EQ(player_pool.x[0], c.want_x) << c.what;
    EXPECT_EQ(player_pool.y[0], c.want_y) << c.what;
  }
}

// 28 held frames from rest give 33 + 27 = 60.
TEST_F(ShipTest, ChargedShipMovesAtItsChargedSpeed) {
  for (int f = 0; f < 28; ++f) step(INPUT_SHOT);
  ASSERT_EQ(hold(), 60);
  const int x = player_pool.x[0];
  // The speed is picked from the counter before it rises: at 60 this step still moves the full
  // 4000.
  step(INPUT_SHOT | INPUT_LEFT);  // 61 after this frame's speed was chosen
  EXPECT_EQ(player_pool.x[0], x - 4000);
  // At 61 the charged speed applies, here 2000.
  step(INPUT_SHOT | INPUT_LEFT);
  EXPECT_EQ(player_pool.x[0], x - 4000 - 2000);
}

// The lean grows to a limit of 56 for characters 0 and 4 and 88 for character 1. Released, it
// straightens by 4 a frame. A left lean is stored as 1024 minus the limit on the 1024-step circle
// the angles use.
TEST_F(ShipTest, TiltLeansToTheCharactersLimitAndComesBack) {
  struct Case { int character, lean; };
  for (const Case& c : {Case{0, 56}, Case{1, 88}, Case{4, 56}}) {
    board(c.character);
    for (int f = 0; f < 20; ++f) step(INPUT_RIGHT);
    EXPECT_EQ(player_pool.draw_angle[0], c.lean) << c.character;
    step(0);
    EXPECT_EQ(player_pool.draw_angle[0], c.lean - 4);
    // 40 still frames are enough to straighten the widest lean, since 88 / 4 = 22.
    for (int f = 0; f < 40; ++f) step(0);
    EXPECT_EQ(player_pool.draw_angle[0], 0);
    for (int f = 0; f < 20; ++f) step(INPUT_LEFT);
    EXPECT_EQ(player_pool.draw_angle[0], 1024 - c.lean) << c.character;
  }
}

// A still frame leaves history_index alone. A frame with a direction advances it and stores the
// place before that frame's move.
TEST_F(ShipTest, HistoryIsPushedOnlyOnFramesWithADirection) {
  step(0);
  EXPECT_EQ(player_pool.history_index, 0);
  player_pool.x[0] = 5 * PX;
  step(INPUT_UP);
  EXPECT_EQ(player_pool.history_index, 1);
  EXPECT_EQ(player_pool.x_history[0][1], 5 * PX);  // the place before the move
  EXPECT_EQ(player_pool.y_history[0][1], 400 * PX);
}

// Starting a bomb sets its timer to 1, costs one stock, resets invulnerability to 180 and counts
// it in both the stage and the run totals.
TEST_F(ShipTest, BombStartsAndRunsItsCourse) {
  GameStats[INVULN_TIMER] = 50;  // a bomb may start while invulnerable
  step(INPUT_BOMB);
  EXPECT_EQ(player_pool.bomb_active[0], 1);
  EXPECT_EQ(player_pool.bomb_timer[0], 1);
  EXPECT_EQ(GameStats[BOMBS], 2);
  EXPECT_EQ(GameStats[INVULN_TIMER], 180);
  EXPECT_EQ(GameStats[STAGE_BOMBS_USED], 1);
  EXPECT_EQ(GameStats[BOMBS_USED], 1);
  // The bomb runs while its timer is 1 to 180. Holding the button meanwhile starts no second bomb.
  for (int f = 2; f <= 180; ++f) step(INPUT_BOMB);  // held: no second bomb while one runs
  EXPECT_EQ(GameStats[BOMBS], 2);
  EXPECT_EQ(player_pool.bomb_active[0], 1);
  // The frame that takes the timer to 181 ends the bomb.
  step(0);
  EXPECT_EQ(player_pool.bomb_timer[0], 181);
  EXPECT_EQ(player_pool.bomb_active[0], 0);
  GameStats[BOMBS] = 0;
  // With an empty stock the button does nothing.
  step(INPUT_BOMB);
  EXPECT_EQ(player_pool.bomb_active[0], 0);
}

// The bomb costs a class-2 enemy 1 hp a frame, so 5 hp reads 4, 3, 2, 1, 0 and only the sixth
// frame's -1 kills. An enemy dies only when hp drops below 0.
TEST_F(ShipTest, ABombWearsDownAFiveHpEnemyAndKillsItWithoutScore) {
  ObjectPool& e = enemy_pool;
  e.state[7] = STATE_ACTIVE;
  e.hit_class[7] = 2;
  e.hp[7] = 5;
  e.points[7] = 1000;
  e.drop_small[7] = 3;
  e.state[8] = STATE_ACTIVE;
  e.hit_class[8] = 1;  // never touched by bombs
  e.hp[8] = 5;
  bullet_pool.state[3] = STATE_ACTIVE;
  bullet_pool.state[4] = STATE_DYING;
  bullet_pool.anim_frame[4] = 6;
  const int hp_after[] = {4, 3, 2, 1, 0, -1};
  for (int f = 0; f < 6; ++f) {
    step(f == 0 ? INPUT_BOMB : 0);
    EXPECT_EQ(e.hp[7], hp_after[f]) << "bomb frame " << f + 1;
    EXPECT_EQ(e.state[7], f < 5 ? STATE_ACTIVE : STATE_DYING);
  }
  // A bomb kill clears the enemy's points, so nothing is scored, and no item is dropped despite
  // drop_small being 3.
  EXPECT_EQ(e.points[7], 0);
  EXPECT_EQ(e.flash[7], 64);
  EXPECT_EQ(GameStats[SCORE], 0);
  EXPECT_EQ(count_live(item_pool), 0);
  EXPECT_EQ(e.hp[8], 5);
  // Live bullets are set dying. A bullet already dying keeps its animation frame.
  EXPECT_EQ(bullet_pool.state[3], STATE_DYING);
  EXPECT_EQ(bullet_pool.anim_frame[4], 6);  // already vanishing: left alone
}

// One bomb frame takes 40 from a class-9 enemy's points and 101 from its hp.
TEST_F(ShipTest, BombPointsDecayPerFrame) {
  ObjectPool& e = enemy_pool;
  e.state[0] = STATE_ACTIVE;
  e.hit_class[0] = 9;
  e.hp[0] = 100000;
  e.points[0] = 10000;
  step(INPUT_BOMB);
  EXPECT_EQ(e.points[0], 10000 - 40);
  EXPECT_EQ(e.hp[0], 100000 - 100 - 1);
}

// An armoured enemy takes no hp loss from the bomb but still gets the hit flash of 64.
TEST_F(ShipTest, ABombStrikesAnArmouredEnemyWithoutHarm) {
  ObjectPool& e = enemy_pool;
  e.state[0] = STATE_ACTIVE;
  e.hit_class[0] = HIT_ARMOURED;
  e.hp[0] = 3;
  e.points[0] = 10000;
  for (int f = 0; f < 8; ++f) step(f == 0 ? INPUT_BOMB : 0);
  EXPECT_EQ(e.hp[0], 3);
  EXPECT_EQ(e.state[0], STATE_ACTIVE);
  EXPECT_EQ(e.flash[0], 64) << "struck all the same";
}

TEST_F(ShipTest, MissOutcomes) {
  struct Case {
    const char* what;
    int difficulty, bomb_max, bombs, lives;
    int want_lives, want_bombs, want_bomb, want_clock, want_invuln, want_game_over, want_deaths;
  };
  // Traced first case: on easy with 2 bombs, the miss spends one bomb (2 to 1) and starts it with
  // its timer at 90 and invulnerability at 180; no life is lost and DEATHS stays 0. On normal the
  // stock refills to 3, not to bomb_max 5, and a stock of 4 is kept. The last life refills nothing
  // and starts GAME_OVER_TIMER at 1 with invulnerability 120.
  const Case cases[] = {
      {"easy with bombs: a bomb instead of a life", 0, 3, 2, 3, 3, 1, 1, 90, 180, 0, 0},
      {"easy without bombs: a life, refill, one spent", 0, 3, 0, 3, 2, 2, 1, 90, 180, 0, 1},
      {"easy, last life, no bombs: game over", 0, 3, 0, 1, 0, 0, 0, 0, 120, 1, 1},
      {"normal: a life and the stock refilled", 1, 5, 1, 3, 2, 3, 0, 0, 120, 0, 1},
      {"normal, last life: no refill", 1, 5, 1, 1, 0, 1, 0, 0, 120, 1, 1},
      {"hard, small stock: refill to the maximum", 2, 2, 0, 2, 1, 2, 0, 0, 120, 0, 1},
      {"normal, four bombs kept", 1, 5, 4, 3, 2, 4, 0, 0, 120, 0, 1},
  };
  for (const Case& c : cases) {
    board(0);
    GameStats[DIFFICULTY] = c.difficulty;
    GameStats[BOMB_MAX] = c.bomb_max;
    GameStats[BOMBS] = c.bombs;
    GameStats[DEATHS] = 0;
    GameStats[GAME_OVER_TIMER] = 0;
    GameStats[MEDAL_LEVEL] = 5;
    GameStats[GRAZE_GAUGE] = 300;
    player_pool.lives[0] = c.lives;
    player_miss(player_pool, bullet_pool, item_pool);
    EXPECT_EQ(player_pool.lives[0], c.want_lives) << c.what;
    EXPECT_EQ(GameStats[BOMBS], c.want_bombs) << c.what;
    EXPECT_EQ(player_pool.bomb_active[0], c.want_bomb) << c.what;
    EXPECT_EQ(player_pool.bomb_timer[0], c.want_clock) << c.what;
    EXPECT_EQ(GameStats[INVULN_TIMER], c.want_invuln) << c.what;
    EXPECT_EQ(GameStats[GAME_OVER_TIMER], c.want_game_over) << c.what;
    EXPECT_EQ(GameStats[DEATHS], c.want_deaths) << c.what;
    // Every miss clears the medal level and the graze gauge and starts a 60-frame shake.
    EXPECT_EQ(GameStats[MEDAL_LEVEL], 0);
    EXPECT_EQ(GameStats[GRAZE_GAUGE], 0);
    EXPECT_EQ(shake_timer, 60);
  }
}

// A miss clears OPTION_COUNT, sets each live pod dying with vx 0, and throws one ITEM_OPTION item
// per pod. Every starting or active bullet is set dying, and free pod slots stay free.
TEST_F(ShipTest, ALostLifeLosesThePodsAndThrowsTheirItems) {
  GameStats[OPTION_COUNT] = 3;
  for (int k = 1; k <= 3; ++k) player_pool.state[k] = STATE_ACTIVE;
  player_pool.vx[2] = 999;
  for (int k = 1; k <= 3; ++k) player_pool.y[k] = 400 * PX;
  bullet_pool.state[10] = STATE_STARTING;
  bullet_pool.state[11] = STATE_ACTIVE;
  player_miss(player_pool, bullet_pool, item_pool);
  EXPECT_EQ(GameStats[OPTION_COUNT], 0);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(player_pool.state[k], STATE_DYING);
  EXPECT_EQ(player_pool.vx[2], 0);
  EXPECT_EQ(player_pool.state[4], STATE_FREE);
  int options = 0;
  for (int s = 0; s < item_pool.slot_count; ++s)
    if (item_pool.state[s] == STATE_ACTIVE && item_pool.kind[s] == ITEM_OPTION) ++options;
  EXPECT_EQ(options, 3);
  EXPECT_EQ(bullet_pool.state[10], STATE_DYING);
  EXPECT_EQ(bullet_pool.state[11], STATE_DYING);

  // A lost pod falls and leaves 32 px below the bottom.
  int frames = 0;
  // The 200-frame cap keeps the loop from hanging if a pod never leaves.
  while (player_pool.state[1] == STATE_DYING && frames < 200) {
    step(0);
    ++frames;
  }
  EXPECT_EQ(player_pool.state[1], STATE_FREE);
  EXPECT_GT(player_pool.y[1], 512 * PX);
  EXPECT_LT(frames, 200);
}

// GAME_OVER_TIMER climbs one per step from 1. The step that takes it to 121 sets stage_loop_done,
// 120 steps after the miss.
TEST_F(ShipTest, GameOverEndsTheStage120FramesLater) {
  player_pool.lives[0] = 1;
  player_miss(player_pool, bullet_pool, item_pool);
  ASSERT_EQ(GameStats[GAME_OVER_TIMER], 1);
  const int x = player_pool.x[0];
  for (int f = 1; f <= 119; ++f) {
    // Movement, shot and bomb are all held during the wait and all are ignored.
    step(INPUT_LEFT | INPUT_SHOT | INPUT_BOMB);
    ASSERT_EQ(stage_loop_done, 0) << f;
  }
  step(0);
  EXPECT_EQ(stage_loop_done, 1);
  EXPECT_EQ(GameStats[GAME_OVER_TIMER], 121);
  EXPECT_EQ(player_pool.x[0], x);          // no movement
  EXPECT_EQ(count_live(shot_pool), 0);     // no volleys
  EXPECT_EQ(player_pool.bomb_active[0], 0);
  // The stock stays at the 3 board gave, because the last-life miss refills nothing and no bomb
  // starts.
  EXPECT_EQ(GameStats[BOMBS], 3);
}

// A starting pod becomes active with sprite 8 on its first step.
TEST_F(ShipTest, PodsTrailTheShipAndGatherWhileCharging) {
  for (int k = 1; k <= 2; ++k) {
    player_pool.state[k] = STATE_STARTING;
    player_pool.x[k] = player_pool.x[0];
    player_pool.y[k] = player_pool.y[0];
  }
  step(0);
  EXPECT_EQ(player_pool.state[1], STATE_ACTIVE);
  EXPECT_EQ(player_pool.sprite[1], 8);
  // 40 steps left, then still: pod k settles on the place the ship left 20·k steps before
  // its last step (push i holds the place before move i).
  for (int f = 0; f < 40; ++f) step(INPUT_LEFT);
  // 40 steps of 4000 to the left from x = 0.
  EXPECT_EQ(player_pool.x[0], -40 * 4000);
  for (int f = 0; f < 120; ++f) step(0);
  EXPECT_NEAR(player_pool.x[1], -19 * 4000, 24 * PX);
  EXPECT_NEAR(player_pool.y[1], 400 * PX, 24 * PX);
  EXPECT_NEAR(player_pool.x[2], 0, 24 * PX);
  // Charging past 60 draws every pod onto the ship's own place.
  for (int f = 0; f < 90; ++f) step(INPUT_SHOT);
  ASSERT_GT(hold(), 60);
  EXPECT_NEAR(player_pool.x[1], player_pool.x[0], 24 * PX);
  EXPECT_NEAR(player_pool.x[2], player_pool.x[0], 24 * PX);
}

// From stage 5 on a new pod takes sprite 11 instead of 8.
TEST_F(ShipTest, PodSpritesFromStageFiveOn) {
  stage_id = 5;
  player_pool.state[3] = STATE_STARTING;
  step(0);
  EXPECT_EQ(player_pool.sprite[3], 11);
}

// A whole recorded game of stage 1 played back: the world must match step by step.
namespace {

// Stand-in for the enemy engine: turrets on a fixed schedule that drift down, fire aimed and
// special bullets through the real bullet operation, and die after a short sequence.
void turret_updater(ObjectPool& e, const WorldPools& all) {
  // Every 37th frame spawns a turret tagged with kind 9000, which the updater checks to find its
  // own enemies. Each turret drifts down 700 units a frame and fires a fan of five bullets at the
  // ship every 24 of its frames. Its hp and bullet speeds come from q4::random, so playback stays
  // in step only if it draws the same sequence. Touching the ship calls player_miss, unless the
  // ship is invulnerable or the game is over.
  if (replay_frame % 37 == 0) {
    const int s = first_free_slot(e, 0);
    // With no free slot the spawn is skipped for that period.
    if (s < e.slot_count) {
      e.state[s] = STATE_ACTIVE;
      e.kind[s] = 9000;
      e.x[s] = (q4::shuffle(replay_frame) - 8) * 20 * PX;
      e.y[s] = 40 * PX;
      e.vy[s] = 700;
      e.hp[s] = 20 + q4::random() % 60;
      e.half_w[s] = e.half_h[s] = 16;
      e.hit_class[s] = 10;
      // Spawn index is replay_frame / 37. Every third spawn (index 0, 3, 6, ...) takes layer 3 and
      // the rest layer 4; for example frame 111 is index 3, so layer 3.
      e.layer[s] = (replay_frame / 37) % 3 == 0 ? 3 : 4;
      e.points[s] = 300;
      e.drop_small[s] = 2;
      // Every fourth spawn index also drops a big item.
      e.drop_big[s] = (replay_frame / 37) % 4 == 0;
      e.fire_timer[s] = 0;
      e.death_timer[s] = 0;
    }
  }
  static const int kinds[] = {0, 1, 16, 20, 24, 26, 28, 17, 19, 22, 23, 25, 18, 21};
  ObjectPool& p = all.player;
  for_each_live(e, [&](int s) {
    if (e.kind[s] != 9000) return;
    if (e.state[s] == STATE_DYING) {
      // A dying turret is freed after 20 more frames.
      if (++e.death_timer[s] > 20) e.state[s] = STATE_FREE;
      return;
    }
    e.y[s] += e.vy[s];
    if (e.y[s] > 520 * PX) {
      e.state[s] = STATE_FREE;
      return;
    }
    e.fire_timer[s] += 1;
    if (e.fire_timer[s] % 24 == 0) {
      const int aim = angle_to(e.x[s], e.y[s], p.x[0], p.y[0]);
      // The bullet kind steps through the 14 listed kinds as the turret's volleys advance, offset
      // by its slot.
      const int kind = kinds[(s + e.fire_timer[s] / 24) % 14];
      // k from -2 to 2 spreads five bullets 24 steps apart around the aim. Kind 26 adds k & 1 to
      // the speed, so the odd offsets (k = -1 and k = 1) get one more.
      for (int k = -2; k <= 2; ++k)
        fire_bullet(e.x[s], e.y[s], 24 + q4::random() % 16 + (kind == 26 ? k & 1 : 0), aim + 24 * k,
                    kind, q4::random() % 4, 0);
    }
    if (GameStats[INVULN_TIMER] == 0 && GameStats[GAME_OVER_TIMER] == 0 &&
        boxes_overlap(e.x[s], e.y[s], e.half_w[s], e.half_h[s], p.x[0], p.y[0], p.half_w[0], p.half_h[0]))
      player_miss(p, all.bullets, all.items);
  });
}

// Moves through 8 direction sets, 23 frames each, and 5 fire modes, 97 frames each. A bomb is
// pressed at frames 300, 750, 1200 and so on. Example f = 300: 300 / 23 = 13, 13 % 8 = 5, so up;
// 300 / 97 = 3, so shot and rapid; 300 % 450 = 300, so bomb too.
int script(int f) {
  static const int moves[] = {INPUT_LEFT | INPUT_UP, INPUT_RIGHT, INPUT_RIGHT | INPUT_DOWN, 0,
                              INPUT_LEFT, INPUT_UP, INPUT_DOWN | INPUT_LEFT, INPUT_RIGHT | INPUT_UP};
  int flags = moves[(f / 23) % 8];
  switch ((f / 97) % 5) {
    case 0: flags |= INPUT_SHOT; break;
    case 1: flags |= INPUT_RAPID; break;
    // In this mode shot is held for alternate 120-frame spans.
    case 2: flags |= (f / 120) % 2 ? INPUT_SHOT : 0; break;
    case 3: flags |= INPUT_SHOT | INPUT_RAPID; break;
    default: break;
  }
  if (f % 450 == 300) flags |= INPUT_BOMB;
  return flags;
}

// Unlike ShipTest it turns effects on, because the effect hooks run as part of the world.
class ReplayTest : public q4test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    build_trig_tables();
    q4test::fresh_world(1);
    std::memset(config_options, 0, sizeof config_options);
    config_options[OPT_EFFECTS] = 1;
    std::memset(key_config, 0, sizeof key_config);
    key_config[0] = 0x10;
    key_config[1] = 0x20;
    key_config[2] = 0x40;
    key_config[3] = 0x80;
    // Walls across part of the wall layer, so walls stop bullets and shield ground turrets.
    q4test::MapFixture map;
    // Sets tile 5 on layer 2 at columns 2, 6 and 10, rows 40, 43, ..., 61.
    for (int row = 40; row < 64; row += 3)
      for (int col = 2; col < 14; col += 4) map.set(2, col, row, 5);
    write_file("data/map_01.fmf", map.bytes());
    // The hooks are reset before installing, so nothing set by an earlier test carries over. The
    // turret updater replaces the enemy step.
    stage_hooks = StageHooks{};
    install_fight_hooks();
    install_effect_hooks();
    stage_hooks.draw_stage = nullptr;  // drawing plays no part in the world
    stage_hooks.update_enemies = turret_updater;
  }
  void TearDown() override {
    teardown_stage(stage_id);
    stage_hooks = StageHooks{};
    headless::set_input(0);
    HeadlessTest::TearDown();
  }
  // Clears GameStats from word 16 to the end; the first 16 words keep their values.
  static void start_game(int character, int difficulty, int playback) {
    std::memset(GameStats + 16, 0, sizeof(int32_t) * (GAME_STATS_WORDS - 16));
    GameStats[DIFFICULTY] = difficulty;
    GameStats[CHARACTER] = character;
    GameStats[EXTEND_STEP] = 1000000;
    GameStats[STAGE_INDEX] = 1;
    reset_pool(player_pool);
    apply_character_attributes(character);
    reset_run();
    // Set after reset_run, so the run starts with two pods whatever reset_run leaves there.
    GameStats[OPTION_COUNT] = 2;  // two pods from the start
    replay_playback = playback;
    stage_id = 1;
    setup_stage();
  }
};
}  // namespace

// For each character and difficulty, the first pass plays the script live for up to 2400 frames
// and records the world hash after each one. The second pass replays from the buffer and must
// match every hash.
TEST_F(ReplayTest, APlaybackMatchesTheRecordedGameOnEveryWorldStep) {
  struct Case { int character, difficulty; };
  for (const Case c : {Case{0, 1}, Case{2, 0}, Case{4, 2}, Case{5, 1}}) {
    start_game(c.character, c.difficulty, 0);
    std::vector<uint64_t> recorded;
    int grazes = 0;
    for (int f = 0; f < 2400 && stage_loop_done == 0; ++f) {
      headless::set_input(script(f));
      const int gauge = GameStats[GRAZE_GAUGE];
      stage_frame();
      // Counts the frames where the graze gauge went up.
      grazes += GameStats[GRAZE_GAUGE] > gauge;
      recorded.push_back(state_hash());
    }
    const std::string what = "character " + std::to_string(c.character);
    // The game saw the fight it is meant to prove.
    EXPECT_GT(StageScores[1][SCORE_DESTRUCTION], 0) << what;
    EXPECT_GT(StageScores[1][SCORE_SHOOT_IN], 0) << what;
    EXPECT_GT(grazes, 0) << what;
    EXPECT_GT(GameStats[BOMBS_USED] + GameStats[DEATHS], 0) << what;
    // The chain check is skipped for difficulty 2.
    if (c.difficulty != 2) EXPECT_GT(GameStats[CHAIN_MAX] + GameStats[CHAIN_COUNT], 0) << what;
    teardown_stage(stage_id);

    start_game(c.character, c.difficulty, 1);
    // The live controls are released, so any read that bypasses the buffer would change the world
    // and break the hash.
    headless::set_input(0);
    size_t step = 0;
    for (; step < recorded.size() && stage_loop_done == 0; ++step) {
      stage_frame();
      ASSERT_EQ(state_hash(), recorded[step]) << what << ", world step " << step;
    }
    // Playback must last exactly as many steps as the recording, neither ending early nor running
    // past it.
    EXPECT_EQ(step, recorded.size()) << what;
    teardown_stage(stage_id);
  }
}
