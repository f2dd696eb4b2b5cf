// The ranking screens: the name entry after a game, the list and detail views, the title's
// ranking and upload items.
#pragma once

#include <string>

#include "records/ranking.h"

namespace q4 {

// Offers a finished game to its category: 1 when it does not qualify, 0 when it was stored
// (after the name entry). `stages` are rows 0..7 of StageScores.
int ranking_insert(NetRanking& ranking, int score, int character, int frame_rate, int category,
                   const int32_t (*stages)[RANK_STAGE_FIELDS], int bombs_used, int deaths,
                   int bomb_bonuses, int crabs);

std::string name_entry(NetRanking& ranking);
void ranking_menu(NetRanking& ranking);
// The list view's cursor, scrolling and key repeat, driven one frame at a time.
struct RankingListState {
  int cursor = 0;  // row n
  int category = 1;
  int held_frames = 0;     // consecutive earlier frames with a key held
  bool lock = true;
  bool hold_lock = false;  // after decide or a detail view: wait for every key to be released
};
enum RankingListAction : int { LIST_NONE, LIST_MOVED, LIST_CATEGORY, LIST_DETAIL, LIST_LEAVE };
// First row shown: the cursor stays on the 13th line while the list scrolls.
int ranking_list_first_row(int cursor);
RankingListAction ranking_list_step(RankingListState& s, int input, int mode, int decide_bit,
                                    int cancel_bit);
// mode 0 browses the local table, mode 1 shows a downloaded one.
void ranking_show(NetRanking& ranking, const RankingTable& table, int category, int mode);
void ranking_detail(NetRanking& ranking, int place, const RankingTable& table, int category);

// The title's "ﾗﾝｷﾝｸﾞ" and "ﾊｲｽｺｱ ｱｯﾌﾟﾛｰﾄﾞ" items, in the form the title opens screens (the
// shared menu is rebuilt by the title afterwards). Both return 0.
struct GameMenu;
int ranking_menu_screen(GameMenu& menu);
int upload_screen(GameMenu& menu);

void upload_high_scores_or_fail(NetRanking& ranking);
int download_ranking_or_fail(NetRanking& ranking, RankingTable& table, int category);

// Labels of the categories, for the list title and the menus.
const char* ranking_category_label(int category);  // "ﾌﾂｳ", "ｽｺｱｱﾀｯｸ 1ﾒﾝ", ...

}  // namespace q4
