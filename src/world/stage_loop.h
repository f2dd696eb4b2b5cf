// The stage frame loop: the loop's own keys, the world step in its fixed order, drawing,
// screenshots, play time.
#pragma once
#include <cstdint>

#include "world/pools.h"

namespace q4 {

// Values of the loop (reset by stage set-up unless said).
extern int user_paused;
extern int pause_debounce;
extern int fast_forward;
extern int fast_phase;
extern int debug_mode;        // toggled from the config menu; kept across stages
extern int replay_frame;      // the game frame counter: 32 at the start of a run
extern int screenshot_latch;
extern int shake_timer, shake_x, shake_y, shake_vx, shake_vy;
constexpr int ANIM_TICKERS = 4;
extern int anim_ticks[ANIM_TICKERS];
extern int anim_frames[ANIM_TICKERS];

constexpr int PAUSE_DEBOUNCE_FRAMES = 30;
constexpr int FRAMES_PER_HOUR = 216000;
constexpr int SCREENSHOT_BIT = 0x200;
constexpr int FAST_FORWARD_DEBUG_BIT = 0x400;
constexpr int EXTRA_LIFE_DEBUG_BIT = 0x800;
constexpr int DIALOGUE_RESUME_BITS = 0xF0;
constexpr int PLAYBACK_END_BITS = 0x1F;

// Pool updaters: their own pool first, then all seven in the fixed order of WorldPools.
using PoolUpdater = void (*)(ObjectPool& own, const WorldPools& all);

// The behaviours the frame loop calls. Each subsystem plugs its own in; an empty entry is
// "no behaviour" (the draw entry defaults to the plain stage picture below).
struct StageHooks {
  PoolUpdater update_player = nullptr;
  PoolUpdater update_enemies = nullptr;
  PoolUpdater update_shots = nullptr;
  PoolUpdater update_bullets = nullptr;
  PoolUpdater update_effects = nullptr;
  PoolUpdater update_items = nullptr;
  void (*update_messages)() = nullptr;  // the 32 message windows
  void (*reset_messages)() = nullptr;   // all message windows inactive (stage set-up)
  void (*draw_stage)() = nullptr;       // the whole frame picture
};
extern StageHooks stage_hooks;

// Map layers and side panels: what a stage frame shows before the full drawing exists.
void draw_stage_basic();

// One world step: frame counter, graze gauge, the six updaters, the clock step, the message
// windows, music keeping, the end of a cleared stage, the fast-forward phase.
void world_step();
// The world clock: view, chain timer, shake, animation tickers, map scrolling.
void world_clock_step();
// One pass of the loop (one frame).
void stage_frame();
// Runs frames until stage_loop_done is 1.
void run_stage_frames();

// Screenshot file name for a date and time: "save\YYYYMMDDhhmmss.bmp".
void screenshot_name(char* out, int size, int year, int month, int day, int hour, int minute,
                     int second);

}  // namespace q4
