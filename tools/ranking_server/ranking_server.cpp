#include "ranking_server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <strings.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <list>
#include <thread>
#include <cstdarg>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <vector>

#include "base/globals.h"
#include "client_limits.h"
#include "page_language.h"
#include "ranking_page.h"
#include "records/replay.h"
#include "replay_check.h"

// The logo for the page, drawn by the asset builder at build time (empty when not built).
extern const unsigned char web_logo_png[];
extern const size_t web_logo_png_size;

namespace q4srv {

namespace {

// One open connection (libmicrohttpd's socket context): where it comes from, and since when
// it has been receiving the request it is on, for the deadline.
struct Conn {
  int fd = -1;
  ClientAddress peer;
  bool counted = false;  // in the per-client connection count
  bool receiving = true;
  bool deadline_hit = false;
  bool request_open = false;  // a request line has arrived and its request is not finished
  Clock::time_point since;
  std::list<Conn*>::iterator place;  // in the receiving list while receiving
};

// The raw request target, kept from before the library splits and decodes it: the upload
// query is positional and its empty fields matter. A replay submission also keeps its body
// and, while the verifier plays it, the connection is suspended here with its answer.
struct Request {
  std::string uri;
  enum Phase { FRESH, READY, BODY, PLAYING, PLAYED } phase = FRESH;
  std::vector<uint8_t> body;
  std::string name;     // the player a replay is sent for
  ClientAddress client;
  RequestRecord record;  // status 0 until an answer is queued
  std::string answer;    // a played replay's answer
  bool unread_body = false;  // announced and not read: an early answer ends the connection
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

// Every value of one header, in the order received.
std::vector<std::string> header_values(MHD_Connection* c, const char* name) {
  struct Ask {
    const char* name;
    std::vector<std::string> values;
  } ask{name, {}};
  MHD_get_connection_values(
      c, MHD_HEADER_KIND,
      [](void* cls, MHD_ValueKind, const char* key, const char* value) -> MHD_Result {
        auto* a = static_cast<Ask*>(cls);
        if (key && strcasecmp(key, a->name) == 0) a->values.push_back(value ? value : "");
        return MHD_YES;
      },
      &ask);
  return ask.values;
}

// "name=HOLVEN" in a replay submission's query: the name-entry set, 1..8 bytes.
bool replay_name(const std::string& query, std::string* name) {
  static const std::string KEY = "name=";
  if (query.compare(0, KEY.size(), KEY) != 0 || query.find('&') != std::string::npos) return false;
  std::string decoded;
  for (size_t i = KEY.size(); i < query.size(); ++i) {
    if (query[i] == '%' && i + 2 < query.size() && std::isxdigit((unsigned char)query[i + 1]) &&
        std::isxdigit((unsigned char)query[i + 2])) {
      decoded.push_back((char)std::stoi(query.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else if (query[i] == '%') {
      return false;
    } else {
      decoded.push_back(query[i]);
    }
  }
  if (decoded.empty() || decoded.size() > (size_t)NAME_LENGTH_MAX) return false;
  for (unsigned char ch : decoded)
    if (!name_byte_allowed(ch)) return false;
  *name = decoded;
  return true;
}

const char* termination_text(MHD_RequestTerminationCode toe) {
  switch (toe) {
    case MHD_REQUEST_TERMINATED_COMPLETED_OK: return nullptr;
    case MHD_REQUEST_TERMINATED_TIMEOUT_REACHED: return "timed out";
    case MHD_REQUEST_TERMINATED_DAEMON_SHUTDOWN: return "server stopping";
    case MHD_REQUEST_TERMINATED_CLIENT_ABORT: return "the client went away";
    case MHD_REQUEST_TERMINATED_READ_ERROR: return "read error";
    default: return "connection error";
  }
}
}  // namespace

struct RankingServer::Impl {
  RankingServer* owner = nullptr;
  ServerOptions options;
  TrustedProxies trusted;
  std::mutex observer_lock;
  std::function<void(const RequestRecord&)> observer;
  std::mutex log_lock;

  RateTable requests{0, 60.0}, replays{0, 3600.0};
  ConnectionCounts connections;

  // Connections still receiving a request, oldest first: the deadline looks at the front.
  std::mutex conn_lock;
  std::list<Conn*> receiving;
  int open_connections = 0;
  std::thread sweeper;
  std::condition_variable sweep_wake;
  bool sweeping = false;

  void log_line(const std::string& line) {
    if (!options.log_requests) return;
    std::lock_guard<std::mutex> g(log_lock);
    // One write per line: lines of parallel requests never interleave.
    std::string out = line + "\n";
    for (size_t done = 0; done < out.size();) {
      ssize_t n = ::write(2, out.data() + done, out.size() - done);
      if (n <= 0 && errno != EINTR) break;
      if (n > 0) done += (size_t)n;
    }
  }

  static std::string utc_now() {
    char when[32];
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return when;
  }

  void log_request(const RequestRecord& r, const char* undelivered) {
    std::string q = r.query.empty() ? "" : "?" + printable(r.query);
    std::string line = utc_now() + " " + r.client + " " + (r.method.empty() ? "-" : r.method) + " " +
                       (r.path.empty() ? "-" : printable(r.path)) + q + " " +
                       (r.status ? std::to_string(r.status) : "-") + " " + r.outcome;
    if (undelivered && r.status) line += std::string(" (answer not delivered: ") + undelivered + ")";
    log_line(line);
  }

  // The connection has its whole request: the deadline no longer runs.
  void received(Conn* conn) {
    if (!conn) return;
    std::lock_guard<std::mutex> g(conn_lock);
    if (conn->receiving) receiving.erase(conn->place);
    conn->receiving = false;
  }
  // A kept-alive connection waits for its next request, which must arrive whole in time too.
  void receive_again(Conn* conn) {
    if (!conn) return;
    std::lock_guard<std::mutex> g(conn_lock);
    if (conn->receiving) receiving.erase(conn->place);
    conn->receiving = true;
    conn->since = Clock::now();
    conn->place = receiving.insert(receiving.end(), conn);
  }

  // Ends the connections whose request is not whole by its deadline. Shutting the socket down
  // makes the library see the end of the connection and close it as usual; the list is
  // updated under the same lock before the library closes a socket, so the descriptor is
  // still this connection's.
  void sweep() {
    std::unique_lock<std::mutex> g(conn_lock);
    while (sweeping) {
      sweep_wake.wait_for(g, std::chrono::milliseconds(200));
      const Clock::time_point limit = Clock::now() - std::chrono::seconds(options.request_deadline_s);
      while (!receiving.empty() && receiving.front()->since <= limit) {
        Conn* conn = receiving.front();
        receiving.pop_front();
        conn->receiving = false;
        conn->deadline_hit = true;
        ::shutdown(conn->fd, SHUT_RDWR);
      }
    }
  }

  void record(RequestRecord& r) {
    std::lock_guard<std::mutex> g(observer_lock);
    if (observer) observer(r);
  }

  // Queues the answer and notes it for the log line written when the request ends.
  MHD_Result answer(MHD_Connection* c, Request* req, int status, const std::string& outcome,
                    const std::string& body, const char* type = "text/plain; charset=us-ascii",
                    const std::vector<std::pair<const char*, std::string>>& extra = {}) {
    req->record.status = status;
    req->record.outcome = outcome;
    record(req->record);
    received(conn_of(c));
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
    // An answer given before a body was read ends the connection: what follows is no request.
    if (req->unread_body) MHD_add_response_header(resp, "Connection", "close");
    MHD_Result r = MHD_queue_response(c, (unsigned)status, resp);
    MHD_destroy_response(resp);
    return r;
  }

  static Conn* conn_of(MHD_Connection* c) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<Conn*>(info->socket_context) : nullptr;
  }

  MHD_Result handle(MHD_Connection* c, const char* method, const char* upload_data,
                    size_t* upload_size, Request* req) {
    if (!req) return MHD_NO;
    if (req->phase == Request::READY) return route(c, req);
    if (req->phase != Request::FRESH) return replay_step(c, upload_data, upload_size, req);

    RequestRecord& r = req->record;
    Conn* conn = conn_of(c);
    ClientAddress peer = conn ? conn->peer : ClientAddress{"?", {}, {}, false};
    req->client = forwarded_client(peer, trusted, header_values(c, "X-Forwarded-For"));
    r.client = req->client.text;
    r.method = method;
    const std::string& uri = req->uri;
    size_t qm = uri.find('?');
    r.path = uri.substr(0, qm);
    if (qm != std::string::npos) r.query = uri.substr(qm + 1);

    auto reply = [&](int status, const std::string& outcome, const std::string& body) {
      return answer(c, req, status, outcome, body);
    };

    // Framing first: a request whose length is in doubt is answered and its connection ended.
    const std::vector<std::string> lengths = header_values(c, MHD_HTTP_HEADER_CONTENT_LENGTH);
    const bool chunked = !header_values(c, MHD_HTTP_HEADER_TRANSFER_ENCODING).empty();
    req->unread_body = chunked || (!lengths.empty() && lengths[0] != "0");
    for (const std::string& l : lengths)
      if (l != lengths[0]) return reply(MHD_HTTP_BAD_REQUEST, "refused: conflicting lengths", "conflicting lengths\n");
    if (chunked && !lengths.empty())
      return reply(MHD_HTTP_BAD_REQUEST, "refused: length and chunks", "length and chunks\n");

    if (!requests.take(req->client.group)) return reply(MHD_HTTP_TOO_MANY_REQUESTS, "rate limited", "too many requests\n");
    const bool post = std::strcmp(method, MHD_HTTP_METHOD_POST) == 0;
    if (post && r.path == REPLAY_PATH) return replay_start(c, req, lengths, chunked);
    if (std::strcmp(method, MHD_HTTP_METHOD_GET) != 0 && std::strcmp(method, MHD_HTTP_METHOD_HEAD) != 0)
      return reply(MHD_HTTP_METHOD_NOT_ALLOWED, "refused: method", "method not allowed\n");
    // The body of a GET has not been read yet: its headers tell.
    if (chunked || (!lengths.empty() && lengths[0] != "0") || *upload_size != 0)
      return reply(MHD_HTTP_CONTENT_TOO_LARGE, "refused: body", "no body expected\n");
    // A client that has said all it will say (a half-close) is answered now: the library
    // would see the end of its stream before the next call and give up on the request.
    // Every other is answered at the next call, as an answer queued at the first one closes
    // the connection and pages keep theirs.
    if (finished_sending(conn_of(c))) return route(c, req);
    req->phase = Request::READY;
    return MHD_YES;
  }

  // The end of the client's stream is already here, with nothing before it.
  static bool finished_sending(const Conn* conn) {
    if (!conn || conn->fd < 0) return false;
    char byte;
    return ::recv(conn->fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
  }

  MHD_Result route(MHD_Connection* c, Request* req) {
    RequestRecord& r = req->record;
    auto reply = [&](int status, const std::string& outcome, const std::string& body) {
      return answer(c, req, status, outcome, body);
    };
    if (r.path == UPLOAD_PATH) {
      std::string why;
      std::optional<Upload> u = parse_upload(r.query, &why);
      if (!u) return reply(MHD_HTTP_BAD_REQUEST, "refused: " + why, "refused: " + why + "\n");
      u->address = group_text(req->client.group);
      switch (owner->store_.store(*u, options.claims_per_address)) {
        case StoreResult::Stored: return reply(MHD_HTTP_OK, "stored", "ok\n");
        case StoreResult::Duplicate: return reply(MHD_HTTP_OK, "duplicate", "ok\n");
        case StoreResult::Empty: return reply(MHD_HTTP_OK, "empty", "ok\n");
        // The game takes any answer as uploaded; the page tells a player why it is not there.
        case StoreResult::Limited:
          return reply(MHD_HTTP_OK, "not kept: the client's claims in this table are better",
                       "ok (not kept: this address already holds " +
                           std::to_string(options.claims_per_address) + " better scores here)\n");
        case StoreResult::Failed: break;
      }
      return reply(MHD_HTTP_INTERNAL_SERVER_ERROR, "database error", "try again later\n");
    }
    int category = log_category(r.path);
    if (category >= 0) return reply(MHD_HTTP_OK, "served", owner->store_.log_text(category));
    if (r.path == "/" || r.path == "/index.html") {
      PageSettings settings;
      settings.verifying = owner->verifier_.running();
      settings.logo = web_logo_png_size > 0;
      settings.cpu_seconds = options.verify_cpu_seconds;
      const PageLanguage language =
          page_language(MHD_lookup_connection_value(c, MHD_GET_ARGUMENT_KIND, "lang"),
                        MHD_lookup_connection_value(c, MHD_HEADER_KIND, "Accept-Language"));
      std::string page = localize_page(render_page(owner->store_, settings), language);
      return answer(c, req, MHD_HTTP_OK, "served", page, "text/html; charset=utf-8",
                    {{"Content-Security-Policy",
                      "default-src 'none'; img-src 'self'; style-src 'unsafe-inline'; "
                      "base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
                     {"Content-Language", page_language_code(language)},
                     {"Vary", "Accept-Language"}});
    }
    if (r.path == "/logo.png" && web_logo_png_size > 0)
      return answer(c, req, MHD_HTTP_OK, "served",
                    std::string((const char*)web_logo_png, web_logo_png_size), "image/png",
                    {{"Cache-Control", "max-age=86400"}});
    long long number = replay_number(r.path);
    if (number > 0) {
      std::vector<uint8_t> bytes;
      if (owner->store_.replay_file(number, &bytes, nullptr))
        return answer(c, req, MHD_HTTP_OK, "served", std::string(bytes.begin(), bytes.end()),
                      "application/octet-stream",
                      {{"Content-Disposition",
                        "attachment; filename=\"quorvan4_" + std::to_string(number) + ".dat\""},
                       {"Cache-Control", "max-age=3600"}});
    }
    return reply(MHD_HTTP_NOT_FOUND, "not found", "not found\n");
  }

  // POST /replay?name=NAME, headers only: who may send, for whom, and whether the length is
  // a replay's.
  MHD_Result replay_start(MHD_Connection* c, Request* req, const std::vector<std::string>& lengths,
                          bool chunked) {
    RequestRecord& r = req->record;
    auto reply = [&](int status, const std::string& outcome, const std::string& body) {
      return answer(c, req, status, outcome, body, "text/plain; charset=utf-8");
    };
    if (!owner->verifier_.running())
      return reply(MHD_HTTP_NOT_FOUND, "not found", "this server takes no replays\n");
    if (lengths.empty() || chunked)
      return reply(MHD_HTTP_LENGTH_REQUIRED, "refused: no length", "send the length of the file\n");
    const std::string& length = lengths[0];
    char* end = nullptr;
    errno = 0;
    unsigned long long n = std::strtoull(length.c_str(), &end, 10);
    if (length.empty() || *end || errno || length[0] == '-' || length[0] == '+')
      return reply(MHD_HTTP_BAD_REQUEST, "refused: bad length", "bad length\n");
    const std::string need = "a replay file is " + std::to_string(q4::REPLAY_BYTES) + " bytes";
    if (n > (unsigned long long)q4::REPLAY_BYTES)
      return reply(MHD_HTTP_CONTENT_TOO_LARGE, "refused: too large", "refused: " + need + "\n");
    if (n != (unsigned long long)q4::REPLAY_BYTES)
      return reply(MHD_HTTP_BAD_REQUEST, "refused: wrong size", "refused: " + need + "\n");
    if (!replay_name(r.query, &req->name))
      return reply(MHD_HTTP_BAD_REQUEST, "refused: no name",
                   "refused: send the player's name with the replay (/replay?name=NAME, the "
                   "name-entry characters, 1 to 8)\n");
    if (!replays.take(req->client.group))
      return reply(MHD_HTTP_TOO_MANY_REQUESTS, "rate limited: replays", "too many replays, try again later\n");
    req->phase = Request::BODY;
    req->body.reserve(q4::REPLAY_BYTES);
    return MHD_YES;
  }

  // A verdict into the tables and into the answer, on the verifier's thread: the replay is
  // kept whether or not its sender still waits.
  void judged(Request* req, const Verification& v) {
    const q4::ReplayVerdict& d = v.verdict;
    char cpu[48];
    std::snprintf(cpu, sizeof cpu, " (%.1f s CPU)", v.cpu_seconds);
    auto set = [&](int status, const std::string& outcome, const std::string& body) {
      req->record.status = status;
      req->record.outcome = outcome;
      req->answer = body;
    };
    if (!v.judged) {
      // A replay cut off by a cap is refused; a server that cannot play is the server's fault.
      if (v.trouble.rfind("the playback", 0) == 0)
        return set(MHD_HTTP_UNPROCESSABLE_CONTENT, "refused: " + v.trouble + cpu, "refused: " + v.trouble + "\n");
      return set(MHD_HTTP_SERVICE_UNAVAILABLE, "cannot verify: " + v.trouble,
                 "the server cannot verify replays now, try again later\n");
    }
    if (d.status == q4::ReplayVerdict::UNPLAYABLE)
      return set(MHD_HTTP_SERVICE_UNAVAILABLE, "cannot verify: " + d.reason,
                 "the server cannot verify replays now, try again later\n");
    if (d.status != q4::ReplayVerdict::VERIFIED)
      return set(MHD_HTTP_UNPROCESSABLE_CONTENT, "refused: " + d.reason + cpu, "refused: " + d.reason + "\n");
    // A game that played nothing or scored nothing reproduces trivially and ranks nowhere.
    if (d.frames == 0 || d.score <= 0) {
      const std::string why = d.frames == 0 ? "the replay plays no frame" : "the replay scores nothing";
      return set(MHD_HTTP_UNPROCESSABLE_CONTENT, "refused: " + why + cpu, "refused: " + why + "\n");
    }

    VerifiedReplay kept;
    kept.category = d.category;
    kept.character = d.character;
    kept.score = d.score;
    kept.frames = d.frames;
    kept.state_hash = d.state_hash;
    kept.stage_reached = d.stage_reached;
    kept.name = req->name;
    char date[16];
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", d.year % 100, d.month, d.day);
    kept.date = date;
    std::memcpy(kept.stage_scores, d.stage_scores, sizeof kept.stage_scores);
    // The game never reads past its last frame: whatever the file carries there is not kept.
    const size_t used = (size_t)q4::REPLAY_FIRST_INPUT + d.frames;
    if (used < req->body.size()) std::fill(req->body.begin() + (long)used, req->body.end(), 0);
    char summary[280];
    std::snprintf(summary, sizeof summary,
                  "verified: pilot %d, category %d, score %d, %u frames, state hash %016llx\n"
                  "options: %s",
                  d.character, d.category, d.score, d.frames, (unsigned long long)d.state_hash,
                  q4::describe_options(d).c_str());
    switch (owner->store_.store_replay(kept, req->body, group_text(req->client.group))) {
      case StoreResult::Stored:
        return set(MHD_HTTP_OK, "verified, kept as replay " + std::to_string(kept.id) + " for " + kept.name + cpu,
                   std::string(summary) + "\nkept as replay " + std::to_string(kept.id) + " for " + kept.name + "\n");
      case StoreResult::Duplicate:
        return set(MHD_HTTP_OK, std::string("verified, already kept") + cpu, std::string(summary) + "\nalready kept\n");
      case StoreResult::Empty:
        return set(MHD_HTTP_OK, std::string("verified, below the kept replays") + cpu,
                   std::string(summary) + "\nnot kept: below the " + std::to_string(REPLAYS_KEPT) +
                       " best replays of its category\n");
      case StoreResult::Limited:
      case StoreResult::Failed: break;
    }
    set(MHD_HTTP_INTERNAL_SERVER_ERROR, "database error", "try again later\n");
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
    auto reply = [&](int status, const std::string& outcome, const std::string& body) {
      return answer(c, req, status, outcome, body, "text/plain; charset=utf-8");
    };

    if (req->phase == Request::BODY) {
      received(conn_of(c));
      req->unread_body = false;
      std::string why;
      if (!q4::replay_file_acceptable(req->body.data(), req->body.size(), &why))
        return reply(MHD_HTTP_BAD_REQUEST, "refused: " + why, "refused: " + why + "\n");
      char date[16];
      std::snprintf(date, sizeof date, "%02u/%02u/%02u", req->body[q4::REPLAY_YEAR] % 100u,
                    req->body[q4::REPLAY_MONTH] % 100u, req->body[q4::REPLAY_DAY] % 100u);
      if (!valid_date(date))
        return reply(MHD_HTTP_BAD_REQUEST, "refused: the header's date is no date",
                     "refused: the header's date is no date\n");
      // Suspended once queued and before the verifier can answer: the answer resumes it.
      bool queued = owner->verifier_.submit(
          req->body,
          [this, c, req](const Verification& v) {
            judged(req, v);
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
    const int status = req->record.status;
    const std::string outcome = req->record.outcome, body = req->answer;
    return reply(status, outcome, body);
  }
};

namespace {
void* on_uri(void*, const char* uri, MHD_Connection* c) {
  auto* r = new Request;
  r->uri = uri ? uri : "";
  if (Conn* conn = RankingServer::Impl::conn_of(c)) conn->request_open = true;
  return r;
}

void on_completed(void* cls, MHD_Connection* c, void** req_cls, MHD_RequestTerminationCode toe) {
  auto* impl = static_cast<RankingServer::Impl*>(cls);
  auto* req = static_cast<Request*>(*req_cls);
  Conn* conn = RankingServer::Impl::conn_of(c);
  if (req) {
    RequestRecord& r = req->record;
    if (r.client.empty()) r.client = conn ? conn->peer.text : "?";
    if (r.path.empty()) r.path = req->uri.substr(0, req->uri.find('?'));
    if (!r.status)
      r.outcome = conn && conn->deadline_hit
                      ? "dropped: not whole within " + std::to_string(impl->options.request_deadline_s) + " s"
                      : std::string("dropped: the client ended the request unfinished");
    impl->log_request(r, termination_text(toe));
  }
  delete req;
  *req_cls = nullptr;
  if (conn) {
    conn->request_open = false;
    impl->receive_again(conn);
  }
}

// Every connection is counted against its client (unless it is a trusted proxy's) and enters
// the deadline's list.
void on_connection(void* cls, MHD_Connection* c, void** socket_context, MHD_ConnectionNotificationCode code) {
  auto* impl = static_cast<RankingServer::Impl*>(cls);
  if (code == MHD_CONNECTION_NOTIFY_STARTED) {
    auto* conn = new Conn;
    const MHD_ConnectionInfo* fd = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
    conn->fd = fd ? fd->connect_fd : -1;
    const MHD_ConnectionInfo* a = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    std::optional<ClientAddress> peer = client_from_sockaddr(a ? a->client_addr : nullptr);
    conn->peer = peer ? *peer : ClientAddress{"?", {}, {}, false};
    if (!impl->trusted.contains(conn->peer)) {
      impl->connections.open(conn->peer.group, 0);
      conn->counted = true;
    }
    *socket_context = conn;
    std::lock_guard<std::mutex> g(impl->conn_lock);
    ++impl->open_connections;
    conn->since = Clock::now();
    conn->place = impl->receiving.insert(impl->receiving.end(), conn);
  } else if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
    auto* conn = static_cast<Conn*>(*socket_context);
    if (!conn) return;
    {
      std::lock_guard<std::mutex> g(impl->conn_lock);
      --impl->open_connections;
      if (conn->receiving) impl->receiving.erase(conn->place);
      conn->receiving = false;
    }
    if (conn->counted) impl->connections.close(conn->peer.group);
    // A connection ended by the deadline before any request line has no request to log.
    if (conn->deadline_hit && !conn->request_open)
      impl->log_line(RankingServer::Impl::utc_now() + " " + conn->peer.text + " - - - dropped: no request within " +
                     std::to_string(impl->options.request_deadline_s) + " s");
    delete conn;
    *socket_context = nullptr;
  }
}

// A client already at its number of connections is refused before anything is read.
MHD_Result on_accept(void* cls, const sockaddr* addr, socklen_t) {
  auto* impl = static_cast<RankingServer::Impl*>(cls);
  std::optional<ClientAddress> peer = client_from_sockaddr(addr);
  if (!peer || impl->trusted.contains(*peer)) return MHD_YES;
  const int limit = impl->options.connections_per_client;
  return limit <= 0 || impl->connections.count(peer->group) < limit ? MHD_YES : MHD_NO;
}

MHD_Result on_request(void* cls, MHD_Connection* c, const char*, const char* method, const char*,
                      const char* upload_data, size_t* upload_size, void** req_cls) {
  auto* impl = static_cast<RankingServer::Impl*>(cls);
  return impl->handle(c, method, upload_data, upload_size, static_cast<Request*>(*req_cls));
}

void on_library_error(void* cls, const char* fmt, va_list ap) {
  auto* impl = static_cast<RankingServer::Impl*>(cls);
  char text[512];
  std::vsnprintf(text, sizeof text, fmt, ap);
  std::string line = std::string("microhttpd: ") + text;
  while (!line.empty() && line.back() == '\n') line.pop_back();
  impl->log_line(line);
}
}  // namespace

RankingServer::RankingServer() : impl_(std::make_unique<Impl>()) { impl_->owner = this; }
RankingServer::~RankingServer() { stop(); }

void RankingServer::set_observer(std::function<void(const RequestRecord&)> observer) {
  std::lock_guard<std::mutex> g(impl_->observer_lock);
  impl_->observer = std::move(observer);
}

size_t RankingServer::clients_tracked() { return impl_->requests.tracked() + impl_->replays.tracked(); }

int RankingServer::connections_open() {
  std::lock_guard<std::mutex> g(impl_->conn_lock);
  return impl_->open_connections;
}

bool RankingServer::start(const ServerOptions& options, std::string* why) {
  impl_->options = options;
  impl_->trusted = TrustedProxies();
  for (const std::string& p : options.trusted_proxies)
    if (!impl_->trusted.add(p, why)) return false;
  impl_->requests.set(options.requests_per_minute, 60.0);
  impl_->replays.set(options.replays_per_hour, 3600.0);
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
  unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME;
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

  // Each connection is a descriptor: leave room for the database, the verifier and the log.
  unsigned limit = (unsigned)std::max(1, options.connection_limit);
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
    limit = (unsigned)std::max<long long>(16, std::min<long long>(limit, (long long)files.rlim_cur - 64));

  impl_->sweeping = true;
  impl_->sweeper = std::thread([this] { impl_->sweep(); });
  daemon_ = MHD_start_daemon(
      flags, (uint16_t)options.port, &on_accept, impl_.get(), &on_request, impl_.get(),
      MHD_OPTION_EXTERNAL_LOGGER, &on_library_error, impl_.get(),
      MHD_OPTION_SOCK_ADDR, (const sockaddr*)&addr,
      MHD_OPTION_THREAD_POOL_SIZE, (unsigned)std::max(1, options.threads),
      MHD_OPTION_CONNECTION_LIMIT, limit,
      MHD_OPTION_CONNECTION_TIMEOUT, (unsigned)options.idle_timeout_s,
      // A request line and headers larger than this are answered with an error by the
      // library before they reach the handler.
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, (size_t)16384,
      MHD_OPTION_URI_LOG_CALLBACK, &on_uri, nullptr,
      MHD_OPTION_NOTIFY_COMPLETED, &on_completed, impl_.get(),
      MHD_OPTION_NOTIFY_CONNECTION, &on_connection, impl_.get(),
      MHD_OPTION_LISTEN_BACKLOG_SIZE, (unsigned)1024,
      MHD_OPTION_LISTENING_ADDRESS_REUSE, (unsigned)1,
      MHD_OPTION_END);
  if (!daemon_) {
    if (why) *why = "cannot listen on " + options.address + ":" + std::to_string(options.port);
    stop();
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
  if (impl_->sweeper.joinable()) {
    {
      std::lock_guard<std::mutex> g(impl_->conn_lock);
      impl_->sweeping = false;
    }
    impl_->sweep_wake.notify_all();
    impl_->sweeper.join();
  }
}

}  // namespace q4srv
