// Verifies submitted replays by playing them with the game's own code, one at a time, each in
// a fresh child process with a CPU-time cap. The children are forked by a helper process
// split off before the server starts any thread, so each starts from a clean single-threaded
// copy; a replay that crashes the game or runs away costs only its child.
#pragma once
#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "replay_check.h"

namespace q4srv {

struct VerifierOptions {
  std::string game_dir;         // the game folder whose data the playback reads
  int cpu_seconds = 40;         // per replay; a whole 216000-frame buffer plays in about 15-35 s
  int queue_max = 4;            // replays waiting beside the one being played
  int memory_mb = 2048;         // address space of a playback child
  // Runs in each playback child before the replay (tests: a crash, a runaway).
  std::function<void()> child_hook;
};

struct Verification {
  bool judged = false;           // false: the server could not play it (its own fault)
  q4::ReplayVerdict verdict;     // when judged
  double cpu_seconds = 0;        // CPU time the child used
  std::string trouble;           // when not judged, or the child's end when it was cut off
};

class ReplayVerifier {
 public:
  ~ReplayVerifier();
  // Splits off the helper process. Call before any thread that should not be copied exists.
  bool start(const VerifierOptions& options, std::string* why);
  void stop();
  bool running() const { return helper_ > 0; }
  // Queues a replay; false when the queue is full. `queued` runs once it is queued, before
  // `done` can run; `done` runs on the worker thread.
  bool submit(std::vector<uint8_t> bytes, std::function<void(const Verification&)> done,
              std::function<void()> queued = nullptr);
  int waiting();

 private:
  void work();
  Verification ask_helper(const std::vector<uint8_t>& bytes);

  VerifierOptions options_;
  pid_t helper_ = -1;
  int channel_ = -1;
  std::thread worker_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool stopping_ = false;
  struct Job {
    std::vector<uint8_t> bytes;
    std::function<void(const Verification&)> done;
  };
  std::deque<Job> queue_;
};

}  // namespace q4srv
