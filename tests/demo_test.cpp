// The attract demo the build records, and the automatic pilot that flies it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/piloted_game.h"
#include "base/globals.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "player/autopilot.h"
#include "player/ship.h"
#include "records/replay.h"
#include "world/map.h"
#include "world/pools.h"
#include "world/stats.h"

#include "test_support.h"

using namespace q4;

namespace {

// The attract demo is read from the save folder of the built game; these tests only read it.
const std::filesystem::path demo_path = std::filesystem::path(Q4_GAME_DIR) / "save" / "replay_00.dat";

TEST(AttractDemo, TheBuiltDemoIsAWholeReplayTheCheckerVerifies) {
  std::ifstream in(demo_path, std::ios::binary);
  ASSERT_TRUE(in) << demo_path << " was not built";
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The replay file has a fixed size, so a wrong length fails here before the header is decoded.
  ASSERT_EQ(bytes.size(), 216000u);

  const ReplaySlotInfo info = decode_replay_header(bytes.data(), (int)bytes.size());
  EXPECT_TRUE(info.playable);
  EXPECT_TRUE(info.character == 0 || info.character == 1) << info.character;
  EXPECT_EQ(info.category, 3);  // stage 1's score attack: the demo ends with the stage
  // The ten bytes from REPLAY_FILL on must read 0xFF.
  for (int i = REPLAY_FILL; i < REPLAY_FILL + 10; ++i) EXPECT_EQ(bytes[i], 0xFF) << i;
  // Both are set to -1 first, so the checks below prove that replay_apply_header wrote them rather
  // than leaving earlier values.
  GameStats[CHARACTER] = GameStats[DIFFICULTY] = -1;
  ASSERT_EQ(replay_apply_header(bytes.data()), 0);
  EXPECT_EQ(GameStats[CHARACTER], info.character);
  EXPECT_EQ(GameStats[DIFFICULTY], info.category);

  ReplayCheck check;
  ASSERT_TRUE(replay_get_check(bytes.data(), &check));
  // A good while: at least two minutes of play, all of it inside the buffer.
  EXPECT_GT(check.frames, 7200u);
  EXPECT_LE(check.frames, (uint32_t)REPLAY_MAX_FRAMES);
  EXPECT_GT(info.score, 100000);
  // The ship moves and holds a fire button in most recorded frames.
  int moving = 0, firing = 0;
  for (uint32_t f = 0; f < check.frames; ++f) {
    // There is one input byte per frame from REPLAY_FIRST_INPUT on, and the test counts any of its
    // low four bits as movement.
    const uint8_t b = bytes[REPLAY_FIRST_INPUT + f];
    if (b & 0x0F) ++moving;
    if (b & (INPUT_SHOT | INPUT_RAPID)) ++firing;
  }
  EXPECT_GT(moving, (int)check.frames / 4);
  // Over a quarter of the frames must move and over nine tenths must fire.
  EXPECT_GT(firing, (int)check.frames * 9 / 10);

  int status = -1;
  // Runs the replay checker as a separate program and discards its stderr. Its stdout must report
  // the replay verified, with the header's score and the check's frame count.
  const std::string out =
      q4test::run_command(std::string(Q4_GAME_DIR) + "/quorvan4-replay " + demo_path.string() + " 2>/dev/null", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("check:       verified"), std::string::npos) << out;
  EXPECT_NE(out.find("final score: " + std::to_string(info.score) + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find("frames:      " + std::to_string(check.frames) + "\n"), std::string::npos) << out;
}

// A world of empty pools around a ship at rest at the usual start point.
class AutopilotScene : public ::testing::Test {
 protected:
  // Positions are fixed point at 1024 per pixel, so the ship sits at (0, 400) px on a field
  // running from -320 to 320 across and 0 to 480 down. Its speeds are 4000 and 2000 units per
  // frame.
  void SetUp() override {
    set_pool_slot_counts();
    for (ObjectPool& p : pools) reset_pool(p);
    map_left = -320, map_right = 320, map_top = 0, map_bottom = 480;
    for (int w = 0; w < GAME_STATS_WORDS; ++w) GameStats[w] = 0;
    GameStats[DIFFICULTY] = 1;
    stage_phase = 0;
    player_pool.state[0] = STATE_ACTIVE;
    player_pool.x[0] = 0;
    player_pool.y[0] = 400 * 1024;
    player_pool.half_w[0] = player_pool.half_h[0] = 4;
    player_pool.speed[0] = 4000;
    player_pool.slow_speed[0] = 2000;
  }
  // Takes pixel positions but velocities already in fixed units per frame; a failed ASSERT here
  // leaves only this helper.
  void bullet(int x_px, int y_px, int vx, int vy) {
    const int s = allocate_slot(bullet_pool, STATE_ACTIVE);
    ASSERT_GE(s, 0);
    bullet_pool.x[s] = x_px * 1024;
    bullet_pool.y[s] = y_px * 1024;
    bullet_pool.vx[s] = vx;
    bullet_pool.vy[s] = vy;
    bullet_pool.half_w[s] = 2;
  }
  int decide(Autopilot& a) { return a.decide(player_pool, bullet_pool, enemy_pool, item_pool); }
};

TEST_F(AutopilotScene, StepsOutOfTheLineOfABulletComingStraightDown) {
  bullet(0, 300, 0, 6 * 1024);  // reaches the ship in about 16 frames if it stays
  Autopilot a;
  // Fly the pilot's choices frame by frame (normal speed) and move the bullet alike.
  for (int f = 0; f < 30; ++f) {
    const int flags = decide(a);
    EXPECT_EQ(flags & INPUT_BOMB, 0) << f;
    EXPECT_NE(flags & (INPUT_SHOT | INPUT_RAPID), 0) << f;
    // The test moves the ship 4000 units per pressed direction, with up taking precedence over
    // down, and moves the bullet by its vy, so the pilot sees the result only on the next decide.
    if (flags & INPUT_LEFT) player_pool.x[0] -= 4000;
    if (flags & INPUT_RIGHT) player_pool.x[0] += 4000;
    if (flags & INPUT_UP) player_pool.y[0] -= 4000;
    else if (flags & INPUT_DOWN) player_pool.y[0] += 4000;
    bullet_pool.y[0] += bullet_pool.vy[0];
    const long dx = (bullet_pool.x[0] - player_pool.x[0]) / 1024;
    const long dy = (bullet_pool.y[0] - player_pool.y[0]) / 1024;
    // A squared distance under 36, that is closer than 6 px, counts as a hit here.
    ASSERT_GE(dx * dx + dy * dy, 36) << "hit on frame " << f;
  }
}

struct RingCase {
  const char* name;
  int bombs, invuln;
  bool bomb;
};

class AutopilotRing : public AutopilotScene, public ::testing::WithParamInterface<RingCase> {};

// Sixteen bullets closing in from every side, two frames away: no move escapes.
TEST_P(AutopilotRing, BombsOnlyWhenAHitIsCertainAndABombIsLeft) {
  const RingCase c = GetParam();
  GameStats[BOMBS] = c.bombs;
  GameStats[INVULN_TIMER] = c.invuln;
  for (int k = 0; k < 16; ++k) {
    const double a = k * 3.14159265358979 / 8;
    // The bullets sit on a 20 px circle at k·π/8, each moving half its offset per frame toward the
    // ship; for k = 0, 20 px at -10 px a frame arrives in 2 frames.
    const int dx = (int)(20 * std::cos(a)), dy = (int)(20 * std::sin(a));
    bullet(dx, 400 + dy, -dx * 1024 / 2, -dy * 1024 / 2);
  }
  Autopilot a;
  const int flags = decide(a);
  EXPECT_EQ((flags & INPUT_BOMB) != 0, c.bomb) << flags;
  // Without invulnerability the pilot must have foreseen the hit at frame 1 or later.
  if (c.invuln == 0) EXPECT_GE(a.last_hit_frame(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, AutopilotRing,
                         ::testing::Values(RingCase{"bombs_left", 2, 0, true},
                                           RingCase{"last_bomb", 1, 0, true},
                                           RingCase{"no_bombs", 0, 0, false},
                                           RingCase{"invulnerable", 3, 100, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// One pilot after another decides on the same world, and the third after two earlier calls, yet
// all give the same flags, so a decide call leaves nothing that alters a later pilot's choice.
TEST_F(AutopilotScene, TheSameWorldGivesTheSameInput) {
  for (int k = 0; k < 40; ++k) bullet(-150 + 7 * k, 100 + 5 * k, (k % 5 - 2) * 700, 3000 + 100 * k);
  Autopilot a, b;
  const int first = decide(a);
  EXPECT_EQ(decide(b), first);
  Autopilot c;
  EXPECT_EQ(decide(c), first);
}

// Live games over the built game data, headless.
class PilotedGames : public ::testing::Test {
 protected:
  std::filesystem::path root;
  void SetUp() override {
    // The folder name carries the process id so that test processes running side by side do not
    // share a folder; only the save folder is real, and it starts empty.
    root = std::filesystem::temp_directory_path() / ("q4demotest_" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "save");
    for (const char* d : {"data", "sound", "up_data01"})
      std::filesystem::create_directory_symlink(std::filesystem::path(Q4_GAME_DIR) / d, root / d);
    ASSERT_EQ(start_up_headless(root.c_str()), 0);
  }
  // Undoes SetUp in reverse so that the next test starts on a fresh platform and folder.
  void TearDown() override {
    headless::set_frame_hook(nullptr);
    ShutdownPlatform();
    headless::disable();
    std::filesystem::remove_all(root);
  }
};

struct SurvivalCase {
  int character, difficulty, score_attack;
};

TEST_F(PilotedGames, ThePilotOutlivesAShipLeftAlone) {
  const SurvivalCase cases[] = {{0, 1, 1}, {1, 1, 0}, {3, 2, 0}};
  for (const SurvivalCase& c : cases) {
    PilotedGame idle;
    idle.character = c.character;
    idle.difficulty = c.difficulty;
    idle.score_attack = c.score_attack;
    idle.pilot = false;
    idle.flip_limit = 30000;
    const PilotedResult still = play_piloted_game(idle);
    ASSERT_GT(still.first_miss, 0u) << "a ship left alone was never hit, character " << c.character;

    PilotedGame flown = idle;
    flown.pilot = true;
    // The pilot must fly 1200 frames past the idle ship's first miss; a first miss at 900 gives a
    // cap of 2100.
    flown.frame_cap = (int)still.first_miss + 1200;
    const PilotedResult r = play_piloted_game(flown);
    ASSERT_TRUE(r.ended) << c.character;
    // No miss while the pilot flew, 1200 frames past the idle ship's first.
    EXPECT_GE(r.flown, (uint32_t)flown.frame_cap) << c.character;
    // A first_miss of 0 means that no miss happened.
    EXPECT_TRUE(r.first_miss == 0 || r.first_miss > r.flown)
        << "character " << c.character << " hit on frame " << r.first_miss;
    EXPECT_GT(r.score, still.score) << c.character;
    EXPECT_GT(r.grazes, 0) << c.character;
  }
}

TEST_F(PilotedGames, ARecordingIsTheSameEveryTime) {
  PilotedGame g;
  g.character = 1;
  g.frame_cap = 2000;
  const PilotedResult a = play_piloted_game(g);
  ASSERT_TRUE(a.ended);
  // Copied now because the second run writes over replay_buffer.
  std::vector<uint8_t> first(replay_buffer, replay_buffer + REPLAY_BYTES);
  const PilotedResult b = play_piloted_game(g);
  ASSERT_TRUE(b.ended);
  EXPECT_EQ(a.frames, b.frames);
  EXPECT_EQ(a.score, b.score);
  EXPECT_EQ(a.state_hash, b.state_hash);
  EXPECT_EQ(std::memcmp(first.data(), replay_buffer, REPLAY_BYTES), 0);
  EXPECT_GE(a.flown, 2000u);
}

// A stage's score attack (category stage + 2) flown by the pilot at normal to its clear, saved
// as a replay and verified by the checker in a fresh program. One run per stage.
TEST_F(PilotedGames, AStagesScoreAttackClearedByThePilotIsAReplayTheCheckerVerifies) {
  for (int stage : {2, 3}) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    PilotedGame g;
    g.character = 1;
    g.stage = stage;
    g.frame_cap = 24000;  // stage 3's guardian and second form take long
    const PilotedResult r = play_piloted_game(g);
    ASSERT_TRUE(r.ended);
    EXPECT_TRUE(r.cleared) << "the pilot did not beat the stage's end boss";
    // Stages 2 and 3 give categories 4 and 5.
    EXPECT_EQ(r.category, stage + 2);
    std::printf("stage %d score attack, pilot %d: %u frames (%.1f s), score %d, %d grazes, %d bombs, %d deaths\n",
                stage, g.character, r.frames, r.frames / 60.0, r.score, r.grazes, r.bombs_used, r.deaths);
    // The header and check are written into the buffer before it is saved as save/replay_02.dat or
    // save/replay_03.dat.
    replay_write_header(replay_buffer, r.score, g.character, r.category, 26, 12, 13);
    replay_put_check(replay_buffer, r.frames, r.state_hash, play_options());
    const std::string file = (root / "save" / ("replay_0" + std::to_string(stage) + ".dat")).string();
    {
      std::ofstream out(file, std::ios::binary);
      out.write((const char*)replay_buffer, REPLAY_BYTES);
    }
    int status = -1;
    const std::string out = q4test::run_command(
        std::string(Q4_GAME_DIR) + "/quorvan4-replay --game " + root.string() + " " + file + " 2>/dev/null", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("check:       verified"), std::string::npos) << out;
    EXPECT_NE(out.find("final score: " + std::to_string(r.score) + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find("frames:      " + std::to_string(r.frames) + "\n"), std::string::npos) << out;
  }
}

}  // namespace
