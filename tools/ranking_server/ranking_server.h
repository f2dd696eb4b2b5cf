// The ranking server: the upload script and the nine log files over HTTP (libmicrohttpd),
// the web page of the tables, and replays it verifies by playing them.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ranking_store.h"
#include "replay_verifier.h"

struct MHD_Daemon;

namespace q4srv {

struct ServerOptions {
  std::string address = "127.0.0.1";
  int port = 8080;  // 0 picks a free one
  std::string data_dir = "ranking-data";
  int requests_per_minute = 120;  // per client (an address, an IPv6 /64); 0 means no limit
  int connections_per_client = 16;  // not counted for trusted proxies
  int connection_limit = 4000;      // in all (lowered to what the open-file limit allows)
  int idle_timeout_s = 10;          // a kept-alive connection with nothing to do
  int request_deadline_s = 15;      // for a whole request, its headers and its body
  int threads = 2;
  bool log_requests = true;
  // Claims (uploads no replay proves) one client may hold per table; 0 means no cap.
  int claims_per_address = 3;
  // Proxies ("127.0.0.1", "10.0.0.0/8") whose X-Forwarded-For names the client.
  std::vector<std::string> trusted_proxies;
  // Verified replays: the game folder whose data plays them (empty: replays are not taken),
  // the CPU time one playback may use, how many may wait, and how many one client address
  // may send per hour.
  std::string game_dir;
  int verify_cpu_seconds = 40;
  int verify_queue = 4;
  int replays_per_hour = 30;
  std::function<void()> verify_child_hook;  // tests only: see VerifierOptions::child_hook
};

// What the server did with one request, for its log and for tests.
struct RequestRecord {
  std::string client;  // the player's address (from X-Forwarded-For behind a trusted proxy)
  std::string method;
  std::string path;
  std::string query;  // as received, before decoding
  int status = 0;
  std::string outcome;
};

class RankingServer {
 public:
  RankingServer();
  ~RankingServer();
  // False with the reason when the data folder or the socket cannot be opened. With a game
  // folder it first splits off the replay verifier, so call it before starting threads.
  bool start(const ServerOptions& options, std::string* why);
  void stop();
  int port() const { return port_; }
  RankingStore& store() { return store_; }
  // Client groups the request and replay buckets now remember, and connections open.
  size_t clients_tracked();
  int connections_open();
  // Called for every request that reached the handler, from a server thread.
  void set_observer(std::function<void(const RequestRecord&)> observer);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  RankingStore store_;
  ReplayVerifier verifier_;
  MHD_Daemon* daemon_ = nullptr;
  int port_ = 0;
};

}  // namespace q4srv
