/*
 * Tests where the platform layer puts saves and where it reads them from. SaveFolderTest records
 * XDG_DATA_HOME, HOME and the working directory in SetUp and restores them in TearDown, so each
 * test can rewrite the environment and change folder freely. The first test runs a table of
 * install states, environment values and command-line folders through SetSaveFolder, SaveFolder
 * and HostPath. The second checks the modes MakeSaveFolder gives the folders it creates and its
 * failure on a blocking file. The third checks that reads fall back to the game's own save folder
 * until the player's folder holds the file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "test_support.h"

using namespace q4;
namespace fs = std::filesystem;

namespace {

// Every test here changes process-wide state (environment, working directory, the core's install
// flag), so the fixture must undo all of it before the next test runs.
class SaveFolderTest : public q4test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    for (const char* var : {"XDG_DATA_HOME", "HOME"}) {
      const char* v = std::getenv(var);
      // had tells an unset variable from one set to an empty string, so TearDown can unset it
      // instead of leaving XDG_DATA_HOME="" behind, which the table treats as its own case.
      saved_.push_back({var, v ? v : "", v != nullptr});
    }
    cwd_ = fs::current_path();
  }
  void TearDown() override {
    for (const auto& s : saved_)
      if (s.had) setenv(s.var.c_str(), s.value.c_str(), 1);
      else unsetenv(s.var.c_str());
    // The tests move into root/work and then to "/", so without this the next test would start
    // from "/".
    fs::current_path(cwd_);
    // Reset so the next test does not inherit an installed layout from the last case of a table.
    plat::core().installed = false;
    HeadlessTest::TearDown();
  }
  // Gives the permission bits as three octal digits, e.g. mode 040700 gives "700", or "missing"
  // when stat fails, so expectations compare plain strings.
  static std::string mode_of(const fs::path& p) {
    struct stat st {};
    if (stat(p.c_str(), &st) != 0) return "missing";
    char buf[8];
    std::snprintf(buf, sizeof buf, "%03o", (unsigned)(st.st_mode & 0777));
    return buf;
  }
  struct Saved {
    std::string var, value;
    bool had;
  };
  std::vector<Saved> saved_;
  fs::path cwd_;
};

}  // namespace

TEST_F(SaveFolderTest, SaveFolderIsChosenByTheCommandLineTheInstallAndXdg) {
  // The trailing slash lets expected paths be built by plain concatenation, e.g. r + "save/".
  const std::string r = root.string() + "/";
  struct Case {
    bool installed;
    const char* xdg;       // nullptr: unset
    const char* home;
    const char* save_dir;  // nullptr: none given; relative ones are from root/work
    std::string want;
  } cases[] = {
      // The portable folder saves beside the program whatever the environment says.
      {false, "/x/data", "/home/p", nullptr, r + "save/"},
      {true, "/x/data", "/home/p", nullptr, "/x/data/quorvan4/"},
      {true, "/x/data/", "/home/p", nullptr, "/x/data/quorvan4/"},
      {true, nullptr, "/home/p", nullptr, "/home/p/.local/share/quorvan4/"},
      {true, "", "/home/p", nullptr, "/home/p/.local/share/quorvan4/"},
      // A relative XDG_DATA_HOME is to be ignored.
      {true, "data", "/home/p", nullptr, "/home/p/.local/share/quorvan4/"},
      // The command line wins; a relative folder is taken from where the game was started.
      {true, "/x/data", "/home/p", "/srv/saves", "/srv/saves/"},
      {false, nullptr, "/home/p", "/srv/saves//", "/srv/saves/"},
      {true, "/x/data", "/home/p", "mine", r + "work/mine/"},
      {false, nullptr, "/home/p", "./a/../b", r + "work/b/"},
  };
  // Relative command-line folders resolve against root/work, so it must exist before the first
  // change of folder into it.
  fs::create_directories(root / "work");
  for (const Case& c : cases) {
    const std::string what = std::string(c.installed ? "installed" : "portable") + " xdg=" +
                             (c.xdg ? c.xdg : "(unset)") + " dir=" + (c.save_dir ? c.save_dir : "-");
    plat::core().installed = c.installed;
    // Clearing save_dir drops the folder set by the previous case, so cases with no command-line
    // folder fall back to the install and XDG rules.
    plat::core().save_dir.clear();
    if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1);
    else unsetenv("XDG_DATA_HOME");
    setenv("HOME", c.home, 1);
    fs::current_path(root / "work");
    // Only cases that give a folder call SetSaveFolder, and the call must happen while root/work
    // is current for relative folders to resolve there.
    if (c.save_dir) ASSERT_EQ(SetSaveFolder(c.save_dir), 0) << what;
    fs::current_path("/");  // a later change of folder moves nothing
    EXPECT_EQ(SaveFolder(), c.want) << what;
    // A save path written with backslashes is redirected to the chosen folder: with "/srv/saves//"
    // given, save\config.dat becomes /srv/saves/config.dat.
    EXPECT_EQ(HostPath("save\\config.dat"), c.want + "config.dat") << what;
    // Data paths stay under root whatever the save folder is, since only the save prefix is
    // redirected.
    EXPECT_EQ(HostPath("data\\font_08.bmp"), r + "data/font_08.bmp") << what;
  }
  // Neither an empty string nor a null pointer is accepted as a folder.
  EXPECT_EQ(SetSaveFolder(""), -1);
  EXPECT_EQ(SetSaveFolder(nullptr), -1);
}

TEST_F(SaveFolderTest, MissingFoldersAreMadePrivateAndExistingOnesLeftAlone) {
  fs::create_directories(root / "home");
  // root/home already exists with 0755, which must survive: only the folders MakeSaveFolder
  // creates itself get 700.
  fs::permissions(root / "home", fs::perms(0755));
  ASSERT_EQ(SetSaveFolder((root / "home/.local/share/quorvan4").c_str()), 0);
  ASSERT_EQ(MakeSaveFolder(), 0);
  EXPECT_EQ(mode_of(root / "home"), "755");
  EXPECT_EQ(mode_of(root / "home/.local"), "700");
  EXPECT_EQ(mode_of(root / "home/.local/share/quorvan4"), "700");
  EXPECT_EQ(MakeSaveFolder(), 0);  // again: nothing to do
  // Saves land there.
  ASSERT_EQ(WriteFileAtomic("save\\key.dat", "abcd", 4), 0);
  EXPECT_EQ(read_file("home/.local/share/quorvan4/key.dat"), "abcd");
  // The portable save folder under root reads as empty, so the write went only to the chosen
  // folder.
  EXPECT_EQ(read_file("save/key.dat"), "");

  // A file where the folder should be is reported, not written through.
  write_file("blocked", "x");
  ASSERT_EQ(SetSaveFolder((root / "blocked/saves").c_str()), 0);
  // Cleared first so the check below proves MakeSaveFolder itself set errno.
  errno = 0;
  EXPECT_EQ(MakeSaveFolder(), -1);
  EXPECT_NE(errno, 0);
  // With the folder impossible to create, a save write fails as well.
  EXPECT_EQ(WriteFileAtomic("save\\key.dat", "abcd", 4), -1);
}

TEST_F(SaveFolderTest, FilesShippedInTheGameSaveFolderAreReadUntilThePlayerHasHisOwn) {
  // The shipped copy sits in the game's own save folder under root, not in the player's folder.
  write_file("save/replay_00.dat", "shipped demo");
  ASSERT_EQ(SetSaveFolder((root / "mine").c_str()), 0);
  ASSERT_EQ(MakeSaveFolder(), 0);
  char buf[32] = {};
  // 12 is the length of "shipped demo"; buf was zero-filled, so the string comparison below ends
  // at the read bytes.
  EXPECT_EQ(ReadFileBytes("save\\replay_00.dat", buf, sizeof buf), 12);
  EXPECT_STREQ(buf, "shipped demo");
  int f = OpenFile("save\\replay_00.dat");
  EXPECT_GE(f, 0);
  CloseFile(f);
  // Neither folder holds config.dat, so the read fails.
  EXPECT_EQ(ReadFileBytes("save\\config.dat", buf, sizeof buf), -1);
  write_file("mine/replay_00.dat", "own");
  std::fill(std::begin(buf), std::end(buf), 0);
  // Once the player's folder has its own replay_00.dat, it is read instead of the shipped one: 3
  // bytes, "own".
  EXPECT_EQ(ReadFileBytes("save\\replay_00.dat", buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "own");
}
