/*
 * Parses the game's upload queries and log paths, and keeps the ranking tables in an SQLite
 * database, caching the served text of each category. parse_upload splits a raw query into seven
 * percent-decoded fields and checks each one. store then adds the result as a claim inside one
 * immediate transaction, applying the per-address cap and pruning claims beyond the best 100.
 * store_replay records a verified replay, marks or creates the entry it proves, and turns entries
 * whose replays were pruned back into claims. After open, the methods that use the database hold
 * lock_, and each change is followed by a rebuild of that category's log text after commit, so
 * log_text reflects committed rows.
 */
#include "ranking_store.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

namespace q4srv {

const char* const UPLOAD_PATH = "/save_quorvan4_v102.cgi";

namespace {
// Returns 0..15 for one hexadecimal digit in either case, or -1, which percent_decode treats as
// malformed.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// CGI decoding; a stray "%" is malformed rather than a literal.
bool percent_decode(std::string_view in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    // A '+' becomes a space, as in form encoding, so a literal plus has to arrive as "%2B".
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      // An escape needs two more characters: "%41" at i=0 with size 3 passes (2 < 3), but a
      // trailing "%4" fails (2 >= 2).
      if (i + 2 >= in.size()) return false;
      int hi = hex_value(in[i + 1]), lo = hex_value(in[i + 2]);
      if (hi < 0 || lo < 0) return false;
      // The decoded byte may be any value; parse_upload checks every field's content afterwards.
      out.push_back((char)(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return true;
}

// Plain decimal as the game writes it: digits only, no leading zero, within [0, max].
bool read_decimal(const std::string& s, long long max, int32_t& out) {
  // Ten digits is enough for INT32_MAX (2147483647) and keeps v well inside long long; something
  // like "9999999999" still fails the max test. "0" itself passes, but "07" does not, so each
  // number has exactly one spelling.
  if (s.empty() || s.size() > 10) return false;
  if (s.size() > 1 && s[0] == '0') return false;
  long long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  // With max 0, as for the last field, only "0" passes.
  if (v > max) return false;
  out = (int32_t)v;
  return true;
}

// Reads s[at] and s[at + 1] without a length check; valid_date tests the size of 8 first, and ||
// stops there.
bool two_digits(const std::string& s, size_t at, int low, int high) {
  char a = s[at], b = s[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return false;
  int v = (a - '0') * 10 + (b - '0');
  return v >= low && v <= high;
}

// Sets the reason when why is non-null and returns false; callers write "refuse(...),
// std::nullopt" to set the reason and return an empty optional in one statement.
bool refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}
}  // namespace

// Takes "YY/MM/DD". Month 1..12 is checked before it indexes DAYS. "24/02/29" passes because 24 %
// 4 == 0, "23/02/29" fails, and "23/04/31" fails because DAYS[3] is 30.
bool valid_date(const std::string& d) {
  if (d.size() != 8 || d[2] != '/' || d[5] != '/' || !two_digits(d, 0, 0, 99) ||
      !two_digits(d, 3, 1, 12) || !two_digits(d, 6, 1, 31))
    return false;
  const int year = (d[0] - '0') * 10 + (d[1] - '0'), month = (d[3] - '0') * 10 + (d[4] - '0');
  const int day = (d[6] - '0') * 10 + (d[7] - '0');
  // Years 2000..2099: every fourth is a leap year.
  static const int DAYS[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return day <= DAYS[month - 1] && !(month == 2 && day == 29 && year % 4 != 0);
}

// The range '0'..'Z' runs through ASCII 0x30..0x5A, so along with digits and capitals it also
// takes : ; < = > ? and @.
bool name_byte_allowed(unsigned char c) {
  return (c >= '0' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z');
}

// Fields in order: 0 score, 1 name, 2 character, 3 frame rate, 4 date, 5 category, 6 a last field
// that must be "0". An empty field between "&&" decodes to "".
std::optional<Upload> parse_upload(std::string_view raw, std::string* why) {
  // The length limit applies to the raw query, before decoding.
  if (raw.size() > QUERY_MAX) return refuse(why, "query too long"), std::nullopt;
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t amp = raw.find('&', start);
    std::string decoded;
    if (!percent_decode(raw.substr(start, amp == std::string_view::npos ? raw.npos : amp - start),
                        decoded))
      return refuse(why, "bad escape"), std::nullopt;
    fields.push_back(std::move(decoded));
    if (amp == std::string_view::npos) break;
    start = amp + 1;
    // Seven fields mean six '&'. Once an eighth field is pushed with another '&' still ahead,
    // splitting stops. An eighth field that ends the query leaves the loop and fails the count
    // below.
    if (fields.size() > 7) return refuse(why, "too many fields"), std::nullopt;
  }
  if (fields.size() != 7) return refuse(why, "expected 7 fields"), std::nullopt;

  Upload u;
  int32_t category = 0, tail = 0;
  if (!read_decimal(fields[0], INT32_MAX, u.score)) return refuse(why, "bad score"), std::nullopt;
  if (!read_decimal(fields[2], CHARACTER_MAX, u.character))
    return refuse(why, "bad character"), std::nullopt;
  if (!read_decimal(fields[3], FRAME_RATE_MAX, u.frame_rate))
    return refuse(why, "bad frame rate"), std::nullopt;
  if (!read_decimal(fields[5], CATEGORIES - 1, category))
    return refuse(why, "bad category"), std::nullopt;
  if (!read_decimal(fields[6], 0, tail)) return refuse(why, "bad last field"), std::nullopt;
  u.category = category;

  u.name = fields[1];
  if (u.name.size() > (size_t)NAME_LENGTH_MAX) return refuse(why, "name too long"), std::nullopt;
  for (unsigned char c : u.name)
    if (!name_byte_allowed(c)) return refuse(why, "bad name character"), std::nullopt;
  u.date = fields[4];

  // An empty place of the player's table comes as "0&&0&0&&N&0"; a real entry is whole.
  if (u.score == 0) {
    if (!u.date.empty() && !valid_date(u.date)) return refuse(why, "bad date"), std::nullopt;
    return u;
  }
  // A real entry needs a name and a valid date.
  if (u.name.empty()) return refuse(why, "empty name"), std::nullopt;
  if (!valid_date(u.date)) return refuse(why, "bad date"), std::nullopt;
  return u;
}

// Accepts exactly HEAD, one digit and ".log", and returns the digit 0..8 as the category. The
// length test comes first, so the substr comparisons always see full-length pieces.
int log_category(std::string_view path) {
  static const std::string_view HEAD = "/quorvan4_v102_0", TAIL = ".log";
  if (path.size() != HEAD.size() + 1 + TAIL.size()) return -1;
  if (path.substr(0, HEAD.size()) != HEAD || path.substr(HEAD.size() + 1) != TAIL) return -1;
  char d = path[HEAD.size()];
  return d >= '0' && d <= '8' ? d - '0' : -1;
}

// ---- the store ----

namespace {
// One prepared statement, finalized when it goes out of scope.
class Statement {
 public:
  // A failed prepare is remembered in ok_, so step returns SQLITE_ERROR instead of stepping. The
  // destructor's finalize of a null statement is a no-op in SQLite.
  Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) == SQLITE_OK; }
  ~Statement() { sqlite3_finalize(st_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  // Each bind returns *this, so calls chain, as in same.bind(1, ...).bind(2, ...).
  Statement& bind(int i, int64_t v) {
    sqlite3_bind_int64(st_, i, v);
    return *this;
  }
  Statement& bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary string, as in bind(5,
    // hash_text(...)), can be bound.
    sqlite3_bind_text(st_, i, v.c_str(), -1, SQLITE_TRANSIENT);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error (also when the statement could not be prepared).
  int step() { return ok_ ? sqlite3_step(st_) : SQLITE_ERROR; }
  bool run() { return step() == SQLITE_DONE; }
  int64_t integer(int column) { return sqlite3_column_int64(st_, column); }
  sqlite3_stmt* get() { return st_; }

 private:
  sqlite3_stmt* st_ = nullptr;
  bool ok_ = false;
};

bool has_column(sqlite3* db, const char* table, const char* column) {
  // The table name goes into the SQL text and the column is bound; only fixed names are passed
  // here. A prepare or step error reads as "absent", and open then tries the ALTER.
  Statement st(db, (std::string("SELECT 1 FROM pragma_table_info('") + table + "') WHERE name = ?1").c_str());
  st.bind(1, std::string(column));
  return st.step() == SQLITE_ROW;
}

// The served table: every verified entry, and the best claims in the places they leave.
constexpr const char* TABLE_SELECT =
    "SELECT score, name, character, frame_rate, date, COALESCE(replay_id, 0) FROM entries"
    " WHERE category = ?1 AND (replay_id IS NOT NULL OR id IN (SELECT id FROM entries"
    "  WHERE category = ?1 AND replay_id IS NULL ORDER BY score DESC, id"
    "  LIMIT max(0, 100 - (SELECT COUNT(*) FROM entries WHERE category = ?1 AND replay_id IS NOT NULL))))"
    " ORDER BY score DESC, id LIMIT 100";
}  // namespace

// Statements are finalized before the close, since SQLite refuses to close a connection that still
// has unfinalized statements.
RankingStore::~RankingStore() {
  sqlite3_finalize(insert_);
  sqlite3_finalize(prune_);
  sqlite3_finalize(select_);
  if (db_) sqlite3_close(db_);
}

// sqlite3_exec runs every semicolon-separated statement in sql, and leaves any error for
// sqlite3_errmsg.
bool RankingStore::exec(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Ends the open transaction and reports Failed; the result of the ROLLBACK itself is not checked.
StoreResult RankingStore::rolled_back() {
  exec("ROLLBACK");
  return StoreResult::Failed;
}

bool RankingStore::open(const std::string& dir, std::string* why) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::string path = (std::filesystem::path(dir) / "ranking.sqlite3").string();
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    if (why) *why = "cannot open " + path + ": " + sqlite3_errmsg(db_);
    return false;
  }
  // Waits up to 5 s for a lock held by another connection before a statement fails as busy.
  sqlite3_busy_timeout(db_, 5000);
  // The write-ahead log with a full sync on every commit: a crash loses no committed upload
  // and never leaves a half-written table.
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS entries ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT,"
      " category INTEGER NOT NULL CHECK (category BETWEEN 0 AND 8),"
      " score INTEGER NOT NULL CHECK (score > 0),"
      " name TEXT NOT NULL,"
      " character INTEGER NOT NULL,"
      " frame_rate INTEGER NOT NULL,"
      " date TEXT NOT NULL,"
      " UNIQUE (category, score, name, character, frame_rate, date));"
      "CREATE INDEX IF NOT EXISTS by_rank ON entries (category, score DESC, id);"
      // Verified replays with their files; a game is kept once.
      "CREATE TABLE IF NOT EXISTS replays ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT,"
      " category INTEGER NOT NULL CHECK (category BETWEEN 0 AND 8),"
      " character INTEGER NOT NULL,"
      " score INTEGER NOT NULL,"
      " frames INTEGER NOT NULL,"
      " state_hash TEXT NOT NULL,"
      " stage_reached INTEGER NOT NULL,"
      " stage_scores TEXT NOT NULL,"
      " date TEXT NOT NULL,"
      " received TEXT NOT NULL,"
      " data BLOB NOT NULL,"
      " UNIQUE (category, character, score, frames, state_hash));"
      "CREATE INDEX IF NOT EXISTS replays_by_rank ON replays (category, score DESC, id);";
  if (!exec(setup)) {
    if (why) *why = std::string("cannot set up the database: ") + sqlite3_errmsg(db_);
    return false;
  }
  // Databases of the first release gain the columns of the flood rule and the marks: their
  // entries count as claims of no known address.
  if ((!has_column(db_, "entries", "address") &&
       !exec("ALTER TABLE entries ADD COLUMN address TEXT NOT NULL DEFAULT ''")) ||
      (!has_column(db_, "entries", "replay_id") &&
       !exec("ALTER TABLE entries ADD COLUMN replay_id INTEGER")) ||
      (!has_column(db_, "replays", "name") &&
       !exec("ALTER TABLE replays ADD COLUMN name TEXT NOT NULL DEFAULT ''")) ||
      !exec("CREATE INDEX IF NOT EXISTS claims_by_address ON entries (category, address, score)")) {
    // Each ALTER runs only when has_column finds the column missing, and the index is IF NOT
    // EXISTS, so reopening a current database changes nothing.
    if (why) *why = std::string("cannot update the database: ") + sqlite3_errmsg(db_);
    return false;
  }
  auto prepare = [&](const char* sql, sqlite3_stmt** st) {
    return sqlite3_prepare_v2(db_, sql, -1, st, nullptr) == SQLITE_OK;
  };
  // Kept for the store's lifetime. insert_ relies on the UNIQUE key, so repeating a row changes
  // nothing. prune_ deletes claims (replay_id NULL) outside the best 100 of a category. select_ is
  // TABLE_SELECT.
  if (!prepare("INSERT OR IGNORE INTO entries (category, score, name, character, frame_rate, date,"
               " address, replay_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
               &insert_) ||
      !prepare("DELETE FROM entries WHERE category = ?1 AND replay_id IS NULL AND id NOT IN"
               " (SELECT id FROM entries WHERE category = ?1 AND replay_id IS NULL"
               " ORDER BY score DESC, id LIMIT 100)",
               &prune_) ||
      !prepare(TABLE_SELECT, &select_)) {
    if (why) *why = std::string("cannot prepare: ") + sqlite3_errmsg(db_);
    return false;
  }
  // Fills logs_ for all nine categories before anything can read them; the lock covers select_ and
  // logs_.
  std::lock_guard<std::mutex> g(lock_);
  for (int c = 0; c < CATEGORIES; ++c)
    if (!rebuild_log(c)) {
      if (why) *why = std::string("cannot read: ") + sqlite3_errmsg(db_);
      return false;
    }
  return true;
}

// TABLE_SELECT yields every verified entry, plus the best claims to fill the places left, ordered
// by score and then id. With 30 verified entries the claim limit is 70. With 120 verified it is
// max(0, -20) = 0, and the outer LIMIT keeps the best 100 verified. logs_ changes only on
// SQLITE_DONE, so a failed read keeps the previous text.
bool RankingStore::rebuild_log(int category) {
  std::string text;
  // select_ is shared with entries(); resetting before and after means it never holds a read open
  // between calls.
  sqlite3_reset(select_);
  sqlite3_bind_int(select_, 1, category);
  int rc;
  while ((rc = sqlite3_step(select_)) == SQLITE_ROW) {
    // Each line is "score,name,character,frame_rate,date"; the replay column is not written.
    // snprintf cuts any longer line to 95 characters.
    char line[96];
    std::snprintf(line, sizeof line, "%lld,%s,%d,%d,%s\n",
                  (long long)sqlite3_column_int64(select_, 0),
                  (const char*)sqlite3_column_text(select_, 1), sqlite3_column_int(select_, 2),
                  sqlite3_column_int(select_, 3), (const char*)sqlite3_column_text(select_, 4));
    text += line;
  }
  sqlite3_reset(select_);
  if (rc != SQLITE_DONE) return false;
  logs_[category] = std::move(text);
  return true;
}

// Claims beyond the best 100 can never be served: they go.
bool RankingStore::prune_claims(int category) {
  // Touches only claims; verified entries stay whatever their rank. Callers run it inside their
  // open transaction.
  sqlite3_reset(prune_);
  sqlite3_bind_int(prune_, 1, category);
  bool ok = sqlite3_step(prune_) == SQLITE_DONE;
  sqlite3_reset(prune_);
  return ok;
}

// Results: Empty for score <= 0, Duplicate for a run already present, Limited when the flood rule
// refuses, Stored, or Failed.
StoreResult RankingStore::store(const Upload& u, int claims_per_address) {
  if (u.score <= 0) return StoreResult::Empty;
  std::lock_guard<std::mutex> g(lock_);
  // BEGIN IMMEDIATE takes the write lock at once, so the look-up, the cap check and the insert all
  // see the same table.
  if (!exec("BEGIN IMMEDIATE")) return StoreResult::Failed;
  // The same run again (whatever frame rate and date it says: a replay is dated when it is
  // saved) is the entry already there; a verified entry made from its replay takes the frame
  // rate the game measured.
  {
    // The match ignores frame rate and date. "replay_id IS NULL" sorts false first, so a verified
    // entry wins over a claim: with claim id 5 and verified id 9, id 9 is found.
    Statement same(db_,
                   "SELECT id, replay_id IS NOT NULL, frame_rate FROM entries WHERE category = ?1"
                   " AND score = ?2 AND name = ?3 AND character = ?4"
                   " ORDER BY replay_id IS NULL, id LIMIT 1");
    same.bind(1, u.category).bind(2, u.score).bind(3, u.name).bind(4, u.character);
    int rc = same.step();
    if (rc == SQLITE_ROW) {
      const int64_t id = same.integer(0);
      bool ok = true;
      // Only a verified entry takes the uploaded frame rate. OR IGNORE skips the update if it
      // would collide with another row's unique key, and ok stays true.
      if (same.integer(1) && same.integer(2) != u.frame_rate) {
        Statement rate(db_, "UPDATE OR IGNORE entries SET frame_rate = ?2 WHERE id = ?1");
        ok = rate.bind(1, id).bind(2, u.frame_rate).run();
      }
      if (!ok || !exec("COMMIT")) return rolled_back();
      // A Duplicate still rebuilds the log, because the frame rate may have just changed.
      if (!rebuild_log(u.category)) return StoreResult::Failed;
      return StoreResult::Duplicate;
    }
    if (rc != SQLITE_DONE) return rolled_back();
  }
  // The flood rule: an address's share of a table is a few claims, its best.
  if (claims_per_address > 0 && !u.address.empty()) {
    // Row: this address's claim count in the category, the id of its weakest claim (lowest score,
    // newest id among ties), and its lowest score. With cap 3 and claims 500, 700, 900, a new 600
    // drops 500 and goes in, while 500 or 400 returns Limited.
    Statement mine(db_,
                   "SELECT COUNT(*), (SELECT id FROM entries WHERE category = ?1 AND address = ?2"
                   "  AND replay_id IS NULL ORDER BY score, id DESC LIMIT 1),"
                   " MIN(score) FROM entries WHERE category = ?1 AND address = ?2 AND replay_id IS NULL");
    mine.bind(1, u.category).bind(2, u.address);
    if (mine.step() != SQLITE_ROW) return rolled_back();
    if (mine.integer(0) >= claims_per_address) {
      if (u.score <= mine.integer(2)) {
        exec("ROLLBACK");
        return StoreResult::Limited;
      }
      Statement drop(db_, "DELETE FROM entries WHERE id = ?1");
      if (!drop.bind(1, mine.integer(1)).run()) return rolled_back();
    }
  }
  // A bound NULL replay_id makes the new row a claim.
  sqlite3_reset(insert_);
  sqlite3_bind_int(insert_, 1, u.category);
  sqlite3_bind_int64(insert_, 2, u.score);
  sqlite3_bind_text(insert_, 3, u.name.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int(insert_, 4, u.character);
  sqlite3_bind_int(insert_, 5, u.frame_rate);
  sqlite3_bind_text(insert_, 6, u.date.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(insert_, 7, u.address.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_null(insert_, 8);
  bool ok = sqlite3_step(insert_) == SQLITE_DONE;
  sqlite3_reset(insert_);
  // sqlite3_changes of 0 means INSERT OR IGNORE met the unique key, and store reports Duplicate.
  bool added = ok && sqlite3_changes(db_) > 0;
  if (added) ok = prune_claims(u.category);
  if (!ok || !exec("COMMIT")) return rolled_back();
  if (!added) return StoreResult::Duplicate;
  // The served text follows the committed table.
  if (!rebuild_log(u.category)) return StoreResult::Failed;
  return StoreResult::Stored;
}

// Reads through select_, so it returns exactly the served rows. replay_id is 0 for claims through
// COALESCE, and null text becomes "".
std::vector<Upload> RankingStore::entries(int category) {
  std::lock_guard<std::mutex> g(lock_);
  std::vector<Upload> out;
  sqlite3_reset(select_);
  sqlite3_bind_int(select_, 1, category);
  while (sqlite3_step(select_) == SQLITE_ROW) {
    Upload u;
    u.score = (int32_t)sqlite3_column_int64(select_, 0);
    const unsigned char* name = sqlite3_column_text(select_, 1);
    u.name = name ? (const char*)name : "";
    u.character = sqlite3_column_int(select_, 2);
    u.frame_rate = sqlite3_column_int(select_, 3);
    const unsigned char* date = sqlite3_column_text(select_, 4);
    u.date = date ? (const char*)date : "";
    u.replay_id = sqlite3_column_int64(select_, 5);
    u.category = category;
    out.push_back(std::move(u));
  }
  sqlite3_reset(select_);
  return out;
}

namespace {
// Sixteen zero-padded lowercase hex digits, e.g. 0xab gives "00000000000000ab", which
// read_replay_row reads back with strtoull in base 16.
std::string hash_text(uint64_t h) {
  char t[17];
  std::snprintf(t, sizeof t, "%016llx", (unsigned long long)h);
  return t;
}

// Columns follow REPLAY_COLUMNS. stage_scores holds up to 36 comma-separated numbers filled row by
// row, so i = 7 goes to [1][1]; text that ends early leaves the remaining cells as they were.
void read_replay_row(sqlite3_stmt* st, VerifiedReplay& r) {
  r.id = sqlite3_column_int64(st, 0);
  r.category = sqlite3_column_int(st, 1);
  r.character = sqlite3_column_int(st, 2);
  r.score = (int32_t)sqlite3_column_int64(st, 3);
  r.frames = (uint32_t)sqlite3_column_int64(st, 4);
  const char* h = (const char*)sqlite3_column_text(st, 5);
  r.state_hash = h ? std::strtoull(h, nullptr, 16) : 0;
  r.stage_reached = sqlite3_column_int(st, 6);
  const char* scores = (const char*)sqlite3_column_text(st, 7);
  for (int i = 0; i < 36 && scores && *scores; ++i) {
    char* end = nullptr;
    r.stage_scores[i / 6][i % 6] = (int32_t)std::strtol(scores, &end, 10);
    scores = *end == ',' ? end + 1 : end;
  }
  const char* d = (const char*)sqlite3_column_text(st, 8);
  r.date = d ? d : "";
  const char* when = (const char*)sqlite3_column_text(st, 9);
  r.received = when ? when : "";
  const char* name = (const char*)sqlite3_column_text(st, 10);
  r.name = name ? name : "";
}

// Eleven columns, indices 0..10, so the data column that replay_file appends is index 11.
constexpr const char* REPLAY_COLUMNS =
    "id, category, character, score, frames, state_hash, stage_reached, stage_scores, date, "
    "received, name";
}  // namespace

// Stage scores are stored as 36 comma-separated numbers. received is the UTC time as "YYYY-MM-DD
// HH:MM".
StoreResult RankingStore::store_replay(VerifiedReplay& r, const std::vector<uint8_t>& bytes,
                                       const std::string& address) {
  std::lock_guard<std::mutex> g(lock_);
  std::string scores;
  for (int s = 0; s < 6; ++s)
    for (int k = 0; k < 6; ++k) scores += (scores.empty() ? "" : ",") + std::to_string(r.stage_scores[s][k]);
  char when[32];
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &tm);
  if (!exec("BEGIN IMMEDIATE")) return StoreResult::Failed;
  Statement add(db_,
                "INSERT OR IGNORE INTO replays (category, character, score, frames, state_hash,"
                " stage_reached, stage_scores, date, received, data, name)"
                " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
  add.bind(1, r.category).bind(2, r.character).bind(3, r.score).bind(4, r.frames);
  add.bind(5, hash_text(r.state_hash)).bind(6, r.stage_reached).bind(7, scores).bind(8, r.date);
  add.bind(9, std::string(when)).bind(11, r.name);
  sqlite3_bind_blob(add.get(), 10, bytes.data(), (int)bytes.size(), SQLITE_TRANSIENT);
  if (!add.run()) return rolled_back();
  // No change means this game is already stored under the UNIQUE key (category, character, score,
  // frames, state_hash). It commits and returns Duplicate without marking any entry.
  if (sqlite3_changes(db_) == 0) {
    if (!exec("COMMIT")) return rolled_back();
    return StoreResult::Duplicate;
  }
  const int64_t id = sqlite3_last_insert_rowid(db_);
  // Keeps the REPLAYS_KEPT best per category by score, then id; the new replay may be among those
  // deleted.
  Statement prune(db_,
                  "DELETE FROM replays WHERE category = ?1 AND id NOT IN (SELECT id FROM"
                  " replays WHERE category = ?1 ORDER BY score DESC, id LIMIT ?2)");
  if (!prune.bind(1, r.category).bind(2, REPLAYS_KEPT).run()) return rolled_back();
  // Checks whether the new id survived the prune.
  Statement still(db_, "SELECT COUNT(*) FROM replays WHERE id = ?1");
  if (still.bind(1, id).step() != SQLITE_ROW) return rolled_back();
  const bool kept = still.integer(0) == 1;
  // A replay without a name marks no entry.
  if (kept && !r.name.empty()) {
    // The entry it proves: the sender's claim of this run, or one made from the replay.
    Statement claim(db_,
                    "SELECT id FROM entries WHERE category = ?1 AND name = ?2 AND score = ?3"
                    " AND character = ?4 AND replay_id IS NULL ORDER BY date = ?5 DESC, id LIMIT 1");
    claim.bind(1, r.category).bind(2, r.name).bind(3, r.score).bind(4, r.character).bind(5, r.date);
    int rc = claim.step();
    if (rc == SQLITE_ROW) {
      Statement mark(db_, "UPDATE entries SET replay_id = ?2 WHERE id = ?1");
      if (!mark.bind(1, claim.integer(0)).bind(2, id).run()) return rolled_back();
    } else if (rc == SQLITE_DONE) {
      // With no claim to mark, a verified entry is made with frame rate 60; OR IGNORE leaves it
      // out if that unique key already exists.
      Statement made(db_,
                     "INSERT OR IGNORE INTO entries (category, score, name, character, frame_rate,"
                     " date, address, replay_id) VALUES (?1, ?2, ?3, ?4, 60, ?5, ?6, ?7)");
      made.bind(1, r.category).bind(2, r.score).bind(3, r.name).bind(4, r.character);
      if (!made.bind(5, r.date).bind(6, address).bind(7, id).run()) return rolled_back();
    } else {
      return rolled_back();
    }
  }
  // An entry whose replay fell below the kept ones is a claim again.
  Statement unproven(db_,
                     "UPDATE entries SET replay_id = NULL WHERE category = ?1 AND replay_id IS NOT NULL"
                     " AND replay_id NOT IN (SELECT id FROM replays WHERE category = ?1)");
  if (!unproven.bind(1, r.category).run() || !prune_claims(r.category)) return rolled_back();
  if (!exec("COMMIT")) return rolled_back();
  if (!rebuild_log(r.category)) return StoreResult::Failed;
  // Empty here means the game was valid but did not rank among the kept replays; r keeps its id
  // and received.
  if (!kept) return StoreResult::Empty;
  r.id = id;
  r.received = when;
  return StoreResult::Stored;
}

// Prepares its query on each call; rows are ordered by score descending, then id.
std::vector<VerifiedReplay> RankingStore::replays(int category) {
  std::lock_guard<std::mutex> g(lock_);
  std::vector<VerifiedReplay> out;
  std::string sql = std::string("SELECT ") + REPLAY_COLUMNS +
                    " FROM replays WHERE category = ?1 ORDER BY score DESC, id";
  Statement st(db_, sql.c_str());
  st.bind(1, category);
  while (st.step() == SQLITE_ROW) {
    VerifiedReplay r;
    read_replay_row(st.get(), r);
    out.push_back(r);
  }
  return out;
}

// Either output may be null to skip it. The blob comes from column 11, after the REPLAY_COLUMNS.
bool RankingStore::replay_file(int64_t id, std::vector<uint8_t>* bytes, VerifiedReplay* info) {
  std::lock_guard<std::mutex> g(lock_);
  std::string sql = std::string("SELECT ") + REPLAY_COLUMNS + ", data FROM replays WHERE id = ?1";
  Statement st(db_, sql.c_str());
  st.bind(1, id);
  bool found = st.step() == SQLITE_ROW;
  if (found) {
    if (info) read_replay_row(st.get(), *info);
    if (bytes) {
      const uint8_t* data = static_cast<const uint8_t*>(sqlite3_column_blob(st.get(), 11));
      bytes->assign(data, data + sqlite3_column_bytes(st.get(), 11));
    }
  }
  return found;
}

// Returns a copy made under the lock, so the caller's text stays stable while store rebuilds.
// category indexes logs_ directly and must be 0..CATEGORIES-1.
std::string RankingStore::log_text(int category) {
  std::lock_guard<std::mutex> g(lock_);
  return logs_[category];
}

// Counts every stored row of the category, claims and verified alike, or returns -1 when the query
// fails.
int RankingStore::count(int category) {
  std::lock_guard<std::mutex> g(lock_);
  Statement st(db_, "SELECT COUNT(*) FROM entries WHERE category = ?1");
  st.bind(1, category);
  return st.step() == SQLITE_ROW ? (int)st.integer(0) : -1;
}

}  // namespace q4srv
