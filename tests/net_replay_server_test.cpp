// The ranking server's replays and web page: a replay recorded by the game is played by the
// server and kept, a changed one is refused with the reason and kept nowhere, sizes and
// floods are turned away, and whatever names reach the tables the page shows as text.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/globals.h"
#include "net_test_support.h"
#include "ranking_page.h"
#include "ranking_server.h"
#include "ranking_store.h"
#include "records/replay.h"
#include "replay_support.h"

namespace fs = std::filesystem;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define Q4_TEST_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef Q4_TEST_ADDRESS_SANITIZER
#define Q4_TEST_ADDRESS_SANITIZER 0
#endif

namespace {

fs::path fresh_dir(const char* tag) {
  static int n = 0;
  auto d = fs::temp_directory_path() /
           ("q4web_" + std::to_string(::getpid()) + "_" + tag + std::to_string(n++));
  fs::remove_all(d);
  return d;
}

// A game folder of the build's data with an empty save folder: the server's playback reads
// the default options, whatever the build's own save folder holds.
fs::path game_folder(const fs::path& root) {
  fs::create_directories(root / "save");
  for (const char* d : {"data", "sound", "up_data01"})
    fs::create_directory_symlink(fs::path(Q4_GAME_DIR) / d, root / d);
  return root;
}

// The attract demo: a game recorded by the game's own code, with its check fields.
std::vector<uint8_t> recorded_replay() {
  std::ifstream in(fs::path(Q4_GAME_DIR) / "save" / "replay_00.dat", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

using Answer = q4test::HttpAnswer;
Answer get(const std::string& url, const std::string& forwarded = "") { return q4test::http_get(url, forwarded); }

Answer post(const std::string& url, const std::vector<uint8_t>& bytes) {
  Answer a;
  CURL* c = curl_easy_init();
  curl_slist* h = curl_slist_append(nullptr, "Content-Type: application/octet-stream");
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, (const char*)bytes.data());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, (long)bytes.size());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, h);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, q4test::collect_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &a.body);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 120000L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  if (curl_easy_perform(c) == CURLE_OK) curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &a.status);
  curl_slist_free_all(h);
  curl_easy_cleanup(c);
  return a;
}

std::string upload_query(int score, const std::string& name, int character, int category) {
  return "save_quorvan4_v102.cgi?" + std::to_string(score) + "&" + name + "&" +
         std::to_string(character) + "&60&26/12/13&" + std::to_string(category) + "&0";
}

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class ReplayServer : public ::testing::Test {
 protected:
  fs::path root;
  std::vector<uint8_t> replay;
  q4::ReplaySlotInfo header;
  void SetUp() override {
    replay = recorded_replay();
    ASSERT_EQ(replay.size(), (size_t)q4::REPLAY_BYTES) << "the build records the attract demo";
    header = q4::decode_replay_header(replay.data(), (int)replay.size());
    ASSERT_TRUE(header.playable);
    root = fresh_dir("replay");
    game_folder(root / "game");
  }
  void TearDown() override { fs::remove_all(root); }
  q4srv::ServerOptions options() {
    q4srv::ServerOptions o;
    o.game_dir = (root / "game").string();
    o.verify_cpu_seconds = 60;
    o.claims_per_address = 0;  // every upload here comes from this one machine
    return o;
  }
};

TEST_F(ReplayServer, KeepsWhatReplaysAndRefusesTheRestWithTheReason) {
  q4test::LiveRankingServer live(root / "data", options());
  ASSERT_TRUE(live.started) << live.why;
  const std::string url = live.base() + "replay?name=HOLVEN";

  auto changed = [&](size_t at, uint8_t flip) {
    std::vector<uint8_t> b = replay;
    b[at] ^= flip;
    return b;
  };
  auto dated = [&](uint8_t month, uint8_t day) {
    std::vector<uint8_t> b = replay;
    b[q4::REPLAY_MONTH] = month;
    b[q4::REPLAY_DAY] = day;
    return b;
  };
  // The game never reads past the last frame: there a file can carry anything.
  q4::ReplayCheck played;
  ASSERT_TRUE(q4::replay_get_check(replay.data(), &played));
  const size_t used = (size_t)q4::REPLAY_FIRST_INPUT + played.frames;
  ASSERT_LT(used, replay.size());
  std::vector<uint8_t> tail_filled = replay, tail_zeroed = replay;
  for (size_t i = used; i < replay.size(); ++i) {
    tail_filled[i] = (uint8_t)(i * 7 + 1);
    tail_zeroed[i] = 0;
  }
  std::vector<uint8_t> longer = replay, shorter = replay;
  longer.push_back(0);
  shorter.pop_back();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    long status;
    const char* says;
  } cases[] = {
      {"an input changed", changed(q4::REPLAY_FIRST_INPUT + 300, 0x06), 422, "DIFFERS"},
      {"the score in the header raised", changed(q4::REPLAY_SCORE + 2, 0x01), 422, "claims score"},
      {"the check fields broken", changed(q4::REPLAY_CHECK + 5, 0xFF), 422, "no check fields"},
      {"a category the game has not", changed(q4::REPLAY_CATEGORY, 0x40), 400, "no pilot or category"},
      {"one byte too many", longer, 413, "216000 bytes"},
      {"one byte short", shorter, 400, "216000 bytes"},
      {"a day its month has not", dated(2, 30), 400, "no date"},
      {"the original with bytes after its last frame", tail_filled, 200, "kept as replay 1 for HOLVEN"},
      {"the original again", replay, 200, "already kept"},
  };
  for (const Case& c : cases) {
    Answer a = post(url, c.bytes);
    EXPECT_EQ(a.status, c.status) << c.what << ": " << a.body;
    EXPECT_NE(a.body.find(c.says), std::string::npos) << c.what << ": " << a.body;
    if (c.status != 200)
      EXPECT_TRUE(live.server.store().replays(header.category).empty()) << c.what << " was kept";
  }

  std::vector<q4srv::VerifiedReplay> kept = live.server.store().replays(header.category);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].score, header.score);
  EXPECT_EQ(kept[0].character, header.character);
  q4::ReplayCheck check;
  ASSERT_TRUE(q4::replay_get_check(replay.data(), &check));
  EXPECT_EQ(kept[0].frames, check.frames);
  EXPECT_EQ(kept[0].state_hash, check.state_hash);
  long long per_stage = 0;
  for (auto& stage : kept[0].stage_scores)
    for (int32_t v : stage) per_stage += v;
  EXPECT_EQ(per_stage, header.score) << "the per-stage points add up to the score";

  // The file offered for download is the one sent up to its last frame, nothing after it;
  // other numbers are nothing.
  Answer file = get(live.base() + "replay/1.dat");
  EXPECT_EQ(file.status, 200);
  EXPECT_TRUE(file.body == std::string(tail_zeroed.begin(), tail_zeroed.end()));
  for (const char* path : {"replay/2.dat", "replay/0.dat", "replay/01.dat", "replay/1.dat.x",
                           "replay/..%2Franking.sqlite3", "replay/-1.dat", "replay"})
    EXPECT_EQ(get(live.base() + path).status, 404) << path;

  // The kept replay survives a restart of the server.
  live.server.stop();
  q4srv::RankingStore again;
  ASSERT_TRUE(again.open((root / "data").string(), nullptr));
  EXPECT_EQ(again.replays(header.category).size(), 1u);
}

// A replay carries the options it was played with: a server whose save folder holds other
// options and every unlock verifies it all the same, and says which options it played with.
TEST_F(ReplayServer, VerifiesWithTheRecordedOptionsWhateverItsSaveFolderHolds) {
  const fs::path corpus = fs::path(Q4_SOURCE_DIR) / "tests" / "replays";
  auto corpus_replay = [&](const char* name) {
    std::ifstream in(corpus / (std::string(name) + ".dat"), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int server_story, server_effects;  // the options in the server's save folder
    const char* options;
  } cases[] = {
      {"the attract demo", replay, 0, 0, "options: story on, effects showy, as recorded"},
      {"plain effects", corpus_replay("score_attack_stage1_plain"), 1, 1,
       "options: story on, effects plain, as recorded"},
      {"the story off", corpus_replay("score_attack_stage2_story_off"), 1, 1,
       "options: story off, effects showy, as recorded"},
  };
  int n = 0;
  for (const Case& c : cases) {
    ASSERT_EQ(c.bytes.size(), (size_t)q4::REPLAY_BYTES) << c.what;
    const fs::path game = root / ("game_" + std::to_string(n));
    game_folder(game);
    q4test::write_config_file(game / "save", c.server_story, c.server_effects, true);
    q4srv::ServerOptions o = options();
    o.game_dir = game.string();
    q4test::LiveRankingServer live(root / ("data_" + std::to_string(n++)), o);
    ASSERT_TRUE(live.started) << live.why;
    Answer a = post(live.base() + "replay?name=OPTS", c.bytes);
    EXPECT_EQ(a.status, 200) << c.what << ": " << a.body;
    EXPECT_NE(a.body.find("verified"), std::string::npos) << c.what << ": " << a.body;
    EXPECT_NE(a.body.find(c.options), std::string::npos) << c.what << ": " << a.body;
  }
}

// The text of the table row that starts with `name`'s cell.
std::string row_of(const std::string& page, const std::string& name) {
  size_t at = page.find(">" + name + "<");
  if (at == std::string::npos) return "";
  return page.substr(at, page.find("</tr>", at) - at);
}

TEST_F(ReplayServer, AMarkBelongsToTheRunItsReplayWasSentFor) {
  q4test::LiveRankingServer live(root / "data", options());
  ASSERT_TRUE(live.started) << live.why;
  const int other_pilot = (header.character + 1) % 6;
  // The same numbers under other names, another pilot, a higher claim: none is proven.
  for (auto& [score, name, pilot] : std::vector<std::tuple<int, std::string, int>>{
           {header.score, "PROVEN", header.character},
           {header.score, "FAKE", header.character},
           {header.score, "OTHER", other_pilot},
           {header.score + 1, "CLAIM", header.character}})
    ASSERT_EQ(get(live.base() + upload_query(score, name, pilot, header.category)).status, 200);
  Answer page = get(live.base());
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(occurrences(page.body, "class=\"mark\""), 0u);
  ASSERT_EQ(post(live.base() + "replay?name=PROVEN", replay).status, 200);
  // Sent again for another name, the same game stays its first sender's.
  Answer again = post(live.base() + "replay?name=FAKE", replay);
  EXPECT_EQ(again.status, 200);
  EXPECT_NE(again.body.find("already kept"), std::string::npos) << again.body;

  page = get(live.base());
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(occurrences(page.body, "class=\"mark\""), 1u);
  EXPECT_NE(row_of(page.body, "PROVEN").find("検証済"), std::string::npos) << row_of(page.body, "PROVEN");
  for (const char* name : {"FAKE", "OTHER", "CLAIM"}) {
    ASSERT_NE(row_of(page.body, name), "") << name;
    EXPECT_EQ(row_of(page.body, name).find("検証済"), std::string::npos) << name;
  }
  EXPECT_NE(page.body.find("href=\"/replay/1.dat\""), std::string::npos);
  EXPECT_NE(page.body.find("<img src=\"/logo.png\""), std::string::npos);
  Answer logo = get(live.base() + "logo.png");
  EXPECT_EQ(logo.status, 200);
  EXPECT_EQ(logo.body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

  // A name the game cannot enter, or none, is refused before the body is read.
  for (const char* bad : {"replay", "replay?name=", "replay?name=A%2CB", "replay?name=ABCDEFGHI",
                          "replay?name=A&name=B", "replay?who=A"})
    EXPECT_EQ(post(live.base() + bad, replay).status, 400) << bad;
}

TEST_F(ReplayServer, AReplayWithoutAnUploadMakesItsOwnVerifiedEntry) {
  q4test::LiveRankingServer live(root / "data", options());
  ASSERT_TRUE(live.started) << live.why;
  ASSERT_EQ(post(live.base() + "replay?name=SOLO", replay).status, 200);
  std::vector<q4srv::Upload> rows = live.server.store().entries(header.category);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "SOLO");
  EXPECT_EQ(rows[0].score, header.score);
  EXPECT_EQ(rows[0].character, header.character);
  EXPECT_EQ(rows[0].replay_id, 1);
  // The player's own upload of the run is that entry, with the frame rate the game measured.
  ASSERT_EQ(get(live.base() + upload_query(header.score, "SOLO", header.character, header.category)).status, 200);
  rows = live.server.store().entries(header.category);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].replay_id, 1);
  EXPECT_EQ(rows[0].frame_rate, 60);
  char date[16];
  std::snprintf(date, sizeof date, "%02d/%02d/%02d", header.year % 100, header.month, header.day);
  EXPECT_EQ(rows[0].date, date);
}

TEST_F(ReplayServer, NoFloodOfClaimsRemovesAVerifiedRun) {
  q4srv::ServerOptions o = options();
  o.trusted_proxies = {"127.0.0.1"};
  q4test::LiveRankingServer live(root / "data", o);
  ASSERT_TRUE(live.started) << live.why;
  ASSERT_EQ(post(live.base() + "replay?name=PROVEN", replay).status, 200);
  // 150 clients, each with its three better claims: the claims fill the table, the verified
  // run keeps its place among them.
  for (int client = 0; client < 150; ++client)
    for (int k = 0; k < 3; ++k)
      ASSERT_EQ(get(live.base() + upload_query(header.score + 1 + client * 3 + k, "C" + std::to_string(client * 3 + k),
                                               1, header.category),
                    "10.7." + std::to_string(client / 200) + "." + std::to_string(client % 200))
                    .status,
                200);
  const std::string table = live.server.store().log_text(header.category);
  EXPECT_EQ(occurrences(table, "\n"), 100u);
  const std::string last = table.substr(table.rfind('\n', table.size() - 2) + 1);
  EXPECT_EQ(last.rfind(std::to_string(header.score) + ",PROVEN,", 0), 0u)
      << "the verified run is the last line, below 99 higher claims: " << last;
  Answer page = get(live.base());
  EXPECT_NE(row_of(page.body, "PROVEN").find("検証済"), std::string::npos);
}

TEST_F(ReplayServer, AFloodOfReplaysIsCutOffPerAddress) {
  q4srv::ServerOptions o = options();
  o.replays_per_hour = 2;
  q4test::LiveRankingServer live(root / "data", o);
  ASSERT_TRUE(live.started) << live.why;
  // Well-sized files the header check turns away, so the flood costs no playing.
  std::vector<uint8_t> junk(q4::REPLAY_BYTES, 0xEE);
  std::vector<long> statuses;
  for (int i = 0; i < 6; ++i) statuses.push_back(post(live.base() + "replay?name=JUNK", junk).status);
  EXPECT_EQ(statuses, (std::vector<long>{400, 400, 429, 429, 429, 429}));
  EXPECT_EQ(post(live.base() + "replay?name=GOOD", replay).status, 429) << "a good replay waits too";
  EXPECT_EQ(get(live.base()).status, 200) << "the page is another limit's business";
}

TEST_F(ReplayServer, WithoutAGameFolderNoReplayIsTaken) {
  q4test::LiveRankingServer live(root / "data", q4srv::ServerOptions{});
  ASSERT_TRUE(live.started) << live.why;
  EXPECT_EQ(post(live.base() + "replay?name=NONE", replay).status, 404);
  EXPECT_EQ(get(live.base()).body.find("--submit"), std::string::npos);
  // A folder without the game's data is refused at start rather than playing every replay
  // as an empty stage and calling it forged.
  q4srv::ServerOptions o;
  o.game_dir = (root / "save_only").string();
  fs::create_directories(root / "save_only" / "save");
  q4test::LiveRankingServer wrong(root / "data2", o);
  EXPECT_FALSE(wrong.started);
  EXPECT_NE(wrong.why.find("no game data"), std::string::npos) << wrong.why;
}

TEST_F(ReplayServer, ARunawayOrCrashingPlaybackCostsOnlyItsChild) {
  // The hook runs in the playback child before the replay: the first child spins, the
  // second crashes, the third plays the replay as usual.
  const fs::path marks = root / "marks";
  fs::create_directories(marks);
  q4srv::ServerOptions o = options();
  o.verify_cpu_seconds = 1;
  o.verify_child_hook = [marks] {
    // A child's counter is a copy: the runs are told apart by files.
    int n = 0;
    while (fs::exists(marks / std::to_string(n))) ++n;
    std::ofstream(marks / std::to_string(n)).put('x');
    if (n == 0) {
      std::atomic<unsigned long> spin{0};
      for (;;) spin.fetch_add(1, std::memory_order_relaxed);
    }
    if (n == 1) std::abort();  // (a sanitizer build takes SIGSEGV over; SIGABRT it leaves)
  };
  q4test::LiveRankingServer live(root / "data", o);
  ASSERT_TRUE(live.started) << live.why;
  Answer a = post(live.base() + "replay?name=CRASH", replay);
  EXPECT_EQ(a.status, 422) << a.body;
  EXPECT_NE(a.body.find("more than 1 s of CPU"), std::string::npos) << a.body;
  a = post(live.base() + "replay?name=CRASH", replay);
  EXPECT_EQ(a.status, 422) << a.body;
  EXPECT_NE(a.body.find("ended abnormally (signal " + std::to_string(SIGABRT) + ")"),
            std::string::npos) << a.body;
  EXPECT_TRUE(live.server.store().replays(header.category).empty());
  EXPECT_EQ(get(live.base()).status, 200);
  // The same verifier judges the next replay. (A sanitizer build may play it too slowly for
  // the one-second cap, depending on the machine: then the verdict is the cap's.)
  a = post(live.base() + "replay?name=CRASH", replay);
#if defined(__SANITIZE_ADDRESS__) || Q4_TEST_ADDRESS_SANITIZER
  if (a.status == 422) {
    EXPECT_NE(a.body.find("more than 1 s of CPU"), std::string::npos) << a.body;
    return;
  }
#endif
  EXPECT_EQ(a.status, 200) << a.body;
  EXPECT_EQ(live.server.store().replays(header.category).size(), 1u);
}

TEST(RankingPage, NamesAreShownAsTextWhateverTheyHold) {
  struct Case {
    std::string stored;
    std::string shown;
  } cases[] = {
      {"ABC", "ABC"},
      {"<B>", "&lt;B&gt;"},
      {"\"'&", "&quot;&#39;&amp;"},
      {"<script>", "&lt;script&gt;"},
      {"\xB1\xB2", "ｱｲ"},                 // half-width katakana
      {"\x82\xA0", "あ"},                 // a two-byte character
      {"A\xFF\x80" "B", "A??B"},          // bytes that are no Shift-JIS
      {"A\x81", "A?"},                    // a lead byte without its second byte
      {"A\x01\n\x7F", "A???"},            // control characters
  };
  for (const Case& c : cases)
    EXPECT_EQ(q4srv::html_escape(q4srv::name_for_page(c.stored)), c.shown) << c.stored;
}

TEST(RankingPage, HostileNamesNeverBecomeMarkup) {
  auto dir = fresh_dir("names");
  q4test::LiveRankingServer live(dir);
  ASSERT_TRUE(live.started) << live.why;
  // Over HTTP: the name-entry set holds < = > ?, which arrive; quotes, ampersands and bytes
  // outside the set are refused at the door.
  struct Up {
    std::string name;
    long status;
  } ups[] = {{"%3CB%3E", 200}, {"%3CA%3D%3E", 200}, {"%22X%22", 400}, {"%27X", 400},
             {"X%26Y", 400},   {"%82%A0", 400},    {"%FF%FE", 400},   {"%3C%2Fb", 400}};
  int score = 9000;
  for (const Up& u : ups)
    EXPECT_EQ(get(live.base() + upload_query(score--, u.name, 1, 1)).status, u.status) << u.name;
  // And a table written some other way (an older server, a hand-edited database).
  q4srv::Upload odd;
  odd.score = 100;
  odd.name = "\"><i>\xFF\x01";
  odd.character = 9;
  odd.date = "<u>";
  odd.category = 1;
  ASSERT_EQ(live.server.store().store(odd), q4srv::StoreResult::Stored);

  Answer page = get(live.base());
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.body.find(">&lt;B&gt;<"), std::string::npos);
  EXPECT_NE(page.body.find(">&lt;A=&gt;<"), std::string::npos);
  EXPECT_NE(page.body.find("&quot;&gt;&lt;i&gt;??"), std::string::npos);
  EXPECT_NE(page.body.find("&lt;u&gt;"), std::string::npos);
  for (const char* markup : {"<B>", "<A=>", "<i>", "<u>", "\xFF", "\x01"})
    EXPECT_EQ(page.body.find(markup), std::string::npos) << markup;
  fs::remove_all(dir);
}

}  // namespace
