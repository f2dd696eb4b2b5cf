// The ranking menu, the list view with its scrolling and key repeat, one entry's statistics,
// and the messages of the network items.
#include <algorithm>
#include <climits>
#include <cstring>

#include "base/options.h"
#include "base/present.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "records/ranking.h"
#include "screens/menu.h"
#include "screens/pilots.h"
#include "screens/ranking_screens.h"

namespace q4 {

namespace {
// Directions and the eight buttons; a lock clears only when none of these is held.
constexpr int ALL_KEYS = 0xFFF;

void play(int handle) {
  StopSoundHandle(handle);
  PlaySoundHandle(handle, PLAY_ONCE, 1);
}

// Moves 16 toward the target per call and clamps: from 192 to 255 takes 4 frames, the last step
// clamped from 256.
int approach(int now, int target, int low, int high) {
  if (now < target) now += 16;
  else if (now > target) now -= 16;
  return std::clamp(now, low, high);
}

// Sums of hostile values must not overflow: the detail view shows what fits.
int fit(long long v) { return (int)std::clamp<long long>(v, INT_MIN, INT_MAX); }

// Short form appended to the menu's ranking labels; outside 0..8 it is empty.
const char* category_suffix(int category) {
  switch (category) {
    case 0: return SJ("ｶﾝﾀﾝ");
    case 1: return SJ("ﾌﾂｳ");
    case 2: return SJ("ﾑｽﾞｶｼｲ");
    case 3: return SJ(" 1ﾒﾝ");
    case 4: return SJ(" 2ﾒﾝ");
    case 5: return SJ(" 3ﾒﾝ");
    case 6: return SJ(" 4ﾒﾝ");
    case 7: return SJ(" 5ﾒﾝ");
    case 8: return SJ(" 6ﾒﾝ");
    default: return "";
  }
}
}  // namespace

// Full category name shown above the list; outside 0..8 it is empty.
const char* ranking_category_label(int category) {
  switch (category) {
    case 0: return SJ("ｶﾝﾀﾝ");
    case 1: return SJ("ﾌﾂｳ");
    case 2: return SJ("ﾑｽﾞｶｼｲ");
    case 3: return SJ("ｽｺｱｱﾀｯｸ 1ﾒﾝ");
    case 4: return SJ("ｽｺｱｱﾀｯｸ 2ﾒﾝ");
    case 5: return SJ("ｽｺｱｱﾀｯｸ 3ﾒﾝ");
    case 6: return SJ("ｽｺｱｱﾀｯｸ 4ﾒﾝ");
    case 7: return SJ("ｽｺｱｱﾀｯｸ 5ﾒﾝ");
    case 8: return SJ("ｽｺｱｱﾀｯｸ 6ﾒﾝ");
    default: return "";
  }
}

// When an upload hook is set, the hook does all the work. Without one, a connecting line is
// presented for one frame and a failure message follows.
void upload_high_scores_or_fail(NetRanking& ranking) {
  if (ranking_upload_hook) {
    ranking_upload_hook(ranking);
    return;
  }
  ClearScreen();
  draw_text(16, 16, SJ("ｾﾂｿﾞｸﾁｭｳ..."), 2);
  present_frame();
  show_ranking_message(SJ("ﾌｧｲﾙｵｰﾌﾟﾝｼｯﾊﾟｲ"), 30);
}

// Returns the hook's result, which the menu treats as success only when 0; without a hook, a
// message is shown and -1 returned.
int download_ranking_or_fail(NetRanking& ranking, RankingTable& table, int category) {
  if (ranking_download_hook) return ranking_download_hook(ranking, table, category);
  show_ranking_message(SJ("ｾﾂｿﾞｸｼｯﾊﾟｲ"), 60);
  return -1;
}

void ranking_detail(NetRanking& ranking, int place, const RankingTable& table, int category) {
  static const char* const LABELS[7] = {"ｳﾁｺﾐ ", "ｷﾝｶｲ ", "ﾃｷﾊｶｲ", "ｸﾝｼｮｳ",
                                        "ﾎﾞﾑ  ", "Clear", "ｺﾞｳｹｲ"};
  // Stage rows 1 to 6 are summed per field in long long, and the field sums into a grand total, so
  // large values cannot overflow before fit clamps them for display.
  const RankingEntry e = ranking_entry(table, place, category);
  long long field_sums[RANK_STAGE_FIELDS] = {};
  for (int s = 1; s <= 6; ++s)
    for (int j = 0; j < RANK_STAGE_FIELDS; ++j) field_sums[j] += e.stages[s][j];
  long long grand = 0;
  for (long long v : field_sums) grand += v;

  // The view closes by itself after 3600 frames. Input is ignored for the first 20 frames, so the
  // decide press that opened it cannot close it at once.
  for (int frame = 0; frame < 3600; ++frame) {
    for (int s = 1; s <= 6; ++s) {
      // Stages are laid out in two columns of three: stage 4 lands at x = 16 + 210 = 226, y = 16.
      int x = 16 + 210 * ((s - 1) / 3), y = 16 + 160 * ((s - 1) % 3);
      draw_text(x, y + 8, "STAGE", 1);
      draw_number(x + 56, y + 8, s, 9, 1);
      long long sum = 0;
      for (int j = 0; j < 7; ++j) {
        draw_text(x, y + 32 + 16 * j, SJ(LABELS[j]), 1);
        // Rows below RANK_STAGE_FIELDS show the stage's own fields; any later row shows the sum of
        // those fields.
        long long v = j < RANK_STAGE_FIELDS ? e.stages[s][j] : sum;
        if (j < RANK_STAGE_FIELDS) sum += v;
        draw_number(x + 56, y + 32 + 16 * j, fit(v), 9, 1);
      }
    }
    const char* totals[4] = {SJ("ﾂｶｯﾀﾎﾞﾑ"), SJ("ｼﾎﾞｳｶｲｽｳ"), SJ("ﾎﾞﾑﾎﾞｰﾅｽ"), SJ("ﾄｯﾀｶﾆﾉｶｽﾞ")};
    const int32_t values[4] = {e.bombs_used, e.deaths, e.bomb_bonuses, e.crabs};
    for (int k = 0; k < 4; ++k) {
      draw_text(436, 48 + 16 * k, totals[k], 1);
      draw_number(492, 48 + 16 * k, values[k], 9, 1);
    }
    draw_text(436, 176, SJ("ﾙｲｹｲｽｺｱ"), 1);
    for (int j = 0; j < 7; ++j) {
      draw_text(436, 208 + 16 * j, SJ(LABELS[j]), 1);
      draw_number(492, 208 + 16 * j, fit(j < RANK_STAGE_FIELDS ? field_sums[j] : grand), 9, 1);
    }
    if (frame >= 20) {
      int input = ReadInputMask();
      // Either bound button closes the view. The test is any overlap, unlike the menus' exact
      // match, so other keys may be held as well.
      if ((input & key_config[0]) || (input & key_config[1])) {
        play(ranking.sound_decide);
        present_frame();
        return;
      }
    }
    present_frame();
  }
}

// Keeps the cursor inside a 25-row window. Cursors 0 to 12 show from the top, and from 13 the
// window scrolls so the cursor stays 12 rows down, until it stops at 75 from cursor 87. Example:
// cursor 40 shows rows 28 to 52.
int ranking_list_first_row(int cursor) {
  return cursor < 13 ? 0 : (cursor < 87 ? cursor - 12 : 75);
}

RankingListAction ranking_list_step(RankingListState& s, int input, int mode, int decide_bit,
                                    int cancel_bit) {
  RankingListAction action = LIST_NONE;
  // hold_lock is dropped only on a frame with nothing held; until then it blocks actions even
  // after the repeat lock has expired.
  if ((input & ALL_KEYS) == 0) s.hold_lock = false;
  if (!s.lock && !s.hold_lock) {
    // One action per frame, by priority: down, up, category left or right (mode 0 only), cancel,
    // decide. The cursor stops at both ends instead of wrapping.
    if ((input & PAD_DOWN) && s.cursor < RANK_PLACES - 1) {
      ++s.cursor;
      action = LIST_MOVED;
    } else if ((input & PAD_UP) && s.cursor > 0) {
      --s.cursor;
      action = LIST_MOVED;
    } else if (mode == 0 && (input & PAD_LEFT)) {
      // Adding 8 or 10 modulo 9 steps back or forward by one with wrap-around: left from 0 gives
      // 8, and right from 8 gives (8 + 10) % 9 = 0.
      s.category = (s.category + 8) % 9;
      action = LIST_CATEGORY;
    } else if (mode == 0 && (input & PAD_RIGHT)) {
      s.category = (s.category + 10) % 9;
      action = LIST_CATEGORY;
    } else if (cancel_bit && (input & cancel_bit)) {
      action = LIST_LEAVE;
    } else if (decide_bit && (input & decide_bit)) {
      // In mode 1, decide leaves the list instead of opening a detail view.
      action = mode == 1 ? LIST_LEAVE : LIST_DETAIL;
      // Leaving a detail view with the key still held must not open it again.
      s.hold_lock = true;
    }
    if (action != LIST_NONE) s.lock = true;
  }
  // Held keys repeat: one step at the press, then one per frame from the 32nd frame on.
  bool held = (input & ALL_KEYS) != 0;
  // lock is recomputed every frame. It survives only while a key is held and held_frames is below
  // 30, and a release resets the count to 0.
  s.lock = s.lock && held && s.held_frames < 30;
  s.held_frames = held ? s.held_frames + 1 : 0;
  return action;
}

void ranking_show(NetRanking& ranking, const RankingTable& table, int category, int mode) {
  int background = LoadSprite("up_data01\\rank_bg.bmp");
  int bg_opacity = 256;
  RankingListState s;
  // A category outside 0..RANK_CATEGORIES-1 is clamped, not rejected.
  s.category = std::clamp(category, 0, RANK_CATEGORIES - 1);
  for (;;) {
    const int n = s.cursor, c = s.category, d = ranking_list_first_row(n);
    // The background fades from full opacity down to 64, one step per frame, and moves up 4 pixels
    // for every row the window scrolls.
    if (bg_opacity > 64) --bg_opacity;
    SetBlendMode(BLEND_ALPHA, std::min(bg_opacity, 255));
    DrawSpriteRotated(320, 440 - 4 * d, 1.0, 0.0, background, 1, 0);
    draw_text(12, 0, SJ("ﾊｲｽｺｱ ﾗﾝｷﾝｸﾞ"), 1);
    draw_text(194, 0, ranking_category_label(c), 1);
    draw_text(12, 32, SJ(" No ﾅﾏｴ            ﾄｸﾃﾝ   ｷｬﾗ     FPS      ﾋﾆﾁ"), 1);
    // The marker sits n - d rows below the first row of the window.
    draw_text(-4, 64 + 16 * (n - d), ">", 1);
    for (int i = 0; i < 25; ++i) {
      int r = d + i;
      const RankingRow& row = table.rows[r];
      // Rows with no positive score in this category are left blank but keep their place.
      if (row.score[c] <= 0) continue;
      int y = 64 + 16 * i;
      char name[RANK_NAME_BYTES], date[RANK_NAME_BYTES];
      std::copy(row.name[c], row.name[c] + RANK_NAME_BYTES, name);
      std::copy(row.date[c], row.date[c] + RANK_NAME_BYTES, date);
      // The copies are cut at RANK_NAME_MAX, so stored text without a terminator still ends there.
      name[RANK_NAME_MAX] = date[RANK_NAME_MAX] = 0;
      draw_number(12, y, r + 1, 2, 1);
      draw_text(60, y, name, 1);
      draw_number(168, y, row.score[c], 9, 1);
      const char* pilot = pilot_name(row.character[c]);
      // An unknown pilot identifier gives an empty name, which is drawn as spaces.
      draw_text(300, y, *pilot ? pilot : "   ", 1);
      draw_number(420, y, row.frame_rate[c], 2, 1);
      draw_text(468, y, date, 1);
    }

    RankingListAction action =
        ranking_list_step(s, ReadInputMask(), mode, key_config[0], key_config[1]);
    if (action == LIST_MOVED || action == LIST_CATEGORY) play(ranking.sound_cursor);
    if (action == LIST_LEAVE || action == LIST_DETAIL) play(ranking.sound_decide);
    present_frame();
    if (action == LIST_LEAVE) break;
    if (action == LIST_DETAIL) {
      ranking_detail(ranking, s.cursor, table, s.category);
      // Restarting the count makes a key still held after the detail view wait out the full repeat
      // delay; hold_lock still blocks decide until release.
      s.held_frames = 0;
    }
  }
  DeleteSprite(background);
}

// These take the menu-screen signature but act on the global net_ranking, not on the menu passed
// in.
int ranking_menu_screen(GameMenu&) {
  ranking_menu(net_ranking);
  return 0;
}

int upload_screen(GameMenu&) {
  upload_high_scores_or_fail(net_ranking);
  return 0;
}

// Five items, with the category starting at 1. Left and right change the category named in the two
// ranking labels, which are rebuilt every frame.
void ranking_menu(NetRanking& ranking) {
  constexpr int ITEMS = 5;
  int cursor = 0, category = 1;
  int scale[ITEMS], opacity[ITEMS];
  for (int i = 0; i < ITEMS; ++i) {
    scale[i] = 192;
    opacity[i] = 64;
  }
  bool lock = true;
  for (;;) {
    std::string labels[ITEMS] = {
        std::string(SJ("ﾛｰｶﾙﾗﾝｷﾝｸﾞ")) + category_suffix(category), SJ("ﾗﾝｷﾝｸﾞ ﾘｾｯﾄ"),
        std::string(SJ("ﾈｯﾄﾗﾝｷﾝｸﾞ")) + category_suffix(category), SJ("ﾊｲｽｺｱ ｱｯﾌﾟﾛｰﾄﾞ"),
        SJ("ﾓﾄﾞﾙ")};
    menu_draw_panels(game_menu);
    menu_draw_background(frontend_images.title);
    for (int i = 0; i < ITEMS; ++i) {
      bool on = i == cursor;
      scale[i] = approach(scale[i], on ? 255 : 192, 192, 255);
      // The faded opacity is both the unselected target and the lower clamp, so unselected items
      // settle exactly on it.
      const int faded = faded_item_opacity(64);
      opacity[i] = approach(opacity[i], on ? 255 : faded, faded, 255);
      draw_text_faded(fonts, 146, 348 + 20 * i, labels[i].c_str(), scale[i], opacity[i], 2);
    }

    int input = ReadInputMask();
    // Nothing reacts after entering, or after each handled press, until all keys are released.
    if ((input & ALL_KEYS) == 0) lock = false;
    bool leave = false;
    if (!lock) {
      if (input & PAD_DOWN) {
        cursor = (cursor + 1) % ITEMS;
        play(ranking.sound_cursor);
        lock = true;
      } else if (input & PAD_UP) {
        cursor = (cursor + ITEMS - 1) % ITEMS;
        play(ranking.sound_cursor);
        lock = true;
      } else if (input & PAD_LEFT) {
        category = (category + 8) % 9;
        play(ranking.sound_cursor);
        lock = true;
      } else if (input & PAD_RIGHT) {
        category = (category + 10) % 9;
        play(ranking.sound_cursor);
        lock = true;
      } else if (input & key_config[0]) {
        play(ranking.sound_decide);
        lock = true;
        present_frame();
        switch (cursor) {
          // Item 1 clears and saves the local table at once, without confirmation. Item 2 shows a
          // download only when it succeeds, in mode 1, where decide leaves. The last item returns.
          case 0: ranking_show(ranking, ranking.ranking_table, category, 0); break;
          case 1:
            ranking_clear(ranking);
            ranking_save(ranking);
            break;
          case 2:
            if (download_ranking_or_fail(ranking, downloaded_table, category) == 0)
              ranking_show(ranking, downloaded_table, category, 1);
            break;
          case 3: upload_high_scores_or_fail(ranking); break;
          default: return;
        }
        continue;
      } else if (input & key_config[1]) {
        play(ranking.sound_decide);
        leave = true;
      }
    }
    present_frame();
    if (leave) return;
  }
}

int ranking_insert(NetRanking& ranking, int score, int character, int frame_rate, int category,
                   const int32_t (*stages)[RANK_STAGE_FIELDS], int bombs_used, int deaths,
                   int bomb_bonuses, int crabs) {
  // Returns 1 without asking for a name when the score does not qualify, and 0 after the entry is
  // stored.
  if (!ranking_qualifies(ranking.ranking_table, category, score)) return 1;
  std::string name = name_entry(ranking);
  RankingEntry e;
  e.score = score;
  e.character = character;
  e.frame_rate = frame_rate;
  // The name and today's date are copied through ranking_copy_text into the entry's fixed-size
  // fields.
  ranking_copy_text(e.name, name.c_str());
  ranking_copy_text(e.date, ranking_date_today().c_str());
  // With null stages, nothing is copied into e.stages.
  if (stages) std::memcpy(e.stages, stages, sizeof e.stages);
  e.bombs_used = bombs_used;
  e.deaths = deaths;
  e.bomb_bonuses = bomb_bonuses;
  e.crabs = crabs;
  ranking_store(ranking.ranking_table, category, e);
  return 0;
}

}  // namespace q4
