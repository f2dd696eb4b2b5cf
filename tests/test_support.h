// Shared fixture: a headless platform over a fresh temporary game folder.
#pragma once
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/shell.h"

namespace q4test {

// Output of a shell command; *status gets its exit status (-1 when it did not exit).
inline std::string run_command(const std::string& cmd, int* status) {
  // Reads the command's standard output line by line; if popen fails, the empty string comes back
  // and *status is left unwritten.
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  int rc = pclose(p);
  *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

// Thrown by the exit handler SetUp installs, so a game call that would end the process unwinds
// into the test, which can catch it and read status.
struct ProgramExit {
  int status;
};

class HeadlessTest : public ::testing::Test {
 protected:
  // A folder per test under the temp directory, unique by process id and counter, e.g.
  // q4test_1234_0 then q4test_1234_1; TearDown deletes it.
  std::filesystem::path root;
  // Read by SetUp, so a subclass sets it first, as ScreenshotTest does.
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
    // Headless mode and the exit handler are in place before InitPlatform; TearDown undoes them in
    // reverse.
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
    // Only the file name is kept, so files in subfolders of save/ appear without their folder.
    for (auto& e : std::filesystem::recursive_directory_iterator(root / "save"))
      if (e.is_regular_file()) out.push_back(e.path().filename().string());
    return out;
  }
};

}  // namespace q4test
