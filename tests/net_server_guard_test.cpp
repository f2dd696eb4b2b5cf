// The ranking server facing the internet: clients grouped as players (an IPv6 /64 is one),
// proxies believed only when trusted, limits that cost the same however many clients there
// are, slow clients that cannot take the page away, floods that cannot wipe a table, and
// answers that always go out.
#include <curl/curl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "client_limits.h"
#include "net_test_support.h"
#include "ranking_server.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using q4srv::ClientAddress;

namespace {

// Builds a temporary directory path from the process id, the tag and a counter shared by every
// call in the process, then removes anything an earlier run left there. It does not create the
// directory. For example, the third call in process 1234 with tag "srv" gives q4guard_1234_srv2.
fs::path fresh_dir(const char* tag) {
  static int n = 0;
  auto d = fs::temp_directory_path() / ("q4guard_" + std::to_string(::getpid()) + "_" + tag + std::to_string(n++));
  fs::remove_all(d);
  return d;
}

// Any text that does not parse is recorded as a test failure, so a bad case is reported instead of
// two default addresses quietly comparing equal. A default ClientAddress is still returned so the
// caller can carry on.
ClientAddress address(const char* text) {
  std::optional<ClientAddress> a = q4srv::client_from_text(text);
  EXPECT_TRUE(a) << text;
  return a ? *a : ClientAddress{};
}

using Answer = q4test::HttpAnswer;
Answer get(const std::string& url, const std::string& forwarded = "") { return q4test::http_get(url, forwarded); }

// Builds the relative target of an upload: score, name, character 2, frame rate 60, date 26/12/13,
// the category and a trailing 0, joined by '&'. For example, upload(5, "F500") gives
// "save_quorvan4_v102.cgi?5&F500&2&60&26/12/13&1&0". The name is not percent-encoded, so callers
// pass only plain letters and digits.
std::string upload(int score, const std::string& name, int category = 1) {
  return "save_quorvan4_v102.cgi?" + std::to_string(score) + "&" + name + "&2&60&26/12/13&" +
         std::to_string(category) + "&0";
}

// A TCP connection to the server from a loopback address of the test's choice (all of
// 127.0.0.0/8 is this machine), non-blocking.
int connect_from(const std::string& source, int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  // Binding to a chosen 127.x.y.z source makes each test address a separate peer to the server,
  // while all traffic stays on this machine.
  inet_pton(AF_INET, source.c_str(), &from.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons((uint16_t)port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The bind has to come before connect to fix the source address. On any failure the socket is
  // closed and -1 returned, so callers must check for a negative descriptor.
  if (::bind(fd, (sockaddr*)&from, sizeof from) != 0 || ::connect(fd, (sockaddr*)&to, sizeof to) != 0) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, O_NONBLOCK);
  return fd;
}

// True once the server has ended the connection (end of stream or reset).
bool ended(int fd) {
  char buf[256];
  // This read consumes up to 256 bytes of whatever the server has sent, so it suits only
  // connections whose answer the test does not need.
  ssize_t n = ::recv(fd, buf, sizeof buf, 0);
  // Zero means an orderly close and any error other than EAGAIN/EWOULDBLOCK means a reset. EAGAIN
  // on a non-blocking socket means the connection is still open with nothing to read.
  return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

// Sends `request`, half-closes and reads the answer (its head and Content-Length bytes).
std::string ask_and_half_close(int port, const std::string& request) {
  int fd = connect_from("127.0.0.1", port);
  if (fd < 0) return "";
  ::fcntl(fd, F_SETFL, 0);
  timeval tv{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  ::shutdown(fd, SHUT_WR);
  std::string answer;
  char buf[4096];
  for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) {
    answer.append(buf, (size_t)n);
    // Reading stops once the head is complete and the body counted by Content-Length has arrived.
    // The check length < head makes sure the header is taken from the head, not the body. For
    // example, with "\r\n\r\n" at offset 100 and "Content-Length: 3", reading stops at 107 bytes.
    // Without that header the loop runs until the server closes or the timeout expires.
    size_t head = answer.find("\r\n\r\n"), length = answer.find("Content-Length: ");
    if (head != std::string::npos && length != std::string::npos && length < head &&
        answer.size() >= head + 4 + std::stoul(answer.substr(length + 16)))
      break;
  }
  ::close(fd);
  return answer;
}

// Returns everything up to the first CRLF. If there is no CRLF, the whole answer is returned, and
// an empty answer gives an empty line.
std::string status_line(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

}  // namespace

TEST(NetClients, AddressesGroupAsPlayers) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"2001:db8:1:2::1", "2001:db8:1:2:ffff:ffff:ffff:ffff", true},  // one /64, one household
      {"2001:db8:1:2::1", "2001:db8:1:3::1", false},
      {"203.0.113.7", "::ffff:203.0.113.7", true},  // IPv4 however it arrives
      {"203.0.113.7", "203.0.113.8", false},
      {"0.0.0.1", "::1", false},
      {"[2001:db8::5]:443", "2001:db8::9", true},
      {"198.51.100.4:5000", "198.51.100.4", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(address(c.a).group == address(c.b).group, c.same) << c.a << " " << c.b;
  EXPECT_EQ(q4srv::group_text(address("2001:db8:1:2:3:4:5:6").group), "2001:db8:1:2::/64");
  EXPECT_EQ(q4srv::group_text(address("::ffff:203.0.113.7").group), "203.0.113.7");
  // Every one of these must be rejected outright rather than mapped to some default client.
  for (const char* bad : {"", "x", "1.2.3", "1.2.3.4.5", "2001:db8::1::2", "unknown"})
    EXPECT_FALSE(q4srv::client_from_text(bad)) << bad;
}

TEST(NetClients, ForwardedForIsBelievedOnlyFromTrustedProxies) {
  q4srv::TrustedProxies trusted;
  ASSERT_TRUE(trusted.add("127.0.0.1", nullptr));
  ASSERT_TRUE(trusted.add("10.0.0.0/8", nullptr));
  ASSERT_TRUE(trusted.add("fd00::/8", nullptr));
  // The rejects cover prefixes longer than the family allows (33 for IPv4, 129 for IPv6), a
  // missing length after the slash, and text that is not an address.
  for (const char* bad : {"10.0.0.0/33", "nonsense", "10.0.0.0/", "::1/129"})
    EXPECT_FALSE(trusted.add(bad, nullptr)) << bad;
  struct Case {
    const char* peer;
    std::vector<std::string> forwarded;
    const char* client;
  } cases[] = {
      {"198.51.100.9", {"203.0.113.7"}, "198.51.100.9"},            // anyone else: ignored
      {"127.0.0.1", {"203.0.113.7"}, "203.0.113.7"},
      {"127.0.0.1", {"6.6.6.6, 203.0.113.7"}, "203.0.113.7"},       // what the client wrote is left
      {"127.0.0.1", {"203.0.113.7, 10.1.2.3"}, "203.0.113.7"},      // a second proxy of ours
      {"127.0.0.1", {"6.6.6.6", "203.0.113.7"}, "203.0.113.7"},     // two header lines
      {"127.0.0.1", {}, "127.0.0.1"},
      {"127.0.0.1", {"garbage"}, "127.0.0.1"},
      {"127.0.0.1", {"203.0.113.7, garbage"}, "127.0.0.1"},
      {"fd00::1", {"2001:db8::7"}, "2001:db8::7"},
      {"10.200.0.1", {"10.0.0.3"}, "10.200.0.1"},  // only proxies: the nearest stands
  };
  // The header is walked from the right: trusted hops are skipped and the first untrusted address
  // becomes the client, because anything left of it could be written by the client itself. An
  // unparsable entry reached on that walk falls back to the peer, as does an empty header. When
  // every hop is trusted, the peer stands.
  for (const Case& c : cases)
    EXPECT_EQ(q4srv::forwarded_client(address(c.peer), trusted, c.forwarded).text, c.client)
        << c.peer << " " << (c.forwarded.empty() ? "" : c.forwarded.back());
}

TEST(NetClients, BucketsForgetIdleClientsAsAWhole) {
  q4srv::RateTable table(2, 60.0);
  const auto t0 = q4srv::Clock::now();
  const auto a = address("203.0.113.7").group, b = address("2001:db8::1").group;
  // With a burst of 2 refilled over 60 s, one request comes back about every 30 s.
  EXPECT_TRUE(table.take(a, t0));
  EXPECT_TRUE(table.take(a, t0));
  EXPECT_FALSE(table.take(a, t0));
  EXPECT_TRUE(table.take(b, t0)) << "another client has its own bucket";
  EXPECT_TRUE(table.take(b, t0));
  // Bucket b was emptied at t0, and one second refills only 1/30 of a request. This address falls
  // in b's /64, so it is refused.
  EXPECT_FALSE(table.take(address("2001:db8::ffff").group, t0 + 1s)) << "the same /64";
  EXPECT_TRUE(table.take(a, t0 + 31s)) << "half a period gives back one request";
  EXPECT_FALSE(table.take(a, t0 + 31s));

  // A crowd of clients once: remembered for at most two periods, then gone together, and
  // one still at work keeps its bucket across the change of generation.
  for (uint32_t i = 0; i < 50000; ++i) {
    q4srv::AddressGroup g{0x0A000000u + i, false};
    table.take(g, t0 + 40s);
  }
  EXPECT_GE(table.tracked(), 50000u);
  EXPECT_TRUE(table.take(a, t0 + 61s));
  EXPECT_FALSE(table.take(a, t0 + 61s)) << "its bucket went on into the new generation";
  EXPECT_GE(table.tracked(), 50000u) << "seen in the last period: still remembered";
  // By t0+122s the crowd, last seen at 40 s, is two generation changes old and dropped. Only a and
  // b remain.
  EXPECT_TRUE(table.take(b, t0 + 122s));
  EXPECT_LE(table.tracked(), 2u) << "a period later the crowd is forgotten";
  // After this long gap both generations are cleared, so only the entry created by this take is
  // counted.
  EXPECT_TRUE(table.take(address("203.0.113.7").group, t0 + 400s));
  EXPECT_EQ(table.tracked(), 1u) << "after a long quiet time both generations go";
}

class GuardedServer : public ::testing::Test {
 protected:
  fs::path dir;
  // Each test gets its own store directory, removed again in TearDown.
  void SetUp() override { dir = fresh_dir("srv"); }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(GuardedServer, SlowClientsCannotTakeThePageAway) {
  q4srv::ServerOptions o;
  // A two-second limit on receiving a whole request is what ends connections that keep sending
  // single bytes.
  o.request_deadline_s = 2;
  q4test::LiveRankingServer live(dir, o);
  ASSERT_TRUE(live.started) << live.why;
  const int port = live.server.port();
  // 20 addresses with 14 connections each (under the 16 a client may hold), each sending one
  // header byte at a time: every byte would restart an idle timer.
  std::vector<int> slow;
  for (int a = 0; a < 20; ++a)
    for (int k = 0; k < 14; ++k) {
      int fd = connect_from("127.0.1." + std::to_string(a + 1), port);
      ASSERT_GE(fd, 0);
      slow.push_back(fd);
    }
  // The head has no closing blank line and is over 200 bytes long. Cycling through it by step
  // index means the request never completes.
  const std::string dribble = "GET / HTTP/1.1\r\nHost: ranking\r\nX-Slow: " + std::string(200, 'a');
  const auto start = std::chrono::steady_clock::now();
  std::vector<bool> open(slow.size(), true);
  size_t still_open = slow.size();
  Answer page_meanwhile;
  for (size_t step = 0; still_open > 0 && std::chrono::steady_clock::now() - start < 20s; ++step) {
    for (size_t i = 0; i < slow.size(); ++i) {
      if (!open[i]) continue;
      // A connection counts as gone once the server has ended it, or once a send to it fails.
      if (ended(slow[i]) || ::send(slow[i], &dribble[step % dribble.size()], 1, MSG_NOSIGNAL) < 0) {
        open[i] = false;
        --still_open;
      }
    }
    // Step 2 comes roughly 600 ms in, while the 280 slow connections should all still be open.
    if (step == 2) {
      page_meanwhile = get(live.base());
      EXPECT_GT(still_open, 200u) << "the slow clients were still there while the page loaded";
    }
    // One byte every 300 ms per connection would keep any per-byte idle timer alive indefinitely.
    std::this_thread::sleep_for(300ms);
  }
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(page_meanwhile.status, 200);
  EXPECT_NE(page_meanwhile.body.find("</html>"), std::string::npos);
  EXPECT_EQ(still_open, 0u) << "connections still dribbling after " << took << " s";
  for (int fd : slow) ::close(fd);
  // The server must still answer normally once the slow connections are gone.
  EXPECT_EQ(get(live.base()).status, 200);
}

TEST_F(GuardedServer, EachClientHoldsItsShareOfConnectionsOnly) {
  q4srv::ServerOptions o;
  o.connections_per_client = 4;
  q4test::LiveRankingServer live(dir, o);
  ASSERT_TRUE(live.started) << live.why;
  const int port = live.server.port();
  std::vector<int> held;
  for (int k = 0; k < 4; ++k) held.push_back(connect_from("127.0.2.1", port));
  // The pause gives the server time to accept and count the four held connections before the fifth
  // one arrives.
  std::this_thread::sleep_for(300ms);
  int extra = connect_from("127.0.2.1", port);
  ASSERT_GE(extra, 0);
  // Waits up to three seconds for the server to close the extra connection.
  pollfd p{extra, POLLIN, 0};
  ::poll(&p, 1, 3000);
  EXPECT_TRUE(ended(extra)) << "a fifth connection from the same client is closed at once";
  // A different loopback address has its own allowance of four, so it is served.
  int other = connect_from("127.0.2.2", port);
  const std::string request = "GET /quorvan4_v102_00.log HTTP/1.1\r\nHost: x\r\n\r\n";
  ::send(other, request.data(), request.size(), MSG_NOSIGNAL);
  ::fcntl(other, F_SETFL, 0);
  char buf[64] = {};
  EXPECT_GT(::recv(other, buf, sizeof buf - 1, 0), 0);
  // rfind with position 0 is a prefix test on the first bytes of the answer.
  EXPECT_EQ(std::string(buf).rfind("HTTP/1.1 200", 0), 0u) << buf;
  for (int fd : held) ::close(fd);
  ::close(extra);
  ::close(other);
}

TEST_F(GuardedServer, LimitsFollowThePlayerBehindATrustedProxyOnly) {
  q4srv::ServerOptions o;
  o.requests_per_minute = 3;
  o.trusted_proxies = {"127.0.0.1"};
  q4test::LiveRankingServer live(dir, o);
  ASSERT_TRUE(live.started) << live.why;
  const std::string log = live.base() + "quorvan4_v102_00.log";
  // Three addresses in one /64 use up that group's budget of three requests.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(get(log, "2001:db8:1:2::" + std::to_string(i + 1)).status, 200);
  EXPECT_EQ(get(log, "2001:db8:1:2::99").status, 429) << "one /64, one budget";
  EXPECT_EQ(get(log, "2001:db8:1:3::1").status, 200) << "the next /64 is another player";
  // Each of the 50 IPv4 addresses has its own bucket, so none of them is refused.
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(get(log, "198.51.100." + std::to_string(i)).status, 200) << "players do not share the proxy's budget";
  std::vector<q4srv::RequestRecord> seen = live.records();
  ASSERT_FALSE(seen.empty());
  // The request record holds the forwarded client, not the proxy.
  EXPECT_EQ(seen.back().client, "198.51.100.49");

  // A server that trusts another proxy ignores the header: the connecting address counts.
  q4srv::ServerOptions other = o;
  other.trusted_proxies = {"10.9.9.9"};
  q4test::LiveRankingServer strict(dir / "strict", other);
  ASSERT_TRUE(strict.started) << strict.why;
  const std::string log2 = strict.base() + "quorvan4_v102_00.log";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(get(log2, "198.51.100." + std::to_string(i)).status, 200);
  EXPECT_EQ(get(log2, "198.51.100.200").status, 429);
  EXPECT_EQ(strict.records().back().client, "127.0.0.1");
}

TEST_F(GuardedServer, ManyClientsCostTheSameBookkeeping) {
  q4srv::ServerOptions o;
  o.requests_per_minute = 120;
  o.trusted_proxies = {"127.0.0.1"};
  q4test::LiveRankingServer live(dir, o);
  ASSERT_TRUE(live.started) << live.why;
  // Every request from a new IPv6 address, all in a handful of /64s: a client with addresses
  // without end is still a handful of clients.
  const std::string log = live.base() + "quorvan4_v102_00.log";
  int refused = 0;
  for (int i = 0; i < 600; ++i) {
    char a[64];
    // The fourth group, i % 4, picks one of four /64s, and the later groups vary with i. For
    // example, i = 5 gives "2001:db8:0:1:9aab:5::1", which lies in 2001:db8:0:1::/64.
    std::snprintf(a, sizeof a, "2001:db8:0:%x:%x:%x::1", i % 4, i * 7919 % 65536, i);
    if (get(log, a).status == 429) ++refused;
  }
  EXPECT_LE(live.server.clients_tracked(), 4u);
  // The 600 requests split into 150 per /64, against an allowance of 120 each. If no refill
  // arrives during the loop, that is 30 refusals per group, 120 in all.
  EXPECT_EQ(refused, 600 - 4 * 120) << "four /64s, 120 requests each";
}

TEST_F(GuardedServer, OneClientsFloodCannotPushOthersOut) {
  q4srv::ServerOptions o;
  o.trusted_proxies = {"127.0.0.1"};
  q4test::LiveRankingServer live(dir, o);
  ASSERT_TRUE(live.started) << live.why;
  // Forty players, each from its own address, store scores 1000 to 40000 in table 1.
  for (int p = 0; p < 40; ++p)
    ASSERT_EQ(get(live.base() + upload(1000 * (p + 1), "P" + std::to_string(p)), "203.0.113." + std::to_string(p)).status, 200);
  const std::string before = live.server.store().log_text(1);
  // 100 uploads near the largest score, every one a new name, from one client: the game takes
  // any answer as uploaded, so each is answered 200.
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(get(live.base() + upload(2147483647 - i, "F" + std::to_string(i)), "198.51.100.66").status, 200);
  const std::string after = live.server.store().log_text(1);
  for (int p = 0; p < 40; ++p)
    EXPECT_NE(after.find(",P" + std::to_string(p) + ","), std::string::npos) << "P" << p << " was pushed out";
  // The flood holds its best three places, at the top; everyone else is still there below.
  EXPECT_EQ(after, "2147483647,F0,2,60,26/12/13\n2147483646,F1,2,60,26/12/13\n"
                   "2147483645,F2,2,60,26/12/13\n" + before);
  // A worse score from the same client is kept nowhere; a better one replaces its lowest.
  EXPECT_EQ(get(live.base() + upload(5, "F500"), "198.51.100.66").status, 200);
  EXPECT_EQ(live.server.store().log_text(1), after);
  // The upload is still answered 200; only the request record says why nothing was kept.
  EXPECT_EQ(live.records().back().outcome, "not kept: the client's claims in this table are better");
  // 2147483646 beats the client's lowest place (F2 at 2147483645), so F2 is replaced. Equal to F1,
  // it is listed after the older F1.
  EXPECT_EQ(get(live.base() + upload(2147483646, "F600"), "198.51.100.66").status, 200);
  EXPECT_EQ(live.server.store().log_text(1),
            "2147483647,F0,2,60,26/12/13\n2147483646,F1,2,60,26/12/13\n"
            "2147483646,F600,2,60,26/12/13\n" + before);
  // Other tables are the client's to share in as well.
  EXPECT_EQ(get(live.base() + upload(77, "F0", 2), "198.51.100.66").status, 200);
  // Table 2 is counted separately, so the same client and the same name are kept there.
  EXPECT_EQ(live.server.store().log_text(2), "77,F0,2,60,26/12/13\n");
}

TEST_F(GuardedServer, EveryAnswerGoesOutToAClientThatHalfCloses) {
  q4srv::ServerOptions o;
  // With this setting the test expects all 20 uploads from one address to be kept.
  o.claims_per_address = 0;
  q4test::LiveRankingServer live(dir, o);
  ASSERT_TRUE(live.started) << live.why;
  const int port = live.server.port();
  int answered = 0, stored_answers = 0;
  for (int i = 0; i < 60; ++i) {
    // i % 3 rotates among an upload, the table 1 log and the front page, 20 of each. Uploads use
    // distinct scores 100+i and names H0 to H59.
    const std::string target = i % 3 == 0   ? "/" + upload(100 + i, "H" + std::to_string(i))
                               : i % 3 == 1 ? std::string("/quorvan4_v102_01.log")
                                            : std::string("/");
    std::string a = ask_and_half_close(port, "GET " + target + " HTTP/1.1\r\nHost: ranking\r\n\r\n");
    if (status_line(a) == "HTTP/1.1 200 OK") ++answered;
    // An upload answer counts as stored only if it contains "ok\n".
    if (i % 3 == 0 && a.find("ok\n") != std::string::npos) ++stored_answers;
  }
  EXPECT_EQ(answered, 60);
  EXPECT_EQ(stored_answers, 20);
  EXPECT_EQ(live.server.store().count(1), 20);
}

TEST_F(GuardedServer, RequestsOfDoubtfulShapeAreRefused) {
  q4test::LiveRankingServer live(dir);
  ASSERT_TRUE(live.started) << live.why;
  const int port = live.server.port();
  const std::string target = "/" + upload(4242, "BODY");
  struct Case {
    const char* what;
    std::string request;
    const char* status;
  } cases[] = {
      {"a GET with a body", "GET " + target + " HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello", "HTTP/1.1 413"},
      {"a GET with chunks", "GET " + target + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", "HTTP/1.1 413"},
      {"two lengths", "GET " + target + " HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nContent-Length: 7\r\n\r\n", "HTTP/1.1 400"},
      {"a length and chunks", "POST /replay?name=A HTTP/1.1\r\nHost: x\r\nContent-Length: 216000\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "HTTP/1.1 400"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(status_line(ask_and_half_close(port, c.request)).substr(0, 12), c.status) << c.what;
  // All four targets upload to table 1, and none of them may reach the store.
  EXPECT_EQ(live.server.store().count(1), 0) << "nothing of them was stored";
  // An empty length is no body.
  EXPECT_EQ(status_line(ask_and_half_close(port, "GET " + target + " HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n")),
            "HTTP/1.1 200 OK");
}

TEST_F(GuardedServer, PagesKeepTheirConnection) {
  q4test::LiveRankingServer live(dir);
  ASSERT_TRUE(live.started) << live.why;
  CURL* c = curl_easy_init();
  std::string body;
  // collect_body appends each chunk to body.
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, q4test::collect_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  long connections = 0, total = 0;
  for (const char* path : {"", "logo.png", "quorvan4_v102_00.log", "", "replay/1.dat"}) {
    curl_easy_setopt(c, CURLOPT_URL, (live.base() + path).c_str());
    ASSERT_EQ(curl_easy_perform(c), CURLE_OK);
    // CURLINFO_NUM_CONNECTS counts the connections this transfer newly opened. A total of 1 means
    // the first request connected and the other four reused that connection.
    curl_easy_getinfo(c, CURLINFO_NUM_CONNECTS, &connections);
    total += connections;
  }
  curl_easy_cleanup(c);
  EXPECT_EQ(total, 1) << "five requests, one connection";
}
