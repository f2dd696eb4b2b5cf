// The picture of a stage frame: map layers, enemies, effects, items, shots, pods, ship,
// bullets, message windows, and the side panels with the score, gauges, lives and bombs.
#pragma once

#include "world/pools.h"

namespace q4 {

// Bar widths of the right panel's gauges (pixels of the 114-pixel strip).
int bomb_gauge_width(int bomb_gauge);    // bomb_gauge * 110 / 128
int graze_gauge_width(int graze_gauge);  // graze_gauge * 110 / 1023
// An enemy health bar: width hp * 64 / (hp_max + 1) and its green-orange-red tint.
struct HealthBar {
  int width;
  int r, g, b;
};
HealthBar health_bar(int hp, int hp_max);

// Screen position of an object (shake and camera included).
int object_screen_x(int x);
int object_screen_y(int y);

// Items, shots and enemy bullets: every slot in use, with its opacity or additive blend.
void draw_pool(ObjectPool& pool);
// Pass 0: ground (layer 1) then low enemies (layers 2, 3); pass 1: air enemies (layer 4) and
// the score and health overlays of enemies just hit.
void draw_enemies(ObjectPool& enemies, int pass);

// The dialogue subsystem sets this to draw its message windows at their place in the frame.
extern void (*draw_messages_hook)();

// Tools that study the picture (tools/readability) look at it between the frame's layers;
// nullptr in the game.
enum DrawProbe : int {
  PROBE_BEFORE_EFFECTS, PROBE_AFTER_EFFECTS,            // the effects under the ship
  PROBE_BEFORE_TOP_EFFECTS, PROBE_BEFORE_BULLETS,       // the effects over it
  PROBE_AFTER_BULLETS,
};
extern void (*draw_probe_hook)(int probe);

// The whole frame (also on paused frames).
void draw_stage();

// Deletes the per-frame bar cuts (stage teardown or shutdown; the next frame cuts anew).
void release_gauge_cuts();

}  // namespace q4
