#include "world/stage_loop.h"

#include <cmath>
#include <cstdio>

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/options.h"
#include "base/present.h"
#include "base/replay_length.h"
#include "base/sound.h"
#include "platform/platform.h"
#include "world/assets.h"
#include "world/map.h"
#include "world/stats.h"

namespace q4 {

int user_paused = 0;
int pause_debounce = 0;
int fast_forward = 0;
int fast_phase = 0;
int debug_mode = 0;
int replay_frame = 32;
int screenshot_latch = 0;
int shake_timer = 0, shake_x = 0, shake_y = 0, shake_vx = 0, shake_vy = 0;
int anim_ticks[ANIM_TICKERS] = {};
int anim_frames[ANIM_TICKERS] = {};

StageHooks stage_hooks;

void draw_stage_basic() {
  update_camera();
  SetBlendMode(BLEND_ALPHA, 255);
  draw_map_layer(0);
  draw_map_layer(1);
  draw_map_layer(2);
  SetBlendMode(BLEND_ALPHA, 255);
  DrawSpriteRotated(60, 240, 1.0, 0.0, side_panels.panels[0], 1, 0);
  DrawSpriteRotated(580, 240, 1.0, 0.0, side_panels.panels[1], 1, 0);
  if (user_paused) {
    const unsigned dark = MakeColor(8, 8, 8);
    for (int j = 0; j < 240; ++j) DrawLineSegment(0, 2 * j, 640, 2 * j, dark, 1);
  }
}

namespace {
void run_updater(PoolUpdater fn, ObjectPool& own, const WorldPools& all) {
  if (fn) fn(own, all);
}
}  // namespace

void world_clock_step() {
  view_x = -player_pool.x[0];

  if (GameStats[CHAIN_TIMER] > 0) {
    GameStats[CHAIN_TIMER] -= 1;
    if (GameStats[CHAIN_TIMER] == 0) {
      if (GameStats[CHAIN_COUNT] > GameStats[CHAIN_MAX]) GameStats[CHAIN_MAX] = GameStats[CHAIN_COUNT];
      GameStats[CHAIN_COUNT] = 0;
    }
  }

  if (shake_timer != 0) {
    shake_vx += sign(-shake_x) * 64;
    shake_vy += sign(-shake_y) * 64;
    shake_x += shake_vx;
    shake_y += shake_vy;
    const double px = shake_x / 1024, py = shake_y / 1024;
    if (std::sqrt(px * px + py * py) > shake_timer / 16 + 1) {
      shake_vx = -shake_vx;
      shake_vy = -shake_vy;
    }
    shake_timer -= 1;
    if (shake_timer == 0) shake_x = shake_y = 0;
  }

  for (int k = 0; k < ANIM_TICKERS; ++k) {
    anim_ticks[k] += 1;
    if (anim_ticks[k] > 2) {
      anim_ticks[k] = 0;
      anim_frames[k] = (anim_frames[k] + 1) % 8;
    }
  }

  scroll_layers();
}

void world_step() {
  replay_frame += 1;
  GameStats[GRAZE_GAUGE] = clamp(0, GameStats[GRAZE_GAUGE] - 1, 1024);

  const WorldPools all = world_pools();
  run_updater(stage_hooks.update_player, player_pool, all);
  run_updater(stage_hooks.update_enemies, enemy_pool, all);
  run_updater(stage_hooks.update_shots, shot_pool, all);
  run_updater(stage_hooks.update_bullets, bullet_pool, all);
  run_updater(stage_hooks.update_effects, explosion_pool, all);
  run_updater(stage_hooks.update_items, item_pool, all);

  world_clock_step();
  if (stage_hooks.update_messages) stage_hooks.update_messages();

  if (music_mode == 1) {
    const int music = sound_slots[SLOT_MUSIC];
    if (music > 0 && IsSoundPlaying(music) == 0) PlaySoundHandle(music, PLAY_ONCE, 1);
  }
  if (stage_phase == 99) stage_loop_done = 1;
  if (fast_forward == 1) fast_phase = (fast_phase + 1) % 16;
}

void screenshot_name(char* out, int size, int year, int month, int day, int hour, int minute,
                     int second) {
  std::snprintf(out, (size_t)size, "save\\%04d%02d%02d%02d%02d%02d.bmp", year, month, day, hour,
                minute, second);
}

namespace {
void take_screenshot() {
  const int mode = config_options[OPT_SCREENSHOT];
  int y, mo, d, h, mi, s;
  if (GetLocalDateTime(&y, &mo, &d, &h, &mi, &s) != 0) return;
  char name[64];
  screenshot_name(name, sizeof name, y, mo, d, h, mi, s);
  if (mode == 1) SaveScreenRegion(0, 0, 640, 480, name, 0, 0, 0);
  if (mode == 2) SaveScreenRegion(120, 0, 520, 480, name, 0, 0, 0);
}
}  // namespace

void stage_frame() {
  // The loop's own keys are sampled once, at the top of the frame.
  const int mask = ReadInputMask();
  const bool enter = IsKeyDown(KEY_RETURN) != 0;
  const bool space = IsKeyDown(KEY_SPACE) != 0;
  const bool key_q = IsKeyDown(KEY_Q) != 0;

  // 1. Fast-forward request and the debug life.
  bool request = false;
  if (replay_playback && ((mask & key_config[1]) != 0 || key_q)) request = true;
  if (debug_mode) {
    if (mask & FAST_FORWARD_DEBUG_BIT) request = true;
    if (mask & EXTRA_LIFE_DEBUG_BIT) player_pool.lives[0] += 1;
  }
  // 2. Pause on.
  if (!user_paused && pause_debounce == 0 && enter) {
    user_paused = 1;
    pause_debounce = PAUSE_DEBOUNCE_FRAMES;
    GameStats[PAUSED] = 1;
  }
  // 3, 4, 5.
  fast_forward = request ? 1 : 0;
  if (!request) fast_phase = 0;
  if (pause_debounce > 0) pause_debounce -= 1;
  if (user_paused && pause_debounce == 0 && enter) {
    user_paused = 0;
    pause_debounce = PAUSE_DEBOUNCE_FRAMES;
    GameStats[PAUSED] = 0;
  }
  // 6. Play time counts every frame of a real game, paused ones too.
  run_frames += 1;
  if (!replay_playback) {
    play_time[0] += 1;
    if (play_time[0] > FRAMES_PER_HOUR) {
      play_time[0] = 0;
      play_time[1] += 1;
    }
  }
  // 7, 8.
  const bool stepped = GameStats[PAUSED] == 0 || replay_playback;
  if (stepped) {
    world_step();
    // The recording is full: the game is over, as its playback is, after this very step.
    if (replay_frame - (REPLAY_FIRST_INPUT - 1) >= REPLAY_MAX_FRAMES) {
      stage_loop_done = 1;
      run_over = 1;
    }
  } else if (!user_paused) {
    // A dialogue window halted the world: wait for every button to be let go, then a press.
    if (GameStats[PAUSE_HOLD] > 0) GameStats[PAUSE_HOLD] -= 1;
    if (GameStats[PAUSE_HOLD] == 0) {
      const bool pressed = (mask & DIALOGUE_RESUME_BITS) != 0;
      if (pressed && GameStats[PAUSE_RELEASE] == 0) GameStats[PAUSED] = 0;
      if (!pressed && GameStats[PAUSE_RELEASE] == 1) GameStats[PAUSE_RELEASE] = 0;
    }
  }
  // 9. Drawing, screenshot, presentation. Fast-forward skips the pictures of frames the world
  // stepped through; a halted world is shown every frame, since presenting is also what reads
  // the input that lifts the halt (skipped, a halt met mid-skip would never end).
  if ((fast_phase == 0 || !stepped) && stage_loop_done == 0) {
    if (stage_hooks.draw_stage)
      stage_hooks.draw_stage();
    else
      draw_stage_basic();
    if (mask & SCREENSHOT_BIT) {
      if (screenshot_latch == 0 && config_options[OPT_SCREENSHOT] != 0) {
        take_screenshot();
        screenshot_latch = 1;
      }
    } else {
      screenshot_latch = 0;
    }
    present_frame();
  }
  // 10. Abandon: back to the title with nothing saved.
  if (space) {
    stage_loop_done = 1;
    run_over = 1;
    replay_playback = 1;
    GameStats[CONTINUED] = 1;
  }
  // 11. The player takes over from a playback by touching the controls.
  if (replay_playback && (mask & PLAYBACK_END_BITS)) {
    stage_loop_done = 1;
    run_over = 1;
  }
}

void run_stage_frames() {
  while (stage_loop_done == 0) stage_frame();
}

}  // namespace q4
