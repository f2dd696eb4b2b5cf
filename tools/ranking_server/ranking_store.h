// The ranking server's tables: what an upload may hold, and the nine categories kept in
// SQLite, each written out as the game's log text.
#pragma once
#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace q4srv {

constexpr int CATEGORIES = 9;
constexpr int PLACES = 100;
constexpr int NAME_LENGTH_MAX = 8;
// The longest upload query the game can produce is far below this.
constexpr size_t QUERY_MAX = 256;
constexpr int FRAME_RATE_MAX = 1000;
constexpr int CHARACTER_MAX = 5;

struct Upload {
  int32_t score = 0;
  std::string name;
  int32_t character = 0;
  int32_t frame_rate = 0;
  std::string date;
  int category = 0;
  // Kept by the server, not sent: the sender's address group (group_text) for the flood
  // rule, and the verified replay that proves the entry (0: a claim, proven by nothing).
  std::string address;
  int64_t replay_id = 0;
};

// The bytes a stored name may hold: the name-entry set (digits, ":;<=>?@", capitals, "_")
// and the small letters the game's "Nanasi" needs.
bool name_byte_allowed(unsigned char c);

// A real date: YY/MM/DD of 2000..2099, the day within its month.
bool valid_date(const std::string& d);

// Reads "score&name&character&frame rate&date&category&0", its values percent-decoded.
// Anything the game would not send is refused with the reason in `why`.
std::optional<Upload> parse_upload(std::string_view raw_query, std::string* why);

// "/save_quorvan4_v102.cgi" and "/quorvan4_v102_NN.log"; -1 when the path is no log.
extern const char* const UPLOAD_PATH;
int log_category(std::string_view path);

// Limited: a claim from an address that already holds its share of the table with better ones.
enum class StoreResult { Stored, Duplicate, Empty, Limited, Failed };

// A replay the server played and found to reproduce its game.
struct VerifiedReplay {
  int64_t id = 0;  // the server's own number: the only name a stored replay has
  int category = 0, character = 0;
  int32_t score = 0;
  uint32_t frames = 0;
  uint64_t state_hash = 0;
  int stage_reached = 0;
  std::string date;      // the header's, YY/MM/DD
  std::string received;  // UTC, YYYY-MM-DD HH:MM
  std::string name;      // the player's, sent with the replay: the table entry it proves
  int32_t stage_scores[6][6] = {};
};
// At most this many replays are kept per category, the best scores (an equal score: the
// earlier one).
constexpr int REPLAYS_KEPT = 100;

class RankingStore {
 public:
  // Opens or creates `dir`/ranking.sqlite3. False (with the reason) when it cannot.
  bool open(const std::string& dir, std::string* why);
  ~RankingStore();

  // Merges one upload, a claim: best first, an equal score after the older entries, the same
  // entry stored once. A claim never takes a verified entry's place: the served table holds
  // every verified entry and the best claims in the places they leave. An address group
  // (`u.address`, when set) holds at most `claims_per_address` claims per category (0: no
  // cap); a better one replaces its lowest. Every change is one durable transaction.
  StoreResult store(const Upload& u, int claims_per_address = 0);
  // The category's table as the game reads it: "score,name,character,frame rate,date\n",
  // at most PLACES lines.
  std::string log_text(int category);
  // Entries of a category, for checks.
  int count(int category);
  // The category's table as rows, best first (for the web page).
  std::vector<Upload> entries(int category);

  // Keeps a verified replay and its file, and marks the entry it proves: the claim of
  // `r.name` with the replay's category, score and pilot (one of the same date first), or a
  // new entry made from the replay when there is none. Duplicate when the same game is
  // already kept (its entry stays the first sender's); Empty when it does not make the
  // category's best REPLAYS_KEPT. Fills `r.id` when stored.
  StoreResult store_replay(VerifiedReplay& r, const std::vector<uint8_t>& bytes,
                           const std::string& address = "");
  std::vector<VerifiedReplay> replays(int category);
  // The file of a kept replay; false when there is none of that number.
  bool replay_file(int64_t id, std::vector<uint8_t>* bytes, VerifiedReplay* info);

 private:
  bool exec(const char* sql);
  StoreResult rolled_back();  // ends the transaction under way: Failed
  bool rebuild_log(int category);
  bool prune_claims(int category);
  std::mutex lock_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* prune_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  std::array<std::string, CATEGORIES> logs_;
};

}  // namespace q4srv
