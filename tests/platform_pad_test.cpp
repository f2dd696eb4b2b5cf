// A pad SDL does not know, made known by the player's gamecontrollerdb.txt in the save folder,
// drives the real platform (SDL's dummy video driver, no headless input): the mask, the title
// menu, the selections and the ship.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "base/globals.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "platform/shell.h"
#include "screens/menu.h"
#include "screens/select.h"
#include "screens/title.h"
#include "world/pools.h"
#include "world/stage.h"
#include "world/stats.h"

using namespace q4;
namespace fs = std::filesystem;

namespace {

struct Stop {};  // ends a run from the frame hook

class VirtualPadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* var : {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER"}) {
      const char* old = std::getenv(var);
      saved_.push_back({var, old ? old : "", old != nullptr});
      setenv(var, "dummy", 1);
    }
    static int counter = 0;
    saves_ = fs::temp_directory_path() /
             ("q4pad_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(saves_);
    fs::create_directories(saves_);
    // SDL drops pad presses while no window of the program has the keyboard focus, and the
    // dummy driver's window never gets it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The pad is plugged in before the game starts, as a player's would be.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;  // no built-in mapping: only the player's applies
    desc.naxes = 2;
    desc.nbuttons = 8;
    desc.nhats = 1;
    desc.vendor_id = 0x1234;
    desc.product_id = 0x5678;
    desc.name = "Q4 Test Pad";
    device_ = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device_, 0) << SDL_GetError();
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device_), guid, sizeof guid);
    guid_ = guid;
    stick_ = SDL_JoystickOpen(device_);
    ASSERT_NE(stick_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    set_exit_handler(nullptr);
    headless::set_frame_hook(nullptr);
    ShutdownPlatform();
    if (stick_) SDL_JoystickClose(stick_);
    if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
    auto& c = plat::core();
    c.window = plat::WindowSettings{};
    c.root.clear();
    c.save_dir.clear();
    for (const auto& s : saved_)
      if (s.had) setenv(s.var.c_str(), s.value.c_str(), 1);
      else unsetenv(s.var.c_str());
    fs::remove_all(saves_);
  }
  void write_mapping() {
    std::ofstream(saves_ / "gamecontrollerdb.txt")
        << "# buttons 0..3 face, hat 0 the d-pad, axes 0 and 1 the left stick\n"
        << guid_
        << ",Q4 Test Pad,a:b0,b:b1,x:b2,y:b3,back:b4,start:b5,dpup:h0.1,dpright:h0.2,"
           "dpdown:h0.4,dpleft:h0.8,leftx:a0,lefty:a1,platform:Linux,\n";
  }
  // The pad's state: buttons as a bit set (bit n = button n), the hat, the stick's x.
  void hold(int buttons, Uint8 hat = SDL_HAT_CENTERED, Sint16 x = 0) {
    for (int b = 0; b < 8; ++b) SDL_JoystickSetVirtualButton(stick_, b, (buttons >> b) & 1);
    SDL_JoystickSetVirtualHat(stick_, 0, hat);
    SDL_JoystickSetVirtualAxis(stick_, 0, x);
  }
  int mask_after_pump() {
    ProcessMessage();  // the platform's event pump updates the pads
    return ReadInputMask();
  }

  struct Saved {
    std::string var, value;
    bool had;
  };
  std::vector<Saved> saved_;
  fs::path saves_;
  int device_ = -1;
  SDL_Joystick* stick_ = nullptr;
  std::string guid_;
};

}  // namespace

TEST_F(VirtualPadTest, MappingFileInTheSaveFolderMakesAnUnknownPadWork) {
  plat::core().root = std::string(Q4_GAME_DIR) + "/";
  ASSERT_EQ(SetSaveFolder(saves_.c_str()), 0);
  ChangeWindowMode(1);

  // Unknown to SDL: the game cannot read it.
  ASSERT_EQ(InitPlatform(), 0);
  hold(1, SDL_HAT_DOWN);
  EXPECT_EQ(mask_after_pump(), 0);
  ShutdownPlatform();

  write_mapping();
  ASSERT_EQ(InitPlatform(), 0);
  struct Case {
    int buttons;
    Uint8 hat;
    Sint16 x;
    int want;
  } cases[] = {
      {0, SDL_HAT_CENTERED, 0, 0},
      {1, SDL_HAT_CENTERED, 0, PAD_Z},             // face button A is button 0 (bit 4)
      {2, SDL_HAT_CENTERED, 0, PAD_X},
      {1 << 3, SDL_HAT_CENTERED, 0, PAD_A},        // Y, button 3 (bit 7)
      {0, SDL_HAT_DOWN, 0, PAD_DOWN},
      {0, SDL_HAT_LEFTUP, 0, PAD_LEFT | PAD_UP},
      {0, SDL_HAT_CENTERED, -30000, PAD_LEFT},     // the stick
      {0, SDL_HAT_CENTERED, 5000, 0},              // inside the dead zone
      {1 | 2, SDL_HAT_RIGHT, 0, PAD_Z | PAD_X | PAD_RIGHT},
  };
  for (const Case& c : cases) {
    hold(c.buttons, c.hat, c.x);
    EXPECT_EQ(mask_after_pump(), c.want) << "buttons " << c.buttons << " hat " << int(c.hat)
                                         << " x " << c.x;
  }
}

TEST_F(VirtualPadTest, PadPlaysTheTitleTheSelectionsAndTheShip) {
  write_mapping();
  plat::core().root = std::string(Q4_GAME_DIR) + "/";
  set_exit_handler([](int) { throw Stop{}; });
  LaunchOptions options;
  options.screen = LaunchOptions::WINDOWED;
  options.save_dir = saves_.string();
  ASSERT_EQ(start_up(options), 0);

  // Title: down and up twice on the d-pad, then "start" decided with face button A.
  struct Step {
    long at;  // frame
    int buttons;
    Uint8 hat;
  };
  const Step title[] = {{10, 0, SDL_HAT_DOWN}, {14, 0, SDL_HAT_CENTERED},
                        {18, 0, SDL_HAT_UP},   {22, 0, SDL_HAT_CENTERED},
                        {26, 0, SDL_HAT_DOWN}, {30, 0, SDL_HAT_CENTERED},
                        {34, 0, SDL_HAT_UP},   {38, 0, SDL_HAT_CENTERED},
                        {42, 1, SDL_HAT_CENTERED}, {46, 0, SDL_HAT_CENTERED}};
  std::vector<int> cursor_seen;
  long title_frame = 0;
  headless::set_frame_hook([&](long) {
    if (cursor_seen.empty() || cursor_seen.back() != game_menu.cursor)
      cursor_seen.push_back(game_menu.cursor);
    ++title_frame;
    for (const Step& s : title)
      if (s.at == title_frame) hold(s.buttons, s.hat);
    if (title_frame > 600) throw Stop{};  // never decided
  });
  EXPECT_EQ(run_title_menu(), TITLE_START_GAME);
  ASSERT_EQ(cursor_seen.size(), 5u);
  EXPECT_EQ(cursor_seen[0], 0);
  EXPECT_NE(cursor_seen[1], 0);
  EXPECT_EQ(cursor_seen[2], 0);
  EXPECT_EQ(cursor_seen[3], cursor_seen[1]);
  EXPECT_EQ(cursor_seen[4], 0);

  // Selections: tap A until the run starts (difficulty normal and the first pilot are where
  // the cursors start), then fly right with the shot held.
  long frame = 0, stage_frames = 0;
  bool in_run = false;  // play_run has begun (run_frames still holds an earlier run's count before)
  int start_x = 0, right_x = 0, shots = 0;
  headless::set_frame_hook([&](long) {
    ++frame;
    if (!in_run || run_frames == 0) {
      hold(frame % 20 < 3 ? 1 : 0);
      if (frame > 3000) throw Stop{};  // the selections never finished
      return;
    }
    ++stage_frames;
    if (stage_frames == 1) start_x = player_pool.x[0];
    hold(stage_frames > 30 ? 1 : 0, stage_frames > 30 ? SDL_HAT_RIGHT : SDL_HAT_CENTERED);
    if (stage_frames == 100) {
      right_x = player_pool.x[0];
      shots = count_live(shot_pool);
      throw Stop{};
    }
  });
  GameStats[STAGE_INDEX] = 1;
  stage_id = stage_table[0][0];
  score_attack_stage = 0;
  choose_new_game();
  apply_character_attributes(GameStats[CHARACTER]);
  in_run = true;
  EXPECT_THROW(play_run(), Stop);
  EXPECT_EQ(stage_frames, 100);
  EXPECT_GT(right_x, start_x + 40 * 1024) << "the ship did not fly right";
  EXPECT_GT(shots, 0) << "no shots";
  teardown_stage(stage_id);
  // Everything the game wrote went to the save folder given.
  EXPECT_TRUE(fs::exists(saves_ / "rank_list2.dat"));
}
