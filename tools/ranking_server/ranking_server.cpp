#include "ranking_server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "base/globals.h"
#include "page_language.h"
#include "ranking_page.h"
#include "replay_check.h"

// The logo for the page, drawn by the asset builder at build time (empty when not built).
extern const unsigned char web_logo_png[];
extern const size_t web_logo_png_size;

namespace q4srv {

namespace {
using Clock = std::chrono::steady_clock;

// The raw request target, kept from before the library splits and decodes it: the upload
// query is positional and its empty fields matter. A replay submission also keeps its body
// and, while the verifier plays it, the connection is suspended here.
struct Request {
  std::string uri;
  enum Phase { FRESH, BODY, PLAYING, PLAYED } phase = FRESH;
  std::vector<uint8_t> body;
  Verification verification;
};

constexpr const char* REPLAY_PATH = "/replay";

// "/replay/123.dat" -> 123; -1 for anything else.
long long replay_number(const std::string& path) {
  static const std::string HEAD = "/replay/", TAIL = ".dat";
  if (path.size() <= HEAD.size() + TAIL.size() || path.compare(0, HEAD.size(), HEAD) != 0 ||
      path.compare(path.size() - TAIL.size(), TAIL.size(), TAIL) != 0)
    return -1;
  std::string digits = path.substr(HEAD.size(), path.size() - HEAD.size() - TAIL.size());
  if (digits.empty() || digits.size() > 15 || digits[0] == '0') return -1;
  long long n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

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

  // A bucket per client address: `limit` tokens, refilled over `period` seconds.
  struct Bucket {
    double tokens;
    Clock::time_point last;
  };
  struct Buckets {
    std::mutex lock;
    std::unordered_map<std::string, Bucket> table;
  };
  Buckets requests, replays;

  static bool take(Buckets& buckets, const std::string& client, int limit, double period) {
    if (limit <= 0) return true;
    const double per_second = limit / period;
    Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> g(buckets.lock);
    // Forget clients whose bucket has refilled, so the table stays small.
    if (buckets.table.size() > 10000)
      for (auto it = buckets.table.begin(); it != buckets.table.end();)
        it = std::chrono::duration<double>(now - it->second.last).count() > period
                 ? buckets.table.erase(it)
                 : std::next(it);
    auto [it, fresh] = buckets.table.try_emplace(client, Bucket{(double)limit, now});
    Bucket& b = it->second;
    if (!fresh) {
      double elapsed = std::chrono::duration<double>(now - b.last).count();
      b.tokens = std::min<double>(limit, b.tokens + elapsed * per_second);
      b.last = now;
    }
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
  }
  bool allow(const std::string& client) {
    return take(requests, client, options.requests_per_minute, 60.0);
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
                           const char* type = "text/plain; charset=us-ascii",
                           const std::vector<std::pair<const char*, std::string>>& extra = {}) {
    MHD_Response* resp = MHD_create_response_from_buffer(body.size(), (void*)body.data(),
                                                         MHD_RESPMEM_MUST_COPY);
    if (!resp) return MHD_NO;
    MHD_add_response_header(resp, "Content-Type", type);
    MHD_add_response_header(resp, "X-Content-Type-Options", "nosniff");
    bool cached = false;
    for (auto& [name, value] : extra) {
      MHD_add_response_header(resp, name, value.c_str());
      cached = cached || std::strcmp(name, "Cache-Control") == 0;
    }
    // Tables change with every upload: nothing on the way may keep an old one.
    if (!cached) MHD_add_response_header(resp, "Cache-Control", "no-store");
    if (status == MHD_HTTP_TOO_MANY_REQUESTS) MHD_add_response_header(resp, "Retry-After", "60");
    if (status == MHD_HTTP_SERVICE_UNAVAILABLE) MHD_add_response_header(resp, "Retry-After", "30");
    MHD_Result r = MHD_queue_response(c, (unsigned)status, resp);
    MHD_destroy_response(resp);
    return r;
  }

  MHD_Result handle(MHD_Connection* c, const char* method, const char* upload_data,
                    size_t* upload_size, Request* req) {
    if (!req) return MHD_NO;
    if (req->phase != Request::FRESH) return replay_step(c, upload_data, upload_size, req);

    RequestRecord r;
    r.client = client_of(c);
    r.method = method;
    const std::string& uri = req->uri;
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
    const bool post = std::strcmp(method, MHD_HTTP_METHOD_POST) == 0;
    if (post && r.path == REPLAY_PATH) return replay_start(c, r, req);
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
    if (r.path == "/" || r.path == "/index.html") {
      PageSettings settings;
      settings.verifying = owner->verifier_.running();
      settings.logo = web_logo_png_size > 0;
      settings.cpu_seconds = options.verify_cpu_seconds;
      const PageLanguage language =
          page_language(MHD_lookup_connection_value(c, MHD_GET_ARGUMENT_KIND, "lang"),
                        MHD_lookup_connection_value(c, MHD_HEADER_KIND, "Accept-Language"));
      std::string page = localize_page(render_page(owner->store_, settings), language);
      r.status = MHD_HTTP_OK;
      r.outcome = "served";
      record(r);
      return answer(c, MHD_HTTP_OK, page, "text/html; charset=utf-8",
                    {{"Content-Security-Policy",
                      "default-src 'none'; img-src 'self'; style-src 'unsafe-inline'; "
                      "base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
                     {"Content-Language", page_language_code(language)},
                     {"Vary", "Accept-Language"}});
    }
    if (r.path == "/logo.png" && web_logo_png_size > 0) {
      r.status = MHD_HTTP_OK;
      r.outcome = "served";
      record(r);
      return answer(c, MHD_HTTP_OK, std::string((const char*)web_logo_png, web_logo_png_size),
                    "image/png", {{"Cache-Control", "max-age=86400"}});
    }
    long long number = replay_number(r.path);
    if (number > 0) {
      std::vector<uint8_t> bytes;
      if (owner->store_.replay_file(number, &bytes, nullptr)) {
        r.status = MHD_HTTP_OK;
        r.outcome = "served";
        record(r);
        return answer(c, MHD_HTTP_OK, std::string(bytes.begin(), bytes.end()),
                      "application/octet-stream",
                      {{"Content-Disposition",
                        "attachment; filename=\"quorvan4_" + std::to_string(number) + ".dat\""},
                       {"Cache-Control", "max-age=3600"}});
      }
    }
    return reply(MHD_HTTP_NOT_FOUND, "not found", "not found\n");
  }

  // POST /replay, headers only: who may send, and whether the length is a replay's.
  MHD_Result replay_start(MHD_Connection* c, RequestRecord& r, Request* req) {
    auto reply = [&](int status, const std::string& outcome, const std::string& body) {
      r.status = status;
      r.outcome = outcome;
      record(r);
      return answer(c, status, body, "text/plain; charset=utf-8");
    };
    if (!owner->verifier_.running())
      return reply(MHD_HTTP_NOT_FOUND, "not found", "this server takes no replays\n");
    const char* length = MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    if (!length) return reply(MHD_HTTP_LENGTH_REQUIRED, "refused: no length", "send the length of the file\n");
    char* end = nullptr;
    errno = 0;
    unsigned long long n = std::strtoull(length, &end, 10);
    if (!*length || *end || errno) return reply(MHD_HTTP_BAD_REQUEST, "refused: bad length", "bad length\n");
    const std::string need = "a replay file is " + std::to_string(q4::REPLAY_BYTES) + " bytes";
    if (n > (unsigned long long)q4::REPLAY_BYTES)
      return reply(MHD_HTTP_CONTENT_TOO_LARGE, "refused: too large", "refused: " + need + "\n");
    if (n != (unsigned long long)q4::REPLAY_BYTES)
      return reply(MHD_HTTP_BAD_REQUEST, "refused: wrong size", "refused: " + need + "\n");
    if (!take(replays, r.client, options.replays_per_hour, 3600.0))
      return reply(MHD_HTTP_TOO_MANY_REQUESTS, "rate limited: replays", "too many replays, try again later\n");
    req->phase = Request::BODY;
    req->body.reserve(q4::REPLAY_BYTES);
    return MHD_YES;
  }

  // The body as it arrives, then the queue, then (resumed) the verdict.
  MHD_Result replay_step(MHD_Connection* c, const char* upload_data, size_t* upload_size, Request* req) {
    if (req->phase == Request::BODY && *upload_size != 0) {
      size_t room = q4::REPLAY_BYTES - std::min(req->body.size(), (size_t)q4::REPLAY_BYTES);
      req->body.insert(req->body.end(), (const uint8_t*)upload_data,
                       (const uint8_t*)upload_data + std::min(room, *upload_size));
      if (*upload_size > room) req->body.resize(q4::REPLAY_BYTES + 1);  // the length lied
      *upload_size = 0;
      return MHD_YES;
    }
    if (req->phase == Request::PLAYING) return MHD_YES;  // not resumed yet

    RequestRecord r;
    r.client = client_of(c);
    r.method = MHD_HTTP_METHOD_POST;
    r.path = REPLAY_PATH;
    auto reply = [&](int status, const std::string& outcome, const std::string& body) {
      r.status = status;
      r.outcome = outcome;
      record(r);
      return answer(c, status, body, "text/plain; charset=utf-8");
    };

    if (req->phase == Request::BODY) {
      std::string why;
      if (!q4::replay_file_acceptable(req->body.data(), req->body.size(), &why))
        return reply(MHD_HTTP_BAD_REQUEST, "refused: " + why, "refused: " + why + "\n");
      // Suspended once queued and before the verifier can answer: the answer resumes it.
      bool queued = owner->verifier_.submit(
          req->body,
          [c, req](const Verification& v) {
            req->verification = v;
            req->phase = Request::PLAYED;
            MHD_resume_connection(c);
          },
          [c, req] {
            req->phase = Request::PLAYING;
            MHD_suspend_connection(c);
          });
      if (!queued)
        return reply(MHD_HTTP_SERVICE_UNAVAILABLE, "busy: verifier queue full",
                     "busy: too many replays are waiting, try again in a minute\n");
      return MHD_YES;
    }

    // PLAYED
    const Verification& v = req->verification;
    const q4::ReplayVerdict& d = v.verdict;
    char cpu[48];
    std::snprintf(cpu, sizeof cpu, " (%.1f s CPU)", v.cpu_seconds);
    if (!v.judged) {
      // A replay cut off by a cap is refused; a server that cannot play is the server's fault.
      if (v.trouble.rfind("the playback", 0) == 0)
        return reply(MHD_HTTP_UNPROCESSABLE_CONTENT, "refused: " + v.trouble + cpu,
                     "refused: " + v.trouble + "\n");
      return reply(MHD_HTTP_SERVICE_UNAVAILABLE, "cannot verify: " + v.trouble,
                   "the server cannot verify replays now, try again later\n");
    }
    if (d.status == q4::ReplayVerdict::UNPLAYABLE)
      return reply(MHD_HTTP_SERVICE_UNAVAILABLE, "cannot verify: " + d.reason,
                   "the server cannot verify replays now, try again later\n");
    if (d.status != q4::ReplayVerdict::VERIFIED)
      return reply(MHD_HTTP_UNPROCESSABLE_CONTENT, "refused: " + d.reason + cpu,
                   "refused: " + d.reason + "\n");
    // A game that played nothing or scored nothing reproduces trivially and ranks nowhere.
    if (d.frames == 0 || d.score <= 0) {
      const std::string why = d.frames == 0 ? "the replay plays no frame" : "the replay scores nothing";
      return reply(MHD_HTTP_UNPROCESSABLE_CONTENT, "refused: " + why + cpu, "refused: " + why + "\n");
    }

    VerifiedReplay kept;
    kept.category = d.category;
    kept.character = d.character;
    kept.score = d.score;
    kept.frames = d.frames;
    kept.state_hash = d.state_hash;
    kept.stage_reached = d.stage_reached;
    char date[16];
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", d.year % 100, d.month, d.day);
    kept.date = date;
    std::memcpy(kept.stage_scores, d.stage_scores, sizeof kept.stage_scores);
    char summary[200];
    std::snprintf(summary, sizeof summary,
                  "verified: pilot %d, category %d, score %d, %u frames, state hash %016llx",
                  d.character, d.category, d.score, d.frames, (unsigned long long)d.state_hash);
    switch (owner->store_.store_replay(kept, req->body)) {
      case StoreResult::Stored:
        return reply(MHD_HTTP_OK, std::string("verified, kept as replay ") + std::to_string(kept.id) + cpu,
                     std::string(summary) + "\nkept as replay " + std::to_string(kept.id) + "\n");
      case StoreResult::Duplicate:
        return reply(MHD_HTTP_OK, std::string("verified, already kept") + cpu,
                     std::string(summary) + "\nalready kept\n");
      case StoreResult::Empty:
        return reply(MHD_HTTP_OK, std::string("verified, below the kept replays") + cpu,
                     std::string(summary) + "\nnot kept: below the " + std::to_string(REPLAYS_KEPT) +
                         " best replays of its category\n");
      case StoreResult::Failed: break;
    }
    return reply(MHD_HTTP_INTERNAL_SERVER_ERROR, "database error", "try again later\n");
  }
};

namespace {
void* on_uri(void*, const char* uri, MHD_Connection*) {
  auto* r = new Request;
  r->uri = uri ? uri : "";
  return r;
}

void on_completed(void*, MHD_Connection*, void** req_cls, MHD_RequestTerminationCode) {
  delete static_cast<Request*>(*req_cls);
  *req_cls = nullptr;
}

MHD_Result on_request(void* cls, MHD_Connection* c, const char*, const char* method, const char*,
                      const char* upload_data, size_t* upload_size, void** req_cls) {
  auto* impl = static_cast<RankingServer::Impl*>(cls);
  return impl->handle(c, method, upload_data, upload_size, static_cast<Request*>(*req_cls));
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
  if (!options.game_dir.empty()) {
    // A folder without the game's data would play every replay as an empty stage and refuse
    // it as forged: that is the operator's mistake, said at start.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(options.game_dir) / "data" / "map_01.fmf", ec)) {
      if (why) *why = "no game data in " + options.game_dir + " (data/map_01.fmf is missing)";
      return false;
    }
    VerifierOptions v;
    v.game_dir = options.game_dir;
    v.cpu_seconds = options.verify_cpu_seconds;
    v.queue_max = options.verify_queue;
    v.child_hook = options.verify_child_hook;
    if (!verifier_.start(v, why)) return false;
  }
  if (!store_.open(options.data_dir, why)) {
    verifier_.stop();
    return false;
  }

  sockaddr_storage addr{};
  unsigned flags = MHD_USE_AUTO_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME;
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
    verifier_.stop();
    return false;
  }
  const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
  port_ = info ? info->port : options.port;
  return true;
}

void RankingServer::stop() {
  // Every suspended submission is answered (and resumed) before the daemon stops.
  verifier_.stop();
  if (daemon_) MHD_stop_daemon(daemon_);
  daemon_ = nullptr;
}

}  // namespace q4srv
