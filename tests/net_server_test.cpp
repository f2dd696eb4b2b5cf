// The ranking server: what an upload may hold, how the tables merge and survive a restart,
// and hostile requests over HTTP that must leave every table as it was.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "net_test_support.h"
#include "ranking_server.h"
#include "ranking_store.h"
#include "records/ranking.h"

using q4srv::RankingStore;
using q4srv::StoreResult;
using q4srv::Upload;

namespace {

// Same scheme as in the guard tests: a unique path per process and call, with leftovers removed
// and the directory itself not created.
std::filesystem::path fresh_dir(const char* tag) {
  static int n = 0;
  auto d = std::filesystem::temp_directory_path() /
           ("q4net_" + std::to_string(::getpid()) + "_" + tag + std::to_string(n++));
  std::filesystem::remove_all(d);
  return d;
}

// Fixes frame rate 61 and date 09/03/05, which gives the ",61,09/03/05" tail of the expected log
// lines. Each line reads score, name, character, frame rate, date.
Upload up(int score, const char* name, int category = 0, int character = 1) {
  Upload u;
  u.score = score;
  u.name = name;
  u.character = character;
  u.frame_rate = 61;
  u.date = "09/03/05";
  u.category = category;
  return u;
}

// Reporting every byte as handled lets curl finish the transfer; returning fewer would make it
// abort.
size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

// Status of a GET of raw target bytes (curl sends the URL as given), -1 without an answer.
long status_of(const std::string& url) {
  CURL* c = curl_easy_init();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discard);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 10000L);
  // Tells curl not to use signals for its timeouts.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  long status = -1;
  // The status stays -1 on any transfer failure, including a connection that is cut off without an
  // answer.
  if (curl_easy_perform(c) == CURLE_OK) curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(c);
  return status;
}

}  // namespace

TEST(NetServerRules, NameBytesAreThoseTheGameStores) {
  // All 256 byte values are checked against the game's own rule.
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(q4srv::name_byte_allowed((unsigned char)c), q4::stored_name_char((unsigned char)c)) << c;
}

// The cases pin the seven fields: score 0 to 2147483647 with no sign or leading zero; a
// percent-decoded name of at most 8 bytes without comma, CR, LF, NUL or '+', empty only for score
// 0; character 0 to 5; frame rate 0 to 1000; a real YY/MM/DD date, empty only for score 0;
// category 0 to 8; and a last field of 0.
TEST(NetServerRules, UploadQueries) {
  struct Case {
    std::string query;
    bool accepted;
  } cases[] = {
      {"12345&ABC&2&61&09/03/05&1&0", true},
      {"0&&0&0&&8&0", true},
      {"2147483647&%3C%3D%3E%3F@_9&5&1000&99/12/31&8&0", true},
      {"1&Nanasi&0&0&00/01/01&0&0", true},
      {"1&ABCDEFGH&0&0&00/01/01&0&0", true},
      // names: separators, line breaks, spaces, too long, empty for a real score
      {"5&A%2CB&1&60&09/01/02&1&0", false},
      {"5&A,B&1&60&09/01/02&1&0", false},
      {"5&A%0AB&1&60&09/01/02&1&0", false},
      {"5&A%0D&1&60&09/01/02&1&0", false},
      {"5&A+B&1&60&09/01/02&1&0", false},
      {"5&A%00B&1&60&09/01/02&1&0", false},
      {"5&ABCDEFGHI&1&60&09/01/02&1&0", false},
      {"5&&1&60&09/01/02&1&0", false},
      {"0&A%2CB&0&0&&1&0", false},
      {"5&A%2&1&60&09/01/02&1&0", false},
      {"5&A%G1&1&60&09/01/02&1&0", false},
      // numbers: range, sign, leading zeros, non-digits
      {"99999999999&AB&1&60&09/01/02&1&0", false},
      {"2147483648&AB&1&60&09/01/02&1&0", false},
      {"-5&AB&1&60&09/01/02&1&0", false},
      {"+5&AB&1&60&09/01/02&1&0", false},
      {"05&AB&1&60&09/01/02&1&0", false},
      {"5x&AB&1&60&09/01/02&1&0", false},
      {"&AB&1&60&09/01/02&1&0", false},
      {"5&AB&6&60&09/01/02&1&0", false},
      {"5&AB&1&1001&09/01/02&1&0", false},
      {"5&AB&1&60&09/01/02&9&0", false},
      {"5&AB&1&60&09/01/02&-1&0", false},
      {"5&AB&1&60&09/01/02&1&1", false},
      // dates
      {"5&AB&1&60&09/13/02&1&0", false},
      {"5&AB&1&60&09/00/02&1&0", false},
      {"5&AB&1&60&9/1/2&1&0", false},
      {"5&AB&1&60&09-01-02&1&0", false},
      {"5&AB&1&60&09/01/02%0D&1&0", false},
      {"5&AB&1&60&&1&0", false},
      {"5&AB&1&60&26/02/31&1&0", false},
      {"5&AB&1&60&26/04/31&1&0", false},
      {"5&AB&1&60&25/02/29&1&0", false},
      {"5&AB&1&60&24/02/29&1&0", true},
      {"5&AB&1&60&26/12/31&1&0", true},
      // shape
      {"5&AB&1&60&09/01/02&1", false},
      {"5&AB&1&60&09/01/02&1&0&0", false},
      {"", false},
      {std::string(300, '1'), false},
  };
  for (const Case& c : cases) {
    std::string why;
    // The reason for a rejection is printed alongside any failed case.
    EXPECT_EQ(q4srv::parse_upload(c.query, &why).has_value(), c.accepted) << c.query << " " << why;
  }
  auto u = q4srv::parse_upload("800&%3C%3D%3E%3F@_9&4&59&10/12/31&5&0", nullptr);
  ASSERT_TRUE(u);
  // %3C%3D%3E%3F decodes to "<=>?", which gives a seven-byte name.
  EXPECT_EQ(u->name, "<=>?@_9");
  EXPECT_EQ(u->score, 800);
  EXPECT_EQ(u->character, 4);
  EXPECT_EQ(u->frame_rate, 59);
  EXPECT_EQ(u->date, "10/12/31");
  EXPECT_EQ(u->category, 5);
}

TEST(NetServerRules, Paths) {
  EXPECT_EQ(q4srv::log_category("/quorvan4_v102_00.log"), 0);
  EXPECT_EQ(q4srv::log_category("/quorvan4_v102_08.log"), 8);
  // Only the exact two-digit names 00 to 08 with a leading slash map to a table; anything else
  // gives -1.
  for (const char* bad : {"/quorvan4_v102_09.log", "/quorvan4_v102_0.log", "/quorvan4_v102_008.log",
                          "/../quorvan4_v102_01.log", "/quorvan4_v102_01.logx", "/"})
    EXPECT_EQ(q4srv::log_category(bad), -1) << bad;
}

// Higher scores come first, and equal scores keep their storing order. Repeating an identical
// entry gives Duplicate, while a different character makes a new entry. Score 0 with an empty name
// gives Empty and stores nothing.
TEST(NetServerStore, MergesBestFirstEqualAfterOlderOncePerEntry) {
  auto dir = fresh_dir("merge");
  RankingStore s;
  ASSERT_TRUE(s.open(dir.string(), nullptr));
  EXPECT_EQ(s.store(up(500, "A")), StoreResult::Stored);
  EXPECT_EQ(s.store(up(700, "B")), StoreResult::Stored);
  EXPECT_EQ(s.store(up(500, "C")), StoreResult::Stored);
  EXPECT_EQ(s.store(up(500, "A")), StoreResult::Duplicate);
  EXPECT_EQ(s.store(up(500, "A", 0, 2)), StoreResult::Stored) << "another pilot is another entry";
  EXPECT_EQ(s.store(up(0, "")), StoreResult::Empty);
  EXPECT_EQ(s.store(up(900, "X", 3)), StoreResult::Stored);
  EXPECT_EQ(s.log_text(0),
            "700,B,1,61,09/03/05\n500,A,1,61,09/03/05\n500,C,1,61,09/03/05\n500,A,2,61,09/03/05\n");
  EXPECT_EQ(s.log_text(3), "900,X,1,61,09/03/05\n");
  std::filesystem::remove_all(dir);
}

TEST(NetServerStore, KeepsTheBestHundredAndSurvivesARestart) {
  auto dir = fresh_dir("hundred");
  std::string before;
  {
    RankingStore s;
    ASSERT_TRUE(s.open(dir.string(), nullptr));
    // Because 151 is prime, i*7 % 151 for i from 1 to 150 visits every score from 1 to 150 once,
    // in scrambled order. The best hundred are 51 to 150, so the last place is 51.
    for (int i = 1; i <= 150; ++i) s.store(up(i * 7 % 151, ("N" + std::to_string(i)).c_str(), 2));
    EXPECT_EQ(s.count(2), 100);
    // A score equal to the last place comes after it and falls off.
    int last = 51;
    // LATE ties the existing 51 and goes after it as the 101st entry, so it falls off even though
    // the result is Stored.
    EXPECT_EQ(s.store(up(last, "LATE", 2)), StoreResult::Stored);
    EXPECT_EQ(s.log_text(2).find("LATE"), std::string::npos);
    EXPECT_EQ(s.count(2), 100);
    before = s.log_text(2);
    ASSERT_EQ(std::count(before.begin(), before.end(), '\n'), 100);
    EXPECT_EQ(before.rfind("150,", 0), 0u);
    EXPECT_NE(before.find("\n51,"), std::string::npos);
  }
  RankingStore again;
  // Reopening the same directory must reproduce the table byte for byte.
  ASSERT_TRUE(again.open(dir.string(), nullptr));
  EXPECT_EQ(again.log_text(2), before);
  std::filesystem::remove_all(dir);
}

TEST(NetServerHttp, HostileRequestsAreRefusedAndLeaveTheTablesIntact) {
  auto dir = fresh_dir("hostile");
  q4test::LiveRankingServer live(dir);
  ASSERT_TRUE(live.started) << live.why;
  const std::string script = live.base() + "save_quorvan4_v102.cgi?";
  // One entry is stored in each of tables 0 to 8, so any change by the hostile requests would show
  // up.
  for (int c = 0; c < 9; ++c)
    ASSERT_EQ(status_of(script + std::to_string(1000 + c) + "&KEEP&1&60&09/01/02&" + std::to_string(c) + "&0"), 200);
  const std::vector<std::string> logs = live.all_logs();

  struct Case {
    std::string target;
    long status;
  } cases[] = {
      {"save_quorvan4_v102.cgi?5000&A%2CB&1&60&09/01/02&1&0", 400},
      {"save_quorvan4_v102.cgi?5000&A,B&1&60&09/01/02&1&0", 400},
      {"save_quorvan4_v102.cgi?5000&A%0A9999,EVIL,1,1,09/01/01&1&60&09/01/02&1&0", 400},
      {"save_quorvan4_v102.cgi?5000&AB&1&60&09/01/02%0A9999,EVIL&1&0", 400},
      {"save_quorvan4_v102.cgi?99999999999999999999&AB&1&60&09/01/02&1&0", 400},
      {"save_quorvan4_v102.cgi?5000&AB&1&60&09/01/02&9&0", 400},
      {"save_quorvan4_v102.cgi?5000&AB&1&60&09/01/02&1&0&5000&CD&1&60&09/01/02&1&0", 400},
      {"save_quorvan4_v102.cgi?5000&AB&1&60&09/01/02&1&0" + std::string(1 << 20, '1'), 414},
      {"save_quorvan4_v102.cgi?" + std::string(1000, 'A'), 400},
      {"quorvan4_v102_09.log", 404},
      {"../ranking.sqlite3", 404},
      {"ranking.sqlite3", 404},
  };
  for (const Case& c : cases) {
    long got = status_of(live.base() + c.target);
    // A request too large for the server may also be cut off without an answer.
    if (c.status == 414) EXPECT_TRUE(got == 414 || got == 431 || got == -1) << got;
    else EXPECT_EQ(got, c.status) << c.target.substr(0, 120);
  }
  EXPECT_EQ(live.all_logs(), logs);
  // Every table still holds exactly its one seeded entry.
  for (int c = 0; c < 9; ++c) EXPECT_EQ(live.server.store().count(c), 1);
  std::filesystem::remove_all(dir);
}

TEST(NetServerHttp, RequestsPerClientAreLimited) {
  auto dir = fresh_dir("rate");
  q4test::LiveRankingServer live(dir, /*requests_per_minute=*/5);
  ASSERT_TRUE(live.started) << live.why;
  const std::string base = live.base();
  // Five log reads spend the whole budget of five.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(status_of(base + "quorvan4_v102_00.log"), 200) << i;
  // The sixth request, although a valid upload, is refused before it reaches the store.
  EXPECT_EQ(status_of(base + "save_quorvan4_v102.cgi?7&AB&1&60&09/01/02&0&0"), 429);
  EXPECT_EQ(live.server.store().log_text(0), "") << "a refused upload is stored nowhere";
  std::filesystem::remove_all(dir);
}

TEST(NetServerHttp, OnlyGetAndHead) {
  auto dir = fresh_dir("method");
  q4test::LiveRankingServer live(dir);
  ASSERT_TRUE(live.started) << live.why;
  CURL* c = curl_easy_init();
  std::string url = live.base() + "save_quorvan4_v102.cgi?7&AB&1&60&09/01/02&0&0";
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // Setting POSTFIELDS makes curl send a POST. The query holds a valid upload, which must still
  // not be stored.
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, "x=1");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discard);
  ASSERT_EQ(curl_easy_perform(c), CURLE_OK);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(c);
  EXPECT_EQ(status, 405);
  EXPECT_EQ(live.server.store().log_text(0), "");
  std::filesystem::remove_all(dir);
}
