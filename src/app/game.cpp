#include "app/game.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/present.h"
#include "base/sound.h"
#include "enemy/framework.h"
#include "platform/catalogue.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "platform/sjis.h"
#include "player/effects.h"
#include "player/ship.h"
#include "records/net_ranking_client.h"
#include "records/replay.h"
#include "records/save_files.h"
#include "records/settings_file.h"
#include "screens/cg_viewer.h"
#include "screens/continue_screen.h"
#include "screens/menu.h"
#include "screens/ranking_screens.h"
#include "screens/replay_menus.h"
#include "screens/results.h"
#include "screens/select.h"
#include "screens/stage_clear.h"
#include "screens/story_screens.h"
#include "screens/title.h"
#include "world/assets.h"
#include "world/pools.h"
#include "world/stage.h"
#include "world/stage_loop.h"
#include "world/state_hash.h"
#include "world/stats.h"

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

// The behaviours every stage runs with.
void install_game_hooks() {
  install_fight_hooks();
  install_effect_hooks();
  install_enemy_hooks();
  install_story_screens();
  // The reward picture after a stage clear (the tally decides when).
  stage_clear_scenes.cg_reward = cg_viewer;
}

void choose_language(const std::string& asked) {
  load_settings();
  if (!asked.empty()) {
    if (!set_text_language(asked))
      std::fprintf(stderr, "quorvan4: no texts for the language '%s'; playing in Japanese\n", asked.c_str());
    return;
  }
  // The player's choice, once made in the config menu; until then the system's language.
  if (has_setting(SETTING_LANGUAGE) && set_text_language(setting(SETTING_LANGUAGE))) return;
  set_text_language(language_from_environment(language_has_catalogue));
}

int start_up_headless(const char* game_folder, const char* save_folder, bool render_pixels) {
  headless::enable(game_folder, render_pixels);
  if (save_folder && SetSaveFolder(save_folder) != 0) return -1;
  if (InitPlatform() != 0) return -1;
  load_fonts();
  load_sound_effects();
  fill_music_table();
  load_common_graphics();
  for (int i = 0; i < 16; ++i) GameStats[i] = 0;
  build_trig_tables();
  set_pool_slot_counts();
  load_config();
  load_keys();
  apply_sound_options();
  install_game_hooks();
  return 0;
}

int start_up(const LaunchOptions& options) {
  if (!options.save_dir.empty() && SetSaveFolder(options.save_dir.c_str()) != 0) {
    std::fprintf(stderr, "quorvan4: cannot use the save folder '%s'\n", options.save_dir.c_str());
    return -1;
  }
  // Saves and screenshots need their folder; without it the game still plays, saving nothing.
  if (MakeSaveFolder() != 0)
    std::fprintf(stderr, "quorvan4: cannot create the save folder %s (%s); nothing will be saved\n",
                 SaveFolder(), std::strerror(errno));
  choose_language(options.language);
  apply_comfort_settings();
  // The full-screen question comes before the platform starts, unless the command line
  // answered it. Closing it (or a SIGTERM while it is up) ends the program as closing the game
  // does; an unreachable display is no answer.
  int full_screen = options.screen == LaunchOptions::FULL_SCREEN ? 1 : 0;
  if (options.screen == LaunchOptions::ASK) {
    full_screen = AskYesNo(SJ("フルスクリーンで起動しますか？"), SJ("Quorvan４"));
    if (full_screen == ASK_CLOSED) exit_program(0);
    if (full_screen == ASK_NO_DISPLAY) return -1;
  }
  if (full_screen != 1) {
    ChangeWindowMode(1);
    SetWindowResizable(1);
    SetWindowScale(options.scale);
  }
  // The window and the screen.
  SetWindowTitle(SJ("Quorvan４ Holvenark"));
  if (InitPlatform() != 0) return -1;
  SetScreenMode(640, 480, 16, 60);
  SetClipRect(0, 0, 640, 480);
  SetUseArchive(1);
  SetArchiveExtension("dat");
  SetArchiveKey(Q4_ARCHIVE_KEY);
  // The edition names the window.
  edition = read_edition();
  SetWindowTitle(edition == 0 ? SJ("Quorvan４ 全年齢版 ver 1.04 Holvenark")
                              : SJ("Quorvan４ ver 1.04 Holvenark"));
  // Fonts first, so the loading screen can show while the rest loads.
  load_fonts();
  draw_loading_screen();
  load_sound_effects();
  fill_music_table();
  // The attract demo; without one the buffer stays as it was.
  ReadFileBytes("save\\replay_00.dat", replay_buffer, REPLAY_BYTES);
  load_common_graphics();
  // Rankings, the player's name and the server; the menus' sounds and side panels.
  load_player_name(net_ranking);
  load_server_address(net_ranking);
  install_net_ranking();
  ranking_load(net_ranking);
  menu_take_sounds();
  menu_load_graphics();
  for (int i = 0; i < 16; ++i) GameStats[i] = 0;
  SetTextSize(24);
  build_trig_tables();
  set_pool_slot_counts();
  // The saved options and keys, and the volumes they set.
  load_config();
  load_keys();
  apply_sound_options();
  install_game_hooks();
  // The start prompt.
  ClearScreen();
  draw_start_prompt();
  present_frame();
  return 0;
}

void play_run() {
  run_milliseconds = 0;
  run_frames = 0;
  average_fps = 60;
  game_cleared = 0;
  GameStats[CREDITS] = GameStats[CREDITS_START];
  reset_run();
  while (!run_over) {
    run_stage();
    if (stage_unplayable)
      run_over = 1;  // reported by the stage; the run ends as a game over would, with no continue
    else if (stage_phase == 99)
      stage_clear();
    else if (!replay_playback && !run_over)
      offer_continue();  // score attack ends the run there too
    else
      run_over = 1;
  }
}

namespace {

// After a live game: options, results, ranking and the replay offer.
void finish_game(const ReplayOptions& played_with) {
  int frames = replay_frame - 32;
  uint64_t final_hash = state_hash();
  int character = player_pool.kind[0];
  if (character >= 0 && character < 8) ++play_counts[character];
  save_config();
  play_music(MUSIC_GAME_OVER);
  results_screen();
  int category = ranking_category(GameStats[DIFFICULTY], score_attack_stage);
  ranking_insert(net_ranking, GameStats[SCORE], GameStats[CHARACTER], average_fps + 1, category,
                 StageScores, GameStats[BOMBS_USED], GameStats[DEATHS],
                 GameStats[BOMB_BONUS_COUNT], GameStats[CRABS]);
  ranking_sort(net_ranking, category);
  ranking_save(net_ranking);
  if (GameStats[CONTINUED] == 0) {
    GameStats[DIFFICULTY] = category;
    replay_put_check(replay_buffer, frames < 0 ? 0 : (uint32_t)frames, final_hash, played_with);
    replay_save_menu(game_menu);
  }
}

}  // namespace

void main_loop_once() {
  play_music(MUSIC_TITLE);
  reset_for_new_game();
  title_choice = run_title_menu();
  // A replay plays with the options it was played with, where it records them; the player's
  // own are back once it ends.
  const ReplayOptions own = play_options();
  if (title_choice == TITLE_PLAY_REPLAY) {
    start_playback();
    replay_apply_options(replay_buffer);
  } else {
    replay_playback = 0;
    GameStats[CONTINUED] = 0;
    GameStats[STAGE_INDEX] = 1;
    stage_id = stage_table[0][0];
    score_attack_stage = 0;
    choose_new_game();
    replay_clear_check(replay_buffer);
  }
  apply_character_attributes(GameStats[CHARACTER]);
  if (config_options[OPT_STORY] != 0 && (player_pool.kind[0] == 0 || player_pool.kind[0] == 1) &&
      !replay_playback && GameStats[STAGE_INDEX] == 1 && stage_clear_scenes.story_scene) {
    play_music(MUSIC_STORY);
    stage_clear_scenes.story_scene(0);
  }
  play_run();
  use_play_options(own);
  if (replay_playback) return;  // a playback saves nothing
  finish_game(own);
}

int run_game(const LaunchOptions& options) {
  // A platform that cannot start (the reason is on stderr) ends the program with the usual
  // failure status; -1 would read as 255 in a shell.
  if (start_up(options) != 0) return 1;
  // Esc, a closed window or the title's exit item end the program from inside.
  for (;;) main_loop_once();
}

}  // namespace q4
