/*
 * Plays one stage: the map file is checked first, then set-up shows the title card, starts the
 * music, loads graphics and the tile map, builds the spawn list, clears the per-stage counters and
 * pools and places the ship, after which the frame loop runs until done and teardown frees the
 * stage graphics. Set-up writes many shared globals in a fixed order, and the random generator is
 * reseeded with 1 at its end, so each stage starts from the same sequence.
 */
#include "world/stage.h"

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/present.h"
#include "base/sound.h"
#include "platform/catalogue.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "world/assets.h"
#include "world/map.h"
#include "world/pools.h"
#include "world/spawn_list.h"
#include "world/stage_loop.h"
#include "world/stats.h"

namespace q4 {

// Stage 4 gives MUSIC_STAGE_1 + 3; stage 1, 7 or any out-of-range number gives MUSIC_STAGE_1.
int stage_music_index(int stage) {
  return (stage >= 2 && stage <= 6) ? MUSIC_STAGE_1 + stage - 1 : MUSIC_STAGE_1;
}

void play_stage_music(int stage) { play_music(stage_music_index(stage)); }

namespace {
// Blocks for TITLE_CARD_FRAMES presented frames; the number and the label trade places by
// language.
void show_title_card() {
  for (int i = 0; i < TITLE_CARD_FRAMES; ++i) {
    SetBlendMode(BLEND_ALPHA, 255);
    DrawSpriteRotated(320, 240, 1.0, 0.0, common_images.card, 1, 0);
    DrawSpriteRotated(60, 240, 1.0, 0.0, side_panels.panels[0], 1, 0);
    DrawSpriteRotated(580, 240, 1.0, 0.0, side_panels.panels[1], 1, 0);
    if (text_language() == NATIVE_LANGUAGE) {
      draw_number(224, 128, stage_id, 2, 2);
      draw_text(302, 128, SJ("ﾒﾝ"), 2);
    } else {  // "STAGE 2": the word before the number
      draw_text(236, 128, SJ("ﾒﾝ"), 2);
      draw_number(332, 128, stage_id, 2, 2);
    }
    present_frame();
  }
}

void place_ship_and_options() {
  ObjectPool& p = player_pool;
  p.x[0] = 0;
  p.y[0] = SHIP_START_Y;
  p.half_w[0] = p.half_h[0] = 4;
  p.anim_frame[0] = 9;
  p.anim_timer[0] = 0;
  p.reg47[0] = 0;
  p.angle[0] = 0;
  p.scale[0] = 65536;
  p.alpha[0] = 255;
  p.draw_angle[0] = 0;
  p.bomb_active[0] = 0;
  for (int i = 1; i <= 4; ++i) {
    p.x[i] = 0;
    p.y[i] = SHIP_START_Y;
    p.half_w[i] = p.half_h[i] = 4;
    p.anim_frame[i] = p.anim_timer[i] = p.reg47[i] = p.angle[i] = p.draw_angle[i] = 0;
    p.scale[i] = 65536;
    p.alpha[i] = 255;
    p.reg19[i] = i;
    p.sprite[i] = 4;
    // With an option count of 2, slots 1 and 2 start and slots 3 and 4 stay free.
    p.state[i] = i <= GameStats[OPTION_COUNT] ? STATE_STARTING : STATE_FREE;
  }
  p.history_index = 0;
  // Every history entry holds the start position, so a read of any past entry finds it rather than
  // zero.
  for (int k = 0; k < HISTORY_LENGTH; ++k) {
    p.x_history[0][k] = p.x[0];
    p.y_history[0][k] = p.y[0];
  }
}
}  // namespace

void setup_stage() {
  screenshot_latch = 0;
  user_paused = 0;
  pause_debounce = 0;

  show_title_card();
  play_stage_music(stage_id);

  reset_pool(map_pool);
  set_stage_map(stage_id);

  load_stage_graphics(stage_id);
  read_tile_map(stage_files(stage_id).map);
  // Needs map_tiles just filled by read_tile_map.
  build_spawn_list();

  for (int w : {GRAZE_GAUGE, CHAIN_COUNT, CHAIN_TIMER, CHAIN_MAX, BOMB_GAUGE, STAGE_BOMBS_USED})
    GameStats[w] = 0;
  reset_pool(enemy_pool);
  reset_pool(shot_pool);
  reset_pool(bullet_pool);
  reset_pool(explosion_pool);
  reset_pool(item_pool);
  place_ship_and_options();

  for (int w : {INVULN_TIMER, GAME_OVER_TIMER, SHOT_COOLDOWN, SHOT_PHASE}) GameStats[w] = 0;
  fast_forward = fast_phase = 0;
  stage_phase = 0;
  stage_loop_done = 0;
  enemy_pool.group_counter = 0;
  if (stage_hooks.reset_messages) stage_hooks.reset_messages();
  for (int k = 0; k < ANIM_TICKERS; ++k) anim_ticks[k] = anim_frames[k] = 0;
  shake_timer = shake_x = shake_y = shake_vx = shake_vy = 0;
  GameStats[MEDAL_LEVEL] = 0;

  difficulty_rate = difficulty_rate_for(GameStats[DIFFICULTY]);
  seed_random(1);
}

void teardown_stage(int stage) { free_stage_graphics(); }

int stage_unplayable = 0;

bool stage_map_readable(int stage) {
  // The whole file is read: a stage on a cut-off map would run with no end boss.
  return read_tile_map(stage_files(stage).map) == MAP_FILE_LAYERS * MAP_ROWS * MAP_COLUMNS;
}

void run_stage() {
  // The map file is read here and again during set-up; only a full read lets the stage run.
  stage_unplayable = !stage_map_readable(stage_id);
  if (stage_unplayable) {
    // Without its map the stage would scroll on for ever with nothing in it and no boss to
    // end it; the player is told which file is missing and the run ends.
    ShowNotice(SJ("ファイル読み込みエラー"), stage_files(stage_id).map);
    return;
  }
  setup_stage();
  // Only the frame loop is timed; the title card and loading are not counted.
  const int start = GetMilliseconds();
  run_stage_frames();
  run_milliseconds += GetMilliseconds() - start;
  teardown_stage(stage_id);
}

}  // namespace q4
