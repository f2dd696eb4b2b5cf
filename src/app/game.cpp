#include "app/game.h"

#include <cstring>

#include "app/globals.h"
#include "app/mathutil.h"
#include "app/platform.h"
#include "app/present.h"
#include "app/sjis.h"
#include "app/sound.h"
#include "frontend/menu.h"
#include "player/stats.h"
#include "records/ranking.h"
#include "records/save_files.h"
#include "world/assets.h"
#include "world/pools.h"
#include "world/stage_loop.h"

#ifndef Q4_ARCHIVE_KEY
#define Q4_ARCHIVE_KEY "9063"
#endif

namespace q4 {

const char* const EDITION_WORDS[2] = {"ZENEN", "KANZN"};

int read_edition() {
  int result = 0;
  int file = OpenFile("data\\q4.dat");
  if (file == -1) return result;
  char word[6] = {};
  if (ReadLine(word, sizeof word, file) >= 0) {
    if (std::strcmp(word, EDITION_WORDS[0]) == 0) result = 0;
    if (std::strcmp(word, EDITION_WORDS[1]) == 0) result = 1;
  }
  CloseFile(file);
  return result;
}

void draw_start_prompt() {
  draw_loading_screen();
  draw_text(64, 64, SJ("ｽﾀｰﾄｼﾞｭﾝﾋﾞ"), 2);
}

int start_up() {
  // 1: the full-screen question comes before the platform starts.
  if (AskYesNo(SJ("フルスクリーンで起動しますか？"), SJ("Quorvan４")) != 1) {
    ChangeWindowMode(1);
    SetWindowResizable(1);
    SetWindowScale(1.0);
  }
  // 2, 3
  SetWindowTitle(SJ("Quorvan４ Holvenark"));
  if (InitPlatform() != 0) return -1;
  SetScreenMode(640, 480, 16, 60);
  SetClipRect(0, 0, 640, 480);
  SetUseArchive(1);
  SetArchiveExtension("dat");
  SetArchiveKey(Q4_ARCHIVE_KEY);
  // 4
  edition = read_edition();
  SetWindowTitle(edition == 0 ? SJ("Quorvan４ 全年齢版 ver 1.04 Holvenark")
                              : SJ("Quorvan４ ver 1.04 Holvenark"));
  // 5, 6
  load_fonts();
  draw_loading_screen();
  // 7
  load_sound_effects();
  fill_music_table();
  // 8: a missing demo leaves the buffer as it was.
  ReadFileBytes("save\\replay_00.dat", replay_buffer, REPLAY_BYTES);
  // 9
  load_common_graphics();
  // 10
  load_player_name(net_ranking);
  load_server_address(net_ranking);
  ranking_load(net_ranking);
  menu_take_sounds();
  menu_load_graphics();
  // 11
  for (int i = 0; i < 16; ++i) GameStats[i] = 0;
  SetTextSize(24);
  build_trig_tables();
  // 12 (the side-panel gauge width is a constant of the stage drawing)
  set_pool_slot_counts();
  // 13, 14, 15
  load_config();
  load_keys();
  apply_sound_options();
  // 16
  ClearScreen();
  draw_start_prompt();
  present_frame();
  return 0;
}

void reset_run() {
  GameStats[SCORE] = 0;
  GameStats[OPTION_COUNT] = 0;
  GameStats[EXTEND_PROGRESS] = 0;
  GameStats[PAUSED] = 0;
  for (int w = PAUSE_RELEASE; w <= CRABS; ++w) GameStats[w] = 0;
  GameStats[BOMBS] = GameStats[BOMB_MAX] < 3 ? GameStats[BOMB_MAX] : 3;
  replay_frame = 32;
  run_over = 0;
  player_pool.lives[0] = 3;
  PointsLog = PointsLogRing{};
  for (auto& row : StageScores)
    for (int32_t& v : row) v = 0;
}

int run_game() {
  if (start_up() != 0) return -1;
  // The main loop; Esc or a closed window ends the program inside present_frame.
  for (;;) {
    draw_start_prompt();
    present_frame();
  }
}

}  // namespace q4
