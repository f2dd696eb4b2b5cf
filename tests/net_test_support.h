// Servers for the network ranking tests: the real ranking server on a free loopback port with
// a temporary data folder, and a bare socket server that answers as a test tells it to.
#pragma once
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ranking_server.h"

namespace q4test {

struct HttpAnswer {
  long status = -1;  // -1: no answer
  std::string body;
};

inline size_t collect_body(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// A GET, saying it comes from `forwarded` (X-Forwarded-For) when that is not empty.
inline HttpAnswer http_get(const std::string& url, const std::string& forwarded = "") {
  HttpAnswer a;
  CURL* c = curl_easy_init();
  curl_slist* h = forwarded.empty() ? nullptr : curl_slist_append(nullptr, ("X-Forwarded-For: " + forwarded).c_str());
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, h);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &a.body);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 20000L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  if (curl_easy_perform(c) == CURLE_OK) curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &a.status);
  curl_slist_free_all(h);
  curl_easy_cleanup(c);
  return a;
}

class LiveRankingServer {
 public:
  explicit LiveRankingServer(const std::filesystem::path& dir, int requests_per_minute = 0)
      : LiveRankingServer(dir, options_for(requests_per_minute)) {}
  // With the caller's options (game folder, caps); the port and data folder are the test's.
  LiveRankingServer(const std::filesystem::path& dir, q4srv::ServerOptions o) {
    o.port = 0;
    o.address = "127.0.0.1";
    o.data_dir = dir.string();
    o.log_requests = false;
    server.set_observer([this](const q4srv::RequestRecord& r) {
      std::lock_guard<std::mutex> g(lock);
      seen.push_back(r);
    });
    started = server.start(o, &why);
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(server.port()) + "/"; }
  std::vector<q4srv::RequestRecord> records() {
    std::lock_guard<std::mutex> g(lock);
    return seen;
  }
  std::vector<std::string> upload_queries() {
    std::vector<std::string> out;
    for (auto& r : records())
      if (r.path == q4srv::UPLOAD_PATH) out.push_back(r.query);
    return out;
  }
  std::vector<std::string> all_logs() {
    std::vector<std::string> out;
    for (int c = 0; c < q4srv::CATEGORIES; ++c) out.push_back(server.store().log_text(c));
    return out;
  }

  q4srv::RankingServer server;
  bool started = false;
  std::string why;

  static q4srv::ServerOptions options_for(int requests_per_minute) {
    q4srv::ServerOptions o;
    o.requests_per_minute = requests_per_minute;
    return o;
  }

 private:
  std::mutex lock;
  std::vector<q4srv::RequestRecord> seen;
};

// Listens on a free loopback port. Each accepted connection's request (up to the blank line)
// goes to `reply`; an empty answer closes the connection without a word. With `silent` the
// connections are never even accepted: the kernel completes them and nothing more happens.
class RawServer {
 public:
  using Reply = std::function<std::string(int index, const std::string& request)>;
  explicit RawServer(Reply reply, bool silent = false) : reply_(std::move(reply)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, (sockaddr*)&a, sizeof a);
    ::listen(fd_, 16);
    socklen_t len = sizeof a;
    ::getsockname(fd_, (sockaddr*)&a, &len);
    port_ = ntohs(a.sin_port);
    if (!silent) thread_ = std::thread([this] { serve(); });
  }
  ~RawServer() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    if (thread_.joinable()) thread_.join();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  std::vector<std::string> requests() {
    std::lock_guard<std::mutex> g(lock_);
    return requests_;
  }

 private:
  void serve() {
    for (int index = 0; !stop_; ++index) {
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string request;
      char buf[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, (size_t)n);
      }
      {
        std::lock_guard<std::mutex> g(lock_);
        requests_.push_back(request);
      }
      std::string answer = reply_(index, request);
      if (!answer.empty()) ::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
      ::close(c);
    }
  }
  Reply reply_;
  int fd_ = -1, port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex lock_;
  std::vector<std::string> requests_;
};

inline const char* const HTTP_OK_EMPTY =
    "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

}  // namespace q4test
