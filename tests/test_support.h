// Shared fixture: a headless platform over a fresh temporary game folder.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/headless.h"
#include "app/platform.h"
#include "app/shell.h"

namespace q4test {

struct ProgramExit {
  int status;
};

class HeadlessTest : public ::testing::Test {
 protected:
  std::filesystem::path root;
  bool render_pixels = false;

  void SetUp() override {
    static int counter = 0;
    root = std::filesystem::temp_directory_path() /
           ("q4test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(root);
    for (const char* d : {"data", "sound", "save", "up_data01"})
      std::filesystem::create_directories(root / d);
    q4::headless::enable(root.string(), render_pixels);
    q4::set_exit_handler([](int status) { throw ProgramExit{status}; });
    ASSERT_EQ(q4::InitPlatform(), 0);
  }
  void TearDown() override {
    q4::ShutdownPlatform();
    q4::set_exit_handler(nullptr);
    q4::headless::disable();
    std::filesystem::remove_all(root);
  }
  void write_file(const std::string& rel, const std::string& bytes) {
    std::filesystem::create_directories((root / rel).parent_path());
    std::ofstream(root / rel, std::ios::binary) << bytes;
  }
  std::string read_file(const std::string& rel) {
    std::ifstream in(root / rel, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Every file under save/, relative names.
  std::vector<std::string> saved_files() {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::recursive_directory_iterator(root / "save"))
      if (e.is_regular_file()) out.push_back(e.path().filename().string());
    return out;
  }
};

}  // namespace q4test
