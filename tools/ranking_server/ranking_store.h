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
};

// The bytes a stored name may hold: the name-entry set (digits, ":;<=>?@", capitals, "_")
// and the small letters the game's "Nanasi" needs.
bool name_byte_allowed(unsigned char c);

// Reads "score&name&character&frame rate&date&category&0", its values percent-decoded.
// Anything the game would not send is refused with the reason in `why`.
std::optional<Upload> parse_upload(std::string_view raw_query, std::string* why);

// "/save_quorvan4_v102.cgi" and "/quorvan4_v102_NN.log"; -1 when the path is no log.
extern const char* const UPLOAD_PATH;
int log_category(std::string_view path);

enum class StoreResult { Stored, Duplicate, Empty, Failed };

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

  // Merges one upload: best first, an equal score after the older entries, at most 100 per
  // category, the same entry stored once. Every change is one durable transaction.
  StoreResult store(const Upload& u);
  // The category's table as the game reads it: "score,name,character,frame rate,date\n".
  std::string log_text(int category);
  // Entries of a category, for checks.
  int count(int category);
  // The category's table as rows, best first (for the web page).
  std::vector<Upload> entries(int category);

  // Keeps a verified replay and its file. Duplicate when the same game is already kept;
  // Empty when it does not make the category's best REPLAYS_KEPT. Fills `r.id` when stored.
  StoreResult store_replay(VerifiedReplay& r, const std::vector<uint8_t>& bytes);
  std::vector<VerifiedReplay> replays(int category);
  // The file of a kept replay; false when there is none of that number.
  bool replay_file(int64_t id, std::vector<uint8_t>* bytes, VerifiedReplay* info);

 private:
  bool exec(const char* sql);
  bool rebuild_log(int category);
  std::mutex lock_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* prune_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  std::array<std::string, CATEGORIES> logs_;
};

}  // namespace q4srv
