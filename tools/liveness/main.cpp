// quorvan4-liveness: flies stages headless with adversarial pilots and checks that every one
// reaches its tally (or the game its end) within the stage's bound.
//
//   quorvan4-liveness [--game DIR] [--minutes M | --seeds N] [--first-seed S] [--jobs J]
//                     [--stages 1-6] [--difficulties 0-2] [--pilots NAME,...]
//       The sweep: seed after seed, every stage, difficulty and pilot chosen, in J processes,
//       until M minutes have passed (or N seeds are done). Prints every fault as it is found
//       and, at the end, the figures: runs, frames, fights ended, the longest run of each stage
//       and pilot kind, the longest fight of each boss and what made it long.
//   quorvan4-liveness --stage S --difficulty D --pilot NAME --seed N [--trace]
//       One run, told in full (the fights' events with --trace).
// Exit status: 0 every run ended as it must, 1 a fault, 2 bad usage or no game data.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "enemy/stage_types.h"
#include "liveness.h"
#include "platform/headless.h"
#include "platform/platform.h"

using namespace q4;
using namespace q4::liveness;
namespace fs = std::filesystem;

namespace {

#ifndef Q4_GAME_DIR
// The build can set Q4_GAME_DIR; otherwise the default is the current directory.
#define Q4_GAME_DIR "."
#endif

// Returns the bad-usage status, so every caller can simply `return usage()`. The pilot names
// listed are the ones --pilot(s) accepts.
int usage() {
  std::fprintf(stderr,
               "usage: quorvan4-liveness [--game DIR] [--minutes M | --seeds N] [--first-seed S] [--jobs J]\n"
               "                         [--stages 1-6] [--difficulties 0-2] [--pilots NAME,...]\n"
               "       quorvan4-liveness [--game DIR] --stage S --difficulty D --pilot NAME --seed N [--trace]\n"
               "pilots:");
  for (int i = 0; i < PILOT_KINDS; ++i) std::fprintf(stderr, " %s", pilot_name((Pilot)i));
  std::fprintf(stderr, "\n");
  return 2;
}

// "1-6" or "2,5"
bool parse_range(const char* text, int lo, int hi, std::vector<int>* out) {
  out->clear();
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    int a = 0, b = 0;
    if (std::sscanf(part.c_str(), "%d-%d", &a, &b) == 2) {
    } else if (std::sscanf(part.c_str(), "%d", &a) == 1) {
      b = a;
    } else {
      return false;
    }
    if (a < lo || b > hi || a > b) return false;
    for (int v = a; v <= b; ++v) out->push_back(v);
  }
  return !out->empty();
}

// A scratch game folder over DIR's data, so nothing of DIR's save folder is read or written.
fs::path scratch_folder(const fs::path& game) {
  // Named by process id, so every forked worker gets its own folder. The removal clears what an
  // earlier process with the same id left.
  fs::path root = fs::temp_directory_path() / ("q4liveness_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "save");
  for (const char* d : {"data", "sound", "up_data01"})
    if (fs::exists(game / d)) fs::create_directory_symlink(fs::absolute(game / d), root / d);
  return root;
}

// Must be paired with stop(), which shuts the platform down and removes the folder.
bool start(const fs::path& game, fs::path* root) {
  *root = scratch_folder(game);
  if (start_up_headless(root->c_str()) != 0) return false;
  headless::set_pictures_unwanted(true);
  return true;
}

void stop(const fs::path& root) {
  ShutdownPlatform();
  headless::disable();
  fs::remove_all(root);
}

// ---- The sweep's figures ------------------------------------------------------------------

struct Longest {
  // The frame count of the record holder and the text that tells which run it was.
  uint32_t frames = 0;
  std::string what;
};

// Totals built only from the text lines workers send through their pipes, one add_line call per
// line.
struct Figures {
  long runs = 0, faults = 0, cleared = 0, game_overs = 0;
  long long frames = 0;
  long fights = 0, fights_ended = 0, shot_down = 0;
  std::map<int, Longest> fight_by_boss;
  struct Ends {
    long fights = 0, shot_down = 0, died = 0, gone = 0;
  };
  std::map<int, Ends> ends_by_boss;
  std::map<std::string, Longest> run_by_stage_and_kind;  // "stage 2 shielded"
  std::vector<std::string> fault_lines;

  // "R stage difficulty pilot seed ok cleared game_over frames text" and "F kind frames ended
  // shot_down died phase phase_frames text", as written by run_lines. "X text" lines are fault
  // reports.
  void add_line(const std::string& line) {
    std::istringstream in(line);
    std::string tag;
    in >> tag;
    if (tag == "R") {
      int stage, diff, pilot, ok, cleared_, over;
      unsigned seed, frames_;
      in >> stage >> diff >> pilot >> seed >> ok >> cleared_ >> over >> frames_;
      ++runs;
      frames += frames_;
      cleared += cleared_;
      game_overs += over;
      if (!ok) ++faults;
      // Difficulties and all pilots of one kind share a record, e.g. "stage 2 mortal".
      const std::string key = "stage " + std::to_string(stage) + (shielded((Pilot)pilot) ? " shielded" : " mortal");
      Longest& l = run_by_stage_and_kind[key];
      if (ok && frames_ > l.frames) {  // the faults are listed on their own
        l.frames = frames_;
        std::string rest;
        std::getline(in, rest);
        // The rest of the line starts with the separating space, which is dropped.
        l.what = rest.size() > 1 ? rest.substr(1) : rest;
      }
    } else if (tag == "F") {
      int kind, ended, down, died, lp;
      unsigned f, lpf;
      in >> kind >> f >> ended >> down >> died >> lp >> lpf;
      ++fights;
      fights_ended += ended;
      shot_down += down;
      Ends& n = ends_by_boss[kind];
      ++n.fights;
      n.shot_down += down;
      n.died += died;
      // Ended without being shot down or dying: the boss left.
      n.gone += ended && !down && !died;
      Longest& l = fight_by_boss[kind];
      // Only a strictly longer fight replaces the record, so of equal lengths the first one read
      // stays.
      if (f > l.frames) {
        l.frames = f;
        std::string rest;
        std::getline(in, rest);
        char why[96];
        std::snprintf(why, sizeof why, "; longest in phase %d, %u frames", lp, lpf);
        l.what = (rest.size() > 1 ? rest.substr(1) : rest) + why;
      }
    } else if (tag == "X") {
      std::string rest;
      std::getline(in, rest);
      fault_lines.push_back(rest.size() > 1 ? rest.substr(1) : rest);
    }
  }

  void print(double seconds, long seeds_reached) const {
    std::printf("\n== liveness sweep: %.0f s, %ld runs (seeds up to %ld), %lld frames (%.1f hours of play)\n",
                seconds, runs, seeds_reached, frames, frames / 216000.0);
    std::printf("   cleared %ld, game over %ld, faults %ld\n", cleared, game_overs, faults);
    std::printf("   boss fights %ld, ended %ld (shot down %ld)\n", fights, fights_ended, shot_down);
    std::printf("   longest run by stage that ended as it must (frames; the run):\n");
    for (const auto& [key, l] : run_by_stage_and_kind)
      std::printf("     %-18s %6u  %s\n", key.c_str(), l.frames, l.what.c_str());
    std::printf("   how each boss's fights ended (shot down / dying with hit points left / gone / still on at the run's end):\n");
    for (const auto& [kind, n] : ends_by_boss)
      std::printf("     %3d %-22s %6ld fights: %ld / %ld / %ld / %ld\n", kind, type_name(kind), n.fights,
                  n.shot_down, n.died, n.gone, n.fights - n.shot_down - n.died - n.gone);
    std::printf("   longest fight by boss (frames; the run; what made it long):\n");
    for (const auto& [kind, l] : fight_by_boss)
      std::printf("     %3d %-22s %6u  %s\n", kind, type_name(kind), l.frames, l.what.c_str());
    if (!fault_lines.empty()) {
      std::printf("   faults:\n");
      for (const std::string& f : fault_lines) std::printf("     %s\n", f.c_str());
    }
    std::fflush(stdout);
  }
};

// One run's lines for the figures: R, then F for each fight, then X for a fault.
std::string run_lines(const RunResult& r) {
  // Lines for Figures::add_line and the parent's FAULT printing. The buffer holds 512 bytes, so
  // longer lines are truncated.
  std::string out;
  const std::string what = describe(r);
  char line[512];
  std::snprintf(line, sizeof line, "R %d %d %d %u %d %d %d %u %s\n", r.plan.stage, r.plan.difficulty,
                (int)r.plan.pilot, r.plan.seed, r.ok, r.cleared, r.game_over, r.frames, what.c_str());
  out += line;
  for (const Fight& f : r.fights) {
    // The run's text plus the fight's first frame becomes the "what" of a longest-fight record.
    std::snprintf(line, sizeof line, "F %d %u %d %d %d %d %u %s, from frame %u\n", f.kind, f.frames(),
                  f.ended, f.shot_down, f.died, f.longest_phase, f.longest_phase_frames, what.c_str(), f.begin);
    out += line;
  }
  if (!r.ok) {
    out += "X " + what + "\n";
    // The reproduce line lets one fault be flown again alone in single-run mode.
    out += "X   reproduce: " + reproduce_command(r.plan) + "\n";
    // The stuck report may span lines; each becomes its own X line, so the newline framing holds.
    std::istringstream stuck(r.stuck);
    std::string l;
    while (std::getline(stuck, l)) out += "X " + l + "\n";
  }
  return out;
}

// The sweep's settings. Pilots start empty and main fills them, with all kinds unless --pilots is
// given.
struct Sweep {
  std::vector<int> stages{1, 2, 3, 4, 5, 6}, difficulties{0, 1, 2}, pilots;
  uint32_t first_seed = 1;
  long seeds = 0;         // 0: until the time is up
  double minutes = 0;     // 0: until the seeds are done
  // Worker processes; main keeps this at 1 or more.
  int jobs = 2;
};

// A worker: runs whose index modulo jobs is its own, lines to `fd`.
void worker(const Sweep& sw, int job, int fd, const fs::path& game,
            std::chrono::steady_clock::time_point deadline) {
  // Started after fork, so each child has its own platform and scratch folder. Exit status 2
  // counts as a failed worker.
  fs::path root;
  if (!start(game, &root)) _exit(2);
  // Runs per seed. For example, 6 stages, 3 difficulties and 2 pilots give 36.
  const long per_seed = (long)(sw.stages.size() * sw.difficulties.size() * sw.pilots.size());
  // Job j flies indices j, j+J, j+2J and so on, so the jobs split every seed between them without
  // talking to each other.
  for (long i = job;; i += sw.jobs) {
    const long seed_index = i / per_seed;
    if (sw.seeds > 0 && seed_index >= sw.seeds) break;
    if (sw.minutes > 0 && std::chrono::steady_clock::now() >= deadline) break;
    // Pilot varies fastest, then difficulty, then stage. With 36 per seed, i=40 is seed index 1
    // and k=4. That picks pilot slot 0 (4%2), then k=2 picks difficulty slot 2, then k=0 picks
    // stage slot 0.
    long k = i % per_seed;
    RunPlan plan;
    plan.pilot = (Pilot)sw.pilots[k % sw.pilots.size()];
    k /= (long)sw.pilots.size();
    plan.difficulty = sw.difficulties[k % sw.difficulties.size()];
    k /= (long)sw.difficulties.size();
    plan.stage = sw.stages[k];
    plan.seed = sw.first_seed + (uint32_t)seed_index;
    // "D index" marks a finished run of that seed, for the parent's seeds-reached figure.
    const std::string out = run_lines(fly(plan)) + "D " + std::to_string(seed_index) + "\n";
    // Loops over short writes. A failed write ends the child with status 3, which the parent
    // counts as a failed worker.
    for (size_t done = 0; done < out.size();) {
      ssize_t w = write(fd, out.data() + done, out.size() - done);
      if (w <= 0) _exit(3);
      done += (size_t)w;
    }
  }
  stop(root);
  // _exit skips atexit handlers and does not flush the stdio buffers copied from the parent.
  _exit(0);
}

int sweep(const Sweep& sw, const fs::path& game) {
  const auto t0 = std::chrono::steady_clock::now();
  // With minutes 0 the deadline equals t0, but workers consult it only when minutes is above 0.
  const auto deadline = t0 + std::chrono::milliseconds((long long)(sw.minutes * 60000));
  std::vector<int> fds;
  std::vector<pid_t> pids;
  // Flushed before forking, so no buffered output is copied into a child.
  std::fflush(stdout);
  for (int j = 0; j < sw.jobs; ++j) {
    int p[2];
    if (pipe(p) != 0) return 2;
    pid_t pid = fork();
    // worker ends with _exit, so a child never returns into this loop.
    if (pid == 0) {
      close(p[0]);
      worker(sw, j, p[1], game, deadline);
    }
    // The parent keeps only read ends. Once a child exits, no writer is left and read returns 0.
    close(p[1]);
    fds.push_back(p[0]);
    pids.push_back(pid);
  }
  Figures fig;
  // Bytes after the last newline from each worker, kept until their line is complete.
  std::vector<std::string> pending(fds.size());
  long seeds_reached = 0;
  size_t open = fds.size();
  long printed_runs = 0;
  auto last_print = t0;
  while (open > 0) {
    std::vector<pollfd> pf;
    for (int fd : fds)
      if (fd >= 0) pf.push_back({fd, POLLIN, 0});
    // The 60 s timeout lets the interim print below run even when every worker is quiet.
    if (poll(pf.data(), pf.size(), 60000) < 0) break;
    for (const pollfd& p : pf) {
      // POLLHUP is included so a pipe whose child exited is read once more and seen to end.
      if (!(p.revents & (POLLIN | POLLHUP))) continue;
      // Finds which worker this pipe belongs to.
      const size_t j = (size_t)(std::find(fds.begin(), fds.end(), p.fd) - fds.begin());
      char buf[65536];
      ssize_t n = read(p.fd, buf, sizeof buf);
      // A read of 0 is end of stream: that worker is done, or failed.
      if (n <= 0) {
        close(p.fd);
        fds[j] = -1;
        --open;
        continue;
      }
      pending[j].append(buf, (size_t)n);
      size_t nl;
      while ((nl = pending[j].find('\n')) != std::string::npos) {
        const std::string line = pending[j].substr(0, nl);
        pending[j].erase(0, nl + 1);
        if (line.rfind("D ", 0) == 0) {
          // For example, first seed 1 and "D 4" give 5.
          seeds_reached = std::max(seeds_reached, (long)sw.first_seed + std::atol(line.c_str() + 2));
          continue;
        }
        // Fault lines are printed the moment they arrive, with FAULT in front, and also kept for
        // the figures.
        if (line.rfind("X ", 0) == 0) std::printf("FAULT %s\n", line.c_str() + 2);
        fig.add_line(line);
      }
    }
    const auto now = std::chrono::steady_clock::now();
    // Interim figures come at most every 10 minutes, and only when runs were added since the last
    // print.
    if (fig.runs != printed_runs && now - last_print > std::chrono::minutes(10)) {
      last_print = now;
      printed_runs = fig.runs;
      fig.print(std::chrono::duration<double>(now - t0).count(), seeds_reached);
    }
  }
  int failed_workers = 0;
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal or exiting non-zero is one failed worker.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed_workers;
  }
  fig.print(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(),
            seeds_reached);
  if (failed_workers) std::printf("%d worker(s) failed\n", failed_workers);
  // Exit status 1 on any run fault or any failed worker.
  return fig.faults || failed_workers ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // faults show as they are found, also in a log file
  fs::path game = Q4_GAME_DIR;
  Sweep sw;
  // All pilot kinds by default; --pilots replaces the list.
  for (int i = 0; i < PILOT_KINDS; ++i) sw.pilots.push_back(i);
  RunPlan one;
  bool single = false, trace = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // A flag that needs a value but is last on the line falls through to usage().
    const bool more = i + 1 < argc;
    if (a == "--game" && more) {
      game = argv[++i];
    } else if (a == "--minutes" && more) {
      sw.minutes = std::atof(argv[++i]);
    } else if (a == "--seeds" && more) {
      sw.seeds = std::atol(argv[++i]);
    } else if (a == "--first-seed" && more) {
      sw.first_seed = (uint32_t)std::strtoul(argv[++i], nullptr, 10);
    } else if (a == "--jobs" && more) {
      sw.jobs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--stages" && more) {
      if (!parse_range(argv[++i], 1, 6, &sw.stages)) return usage();
    } else if (a == "--difficulties" && more) {
      if (!parse_range(argv[++i], 0, 2, &sw.difficulties)) return usage();
    } else if (a == "--pilots" && more) {
      sw.pilots.clear();
      std::stringstream in(argv[++i]);
      std::string name;
      Pilot p;
      // Every name in the list must be known, or the command is bad usage.
      while (std::getline(in, name, ','))
        if (pilot_by_name(name, &p)) sw.pilots.push_back((int)p);
        else return usage();
      if (sw.pilots.empty()) return usage();
    } else if (a == "--stage" && more) {
      // Only --stage selects the single run. Without it, --difficulty, --pilot and --seed are read
      // but the sweep runs.
      single = true;
      one.stage = std::atoi(argv[++i]);
    } else if (a == "--difficulty" && more) {
      one.difficulty = std::atoi(argv[++i]);
    } else if (a == "--pilot" && more) {
      if (!pilot_by_name(argv[++i], &one.pilot)) return usage();
    } else if (a == "--seed" && more) {
      one.seed = (uint32_t)std::strtoul(argv[++i], nullptr, 10);
    } else if (a == "--trace") {
      trace = true;
    } else {
      return usage();
    }
  }
  if (!fs::exists(game / "data")) {
    std::fprintf(stderr, "quorvan4-liveness: no game data in %s (--game DIR)\n", game.c_str());
    return 2;
  }
  if (!single) {
    // With neither --minutes nor --seeds, one seed is swept.
    if (sw.minutes <= 0 && sw.seeds <= 0) sw.seeds = 1;
    return sweep(sw, game);
  }
  // Bounds match those used for --stages and --difficulties.
  if (one.stage < 1 || one.stage > 6 || one.difficulty < 0 || one.difficulty > 2) return usage();
  fs::path root;
  if (!start(game, &root)) {
    std::fprintf(stderr, "quorvan4-liveness: cannot start the platform\n");
    return 2;
  }
  std::string events;
  // Events are collected only with --trace and printed before the run's description.
  const RunResult r = fly(one, trace ? &events : nullptr);
  stop(root);
  std::printf("%s%s\n", events.c_str(), describe(r).c_str());
  for (const Fight& f : r.fights)
    std::printf("  %d %s: frames %u..%u (%u), %s; longest in phase %d (%u frames)\n", f.kind,
                type_name(f.kind), f.begin, f.end, f.frames(),
                f.shot_down ? "shot down" : f.died ? "died" : f.ended ? "gone" : "STILL FIGHTING",
                f.longest_phase, f.longest_phase_frames);
  if (!r.ok) std::printf("%s", r.stuck.c_str());
  // Status 1 when the run did not end as it must.
  return r.ok ? 0 : 1;
}
