// quorvan4-ranking-load: keeps a running ranking server busy with uploads and downloads from
// several connections, then checks that every category holds exactly the best 100 entries
// that were sent.
//   quorvan4-ranking-load --url http://127.0.0.1:8080/ [--seconds 30] [--connections 8]
//                         [--page 1] [--replay FILE]... [--submitters 2] [--forwarded 1]
//                         [--only upload|download|page]
//   quorvan4-ranking-load --url URL --slow N [--slow-addresses 20]
// Run the server with --rate 0 (one address makes every request) on an empty data folder, or
// with --forwarded 1 against a server (or proxy) that trusts this machine's X-Forwarded-For:
// then every upload comes from a player of its own, as many players would send them.
// --page 1 makes every third request of a connection a load of the web page. Each --replay
// file is submitted once during the run (by --submitters threads, a busy server's 503 waited
// out and retried); at the end every one that verified must be offered on the page.
// --slow N opens N connections from --slow-addresses loopback addresses (127.0.3.x) that
// send their request one byte a second, loads the page meanwhile from 127.0.0.1, and waits
// for the server to end the slow ones: fails when the page does not load or they stay.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

struct Entry {
  long long score;
  std::string name;
  int category;
  unsigned long long n = 0;  // which upload of the run
};

struct Worker {
  std::vector<Entry> sent;
  std::vector<double> latencies_ms;
  long errors = 0;
  std::string last_error;
};

size_t keep(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// One GET on a kept connection; the status, or -1 on a transport failure. With `forwarded`,
// the request says it comes from that address.
long get(CURL* curl, const std::string& url, std::string& body, const std::string& forwarded = "") {
  body.clear();
  curl_slist* h = forwarded.empty() ? nullptr : curl_slist_append(nullptr, ("X-Forwarded-For: " + forwarded).c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, h);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 15000L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  CURLcode rc = curl_easy_perform(curl);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(h);
  if (rc != CURLE_OK) {
    body = curl_easy_strerror(rc);
    return -1;
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

long post(CURL* curl, const std::string& url, const std::vector<char>& bytes, std::string& body) {
  body.clear();
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, bytes.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, (long)bytes.size());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 600000L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  if (curl_easy_perform(curl) != CURLE_OK) return -1;
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

std::string base36(unsigned long long v) {
  std::string s;
  do {
    s.insert(s.begin(), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[v % 36]);
    v /= 36;
  } while (v);
  return s;
}

// A player's address for the n-th request: 10.x.y.z, all different up to 2^24.
std::string player_address(unsigned long long n) {
  return "10." + std::to_string(n >> 16 & 255) + "." + std::to_string(n >> 8 & 255) + "." +
         std::to_string(n & 255);
}

// The slow-client run: returns the exit status.
int slow_clients(const std::string& base, int count, int addresses) {
  std::string host = "127.0.0.1";
  int port = 80;
  {
    size_t at = base.find("://");
    std::string rest = base.substr(at == std::string::npos ? 0 : at + 3);
    rest = rest.substr(0, rest.find('/'));
    size_t colon = rest.rfind(':');
    host = rest.substr(0, colon);
    if (colon != std::string::npos) port = std::atoi(rest.c_str() + colon + 1);
  }
  std::vector<int> fds;
  for (int i = 0; i < count; ++i) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{}, to{};
    from.sin_family = to.sin_family = AF_INET;
    inet_pton(AF_INET, ("127.0.3." + std::to_string(1 + i % std::max(1, addresses))).c_str(), &from.sin_addr);
    inet_pton(AF_INET, host.c_str(), &to.sin_addr);
    to.sin_port = htons((uint16_t)port);
    if (::bind(fd, (sockaddr*)&from, sizeof from) != 0 || ::connect(fd, (sockaddr*)&to, sizeof to) != 0) {
      std::fprintf(stderr, "slow connection %d: %s\n", i, std::strerror(errno));
      ::close(fd);
      continue;
    }
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    fds.push_back(fd);
  }
  const std::string request = "GET / HTTP/1.1\r\nHost: " + host + "\r\nX-Slow: " + std::string(400, 'a');
  std::vector<bool> open(fds.size(), true);
  size_t still = fds.size();
  int pages_ok = 0, pages_failed = 0;
  double worst_page_ms = 0;
  CURL* curl = curl_easy_init();
  const Clock::time_point start = Clock::now();
  double all_closed_s = -1;
  for (size_t step = 0; Clock::now() - start < std::chrono::seconds(120); ++step) {
    for (size_t i = 0; i < fds.size(); ++i) {
      if (!open[i]) continue;
      char buf[512];
      ssize_t n = ::recv(fds[i], buf, sizeof buf, 0);
      bool gone = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) ||
                  ::send(fds[i], &request[step % request.size()], 1, MSG_NOSIGNAL) < 0;
      if (gone) {
        open[i] = false;
        --still;
      }
    }
    if (still == 0) {
      all_closed_s = std::chrono::duration<double>(Clock::now() - start).count();
      break;
    }
    Clock::time_point t0 = Clock::now();
    std::string body;
    long status = get(curl, base, body);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    worst_page_ms = std::max(worst_page_ms, ms);
    if (status == 200 && body.find("</html>") != std::string::npos) ++pages_ok;
    else ++pages_failed;
    if (ms < 1000) std::this_thread::sleep_for(std::chrono::milliseconds((long)(1000 - ms)));
  }
  curl_easy_cleanup(curl);
  for (int fd : fds) ::close(fd);
  std::printf("slow clients: %zu connections from %d addresses; pages meanwhile %d loaded, %d failed, "
              "slowest %.1f ms; ",
              fds.size(), addresses, pages_ok, pages_failed, worst_page_ms);
  if (all_closed_s < 0) std::printf("%zu slow connections still open after 120 s\n", still);
  else std::printf("all slow connections ended by the server after %.1f s\n", all_closed_s);
  return pages_failed == 0 && pages_ok > 0 && all_closed_s >= 0 && fds.size() == (size_t)count ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
  std::string base = "http://127.0.0.1:8080/";
  int seconds = 30, connections = 8, submitters = 2;
  bool page = false, forwarded = false;
  std::string only;  // "upload", "download" or "page": that kind of request alone
  int slow = 0, slow_addresses = 20;
  std::vector<std::string> replay_files;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--url")) base = argv[i + 1];
    else if (!std::strcmp(argv[i], "--seconds")) seconds = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--connections")) connections = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--page")) page = std::atoi(argv[i + 1]) != 0;
    else if (!std::strcmp(argv[i], "--replay")) replay_files.push_back(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--submitters")) submitters = std::max(1, std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--forwarded")) forwarded = std::atoi(argv[i + 1]) != 0;
    else if (!std::strcmp(argv[i], "--only")) only = argv[i + 1];
    else if (!std::strcmp(argv[i], "--slow")) slow = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--slow-addresses")) slow_addresses = std::atoi(argv[i + 1]);
    else {
      std::fprintf(stderr,
                   "usage: quorvan4-ranking-load --url URL [--seconds N] [--connections N] "
                   "[--page 1] [--replay FILE]... [--submitters N] [--forwarded 1]\n"
                   "         [--only upload|download|page]\n"
                   "       quorvan4-ranking-load --url URL --slow N [--slow-addresses N]\n");
      return 2;
    }
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  if (slow > 0) return slow_clients(base, slow, slow_addresses);
  std::atomic<unsigned long long> counter{0};
  std::vector<Worker> workers((size_t)connections);
  const Clock::time_point start = Clock::now(), end = start + std::chrono::seconds(seconds);

  // Replay submissions beside the load: each file once; a busy answer is waited out.
  struct Submission {
    std::string file;
    long status = 0;
    std::string answer;
    double ms = 0;
    int busy = 0;
  };
  std::vector<Submission> submissions;
  for (auto& f : replay_files) submissions.push_back(Submission{f});
  std::atomic<size_t> next_submission{0};
  std::vector<std::thread> submitter_threads;
  for (int t = 0; t < submitters && !submissions.empty(); ++t)
    submitter_threads.emplace_back([&] {
      CURL* curl = curl_easy_init();
      for (size_t i; (i = next_submission++) < submissions.size();) {
        Submission& s = submissions[i];
        std::ifstream in(s.file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        Clock::time_point t0 = Clock::now();
        for (;;) {
          s.status = post(curl, base + "replay?name=rp" + std::to_string(i), bytes, s.answer);
          if (s.status != 503 || s.busy > 600) break;
          ++s.busy;
          std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        s.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      }
      curl_easy_cleanup(curl);
    });

  std::vector<std::thread> threads;
  std::atomic<long> pages{0};
  for (int t = 0; t < connections; ++t)
    threads.emplace_back([&, t] {
      Worker& w = workers[(size_t)t];
      CURL* curl = curl_easy_init();
      std::string body;
      for (unsigned long long k = 0; Clock::now() < end; ++k) {
        std::string url;
        Entry e{};
        const int kinds = page ? 3 : 2;
        bool upload = k % kinds == 0, web = k % kinds == 2;
        if (!only.empty()) {
          upload = only == "upload";
          web = only == "page";
        }
        if (web) {
          url = base;
        } else if (upload) {
          unsigned long long n = ++counter;
          // A permutation of 1..2^31-2: every score differs, so the best 100 are one set.
          e.score = (long long)(n * 48271ULL % 2147483647ULL);
          e.name = "L" + base36(n);
          e.n = n;
          e.category = (int)(n % 9);
          url = base + "save_quorvan4_v102.cgi?" + std::to_string(e.score) + "&" + e.name + "&" +
                std::to_string(n % 6) + "&61&09/03/05&" + std::to_string(e.category) + "&0";
        } else {
          char name[32];
          std::snprintf(name, sizeof name, "quorvan4_v102_%02d.log", (int)(k / kinds % 9));
          url = base + name;
        }
        Clock::time_point t0 = Clock::now();
        const std::string from =
            !forwarded ? "" : upload ? player_address(e.n) : player_address(0xFF0000u + (unsigned)t * 256 + k % 256);
        long status = get(curl, url, body, from);
        w.latencies_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (status != 200 || (web && body.find("</html>") == std::string::npos)) {
          ++w.errors;
          w.last_error = "status " + std::to_string(status) + " for " + url +
                         (status < 0 ? " (" + body + ")" : "");
        } else if (web) {
          ++pages;
        } else if (upload) {
          w.sent.push_back(e);
        }
      }
      curl_easy_cleanup(curl);
    });
  for (auto& th : threads) th.join();
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  for (auto& th : submitter_threads) th.join();

  std::vector<double> all;
  std::vector<Entry> sent;
  long errors = 0;
  for (auto& w : workers) {
    all.insert(all.end(), w.latencies_ms.begin(), w.latencies_ms.end());
    sent.insert(sent.end(), w.sent.begin(), w.sent.end());
    errors += w.errors;
    if (!w.last_error.empty()) std::fprintf(stderr, "error: %s\n", w.last_error.c_str());
  }
  std::sort(all.begin(), all.end());
  auto pct = [&](double p) { return all.empty() ? 0.0 : all[(size_t)(p * (all.size() - 1))]; };

  // Every category must hold exactly the best 100 of what was accepted, in order.
  long lost = 0, mismatched = 0;
  CURL* curl = curl_easy_init();
  // (A run of downloads or pages alone sent nothing to compare the tables with.)
  const bool compare = only.empty() || only == "upload";
  for (int c = 0; c < 9 && compare; ++c) {
    std::vector<Entry> expect;
    for (auto& e : sent)
      if (e.category == c) expect.push_back(e);
    std::sort(expect.begin(), expect.end(), [](auto& a, auto& b) { return a.score > b.score; });

    char name[32];
    std::snprintf(name, sizeof name, "quorvan4_v102_%02d.log", c);
    std::string body;
    if (get(curl, base + name, body) != 200) {
      std::fprintf(stderr, "cannot read %s\n", name);
      return 1;
    }
    std::vector<std::pair<long long, std::string>> got;
    for (size_t p = 0; p < body.size();) {
      size_t nl = body.find('\n', p);
      std::string line = body.substr(p, nl - p);
      p = nl == std::string::npos ? body.size() : nl + 1;
      size_t comma = line.find(',');
      size_t comma2 = line.find(',', comma + 1);
      got.emplace_back(std::atoll(line.c_str()), line.substr(comma + 1, comma2 - comma - 1));
    }
    // The runs the submitted replays prove ("rp0", "rp1"...: no upload of the run has a small
    // letter) hold their places; the uploads share the rest.
    size_t proven = 0;
    for (auto it = got.begin(); it != got.end();)
      if (it->second.rfind("rp", 0) == 0) {
        it = got.erase(it);
        ++proven;
      } else {
        ++it;
      }
    if (expect.size() > 100 - proven) expect.resize(100 - proven);
    for (size_t i = 0; i < expect.size(); ++i)
      if (i >= got.size()) ++lost;
      else if (got[i].first != expect[i].score || got[i].second != expect[i].name) ++mismatched;
    if (got.size() > expect.size()) mismatched += (long)(got.size() - expect.size());
  }
  // Every verified replay is offered on the page; a refused one is an error of the run.
  long replays_lost = 0, replays_refused = 0;
  std::string page_now;
  if (!submissions.empty() && get(curl, base, page_now) != 200) {
    std::fprintf(stderr, "cannot read the page\n");
    return 1;
  }
  for (auto& s : submissions) {
    size_t at = s.answer.find("kept as replay ");
    std::printf("replay %s: status %ld after %.0f ms (%d busy answers): %s", s.file.c_str(), s.status,
                s.ms, s.busy, s.answer.c_str());
    if (s.status != 200) {
      ++replays_refused;
      continue;
    }
    if (at == std::string::npos) continue;  // verified, already kept or below the kept ones
    std::string link = "href=\"/replay/" + std::to_string(std::atoll(s.answer.c_str() + at + 15)) + ".dat\"";
    if (page_now.find(link) == std::string::npos) ++replays_lost;
  }
  curl_easy_cleanup(curl);

  if (page || only == "page") std::printf("pages served %ld\n", pages.load());
  if (!submissions.empty())
    std::printf("replays: %zu submitted, %ld not verified, %ld verified but missing from the page\n",
                submissions.size(), replays_refused, replays_lost);
  errors += replays_refused + replays_lost;

  std::printf("connections %d, %.1f s: %zu requests (%zu uploads accepted), %.0f requests/s\n",
              connections, elapsed, all.size(), sent.size(), all.size() / elapsed);
  std::printf("latency ms: median %.2f, p99 %.2f, max %.2f\n", pct(0.5), pct(0.99),
              all.empty() ? 0.0 : all.back());
  std::printf("errors %ld, lost entries %ld, misplaced entries %ld\n", errors, lost, mismatched);
  return errors || lost || mismatched ? 1 : 0;
}
