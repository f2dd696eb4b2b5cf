/*
 * Replays pass from the server to playback and back in three hops. Submitted replays wait in a
 * queue that a worker thread drains in order. The worker writes each one to a helper process over
 * a socket pair as a 4-byte size and then the bytes. The helper forks one playback child per
 * replay, which sets its limits, plays the replay and writes a Wire record back over a pipe. The
 * helper adds the child's CPU time, or why it gave no verdict, and forwards the Wire. The queue
 * and stopping_ are shared under lock_, and stop kills the helper so the worker's pending read
 * fails.
 */
#include "replay_verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "base/globals.h"

namespace q4srv {

namespace {

// What a playback child reports, and what the helper passes on: plain bytes over a pipe.
struct Wire {
  int32_t judged;  // 1: the verdict below; 0: the child ended without one
  int32_t status;
  // Filled with copy_text, so a longer reason is cut to 239 bytes; the receiver forces the last
  // byte to zero.
  char reason[240];
  int32_t character, category, header_score, score, stage_reached, year, month, day;
  uint32_t frames;
  uint64_t state_hash;
  int32_t options_recorded, story, effects;
  double seconds;
  int32_t stage_scores[6][6];
  double cpu_seconds;
  char trouble[200];
};

// snprintf cuts an overlong text and always ends it with a zero when size is above 0.
void copy_text(char* out, size_t size, const std::string& s) {
  std::snprintf(out, size, "%s", s.c_str());
}

bool write_all(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes, or an error other than EINTR, counts as a closed peer.
    if (n <= 0) return false;
    p += n;
    size -= (size_t)n;
  }
  return true;
}

bool read_all(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    // A read of 0 is the peer's end: the helper uses this to notice the server has closed the
    // channel.
    if (n <= 0) return false;
    p += n;
    size -= (size_t)n;
  }
  return true;
}

// Reads `size` bytes before `deadline`; false on a timeout or an early end.
bool read_until(int fd, void* data, size_t size, std::chrono::steady_clock::time_point deadline) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd pf{fd, POLLIN, 0};
    // The wait is capped at 1 s so the time left is recomputed. For example, 250 ms left waits 250
    // ms, and 5 s left waits 1000 ms and loops.
    int r = ::poll(&pf, 1, (int)std::min<long long>(left, 1000));
    if (r < 0 && errno != EINTR) return false;
    // A timeout or EINTR goes back to recompute the time left; only the deadline ends the loop.
    if (r <= 0) continue;
    ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= (size_t)n;
  }
  return true;
}

// In the playback child: limits first, then the game's own code.
[[noreturn]] void play_child(const VerifierOptions& o, const std::vector<uint8_t>& bytes, int out) {
  // Ties the child's life to the helper's, so killing the helper also ends a playback under way.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The soft limit sends SIGXCPU and the hard one SIGKILL 2 s later: with cpu_seconds 40, at 40 s
  // and 42 s of CPU.
  rlimit cpu{(rlim_t)o.cpu_seconds, (rlim_t)o.cpu_seconds + 2};
  setrlimit(RLIMIT_CPU, &cpu);
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define Q4_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define Q4_ADDRESS_SANITIZER 1
#endif
#if !defined(Q4_ADDRESS_SANITIZER)
  // (AddressSanitizer reserves terabytes of shadow memory: no cap in that build.)
  if (o.memory_mb > 0) {
    // MiB to bytes: 2048 << 20 is 2^31.
    rlimit as{(rlim_t)o.memory_mb << 20, (rlim_t)o.memory_mb << 20};
    setrlimit(RLIMIT_AS, &as);
  }
#endif
  rlimit core{0, 0};
  setrlimit(RLIMIT_CORE, &core);
  int null = ::open("/dev/null", O_RDWR);
  if (null >= 0) {
    // The game's stdin and stdout go to /dev/null; stderr stays as inherited.
    dup2(null, 0);
    dup2(null, 1);
  }
  if (o.child_hook) o.child_hook();
  q4::ReplayVerdict v = q4::play_and_check(o.game_dir.c_str(), bytes.data(), bytes.size(), true);
  Wire w{};
  w.judged = 1;
  w.status = v.status;
  copy_text(w.reason, sizeof w.reason, v.reason);
  w.character = v.character;
  w.category = v.category;
  w.header_score = v.header_score;
  w.score = v.score;
  w.stage_reached = v.stage_reached;
  w.year = v.year;
  w.month = v.month;
  w.day = v.day;
  w.frames = v.frames;
  w.state_hash = v.state_hash;
  w.options_recorded = v.options_recorded ? 1 : 0;
  w.story = v.options.story;
  w.effects = v.options.effects;
  w.seconds = v.seconds;
  std::memcpy(w.stage_scores, v.stage_scores, sizeof w.stage_scores);
  write_all(out, &w, sizeof w);
  // _exit skips atexit handlers and the stdio buffers copied from the parent, so nothing is
  // flushed twice.
  _exit(0);
}

// The helper: one replay at a time from the channel, each in its own child.
[[noreturn]] void helper_loop(const VerifierOptions& o, int channel) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // With SIGPIPE ignored, a write to a closed channel fails and write_all's caller exits instead
  // of the signal ending the helper.
  signal(SIGPIPE, SIG_IGN);
  std::vector<uint8_t> bytes;
  for (;;) {
    uint32_t size = 0;
    // A size over REPLAY_BYTES or the channel's end makes the helper quit, and the server's next
    // read on the channel then fails.
    if (!read_all(channel, &size, sizeof size) || size > (uint32_t)q4::REPLAY_BYTES) _exit(0);
    bytes.resize(size);
    if (!read_all(channel, bytes.data(), size)) _exit(0);
    Wire w{};
    int p[2];
    // Wire is zeroed, so a failure here goes back with judged 0 and only trouble set.
    if (::pipe2(p, O_CLOEXEC) != 0) {
      copy_text(w.trouble, sizeof w.trouble, "cannot make a pipe");
      if (!write_all(channel, &w, sizeof w)) _exit(0);
      continue;
    }
    pid_t child = ::fork();
    if (child == 0) {
      ::close(p[0]);
      ::close(channel);
      play_child(o, bytes, p[1]);
    }
    ::close(p[1]);
    if (child < 0) {
      ::close(p[0]);
      copy_text(w.trouble, sizeof w.trouble, "cannot start a playback");
      if (!write_all(channel, &w, sizeof w)) _exit(0);
      continue;
    }
    // The CPU cap ends a busy child; this ends one that waits on something instead.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3 * o.cpu_seconds + 10);
    bool answered = read_until(p[0], &w, sizeof w, deadline);
    if (!answered) ::kill(child, SIGKILL);
    ::close(p[0]);
    int status = 0;
    rusage ru{};
    // Reaps the child and collects its resource usage, retrying on EINTR.
    while (::wait4(child, &status, 0, &ru) < 0 && errno == EINTR) {
    }
    w.cpu_seconds = ru.ru_utime.tv_sec + ru.ru_stime.tv_sec +
                    (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    if (!answered) {
      w.judged = 0;
      char line[200];
      // A child killed by either signal with CPU time within 0.5 s of the cap is blamed on the
      // cap. For example, a cap of 40 and 39.6 s used reads as "more than 40 s". Any other SIGKILL
      // comes from the deadline above.
      if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL) &&
          w.cpu_seconds >= o.cpu_seconds - 0.5)
        std::snprintf(line, sizeof line, "the playback needed more than %d s of CPU time",
                      o.cpu_seconds);
      else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        std::snprintf(line, sizeof line, "the playback took too long");
      else if (WIFSIGNALED(status))
        std::snprintf(line, sizeof line, "the playback ended abnormally (signal %d)",
                      WTERMSIG(status));
      else
        std::snprintf(line, sizeof line, "the playback ended without a verdict (status %d)",
                      WIFEXITED(status) ? WEXITSTATUS(status) : -1);
      copy_text(w.trouble, sizeof w.trouble, line);
    }
    // An answered Wire reaches the server with trouble still empty, because the child zeroed it.
    if (!write_all(channel, &w, sizeof w)) _exit(0);
  }
}

}  // namespace

ReplayVerifier::~ReplayVerifier() { stop(); }

// options_ is set before the fork, so the helper works from this copy.
bool ReplayVerifier::start(const VerifierOptions& options, std::string* why) {
  options_ = options;
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
    if (why) *why = std::string("cannot make a socket pair: ") + std::strerror(errno);
    return false;
  }
  // Flushes stdio first so output buffered before the fork is not written by both processes.
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) {
    if (why) *why = std::string("cannot fork the verifier: ") + std::strerror(errno);
    ::close(sv[0]);
    ::close(sv[1]);
    return false;
  }
  if (pid == 0) {
    ::close(sv[0]);
    helper_loop(options_, sv[1]);
  }
  ::close(sv[1]);
  helper_ = pid;
  channel_ = sv[0];
  stopping_ = false;
  worker_ = std::thread([this] { work(); });
  return true;
}

void ReplayVerifier::stop() {
  // Does nothing when the verifier never started or is already stopped; the destructor relies on
  // this.
  if (helper_ <= 0) return;
  {
    std::lock_guard<std::mutex> g(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  // Ends the helper and, through its death signal, the playback under way: the worker's
  // read then fails and it answers the waiting requests.
  ::kill(helper_, SIGKILL);
  // The channel is closed only after the join, so the worker never uses a closed descriptor.
  if (worker_.joinable()) worker_.join();
  ::close(channel_);
  channel_ = -1;
  while (::waitpid(helper_, nullptr, 0) < 0 && errno == EINTR) {
  }
  helper_ = -1;
}

bool ReplayVerifier::submit(std::vector<uint8_t> bytes,
                            std::function<void(const Verification&)> done,
                            std::function<void()> queued) {
  {
    std::lock_guard<std::mutex> g(lock_);
    // queue_max counts only waiting jobs: with 4, a fifth waiting replay is refused while one
    // plays.
    if (stopping_ || helper_ <= 0 || (int)queue_.size() >= options_.queue_max) return false;
    // Runs under the lock, before the job is visible to the worker, so it always precedes done.
    if (queued) queued();
    queue_.push_back(Job{std::move(bytes), std::move(done)});
  }
  wake_.notify_one();
  return true;
}

int ReplayVerifier::waiting() {
  std::lock_guard<std::mutex> g(lock_);
  return (int)queue_.size();
}

Verification ReplayVerifier::ask_helper(const std::vector<uint8_t>& bytes) {
  Verification v;
  uint32_t size = (uint32_t)bytes.size();
  Wire w{};
  if (channel_ < 0 || !write_all(channel_, &size, sizeof size) ||
      !write_all(channel_, bytes.data(), bytes.size()) || !read_all(channel_, &w, sizeof w)) {
    // After any failure the channel is closed, and later calls answer at once through channel_ <
    // 0.
    v.trouble = "the verifier is not running";
    ::close(channel_);
    channel_ = -1;
    return v;
  }
  // Forces the texts to end even if the bytes read carry no terminator.
  w.reason[sizeof w.reason - 1] = 0;
  w.trouble[sizeof w.trouble - 1] = 0;
  v.judged = w.judged != 0;
  v.cpu_seconds = w.cpu_seconds;
  v.trouble = w.trouble;
  q4::ReplayVerdict& r = v.verdict;
  r.status = (q4::ReplayVerdict::Status)w.status;
  r.reason = w.reason;
  r.character = w.character;
  r.category = w.category;
  r.header_score = w.header_score;
  r.score = w.score;
  r.stage_reached = w.stage_reached;
  r.year = w.year;
  r.month = w.month;
  r.day = w.day;
  r.frames = w.frames;
  r.state_hash = w.state_hash;
  r.options_recorded = w.options_recorded != 0;
  r.options.story = w.story;
  r.options.effects = w.effects;
  r.seconds = w.seconds;
  std::memcpy(r.stage_scores, w.stage_scores, sizeof r.stage_scores);
  return v;
}

void ReplayVerifier::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> g(lock_);
      wake_.wait(g, [this] { return stopping_ || !queue_.empty(); });
      // Reached empty only when stopping; jobs still queued at stop are drained first.
      if (queue_.empty()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    Verification v;
    bool stopping;
    {
      std::lock_guard<std::mutex> g(lock_);
      stopping = stopping_;
    }
    // Each job left at stop is answered without playing, so every done runs exactly once.
    if (stopping) v.trouble = "the server is stopping";
    else v = ask_helper(job.bytes);
    // Called outside the lock, so done may call submit or waiting without deadlock.
    job.done(v);
  }
}

}  // namespace q4srv
