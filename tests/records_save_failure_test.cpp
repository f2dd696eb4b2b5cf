// A save that cannot be written keeps the previous file and tells the player: on standard
// error every time, in a message box once per file and run.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "base/globals.h"
#include "platform/headless.h"
#include "records/ranking.h"
#include "records/replay.h"
#include "records/save_files.h"
#include "test_support.h"

using namespace q4;
namespace fs = std::filesystem;

namespace {
// Each value is one way a save fails: a directory at the file's path, a one-byte file size limit,
// or a save folder without write permission.
enum class Break { FolderInTheWay, DiskFull, ReadOnlyFolder };

struct Writer {
  const char* file;
  std::function<int()> write;
};

// Pairs each save function with the file it writes; name.dat needs a player name set before
// saving.
const Writer kWriters[] = {
    {"config.dat", [] { return save_config(); }},
    {"key.dat", [] { return save_keys(); }},
    {"name.dat",
     [] {
       net_ranking.player_name = "ZED";
       return save_player_name(net_ranking);
     }},
    {"rank_list2.dat", [] { return ranking_save(net_ranking); }},
    {"replay_03.dat", [] { return replay_write_slot(3, replay_buffer); }},
};

// Resumes one character past each match, so overlapping matches count too.
int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Standard error into a pipe: a pipe is not a file, so a file size limit does not cut it.
class StderrPipe {
 public:
  // Keeps the original standard error in saved_ and points descriptor 2 at the pipe's write end.
  StderrPipe() {
    std::fflush(stderr);
    if (pipe(fds_) != 0) return;
    saved_ = dup(2);
    dup2(fds_[1], 2);
  }
  // Restores descriptor 2 and closes the last write end, so the read loop ends at end of file
  // instead of blocking.
  std::string finish() {
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    close(fds_[1]);
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = read(fds_[0], buf, sizeof buf)) > 0) out.append(buf, (size_t)n);
    close(fds_[0]);
    return out;
  }

 private:
  int fds_[2] = {-1, -1};
  int saved_ = -1;
};

// Writes beyond a size limit fail as on a full disk (EFBIG), for root as well.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    // Ignoring SIGXFSZ makes an oversized write return an error instead of ending the process; the
    // destructor restores both the limit and the handler.
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit l = old_;
    l.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &l);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};
}  // namespace

class SaveWriteFailure : public q4test::HeadlessTest, public ::testing::WithParamInterface<Break> {
 protected:
  void TearDown() override {
    // Restores write permission even when an assertion stopped the test before its own restore, so
    // the base teardown can clean the folder.
    fs::permissions(root / "save", fs::perms::owner_all);
    HeadlessTest::TearDown();
  }
  // A failed save must leave no .tmp file behind.
  bool tmp_left() {
    for (auto& e : fs::directory_iterator(root / "save"))
      if (e.path().extension() == ".tmp") return true;
    return false;
  }
};

TEST_P(SaveWriteFailure, KeepsThePreviousFileAndTellsOncePerFile) {
  const Break how = GetParam();
  if (how == Break::ReadOnlyFolder && geteuid() == 0)
    GTEST_SKIP() << "permission bits do not stop root from writing";
  // Clears the once-per-file memory, so every file may raise its box in this run.
  forget_save_failures();
  default_keys();
  // Gives the replay writer known contents to save.
  std::memset(replay_buffer, 0x5a, REPLAY_BYTES);
  const std::string old = "previous contents";

  size_t notices = 0;
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.file);
    const fs::path target = root / "save" / w.file;
    if (how == Break::FolderInTheWay) {
      // A nonempty directory at the target path cannot be replaced by a file.
      fs::create_directories(target);
      write_file(std::string("save/") + w.file + "/inside", "x");
    } else {
      write_file(std::string("save/") + w.file, old);
    }

    StderrPipe capture;
    int first = 0, second = 0;
    if (how == Break::DiskFull) {
      // The limit lasts only for these two writes and is lifted before the checks below.
      FileSizeLimit limit(1);
      first = w.write();
      second = w.write();
    } else {
      if (how == Break::ReadOnlyFolder)
        fs::permissions(root / "save", fs::perms::owner_read | fs::perms::owner_exec);
      first = w.write();
      second = w.write();
      fs::permissions(root / "save", fs::perms::owner_all);
    }
    const std::string err = capture.finish();

    EXPECT_EQ(first, -1);
    EXPECT_EQ(second, -1);
    EXPECT_EQ(count(err, "could not save"), 2) << err;
    EXPECT_NE(err.find(w.file), std::string::npos) << err;
    // One box for the file, however often its save fails.
    ASSERT_EQ(headless::notices().size(), ++notices);
    EXPECT_NE(headless::notices().back().find(w.file), std::string::npos);
    if (how == Break::FolderInTheWay)
      EXPECT_TRUE(fs::is_directory(target));
    else
      EXPECT_EQ(read_file(std::string("save/") + w.file), old) << "the previous file is kept";
    EXPECT_FALSE(tmp_left());

    // Once the folder is usable again the save goes through, without a box.
    if (how == Break::FolderInTheWay) fs::remove_all(target);
    EXPECT_EQ(w.write(), 0);
    EXPECT_NE(read_file(std::string("save/") + w.file), old);
    EXPECT_EQ(headless::notices().size(), notices);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveWriteFailure,
                         ::testing::Values(Break::FolderInTheWay, Break::DiskFull,
                                           Break::ReadOnlyFolder),
                         [](const ::testing::TestParamInfo<Break>& i) {
                           switch (i.param) {
                             case Break::FolderInTheWay: return "FolderInTheWay";
                             case Break::DiskFull: return "DiskFull";
                             default: return "ReadOnlyFolder";
                           }
                         });
