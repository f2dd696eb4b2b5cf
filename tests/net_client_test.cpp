// The game's network ranking client driven against the real ranking server on loopback, and
// against bare sockets that misbehave.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "screens/menu.h"
#include "net_test_support.h"
#include "records/net_ranking_client.h"
#include "records/ranking.h"
#include "records/save_files.h"
#include "screens/ranking_screens.h"
#include "test_support.h"

using namespace q4;

namespace {

// Builds one ranking entry from literal fields; name and date are copied with strncpy bounded by
// RANK_NAME_MAX, and every string passed in these tests is short.
RankingEntry make_entry(int score, const char* name, int character, int frame_rate, const char* date) {
  RankingEntry e;
  e.score = score;
  std::strncpy(e.name, name, RANK_NAME_MAX);
  e.character = character;
  e.frame_rate = frame_rate;
  std::strncpy(e.date, date, RANK_NAME_MAX);
  return e;
}

// Shares the global net_ranking, net_timeouts, hooks and headless counters across tests. SetUp
// empties the ranking and restores default timeouts. TearDown clears the server address and the
// upload, download and frame hooks, so no later test reaches a server or a hook from an earlier
// one.
class NetClient : public q4test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // The menu test presses key_config[0] and key_config[1] as decide and cancel, so the bindings
    // are reset to their defaults first.
    default_keys();
    ranking_clear(net_ranking);
    net_timeouts = NetTimeouts{};
    // Zeroes the flip counter so flips() counts only the frames this test presents.
    headless::reset_counters();
  }
  void TearDown() override {
    net_timeouts = NetTimeouts{};
    net_ranking.server_address.clear();
    ranking_upload_hook = nullptr;
    ranking_download_hook = nullptr;
    headless::set_frame_hook(nullptr);
    HeadlessTest::TearDown();
  }
  // Frames presented since the last reset. A message shown for N frames adds N, so the expected
  // counts below are message lengths.
  long flips() { return headless::counters().flips; }
};

}  // namespace

// Letters, digits, '/', '_', '@' and ':' pass unchanged; every other byte, including high bytes,
// becomes '%' plus two uppercase hex digits.
TEST(NetQuery, ValuesAreEscapedOnlyWhereAUrlNeedsIt) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"ABC", "ABC"},           {"09/03/05", "09/03/05"}, {"A_9", "A_9"},
      {"Nanasi", "Nanasi"},     {"AB@:", "AB@:"},         {"<=>?", "%3C%3D%3E%3F"},
      {";", "%3B"},             {"A&B", "A%26B"},         {"A B+%#", "A%20B%2B%25%23"},
      {"\n\r,", "%0A%0D%2C"},   {"\xFF", "%FF"},          {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(query_escape(c.in), c.out) << c.in;
}

// The query sends only place 0 of a category, as score&name&character&frame_rate&date&category&0.
// An empty place gives zeros and empty text, for example "0&&0&0&&3&0" for category 3.
TEST(NetQuery, PlaceOneOfTheCategoryInOrder) {
  RankingTable t;
  ranking_clear(t);
  for (int c = 0; c < RANK_CATEGORIES; ++c)
    EXPECT_EQ(upload_query(t, c), "0&&0&0&&" + std::to_string(c) + "&0");
  set_ranking_entry(t, 0, 1, make_entry(12345, "ABC", 2, 61, "09/03/05"));
  // A place-1 entry must not appear in the category-1 query.
  set_ranking_entry(t, 1, 1, make_entry(100, "ZZZ", 3, 60, "09/03/04"));
  EXPECT_EQ(upload_query(t, 1), "12345&ABC&2&61&09/03/05&1&0");
  // The largest int is sent in full, and only the name is escaped: '<', '?', '=' and '>' become
  // hex, while '@' stays.
  set_ranking_entry(t, 0, 8, make_entry(2147483647, "<?=@>", 5, 999, "99/12/31"));
  EXPECT_EQ(upload_query(t, 8), "2147483647&%3C%3F%3D@%3E&5&999&99/12/31&8&0");
}

TEST(NetParse, LogTextRules) {
  struct Case {
    const char* text;
    int place;
    int score, character, frame_rate;
    const char* name;
    const char* date;
  } cases[] = {
      {"500,AB,1,60,09/01/02\n", 0, 500, 1, 60, "AB", "09/01/02"},
      {"500,AB,1,60,09/01/02\n", 1, 0, 0, 0, "", ""},
      // atol: blanks and a sign, digits up to the first other byte, 0 without digits
      {" -12x,N,+3,7z,D\n", 0, -12, 3, 7, "N", "D"},
      {"abc,N,x,,D\n", 0, 0, 0, 0, "N", "D"},
      // beyond 32 bits stops at the end of the range instead of wrapping
      {"99999999999,N,1,1,D\n", 0, 2147483647, 1, 1, "N", "D"},
      // names and dates cut to 8; a carriage return stays in the date
      {"1,ABCDEFGHIJ,1,1,09/01/02\r\n", 0, 1, 1, 1, "ABCDEFGH", "09/01/02"},
      {"1,A,1,1,9/1/2\r\n", 0, 1, 1, 1, "A", "9/1/2\r"},
      // a missing separator takes the rest, and the lines after are empty
      {"7,NAME", 0, 7, 0, 0, "NAME", ""},
      {"1,A,1,1,D\n2,B", 1, 2, 0, 0, "B", ""},
      {"1,A,1,1,D\n2,B", 2, 0, 0, 0, "", ""},
      // a line with too many fields puts its tail into the date
      {"1,A,2,3,D,E,F\n4,B,1,1,X\n", 0, 1, 2, 3, "A", "D,E,F"},
      {"1,A,2,3,D,E,F\n4,B,1,1,X\n", 1, 4, 1, 1, "B", "X"},
      // an error page is parsed as a table: no digits, no place
      {"<html>404</html>", 0, 0, 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    RankingTable t;
    ranking_clear(t);
    // Each case parses into category 4 of a cleared table, so any field the text does not fill
    // reads as 0 or empty.
    parse_ranking_text(c.text, t, 4);
    RankingEntry e = ranking_entry(t, c.place, 4);
    SCOPED_TRACE(std::string(c.text) + " place " + std::to_string(c.place));
    EXPECT_EQ(e.score, c.score);
    EXPECT_EQ(e.character, c.character);
    EXPECT_EQ(e.frame_rate, c.frame_rate);
    EXPECT_STREQ(e.name, c.name);
    EXPECT_STREQ(e.date, c.date);
  }
}

// 120 lines arrive, but only the first 100 are stored.
TEST(NetParse, HundredLinesAtMostAndOtherCategoriesUntouched) {
  std::string text;
  for (int i = 0; i < 120; ++i) text += std::to_string(1000 - i) + ",P,1,60,09/01/02\n";
  RankingTable t;
  ranking_clear(t);
  set_ranking_entry(t, 0, 2, make_entry(77, "KEEP", 1, 1, "01/01/01"));
  parse_ranking_text(text.c_str(), t, 3);
  EXPECT_EQ(t.rows[99].score[3], 901);
  // Parsing category 3 must leave the category-2 entry set beforehand intact.
  EXPECT_EQ(ranking_entry(t, 0, 2).score, 77);
  EXPECT_STREQ(ranking_entry(t, 0, 2).name, "KEEP");
}

// ---- against the real server ----

TEST_F(NetClient, EmptyRankingSendsNineEmptyQueriesAndCompletes) {
  // Starts the real ranking server on loopback, with its data under the test's root.
  q4test::LiveRankingServer live(root / "server");
  ASSERT_TRUE(live.started) << live.why;
  net_ranking.server_address = live.base();
  // The return value counts categories that got an answer, so 9 means every category was sent.
  EXPECT_EQ(upload_high_scores(net_ranking), 9);
  std::vector<std::string> want;
  for (int n = 0; n < 9; ++n) want.push_back("0&&0&0&&" + std::to_string(n) + "&0");
  EXPECT_EQ(live.upload_queries(), want);
  EXPECT_EQ(flips(), 1 + 60) << "the connecting frame, then the completion message";
  for (const std::string& log : live.all_logs()) EXPECT_EQ(log, "") << "empty places are not stored";
}

TEST_F(NetClient, EntriesAreSentAsStoredAndReachTheServerTables) {
  q4test::LiveRankingServer live(root / "server");
  ASSERT_TRUE(live.started) << live.why;
  net_ranking.server_address = live.base();
  set_ranking_entry(net_ranking.ranking_table, 0, 1, make_entry(12345, "ABC", 2, 61, "09/03/05"));
  set_ranking_entry(net_ranking.ranking_table, 0, 5, make_entry(800, "<=>?@_9", 4, 59, "10/12/31"));
  set_ranking_entry(net_ranking.ranking_table, 0, 7, make_entry(3, "Nanasi", 0, 61, "10/01/01"));
  ASSERT_EQ(upload_high_scores(net_ranking), 9);

  std::vector<std::string> q = live.upload_queries();
  ASSERT_EQ(q.size(), 9u);
  EXPECT_EQ(q[1], "12345&ABC&2&61&09/03/05&1&0");
  EXPECT_EQ(q[5], "800&%3C%3D%3E%3F@_9&4&59&10/12/31&5&0");
  std::vector<std::string> logs = live.all_logs();
  EXPECT_EQ(logs[1], "12345,ABC,2,61,09/03/05\n");
  EXPECT_EQ(logs[5], "800,<=>?@_9,4,59,10/12/31\n");
  EXPECT_EQ(logs[7], "3,Nanasi,0,61,10/01/01\n");

  // The same upload again stores nothing new.
  ASSERT_EQ(upload_high_scores(net_ranking), 9);
  // Sending identical entries again leaves every server log byte for byte the same.
  EXPECT_EQ(live.all_logs(), logs);
}

// A download replaces every place of its category: places past the log's last line become empty
// instead of keeping old values.
TEST_F(NetClient, OneLineGivesOneShownPlaceAndNinetyNineEmpty) {
  q4test::LiveRankingServer live(root / "server");
  ASSERT_TRUE(live.started) << live.why;
  net_ranking.server_address = live.base();
  set_ranking_entry(net_ranking.ranking_table, 0, 4, make_entry(500, "AB", 1, 60, "09/01/02"));
  ASSERT_EQ(upload_high_scores(net_ranking), 9);
  ASSERT_EQ(live.all_logs()[4], "500,AB,1,60,09/01/02\n");

  // Leftovers of an earlier download must not survive.
  RankingTable table;
  ranking_clear(table);
  // Fills all places of category 4 with stale scores, so any place the download does not overwrite
  // would show up in the count below.
  for (int p = 0; p < RANK_PLACES; ++p) set_ranking_entry(table, p, 4, make_entry(9000 - p, "OLD", 1, 1, "01/01/01"));
  set_ranking_entry(table, 0, 6, make_entry(42, "OTHER", 1, 1, "01/01/01"));
  headless::reset_counters();
  ASSERT_EQ(download_ranking(net_ranking, table, 4), 0);
  EXPECT_EQ(flips(), 0) << "no message on success";
  RankingEntry first = ranking_entry(table, 0, 4);
  EXPECT_EQ(first.score, 500);
  EXPECT_STREQ(first.name, "AB");
  EXPECT_EQ(first.character, 1);
  EXPECT_EQ(first.frame_rate, 60);
  EXPECT_STREQ(first.date, "09/01/02");
  int shown = 0;
  // Only place 0 should end with a positive score; the other 99 stale entries must have been
  // cleared to 0.
  for (int p = 0; p < RANK_PLACES; ++p) shown += table.rows[p].score[4] > 0;
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(ranking_entry(table, 0, 6).score, 42) << "other categories are not touched";

  auto r = live.records().back();
  // Downloads fetch the category's log file by path, with the category as two digits and no query.
  EXPECT_EQ(r.path, "/quorvan4_v102_04.log");
  EXPECT_EQ(r.query, "");
}

TEST_F(NetClient, MenuDownloadsAndTitleUploadGoThroughTheHooks) {
  q4test::LiveRankingServer live(root / "server");
  ASSERT_TRUE(live.started) << live.why;
  net_ranking.server_address = live.base();
  // TearDown resets ranking_upload_hook and ranking_download_hook, so this test can install the
  // net versions without affecting others.
  install_net_ranking();
  set_ranking_entry(net_ranking.ranking_table, 0, 1, make_entry(777, "HOOK", 3, 61, "09/03/05"));
  upload_screen(game_menu);
  ASSERT_EQ(live.upload_queries().size(), 9u);

  // Ranking menu: item 2 (net ranking, category 1), decide; the list leaves on decide; cancel.
  ranking_clear(downloaded_table);
  headless::reset_counters();
  // Scripts the pad by frame number: two downs reach menu item 2, decide at 9 opens the list,
  // decide at 40 leaves it, and cancel at 60 leaves the menu. Past 3000 frames it throws, ending a
  // menu that never returns.
  headless::set_frame_hook([](long flip) {
    if (flip > 3000) throw std::runtime_error("screen never ended");
    int mask = 0;
    if (flip == 5 || flip == 7) mask = PAD_DOWN;
    if (flip == 9 || flip == 40) mask = key_config[0];
    if (flip == 60) mask = key_config[1];
    headless::set_input(mask);
  });
  ranking_menu(net_ranking);
  EXPECT_EQ(ranking_entry(downloaded_table, 0, 1).score, 777);
  EXPECT_STREQ(ranking_entry(downloaded_table, 0, 1).name, "HOOK");
  EXPECT_EQ(live.records().back().path, "/quorvan4_v102_01.log");
}

// ---- servers that fail ----

TEST_F(NetClient, FailureOnCategoryThreeStopsTheUpload) {
  // Requests 0 to 2 get an empty 200 answer, and the fourth gets no answer at all, so category 3
  // is the first to fail.
  q4test::RawServer raw([](int index, const std::string&) {
    return index < 3 ? std::string(q4test::HTTP_OK_EMPTY) : std::string();
  });
  net_ranking.server_address = raw.base();
  // 3 is the number of categories that succeeded before the failure.
  EXPECT_EQ(upload_high_scores(net_ranking), 3);
  std::vector<std::string> seen = raw.requests();
  ASSERT_EQ(seen.size(), 4u) << "categories 4..8 are not sent";
  EXPECT_NE(seen[3].find("&3&0 HTTP/1.1"), std::string::npos) << seen[3];
  EXPECT_EQ(flips(), 1 + 30) << "the failure message only, no completion";
}

TEST_F(NetClient, RequestsBypassCachesAndNameTheirAgent) {
  q4test::RawServer raw([](int, const std::string&) {
    return std::string("HTTP/1.1 200 OK\r\nContent-Length: 21\r\nConnection: close\r\n\r\n") +
           "500,AB,1,60,09/01/02\n";
  });
  net_ranking.server_address = raw.base();
  ASSERT_EQ(http_get_script(net_ranking, "1&A&0&0&09/01/01&0&0"), 0);
  RankingTable t;
  ASSERT_EQ(download_ranking(net_ranking, t, 2), 0);
  std::vector<std::string> seen = raw.requests();
  ASSERT_EQ(seen.size(), 2u);
  // rfind(..., 0) == 0 checks that the request starts with this exact request line.
  EXPECT_EQ(seen[0].rfind("GET /save_quorvan4_v102.cgi?1&A&0&0&09/01/01&0&0 HTTP/1.1\r\n", 0), 0u)
      << seen[0];
  EXPECT_EQ(seen[1].rfind("GET /quorvan4_v102_02.log HTTP/1.1\r\n", 0), 0u) << seen[1];
  // Uploads and downloads name different agents.
  EXPECT_NE(seen[0].find("User-Agent: data_up_down_test\r\n"), std::string::npos);
  EXPECT_NE(seen[1].find("User-Agent: quorvan_04_100\r\n"), std::string::npos);
  for (const std::string& s : seen) {
    EXPECT_NE(s.find("Cache-Control: no-cache\r\n"), std::string::npos) << s;
    EXPECT_NE(s.find("Pragma: no-cache\r\n"), std::string::npos) << s;
  }
}

// Any HTTP answer counts as success, whatever its status. The body "not found" then parses as a
// table with no digits.
TEST_F(NetClient, AnErrorPageStillCountsAsAnUploadAndDownloadsNoPlace) {
  q4test::RawServer raw([](int, const std::string&) {
    return std::string("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
  });
  net_ranking.server_address = raw.base();
  EXPECT_EQ(upload_high_scores(net_ranking), 9);
  RankingTable t;
  ranking_clear(t);
  set_ranking_entry(t, 3, 0, make_entry(5, "X", 1, 1, "01/01/01"));
  EXPECT_EQ(download_ranking(net_ranking, t, 0), 0);
  // The place-3 score set before the download is cleared too.
  for (int p = 0; p < RANK_PLACES; ++p) EXPECT_EQ(t.rows[p].score[0], 0);
}

TEST_F(NetClient, DownloadKeepsAtMost8191Bytes) {
  // Lines of 100 bytes: 81 whole lines, then 91 bytes of the 82nd, then nothing.
  std::string body;
  for (int i = 0; i < 100; ++i) {
    char line[128];
    std::snprintf(line, sizeof line, "%010d,AB,1,60,09/01/02%72s\n", 2000000 - i, "");
    body += line;
  }
  ASSERT_EQ(body.size(), 10000u);
  q4test::RawServer raw([body](int, const std::string&) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
  });
  net_ranking.server_address = raw.base();
  RankingTable t;
  ASSERT_EQ(download_ranking(net_ranking, t, 0), 0);
  // Row 81 is the cut 82nd line. Its date keeps its 8 bytes because the cut falls in the trailing
  // spaces.
  EXPECT_EQ(t.rows[81].score[0], 2000000 - 81);
  EXPECT_STREQ(t.rows[81].date[0], "09/01/02");
  EXPECT_EQ(t.rows[82].score[0], 0);
}

TEST_F(NetClient, SilentServerTimesOutWithTheFailureMessage) {
  q4test::RawServer silent(nullptr, /*silent=*/true);
  net_ranking.server_address = silent.base();
  // Both limits are 1000, which the comment below treats as one second each.
  net_timeouts = NetTimeouts{1000, 1000};
  auto t0 = std::chrono::steady_clock::now();
  // Upload stops at the first category that times out, so 0 categories count.
  EXPECT_EQ(upload_high_scores(net_ranking), 0);
  EXPECT_EQ(flips(), 1 + 30) << "the upload's failure message";
  headless::reset_counters();
  RankingTable t;
  ranking_clear(t);
  EXPECT_EQ(download_ranking(net_ranking, t, 1), -1);
  // A failed download shows only its 60-frame message, with no connecting frame before it.
  EXPECT_EQ(flips(), 60) << "the download's failure message";
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // Two requests of a one-second limit; far from the minutes a hung request would take.
  EXPECT_LT(seconds, 10.0);
}

TEST_F(NetClient, NoServerOrNoAddressFails) {
  struct Case {
    std::string address;
  } cases[] = {{""}, {"http://127.0.0.1:1/"}, {"ftp://127.0.0.1/"}, {"not an address"}};
  for (const Case& c : cases) {
    net_ranking.server_address = c.address;
    headless::reset_counters();
    EXPECT_EQ(upload_high_scores(net_ranking), 0) << c.address;
    EXPECT_EQ(flips(), 1 + 30) << c.address;
    headless::reset_counters();
    RankingTable t;
    EXPECT_EQ(download_ranking(net_ranking, t, 0), -1) << c.address;
    EXPECT_EQ(flips(), 60) << c.address;
  }
}
