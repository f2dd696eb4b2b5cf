/*
 * Advances and draws the effect pool. Slots in the starting state count their age down and then
 * become active. Active fragments move along their angle, turn, grow, fade and animate according
 * to a per-kind row until their step count passes that row's life. Pop-up numbers and notices
 * hold, then drift right and fade until POPUP_LIFE_FRAMES. Drawing takes two passes: pass 0 draws
 * every sprite that is not a pop-up, and pass 1 draws pop-up numbers as text. install_effect_hooks
 * connects the effect and item updates and draw_stage to the stage loop.
 */
#include "player/effects.h"

#include <cstdio>

#include "base/mathutil.h"
#include "base/options.h"
#include "base/present.h"
#include "platform/platform.h"
#include "player/draw_stage.h"
#include "player/items.h"
#include "player/primitives.h"
#include "world/map.h"
#include "world/stage_loop.h"

namespace q4 {

namespace {

constexpr double RADIANS_PER_STEP = 0.006135;

bool is_popup(int kind) { return kind >= EFFECT_POPUP && kind <= EFFECT_POPUP_LAST; }
bool is_notice(int kind) { return kind >= EFFECT_NOTICE && kind <= EFFECT_NOTICE_LAST; }

EffectKindRow kind_row(int kind, int spin) {
  switch (kind) {
    // Kinds 0, 1 and 13 share a row; for these and kinds 2 and 3, the slot's spin shifts one of
    // the values.
    case 0: case 1: case 13: return {32, -1, 16, spin + 1, 15};
    case 2: case 3: return {-8, -1, 6, spin + 2, 30};
    case 4: return {-8, -1, 6, 4, 30};
    case 5: return {0, -1, 8, 4, 7};
    case 6: return {32, -8, 8, 4, 7};
    case 7: return {0, -1, 4, 2, 30};
    case 8: return {0, -1, 4, 4, 3};
    case 9: return {0, 0, 6, 2, 5};
    case 11: return {0, 0, 6, 4, 5};
    case 12: return {4, -2, 16, 4, 24};
    default: return {0, -1, 1, 4, 0};  // never made; gone after a few frames if ever met
  }
}

// Every word is read before any is written: the fields of one slot lie a multiple of 4 KiB
// apart, and a read after a write to another field of the slot waits on the write.
void play_fragment(ObjectPool& p, int s, int fade) {
  const int kind = p.kind[s], spin = p.spin[s], angle = p.angle[s], reg43 = p.reg43[s];
  int reg49 = p.reg49[s], speed = p.speed[s], x = p.x[s], y = p.y[s];
  int draw_angle = p.draw_angle[s], scale = p.scale[s], alpha = p.alpha[s];
  int timer = p.anim_timer[s], frame = p.anim_frame[s], steps = p.reg47[s];

  // reg49 climbs by one per frame up to 256, and growth is multiplied by it, so the swelling
  // speeds up over the first 256 frames.
  if (reg49 < 256) ++reg49;
  const int a = wrap_angle(angle);
  // Velocity is recomputed every frame from the angle and the current speed; nothing is carried
  // over from the stored vx and vy.
  const int vx = cos_table[a] * speed, vy = sin_table[a] * speed;
  x += vx;
  y += vy;
  const EffectKindRow row = kind_row(kind, spin);
  if (kind == 1 || kind == EFFECT_SMOKE)
    draw_angle = 0;  // smoke and the still fragments never turn
  else if (kind > 1)
    draw_angle = wrap_angle(draw_angle + reg43);
  // The cap of 262140 is just under four times full size, since drawing divides scale by 65536.
  if (row.growth != 0) scale = clamp(0, scale + row.growth * reg49, 262140);
  // fade is 1 when the effects option is 1, and PLAIN_FADE_FACTOR otherwise.
  alpha = clamp(0, alpha + row.alpha_step * fade, 255);
  if (++timer > row.frame_time) {
    timer = 0;
    frame = (frame + 1) % row.frames;
    ++steps;
    // Each animation step slows the fragment by one unit, but never below 1.
    speed = clamp(1, speed - 1, 65535);
  }

  p.reg49[s] = reg49;
  p.vx[s] = vx;
  p.vy[s] = vy;
  p.x[s] = x;
  p.y[s] = y;
  p.draw_angle[s] = draw_angle;
  p.scale[s] = scale;
  p.alpha[s] = alpha;
  p.anim_timer[s] = timer;
  p.anim_frame[s] = frame;
  p.reg47[s] = steps;
  p.speed[s] = speed;
  // The slot is freed only after all fields are written, on the step count alone; a fragment that
  // has faded out keeps its slot until then.
  if (steps > row.life) free_slot(p, s);
}

// Pop-ups and notices hold still, then drift right ever faster while fading.
void play_text(ObjectPool& p, int s, bool notice_kind) {
  // Notices always show image 0.
  if (notice_kind) p.anim_frame[s] = 0;
  p.vy[s] = 0;
  p.x[s] += p.vx[s];
  ++p.reg94[s];
  if (notice_kind && p.reg94[s] < POPUP_HOLD_FRAMES)
    p.scale[s] = p.scale[s] + 4096 < 65536 ? p.scale[s] + 4096 : 65536;
  if (p.reg94[s] >= POPUP_HOLD_FRAMES) {
    const int fade = notice_kind ? 2 : 1;
    p.alpha[s] = p.alpha[s] - fade > 0 ? p.alpha[s] - fade : 0;
    // After the hold, vx gains 128 (pop-up) or 256 (notice) each frame, so the drift to the right
    // speeds up.
    p.vx[s] += notice_kind ? 256 : 128;
  }
  if (p.reg94[s] >= POPUP_LIFE_FRAMES) free_slot(p, s);
}

constexpr int CALM_BLAST_OPACITY = 72;

int screen_x(int x) { return shake_drawn(shake_x) / 1024 + x / 1024 + camera_offset + 320; }
int screen_y(int y) { return shake_drawn(shake_y) / 1024 + y / 1024; }

}  // namespace

EffectKindRow effect_kind_row(int kind, int spin) { return kind_row(kind, spin); }

void update_effects(ObjectPool& p) {
  // Speeds up the fragments' fades by the same factor whenever the effects option is not 1.
  const int fade = config_options[OPT_EFFECTS] == 1 ? 1 : PLAIN_FADE_FACTOR;
  const int n = p.slot_count < POOL_SLOTS ? p.slot_count : POOL_SLOTS;
  for (int s = find_live_state(p.state, 0, n); s < n; s = find_live_state(p.state, s + 1, n)) {
    const int st = p.state[s];
    if (st == STATE_STARTING) {
      // A waiting smoke puff has its scale forced to 40000 each frame, so it becomes active at
      // that size.
      if (p.kind[s] == EFFECT_SMOKE) p.scale[s] = 40000;
      // A waiting slot becomes active one frame after age drops below 0. Its text timer reg94 and
      // age are reset to zero for the active phase.
      if (--p.age[s] < 0) {
        p.state[s] = STATE_ACTIVE;
        p.reg94[s] = 0;
        p.age[s] = 0;
      }
      continue;
    }
    if (st != STATE_ACTIVE) continue;
    const int kind = p.kind[s];
    if (kind >= 0 && kind < EFFECT_POPUP)
      play_fragment(p, s, fade);
    else if (is_popup(kind))
      play_text(p, s, false);
    else if (is_notice(kind))
      play_text(p, s, true);
    else
      free_slot(p, s);  // no such effect: never let it hold a slot
  }
}

void format_popup(char* out, int size, int value, int format) {
  switch (format) {
    case POPUP_PLAIN: std::snprintf(out, size, " %5d", value); break;
    case POPUP_PLUS: std::snprintf(out, size, "+%5d", value); break;
    case POPUP_TIMES: std::snprintf(out, size, "X%3d", value); break;
    default: std::snprintf(out, size, "%6d", value); break;
  }
}

void draw_effects(ObjectPool& p, int pass) {
  const int n = p.slot_count < POOL_SLOTS ? p.slot_count : POOL_SLOTS;
  if (pass == 0) {
    for (int s = 0; s < n; ++s) {
      const int st = p.state[s];
      if (st == STATE_FREE || st == STATE_HIDDEN || is_popup(p.kind[s])) continue;
      // Faded-out fragments keep their slots until their steps run out; they show nothing.
      if (!p.additive[s] && p.alpha[s] <= 0) continue;
      // Calm flashes: light drawn see-through and blasts at half strength, so a bomb or a
      // boss's death no longer floods the screen.
      if (p.additive[s] && comfort.calm_flashes)
        SetBlendMode(BLEND_ALPHA, CALM_BLAST_OPACITY);
      else if (p.additive[s])
        SetBlendMode(BLEND_ADD, 255);
      else
        SetBlendMode(BLEND_ALPHA, comfort.calm_flashes ? p.alpha[s] / 2 : p.alpha[s]);
      DrawSpriteRotated(screen_x(p.x[s]), screen_y(p.y[s]), p.scale[s] / 65536.0,
                        p.draw_angle[s] * RADIANS_PER_STEP, slot_graphic(p, s), 1, p.mirror[s]);
    }
    SetBlendMode(BLEND_NONE, 0);
    return;
  }
  char text[32];
  for (int s = 0; s < n; ++s) {
    const int st = p.state[s];
    if (st == STATE_FREE || st == STATE_HIDDEN || !is_popup(p.kind[s])) continue;
    format_popup(text, sizeof text, p.reg19[s], p.reg20[s]);
    // A sprite index outside the font table falls back to font 0.
    const int font = p.sprite[s] >= 0 && p.sprite[s] < FONT_COUNT ? p.sprite[s] : 0;
    // Text size comes from scale / 255, not the sprite scale of 65536.
    draw_text_faded(fonts, screen_x(p.x[s]), screen_y(p.y[s]), text, p.scale[s] / 255, p.alpha[s], font);
  }
}

namespace {
// Ignores the other pools; effects depend only on their own.
void effects_updater(ObjectPool& own, const WorldPools&) { update_effects(own); }
}  // namespace

void install_effect_hooks() {
  stage_hooks.update_effects = effects_updater;
  stage_hooks.update_items = update_items;
  stage_hooks.draw_stage = draw_stage;
}

}  // namespace q4
