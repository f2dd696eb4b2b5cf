// What every boss shares: taking over the stage on arrival, steering toward a target point,
// watching its parts, the phase clock and the cut-ins.
#pragma once

#include "world/pools.h"

namespace q4 {

// Sets stage_phase and, for an end boss, switches to the stage's boss music.
void boss_arrive(int phase, bool end_boss);

// Steering: ax, ay toward (tx, ty) (position units), velocity by step within the limits,
// kept 160 pixels inside the map, then the move.
void steer(ObjectPool& e, int s, int tx, int ty, int step_x, int step_y, int limit_x, int limit_y);

// The part in `slot` still belongs to the boss (same group, in use, of the expected type).
bool part_belongs(const ObjectPool& e, int boss, int slot, int kind);
// ... and is active (state 2).
bool part_active(const ObjectPool& e, int boss, int slot, int kind);
// ... and is dying.
bool part_dying(const ObjectPool& e, int boss, int slot, int kind);
// The slot of child `index`, or -1 when that entry was never filled.
int child_slot(const ObjectPool& e, int s, int index);
// Marks every child entry empty before the parts are made.
void clear_children(ObjectPool& e, int s);

// Phase clock: `age` counts frames of the phase; entering a phase resets it.
void enter_phase(ObjectPool& e, int s, int phase);

// A boss part keeps to its parent's position plus (tx, ty); it dies, worth nothing, as soon as
// the parent is dying while they share a group. Returns true when it began dying.
bool part_follow(ObjectPool& e, int s);

// The warning strip (when `strip`), the two boss pictures and the set-0 picture.
void boss_cut_in(int picture_high, int picture_low, bool strip);

// show_line's entry edges.
constexpr int LINE_FROM_ABOVE = -128;
constexpr int LINE_FROM_BELOW = 608;

}  // namespace q4
