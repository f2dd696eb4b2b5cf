/*
 * Keeps the local ranking: a table of 100 rows, each holding one place of every category side by
 * side, read from and written to a fixed-size little-endian file image, along with the player's
 * name file and the server address file. decode_ranking_file and encode_ranking_file walk the same
 * field order through each 2544-byte row, so a change to one must be mirrored in the other. A new
 * game is ranked by ranking_qualifies against the last place, then ranking_store over that place,
 * then ranking_sort. That sequence only works while every category is already in descending order.
 * ranking_load also fills the name-entry codes and menu sounds, and writes a zeroed file when none
 * can be read.
 */
#include "records/ranking.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/present.h"
#include "base/sound.h"
#include "platform/platform.h"
#include "records/save_files.h"

namespace q4 {

// The one ranking object the game uses; ranking_load fills its table, codes and sounds.
NetRanking net_ranking;
// Kept apart so that a download never overwrites or reorders the local table.
RankingTable downloaded_table;

namespace {
// Paths relative to the game folder with a backslash separator, passed as they are to
// ReadFileBytes and write_save_file.
const char* RANK_FILE = "save\\rank_list2.dat";
const char* NAME_FILE = "save\\name.dat";
const char* URL_FILE = "save\\url.txt";
// A server address longer than this is not an address.
constexpr int URL_MAX = 1024;

// forbidden_name compares each entry with the whole name, byte for byte, so only an exact match is
// refused.
const char* const FORBIDDEN[] = {"", "00000000", "SEX", "MANKO", "AHO", "BAKA", "CHINKO", "0"};

// Space plus tab, line feed, vertical tab, form feed and carriage return (9..13), the same set as
// isspace in the C locale.
bool is_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Little-endian words at a byte offset of a row image.
int32_t get_word(const uint8_t* p) {
  return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 |
                   (uint32_t)p[3] << 24);
}
void put_word(uint8_t* p, int32_t v) {
  uint32_t u = (uint32_t)v;
  for (int b = 0; b < 4; ++b) p[b] = (uint8_t)(u >> (8 * b));
}
// p is taken by reference and left just past the last word, so successive calls walk a row field
// by field.
void get_words(const uint8_t*& p, int32_t* out, int n) {
  for (int i = 0; i < n; ++i, p += 4) out[i] = get_word(p);
}
void put_words(uint8_t*& p, const int32_t* in, int n) {
  for (int i = 0; i < n; ++i, p += 4) put_word(p, in[i]);
}

// Keeps a stored text only up to its first byte the game would not have written there.
template <typename Allowed>
void cut_text(char (&text)[RANK_NAME_BYTES], Allowed allowed) {
  // Stops at a zero, at the first disallowed byte or after eight bytes, then zeroes the rest,
  // including the ninth byte. For example, "AB", a control byte and "CD" become "AB".
  int n = 0;
  while (n < RANK_NAME_MAX && text[n] != 0 && allowed((unsigned char)text[n])) ++n;
  std::memset(text + n, 0, RANK_NAME_BYTES - n);
}
bool date_char(unsigned char c) { return (c >= '0' && c <= '9') || c == '/'; }

// First whitespace-delimited word of a file, at most `limit` bytes of it; false when the file
// cannot be opened.
bool read_first_word(const char* path, int limit, std::string& out) {
  // The 64 spare bytes leave room for whitespace before the word.
  std::vector<char> bytes((size_t)limit + 64);
  int n = ReadFileBytes(path, bytes.data(), (int)bytes.size());
  if (n < 0) return false;
  int i = 0;
  while (i < n && is_space((unsigned char)bytes[i])) ++i;
  int start = i;
  while (i < n && !is_space((unsigned char)bytes[i]) && bytes[i] != 0 && i - start < limit) ++i;
  out.assign(bytes.data() + start, (size_t)(i - start));
  return true;
}
}  // namespace

// ---- name-entry character set ----

int name_cell_code(int cell) {
  // Cells 0..42 map to codes 48..90 (cell 0 gives '0', cell 17 gives 'A', cell 42 gives 'Z'), cell
  // 43 gives '_', and the last two cells give the delete and end codes.
  if (cell < 0 || cell >= NAME_CELLS) return -1;
  if (cell <= 42) return 48 + cell;
  if (cell == 43) return '_';
  return cell == NAME_CELL_DELETE ? NAME_CODE_DELETE : NAME_CODE_END;
}

// Exactly the codes that cells 0..43 produce.
bool name_char_allowed(unsigned char c) { return (c >= 48 && c <= 90) || c == '_'; }
bool stored_name_char(unsigned char c) { return name_char_allowed(c) || (c >= 'a' && c <= 'z'); }

bool forbidden_name(const std::string& name) {
  for (const char* f : FORBIDDEN)
    if (name == f) return true;
  return false;
}

std::string clean_name(const char* bytes, size_t size) {
  std::string out;
  // Disallowed bytes are dropped, not treated as an end, and copying stops once eight bytes are
  // kept: "ab-CD" gives "abCD".
  for (size_t i = 0; i < size && out.size() < (size_t)RANK_NAME_MAX; ++i) {
    unsigned char c = (unsigned char)bytes[i];
    if (stored_name_char(c)) out.push_back((char)c);
  }
  return out;
}

// ---- entries ----

RankingEntry ranking_entry(const RankingTable& table, int place, int category) {
  RankingEntry e;
  // An out-of-range place or category gives an all-zero entry.
  if (place < 0 || place >= RANK_PLACES || category < 0 || category >= RANK_COLUMNS) return e;
  const RankingRow& r = table.rows[place];
  const int c = category;
  e.score = r.score[c];
  e.character = r.character[c];
  e.frame_rate = r.frame_rate[c];
  std::memcpy(e.name, r.name[c], RANK_NAME_BYTES);
  std::memcpy(e.date, r.date[c], RANK_NAME_BYTES);
  // Forces a terminator even when the row's nine bytes hold no zero.
  e.name[RANK_NAME_MAX] = e.date[RANK_NAME_MAX] = 0;
  std::memcpy(e.stages, r.stages[c], sizeof e.stages);
  e.bombs_used = r.bombs_used[c];
  e.deaths = r.deaths[c];
  e.bomb_bonuses = r.bomb_bonuses[c];
  e.crabs = r.crabs[c];
  return e;
}

void set_ranking_entry(RankingTable& table, int place, int category, const RankingEntry& e) {
  if (place < 0 || place >= RANK_PLACES || category < 0 || category >= RANK_COLUMNS) return;
  RankingRow& r = table.rows[place];
  const int c = category;
  r.score[c] = e.score;
  r.character[c] = e.character;
  r.frame_rate[c] = e.frame_rate;
  // Cuts the text to eight bytes and zeroes the rest of the nine-byte field.
  ranking_copy_text(r.name[c], e.name);
  ranking_copy_text(r.date[c], e.date);
  std::memcpy(r.stages[c], e.stages, sizeof e.stages);
  r.bombs_used[c] = e.bombs_used;
  r.deaths[c] = e.deaths;
  r.bomb_bonuses[c] = e.bomb_bonuses;
  r.crabs[c] = e.crabs;
}

// ---- the table and its file ----

void ranking_clear(RankingTable& table) { std::memset(&table, 0, sizeof table); }
void ranking_clear(NetRanking& ranking) { ranking_clear(ranking.ranking_table); }

void decode_ranking_file(const uint8_t* bytes, size_t size, RankingTable& table) {
  ranking_clear(table);
  // A short file fills the rows it holds; a long one is read up to the table's size.
  std::vector<uint8_t> image(RANK_FILE_BYTES, 0);
  // A short image is zero-filled past its end, and bytes past RANK_FILE_BYTES are ignored. A null
  // or empty input leaves every row zero.
  if (bytes && size) std::memcpy(image.data(), bytes, std::min(size, (size_t)RANK_FILE_BYTES));
  for (int place = 0; place < RANK_PLACES; ++place) {
    RankingRow& r = table.rows[place];
    // Byte offsets within a row: score at 4, character at 44, frame_rate at 84, reserved at 124,
    // names at 284, dates at 374, stages at 464, then the four counters from 2384 to 2544.
    const uint8_t* p = image.data() + (size_t)place * RANK_ROW_BYTES;
    p += 4;  // reserved head, kept 0
    get_words(p, r.score, RANK_COLUMNS);
    get_words(p, r.character, RANK_COLUMNS);
    get_words(p, r.frame_rate, RANK_COLUMNS);
    p += 40 * 4;  // reserved, kept 0
    std::memcpy(r.name, p, sizeof r.name);
    p += sizeof r.name;
    std::memcpy(r.date, p, sizeof r.date);
    p += sizeof r.date;
    get_words(p, &r.stages[0][0][0], RANK_COLUMNS * RANK_STAGE_RECORDS * RANK_STAGE_FIELDS);
    get_words(p, r.bombs_used, RANK_COLUMNS);
    get_words(p, r.deaths, RANK_COLUMNS);
    get_words(p, r.bomb_bonuses, RANK_COLUMNS);
    get_words(p, r.crabs, RANK_COLUMNS);
    for (int c = 0; c < RANK_COLUMNS; ++c) {
      // Names and dates may come without their zero, or with bytes no name entry makes.
      cut_text(r.name[c], stored_name_char);
      cut_text(r.date[c], date_char);
    }
    // The unused column carries nothing, whatever the file held there.
    set_ranking_entry(table, place, RANK_COLUMNS - 1, RankingEntry{});
  }
  // Qualifying compares with the last place only, so every category must be in order.
  for (int c = 0; c < RANK_CATEGORIES; ++c) ranking_sort(table, c);
}

void encode_ranking_file(const RankingTable& table, uint8_t* out) {
  // Zeroes the reserved head and the reserved words, which are skipped below.
  std::memset(out, 0, RANK_FILE_BYTES);
  for (int place = 0; place < RANK_PLACES; ++place) {
    const RankingRow& r = table.rows[place];
    uint8_t* p = out + (size_t)place * RANK_ROW_BYTES;
    p += 4;
    put_words(p, r.score, RANK_COLUMNS);
    put_words(p, r.character, RANK_COLUMNS);
    put_words(p, r.frame_rate, RANK_COLUMNS);
    p += 40 * 4;
    std::memcpy(p, r.name, sizeof r.name);
    p += sizeof r.name;
    std::memcpy(p, r.date, sizeof r.date);
    p += sizeof r.date;
    put_words(p, &r.stages[0][0][0], RANK_COLUMNS * RANK_STAGE_RECORDS * RANK_STAGE_FIELDS);
    put_words(p, r.bombs_used, RANK_COLUMNS);
    put_words(p, r.deaths, RANK_COLUMNS);
    put_words(p, r.bomb_bonuses, RANK_COLUMNS);
    put_words(p, r.crabs, RANK_COLUMNS);
  }
}

void ranking_load(NetRanking& ranking) {
  // Set on every load, before the file is read, so they hold even when no file exists.
  ranking.sound_cursor = sound_slots[1];
  ranking.sound_decide = sound_slots[3];
  for (int i = 0; i < NAME_CELLS; ++i) ranking.name_codes[i] = name_cell_code(i);
  ranking_clear(ranking);
  std::vector<uint8_t> image(RANK_FILE_BYTES);
  int n = ReadFileBytes(RANK_FILE, image.data(), RANK_FILE_BYTES);
  // A missing file leaves the table cleared and writes it back out at once, so the next load finds
  // a full-size zeroed file.
  if (n < 0) {
    ranking_save(ranking);
    return;
  }
  // n may be shorter than the full image; decode_ranking_file zero-fills the missing part.
  decode_ranking_file(image.data(), (size_t)n, ranking.ranking_table);
}

int ranking_save(const NetRanking& ranking) {
  std::vector<uint8_t> image(RANK_FILE_BYTES);
  encode_ranking_file(ranking.ranking_table, image.data());
  return write_save_file(RANK_FILE, image.data(), RANK_FILE_BYTES);
}

void ranking_sort(RankingTable& table, int category) {
  // Accepts column 9 as well, though decode_ranking_file only sorts categories 0..8.
  if (category < 0 || category >= RANK_COLUMNS) return;
  std::vector<RankingEntry> entries;
  entries.reserve(RANK_PLACES);
  for (int place = 0; place < RANK_PLACES; ++place)
    entries.push_back(ranking_entry(table, place, category));
  // A stable sort keeps equal scores in their row order, so an entry just stored at the last place
  // stays below older entries of the same score.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const RankingEntry& a, const RankingEntry& b) { return a.score > b.score; });
  for (int place = 0; place < RANK_PLACES; ++place)
    set_ranking_entry(table, place, category, entries[place]);
}
void ranking_sort(NetRanking& ranking, int category) {
  ranking_sort(ranking.ranking_table, category);
}

bool ranking_qualifies(const RankingTable& table, int category, int score) {
  if (category < 0 || category >= RANK_CATEGORIES) return false;
  // A tie with the last place qualifies: with 5000 in place 100, a score of 5000 returns true.
  return score >= table.rows[RANK_PLACES - 1].score[category];
}

void ranking_store(RankingTable& table, int category, const RankingEntry& e) {
  if (category < 0 || category >= RANK_CATEGORIES) return;
  // Does not sort; the caller must call ranking_sort for the category to move the entry to its
  // place.
  set_ranking_entry(table, RANK_PLACES - 1, category, e);
}

void ranking_copy_text(char (&dst)[RANK_NAME_BYTES], const char* src) {
  std::memset(dst, 0, RANK_NAME_BYTES);
  // Stops at src's zero or after eight bytes, so src needs a terminator or at least eight readable
  // bytes.
  for (int i = 0; i < RANK_NAME_MAX && src[i]; ++i) dst[i] = src[i];
}

std::string ranking_date_today() {
  int year = 0, month = 0, day = 0;
  GetLocalDateTime(&year, &month, &day, nullptr, nullptr, nullptr);
  char text[32];
  // Adding 100 before the second modulo keeps a negative year non-negative, and modulo 100 keeps
  // each field to two digits: year 105, month 3, day 9 give "05/03/09".
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", ((year % 100) + 100) % 100, month % 100,
                day % 100);
  return text;
}

int ranking_category(int difficulty, int score_attack_stage) {
  // Stages 1..6 give categories 3..8, for example stage 4 gives 6; any other stage, including 0,
  // falls back to the difficulty.
  if (score_attack_stage >= 1 && score_attack_stage <= 6) return 2 + score_attack_stage;
  return difficulty;
}

// ---- the player's name and the server address ----

void load_player_name(NetRanking& ranking) {
  std::string word;
  // A damaged file may hold a long run without spaces; only its start can be a name.
  if (!read_first_word(NAME_FILE, 256, word)) {
    // A missing file, or one with nothing usable after clean_name, gives "TEST".
    ranking.player_name = "TEST";
    return;
  }
  std::string name = clean_name(word.data(), word.size());
  ranking.player_name = name.empty() ? "TEST" : name;
}

int save_player_name(const NetRanking& ranking) {
  std::string name = clean_name(ranking.player_name.data(), ranking.player_name.size());
  // Writes only the cleaned bytes, with no terminator or line end; load_player_name reads them
  // back as the first word.
  return write_save_file(NAME_FILE, name.data(), (int)name.size());
}

void load_server_address(NetRanking& ranking) {
  std::string word;
  // An address cut short would send requests somewhere else: too long means none.
  if (!read_first_word(URL_FILE, URL_MAX + 1, word) || word.size() > (size_t)URL_MAX) word.clear();
  ranking.server_address = word;
}

// ---- the network's hooks and messages ----

RankingDownload ranking_download_hook = nullptr;
RankingUpload ranking_upload_hook = nullptr;

void show_ranking_message(const char* text, int frames) {
  // Blocks for frames frames, drawing and presenting each one; zero or a negative count shows
  // nothing.
  for (int i = 0; i < frames; ++i) {
    draw_text(16, 16, text, 2);
    present_frame();
  }
}

}  // namespace q4
