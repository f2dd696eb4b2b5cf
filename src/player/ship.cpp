/*
 * Runs the ship and its pods once per frame and handles a miss. update_player reads one input byte
 * a frame, either recording it into replay_buffer or replaying it. It then moves and tilts the
 * ship and keeps a hold counter in the ship's reg19, which picks normal or charged volleys and the
 * slow speed. Finally it starts bombs, steers the pods along the ship's position history and steps
 * an active bomb. player_miss costs a life, or on difficulty 0 with bombs in stock spends a bomb,
 * and sets every live bullet dying. install_fight_hooks puts the updaters into stage_hooks.
 */
#include "player/ship.h"

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/options.h"
#include "base/sound.h"
#include "platform/platform.h"
#include "player/aim.h"
#include "player/bullets.h"
#include "player/primitives.h"
#include "player/shots.h"
#include "world/hit_class.h"
#include "world/map.h"
#include "world/stage_loop.h"
#include "world/stats.h"

namespace q4 {

int input_flags_from_mask(int mask) {
  // The mask's low four bits pass through unchanged; each key_config entry maps one more button to
  // a flag.
  int flags = mask & 0x0F;
  // Auto-fire swaps the two: holding the shot button streams, the rapid button charges.
  const int shot = comfort.auto_fire ? INPUT_RAPID : INPUT_SHOT;
  const int rapid = comfort.auto_fire ? INPUT_SHOT : INPUT_RAPID;
  if (mask & key_config[0]) flags |= shot;
  if (mask & key_config[1]) flags += INPUT_BOMB;
  if (mask & key_config[2]) flags |= rapid;
  if (mask & key_config[3]) flags += INPUT_EXTRA;
  return flags;
}

int frame_input() {
  const int n = replay_frame;
  // Frames outside the buffer are neither recorded nor replayed.
  const bool in_buffer = n >= 0 && n < REPLAY_BYTES;
  if (!replay_playback) {
    const int flags = input_flags_from_mask(ReadInputMask());
    if (in_buffer) replay_buffer[n] = (uint8_t)flags;
    return flags;
  }
  if (in_buffer) return replay_buffer[n];
  // A recording stops at the end of the buffer, so its playback ends there too.
  stage_loop_done = 1;
  run_over = 1;
  return 0;
}

namespace {

void start_shake(int frames) {
  shake_timer = frames;
  // Offsets of 1024..2047 and speeds of 2048..3071 on both axes; shake_timer counts the frames.
  shake_x = 1024 + random() % 1024;
  shake_y = 1024 + random() % 1024;
  shake_vx = 2048 + random() % 1024;
  shake_vy = 2048 + random() % 1024;
}

void start_bomb(ObjectPool& p, int clock) {
  p.bomb_active[SHIP_SLOT] = 1;
  // bomb_step ends the bomb once this clock passes BOMB_FRAMES, so a starting clock above 0, as
  // with player_miss's AUTO_BOMB_CLOCK, shortens it.
  p.bomb_timer[SHIP_SLOT] = clock;
  GameStats[BOMBS] -= 1;
  GameStats[STAGE_BOMBS_USED] += 1;
  GameStats[BOMBS_USED] += 1;
}

// The tilt limit: character 1 leans further.
int tilt_limit(int character) { return character == 1 ? 96 : 64; }

int signed_angle(int a) {
  // Maps a wrapped angle of 0..1023 to -512..511: 1000 becomes -24.
  const int w = wrap_angle(a);
  return w >= 512 ? w - 1024 : w;
}

void update_tilt(ObjectPool& p) {
  const int s = SHIP_SLOT;
  // reg47 is the horizontal direction held this frame (-1, 0 or 1), set in update_player.
  const int held = p.reg47[s];
  const int a = signed_angle(held * 8 + p.draw_angle[s]);
  // Tilts by 8 a frame only while the new angle stays strictly inside the limit. With limit 64, an
  // angle of 56 stays 56 because 64 is not below 64.
  if ((a < 0 ? -a : a) < tilt_limit(p.kind[s])) p.draw_angle[s] = wrap_angle(held * 8 + p.draw_angle[s]);
  if (held == 0) {
    int d = signed_angle(p.draw_angle[s]);
    // With no direction held, the tilt eases back to 0 by at most 4 a frame, never overshooting.
    if (d > 0) d -= d < 4 ? d : 4;
    if (d < 0) d += -d < 4 ? -d : 4;
    p.draw_angle[s] = wrap_angle(d);
  }
  p.anim_timer[s] += 1;
  // Frames 0..3, one step every fifth update, since the timer resets.
  if (p.anim_timer[s] > 4) {
    p.anim_timer[s] = 0;
    p.anim_frame[s] += 1;
    if (p.anim_frame[s] > 3) p.anim_frame[s] = 0;
  }
}

void move_ship(ObjectPool& p) {
  const int s = SHIP_SLOT;
  // Sums in long long so an edge position plus velocity cannot overflow int. Each axis is accepted
  // or refused on its own, so a diagonal move against a wall still slides along it. x may go 16
  // units past the sides, while y stays 16 units inside.
  const long long nx = (long long)p.x[s] + p.vx[s], ny = (long long)p.y[s] + p.vy[s];
  if (nx > map_left * 1024LL - 16384 && nx < map_right * 1024LL + 16384) p.x[s] = (int)nx;
  if (ny > map_top * 1024LL + 16384 && ny < map_bottom * 1024LL - 16384) p.y[s] = (int)ny;
}

void update_hold_counter(ObjectPool& p, int flags, bool game_over) {
  // The ship's reg19 is the hold counter that update_player and update_pods read.
  int& c = p.reg19[SHIP_SLOT];
  const bool shot = flags & INPUT_SHOT, rapid = flags & INPUT_RAPID;
  if ((shot || rapid) && !game_over) {
    // Either fire button wakes an idle counter at HOLD_FRESH; only the shot button keeps raising
    // it toward HOLD_MAX.
    if (c == 0) c = HOLD_FRESH;
    if (shot) c = c + 1 < HOLD_MAX ? c + 1 : HOLD_MAX;
  }
  if (!shot) {
    // Letting go after a charge drops the counter to 0 at once and restarts the shot phase.
    if (c > HOLD_CHARGED) {
      c = 0;
      GameStats[SHOT_PHASE] = 0;
    }
    // Otherwise it counts down by one, never above HOLD_FRESH nor below 0.
    const int down = c - 1 < HOLD_FRESH ? c - 1 : HOLD_FRESH;
    c = down > 0 ? down : 0;
  }
}

void animate_pod(ObjectPool& p, int s, int last_frame) {
  p.anim_timer[s] += 1;
  // Pods animate faster than the ship, one frame every third update.
  if (p.anim_timer[s] > 2) {
    p.anim_timer[s] = 0;
    p.anim_frame[s] += 1;
    if (p.anim_frame[s] > last_frame) p.anim_frame[s] = 0;
  }
}

void update_pods(ObjectPool& p) {
  for (int k = 1; k <= POD_COUNT; ++k) {
    // A pod started by give_pod turns active and moves in its first update.
    if (p.state[k] == STATE_STARTING) p.state[k] = STATE_ACTIVE;
    if (p.state[k] == STATE_ACTIVE) {
      p.sprite[k] = stage_id > 4 ? POD_SPRITE + k : POD_SPRITE;
      animate_pod(p, k, 3);
      int tx, ty;
      // While charging, the pods close in on the ship itself. Otherwise pod k chases the ship's
      // position POD_TRAIL_STEPS * k history entries back. History only advances on frames with a
      // direction held, so the pods trail along the ship's path.
      if (p.reg19[SHIP_SLOT] > HOLD_CHARGED) {
        tx = p.x[SHIP_SLOT];
        ty = p.y[SHIP_SLOT];
      } else {
        const int h = (p.history_index + HISTORY_LENGTH - POD_TRAIL_STEPS * k) % HISTORY_LENGTH;
        const int at = h < 0 ? h + HISTORY_LENGTH : h;
        tx = p.x_history[SHIP_SLOT][at];
        ty = p.y_history[SHIP_SLOT][at];
      }
      // Distance is measured in whole units. Within 16 units (256 = 16 squared) speed drops by 3 a
      // frame, otherwise it rises by 1, clamped to -12..32. A close pod therefore slows, can back
      // away, and then closes in again.
      const long long dx = p.x[k] / 1024 - tx / 1024, dy = p.y[k] / 1024 - ty / 1024;
      p.speed[k] += dx * dx + dy * dy < 256 ? -3 : 1;
      p.speed[k] = clamp(-12, p.speed[k], 32);
      p.angle[k] = angle_to(p.x[k], p.y[k], tx, ty);
      p.vx[k] = cos_of(p.angle[k]) * p.speed[k];
      p.vy[k] = sin_of(p.angle[k]) * p.speed[k];
      p.x[k] += p.vx[k];
      p.y[k] += p.vy[k];
    } else if (p.state[k] == STATE_DYING) {
      animate_pod(p, k, 1);
      // A lost pod falls, gaining 32 a frame, and is freed 32 units below the map, where give_pod
      // can reuse it.
      p.vy[k] += 32;
      p.vx[k] = 0;
      p.x[k] += p.vx[k];
      p.y[k] += p.vy[k];
      if (p.y[k] > map_bottom * 1024 + 32768) p.state[k] = STATE_FREE;
    }
  }
}

void bomb_step(ObjectPool& p, ObjectPool& bullets, ObjectPool& enemies) {
  const int s = SHIP_SLOT;
  p.bomb_timer[s] += 1;
  // The bomb switches off once the clock passes BOMB_FRAMES, but this last frame's effects below
  // still run.
  if (p.bomb_timer[s] > BOMB_FRAMES) p.bomb_active[s] = 0;
  const int clock = p.bomb_timer[s];
  if (clock % 20 == 0) start_shake(20);
  // Every live bullet not already dying is set dying with its animation restarted.
  for_each_live(bullets, [&](int b) {
    if (bullets.state[b] == STATE_DYING) return;
    bullets.state[b] = STATE_DYING;
    bullets.anim_frame[b] = 0;
    bullets.anim_timer[b] = 0;
  });
  const int n = enemies.slot_count < POOL_SLOTS ? enemies.slot_count : POOL_SLOTS;
  for (int e = 0; e < n; ++e) {
    // Enemies of hit_class 1 are untouched; armoured ones keep their hp but still flash and lose
    // points.
    if (enemies.state[e] != STATE_ACTIVE || enemies.hit_class[e] == 1) continue;
    // Loses a thousandth plus one each frame: hp 5000 loses 6.
    if (enemies.hit_class[e] != HIT_ARMOURED) enemies.hp[e] = enemies.hp[e] - enemies.hp[e] / 1000 - 1;
    enemies.flash[e] = 64;
    // Points shrink by a 250th each frame, for example 10000 to 9960, and are kept within
    // 0..10000000.
    const int pts = enemies.points[e] - enemies.points[e] / 250;
    enemies.points[e] = pts < 0 ? 0 : (pts > 10000000 ? 10000000 : pts);
    // An enemy killed by the bomb dies worth nothing.
    if (enemies.hp[e] < 0) {
      enemies.points[e] = 0;
      enemies.state[e] = STATE_DYING;
      enemies.reg19[e] = 0;
      enemies.death_timer[e] = 0;
      enemies.flash[e] = 64;
      explode(enemies.x[e], enemies.y[e], 8, 16, 0, 0, 4);
    }
  }
  if (clock % 4 == 0) {
    // Every fourth frame a blast lands within 200 units either side of the ship and anywhere in y
    // 0..479 units, with one of four blast sounds.
    const int bx = p.x[s] - 200 * 1024 + (random() % 400) * 1024;
    const int by = (random() % 480) * 1024;
    explode(bx, by, 16, 32, 0, EFFECT_BOMB_BLAST, 0);
    play_effect(SLOT_BOMB_BLAST_FIRST + random() % 4);
  }
}

}  // namespace

void player_miss(ObjectPool& p, ObjectPool& bullets, ObjectPool& items) {
  const int s = SHIP_SLOT;
  GameStats[INVULN_TIMER] = MISS_INVULN;
  start_shake(60);
  // A miss resets the medal level and the graze gauge.
  GameStats[MEDAL_LEVEL] = 0;
  GameStats[GRAZE_GAUGE] = 0;

  const int difficulty = GameStats[DIFFICULTY];
  // A life is lost above difficulty 0, or on difficulty 0 with no bombs; the pods then fall away
  // and each active one throws an option item.
  if (difficulty > 0 || (difficulty == 0 && GameStats[BOMBS] == 0)) {
    GameStats[OPTION_COUNT] = 0;
    for (int k = 1; k <= POD_COUNT; ++k) {
      if (p.state[k] != STATE_ACTIVE) continue;
      p.state[k] = STATE_DYING;
      p.vx[k] = p.vy[k] = 0;
      throw_option_item(items, p.x[s], p.y[s], k);
    }
    p.lives[s] -= 1;
    if (p.lives[s] <= 0) GameStats[GAME_OVER_TIMER] = 1;
    GameStats[DEATHS] += 1;
    // A ship that still has lives gets its bombs topped up to 3, or to BOMB_MAX if that is lower.
    if (GameStats[GAME_OVER_TIMER] == 0 && GameStats[BOMBS] < 3)
      GameStats[BOMBS] = GameStats[BOMB_MAX] < 3 ? GameStats[BOMB_MAX] : 3;
  }
  // Checked after the refill: on difficulty 0, a miss with no bombs loses the life, refills the
  // stock, and then also spends one of the new bombs automatically when the refill leaves any.
  if (difficulty == 0 && GameStats[BOMBS] > 0) {
    start_bomb(p, AUTO_BOMB_CLOCK);
    GameStats[INVULN_TIMER] = BOMB_INVULN;
  }

  play_effect(SLOT_SHIP_EXPLOSION);
  // Two rings: 32 fragments at once, then 16 on a smaller ring, each one frame later than the
  // last.
  explode(p.x[s], p.y[s], 32, 32, 0, 1, 2);
  explode(p.x[s], p.y[s], 16, 16, 1, 1, 2);

  for_each_live(bullets, [&](int b) {
    bullets.state[b] = STATE_DYING;
    bullets.anim_frame[b] = 0;
    bullets.anim_timer[b] = 0;
  });
}

void update_player(ObjectPool& p, const WorldPools& all) {
  const int s = SHIP_SLOT;
  // 1.
  p.state[s] = STATE_ACTIVE;
  p.angle[s] = 0;
  p.scale[s] = 65536;
  p.alpha[s] = 255;
  // 2.
  const int flags = frame_input();
  // 3.
  if (GameStats[INVULN_TIMER] > 0) GameStats[INVULN_TIMER] -= 1;
  // 4. The game-over sequence: the wreck keeps bursting until the loop ends.
  const bool game_over = GameStats[GAME_OVER_TIMER] != 0;
  // From its first nonzero value, set by player_miss, GAME_OVER_TIMER counts up each frame and
  // ends the stage loop after GAME_OVER_FRAMES.
  if (game_over) {
    GameStats[GAME_OVER_TIMER] += 1;
    if (GameStats[GAME_OVER_TIMER] > GAME_OVER_FRAMES) stage_loop_done = 1;
    if (replay_frame % 8 == 2) {
      // Two locals fix the order of the random() calls, which an argument list would leave
      // unspecified.
      const int first = random();
      const int second = random();
      explode(p.x[s], p.y[s], 8 + second % 8, 8 + first % 32, 1, 1, 8);
    }
    if (random() % 16 == 0) play_effect(SLOT_SHIP_EXPLOSION);
  }
  // 5.
  p.ax[s] = p.ay[s] = 0;
  // Later checks win: up overrides down and right overrides left.
  if (!game_over) {
    if (flags & INPUT_DOWN) p.ay[s] = 1;
    if (flags & INPUT_LEFT) p.ax[s] = p.reg47[s] = -1;
    if (flags & INPUT_RIGHT) p.ax[s] = p.reg47[s] = 1;
    if (flags & INPUT_UP) p.ay[s] = -1;
    if (!(flags & (INPUT_LEFT | INPUT_RIGHT))) p.reg47[s] = 0;
    // The history advances only on frames with a direction held; the pods trail along it.
    if (flags & (INPUT_DOWN | INPUT_LEFT | INPUT_RIGHT | INPUT_UP)) {
      p.history_index = (p.history_index + 1) % HISTORY_LENGTH;
      p.x_history[s][p.history_index] = p.x[s];
      p.y_history[s][p.history_index] = p.y[s];
    }
  }
  // 6.
  const int speed = p.reg19[s] > HOLD_CHARGED ? p.slow_speed[s] : p.speed[s];
  p.vx[s] = speed * p.ax[s];
  p.vy[s] = speed * p.ay[s];
  // 7, 8.
  update_tilt(p);
  move_ship(p);
  // 9, 10, 11.
  if (GameStats[SHOT_COOLDOWN] > 0) GameStats[SHOT_COOLDOWN] -= 1;
  // Set to 1 on frames with neither fire button held; update_items homes items in on it.
  p.reg20[s] = (flags & (INPUT_SHOT | INPUT_RAPID)) ? 0 : 1;
  update_hold_counter(p, flags, game_over);
  // 12.
  const int hold = p.reg19[s];
  // A normal volley fires while the counter is strictly between the two bounds, and a charged one
  // above HOLD_CHARGED; both wait for the cooldown.
  if (hold > HOLD_NORMAL_LOW && hold < HOLD_NORMAL_HIGH && GameStats[SHOT_COOLDOWN] == 0 && !game_over)
    fire_volley(all.shots, 0, p);
  if (hold > HOLD_CHARGED && GameStats[SHOT_COOLDOWN] == 0 && !game_over) fire_volley(all.shots, 1, p);
  // 13.
  if ((flags & INPUT_BOMB) && p.bomb_active[s] == 0 && !game_over && GameStats[BOMBS] > 0) {
    start_bomb(p, 0);
    GameStats[INVULN_TIMER] = BOMB_INVULN;
  }
  // 14.
  update_pods(p);
  // 15.
  if (p.bomb_active[s] == 1) bomb_step(p, all.bullets, all.enemies);
}

void install_fight_hooks() {
  stage_hooks.update_player = update_player;
  stage_hooks.update_shots = update_shots;
  stage_hooks.update_bullets = update_bullets;
}

}  // namespace q4
