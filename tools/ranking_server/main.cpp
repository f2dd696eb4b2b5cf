// quorvan4-ranking-server: serves the game's network ranking.
//   quorvan4-ranking-server [--address 127.0.0.1] [--port 8080] [--data DIR]
//                           [--rate N] [--per-client N] [--threads N] [--quiet]
//                           [--connections N] [--deadline S] [--claims N] [--trusted-proxy NET]...
//                           [--game DIR | --no-replays] [--verify-cpu S] [--verify-queue N] [--replay-rate N]
//   quorvan4-ranking-server --help | --version
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "ranking_server.h"

#ifndef Q4_VERSION
#define Q4_VERSION "1.04"
#endif

namespace {
// Help goes to stdout and exits 0; after a bad argument it goes to stderr and the program exits 2.
void usage(FILE* to) {
  std::fprintf(to,
               "usage: quorvan4-ranking-server [--address ADDR] [--port N] [--data DIR]\n"
               "         [--rate REQUESTS_PER_MINUTE] [--per-client CONNECTIONS] [--threads N] "
               "[--quiet]\n"
               "         [--game DIR | --no-replays] [--verify-cpu SECONDS] [--verify-queue N] "
               "[--replay-rate N]\n"
               "  --address  address to listen on (default 127.0.0.1, loopback only)\n"
               "  --port     TCP port (default 8080; 0 picks a free one)\n"
               "  --data     folder of the database ranking.sqlite3 (default ./ranking-data)\n"
               "  --rate     requests a client may make per minute (default 120, 0 = no limit); a\n"
               "             client is an IPv4 address or an IPv6 /64\n"
               "  --per-client  connections a client may hold open (default 16)\n"
               "  --connections connections in all (default 4000, within the open-file limit)\n"
               "  --deadline    seconds a request may take to arrive whole (default 15)\n"
               "  --claims      unverified scores a client may hold per table (default 3, 0 = no "
               "cap)\n"
               "  --trusted-proxy ADDR[/BITS]  a reverse proxy whose X-Forwarded-For names the\n"
               "             client (repeatable)\n"
               "  --threads  worker threads (default 2)\n"
               "  --quiet    no line per request\n"
               "  --game     game folder whose data plays submitted replays (default: the\n"
               "             installed game's data when it is there; without data no\n"
               "             replays are taken)\n"
               "  --no-replays  take no replays, even with the game's data installed\n"
               "  --verify-cpu    CPU seconds one replay's playback may use (default 40)\n"
               "  --verify-queue  replays that may wait for the one being played (default 4)\n"
               "  --replay-rate   replays a client address may send per hour (default 30, 0 = no "
               "limit)\n"
               "  --help, --version\n");
}

// The installed game's data folder (the quorvan4-data package), found from this program's own
// folder as the game finds its data; empty when it is not there.
std::string installed_game_folder() {
#ifdef Q4_SERVER_INSTALLED_DATA
  namespace fs = std::filesystem;
  // The error_code overloads keep a missing link or path from throwing: any failure gives "",
  // which means no replays.
  std::error_code ec;
  // /proc/self/exe is the Linux link to the running program, so the folder is found next to the
  // program and not from the working directory.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  const fs::path dir = fs::weakly_canonical(exe.parent_path() / Q4_SERVER_INSTALLED_DATA, ec);
  // The folder counts as the game's data only when data/map_01.fmf is a regular file in it.
  if (!ec && fs::is_regular_file(dir / "data" / "map_01.fmf", ec)) return dir.string();
#endif
  return "";
}

// Base 10 only. Empty text, trailing characters ("80x") and values outside low..high are refused,
// and out stays unchanged. strtol clamps an overflow to LONG_MAX, which is then refused as out of
// range.
bool number_arg(const char* text, int low, int high, int& out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < low || v > high) return false;
  out = (int)v;
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  q4srv::ServerOptions o;
  bool game_given = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // v is the argument that follows, or nullptr when a is the last one.
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = true;
    // Options without a value use continue, so the ++i at the end of the loop does not skip the
    // next argument.
    if (a == "--quiet") {
      o.log_requests = false;
      continue;
    } else if (a == "--no-replays") {
      o.game_dir.clear();
      game_given = true;
      continue;
    } else if (a == "--help" || a == "-h") {
      usage(stdout);
      return 0;
    } else if (a == "--version") {
      std::printf("quorvan4-ranking-server %s\n", Q4_VERSION);
      return 0;
    } else if (!v) {
      ok = false;
    } else if (a == "--address") {
      o.address = v;
    } else if (a == "--port") {
      ok = number_arg(v, 0, 65535, o.port);
    } else if (a == "--data") {
      o.data_dir = v;
    } else if (a == "--rate") {
      ok = number_arg(v, 0, 1000000, o.requests_per_minute);
    } else if (a == "--per-client") {
      ok = number_arg(v, 1, 10000, o.connections_per_client);
    } else if (a == "--connections") {
      ok = number_arg(v, 16, 1000000, o.connection_limit);
    } else if (a == "--deadline") {
      ok = number_arg(v, 1, 3600, o.request_deadline_s);
    } else if (a == "--claims") {
      ok = number_arg(v, 0, 100, o.claims_per_address);
    } else if (a == "--trusted-proxy") {
      // Repeatable: each value is appended as given, with no check here.
      o.trusted_proxies.push_back(v);
    } else if (a == "--threads") {
      ok = number_arg(v, 1, 64, o.threads);
    } else if (a == "--game") {
      o.game_dir = v;
      game_given = true;
    } else if (a == "--verify-cpu") {
      ok = number_arg(v, 1, 3600, o.verify_cpu_seconds);
    } else if (a == "--verify-queue") {
      ok = number_arg(v, 0, 1000, o.verify_queue);
    } else if (a == "--replay-rate") {
      ok = number_arg(v, 0, 1000000, o.replays_per_hour);
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "quorvan4-ranking-server: bad argument %s\n", a.c_str());
      usage(stderr);
      return 2;
    }
    // Steps past the value just read, since every branch that reaches this line has taken v.
    ++i;
  }

  // Only when neither --game nor --no-replays was given; an empty result takes no replays.
  if (!game_given) o.game_dir = installed_game_folder();

  // Stop cleanly on Ctrl+C or a service manager's TERM: the database is closed, nothing is lost.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  // Blocking these signals before any thread starts makes every later thread inherit the mask, so
  // INT and TERM reach only the sigwait below.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  // With SIGPIPE ignored, writing to a socket the peer has closed returns an error instead of
  // ending the process.
  std::signal(SIGPIPE, SIG_IGN);

  // Every connection is a descriptor: take all the open files the system allows.
  rlimit files{};
  // Raises the soft limit to the hard limit; if setrlimit fails, the old limit simply stays.
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  // Before any thread: the server splits off its replay verifier here.
  q4srv::RankingServer server;
  std::string why;
  // Any failure to start is reported with the reason start left in why, and the program exits 1.
  if (!server.start(o, &why)) {
    std::fprintf(stderr, "quorvan4-ranking-server: %s\n", why.c_str());
    return 1;
  }
  // An IPv6 literal contains ':' and needs brackets in a URL: "::1" is printed as "[::1]".
  std::string host = o.address.find(':') != std::string::npos ? "[" + o.address + "]" : o.address;
  // server.port() gives the port actually bound, which differs from o.port when --port 0 asked for
  // a free one.
  std::printf("quorvan4-ranking-server: listening on http://%s:%d/ data %s%s%s\n", host.c_str(),
              server.port(), o.data_dir.c_str(), o.game_dir.empty() ? "" : " replays played with ",
              o.game_dir.c_str());
  // stdout is fully buffered when it is not a terminal; flushing lets a supervising process see
  // the line at once.
  std::fflush(stdout);
  int sig = 0;
  // Waits here until INT or TERM, then stops the server and exits 0.
  sigwait(&stop_signals, &sig);
  server.stop();
  std::fprintf(stderr, "quorvan4-ranking-server: stopped\n");
  return 0;
}
