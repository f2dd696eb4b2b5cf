/*
 * Draws one stage frame from the object pools and game counters: map layers, enemies, effects,
 * items, shots, the ship and bullets go first, then the side panels, the optional score table, the
 * playback and pause words and the debug readout. Positions are stored in 1/1024-pixel units and
 * object_screen_x/y turn them into screen pixels, adding shake and the camera. The gauge and
 * health bars are sub-sprites cut from strip images; the three handles are file-wide state that
 * recut deletes and replaces on every use. When no picture is wanted, draw_stage still moves the
 * camera and makes the same cuts, so sprite slots are used the same either way.
 */
#include "player/draw_stage.h"

#include "base/globals.h"
#include "base/mathutil.h"
#include "base/options.h"
#include "base/present.h"
#include "platform/catalogue.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "player/effects.h"
#include "player/scoring.h"
#include "world/assets.h"
#include "world/map.h"
#include "world/side_panel.h"
#include "world/stage_loop.h"

namespace q4 {

// Both hooks are checked for null before each call, so leaving them unset skips the message
// windows and the probes.
void (*draw_messages_hook)() = nullptr;
void (*draw_probe_hook)(int) = nullptr;

namespace {
namespace panel = side_panel;

// Multiplies a stored draw_angle to get the radians that DrawSpriteRotated takes.
constexpr double RADIANS_PER_STEP = 0.006135;
constexpr int RED_FLASH = 61;       // enemies are drawn red while flash exceeds this
constexpr int OVERLAY_FLASH = 30;   // score and health shown while flash exceeds this
constexpr int GAUGE_STRIP_WIDTH = 114;
constexpr int HEALTH_STRIP_WIDTH = 64;
constexpr int DEBUG_KEY_BIT = 0x100;

// Sub-images cut from the gauge strips each frame; the previous cut is deleted first.
int bomb_bar_cut = -1;
// -1 means no cut is held, so recut and release_gauge_cuts have nothing to delete.
int graze_bar_cut = -1;
int health_bar_cut = -1;

// Returns -1 for a width of zero or less: no sub-sprite is made, but the old handle is still
// deleted.
int recut(int& handle, int width, int height, int source) {
  if (handle != -1) DeleteSprite(handle);
  handle = width > 0 ? MakeSubSprite(0, 0, width, height, source) : -1;
  return handle;
}

// Caps the scan at POOL_SLOTS, whatever slot_count claims.
int pool_end(const ObjectPool& p) { return p.slot_count < POOL_SLOTS ? p.slot_count : POOL_SLOTS; }
bool drawn(int state) { return state != STATE_FREE && state != STATE_HIDDEN; }
// Words drawn over the field (kept together for translation): the mark of a playback with its
// fast-forward key, and the pause.
struct FieldWords {
  const char *replay, *demo, *paused, *resume;
};
constexpr FieldWords FIELD_WORDS{"REPLAY  Q:ﾊﾔｵｸﾘ", "DEMO  Q:ﾊﾔｵｸﾘ", "PAUSE", "ENTER:ｻｲｶｲ"};

void probe(int step) {
  if (draw_probe_hook) draw_probe_hook(step);
}

void draw_object(ObjectPool& p, int s, int mirror) {
  DrawSpriteRotated(object_screen_x(p.x[s]), object_screen_y(p.y[s]), p.scale[s] / 65536.0,
                    p.draw_angle[s] * RADIANS_PER_STEP, slot_graphic(p, s), 1, mirror);
}

// The tint goes back to white straight after the draw, so later sprites are not drawn red.
void draw_enemy(ObjectPool& e, int s, bool may_flash) {
  SetBlendMode(BLEND_ALPHA, e.alpha[s]);
  const bool red = may_flash && e.flash[s] > RED_FLASH;
  if (red) SetDrawTint(255, 0, 0);
  draw_object(e, s, e.mirror[s]);
  if (red) SetDrawTint(255, 255, 255);
}

// Without pictures only the bar cuts are made, the same as with them: they take sprite slots.
void draw_enemy_overlays(ObjectPool& e, int s, bool pictures) {
  // Overlays appear only on an active enemy that was hit recently (flash above 30), sits above
  // layer 1, still has more than 10 hp and has a hit_class above 1.
  if (e.state[s] != STATE_ACTIVE || e.flash[s] <= OVERLAY_FLASH || e.layer[s] <= 1 ||
      e.hp[s] <= 10 || e.hit_class[s] <= 1)
    return;
  const int sx = object_screen_x(e.x[s]), sy = object_screen_y(e.y[s]);
  if (pictures && config_options[OPT_ENEMY_SCORE] != 0)
    draw_number_faded(fonts, sx, sy - 16, score_with_factors(e.points[s]), 5, 255, 255, 3);
  if (config_options[OPT_ENEMY_GAUGE] != 0) {
    const HealthBar bar = health_bar(e.hp[s], e.hp_max[s]);
    // This branch makes the same cut at the same size as the drawing branch, so the handle
    // sequence does not depend on whether pictures are on.
    if (!pictures) {
      recut(health_bar_cut, bar.width, 4, side_panels.health_strip);
      return;
    }
    SetBlendMode(BLEND_ALPHA, 255);
    DrawSprite(sx, sy, side_panels.health_frame, 1);
    const int cut = recut(health_bar_cut, bar.width, 4, side_panels.health_strip);
    SetDrawTint(bar.r, bar.g, bar.b);
    DrawSprite(sx + 2, sy + 2, cut, 1);
    SetDrawTint(255, 255, 255);
  }
}

void draw_pods_and_ship(ObjectPool& p) {
  // Only slots 1 to 127 hold pods; slot 0 is the ship and is drawn afterwards, on top of them.
  const int end = pool_end(p) < 128 ? pool_end(p) : 128;
  for (int s = 1; s < end; ++s) {
    if (p.state[s] == STATE_FREE) continue;
    SetBlendMode(BLEND_ALPHA, p.alpha[s]);
    draw_object(p, s, 0);
  }
  // The ship is hidden once the game-over timer reaches 30.
  if (GameStats[GAME_OVER_TIMER] < 30 && p.state[0] != STATE_FREE) {
    SetBlendMode(BLEND_ALPHA, p.alpha[0]);
    draw_object(p, 0, 0);
  }
  if (GameStats[INVULN_TIMER] > 0 && GameStats[GAME_OVER_TIMER] == 0) {
    SetBlendMode(BLEND_ALPHA, 255);
    // Each of the four shield images stays for four frames. A negative replay_frame would make %
    // negative, so that case falls back to image 0.
    const int frame = (replay_frame / 4) % 4;
    DrawSpriteRotated(object_screen_x(p.x[0]), object_screen_y(p.y[0]), 1.0, 0.0,
                      explosion_pool.sprite_table[10][frame < 0 ? 0 : frame], 1, 0);
  }
}

// Hearts and bombs along the top of the right panel; only as many as fit on the screen.
void draw_icon_row(const int* icons, int count, int phase, panel::Spot at) {
  // Each icon uses phase + j modulo 8 as its image, so neighbouring icons show successive
  // animation frames. For example, phase 6 gives the icons images 6, 7, 0, 1 and so on.
  const int n = count < panel::ICONS_SHOWN ? count : panel::ICONS_SHOWN;
  for (int j = 0; j < n; ++j)
    DrawSpriteRotated(at.x + panel::ICON_STEP * j, at.y, 1.0, 0.0, icons[(j + phase) % 8], 1, 0);
}

// The gauge bars are cut anew every frame, pictures or not.
void cut_gauge_bars() {
  // Same widths and strip as draw_right_panel, keeping the bar cuts the same on frames with no
  // picture.
  recut(bomb_bar_cut, bomb_gauge_width(GameStats[BOMB_GAUGE]), 16, side_panels.gauge_strip);
  recut(graze_bar_cut, graze_gauge_width(GameStats[GRAZE_GAUGE]), 16, side_panels.gauge_strip);
}

void draw_right_panel() {
  SetBlendMode(BLEND_ALPHA, 255);
  // Hearts and bombs take their animation phase from separate counters, masked to the eight
  // images.
  const int h0 = anim_frames[0] & 7, h1 = anim_frames[1] & 7;
  draw_icon_row(side_panels.hearts, player_pool.lives[0], h0, panel::HEARTS);
  draw_icon_row(side_panels.bombs, GameStats[BOMBS], h1, panel::BOMBS);
  DrawSprite(panel::BOMB_FRAME.x, panel::BOMB_FRAME.y, side_panels.gauge_frame[0], 1);
  DrawSprite(panel::BOMB_BAR.x, panel::BOMB_BAR.y, recut(bomb_bar_cut, bomb_gauge_width(GameStats[BOMB_GAUGE]), 16,
                            side_panels.gauge_strip), 1);
  DrawSprite(panel::GRAZE_FRAME.x, panel::GRAZE_FRAME.y, side_panels.gauge_frame[1], 1);
  DrawSprite(panel::GRAZE_BAR.x, panel::GRAZE_BAR.y, recut(graze_bar_cut, graze_gauge_width(GameStats[GRAZE_GAUGE]), 16,
                             side_panels.gauge_strip), 1);
}

const char* difficulty_label() {
  if (score_attack_stage != 0) return TR("panel", "ｽｺｱｱﾀｯｸ");  // its own word: the box is narrow
  // Difficulty 1 and any value other than 0 or 2 show the default label.
  switch (GameStats[DIFFICULTY]) {
    case 0: return SJ("ｶﾝﾀﾝ");
    case 2: return SJ("ﾑｽﾞｶｼｲ");
    default: return SJ("ﾌﾂｳ");
  }
}

void draw_left_panel() {
  draw_number(panel::SCORE_NUMBER.x, panel::SCORE_NUMBER.y, GameStats[SCORE], panel::SCORE_CELLS - 1, 1);
  draw_text(panel::LEVEL_TEXT.x, panel::LEVEL_TEXT.y, difficulty_label(), 1);
  draw_text(panel::CHAIN_LABEL.x, panel::CHAIN_LABEL.y, SJ("ﾕｳﾊﾞｸ"), 1);
  draw_number(panel::CHAIN_NUMBER.x, panel::CHAIN_NUMBER.y, GameStats[CHAIN_COUNT], 8, 1);
  draw_text(panel::MAX_CHAIN_LABEL.x, panel::MAX_CHAIN_LABEL.y, SJ("Maxﾕｳﾊﾞｸ"), 1);
  draw_number(panel::MAX_CHAIN_NUMBER.x, panel::MAX_CHAIN_NUMBER.y, GameStats[CHAIN_MAX], 8, 1);
  draw_text(panel::BONUS_LABEL.x, panel::BONUS_LABEL.y, SJ("ﾎﾞｰﾅｽ"), 1);
  // The medal level is clamped to the sprite table's frames, so a level out of range still picks a
  // valid image.
  const int level = clamp(0, GameStats[MEDAL_LEVEL], SPRITE_FRAMES - 1);
  SetBlendMode(BLEND_ALPHA, 255);
  DrawSpriteRotated(panel::MEDAL.x, panel::MEDAL.y, 1.0, 0.0, item_pool.sprite_table[3][level], 1, 0);
}

void draw_score_table() {
  static const char* const labels[6] = {"ｳﾁｺﾐ ", "ｷﾝｶｲ ", "ﾃｷﾊｶｲ", "ｸﾝｼｮｳ", "ﾎﾞﾑ  ", "ｺﾞｳｹｲ"};
  const int row = GameStats[STAGE_INDEX];
  // A stage index outside the table shows zeros instead of reading StageScores.
  const bool valid_row = row >= 0 && row < STAGE_SCORE_ROWS;
  // Lines of the table: the six categories (the sixth the total), a gap, four counters, a
  // gap, the continues.
  const int lx = panel::TABLE_LABELS.x, nx = panel::TABLE_NUMBERS.x;
  auto line_y = [](int line) { return panel::TABLE_LABELS.y + panel::SMALL_LINE * line; };
  int total = 0;
  for (int j = 0; j < 6; ++j) {
    draw_text(lx, line_y(j), SJ(labels[j]), 3);
    const int v = valid_row ? StageScores[row][j] : 0;
    total += v;
    if (j < 5) draw_number(nx, line_y(j), v, 7, 3);
  }
  draw_number(nx, line_y(5), total, 7, 3);
  static const char* const counters[4] = {"ﾂｶｯﾀﾎﾞﾑ", "ｼﾎﾞｳｶｲｽｳ", "ﾎﾞﾑﾎﾞｰﾅｽ", "ﾄｯﾀｶﾆﾉｶｽﾞ"};
  const int values[4] = {GameStats[BOMBS_USED], GameStats[DEATHS], GameStats[BOMB_BONUS_COUNT],
                         GameStats[CRABS]};
  for (int j = 0; j < 4; ++j) {
    draw_text(lx, line_y(7 + j), SJ(counters[j]), 3);
    draw_number(nx, line_y(7 + j), values[j], 7, 3);
  }
  draw_text(lx, line_y(12), SJ("ｺﾝﾃｨﾆｭｰ"), 3);
  draw_number(nx, line_y(12), GameStats[CONTINUED], 7, 3);
  int total_bytes = 0, free_bytes = 0;
  GetVideoMemory(&total_bytes, &free_bytes);
  const panel::Spot vram = panel::VIDEO_MEMORY_NUMBERS;
  draw_text(panel::VIDEO_MEMORY_LABEL.x, panel::VIDEO_MEMORY_LABEL.y, "VRAM (KByte)", 3);
  // GetVideoMemory reports bytes; dividing by 1000 gives the KByte figure the label names.
  draw_number(vram.x, vram.y, free_bytes / 1000, 6, 3);
  draw_number(vram.x, vram.y + panel::SMALL_LINE, total_bytes / 1000, 6, 3);
}

void draw_debug() {
  draw_text(120, 0, "  No   S   F   MD    X   Y", 3);
  ObjectPool& e = enemy_pool;
  int rows = 0;
  // Lists at most 63 live enemies, one 8-pixel row each, starting below the header line.
  for (int s = 0; s < pool_end(e) && rows < 63; ++s) {
    if (e.state[s] == STATE_FREE) continue;
    const int y = 8 * ++rows;
    draw_number_faded(fonts, 120, y, s, 3, 255, 200, 3);
    draw_number_faded(fonts, 144, y, e.kind[s], 3, 255, 200, 3);
    draw_number_faded(fonts, 168, y, e.state[s], 3, 255, 200, 3);
    draw_number_faded(fonts, 192, y, e.phase[s], 3, 255, 200, 3);
    // Positions and targets are shown in whole pixels (stored value / 1024).
    draw_number_faded(fonts, 222, y, e.x[s] / 1024, 4, 255, 200, 3);
    draw_number_faded(fonts, 252, y, e.y[s] / 1024, 4, 255, 200, 3);
    draw_number_faded(fonts, 276, y, e.tx[s] / 1024, 4, 255, 200, 3);
    draw_number_faded(fonts, 300, y, e.ty[s] / 1024, 4, 255, 200, 3);
  }
  static const PoolId counted[5] = {POOL_ENEMIES, POOL_SHOTS, POOL_BULLETS, POOL_EXPLOSIONS,
                                    POOL_ITEMS};
  int sum = 0;
  for (int k = 0; k < 5; ++k) {
    const int live = count_live(pools[counted[k]]);
    sum += live;
    draw_text(0, 176 + 8 * k, pool_label(counted[k]), 3);
    draw_number(0, 176 + 8 * k, live, 8, 3);
  }
  draw_text(0, 224, "Zenbu", 3);
  draw_number(0, 224, sum, 8, 3);
  draw_text(0, 232, "Key", 3);
  // Shows 0 when the current frame lies outside the replay buffer.
  const int key = replay_frame >= 0 && replay_frame < REPLAY_BYTES ? replay_buffer[replay_frame] : 0;
  draw_number(0, 232, key, 8, 3);
  draw_text(576, 192, "Get Pts", 3);
  for (int k = 0; k < 32; ++k) {
    // Walks the 32-entry ring starting at PointsLog.index. The outer +32 and % 32 keep the slot in
    // 0..31 even when the inner % gives a negative result. Entries are drawn upward from y 464.
    const int index = ((PointsLog.index + k) % 32 + 32) % 32;
    draw_number(592, 464 - 8 * k, PointsLog.entries[index], 5, 3);
  }
}

}  // namespace

int bomb_gauge_width(int bomb_gauge) {
  // Scales 128 gauge units to 110 pixels: 64 gives 55 and 128 gives 110. Anything past about 132
  // hits the 114-pixel clamp.
  return clamp(0, bomb_gauge * 110 / 128, GAUGE_STRIP_WIDTH);
}

int graze_gauge_width(int graze_gauge) {
  // Scales 1023 gauge units to 110 pixels: 512 gives 55. Negative gauges clamp to 0.
  return clamp(0, graze_gauge * 110 / 1023, GAUGE_STRIP_WIDTH);
}

// Example: hp 50 of 100 gives width 3200/101 = 31 and level 128, so r = 508 → 255 and g = 128
// (orange). At 100 of 100 the width is 63, r clamps to 0 and g to 255. At 10 of 100 the level is
// 25, giving r 255 and g 0.
HealthBar health_bar(int hp, int hp_max) {
  HealthBar bar{};
  bar.width = hp_max + 1 > 0 ? clamp(0, hp * HEALTH_STRIP_WIDTH / (hp_max + 1), HEALTH_STRIP_WIDTH)
                             : 0;
  // An enemy made without a maximum counts as at full health.
  const int level = hp_max > 0 ? hp * 256 / hp_max : 256;
  bar.r = clamp(0, (255 - level) * 4, 255);
  bar.g = clamp(0, 2 * level - 128, 255);
  bar.b = 0;
  return bar;
}

// Example: with no shake and camera_offset 0, an x of 102400 lands at 100 + 320 = 420.
int object_screen_x(int x) { return shake_drawn(shake_x) / 1024 + x / 1024 + camera_offset + 320; }
int object_screen_y(int y) { return shake_drawn(shake_y) / 1024 + y / 1024; }

constexpr int CALM_LIGHT_OPACITY = 160;

void draw_pool(ObjectPool& p) {
  const int n = pool_end(p);
  for (int s = 0; s < n; ++s) {
    if (!drawn(p.state[s])) continue;
    // Additive slots use true additive blending unless calm flashes are on. Every other slot uses
    // its own alpha.
    if (p.additive[s] && !comfort.calm_flashes)
      SetBlendMode(BLEND_ADD, 255);
    else if (p.additive[s])
      SetBlendMode(BLEND_ALPHA, CALM_LIGHT_OPACITY);  // calm flashes: shots' light see-through
    else
      SetBlendMode(BLEND_ALPHA, p.alpha[s]);
    draw_object(p, s, 0);
  }
}

void draw_enemies(ObjectPool& e, int pass) {
  const int n = pool_end(e);
  // Pass 0 walks the pool twice, so every layer-1 enemy lies under every layer-2 or layer-3 enemy
  // whatever their slot order.
  if (pass == 0) {
    for (int s = 0; s < n; ++s)
      if (drawn(e.state[s]) && e.layer[s] == 1) draw_enemy(e, s, false);
    for (int s = 0; s < n; ++s)
      if (drawn(e.state[s]) && (e.layer[s] == 2 || e.layer[s] == 3)) draw_enemy(e, s, true);
    return;
  }
  for (int s = 0; s < n; ++s)
    if (drawn(e.state[s]) && e.layer[s] == 4) draw_enemy(e, s, true);
  // With both overlay options off, the per-enemy overlay scan is skipped entirely.
  if (config_options[OPT_ENEMY_SCORE] == 0 && config_options[OPT_ENEMY_GAUGE] == 0) return;
  for (int s = 0; s < n; ++s) draw_enemy_overlays(e, s, true);
}

void release_gauge_cuts() {
  for (int* h : {&bomb_bar_cut, &graze_bar_cut, &health_bar_cut}) {
    // Resetting to -1 stops the next recut from deleting a handle that is already gone.
    if (*h != -1) DeleteSprite(*h);
    *h = -1;
  }
}

void draw_stage() {
  // The camera moves before the early return, so frames with no picture still advance it.
  update_camera();
  if (!PicturesWanted()) {
    // Nobody sees the frame: of the drawing only what it changes besides the picture, the
    // camera above and the bar cuts, in the order the frame makes them.
    if (config_options[OPT_ENEMY_GAUGE] != 0) {
      ObjectPool& e = enemy_pool;
      for (int s = 0; s < pool_end(e); ++s) draw_enemy_overlays(e, s, false);
    }
    cut_gauge_bars();
    return;
  }
  // The blend mode is reset before each map layer because the enemy draws leave the last enemy's
  // alpha set.
  SetBlendMode(BLEND_ALPHA, 255);
  draw_map_layer(0);
  draw_map_layer(1);
  draw_enemies(enemy_pool, 0);
  SetBlendMode(BLEND_ALPHA, 255);
  draw_map_layer(2);
  draw_enemies(enemy_pool, 1);
  // The order of these draws is the stacking order on screen, and the probes run between the
  // layers they are named after.
  probe(PROBE_BEFORE_EFFECTS);
  draw_effects(explosion_pool, 0);
  probe(PROBE_AFTER_EFFECTS);
  draw_pool(item_pool);
  draw_pool(shot_pool);
  draw_pods_and_ship(player_pool);
  probe(PROBE_BEFORE_TOP_EFFECTS);
  draw_effects(explosion_pool, 1);
  probe(PROBE_BEFORE_BULLETS);
  draw_pool(bullet_pool);
  probe(PROBE_AFTER_BULLETS);
  if (draw_messages_hook) draw_messages_hook();

  SetBlendMode(BLEND_ALPHA, 255);
  for (int half = 0; half < 2; ++half)
    DrawSpriteRotated(panel::CENTRE_X[half], panel::CENTRE_Y, 1.0, 0.0, side_panels.panels[half], 1, 0);
  draw_right_panel();
  draw_left_panel();
  if (config_options[OPT_SCORE_TABLE] != 0) draw_score_table();
  // The measured rate is shown plus one.
  draw_number(panel::FRAME_RATE_NUMBER.x, panel::FRAME_RATE_NUMBER.y, frame_timer.measured_fps + 1, 3, 3);

  if (replay_playback) draw_text(128, 460, SJ(attract_demo ? FIELD_WORDS.demo : FIELD_WORDS.replay), 1);
  if (user_paused) {
    const unsigned dark = MakeColor(8, 8, 8);
    // Darkens every second row across the 640-pixel width, covering 480 rows with 240 lines.
    for (int j = 0; j < 240; ++j) DrawLineSegment(0, 2 * j, 640, 2 * j, dark, 1);
    draw_text(260, 208, SJ(FIELD_WORDS.paused), 2);
    draw_text(260, 248, SJ(FIELD_WORDS.resume), 1);
  }
  // The readout needs both the debug mode and the debug bit held in the current input mask.
  if (debug_mode && (ReadInputMask() & DEBUG_KEY_BIT)) draw_debug();
}

}  // namespace q4
