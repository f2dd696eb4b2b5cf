/*
 * Tests for the ranking records: the byte layout of the ranking file, qualifying, storing and
 * sorting within a category, decoding damaged files, the name and server-address files, and the
 * list and menu screens. The plain tests share one table, and each begins by clearing it or
 * decoding a file into it. The screen tests run on the headless platform, where a frame hook feeds
 * scripted pad input on each flip and the draw log shows what was drawn. Entries carry their frame
 * rate as an identifier, so tie order can be checked after a sort.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "records/ranking.h"
#include "records/save_files.h"
#include "screens/ranking_screens.h"
#include "test_support.h"

using namespace q4;

namespace {
// Lays a 32-bit word out low byte first, as the file stores it: 123456 = 0x0001E240 gives the
// bytes 40 E2 01 00.
std::string le(uint32_t w) {
  std::string out;
  for (int b = 0; b < 4; ++b) out.push_back((char)(w >> (8 * b)));
  return out;
}

// strncpy copies at most RANK_NAME_MAX bytes of the name.
RankingEntry entry(int score, int id, const char* name = "AB") {
  RankingEntry e;
  e.score = score;
  e.frame_rate = id;  // identifies the entry through a sort
  std::strncpy(e.name, name, RANK_NAME_MAX);
  return e;
}

// Scores of a category, best first, with the identifying frame rates.
std::vector<std::pair<int, int>> column(const RankingTable& t, int c) {
  // One pair per place, top to bottom, across all RANK_PLACES rows, so empty places show up as
  // zero scores.
  std::vector<std::pair<int, int>> out;
  for (int p = 0; p < RANK_PLACES; ++p) out.push_back({t.rows[p].score[c], t.rows[p].frame_rate[c]});
  return out;
}

// The exchange loop the game has always used; in the one case it meets (a sorted category with
// a new entry on the last place) the ranking must come out the same.
void exchange_sort(RankingTable& t, int c) {
  // Swaps only when the lower row's score is strictly smaller, so an equal score never moves past
  // an older one. The bounds assume 100 places.
  for (int i = 99; i >= 0; --i)
    for (int j = i; j >= 0; --j)
      if (t.rows[j].score[c] < t.rows[i].score[c]) {
        // Both entries are read before either is written, because writing row j first would change
        // what is then read for row i.
        RankingEntry a = ranking_entry(t, j, c), b = ranking_entry(t, i, c);
        set_ranking_entry(t, j, c, b);
        set_ranking_entry(t, i, c, a);
      }
}

// Shared by the plain tests below; a test must not rely on what an earlier one left in it.
RankingTable table;
}  // namespace

// Each field is a block with one slot per category, so category 4's score sits at 4 + 4·4 = 20 in
// row 0. Names and dates take 9 bytes per category.
TEST(RankingTable, RowLayoutIsTheFilesByteForByte) {
  ranking_clear(table);
  RankingEntry e = entry(123456, 61, "ABC");
  e.character = 2;
  std::strcpy(e.date, "09/03/05");
  e.stages[1][2] = 777;
  e.bombs_used = 3;
  e.deaths = 4;
  e.bomb_bonuses = 5;
  e.crabs = 6;
  set_ranking_entry(table, 0, 4, e);
  std::vector<uint8_t> file(RANK_FILE_BYTES);
  encode_ranking_file(table, file.data());
  std::string row((const char*)file.data(), RANK_ROW_BYTES);
  EXPECT_EQ(row.substr(4 + 4 * 4, 4), le(123456));
  EXPECT_EQ(row.substr(44 + 4 * 4, 4), le(2));
  EXPECT_EQ(row.substr(84 + 4 * 4, 4), le(61));
  EXPECT_EQ(row.substr(284 + 9 * 4, 9), std::string("ABC\0\0\0\0\0\0", 9));
  EXPECT_EQ(row.substr(374 + 9 * 4, 9), std::string("09/03/05\0", 9));
  // The stage scores hold 48 values per category (8 stages of 6). Here that is index 4·48 + 1·6 +
  // 2 = 200, at byte 464 + 800.
  EXPECT_EQ(row.substr(464 + (4 * 48 + 1 * 6 + 2) * 4, 4), le(777));
  EXPECT_EQ(row.substr(2384 + 16, 4), le(3));
  EXPECT_EQ(row.substr(2424 + 16, 4), le(4));
  EXPECT_EQ(row.substr(2464 + 16, 4), le(5));
  EXPECT_EQ(row.substr(2504 + 16, 4), le(6));
  // Every other byte of the file is zero.
  size_t nonzero = 0;
  for (uint8_t b : file) nonzero += b != 0;
  // Nonzero bytes: 3 from 123456, 1 each from the character and the frame rate, 2 from 777
  // (0x309), 3 from the name, 8 from the date and 1 from each of the four counts, 22 in all.
  EXPECT_EQ(nonzero, 3u + 1 + 1 + 2 + 3 + 8 + 4);

  RankingTable back;
  decode_ranking_file(file.data(), file.size(), back);
  // Decoding what was encoded must give back the same memory, byte for byte.
  EXPECT_EQ(std::memcmp(&back, &table, sizeof table), 0);
}

TEST(RankingTable, QualifyingAgainstTheLastPlace) {
  ranking_clear(table);
  EXPECT_TRUE(ranking_qualifies(table, 0, 0)) << "an empty table takes even a score of 0";
  // Category 1 runs from 1000 down to 901, and the last place holds 901 with id 99.
  for (int p = 0; p < RANK_PLACES; ++p) set_ranking_entry(table, p, 1, entry(1000 - p, p));
  struct Case {
    int score;
    bool qualifies;
  } cases[] = {{900, false}, {901, true}, {5000, true}, {-1, false}};
  for (auto c : cases) EXPECT_EQ(ranking_qualifies(table, 1, c.score), c.qualifies) << c.score;
  EXPECT_FALSE(ranking_qualifies(table, 9, 5000)) << "column 9 is no category";
  EXPECT_FALSE(ranking_qualifies(table, -1, 5000));

  // A score equal to the last place replaces that entry.
  ranking_store(table, 1, entry(901, 500));
  ranking_sort(table, 1);
  EXPECT_EQ(table.rows[98].frame_rate[1], 98) << "the older 902 stays above";
  EXPECT_EQ(table.rows[99].frame_rate[1], 500);
  EXPECT_EQ(table.rows[99].score[1], 901);
}

// Each entry is stored and sorted before the next, so each 500 arrives while the earlier 500s are
// already in place.
TEST(RankingTable, TiesStayAfterOlderEntries) {
  ranking_clear(table);
  int id = 1;
  // Three games of 500 entered one after another, between others.
  for (int score : {700, 500, 300, 500, 900, 500}) {
    ranking_store(table, 2, entry(score, id++));
    ranking_sort(table, 2);
  }
  auto col = column(table, 2);
  std::vector<std::pair<int, int>> want = {{900, 5}, {700, 1}, {500, 2}, {500, 4}, {500, 6}, {300, 3}};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(col[i], want[i]) << i;
  for (size_t i = want.size(); i < col.size(); ++i) EXPECT_EQ(col[i].first, 0);
  // Other categories are untouched.
  for (int p = 0; p < RANK_PLACES; ++p) EXPECT_EQ(table.rows[p].score[1], 0);
}

// Random tables, seeded for repeatability, check that ranking_sort gives exactly the same order,
// ties included, as the exchange loop.
TEST(RankingTable, SortMatchesTheExchangeLoopForANewLastEntry) {
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    ranking_clear(table);
    std::vector<int> scores(99);
    // Scores are multiples of 100 up to 1100, and zeros tie with the empty places. The newcomer
    // can reach 1200 and so top the table.
    for (int& s : scores) s = (int)(rng() % 12) * 100;  // plenty of ties and empty places
    std::sort(scores.rbegin(), scores.rend());
    for (int p = 0; p < 99; ++p) set_ranking_entry(table, p, 3, entry(scores[p], p + 1));
    set_ranking_entry(table, 99, 3, entry((int)(rng() % 13) * 100, 1000));
    RankingTable ref = table;
    exchange_sort(ref, 3);
    ranking_sort(table, 3);
    ASSERT_EQ(column(table, 3), column(ref, 3)) << "round " << round;
  }
}

// Every field moves with the score, not only the score and name.
TEST(RankingTable, EntryMovesWhole) {
  ranking_clear(table);
  RankingEntry low = entry(10, 1, "LOW"), high = entry(20, 2, "HIGH");
  low.stages[7][5] = 11;
  high.stages[7][5] = 22;
  high.crabs = 9;
  std::strcpy(high.date, "01/02/03");
  set_ranking_entry(table, 0, 0, low);
  set_ranking_entry(table, 1, 0, high);
  ranking_sort(table, 0);
  RankingEntry top = ranking_entry(table, 0, 0);
  EXPECT_STREQ(top.name, "HIGH");
  EXPECT_STREQ(top.date, "01/02/03");
  EXPECT_EQ(top.stages[7][5], 22);
  EXPECT_EQ(top.crabs, 9);
  EXPECT_EQ(ranking_entry(table, 1, 0).stages[7][5], 11);
}

// The mapping is checked only at these four pairs. Category 8 is the highest one used here.
TEST(RankingTable, CategoryOfTheGame) {
  EXPECT_EQ(ranking_category(0, 0), 0);
  EXPECT_EQ(ranking_category(2, 0), 2);
  EXPECT_EQ(ranking_category(1, 1), 3);
  EXPECT_EQ(ranking_category(1, 6), 8);
}

// ---- damaged and hostile files ----

namespace {
// A labelled raw file image fed straight to the decoder.
struct Damage {
  const char* what;
  std::string bytes;
};

// Only row 0 is filled, at the same offsets as the layout test. The name and date bytes are
// written as given, so more than 9 bytes run into the next category's field.
std::string valid_file_with(int c, int score, const std::string& name_bytes,
                            const std::string& date_bytes, int character = 1) {
  std::string f(RANK_FILE_BYTES, '\0');
  f.replace(4 + 4 * c, 4, le((uint32_t)score));
  f.replace(44 + 4 * c, 4, le((uint32_t)character));
  f.replace(284 + 9 * c, name_bytes.size(), name_bytes);
  f.replace(374 + 9 * c, date_bytes.size(), date_bytes);
  return f;
}

// The rules every decoded table must keep: a zero reserved head, a zero ninth byte in every name
// and date, only allowed name characters, only digits and slashes in dates, nothing in column 9,
// and scores in each category never rising from one place to the next.
void expect_sane(const RankingTable& t, const char* what) {
  for (int p = 0; p < RANK_PLACES; ++p) {
    const RankingRow& r = t.rows[p];
    EXPECT_EQ(r.reserved_head, 0) << what;
    for (int c = 0; c < RANK_COLUMNS; ++c) {
      EXPECT_EQ(r.name[c][8], 0) << what;
      EXPECT_EQ(r.date[c][8], 0) << what;
      for (int i = 0; r.name[c][i]; ++i) EXPECT_TRUE(stored_name_char(r.name[c][i])) << what;
      for (int i = 0; r.date[c][i]; ++i)
        EXPECT_TRUE(std::strchr("0123456789/", r.date[c][i])) << what;
    }
    EXPECT_EQ(r.score[9], 0) << what << ": column 9 is never used";
    EXPECT_EQ(r.name[9][0], 0) << what;
    if (p > 0)
      for (int c = 0; c < RANK_CATEGORIES; ++c)
        EXPECT_GE(t.rows[p - 1].score[c], r.score[c]) << what << " category " << c;
  }
}
}  // namespace

TEST(RankingFile, DamagedFilesLoadIntoASaneTable) {
  std::mt19937 rng(11);
  std::string random_bytes(RANK_FILE_BYTES, '\0');
  for (char& b : random_bytes) b = (char)rng();
  std::string unsorted(RANK_FILE_BYTES, '\0');
  // Place p gets score 7p mod 100. This is unsorted on purpose, and the largest value, 99, falls
  // at place 57.
  for (int p = 0; p < RANK_PLACES; ++p) unsorted.replace(p * RANK_ROW_BYTES + 4, 4, le(p * 7 % 100));

  // The cases cover files that are empty, shorter than a row, random, twice the full size,
  // unsorted, carrying names or dates with no terminator, carrying bytes outside the allowed sets,
  // and filling the unused column.
  std::vector<Damage> cases = {
      {"empty", ""},
      {"one byte", "\x01"},
      {"half a row", std::string(RANK_ROW_BYTES / 2, '\x41')},
      {"random", random_bytes},
      {"random and long", random_bytes + random_bytes},
      {"unsorted scores", unsorted},
      {"name without zero", valid_file_with(0, 5, "ABCDEFGHI", "09/01/01")},
      {"name and date run on", valid_file_with(0, 5, std::string(18, 'Z'), std::string(9, '9'))},
      {"bytes outside the set", valid_file_with(0, 5, "AB\x81\x40" "CD", "0\xff/01/01")},
      {"negative score, huge id", valid_file_with(1, -5, "A", "", 0x7fffffff)},
      {"column nine", valid_file_with(9, 99, "NINE", "01/01/01")},
  };
  for (const auto& c : cases) {
    decode_ranking_file((const uint8_t*)c.bytes.data(), c.bytes.size(), table);
    expect_sane(table, c.what);
  }
  // What can be kept is kept.
  decode_ranking_file((const uint8_t*)cases[6].bytes.data(), cases[6].bytes.size(), table);
  // A nine-letter name keeps eight letters, so the ninth byte stays the terminator.
  EXPECT_STREQ(table.rows[0].name[0], "ABCDEFGH");
  decode_ranking_file((const uint8_t*)cases[8].bytes.data(), cases[8].bytes.size(), table);
  // Name and date both stop at their first disallowed byte, while the score from the same row is
  // kept.
  EXPECT_STREQ(table.rows[0].name[0], "AB");
  EXPECT_STREQ(table.rows[0].date[0], "0");
  EXPECT_EQ(table.rows[0].score[0], 5);
  decode_ranking_file((const uint8_t*)cases[5].bytes.data(), cases[5].bytes.size(), table);
  // Sorting after the decode brings place 57's 99 to the top.
  EXPECT_EQ(table.rows[0].score[0], 99);
}

class RankingFiles : public q4test::HeadlessTest {};

// Loading with no file in place writes a full-size file of zeros.
TEST_F(RankingFiles, MissingFileIsCreatedEmpty) {
  ranking_load(net_ranking);
  std::string f = read_file("save/rank_list2.dat");
  ASSERT_EQ(f.size(), (size_t)RANK_FILE_BYTES);
  EXPECT_EQ(f, std::string(RANK_FILE_BYTES, '\0'));
}

TEST_F(RankingFiles, SaveAndLoadRoundTrip) {
  ranking_clear(net_ranking);
  set_ranking_entry(net_ranking.ranking_table, 0, 8, entry(42, 60, "Nanasi"));
  ASSERT_EQ(ranking_save(net_ranking), 0);
  ranking_clear(net_ranking);
  ranking_load(net_ranking);
  EXPECT_EQ(net_ranking.ranking_table.rows[0].score[8], 42);
  EXPECT_STREQ(net_ranking.ranking_table.rows[0].name[8], "Nanasi");
  // A short file leaves the rows it does not hold empty.
  write_file("save/rank_list2.dat", read_file("save/rank_list2.dat").substr(0, 10));
  ranking_load(net_ranking);
  EXPECT_EQ(net_ranking.ranking_table.rows[0].score[8], 0);
}

TEST_F(RankingFiles, PlayerName) {
  struct Case {
    const char* what;
    // A string no test file holds, used to mean "delete and write nothing".
    std::string file;  // "\x01missing" for no file
    const char* name;
  } cases[] = {
      {"missing", "\x01missing", "TEST"},
      {"plain", "ABC", "ABC"},
      {"first word only", "  KAI_9 second\n", "KAI_9"},
      {"too long", "ABCDEFGHIJKL", "ABCDEFGH"},
      {"outside the set", "A\x81\x9f" "B\xff", "AB"},
      {"the replacement name", "Nanasi", "Nanasi"},
      {"nothing usable", "\x81\x9f\xe0\xa0", "TEST"},
      {"empty", "", "TEST"},
      {"very long word", std::string(100000, 'Q'), "QQQQQQQQ"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(root / "save/name.dat");
    if (c.file != "\x01missing") write_file("save/name.dat", c.file);
    // A junk value first, so that a load which left the name alone would be caught.
    net_ranking.player_name = "junk";
    load_player_name(net_ranking);
    EXPECT_EQ(net_ranking.player_name, c.name) << c.what;
  }
  net_ranking.player_name = "ZED";
  ASSERT_EQ(save_player_name(net_ranking), 0);
  // The file holds exactly the name's characters, with no terminator or newline.
  EXPECT_EQ(read_file("save/name.dat"), "ZED") << "bare characters, no end";
}

TEST_F(RankingFiles, ServerAddress) {
  load_server_address(net_ranking);
  EXPECT_EQ(net_ranking.server_address, "");
  // Leading whitespace is skipped and only the first word is kept.
  write_file("save/url.txt", "\n http://example.test/rank/ trailing words\n");
  load_server_address(net_ranking);
  EXPECT_EQ(net_ranking.server_address, "http://example.test/rank/");
  write_file("save/url.txt", std::string(5000, 'h'));
  load_server_address(net_ranking);
  EXPECT_EQ(net_ranking.server_address, "") << "an address cut short would go elsewhere";
}

// ---- the list view and the menu ----

TEST(RankingList, ScrollKeepsTheCursorOnTheThirteenthLine) {
  struct Case {
    int cursor, first;
  } cases[] = {{0, 0}, {12, 0}, {13, 1}, {50, 38}, {86, 74}, {87, 75}, {99, 75}};
  for (auto c : cases) EXPECT_EQ(ranking_list_first_row(c.cursor), c.first) << c.cursor;
}

TEST(RankingList, HeldDirectionRepeatsFromThe32ndFrame) {
  RankingListState s;
  // The two trailing masks are the decide and cancel bits. The first, inputless step clears the
  // lock the state starts with.
  ranking_list_step(s, 0, 0, 0x10, 0x20);  // the view starts locked
  std::vector<int> moved_on;
  for (int frame = 1; frame <= 120; ++frame)
    if (ranking_list_step(s, PAD_DOWN, 0, 0x10, 0x20) == LIST_MOVED) moved_on.push_back(frame);
  ASSERT_GE(moved_on.size(), 3u);
  EXPECT_EQ(moved_on[0], 1);
  EXPECT_EQ(moved_on[1], 32);
  EXPECT_EQ(moved_on[2], 33);
  // The cursor moves on frame 1 and on each of frames 32 to 120, which is 1 + 89 = 90 moves.
  EXPECT_EQ(s.cursor, 1 + (120 - 31));
  for (int frame = 0; frame < 100; ++frame) ranking_list_step(s, PAD_DOWN, 0, 0x10, 0x20);
  EXPECT_EQ(s.cursor, 99) << "stops at place 100";

  // A release and a new press moves at once again.
  ranking_list_step(s, 0, 0, 0x10, 0x20);
  EXPECT_EQ(ranking_list_step(s, PAD_UP, 0, 0x10, 0x20), LIST_MOVED);
  EXPECT_EQ(ranking_list_step(s, PAD_UP, 0, 0x10, 0x20), LIST_NONE);
}

TEST(RankingList, CategoriesAndLeaving) {
  RankingListState s;
  s.lock = false;
  s.category = 0;
  // Categories wrap around: left from 0 gives 8, and right from 8 gives 0.
  EXPECT_EQ(ranking_list_step(s, PAD_LEFT, 0, 0x10, 0x20), LIST_CATEGORY);
  EXPECT_EQ(s.category, 8);
  // A frame with no input in between makes the right press a fresh one.
  ranking_list_step(s, 0, 0, 0x10, 0x20);
  ranking_list_step(s, PAD_RIGHT, 0, 0x10, 0x20);
  EXPECT_EQ(s.category, 0);

  // A downloaded table has one category: left and right do nothing, decide leaves.
  RankingListState d;
  d.lock = false;
  // A third argument of 1 is the downloaded view. Its category stays 1, and the sideways keys
  // return LIST_NONE.
  EXPECT_EQ(ranking_list_step(d, PAD_RIGHT, 1, 0x10, 0x20), LIST_NONE);
  EXPECT_EQ(d.category, 1);
  EXPECT_EQ(ranking_list_step(d, 0x10, 1, 0x10, 0x20), LIST_LEAVE);
  RankingListState d2;
  d2.lock = false;
  // Any input that has the cancel bit set leaves, even with other bits set too.
  EXPECT_EQ(ranking_list_step(d2, 0x20 | 0x40, 1, 0x10, 0x20), LIST_LEAVE) << "a bit test";

  // Decide opens the detail view once, however long it is held.
  RankingListState l;
  l.lock = false;
  int details = 0;
  for (int frame = 0; frame < 200; ++frame)
    details += ranking_list_step(l, 0x10, 0, 0x10, 0x20) == LIST_DETAIL;
  EXPECT_EQ(details, 1);
}

namespace {
class RankingScreens : public q4test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    default_keys();
    ranking_clear(net_ranking);
    // Thirty entries (900 down to 871) go into category 1 and are saved, so the menu has a list to
    // load.
    for (int p = 0; p < 30; ++p) set_ranking_entry(net_ranking.ranking_table, p, 1, entry(900 - p, p));
    ASSERT_EQ(ranking_save(net_ranking), 0);
  }
  void TearDown() override {
    headless::set_frame_hook(nullptr);
    headless::set_recording(false);
    HeadlessTest::TearDown();
  }
  // Inputs held over frame ranges: {first frame, frames, mask}.
  struct Hold {
    long from, frames;
    int mask;
  };
  void script(std::vector<Hold> holds) {
    headless::reset_counters();
    headless::set_input(0);
    // On each flip the last hold covering that flip sets the input, and no hold means no input.
    // Passing 5000 flips throws, so a screen that never returns fails the test instead of hanging
    // it.
    headless::set_frame_hook([holds](long flip) {
      if (flip > 5000) throw std::runtime_error("screen never ended");
      int mask = 0;
      for (const Hold& h : holds)
        if (flip >= h.from && flip < h.from + h.frames) mask = h.mask;
      headless::set_input(mask);
    });
  }
};
}  // namespace

TEST_F(RankingScreens, MenuOpensTheListWhichScrollsWithAHeldKey) {
  // Decide on the local ranking, hold down for 40 frames, then cancel twice.
  script({{5, 1, 0x10}, {20, 40, PAD_DOWN}, {80, 1, 0x20}, {90, 1, 0x20}});
  headless::set_recording(true);
  ranking_menu(net_ranking);
  // The list marker ">" is centred at x = 2; its last place is row 10 (moves on the first
  // frame and frames 32..40 of the hold), still on the first page.
  int last_y = -1;
  for (const auto& r : headless::draw_log())
    if (r.op == headless::DrawRecord::Rotated && r.x == 2) last_y = r.y;
  // Ten moves (frame 1 and frames 32 to 40 of the hold) put the marker on row 10, at 64 + 160 + 8
  // = 232.
  EXPECT_EQ(last_y, 64 + 16 * 10 + 8);
  EXPECT_EQ(net_ranking.ranking_table.rows[0].score[1], 900) << "browsing changes nothing";
}

TEST_F(RankingScreens, ResetEmptiesEveryCategoryAndTheFile) {
  set_ranking_entry(net_ranking.ranking_table, 0, 7, entry(5, 1));
  // One step down reaches the reset item, decide confirms it, and cancel leaves the menu.
  script({{5, 1, PAD_DOWN}, {10, 1, 0x10}, {20, 1, 0x20}});
  ranking_menu(net_ranking);
  for (int c = 0; c < RANK_CATEGORIES; ++c) EXPECT_EQ(net_ranking.ranking_table.rows[0].score[c], 0);
  EXPECT_EQ(read_file("save/rank_list2.dat"), std::string(RANK_FILE_BYTES, '\0'));
}

TEST_F(RankingScreens, NetworkItemsFailWithoutAServer) {
  // Net ranking then upload: each shows its failure and returns to the menu.
  script({{5, 1, PAD_DOWN}, {7, 1, PAD_DOWN}, {9, 1, 0x10}, {100, 1, PAD_DOWN}, {102, 1, 0x10},
          {200, 1, 0x20}});
  ranking_menu(net_ranking);
  // Reaching flip 200 shows that both failures returned to the menu and the final cancel was read.
  EXPECT_GE(headless::counters().flips, 200);
}

TEST_F(RankingScreens, InsertAsksForANameOnlyWhenTheScoreQualifies) {
  int32_t stages[8][6] = {};
  stages[1][0] = 1234;
  // Places 30 to 99 hold 100, so the last place is 100 and a score of 99 cannot enter.
  for (int p = 30; p < 100; ++p) set_ranking_entry(net_ranking.ranking_table, p, 1, entry(100, p));
  script({});
  // A score that does not qualify returns 1 without showing a single frame.
  EXPECT_EQ(ranking_insert(net_ranking, 99, 0, 60, 1, stages, 1, 2, 3, 4), 1);
  EXPECT_EQ(headless::counters().flips, 0) << "no name entry";

  net_ranking.player_name = "KAI";
  script({{40, 1, 0x10}});  // decide on the end cell as soon as input is read
  // A score of 100 equals the last place, so it qualifies. The preset name is taken by a decide on
  // flip 40, and the call returns 0.
  EXPECT_EQ(ranking_insert(net_ranking, 100, 3, 60, 1, stages, 1, 2, 3, 4), 0);
  ranking_sort(net_ranking, 1);
  // Sorted, the new 100 sits at the bottom under the thirty earlier 100s, carrying the name,
  // character, stage scores and count it was given.
  RankingEntry e = ranking_entry(net_ranking.ranking_table, 99, 1);
  EXPECT_EQ(e.score, 100);
  EXPECT_STREQ(e.name, "KAI") << "after the older entries of 100";
  EXPECT_EQ(e.character, 3);
  EXPECT_EQ(e.stages[1][0], 1234);
  EXPECT_EQ(e.crabs, 4);
  EXPECT_EQ(std::strlen(e.date), 8u);
  EXPECT_EQ(e.date[2], '/');
  // The name entered is also saved to the name file.
  EXPECT_EQ(read_file("save/name.dat"), "KAI");
}
