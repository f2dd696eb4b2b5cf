// Explosions and effects after their creation: the per-frame update of the explosion pool
// (fragments, sparks, puffs, pop-ups, notices) and its two drawing passes.
#pragma once

#include "world/pools.h"

namespace q4 {

// How a fragment kind plays: growth, opacity step, frame count, frame time and life in steps.
struct EffectKindRow {
  int growth;
  int alpha_step;
  int frames;
  int frame_time;  // frames per animation step (a new frame when the timer exceeds it)
  int life;        // animation steps before the slot is freed (freed when exceeded)
};
// Kinds 0..15; kinds never created get a row that frees them quickly.
EffectKindRow effect_kind_row(int kind, int spin);

// Fragments fade this many times as fast with the plain effects option.
constexpr int PLAIN_FADE_FACTOR = 9;
constexpr int POPUP_HOLD_FRAMES = 30;
constexpr int POPUP_LIFE_FRAMES = 120;

void update_effects(ObjectPool& effects);
// Pass 0: every effect but the pop-ups; pass 1: the number pop-ups.
void draw_effects(ObjectPool& effects, int pass);

// The text of a pop-up: " %5d", "+%5d", "X%3d" or "%6d" by format.
void format_popup(char* out, int size, int value, int format);

// Plugs the item and effect updaters and draw_stage into the stage frame loop.
void install_effect_hooks();

}  // namespace q4
