// A headless test over the built game's data: the data trees of the build's game folder linked
// under the test's own folder, and the game started over them as the tools start it (its own
// save folder stays empty).
#pragma once
#include <filesystem>

#include "app/game.h"
#include "test_support.h"

namespace q4test {

class BuiltGameTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    q4::ShutdownPlatform();
    q4::headless::disable();
    for (const char* d : {"data", "sound", "up_data01"}) {
      std::filesystem::remove_all(root / d);
      std::filesystem::create_directory_symlink(std::filesystem::path(Q4_GAME_DIR) / d, root / d);
    }
    ASSERT_EQ(q4::start_up_headless(root.c_str()), 0);
  }
};

}  // namespace q4test
