#include "ranking_server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdarg>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <unordered_map>

namespace q4srv {

namespace {
using Clock = std::chrono::steady_clock;

// The raw request target, kept from before the library splits and decodes it: the upload
// query is positional and its empty fields matter.
struct Request {
  std::string uri;
};

std::string client_of(MHD_Connection* c) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (!info || !info->client_addr) return "?";
  char text[INET6_ADDRSTRLEN] = "?";
  const sockaddr* a = info->client_addr;
  if (a->sa_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, text, sizeof text);
  else if (a->sa_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, text, sizeof text);
  return text;
}

// What goes into the log of a hostile request: printable, short.
std::string printable(const std::string& s, size_t limit = 120) {
  std::string out;
  for (size_t i = 0; i < s.size() && i < limit; ++i) {
    unsigned char c = (unsigned char)s[i];
    out.push_back(c >= 0x20 && c < 0x7F ? (char)c : '?');
  }
  if (s.size() > limit) out += "...(" + std::to_string(s.size()) + " bytes)";
  return out;
}
}  // namespace

struct RankingServer::Impl {
  RankingServer* owner = nullptr;
  ServerOptions options;
  std::mutex observer_lock;
  std::function<void(const RequestRecord&)> observer;

  // A bucket per client address: `requests_per_minute` tokens, refilled over a minute.
  struct Bucket {
    double tokens;
    Clock::time_point last;
  };
  std::mutex rate_lock;
  std::unordered_map<std::string, Bucket> buckets;

  bool allow(const std::string& client) {
    if (options.requests_per_minute <= 0) return true;
    const double per_second = options.requests_per_minute / 60.0;
    Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> g(rate_lock);
    // Forget clients whose bucket has refilled, so the table stays small.
    if (buckets.size() > 10000)
      for (auto it = buckets.begin(); it != buckets.end();)
        it = std::chrono::duration<double>(now - it->second.last).count() > 60.0
                 ? buckets.erase(it)
                 : std::next(it);
    auto [it, fresh] = buckets.try_emplace(client, Bucket{(double)options.requests_per_minute, now});
    Bucket& b = it->second;
    if (!fresh) {
      double elapsed = std::chrono::duration<double>(now - b.last).count();
      b.tokens = std::min<double>(options.requests_per_minute, b.tokens + elapsed * per_second);
      b.last = now;
    }
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
  }

  void record(RequestRecord& r) {
    if (options.log_requests) {
      char when[32];
      std::time_t t = std::time(nullptr);
      std::tm tm{};
      gmtime_r(&t, &tm);
      std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &tm);
      std::string q = r.query.empty() ? "" : "?" + printable(r.query);
      std::fprintf(stderr, "%s %s %s %s%s %d %s\n", when, r.client.c_str(), r.method.c_str(),
                   printable(r.path).c_str(), q.c_str(), r.status, r.outcome.c_str());
    }
    std::lock_guard<std::mutex> g(observer_lock);
    if (observer) observer(r);
  }

  static MHD_Result answer(MHD_Connection* c, int status, const std::string& body,
                           const char* type = "text/plain; charset=us-ascii") {
    MHD_Response* resp = MHD_create_response_from_buffer(body.size(), (void*)body.data(),
                                                         MHD_RESPMEM_MUST_COPY);
    if (!resp) return MHD_NO;
    MHD_add_response_header(resp, "Content-Type", type);
    // Tables change with every upload: nothing on the way may keep an old one.
    MHD_add_response_header(resp, "Cache-Control", "no-store");
    if (status == MHD_HTTP_TOO_MANY_REQUESTS) MHD_add_response_header(resp, "Retry-After", "60");
    MHD_Result r = MHD_queue_response(c, (unsigned)status, resp);
    MHD_destroy_response(resp);
    return r;
  }

  MHD_Result handle(MHD_Connection* c, const char* method, size_t* upload_size, Request* req) {
    RequestRecord r;
    r.client = client_of(c);
    r.method = method;
    std::string uri = req ? req->uri : "";
    size_t qm = uri.find('?');
    r.path = uri.substr(0, qm);
    if (qm != std::string::npos) r.query = uri.substr(qm + 1);

    auto reply = [&](int status, const std::string& outcome, const std::string& body) {
      r.status = status;
      r.outcome = outcome;
      record(r);
      return answer(c, status, body);
    };

    if (!allow(r.client)) return reply(MHD_HTTP_TOO_MANY_REQUESTS, "rate limited", "too many requests\n");
    if (std::strcmp(method, MHD_HTTP_METHOD_GET) != 0 && std::strcmp(method, MHD_HTTP_METHOD_HEAD) != 0)
      return reply(MHD_HTTP_METHOD_NOT_ALLOWED, "refused: method", "method not allowed\n");
    if (*upload_size != 0) return reply(MHD_HTTP_CONTENT_TOO_LARGE, "refused: body", "no body expected\n");

    if (r.path == UPLOAD_PATH) {
      std::string why;
      std::optional<Upload> u = parse_upload(r.query, &why);
      if (!u) return reply(MHD_HTTP_BAD_REQUEST, "refused: " + why, "refused: " + why + "\n");
      switch (owner->store_.store(*u)) {
        case StoreResult::Stored: return reply(MHD_HTTP_OK, "stored", "ok\n");
        case StoreResult::Duplicate: return reply(MHD_HTTP_OK, "duplicate", "ok\n");
        case StoreResult::Empty: return reply(MHD_HTTP_OK, "empty", "ok\n");
        case StoreResult::Failed: break;
      }
      return reply(MHD_HTTP_INTERNAL_SERVER_ERROR, "database error", "try again later\n");
    }
    int category = log_category(r.path);
    if (category >= 0) {
      r.status = MHD_HTTP_OK;
      r.outcome = "served";
      record(r);
      return answer(c, MHD_HTTP_OK, owner->store_.log_text(category));
    }
    return reply(MHD_HTTP_NOT_FOUND, "not found", "not found\n");
  }
};

namespace {
void* on_uri(void*, const char* uri, MHD_Connection*) { return new Request{uri ? uri : ""}; }

void on_completed(void*, MHD_Connection*, void** req_cls, MHD_RequestTerminationCode) {
  delete static_cast<Request*>(*req_cls);
  *req_cls = nullptr;
}

MHD_Result on_request(void* cls, MHD_Connection* c, const char*, const char* method, const char*,
                      const char*, size_t* upload_size, void** req_cls) {
  auto* impl = static_cast<RankingServer::Impl*>(cls);
  return impl->handle(c, method, upload_size, static_cast<Request*>(*req_cls));
}

void on_library_error(void*, const char* fmt, va_list ap) {
  std::fputs("microhttpd: ", stderr);
  std::vfprintf(stderr, fmt, ap);
}
}  // namespace

RankingServer::RankingServer() : impl_(std::make_unique<Impl>()) { impl_->owner = this; }
RankingServer::~RankingServer() { stop(); }

void RankingServer::set_observer(std::function<void(const RequestRecord&)> observer) {
  std::lock_guard<std::mutex> g(impl_->observer_lock);
  impl_->observer = std::move(observer);
}

bool RankingServer::start(const ServerOptions& options, std::string* why) {
  impl_->options = options;
  if (!store_.open(options.data_dir, why)) return false;

  sockaddr_storage addr{};
  unsigned flags = MHD_USE_AUTO_INTERNAL_THREAD;
  if (options.address.find(':') != std::string::npos) {
    auto* a6 = reinterpret_cast<sockaddr_in6*>(&addr);
    a6->sin6_family = AF_INET6;
    a6->sin6_port = htons((uint16_t)options.port);
    if (inet_pton(AF_INET6, options.address.c_str(), &a6->sin6_addr) != 1) {
      if (why) *why = "not an address: " + options.address;
      return false;
    }
    flags |= MHD_USE_IPv6;
  } else {
    auto* a4 = reinterpret_cast<sockaddr_in*>(&addr);
    a4->sin_family = AF_INET;
    a4->sin_port = htons((uint16_t)options.port);
    if (inet_pton(AF_INET, options.address.c_str(), &a4->sin_addr) != 1) {
      if (why) *why = "not an address: " + options.address;
      return false;
    }
  }
  if (options.log_requests) flags |= MHD_USE_ERROR_LOG;

  daemon_ = MHD_start_daemon(
      flags, (uint16_t)options.port, nullptr, nullptr, &on_request, impl_.get(),
      MHD_OPTION_EXTERNAL_LOGGER, &on_library_error, nullptr,
      MHD_OPTION_SOCK_ADDR, (const sockaddr*)&addr,
      MHD_OPTION_THREAD_POOL_SIZE, (unsigned)std::max(1, options.threads),
      MHD_OPTION_CONNECTION_LIMIT, (unsigned)options.connection_limit,
      MHD_OPTION_PER_IP_CONNECTION_LIMIT, (unsigned)options.connections_per_client,
      MHD_OPTION_CONNECTION_TIMEOUT, (unsigned)options.idle_timeout_s,
      // A request line and headers larger than this are answered with an error by the
      // library before they reach the handler.
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, (size_t)16384,
      MHD_OPTION_URI_LOG_CALLBACK, &on_uri, nullptr,
      MHD_OPTION_NOTIFY_COMPLETED, &on_completed, nullptr,
      MHD_OPTION_LISTENING_ADDRESS_REUSE, (unsigned)1,
      MHD_OPTION_END);
  if (!daemon_) {
    if (why) *why = "cannot listen on " + options.address + ":" + std::to_string(options.port);
    return false;
  }
  const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
  port_ = info ? info->port : options.port;
  return true;
}

void RankingServer::stop() {
  if (daemon_) MHD_stop_daemon(daemon_);
  daemon_ = nullptr;
}

}  // namespace q4srv
