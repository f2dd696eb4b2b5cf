// The local ranking: the table of the hundred best games of each category, its file, the
// player's name and the server address. The ranking screens are screens/ranking_screens.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace q4 {

// Categories: 0 easy, 1 normal, 2 hard, 3..8 score attack of stages 1..6. The table has room
// for ten; column 9 is never used.
constexpr int RANK_PLACES = 100;
constexpr int RANK_COLUMNS = 10;
constexpr int RANK_CATEGORIES = 9;
constexpr int RANK_NAME_BYTES = 9;  // eight characters and the terminating zero
constexpr int RANK_NAME_MAX = 8;
constexpr int RANK_STAGE_RECORDS = 8;
constexpr int RANK_STAGE_FIELDS = 6;
constexpr int RANK_ROW_BYTES = 2544;
constexpr int RANK_FILE_BYTES = RANK_PLACES * RANK_ROW_BYTES;  // 254400

// One row holds one place of every category side by side, exactly as the file does.
struct RankingRow {
  int32_t reserved_head;
  int32_t score[RANK_COLUMNS];
  int32_t character[RANK_COLUMNS];
  int32_t frame_rate[RANK_COLUMNS];
  int32_t reserved[40];
  char name[RANK_COLUMNS][RANK_NAME_BYTES];
  char date[RANK_COLUMNS][RANK_NAME_BYTES];
  int32_t stages[RANK_COLUMNS][RANK_STAGE_RECORDS][RANK_STAGE_FIELDS];
  int32_t bombs_used[RANK_COLUMNS];
  int32_t deaths[RANK_COLUMNS];
  int32_t bomb_bonuses[RANK_COLUMNS];
  int32_t crabs[RANK_COLUMNS];
};
static_assert(sizeof(RankingRow) == RANK_ROW_BYTES, "row layout is the file's");

struct RankingTable {
  RankingRow rows[RANK_PLACES];
};

// One place of one category, gathered from its row.
struct RankingEntry {
  int32_t score = 0;
  int32_t character = 0;
  int32_t frame_rate = 0;
  char name[RANK_NAME_BYTES] = {};
  char date[RANK_NAME_BYTES] = {};
  int32_t stages[RANK_STAGE_RECORDS][RANK_STAGE_FIELDS] = {};
  int32_t bombs_used = 0, deaths = 0, bomb_bonuses = 0, crabs = 0;
};

RankingEntry ranking_entry(const RankingTable& table, int place, int category);
void set_ranking_entry(RankingTable& table, int place, int category, const RankingEntry& e);

// The ranking object: the local table, the name-entry codes, the menu sounds, the server
// address, the upload script and the player's name.
struct NetRanking {
  RankingTable ranking_table;
  int name_codes[46];
  int sound_cursor = -1;
  int sound_decide = -1;
  std::string server_address;
  std::string upload_script = "save_quorvan4_v102.cgi?";
  std::string player_name = "TEST";
};
extern NetRanking net_ranking;
// The table a network download fills, kept apart from the local one.
extern RankingTable downloaded_table;

// ---- name-entry character set ----
constexpr int NAME_CELLS = 46;
constexpr int NAME_CELL_DELETE = 44, NAME_CELL_END = 45;
constexpr int NAME_CODE_DELETE = 128, NAME_CODE_END = 129;
int name_cell_code(int cell);  // 48..90, 95, 128, 129; -1 outside 0..45
bool name_char_allowed(unsigned char c);
// What a stored name may hold: the set, and the small letters of "Nanasi".
bool stored_name_char(unsigned char c);
bool forbidden_name(const std::string& name);
// Only the characters a stored name may hold, at most eight.
std::string clean_name(const char* bytes, size_t size);

// ---- the table and its file ----
void ranking_clear(RankingTable& table);
void ranking_clear(NetRanking& ranking);
// Reads a file image of any length: missing bytes are zero, names and dates are cut to what
// the game can draw and upload, the unused column is emptied and every category sorted.
void decode_ranking_file(const uint8_t* bytes, size_t size, RankingTable& table);
void encode_ranking_file(const RankingTable& table, uint8_t* out /* RANK_FILE_BYTES */);
void ranking_load(NetRanking& ranking);
int ranking_save(const NetRanking& ranking);  // 0, or -1 when the file cannot be written

// Descending by score; entries of equal score keep their order, so a newer entry stays after
// an older one.
void ranking_sort(RankingTable& table, int category);
void ranking_sort(NetRanking& ranking, int category);
bool ranking_qualifies(const RankingTable& table, int category, int score);
// Overwrites the last place of the category with the game.
void ranking_store(RankingTable& table, int category, const RankingEntry& e);
// dst = the first RANK_NAME_MAX bytes of src, the rest zero.
void ranking_copy_text(char (&dst)[RANK_NAME_BYTES], const char* src);
// "YY/MM/DD" of the local date.
std::string ranking_date_today();
// The category of the game being played: 2 + stage for score attack, else the difficulty.
int ranking_category(int difficulty, int score_attack_stage);

// ---- the player's name and the server address ----
void load_player_name(NetRanking& ranking);
int save_player_name(const NetRanking& ranking);
void load_server_address(NetRanking& ranking);

// The network ranking plugs in here. Without it a download fails with "ｾﾂｿﾞｸｼｯﾊﾟｲ" and an
// upload with "ﾌｧｲﾙｵｰﾌﾟﾝｼｯﾊﾟｲ", as with no server address.
using RankingDownload = int (*)(NetRanking& ranking, RankingTable& table, int category);
using RankingUpload = void (*)(NetRanking& ranking);
extern RankingDownload ranking_download_hook;
extern RankingUpload ranking_upload_hook;
// A message in the top-left corner for a number of frames, as the network screens show them.
void show_ranking_message(const char* text, int frames);

}  // namespace q4
