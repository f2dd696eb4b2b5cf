// The ship the player flies: the input byte of a frame (recorded for replays, read back during
// playback), movement, tilt, the hold counter and when volleys fire, the bomb, the option
// pods, the miss and the game-over sequence.
#pragma once
#include <cstdint>

#include "player/items.h"
#include "world/pools.h"

namespace q4 {

// InputFlags: the one-byte input record of a frame.
enum InputFlag : int {
  INPUT_DOWN = 0x01, INPUT_LEFT = 0x02, INPUT_RIGHT = 0x04, INPUT_UP = 0x08,
  INPUT_SHOT = 0x10, INPUT_BOMB = 0x20, INPUT_RAPID = 0x40, INPUT_EXTRA = 0x80,
};

constexpr int SHIP_SLOT = 0;
constexpr int HOLD_FRESH = 32;          // a fresh press starts the hold counter here
constexpr int HOLD_MAX = 64;
constexpr int HOLD_CHARGED = 60;        // above this the ship is charged
constexpr int HOLD_NORMAL_LOW = 2;      // normal volleys while 2 < counter < 50
constexpr int HOLD_NORMAL_HIGH = 50;
constexpr int BOMB_FRAMES = 180;
constexpr int BOMB_INVULN = 180;
constexpr int MISS_INVULN = 120;
constexpr int AUTO_BOMB_CLOCK = 90;     // easy's bomb on a hit starts half run
constexpr int GAME_OVER_FRAMES = 120;
constexpr int POD_TRAIL_STEPS = 20;     // pod k trails 20·k recorded positions behind
constexpr int POD_SPRITE = 8;

// Sound slots the ship uses.
constexpr int SLOT_SHIP_EXPLOSION = 19;
constexpr int SLOT_BOMB_BLAST_FIRST = 10;  // 10..13

// The flags byte from a platform input mask and the key bindings (key_config entries 0..3).
int input_flags_from_mask(int mask);
// This frame's flags: live (read, then recorded at replay_buffer[replay_frame]) or, during a
// playback, read back from the buffer. Past the end of the buffer a live game is no longer
// recorded, and a playback ends (stage_loop_done, run_over) with empty input.
int frame_input();

// The per-frame update of the player pool (slot 0 ship, slots 1..4 pods).
void update_player(ObjectPool& own, const WorldPools& all);
// The ship is hit.
void player_miss(ObjectPool& player, ObjectPool& bullets, ObjectPool& items);

// Plugs the ship, shot and bullet updaters into the frame loop (stage_hooks).
void install_fight_hooks();

}  // namespace q4
